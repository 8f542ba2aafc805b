/*
 * The glyph cache: a hash map into a recency list, trimmed to the byte
 * budget from the least recently used end. The bytes counted are each
 * glyph's coverage plus a fixed charge for its key and bookkeeping.
 * Depends on: glyph_cache.h, gdi_objects.h (for the lock of the stats call).
 */
#include "platform/gdi/text/glyph_cache.h"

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

using Recency = std::list<std::pair<GlyphKey, Glyph>>;

struct GlyphStore {
    Recency recency;  // most recently used first
    std::unordered_map<GlyphKey, Recency::iterator, KeyHash> index;
    GlyphCacheStats stats;
};

GlyphStore& store() {
    static GlyphStore instance;
    return instance;
}

std::size_t charge(const Glyph& glyph) { return glyph.coverage.capacity() + kEntryOverhead; }

}  // namespace

const Glyph* find_glyph(const GlyphKey& key) {
    GlyphStore& cache = store();
    auto found = cache.index.find(key);
    if (found == cache.index.end()) {
        ++cache.stats.misses;
        return nullptr;
    }
    ++cache.stats.hits;
    cache.recency.splice(cache.recency.begin(), cache.recency, found->second);
    return &found->second->second;
}

const Glyph* keep_glyph(const GlyphKey& key, Glyph glyph) {
    GlyphStore& cache = store();
    glyph.coverage.shrink_to_fit();
    const std::size_t bytes = charge(glyph);
    while (!cache.recency.empty() && cache.stats.bytes + bytes > kGlyphCacheBudget) {
        cache.stats.bytes -= charge(cache.recency.back().second);
        cache.index.erase(cache.recency.back().first);
        cache.recency.pop_back();
        --cache.stats.glyphs;
    }
    auto existing = cache.index.find(key);
    if (existing != cache.index.end()) {
        cache.stats.bytes -= charge(existing->second->second);
        cache.recency.erase(existing->second);
        cache.index.erase(existing);
        --cache.stats.glyphs;
    }
    cache.recency.emplace_front(key, std::move(glyph));
    cache.index[key] = cache.recency.begin();
    cache.stats.bytes += bytes;
    ++cache.stats.glyphs;
    return &cache.recency.front().second;
}

GlyphCacheStats glyph_cache_stats() {
    GdiLock lock;
    return store().stats;
}

}  // namespace kelvo::gdi::text
