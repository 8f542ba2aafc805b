// Fuzzes sequences of GDI calls with arbitrary arguments on small memory DCs:
// pens (CreatePen's and ExtCreatePen's), brushes and fonts of any style made,
// selected and deleted (selected or not), ellipses with extreme boxes, every
// other figure (lines, rectangles, polygons, arcs, pies, chords, Bézier
// curves) with any points, counts and angles, every text call with any
// string, length, options and format, BitBlt, StretchBlt and PatBlt between
// the DCs with any rectangles, raster operation, stretching mode and brush
// origin, TransparentBlt and AlphaBlend with any colour and blend function,
// a caller's DIB of any header and colour table drawn with StretchDIBits and
// SetDIBitsToDevice or copied into and out of a bitmap with SetDIBits and
// GetDIBits, any world transform and graphics mode,
// pixels read and set. Handles come from a pool that keeps deleted ones, so
// stale handles are used too. The input is a run of records, each an
// operation byte and its fields (see fuzz/make_seeds.py).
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

constexpr std::size_t kDcs = 3;
constexpr std::size_t kObjects = 8;
// Bitmaps stay small so that the drawing calls stay fast whatever the figure.
constexpr int kMaxSide = 48;

struct State {
    std::array<HDC, kDcs> dcs{};
    std::array<bool, kDcs> dc_live{};
    std::array<HGDIOBJ, kObjects> objects{};  // pens, brushes, fonts, bitmaps; deleted ones kept as stale handles
    std::array<bool, kObjects> object_live{};
    unsigned next_object = 0;
    std::vector<HGDIOBJ> selected_when_dropped;  // deleted at the end, once no DC holds them
};

// Makes a call that the stand-in documents as setting the last error when it
// fails; `failed` tells a failure from its result. Returns the result.
template <class Call, class Failed>
auto call_checked(Call call, Failed failed) {
    SetLastError(ERROR_SUCCESS);
    const auto result = call();
    if (failed(result)) require(GetLastError() != ERROR_SUCCESS, "a failing call sets the last error");
    return result;
}

constexpr auto kNullFails = [](const void* result) { return result == nullptr; };
constexpr auto kFalseFails = [](BOOL result) { return result == FALSE; };
constexpr auto kZeroFails = [](int result) { return result == 0; };

HDC pick_dc(const State& state, std::uint8_t choice) {
    if (choice == 0xFF) return nullptr;
    if (choice == 0xFE) return reinterpret_cast<HDC>(std::uintptr_t{0xDEAD0000});
    return state.dcs[choice % kDcs];
}

HGDIOBJ pick_object(const State& state, std::uint8_t choice) {
    if (choice >= 0xE0) return GetStockObject(choice - 0xE0);  // stock objects and unknown indexes (NULL)
    if (choice >= 0xD0) return state.dcs[choice % kDcs];     // a DC where an object is expected
    return state.objects[choice % kObjects];
}

void keep(State& state, HGDIOBJ object) {
    if (!object) return;
    const std::size_t slot = state.next_object++ % kObjects;
    // The object it replaces is deleted; if it is selected somewhere, it stays alive until deselected.
    if (state.object_live[slot] && !DeleteObject(state.objects[slot])) {
        state.selected_when_dropped.push_back(state.objects[slot]);
    }
    state.objects[slot] = object;
    state.object_live[slot] = true;
}

void make_dc(State& state, ByteReader& in) {
    const std::size_t slot = in.take<std::uint8_t>() % kDcs;
    HDC from = pick_dc(state, in.take<std::uint8_t>());
    if (state.dc_live[slot]) DeleteDC(state.dcs[slot]);
    state.dc_live[slot] = false;
    HDC dc = call_checked([&] { return CreateCompatibleDC(from); }, kNullFails);
    if (!dc) return;
    state.dcs[slot] = dc;
    state.dc_live[slot] = true;
}

void make_bitmap(State& state, ByteReader& in) {
    const int width = in.take<std::uint8_t>() % (kMaxSide + 1);
    const int height = in.take<std::uint8_t>() % (kMaxSide + 1);
    const std::uint8_t kind = in.take<std::uint8_t>();
    if (kind & 1) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, (kind & 2) ? height : -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        keep(state, CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    } else {
        keep(state, CreateBitmap(width, height, 1, (kind & 2) ? 32 : 1, nullptr));
    }
}

