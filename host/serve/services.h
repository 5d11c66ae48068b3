// The toolkit calls kormo answers for programs connected over the
// asynchronous protocol, as the service table of its interface 0, indexed by
// function number; each call is recorded in the dump.
#pragma once

#include "toolkit/async/rpc_table.h"

#include <string>

namespace kormo {

const rpc_service_entry* remote_service_table();
// The folder an application that started this session named for its texts.
void set_remote_text_root(const std::string& root);

} // namespace kormo
