/*
 * The X11 backend: opening, the display thread, windows and their events
 * (see x11_backend.h for the threads, x11_display.h for what it supports).
 *
 * Each public call checks its handle first (so the last error lands on the
 * caller's thread), then makes its Xlib calls through request().
 * Closing: the display thread is stopped and joined, then the closing thread
 * frees the shared memory and closes the connection, which destroys the
 * windows on the server. Closing from inside a report does the same on the
 * display thread and lets it end by itself. Once the connection is lost
 * nothing touches Xlib or waits for the display thread any more: the thread
 * that saw the loss may hold the connection's mutex while it ends the process.
 * Depends on: x11_backend.h, x11_connect.h, x11_cursor.h,
 * x11_window_properties.h, kernel/last_error.h, Xlib, XKB, <sys/epoll.h>.
 */
#include "platform/display/x11/x11_backend.h"

#include <X11/XKBlib.h>
#include <X11/extensions/shm.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/display/x11/x11_connect.h"
#include "platform/display/x11/x11_cursor.h"
#include "platform/display/x11/x11_window_properties.h"
#include "platform/kernel/last_error.h"

namespace kelvo::display::x11 {
namespace {

constexpr long kEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | ExposureMask | StructureNotifyMask | FocusChangeMask |
                            KeymapStateMask;

bool valid_client_size(Size size) {
    return size.width >= 1 && size.height >= 1 && size.width <= kMaxClientExtent && size.height <= kMaxClientExtent;
}

bool valid_position(Point point) {
    return point.x >= -kMaxCoordinate && point.x <= kMaxCoordinate && point.y >= -kMaxCoordinate &&
           point.y <= kMaxCoordinate;
}

// The visual's pixel value for a 0x00RRGGBB colour.
unsigned long pixel_for(const Visual* visual, std::uint32_t colour) {
    const auto scale = [](std::uint32_t channel, unsigned long mask) -> unsigned long {
        if (mask == 0) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long maximum = mask >> shift;
        return ((channel * maximum + 127) / 255) << shift;
    };
    return scale((colour >> 16) & 0xFF, visual->red_mask) | scale((colour >> 8) & 0xFF, visual->green_mask) |
           scale(colour & 0xFF, visual->blue_mask);
}

// Whether the visual's pixels are 0x00RRGGBB words of 32 bits, so ours go out as they are.
bool pixels_are_words(Display* connection, const Visual* visual, int depth) {
    if (visual->c_class != TrueColor || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF) {
        return false;
    }
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(connection, &count);
    bool words = false;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) words = formats[i].bits_per_pixel == 32;
    }
    if (formats) XFree(formats);
    return words;
}

}  // namespace

X11Backend::X11Backend(InputSink* sink, Display* connection, std::string display_name, const X11Options& options)
    : connection_(connection), options_(options), loop_(std::make_shared<EventLoop>()) {
    watch_.sink = sink ? sink : &fallback_sink_;
    watch_.display_name = std::move(display_name);
    loop_->sink = watch_.sink;
    watch_connection(connection_, &watch_);
}

X11Backend::EventLoop::~EventLoop() {
    if (waiting >= 0) ::close(waiting);
}

bool X11Backend::start() {
    if (!loop_->tasks.valid()) return platform::fail(ERROR_NOT_ENOUGH_MEMORY, false);
    loop_->waiting = epoll_create1(EPOLL_CLOEXEC);
    if (loop_->waiting < 0) return platform::fail(ERROR_NOT_ENOUGH_MEMORY, false);
    for (int fd : {ConnectionNumber(connection_), loop_->tasks.wake_fd()}) {
        epoll_event entry{};
        entry.events = EPOLLIN;
        entry.data.fd = fd;
        if (epoll_ctl(loop_->waiting, EPOLL_CTL_ADD, fd, &entry) != 0) {
            return platform::fail(ERROR_NOT_ENOUGH_MEMORY, false);
        }
    }
    // No other thread knows the connection yet: no need to hold it.
    const BrokenPipeSignalHeld broken_pipe;
    screen_ = DefaultScreen(connection_);
    root_ = RootWindow(connection_, screen_);
    visual_ = DefaultVisual(connection_, screen_);
    depth_ = DefaultDepth(connection_, screen_);
    screen_size_ = Size{DisplayWidth(connection_, screen_), DisplayHeight(connection_, screen_)};
    if (!intern_atoms(connection_, screen_, atoms_)) return platform::fail(ERROR_NOT_SUPPORTED, false);

    pixels_are_words_ = pixels_are_words(connection_, visual_, depth_);
    XGCValues gc_values{};
    gc_values.graphics_exposures = False;
    gc_ = XCreateGC(connection_, root_, GCGraphicsExposures, &gc_values);
    arrow_cursor_ = create_arrow_cursor(connection_);
    try {
        // NOTE: the thread starts with SIGPIPE held off for good (the mask
        // of `broken_pipe` above): it writes to nothing but the connection.
        display_thread_ = std::thread([loop = loop_, this] { run_display_thread(loop, this); });
    } catch (const std::system_error&) {
        return platform::fail(ERROR_NOT_ENOUGH_MEMORY, false);
    }
    return true;
}

