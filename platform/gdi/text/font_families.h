/*
 * The installed faces as EnumFontFamiliesEx lists them: fontconfig's
 * scalable faces, grouped by family (the first family name of each).
 * Thread safety: the caller holds the GDI lock.
 * Depends on: nothing but the standard library (fontconfig in the .cpp).
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_FONT_FAMILIES_H
#define KELVO_PLATFORM_GDI_TEXT_FONT_FAMILIES_H

#include <string>
#include <vector>

namespace kelvo::gdi::text {

struct InstalledFace {
    std::u32string family;
    std::u32string style;  // "Regular", "Bold"...
    int weight = 400;      // the platform's scale
    bool italic = false;
    bool fixed_pitch = false;
};

// Every installed face, sorted by family, then weight and slant. Empty when
// fontconfig knows none.
std::vector<InstalledFace> installed_faces();

}  // namespace kelvo::gdi::text

#endif
