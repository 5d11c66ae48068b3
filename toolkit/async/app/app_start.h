// The start of a toolkit application: its text folders, the start argument
// with which a CAD session learns where to call back, starting a CAD session
// and waiting for its start callback, starting server programs, the
// synchronised exec that runs while the CAD session waits, the help-file
// service and the exit path of fatal signals.
#pragma once

#include "toolkit/async/foreign_program.h"
#include "toolkit/async/rpc_call.h"

#include <cstdint>

extern "C" {

// 0; -2 without a buffer or when a conversion fails; -15 when the path cannot be normalised.
int rpc_normalize_text_root(const char* text, char* buffer, int size);
// 1 when the CAD session accepted the resource folder; mode -2 only stores the roots.
int rpc_set_app_text_dirs(const char16_t* first_root, const char16_t* text_root, int mode);
int rpc_set_resource_dir();
// 0; -2 without a buffer; -4 when unset.
int rpc_get_resource_dir(char16_t* buffer);
const char16_t* rpc_get_app_dir();
void rpc_set_app_dir(const char16_t* dir);
const char16_t* rpc_get_text_dir();
const char16_t* rpc_get_menus_dir();
const char16_t* rpc_get_help_dir();
const char16_t* rpc_get_first_root();
const char16_t* rpc_get_text_root();

void rpc_set_connected(int connected);
int rpc_is_connected();
// 0 Sun RPC, 1 pipes.
void rpc_set_app_comm_kind(int kind);
int rpc_get_app_comm_kind();
void rpc_set_exit_requested(int requested);

int rpc_app_start_setup(const char16_t* text_root);
// Empty unless row 0's prod flag is set; a start argument that does not fit its buffer is empty too.
const char* rpc_make_start_argument();

int OzmEngineerStart(const char* command, const char16_t* text_root);
int rpc_start_cad_session_status(const char* command, const char16_t* text_root);
int rpc_start_cad_session_typed(const char* command, int start_type);
int wait_for_ozme(void* ignored, int started_by_us);

// Starts exe in the background with "-rpc:<the address's program>:<data>".
int rpc_start_server_exec(const char* exe, const char* data, const PeerChannelAddress* address);

typedef int (*rpc_sync_fn)(void* argument);
int ozmdev_synchronized_exec(rpc_sync_fn function, void* argument, int32_t* status);
int exec_sync_function();

struct rpc_help_reply {
    int32_t found;
    int32_t size;
    int32_t lines;
    char16_t* text;
};
rpc_help_reply* rpc_help_array_service(const char16_t* name);

typedef void (*rpc_exit_callback)(int signal_number);
int rpc_exit_callback_add(rpc_exit_callback function);
void rpc_install_fatal_signal_handlers(void (*handler)(int));
void rpc_restore_fatal_signal_handlers();
void rpc_disable_fatal_signal_handlers();
[[noreturn]] void rpc_fatal_signal_exit(int signal_number);
void rpc_signal_catch_install(int signal_number);
int rpc_signal_caught();
void rpc_signal_catch_reset();
void rpc_wait_session_end();
void rpc_reset_comm_and_exit();
}
