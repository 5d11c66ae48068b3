#include "toolkit/async/app/app_services.h"

#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/bind.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/api/ozm_types.h"
#include "toolkit/async/app/app_main.h"
#include "toolkit/async/app/app_start.h"
#include "toolkit/async/callback_trace.h"
#include "toolkit/async/callbacks.h"
#include "toolkit/async/calls/host_session.h"
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/async/xdr_ext.h"
#include "toolkit/utils/client/client_calls.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kPathChars = 260;
constexpr int32_t kOwnWordSize = 32;
constexpr int32_t kLanguageVersion = 189648;
constexpr int32_t kOldestRelease = 29;
constexpr u_int kMaxArguments = 1024;

int start_status = 0;
char* release_copy = nullptr;
int32_t release_number = -1;
int32_t kept_argc = 0;
char** kept_argv = nullptr;
// The start words the session sent again in this side's text mode, kept until the next start.
int32_t session_argc = 0;
char** session_argv = nullptr;
rpc_user_initialize_result start_reply;

// A decoded list of texts: each text and the list are blocks of the runtime's memory.
void free_text_list(char** list, int32_t count) {
    for (int32_t i = 0; list != nullptr && i < count; ++i) {
        freemem(list[i]);
    }
    freemem(list);
}

int default_initialize(int, char**, const char*, const char*, char**) {
    return 0;
}
rpc_app_initialize_fn app_initialize = default_initialize;

int no_transcoding() {
    return 0;
}

bool_t code_word(XDR* xdrs, void* text) {
    return xdr_ozm_wrapstring(xdrs, static_cast<char**>(text));
}

rpc_service_entry service_entry(rpc_service_routine routine) {
    return {routine, ozm_cb_xdr_in, kCallbackArgumentBytes, ozm_cb_xdr_out, kCallbackResultBytes};
}

// Entries 0 and 1 are empty; 2 and 3 are the start and stop services.
rpc_service_entry* callback_services() {
    static rpc_service_entry table[kCallbackServiceCount] = {};
    table[kCallbackUserInitialize] = service_entry(user_initialize_service);
    table[kCallbackUserTerminate] = service_entry(user_terminate_service);
    table[kCallbackServerExit] = service_entry(server_exit_service);
    table[kCallbackReverseModeProd] = service_entry(reverse_mode_prod_service);
    table[kCallbackVisitAction] = service_entry(rpc_visit_action_service);
    table[kCallbackVisitFilter] = service_entry(rpc_visit_filter_service);
    table[kCallbackDialogAction] = service_entry(rpc_dialog_action_service);
    return table;
}

rpc_reply_record* reply_of(int status) {
    static rpc_reply_record reply;
    start_reply.status = status;
    start_status = status;
    reply = {0, kCallbackUserInitialize, &start_reply};
    return &reply;
}

// Step 5: the registration data and the skew check on its version path.
int check_registration(char16_t* text_root, char16_t* app_dir) {
    char16_t version_path[kPathChars] = {};
    char16_t user_dir[kPathChars] = {};
    int word1 = 0;
    int word2 = 0;
    if (const int status =
            ozmdev_pass_ozmdevdat_info(version_path, text_root, app_dir, user_dir, &word1, &word2);
        status != 0) {
        return status;
    }
    char16_t message[1024] = {};
    const int skew = tk_uinit_VersionSkewCheck(nullptr, version_path, message);
    if (skew != 0) {
        start_reply.text = static_cast<char*>(getmem(sizeof message));
        if (start_reply.text != nullptr) {
            std::memcpy(start_reply.text, message, sizeof message);
        }
    }
    return skew;
}

// Only a version-1 session takes a compatibility word; one of version 2.0 need not serve the call.
bool last_caller_speaks_version_1() {
    peer_handle caller = {};
    int32_t comm_version = -1;
    return get_handle_to_last_caller(&caller) && get_peer_comm_version(caller, &comm_version) &&
           comm_version == 0;
}

// Step 6: the word sizes of both sides, and a version-1 session's compatibility word.
int exchange_word_size() {
    int32_t answer = 0;
    if (const int status = OzmWordsizeSwap(kOwnWordSize, &answer); status != 0) {
        return status;
    }
    rpc_set_version_relation(answer > kOwnWordSize ? kPeerNewer
                                                   : (answer < kOwnWordSize ? kPeerOlder : kPeerEqual));
    if (rpc_client_mode_is_prod(0) && last_caller_speaks_version_1()) {
        // The word is the port at which a version-1 session is prodded before each call.
        char port_text[kPortInfoTextSize] = {};
        int compat = 0;
        if (get_prod_port_info(port_text, &compat) != 1 || !app_set_compat_info(compat)) {
            return -1;
        }
    }
    return 0;
}

