// Where the program runs and what it is: environment values with the
// machine-type override, machine-type names, installation files, domain, name
// servers, host, user and program names, time values and their text form, the
// numbered text channels the launcher writes its banner and log lines to, and
// a few bounded copies.
#pragma once

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/streamsrc/streams.h"

#include <cstdint>
#include <vector>

// This platform's machine type and system names; a module that carries this library exports them.
__attribute__((visibility("default"))) extern const char OZM_MACHINE_TYPE[];
__attribute__((visibility("default"))) extern const char OZM_OS_TYPE[];

// 1 and the value when the variable is set, else 0. For "OZM_MACHINE_TYPE"
// the override ALT_KVX wins when it is set.
int btkGetEnvString(const char* name, btkString* value);
// 1 when the variable was set.
int btkSetEnv(const char* name, const char* value);
// ALT_KVX when it is set, else the machine-type name of `key`, else "".
btkString platform_name_get(int32_t key);
// The machine-type key of this platform.
int32_t btk_current_platform_key();
// The first existing installation file `name` under the project, the
// regression folder or the installation; 0 and the path, else 1.
int32_t btk_find_install_file(const char* name, btkString* path);

// The resolver's domain and name servers; 1 when both were found.
int btk_dns_config(btkString* domain, std::vector<btkString>* servers);
// The same from a resolver file of the resolv.conf form.
int btk_dns_config_read(const char* resolver_file, btkString* domain, std::vector<btkString>* servers);
// The resolver's domain, else the host name's part after its first dot; 1
// when not empty.
int btk_domain_name(btkString* domain);
// The first label of this host's canonical name; 1 on success.
int btk_short_host_name(btkString* name);
// The logged-on user's name; 1 on success.
int btk_user_name(btkString* name);
// The computer name into `buffer` (always terminated); 0, or 1 on failure.
int32_t sys_get_host_name(char* buffer, int32_t size);

// The full path of the program image of process `pid`: 0; 35 for a bad
// argument; 68 when it does not fit; else the status of the system's error,
// with an empty buffer.
int32_t btk_process_image_name(int32_t pid, char16_t* buffer, int32_t size);
int32_t btk_process_image_name_mb(int32_t pid, char* buffer, int32_t size);
// The current process's image path; 0, or the error with an empty string.
int32_t btk_process_image_name_string(btkString* name);
// The name default log files are named after: the program's base name
// without its extension. 0; 35 for a null out; 1 when the module's file
// cannot be read.
int32_t btk_program_base_name(btkString* name);
// The full file name of the loaded module that holds this library's code; its
// length, 0 when none was found or it does not fit.
int32_t module_file_of_address(char* buffer, int32_t size);
int32_t sys_get_pid();

// A point in time: seconds since 1970-01-01 UTC.
class btkTime {
public:
    btkTime() = default;
    explicit btkTime(int64_t seconds) : seconds_(seconds) {}
    static btkTime Now();
    // "%a %b %d %H:%M:%S %y".
    static const char* DefaultFormat();

    int64_t Seconds() const { return seconds_; }
    bool operator==(const btkTime& other) const { return seconds_ == other.seconds_; }
    bool operator!=(const btkTime& other) const { return seconds_ != other.seconds_; }
    btkTime& operator+=(int32_t seconds) {
        seconds_ += seconds;
        return *this;
    }
    // The time as universal or local time, strftime-formatted (null: the
    // default format) into at most 1023 characters; "" when it cannot be.
    btkString Format(const char* format, bool universal) const;

private:
    int64_t seconds_ = 0;
};

// Numbered text channels 0..31: a line is collected in the channel's stream
// and handed to its callback at btk_channel_flush.
using btkTextChannelCallback = void (*)(const char* text);
struct btkTextChannel;

class btkTextChannelRef {
public:
    static constexpr int32_t kChannels = 32;

    // Empty when the channel was never given a callback or is switched off.
    static btkTextChannelRef Get(int32_t index);

    btkTextChannelRef& WriteInt(int64_t value);
    btkTextChannelRef& WriteText(const char* text);
    btkTextChannelRef& Apply(btkOStream::Manipulator manipulator);
    // Calls `function` with the holder when it holds a channel; else 0.
    int IfSet(int (*function)(btkTextChannelRef&));
    bool IsSet() const { return entry_ != nullptr; }
    btkTextChannel* Entry() const { return entry_; }

private:
    btkTextChannel* entry_ = nullptr;
};

// Ends a line: hands the collected text to the callback and starts over; 1.
int btk_channel_flush(btkTextChannelRef& channel);
// Gives channels 0..last the callback; the previous off-mask.
uint32_t btk_channels_set(int32_t last, btkTextChannelCallback callback);
// A null callback switches the channel off.
void btk_channel_set(int32_t index, btkTextChannelCallback callback);
void btk_channels_free();

// Prints "name:  text" and a line end to standard output.
void btk_print_pair(const char* name, const char* text);
// Copies `count` bytes, overlap allowed; 0.
int btk_bcopy(const void* source, void* destination, int32_t count);
int btk_bzero(void* buffer, int32_t count);
// At most n bytes, terminated at n - 1.
char* btk_strncpy0(char* destination, const char* source, int32_t n);
// Copies when the text fits `n` characters with its terminator, else writes
// an empty text; 1 when it did not fit.
int btk_wcscpy_checked(const char16_t* source, int32_t n, char16_t* destination);
char16_t* wstr_ncopy(char16_t* destination, const char16_t* source, int32_t n);
// Kind 3 turns "\" and "|" into "/"; kind 4 turns "/" and "|" into "\".
enum : int32_t { BTK_SEPARATORS_SLASH = 3, BTK_SEPARATORS_BACKSLASH = 4 };
void btk_path_separators(char* text, int32_t kind);
