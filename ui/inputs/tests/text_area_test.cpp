// TextArea in a dialog from resource text: the line model behind Value, the cut at MaxLen, the
// selection from rows and columns, editing through the operations, auto-completion, find and
// replace, the undo history, the password field's secrecy and its look.
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum : int {
    kInsertText = 2046,
    kDeleteText = 2047,
    kBackspace = 2048,
    kSetSelection = 2049,
    kGetSelection = 2050,
    kGetCaretPosition = 2091,
    kSetSelectionPosition = 2094,
    kGetSelectionPosition = 2095,
    kGetLineCount = 2097,
    kGetLineLength = 2099,
    kFindReplaceText = 2118,
    kUndo = 2126,
    kRedo = 2127,
    kInsertKey = 2173,
    kGetDisplayText = 2309,
    k_ValueLength = 617,
    k_ValueLengths = 696,
    k_ValueLines = 744,
};

class TextAreas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // A device's resource text is read once per name: every dialog gets a new name.
    static int Create(const std::string& resources) {
        device = "t" + std::to_string(++made);
        return ui_testing::create_device(
            device, "(Dialog " + device +
                        " (Components (TextArea text) (PushButton ok)) (Resources (.Label \"Notes\")"
                        " (.Layout (Grid (Rows 1) (Cols 1 1) text ok)) (ok.Label \"OK\") " +
                        resources + "))");
    }
    static DBHandle Text() { return ui_testing::component(device, "text"); }
    static int Int(int attribute) { return _ui_attr_retrieve_int(Text(), attribute); }
    static std::u16string Value() {
        char16_t* value = nullptr;
        EXPECT_EQ(ui_inquire(device.c_str(), "text", uiattr::kValue, &value, 0), 0);
        std::u16string copy = value != nullptr ? value : u"";
        freemem(value);
        return copy;
    }
    static void SetValue(const char16_t* text) {
        ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kValue, text, 0), 0);
    }
    static int Op(int operation) { return ui_do_operation(device.c_str(), "text", operation); }
    template <typename... Args>
    static int Op(int operation, Args... args) {
        return ui_do_operation(device.c_str(), "text", operation, args...);
    }
    static std::vector<std::u16string> Lines() {
        const auto* const* lines = static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(Text(), k_ValueLines));
        std::vector<std::u16string> out;
        for (int i = 0; lines != nullptr && i < _ui_attr_count(Text(), k_ValueLines); ++i) {
            out.emplace_back(lines[i]);
        }
        return out;
    }
    static std::pair<int, int> Selection() {
        int start = -1;
        int end = -1;
        EXPECT_EQ(Op(kGetSelectionPosition, &start, &end), 0);
        return {start, end};
    }
    static void Type(const std::u16string& text) {
        for (const char16_t c : text) {
            // The character with the key of a letter, no modifiers.
            Op(kInsertKey, int((uint32_t(0x41) << 16) | c));
        }
    }
    // The pixels of one average character in the text's font.
    static int average_x() {
        const int columns = Int(uiattr::kColumns);
        return columns > 0 ? Int(uiattr::k_LeftPos) / columns : 0;
    }
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(TextAreas, ValueIsSplitIntoLinesAtEachLineBreak) {
    struct Case {
        const char* gravity;
        const char16_t* value;
        std::vector<std::u16string> lines;
        int length;
        int caret;
    };
    const Case cases[] = {
        {"1", u"a\nb\n", {u"a\n", u"b\n", u""}, 4, 0},
        {"9", u"a\nb\n", {u"a\n", u"b\n", u""}, 4, 4},
        {"1", u"", {u""}, 0, 0},
        {"1", u"one\r\ntwo", {u"one\r\n", u"two"}, 8, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(text.Gravity ") + c.gravity + ")"), 0);
        SetValue(c.value);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(Int(k_ValueLength), c.length);
        EXPECT_EQ(Int(uiattr::k_CaretPos), c.caret) << "Gravity " << c.gravity;
        const auto* lengths = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(Text(), k_ValueLengths));
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(lengths[i], int(c.lines[i].size()) - (c.lines[i].ends_with(u'\n') ? 1 : 0));
        }
        ui_testing::destroy_device(device);
    }
}

