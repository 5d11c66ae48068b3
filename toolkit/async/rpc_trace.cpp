/*
 * Codes the argument and result records of calls by function number and, when tracing is on,
 * prints each call and its data. The two coders share code_record, which finds the XDR routine in
 * the request or reply table, and both consult trace_flags, which changes only through
 * rpc_trace_flags_refresh. rpc_trace_call prints the line for a call and then passes the record to
 * the display routine in the table row. The display routines at the end have one common signature,
 * so that table rows and rpc_display_array can hold them as pointers.
 */
#include "toolkit/async/rpc_trace.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "platform/clock/clock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Stays 0, so nothing is traced, until rpc_trace_flags_refresh runs; a later change of the
// environment has no effect before the next refresh.
int32_t trace_flags = 0;

// rpc_trace_call compares its side argument with this text to tell requests from replies, so
// callers must pass this constant or equal text.
constexpr const char* kSideApplication = "Foreign program";
constexpr const char* kSideSession = "Ozm/E";

// A null result marks a number outside 0..7973; the trace functions then print nothing.
const char* function_name(int32_t n) {
    return n >= 0 && n < kRpcFunctionCount ? rpc_function_name_table[n] : nullptr;
}

const rpc_dispatch_row* row_of(const rpc_dispatch_row* table, int32_t n) {
    return n >= 0 && n < kRpcFunctionCount ? &table[n] : nullptr;
}

// Codes the record with the table's routine; a failure is traced and reported through the XDR failure
// routine. `side_of_encode` and `side_of_decode` name who was coding.
bool_t code_record(const rpc_dispatch_row* row, XDR* xdrs, void* data, int n, const char* side_of_encode,
                   const char* side_of_decode) {
    // A number out of range, or a row without a routine, counts as success with nothing coded: for
    // 7974 row_of gives null and the coder returns 1.
    if (row == nullptr || row->routine == nullptr || row->routine(xdrs, data)) {
        return 1;
    }
    if (trace_flags & kRpcTraceCalls) {
        // Any operation other than encoding, freeing included, is put down to the decoding side.
        rpc_trace_failure(xdrs->x_op, n, xdrs->x_op == XDR_ENCODE ? side_of_encode : side_of_decode);
    }
    return xdr_ozmdev_fail();
}

} // namespace

extern "C" int32_t rpc_trace_level() {
    // The second variable is read only when the first is unset. A first variable set to empty text
    // therefore gives 0 and hides the second. Text without a leading number also gives 0, and "3"
    // turns on both bits.
    const char* value = std::getenv("OZMDEV_ULMAR_DEBUG");
    if (value == nullptr) {
        value = std::getenv("OZMTK_ULMAR_DEBUG");
    }
    return value != nullptr && *value != '\0' ? static_cast<int32_t>(std::strtol(value, nullptr, 10)) : 0;
}

extern "C" int32_t rpc_trace_flags_refresh() {
    trace_flags = rpc_trace_level();
    return trace_flags;
}

extern "C" int32_t rpc_trace_flags() {
    return trace_flags;
}

extern "C" bool_t rpc_request_coder(XDR* xdrs, void* data, int n) {
    // Both traces are requested on every pass and rpc_trace_call drops the one whose operation
    // does not match. Encoding is shown before coding, when the data is already there; decoding is
    // shown after it, when the record has been filled.
    if (trace_flags & kRpcTraceCalls) {
        rpc_trace_call(xdrs->x_op, XDR_ENCODE, n, data, kSideApplication, "Sending");
    }
    if (!code_record(row_of(rpc_request_dispatch_table, n), xdrs, data, n, kSideApplication, kSideSession)) {
        return 0;
    }
    if (trace_flags & kRpcTraceCalls) {
        rpc_trace_call(xdrs->x_op, XDR_DECODE, n, data, kSideSession, "Received");
    }
    return 1;
}

// Mirrors rpc_request_coder with the sides exchanged, because the session sends replies and the
// application receives them.
extern "C" bool_t rpc_reply_coder(XDR* xdrs, void* data, int n) {
    if (trace_flags & kRpcTraceCalls) {
        rpc_trace_call(xdrs->x_op, XDR_ENCODE, n, data, kSideSession, "Sending");
    }
    if (!code_record(row_of(rpc_reply_dispatch_table, n), xdrs, data, n, kSideSession, kSideApplication)) {
        return 0;
    }
    if (trace_flags & kRpcTraceCalls) {
        rpc_trace_call(xdrs->x_op, XDR_DECODE, n, data, kSideApplication, "Received");
    }
    return 1;
}

