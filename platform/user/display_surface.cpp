/*
 * Window surfaces on the display: a 32-bit pixel buffer the size of the
 * client area, drawn into through display DCs, and a display window that
 * shows it.
 * NOTE: the buffer starts as zeroed memory (kernel/zeroed_memory.h) rather
 * than taken from the display's allocate_pixels or a zero-filled vector: it
 * comes as untouched zero pages, huge ones where there are some, which keeps
 * a window's creation (and so a program's first WM_PAINT) fast, while shared
 * pixels cost a server round trip and a fault on every small page. From the
 * fourth push on, the buffer moves (once) into the display's own pixel
 * memory, which it pushes without copying: a window that keeps being drawn
 * on pays for its pixels once, not on every push.
 *
 * Each DC gets its own Drawable, which carries the DC's clip (the paint
 * rectangle for BeginPaint, the whole client area for GetDC). What a drawing
 * call changes is gathered as one rectangle of pending damage and pushed
 * (presented) a few milliseconds later by the flushing thread, or at once when
 * a DC is released or the owning thread is about to wait for messages. A
 * large copy tells each of its two halves as finished once it is copied: from
 * the display's own memory a half is pushed at once, so the display takes the
 * first in while the second is copied, and a frame copied whole (a repaint,
 * a flush of the program's off-screen picture) shows whole without waiting
 * for the gathered push. A bitmap copied whole onto a window again and again
 * (a program's off-screen picture, flushed) becomes memory the display pushes
 * from: the copy then shows straight from the bitmap, while the rows are
 * copied into the buffer, and returns once the display has them.
 * Display windows and buffers are never smaller than 1 x 1 (the display's
 * minimum); a window whose client area is empty draws nothing. The user cannot
 * resize display windows (the program can, through SetWindowPos), so
 * WS_THICKFRAME and WS_MAXIMIZEBOX change nothing; WS_MINIMIZEBOX gives a
 * minimise box and CS_NOCLOSE takes the close box away. A window's DCs are
 * freed when the window goes.
 * Locks: the pixel buffer, its size and `closed_` are guarded by the GDI lock
 * (gdi::GdiLock), which every GDI drawing call holds while it draws through a
 * Drawable; the pending damage and the DC list by the surface's own mutex,
 * taken after the GDI lock when both are needed. Display calls that wait for
 * the display's thread are made with neither held; present(), which only
 * hands pixels over, is made under the GDI lock so the buffer cannot change
 * under it (the display's event thread, which an exposure comes on, only
 * presents if it gets the GDI lock without waiting). So are a bitmap's
 * sharing and the sync after a copy shown straight from it: they wait for
 * the window system, not for the display's thread.
 * Depends on: window_surface.h, display_link.h, damage_flusher.h,
 * gdi/gdi_objects.h, gdi/figure_style.h, kernel/last_error.h,
 * kernel/zeroed_memory.h.
 */
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/gdi/figure_style.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/zeroed_memory.h"
#include "platform/user/damage_flusher.h"
#include "platform/user/display_link.h"
#include "platform/user/window_surface.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

bool empty_rect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return empty_rect(r) ? RECT{0, 0, 0, 0} : r;
}

