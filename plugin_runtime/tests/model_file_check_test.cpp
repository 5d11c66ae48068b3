#include "plugin_runtime/model_file_check.h"

#include "pfa/pfa.h"
#include "pfa/pfa_name.h"
#include "plugin_runtime/tests/scratch_folder.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "#UGC:2 PART 1883 1 2 3 4 5 OZME9 more";

class ModelFileCheck : public plugin_runtime_test::ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        make("ok.prt", kHeader + "\n#Ozm/ENGINEER banner\nbody\n");
        make("crlf.prt", kHeader + "\r\nbody\r\n");
        make("plain.txt", "hello\n");
        fs::create_directories(dir_ / "sub");
        make("sub/inner.prt", kHeader + "\r\n");
    }
    // The messages of one pass over the folder.
    std::string pass(int check_only, int subdirectories) {
        pfa* folder = pfa_new_dir_from_name(dir_.c_str());
        testing::internal::CaptureStderr();
        ugc_check_convert(folder, check_only, subdirectories);
        pfa_free_ozm_file(&folder);
        return testing::internal::GetCapturedStderr();
    }
    std::string text(const std::string& name) const { return ulmar::test::read_file(dir_ / name); }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
};

TEST_F(ModelFileCheck, CheckingTellsEachFileWhatItNeeds) {
    const std::string said = pass(1, 0);
    EXPECT_NE(said.find(at("ok.prt") +
                        ": Ozm/ENGINEER Release OZME file.\n  File format is correct and does not "
                        "need to be corrected.\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(at("crlf.prt") +
                        ": Ozm/ENGINEER Release OZME file. Invalid file format detected.\n"
                        "  File needs to be corrected to allow retrieval into Ozm/ENGINEER.\n"
                        "  Temporary additional disk space may be needed to correct file.\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(at("plain.txt") + ": Not a recognized Ozm/Engineer file\n"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("inner.prt"), std::string::npos) << "folders below only on request";
    EXPECT_NE(pass(1, 1).find(at("sub/inner.prt") + ": Ozm/ENGINEER Release OZME file. Invalid"),
              std::string::npos);
    EXPECT_EQ(listing(), (std::set<std::string>{"ok.prt", "crlf.prt", "plain.txt", "sub"}))
        << "nothing changed";
}

// The unversioned file counts as version 1, so the corrected copy is version 2.
TEST_F(ModelFileCheck, ConvertingReplacesTheFileByACorrectedVersion) {
    const std::string said = pass(0, 1);
    EXPECT_NE(said.find(at("crlf.prt") +
                        ": Ozm/ENGINEER Release OZME file.\n  Invalid file format detected. File "
                        "is being converted.....\n  ...File has been converted to " +
                        at("crlf.prt.2") + "\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(listing(), (std::set<std::string>{"ok.prt", "crlf.prt.2", "plain.txt", "sub"}));
    EXPECT_EQ(text("crlf.prt.2"), kHeader + "\nbody\n");
    EXPECT_EQ(text("sub/inner.prt.2"), kHeader + "\n");
    EXPECT_EQ(text("ok.prt"), kHeader + "\n#Ozm/ENGINEER banner\nbody\n");
}

TEST_F(ModelFileCheck, ConvertingByNameAndTheRoomForIt) {
    int32_t status = -1;
    char release[5] = "????";
    EXPECT_EQ(ugc_convert_by_name(at("crlf.prt").c_str(), at("fixed.prt").c_str(), &status, release), 1);
    EXPECT_EQ(status, PFA_OK);
    EXPECT_STREQ(release, "OZME");
    EXPECT_EQ(text("fixed.prt.1"), kHeader + "\nbody\n");
    EXPECT_EQ(ugc_convert_by_name(at("ok.prt").c_str(), at("fixed.prt").c_str(), &status, release), 0);

    pfa* file = object("crlf.prt");
    int64_t needed = -1;
    EXPECT_EQ(ugc_convert_space_check(file, &needed), 1);
    EXPECT_EQ(needed, 0);
    pfa_free_ozm_file(&file);
    pfa* missing = pfa_new_file_from_name("/no/such/folder/x.prt");
    EXPECT_EQ(ugc_convert_space_check(missing, &needed), 0);
    EXPECT_EQ(needed, 0);
    pfa_free_ozm_file(&missing);
}

} // namespace
