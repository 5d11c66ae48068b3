#include "toolkit/async/version_skew.h"

#include <gtest/gtest.h>

#include <string>

// This test program plays a module of release 34, build 2019292.
extern "C" const int32_t frnpgm_module_version_base = 340000000;
extern "C" const char frnpgm_module_build_code[] = "2019292";

namespace {

std::string module_path(const char* name) {
    return std::string(ULMAR_TEST_MODULE_DIR) + "/" + name;
}

std::u16string text_at(const char16_t* p) {
    return std::u16string(p);
}

TEST(VersionCodes, OwnCodeIsBasePlusBuild) {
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
        EXPECT_EQ(tk_uinit_version_strings_set(c.version, c.build), 1);
        EXPECT_EQ(tk_uinit_host_version_number(), c.code) << c.version;
    }
}

TEST(VersionSkew, HostNotOlderPasses) {
    tk_uinit_version_strings_set("34", "2019292");
    char16_t message[64] = u"x";
    EXPECT_EQ(tk_uinit_VersionSkewCheck("/no/such/module.so", u"m", message), 0);
    EXPECT_EQ(message[0], u'x');
}

TEST(VersionSkew, OlderReleaseIsRefusedWithMessage) {
    tk_uinit_version_strings_set("33", "0");
    char16_t message[64] = {};
    EXPECT_EQ(tk_uinit_VersionSkewCheck(module_path("skew_marker_module.so").c_str(), u"m", message), -98);
    EXPECT_EQ(text_at(message), u"34|0");
    EXPECT_EQ(text_at(message + 5), u"0");
}

TEST(VersionSkew, NewerMarkerAboveHostIsRefused) {
    tk_uinit_version_strings_set("34", "2019000");
    char16_t message[64] = {};
    EXPECT_EQ(tk_uinit_VersionSkewCheck(module_path("skew_marker_module.so").c_str(), u"m", message), -96);
    EXPECT_EQ(text_at(message), u"34|2019150");
    EXPECT_EQ(text_at(message + 11), u"2019150");
}

TEST(VersionSkew, NoMarkerBetweenHostAndModulePasses) {
    tk_uinit_version_strings_set("34", "2019000");
    char16_t message[64] = {};
    EXPECT_EQ(tk_uinit_VersionSkewCheck(module_path("skew_plain_module.so").c_str(), u"m", message), 0);
    tk_uinit_version_strings_set("34", "2019150");
    EXPECT_EQ(tk_uinit_VersionSkewCheck(module_path("skew_marker_module.so").c_str(), u"m", message), 0);
}

TEST(VersionSkew, UnloadableModuleIsRefused) {
    tk_uinit_version_strings_set("34", "2019000");
    char16_t message[64] = {};
    EXPECT_EQ(tk_uinit_VersionSkewCheck("/no/such/module.so", u"m", message), -96);
}

} // namespace
