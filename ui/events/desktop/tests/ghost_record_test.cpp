// Ghost recording ("rec trail"): data files are numbered, one file saved twice is written once, each
// written file is announced by a GhostFile line of the trail, and ghost.txt begins with its heading.
#include "ui/events/desktop/ghost.h"

#include "ui/events/desktop/tests/ghost_attributes.h"
#include "ui/events/ghost.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"
#include "ui/testing/test_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The path is relative to the working directory. The fixture points the trail output at it once,
// and the fixture's tests add to the same file, so a check has to look for lines or markers and
// can't compare the whole text.
const char* const kTrail = "ghost_record_trail.txt";
// The ghost directory the test's environment names.
const fs::path kDirectory = "ghost_record";

// Binary mode keeps NUL bytes and line ends as written, which the byte-for-byte comparisons of
// ghost files need. A file that can't be opened yields an empty string, the same as an empty file.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tests share one recording and depend on their order. The saved-twice test uses up numbers 1
// to 3, so the device test can expect ghost000004.res, and the last test looks for the destruction
// of `notes` left by the callback test. Running one alone, reordering them or saving one more
// distinct file earlier shifts these expectations.
class GhostRecord : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Old output goes first, since a leftover
    // ghost000004.res or trail line would upset the later checks. The output file is set before
    // the toolkit starts, so the trail is in place from the beginning.
    static void SetUpTestSuite() {
        fs::remove_all(kDirectory);
        fs::create_directories(kDirectory);
        std::remove(kTrail);
        ui_trail_install();
        ASSERT_EQ(_ui_trail_set_output_file(kTrail), 0);
        // A text field that takes Value and Password from the application.
        ui_testing::install_test_class(UI_CLASS_TEXT_AREA, ui_testing::TestVariant::text_field);
        ASSERT_TRUE(ui_testing::start());
    }
};

TEST_F(GhostRecord, RecordsWhenRecAndNotPlay) {
    EXPECT_EQ(_ui_ghost_recording_on(), 1);
    EXPECT_EQ(_ui_ghost_playback_on(), 0);
    // Options are looked up word by word: `trail` is among the words of the setting and gives 1,
    // while `spy` is not and gives 0.
    EXPECT_EQ(_ui_ghost_option("trail"), 1);
    EXPECT_EQ(_ui_ghost_option("spy"), 0);
}

// Follows the numbering through accepted and refused writes. The login entry takes number 1 and
// its repetition takes none, `other` takes 2, the empty and the misnamed write return -1 without
// using a number, and the found file therefore gets 3.
TEST_F(GhostRecord, OneFileSavedTwiceIsWrittenOnce) {
    const char data[] = "(Dialog login)";
    // sizeof counts the terminating NUL, so 15 bytes are handed over for 14 visible characters.
    // The entry is passed as .res, yet a library entry is stored and announced with the extension
    // .crc.
    ASSERT_EQ(_ui_ghost_event(UI_GHOST_LIBRARY_ENTRY, u"login", u".res", data, int32_t(sizeof data)), 0);
    ASSERT_EQ(_ui_ghost_event(UI_GHOST_LIBRARY_ENTRY, u"login", u".res", data, int32_t(sizeof data)), 0);
    const char other[] = "(Dialog other)";
    ASSERT_EQ(_ui_ghost_write_file(u"other", u".res", other, int32_t(sizeof other)), 0);
    EXPECT_EQ(_ui_ghost_write_file(u"empty", u".res", other, 0), -1);
    // An extension could lead the copy out of the ghost directory.
    EXPECT_EQ(_ui_ghost_write_file(u"away", u".res/../../x", other, int32_t(sizeof other)), -1);
    // A file found along a search list is copied whole.
    const fs::path found = kDirectory / "found.res";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the event below copies it.
    std::ofstream(found) << "(Dialog found)";
    const std::u16string path = found.u16string();
    ASSERT_EQ(_ui_ghost_event(UI_GHOST_FILE_FOUND, u"found", u".res", path.c_str()), 0);
    EXPECT_EQ(_ui_ghost_event(UI_GHOST_FILE_FOUND, u"gone", u".res", u"ghost_record/no such file"), -1);

    // Building the expected string with an explicit size includes the trailing NUL; a plain
    // literal would stop one byte short of the file's content.
    EXPECT_EQ(Read(kDirectory / "ghost000001.crc"), std::string(data, sizeof data));
    EXPECT_EQ(Read(kDirectory / "ghost000002.res"), std::string(other, sizeof other));
    EXPECT_EQ(Read(kDirectory / "ghost000003.res"), "(Dialog found)");
    EXPECT_FALSE(fs::exists(kDirectory / "ghost000004.res"));
    // The trail is read back through a separate stream, so pending output has to be flushed first
    // or the newest lines could be missing from the text.
    tc_flush_output();
    const std::string trail = Read(kTrail);
    // The newline at the front of the pattern makes the match begin at the start of a line, and
    // the one at the end rules out extra values after the file name.
    EXPECT_NE(trail.find("\n~ GhostFile `login` `.crc` `ghost000001.crc`\n"), std::string::npos) << trail;
    EXPECT_NE(trail.find("\n~ GhostFile `other` `.res` `ghost000002.res`\n"), std::string::npos) << trail;
    EXPECT_NE(trail.find("\n~ GhostFile `found` `.res` `ghost000003.res`\n"), std::string::npos) << trail;
}

