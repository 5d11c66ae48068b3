/*
 * Checks how a list of component names becomes a file: the order in which folders are tried, the
 * splitting of path lists, the collecting of folders without duplicates and the pooled lists of
 * paths already searched. Input modes, default names and the recognition of part files are checked
 * beside it. The tests use real files in the current folder and settings that outlast a call, such
 * as environment variables and the product prefix, so several of them put back what they changed.
 */
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/notification.h"
#include "coretools/run_mode.h"
#include "modelformat/product.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_intname.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Searches take their path-match lists from a pool of four; a fifth given back is freed, and that is
// reported once. A list taken again comes back empty.
TEST(PathMatchPool, KeepsFourListsAndReportsTheFifthOnce) {
    const int32_t mode = run_mode_get();
    const int reporting = dbg_err_reporting_enabled();
    dbg_err_reporting_set(1);
    run_mode_set(-151);
    const std::string expected =
        "init_or_clear_path_match_info:  collected 5 arrays, more than expected! (ORDER_DEBUG)\n";
    // The second round takes five lists again, gives back five and so overfills the pool once
    // more, but must print nothing: the report is made once, not once per overflow.
    for (int round = 0; round < 2; ++round) {
        std::vector<pfa_path_match*> lists;
        for (int i = 0; i < 5; ++i) {
            lists.push_back(init_or_clear_path_match_info(nullptr));
            ASSERT_NE(lists.back(), nullptr);
            EXPECT_TRUE(lists.back()->entries.empty()) << round << " " << i;
            // The entry makes each list dirty before it goes back; without it the emptiness check
            // in round 1 would prove nothing.
            EXPECT_EQ(add_check_path_match(u"/some/dir", 0, 1, lists.back()), 0);
        }
        testing::internal::CaptureStdout();
        // The one function works both ways: null takes a list from the pool, and a list passed in
        // is given back, with null as the result.
        for (pfa_path_match* list : lists)
            EXPECT_EQ(init_or_clear_path_match_info(list), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), round == 0 ? expected : "") << round;
    }
    run_mode_set(mode);
    dbg_err_reporting_set(reporting);
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next line runs.
void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::u16string W(const std::string& text) {
    return btk::u16::widen(text.c_str());
}

// First line of the file that the search opens, line end included. A failed search and a failed
// read both give an empty text, so the files used here must not be empty.
std::string Opened(const char16_t* components) {
    pfa* file = pfa_new_file_from_name("msg.txt");
    std::string text;
    if (pfa_search_fopen(file, components, "r", 0) == 0) {
        char line[64];
        int32_t n = 0;
        if (pfa_fgets(file, sizeof line, &n, line) == PFA_OK) {
            text = line;
        }
    }
    pfa_dispose(&file);
    return text;
}

// The statement runs in a child process, so removing the variable there does not touch the
// environment of the other tests.
TEST(SearchDeathTest, MissingSystemDirectoryEndsTheProcess) {
    EXPECT_EXIT(
        {
            unsetenv("OZM_DIRECTORY");
            get_system_dir();
        },
        ::testing::ExitedWithCode(4), "system directory not found, \\(check configuration\\)");
}

