// The pieces of the call path that work within one process: the per-function coders and their
// tables, the trace level, the wait hooks, the callback tables, the asynchronous server table, start
// argument and connection records, the server specs and the status-and-text coder.
#include "basictk/baselib/srcnet/socket.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "testing/files.h"
#include "testing/wait.h"
#include "toolkit/async/callbacks.h"
#include "toolkit/async/peer_db.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/wait_hook.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(RpcTrace, LevelComesFromTheFirstVariableThatIsSet) {
    struct Case {
        const char* dev;
        const char* tk;
        // The OZMDEV variable goes before the OZMTK one. Being set is enough, even with an empty
        // text: an empty first variable with "2" in the second gives level 0.
        int32_t level;
    } cases[] = {
        {nullptr, nullptr, 0}, {"3", nullptr, 3}, {nullptr, "2", 2}, {"1", "2", 1}, {"", "2", 0},
    };
    for (const Case& c : cases) {
        // Both variables are put into a definite state in each case, so nothing from the
        // environment or from the case before leaks in.
        c.dev ? setenv("OZMDEV_ULMAR_DEBUG", c.dev, 1) : unsetenv("OZMDEV_ULMAR_DEBUG");
        c.tk ? setenv("OZMTK_ULMAR_DEBUG", c.tk, 1) : unsetenv("OZMTK_ULMAR_DEBUG");
        EXPECT_EQ(rpc_trace_level(), c.level)
            << (c.dev ? c.dev : "unset") << " / " << (c.tk ? c.tk : "unset");
    }
    // Leaves both variables unset, so that tests run later in this process do not start tracing.
    unsetenv("OZMDEV_ULMAR_DEBUG");
    unsetenv("OZMTK_ULMAR_DEBUG");
}

// What the display routines of the trace write, the label first.
TEST(RpcTrace, DisplayRoutinesShowTheirValuesUnderTheLabel) {
    const char16_t wide[] = u"Bolt";
    const char16_t* wide_pointer = wide;
    const char* text = "part.prt";
    // Larger than 32 bits can hold, so an id cut short on its way to the output would show.
    const int64_t id = 9000000001;
    const int32_t numbers[2] = {4, 5};
    const int32_t item[2] = {3, 77};
    const double limits[2] = {0.5, 2.0};
    double matrix[16] = {};
    for (int i = 0; i < 4; ++i) {
        // Steps of 5 run along the diagonal of a 4 by 4 matrix: elements 0, 5, 10 and 15.
        matrix[i * 5] = 1.0;
    }
    struct Case {
        const char* name;
        std::function<void()> show;
        // The whole expected output, compared character by character. That fixes the tabs, the
        // line ends and the blank that only the record form puts before its label; a null array
        // still shows the count it was given.
        const char* shown;
    } cases[] = {
        {"wide text", [&] { rpc_display_wide_text(wide, "name"); }, "\tname (wchar_t*) : [Bolt]\n"},
        {"wide text through a pointer", [&] { rpc_display_wide_text_pointer(&wide_pointer, "name"); },
         "\tname (wchar_t*) : [Bolt]\n"},
        {"text of a record", [&] { rpc_display_text_record(&text, "path"); }, "\t path (char*) : [part.prt]\n"},
        {"object id", [&] { rpc_display_object_id(&id, "obj"); }, "\tobj (Obj_id) : [9000000001]\n"},
        {"array", [&] { rpc_display_array(numbers, 2, sizeof(int32_t), rpc_display_int, "ids"); },
         "\tArray of (ids) with (2) size\nIndex (0) of ids\n\tids (int) : [4]\nIndex (1) of ids\n"
         "\tids (int) : [5]\n"},
        {"no array", [&] { rpc_display_array(nullptr, 3, sizeof(int32_t), rpc_display_int, "ids"); },
         "\tpointer to (ids) is NULL, with (3)\n"},
        {"item", [&] { rpc_display_item(item, "p_item"); },
         "\tp_item : Ozmdgm_item (struct)\n\ttype(enum) (int) : [3]\n\tid (int) : [77]\n"
         "\tend of struct Ozmdgm_item\n"},
        {"limits", [&] { rpc_display_double_limits(limits, "range"); },
         "\tlower_limit (double) : [0.500000]\n\tupper_limit (double) : [2.000000]\n"},
        {"matrix", [&] { rpc_display_matrix(matrix, "view"); },
         "Matrix :    1.000000 0.000000 0.000000 0.000000\n   0.000000 1.000000 0.000000 0.000000\n"
         "   0.000000 0.000000 1.000000 0.000000\n   0.000000 0.000000 0.000000 1.000000\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.show();
        // Text still waiting in the stdio buffer has to reach the captured output before that is
        // read.
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.shown) << c.name;
    }
}

