/*
 * The glyph cache: a hash map into a recency list, trimmed to the byte
 * budget from the least recently used end. The bytes counted are each
 * glyph's coverage plus a fixed charge for its key and bookkeeping.
 * A glyph found is only stamped with the clock, not moved: the list is put
 * in order lazily, when an entry at its old end turns out to have been used
 * since it was placed there and goes back to the front instead of out.
 * Depends on: glyph_cache.h, gdi_objects.h (for the lock of the stats call).
 */
#include "platform/gdi/text/glyph_cache.h"

#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

#include "platform/gdi/gdi_objects.h"

namespace kelvo::gdi::text {
namespace {

constexpr std::size_t kEntryOverhead = 128;

struct KeyHash {
    std::size_t operator()(const GlyphKey& key) const {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(key.face);
        const auto mix = [&h](std::uint64_t value) { h = (h ^ value) * 0x100000001B3ull; };
        mix(key.index);
        mix(static_cast<std::uint64_t>(key.style.x_size));
        mix(static_cast<std::uint64_t>(key.style.y_size));
        mix(static_cast<std::uint64_t>(key.style.escapement));
        mix(static_cast<std::uint64_t>(key.style.embolden));
        mix((key.style.antialiased ? 1u : 0u) | (key.style.oblique ? 2u : 0u));
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

struct Entry {
    GlyphKey key;
    Glyph glyph;
    std::uint64_t placed = 0;  // the clock when it went to the front
};
using Recency = std::list<Entry>;

struct GlyphStore {
    Recency recency;  // placed most recently first
    std::unordered_map<GlyphKey, Recency::iterator, KeyHash> index;
    GlyphCacheStats stats;  // its hits leave out those of slots, which the clock counts
};

const Glyph* remember(const Glyph* glyph, GlyphSlot* slot) {
    glyph->last_use = ++glyph_cache_clock.clock;
    if (slot) *slot = {glyph, glyph_cache_clock.insertions};
    return glyph;
}

GlyphStore& store() {
    static GlyphStore instance;
    return instance;
}

std::size_t charge(const Glyph& glyph) {
    return glyph.coverage.capacity() + kEntryOverhead;
}

}  // namespace

GlyphCacheClock glyph_cache_clock;

const Glyph* find_glyph(const GlyphKey& key, GlyphSlot* slot) {
    if (slot) {
        if (const Glyph* glyph = glyph_in_slot(*slot)) return glyph;
    }
    GlyphStore& cache = store();
    auto found = cache.index.find(key);
    if (found == cache.index.end()) {
        ++cache.stats.misses;
        return nullptr;
    }
    ++cache.stats.hits;
    return remember(&found->second->glyph, slot);
}

const Glyph* keep_glyph(const GlyphKey& key, Glyph glyph, GlyphSlot* slot) {
    GlyphStore& cache = store();
    ++glyph_cache_clock.insertions;
    glyph.coverage.shrink_to_fit();
    const std::size_t bytes = charge(glyph);
    while (!cache.recency.empty() && cache.stats.bytes + bytes > kGlyphCacheBudget) {
        Entry& oldest = cache.recency.back();
        if (oldest.glyph.last_use > oldest.placed) {
            oldest.placed = ++glyph_cache_clock.clock;  // used since it was placed: a second round
            cache.recency.splice(cache.recency.begin(), cache.recency, std::prev(cache.recency.end()));
            continue;
        }
        cache.stats.bytes -= charge(oldest.glyph);
        cache.index.erase(oldest.key);
        cache.recency.pop_back();
        --cache.stats.glyphs;
    }
    auto existing = cache.index.find(key);
    if (existing != cache.index.end()) {
        cache.stats.bytes -= charge(existing->second->glyph);
        cache.recency.erase(existing->second);
        cache.index.erase(existing);
        --cache.stats.glyphs;
    }
    cache.recency.push_front(Entry{key, std::move(glyph), ++glyph_cache_clock.clock});
    cache.index[key] = cache.recency.begin();
    cache.stats.bytes += bytes;
    ++cache.stats.glyphs;
    return remember(&cache.recency.front().glyph, slot);
}

GlyphCacheStats glyph_cache_stats() {
    GdiLock lock;
    GlyphCacheStats stats = store().stats;
    stats.hits += glyph_cache_clock.slot_hits;
    return stats;
}

}  // namespace kelvo::gdi::text