// The two copies of msg.txt differ in their text, so the line read tells which folder supplied it.
TEST(Search, CurrentFolderCopyComesBeforeTheInstallation) {
    fs::remove_all("install");
    fs::create_directory("install");
    Put("install/msg.txt", "installed\n");
    Put("msg.txt", "current\n");
    const fs::path install = fs::absolute("install");
    setenv("OZM_DIRECTORY", install.c_str(), 1);
    ASSERT_EQ(set_product_prefix(nullptr), 1);
    EXPECT_EQ(ugc_is_default_product(), 1);
    ASSERT_EQ(ozm_search_cmplx_component_set(u"CURRENT_DIR", u"", PFA_SC_CURRENT_DIR, nullptr), PFA_OK);
    EXPECT_EQ(btk::u16::narrow(get_system_dir()), install.string() + "/");

    EXPECT_EQ(Opened(u"CURRENT_DIR,SYSTEM_DIRECTORY"), "current\n");
    EXPECT_EQ(Opened(u"SYSTEM_DIRECTORY, CURRENT_DIR"), "installed\n");
    char16_t found[PFA_NAME_SIZE] = {};
    // This call answers 1 for found and 0 for not found, while pfa_search_fopen gives 0 on
    // success. UNKNOWN, a component nobody has set here, is passed over and does not end the
    // search.
    ASSERT_EQ(ozm_perform_search_no_ver(u"msg", u".txt", "UNKNOWN,CURRENT_DIR,SYSTEM_DIRECTORY", 0, found, 0),
              1);
    EXPECT_EQ(btk::u16::narrow(found), (fs::current_path() / "msg.txt").string());

    // With the current folder's copy gone, the same list has to fall through to its second
    // component.
    fs::remove("msg.txt");
    EXPECT_EQ(Opened(u"CURRENT_DIR,SYSTEM_DIRECTORY"), "installed\n");
    ASSERT_EQ(ozm_perform_search_no_ver(u"msg", u".txt", "CURRENT_DIR,SYSTEM_DIRECTORY", 0, found, 0), 1);
    EXPECT_EQ(btk::u16::narrow(found), (install / "msg.txt").string());
    EXPECT_EQ(ozm_perform_search_no_ver(u"nothing", u".txt", "CURRENT_DIR,SYSTEM_DIRECTORY", 0, found, 0), 0);
    EXPECT_EQ(Opened(u"NO_SUCH_COMPONENT"), "");

    pfa* out = pfa_new_file_from_name("x");
    ASSERT_EQ(get_system_dir_path("text", out), 0);
    char16_t full[PFA_NAME_SIZE] = {};
    pfa_get_full_name(out, full);
    EXPECT_EQ(btk::u16::narrow(full), (install / "text").string() + "/");
    pfa_dispose(&out);

    // The variable's name is built from the prefix, so ACME leads to ACME_DIRECTORY.
    ASSERT_EQ(set_product_prefix("ACME"), 1);
    EXPECT_STREQ(get_install_dir_var_name(), "ACME_DIRECTORY");
    EXPECT_EQ(ugc_is_default_product(), 0);
    // The prefix is kept between calls; later tests in this process expect the default product.
    set_product_prefix("OZM");
}

TEST(Search, PathListsSplitOnSeparatorsAndQuotes) {
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> tokens;
        // What the call returns once the tokens run out: PFA_EOF at a proper end, PFA_INVALID when
        // a quote is left open. Tokens before the open quote are still delivered.
        int32_t last;
    } cases[] = {
        {u"a ; b c , 'd e'", {u"a", u"b", u"c", u"d e"}, PFA_EOF},
        {u";;\"x;y\"", {u"x;y"}, PFA_EOF},
        {u"ok 'open", {u"ok"}, PFA_INVALID},
    };
    for (const Case& c : cases) {
        const char16_t* cursor = c.text;
        char16_t token[PFA_NAME_SIZE];
        std::vector<std::u16string> tokens;
        int32_t rc;
        // Each call moves the cursor past the token it returns. Blanks around a token are dropped
        // and those inside are kept, so "b c" stays one token; empty elements, as in ";;", yield
        // nothing.
        while ((rc = tokenize_path_list(&cursor, token, PFA_NAME_SIZE)) == PFA_OK) {
            tokens.emplace_back(token);
        }
        EXPECT_EQ(tokens, c.tokens);
        EXPECT_EQ(rc, c.last);
    }
}

