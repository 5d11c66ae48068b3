// The sandbox: a recorded run of a child replays in another child to the same
// results and file contents; the record files hold the events in their
// layout; a replay that differs from its recording aborts; with the mode word
// 0 nothing is recorded; handle values map to creation numbers and streams.
#include "basictk/baselib/streamsrc/events.h"
#include "basictk/baselib/streamsrc/filestream.h"
#include "basictk/baselib/streamsrc/sandbox.h"
#include "basictk/baselib/streamsrc/serializers.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/baselib/timeval.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

int32_t check_access(const char* text, int32_t value) {
    return int32_t(std::strlen(text)) * 10 + value;
}

int32_t no_access(const char*, int32_t) {
    return -1;
}

// Where the run opens `path`: itself, or in a replay the recorded copy.
std::string opened_name(btkSbController* controller, const std::string& path, bool writing) {
    if ((btk_sb_get_mode() & BTK_SB_REPLAY) == 0) {
        return path;
    }
    return writing ? controller->ReplayWritePath(path.c_str()) : controller->ReplayReadPath(path.c_str());
}

struct RunResult {
    int32_t picked = 0;
    int32_t result = 0;
    int32_t access = 0;
    std::string read_back;
    std::vector<std::string> written;
};

// A small run: a value that differs from run to run, a checked access, a
// file written, read back and copied, with one call made under the guard.
RunResult small_run(const fs::path& data, int32_t fresh_value, int32_t argument,
                    int32_t (*access)(const char*, int32_t)) {
    RunResult run;
    btkSbController* controller = btk_sb_get_controller();
    run.result = btk_sb_call("pick_value", argument, &run.picked, int32_t(sizeof run.picked), [&] {
        run.picked = fresh_value;
        return int32_t(7);
    });
    btk_sb_guard(1);
    btk_sb_call("inner", 0, nullptr, 0, [] { return int32_t(0); });
    btk_sb_guard(0);
    run.access = btk_sb_text_int_call("CheckNTFSAccess", access, "/tmp", 3);
    btk_sb_call("no_output", 1, nullptr, 0, [] { return int32_t(2); });

    const std::string first = (data / "first.txt").string();
    const std::string first_written = opened_name(controller, first, true);
    controller->OpenedStream(nullptr, first.c_str(), first_written.c_str(), "w");
    spit(first_written, "picked " + std::to_string(run.picked) + "\n");
    run.written.push_back(first_written);

    const std::string first_read = opened_name(controller, first, false);
    controller->OpenedStream(nullptr, first.c_str(), first_read.c_str(), "r");
    run.read_back = slurp(first_read);

    const std::string second = (data / "second.txt").string();
    const std::string second_written = opened_name(controller, second, true);
    controller->OpenedStream(nullptr, second.c_str(), second_written.c_str(), "w");
    spit(second_written, run.read_back + "copied\n");
    run.written.push_back(second_written);
    btk_sb_soft_sync("done");
    return run;
}

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("sandbox_test_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
    }
    void TearDown() override { fs::remove_all(root_); }

    static void start(int mode, const fs::path& dir, const fs::path& replay = {}) {
        ::setenv("ULMAR_SANDBOX_MODE", std::to_string(mode).c_str(), 1);
        ::setenv("ULMAR_SANDBOX_DIR", dir.c_str(), 1);
        ::setenv("ULMAR_SANDBOX_REPLAY_DIR", replay.c_str(), 1);
        if (btk_sb_start() != 0) {
            std::_Exit(3);
        }
    }

    // Records the small run in a child; its recording is under "rec".
    void record() {
        EXPECT_EXIT(
            {
                start(BTK_SB_RECORD, root_ / "rec");
                RunResult run = small_run(root_ / "data", 41, 3, check_access);
                btk_sb_stop();
                std::exit(run.picked == 41 && run.access == 43 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }

    fs::path root_;
};

TEST_F(SandboxTest, ReplayGivesTheRecordedResultsAndFiles) {
    record();
    const std::string first = slurp(root_ / "data" / "first.txt");
    const std::string second = slurp(root_ / "data" / "second.txt");
    ASSERT_EQ(first, "picked 41\n");
    ASSERT_EQ(second, "picked 41\ncopied\n");
    // The replay must not read the files of the recorded run.
    fs::remove_all(root_ / "data");
    fs::copy(root_ / "rec", root_ / "play", fs::copy_options::recursive);

    const fs::path manifest = root_ / "manifest";
    EXPECT_EXIT(
        {
            start(BTK_SB_REPLAY, root_ / "run2", root_ / "play");
            RunResult run = small_run(root_ / "data", -5, 3, no_access);
            std::ofstream out(manifest);
            for (const std::string& name : run.written) {
                out << name << "\n";
            }
            out.close();
            btk_sb_stop();
            std::exit(run.picked == 41 && run.result == 7 && run.access == 43 &&
                              run.read_back == "picked 41\n"
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "soft_sync: done");

    std::ifstream written(manifest);
    std::string first_copy, second_copy;
    ASSERT_TRUE(std::getline(written, first_copy) && std::getline(written, second_copy));
    EXPECT_EQ(slurp(first_copy), first);
    EXPECT_EQ(slurp(second_copy), second);
}

TEST_F(SandboxTest, RecordFilesHoldTheEventsInTheirLayout) {
    record();
    fs::path events;
    for (const auto& entry : fs::directory_iterator(root_ / "rec" / "record")) {
        if (entry.path().extension() == ".events") {
            events = entry.path();
        }
    }
    ASSERT_EQ(events.filename().string().rfind("main.", 0), 0u);

    struct Event {
        const char* name;
        int32_t data_size;
    };
    // The guarded "inner" call is not among them; a result of 4 bytes, a
    // marker, a size, the output when there is one and three words.
    const Event expected[] = {
        {"pick_value", 4 + 1 + 4 + 4 + 12},
        {"CheckNTFSAccess", 4 + 4 + 4 + 12},
        {"no_output", 4 + 1 + 4 + 12},
        {"soft_sync", 4 + 1 + 4 + 12},
    };
    btkFileStream in;
    ASSERT_TRUE(in.OpenRead(events.c_str(), btkBinarySerializer::Instance()));
    int32_t total = 0;
    for (int32_t i = 0; i < int32_t(std::size(expected)); ++i) {
        int32_t word = 0, number = 0, distance = 0, sequence = 0, size = 0;
        std::string name;
        in.Read(word).Read(number).Read(distance).Read(name).Read(sequence).Read(size);
        ASSERT_TRUE(in.IsGood()) << i;
        EXPECT_EQ(word, i);
        EXPECT_EQ(number, i);
        EXPECT_EQ(distance, 1);
        EXPECT_EQ(name, expected[i].name);
        EXPECT_EQ(sequence, i);
        EXPECT_EQ(size, expected[i].data_size) << name;
        total += size;
    }
    fs::path args = events;
    args.replace_extension(".args");
    const std::string data = slurp(args);
    ASSERT_EQ(int32_t(data.size()), total);
    EXPECT_EQ(data[4], 't');
    EXPECT_EQ(data[total - expected[3].data_size - expected[2].data_size + 4], 'f');

    // Three files and their folder were touched; the first was stored twice.
    std::ifstream map(root_ / "rec" / "content" / "content.map");
    int count = 0;
    map >> count;
    EXPECT_EQ(count, 3);
    const std::string content = slurp(root_ / "rec" / "content" / "content.map");
    EXPECT_NE(content.find("=" + (root_ / "data").string() + "\n"), std::string::npos) << content;
    EXPECT_NE(content.find("=" + (root_ / "data" / "first.txt").string() + "\n"), std::string::npos);
    fs::path access = events;
    access.replace_extension(".faccess");
    EXPECT_EQ(slurp(access), "000001=001,002\n000003=001\n");
    EXPECT_TRUE(fs::exists(root_ / "rec" / "content" / "000002" / "000001" / "002"));

    bool pid_file = false, marker = false;
    for (const auto& entry : fs::directory_iterator(root_ / "rec" / "process")) {
        const std::string name = entry.path().filename().string();
        pid_file |= entry.path().extension() == ".pid" && std::atoi(slurp(entry.path()).c_str()) > 0;
        marker |= name.size() > 12 && name.substr(name.size() - 12) == ".env_on_exit";
    }
    EXPECT_TRUE(pid_file);
    EXPECT_TRUE(marker);
}

TEST_F(SandboxTest, ReplayThatDiffersFromItsRecordingAborts) {
    record();
    struct Case {
        const char* what;
        int32_t argument;
        int32_t (*access)(const char*, int32_t);
    };
    const Case cases[] = {{"another argument", 4, check_access}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EXIT(
            {
                start(BTK_SB_REPLAY, root_ / "run2", root_ / "rec");
                small_run(root_ / "data", 0, row.argument, row.access);
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGABRT), "");
    }
    // A replay with no recording of its thread has no controller: calls run as they are.
    EXPECT_EXIT(
        {
            start(BTK_SB_REPLAY, root_ / "run2", root_ / "nothing");
            int32_t value = 0;
            const int32_t result = btk_sb_call("pick_value", 3, &value, 4, [&] { return int32_t(9); });
            std::exit(btk_sb_get_controller() == nullptr && result == 9 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

struct PoolRun {
    std::string stem;
    bool got = false;
};

// A pool thread releases a semaphore (or not) and takes it without waiting.
PoolRun semaphore_on_a_pool_thread(bool release) {
    thr_threading_enable();
    struct Work {
        PoolRun run;
        bool release;
        thrSemaphore semaphore;
    } work{{}, release, {}};
    thrCThread* thread = thr_cthread_new();
    thr_cthread_set_func(
        thread,
        [](void* data) {
            auto* w = static_cast<Work*>(data);
            if (w->release) {
                w->semaphore.Increment();
            }
            w->run.got = w->semaphore.Decrement({0, 0});
            if (btkSbController* controller = btk_sb_get_controller()) {
                w->run.stem = controller->Stem();
            }
        },
        &work);
    if (thr_thread_start(thread) != 1) {
        std::_Exit(4);
    }
    thr_thread_wait(thread);
    delete thread;
    return work.run;
}

TEST_F(SandboxTest, PoolThreadsRecordUnderTheirNames) {
    EXPECT_EXIT(
        {
            start(BTK_SB_RECORD, root_ / "rec");
            const PoolRun run = semaphore_on_a_pool_thread(true);
            btk_sb_stop();
            std::exit(run.got && run.stem.rfind("0_1.", 0) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    bool named = false;
    for (const auto& entry : fs::directory_iterator(root_ / "rec" / "record")) {
        named |=
            entry.path().filename().string().rfind("0_1.", 0) == 0 && entry.path().extension() == ".events";
    }
    EXPECT_TRUE(named);
    EXPECT_EXIT(
        {
            start(BTK_SB_REPLAY, root_ / "run2", root_ / "rec");
            const PoolRun run = semaphore_on_a_pool_thread(true);
            std::exit(run.got ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // A replay that leaves out the recorded release meets "SemIncrement" in its place.
    EXPECT_EXIT(
        {
            start(BTK_SB_REPLAY, root_ / "run2", root_ / "rec");
            semaphore_on_a_pool_thread(false);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

// Whether a wait on a pipe's reading end sees it ready within a short time.
bool pipe_fires(bool with_data) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return false;
    }
    if (with_data && ::write(ends[1], "x", 1) != 1) {
        return false;
    }
    btkEvent event(new btkMOEvent(ends[0], btkMOEvent::kPipe));
    btkEvent::List list;
    list.Append(&event);
    const bool fired = list.Wait(btkTimeVal{0, 50000}, btkTimeVal{0, 10000}) == 1 && event.Fired();
    ::close(ends[0]);
    ::close(ends[1]);
    return fired;
}

// The handle wait of a wait list is a recorded call: its replay sees what the
// recorded run saw, not the handles of the replaying run.
TEST_F(SandboxTest, TheHandleWaitOfAWaitListReplaysItsRecording) {
    EXPECT_EXIT(
        {
            start(BTK_SB_RECORD, root_ / "rec");
            const bool fired = pipe_fires(true);
            btk_sb_stop();
            std::exit(fired ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            start(BTK_SB_REPLAY, root_ / "run2", root_ / "rec");
            const bool fired = pipe_fires(false);
            btk_sb_stop();
            std::exit(fired ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SandboxTest, ModeZeroRecordsNothing) {
    EXPECT_EXIT(
        {
            start(0, root_ / "rec");
            int32_t value = 0;
            const int32_t result = btk_sb_call("pick_value", 3, &value, 4, [&] {
                value = 5;
                return int32_t(9);
            });
            const bool plain = btk_sb_get_controller() == nullptr && result == 9 && value == 5;
            btk_sb_stop();
            std::exit(plain ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(root_ / "rec"));
}

TEST_F(SandboxTest, HandleValuesMapToCreationNumbersAndStreams) {
    EXPECT_EXIT(
        {
            start(BTK_SB_RECORD, root_ / "rec");
            btkSbController* sandbox = btk_sb_get_controller();
            const int32_t plain = sandbox->RegisterHandle(5);
            const int32_t shown = sandbox->RegisterVirtualHandle(6);
            bool good = shown == int32_t(6u * 4u + 0x12345678u) && sandbox->CreationNumber(5) == plain &&
                        sandbox->CreationNumber(shown) == plain + 1 && sandbox->RegisterHandle(-1) == -1 &&
                        sandbox->CreationNumber(-1) == -1 && sandbox->OpenFirstStream(-1) == -1;
            // Registering again gives the value a new number.
            good = good && sandbox->RegisterHandle(5) == plain + 2 && sandbox->CreationNumber(5) == plain + 2;
            good = good && sandbox->OpenFirstStream(plain + 2) == plain + 2;
            btkFileStream* stream = nullptr;
            good = good && sandbox->GetFirstStream(plain + 2, &stream) && stream != nullptr &&
                   !sandbox->GetSecondStream(plain + 2, &stream) && stream == nullptr;
            good = good && sandbox->GetFirstStream(plain + 2, &stream) && stream->RefCount() == 2;
            stream->Write(int32_t(77)).Flush();
            sandbox->ForgetHandle(5);
            good = good && stream->RefCount() == 1 && !stream->IsOpen() && sandbox->CreationNumber(5) == -1;
            stream->Release();
            btkFileStream* again = nullptr;
            good = good && !sandbox->GetFirstStream(plain + 2, &again);
            char name[16];
            std::snprintf(name, sizeof name, "%04x", unsigned(plain + 2));
            good = good && fs::file_size(root_ / "rec" / "stream1" / name) == 4;
            btk_sb_stop();
            std::exit(good ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
