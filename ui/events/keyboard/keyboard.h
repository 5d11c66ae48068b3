// Key codes and key texts: the display text of a key code and the key code a key text names.
//
// A key code holds the character typed in bits 0-15, the key value in bits 16-23 (a special key's
// number, or the ASCII code 33-126 of a printable key in upper case) and the modifiers in bits 24-27
// (1 Shift, 2 Ctrl, 4 Alt, 8 Command). Main thread only: returned texts live in one shared buffer
// that the next call overwrites. The names have no translations yet, so asking for translated names
// gives the built-in ones.
#pragma once

#include <cstdint>

inline constexpr uint32_t UI_KEY_SHIFT = 1;
inline constexpr uint32_t UI_KEY_CTRL = 2;
inline constexpr uint32_t UI_KEY_ALT = 4;
inline constexpr uint32_t UI_KEY_COMMAND = 8;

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
