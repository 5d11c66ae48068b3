// The stack walker: its hooks hear the symbols and modules once, then each frame with name, file and
// line; repeating frames end the walk past the limit; addresses outside every module are reported;
// the file sink writes one line per text.
#include "basictk/baselib/stack_walker.h"
#include "basictk/baselib/traceback.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps what the hooks are told; the lines the default hooks format go to its own sink.
struct Recorder : btkStackWalker, btkStackWalker::PrintSink {
    explicit Recorder(const char* symbol_path = nullptr) : btkStackWalker(0, 0, symbol_path) {}
    // The path is copied into a string, so the tests can still read it after Show has returned.
    // Neither this hook nor OnModule calls its base version, so whatever text the defaults would
    // format for them stays out of `lines`; the line count in the first test depends on that.
    void OnSymbolsReady(const char* path, uint32_t options, const char*) override {
        ++symbols_ready;
        search_path = path;
        seen_options = options;
    }
    // The two checks at the end are non-fatal: a module with a zero base or size fails the test,
    // but the walk goes on and the remaining modules are still recorded.
    void OnModule(const char*, const char* module, uint64_t base, uint32_t size, int32_t, const char* type,
                  const char*, uint64_t) override {
        modules.push_back(module);
        symbol_types.push_back(type);
        EXPECT_NE(base, 0u);
        EXPECT_NE(size, 0u);
    }
    // The last-frame call adds to `kinds` alone and its entry is not read. The name and file lists
    // therefore stay parallel to one another, while `kinds` is longer by one for each Show.
    void OnFrame(int32_t kind, const FrameEntry& entry) override {
        kinds.push_back(kind);
        if (kind != kLastFrame) {
            names.push_back(entry.full_undecorated);
            short_names.push_back(entry.undecorated);
            files.push_back(entry.file);
        }
        // The base hook formats the frame's text, which comes back through Emit when the recorder
        // is also the sink. Without this call `lines` would hold no frames.
        btkStackWalker::OnFrame(kind, entry);
    }
    void Emit(const char* text) override { lines.push_back(text); }

    int symbols_ready = 0;
    std::string search_path;
    uint32_t seen_options = 0;
    std::vector<std::string> modules;
    std::vector<std::string> symbol_types;
    std::vector<int32_t> kinds;
    std::vector<std::string> names;
    std::vector<std::string> short_names;
    std::vector<std::string> files;
    std::vector<std::string> lines;
};

// Kept out of line so that the function has a frame of its own for the tests to find by name. The
// final 0 captures the calling thread; another thread is chosen by its id, as a later test does.
// If Capture fails, the check reports it and the count so far is still returned.
__attribute__((noinline)) int walked_site(Recorder& walker, void** frames, int max) {
    int count = 0;
    EXPECT_TRUE(walker.Capture(frames, max, &count, 0));
    asm volatile("" ::: "memory");
    return count;
}

