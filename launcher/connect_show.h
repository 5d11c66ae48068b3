// Handing a CAD object file or a URL to a host session that is already running.
#pragma once

#include <string>

// Nonzero when a running session took the target.
int rvnConnectAndShow(const std::string& target, const std::string& load_point, int is_url);
