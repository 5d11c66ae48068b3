// The hand-written client calls against a stand-in CAD session in a second process, and the
// callback arguments of remote calls.
#include "testing/wait.h"
#include "toolkit/async/callbacks.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/tests/session_pair.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/utils/client/callback_args.h"
#include "toolkit/utils/client/client_calls.h"
#include "toolkit/utils/client/object_calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

// This test program plays a module of release 34.
TK_MODULE_VERSION(340000000, "2019292");

namespace {

struct Report {
    int32_t language = 0;
    int32_t runmode_status = 1;
    int32_t runmode = 0;
    int32_t version_answer = 0;
    int32_t port_status = 0;
    char port_text[64] = {};
    int32_t port_number = 0;
    int32_t devdat_status = 1;
    char16_t text_root[64] = {};
    int32_t word2 = 0;
    int32_t later_status = 1;
    tk_message_placeholders later = {};
    int32_t empty_status = 0;
    int32_t missing_status = 0;
    int32_t notify_status = 1;
    int32_t registered = 0;
    int32_t term_status = 1;
    int32_t registered_after_term = 1;
    int32_t slow_status = 0;
    int32_t timeout_after = 0;
    int32_t outside_status = 0;
    int32_t asked = 0;
    tk_model_reference part = {};
    tk_model_reference assembly = {};
    tk_model_reference drawing = {};
    int32_t unknown_status = 0;
    tk_model_reference untouched = {7, 7};
    int32_t handle_status = 1;
    uint64_t handle = 0;
    int32_t no_handle_status = 0;
    char16_t name[16] = {};
    int32_t name_status = 1;
    int32_t info_status = 0;
    unsigned char head_last = 0;
    unsigned char body_first = 0;
    int32_t retrieved = 0;
    int32_t retrieved_out = 0;
    // The calls that hand a model over, to a session that takes handles and to an older one.
    struct ModelForms {
        int32_t init_status = 1;
        uint64_t init_model = 1;
        int32_t retrieve_status = 1;
        uint64_t retrieve_model = 1;
        int32_t display_status = 1;
        int32_t display_unknown_status = 1;
    };
    ModelForms handles;
    ModelForms pairs;
    int32_t init_bad_inputs = 0;
    int32_t analysis_status = 0;
};

// The session's state: whether the message file was loaded.
bool file_loaded = false;

template <typename Result> rpc_reply_record* answer(Result& result) {
    static rpc_reply_record reply;
    reply = {0, 0, &result};
    return &reply;
}

template <typename Args> const Args* args_of(void* request) {
    return static_cast<const Args*>(static_cast<rpc_call_header*>(request)->data);
}

rpc_reply_record* serve_language(void*) {
    static rpc_result_ozm_get_language result;
    result = {3};
    return answer(result);
}

rpc_reply_record* serve_runmode(void*) {
    static rpc_result_OzmEngineerRunmode result;
    result = {0, 6};
    return answer(result);
}

rpc_reply_record* serve_version(void* request) {
    static rpc_result_ozmdev_pass_version_info result;
    result = {args_of<rpc_args_ozmdev_pass_version_info>(request)->version + 1};
    return answer(result);
}

rpc_reply_record* serve_port(void* request) {
    static rpc_result_get_prod_port_info result;
    static char text[] = "port 6031";
    result = {args_of<rpc_args_get_prod_port_info>(request)->request == 1 ? 0 : -1, text, 6031};
    return answer(result);
}

rpc_reply_record* serve_devdat(void*) {
    static rpc_result_ozmdev_pass_ozmdevdat_info result;
    result = {};
    std::u16string(u"/opt/app").copy(result.text_root, 8);
    result.word2 = 12;
    return answer(result);
}

// "later" is found once the message file is loaded; "empty" has an empty text; others are unknown.
rpc_reply_record* serve_find(void* request) {
    static rpc_result_msg_find result;
    static char found[] = "%0s has %1d holes";
    static char none[] = "";
    const std::string key = args_of<rpc_args_msg_find>(request)->key;
    result = {0, none};
    if (key == "later" && file_loaded) {
        result.text = found;
    } else if (key != "later" && key != "empty") {
        result.status = 4;
    }
    return answer(result);
}

rpc_reply_record* serve_addfile(void*) {
    static rpc_result_msg_addfile result;
    file_loaded = true;
    result = {0};
    return answer(result);
}

rpc_reply_record* serve_zero_status(void*) {
    static rpc_result_ozm_term result;
    result = {0};
    return answer(result);
}

// The application leaves this file once its call of the slow answer gave up.
constexpr const char* kSlowCallEnded = "slow-call-ended";

// Later than the client's short time-out: only once the application's call ended.
rpc_reply_record* serve_slowly(void*) {
    static rpc_result_ozm_get_value_disp_mode result;
    ulmar::test::wait_until([] { return std::filesystem::exists(kSlowCallEnded); });
    result = {1};
    return answer(result);
}

bool_t code_int_record(XDR* xdrs, void* data, int) {
    return xdr_int(xdrs, static_cast<int32_t*>(data));
}

// Model objects by handle: 10 a part, 11 an assembly, 12 a drawing; others are unknown.
rpc_reply_record* serve_object_type(void* request) {
    static rpc_result_ozmdb_get_object_type result;
    const uint64_t model = args_of<rpc_args_ozmdb_get_object_type>(request)->model;
    result = {};
    const char16_t* text = model == 10 ? u"PRT" : model == 11 ? u"ASM" : model == 12 ? u"DRW" : u"";
    std::u16string(text).copy(result.type, 3);
    result.status = *text != 0 ? 0 : OZM_TK_E_NOT_FOUND;
    return answer(result);
}

rpc_reply_record* serve_object_name(void*) {
    static rpc_result_ozmdb_get_object_name result;
    result = {};
    std::u16string(u"BOLT").copy(result.name, 4);
    return answer(result);
}

// The solid identifier is the handle's value.
rpc_reply_record* serve_solid_id(void* request) {
    static rpc_result_ozm_solid_id_from_ptr result;
    result = {static_cast<int32_t>(args_of<rpc_args_ozm_solid_id_from_ptr>(request)->model)};
    return answer(result);
}

// "BOLT" as a part is handle 10.
rpc_reply_record* serve_object_ptr(void* request) {
    static rpc_result_ozmdb_get_object_ptr result;
    const auto* args = args_of<rpc_args_ozmdb_get_object_ptr>(request);
    result = {0, std::u16string(args->name) == u"BOLT" && std::u16string(args->type) == u"PRT" ? 10u : 0u};
    return answer(result);
}

rpc_reply_record* serve_simprep_info(void*) {
    static rpc_result_ozmdb_get_simplfd_rep_info result;
    result = {};
    result.status = 3;
    result.head[kSimprepHeadSize - 1] = 0x68;
    result.body[0] = 0x90;
    return answer(result);
}

rpc_reply_record* serve_simprep_retrieve(void* request) {
    static rpc_result_ozmdb_retrieve_simplfd_rep result;
    result = {5, args_of<rpc_args_ozmdb_retrieve_simplfd_rep>(request)->value * 2};
    return answer(result);
}

// A session that answers with both forms: handle 77 (78 for an assembly) and the pair, part
// (2, 5) or assembly (1, 5); the client takes the one its peer's version calls for.
rpc_reply_record* serve_solid_init(void* request) {
    static rpc_result_OzmSolidInit result;
    const bool part = args_of<rpc_args_OzmSolidInit>(request)->type == OZM_MDL_PART;
    result = {0, part ? 77u : 78u, part ? 2 : 1, 5};
    return answer(result);
}

// Status 3 shows that the call answers the reply's status word whatever the handle.
rpc_reply_record* serve_assembly_simprep(void* request) {
    static rpc_result_OzmAssemblySimprepRetrieve result;
    const auto* args = args_of<rpc_args_OzmAssemblySimprepRetrieve>(request);
    result = {std::u16string(args->simprep_name) == u"LIGHT" ? 3 : -4, 78, 1, 5};
    return answer(result);
}

// Says which form it was sent: 1 for handle 10, 2 for the pair (2, 5), else -2.
rpc_reply_record* serve_solid_display(void* request) {
    static rpc_result_OzmSolidDisplay result;
    const auto* args = args_of<rpc_args_OzmSolidDisplay>(request);
    const bool pair = args->reference_type == 2 && args->reference_id == 5;
    result = {args->model == 10 ? 1 : (args->model == 0 && pair ? 2 : OZM_TK_BAD_INPUTS)};
    return answer(result);
}

// The head's last byte when the session received the head whole and the callbacks as indexes: the
// same function twice shares an index, a null one is -1.
rpc_reply_record* serve_analysis_type(void* request) {
    static rpc_result_OzmAnalysisTypeRegister result;
    const auto* args = args_of<rpc_args_OzmAnalysisTypeRegister>(request);
    const bool indexes = args->indexes[0] != -1 && args->indexes[0] == args->indexes[5] &&
                         args->indexes[1] == -1 && args->indexes[12] != args->indexes[0];
    result = {indexes && args->head[0] == 0xAB ? args->head[63] : -1};
    return answer(result);
}

int set_up_session() {
    std::filesystem::remove(kSlowCallEnded);
    static rpc_service_entry table[kRpcFunctionCount] = {};
    table[kRpcFn_ozm_get_language].routine = serve_language;
    table[kRpcFn_OzmEngineerRunmode].routine = serve_runmode;
    table[kRpcFn_ozmdev_pass_version_info].routine = serve_version;
    table[kRpcFn_get_prod_port_info].routine = serve_port;
    table[kRpcFn_ozmdev_pass_ozmdevdat_info].routine = serve_devdat;
    table[kRpcFn_msg_find].routine = serve_find;
    table[kRpcFn_msg_addfile].routine = serve_addfile;
    table[kRpcFn_ozm_notify_on_svr_exit].routine = serve_zero_status;
    table[kRpcFn_ozm_term].routine = serve_zero_status;
    table[kRpcFn_ozm_get_value_disp_mode].routine = serve_slowly;
    table[kRpcFn_ozmdb_get_object_type].routine = serve_object_type;
    table[kRpcFn_ozmdb_get_object_name].routine = serve_object_name;
    table[kRpcFn_ozm_solid_id_from_ptr].routine = serve_solid_id;
    table[kRpcFn_ozmdb_get_object_ptr].routine = serve_object_ptr;
    table[kRpcFn_ozmdb_get_simplfd_rep_info].routine = serve_simprep_info;
    table[kRpcFn_ozmdb_retrieve_simplfd_rep].routine = serve_simprep_retrieve;
    table[kRpcFn_OzmSolidInit].routine = serve_solid_init;
    table[kRpcFn_OzmAssemblySimprepRetrieve].routine = serve_assembly_simprep;
    table[kRpcFn_OzmSolidDisplay].routine = serve_solid_display;
    table[kRpcFn_OzmAnalysisTypeRegister].routine = serve_analysis_type;
    return setup_clientside_rpc(0, table, kRpcFunctionCount, rpc_request_coder, rpc_reply_coder,
                                code_int_record, code_int_record, rpc_max_request_size, rpc_max_reply_size,
                                sizeof(int32_t), sizeof(int32_t), nullptr, 0);
}

// What the application's callback learnt through the ordinary calls, which go only to a caller.
struct Ordinary {
    int32_t version_answer = 0;
    int32_t port_status = 0;
    char port_text[64] = {};
    int32_t port_number = 0;
    int32_t devdat_status = 1;
    char16_t text_root[64] = {};
    int32_t word2 = 0;
    bool done = false;
};
Ordinary ordinary;

// The application's callback 5: the session calls it, and it asks the session back.
constexpr int32_t kCallbackAsk = 5;
rpc_reply_record* serve_ask(void*) {
    static int32_t answer;
    static rpc_reply_record reply;
    ordinary.version_answer = ozmdev_pass_version_info(41);
    char port[kPortInfoTextSize] = {};
    ordinary.port_status = get_prod_port_info(port, &ordinary.port_number);
    std::strncpy(ordinary.port_text, port, sizeof ordinary.port_text - 1);
    char16_t a[260], b[260], c[260], d[260];
    int32_t word1 = 0;
    ordinary.devdat_status = ozmdev_pass_ozmdevdat_info(a, b, c, d, &word1, &ordinary.word2);
    std::u16string(b).copy(ordinary.text_root, 63);
    ordinary.done = true;
    answer = 0;
    reply = {0, 0, &answer};
    return &reply;
}

int set_up_application() {
    static rpc_service_entry callbacks[kCallbackAsk + 1] = {};
    callbacks[kCallbackAsk].routine = serve_ask;
    return setup_serverside_rpc(0, callbacks, kCallbackAsk + 1, rpc_request_coder, rpc_reply_coder,
                                code_int_record, code_int_record, rpc_max_request_size, rpc_max_reply_size,
                                sizeof(int32_t), sizeof(int32_t), kProgramPlaceholder, 0, 0, 0);
}

// The session calls the application's callback once.
Report session_calls(peer_handle application, int32_t program) {
    const int slot = rpc_find_free_server_slot(0);
    rpc_register_server_peer(0, slot, "localhost", program, application, 0);
    rpc_call_header_cs request = {};
    int32_t argument = 0;
    request.function_code = kCallbackAsk;
    request.data = &argument;
    rpc_reply_record reply = {};
    Report r;
    r.asked = call_server(0, program, kCallbackAsk, &request, &reply, 1);
    return r;
}

void on_exit_notice() {}

Report::ModelForms model_forms() {
    Report::ModelForms f;
    OzmMdl model = nullptr;
    f.init_status = OzmSolidInit(u"BOLT", OZM_MDL_PART, &model);
    f.init_model = reinterpret_cast<uintptr_t>(model);
    f.retrieve_status = OzmAssemblySimprepRetrieve(u"BOLT", u"LIGHT", &model);
    f.retrieve_model = reinterpret_cast<uintptr_t>(model);
    f.display_status = OzmSolidDisplay(reinterpret_cast<OzmMdl>(uintptr_t{10}));
    f.display_unknown_status = OzmSolidDisplay(reinterpret_cast<OzmMdl>(uintptr_t{13}));
    return f;
}

void visit_one() {}
void visit_two() {}

int register_analysis_type() {
    tk_analysis_type_record record = {};
    std::memset(record.head, 0xAB, sizeof record.head);
    record.head[63] = 42;
    record.callbacks[0] = visit_one;
    record.callbacks[5] = visit_one;
    record.callbacks[12] = visit_two;
    return OzmAnalysisTypeRegister(&record);
}

Report application_calls(peer_handle session) {
    rpc_set_default_peer(0, session);
    rpc_set_prod_mode(0, 1);
    Report r;
    r.language = ozm_get_language();
    r.runmode_status = OzmEngineerRunmode(&r.runmode);
    // The ordinary calls first, from inside the session's call of the application.
    while (!ordinary.done) {
        comm_engine_serve(1, 0);
    }
    r.version_answer = ordinary.version_answer;
    r.port_status = ordinary.port_status;
    std::memcpy(r.port_text, ordinary.port_text, sizeof r.port_text);
    r.port_number = ordinary.port_number;
    r.devdat_status = ordinary.devdat_status;
    std::memcpy(r.text_root, ordinary.text_root, sizeof r.text_root);
    r.word2 = ordinary.word2;
    r.outside_status = ozmdev_pass_version_info(41);
    auto model = [](uintptr_t value) { return reinterpret_cast<OzmMdl>(value); };
    tk_model_reference_of(model(10), &r.part);
    tk_model_reference_of(model(11), &r.assembly);
    tk_model_reference_of(model(12), &r.drawing);
    r.unknown_status = tk_model_reference_of(model(13), &r.untouched);
    OzmMdl handle = nullptr;
    r.handle_status = tk_model_handle_of(&r.part, u"BOLT", &handle);
    r.handle = reinterpret_cast<uintptr_t>(handle);
    r.no_handle_status = tk_model_handle_of(&r.assembly, u"BOLT", &handle);
    char16_t name[kObjectTextSize] = {};
    r.name_status = ozmdb_get_object_name(model(10), name);
    std::u16string(name).copy(r.name, 15);
    unsigned char head[kSimprepHeadSize] = {};
    unsigned char body[kSimprepBodySize] = {};
    r.info_status = ozmdb_get_simplfd_rep_info(model(10), head, body);
    r.head_last = head[kSimprepHeadSize - 1];
    r.body_first = body[0];
    r.retrieved = ozmdb_retrieve_simplfd_rep(model(10), 21, &r.retrieved_out);
    OzmMdl unset = nullptr;
    r.init_bad_inputs = OzmSolidInit(nullptr, OZM_MDL_PART, &unset);
    // No release reported: the session is taken to be of 180,000; then one of 179,999.
    r.handles = model_forms();
    rpc_set_peer_release("0", "179999");
    r.pairs = model_forms();
    r.analysis_status = register_analysis_type();
    r.later_status = tk_message_lookup(u"msg.txt", "later", &r.later);
    tk_message_placeholders unused = {};
    r.empty_status = tk_message_lookup(u"msg.txt", "empty", &unused);
    r.missing_status = tk_message_lookup(u"msg.txt", "missing", &unused);
    r.notify_status = ozm_notify_on_svr_exit(on_exit_notice);
    r.registered = ozm_svr_exit_callback() == on_exit_notice;
    r.term_status = ozm_term();
    r.registered_after_term = ozm_svr_exit_callback() != nullptr;
    rpc_set_timeout(30);
    r.slow_status = ozm_get_value_disp_mode();
    std::ofstream{kSlowCallEnded};
    int32_t microseconds = 0;
    rpc_get_timeout(&r.timeout_after, &microseconds);
    return r;
}

class ClientCalls : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_FALSE(session_pair::prepare_runtime(ULMAR_MSG_MODULE).empty()); }
};

