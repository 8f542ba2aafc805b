/*
 * The frame model: how much a window's frame (borders and caption) adds
 * around its client area, for a given style. AdjustWindowRectEx, the window
 * rectangle and the client rectangle all follow it, so they always agree.
 * Depends on: windef.h.
 */
#ifndef KELVO_PLATFORM_USER_FRAME_MODEL_H
#define KELVO_PLATFORM_USER_FRAME_MODEL_H

#include "windef.h"

namespace kelvo::user {

struct FrameExtents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The frame thicknesses on each side of the client area for these styles.
FrameExtents frame_extents(DWORD style, DWORD ex_style);

}  // namespace kelvo::user

#endif