X11Backend::~X11Backend() {
    if (watch_.lost) {
        // The process is ending; the thread that saw the loss may hold the connection.
        if (display_thread_.joinable()) display_thread_.detach();
        return;
    }
    if (display_thread_.joinable()) {
        if (loop_->tasks.on_queue_thread()) {
            // Closed from inside a report: this is the display thread. It
            // finds `stopping` set when the report returns and ends by itself.
            loop_->stopping = true;
            display_thread_.detach();
        } else {
            loop_->tasks.post([loop = loop_.get()] { loop->stopping = true; });
            display_thread_.join();
        }
    }
    loop_->tasks.close();
    close_connection();
}

void X11Backend::close_connection() {
    ConnectionLock guard(connection_mutex_);
    closed_ = true;
    for (auto& [xid, window] : own_windows_) free_buffers(*window);
    own_windows_.clear();
    for (auto& block : pixel_blocks_) free_pixel_block(*block);
    pixel_blocks_.clear();
    for (WindowHandle handle : handles_) remove_window(*this, handle);
    handles_.clear();
    unwatch_connection(connection_);
    if (gc_) XFreeGC(connection_, gc_);
    XCloseDisplay(connection_);
}

void X11Backend::start_input() {
    ConnectionLock guard(connection_mutex_);
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(connection_, True, &detectable);
    input_ = std::make_unique<InputTranslator>(connection_, detectable == True);
}

void X11Backend::run_display_thread(const std::shared_ptr<EventLoop>& loop, X11Backend* backend) {
    loop->tasks.bind_to_current_thread();
    backend->start_input();
    while (!loop->stopping) {
        for (TaskQueue::Task& task : loop->tasks.take()) {
            if (loop->stopping) break;
            task();
        }
        if (loop->stopping) break;
        backend->read_events();
        std::vector<Report> reports;
        reports.swap(loop->pending);
        for (Report& report : reports) {
            // NOTE: a report may destroy the backend; until `stopping` is
            // checked again only `loop` is safe to use.
            if (loop->stopping) return;
            report(*loop->sink);
        }
        if (loop->stopping) break;
        // EINTR: go round again; a broken connection shows up in XPending next time.
        epoll_event ready[2];
        ::epoll_wait(loop->waiting, ready, 2, -1);
    }
}

void X11Backend::read_events() {
    ConnectionLock guard(connection_mutex_);
    if (closed_) return;
    while (XPending(connection_) > 0) {
        XEvent event;
        XNextEvent(connection_, &event);
        handle_event(event);
    }
    release_finished_buffers();
}

void X11Backend::watch_connection_socket(bool watched) {
    epoll_event entry{};
    // NOTE: a hang-up or error still wakes the display thread while the
    // connection is out of the wait; it then waits for the connection and finds out.
    entry.events = watched ? static_cast<std::uint32_t>(EPOLLIN) : 0u;
    entry.data.fd = ConnectionNumber(connection_);
    // Putting it back when it is readable wakes the display thread.
    epoll_ctl(loop_->waiting, EPOLL_CTL_MOD, entry.data.fd, &entry);
}

