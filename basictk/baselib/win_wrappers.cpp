#include "basictk/baselib/win_wrappers.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/osversion/osversion.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The buffer rules of the original's text-returning calls.
int32_t give_text(const std::string& text, char* buffer, int32_t size) {
    int32_t length = static_cast<int32_t>(text.size());
    if (buffer == nullptr || size < length + 1) {
        return length + 1;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return length;
}

} // namespace

namespace btk::win {

int32_t GetEnvironmentVariable(const char* name, char* buffer, int32_t size) {
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    return value == nullptr ? 0 : give_text(value, buffer, size);
}

int32_t GetModuleFileName(char* buffer, int32_t size) {
    std::vector<char> path(4096);
    long length = btk_readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return 0;
    }
    return give_text(std::string(path.data(), static_cast<size_t>(length)), buffer, size);
}

bool GetUserName(char* buffer, int32_t* size) {
    if (buffer == nullptr || size == nullptr || *size < 1) {
        return false;
    }
    std::string name;
    if (long length = btk_password_user_name(nullptr, 0); length >= 0) {
        name.resize(static_cast<size_t>(length) + 1);
        btk_password_user_name(name.data(), name.size());
        name.resize(static_cast<size_t>(length));
    } else if (const char* user = std::getenv("USER")) {
        name = user;
    } else {
        return false;
    }
    size_t copied = std::min(name.size(), static_cast<size_t>(*size - 1));
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = '\0';
    *size = static_cast<int32_t>(copied);
    return true;
}

namespace {

// Copies text with its terminator when it fits *size; else *size becomes length + 1.
bool Returned(const std::string& text, char* buffer, int32_t* size) {
    if (size == nullptr) {
        return false;
    }
    const auto needed = static_cast<int32_t>(text.size() + 1);
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *size = static_cast<int32_t>(text.size());
    return true;
}

std::string MachineName() {
    char name[256] = {};
    return btk_gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

} // namespace

bool LookupAccountName(const char*, const char* account, uint32_t* sid, char* domain, int32_t* domain_size) {
    uint32_t uid = 0;
    if (account == nullptr || sid == nullptr || !btk_password_uid_of(account, &uid)) {
        return false;
    }
    *sid = uid;
    return Returned(MachineName(), domain, domain_size);
}

bool LookupAccountSid(const char*, uint32_t sid, char* name, int32_t* name_size, char* domain,
                      int32_t* domain_size) {
    const long length = btk_password_name_of(sid, nullptr, 0);
    if (length < 0) {
        return false;
    }
    std::string account(static_cast<size_t>(length) + 1, '\0');
    btk_password_name_of(sid, account.data(), account.size());
    account.resize(static_cast<size_t>(length));
    const bool name_fits = Returned(account, name, name_size);
    const bool domain_fits = Returned(MachineName(), domain, domain_size);
    return name_fits && domain_fits;
}

const char* GetCommandLine() {
    static std::once_flag once;
    static std::string line;
    std::call_once(once, [] {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = 0;
        while (start < raw.size()) {
            size_t end = raw.find('\0', start);
            std::string word = raw.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) {
                line += ' ';
            }
            line += word.find_first_of(" \t") != std::string::npos ? "\"" + word + "\"" : word;
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    });
    return line.c_str();
}

} // namespace btk::win

namespace {

struct VersionProbeEntry {
    int32_t major;
    int32_t minor;
    int32_t unused;
};
// Tried in order; ended by a zero major version.
constexpr VersionProbeEntry kVersionProbe[] = {{6, 2, 0}, {6, 3, 0}, {6, 3, 0}, {10, 0, 0}, {0, 0, 0}};

bool platform_reported(btk_os_version* out) {
    plat::osver::Version v;
    if (!plat::osver::get_version_ex(&v)) {
        return false;
    }
    out->major = v.major;
    out->minor = v.minor;
    out->build = v.build;
    out->platform_id = v.platform_id;
    std::snprintf(out->service_pack, sizeof out->service_pack, "%s", v.service_pack);
    out->service_pack_major = v.service_pack_major;
    out->service_pack_minor = v.service_pack_minor;
    out->suite_mask = v.suite_mask;
    out->product_type = v.product_type;
    return true;
}

} // namespace

int sys_os_version_probe(const btk_os_version_services& services, btk_os_version* out) {
    btk_os_version version{};
    version.size = sizeof(btk_os_version);
    if (!services.reported(&version)) {
        return 0;
    }
    // A system may report an older version to the program than it is: keep the last entry it passes.
    for (const VersionProbeEntry* entry = kVersionProbe; entry->major != 0; ++entry) {
        if (!services.at_least(entry->major, entry->minor)) {
            break;
        }
        version.major = entry->major;
        version.minor = entry->minor;
    }
    if (version.major == 6 && version.minor == 2 && services.shell_scaling()) {
        version.major = 10;
        version.minor = 0;
    }
    *out = version;
    return 1;
}

int sys_os_version_get(btk_os_version* record) {
    static std::once_flag once;
    static btk_os_version version{};
    static int probed = 0;
    std::call_once(once, [] {
        const btk_os_version_services platform = {platform_reported, plat::osver::verify_version_at_least,
                                                  plat::osver::shell_scaling_present};
        probed = sys_os_version_probe(platform, &version);
    });
    if (probed == 0 || record == nullptr ||
        record->size < static_cast<int32_t>(offsetof(btk_os_version, major) + sizeof(int32_t))) {
        return 0;
    }
    int32_t size = std::min<int32_t>(record->size, sizeof(btk_os_version));
    std::memcpy(reinterpret_cast<char*>(record) + sizeof(int32_t),
                reinterpret_cast<const char*>(&version) + sizeof(int32_t),
                static_cast<size_t>(size) - sizeof(int32_t));
    return 1;
}
