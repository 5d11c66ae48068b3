// The class records behind the registry's lookups, for the kernel's own units.
#pragma once

#include "ui/kernel/actions.h"
#include "ui/kernel/class.h"

#include <cstdint>
#include <string>
#include <vector>

struct ui_arg_attr_entry {
    int32_t operation;
    std::vector<int32_t> attributes; // sorted
};
struct ui_dependent_entry {
    int32_t attribute;
    std::vector<int32_t> dependents; // sorted
    std::vector<int32_t> flags;      // parallel to dependents
};
struct ui_class_attr_entry {
    int32_t attribute;
    std::string name;
};

struct ui_class_record {
    const char* name = nullptr;
    std::vector<int32_t> appl_attrs;             // sorted
    std::vector<int32_t> available_operations;   // sorted
    std::vector<ui_arg_attr_entry> arg_attrs;    // sorted by operation
    std::vector<ui_dependent_entry> dependents;  // sorted by attribute
    std::vector<ui_class_attr_entry> attr_names; // registration order
    bool has_attr_names = false;
    std::vector<int32_t> children;
    ui_class_methods class_methods{};
    ui_creation_methods creation_methods{};
    ui_inst_methods methods{};
    bool has_methods = false;
    void* user_words[10] = {};
    std::vector<int16_t> actions;
    DBHandle class_key = DB_NULL_HANDLE;
    int32_t id = -1;
    int16_t kind = 0;
    uint8_t trail_map[UI_LAST_USER_ACTION + 1] = {}; // the user actions have trail bits too
};

// A built-in class as the static table describes it; the name is held in the row, so that the table
// needs no relocation when a program starts.
struct ui_class_descriptor {
    char name[16];
    int32_t id;
    int32_t unused;
    int32_t kind;
    int32_t children[50]; // ended by -1
    int32_t actions[40];  // ended by 0
    ui_get_methods_fn get_methods;
};

// The 39 built-in classes in class-id order.
extern const ui_class_descriptor ui_builtin_classes[UI_BUILTIN_CLASS_COUNT];

// The record of a registered class (id below the count), else null.
ui_class_record* ui_krn_class_record(int class_id);
// The record of the class of a component or class key, else null.
ui_class_record* ui_krn_class_record_of(DBHandle component);
// Copies kind, children and actions of a descriptor into the record of the class; 0 or -1.
int _ui_krn_copy_class_descriptor(int class_id, const ui_class_descriptor* descriptor);
