// The actions that components carry in their action lists (_ActionList): entries of five words
// {action id, function, data, second data, kind}, kind 0 from set, 1 from add.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// The function an action entry calls with its two data words.
typedef int (*ui_krn_action_fn)(void* data, void* data2);

enum { UI_ACTION_ENTRY_SET = 0, UI_ACTION_ENTRY_ADDED = 1 };

// All require the component's class to support the action (else -1) and tell its set-callback method.
// Replaces the function and data of the action's kind-0 entry, or appends one; 0 or -1.
int _ui_krn_set_action(DBHandle component, int action, void* function, void* data1, void* data2);
// An entry of the action with the same function only gets the new data; else a kind-1 entry is
// appended (at most 256 of one action); 0 or -1.
int _ui_krn_add_action(DBHandle component, int action, void* function, void* data1, void* data2);
// Appends a kind-1 entry without looking for an equal function; 0 or -1.
int _ui_krn_class_add_action_callback(DBHandle component, int action, void* function, void* data1,
                                      void* data2);
// Removes the first entry of the action with that function (any when null); 0 also when none was there.
int _ui_krn_remove_action(DBHandle component, int action, void* function);
// Removes the first entry with equal action, function (any when null) and both data words; 0 or -1.
int _ui_krn_class_remove_action(DBHandle component, int action, void* function, void* data1, void* data2);
// 1 when the list holds the action, 0 when not, -1 when the list cannot be read.
int _ui_krn_action_is_set(DBHandle component, int action);
// Calls the action's functions in list order; the number called, -1 when the list cannot be read.
int _ui_krn_call_action(DBHandle component, int action);
// 1 when the component is managed, 0 when not, -1 for an invalid key.
int _ui_krn_is_managed(DBHandle component);
