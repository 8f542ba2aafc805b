/*
 * Per-thread message queues: what a thread has been sent, posted and given as
 * input, its quit request, and the windows it owns.
 *
 * A thread gets its queue on first use (creating a window, posting to itself,
 * GetMessageA, ...). When the thread ends, its queue retires: messages still
 * sent to it are answered with 0 so no sender waits forever, and its windows
 * are removed without their procedures being called (the thread that would
 * run them is gone).
 *
 * Thread safety: everything marked "guarded" is touched only under the queue's
 * mutex, which also guards the mutable state of the queue's windows (see
 * window.h). The condition variable `wake` is signalled whenever something the
 * owning thread waits for arrives: a sent message, a posted or input message,
 * a quit request, an invalidation, or the reply to a message this thread sent.
 * Procedures are never called with the mutex held.
 * Depends on: winuser.h.
 */
#ifndef KELVO_PLATFORM_USER_THREAD_QUEUE_H
#define KELVO_PLATFORM_USER_THREAD_QUEUE_H

#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "winuser.h"

namespace kelvo::user {

class ThreadQueue;
struct Window;

// A message sent to another thread's window, waiting there to be processed.
struct SentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    std::shared_ptr<ThreadQueue> sender;  // null when nobody waits for the result
    LRESULT result = 0;                   // guarded by sender->mutex
    bool done = false;                    // guarded by sender->mutex
};

// An input message, with the key it moves (if any) so that the retrieving
// thread's view of the keyboard follows the messages it has taken.
struct InputMessage {
    MSG msg{};
    BYTE key = 0;  // virtual key pressed or released, 0 for mouse messages
    bool key_down = false;
    int character = -1;  // what a press types, as the display reports it (see input.h)
};

// A posted message. A key press that a thread took as input and posts on
// keeps the character its display reported, so the receiving thread can
// translate it with the user's keyboard layout too.
struct PostedMessage {
    MSG msg{};
    int character = -1;
};

// The last key message retrieved, with the character its display reported.
struct RetrievedKey {
    MSG msg{};
    int character = -1;
};

// The keyboard as the owning thread has seen it through its retrieved messages.
struct KeyboardView {
    std::array<bool, 256> down{};
    bool caps_lock = false;
    RetrievedKey last_key;

    bool shift() const { return down[VK_SHIFT] || down[VK_LSHIFT] || down[VK_RSHIFT]; }
    bool control() const { return down[VK_CONTROL] || down[VK_LCONTROL] || down[VK_RCONTROL]; }
    bool alt() const { return down[VK_MENU] || down[VK_LMENU] || down[VK_RMENU]; }
};

class ThreadQueue {
public:
    explicit ThreadQueue(DWORD owner_thread_id) : thread_id(owner_thread_id) {}
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    const DWORD thread_id;

    std::mutex mutex;
    std::condition_variable wake;

    // Guarded by mutex.
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<PostedMessage> posted;
    std::deque<InputMessage> input;
    bool quit_pending = false;
    int quit_code = 0;
    bool alive = true;                             // false once the owning thread has ended
    std::vector<std::shared_ptr<Window>> windows;  // in creation order

    // Owned by the owning thread alone.
    KeyboardView keyboard;
};

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> current_queue();

// When (GetTickCount64) a thread last ended still owning windows, which its
// end retired; 0 if none has. Such an end is often exit() called from a
// window procedure, with the rest of the process ending just after.
ULONGLONG last_thread_end_with_windows();

// Appends a posted message (with the character a posted key press types, or
// -1); false when the queue's thread has ended.
bool post_to(ThreadQueue& queue, const MSG& msg, int character = -1);

// Puts a message at the front of the posted messages, so it is the next one retrieved.
void post_first(ThreadQueue& queue, const MSG& msg);

// Appends an input message; dropped when the queue's thread has ended.
void queue_input(ThreadQueue& queue, const InputMessage& input);

// Queues a message sent from another thread; false when the queue's thread has ended.
bool queue_sent(ThreadQueue& queue, const std::shared_ptr<SentMessage>& message);

// Gives a sent message its result and wakes its sender, if one waits.
void complete_sent(SentMessage& message, LRESULT result);

// Calls the procedure for a message sent to this thread and answers it.
void process_sent(SentMessage& message);

// Takes the first sent message of `queue`, if any, and processes it with the
// lock released meanwhile. `lock` holds queue.mutex on entry and on return.
bool process_one_sent(ThreadQueue& queue, std::unique_lock<std::mutex>& lock);

// Answers with 0 (and drops) the sent messages waiting for `window`; queue.mutex is held.
std::vector<std::shared_ptr<SentMessage>> take_sent_for_locked(ThreadQueue& queue, HWND window);

// The message time stamp: milliseconds of a monotonic clock, as GetTickCount counts them.
DWORD message_time();

}  // namespace kelvo::user

#endif
