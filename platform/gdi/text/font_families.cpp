/*
 * The installed faces, listed by fontconfig (see font_families.h).
 * Depends on: font_families.h, face_cache.h, unicode_text.h, fontconfig.
 */
#include "platform/gdi/text/font_families.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/gdi/text/face_cache.h"
#include "platform/gdi/text/unicode_text.h"

namespace kelvo::gdi::text {
namespace {

// Takes only the value at index 0, so a face with several family names goes by its first. A
// missing property gives an empty string, which installed_faces takes as a reason to skip a face
// without a family.
std::u32string string_of(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    const char* text = reinterpret_cast<const char*>(value);
    // The bytes belong to the pattern; the decoded string is a copy that outlives it.
    return decode_utf8(text, std::strlen(text));
}

}  // namespace

std::vector<InstalledFace> installed_faces() {
    std::vector<InstalledFace> faces;
    if (!fontconfig_ready()) return faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING, nullptr);
    FcFontSet* list = nullptr;
    if (pattern && objects) {
        // open_face keeps only scalable faces, so others are not listed.
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        list = FcFontList(nullptr, pattern, objects);
    }
    for (int i = 0; list && i < list->nfont; ++i) {
        FcPattern* font = list->fonts[i];
        InstalledFace face;
        face.family = string_of(font, FC_FAMILY);
        if (face.family.empty()) continue;
        face.style = string_of(font, FC_STYLE);
        // These defaults stand when the face lacks the property, as a failed get leaves its
        // variable untouched.
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        // Fontconfig has its own weight scale: its regular, 80, becomes 400 and its bold, 200,
        // becomes 700.
        face.weight = FcWeightToOpenType(weight);
        // Oblique faces count as italic too.
        face.italic = slant != FC_SLANT_ROMAN;
        face.fixed_pitch = spacing == FC_MONO;
        faces.push_back(std::move(face));
    }
    if (list) FcFontSetDestroy(list);
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    // Keeps a family's faces adjacent, upright before italic at equal weight: 400, 400 italic,
    // 700.
    std::sort(faces.begin(), faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
        return std::tie(a.family, a.weight, a.italic, a.style) < std::tie(b.family, b.weight, b.italic, b.style);
    });
    return faces;
}

}  // namespace kelvo::gdi::text
