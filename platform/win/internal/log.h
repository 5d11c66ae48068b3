// The log of what the system does without a message or a pixel to show it (test::log_take).
#pragma once

#include <string>

namespace plat::win::detail {

void log_event(std::string line);
void clear_log();

} // namespace plat::win::detail