TEST_F(TextAreas, ALongValueIsKeptAndCutOnlyByANewMaxLen) {
    ASSERT_EQ(Create(""), 0);
    const std::u16string forty(40, u'x');
    SetValue(forty.c_str());
    EXPECT_EQ(Value(), forty) << "longer than MaxLen 32, still stored";
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kMaxLen, 10, 0), 0);
    EXPECT_EQ(Value(), std::u16string(10, u'x'));
    EXPECT_EQ(Int(uiattr::k_CaretPos), 10);
}

TEST_F(TextAreas, StringIsTheTypedTextInUtf8) {
    ASSERT_EQ(Create(""), 0);
    Type(u"caf\u00e9");
    char* text = nullptr;
    ASSERT_EQ(ui_inquire(device.c_str(), "text", uiattr::kString, &text, 0), 0);
    EXPECT_STREQ(text, "caf\xc3\xa9");
    freemem(text);
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kString, "na\xc3\xafve", 0), 0);
    EXPECT_EQ(Value(), u"na\u00efve");
}

TEST_F(TextAreas, RowsAndColumnsMoveTheSelection) {
    ASSERT_EQ(Create(""), 0);
    SetValue(u"first\nsecond\nthird");
    struct Case {
        int row;
        int column;
        int position;
    };
    for (const Case& c : {Case{1, 3, 9}, Case{1, 99, 12}, Case{7, 0, 18}, Case{-2, 4, 0}}) {
        // Each reaction reads all four: the row last, so that it meets the column asked.
        ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_CaretColumn, c.column, 0), 0);
        ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_CaretRow, c.row, 0), 0);
        EXPECT_EQ(Int(uiattr::k_CaretPos), c.position) << "row " << c.row << " column " << c.column;
    }
}

TEST_F(TextAreas, ReplacingASelectionKeepsTheLinesConsistent) {
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    SetValue(u"one\ntwo\nend");
    ASSERT_EQ(Op(kSetSelectionPosition, 1, 6), 0); // "ne\ntw"
    ASSERT_EQ(Op(kInsertText, u"A\nBB\nCCC"), 0);
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"oA\n", u"BB\n", u"CCCo\n", u"end"}));
    EXPECT_EQ(Selection(), std::make_pair(9, 9)) << "behind the third inserted line";
    int length = -1;
    ASSERT_EQ(Op(kGetLineLength, 3, &length), 0);
    EXPECT_EQ(length, 3) << "the last row has no line break";
    ASSERT_EQ(Op(kGetLineLength, 0, &length), 0);
    EXPECT_EQ(length, 3);
    int count = 0;
    ASSERT_EQ(Op(kGetLineCount, &count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(Value(), u"oA\nBB\nCCCo\nend");
}

TEST_F(TextAreas, MaxLenCutsInsertionsAndRefusesWhenFull) {
    ASSERT_EQ(Create("(text.MaxLen 5)"), 0);
    SetValue(u"abcd");
    ASSERT_EQ(Op(kSetSelectionPosition, 4, 4), 0);
    ASSERT_EQ(Op(kInsertText, u"xyz"), 0);
    EXPECT_EQ(Value(), u"abcdx");
    Type(u"q");
    EXPECT_EQ(Value(), u"abcdx");
    EXPECT_EQ(Int(uiattr::k_CaretPos), 5);
}

TEST_F(TextAreas, DeletionCountsTheSelectionAsOne) {
    struct Case {
        int operation;
        int anchor;
        int caret;
        int count;
        const char16_t* left;
    };
    const Case cases[] = {
        {kBackspace, 5, 7, 3, u"012789"},  // the selection and two before it
        {kBackspace, 3, 3, 1, u"013456789"},
        {kBackspace, 3, 3, 0, u"0123456789"},
        {kBackspace, 1, 1, 4, u"123456789"},
        {kDeleteText, 2, 4, 3, u"016789"}, // the selection and two after it
        {kDeleteText, 8, 8, 5, u"01234567"},
    };
    ASSERT_EQ(Create(""), 0);
    for (const Case& c : cases) {
        SetValue(u"0123456789");
        ASSERT_EQ(Op(kSetSelectionPosition, c.anchor, c.caret), 0);
        ASSERT_EQ(Op(c.operation, c.count), 0);
        EXPECT_EQ(Value(), c.left) << c.operation << " " << c.anchor << ".." << c.caret << " x" << c.count;
    }
}

TEST_F(TextAreas, ReplaceAllReplacesEveryMatchAndCountsThem) {
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    SetValue(u"cat Cat\ncat dog");
    int count = -1;
    ASSERT_EQ(Op(kFindReplaceText, u"cat", u"bird", 1, 8, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Value(), u"bird bird\nbird dog");
    EXPECT_EQ(Selection(), std::make_pair(14, 14)) << "behind the last replacement";
    ASSERT_EQ(Op(kFindReplaceText, u"bird", u"cow", 1, 8 | 0x20 | 0x10, &count), 0);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(Op(kFindReplaceText, u"o", u"", 1, 1, &count), 0);
    EXPECT_EQ(count, 1) << "find only";
    EXPECT_EQ(Value(), u"cow cow\ncow dog");
}

TEST_F(TextAreas, TypingCompletesFromValues) {
    ASSERT_EQ(Create("(text.Values \"apricot\" \"apple\") (text.MatchLength 2)"), 0);
    const char16_t* values[] = {u"apple", u"apricot"};
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kValues, 2, values, 0), 0);
    Type(u"ap");
    EXPECT_EQ(Value(), u"apple");
    EXPECT_EQ(Int(uiattr::k_CaretPos), 2);
    EXPECT_EQ(Int(uiattr::k_SelAnchorPos), 5);
}