void make_pen(State& state, ByteReader& in) {
    const int style = in.take<std::int32_t>();
    const int width = in.take<std::int32_t>();
    const COLORREF color = in.take<COLORREF>();
    keep(state, call_checked([&] { return CreatePen(style, width, color); }, kNullFails));
}

void make_brush(State& state, ByteReader& in) {
    const std::uint8_t how = in.take<std::uint8_t>();
    const COLORREF color = in.take<COLORREF>();
    const std::uint32_t value = in.take<std::uint32_t>();
    switch (how % 4) {
        case 0: keep(state, CreateSolidBrush(color)); break;
        case 1:
            keep(state, call_checked([&] { return CreateHatchBrush(static_cast<int>(value), color); }, kNullFails));
            break;
        case 2: {
            const auto bitmap = static_cast<HBITMAP>(pick_object(state, value & 0xFF));
            keep(state, call_checked([&] { return CreatePatternBrush(bitmap); }, kNullFails));
            break;
        }
        default: {
            // Any style; a pattern style gets a pool object, or a made-up value, as its handle.
            const ULONG_PTR hatch = (how & 4) ? reinterpret_cast<ULONG_PTR>(pick_object(state, value & 0xFF)) : value;
            const UINT style = in.take<std::uint8_t>();
            // NOTE: BS_DIBPATTERNPT reads a packed DIB at any address it is given, as the platform does.
            if (style == BS_DIBPATTERNPT) break;
            const LOGBRUSH description{style, color, hatch};
            keep(state, call_checked([&] { return CreateBrushIndirect(&description); }, kNullFails));
        }
    }
}

void make_font(State& state, ByteReader& in) {
    LOGFONTA description;
    std::memset(&description, 'x', sizeof description);  // a face name without its terminator, too
    in.take_bytes(&description, sizeof description);
    keep(state, CreateFontIndirectA(&description));
}

constexpr UINT kSelectable[] = {OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP};

void select_object(State& state, ByteReader& in) {
    HDC dc = pick_dc(state, in.take<std::uint8_t>());
    HGDIOBJ object = pick_object(state, in.take<std::uint8_t>());
    std::array<HGDIOBJ, 4> before{};
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = GetCurrentObject(dc, kSelectable[i]);
    HGDIOBJ old = call_checked([&] { return SelectObject(dc, object); },
                               [](HGDIOBJ result) { return result == nullptr || result == HGDI_ERROR; });
    if (!old || old == HGDI_ERROR) {
        for (std::size_t i = 0; i < before.size(); ++i) {
            require(GetCurrentObject(dc, kSelectable[i]) == before[i], "a refused selection changes nothing");
        }
    }
    // Selecting back what was there keeps the books balanced half of the time.
    if (old && old != HGDI_ERROR && (in.take<std::uint8_t>() & 1)) SelectObject(dc, old);
}

void delete_object(State& state, ByteReader& in) {
    const std::uint8_t choice = in.take<std::uint8_t>();
    if (choice >= 0xF0) {
        DeleteObject(pick_object(state, choice));  // stock objects, DCs, stale handles
        return;
    }
    const std::size_t slot = choice % kObjects;
    if (!state.object_live[slot]) {
        DeleteObject(state.objects[slot]);  // stale
        return;
    }
    // NOTE: deleting a selected object fails on the platform and leaves it usable.
    if (call_checked([&] { return DeleteObject(state.objects[slot]); }, kFalseFails)) {
        state.object_live[slot] = false;
    } else {
        require(GetObjectType(state.objects[slot]) != 0, "an object that could not be deleted is still there");
    }
}

void ellipse(State& state, ByteReader& in) {
    HDC dc = pick_dc(state, in.take<std::uint8_t>());
    const int left = in.take<std::int32_t>();
    const int top = in.take<std::int32_t>();
    const int right = in.take<std::int32_t>();
    const int bottom = in.take<std::int32_t>();
    call_checked([&] { return Ellipse(dc, left, top, right, bottom); }, kFalseFails);
}

