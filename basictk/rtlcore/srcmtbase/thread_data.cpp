// Thread records and module records, thread clean-ups, the thread id and the main-thread test.
#include "basictk/rtlcore/srcmtbase/thread_data.h"

#include "basictk/rtlcore/srcmtbase/atomics.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constinit thread_local int32_t t_thread_id = 0;

const char kZeroText[] = "0";

// Frees the pair lists and the table without calling a callback; run_table is the variant that
// calls them.
void free_table(btkCleanupTable* table) {
    for (int32_t i = 0; i < table->count; ++i) {
        btk_sys_array_free(&table->items[i].pairs);
    }
    btk_sys_array_free(table);
}

// Calls every pair, entry by entry from the last, each list from its last pair, freeing each list.
void run_table(btkCleanupTable* table) {
    while (table->count > 0) {
        btkCleanupEntry entry = table->items[table->count - 1];
        // The entry is copied and taken off the table before its callbacks run. A callback that
        // registers another clean-up therefore appends a fresh entry, which the outer loop picks
        // up because it reads count again.
        --table->count;
        for (int32_t i = entry.pairs.count - 1; i >= 0; --i) {
            entry.pairs.items[i].callback(entry.pairs.items[i].argument);
        }
        btk_sys_array_free(&entry.pairs);
    }
}

void run_module_record(btkModuleRecord* record) {
    run_table(&record->cleanups);
    if (record->exit_callback != nullptr) {
        auto callback = record->exit_callback;
        // Cleared before the call, so the exit callback runs at most once even if the record is
        // run again.
        record->exit_callback = nullptr;
        callback(record);
    }
    btk_sys_array_free(&record->cleanups);
}

// Releases what the record holds but not the record itself. buffers[1] and buffers[2] are still
// allocated while the hook runs, whereas buffers[0] is already gone. Clean-ups still registered at
// this point are dropped uncalled.
void destroy_module_record(btkModuleRecord* record) {
    btk_sys_free(record->buffers[0]);
    if (record->destroy_hook != nullptr) {
        record->destroy_hook(record);
    }
    btk_sys_free(record->buffers[1]);
    btk_sys_free(record->buffers[2]);
    free_table(&record->cleanups);
}

btkModuleRecord* new_module_record(btkRtlContext* ctx) {
    auto* record = static_cast<btkModuleRecord*>(btk_sys_alloc(sizeof(btkModuleRecord)));
    if (record == nullptr) {
        return nullptr;
    }
    // The creator's reference; btk_module_record_release gives it back, and the last release frees
    // the record.
    record->ref_count = 1;
    record->owner = ctx;
    record->buffers[1] = btk_sys_alloc(4 * sizeof(void*));
    return record;
}

// Binary search by address for the first element not below the record; the result is also the
// position at which inserting keeps the list sorted. With addresses 10, 20, 30, a search for 20
// returns 1 with found set, and a search for 25 returns 2 with found clear.
int32_t find_sorted(const btkSysArray<btkThreadRecord*>& list, btkThreadRecord* record, bool* found) {
    int32_t lo = 0;
    int32_t hi = list.count;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (list.items[mid] < record) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    *found = lo < list.count && list.items[lo] == record;
    return lo;
}

// The same lower-bound search over the root's clean-up list, ordered by module base. It holds only
// while new entries are inserted at the returned position.
int32_t find_module(btkRtlContext* root, void* base, bool* found) {
    int32_t lo = 0;
    int32_t hi = root->cleanups.count;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (root->cleanups.items[mid].module_base < base) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    *found = lo < root->cleanups.count && root->cleanups.items[lo].module_base == base;
    return lo;
}

// Removes the thread record (its last occurrence) from every module's thread list.
void forget_thread(btkRtlContext* root, btkThreadRecord* record) {
    for (int32_t m = 0; m < root->cleanups.count; ++m) {
        btkSysArray<btkThreadRecord*>& threads = root->cleanups.items[m].threads;
        for (int32_t i = threads.count - 1; i >= 0; --i) {
            // One removal per list is enough, since registration inserts a thread only when
            // find_sorted does not find it. The module's entry stays, even with an empty thread
            // list.
            if (threads.items[i] == record) {
                btk_sys_array_erase(&threads, i);
                break;
            }
        }
    }
}

