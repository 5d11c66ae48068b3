// The user's and the system's folders, looked up once per module and kept by the runtime in a wide and a
// narrow form; the returned texts belong to the runtime and are never empty pointers.
#pragma once

#include <cstdint>

// Looks the folders up on the first call (later calls wait for it); 0, or the code of the failure that
// left every folder empty.
int32_t btk_init_system_folders();

// Folders without meaning on this platform: always empty.
const char* btk_windows_folder();
const char16_t* btk_windows_folder_w();
const char* btk_system_folder();
const char16_t* btk_system_folder_w();
const char* btk_native_system_folder();
const char16_t* btk_native_system_folder_w();
const char* btk_program_files_folder();
const char16_t* btk_program_files_folder_w();
const char* btk_native_program_files_folder();
const char16_t* btk_native_program_files_folder_w();
const char* btk_common_files_folder();
const char16_t* btk_common_files_folder_w();
const char* btk_native_common_files_folder();
const char16_t* btk_native_common_files_folder_w();

// Per-user settings, per-user data and settings shared by all users.
const char* btk_roaming_app_data_folder();
const char16_t* btk_roaming_app_data_folder_w();
const char* btk_local_app_data_folder();
const char16_t* btk_local_app_data_folder_w();
const char* btk_common_app_data_folder();
const char16_t* btk_common_app_data_folder_w();

// Home, else the roaming application data.
const char* btk_home_folder();
const char16_t* btk_home_folder_w();
// The temporary folder, else the starting directory; empty when the lookup failed.
const char* btk_temp_folder();
const char16_t* btk_temp_folder_w();
// The current directory of the process when the runtime was first bound.
const char* btk_start_folder();
const char16_t* btk_start_folder_w();
