// Fuzzes the GDI calls that read a caller's bitmap description: the
// BITMAPINFOHEADER of CreateDIBSection and GetDIBits, CreateBitmap's sizes and
// bits, and packed DIBs for pattern brushes (BS_DIBPATTERN through global
// memory, BS_DIBPATTERNPT through a pointer). The input is a run of records,
// each an operation byte and its fields (see fuzz/make_seeds.py); bitmaps and
// brushes made on the way are then read back, drawn with and deleted.
//
// NOTE: the stand-in takes bitmaps of up to 2^28 pixels, as much as a
// gigabyte; the fuzzer lets the calls make them but reads, copies and draws
// only with bitmaps of at most kMaxPoolPixels, so that a run stays in memory and time.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/gdi_objects_count.h"

namespace {

using kelvo::fuzz::ByteReader;
using kelvo::fuzz::require;

constexpr std::size_t kPoolSize = 4;
constexpr std::size_t kMaxPoolPixels = std::size_t{1} << 16;
// The most bytes the fuzzer hands to a call as a pixel buffer of its own.
constexpr std::size_t kMaxBuffer = std::size_t{1} << 20;
// What a BITMAPINFO may need: the largest header (V5) and a full colour table.
constexpr std::size_t kInfoBytes = 124 + 256 * sizeof(RGBQUAD);

struct State {
    HDC dc = nullptr;           // memory DC with a small DIB section: what pattern brushes draw on
    HBITMAP dc_bitmap = nullptr;
    HBITMAP old_bitmap = nullptr;
    std::array<HBITMAP, kPoolSize> bitmaps{};
    std::array<HBRUSH, kPoolSize> brushes{};
    unsigned next_bitmap = 0;
    unsigned next_brush = 0;
};

template <class Handle>
void keep(std::array<Handle, kPoolSize>& pool, unsigned& next, Handle handle) {
    Handle& slot = pool[next++ % kPoolSize];
    if (slot) require(DeleteObject(slot), "a kept object can be deleted");
    slot = handle;
}

std::size_t saturating_mul(std::size_t a, std::size_t b) {
    if (a != 0 && b > SIZE_MAX / a) return SIZE_MAX;
    return a * b;
}

// Bytes of a DIB of this header's size and depth, rows padded to 32 bits (SIZE_MAX when absurd).
std::size_t dib_image_bytes(const BITMAPINFOHEADER& header) {
    const std::size_t width = header.biWidth < 0 ? 0 : static_cast<std::size_t>(header.biWidth);
    const std::size_t height = static_cast<std::size_t>(std::llabs(static_cast<long long>(header.biHeight)));
    const std::size_t row_bits = saturating_mul(width, header.biBitCount);
    if (row_bits > SIZE_MAX - 31) return SIZE_MAX;
    return saturating_mul((row_bits + 31) / 32 * 4, height);
}

// Makes a call that the stand-in documents as setting the last error when it
// fails (a null or zero result). Returns the result.
template <class Call>
auto call_checked(Call call) {
    SetLastError(ERROR_SUCCESS);
    const auto result = call();
    if (!result) require(GetLastError() != ERROR_SUCCESS, "a failing call sets the last error");
    return result;
}

BITMAP object_of(HBITMAP bitmap) {
    BITMAP info{};
    require(GetObjectA(bitmap, sizeof info, &info) == sizeof info, "a live bitmap describes itself");
    return info;
}

bool small_enough(const BITMAP& info) {
    return static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight) <= kMaxPoolPixels;
}

// A made bitmap: described, kept when small, else deleted at once.
void take_bitmap(State& state, HBITMAP bitmap) {
    if (!bitmap) return;
    const BITMAP info = object_of(bitmap);
    require(info.bmWidth > 0 && info.bmHeight > 0 && info.bmWidthBytes > 0, "a made bitmap has a size");
    if (small_enough(info)) {
        keep(state.bitmaps, state.next_bitmap, bitmap);
    } else {
        require(DeleteObject(bitmap), "a made bitmap can be deleted");
    }
}

void take_brush(State& state, HBRUSH brush) {
    if (brush) keep(state.brushes, state.next_brush, brush);
}