int WideTextAttribute(DBHandle component) {
    // Kind 4 is the data type the tests here fill with char16_t strings. Callers check the result
    // against 0 before using it, because 0 stands for no such attribute.
    return AttributeOfKind(component, {4});
}

// Sends modification events directly, without the application's calls, and checks how text and
// integer values are spelled. The component's handle in the event becomes a device name and a
// component name on the line.
TEST_F(GhostRecord, DevicesAndModificationsBecomeLines) {
    const std::string text = "(Dialog login (Components (PushButton name)) (Resources))";
    ASSERT_EQ(ui_testing::create_device("login", text), 0);
    const DBHandle name = ui_testing::component("login", "name");
    const int attribute = WideTextAttribute(name);
    ASSERT_NE(attribute, 0);
    // Text pointers and integers travel in the same argument position, so both are cast to
    // intptr_t; the attribute's data type decides how the value is read and written.
    ASSERT_EQ(_ui_ghost_event(9, uint32_t(name), attribute, intptr_t(u"Your name"), 1), 0);
    // Narrow integers (one bit, a byte, a short) are integers on the line.
    const int narrow = AttributeOfKind(name, {6, 7, 8});
    ASSERT_NE(narrow, 0);
    ASSERT_EQ(_ui_ghost_event(9, uint32_t(name), narrow, intptr_t(1), 1), 0);
    // Attributes the application may not set, and virtual components, leave no line.
    EXPECT_EQ(_ui_ghost_event(9, uint32_t(name), int(uiattr::k_Shadow), intptr_t(0), 1), -1);
    // Destroying the device before the flush puts its GhostDestroy line into the text examined
    // below.
    ui_testing::destroy_device("login");
    tc_flush_output();
    const std::string trail = Read(kTrail);
    EXPECT_NE(trail.find("\n~ GhostCreate `login` `login`\n"), std::string::npos) << trail;
    // A modification names the attribute by word and by number. The value follows on a
    // continuation line, after a backslash, a newline and one space; text stands in backquotes,
    // while the narrow integer below is written bare.
    const std::string modify = "\n~ GhostModify `login` `name` `" + std::string(_ui_krn_attr_name(name, attribute)) +
                               "` " + std::to_string(attribute) + " \\\n `Your name`\n";
    EXPECT_NE(trail.find(modify), std::string::npos) << trail;
    const std::string narrow_line = "\n~ GhostModify `login` `name` `" + std::string(_ui_krn_attr_name(name, narrow)) +
                                    "` " + std::to_string(narrow) + " \\\n 1\n";
    EXPECT_NE(trail.find(narrow_line), std::string::npos) << trail;
    EXPECT_NE(trail.find("\n~ GhostDestroy `login`\n"), std::string::npos) << trail;
    // The resource text is kept as a ghost file.
    EXPECT_EQ(Read(kDirectory / "ghost000004.res"), text);
}

// The trail's text after the first occurrence of the marker comment.
std::string TrailAfter(const std::string& marker) {
    tc_flush_output();
    const std::string trail = Read(kTrail);
    const size_t at = trail.find(marker);
    // A missing marker gives an empty string, which then fails the caller's comparison with the
    // expected lines. Otherwise the marker itself is skipped, so the result starts with the first
    // line recorded after it.
    return at == std::string::npos ? std::string() : trail.substr(at + marker.size());
}

