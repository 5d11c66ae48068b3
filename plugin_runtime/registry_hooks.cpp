#include "plugin_runtime/registry_hooks.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr const char* kMakerKey = "Software\\Ulmar\\";
constexpr size_t kTail = 32;
constexpr int kValueArea = 1048;

// The last characters of a text, with the key separator (and this platform's folder separator)
// turned into blanks so the text stays one key name.
std::string key_name_tail(const std::string& text) {
    std::string tail = text.size() > kTail ? text.substr(text.size() - kTail) : text;
    std::replace_if(
        tail.begin(), tail.end(), [](char c) { return c == '\\' || c == '/'; }, ' ');
    return tail;
}

const std::string& regtest_subkey() {
    static const std::string subkey = [] {
        std::string key = "regtest\\";
        if (const char* extra = btk_getenv("ULMAR_REGISTRY_REGTEST"); extra != nullptr) {
            key += key_name_tail(extra) + "\\";
        }
        char cwd[4096] = "";
        if (btk_getcwd(cwd, sizeof cwd) == nullptr) {
            cwd[0] = '\0';
        }
        return key + key_name_tail(cwd);
    }();
    return subkey;
}

std::string maker_key(const char* subkey) {
    ctreg_regtest_subkey(&subkey);
    return std::string(kMakerKey) + (subkey != nullptr ? subkey : "");
}

// Closes an opened key on every way out.
struct OpenKey {
    btk_hkey key = nullptr;
    ~OpenKey() {
        if (key != nullptr) {
            btk_RegCloseKey(key);
        }
    }
};

int read_display_hidden() {
    OpenKey advanced;
    if (btk_RegOpenKeyExA(plat::reg::kCurrentUser,
                          "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", 0,
                          plat::reg::kRead, &advanced.key) != 0) {
        dbg_info_msg("ctreg_get_display_hidden", "RegOpenKeyEx failed");
        return 1;
    }
    uint32_t value = 0;
    uint32_t size = sizeof value;
    uint32_t type = 0;
    if (btk_RegQueryValueExA(advanced.key, "Hidden", nullptr, &type, &value, &size) != 0) {
        dbg_info_msg("ctreg_get_display_hidden", "RegQueryValueEx failed");
        return 1;
    }
    if (value == 1 || value == 2) {
        return value == 1 ? 1 : 0;
    }
    dbg_err_crash("ctreg_get_display_hidden", "unexpected %d", static_cast<int>(value));
    return 1;
}

} // namespace

extern "C" {

int ctreg_regtest_active() {
    static const bool perf = btk_getenv("R_PERF") != nullptr;
    const int32_t mode = run_mode_get();
    return perf || mode == 9029 || mode == 9129 || mode == 9229 || mode == 9329 ||
                   run_mode_is_active(-151) != 0
               ? 1
               : 0;
}

void ctreg_regtest_subkey(const char** subkey) {
    if (ctreg_regtest_active() != 0) {
        *subkey = regtest_subkey().c_str();
    }
}

int ctreg_set_value(const char* subkey, const char* name, const char* text) {
    OpenKey opened;
    if (btk_RegCreateKeyExA(plat::reg::kCurrentUser, maker_key(subkey).c_str(), 0, nullptr,
                            plat::reg::kOptionNonVolatile, plat::reg::kAllAccess, nullptr, &opened.key,
                            nullptr) != 0) {
        return 0;
    }
    return btk_RegSetValueExA(opened.key, name, 0, plat::reg::kExpandSz, text,
                              static_cast<uint32_t>(std::strlen(text) + 1)) == 0
               ? 1
               : 0;
}

int ctreg_get_value(const char* subkey, const char* name, char* out, int size) {
    if (size > 0) {
        out[0] = '\0';
    }
    OpenKey opened;
    if (btk_RegOpenKeyExA(plat::reg::kCurrentUser, maker_key(subkey).c_str(), 0, plat::reg::kAllAccess,
                          &opened.key) != 0) {
        return 0;
    }
    char area[kValueArea] = "";
    uint32_t length = sizeof area - 1;
    uint32_t type = 0;
    if (btk_RegQueryValueExA(opened.key, name, nullptr, &type, area, &length) != 0) {
        return 0;
    }
    area[std::min<uint32_t>(length, sizeof area - 1)] = '\0';
    if (static_cast<int>(std::strlen(area)) >= size) {
        return 0;
    }
    std::strcpy(out, area);
    return 1;
}

int ctreg_delete_key(const char* subkey, int ignored) {
    (void)ignored;
    return btk_RegDeleteKeyA(plat::reg::kCurrentUser, maker_key(subkey).c_str()) == 0 ? 1 : 0;
}

int ctreg_get_display_hidden() {
    static const int shown = read_display_hidden();
    return shown;
}

} // extern "C"
