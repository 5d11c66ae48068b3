#include "basictk/baselib/sysquery.h"

#include "basictk/baselib/srcnet/socket.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/sys_utils.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/baselib/win_wrappers.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/clock/clock.h"
#include "platform/process/process.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

const char OZM_MACHINE_TYPE[] = "x86e_linux64";
const char OZM_OS_TYPE[] = "LINUX";

struct btkTextChannel {
    bool enabled = false;
    btkTextChannelCallback callback = nullptr;
    btkMemStream stream;
};

namespace {

struct SysqMachineType {
    int32_t key;
    char name[32];
};

constexpr int32_t kSysqCurrentPlatform = 37;

// Searched in this order.
constexpr SysqMachineType kSysqMachineTypes[] = {
    {1, "vax"},
    {2, ""},
    {3, "sun386"},
    {4, "nec"},
    {21, "nec_risc"},
    {5, "apollo"},
    {7, "decstation"},
    {8, "hp300"},
    {9, "ibm_ps2"},
    {10, "ibm_rt"},
    {11, "tek"},
    {12, "hp800"},
    {13, "mitsubishi"},
    {14, "ibm_rs6000"},
    {15, ""},
    {16, "dg"},
    {17, "i486"},
    {18, "sun3"},
    {19, "sun4"},
    {22, "mips_risc"},
    {25, "m88k"},
    {26, "alpha_vms"},
    {24, "alpha_unix"},
    {27, "alpha_nt"},
    {29, "i486_nt"},
    {28, "r4000_nt"},
    {30, "hitachi"},
    {32, "power_nt"},
    {33, "nec_mips"},
    {34, "i486_linux"},
    {35, "ia64_nt"},
    {36, "x86e_win64"},
    {37, "x86e_linux64"},
    {38, "apple_osx"},
};

bool sysq_exists(const std::string& path) {
    btk_file_status info;
    return btk_file_status_of(path.c_str(), &info) == 0;
}

std::string sysq_join(std::initializer_list<const char*> parts) {
    std::string path;
    for (const char* part : parts) {
        if (!path.empty() && path.back() != '/') {
            path += '/';
        }
        path += part;
    }
    return path;
}

// Leading and trailing dots of a domain are dropped.
btkString sysq_trim_dots(const std::string& text) {
    const size_t first = text.find_first_not_of('.');
    if (first == std::string::npos) {
        return btkString("");
    }
    const size_t last = text.find_last_not_of('.');
    return btkString(text.substr(first, last - first + 1).c_str());
}

std::string sysq_host_name() {
    char name[256];
    if (btk_gethostname(name, sizeof name) != 0) {
        return {};
    }
    name[sizeof name - 1] = '\0';
    return name;
}

// The path of this process's program image.
std::string sysq_own_image() {
    return plat::proc::image_path(btk_process_id());
}

int32_t sysq_module_slot() {
    const btkRtlContext* context = btk_rtl_context();
    return context != nullptr ? context->module_index : 0;
}

// Channel writes, manipulators and flushes share one lock (a no-op until the
// thread library runs multi-threaded).
thrMutex& sysq_channel_lock() {
    static thrMutex lock(true);
    return lock;
}

class SysqChannelHold {
public:
    SysqChannelHold() { sysq_channel_lock().Lock(); }
    ~SysqChannelHold() { sysq_channel_lock().Unlock(); }
    SysqChannelHold(const SysqChannelHold&) = delete;
    SysqChannelHold& operator=(const SysqChannelHold&) = delete;
};

btkTextChannel* g_sysq_channels[btkTextChannelRef::kChannels];
uint32_t g_sysq_channels_off = 0;

} // namespace

int btkGetEnvString(const char* name, btkString* value) {
    if (name == nullptr) {
        return 0;
    }
    // The value goes straight into the caller's string, with no copy on the way.
    const char* found = std::strcmp(name, "OZM_MACHINE_TYPE") == 0 ? std::getenv("ALT_KVX") : nullptr;
    if (found == nullptr) {
        found = std::getenv(name);
    }
    if (found == nullptr) {
        return 0;
    }
    if (value != nullptr) {
        *value = found;
    }
    return 1;
}

int btkSetEnv(const char* name, const char* value) {
    return sys_setenv(name, value) ? 1 : 0;
}

btkString platform_name_get(int32_t key) {
    std::string override_name;
    if (sys_getenv("ALT_KVX", &override_name)) {
        return btkString(override_name.c_str());
    }
    for (const SysqMachineType& row : kSysqMachineTypes) {
        if (row.key == key) {
            return btkString(row.name);
        }
    }
    return btkString("");
}

