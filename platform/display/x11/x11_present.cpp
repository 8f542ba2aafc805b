/*
 * Pixels into and out of X11 windows: present(), read_pixels() and the
 * shared memory buffers behind them.
 *
 * Shared memory (MIT-SHM) is tried on the first large present that would use
 * it (a window's fourth, or the first allocate_pixels()): it needs the
 * extension and a local connection (a Unix socket), and attaching a segment
 * must work (a server in another IPC namespace cannot see ours); if any of
 * that fails, every present uses plain puts from then on. Asking for the
 * extension takes three round trips, which a window's first paint does not
 * wait for.
 * A present is left out while it would change nothing the server shows: a
 * window that has been sent nothing but its background shows that colour
 * wherever it is shown (the server fills it in), so a present of pixels all
 * of that colour is dropped. This spares a new window's first paints (the
 * erased background, then a cleared drawing) their puts of the whole frame;
 * the first present of anything else ends it for the window for good.
 * Each window gets two shared images the size of its client area, made on
 * its fourth large present and again after a resize. NOTE: the first large
 * presents (a window's first paint, its owner's first drawing) go out as
 * plain puts: fresh shared memory faults in page by page on both sides, and
 * made and filled for the first time it costs about twenty plain puts.
 * A buffer is idle, being filled (busy, not sent: it belongs to one
 * presenting thread, which copies into it holding no lock), or being read by
 * the server (busy, sent). The presenter copies in horizontal strips and
 * puts each strip as soon as it is in, so the server copies one strip while
 * we fill the next. The last strip asks for a completion event; once Xlib
 * has heard of that request or a later one, the buffer is idle again (the
 * display thread checks after every batch of events, sync() and a presenter
 * waiting for a buffer check too).
 * With two buffers a caller fills one while the server reads the other; it
 * waits only when both are still being read.
 * Small areas (and everything without shared memory) go out with XPutImage
 * straight from the caller's pixels: Xlib copies them into the request
 * before the call returns, so nothing has to wait for the server.
 * Memory from allocate_pixels() is a shared image attached once: presents
 * from it are a bare XShmPutImage, with no copy and no buffer to wait for.
 * share_in_place() makes the caller's own mapping such memory where it is: a
 * System V segment takes its bytes in and is attached over it (SHM_REMAP),
 * so pointers into it stay good.
 * Reading back uses XGetImage, so the window must be mapped and wholly on the
 * screen (X refuses otherwise: ERROR_NOT_SUPPORTED); parts covered by other
 * windows read as whatever covers them.
 * Depends on: x11_backend.h, pixel_transfer.h, kernel/last_error.h, Xlib,
 * MIT-SHM, <sys/shm.h>, <sys/socket.h>.
 */
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "platform/display/pixel_transfer.h"
#include "platform/display/x11/x11_backend.h"
#include "platform/kernel/last_error.h"

