// Per-thread message queues: cross-thread sending and posting, the order in
// which GetMessageA takes messages, quitting, and sleeping without spinning.
#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include <future>
#include <thread>

#include "tests/platform/user/user_test_support.h"

namespace {

using namespace user_test;

using MessageQueue = UserTest;

// The worker's handler answers kAnswer with wParam plus one, so 41 comes back as 42. A result
// alone would not show where the procedure ran, so the logged thread id is compared with the
// worker's too.
TEST_F(MessageQueue, SendToAnotherThreadReturnsItsResultAndRunsThere) {
    WindowThread worker(class_name());
    EXPECT_EQ(SendMessageA(worker.window(), kAnswer, 41, 0), 42);
    auto received = log().first(kAnswer);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->thread, worker.thread_id());
}

TEST_F(MessageQueue, SentMessageIsProcessedOnlyInsideTheOwnersGetMessage) {
    HWND window = make_window();
    // SendMessageA blocks until it is answered, so it has to run on a second thread while this
    // one, the window's owner, stays free to check and then to ask for messages.
    auto reply = std::async(std::launch::async, [window] { return SendMessageA(window, kAnswer, 6, 0); });
    ASSERT_TRUE(eventually([] { return sent_messages_waiting() == 1; }));
    // The message is already waiting here. The pause gives a wrongly eager delivery time to show
    // up in the log before the check that it is empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(log().first(kAnswer)) << "processed before this thread asked for messages";

    // GetMessageA runs sent messages without returning them, so with nothing posted it would
    // answer the sender and then go on sleeping. This marker gives it something to return.
    PostMessageA(window, kMarker, 0, 0);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, kMarker) << "the sent message is processed, not returned";
    EXPECT_EQ(reply.get(), 7);
    EXPECT_EQ(log().first(kAnswer)->thread, GetCurrentThreadId());
}

TEST_F(MessageQueue, SenderServesMessagesSentToItWhileItWaits) {
    HWND mine = make_window();
    // The worker answers kMarker by asking this thread's window, which must answer while this thread waits.
    handler() = [mine](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The default answer to 99 is 100, and the worker doubles it to 200. The nested send
        // completes only if this thread, itself blocked in SendMessageA to the worker, runs
        // kAnswer for its own window; otherwise both threads would wait for each other.
        if (message == kMarker) return SendMessageA(mine, kAnswer, 99, 0) * 2;
        return std::nullopt;
    };
    // Started after the handler is in place, so the worker cannot meet kMarker without it.
    WindowThread worker(class_name());
    EXPECT_EQ(SendMessageA(worker.window(), kMarker, 0, 0), 200);
    EXPECT_EQ(log().first(kAnswer)->thread, GetCurrentThreadId());
}

TEST_F(MessageQueue, SentBeforePostedBeforePaint) {
    HWND window = make_window();
    ShowWindow(window, SW_SHOW);  // makes WM_PAINT due
    PostMessageA(window, kMarker, 0, 0);
    // Sent last but expected to run first: the order comes from the kind of message, not from when
    // it arrived. The wait that follows makes sure all three kinds are pending before the first
    // GetMessageA.
    auto reply = std::async(std::launch::async, [window] { return SendMessageA(window, kAnswer, 0, 0); });
    ASSERT_TRUE(eventually([] { return sent_messages_waiting() == 1; }));
    // Drops what creating and showing the window logged. Neither message taken below is
    // dispatched, so the only entry that can appear afterwards is the sent kAnswer.
    log().clear();

    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, kMarker);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(log().messages(), std::vector<UINT>{kAnswer}) << "the sent message ran before anything was returned";
    reply.get();
}

TEST_F(MessageQueue, PostToAnotherThreadsWindowReachesThatThread) {
    WindowThread worker(class_name());
    ASSERT_TRUE(PostMessageA(worker.window(), kMarker, 5, 6));
    // PostMessageA returns without waiting for the worker to handle the message, so the log has to
    // be polled before its entry is read.
    ASSERT_TRUE(eventually([] { return log().first(kMarker).has_value(); }));
    const Received r = *log().first(kMarker);
    EXPECT_EQ(r.thread, worker.thread_id());
    EXPECT_EQ(r.wparam, 5u);
    EXPECT_EQ(r.lparam, 6);
}

TEST_F(MessageQueue, PostWithoutWindowGoesToTheCallingThread) {
    ASSERT_TRUE(PostMessageA(nullptr, kMarker, 1, 2));
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, kMarker);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(DispatchMessageA(&msg), 0) << "nothing to dispatch a thread message to";
}

