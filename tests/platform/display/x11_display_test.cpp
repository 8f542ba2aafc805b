/*
 * The X11 backend against a private Xvfb (no window manager): window places,
 * the properties a window manager reads, pixels in and out, real input from
 * xdotool, close requests and focus, frames set up by a small fake window
 * manager, adopting another program's window, a server that dies under a
 * running program, and displays that cannot be reached.
 * The tests skip when Xvfb is not installed.
 */
// NOTE: GoogleTest first: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/headless/headless_display.h"
#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_errors.h"
#include "platform/kernel/zeroed_memory.h"
#include "tests/platform/display/recording_sink.h"
#include "tests/platform/display/x_proxy.h"
#include "tests/platform/display/xvfb_server.h"
#include "winbase.h"

namespace kelvo::display {
namespace {

using test::RecordingSink;
using test::Report;

// Drives an X11 backend from the test thread and checks it from two sides: by the reports that
// reach a RecordingSink, and through probe, a second Xlib connection that inspects and changes
// windows on the same server. The fixture keeps one Xvfb for a suite and opens a new backend and
// probe for a test. Requests on the two connections have no fixed order between them, so tests
// call backend->sync() or XSync(probe) where one side must see what the other did. The tests of a
// lost server use a child process, because losing the display ends the program.
bool xvfb_installed() {
    return test::program_available("Xvfb");
}

class X11DisplayTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. A failed start is not reported here: the reason
    // stays in start_error_ and SetUp fails with it.
    static void SetUpTestSuite() {
        if (!xvfb_installed()) return;
        server_ = new test::XvfbServer;
        server_->start(1280, 1024, &start_error_);
    }

    static void TearDownTestSuite() {
        delete server_;
        // X11PresentTest inherits these static members but runs as a suite of its own, so the
        // pointer is cleared here and its SetUpTestSuite starts another server.
        server_ = nullptr;
    }

    void SetUp() override {
        // Must come before server_ is used, which stays null when Xvfb is missing.
        if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server_->running()) << start_error_;
        open_backend(true);
        probe = XOpenDisplay(server_->display_name().c_str());
        ASSERT_NE(probe, nullptr);
    }

    // GoogleTest calls this after a skipped or failed SetUp as well, so backend may be empty and
    // probe null.
    void TearDown() override {
        backend.reset();
        if (probe) XCloseDisplay(probe);
    }

    // Closes the old backend before connecting the new one. Handles from the old backend are
    // worthless afterwards, so a test that calls this must do so before it creates its windows.
    void open_backend(bool allow_shared_memory) {
        backend.reset();
        X11Options options;
        options.display_name = server_->display_name().c_str();
        options.allow_shared_memory = allow_shared_memory;
        backend = open_x11_display(&sink, options);
        ASSERT_TRUE(backend);
    }

    // The window is created but not shown. A failure is recorded without ending the test, so the
    // result can be null.
    WindowHandle create(Point at, Size size, std::uint32_t background = 0, const std::string& title = "test") {
        WindowOptions options;
        options.position = at;
        options.client_size = size;
        options.background = background;
        options.title = title;
        WindowHandle window = backend->create_window(options);
        EXPECT_NE(window, nullptr);
        return window;
    }

    // A window shown and exposed (so that it can be drawn into and read).
    WindowHandle shown(Point at, Size size, std::uint32_t background = 0) {
        WindowHandle window = create(at, size, background);
        EXPECT_TRUE(backend->show_window(window));
        // Waiting for the expose report makes sure that the server has mapped the window; reading
        // pixels from an unmapped one is refused.
        EXPECT_TRUE(sink.wait_for([&](const Report& r) { return r.window == window && r.kind == Report::Kind::expose; }));
        return window;
    }

    // Runs xdotool on the server; true when it succeeded.
    bool xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return test::run_with_display(arguments, server_->display_name()) == 0;
    }

    ::Window xid(WindowHandle window) { return static_cast<::Window>(backend->native_id(window)); }

    // The probe connection's view of a property: its bytes (8-bit) or values (32-bit).
    std::vector<long> property_values(::Window window, const char* name) {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        std::vector<long> values;
        // The length of 1024 counts 32-bit units, so up to 4096 bytes are fetched. For a property
        // that does not exist the call succeeds with no data, and the result is an empty list.
        if (XGetWindowProperty(probe, window, XInternAtom(probe, name, False), 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &remaining, &data) == Success &&
            data) {
            for (unsigned long i = 0; i < count; ++i) {
                // Xlib hands out 32-bit properties as an array of long, even where a long has 64
                // bits, so the data must be stepped through as long and not as a 32-bit type.
                values.push_back(format == 8 ? static_cast<long>(data[i]) : reinterpret_cast<long*>(data)[i]);
            }
        }
        if (data) XFree(data);
        return values;
    }

    // Meant for 8-bit properties; wider values would be cut down to one char each.
    std::string property_text(::Window window, const char* name) {
        std::string text;
        for (long byte : property_values(window, name)) text += static_cast<char>(byte);
        return text;
    }

    XWindowAttributes probe_attributes(::Window window) {
        XWindowAttributes attributes{};
        EXPECT_TRUE(XGetWindowAttributes(probe, window, &attributes));
        return attributes;
    }

    static test::XvfbServer* server_;
    static std::string start_error_;
    RecordingSink sink;
    // Declared after sink, to which it reports, so that it is destroyed first even without the
    // reset in TearDown.
    std::unique_ptr<Backend> backend;
    Display* probe = nullptr;
};

test::XvfbServer* X11DisplayTest::server_ = nullptr;
std::string X11DisplayTest::start_error_;

// How many pixels differ (a count reads better than two dumped frames).
long mismatches(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& expected) {
    // Tests compare the result with 0, so frames of different size fail instead of being read past
    // the end.
    if (shown.size() != expected.size()) return -1;
    long count = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) count += shown[i] != expected[i];
    return count;
}

bool is_pointer_action(const Report& r, PointerAction action) {
    return r.kind == Report::Kind::pointer && r.pointer.action == action;
}

TEST_F(X11DisplayTest, OpensTheScreenWithSharedMemoryOnALocalServer) {
    EXPECT_STREQ(backend->name(), "x11");
    EXPECT_EQ(backend->screen_size(), (Size{1280, 1024}));
    // SetUp opened the backend with shared memory allowed, and the server runs on the same
    // machine, so falling back to sending the pixels would be an error here.
    EXPECT_TRUE(x11_uses_shared_memory(*backend));
}

