/*
 * The text engine's font files: the one FreeType library, fontconfig's
 * initialisation, and one open FT_Face per face file and index.
 *
 * Thread safety: the caller holds the GDI lock (gdi_objects.h); every
 * FreeType and fontconfig object of the engine is only touched under it.
 * Faces stay open until the program exits, when the library and fontconfig
 * are shut down (so LeakSanitizer sees nothing held). A face file that cannot
 * be opened is remembered as such and not tried again.
 * Depends on: FreeType, fontconfig.
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_FACE_CACHE_H
#define KELVO_PLATFORM_GDI_TEXT_FACE_CACHE_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace kelvo::gdi::text {

// Where a face lives: a font file and the face's index in it.
struct FaceFile {
    std::string path;
    int index = 0;
    bool operator==(const FaceFile& other) const { return path == other.path && index == other.index; }
};

// An open face, and the size its glyphs load at just now (26.6 pixels).
struct OpenFace {
    FT_Face face = nullptr;
    FT_F26Dot6 x_size = 0;
    FT_F26Dot6 y_size = 0;
};

// Whether fontconfig could be initialised (false: the engine knows no faces).
bool fontconfig_ready();

// The open face for a file, or null when it cannot be opened.
OpenFace* open_face(const FaceFile& file);

// Sets the face's pixel size (26.6, x and y) unless it has it already; false when FreeType refuses it.
bool use_size(OpenFace& face, FT_F26Dot6 x_size, FT_F26Dot6 y_size);

FT_Library freetype_library();

}  // namespace kelvo::gdi::text

#endif
