#include "coretools/unicode/overrides.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

class OverrideTable : public testing::Test {
protected:
    void SetUp() override { btk_unicode_install_overrides(btk_rtlcore_published_record()); }
};

bool Listed(const char* name) {
    DIR* dir = opendir(".");
    bool found = false;
    while (dirent* e = readdir(dir)) {
        found = found || std::strcmp(e->d_name, name) == 0;
    }
    closedir(dir);
    return found;
}

TEST_F(OverrideTable, UnicodeNameLivesThroughTheFileCalls) {
    const char* name = "Größe_日本語.txt";
    const char* renamed = "Größe_日本語_2.txt";
    FILE* f = btk_fopen(name, "w");
    ASSERT_NE(f, nullptr);
    EXPECT_GE(btk_fputs("x\n", f), 0);
    EXPECT_EQ(btk_fclose(f), 0);
    struct stat st {};
    ASSERT_EQ(btk_stat(name, &st), 0);
    EXPECT_EQ(st.st_size, 2);
    EXPECT_TRUE(Listed(name));
    ASSERT_EQ(btk_rename(name, renamed), 0);
    EXPECT_FALSE(Listed(name));
    EXPECT_TRUE(Listed(renamed));
    const int fd = btk_open(renamed, O_RDONLY);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(btk_unlink(renamed), 0);
    EXPECT_FALSE(Listed(renamed));
}

TEST_F(OverrideTable, InvalidUtf8NeverReachesTheSystem) {
    errno = 0;
    EXPECT_EQ(btk_fopen("bad\xC3\x28.txt", "w"), nullptr);
    EXPECT_EQ(errno, EILSEQ);
    errno = 0;
    EXPECT_EQ(btk_system("echo \xFF"), -1);
    EXPECT_EQ(errno, EILSEQ);
    EXPECT_FALSE(Listed("bad\xC3\x28.txt"));
}

TEST_F(OverrideTable, TextResultsHonourTheCallersBuffer) {
    char small[2];
    errno = 0;
    EXPECT_EQ(btk_getcwd(small, sizeof small), nullptr);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    EXPECT_EQ(btk_getcwd(small, 0), nullptr);
    EXPECT_EQ(errno, EILSEQ);
    char cwd[4096];
    ASSERT_NE(btk_getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(cwd[0], '/');

    std::tm time{};
    time.tm_year = 126;
    // "ä" takes two bytes: a four-byte buffer keeps "aä" and never half of the second "ä".
    char out[4] = "zzz";
    EXPECT_EQ(btk_strftime(out, sizeof out, "aää%Y", &time), 3u);
    EXPECT_STREQ(out, "aä");

    EXPECT_EQ(btk_putenv("NOEQUALS"), -1);
    EXPECT_EQ(btk_putenv("I18N_TEST_VALUE=Größe"), 0);
    EXPECT_STREQ(btk_getenv("I18N_TEST_VALUE"), "Größe");
    EXPECT_EQ(btk_getenv(""), nullptr);
}

} // namespace
