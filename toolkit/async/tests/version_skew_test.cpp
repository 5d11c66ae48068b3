#include "platform/module/module.h"
#include "toolkit/async/tests/skew_module_entry.h"
#include "toolkit/async/version_skew.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// This test program plays a module of release 34, build 2019292.
TK_MODULE_VERSION(340000000, "2019292");

namespace {

std::string module_path(const char* name) {
    return std::string(ULMAR_TEST_MODULE_DIR) + "/" + name;
}

std::u16string text_at(const char16_t* p) {
    return std::u16string(p);
}

// Loaded once and kept to the end, as a host keeps the modules it loads: a module that carries the
// runtime leaves its memory managers behind when it is unloaded, since blocks they gave out may still
// be freed after it.
const plat::module::Library& loaded(const char* name) {
    static auto* modules = new std::map<std::string, plat::module::Library>;
    auto found = modules->find(name);
    if (found == modules->end()) {
        found = modules->emplace(name, plat::module::Library(module_path(name).c_str())).first;
    }
    return found->second;
}

// A module of release 34, build 2019292 that carries the toolkit client; the check runs inside it.
class SkewModule {
public:
    explicit SkewModule(const char* name)
        : check_(reinterpret_cast<skew_check_fn>(loaded(name).symbol("skew_check"))) {}
    int check(const char* release, const char* build, const std::string& path, char16_t* message) const {
        return check_ != nullptr ? check_(release, build, path.c_str(), message) : -1000;
    }

private:
    skew_check_fn check_ = nullptr;
};

TEST(VersionCodes, OwnCodeIsBasePlusBuild) {
    EXPECT_EQ(frnpgm_get_version_number(), 342019292);
}

TEST(VersionCodes, SetVersionNumberReplacesTheOwnCode) {
    EXPECT_EQ(frnpgm_set_version_number(30000), 342019292);
    EXPECT_EQ(frnpgm_get_version_number(), 30000);
    frnpgm_set_version_number(0);
    EXPECT_EQ(frnpgm_get_version_number(), 342019292);
}

TEST(VersionCodes, HostCodeFromReleaseAndBuildTexts) {
    struct Case {
        const char* version;
        const char* build;
        int32_t code;
    } cases[] = {
        {"31", "2012130", 312012130}, {"34", "2019000", 342019000}, {"G-03 M010", "400", 170000400},
        {"22 17.5", "1", 170000001},  {"30", "", 300000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rpc_set_peer_release(c.version, c.build), 1);
        EXPECT_EQ(rpc_peer_version_number(), c.code) << c.version;
    }
    const char* release = nullptr;
    const char* build = nullptr;
    rpc_set_peer_release("34.0 a long release text", "7");
    rpc_get_peer_release(&release, &build);
    EXPECT_STREQ(release, "34.0 a long");
    EXPECT_STREQ(build, "7");
}

TEST(VersionSkew, HostNotOlderPasses) {
    SkewModule module("skew_marker_module.so");
    char16_t message[64] = u"x";
    EXPECT_EQ(module.check("34", "2019292", "/no/such/module.so", message), 0);
    EXPECT_EQ(message[0], u'x');
}

TEST(VersionSkew, OlderReleaseIsRefusedWithMessage) {
    SkewModule module("skew_marker_module.so");
    char16_t message[64] = {};
    EXPECT_EQ(module.check("33", "0", "", message), -98);
    EXPECT_EQ(text_at(message), u"34|0");
    EXPECT_EQ(text_at(message + 5), u"0");
}

TEST(VersionSkew, NewerMarkerAboveHostIsRefused) {
    SkewModule module("skew_marker_module.so");
    char16_t message[64] = {};
    EXPECT_EQ(module.check("34", "2019000", "", message), -96);
    EXPECT_EQ(text_at(message), u"34|2019150");
    EXPECT_EQ(text_at(message + 11), u"2019150");
}

TEST(VersionSkew, NoMarkerBetweenHostAndModulePasses) {
    char16_t message[64] = {};
    EXPECT_EQ(SkewModule("skew_plain_module.so").check("34", "2019000", "", message), 0);
    EXPECT_EQ(SkewModule("skew_marker_module.so").check("34", "2019150", "", message), 0);
}

TEST(VersionSkew, TheModuleAtThePathCarriesTheMarkers) {
    char16_t message[64] = {};
    // The markers of the module the path names count, not those of the caller's module.
    EXPECT_EQ(SkewModule("skew_marker_module.so")
                  .check("34", "2019000", module_path("skew_plain_module.so"), message),
              0);
    EXPECT_EQ(SkewModule("skew_plain_module.so")
                  .check("34", "2019000", module_path("skew_marker_module.so"), message),
              -96);
    EXPECT_EQ(text_at(message), u"34|2019150");
    // A module that does not open refuses the peer.
    EXPECT_EQ(SkewModule("skew_plain_module.so").check("34", "2019000", "/no/such/module.so", message), -96);
}

} // namespace
