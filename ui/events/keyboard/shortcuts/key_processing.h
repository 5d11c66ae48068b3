// The per-component key processing (mnemonics, accelerators, Enter, the arrow keys and F6), the
// dispatch of a component's keys with the optional keyboard-macro hooks, and forwarding keys to a
// dialog's revert-focus component. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// 1 when the key was consumed; the second pass tries a plain key as the mnemonic of a button.
int _ui_process_key(DBHandle component, uint32_t key, int second_pass);
// The entry point of the components' key handlers.
void _ui_dispatch_key(DBHandle component, uint32_t key);
// 1 when the key went to the revert-focus component (through its insert_key operation).
int _ui_key_forward_to_revert_focus(DBHandle component, uint32_t key);

// The shortcut overlay, a callback of the shortcut choice: a fading balloon "UI Show Shortcut N" on the
// desktop naming the chosen key. 0, the choice left as it was.
int _ui_show_shortcuts(void* data, void* data2);
// Installs the overlay once, when the hidden switch UI_SHOW_SHORTCUTS is set; the key processing calls it.
void _ui_show_shortcuts_install();

// The keyboard-macro functions bound by name, looked up once: without them input answers 0, clear 1
// and process 0.
int _ui_keyboard_macro_input();
int _ui_keyboard_macro_clear();
int _ui_keyboard_macro_process(uint32_t key);

// Installs the kernel's key hooks (shortcut owners, activation, dispatch, macro state).
void ui_shortcuts_install();
