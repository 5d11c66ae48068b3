// System calls of the libraries that have no position in the wrapper table: descriptor reads and
// writes, file status in a record of our own, links, directory reading, name patterns, readiness
// polls, the process id, the user and system names and detached threads. With the table's entries
// they are the libraries' one way to the operating system, so no library above the runtime includes
// a system header.
#pragma once

#include <cstddef>
#include <cstdint>

// Flags of btk_open and btk_wopen, and modes of btk_access: this platform's values (sys_calls.cpp
// checks them against the system's).
enum : int {
    BTK_O_RDONLY = 00,
    BTK_O_WRONLY = 01,
    BTK_O_RDWR = 02,
    BTK_O_CREAT = 0100,
    BTK_O_EXCL = 0200,
    BTK_O_TRUNC = 01000,
    BTK_O_APPEND = 02000,
    BTK_O_CLOEXEC = 02000000,
};
enum : int { BTK_F_OK = 0, BTK_X_OK = 1, BTK_W_OK = 2, BTK_R_OK = 4 };

// Positioned reads and writes; -1 with errno on failure, as the system's. Plain reads, writes,
// truncation and directory streams are the system entries of wrappers.h.
long btk_pread(int fd, void* buffer, size_t count, int64_t offset);
long btk_pwrite(int fd, const void* buffer, size_t count, int64_t offset);
int btk_fchmod(int fd, uint32_t permissions);

// What the libraries read of a file's status.
enum : int32_t { BTK_FILE_OTHER = 0, BTK_FILE_REGULAR = 1, BTK_FILE_DIRECTORY = 2, BTK_FILE_LINK = 3 };
struct btk_file_status {
    int32_t type;         // BTK_FILE_*
    uint32_t permissions; // the mode's permission bits (07777)
    int64_t size;
    int64_t mtime_seconds; // last write, since 1970 (universal time)
    int32_t mtime_nanoseconds;
};
// 0, or -1 with errno. The path form follows links through the table's stat entry; the link form
// describes a link itself; the descriptor form an open file.
int btk_file_status_of(const char* path, btk_file_status* out);
int btk_link_status_of(const char* path, btk_file_status* out);
int btk_fd_status(int fd, btk_file_status* out);

// Symbolic links: readlink gives the length of the target put into `buffer` (not terminated).
long btk_readlink(const char* path, char* buffer, size_t size);
int btk_symlink(const char* target, const char* path);

// Shell-style name patterns ("*", "?", "[...]"): 0 when `name` matches, as fnmatch without flags.
int btk_fnmatch(const char* pattern, const char* name);

// Readiness of descriptors: the system's poll record and events.
struct btk_pollfd {
    int fd;
    short events;
    short revents;
};
enum : short {
    BTK_POLLIN = 0x001,
    BTK_POLLPRI = 0x002,
    BTK_POLLOUT = 0x004,
    BTK_POLLERR = 0x008,
    BTK_POLLHUP = 0x010,
    BTK_POLLNVAL = 0x020,
};
// The number of ready records, 0 at the time-out (milliseconds, -1 without limit), -1 on failure.
int btk_poll(btk_pollfd* fds, size_t count, int timeout_ms);

// This process's id.
int32_t btk_process_id();
// The processor time this process has used, in user and in kernel mode, in microseconds: 0, or -1
// with errno.
int btk_process_times(int64_t* user_microseconds, int64_t* kernel_microseconds);
// The login name of the real user from the password entry: its length (-1 when there is none), and
// as much of it as fits `buffer` with the terminator, as snprintf.
long btk_password_user_name(char* buffer, size_t size);
// The user id of the password entry named `name`: true and *uid, or false when there is none.
bool btk_password_uid_of(const char* name, uint32_t* uid);
// The login name of the password entry with user id `uid`, by the rules of btk_password_user_name.
long btk_password_name_of(uint32_t uid, char* buffer, size_t size);
// The running kernel's release text (empty when it cannot be read), terminated.
void btk_os_release(char* buffer, size_t size);

// Starts `run(argument)` on a new detached system thread; a non-zero stack size asks for at least
// that much stack (never less than the system's least). False with errno when the thread cannot be
// made.
bool btk_thread_start_detached(void* (*run)(void* argument), void* argument, size_t stack_size);
// Sets the calling thread's niceness; only lowering its priority works without privileges.
int btk_thread_set_niceness(int niceness);

// A network adapter of this machine, as the system lists it.
struct btk_net_adapter {
    char name[64];
    unsigned char address[8];
    int32_t address_length; // 6 for an Ethernet-style hardware address
    int32_t kind;           // 6 Ethernet, 71 wireless, 0 other (loopback, tunnels ...)
    bool on_pci;            // the adapter is a device on the PCI bus, not a virtual one
};
// Up to `max` adapters in the system's order; their number.
int btk_net_adapters(btk_net_adapter* out, int max);

// A counting system semaphore of this process, starting at 0; null when none can be made.
struct btk_sys_semaphore;
btk_sys_semaphore* btk_sys_semaphore_new();
void btk_sys_semaphore_free(btk_sys_semaphore* semaphore);
// One count more; false when the system refuses it.
bool btk_sys_semaphore_post(btk_sys_semaphore* semaphore);
// Takes one count, waiting at most `timeout_ms` (negative: without limit); false when the time ran out.
bool btk_sys_semaphore_wait(btk_sys_semaphore* semaphore, int64_t timeout_ms);
// The count now.
int btk_sys_semaphore_value(btk_sys_semaphore* semaphore);

// Asks the system to back the whole pages of [start, start + bytes) with large pages where it can:
// a hint, which changes nothing a caller can see but the cost of reaching the memory.
void btk_advise_large_pages(void* start, size_t bytes);
// Tells the system that the whole pages of [start, start + bytes) hold nothing needed: it may take
// them back whenever it runs short (they then read as zeros), and until it does they stay as they
// are, so that writing them again costs no fault. A hint, as above.
void btk_advise_pages_unneeded(void* start, size_t bytes);
