/*
 * The headless display (see headless_display.h).
 *
 * Own and adopted windows share one record type; an adopted one points at
 * the geometry its add_foreign_window() announcement made, so every handle
 * adopted from the same id sees the same window.
 * Depends on: headless_display.h, window_handles.h, pixel_transfer.h,
 * kernel/last_error.h, <poll.h>.
 */
#include "platform/display/headless/headless_display.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>

#include "platform/display/pixel_transfer.h"
#include "platform/display/window_handles.h"
#include "platform/kernel/last_error.h"

namespace kelvo::display {

// Plays the window system in memory: a call looks up the window's record, changes it under mutex_
// and posts what the sink should hear as a closure. The event thread launched by start() runs
// those closures against the sink without holding mutex_, so a sink may make Backend calls itself.
// Window changes post their reports while mutex_ is still held, which keeps the queue in the order
// of the changes. The inject calls put made-up input on the same queue, and wait_for_reports()
// waits until it has been delivered.
struct HeadlessGeometry {
    Point outer_origin;
    Size client_size;
    bool mapped = false;
    std::uint64_t placement_requests = 0;  // moves and resizes so far (see Placement::requests)
};

// Held by shared_ptr, so a call that has found the record can finish with it even if another
// thread destroys the handle meanwhile.
struct HeadlessWindow : WindowRecord {
    HeadlessWindow(const Backend* owning_backend, bool is_foreign, std::uint64_t id, std::shared_ptr<HeadlessGeometry> where)
        : WindowRecord(owning_backend), foreign(is_foreign), native_id(id), geometry(std::move(where)) {}

    // This, native_id and the geometry pointer are const, so they may be read without the mutex,
    // as find_own() does; what geometry points at may not.
    const bool foreign;
    const std::uint64_t native_id;
    const std::shared_ptr<HeadlessGeometry> geometry;  // guarded by the backend's mutex
    // Own windows only; guarded by the backend's mutex.
    std::string title;
    std::uint32_t background = 0;
    // The length must match geometry->client_size at all times, because present() and
    // read_pixels() compute offsets from that size. It stays empty for an adopted window, which is
    // why they go through find_own().
    std::vector<std::uint32_t> pixels;  // client_size.width * client_size.height, top row first
};

namespace {

// The upper bound also caps one pixel array at 8192 * 8192 words, which is 256 MiB.
bool valid_client_size(Size size) {
    return size.width >= 1 && size.height >= 1 && size.width <= kMaxClientExtent && size.height <= kMaxClientExtent;
}

bool valid_position(Point point) {
    return point.x >= -kMaxCoordinate && point.x <= kMaxCoordinate && point.y >= -kMaxCoordinate &&
           point.y <= kMaxCoordinate;
}

// Pixels of `size` showing `background`, keeping what `old` (of `old_size`) had where the two overlap.
std::vector<std::uint32_t> resized_pixels(const std::vector<std::uint32_t>& old, Size old_size, Size size,
                                          std::uint32_t background) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height, background);
    // Shrinking 3x2 to 2x4 gives columns = 2 and rows = 2: old row 1 starts at index 3 and lands
    // at index 2, while new rows 2 and 3 keep the background. `old` must hold exactly old_size
    // pixels.
    const int columns = std::min(old_size.width, size.width);
    const int rows = std::min(old_size.height, size.height);
    for (int y = 0; y < rows; ++y) {
        std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(y) * old_size.width, columns,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * size.width);
    }
    return pixels;
}

}  // namespace

// No thread runs yet; start() launches it, so that a failure can be returned. The loop is shared
// with that thread because it may outlive the backend.
HeadlessBackend::HeadlessBackend(InputSink* sink)
    : sink_(sink ? sink : &fallback_sink_), loop_(std::make_shared<EventLoop>()) {}

