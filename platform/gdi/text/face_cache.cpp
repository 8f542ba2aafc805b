/*
 * The FreeType library, fontconfig's initialisation and the open faces.
 * One record made on first use holds them; its destructor, at exit, closes
 * the faces, frees the library and shuts fontconfig down.
 * Limits: a program that still draws text from another thread while it exits
 * is not supported (the record is gone then).
 * Depends on: face_cache.h, FreeType, fontconfig.
 */
#include "platform/gdi/text/face_cache.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <utility>

namespace kelvo::gdi::text {
namespace {

struct FontFiles {
    FT_Library library = nullptr;
    bool fontconfig = false;
    // A face that failed to open is kept as a null face.
    std::map<std::pair<std::string, int>, std::unique_ptr<OpenFace>> faces;

    FontFiles() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
        fontconfig = FcInit() == FcTrue;
    }
    ~FontFiles() {
        for (auto& entry : faces) {
            if (entry.second && entry.second->face) FT_Done_Face(entry.second->face);
        }
        faces.clear();
        if (library) FT_Done_FreeType(library);
        if (fontconfig) FcFini();
    }
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;
};

FontFiles& files() {
    static FontFiles instance;
    return instance;
}

}  // namespace

bool fontconfig_ready() { return files().fontconfig; }

FT_Library freetype_library() { return files().library; }

OpenFace* open_face(const FaceFile& file) {
    FontFiles& all = files();
    if (!all.library) return nullptr;
    auto key = std::make_pair(file.path, file.index);
    auto found = all.faces.find(key);
    if (found != all.faces.end()) return found->second.get();
    std::unique_ptr<OpenFace> opened;
    FT_Face face = nullptr;
    if (FT_New_Face(all.library, file.path.c_str(), file.index, &face) == 0) {
        // NOTE: only outline faces are drawn (glyphs are rotated and scaled freely).
        if (FT_IS_SCALABLE(face)) {
            opened = std::make_unique<OpenFace>();
            opened->face = face;
        } else {
            FT_Done_Face(face);
        }
    }
    OpenFace* result = opened.get();
    all.faces.emplace(std::move(key), std::move(opened));
    return result;
}

bool use_size(OpenFace& face, FT_F26Dot6 x_size, FT_F26Dot6 y_size) {
    if (face.x_size == x_size && face.y_size == y_size) return true;
    if (FT_Set_Char_Size(face.face, x_size, y_size, 72, 72) != 0) return false;
    face.x_size = x_size;
    face.y_size = y_size;
    return true;
}

}  // namespace kelvo::gdi::text
