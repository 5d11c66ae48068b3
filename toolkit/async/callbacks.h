// Callbacks of remote calls: a toolkit function that takes a function pointer
// registers a callback record locally and sends its index; the CAD session
// later calls back with that index.
#pragma once

#include <cstdint>

extern "C" {

typedef void (*rpc_callback_fn)();

// A caller's callback record: its function, the coders of its arguments and result, the
// application data and spare words; equal records compare equal field by field.
struct rpc_callback_record {
    rpc_callback_fn function;
    void* argument_decoder;
    intptr_t spare1;
    void* result_encoder;
    intptr_t spare2;
    void* application_data;
    intptr_t spare[5];
};
struct rpc_local_callback_row {
    int32_t use_count;
    rpc_callback_record record;
};

// The index of an equal row (its use count raised) or of a new one.
int rpc_register_local_callback(const rpc_local_callback_row* row);
// The row's function, or null for an index not below the row count.
rpc_callback_fn rpc_local_callback_get(int index);
void rpc_local_callback_release(int index);

// A callback record without use count: first word, the function, two pairs {auxiliary function,
// word}, six caller values. Equal records share one index; rows are never removed.
typedef int (*rpc_aux_fn)();
struct rpc_callback_entry {
    intptr_t first;
    rpc_callback_fn function;
    rpc_aux_fn aux1;
    intptr_t word1;
    rpc_aux_fn aux2;
    intptr_t word2;
    intptr_t values[6];
};
int rpc_register_callback_record(const rpc_callback_entry* record);
int rpc_callback_record_count();
const rpc_callback_entry* rpc_callback_record_at(int index);
// The auxiliary function the stubs put into a record, and the no-op coder of callback rows and of
// an empty record: answers success.
int rpc_noop_decoder();

// Calls the registered function of a request's callback record (callbacks 215 and 243); the static
// reply, or null for an index not below the count.
struct rpc_reply_record;
rpc_reply_record* rpc_call_registered_callback(void* request, int32_t callback_number);

// n + 1: the answer to the ping callback.
int32_t rpc_increment(int32_t n);
}