extern "C" void rpc_trace_call(int operation, int expected_operation, int32_t n, const void* data,
                               const char* side, const char* word) {
    const char* name = function_name(n);
    if (operation != expected_operation || name == nullptr) {
        return;
    }
    char stamp[128] = {};
    const std::time_t now = static_cast<std::time_t>(plat::clock::wall_now().seconds);
    std::tm local = {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    redir_printf("%s %s : [%s] (%s)\n", stamp, side, name, word);
    // The application sends requests and receives replies.
    const bool request = (std::strcmp(word, "Sending") == 0) == (std::strcmp(side, kSideApplication) == 0);
    if (trace_flags & kRpcTraceData) {
        // The index is within the table here, since a number out of range had no name and returned
        // above.
        const rpc_dispatch_row& row = (request ? rpc_request_dispatch_table : rpc_reply_dispatch_table)[n];
        if (row.display != nullptr) {
            redir_printf("Data...\n");
            row.display(data, row.display_argument);
            redir_printf("Done displaying data in %s\n", side);
        }
    }
    // A decoded reply ends the exchange, so the rule is drawn after it.
    if (operation == XDR_DECODE && !request) {
        redir_printf("----------------------------------------------\n");
    }
    std::fflush(stdout);
}

extern "C" void rpc_trace_failure(int operation, int32_t n, const char* side) {
    const char* name = function_name(n);
    if (name == nullptr) {
        return;
    }
    // Indexed by the XDR operation: encode is 0, decode 1 and free 2.
    static const char* const words[] = {"Sending", "Receiving", "Freeing"};
    redir_printf("%s : [%s] (%s) Failed\n", side, name,
                 operation >= 0 && operation <= 2 ? words[operation] : "");
    std::fflush(stdout);
}

extern "C" void rpc_display_error(const void* data, const char* /*label*/) {
    redir_printf("ERROR : [%s]\n", static_cast<const char*>(data));
}

extern "C" void rpc_display_text(const void* data, const char* label) {
    redir_printf("\t %s (char*) : [%s]\n", label, data != nullptr ? static_cast<const char*>(data) : "");
}

extern "C" void rpc_display_text_record(const void* data, const char* label) {
    // The record's first word is itself the text pointer, hence one more indirection than in
    // rpc_display_text.
    const char* const* record = static_cast<const char* const*>(data);
    rpc_display_text(record != nullptr ? *record : nullptr, label);
}

extern "C" void rpc_display_wide_text(const void* data, const char* label) {
    // The conversion allocates a copy that must be freed here; a null input or a failed conversion
    // prints as empty text.
    char* text = data != nullptr ? ct_wcs_to_mbs_dup(static_cast<const char16_t*>(data)) : nullptr;
    redir_printf("\t%s (wchar_t*) : [%s]\n", label, text != nullptr ? text : "");
    freemem(text);
}

extern "C" void rpc_display_wide_text_pointer(const void* data, const char* label) {
    const char16_t* const* pointer = static_cast<const char16_t* const*>(data);
    rpc_display_wide_text(pointer != nullptr ? *pointer : nullptr, label);
}

extern "C" void rpc_display_object_id(const void* data, const char* label) {
    redir_printf("\t%s (Obj_id) : [%ld]\n", label, static_cast<long>(*static_cast<const int64_t*>(data)));
}

extern "C" void rpc_display_array(const void* array, int32_t count, size_t stride, rpc_display_routine element,
                                  const char* label) {
    if (array == nullptr) {
        redir_printf("\tpointer to (%s) is NULL, with (%d)\n", label, count);
        return;
    }
    redir_printf("\tArray of (%s) with (%d) size\n", label, count);
    for (int32_t i = 0; i < count; ++i) {
        redir_printf("Index (%d) of %s\n", i, label);
        // The index is widened before multiplying, so large arrays do not overflow 32 bits. With a
        // stride of 16, element 2 is read at byte 32.
        element(static_cast<const char*>(array) + size_t(i) * stride, label);
    }
}

extern "C" void rpc_display_item(const void* data, const char* label) {
    const int32_t* item = static_cast<const int32_t*>(data);
    redir_printf("\t%s : Ozmdgm_item (struct)\n", label);
    rpc_display_int(&item[0], "type(enum)");
    rpc_display_int(&item[1], "id");
    redir_printf("\tend of struct Ozmdgm_item\n");
}

extern "C" void rpc_display_int_limits(const void* data, const char* /*label*/) {
    const int32_t* limits = static_cast<const int32_t*>(data);
    rpc_display_int(&limits[0], "lower_limit");
    rpc_display_int(&limits[1], "upper_limit");
}

extern "C" void rpc_display_double_limits(const void* data, const char* /*label*/) {
    const double* limits = static_cast<const double*>(data);
    rpc_display_double(&limits[0], "lower_limit");
    rpc_display_double(&limits[1], "upper_limit");
}

extern "C" void rpc_display_matrix(const void* data, const char* /*label*/) {
    const double* m = static_cast<const double*>(data);
    redir_printf("Matrix : ");
    for (int row = 0; row < 4; ++row) {
        // The sixteen doubles are contiguous: row 1 prints m[4] to m[7].
        redir_printf("   %lf %lf %lf %lf\n", m[row * 4], m[row * 4 + 1], m[row * 4 + 2], m[row * 4 + 3]);
    }
}

extern "C" void rpc_display_int(const void* data, const char* label) {
    redir_printf("\t%s (int) : [%d]\n", label, *static_cast<const int32_t*>(data));
}

extern "C" void rpc_display_unsigned(const void* data, const char* label) {
    // Reads eight bytes and prints the low 32 bits, so data must point at a 64-bit value.
    redir_printf("\t%s (u_int) : [%u]\n", label, static_cast<unsigned>(*static_cast<const uint64_t*>(data)));
}

extern "C" void rpc_display_double(const void* data, const char* label) {
    redir_printf("\t%s (double) : [%lf]\n", label, *static_cast<const double*>(data));
}

extern "C" int32_t max_record_size(const int32_t* sizes, int32_t count) {
    // Starting from 0 makes a null table, a count of 0 or a table of negative entries give 0.
    int32_t largest = 0;
    for (int32_t i = 0; sizes != nullptr && i < count; ++i) {
        largest = sizes[i] > largest ? sizes[i] : largest;
    }
    return largest;
}
