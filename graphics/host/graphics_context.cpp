#include "graphics/host/graphics_context.h"

GraphicsContext graphics_context;

GraphicsContext::GraphicsContext() {
    InitializeCriticalSection(&lock);
    CoInitialize(nullptr);
    // The GDI calls of the starting thread are not batched.
    GdiSetBatchLimit(1);
}

GraphicsContext::~GraphicsContext() {
    CoUninitialize();
    DeleteCriticalSection(&lock);
}
