// Files the layer opens under the sandbox: a recorded run notes each opened
// file in the content map; a replayed run reads the recorded copy in place of
// the file on disk and writes to a copy of its own, leaving the file alone.
#include "basictk/baselib/streamsrc/sandbox.h"
#include "pfa/pfa.h"
#include "pfa/pfa_access.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/tests/std_streams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using pfa_test::read_all;

class PfaSandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("pfa_sandbox_test_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
    }
    void TearDown() override { fs::remove_all(root_); }

    static void Start(int mode, const fs::path& dir, const fs::path& replay = {}) {
        ::setenv("ULMAR_SANDBOX_MODE", std::to_string(mode).c_str(), 1);
        ::setenv("ULMAR_SANDBOX_DIR", dir.c_str(), 1);
        ::setenv("ULMAR_SANDBOX_REPLAY_DIR", replay.c_str(), 1);
        if (btk_sb_start() != 0) {
            std::_Exit(3);
        }
    }

    // Writes `text` to the note through the layer, then reads it back; exits 0 when the read gives
    // `expected`.
    static void Run(const fs::path& note, const std::string& text, const std::string& expected) {
        // The sandbox hands out a controller only to a thread it knows.
        if (btk_sb_get_controller() == nullptr) {
            std::_Exit(4);
        }
        pfa* out = pfa_fopen_name(note.c_str(), "wb", PFA_VERS_AS_NAMED);
        if (out == nullptr || pfa_fputs(out, text.c_str()) != PFA_OK || pfa_dispose(&out) != PFA_OK) {
            std::_Exit(5);
        }
        pfa* in = pfa_fopen_name(note.c_str(), "rb", PFA_VERS_AS_NAMED);
        if (in == nullptr) {
            std::_Exit(6);
        }
        const std::string read = read_all(in);
        pfa_dispose(&in);
        btk_sb_stop();
        std::_Exit(read == expected ? 0 : 1);
    }

    fs::path root_;
};

TEST_F(PfaSandboxTest, ARecordedRunNotesTheFileAndItsReplayReadsTheRecordedCopy) {
    const fs::path note = root_ / "data" / "note.txt";
    EXPECT_EXIT(
        {
            Start(BTK_SB_RECORD, root_ / "rec");
            Run(note, "recorded\n", "recorded\n");
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(Slurp(note), "recorded\n");
    const std::string map = Slurp(root_ / "rec" / "content" / "content.map");
    EXPECT_NE(map.find("=" + note.string() + "\n"), std::string::npos) << map;

    // The file changes after the recording; the replay still reads what the recorded run wrote, and
    // its own write goes to a copy.
    std::ofstream(note, std::ios::binary) << "changed\n";
    EXPECT_EXIT(
        {
            Start(BTK_SB_REPLAY, root_ / "run2", root_ / "rec");
            Run(note, "replayed\n", "recorded\n");
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Slurp(note), "changed\n");
}

TEST_F(PfaSandboxTest, WithTheSandboxOffNothingIsNoted) {
    const fs::path note = root_ / "data" / "note.txt";
    EXPECT_EXIT(
        {
            Start(0, root_ / "rec");
            pfa* out = pfa_fopen_name(note.c_str(), "wb", PFA_VERS_AS_NAMED);
            const bool written =
                out != nullptr && pfa_fputs(out, "plain\n") == PFA_OK && pfa_dispose(&out) == PFA_OK;
            btk_sb_stop();
            std::_Exit(written ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Slurp(note), "plain\n");
    EXPECT_FALSE(fs::exists(root_ / "rec" / "content" / "content.map"));
}

// The read and write tests of a local file are access checks that a recorded run traces (and records)
// under their own name, with the file's generic read or write rights.
TEST_F(PfaSandboxTest, ARecordedRunTracesTheAccessChecks) {
    const fs::path note = root_ / "data" / "note.txt";
    std::ofstream(note, std::ios::binary) << "text\n";
    struct Case {
        int32_t mode;
        int32_t mask;
    };
    for (const Case& c : {Case{4, 0x120089}, Case{2, 0x120116}}) {
        const std::string trace =
            "CheckNTFSAccess\\(" + note.string() + ", " + std::to_string(c.mask) + "\\)";
        EXPECT_EXIT(
            {
                Start(BTK_SB_RECORD, root_ / ("rec" + std::to_string(c.mode)));
                pfa* file = pfa_new_file_from_name(note.c_str());
                const int32_t granted = file != nullptr ? Win32_pfa_access_work(c.mode, file) : -1;
                pfa_free_ozm_file(&file);
                btk_sb_stop();
                std::_Exit(granted == 1 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), trace)
            << c.mode;
    }
}

} // namespace
