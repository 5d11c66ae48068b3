// The system calls beside the wrapper table, on POSIX.
#include "basictk/rtlcore/srcwrappers/sys_calls.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// Callers build their flags from the BTK_ values without seeing a system header, and the values
// are meant to reach the system unconverted. On a platform where one differs the build stops here,
// instead of files being opened with the wrong mode.
static_assert(BTK_O_RDONLY == O_RDONLY && BTK_O_WRONLY == O_WRONLY && BTK_O_RDWR == O_RDWR &&
              BTK_O_CREAT == O_CREAT && BTK_O_EXCL == O_EXCL && BTK_O_TRUNC == O_TRUNC &&
              BTK_O_APPEND == O_APPEND && BTK_O_CLOEXEC == O_CLOEXEC);
static_assert(BTK_F_OK == F_OK && BTK_X_OK == X_OK && BTK_W_OK == W_OK && BTK_R_OK == R_OK);
static_assert(BTK_POLLIN == POLLIN && BTK_POLLPRI == POLLPRI && BTK_POLLOUT == POLLOUT &&
              BTK_POLLERR == POLLERR && BTK_POLLHUP == POLLHUP && BTK_POLLNVAL == POLLNVAL);
// btk_poll passes the caller's array to the system by a cast alone, so the record must agree in
// size as well as in the offset of each field. A different size would misplace all records after
// the first.
static_assert(sizeof(btk_pollfd) == sizeof(pollfd) && offsetof(btk_pollfd, fd) == offsetof(pollfd, fd) &&
              offsetof(btk_pollfd, events) == offsetof(pollfd, events) &&
              offsetof(btk_pollfd, revents) == offsetof(pollfd, revents));

namespace {

// Runs one of the stat calls into a system record and gives what it found in ours.
template <class StatCall> int sys_status_from(btk_file_status* out, StatCall call) {
    // The record is filled only after the call has succeeded, so on failure `out` keeps what it
    // held. The call must return 0 on success and set errno otherwise, since its errno is passed
    // on untouched.
    struct stat info {};
    if (out == nullptr) {
        errno = EINVAL;
        return -1;
    }
    if (call(&info) != 0) {
        return -1;
    }
    // BTK_FILE_LINK can come up only when the call did not follow the link. Devices, pipes and
    // sockets all end up as BTK_FILE_OTHER.
    out->type = S_ISREG(info.st_mode)   ? BTK_FILE_REGULAR
                : S_ISDIR(info.st_mode) ? BTK_FILE_DIRECTORY
                : S_ISLNK(info.st_mode) ? BTK_FILE_LINK
                                        : BTK_FILE_OTHER;
    // Drops the file type bits and keeps the set-id and sticky bits with the nine access bits: a
    // mode of 0100644 gives BTK_FILE_REGULAR above and 0644 here.
    out->permissions = static_cast<uint32_t>(info.st_mode & 07777);
    out->size = static_cast<int64_t>(info.st_size);
    out->mtime_seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    out->mtime_nanoseconds = static_cast<int32_t>(info.st_mtim.tv_nsec);
    return 0;
}

} // namespace

// Leaves the descriptor's own file position alone, so threads can read one descriptor at different
// offsets. A short count or an EINTR goes back to the caller; nothing is retried here.
long btk_pread(int fd, void* buffer, size_t count, int64_t offset) {
    return ::pread(fd, buffer, count, static_cast<off_t>(offset));
}

// On Linux a descriptor opened with BTK_O_APPEND writes at the end of the file whatever `offset`
// says.
long btk_pwrite(int fd, const void* buffer, size_t count, int64_t offset) {
    return ::pwrite(fd, buffer, count, static_cast<off_t>(offset));
}

int btk_fchmod(int fd, uint32_t permissions) {
    return ::fchmod(fd, static_cast<mode_t>(permissions));
}

int btk_file_status_of(const char* path, btk_file_status* out) {
    return sys_status_from(out, [path](struct stat* info) { return btk_stat(path, info); });
}

int btk_link_status_of(const char* path, btk_file_status* out) {
    return sys_status_from(out, [path](struct stat* info) {
        if (path == nullptr) {
            errno = EINVAL;
            return -1;
        }
        return ::lstat(path, info);
    });
}

int btk_fd_status(int fd, btk_file_status* out) {
    return sys_status_from(out, [fd](struct stat* info) { return ::fstat(fd, info); });
}

// A target longer than `size` is cut without an error, so a result equal to `size` may mean that
// some of it is lacking.
long btk_readlink(const char* path, char* buffer, size_t size) {
    return ::readlink(path, buffer, size);
}

int btk_symlink(const char* target, const char* path) {
    return ::symlink(target, path);
}

int btk_fnmatch(const char* pattern, const char* name) {
    return ::fnmatch(pattern, name, 0);
}

