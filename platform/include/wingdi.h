/*
 * wingdi.h: the graphics device interface of the stand-in: device contexts,
 * bitmaps and DIB sections, pens, brushes, fonts, palettes, DC state, the
 * world transform, lines, ellipses, rectangles, pattern and flood fills,
 * binary raster operations, bit-block transfers, and text in fonts. Drawing surfaces are
 * 32-bit; 1-bit bitmaps exist for pattern brushes and the initial bitmap of a
 * memory DC.
 */
#ifndef KELVO_PLATFORM_WINGDI_H
#define KELVO_PLATFORM_WINGDI_H

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Gives drawing code one handle-based interface to lines, shapes, blits and text, the device
   context (HDC) being the state that its calls share. A caller creates a pen, brush, font or
   bitmap, puts it into a DC with SelectObject, draws, selects the earlier object back and then
   deletes its own. Settings such as colours, raster operation and world transform stay in the DC
   between calls, so the order of setters and drawing calls matters. The structures carry object
   descriptions in and out, and the functions have C linkage, so definitions and callers must agree
   on the unmangled names. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
/* Red sits in the lowest byte, so RGB(0x11, 0x22, 0x33) is 0x00332211. The cast to BYTE alone
   yields 0x11, while the green and blue macros shift by 8 and 16 first. */
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
/* The top byte is set here but zero in every RGB() result (white is 0x00FFFFFF), so this value
   cannot be mistaken for a packed colour. */
#define CLR_INVALID 0xFFFFFFFFu

/* The cast through LONG_PTR widens -1 to pointer size before it becomes a handle. The result is
   not null, so a null test alone does not catch it. */
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)
#define GDI_ERROR 0xFFFFFFFFu

/* Object types, as GetObjectType reports them. */
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
/* Memory DCs have a code of their own, so a check that accepts DCs of both kinds has to compare
   with OBJ_DC and with this one. */
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11

/* Stock objects. */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
/* The named indices skip 9, so code that walks the stock objects by number must allow for a hole. */
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

/* Graphics modes, background modes, polygon fill modes. */
#define GM_COMPATIBLE 1
/* In the Windows API a DC has to be in this mode before SetWorldTransform will accept a transform,
   so SetGraphicsMode comes first. */
#define GM_ADVANCED 2
#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2
#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2

/* Pen styles. */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
/* A pen style packs four fields into one word: dash style, end cap, join and type. PS_GEOMETRIC |
   PS_JOIN_MITER | PS_ENDCAP_FLAT | PS_DASH is 0x00012201, and the masks take it apart again.
   Solid, round and cosmetic are all 0, so they can be recognised only by masking and comparing,
   not by testing a bit. */
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

/* Brush styles and hatch kinds. */
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

/* Fonts. */
#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
/* Unlike the small precision numbers above, this is a flag bit to be combined with them; with
   CLIP_STROKE_PRECIS it makes 18. */
#define CLIP_LH_ANGLES 16
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
/* The family occupies the high four bits and the pitch the low ones, so both fit in
   lfPitchAndFamily: FIXED_PITCH | FF_MODERN is 0x31. */
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
/* TEXTMETRIC tmPitchAndFamily bits; TMPF_FIXED_PITCH set means a variable pitch. */
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08
/* EnumFontFamiliesEx font types. */
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

/* Text alignment (SetTextAlign) and ExtTextOut options. */
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
/* Centre (6) contains the bit of TA_RIGHT (2), just as TA_BASELINE (24) contains that of TA_BOTTOM
   (8). Mask and compare the whole field, because testing the right-align bit alone also matches
   centred text. */
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
/* Adding works like OR here because the four terms share no bits: 24 + 6 + 1 + 256 is 287, or
   0x11F. TA_RIGHT and TA_BOTTOM are covered through the values that contain them. */
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
/* With this flag the advances array holds an x and a y step for each character, so it needs twice
   as many entries as the text length. */
#define ETO_PDY 0x2000

/* Bitmaps. */
#define BI_RGB 0L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
/* The colour table then holds 16-bit indices into the DC's palette instead of RGBQUAD entries,
   which changes how its size is computed. */
