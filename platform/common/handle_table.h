/*
 * A table of live objects reached through opaque handles.
 *
 * Every family of the stand-in (kernel objects, GDI objects, windows) keeps its
 * objects in one of these. A handle encodes the family's tag, the slot and the
 * slot's generation, so a handle of another family, a stale handle (its object
 * deleted, the slot reused) or a made-up value is recognised and refused
 * rather than dereferenced. Handles are never NULL and never
 * INVALID_HANDLE_VALUE. The table is safe to use from any thread; the objects
 * it hands out are shared, so one that is removed while another thread still
 * uses it stays alive until that use ends.
 */
#ifndef KELVO_PLATFORM_COMMON_HANDLE_TABLE_H
#define KELVO_PLATFORM_COMMON_HANDLE_TABLE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

static_assert(sizeof(void*) == 8, "handles carry a tag in their top byte: 64-bit hosts only");

namespace kelvo::platform {

template <class T>
class HandleTable {
public:
    // tag: one byte that tells the families apart; 0 and 0xFF are reserved.
    explicit HandleTable(std::uint8_t tag) : tag_(tag) {}

    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // Adds an object and returns its new handle, or nullptr when the table is full.
    void* add(std::shared_ptr<T> object) {
        std::lock_guard<std::mutex> guard(mutex_);
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= kMaxSlots) return nullptr;
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.object = std::move(object);
        return encode(index, slot.generation);
    }

    // The object behind a handle, or null when the handle is not a live one of this table.
    std::shared_ptr<T> get(const void* handle) const {
        std::lock_guard<std::mutex> guard(mutex_);
        const Slot* slot = find(handle);
        return slot ? slot->object : nullptr;
    }

    // Takes the object out; its handle goes stale at once. Null when the handle is not live.
    std::shared_ptr<T> remove(const void* handle) {
        std::lock_guard<std::mutex> guard(mutex_);
        Slot* slot = const_cast<Slot*>(find(handle));
        if (!slot) return nullptr;
        std::shared_ptr<T> object = std::move(slot->object);
        slot->object.reset();
        slot->generation = (slot->generation + 1) & kGenerationMask;
        free_.push_back(static_cast<std::uint32_t>(slot - slots_.data()));
        return object;
    }

    // Removes the object only if `may_remove` agrees, deciding under the table's lock.
    // Returns the removed object, or null when the handle is not live or removal was refused.
    std::shared_ptr<T> remove_if(const void* handle, const std::function<bool(T&)>& may_remove) {
        std::lock_guard<std::mutex> guard(mutex_);
        Slot* slot = const_cast<Slot*>(find(handle));
        if (!slot || !may_remove(*slot->object)) return nullptr;
        std::shared_ptr<T> object = std::move(slot->object);
        slot->object.reset();
        slot->generation = (slot->generation + 1) & kGenerationMask;
        free_.push_back(static_cast<std::uint32_t>(slot - slots_.data()));
        return object;
    }

    // How many live objects `counts` agrees to, deciding under the table's lock.
    std::size_t count_if(const std::function<bool(const T&)>& counts) const {
        std::lock_guard<std::mutex> guard(mutex_);
        std::size_t count = 0;
        for (const Slot& slot : slots_) {
            if (slot.object && counts(*slot.object)) ++count;
        }
        return count;
    }

    // How many objects the table holds: what leak checks (fuzzers, soak runs) watch.
    std::size_t live_count() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return slots_.size() - free_.size();
    }

    // Whether a value has the shape of one of this table's handles (live or not).
    bool owns_tag(const void* handle) const {
        return (reinterpret_cast<std::uintptr_t>(handle) >> kTagShift) == tag_;
    }

private:
    static constexpr unsigned kTagShift = 56;
    static constexpr unsigned kGenerationShift = 32;
    static constexpr std::uint32_t kGenerationMask = 0xFFFFFF;
    static constexpr std::size_t kMaxSlots = 1u << 24;

    struct Slot {
        std::shared_ptr<T> object;
        std::uint32_t generation = 0;
    };

    void* encode(std::uint32_t index, std::uint32_t generation) const {
        std::uintptr_t value = (static_cast<std::uintptr_t>(tag_) << kTagShift) |
                               (static_cast<std::uintptr_t>(generation) << kGenerationShift) |
                               (static_cast<std::uintptr_t>(index) + 1);
        return reinterpret_cast<void*>(value);
    }

    const Slot* find(const void* handle) const {
        std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
        if ((value >> kTagShift) != tag_) return nullptr;
        std::uint32_t index_plus_one = static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
        std::uint32_t generation = static_cast<std::uint32_t>((value >> kGenerationShift) & kGenerationMask);
        if (index_plus_one == 0 || index_plus_one > slots_.size()) return nullptr;
        const Slot& slot = slots_[index_plus_one - 1];
        if (slot.generation != generation || !slot.object) return nullptr;
        return &slot;
    }

    const std::uint8_t tag_;
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

// The tags in use, one per family.
inline constexpr std::uint8_t kKernelHandleTag = 0x4B;  // 'K'
inline constexpr std::uint8_t kGdiHandleTag = 0x47;     // 'G'
inline constexpr std::uint8_t kWindowHandleTag = 0x57;  // 'W'

}  // namespace kelvo::platform

#endif
