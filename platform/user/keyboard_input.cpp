/*
 * Key events into WM_KEYDOWN/UP and WM_SYSKEYDOWN/UP (see input.h for the
 * message choice and the lParam layout).
 * Depends on: input.h, input_state.h, key_state.h, window.h, thread_queue.h.
 */
#include <atomic>

#include "platform/user/input.h"
#include "platform/user/input_state.h"
#include "platform/user/key_state.h"
#include "platform/user/thread_queue.h"
#include "platform/user/window.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

// Turns one device key event into one queued input message. deliver_key validates the event, folds
// left and right modifiers together, updates the shared Shift and Ctrl state and builds the
// message. The key history and the observer then see it before it joins the owning thread's queue.
constexpr UINT kF10 = VK_F1 + 9;

// The generic key the platform reports for a left or right modifier.
UINT generic_key(UINT vk) {
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU: return VK_MENU;
        default: return vk;
    }
}

// Atomic because one thread may install an observer while another is delivering a key.
std::atomic<KeyObserver> key_observer{nullptr};

LPARAM key_lparam(UINT scan, bool extended, bool down, bool previously_down, bool alt_held) {
    DWORD bits = 1u;  // repeat count
    // The mask keeps a larger scan code from spilling into the flag bits above.
    bits |= (scan & 0xFFu) << 16;
    if (extended) bits |= 1u << 24;
    if (alt_held) bits |= 1u << 29;
    // A release always counts as previously down: scan 0x1E gives 0x001E0001 on a first press and
    // 0xC01E0001 on release.
    if (previously_down || !down) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    return static_cast<LPARAM>(bits);
}

}  // namespace

void observe_keys(KeyObserver observer) { key_observer.store(observer); }

bool deliver_key(HWND handle, UINT vk, UINT scan, bool extended, bool down, bool previously_down, bool alt_held,
                 const KeyDetails& details) {
    std::shared_ptr<Window> window = handle ? window_table().get(handle) : nullptr;
    if (!window || vk == 0 || vk > 0xFF) return false;
    // Must test `vk`, since generic_key drops the left/right distinction.
    if (vk == VK_RCONTROL || vk == VK_RMENU) extended = true;
    const UINT key = generic_key(vk);
    const bool system = alt_held || key == kF10 || key == VK_MENU;
    UINT message;
    if (down) message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    else message = system ? WM_SYSKEYUP : WM_KEYUP;

    POINT cursor;
    {
        // The lock ends with this block, before queue_input, because this mutex must not be held
        // while a queue's is taken.
        InputState& state = input_state();
        std::lock_guard<std::mutex> guard(state.mutex);
        if (key == VK_SHIFT) state.shift = down;
        if (key == VK_CONTROL) state.control = down;
        cursor = state.cursor;
    }
    InputMessage input;
    input.msg = MSG{handle,
                    message,
                    key,
                    key_lparam(scan, extended, down, previously_down, alt_held),
                    details.time ? details.time : message_time(),
                    cursor};
    // Recorded before queueing, so the history already has the press when the window's thread
    // retrieves the message.
    if (down) note_key_press(key, previously_down);
    // Loaded once, so the pointer tested is the pointer called even if observe_keys changes it
    // meanwhile.
    if (KeyObserver observer = key_observer.load()) {
        observer(input.msg.message, input.msg.wParam, input.msg.lParam, details.character);
    }
    input.key = static_cast<BYTE>(key);
    input.key_down = down;
    input.character = details.character;
    queue_input(*window->owner, input);
    return true;
}

}  // namespace kelvo::user
