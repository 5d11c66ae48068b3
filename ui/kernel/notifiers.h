// The kernel's notifier lists: functions told when dialogs are created, destroyed or managed, when an
// action or command runs, and when a mapkey's command line is parsed. A walk tolerates entries added
// or removed from inside a notification.
#pragma once

enum { UI_DIALOG_CREATED = 0, UI_DIALOG_DESTROYED = 1, UI_DIALOG_MANAGED = 2 };

typedef int (*ui_dialog_notify_fn)(const char* device_name, void* data);
typedef int (*ui_action_notify_fn)(int action, void* data);
typedef int (*ui_mapkey_notify_fn)(int command, const char* text, void* data);

// Adding always succeeds (0); a null function adds nothing. Removing answers -1 when no entry of that
// function and data (and kind) is listed.
int _ui_krn_add_dialog_notifier(int kind, ui_dialog_notify_fn function, void* data);
int _ui_krn_remove_dialog_notifier(int kind, ui_dialog_notify_fn function, void* data);
void _ui_krn_call_dialog_notifiers(int kind, const char* device_name);
// The device calls' notice of a dialog created or destroyed: the notifiers of that kind.
void _ui_krn_dialog_notify(int kind, const char* device_name);
int _ui_krn_add_action_notifier(ui_action_notify_fn function, void* data);
int _ui_krn_remove_action_notifier(ui_action_notify_fn function, void* data);
void _ui_krn_call_action_notifiers(int action);
int _ui_krn_add_mapkey_notifier(ui_mapkey_notify_fn function, void* data);
int _ui_krn_remove_mapkey_notifier(ui_mapkey_notify_fn function, void* data);
void _ui_krn_call_mapkey_notifiers(int command, const char* text);
