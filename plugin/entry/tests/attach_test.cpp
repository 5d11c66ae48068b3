#include "platform/module/module.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/tests/fake_host.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Attach : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TVQ_STARTUP", "NO", 1);
        fake_host::reset();
        root = fs::current_path() / "install";
        fs::remove_all(root);
        fs::create_directories(root / "text" / "german");
        fs::create_directories(root / "text" / "usascii");
    }
    fs::path root;
};

TEST_F(Attach, MatchingHostStartsAndGetsTheLanguageResourceDirectory) {
    char16_t skew[128] = u"junk";
    EXPECT_EQ(fake_host::attach("31", "2012130", root.c_str(), 3, skew), 0);
    EXPECT_EQ(skew[0], 0);
    ASSERT_EQ(fake_host::record().resource_paths.size(), 1u);
    std::string expected = (root / "text" / "german" / "resource").string();
    EXPECT_EQ(fake_host::record().resource_paths[0], std::u16string(expected.begin(), expected.end()));
    EXPECT_EQ(fake_host::record().passed_version, 312012130);
    EXPECT_EQ(std::string(tk_text_dir_get()), (root / "text" / "german").string());
    EXPECT_EQ(std::string(tk_menus_dir_get()), (root / "text" / "german" / "menus").string());
    int release = 0;
    EXPECT_EQ(tk_host_release_get(&release), 0);
    EXPECT_EQ(release, 31);
    EXPECT_TRUE(fake_host::record().reports.empty());
}

TEST_F(Attach, OlderHostReleaseIsRefusedWithTheSkewMessage) {
    char16_t skew[128] = {};
    EXPECT_EQ(fake_host::attach("30", "2012130", root.c_str(), 3, skew), -98);
    EXPECT_EQ(std::u16string(skew), u"31|0");
    EXPECT_TRUE(fake_host::record().resource_paths.empty());
}

TEST_F(Attach, OlderBuildOfTheSameReleaseMeetsTheLibrarysMarker) {
    std::string library = std::string(std::getenv("ULMAR_BINARY_DIR")) + "/lib/tvq100.so";
    // The check reads the marker of the running plug-in, which its host keeps loaded; so does the
    // test, for the whole process, as the plug-in's own runtime copy expects.
    static void* const loaded = plat::module::open(library.c_str(), plat::module::kNow);
    ASSERT_NE(loaded, nullptr) << plat::module::last_error();
    char16_t skew[128] = {};
    EXPECT_EQ(fake_host::attach("31", "2012000", root.c_str(), 3, skew, library.c_str()), -96);
    EXPECT_EQ(std::u16string(skew), u"31|2012130");
}

TEST_F(Attach, MissingLanguageDirectoriesFallBack) {
    fs::remove_all(root / "text" / "german");
    EXPECT_EQ(fake_host::attach("31", "2012130", root.c_str(), 3), 0);
    EXPECT_EQ(std::string(tk_resource_dir_get()), (root / "text" / "usascii" / "resource").string());
    fs::remove_all(root / "text" / "usascii");
    EXPECT_EQ(fake_host::attach("31", "2012130", root.c_str(), 99), 0);
    EXPECT_EQ(std::string(tk_menus_dir_get()), (root / "text" / "menus").string());
    EXPECT_EQ(std::string(tk_text_dir_get()), (root / "text").string());
}

TEST_F(Attach, HostThatRefusesTheVersionInfoEndsStartUp) {
    fake_host::offered().erase("ozmdev_pass_version_info_v");
    EXPECT_EQ(fake_host::attach("31", "2012130", root.c_str(), 3), -1);
    ASSERT_EQ(fake_host::record().reports.size(), 1u);
    EXPECT_EQ(fake_host::record().reports[0],
              "ozmdev_pass_version_info_v:  couldn't find pointer to OzmE-side function");
}

TEST_F(Attach, MissingFunctionIsReportedOnEveryCall) {
    ASSERT_EQ(fake_host::attach("31", "2012130", root.c_str(), 3), 0);
    OzmMdl model = nullptr;
    EXPECT_EQ(OzmMdlCurrentGet(&model), -1);
    EXPECT_EQ(OzmMdlCurrentGet(&model), -1);
    EXPECT_EQ(fake_host::record().reports.size(), 2u);
}

TEST_F(Attach, ContextQueriedBeforeStartIsReported) {
    tvq::detach_from_host();
    int id = 0;
    const char* dir = "x";
    EXPECT_EQ(get_app_context(&id, &dir), 0);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(dir, nullptr);
    ASSERT_EQ(fake_host::record().reports.size(), 1u);
    EXPECT_EQ(fake_host::record().reports[0], "get_app_context:  called before ZDK_INIT_FUNC");
}

TEST(Resolver, FindsOnlyNamesOfTheTableAndStaysInside) {
    std::vector<std::string> names = {"Alpha_v", "Beta_v", "Delta_v", "Gamma_v", "Omega_v"};
    for (std::size_t count = 0; count <= names.size(); ++count) {
        std::vector<OzmHostFunctionEntry> table;
        std::vector<int> targets(count);
        for (std::size_t i = 0; i < count; ++i) {
            table.push_back({&targets[i], names[i].c_str()});
        }
        // An exact-size heap copy, so reading past either end would show under a sanitizer.
        std::vector<OzmHostFunctionEntry> exact(table.begin(), table.end());
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(tvq::find_host_function(exact.data(), int(count), names[i].c_str()), &targets[i]);
        }
        for (const char* absent : {"AAA_v", "Zeta_v", "Beta", "beta_v", "Epsilon_v", ""}) {
            EXPECT_EQ(tvq::find_host_function(exact.data(), int(count), absent), nullptr) << absent;
        }
    }
}

} // namespace