int32_t btk_current_platform_key() {
    return kSysqCurrentPlatform;
}

int32_t btk_find_install_file(const char* name, btkString* path) {
    btkString install;
    btkString machine;
    if (name == nullptr || path == nullptr || !btkGetEnvString("OZM_DIRECTORY", &install) ||
        !btkGetEnvString("OZM_MACHINE_TYPE", &machine)) {
        return BTK_E_ERROR;
    }
    std::string project;
    std::string current;
    std::string regression;
    std::vector<std::string> candidates;
    if (sys_getenv("P_CURR_PROJ", &current) && sys_getenv("P_PROJECT_PATH", &project)) {
        candidates.push_back(sysq_join({project.c_str(), current.c_str(), machine.c_str(), "obj", name}));
    }
    if (sys_getenv("R_REGRES_BIN", &regression)) {
        candidates.push_back(sysq_join({regression.c_str(), name}));
    }
    candidates.push_back(sysq_join({install.c_str(), machine.c_str(), "obj", name}));
    for (const std::string& candidate : candidates) {
        if (sysq_exists(candidate)) {
            *path = candidate.c_str();
            return BTK_E_OK;
        }
    }
    return BTK_E_ERROR;
}

int btk_dns_config_read(const char* resolver_file, btkString* domain, std::vector<btkString>* servers) {
    if (domain == nullptr || servers == nullptr) {
        return 0;
    }
    *domain = "";
    servers->clear();
    std::ifstream in(resolver_file != nullptr ? resolver_file : "");
    std::string line;
    std::string search;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        std::string value;
        if (!(words >> keyword >> value) || keyword[0] == '#' || keyword[0] == ';') {
            continue;
        }
        if (keyword == "domain") {
            *domain = sysq_trim_dots(value);
        } else if (keyword == "search" && search.empty()) {
            search = value;
        } else if (keyword == "nameserver") {
            servers->push_back(btkString(value.c_str()));
        }
    }
    // Without a domain line the first search domain stands in, as the resolver does.
    if (domain->IsEmpty() && !search.empty()) {
        *domain = sysq_trim_dots(search);
    }
    return !domain->IsEmpty() && !servers->empty() ? 1 : 0;
}

int btk_dns_config(btkString* domain, std::vector<btkString>* servers) {
    return btk_dns_config_read("/etc/resolv.conf", domain, servers);
}

int btk_domain_name(btkString* domain) {
    if (domain == nullptr) {
        return 0;
    }
    std::vector<btkString> servers;
    btk_dns_config(domain, &servers);
    if (domain->IsEmpty()) {
        const std::string host = sysq_host_name();
        const size_t dot = host.find('.');
        *domain = dot == std::string::npos ? "" : host.substr(dot + 1).c_str();
    }
    return domain->IsEmpty() ? 0 : 1;
}

int btk_short_host_name(btkString* name) {
    if (name == nullptr) {
        return 0;
    }
    const std::string host = sysq_host_name();
    if (host.empty()) {
        return 0;
    }
    btkString resolved;
    if (!btk_canonical_host_name(host.c_str(), &resolved)) {
        return 0;
    }
    const std::string canonical = resolved.IsNull() ? "" : resolved.Text();
    *name = canonical.substr(0, canonical.find('.')).c_str();
    return name->IsEmpty() ? 0 : 1;
}

int btk_user_name(btkString* name) {
    char buffer[256];
    int32_t size = static_cast<int32_t>(sizeof buffer);
    if (name == nullptr || !btk::win::GetUserName(buffer, &size)) {
        return 0;
    }
    *name = buffer;
    return 1;
}

int32_t sys_get_host_name(char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) {
        return 1;
    }
    const std::string host = sysq_host_name();
    btk_strncpy0(buffer, host.c_str(), size);
    return host.empty() ? 1 : 0;
}

