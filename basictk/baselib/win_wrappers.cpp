/*
 * Gives the libraries Win32-style calls on top of POSIX and the plat:: modules. Text results go
 * through two helpers with different contracts: give_text returns either the length or the size
 * needed, while Returned reports the same through *size and a bool. GetUserName uses neither and
 * cuts the name to fit instead. The file, folder and registry calls hand their arguments straight
 * to the btk_ functions ending in A. The command line and the system version are each worked out
 * once under a std::once_flag and served from static storage afterwards.
 */
#include "basictk/baselib/win_wrappers.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/debugger/debugger.h"
#include "platform/module/module.h"
#include "platform/namedmutex/namedmutex.h"
#include "platform/osversion/osversion.h"
#include "platform/volume/volume.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The buffer rules of the original's text-returning calls.
int32_t give_text(const std::string& text, char* buffer, int32_t size) {
    int32_t length = static_cast<int32_t>(text.size());
    // A result of size or more means that nothing was copied. For "ab", size 2 gives 3 and leaves
    // the buffer alone; size 3 copies "ab" with its terminator and gives 2.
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
    // A variable that is set but empty also gives 0 once the buffer has room for the terminator;
    // with a null buffer it gives 1, which tells it from an unset one.
    return value == nullptr ? 0 : give_text(value, buffer, size);
}

int32_t GetModuleFileName(char* buffer, int32_t size) {
    std::vector<char> path(4096);
    // readlink writes no terminator, so the string is built from the returned length and not by
    // looking for a zero.
    long length = btk_readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return 0;
    }
    return give_text(std::string(path.data(), static_cast<size_t>(length)), buffer, size);
}

// Cuts a long name and still succeeds, unlike the lookups below: with *size 4 the name "alice"
// comes back as "ali", *size becomes 3 and the result is true.
bool GetUserName(char* buffer, int32_t* size) {
    if (buffer == nullptr || size == nullptr || *size < 1) {
        return false;
    }
    std::string name;
    // The first call passes no buffer and only asks for the length. The environment's USER is used
    // when the password file has no answer.
    if (long length = btk_password_user_name(nullptr, 0); length >= 0) {
        // One character more than the name, so that the second call has room for the terminator;
        // the resize after it drops that character again.
        name.resize(static_cast<size_t>(length) + 1);
        btk_password_user_name(name.data(), name.size());
        name.resize(static_cast<size_t>(length));
    } else if (const char* user = std::getenv("USER")) {
        name = user;
    } else {
        return false;
    }
    // *size was checked to be at least 1, so *size - 1 cannot go negative and wrap in the cast.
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
    // The size counts the terminator on failure but not on success: "host" with *size 4 sets 5 and
    // gives false, with *size 5 it copies and sets 4.
    const auto needed = static_cast<int32_t>(text.size() + 1);
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *size = static_cast<int32_t>(text.size());
    return true;
}

// The last byte is kept out of the call and stays zero, so a name that fills the buffer is still
// terminated. A failure gives an empty string, which the lookups then return as an empty domain.
std::string MachineName() {
    char name[256] = {};
    return btk_gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

} // namespace

// The system argument is ignored; accounts are looked up on this machine only. *sid is written
// before the domain is tried, so a call that fails just because the domain buffer is too small has
// already delivered the id.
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
    // Both texts are tried before the results are joined. Joining the calls directly with && would
    // skip the domain when the name does not fit, and the caller would need another round to learn
    // the second size.
    const bool name_fits = Returned(account, name, name_size);
    const bool domain_fits = Returned(MachineName(), domain, domain_size);
    return name_fits && domain_fits;
}

// The returned pointer stays valid because the string is static and is not changed after the first
// call; call_once makes concurrent first calls wait for the one that builds it.
const char* GetCommandLine() {
    static std::once_flag once;
    static std::string line;
    std::call_once(once, [] {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = 0;
        while (start < raw.size()) {
            // Each word in the proc file ends with a zero byte. The words prog and "a b" therefore
            // become prog "a b"; when the last zero is missing, the rest of the data is taken as
            // the final word.
            size_t end = raw.find('\0', start);
            std::string word = raw.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) {
                line += ' ';
            }
            // Only blanks and tabs cause quoting. Quotes already inside a word are copied as they
            // are, so the line cannot always be split back into the same words.
            line += word.find_first_of(" \t") != std::string::npos ? "\"" + word + "\"" : word;
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    });
    return line.c_str();
}

int CreateMutex(void*, int initial_owner, const char* name) {
    const int handle = plat::mutex::create(name);
    // When the caller asked to own the mutex but the wait fails, the new handle is closed, so -1
    // leaves no descriptor behind.
    if (handle >= 0 && initial_owner != 0 && !plat::mutex::wait(handle)) {
        plat::mutex::close(handle);
        return -1;
    }
    return handle;
}