void make_extended_pen(State& state, ByteReader& in) {
    const DWORD style = in.take<std::uint32_t>();
    const DWORD width = in.take<std::uint32_t>();
    LOGBRUSH brush{};
    brush.lbStyle = in.take<std::uint8_t>() % 4;  // solid, null, hatched, pattern
    brush.lbColor = in.take<COLORREF>();
    brush.lbHatch = brush.lbStyle == BS_PATTERN ? reinterpret_cast<ULONG_PTR>(pick_object(state, in.take<std::uint8_t>()))
                                                : in.take<std::uint8_t>();
    // A style array of up to 17 entries (16 is the platform's most), or none given with a count.
    DWORD entries[17];
    const std::uint8_t count = in.take<std::uint8_t>();
    for (std::uint8_t i = 0; i < count % 18; ++i) entries[i] = in.take<std::uint16_t>();
    const DWORD given = (count & 0x80) ? count : count % 18;
    const DWORD* array = (count & 0x40) ? nullptr : entries;
    if (given > 17 && array) return;  // a count longer than the array is the caller's overrun, not the stand-in's
    keep(state, call_checked([&] { return ExtCreatePen(style, width, &brush, given, array); }, kNullFails));
}

// Up to 64 points from the input, most near the bitmaps, some anywhere.
std::vector<POINT> take_points(ByteReader& in) {
    std::vector<POINT> points(in.take<std::uint8_t>() % 65);
    for (POINT& p : points) {
        if (in.take<std::uint8_t>() & 1) {
            p = {in.take<std::int32_t>(), in.take<std::int32_t>()};
        } else {
            p = {in.take<std::int8_t>(), in.take<std::int8_t>()};
        }
    }
    return points;
}

