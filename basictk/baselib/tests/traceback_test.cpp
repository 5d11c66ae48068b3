// Tracebacks written by children that fault: the faulting function and its file lead the
// faulting thread's section, every thread gets its section, the file is made only in the
// private folder and never through a planted link, and the first traceback of a process wins.
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/baselib/traceback.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "testing/wait.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile int* g_nowhere = nullptr;

// The store faults on purpose: the undefined-behaviour sanitizer must let the signal happen.
__attribute__((noinline, no_sanitize("null"))) void fault_in_named_function() {
    *g_nowhere = 42;
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void call_the_faulting_function() {
    fault_in_named_function();
    asm volatile("" ::: "memory");
}

// Where a child notes how many threads it has when it faults: a sanitizer's runtime may have its own.
std::string g_thread_count_file;

void note_thread_count() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    std::ofstream(g_thread_count_file) << count;
}

sys_crash_header test_header() {
    sys_crash_header header{};
    header.traceback_type = "test";
    return header;
}

// The main thread faults.
void fault_alone() {
    btk_traceback_install(test_header());
    note_thread_count();
    call_the_faulting_function();
}

// Three threads wait while a fourth, not the main thread, faults.
void fault_among_threads() {
    btk_traceback_install(test_header());
    std::atomic<int> waiting{0};
    // Never set: the threads wait until the fault ends the process.
    std::promise<void> never;
    const std::shared_future<void> forever = never.get_future().share();
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&waiting, forever] {
            waiting.fetch_add(1);
            forever.wait();
        });
    }
    ulmar::test::wait_until([&waiting] { return waiting.load() == 2; });
    std::thread([] {
        note_thread_count();
        call_the_faulting_function();
    }).join();
}

// A thread with a small alternate signal stack of its own (as a host may give it) faults; a guard
// page below the stack makes an overflow fault instead of writing over the heap.
void fault_on_small_signal_stack() {
    btk_traceback_install(test_header());
    std::thread([] {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t size = 32 * 1024;
        void* block = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED || mprotect(block, page, PROT_NONE) != 0)
            std::_Exit(3);
        stack_t stack = {};
        stack.ss_sp = static_cast<char*>(block) + page;
        stack.ss_size = size;
        if (sigaltstack(&stack, nullptr) != 0)
            std::_Exit(3);
        note_thread_count();
        call_the_faulting_function();
    }).join();
}

// Where a child's standard output goes, so that the parent can read what it printed.
std::string g_child_stdout;

void fault_in_pool_thread() {
    std::freopen(g_child_stdout.c_str(), "w", stdout);
    btk_traceback_install(test_header());
    thr_threading_enable();
    thrCThread* thread = thr_cthread_new();
    thr_cthread_set_func(
        thread, [](void*) { call_the_faulting_function(); }, nullptr);
    thr_thread_start(thread);
    thr_thread_wait(thread);
}

void fault_in_plain_thread() {
    std::freopen(g_child_stdout.c_str(), "w", stdout);
    btk_traceback_install(test_header());
    std::thread([] { call_the_faulting_function(); }).join();
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::exists(folder))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    return files;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The first frame line of the section that starts with `title`.
std::string first_frame(const std::string& text, const std::string& title) {
    const size_t at = text.find("\n" + title + "\n");
    if (at == std::string::npos)
        return {};
    const size_t rule = text.find("=====================\n", at);
    const size_t begin = rule + 22;
    return text.substr(begin, text.find('\n', begin) - begin);
}

TEST(Traceback, FaultingChildWritesEveryThreadAndTheFaultingFunctionFirst) {
    struct Case {
        const char* what;
        void (*body)();
        size_t threads; // those the test runs; each gets a section
        bool main_faults;
    };
    const Case cases[] = {
        {"alone", fault_alone, 1, true},
        {"among_threads", fault_among_threads, 4, false},
        {"small_signal_stack", fault_on_small_signal_stack, 2, false},
    };
    for (const Case& c : cases) {
        const auto folder = std::filesystem::current_path() / (std::string("tracebacks_") + c.what);
        std::filesystem::remove_all(folder);
        btk_sys_setenv("ULMAR_TRACEBACK_DIR", folder.c_str());
        g_thread_count_file = (std::filesystem::current_path() / (std::string("threads_") + c.what)).string();
        std::filesystem::remove(g_thread_count_file);
        EXPECT_EXIT(c.body(), testing::KilledBySignal(SIGSEGV), "") << c.what;

        size_t threads = 0;
        std::ifstream(g_thread_count_file) >> threads;
        EXPECT_GE(threads, c.threads) << c.what;
        const auto files = files_in(folder);
        ASSERT_EQ(files.size(), 1u) << c.what;
        EXPECT_EQ((std::filesystem::status(folder).permissions() & std::filesystem::perms::all),
                  std::filesystem::perms::owner_all)
            << c.what;
        const std::string text = read_all(files[0]);
        EXPECT_NE(text.find("Exception EXCEPTION_ACCESS_VIOLATION has occurred in the thread "),
                  std::string::npos)
            << text;
        EXPECT_EQ(count_of(text, "=====================\n"), threads) << text;
        EXPECT_EQ(count_of(text, "\nMain Thread "), 1u) << text;
        // The faulting thread's section comes first.
        const size_t first = text.find("=====================\n");
        const size_t title = text.rfind("\n", text.rfind("\n", first) - 1);
        const std::string heading = text.substr(title + 1, text.find('\n', title + 1) - title - 1);
        EXPECT_EQ(heading.rfind(c.main_faults ? "Main Thread " : "Thread ", 0), 0u) << text;
        const std::string frame = first_frame(text, heading);
        EXPECT_NE(frame.find("fault_in_named_function"), std::string::npos) << text;
        EXPECT_NE(frame.find("(traceback_test.cpp:"), std::string::npos) << text;
        EXPECT_NE(text.find("call_the_faulting_function"), std::string::npos) << text;
    }
}

