#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/notification.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_rmdir.h"
#include "pfa/tests/std_streams.h"
#include "platform/registry/registry.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string Text(const char16_t* wide) {
    return btk::u16::narrow(wide);
}

using pfa_test::read_all;

class IoTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all("io");
        fs::create_directory("io");
    }
};

TEST_F(IoTest, VersionRequestsPickTheNamedHighestOrNextVersion) {
    for (int v = 1; v <= 3; ++v) {
        Put("io/box.prt." + std::to_string(v), "version " + std::to_string(v));
    }
    struct Case {
        const char* name;
        const char* mode;
        int32_t request;
        const char* expected; // text read, or null when the open must fail
    } cases[] = {
        {"io/box.prt", "r", PFA_VERS_HIGHEST, "version 3"},
        {"io/box.prt.2", "r", PFA_VERS_AS_NAMED, "version 2"},
        {"io/box.prt.1", "r", PFA_VERS_AUTO, "version 1"},
        {"io/box.prt", "r", PFA_VERS_AUTO, "version 3"},
        {"io/box.prt", "r", PFA_VERS_NEW, nullptr},
        {"io/box.prt.7", "r", PFA_VERS_AS_NAMED, nullptr},
        {"io/none.prt", "r", PFA_VERS_HIGHEST, nullptr},
    };
    for (const Case& c : cases) {
        pfa* file = pfa_fopen_name(c.name, c.mode, c.request);
        if (c.expected == nullptr) {
            EXPECT_EQ(file, nullptr) << c.name << " " << c.request;
            continue;
        }
        ASSERT_NE(file, nullptr) << c.name << " " << c.request;
        EXPECT_EQ(read_all(file), c.expected) << c.name << " " << c.request;
        EXPECT_EQ(pfa_dispose(&file), PFA_OK);
    }

    pfa* next = pfa_new_file_from_name("io/box.prt");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(pfa_fopen_mb(next, PFA_VERS_NEW, "r"), PFA_CANT_OPEN);
    ASSERT_EQ(pfa_fopen_mb(next, PFA_VERS_NEW, "w"), PFA_OK);
    EXPECT_EQ(pfa_get_version(next), 4);
    EXPECT_EQ(pfa_fopen_mb(next, PFA_VERS_AS_NAMED, "r"), PFA_CANT_OPEN) << "already open";
    EXPECT_EQ(pfa_fputs(next, "four"), PFA_OK);
    EXPECT_EQ(pfa_close(next), PFA_OK);
    EXPECT_EQ(pfa_close(next), PFA_NOT_OPEN);
    EXPECT_TRUE(fs::exists("io/box.prt.4"));
    pfa_dispose(&next);

    pfa* all = pfa_new_file_from_name("io/box.prt");
    EXPECT_EQ(pfa_delete_file(all, 1), PFA_OK);
    EXPECT_FALSE(fs::exists("io/box.prt.4"));
    EXPECT_EQ(pfa_delete_file(all, 3), PFA_OK);
    EXPECT_TRUE(fs::is_empty("io"));
    pfa_dispose(&all);
}

TEST_F(IoTest, VersionOneFallsBackToTheUnversionedFile) {
    Put("io/plain.prt", "plain");
    pfa* file = pfa_new_file_from_name("io/plain.prt.1");
    ASSERT_EQ(pfa_fopen_mb(file, PFA_VERS_AS_NAMED, "r"), PFA_OK);
    EXPECT_EQ(pfa_get_version(file), 0);
    EXPECT_EQ(read_all(file), "plain");
    pfa_dispose(&file);
}

TEST_F(IoTest, WholeFileReadsAddATerminatorOnlyToText) {
    Put("io/text.txt", "two\nlines\n");
    Put("io/empty.txt", "");
    struct Case {
        const char* name;
        const char* mode;
        std::string expected;
    } cases[] = {
        {"io/text.txt", "r", std::string("two\nlines\n", 11)},
        {"io/empty.txt", "r", std::string(1, '\0')},
        {"io/empty.txt", "rb", std::string()},
        {"io/text.txt", "rb", "two\nlines\n"},
    };
    for (const Case& c : cases) {
        char* block = nullptr;
        int32_t size = -1;
        ASSERT_EQ(pfa_read_whole_file_by_name(c.name, c.mode, 0, &block, &size, nullptr), PFA_OK) << c.name;
        EXPECT_EQ(std::string(block, size_t(size)), c.expected) << c.name << " " << c.mode;
        freemem(block);
    }
}

