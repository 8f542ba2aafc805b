/*
 * Global memory blocks: GlobalAlloc, GlobalReAlloc, GlobalFree, GlobalLock,
 * GlobalUnlock, GlobalSize.
 *
 * A fixed block's handle is its memory (callers use it as a pointer); a
 * moveable block's handle is the address of its bookkeeping record, so it is
 * never the memory and GlobalLock must be asked for that. Every live block is
 * listed in one registry under one mutex, keyed by handle, so a random, freed
 * or foreign value is recognised as unknown without ever being dereferenced.
 * Behaviour worth knowing:
 *  - GlobalReAlloc shrinks in place, always. It grows in place only within
 *    the bytes already allocated; beyond that it moves the memory when
 *    allowed (GMEM_MOVEABLE passed, or a moveable block that is unlocked) and
 *    otherwise fails with ERROR_NOT_ENOUGH_MEMORY. A fixed block that moves
 *    gets a new handle (its new address) and the old one is dead. On any
 *    failure the original block is untouched.
 *  - GlobalAlloc(GMEM_MOVEABLE, 0) gives a discarded block: GlobalLock
 *    returns NULL (error 157, the platform's "discarded") until a
 *    GlobalReAlloc gives it bytes. A fixed block of 0 bytes has a unique
 *    address, as the platform's does.
 *  - GlobalUnlock of a fixed block, or of a moveable one not locked, returns
 *    FALSE with error 158 ("not locked"), as documented; GlobalFree frees a
 *    block even while it is locked, as documented.
 *  - GlobalFree(NULL) returns NULL (its failure value is the handle itself)
 *    with ERROR_INVALID_HANDLE.
 *  - Requests above 1 TiB fail with ERROR_NOT_ENOUGH_MEMORY before reaching
 *    the allocator (no machine the stand-in runs on could commit them, and
 *    some allocators abort rather than fail on them).
 * Unsupported: flags other than GMEM_FIXED, GMEM_MOVEABLE and GMEM_ZEROINIT
 * (e.g. GMEM_MODIFY, GMEM_DISCARDABLE) fail with ERROR_NOT_SUPPORTED.
 * Depends on: winbase.h, last_error.h, the C allocator.
 */
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/kernel/last_error.h"

namespace kelvo::platform {
namespace {

// NOTE: ERROR_DISCARDED and ERROR_NOT_LOCKED are the platform's codes for these cases; winbase.h does not name them.
constexpr DWORD kErrorDiscarded = 157;
constexpr DWORD kErrorNotLocked = 158;

constexpr UINT kKnownFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr SIZE_T kMaxBlockBytes = SIZE_T{1} << 40;

struct Block {
    void* data = nullptr;  // null only for a discarded moveable block
    SIZE_T size = 0;       // what the caller asked for
    SIZE_T capacity = 0;   // what is allocated at `data`
    bool moveable = false;
    unsigned locks = 0;  // always 0 for fixed blocks
};

// Allocates at least one byte, so that even an empty fixed block has an address of its own.
void* allocate(SIZE_T bytes, bool zeroed) {
    const SIZE_T amount = bytes ? bytes : 1;
    return zeroed ? std::calloc(amount, 1) : std::malloc(amount);
}

// The registry of live blocks; each method is the Global* call of the same name (rules in the header comment).
class GlobalHeap {
public:
    HGLOBAL alloc(UINT flags, SIZE_T bytes);
    // Resizes in place when it can, moves when allowed; the result is the (possibly new) handle.
    HGLOBAL realloc(HGLOBAL handle, SIZE_T bytes, UINT flags);
    HGLOBAL free(HGLOBAL handle);
    // The block's memory; counts a lock on moveable blocks.
    LPVOID lock(HGLOBAL handle);
    BOOL unlock(HGLOBAL handle);
    SIZE_T size(HGLOBAL handle);

private:
    Block* find(HGLOBAL handle);