RECT bounding(const RECT& a, const RECT& b) {
    if (empty_rect(a)) return b;
    if (empty_rect(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

display::Size display_size(int width, int height) { return display::Size{std::max(width, 1), std::max(height, 1)}; }

class DisplaySurface;

// What one DC draws into: the surface's pixels, within the DC's clip.
class WindowDrawable final : public gdi::Drawable {
public:
    WindowDrawable(std::shared_ptr<DisplaySurface> surface, const RECT* clip)
        : surface_(std::move(surface)), whole_(clip == nullptr), clip_(clip ? *clip : RECT{}) {}

    gdi::Canvas canvas() override;
    void damaged(const RECT& area) override;
    void finished_part(const RECT& area) override;
    bool show_from_bitmap(gdi::Bitmap& source, const RECT& area, int dx, int dy) override;
    void wait_until_shown() override;
    const DisplaySurface* surface() const { return surface_.get(); }

private:
    const std::shared_ptr<DisplaySurface> surface_;
    const bool whole_;
    const RECT clip_;
};

class DisplaySurface final : public WindowSurface, public std::enable_shared_from_this<DisplaySurface> {
public:
    DisplaySurface(display::Backend& backend, display::WindowHandle window, int width, int height)
        : backend_(backend), window_(window), width_(width), height_(height) {}
    ~DisplaySurface() override { release_buffer(pixels_, shared_); }

    // Makes the pixel buffer; false (last error set) when there is no memory for it.
    bool allocate() {
        pixels_ = new_buffer(width_, height_);
        return pixels_ ? true : platform::fail(ERROR_NOT_ENOUGH_MEMORY, false);
    }

    void close() override {
        std::vector<std::pair<HDC, std::shared_ptr<WindowDrawable>>> dcs;
        std::uint32_t* pixels;
        bool shared;
        {
            gdi::GdiLock gdi;
            closed_ = true;
            pixels = std::exchange(pixels_, nullptr);
            shared = std::exchange(shared_, false);
            width_ = height_ = 0;
        }
        release_buffer(pixels, shared);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            dcs.swap(dcs_);
            pending_ = RECT{0, 0, 0, 0};
        }
        for (auto& [dc, drawable] : dcs) gdi::release_display_dc(dc, drawable.get());
        unlink_display_window(window_);
        backend_.destroy_window(window_);
    }

    void show(bool visible, bool minimized) override {
        if (!visible) backend_.hide_window(window_);
        else if (minimized) backend_.minimize_window(window_);
        else backend_.show_window(window_);
    }

    std::uint64_t place(const RECT& outer, int width, int height) override {
        bool resized;
        {
            gdi::GdiLock gdi;
            if (closed_) return 0;
            resized = width != width_ || height != height_;
        }
        if (resized) resize(width, height);
        std::uint64_t number = backend_.move_window(window_, display::Point{outer.left, outer.top});
        if (resized) number = std::max(number, backend_.resize_client(window_, display_size(width, height)));
        return number;
    }

    HDC get_dc(const RECT* clip) override {
        auto drawable = std::make_shared<WindowDrawable>(shared_from_this(), clip);
        HDC dc = gdi::create_display_dc(drawable);
        if (!dc) return nullptr;
        std::lock_guard<std::mutex> guard(mutex_);
        dcs_.emplace_back(dc, std::move(drawable));
        return dc;
    }

    bool release_dc(HDC dc) override {
        std::shared_ptr<WindowDrawable> drawable;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            auto it = std::find_if(dcs_.begin(), dcs_.end(), [dc](const auto& entry) { return entry.first == dc; });
            if (it == dcs_.end()) return false;
            drawable = std::move(it->second);
            dcs_.erase(it);
        }
        const bool released = gdi::release_display_dc(dc, drawable.get());
        flush();
        return released;
    }

    bool fill_background(HDC dc, HBRUSH brush) override {
        gdi::GdiLock gdi;
        std::shared_ptr<gdi::DeviceContext> context = gdi::find_dc(dc);
        auto fill = gdi::find_object<gdi::Brush>(brush, gdi::ObjectKind::brush);
        if (!context || !fill) return platform::fail(ERROR_INVALID_HANDLE, false);
        const auto* drawable = dynamic_cast<const WindowDrawable*>(context->drawable.get());
        if (!drawable || drawable->surface() != this) return platform::fail(ERROR_INVALID_HANDLE, false);

        // Paint as the DC would with the class brush selected, then put the DC's own brush back.
        std::shared_ptr<gdi::Brush> own = context->brush;
        gdi::select_into(context->brush, fill);
        gdi::PaintStorage storage;
        gdi::Paint paint;
        try {
            paint = gdi::paint_of(*context, storage);
        } catch (const std::bad_alloc&) {
            gdi::select_into(context->brush, own);
            return platform::fail(ERROR_NOT_ENOUGH_MEMORY, false);
        }
        gdi::select_into(context->brush, own);

        const gdi::Target target = gdi::target_of(*context);
        const gdi::Canvas canvas = gdi::canvas_of(target);
        const RECT& area = target.writable;
        if (empty_rect(area)) return true;
        // A buffer nothing has been drawn into is all zero, that is black, and
        // so is whatever the display shows of it (black is the display
        // window's background too): erasing it with black changes no pixel
        // here nor there. Sparing the fill and the push spares a new window's
        // first paint writing (and faulting in) its whole buffer, and starting
        // the flushing thread while it holds the GDI lock.
        if (pristine_ && paint.kind == gdi::Paint::Kind::solid && paint.pixel == 0) return true;
        for (int y = area.top; y < area.bottom; ++y) gdi::fill_span(canvas, y, area.left, area.right - 1, paint);
        if (target.notify) target.notify->damaged(area);
        return true;
    }

    // Comes on the display's event thread. A buffer in the display's memory
    // is pushed from at once, without waiting for the window's thread to
    // repaint; but only if the GDI lock is free: its holder may be inside a
    // present that waits for this very thread.
    void expose(const RECT& area) override {
        {
            gdi::GdiLock gdi(std::try_to_lock);
            if (gdi.owns() && shared_ && !closed_) {
                const RECT part = intersect(area, RECT{0, 0, width_, height_});
                if (!empty_rect(part)) present_locked(part);
                return;
            }
        }
        add_damage(area);
    }

    void flush() override {
        {
            // Most calls find nothing to push: they need not wait for the GDI lock.
            std::lock_guard<std::mutex> guard(mutex_);
            if (empty_rect(pending_)) return;
        }
        share_pixels();
        gdi::GdiLock gdi;
        RECT area;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            area = pending_;
            pending_ = RECT{0, 0, 0, 0};
        }
        area = intersect(area, RECT{0, 0, width_, height_});
        if (closed_ || empty_rect(area)) return;
        present_locked(area);
        ++pushes_;
    }

    // The canvas for a DC with this clip; the GDI lock is held.
    gdi::Canvas canvas_locked(bool whole, const RECT& clip) {
        if (closed_ || !pixels_ || width_ == 0 || height_ == 0) return {};
        const RECT bounds{0, 0, width_, height_};
        const RECT visible = whole ? bounds : intersect(clip, bounds);
        return gdi::Canvas{pixels_,      stride_locked(), width_,        height_,
                           visible.left, visible.top,     visible.right, visible.bottom};
    }

    // A DC has drawn into `area`; the GDI lock is held.
    void drawn(const RECT& area) {
        pristine_ = false;
        add_damage(area);
    }

    // A DC has drawn into `area` and goes on drawing elsewhere; the GDI lock
    // is held. A buffer in the display's memory is pushed from at once (no
    // copy, and the display takes it in meanwhile); any other waits its turn.
    void drawn_and_due(const RECT& area) {
        pristine_ = false;
        const RECT part = intersect(area, RECT{0, 0, width_, height_});
        if (!shared_ || closed_ || empty_rect(part)) return add_damage(area);
        present_locked(part);
    }

    // A large copy from `source` is about to copy `area` in (pixel (x, y)
    // from source pixel (x + dx, y + dy)); the GDI lock is held. From the
    // third such copy of a bitmap on, its pixels are the display's to push
    // from (made so in place, once), and the display takes the area straight
    // from them while the copy runs: a program's flush of its off-screen
    // picture costs about one push from its memory, not a copy and then a push.
    // NOTE: no push of this buffer can come between this present and the
    // copy (every push holds the GDI lock): none can show its older rows
    // over the newer ones.
    bool show_from_bitmap(gdi::Bitmap& source, const RECT& area, int dx, int dy) {
        if (closed_ || source.bits_per_pixel != 32 || source.bottom_up || !source.storage) return false;
        if (!source.display_shared()) {
            if (source.share_refused || ++source.screen_copies < kCopiesBeforeSharing) return false;
            void* mapping = nullptr;
            std::size_t mapping_bytes = 0;
            auto* pixels = reinterpret_cast<std::uint32_t*>(source.storage.get());
            if (!platform::zeroed_block_mapping(pixels, &mapping, &mapping_bytes) ||
                !backend_.share_in_place(pixels, display::Size{source.width, source.height}, mapping, mapping_bytes)) {
                source.share_refused = true;
                return false;
            }
            source.before_release = [backend = &backend_](std::uint8_t* storage) {
                backend->unshare_in_place(reinterpret_cast<std::uint32_t*>(storage));
            };
        }
        const display::PixelView view{reinterpret_cast<const std::uint32_t*>(source.storage.get()), source.width,
                                      source.width, source.height};
        if (!backend_.present(window_, view, display::Point{area.left + dx, area.top + dy},
                              display::Rect{area.left, area.top, area.right, area.bottom})) {
            return false;
        }
        pristine_ = false;
        return true;
    }

    // The display has read what show_from_bitmap() showed once it has carried
    // out every request so far.
    void wait_until_shown() { backend_.sync(); }

    // Notes an area to push and makes sure a push is coming.
    void add_damage(const RECT& area) {
        bool first;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            first = empty_rect(pending_);
            pending_ = bounding(pending_, area);
            first = first && !empty_rect(pending_);
        }
        if (first) schedule_flush(weak_from_this());
    }

