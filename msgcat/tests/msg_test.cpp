// The message system over a text folder written by the test: a UTF-8-with-BOM CRLF source catalogue,
// and compiled and ID-based catalogues from the layout writer, named by one index. The trail writer,
// the stop hook and the trail comment writer are bound by name before start-up.
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "coretools/bind.h"
#include "coretools/run_mode.h"
#include "msgcat/msg.h"
#include "msgcat/tests/catalogue_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Binary mode keeps the CRLF pairs, the byte-order mark and the compiled bytes unchanged on disk.
// The temporary stream closes at the end of the statement, so the file is complete before anything
// reads it.
void write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::u16string> trail;
std::vector<std::u16string> comments;
// Unlike the two lists, this is not reset by SetUp, so a test notes the value first and checks the
// difference.
int stops = 0;

// The UI side's functions, bound by name the way it binds them.
int trail_writer(const char16_t* text, int letter) {
    // A negative letter means the message has no class and is recorded as '-', which gives "<->"
    // in the expected lines where a warning gives "<W>".
    trail.push_back(std::u16string(text) + u" <" + static_cast<char16_t>(letter < 0 ? '-' : letter) + u">");
    return 0;
}

int comment_writer(const char16_t* text) {
    comments.emplace_back(text);
    return 0;
}

int stop_action() {
    ++stops;
    return 0;
}

// The tests share one start-up and one set of catalogues, and what a test registers later stays
// registered for the rest of the run.
class MessageSystem : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto dir = std::filesystem::current_path() / "inst";
        auto text = dir / "text/usascii";
        std::filesystem::create_directories(text);
        write(text / "first.cmp", msgtest::Compiled({{u"%CWDisk Full", u"Disk %0s is full"},
                                                     {u"compiled greeting", u"Hi %0w|||wave"},
                                                     {u"Save-As", u"Save as %0s"}},
                                                    31));
        // The entries cover a class code in a key, a third line as translation, a later key that
        // equals an earlier one by letters and digits, and a comment line in place of the blank
        // separator. The literal is cut after \x9C because the b that follows would be read as
        // another hex digit.
        write(text / "app.txt", "\xEF\xBB\xBF# keyed messages\r\n%CEHole Count\r\nHoles: %0d\r\n\r\n"
                                "greeting\r\nHello\r\nBonjour %0s\r\n\r\n"
                                "hole-count\r\nsecond of the same key\r\n# comment as separator\r\n"
                                "translated\r\nOriginal %0d\r\n\xC3\x9C"
                                "bersetzt %0d\r\n");
        // File 7 gets messages 1 and 3; the gap at 2 is looked up below as a miss.
        write(text / "app.msg",
              msgtest::IdBased(7, 3, {{1, "Hello %0s"}, {3, "Sum %0(5.1)f and %1d|||alt"}}));
        // The repeated app.txt and the name leading out of the folder must not keep the other
        // catalogues from being found.
        write(text / "app.ndx", "first.cmp\napp.txt\napp.msg\napp.txt\n../escape.txt\n");
        msgtest::SetTextDir(u"OZM_TEXT_DIR", text.string());
        setenv("MSG_DB_TO_TRAIL", "", 1);
        // The casts drop the signatures, so the compiler cannot check that a function's parameters
        // match what callers under that name pass.
        ozm_bind("msg_put_in_trl", reinterpret_cast<ozm_bound_fn>(trail_writer));
        ozm_bind("trl_comment_ws", reinterpret_cast<ozm_bound_fn>(comment_writer));
        ozm_bind("stop_action", reinterpret_cast<ozm_bound_fn>(stop_action));
        msg_init(u"app");
        thr_threading_enable();
    }
    // Lookups in one test also write comments, so without the clearing the whole-list comparisons
    // would depend on test order.
    void SetUp() override {
        trail.clear();
        comments.clear();
    }
};

TEST_F(MessageSystem, FindsKeysByTheirLettersAndDigits) {
    struct Case {
        const char16_t* key;
        const char16_t* text;
        // The letter comes from the stored key, not the one asked for: "hole count" carries no
        // class and still gives 'E'. -1 stands for no class.
        int class_letter;
    } cases[] = {
        {u"hole count", u"Holes: %0d", 'E'},
        {u"HOLE-COUNT", u"Holes: %0d", 'E'},
        {u"Hole %1Count", u"Holes: %0d", 'E'},
        {u"%CEhole count", u"Holes: %0d", 'E'},
        // A translation replaces the text even when it asks for other arguments.
        {u"greeting", u"Bonjour %0s", -1},
        {u"Translated", u"\u00DCbersetzt %0d", -1},
        // Stored at the slots the writer gave them.
        {u"disk full", u"Disk %0s is full", 'W'},
        {u"DISK_FULL", u"Disk %0s is full", 'W'},
        {u"compiled greeting", u"Hi %0w|||wave", -1},
        {u"save as", u"Save as %0s", -1},
    };
    for (const Case& c : cases) {
        // Zero is a letter no case expects, so a -1 afterwards proves that the lookup wrote it.
        int letter = 0;
        const char16_t* found = msg_find_by_key(c.key, &letter, 0);
        ASSERT_NE(found, nullptr) << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
        EXPECT_EQ(std::u16string(found), c.text);
        EXPECT_EQ(letter, c.class_letter);
    }
    // Near misses: one letter too many, the start of a stored key, no letters at all, and an added
    // digit.
    for (const char16_t* key : {u"hole counts", u"disk", u"", u"greeting2"}) {
        int letter = 0;
        EXPECT_EQ(msg_find_by_key(key, &letter, 0), nullptr);
        EXPECT_EQ(letter, -1);
    }
}