namespace kelvo::display::x11 {
namespace {

// Below this many pixels a plain put costs less than a shared buffer.
constexpr long kSharedMemoryMinimumPixels = 64 * 64;
// Large presents of a window that go out as plain puts before its buffers are made.
constexpr int kPlainPresentsFirst = 3;
// A present is cut into this many strips (each at least kMinimumStripRows high).
constexpr int kStrips = 4;
constexpr int kMinimumStripRows = 16;

constexpr int kHostByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// Whether the connection runs over a Unix socket, so that shared memory reaches the server.
bool connection_is_local(Display* connection) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(ConnectionNumber(connection), reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    return address.ss_family == AF_UNIX;
}

bool any_busy(const X11Window& window) {
    return std::any_of(window.buffers.begin(), window.buffers.end(), [](const ShmBuffer& b) { return b.busy; });
}

// Frees one buffer on our side and, if the server attached it, tells the server to let go.
void free_buffer(Display* connection, ShmBuffer& buffer, bool attached = true) {
    if (!buffer.image) return;
    if (attached) XShmDetach(connection, &buffer.segment);
    buffer.image->data = nullptr;  // shared memory, not Xlib's to free
    XDestroyImage(buffer.image);
    shmdt(buffer.segment.shmaddr);
    buffer = ShmBuffer{};
}

// Makes one buffer's image and segment; false when the system has no shared memory to give.
bool make_buffer(Display* connection, Visual* visual, int depth, Size size, ShmBuffer& buffer) {
    buffer = ShmBuffer{};
    XImage* image = XShmCreateImage(connection, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                    &buffer.segment, static_cast<unsigned>(size.width),
                                    static_cast<unsigned>(size.height));
    if (!image) return false;
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
    buffer.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (buffer.segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* address = shmat(buffer.segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(buffer.segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    buffer.segment.shmaddr = image->data = static_cast<char*>(address);
    buffer.segment.readOnly = True;  // the server only reads from it
    buffer.image = image;
    return true;
}

// Whether a present to `window` can be left out (see the top of this file);
// when it cannot, the window stops counting as bare.
bool shown_already(X11Window& window, const PixelView& source, Point from, Size size) {
    // Once false it stays false: a window's later presents need not take the lock for it.
    if (!window.bare.load(std::memory_order_relaxed)) return false;
    std::lock_guard<std::mutex> guard(window.present_mutex);
    if (!window.bare.load(std::memory_order_relaxed)) return false;
    if (block_is_colour(source, from, size, window.background)) return true;
    window.bare.store(false, std::memory_order_relaxed);
    return false;
}

}  // namespace

bool X11Backend::shared_memory_usable() {
    if (shared_memory_ == SharedMemory::untried) {
        shared_memory_ = SharedMemory::unusable;
        if (options_.allow_shared_memory && connection_is_local(connection_) && XShmQueryExtension(connection_)) {
            shm_event_base_ = XShmGetEventBase(connection_);
            shared_memory_ = SharedMemory::usable;
        }
    }
    return shared_memory_ == SharedMemory::usable;
}

bool X11Backend::uses_shared_memory() {
    ConnectionLock guard(connection_mutex_);
    return !closed_ && shared_memory_usable();
}

void X11Backend::free_buffers(X11Window& window) {
    std::lock_guard<std::mutex> guard(window.present_mutex);
    window.gone = true;
    for (ShmBuffer& buffer : window.buffers) {
        // A buffer being filled is its presenter's to free (it looks at `gone` next).
        if (!(buffer.busy && !buffer.sent)) free_buffer(connection_, buffer);
    }
    window.buffer_size = Size{};
    window.buffer_released.notify_all();
}

DWORD X11Backend::replace_buffers(const std::shared_ptr<X11Window>& window) {
    std::lock_guard<std::mutex> guard(window->present_mutex);
    if (window->gone) return ERROR_INVALID_HANDLE;
    // Another presenter may have got here first; the caller looks again either way.
    if (any_busy(*window) || window->buffer_size == window->client_size) return ERROR_SUCCESS;
    for (ShmBuffer& buffer : window->buffers) free_buffer(connection_, buffer);
    window->buffer_size = Size{};
    bool made = true;
    for (ShmBuffer& buffer : window->buffers) {
        made = made && make_buffer(connection_, visual_, depth_, window->client_size, buffer);
    }
    if (made) {
        ErrorTrap trap(connection_, watch_);
        for (ShmBuffer& buffer : window->buffers) XShmAttach(connection_, &buffer.segment);
        made = !trap.failed();
    }
    // Once the server has attached (or failed to), a segment goes when both sides let go.
    for (ShmBuffer& buffer : window->buffers) {
        if (buffer.image) shmctl(buffer.segment.shmid, IPC_RMID, nullptr);
    }
    if (!made) {
        for (ShmBuffer& buffer : window->buffers) free_buffer(connection_, buffer, /*attached=*/false);
        shared_memory_ = SharedMemory::unusable;
        return ERROR_NOT_SUPPORTED;
    }
    window->buffer_size = window->client_size;
    return ERROR_SUCCESS;
}

void X11Backend::release_finished_buffers(X11Window& window) {
    const unsigned long processed = LastKnownRequestProcessed(connection_);
    std::lock_guard<std::mutex> guard(window.present_mutex);
    bool released = false;
    for (ShmBuffer& buffer : window.buffers) {
        if (buffer.busy && buffer.sent && processed >= buffer.put_serial) {
            buffer.busy = false;
            released = true;
        }
    }
    if (released) window.buffer_released.notify_all();
}

void X11Backend::release_finished_buffers() {
    for (auto& [xid, window] : own_windows_) release_finished_buffers(*window);
}

std::uint32_t* X11Backend::allocate_pixels(Size size) {
    if (size.width < 1 || size.height < 1 || size.width > kMaxClientExtent || size.height > kMaxClientExtent) {
        return platform::fail(ERROR_INVALID_PARAMETER, nullptr);
    }
    std::uint32_t* pixels = nullptr;
    const DWORD error = request([&]() -> DWORD {
        auto block = std::make_unique<PixelBlock>();
        block->size = size;
        if (pixels_are_words_ && shared_memory_usable() && make_buffer(connection_, visual_, depth_, size, block->shared)) {
            ErrorTrap trap(connection_, watch_);
            XShmAttach(connection_, &block->shared.segment);
            const bool attached = !trap.failed();
            shmctl(block->shared.segment.shmid, IPC_RMID, nullptr);
            if (attached) {
                block->pixels = reinterpret_cast<std::uint32_t*>(block->shared.image->data);
                std::memset(block->pixels, 0, static_cast<std::size_t>(block->shared.image->bytes_per_line) * size.height);
                ++shared_pixel_blocks_;
            } else {
                free_buffer(connection_, block->shared, /*attached=*/false);
                shared_memory_ = SharedMemory::unusable;
            }
        }
        if (!block->pixels) {
            block->plain.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(size.width) * size.height]());
            if (!block->plain) return ERROR_NOT_ENOUGH_MEMORY;
            block->pixels = block->plain.get();
        }
        pixels = block->pixels;
        pixel_blocks_.push_back(std::move(block));
        return ERROR_SUCCESS;
    });
    return succeeded(error) ? pixels : nullptr;
}

void X11Backend::free_pixel_block(PixelBlock& block) {
    if (block.in_place) {
        // The memory is the caller's mapping: the server lets go, the caller unmaps it.
        XShmDetach(connection_, &block.shared.segment);
        block.shared.image->data = nullptr;
        XDestroyImage(block.shared.image);
        block.shared = ShmBuffer{};
        --shared_pixel_blocks_;
    } else if (block.shared.image) {
        free_buffer(connection_, block.shared);
        --shared_pixel_blocks_;
    }
    block.plain.reset();
    block.pixels = nullptr;
}

bool X11Backend::share_in_place(std::uint32_t* pixels, Size size, void* mapping, std::size_t mapping_bytes) {
    const long page = sysconf(_SC_PAGESIZE);
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const auto first = reinterpret_cast<std::uintptr_t>(pixels);
    const std::size_t pixel_bytes =
        static_cast<std::size_t>(std::max(size.width, 0)) * static_cast<std::size_t>(std::max(size.height, 0)) * 4;
    if (!pixels || !mapping || page <= 0 || size.width < 1 || size.height < 1 || size.width > kMaxClientExtent ||
        size.height > kMaxClientExtent || start % static_cast<std::uintptr_t>(page) != 0 ||
        mapping_bytes % static_cast<std::size_t>(page) != 0 || first < start || first % 4 != 0 ||
        first - start > mapping_bytes || mapping_bytes - (first - start) < pixel_bytes) {
        return platform::fail(ERROR_INVALID_PARAMETER, false);
    }
    const std::size_t used_bytes = first - start + pixel_bytes;
    return succeeded(request([&]() -> DWORD {
        if (!pixels_are_words_ || !shared_memory_usable()) return ERROR_NOT_SUPPORTED;
        auto block = std::make_unique<PixelBlock>();
        block->size = size;
        block->in_place = true;
        XImage* image = XShmCreateImage(connection_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                                        &block->shared.segment, static_cast<unsigned>(size.width),
                                        static_cast<unsigned>(size.height));
        if (!image) return ERROR_NOT_SUPPORTED;
        if (image->bytes_per_line != size.width * 4) {
            XDestroyImage(image);
            return ERROR_NOT_SUPPORTED;
        }
        const int id = shmget(IPC_PRIVATE, mapping_bytes, IPC_CREAT | 0600);
        void* staging = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);
        if (staging == reinterpret_cast<void*>(-1)) {
            if (id >= 0) shmctl(id, IPC_RMID, nullptr);
            XDestroyImage(image);
            return ERROR_NOT_SUPPORTED;
        }
        // The segment takes the bytes in, then takes the mapping's place.
        // NOTE: the bytes past the used ones are zero on both sides.
        std::memcpy(staging, mapping, used_bytes);
        const bool placed = shmat(id, mapping, SHM_REMAP) == mapping;
        shmdt(staging);
        if (!placed) {
            shmctl(id, IPC_RMID, nullptr);
            XDestroyImage(image);
            return ERROR_NOT_SUPPORTED;
        }
        block->shared.segment.shmid = id;
        block->shared.segment.shmaddr = static_cast<char*>(mapping);
        block->shared.segment.readOnly = True;
        image->data = reinterpret_cast<char*>(pixels);
        block->shared.image = image;
        bool attached;
        {
            ErrorTrap trap(connection_, watch_);
            XShmAttach(connection_, &block->shared.segment);
            attached = !trap.failed();
        }
        // Gone once both sides let go (the caller's unmapping is its letting go).
        shmctl(id, IPC_RMID, nullptr);
        if (!attached) {
            image->data = nullptr;
            XDestroyImage(image);
            shared_memory_ = SharedMemory::unusable;
            return ERROR_NOT_SUPPORTED;
        }
        block->pixels = pixels;
        pixel_blocks_.push_back(std::move(block));
        ++shared_pixel_blocks_;
        return ERROR_SUCCESS;
    }));
}

bool X11Backend::unshare_in_place(std::uint32_t* pixels) {
    return succeeded(request([&]() -> DWORD {
        auto found = std::find_if(pixel_blocks_.begin(), pixel_blocks_.end(), [pixels](const auto& block) {
            return block->in_place && block->pixels == pixels;
        });
        if (!pixels || found == pixel_blocks_.end()) return ERROR_INVALID_PARAMETER;
        free_pixel_block(**found);
        pixel_blocks_.erase(found);
        return ERROR_SUCCESS;
    }));
}

bool X11Backend::free_pixels(std::uint32_t* pixels) {
    return succeeded(request([&]() -> DWORD {
        auto found = std::find_if(pixel_blocks_.begin(), pixel_blocks_.end(),
                                  [pixels](const auto& block) { return !block->in_place && block->pixels == pixels; });
        if (!pixels || found == pixel_blocks_.end()) return ERROR_INVALID_PARAMETER;
        // NOTE: the server detaches after every put already asked of it, so
        // puts still in flight read valid memory.
        free_pixel_block(**found);
        pixel_blocks_.erase(found);
        return ERROR_SUCCESS;
    }));
}

const PixelBlock* X11Backend::shared_block_for(const PixelView& source, Point from, Size size) const {
    // The shared image describes rows of its own width; the source must have the same layout.
    const std::uint32_t* first = source.pixels + from.y * source.stride + from.x;
    const std::uint32_t* last = first + (size.height - 1) * source.stride + size.width - 1;
    for (const auto& block : pixel_blocks_) {
        if (!block->shared.image || source.stride != block->size.width) continue;
        const std::uint32_t* begin = block->pixels;
        const std::uint32_t* end = begin + static_cast<std::ptrdiff_t>(block->size.width) * block->size.height;
        if (std::less_equal<>()(begin, first) && std::less<>()(last, end)) return block.get();
    }
    return nullptr;
}

bool X11Backend::present(WindowHandle window, const PixelView& source, Point source_origin,
                         const Rect& client_area) {
    std::shared_ptr<X11Window> record = find_own(window);
    if (!record) return false;
    if (!pixels_are_words_) return platform::fail(ERROR_NOT_SUPPORTED, false);

    Size client;
    {
        std::lock_guard<std::mutex> guard(record->present_mutex);
        if (record->gone) return platform::fail(ERROR_INVALID_HANDLE, false);
        client = record->client_size;
    }
    const std::optional<PixelCopy> copy = clip_present(source, source_origin, client_area, client);
    if (!copy) return false;
    const Rect destination = copy->destination;
    if (destination.empty()) return true;
    const Size size{destination.width(), destination.height()};
    if (shown_already(*record, source, copy->source, size)) return true;
    if (shared_pixel_blocks_ > 0) {
        // From memory the server has attached: no copy, no buffer to wait for.
        bool from_block = false;
        const DWORD error = request([&]() -> DWORD {
            const PixelBlock* block = shared_block_for(source, copy->source, size);
            if (!block) return ERROR_SUCCESS;
            from_block = true;
            std::lock_guard<std::mutex> guard(record->present_mutex);
            if (record->gone) return ERROR_INVALID_HANDLE;
            const std::ptrdiff_t offset = (source.pixels + copy->source.y * source.stride + copy->source.x) - block->pixels;
            XShmPutImage(connection_, record->xid, gc_, block->shared.image,
                         static_cast<int>(offset % block->size.width), static_cast<int>(offset / block->size.width),
                         destination.left, destination.top, static_cast<unsigned>(size.width),
                         static_cast<unsigned>(size.height), False);
            return ERROR_SUCCESS;
        }, Replies::none);
        if (from_block || error != ERROR_SUCCESS) return succeeded(error);
    }
    const long pixels = static_cast<long>(size.width) * size.height;
    bool shared = false;
    if (pixels >= kSharedMemoryMinimumPixels) {
        {
            std::lock_guard<std::mutex> guard(record->present_mutex);
            shared = record->large_presents >= kPlainPresentsFirst;
            if (!shared) ++record->large_presents;
        }
        if (shared) {
            ConnectionLock guard(connection_mutex_);
            shared = !closed_ && shared_memory_usable();
        }
    }
    if (!shared) return put_image(record, source, destination, copy->source);

    // Take an idle buffer of the window's size, making the buffers first if need be.
    std::unique_lock<std::mutex> lock(record->present_mutex);
    ShmBuffer* buffer = nullptr;
    while (!buffer) {
        if (record->gone) return platform::fail(ERROR_INVALID_HANDLE, false);
        if (!(record->client_size == client)) {
            // Resized since the request was clipped: start over with the new size.
            lock.unlock();
            return present(window, source, source_origin, client_area);
        }
        const bool sized = record->buffer_size == client;
        if (sized) {
            for (ShmBuffer& candidate : record->buffers) {
                if (!candidate.busy) {
                    buffer = &candidate;
                    break;
                }
            }
            if (buffer) break;
        } else if (!any_busy(*record)) {
            lock.unlock();
            const DWORD error = request([&] { return replace_buffers(record); });
            if (error == ERROR_NOT_SUPPORTED) return put_image(record, source, destination, copy->source);
            if (error != ERROR_SUCCESS) return platform::fail(error, false);
            lock.lock();
            continue;
        }
        // Every buffer is still being read. The display thread cannot wait
        // for them (it is the one that sees them finish): it puts plainly.
        if (loop_->tasks.on_queue_thread()) {
            lock.unlock();
            return put_image(record, source, destination, copy->source);
        }
        // Completions may have come in already; look for them, then wait for
        // the display thread's word.
        lock.unlock();
        request([&] {
            XEventsQueued(connection_, QueuedAfterReading);
            release_finished_buffers(*record);
            return ERROR_SUCCESS;
        });
        lock.lock();
        const auto can_go_on = [&] {
            if (record->gone || !(record->client_size == client)) return true;
            if (!(record->buffer_size == client)) return !any_busy(*record);
            return std::any_of(record->buffers.begin(), record->buffers.end(),
                               [](const ShmBuffer& b) { return !b.busy; });
        };
        record->buffer_released.wait(lock, can_go_on);
    }
    buffer->busy = true;
    buffer->sent = false;
    lock.unlock();

    // Fill and put strip by strip; the buffer is ours alone until its last strip is sent.
    const std::ptrdiff_t row_pixels = buffer->image->bytes_per_line / static_cast<int>(sizeof(std::uint32_t));
    auto* rows = reinterpret_cast<std::uint32_t*>(buffer->image->data);
    const int strip_height = std::max(kMinimumStripRows, (destination.height() + kStrips - 1) / kStrips);
    for (int top = destination.top; top < destination.bottom; top += strip_height) {
        const int height = std::min(strip_height, destination.bottom - top);
        const bool last = top + height == destination.bottom;
        copy_block(source, Point{copy->source.x, copy->source.y + (top - destination.top)},
                   Size{destination.width(), height}, rows + top * row_pixels + destination.left, row_pixels);
        const DWORD error = request([&]() -> DWORD {
            std::lock_guard<std::mutex> guard(record->present_mutex);
            if (record->gone) {
                free_buffer(connection_, *buffer);
                return ERROR_INVALID_HANDLE;
            }
            buffer->put_serial = NextRequest(connection_);
            XShmPutImage(connection_, record->xid, gc_, buffer->image, destination.left, top, destination.left, top,
                         static_cast<unsigned>(destination.width()), static_cast<unsigned>(height),
                         last ? True : False);
            if (last) buffer->sent = true;
            return ERROR_SUCCESS;
        }, Replies::none);
        if (error != ERROR_SUCCESS) return platform::fail(error, false);
    }
    return true;
}

bool X11Backend::put_image(const std::shared_ptr<X11Window>& window, const PixelView& source,
                           const Rect& destination, Point from) {
    // An XImage cannot describe rows stored bottom-up: those go through a copy.
    std::vector<std::uint32_t> top_down;
    PixelView view = source;
    if (source.stride < 0) {
        try {
            top_down.resize(static_cast<std::size_t>(destination.width()) * destination.height());
        } catch (const std::bad_alloc&) {
            return platform::fail(ERROR_NOT_ENOUGH_MEMORY, false);
        }
        copy_block(source, from, Size{destination.width(), destination.height()}, top_down.data(),
                   destination.width());
        view = PixelView{top_down.data(), destination.width(), destination.width(), destination.height()};
        from = Point{0, 0};
    }
    return succeeded(request([&]() -> DWORD {
        {
            std::lock_guard<std::mutex> guard(window->present_mutex);
            if (window->gone) return ERROR_INVALID_HANDLE;
        }
        // NOTE: XCreateImage wants a writable pointer; XPutImage only reads through it.
        XImage* image = XCreateImage(connection_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<std::uint32_t*>(view.pixels)),
                                     static_cast<unsigned>(view.width), static_cast<unsigned>(view.height), 32,
                                     static_cast<int>(view.stride * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t))));
        if (!image) return ERROR_NOT_ENOUGH_MEMORY;
        // Our words are in the host's byte order; Xlib swaps them if the server's differs.
        image->byte_order = kHostByteOrder;
        XPutImage(connection_, window->xid, gc_, image, from.x, from.y, destination.left, destination.top,
                  static_cast<unsigned>(destination.width()), static_cast<unsigned>(destination.height()));
        image->data = nullptr;  // the caller's, not Xlib's to free
        XDestroyImage(image);
        return ERROR_SUCCESS;
    }, Replies::none));
}