TEST_F(ClientCalls, HandWrittenCallsAgainstASession) {
    session_pair::Node<Report> application(set_up_application, application_calls);
    const int32_t program = application.program();
    ASSERT_NE(program, 0);
    session_pair::Node<Report> session(set_up_session,
                                       [program](peer_handle peer) { return session_calls(peer, program); });
    session_pair::pair(application, session);
    const Report r = application.report();
    EXPECT_EQ(session.report().asked, 1);
    EXPECT_EQ(r.language, 3);
    EXPECT_EQ(r.runmode_status, 0);
    EXPECT_EQ(r.runmode, 6);
    EXPECT_EQ(r.version_answer, 42);
    EXPECT_EQ(r.port_status, 1);
    EXPECT_STREQ(r.port_text, "port 6031");
    EXPECT_EQ(r.port_number, 6031);
    EXPECT_EQ(r.devdat_status, 0);
    EXPECT_EQ(std::u16string(r.text_root), u"/opt/app");
    EXPECT_EQ(r.word2, 12);
    EXPECT_EQ(r.outside_status, -1)
        << "outside a call from the session the ordinary call has no one to go to";
    // Sessions before 180,000: a part of identifier 10 is (2, 5), an assembly of 11 is (1, 5).
    EXPECT_EQ(r.part.type, 2);
    EXPECT_EQ(r.part.id, 5);
    EXPECT_EQ(r.assembly.type, 1);
    EXPECT_EQ(r.assembly.id, 5);
    EXPECT_EQ(r.drawing.type, -1);
    EXPECT_EQ(r.drawing.id, -1);
    EXPECT_EQ(r.unknown_status, -1);
    EXPECT_EQ(r.untouched.type, 7) << "no type text: nothing filled in";
    EXPECT_EQ(r.handle_status, 0);
    EXPECT_EQ(r.handle, 10u);
    EXPECT_EQ(r.no_handle_status, OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(r.name_status, 0);
    EXPECT_EQ(std::u16string(r.name), u"BOLT");
    EXPECT_EQ(r.info_status, 3);
    EXPECT_EQ(r.head_last, 0x68);
    EXPECT_EQ(r.body_first, 0x90);
    EXPECT_EQ(r.retrieved, 5);
    EXPECT_EQ(r.retrieved_out, 42);
    EXPECT_EQ(r.init_bad_inputs, OZM_TK_BAD_INPUTS);
    EXPECT_EQ(r.analysis_status, 42) << "head and callback indexes arrive as the session reads them";
    // A session above 179,999 gives and takes handles.
    EXPECT_EQ(r.handles.init_status, 0);
    EXPECT_EQ(r.handles.init_model, 77u);
    EXPECT_EQ(r.handles.retrieve_status, 3);
    EXPECT_EQ(r.handles.retrieve_model, 78u);
    EXPECT_EQ(r.handles.display_status, 1) << "sent as the handle";
    EXPECT_EQ(r.handles.display_unknown_status, OZM_TK_BAD_INPUTS);
    // An older one: the part pair (2, 5) is "BOLT" as "PRT", handle 10; the session has no "BOLT"
    // assembly, so that pair gives no handle while the call still answers the reply's 3.
    EXPECT_EQ(r.pairs.init_status, 0);
    EXPECT_EQ(r.pairs.init_model, 10u);
    EXPECT_EQ(r.pairs.retrieve_status, 3);
    EXPECT_EQ(r.pairs.retrieve_model, 0u);
    EXPECT_EQ(r.pairs.display_status, 2) << "part of identifier 10 sent as the pair (2, 5)";
    EXPECT_EQ(r.pairs.display_unknown_status, OZM_TK_BAD_INPUTS)
        << "a handle without a type text still goes out, with no pair";
    // Found on the second request, after the message file was loaded: two placeholders.
    EXPECT_EQ(r.later_status, 0);
    EXPECT_EQ(r.later.count, 2);
    EXPECT_EQ(r.later.kinds[0], 4);
    EXPECT_EQ(r.later.kinds[1], 1);
    EXPECT_EQ(r.empty_status, OZM_TK_MSG_NO_TRANS);
    EXPECT_EQ(r.missing_status, OZM_TK_MSG_NOT_FOUND);
    EXPECT_EQ(r.notify_status, 0);
    EXPECT_EQ(r.registered, 1);
    EXPECT_EQ(r.term_status, 0);
    EXPECT_EQ(r.registered_after_term, 0) << "ozm_term unregisters the exit notice first";
    EXPECT_EQ(r.slow_status, -1) << "the session answered after the one-second time-out";
    EXPECT_EQ(r.timeout_after, 30) << "the previous time-out is in force again";
}

TEST(ClientCallsLocal, UndeliveredCallsGiveTheirOwnResults) {
    char16_t text[kObjectTextSize] = {};
    EXPECT_EQ(ozmdb_get_object_type(nullptr, text), 0);
    EXPECT_EQ(ozmdb_get_object_ptr(u"BOLT", u"PRT"), nullptr);
    EXPECT_EQ(ozm_solid_id_from_ptr(nullptr), -1);
    EXPECT_EQ(ozmdb_get_simplfd_rep_info(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(ozmdb_retrieve_simplfd_rep(nullptr, 1, nullptr), 0);
    OzmMdl model = nullptr;
    EXPECT_EQ(OzmSolidInit(u"BOLT", OZM_MDL_PART, &model), OZM_TK_COMM_ERROR);
    EXPECT_EQ(OzmAssemblySimprepRetrieve(u"BOLT", u"LIGHT", &model), OZM_TK_COMM_ERROR);
    EXPECT_EQ(OzmAssemblySimprepRetrieve(u"BOLT", nullptr, &model), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmSolidDisplay(nullptr), OZM_TK_COMM_ERROR);
    EXPECT_EQ(ozm_get_language(), OZM_TK_COMM_ERROR);
    EXPECT_EQ(ozm_get_startup_mode(), 0);
    EXPECT_EQ(tk_client_nop(), 0);
    EXPECT_EQ(register_analysis_type(), OZM_TK_COMM_ERROR);
    EXPECT_EQ(OzmAnalysisTypeRegister(nullptr), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(ozmdev_pass_version_info(1), -1);
    EXPECT_EQ(ozm_get_value_disp_mode(), -1);
    EXPECT_EQ(tk_session_answers(), 0);
    EXPECT_EQ(ozm_term(), OZM_TK_COMM_ERROR);
    tk_message_placeholders out = {};
    EXPECT_EQ(tk_message_lookup(u"msg.txt", "k", &out), OZM_TK_COMM_ERROR);
}

TEST(ClientCallsLocal, UndeliveredExitNoticeKeepsTheEarlierCallback) {
    EXPECT_EQ(ozm_notify_on_svr_exit(on_exit_notice), -1);
    EXPECT_EQ(ozm_svr_exit_callback(), nullptr) << "nothing was registered before";
}

TEST(CallbackArguments, SameActionAndDataShareAnIndex) {
    int32_t none = 0;
    rpc_callback_arg_index(nullptr, &none, nullptr);
    EXPECT_EQ(none, -1);
    int data = 0;
    int other = 0;
    int32_t first = -1;
    int32_t second = -1;
    int32_t third = -1;
    rpc_callback_arg_index(visit_one, &first, &data);
    rpc_callback_arg_index(visit_one, &second, &data);
    rpc_callback_arg_index(visit_one, &third, &other);
    EXPECT_EQ(first, second);
    EXPECT_NE(third, first);
    EXPECT_EQ(rpc_local_callback_get(first), visit_one);
    // Both uses of the first row released: the next new callback takes that row.
    rpc_local_callback_release(first);
    rpc_local_callback_release(first);
    int32_t reused = -1;
    rpc_callback_arg_index(visit_two, &reused, &data);
    EXPECT_EQ(reused, first);
}

// The item a visit callback saw, and the data it came with.
OzmModelitem called_item = {};
void* called_data = nullptr;

int seen_action(OzmModelitem* item, int status, void* data) {
    called_item = *item;
    called_data = data;
    return status == 0 ? OZM_TK_E_FOUND : status;
}

int seen_filter(OzmModelitem* item, void* data) {
    called_item = *item;
    called_data = data;
    return OZM_TK_CONTINUE;
}

// The callback service's answer to a session's visit callback by index.
int visit_answer(rpc_reply_record* (*service)(void*), int32_t index) {
    rpc_visit_item_args args = {index, 3, 17, 0x40, 0};
    rpc_call_header_cs request = {};
    request.data = &args;
    const rpc_reply_record* reply = service(&request);
    return static_cast<const rpc_visit_item_result*>(reply->data)->status;
}

TEST(CallbackArguments, TheSessionsCallbackRunsTheRowWithItsDataAndAnswersItsStatus) {
    int data = 0;
    int32_t action = -1;
    int32_t filter = -1;
    rpc_callback_arg_index(reinterpret_cast<tk_callback_fn>(seen_action), &action, &data);
    rpc_callback_arg_index(reinterpret_cast<tk_callback_fn>(seen_filter), &filter, &data);
    EXPECT_EQ(visit_answer(rpc_visit_action_service, action), OZM_TK_E_FOUND);
    EXPECT_EQ(called_item.type, 3);
    EXPECT_EQ(called_item.id, 17);
    EXPECT_EQ(called_item.owner, reinterpret_cast<OzmMdl>(0x40)) << "the session's model handle";
    EXPECT_EQ(called_data, &data);
    called_data = nullptr;
    EXPECT_EQ(visit_answer(rpc_visit_filter_service, filter), OZM_TK_CONTINUE);
    EXPECT_EQ(called_data, &data);
    // An index without a row runs nothing.
    called_data = nullptr;
    EXPECT_EQ(visit_answer(rpc_visit_action_service, 10000), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(visit_answer(rpc_visit_filter_service, -1), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(called_data, nullptr);
}

std::string acted;

void seen_dialog_action(char* dialog, char* component, void* data) {
    acted = std::string(dialog) + " " + component;
    called_data = data;
}

TEST(CallbackArguments, TheSessionsDialogActionRunsTheRowWithTheNames) {
    int data = 0;
    int32_t index = -1;
    rpc_callback_arg_index(reinterpret_cast<tk_callback_fn>(seen_dialog_action), &index, &data);
    char dialog[] = "d";
    char component[] = "ok";
    rpc_dialog_action_args args = {index, dialog, component};
    rpc_call_header_cs request = {};
    request.data = &args;
    const rpc_reply_record* reply = rpc_dialog_action_service(&request);
    EXPECT_EQ(static_cast<const rpc_visit_item_result*>(reply->data)->status, OZM_TK_NO_ERROR);
    EXPECT_EQ(acted, "d ok");
    EXPECT_EQ(called_data, &data);
    args.index = 10000;
    reply = rpc_dialog_action_service(&request);
    EXPECT_EQ(static_cast<const rpc_visit_item_result*>(reply->data)->status, OZM_TK_BAD_INPUTS);
}

TEST(CallbackArguments, AnalysisTypeRecordGoesOutAsHeadAndIndexes) {
    tk_analysis_type_record record = {};
    std::memset(record.head, 0xAB, sizeof record.head);
    record.callbacks[0] = visit_one;
    record.callbacks[5] = visit_one;
    record.callbacks[12] = visit_two;
    tk_analysis_type_request request = {};
    tk_analysis_type_request_fill(&record, &request);
    EXPECT_EQ(std::memcmp(request.head, record.head, sizeof record.head), 0);
    EXPECT_EQ(request.indexes[0], request.indexes[5]);
    EXPECT_NE(request.indexes[0], -1);
    EXPECT_EQ(request.indexes[1], -1);
    EXPECT_EQ(rpc_local_callback_get(request.indexes[12]), visit_two);
}

} // namespace

TEST(ClientCallsLocal, SessionsFrom180000TakeModelHandles) {
    struct Case {
        const char* release;
        const char* build;
        int takes_handles;
    };
    for (const Case& c : {Case{"0", "179999", 0}, Case{"0", "180000", 1}, Case{"34.0", "1", 1}}) {
        rpc_set_peer_release(c.release, c.build);
        EXPECT_EQ(tk_session_takes_handles(), c.takes_handles) << c.release << " " << c.build;
    }
}
