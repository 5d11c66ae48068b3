// Functions bound by name at start-up and looked up by name when needed; an
// unbound name yields a function that returns 0, so callers need no test.
#pragma once

extern "C" {

typedef int (*ozm_bound_fn)(...);

// 1 when bound, 0 when the name was bound already (the first binding stays)
// or the entry could not be made. Names compare without case over their first
// 40 characters.
int ozm_bind(const char* name, ozm_bound_fn function);
ozm_bound_fn ozm_call(const char* name);
int ozm_is_bound(const char* name);

int stub_return_zero(...);
ozm_bound_fn stub_return_zero_address();

// A library that keeps the binding in a table of its own (the plug-in's function table) defines
// `ozm_bind_own_storage`; the three calls above then store into and read from that table.
struct ozm_bind_storage {
    // 1 when bound; `was_bound` tells that the name had a function already (which stays).
    int (*bind)(const char* name, ozm_bound_fn function, int* was_bound);
    // -1 without an entry, else the entry's bound flag; `function` receives its function.
    int (*find)(const char* name, ozm_bound_fn* function);
};
const ozm_bind_storage* ozm_bind_own_storage() __attribute__((weak));
}
