// The pfu layer's names as the system takes them.
#pragma once

#include <string>

namespace plugin_runtime_detail {

// A name of at most 255 bytes (a longer one is reported and gives an empty name) with "/" between
// folders; a drive letter resolves through the drive table, and an unmapped one gives an empty name.
std::string pfu_native_name(const char* name);

} // namespace plugin_runtime_detail