// Event 13 opens a callback, 14 closes it and 15 reports a performed action. An opened callback
// stays pending without a line until something recordable happens inside it, so a quiet pair
// returns 0 and writes nothing.
TEST_F(GhostRecord, CallbacksLeaveLinesOnlyWhenTheyDoSomething) {
    ASSERT_EQ(ui_testing::create_device("notes", "(Dialog notes (Components (PushButton ok)) (Resources))"), 0);
    const DBHandle ok = ui_testing::component("notes", "ok");
    const DBHandle notes = ui_testing::component("notes", "notes");
    const int attribute = WideTextAttribute(ok);
    ASSERT_NE(attribute, 0);
    constexpr int kResize = 6;
    constexpr int kPostManage = 64;
    // Marker comments fence off the part under test. Lines from creating the device lie before the
    // first marker, and its destruction comes only after the text has been read.
    _ui_trail_write_text(u"! callbacks\n");
    // A callback that does nothing recordable.
    ASSERT_EQ(_ui_ghost_event(13, uint32_t(ok), kResize), 0);
    ASSERT_EQ(_ui_ghost_event(14, uint32_t(ok), kResize), 0);
    // One that modifies, with a quiet one nested inside before the change: only the outer Begin
    // is written, and before the Modify.
    ASSERT_EQ(_ui_ghost_event(13, uint32_t(notes), kPostManage), 0);
    ASSERT_EQ(_ui_ghost_event(13, uint32_t(ok), kResize), 0);
    ASSERT_EQ(_ui_ghost_event(14, uint32_t(ok), kResize), 0);
    ASSERT_EQ(_ui_ghost_event(9, uint32_t(ok), attribute, intptr_t(u"Done"), 1), 0);
    // An End that is not the innermost pending callback writes nothing.
    EXPECT_EQ(_ui_ghost_event(14, uint32_t(ok), kPostManage), -1);
    ASSERT_EQ(_ui_ghost_event(14, uint32_t(notes), kPostManage), 0);
    EXPECT_EQ(_ui_ghost_event(14, uint32_t(notes), kPostManage), -1);
    // Actions that are not notifications are not recorded.
    EXPECT_EQ(_ui_ghost_event(13, uint32_t(ok), 1), -1);
    EXPECT_EQ(_ui_ghost_event(15, uint32_t(ok), 1), -1);
    ASSERT_EQ(_ui_ghost_event(15, uint32_t(ok), kResize), 0);
    _ui_trail_write_text(u"! end of callbacks\n");

    const std::string post = std::string(" `") + _ui_action_word(kPostManage) + "` " + std::to_string(kPostManage);
    // The expected text is contiguous and includes the closing marker, so a stray line from a
    // quiet callback or a refused event anywhere between the markers breaks the comparison.
    const std::string expected = "~ GhostBegin `notes` `notes`" + post + "\n~ GhostModify `notes` `ok` `" +
                                 _ui_krn_attr_name(ok, attribute) + "` " + std::to_string(attribute) +
                                 " \\\n `Done`\n~ GhostEnd `notes` `notes`" + post +
                                 "\n~ GhostPerform `notes` `ok` `" + _ui_action_word(kResize) + "` " +
                                 std::to_string(kResize) + "\n! end of callbacks\n";
    const std::string after = TrailAfter("! callbacks\n");
    EXPECT_EQ(after.substr(0, expected.size()), expected) << after;
    // This leaves the GhostDestroy line for `notes` that the heading test later finds in
    // ghost.txt.
    ui_testing::destroy_device("notes");
}

constexpr int kPostManage = 64;

// The application's own notification callback: it names the field.
int NameTheField(void*, void*) {
    // The final 0 ends the list of attributes and values. The change is made while the kPostManage
    // callback is running, which is what causes a Begin and an End to be written around it.
    return ui_modify("calls", "field", uiattr::kLabel, u"Name", 0);
}

