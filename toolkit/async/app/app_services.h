// The callback service table of a toolkit application served over RPC, with
// its start service (`user_initialize`: versions, encoding, word size,
// language and text folders, then the application's own initialisation) and
// its stop service, and the local functions that read what the start
// recorded.
#pragma once

#include "toolkit/async/rpc_table.h"

#include <rpc/xdr.h>

#include <cstdint>

extern "C" {

constexpr int32_t kCallbackServiceCount = 313;
constexpr int32_t kCallbackUserInitialize = 2;
constexpr int32_t kCallbackUserTerminate = 3;
// The session announces that it goes away.
constexpr int32_t kCallbackServerExit = 107;
constexpr int32_t kCallbackReverseModeProd = 75;
constexpr int32_t kCallbackArgumentBytes = 1832;
constexpr int32_t kCallbackResultBytes = 1096;

// The start service's argument and reply records.
struct rpc_user_initialize_args {
    int32_t argc;
    char** argv;
    char* release;
    char* build;
};
struct rpc_user_initialize_result {
    int32_t status;
    char* text;
    int32_t spare;
};
// The records' XDR forms: the count, the words, the two texts; the status, the text, the spare word.
bool_t xdr_user_initialize_args(XDR* xdrs, void* record);
bool_t xdr_user_initialize_result(XDR* xdrs, void* record);
// Puts both coders, and those of the visit callbacks, into the callback dispatch's tables.
void rpc_register_start_coders();

// The application's initialisation: argument count and list, version text, build text, the reply's
// text word; its result is the start status. The default answers 0.
typedef int (*rpc_app_initialize_fn)(int argc, char** argv, const char* version, const char* build,
                                     char** text);
rpc_app_initialize_fn rpc_set_app_initialize(rpc_app_initialize_fn function);

const rpc_service_entry* service_table_of_callbacks();
rpc_reply_record* user_initialize_service(void* request);
[[noreturn]] rpc_reply_record* user_terminate_service(void* request);
// Calls the callback registered by `ozm_notify_on_svr_exit`, when there is one.
rpc_reply_record* server_exit_service(void* request);
// The service of the version-1 peer's reverse_mode_prod callback: runs the pending reversed call.
rpc_reply_record* reverse_mode_prod_service(void* request);

int rpc_init_status_get(int* status);
int rpc_release_number_get(int* number);
int rpc_callback_index_of(const void* record, int* index);
int rpc_unicode_mode_early();
}
