#include "launcher/connect_show.h"

#include "coretools/build_code.h"
#include "launcher/command_line.h"
#include "launcher/internal/sysdeps.h"
#include "launcher/log.h"
#include "launcher/start_file.h"

namespace {

bool message_module_once = true;

// The message module of the installation, unless the environment names one already.
void set_message_module_path(const std::string& load_point) {
    if (!message_module_once || rvn::sys::has_env("OZM_COMM_MSG_EXE")) {
        return;
    }
    std::string machine_type;
    rvnGetMachineType(load_point, machine_type);
    const std::string path =
        rvn::sys::join(rvn::sys::join(rvn::sys::join(load_point, machine_type), "obj"), "ozm_comm_msg");
    rvn::sys::set_env("OZM_COMM_MSG_EXE", path);
    rvnLog("Setting OZM_COMM_MSG_EXE: [", path, "]");
    message_module_once = false;
}

// The module's messages join the launcher's own log.
void hand_over(const char* text) {
    rvnLogHandOver(text);
}

// Loaded once and kept: its runtime lives until the process ends.
rvnConnectEntry connect_entry() {
    static const rvnConnectEntry entry = [] {
        const std::string path = rvn::sys::join(
            rvn::sys::join(rvn::sys::parent_of(rvn::sys::parent_of(rvnOwnProgramPath())), "lib"),
            kRvnConnectModule);
        void* module = nullptr;
        void* address = nullptr;
        if (dll_load(path.c_str(), &module) == 0 ||
            dll_get_func_ptr(module, u"runvane_connect", "rvn_connect_and_show", &address) == 0) {
            rvnLog("Unable to load the connect module: ", path);
            return static_cast<rvnConnectEntry>(nullptr);
        }
        return reinterpret_cast<rvnConnectEntry>(address);
    }();
    return entry;
}

} // namespace

int rvnConnectAndShow(const std::string& target, const std::string& load_point, int is_url) {
    set_message_module_path(load_point);
    const rvnConnectEntry entry = connect_entry();
    return entry != nullptr ? entry(target.c_str(), is_url, hand_over) : 0;
}
