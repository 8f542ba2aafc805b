/*
 * The X11 backend's insides, shared by the files that implement it:
 * x11_backend.cpp (opening, the display thread, windows and events),
 * x11_present.cpp (pixels in and out), and the helpers x11_window_properties,
 * x11_input and x11_cursor.
 *
 * Threads: one connection per backend, guarded by connection_mutex_: every
 * Xlib call on it is made holding that mutex (a ConnectionLock, which also
 * holds SIGPIPE off the thread), on whichever thread asked for it, so a
 * request costs no thread switch. The display thread reads and
 * handles all events (under the mutex), then delivers the reports it
 * collected to the sink without the mutex. It sleeps in epoll_wait() on the
 * connection and on a wake-up descriptor. A request that waits for replies
 * takes the connection out of that wait while it runs: the replies would
 * otherwise wake the display thread too, only to find the connection held
 * and nothing to read (two thread wake-ups on every round trip). Events
 * that came meanwhile and are still on the socket wake the display thread
 * once the connection is back in the wait; those that the request's replies
 * carried in with them (they are in Xlib's queue, not on the socket) it
 * wakes the thread for through the wake-up descriptor: every request ends
 * by sending what it asked for and counting what Xlib's queue holds, so no
 * event waits unseen. Reports are delivered from EventLoop alone, so a
 * backend destroyed from inside a report leaves its thread nothing freed
 * to touch.
 * Lock order: connection_mutex_ before a window's present_mutex.
 * Shared memory pixel buffers are filled by the presenting thread outside
 * both locks while marked busy and unsent: nothing frees or reuses such a
 * buffer (see x11_present.cpp).
 * Depends on: display.h, task_queue.h, window_handles.h, x11_atoms.h,
 * x11_errors.h, x11_input.h, Xlib, MIT-SHM (libXext).
 */
#ifndef KELVO_PLATFORM_DISPLAY_X11_X11_BACKEND_H
#define KELVO_PLATFORM_DISPLAY_X11_X11_BACKEND_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/task_queue.h"
#include "platform/display/window_handles.h"
#include "platform/display/x11/x11_atoms.h"
#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_errors.h"
#include "platform/display/x11/x11_input.h"
#include "winbase.h"

namespace kelvo::display::x11 {

// One shared memory image the size of a window's client area.
struct ShmBuffer {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool busy = false;             // filled and not yet known to be read by the server
    bool sent = false;             // the put that reads it has gone out
    unsigned long put_serial = 0;  // that put's request number
};

// Memory from allocate_pixels(): a shared image the server has attached, or
// plain memory when shared memory is unusable. Or the caller's memory made
// shared by share_in_place(): its segment is attached where the caller's
// mapping was, and the caller unmaps it.
struct PixelBlock {
    ShmBuffer shared;  // its image and segment, when shared
    std::unique_ptr<std::uint32_t[]> plain;
    Size size;
    std::uint32_t* pixels = nullptr;
    bool in_place = false;
};

struct X11Window : WindowRecord {
    X11Window(const Backend* owning_backend, bool is_foreign, ::Window id)
        : WindowRecord(owning_backend), foreign(is_foreign), xid(id) {}

    const bool foreign;
    // Own windows: the client window. Adopted ones: the other program's
    // top-level client window (the one a window manager manages).
    const ::Window xid;

    // Guarded by the backend's connection_mutex_.
    bool focused = false;
    std::uint64_t placement_requests = 0;  // moves and resizes sent (see Placement::requests)

    std::mutex present_mutex;
    std::condition_variable buffer_released;  // a buffer stopped being busy, or the window went
    // Guarded by present_mutex.
    Size client_size;
    bool gone = false;
    std::array<ShmBuffer, 2> buffers;
    Size buffer_size;  // the size of the buffers' images; 0 x 0 while there are none
    int large_presents = 0;  // presents big enough for the buffers, since the window was made
    // Own windows: the server has never been sent anything but the window's
    // background, so wherever it shows the window, it shows that colour.
    // Written under present_mutex; read without it too, to pass the lock by
    // once it is false for good.
    std::atomic<bool> bare{true};
    std::uint32_t background = 0;  // 0x00RRGGBB; set before the window is registered, then read-only
};

// Sets the last error for a failed display-thread task; true when there was none.
inline bool succeeded(DWORD error) {
    if (error == ERROR_SUCCESS) return true;
    SetLastError(error);
    return false;
}

class X11Backend final : public Backend {
public:
    // Use open_x11_display(). Takes over `connection`.
    X11Backend(InputSink* sink, Display* connection, std::string display_name, const X11Options& options);
    ~X11Backend() override;

    // Learns the screen and the atoms and starts the display thread; false (last error set) on failure.
    bool start();

    const char* name() const override { return "x11"; }
    Size screen_size() override { return screen_size_; }
    WindowHandle create_window(const WindowOptions& options) override;
    WindowHandle adopt_foreign_window(std::uint64_t native_id) override;
    bool destroy_window(WindowHandle window) override;
    std::uint64_t native_id(WindowHandle window) override;
    bool show_window(WindowHandle window) override;
    bool hide_window(WindowHandle window) override;
    bool minimize_window(WindowHandle window) override;
    std::optional<bool> is_mapped(WindowHandle window) override;
    std::uint64_t move_window(WindowHandle window, Point outer_top_left) override;
    std::uint64_t resize_client(WindowHandle window, Size client_size) override;
    bool set_title(WindowHandle window, std::string_view title) override;
    std::optional<Rect> outer_rect(WindowHandle window) override;
    std::optional<Point> client_origin(WindowHandle window) override;
    std::optional<FrameExtents> frame_extents(WindowHandle window) override;
    // NOTE: a window manager sets _NET_FRAME_EXTENTS once it manages a window, that is once it is mapped.
    FrameExtents new_window_frame() override { return FrameExtents{}; }
    bool present(WindowHandle window, const PixelView& source, Point source_origin, const Rect& client_area) override;
    bool sync() override;
    bool query_devices(DeviceState& out) override;
    std::uint32_t* allocate_pixels(Size size) override;
    bool free_pixels(std::uint32_t* pixels) override;
    bool share_in_place(std::uint32_t* pixels, Size size, void* mapping, std::size_t mapping_bytes) override;
    bool unshare_in_place(std::uint32_t* pixels) override;
    bool read_pixels(WindowHandle window, const Rect& client_area, std::uint32_t* out,
                     std::ptrdiff_t out_stride) override;

