#include "plugin_runtime/registry_hooks.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/run_mode.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The last 32 characters with the separators turned into blanks.
std::string tail(std::string text) {
    if (text.size() > 32) {
        text = text.substr(text.size() - 32);
    }
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '/' || c == '\\'; }, ' ');
    return text;
}

std::string read_under(const std::string& key, const char* name) {
    btk_hkey opened = nullptr;
    if (btk_RegOpenKeyExA(plat::reg::kCurrentUser, key.c_str(), 0, plat::reg::kRead, &opened) != 0) {
        return "<no key>";
    }
    char text[256] = "";
    uint32_t size = sizeof text;
    uint32_t type = 0;
    const int32_t status = btk_RegQueryValueExA(opened, name, nullptr, &type, text, &size);
    btk_RegCloseKey(opened);
    return status == 0 && type == plat::reg::kExpandSz ? std::string(text) : "<no value>";
}

TEST(RegistryHooks, ValuesLiveUnderTheMakersKey) {
    ASSERT_EQ(ctreg_regtest_active(), 0);
    EXPECT_EQ(ctreg_set_value("Tools", "Path", "/opt/tools"), 1);
    EXPECT_EQ(read_under("Software\\Ulmar\\Tools", "Path"), "/opt/tools");
    char out[64] = "?";
    EXPECT_EQ(ctreg_get_value("Tools", "Path", out, sizeof out), 1);
    EXPECT_STREQ(out, "/opt/tools");
    EXPECT_EQ(ctreg_get_value("Tools", "Path", out, 10), 0) << "10 bytes hold no 10 characters";
    EXPECT_EQ(ctreg_get_value("Tools", "Missing", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ctreg_delete_key("Tools", 0), 1);
    EXPECT_EQ(ctreg_get_value("Tools", "Path", out, sizeof out), 0);
    EXPECT_EQ(ctreg_delete_key("Tools", 0), 0);
}

TEST(RegistryHooks, RegressionRunsWriteUnderOneTestKey) {
    const int32_t old = run_mode_set(9029);
    ASSERT_EQ(ctreg_regtest_active(), 1);
    EXPECT_EQ(ctreg_set_value("First", "v", "one"), 1);
    EXPECT_EQ(ctreg_set_value("Second", "w", "two"), 1);
    const std::string key = "Software\\Ulmar\\regtest\\" + tail(std::getenv("ULMAR_REGISTRY_REGTEST")) +
                            "\\" + tail(std::filesystem::current_path().string());
    EXPECT_EQ(read_under(key, "v"), "one");
    EXPECT_EQ(read_under(key, "w"), "two");
    EXPECT_EQ(read_under("Software\\Ulmar\\First", "v"), "<no key>");
    char out[16] = "";
    EXPECT_EQ(ctreg_get_value("Anything", "w", out, sizeof out), 1);
    EXPECT_STREQ(out, "two");
    const char* subkey = "Mine";
    ctreg_regtest_subkey(&subkey);
    EXPECT_EQ(std::string("Software\\Ulmar\\") + subkey, key);
    run_mode_set(old);
    subkey = "Mine";
    ctreg_regtest_subkey(&subkey);
    EXPECT_STREQ(subkey, "Mine");
}

TEST(RegistryHooks, HiddenFilesSettingIsReadOnce) {
    btk_hkey advanced = nullptr;
    ASSERT_EQ(btk_RegCreateKeyExA(plat::reg::kCurrentUser,
                                  "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", 0,
                                  nullptr, 0, plat::reg::kAllAccess, nullptr, &advanced, nullptr),
              0);
    uint32_t hidden = 2;
    ASSERT_EQ(btk_RegSetValueExA(advanced, "Hidden", 0, plat::reg::kDword, &hidden, sizeof hidden), 0);
    EXPECT_EQ(ctreg_get_display_hidden(), 0);
    hidden = 1;
    ASSERT_EQ(btk_RegSetValueExA(advanced, "Hidden", 0, plat::reg::kDword, &hidden, sizeof hidden), 0);
    btk_RegCloseKey(advanced);
    EXPECT_EQ(ctreg_get_display_hidden(), 0) << "the first answer stays";
}

} // namespace
