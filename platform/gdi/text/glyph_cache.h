/*
 * Rendered glyphs kept for reuse: coverage bitmaps with their placement,
 * keyed by face, size, quality, rotation and synthetic style.
 *
 * Memory is bounded by a byte budget (kGlyphCacheBudget): inserting past it
 * evicts the least recently used glyphs first. A caller that draws the same
 * character again and again keeps a GlyphSlot with it, which finds the glyph
 * without hashing its key while the cache has kept nothing new since. A glyph too large to keep is
 * cached as a small "too large" record, drawn from its outline each time.
 * Thread safety: the caller holds the GDI lock, except for
 * glyph_cache_stats(), which takes it.
 * Depends on: face_cache.h, glyph_blit.h.
 */
#ifndef KELVO_PLATFORM_GDI_TEXT_GLYPH_CACHE_H
#define KELVO_PLATFORM_GDI_TEXT_GLYPH_CACHE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/text/face_cache.h"
#include "platform/gdi/text/glyph_blit.h"

namespace kelvo::gdi::text {

inline constexpr std::size_t kGlyphCacheBudget = 8u << 20;

// How a glyph is drawn: the face's size, quality, rotation, synthetic style.
struct GlyphStyle {
    FT_F26Dot6 x_size = 0;
    FT_F26Dot6 y_size = 0;
    bool antialiased = true;
    int escapement = 0;   // tenths of a degree, counterclockwise, in [0, 3600)
    FT_Pos embolden = 0;  // 26.6 strength of synthetic bold; 0 for none
    bool oblique = false;
    bool operator==(const GlyphStyle& other) const {
        return x_size == other.x_size && y_size == other.y_size && antialiased == other.antialiased &&
               escapement == other.escapement && embolden == other.embolden && oblique == other.oblique;
    }
};

struct GlyphKey {
    const OpenFace* face = nullptr;
    FT_UInt index = 0;
    GlyphStyle style;
    bool operator==(const GlyphKey& other) const {
        return face == other.face && index == other.index && style == other.style;
    }
};

// Coverage (0 none to 255 full), `width` x `height`, top row first, each row
// `stride` bytes: the width padded with zero coverage to whole quads of
// kGlyphQuad (glyph_blit.h), so that a row is drawn in whole quads. Pixel
// (0, 0) lies at (left, top) from the glyph's origin on the baseline, in
// device pixels (y down).
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool too_large = false;
    bool monochrome = false;  // coverage only 0 and 255: drawn as a select, no blending
    std::vector<std::uint8_t> coverage;
    mutable std::uint64_t last_use = 0;  // the cache's clock when it was last found
};

// Where a glyph found once is remembered: `glyph` holds while the cache's
// insertion count is still `stamp`.
struct GlyphSlot {
    const Glyph* glyph = nullptr;
    std::uint64_t stamp = 0;
};

struct GlyphCacheStats {
    std::size_t bytes = 0;
    std::size_t glyphs = 0;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
};

// The cached glyph, or null (counted as a miss); `slot`, when given, is
// tried first and remembers what is found.
const Glyph* find_glyph(const GlyphKey& key, GlyphSlot* slot = nullptr);
// The cache's counts a slot is checked against, owned by the cache and, as
// all of it, used under the GDI lock. Apart from the cache so that the check
// below is inline: it runs for every glyph of every line.
struct GlyphCacheClock {
    std::uint64_t clock = 0;       // counts every find, to order glyphs by use
    std::uint64_t insertions = 0;  // slots stamped with an older count are stale
    std::uint64_t slot_hits = 0;   // glyphs found through a slot
};
extern GlyphCacheClock glyph_cache_clock;

// The glyph the slot remembers while it still holds, or null (then ask
// find_glyph): no key to build or hash.
inline const Glyph* glyph_in_slot(GlyphSlot& slot) {
    if (!slot.glyph || slot.stamp != glyph_cache_clock.insertions) return nullptr;
    ++glyph_cache_clock.slot_hits;
    slot.glyph->last_use = ++glyph_cache_clock.clock;
    return slot.glyph;
}
// Keeps a glyph (evicting others to stay within the budget); the pointer
// stays valid until the next insertion. `slot`, when given, remembers it.
const Glyph* keep_glyph(const GlyphKey& key, Glyph glyph, GlyphSlot* slot = nullptr);
GlyphCacheStats glyph_cache_stats();

}  // namespace kelvo::gdi::text

#endif
