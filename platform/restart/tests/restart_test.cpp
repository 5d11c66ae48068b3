#include "platform/restart/restart.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace restart = plat::restart;

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh scratch folder per test, in the test's working folder.
class RestartRecord : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::absolute(::testing::UnitTest::GetInstance()->current_test_info()->name()).string();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    std::string folder_;
};

TEST_F(RestartRecord, ReplacesTheRecordWithTheLineForThisUserOnly) {
    const std::string record = folder_ + "/record";
    std::ofstream(record) << "an older and much longer command line\n";
    chmod(record.c_str(), 0644);
    ASSERT_TRUE(restart::register_command_line(record, "\"prog\" -restart \"/a b\""));
    EXPECT_EQ(read_file(record), "\"prog\" -restart \"/a b\"\n");

    const std::string fresh = folder_ + "/fresh";
    ASSERT_TRUE(restart::register_command_line(fresh, "x"));
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RestartRecord, RefusesALinkAndAMissingFolder) {
    const std::string target = folder_ + "/target";
    std::ofstream(target) << "kept\n";
    const std::string link = folder_ + "/link";
    fs::create_symlink(target, link);
    const std::string cases[] = {link, folder_ + "/missing/record"};
    for (const std::string& record : cases) {
        EXPECT_FALSE(restart::register_command_line(record, "x")) << record;
    }
    EXPECT_EQ(read_file(target), "kept\n");
    EXPECT_FALSE(fs::exists(folder_ + "/missing"));
}

TEST_F(RestartRecord, DefaultGoesToTheRuntimeFolderByProgramAndProcess) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    EXPECT_EQ(restart::default_record("prog"), folder_ + "/prog-restart-" + std::to_string(getpid()));
    if (old != nullptr) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}

} // namespace
