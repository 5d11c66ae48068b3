// The hook the event services call after an action was queued from outside the event loop (a drop
// handed in while a drag ran its own loop, say), so that whoever runs the loop learns that work waits.
#pragma once

extern "C" {

// pending_before: 1 when actions were already waiting before this one.
typedef void (*ui_actions_queued_fn)(int pending_before);

// Installs the hook (null: none); answers the one it replaces.
ui_actions_queued_fn _ui_set_actions_queued_hook(ui_actions_queued_fn hook);
// Calls the installed hook; nothing without one.
void _ui_actions_queued_hook(int pending_before);
}
