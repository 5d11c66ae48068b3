// The light stack trace: frames captured from a named function print with its name, file and line;
// the count bounds the list; addresses without a symbol print as "UnNamed"; a frame's symbol by
// index or by address.
#include "basictk/baselib/stack_trace.h"
#include "basictk/rtlcore/srcwrappers/thread_frames.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string printed(void* const* frames, const char* prefix) {
    std::FILE* out = std::tmpfile();
    stack_trace_print(frames, prefix, out);
    std::rewind(out);
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0)
        text.append(buffer, got);
    std::fclose(out);
    return text;
}

__attribute__((noinline)) int named_capture_site(void** frames, int count) {
    const int taken = stack_trace_capture(frames, count);
    asm volatile("" ::: "memory");
    return taken;
}

__attribute__((noinline)) std::string named_symbol_site(int index) {
    char name[256];
    const int found = stack_trace_frame_symbol(nullptr, index, name, sizeof name);
    asm volatile("" ::: "memory");
    return found != 0 ? name : "";
}

TEST(StackTrace, CapturedFramesPrintNameFileAndLine) {
    ASSERT_EQ(stack_trace_init(), 1);
    void* frames[64];
    const int taken = named_capture_site(frames, 64);
    ASSERT_GT(taken, 2);
    EXPECT_EQ(frames[taken], nullptr);
    const std::string text = printed(frames, "> ");
    // The list starts in the capture itself, as a context captured there would.
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_NE(first.find("> stack_trace_capture"), std::string::npos) << text;
    const size_t second_at = text.find('\n') + 1;
    const std::string second = text.substr(second_at, text.find('\n', second_at) - second_at);
    EXPECT_TRUE(std::regex_match(
        second, std::regex(R"(> .*named_capture_site.* : /tests/stack_trace_test\.cpp : [0-9]+ :)")))
        << text;
    EXPECT_NE(text.find("StackTrace_CapturedFramesPrintNameFileAndLine_Test::TestBody"), std::string::npos)
        << text;
    // Frames without a line show their distance from the symbol.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(testing::Test::Run\(\) \+ 0x[1-9a-f][0-9a-f]*\n)")))
        << text;
}

// The initialisation asks for demangled names and source lines (options 22); without them a frame
// shows its symbol's own name and its distance from it.
TEST(StackTrace, TheSymbolOptionsDecideNamesAndLines) {
    ASSERT_EQ(stack_trace_init(), 1);
    EXPECT_EQ(btk_frame_symbols_options(), 22u);
    void* frames[8];
    ASSERT_GT(named_capture_site(frames, 8), 1);
    void* one[] = {frames[1], nullptr};
    btk_frame_symbols_set_options(0);
    const std::string bare = printed(one, "");
    btk_frame_symbols_set_options(22);
    EXPECT_TRUE(std::regex_match(bare, std::regex(R"(_Z\S*named_capture_site\S* \+ 0x[0-9a-f]+\n)"))) << bare;
    const std::string full = printed(one, "");
    EXPECT_NE(full.find("named_capture_site(void**, int) : /tests/stack_trace_test.cpp : "), std::string::npos)
        << full;
}

TEST(StackTrace, CountBoundsTheList) {
    struct Case {
        int count;
        int most;
    };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}};
    for (const Case& c : cases) {
        void* frames[8] = {};
        frames[c.count - 1] = &frames; // must be overwritten by the end marker
        EXPECT_EQ(named_capture_site(frames, c.count), c.most) << c.count;
        EXPECT_EQ(frames[c.most], nullptr) << c.count;
    }
    testing::internal::CaptureStderr();
    stack_trace_dump(1000);
    const std::string dumped = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (char ch : dumped)
        lines += ch == '\n' ? 1 : 0;
    EXPECT_GT(lines, 2u);
    EXPECT_LE(lines, 256u);
}

TEST(StackTrace, AddressesWithoutSymbolAndSymbolsOfFrames) {
    void* frames[] = {reinterpret_cast<void*>(0x10), nullptr};
    EXPECT_EQ(printed(frames, "* "), "* UnNamed : 0x10\n");
    EXPECT_NE(named_symbol_site(0).find("named_symbol_site"), std::string::npos);
    EXPECT_NE(named_symbol_site(1).find("AddressesWithoutSymbolAndSymbolsOfFrames"), std::string::npos);
    EXPECT_EQ(named_symbol_site(100000), "");
    char name[256];
    ASSERT_EQ(
        stack_trace_frame_symbol(reinterpret_cast<const char*>(&stack_trace_dump) + 1, 0, name, sizeof name),
        1);
    EXPECT_EQ(std::string(name), "stack_trace_dump(int)");
}

