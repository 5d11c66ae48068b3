// Version codes of a toolkit module and of the host session it runs in, and
// the check that refuses a host older than the module (version skew).
// A version code is the major release times 10,000,000 plus the build code.
#pragma once

#include <cstdint>

extern "C" {

// Defined by each module that carries this library: the release base of its
// own version code (for example 310,000,000) and its build code as decimal text.
extern const int32_t frnpgm_module_version_base;
extern const char frnpgm_module_build_code[];

// The module's own version code: its release base plus its build code.
int32_t frnpgm_get_version_number();

// Keeps copies of the host's version and build texts and derives the host's
// version code from them; returns 1.
int tk_uinit_version_strings_set(const char* version, const char* build);

// The host version code of the texts last set; 0 before any.
int32_t tk_uinit_host_version_number();

// 0 when the host is new enough; -98 when its release is older than the
// module's; -96 when the module needs a newer build or cannot be loaded. On a
// non-zero result the wide buffer receives "release|label", its terminator,
// then the required build as decimal text.
int tk_uinit_VersionSkewCheck(const char* module_path, const char16_t* module_name, char16_t* message);
}
