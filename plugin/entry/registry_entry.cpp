// The registry entry through which other applications find the plug-in in a
// running host process: the value CURRENT_APP_ID of the key named by the
// process id under the maker's product key.
#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "plugin/entry/hc_main.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char16_t* kProductKey = u"SOFTWARE\\Karmin Software GmbH\\Karmin Tavolix";
constexpr const char* kHostImage = "kormo";

std::u16string process_key(const std::u16string& id) {
    return std::u16string(kProductKey) + u"\\" + id + u"\\";
}

std::u16string own_process_key() {
    return process_key(btk::u16::number(sys_get_pid()));
}

} // namespace

int HCMain::RegistryAppIdWrite() {
    char16_t dll_id[32] = {};
    int status = OzmToolkitDllIdGet(nullptr, dll_id);
    if (status != 0) {
        return status;
    }
    plat::reg::Key key = nullptr;
    uint32_t disposition = 0;
    if (plat::reg::create_key_ex_w(plat::reg::kCurrentUser, own_process_key().c_str(), 0, nullptr,
                                   plat::reg::kOptionNonVolatile,
                                   plat::reg::kCreateSubKey | plat::reg::kSetValue, nullptr, &key,
                                   &disposition) != plat::reg::kSuccess) {
        return -1;
    }
    // Without the terminator: readers of the entry take the id by its size.
    uint32_t size = static_cast<uint32_t>(btk::u16::length(dll_id) * sizeof(char16_t));
    int32_t set = plat::reg::set_value_ex_w(key, u"CURRENT_APP_ID", 0, plat::reg::kSz, dll_id, size);
    plat::reg::close_key(key);
    return set == plat::reg::kSuccess ? 0 : -1;
}

int HCMain::RegistryAppIdDelete() {
    char16_t dll_id[32] = {};
    int status = OzmToolkitDllIdGet(nullptr, dll_id);
    if (status != 0) {
        return status;
    }
    return plat::reg::delete_key_w(plat::reg::kCurrentUser, own_process_key().c_str()) == plat::reg::kSuccess
               ? 0
               : -1;
}

void HCMain::CollectHostProcessIds(std::vector<int32_t>& ids) {
    for (const plat::proc::ProcessEntry& p : plat::proc::snapshot()) {
        if (btk::u16::unicode_equal_nocase(btk::u16::widen(p.name), btk::u16::widen(kHostImage))) {
            ids.push_back(p.pid);
        }
    }
}

int HCMain::RegistryAppIdCleanup() {
    plat::reg::Key key = nullptr;
    if (plat::reg::open_key_ex_w(plat::reg::kCurrentUser, kProductKey, 0, plat::reg::kRead, &key) !=
        plat::reg::kSuccess) {
        return -1;
    }
    std::vector<std::u16string> names;
    for (uint32_t index = 0;; ++index) {
        char16_t name[32] = {};
        uint32_t capacity = 32;
        if (plat::reg::enum_key_ex_w(key, index, name, &capacity, nullptr, nullptr, nullptr, nullptr) !=
            plat::reg::kSuccess) {
            break;
        }
        names.emplace_back(name);
    }
    plat::reg::close_key(key);
    if (names.empty()) {
        return 0;
    }
    std::vector<int32_t> pids;
    CollectHostProcessIds(pids);
    std::vector<std::u16string> running;
    for (int32_t pid : pids) {
        running.push_back(btk::u16::number(pid));
    }
    for (const std::u16string& name : names) {
        if (std::find(running.begin(), running.end(), name) == running.end()) {
            // An entry that cannot be removed now is tried again at the next start.
            plat::reg::delete_key_w(plat::reg::kCurrentUser, process_key(name).c_str());
        }
    }
    return 0;
}
