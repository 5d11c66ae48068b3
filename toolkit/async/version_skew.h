// Version codes of a toolkit module and of the host session it runs in, and
// the check that refuses a host older than the module (version skew).
// A version code is the major release times 10,000,000 plus the build code.
#pragma once

#include <cstdint>

extern "C" {

// Each program or module that carries this library names its own version code: the release base
// (for example 310,000,000) and the build code as decimal text, which must outlive the program.
// TK_MODULE_VERSION does it when the program loads, at namespace scope of a unit the program always
// links; until then both count as 0. Answers 1.
int tk_module_version_set(int32_t version_base, const char* build_code);

// The module's own version code: its release base plus its build code, unless
// frnpgm_set_version_number replaced it (answering the previous value).
int32_t frnpgm_get_version_number();
int32_t frnpgm_set_version_number(int32_t value);

// Keeps copies of the host's release text (at most 11 characters) and build
// text and derives the host's version code from them; returns 1.
int rpc_set_peer_release(const char* release, const char* build);
void rpc_get_peer_release(const char** release, const char** build);
// The host version code of the texts last set; 180,000 before any.
int32_t rpc_peer_version_number();

// How the peer's protocol level relates to ours: 1 older, 2 equal, 3 newer.
enum : int { kPeerOlder = 1, kPeerEqual = 2, kPeerNewer = 3 };
void rpc_set_version_relation(int relation);
int rpc_get_version_relation();
// Held while the plot-driver call runs, for its callbacks.
void rpc_set_plot_driver_data(void* data);
void* rpc_get_plot_driver_data();

// 0 when the host is new enough; -98 when its release is older than the
// module's; -96 when the module needs a newer build than the host's. The build
// markers are looked up in the module that carries this code; the path a peer
// names is never loaded. On a non-zero result the wide buffer receives
// "release|label", its terminator, then the required build as decimal text.
int tk_uinit_VersionSkewCheck(const char* module_path, const char16_t* module_name, char16_t* message);
}

#define TK_MODULE_VERSION(version_base, build_code)                                                          \
    [[maybe_unused]] static const int tk_module_version_named =                                              \
        tk_module_version_set(version_base, build_code)