TEST(RpcTrace, TablesAreIndexedByFunctionNumber) {
    EXPECT_STREQ(rpc_function_name_table[kRpcFn_OzmMdlLoad], "OzmMdlLoad");
    EXPECT_STREQ(rpc_function_name_table[3], "ozm_term");
    // Numbers without a function have a null name, such as the first and the last row, so a name
    // must be checked before it is printed.
    EXPECT_EQ(rpc_function_name_table[0], nullptr);
    EXPECT_EQ(rpc_function_name_table[kRpcFunctionCount - 1], nullptr);
    EXPECT_NE(rpc_request_dispatch_table[kRpcFn_OzmMdlLoad].routine, nullptr);
    // The largest size must cover every record type; one request and one reply record stand as
    // samples here.
    EXPECT_GE(rpc_max_request_size, static_cast<int32_t>(sizeof(rpc_args_ozmdev_pass_ozmdevdat_info)));
    EXPECT_GE(rpc_max_reply_size, static_cast<int32_t>(sizeof(rpc_result_ozmdev_pass_ozmdevdat_info)));
}

// Encodes with the per-function coder, then decodes into a fresh record.
template <typename Record>
bool round_trip(bool_t (*coder)(XDR*, void*, int), int function, Record& in, Record& out) {
    // Must hold the largest record encoded by a test. If it is too small the coder fails and the
    // result is false.
    std::vector<char> buffer(8192);
    XDR encode;
    xdrmem_create(&encode, buffer.data(), static_cast<u_int>(buffer.size()), XDR_ENCODE);
    if (!coder(&encode, &in, function)) {
        return false;
    }
    XDR decode;
    // The decoder sees just the bytes that were encoded, so a coder reading more than it wrote
    // fails. A true result covers the coding only; the caller compares the values. `out` should
    // come in zeroed, since a null pointer makes XDR allocate the text.
    xdrmem_create(&decode, buffer.data(), xdr_getpos(&encode), XDR_DECODE);
    return coder(&decode, &out, function);
}

TEST(RpcTrace, TheLargestRecordSizesComeFromTheSizeTables) {
    const int32_t sizes[] = {12, 40, 8, 40, 3};
    // The count limits the search: all five give 40, the first one alone gives 12. A count of 0 or
    // a null table gives 0.
    EXPECT_EQ(max_record_size(sizes, 5), 40);
    EXPECT_EQ(max_record_size(sizes, 1), 12);
    EXPECT_EQ(max_record_size(sizes, 0), 0);
    EXPECT_EQ(max_record_size(nullptr, 3), 0);
    // The counts are asserted first because max_element on an empty range returns its end, which
    // must not be dereferenced.
    ASSERT_GT(rpc_request_size_table_count, 0);
    ASSERT_GT(rpc_reply_size_table_count, 0);
    EXPECT_EQ(rpc_max_request_size, *std::max_element(rpc_request_size_table,
                                                      rpc_request_size_table + rpc_request_size_table_count));
    EXPECT_EQ(rpc_max_reply_size,
              *std::max_element(rpc_reply_size_table, rpc_reply_size_table + rpc_reply_size_table_count));
    EXPECT_GE(rpc_max_request_size, static_cast<int32_t>(sizeof(rpc_args_OzmMdlLoad)));
}

