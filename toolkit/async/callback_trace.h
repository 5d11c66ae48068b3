// The traced XDR dispatch of the callback service (one line per record sent
// or received when call tracing is on) and the printer of toolkit parameter
// lists.
#pragma once

#include "toolkit/async/xdr_ext.h"

extern "C" {

enum : int {
    kCallbackSlots = 316,
    // Trace flags: a line per record; also the record's data.
    kTraceRecords = 4,
    kTraceData = 8,
};

typedef void (*ozm_cb_display_fn)(void* record, void* argument);

// Fills the entry of a callback number in the input (in 1) or output (in 0) table; 1, or 0 for a
// number outside 0 to 315.
int ozm_cb_table_set(int input, int number, ozm_xdr_coder coder, ozm_cb_display_fn display, void* argument);
// The callback's name, or null for numbers without one.
const char* ozm_cb_name(int number);

bool_t ozm_cb_xdr_in(XDR* xdrs, void* record, int number);
bool_t ozm_cb_xdr_out(XDR* xdrs, void* record, int number);
int ozm_set_trace_flags(int flags);

// Item types of OzmTk_print_log.
enum : int {
    kLogInt = 0,
    kLogText = 1,
    kLogWideText = 2,
    kLogBool = 3,
    kLogCommand = 4,
    kLogTexts = 5,
    kLogEmpty = 6,
    kLogPlain = 7,
    kLogEnd = -1,
};
// Items (a type, then its arguments), ended by kLogEnd; printed to standard output.
void OzmTk_print_log(int type, ...);
}
