/*
 * The headless display: windows that exist only in memory, for machines
 * without a window system and for tests.
 *
 * A window keeps its place, its mapped state, its title and its pixels:
 * present() stores pixels and read_pixels() returns what was last stored
 * (the background where nothing was), mapped or not; allocate_pixels() is
 * plain memory, copied by present() like any other. The frame model is
 * fixed: every window, adopted ones included, has kFrame around its client
 * area, as if a window manager drew a thin border and a caption. A window
 * created without a position is placed with its outer top-left corner at
 * (0, 0). The screen is kScreenSize and never changes.
 *
 * Reports follow what the calls do, as the X server would send them: show
 * reports the map and an expose of the whole client area, hide and minimise
 * (there is nothing to iconify to, so it hides) report the unmap, move and
 * resize report the new placement (resize of a mapped window also exposes
 * it). Nothing else happens by itself: no input and no focus changes except
 * what a test injects through the inject_* hooks. Reports reach the sink on
 * the backend's own event thread, in order; wait_for_reports() waits until
 * they all have.
 *
 * query_devices() tells the keys and buttons that the injected reports left
 * down and the place of the last injected pointer report (none before one).
 * Foreign windows exist only when a test announces them with
 * add_foreign_window(); adopt_foreign_window() refuses any other id.
 * Threads: one mutex guards every window of the backend; reports are queued
 * to the event thread outside it.
 * Depends on: display.h, task_queue.h, window_handles.h, kernel/last_error.h.
 */
#ifndef KELVO_PLATFORM_DISPLAY_HEADLESS_HEADLESS_DISPLAY_H
#define KELVO_PLATFORM_DISPLAY_HEADLESS_HEADLESS_DISPLAY_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/task_queue.h"

namespace kelvo::display {

struct HeadlessWindow;
struct HeadlessGeometry;

class HeadlessBackend final : public Backend {
public:
    static constexpr FrameExtents kFrame{4, 24, 4, 4};
    static constexpr Size kScreenSize{1920, 1080};

    // Use open_headless_display().
    explicit HeadlessBackend(InputSink* sink);
    ~HeadlessBackend() override;

    bool start();

    const char* name() const override { return "headless"; }
    Size screen_size() override { return kScreenSize; }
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
    FrameExtents new_window_frame() override { return kFrame; }
    bool present(WindowHandle window, const PixelView& source, Point source_origin, const Rect& client_area) override;
    bool sync() override { return true; }
    // From the key and pointer reports injected so far, focus or not.
    bool query_devices(DeviceState& out) override;
    std::uint32_t* allocate_pixels(Size size) override;
    bool free_pixels(std::uint32_t* pixels) override;
    // Presents copy in any case: there is nothing to share with.
    bool share_in_place(std::uint32_t* pixels, Size size, void* mapping, std::size_t mapping_bytes) override;
    bool unshare_in_place(std::uint32_t* pixels) override;
    bool read_pixels(WindowHandle window, const Rect& client_area, std::uint32_t* out,
                     std::ptrdiff_t out_stride) override;

    // Test hooks: each reports to the sink as if the window system had sent it.
    bool inject_key(WindowHandle window, const KeyEvent& event);
    bool inject_pointer(WindowHandle window, const PointerEvent& event);
    bool inject_expose(WindowHandle window, const Rect& damaged);
    bool inject_focus(WindowHandle window, bool focused);
    bool inject_close_request(WindowHandle window);
    // Reports a lost display; the process ends (see InputSink::on_display_lost).
    void inject_display_lost();
    // Runs `call` on the event thread in turn with the reports: a call that
    // waits holds back every report made after it, as a busy window system would.
    bool inject_call(std::function<void()> call);
    // Returns once every report made so far has reached the sink.
    bool wait_for_reports();

    // Announces another program's window, so that adopt_foreign_window(native_id)
    // finds it. False (ERROR_ALREADY_EXISTS) when the id is taken,
    // (ERROR_INVALID_PARAMETER) for id 0 or an outer rectangle smaller than the frame.
    bool add_foreign_window(std::uint64_t native_id, const Rect& outer, bool mapped);
    // A window's current title, for tests.
    std::optional<std::string> title(WindowHandle window);

private:
    using Report = std::function<void(InputSink&)>;

    // What the event thread uses. Shared with it, so that a backend destroyed
    // from inside a report leaves the thread something valid to finish with.
    struct EventLoop {
        TaskQueue reports;
        bool stopping = false;  // event thread only
    };

    std::shared_ptr<HeadlessWindow> find(WindowHandle window);
    std::shared_ptr<HeadlessWindow> find_own(WindowHandle window);
    void report(Report report);
    Placement placement_locked(const HeadlessGeometry& geometry) const;
    bool set_mapped(WindowHandle window, bool mapped);
    static void run_event_loop(const std::shared_ptr<EventLoop>& loop);

    InputSink fallback_sink_;  // the defaults, for a null sink
    InputSink* const sink_;
    const std::shared_ptr<EventLoop> loop_;
    std::thread event_thread_;

    std::mutex mutex_;  // guards everything below and every window's state
    std::vector<WindowHandle> handles_;
    std::map<std::uint64_t, std::shared_ptr<HeadlessGeometry>> foreign_;
    std::map<std::uint32_t*, std::unique_ptr<std::uint32_t[]>> pixel_blocks_;
    std::uint64_t next_native_id_ = 0x00400001;
    DeviceState devices_;
};

// A headless display reporting to `sink` (null: reports are dropped). Null
// (last error set) only when its event thread cannot be started.
std::unique_ptr<HeadlessBackend> open_headless_display(InputSink* sink);

}  // namespace kelvo::display

#endif