TEST_F(TextAreas, UndoWithTheDefaultsTogglesTheLastWord) {
    ASSERT_EQ(Create(""), 0);
    Type(u"word");
    ASSERT_EQ(Op(kUndo), 0);
    EXPECT_EQ(Value(), u"");
    ASSERT_EQ(Op(kUndo), 0);
    EXPECT_EQ(Value(), u"word") << "a history of one step toggles";
    SetValue(u"new");
    EXPECT_EQ(Op(kUndo), -1) << "setting Value clears the history";
    EXPECT_EQ(Value(), u"new");
}

TEST_F(TextAreas, AHistoryOfCharactersKeepsWithinItsSize) {
    ASSERT_EQ(Create("(text.CompressUndos 0) (text.UndoBufferSize 10)"), 0);
    Type(u"abcdefghijkl");
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(Op(kUndo), 0) << i;
    }
    EXPECT_EQ(Value(), u"ab");
    EXPECT_EQ(Op(kUndo), -1);
    ASSERT_EQ(Op(kRedo), 0);
    EXPECT_EQ(Value(), u"abc");
    ASSERT_EQ(Op(kInsertText, u"ABCDEFGHIJK"), 0);
    EXPECT_EQ(Value(), u"abcABCDEFGHIJK");
    ASSERT_EQ(Op(kUndo), 0) << "the paste of 11 was not recorded, the typed c was";
    EXPECT_EQ(Value(), u"abABCDEFGHIJK");
}

