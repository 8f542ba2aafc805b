/*
 * GdiSetBatchLimit and GdiFlush. The stand-in never batches: every call takes
 * effect before it returns, so GdiFlush has nothing to do. The batch limit is
 * still kept per thread (default 20; 0 asks for the default) so that a program
 * reading it back sees what it set.
 * Depends on: wingdi.h.
 */
#include "wingdi.h"

namespace {

constexpr DWORD kDefaultBatchLimit = 20;

// Owned by its thread alone: no lock needed.
thread_local DWORD batch_limit = kDefaultBatchLimit;

}  // namespace

extern "C" {

DWORD WINAPI GdiSetBatchLimit(DWORD limit) {
    const DWORD previous = batch_limit;
    batch_limit = limit == 0 ? kDefaultBatchLimit : limit;
    return previous;
}

BOOL WINAPI GdiFlush(void) { return TRUE; }

}  // extern "C"