void create_dib_section(State& state, ByteReader& in) {
    const UINT usage = in.take<std::uint8_t>();
    const bool with_dc = in.take<std::uint8_t>() & 1;
    BITMAPINFO info{};
    in.take_bytes(&info, sizeof info);
    void* bits = reinterpret_cast<void*>(1);
    HBITMAP bitmap =
        call_checked([&] { return CreateDIBSection(with_dc ? state.dc : nullptr, &info, usage, &bits, nullptr, 0); });
    require((bitmap != nullptr) == (bits != nullptr), "the bits pointer is set exactly when the call succeeds");
    if (!bitmap) return;
    const BITMAP made = object_of(bitmap);
    require(made.bmBits == bits, "the object shows the pixels handed out");
    const std::size_t bytes = static_cast<std::size_t>(made.bmWidthBytes) * static_cast<std::size_t>(made.bmHeight);
    require(bytes >= dib_image_bytes(info.bmiHeader), "the pixels hold what the header describes");
    if (bytes <= kMaxBuffer) std::memset(bits, 0xA5, bytes);  // the program may write every byte
    take_bitmap(state, bitmap);
}

void create_bitmap(State& state, ByteReader& in) {
    const int width = in.take<std::int32_t>();
    const int height = in.take<std::int32_t>();
    const UINT planes = in.take<std::uint8_t>();
    const UINT depth = in.take<std::uint8_t>();
    const bool with_bits = in.take<std::uint8_t>() & 1;
    std::vector<std::uint8_t> bits;
    if (with_bits && width > 0 && height > 0) {
        // NOTE: CreateBitmap reads rows padded to 16 bits, as many as the size says.
        const std::size_t row_bytes = (saturating_mul(static_cast<std::size_t>(width), depth) + 15) / 16 * 2;
        const std::size_t total = saturating_mul(row_bytes, static_cast<std::size_t>(height));
        if (total > kMaxBuffer) return;
        bits.resize(total);
        in.take_bytes(bits.data(), bits.size());
    }
    const void* pixels = bits.empty() ? nullptr : bits.data();
    take_bitmap(state, call_checked([&] { return CreateBitmap(width, height, planes, depth, pixels); }));
}

// A bitmap from the pool, or a handle that is not one (null, stale or made up).
HBITMAP pick_bitmap(const State& state, std::uint8_t choice) {
    if (choice < 0xF0) return state.bitmaps[choice % kPoolSize];
    if (choice == 0xF0) return static_cast<HBITMAP>(GetStockObject(WHITE_BRUSH));
    return reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(choice) << 40 | 0x1234);
}

void get_dib_bits(State& state, ByteReader& in) {
    HBITMAP bitmap = pick_bitmap(state, in.take<std::uint8_t>());
    const UINT start = in.take<std::uint32_t>();
    const UINT lines = in.take<std::uint32_t>();
    const UINT usage = in.take<std::uint8_t>();
    const bool with_bits = in.take<std::uint8_t>() & 1;
    // NOTE: the platform writes a colour table after the header; the caller leaves room for it.
    std::vector<std::uint8_t> info_bytes(kInfoBytes);
    in.take_bytes(info_bytes.data(), sizeof(BITMAPINFOHEADER));
    auto* info = reinterpret_cast<BITMAPINFO*>(info_bytes.data());
    std::vector<std::uint8_t> bits;
    if (with_bits) {
        const std::size_t bytes = dib_image_bytes(info->bmiHeader);
        if (bytes == 0 || bytes > kMaxBuffer) return;
        bits.resize(bytes);
    }
    const BITMAPINFOHEADER before = info->bmiHeader;
    const std::vector<std::uint8_t> info_before = info_bytes;
    void* out = bits.empty() ? nullptr : bits.data();
    const int result = call_checked([&] { return GetDIBits(state.dc, bitmap, start, lines, out, info, usage); });
    if (result == 0) {
        require(info_bytes == info_before, "a failing GetDIBits leaves the caller's header as it was");
        require(std::all_of(bits.begin(), bits.end(), [](std::uint8_t b) { return b == 0; }),
                "a failing GetDIBits writes no pixels");
    }
    if (with_bits && result > 0) {
        require(static_cast<UINT>(result) <= lines, "at most the lines asked for are copied");
        require(std::memcmp(&before, &info->bmiHeader, sizeof before) == 0, "copying leaves the header as it was");
    }
}

