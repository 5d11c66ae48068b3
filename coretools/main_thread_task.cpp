/*
 * Lets any thread have a function run on the main thread. MainThread_do_task runs it directly when
 * already there; otherwise it puts a node on the process-wide queue, which MainThread_serve_tasks
 * empties on the main thread, or offers the task to a hook if no queue exists. Nodes come from a
 * free list and go back to it: the server returns asynchronous ones, the waiting caller
 * synchronous ones. The queue has to be enabled before tasks can be queued, and a task without a
 * function ends the serving loop.
 */
#include "coretools/main_thread_task.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/baselib/timeval.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/dbg_err.h"

#include <atomic>
#include <chrono>
#include <cstring>

struct MainThreadTaskNode {
    // Says where the record is; the server reads only this pointer and need not know whether the
    // record was copied.
    MainThreadTask* argument; // the caller's record (in place) or `copy`
    const char* name;
    int32_t type;
    int32_t reserved;
    thrSemaphore* done;
    int32_t creator;
    int32_t processed;
    MainThreadTaskNode* next;
    MainThreadTask copy;
};

struct MainThreadTaskQueue {
    // queue_lock guards head, tail and finished; free_lock guards free_list and total. No path
    // holds both at once, and task functions run with neither held, so a task may itself queue
    // further work.
    MainThreadTaskNode* head = nullptr;
    MainThreadTaskNode* tail = nullptr;
    MainThreadTaskNode* free_list = nullptr;
    int32_t total = 0;
    thrMutex queue_lock;
    thrMutex free_lock;
    thrSemaphore posted;
    int32_t finished = 0;
    int32_t verbose = 0;
};

namespace {

constexpr int32_t kTaskNodesPerExpansion = 50;
// The low four bits give the kind and the next twelve the flags: 0x21 splits into kind 1 and flags
// 0x20.
constexpr int kTaskTypeMask = 0xF;
constexpr int kTaskFlagMask = 0xFFF0;

std::atomic<MainThreadTaskQueue*> task_queue{nullptr};
std::atomic<MainThreadTaskHook> task_hook{nullptr};

bool is_final(const MainThreadTask* record) {
    return record == nullptr || record->function == nullptr;
}

void free_list_push(MainThreadTaskQueue* queue, MainThreadTaskNode* node) {
    queue->free_lock.Lock();
    node->next = queue->free_list;
    queue->free_list = node;
    queue->free_lock.Unlock();
}

MainThreadTaskNode* free_list_take(MainThreadTaskQueue* queue) {
    for (;;) {
        queue->free_lock.Lock();
        MainThreadTaskNode* node = queue->free_list;
        if (node != nullptr) {
            queue->free_list = node->next;
            node->next = nullptr;
        }
        queue->free_lock.Unlock();
        if (node != nullptr) {
            return node;
        }
        // The lock is released first because the expansion takes it too. The loop then tries
        // again, as other threads may take the new nodes before this one does.
        thrInfoExpandResources(queue, kTaskNodesPerExpansion);
    }
}

} // namespace

extern "C" void thrInfoExpandResources(MainThreadTaskQueue* queue, int32_t n) {
    // The chain is built without the lock and spliced in at the end, so other threads wait only
    // for a few assignments. Nodes are added at the front: three of them give c, b, a, with `last`
    // at a, whose link then leads to the old list.
    MainThreadTaskNode* first = nullptr;
    MainThreadTaskNode* last = nullptr;
    int32_t made = 0;
    for (int32_t i = 0; i < n; ++i) {
        auto* node = static_cast<MainThreadTaskNode*>(getmem(sizeof(MainThreadTaskNode)));
        node->done = thr_semaphore_new();
        node->creator = btk_thread_id();
        node->next = first;
        first = node;
        if (last == nullptr) {
            last = node;
        }
    }
    for (MainThreadTaskNode* at = first; at != nullptr; at = at->next) {
        ++made;
    }
    if (made != n) {
        dbg_err_crash("thrInfoExpandResources", "Inconsistent resource count");
    }
    if (first == nullptr) {
        return;
    }
    queue->free_lock.Lock();
    last->next = queue->free_list;
    queue->free_list = first;
    queue->total += n;
    queue->free_lock.Unlock();
}

