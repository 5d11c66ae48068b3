// Tables of functions bound by name: entries ordered by name (compared over 40 characters), each with a
// primary (0) and a secondary (1) slot.
#pragma once

#include <cstdint>

struct rbtree;

extern "C" {

struct func_slot {
    int bound;
    void* function;
};

struct func_def_entry {
    char name[41];
    int spare;
    func_slot slots[2];
};

struct btk_pool;

struct func_table {
    rbtree* tree;
    // The entries' memory.
    btk_pool* pool;
};

// A new entry; the table is made on first use.
func_def_entry* add_func_def_entry(func_table** table, const char* name);
// 1 when `function` was bound to the slot: a bound slot is replaced only with `replace`, a missing
// entry made only with `create`. `was_bound` and `previous` (when given) tell the slot's old state.
int ozm_bind_tool(func_table** table, const char* name, int slot, void* function, int replace, int create,
                  int* was_bound, void** previous);
int func_table_is_bound(func_table* table, const char* name, int slot);
// 1 when the entry exists; `slot_address` then points at the slot.
int func_table_lookup(func_table* table, const char* name, int slot, func_slot** slot_address);
// Prints every entry; their number, -1 without a table reference.
int func_table_list(func_table** table);
// The primary slot's bound flag of the name in the library's global binding.
int func_table_name_is_bound(const char* name);
}
