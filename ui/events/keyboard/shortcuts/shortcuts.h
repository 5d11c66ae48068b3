// Shortcut tables: the accelerators and mnemonics that components register with an owner (their
// device, their popup ancestor, the MenuPane holding them, or "UI Desktop" for shortcuts of every
// dialog), finding the owner of a key (several owners of one key take turns), and activating
// accelerators and mnemonics through the classes' methods. Main thread only.
//
// A table is the owner's _ShortcutTable, an array of entries {key bits 16-31, component} in order:
// accelerators at the front, mnemonics at the end. A mnemonic key is a key code whose modifiers are
// exactly Alt and whose key value is 32 or more.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

struct ui_shortcut_entry {
    uint32_t key;
    DBHandle component;
};

// 1 for a mnemonic key.
int _ui_krn_is_mnemonic_key(uint32_t key);

// Adds the component's key to the owner's table: with add, a second equal entry is not made; without
// it, the component's entry of the same kind (mnemonic or not) takes the new key. 0, or -1 when the
// owner is the null handle or has no table.
int _ui_krn_shortcut_set(DBHandle component, uint32_t key, DBHandle owner, int add);
// Removes the component's first entry of the key; 0, or -1 for a null owner or an empty or missing
// table.
int _ui_krn_shortcut_del(DBHandle component, uint32_t key, DBHandle owner);
// Frees every entry of the owner's table and leaves it empty. 0.
int _ui_krn_delete_shortcut_table(DBHandle owner);

// Accelerators on the component's device table: set replaces the component's accelerator, add
// keeps others.
int _ui_krn_set_accelerator(DBHandle component, uint32_t key);
int _ui_krn_add_accelerator(DBHandle component, uint32_t key);
int _ui_krn_remove_accelerator(DBHandle component, uint32_t key);
// Mnemonics: Alt with the character's key value in upper case, on the MenuPane holding the
// component, else its popup ancestor, else its device.
int _ui_krn_mnemonic_set(DBHandle component, uint32_t character, int add);
int _ui_krn_set_mnemonic(DBHandle component, uint32_t character);
int _ui_krn_add_mnemonic(DBHandle component, uint32_t character);
int _ui_krn_mnemonic_remove(DBHandle component, uint32_t character);
int _ui_krn_remove_mnemonic(DBHandle component, uint32_t character);
// The table that holds the component's shortcuts of the kind of key (for other keys its device).
DBHandle _ui_krn_shortcut_owner(DBHandle component, uint32_t key);

// The number of entries of the key that the component's owner table holds (a popup menu of the
// component for the Menu key or its AcceleratorCode counts too); with need_input only components
// that may get input, with need_available only available and visible ones. The list (filled when
// asked for) holds the components; it is emptied again when nothing matched.
int _ui_krn_shortcut_collect(DBHandle component, uint32_t key, int need_input, int need_available,
                             DBHandle** list);
// Runs the shortcut-choice callbacks (global action 92) on the candidates; 1 when they changed the
// choice.
int _ui_krn_shortcut_choose(uint32_t key, DBHandle* chosen, const DBHandle* candidates, int count);
// Finds the owner of the key from the component: the focus device (the component's own device while a
// trail plays) and the devices above it, unless restricted to the component's own table. With several,
// the one after the component searched from (after the highlighted one in a menu pane). 1 when found.
int _ui_krn_match_shortcut(DBHandle component, uint32_t key, int restrict_search, int notify, DBHandle* owner,
                           int* several);
int _ui_krn_find_shortcut(DBHandle component, uint32_t key, DBHandle* owner, int* several);
int _ui_krn_has_own_shortcut(DBHandle component, uint32_t key);
// The accelerator's owner: "UI Desktop" first, then as the match, always the first candidate.
int _ui_krn_accelerator_owner(DBHandle component, uint32_t key, int restrict_search, int notify,
                              DBHandle* owner);
// 0 when the key-command hook claims the key, else whether an accelerator owner exists.
int _ui_krn_handles_key(DBHandle component, uint32_t key);
int _ui_krn_find_accelerator(DBHandle component, uint32_t key, DBHandle* owner);
// 0 when the key-command hook claims the key, else whether "UI Desktop" or the component's owner table
// has it.
int _ui_krn_has_shortcut(DBHandle component, uint32_t key);

// The owner's accelerator method's answer (0 when it took the key), 0 for an owner no longer valid,
// -1 when nothing took the key.
int _ui_krn_accelerator_activate(DBHandle component, uint32_t key);
// 1 when the mnemonic was handled; the owner found, the null handle for none.
int _ui_krn_mnemonic_activate(DBHandle component, uint32_t key, DBHandle* owner);

// Whether a key is bound to a command: the installed hook's answer, 0 without one.
using ui_key_command_fn = int (*)(uint32_t key);
void _ui_set_key_command_hook(ui_key_command_fn hook);
int _ui_key_command_hook(uint32_t key);