void figure(State& state, ByteReader& in) {
    HDC dc = pick_dc(state, in.take<std::uint8_t>());
    const std::uint8_t call = in.take<std::uint8_t>();
    int v[8];
    for (int& value : v) value = in.take<std::int32_t>();
    std::vector<POINT> points = take_points(in);
    // Counts of any value are refused before the array is read when they exceed it; these stay within it.
    const DWORD count = static_cast<DWORD>(points.size());
    const POINT* array = points.empty() ? nullptr : points.data();
    switch (call % 16) {
        case 0: call_checked([&] { return Arc(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }, kFalseFails); break;
        case 1: call_checked([&] { return ArcTo(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }, kFalseFails); break;
        case 2: call_checked([&] { return Pie(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }, kFalseFails); break;
        case 3: call_checked([&] { return Chord(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }, kFalseFails); break;
        case 4: {
            float start;
            float sweep;
            std::memcpy(&start, &v[3], sizeof start);
            std::memcpy(&sweep, &v[4], sizeof sweep);
            call_checked([&] { return AngleArc(dc, v[0], v[1], static_cast<DWORD>(v[2]), start, sweep); }, kFalseFails);
            break;
        }
        case 5: call_checked([&] { return PolyBezier(dc, array, count); }, kFalseFails); break;
        case 6: call_checked([&] { return PolyBezierTo(dc, array, count); }, kFalseFails); break;
        // NOTE: too few points fail without an error, as on the platform.
        case 7: Polygon(dc, array, static_cast<int>(count)); break;
        case 8: Polyline(dc, array, static_cast<int>(count)); break;
        case 9: PolylineTo(dc, array, count); break;
        case 10: {
            // Polygons of the points split as the fields say.
            INT counts[4];
            int left = static_cast<int>(count);
            int polygons = 0;
            for (int i = 0; i < 4 && left > 0; ++i, ++polygons) {
                counts[i] = (i == 3) ? left : std::min(left, static_cast<int>(static_cast<unsigned>(v[i]) % 9));
                left -= counts[i];
            }
            if (v[5] & 1) {
                PolyPolygon(dc, array, counts, polygons);
            } else {
                DWORD line_counts[4];
                for (int i = 0; i < polygons; ++i) line_counts[i] = static_cast<DWORD>(counts[i]);
                PolyPolyline(dc, array, line_counts, static_cast<DWORD>(polygons));
            }
            break;
        }
        case 11: call_checked([&] { return RoundRect(dc, v[0], v[1], v[2], v[3], v[4], v[5]); }, kFalseFails); break;
        case 12: call_checked([&] { return Rectangle(dc, v[0], v[1], v[2], v[3]); }, kFalseFails); break;
        case 13: call_checked([&] { return LineTo(dc, v[0], v[1]); }, kFalseFails); break;
        case 14: SetArcDirection(dc, v[0]); SetPolyFillMode(dc, v[1]); SetROP2(dc, v[2]); break;
        default: {
            float limit;
            std::memcpy(&limit, &v[0], sizeof limit);
            SetMiterLimit(dc, limit, nullptr);
            break;
        }
    }
}

// The named operations most of the time; any code (any of the 256 tables,
// other bits set) when the value's top bits are all set.
DWORD raster_operation(std::uint32_t value) {
    static constexpr DWORD kNamed[] = {SRCCOPY,   BLACKNESS, WHITENESS, SRCINVERT, SRCAND,    PATINVERT,
                                       MERGECOPY, DSTINVERT, PATCOPY,   0x00E20746, NOTSRCERASE};
    return value < 0xF0000000u ? kNamed[value % (sizeof kNamed / sizeof kNamed[0])] : value;
}

void bit_blt(State& state, ByteReader& in) {
    HDC to = pick_dc(state, in.take<std::uint8_t>());
    HDC from = pick_dc(state, in.take<std::uint8_t>());
    const int x = in.take<std::int32_t>();
    const int y = in.take<std::int32_t>();
    const int width = in.take<std::int32_t>();
    const int height = in.take<std::int32_t>();
    const int source_x = in.take<std::int32_t>();
    const int source_y = in.take<std::int32_t>();
    const DWORD operation = raster_operation(in.take<std::uint32_t>());
    call_checked([&] { return BitBlt(to, x, y, width, height, from, source_x, source_y, operation); }, kFalseFails);
}

// StretchBlt in any stretching mode (valid or not), or PatBlt, with any
// operation; the brush origin moved first.
void stretch_blt(State& state, ByteReader& in) {
    HDC to = pick_dc(state, in.take<std::uint8_t>());
    HDC from = pick_dc(state, in.take<std::uint8_t>());
    int v[8];
    for (int& value : v) value = in.take<std::int32_t>();
    const DWORD operation = raster_operation(in.take<std::uint32_t>());
    const std::int8_t mode = in.take<std::int8_t>();
    SetStretchBltMode(to, mode);
    SetBrushOrgEx(to, v[6] % 64, v[7] % 64, nullptr);
    if (mode < 0) {
        call_checked([&] { return PatBlt(to, v[0], v[1], v[2], v[3], operation); }, kFalseFails);
        return;
    }
    call_checked([&] { return StretchBlt(to, v[0], v[1], v[2], v[3], from, v[4], v[5], v[6], v[7], operation); },
                 kFalseFails);
}

// TransparentBlt with any colour, or AlphaBlend with a blend function that is
// well-formed most of the time (any constant alpha, per-pixel or not) and any
// bytes otherwise.
void transparent_or_alpha_blend(State& state, ByteReader& in) {
    HDC to = pick_dc(state, in.take<std::uint8_t>());
    HDC from = pick_dc(state, in.take<std::uint8_t>());
    int v[8];
    for (int& value : v) value = in.take<std::int32_t>();
    const std::uint8_t how = in.take<std::uint8_t>();
    const std::uint32_t value = in.take<std::uint32_t>();
    if (how & 1) {
        call_checked([&] { return TransparentBlt(to, v[0], v[1], v[2], v[3], from, v[4], v[5], v[6], v[7], value); },
                     kFalseFails);
        return;
    }
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(value), (how & 2) ? BYTE{AC_SRC_ALPHA} : BYTE{0}};
    if (how & 4) std::memcpy(&blend, &value, sizeof blend);
    call_checked([&] { return AlphaBlend(to, v[0], v[1], v[2], v[3], from, v[4], v[5], v[6], v[7], blend); },
                 kFalseFails);
}

// The most bytes of pixels the fuzzer hands to a DIB call: the calls trust
// the caller's buffer to hold what the header says, so the fuzzer gives
// exactly that, and skips the call when it would be more.
constexpr std::size_t kMaxDibBytes = std::size_t{1} << 18;
// The sizes of BITMAPINFOHEADER and of its V4 and V5 extensions.
constexpr DWORD kHeaderSizes[] = {40, 108, 124};
// Room for the largest header and a full colour table after it.
constexpr std::size_t kDibInfoBytes = 124 + 256 * sizeof(RGBQUAD);

// A caller's BITMAPINFO from the input: the header's fields mostly in the
// ranges the calls take (header sizes, bit counts, BI_RGB or BI_BITFIELDS,
// small sizes either way up) and any value otherwise, then colour table
// entries or bit field masks, the rest zero.
std::vector<std::uint8_t> take_dib_info(ByteReader& in) {
    static constexpr WORD kBitCounts[] = {1, 4, 8, 16, 24, 32};
    std::vector<std::uint8_t> info(kDibInfoBytes);
    BITMAPINFOHEADER header{};
    const std::uint8_t shape = in.take<std::uint8_t>();
    header.biSize = (shape & 3) == 3 ? in.take<std::uint32_t>() : kHeaderSizes[shape & 3];
    if (shape & 4) {
        header.biWidth = in.take<std::int32_t>();
        header.biHeight = in.take<std::int32_t>();
    } else {
        header.biWidth = in.take<std::uint8_t>() % (kMaxSide + 1);
        header.biHeight = in.take<std::int8_t>() % (kMaxSide + 1);
    }
    header.biPlanes = (shape & 8) ? in.take<std::uint16_t>() : WORD{1};
    const std::uint8_t bit_count = in.take<std::uint8_t>();
    header.biBitCount = bit_count >= 0xF0 ? WORD{bit_count} : kBitCounts[bit_count % 6];
    header.biCompression = (shape & 0x10) ? in.take<std::uint32_t>() : (shape & 0x20) ? DWORD{BI_BITFIELDS} : DWORD{BI_RGB};
    header.biClrUsed = (shape & 0x40) ? in.take<std::uint32_t>() : in.take<std::uint8_t>();
    header.biSizeImage = in.take<std::uint16_t>();
    std::memcpy(info.data(), &header, sizeof header);
    // Table entries, or the three masks that follow a BITMAPINFOHEADER.
    const std::size_t table_offset = std::min<std::size_t>(header.biSize, kHeaderSizes[2]);
    const std::size_t given = std::size_t{in.take<std::uint8_t>()} * sizeof(RGBQUAD);
    const std::size_t at = (shape & 0x20) ? sizeof(BITMAPINFOHEADER) : table_offset;
    in.take_bytes(info.data() + at, std::min(given, info.size() - at));
    return info;
}

// Bytes of `rows` rows of the header's DIB, rows padded to 32 bits; 0 when the
// size is absurd or more than the fuzzer gives.
std::size_t dib_rows_bytes(const BITMAPINFOHEADER& header, std::uint64_t rows) {
    if (header.biWidth <= 0) return 0;
    const std::uint64_t row_bytes = (std::uint64_t{static_cast<std::uint32_t>(header.biWidth)} * header.biBitCount + 31) / 32 * 4;
    if (rows != 0 && row_bytes > kMaxDibBytes / rows) return 0;
    return static_cast<std::size_t>(row_bytes * rows);
}

// Scan lines start..start+lines-1 that lie within the header's image.
std::uint64_t held_scan_lines(const BITMAPINFOHEADER& header, UINT start, UINT lines) {
    const std::uint64_t height = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(header.biHeight)));
    return start >= height ? 0 : std::min<std::uint64_t>(lines, height - start);
}

// StretchDIBits (any operation, the DC's stretching mode), SetDIBitsToDevice
// (any scan lines), SetDIBits or GetDIBits with a pool bitmap, with a DIB from
// the input and a pixel buffer of exactly the rows its header implies.
void dib_call(State& state, ByteReader& in) {
    HDC dc = pick_dc(state, in.take<std::uint8_t>());
    const std::uint8_t call = in.take<std::uint8_t>();
    int v[8];
    for (int& value : v) value = in.take<std::int8_t>() * ((call & 0x80) ? 0x1000000 : 1);
    const UINT start = in.take<std::uint16_t>();
    const UINT lines = in.take<std::uint16_t>();
    const UINT usage = (call & 0x40) ? in.take<std::uint8_t>() : UINT{DIB_RGB_COLORS};
    const DWORD operation = raster_operation(in.take<std::uint32_t>());
    std::vector<std::uint8_t> info_bytes = take_dib_info(in);
    auto* info = reinterpret_cast<BITMAPINFO*>(info_bytes.data());
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const std::uint64_t rows = (call % 4 == 0) ? held_scan_lines(header, 0, 0xFFFFFFFFu) : held_scan_lines(header, start, lines);
    const std::size_t bytes = dib_rows_bytes(header, rows);
    if (bytes == 0 && rows != 0 && header.biWidth > 0) return;  // more than the fuzzer gives
    // NOTE: a buffer of exactly the implied size (one byte when none is implied), so any overread shows.
    std::vector<std::uint8_t> bits(std::max<std::size_t>(bytes, 1));
    in.take_bytes(bits.data(), bits.size());
    const void* pixels = (call & 0x20) ? nullptr : bits.data();
    switch (call % 4) {
        case 0:
            StretchDIBits(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], pixels, info, usage, operation);
            break;
        case 1: SetDIBitsToDevice(dc, v[0], v[1], static_cast<DWORD>(v[2]), static_cast<DWORD>(v[3]), v[4], v[5], start, lines, pixels, info, usage); break;
        case 2: {
            const auto bitmap = static_cast<HBITMAP>(pick_object(state, static_cast<std::uint8_t>(v[6])));
            call_checked([&] { return SetDIBits(dc, bitmap, start, lines, pixels, info, usage); }, kZeroFails);
            break;
        }
        default: {
            const auto bitmap = static_cast<HBITMAP>(pick_object(state, static_cast<std::uint8_t>(v[6])));
            const std::vector<std::uint8_t> info_before = info_bytes;
            std::fill(bits.begin(), bits.end(), std::uint8_t{0});
            void* out = (call & 0x20) ? nullptr : bits.data();
            if (!call_checked([&] { return GetDIBits(dc, bitmap, start, lines, out, info, usage); }, kZeroFails)) {
                require(info_bytes == info_before, "a failing GetDIBits leaves the caller's header as it was");
                require(std::all_of(bits.begin(), bits.end(), [](std::uint8_t b) { return b == 0; }),
                        "a failing GetDIBits writes no pixels");
            }
            break;
        }
    }
}

