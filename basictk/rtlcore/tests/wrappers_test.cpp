// The system wrapper table: base and override layers, their removal and reset, and the entries
// whose behaviour is the table's own (open, socket sets, temporary names, stdio records).
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

char g_base_value[] = "from-base";
char g_override_value[] = "from-override";
char* base_getenv(const char*) {
    return g_base_value;
}
char* override_getenv(const char*) {
    return g_override_value;
}

std::string text(const char* s) {
    return s ? s : "(null)";
}

TEST(WrapperTable, BaseAndOverrideLayers) {
    ::setenv("WRAPPER_PROBE", "real", 1);
    btk_op_record base{};
    base.op[BTK_OP_GETENV] = reinterpret_cast<void*>(base_getenv);
    btk_rtl_install_base(&base);
    EXPECT_EQ(text(btk_getenv("WRAPPER_PROBE")), "from-base");
    EXPECT_EQ(text(btk_getenv_base("WRAPPER_PROBE")), "from-base");

    btk_op_record over{};
    over.op[BTK_OP_GETENV] = reinterpret_cast<void*>(override_getenv);
    btk_rtl_install_overrides(&over);
    EXPECT_EQ(text(btk_getenv("WRAPPER_PROBE")), "from-override");
    EXPECT_EQ(text(btk_getenv_base("WRAPPER_PROBE")), "from-base")
        << "an override can reach what it overrides";

    btk_rtl_reset_base();
    EXPECT_EQ(text(btk_getenv("WRAPPER_PROBE")), "from-override") << "reset keeps an overridden current slot";
    EXPECT_EQ(text(btk_getenv_base("WRAPPER_PROBE")), "real");

    btk_rtl_remove_overrides();
    EXPECT_EQ(text(btk_getenv("WRAPPER_PROBE")), "real");
}

TEST(WrapperTable, NullPositionsAndUnusedPositionsChangeNothing) {
    btk_op_record rec{};
    rec.op[1] = reinterpret_cast<void*>(override_getenv);
    rec.op[300] = reinterpret_cast<void*>(override_getenv);
    btk_rtl_install_base(&rec);
    btk_rtl_install_overrides(&rec);
    ::setenv("WRAPPER_PROBE", "real", 1);
    EXPECT_EQ(text(btk_getenv("WRAPPER_PROBE")), "real");
}

// The built-in character set: keyed tests and transforms for ASCII, collation by unit, byte-wise
// multibyte spans and counts, no restartable whole-text conversions.
TEST(WrapperTable, BuiltInCharacterEntriesAreThePlainOnes) {
    btk_rtl_reset_base();
    EXPECT_EQ(btk_iswctype('a', wctype("alpha")), 1);
    EXPECT_EQ(btk_iswctype(0xE9, wctype("alpha")), 0);
    EXPECT_EQ(btk_towctrans('a', wctrans("toupper")), 'A');
    EXPECT_EQ(btk_towctrans(0xE9, wctrans("toupper")), 0xE9);
    EXPECT_LT(btk_wcscoll(u"\xD800", u"\xFFFF"), 0);
    mbstate_t state{};
    char16_t unit = 0;
    EXPECT_EQ(btk_mbrtowc(&unit, "\xC3\xA9", 2, &state), 2);
    EXPECT_EQ(btk_mbrlen("a", 1, &state), 1);
    const char16_t* wide = u"a";
    char out[4];
    EXPECT_EQ(btk_wcsrtombs(out, &wide, sizeof out, &state), -1);
    EXPECT_EQ(btk_strncoll("ab", "ac", 1), 0);
    EXPECT_EQ(btk_stricoll("AB", "ab"), 0);
    EXPECT_EQ(btk_strnicoll("ABc", "abd", 2), 0);
    EXPECT_EQ(btk_ismbblead(0xC3), 0);
    EXPECT_EQ(btk_mbsnbcnt("abc", 2), 2u);
    EXPECT_EQ(btk_mbsnccnt("abc", 5), 3u);
    EXPECT_EQ(btk_mbscspn("abc", "c"), 2u);
    EXPECT_EQ(btk_mbsspn("aab", "a"), 2u);
    EXPECT_STREQ(btk_mbsstr("abc", "bc"), "bc");
}

