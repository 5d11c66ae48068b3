// The storage client's binding and session: the storage client library,
// loaded only from the installation's library folder, the process's one
// connection and session with the storage service, and the storage mode.
#pragma once

#include "modelfile/storage/zst_library.h"

#include <cstdint>
#include <string>

extern "C" {

// Loads the library and calls its factory, whose result becomes the
// connection manager: the result, or 0. `factory` must name the library's
// factory; the first argument is not read.
void* storageclient_debug_bind_hack(void* unused, const char* factory);
// 1 while the storage client is bound. The first call prints the caller's
// stack when ULMAR_PDB_CHECK is set.
int zst_bound_check();
// True when the storage mode is on with mode 2, 3 or 4.
bool zst_storage_mode_special();
void zst_storage_mode_set(int enabled, int32_t mode);
// Sets the start-up event, which the first session request waits for (up to 30 seconds); binding the
// storage client sets it.
void zst_start_up_done();
// The exit callback: closes the session and ends the binding for good.
void zst_session_close();
}

// The installation's library folder: $OZM_DIRECTORY/<machine type>/lib/.
std::string zst_library_folder();

namespace zStorage {
// The session of this process, made on first use; null without a connection
// manager or after shut-down.
zst_lib::Session* get_session();
} // namespace zStorage