TEST_F(TextAreas, EachReplacementOfReplaceAllIsOneStepOrTwoEntries) {
    struct Case {
        const char* compress;
        std::vector<std::u16string> after_undos;
    };
    // After replacing every X by ab, one more replacement (ab by a, at the front) that is no group.
    const Case cases[] = {
        {"1", {u"ab-ab-ab", u"ab-ab-X", u"ab-X-X", u"X-X-X"}},
        // Each replacement's deletion and its flagged insertion are undone one at a time.
        {"0", {u"-ab-ab", u"ab-ab-ab", u"ab-ab-", u"ab-ab-X", u"ab--X", u"ab-X-X"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(text.UndoBufferSize 10) (text.CompressUndos ") + c.compress + ")"), 0);
        SetValue(u"X-X-X");
        int count = 0;
        ASSERT_EQ(Op(kFindReplaceText, u"X", u"ab", 1, 8, &count), 0);
        ASSERT_EQ(Value(), u"ab-ab-ab");
        ASSERT_EQ(Op(kFindReplaceText, u"ab", u"a", 1, 0, &count), 0);
        ASSERT_EQ(Value(), u"a-ab-ab");
        for (const std::u16string& expected : c.after_undos) {
            ASSERT_EQ(Op(kUndo), 0) << "CompressUndos " << c.compress;
            EXPECT_EQ(Value(), expected) << "CompressUndos " << c.compress;
        }
        ui_testing::destroy_device(device);
    }
}

TEST_F(TextAreas, LoweringTheSizeKeepsTheNewestSteps) {
    ASSERT_EQ(Create("(text.UndoBufferSize 5)"), 0);
    for (const char16_t* word : {u"a", u"b", u"c", u"d", u"e"}) {
        ASSERT_EQ(Op(kSetSelectionPosition, 0, 0), 0);
        ASSERT_EQ(Op(kInsertText, word), 0); // at the front: never merged with the step before
    }
    ASSERT_EQ(Value(), u"edcba");
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kUndoBufferSize, 2, 0), 0);
    ASSERT_EQ(Op(kUndo), 0);
    ASSERT_EQ(Op(kUndo), 0);
    EXPECT_EQ(Value(), u"cba");
    EXPECT_EQ(Op(kUndo), -1);
}

TEST_F(TextAreas, APasswordNeverLeavesTheField) {
    ASSERT_EQ(Create("(text.Password 1)"), 0);
    Type(u"s3cret");
    char16_t* shown = nullptr;
    ui_krn_rect rect{};
    char16_t* help = nullptr;
    ASSERT_EQ(Op(kGetDisplayText, &rect, &shown, &help), 0);
    EXPECT_EQ(std::u16string(shown), u"******");
    freemem(shown);
    freemem(help);
    EXPECT_EQ(Op(kUndo), -1) << "no history holds the characters";
    EXPECT_EQ(Value(), u"s3cret") << "the application still reads it";
}

} // namespace

namespace {

TEST_F(TextAreas, ScrollBarsStandWhereThePositionSays) {
    struct Case {
        const char* resources;
        bool horizontal;
        bool vertical;
        bool vertical_left;
    };
    const Case cases[] = {
        {"(text.ScrollBarPosition 5)", false, false, false},
        {"(text.ScrollBarPosition 9)", true, true, false},
        {"(text.ScrollBarPosition 9) (text.ReadingOrder 1)", true, true, true},
        {"(text.ScrollBarPosition 6)", false, true, false},
        {"(text.ScrollBarPosition 4)", false, true, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(c.resources), 0);
        const DBHandle horz = _ui_krn_get_sub_component(Text(), 0);
        const DBHandle vert = _ui_krn_get_sub_component(Text(), 1);
        EXPECT_EQ(horz != DB_NULL_HANDLE && _ui_attr_retrieve_int(horz, uiattr::kVisible) != 0, c.horizontal)
            << c.resources;
        EXPECT_EQ(vert != DB_NULL_HANDLE && _ui_attr_retrieve_int(vert, uiattr::kVisible) != 0, c.vertical)
            << c.resources;
        if (c.vertical && vert != DB_NULL_HANDLE) {
            const int x = _ui_attr_retrieve_int(vert, uiattr::k_X);
            EXPECT_EQ(x < Int(uiattr::k_Width) / 2, c.vertical_left) << c.resources << " bar at " << x;
        }
        ui_testing::destroy_device(device);
    }
}

TEST_F(TextAreas, ThreeLinesWithASelection) {
    ASSERT_EQ(Create("(text.ScrollBarPosition 9) (text.SelectionVisible 1) (text.Columns 20) (text.Rows 4)"), 0);
    SetValue(u"The first line\nthe second\nand a third");
    ASSERT_EQ(Op(kSetSelectionPosition, 4, 21), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)),
                                          "text_area_selection",
                                          "a dialog titled \"Notes\": a framed white text box with three lines "
                                          "\"The first line\", \"the second\", \"and a third\"; \"first line\" and "
                                          "\"the se\" on a blue highlight; a horizontal scroll bar under and a "
                                          "vertical one right of the white text; an \"OK\" button at the right"));
}

