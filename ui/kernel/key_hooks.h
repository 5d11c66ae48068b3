// What the kernel reaches of the key layer above it (shortcut tables and key processing), through
// hooks that layer installs; and the stack of shortcut-choice records that the global attributes of
// a shortcut-choice callback read. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

struct ui_krn_key_hooks {
    // 1 when an accelerator owner exists for the key from the component.
    int (*handles_key)(DBHandle component, uint32_t key);
    // The owner's accelerator answer (0 when taken), -1 when nothing took the key.
    int (*accelerator_activate)(DBHandle component, uint32_t key);
    // The components' key handlers' entry point.
    void (*dispatch_key)(DBHandle component, uint32_t key);
    // 1 when the component's key processing consumed the key (first pass).
    int (*process_key)(DBHandle component, uint32_t key);
    // 1 while a keyboard macro is being entered.
    int (*keyboard_macro_input)();
    // 0 when the bound macro clear took place, else 1.
    int (*keyboard_macro_clear)();
    // 1 when an owner of the key was found from the component (its owner and whether several own it).
    int (*find_shortcut)(DBHandle component, uint32_t key, DBHandle* owner, int* several);
};
// Installs the key layer's hooks (null: none); the table must outlive its use.
void _ui_krn_set_key_hooks(const ui_krn_key_hooks* hooks);
// Each answers as for no shortcut, no macro and nothing taken while no hook is installed: 0, -1,
// nothing, 0, 0, 1 and 0 (with no owner and not several).
int _ui_krn_key_handles_key(DBHandle component, uint32_t key);
int _ui_krn_key_accelerator_activate(DBHandle component, uint32_t key);
void _ui_krn_key_dispatch(DBHandle component, uint32_t key);
int _ui_krn_key_process(DBHandle component, uint32_t key);
int _ui_krn_key_macro_input();
int _ui_krn_key_macro_clear();
int _ui_krn_key_find_shortcut(DBHandle component, uint32_t key, DBHandle* owner, int* several);

// The native event code's flag that it is processing an event (0 while no probe is installed).
void _ui_krn_set_event_processing_probe(int (*probe)());
int _ui_krn_event_processing();

// One shortcut choice: the key, the chosen component and the candidates; the scratch block (built
// for an inquiry of the candidates' names) is freed with the record.
struct ui_krn_shortcut_choice {
    uint32_t key = 0;
    DBHandle chosen = DB_NULL_HANDLE;
    const DBHandle* candidates = nullptr;
    int count = 0;
    void* scratch = nullptr;
    ui_krn_shortcut_choice* below = nullptr;
};
void _ui_krn_push_shortcut_choice(ui_krn_shortcut_choice* record);
// Pops the record (the newest) and frees its scratch block.
void _ui_krn_pop_shortcut_choice(ui_krn_shortcut_choice* record);
// The newest record, null when no choice is being made.
ui_krn_shortcut_choice* _ui_krn_shortcut_choice_top();
