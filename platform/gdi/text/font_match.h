/*
 * Which installed face draws a logical font, chosen by fontconfig, and which
 * face draws a character the chosen one lacks.
 *
 * Names Windows programs use map to faces of the same metrics where they are
 * installed (Arial and Helvetica to Liberation Sans, Times New Roman and
 * Times to Liberation Serif, Courier New and Courier to Liberation Mono); the
 * platform's bitmap faces (System, MS Sans Serif, MS Serif, Fixedsys,
 * Terminal, Small Fonts, MS Shell Dlg) to fontconfig's sans, serif or
 * monospace face; an empty name by the pitch and family asked for; any other
 * name to fontconfig's best match for it. Bold and italic come from the face
 * when it has them, otherwise they are synthesised (the flags below).
 * Thread safety: the caller holds the GDI lock. Both answers are cached.
 * Depends on: face_cache.h, fontconfig.
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_FONT_MATCH_H
#define KELVO_PLATFORM_GDI_TEXT_FONT_MATCH_H

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gdi/text/face_cache.h"

namespace kelvo::gdi::text {

struct FaceRequest {
    std::u32string name;  // as the program gave it
    int weight = 400;
    bool italic = false;
    std::uint8_t pitch_and_family = 0;
    bool operator<(const FaceRequest& other) const;
};

enum class Generic { sans, serif, mono };

struct FaceChoice {
    bool found = false;  // false: no installed face at all
    FaceFile file;
    std::u32string family;       // the face's family name as installed
    std::u32string report_name;  // what GetTextFace gives for this request
    Generic generic = Generic::sans;
    bool synthetic_bold = false;
    bool synthetic_oblique = false;
};

FaceChoice match_face(const FaceRequest& request);

// The face that draws `character` in place of one lacking it, or none when no
// installed face has it. `generic` says which kind of face to prefer.
std::optional<FaceFile> fallback_face(char32_t character, Generic generic);

}  // namespace kelvo::gdi::text

#endif
