// The system layer under the class library: child processes with redirected
// standard handles, the command-line splitter and clean-up, directory scans,
// file times, environment, and readiness tests of sockets and pipes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace plat::proc {
class Process;
}
struct btkTimeVal;
struct stat;

// Flags of sys_process_spawn.
enum : uint32_t {
    SYS_SPAWN_HIDDEN = 1,     // no window to hide here; accepted
    SYS_SPAWN_NEW_GROUP = 2,  // the child leads a new process group
    SYS_SPAWN_SHELL = 4,      // run the words through /bin/sh
    SYS_SPAWN_NO_HANDLES = 8, // the given standard handles are not used
};

// "/bin/sh -c" followed, when a command is given, by the command's words,
// each quoted for the shell, in double quotes as one argument (a word holding
// a double quote cannot be split back). Free the result with free().
char* sys_shell_command(const char* command);

// Starts `command` (split into argv by sys_split_arguments's rules) without a
// shell unless SYS_SPAWN_SHELL asks for one. Standard handles of -1 are ours.
// False with errno set on failure.
bool sys_process_spawn(plat::proc::Process* process, int32_t* pid, const char* command,
                       const char* working_dir, int std_in, int std_out, int std_err, uint32_t flags);

// Splits `text` in place into NUL-terminated words and returns a
// NULL-terminated array of pointers to them (free with free()); `count` gets
// the number of words. Blanks outside quotes end a word; a quote at the start
// of a word runs to the same quote, which ends the word.
char** sys_split_arguments(char* text, int32_t* count);
std::vector<std::string> sys_split_words(std::string_view text);

// Collapses blank runs outside quotes to one blank and trims the ends, in place.
void sys_clean_command_line(char* text);

// One word quoted for /bin/sh.
std::string sys_shell_quote(std::string_view word);

bool sys_getenv(const char* name, std::string* value);
bool sys_setenv(const char* name, const char* value);

// Directory scans: the first next() gives the first entry; next() answers 0
// for an entry, 2 at the end, 1 on error.
struct sys_dir_scan;
sys_dir_scan* sys_dir_scan_begin(const char* path);
int sys_dir_scan_next(sys_dir_scan* scan);
const char* sys_dir_scan_name(const sys_dir_scan* scan);
void sys_dir_scan_end(sys_dir_scan* scan);

// A FILETIME (100 ns since 1601) as seconds since 1970; with `local` the time
// is read as local calendar time. -1 and false on failure.
bool sys_filetime_to_seconds(uint64_t file_time, int64_t* seconds, bool local);
// The last-write time of a file in seconds since 1970 (file systems here keep
// universal time).
bool sys_file_mtime(const char* path, int64_t* seconds);
// The runtime's file status with the modification time of sys_file_mtime;
// 0, or -1 with errno set.
int sys_file_stat(const char* path, struct stat* info);

// Readiness of a socket or pipe descriptor; a null time-out does not wait.
bool sys_socket_readable(int socket, const btkTimeVal* timeout);
bool sys_socket_writable(int socket);
bool sys_socket_recv(int socket, void* buffer, int32_t size, int32_t* received);
bool sys_socket_send(int socket, const void* buffer, int32_t size, int32_t* sent);
bool sys_pipe_data_available(int pipe);

// The traceback log: "traceback" in the current folder, with "_" and the local
// time "%y_%m_%d_%H_%M" when ULMAR_TRACELOG_OPT is 1, then ".log". Made once.
const char* sys_tracelog_name_init();

// The texts of a crash-trace header; null ones are left out or read "NA".
struct sys_crash_header {
    const char* build_timestamp;
    const char* datecode;
    const char* machine_type;
    const char* process_id;
    const char* traceback_type;
    const char* logger_exit_status;
    const char* trail;
    const char* release;
    const char* external_datecode;
    const char* product_title;
};
// A hook that writes lines of its own inside the header.
void sys_crash_header_hook_set(void (*hook)(std::FILE* out));
void sys_crash_trace_header(std::FILE* out, const sys_crash_header& header);

// Numbered placeholders "%n" of a message format: kinds 4 text, 3 wide text,
// 1 integer, 2 floating, by number in a 10-entry table; the count is the
// highest number + 1, or -30 for a malformed placeholder.
int32_t msg_format_scan(const char* format, int32_t kinds[10]);
// The EUC bytes of a 16-bit internal code; gives 1, 2 or 3.
int32_t euc_encode(unsigned char* out, uint16_t code);
uint16_t jis_to_euc_code(uint16_t code);
uint16_t jis212_to_euc_code(uint16_t code);
int32_t msg_type_map(int32_t type);
