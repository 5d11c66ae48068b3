#include "platform/osversion/osversion.h"

#include <sys/utsname.h>

#include <cstdio>

namespace plat::osver {

namespace {

constexpr int32_t kMajor = 10;
constexpr int32_t kMinor = 0;

} // namespace

bool get_version_ex(Version* out) {
    if (out == nullptr) {
        return false;
    }
    *out = Version{};
    out->major = kMajor;
    out->minor = kMinor;
    out->platform_id = 2;
    out->product_type = 1;
    utsname name{};
    std::snprintf(out->service_pack, sizeof out->service_pack, "%s", ::uname(&name) == 0 ? name.release : "");
    return true;
}

bool verify_version_at_least(int32_t major, int32_t minor) {
    return major < kMajor || (major == kMajor && minor <= kMinor);
}

bool shell_scaling_present() {
    return true;
}

} // namespace plat::osver
