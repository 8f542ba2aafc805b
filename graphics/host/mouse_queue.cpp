#include "graphics/host/mouse_queue.h"

// NOTE: the slots are deliberately left as they are: construction sets only the indices.
MouseQueue::MouseQueue() : indices_(0) {}

void MouseQueue::store_index(unsigned shift, std::uint32_t value) {
    std::uint32_t old_word = indices_.load(std::memory_order_relaxed);
    std::uint32_t new_word;
    do {
        new_word = (old_word & ~(kIndexMask << shift)) | ((value & kIndexMask) << shift);
    } while (!indices_.compare_exchange_weak(old_word, new_word, std::memory_order_release,
                                             std::memory_order_relaxed));
}

void MouseQueue::set_indices(int read, int write) {
    indices_.store((static_cast<std::uint32_t>(read) & kIndexMask) |
                       ((static_cast<std::uint32_t>(write) & kIndexMask) << kWriteShift),
                   std::memory_order_release);
}

// The slot is filled before the write index moves past it, so a reader never sees a half-written event.
void MouseQueue::push(const MouseEvent& event) {
    if (is_full()) return;
    int write = write_index();
    slots[write] = event;
    store_index(kWriteShift, static_cast<std::uint32_t>(write + 1) % kSlots);
}

// The slot is copied before the read index moves past it, so the writer never overwrites it early.
void MouseQueue::pop(MouseEvent& out) {
    int read = read_index();
    out = slots[read];
    store_index(0, static_cast<std::uint32_t>(read + 1) % kSlots);
}

void MouseQueue::front(MouseEvent& out) { out = slots[read_index()]; }

bool MouseQueue::is_empty() {
    std::uint32_t word = indices_.load(std::memory_order_acquire);
    return (word & kIndexMask) == ((word >> kWriteShift) & kIndexMask);
}

bool MouseQueue::is_full() { return length() >= kSlots - 1; }

void MouseQueue::clear() { indices_.store(0, std::memory_order_release); }

int MouseQueue::length() {
    std::uint32_t word = indices_.load(std::memory_order_acquire);
    int read = static_cast<int>(word & kIndexMask);
    int write = static_cast<int>((word >> kWriteShift) & kIndexMask);
    return write >= read ? write - read : write + kSlots - read;
}
