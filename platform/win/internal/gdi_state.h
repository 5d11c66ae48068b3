// The drawing side's handle tables, guarded by their own mutex.
#pragma once

#include <string>
#include <vector>

namespace plat::win::detail {

// One line for each device context or bitmap still alive (the stock bitmap aside).
std::vector<std::string> gdi_leaks();
void clear_gdi();

} // namespace plat::win::detail