TEST_F(TextAreas, APlaceholderShowsWhileTheTextIsEmpty) {
    ASSERT_EQ(Create("(text.Label \"Type here\") (text.Password 1) (text.ScrollBarPosition 5)"), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)),
                                          "text_area_placeholder",
                                          "a text box without scroll bars showing the grey text \"Type here\" "
                                          "at its left, centred from top to bottom, beside an \"OK\" button"));
    Type(u"abc");
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)),
                                          "text_area_password",
                                          "the same box with three black dots at its top left and no grey text"));
}

} // namespace

namespace {

bool Shown(DBHandle bar) {
    return bar != DB_NULL_HANDLE && _ui_attr_retrieve_int(bar, uiattr::kVisible) != 0;
}

TEST_F(TextAreas, BarsWhenNeededFollowTheText) {
    struct Case {
        const char16_t* value;
        bool horizontal;
        bool vertical;
    };
    const Case cases[] = {
        {u"short", false, false},
        {u"a line far too long for ten columns of text", true, false},
        {u"1\n2\n3\n4\n5\n6", false, true},
        {u"1\n2\n3\n4\n5\n6 and a line far too long for ten columns", true, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(text.ScrollBarsWhenNeeded 1) (text.Columns 10) (text.Rows 3) (text.MaxLen 100)"), 0);
        SetValue(c.value);
        ui_testing::run_until_idle();
        EXPECT_EQ(Shown(_ui_krn_get_sub_component(Text(), 0)), c.horizontal) << std::string(c.value, c.value + 5);
        EXPECT_EQ(Shown(_ui_krn_get_sub_component(Text(), 1)), c.vertical) << std::string(c.value, c.value + 5);
        ui_testing::destroy_device(device);
    }
}

// The trail resizes the dialog: the text area takes the room, shows more lines and needs less scrolling.
TEST_F(TextAreas, ATrailResizingTheDialogShowsMoreLines) {
    ASSERT_EQ(Create("(text.Rows 2) (text.MaxLen 100) (text.Gravity 7)"), 0);
    SetValue(u"1\n2\n3\n4\n5\n6\n7\n8");
    ui_testing::run_until_idle();
    const int visible = Int(uiattr::k_VisibleLines);
    EXPECT_EQ(visible, 2);
    EXPECT_EQ(Int(uiattr::k_VertScroll), 6) << "the gravity keeps the last line in view";
    const DBHandle dialog = ui_testing::component(device, device);
    const int width = _ui_attr_retrieve_int(dialog, uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(dialog, uiattr::k_Height);
    ui_testing::write_resize_trail("text_area_resize.txt", device, width + 40, height + 60);
    const ui_testing::TrailResult played = ui_testing::play_trail("text_area_resize.txt");
    ASSERT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_GT(Int(uiattr::k_VisibleLines), visible);
    EXPECT_EQ(Int(uiattr::kRows), Int(uiattr::k_VisibleLines));
    EXPECT_EQ(Int(uiattr::k_VertScroll), 8 - Int(uiattr::k_VisibleLines)) << "still the last line at the bottom";
}

} // namespace

namespace {

constexpr uint32_t Code(uint32_t key, uint32_t modifiers = 0, char16_t character = 0) {
    return (modifiers << 24) | (key << 16) | character;
}
constexpr uint32_t kShift = 1;
constexpr uint32_t kCtrl = 2;
constexpr uint32_t kAlt = 4;

TEST_F(TextAreas, KeyCommandsMoveTheCaretAndSelect) {
    struct Case {
        const char* resources;
        const char16_t* value;
        int anchor;
        int caret;
        uint32_t code;
        int new_anchor;
        int new_caret;
    };
    const Case cases[] = {
        {"", u"x.y z", 1, 1, Code(5, kCtrl), 4, 4},             // the full stop is a word character
        {"", u"ab  cd", 6, 6, Code(4, kCtrl), 4, 4},            // Ctrl+Left to the word's start
        {"", u"ab  cd", 3, 3, Code(4, kCtrl), 0, 0},            // over blanks, then the word
        {"", u"ab cd", 0, 0, Code(5, kCtrl | kShift), 0, 2},    // to the end of the word
        {"", u"ab", 1, 1, Code(5), 2, 2},
        {"(text.ReadingOrder 1)", u"ab", 1, 1, Code(4), 2, 2},  // mirrored: Left goes on
        {"", u"one\ntwo", 5, 5, Code(12), 4, 4},                // Home: the row's start
        {"", u"one\ntwo", 1, 1, Code(14), 3, 3},                // End: the row's end
        {"", u"one\ntwo", 1, 1, Code(14, kCtrl), 7, 7},
        {"", u"one\ntwo", 5, 5, Code(6), 1, 1},                 // Up keeps the x position
        {"", u"one\ntwo", 1, 1, Code(7, kShift), 1, 5},         // Shift keeps the anchor
        {"(text.Password 1)", u"ab cd", 0, 0, Code(5, kCtrl), 1, 1}, // no words in a password
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(c.resources), 0);
        SetValue(c.value);
        ASSERT_EQ(Op(kSetSelectionPosition, c.anchor, c.caret), 0);
        ASSERT_EQ(Op(kInsertKey, int(c.code)), 0);
        EXPECT_EQ(Int(uiattr::k_SelAnchorPos), c.new_anchor) << c.resources << " code " << std::hex << c.code;
        EXPECT_EQ(Int(uiattr::k_CaretPos), c.new_caret) << c.resources << " code " << std::hex << c.code;
        ui_testing::destroy_device(device);
    }
}

TEST_F(TextAreas, KeyCommandsEdit) {
    struct Case {
        int attribute;
        int value;
        uint32_t code;
        const char16_t* left;
    };
    const Case cases[] = {
        {uiattr::kEditable, 1, Code(3), u"ab"}, // Delete after the caret at 2 of "abc"
        {uiattr::kEditable, 1, Code(8), u"ac"}, // Backspace
        {uiattr::kEditable, 1, Code(9), u"ab\tc"},
        {uiattr::k_AllowTab, 0, Code(9), u"abc"}, // the dialog's, for focus navigation
        {uiattr::kEditable, 1, Code(13), u"ab\nc"},
        {uiattr::k_AllowReturn, 0, Code(13), u"abc"},
        {uiattr::kEditable, 0, Code(8), u"abc"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(""), 0);
        SetValue(u"abc");
        ASSERT_EQ(ui_modify(device.c_str(), "text", c.attribute, c.value, 0), 0);
        ASSERT_EQ(Op(kSetSelectionPosition, 2, 2), 0);
        ASSERT_EQ(Op(kInsertKey, int(c.code)), 0);
        EXPECT_EQ(Value(), c.left) << c.attribute << "=" << c.value << " code " << std::hex << c.code;
        ui_testing::destroy_device(device);
    }
}

TEST_F(TextAreas, AltBackspaceUndoesAndCtrlBackspaceRedoes) {
    ASSERT_EQ(Create("(text.UndoBufferSize 5)"), 0);
    Type(u"ab");
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 0), 0);
    Type(u"x");
    ASSERT_EQ(Value(), u"xab");
    ASSERT_EQ(Op(kInsertKey, int(Code(8, kAlt))), 0);
    EXPECT_EQ(Value(), u"ab");
    ASSERT_EQ(Op(kInsertKey, int(Code(8, kAlt))), 0);
    EXPECT_EQ(Value(), u"");
    ASSERT_EQ(Op(kInsertKey, int(Code(8, kCtrl))), 0);
    EXPECT_EQ(Value(), u"ab");
}

