// The process's current directory as a file-access object, directory objects
// derived from file objects, whether an object names this machine, and the
// shared standard-stream objects.
#pragma once

#include <cstdint>

struct pfa;

// The process-wide current-directory object (built from the working folder
// on first use); never freed.
pfa* pfa_current_dir_object();
pfa* pfa_get_current_dir();
// Refills the object from an absolute directory object, or from the
// process's working folder when `dir` is null.
int32_t pfa_reset_current_dir(pfa* dir);
// 0; 11 not a directory of an allowed type, 7 another host, 4 no location
// text, 1 the system refused the change.
int32_t pfa_set_current_dir(pfa* dir);
// Resolves a relative name against the current directory, in place.
int32_t pfa_make_absolute(pfa* file);
// The object itself when a directory, else its containing directory.
pfa* pfa_new_dir_of(pfa* file);
// 0; 2 no parent element, 14 no parent, 11 invalid.
int32_t pfa_get_parent_dir(pfa* file, pfa* out);
pfa* pfa_new_parent_dir(pfa* file);
// The directory plus a relative path; 9 bad arguments, 11 copy failure.
int32_t pfa_subdir(pfa* dir, const char16_t* relative, pfa* out);
// The directory `b` expressed below `a`; 1 when it does not lie below it,
// 11 invalid arguments.
int32_t pfa_relative_dir(pfa* a, pfa* b, pfa* out);

// 1 local, 0 another or unresolvable host, -1 invalid.
int pfa_is_local_host(pfa* file);
const char* pfa_local_host_name();
const char16_t* pfa_local_host_wname();

// "stdio://out" and "stdio://err", open for writing; null when they cannot
// be made (a failed first attempt is not retried).
pfa* pfa_get_stdout();
pfa* pfa_get_stderr();

// The user's command-processor setting DisableUNCCheck as a truth value.
int pfa_unc_cwd_allowed();