TEST(RpcTrace, PerFunctionCodersCarryTheRecords) {
    rpc_args_OzmMdlLoad args = {};
    // A writable array, since the path member is not a pointer to const.
    char16_t path[] = u"/models/part.prt";
    args.path = path;
    args.type = OZM_MDL_PART;
    args.ask = 1;
    rpc_args_OzmMdlLoad back = {};
    ASSERT_TRUE(round_trip(rpc_request_coder, kRpcFn_OzmMdlLoad, args, back));
    EXPECT_EQ(std::u16string(back.path), u"/models/part.prt");
    EXPECT_EQ(back.type, OZM_MDL_PART);
    EXPECT_EQ(back.ask, 1);
    // Decoding allocated the path. xdr_free releases it and leaves the pointer null, which the
    // next line checks.
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_rpc_args_OzmMdlLoad), reinterpret_cast<char*>(&back));
    EXPECT_EQ(back.path, nullptr);

    rpc_result_ozmdev_pass_ozmdevdat_info result = {};
    result.status = 0;
    // The text has 13 characters and copy adds no terminator; the zeroed record provides it.
    std::u16string(u"/opt/app/text").copy(result.text_root, 13);
    result.word2 = 9;
    rpc_result_ozmdev_pass_ozmdevdat_info result_back = {};
    ASSERT_TRUE(round_trip(rpc_reply_coder, kRpcFn_ozmdev_pass_ozmdevdat_info, result, result_back));
    EXPECT_EQ(std::u16string(result_back.text_root), u"/opt/app/text");
    EXPECT_EQ(result_back.word2, 9);

    // A function without a routine codes nothing and succeeds.
    int32_t nothing = 5;
    int32_t still = 0;
    // Function 4 has no coder routine, so nothing is written, the decoder gets a length of 0, and
    // `still` keeps its 0.
    EXPECT_TRUE(round_trip(rpc_request_coder, 4, nothing, still));
    EXPECT_EQ(still, 0);
}

// The hook lambdas below capture nothing, so what they hear is collected at namespace scope.
std::vector<intptr_t> busy_calls;
std::vector<intptr_t> wait_calls;

bool_t code_one_int(XDR* xdrs, void* data, int) {
    return xdr_int(xdrs, static_cast<int32_t*>(data));
}

// The session's reply coder decoding into: no record, a record without data, a record with data.
TEST(RecordCoders, TheNonAllocatingFormNeedsRecordAndData) {
    rpc_table_entry* row = get_rpc_table_entry16(1);
    // Row 1 is shared by the whole process, so its contents are put back at the end of the test.
    const rpc_table_entry saved = *row;
    // The row is made to look set up by hand, with just the reply coder and size that this test
    // needs.
    row->set_up_mark = kRpcRowSetUp;
    row->sc_reply = code_one_int;
    row->sc_reply_size = sizeof(int32_t);
    int32_t value = 41;
    // The code names row 1 and function 7. The row part picks the coder, and after decoding only
    // the 7 is left in the record.
    rpc_reply_record sent = {0, 1 * kRpcCodeUnit + 7, &value};
    rpc_reply_record* sent_cell = &sent;
    std::vector<char> buffer(64);
    XDR encode;
    xdrmem_create(&encode, buffer.data(), static_cast<u_int>(buffer.size()), XDR_ENCODE);
    ASSERT_TRUE(xdr_server_to_client_out16(&encode, &sent_cell));
    // The one encoded reply is decoded anew for each case, with exactly this length.
    const u_int length = xdr_getpos(&encode);
    struct Case {
        bool with_record;
        bool with_data;
        bool_t (*coder)(XDR*, void*);
        bool decoded;
    };
    // The _existing form succeeds only if the caller brings both the record and room for the data.
    // The other form starts from a null cell and allocates.
    const Case cases[] = {
        {false, false, xdr_server_to_client_out16_existing, false},
        {true, false, xdr_server_to_client_out16_existing, false},
        {true, true, xdr_server_to_client_out16_existing, true},
        {false, false, xdr_server_to_client_out16, true},
    };
    for (const Case& c : cases) {
        int32_t answer = 0;
        rpc_reply_record record = {0, 0, c.with_data ? &answer : nullptr};
        // A null cell stands for the missing record; a record without data has a null data
        // pointer.
        rpc_reply_record* cell = c.with_record ? &record : nullptr;
        XDR decode;
        xdrmem_create(&decode, buffer.data(), length, XDR_DECODE);
        EXPECT_EQ(c.coder(&decode, &cell) != 0, c.decoded) << c.with_record << c.with_data;
        if (c.decoded) {
            // Reached through the cell, which points either to the local record or to the one the
            // decoder allocated.
            EXPECT_EQ(*static_cast<int32_t*>(cell->data), 41);
            EXPECT_EQ(cell->function_code, 7) << "the plain function number stays in the record";
        }
        // A record made by the decoder is released by running the same coder in XDR_FREE mode; the
        // buffer serves only to set up the stream.
        if (!c.with_record && cell != nullptr) {
            XDR release;
            xdrmem_create(&release, buffer.data(), length, XDR_FREE);
            xdr_server_to_client_out16(&release, &cell);
        } else if (c.with_record && !c.with_data && record.data != nullptr) {
            // The record itself is a local variable here, so only a data block put into it may be
            // freed.
            std::free(record.data);
        }
    }
    *row = saved;
}