int OpenMutex(uint32_t, int, const char* name) {
    return plat::mutex::open(name);
}

void* CreateSemaphore(void*, int32_t initial, int32_t maximum, const char* name) {
    // The maximum serves only this check; the platform call receives the initial count alone.
    if (maximum <= 0 || initial > maximum) {
        return nullptr;
    }
    return plat::mutex::create_semaphore(name, initial);
}

void* GetModuleHandle(const char* name) {
    if (name == nullptr) {
        return plat::module::program();
    }
    void* handle = plat::module::open(name, plat::module::kNoLoad);
    // Only a look: the reference the query took goes back, the library stays as loaded as it was.
    if (handle != nullptr) {
        // The caller therefore owns nothing through the returned handle: it must not close it, and
        // it stays usable only while something else keeps the library loaded.
        plat::module::close(handle);
    }
    return handle;
}

void* LoadLibrary(const char* name) {
    return plat::module::open(name);
}

void OutputDebugString(const char* text) {
    plat::dbg::output_debug_string_a(text != nullptr ? text : "");
}

namespace {

// The buttons of each box kind (the type's low four bits), in the order of their default numbers.
constexpr int kBoxButtons[][3] = {{1, 0, 0}, {1, 2, 0}, {3, 4, 5}, {6, 7, 2}, {6, 7, 0}, {4, 2, 0}};
// Indexed by the answer number. Entry 0 is null because 0 marks an empty slot in the table above,
// and the search in MessageBox stops there before it could compare against it.
constexpr const char* kButtonNames[] = {nullptr, "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};

} // namespace

// Never waits for a person: the text is written out and the answer comes from the environment or
// from the default button.
int MessageBox(void*, const char* text, const char* caption, uint32_t type) {
    std::string line =
        std::string(caption != nullptr ? caption : "Error") + ": " + (text != nullptr ? text : "");
    line += '\n';
    btk_fputs(line.c_str(), btk_stderr());
    btk_fflush(btk_stderr());
    const uint32_t kind = type & 0xF;
    // Kinds outside the table are treated as a box with only OK, which also keeps the index in
    // range.
    const int* buttons = kBoxButtons[kind < std::size(kBoxButtons) ? kind : 0];
    if (const char* answer = std::getenv("ULMAR_MSGBOX_ANSWER")) {
        for (int i = 0; i < 3 && buttons[i] != 0; ++i) {
            // The name is compared without regard to case, and only with buttons this box has:
            // "cancel" on a Yes/No box matches nothing and falls through to the default.
            if (strcasecmp(answer, kButtonNames[buttons[i]]) == 0) {
                return buttons[i];
            }
        }
    }
    // Bits 8 to 11 choose the default button by position. Type 0x104 is Yes/No with the second
    // button, giving 7 (No); type 0x204 asks for a third button that box lacks and gives the
    // first, 6 (Yes).
    const uint32_t chosen = (type >> 8) & 0xF;
    return chosen < 3 && buttons[chosen] != 0 ? buttons[chosen] : buttons[0];
}

void* OpenSCManager(const char*, const char*, uint32_t) {
    return nullptr;
}

void* OpenService(void*, const char*, uint32_t) {
    return nullptr;
}

int GetDiskFreeSpace(const char* root, uint32_t* sectors_per_cluster, uint32_t* bytes_per_sector,
                     uint32_t* free_clusters, uint32_t* total_clusters) {
    plat::volume::Space room;
    if (!plat::volume::space_of(root != nullptr ? root : ".", &room)) {
        return 0;
    }
    constexpr uint32_t kSector = 512;
    // Limits a count instead of letting the cast wrap: 5,000,000,000 becomes 4,294,967,295 and not
    // a small number.
    const auto cut = [](unsigned long long n) {
        return static_cast<uint32_t>(std::min<unsigned long long>(n, UINT32_MAX));
    };
    // A 4096-byte fragment gives 8 sectors per cluster. Fragments under 512 bytes would divide to
    // 0, so at least 1 is reported. Each output pointer may be null.
    if (sectors_per_cluster != nullptr) {
        *sectors_per_cluster = cut(std::max<unsigned long long>(room.fragment / kSector, 1));
    }
    if (bytes_per_sector != nullptr) {
        *bytes_per_sector = kSector;
    }
    if (free_clusters != nullptr) {
        *free_clusters = cut(room.available);
    }
    if (total_clusters != nullptr) {
        *total_clusters = cut(room.total);
    }
    return 1;
}

int CopyFile(const char* from, const char* to, int fail_if_exists) {
    return btk_CopyFileA(from, to, fail_if_exists);
}
int CreateDirectory(const char* path, void* security) {
    return btk_CreateDirectoryA(path, security);
}
btk_handle CreateFile(const char* path, uint32_t access, uint32_t share, void* security, uint32_t disposition,
                      uint32_t flags, btk_handle template_file) {
    return btk_CreateFileA(path, access, share, security, disposition, flags, template_file);
}
int DeleteFile(const char* path) {
    return btk_DeleteFileA(path);
}
btk_handle FindFirstFile(const char* pattern, btk_find_data_a* data) {
    return btk_FindFirstFileA(pattern, data);
}
int FindNextFile(btk_handle find, btk_find_data_a* data) {
    return btk_FindNextFileA(find, data);
}
int GetComputerName(char* buffer, uint32_t* size) {
    return btk_GetComputerNameA(buffer, size);
}
uint32_t GetCurrentDirectory(uint32_t size, char* buffer) {
    return btk_GetCurrentDirectoryA(size, buffer);
}
uint32_t GetFileAttributes(const char* path) {
    return btk_GetFileAttributesA(path);
}
uint32_t GetTempFileName(const char* folder, const char* prefix, uint32_t unique, char* out) {
    return btk_GetTempFileNameA(folder, prefix, unique, out);
}
int32_t RegEnumKeyEx(btk_hkey key, uint32_t index, char* name, uint32_t* name_capacity, uint32_t* reserved,
                     char* class_name, uint32_t* class_capacity, uint64_t* last_write_time) {
    return btk_RegEnumKeyExA(key, index, name, name_capacity, reserved, class_name, class_capacity,
                             last_write_time);
}
int32_t RegOpenKey(btk_hkey key, const char* sub_key, btk_hkey* result) {
    return btk_RegOpenKeyA(key, sub_key, result);
}
int32_t RegOpenKeyEx(btk_hkey key, const char* sub_key, uint32_t options, uint32_t access, btk_hkey* result) {
    return btk_RegOpenKeyExA(key, sub_key, options, access, result);
}
int32_t RegQueryInfoKey(btk_hkey key, char* class_name, uint32_t* class_capacity, uint32_t* reserved,
                        uint32_t* sub_keys, uint32_t* max_sub_key_len, uint32_t* max_class_len,
                        uint32_t* values, uint32_t* max_value_name_len, uint32_t* max_value_len,
                        uint32_t* security_descriptor_size, uint64_t* last_write_time) {
    return btk_RegQueryInfoKeyA(key, class_name, class_capacity, reserved, sub_keys, max_sub_key_len,
                                max_class_len, values, max_value_name_len, max_value_len,
                                security_descriptor_size, last_write_time);
}
int32_t RegQueryValueEx(btk_hkey key, const char* value_name, uint32_t* reserved, uint32_t* type, void* data,
                        uint32_t* size) {
    return btk_RegQueryValueExA(key, value_name, reserved, type, data, size);
}
int RemoveDirectory(const char* path) {
    return btk_RemoveDirectoryA(path);
}
int SetFileAttributes(const char* path, uint32_t attributes) {
    return btk_SetFileAttributesA(path, attributes);
}

} // namespace btk::win

