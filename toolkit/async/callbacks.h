// Callbacks of remote calls: a toolkit function that takes a function pointer
// registers a callback record locally and sends its index; the CAD session
// later calls back with that index.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <rpc/xdr.h>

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
// The row's record, or null for an index not below the row count.
const rpc_callback_record* rpc_local_callback_record(int index);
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

// A model item that a session's visit meets goes back to the application by the callback index of
// the visit's action or filter: the index, the item (its owner as the session's model handle) and,
// for the action, the status the session visits with. The answer is the callback's status.
constexpr int32_t kCallbackVisitAction = 300;
constexpr int32_t kCallbackVisitFilter = 301;
struct rpc_visit_item_args {
    int32_t index;
    int32_t type;
    int32_t id;
    uint64_t owner;
    int32_t status;
};
struct rpc_visit_item_result {
    int32_t status;
};
// The callback indexes of one visit, as the session keeps them while it visits.
struct rpc_visit_indexes {
    int32_t action;
    int32_t filter;
};
bool_t xdr_rpc_visit_item_args(XDR* xdrs, void* record);
bool_t xdr_rpc_visit_item_result(XDR* xdrs, void* record);
// The application's services of the two callbacks: the row's function called with the item and the
// row's application data; a bad-inputs status for an index without a row.
rpc_reply_record* rpc_visit_action_service(void* request);
rpc_reply_record* rpc_visit_filter_service(void* request);

// A dialog action that a session runs goes back to the application by its callback index, with the
// dialog's and the component's names; the answer carries no more than a status of 0.
constexpr int32_t kCallbackDialogAction = 302;
struct rpc_dialog_action_args {
    int32_t index;
    char* dialog;
    char* component;
};
bool_t xdr_rpc_dialog_action_args(XDR* xdrs, void* record);
// The application's service: the row's function called with the two names and the row's data.
rpc_reply_record* rpc_dialog_action_service(void* request);

// The serving program's visit functions: each calls the application back with its index of the
// rpc_visit_indexes it is given as data; a communication error when the call does not get through.
int rpc_serve_visit_action(OzmModelitem* item, int status, void* data);
int rpc_serve_visit_filter(OzmModelitem* item, void* data);
// The serving program's dialog action: its data is the application's callback index.
void rpc_serve_dialog_action(char* dialog, char* component, void* data);

// n + 1: the answer to the ping callback.
int32_t rpc_increment(int32_t n);
}
