#include "toolkit/utils/client/client_calls.h"

#include "basictk/baselib/sys_utils.h"
#include "toolkit/api/ozm_types.h"
#include "toolkit/async/async_server.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/host/host_route.h"
#include "toolkit/host/host_routed.h"
#include "toolkit/utils/client/reply.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

using tk_client::copy_wide;
using tk_client::Reply;

ozm_svr_exit_fn svr_exit_callback = nullptr;
tk_app_main_fn app_main_from_client = nullptr;

bool timeout_switch_off() {
    static const bool disabled = std::getenv("OZMTK_STATUS_GET_TIMEOUT_DISABLE") != nullptr;
    return disabled;
}

// The host's answer to a message-file load as a toolkit status.
int load_status(int32_t host_status) {
    switch (host_status) {
    case 0:
        return 0;
    case 4:
        return OZM_TK_E_NOT_FOUND;
    case 9:
        return OZM_TK_CANT_OPEN;
    case 105:
        return OZM_TK_E_FOUND;
    default:
        return OZM_TK_GENERAL_ERROR;
    }
}

bool has_text(const rpc_result_msg_find& reply) {
    return reply.status == 0 && reply.text != nullptr && *reply.text != '\0';
}

// msg_find: 1 with the reply in `reply`, 0 when not delivered.
int find_text(const char* key, Reply<rpc_result_msg_find>& reply) {
    rpc_args_msg_find args = {};
    args.key = const_cast<char*>(key);
    return reply.send(&args);
}

} // namespace

extern "C" int ozm_get_startup_mode() {
    rpc_args_ozm_get_startup_mode args = {};
    Reply<rpc_result_ozm_get_startup_mode> reply(kRpcFn_ozm_get_startup_mode);
    return reply.send(&args) ? reply.result.status : 0;
}

extern "C" int tk_client_nop() {
    return 0;
}

extern "C" int ozmdev_pass_version_info(int value) {
    if (tk_host_bound()) {
        return tk_host_ozmdev_pass_version_info(value);
    }
    rpc_args_ozmdev_pass_version_info args = {value};
    Reply<rpc_result_ozmdev_pass_version_info> reply(kRpcFn_ozmdev_pass_version_info);
    return reply.send_ordinary(&args) ? reply.result.status : -1;
}