int32_t btk_process_image_name_mb(int32_t pid, char* buffer, int32_t size) {
    if (pid <= 0 || buffer == nullptr || size <= 0) {
        return BTK_E_INVALID_ARG;
    }
    buffer[0] = '\0';
    errno = 0;
    const std::string path = pid == btk_process_id() ? sysq_own_image() : plat::proc::image_path(pid);
    if (path.empty()) {
        const int32_t status = btk_status_from_last_error();
        return status != 0 ? status : BTK_E_NOT_FOUND;
    }
    if (path.size() >= static_cast<size_t>(size)) {
        return BTK_E_BUFFER_OVERFLOW;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return BTK_E_OK;
}

int32_t btk_process_image_name(int32_t pid, char16_t* buffer, int32_t size) {
    if (pid <= 0 || buffer == nullptr || size <= 0) {
        return BTK_E_INVALID_ARG;
    }
    buffer[0] = u'\0';
    char narrow[4096];
    const int32_t status = btk_process_image_name_mb(pid, narrow, static_cast<int32_t>(sizeof narrow));
    if (status != BTK_E_OK) {
        return status;
    }
    const btkWString wide(narrow);
    if (wide.Length() >= size) {
        return BTK_E_BUFFER_OVERFLOW;
    }
    std::memcpy(buffer, wide.Text(), sizeof(char16_t) * (static_cast<size_t>(wide.Length()) + 1));
    return BTK_E_OK;
}

int32_t btk_process_image_name_string(btkString* name) {
    if (name == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    char buffer[4096];
    const int32_t status =
        btk_process_image_name_mb(btk_process_id(), buffer, static_cast<int32_t>(sizeof buffer));
    *name = status == BTK_E_OK ? buffer : "";
    return status;
}

int32_t btk_program_base_name(btkString* name) {
    if (name == nullptr) {
        return BTK_E_INVALID_ARG;
    }
    char module[4096];
    if (module_file_of_address(module, static_cast<int32_t>(sizeof module)) == 0) {
        return BTK_E_ERROR;
    }
    std::string path = module;
    std::string last = path.substr(path.find_last_of('/') + 1);
    // The base library loaded as its own shared library names the program by
    // its module slot, or by the program image.
    if (btk_fnmatch("libbaselib*.so*", last.c_str()) == 0) {
        if (sysq_module_slot() > 0) {
            *name = btkString::FromInt(sysq_module_slot());
            return BTK_E_OK;
        }
        path = sysq_own_image();
        last = path.substr(path.find_last_of('/') + 1);
    }
    const size_t dot = last.find_last_of('.');
    if (dot != std::string::npos) {
        last.resize(dot);
    }
    *name = last.empty() ? btkString::FromInt(sysq_module_slot()) : btkString(last.c_str());
    return BTK_E_OK;
}

int32_t module_file_of_address(char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    const auto address = reinterpret_cast<uintptr_t>(&module_file_of_address);
    // The mapped modules with their address ranges; the first whose range
    // holds this code names the module.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        uintptr_t begin = 0;
        uintptr_t end = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &begin, &end) != 2 || address < begin ||
            address >= end) {
            continue;
        }
        const size_t slash = line.find('/');
        if (slash == std::string::npos) {
            return 0;
        }
        const std::string path = line.substr(slash);
        if (path.size() >= static_cast<size_t>(size)) {
            return 0;
        }
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return static_cast<int32_t>(path.size());
    }
    return 0;
}

int32_t sys_get_pid() {
    return btk_process_id();
}

btkTime btkTime::Now() {
    return btkTime(plat::clock::wall_now().seconds);
}

const char* btkTime::DefaultFormat() {
    return "%a %b %d %H:%M:%S %y";
}

btkString btkTime::Format(const char* format, bool universal) const {
    if (format == nullptr) {
        format = DefaultFormat();
    }
    const time_t seconds = static_cast<time_t>(seconds_);
    struct tm parts;
    if (*format == '\0' ||
        (universal ? gmtime_r(&seconds, &parts) : localtime_r(&seconds, &parts)) == nullptr) {
        return btkString("");
    }
    char text[1024];
    const size_t length = std::strftime(text, sizeof text, format, &parts);
    return btkString(length == 0 ? "" : text);
}

btkTextChannelRef btkTextChannelRef::Get(int32_t index) {
    btkTextChannelRef ref;
    if (index >= 0 && index < kChannels && g_sysq_channels[index] != nullptr &&
        g_sysq_channels[index]->enabled) {
        ref.entry_ = g_sysq_channels[index];
    }
    return ref;
}

btkTextChannelRef& btkTextChannelRef::WriteInt(int64_t value) {
    if (entry_ != nullptr) {
        SysqChannelHold hold;
        entry_->stream.Write(value);
    }
    return *this;
}

btkTextChannelRef& btkTextChannelRef::WriteText(const char* text) {
    if (entry_ != nullptr && text != nullptr) {
        SysqChannelHold hold;
        entry_->stream.Write(text);
    }
    return *this;
}