#define DIB_PAL_COLORS 1

/* Ternary raster operations: bits 16-23 are the truth table over the
   pattern (0xF0), the source (0xCC) and the destination (0xAA). */
#define SRCCOPY 0x00CC0020u
/* The table byte comes from applying the operation to the constants: source OR destination is 0xCC
   | 0xAA = 0xEE. SRCERASE, source AND NOT destination, is 0xCC & 0x55 = 0x44 in the same way. */
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
/* Despite its name this one also reads the source: 0xF0 | 0x33 | 0xAA is 0xFB, where 0x33 is the
   inverted source. It therefore does not suit PatBlt, which has no source. */
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

/* Stretching modes. */
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

/* Binary raster operations: how a pen or brush pixel (P) meets the one drawn on (D). */
#define R2_BLACK 1
/* Each code is one more than a four-bit truth table over P (0xC) and D (0xA). R2_XORPEN is (0xC ^
   0xA) + 1 = 7 and R2_COPYPEN is 0xC + 1 = 13. Since no code is 0, a mode setter can use 0 to
   report failure. */
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

/* Flood fill types. */
#define FLOODFILLBORDER 0
/* A surface fill spreads over pixels that have the given colour, whereas a border fill spreads
   until it meets that colour. */
#define FLOODFILLSURFACE 1

/* Region results. */
#define ERROR 0
/* An empty region is a valid outcome, so callers should compare with ERROR (0) to detect failure
   and not treat this as one. */
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

/* Points are row vectors: x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. With
   eM11 2, eM22 3, eDx 10, eDy 5 and the others 0, (4, 1) maps to (18, 8). */
typedef struct tagXFORM {
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    /* Its meaning follows lbStyle: an HS_ number for a hatched brush, a bitmap handle for a
       pattern brush, and a handle or pointer to a DIB for the DIB styles. It is pointer-sized for
       that reason. */
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGPEN {
    UINT lopnStyle;
    /* Only x carries the pen width; y is ignored. */
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagEXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    /* Declared with one element but used as the start of elpNumEntries elements, so sizeof is too
       small for longer dash lists. With 64-bit pointers the array starts at byte 28, and four
       entries need 44 bytes. */
    DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN, *LPEXTLOGPEN;

typedef struct tagLOGFONTA {
    /* The sign selects what is measured: a negative value asks for a character height, a positive
       one for a cell height that includes internal leading, and 0 for a default size. */
    LONG lfHeight;
    LONG lfWidth;
    /* Angles are in tenths of a degree, so 900 turns the baseline by 90 degrees. */
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;

/* Matches LOGFONTA up to the face name, whose wider characters raise the size from 60 to 92 bytes.
   A buffer of the wrong variant therefore has the wrong length as well as the wrong text. */
typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    /* This space is part of tmHeight, while external leading is extra space between lines. A
       tmHeight of 16 with internal leading 3 leaves a character height of 13, which corresponds to
       an lfHeight of -13. */
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;

typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

/* Repeats the members of TEXTMETRICA in the same order before adding its own, so a reader that
   knows only the shorter structure finds its fields at the same offsets. Keep the two in step. */
typedef struct tagNEWTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
} NEWTEXTMETRICA, *PNEWTEXTMETRICA, *LPNEWTEXTMETRICA;

typedef struct tagNEWTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
} NEWTEXTMETRICW, *PNEWTEXTMETRICW, *LPNEWTEXTMETRICW;

typedef struct tagFONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
} FONTSIGNATURE, *PFONTSIGNATURE, *LPFONTSIGNATURE;

/* The metrics must remain the first member: an enumeration callback receives a TEXTMETRICA pointer
   and casts it to this type for TrueType faces. The ENUMLOGFONTEX structures depend on elfLogFont
   coming first in the same way. */
typedef struct tagNEWTEXTMETRICEXA {
    NEWTEXTMETRICA ntmTm;
    FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXA;

typedef struct tagNEWTEXTMETRICEXW {
    NEWTEXTMETRICW ntmTm;
    FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXW;

typedef struct tagENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
} ENUMLOGFONTEXA, *LPENUMLOGFONTEXA;

typedef struct tagENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE];
    WCHAR elfStyle[LF_FACESIZE];
    WCHAR elfScript[LF_FACESIZE];
} ENUMLOGFONTEXW, *LPENUMLOGFONTEXW;