// The non-allocating request decoders put the caller host into the caller's buffer only when it fits
// there with its terminator; the bytes past the buffer stay as they were.
TEST(RecordCoders, TheNonAllocatingRequestKeepsToTheHostBuffer) {
    rpc_table_entry* row = get_rpc_table_entry16(1);
    const rpc_table_entry saved = *row;
    row->set_up_mark = kRpcRowSetUp;
    // Both directions get the same integer coder, as the test is about the host text and not about
    // the body.
    row->sc_request = row->cs_request = code_one_int;
    row->sc_request_size = row->cs_request_size = sizeof(int32_t);
    // Ten characters, so 11 bytes with the terminator; the sizes in the cases lie around this
    // limit.
    const std::string host = "cad-host-7";
    int32_t value = 41;
    std::vector<char> sc_wire(128);
    std::vector<char> cs_wire(128);
    XDR encode;
    // No caller program: decoding does not make the caller a peer.
    rpc_call_header sc = {const_cast<char*>(host.c_str()), 0, 1, 2, 0, 1 * kRpcCodeUnit + 5, &value};
    // The coders take the address of a pointer to the record, not the record itself.
    rpc_call_header* sc_cell = &sc;
    xdrmem_create(&encode, sc_wire.data(), static_cast<u_int>(sc_wire.size()), XDR_ENCODE);
    ASSERT_TRUE(xdr_server_to_client_in16(&encode, &sc_cell));
    const u_int sc_length = xdr_getpos(&encode);
    rpc_call_header_cs cs = {const_cast<char*>(host.c_str()), 7, 1, 2, 0, 1 * kRpcCodeUnit + 5, 5, &value};
    rpc_call_header_cs* cs_cell = &cs;
    // The same XDR variable is set up again for the second buffer, so the position counts from 0
    // and cs_length is the length of this message alone.
    xdrmem_create(&encode, cs_wire.data(), static_cast<u_int>(cs_wire.size()), XDR_ENCODE);
    ASSERT_TRUE(xdr_client_to_server_in16(&encode, &cs_cell));
    const u_int cs_length = xdr_getpos(&encode);

    struct Case {
        u_int host_size;
        bool decoded;
    };
    // A buffer of 10 would take the letters but not the terminator and is refused; 11 fits
    // exactly. A size of 0 must fail without writing.
    const Case cases[] = {{0, false}, {4, false}, {10, false}, {11, true}, {64, true}};
    for (const Case& c : cases) {
        // One guard byte past the buffer shows an overrun.
        std::vector<char> sc_host(c.host_size + 1, '#');
        std::vector<char> cs_host(c.host_size + 1, '#');
        int32_t sc_answer = 0;
        int32_t cs_answer = 0;
        // Host buffer and answer belong to the test, which is why nothing has to be released after
        // decoding.
        rpc_call_header sc_record = {sc_host.data(), 0, 0, 0, 0, 0, &sc_answer};
        rpc_call_header_cs cs_record = {cs_host.data(), 0, 0, 0, 0, 0, 0, &cs_answer};
        rpc_call_header* sc_into = &sc_record;
        rpc_call_header_cs* cs_into = &cs_record;
        XDR decode;
        xdrmem_create(&decode, sc_wire.data(), sc_length, XDR_DECODE);
        // The size passed leaves out the guard byte, so the decoder is told less than the vector
        // really holds.
        EXPECT_EQ(xdr_server_to_client_in16_existing(&decode, &sc_into, c.host_size) != 0, c.decoded)
            << c.host_size;
        xdrmem_create(&decode, cs_wire.data(), cs_length, XDR_DECODE);
        EXPECT_EQ(xdr_client_to_server_in16_existing(&decode, &cs_into, c.host_size) != 0, c.decoded)
            << c.host_size;
        // Index host_size is the guard byte. It is checked for refused sizes too, since a decoder
        // could write first and fail afterwards.
        EXPECT_EQ(sc_host[c.host_size], '#') << c.host_size;
        EXPECT_EQ(cs_host[c.host_size], '#') << c.host_size;
        if (c.decoded) {
            EXPECT_STREQ(sc_host.data(), host.c_str());
            EXPECT_STREQ(cs_host.data(), host.c_str());
            EXPECT_EQ(sc_answer, 41);
            EXPECT_EQ(cs_answer, 41);
        }
    }
    *row = saved;
}

