#include "basictk/baselib/win_wrappers.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(Wrappers, EnvironmentValuesFollowTheBufferRules) {
    setenv("ULMAR_WRAP_TEST", "twelve chars", 1);
    char small[5] = "keep";
    EXPECT_EQ(btk::win::GetEnvironmentVariable("ULMAR_WRAP_TEST", small, sizeof small), 13);
    EXPECT_STREQ(small, "keep");
    char fits[13];
    EXPECT_EQ(btk::win::GetEnvironmentVariable("ULMAR_WRAP_TEST", fits, sizeof fits), 12);
    EXPECT_STREQ(fits, "twelve chars");
    EXPECT_EQ(btk::win::GetEnvironmentVariable("ULMAR_WRAP_TEST_UNSET", fits, sizeof fits), 0);
    unsetenv("ULMAR_WRAP_TEST");
}

TEST(Wrappers, NameTheProgramTheUserAndTheCommandLine) {
    char path[4096];
    int32_t length = btk::win::GetModuleFileName(path, sizeof path);
    ASSERT_GT(length, 0);
    EXPECT_NE(std::string(path).find("baselib_win_wrappers_test"), std::string::npos);

    char name[3];
    int32_t size = sizeof name;
    ASSERT_TRUE(btk::win::GetUserName(name, &size));
    EXPECT_LE(size, 2);
    EXPECT_EQ(static_cast<size_t>(size), std::strlen(name));

    std::string line = btk::win::GetCommandLine();
    EXPECT_NE(line.find("baselib_win_wrappers_test"), std::string::npos);
    EXPECT_EQ(btk::win::GetCommandLine(), btk::win::GetCommandLine());
}

TEST(Wrappers, ReportVersionSixTwoWithThisSystemsRelease) {
    btk_os_version version{};
    version.size = sizeof version;
    ASSERT_EQ(sys_os_version_get(&version), 1);
    EXPECT_EQ(version.major, 6);
    EXPECT_EQ(version.minor, 2);
    EXPECT_EQ(version.platform_id, 2);
    utsname name{};
    uname(&name);
    EXPECT_STREQ(version.service_pack, name.release);
    EXPECT_EQ(version.size, static_cast<int32_t>(sizeof version));

    btk_os_version part{};
    part.size = 12; // size, major and minor only
    ASSERT_EQ(sys_os_version_get(&part), 1);
    EXPECT_EQ(part.minor, 2);
    EXPECT_EQ(part.build, 0);
    EXPECT_EQ(part.platform_id, 0);
    btk_os_version none{};
    EXPECT_EQ(sys_os_version_get(&none), 0);
}

} // namespace