/* Called once per face (and character set) EnumFontFamiliesEx finds, with
   an ENUMLOGFONTEX and a NEWTEXTMETRICEX (TrueType faces) behind the
   pointers; enumeration stops when it returns 0. */
typedef int(CALLBACK *FONTENUMPROCA)(const LOGFONTA *font, const TEXTMETRICA *metrics, DWORD font_type, LPARAM data);
typedef int(CALLBACK *FONTENUMPROCW)(const LOGFONTW *font, const TEXTMETRICW *metrics, DWORD font_type, LPARAM data);

/* A character's advance is A + B + C, where A and C may be negative because a glyph can overhang
   its cell: -1, 10 and 2 give 11. B is unsigned, so convert it to int before comparing or dividing
   a sum that might be negative. */
typedef struct _ABC {
    int abcA;
    UINT abcB;
    int abcC;
} ABC, *PABC, *LPABC;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    /* Bytes from one row to the next, padding included. Step through rows with this value and not
       with the width times the pixel size. */
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    /* The sign gives the row order: positive stores the bottom row first, negative the top row
       first. In a bottom-up image of height 100, row y from the top is stored row 99 - y. */
    LONG biHeight;
    WORD biPlanes;
    /* DIB rows are padded to four bytes, so the stride is ((width * bits + 31) / 32) * 4. Five
       pixels at 24 bits occupy 15 bytes and take 16. */
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    /* Stands for a table of variable length. A 1-bit image has two entries, so it needs 40 + 2 * 4
       = 48 bytes, more than sizeof(BITMAPINFO). */
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

/* AlphaBlend's blend function. */
#define AC_SRC_OVER 0x00
/* Source colours must already be multiplied by their alpha. Half-opaque red stored as 128 with
   alpha 128 over white gives 128 + 127 = 255 in red and 127 in green; an unmultiplied 255 would
   overshoot. */
#define AC_SRC_ALPHA 0x01

typedef struct _BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;

/* Device contexts and objects. */
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
/* Returns the object that was selected before. Keep it and select it back before deleting the new
   one, since an object must not be deleted while a DC uses it. */
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetStockObject(int index);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
DWORD WINAPI GetObjectType(HGDIOBJ object);
int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer);
DWORD WINAPI GdiSetBatchLimit(DWORD limit);
/* Call this before touching a DIB section's pixels directly, as drawing calls may still be queued
   in a batch. */
BOOL WINAPI GdiFlush(void);

/* Bitmaps. */
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section,
                                DWORD offset);
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void *bits);
/* With a null bits pointer it fills in the header of info instead of copying rows, which is why
   info is not const. */
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void *bits, const BITMAPINFO *info,
                     UINT usage);
int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int source_x, int source_y,
                             UINT start, UINT lines, const void *bits, const BITMAPINFO *info, UINT usage);
int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int source_x, int source_y,
                         int source_width, int source_height, const void *bits, const BITMAPINFO *info, UINT usage,
                         DWORD rop);

/* Pens, brushes, fonts, palettes. */
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH *brush, DWORD style_count, const DWORD *style_entries);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color);
HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH *brush);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA *font);
HFONT WINAPI CreateFontIndirectW(const LOGFONTW *font);
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision, DWORD clip_precision,
                         DWORD quality, DWORD pitch_and_family, LPCSTR face);
HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strike_out, DWORD char_set, DWORD out_precision, DWORD clip_precision,
                         DWORD quality, DWORD pitch_and_family, LPCWSTR face);
int WINAPI GetObjectW(HANDLE object, int size, LPVOID buffer);
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL force_background);
UINT WINAPI RealizePalette(HDC dc);

