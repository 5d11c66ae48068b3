// The per-function coders of calls to a CAD session (argument and result
// records chosen by the function number from constant tables generated from
// the toolkit API's list), the optional trace of every call with a display
// of its data, and the trace level read from the environment.
#pragma once

#include "toolkit/async/xdr_ext.h"

#include <cstddef>
#include <cstdint>

extern "C" {

constexpr int32_t kRpcFunctionCount = 7974;

// Prints a value or record under a label to standard output.
typedef void (*rpc_display_routine)(const void* data, const char* label);

struct rpc_dispatch_row {
    ozm_xdr_coder routine;
    rpc_display_routine display;
    const char* display_argument;
};

// Indexed by function number 0..7973 (generated).
extern const rpc_dispatch_row rpc_request_dispatch_table[kRpcFunctionCount];
extern const rpc_dispatch_row rpc_reply_dispatch_table[kRpcFunctionCount];
extern const char* const rpc_function_name_table[kRpcFunctionCount];
// The record sizes of the functions that travel by number, and their largest entries.
extern const int32_t rpc_request_size_table[];
extern const int32_t rpc_request_size_table_count;
extern const int32_t rpc_reply_size_table[];
extern const int32_t rpc_reply_size_table_count;
extern const int32_t rpc_max_request_size;
extern const int32_t rpc_max_reply_size;
// The largest entry of a size table (0 for an empty one).
int32_t max_record_size(const int32_t* sizes, int32_t count);

// Bit 0 a line per call, bit 1 the call's data: OZMDEV_ULMAR_DEBUG, else OZMTK_ULMAR_DEBUG.
enum : int32_t {
    kRpcTraceCalls = 1,
    kRpcTraceData = 2,
};
int32_t rpc_trace_level();
// Reads the trace level again into the flags the coders test; answers them.
int32_t rpc_trace_flags_refresh();
int32_t rpc_trace_flags();

// The server-to-client coders of type index 0.
bool_t rpc_request_coder(XDR* xdrs, void* data, int function_number);
bool_t rpc_reply_coder(XDR* xdrs, void* data, int function_number);

void rpc_trace_call(int operation, int expected_operation, int32_t function_number, const void* data,
                    const char* side, const char* word);
void rpc_trace_failure(int operation, int32_t function_number, const char* side);

// Display routines of the tables.
void rpc_display_error(const void* data, const char* label);
void rpc_display_text(const void* data, const char* label);
void rpc_display_wide_text(const void* data, const char* label);
void rpc_display_int(const void* data, const char* label);
void rpc_display_unsigned(const void* data, const char* label);
void rpc_display_double(const void* data, const char* label);
// A text at a record's first word; a wide text at a pointer; a 64-bit object id.
void rpc_display_text_record(const void* data, const char* label);
void rpc_display_wide_text_pointer(const void* data, const char* label);
void rpc_display_object_id(const void* data, const char* label);
// `count` elements `stride` bytes apart, each shown by `element` under the label.
void rpc_display_array(const void* array, int32_t count, size_t stride, rpc_display_routine element,
                       const char* label);
// An item as its type and id (two words); lower and upper limits (two ints or two doubles); a 4 x 4
// matrix of doubles, row by row.
void rpc_display_item(const void* data, const char* label);
void rpc_display_int_limits(const void* data, const char* label);
void rpc_display_double_limits(const void* data, const char* label);
void rpc_display_matrix(const void* data, const char* label);
}
