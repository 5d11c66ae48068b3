#include "toolkit/async/tests/skew_module_entry.h"

#include "toolkit/async/version_skew.h"

extern "C" const int32_t frnpgm_module_version_base = 340000000;
extern "C" const char frnpgm_module_build_code[] = "2019292";

extern "C" __attribute__((visibility("default"))) int skew_check(const char* release, const char* build,
                                                                 const char* path, char16_t* message) {
    rpc_set_peer_release(release, build);
    return tk_uinit_VersionSkewCheck(path, u"m", message);
}