// What the application does through the toolkit's calls reaches the trail as ghost lines: a
// password field's value as asterisks, the global changes a replay can make, operations with their
// arguments, and a notification callback that modified something as Begin, Modify and End.
TEST_F(GhostRecord, ApplicationCallsBecomeLines) {
    ASSERT_EQ(ui_testing::create_device("calls", "(Dialog calls (Components (TextArea field)) (Resources))"), 0);
    const DBHandle calls = ui_testing::component("calls", "calls");
    ASSERT_EQ(_ui_krn_add_action(calls, kPostManage, reinterpret_cast<void*>(NameTheField), nullptr, nullptr), 0);
    _ui_trail_write_text(u"! application\n");
    // Password is switched on ahead of Value in the same call, and each attribute gets a line of
    // its own. The six letters of the value appear as six asterisks.
    ASSERT_EQ(ui_modify("calls", "field", uiattr::kPassword, 1, uiattr::kValue, u"secret", 0), 0);
    ASSERT_EQ(ui_global_modify(4009, 7, 0), 0);
    // Global attributes a replay does not make are left out.
    ui_global_modify(4034, 0, 0);
    // The result isn't asserted here; the AddComponent line in the expected list covers the call.
    // That line also shows the closing 0 of the attribute list, recorded as an empty name and 0.
    ui_do_operation("calls", "calls", 2053, "added", "TextArea", int(uiattr::kValue), u"hello", 0);
    ui_global_do_operation(6020, 130);
    // A failed operation is not recorded; a deletion is, once it is done.
    EXPECT_EQ(ui_do_operation("calls", "calls", 2085, "nosuch"), -1);
    EXPECT_EQ(ui_do_operation("calls", "calls", 2085, "added"), 0);
    ASSERT_EQ(ui_manage_device("calls"), 0);
    // The kernel runs the notification's callbacks.
    _ui_krn_process_action(calls, kPostManage);
    _ui_trail_write_text(u"! end of application\n");
    const std::string after = TrailAfter("! application\n");
    // Cutting at the end marker keeps the negative checks below confined to what the application's
    // calls produced.
    const std::string lines = after.substr(0, after.find("! end of application\n"));

    const std::string value = std::to_string(uiattr::kValue);
    const std::string label = std::to_string(uiattr::kLabel);
    const std::string post = std::string(" `") + _ui_action_word(kPostManage) + "` " + std::to_string(kPostManage);
    const std::string expected[] = {
        "~ GhostModify `calls` `field` `Password` ",
        "~ GhostModify `calls` `field` `Value` " + value + " \\\n `******`\n",
        "~ GhostGlobalModify 4009 \\\n 7\n",
        "~ GhostExecute `calls` `calls` `AddComponent` 2053 \\\n `added` \\\n `TextArea` \\\n `Value` " + value +
            " `hello` `` 0\n",
        "~ GhostGlobalExecute `ResetColor` 6020 \\\n 130\n",
        "~ GhostManage `calls`\n",
        "~ GhostBegin `calls` `calls`" + post + "\n~ GhostModify `calls` `field` `Label` " + label +
            " \\\n `Name`\n~ GhostEnd `calls` `calls`" + post + "\n",
    };
    // Each search starts behind the previous match, so the lines must appear in this order, though
    // others may stand between them. After a miss the position stays put, and the remaining lines
    // are still checked.
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = lines.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\nin:\n" << lines;
        at = found != std::string::npos ? found + line.size() : at;
    }
    EXPECT_EQ(lines.find("secret"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("nosuch"), std::string::npos) << lines;
    // Checked apart from the ordered list, so only the presence of the deletion matters here, not
    // its place among the other lines.
    EXPECT_NE(lines.find("`DeleteComponent` 2085 \\\n `added`"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("GhostGlobalModify 4034"), std::string::npos) << lines;
    ui_testing::destroy_device("calls");
}

TEST_F(GhostRecord, GhostTextBeginsWithItsHeading) {
    // Event 16 carries a finished piece of trail text. It and the direct write are appended as
    // they stand, one after the other, and must be the very end of the file.
    ASSERT_EQ(_ui_ghost_event(16, u"~ Activate `login` `ok`\n"), 0);
    ASSERT_EQ(_ui_ghost_write_text(u"! comment\n"), 0);
    // The trail's own text was kept there from its first piece on.
    const std::string text = Read(kDirectory / "ghost.txt");
    // rfind with position 0 can match only at the start of the text, so this is a test for the
    // prefix.
    EXPECT_EQ(text.rfind("!UI Ghost Session\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n~ GhostDestroy `notes`\n"), std::string::npos) << text;
    const std::string own = "~ Activate `login` `ok`\n! comment\n";
    // The minimum keeps the subtraction from wrapping around when the file is shorter than the
    // expected ending: with 10 characters of text the start is 10 - 10 = 0, and the whole text is
    // compared.
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), own.size())), own) << text;
}

