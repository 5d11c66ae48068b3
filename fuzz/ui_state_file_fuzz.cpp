// Fuzz target: a UI state file from outside, scanned for its blocks and attribute names against a
// dialog that holds the component the seeds name. A refused text names a line inside it and keeps no
// entries; every entry names a component the toolkit holds.
#include "fuzz/toolkit_support.h"
#include "ui/builtin/state_file.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool Started() {
    static const bool ready = fuzz::start_toolkit("ui_state_file_fuzz", "StateFuzz", "statefuzz") &&
                              ui_create_device_from_string(
                                  "dlg", "dlg", "(Dialog dlg (Components (PushButton btn)) (Resources (btn.Label \"x\")))") == 0;
    return ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Started()) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const state_file::Scan found = state_file::scan(text);
    int lines = 1;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    if (found.bad_line != 0 && (found.bad_line < 1 || found.bad_line > lines || !found.entries.empty())) {
        std::abort();
    }
    for (const state_file::Entry& entry : found.entries) {
        if (_ui_mgr_find_component(entry.device.c_str(), entry.component.c_str()) == DB_NULL_HANDLE) {
            std::abort();
        }
    }
    return 0;
}
