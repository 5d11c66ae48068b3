// String values under the maker's per-user registry key, with the redirection of regression runs
// onto one test key per process and working folder, and the Explorer setting for hidden files.
#pragma once

extern "C" {

// 1 when the value was written (as an expandable string) under "Software\Ulmar\<subkey>".
int ctreg_set_value(const char* subkey, const char* name, const char* text);
// 1 when the value was read and is shorter than `size`; the buffer is empty otherwise.
int ctreg_get_value(const char* subkey, const char* name, char* out, int size);
int ctreg_delete_key(const char* subkey, int ignored);
// While regression runs are redirected, `*subkey` is replaced by the process's test key.
void ctreg_regtest_subkey(const char** subkey);
// R_PERF set (read once), a regression run-mode code, or run mode -151 active.
int ctreg_regtest_active();
// 1 when hidden files are shown or the setting cannot be read, 0 when they are not; read once.
int ctreg_get_display_hidden();
}