TEST_F(X11DisplayTest, ShowMoveResizeHideAndTheirReports) {
    WindowHandle window = create({100, 50}, {200, 100});
    EXPECT_EQ(backend->is_mapped(window), false);

    ASSERT_TRUE(backend->show_window(window));
    EXPECT_TRUE(sink.wait_for([&](const Report& r) { return r.kind == Report::Kind::map && r.flag; }));
    EXPECT_TRUE(sink.wait_for([&](const Report& r) { return r.kind == Report::Kind::expose; }));
    EXPECT_EQ(backend->is_mapped(window), true);
    // No window manager: no frame, and the window sits where it was asked to.
    EXPECT_EQ(backend->frame_extents(window), (FrameExtents{0, 0, 0, 0}));
    // A Rect holds edges, not a size: 100 + 200 = 300 on the right and 50 + 100 = 150 at the
    // bottom.
    EXPECT_EQ(backend->outer_rect(window), (Rect{100, 50, 300, 150}));
    EXPECT_EQ(backend->client_origin(window), (Point{100, 50}));

    // Each placement report counts the moves and resizes the server had carried out.
    EXPECT_EQ(backend->move_window(window, {300, 200}), 1u);
    const Placement moved{Rect{300, 200, 500, 300}, Point{300, 200}, Size{200, 100}};
    // The request count is compared apart from the rest because moved leaves it at its default.
    // The count of 1 ties the report to this move; a report sent before it would carry a lower
    // number.
    EXPECT_TRUE(sink.wait_for([&](const Report& r) {
        return r.kind == Report::Kind::placement && r.placement == moved && r.placement.requests == 1;
    }));
    EXPECT_EQ(backend->outer_rect(window), moved.outer);

    // The count runs on across moves and resizes, so this second request returns 2.
    EXPECT_EQ(backend->resize_client(window, {120, 80}), 2u);
    const Placement resized{Rect{300, 200, 420, 280}, Point{300, 200}, Size{120, 80}};
    EXPECT_TRUE(sink.wait_for([&](const Report& r) {
        return r.kind == Report::Kind::placement && r.placement == resized && r.placement.requests == 2;
    }));
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(probe, xid(window), &hints, &supplied));
    // The window's size is fixed through equal minimum and maximum hints, so a resize has to
    // rewrite both or a window manager would hold the window at 200 by 100.
    EXPECT_EQ((std::vector<int>{hints.min_width, hints.min_height, hints.max_width, hints.max_height}),
              (std::vector<int>{120, 80, 120, 80}));

    ASSERT_TRUE(backend->hide_window(window));
    EXPECT_TRUE(sink.wait_for([&](const Report& r) { return r.kind == Report::Kind::map && !r.flag; }));
    EXPECT_EQ(backend->is_mapped(window), false);

    // Nothing to iconify to without a window manager: minimising hides.
    ASSERT_TRUE(backend->show_window(window));
    ASSERT_TRUE(backend->minimize_window(window));
    EXPECT_EQ(backend->is_mapped(window), false);

    ASSERT_TRUE(backend->destroy_window(window));
    // Clears the last error first, so that the value checked below must come from the refused call
    // and not from an earlier one.
    SetLastError(ERROR_SUCCESS);
    // The handle died with the first call, and a second one must be refused rather than reach the
    // server.
    EXPECT_FALSE(backend->destroy_window(window));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(X11DisplayTest, NewWindowsTellTheWindowManagerWhatTheyAre) {
    WindowOptions options;
    options.position = Point{10, 20};
    options.client_size = {64, 48};
    // The literal is split before the e because a hex escape takes in as many hex digits as
    // follow: written in one piece, \x9Fe would be read as a single escape.
    options.title = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93";  // "Grüße ✓"
    options.close_box = false;
    options.minimize_box = true;
    WindowHandle window = backend->create_window(options);
    ASSERT_NE(window, nullptr);
    // The probe is another connection, so the window's properties must have reached the server
    // before it looks.
    ASSERT_TRUE(backend->sync());
    const ::Window id = xid(window);

    EXPECT_EQ(property_text(id, "_NET_WM_NAME"), options.title);
    // WM_NAME is Latin-1 here: ü becomes FC and ß becomes DF, one byte each, while the check mark
    // has no Latin-1 form and turns into a question mark.
    EXPECT_EQ(property_text(id, "WM_NAME"), "Gr\xFC\xDF" "e ?");
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(probe, id, &hints, &supplied));
    // Masked, so that further flags may be set without failing the test.
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize | USPosition | PWinGravity),
              PMinSize | PMaxSize | USPosition | PWinGravity);
    EXPECT_EQ((std::vector<int>{hints.min_width, hints.min_height, hints.max_width, hints.max_height}),
              (std::vector<int>{64, 48, 64, 48}));
    // With this gravity a requested position refers to the top left corner of the window manager's
    // frame.
    EXPECT_EQ(hints.win_gravity, NorthWestGravity);

    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(probe, id, &protocols, &count));
    // The list must hold exactly this one protocol, although close_box is off; the missing close
    // button shows in the Motif hints instead.
    EXPECT_EQ(std::vector<Atom>(protocols, protocols + count),
              std::vector<Atom>{XInternAtom(probe, "WM_DELETE_WINDOW", False)});
    XFree(protocols);

    // Motif functions: move and minimise; no resize, no maximise, no close (close_box is off).
    const std::vector<long> motif = property_values(id, "_MOTIF_WM_HINTS");
    // The property is five values long, in the order flags, functions, decorations, input mode and
    // status, so index 1 below is the functions field.
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[1], 4 | 8);

    ASSERT_TRUE(backend->set_title(window, "second"));
    ASSERT_TRUE(backend->sync());
    EXPECT_EQ(property_text(id, "_NET_WM_NAME"), "second");
}

// area is in window coordinates and may reach outside the window. source_origin is the source
// pixel that lands on the top left corner of area.
struct PresentCase {
    const char* name;
    bool shared_memory;
    Rect area;
    Point source_origin;
};

// Names the case in test listings.
void PrintTo(const PresentCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the server, sink and helpers from X11DisplayTest, and adds GetParam() through the
// interface class because that fixture is not itself parameterised.
class X11PresentTest : public X11DisplayTest, public ::testing::WithParamInterface<PresentCase> {};

// The source pixel at (x, y): distinct, with junk in the ignored top byte.
std::uint32_t source_pixel(int x, int y) {
    // Row, column and their sum go into separate bytes, so a swap of axes or a shift by one shows.
    // For x = 3, y = 5 the result is 0xA5050308.
    return static_cast<std::uint32_t>(0xA5000000u | (y & 0xFF) << 16 | (x & 0xFF) << 8 | ((x + y) & 0xFF));
}

// What the window shows after one present equals the clipped request, pixel for pixel.
TEST_P(X11PresentTest, ShowsExactlyWhatWasPresented) {
    const PresentCase& c = GetParam();
    // Replaces the backend from SetUp with one that uses the path under test, and must therefore
    // come before the window is created.
    open_backend(c.shared_memory);
    constexpr int kWidth = 640, kHeight = 480;
    constexpr std::uint32_t kBackground = 0x00336699;
    WindowHandle window = shown({0, 0}, {kWidth, kHeight}, kBackground);
    std::vector<std::uint32_t> source(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) source[y * kWidth + x] = source_pixel(x, y);
    }
    // Twice, so that the second present finds the first one's buffer still busy or just released.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(backend->present(window, PixelView{source.data(), kWidth, kWidth, kHeight}, c.source_origin, c.area));
    }
    // Presents are only requests to the server; the pixels are read back after they have been
    // carried out.
    ASSERT_TRUE(backend->sync());

    std::vector<std::uint32_t> shown_pixels(kWidth * kHeight);
    ASSERT_TRUE(backend->read_pixels(window, {0, 0, kWidth, kHeight}, shown_pixels.data(), kWidth));
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Maps a window pixel back to its source pixel. With area starting at (50, 60) and
            // origin (3, 5), window pixel (60, 70) comes from source pixel (13, 15).
            const int sx = c.source_origin.x + x - c.area.left, sy = c.source_origin.y + y - c.area.top;
            // A pixel changes when it lies inside area and its source pixel exists; otherwise the
            // background must still be there. In the clipped case area starts at x = -20, so
            // window column 0 shows source column 20, and columns 620 to 639 would need source
            // columns from 640 on and stay background.
            const bool copied = x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom &&
                                sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight;
            // The top byte is not part of the colour and is expected as zero when read back.
            const std::uint32_t expected = copied ? (source_pixel(sx, sy) & 0x00FFFFFF) : kBackground;
            if (shown_pixels[y * kWidth + x] != expected) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The put_image rows repeat areas of the shared memory rows, so both paths have to produce the
