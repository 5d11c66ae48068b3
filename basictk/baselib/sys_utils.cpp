#include "basictk/baselib/sys_utils.h"

#include "basictk/baselib/timeval.h"
#include "platform/process/process.h"

#include <dirent.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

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
            while (i < text.size() && text[i] != quote) {
                word += is_blank(text[i]) ? ' ' : text[i];
                ++i;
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
    DIR* dir = nullptr;
    std::string name;
    bool have_first = false;
};

sys_dir_scan* sys_dir_scan_begin(const char* path) {
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    DIR* dir = opendir(path);
    if (dir == nullptr) {
        return nullptr;
    }
    auto* scan = new sys_dir_scan;
    scan->dir = dir;
    errno = 0;
    if (dirent* entry = readdir(dir)) {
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
    dirent* entry = readdir(scan->dir);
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
        closedir(scan->dir);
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
    struct stat info {};
    if (path == nullptr || seconds == nullptr || stat(path, &info) != 0) {
        return false;
    }
    *seconds = info.st_mtim.tv_sec;
    return true;
}

bool sys_socket_readable(int socket, const btkTimeVal* timeout) {
    pollfd entry{socket, POLLIN, 0};
    int wait_ms = 0;
    if (timeout != nullptr) {
        wait_ms =
            timeout->IsNoLimit() ? -1 : static_cast<int>(std::min<int64_t>(timeout->Milliseconds(), INT_MAX));
    }
    return poll(&entry, 1, wait_ms) > 0 && (entry.revents & (POLLIN | POLLHUP)) != 0;
}

bool sys_socket_writable(int socket) {
    pollfd entry{socket, POLLOUT, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & POLLOUT) != 0;
}

bool sys_socket_recv(int socket, void* buffer, int32_t size, int32_t* received) {
    ssize_t got = recv(socket, buffer, static_cast<size_t>(size), 0);
    if (got < 0) {
        return false;
    }
    if (received != nullptr) {
        *received = static_cast<int32_t>(got);
    }
    return true;
}

bool sys_socket_send(int socket, const void* buffer, int32_t size, int32_t* sent) {
    ssize_t put = send(socket, buffer, static_cast<size_t>(size), MSG_NOSIGNAL);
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
    return ioctl(pipe, FIONREAD, &waiting) == 0 && waiting > 0;
}
