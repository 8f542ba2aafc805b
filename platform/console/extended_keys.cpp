/*
 * The extended-key table behind extended_key_for: one row per key with its
 * code alone and with Shift, Ctrl and Alt, and how its lead byte is chosen.
 *
 * Limits: one modifier column per key; when several modifiers are down, Alt
 * wins over Ctrl and Ctrl over Shift, as the runtime's key read does.
 * Depends on: winuser.h (virtual-key names).
 */
#include "platform/console/extended_keys.h"

#include <windows.h>

#include <array>

namespace kelvo::console {
namespace {

// NOTE: the PC keyboard gives the cursor block keys an E0 prefix to tell them
// from their numeric-keypad twins, and the key read passes that on as the
// lead; F11 and F12 came after the original keyboard and always lead with E0.
enum class Lead { enhanced_only, always_zero, always_e0 };

struct KeyRow {
    unsigned virtual_key;
    Lead lead;
    unsigned char plain;
    unsigned char shift;
    unsigned char control;
    unsigned char alt;
};

constexpr std::array<KeyRow, 22> kKeys{{
    {VK_HOME, Lead::enhanced_only, 0x47, 0x47, 0x77, 0x97},
    {VK_UP, Lead::enhanced_only, 0x48, 0x48, 0x8D, 0x98},
    {VK_PRIOR, Lead::enhanced_only, 0x49, 0x49, 0x84, 0x99},
    {VK_LEFT, Lead::enhanced_only, 0x4B, 0x4B, 0x73, 0x9B},
    {VK_RIGHT, Lead::enhanced_only, 0x4D, 0x4D, 0x74, 0x9D},
    {VK_END, Lead::enhanced_only, 0x4F, 0x4F, 0x75, 0x9F},
    {VK_DOWN, Lead::enhanced_only, 0x50, 0x50, 0x91, 0xA0},
    {VK_NEXT, Lead::enhanced_only, 0x51, 0x51, 0x76, 0xA1},
    {VK_INSERT, Lead::enhanced_only, 0x52, 0x52, 0x92, 0xA2},
    {VK_DELETE, Lead::enhanced_only, 0x53, 0x53, 0x93, 0xA3},
    // NOTE: winuser.h names only F1, F12 and F24; the function keys are consecutive.
    {VK_F1 + 0, Lead::always_zero, 0x3B, 0x54, 0x5E, 0x68},
    {VK_F1 + 1, Lead::always_zero, 0x3C, 0x55, 0x5F, 0x69},
    {VK_F1 + 2, Lead::always_zero, 0x3D, 0x56, 0x60, 0x6A},
    {VK_F1 + 3, Lead::always_zero, 0x3E, 0x57, 0x61, 0x6B},
    {VK_F1 + 4, Lead::always_zero, 0x3F, 0x58, 0x62, 0x6C},
    {VK_F1 + 5, Lead::always_zero, 0x40, 0x59, 0x63, 0x6D},
    {VK_F1 + 6, Lead::always_zero, 0x41, 0x5A, 0x64, 0x6E},
    {VK_F1 + 7, Lead::always_zero, 0x42, 0x5B, 0x65, 0x6F},
    {VK_F1 + 8, Lead::always_zero, 0x43, 0x5C, 0x66, 0x70},
    {VK_F1 + 9, Lead::always_zero, 0x44, 0x5D, 0x67, 0x71},
    {VK_F1 + 10, Lead::always_e0, 0x85, 0x87, 0x89, 0x8B},
    {VK_F12, Lead::always_e0, 0x86, 0x88, 0x8A, 0x8C},
}};

unsigned char lead_byte(Lead lead, bool enhanced) {
    switch (lead) {
    case Lead::enhanced_only: return enhanced ? 0xE0 : 0x00;
    case Lead::always_zero: return 0x00;
    case Lead::always_e0: return 0xE0;
    }
    return 0x00;
}

unsigned char code_for(const KeyRow& row, KeyModifiers modifiers) {
    if (modifiers.alt) return row.alt;
    if (modifiers.control) return row.control;
    if (modifiers.shift) return row.shift;
    return row.plain;
}

}  // namespace

std::optional<ExtendedKey> extended_key_for(unsigned virtual_key, bool enhanced, KeyModifiers modifiers) {
    for (const KeyRow& row : kKeys) {
        if (row.virtual_key == virtual_key) {
            return ExtendedKey{lead_byte(row.lead, enhanced), code_for(row, modifiers)};
        }
    }
    return std::nullopt;
}

}  // namespace kelvo::console