HeadlessBackend::~HeadlessBackend() {
    if (event_thread_.joinable()) {
        // Either branch sets `stopping` on the event thread, the same thread that reads it in
        // run_event_loop().
        if (loop_->reports.on_queue_thread()) {
            // Destroyed from inside a report: the thread cannot wait for itself.
            // It finds `stopping` set when the report returns and ends.
            loop_->stopping = true;
            // The detached thread holds its own reference to the loop. Once the current report
            // returns, it drops the rest of the batch, so no later report reaches the sink.
            event_thread_.detach();
        } else {
            // Going through the queue lets reports posted earlier run first, so the sink must stay
            // alive until this destructor returns. The raw pointer is enough because join() keeps
            // loop_ in place until the task has run.
            loop_->reports.post([loop = loop_.get()] { loop->stopping = true; });
            event_thread_.join();
        }
    }
    loop_->reports.close();
    std::vector<WindowHandle> handles;
    {
        // The list is emptied under the lock, but remove_window() is called after it is released,
        // as in destroy_window().
        std::lock_guard<std::mutex> guard(mutex_);
        handles.swap(handles_);
    }
    for (WindowHandle handle : handles) remove_window(*this, handle);
}

bool HeadlessBackend::start() {
    if (!loop_->reports.valid()) return platform::fail(ERROR_NOT_ENOUGH_MEMORY, false);
    try {
        // The lambda captures the loop and not `this`, which lets the thread go on after the
        // backend is gone.
        event_thread_ = std::thread([loop = loop_] { run_event_loop(loop); });
    } catch (const std::system_error&) {
        return platform::fail(ERROR_NOT_ENOUGH_MEMORY, false);
    }
    return true;
}

void HeadlessBackend::run_event_loop(const std::shared_ptr<EventLoop>& loop) {
    loop->reports.bind_to_current_thread();
    while (!loop->stopping) {
        pollfd wake{loop->reports.wake_fd(), POLLIN, 0};
        // A signal that interrupts the wait is harmless: the queue is looked at and the wait
        // starts again. Any other poll error ends the thread.
        if (::poll(&wake, 1, -1) < 0 && errno != EINTR) break;
        for (TaskQueue::Task& task : loop->reports.take()) {
            // Tested before each task, since the one just run may have destroyed the backend or
            // been the destructor's stop request.
            if (loop->stopping) break;
            task();
            task = nullptr;  // lets a run_and_wait caller go before the rest of the batch runs
        }
    }
}

// Captures the sink pointer by value and nothing of the backend, so running the closure does not
// touch this object.
void HeadlessBackend::report(Report report) {
    loop_->reports.post([sink = sink_, report = std::move(report)] { report(*sink); });
}

std::shared_ptr<HeadlessWindow> HeadlessBackend::find(WindowHandle window) {
    return find_window<HeadlessWindow>(*this, window);
}

// Gate for operations that need pixels, a title or reports. A handle that find() rejects comes
// back as null too, so callers only test for null.
std::shared_ptr<HeadlessWindow> HeadlessBackend::find_own(WindowHandle window) {
    std::shared_ptr<HeadlessWindow> record = find(window);
    if (record && record->foreign) return platform::fail(ERROR_NOT_SUPPORTED, nullptr);
    return record;
}

// The caller holds mutex_. The outer size is the client size plus the frame on both sides: if the
// frame were 4 wide left and right, a client 100 wide with its outer left edge at 10 would span 10
// to 118, with the client origin at x = 14.
Placement HeadlessBackend::placement_locked(const HeadlessGeometry& geometry) const {
    Placement placement;
    placement.outer = Rect{geometry.outer_origin.x, geometry.outer_origin.y,
                           geometry.outer_origin.x + kFrame.left + geometry.client_size.width + kFrame.right,
                           geometry.outer_origin.y + kFrame.top + geometry.client_size.height + kFrame.bottom};
    placement.client_origin = Point{geometry.outer_origin.x + kFrame.left, geometry.outer_origin.y + kFrame.top};
    placement.client_size = geometry.client_size;
    placement.requests = geometry.placement_requests;
    return placement;
}

