// The wrapper table's registry, program, directory-scan, temporary-name, handle and time positions,
// called through their entries.
#include "basictk/rtlcore/srcwrappers/star_match.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/clock/clock.h"
#include "platform/registry/registry.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// True for a regular file; a directory or a missing path gives false. stat follows symbolic links,
// so a link to a file counts. mode receives the nine permission bits and is left untouched when
// the answer is false.
bool is_file(const char* path, mode_t* mode = nullptr) {
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (mode)
        *mode = st.st_mode & 0777;
    return true;
}

TEST(WrapperRegistry, ValuesRoundTripWithTheSizesCallersExpect) {
    btk_hkey key = nullptr;
    uint32_t disposition = 0;
    ASSERT_EQ(btk_RegCreateKeyExA(plat::reg::kCurrentUser, "Software\\Ulmar\\Probe", 0, nullptr, 0,
                                  plat::reg::kAllAccess, nullptr, &key, &disposition),
              0);
    // Holds as long as the key doesn't exist beforehand, which is why the test deletes it at its
    // end.
    EXPECT_EQ(disposition, plat::reg::kCreatedNewKey);
    const char text[] = "Grüße";
    // sizeof counts the terminator. In UTF-8 the text takes 7 bytes, two each for ü and ß, so 8
    // are stored.
    ASSERT_EQ(btk_RegSetValueExA(key, "Greeting", 0, plat::reg::kSz, text, sizeof text), 0);

    uint32_t type = 0, size = 0;
    // A null data pointer asks for the type and size alone.
    EXPECT_EQ(btk_RegQueryValueExA(key, "greeting", nullptr, &type, nullptr, &size), 0)
        << "names ignore case";
    EXPECT_EQ(type, plat::reg::kSz);
    EXPECT_EQ(size, sizeof text) << "narrow size: UTF-8 bytes with the terminator";
    char small[4];
    // size is read as the buffer's capacity and overwritten with the value's size, so it has to be
    // set again before each call. Here 4 goes in and 8 comes back along with the 234.
    size = sizeof small;
    EXPECT_EQ(btk_RegQueryValueExA(key, "Greeting", nullptr, &type, small, &size), 234);
    EXPECT_EQ(size, sizeof text);

    char16_t wide[16] = {};
    size = sizeof wide;
    EXPECT_EQ(btk_RegQueryValueExW(key, u"Greeting", nullptr, &type, wide, &size), 0);
    // Five units and the terminator, two bytes each: 12, against 8 in the narrow form of the same
    // value.
    EXPECT_EQ(size, (std::char_traits<char16_t>::length(u"Grüße") + 1) * 2) << "wide size: UTF-16 bytes";
    EXPECT_EQ(std::u16string(wide), u"Grüße");

    char name[32];
    uint32_t name_size = sizeof name;
    EXPECT_EQ(btk_RegEnumValueA(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(name), "Greeting");
    name_size = sizeof name;
    // Index 1 is one past the single value, so this is the result that ends an enumeration loop.
    EXPECT_EQ(btk_RegEnumValueA(key, 1, name, &name_size, nullptr, nullptr, nullptr, nullptr), 259);

    EXPECT_EQ(btk_RegDeleteValueA(key, "Greeting"), 0);
    EXPECT_EQ(btk_RegQueryValueExA(key, "Greeting", nullptr, &type, nullptr, &size), 2);
    EXPECT_EQ(btk_RegCloseKey(key), 0);

    btk_hkey opened = nullptr;
    EXPECT_EQ(
        btk_RegOpenKeyExA(plat::reg::kCurrentUser, "Software\\Ulmar\\Missing", 0, plat::reg::kRead, &opened),
        2);
    // The key outlives the handle closed above and opens again by its path.
    EXPECT_EQ(btk_RegOpenKeyW(plat::reg::kCurrentUser, u"Software\\Ulmar\\Probe", &opened), 0);
    // Started at 9 so that a count of 0 proves the call wrote it.
    uint32_t sub_keys = 9, values = 9;
    EXPECT_EQ(btk_RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr, &values,
                                   nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(sub_keys, 0u);
    EXPECT_EQ(values, 0u);
    EXPECT_EQ(btk_RegCloseKey(opened), 0);
    EXPECT_EQ(btk_RegDeleteKeyA(plat::reg::kCurrentUser, "Software\\Ulmar\\Probe"), 0);
}

// Counts the calls that reach counting_query, so the test can tell that the last query went
// elsewhere.
int32_t g_override_calls = 0;
// Returns 5, which differs from the 2 that the built-in query gives for a missing value, so the
// result alone shows who answered.
int32_t counting_query(btk_hkey, const char*, uint32_t*, uint32_t*, void*, uint32_t*) {
    ++g_override_calls;
    return 5;
}

TEST(WrapperRegistry, AnOverrideReplacesTheStandIn) {
    // The braces zero the record, leaving just the one entry set below.
    btk_op_record over{};
    // The slot is an untyped pointer, so the compiler can't check the signature: counting_query
    // must match the entry's parameters exactly.
    over.op[BTK_OP_REGQUERYVALUEEXA] = reinterpret_cast<void*>(counting_query);
    btk_rtl_install_overrides(&over);
    uint32_t size = 0;
    EXPECT_EQ(btk_RegQueryValueExA(plat::reg::kCurrentUser, "x", nullptr, nullptr, nullptr, &size), 5);
    // The override has to go before the next query, and before other tests use the table. The
    // check above is an EXPECT, so a mismatch there doesn't skip this line.
    btk_rtl_remove_overrides();
    EXPECT_EQ(btk_RegQueryValueExA(plat::reg::kCurrentUser, "x", nullptr, nullptr, nullptr, &size), 2);
    EXPECT_EQ(g_override_calls, 1);
}

TEST(WrapperPrograms, ArgumentsReachTheProgramAsTheyStand) {
    // A word full of shell syntax must arrive as one literal argument.
    const char* argv[] = {"sh",   "-c", "printf '%s' \"$1\" > spawn_out.txt; exit 3", "sh", "a b;$(false)|*",
                          nullptr};
    // Waiting mode returns the program's exit status. In the argument list the second "sh" becomes
    // $0 and the odd word becomes $1; printf '%s' adds no newline, so the file holds exactly that
    // word.
    EXPECT_EQ(btk_spawnv(kBtkSpawnWait, "/bin/sh", argv), 3);
    EXPECT_EQ(ulmar::test::read_file("spawn_out.txt"), "a b;$(false)|*");

    const char16_t* wargv[] = {u"sh", u"-c", u"printf '%s' \"$PROBE\" > wide_out.txt", nullptr};
    // The program sees this environment: the shell expands $PROBE, and the text written is the
    // UTF-8 form of the wide value.
    const char16_t* wenv[] = {u"PROBE=wärts", nullptr};
    EXPECT_EQ(btk_wspawnvpe(kBtkSpawnWait, u"sh", wargv, wenv), 0);
    EXPECT_EQ(ulmar::test::read_file("wide_out.txt"), "wärts");
}

TEST(WrapperPrograms, NoWaitGivesAProcessIdToWaitFor) {
    const char* argv[] = {"sh", "-c", "exit 7", nullptr};
    const intptr_t pid = btk_spawnvp(kBtkSpawnNoWait, "sh", argv);
    // Fatal because waitpid gives 0 and negative values another meaning: it would wait for a group
    // of children or for any child.
    ASSERT_GT(pid, 0);
    int status = 0;
    // Without waiting mode the caller has to collect the child itself; until then the exit status
    // is kept for it.
    ASSERT_EQ(::waitpid(static_cast<pid_t>(pid), &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(WrapperPrograms, FailuresAreReported) {
    const char* argv[] = {"sh", "-c", "exit 0", nullptr};
    struct Case {
        const char* what;
        intptr_t result;
    };
    errno = 0;
    // The calls run while the array is being filled, before the first check. The last one must
    // fail, since an exec that succeeded would replace the test process.
    const Case cases[] = {
        {"missing program", btk_spawnv(kBtkSpawnWait, "/nonexistent/program", argv)},
        {"bare name without the search is not looked up in PATH", btk_spawnv(kBtkSpawnWait, "sh", argv)},
        {"unknown mode", btk_spawnvp(9, "sh", argv)},
        {"no argv", btk_spawnvp(kBtkSpawnWait, "sh", nullptr)},
        {"exec of a missing program returns", btk_execv("/nonexistent/program", argv)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, -1) << c.what;
}

class WrapperFind : public ::testing::Test {
protected:
    void SetUp() override {
        ::mkdir("scan", 0755);
        ::mkdir("scan/d", 0755);
        // Five bytes in each file, the size the attribute test expects. SetUp runs before each
        // test and can meet the tree left by the previous one: opening truncates the files and the
        // mkdir results are not checked.
        for (const char* f : {"scan/a.txt", "scan/B.TXT", "scan/c.dat", "scan/noext"})
            std::ofstream(f) << "12345";
    }
    // Collects the names of a whole scan in sorted order. The functions and the data type are
    // parameters, so any first/next pair with the same shape and a name member can be driven.
    template <class First, class Next, class Data>
    std::vector<std::string> names(First first, Next next, const char* pattern, Data* data) {
        std::vector<std::string> out;
        const intptr_t h = first(pattern, data);
        // A scan that finds nothing gives no handle, so there is nothing to continue or close. The
        // marker keeps this case apart from an empty list.
        if (h == -1)
            return {"(none)"};
        // The first call already fills data with the first match, so the name is stored before
        // next overwrites it.
        do
            out.push_back(data->name);
        while (next(h, data) == 0);
        // Checked right after the loop, before the close can change errno: ENOENT tells the normal
        // end of a scan from a failure.
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(btk_findclose(h), 0);
        // Directories are read in no fixed order. Sorting is by byte, so "B.TXT" comes before
        // "a.txt" in the expected lists.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(WrapperFind, PatternsSelectTheNames) {
    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    };
    // "*.*" also selects names without a dot, such as "d" and "noext". A backslash separates
    // folders like a slash, and case is ignored.
    const Case cases[] = {
        {"scan/*", {".", "..", "B.TXT", "a.txt", "c.dat", "d", "noext"}},
        {"scan/*.*", {".", "..", "B.TXT", "a.txt", "c.dat", "d", "noext"}},
        {"scan\\*.txt", {"B.TXT", "a.txt"}},
        {"scan/?.dat", {"c.dat"}},
        {"scan/*x*", {"B.TXT", "a.txt", "noext"}},
        {"scan/zz*", {"(none)"}},
        {"missing/*", {"(none)"}},
    };
    btk_finddata data;
    for (const Case& c : cases)
        EXPECT_EQ(names(btk_findfirst64, btk_findnext64, c.pattern, &data), c.expected) << c.pattern;
}

TEST_F(WrapperFind, EntriesCarryAttributesAndSizes) {
    btk_finddata data;
    // A pattern without wildcards gives the entry itself, not the contents of the folder.
    const intptr_t h = btk_findfirst64("scan/d", &data);
    ASSERT_NE(h, -1);
    EXPECT_EQ(data.attrib & 0x10, 0x10u);
    btk_findclose(h);

    btk_find_data_w wide;
    btk_handle f = btk_FindFirstFileW(u"scan/c.dat", &wide);
    ASSERT_NE(f, kBtkInvalidHandle);
    EXPECT_EQ(std::u16string(wide.file_name), u"c.dat");
    EXPECT_EQ(wide.size_low, 5u);
    EXPECT_EQ(wide.attributes, 0x80u);
    // One name, one match: the next step returns 0 for the end. In this family nonzero means
    // success, the reverse of btk_findnext64 and btk_findclose, where 0 does.
    EXPECT_EQ(btk_FindNextFileW(f, &wide), 0);
    EXPECT_NE(btk_FindClose(f), 0);

    btk_find_data_a narrow;
    EXPECT_EQ(btk_FindFirstFileA("scan/none*", &narrow), kBtkInvalidHandle);
    EXPECT_EQ(errno, ENOENT);
}

TEST(WrapperTempNames, EveryNameIsAFileMadeForTheCaller) {
    ::mkdir("tmpdir", 0700);
    char dir[4096];
    ASSERT_NE(::getcwd(dir, sizeof dir), nullptr);
    const std::string tmp = std::string(dir) + "/tmpdir";
    ::setenv("TMPDIR", tmp.c_str(), 1);

    char a[kBtkTmpNameMax], b[kBtkTmpNameMax];
    ASSERT_EQ(btk_tmpnam(a), a);
    ASSERT_EQ(btk_tmpnam(b), b);
    EXPECT_NE(std::string(a), std::string(b));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::string(a).rfind(tmp + "/", 0), 0u) << a;
    mode_t mode = 0;
    EXPECT_TRUE(is_file(a, &mode));
    EXPECT_EQ(mode, 0600u);

    // A writable array, because the name is built in place over the six X.
    char templ[] = "mkXXXXXX";
    ASSERT_EQ(btk_mktemp(templ), templ);
    EXPECT_STRNE(templ, "mkXXXXXX");
    EXPECT_TRUE(is_file(templ));
    // Four X are too few: the call returns null with EINVAL.
    char bad[] = "mkXXXX";
    EXPECT_EQ(btk_mktemp(bad), nullptr);
    EXPECT_EQ(errno, EINVAL);

    char16_t wtempl[] = u"wXXXXXX";
    ASSERT_EQ(btk_wmktemp(wtempl), wtempl);
    char narrow[16];
    // Seven units and the terminator make the eight copied.
    for (int i = 0; i < 8; ++i)
        narrow[i] = static_cast<char>(wtempl[i]);
    EXPECT_TRUE(is_file(narrow));

    char made[kBtkTmpNameMax];
    // With number 0 the call picks the number and creates the file. Only the first three
    // characters of the prefix are used: "abcdef" becomes "abc", followed by the number in
    // upper-case hex.
    const uint32_t number = btk_GetTempFileNameA("tmpdir", "abcdef", 0, made);
    ASSERT_NE(number, 0u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "tmpdir/abc%X.TMP", number);
    EXPECT_EQ(std::string(made), expected);
    EXPECT_TRUE(is_file(made));
    EXPECT_EQ(btk_GetTempFileNameA("tmpdir", "q", 0x2A, made), 0x2Au);
    EXPECT_EQ(std::string(made), "tmpdir/q2A.TMP");
    EXPECT_FALSE(is_file(made)) << "a number of the caller's only names the file";
    // "tmpdir/" is 7 characters, so the folder name is 246 long, the longest accepted. One more
    // character gives 0 and ERANGE below.
    const std::string longest = "tmpdir/" + std::string(246 - 7, 'd');
    EXPECT_EQ(btk_GetTempFileNameA(longest.c_str(), "q", 0x2A, made), 0x2Au);
    errno = 0;
    EXPECT_EQ(btk_GetTempFileNameA((longest + "d").c_str(), "q", 0x2A, made), 0u);
    EXPECT_EQ(errno, ERANGE);
    ::unsetenv("TMPDIR");
}

TEST(WrapperHandles, CreateFileDispositions) {
    ::unlink("handle.bin");
    btk_handle h = btk_CreateFileA("handle.bin", 0xC0000000u, 0, nullptr, 1, 0, nullptr);
    ASSERT_NE(h, kBtkInvalidHandle);
    // The handle is the file descriptor carried in a pointer, so it can be used with write
    // directly.
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(h));
    EXPECT_EQ(::write(fd, "abc", 3), 3);
    EXPECT_NE(btk_CloseHandle(h), 0);
    EXPECT_EQ(btk_CreateFileA("handle.bin", 0x40000000u, 0, nullptr, 1, 0, nullptr), kBtkInvalidHandle)
        << "create new refuses an existing file";
    EXPECT_EQ(errno, EEXIST);
    // Disposition 3 opens what exists and creates nothing, so the absent name gives the invalid
    // handle.
    EXPECT_EQ(btk_CreateFileW(u"absent.bin", 0x80000000u, 0, nullptr, 3, 0, nullptr), kBtkInvalidHandle);
    // Disposition 5 empties the file on opening: the three bytes written above are gone
    // afterwards.
    h = btk_CreateFileW(u"handle.bin", 0x40000000u, 0, nullptr, 5, 0, nullptr);
    ASSERT_NE(h, kBtkInvalidHandle);
    btk_CloseHandle(h);
    EXPECT_EQ(ulmar::test::read_file("handle.bin"), "") << "truncate existing";
    EXPECT_EQ(btk_CloseHandle(kBtkInvalidHandle), 0);
}

int64_t millis(const plat::clock::WallTime& t) {
    // Integer division drops the rest: 1999999 nanoseconds count as 1 millisecond. The bounds and
    // the tested value must be cut the same way to be comparable.
    return t.seconds * 1000 + t.nanoseconds / 1000000;
}

// Against the clock the wrappers read: glibc's time() reads a coarser one that can lag by a second.
TEST(WrapperTime, FtimeGivesTheTimeWithMilliseconds) {
    btk_timeb t{};
    const int64_t before = millis(plat::clock::wall_now());
    EXPECT_EQ(btk_ftime(&t), 0);
    const int64_t after = millis(plat::clock::wall_now());
    EXPECT_LT(t.millitm, 1000);
    // Bounds are inclusive because all three readings can fall in one millisecond. The cast makes
    // the multiplication 64 bits wide whatever the type of t.time.
    EXPECT_GE(int64_t(t.time) * 1000 + t.millitm, before);
    EXPECT_LE(int64_t(t.time) * 1000 + t.millitm, after);
}

// btk_time and btk_ftime read one clock: at every instant, the same second.
TEST(WrapperTime, TimeAndFtimeReadTheSystemClock) {
    struct Case {
        plat::clock::WallTime at;
        unsigned short millitm;
    };
    // The first two instants are one nanosecond apart across a second boundary: 999999999 must
    // give 999 and stay in the old second, not round up to the next.
    const Case cases[] = {
        {{1797487884, 999999999}, 999},
        {{1797487885, 0}, 0},
        {{1797487885, 1999999}, 1},
    };
    for (const Case& c : cases) {
        plat::clock::VirtualClock clock(c.at);
        btk_timeb t{};
        EXPECT_EQ(btk_ftime(&t), 0);
        time_t stored = 0;
        // The time is both returned and stored through the pointer; the two must agree.
        EXPECT_EQ(btk_time(&stored), c.at.seconds);
        EXPECT_EQ(stored, c.at.seconds);
        EXPECT_EQ(t.time, c.at.seconds);
        EXPECT_EQ(t.millitm, c.millitm) << c.at.nanoseconds;
    }
}

TEST(WrapperMisc, ComputerNameAndReadOnlyAttribute) {
    // Too small for a name, so the call returns 0 and puts the required size here.
    uint32_t size = 1;
    char one[1];
    EXPECT_EQ(btk_GetComputerNameA(one, &size), 0);
    char name[256];
    const uint32_t needed = size;
    size = sizeof name;
    ASSERT_NE(btk_GetComputerNameA(name, &size), 0);
    // The required size counts the terminator, the size after success does not: a four-letter name
    // needs 5 and reports 4.
    EXPECT_EQ(size + 1, needed);
    EXPECT_EQ(std::strlen(name), size);

    std::ofstream("ro.txt") << "x";
    EXPECT_NE(btk_SetFileAttributesA("ro.txt", 0x01), 0);
    // The superuser is expected to see the bit clear even after it was set, so the test depends on
    // who runs it.
    EXPECT_EQ(btk_GetFileAttributesA("ro.txt") & 0x01, ::geteuid() == 0 ? 0u : 0x01u);
    EXPECT_NE(btk_SetFileAttributesW(u"ro.txt", 0x80), 0);
    EXPECT_EQ(btk_GetFileAttributesA("ro.txt"), 0x80u);
}

// The directory-scan matcher as it was before the '*' walk went linear, kept as the oracle.
char old_fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
// Recursive matcher over bytes. At a star it tries the rest of the pattern at each later position:
// "*ab" on "aab" fails at the first 'a', where 'b' meets 'a', and succeeds one further on. Stars
// nest these searches, so this one is meant for short texts.
bool old_find_match(const char* p, const char* s) {
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            while (p[1] == '*')
                ++p;
            if (!p[1])
                return true;
            // Stops before the empty remainder. That loses nothing: what follows the star here
            // begins with a character or '?', and both need at least one byte.
            for (; *s; ++s) {
                if (old_find_match(p + 1, s))
                    return true;
            }
            return false;
        }
        if (!*s || (*p != '?' && old_fold(*p) != old_fold(*s)))
            return false;
    }
    // The pattern is used up, so the name must be too; otherwise "?" would match "ab".
    return !*s;
}

std::string random_text(std::mt19937& rng, const char* alphabet, size_t max_length) {
    const size_t n = std::strlen(alphabet);
    // Length from 0 to max_length inclusive, so empty patterns and names occur as well.
    std::string out(rng() % (max_length + 1), ' ');
    for (char& c : out)
        c = alphabet[rng() % n];
    return out;
}

// fnmatch distinguishes case, so pattern and name go through the same folding before it sees them.
std::string folded(std::string text) {
    for (char& c : text)
        c = old_fold(c);
    return text;
}

TEST(FindNameMatch, EdgeCases) {
    struct Case {
        const char* pattern;
        const char* name;
        bool want;
    };
    // '[' and '\' stand for themselves, and '?' takes one byte rather than one character: "\xc3?"
    // matches the two bytes of a single é.
    const Case cases[] = {
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"**", "", true},
        {"?", "", false},
        {"?", "a", true},
        {"??", "a", false},
        {"*?", "", false},
        {"*a", "A", true},
        {"A*", "abc", true},
        {"*.TXT", "a.txt", true},
        {"a*b*c", "abxbxc", true},
        {"a*b*c", "abxbx", false},
        {"*ab", "aab", true},
        {"*ab*", "xaxb", false},
        {"a**b", "ab", true},
        {"*a*a*b", "aaab", true},
        {"*a*a*b", "ab", false},
        {"?*?", "ab", true},
        {"?*?", "a", false},
        {"[a]", "[a]", true},
        {"[a]", "a", false},
        {"\\*", "\\x", true},
        {"\xc3?", "\xc3\xa9", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(btk::find_name_matches(c.pattern, c.name), c.want) << c.pattern << " ~ " << c.name;
        // The oracle is held to the same table, so the random comparison below rests on a matcher
        // checked by hand-written answers.
        EXPECT_EQ(old_find_match(c.pattern, c.name), c.want) << "oracle: " << c.pattern << " ~ " << c.name;
    }
}

// The patterns hold no '[' or '\', where the system's fnmatch follows the same rules on folded text.
TEST(FindNameMatch, RandomPatternsAgreeWithTheOldMatcherAndFnmatch) {
    // The fixed seed gives the same 5000 pairs on each run, so a failure can be repeated.
    std::mt19937 rng(20241);
    for (int i = 0; i < 5000; ++i) {
        // A character listed twice is drawn twice as often: '*' makes up two sevenths of the
        // pattern. The small alphabet lets matches happen often enough to be tested.
        const std::string pattern = random_text(rng, "aAb.**?", 8);
        const std::string name = random_text(rng, "aAbB.", 10);
        const bool got = btk::find_name_matches(pattern.c_str(), name.c_str());
        EXPECT_EQ(got, old_find_match(pattern.c_str(), name.c_str())) << pattern << " ~ " << name;
        EXPECT_EQ(got, btk_fnmatch(folded(pattern).c_str(), folded(name).c_str()) == 0)
            << pattern << " ~ " << name;
    }
}

// Many stars against a long name that almost matches took exponential time.
TEST(FindNameMatch, WorstPatternOnALongNameFinishes) {
    const std::string name(100000, 'a');
    // The name has no 'b', so the answer is false only after the stars have been dealt with;
    // trying all placements of eight stars over 100000 characters would not end. The old matcher
    // is left out here for that reason.
    EXPECT_FALSE(btk::find_name_matches("*a*a*a*a*a*a*a*b", name.c_str()));
    EXPECT_TRUE(btk::find_name_matches("*a*a*a*a*a*a*a*", name.c_str()));
    // The last 'A' has to match the final 'a' of the name, so folding applies on the long path as
    // well.
    EXPECT_TRUE(btk::find_name_matches("*a*a*a*a*a*a*a*A", name.c_str()));
}

} // namespace
