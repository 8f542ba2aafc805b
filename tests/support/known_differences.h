// Known Wine differences: the one list of places where Wine behaves otherwise
// than Windows does in a way that kelvo's code relies on, and the mark a test
// uses to say "the assertions below state the platform's behaviour, which Wine
// does not have".
//
// Usage, in a TEST body (or a fixture's SetUp), before the assertions that
// Wine would fail:
//
//     KNOWN_WINE_DIFFERENCE(EllipseInAdvancedModeLeavesOutRightAndBottomEdges);
//
// The argument is the name of one of the constants below, never a free string,
// so every difference is written down here with its reason. Under Wine the
// test ends there and is reported as skipped with the reason; on Windows and
// on the POSIX stand-in the mark does nothing and the assertions run. The
// assertions are never weakened for Wine. Setting the environment variable
// KELVO_RUN_KNOWN_WINE_DIFFERENCES=1 runs them under Wine too, to see whether
// a newer Wine still differs.
//
// Limits: like GTEST_SKIP, the mark returns from the function it is written
// in, so it belongs in the test body itself. Wine is recognised at run time by
// the wine_get_version export of its ntdll.dll. Depends on GoogleTest and, on
// Windows only, on <windows.h>.
#ifndef KELVO_TESTS_SUPPORT_KNOWN_DIFFERENCES_H
#define KELVO_TESTS_SUPPORT_KNOWN_DIFFERENCES_H

#include <gtest/gtest.h>

#if defined(_WIN32)
#include "graphics/platform.h"
#endif

