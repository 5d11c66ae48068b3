// Components that share a _CompSetID within one palette act as one: the layer above the kernel that
// keeps those sets hands the kernel these hooks, which it calls around creation, destruction,
// attribute changes, operations and actions of a component.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

class ui_krn_args;

enum { UI_SET_SET_ACTION = 0, UI_SET_ADD_ACTION = 1, UI_SET_REMOVE_ACTION = 2 };

struct ui_krn_component_set_hooks {
    void (*created)(DBHandle component);
    void (*destroyed)(DBHandle component);
    // Asked before anything is modified: 1 when the set did the modification.
    int (*attr_modified)(DBHandle component, int attribute, intptr_t value, int count);
    // After the component's own operation, with a cursor at the operation's arguments; the result of
    // the set's own runs, or `result` when the operation is not a set-wide one.
    int (*operation)(DBHandle component, int operation, const ui_krn_args* arguments, int result);
    // One of UI_SET_*_ACTION on every member of the component's set: 0 or -1.
    int (*change_action)(int change, DBHandle component, int action, void* function, void* data1,
                         void* data2);
    void (*pre_action)(DBHandle component, int action);
    void (*post_action)(DBHandle component, int action, int result);
};
// Installs the hooks (null: none); the table must outlive its use.
void _ui_krn_set_component_set_hooks(const ui_krn_component_set_hooks* hooks);
const ui_krn_component_set_hooks* _ui_krn_get_component_set_hooks();
// The installed hooks when the component is a set member candidate (a non-virtual component with a
// non-zero _CompSetID), else null.
const ui_krn_component_set_hooks* _ui_krn_component_set_hooks_for(DBHandle component);
