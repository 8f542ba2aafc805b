/*
 * Key and pointer events to reports (see x11_input.h).
 * Depends on: x11_input.h, key_table.h, Xlib, XKBlib.h.
 */
#include "platform/display/x11/x11_input.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/display/x11/key_table.h"

namespace kelvo::display::x11 {
namespace {

// A keysym in this range carries its code point above the base: 0x010020AC stands for U+20AC.
constexpr unsigned long kUnicodeKeysymBase = 0x01000000;
constexpr unsigned long kUnicodeKeysymLast = 0x0110FFFF;

// The character a key press makes, from what XLookupString gave.
char32_t character_for(const char* text, int length, KeySym keysym) {
    // NOTE: XLookupString gives DEL for the Delete key, which types nothing on the platform.
    if (keysym == XK_Delete || keysym == XK_KP_Delete) return 0;
    // Without the unsigned cast a byte above 0x7F could sign-extend: 0xE9 would become 0xFFFFFFE9
    // instead of U+00E9.
    if (length == 1) return static_cast<unsigned char>(text[0]);  // Latin-1
    if (keysym >= kUnicodeKeysymBase + 0x100 && keysym <= kUnicodeKeysymLast) {
        return static_cast<char32_t>(keysym - kUnicodeKeysymBase);
    }
    // Keys with neither a single byte of text nor a Unicode keysym, such as arrows and function
    // keys, report no character.
    return 0;
}

// The group (layout) a core event state selects.
unsigned int group_of(unsigned int x_state) {
    // XKB puts the group in bits 13 and 14 of the state, so 0x2000 selects group 1.
    return (x_state >> 13) & 3;
}

}  // namespace

// Keeps the connection without owning it and asks the server nothing yet; the modifier masks are
// fetched when the first state is built.
InputTranslator::InputTranslator(Display* connection, bool detectable_auto_repeat)
    : connection_(connection), detectable_auto_repeat_(detectable_auto_repeat) {}

// Which of Mod1 to Mod5 means Alt or Num Lock is up to the server's mapping, so both masks are
// rebuilt from the keysyms attached to each modifier. The known flag is set first: if the mapping
// cannot be had, both masks stay 0 and Alt and Num Lock read as off until the next mapping change.
void InputTranslator::learn_modifier_masks() {
    masks_known_ = true;
    alt_mask_ = 0;
    num_lock_mask_ = 0;
    XModifierKeymap* map = XGetModifierMapping(connection_);
    if (!map) return;
    for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            // The map is one flat array with max_keypermod slots per modifier, unused ones holding
            // 0. With 4 slots each, Mod1 (index 3) starts at slot 12.
            const KeyCode keycode = map->modifiermap[modifier * map->max_keypermod + i];
            if (keycode == 0) continue;
            const KeySym keysym = XkbKeycodeToKeysym(connection_, keycode, 0, 0);
            if (keysym == XK_Alt_L || keysym == XK_Alt_R || keysym == XK_Meta_L || keysym == XK_Meta_R) {
                // A modifier's index is also its bit in the state: index 3 gives 8, which is
                // Mod1Mask.
                alt_mask_ |= 1u << modifier;
            }
            if (keysym == XK_Num_Lock) num_lock_mask_ |= 1u << modifier;
        }
    }
    XFreeModifiermap(map);
}

// X reports modifiers and buttons as they were just before the event, so callers handling a key or
// button must then patch in the change that the event itself makes.
InputState InputTranslator::state_before(unsigned int x_state) {
    if (!masks_known_) learn_modifier_masks();
    InputState state;
    state.shift = x_state & ShiftMask;
    state.control = x_state & ControlMask;
    state.alt = x_state & alt_mask_;
    state.caps_lock = x_state & LockMask;
    state.num_lock = x_state & num_lock_mask_;
    state.left_button = x_state & Button1Mask;
    state.middle_button = x_state & Button2Mask;
    state.right_button = x_state & Button3Mask;
    state.x1_button = x1_down_;
    state.x2_button = x2_down_;
    return state;
}