// Step 7: the language and the text folders.
int set_text_dirs(const char16_t* text_root, const char16_t* app_dir) {
    int32_t language = -2;
    if (rpc_peer_version_number() >= kLanguageVersion) {
        language = ozm_get_language();
        if (language == OZM_TK_COMM_ERROR) {
            return language;
        }
    }
    std::u16string dir = app_dir;
    // Without an application directory the running module's file stands for it.
    if (dir.empty()) {
        char module[kPathChars] = "";
        char16_t wide[kPathChars] = {};
        if (module_file_of_address(module, sizeof module) == 0 ||
            btk_mbs_to_wcs_esc(wide, module, kPathChars - 1) < 0) {
            return OZM_TK_CANT_OPEN;
        }
        dir = wide;
    }
    rpc_set_app_text_dirs(dir.c_str(), text_root, language);
    rpc_set_connected(1);
    return 0;
}

} // namespace

extern "C" bool_t xdr_user_initialize_args(XDR* xdrs, void* record) {
    auto* args = static_cast<rpc_user_initialize_args*>(record);
    u_int count = static_cast<u_int>(args->argc);
    const bool_t words = xdr_array(xdrs, reinterpret_cast<char**>(&args->argv), &count, kMaxArguments,
                                   sizeof(char*), reinterpret_cast<xdrproc_t>(code_word));
    // The count goes into the record even when a word failed: the vector is allocated whole and zeroed,
    // so the free pass releases the words decoded so far. Without a vector nothing is owned.
    args->argc = args->argv != nullptr ? static_cast<int32_t>(count) : 0;
    if (!words) {
        return FALSE;
    }
    return xdr_ozm_wrapstring(xdrs, &args->release) && xdr_ozm_wrapstring(xdrs, &args->build);
}

extern "C" bool_t xdr_user_initialize_result(XDR* xdrs, void* record) {
    auto* result = static_cast<rpc_user_initialize_result*>(record);
    // A start without a message sends an empty one: the text coder refuses to send no text at all.
    char none[] = "";
    char* sent = result->text != nullptr ? result->text : none;
    char** text = xdrs->x_op == XDR_ENCODE ? &sent : &result->text;
    return xdr_int(xdrs, &result->status) && xdr_ozm_wrapstring(xdrs, text) && xdr_int(xdrs, &result->spare);
}

extern "C" void rpc_register_start_coders() {
    ozm_cb_table_set(1, kCallbackUserInitialize, xdr_user_initialize_args, nullptr, nullptr);
    ozm_cb_table_set(0, kCallbackUserInitialize, xdr_user_initialize_result, nullptr, nullptr);
    for (const int32_t number : {kCallbackVisitAction, kCallbackVisitFilter}) {
        ozm_cb_table_set(1, number, xdr_rpc_visit_item_args, nullptr, nullptr);
        ozm_cb_table_set(0, number, xdr_rpc_visit_item_result, nullptr, nullptr);
    }
    ozm_cb_table_set(1, kCallbackDialogAction, xdr_rpc_dialog_action_args, nullptr, nullptr);
    ozm_cb_table_set(0, kCallbackDialogAction, xdr_rpc_visit_item_result, nullptr, nullptr);
}

extern "C" rpc_app_initialize_fn rpc_set_app_initialize(rpc_app_initialize_fn function) {
    const rpc_app_initialize_fn previous = app_initialize;
    app_initialize = function != nullptr ? function : default_initialize;
    return previous;
}

extern "C" const rpc_service_entry* service_table_of_callbacks() {
    rpc_register_start_coders();
    // Every start of an application sets up this table: the client calls get the main routine here.
    tk_set_app_main_from_client(rpc_app_main_from_client);
    return callback_services();
}

extern "C" rpc_reply_record* reverse_mode_prod_service(void*) {
    static rpc_reply_record reply;
    make_reversed_call();
    reply = {1, kCallbackReverseModeProd, nullptr};
    return &reply;
}