// The output of a child of this program running the disabled test `name` with `env` (name=value
// pairs) set, standard output and error together.
std::string child_output(const char* name, std::initializer_list<std::pair<const char*, const char*>> env) {
    int out_pipe[2];
    if (pipe(out_pipe) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        dup2(out_pipe[1], 2);
        dup2(out_pipe[1], 1);
        close(out_pipe[0]);
        for (const auto& [key, value] : env)
            setenv(key, value, 1);
        const std::string filter = std::string("--gtest_filter=StackTrace.") + name;
        execl("/proc/self/exe", "stack_trace_child", "--gtest_also_run_disabled_tests", filter.c_str(),
              "--gtest_brief=1", nullptr);
        _exit(127);
    }
    close(out_pipe[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out_pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

TEST(StackTrace, DISABLED_QuickWalkChild) {
    void* frames[64];
    const int taken = named_capture_site(frames, 64);
    std::printf("taken %d end %d\n", taken, taken > 0 && taken < 64 && frames[taken] == nullptr);
    char name[256];
    for (int i = 0; i < 2 && i < taken; ++i) {
        if (stack_trace_frame_symbol(frames[i], 0, name, sizeof name) == 1)
            std::printf("frame %d %s\n", i, name);
    }
    std::printf("by index %s\n", named_symbol_site(0).c_str());
}

// The quick walk follows the frame-pointer chain from the capture: its own instruction, then its
// caller; the walk ends inside the stack (the program's other frames need not keep the chain).
TEST(StackTrace, TheQuickWalkFollowsTheFramePointerChain) {
    for (const char* mode : {"quick", "1"}) {
        const std::string text = child_output("DISABLED_QuickWalkChild", {{"STACK_WALK_QUICK", mode}});
        EXPECT_TRUE(std::regex_search(text, std::regex(R"(taken ([2-9]|[1-5][0-9]|6[0-3]) end 1)"))) << text;
        EXPECT_NE(text.find("frame 0 stack_trace_capture("), std::string::npos) << text;
        EXPECT_TRUE(std::regex_search(text, std::regex(R"(frame 1 [^\n]*named_capture_site\()"))) << text;
        EXPECT_TRUE(std::regex_search(text, std::regex(R"(by index [^\n]*named_symbol_site(\[abi:[^\]]*\])?\()"))) << text;
    }
}

// A ZAVUZIVU tree without the debugging library gives the load failure once and no trace.
TEST(StackTrace, TheZavuzivuTreesLibraryIsTheOneLoaded) {
    const std::string text = child_output("DISABLED_OldDebuggingLibraryChild", {{"ZAVUZIVU", "/nonexistent"}});
    const std::string failed =
        "StackTrace_Init_sysdep : failed to load dbghelp.dll;  Check env var DEBUG_HLP_DLL_PATH\n";
    const size_t at = text.find(failed);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(failed, at + 1), std::string::npos) << text;
    EXPECT_NE(text.find("init 0 0 captured 0"), std::string::npos) << text;
}

// Run only in a child started by the test below, with DEBUG_HLP_DLL_PATH naming a library that has
// none of the debugging entry points.
TEST(StackTrace, DISABLED_OldDebuggingLibraryChild) {
    stack_trace_dump(10);
    void* frames[8];
    std::printf("init %d %d captured %d\n", stack_trace_init(), stack_trace_init(),
                stack_trace_capture(frames, 8));
}

TEST(StackTrace, ADebuggingLibraryWithoutTheSymbolLookUpIsTooOldOnceAndGivesNoTrace) {
    Dl_info info{};
    // The C library, found by a function no sanitizer intercepts (printf may resolve to the program).
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    const std::string text =
        child_output("DISABLED_OldDebuggingLibraryChild", {{"DEBUG_HLP_DLL_PATH", info.dli_fname}});
    const std::string too_old = "dbghelp.dll is too old; Make sure env var DEBUG_HLP_DLL_PATHpoints to "
                                "dbghelp.dll version 8.0 or above\n";
    const size_t at = text.find(too_old);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(too_old, at + 1), std::string::npos) << "the message comes once: " << text;
    EXPECT_NE(text.find("init 0 0 captured 0"), std::string::npos) << text;
    EXPECT_EQ(text.find("UnNamed"), std::string::npos) << "no frame is printed: " << text;
}

TEST(StackTraceSymbolFile, TheCacheBucketsFollowTheMixing) {
    struct Case {
        uint32_t address;
        unsigned bucket;
    };
    const Case cases[] = {{0, 0}, {1, 97}, {0x1000, 199}, {0x12345678, 506}, {0xffffffff, 394}};
    for (const Case& c : cases)
        EXPECT_EQ(stack_trace_symbol_bucket(c.address), c.bucket) << c.address;
}

TEST(StackTraceSymbolFile, ALookupHalvesTheFileAndTakesOnlyAnExactAddress) {
    const ulmar::test::ScratchFolder scratch("symtbl");
    const std::string path = (scratch.path() / "table").string();
    {
        std::ofstream table(path);
        // Names of every length, some far longer than the 200-byte window.
        for (long a = 1000; a < 1400; a += 4) {
            table << a << "   "
                  << "fn_" << a << std::string(static_cast<size_t>(a % 7) * 60, 'x') << "\n";
        }
    }
    char name[1024];
    for (long a = 1000; a < 1400; a += 4) {
        ASSERT_EQ(stack_trace_symbol_file_lookup(path.c_str(), a, name, sizeof name), 1) << a;
        EXPECT_EQ(std::string(name),
                  "fn_" + std::to_string(a) + std::string(static_cast<size_t>(a % 7) * 60, 'x'));
    }
    for (long a : {0L, 999L, 1001L, 1398L, 1399L, 5000L}) {
        EXPECT_EQ(stack_trace_symbol_file_lookup(path.c_str(), a, name, sizeof name), 0) << a;
        EXPECT_STREQ(name, "");
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(stack_trace_symbol_file_lookup("/nonexistent/sym", 1000, name, sizeof name), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR : Cannot open /nonexistent/sym \n");
}

__attribute__((noinline)) void symbol_file_site() {
    asm volatile("" ::: "memory");
}

TEST(StackTraceSymbolFile, FramesPrintTheNameOfTheirModulesSymbolFile) {
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&symbol_file_site), &info), 0);
    // A symbol file holds the name from a line's eighth character on, so its addresses have at most
    // seven digits: the frame is one near the start of this program's module (a sanitizer's build
    // puts the function itself further out).
    const uintptr_t relative = 0x2000;
    void* site = static_cast<char*>(info.dli_fbase) + relative;
    const ulmar::test::ScratchFolder scratch("symtbl");
    const std::string dir = scratch.path().string();
    const std::string module =
        std::strrchr(info.dli_fname, '/') != nullptr ? std::strrchr(info.dli_fname, '/') + 1 : info.dli_fname;
    // The site is in the program or in a library; both files say the same.
    for (const std::string& suffix : {std::string("Main"), "_dll_" + module}) {
        std::ofstream table(dir + "/sym_tbl_" + std::to_string(static_cast<long>(getpid())) + suffix);
        char lines[128];
        std::snprintf(lines, sizeof lines, "%-7lubefore\n%-7lusymbol_file_site\n%-7luafter\n",
                      static_cast<unsigned long>(relative - 16), static_cast<unsigned long>(relative),
                      static_cast<unsigned long>(relative + 16));
        table << lines;
    }
    const char* old_tmp = std::getenv("TMPDIR");
    const std::string kept_tmp = old_tmp != nullptr ? old_tmp : "";
    setenv("TMPDIR", dir.c_str(), 1);
    setenv("STACK_TRACE_SYMBOL_FILE_ENV", "1", 1);
    void* frames[] = {site, reinterpret_cast<void*>(0x10), site, nullptr};
    const std::string text = printed(frames, "> ");
    unsetenv("STACK_TRACE_SYMBOL_FILE_ENV");
    if (old_tmp != nullptr)
        setenv("TMPDIR", kept_tmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "> [00] %016lx symbol_file_site \n> [01] %016lx  \n> [02] %016lx symbol_file_site \n",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(site)), 0x10UL,
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(site)));
    EXPECT_EQ(text, expected);
}

} // namespace
