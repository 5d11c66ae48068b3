// The runtime library's own status codes and their symbolic names for messages and logs.
#pragma once

#include <cstdint>

enum runtime_status : int32_t {
#define STATUS_CODE(code, name) name = (code),
#include "plugin_runtime/status_codes.def"
#undef STATUS_CODE
};

extern "C" {
// The code's name; "Unknown error macro." for a code without a name.
const char* status_code_name(int32_t code);
}
