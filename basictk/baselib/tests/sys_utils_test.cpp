/*
 * Runs the system helpers of the base library: starting programs, splitting and tidying command
 * lines, listing folders, reading file status and times, scanning message formats, encoding EUC
 * and writing the crash header. The spawn tests share one helper that sends the child's output to
 * a file, waits for the child and reads the file back. Where a call has many input forms, a table
 * of cases goes through one loop. Several tests write files under fixed relative names, so they
 * need a writable current folder, and two runs in the same folder would disturb each other.
 */
#include "basictk/baselib/streamsrc/filestream.h"
#include "basictk/baselib/sys_utils.h"

#include "platform/process/process.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct SpawnRun {
    bool started;
    int exit_code;
    std::string output;
};

// Standard output goes to a file stream, as the process classes hand it on.
SpawnRun spawn_to_file(const char* command, uint32_t flags, const char* working_dir = nullptr) {
    btkFileStream out;
    EXPECT_TRUE(out.OpenTruncate("spawn.out"));
    plat::proc::Process child;
    int32_t pid = 0;
    // The stream's handle takes the place of the child's output, with -1 in the two other handle
    // places. The exit code begins at -1, so a failed start cannot pass for a child that exited
    // with 0.
    SpawnRun run{sys_process_spawn(&child, &pid, command, working_dir, -1, out.GetOutputHandle(), -1, flags),
                 -1, ""};
    // The child writes through its own handle, so the parent can close its stream before waiting.
    out.Close();
    if (run.started) {
        EXPECT_EQ(pid, child.pid());
        // The wait has to come before the file is read: until the child has ended, the file may
        // hold just a part of the output.
        child.wait(-1, &run.exit_code);
    }
    run.output = ulmar::test::read_file("spawn.out");
    return run;
}

TEST(ProcessSpawn, RunsTheShellCommandLineWithOutputOnAFile) {
    SpawnRun run = spawn_to_file("/bin/sh -c 'echo hi; exit 7'", 0);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 7);
    EXPECT_EQ(run.output, "hi\n");
}

TEST(ProcessSpawn, ShellFlagRunsTheWordsWithoutExpandingThem) {
    // The command reads: printf '[%s]' "$(id); echo x" $HOME. printf repeats its format for each
    // further argument, so two words give two bracketed parts. Had a shell expanded them, the
    // output of id and a folder path would stand there in place of the literal text.
    SpawnRun run = spawn_to_file("printf '[%s]' \"$(id); echo x\" $HOME", SYS_SPAWN_SHELL);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "[$(id); echo x][$HOME]");
}

TEST(ProcessSpawn, StartsInTheWorkingFolderAndReportsAMissingProgram) {
    // The blanks around the word must be dropped, or no program of that name would be found.
    SpawnRun run = spawn_to_file("  pwd  ", 0, "/");
    EXPECT_EQ(run.output, "/\n");
    plat::proc::Process child;
    // Cleared first, so that ENOENT can come from nothing but the failed start below.
    errno = 0;
    EXPECT_FALSE(sys_process_spawn(&child, nullptr, "/no/such/program", nullptr, -1, -1, -1, 0));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(sys_process_spawn(&child, nullptr, nullptr, nullptr, -1, -1, -1, 0));
}

TEST(ShellCommand, QuotesTheCommandForTheShell) {
    // Without a command the result is the bare prefix. The string belongs to the caller, who
    // releases it with free.
    char* bare = sys_shell_command(nullptr);
    EXPECT_STREQ(bare, "/bin/sh -c");
    std::free(bare);
    char* line = sys_shell_command("ls 'my dir'");
    EXPECT_STREQ(line, "/bin/sh -c \"'ls' 'my dir'\"");
    // Split again, the line gives the shell one script of quoted words.
    EXPECT_EQ(sys_split_words(line), (std::vector<std::string>{"/bin/sh", "-c", "'ls' 'my dir'"}));
    std::free(line);
}

