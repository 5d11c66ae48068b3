#include "basictk/rtlcore/srcwrappers/local_socket.h"

#include "basictk/rtlcore/srcwrappers/private_file.h"
#include "platform/paths/paths.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace btk::local_socket {
namespace {

std::string mode_text(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The socket address of `path`; false when the path does not fit.
bool address_of(const std::string& path, sockaddr_un* out) {
    *out = {};
    out->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof out->sun_path) {
        return false;
    }
    std::memcpy(out->sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string too_long(const std::string& path) {
    return "the socket path \"" + path + "\" is too long for a socket name";
}

} // namespace

std::string folder(std::string* error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        return runtime;
    }
    const std::string own = plat::join_path(plat::temp_dir(), "ulmar-" + std::to_string(::geteuid()));
    if (btk_private_folder(own.c_str()) != 0) {
        *error = "the folder \"" + own + "\" for the user's sockets cannot be used: " + std::strerror(errno);
        return "";
    }
    return own;
}

std::string refusal(const std::string& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
        return "the socket \"" + path + "\" cannot be checked: " + std::strerror(errno);
    }
    if (!S_ISSOCK(status.st_mode)) {
        return "\"" + path + "\" is not a socket; refused";
    }
    if (status.st_uid != ::geteuid()) {
        return "the socket \"" + path + "\" is owned by another user (uid " + std::to_string(status.st_uid) +
               "); refused";
    }
    if ((status.st_mode & 0177) != 0) {
        return "the socket \"" + path + "\" may be used by others (mode " + mode_text(status.st_mode) +
               ", wider than 0600); refused";
    }
    return "";
}

int listen_at(const std::string& path, int backlog, std::string* error) {
    sockaddr_un address;
    if (!address_of(path, &address)) {
        *error = too_long(path);
        return -1;
    }
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0) {
        // Only a socket of the user's own is replaced; anything else there stays and is refused.
        if (!S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid()) {
            *error = refusal(path);
            if (error->empty()) {
                *error = "\"" + path + "\" is in the way; refused";
            }
            return -1;
        }
        ::unlink(path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::string("no socket: ") + std::strerror(errno);
        return -1;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *error = "cannot listen at \"" + path + "\": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // The file bind made; only that one is taken away again when listening fails.
    struct stat bound;
    const bool known = ::lstat(path.c_str(), &bound) == 0;
    // The mode is set before listening, so no connection is taken while the file is wider.
    if (!known || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, backlog) != 0) {
        const int failure = errno;
        *error = "cannot listen at \"" + path + "\": " + std::strerror(failure);
        struct stat now;
        if (known && ::lstat(path.c_str(), &now) == 0 && now.st_dev == bound.st_dev &&
            now.st_ino == bound.st_ino) {
            ::unlink(path.c_str());
        }
        ::close(fd);
        return -1;
    }
    return fd;
}

void remove_file(const std::string& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid()) {
        ::unlink(path.c_str());
    }
}

int connect_to(const std::string& path, std::string* error, bool* refused) {
    *refused = false;
    sockaddr_un address;
    if (!address_of(path, &address)) {
        *error = too_long(path);
        return -1;
    }
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
        *error = "no socket at \"" + path + "\"";
        return -1;
    }
    *error = refusal(path);
    if (!error->empty()) {
        *refused = true;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::string("no socket: ") + std::strerror(errno);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *error = "cannot connect to \"" + path + "\": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // The file may have been swapped after its check: the peer itself must be the user's.
    ucred peer = {};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
        *error = "the peer at \"" + path + "\" runs as another user (uid " + std::to_string(peer.uid) +
                 "); refused";
        *refused = true;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace btk::local_socket
