// The desktop association of numbered versions, over the test's private
// registry. The registered count is read once per process, so the cases run
// as one sequence.
#include "pfa/pfa_vers_assoc.h"
#include "pfa/reg_dword.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace plat::reg;

constexpr const char* kUlmar = "Software\\Ulmar";

void PutString(Key root, const char* sub, const char* name, const std::string& value) {
    Key key = nullptr;
    ASSERT_EQ(create_key_ex_a(root, sub, 0, nullptr, kOptionNonVolatile, kAllAccess, nullptr, &key, nullptr),
              kSuccess);
    ASSERT_EQ(set_value_ex_a(key, name, 0, kSz, value.c_str(), uint32_t(value.size() + 1)), kSuccess);
    close_key(key);
}

void PutCount(uint32_t n) {
    Key key = nullptr;
    ASSERT_EQ(create_key_ex_a(kCurrentUser, kUlmar, 0, nullptr, kOptionNonVolatile, kAllAccess, nullptr, &key,
                              nullptr),
              kSuccess);
    ASSERT_EQ(set_value_ex_a(key, "morvelFileVers", 0, kDword, &n, 4), kSuccess);
    close_key(key);
}

std::string Default(const std::string& sub) {
    char text[256] = {};
    reg_read_string(kClassesRoot, sub.c_str(), "", text, sizeof text);
    return text;
}

uint32_t StoredCount() {
    uint32_t n = 0;
    reg_read_dword(kCurrentUser, kUlmar, "morvelFileVers", &n);
    return n;
}

TEST(VersionedFileAssociation, ExtendsLazilyUpToTheVersionMet) {
    // The test's own registry starts empty on every run.
    const char* root = std::getenv("ULMAR_REGISTRY_DIR");
    ASSERT_NE(root, nullptr);
    std::filesystem::remove_all(root);
    PutCount(5);
    // Without the installation's open command nothing is registered.
    EXPECT_EQ(uses_morvelFileVers(7), 0);
    EXPECT_EQ(Default(".6"), "");

    PutString(kCurrentUser, kUlmar, "morvelmsg", "/opt/morvel/bin/morvel \"%1\"");
    PutString(kCurrentUser, kUlmar, "ulmaricon", "/opt/morvel/morvel.png");
    PutString(kClassesRoot, ".7", "", "otherProgram");
    EXPECT_EQ(uses_morvelFileVers(4), 0);
    EXPECT_EQ(uses_morvelFileVers(7), 7);
    EXPECT_EQ(StoredCount(), 7u);
    EXPECT_EQ(Default(".6"), "morvelFile");
    EXPECT_EQ(Default(".7"), "otherProgram") << "another program's key is kept";
    EXPECT_EQ(Default(".5"), "") << "numbers below the stored count are taken as done";
    EXPECT_EQ(Default("morvelFile"), "Morvel Versioned File");
    EXPECT_EQ(Default("morvelFile\\shell\\Open"), "Open with Morvel");
    EXPECT_EQ(Default("morvelFile\\shell\\Open\\command"), "/opt/morvel/bin/morvel \"%1\"");
    EXPECT_EQ(Default("morvelFile\\DefaultIcon"), "/opt/morvel/morvel.png");
    EXPECT_EQ(uses_morvelFileVers(7), 0);

    EXPECT_EQ(uses_morvelFileVers(125), 125);
    for (const char* ext : {".121", ".122", ".124", ".125"}) {
        EXPECT_EQ(Default(ext), "morvelFile") << ext;
    }
    EXPECT_EQ(Default(".123"), "");

    // Numbers of 1000 and more are never registered.
    EXPECT_EQ(uses_morvelFileVers(1005), 999);
    EXPECT_EQ(StoredCount(), 999u);
    EXPECT_EQ(Default(".1000"), "");
}

TEST(RegReadString, NeedsANonEmptyText) {
    PutString(kCurrentUser, "Software\\Ulmar\\Strings", "empty", "");
    const uint32_t four = 4;
    Key key = nullptr;
    ASSERT_EQ(open_key_ex_a(kCurrentUser, "Software\\Ulmar\\Strings", 0, kAllAccess, &key), kSuccess);
    ASSERT_EQ(set_value_ex_a(key, "number", 0, kDword, &four, 4), kSuccess);
    close_key(key);
    char text[16] = "x";
    EXPECT_EQ(reg_read_string(kCurrentUser, "Software\\Ulmar\\Strings", "empty", text, sizeof text), 0);
    EXPECT_EQ(reg_read_string(kCurrentUser, "Software\\Ulmar\\Strings", "number", text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(reg_read_string(kCurrentUser, "Software\\Ulmar\\Missing", "x", text, sizeof text), 0);
}

} // namespace