// same pixels. The areas run from 10 by 10 pixels to the whole 640 by 480 frame, and the last one
// crosses three edges of the window.
INSTANTIATE_TEST_SUITE_P(
    Areas, X11PresentTest,
    ::testing::Values(PresentCase{"whole_frame_shared_memory", true, {0, 0, 640, 480}, {0, 0}},
                      PresentCase{"whole_frame_put_image", false, {0, 0, 640, 480}, {0, 0}},
                      PresentCase{"small_area_shared_memory", true, {7, 9, 17, 19}, {100, 200}},
                      PresentCase{"offset_area_shared_memory", true, {50, 60, 450, 400}, {3, 5}},
                      PresentCase{"offset_area_put_image", false, {50, 60, 450, 400}, {3, 5}},
                      PresentCase{"clipped_at_the_edges", true, {-20, 400, 700, 520}, {0, 0}}),
    [](const ::testing::TestParamInfo<PresentCase>& case_info) { return std::string(case_info.param.name); });

// A window that has shown nothing but its background may leave out presents
// of that colour (the server shows it already); once it has shown anything
// else, they must go out and cover it.
TEST_F(X11DisplayTest, PresentsOfTheBackgroundColourCoverWhatWasShownBefore) {
    constexpr int kWidth = 200, kHeight = 100;
    constexpr std::uint32_t kBackground = 0x00336699;
    WindowHandle window = shown({0, 0}, {kWidth, kHeight}, kBackground);
    // The top byte is not part of the colour.
    std::vector<std::uint32_t> background(kWidth * kHeight, 0xA5000000u | kBackground);
    std::vector<std::uint32_t> pattern(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) pattern[i] = source_pixel(i % kWidth, i / kWidth) & 0x00FFFFFF;
    // Uses the corner of area as the source origin too, so window pixel (x, y) takes source pixel
    // (x, y) whatever part is presented.
    const auto present_all = [&](const std::vector<std::uint32_t>& pixels, const Rect& area) {
        return backend->present(window, PixelView{pixels.data(), kWidth, kWidth, kHeight}, {area.left, area.top},
                                area);
    };
    // Waits for the requests to be carried out before reading, and returns a copy of the whole
    // window.
    const auto shown_now = [&] {
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        EXPECT_TRUE(backend->sync());
        EXPECT_TRUE(backend->read_pixels(window, {0, 0, kWidth, kHeight}, pixels.data(), kWidth));
        return pixels;
    };
    std::vector<std::uint32_t> expected(kWidth * kHeight, kBackground);

    // The window has shown nothing else so far, so this present may be left out, and the result
    // must look the same either way.
    ASSERT_TRUE(present_all(background, {0, 0, kWidth, kHeight}));
    EXPECT_EQ(mismatches(shown_now(), expected), 0);

    ASSERT_TRUE(present_all(pattern, {0, 0, kWidth, kHeight}));
    EXPECT_EQ(mismatches(shown_now(), pattern), 0);

    // Part of the window back to the background, then all of it.
    const Rect part{10, 20, 110, 70};
    // Now the same colour has to go out: if it were still skipped, the pattern would stay visible
    // in these 100 by 50 pixels.
    ASSERT_TRUE(present_all(background, part));
    expected = pattern;
    for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) expected[y * kWidth + x] = kBackground;
    }
    EXPECT_EQ(mismatches(shown_now(), expected), 0);
    // Presenting the background to a part does not make the window plain again. The pattern is
    // still around that part, so this present must not be skipped either.
    ASSERT_TRUE(present_all(background, {0, 0, kWidth, kHeight}));
    EXPECT_EQ(mismatches(shown_now(), std::vector<std::uint32_t>(kWidth * kHeight, kBackground)), 0);
}

TEST_F(X11DisplayTest, PresentsAfterAResizeUseTheNewSize) {
    WindowHandle window = shown({0, 0}, {100, 100});
    std::vector<std::uint32_t> first(100 * 100, 0x00112233);
    ASSERT_TRUE(backend->present(window, PixelView{first.data(), 100, 100, 100}, {0, 0}, {0, 0, 100, 100}));
    // No wait follows, so the next present comes right after the resize. Buffers made for 100 by
    // 100 pixels are too small for it, and a stale size would clip the new frame.
    ASSERT_TRUE(backend->resize_client(window, {300, 200}));
    std::vector<std::uint32_t> second(300 * 200, 0x00445566);
    ASSERT_TRUE(backend->present(window, PixelView{second.data(), 300, 300, 200}, {0, 0}, {0, 0, 300, 200}));
    ASSERT_TRUE(backend->sync());
    std::vector<std::uint32_t> shown_pixels(300 * 200);
    ASSERT_TRUE(backend->read_pixels(window, {0, 0, 300, 200}, shown_pixels.data(), 300));
    EXPECT_EQ(mismatches(shown_pixels, second), 0);
}

TEST_F(X11DisplayTest, PresentsFromAllocatedPixelsGoOutWithoutACopy) {
    constexpr int kWidth = 320, kHeight = 200;
    WindowHandle window = shown({0, 0}, {kWidth, kHeight}, 0x00102030);
    // The buffer comes from the backend and goes back through free_pixels, not through free or
    // delete.
    std::uint32_t* pixels = backend->allocate_pixels({kWidth, kHeight});
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = source_pixel(i % kWidth, i / kWidth);
    const PixelView view{pixels, kWidth, kWidth, kHeight};
    ASSERT_TRUE(backend->present(window, view, {10, 20}, {0, 0, kWidth, kHeight}));
    ASSERT_TRUE(backend->sync());
    std::vector<std::uint32_t> shown_pixels(kWidth * kHeight);
    ASSERT_TRUE(backend->read_pixels(window, {0, 0, kWidth, kHeight}, shown_pixels.data(), kWidth));
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The buffer is as large as the window but is read from (10, 20) on, so the last 10
            // columns and 20 rows have no source. Column 309 takes source column 319; column 310
            // would need 320 and keeps the background.
            const bool copied = x + 10 < kWidth && y + 20 < kHeight;
            const std::uint32_t expected = copied ? source_pixel(x + 10, y + 20) & 0x00FFFFFF : 0x00102030;
            if (shown_pixels[y * kWidth + x] != expected) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);

    ASSERT_TRUE(backend->free_pixels(pixels));
    SetLastError(ERROR_SUCCESS);
    // The first call ended the buffer's registration, so the same pointer is now unknown and
    // refused with an error.
    EXPECT_FALSE(backend->free_pixels(pixels));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Whether the mapping that starts at `start` is System V shared memory, as /proc/self/maps tells.
