// Build information and library loading: date codes, release and build names,
// loading a library, finding its symbols and the failure reports.
#include "coretools/build_code.h"
#include "coretools/tests/core/report_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(BuildInfo, DateCodesNormaliseToSevenDigits) {
    struct Case {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"2019292", "2019292"}, {"201929", "2019290"}, {"19292", "2019292"},    {"8853", "1988530"},
        {"192903", "INVALID"},  {"123", "INVALID"},    {"12345678", "INVALID"}, {"201954", "INVALID"},
        {"208453", "2084530"},  {"198401", "INVALID"}, {"0853", "INVALID"},     {"abc", "INVALID"},
    };
    for (const Case& c : cases) {
        char out[8];
        EXPECT_STREQ(datecode_normalize(c.code, out), c.expected) << c.code;
    }
}

TEST(BuildInfo, CodesOfThisBuild) {
    EXPECT_STREQ(build_code_string(), "M-01-00");
    EXPECT_STREQ(datecode_string(), "2019292");
    EXPECT_STREQ(release_string(), "3502019292");
    EXPECT_EQ(build_code_string(), build_code_string()) << "one static buffer";
}

TEST(BuildInfo, ReleaseAndBuildNames) {
    EXPECT_STREQ(release_name_by_version(0), "Illegal External Version");
    EXPECT_STREQ(release_name_by_version(22), "Illegal External Version");
    EXPECT_STREQ(release_name_by_version(7), "7");
    EXPECT_NE(release_name_by_version(34), nullptr);
    EXPECT_EQ(release_name_by_version(35), nullptr);
    EXPECT_EQ(release_name_by_version(-1), nullptr);

    EXPECT_STREQ(build_name_by_datecode(2019300), "M120") << "newer than every row: the first";
    EXPECT_STREQ(build_name_by_datecode(2019290), "M119") << "the first row below the code";
    EXPECT_STREQ(build_name_by_datecode(1000000), "Unreleased");
    EXPECT_STREQ(build_name_by_datecode(-200000), "Unreleased") << "none below: the last row";
}

TEST(BuildInfo, SettingWords) {
    EXPECT_EQ(mouse_animation_set(1), 0);
    EXPECT_EQ(mouse_animation_set(0), 1);
    EXPECT_EQ(ui_option_b_set(5), 1);
    EXPECT_EQ(ui_option_b_get(), 5);
    EXPECT_EQ(ui_option_a_get(), 1);
    EXPECT_EQ(current_platform_key(), 29);
    EXPECT_STREQ(ui_setting_text(1), "");
    EXPECT_EQ(file_access_option_get(), 1);
}

const char* plugin_path() {
    const char* path = std::getenv("CORETOOLS_TEST_PLUGIN");
    return path != nullptr ? path : "";
}

TEST(LibraryLoading, LoadsAndFindsSymbols) {
    void* handle = nullptr;
    ASSERT_EQ(dll_load(plugin_path(), &handle), 1) << plugin_path();
    ASSERT_NE(handle, nullptr);
    void* pointer = nullptr;
    ASSERT_EQ(dll_get_func_ptr_msgq(handle, u"test_plugin", "plugin_answer", &pointer), 1);
    EXPECT_EQ(reinterpret_cast<int (*)()>(pointer)(), 4711);
    EXPECT_EQ(btk_dll_symbol(handle, "plugin_answer"), pointer);
    EXPECT_EQ(btk_dll_symbol(handle, nullptr), nullptr);
    EXPECT_EQ(btk_dll_symbol(nullptr, "plugin_answer"), nullptr);
    EXPECT_EQ(dll_unload(handle, u"test_plugin"), 1);
    EXPECT_EQ(btk_dll_close(nullptr), 35);
}

std::string captured_stdout(void (*body)()) {
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(LibraryLoading, FailuresAreReported) {
    core_test::collect_reports();
    std::string out = captured_stdout([] {
        void* handle = reinterpret_cast<void*>(1);
        EXPECT_EQ(dll_load("/nonexistent/libnothing.so", &handle), 0);
        EXPECT_EQ(handle, nullptr);
    });
    EXPECT_NE(out.find("dll_load:  OS error 2 while loading '/nonexistent/libnothing.so' (ORDER_DEBUG)"),
              std::string::npos)
        << out;

    void* handle = nullptr;
    ASSERT_EQ(dll_load(plugin_path(), &handle), 1);
    static void* loaded;
    loaded = handle;
    out = captured_stdout([] {
        void* pointer = nullptr;
        EXPECT_EQ(dll_get_func_ptr(loaded, u"test_plugin", "missing_symbol", &pointer), 0);
        EXPECT_EQ(pointer, nullptr);
    });
    EXPECT_EQ(out, "") << "quiet unless D_PDEV_DLLSYM_MSGS is set";
    out = captured_stdout([] {
        void* pointer = nullptr;
        EXPECT_EQ(dll_get_func_ptr_msgq(loaded, u"test_plugin", "missing_symbol", &pointer), 0);
    });
    EXPECT_NE(out.find("while getting ptr to 'missing_symbol' in 'test_plugin'"), std::string::npos) << out;
    dll_unload(handle, u"test_plugin");
}

TEST(LibraryLoading, LoudLoadFailureWithTheDebugSwitch) {
    setenv("OZM_TK_DBG_DLL_LOAD", "1", 1);
    const std::string out = captured_stdout([] {
        void* handle = nullptr;
        EXPECT_EQ(dll_load("/nonexistent/libother.so", &handle), 0);
    });
    unsetenv("OZM_TK_DBG_DLL_LOAD");
    EXPECT_EQ(out, "Ulmar Toolkit: OS error 2 while loading '/nonexistent/libother.so'\n\n");
}

} // namespace
