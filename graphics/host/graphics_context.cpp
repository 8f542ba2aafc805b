// Construction of the graphics context at start-up and its teardown at exit.
//
// The context lives in static storage that is never released: its teardown
// may run on the window thread (when closing the window ends the program)
// while the drawing thread is still between two drawing steps, and the memory
// it may be reading must stay valid until the process is gone.
#include "graphics/host/graphics_context.h"

#include <cstdlib>
#include <new>

#include "graphics/host/window_lifecycle.h"

namespace {

void destroy_graphics_context();

// Holds the context without ever destroying it implicitly; the exit handler decides what to release.
union ContextStorage {
    ContextStorage() {
        new (&context) GraphicsContext();
        std::atexit(destroy_graphics_context);
    }
    ~ContextStorage() {}
    GraphicsContext context;
};

ContextStorage storage;

// The exit handler: gives up a window that is still open as graph_close does,
// leaves COM, then keeps the lock for the rest of the process's life, so that
// no other thread draws or repaints while the state goes away. The window
// surface's objects are released only on the drawing thread: on any other
// thread the drawing thread may be in the middle of a call that uses them.
void destroy_graphics_context() {
    GraphicsContext& context = storage.context;
    close_graphics_mode();
    CoUninitialize();
    // NOTE: the lock is never deleted: another thread may be waiting for it
    // (a repaint, or a drawing call), and it waits there until the process ends.
    EnterCriticalSection(&context.lock);
    if (GetCurrentThreadId() != context.constructing_thread) return;
    context.screen_ops.~ScreenDrawOps();
    context.surface_ops.~SurfaceDrawOps();
    context.window_surface.~WindowSurface();
}

}  // namespace

GraphicsContext& graphics_context = storage.context;

GraphicsContext::GraphicsContext() {
    InitializeCriticalSection(&lock);
    CoInitialize(nullptr);
    // The GDI calls of the starting thread are not batched.
    GdiSetBatchLimit(1);
    constructing_thread = GetCurrentThreadId();
    // Until a window opens, the screen is the target: the window surface, of
    // no size, and no window DC. Drawing then reaches nothing, and no public
    // call ever finds a null table.
    current_surface = &window_surface;
    current_ops = &screen_ops;
    target_dc = window_surface.memory_dc;
}
