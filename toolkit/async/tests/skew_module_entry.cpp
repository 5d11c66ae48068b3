#include "toolkit/async/tests/skew_module_entry.h"

#include "toolkit/async/version_skew.h"

TK_MODULE_VERSION(340000000, "2019292");

extern "C" __attribute__((visibility("default"))) int skew_check(const char* release, const char* build,
                                                                 const char* path, char16_t* message) {
    rpc_set_peer_release(release, build);
    return tk_uinit_VersionSkewCheck(path, u"m", message);
}
