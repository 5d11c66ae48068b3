// Key codes and key texts: the display text of a key code and the key code a key text names.
//
// A key code holds the character typed in bits 0-15, the key value in bits 16-23 (a special key's
// number, or the ASCII code 33-126 of a printable key in upper case) and the modifiers in bits 24-27
// (1 Shift, 2 Ctrl, 4 Alt, 8 Command), bit 29 marks a digit from the numeric keypad. Main thread only:
// returned texts live in shared buffers that the next call overwrites. Translated names come from the
// toolkit's message catalogue, the built-in name when it has none.
#pragma once

#include "platform/win/types.h"

#include <cstdint>

inline constexpr uint32_t UI_KEY_SHIFT = 1;
inline constexpr uint32_t UI_KEY_CTRL = 2;
inline constexpr uint32_t UI_KEY_ALT = 4;
inline constexpr uint32_t UI_KEY_COMMAND = 8;
inline constexpr int UI_KEY_MODIFIER_SHIFT = 24;
inline constexpr int UI_KEY_VALUE_SHIFT = 16;
inline constexpr uint32_t UI_KEY_KEYPAD = 1u << 29;
// Composition: the unit is followed by further units of one text; the text is reduced to its last unit.
inline constexpr uint32_t UI_KEY_CONTINUED = 1u << 30;
inline constexpr uint32_t UI_KEY_REPLACE = 1u << 31;

// Key values of the special keys the toolkit itself acts on.
inline constexpr uint32_t UI_KEY_ESC = 1;
inline constexpr uint32_t UI_KEY_LEFT = 4;
inline constexpr uint32_t UI_KEY_DOWN = 7;
inline constexpr uint32_t UI_KEY_TAB = 9;
inline constexpr uint32_t UI_KEY_ENTER = 13;
inline constexpr uint32_t UI_KEY_F6 = 20;
inline constexpr uint32_t UI_KEY_MENU = 27;

inline constexpr uint32_t ui_key_modifiers(uint32_t key) {
    return (key >> UI_KEY_MODIFIER_SHIFT) & 0xF;
}
inline constexpr uint32_t ui_key_value(uint32_t key) {
    return (key >> UI_KEY_VALUE_SHIFT) & 0xFF;
}
inline constexpr uint32_t ui_key_code(uint32_t modifiers, uint32_t value, uint32_t character = 0) {
    return (modifiers << UI_KEY_MODIFIER_SHIFT) | (value << UI_KEY_VALUE_SHIFT) | (character & 0xFFFF);
}

// Which name table a name belongs to.
inline constexpr int UI_KEY_NAMES = 0;
inline constexpr int UI_MODIFIER_NAMES = 1;

// The text of a key (Ctrl+Shift+Left Arrow); symbolic shows the keys' symbols.
const char16_t* _ui_key_to_text(uint32_t key, int symbolic, int translated);
// The name of a key value or a modifier bit, an empty text when the table has no row for it.
const char16_t* _ui_key_name(uint32_t value, int table, int symbolic, int translated);
// The key code that a key text names (words joined by blanks, "+" or "-"); words that name nothing
// are ignored.
uint32_t _ui_split_key_text(const char16_t* text);
// The key value or modifier bit whose name is the word without regard to case, 0 for none.
uint32_t _ui_key_name_lookup(const char16_t* word, int table, int compare_symbols, int translated);

// The key code of a native key or mouse message through the conversion of the current
// system-dependent level: the native layer's (level 2); the other levels give 0.
uint32_t _uint_event_to_key_code(const plat::win::Msg* message);
// The native layer's conversion; a null message gives the modifiers held now.
uint32_t _uint_msg_to_key_code(const plat::win::Msg* message);

// The character of the key, in legacy mode (unless the display is the window system's) as the code
// of the current language's code page, "?" for a character it lacks.
uint32_t _ui_key_to_char(uint32_t key);
// Joins key codes into one text: a unit with UI_KEY_CONTINUED is kept and gives an empty text;
// without it the text so far is returned (reduced to this last unit with UI_KEY_REPLACE) and the next
// key starts a new text. *continued gets the key's UI_KEY_CONTINUED bit.
const char16_t* _ui_key_compose_text(uint32_t key, int* continued);
// 1 for a key a text field takes as typing.
int _ui_key_is_typing(uint32_t key);
// 1 for a key that may be an accelerator: not a mnemonic, Tab or the Menu key; Enter only with a
// modifier; a typing key only while the typing-keys-as-accelerators flag is set.
int _ui_key_is_accelerator(uint32_t key);

// The typing-keys-as-accelerators flag (global attribute 4056), 0 at first.
int _ui_krn_typing_accel_flag(void);
void _ui_krn_set_typing_accel_flag(int on);