void set_transform(State& state, ByteReader& in) {
    HDC dc = pick_dc(state, in.take<std::uint8_t>());
    const int mode = in.take<std::int32_t>();
    const int mode_before = GetGraphicsMode(dc);
    if (!call_checked([&] { return SetGraphicsMode(dc, mode); }, kZeroFails)) {
        require(GetGraphicsMode(dc) == mode_before, "a refused graphics mode changes nothing");
    }
    XFORM transform = in.take<XFORM>();
    const std::uint8_t keep_axes = in.take<std::uint8_t>();
    // Rotations and shears are refused; zero them most of the time to reach the drawing.
    if (keep_axes & 1) transform.eM12 = transform.eM21 = 0.0f;
    XFORM before{};
    const bool had = GetWorldTransform(dc, &before);
    const BOOL set = call_checked([&] { return SetWorldTransform(dc, &transform); }, kFalseFails);
    XFORM read{};
    if (had) {
        require(GetWorldTransform(dc, &read), "a live DC has a transform");
        require(std::memcmp(&read, set ? &transform : &before, sizeof read) == 0,
                "the transform is the one set, or the one before when the call fails");
    }
    if (GetWorldTransform(dc, &read)) {
        const bool identity = read.eM11 == 1.0f && read.eM12 == 0.0f && read.eM21 == 0.0f && read.eM22 == 1.0f &&
                              read.eDx == 0.0f && read.eDy == 0.0f;
        require(GetGraphicsMode(dc) == GM_ADVANCED || identity, "outside GM_ADVANCED the transform is the identity");
    }
}