TEST(WaitHooks, BusyHookHearsOnlyChangesAndLongCallsSetTheWaitArgument) {
    rpc_set_busy_hook([](intptr_t state) { busy_calls.push_back(state); });
    rpc_set_wait_hook([](intptr_t argument) { wait_calls.push_back(argument); });
    // The state is 1 already, so the hook stays silent.
    rpc_set_busy(1);
    EXPECT_TRUE(busy_calls.empty()) << "the busy state starts at 1";
    // Starting a long call stores 42 as the wait argument and moves the busy state from 1 to 0.
    // Ending it below moves the state back, which gives the sequence 0, 1.
    rpc_set_long_call(42, 1);
    rpc_call_wait_hook();
    rpc_set_long_call(0, 0);
    EXPECT_EQ(busy_calls, (std::vector<intptr_t>{0, 1}));
    EXPECT_EQ(wait_calls, (std::vector<intptr_t>{42}));
    // Without a hook the call returns 0; with one it hands on the hook's own value.
    EXPECT_EQ(rpc_call_precall_hook(), 0);
    rpc_set_precall_hook([]() -> intptr_t { return 3; });
    EXPECT_EQ(rpc_call_precall_hook(), 3);
    // The hooks are process-wide, so they are removed before other tests run.
    rpc_set_precall_hook(nullptr);
    rpc_set_busy_hook(nullptr);
    rpc_set_wait_hook(nullptr);
}

// Two functions with nothing to do but have different addresses, which is how the callback tables
// tell them apart.
void first_callback() {}
void second_callback() {}

TEST(Callbacks, EqualRecordsShareARowUntilReleased) {
    rpc_local_callback_row row = {};
    row.record.function = first_callback;
    const int index = rpc_register_local_callback(&row);
    // An equal record returns the existing row. The two registrations are matched by two releases
    // below, after which the row is free.
    EXPECT_EQ(rpc_register_local_callback(&row), index);
    EXPECT_EQ(rpc_local_callback_get(index), first_callback);
    rpc_local_callback_release(index);
    rpc_local_callback_release(index);
    // A negative index is tolerated and must not disturb the table, as the next registration gets
    // the same row.
    rpc_local_callback_release(-1);
    rpc_local_callback_row other = {};
    other.record.function = second_callback;
    EXPECT_EQ(rpc_register_local_callback(&other), index) << "the freed row is taken again";
    EXPECT_EQ(rpc_local_callback_get(index), second_callback);
    // An index without a callback gives null rather than a stale function.
    EXPECT_EQ(rpc_local_callback_get(index + 100), nullptr);

    rpc_callback_entry entry = {};
    entry.function = first_callback;
    entry.values[2] = 7;
    const int record = rpc_register_callback_record(&entry);
    EXPECT_EQ(rpc_register_callback_record(&entry), record);
    // Changing a single value makes the record a different one, so it gets the next row. The
    // comparison covers the values and not just the function.
    entry.values[2] = 8;
    EXPECT_EQ(rpc_register_callback_record(&entry), record + 1);
    EXPECT_EQ(rpc_increment(41), 42);
}

TEST(AsyncServers, TableByIndexAndByName) {
    const char* name = nullptr;
    int32_t program = -1;
    int32_t second = -1;
    // Indexes on either side of the table and a null output pointer give 0.
    EXPECT_EQ(get_rpcnum_for_async_svr_index(6, &name, &program, &second), 0);
    EXPECT_EQ(get_rpcnum_for_async_svr_index(-1, &name, &program, &second), 0);
    EXPECT_EQ(get_rpcnum_for_async_svr_index(1, &name, nullptr, &second), 0);
    // A row may exist without program numbers: index 4 is found, yet both numbers are 0.
    ASSERT_EQ(get_rpcnum_for_async_svr_index(4, &name, &program, &second), 1);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(second, 0);
    ASSERT_EQ(get_rpcnum_for_async_svr_index(3, &name, &program, &second), 1);
    EXPECT_EQ(program, 399926);
    EXPECT_EQ(second, 399938);
    int index = -1;
    // Looks up the name that index 3 has just delivered, so the two look-ups are checked against
    // each other. A name not in the table gives 0.
    ASSERT_EQ(rpc_async_server_index_by_name(name, &index, &program, &second), 1);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(rpc_async_server_index_by_name("OZM_ASYNC_SERVER_3", &index, &program, &second), 0);
    EXPECT_EQ(rpc_async_server_running(3), 0);
}

