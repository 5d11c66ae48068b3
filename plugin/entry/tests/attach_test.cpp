#include "platform/module/module.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/tests/fake_host.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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

TEST_F(Attach, AnOlderBuildOfTheSameReleaseIsRefusedByTheLibrarysMarker) {
    // The check reads the markers of the library the host names: tvq100.so carries build 2012130,
    // newer than the host's 2012000, so the start-up ends with -96 and the message for the host.
    std::string library = std::string(std::getenv("ULMAR_BINARY_DIR")) + "/lib/tvq100.so";
    char16_t skew[128] = {};
    EXPECT_EQ(fake_host::attach("31", "2012000", root.c_str(), 3, skew, library.c_str()), -96);
    EXPECT_NE(skew[0], 0);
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

// The toolkit calls that mean nothing in DLL mode say so on the standard output and answer without
// the host.
TEST(FixedBodies, SayTheyAreNotSupportedAndAnswerTheirResult) {
    fake_host::reset();
    char* argv[] = {nullptr};
    struct Case {
        std::function<int()> call;
        const char* text;
        int result; // the count printed where the call has no status
    };
    const char* main_text = "function OzmToolkitMain is not supported\n";
    const char* event_text = "function OzmEventProcess is not supported\n";
    const Case cases[] = {
        {[&] { return OzmToolkitMain(0, argv); }, main_text, static_cast<int>(std::strlen(main_text))},
        {[] { return OzmEngineerStart(nullptr, nullptr); }, "function OzmEngineerStart is not supported\n",
         -8},
        {[] { return OzmEventProcess(); }, event_text, static_cast<int>(std::strlen(event_text))},
        {[&] { return ozmdev_main(0, argv); }, "function ozmdev_main is not supported in OzmDevelop Plus\n",
         -1},
        {[&] { return ozmdev_start_ozmengineer(0, argv); },
         "function ozmdev_start_ozmengineer is not supported in OzmDevelop Plus\n", -1},
        {[] {
             ozmdev_set_interrupt_func(nullptr);
             return 0;
         },
         "function ozmdev_set_interrupt_func is not supported in OzmDevelop Plus\n", 0},
        {[] {
             ozmdev_handle_interrupt();
             return 0;
         },
         "function ozmdev_handle_interrupt is not supported in OzmDevelop Plus\n", 0},
        {[] { return get_prod_port_info(nullptr, nullptr); },
         "function get_prod_port_info is not meaningful in OzmDevelop Plus\n", -1},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        int result = c.call();
        std::fflush(stdout);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.text);
        EXPECT_EQ(result, c.result) << c.text;
    }
    EXPECT_TRUE(fake_host::record().reports.empty()) << "no host function is asked for";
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