void set_state(State& state, ByteReader& in) {
    HDC dc = pick_dc(state, in.take<std::uint8_t>());
    const std::uint8_t what = in.take<std::uint8_t>();
    const std::int32_t a = in.take<std::int32_t>();
    const std::int32_t b = in.take<std::int32_t>();
    POINT point{};
    switch (what % 8) {
        case 0: SetBkMode(dc, a); break;
        case 1: SetBkColor(dc, static_cast<COLORREF>(a)); break;
        case 2: SetTextColor(dc, static_cast<COLORREF>(a)); break;
        case 3: MoveToEx(dc, a, b, (what & 8) ? &point : nullptr); break;
        case 4: SetPixel(dc, a, b, static_cast<COLORREF>(a ^ b)); break;
        case 5: GetPixel(dc, a, b); break;
        case 6: SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), a & 1); RealizePalette(dc); break;
        default: SelectClipRgn(dc, nullptr); GetCurrentObject(dc, static_cast<UINT>(a)); break;
    }
}

void describe_object(State& state, ByteReader& in) {
    HGDIOBJ object = pick_object(state, in.take<std::uint8_t>());
    alignas(LOGFONTA) std::uint8_t buffer[sizeof(LOGFONTA) + sizeof(BITMAP)];
    const int size = in.take<std::int8_t>();
    GetObjectType(object);
    // A size the buffer really has, or a negative one.
    GetObjectA(object, size < 0 ? size : size % static_cast<int>(sizeof buffer + 1), (size & 1) ? buffer : nullptr);
}