private:
    // Pushes `area` (inside the buffer) to the display; the GDI lock is held.
    void present_locked(const RECT& area) {
        const display::PixelView view{pixels_, stride_locked(), width_, height_};
        backend_.present(window_, view, display::Point{area.left, area.top},
                         display::Rect{area.left, area.top, area.right, area.bottom});
    }

    // Rows of the buffer are as long as the (at least 1 pixel wide) buffer; the GDI lock is held.
    std::ptrdiff_t stride_locked() const { return std::max(width_, 1); }

    // Moves the buffer into the display's pixel memory once the window has
    // been pushed a few times; nothing changes when the display has none to
    // give. NOTE: not sooner, because a window's first paint takes two or
    // three pushes (its first WM_PAINT, then its owner's first drawing), and
    // the move's server round trip and copy would fall on that paint.
    static constexpr int kPushesBeforeSharing = 3;
    static constexpr int kCopiesBeforeSharing = 3;
    void share_pixels() {
        display::Size size;
        {
            gdi::GdiLock gdi;
            if (closed_ || shared_ || share_refused_ || pushes_ < kPushesBeforeSharing || !pixels_) return;
            size = display_size(width_, height_);
        }
        // NOTE: allocating waits for the display's thread: no lock is held for it.
        std::uint32_t* shared = backend_.allocate_pixels(size);
        std::uint32_t* unused = shared;
        bool unused_is_shared = true;
        {
            gdi::GdiLock gdi;
            if (!shared) {
                share_refused_ = true;
                return;
            }
            if (!closed_ && !shared_ && pixels_ && display_size(width_, height_) == size) {
                std::copy_n(pixels_, static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height),
                            shared);
                unused = std::exchange(pixels_, shared);
                unused_is_shared = false;
                shared_ = true;
            }
        }
        release_buffer(unused, unused_is_shared);
    }

    // Gives back a buffer: the display's pixel memory, or a zeroed block.
    void release_buffer(std::uint32_t* pixels, bool shared) {
        if (!pixels) return;
        if (shared) {
            backend_.free_pixels(pixels);
        } else {
            platform::free_zeroed(pixels);
        }
    }

    // Gives the buffer a new size, keeping what overlaps. Without memory for
    // the new size, the window draws nothing until its next resize.
    void resize(int width, int height) {
        std::uint32_t* next = new_buffer(width, height);
        std::uint32_t* old;
        bool old_shared = false;
        {
            gdi::GdiLock gdi;
            if (closed_) {
                old = next;
            } else {
                const int keep_width = next ? std::min(width, width_) : 0;
                const int keep_height = next ? std::min(height, height_) : 0;
                for (int y = 0; y < keep_height; ++y)
                    std::copy_n(pixels_ + y * stride_locked(), keep_width, next + static_cast<std::ptrdiff_t>(y) * std::max(width, 1));
                old = std::exchange(pixels_, next);
                old_shared = std::exchange(shared_, false);
                width_ = next ? width : 0;
                height_ = next ? height : 0;
                pushes_ = 0;
            }
        }
        release_buffer(old, old_shared);
    }

    // A zeroed buffer of at least 1 x 1 pixels, or null.
    static std::uint32_t* new_buffer(int width, int height) {
        const display::Size size = display_size(width, height);
        return static_cast<std::uint32_t*>(platform::allocate_zeroed(
            static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * sizeof(std::uint32_t)));
    }

    display::Backend& backend_;
    const display::WindowHandle window_;

    // Guarded by the GDI lock.
    std::uint32_t* pixels_ = nullptr;  // a zeroed block, or the display's pixel memory when shared_
    bool shared_ = false;
    bool share_refused_ = false;  // the display had no pixel memory to give
    int pushes_ = 0;              // pushes since the buffer was made
    bool pristine_ = true;        // no DC has drawn into the buffer: it is as zeroed as when it was made
    int width_;
    int height_;
    bool closed_ = false;

    std::mutex mutex_;  // guards the two below
    RECT pending_{0, 0, 0, 0};
    std::vector<std::pair<HDC, std::shared_ptr<WindowDrawable>>> dcs_;
};

