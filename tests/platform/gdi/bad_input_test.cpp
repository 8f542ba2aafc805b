// Every GDI call with bad input: NULL, stale (deleted), wrong-kind, foreign
// and made-up handles, zero, negative and absurd sizes, malformed headers.
// Each must return its failure value, set the last error, and change nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using kelvo::test::dib_info;

// The objects a case may use. `stale_*` were deleted before the case runs.
struct Handles {
    HDC dc;                // memory DC with an 4x4 DIB section selected
    HPEN pen;              // not selected
    HBRUSH brush;          // not selected
    HBITMAP bitmap;        // not selected
    HDC stale_dc;
    HBRUSH stale_brush;
    HBITMAP stale_bitmap;
    HANDLE foreign;        // a kernel event
    HANDLE made_up;        // a value no table handed out
};

struct BadCall {
    const char* name;
    std::function<bool(const Handles&)> returns_failure;
    DWORD error;
};

template <class T>
T as(HANDLE handle) {
    return reinterpret_cast<T>(handle);
}

BITMAPINFO header_with(void (*change)(BITMAPINFOHEADER&)) {
    BITMAPINFO info = dib_info(4, 4);
    change(info.bmiHeader);
    return info;
}

// CreateDIBSection with a header changed by `change`; failure also means *bits left NULL.
bool dib_section_refused(void (*change)(BITMAPINFOHEADER&)) {
    const BITMAPINFO info = header_with(change);
    void* bits = reinterpret_cast<void*>(1);
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0) == nullptr && bits == nullptr;
}

bool dib_bits_refused(const Handles& h, void (*change)(BITMAPINFOHEADER&)) {
    BITMAPINFO info = header_with(change);
    std::uint32_t bits[16] = {};
    return GetDIBits(h.dc, h.bitmap, 0, 4, bits, &info, DIB_RGB_COLORS) == 0;
}

const XFORM kScale = {2, 0, 0, 2, 0, 0};
const POINT kTriangle[] = {{0, 0}, {3, 0}, {0, 3}};
std::uint32_t scratch[64];

