#include "basictk/baselib/win_wrappers.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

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

// Accounts are the password file's users: a name to its id and back, the machine as the domain,
// and each text that does not fit asks for its size.
TEST(Wrappers, AccountsGoFromNameToIdAndBackByTheBufferRules) {
    char user[256];
    int32_t user_size = sizeof user;
    ASSERT_TRUE(btk::win::GetUserName(user, &user_size));
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);

    uint32_t sid = 0xFFFFFFFF;
    char domain[256];
    int32_t domain_size = sizeof domain;
    ASSERT_TRUE(btk::win::LookupAccountName(nullptr, user, &sid, domain, &domain_size));
    EXPECT_EQ(sid, getuid());
    EXPECT_STREQ(domain, host);
    EXPECT_EQ(domain_size, static_cast<int32_t>(std::strlen(host)));

    char name[256];
    int32_t name_size = sizeof name;
    domain_size = sizeof domain;
    ASSERT_TRUE(btk::win::LookupAccountSid(nullptr, sid, name, &name_size, domain, &domain_size));
    EXPECT_STREQ(name, user);

    char tiny[1] = {'x'};
    name_size = sizeof tiny;
    domain_size = sizeof domain;
    EXPECT_FALSE(btk::win::LookupAccountSid(nullptr, sid, tiny, &name_size, domain, &domain_size));
    EXPECT_EQ(name_size, static_cast<int32_t>(std::strlen(user)) + 1);
    EXPECT_EQ(tiny[0], 'x');
    domain_size = 1;
    EXPECT_FALSE(btk::win::LookupAccountName(nullptr, user, &sid, tiny, &domain_size));
    EXPECT_EQ(domain_size, static_cast<int32_t>(std::strlen(host)) + 1);

    EXPECT_FALSE(btk::win::LookupAccountName(nullptr, "no such account here", &sid, domain, &domain_size));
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
