// The mouse queue's ring arithmetic and capacity, and one producer with one
// consumer on two threads.
#include <gtest/gtest.h>

#include <thread>

#include "graphics/graphics.h"

namespace {

// Pins down a ring of 64 slots that holds at most 63 events, so that equal indices can only mean
// empty. The single-threaded tests either place the two indices directly or push numbered moves,
// then check length, order and wrapping. The last test pushes on one thread and pops on another,
// with x as the sequence number that shows a lost, repeated or reordered event.
MouseEvent event_at(int x) {
    MouseEvent e{};
    e.message = WM_MOUSEMOVE;
    e.x = static_cast<std::int16_t>(x);
    return e;
}

struct RingCase {
    int read, write, length;
    bool empty, full;
};

TEST(MouseQueue, LengthEmptyAndFullFollowTheIndices) {
    // Length is write minus read modulo 64: read 60 and write 2 give 6, read 1 and write 0 give
    // 63, which is full.
    const RingCase cases[] = {
        {0, 0, 0, true, false},   {5, 5, 0, true, false},   {0, 1, 1, false, false}, {60, 2, 6, false, false},
        {0, 62, 62, false, false}, {0, 63, 63, false, true}, {1, 0, 63, false, true}, {63, 62, 63, false, true},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "read " << c.read << ", write " << c.write);
        MouseQueue queue;
        queue.set_indices(c.read, c.write);
        EXPECT_EQ(queue.length(), c.length);
        EXPECT_EQ(queue.is_empty(), c.empty);
        EXPECT_EQ(queue.is_full(), c.full);
    }
}

TEST(MouseQueue, HoldsSixtyThreeEventsAndDropsTheNext) {
    MouseQueue queue;
    // The 64th push, x = 63, meets a full queue and must not overwrite: the pops below see 0 to
    // 62.
    for (int i = 0; i < 64; ++i) queue.push(event_at(i));
    EXPECT_TRUE(queue.is_full());
    EXPECT_EQ(queue.length(), 63);
    MouseEvent out{};
    for (int i = 0; i < 63; ++i) {
        queue.pop(out);
        EXPECT_EQ(out.x, i);
    }
    EXPECT_TRUE(queue.is_empty());
}

TEST(MouseQueue, SixtyFourPushPopPairsComeBackToTheStart) {
    MouseQueue queue;
    // Six slots count as queued already, so pops lag behind pushes; only the wrapped indices are
    // checked.
    queue.set_indices(60, 2);
    MouseEvent out{};
    for (int i = 0; i < 64; ++i) {
        queue.push(event_at(i));
        queue.pop(out);
    }
    EXPECT_EQ(queue.read_index(), 60);
    EXPECT_EQ(queue.write_index(), 2);
}

TEST(MouseQueue, FrontLeavesTheEventAndClearEmpties) {
    MouseQueue queue;
    queue.push(event_at(7));
    queue.push(event_at(8));
    MouseEvent out{};
    queue.front(out);
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(queue.length(), 2);
    queue.clear();
    EXPECT_TRUE(queue.is_empty());
    EXPECT_EQ(queue.read_index(), 0);
    EXPECT_EQ(queue.write_index(), 0);
}

TEST(MouseQueue, OneProducerAndOneConsumerLoseNothingAndKeepOrder) {
    // Neither side's index update may undo the other's: every event pushed
    // while there was room comes out once, in order.
    constexpr int kEvents = 200000;
    MouseQueue queue;
    std::thread producer([&] {
        for (int i = 0; i < kEvents;) {
            // Only this thread pushes, so room seen here cannot vanish before the push.
            if (queue.is_full()) {
                std::this_thread::yield();
                continue;
            }
            // The modulo keeps x within a signed 16-bit field.
            queue.push(event_at(i % 30000));
            ++i;
        }
    });
    MouseEvent out{};
    for (int i = 0; i < kEvents;) {
        if (queue.is_empty()) {
            std::this_thread::yield();
            continue;
        }
        queue.pop(out);
        ASSERT_EQ(out.x, i % 30000);
        ++i;
    }
    producer.join();
    EXPECT_TRUE(queue.is_empty());
}

}  // namespace
