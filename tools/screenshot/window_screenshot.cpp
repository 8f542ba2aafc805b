// Waits for a window of a given class to show on the X display, then saves
// its client area as a PNG file and prints the window's id. The demo script
// uses it to leave a picture of the demo and to know where to press a key.
//
//   window_screenshot <class> <output.png> [timeout seconds, default 20]
//
// Exit status 0 on success, 1 when no such window showed in time or the
// picture could not be written, 2 on bad usage or no display.
// The PNG's pixels are deflated with the fixed codes and runs of equal bytes
// only: no image library is needed, and a picture that is mostly one colour
// (like the demo's) comes out at a few kilobytes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

// Writes bits into a byte stream, least significant bit first (deflate's order).
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) put((value >> i) & 1);
    }
    // A Huffman code goes out most significant bit first.
    void code(std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) put((value >> i) & 1);
    }
    void finish() {
        if (filled_) out_.push_back(current_);
    }

private:
    void put(std::uint32_t bit) {
        current_ = static_cast<std::uint8_t>(current_ | (bit << filled_));
        if (++filled_ == 8) {
            out_.push_back(current_);
            current_ = 0;
            filled_ = 0;
        }
    }
    std::vector<std::uint8_t>& out_;
    std::uint8_t current_ = 0;
    int filled_ = 0;
};

// A literal/length symbol in the fixed code.
void fixed_symbol(BitWriter& writer, int symbol) {
    if (symbol < 144) writer.code(0x30 + symbol, 8);
    else if (symbol < 256) writer.code(0x190 + symbol - 144, 9);
    else if (symbol < 280) writer.code(symbol - 256, 7);
    else writer.code(0xC0 + symbol - 280, 8);
}

// A match of `length` (3..258) bytes at distance 1: the previous byte repeated.
void repeat_previous(BitWriter& writer, int length) {
    static const int base[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int index = 28;
    while (base[index] > length) --index;
    fixed_symbol(writer, 257 + index);
    writer.bits(static_cast<std::uint32_t>(length - base[index]), extra[index]);
    writer.code(0, 5);  // distance code 0: distance 1
}

// A zlib stream holding `raw`: one fixed-code block, runs of a repeated byte as matches.
std::vector<std::uint8_t> zlib_deflate(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    BitWriter writer(out);
    writer.bits(1, 1);  // the last block
    writer.bits(1, 2);  // fixed codes
    std::size_t i = 0;
    while (i < raw.size()) {
        std::size_t run = 0;
        while (i > 0 && i + run < raw.size() && run < 258 && raw[i + run] == raw[i - 1]) ++run;
        if (run >= 3) {
            repeat_previous(writer, static_cast<int>(run));
            i += run;
        } else {
            fixed_symbol(writer, raw[i]);
            ++i;
        }
    }
    fixed_symbol(writer, 256);  // end of block
    writer.finish();
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

bool write_png(const std::string& path, XImage* image) {
    const int width = image->width, height = image->height;
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            raw.push_back(static_cast<std::uint8_t>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask)));
            raw.push_back(static_cast<std::uint8_t>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask)));
            raw.push_back(static_cast<std::uint8_t>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask)));
        }
    }
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib_deflate(raw));
    chunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

// Windows may go between being listed and being asked about: not an error here.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

// A mapped top-level window of `window_class`, or 0.
Window find_window(Display* display, const std::string& window_class) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XClassHint hint{};
        if (!XGetClassHint(display, children[i], &hint)) continue;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, children[i], &attributes);
        if (attributes.map_state == IsViewable && window_class == (hint.res_class ? hint.res_class : ""))
            found = children[i];
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <window class> <output.png> [timeout seconds]\n", argv[0]);
        return 2;
    }
    XSetErrorHandler(ignore_x_errors);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_screenshot: cannot open the X display\n");
        return 2;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(argc > 3 ? std::atoi(argv[3]) : 20);
    Window window = 0;
    while (!(window = find_window(display, argv[1]))) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "window_screenshot: no window of class %s showed\n", argv[1]);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // NOTE: a window is mapped before its first paint arrives; give that a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image || !write_png(argv[2], image)) {
        std::fprintf(stderr, "window_screenshot: cannot save %s\n", argv[2]);
        return 1;
    }
    XDestroyImage(image);
    std::printf("%lu\n", static_cast<unsigned long>(window));
    XCloseDisplay(display);
    return 0;
}
