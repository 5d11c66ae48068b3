// The narrow-text entry points through which the libraries ask the system
// for environment values, the program's path, the user name, the command
// line, the system version, named mutexes and semaphores, libraries, the
// debugger's output, message boxes, services and disk space, with the
// buffer-size rules of the original. Narrow text is this platform's own
// (UTF-8), so each entry serves both modes with the same call.
#pragma once

#include <cstdint>

#include "basictk/rtlcore/srcwrappers/wrappers.h"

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

// Named mutexes of the login (handles are descriptors, -1 on failure). A mutex without a name is not
// served. CreateMutex with initial_owner waits until this handle holds it.
int CreateMutex(void* security, int initial_owner, const char* name);
// A mutex that some process of the login made before; -1 when none was.
int OpenMutex(uint32_t access, int inherit, const char* name);
// A counting semaphore, named for the login or private without a name; null on failure.
void* CreateSemaphore(void* security, int32_t initial, int32_t maximum, const char* name);
// A library already loaded (null name: the program); null when it is not loaded. No reference is taken.
void* GetModuleHandle(const char* name);
// Loads a library by path or by the loader's search; null when it cannot be loaded.
void* LoadLibrary(const char* name);
void OutputDebugString(const char* text);
// Caption and text go to standard error; the answer is the button named by ULMAR_MSGBOX_ANSWER ("OK",
// "Cancel", "Abort", "Retry", "Ignore", "Yes", "No") when the box has it, else the default button:
// 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int MessageBox(void* window, const char* text, const char* caption, uint32_t type);
// There is no service control manager here: both give null.
void* OpenSCManager(const char* machine, const char* database, uint32_t access);
void* OpenService(void* manager, const char* name, uint32_t access);
// The file system holding root (null: the current folder) in units of 512-byte sectors; clusters are
// its fragments, counts cut to 32 bits. 0 when it cannot be asked.
int GetDiskFreeSpace(const char* root, uint32_t* sectors_per_cluster, uint32_t* bytes_per_sector,
                     uint32_t* free_clusters, uint32_t* total_clusters);

// The narrow slots of the system wrapper table, arguments and results unchanged.
int CopyFile(const char* from, const char* to, int fail_if_exists);
int CreateDirectory(const char* path, void* security);
btk_handle CreateFile(const char* path, uint32_t access, uint32_t share, void* security, uint32_t disposition,
                      uint32_t flags, btk_handle template_file);
int DeleteFile(const char* path);
btk_handle FindFirstFile(const char* pattern, btk_find_data_a* data);
int FindNextFile(btk_handle find, btk_find_data_a* data);
int GetComputerName(char* buffer, uint32_t* size);
uint32_t GetCurrentDirectory(uint32_t size, char* buffer);
uint32_t GetFileAttributes(const char* path);
uint32_t GetTempFileName(const char* folder, const char* prefix, uint32_t unique, char* out);
int32_t RegEnumKeyEx(btk_hkey key, uint32_t index, char* name, uint32_t* name_capacity, uint32_t* reserved,
                     char* class_name, uint32_t* class_capacity, uint64_t* last_write_time);
int32_t RegOpenKey(btk_hkey key, const char* sub_key, btk_hkey* result);
int32_t RegOpenKeyEx(btk_hkey key, const char* sub_key, uint32_t options, uint32_t access, btk_hkey* result);
int32_t RegQueryInfoKey(btk_hkey key, char* class_name, uint32_t* class_capacity, uint32_t* reserved,
                        uint32_t* sub_keys, uint32_t* max_sub_key_len, uint32_t* max_class_len,
                        uint32_t* values, uint32_t* max_value_name_len, uint32_t* max_value_len,
                        uint32_t* security_descriptor_size, uint64_t* last_write_time);
int32_t RegQueryValueEx(btk_hkey key, const char* value_name, uint32_t* reserved, uint32_t* type, void* data,
                        uint32_t* size);
int RemoveDirectory(const char* path);
int SetFileAttributes(const char* path, uint32_t attributes);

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
