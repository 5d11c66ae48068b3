// The toolkit's small hooks and stored values: the modal hook, the event filter, the invisible pick
// mode, the graph select flag, the input validation bound as "parse_lf", and the extension points
// that nothing in the toolkit installs.
#pragma once

#include "platform/win/user.h"
#include "ui/resources/db/db.h"

// The modal hook: while it answers non-zero, focus handling and the other callers act as during
// trail playback. Installed by global operation 6062; none at start.
using ui_modal_hook_fn = int (*)();
void _ui_set_modal_hook(ui_modal_hook_fn hook);
// The hook's answer, 0 without a hook.
int _ui_modal_hook_active();

// The event filter the window layer installs and removes, asked before an event is dispatched.
using ui_event_filter_fn = int (*)(void* event, void* data);
void _ui_set_event_filter(ui_event_filter_fn filter, void* data);
// 0 when the filter answers 0, else 1; 1 without a filter.
int _ui_event_filter_allows(void* event);

// Whether trail playback goes on when a line addresses an invisible component; decided once, by the
// first of global operation 6039 and the first reading (which decides it off).
int _ui_get_invisible_pick_mode();
// Decides the mode once: value != 0, unless the hidden switch UI_INVISIBLE_PICK_MODE is set, which
// turns it on when empty or starting with T or t. Later calls change nothing.
void _ui_init_invisible_pick_mode(int value);

// Global attribute 4046, consulted by the graph component when a selection click hits no item.
int _ui_get_graph_select_flag();
// Stores the flag and answers the previous value.
int _ui_set_graph_select_flag(int value);

// Validates an input-panel text of input type 5 through the application function bound as
// "parse_lf" (given the text and an 8-byte result buffer, 0 on success): 1 when it accepts the text,
// 0 when it refuses it or none is bound.
int parse_lf(const char* text);

// Fixed answers of extension points nothing installs.
int _ui_foreign_window_hook(plat::win::Hwnd window);
int _ui_update_hook();
void* _ui_key_hook(int flags);
int _ui_help_text_hook(const char* text, DBHandle component);
int _ui_action_push_hook();
int _ui_palette_update_allowed();