WindowHandle HeadlessBackend::create_window(const WindowOptions& options) {
    if (!valid_client_size(options.client_size) || (options.position && !valid_position(*options.position))) {
        return platform::fail(ERROR_INVALID_PARAMETER, nullptr);
    }
    auto geometry = std::make_shared<HeadlessGeometry>();
    geometry->outer_origin = options.position.value_or(Point{0, 0});
    geometry->client_size = options.client_size;
    std::shared_ptr<HeadlessWindow> record;
    std::lock_guard<std::mutex> guard(mutex_);
    // An announced foreign window may already hold the next number. If 0x00400003 is next but
    // taken, the loop moves on and the new window gets 0x00400004.
    std::uint64_t id = next_native_id_++;
    while (foreign_.count(id)) id = next_native_id_++;
    try {
        record = std::make_shared<HeadlessWindow>(this, false, id, geometry);
        record->title = options.title;
        record->background = options.background;
        record->pixels.assign(static_cast<std::size_t>(options.client_size.width) * options.client_size.height,
                              options.background);
        // Room is made before the handle exists, so the push_back below cannot throw and leave a
        // registered window that the destructor does not know of.
        handles_.reserve(handles_.size() + 1);
    } catch (const std::bad_alloc&) {
        return platform::fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
    WindowHandle handle = add_window(record);
    if (handle) handles_.push_back(handle);
    return handle;
}

bool HeadlessBackend::add_foreign_window(std::uint64_t native_id, const Rect& outer, bool mapped) {
    // An outer rectangle smaller than the frame gives a negative client size and is refused; one
    // exactly as large as the frame gives an empty client area and is accepted.
    const Size client{outer.width() - kFrame.left - kFrame.right, outer.height() - kFrame.top - kFrame.bottom};
    // Id 0 is refused because native_id() returns 0 for failure.
    if (native_id == 0 || client.width < 0 || client.height < 0 || !valid_position({outer.left, outer.top})) {
        return platform::fail(ERROR_INVALID_PARAMETER, false);
    }
    std::lock_guard<std::mutex> guard(mutex_);
    // Ids in this range stay refused even after their own window is destroyed, because
    // next_native_id_ only grows. An id at or above it is accepted, and create_window() steps over
    // it later.
    if (foreign_.count(native_id) || (native_id >= 0x00400001 && native_id < next_native_id_)) {
        return platform::fail(ERROR_ALREADY_EXISTS, false);
    }
    auto geometry = std::make_shared<HeadlessGeometry>();
    geometry->outer_origin = Point{outer.left, outer.top};
    geometry->client_size = client;
    geometry->mapped = mapped;
    foreign_[native_id] = geometry;
    return true;
}

WindowHandle HeadlessBackend::adopt_foreign_window(std::uint64_t native_id) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = foreign_.find(native_id);
    if (found == foreign_.end()) return platform::fail(ERROR_INVALID_HANDLE, nullptr);
    // Each adoption makes a new handle, but the geometry is the announced one. Destroying the
    // handle leaves the entry in foreign_, so the same id can be adopted again.
    auto record = std::make_shared<HeadlessWindow>(this, true, native_id, found->second);
    handles_.reserve(handles_.size() + 1);
    WindowHandle handle = add_window(record);
    if (handle) handles_.push_back(handle);
    return handle;
}

bool HeadlessBackend::destroy_window(WindowHandle window) {
    // A handle that is not in force fails here, before handles_ is touched.
    if (!remove_window(*this, window)) return false;
    std::lock_guard<std::mutex> guard(mutex_);
    handles_.erase(std::remove(handles_.begin(), handles_.end(), window), handles_.end());
    return true;
}