bool is_shared_memory_mapping(const void* start) {
    std::ifstream maps("/proc/self/maps");
    std::ostringstream prefix;
    // Lines in maps begin with the start address in hex without 0x, then a dash. Including the
    // dash keeps a shorter address from matching the beginning of a longer one.
    prefix << std::hex << reinterpret_cast<std::uintptr_t>(start) << '-';
    for (std::string line; std::getline(maps, line);) {
        // rfind with position 0 matches at the start of the line alone. The kernel lists System V
        // segments under a name that begins with SYSV.
        if (line.rfind(prefix.str(), 0) == 0) return line.find("SYSV") != std::string::npos;
    }
    return false;
}

// A program's own pixel memory (a mapping of its own) becomes memory the
// server reads, where it is: same address, same bytes; presents from it show it.
TEST_F(X11DisplayTest, PixelsSharedInPlaceKeepTheirAddressAndBytes) {
    constexpr int kWidth = 512, kHeight = 512;  // a megabyte: a mapping of its own
    constexpr int kShownWidth = 320, kShownHeight = 200;
    WindowHandle window = shown({0, 0}, {kShownWidth, kShownHeight});
    auto* pixels = static_cast<std::uint32_t*>(platform::allocate_zeroed(kWidth * kHeight * 4));
    ASSERT_NE(pixels, nullptr);
    void* mapping = nullptr;
    std::size_t mapping_bytes = 0;
    // The mapping that holds the block may begin before pixels, and share_in_place wants the
    // bounds of the whole mapping, so both are kept.
    ASSERT_TRUE(platform::zeroed_block_mapping(pixels, &mapping, &mapping_bytes));
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = source_pixel(i % kWidth, i / kWidth);
    // Compares all the pixels with the pattern written above, to show that the memory's content
    // survived the change of its mapping.
    const auto bytes_kept = [&] {
        for (int i = 0; i < kWidth * kHeight; ++i) {
            if (pixels[i] != source_pixel(i % kWidth, i / kWidth)) return false;
        }
        return true;
    };

    // Requests that do not describe the caller's mapping change nothing.
    SetLastError(ERROR_SUCCESS);
    // One byte past the real start is not where the mapping begins.
    EXPECT_FALSE(backend->share_in_place(pixels, {kWidth, kHeight}, static_cast<char*>(mapping) + 1, mapping_bytes));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Four times the height would need 512 * 2048 * 4 bytes, 4 MiB, where 1 MiB was allocated.
    EXPECT_FALSE(backend->share_in_place(pixels, {kWidth, kHeight * 4}, mapping, mapping_bytes));
    EXPECT_FALSE(is_shared_memory_mapping(mapping));

    ASSERT_TRUE(backend->share_in_place(pixels, {kWidth, kHeight}, mapping, mapping_bytes));
    EXPECT_TRUE(is_shared_memory_mapping(mapping));
    EXPECT_TRUE(bytes_kept());
    const PixelView view{pixels, kWidth, kWidth, kHeight};
    std::vector<std::uint32_t> shown_pixels(kShownWidth * kShownHeight);
    const auto wrong_pixels = [&] {
        EXPECT_TRUE(backend->sync());
        EXPECT_TRUE(backend->read_pixels(window, {0, 0, kShownWidth, kShownHeight}, shown_pixels.data(), kShownWidth));
        int wrong = 0;
        for (int y = 0; y < kShownHeight; ++y) {
            for (int x = 0; x < kShownWidth; ++x) {
                // Takes the expected colour from pixels as they are now, so the same check works
                // after the memory has been changed. The offset matches the source origin of the
                // presents: window pixel (0, 0) shows source pixel (10, 20).
                wrong += shown_pixels[y * kShownWidth + x] != (pixels[(y + 20) * kWidth + x + 10] & 0x00FFFFFF);
            }
        }
        return wrong;
    };
    ASSERT_TRUE(backend->present(window, view, {10, 20}, {0, 0, kShownWidth, kShownHeight}));
    EXPECT_EQ(wrong_pixels(), 0);
    // Overwrites source row 25, which shows as window row 5. The present that follows must pick up
    // the new colour, so the server has to read the very memory the program writes to.
    std::fill_n(pixels + 25 * kWidth, kWidth, 0x00ABCDEF);
    ASSERT_TRUE(backend->present(window, view, {10, 20}, {0, 0, kShownWidth, kShownHeight}));
    EXPECT_EQ(wrong_pixels(), 0);

    // Given back, the memory stays the caller's, and presents from it copy as from any other.
    ASSERT_TRUE(backend->unshare_in_place(pixels));
    SetLastError(ERROR_SUCCESS);
    // The first call already ended the sharing, so there is nothing left to give back.
    EXPECT_FALSE(backend->unshare_in_place(pixels));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // free_pixels takes buffers from allocate_pixels; this block belongs to the caller, who frees
    // it below with free_zeroed.
    EXPECT_FALSE(backend->free_pixels(pixels));
    // Source row 30 shows as window row 10. The memory is now private again, so a present that
    // still used the former shared segment would miss this change.
    std::fill_n(pixels + 30 * kWidth, kWidth, 0x00FEDCBA);
    ASSERT_TRUE(backend->present(window, view, {10, 20}, {0, 0, kShownWidth, kShownHeight}));
    EXPECT_EQ(wrong_pixels(), 0);
    platform::free_zeroed(pixels);
}

// A sink may draw from inside a report, on the event thread, as often as it likes.
TEST_F(X11DisplayTest, ReportsMayPresentFromTheEventThread) {
    // Overrides a report method to draw from it. It is declared before the backend that reports to
    // it, so it outlives that backend.
    struct DrawingSink : RecordingSink {
        Backend* backend = nullptr;
        std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(640 * 480, 0x00FF8000);
        std::atomic<int> drawn{0};
        void on_expose(WindowHandle window, const Rect& damaged) override {
            for (int i = 0; i < 5; ++i) {
                EXPECT_TRUE(backend->present(window, PixelView{frame.data(), 640, 640, 480}, {0, 0}, {0, 0, 640, 480}));
            }
            ++drawn;
            // Recorded after drawing, so a test that has waited for this report knows that the
            // five presents were made.
            RecordingSink::on_expose(window, damaged);
        }
    } drawing;
    X11Options options;
    options.display_name = server_->display_name().c_str();
    std::unique_ptr<Backend> drawing_backend = open_x11_display(&drawing, options);
    ASSERT_TRUE(drawing_backend);
    // Can be set only once the open call has returned. No window exists yet, so no expose report
    // can come while the pointer is still null.
    drawing.backend = drawing_backend.get();
    WindowOptions window_options;
    window_options.client_size = {640, 480};
    window_options.position = Point{0, 0};
    WindowHandle window = drawing_backend->create_window(window_options);
    ASSERT_TRUE(drawing_backend->show_window(window));
    ASSERT_TRUE(drawing.wait_for(test::is_kind(Report::Kind::expose)));
    ASSERT_TRUE(drawing_backend->sync());
    std::vector<std::uint32_t> shown_pixels(640 * 480);
    ASSERT_TRUE(drawing_backend->read_pixels(window, {0, 0, 640, 480}, shown_pixels.data(), 640));
    EXPECT_EQ(mismatches(shown_pixels, drawing.frame), 0);
}

