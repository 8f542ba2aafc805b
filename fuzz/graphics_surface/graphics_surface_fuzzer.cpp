// Fuzzes the graphics library's own calls on off-screen surfaces: surfaces
// made, resized and copied with any size, drawn on with any circle, fill
// styles set and applied with any style, hatch and pattern surface, and the
// defaults put back. After every call each surface must still be whole: its
// bitmap, pixels and size agree. The input is a run of records, each an
// operation byte and its fields (see fuzz/make_seeds.py).
//
// NOTE: the library keeps one process-wide context, whose draw target is a
// Surface pointer: every input selects a surface of its own before it draws,
// and a surface is destroyed only while it is not the target. The screen is
// never the target here (no window is opened).
#include <windows.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/gdi_objects_count.h"
#include "graphics/graphics.h"

namespace {

using kelvo::fuzz::ByteReader;
using kelvo::fuzz::require;

constexpr std::size_t kSurfaces = 4;

struct State {
    std::array<std::unique_ptr<Surface>, kSurfaces> surfaces;
    Surface* target = nullptr;
};

// A side length: small most of the time; zero, negative and absurd ones too.
int take_side(ByteReader& in) {
    const auto code = in.take<std::int8_t>();
    switch (code) {
        case -128: return INT_MAX;
        case -127: return INT_MIN;
        case -126: return 100000;
        case -125: return 1 << 9;  // a long thin surface with a small other side
        default: return code % 48;
    }
}

Surface* pick_surface(const State& state, std::uint8_t choice) { return state.surfaces[choice % kSurfaces].get(); }

// What a surface promises whatever was done to it: pixels exactly while it
// has a bitmap, and the bitmap of the size it reports.
void check_whole(const Surface& surface) {
    require((surface.bitmap == nullptr) == (surface.pixels == nullptr), "a surface has pixels exactly with a bitmap");
    if (!surface.bitmap) {
        require(surface.width == 0 || surface.height == 0, "a surface without pixels has no size");
        return;
    }
    BITMAP bitmap{};
    require(GetObjectA(surface.bitmap, sizeof bitmap, &bitmap) == sizeof bitmap, "a surface's bitmap is alive");
    require(bitmap.bmWidth == surface.width && bitmap.bmHeight == surface.height, "a surface's size is its bitmap's");
    require(bitmap.bmBits == surface.pixels, "a surface's pixels are its bitmap's");
    require(surface.fill_style.style != BS_PATTERN || !surface.fill_style.pattern ||
                surface.fill_style.pattern.get() != &surface,
            "a surface's pattern is its own copy");
}

void check_all(const State& state) {
    for (const auto& surface : state.surfaces) {
        if (!surface) continue;
        check_whole(*surface);
        if (surface->fill_style.pattern) check_whole(*surface->fill_style.pattern);
    }
}

void make_surface(State& state, ByteReader& in) {
    auto& slot = state.surfaces[in.take<std::uint8_t>() % kSurfaces];
    const int width = take_side(in);
    const int height = take_side(in);
    if (slot && slot.get() == state.target) return;
    slot = std::make_unique<Surface>(width, height);
}

void copy_surface(State& state, ByteReader& in) {
    auto& slot = state.surfaces[in.take<std::uint8_t>() % kSurfaces];
    Surface* source = pick_surface(state, in.take<std::uint8_t>());
    if (!source || !slot) return;
    if (in.take<std::uint8_t>() & 1) {
        *slot = *source;  // size and pixels only
    } else if (slot.get() != state.target) {
        slot = std::make_unique<Surface>(*source);
    }
}

void resize_surface(State& state, ByteReader& in) {
    Surface* surface = pick_surface(state, in.take<std::uint8_t>());
    const int width = take_side(in);
    const int height = take_side(in);
    if (surface) surface->resize(width, height);
}

void select_target(State& state, ByteReader& in) {
    Surface* surface = pick_surface(state, in.take<std::uint8_t>());
    if (!surface) return;
    select_draw_target(surface);
    state.target = surface;
}

void draw(State& state, ByteReader& in) {
    const std::uint8_t how = in.take<std::uint8_t>();
    const int x = in.take<std::int32_t>();
    const int y = in.take<std::int32_t>();
    const int radius = in.take<std::int32_t>();
    if (!state.target) return;
    if (how & 1) {
        fill_circle(x, y, radius);
    } else {
        draw_circle(x, y, radius);
    }
}

// A fill style code: the ones the library builds brushes for most of the time, any value now and then.
int take_style(ByteReader& in) {
    const auto code = in.take<std::uint8_t>();
    if (code < 0xF0) return code % 8;
    return static_cast<int>(in.take<std::uint32_t>());
}

void fill_type(State& state, ByteReader& in) {
    const int style = take_style(in);
    const int hatch = in.take<std::int8_t>();
    const std::uint8_t pattern = in.take<std::uint8_t>();
    if (!state.target) return;
    set_fill_type(style, hatch, pattern < 0x80 ? pick_surface(state, pattern) : nullptr);
}

void fill_record(State& state, ByteReader& in) {
    const int style = take_style(in);
    const int hatch = in.take<std::int8_t>();
    const std::uint8_t pattern = in.take<std::uint8_t>();
    if (!state.target) return;
    FillStyle record;
    read_fill_style(record);
    require(record.style == state.target->fill_style.style, "the fill style read is the target's");
    record.style = static_cast<UINT>(style);
    record.hatch = static_cast<UINT>(hatch);
    if (Surface* source = pick_surface(state, pattern); source && pattern < 0x80) {
        record.pattern = std::make_unique<Surface>(*source);
    }
    apply_fill_style(record);
}

void fill_colour(State& state, ByteReader& in) {
    const COLORREF color = in.take<COLORREF>();
    if (state.target) state.target->fill_color = color;
}

void defaults(State& state, ByteReader&) {
    if (state.target) reset_defaults();
}

// Where the context points between inputs, so that it never points at a destroyed surface.
Surface* parking = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Nothing here opens a window; should anything reach for the display, it gets one without X.
    setenv("KELVO_DISPLAY", "headless", 1);
    parking = new Surface(1, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t objects_before = kelvo::fuzz::live_gdi_objects();
    ByteReader in(data, size);
    std::optional<State> state_holder(std::in_place);
    State& state = *state_holder;
    while (!in.empty()) {
        switch (in.take<std::uint8_t>() % 10) {
            case 0: make_surface(state, in); break;
            case 1: copy_surface(state, in); break;
            case 2: resize_surface(state, in); break;
            case 3: select_target(state, in); break;
            case 4: draw(state, in); break;
            case 5: fill_type(state, in); break;
            case 6: fill_record(state, in); break;
            case 7: fill_colour(state, in); break;
            case 8: defaults(state, in); break;
            default: draw(state, in); break;
        }
        check_all(state);
    }
    select_draw_target(parking);
    state_holder.reset();
    require(kelvo::fuzz::live_gdi_objects() == objects_before, "every GDI object made is freed again");
    return 0;
}
