// Holds the graphics context's lock for one scope.
#ifndef KELVO_GRAPHICS_HOST_CONTEXT_LOCK_H
#define KELVO_GRAPHICS_HOST_CONTEXT_LOCK_H

#include "graphics/host/graphics_context.h"

// Ties entering and leaving the critical section to an object's lifetime, so an early return also
// unlocks.
class ContextLock {
public:
    // Waits while another thread is inside; the owning thread may nest guards.
    ContextLock() { EnterCriticalSection(&graphics_context.lock); }
    ~ContextLock() { LeaveCriticalSection(&graphics_context.lock); }
    ContextLock(const ContextLock&) = delete;
    ContextLock& operator=(const ContextLock&) = delete;
};

#endif