TEST_F(X11DisplayTest, ReadingAnUnmappedWindowIsRefused) {
    WindowHandle window = create({0, 0}, {10, 10});
    std::uint32_t out[100];
    SetLastError(ERROR_SUCCESS);
    // The window was created but not shown, so the server holds no content for it to read.
    EXPECT_FALSE(backend->read_pixels(window, {0, 0, 10, 10}, out, 10));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST_F(X11DisplayTest, PointerInputReachesTheSink) {
    WindowHandle window = shown({100, 50}, {200, 100});
    ASSERT_TRUE(xdotool({"mousemove", "130", "70", "click", "1", "click", "3", "click", "2", "click", "4", "click", "5",
                         "click", "6", "click", "7", "click", "8", "click", "9"}));
    struct Expected {
        PointerAction action;
        MouseButton button;
        int wheel_delta;
        unsigned mouse_keys;  // MK_ bits after the event
    };
    // Nine clicks give fourteen reports: the five real buttons report a press and a release, ten
    // in all, while X buttons 4 to 7 are wheel steps and give one report each. Buttons 8 and 9
    // come out as x1 and x2.
    const std::vector<Expected> expected = {
        {PointerAction::press, MouseButton::left, 0, mouse_key::left_button},
        {PointerAction::release, MouseButton::left, 0, 0},
        {PointerAction::press, MouseButton::right, 0, mouse_key::right_button},
        {PointerAction::release, MouseButton::right, 0, 0},
        {PointerAction::press, MouseButton::middle, 0, mouse_key::middle_button},
        {PointerAction::release, MouseButton::middle, 0, 0},
        {PointerAction::wheel, MouseButton::none, 120, 0},
        {PointerAction::wheel, MouseButton::none, -120, 0},
        {PointerAction::horizontal_wheel, MouseButton::none, -120, 0},
        {PointerAction::horizontal_wheel, MouseButton::none, 120, 0},
        {PointerAction::press, MouseButton::x1, 0, mouse_key::x1_button},
        {PointerAction::release, MouseButton::x1, 0, 0},
        {PointerAction::press, MouseButton::x2, 0, mouse_key::x2_button},
        {PointerAction::release, MouseButton::x2, 0, 0},
    };
    // Moves are left out because how many arrive, and when, is not fixed; the clicks can then be
    // compared by position.
    const std::vector<Report> clicks = sink.wait_for_count(
        [](const Report& r) { return r.kind == Report::Kind::pointer && r.pointer.action != PointerAction::move; },
        expected.size());
    ASSERT_EQ(clicks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("click report " + std::to_string(i));
        const PointerEvent& event = clicks[i].pointer;
        EXPECT_EQ(clicks[i].window, window);
        EXPECT_EQ(event.action, expected[i].action);
        EXPECT_EQ(event.button, expected[i].button);
        EXPECT_EQ(event.wheel_delta, expected[i].wheel_delta);
        // The state describes the moment after the event, so a press includes its own button and a
        // release no longer does.
        EXPECT_EQ(mouse_key_flags(event.state), expected[i].mouse_keys);
        // The window's client area starts at (100, 50) on the screen, so (130, 70) is (30, 20)
        // inside it.
        EXPECT_EQ(event.client, (Point{30, 20}));
        EXPECT_EQ(event.screen, (Point{130, 70}));
    }
    EXPECT_TRUE(sink.wait_for([](const Report& r) {
        return is_pointer_action(r, PointerAction::move) && r.pointer.client == Point{30, 20};
    }));

    // A held modifier shows in the state of a click.
    ASSERT_TRUE(xdotool({"keydown", "shift", "click", "1", "keyup", "shift"}));
    // The search covers the earlier clicks too, but those were made without shift and do not
    // match.
    const auto shifted = sink.wait_for([](const Report& r) {
        return is_pointer_action(r, PointerAction::press) && r.pointer.state.shift;
    });
    ASSERT_TRUE(shifted);
    EXPECT_EQ(mouse_key_flags(shifted->pointer.state), mouse_key::left_button | mouse_key::shift);
}

// character is 0 for keys that produce no text, such as arrows and function keys. scan_code and
// extended together name the physical key, as Return and KP_Enter show.
struct KeyCase {
    const char* keysym;  // as xdotool names it
    unsigned virtual_key;
    unsigned scan_code;
    bool extended;
    char32_t character;
};

TEST_F(X11DisplayTest, KeyInputReachesTheSink) {
    WindowHandle window = shown({100, 50}, {200, 100});
    ASSERT_TRUE(xdotool({"mousemove", "150", "100"}));
    // No window manager runs that would give the window focus, so the probe does. The server
    // accepts this for a viewable window only, which is why shown() comes first.
    XSetInputFocus(probe, xid(window), RevertToParent, CurrentTime);
    // xdotool uses a connection of its own, so the focus change must be complete before its keys
    // are sent.
    XSync(probe, False);

    const std::vector<KeyCase> cases = {
        {"a", 'A', 0x1E, false, U'a'},       {"7", '7', 0x08, false, U'7'},
        {"Return", 0x0D, 0x1C, false, U'\r'}, {"KP_Enter", 0x0D, 0x1C, true, U'\r'},
        {"Up", 0x26, 0x48, true, 0},          {"Delete", 0x2E, 0x53, true, 0},
        {"Insert", 0x2D, 0x52, true, 0},      {"F5", 0x74, 0x3F, false, 0},
        {"BackSpace", 0x08, 0x0E, false, 8},  {"Escape", 0x1B, 0x01, false, 27},
        {"minus", 0xBD, 0x0C, false, U'-'},   {"KP_Divide", 0x6F, 0x35, true, U'/'},
    };
    std::vector<std::string> arguments = {"key"};
    for (const KeyCase& c : cases) arguments.push_back(c.keysym);
    ASSERT_TRUE(xdotool(arguments));
    // A press and a release are expected for each key, so report 2 * i is the press of key i and 2
    // * i + 1 its release.
    const std::vector<Report> keys = sink.wait_for_count(test::is_kind(Report::Kind::key), 2 * cases.size());
    ASSERT_EQ(keys.size(), 2 * cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].keysym);
        const KeyEvent& press = keys[2 * i].key;
        const KeyEvent& release = keys[2 * i + 1].key;
        EXPECT_EQ(keys[2 * i].window, window);
        EXPECT_TRUE(press.pressed);
        EXPECT_FALSE(press.was_down);
        EXPECT_EQ(press.virtual_key, cases[i].virtual_key);
        EXPECT_EQ(press.scan_code, cases[i].scan_code);
        EXPECT_EQ(press.extended, cases[i].extended);
        EXPECT_EQ(press.character, cases[i].character);
        EXPECT_FALSE(release.pressed);
        EXPECT_TRUE(release.was_down);
        EXPECT_EQ(release.virtual_key, cases[i].virtual_key);
        // Text comes with the press; a release carries no character even for a letter key.
        EXPECT_EQ(release.character, 0u);
    }
}