gdi::Canvas WindowDrawable::canvas() { return surface_->canvas_locked(whole_, clip_); }

void WindowDrawable::damaged(const RECT& area) { surface_->drawn(area); }

void WindowDrawable::finished_part(const RECT& area) { surface_->drawn_and_due(area); }

bool WindowDrawable::show_from_bitmap(gdi::Bitmap& source, const RECT& area, int dx, int dy) {
    return surface_->show_from_bitmap(source, area, dx, dy);
}

void WindowDrawable::wait_until_shown() { surface_->wait_until_shown(); }

}  // namespace

std::shared_ptr<WindowSurface> WindowSurface::create(HWND window, DWORD style, UINT class_style, const RECT& outer,
                                                     int client_width, int client_height, const std::string& title) {
    display::Backend* backend = display_backend();
    if (!backend) return nullptr;
    display::WindowOptions options;
    options.position = display::Point{outer.left, outer.top};
    options.client_size = display_size(client_width, client_height);
    options.title = title;
    options.close_box = !(class_style & CS_NOCLOSE);
    options.minimize_box = (style & WS_MINIMIZEBOX) != 0;
    options.background = 0x000000;  // what an all-zero buffer shows (see fill_background)
    display::WindowHandle display_window = backend->create_window(options);
    if (!display_window) return nullptr;
    auto surface = std::make_shared<DisplaySurface>(*backend, display_window, client_width, client_height);
    if (!surface->allocate()) {
        const DWORD error = GetLastError();
        backend->destroy_window(display_window);
        return platform::fail(error, std::shared_ptr<WindowSurface>());
    }
    link_display_window(display_window, window);
    return surface;
}

}  // namespace kelvo::user