// Picks the thread's own table when the caller did not ask for a per-module one and the record was
// created under the same module index; otherwise the table of the current module's record, which
// is created if needed. NULL means that record could not be had.
btkCleanupTable* choose_table(btkThreadRecord* record, btkRtlContext* ctx, int per_module) {
    if (per_module == 0 && record->owner != nullptr && record->owner->module_index == ctx->module_index) {
        return &record->cleanups;
    }
    btkModuleRecord* module = btk_thread_module_record(record);
    return module != nullptr ? &module->cleanups : nullptr;
}

} // namespace

int32_t btk_thread_id() {
    // Zero can stand for "not asked yet" because the kernel gives no thread the id 0; later calls
    // on the thread skip the system call.
    if (t_thread_id == 0) {
        t_thread_id = static_cast<int32_t>(syscall(SYS_gettid));
    }
    return t_thread_id;
}

int32_t btk_thread_id_of_handle(uintptr_t thread_handle) {
    if (thread_handle == 0) {
        return 0;
    }
    if (pthread_equal(static_cast<pthread_t>(thread_handle), pthread_self())) {
        return btk_thread_id();
    }
    // glibc keeps the kernel thread id in the thread descriptor; there is no public query for another
    // thread's id, so a handle other than the caller's own is not found.
    return 0;
}

int btk_is_main_thread() {
    static int32_t once_state = BTK_E_NOT_INITIALIZED;
    if (__atomic_load_n(&once_state, __ATOMIC_ACQUIRE) == BTK_E_NOT_INITIALIZED) {
        int32_t expected = BTK_E_NOT_INITIALIZED;
        // The exchange lets one caller start the initialisation. A caller that loses it does not
        // wait here but goes straight on to the context test.
        if (__atomic_compare_exchange_n(&once_state, &expected, BTK_E_IN_PROGRESS, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE)) {
            const int32_t rc = btk_rtl_ensure_init_for_module();
            __atomic_store_n(&once_state, rc, __ATOMIC_RELEASE);
        }
    }
    btkRtlContext* ctx = btk_rtl_context();
    // Without a context there is no recorded main thread to compare with, so the answer is yes.
    if (ctx == nullptr) {
        return 1;
    }
    return btk_thread_id() == ctx->root->main_thread ? 1 : 0;
}

// Makes a record and stores it as the calling thread's value in the context's thread key. Without
// a context the record is still returned, but with a null owner, neither stored under the key nor
// counted in the root.
btkThreadRecord* btk_thread_record_new(void* parent) {
    btkRtlContext* ctx = btk_rtl_context();
    auto* record = static_cast<btkThreadRecord*>(btk_sys_alloc(sizeof(btkThreadRecord)));
    if (record != nullptr) {
        record->self = record;
        record->owner = ctx;
        record->state = 1;
        record->parent = parent;
        record->one_word = 1;
        record->zero_text = kZeroText;
    }
    if (ctx != nullptr) {
        rtl_tls_set(&ctx->thread_key, record);
        if (record != nullptr) {
            btk_atomic_increment(&ctx->root->thread_records);
        }
    }
    return record;
}

btkThreadRecord* btk_thread_data() {
    btkRtlContext* ctx = btk_rtl_context();
    if (ctx == nullptr) {
        // A thread may get here before the runtime is up, so initialisation is tried once and the
        // context is read again.
        btk_rtl_ensure_init_for_module();
        ctx = btk_rtl_context();
        if (ctx == nullptr) {
            return nullptr;
        }
    }
    auto* record = static_cast<btkThreadRecord*>(rtl_tls_get(&ctx->thread_key));
    if (record == nullptr) {
        record = btk_thread_record_new(nullptr);
        if (record != nullptr) {
            // Marks records that were made because a lookup found none, as opposed to those made
            // by a direct call of btk_thread_record_new.
            record->flags |= kBtkThreadRecordOnDemand;
        }
    }
    return record;
}