namespace {

// The third field is not read by the probe, and the repeated 6.3 entry only asks the same question
// twice.
struct VersionProbeEntry {
    int32_t major;
    int32_t minor;
    int32_t unused;
};
// Tried in order; ended by a zero major version.
constexpr VersionProbeEntry kVersionProbe[] = {{6, 2, 0}, {6, 3, 0}, {6, 3, 0}, {10, 0, 0}, {0, 0, 0}};

// The size field is left alone, since the caller has set it. The service-pack text is cut to its
// array and always terminated.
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
        // The first failed question ends the search, so the entries must stay in rising order.
        // With 6.2 and 6.3 passed but 10.0 refused, the result is 6.3; with 6.2 refused, the
        // reported version stands.
        if (!services.at_least(entry->major, entry->minor)) {
            break;
        }
        version.major = entry->major;
        version.minor = entry->minor;
    }
    // Applies to a reported 6.2 as well as to one set by the loop. Only major and minor are
    // raised; the build and the other fields remain as reported.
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
        // The outcome is kept whatever it is: a failed first probe leaves probed at 0, and every
        // later call fails without asking the system again.
        probed = sys_os_version_probe(platform, &version);
    });
    // The smallest accepted size covers the size and major fields, 8 bytes. The caller must set it
    // before the call.
    if (probed == 0 || record == nullptr ||
        record->size < static_cast<int32_t>(offsetof(btk_os_version, major) + sizeof(int32_t))) {
        return 0;
    }
    int32_t size = std::min<int32_t>(record->size, sizeof(btk_os_version));
    // The caller's own size field is skipped and keeps its value. With size 12, 8 bytes are
    // copied, which fills major and minor and touches nothing behind them.
    std::memcpy(reinterpret_cast<char*>(record) + sizeof(int32_t),
                reinterpret_cast<const char*>(&version) + sizeof(int32_t),
                static_cast<size_t>(size) - sizeof(int32_t));
    return 1;
}
