// Descriptions of the system for logs and session lookup: operating system
// and processor, display host and user name, hypervisor, and drive records.
#pragma once

#include <cstdint>
#include <string>

extern "C" {

// The operating-system name (all texts collected on first use).
const char* sys_os_description();
const char* sys_os_version_text();
const char* sys_os_release_text();
const char* sys_processor_description();
void sys_info_collect();
// The Windows 10 release number; 0 below major version 10.
int32_t sys_windows_release_id();
int sys_is_win9x();

// DISPLAY up to its ":" unless empty or "unix", else this computer's name.
const char* sys_display_host();
const char16_t* sys_user_name();
const char16_t* sys_user_name_upper();

int sys_is_hypervisor();
const char* sys_hypervisor_vendor();

struct win32_drive_info {
    char volume_name[260];
    char server[260];
    char share[260];
    char file_system[32];
    char letter;
    int32_t drive_type; // 2 removable, 3 fixed, 4 remote
    int32_t removable_media[2];
};

// 0, or 4 when the letter names no drive (PFA_DRIVES maps letters to folders).
int32_t get_win32_drive_info(char letter, win32_drive_info* record, int full);
}

// The folder a drive letter stands for, from the drive table PFA_DRIVES
// ("C=/,D=/mnt/data"); empty when the letter is not mapped. The file layer
// resolves its drive letters through it too.
std::string sys_drive_root(char16_t letter);