TEST(WrapperTable, OpenPassesThePermissionOnlyWhenCreating) {
    const std::string path = "wrapper_open_probe";
    ::unlink(path.c_str());
    const int fd = btk_open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptors are not inherited by started programs";
    btk_close(fd);
    const int again = btk_open(path.c_str(), O_RDONLY);
    EXPECT_GE(again, 0);
    btk_close(again);
    EXPECT_EQ(btk_remove(path.c_str()), 0);
}

TEST(WrapperTable, SocketSetHoldsAtMost64) {
    btk_fd_set set;
    btk_FD_ZERO(&set);
    for (int s = 100; s < 164; ++s)
        btk_FD_SET(s, &set);
    EXPECT_EQ(set.count, 64u);
    btk_FD_SET(500, &set);
    EXPECT_EQ(set.count, 64u);
    EXPECT_FALSE(btk_FD_ISSET(500, &set));
    btk_FD_CLR(100, &set);
    EXPECT_EQ(set.count, 63u);
    EXPECT_EQ(set.sockets[0], 101) << "removal closes the gap";
    EXPECT_EQ(btk_FD_SET(101, &set), 0) << "a socket already present is not added twice";
}

TEST(WrapperTable, TemporaryNamesUseTheTemporaryFolder) {
    ::setenv("TMPDIR", ".", 1);
    char* name = btk_tempnam(nullptr, "ab");
    ASSERT_NE(name, nullptr);
    const std::string n = name;
    std::free(name);
    ASSERT_EQ(n.size(), 2u + 2u + 8u);
    EXPECT_EQ(n.substr(0, 4), "./ab");
    for (char c : n.substr(4))
        EXPECT_NE(std::strchr("0123456789abcdefghijklmnopqrstuvwxyz_-", c), nullptr);
    ::unsetenv("TMPDIR");
}

size_t g_captured = 0;
size_t capture_fwrite(const void*, size_t size, size_t count, FILE*, btk_stdio_record*) {
    g_captured += size * count;
    return count;
}

TEST(WrapperTable, StdioRecordRedirectsOneDescriptor) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    btk_stdio_record* r = btk_stdio_record_of(f);
    const btk_stdio_record saved = *r;
    r->fwrite = capture_fwrite;
    EXPECT_EQ(btk_fprintf(f, "%s-%d", "abc", 12), 6);
    EXPECT_EQ(g_captured, 6u);
    *r = saved;
    EXPECT_EQ(btk_fprintf(f, "x"), 1);
    EXPECT_EQ(btk_ftelli64(f), 1);
    EXPECT_EQ(btk_fflush(nullptr), 0);
    std::fclose(f);
}