int btk_poll(btk_pollfd* fds, size_t count, int timeout_ms) {
    return ::poll(reinterpret_cast<pollfd*>(fds), static_cast<nfds_t>(count), timeout_ms);
}

int32_t btk_process_id() {
    return static_cast<int32_t>(::getpid());
}

// Both pointers must be valid, as they are written without a check, though only on success. The
// seconds are widened before the multiplication: 2 s and 500000 us give 2500000. The times cover
// all threads of the process.
int btk_process_times(int64_t* user_microseconds, int64_t* kernel_microseconds) {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) {
        return -1;
    }
    *user_microseconds = static_cast<int64_t>(usage.ru_utime.tv_sec) * 1000000 + usage.ru_utime.tv_usec;
    *kernel_microseconds = static_cast<int64_t>(usage.ru_stime.tv_sec) * 1000000 + usage.ru_stime.tv_usec;
    return 0;
}

long btk_password_user_name(char* buffer, size_t size) {
    long limit = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> scratch(limit > 0 ? static_cast<size_t>(limit) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns its error number instead of using errno, and a user without an entry
    // counts as success with a null `found`, hence the two tests.
    if (::getpwuid_r(::getuid(), &entry, scratch.data(), scratch.size(), &found) != 0 || found == nullptr) {
        return -1;
    }
    // This is the full length, even when the copy is cut: "operator" with a size of 5 stores
    // "oper" and returns 8. The caller sees a cut by a result not below `size`, and can pass a
    // null buffer to learn the length first. The name lies in `scratch`, so it has to be copied
    // out before the return.
    const long length = static_cast<long>(std::strlen(found->pw_name));
    if (buffer != nullptr && size > 0) {
        std::snprintf(buffer, size, "%s", found->pw_name);
    }
    return length;
}

namespace {

// The size the system suggests for the text of a password entry, or 16384 when sysconf gives no
// limit (-1).
size_t PasswordScratch() {
    const long limit = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : 16384;
}

} // namespace

bool btk_password_uid_of(const char* name, uint32_t* uid) {
    if (name == nullptr || uid == nullptr) {
        return false;
    }
    std::vector<char> scratch(PasswordScratch());
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwnam_r(name, &entry, scratch.data(), scratch.size(), &found) != 0 || found == nullptr) {
        return false;
    }
    *uid = found->pw_uid;
    return true;
}

long btk_password_name_of(uint32_t uid, char* buffer, size_t size) {
    std::vector<char> scratch(PasswordScratch());
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, scratch.data(), scratch.size(), &found) != 0 || found == nullptr) {
        return -1;
    }
    if (buffer != nullptr && size > 0) {
        std::snprintf(buffer, size, "%s", found->pw_name);
    }
    return static_cast<long>(std::strlen(found->pw_name));
}

void btk_os_release(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) {
        return;
    }
    utsname name{};
    std::snprintf(buffer, size, "%s", ::uname(&name) == 0 ? name.release : "");
}

bool btk_thread_start_detached(void* (*run)(void* argument), void* argument, size_t stack_size) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stack_size > 0) {
        // The system refuses a stack below its minimum and would leave the default size in place,
        // so small requests are raised to that minimum. A size of 0 skips this and takes the
        // default.
        pthread_attr_setstacksize(&attributes, std::max<size_t>(stack_size, PTHREAD_STACK_MIN));
    }
    pthread_t handle;
    const int failed = pthread_create(&handle, &attributes, run, argument);
    pthread_attr_destroy(&attributes);
    if (failed != 0) {
        // pthread_create returns its error and does not promise to set errno. Storing it after the
        // attributes are destroyed keeps that call from overwriting it.
        errno = failed;
        return false;
    }
    // The thread may already have ended by now; its handle stays valid until this call, which lets
    // the system release it. Nobody can join the thread, so `argument` must stay valid for as long
    // as `run` uses it.
    pthread_detach(handle);
    return true;
}

int btk_thread_set_niceness(int niceness) {
    // Niceness is per thread on Linux: the thread's kernel id names it.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), niceness);
}

