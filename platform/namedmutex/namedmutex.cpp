#include "platform/namedmutex/namedmutex.h"

#include "platform/paths/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace plat::mutex {

namespace {

std::string make_folder() {
    std::string base;
    const std::string runtime = plat::runtime_dir();
    if (runtime != plat::temp_dir()) {
        base = runtime + "/ulmar";
        ::mkdir(base.c_str(), 0700);
        base += "/mutex";
    } else {
        base = "/tmp/ulmar-mutex-" + std::to_string(::getuid());
    }
    ::mkdir(base.c_str(), 0700);
    return base;
}

// Names become one file name: "/" and "\" would open folders, so they and "%" are written as %XX.
std::string lock_path(const char* name) {
    std::string file = folder();
    file += '/';
    static const char digits[] = "0123456789ABCDEF";
    for (const char* p = name; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c == '\\' || c == '%' || c < 0x20 || (p == name && c == '.')) {
            file += '%';
            file += digits[c >> 4];
            file += digits[c & 15];
        } else {
            file += static_cast<char>(c);
        }
    }
    return file;
}

int open_lock_file(const char* name) {
    if (name == nullptr || *name == '\0') {
        return -1;
    }
    return ::open(lock_path(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

bool lock(int fd, int how) {
    for (;;) {
        if (::flock(fd, how) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

// Markers held by this process, by name; their descriptors stay open (and locked) until dropped.
std::mutex markers_guard;
std::map<std::string, int>& markers() {
    static std::map<std::string, int> held;
    return held;
}

} // namespace

const char* folder() {
    static const std::string path = make_folder();
    return path.c_str();
}

int create(const char* name) {
    return open_lock_file(name);
}

bool wait(int handle) {
    return handle >= 0 && lock(handle, LOCK_EX);
}

void release(int handle) {
    if (handle >= 0) {
        ::flock(handle, LOCK_UN);
    }
}

void close(int handle) {
    if (handle >= 0) {
        ::close(handle);
    }
}

bool hold_marker(const char* name) {
    std::lock_guard<std::mutex> guard(markers_guard);
    if (name == nullptr || markers().count(name) != 0) {
        return name != nullptr;
    }
    const int fd = open_lock_file(name);
    if (fd < 0) {
        return false;
    }
    // Shared, so that a test for the marker (an exclusive try) fails while the holder lives.
    if (!lock(fd, LOCK_SH)) {
        ::close(fd);
        return false;
    }
    markers()[name] = fd;
    return true;
}

bool marker_exists(const char* name) {
    const int fd = open_lock_file(name);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool drop_marker(const char* name) {
    std::lock_guard<std::mutex> guard(markers_guard);
    if (name == nullptr) {
        return false;
    }
    const auto found = markers().find(name);
    if (found == markers().end()) {
        return false;
    }
    ::close(found->second);
    markers().erase(found);
    return true;
}

} // namespace plat::mutex
