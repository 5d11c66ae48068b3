// Test helpers: register the plug-in with kormo's in-process session and bind it to the session's
// function table, as kormo's start-up does, so plug-in units can be tested against the stand-in's
// own host functions.
#pragma once

#include "host/session.h"
#include "plugin/base/host_binding.h"

#include <cstdlib>

namespace tvq::testing {

// kormo answers calls by application id only for a registered plug-in; TVQ_STARTUP=NO skips its start-up.
inline void register_with_kormo(int application_id) {
    setenv("TVQ_STARTUP", "NO", 1);
    kormo::Plugin plugin;
    plugin.name = "tvq100";
    plugin.app_id = application_id;
    kormo::session().plugins.push_back(plugin);
}

// Detaches any earlier binding first; 0 on success, else attach_to_host's status.
inline int attach_to_kormo(int application_id) {
    tvq::detach_from_host();
    const auto& table = kormo::session().function_table();
    tvq::HostStart start;
    start.version = "31";
    start.build = "2012130";
    start.text_dir = "/nonexistent";
    start.exec_path = "";
    start.exec_path_wide = u"";
    start.application_id = application_id;
    start.table = table.data();
    start.table_count = static_cast<int>(table.size());
    start.language_key = 3;
    return tvq::attach_to_host(start, nullptr);
}

} // namespace tvq::testing