TEST_F(X11DisplayTest, ModifiersChangeTheCharacterAndShowInTheState) {
    WindowHandle window = shown({100, 50}, {200, 100});
    ASSERT_TRUE(xdotool({"mousemove", "150", "100"}));
    XSetInputFocus(probe, xid(window), RevertToParent, CurrentTime);
    XSync(probe, False);
    ASSERT_TRUE(xdotool({"key", "shift+a", "ctrl+a", "shift+1"}));
    // Matches by virtual key, which modifiers leave alone: shift+a and ctrl+a both come as 'A',
    // and shift+1 comes as '1' although its character is an exclamation mark.
    const auto presses_of = [](unsigned virtual_key) {
        return [virtual_key](const Report& r) {
            return r.kind == Report::Kind::key && r.key.pressed && r.key.virtual_key == virtual_key;
        };
    };
    const std::vector<Report> letters = sink.wait_for_count(presses_of('A'), 2);
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[0].key.character, U'A');
    EXPECT_TRUE(letters[0].key.state.shift);
    EXPECT_EQ(letters[1].key.character, 0x01u);  // Ctrl+A
    EXPECT_TRUE(letters[1].key.state.control);
    const auto one = sink.wait_for(presses_of('1'));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->key.character, U'!');

    const auto shift_press = sink.wait_for(presses_of(0x10));
    ASSERT_TRUE(shift_press);
    // The state includes the event's own effect: the press of shift already shows shift as held,
    // and its release below no longer does.
    EXPECT_TRUE(shift_press->key.state.shift);
    EXPECT_EQ(shift_press->key.scan_code, 0x2Au);
    const auto shift_release = sink.wait_for([](const Report& r) {
        return r.kind == Report::Kind::key && !r.key.pressed && r.key.virtual_key == 0x10;
    });
    ASSERT_TRUE(shift_release);
    EXPECT_FALSE(shift_release->key.state.shift);
}

TEST_F(X11DisplayTest, AutoRepeatComesAsPressesOfAKeyAlreadyDown) {
    WindowHandle window = shown({100, 50}, {200, 100});
    ASSERT_TRUE(xdotool({"mousemove", "150", "100"}));
    XSetInputFocus(probe, xid(window), RevertToParent, CurrentTime);
    XSync(probe, False);
    // The server starts repeating after 660 ms.
    ASSERT_TRUE(xdotool({"keydown", "b", "sleep", "1", "keyup", "b"}));
    // Repeats must come without releases, so the first release reported is the one that ends the
    // sequence.
    ASSERT_TRUE(sink.wait_for([](const Report& r) { return r.kind == Report::Kind::key && !r.key.pressed; }));
    std::vector<KeyEvent> keys;
    for (const Report& r : sink.reports()) {
        if (r.kind == Report::Kind::key) keys.push_back(r.key);
    }
    // The least that proves a repeat is a first press, one repeated press and the release.
    ASSERT_GE(keys.size(), 3u) << "no auto-repeat came";
    EXPECT_FALSE(keys.front().was_down);
    // Leaves out the first press and the final release: with five reports it checks numbers 1 to
    // 3.
    for (std::size_t i = 1; i + 1 < keys.size(); ++i) {
        SCOPED_TRACE("repeat " + std::to_string(i));
        EXPECT_TRUE(keys[i].pressed);  // no release between repeats
        EXPECT_TRUE(keys[i].was_down);
    }
    EXPECT_FALSE(keys.back().pressed);
}

TEST_F(X11DisplayTest, CloseRequestAndFocusChangesAreReported) {
    WindowHandle window = shown({100, 50}, {200, 100});
    XEvent message{};
    // Builds the message that a window manager sends when the user closes a window.
    message.xclient.type = ClientMessage;
    message.xclient.window = xid(window);
    message.xclient.message_type = XInternAtom(probe, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(probe, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, here the backend.
    XSendEvent(probe, xid(window), False, NoEventMask, &message);
    XSetInputFocus(probe, xid(window), RevertToNone, CurrentTime);
    XSync(probe, False);
    // Taking the focus away from all windows makes the backend report the loss, after the gain
    // from the call above.
    XSetInputFocus(probe, None, RevertToNone, CurrentTime);
    XSync(probe, False);

    const auto close_request = sink.wait_for(test::is_kind(Report::Kind::close_request));
    ASSERT_TRUE(close_request);
    EXPECT_EQ(close_request->window, window);
    // Both reports come from the same connection, so their order is that of the two focus changes.
    const std::vector<Report> focus = sink.wait_for_count(test::is_kind(Report::Kind::focus), 2);
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_TRUE(focus[0].flag);
    EXPECT_FALSE(focus[1].flag);
}

// A sink whose first close request report waits until the test lets it go:
// the display's event thread is held inside a report meanwhile.
class HoldingSink : public RecordingSink {
public:
    void on_close_request(WindowHandle window) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Holds the first request and lets later ones pass, so the event thread is not stopped
            // again after let_go().
            if (!held_once_) {
                held_once_ = holding_ = true;
                changed_.notify_all();
                // Releases the mutex while waiting, which is what allows wait_until_holding() and
                // let_go() to take it.
                changed_.wait(lock, [&] { return !holding_; });
            }
        }
        // Recorded after the hold, so a waiting test sees the first request once let_go() was
        // called. The scope above has ended by then and this class's mutex is free.
        RecordingSink::on_close_request(window);
    }
    // Returns false when no close request came within ten seconds.
    bool wait_until_holding() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return holding_; });
    }
    void let_go() {
        std::lock_guard<std::mutex> guard(mutex_);
        holding_ = false;
        changed_.notify_all();
    }

private:
    // Separate from the base class's private mutex of the same name, which guards the recorded
    // reports.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_once_ = false;
    bool holding_ = false;
};

// An event that comes in while a call waits for the server's reply is read
// off the connection by that call, so the event thread's wait on the
// connection never sees it: the call must still get it reported.
TEST_F(X11DisplayTest, AnEventReadWhileACallWaitsForAReplyIsReported) {
    HoldingSink holding;
    X11Options options;
    options.display_name = server_->display_name().c_str();
    std::unique_ptr<Backend> held = open_x11_display(&holding, options);
    ASSERT_TRUE(held);
    WindowOptions window_options;
    window_options.position = Point{100, 50};
    window_options.client_size = Size{200, 100};
    // The window is not shown: client messages reach its creator without it being mapped.
    WindowHandle window = held->create_window(window_options);
    ASSERT_NE(window, nullptr);
    const auto window_xid = static_cast<::Window>(held->native_id(window));
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window_xid;
    message.xclient.message_type = XInternAtom(probe, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(probe, "WM_DELETE_WINDOW", False));
    const auto send_close_request = [&] {
        XSendEvent(probe, window_xid, False, NoEventMask, &message);
        // Waits until the server has handled the message, so the event is on its way to the
        // backend before the test goes on.
        XSync(probe, False);
    };

    send_close_request();
    // From here until let_go() the event thread sits inside a report and cannot read the
    // connection itself.
    ASSERT_TRUE(holding.wait_until_holding());
    // The second request reaches the connection before the reply to sync() does.
    send_close_request();
    // Needs an answer from the server, and the event sent before it arrives first. This call is
    // therefore the one that takes the event off the connection.
    EXPECT_TRUE(held->sync());
    holding.let_go();

    // Two reports are needed: the one that was held, and the one read during sync().
    EXPECT_EQ(holding.wait_for_count(test::is_kind(Report::Kind::close_request), 2, std::chrono::seconds(5)).size(),
              2u);
    held.reset();
}

