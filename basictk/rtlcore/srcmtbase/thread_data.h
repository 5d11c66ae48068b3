// Per-thread data of the base runtime: one thread record per thread, shared by every module of the
// process, holding each module's own module record and the thread's clean-up callbacks; also the thread
// id query and the main-thread test.
#pragma once

#include "basictk/rtlcore/srcmtbase/sys_array.h"

#include <cstdint>

struct btkRtlContext;

using btk_cleanup_fn = void (*)(void* argument);

// {module key, callback list}; the callback list is a growable array of pairs.
struct btkCleanupPair {
    btk_cleanup_fn callback;
    void* argument;
};
struct btkCleanupEntry {
    void* module_key;
    btkSysArray<btkCleanupPair> pairs;
};
using btkCleanupTable = btkSysArray<btkCleanupEntry>;

struct btkModuleRecord {
    int32_t ref_count;
    btkRtlContext* owner;
    void (*exit_callback)(btkModuleRecord* record);
    btkCleanupTable cleanups;
    void* buffers[3];
    void (*destroy_hook)(btkModuleRecord* record);
};

struct btkThreadRecord {
    void* reserved;
    btkThreadRecord* self;
    btkRtlContext* owner;
    int32_t state;
    int32_t flags;
    // The process's crash and traceback hooks, copied in by the thread library when it starts a thread.
    int (*crash_hook)(const char* message);
    int (*traceback_hook)(void* record);
    void* parent;
    btkCleanupTable cleanups;
    int32_t module_capacity;
    btkModuleRecord** modules;
    // Words other parts of the system keep per thread.
    int32_t one_word;
    const char* zero_text;
    void* service_words[16];
};

// Slots of a thread record's service words: the thread's name (the thread
// library points it at its pool record's name while work runs), and the
// sandbox's nesting count, controller and finished mark.
enum : int {
    kBtkThreadWordName = 0,
    kBtkThreadWordSandboxNesting = 1,
    kBtkThreadWordSandbox = 2,
    kBtkThreadWordSandboxDone = 3,
};

// Set in a record that btk_thread_data created on demand rather than the thread library at thread start.
constexpr int32_t kBtkThreadRecordOnDemand = 0x20;

// This platform's thread id of the calling thread.
int32_t btk_thread_id();
// Thread id of a thread handle (here a pthread_t); 0 when it cannot be found.
int32_t btk_thread_id_of_handle(uintptr_t thread_handle);
int btk_is_main_thread();

btkThreadRecord* btk_thread_data();
btkThreadRecord* btk_thread_record_new(void* parent);
btkModuleRecord* btk_thread_module_record(btkThreadRecord* record);
btkModuleRecord* btk_module_thread_data();
void btk_thread_module_record_drop(btkThreadRecord* record, int32_t module_index);
int32_t btk_module_record_release(btkModuleRecord* record);
void btk_module_record_remove_module(btkModuleRecord* record, void* module_key);
// Thread-end work; with keep_array false also the thread's own clean-ups and its module array.
void btk_thread_record_teardown(btkThreadRecord* record, bool keep_array);
// The key destructor's form: the full teardown, then the storage of the record's own clean-up table.
void btk_thread_record_teardown_full(btkThreadRecord* record);

// Gives 1 when the function's module got its first entry, 0 when it had one, -1 on failure.
int btk_register_thread_cleanup(const void* function_address, btk_cleanup_fn callback, void* argument,
                                int per_module);
// Removes the latest pair with the callback, storing its argument; 1 when found, else 0.
int btk_unregister_thread_cleanup(const void* function_address, btk_cleanup_fn callback, void** argument,
                                  int per_module);