TEST(SplitArguments, FollowsTheQuotingRules) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // A quote opens a quoted word only at the word's start: a"b c" splits at its blank into a"b
    // and c". The closing quote ends the word even without a blank, so "closed"tail gives two
    // words. The other kind of quote is plain text inside, an empty pair gives an empty word, and
    // a quote left open runs to the end of the line.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  lead and trail  ", {"lead", "and", "trail"}},
        {"\"two words\" next", {"two words", "next"}},
        {"'single quoted' x", {"single quoted", "x"}},
        {"\"it's\"", {"it's"}},
        {"'say \"hi\"'", {"say \"hi\""}},
        {"a\"b c\"", {"a\"b", "c\""}},
        {"\"closed\"tail", {"closed", "tail"}},
        {"\"\" empty", {"", "empty"}},
        {"\"unterminated part", {"unterminated part"}},
        {"\"tab\tinside\"", {"tab\tinside"}},
        {"\"line\nend\r\"", {"line\nend\r"}},
    };
    for (const Case& c : cases) {
        std::string text = c.line;
        // Starting at -1 makes a count that was never written fail, even for the lines without
        // words.
        int32_t count = -1;
        char** words = sys_split_arguments(text.data(), &count);
        ASSERT_NE(words, nullptr);
        std::vector<std::string> got;
        // A null pointer ends the array. The words are copied into strings before the array is
        // freed.
        for (char** word = words; *word != nullptr; ++word) {
            got.push_back(*word);
        }
        std::free(words);
        EXPECT_EQ(got, c.words) << c.line;
        EXPECT_EQ(count, static_cast<int32_t>(c.words.size())) << c.line;
    }
}

TEST(CleanCommandLine, CollapsesBlanksOutsideQuotes) {
    struct Case {
        const char* line;
        const char* clean;
    };
    // Tabs and line ends count as blanks too, so a line of nothing else becomes empty. Inside
    // either kind of quote the blanks stay as they are.
    const Case cases[] = {
        {"  a   b  ", "a b"},
        {"a \"x   y\"   'p  q'  z", "a \"x   y\" 'p  q' z"},
        {"\t\n", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.line;
        // The text is changed in place, hence the writable copy of the literal.
        sys_clean_command_line(text.data());
        EXPECT_STREQ(text.c_str(), c.clean) << c.line;
    }
}

TEST(DirScan, ListsEveryEntryAndEnds) {
    // Built afresh, because an entry left by an earlier run would show up in the list.
    ASSERT_EQ(system("rm -rf scan && mkdir -p scan/sub && touch scan/f1"), 0);
    EXPECT_EQ(sys_dir_scan_begin(""), nullptr);
    sys_dir_scan* scan = sys_dir_scan_begin("scan");
    ASSERT_NE(scan, nullptr);
    std::vector<std::string> names;
    while (sys_dir_scan_next(scan) == 0) {
        names.push_back(sys_dir_scan_name(scan));
    }
    // The loop has already met the end once, so this second call past it shows that 2 keeps coming
    // back.
    EXPECT_EQ(sys_dir_scan_next(scan), 2);
    sys_dir_scan_end(scan);
    // A folder is read in no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "f1", "sub"}));
}

TEST(FileTime, ConvertsToSecondsSince1970) {
    int64_t seconds = 0;
    // File times count units of 100 nanoseconds from 1601, and the large constant is the start of
    // 1970 in those units. Ten times 10000000 units are ten seconds more. A time before 1970, such
    // as 5 below, fails and sets the result to -1.
    EXPECT_TRUE(sys_filetime_to_seconds(116444736000000000ULL + 10 * 10000000ULL, &seconds, false));
    EXPECT_EQ(seconds, 10);
    EXPECT_FALSE(sys_filetime_to_seconds(5, &seconds, false));
    EXPECT_EQ(seconds, -1);
}

TEST(FileStat, GivesTheStatusWithTheModificationTime) {
    const char* name = "stat_probe.txt";
    {
        std::FILE* file = std::fopen(name, "w");
        ASSERT_NE(file, nullptr);
        std::fputs("four", file);
        std::fclose(file);
    }
    // The first entry is the access time and the second the modification time. They differ, so
    // taking the wrong one would show.
    timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name, times, 0), 0);
    struct stat info {};
    ASSERT_EQ(sys_file_stat(name, &info), 0);
    EXPECT_EQ(info.st_size, 4);
    EXPECT_EQ(info.st_mtim.tv_sec, 1234567890);
    EXPECT_TRUE(S_ISREG(info.st_mode));

    errno = 0;
    EXPECT_EQ(sys_file_stat("no_such_file", &info), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(sys_file_stat(nullptr, &info), -1);
    EXPECT_EQ(sys_file_stat(name, nullptr), -1);
    std::remove(name);
}

