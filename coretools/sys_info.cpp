#include "coretools/sys_info.h"

#include "basictk/baselib/fsentry.h"
#include "basictk/baselib/win_wrappers.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "platform/volume/volume.h"

#include <cpuid.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

struct OsNameRow {
    int32_t platform; // 0: any other platform
    int32_t major;    // 0: any version of the platform
    int32_t minor;
    int32_t product; // 1 workstation, 0 server, -1 any
    const char* name;
};

constexpr OsNameRow kOsNames[] = {
    {2, 10, 0, 1, "Windows 10"},   {2, 10, 0, 0, "Windows Server 2016"},
    {2, 6, 3, 1, "Windows 8.1"},   {2, 6, 3, 0, "Windows Server 2012 R2"},
    {2, 6, 2, 1, "Windows 8"},     {2, 6, 2, 0, "Windows Server 2012"},
    {2, 6, 1, 1, "Windows 7"},     {2, 6, 1, 0, "Windows Server 2008 R2"},
    {2, 6, 0, 1, "Windows Vista"}, {2, 6, 0, 0, "Windows Server 2008"},
    {2, 5, 2, 1, "Windows XP"},    {2, 5, 2, 0, "Windows Server 2003"},
    {2, 5, 1, -1, "Windows XP"},   {2, 5, 0, -1, "Windows 2000"},
    {1, 0, 0, -1, "Windows 95"},   {0, 0, 0, -1, "Unknown"},
};

struct SysTexts {
    bool collected = false;
    btk_os_version version{};
    char os_name[260] = {};
    char version_text[260] = {};
    char release_text[32] = {};
    std::string processor;
};

SysTexts& sys_texts() {
    static SysTexts texts;
    return texts;
}

const char* os_name_of(const btk_os_version& v) {
    for (const OsNameRow& row : kOsNames) {
        if (row.platform == 0) {
            return row.name;
        }
        if (row.platform != v.platform_id) {
            continue;
        }
        const bool product_fits = row.product == -1 || row.product == (v.product_type == 1 ? 1 : 0);
        if (row.major == 0 || (row.major == v.major && row.minor == v.minor && product_fits)) {
            return row.name;
        }
    }
    return "Unknown";
}

// The processor's name, vendor and clock as the kernel describes the first one.
std::string processor_text() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    std::string model;
    std::string vendor;
    std::string mhz;
    while (std::getline(cpuinfo, line) && line.find_first_not_of(" \t") != std::string::npos) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
        std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
        if (key == "model name") {
            model = value;
        } else if (key == "vendor_id") {
            vendor = value;
        } else if (key == "cpu MHz") {
            mhz = value;
        }
    }
    // The processor-type table knows no 64-bit type number: "Unknown".
    std::string text = "Unknown";
    if (!model.empty() || !vendor.empty()) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, " %s  %s  %d MHz", model.c_str(), vendor.c_str(),
                      static_cast<int>(std::atof(mhz.c_str())));
        text += buffer;
    }
    return text;
}

std::u16string wide_of(const std::string& text) {
    std::u16string out(text.size() + 1, u'\0');
    if (ct_mbs_to_wcs(out.data(), text.c_str()) == nullptr) {
        return std::u16string(text.begin(), text.end());
    }
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

void copy_text(char* out, size_t size, const std::string& text) {
    std::snprintf(out, size, "%s", text.c_str());
}

} // namespace

extern "C" void sys_info_collect() {
    SysTexts& t = sys_texts();
    if (t.collected) {
        return;
    }
    t.collected = true;
    t.version.size = sizeof t.version;
    sys_os_version_get(&t.version);
    copy_text(t.os_name, sizeof t.os_name, os_name_of(t.version));
    std::snprintf(t.version_text, sizeof t.version_text, "%1d.%1d", t.version.major, t.version.minor);
    const int32_t release = sys_windows_release_id();
    std::snprintf(t.release_text, sizeof t.release_text, "%1d", release != 0 ? release : t.version.build);
    t.processor = processor_text();
}

extern "C" const char* sys_os_description() {
    sys_info_collect();
    return sys_texts().os_name;
}

extern "C" const char* sys_os_version_text() {
    sys_info_collect();
    return sys_texts().version_text;
}

extern "C" const char* sys_os_release_text() {
    sys_info_collect();
    return sys_texts().release_text;
}

