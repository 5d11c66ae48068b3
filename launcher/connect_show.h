// Handing a CAD object file or a URL to a host session that is already running. The session part
// lives in the connect module (`connect/`), loaded on first use, so that a plain start never maps
// the toolkit client and the RPC libraries behind it.
#pragma once

#include "launcher/log.h"

#include <string>

// Nonzero when a running session took the target.
int rvnConnectAndShow(const std::string& target, const std::string& load_point, int is_url);

// The connect module's file, found beside the program's own folder ("<bin>/../lib").
inline constexpr const char* kRvnConnectModule = "runvane_connect.so";

// The module's one entry: connects to this user's session on this display and hands it the target;
// its log lines go to `log`. Nonzero when the session took the target.
extern "C" __attribute__((visibility("default"))) int rvn_connect_and_show(const char* target, int is_url,
                                                                           rvnLogHook log);
using rvnConnectEntry = decltype(&rvn_connect_and_show);