    // Whether large presents go through shared memory (decided on first use).
    bool uses_shared_memory();

private:
    using Report = std::function<void(InputSink&)>;

    // What the display thread uses between reading events and going back to
    // sleep. Shared with the thread so that it outlives a backend destroyed
    // from inside a report.
    struct EventLoop {
        TaskQueue tasks;
        InputSink* sink = nullptr;
        bool stopping = false;        // display thread only
        std::vector<Report> pending;  // display thread only: reports not yet delivered
        // The epoll set the display thread waits on (the connection and the
        // tasks' wake-up descriptor); made by start(). The connection's entry
        // is changed under connection_mutex_ only.
        int waiting = -1;
        EventLoop() = default;
        EventLoop(const EventLoop&) = delete;
        EventLoop& operator=(const EventLoop&) = delete;
        ~EventLoop();
    };

    // x11_backend.cpp
    static void run_display_thread(const std::shared_ptr<EventLoop>& loop, X11Backend* backend);
    // Asks for detectable auto-repeat and makes input_: on the display thread
    // before it reads an event, so that opening the display does not wait for
    // the round trip.
    void start_input();
    // Reads and handles every event that has come, collecting the reports. Holds the connection.
    void read_events();
    void handle_event(XEvent& event);
    void report(Report report) { loop_->pending.push_back(std::move(report)); }
    // Whether a request's work waits for replies of the server.
    enum class Replies { awaited, none };
    // Runs `work` holding the connection, then sends what it asked for and
    // wakes the display thread if events came in with its replies. Work that
    // waits for replies takes the connection out of the display thread's
    // wait meanwhile; work that does not (pixels pushed) is spared the two
    // system calls. Returns what `work` returned, or ERROR_INVALID_HANDLE
    // once the backend is closing.
    DWORD request(const std::function<DWORD()>& work, Replies replies = Replies::awaited);
    // Puts the connection into the display thread's wait (true) or takes it
    // out (false). Holding the connection.
    void watch_connection_socket(bool watched);
    std::shared_ptr<X11Window> find(WindowHandle window);
    std::shared_ptr<X11Window> find_own(WindowHandle window);
    X11Window* own_window_by_id(::Window xid);
    std::optional<Placement> placement_of(const X11Window& window);
    bool window_manager_running();
    void close_connection();

    // x11_present.cpp; "holding" means holding connection_mutex_.
    bool put_image(const std::shared_ptr<X11Window>& window, const PixelView& source, const Rect& destination,
                   Point from);
    bool shared_memory_usable();                                  // holding
    DWORD replace_buffers(const std::shared_ptr<X11Window>& window);  // holding
    void free_buffers(X11Window& window);                         // holding
    void release_finished_buffers(X11Window& window);             // holding
    void release_finished_buffers();                              // holding
    // The shared block holding every pixel of a `size` copy from `source` at `from`; null if none. Holding.
    const PixelBlock* shared_block_for(const PixelView& source, Point from, Size size) const;
    void free_pixel_block(PixelBlock& block);  // holding

    Display* const connection_;
    const X11Options options_;
    InputSink fallback_sink_;  // the defaults, for a null sink
    std::shared_ptr<EventLoop> loop_;
    std::thread display_thread_;

    // Set by start(), then read-only.
    int screen_ = 0;
    ::Window root_ = None;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    Size screen_size_;
    Atoms atoms_;
    bool pixels_are_words_ = false;  // the visual's pixels are our 0x00RRGGBB words, 32 bits each
    GC gc_ = nullptr;                // for every put; the windows share the root's depth
    Cursor arrow_cursor_ = None;

    mutable std::mutex connection_mutex_;
    // Holds connection_mutex_, SIGPIPE held off the thread meanwhile (see BrokenPipeSignalHeld).
    struct ConnectionLock {
        explicit ConnectionLock(std::mutex& connection_mutex) : guard(connection_mutex) {}
        BrokenPipeSignalHeld signal;  // held before the lock is taken, let through after it is given back
        std::lock_guard<std::mutex> guard;
    };
    // Guarded by connection_mutex_ (the error fields of watch_ included).
    ConnectionWatch watch_;
    bool closed_ = false;
    enum class SharedMemory { untried, usable, unusable } shared_memory_ = SharedMemory::untried;
    int shm_event_base_ = -1;
    unsigned long flushed_before_ = 0;  // NextRequest() when request() last flushed
    std::unique_ptr<InputTranslator> input_;  // made by start_input() (see there)
    std::vector<WindowHandle> handles_;
    std::unordered_map<::Window, std::shared_ptr<X11Window>> own_windows_;
    std::vector<std::unique_ptr<PixelBlock>> pixel_blocks_;
    std::atomic<int> shared_pixel_blocks_{0};  // how many blocks are shared: presents skip the lookup at 0
};

}  // namespace kelvo::display::x11

#endif