extern "C" const char* sys_processor_description() {
    sys_info_collect();
    return sys_texts().processor.c_str();
}

extern "C" int32_t sys_windows_release_id() {
    static const int32_t release = [] {
        btk_os_version v{};
        v.size = sizeof v;
        sys_os_version_get(&v);
        if (v.major < 10) {
            return 0;
        }
        // No "ReleaseId" is kept on this platform: the first release.
        return 1507;
    }();
    return release;
}

extern "C" int sys_is_win9x() {
    static const int win9x = [] {
        btk_os_version v{};
        v.size = sizeof v;
        sys_os_version_get(&v);
        return v.platform_id != 2 ? 1 : 0;
    }();
    return win9x;
}

extern "C" const char* sys_display_host() {
    static char host[256];
    static const bool made = [] {
        const char* display = std::getenv("DISPLAY");
        std::string name = display != nullptr ? display : "";
        name = name.substr(0, std::min(name.find(':'), static_cast<size_t>(255)));
        if (name.empty() || name == "unix") {
            if (btk_gethostname(host, sizeof host - 1) != 0) {
                host[0] = '\0';
            }
        } else {
            copy_text(host, sizeof host, name);
        }
        return true;
    }();
    (void)made;
    return host;
}

extern "C" const char16_t* sys_user_name() {
    static const std::u16string name = [] {
        char buffer[33];
        int32_t size = sizeof buffer;
        if (btk::win::GetUserName(buffer, &size) && buffer[0] != '\0') {
            return wide_of(buffer);
        }
        for (const char* variable : {"USER", "user", "USERNAME"}) {
            if (const char* value = std::getenv(variable); value != nullptr) {
                return wide_of(value);
            }
        }
        return std::u16string(u"nobody");
    }();
    return name.c_str();
}

extern "C" const char16_t* sys_user_name_upper() {
    static const std::u16string upper = [] {
        std::u16string text = sys_user_name();
        for (char16_t& c : text) {
            c = static_cast<char16_t>(btk_towupper(c));
        }
        return text;
    }();
    return upper.c_str();
}

extern "C" int sys_is_hypervisor() {
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
        return 0;
    }
    return (c >> 31) & 1u;
}

extern "C" const char* sys_hypervisor_vendor() {
    static char vendor[13];
    vendor[0] = '\0';
    if (sys_is_hypervisor() == 0) {
        return vendor;
    }
    unsigned a = 0;
    unsigned words[3] = {};
    __cpuid(0x40000000, a, words[0], words[1], words[2]);
    std::memcpy(vendor, words, 12);
    vendor[12] = '\0';
    return vendor;
}

std::string sys_drive_root(char16_t letter) {
    return btk_drive_root(letter);
}

extern "C" int32_t get_win32_drive_info(char letter, win32_drive_info* record, int full) {
    std::memset(record, 0, sizeof *record);
    const std::string root = sys_drive_root(static_cast<char16_t>(letter));
    if (root.empty() || btk_is_directory(root.c_str()) != 1) {
        return 4;
    }
    // The mount that holds the folder gives its file system and, for network
    // file systems, the server and share.
    std::string best_dir;
    std::string type;
    std::string source;
    for (const plat::volume::Mount& m : plat::volume::mounts()) {
        const std::string& dir = m.dir;
        const bool holds = root.compare(0, dir.size(), dir) == 0 &&
                           (dir == "/" || root.size() == dir.size() || root[dir.size()] == '/');
        if (holds && dir.size() >= best_dir.size()) {
            best_dir = dir;
            type = m.type;
            source = m.source;
        }
    }
    const bool remote =
        type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "sshfs";
    record->drive_type = remote ? 4 : 3;
    if (full != 0 || !remote) {
        copy_text(record->file_system, sizeof record->file_system, type);
    }
    if (remote) {
        // "//server/share/path" or "server:/path".
        std::string rest = source;
        std::string server;
        if (rest.rfind("//", 0) == 0) {
            const size_t slash = rest.find('/', 2);
            server = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        } else if (const size_t colon = rest.find(':'); colon != std::string::npos) {
            server = rest.substr(0, colon);
            rest = rest.substr(colon + 1);
        }
        copy_text(record->server, sizeof record->server, server);
        copy_text(record->share, sizeof record->share, rest);
    }
    record->letter = letter;
    return 0;
}