// Finds the current module's record in the thread's array, which is indexed by module index, and
// creates it on first use. Growing may move the array but not the records it points to, so a
// record pointer stays good where a pointer into the array does not.
btkModuleRecord* btk_thread_module_record(btkThreadRecord* record) {
    btkRtlContext* ctx = btk_rtl_context();
    if (record == nullptr || ctx == nullptr) {
        return nullptr;
    }
    const int32_t index = ctx->module_index;
    if (index >= record->module_capacity) {
        // Rounds up to a multiple of 8 that is above the index: index 7 gives 15 / 8 * 8 = 8,
        // index 8 gives 16.
        const int32_t capacity = (index + 8) / 8 * 8;
        auto* modules = static_cast<btkModuleRecord**>(
            btk_sys_realloc(record->modules, sizeof(btkModuleRecord*) * static_cast<size_t>(capacity)));
        if (modules == nullptr) {
            return nullptr;
        }
        // The new tail must be null, because a null slot is what marks a record as not created
        // yet.
        std::memset(modules + record->module_capacity, 0,
                    sizeof(btkModuleRecord*) * static_cast<size_t>(capacity - record->module_capacity));
        record->modules = modules;
        record->module_capacity = capacity;
    }
    if (record->modules[index] == nullptr) {
        record->modules[index] = new_module_record(ctx);
    }
    return record->modules[index];
}

btkModuleRecord* btk_module_thread_data() {
    return btk_thread_module_record(btk_thread_data());
}

void btk_thread_module_record_drop(btkThreadRecord* record, int32_t module_index) {
    btkRtlContext* ctx = btk_rtl_context();
    if (record == nullptr || ctx == nullptr) {
        return;
    }
    // A negative index stands for the current module.
    if (module_index < 0) {
        module_index = ctx->module_index;
    }
    if (module_index >= record->module_capacity || record->modules[module_index] == nullptr) {
        return;
    }
    btkModuleRecord* module = record->modules[module_index];
    // The slot is emptied before the callbacks run, so one that asks for this module's record gets
    // a new one and not the one being taken down.
    record->modules[module_index] = nullptr;
    run_module_record(module);
    btk_module_record_release(module);
}

// Returns the count from before the call: 2 means another reference remains, 1 means this call has
// destroyed and freed the record.
int32_t btk_module_record_release(btkModuleRecord* record) {
    const int32_t old = btk_atomic_add(&record->ref_count, -1) + 1;
    if (old == 1) {
        destroy_module_record(record);
        btk_sys_free(record);
    }
    return old;
}

void btk_module_record_remove_module(btkModuleRecord* record, void* module_key) {
    btkCleanupTable* table = &record->cleanups;
    for (int32_t i = table->count - 1; i >= 0; --i) {
        if (table->items[i].module_key != module_key) {
            continue;
        }
        // The copy takes over the pair list and the entry leaves the table first, so callbacks may
        // change the table. Stopping after one match is enough because registration keeps one
        // entry per key in a table.
        btkCleanupEntry entry = table->items[i];
        btk_sys_array_erase(table, i);
        for (int32_t p = entry.pairs.count - 1; p >= 0; --p) {
            entry.pairs.items[p].callback(entry.pairs.items[p].argument);
        }
        btk_sys_array_free(&entry.pairs);
        break;
    }
    if (table->count == 0) {
        btk_sys_array_free(table);
    }
}

// Takes down the module records in index order, then, unless keep_array is set, frees the array
// and runs the thread's own clean-ups last. With keep_array those clean-ups are left uncalled.
void btk_thread_record_teardown(btkThreadRecord* record, bool keep_array) {
    btkRtlContext* ctx = btk_rtl_context();
    if (ctx == nullptr || record == nullptr) {
        return;
    }
    btkRtlContext* root = ctx->root;
    for (int32_t i = 0; i < record->module_capacity; ++i) {
        btkModuleRecord* module = record->modules[i];
        if (module == nullptr) {
            continue;
        }
        rtl_mutex_lock(&ctx->context_lock);
        btkModuleSlot* slot = &root->modules[i];
        btk_cs_enter(&slot->section);
        // A slot without a context gets no callbacks, and its record is merely released. The
        // section is recursive, so a callback may enter it again on this thread.
        if (slot->context != nullptr) {
            run_module_record(module);
            forget_thread(root, record);
        }
        btk_cs_leave(&slot->section);
        rtl_mutex_unlock(&ctx->context_lock);
        btk_module_record_release(module);
        // Emptied only now, unlike in btk_thread_module_record_drop: during the callbacks the slot
        // still leads to this record.
        record->modules[i] = nullptr;
    }
    if (!keep_array) {
        btk_sys_free(record->modules);
        record->modules = nullptr;
        record->module_capacity = 0;
        rtl_mutex_lock(&ctx->context_lock);
        run_table(&record->cleanups);
        rtl_mutex_unlock(&ctx->context_lock);
    }
}