namespace {

// The first line of a small file of the system's, without its end; empty when it cannot be read.
std::string first_line(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    // One read of at most 255 bytes is enough for the short attribute files read here; a longer
    // line would be cut. Without a line end, find gives npos and substr keeps the whole text.
    char buffer[256];
    const long got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0) {
        return {};
    }
    std::string line(buffer, static_cast<size_t>(got));
    return line.substr(0, line.find('\n'));
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

int btk_net_adapters(btk_net_adapter* out, int max) {
    const std::string root = "/sys/class/net/";
    DIR* folder = ::opendir(root.c_str());
    if (folder == nullptr) {
        return 0;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.') {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(folder);
    // Sorting by bytes makes the result independent of the directory order, and decides which
    // adapters are kept when `max` is small. "eth10" comes before "eth2".
    std::sort(names.begin(), names.end());
    int count = 0;
    for (const std::string& name : names) {
        // Adapters beyond `max` and names that do not fit with their terminator (64 bytes or more)
        // are left out, not cut. With `max` at 0 nothing is written to `out`.
        if (count >= max || name.size() >= sizeof out[count].name) {
            continue;
        }
        const std::string base = root + name;
        btk_net_adapter adapter = {};
        std::memcpy(adapter.name, name.c_str(), name.size() + 1);
        // "aa:bb:cc:dd:ee:ff"
        const std::string text = first_line(base + "/address");
        // Steps over two digits and a separator at a time: the 17 characters of the form above are
        // read at 0, 3, 6, 9, 12 and 15, giving 6 bytes. Longer addresses stop at the 8 bytes the
        // record holds, and an empty text leaves the length at 0.
        for (size_t at = 0; at + 1 < text.size() && adapter.address_length < 8; at += 3) {
            unsigned value = 0;
            if (std::sscanf(text.c_str() + at, "%2x", &value) != 1) {
                break;
            }
            adapter.address[adapter.address_length++] = static_cast<unsigned char>(value);
        }
        constexpr int kArpEther = 1;
        // An unreadable type file gives an empty text, which atoi turns into 0, so such an adapter
        // gets kind 0 below.
        const bool ether = std::atoi(first_line(base + "/type").c_str()) == kArpEther;
        const bool wireless = exists(base + "/wireless") || exists(base + "/phy80211");
        adapter.kind = !ether ? 0 : wireless ? 71 : 6;
        char target[1024];
        // The class entry is a link into the device tree, and a PCI device has "/devices/pci" in
        // its target. readlink does not terminate the text, so one byte is kept free for that; if
        // it fails, on_pci stays false.
        const long length = ::readlink(base.c_str(), target, sizeof target - 1);
        if (length > 0) {
            target[length] = '\0';
            adapter.on_pci = std::strstr(target, "/devices/pci") != nullptr;
        }
        out[count++] = adapter;
    }
    return count;
}

struct btk_sys_semaphore {
    sem_t semaphore;
};

btk_sys_semaphore* btk_sys_semaphore_new() {
    auto* made = new btk_sys_semaphore;
    if (sem_init(&made->semaphore, 0, 0) != 0) {
        delete made;
        return nullptr;
    }
    return made;
}

// No thread may still be waiting on the semaphore or about to post it, since its memory is gone
// afterwards. Null is accepted.
void btk_sys_semaphore_free(btk_sys_semaphore* semaphore) {
    if (semaphore != nullptr) {
        sem_destroy(&semaphore->semaphore);
        delete semaphore;
    }
}

bool btk_sys_semaphore_post(btk_sys_semaphore* semaphore) {
    return semaphore != nullptr && sem_post(&semaphore->semaphore) == 0;
}

bool btk_sys_semaphore_wait(btk_sys_semaphore* semaphore, int64_t timeout_ms) {
    if (semaphore == nullptr) {
        return false;
    }
    int result = 0;
    if (timeout_ms < 0) {
        // A signal handler can end the wait early with EINTR, which is no answer, so the wait
        // starts again.
        while ((result = sem_wait(&semaphore->semaphore)) != 0 && errno == EINTR) {
        }
        return result == 0;
    }
    // The deadline is on the monotonic clock, so a change of the time of day moves no wait.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(timeout_ms / 1000);
    deadline.tv_nsec += static_cast<long>((timeout_ms % 1000) * 1000000);
    // Both parts are below one second, so one carry is enough. At 10 s and 700000000 ns, a
    // time-out of 1500 ms gives 11 s and 1200000000 ns, which becomes 12 s and 200000000 ns;
    // sem_clockwait would refuse the uncarried form.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
    // The deadline is absolute, so repeating after a signal does not lengthen the wait. A time-out
    // of 0 still takes a count that is there, and otherwise fails at once.
    while ((result = sem_clockwait(&semaphore->semaphore, CLOCK_MONOTONIC, &deadline)) != 0 &&
           errno == EINTR) {
    }
    return result == 0;
}

// Other threads may change the count before the caller looks at it, so it does not promise that a
// wait will succeed. Null gives 0.
int btk_sys_semaphore_value(btk_sys_semaphore* semaphore) {
    int value = 0;
    if (semaphore != nullptr) {
        sem_getvalue(&semaphore->semaphore, &value);
    }
    return value;
}

void btk_advise_large_pages(void* start, size_t bytes) {
    (void)madvise(start, bytes, MADV_HUGEPAGE);
}

// Until the system takes a page back, reading it gives the old bytes, so a caller must not count
// on zeros. Writing to a page makes it needed again.
void btk_advise_pages_unneeded(void* start, size_t bytes) {
    (void)madvise(start, bytes, MADV_FREE);
}