// A fake window manager first announces a frame, then really puts the window in one.
TEST_F(X11DisplayTest, FramesComeFromTheWindowManager) {
    WindowHandle window = shown({100, 50}, {200, 100});
    // The property's order is not that of FrameExtents, which goes left, top, right, bottom; hence
    // {5, 20, 6, 7} below.
    const long extents[4] = {5, 6, 20, 7};  // left, right, top, bottom
    XChangeProperty(probe, xid(window), XInternAtom(probe, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
    XSync(probe, False);
    EXPECT_EQ(backend->frame_extents(window), (FrameExtents{5, 20, 6, 7}));
    // The client area covers 100 to 300 and 50 to 150. Adding the frame gives 100 - 5 = 95, 50 -
    // 20 = 30, 300 + 6 = 306 and 150 + 7 = 157.
    EXPECT_EQ(backend->outer_rect(window), (Rect{95, 30, 306, 157}));
    EXPECT_EQ(backend->client_origin(window), (Point{100, 50}));

    // Without the announced extents, the backend has to measure the frame from the window's real
    // parent.
    XDeleteProperty(probe, xid(window), XInternAtom(probe, "_NET_FRAME_EXTENTS", False));
    const ::Window frame = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 40, 30, 210, 130, 0, 0, 0);
    XReparentWindow(probe, xid(window), frame, 4, 26);
    XMapWindow(probe, frame);
    XSync(probe, False);
    // The 200 by 100 window sits at (4, 26) in a frame of 210 by 130, which leaves 210 - 4 - 200 =
    // 6 on the right and 130 - 26 - 100 = 4 at the bottom.
    EXPECT_EQ(backend->frame_extents(window), (FrameExtents{4, 26, 6, 4}));
    EXPECT_EQ(backend->outer_rect(window), (Rect{40, 30, 250, 160}));
    // The frame's corner plus the offset inside it: 40 + 4 = 44 and 30 + 26 = 56.
    EXPECT_EQ(backend->client_origin(window), (Point{44, 56}));
}

TEST_F(X11DisplayTest, AdoptsAnotherProgramsWindowWithoutOwningIt) {
    const ::Window root = DefaultRootWindow(probe);
    const ::Window terminal = XCreateSimpleWindow(probe, root, 10, 20, 300, 200, 0, 0, 0);
    const ::Window inner = XCreateSimpleWindow(probe, terminal, 5, 5, 50, 50, 0, 0, 0);
    XMapWindow(probe, inner);
    // The windows must exist on the server before the backend, on its own connection, looks for
    // them.
    XSync(probe, False);

    // Some terminals name an inner window: the top-level one is what gets adopted.
    WindowHandle adopted = backend->adopt_foreign_window(inner);
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(backend->native_id(adopted), terminal);
    // The inner window is mapped but the terminal is not, so this also shows that the state is
    // that of the window adopted.
    EXPECT_EQ(backend->is_mapped(adopted), false);
    ASSERT_TRUE(backend->show_window(adopted));
    ASSERT_TRUE(backend->move_window(adopted, {400, 300}));
    ASSERT_TRUE(backend->sync());
    XWindowAttributes attributes = probe_attributes(terminal);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ((Point{attributes.x, attributes.y}), (Point{400, 300}));
    EXPECT_EQ(backend->outer_rect(adopted), (Rect{400, 300, 700, 500}));
    ASSERT_TRUE(backend->hide_window(adopted));
    EXPECT_EQ(backend->is_mapped(adopted), false);

    const std::uint32_t pixel = 0;
    SetLastError(ERROR_SUCCESS);
    // Drawing into an adopted window is refused, as is changing its title; showing, hiding and
    // moving it are allowed.
    EXPECT_FALSE(backend->present(adopted, PixelView{&pixel, 1, 1, 1}, {0, 0}, {0, 0, 1, 1}));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(backend->set_title(adopted, "mine"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

    // Gives up the handle and leaves the window itself to the program that made it, as the probe
    // confirms below.
    ASSERT_TRUE(backend->destroy_window(adopted));
    ASSERT_TRUE(backend->sync());
    XWindowAttributes still_there{};
    EXPECT_TRUE(XGetWindowAttributes(probe, terminal, &still_there));
}

TEST_F(X11DisplayTest, AdoptionFindsTheManagedWindowInsideAFrame) {
    const ::Window root = DefaultRootWindow(probe);
    const ::Window frame = XCreateSimpleWindow(probe, root, 0, 0, 320, 240, 0, 0, 0);
    const ::Window client = XCreateSimpleWindow(probe, frame, 2, 20, 300, 200, 0, 0, 0);
    const ::Window inner = XCreateSimpleWindow(probe, client, 0, 0, 10, 10, 0, 0, 0);
    const long state[2] = {NormalState, None};
    const Atom wm_state = XInternAtom(probe, "WM_STATE", False);
    // A window manager puts WM_STATE on the client windows it manages. The search from inner has
    // to stop at the window that carries it, not go on to the frame directly below the root.
    XChangeProperty(probe, client, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XSync(probe, False);
    WindowHandle adopted = backend->adopt_foreign_window(inner);
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(backend->native_id(adopted), client);
}

TEST_F(X11DisplayTest, AdoptionRefusesWindowsThatDoNotExist) {
    // Created and destroyed at once, which gives an id that was valid and now names no window.
    const ::Window gone = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(probe, gone);
    XSync(probe, False);
    // Three ids that cannot be adopted: a destroyed window, zero, and the root window, which
    // exists but is nobody's to adopt.
    for (std::uint64_t id : {std::uint64_t{gone}, std::uint64_t{0}, std::uint64_t{DefaultRootWindow(probe)}}) {
        SCOPED_TRACE(id);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(backend->adopt_foreign_window(id), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    // The connection is still fine.
    EXPECT_NE(create({0, 0}, {4, 4}), nullptr);
}

TEST_F(X11DisplayTest, WindowsOfAnotherBackendAreRefused) {
    auto headless = open_headless_display(nullptr);
    WindowOptions options;
    options.client_size = {4, 4};
    WindowHandle foreign_handle = headless->create_window(options);
    SetLastError(ERROR_SUCCESS);
    // The handle is a live one, but it belongs to the headless backend, so being non-null is not
    // enough to be accepted.
    EXPECT_FALSE(backend->show_window(foreign_handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

struct LostCase {
    const char* name;
    // Passed to the child program when not empty.
    const char* argument;
    int exit_status;
    const char* message;
    // Found by a write that fails (a go-between refuses it) instead of by reading that the server has gone.
    bool found_by_a_write = false;
};

// Names the case in test listings.
void PrintTo(const LostCase& c, std::ostream* out) {
    *out << c.name;
}

// Does not build on X11DisplayTest, because a test here may stop its server, which the tests of
// that suite share.
class X11DisplayLostTest : public ::testing::TestWithParam<LostCase> {};

// Reads from a descriptor until `wanted` appears or `timeout` passes.
std::string read_until(int fd, const std::string& wanted, std::chrono::milliseconds timeout) {
    std::string text;
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (text.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < give_up) {
        pollfd readable{fd, POLLIN, 0};
        // Nothing within 50 ms, or an interrupted wait: go back and check the time limit again.
        if (poll(&readable, 1, 50) != 1) continue;
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // Zero means that the writing ends are closed, so no more text can come; what was read so
        // far is returned.
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// A program whose X server dies prints one line and exits with an error: no
// hang, no crash, and not ended by SIGPIPE when a write is what finds it.
TEST_P(X11DisplayLostTest, TheProgramSaysSoOnceAndEnds) {
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbServer server;
    std::string error;
    ASSERT_TRUE(server.start(320, 240, &error)) << error;
    test::XProxy proxy;
    if (GetParam().found_by_a_write) {
        ASSERT_TRUE(proxy.start(server.display_name(), &error)) << error;
    }
    // Through the go-between the server itself stays alive, so the two ways of losing the display
    // can be told apart.
    const std::string display = GetParam().found_by_a_write ? proxy.display_name() : server.display_name();
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    std::vector<std::string> arguments = {KELVO_DISPLAY_LOST_CHILD};
    if (*GetParam().argument) arguments.push_back(GetParam().argument);
    const pid_t child = test::spawn_with_display(arguments, display, out[1], err[1]);
    // The child has its own copies of the writing ends. With these left open, reading would not
    // see the end of the output after the child is gone.
    close(out[1]);
    close(err[1]);
    ASSERT_GT(child, 0);
    // The display must be lost while the child is using it, not while it is still connecting.
    const std::string ready = read_until(out[0], "ready\n", std::chrono::seconds(60));
    ASSERT_NE(ready.find("ready"), std::string::npos)
        << "the child never showed its window: " << read_until(err[0], "\n", std::chrono::seconds(1));

    if (GetParam().found_by_a_write) {
        proxy.refuse_clients();
    } else {
        server.stop();
    }
    const int status = test::wait_for_child(child, std::chrono::seconds(60));
    // Still running after a minute: end the child and collect it, so that a failed test leaves no
    // process behind.
    if (status == -1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the child did not end after its display went away";
    }
    // Read after the child has ended; its output waits in the pipe until then.
    const std::string messages = read_until(err[0], "\n", std::chrono::seconds(5));
    close(out[0]);
    close(err[0]);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exit_status);
    // Counting line ends catches a second message as well as a missing one.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
    EXPECT_NE(messages.find(GetParam().message), std::string::npos) << messages;
}

// Without its own handling the child ends with status 1 and the library's message; with the custom
// argument it prints its own text and ends with 3.
INSTANTIATE_TEST_SUITE_P(
    Sinks, X11DisplayLostTest,
    ::testing::Values(LostCase{"default_sink", "", 1, "kelvo: lost the connection to the X display"},
                      LostCase{"sink_that_exits", "custom", 3, "display_lost_child: lost the connection"},
                      LostCase{"found_by_a_write", "", 1, "kelvo: lost the connection to the X display", true}),
    [](const ::testing::TestParamInfo<LostCase>& case_info) { return std::string(case_info.param.name); });

// While the connection is used, a write that finds the other end gone fails
// instead of ending the process; afterwards the thread's signals are as
// they were: a SIGPIPE it let through is not left waiting, one it held off
// itself stays its own.
TEST(BrokenPipeSignalHeldTest, AWriteToAClosedPipeFailsAndTheThreadIsLeftAsItWas) {
    sigset_t broken_pipe, before;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    // Only reads the current mask, which the last line of the test puts back.
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &before), 0);
    for (const bool held_by_the_thread : {false, true}) {
        SCOPED_TRACE(held_by_the_thread);
        ASSERT_EQ(pthread_sigmask(held_by_the_thread ? SIG_BLOCK : SIG_UNBLOCK, &broken_pipe, nullptr), 0);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // With the reading end closed, a write fails with EPIPE and also raises SIGPIPE, whose
        // default action would end the test program.
        close(ends[0]);
        {
            // The inner scope makes the object's destructor run before the mask and the pending
            // signals are checked.
            const x11::BrokenPipeSignalHeld held;
            errno = 0;
            EXPECT_EQ(write(ends[1], "x", 1), -1);
            EXPECT_EQ(errno, EPIPE);
        }
        close(ends[1]);
        sigset_t mask, pending;
        ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &mask), 0);
        ASSERT_EQ(sigpending(&pending), 0);
        EXPECT_EQ(sigismember(&mask, SIGPIPE) == 1, held_by_the_thread);
        // In the second round the thread itself had blocked SIGPIPE, so the signal raised by the
        // write is still waiting; in the first round it must be gone.
        EXPECT_EQ(sigismember(&pending, SIGPIPE) == 1, held_by_the_thread);
        const timespec now{};
        // Takes a waiting SIGPIPE off the thread, since unblocking it while pending would deliver
        // it. The zero timeout makes the call return at once when there is none.
        while (sigtimedwait(&broken_pipe, nullptr, &now) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

TEST(X11OpenTest, AnAbsentServerFailsAtOnce) {
    X11Options options;
    // Kept in a variable because the options hold just a pointer to its characters.
    const std::string absent = test::absent_display_name();
    options.display_name = absent.c_str();
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(open_x11_display(nullptr, options), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

// A server that accepts the connection and never answers must not hang the program.
TEST(X11OpenTest, AServerThatNeverAnswersFailsAfterTheTimeout) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    int display = -1;
    for (int candidate = 50; candidate < 100 && display < 0; ++candidate) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(6000 + candidate));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Display N listens on TCP port 6000 + N, so candidate 50 means port 6050. A port already
        // in use makes bind fail, and the same socket is tried with the next one.
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) display = candidate;
    }
    ASSERT_GE(display, 0) << "no free port among 6050-6099";
    // The kernel completes connections for a listening socket without an accept, so the client
    // gets through and then waits for an answer that does not come.
    ASSERT_EQ(listen(listener, 4), 0);
    const std::string name = "127.0.0.1:" + std::to_string(display);
    X11Options options;
    options.display_name = name.c_str();
    options.connect_timeout = std::chrono::milliseconds(300);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(open_x11_display(nullptr, options), nullptr);
    // A wide margin over the 300 ms timeout, so a slow machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    close(listener);  // the abandoned attempt ends now too
}

}  // namespace
}  // namespace kelvo::display
