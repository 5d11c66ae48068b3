// Hands work that touches the UI toolkit to the main thread: on the main
// thread a task runs at once; from another thread it is queued for the main
// thread's consumer, or handed to an installed hook.
#pragma once

#include <cstdint>

extern "C" {

// Task types (low four bits of the type word): 1 asynchronous, 2 synchronous
// (the caller waits). Flag 0x20 runs the task on the caller's record in place;
// 0x40 and 0x80 silence the report when nothing can take a task.
enum {
    WT_TASK_ASYNC = 1,
    WT_TASK_SYNC = 2,
    WT_TASK_IN_PLACE = 0x20,
    WT_TASK_SILENT_MASK = 0xC0,
};

// Argument words of a task record after its function word.
enum { MT_TASK_ARG_WORDS = 19 };

// A task record: the function, called with the address of the record, then
// the task's arguments. An asynchronous task from another thread runs on a
// copy of the whole record, so the caller's record may go away at once.
struct MainThreadTask {
    void (*function)(MainThreadTask* record);
    alignas(void*) unsigned char arguments[MT_TASK_ARG_WORDS * sizeof(void*)] = {};
};

struct MainThreadTaskQueue;

// 1 when the task ran or was dispatched, 0 when nothing took it.
int MainThread_do_task(const char* name, MainThreadTask* record, int type);
// Queues a task; a synchronous one returns after the main thread ran it. A
// null record (or function) is the final task, which ends the consumer.
void WorkerThread_do_task(int type, const char* name, MainThreadTaskQueue* queue, MainThreadTask* record);
void thrInfoExpandResources(MainThreadTaskQueue* queue, int32_t n);

// Switches the queue on (made once, lives for the process); the calling
// thread's consumer then serves it. Verbose traces each queued task.
MainThreadTaskQueue* MainThread_mt_utility_enable(int verbose);
int MainThread_mt_utility_enabled();
MainThreadTaskQueue* MainThread_task_queue();

// Used on other threads when the utility is off; non-zero when it took the task.
typedef int (*MainThreadTaskHook)(const char* name, MainThreadTask* record, int type, int flags);
MainThreadTaskHook MainThread_hook_set(MainThreadTaskHook hook);

// The consumer: runs queued tasks in order on the calling (main) thread until
// the final task; gives the number of tasks run.
int32_t MainThread_serve_tasks();
}
