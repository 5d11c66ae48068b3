#include "launcher/restart.h"

#include "coretools/ctwcfun/ct_convert.h"
#include "launcher/globals.h"
#include "launcher/internal/sysdeps.h"
#include "launcher/log.h"
#include "platform/paths/paths.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int window_fd = -1;
std::string window_path;

// How long one request may take to arrive once its peer has connected.
const int kRequestTimeoutMs = 2000;
// How long the wait for the child runs between two looks at the window.
const int kWaitSliceMs = 60000;

// A folder only this user can enter: under XDG_RUNTIME_DIR, else in the
// temporary folder; refused when someone else owns it or may enter it.
std::string private_folder() {
    std::string base;
    if (!rvn::sys::get_env("XDG_RUNTIME_DIR", base) || base.empty()) {
        base = plat::temp_dir();
    }
    std::string folder = rvn::sys::join(base, "runvane-" + std::to_string(getuid()));
    mkdir(folder.c_str(), 0700);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0) {
        return {};
    }
    return folder;
}

void destroy_window() {
    if (window_fd >= 0) {
        close(window_fd);
        window_fd = -1;
        unlink(window_path.c_str());
        window_path.clear();
    }
}

bool peer_is_same_user(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// One request line: a message name ("WM_CLOSE", "WM_QUERYENDSESSION",
// "WM_ENDSESSION") or number, then the optional lParam.
bool parse_request(const std::string& line, unsigned& message, long& lparam) {
    std::string name = rvn::sys::token(line, 0, " \t\r\n");
    std::string arg = rvn::sys::token(line, 1, " \t\r\n");
    struct Known {
        const char* name;
        unsigned message;
    };
    const Known known[] = {{"WM_CLOSE", RVN_WM_CLOSE},
                           {"WM_DESTROY", RVN_WM_DESTROY},
                           {"WM_QUERYENDSESSION", RVN_WM_QUERYENDSESSION},
                           {"WM_ENDSESSION", RVN_WM_ENDSESSION}};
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

void serve_one(int fd) {
    if (!peer_is_same_user(fd)) {
        return;
    }
    timeval tv{kRequestTimeoutMs / 1000, (kRequestTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string line;
    char c;
    while (line.size() < 256 && read(fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    unsigned message = 0;
    long lparam = 0;
    if (!parse_request(line, message, lparam)) {
        return;
    }
    std::string answer = std::to_string(rvnHiddenWindowProc(message, 0, lparam)) + "\n";
    (void)!write(fd, answer.data(), answer.size());
}

// Takes and serves every request that is waiting.
void dispatch_waiting() {
    while (window_fd >= 0) {
        int fd = accept4(window_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        serve_one(fd);
        close(fd);
    }
}

} // namespace

bool rvnCreateHiddenWindow() {
    std::string folder = private_folder();
    if (folder.empty()) {
        rvnLog("Failed to Register Window Class");
        return false;
    }
    std::string path = rvn::sys::join(folder, "OzmeMainWindow-" + std::to_string(getpid()));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        rvnLog("Failed to Register Window Class");
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    unlink(path.c_str());
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        rvnLog("Failed to Create Window");
        return false;
    }
    window_fd = fd;
    window_path = path;
    std::atexit(destroy_window);
    return true;
}

long rvnHiddenWindowProc(unsigned message, long /*wparam*/, long lparam) {
    switch (message) {
    case RVN_WM_CLOSE:
        rvnExitCode = static_cast<int>(lparam);
        destroy_window();
        rvnHiddenWindowProc(RVN_WM_DESTROY, 0, 0);
        return 0;
    case RVN_WM_DESTROY:
        // Only the quit message would follow, and no loop waits for it (the
        // wait ends with the child); the window itself stays, so a later
        // close request still sets the exit code.
        return 0;
    case RVN_WM_QUERYENDSESSION:
        return 1;
    case RVN_WM_ENDSESSION:
    default:
        return 0;
    }
}

void rvnRegisterRestart(rvnRestartLine& line) {
    if (!rvnRestarted) {
        line.Append("-restart");
        std::string cwd = rvn::sys::current_dir();
        if (!cwd.empty() && cwd.size() <= 1023) {
            std::string quoted = rvnSplitterQuote(cwd);
            if (quoted.empty() || !line.Append(" " + quoted)) {
                line.overflow = true;
            }
        }
    }
    std::vector<char16_t> wide(kRestartLineSize + 1);
    if (line.text.size() >= kRestartLineSize || ct_mbs_to_wcs(wide.data(), line.text.c_str()) == nullptr) {
        rvnLog("Failed to convert sequence of multibyte characters to sequence of wide characters");
    }
    bool ok = false;
    if (!line.overflow) {
        std::string record;
        if (!rvn::sys::get_env("RVN_RESTART_RECORD", record) || record.empty()) {
            std::string base;
            if (!rvn::sys::get_env("XDG_RUNTIME_DIR", base) || base.empty()) {
                base = plat::temp_dir();
            }
            record = rvn::sys::join(base, "runvane-restart-" + std::to_string(getpid()));
        }
        int fd = open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            std::string text = line.text + "\n";
            ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ok = close(fd) == 0 && ok;
        }
    }
    if (ok) {
        rvnLog("Application registered for restart");
        return;
    }
    rvnLog("ERROR: Application failed to REGISTER for RESTART");
    rvnLog(line.overflow ? "ERROR: The specified command line is too long" : "ERROR: Internal error");
}

void rvnWaitServingWindow(plat::proc::Process& child) {
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child.pid(), 0));
    while (child.running()) {
        pollfd fds[2] = {{pidfd, POLLIN, 0}, {window_fd, POLLIN, 0}};
        int n = poll(fds, 2, kWaitSliceMs);
        if (n < 0) {
            break;
        }
        dispatch_waiting();
        if (pidfd < 0) {
            child.wait(kWaitSliceMs);
        }
    }
    if (pidfd >= 0) {
        close(pidfd);
    }
}