TEST_F(MessageSystem, EchoesFoundKeysIntoTheTrail) {
    ASSERT_NE(msg_find_by_key(u"disk full", nullptr, 0), nullptr);
    // The echo shows the key as stored, with its class code and capitals, and the text before its
    // placeholders are filled.
    EXPECT_EQ(comments,
              (std::vector<std::u16string>{u"MSG_DB KEY %CWDisk Full", u"MSG_DB MSG Disk %0s is full"}));
}

TEST_F(MessageSystem, LooksUpAndFormatsById) {
    // An id holds the file number from bit 20 up, a class letter from bit 12 and the message
    // number below that.
    const int32_t file7 = 7 << 20;
    char16_t buffer[64];
    const char* name = "world";
    // Each argument travels as one word: a string as its own pointer, a number as the address of
    // its value. Unused words are 0.
    ASSERT_NE(
        msg_get_fmt_text(buffer, 64, file7 | 1, reinterpret_cast<intptr_t>(name), 0, 0, 0, 0, 0, 0, 0, 0, 0),
        nullptr);
    EXPECT_EQ(std::u16string(buffer), u"Hello world");
    double value = 3.14159;
    int32_t count = 4;
    // The id is 0x745003: file 7, 'E' (0x45), message 3. The class letter does not disturb the
    // lookup.
    ASSERT_NE(msg_get_fmt_text(buffer, 64, file7 | ('E' << 12) | 3, reinterpret_cast<intptr_t>(&value),
                               reinterpret_cast<intptr_t>(&count), 0, 0, 0, 0, 0, 0, 0, 0),
              nullptr);
    // Width 5 pads 3.1 with two spaces after the one in the template, and the part from "|||" on
    // is left out.
    EXPECT_EQ(std::u16string(buffer), u"Sum   3.1 and 4");
    // Message 0, the gap, a number past the last message, and a file that was not registered.
    for (int32_t id : {file7 | 0, file7 | 2, file7 | 4, (8 << 20) | 1}) {
        EXPECT_EQ(msg_get_fmt_text(buffer, 64, id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr) << id;
    }
    char16_t* text = nullptr;
    // A failed lookup answers 0 but still sets the pointer, here to an error text that can be
    // shown.
    EXPECT_EQ(msg_translate((8 << 20) | 1, &text), 0);
    EXPECT_EQ(std::u16string(text), u"msg_translate: ERROR: message file 8 not found");
}

// A file registered by name after start-up is found along the search list and read at once.
TEST_F(MessageSystem, LoadsAnIdBasedFileNamedAfterStartUp) {
    auto text = std::filesystem::current_path() / "inst/text/usascii";
    // The literal is cut after \x9F because the e that follows is a hex digit. The file holds
    // UTF-8, and the lookup gives UTF-16.
    write(text / "later.msg", msgtest::IdBased(12, 2,
                                               {{1, "Later"},
                                                {2, "Gr\xC3\xBC\xC3\x9F"
                                                    "e"}}));
    msg_load_ID_file(u"OZM_TEXT_DIR", u"later.msg");
    char16_t* found = nullptr;
    ASSERT_EQ(msg_translate((12 << 20) | 1, &found), 1);
    EXPECT_EQ(std::u16string(found), u"Later");
    ASSERT_EQ(msg_translate((12 << 20) | 2, &found), 1);
    EXPECT_EQ(std::u16string(found), u"Gr\u00FC\u00DFe");
    // Asking again for a file that is already loaded also answers 1.
    EXPECT_EQ(msg_read_ID_file(12), 1);
}

TEST_F(MessageSystem, ShowsMessagesThroughTheBoundTrailWriter) {
    int before = stops;
    // The placeholder sets the argument's width: %0w takes a char16_t string, %0s a char one. When
    // shown, the part after "|||" appears in brackets.
    EXPECT_EQ(msg_print_key("compiled greeting", u"all"), 0);
    EXPECT_EQ(msg_print_key("Disk Full", "C:"), 0);
    int32_t count = 2;
    EXPECT_EQ(msg_print_id((7 << 20) | ('I' << 12) | 1, "you"), 0);
    // An unknown key answers -1 and leaves no trail line, so the stops counted below match the
    // three messages shown.
    EXPECT_EQ(msg_print_key("no such message", &count), -1);
    EXPECT_EQ(trail,
              (std::vector<std::u16string>{u"Hi all [wave] <->", u"Disk C: is full <W>", u"Hello you <I>"}));
    EXPECT_EQ(stops - before, 3);

    trail.clear();
    // In this run mode the text is preceded by its class letter and a colon. The previous mode is
    // put back so that later tests do not inherit it.
    int32_t previous = run_mode_set(674257);
    msg_print_key("hole count", &count);
    run_mode_set(previous);
    EXPECT_EQ(trail, (std::vector<std::u16string>{u"E:Holes: 2 <E>"}));

    // A worker thread with no way to the main thread: the message is dropped.
    trail.clear();
    // The answer is 0 although nothing is shown. The join ends the worker before trail is read.
    std::thread([] { EXPECT_EQ(msg_print_key("greeting"), 0); }).join();
    EXPECT_TRUE(trail.empty());
}

TEST(MessageFormat, FillsPlaceholders) {
    double pi = 3.14159, half = 2.5, tiny = 0.00001;
    int32_t n = 12;
    const char* s = "ab";
    struct Case {
        const char16_t* tmpl;
        // The digit in a placeholder picks the word, whatever the order in the text, and one word
        // may be used twice. Words a case leaves out are zero.
        intptr_t words[10];
        const char16_t* expected;
    } cases[] = {
        {u"%1s-%0d", {reinterpret_cast<intptr_t>(&n), reinterpret_cast<intptr_t>(s)}, u"ab-12"},
        {u"%0d%0d", {reinterpret_cast<intptr_t>(&n)}, u"1212"},
        {u"%0(5.1)f", {reinterpret_cast<intptr_t>(&pi)}, u"  3.1"},
        {u"%0f", {reinterpret_cast<intptr_t>(&half)}, u"2.5000"},
        {u"%0f", {reinterpret_cast<intptr_t>(&tiny)}, u"1.0000e-05"},
        {u"100%% %0w", {reinterpret_cast<intptr_t>(u"wide")}, u"100% wide"},
        {u"%%Q%%3qred",
         {},
         u"\x03"
         u"3red"},
    };
    for (const Case& c : cases) {
        char16_t buffer[64];
        ASSERT_EQ(msg_fmt_words(buffer, 64, c.tmpl, c.words), 0);
        EXPECT_EQ(std::u16string(buffer), c.expected);
    }
    // Four units hold "ab" and its terminator. Starting at words + 1 makes the string word 0,
    // which is what %0s asks for.
    char16_t small[4];
    ASSERT_EQ(msg_fmt_words(small, 4, u"%0s", cases[0].words + 1), 0);
    EXPECT_EQ(std::u16string(small), u"ab");
    // A placeholder without a digit and one with an unclosed bracket are both refused with -1.
    EXPECT_EQ(msg_fmt_words(small, 4, u"%x", cases[0].words), -1);
    EXPECT_EQ(msg_fmt_words(small, 4, u"%0(x", cases[0].words), -1);
}

TEST(MessageFormat, ChecksPlaceholders) {
    struct Case {
        const char* text;
        int strict;
        int errors;
        int code;
        int column;
    } cases[] = {
        {"%0(5.1f", 0, 1, 3, 7},
        {"%12d", 1, 1, 8, 1},
        {"50% off", 0, 1, 0, 4},
        {"%Qred", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(msg_check_format(c.text, c.strict), c.errors) << c.text;
        // The clean text has no error to fetch, so the code and column in its row are fillers that
        // are not compared.
        int code = -1, column = -1;
        if (c.errors > 0 && msg_check_format_error(0, &code, &column)) {
            EXPECT_EQ(code, c.code) << c.text;
            EXPECT_EQ(column, c.column) << c.text;
        }
    }
}

TEST(MessageBreakpointDeath, PrintsAStackTraceOfTheAskedDepth) {
    // The depth is read once a process: each case starts the test program afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* depth;
        const char* stderr_pattern;
    };
    const Case cases[] = {{"3", "msg_breakpoint"}, {"", "^$"}, {"0", "^$"}};
    for (const Case& c : cases) {
        // The child process inherits the environment, so the depth has to be set before it starts.
        setenv("VOZ_BREAKPOINT_STACK_DEPTH", c.depth, 1);
        // Exiting with the function's own result makes exit code 0 check its return value too,
        // while "^$" demands that nothing was written to stderr.
        EXPECT_EXIT(std::exit(msg_breakpoint()), testing::ExitedWithCode(0), c.stderr_pattern) << c.depth;
    }
    unsetenv("VOZ_BREAKPOINT_STACK_DEPTH");
}

} // namespace