// A pool thread's fault announces the traceback before it is written; other threads' faults do not.
TEST(Traceback, FaultInAPoolThreadAnnouncesAndWritesTheTraceback) {
    struct Case {
        const char* what;
        void (*body)();
        size_t announced;
    };
    const Case cases[] = {
        {"pool", fault_in_pool_thread, 1},
        {"plain", fault_in_plain_thread, 0},
    };
    for (const Case& c : cases) {
        const auto folder = std::filesystem::current_path() / (std::string("tracebacks_thread_") + c.what);
        std::filesystem::remove_all(folder);
        btk_sys_setenv("ULMAR_TRACEBACK_DIR", folder.c_str());
        g_child_stdout = (std::filesystem::current_path() / (std::string("stdout_") + c.what)).string();
        std::filesystem::remove(g_child_stdout);
        EXPECT_EXIT(c.body(), testing::KilledBySignal(SIGSEGV), "") << c.what;

        EXPECT_EQ(count_of(read_all(g_child_stdout), "generate traceback and exit\n"), c.announced) << c.what;
        const auto files = files_in(folder);
        ASSERT_EQ(files.size(), 1u) << c.what;
        const std::string text = read_all(files[0]);
        const size_t first = text.find("=====================\n");
        ASSERT_NE(first, std::string::npos) << text;
        const size_t title = text.rfind("\n", text.rfind("\n", first) - 1);
        const std::string heading = text.substr(title + 1, text.find('\n', title + 1) - title - 1);
        EXPECT_EQ(heading.rfind("Thread ", 0), 0u) << text;
        EXPECT_NE(first_frame(text, heading).find("fault_in_named_function"), std::string::npos) << text;
    }
}

// A fault while this thread is already writing the traceback ends the process: it neither waits for
// its own traceback to be done nor writes another.
TEST(Traceback, AFaultWhileTheTracebackIsWrittenEndsTheProcess) {
    struct Case {
        const char* what;
        void (*body)();
        size_t files;
    };
    const Case cases[] = {
        {"writer_faults",
         [] {
             btk_traceback_install(test_header());
             sys_crash_header_hook_set([](std::FILE*) { call_the_faulting_function(); });
             call_the_faulting_function();
         },
         1},
        {"claim_held",
         [] {
             btk_traceback_install(test_header());
             if (!btk_traceback_claim(false))
                 std::_Exit(3);
             call_the_faulting_function();
         },
         0},
    };
    for (const Case& c : cases) {
        const auto folder = std::filesystem::current_path() / (std::string("tracebacks_nested_") + c.what);
        std::filesystem::remove_all(folder);
        btk_sys_setenv("ULMAR_TRACEBACK_DIR", folder.c_str());
        EXPECT_EXIT(c.body(), testing::KilledBySignal(SIGSEGV), "") << c.what;
        EXPECT_EQ(files_in(folder).size(), c.files) << c.what;
    }
}

TEST(Traceback, OnlyTheFirstTracebackIsWrittenAndLinksAreNotFollowed) {
    const auto folder = std::filesystem::current_path() / "tracebacks_written";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    const auto victim = std::filesystem::current_path() / "victim.txt";
    std::ofstream(victim) << "untouched";
    std::filesystem::create_symlink(victim, folder / "traceback.log");
    btk_sys_setenv("ULMAR_TRACEBACK_DIR", folder.c_str());

    EXPECT_EXIT(
        {
            btk_fault_record fault;
            fault.signal = 31; // no exception name of its own
            const int first = btk_traceback_write(&fault, 7, "/anywhere/traceback.log", test_header());
            const int second = btk_traceback_write(nullptr, 8, "/anywhere/traceback.log", test_header());
            std::exit(first == 1 && second == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    EXPECT_EQ(read_all(victim), "untouched");
    ASSERT_TRUE(std::filesystem::exists(folder / "traceback.log.1"));
    const std::string text = read_all(folder / "traceback.log.1");
    EXPECT_NE(text.find("Exception 0000001f (unknown) has occurred in the thread 7.\n"), std::string::npos)
        << text;
    EXPECT_EQ(count_of(text, "\nMain Thread "), 1u) << text;
    EXPECT_EQ(files_in(folder).size(), 2u);
}

} // namespace
