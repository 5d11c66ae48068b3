// The trace's side for the test interface.
#pragma once

#include "platform/win/types.h"

#include <string>
#include <vector>

namespace plat::win::detail {

std::string message_name(Uint msg);
void trace_start();
std::vector<std::string> trace_lines_take();

} // namespace plat::win::detail