// The text calls with a string from the input, as UTF-8 bytes and as UTF-16
// units (any bytes: malformed sequences, lone surrogates, zeros), a length
// that may be shorter than the string, zero or negative (the copies always
// end in a zero, which only the calls that take -1 may read up to), any
// options, rectangle, spacing, alignment and DrawText format.
void text(State& state, ByteReader& in) {
    HDC dc = pick_dc(state, in.take<std::uint8_t>());
    const std::uint8_t call = in.take<std::uint8_t>();
    const auto x = in.take<std::int32_t>();
    const auto y = in.take<std::int32_t>();
    const auto options = in.take<std::uint32_t>();
    const auto length_field = in.take<std::int32_t>();
    RECT rect;
    rect.left = in.take<std::int32_t>();
    rect.top = in.take<std::int32_t>();
    rect.right = in.take<std::int32_t>();
    rect.bottom = in.take<std::int32_t>();
    const std::size_t size = in.take<std::uint8_t>() % 65;
    char bytes[66] = {};
    in.take_bytes(bytes, size);
    WCHAR wide[66] = {};
    std::memcpy(wide, bytes, size & ~std::size_t{1});
    const std::size_t wide_size = size / 2;
    // The length a call gets: within the string, or negative.
    const auto length_of = [&](std::size_t units) {
        return length_field < 0 ? length_field : static_cast<int>(static_cast<std::uint32_t>(length_field) % (units + 1));
    };
    INT spacing[64];
    for (std::size_t i = 0; i < 64; ++i) spacing[i] = static_cast<std::int8_t>(bytes[i % 66]) * (x % 7);
    const INT* advances = (options & 0x10000) ? spacing : nullptr;
    const RECT* box = (options & 0x20000) ? &rect : nullptr;
    const UINT count = static_cast<UINT>(std::max(length_of(size), 0));
    const UINT wide_count = static_cast<UINT>(std::max(length_of(wide_size), 0));
    SIZE extent;
    // A negative length fails as on the platform, which leaves the last error alone then.
    const auto length_checked = [&](auto call_with_length, int length) {
        if (length < 0) {
            require(!call_with_length(length), "a negative length is refused");
            return FALSE;
        }
        return call_checked([&] { return call_with_length(length); }, kFalseFails);
    };
    switch (call % 12) {
        case 0: length_checked([&](int n) { return TextOutA(dc, x, y, bytes, n); }, length_of(size)); break;
        case 1: length_checked([&](int n) { return TextOutW(dc, x, y, wide, n); }, length_of(wide_size)); break;
        case 2: call_checked([&] { return ExtTextOutA(dc, x, y, options & 0xFFFF, box, bytes, count, advances); }, kFalseFails); break;
        case 3: call_checked([&] { return ExtTextOutW(dc, x, y, options & 0xFFFF, box, wide, wide_count, advances); }, kFalseFails); break;
        case 4:
            // A negative character extra may make the width negative, as on the platform.
            if (length_checked([&](int n) { return GetTextExtentPoint32A(dc, bytes, n, &extent); }, length_of(size))) {
                require(extent.cy >= 0, "a measured height is never negative");
            }
            break;
        case 5: length_checked([&](int n) { return GetTextExtentPoint32W(dc, wide, n, &extent); }, length_of(wide_size)); break;
        case 6: {
            TEXTMETRICW metrics;
            call_checked([&] { return GetTextMetricsW(dc, &metrics); }, kFalseFails);
            char face[LF_FACESIZE];
            // A buffer of one takes the terminator alone and gives 0 characters copied, which is no failure.
            const int face_size = length_of(LF_FACESIZE);
            call_checked([&] { return GetTextFaceA(dc, face_size, face); },
                         [&](int copied) { return copied == 0 && face_size != 1; });
            break;
        }
        case 7: {
            // At most 64 characters' widths, or a range that ends before it starts.
            INT widths[64];
            ABC abc[64];
            const UINT first = static_cast<UINT>(x);
            const UINT span = options % 64;
            const UINT last = ((options & 0x40) && first > span) ? first - 1 - span : first + span;
            if (first > last) {
                // Refused as on the platform, which leaves the last error alone then.
                require(!GetCharWidth32W(dc, first, last, widths) && !GetCharABCWidthsW(dc, first, last, abc),
                        "a reversed range is refused");
                break;
            }
            call_checked([&] { return GetCharWidth32W(dc, first, last, widths); }, kFalseFails);
            call_checked([&] { return GetCharABCWidthsW(dc, first, last, abc); }, kFalseFails);
            break;
        }
        case 8: SetTextAlign(dc, options); SetTextCharacterExtra(dc, x); break;
        case 9: DrawTextA(dc, bytes, length_of(size), (options & 0x20000) ? &rect : nullptr, options); break;
        case 10: DrawTextW(dc, wide, length_of(wide_size), (options & 0x20000) ? &rect : nullptr, options); break;
        default: {
            LOGFONTW filter{};
            std::memcpy(filter.lfFaceName, wide, std::min(sizeof filter.lfFaceName - sizeof(WCHAR), sizeof wide));
            filter.lfCharSet = static_cast<BYTE>(options);
            // Enumeration stops at the first face: the calls above are what matter.
            EnumFontFamiliesExW(dc, &filter, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) { return 0; }, 0, 0);
            break;
        }
    }
}