namespace kelvo::test {

namespace wine_difference {

inline constexpr char EllipseInAdvancedModeLeavesOutRightAndBottomEdges[] =
    "Ellipse in GM_ADVANCED: Wine leaves out the right and bottom edges of the bounding box, "
    "which Windows includes in that mode (a box more than two pixels across; Wine draws narrower "
    "ones as rectangles, edges kept, and a box of no width or height not at all)";

inline constexpr char EllipseShortOfAThinBoxFillsStaleRows[] =
    "Ellipse of a long thin box (for example 3 by 12 pixels), whose curve stops short of the box's "
    "top and bottom rows: Wine fills those two rows from stale memory, often across the whole "
    "target, and differently from call to call; Windows leaves them alone";

inline constexpr char EllipseOfFewRowsCoversSomePixelsTwice[] =
    "Ellipse of a box less than 8 pixels across either way, under a binary raster operation other "
    "than R2_COPYPEN: Wine draws some of the outline's or the interior's pixels twice, so that an "
    "operation like R2_NOT or R2_XORPEN undoes itself there; the platform draws each pixel of a "
    "figure's outline once and each of its interior once";

inline constexpr char RoundRectInAdvancedModeLeavesOutRightAndBottomEdges[] =
    "RoundRect in GM_ADVANCED: Wine leaves out the right and bottom edges of the bounding box, "
    "which Windows includes in that mode, as for every rectangle-bounded figure (Wine keeps them "
    "when the corners are square, at most two pixels either way, drawing a rectangle, but draws a "
    "box of no width or height not at all)";

inline constexpr char ExtendedCosmeticPenLeavesGapsInOpaqueMode[] =
    "a cosmetic pen made by ExtCreatePen (a user style, PS_ALTERNATE or a built-in dash): in OPAQUE mode "
    "Wine leaves the gaps of its pattern alone, where the platform fills them with the background colour "
    "as it documents for the gaps of styled lines (CreatePen's dashed pens get them filled under Wine too)";

inline constexpr char UserStyleWithZeroEntryAborts[] =
    "a cosmetic PS_USERSTYLE pen with an entry of zero length: Wine's drawing aborts on an assertion; "
    "the platform takes the pen and skips the empty dash or gap";

inline constexpr char LineLongerThanAnIntWraps[] =
    "a line whose extent along an axis does not fit in an int (ends near both limits of the int range): "
    "Wine's arithmetic wraps and it draws another line; such ends lie beyond the device range the "
    "platform guarantees (2^27), so no program can rely on either";

inline constexpr char ArcStartsAndEndsOnOtherPixels[] =
    "Arc, ArcTo, AngleArc, Pie and Chord: on which pixel of the ellipse an arc starts and stops, near its "
    "radials, and so where the lines of ArcTo, AngleArc, Pie and Chord meet it, differs by a pixel in some "
    "cases (radials on an axis or through the centre, ellipses of a few pixels, boxes at most two pixels "
    "across, which Wine does not draw as arcs at all); the platform documents the radials and the ellipse, "
    "not the pixel an arc ends on. The stand-in takes the pixels of Ellipse's outline whose direction from "
    "the centre lies within the radials";

inline constexpr char ArcDashPatternRunsOtherwise[] =
    "Arc, ArcTo and AngleArc with a dashed or dotted pen: where along the arc Wine's dashes and gaps fall "
    "differs from the stand-in's, whose pattern runs one step a pixel along the arc as along a line";

inline constexpr char PieAndChordBrushWithoutPenIsThePolygons[] =
    "Pie and Chord without a pen, or under a binary raster operation other than R2_COPYPEN (where the "
    "brush meets the surface on its own): Wine covers the polygon through the outline's points as Polygon "
    "does, leaving out its right and bottom edges; the stand-in covers the part of the ellipse's region "
    "within the radials or on the arc's side of the chord, as Ellipse covers its whole region without a pen";

inline constexpr char BezierFlattenedIntoOtherSegments[] =
    "PolyBezier and PolyBezierTo: Wine flattens a curve into other segments than the stand-in's halving "
    "to half a pixel, so that some pixels of a curve lie a pixel apart; the platform documents the curve, "
    "not the segments it is drawn with";

inline constexpr char PolyBezierMovesTheCurrentPosition[] =
    "PolyBezier: Wine leaves the current position at the curves' last point, where the platform "
    "documents that PolyBezier neither uses nor updates it (PolyBezierTo is the call that does)";

inline constexpr char AngleArcDrawsAnglesThatAreNotNumbers[] =
    "AngleArc with a start or sweep angle that is not a finite number (NaN, infinity): Wine draws "
    "something and returns TRUE; the stand-in refuses such angles (FALSE, ERROR_INVALID_PARAMETER), "
    "drawing nothing, since no arc is described by them";
inline constexpr char SlantedWideLineIsWiderOnOneSide[] =
    "a slanted line, or an arc, pie, chord or Bezier curve, drawn with a geometric pen wider than a pixel: "
    "Wine covers up to two pixels more along one edge of the band than the pen's width centred on the path, "
    "which is how the platform documents a geometric pen's stroke (lines along the axes are drawn alike)";

inline constexpr char GeometricDotsWithCapsDrawOneDot[] =
    "a geometric PS_DOT pen with round or square end caps: Wine draws the first dot alone, where the "
    "pattern (the width on, the width off) repeats along the whole line on the platform";

inline constexpr char NullTextOfSomeLengthSucceeds[] =
    "TextOutA, ExtTextOutA and GetTextExtentPoint32A given a null string and a non-zero length: Wine "
    "returns TRUE (drawing and measuring nothing), and TextOutW then crashes; the stand-in refuses the "
    "call (FALSE, ERROR_INVALID_PARAMETER), since no string of that length was given";

inline constexpr char InkEndsShortOfTheAbcWidths[] =
    "text drawn with a TrueType face: the ink of Wine's last glyph ends two or three pixels short of where "
    "its own GetCharABCWidths says the glyph's drawn part (A + B) ends; the platform documents B as the "
    "width of the drawn part, and the stand-in's glyphs end there within a pixel";

inline constexpr char TextAlignOfInvalidDcIsZero[] =
    "GetTextAlign of an invalid DC: Wine returns 0 (TA_LEFT | TA_TOP), where the platform documents "
    "GDI_ERROR as the failure value";

inline constexpr char ShrunkToOnePixelKeepsAnother[] =
    "StretchBlt shrinking a row of several pixels to one (or a column to one row): in COLORONCOLOR Wine keeps "
    "the second last pixel of the row (for a row of two, the first), where every other shrink of a row keeps "
    "the last pixel of each group that meets in one, as Wine does too; in BLACKONWHITE and WHITEONBLACK it "
    "combines fewer than all the pixels that meet. The stand-in treats one pixel as any other group";

inline constexpr char HalftoneIsNotAnAreaAverage[] =
    "StretchBlt in HALFTONE: Wine interpolates between neighbouring source pixels at one point per "
    "destination pixel (a shrink by two keeps every other pixel, an enlargement blends neighbours) and "
    "drops the byte above the colour; the platform documents the average colour of the source block each "
    "destination pixel stands for, which the stand-in computes as an area-weighted box filter";

inline constexpr char PatternLaidFromTheBlock[] =
    "BitBlt, StretchBlt or PatBlt under an operation that uses the brush, when the block is stretched, has a "
    "negative width or height, reaches past the source's edge, or is copied from the surface onto itself: Wine "
    "lays the brush's pattern out from (what is left of) the block's corner (mirrored with a negative size; a vertical hatch line of a block "
    "from x = 142 back to 96 lands at x = 2 modulo 8, not 4); the platform lays a brush out from the brush "
    "origin whatever the call, as Wine does for plain blocks";

inline constexpr char PatternShiftedInSourceBlocks[] =
    "BitBlt or StretchBlt of a plain (unstretched) block under an operation that uses both the source and "
    "the brush: Wine lays the brush's pattern out shifted by an amount that depends on where the blocks are "
    "(the pixel at (x, y) takes the pattern's cell of (x + 2 * (source x - destination x), y - 2 * "
    "destination y), so it stays in place only when both are multiples of four); the platform lays a brush "
    "out from the brush origin whatever the call, as Wine does when no source takes part";

inline constexpr char TransparentBltShrinksAsBlackOnWhite[] =
    "TransparentBlt shrinking the source: Wine keeps the AND of the pixels that meet in one (BLACKONWHITE), "
    "whatever the destination DC's stretching mode; the platform documents that TransparentBlt stretches as "
    "COLORONCOLOR (BLACKONWHITE and WHITEONBLACK are taken as COLORONCOLOR), picking one of them, as Wine "
    "does when enlarging";

inline constexpr char AlphaBlendCarriesAnOverflowIntoTheNextByte[] =
    "AlphaBlend with AC_SRC_ALPHA of a source that is not premultiplied (a colour byte above its alpha): where "
    "the source byte plus the destination's remaining share exceeds 255, Wine carries the excess into the next "
    "byte of the pixel, corrupting it; the stand-in keeps such a byte at 255";

inline constexpr char AlphaBlendTakesAnyBlendFunction[] =
    "AlphaBlend with a BLENDFUNCTION whose BlendOp is not AC_SRC_OVER, whose BlendFlags is not 0 or whose "
    "AlphaFormat is neither 0 nor AC_SRC_ALPHA: Wine blends anyway; the platform documents the one operation, "
    "flags that must be zero and the two formats, and the stand-in refuses the others (FALSE, "
    "ERROR_INVALID_PARAMETER)";

inline constexpr char GetDIBitsWritesOtherBitfields[] =
    "GetDIBits into a BI_BITFIELDS DIB: Wine writes other values than the caller's masks describe (a 16-bit "
    "5-6-5 request gets 0 or 0x8000 for most colours, a 32-bit one with red and blue swapped gets BI_RGB's order); "
    "the platform documents that the masks give each colour's bits, as SetDIBits and StretchDIBits read them "
    "under Wine too";

inline constexpr char DeleteObjectOfSelectedBrushSucceeds[] =
    "DeleteObject of a brush still selected into a DC: Wine deletes it and returns TRUE, "
    "Windows refuses while the brush is selected";

inline constexpr char PostedConsoleKeysLoseShiftState[] =
    "key messages posted to the console window: Wine's console drops the Shift state, "
    "so shifted characters arrive unshifted";

inline constexpr char Utf8ConversionsTakeAnyFlags[] =
    "MultiByteToWideChar and WideCharToMultiByte with CP_UTF8: Wine takes flags other than the "
    "*_ERR_INVALID_CHARS one and a default character, which the platform documents as refused "
    "(ERROR_INVALID_FLAGS, ERROR_INVALID_PARAMETER) for UTF-8";

inline constexpr char GetcheOfAPushedBackCharacterWithoutConsoleGivesEof[] =
    "_getche after _ungetch in a process with no console: Wine's runtime gives EOF (its echo finds no "
    "console to write to), where the platform documents the character pushed back as the next read and "
    "_getche as having no error return";

}  // namespace wine_difference

// Tells whether this process runs under Wine; false wherever there is no Win32 at all.
inline bool running_under_wine() {
#if defined(_WIN32)
    static const bool under_wine = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return under_wine;
#else
    return false;
#endif
}

// Tells whether a test marked with a known Wine difference is to be skipped here.
inline bool skips_known_wine_differences() {
    if (!running_under_wine()) return false;
#if defined(_WIN32)
    // Read on every call, not cached, so that a test can switch it.
    char value[8] = {};
    const DWORD length = GetEnvironmentVariableA("KELVO_RUN_KNOWN_WINE_DIFFERENCES", value, sizeof value);
    if (length == 1 && value[0] == '1') return false;
#endif
    return true;
}

}  // namespace kelvo::test

// NOTE: the switch keeps a following `else` of the caller from binding to the
// inner `if`, the same guard GoogleTest's own macros use.
#define KNOWN_WINE_DIFFERENCE(name)                              \
    switch (0)                                                   \
    case 0:                                                      \
    default:                                                     \
        if (!::kelvo::test::skips_known_wine_differences()) {    \
        } else                                                   \
            GTEST_SKIP() << "known Wine difference: "            \
                         << ::kelvo::test::wine_difference::name

#endif
