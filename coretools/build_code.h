// What build of the maker's libraries is running (build and date codes,
// release and build names), loading and searching dynamic libraries, and a
// few process-wide setting words that other libraries read.
#pragma once

#include <cstdint>

extern "C" {

// The build code (letter, dash, two digits, dash, two digits), formatted once
// into a static buffer.
const char* build_code_string();
// The date code as seven digits (year, week, build digit), or "INVALID".
const char* datecode_string();
// Normalises a date-code text into `out` (at least 8 bytes) as
// datecode_string does; gives `out`.
char* datecode_normalize(const char* code, char* out);
// The release number times ten followed by the normalised date code.
const char* release_string();
// The application name: the empty text, as no program of this system sets one.
const char* app_name_get();
// The external release name of an internal version 0..34; null above.
const char* release_name_by_version(int32_t version);
const char* build_name_by_datecode(int32_t code);

// Libraries: 1 on success; failures are reported as order-debug messages.
int dll_load(const char* path, void** handle);
int dll_unload(void* handle, const char16_t* name);
int dll_get_func_ptr_msgq(void* handle, const char16_t* library, const char* symbol, void** pointer);
// As above; the failure is reported only when D_PDEV_DLLSYM_MSGS is set.
int dll_get_func_ptr(void* handle, const char16_t* library, const char* symbol, void** pointer);
// 0, 35 for a null handle, else the status of the system error.
int32_t btk_dll_close(void* handle);
void* btk_dll_symbol(void* handle, const char* name);
void btk_sleep_seconds(uint32_t seconds);

// Process-wide setting words.
int32_t mouse_animation_get();
int32_t mouse_animation_set(int32_t on); // gives the previous value
int32_t ui_option_word(int32_t index);   // the four words 0..3, all 0
int32_t ui_option_a_get();
int32_t ui_option_b_get();
int32_t ui_option_b_set(int32_t value); // gives the previous value
int32_t current_platform_key();
const char* ui_setting_text(int32_t index); // the two texts 0..1
int32_t ui_nesting_get();
void ui_nesting_set(int32_t value);
int32_t file_access_option_get();
}
