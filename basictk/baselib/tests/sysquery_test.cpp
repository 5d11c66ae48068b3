/*
 * Checks what the base library reports about its surroundings, such as machine type, environment,
 * installation files, resolver settings and the names of user, host and program, and then its
 * times, text channels and small copy routines. Expected values come from the operating system
 * where it can be asked directly, and otherwise from files the tests create or from fixtures. The
 * environment, the channels and the collected lines are shared by the whole process, so a change
 * that a test doesn't undo can reach the tests after it.
 */
#include "basictk/baselib/streamsrc/log_stream.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/baselib/timeval.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string fixture(const char* name) {
    // Without the variable the path is relative, so the tests then have to run from the top of the
    // source tree.
    const char* source = std::getenv("ULMAR_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/basictk/baselib/tests/fixtures/" + name;
}

std::string own_image() {
    char path[4096];
    // readlink writes no terminator, so the string is built from the returned length. A failure
    // gives an empty string, which the caller rejects.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

void touch(const std::string& path) {
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns.
    std::ofstream(path) << "x";
}

TEST(SysQuery, MachineTypeTableAndThisPlatform) {
    // This variable would replace the names in the table below, as the next test shows.
    unsetenv("ALT_KVX");
    EXPECT_STREQ(OZM_MACHINE_TYPE, "x86e_linux64");
    EXPECT_STREQ(OZM_OS_TYPE, "LINUX");
    EXPECT_EQ(btk_current_platform_key(), 37);
    struct Case {
        int32_t key;
        const char* name;
    };
    // Key 2 lies between named keys but has no name, and 99 and -1 lie outside them. All three
    // give an empty string.
    const Case cases[] = {{37, "x86e_linux64"}, {29, "i486_nt"}, {1, "vax"}, {21, "nec_risc"},
                          {38, "apple_osx"},    {2, ""},         {99, ""},   {-1, ""}};
    for (const Case& c : cases) {
        EXPECT_STREQ(platform_name_get(c.key).c_str(), c.name) << c.key;
    }
}

TEST(SysQuery, MachineTypeOverrideWinsEverywhere) {
    setenv("OZM_MACHINE_TYPE", "from_env", 1);
    unsetenv("ALT_KVX");
    btkString value;
    EXPECT_EQ(btkGetEnvString("OZM_MACHINE_TYPE", &value), 1);
    EXPECT_STREQ(value.c_str(), "from_env");
    // ALT_KVX wins over OZM_MACHINE_TYPE, which is still set to from_env at this point.
    setenv("ALT_KVX", "alt_kind", 1);
    EXPECT_EQ(btkGetEnvString("OZM_MACHINE_TYPE", &value), 1);
    EXPECT_STREQ(value.c_str(), "alt_kind");
    EXPECT_STREQ(platform_name_get(37).c_str(), "alt_kind");
    // The override applies even to key 99, which has no name of its own.
    EXPECT_STREQ(platform_name_get(99).c_str(), "alt_kind");
    unsetenv("ALT_KVX");
    unsetenv("OZM_MACHINE_TYPE");
}

TEST(SysQuery, EnvironmentValues) {
    unsetenv("SYSQ_TEST_VALUE");
    // Given a value beforehand to show that a failed lookup leaves the string alone.
    btkString value("untouched");
    EXPECT_EQ(btkGetEnvString("SYSQ_TEST_VALUE", &value), 0);
    EXPECT_STREQ(value.c_str(), "untouched");
    // An equals sign inside the value must survive the trip through the environment.
    EXPECT_EQ(btkSetEnv("SYSQ_TEST_VALUE", "v=1"), 1);
    EXPECT_EQ(btkGetEnvString("SYSQ_TEST_VALUE", &value), 1);
    EXPECT_STREQ(value.c_str(), "v=1");
    // An empty value still counts as set: the lookup answers 1 with an empty string, not 0.
    EXPECT_EQ(btkSetEnv("SYSQ_TEST_VALUE", ""), 1);
    EXPECT_EQ(btkGetEnvString("SYSQ_TEST_VALUE", &value), 1);
    EXPECT_STREQ(value.c_str(), "");
    EXPECT_EQ(btkGetEnvString(nullptr, &value), 0);
}

TEST(SysQuery, InstallFileSearchesProjectRegressionThenInstallation) {
    // Parents stand before their children, because mkdir makes one level at a time. Its result is
    // not checked, so folders from an earlier run do no harm.
    for (const char* dir : {"inst", "inst/kind", "inst/kind/obj", "proj", "proj/cur", "proj/cur/kind",
                            "proj/cur/kind/obj", "regres"}) {
        mkdir(dir, 0700);
    }
    // The names overlap on purpose: a.txt is in the installation alone, b.txt also in the
    // regression folder, and c.txt in all three places. The path that comes back therefore tells
    // which place was searched first.
    touch("inst/kind/obj/a.txt");
    touch("inst/kind/obj/b.txt");
    touch("inst/kind/obj/c.txt");
    touch("regres/b.txt");
    touch("regres/c.txt");
    touch("proj/cur/kind/obj/c.txt");
    unsetenv("ALT_KVX");
    btkString path;
    // Without the installation folder even a.txt, which exists, is not found.
    unsetenv("OZM_DIRECTORY");
    setenv("OZM_MACHINE_TYPE", "kind", 1);
    EXPECT_EQ(btk_find_install_file("a.txt", &path), 1);
    setenv("OZM_DIRECTORY", "inst", 1);
    setenv("R_REGRES_BIN", "regres", 1);
    setenv("P_CURR_PROJ", "cur", 1);
    setenv("P_PROJECT_PATH", "proj", 1);
    struct Case {
        const char* name;
        int32_t result;
        const char* path;
    };
    // Installation and project paths both add the machine type and obj, as in inst/kind/obj, while
    // the regression folder holds its files directly. A result of 0 means found.
    const Case cases[] = {{"a.txt", 0, "inst/kind/obj/a.txt"},
                          {"b.txt", 0, "regres/b.txt"},
                          {"c.txt", 0, "proj/cur/kind/obj/c.txt"},
                          {"missing.txt", 1, ""}};
    for (const Case& c : cases) {
        // Emptied each time, so the path of the previous hit cannot show up in the case that finds
        // nothing.
        path = "";
        EXPECT_EQ(btk_find_install_file(c.name, &path), c.result) << c.name;
        EXPECT_STREQ(path.c_str(), c.path) << c.name;
    }
    // Without the project's folder the project is not searched.
    unsetenv("P_PROJECT_PATH");
    EXPECT_EQ(btk_find_install_file("c.txt", &path), 0);
    EXPECT_STREQ(path.c_str(), "regres/c.txt");
    for (const char* name : {"OZM_DIRECTORY", "OZM_MACHINE_TYPE", "R_REGRES_BIN", "P_CURR_PROJ"}) {
        unsetenv(name);
    }
}

TEST(SysQuery, ResolverFileGivesDomainWithoutOuterDotsAndServers) {
    btkString domain;
    std::vector<btkString> servers;
    EXPECT_EQ(btk_dns_config_read(fixture("resolv_domain.conf").c_str(), &domain, &servers), 1);
    EXPECT_STREQ(domain.c_str(), "corp.example");
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_STREQ(servers[0].c_str(), "10.0.0.1");
    EXPECT_STREQ(servers[1].c_str(), "10.0.0.2");

    // The servers of the first read must be gone, so the call replaces the list and doesn't add to
    // it. It answers 0 here although it found a domain.
    EXPECT_EQ(btk_dns_config_read(fixture("resolv_search.conf").c_str(), &domain, &servers), 0);
    EXPECT_STREQ(domain.c_str(), "first.example");
    EXPECT_TRUE(servers.empty());

    // A file that cannot be read also clears the domain left by the call before.
    EXPECT_EQ(btk_dns_config_read("missing.conf", &domain, &servers), 0);
    EXPECT_TRUE(domain.IsEmpty());
}

TEST(SysQuery, UserAndHostNames) {
    btkString user;
    ASSERT_EQ(btk_user_name(&user), 1);
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(user.c_str(), entry->pw_name);

    // Zeroed and one byte larger than the size passed on, so the name is terminated even if
    // gethostname cuts it.
    char expected[256] = {};
    ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
    char host[260];
    EXPECT_EQ(sys_get_host_name(host, static_cast<int32_t>(sizeof host)), 0);
    EXPECT_STREQ(host, expected);
    // Four bytes hold three characters and the terminator. substr also copes with a host name
    // shorter than three.
    char small[4];
    sys_get_host_name(small, static_cast<int32_t>(sizeof small));
    EXPECT_EQ(std::string(small), std::string(expected).substr(0, 3));

    btkString short_name;
    // A short name may not be available on the machine, so it is checked only when the call
    // succeeds.
    if (btk_short_host_name(&short_name) == 1) {
        EXPECT_FALSE(short_name.IsEmpty());
        EXPECT_EQ(short_name.FindChar('.'), -1);
    }
}

TEST(SysQuery, ImageAndProgramNames) {
    const std::string image = own_image();
    ASSERT_FALSE(image.empty());
    const int32_t pid = sys_get_pid();
    EXPECT_EQ(pid, static_cast<int32_t>(getpid()));
    char narrow[4096];
    ASSERT_EQ(btk_process_image_name_mb(pid, narrow, static_cast<int32_t>(sizeof narrow)), 0);
    EXPECT_EQ(narrow, image);
    char16_t wide[4096];
    // The size of the wide form is counted in characters, not bytes.
    ASSERT_EQ(btk_process_image_name(pid, wide, 4096), 0);
    EXPECT_STREQ(btkString(wide).c_str(), image.c_str());
    btkString text;
    EXPECT_EQ(btk_process_image_name_string(&text), 0);
    EXPECT_STREQ(text.c_str(), image.c_str());

    EXPECT_EQ(btk_process_image_name_mb(0, narrow, 10), BTK_E_INVALID_ARG);
    EXPECT_EQ(btk_process_image_name_mb(pid, nullptr, 10), BTK_E_INVALID_ARG);
    EXPECT_EQ(btk_process_image_name(pid, wide, 0), BTK_E_INVALID_ARG);
    // A path that doesn't fit is not cut: the call reports the overflow and leaves an empty
    // string.
    EXPECT_EQ(btk_process_image_name_mb(pid, narrow, 5), BTK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(narrow[0], '\0');
    // This number is above the largest process number Linux gives out, so no such process can
    // exist. The buffer is emptied on this failure too.
    EXPECT_NE(btk_process_image_name_mb(999999999, narrow, 100), 0);
    EXPECT_EQ(narrow[0], '\0');

    char module[4096];
    // Returns the length of the path, and 0 when the buffer is too small for it, as with the 3
    // below.
    EXPECT_EQ(module_file_of_address(module, static_cast<int32_t>(sizeof module)),
              static_cast<int32_t>(image.size()));
    EXPECT_EQ(module, image);
    EXPECT_EQ(module_file_of_address(module, 3), 0);

    btkString base;
    EXPECT_EQ(btk_program_base_name(&base), 0);
    // This is the file name the test program is built under, so renaming the program means
    // changing this line.
    EXPECT_STREQ(base.c_str(), "baselib_sysquery_test");
    EXPECT_EQ(btk_program_base_name(nullptr), BTK_E_INVALID_ARG);
}

TEST(SysQuery, TimeValuesAndTheirText) {
    btkTime epoch(0);
    // A null format selects the default layout, while an empty one gives empty text. Passing true
    // keeps the local time zone out, without which the epoch's text would depend on the machine.
    EXPECT_STREQ(epoch.Format(nullptr, true).c_str(), "Thu Jan 01 00:00:00 70");
    EXPECT_STREQ(epoch.Format("%Y-%m-%d %H:%M", true).c_str(), "1970-01-01 00:00");
    EXPECT_STREQ(epoch.Format("", true).c_str(), "");
    // Text too long for the formatter comes back empty and not cut short.
    EXPECT_STREQ(epoch.Format(std::string(1100, 'x').c_str(), true).c_str(), "");
    btkTime later = epoch;
    // One day and one hour after the epoch, which is why the text below is day 02, hour 01.
    later += 86400 + 3600;
    EXPECT_NE(later, epoch);
    EXPECT_STREQ(later.Format("%d %H", true).c_str(), "02 01");
    later += -(86400 + 3600);
    EXPECT_EQ(later, epoch);
    const btkTime now = btkTime::Now();
    EXPECT_GT(now.Seconds(), 1600000000);
    EXPECT_FALSE(now.Format(nullptr, false).IsEmpty());
}

// The callback is a plain function pointer and can capture nothing, so the lines are gathered in a
// global.
std::vector<std::string> g_lines;

void collect(const char* text) {
    g_lines.emplace_back(text);
}

TEST(SysQuery, TextChannelsHandLinesToTheirCallback) {
    g_lines.clear();
    EXPECT_FALSE(btkTextChannelRef::Get(3).IsSet());
    // A channel without a callback accepts the whole chain of calls and drops the text.
    btkTextChannelRef::Get(3).WriteText("lost").Apply(btk_endl).IfSet(btk_channel_flush);
    EXPECT_TRUE(g_lines.empty());

    btk_channels_set(3, collect);
    // The pieces reach the callback as one text, "pid " and "42" and the line end; the null text
    // adds nothing. The flush that follows leaves no empty entry in the list.
    btkTextChannelRef::Get(3).WriteText("pid ").WriteInt(42).WriteText(nullptr).Apply(btk_endl);
    EXPECT_EQ(btkTextChannelRef::Get(3).IfSet(btk_channel_flush), 1);
    btkTextChannelRef::Get(0).WriteText("next").IfSet(btk_channel_flush);
    btkTextChannelRef::Get(3).WriteText("again").IfSet(btk_channel_flush);
    EXPECT_EQ(g_lines, (std::vector<std::string>{"pid 42\n", "next", "again"}));

    btk_channel_set(3, nullptr);
    EXPECT_FALSE(btkTextChannelRef::Get(3).IsSet());
    // The result has one bit per channel. Bit 3 alone is set here, for the channel cleared two
    // lines above.
    EXPECT_EQ(btk_channels_set(0, collect), 1u << 3);
    EXPECT_EQ(btkTextChannelRef::Get(32).IsSet(), false);
    btk_channels_free();
    EXPECT_FALSE(btkTextChannelRef::Get(0).IsSet());
}

TEST(SysQuery, BoundedCopiesAndSeparators) {
    char text[] = "a\\b|c/d";
    // The slash form turns both the backslash and the bar into slashes. The backslash form turns
    // slashes into backslashes, and the unnamed value 1 changes nothing.
    btk_path_separators(text, BTK_SEPARATORS_SLASH);
    EXPECT_STREQ(text, "a/b/c/d");
    btk_path_separators(text, BTK_SEPARATORS_BACKSLASH);
    EXPECT_STREQ(text, "a\\b\\c\\d");
    btk_path_separators(text, 1);
    EXPECT_STREQ(text, "a\\b\\c\\d");

    char four[8] = "zzzzzzz";
    // The limit includes the terminator, so 4 leaves room for three characters.
    btk_strncpy0(four, "0123456789", 4);
    EXPECT_STREQ(four, "012");

    char16_t wide[4];
    // The source comes first here, while wstr_ncopy below takes the target first. Three characters
    // and the terminator just fit in 4; with a fourth the call answers 1 and empties the target,
    // where wstr_ncopy would cut the text.
    EXPECT_EQ(btk_wcscpy_checked(u"abc", 4, wide), 0);
    EXPECT_EQ(std::u16string(wide), u"abc");
    EXPECT_EQ(btk_wcscpy_checked(u"abcd", 4, wide), 1);
    EXPECT_EQ(wide[0], u'\0');
    wstr_ncopy(wide, u"abcdef", 4);
    EXPECT_EQ(std::u16string(wide), u"abc");

    char bytes[] = "abcdef";
    // Source first again, and the two ranges overlap. Copying byte by byte from the front would
    // read places already overwritten and give "ababaf".
    EXPECT_EQ(btk_bcopy(bytes, bytes + 2, 3), 0);
    EXPECT_STREQ(bytes, "ababcf");
    EXPECT_EQ(btk_bzero(bytes, 2), 0);
    EXPECT_EQ(bytes[1], '\0');
    EXPECT_EQ(bytes[2], 'a');
}

TEST(SysQuery, PrintPairWritesNameAndText) {
    testing::internal::CaptureStdout();
    btk_print_pair("Name", "text");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Name:  text\n");
}

// The base library's readers of the time of day read the system's one clock, so a test's virtual clock
// sets them all.
TEST(SysQuery, TimeOfDayReadersFollowTheSystemClock) {
    // The clock is set in seconds and nanoseconds. 456789000 ns are 456 whole milliseconds, so
    // btkTimeVal gives 456000 microseconds, without the remaining 789, and the log time gives 456.
    plat::clock::VirtualClock clock({1800000123, 456789000});
    EXPECT_EQ(btkTime::Now().Seconds(), 1800000123);
    const btkTimeVal now = btkTimeVal::Now();
    EXPECT_EQ(now.seconds, 1800000123);
    EXPECT_EQ(now.microseconds, 456000);
    const btkLogTime logged = btk_log_now();
    EXPECT_EQ(logged.seconds, 1800000123);
    EXPECT_EQ(logged.millis, 456);
}

} // namespace
