#include "coretools/unicode/overrides.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/unicode/charset.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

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

// The Win32 file calls reach the system through their wide forms: a Unicode name lives through them, a
// name that is not UTF-8 is refused before anything is made, and text results follow the narrow sizes.
TEST_F(OverrideTable, Win32CallsTakeUnicodeNamesAndRefuseInvalidOnes) {
    const char* name = "Win32_Größe_日本語.txt";
    btk_handle file = btk_CreateFileA(name, 0x40000000, 0, nullptr, 2, 0, nullptr);
    ASSERT_NE(file, kBtkInvalidHandle);
    EXPECT_NE(btk_CloseHandle(file), 0);
    EXPECT_TRUE(Listed(name));
    EXPECT_NE(btk_GetFileAttributesA(name), kBtkInvalidFileAttributes);
    btk_find_data_a found{};
    btk_handle scan = btk_FindFirstFileA("Win32_Gr*", &found);
    ASSERT_NE(scan, kBtkInvalidHandle);
    EXPECT_STREQ(found.file_name, name);
    btk_FindClose(scan);
    EXPECT_NE(btk_MoveFileA(name, "Win32_moved_日本.txt"), 0);
    EXPECT_TRUE(Listed("Win32_moved_日本.txt"));
    EXPECT_NE(btk_DeleteFileA("Win32_moved_日本.txt"), 0);

    struct Case {
        const char* what;
        bool (*refused)();
    } cases[] = {
        {"CreateFileA",
         [] {
             return btk_CreateFileA("bad\xC3\x28.txt", 0x40000000, 0, nullptr, 2, 0, nullptr) ==
                    kBtkInvalidHandle;
         }},
        {"CreateDirectoryA", [] { return btk_CreateDirectoryA("bad\xC3\x28.txt", nullptr) == 0; }},
        {"CopyFileA", [] { return btk_CopyFileA("/etc/hostname", "bad\xC3\x28.txt", 0) == 0; }},
        {"GetFileAttributesA", [] { return btk_GetFileAttributesA("\xFF") == kBtkInvalidFileAttributes; }},
    };
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_TRUE(c.refused()) << c.what;
        EXPECT_EQ(errno, EILSEQ) << c.what;
        EXPECT_FALSE(Listed("bad\xC3\x28.txt")) << c.what;
    }

    char cwd[4096];
    const uint32_t needed = btk_GetCurrentDirectoryA(0, nullptr);
    ASSERT_EQ(btk_GetCurrentDirectoryA(sizeof cwd, cwd), needed - 1);
    EXPECT_EQ(std::strlen(cwd) + 1, needed);
    errno = 0;
    char temp[260];
    EXPECT_EQ(btk_GetTempFileNameA(std::string(247, 'a').c_str(), "tmp", 1, temp), 0u);
    EXPECT_EQ(errno, ERANGE);
}

