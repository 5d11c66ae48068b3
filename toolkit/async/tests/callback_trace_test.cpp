#include "toolkit/async/callback_trace.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

bool_t code_int(XDR* x, void* value) {
    return xdr_int(x, static_cast<int*>(value));
}

void show_int(void* record, void*) {
    std::printf("value %d\n", *static_cast<int*>(record));
}

// The text a traced record writes to standard output, without the time stamps.
std::string traced(bool_t (*dispatch)(XDR*, void*, int), xdr_op op, int number, int value, u_int wire_bytes,
                   bool_t* ok) {
    std::vector<char> bytes(64, 0);
    XDR xdrs;
    xdrmem_create(&xdrs, bytes.data(), wire_bytes, op);
    testing::internal::CaptureStdout();
    *ok = dispatch(&xdrs, &value, number);
    std::fflush(stdout);
    return std::regex_replace(testing::internal::GetCapturedStdout(),
                              std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} "), "");
}

TEST(CallbackTrace, LinesBySideAndOperation) {
    ozm_cb_table_set(1, 2, code_int, show_int, nullptr);
    ozm_cb_table_set(0, 3, code_int, nullptr, nullptr);
    struct Case {
        const char* what;
        bool_t (*dispatch)(XDR*, void*, int);
        xdr_op op;
        int number;
        int flags;
        u_int wire_bytes;
        bool_t ok;
        const char* text;
    } cases[] = {
        {"input sent with its data", ozm_cb_xdr_in, XDR_ENCODE, 2, kTraceRecords | kTraceData, 64, 1,
         "Ozm/E : [user_initialize] (Sending)\nData...\nvalue 7\nDone displaying data in Ozm/E\n"},
        {"input received", ozm_cb_xdr_in, XDR_DECODE, 2, kTraceRecords, 64, 1,
         "Foreign program : [user_initialize] (Received)\n"},
        {"output received ends with a rule", ozm_cb_xdr_out, XDR_DECODE, 3, kTraceRecords, 64, 1,
         "Ozm/E : [user_terminate] (Receiving)\n-------------------------------------------------\n"},
        {"output that cannot be sent", ozm_cb_xdr_out, XDR_ENCODE, 3, kTraceRecords, 0, 0,
         "Foreign program : [user_terminate] (Sending)\nForeign program : [user_terminate] (Sending) "
         "Failed\n"},
        {"no trace without the flag", ozm_cb_xdr_in, XDR_DECODE, 2, 0, 64, 1, ""},
        {"number 315 has no name", ozm_cb_xdr_in, XDR_DECODE, 315, kTraceRecords, 64, 1, ""},
    };
    for (const Case& c : cases) {
        ozm_set_trace_flags(c.flags);
        bool_t ok = 0;
        EXPECT_EQ(traced(c.dispatch, c.op, c.number, 7, c.wire_bytes, &ok), c.text) << c.what;
        EXPECT_EQ(ok, c.ok) << c.what;
    }
    ozm_set_trace_flags(0);
    EXPECT_STREQ(ozm_cb_name(1), "user_callback");
    EXPECT_STREQ(ozm_cb_name(314), "call_OzmAsmcompActivateHiddenPost");
    EXPECT_EQ(ozm_cb_name(0), nullptr);
}

TEST(ParameterLog, CommasInTextsTurnToAt) {
    const char* texts[] = {"a,b", "c"};
    testing::internal::CaptureStdout();
    OzmTk_print_log(kLogInt, "count", 3, kLogText, "name", "x,y", kLogText, "none", nullptr, kLogWideText,
                    "w", u"\u00c4,", kLogTexts, "list", 2, texts, kLogEmpty, kLogPlain, "end,", kLogEnd);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "count, int, 3, name, char*, \"x@y\", none, char*, 0, w, wchar_t*, \"\u00c4@\", "
              "char**, 2, list, char*, \"a@b\"list, char*, \"c\"end@\n");
}

} // namespace