// Records are filled on first use: threads asking for descriptors never used before all get whole
// copies of the template.
TEST(WrapperTable, StdioRecordsOfNewDescriptorsAreTheTemplate) {
    const btk_stdio_record* tmpl = btk_rtlcore_published_record()->stdio_template;
    std::vector<FILE*> files;
    for (int i = 0; i < 16; ++i) {
        files.push_back(std::tmpfile());
        ASSERT_NE(files.back(), nullptr);
    }
    std::vector<std::thread> threads;
    std::atomic<int> whole{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (FILE* f : files) {
                whole += std::memcmp(btk_stdio_record_of(f), tmpl, sizeof *tmpl) == 0;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(whole.load(), 8 * 16);
    for (FILE* f : files)
        std::fclose(f);
}

TEST(WrapperTable, PublishedRecordCarriesTheInstallers) {
    const btk_rtlcore_record* r = btk_rtlcore_published_record();
    EXPECT_EQ(r->std_out, stdout);
    EXPECT_EQ(r->install_base, &btk_rtl_install_base);
    EXPECT_EQ(r->remove_overrides, &btk_rtl_remove_overrides);
    EXPECT_EQ(r->stdio_records, btk_stdio_record_of(stdin));
    EXPECT_EQ(btk_parse_digits("0042x"), 42);
    EXPECT_EQ(btk_wcsnlen(u"abcdef", 4), 4u);
    const char16_t* w = u"abcabc";
    EXPECT_EQ(btk_wcsnrchr(w, u'a', 6), w + 3);
    EXPECT_EQ(btk_wcsnchr(w, u'c', 2), nullptr);
}

TEST(WrapperTable, Win32FileCallsOnThisPlatform) {
    ASSERT_TRUE(btk_CreateDirectoryA("w32dir", nullptr));
    EXPECT_EQ(btk_GetFileAttributesW(u"w32dir"), 0x10u);
    EXPECT_EQ(btk_GetFileAttributesA("w32dir/none"), kBtkInvalidFileAttributes);
    FILE* f = std::fopen("w32dir/a", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("content", f);
    std::fclose(f);
    EXPECT_EQ(btk_GetFileAttributesA("w32dir/a"), 0x80u);
    EXPECT_TRUE(btk_CopyFileA("w32dir/a", "w32dir/b", 1));
    EXPECT_FALSE(btk_CopyFileW(u"w32dir/a", u"w32dir/b", 1)) << "the target exists";
    EXPECT_FALSE(btk_MoveFileA("w32dir/a", "w32dir/b")) << "MoveFile keeps an existing target";
    EXPECT_TRUE(btk_MoveFileExW(u"w32dir/a", u"w32dir/b", 0x1));
    EXPECT_EQ(btk_GetFileAttributesA("w32dir/a"), kBtkInvalidFileAttributes);
    char full[4096];
    char* part = nullptr;
    const uint32_t n = btk_GetFullPathNameA("w32dir/b", sizeof full, full, &part);
    EXPECT_EQ(n, std::strlen(full));
    EXPECT_EQ(std::string(part), "b");
    EXPECT_EQ(btk_GetFullPathNameA("w32dir/b", 2, full, nullptr), n + 1) << "too small: the size needed";
    part = full;
    EXPECT_GT(btk_GetFullPathNameA("w32dir/", sizeof full, full, &part), 0u);
    EXPECT_EQ(part, nullptr) << "a name ending in a separator has no file part: " << full;
    char cwd_narrow[4096];
    const uint32_t narrow_length = btk_GetCurrentDirectoryA(sizeof cwd_narrow, cwd_narrow);
    EXPECT_EQ(btk_GetCurrentDirectoryA(0, nullptr), narrow_length + 1) << "size 0: the size needed";
    char16_t cwd[4096];
    const uint32_t wn = btk_GetCurrentDirectoryW(4096, cwd);
    EXPECT_GT(wn, 0u);
    EXPECT_EQ(btk_GetCurrentDirectoryW(1, cwd), wn + 1);
    EXPECT_TRUE(btk_DeleteFileA("w32dir/b"));
    EXPECT_TRUE(btk_RemoveDirectoryW(u"w32dir"));
}

} // namespace

namespace {

int32_t g_fake_calls = 0;
int32_t fake_converter(char16_t* out, int32_t capacity, int32_t* count, const char*, int32_t, uint32_t) {
    ++g_fake_calls;
    if (out && capacity > 0)
        out[0] = 0;
    if (count)
        *count = 0;
    return 0;
}

// Runs last: switching the Unicode mode off lasts for the life of the process.
TEST(WrapperTableUnicode, DisablingPutsTheBuiltInConvertersBack) {
    btk_op_record base{};
    base.op[BTK_OP_MBS_TO_WCS_FLAGS] = reinterpret_cast<void*>(fake_converter);
    btk_rtl_install_base(&base);
    char16_t out[8];
    int32_t n = 0;
    btk_mbs_to_wcs_flags(out, 8, &n, "ab", -1, 0);
    EXPECT_EQ(g_fake_calls, 1);
    EXPECT_TRUE(btk_unicode_enabled());
    btk_unicode_disable();
    EXPECT_FALSE(btk_unicode_enabled());
    EXPECT_EQ(btk_mbs_to_wcs_flags(out, 8, &n, "ab", -1, 0), 0);
    EXPECT_EQ(g_fake_calls, 1);
    EXPECT_EQ(std::u16string(out), u"ab");
}

} // namespace