extern "C" void WorkerThread_do_task(int type, const char* name, MainThreadTaskQueue* queue,
                                     MainThreadTask* record) {
    const int kind = type & kTaskTypeMask;
    if (kind != WT_TASK_ASYNC && kind != WT_TASK_SYNC) {
        dbg_err_crash("WorkerThread_do_task", "Bad task type specified");
    }
    MainThreadTaskNode* node = free_list_take(queue);
    // A final task gets an empty copy as its argument, so the server can test the function pointer
    // even if the caller passed null.
    const bool final_task = is_final(record);
    if (final_task) {
        node->copy = MainThreadTask{};
        node->argument = &node->copy;
    } else if (kind == WT_TASK_SYNC || (type & WT_TASK_IN_PLACE) != 0) {
        // Nothing is copied, so the function works on the caller's own record. A synchronous
        // caller waits and keeps it alive; an asynchronous caller asking for this must keep the
        // record until the task has run.
        node->argument = record;
    } else {
        // The whole record as this platform lays it out.
        std::memcpy(&node->copy, record, sizeof(MainThreadTask));
        node->argument = &node->copy;
    }
    node->type = kind;
    node->name = name;
    node->reserved = 0;
    node->processed = 0;
    node->next = nullptr;

    queue->queue_lock.Lock();
    // Once the final task is queued, later ones are dropped: the node goes back, the function does
    // not run and a synchronous caller returns without waiting.
    if (queue->finished != 0) {
        queue->queue_lock.Unlock();
        free_list_push(queue, node);
        return;
    }
    if (queue->head == nullptr && queue->tail != nullptr) {
        dbg_err_crash("WorkerThread_do_task", "Corrupt last task state");
    }
    if (queue->head == nullptr) {
        queue->head = node;
    } else {
        queue->tail->next = node;
    }
    queue->tail = node;
    if (final_task) {
        if (kind == WT_TASK_ASYNC) {
            dbg_err_crash("WorkerThread_do_task", "Final Task cannot be of type WT_TASK_ASYNC");
        }
        queue->finished = 1;
        if (queue->verbose != 0) {
            ct_printf("NULL FUNCTION NAME: Adding final task.\n");
        }
    } else if (queue->verbose != 0) {
        ct_printf("(%c Req by TID:%d for TID:%d), Queueing task %s\n", kind == WT_TASK_ASYNC ? 'A' : 'S',
                  btk_thread_id(), node->creator, name != nullptr ? name : "");
    }
    // Posted only after the node is linked, so the server woken by it finds the task.
    queue->posted.Increment();
    queue->queue_lock.Unlock();

    if (kind == WT_TASK_ASYNC) {
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    node->done->Decrement({btkTimeVal::kNoLimit, 0});
    if (queue->verbose != 0) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
                .count();
        ct_printf("TID:%d (%c)%32s: %ld seconds, %ld microseconds\n", btk_thread_id(), 'S',
                  name != nullptr ? name : "NULLFUNC", static_cast<long>(waited / 1000000),
                  static_cast<long>(waited % 1000000));
    }
    if (node->next != nullptr) {
        dbg_err_crash("WorkerThread_do_task", "Found a processed task that was not detatched");
    }
    // The node goes back only after the wait, since the server still uses it, and its semaphore,
    // until then.
    node->processed = 1;
    free_list_push(queue, node);
}

extern "C" int MainThread_do_task(const char* name, MainThreadTask* record, int type) {
    const int kind = type & kTaskTypeMask;
    const int flags = type & kTaskFlagMask;
    if (kind != WT_TASK_ASYNC && kind != WT_TASK_SYNC) {
        dbg_err_crash(name, "Illegal MTtask type");
    }
    // Queueing a synchronous task from the main thread would make it wait for itself. An
    // asynchronous task also runs at once here, before the call returns.
    if (thr_is_main_thread()) {
        if (is_final(record)) {
            return 0;
        }
        record->function(record);
        return 1;
    }
    if (MainThreadTaskQueue* queue = task_queue.load(); queue != nullptr) {
        const int dispatch = kind == WT_TASK_SYNC ? WT_TASK_SYNC | WT_TASK_IN_PLACE : WT_TASK_ASYNC;
        WorkerThread_do_task(dispatch | flags, name, queue, record);
        return 1;
    }
    // The hook is asked only when there is no queue; a nonzero answer means that it has taken the
    // task.
    if (MainThreadTaskHook hook = task_hook.load(); hook != nullptr && hook(name, record, kind, flags) != 0) {
        return 1;
    }
    if ((flags & WT_TASK_SILENT_MASK) == 0) {
        dbg_err_crash("MainThread_do_task", "MT Utility not enabled and detected non main thread");
    }
    return 0;
}

extern "C" MainThreadTaskQueue* MainThread_mt_utility_enable(int verbose) {
    MainThreadTaskQueue* queue = task_queue.load();
    if (queue == nullptr) {
        auto* made = new MainThreadTaskQueue;
        thrInfoExpandResources(made, kTaskNodesPerExpansion);
        // Two threads may get here together. For the loser, the failed exchange loads the winner's
        // queue into `queue`, so both return the same one.
        if (task_queue.compare_exchange_strong(queue, made)) {
            queue = made;
        } else {
            delete made;
        }
    }
    queue->verbose = verbose;
    return queue;
}

extern "C" int MainThread_mt_utility_enabled() {
    return task_queue.load() != nullptr ? 1 : 0;
}

extern "C" MainThreadTaskQueue* MainThread_task_queue() {
    return task_queue.load();
}

extern "C" MainThreadTaskHook MainThread_hook_set(MainThreadTaskHook hook) {
    // The previous hook is returned so that a caller can put it back.
    return task_hook.exchange(hook);
}

extern "C" int32_t MainThread_serve_tasks() {
    MainThreadTaskQueue* queue = task_queue.load();
    if (queue == nullptr) {
        return 0;
    }
    int32_t run = 0;
    for (;;) {
        // Posts can outnumber the remaining work: if three tasks are drained on the first wake,
        // the next two find the list empty and come back here to wait.
        queue->posted.Decrement({btkTimeVal::kNoLimit, 0});
        // Drain what is queued: the semaphore's count is bounded, so one post
        // may stand for several tasks.
        for (;;) {
            queue->queue_lock.Lock();
            MainThreadTaskNode* node = queue->head;
            if (node != nullptr) {
                queue->head = node->next;
                if (queue->head == nullptr) {
                    queue->tail = nullptr;
                }
                node->next = nullptr;
            }
            queue->queue_lock.Unlock();
            if (node == nullptr) {
                break;
            }
            // Kept in a local because the node may no longer be ours at the test below: a
            // synchronous caller can recycle it as soon as it is woken.
            const bool final_task = is_final(node->argument);
            if (!final_task) {
                node->argument->function(node->argument);
                ++run;
            }
            if (node->type == WT_TASK_SYNC) {
                // From here on the node belongs to the waiting thread and must not be touched.
                node->done->Increment();
            } else {
                node->processed = 1;
                free_list_push(queue, node);
            }
            if (final_task) {
                return run;
            }
        }
    }
}