// A packed DIB taken from the input: its length, then its bytes.
std::vector<std::uint8_t> take_packed_dib(ByteReader& in) {
    std::vector<std::uint8_t> block(in.take<std::uint16_t>());
    block.resize(in.take_bytes(block.data(), block.size()));
    return block;
}

void create_dib_pattern_brush(State& state, ByteReader& in) {
    const COLORREF usage = in.take<std::uint8_t>();
    const std::vector<std::uint8_t> block = take_packed_dib(in);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
    if (memory && !block.empty()) {
        std::memcpy(GlobalLock(memory), block.data(), block.size());
        GlobalUnlock(memory);
    }
    const LOGBRUSH description{BS_DIBPATTERN, usage, reinterpret_cast<ULONG_PTR>(memory)};
    take_brush(state, call_checked([&] { return CreateBrushIndirect(&description); }));
    if (memory) GlobalFree(memory);
}

void create_dib_pattern_brush_pt(State& state, ByteReader& in) {
    const COLORREF usage = in.take<std::uint8_t>();
    std::vector<std::uint8_t> block = take_packed_dib(in);
    // NOTE: through a bare pointer the platform cannot know the block's size
    // and reads what the header says; the fuzzer plays a caller that gives it that much.
    BITMAPINFOHEADER header{};
    if (!block.empty()) std::memcpy(&header, block.data(), std::min(block.size(), sizeof header));
    const std::size_t described = std::size_t{header.biSize} + std::min<DWORD>(header.biClrUsed, 256) * sizeof(RGBQUAD);
    const std::size_t image = dib_image_bytes(header);
    if (image > kMaxBuffer || described > kMaxBuffer) return;
    block.resize(std::max({block.size(), sizeof header, described + image}));
    const LOGBRUSH description{BS_DIBPATTERNPT, usage, reinterpret_cast<ULONG_PTR>(block.data())};
    take_brush(state, call_checked([&] { return CreateBrushIndirect(&description); }));
}

void create_pattern_brush(State& state, ByteReader& in) {
    HBITMAP bitmap = pick_bitmap(state, in.take<std::uint8_t>());
    take_brush(state, call_checked([&] { return CreatePatternBrush(bitmap); }));
}

// Fills an ellipse with a kept brush: the pattern is read for every pixel drawn.
void draw_with_brush(State& state, ByteReader& in) {
    HBRUSH brush = state.brushes[in.take<std::uint8_t>() % kPoolSize];
    const int left = in.take<std::int8_t>();
    const int top = in.take<std::int8_t>();
    const int right = in.take<std::int8_t>();
    const int bottom = in.take<std::int8_t>();
    if (!brush) return;
    HGDIOBJ old = SelectObject(state.dc, brush);
    require(old != nullptr, "a live brush can be selected");
    Ellipse(state.dc, left, top, right, bottom);
    SelectObject(state.dc, old);
}

State open_state() {
    State state;
    state.dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    state.dc_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    require(state.dc && state.dc_bitmap, "the drawing DC can be made");
    state.old_bitmap = static_cast<HBITMAP>(SelectObject(state.dc, state.dc_bitmap));
    return state;
}

void close_state(State& state) {
    for (HBRUSH brush : state.brushes) {
        if (brush) require(DeleteObject(brush), "a brush can be deleted");
    }
    for (HBITMAP bitmap : state.bitmaps) {
        if (bitmap) require(DeleteObject(bitmap), "a bitmap can be deleted");
    }
    SelectObject(state.dc, state.old_bitmap);
    require(DeleteObject(state.dc_bitmap) && DeleteDC(state.dc), "the drawing DC can be freed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const std::size_t objects_before = kelvo::fuzz::live_gdi_objects();
    State state = open_state();
    while (!in.empty()) {
        switch (in.take<std::uint8_t>() % 8) {
            case 0: create_dib_section(state, in); break;
            case 1: create_bitmap(state, in); break;
            case 2: get_dib_bits(state, in); break;
            case 3: create_dib_pattern_brush(state, in); break;
            case 4: create_dib_pattern_brush_pt(state, in); break;
            case 5: create_pattern_brush(state, in); break;
            default: draw_with_brush(state, in); break;
        }
    }
    close_state(state);
    require(kelvo::fuzz::live_gdi_objects() == objects_before, "every GDI object made is freed again");
    return 0;
}
