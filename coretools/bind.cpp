/*
 * Maps names to functions: ozm_bind records a function under a name, ozm_call gives it back and
 * ozm_is_bound tells whether there is one. All three first ask for a storage supplied from outside
 * and, if there is one, leave the work to it. Otherwise they share one table, a red-black tree
 * over entries from an arena, made at the first bind. ozm_call does not return null: without a
 * function it gives a stub that returns 0, so its result can be called unchecked.
 */
#include "coretools/bind.h"

#include "basictk/rtlcore/srcwrappers/current_op.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/rbtree.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/utf8_crt.h"

#include <cstdint>
#include <cstring>

namespace {

// Only the first 40 bytes of a name count, in storing and in comparing, so two longer names that
// agree that far are the same entry.
constexpr size_t kBindNameLength = 40;
constexpr int32_t kBindNodeChunk = 500;
constexpr int32_t kBindArenaChunk = 16384;
constexpr int32_t kBindTraceRunMode = 4321;

struct BindEntry {
    char name[kBindNameLength + 1];
    int32_t bound;
    ozm_bound_fn function;
    int32_t reserved[2];
};

struct BindTable {
    rbtree* tree;
    btk_arena* arena;
};

BindTable* bind_table = nullptr;

// The Unicode rule folds ASCII letters alone, so its ASCII stretch is compared here; the rule itself
// takes over at the first byte that may start anything else (a multibyte character, a symbol escape).
int compare_folded(const char* a, const char* b) {
    size_t i = 0;
    for (; i < kBindNameLength; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80 || x == 0x01 || y == 0x01) {
            break;
        }
        if (x == 0 || y == 0) {
            // A name that ends first sorts first: "abc" against "abcd" gives -1.
            return x == y ? 0 : (x == 0 ? -1 : 1);
        }
        // Both sides are folded to lower case for the order as well as for equality, so "Open" and
        // "open" meet in one entry.
        const int fx = x >= 'A' && x <= 'Z' ? x + ('a' - 'A') : x;
        const int fy = y >= 'A' && y <= 'Z' ? y + ('a' - 'A') : y;
        if (fx != fy) {
            return fx - fy;
        }
    }
    // Reaching 40 means that all the bytes that count were equal. After a break at byte 5, say,
    // the full rule compares the remaining 35 from there, as everything before has already
    // matched.
    return i == kBindNameLength ? 0 : btk_utf8_strnicmp(a + i, b + i, kBindNameLength - i);
}

int compare_names(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    }
    // The shortcut copies the rule of btk_utf8_strnicmp alone, so it is taken only while that is
    // the comparison in force; any other gets the call itself.
    if (btk_rtl_current_op(BTK_OP_STRNICMP) == reinterpret_cast<void*>(btk_utf8_strnicmp)) {
        return compare_folded(a, b);
    }
    return btk_strnicmp(a, b, kBindNameLength);
}

// Both the key of a search and the data of a node are entries.
int compare_entries(const void* key, const void* node_data) {
    return compare_names(static_cast<const BindEntry*>(key)->name,
                         static_cast<const BindEntry*>(node_data)->name);
}

BindEntry* find_entry(const char* name) {
    if (bind_table == nullptr) {
        return nullptr;
    }
    // The key starts zeroed, so a name cut at 40 bytes still ends in a zero, and a null name looks
    // for the same entry as an empty one.
    BindEntry key{};
    if (name != nullptr) {
        std::strncpy(key.name, name, kBindNameLength);
    }
    rbtree_node* node = rbtree_find(bind_table->tree, &key, compare_entries);
    return node == nullptr ? nullptr : static_cast<BindEntry*>(node->data);
}

bool create_table() {
    auto* table = static_cast<BindTable*>(getmem_null(sizeof(BindTable)));
    if (table == nullptr) {
        return false;
    }
    table->tree = rbtree_create(kBindNodeChunk);
    table->arena = arena_create(nullptr, kBindArenaChunk, 0);
    if (table->tree == nullptr || table->arena == nullptr) {
        return false;
    }
    table->tree->max_chunk = kBindNodeChunk;
    // Published only once both parts exist, so a table that is not null can be used without
    // further checks.
    bind_table = table;
    return true;
}

} // namespace

extern "C" int stub_return_zero(...) {
    return 0;
}

extern "C" ozm_bound_fn stub_return_zero_address() {
    return stub_return_zero;
}

namespace {

const ozm_bind_storage* own_storage() {
    return ozm_bind_own_storage != nullptr ? ozm_bind_own_storage() : nullptr;
}

void warn_bound_again(const char* name) {
    if (run_mode_get() != 0) {
        redir_printf("W : ozm_bind : attempt to bind function \"%s\" , which is already bound\n",
                     name != nullptr ? name : "");
    }
}

void warn_unbound(const char* name) {
    if (run_mode_get() == kBindTraceRunMode) {
        redir_printf("W : ozm_call : attempt to use  function \"%s\" , which wasn't bound\n",
                     name != nullptr ? name : "");
    }
}

} // namespace

extern "C" int ozm_bind(const char* name, ozm_bound_fn function) {
    if (const ozm_bind_storage* storage = own_storage()) {
        int was_bound = 0;
        const int bound = storage->bind(name, function, &was_bound);
        if (was_bound != 0) {
            warn_bound_again(name);
        }
        return bound;
    }
    BindEntry* entry = find_entry(name);
    // The first binding wins: a second one for the same name is refused with 0 and the function
    // stays as it was.
    if (entry != nullptr && entry->bound != 0) {
        warn_bound_again(name);
        return 0;
    }
    if (entry == nullptr) {
        if (bind_table == nullptr && !create_table()) {
            return 0;
        }
        // The tree keeps this pointer as its node's data, so the entry must stay in place for as
        // long as the tree is used.
        entry = static_cast<BindEntry*>(arena_getmem(bind_table->arena, sizeof(BindEntry)));
        if (entry == nullptr) {
            return 0;
        }
        std::memset(entry, 0, sizeof *entry);
        if (name != nullptr) {
            std::strncpy(entry->name, name, kBindNameLength);
        }
        if (rbtree_insert(bind_table->tree, entry, compare_entries) == nullptr) {
            return 0;
        }
    }
    entry->function = function;
    entry->bound = 1;
    return 1;
}

extern "C" ozm_bound_fn ozm_call(const char* name) {
    if (const ozm_bind_storage* storage = own_storage()) {
        ozm_bound_fn function = nullptr;
        // A negative result means an unknown name and brings the warning; ozm_is_bound takes only
        // a positive one as bound, so 0 is neither warned about nor bound.
        if (storage->find(name, &function) < 0) {
            warn_unbound(name);
        }
        return function != nullptr ? function : stub_return_zero;
    }
    BindEntry* entry = find_entry(name);
    if (entry == nullptr) {
        warn_unbound(name);
        return stub_return_zero;
    }
    // A name may be bound to null: it counts as bound and gives the stub without a warning.
    return entry->function != nullptr ? entry->function : stub_return_zero;
}

extern "C" int ozm_is_bound(const char* name) {
    if (const ozm_bind_storage* storage = own_storage()) {
        ozm_bound_fn function = nullptr;
        return storage->find(name, &function) > 0 ? 1 : 0;
    }
    BindEntry* entry = find_entry(name);
    return entry != nullptr && entry->bound != 0 ? 1 : 0;
}