extern "C" rpc_reply_record* user_initialize_service(void* request) {
    if (!ozm_is_bound("get_cur_frnpgm_transcode")) {
        ozm_bind("get_cur_frnpgm_transcode", reinterpret_cast<ozm_bound_fn>(no_transcoding));
    }
    if (!ozm_is_bound("get_cur_frnpgm_version")) {
        ozm_bind("get_cur_frnpgm_version", reinterpret_cast<ozm_bound_fn>(frnpgm_get_version_number));
    }
    peer_handle caller = {};
    if (get_handle_to_last_caller(&caller)) {
        rpc_set_default_peer(0, caller);
    }
    freemem(start_reply.text);
    start_reply = {};
    const auto* header = static_cast<const rpc_call_header_cs*>(request);
    const auto* args =
        static_cast<const rpc_user_initialize_args*>(header != nullptr ? header->data : nullptr);
    if (args == nullptr) {
        return reply_of(OZM_TK_BAD_INPUTS);
    }
    free_text_list(session_argv, session_argc);
    session_argv = nullptr;
    session_argc = 0;
    kept_argc = args->argc;
    kept_argv = args->argv;
    freemem(release_copy);
    release_copy = nullptr;
    release_number = -1;
    if (args->release != nullptr) {
        release_copy = static_cast<char*>(getmem(std::strlen(args->release) + 1));
        if (release_copy != nullptr) {
            std::strcpy(release_copy, args->release);
        }
    }
    rpc_set_peer_release(args->release, args->build);
    // The answer only says whether the session took the number; the start goes on either way.
    (void)ozmdev_pass_version_info(frnpgm_get_version_number());
    if (rpc_client_mode_is_prod(0)) {
        OzmBoolean session_unicode = 0;
        const OzmBoolean own_unicode = btk_unicode_enabled() ? 1 : 0;
        int count = 0;
        char** list = nullptr;
        const int status = OzmTK_AppUnicodeencoding_Set(own_unicode, &session_unicode, &count, &list);
        if (status == 0 && (session_unicode != 0) != (own_unicode != 0) && list != nullptr) {
            // The session's words are in this side's text mode; those of the start call are not.
            session_argc = count;
            session_argv = list;
            kept_argc = count;
            kept_argv = list;
        } else {
            free_text_list(list, count);
        }
        if (status != 0) {
            return reply_of(status);
        }
    } else if (const int status = rpc_sync_unicode_mode(); status != 0) {
        return reply_of(status);
    }
    char16_t text_root[kPathChars] = {};
    char16_t app_dir[kPathChars] = {};
    if (const int status = check_registration(text_root, app_dir); status != 0) {
        return reply_of(status);
    }
    if (const int status = exchange_word_size(); status != 0) {
        return reply_of(status);
    }
    if (const int status = set_text_dirs(text_root, app_dir); status != 0) {
        return reply_of(status);
    }
    if (const int status = rpc_sync_run_mode(); status != 0) {
        return reply_of(status);
    }
    char* version = nullptr;
    const bool from_session = OzmEngineerDisplayversionGet(&version) == 0 && version != nullptr;
    const int status = app_initialize(kept_argc, kept_argv, from_session ? version : args->release,
                                      args->build, &start_reply.text);
    if (from_session) {
        // The stub hands out the text in the runtime's memory, as any toolkit text.
        freemem(version);
    }
    return reply_of(status);
}

extern "C" rpc_reply_record* user_terminate_service(void*) {
    freemem(start_reply.text);
    start_reply = {};
    comm_shutdown(0);
    std::exit(0);
}

extern "C" rpc_reply_record* server_exit_service(void*) {
    static rpc_reply_record reply;
    if (const ozm_svr_exit_fn callback = ozm_svr_exit_callback(); callback != nullptr) {
        callback();
    }
    reply = {1, kCallbackServerExit, nullptr};
    return &reply;
}

extern "C" int rpc_init_status_get(int* status) {
    *status = start_status;
    return 0;
}

extern "C" int rpc_release_number_get(int* number) {
    if (release_number == -1 && release_copy != nullptr) {
        release_number = static_cast<int32_t>(std::strtol(release_copy, nullptr, 10));
    }
    if (release_number < kOldestRelease) {
        return -1;
    }
    *number = release_number;
    return 0;
}

extern "C" int rpc_callback_index_of(const void* record, int* index) {
    const int before = rpc_callback_record_count();
    const int found = rpc_register_callback_record(static_cast<const rpc_callback_entry*>(record));
    if (found >= before) {
        *index = -1;
        return OZM_TK_E_NOT_FOUND;
    }
    *index = found;
    return 0;
}

extern "C" int rpc_unicode_mode_early() {
    if (rpc_row_is_set_up(0)) {
        return OZM_TK_BAD_CONTEXT;
    }
    // The runtime starts in its Unicode mode: there is nothing to switch on.
    return 0;
}
