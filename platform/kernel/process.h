/*
 * The calling process as the platform names it: a pseudo-handle that every
 * call taking a process handle understands as "this process". It is no entry
 * of the kernel handle table, so it never goes stale and needs no closing.
 * Depends on: winbase.h.
 */
#ifndef KELVO_PLATFORM_KERNEL_PROCESS_H
#define KELVO_PLATFORM_KERNEL_PROCESS_H

#include <cstdint>

#include "winbase.h"

namespace kelvo::platform {

// NOTE: the platform's value for the current process's pseudo-handle is -1.
inline HANDLE current_process_handle() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }

}  // namespace kelvo::platform

#endif