std::uint64_t HeadlessBackend::native_id(WindowHandle window) {
    std::shared_ptr<HeadlessWindow> record = find(window);
    return record ? record->native_id : 0;
}

bool HeadlessBackend::set_mapped(WindowHandle window, bool mapped) {
    std::shared_ptr<HeadlessWindow> record = find(window);
    if (!record) return false;
    std::lock_guard<std::mutex> guard(mutex_);
    // Showing a shown window or hiding a hidden one succeeds without a report, so on_map marks
    // real changes only.
    if (record->geometry->mapped == mapped) return true;
    record->geometry->mapped = mapped;
    if (record->foreign) return true;  // another program's window: its reports are not ours
    report([window, mapped](InputSink& sink) { sink.on_map(window, mapped); });
    if (mapped) {
        // Posted after on_map, so the sink learns that the window is visible before it is asked to
        // draw all of it.
        const Rect whole{0, 0, record->geometry->client_size.width, record->geometry->client_size.height};
        report([window, whole](InputSink& sink) { sink.on_expose(window, whole); });
    }
    return true;
}

bool HeadlessBackend::show_window(WindowHandle window) {
    return set_mapped(window, true);
}

bool HeadlessBackend::hide_window(WindowHandle window) {
    return set_mapped(window, false);
}

// With nothing to iconify into, this equals hiding: is_mapped() turns false, and a later
// show_window() exposes the whole client area again.
bool HeadlessBackend::minimize_window(WindowHandle window) {
    return set_mapped(window, false);
}

std::optional<bool> HeadlessBackend::is_mapped(WindowHandle window) {
    std::shared_ptr<HeadlessWindow> record = find(window);
    if (!record) return std::nullopt;
    std::lock_guard<std::mutex> guard(mutex_);
    return record->geometry->mapped;
}

std::uint64_t HeadlessBackend::move_window(WindowHandle window, Point outer_top_left) {
    std::shared_ptr<HeadlessWindow> record = find(window);
    if (!record) return 0;
    if (!valid_position(outer_top_left)) return platform::fail(ERROR_INVALID_PARAMETER, 0);
    std::lock_guard<std::mutex> guard(mutex_);
    HeadlessGeometry& geometry = *record->geometry;
    geometry.outer_origin = outer_top_left;
    // Counted before the placement is built, so the report carries its own call's number: the
    // first move returns 1 and its Placement has requests = 1. Handles adopted from one id share
    // this count.
    const std::uint64_t number = ++geometry.placement_requests;
    if (!record->foreign) {
        const Placement placement = placement_locked(geometry);
        report([window, placement](InputSink& sink) { sink.on_placement(window, placement); });
    }
    return number;
}

std::uint64_t HeadlessBackend::resize_client(WindowHandle window, Size client_size) {
    std::shared_ptr<HeadlessWindow> record = find_own(window);
    if (!record) return 0;
    if (!valid_client_size(client_size)) return platform::fail(ERROR_INVALID_PARAMETER, 0);
    std::lock_guard<std::mutex> guard(mutex_);
    HeadlessGeometry& geometry = *record->geometry;
    try {
        // Must come before client_size changes, since it needs the old size to find the old rows.
        // If memory runs out, the pixels, size and request count are all as they were.
        record->pixels = resized_pixels(record->pixels, geometry.client_size, client_size, record->background);
    } catch (const std::bad_alloc&) {
        return platform::fail(ERROR_NOT_ENOUGH_MEMORY, 0);
    }
    geometry.client_size = client_size;
    const std::uint64_t number = ++geometry.placement_requests;
    const Placement placement = placement_locked(geometry);
    report([window, placement](InputSink& sink) { sink.on_placement(window, placement); });
    // A hidden window gets no expose here; set_mapped() sends one for the whole area when it is
    // shown.
    if (geometry.mapped) {
        const Rect whole{0, 0, client_size.width, client_size.height};
        report([window, whole](InputSink& sink) { sink.on_expose(window, whole); });
    }
    return number;
}