TEST_F(TextAreas, AClickPlacesTheCaretTypingEditsAndLeavingFiresUpdate) {
    ASSERT_EQ(Create("(text.Columns 20)"), 0);
    SetValue(u"hello");
    ui_testing::run_until_idle();
    // Far right of the text's one line: the caret goes to its end.
    const int width = Int(uiattr::k_Width);
    ASSERT_TRUE(ui_testing::click_at(Text(), width - 60, 8));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::k_CaretPos), 5);
    ui_testing::type(u"!");
    ui_testing::run_until_idle();
    EXPECT_EQ(Value(), u"hello!");
    EXPECT_EQ(Int(uiattr::k_Changed), 1) << "UPDATE waits for the focus to leave";
    ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "ok")));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::k_Changed), 0) << "the UPDATE of the focus leaving";
    EXPECT_EQ(Int(uiattr::k_TextChanged), 1);
}

} // namespace

namespace {

TEST_F(TextAreas, TheWheelScrollsRowsWithinTheText) {
    ASSERT_EQ(Create("(text.Rows 3) (text.MaxLen 100)"), 0);
    SetValue(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    ui_testing::run_until_idle();
    ASSERT_EQ(Int(uiattr::k_BottomPos), 7);
    // The dialog's window hands the wheel to the focus: the text area takes it after a click.
    ASSERT_TRUE(ui_testing::click_at(Text(), 10, 5));
    ASSERT_EQ(Int(uiattr::k_VertScroll), 0);
    ASSERT_TRUE(ui_testing::wheel(Text(), -120));
    ui_testing::run_until_idle();
    const int down = Int(uiattr::k_VertScroll);
    EXPECT_GT(down, 0);
    for (int i = 0; i < 10; ++i) {
        ui_testing::wheel(Text(), -120);
    }
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::k_VertScroll), 7) << "never past the last page";
    ASSERT_TRUE(ui_testing::wheel(Text(), 120));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::k_VertScroll), 7 - down);
}

} // namespace