/* DC state. */
int WINAPI SetGraphicsMode(HDC dc, int mode);
int WINAPI GetGraphicsMode(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI SetROP2(HDC dc, int mode);
int WINAPI GetROP2(HDC dc);
BOOL WINAPI SetMiterLimit(HDC dc, FLOAT limit, FLOAT *previous);
BOOL WINAPI GetMiterLimit(HDC dc, FLOAT *limit);
int WINAPI SetPolyFillMode(HDC dc, int mode);
int WINAPI GetPolyFillMode(HDC dc);
int WINAPI SetArcDirection(HDC dc, int direction);
int WINAPI GetArcDirection(HDC dc);
int WINAPI GetBkMode(HDC dc);
/* Returns the previous colour, with CLR_INVALID for failure, because 0 is a legitimate colour
   (black). */
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC dc);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC dc);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT point);
BOOL WINAPI SetWorldTransform(HDC dc, const XFORM *transform);
BOOL WINAPI GetWorldTransform(HDC dc, LPXFORM transform);
int WINAPI SelectClipRgn(HDC dc, HRGN region);

/* Text. */
UINT WINAPI SetTextAlign(HDC dc, UINT align);
UINT WINAPI GetTextAlign(HDC dc);
int WINAPI SetTextCharacterExtra(HDC dc, int extra);
int WINAPI GetTextCharacterExtra(HDC dc);
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT length,
                        const INT *advances);
BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT *rect, LPCWSTR text, UINT length,
                        const INT *advances);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size);
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
/* Both ends of the range are included, so widths needs last - first + 1 entries: 26 for 'A' to
   'Z'. */
BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
BOOL WINAPI GetCharWidth32W(HDC dc, UINT first, UINT last, LPINT widths);
BOOL WINAPI GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths);
BOOL WINAPI GetCharABCWidthsW(HDC dc, UINT first, UINT last, LPABC widths);
int WINAPI GetTextFaceA(HDC dc, int size, LPSTR face);
int WINAPI GetTextFaceW(HDC dc, int size, LPWSTR face);
int WINAPI EnumFontFamiliesExA(HDC dc, LPLOGFONTA font, FONTENUMPROCA callback, LPARAM data, DWORD flags);
int WINAPI EnumFontFamiliesExW(HDC dc, LPLOGFONTW font, FONTENUMPROCW callback, LPARAM data, DWORD flags);

/* Drawing. */
BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI Polygon(HDC dc, const POINT *points, int count);
BOOL WINAPI PolyPolygon(HDC dc, const POINT *points, const INT *counts, int polygon_count);
BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int start_x, int start_y, int end_x, int end_y);
BOOL WINAPI ArcTo(HDC dc, int left, int top, int right, int bottom, int start_x, int start_y, int end_x, int end_y);
BOOL WINAPI AngleArc(HDC dc, int x, int y, DWORD radius, FLOAT start_angle, FLOAT sweep_angle);
BOOL WINAPI Pie(HDC dc, int left, int top, int right, int bottom, int start_x, int start_y, int end_x, int end_y);
BOOL WINAPI Chord(HDC dc, int left, int top, int right, int bottom, int start_x, int start_y, int end_x, int end_y);
/* The count is one start point plus three per curve, so two curves take 7. PolyBezierTo starts at
   the current position and takes 6. */
BOOL WINAPI PolyBezier(HDC dc, const POINT *points, DWORD count);
BOOL WINAPI PolyBezierTo(HDC dc, const POINT *points, DWORD count);
BOOL WINAPI LineTo(HDC dc, int x, int y);
BOOL WINAPI Polyline(HDC dc, const POINT *points, int count);
BOOL WINAPI PolylineTo(HDC dc, const POINT *points, DWORD count);
BOOL WINAPI PolyPolyline(HDC dc, const POINT *points, const DWORD *counts, DWORD polyline_count);
/* The right and bottom edges are excluded in the compatible graphics mode, so 0, 0, 10, 10 covers
   pixels 0 to 9 each way. */
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop);
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                       int source_width, int source_height, DWORD rop);
BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                           int source_width, int source_height, UINT transparent);
BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                       int source_width, int source_height, BLENDFUNCTION blend);
int WINAPI SetStretchBltMode(HDC dc, int mode);
int WINAPI GetStretchBltMode(HDC dc);
BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetBrushOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);
BOOL WINAPI FloodFill(HDC dc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);

#ifdef __cplusplus
}
#endif

#endif
