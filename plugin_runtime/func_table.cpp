#include "plugin_runtime/func_table.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/rbtree.h"
#include "plugin_runtime/search_trees.h"

#include <cstring>

namespace {

constexpr size_t kNameLength = 40;
constexpr int32_t kEntriesPerChunk = 64;

int compare_entries(const void* a, const void* b) {
    return std::strncmp(static_cast<const func_def_entry*>(a)->name,
                        static_cast<const func_def_entry*>(b)->name, kNameLength);
}

func_def_entry* find_entry(func_table* table, const char* name) {
    if (table == nullptr) {
        return nullptr;
    }
    func_def_entry key{};
    std::strncpy(key.name, name, kNameLength);
    rbtree_node* found = nullptr;
    rbtree_node* smaller = nullptr;
    rbtree_node* larger = nullptr;
    if (btree_find_neighbours(table->tree, &key, compare_entries, &found, &smaller, &larger) != 1) {
        return nullptr;
    }
    return static_cast<func_def_entry*>(found->data);
}

// The plug-in's binding by name (`ozm_bind`, `ozm_call`, `ozm_is_bound`) lives here, in the primary
// slots. Its accesses are bracketed by two lock hooks that have nothing to lock.
func_table* global_binding = nullptr;

void binding_lock() {}
void binding_unlock() {}

int bind_global(const char* name, ozm_bound_fn function, int* was_bound) {
    binding_lock();
    const int bound = ozm_bind_tool(&global_binding, name != nullptr ? name : "", 0,
                                    reinterpret_cast<void*>(function), 0, 1, was_bound, nullptr);
    binding_unlock();
    return bound;
}

int find_global(const char* name, ozm_bound_fn* function) {
    binding_lock();
    func_slot* slot = nullptr;
    int state = -1;
    if (func_table_lookup(global_binding, name != nullptr ? name : "", 0, &slot) == 1) {
        state = slot->bound;
        *function = reinterpret_cast<ozm_bound_fn>(slot->function);
    }
    binding_unlock();
    return state;
}

constexpr ozm_bind_storage kGlobalBinding = {bind_global, find_global};

} // namespace

extern "C" {

const ozm_bind_storage* ozm_bind_own_storage() {
    return &kGlobalBinding;
}

func_def_entry* add_func_def_entry(func_table** table, const char* name) {
    if (table == nullptr) {
        dbg_err_crash("add_func_def_entry", "NULL p_func_table");
        return nullptr;
    }
    if (*table == nullptr) {
        *table = static_cast<func_table*>(getmem(sizeof(func_table)));
        (*table)->tree = btree_create(0);
        (*table)->pool = pool_create(int32_t(sizeof(func_def_entry)), kEntriesPerChunk, 0);
    }
    auto* entry = static_cast<func_def_entry*>((*table)->pool != nullptr ? pool_getmem((*table)->pool)
                                                                          : getmem(sizeof(func_def_entry)));
    std::memset(entry, 0, sizeof *entry);
    std::strncpy(entry->name, name, kNameLength);
    rbtree_node* node = nullptr;
    insert_into_btree((*table)->tree, &node, entry, compare_entries, 0);
    return entry;
}

int ozm_bind_tool(func_table** table, const char* name, int slot, void* function, int replace, int create,
                  int* was_bound, void** previous) {
    if (table == nullptr) {
        dbg_err_crash("ozm_bind_tool", "NULL p_func_table");
        return 0;
    }
    if (slot != 0 && slot != 1) {
        return 0;
    }
    func_def_entry* entry = find_entry(*table, name);
    const bool bound = entry != nullptr && entry->slots[slot].bound != 0;
    if (was_bound != nullptr) {
        *was_bound = bound ? 1 : 0;
    }
    if (previous != nullptr) {
        *previous = bound ? entry->slots[slot].function : nullptr;
    }
    if ((bound && !replace) || (entry == nullptr && !create)) {
        return 0;
    }
    if (entry == nullptr) {
        entry = add_func_def_entry(table, name);
    }
    entry->slots[slot] = {1, function};
    return 1;
}

int func_table_is_bound(func_table* table, const char* name, int slot) {
    func_slot* at = nullptr;
    return func_table_lookup(table, name, slot, &at) == 1 && at->bound != 0 ? 1 : 0;
}

int func_table_lookup(func_table* table, const char* name, int slot, func_slot** slot_address) {
    func_def_entry* entry = find_entry(table, name);
    if (entry == nullptr || (slot != 0 && slot != 1)) {
        return 0;
    }
    *slot_address = &entry->slots[slot];
    return 1;
}

int func_table_list(func_table** table) {
    if (table == nullptr) {
        return -1;
    }
    if (*table == nullptr) {
        return 0;
    }
    int count = 0;
    for (rbtree_node* node = next_btree_node((*table)->tree, nullptr, 0); node != nullptr;
         node = next_btree_node((*table)->tree, node, 0)) {
        const auto* entry = static_cast<const func_def_entry*>(node->data);
        const auto address = [](const func_slot& s) {
            return static_cast<unsigned long long>(
                reinterpret_cast<uintptr_t>(s.bound != 0 ? s.function : nullptr));
        };
        redir_printf("  \"%s\" - PRIMARY %s at addr 0x%llx , SECONDARY %s at addr 0x%llx\n", entry->name,
                     entry->slots[0].bound != 0 ? "LOADED" : "NOT LOADED", address(entry->slots[0]),
                     entry->slots[1].bound != 0 ? "LOADED" : "NOT LOADED", address(entry->slots[1]));
        ++count;
    }
    return count;
}

int func_table_name_is_bound(const char* name) {
    ozm_bound_fn function = nullptr;
    return find_global(name, &function) == 1 ? 1 : 0;
}
}