btkTextChannelRef& btkTextChannelRef::Apply(btkOStream::Manipulator manipulator) {
    if (entry_ != nullptr && manipulator != nullptr) {
        SysqChannelHold hold;
        entry_->stream.Apply(manipulator);
    }
    return *this;
}

int btkTextChannelRef::IfSet(int (*function)(btkTextChannelRef&)) {
    return entry_ != nullptr && function != nullptr ? function(*this) : 0;
}

int btk_channel_flush(btkTextChannelRef& channel) {
    btkTextChannel* entry = channel.Entry();
    if (entry == nullptr) {
        return 0;
    }
    std::string text;
    btkTextChannelCallback callback = nullptr;
    {
        SysqChannelHold hold;
        // Straight on the buffer, so no state bit of the stream ever stops
        // later lines.
        btkMemoryBuf* buffer = entry->stream.MemoryBuffer();
        buffer->pubsync();
        text.resize(static_cast<size_t>(buffer->GetSize()));
        buffer->pubseekpos(0, std::ios_base::in);
        buffer->sgetn(text.data(), static_cast<std::streamsize>(text.size()));
        buffer->pubseekpos(0, std::ios_base::in | std::ios_base::out);
        buffer->SetSize(0);
        callback = entry->callback;
    }
    if (callback != nullptr) {
        callback(text.c_str());
    }
    return 1;
}

uint32_t btk_channels_set(int32_t last, btkTextChannelCallback callback) {
    const uint32_t previous = g_sysq_channels_off;
    for (int32_t i = 0; i <= last && i < btkTextChannelRef::kChannels; ++i) {
        btk_channel_set(i, callback);
    }
    return previous;
}

void btk_channel_set(int32_t index, btkTextChannelCallback callback) {
    if (index < 0 || index >= btkTextChannelRef::kChannels) {
        return;
    }
    SysqChannelHold hold;
    btkTextChannel*& entry = g_sysq_channels[index];
    if (callback == nullptr) {
        if (entry != nullptr) {
            entry->enabled = false;
        }
        g_sysq_channels_off |= 1u << index;
        return;
    }
    if (entry == nullptr) {
        auto made = std::make_unique<btkTextChannel>();
        if (!made->stream.OpenDefault(btkAsciiSerializer::Instance())) {
            return;
        }
        entry = made.release();
    }
    entry->enabled = true;
    entry->callback = callback;
    g_sysq_channels_off &= ~(1u << index);
}

void btk_channels_free() {
    SysqChannelHold hold;
    for (btkTextChannel*& entry : g_sysq_channels) {
        delete entry;
        entry = nullptr;
    }
}

void btk_print_pair(const char* name, const char* text) {
    btk_printf("%s:  %s\n", name != nullptr ? name : "", text != nullptr ? text : "");
}

int btk_bcopy(const void* source, void* destination, int32_t count) {
    if (count > 0) {
        std::memmove(destination, source, static_cast<size_t>(count));
    }
    return 0;
}

int btk_bzero(void* buffer, int32_t count) {
    if (count > 0) {
        std::memset(buffer, 0, static_cast<size_t>(count));
    }
    return 0;
}

char* btk_strncpy0(char* destination, const char* source, int32_t n) {
    if (n > 0) {
        std::strncpy(destination, source, static_cast<size_t>(n));
        destination[n - 1] = '\0';
    }
    return destination;
}

int btk_wcscpy_checked(const char16_t* source, int32_t n, char16_t* destination) {
    int32_t length = 0;
    while (source[length] != u'\0') {
        ++length;
    }
    if (length >= n) {
        if (n > 0) {
            destination[0] = u'\0';
        }
        return 1;
    }
    std::memcpy(destination, source, sizeof(char16_t) * (static_cast<size_t>(length) + 1));
    return 0;
}

char16_t* wstr_ncopy(char16_t* destination, const char16_t* source, int32_t n) {
    if (n <= 0) {
        return destination;
    }
    int32_t i = 0;
    for (; i < n - 1 && source[i] != u'\0'; ++i) {
        destination[i] = source[i];
    }
    destination[i] = u'\0';
    return destination;
}

void btk_path_separators(char* text, int32_t kind) {
    if (text == nullptr || (kind != BTK_SEPARATORS_SLASH && kind != BTK_SEPARATORS_BACKSLASH)) {
        return;
    }
    const char to = kind == BTK_SEPARATORS_SLASH ? '/' : '\\';
    const char from = kind == BTK_SEPARATORS_SLASH ? '\\' : '/';
    for (char* at = text; *at != '\0'; ++at) {
        if (*at == from || *at == '|') {
            *at = to;
        }
    }
}