// The registry calls go over the wide ones: names and string data are converted, sizes are those of
// the UTF-8 a caller gets, and a name that fits as UTF-16 but not as UTF-8 asks for more room.
TEST_F(OverrideTable, RegistryCallsConvertNamesAndStringData) {
    btk_hkey key = nullptr;
    uint32_t disposition = 0;
    ASSERT_EQ(btk_RegCreateKeyExA(plat::reg::kCurrentUser, "Software\\Größe", 0, nullptr, 0,
                                  plat::reg::kAllAccess, nullptr, &key, &disposition),
              0);
    const char text[] = "Grüße";
    ASSERT_EQ(btk_RegSetValueExA(key, "名前", 0, plat::reg::kSz, text, sizeof text), 0);
    const char list[] = "ä\0bc\0";
    ASSERT_EQ(btk_RegSetValueExA(key, "Liste", 0, plat::reg::kMultiSz, list, sizeof list), 0);

    // What the wide side sees: UTF-16 with its terminators.
    uint32_t type = 0, size = 0;
    char16_t wide[16] = {};
    size = sizeof wide;
    ASSERT_EQ(btk_RegQueryValueExW(key, u"名前", nullptr, &type, wide, &size), 0);
    EXPECT_EQ(std::u16string(wide), u"Grüße");
    EXPECT_EQ(size, 12u);
    size = sizeof wide;
    ASSERT_EQ(btk_RegQueryValueExW(key, u"Liste", nullptr, &type, wide, &size), 0);
    EXPECT_EQ(std::u16string(wide, 6), std::u16string(u"ä\0bc\0\0", 6));

    // Strings back as UTF-8: measured without a buffer, refused into a small one, copied into one that fits.
    struct Case {
        const char* name;
        uint32_t capacity;
        int32_t result;
        uint32_t size;
        std::string copied;
    };
    const Case cases[] = {
        {"名前", 0, 0, 8, ""},
        {"名前", 4, 234, 8, ""},
        {"名前", 8, 0, 8, std::string(text, sizeof text)},
        {"Liste", 0, 0, 7, ""},
        {"Liste", 5, 234, 7, std::string("ä\0", 3)},
        {"Liste", 7, 0, 7, std::string(list, sizeof list)},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, 'x', sizeof out);
        size = c.capacity;
        EXPECT_EQ(btk_RegQueryValueExA(key, c.name, nullptr, &type, c.capacity != 0 ? out : nullptr, &size),
                  c.result)
            << c.name << " " << c.capacity;
        EXPECT_EQ(size, c.size) << c.name << " " << c.capacity;
        EXPECT_EQ(std::string(out, c.copied.size()), c.copied) << c.name << " " << c.capacity;
    }

    // Value names listed: "名前" is 2 UTF-16 units but 6 UTF-8 bytes.
    char name[16];
    uint32_t name_size = 3;
    size = 0;
    uint32_t value_type = 0;
    EXPECT_EQ(btk_RegEnumValueA(key, 1, name, &name_size, nullptr, &value_type, nullptr, nullptr), 234);
    EXPECT_EQ(name_size, 6u);
    name_size = sizeof name;
    size = sizeof name;
    char data[16] = {};
    EXPECT_EQ(btk_RegEnumValueA(key, 1, name, &name_size, nullptr, &value_type, data, &size), 0);
    EXPECT_STREQ(name, "名前");
    EXPECT_EQ(name_size, 6u);
    EXPECT_EQ(value_type, plat::reg::kSz);
    EXPECT_STREQ(data, text);
    EXPECT_EQ(size, 8u);

    // Key information: lengths as the wide call counts them; a class without its capacity is refused.
    uint32_t values = 0, longest_name = 0;
    EXPECT_EQ(btk_RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                   &longest_name, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(longest_name, 5u) << "\"Liste\", in UTF-16 units";
    char klass[8];
    EXPECT_EQ(btk_RegQueryInfoKeyA(key, klass, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr),
              87);

    btk_hkey parent = nullptr;
    ASSERT_EQ(btk_RegOpenKeyExA(plat::reg::kCurrentUser, "Software", 0, plat::reg::kAllAccess, &parent), 0);
    name_size = 6;
    EXPECT_EQ(btk_RegEnumKeyExA(parent, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr), 234);
    EXPECT_EQ(name_size, 7u) << "\"Größe\" in UTF-8 bytes";

    EXPECT_EQ(btk_RegOpenKeyA(plat::reg::kCurrentUser, "Software\\\xff", &parent), 1113);
    EXPECT_EQ(btk_RegSetValueExA(key, "bad", 0, plat::reg::kSz, "\xff", 2), 1113);
    EXPECT_EQ(btk_RegDeleteValueA(key, "名前"), 0);
    EXPECT_EQ(btk_RegDeleteValueA(key, "Liste"), 0);
    EXPECT_EQ(btk_RegCloseKey(key), 0);
    EXPECT_EQ(btk_RegDeleteKeyA(parent, "Größe"), 0);
    EXPECT_EQ(btk_RegCloseKey(parent), 0);
}

// The character entries answer for Unicode text once the layer is installed (full-width forms give no
// ASCII byte, so that a checked name cannot turn into a path).
TEST_F(OverrideTable, CharacterEntriesAnswerForUnicode) {
    struct Case {
        const char* what;
        int (*entry)(int);
        int unit;
        int expected;
    };
    const Case cases[] = {
        {"multiplication sign is no letter", btk_iswalpha, 0x00D7, 0},
        {"Greek capital alpha", btk_iswupper, 0x0391, 1},
        {"e acute up", btk_towupper, 0x00E9, 0x00C9},
        {"Greek capital sigma down", btk_towlower, 0x03A3, 0x03C3},
        {"full-width A stays no byte", btk_wctob, 0xFF21, -1},
        {"a byte past ASCII", btk_btowc, 0x80, 0xFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry(c.unit), c.expected) << c.what;
    }
    // The keyed tests and transforms, collation and the restartable entries.
    EXPECT_EQ(btk_iswctype(0x00E9, wctype("alpha")), 1);
    EXPECT_EQ(btk_iswctype(0x00E9, wctype_t(0)), 0);
    EXPECT_EQ(btk_towctrans(0x00E9, wctrans("toupper")), 0x00C9);
    EXPECT_GT(btk_wcscoll(u"\xD800", u"\xFFFF"), 0) << "surrogates rank above every other unit";
    EXPECT_LT(btk_wcscoll(u"a", u"b"), 0);
    mbstate_t state{};
    char16_t unit = 0;
    EXPECT_EQ(btk_mbrtowc(&unit, "\xC3\xA9", 2, &state), 2);
    EXPECT_EQ(unit, 0x00E9);
    EXPECT_EQ(btk_mbrlen("a", 1, &state), -1) << "not supported";
    char byte[8];
    EXPECT_EQ(btk_wcrtomb(byte, 'a', &state), -1) << "not supported";
    EXPECT_EQ(btk_stricoll("Äpfel", "äPFEL"), 0);
    EXPECT_EQ(btk_strnicoll("Äpfel", "äpfelmus", 6), 0);
    EXPECT_NE(btk_strncoll("Apfel", "apfel", 5), 0);
    // Multibyte spans and counts step by characters.
    EXPECT_EQ(btk_mbscspn("a\xC3\x9F" "c", "c"), 3u);
    EXPECT_EQ(btk_mbsnbcnt("\xC3\x9F" "ab", 2), 3u);
    EXPECT_EQ(btk_mbsnccnt("\xC3\x9F" "ab", 3), 2u);
    EXPECT_STREQ(btk_mbsstr("x\xC3\x9Fy", "\xC3\x9Fy"), "\xC3\x9Fy");
}