TEST(Search, DirectoryArraysKeepOneEntryPerFolder) {
    fs::create_directories("one");
    const std::u16string one = W(fs::absolute("one").string());
    pfa_dir_array dirs;
    EXPECT_EQ(add_path_to_array_low(one.c_str(), &dirs, 10, 0, 0), PFA_OK);
    // The same folder twice, once with a closing slash: both count as the entry already held, so
    // the size stays 1 and the result is still PFA_OK.
    EXPECT_EQ(add_path_to_array_low((one + u";" + one + u"/").c_str(), &dirs, 10, 1, 0), PFA_OK);
    EXPECT_EQ(dirs.paths.size(), 1u);
    EXPECT_EQ(add_path_to_array_low(u"/no/such/folder", &dirs, 10, 0, 1), 100);
    EXPECT_EQ(add_path_to_array_low(u"relative", &dirs, 10, 0, 0), PFA_OK);
    EXPECT_EQ(dirs.paths.size(), 2u);
    // The array already holds two entries, which is the limit passed here, so a further folder is
    // turned down with 78.
    EXPECT_EQ(add_path_to_array_low(u"/tmp", &dirs, 2, 0, 0), 78);

    pfa_path_match searched;
    // 0 means the path was new and has been entered, 1 that it was already covered. The path
    // counts even when its kind differs, and a folder below one entered as a library is covered
    // too.
    EXPECT_EQ(add_check_path_match(u"/a/", PFA_SC_CURRENT_DIR, 1, &searched), 0);
    EXPECT_EQ(add_check_path_match(u"/a/", PFA_SC_DIR, 1, &searched), 1);
    EXPECT_EQ(add_check_path_match(u"/lib/", PFA_SC_LIBRARY, 1, &searched), 0);
    EXPECT_EQ(add_check_path_match(u"/lib/sub/", PFA_SC_DIR, 1, &searched), 1);
}

int mode_calls = 0;
int32_t last_mode = -1;

// Registered through a cast that hides its type from the compiler, so its parameters must be kept
// in step with ozm_notify_fn by hand.
void ModeChanged(int32_t, void*, int32_t, int32_t mode) {
    ++mode_calls;
    last_mode = mode;
}

TEST(Search, InputModeChangesAreAnnouncedOnce) {
    const int32_t app = pfa_input_mode_application();
    ASSERT_GE(app, 0);
    ASSERT_GE(ozm_notification_add(app, 0,
                                   reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(ModeChanged)),
                                   nullptr, nullptr),
              0);
    pfa_set_input_mode(3);
    pfa_set_input_mode(3);
    EXPECT_EQ(mode_calls, 1);
    EXPECT_EQ(last_mode, 3);
    EXPECT_EQ(pfa_get_input_mode(), 3);
    // The swap returns the value it replaces: setting 5 gives back 0, and setting 0 gives back 5
    // and restores the start.
    EXPECT_EQ(pfa_swap_model_tag_mode(5), 0);
    EXPECT_EQ(pfa_swap_model_tag_mode(0), 5);
}

TEST(Search, NxPartFilesAreKnownByTheirFirstBytes) {
    fs::create_directories("ug");
    Put("ug/part.prt", "SPLMSSTR and the rest of a part");
    Put("ug/plain.prt", "#UGC model of this product");
    Put("ug/notes.txt", "SPLMSSTR");
    struct Case {
        const char* name;
        int expected;
        int asked;
        int asked_again; // for the same object
    } cases[] = {
        {"ug/part.prt", 1, 1, -1},  {"ug/part.prt", 1, 0, -1}, // a new object: the remembered answer
        {"ug/plain.prt", 0, 1, -1}, {"ug/missing.prt", 0, 0, 0}, {"ug/notes.txt", 0, -1, -1},
    };
    for (const Case& c : cases) {
        pfa* file = pfa_new_file_from_name(c.name);
        ASSERT_NE(file, nullptr);
        // 5 is not among the expected values, so a call that fails to set it is noticed.
        int asked = 5;
        EXPECT_EQ(is_ug_file(file, &asked), c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(is_ug_file(file, &asked), c.expected) << c.name;
        EXPECT_EQ(asked, c.asked_again) << c.name;
        EXPECT_EQ(pfa_get_obj_type(file) == 872, c.expected == 1) << c.name;
        EXPECT_EQ(is_foreign_model_file(file), c.expected) << c.name;
        pfa_dispose(&file);
    }
}

TEST(Search, DefaultSearchNames) {
    struct Case {
        const char16_t* text;
        // "default" counts in any case when it is the whole text or is followed by a slash or
        // backslash. "defaults" goes on with another letter and fails.
        int expected;
    } cases[] = {
        {nullptr, 1},      {u"", 1},         {u"default", 1}, {u"Default\\x", 1},
        {u"DEFAULT/y", 1}, {u"defaults", 0}, {u"def", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_default_search_name(c.text), c.expected);
    }
}

} // namespace
