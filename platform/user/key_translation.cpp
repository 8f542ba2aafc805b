/*
 * TranslateMessage: the character a key press makes, posted as WM_CHAR (or
 * WM_SYSCHAR for WM_SYSKEYDOWN) at the front of the thread's posted messages
 * so that it is the next message retrieved.
 *
 * The character is the one the display reported with the key, when it did
 * (its keyboard layout applies). Otherwise the layout is US English: Shift and Ctrl (and Caps Lock for letters) are
 * taken from the thread's view of the keyboard, i.e. as of the key message
 * being translated, not as of now. Ctrl with a letter makes the control
 * character 1..26; Ctrl with Alt makes nothing (no AltGr layer). As on the
 * platform, the result is TRUE for any of the four key messages whether or
 * not a character came of it, FALSE for other messages.
 * Depends on: thread_queue.h, kernel/last_error.h.
 */
#include "platform/kernel/last_error.h"
#include "platform/user/key_character.h"
#include "platform/user/thread_queue.h"
#include "winuser.h"

namespace kelvo::user {
namespace {

// The character of an unshifted/shifted punctuation key, or kNoCharacter.
int punctuation(UINT vk, bool shift) {
    switch (vk) {
        case VK_OEM_1: return shift ? ':' : ';';
        case VK_OEM_PLUS: return shift ? '+' : '=';
        case VK_OEM_COMMA: return shift ? '<' : ',';
        case VK_OEM_MINUS: return shift ? '_' : '-';
        case VK_OEM_PERIOD: return shift ? '>' : '.';
        case VK_OEM_2: return shift ? '?' : '/';
        case VK_OEM_3: return shift ? '~' : '`';
        case VK_OEM_4: return shift ? '{' : '[';
        case VK_OEM_5:
        case VK_OEM_102: return shift ? '|' : '\\';
        case VK_OEM_6: return shift ? '}' : ']';
        case VK_OEM_7: return shift ? '"' : '\'';
        default: return kNoCharacter;
    }
}

// The character the key makes with Ctrl held, or kNoCharacter.
int control_character(UINT vk) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<int>(vk - 'A' + 1);
    switch (vk) {
        case VK_OEM_4: return 0x1B;
        case VK_OEM_5: return 0x1C;
        case VK_OEM_6: return 0x1D;
        case VK_RETURN: return '\n';
        case VK_BACK: return 0x7F;
        case VK_SPACE: return ' ';
        case VK_ESCAPE: return 0x1B;
        default: return kNoCharacter;
    }
}

}  // namespace

int us_layout_character(UINT vk, const KeyboardState& keyboard) {
    if (keyboard.control) return keyboard.alt ? kNoCharacter : control_character(vk);
    const bool shift = keyboard.shift;
    if (vk >= 'A' && vk <= 'Z') {
        const bool upper = shift != keyboard.caps_lock;
        return static_cast<int>(upper ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_BACK: return '\b';
        case VK_TAB: return '\t';
        case VK_ESCAPE: return 0x1B;
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DECIMAL: return '.';
        case VK_DIVIDE: return '/';
        default: return punctuation(vk, shift);
    }
}

int reported_key_character(UINT message, WPARAM wparam, LPARAM lparam) {
    const RetrievedKey& last = current_queue()->keyboard.last_key;
    const bool same = last.msg.message == message && last.msg.wParam == wparam && last.msg.lParam == lparam;
    return same ? last.character : kNoCharacter;
}

}  // namespace kelvo::user

extern "C" {

BOOL WINAPI TranslateMessage(const MSG* msg) {
    using namespace kelvo::user;
    if (!msg) return kelvo::platform::fail(ERROR_INVALID_PARAMETER, FALSE);
    switch (msg->message) {
        case WM_KEYUP:
        case WM_SYSKEYUP: return TRUE;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: break;
        default: return FALSE;
    }
    std::shared_ptr<ThreadQueue> queue = current_queue();
    const RetrievedKey& last = queue->keyboard.last_key;
    const bool reported = last.character >= 0 && last.msg.hwnd == msg->hwnd && last.msg.message == msg->message &&
                          last.msg.wParam == msg->wParam && last.msg.lParam == msg->lParam && last.msg.time == msg->time;
    const KeyboardView& keys = queue->keyboard;
    int character = reported ? last.character
                             : us_layout_character(static_cast<UINT>(msg->wParam),
                                                   KeyboardState{keys.shift(), keys.control(), keys.alt(), keys.caps_lock});
    if (reported && character == 0) character = kNoCharacter;
    // NOTE: characters beyond Latin-1 have no ANSI code; the platform sends '?' for them.
    if (character > 0xFF) character = '?';
    if (character != kNoCharacter) {
        const UINT char_message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        post_first(*queue, MSG{msg->hwnd, char_message, static_cast<WPARAM>(character), msg->lParam, msg->time, msg->pt});
    }
    return TRUE;
}

}  // extern "C"