bool HeadlessBackend::set_title(WindowHandle window, std::string_view title) {
    std::shared_ptr<HeadlessWindow> record = find_own(window);
    if (!record) return false;
    std::lock_guard<std::mutex> guard(mutex_);
    // The bytes are stored as given, with no check or conversion of the encoding, and title()
    // returns those same bytes.
    record->title.assign(title);
    return true;
}

std::optional<std::string> HeadlessBackend::title(WindowHandle window) {
    std::shared_ptr<HeadlessWindow> record = find_own(window);
    if (!record) return std::nullopt;
    std::lock_guard<std::mutex> guard(mutex_);
    return record->title;
}

std::optional<Rect> HeadlessBackend::outer_rect(WindowHandle window) {
    std::shared_ptr<HeadlessWindow> record = find(window);
    if (!record) return std::nullopt;
    std::lock_guard<std::mutex> guard(mutex_);
    return placement_locked(*record->geometry).outer;
}

std::optional<Point> HeadlessBackend::client_origin(WindowHandle window) {
    std::shared_ptr<HeadlessWindow> record = find(window);
    if (!record) return std::nullopt;
    std::lock_guard<std::mutex> guard(mutex_);
    return placement_locked(*record->geometry).client_origin;
}

std::optional<FrameExtents> HeadlessBackend::frame_extents(WindowHandle window) {
    // The frame is the same for every window, so only the handle needs checking and no lock is
    // taken.
    if (!find(window)) return std::nullopt;
    return kFrame;
}

bool HeadlessBackend::present(WindowHandle window, const PixelView& source, Point source_origin,
                              const Rect& client_area) {
    std::shared_ptr<HeadlessWindow> record = find_own(window);
    if (!record) return false;
    // Held through the copy, so a resize cannot replace the pixel array while it is being written.
    std::lock_guard<std::mutex> guard(mutex_);
    const Size client = record->geometry->client_size;
    std::optional<PixelCopy> copy = clip_present(source, source_origin, client_area, client);
    if (!copy) return false;
    // A rectangle clipped away entirely counts as success, unlike a malformed request, which gives
    // no copy at all.
    if (copy->destination.empty()) return true;
    const Rect& to = copy->destination;
    // The target starts at top * width + left: for a client 100 wide, left 10 and top 2 give index
    // 210.
    copy_block(source, copy->source, Size{to.width(), to.height()},
               record->pixels.data() + static_cast<std::ptrdiff_t>(to.top) * client.width + to.left, client.width);
    return true;
}

std::uint32_t* HeadlessBackend::allocate_pixels(Size size) {
    if (!valid_client_size(size)) return platform::fail(ERROR_INVALID_PARAMETER, nullptr);
    // The trailing parentheses zero the block, as the interface promises, and nothrow turns a
    // failed allocation into null.
    std::unique_ptr<std::uint32_t[]> block(new (std::nothrow)
                                               std::uint32_t[static_cast<std::size_t>(size.width) * size.height]());
    if (!block) return platform::fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    // Taken before the move below, which leaves `block` empty; the address is also the key
    // free_pixels() looks up.
    std::uint32_t* pixels = block.get();
    std::lock_guard<std::mutex> guard(mutex_);
    try {
        pixel_blocks_.emplace(pixels, std::move(block));
    } catch (const std::bad_alloc&) {
        return platform::fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
    return pixels;
}

bool HeadlessBackend::free_pixels(std::uint32_t* pixels) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Erasing the entry frees the memory through its unique_ptr. Null or a pointer into the middle
    // of a block matches no key and is refused.
    if (pixel_blocks_.erase(pixels) == 0) return platform::fail(ERROR_INVALID_PARAMETER, false);
    return true;
}

bool HeadlessBackend::share_in_place(std::uint32_t*, Size, void*, std::size_t) {
    return platform::fail(ERROR_NOT_SUPPORTED, false);
}

