#include "platform/namedmutex/namedmutex.h"

#include "platform/paths/paths.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

int open(const char* name) {
    if (name == nullptr || *name == '\0') {
        return -1;
    }
    return ::open(lock_path(name).c_str(), O_RDWR | O_CLOEXEC);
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

void* create_semaphore(const char* name, int initial) {
    if (initial < 0) {
        return nullptr;
    }
    const unsigned count = static_cast<unsigned>(initial);
    if (name != nullptr && *name != '\0') {
        // One name space per login, as the lock files have; "/" cannot stand inside a semaphore's name.
        std::string full = "/ulmar-" + std::to_string(::getuid()) + "-";
        for (const char* p = name; *p != '\0'; ++p) {
            full += *p == '/' ? '\\' : *p;
        }
        sem_t* made = ::sem_open(full.c_str(), O_CREAT, 0600, count);
        return made == SEM_FAILED ? nullptr : made;
    }
    // A private semaphore: made under a name no one else uses, which is dropped at once.
    static std::atomic<unsigned> serial{0};
    const std::string own = "/ulmar-private-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    sem_t* made = ::sem_open(own.c_str(), O_CREAT | O_EXCL, 0600, count);
    if (made == SEM_FAILED) {
        return nullptr;
    }
    ::sem_unlink(own.c_str());
    return made;
}

bool wait_semaphore(void* semaphore) {
    if (semaphore == nullptr) {
        return false;
    }
    while (::sem_wait(static_cast<sem_t*>(semaphore)) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool release_semaphore(void* semaphore) {
    return semaphore != nullptr && ::sem_post(static_cast<sem_t*>(semaphore)) == 0;
}

void close_semaphore(void* semaphore) {
    if (semaphore != nullptr) {
        ::sem_close(static_cast<sem_t*>(semaphore));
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
