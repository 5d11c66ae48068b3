// Function-pointer arguments of remote toolkit calls: the pointer stays in the local callback table
// and the call sends its row index; the host calls back by that index.
#pragma once

#include <cstdint>

extern "C" {

typedef void (*tk_callback_fn)();

// -1 for a null function (nothing registered); else the index of the row {function, the no-op coders,
// the application data}, an equal row counted once more.
void rpc_callback_arg_index(tk_callback_fn function, int32_t* index, void* application_data);

// The record of an analysis type: a 64-byte head and 13 callbacks; the request carries the head and
// the 13 indexes.
constexpr int kAnalysisCallbacks = 13;
struct tk_analysis_type_record {
    unsigned char head[64];
    tk_callback_fn callbacks[kAnalysisCallbacks];
};
struct tk_analysis_type_request {
    unsigned char head[64];
    int32_t indexes[kAnalysisCallbacks];
};
void tk_analysis_type_request_fill(const tk_analysis_type_record* record, tk_analysis_type_request* request);

// Registers an analysis type with the session: the head and the indexes of its callbacks go out;
// the session's status, -11 when the call cannot be delivered.
int OzmAnalysisTypeRegister(const tk_analysis_type_record* record);
}