    std::mutex mutex_;
    std::unordered_map<const void*, std::unique_ptr<Block>> blocks_;  // guarded by mutex_
};

GlobalHeap& global_heap() {
    // NOTE: leaked on purpose: threads may still free blocks while the process exits.
    static auto* heap = new GlobalHeap();
    return *heap;
}

// The live block behind `handle`, or null; mutex_ held.
Block* GlobalHeap::find(HGLOBAL handle) {
    auto found = blocks_.find(handle);
    return found == blocks_.end() ? nullptr : found->second.get();
}

HGLOBAL GlobalHeap::alloc(UINT flags, SIZE_T bytes) {
    if (flags & ~kKnownFlags) return fail(ERROR_NOT_SUPPORTED, HGLOBAL{nullptr});
    if (bytes > kMaxBlockBytes) return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    const bool moveable = (flags & GMEM_MOVEABLE) != 0;

    std::unique_ptr<Block> block(new (std::nothrow) Block());
    if (!block) return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    block->moveable = moveable;
    block->size = bytes;
    if (!(moveable && bytes == 0)) {
        block->data = allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (!block->data) return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
        block->capacity = bytes;
    }
    HGLOBAL handle = moveable ? static_cast<HGLOBAL>(block.get()) : block->data;

    void* data = block->data;  // Block does not own its bytes: whoever gives up on it frees them
    std::lock_guard<std::mutex> guard(mutex_);
    try {
        blocks_.emplace(handle, std::move(block));
    } catch (const std::bad_alloc&) {
        std::free(data);
        return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    }
    return handle;
}

HGLOBAL GlobalHeap::realloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
    std::lock_guard<std::mutex> guard(mutex_);
    Block* block = find(handle);
    if (!block) return fail(ERROR_INVALID_HANDLE, HGLOBAL{nullptr});
    if (flags & ~kKnownFlags) return fail(ERROR_NOT_SUPPORTED, HGLOBAL{nullptr});
    if (bytes > kMaxBlockBytes) return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    const bool zero_growth = (flags & GMEM_ZEROINIT) != 0;

    if (block->data && bytes <= block->capacity) {
        if (zero_growth && bytes > block->size) {
            std::memset(static_cast<char*>(block->data) + block->size, 0, bytes - block->size);
        }
        block->size = bytes;
        return handle;
    }

    const bool may_move = (flags & GMEM_MOVEABLE) || (block->moveable && block->locks == 0);
    if (!may_move) return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    void* moved = allocate(bytes, false);
    if (!moved) return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
    if (!block->moveable) {
        // The handle changes with the address; make room first so that re-keying cannot fail halfway.
        try {
            blocks_.reserve(blocks_.size() + 1);
        } catch (const std::bad_alloc&) {
            std::free(moved);
            return fail(ERROR_NOT_ENOUGH_MEMORY, HGLOBAL{nullptr});
        }
    }

    if (block->size) std::memcpy(moved, block->data, block->size);
    if (zero_growth) std::memset(static_cast<char*>(moved) + block->size, 0, bytes - block->size);
    std::free(block->data);
    block->data = moved;
    block->size = bytes;
    block->capacity = bytes;
    if (block->moveable) return handle;

    auto node = blocks_.extract(handle);
    node.key() = moved;
    blocks_.insert(std::move(node));
    return moved;
}

HGLOBAL GlobalHeap::free(HGLOBAL handle) {
    if (!handle) return fail(ERROR_INVALID_HANDLE, HGLOBAL{nullptr});
    std::unique_ptr<Block> block;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto found = blocks_.find(handle);
        if (found == blocks_.end()) return fail(ERROR_INVALID_HANDLE, handle);
        block = std::move(found->second);
        blocks_.erase(found);
    }
    std::free(block->data);
    return nullptr;
}

LPVOID GlobalHeap::lock(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    Block* block = find(handle);
    if (!block) return fail(ERROR_INVALID_HANDLE, LPVOID{nullptr});
    if (!block->moveable) return block->data;
    if (!block->data) return fail(kErrorDiscarded, LPVOID{nullptr});
    ++block->locks;
    return block->data;
}

BOOL GlobalHeap::unlock(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    Block* block = find(handle);
    if (!block) return fail(ERROR_INVALID_HANDLE, FALSE);
    if (block->locks == 0) return fail(kErrorNotLocked, FALSE);
    if (--block->locks > 0) return TRUE;
    // Unlocked now: FALSE with no error tells this apart from a failure.
    return fail(ERROR_SUCCESS, FALSE);
}

SIZE_T GlobalHeap::size(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    Block* block = find(handle);
    if (!block) return fail(ERROR_INVALID_HANDLE, SIZE_T{0});
    return block->size;
}

}  // namespace
}  // namespace kelvo::platform

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    return kelvo::platform::global_heap().alloc(flags, bytes);
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
    return kelvo::platform::global_heap().realloc(memory, bytes, flags);
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    return kelvo::platform::global_heap().free(memory);
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
    return kelvo::platform::global_heap().lock(memory);
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    return kelvo::platform::global_heap().unlock(memory);
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
    return kelvo::platform::global_heap().size(memory);
}

}  // extern "C"