void close_state(State& state) {
    for (std::size_t i = 0; i < kDcs; ++i) {
        if (state.dc_live[i]) require(DeleteDC(state.dcs[i]), "a live DC can be deleted");
    }
    for (std::size_t i = 0; i < kObjects; ++i) {
        // NOTE: once no DC holds it, every live object can be deleted.
        if (state.object_live[i]) require(DeleteObject(state.objects[i]), "an unselected object can be deleted");
    }
    for (HGDIOBJ object : state.selected_when_dropped) {
        require(DeleteObject(object), "an unselected object can be deleted");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const std::size_t objects_before = kelvo::fuzz::live_gdi_objects();
    State state;
    for (std::size_t i = 0; i < kDcs; ++i) {
        state.dcs[i] = CreateCompatibleDC(nullptr);
        state.dc_live[i] = state.dcs[i] != nullptr;
    }
    while (!in.empty()) {
        switch (in.take<std::uint8_t>() % 18) {
            case 0: make_dc(state, in); break;
            case 1: make_bitmap(state, in); break;
            case 2: make_pen(state, in); break;
            case 3: make_brush(state, in); break;
            case 4: make_font(state, in); break;
            case 5: select_object(state, in); break;
            case 6: delete_object(state, in); break;
            case 7: ellipse(state, in); break;
            case 8: bit_blt(state, in); break;
            case 9: set_transform(state, in); break;
            case 10: set_state(state, in); break;
            case 11: describe_object(state, in); break;
            case 12: make_extended_pen(state, in); break;
            case 14: text(state, in); break;
            case 15: stretch_blt(state, in); break;
            case 16: transparent_or_alpha_blend(state, in); break;
            case 17: dib_call(state, in); break;
            default: figure(state, in); break;
        }
    }
    close_state(state);
    require(kelvo::fuzz::live_gdi_objects() == objects_before, "every GDI object made is freed again");
    return 0;
}
