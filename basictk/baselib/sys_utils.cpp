#include "basictk/baselib/sys_utils.h"

#include "basictk/baselib/timeval.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/clock/clock.h"
#include "platform/process/process.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char* copy_to_malloc(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

// The words of a command, each quoted, joined by blanks: the shell runs the
// program with exactly these words and expands nothing in them.
std::string quoted_words(std::string_view command) {
    std::string script;
    for (const std::string& word : sys_split_words(command)) {
        if (!script.empty()) {
            script += ' ';
        }
        script += sys_shell_quote(word);
    }
    return script;
}

} // namespace

std::vector<std::string> sys_split_words(std::string_view text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) {
            ++i;
        }
        if (i == text.size()) {
            break;
        }
        std::string word;
        if (text[i] == '"' || text[i] == '\'') {
            char quote = text[i++];
            // White space inside the quotes stays as it was: a quoted word comes back byte for byte.
            while (i < text.size() && text[i] != quote) {
                word += text[i++];
            }
            if (i < text.size()) {
                ++i; // the closing quote ends the word
            }
        } else {
            while (i < text.size() && !is_blank(text[i])) {
                word += text[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

char** sys_split_arguments(char* text, int32_t* count) {
    std::vector<std::string> words = sys_split_words(text != nullptr ? text : "");
    char** pointers = static_cast<char**>(std::malloc((words.size() + 1) * sizeof(char*)));
    if (pointers == nullptr) {
        return nullptr;
    }
    // Every word is no longer than the text it came from, with a terminator
    // in place of the blank or quote that ended it.
    char* out = text;
    for (size_t i = 0; i < words.size(); ++i) {
        std::memcpy(out, words[i].c_str(), words[i].size() + 1);
        pointers[i] = out;
        out += words[i].size() + 1;
    }
    pointers[words.size()] = nullptr;
    if (count != nullptr) {
        *count = static_cast<int32_t>(words.size());
    }
    return pointers;
}

void sys_clean_command_line(char* text) {
    if (text == nullptr) {
        return;
    }
    char* out = text;
    char quote = 0;
    bool pending_blank = false;
    for (char* in = text; *in != '\0'; ++in) {
        char c = *in;
        if (quote == 0 && is_blank(c)) {
            pending_blank = out != text;
            continue;
        }
        if (pending_blank) {
            *out++ = ' ';
            pending_blank = false;
        }
        if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (c == quote) {
            quote = 0;
        }
        *out++ = c;
    }
    *out = '\0';
}

std::string sys_shell_quote(std::string_view word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

char* sys_shell_command(const char* command) {
    if (command == nullptr) {
        return copy_to_malloc("/bin/sh -c");
    }
    // Double quotes carry the script through the system's splitter, whose
    // quotes have no escapes; the shell's single quotes inside stay literal.
    return copy_to_malloc("/bin/sh -c \"" + quoted_words(command) + "\"");
}

bool sys_process_spawn(plat::proc::Process* process, int32_t* pid, const char* command,
                       const char* working_dir, int std_in, int std_out, int std_err, uint32_t flags) {
    if (command == nullptr || process == nullptr) {
        errno = EINVAL;
        return false;
    }
    std::string line = command;
    sys_clean_command_line(line.data());
    line.resize(std::strlen(line.c_str()));
    plat::proc::SpawnRequest request;
    if ((flags & SYS_SPAWN_SHELL) != 0) {
        request.argv = {"/bin/sh", "-c", quoted_words(line)};
    } else {
        request.argv = sys_split_words(line);
    }
    if (working_dir != nullptr) {
        request.working_dir = working_dir;
    }
    if ((flags & SYS_SPAWN_NO_HANDLES) == 0) {
        request.std_in = std_in;
        request.std_out = std_out;
        request.std_err = std_err;
    }
    request.new_group = (flags & SYS_SPAWN_NEW_GROUP) != 0;
    int error = 0;
    if (plat::proc::spawn(request, *process, &error) != plat::proc::Result::kOk) {
        errno = error != 0 ? error : ENOENT;
        return false;
    }
    if (pid != nullptr) {
        *pid = process->pid();
    }
    return true;
}

bool sys_getenv(const char* name, std::string* value) {
    const char* found = name != nullptr ? std::getenv(name) : nullptr;
    if (found == nullptr) {
        return false;
    }
    if (value != nullptr) {
        *value = found;
    }
    return true;
}

bool sys_setenv(const char* name, const char* value) {
    if (name == nullptr || value == nullptr) {
        return false;
    }
    return setenv(name, value, 1) == 0;
}

struct sys_dir_scan {
    btk_dir* dir = nullptr;
    std::string name;
    bool have_first = false;
};

sys_dir_scan* sys_dir_scan_begin(const char* path) {
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    btk_dir* dir = btk_opendir(path);
    if (dir == nullptr) {
        return nullptr;
    }
    auto* scan = new sys_dir_scan;
    scan->dir = dir;
    errno = 0;
    if (const dirent* entry = btk_readdir(dir)) {
        scan->name = entry->d_name;
        scan->have_first = true;
    }
    return scan;
}

int sys_dir_scan_next(sys_dir_scan* scan) {
    if (scan == nullptr) {
        return 1;
    }
    if (scan->have_first) {
        scan->have_first = false;
        return 0;
    }
    errno = 0;
    const dirent* entry = btk_readdir(scan->dir);
    if (entry == nullptr) {
        return errno == 0 ? 2 : 1;
    }
    scan->name = entry->d_name;
    return 0;
}

const char* sys_dir_scan_name(const sys_dir_scan* scan) {
    return scan != nullptr ? scan->name.c_str() : "";
}

void sys_dir_scan_end(sys_dir_scan* scan) {
    if (scan != nullptr) {
        btk_closedir(scan->dir);
        delete scan;
    }
}

bool sys_filetime_to_seconds(uint64_t file_time, int64_t* seconds, bool local) {
    constexpr uint64_t kTicksTo1970 = 116444736000000000ULL;
    if (seconds == nullptr) {
        return false;
    }
    *seconds = -1;
    if (file_time < kTicksTo1970 && !local) {
        return false;
    }
    int64_t universal = static_cast<int64_t>(file_time / 10000000ULL) - 11644473600LL;
    if (!local) {
        *seconds = universal;
        return true;
    }
    // The stamp holds local calendar time: read its fields and ask mktime.
    time_t as_time = static_cast<time_t>(universal);
    tm fields{};
    if (gmtime_r(&as_time, &fields) == nullptr) {
        return false;
    }
    fields.tm_isdst = -1;
    time_t result = mktime(&fields);
    if (result == static_cast<time_t>(-1)) {
        return false;
    }
    *seconds = result;
    return true;
}

bool sys_file_mtime(const char* path, int64_t* seconds) {
    btk_file_status info{};
    if (path == nullptr || seconds == nullptr || btk_file_status_of(path, &info) != 0) {
        return false;
    }
    *seconds = info.mtime_seconds;
    return true;
}

// The runtime's status already carries the time sys_file_mtime reads: both come from its stat entry.
int sys_file_stat(const char* path, struct stat* info) {
    if (path == nullptr || info == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return btk_stat(path, info) != 0 ? -1 : 0;
}

bool sys_socket_readable(int socket, const btkTimeVal* timeout) {
    btk_pollfd entry{socket, BTK_POLLIN, 0};
    int wait_ms = 0;
    if (timeout != nullptr) {
        wait_ms =
            timeout->IsNoLimit() ? -1 : static_cast<int>(std::min<int64_t>(timeout->Milliseconds(), INT_MAX));
    }
    return btk_poll(&entry, 1, wait_ms) > 0 && (entry.revents & (BTK_POLLIN | BTK_POLLHUP)) != 0;
}

bool sys_socket_writable(int socket) {
    btk_pollfd entry{socket, BTK_POLLOUT, 0};
    return btk_poll(&entry, 1, 0) > 0 && (entry.revents & BTK_POLLOUT) != 0;
}

bool sys_socket_recv(int socket, void* buffer, int32_t size, int32_t* received) {
    long got = btk_recv(socket, buffer, static_cast<size_t>(size), 0);
    if (got < 0) {
        return false;
    }
    if (received != nullptr) {
        *received = static_cast<int32_t>(got);
    }
    return true;
}

bool sys_socket_send(int socket, const void* buffer, int32_t size, int32_t* sent) {
    // The runtime's send never raises SIGPIPE.
    long put = btk_send(socket, buffer, static_cast<size_t>(size), 0);
    if (put < 0) {
        return false;
    }
    if (sent != nullptr) {
        *sent = static_cast<int32_t>(put);
    }
    return true;
}

bool sys_pipe_data_available(int pipe) {
    int waiting = 0;
    return btk_socket_bytes_available(pipe, &waiting) == 0 && waiting > 0;
}

const char* sys_tracelog_name_init() {
    static std::once_flag once;
    static std::string name;
    std::call_once(once, [] {
        char folder[4096];
        name = btk_getcwd(folder, static_cast<int>(sizeof folder)) != nullptr
                   ? std::string(folder) + "/traceback"
                   : "traceback";
        const char* option = std::getenv("ULMAR_TRACELOG_OPT");
        if (option != nullptr && std::atoi(option) == 1) {
            time_t now = static_cast<time_t>(plat::clock::wall_now().seconds);
            tm local{};
            localtime_r(&now, &local);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "_%y_%m_%d_%H_%M", &local);
            name += stamp;
        }
        name += ".log";
    });
    return name.c_str();
}

namespace {

std::atomic<void (*)(std::FILE*)> crash_header_hook{nullptr};

const char* or_na(const char* text) {
    return text != nullptr ? text : "NA";
}

} // namespace

void sys_crash_header_hook_set(void (*hook)(std::FILE* out)) {
    crash_header_hook.store(hook);
}

void sys_crash_trace_header(std::FILE* out, const sys_crash_header& header) {
    static const char kLine[] = "-------------------------------------------------\n";
    std::fputs(kLine, out);
    time_t now = static_cast<time_t>(plat::clock::wall_now().seconds);
    char stamp[64];
    tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%a %b %d %H:%M:%S %Y", &local);
    std::fprintf(out, "The trace creation timestamp is: %s\n", stamp);
    if (header.build_timestamp != nullptr) {
        std::fprintf(out, "The executable build timestamp is: %s\n", header.build_timestamp);
    }
    std::fprintf(out,
                 "The datecode is: %s\nThe ozm machine type is: %s\nThe process ID is: %s\nThe traceback "
                 "type is : %s\n",
                 or_na(header.datecode), or_na(header.machine_type), or_na(header.process_id),
                 or_na(header.traceback_type));
    if (auto hook = crash_header_hook.load()) {
        hook(out);
    }
    if (header.logger_exit_status != nullptr && *header.logger_exit_status != '\0') {
        std::fprintf(out, "The logger exit status is: %s\n", header.logger_exit_status);
    }
    const std::pair<const char*, const char*> tail[] = {
        {"The Trail is: %s\n", header.trail},
        {"The release is: %s\n", header.release},
        {"The external datecode is: %s\n", header.external_datecode},
        {"The product title is: %s\n", header.product_title}};
    for (const auto& [format, text] : tail) {
        if (text != nullptr) {
            std::fprintf(out, format, text);
        }
    }
    std::fputs(kLine, out);
}

int32_t msg_format_scan(const char* format, int32_t kinds[10]) {
    for (int i = 0; i < 10; ++i) {
        kinds[i] = 0;
    }
    int32_t count = 0;
    const char* p = format;
    if (p != nullptr && p[0] == '%' && p[1] == 'C') {
        p += 2;
    }
    while (p != nullptr && *p != '\0') {
        if (*p != '%') {
            ++p;
            continue;
        }
        ++p;
        if (*p == '%' || *p == 'Q') {
            ++p;
            continue;
        }
        if (*p < '0' || *p > '9') {
            return -30;
        }
        int number = *p++ - '0';
        // Modifiers up to the type letter.
        while (*p != '\0' && std::strchr("sSwWdefgq", *p) == nullptr &&
               !std::isalpha(static_cast<unsigned char>(*p))) {
            ++p;
        }
        int32_t kind;
        switch (*p) {
        case 's':
        case 'S':
            kind = 4;
            break;
        case 'w':
        case 'W':
            kind = 3;
            break;
        case 'd':
            kind = 1;
            break;
        case 'e':
        case 'f':
        case 'g':
            kind = 2;
            break;
        case 'q':
            ++p;
            continue;
        default:
            return -30;
        }
        ++p;
        kinds[number] = kind;
        count = std::max(count, number + 1);
    }
    return count;
}

int32_t euc_encode(unsigned char* out, uint16_t code) {
    bool high = (code & 0x8000) != 0;
    bool low = (code & 0x80) != 0;
    if (!high && !low) {
        out[0] = static_cast<unsigned char>(code & 0x7F);
        return 1;
    }
    if (high && low) {
        out[0] = static_cast<unsigned char>(code >> 8);
        out[1] = static_cast<unsigned char>(code);
        return 2;
    }
    if (!high) {
        out[0] = 0x8E;
        out[1] = static_cast<unsigned char>(code);
        return 2;
    }
    out[0] = 0x8F;
    out[1] = static_cast<unsigned char>(code >> 8);
    out[2] = static_cast<unsigned char>(code | 0x80);
    return 3;
}

uint16_t jis_to_euc_code(uint16_t code) {
    return code >= 256 ? static_cast<uint16_t>(code | 0x8080) : code;
}

uint16_t jis212_to_euc_code(uint16_t code) {
    return code >= 256 ? static_cast<uint16_t>(code | 0x8000) : code;
}

int32_t msg_type_map(int32_t type) {
    switch (type) {
    case 4:
        return -4;
    case 9:
        return -24;
    case 105:
        return -5;
    default:
        return -1;
    }
}