bool InputTranslator::translate_key(XKeyEvent& event, KeyEvent& out) {
    const bool pressed = event.type == KeyPress;
    // The mask keeps the index within the 256 bits of keys_down_.
    const unsigned keycode = event.keycode & 0xFF;
    // XPeekEvent blocks on an empty queue, hence the count first. The peeked press stays queued,
    // and since the dropped release leaves keys_down_ set, that press is reported with was_down
    // true.
    if (!pressed && !detectable_auto_repeat_ && XEventsQueued(connection_, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(connection_, &next);
        // An auto-repeat pair: the release says nothing, the press that follows repeats.
        if (next.type == KeyPress && next.xkey.keycode == event.keycode && next.xkey.time == event.time) return false;
    }

    char text[8];
    KeySym looked_up = NoSymbol;
    const int length = XLookupString(&event, text, sizeof text, &looked_up, nullptr);
    const KeySym unshifted = XkbKeycodeToKeysym(connection_, static_cast<KeyCode>(keycode), group_of(event.state), 0);
    // On the keypad Num Lock decides between, say, XK_KP_7 and XK_KP_Home, so the looked-up keysym
    // counts. Elsewhere the unshifted one does, so that Shift+1 stays the 1 key on a US layout.
    const KeySym meaning = is_keypad_keysym(looked_up) || is_keypad_keysym(unshifted) ? looked_up : unshifted;
    const ScanCode scan_code = scan_code_for_keycode(keycode);

    out = KeyEvent{};
    out.pressed = pressed;
    out.virtual_key = virtual_key_for_keysym(meaning);
    if (out.virtual_key == 0) out.virtual_key = virtual_key_for_scan_code(scan_code);
    out.scan_code = scan_code.code;
    out.extended = scan_code.extended;
    // Must be read before keys_down_ takes the new state below, or every press would look like a
    // repeat.
    out.was_down = keys_down_[keycode];
    out.character = pressed ? character_for(text, length, looked_up) : 0;
    out.time_ms = static_cast<std::uint32_t>(event.time);
    out.state = state_before(event.state);
    // The press of Shift arrives with ShiftMask still clear and its release with it still set; the
    // same holds for Control and Alt.
    if (out.virtual_key == x11::vk::shift) out.state.shift = pressed;
    if (out.virtual_key == x11::vk::control) out.state.control = pressed;
    if (out.virtual_key == x11::vk::menu) out.state.alt = pressed;
    keys_down_[keycode] = pressed;
    return true;
}

// Held keys are only ever set here, never cleared, so `out` should start with its keys false; the
// mouse buttons and locks are overwritten. Keysyms come from the first group, whatever layout is
// active.
void InputTranslator::add_devices(const char keymap[32], unsigned int pointer_mask, DeviceState& out) {
    for (unsigned keycode = 8; keycode < 256; ++keycode) {
        // One bit per keycode, lowest first: keycode 38 is bit 6 of byte 4.
        if (!(static_cast<unsigned char>(keymap[keycode / 8]) & (1u << (keycode % 8)))) continue;
        const KeySym keysym = XkbKeycodeToKeysym(connection_, static_cast<KeyCode>(keycode), 0, 0);
        unsigned key = virtual_key_for_keysym(keysym);
        if (key == 0) key = virtual_key_for_scan_code(scan_code_for_keycode(keycode));
        if (key == 0) continue;
        out.keys[key] = true;
        // The left or right variant is set in addition to the key found above.
        switch (keysym) {
            case XK_Shift_L: out.keys[vk::left_shift] = true; break;
            case XK_Shift_R: out.keys[vk::right_shift] = true; break;
            case XK_Control_L: out.keys[vk::left_control] = true; break;
            case XK_Control_R: out.keys[vk::right_control] = true; break;
            case XK_Alt_L:
            case XK_Meta_L: out.keys[vk::left_menu] = true; break;
            case XK_Alt_R:
            case XK_Meta_R:
            case XK_ISO_Level3_Shift: out.keys[vk::right_menu] = true; break;
            default: break;
        }
    }
    const InputState state = state_before(pointer_mask);
    out.caps_lock = state.caps_lock;
    out.num_lock = state.num_lock;
    out.keys[vk::left_button] = state.left_button;
    out.keys[vk::right_button] = state.right_button;
    out.keys[vk::middle_button] = state.middle_button;
    out.keys[vk::x1_button] = x1_down_;
    out.keys[vk::x2_button] = x2_down_;
}

// `out` is filled in even when the result is false, so callers must go by the result.
bool InputTranslator::translate_button(const XButtonEvent& event, PointerEvent& out) {
    const bool pressed = event.type == ButtonPress;
    out = PointerEvent{};
    out.client = Point{event.x, event.y};
    out.screen = Point{event.x_root, event.y_root};
    out.time_ms = static_cast<std::uint32_t>(event.time);
    out.state = state_before(event.state);
    out.action = pressed ? PointerAction::press : PointerAction::release;
    switch (event.button) {
        case Button1: out.button = MouseButton::left; out.state.left_button = pressed; return true;
        case Button2: out.button = MouseButton::middle; out.state.middle_button = pressed; return true;
        case Button3: out.button = MouseButton::right; out.state.right_button = pressed; return true;
        case 8:
            // The state above was built from the old flag, so both the flag, for later events, and
            // this report need the new value.
            x1_down_ = pressed;
            out.button = MouseButton::x1;
            out.state.x1_button = pressed;
            return true;
        case 9:
            x2_down_ = pressed;
            out.button = MouseButton::x2;
            out.state.x2_button = pressed;
            return true;
        default: break;
    }
    // Wheels: X presses and releases a button per notch; the press is the notch.
    if (!pressed || event.button < Button4 || event.button > 7) return false;
    out.action = event.button <= Button5 ? PointerAction::wheel : PointerAction::horizontal_wheel;
    // Buttons 4 (up) and 7 (right) count as positive, 5 and 6 as negative.
    out.wheel_delta = (event.button == Button4 || event.button == 7) ? 120 : -120;
    return true;
}

// Motion changes no button or modifier, so the state needs no patching.
PointerEvent InputTranslator::translate_motion(const XMotionEvent& event) {
    PointerEvent out;
    out.action = PointerAction::move;
    out.client = Point{event.x, event.y};
    out.screen = Point{event.x_root, event.y_root};
    out.time_ms = static_cast<std::uint32_t>(event.time);
    out.state = state_before(event.state);
    return out;
}

// Xlib's cached keysyms are refreshed first, because the masks, relearned when the next state is
// built, are derived from them.
void InputTranslator::keyboard_mapping_changed(XMappingEvent& event) {
    XRefreshKeyboardMapping(&event);
    masks_known_ = false;
}

// Replaces the whole set, so a key released while another window had the focus no longer makes its
// next press look like a repeat.
void InputTranslator::keys_down_are(const XKeymapEvent& event) {
    // NOTE: the vector's first byte covers keycodes 0-7, which no key has.
    for (unsigned keycode = 8; keycode < 256; ++keycode) {
        keys_down_[keycode] = (static_cast<unsigned char>(event.key_vector[keycode / 8]) >> (keycode % 8)) & 1;
    }
}

}  // namespace kelvo::display::x11