TEST_F(IoTest, WholeFileReadReportsAFailedRead) {
    fs::create_directory("io/folder");
    pfa* file = pfa_new_file_from_name("io/folder");
    ASSERT_NE(file, nullptr);
    file->obj_type = PFA_TYPE_FILE;
    char* block = nullptr;
    int32_t size = -1;
    EXPECT_NE(pfa_read_whole_file(file, "rb", 0, &block, &size, nullptr), PFA_OK);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_FALSE(pfa_is_open(file));
    pfa_dispose(&file);
}

TEST_F(IoTest, ItemReadsCountOnlyWholeItems) {
    Put("io/ten.bin", "0123456789");
    pfa* file = pfa_fopen_name("io/ten.bin", "rb", 0);
    ASSERT_NE(file, nullptr);
    char buffer[12];
    EXPECT_EQ(pfa_fread(buffer, 4, 3, file), 2);
    int32_t n = 0;
    EXPECT_EQ(pfa_fscanf(file, "%d", &n), PFA_FAILED) << "nothing left to convert";
    pfa_dispose(&file);

    Put("io/nums.txt", "12 34\nabc\n");
    file = pfa_fopen_name("io/nums.txt", "r", 0);
    int a = 0, b = 0;
    EXPECT_EQ(pfa_fscanf(file, "%d %d", &a, &b), PFA_OK);
    EXPECT_EQ(a + b, 46);
    EXPECT_EQ(pfa_fscanf(file, "%d", &a), PFA_FAILED);
    pfa_dispose(&file);
}

TEST_F(IoTest, StandardStreamsAreSharedAndReopenedAfterClose) {
    pfa* out = pfa_get_stdout();
    pfa* err = pfa_get_stderr();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    EXPECT_NE(out, err);
    EXPECT_TRUE(pfa_is_open(out));
    EXPECT_EQ(pfa_get_stdout(), out);
    EXPECT_EQ(pfa_fputs(err, "standard error through the file layer\n"), PFA_OK);
    EXPECT_EQ(pfa_close(err), PFA_OK);
    EXPECT_FALSE(pfa_is_open(err));
    EXPECT_EQ(pfa_get_stderr(), err);
    EXPECT_TRUE(pfa_is_open(err));
    EXPECT_EQ(pfa_fprintf(out, "%s %d\n", "count", 3), PFA_OK);
    EXPECT_EQ(pfa_fflush(out), PFA_OK);
}

TEST_F(IoTest, CurrentDirectoryAndParents) {
    pfa* cwd = pfa_get_current_dir();
    ASSERT_NE(cwd, nullptr);
    char16_t full[PFA_NAME_SIZE];
    ASSERT_EQ(pfa_get_full_name(cwd, full), PFA_OK);
    const fs::path here = fs::current_path();
    EXPECT_EQ(Text(full), here.string() + "/");

    pfa* file = pfa_new_file_from_name("io/a.txt");
    ASSERT_EQ(pfa_make_absolute(file), PFA_OK);
    pfa_get_full_name(file, full);
    EXPECT_EQ(Text(full), (here / "io/a.txt").string());
    pfa* parent = pfa_new_parent_dir(file);
    ASSERT_NE(parent, nullptr);
    pfa_get_full_name(parent, full);
    EXPECT_EQ(Text(full), (here / "io").string() + "/");
    pfa* grand = pfa_new_parent_dir(parent);
    ASSERT_NE(grand, nullptr);
    pfa_get_full_name(grand, full);
    EXPECT_EQ(Text(full), here.string() + "/");
    EXPECT_EQ(pfa_delete_dir(grand, 1, 1), PFA_BUSY) << "the working directory";
    pfa_dispose(&file);
    pfa_dispose(&parent);
    pfa_dispose(&grand);

    pfa* sub = pfa_new_dir_from_name("io");
    ASSERT_EQ(pfa_set_current_dir(sub), PFA_OK);
    EXPECT_EQ(fs::current_path(), here / "io");
    pfa_get_full_name(pfa_get_current_dir(), full);
    EXPECT_EQ(Text(full), (here / "io").string() + "/");
    pfa* back = pfa_new_dir_from_name(here.string().c_str());
    ASSERT_EQ(pfa_set_current_dir(back), PFA_OK);
    EXPECT_EQ(fs::current_path(), here);
    pfa_dispose(&sub);
    pfa_dispose(&back);
}

