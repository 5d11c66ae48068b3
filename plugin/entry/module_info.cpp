// The plug-in module's own information: its handle and the texts of its
// version block, which this platform keeps as a table in the library.
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/module/module.h"
#include "plugin/entry/hc_main.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// Company name, file description, file version, internal name, legal notice,
// product name, product version, comments, legal trademarks, private build, special build.
constexpr const char16_t* kVersionBlock[11] = {
    u"Karmin Software GmbH",
    u"Tavolix hole chart",
    u"10.0.0.1",
    u"tvq100",
    u"Karmin Software GmbH",
    u"Tavolix",
    u"10.0",
    u"",
    u"",
    u"",
    u"",
};

void module_marker() {}

} // namespace

void* HCMain::GetModuleHandle() {
    plat::module::Info info;
    if (!plat::module::info_of(reinterpret_cast<const void*>(&module_marker), info)) {
        return nullptr;
    }
    return info.base;
}

bool HCMain::ReadFileVersionInfo(void* module, CString (&texts)[12]) {
    plat::module::Info info;
    if (!module || !plat::module::info_of(reinterpret_cast<const void*>(&module_marker), info) ||
        info.path.empty()) {
        return false;
    }
    for (int i = 0; i < 11; ++i) {
        if (*kVersionBlock[i]) {
            texts[i] = kVersionBlock[i];
        }
    }
    struct stat st {};
    if (btk_stat(info.path.c_str(), &st) == 0) {
        std::tm local{};
        localtime_r(&st.st_mtime, &local);
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        texts[11] = btk::u16::widen(stamp).c_str();
    }
    return true;
}
