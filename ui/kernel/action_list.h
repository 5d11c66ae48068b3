// The actions that components carry in their action lists (_ActionList): records of five words
// {action id, function, data, second data, added flag}, added 0 from set, 1 from add.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <vector>

// The function a record calls with its two data words.
typedef int (*ui_krn_action_fn)(void* data, void* data2);

enum { UI_ACTION_ENTRY_SET = 0, UI_ACTION_ENTRY_ADDED = 1 };

struct ui_action_record {
    int action;
    void* function;
    void* data1;
    void* data2;
    int added;
};

// The public bodies: an action the component's class does not declare gives -1 at once.
// Set: the action's first set record takes the function and data, or one is appended.
int _ui_krn_set_action(DBHandle component, int action, void* function, void* data1, void* data2);
// Add: a record of the action with the same function only gets the new data; else one is appended (at
// most 256 of one action).
int _ui_krn_add_action(DBHandle component, int action, void* function, void* data1, void* data2);
// Remove: the first record of the action with the function (any when null), then the class hears of it.
int _ui_krn_remove_action(DBHandle component, int action, void* function);

// The class-level forms, which run the class's set-callback method after the change.
int _ui_krn_class_set_action(DBHandle component, int action, void* function, void* data1, void* data2);
int _ui_krn_class_add_action(DBHandle component, int action, void* function, void* data1, void* data2);
// Always appends; the class must declare the action.
int _ui_krn_class_add_action_callback(DBHandle component, int action, void* function, void* data1,
                                      void* data2);
// Removes the first record with equal action, function (any when null) and both data words; the class
// must declare the action. 0 or -1.
int _ui_krn_class_remove_action(DBHandle component, int action, void* function, void* data1, void* data2);
// Removes the first record of the action (and function, when given); 0, also when none matched; -1
// when the list cannot be read.
int _ui_krn_class_remove_action_func(DBHandle component, int action, void* function);

// 1 when the list holds the action, 0 when not, -1 when the list cannot be read.
int _ui_krn_action_is_set(DBHandle component, int action);
// 1 when the action is set or its list is unreadable, else 0.
int _ui_krn_action_or_trail_is_set(DBHandle component, int action);
// The records of one action in list order (each output may be null; the arrays are new growable
// arrays the caller frees, null when there is no record); 0, or -1 when the list cannot be read.
int _ui_krn_get_action_callbacks(DBHandle component, int action, int* count, void*** functions, void*** data1,
                                 void*** data2);
// The records of one action, in list order; false when the list cannot be read.
bool ui_krn_action_records(DBHandle component, int action, std::vector<ui_action_record>& records);
// The 64-bit sets of _TrailActionList and _ActionCmdUpdate, kept as one pointer-sized word (a class
// may have more than 32 actions); a component without the value has every bit on.
uint64_t _ui_krn_get_action_bits(DBHandle component, int attribute);
int _ui_krn_set_action_bits(DBHandle component, int attribute, uint64_t bits);
// The highest number of actions a class may have: one bit each in those sets.
inline constexpr int UI_MAX_CLASS_ACTIONS = 64;

// The action's bit of _ActionCmdUpdate (by its position in the class's action list): 1 or 0, -1 when
// the class does not declare the action.
int _ui_krn_get_action_cmd_update(DBHandle component, int action);
int _ui_krn_set_action_cmd_update(DBHandle component, int action, int on);
// Appends copies of the source's records to the destination's list; move also empties the source's.
int _ui_krn_copy_actions(DBHandle destination, DBHandle source);
int _ui_krn_move_actions(DBHandle destination, DBHandle source);

// Calls the action's functions in list order at once; the number called, -1 when the list cannot be
// read.
int _ui_krn_call_action(DBHandle component, int action);
// 1 when the component is managed, 0 when not, -1 for an invalid key.
int _ui_krn_is_managed(DBHandle component);
