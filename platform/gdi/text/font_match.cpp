/*
 * Font matching with fontconfig (see font_match.h for the rules).
 *
 * GetTextFace's name: the platform gives the name of the face it realized.
 * For the names that map to stand-in faces (Arial, System...) that is the
 * name asked for, since the platform has those faces; for a name fontconfig
 * knows it is the installed family's own spelling; for an unknown or empty
 * name it is the family fontconfig chose instead.
 * Limits: the caches grow with the distinct requests and characters seen;
 * each is emptied when it passes a few thousand entries.
 * Depends on: font_match.h, face_cache.h, unicode_text.h, fontconfig.
 */
#include "platform/gdi/text/font_match.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/gdi/text/unicode_text.h"

namespace kelvo::gdi::text {
namespace {

constexpr std::size_t kMaxCachedEntries = 4096;

struct Alias {
    const char* name;        // lower case
    const char* family;      // what fontconfig is asked for
    Generic generic;
};

// NOTE: Liberation's three faces share the metrics of the platform's Arial,
// Times New Roman and Courier New, so text laid out for those fits.
constexpr Alias kAliases[] = {
    {"arial", "Liberation Sans", Generic::sans},
    {"helvetica", "Liberation Sans", Generic::sans},
    {"times new roman", "Liberation Serif", Generic::serif},
    {"times", "Liberation Serif", Generic::serif},
    {"courier new", "Liberation Mono", Generic::mono},
    {"courier", "Liberation Mono", Generic::mono},
    {"system", "sans-serif", Generic::sans},
    {"ms sans serif", "sans-serif", Generic::sans},
    {"ms shell dlg", "sans-serif", Generic::sans},
    {"ms shell dlg 2", "sans-serif", Generic::sans},
    {"small fonts", "sans-serif", Generic::sans},
    {"ms serif", "serif", Generic::serif},
    {"fixedsys", "monospace", Generic::mono},
    {"terminal", "monospace", Generic::mono},
};

const char* generic_family(Generic generic) {
    switch (generic) {
        case Generic::serif: return "serif";
        case Generic::mono: return "monospace";
        case Generic::sans: break;
    }
    return "sans-serif";
}

std::string lower_ascii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

Generic generic_of_pitch_and_family(std::uint8_t pitch_and_family) {
    const int family = pitch_and_family & 0xF0;
    if (family == 0x10) return Generic::serif;                              // FF_ROMAN
    if (family == 0x30 || (pitch_and_family & 0x03) == 1) return Generic::mono;  // FF_MODERN, FIXED_PITCH
    return Generic::sans;
}

std::u32string from_utf8(const char* text) { return decode_utf8(text, std::strlen(text)); }

// The best installed face for a pattern already holding the family and
// style; fills the choice's file, family and style. False when there is none.
bool best_face(FcPattern* pattern, FaceChoice& choice, const FaceRequest& request) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (!match) return false;
    FcChar8* file = nullptr;
    int index = 0;
    FcChar8* family = nullptr;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        choice.file = {reinterpret_cast<const char*>(file), index};
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
            choice.family = from_utf8(reinterpret_cast<const char*>(family));
        }
        choice.synthetic_bold = request.weight >= 600 && weight < FC_WEIGHT_DEMIBOLD;
        choice.synthetic_oblique = request.italic && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return found;
}

FaceChoice choose(const FaceRequest& request) {
    FaceChoice choice;
    const std::string asked = encode_utf8(request.name);
    const std::string key = lower_ascii(asked);
    std::string family;
    bool alias = false;
    choice.generic = generic_of_pitch_and_family(request.pitch_and_family);
    if (key.empty()) {
        family = generic_family(choice.generic);
    } else {
        family = asked;
        for (const Alias& entry : kAliases) {
            if (key == entry.name) {
                family = entry.family;
                choice.generic = entry.generic;
                alias = true;
                break;
            }
        }
    }
    if (!fontconfig_ready()) return choice;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return choice;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // An unknown family falls back to the kind of face the program asked for.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic_family(choice.generic)));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(request.weight == 0 ? 400 : request.weight));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    choice.found = best_face(pattern, choice, request);
    FcPatternDestroy(pattern);

    const bool known = lower_ascii(encode_utf8(choice.family)) == key;
    if (alias) {
        choice.report_name = request.name;
    } else if (known || key.empty() || !choice.found) {
        choice.report_name = choice.found ? choice.family : request.name;
    } else {
        choice.report_name = choice.family;
    }
    return choice;
}

}  // namespace

bool FaceRequest::operator<(const FaceRequest& other) const {
    return std::tie(name, weight, italic, pitch_and_family) <
           std::tie(other.name, other.weight, other.italic, other.pitch_and_family);
}

FaceChoice match_face(const FaceRequest& request) {
    static std::map<FaceRequest, FaceChoice> cache;
    auto found = cache.find(request);
    if (found != cache.end()) return found->second;
    if (cache.size() >= kMaxCachedEntries) cache.clear();
    return cache.emplace(request, choose(request)).first->second;
}

std::optional<FaceFile> fallback_face(char32_t character, Generic generic) {
    static std::unordered_map<std::uint64_t, std::optional<FaceFile>> cache;
    const std::uint64_t key = (static_cast<std::uint64_t>(generic) << 32) | character;
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    if (cache.size() >= kMaxCachedEntries) cache.clear();

    std::optional<FaceFile> face;
    FcPattern* pattern = fontconfig_ready() ? FcPatternCreate() : nullptr;
    FcCharSet* wanted = pattern ? FcCharSetCreate() : nullptr;
    if (pattern && wanted) {
        FcCharSetAddChar(wanted, character);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic_family(generic)));
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // The sorted list, not the single best match: the best match for a
        // family may well lack the character; the first face that has it wins.
        FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        for (int i = 0; sorted && i < sorted->nfont && !face; ++i) {
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch) continue;
            if (!FcCharSetHasChar(has, character)) continue;
            if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
            face = FaceFile{reinterpret_cast<const char*>(file), index};
        }
        if (sorted) FcFontSetDestroy(sorted);
    }
    if (wanted) FcCharSetDestroy(wanted);
    if (pattern) FcPatternDestroy(pattern);
    cache.emplace(key, face);
    return face;
}

}  // namespace kelvo::gdi::text
