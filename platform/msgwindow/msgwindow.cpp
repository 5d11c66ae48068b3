#include "platform/msgwindow/msgwindow.h"

#include "platform/paths/paths.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace plat::msgwin {
namespace {

// How long one request may take to arrive once its peer has connected.
const int kRequestTimeoutMs = 2000;
// How long the wait for a process runs between two looks at the window.
const int kWaitSliceMs = 60000;
// The longest request line that is read.
const size_t kRequestMax = 256;

// A folder only this user can enter; empty when someone else owns it or may
// enter it.
std::string private_folder(const std::string& name) {
    std::string folder = join_path(runtime_dir(), name + "-" + std::to_string(getuid()));
    mkdir(folder.c_str(), 0700);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0) {
        return {};
    }
    return folder;
}

bool peer_is_same_user(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// The `index`th word of a line; runs of blanks count as one.
std::string word(const std::string& line, int index) {
    const char* blanks = " \t\r\n";
    size_t start = line.find_first_not_of(blanks);
    for (; start != std::string::npos; --index) {
        size_t end = line.find_first_of(blanks, start);
        if (index == 0) {
            return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        start = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return {};
}

// One request line: a message name or number, then the optional lParam.
bool parse_request(const std::string& line, unsigned& message, long& lparam) {
    std::string name = word(line, 0);
    std::string arg = word(line, 1);
    struct Known {
        const char* name;
        unsigned message;
    };
    const Known known[] = {{"WM_CLOSE", kClose},
                           {"WM_DESTROY", kDestroy},
                           {"WM_QUERYENDSESSION", kQueryEndSession},
                           {"WM_ENDSESSION", kEndSession}};
    message = 0;
    for (const Known& k : known) {
        if (name == k.name) {
            message = k.message;
        }
    }
    if (message == 0) {
        char* end = nullptr;
        message = static_cast<unsigned>(std::strtoul(name.c_str(), &end, 0));
        if (name.empty() || *end != '\0') {
            return false;
        }
    }
    lparam = arg.empty() ? 0 : std::strtol(arg.c_str(), nullptr, 10);
    return true;
}

// Reads up to the line end (not kept) or until nothing more comes.
std::string read_line(int fd) {
    std::string line;
    char c;
    while (line.size() < kRequestMax && read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

void serve_one(int fd, const Procedure& procedure) {
    if (!peer_is_same_user(fd)) {
        return;
    }
    timeval tv{kRequestTimeoutMs / 1000, (kRequestTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    unsigned message = 0;
    long lparam = 0;
    if (!parse_request(read_line(fd), message, lparam)) {
        return;
    }
    std::string answer = std::to_string(procedure(message, 0, lparam)) + "\n";
    (void)!write(fd, answer.data(), answer.size());
}

bool socket_address(const std::string& path, sockaddr_un& addr) {
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

Created Window::create(const std::string& owner, const std::string& name, Procedure procedure) {
    std::string folder = private_folder(owner);
    if (folder.empty()) {
        return Created::kNoClass;
    }
    std::string path = join_path(folder, name + "-" + std::to_string(getpid()));
    sockaddr_un addr;
    if (!socket_address(path, addr)) {
        return Created::kNoClass;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    unlink(path.c_str());
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return Created::kNoWindow;
    }
    destroy();
    fd_ = fd;
    path_ = path;
    procedure_ = std::move(procedure);
    return Created::kOk;
}

void Window::destroy() {
    // The procedure stays: destroy may be called from inside it.
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
        unlink(path_.c_str());
        path_.clear();
    }
}

void Window::dispatch_waiting() {
    while (fd_ >= 0) {
        int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        serve_one(fd, procedure_);
        close(fd);
    }
}

void Window::wait_serving(proc::Process& process) {
    while (process.running()) {
        pollfd fds[2] = {{process.pidfd(), POLLIN, 0}, {fd_, POLLIN, 0}};
        if (poll(fds, 2, kWaitSliceMs) < 0) {
            break;
        }
        dispatch_waiting();
        if (process.pidfd() < 0) {
            process.wait(kWaitSliceMs);
        }
    }
}

std::string send_request(const std::string& path, const std::string& request) {
    sockaddr_un addr;
    if (!socket_address(path, addr)) {
        return {};
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return {};
    }
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        std::string text = request + "\n";
        if (write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
            answer = read_line(fd);
        }
    }
    close(fd);
    return answer;
}

} // namespace plat::msgwin