const BadCall kBadCalls[] = {
    // Device contexts.
    {"CreateCompatibleDC stale", [](const Handles& h) { return !CreateCompatibleDC(h.stale_dc); }, ERROR_INVALID_HANDLE},
    {"CreateCompatibleDC pen", [](const Handles& h) { return !CreateCompatibleDC(as<HDC>(h.pen)); }, ERROR_INVALID_HANDLE},
    {"DeleteDC NULL", [](const Handles&) { return !DeleteDC(nullptr); }, ERROR_INVALID_HANDLE},
    {"DeleteDC stale", [](const Handles& h) { return !DeleteDC(h.stale_dc); }, ERROR_INVALID_HANDLE},
    {"DeleteDC brush", [](const Handles& h) { return !DeleteDC(as<HDC>(h.brush)); }, ERROR_INVALID_HANDLE},
    {"DeleteDC foreign", [](const Handles& h) { return !DeleteDC(as<HDC>(h.foreign)); }, ERROR_INVALID_HANDLE},

    // Selection and deletion.
    {"SelectObject NULL DC", [](const Handles& h) { return !SelectObject(nullptr, h.pen); }, ERROR_INVALID_HANDLE},
    {"SelectObject stale DC", [](const Handles& h) { return !SelectObject(h.stale_dc, h.pen); }, ERROR_INVALID_HANDLE},
    {"SelectObject NULL object", [](const Handles& h) { return !SelectObject(h.dc, nullptr); }, ERROR_INVALID_HANDLE},
    {"SelectObject stale brush", [](const Handles& h) { return !SelectObject(h.dc, h.stale_brush); },
     ERROR_INVALID_HANDLE},
    {"SelectObject stale bitmap", [](const Handles& h) { return !SelectObject(h.dc, h.stale_bitmap); },
     ERROR_INVALID_HANDLE},
    {"SelectObject a DC", [](const Handles& h) { return !SelectObject(h.dc, h.dc); }, ERROR_INVALID_HANDLE},
    {"SelectObject foreign", [](const Handles& h) { return !SelectObject(h.dc, h.foreign); }, ERROR_INVALID_HANDLE},
    {"SelectObject made up", [](const Handles& h) { return !SelectObject(h.dc, h.made_up); }, ERROR_INVALID_HANDLE},
    {"DeleteObject NULL", [](const Handles&) { return !DeleteObject(nullptr); }, ERROR_INVALID_HANDLE},
    {"DeleteObject twice", [](const Handles& h) { return !DeleteObject(h.stale_brush); }, ERROR_INVALID_HANDLE},
    {"DeleteObject foreign", [](const Handles& h) { return !DeleteObject(h.foreign); }, ERROR_INVALID_HANDLE},
    {"DeleteObject made up", [](const Handles& h) { return !DeleteObject(h.made_up); }, ERROR_INVALID_HANDLE},
    {"DeleteObject selected bitmap",
     [](const Handles& h) { return !DeleteObject(GetCurrentObject(h.dc, OBJ_BITMAP)); }, ERROR_BUSY},
    {"GetStockObject negative", [](const Handles&) { return !GetStockObject(-1); }, ERROR_INVALID_PARAMETER},
    {"GetStockObject unknown", [](const Handles&) { return !GetStockObject(9); }, ERROR_INVALID_PARAMETER},
    {"GetCurrentObject stale", [](const Handles& h) { return !GetCurrentObject(h.stale_dc, OBJ_PEN); },
     ERROR_INVALID_HANDLE},
    {"GetCurrentObject bad kind", [](const Handles& h) { return !GetCurrentObject(h.dc, OBJ_MEMDC); },
     ERROR_INVALID_PARAMETER},
    {"GetObjectType NULL", [](const Handles&) { return GetObjectType(nullptr) == 0; }, ERROR_INVALID_HANDLE},
    {"GetObjectType stale", [](const Handles& h) { return GetObjectType(h.stale_bitmap) == 0; }, ERROR_INVALID_HANDLE},
    {"GetObjectType foreign", [](const Handles& h) { return GetObjectType(h.foreign) == 0; }, ERROR_INVALID_HANDLE},
    {"GetObjectA NULL", [](const Handles&) { return GetObjectA(nullptr, 64, scratch) == 0; }, ERROR_INVALID_HANDLE},
    {"GetObjectA DC", [](const Handles& h) { return GetObjectA(h.dc, 64, scratch) == 0; }, ERROR_INVALID_HANDLE},
    {"GetObjectA negative size", [](const Handles& h) { return GetObjectA(h.pen, -1, scratch) == 0; },
     ERROR_INVALID_PARAMETER},

    // Bitmaps.
    {"CreateDIBSection NULL info",
     [](const Handles&) { return !CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0); },
     ERROR_INVALID_PARAMETER},
    {"CreateDIBSection stale DC",
     [](const Handles& h) {
         const BITMAPINFO info = dib_info(2, 2);
         return !CreateDIBSection(h.stale_dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
     },
     ERROR_INVALID_HANDLE},
    {"CreateDIBSection palette colours",
     [](const Handles&) {
         const BITMAPINFO info = dib_info(2, 2);
         return !CreateDIBSection(nullptr, &info, DIB_PAL_COLORS, nullptr, nullptr, 0);
     },
     ERROR_NOT_SUPPORTED},
    {"CreateDIBSection unknown usage",
     [](const Handles&) {
         const BITMAPINFO info = dib_info(2, 2);
         return !CreateDIBSection(nullptr, &info, 7, nullptr, nullptr, 0);
     },
     ERROR_INVALID_PARAMETER},
    {"CreateDIBSection file section",
     [](const Handles& h) {
         const BITMAPINFO info = dib_info(2, 2);
         return !CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, h.foreign, 0);
     },
     ERROR_NOT_SUPPORTED},
    {"CreateDIBSection 24 bits", [](const Handles&) { return dib_section_refused([](auto& b) { b.biBitCount = 24; }); },
     ERROR_NOT_SUPPORTED},
    {"CreateDIBSection 1 bit", [](const Handles&) { return dib_section_refused([](auto& b) { b.biBitCount = 1; }); },
     ERROR_NOT_SUPPORTED},
    {"CreateDIBSection 0 bits", [](const Handles&) { return dib_section_refused([](auto& b) { b.biBitCount = 0; }); },
     ERROR_INVALID_PARAMETER},
    {"CreateDIBSection bitfields",
     [](const Handles&) { return dib_section_refused([](auto& b) { b.biCompression = 3; }); }, ERROR_NOT_SUPPORTED},
    {"CreateDIBSection header size",
     [](const Handles&) { return dib_section_refused([](auto& b) { b.biSize = 12; }); }, ERROR_INVALID_PARAMETER},
    {"CreateDIBSection two planes",
     [](const Handles&) { return dib_section_refused([](auto& b) { b.biPlanes = 2; }); }, ERROR_INVALID_PARAMETER},
    {"CreateDIBSection zero width", [](const Handles&) { return dib_section_refused([](auto& b) { b.biWidth = 0; }); },
     ERROR_INVALID_PARAMETER},
    {"CreateDIBSection negative width",
     [](const Handles&) { return dib_section_refused([](auto& b) { b.biWidth = -4; }); }, ERROR_INVALID_PARAMETER},
    {"CreateDIBSection zero height",
     [](const Handles&) { return dib_section_refused([](auto& b) { b.biHeight = 0; }); }, ERROR_INVALID_PARAMETER},
    {"CreateDIBSection most negative height",
     [](const Handles&) { return dib_section_refused([](auto& b) { b.biHeight = INT_MIN; }); },
     ERROR_INVALID_PARAMETER},
    {"CreateDIBSection 2^30 pixels",
     [](const Handles&) {
         return dib_section_refused([](auto& b) {
             b.biWidth = 1 << 15;
             b.biHeight = -(1 << 15);
         });
     },
     ERROR_INVALID_PARAMETER},
    {"CreateDIBSection overflowing size",
     [](const Handles&) {
         return dib_section_refused([](auto& b) {
             b.biWidth = INT_MAX;
             b.biHeight = INT_MAX;
         });
     },
     ERROR_INVALID_PARAMETER},
    {"CreateBitmap negative width", [](const Handles&) { return !CreateBitmap(-1, 4, 1, 32, nullptr); },
     ERROR_INVALID_PARAMETER},
    {"CreateBitmap negative height", [](const Handles&) { return !CreateBitmap(4, -1, 1, 1, nullptr); },
     ERROR_INVALID_PARAMETER},
    {"CreateBitmap two planes", [](const Handles&) { return !CreateBitmap(4, 4, 2, 1, nullptr); },
     ERROR_INVALID_PARAMETER},
    {"CreateBitmap 24 bits", [](const Handles&) { return !CreateBitmap(4, 4, 1, 24, nullptr); }, ERROR_NOT_SUPPORTED},
    {"CreateBitmap 7 bits", [](const Handles&) { return !CreateBitmap(4, 4, 1, 7, nullptr); }, ERROR_INVALID_PARAMETER},
    {"CreateBitmap absurd", [](const Handles&) { return !CreateBitmap(INT_MAX, INT_MAX, 1, 32, nullptr); },
     ERROR_INVALID_PARAMETER},
    {"GetDIBits stale DC",
     [](const Handles& h) {
         BITMAPINFO info = dib_info(4, 4);
         return GetDIBits(h.stale_dc, h.bitmap, 0, 4, scratch, &info, DIB_RGB_COLORS) == 0;
     },
     ERROR_INVALID_HANDLE},
    {"GetDIBits stale bitmap",
     [](const Handles& h) {
         BITMAPINFO info = dib_info(4, 4);
         return GetDIBits(h.dc, h.stale_bitmap, 0, 4, scratch, &info, DIB_RGB_COLORS) == 0;
     },
     ERROR_INVALID_HANDLE},
    {"GetDIBits brush as bitmap",
     [](const Handles& h) {
         BITMAPINFO info = dib_info(4, 4);
         return GetDIBits(h.dc, as<HBITMAP>(h.brush), 0, 4, scratch, &info, DIB_RGB_COLORS) == 0;
     },
     ERROR_INVALID_HANDLE},
    {"GetDIBits NULL info",
     [](const Handles& h) { return GetDIBits(h.dc, h.bitmap, 0, 4, scratch, nullptr, DIB_RGB_COLORS) == 0; },
     ERROR_INVALID_PARAMETER},
    {"GetDIBits palette colours",
     [](const Handles& h) {
         BITMAPINFO info = dib_info(4, 4);
         return GetDIBits(h.dc, h.bitmap, 0, 4, scratch, &info, DIB_PAL_COLORS) == 0;
     },
     ERROR_NOT_SUPPORTED},
    {"GetDIBits run-length encoded",
     [](const Handles& h) {
         return dib_bits_refused(h, [](auto& b) {
             b.biBitCount = 8;
             b.biCompression = 1;  // run-length encoded, 8 bits
         });
     },
     ERROR_NOT_SUPPORTED},
    {"GetDIBits zero bits with a buffer",
     [](const Handles& h) { return dib_bits_refused(h, [](auto& b) { b.biBitCount = 0; }); }, ERROR_INVALID_PARAMETER},
    {"GetDIBits zero width", [](const Handles& h) { return dib_bits_refused(h, [](auto& b) { b.biWidth = 0; }); },
     ERROR_INVALID_PARAMETER},
    {"GetDIBits absurd size",
     [](const Handles& h) {
         return dib_bits_refused(h, [](auto& b) {
             b.biWidth = INT_MAX;
             b.biHeight = INT_MAX;
         });
     },
     ERROR_INVALID_PARAMETER},
    {"GetDIBits short header",
     [](const Handles& h) {
         BITMAPINFO info{};
         info.bmiHeader.biSize = 12;
         return GetDIBits(h.dc, h.bitmap, 0, 4, nullptr, &info, DIB_RGB_COLORS) == 0;
     },
     ERROR_INVALID_PARAMETER},

    // Pens, brushes, fonts, palettes.
    {"CreatePen user style", [](const Handles&) { return !CreatePen(PS_USERSTYLE, 1, 0); }, ERROR_INVALID_PARAMETER},
    {"CreatePen unknown style", [](const Handles&) { return !CreatePen(99, 1, 0); }, ERROR_INVALID_PARAMETER},
    {"CreatePen style bits", [](const Handles&) { return !CreatePen(PS_GEOMETRIC | PS_SOLID, 1, 0); },
     ERROR_INVALID_PARAMETER},
    {"CreatePen negative width", [](const Handles&) { return !CreatePen(PS_SOLID, -1, 0); }, ERROR_INVALID_PARAMETER},
    {"CreatePen absurd width", [](const Handles&) { return !CreatePen(PS_SOLID, INT_MAX, 0); },
     ERROR_INVALID_PARAMETER},
    {"CreateHatchBrush unknown", [](const Handles&) { return !CreateHatchBrush(HS_DIAGCROSS + 1, 0); },
     ERROR_INVALID_PARAMETER},
    {"CreateHatchBrush negative", [](const Handles&) { return !CreateHatchBrush(-1, 0); }, ERROR_INVALID_PARAMETER},
    {"CreatePatternBrush NULL", [](const Handles&) { return !CreatePatternBrush(nullptr); }, ERROR_INVALID_HANDLE},
    {"CreatePatternBrush stale", [](const Handles& h) { return !CreatePatternBrush(h.stale_bitmap); },
     ERROR_INVALID_HANDLE},
    {"CreatePatternBrush pen", [](const Handles& h) { return !CreatePatternBrush(as<HBITMAP>(h.pen)); },
     ERROR_INVALID_HANDLE},
    {"CreateBrushIndirect NULL", [](const Handles&) { return !CreateBrushIndirect(nullptr); }, ERROR_INVALID_PARAMETER},
    {"CreateBrushIndirect foreign DIB",
     [](const Handles& h) {
         const LOGBRUSH brush{BS_DIBPATTERN, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(h.made_up)};
         return !CreateBrushIndirect(&brush);
     },
     ERROR_INVALID_HANDLE},
    {"CreateFontIndirectA NULL", [](const Handles&) { return !CreateFontIndirectA(nullptr); }, ERROR_INVALID_PARAMETER},
    {"SelectPalette stale DC",
     [](const Handles& h) { return !SelectPalette(h.stale_dc, as<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0); },
     ERROR_INVALID_HANDLE},
    {"SelectPalette brush", [](const Handles& h) { return !SelectPalette(h.dc, as<HPALETTE>(h.brush), 0); },
     ERROR_INVALID_HANDLE},
    {"RealizePalette stale", [](const Handles& h) { return RealizePalette(h.stale_dc) == GDI_ERROR; },
     ERROR_INVALID_HANDLE},

    // DC state.
    {"SetGraphicsMode stale", [](const Handles& h) { return SetGraphicsMode(h.stale_dc, GM_ADVANCED) == 0; },
     ERROR_INVALID_HANDLE},
    {"GetGraphicsMode stale", [](const Handles& h) { return GetGraphicsMode(h.stale_dc) == 0; }, ERROR_INVALID_HANDLE},
    {"SetBkMode stale", [](const Handles& h) { return SetBkMode(h.stale_dc, OPAQUE) == 0; }, ERROR_INVALID_HANDLE},
    {"GetBkMode pen", [](const Handles& h) { return GetBkMode(as<HDC>(h.pen)) == 0; }, ERROR_INVALID_HANDLE},
    {"SetBkColor stale", [](const Handles& h) { return SetBkColor(h.stale_dc, 0) == CLR_INVALID; },
     ERROR_INVALID_HANDLE},
    {"GetBkColor NULL", [](const Handles&) { return GetBkColor(nullptr) == CLR_INVALID; }, ERROR_INVALID_HANDLE},
    {"SetTextColor made up", [](const Handles& h) { return SetTextColor(as<HDC>(h.made_up), 0) == CLR_INVALID; },
     ERROR_INVALID_HANDLE},
    {"GetTextColor stale", [](const Handles& h) { return GetTextColor(h.stale_dc) == CLR_INVALID; },
     ERROR_INVALID_HANDLE},
    {"MoveToEx stale", [](const Handles& h) { return !MoveToEx(h.stale_dc, 1, 1, nullptr); }, ERROR_INVALID_HANDLE},
    {"GetCurrentPositionEx NULL point", [](const Handles& h) { return !GetCurrentPositionEx(h.dc, nullptr); },
     ERROR_INVALID_PARAMETER},
    {"SetWorldTransform stale", [](const Handles& h) { return !SetWorldTransform(h.stale_dc, &kScale); },
     ERROR_INVALID_HANDLE},
    {"SetWorldTransform compatible mode", [](const Handles& h) { return !SetWorldTransform(h.dc, &kScale); },
     ERROR_INVALID_PARAMETER},
    {"SetWorldTransform NULL", [](const Handles& h) { return !SetWorldTransform(h.dc, nullptr); },
     ERROR_INVALID_PARAMETER},
    {"GetWorldTransform NULL", [](const Handles& h) { return !GetWorldTransform(h.dc, nullptr); },
     ERROR_INVALID_PARAMETER},
    {"SelectClipRgn stale", [](const Handles& h) { return SelectClipRgn(h.stale_dc, nullptr) == ERROR; },
     ERROR_INVALID_HANDLE},

    // Drawing.
    {"Ellipse stale", [](const Handles& h) { return !Ellipse(h.stale_dc, 0, 0, 4, 4); }, ERROR_INVALID_HANDLE},
    {"Ellipse beyond device space", [](const Handles& h) { return !Ellipse(h.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
     ERROR_INVALID_PARAMETER},
    {"Rectangle stale", [](const Handles& h) { return !Rectangle(h.stale_dc, 0, 0, 4, 4); }, ERROR_INVALID_HANDLE},
    {"Polygon stale", [](const Handles& h) { return !Polygon(h.stale_dc, kTriangle, 3); }, ERROR_INVALID_HANDLE},
    {"Polygon NULL points", [](const Handles& h) { return !Polygon(h.dc, nullptr, 3); }, ERROR_INVALID_PARAMETER},
    {"PolyPolygon NULL points",
     [](const Handles& h) {
         const INT counts[] = {3};
         return !PolyPolygon(h.dc, nullptr, counts, 1);
     },
     ERROR_INVALID_PARAMETER},
    {"PolyPolygon NULL counts", [](const Handles& h) { return !PolyPolygon(h.dc, kTriangle, nullptr, 1); },
     ERROR_INVALID_PARAMETER},
    {"PolyPolygon more points than an int counts",
     [](const Handles& h) {
         const INT counts[] = {INT_MAX, INT_MAX};
         return !PolyPolygon(h.dc, kTriangle, counts, 2);
     },
     ERROR_INVALID_PARAMETER},
    {"Polygon beyond device space",
     [](const Handles& h) {
         SetGraphicsMode(h.dc, GM_ADVANCED);
         const XFORM huge{1e9f, 0, 0, 1e9f, 0, 0};
         SetWorldTransform(h.dc, &huge);
         const BOOL drawn = Polygon(h.dc, kTriangle, 3);
         const XFORM identity{1, 0, 0, 1, 0, 0};
         SetWorldTransform(h.dc, &identity);
         SetGraphicsMode(h.dc, GM_COMPATIBLE);
         return !drawn;
     },
     ERROR_INVALID_PARAMETER},
    {"SetPolyFillMode stale", [](const Handles& h) { return SetPolyFillMode(h.stale_dc, WINDING) == 0; },
     ERROR_INVALID_HANDLE},
    {"SetPolyFillMode unknown mode", [](const Handles& h) { return SetPolyFillMode(h.dc, 3) == 0; },
     ERROR_INVALID_PARAMETER},
    {"GetPolyFillMode NULL", [](const Handles&) { return GetPolyFillMode(nullptr) == 0; }, ERROR_INVALID_HANDLE},
    {"RoundRect stale", [](const Handles& h) { return !RoundRect(h.stale_dc, 0, 0, 4, 4, 2, 2); },
     ERROR_INVALID_HANDLE},
    {"RoundRect beyond device space",
     [](const Handles& h) { return !RoundRect(h.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 4, 4); },
     ERROR_INVALID_PARAMETER},
    {"PatBlt made-up DC", [](const Handles& h) { return !PatBlt(static_cast<HDC>(h.made_up), 0, 0, 2, 2, PATCOPY); },
     ERROR_INVALID_HANDLE},
    {"PatBlt operation with a source", [](const Handles& h) { return !PatBlt(h.dc, 0, 0, 2, 2, SRCCOPY); },
     ERROR_INVALID_PARAMETER},
    {"FillRect stale brush",
     [](const Handles& h) {
         const RECT box{0, 0, 2, 2};
         return !FillRect(h.dc, &box, h.stale_brush);
     },
     ERROR_INVALID_HANDLE},
    {"FillRect pen for a brush",
     [](const Handles& h) {
         const RECT box{0, 0, 2, 2};
         return !FillRect(h.dc, &box, reinterpret_cast<HBRUSH>(h.pen));
     },
     ERROR_INVALID_HANDLE},
    {"FrameRect foreign DC",
     [](const Handles& h) {
         const RECT box{0, 0, 2, 2};
         return !FrameRect(static_cast<HDC>(h.foreign), &box, h.brush);
     },
     ERROR_INVALID_HANDLE},
    {"FrameRect reversed",
     [](const Handles& h) {
         const RECT box{2, 2, 0, 0};
         return !FrameRect(h.dc, &box, h.brush);
     },
     ERROR_INVALID_PARAMETER},
    {"InvertRect NULL rectangle", [](const Handles& h) { return !InvertRect(h.dc, nullptr); },
     ERROR_INVALID_PARAMETER},
    {"BitBlt stale destination",
     [](const Handles& h) { return !BitBlt(h.stale_dc, 0, 0, 2, 2, h.dc, 0, 0, SRCCOPY); }, ERROR_INVALID_HANDLE},
    {"BitBlt stale source", [](const Handles& h) { return !BitBlt(h.dc, 0, 0, 2, 2, h.stale_dc, 0, 0, SRCCOPY); },
     ERROR_INVALID_HANDLE},
    {"BitBlt copy without source", [](const Handles& h) { return !BitBlt(h.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY); },
     ERROR_INVALID_HANDLE},
    {"BitBlt operation with a source, without one",
     [](const Handles& h) { return !BitBlt(h.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCINVERT); }, ERROR_INVALID_HANDLE},
    {"StretchBlt stale destination",
     [](const Handles& h) { return !StretchBlt(h.stale_dc, 0, 0, 2, 2, h.dc, 0, 0, 4, 4, SRCCOPY); },
     ERROR_INVALID_HANDLE},
    {"StretchBlt made-up source",
     [](const Handles& h) { return !StretchBlt(h.dc, 0, 0, 2, 2, static_cast<HDC>(h.made_up), 0, 0, 4, 4, 0x00E20746); },
     ERROR_INVALID_HANDLE},
    {"StretchBlt size past the int range",
     [](const Handles& h) { return !StretchBlt(h.dc, INT_MAX - 1, 0, INT_MAX, 1, h.dc, 0, 0, 1, 1, SRCAND); },
     ERROR_INVALID_PARAMETER},
    {"StretchBlt source past the device range",
     [](const Handles& h) { return !StretchBlt(h.dc, 0, 0, 2, 2, h.dc, 0, INT_MIN, 4, -4, SRCPAINT); },
     ERROR_INVALID_PARAMETER},
    {"SetStretchBltMode stale", [](const Handles& h) { return SetStretchBltMode(h.stale_dc, HALFTONE) == 0; },
     ERROR_INVALID_HANDLE},
    {"SetStretchBltMode unknown mode", [](const Handles& h) { return SetStretchBltMode(h.dc, 5) == 0; },
     ERROR_INVALID_PARAMETER},
    {"GetBrushOrgEx NULL point", [](const Handles& h) { return !GetBrushOrgEx(h.dc, nullptr); },
     ERROR_INVALID_PARAMETER},
    {"BitBlt beyond device space",
     [](const Handles& h) { return !BitBlt(h.dc, INT_MAX - 1, 0, 1, 1, nullptr, 0, 0, WHITENESS); },
     ERROR_INVALID_PARAMETER},
    {"GetPixel stale", [](const Handles& h) { return GetPixel(h.stale_dc, 0, 0) == CLR_INVALID; },
     ERROR_INVALID_HANDLE},
    {"GetPixel outside", [](const Handles& h) { return GetPixel(h.dc, 4, 0) == CLR_INVALID; },
     ERROR_INVALID_PARAMETER},
    {"SetPixel stale", [](const Handles& h) { return SetPixel(h.stale_dc, 0, 0, 0) == CLR_INVALID; },
     ERROR_INVALID_HANDLE},
    {"SetPixel outside", [](const Handles& h) { return SetPixel(h.dc, 0, -1, 0) == CLR_INVALID; },
     ERROR_INVALID_PARAMETER},

    {"SetROP2 stale", [](const Handles& h) { return SetROP2(h.stale_dc, R2_XORPEN) == 0; }, ERROR_INVALID_HANDLE},
    {"SetROP2 below the codes", [](const Handles& h) { return SetROP2(h.dc, 0) == 0 && GetROP2(h.dc) == R2_COPYPEN; },
     ERROR_INVALID_PARAMETER},
    {"SetROP2 above the codes",
     [](const Handles& h) { return SetROP2(h.dc, R2_WHITE + 1) == 0 && GetROP2(h.dc) == R2_COPYPEN; },
     ERROR_INVALID_PARAMETER},
    {"GetROP2 stale", [](const Handles& h) { return GetROP2(h.stale_dc) == 0; }, ERROR_INVALID_HANDLE},

    // Flood fill fails without a last error where the platform documents none.
    {"ExtFloodFill stale",
     [](const Handles& h) { return !ExtFloodFill(h.stale_dc, 0, 0, 0, FLOODFILLBORDER); }, ERROR_INVALID_HANDLE},
    {"FloodFill stale", [](const Handles& h) { return !FloodFill(h.stale_dc, 0, 0, 0); }, ERROR_INVALID_HANDLE},
    {"ExtFloodFill outside", [](const Handles& h) { return !ExtFloodFill(h.dc, 4, 0, 0, FLOODFILLBORDER); }, 0},
    {"ExtFloodFill beyond device space",
     [](const Handles& h) { return !ExtFloodFill(h.dc, INT_MAX, INT_MIN, 0, FLOODFILLSURFACE); }, 0},
    {"ExtFloodFill on the border colour",
     [](const Handles& h) { return !ExtFloodFill(h.dc, 0, 0, RGB(0, 0, 1), FLOODFILLBORDER); }, 0},
    {"ExtFloodFill off the surface colour",
     [](const Handles& h) { return !ExtFloodFill(h.dc, 0, 0, RGB(9, 9, 9), FLOODFILLSURFACE); }, 0},

    // The screen DC.
    {"GetDC unknown window", [](const Handles& h) { return !GetDC(as<HWND>(h.made_up)); }, ERROR_INVALID_HANDLE},
    {"ReleaseDC memory DC", [](const Handles& h) { return ReleaseDC(nullptr, h.dc) == 0; }, ERROR_INVALID_HANDLE},
    {"ReleaseDC stale", [](const Handles& h) { return ReleaseDC(nullptr, h.stale_dc) == 0; }, ERROR_INVALID_HANDLE},
};

// Everything a refused call must leave as it was.
struct Observed {
    std::vector<std::uint32_t> pixels;
    std::vector<DWORD> types;
    std::vector<HGDIOBJ> selected;
    std::vector<DWORD> state;
    bool operator==(const Observed&) const = default;
};

class BadInput : public ::testing::TestWithParam<BadCall> {
protected:
    void SetUp() override {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) surface.at(x, y) = static_cast<std::uint32_t>(x * 16 + y + 1);
        h.dc = surface.dc();
        h.pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
        h.brush = CreateSolidBrush(RGB(4, 5, 6));
        h.bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
        h.stale_dc = CreateCompatibleDC(nullptr);
        DeleteDC(h.stale_dc);
        h.stale_brush = CreateSolidBrush(0);
        DeleteObject(h.stale_brush);
        h.stale_bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
        DeleteObject(h.stale_bitmap);
        h.foreign = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        h.made_up = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x4700FFFF00001234ull));
    }
    void TearDown() override {
        EXPECT_TRUE(DeleteObject(h.pen));
        EXPECT_TRUE(DeleteObject(h.brush));
        EXPECT_TRUE(DeleteObject(h.bitmap));
        CloseHandle(h.foreign);
    }

    Observed observe() const {
        Observed o;
        o.pixels = surface.snapshot();
        o.types = {GetObjectType(h.dc), GetObjectType(h.pen), GetObjectType(h.brush), GetObjectType(h.bitmap)};
        for (UINT kind : {OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_PAL, OBJ_BITMAP}) o.selected.push_back(GetCurrentObject(h.dc, kind));
        POINT position{};
        GetCurrentPositionEx(h.dc, &position);
        XFORM transform{};
        GetWorldTransform(h.dc, &transform);
        o.state = {static_cast<DWORD>(GetGraphicsMode(h.dc)), static_cast<DWORD>(GetBkMode(h.dc)), GetBkColor(h.dc),
                   GetTextColor(h.dc), static_cast<DWORD>(position.x), static_cast<DWORD>(position.y),
                   static_cast<DWORD>(transform.eM11 * 1000), static_cast<DWORD>(transform.eDx * 1000)};
        return o;
    }

    kelvo::test::TestSurface surface{4, 4};
    Handles h{};
};

TEST_P(BadInput, FailsWithItsErrorAndChangesNothing) {
    const Observed before = observe();
    SetLastError(0);
    EXPECT_TRUE(GetParam().returns_failure(h));
    EXPECT_EQ(GetLastError(), GetParam().error);
    EXPECT_TRUE(observe() == before);
}

INSTANTIATE_TEST_SUITE_P(EveryCall, BadInput, ::testing::ValuesIn(kBadCalls), [](const auto& test_info) {
    std::string name = test_info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