bool has(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& text : texts) {
        if (text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

TEST(StackWalker, HooksHearSymbolsModulesOnceAndEveryFrameWithItsLine) {
    Recorder walker;
    void* frames[64];
    const int count = walked_site(walker, frames, 64);
    // The index checks below need several frames. With a count of 3, the first Show gives kinds[0]
    // as first, kinds[1] and kinds[2] as next, and kinds[3], which is kinds[count], as last.
    ASSERT_GT(count, 2);
    walker.Show(&walker, frames, count);
    // A second Show on the same walker must not announce the symbols again. Its single frame also
    // accounts for the extra one in the expected number of lines, count + 1.
    walker.Show(&walker, frames, 1);
    EXPECT_EQ(walker.symbols_ready, 1);
    EXPECT_EQ(walker.seen_options, 63u);
    EXPECT_NE(walker.search_path.find(".;"), std::string::npos) << walker.search_path;
    EXPECT_TRUE(has(walker.modules, "libc.so")) << walker.modules.size();
    ASSERT_GE(walker.kinds.size(), 4u);
    EXPECT_EQ(walker.kinds.front(), btkStackWalker::kFirstFrame);
    EXPECT_EQ(walker.kinds[1], btkStackWalker::kNextFrame);
    EXPECT_EQ(walker.kinds[static_cast<size_t>(count)], btkStackWalker::kLastFrame);
    EXPECT_TRUE(has(walker.names, "walked_site((anonymous namespace)::Recorder&, void**, int)"));
    EXPECT_TRUE(has(walker.short_names, "walked_site"));
    EXPECT_TRUE(has(walker.files, "stack_walker_test.cpp"));
    EXPECT_TRUE(has(walker.lines,
                    "::walked_site((anonymous namespace)::Recorder&, void**, int) (stack_walker_test.cpp:"))
        << walker.lines[1];
    EXPECT_TRUE(has(walker.lines, ") ( 0x0, 0x0, 0x0, 0x0 ) "));
    // The last-frame call prints nothing: one line per frame.
    EXPECT_EQ(walker.lines.size(), static_cast<size_t>(count) + 1);
}

// The search path: the user's path first, then ".", the current folder, the module folders, then
// the two symbol-path variables; the modules' symbols are deferred.
TEST(StackWalker, SearchPathPutsTheUsersPathFirstAndTheVariablesLast) {
    // Both variables must be set before Show, and they are removed right after it so that later
    // tests in this process do not inherit them.
    setenv("_NT_SYMBOL_PATH", "/symbols/main", 1);
    setenv("_NT_ALTERNATE_SYMBOL_PATH", "/symbols/other", 1);
    Recorder walker("/symbols/mine");
    void* frames[] = {reinterpret_cast<void*>(&walked_site)};
    walker.Show(&walker, frames, 1);
    unsetenv("_NT_SYMBOL_PATH");
    unsetenv("_NT_ALTERNATE_SYMBOL_PATH");
    const std::string& path = walker.search_path;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(path.rfind("/symbols/mine;.;", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - std::strlen("/symbols/main;/symbols/other;")),
              "/symbols/main;/symbols/other;");
    ASSERT_FALSE(walker.symbol_types.empty());
    EXPECT_EQ(walker.symbol_types.front(), "-deferred-");
}

// Module folders inside the system's folder stay out of the search path, the main module's does not.
TEST(StackWalker, SearchPathLeavesOutModulesInTheSystemsFolder) {
    std::string libc;
    // A lambda passed as a plain function pointer cannot capture, so the result travels through
    // the data pointer. If several images match, the last one is kept.
    btk_module_list(
        [](const char* image, uintptr_t, uintptr_t, void* data) {
            if (std::strstr(image, "/libc.so") != nullptr)
                *static_cast<std::string*>(data) = image;
        },
        &libc);
    ASSERT_FALSE(libc.empty());
    const std::string folder = libc.substr(0, libc.rfind('/'));
    // Each call needs a new Recorder, because a walker announces its search path only once. The
    // semicolon put in front lets ";folder;" match even when the folder is the first entry.
    auto path_with = [](const char* windir) {
        if (windir)
            setenv("WINDIR", windir, 1);
        else
            unsetenv("WINDIR");
        Recorder walker;
        void* frames[] = {reinterpret_cast<void*>(&walked_site)};
        walker.Show(&walker, frames, 1);
        unsetenv("WINDIR");
        return ";" + walker.search_path;
    };
    EXPECT_NE(path_with(nullptr).find(";" + folder + ";"), std::string::npos);
    // Only the first path component is given as the system's folder: for "/usr/lib/x" that is
    // "/usr". The module's folder must thus be left out for lying below it, not for being equal to
    // it.
    EXPECT_EQ(path_with(folder.substr(0, folder.find('/', 1)).c_str()).find(";" + folder + ";"),
              std::string::npos);
}

TEST(StackWalker, RepeatingFramesAndAddressesOutsideModulesAreReported) {
    struct Case {
        const char* what;
        int32_t limit;
        int repeats;
        bool endless;
    };
    // The first frame repeats nothing, so n equal frames make n - 1 repeats, and the error comes
    // when these exceed the limit: 4 frames make 3 repeats and pass a limit of 3, 5 make 4 and do
    // not.
    const Case cases[] = {
        {"at the limit", 3, 4, false},
        {"one past the limit", 3, 5, true},
        {"the default limit", 1000, 1002, true},
    };
    void* const self = reinterpret_cast<void*>(&walked_site);
    for (const Case& c : cases) {
        Recorder walker;
        walker.SetEndlessLimit(c.limit);
        std::vector<void*> frames(static_cast<size_t>(c.repeats), self);
        walker.Show(&walker, frames.data(), c.repeats);
        EXPECT_EQ(has(walker.lines, "ERROR: StackWalk64-Endless-Callstack!, GetLastError: 0"), c.endless)
            << c.what;
    }
    Recorder walker;
    void* nowhere[] = {reinterpret_cast<void*>(uintptr_t{0x10})};
    walker.Show(&walker, nowhere, 1);
    EXPECT_TRUE(has(walker.lines, "ERROR: Module information could not be found, GetLastError: 0 (Address: "
                                  "0x0000000000000010)"));
}

TEST(StackWalker, AnotherThreadsFramesAndTheFileSink) {
    std::atomic<bool> stop{false};
    std::atomic<int32_t> id{0};
    // The thread publishes its id and then spins, so its stack still exists while it is being
    // captured. `stop` may be set only after Capture has returned.
    std::thread other([&] {
        id = btk_thread_id();
        while (!stop)
            std::this_thread::yield();
    });
    // An id still at 0 would make Capture walk this thread instead of the other.
    while (id == 0)
        std::this_thread::yield();
    Recorder walker;
    void* frames[64];
    int count = 0;
    EXPECT_TRUE(walker.Capture(frames, 64, &count, id));
    stop = true;
    other.join();
    EXPECT_GT(count, 1);

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    PrintStackToFILE sink(out);
    btkStackWalker plain;
    plain.Show(&sink, frames, count);
    // Rewinding also flushes what the sink wrote; a stream must be repositioned between writing
    // and reading.
    std::rewind(out);
    std::string text;
    char buffer[4096];
    for (size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, got);
    std::fclose(out);
    EXPECT_NE(text.find("libc.so"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

// `found` is only ever set, never cleared, so one matching path among all the modules is enough.
bool module_mapped(const char* part) {
    bool found = false;
    struct Look {
        const char* part;
        bool* found;
    } look{part, &found};
    btk_module_list(
        [](const char* path, uintptr_t, uintptr_t, void* data) {
            auto* l = static_cast<Look*>(data);
            if (std::strstr(path, l->part) != nullptr)
                *l->found = true;
        },
        &look);
    return found;
}

// A fault handler must not be the first to load the debugging library (the faulting thread may hold
// the loader's lock): installing the traceback loads it, before any frame has been named. Checked in
// a fresh process, where nothing has named a frame yet.
TEST(StackWalkerDeathTest, InstallingTheTracebackLoadsTheDebuggingLibraryAhead) {
    // The threadsafe style starts the program anew for the child instead of only forking, so
    // libraries loaded by earlier tests are not already mapped there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 means the library was absent before and present after. Otherwise the code tells
    // the case: 1 for never mapped, 3 for mapped only before, 7 for mapped both times.
    EXPECT_EXIT(
        {
            const bool before = module_mapped("libdw");
            btk_traceback_install(sys_crash_header{});
            const bool after = module_mapped("libdw");
            std::_Exit(!before && after ? 0 : 1 + (before ? 2 : 0) + (after ? 4 : 0));
        },
        testing::ExitedWithCode(0), "");
}

// DEBUG_HLP_DLL_PATH chooses the debugging library's file; a file that does not exist leaves the
// loader's own search. Each case in a fresh process, where the library was not loaded yet.
TEST(StackWalkerDeathTest, TheChosenDebuggingLibraryFileIsLoadedWhenItExists) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The copy has a name of its own, so its mapping can be told from that of the system's
    // library. Each child runs this body again from the top and so repeats the copying before it
    // reaches its own case.
    const std::string copy = testing::TempDir() + "chosen_dw.so.1";
    {
        std::FILE* in = std::fopen("/usr/lib/x86_64-linux-gnu/libdw.so.1", "rb");
        if (in == nullptr)
            GTEST_SKIP() << "no libdw.so.1 in the system folder";
        std::FILE* out = std::fopen(copy.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        char buffer[65536];
        for (size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            std::fwrite(buffer, 1, got, out);
        std::fclose(in);
        std::fclose(out);
    }
    struct Case {
        std::string chosen;
        const char* mapped;
    };
    const Case cases[] = {{copy, "chosen_dw.so.1"}, {testing::TempDir() + "no_such_dw.so.1", "libdw.so"}};
    for (const Case& c : cases) {
        // The variable is set inside the child, so this process and the next case never see it.
        // The mapping is checked only once binding has succeeded, and the child passes only if
        // both hold.
        EXPECT_EXIT(
            {
                setenv("DEBUG_HLP_DLL_PATH", c.chosen.c_str(), 1);
                std::_Exit(btk_frame_symbols_bind() && module_mapped(c.mapped) ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << c.chosen;
    }
    // Only the parent gets here, since each child leaves through _Exit; by then both cases have
    // finished with the copy.
    std::remove(copy.c_str());
}

} // namespace