namespace {

TEST_F(TextAreas, QuickClicksSelectTheWordThenTheRow) {
    ASSERT_EQ(Create("(text.Columns 30) (text.MaxLen 100)"), 0);
    SetValue(u"alpha beta.gamma delta\nnext");
    ui_testing::run_until_idle();
    // Inside "beta.gamma", a word of its own because the full stop is a word character.
    const int x = 2 + 8 * average_x();
    ASSERT_TRUE(ui_testing::click_at(Text(), x, 8));
    const int placed = Int(uiattr::k_CaretPos);
    ASSERT_GT(placed, 6);
    ASSERT_LT(placed, 16);
    ASSERT_TRUE(ui_testing::click_at(Text(), x, 8));
    EXPECT_EQ(Selection(), std::make_pair(6, 16)) << "the word";
    ASSERT_TRUE(ui_testing::click_at(Text(), x, 8));
    EXPECT_EQ(Selection(), std::make_pair(0, 22)) << "the row";
    ASSERT_TRUE(ui_testing::click_at(Text(), x, 8));
    EXPECT_EQ(Selection(), std::make_pair(0, 22)) << "a fourth click changes nothing";
}

} // namespace

namespace {

DBHandle swallowing = DB_NULL_HANDLE;
int Swallow(void*, void*) {
    _ui_attr_modify(swallowing, uiattr::k_KeyPressed, 0, 0);
    return 0;
}

TEST_F(TextAreas, AKeyCallbackThatChangesKeyPressedSwallowsTheKey) {
    ASSERT_EQ(Create(""), 0);
    ASSERT_TRUE(ui_testing::click(Text()));
    ui_testing::type(u"a");
    ui_testing::run_until_idle();
    ASSERT_EQ(Value(), u"a");
    swallowing = Text();
    ASSERT_EQ(ui_add_action(device.c_str(), "text", UI_KEY_ACTION, Swallow, nullptr, nullptr), 0);
    ui_testing::type(u"b");
    ui_testing::run_until_idle();
    EXPECT_EQ(Value(), u"a");
}

} // namespace