// Words that are not UTF-8 are refused before a program starts or a folder is scanned.
TEST_F(OverrideTable, ProgramStartsAndScansRefuseWordsThatAreNotUtf8) {
    const char* const bad_argument[] = {"/bin/echo", "\xFF", nullptr};
    const char* const good[] = {"/bin/true", nullptr};
    const char* const bad_environment[] = {"A=\xC3\x28", nullptr};
    btk_finddata data{};
    struct Case {
        const char* what;
        intptr_t (*call)(const char* const*, const char* const*, const char* const*, btk_finddata*);
    } cases[] = {
        {"spawn argument", [](auto a, auto, auto, auto) { return btk_spawnv(kBtkSpawnWait, a[0], a); }},
        {"spawn environment",
         [](auto, auto g, auto e, auto) { return btk_spawnve(kBtkSpawnWait, g[0], g, e); }},
        {"exec path", [](auto, auto g, auto, auto) { return btk_execv("/bin/\xFF", g); }},
        {"exec argument", [](auto a, auto, auto, auto) { return btk_execvp("echo", a); }},
        {"scan pattern", [](auto, auto, auto, auto d) { return btk_findfirst64("\xFF*", d); }},
    };
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_EQ(c.call(bad_argument, good, bad_environment, &data), -1) << c.what;
        EXPECT_EQ(errno, EILSEQ) << c.what;
    }
}

TEST_F(OverrideTable, ProgramsAndScansSeeUnicodeWordsAsTheyStand) {
    const char* const argv[] = {"/bin/sh", "-c",           "printf %s \"$1\" > started.txt",
                                "sh",      "Größe_日本語", nullptr};
    EXPECT_EQ(btk_spawnv(kBtkSpawnWait, argv[0], argv), 0);
    FILE* f = std::fopen("started.txt", "rb");
    ASSERT_NE(f, nullptr);
    char got[64] = {};
    EXPECT_GT(std::fread(got, 1, sizeof got - 1, f), 0u);
    std::fclose(f);
    EXPECT_STREQ(got, "Größe_日本語");

    FILE* made = btk_fopen("Größe_scan.txt", "w");
    ASSERT_NE(made, nullptr);
    btk_fclose(made);
    btk_finddata data{};
    const intptr_t handle = btk_findfirst64("Größe_sc*", &data);
    ASSERT_NE(handle, -1);
    EXPECT_STREQ(data.name, "Größe_scan.txt");
    EXPECT_EQ(btk_findnext64(handle, &data), -1);
    btk_findclose(handle);
    btk_unlink("Größe_scan.txt");
    btk_unlink("started.txt");
}

// A name handed out without a buffer stays in the calling thread's slot of the layer's key until
// that thread's next call; other threads have their own.
TEST_F(OverrideTable, TemporaryNamesWithoutABufferLiveInTheThreadsSlot) {
    thrLocalObject* key = btk_unicode_layer_key();
    ASSERT_NE(key, nullptr);
    char buffer[kBtkTmpNameMax];
    ASSERT_EQ(btk_tmpnam(buffer), buffer);
    const std::string first = btk_tmpnam(nullptr);
    char* second = btk_tmpnam(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(thr_local_get(key), second);
    std::string other;
    std::thread([&other, key] {
        other = btk_tmpnam(nullptr);
        EXPECT_EQ(static_cast<const char*>(thr_local_get(key)), other);
    }).join();
    EXPECT_EQ(thr_local_get(key), second) << "the other thread's name went to its own slot";
    for (const std::string& name : {std::string(buffer), first, std::string(second), other}) {
        EXPECT_EQ(btk_unlink(name.c_str()), 0) << name << ": each name is a file just made";
    }

    // _tempnam: the prefix as it stands, or refused when it is no UTF-8.
    ::setenv("TMPDIR", ".", 1);
    char* named = btk_tempnam(nullptr, "Größe");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(std::string(named).rfind("./Größe", 0), 0u) << named;
    std::free(named);
    errno = 0;
    EXPECT_EQ(btk_tempnam(nullptr, "\xC3\x28"), nullptr);
    EXPECT_EQ(errno, EILSEQ);
    ::unsetenv("TMPDIR");
}

} // namespace
