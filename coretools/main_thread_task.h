// Hands work that touches the UI toolkit to the main thread.
#pragma once

extern "C" {

// Task types: 1 asynchronous, 2 synchronous (the caller waits).
enum { WT_TASK_ASYNC = 1, WT_TASK_SYNC = 2 };

// A task record begins with its function, which is called with the address
// of the record; the rest of the record holds the task's arguments.
struct MainThreadTask {
    void (*function)(MainThreadTask* record);
};

// Runs the task on the main thread; 1 when the task ran or was dispatched.
int MainThread_do_task(const char* name, MainThreadTask* record, int type);
}