// share_in_place() never succeeds here, so no pointer can be one it made shareable.
bool HeadlessBackend::unshare_in_place(std::uint32_t*) { return platform::fail(ERROR_INVALID_PARAMETER, false); }

bool HeadlessBackend::read_pixels(WindowHandle window, const Rect& client_area, std::uint32_t* out,
                                  std::ptrdiff_t out_stride) {
    std::shared_ptr<HeadlessWindow> record = find_own(window);
    if (!record) return false;
    std::lock_guard<std::mutex> guard(mutex_);
    // Whether the window is mapped is not asked, so a hidden window's pixels can be read as well.
    const Size client = record->geometry->client_size;
    if (!check_read_request(client_area, client, out, out_stride)) return false;
    const PixelView stored{record->pixels.data(), client.width, client.width, client.height};
    copy_block(stored, Point{client_area.left, client_area.top}, Size{client_area.width(), client_area.height()},
               out, out_stride);
    return true;
}

bool HeadlessBackend::inject_key(WindowHandle window, const KeyEvent& event) {
    if (!find_own(window)) return false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Updated before the report is posted, so a sink that calls query_devices() from on_key
        // already finds this key counted.
        note_key_event(devices_, event);
    }
    report([window, event](InputSink& sink) { sink.on_key(window, event); });
    return true;
}

bool HeadlessBackend::inject_pointer(WindowHandle window, const PointerEvent& event) {
    if (!find_own(window)) return false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // The buttons come from event.state alone, not from action or button: a left press
        // injected with state.left_button false leaves the button up in query_devices().
        note_pointer_event(devices_, event);
    }
    report([window, event](InputSink& sink) { sink.on_pointer(window, event); });
    return true;
}

bool HeadlessBackend::query_devices(DeviceState& out) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Filled by inject_key() and inject_pointer() only, so it can be ahead of the reports the sink
    // has seen so far.
    out = devices_;
    return true;
}

bool HeadlessBackend::inject_expose(WindowHandle window, const Rect& damaged) {
    if (!find_own(window)) return false;
    // The rectangle is passed on as given, neither clipped to the client area nor held back while
    // the window is hidden.
    report([window, damaged](InputSink& sink) { sink.on_expose(window, damaged); });
    return true;
}

bool HeadlessBackend::inject_focus(WindowHandle window, bool focused) {
    if (!find_own(window)) return false;
    report([window, focused](InputSink& sink) { sink.on_focus(window, focused); });
    return true;
}

bool HeadlessBackend::inject_close_request(WindowHandle window) {
    if (!find_own(window)) return false;
    // Only reports the wish; the window stays until someone calls destroy_window().
    report([window](InputSink& sink) { sink.on_close_request(window); });
    return true;
}

void HeadlessBackend::inject_display_lost() {
    report([](InputSink& sink) {
        sink.on_display_lost("the headless display was lost (a test said so)");
        // Reached only if the sink returns. _Exit need not write out stdio buffers, so they are
        // flushed first.
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    });
}

bool HeadlessBackend::inject_call(std::function<void()> call) {
    // An empty function would throw on the event thread when called, so it is refused here. A
    // valid one runs there in turn with the reports.
    if (!call) return platform::fail(ERROR_INVALID_PARAMETER, false);
    report([call = std::move(call)](InputSink&) { call(); });
    return true;
}

bool HeadlessBackend::wait_for_reports() {
    // The empty task queues behind the reports already posted, so its completion means they have
    // been delivered.
    return loop_->reports.run_and_wait([] {});
}

std::unique_ptr<HeadlessBackend> open_headless_display(InputSink* sink) {
    auto backend = std::make_unique<HeadlessBackend>(sink);
    // On failure no thread was started, so destroying the backend here has nothing to join.
    if (!backend->start()) return nullptr;
    return backend;
}

}  // namespace kelvo::display