TEST(AsyncServers, StartArgumentKeepsTheDriveLetterInTheDirectory) {
    // The fields are host, program, directory, port and connection index, parted by colons. The
    // directory has a colon of its own, so the last two fields must be found from the end: -1 is
    // the port and 2 the index.
    ASSERT_EQ(rpc_parse_start_argument(1, "alpha:1073741830:C:\\apps\\text:-1:2"), 1);
    char16_t host[32] = {};
    int32_t program = 0;
    char directory[260] = {};
    ASSERT_EQ(rpc_get_start_info(1, host, 32, &program, directory, sizeof directory), 1);
    EXPECT_EQ(std::u16string(host), u"alpha");
    EXPECT_EQ(program, 1073741830);
    EXPECT_STREQ(directory, "C:\\apps\\text");
    const rpc_table_entry* row = get_rpc_table_entry16(1);
    // The last field of the argument, 2, selects the connection record that receives the port and
    // the host.
    EXPECT_EQ(row->async_conn[2].port, -1);
    EXPECT_STREQ(row->async_conn[2].host, "alpha");
    // Nothing here sets prod mode directly; it comes with parsing the argument.
    EXPECT_EQ(rpc_client_mode_is_prod(1), 1);
    EXPECT_EQ(rpc_get_parent_ozmdev_index(), 2);
    // The parent index is set once.
    ASSERT_EQ(rpc_parse_start_argument(2, "beta:1073741831:/srv/app:6040:4"), 1);
    // The second argument ends in 4, but the parent stays at the 2 from the first. The 4 only
    // selects the connection record of row 2.
    EXPECT_EQ(rpc_get_parent_ozmdev_index(), 2);
    EXPECT_EQ(get_rpc_table_entry16(2)->async_conn[4].port, 6040);
    // Only three fields: port and index are missing, so parsing fails with 0.
    EXPECT_EQ(rpc_parse_start_argument(2, "beta:1:/srv"), 0);
}

TEST(AsyncServers, ListenersTakeFreePortsAndConnectOverLoopback) {
    rpc_conn_record first = {};
    // Asks for any free port; opening writes the port it found back into the record, where the
    // client picks it up.
    first.port = kAsyncAnyPort;
    rpc_conn_record second = {};
    second.port = kAsyncAnyPort;
    ASSERT_EQ(rpc_conn_open(kConnSocket, -1, -1, &first), 1);
    ASSERT_EQ(rpc_conn_open(kConnSocket, -1, -1, &second), 1);
    EXPECT_GE(first.port, kAsyncPortFirst);
    EXPECT_LE(second.port, kAsyncPortLast);
    // The search goes upward through the range, so with the first port in use the second listener
    // gets a higher one.
    EXPECT_GT(second.port, first.port) << "the first listener's port is taken";
    // An open listener is not yet a connection; only the accept sets this.
    EXPECT_EQ(first.connected, 0);

    rpc_conn_record client = {};
    client.kind = kConnSocket;
    client.port = first.port;
    std::strcpy(client.host, "localhost");
    // Connecting succeeds before the accept because the system queues the connection on the
    // listening socket, so one thread can play both sides.
    ASSERT_EQ(make_async_connection(&client), 1);
    ASSERT_EQ(rpc_conn_accept(&first), 1);
    EXPECT_EQ(first.connected, 1);
    int32_t value = 4711;
    ASSERT_TRUE(xdr_int(client.send, &value));
    // The stream buffers what is written. Without the flush the read below would wait for data
    // that never left.
    ASSERT_EQ(rpc_conn_flush(&client), 1);
    int32_t received = 0;
    ASSERT_TRUE(xdr_int(first.receive, &received));
    EXPECT_EQ(received, 4711);
    EXPECT_EQ(rpc_conn_close(&client), 1);
    EXPECT_EQ(rpc_conn_close(&first), 1);
    // Closing the accepted connection is separate from closing the listening socket, so the test
    // closes both listeners itself.
    btk_closesocket(first.listen_socket);
    btk_closesocket(second.listen_socket);

    rpc_conn_record refused = {};
    refused.kind = kConnSocket;
    // Uses the second listener's port, which was found free and is closed again now, so the
    // connection is refused.
    refused.port = second.port;
    std::strcpy(refused.host, "localhost");
    EXPECT_EQ(make_async_connection(&refused), 0) << "nobody listens there any more";
    EXPECT_EQ(refused.connected, 0);
}