// The return value and the kind are separate answers: an `Activate` line is classified but has
// kind -1. `Ghost` must be spelled with its capital, while case is ignored in the word after it,
// so `GhostFILE` is kind 1 and `ghostFile` is -1. Extra blanks after the tilde are accepted.
TEST(GhostLines, KindsByTheWordAfterGhost) {
    struct Case {
        const char16_t* line;
        bool classified;
        int kind;
    };
    const Case cases[] = {
        {u"~ GhostFile `a` `.res` `ghost000001.res`", true, 1},
        {u"~ GhostFILE `a`", true, 1},
        {u"~  GhostCreate `login` `login`", true, 3},
        {u"~ GhostGlobalExecute `RemoveImage` 6032", true, 12},
        {u"~ GhostBogus 1", true, -1},
        {u"~ Ghost", true, -1},
        {u"~ ghostFile `a`", true, -1},
        {u"~ Activate `login` `ok`", true, -1},
        {u"~ Command `bold` 1", false, -1},
        {u"! a comment", false, -1},
        {u"", false, -1},
    };
    for (const Case& c : cases) {
        // 99 is none of the expected kinds, so finding -1 afterwards proves that the kind is set
        // even for lines that aren't classified.
        int kind = 99;
        EXPECT_EQ(_ui_ghost_classify(c.line, &kind), c.classified) << std::string(c.line, c.line + 20);
        EXPECT_EQ(kind, c.kind);
    }
}

// Kinds 2 and 3 need both a device and a resource, neither of them empty; kind 4 needs the device
// alone and leaves the resource empty. A continuation between two values reads like a blank.
TEST(GhostLines, DeviceAndModifyValuesAreReadBack) {
    struct Case {
        int kind;
        const char16_t* values;
        bool ok;
        const char* device;
        const char* resource;
    };
    const Case devices[] = {
        {3, u"`login` `login.res`", true, "login", "login.res"},
        {2, u"`login` \\\n `login`", true, "login", "login"},
        {3, u"`login`", false, "", ""},
        {3, u"`login` ``", false, "", ""},
        {4, u"`login`", true, "login", ""},
        {8, u"``", false, "", ""},
        {5, u"", false, "", ""},
        // Not a device kind.
        {9, u"`login`", false, "", ""},
    };
    for (const Case& c : devices) {
        std::string device;
        std::string resource;
        const bool ok = _ui_ghost_read_device_line(c.kind, c.values, &device, &resource);
        EXPECT_EQ(ok, c.ok) << c.kind << " " << std::string(c.values, c.values + std::char_traits<char16_t>::length(c.values));
        // The outputs are compared only after a successful read; the empty strings in the refused
        // cases are just placeholders.
        if (ok) {
            EXPECT_EQ(device, c.device);
            EXPECT_EQ(resource, c.resource);
        }
    }
    // A one-bit attribute is read as an integer.
    ASSERT_EQ(_ui_attr_data_type(int(uiattr::kMapped)), 6);
    struct ModifyCase {
        const char16_t* values;
        bool ok;
        int32_t integer;
    };
    // The number 43 in the texts has to equal uiattr::kMapped, as the parsed attribute is compared
    // with it. A missing value, an empty component name and the attribute numbers 0 and 776 make
    // the read fail, whereas a word in place of the integer still succeeds.
    const ModifyCase modifies[] = {
        {u"`login` `ok` `Mapped` 43 \\\n 1", true, 1},
        {u"`login` `ok` `Mapped` 43 \\\r\n 0", true, 0},
        {u"`login` `ok` `Mapped` 43", false, 0},
        // A word that is no number reads as 0.
        {u"`login` `ok` `Mapped` 43 \\\n `text`", true, 0},
        {u"`login` `` `Mapped` 43 1", false, 0},
        {u"`login` `ok` `Mapped` 0 1", false, 0},
        {u"`login` `ok` `Mapped` 776 1", false, 0},
    };
    for (const ModifyCase& c : modifies) {
        ui_ghost_modify_line line;
        const bool ok = _ui_ghost_read_modify_line(c.values, &line);
        EXPECT_EQ(ok, c.ok) << std::string(c.values, c.values + std::char_traits<char16_t>::length(c.values));
        if (ok) {
            EXPECT_EQ(line.device, "login");
            EXPECT_EQ(line.component, "ok");
            EXPECT_EQ(line.attribute, int32_t(uiattr::kMapped));
            EXPECT_EQ(line.integer, c.integer);
        }
    }
}

// An accepted name is `ghost`, six digits, one dot and an extension that is neither empty nor
// contains a slash or another dot. The whole name has to fit: five digits, a digit where the dot
// belongs, or anything in front of `ghost` is refused.
TEST(GhostLines, OnlyGhostFileNamesAreAccepted) {
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {
        {"ghost000001.res", true}, {"ghost123456.crc", true}, {"ghost000001.", false},
        {"../x.res", false},       {"ghost000001.r/s", false}, {"ghost00001.res", false},
        {"ghost0000011res", false}, {"/tmp/ghost000001.res", false}, {"ghost000001..res", false},
        {"xghost000001.res", false}, {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_ghost_file_name_ok(c.name), c.ok) << c.name;
    }
}

} // namespace
