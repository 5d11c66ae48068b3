// What the session answers of itself: its release as a number, its current directory, and the
// function table without the functions a setting leaves out.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using namespace kormo;

TEST(HostSessionQueries, ReleaseIsTheVersionTextWhenItIsANumber) {
    struct Case {
        const char* version;
        int status;
        int release;
    };
    for (const Case& c : {Case{"31", 0, 31}, Case{"30", 0, 30}, Case{"2.0", OZM_TK_GENERAL_ERROR, -7},
                          Case{"", OZM_TK_GENERAL_ERROR, -7}, Case{"31a", OZM_TK_GENERAL_ERROR, -7}}) {
        session().settings.version = c.version;
        int release = -7;
        EXPECT_EQ(api::OzmEngineerReleaseNumericversionGet_v(1, &release), c.status) << c.version;
        EXPECT_EQ(release, c.release) << c.version;
    }
    session().settings.version = "31";
}

TEST(HostSessionQueries, CurrentDirectoryEndsInASeparator) {
    OzmPath path{};
    ASSERT_EQ(api::OzmDirectoryCurrentGet_v(1, path), 0);
    EXPECT_EQ(btk::u16::to_utf8(path), std::filesystem::current_path().string() + "/");
}

TEST(HostSessionQueries, OmittedFunctionsLeaveTheTableSorted) {
    ::setenv("KORMO_OMIT_FUNCTIONS", "ozmdev_pass_version_info_v,,OzmArrayFree_v", 1);
    Session s;
    s.settings.read_environment();
    ::unsetenv("KORMO_OMIT_FUNCTIONS");
    EXPECT_EQ(s.settings.omitted_functions,
              (std::vector<std::string>{"ozmdev_pass_version_info_v", "OzmArrayFree_v"}));
    const auto& table = s.function_table();
    ASSERT_EQ(table.size() + 2, static_cast<std::size_t>(api::host_function_count()));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_STRNE(table[i].name, "ozmdev_pass_version_info_v");
        EXPECT_STRNE(table[i].name, "OzmArrayFree_v");
        if (i > 0) {
            EXPECT_LT(std::strcmp(table[i - 1].name, table[i].name), 0);
        }
    }
    Session full;
    EXPECT_EQ(full.function_table().size(), static_cast<std::size_t>(api::host_function_count()));
}

} // namespace