extern "C" int get_prod_port_info(char* buffer, int* number) {
    if (tk_host_bound()) {
        return tk_host_get_prod_port_info(buffer, number);
    }
    if (buffer == nullptr || number == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    rpc_args_get_prod_port_info args = {1};
    Reply<rpc_result_get_prod_port_info> reply(kRpcFn_get_prod_port_info);
    if (!reply.send_ordinary(&args)) {
        return -1;
    }
    std::snprintf(buffer, kPortInfoTextSize, "%s",
                  reply.result.port_text != nullptr ? reply.result.port_text : "");
    *number = reply.result.number;
    return 1;
}

extern "C" int ozmdev_pass_ozmdevdat_info(char16_t* version_info_path, char16_t* text_root,
                                          char16_t* application_dir, char16_t* user_dir, int* word1,
                                          int* word2) {
    if (version_info_path == nullptr || text_root == nullptr || application_dir == nullptr ||
        user_dir == nullptr || word1 == nullptr || word2 == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    rpc_args_ozmdev_pass_ozmdevdat_info args = {};
    Reply<rpc_result_ozmdev_pass_ozmdevdat_info> reply(kRpcFn_ozmdev_pass_ozmdevdat_info);
    if (!reply.send_ordinary(&args)) {
        return -1;
    }
    copy_wide(version_info_path, reply.result.version_info_path);
    copy_wide(text_root, reply.result.text_root);
    copy_wide(application_dir, reply.result.application_dir);
    copy_wide(user_dir, reply.result.user_dir);
    *word1 = reply.result.word1;
    *word2 = reply.result.word2;
    return reply.result.status;
}

extern "C" int ozm_get_language() {
    rpc_args_ozm_get_language args = {};
    Reply<rpc_result_ozm_get_language> reply(kRpcFn_ozm_get_language);
    return reply.send(&args) ? reply.result.status : OZM_TK_COMM_ERROR;
}

extern "C" int OzmEngineerAbort() {
    rpc_args_OzmEngineerAbort args = {};
    Reply<rpc_result_OzmEngineerAbort> reply(kRpcFn_OzmEngineerAbort);
    return reply.send(&args) ? 0 : OZM_TK_COMM_ERROR;
}

extern "C" int OzmEngineerRunmode(int* mode) {
    if (mode == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    rpc_args_OzmEngineerRunmode args = {};
    Reply<rpc_result_OzmEngineerRunmode> reply(kRpcFn_OzmEngineerRunmode);
    if (!reply.send(&args)) {
        return OZM_TK_COMM_ERROR;
    }
    *mode = reply.result.mode;
    return reply.result.status;
}

extern "C" int ozm_get_value_disp_mode() {
    const bool short_wait = !timeout_switch_off();
    const int32_t previous = short_wait ? rpc_set_timeout(1) : 0;
    rpc_args_ozm_get_value_disp_mode args = {};
    Reply<rpc_result_ozm_get_value_disp_mode> reply(kRpcFn_ozm_get_value_disp_mode);
    const bool delivered = reply.send(&args);
    if (short_wait) {
        rpc_set_timeout(previous);
    }
    return delivered ? reply.result.status : -1;
}

extern "C" int tk_session_answers() {
    return rpc_client_mode_is_prod(0) && ozm_get_value_disp_mode() != -1;
}

extern "C" int ozm_notify_on_svr_exit(ozm_svr_exit_fn callback) {
    const ozm_svr_exit_fn previous = svr_exit_callback;
    if (callback != nullptr) {
        svr_exit_callback = callback;
    }
    int32_t program = 0;
    int32_t version = 0;
    get_rpcnum_for_async_svr_index(rpc_get_own_async_server_index(), nullptr, &program, &version);
    rpc_args_ozm_notify_on_svr_exit args = {callback != nullptr ? 1 : 0, program, version};
    Reply<rpc_result_ozm_notify_on_svr_exit> reply(kRpcFn_ozm_notify_on_svr_exit);
    if (!reply.send(&args)) {
        svr_exit_callback = previous;
        return -1;
    }
    if (callback == nullptr) {
        svr_exit_callback = nullptr;
    }
    return 0;
}

extern "C" ozm_svr_exit_fn ozm_svr_exit_callback() {
    return svr_exit_callback;
}

extern "C" int ozm_term() {
    if (svr_exit_callback != nullptr) {
        ozm_notify_on_svr_exit(nullptr);
    }
    rpc_args_ozm_term args = {};
    Reply<rpc_result_ozm_term> reply(kRpcFn_ozm_term);
    if (!reply.send(&args)) {
        return OZM_TK_COMM_ERROR;
    }
    rpc_comm_reset(0);
    if (!rpc_client_mode_is_prod(0) && app_main_from_client != nullptr) {
        app_main_from_client();
    }
    return 0;
}

extern "C" void tk_set_app_main_from_client(tk_app_main_fn main_routine) {
    app_main_from_client = main_routine;
}

extern "C" int tk_message_lookup(const char16_t* file, const char* key, tk_message_placeholders* out) {
    if (file == nullptr || key == nullptr || out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    Reply<rpc_result_msg_find> first(kRpcFn_msg_find);
    if (!find_text(key, first)) {
        return OZM_TK_COMM_ERROR;
    }
    const char* text = first.result.text;
    Reply<rpc_result_msg_find> second(kRpcFn_msg_find);
    if (!has_text(first.result)) {
        rpc_args_msg_addfile load = {const_cast<char16_t*>(file)};
        Reply<rpc_result_msg_addfile> loaded(kRpcFn_msg_addfile);
        if (!loaded.send(&load)) {
            return OZM_TK_COMM_ERROR;
        }
        if (const int status = load_status(loaded.result.status)) {
            return status;
        }
        if (!find_text(key, second)) {
            return OZM_TK_COMM_ERROR;
        }
        // The session answers a key it does not hold with a non-zero status.
        if (second.result.status != 0) {
            return OZM_TK_MSG_NOT_FOUND;
        }
        if (!has_text(second.result)) {
            return OZM_TK_MSG_NO_TRANS;
        }
        text = second.result.text;
    }
    *out = {};
    const int32_t count = msg_format_scan(text, out->kinds);
    if (count < 0) {
        return count;
    }
    out->count = count;
    return 0;
}