DWORD X11Backend::request(const std::function<DWORD()>& work, Replies replies) {
    ConnectionLock guard(connection_mutex_);
    if (closed_) return ERROR_INVALID_HANDLE;
    // The replies work() waits for are not the display thread's to wake up for.
    struct Unwatched {
        X11Backend& backend;
        const bool unwatched;
        Unwatched(X11Backend& b, bool u) : backend(b), unwatched(u) {
            if (unwatched) backend.watch_connection_socket(false);
        }
        ~Unwatched() {
            if (unwatched) backend.watch_connection_socket(true);
        }
    } unwatched(*this, replies == Replies::awaited);
    const DWORD error = work();
    // Sends the requests at once: a process that ends right after (a
    // terminal shown again) does not lose them. NOTE: not when work() asked
    // for nothing since the last flush (a sync that had nothing to wait for,
    // or did its own round trip): XFlush also reads the connection, two
    // system calls each time.
    if (NextRequest(connection_) != flushed_before_) {
        XFlush(connection_);
        flushed_before_ = NextRequest(connection_);
    }
    // Events that work() or the flush read off the socket (waiting for a
    // reply; Xlib also reads what has come whenever it sends) wait in Xlib's
    // queue, where the display thread's wait cannot see them: wake it. Events
    // still on the socket wake it once the connection is watched again.
    // NOTE: asking with XPending cost another read and an ioctl on every
    // request, 15 us of a flushed frame's way to the screen.
    if (XEventsQueued(connection_, QueuedAlready) > 0) loop_->tasks.wake();
    return error;
}

X11Window* X11Backend::own_window_by_id(::Window xid) {
    auto found = own_windows_.find(xid);
    return found == own_windows_.end() ? nullptr : found->second.get();
}

void X11Backend::handle_event(XEvent& event) {
    if (shm_event_base_ >= 0 && event.type == shm_event_base_ + ShmCompletion) return;  // see read_events
    if (event.type == MappingNotify) {
        input_->keyboard_mapping_changed(event.xmapping);
        return;
    }
    if (event.type == KeymapNotify) {
        input_->keys_down_are(event.xkeymap);
        return;
    }
    X11Window* window = own_window_by_id(event.xany.window);
    if (!window) return;
    const WindowHandle handle = window->handle;
    switch (event.type) {
        case KeyPress:
        case KeyRelease: {
            KeyEvent key;
            if (input_->translate_key(event.xkey, key)) {
                report([handle, key](InputSink& sink) { sink.on_key(handle, key); });
            }
            break;
        }
        case ButtonPress:
        case ButtonRelease: {
            PointerEvent pointer;
            if (input_->translate_button(event.xbutton, pointer)) {
                report([handle, pointer](InputSink& sink) { sink.on_pointer(handle, pointer); });
            }
            break;
        }
        case MotionNotify: {
            const PointerEvent pointer = input_->translate_motion(event.xmotion);
            report([handle, pointer](InputSink& sink) { sink.on_pointer(handle, pointer); });
            break;
        }
        case Expose: {
            const Rect damaged{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                               event.xexpose.y + event.xexpose.height};
            report([handle, damaged](InputSink& sink) { sink.on_expose(handle, damaged); });
            break;
        }
        case MapNotify:
        case UnmapNotify: {
            // NOTE: StructureNotify also brings the synthetic UnmapNotify a
            // withdraw sends; its `event` is the root, and only ours count.
            if (event.xany.send_event) break;
            const bool mapped = event.type == MapNotify;
            report([handle, mapped](InputSink& sink) { sink.on_map(handle, mapped); });
            break;
        }
        case ConfigureNotify: {
            if (std::optional<Placement> placement = placement_of(*window)) {
                report([handle, where = *placement](InputSink& sink) { sink.on_placement(handle, where); });
            }
            break;
        }
        case FocusIn:
        case FocusOut: {
            // Focus moving inside the window, and the window manager's grabs, change nothing.
            if (event.xfocus.detail == NotifyInferior || event.xfocus.mode == NotifyGrab ||
                event.xfocus.mode == NotifyUngrab) {
                break;
            }
            const bool focused = event.type == FocusIn;
            if (window->focused == focused) break;
            window->focused = focused;
            report([handle, focused](InputSink& sink) { sink.on_focus(handle, focused); });
            break;
        }
        case ClientMessage: {
            if (event.xclient.message_type == atoms_.wm_protocols && event.xclient.format == 32 &&
                static_cast<Atom>(event.xclient.data.l[0]) == atoms_.wm_delete_window) {
                report([handle](InputSink& sink) { sink.on_close_request(handle); });
            }
            break;
        }
        default: break;
    }
}