void btk_thread_record_teardown_full(btkThreadRecord* record) {
    btk_thread_record_teardown(record, false);
    if (record != nullptr) {
        // After a normal teardown the table is empty and this frees its storage; if there was no
        // context, the remaining pairs are dropped uncalled. The thread record itself is not
        // freed.
        free_table(&record->cleanups);
    }
}

// Files the callback under the module that contains function_address. Returns 1 when this created
// the module's entry in the root's list, 0 when the entry existed, and -1 on failure.
int btk_register_thread_cleanup(const void* function_address, btk_cleanup_fn callback, void* argument,
                                int per_module) {
    // Fetched before the context, because btk_thread_data may be what brings the context up.
    btkThreadRecord* record = btk_thread_data();
    btkRtlContext* ctx = btk_rtl_context();
    void* key = nullptr;
    if (record == nullptr || ctx == nullptr || function_address == nullptr || callback == nullptr ||
        btk_module_of_address(&key, function_address) != 0) {
        return -1;
    }
    btkRtlContext* root = ctx->root;
    bool created = false;
    int result = 0;
    btk_cs_enter(ctx->module_lock);
    bool found = false;
    const int32_t at = find_module(root, key, &found);
    if (!found) {
        btkModuleCleanup entry{};
        entry.module_base = key;
        if (!btk_sys_array_insert(&root->cleanups, at, entry)) {
            result = -1;
        }
        created = result == 0;
    }
    // The thread is listed once per module however many clean-ups it registers, and in address
    // order, as find_sorted requires.
    if (result == 0) {
        btkSysArray<btkThreadRecord*>& threads = root->cleanups.items[at].threads;
        bool known = false;
        const int32_t pos = find_sorted(threads, record, &known);
        if (!known && !btk_sys_array_insert(&threads, pos, record)) {
            result = -1;
        }
    }
    btkCleanupTable* table = result == 0 ? choose_table(record, ctx, per_module) : nullptr;
    if (result == 0 && table == nullptr) {
        result = -1;
    }
    if (result == 0) {
        int32_t e = 0;
        while (e < table->count && table->items[e].module_key != key) {
            ++e;
        }
        // After a successful push, e is the index of the new entry, so the pair push below works
        // for both a found and a new one.
        if (e == table->count && !btk_sys_array_push(table, btkCleanupEntry{key, {}})) {
            result = -1;
        } else if (!btk_sys_array_push(&table->items[e].pairs, btkCleanupPair{callback, argument})) {
            result = -1;
        }
    }
    btk_cs_leave(ctx->module_lock);
    if (result != 0) {
        return -1;
    }
    if (created) {
        // The runtime must outlive the module's clean-ups; the module's end gives it back.
        btk_rtl_ensure_init_for_module();
        return 1;
    }
    return 0;
}

// Removes the newest pair with this callback and reports its argument; the argument is not part of
// the match. With (f, 1), (g, 2), (f, 3), the first call for f yields 3 and the next yields 1.
// per_module has to select the table used at registration, or nothing is found and the result is
// 0.
int btk_unregister_thread_cleanup(const void* function_address, btk_cleanup_fn callback, void** argument,
                                  int per_module) {
    btkThreadRecord* record = btk_thread_data();
    btkRtlContext* ctx = btk_rtl_context();
    void* key = nullptr;
    if (record == nullptr || ctx == nullptr || callback == nullptr ||
        btk_module_of_address(&key, function_address) != 0) {
        return 0;
    }
    btk_cs_enter(ctx->module_lock);
    btkCleanupTable* table = choose_table(record, ctx, per_module);
    int result = 0;
    for (int32_t e = 0; table != nullptr && e < table->count && result == 0; ++e) {
        if (table->items[e].module_key != key) {
            continue;
        }
        btkSysArray<btkCleanupPair>& pairs = table->items[e].pairs;
        for (int32_t i = pairs.count - 1; i >= 0; --i) {
            if (pairs.items[i].callback == callback) {
                if (argument != nullptr) {
                    *argument = pairs.items[i].argument;
                }
                // An emptied pair list keeps its entry, and the thread stays in the module's list;
                // a later registration reuses both.
                btk_sys_array_erase(&pairs, i);
                result = 1;
                break;
            }
        }
    }
    btk_cs_leave(ctx->module_lock);
    return result;
}