bool X11Backend::read_pixels(WindowHandle window, const Rect& client_area, std::uint32_t* out,
                             std::ptrdiff_t out_stride) {
    std::shared_ptr<X11Window> record = find_own(window);
    if (!record) return false;
    if (!pixels_are_words_) return platform::fail(ERROR_NOT_SUPPORTED, false);
    Size client;
    {
        std::lock_guard<std::mutex> guard(record->present_mutex);
        client = record->client_size;
    }
    if (!check_read_request(client_area, client, out, out_stride)) return false;
    return succeeded(request([&]() -> DWORD {
        ErrorTrap trap(connection_, watch_);
        XImage* image = XGetImage(connection_, record->xid, client_area.left, client_area.top,
                                  static_cast<unsigned>(client_area.width()),
                                  static_cast<unsigned>(client_area.height()), AllPlanes, ZPixmap);
        trap.failed();
        if (!image) return ERROR_NOT_SUPPORTED;
        for (int y = 0; y < client_area.height(); ++y) {
            std::uint32_t* row = out + y * out_stride;
            for (int x = 0; x < client_area.width(); ++x) {
                row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0x00FFFFFF;
            }
        }
        XDestroyImage(image);
        return ERROR_SUCCESS;
    }));
}

}  // namespace kelvo::display::x11
