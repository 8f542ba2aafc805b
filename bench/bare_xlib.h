/*
 * Bare Xlib doing what the benchmarks compare kelvo with: a mapped, exposed
 * 640x480 window on a connection of its own, and a frame in an MIT-SHM image.
 * Depends on: Xlib, the MIT-SHM extension, System V shared memory.
 */
#ifndef KELVO_BENCH_BARE_XLIB_H
#define KELVO_BENCH_BARE_XLIB_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::bench {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 480;

// A frame with a different value in every pixel nearby, so nothing can be skipped.
inline std::vector<std::uint32_t> test_frame() {
    std::vector<std::uint32_t> frame(kFrameWidth * kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x)
            frame[y * kFrameWidth + x] = static_cast<std::uint32_t>(x * 0x010203 ^ y * 0x030201);
    }
    return frame;
}

// A mapped, exposed 640x480 window of bare Xlib on a connection of its own, in one of the screen's 640x480 slots.
struct BareWindow {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;

    bool open(const std::string& display_name, int slot) {
        display = XOpenDisplay(display_name.c_str());
        if (!display) return false;
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), (slot % 3) * kFrameWidth,
                                     (slot / 3) * kFrameHeight, kFrameWidth, kFrameHeight, 0, 0, 0);
        XSelectInput(display, window, ExposureMask);
        XMapWindow(display, window);
        XEvent event;
        do {
            XNextEvent(display, &event);
        } while (event.type != Expose);
        gc = XCreateGC(display, window, 0, nullptr);
        return true;
    }
    ~BareWindow() {
        if (display) XCloseDisplay(display);
    }
};

// A shared image the size of a frame, attached to a bare connection.
struct BareSharedImage {
    Display* display = nullptr;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;

    bool make(Display* connection, const std::vector<std::uint32_t>& frame) {
        display = connection;
        const int screen = DefaultScreen(display);
        image = XShmCreateImage(display, DefaultVisual(display, screen),
                                static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, nullptr, &segment,
                                kFrameWidth, kFrameHeight);
        if (!image) return false;
        segment.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * kFrameHeight, IPC_CREAT | 0600);
        segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = True;
        XShmAttach(display, &segment);
        XSync(display, False);
        shmctl(segment.shmid, IPC_RMID, nullptr);
        for (int y = 0; y < kFrameHeight; ++y) {
            std::copy_n(frame.data() + y * kFrameWidth, kFrameWidth,
                        reinterpret_cast<std::uint32_t*>(image->data + y * image->bytes_per_line));
        }
        return true;
    }
    ~BareSharedImage() {
        if (!image) return;
        XShmDetach(display, &segment);
        image->data = nullptr;
        XDestroyImage(image);
        shmdt(segment.shmaddr);
    }
};

}  // namespace kelvo::bench

#endif
