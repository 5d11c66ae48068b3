/*
 * Decides whether a host session is new enough for the module that runs in it. The module's code
 * comes from tk_module_version_set or from an override, the host's from rpc_set_peer_release; both
 * stay in file-level variables that tk_uinit_VersionSkewCheck reads, so they must be set before it
 * is called. The check compares releases first, and only within one release does it search the
 * module's exported build markers for one newer than the host. The version relation and the
 * plot-driver pointer are merely stored here for other callers.
 */
#include "toolkit/async/version_skew.h"

#include "coretools/dbg_err.h"
#include "platform/module/module.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int32_t release_unit = 10000000;
constexpr int OZM_TK_APP_VERSION_MISMATCH = -96;
constexpr int OZM_TK_APP_NEW_VERSION = -98;

// The peer's release text is kept in 12 bytes.
constexpr size_t kReleaseTextChars = 11;
// This is less than one release_unit, so until a host reports itself its release counts as 0 and a
// module of release 1 or later gets OZM_TK_APP_NEW_VERSION.
constexpr int32_t kPeerVersionUnreported = 180000;

std::string host_version_text;
std::string host_build_text;
int32_t host_version_code = kPeerVersionUnreported;
// Zero means no override, so setting 0 brings back the sum of release base and build code.
int32_t own_version_override = 0;
int32_t module_version_base = 0;
const char* module_build_code = nullptr;
int version_relation = 0;
void* plot_driver_data = nullptr;

int32_t leading_number(const char* text) {
    // atoi stops at the first character that is not a digit, so "31.2" gives 31 and text that
    // starts with a letter gives 0.
    return text ? static_cast<int32_t>(std::atoi(text)) : 0;
}

// Releases that carry an external name; none is known to this module, so the
// message names the release by its number.
const char* release_name_by_version(int32_t /*major*/) {
    return nullptr;
}

// Writes narrow ASCII text as wide text; returns the position after the terminator.
char16_t* put_wide(char16_t* out, const char* text) {
    while (*text) {
        *out++ = static_cast<unsigned char>(*text++);
    }
    *out++ = 0;
    return out;
}

void write_skew_message(char16_t* message, int32_t own, int32_t required_build) {
    // A caller that wants only the result code may pass null. Otherwise the buffer must hold both
    // texts with their terminators: own code 310012345 with build 12340 gives "31|12340" and then
    // "12340".
    if (!message) {
        return;
    }
    char label[16];
    std::snprintf(label, sizeof label, "%d", required_build);
    char text[96];
    if (const char* name = release_name_by_version(own / release_unit)) {
        std::snprintf(text, sizeof text, "%s|%s", name, label);
    } else {
        std::snprintf(text, sizeof text, "%d|%s", own / release_unit, label);
    }
    put_wide(put_wide(message, text), label);
}

// The module that carries this code; the markers of a build are its exports.
plat::module::Library own_module() {
    plat::module::Info info;
    if (!plat::module::info_of(reinterpret_cast<const void*>(&tk_uinit_VersionSkewCheck), info)) {
        return plat::module::Library();
    }
    return plat::module::Library(info.path.c_str(), plat::module::kLazy | plat::module::kNoLoad);
}

bool exports_marker(void* module, int32_t code) {
    static constexpr int suffixes[] = {0, 222, 223, 224, 253};
    for (int suffix : suffixes) {
        char name[32];
        // Code 310012340 with suffix 0 looks for "i_am_310012340_000". Codes below nine digits are
        // padded with zeros on the left.
        std::snprintf(name, sizeof name, "i_am_%09d_%03d", code, suffix);
        if (plat::module::symbol(module, name)) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int tk_module_version_set(int32_t version_base, const char* build_code) {
    module_version_base = version_base;
    module_build_code = build_code;
    return 1;
}

extern "C" int32_t frnpgm_get_version_number() {
    const int32_t own = module_version_base + (module_build_code ? leading_number(module_build_code) : 0);
    return own_version_override != 0 ? own_version_override : own;
}

extern "C" int32_t frnpgm_set_version_number(int32_t value) {
    const int32_t previous = frnpgm_get_version_number();
    own_version_override = value;
    return previous;
}

extern "C" int rpc_set_peer_release(const char* version, const char* build) {
    // Assigning new texts can invalidate pointers that rpc_get_peer_release handed out earlier,
    // since those point into these strings.
    host_version_text = std::string(version ? version : "").substr(0, kReleaseTextChars);
    host_build_text = build ? build : "";
    const char* v = host_version_text.c_str();
    // "G-03" has no leading number, so it is mapped to 17 by hand. Release "31.2" with build
    // "12340" gives 31 * 10000000 + 12340 = 310012340.
    int32_t major = (std::strstr(v, "G-03") || std::strstr(v, "17.")) ? 17 : leading_number(v);
    host_version_code = major * release_unit + leading_number(host_build_text.c_str());
    return 1;
}

extern "C" void rpc_get_peer_release(const char** release, const char** build) {
    if (release != nullptr) {
        *release = host_version_text.c_str();
    }
    if (build != nullptr) {
        *build = host_build_text.c_str();
    }
}

extern "C" int32_t rpc_peer_version_number() {
    return host_version_code;
}

extern "C" void rpc_set_version_relation(int relation) {
    version_relation = relation;
}

extern "C" int rpc_get_version_relation() {
    return version_relation;
}

extern "C" void rpc_set_plot_driver_data(void* data) {
    plot_driver_data = data;
}

extern "C" void* rpc_get_plot_driver_data() {
    return plot_driver_data;
}

// The markers are the exports of the module at the path, or of this program's own module without one.
extern "C" int tk_uinit_VersionSkewCheck(const char* module_path, const char16_t* /*module_name*/,
                                         char16_t* message) {
    const int32_t own = frnpgm_get_version_number();
    const int32_t peer = host_version_code;
    if (own <= peer) {
        return 0;
    }
    // The own code is already known to be larger here, so past this test both releases are equal
    // and only the builds differ.
    if (own / release_unit > peer / release_unit) {
        write_skew_message(message, own, 0);
        return OZM_TK_APP_NEW_VERSION;
    }
    const bool named = module_path != nullptr && *module_path != '\0';
    plat::module::Library library =
        named ? plat::module::Library(module_path, plat::module::kLazy) : own_module();
    if (!library) {
        if (named) {
            dbg_info_msg("tk_uinit_VersionSkewCheck", "couldn't open %s for version info\n", module_path);
            return OZM_TK_APP_VERSION_MISMATCH;
        }
        return 0;
    }
    // Marker codes are multiples of ten, so 310012345 starts the search at 310012340. It walks
    // down until a marker is found or the host's code is reached; a code still above the host's
    // afterwards is the newest build the module needs.
    int32_t code = own - own % 10;
    while (code > peer) {
        if (code % 1000 == 990) {
            // Build codes end in a week number: week 99 steps back to week 52.
            code -= 470;
        }
        if (exports_marker(library.handle(), code)) {
            break;
        }
        code -= 10;
    }
    library.reset();
    if (code > peer) {
        write_skew_message(message, own, code % release_unit);
        return OZM_TK_APP_VERSION_MISMATCH;
    }
    return 0;
}
