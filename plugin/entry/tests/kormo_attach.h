// Test helper: binds the plug-in to the function table of kormo's in-process session, as kormo's
// start-up does, so plug-in units can be tested against the stand-in's own host functions.
#pragma once

#include "host/session.h"
#include "plugin/entry/host_binding.h"

namespace tvq::testing {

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
    return tvq::attach_to_host(start);
}

} // namespace tvq::testing
