// The narrow-text entry points through which the libraries ask the system
// for environment values, the program's path, the user name, the command
// line and the system version, with the buffer-size rules of the original.
#pragma once

#include <cstdint>

// The version record callers receive; `size` says how much of it to fill.
struct btk_os_version {
    int32_t size;
    int32_t major;
    int32_t minor;
    int32_t build;
    int32_t platform_id; // 2: the NT family
    char service_pack[128];
    uint16_t service_pack_major;
    uint16_t service_pack_minor;
    uint16_t suite_mask;
    uint8_t product_type; // 1: workstation
};

namespace btk::win {

// The length of the value when it fits `size` with its terminator, else the
// size needed (length + 1) with the buffer left alone; 0 when not set.
int32_t GetEnvironmentVariable(const char* name, char* buffer, int32_t size);
// The path of the running program, by the same rules.
int32_t GetModuleFileName(char* buffer, int32_t size);
// At most *size - 1 characters, always terminated; *size becomes the length.
// False when the user cannot be named.
bool GetUserName(char* buffer, int32_t* size);
// An account here is a user of the password file, its security id the user id and its domain the
// machine's name. Each returned text that does not fit its size (with the terminator) sets the size
// to length + 1 and the result is false; false too for an unknown account or id.
bool LookupAccountName(const char* system, const char* account, uint32_t* sid, char* domain,
                       int32_t* domain_size);
bool LookupAccountSid(const char* system, uint32_t sid, char* name, int32_t* name_size, char* domain,
                      int32_t* domain_size);
// The program's words joined by blanks, a word with a blank in quotes; made
// once and kept for the process.
const char* GetCommandLine();

} // namespace btk::win

// Probes the version once, then copies record->size bytes of it: 10.0, NT
// family, this system's release as the service-pack text, on this platform.
// 0 when the probe failed or the size is too small.
int sys_os_version_get(btk_os_version* record);

// What the version probe asks the system: the version it reports, whether it
// is at least major.minor, and whether the shell-scaling library is there.
struct btk_os_version_services {
    bool (*reported)(btk_os_version* out);
    bool (*at_least)(int32_t major, int32_t minor);
    bool (*shell_scaling)();
};
// The probe of sys_os_version_get over the given services: the reported
// version, raised to the last of 6.2, 6.3, 6.3, 10.0 the system is at least,
// and a 6.2 with the shell-scaling library raised to 10.0. 0 when the reported
// version cannot be read.
int sys_os_version_probe(const btk_os_version_services& services, btk_os_version* out);