TEST_F(MessageQueue, QuitComesAfterEveryPostedMessage) {
    PostMessageA(nullptr, kMarker, 1, 0);
    // Quitting is a request kept apart from the posted messages, not an entry between them. Marker
    // 2 is posted later and still comes out ahead of WM_QUIT, which then makes GetMessageA return
    // FALSE with the exit code 7 in wParam.
    PostQuitMessage(7);
    PostMessageA(nullptr, kMarker, 2, 0);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    // Retrieved once: the request is spent.
    PostMessageA(nullptr, kMarker, 3, 0);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageQueue, QuitComesBeforeInputAndPaint) {
    HWND window = make_window();
    // Makes WM_PAINT due, so the FALSE from the first GetMessageA shows that the quit request
    // overtakes it.
    ShowWindow(window, SW_SHOW);
    PostQuitMessage(3);
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageQueue, FiltersTakeOnlyWhatTheyName) {
    HWND a = make_window();
    HWND b = make_window();
    PostMessageA(a, kMarker, 1, 0);
    PostMessageA(b, kMarker, 2, 0);
    PostMessageA(nullptr, kAnswer, 3, 0);
    MSG msg;
    // Messages are posted in the order 1, 2, 3 and taken as 2, 3, 1. The window filter skips a's
    // message and the range kAnswer to kAnswer skips it again, yet the unfiltered call still finds
    // it: skipped messages stay queued.
    ASSERT_EQ(GetMessageA(&msg, b, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_EQ(GetMessageA(&msg, nullptr, kAnswer, kAnswer), TRUE);
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(MessageQueue, SenderWakesWithZeroWhenTheWindowGoesFirst) {
    HWND window = make_window();
    auto reply = std::async(std::launch::async, [window] { return SendMessageA(window, kAnswer, 1, 0); });
    ASSERT_TRUE(eventually([] { return sent_messages_waiting() == 1; }));
    // Destroying the window has to release the blocked sender, or reply.get() would never return.
    // An answered message would have given 2, so 0 can only mean it was not handled.
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(reply.get(), 0);
    EXPECT_FALSE(log().first(kAnswer));
}

TEST_F(MessageQueue, SenderWakesWithZeroWhenTheOwningThreadEnds) {
    std::promise<HWND> created;
    std::thread owner([&] {
        created.set_value(CreateWindowExA(0, class_name(), "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
        // Keeps the owner alive until the send is pending. If it ended sooner, the send would meet
        // a window already gone, and the test would not cover a sender that is woken while
        // waiting.
        eventually([] { return sent_messages_waiting() == 1; });
        // Ends without ever asking for messages.
    });
    HWND window = created.get_future().get();
    EXPECT_EQ(SendMessageA(window, kAnswer, 1, 0), 0);
    owner.join();
    EXPECT_FALSE(IsWindow(window)) << "a thread's windows go with it";
    EXPECT_FALSE(log().first(kAnswer));
}

TEST_F(MessageQueue, InvalidTargetsFail) {
    HWND stale = make_window();
    DestroyWindow(stale);
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(stale, kMarker, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // Cleared again so that the second check cannot pass on the error left by PostMessageA.
    SetLastError(0);
    EXPECT_EQ(SendMessageA(stale, kAnswer, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    MSG msg;
    // Failure is -1, not FALSE. As -1 is nonzero, a loop that merely tests for truth would keep
    // running on it.
    EXPECT_EQ(GetMessageA(&msg, stale, 0, 0), -1);
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
    EXPECT_EQ(DispatchMessageA(nullptr), 0);
}

// CPU time a thread has used, in nanoseconds.
long long thread_cpu_ns(pthread_t thread) {
    clockid_t clock;
    if (pthread_getcpuclockid(thread, &clock) != 0) return -1;
    timespec now{};
    clock_gettime(clock, &now);
    // The long long factor makes the sum 64-bit: 1 second and 5 nanoseconds give 1,000,000,005.
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

TEST_F(MessageQueue, AThreadWaitingForMessagesUsesNoCpu) {
    WindowThread waiting(class_name());
    ASSERT_EQ(SendMessageA(waiting.window(), kAnswer, 0, 0), 1);  // it is in its loop now
    // Read after the worker has answered once, so the cost of starting the thread and creating its
    // window is left out of the difference.
    const long long before = thread_cpu_ns(waiting.native_handle());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long long used = thread_cpu_ns(waiting.native_handle()) - before;
    // The limit is 20 ms of CPU time over a 200 ms wait. A thread that spun throughout would use
    // close to the full 200 ms.
    EXPECT_LT(used, 20'000'000) << "a waiting thread should sleep, not poll";
    // And it still wakes at once.
    EXPECT_EQ(SendMessageA(waiting.window(), kAnswer, 1, 0), 2);
}

TEST_F(MessageQueue, ASenderWaitingForItsReplyUsesNoCpu) {
    std::promise<void> release;
    // A shared_future can be copied, which lets the handler hold its own copy and wait on it from
    // the worker's thread.
    std::shared_future<void> released = release.get_future().share();
    handler() = [released](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == kMarker) released.wait();
        return std::nullopt;
    };
    WindowThread slow(class_name());
    std::atomic<bool> replied{false};
    std::thread sender([&] {
        SendMessageA(slow.window(), kMarker, 0, 0);
        replied = true;
    });
    // The handler is blocked at this point, so this relies on a message being logged before the
    // handler is called for it. Once the entry is there, the sender is known to be waiting for its
    // reply.
    ASSERT_TRUE(eventually([] { return log().first(kMarker).has_value(); }));
    const long long before = thread_cpu_ns(sender.native_handle());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long long used = thread_cpu_ns(sender.native_handle()) - before;
    EXPECT_FALSE(replied);
    // Has to come before join, since the sender ends only after the handler returns. Both CPU
    // readings are taken earlier, while the sender's thread handle is still valid.
    release.set_value();
    sender.join();
    EXPECT_TRUE(replied);
    EXPECT_LT(used, 20'000'000);
}

}  // namespace