TEST(MessageFormat, ScansNumberedPlaceholders) {
    int32_t kinds[10];
    // The result is the highest placeholder number plus one: 0 and 2 are used, which gives 3. The
    // unused number 1 is reported as kind 0.
    EXPECT_EQ(msg_format_scan("name %0s, count %2d", kinds), 3);
    EXPECT_EQ(kinds[0], 4);
    EXPECT_EQ(kinds[1], 0);
    EXPECT_EQ(kinds[2], 1);
    // Numbers 0 and 1 are used, so the result is 2. The doubled percent sign, %C and %Q neither
    // raise it nor count as errors, while %x and %0z below give -30.
    EXPECT_EQ(msg_format_scan("%C%1w at %0.2f %% %Q", kinds), 2);
    EXPECT_EQ(kinds[0], 2);
    EXPECT_EQ(kinds[1], 3);
    EXPECT_EQ(msg_format_scan("bad %x", kinds), -30);
    EXPECT_EQ(msg_format_scan("bad %0z", kinds), -30);
}

TEST(Euc, EncodesEachFormOfTheCode) {
    struct Case {
        uint16_t code;
        std::vector<unsigned char> bytes;
    };
    // The bytes depend on which halves of the code have their high bit set. With both set they go
    // out unchanged; a lone high byte value gets 0x8E in front; with a plain low half, 0xB021
    // becomes 0x8F, 0xB0 and 0x21 | 0x80 = 0xA1.
    const Case cases[] = {
        {0x0041, {0x41}},
        {0xB0A1, {0xB0, 0xA1}},
        {0x00C5, {0x8E, 0xC5}},
        {0xB021, {0x8F, 0xB0, 0xA1}},
    };
    for (const Case& c : cases) {
        unsigned char out[3];
        int32_t n = euc_encode(out, c.code);
        EXPECT_EQ(std::vector<unsigned char>(out, out + n), c.bytes) << std::hex << c.code;
    }
    // Both high bits are added here, 0x1234 | 0x8080 = 0x92B4, but just the upper one in the next
    // line, 0x1234 | 0x8000 = 0x9234. A one-byte code stays as it is.
    EXPECT_EQ(jis_to_euc_code(0x1234), 0x92B4);
    EXPECT_EQ(jis212_to_euc_code(0x1234), 0x9234);
    EXPECT_EQ(jis_to_euc_code(0x41), 0x41);
    EXPECT_EQ(msg_type_map(9), -24);
    EXPECT_EQ(msg_type_map(7), -1);
}

TEST(CrashHeader, WritesItsLinesWithNAForMissingValues) {
    std::FILE* out = std::tmpfile();
    sys_crash_header header{};
    header.process_id = "4711";
    header.release = "2026.1";
    // The hook belongs to the process, so it is taken out again after the one header is written.
    // Its text lands between the traceback type and the release.
    sys_crash_header_hook_set([](std::FILE* file) { std::fputs("hook line\n", file); });
    sys_crash_trace_header(out, header);
    sys_crash_header_hook_set(nullptr);
    std::rewind(out);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        text += buffer;
    }
    std::fclose(out);
    // The creation time changes from run to run, so the text is checked in two parts around it.
    EXPECT_EQ(
        text.find("-------------------------------------------------\nThe trace creation timestamp is: "),
        0u);
    EXPECT_NE(text.find("The datecode is: NA\nThe ozm machine type is: NA\nThe process ID is: 4711\n"
                        "The traceback type is : NA\nhook line\nThe release is: 2026.1\n"
                        "-------------------------------------------------\n"),
              std::string::npos);
    // A missing build timestamp drops its whole line, unlike the values that are written as NA.
    EXPECT_EQ(text.find("build timestamp"), std::string::npos);
}

TEST(TraceLog, IsNamedTracebackInTheCurrentFolder) {
    unsetenv("ULMAR_TRACELOG_OPT");
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    EXPECT_EQ(std::string(sys_tracelog_name_init()), std::string(folder) + "/traceback.log");
}

} // namespace