TEST_F(IoTest, ShareFoldersBecomeCurrentOnlyWhenTheUserAllowsIt) {
    pfa* share = pfa_new_dir_from_name("\\\\server\\share\\dir\\");
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(pfa_unc_cwd_allowed(), 0);
    EXPECT_EQ(pfa_set_current_dir(share), PFA_INVALID);

    plat::reg::Key key = nullptr;
    ASSERT_EQ(plat::reg::create_key_ex_a(plat::reg::kCurrentUser, "Software\\Microsoft\\Command Processor", 0,
                                         nullptr, 0, plat::reg::kAllAccess, nullptr, &key, nullptr),
              plat::reg::kSuccess);
    const uint32_t one = 1;
    ASSERT_EQ(plat::reg::set_value_ex_a(key, "DisableUNCCheck", 0, plat::reg::kDword, &one, 4),
              plat::reg::kSuccess);
    EXPECT_EQ(pfa_unc_cwd_allowed(), 1);
    EXPECT_EQ(pfa_set_current_dir(share), PFA_FAILED) << "allowed, but the share cannot be reached";
    plat::reg::delete_value_a(key, "DisableUNCCheck");
    plat::reg::close_key(key);
    pfa_dispose(&share);
}

TEST_F(IoTest, TreeRemovalLeavesLinkedFoldersAndTheirModesAlone) {
    fs::create_directories("io/tree/a/b");
    fs::create_directories("io/outside");
    Put("io/tree/a/b/file.txt", "x");
    Put("io/tree/readonly.txt", "r");
    Put("io/outside/keep.txt", "keep");
    chmod("io/tree/readonly.txt", 0444);
    chmod("io/outside/keep.txt", 0444);
    chmod("io/outside", 0555);
    fs::create_directory_symlink(fs::absolute("io/outside"), "io/tree/a/link");

    pfa* tree = pfa_new_dir_from_name("io/tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(pfa_delete_dir(tree, 0, 0), PFA_FAILED) << "not empty";
    EXPECT_EQ(pfa_delete_dir(tree, 1, 0), PFA_REFUSED) << "a read-only file below";
    EXPECT_TRUE(fs::exists("io/tree/a/b/file.txt"));
    struct stat info;
    ASSERT_EQ(stat("io/tree/readonly.txt", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);

    EXPECT_EQ(pfa_delete_dir(tree, 1, 1), PFA_OK);
    EXPECT_FALSE(fs::exists("io/tree"));
    EXPECT_EQ(ulmar::test::read_file("io/outside/keep.txt"), "keep");
    ASSERT_EQ(stat("io/outside", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0555u);
    ASSERT_EQ(stat("io/outside/keep.txt", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    chmod("io/outside", 0755);
    pfa_dispose(&tree);
}

// Refuses "io/refused.txt" and serves "io/virtual.txt" from "io/real.txt".
int HookBeforeOpen(int32_t, void*, pfa* file, const char*, pfa** alternate) {
    char name[PFA_MB_SIZE];
    pfa_get_full_name_mb(file, name);
    const std::string text = name;
    if (text.find("refused.txt") != std::string::npos) {
        return PFA_REFUSED;
    }
    if (text.find("virtual.txt") != std::string::npos) {
        *alternate = pfa_new_file_from_name("io/real.txt");
    }
    return 0;
}

int opened_count = 0;

int HookAfterOpen(int32_t, void*, pfa*, const char*, pfa*) {
    ++opened_count;
    return 1;
}

TEST_F(IoTest, OpenHooksRefuseOrSubstitute) {
    Put("io/refused.txt", "no");
    Put("io/real.txt", "real text");
    const int32_t app = pfa_notify_application();
    ASSERT_GE(app, 0);
    const auto before = reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(HookBeforeOpen));
    const auto after = reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(HookAfterOpen));
    ASSERT_GE(ozm_notification_add(app, PFA_EVENT_BEFORE_OPEN, before, nullptr, nullptr), 0);
    ASSERT_GE(ozm_notification_add(app, PFA_EVENT_AFTER_OPEN, after, nullptr, nullptr), 0);
    opened_count = 0;

    pfa* refused = pfa_new_file_from_name("io/refused.txt");
    EXPECT_EQ(pfa_fopen_mb(refused, 0, "r"), PFA_REFUSED);
    EXPECT_FALSE(pfa_is_open(refused));
    pfa_dispose(&refused);

    pfa* file = pfa_fopen_name("io/virtual.txt", "r", 0);
    ASSERT_NE(file, nullptr) << "opened on the substitute's stream";
    EXPECT_EQ(read_all(file), "real text");
    EXPECT_EQ(pfa_close(file), PFA_OK);
    EXPECT_FALSE(pfa_is_open(file));
    pfa_dispose(&file);
    EXPECT_EQ(opened_count, 1) << "the substitute's own open";

    EXPECT_EQ(ozm_notification_remove(app, PFA_EVENT_BEFORE_OPEN, before), 1);
    EXPECT_EQ(ozm_notification_remove(app, PFA_EVENT_AFTER_OPEN, after), 1);
}

TEST_F(IoTest, RelativeAndDriveRelativeDirectories) {
    pfa* a = pfa_new_dir_from_name("/srv/data/");
    pfa* b = pfa_new_dir_from_name("/srv/data/models/old/");
    pfa* out = pfa_new_file_from_name("x");
    ASSERT_EQ(pfa_relative_dir(a, b, out), PFA_OK);
    char16_t text[PFA_NAME_SIZE] = {};
    pfa_get_dir_path(out, text);
    EXPECT_EQ(Text(text), "models/old/");
    EXPECT_EQ(pfa_relative_dir(b, a, out), PFA_FAILED);
    pfa_dispose(&a);
    pfa_dispose(&b);
    pfa_dispose(&out);

    // The tests run with drive C at the root.
    pfa* onc = pfa_new_file_from_name("C:x.txt");
    ASSERT_NE(onc, nullptr);
    ASSERT_EQ(pfa_make_absolute(onc), PFA_OK);
    char16_t full[PFA_NAME_SIZE] = {};
    pfa_get_full_name(onc, full);
    EXPECT_EQ(Text(full), "C:" + (fs::current_path() / "x.txt").string());
    pfa_dispose(&onc);
}

} // namespace

// The fatal-error log is opened by this layer's names: a drive-letter path reaches the mapped folder
// (stdio would take "C:" for a folder of the working directory).
TEST(FatalLog, IsOpenedByTheFileLayersNames) {
    const fs::path dir = fs::absolute("fatal_log");
    fs::create_directories(dir);
    const std::string log = "C:" + (dir / "fatal.log").string();
    fatal_error_log_set(1, log.c_str());
    fatal_error("f", "first %d", 1);
    fatal_error("g", "second");
    fatal_error_log_set(0, nullptr);
    std::ifstream in(dir / "fatal.log");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A text file this layer opens with "w" starts with the UTF-8 mark.
    EXPECT_EQ(text,
              "\xEF\xBB\xBF\n*** FATAL ERROR in f : ***\n\tfirst 1\n\n*** FATAL ERROR in g : ***\n\tsecond\n");
    EXPECT_FALSE(fs::exists("C:"));
}

TEST(LineReading, LinesLongerThanTheBufferComeInPieces) {
    const char* name = "lines.txt";
    FILE* f = std::fopen(name, "w");
    ASSERT_NE(f, nullptr);
    std::fputs("abcdefghijklmnopqrst\nlast", f);
    std::fclose(f);
    pfa* file = pfa_fopen_name(name, "r", 0);
    ASSERT_NE(file, nullptr);
    char16_t buf[10];
    const char16_t* expected[] = {u"abcdefghi", u"jklmnopqr", u"st\n", u"last"};
    for (const char16_t* e : expected) {
        ASSERT_NE(pfa_fgetws(buf, 10, file), nullptr);
        EXPECT_EQ(std::u16string(buf), e);
    }
    EXPECT_EQ(pfa_fgetws(buf, 10, file), nullptr);
    EXPECT_EQ(pfa_dispose(&file), 0);
    f = std::fopen("empty.txt", "w");
    std::fclose(f);
    file = pfa_fopen_name("empty.txt", "r", 0);
    EXPECT_EQ(pfa_fgetws(buf, 10, file), nullptr);
    pfa_dispose(&file);
    EXPECT_EQ(pfa_fopen_name("missing.txt", "r", 0), nullptr);
}
