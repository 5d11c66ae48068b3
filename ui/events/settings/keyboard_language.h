// The language of the keyboard: toolkit language codes of keyboard layouts, the layout of a
// language, and the language recorded for the keyboard.
#pragma once

#include <cstdint>

// The toolkit language code of a keyboard layout (its language identifier in the low word), -1 for a
// language the toolkit does not know.
int _ui_layout_language(uintptr_t layout);
// The language code of the current keyboard layout (without a display, the toolkit's language).
int _ui_query_keyboard_language();
// Activates the first installed layout of the language for the process; a generic language
// activates nothing. 0, or -1 when no installed layout matches.
int _ui_activate_keyboard_language(int code);
// The native layer's answers of the two above.
int _uint_keyboard_language();
int _uint_activate_language_layout(int code);
// The language recorded for the keyboard, -1 until one is recorded.
int _ui_get_input_language();
void _ui_set_input_language(int code);
