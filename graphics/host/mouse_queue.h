// The mouse event queue: a fixed ring of 64 slots that holds at most 63 mouse
// messages. The window thread pushes, one reading thread pops; no lock.
#ifndef KELVO_GRAPHICS_HOST_MOUSE_QUEUE_H
#define KELVO_GRAPHICS_HOST_MOUSE_QUEUE_H

#include <atomic>
#include <cstdint>

#include "graphics/platform.h"

// One mouse message, copied by value.
struct MouseEvent {
    std::uint32_t message;  // WM_MOUSEMOVE .. WM_MOUSEWHEEL
    bool ctrl_down;
    bool shift_down;
    bool left_down;
    bool middle_down;
    bool right_down;
    std::int16_t x;  // client coordinates
    std::int16_t y;
    std::int16_t wheel_delta;  // the high word of wParam: +120 per notch away from the user
};

// The private message that arms the wake-up of a blocked mouse read.
constexpr UINT WM_MOUSE_WAIT = WM_USER + 1;

class MouseQueue final {
public:
    static constexpr int kSlots = 64;

    MouseQueue();

    // Appends a copy of the event; does nothing when the queue is full.
    virtual void push(const MouseEvent& event);
    // Copies the oldest event into `out` and removes it. The queue must not be empty.
    virtual void pop(MouseEvent& out);
    // Copies the oldest event into `out` and leaves it queued. The queue must not be empty.
    virtual void front(MouseEvent& out);
    virtual bool is_empty();
    // Full at 63 events: one slot always stays free.
    virtual bool is_full();
    // Empties the queue; the slots keep their contents.
    virtual void clear();
    virtual int length();

    int read_index() const { return static_cast<int>(indices_.load(std::memory_order_acquire) & kIndexMask); }
    int write_index() const {
        return static_cast<int>((indices_.load(std::memory_order_acquire) >> kWriteShift) & kIndexMask);
    }
    // Sets both indices; for tests that start the ring at a given place.
    void set_indices(int read, int write);

    MouseEvent slots[kSlots];

private:
    static constexpr std::uint32_t kIndexMask = 0x3F;
    static constexpr unsigned kWriteShift = 6;

    // Replaces the index field at `shift` with `value`, keeping the other
    // field as the other thread last left it.
    void store_index(unsigned shift, std::uint32_t value);

    // read_index in bits 0-5, write_index in bits 6-11. The producer changes
    // only the write field and the consumer only the read field, each with a
    // compare-and-swap, so neither undoes the other's update.
    std::atomic<std::uint32_t> indices_;
};

#endif