std::shared_ptr<X11Window> X11Backend::find(WindowHandle window) {
    return find_window<X11Window>(*this, window);
}

std::shared_ptr<X11Window> X11Backend::find_own(WindowHandle window) {
    std::shared_ptr<X11Window> record = find(window);
    if (record && record->foreign) return platform::fail(ERROR_NOT_SUPPORTED, nullptr);
    return record;
}

std::optional<Placement> X11Backend::placement_of(const X11Window& window) {
    // The server answers after carrying out every request sent before the
    // question, and the moves and resizes counted so far have all been sent.
    std::optional<Placement> placement = placement_of_window(connection_, root_, window.xid, atoms_);
    if (placement) placement->requests = window.placement_requests;
    return placement;
}

bool X11Backend::window_manager_running() {
    return XGetSelectionOwner(connection_, atoms_.window_manager_selection) != None;
}

WindowHandle X11Backend::create_window(const WindowOptions& options) {
    if (!valid_client_size(options.client_size) || (options.position && !valid_position(*options.position))) {
        return platform::fail(ERROR_INVALID_PARAMETER, nullptr);
    }
    WindowHandle handle = nullptr;
    const DWORD error = request([&]() -> DWORD {
        const Point at = options.position.value_or(Point{0, 0});
        XSetWindowAttributes attributes{};
        attributes.background_pixel = pixel_for(visual_, options.background);
        attributes.border_pixel = 0;
        attributes.bit_gravity = NorthWestGravity;
        attributes.event_mask = kEventMask;
        attributes.cursor = arrow_cursor_;
        attributes.colormap = DefaultColormap(connection_, screen_);
        const ::Window xid = XCreateWindow(
            connection_, root_, at.x, at.y, static_cast<unsigned>(options.client_size.width),
            static_cast<unsigned>(options.client_size.height), 0, depth_, InputOutput, visual_,
            CWBackPixel | CWBorderPixel | CWBitGravity | CWEventMask | CWCursor | CWColormap, &attributes);
        set_new_window_properties(connection_, xid, atoms_, options);
        auto record = std::make_shared<X11Window>(this, false, xid);
        record->client_size = options.client_size;
        record->background = options.background & 0x00FFFFFF;
        handle = add_window(record);
        if (!handle) {
            XDestroyWindow(connection_, xid);
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        handles_.push_back(handle);
        own_windows_[xid] = record;
        return ERROR_SUCCESS;
    });
    return succeeded(error) ? handle : nullptr;
}

WindowHandle X11Backend::adopt_foreign_window(std::uint64_t native_id) {
    if (native_id == 0 || native_id > 0xFFFFFFFFu) return platform::fail(ERROR_INVALID_HANDLE, nullptr);
    WindowHandle handle = nullptr;
    const DWORD error = request([&]() -> DWORD {
        ErrorTrap trap(connection_, watch_);
        const ::Window top_level = top_level_client(connection_, root_, static_cast<::Window>(native_id), atoms_);
        trap.failed();  // the errors of a window that does not exist are expected; the answer says enough
        if (top_level == None) return ERROR_INVALID_HANDLE;
        handle = add_window(std::make_shared<X11Window>(this, true, top_level));
        if (!handle) return ERROR_NOT_ENOUGH_MEMORY;
        handles_.push_back(handle);
        return ERROR_SUCCESS;
    });
    return succeeded(error) ? handle : nullptr;
}

bool X11Backend::destroy_window(WindowHandle window) {
    if (!find(window)) return false;
    return succeeded(request([&]() -> DWORD {
        std::shared_ptr<WindowRecord> removed = remove_window(*this, window);
        if (!removed) return ERROR_INVALID_HANDLE;  // destroyed meanwhile by another thread
        std::erase(handles_, window);
        auto record = std::static_pointer_cast<X11Window>(removed);
        if (record->foreign) return ERROR_SUCCESS;
        free_buffers(*record);
        own_windows_.erase(record->xid);
        XDestroyWindow(connection_, record->xid);
        return ERROR_SUCCESS;
    }));
}

std::uint64_t X11Backend::native_id(WindowHandle window) {
    std::shared_ptr<X11Window> record = find(window);
    return record ? record->xid : 0;
}

bool X11Backend::show_window(WindowHandle window) {
    std::shared_ptr<X11Window> record = find(window);
    if (!record) return false;
    return succeeded(request([&]() -> DWORD {
        XMapWindow(connection_, record->xid);
        return ERROR_SUCCESS;
    }));
}

bool X11Backend::hide_window(WindowHandle window) {
    std::shared_ptr<X11Window> record = find(window);
    if (!record) return false;
    return succeeded(request([&]() -> DWORD {
        // Withdrawing (not just unmapping) tells a window manager to forget the window too.
        XWithdrawWindow(connection_, record->xid, screen_);
        return ERROR_SUCCESS;
    }));
}

bool X11Backend::minimize_window(WindowHandle window) {
    std::shared_ptr<X11Window> record = find(window);
    if (!record) return false;
    return succeeded(request([&]() -> DWORD {
        if (window_manager_running()) {
            XIconifyWindow(connection_, record->xid, screen_);
        } else {
            XUnmapWindow(connection_, record->xid);
        }
        return ERROR_SUCCESS;
    }));
}

std::optional<bool> X11Backend::is_mapped(WindowHandle window) {
    std::shared_ptr<X11Window> record = find(window);
    if (!record) return std::nullopt;
    bool mapped = false;
    const DWORD error = request([&]() -> DWORD {
        ErrorTrap trap(connection_, watch_);
        XWindowAttributes attributes;
        const bool known = XGetWindowAttributes(connection_, record->xid, &attributes);
        trap.failed();
        if (!known) return ERROR_INVALID_HANDLE;  // another program's window that has gone
        mapped = attributes.map_state != IsUnmapped;
        return ERROR_SUCCESS;
    });
    if (!succeeded(error)) return std::nullopt;
    return mapped;
}

std::uint64_t X11Backend::move_window(WindowHandle window, Point outer_top_left) {
    std::shared_ptr<X11Window> record = find(window);
    if (!record) return 0;
    if (!valid_position(outer_top_left)) return platform::fail(ERROR_INVALID_PARAMETER, 0);
    std::uint64_t number = 0;
    const DWORD error = request([&]() -> DWORD {
        // NOTE: with north-west gravity a window manager places the frame's
        // top-left corner here; without one the window itself goes here.
        XMoveWindow(connection_, record->xid, outer_top_left.x, outer_top_left.y);
        number = ++record->placement_requests;
        return ERROR_SUCCESS;
    });
    return succeeded(error) ? number : 0;
}

std::uint64_t X11Backend::resize_client(WindowHandle window, Size client_size) {
    std::shared_ptr<X11Window> record = find_own(window);
    if (!record) return 0;
    if (!valid_client_size(client_size)) return platform::fail(ERROR_INVALID_PARAMETER, 0);
    std::uint64_t number = 0;
    const DWORD error = request([&]() -> DWORD {
        {
            std::lock_guard<std::mutex> guard(record->present_mutex);
            if (record->gone) return ERROR_INVALID_HANDLE;
            record->client_size = client_size;
        }
        // The hints first: a window manager refuses sizes outside the old ones.
        set_size_hints(connection_, record->xid, client_size, std::nullopt);
        XResizeWindow(connection_, record->xid, static_cast<unsigned>(client_size.width),
                      static_cast<unsigned>(client_size.height));
        number = ++record->placement_requests;
        return ERROR_SUCCESS;
    });
    return succeeded(error) ? number : 0;
}

bool X11Backend::set_title(WindowHandle window, std::string_view title) {
    std::shared_ptr<X11Window> record = find_own(window);
    if (!record) return false;
    return succeeded(request([&]() -> DWORD {
        set_title_properties(connection_, record->xid, atoms_, title);
        return ERROR_SUCCESS;
    }));
}

std::optional<Rect> X11Backend::outer_rect(WindowHandle window) {
    std::shared_ptr<X11Window> record = find(window);
    if (!record) return std::nullopt;
    std::optional<Placement> placement;
    const DWORD error = request([&]() -> DWORD {
        ErrorTrap trap(connection_, watch_);
        placement = placement_of(*record);
        trap.failed();
        return placement ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    });
    if (!succeeded(error)) return std::nullopt;
    return placement->outer;
}

std::optional<Point> X11Backend::client_origin(WindowHandle window) {
    std::shared_ptr<X11Window> record = find(window);
    if (!record) return std::nullopt;
    std::optional<Point> origin;
    const DWORD error = request([&]() -> DWORD {
        ErrorTrap trap(connection_, watch_);
        int x = 0, y = 0;
        ::Window child = None;
        if (XTranslateCoordinates(connection_, record->xid, root_, 0, 0, &x, &y, &child)) origin = Point{x, y};
        trap.failed();
        return origin ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    });
    if (!succeeded(error)) return std::nullopt;
    return origin;
}

std::optional<FrameExtents> X11Backend::frame_extents(WindowHandle window) {
    std::shared_ptr<X11Window> record = find(window);
    if (!record) return std::nullopt;
    std::optional<FrameExtents> extents;
    const DWORD error = request([&]() -> DWORD {
        ErrorTrap trap(connection_, watch_);
        extents = frame_extents_of(connection_, root_, record->xid, atoms_);
        trap.failed();
        return extents ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    });
    if (!succeeded(error)) return std::nullopt;
    return extents;
}

bool X11Backend::query_devices(DeviceState& out) {
    out = DeviceState{};
    DeviceState now;
    const DWORD error = request([&]() -> DWORD {
        ::Window root = None, child = None;
        int x = 0, y = 0, window_x = 0, window_y = 0;
        unsigned int mask = 0;
        if (XQueryPointer(connection_, root_, &root, &child, &x, &y, &window_x, &window_y, &mask)) {
            now.pointer = Point{x, y};
        }
        // NOTE: focus as the server last reported it to our windows: a key
        // held while another program has the focus is that program's.
        bool focused = false;
        for (const auto& entry : own_windows_) focused = focused || entry.second->focused;
        if (!focused || !input_) return ERROR_SUCCESS;
        char keymap[32] = {};
        XQueryKeymap(connection_, keymap);
        input_->add_devices(keymap, mask, now);
        return ERROR_SUCCESS;
    });
    if (!succeeded(error)) return false;
    out = now;
    return true;
}

bool X11Backend::sync() {
    return succeeded(request([&]() -> DWORD {
        // Once Xlib has heard back about the last request sent (a reply, an
        // event or an error carries its number), the server has carried out
        // every request so far, and every event they caused has come in with
        // it: no round trip is needed, nor the display thread's wait changed.
        if (LastKnownRequestProcessed(connection_) + 1 != NextRequest(connection_)) {
            watch_connection_socket(false);
            XSync(connection_, False);
            flushed_before_ = NextRequest(connection_);
            watch_connection_socket(true);
        }
        release_finished_buffers();
        return ERROR_SUCCESS;
    }, Replies::none));
}

std::unique_ptr<Backend> open_x11_display(InputSink* sink, const X11Options& options) {
    const std::string name = display_name_for(options.display_name);
    Display* connection = open_connection(options.display_name, options.connect_timeout);
    if (!connection) return platform::fail(ERROR_NOT_SUPPORTED, nullptr);
    auto backend = std::make_unique<X11Backend>(sink, connection, name, options);
    if (!backend->start()) return nullptr;
    return backend;
}

bool x11_uses_shared_memory(Backend& backend) {
    auto* x11 = dynamic_cast<X11Backend*>(&backend);
    return x11 && x11->uses_shared_memory();
}

}  // namespace kelvo::display::x11

namespace kelvo::display {

std::unique_ptr<Backend> open_x11_display(InputSink* sink, const X11Options& options) {
    return x11::open_x11_display(sink, options);
}

bool x11_uses_shared_memory(Backend& backend) {
    return x11::x11_uses_shared_memory(backend);
}

}  // namespace kelvo::display