TEST(AsyncServers, LoopbackAddresses) {
    struct Case {
        const char* text;
        int loopback;
    } cases[] = {{"127.0.0.1", 1}, {"1.0.0.127", 0}, {"::1", 1}, {"::2", 0}};
    for (const Case& c : cases) {
        // sockaddr_storage is large enough and suitably aligned for both address families; a colon
        // in the text decides which one is filled in.
        sockaddr_storage address = {};
        if (std::strchr(c.text, ':') != nullptr) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            inet_pton(AF_INET6, c.text, &v6->sin6_addr);
        } else {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            inet_pton(AF_INET, c.text, &v4->sin_addr);
        }
        EXPECT_EQ(rpc_is_loopback_address(reinterpret_cast<sockaddr*>(&address)), c.loopback) << c.text;
    }
}

TEST(ServerSpecs, DataTextsCompareWithoutCaseAndTrailingBackslashes) {
    struct Case {
        const char* a;
        const char* b;
        // Equality ignores case and any number of trailing backslashes: the fifth text ends in two
        // of them and still equals X. A lone dot counts as the empty text.
        int equal;
    } cases[] = {
        {"C:\\Apps\\Data\\", "c:\\apps\\data", 1},
        {".", "", 1},
        {"", "", 1},
        {"a", "b", 0},
        {"x\\\\", "X", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rpc_server_data_equal(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(ServerSpecs, TheSixtyFifthServerFindsNoSlot) {
    // Needs row 2 without servers at the start, since the first slot found must be 0.
    for (int i = 0; i < kRpcMaxServerSpecs; ++i) {
        const int slot = rpc_find_free_server_slot(2);
        ASSERT_EQ(slot, i);
        // Finding a slot does not reserve it. Only a program number other than 0 marks it as
        // taken, so the test stores one each time.
        get_rpc_table_entry16(2)->specs[slot].program = 1000 + i;
    }
    EXPECT_EQ(rpc_find_free_server_slot(2), -1);
    // Setting the program to 0 frees the slot, and the search returns it although the slots above
    // are still in use.
    get_rpc_table_entry16(2)->specs[10].program = 0;
    EXPECT_EQ(rpc_find_free_server_slot(2), 10) << "a freed slot is used again";
    // 20 is the last valid type index; beyond it there is a null pointer and no row.
    EXPECT_EQ(get_rpc_table_entry16(21), nullptr);
    EXPECT_NE(get_rpc_table_entry16(20), nullptr);
}

// A direct server (kind bit 0x4000) is a version-1 peer without a message module: its requests go to
// the host its name resolves to, under its program and RPC version 1.
TEST(ServerSpecs, ADirectServerTakesRequestsAtItsResolvedHost) {
    rpc_server_spec spec = {};
    // Type index 1 and slot 7 address the server from here on; rpc_server_peer_get below takes the
    // same pair.
    ASSERT_EQ(setup_rpc_server(1, 7, &spec, "localhost", 0x40000991, 0x4000, 1.0, "", ""), 1);
    EXPECT_EQ(spec.conn_state, kConnDirect);
    peer_handle peer = {};
    ASSERT_EQ(rpc_server_peer_get(1, 7, &peer), 1);
    PeerChannelAddress requests = {};
    ASSERT_EQ(get_peer_out_request_address(peer, &requests), 1);
    PeerChannelAddress resolved = {};
    // The expected address comes from resolving the same name, so the test does not depend on what
    // localhost resolves to.
    ASSERT_EQ(make_sunrpc_add_byname(&resolved, 0x40000991, "localhost"), 1);
    EXPECT_EQ(requests.address_version, 1);
    EXPECT_EQ(requests.address_type, kAddressRpc);
    EXPECT_EQ(requests.program, 0x40000991);
    EXPECT_EQ(requests.version, 1);
    // The lengths are compared before the bytes, because the memcmp takes its length from the
    // resolved address.
    EXPECT_EQ(requests.length, resolved.length);
    EXPECT_EQ(std::memcmp(requests.address, resolved.address, static_cast<size_t>(resolved.length)), 0);
    invalidate_peer(peer);
}

TEST(ServerSpecs, StatusTextCoderSendsTheTextOnlyForMinusTwoAndThree) {
    // The codes -2 and -3 bring the text along. With -1 the record holds a text as well, but the
    // receiver gets a null pointer.
    for (int32_t code : {-2, -3, -1}) {
        char text[] = "/opt/app";
        rpc_status_text record = {code, text};
        rpc_status_text* cell = &record;
        std::vector<char> buffer(512);
        XDR encode;
        xdrmem_create(&encode, buffer.data(), static_cast<u_int>(buffer.size()), XDR_ENCODE);
        ASSERT_TRUE(rpc_status_text_coder(&encode, &cell));
        XDR decode;
        xdrmem_create(&decode, buffer.data(), xdr_getpos(&encode), XDR_DECODE);
        // Starts as null, so the coder allocates the record and, where there is one, the text.
        rpc_status_text* back = nullptr;
        ASSERT_TRUE(rpc_status_text_coder(&decode, &back));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->code, code);
        EXPECT_EQ(back->text != nullptr, code != -1);
        // Equal positions show that the decoder used up exactly what was written, so a value coded
        // after this one would start in the right place.
        EXPECT_EQ(xdr_getpos(&decode), xdr_getpos(&encode));
        // Releases record and text together and sets the pointer to null.
        xdr_free(reinterpret_cast<xdrproc_t>(rpc_status_text_coder), reinterpret_cast<char*>(&back));
        EXPECT_EQ(back, nullptr);
    }
}

// A pipe server starts with its program number, data text and the two inherited handles as its words;
// what it writes reaches the peer's read stream and what the peer writes reaches the server.
TEST(ServerSpecs, APipeServerRunsOnTheTwoPipesItInherits) {
    // Made absolute because the same path starts the server and, as $0, names its output files.
    const std::filesystem::path script = std::filesystem::absolute("pipe_server.sh");
    const std::string args = script.string() + ".args";
    // A file left by an earlier run would end the wait below at once with old contents.
    std::filesystem::remove(args);
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before it is started. It reads from the handle in $3 and writes to the one in $4. Its notes
    // go to a .tmp file that is renamed last, so the .args file appears only when finished.
    std::ofstream(script) << "#!/bin/sh\n"
                             "printf '%s|%s|%s\\n' \"$1\" \"$2\" \"$#\" > \"$0.tmp\"\n"
                             "echo ready >&$4\n"
                             "read line <&$3\n"
                             "echo \"$line\" >> \"$0.tmp\"; mv \"$0.tmp\" \"$0.args\"\n";
    // A new file is not executable by default, and the server is started by its path.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    rpc_server_spec spec = {};
    // Communication kind 1: pipes.
    ASSERT_EQ(setup_rpc_server(1, 6, &spec, "localhost", 0x40000123, 1, 18.05, script.c_str(), "two words"), 1);
    EXPECT_EQ(spec.pipes, 1);
    EXPECT_EQ(spec.conn_state, kConnHandles);
    peer_handle peer = {};
    ASSERT_EQ(rpc_server_peer_get(1, 6, &peer), 1);
    unsigned char channel[kPeerChannelSize] = {};
    ASSERT_EQ(get_peer_out_channel(peer, channel), 1);
    // The peer's channel bytes are read as a pipe record, which holds our ends of the two pipes.
    const comm_pipe_record pipes = comm_pipe_record_of(channel);
    char text[16] = {};
    // Waits for the server's six bytes, so the script is known to be running before anything is
    // written to it.
    EXPECT_EQ(btk_read(pipes.read_handle, text, 6), 6);
    EXPECT_STREQ(text, "ready\n");
    // The newline is needed: the script's read returns only after a full line.
    EXPECT_EQ(btk_write(pipes.write_handle, "hello\n", 6), 6);
    ulmar::test::wait_until([&args] { return std::filesystem::exists(args); });
    // 0x40000123 is 1073742115 in decimal. The count of 4 arguments shows that "two words" arrived
    // as one and was not split at the blank.
    EXPECT_EQ(ulmar::test::read_file(args), "1073742115|two words|4\nhello\n");
    invalidate_peer(peer);
}

} // namespace
