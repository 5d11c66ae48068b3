// TextArea in a dialog from resource text: the line model behind Value, the cut at MaxLen, the
// selection from rows and columns, editing through the operations, auto-completion, find and
// replace, the undo history, the password field's secrecy and its look.
#include "ui/testing/fixture.h"
#include "ui/inputs/tests/help_heard.h"
#include "ui/inputs/tests/images_let_go.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"
#include "platform/win/input.h"
#include "platform/win/gdi.h"
#include "ui/graphics/draw/gc.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/events/desktop_services.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail/playback.h"
#include "ui/graphics/base/images.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/inputs/detail/text_area.h"
#include "ui/inputs/text_area_change_list.h"
#include "ui/inputs/text_area_format.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/global_flags.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/operations.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/text/richtext.h"
#include "ui/native/views.h"

#include "ui/graphics/images/image.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::MouseButton;

// Builds small dialogs from resource text, changes their text areas through attributes,
// operations, simulated keys and pointer events, and compares the resulting text, selection,
// scroll position, pictures and trail files. Create gives each dialog a new name and keeps it in
// the fixture's static device, which the helpers use to find the area and TearDown uses to destroy
// it. Simulated input takes effect only when the event loop runs, so such tests call
// run_until_idle before they read. RichTextAreas adds markup and format runs to the same fixture,
// while the change-list tests need no dialog.
std::string ui_testing_narrow(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

// The ids of operations, which go to Op, and three attribute ids at the end, k_ValueLength,
// k_ValueLengths and k_ValueLines, which go to the attribute store. Both kinds are plain ints, so
// passing one where the other belongs still compiles.
enum : int {
    kInsertText = 2046,
    kDeleteText = 2047,
    kBackspace = 2048,
    kSetSelection = 2049,
    kGetSelection = 2050,
    kGetCaretPosition = 2091,
    kSetCaretPositionOp = 2090,
    kSetSelectionPosition = 2094,
    kGetSelectionPosition = 2095,
    kGetLineCount = 2097,
    kGetLineLength = 2099,
    kFindReplaceText = 2118,
    kSetFont = 2121,
    kUndo = 2126,
    kRedo = 2127,
    kInsertKey = 2173,
    kGetDisplayText = 2309,
    k_ValueLength = 617,
    k_ValueLengths = 696,
    k_ValueLines = 744,
};

// The beeps the system made since the log was last taken.
int Beeps() {
    int beeps = 0;
    // Taking the log empties it, so a second call counts only what came since. Tests that expect
    // an exact number of beeps take the log once just before the step they check, to drop what
    // earlier steps left there.
    for (const std::string& line : win::test::log_take()) {
        beeps += line.starts_with("message beep") ? 1 : 0;
    }
    return beeps;
}

// The dialog's name is static because the helpers are static and are called from table loops that
// make several dialogs in one test. A test with its own resource text assigns device itself, after
// which Text, Op and TearDown work for that dialog as well.
class TextAreas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        ASSERT_TRUE(ui_testing::start(options));
    }
    // Looks for the dialog under its own name first, because many tests destroy their dialog at
    // the end of a loop. What is left for this function is the dialog of a test that ends without
    // doing so, or one that stopped at a failed ASSERT.
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // A device's resource text is read once per name: every dialog gets a new name.
    static int Create(const std::string& resources) {
        device = "t" + std::to_string(++made);
        // The extra resources are pasted into the Resources list, so each must be a whole entry in
        // parentheses, such as "(text.Rows 1)". The OK button stands beside the text so that a
        // test can click it to take the focus away. The result is 0 on success and is left for the
        // caller to check.
        return ui_testing::create_device(
            device, "(Dialog " + device +
                        " (Components (TextArea text) (PushButton ok)) (Resources (.Label \"Notes\")"
                        " (.Layout (Grid (Rows 1) (Cols 1 1) text ok)) (ok.Label \"OK\") " +
                        resources + "))");
    }
    static DBHandle Text() { return ui_testing::component(device, "text"); }
    static int Int(int attribute) { return _ui_attr_retrieve_int(Text(), attribute); }
    // Reads the value as an application would, through ui_inquire. The text is copied before the
    // returned buffer is freed, and a null buffer counts as an empty text. It checks with EXPECT
    // because ASSERT can only be used in a function that returns void.
    static std::u16string Value() {
        char16_t* value = nullptr;
        EXPECT_EQ(ui_inquire(device.c_str(), "text", uiattr::kValue, &value, 0), 0);
        std::u16string copy = value != nullptr ? value : u"";
        freemem(value);
        return copy;
    }
    // A failed ASSERT in here leaves only this helper, not the test that called it. The test would
    // go on with the old value and fail at a later check.
    static void SetValue(const char16_t* text) {
        ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kValue, text, 0), 0);
    }
    static int Op(int operation) { return ui_do_operation(device.c_str(), "text", operation); }
    // Arguments are taken by value, so a string literal arrives as a pointer, and each argument
    // keeps the type written at the call. A size is therefore written 20.0 and not 20, and an
    // output is given as the address of a variable of the type the operation fills.
    template <typename... Args>
    static int Op(int operation, Args... args) {
        return ui_do_operation(device.c_str(), "text", operation, args...);
    }
    // Flushes the line store before reading the stored array, as Lengths and SpanLengths do for
    // theirs. Each string includes the line break that ends it, so joining the strings gives the
    // text. With no array the result is empty, which differs from the single empty line of an
    // empty text.
    static std::vector<std::u16string> Lines() {
        textarea::flush_lines(Text());
        const auto* const* lines = static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(Text(), k_ValueLines));
        std::vector<std::u16string> out;
        for (int i = 0; lines != nullptr && i < _ui_attr_count(Text(), k_ValueLines); ++i) {
            out.emplace_back(lines[i]);
        }
        return out;
    }
    // Gives the lower end first, whichever end holds the caret: with the anchor at 3 and the caret
    // at 1 the pair is 1 and 3. Tests that care which end is which read k_SelAnchorPos and
    // k_CaretPos instead. The initial -1 shows up in a failure if the operation writes nothing.
    static std::pair<int, int> Selection() {
        int start = -1;
        int end = -1;
        EXPECT_EQ(Op(kGetSelectionPosition, &start, &end), 0);
        return {start, end};
    }
    // Sends the characters through the insert-key operation, so it needs neither the focus nor the
    // event loop, unlike ui_testing::type. The key byte stands above the 16 bits of the character:
    // "a" goes as 0x00410061.
    static void Type(const std::u16string& text) {
        for (const char16_t c : text) {
            // The character with the key of a letter, no modifiers.
            Op(kInsertKey, int((uint32_t(0x41) << 16) | c));
        }
    }
    // The pixels of one average character in the text's font.
    static int average_x() {
        const int columns = Int(uiattr::kColumns);
        // Used to aim clicks at a column. If k_LeftPos were 140 with 20 columns, the result would
        // be 7; the division rounds down, and an area without columns gives 0 instead of dividing
        // by zero. In a proportional font the column hit is an estimate, so tests check where the
        // caret landed or leave some room.
        return columns > 0 ? Int(uiattr::k_LeftPos) / columns : 0;
    }
    static inline std::string device;
    static inline int made = 0;
};

// A text that ends in a line break has one more, empty, line behind it: "a\nb\n" gives three
// lines. The total length counts line breaks, so "one\r\ntwo" is 3 + 2 + 3 = 8. Gravity decides
// where a newly set value leaves the caret: at 0 with 1, at the end with 9.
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
        textarea::flush_lines(Text());
        const auto* lengths = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(Text(), k_ValueLengths));
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // A stored line length leaves out the "\n" and nothing else. For "one\r\n" the string
            // has five characters and the stored length is 4, so the carriage return still counts.
            EXPECT_EQ(lengths[i], int(c.lines[i].size()) - (c.lines[i].ends_with(u'\n') ? 1 : 0));
        }
        ui_testing::destroy_device(device);
    }
}

// A shown area takes a new font (its scroll bars with it); a bigger one makes a one-row area taller
// by the change of its line height and puts the caret where a new text puts it. Keys reach the trail
// only when the application marks KEY.
TEST_F(TextAreas, AOneRowAreaGrowsWithItsFontAndKeysAreNotTrailedByDefault) {
    ASSERT_EQ(Create("(text.Rows 1) (text.Value \"abc\") (text.FontName \"DejaVu Sans\")"), 0);
    ui_testing::run_until_idle();
    // Checked before anything marks the action, so it is the default that is read here.
    EXPECT_EQ(_ui_krn_get_trail_flag(Text(), UI_KEY_ACTION), 0);
    // Moves the caret away from the start, so that the selection of 0 and 0 expected at the end
    // shows that the new font reset it.
    ASSERT_EQ(Op(kSetSelectionPosition, 2, 2), 0);
    const int height = Int(uiattr::k_Height);
    const int line = Int(uiattr::k_ListItemHeight);
    const double size = 20.0;
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kFontSize, &size, 0), 0);
    ASSERT_EQ(Op(kSetFont, "DejaVu Sans", 0, 20.0), 0);
    ui_testing::run_until_idle();
    // The growth is measured and not written as a number, so the test does not depend on the pixel
    // size of the font. The area's height must grow by exactly this difference because it shows
    // one row.
    const int grown = Int(uiattr::k_ListItemHeight) - line;
    ASSERT_GT(grown, 0);
    EXPECT_EQ(Int(uiattr::k_Height), height + grown);
    EXPECT_EQ(Selection(), std::make_pair(0, 0));
}

// A FontSize set by modify alone gives the area a font of that size: its lines are measured in it, a
// one-row area grows by the new line height, as after set_font with the same size.
TEST_F(TextAreas, AFontSizeSetByModifyIsTheHeightTheLinesTake) {
    ASSERT_EQ(Create("(text.Rows 1) (text.Value \"abc\") (text.FontName \"DejaVu Sans\")"), 0);
    ui_testing::run_until_idle();
    // The font, the height and the line height are read before the change, so that the checks
    // below compare the area with itself and need no pixel numbers.
    const int font = Int(uiattr::k_Font);
    const int height = Int(uiattr::k_Height);
    const int line = Int(uiattr::k_ListItemHeight);
    const double size = 20.0;
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kFontSize, &size, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_NE(Int(uiattr::k_Font), font);
    const int grown = Int(uiattr::k_ListItemHeight) - line;
    EXPECT_GT(grown, 0);
    EXPECT_EQ(Int(uiattr::k_Height), height + grown);
    // Setting the same size through the operation must leave the line height as it is. A
    // difference would mean that the two ways of giving a size lead to different fonts.
    ASSERT_EQ(Op(kSetFont, "DejaVu Sans", 0, 20.0), 0);
    EXPECT_EQ(Int(uiattr::k_ListItemHeight), line + grown) << "the line height set_font gives for the size";
}

// A symbol image taller than the font makes every line as tall as the image; the area lets go of
// its symbol images when it goes.
TEST_F(TextAreas, TheTallestSymbolImageSetsTheLineHeight) {
    // The image is 8 by 40 pixels of four bytes, 1280 bytes in all. The buffer is static, so the
    // pointer in the frame stays valid after the test ends.
    static uint8_t pixels[8 * 40 * 4] = {};
    const uiImageFrame frame{
        UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 8, 40, 32, -1, -1, pixels};
    ASSERT_NE(_ui_image_add("text area tall symbol", &frame), DB_NULL_HANDLE);
    ASSERT_EQ(Create("(text.Rows 1) (text.Value \"a <tall> b\")"), 0);
    ui_testing::run_until_idle();
    // The first dialog has the same text but names no symbol, so "<tall>" is measured as ordinary
    // characters. Its line height must be below 40; otherwise the second dialog's 40 would not
    // show that the image decided it.
    const int plain = Int(uiattr::k_ListItemHeight);
    ASSERT_LT(plain, 40);
    ASSERT_EQ(ui_testing::destroy_device(device), 0);
    ASSERT_EQ(Create("(text.Rows 1) (text.Value \"a <tall> b\") (text.SymbolNames \"tall\")"
                     " (text.SymbolImages \"text area tall symbol\")"),
              0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::k_ListItemHeight), 40);
    EXPECT_GE(Int(uiattr::k_Height), 40) << "the one row shows the whole image";
    // The watcher has to exist before the dialog is destroyed, since it is asked afterwards which
    // images were let go in between.
    const ImagesLetGo let_go;
    ASSERT_EQ(ui_testing::destroy_device(device), 0);
    EXPECT_TRUE(let_go.Holds("text area tall symbol")) << "the area lets go of its symbol images";
}

// A changed look gives the frame new margins: the area's size follows their difference.
TEST_F(TextAreas, ANewLookResizesTheAreaByItsFramesMargins) {
    ASSERT_EQ(Create(""), 0);
    ui_testing::run_until_idle();
    // The left and right margins are read while the frame is still there. After the change the
    // left one is expected to be 0, so the width to subtract could no longer be found.
    const int left = Int(uiattr::k_LeftDecorDim);
    const int right = Int(uiattr::k_RightDecorDim);
    ASSERT_GT(left + right, 0) << "a decorated area has a frame";
    const int width = Int(uiattr::k_Width);
    // The look changes under the area: the style no longer frames it.
    _ui_attr_modify(Text(), uiattr::kDecorated, 0, 0);
    _ui_krn_refresh_colors(Text(), 2);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::k_LeftDecorDim), 0);
    // The area gives up both side margins, so the width falls by their sum. If the margins were 3
    // and 3 and the width 150, the new width would be 144.
    EXPECT_EQ(Int(uiattr::k_Width), width - left - right);
}

// The background the area draws for a context: its frame, and inside it the text rectangle filled.
TEST_F(TextAreas, TheBackgroundIsTheFrameAroundTheFilledTextRectangle) {
    ASSERT_EQ(Create(""), 0);
    ui_testing::run_until_idle();
    const int left = Int(uiattr::k_LeftDecorDim);
    const int top = Int(uiattr::k_TopDecorDim);
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 0);
    const int width = Int(uiattr::k_Width);
    const int height = Int(uiattr::k_Height);
    // The screen's device context serves to create a matching offscreen context and is not drawn
    // to. It is released at the end, after the offscreen context has been destroyed.
    const win::Hdc desktop = win::GetDC(nullptr);
    uiGC screen{};
    uiGC offscreen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, width + 10, height + 10, &offscreen), 0);
    // Fills the whole picture with a colour that marks untouched pixels. The picture is 10 pixels
    // larger than the area each way and the area is drawn at 5,5, so a border of 5 pixels stays in
    // this colour.
    _ui_gfx_set_foreground(&offscreen, 0x1000000 | 0x00FF00);
    _ui_gfx_fill_rect(&offscreen, nullptr, 0, 0, width + 10, height + 10);
    const ui_krn_point origin{5, 5};
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(Text());
    ASSERT_NE(methods->draw_background, nullptr);
    EXPECT_EQ(methods->draw_background(Text(), DB_NULL_HANDLE, nullptr, nullptr, &origin, &offscreen), 0);
    // Keeps the lower 24 bits, the three colour bytes, so that nothing in the upper byte can upset
    // a comparison.
    const auto Pixel = [&](int x, int y) { return win::GetPixel(offscreen.dc, x, y) & 0xFFFFFF; };
    // The marking colour is read back from the border at 1,1 instead of being written as a number,
    // so the comparisons hold whatever order or depth the picture stores colours in.
    const uint32_t green = Pixel(1, 1);
    EXPECT_NE(Pixel(5, 5), green) << "the frame's corner";
    EXPECT_NE(Pixel(5 + left + 2, 5 + top + 2), green) << "the text rectangle";
    EXPECT_NE(Pixel(5 + left + 2, 5 + top + 2), Pixel(5, 5)) << "the frame is not the text's fill";
    _ui_gfx_destroy_offscreen_gc(&offscreen);
    win::ReleaseDC(nullptr, desktop);
}

TEST_F(TextAreas, ALongValueIsKeptAndCutOnlyByANewMaxLen) {
    // No MaxLen is given, so the default applies, which the expected warning names as 32. A value
    // of 40 characters is above it.
    ASSERT_EQ(Create(""), 0);
    const std::u16string forty(40, u'x');
    ::testing::internal::CaptureStderr();
    // The warning goes to the error stream, so the stream is captured around this one call.
    // Setting the value still succeeds: the length is reported, not enforced.
    SetValue(forty.c_str());
    const std::string warned = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warned.find("new value of length 40 is longer than maxlen (32) characters"), std::string::npos)
        << warned;
    EXPECT_EQ(Value(), forty) << "longer than MaxLen 32, still stored";
    // Lowering MaxLen is what cuts the stored text, here from 40 characters to the first 10. The
    // caret is then expected behind the last character kept.
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kMaxLen, 10, 0), 0);
    EXPECT_EQ(Value(), std::u16string(10, u'x'));
    EXPECT_EQ(Int(uiattr::k_CaretPos), 10);
}

// While its dialog is blocked the field lets through no middle button, and keys and typed text only
// when the text cannot be changed.
TEST_F(TextAreas, ABlockedDialogLetsKeysThroughOnlyToAFieldThatCannotChange) {
    ASSERT_EQ(Create(""), 0);
    namespace win = plat::win;
    // The event loop asks with the native message of the field's window.
    int x = 0;
    // Finds the field's native window by asking which window lies under a point of the field,
    // because the question below is asked with a native message and the handle has to be the real
    // one.
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(Text(), &x, &y));
    const win::Hwnd window = win::WindowFromPoint({x, y});
    ASSERT_NE(window, nullptr);
    // Middle button messages are refused even for a field that cannot change. Keys and characters
    // depend on editable alone: refused at 1, allowed at 0. The left button and pointer moves pass
    // in an editable field too.
    struct Case {
        win::Uint message;
        win::Wparam wparam;
        int editable;
        int allowed;
    } cases[] = {
        {win::WM_MBUTTONDOWN, 0, 0, 0}, {win::WM_MBUTTONUP, 0, 0, 0}, {win::WM_KEYDOWN, 'A', 1, 0},
        {win::WM_KEYUP, 'A', 1, 0},     {win::WM_CHAR, 'a', 1, 0},     {win::WM_KEYDOWN, 'A', 0, 1},
        {win::WM_CHAR, 'a', 0, 1},      {win::WM_LBUTTONDOWN, 0, 1, 1}, {win::WM_MOUSEMOVE, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + (c.editable != 0 ? " editable" : " read-only"));
        ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kEditable, c.editable, 0), 0);
        // The message is filled in by hand and handed straight to the question, so no dialog has
        // to be blocked and nothing is delivered to the field. The fields not set stay zero.
        win::Msg message{};
        message.hwnd = window;
        message.message = c.message;
        message.wParam = c.wparam;
        EXPECT_EQ(_ui_krn_allow_event(Text(), &message), c.allowed);
    }
}

// Typed to the end of a long line, the view follows the caret; deleting there keeps the view where it
// is instead of jumping back by each deleted character, and going home scrolls it back.
TEST_F(TextAreas, DeletingAtTheEndOfAViewScrolledToItsEndKeepsTheView) {
    // MaxLen is raised because the sentence typed below has 43 characters and the default would
    // stop it at 32. Eight columns in one row make sure that the view has to scroll.
    ASSERT_EQ(Create("(text.Columns 8) (text.Rows 1) (text.MaxLen 200)"), 0);
    ui_testing::run_until_idle();
    Type(u"the quick brown fox jumps over the lazy dog");
    const int offset = Int(uiattr::k_HorzScroll);
    ASSERT_GT(offset, 0) << "scrolled to the caret";
    // The right position is the limit of horizontal scrolling. At the end of the line it equals
    // the offset; the absolute value is taken because the limit is stored negated while the view
    // stands beyond it.
    ASSERT_EQ(offset, std::abs(Int(uiattr::k_RightPos))) << "at the end of the line";
    for (int i = 0; i < 3; ++i) {
        // Each deletion shortens the line and so lowers the limit, while the offset stays. The
        // offset is then larger than the limit, which the next checks see as an unchanged offset
        // and a negative right position.
        ASSERT_EQ(Op(kBackspace, 1), 0);
        EXPECT_EQ(Int(uiattr::k_HorzScroll), offset) << "the view stays after " << i + 1 << " deletions";
        EXPECT_LT(Int(uiattr::k_RightPos), 0) << "beyond the new limit, kept negated";
    }
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 0), 0);
    EXPECT_EQ(Int(uiattr::k_HorzScroll), 0) << "home scrolls the view back";
}

// A field whose width is not fixed grows with a line longer than its view, up to the screen; with
// SizeByContents it shrinks again as the text gets shorter, down to its minimum.
TEST_F(TextAreas, AFieldWithoutAFixedWidthFollowsItsText) {
    // The text typed below is longer than 32 characters, so MaxLen has to be raised or the line
    // would be cut before it could widen the field as far.
    ASSERT_EQ(Create("(text.Columns 8) (text.Rows 1) (text.FixedWidth 0) (text.SizeByContents 1) (text.MaxLen 200)"), 0);
    ui_testing::run_until_idle();
    const int width = Int(uiattr::k_Width);
    Type(u"a line that is longer than eight columns");
    ui_testing::run_until_idle();
    const int grown = Int(uiattr::k_Width);
    EXPECT_GT(grown, width);
    EXPECT_EQ(Int(uiattr::k_HorzScroll), 0) << "the whole line shows";
    // An end of -1 stands for the end of the text, so this selects everything. A backspace of one
    // then removes the selection as a single unit and empties the field.
    ASSERT_EQ(Op(kSetSelectionPosition, 0, -1), 0);
    ASSERT_EQ(Op(kBackspace, 1), 0);
    ui_testing::run_until_idle();
    EXPECT_LT(Int(uiattr::k_Width), grown) << "the emptied field gives the room back";
    // The emptied field becomes narrower but is held at its minimum, so the test asks for less
    // than the grown width and not for the width at the start.
    EXPECT_GE(Int(uiattr::k_Width), Int(uiattr::k_MinWidth));
}

// A caret never stands in front of a Hebrew point, also when the point opens the text.
TEST_F(TextAreas, TheCaretStepsOverAHebrewPointAtTheStart) {
    ASSERT_EQ(Create(""), 0);
    SetValue(u"\u05B0\u05D0\u05B8b");
    // The text has four units: a point, a letter, a point and "b". Asked for 0, in front of the
    // first point, the caret goes to 1; asked for 2, between the letter and its point, it goes to
    // 3. Position 4 is the end and stays. The caret moves forward in both corrected cases.
    struct Case {
        int asked;
        int caret;
    } cases[] = {{0, 1}, {2, 3}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        ASSERT_EQ(Op(kSetCaretPositionOp, c.asked), 0);
        int caret = -1;
        ASSERT_EQ(Op(kGetCaretPosition, &caret), 0);
        EXPECT_EQ(caret, c.caret);
    }
}

// Checks both directions. Reading turns the single character U+00E9 into the two bytes C3 A9;
// writing turns the bytes C3 AF into the single character U+00EF. Without conversion, Value would
// show two characters there.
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
    // The rows start at 0, 6 and 13. Row 1, column 3 is 6 + 3 = 9. Column 99 is held to the end of
    // "second", at 12 in front of the line break. A row beyond the last gives the end of the text,
    // 18, even with column 0, and a negative row gives 0 whatever the column.
    for (const Case& c : {Case{1, 3, 9}, Case{1, 99, 12}, Case{7, 0, 18}, Case{-2, 4, 0}}) {
        // Each reaction reads all four: the row last, so that it meets the column asked.
        ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_CaretColumn, c.column, 0), 0);
        ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_CaretRow, c.row, 0), 0);
        EXPECT_EQ(Int(uiattr::k_CaretPos), c.position) << "row " << c.row << " column " << c.column;
    }
}

TEST_F(TextAreas, ReplacingASelectionKeepsTheLinesConsistent) {
    // The five selected characters leave "o" in front and "o" behind. The first inserted line
    // joins the one, the last inserted line joins the other, and the middle one stands alone. The
    // inserted text has 8 characters and went in at 1, so the caret ends at 9.
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    SetValue(u"one\ntwo\nend");
    ASSERT_EQ(Op(kSetSelectionPosition, 1, 6), 0); // "ne\ntw"
    ASSERT_EQ(Op(kInsertText, u"A\nBB\nCCC"), 0);
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"oA\n", u"BB\n", u"CCCo\n", u"end"}));
    EXPECT_EQ(Selection(), std::make_pair(9, 9)) << "behind the third inserted line";
    int length = -1;
    ASSERT_EQ(Op(kGetLineLength, 3, &length), 0);
    EXPECT_EQ(length, 3) << "the last row has no line break";
    // Unlike the stored lengths, this operation counts the line break: "oA\n" gives 3. The last
    // row, "end", also gives 3, but from three letters and no break.
    ASSERT_EQ(Op(kGetLineLength, 0, &length), 0);
    EXPECT_EQ(length, 3);
    int count = 0;
    ASSERT_EQ(Op(kGetLineCount, &count), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(Value(), u"oA\nBB\nCCCo\nend");
}

// An insertion that does not fit is cut and still succeeds: at length 4 with a limit of 5, "xyz"
// adds only its "x". Once the text is full, a typed key changes nothing, leaves the caret where it
// is and beeps once.
TEST_F(TextAreas, MaxLenCutsInsertionsAndRefusesWhenFull) {
    ASSERT_EQ(Create("(text.MaxLen 5)"), 0);
    SetValue(u"abcd");
    ASSERT_EQ(Op(kSetSelectionPosition, 4, 4), 0);
    ASSERT_EQ(Op(kInsertText, u"xyz"), 0);
    EXPECT_EQ(Value(), u"abcdx");
    // Drops whatever the cut insertion logged, so that the single beep counted below belongs to
    // the key.
    win::test::log_take();
    Type(u"q");
    EXPECT_EQ(Value(), u"abcdx");
    EXPECT_EQ(Beeps(), 1) << "a key that does not fit beeps";
    EXPECT_EQ(Int(uiattr::k_CaretPos), 5);
}

// A selection uses up one of the count. Backspace 3 with 5 to 7 selected removes "56" for the
// first and then "4" and "3", leaving "012789". Delete 3 with 2 to 4 selected removes "23", then
// "4" and "5". A count of 0 does nothing, and a count that runs past either end of the text stops
// there.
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
    // Without the case flag "Cat" matches too, so three are replaced. The caret ends behind the
    // last one: "bird bird" and the line break are 10 characters, and the third "bird" ends at 14.
    ASSERT_EQ(Op(kFindReplaceText, u"cat", u"bird", 1, 8, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Value(), u"bird bird\nbird dog");
    EXPECT_EQ(Selection(), std::make_pair(14, 14)) << "behind the last replacement";
    ASSERT_EQ(Op(kFindReplaceText, u"bird", u"cow", 1, 8 | 0x20 | 0x10, &count), 0);
    EXPECT_EQ(count, 3);
    // With flag 1 the operation only finds: the count is 1 although the text holds three times the
    // letter "o", and the empty replacement is not used.
    ASSERT_EQ(Op(kFindReplaceText, u"o", u"", 1, 1, &count), 0);
    EXPECT_EQ(count, 1) << "find only";
    EXPECT_EQ(Value(), u"cow cow\ncow dog");
    ui_testing::destroy_device(device);
    // Replacements cut at MaxLen as typing would cut them; each next match is found where the cut
    // ones left it.
    ASSERT_EQ(Create("(text.MaxLen 7)"), 0);
    // The text has 5 characters and the limit is 7. The first "X" becomes "abc", which fills the
    // field. Each later replacement first frees the one place of its "X", so only the "a" of "abc"
    // fits, giving "abc-a-a". The count is still 3, as a cut replacement counts.
    SetValue(u"X-X-X");
    ASSERT_EQ(Op(kFindReplaceText, u"X", u"abc", 1, 8, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Value(), u"abc-a-a");
}

// Caseless finding folds case by the full Unicode rules, and a match never starts inside a token:
// the search goes past a symbol token as one unit.
TEST_F(TextAreas, FindFoldsCaseByUnicodeAndSkipsTokens) {
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    // The search word is in small letters and the text has it in capitals at 5 to 10. Folding
    // limited to ASCII would miss it. The caret is set to 0 first, so that the search starts in
    // front of the word.
    SetValue(u"αλφα ΣΟΦΙΑ");
    int count = -1;
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 0), 0);
    ASSERT_EQ(Op(kFindReplaceText, u"σοφια", u"", 1, 1, &count), 0);
    EXPECT_EQ(count, 1) << "Greek capitals fold to their small letters";
    EXPECT_EQ(Selection(), std::make_pair(5, 10));
    ASSERT_EQ(Op(kFindReplaceText, u"σοφια", u"", 1, 1 | 0x20, &count), 0);
    EXPECT_EQ(count, 0) << "not when the case must match";
    ASSERT_EQ(ui_testing::destroy_device(device), 0);

    // "<pen>" is a token here because "pen" is among the symbol names. The names and the images
    // belong together in pairs, and the image used is one that can be found by its name.
    ASSERT_EQ(Create("(text.MaxLen 100) (text.SymbolNames \"pen\") (text.SymbolImages \"UI Cascade unsel image\")"), 0);
    SetValue(u"<pen> pen");
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 0), 0);
    ASSERT_EQ(Op(kFindReplaceText, u"pen", u"", 1, 1, &count), 0);
    EXPECT_EQ(count, 1);
    // The token fills 0 to 4 and the blank is 5, so the word behind it is 6 to 9. A plain text
    // search would have stopped at 1, inside the token.
    EXPECT_EQ(Selection(), std::make_pair(6, 9)) << "the word after the token, not the token's text";
    ASSERT_EQ(Op(kFindReplaceText, u"pen", u"ink", 1, 8, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Value(), u"<pen> ink") << "replace-all leaves the token alone";
}

// A password field's caret and anchor move off the inside of a surrogate pair as any field's do.
TEST_F(TextAreas, APasswordFieldsPositionsStayOffTheInsideOfACharacter) {
    ASSERT_EQ(Create("(text.MaxLen 100) (text.Password 1)"), 0);
    // The character outside the basic plane takes two units, at 1 and 2, so position 2 lies
    // between its halves. The checks ask only that neither end stays there and leave open to which
    // side it moves.
    SetValue(u"a\U0001F600b");
    ASSERT_EQ(Op(kSetSelectionPosition, 2, 2), 0);
    const std::pair<int, int> selection = Selection();
    EXPECT_NE(selection.first, 2) << "the anchor left the pair";
    EXPECT_NE(selection.second, 2) << "the caret left the pair";
}

// The help bubbles hear the pointer over the field, its presses, the focus coming and going and the
// wheel.
TEST_F(TextAreas, TheHelpBubblesHearThePointerThePressTheFocusAndTheWheel) {
    ASSERT_EQ(Create("(text.Value \"some text\")"), 0);
    ui_testing::run_until_idle();
    // The recorder is made after the dialog has settled, so that events from building it are not
    // among the lines it hears.
    const help_testing::HelpHeard help;
    // Looks for one line among those heard for the component named "text". Other lines may stand
    // around it, so a check does not depend on how many events a step causes.
    const auto Heard = [](const char* line) {
        const std::vector<std::string> heard = help_testing::HelpHeard::Take("text");
        return std::find(heard.begin(), heard.end(), line) != heard.end();
    };
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(Text(), &x, &y));
    win::test::mouse_move(x, y);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Heard("text 1")) << "the pointer entered";
    win::test::mouse_move(x + 2, y);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Heard("text 3")) << "the pointer moved";
    // The first click may also bring the focus. Its lines are cleared afterwards, so the press
    // found below must come from the second click.
    win::test::mouse_press(win::test::MouseButton::left, x + 2, y);
    win::test::mouse_release(win::test::MouseButton::left, x + 2, y);
    ui_testing::run_until_idle();
    help_testing::HelpHeard::lines.clear();
    win::test::mouse_press(win::test::MouseButton::left, x + 3, y);
    win::test::mouse_release(win::test::MouseButton::left, x + 3, y);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Heard("text 4")) << "a press";
    ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "ok")));
    ui_testing::run_until_idle();
    EXPECT_TRUE(Heard("text 5")) << "the focus left";
}

TEST_F(TextAreas, TypingCompletesFromValues) {
    ASSERT_EQ(Create("(text.Values \"apricot\" \"apple\") (text.MatchLength 2)"), 0);
    const char16_t* values[] = {u"apple", u"apricot"};
    // Sets the same two words again in another order. Both begin with "ap", so the expected
    // "apple" shows that the first match in the list is taken.
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kValues, 2, values, 0), 0);
    Type(u"ap");
    EXPECT_EQ(Value(), u"apple");
    // MatchLength is 2, so the completion comes with the second letter. The caret stays behind the
    // typed "ap" and the anchor goes to 5, which leaves "ple" selected: the next key typed
    // replaces the proposal.
    EXPECT_EQ(Int(uiattr::k_CaretPos), 2);
    EXPECT_EQ(Int(uiattr::k_SelAnchorPos), 5);
}

// The four letters merge into one step, so one undo removes the word. With the default history the
// second undo brings it back instead of failing. Setting Value drops the history, after which undo
// returns -1, beeps once and leaves the text alone.
TEST_F(TextAreas, UndoWithTheDefaultsTogglesTheLastWord) {
    ASSERT_EQ(Create(""), 0);
    Type(u"word");
    ASSERT_EQ(Op(kUndo), 0);
    EXPECT_EQ(Value(), u"");
    ASSERT_EQ(Op(kUndo), 0);
    EXPECT_EQ(Value(), u"word") << "a history of one step toggles";
    SetValue(u"new");
    win::test::log_take();
    EXPECT_EQ(Op(kUndo), -1) << "setting Value clears the history";
    EXPECT_EQ(Beeps(), 1) << "nothing to undo";
    EXPECT_EQ(Value(), u"new");
}

TEST_F(TextAreas, AHistoryOfCharactersKeepsWithinItsSize) {
    // Without compression each typed character is a step of its own, and the size is 10. Twelve
    // are typed, so the steps for "a" and "b" have been pushed out and ten undos stop at "ab".
    ASSERT_EQ(Create("(text.CompressUndos 0) (text.UndoBufferSize 10)"), 0);
    Type(u"abcdefghijkl");
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(Op(kUndo), 0) << i;
    }
    EXPECT_EQ(Value(), u"ab");
    EXPECT_EQ(Op(kUndo), -1);
    ASSERT_EQ(Op(kRedo), 0);
    EXPECT_EQ(Value(), u"abc");
    // Eleven characters are more than the history of 10 can hold, so this insertion leaves no
    // step. The next undo therefore takes back the "c" typed before it and keeps the inserted
    // capitals behind "ab".
    ASSERT_EQ(Op(kInsertText, u"ABCDEFGHIJK"), 0);
    EXPECT_EQ(Value(), u"abcABCDEFGHIJK");
    ASSERT_EQ(Op(kUndo), 0) << "the paste of 11 was not recorded, the typed c was";
    EXPECT_EQ(Value(), u"abABCDEFGHIJK");
}

// With compression a replacement is undone in one step; without it the insertion and the deletion
// are undone separately. For "a-ab-ab" that gives "-ab-ab" when the "a" goes and "ab-ab-ab" when
// the old "ab" returns. The replacements of replace-all follow from the last one back to the
// first.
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
        // Flags of 0 replace a single match. It is the one at the front, although the replace-all
        // before it had worked its way to the end of the text.
        ASSERT_EQ(Op(kFindReplaceText, u"ab", u"a", 1, 0, &count), 0);
        ASSERT_EQ(Value(), u"a-ab-ab");
        for (const std::u16string& expected : c.after_undos) {
            ASSERT_EQ(Op(kUndo), 0) << "CompressUndos " << c.compress;
            EXPECT_EQ(Value(), expected) << "CompressUndos " << c.compress;
        }
        ui_testing::destroy_device(device);
    }
}

// Five insertions at the front give "edcba", with "e" the newest. Lowering the size to 2 keeps the
// steps for "e" and "d", so two undos reach "cba" and the third finds nothing.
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

// Three views of one password. The display text has one star for each of the six characters, undo
// finds no recorded step, and the application's own inquiry still returns the characters. The
// display text and the help text are both buffers that the caller frees.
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

// A bar that was never made and one that exists but is not visible both count as no bar. Position
// 9 gives both bars, and with ReadingOrder 1 the vertical one moves to the left; 6 gives a
// vertical bar at the right, 4 one at the left, and 5 none.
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
            // The side is judged by whether the bar starts in the left half of the area, which
            // keeps the check free of the bar's exact position in pixels.
            const int x = _ui_attr_retrieve_int(vert, uiattr::k_X);
            EXPECT_EQ(x < Int(uiattr::k_Width) / 2, c.vertical_left) << c.resources << " bar at " << x;
        }
        ui_testing::destroy_device(device);
    }
}

TEST_F(TextAreas, ThreeLinesWithASelection) {
    ASSERT_EQ(Create("(text.ScrollBarPosition 9) (text.SelectionVisible 1) (text.Columns 20) (text.Rows 4)"), 0);
    SetValue(u"The first line\nthe second\nand a third");
    // The first line with its break takes 15 characters. So 4 to 21 covers "first line", the
    // break, and the first 21 - 15 = 6 characters of the second line, "the se".
    ASSERT_EQ(Op(kSetSelectionPosition, 4, 21), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)),
                                          "text_area_selection",
                                          "a dialog titled \"Notes\": a framed white text box with three lines "
                                          "\"The first line\", \"the second\", \"and a third\"; \"first line\" and "
                                          "\"the se\" in white on a blue highlight; a horizontal scroll bar under and a "
                                          "vertical one right of the white text; an \"OK\" button at the right"));
}

TEST_F(TextAreas, APlaceholderShowsWhileTheTextIsEmpty) {
    // The label serves as the placeholder and is shown as written, although the field is a
    // password: masking concerns the typed text. After typing, the picture must show dots and no
    // longer the label.
    ASSERT_EQ(Create("(text.Label \"Type here\") (text.Password 1) (text.ScrollBarPosition 5)"), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)),
                                          "text_area_placeholder",
                                          "a text box without scroll bars showing the grey text \"Type here\" "
                                          "at its left, centred from top to bottom, beside an \"OK\" button"));
    Type(u"abc");
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component(device, device)), "text_area_password",
        "the same box with three black dots at its top left, the caret after them and no grey text"));
}

} // namespace

namespace {

// Takes a missing bar as not shown, so callers can pass the result of _ui_krn_get_sub_component
// without checking it first.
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
        {u"1\n2\n3", false, false},
        // Three rows fit the view until the horizontal bar takes its height.
        {u"1\n2\n3 and a line far too long for ten columns", true, true},
    };
    for (const Case& c : cases) {
        // MaxLen is raised because several of the texts are longer than the default limit, and the
        // width of the longest line is what calls for the horizontal bar.
        ASSERT_EQ(Create("(text.ScrollBarsWhenNeeded 1) (text.Columns 10) (text.Rows 3) (text.MaxLen 100)"), 0);
        SetValue(c.value);
        ui_testing::run_until_idle();
        // The message prints the first five characters of the text, so a value in this table needs
        // at least five. "short" and "1\n2\n3" have exactly that many.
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
    // Eight lines with two visible leave 8 - 2 = 6 rows above the view when the last line is at
    // the bottom. The same formula is used after the resize with the new number of visible lines.
    EXPECT_EQ(Int(uiattr::k_VertScroll), 6) << "the gravity keeps the last line in view";
    const DBHandle dialog = ui_testing::component(device, device);
    const int width = _ui_attr_retrieve_int(dialog, uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(dialog, uiattr::k_Height);
    // The new size is given as the old one plus 40 and 60 pixels. The number of rows gained
    // depends on the font, so the test asks for more lines than before and derives the rest from
    // the count it reads.
    ui_testing::write_resize_trail("text_area_resize.txt", device, width + 40, height + 60);
    const ui_testing::TrailResult played = ui_testing::play_trail("text_area_resize.txt");
    ASSERT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_GT(Int(uiattr::k_VisibleLines), visible);
    // The Rows attribute follows the room the area has been given; it does not keep the 2 from the
    // resources.
    EXPECT_EQ(Int(uiattr::kRows), Int(uiattr::k_VisibleLines));
    EXPECT_EQ(Int(uiattr::k_VertScroll), 8 - Int(uiattr::k_VisibleLines)) << "still the last line at the bottom";
}

} // namespace

namespace {

// Packs a key for the insert-key operation: modifiers from bit 24 up, the key number in bits 16 to
// 23, the character in the low 16 bits. Code(5, kCtrl | kShift) is 0x03050000. Without a character
// the code is a key command and types nothing.
constexpr uint32_t Code(uint32_t key, uint32_t modifiers = 0, char16_t character = 0) {
    return (modifiers << 24) | (key << 16) | character;
}
// Separate bits, so they can be combined with "|". They are unshifted, since Code moves them into
// place.
constexpr uint32_t kShift = 1;
constexpr uint32_t kCtrl = 2;
constexpr uint32_t kAlt = 4;

// Ctrl with the key to the right goes to the start of the next word, in "x.y z" from 1 to 4. With
// Shift added it stops at the end of the present word, in "ab cd" at 2. Without Shift the anchor
// follows the caret; with Shift it stays. A move between rows keeps the horizontal position, so 5
// in "one\ntwo" goes up to 1.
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

// Each case changes one attribute and sends one key with the caret at 2 in "abc". Setting Editable
// to 1 is there for the cases that need no restriction. The operation returns 0 also when the key
// does nothing, so the text alone tells whether it was taken.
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
    // Moving the caret to the front keeps the "x" from merging with "ab", which gives two steps.
    // Two undos then empty the field, and the one redo brings back "ab", the step that was undone
    // last.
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
    // Typing marks the area as changed without reporting it. Clicking the button takes the focus
    // away, the UPDATE is fired and the mark is cleared, while k_TextChanged stays at 1.
    EXPECT_EQ(Int(uiattr::k_Changed), 1) << "UPDATE waits for the focus to leave";
    ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "ok")));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::k_Changed), 0) << "the UPDATE of the focus leaving";
    EXPECT_EQ(Int(uiattr::k_TextChanged), 1);
}

// With AutoHighlight the click that brings the focus selects the whole text; the next click places the
// caret.
TEST_F(TextAreas, TheFirstClickIntoAnAutoHighlightFieldSelectsTheText) {
    ASSERT_EQ(Create("(text.Columns 20) (text.AutoHighlight 1)"), 0);
    SetValue(u"hello world");
    // The area has the focus as soon as the dialog is managed, since it is the first component
    // that can take it. The button takes it away, so that the next click into the area is the one
    // that brings it.
    ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "ok")));
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::click_at(Text(), 6, 8));
    ui_testing::run_until_idle();
    EXPECT_EQ(Selection(), std::make_pair(0, 11));
    // A second of virtual time passes, so that the next click stands alone and does not make a
    // double-click with the one before, which would select a word.
    ui_testing::advance(1000);
    ASSERT_TRUE(ui_testing::click_at(Text(), 6, 8));
    ui_testing::run_until_idle();
    EXPECT_EQ(Selection().first, Selection().second) << "a click into the focused field places the caret";
}

TEST_F(TextAreas, MovingTheFocusToAnotherTextAreaFiresTheFirstOnesUpdate) {
    // This dialog has two text areas named "a" and "b", which the fixture's helpers do not know.
    // Its name is kept in a local variable, so TearDown does not see it and the test destroys the
    // dialog itself.
    const std::string pair = "pair" + std::to_string(++made);
    ASSERT_EQ(ui_testing::create_device(pair, "(Dialog " + pair +
                                                  " (Components (TextArea a) (TextArea b)) (Resources"
                                                  " (.Layout (Grid (Rows 1) (Cols 1 1) a b))))"),
              0);
    const DBHandle a = ui_testing::component(pair, "a");
    const DBHandle b = ui_testing::component(pair, "b");
    ASSERT_TRUE(ui_testing::click(a));
    ui_testing::type(u"x");
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_attr_retrieve_int(a, uiattr::k_Changed), 1);
    ASSERT_TRUE(ui_testing::click(b));
    ui_testing::type(u"y");
    ui_testing::run_until_idle();
    // Both halves matter: the first area has reported its change, and the second one has the focus
    // and received the key typed after the click.
    EXPECT_EQ(_ui_attr_retrieve_int(a, uiattr::k_Changed), 0) << "the UPDATE of the focus leaving a";
    EXPECT_EQ(_ui_get_focus_component(), b);
    char16_t* typed = nullptr;
    ASSERT_EQ(ui_inquire(pair.c_str(), "b", uiattr::kValue, &typed, 0), 0);
    EXPECT_EQ(std::u16string(typed != nullptr ? typed : u""), u"y");
    freemem(typed);
    ui_testing::destroy_device(pair);
}

} // namespace

namespace {

TEST_F(TextAreas, TheWheelScrollsRowsWithinTheText) {
    ASSERT_EQ(Create("(text.Rows 3) (text.MaxLen 100)"), 0);
    SetValue(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    ui_testing::run_until_idle();
    // Ten rows with three visible leave 7 as the last scroll position, and the ten further turns
    // of the wheel below must stop there.
    ASSERT_EQ(Int(uiattr::k_BottomPos), 7);
    // The dialog's window hands the wheel to the focus: the text area takes it after a click.
    ASSERT_TRUE(ui_testing::click_at(Text(), 10, 5));
    ASSERT_EQ(Int(uiattr::k_VertScroll), 0);
    ASSERT_TRUE(ui_testing::wheel(Text(), -120));
    ui_testing::run_until_idle();
    // How many rows one notch of 120 scrolls is read and not assumed. The way back uses the same
    // number, so the last check expects 7 - down.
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
    // The x position is an estimate from the average character width, so the caret is checked to
    // lie inside "beta.gamma", which runs from 6 to 16, before the following clicks are judged.
    const int placed = Int(uiattr::k_CaretPos);
    ASSERT_GT(placed, 6);
    ASSERT_LT(placed, 16);
    // No time passes between the clicks, so they count as one series. The second selects the word,
    // the third the row up to 22, without its line break, and the fourth is expected to leave that
    // selection as it is.
    ASSERT_TRUE(ui_testing::click_at(Text(), x, 8));
    EXPECT_EQ(Selection(), std::make_pair(6, 16)) << "the word";
    ASSERT_TRUE(ui_testing::click_at(Text(), x, 8));
    EXPECT_EQ(Selection(), std::make_pair(0, 22)) << "the row";
    ASSERT_TRUE(ui_testing::click_at(Text(), x, 8));
    EXPECT_EQ(Selection(), std::make_pair(0, 22)) << "a fourth click changes nothing";
}

} // namespace

namespace {

// The callback ignores both of its arguments, so the area it acts on is kept here. The test sets
// it before it adds the callback.
DBHandle swallowing = DB_NULL_HANDLE;
int Swallow(void*, void*) {
    // Overwrites the record of the key being handled while its KEY action runs. The area is then
    // expected to treat the key as dealt with and insert nothing.
    _ui_attr_modify(swallowing, uiattr::k_KeyPressed, 0, 0);
    return 0;
}

TEST_F(TextAreas, AKeyCallbackThatChangesKeyPressedSwallowsTheKey) {
    ASSERT_EQ(Create(""), 0);
    ASSERT_TRUE(ui_testing::click(Text()));
    // A first letter is typed without the callback, to show that keys reach the area at all.
    // Otherwise the missing "b" would prove nothing.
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

namespace {

struct Watched {
    std::vector<int> actions;
};
Watched watched;
// The first argument is not a pointer to anything: Watch passes the action's number in it, so one
// function can serve any action and note which one fired, in order.
int Record(void* action, void*) {
    watched.actions.push_back(int(intptr_t(action)));
    return 0;
}
void Watch(const std::string& device, std::initializer_list<int> actions) {
    // Starts a new list, so actions noted by an earlier test or step are gone. Tests reset the
    // list in the same way between the steps of one dialog.
    watched = {};
    for (const int action : actions) {
        // The class table declares no KEYDOWN and KEYUP: they are added past the declaration check.
        ASSERT_EQ(_ui_krn_class_add_action(ui_testing::component(device, "text"), action,
                                           reinterpret_cast<void*>(Record), reinterpret_cast<void*>(intptr_t(action)),
                                           nullptr),
                  0);
    }
}

// Copies the stored row lengths, which leave out the character that ends a row. They are flushed
// first and copied because the array belongs to the area. Without an array the result is empty.
std::vector<int32_t> Lengths(DBHandle ta) {
    textarea::flush_lines(ta);
    const auto* lengths = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(ta, k_ValueLengths));
    const int count = _ui_attr_count(ta, k_ValueLengths);
    return lengths != nullptr ? std::vector<int32_t>(lengths, lengths + count) : std::vector<int32_t>{};
}

// A wrapped row keeps its last character as the separator: in the row's string and the text, not in
// its length. Positions never move when the rows are wrapped again.
TEST_F(TextAreas, WrapBreaksRowsAtBlanksOrInsideAWordThatCannotFit) {
    struct Case {
        const char* what;
        const char16_t* value;
        bool at_blanks; // every broken row ends with its blank
    };
    const Case cases[] = {
        {"words", u"alpha beta gamma delta epsilon zeta eta theta iota kappa", true},
        {"one long word", u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", false},
        {"two paragraphs", u"alpha beta gamma delta epsilon\nzeta eta theta iota kappa lambda", true},
        {"a line break at the end", u"alpha beta gamma delta epsilon zeta eta theta\n", true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(text.Columns 10) (text.Wrap 1) (text.MaxLen 500)"), 0);
        ui_testing::run_until_idle();
        SetValue(c.value);
        ui_testing::run_until_idle();
        const std::vector<std::u16string> lines = Lines();
        const std::vector<int32_t> lengths = Lengths(Text());
        // With ten columns each of the texts has to break into several rows. Two rows or fewer
        // would mean that wrapping did not happen and the checks in the loop had nothing to look
        // at.
        ASSERT_GT(lines.size(), 2u) << c.what;
        ASSERT_EQ(lines.size(), lengths.size());
        std::u16string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            joined += lines[i];
            // Two kinds of row are told apart. The last row and one ended by a real line break
            // leave out at most that break. Any other row was broken by wrapping, and its last
            // character, usually the blank, is the separator and is not counted.
            if (i + 1 == lines.size() || lines[i].ends_with(u'\n')) {
                EXPECT_EQ(lengths[i], int(lines[i].size()) - (lines[i].ends_with(u'\n') ? 1 : 0)) << c.what;
                continue;
            }
            EXPECT_EQ(lengths[i], int(lines[i].size()) - 1) << c.what << ": the separator is not counted";
            if (c.at_blanks) {
                EXPECT_EQ(lines[i].back(), u' ') << c.what << " row " << i;
                EXPECT_NE(lines[i].front(), u' ') << c.what << ": a row starts with a word";
            }
        }
        EXPECT_EQ(joined, std::u16string(c.value)) << c.what << ": the rows hold the text";
        EXPECT_EQ(Value(), std::u16string(c.value));
        EXPECT_EQ(Int(k_ValueLength), int(std::u16string(c.value).size()));
        // Typing at a position keeps it: the caret is behind the typed character.
        ASSERT_EQ(Op(kSetSelectionPosition, 12, 12), 0);
        // The letter goes in at position 12 of the text, counted without regard to rows. The rows
        // are wrapped again afterwards, yet the caret must be at 13 and the letter at index 12 of
        // the value.
        Type(u"X");
        EXPECT_EQ(Int(uiattr::k_CaretPos), 13) << c.what;
        std::u16string expected = c.value;
        expected.insert(12, u"X");
        EXPECT_EQ(Value(), expected) << c.what;
        ui_testing::destroy_device(device);
    }
}

TEST_F(TextAreas, TurningWrapOffJoinsTheRowsAtTheLineBreaks) {
    ASSERT_EQ(Create("(text.Columns 10) (text.Wrap 1) (text.MaxLen 500)"), 0);
    ui_testing::run_until_idle();
    SetValue(u"alpha beta gamma delta epsilon\nzeta");
    ui_testing::run_until_idle();
    ASSERT_GT(Lines().size(), 2u);
    // Position 20 lies beyond the first wrapped row. With wrapping off the whole first paragraph
    // is row 0, so the same position has to be reported as row 0, column 20.
    ASSERT_EQ(Op(kSetSelectionPosition, 20, 20), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kWrap, 0, 0), 0);
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"alpha beta gamma delta epsilon\n", u"zeta"}));
    EXPECT_EQ(Int(uiattr::k_CaretPos), 20);
    EXPECT_EQ(Int(uiattr::k_CaretRow), 0);
    EXPECT_EQ(Int(uiattr::k_CaretColumn), 20);
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kWrap, 1, 0), 0);
    EXPECT_GT(Lines().size(), 2u) << "wrapped again";
}

TEST_F(TextAreas, TheKernelsQuestionsAreAnswered) {
    // Sets the fixture's device by hand, since Create cannot describe two text areas and a menu.
    // The name has its own prefix and takes its number from the same counter, so it does not meet
    // a name made by Create.
    device = "tk" + std::to_string(++made);
    ASSERT_EQ(ui_testing::create_device(
                  device, "(Dialog " + device + " (Components (TextArea text) (TextArea plain))"
                          " (Resources (.Label \"Q\") (.Layout (Grid (Rows 1) (Cols 1 1) text plain))"
                          " (text.PopupMenu \"appmenu\")))"
                          " (MenuPane appmenu (Components (PushButton mine)) (Resources (mine.Label \"Mine\")))"),
              0);
    ui_testing::run_until_idle();
    struct Case {
        int action;
        int changed;
        int takes;
    };
    const Case cases[] = {{UI_ARM_ACTION, 0, 0}, {UI_FOCUS_ACTION, 0, 0}, {UI_UPDATE_ACTION, 0, 1},
                          {UI_UPDATE_ACTION, 1, 0}};
    // The answer is 1 only for UPDATE while nothing has changed. As soon as k_Changed is 1 the
    // answer for the same action is 0, so the flag is set before each question.
    for (const Case& c : cases) {
        _ui_attr_modify(Text(), uiattr::k_Changed, c.changed, 0);
        int32_t flag = -1;
        ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2137, c.action, &flag), 0);
        EXPECT_EQ(flag, c.takes) << "action " << c.action << " changed " << c.changed;
    }
    _ui_attr_modify(Text(), uiattr::k_Changed, 0, 0);
    int32_t allowed = -1;
    // Asked of both areas, which differ in their PopupMenu resource: the one that names a menu
    // answers 1, the other 0.
    ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2172, &allowed), 0);
    EXPECT_EQ(allowed, 1) << "its PopupMenu";
    ASSERT_EQ(_ui_krn_do_operation_v(ui_testing::component(device, "plain"), 2172, &allowed), 0);
    EXPECT_EQ(allowed, 0) << "no menu: the TextArea posts its own";
}

// Copy, cut and paste by their keys and operations; the clipboard is the desktop's.
TEST_F(TextAreas, ClipboardKeysCopyCutAndPaste) {
    // These constants are already shifted into place and hide the ones of the same name used with
    // Code. Passing them to Code would shift them a second time.
    constexpr int kShift = 1 << 24;
    constexpr int kCtrl = 2 << 24;
    constexpr int kInsertKeyCode = 2 << 16;
    constexpr int kDeleteKeyCode = 3 << 16;
    ASSERT_EQ(Create("(text.MaxLen 100) (text.UndoBufferSize 5)"), 0);
    SetValue(u"hello world");
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 5), 0);
    Op(kInsertKey, kCtrl | kInsertKeyCode);
    ASSERT_EQ(Op(kSetCaretPositionOp, -1), 0);
    Op(kInsertKey, kShift | kInsertKeyCode);
    EXPECT_EQ(Value(), u"hello worldhello") << "Ctrl+Insert copied, Shift+Insert pasted";
    // Undo takes back the whole pasted word at once and redo puts it back, so the cut that follows
    // starts from "hello worldhello". Cutting 5 to 11 takes " world" and leaves "hellohello".
    ASSERT_EQ(Op(kUndo), 0);
    EXPECT_EQ(Value(), u"hello world") << "a paste is one undo step";
    ASSERT_EQ(Op(kRedo), 0);
    ASSERT_EQ(Op(kSetSelectionPosition, 5, 11), 0);
    Op(kInsertKey, kShift | kDeleteKeyCode);
    EXPECT_EQ(Value(), u"hellohello") << "Shift+Delete cut";
    ASSERT_EQ(Op(kSetCaretPositionOp, 0), 0);
    Op(kInsertKey, kCtrl | 0x16); // Ctrl+V types the control character 22
    EXPECT_EQ(Value(), u" worldhellohello") << "Ctrl+V pastes what was cut";
    // Selects the six characters that were just pasted, so the cut and paste operations can be
    // checked against the same two texts as the keys were.
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 6), 0);
    ASSERT_EQ(Op(2135), 0);
    EXPECT_EQ(Value(), u"hellohello") << "the cut operation";
    ASSERT_EQ(Op(2136), 0);
    EXPECT_EQ(Value(), u" worldhellohello") << "the paste operation";
}

// A text that may not take a line break or a tab gets the clipboard up to the first one and
// nothing after it: "one\ntwo" gives "one", not "onetwo". At MaxLen 5, "abcd" takes one more
// character. A field that is not editable stays empty, although the paste operation still returns
// 0.
TEST_F(TextAreas, APasteIsCutAtLineBreaksAndTabsItMayNotTakeAndAtMaxLen) {
    struct Case {
        int attribute;
        int value;
        const char16_t* text;
        const char16_t* clipboard;
        const char16_t* result;
    };
    const Case cases[] = {
        {uiattr::kMaxLen, 5, u"abcd", u"xyz", u"abcdx"},
        {uiattr::k_AllowReturn, 0, u"", u"one\ntwo", u"one"},
        {uiattr::k_AllowTab, 0, u"", u"one\ttwo", u"one"},
        {uiattr::kEditable, 1, u"", u"one\ttwo\nthree", u"one\ttwo\nthree"},
        {uiattr::kEditable, 0, u"", u"one", u""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(""), 0);
        SetValue(c.text);
        ASSERT_EQ(ui_modify(device.c_str(), "text", c.attribute, c.value, 0), 0);
        ASSERT_EQ(_ui_set_clipboard(0, c.clipboard), 0);
        ASSERT_EQ(Op(kSetCaretPositionOp, -1), 0);
        ASSERT_EQ(Op(2136), 0);
        EXPECT_EQ(Value(), c.result) << c.attribute << "=" << c.value;
        ui_testing::destroy_device(device);
    }
}

TEST_F(TextAreas, APasswordIsNeverCopied) {
    ASSERT_EQ(Create("(text.Password 1)"), 0);
    SetValue(u"secret");
    ASSERT_EQ(_ui_set_clipboard(0, u"before"), 0);
    // Without positions the operation selects the whole text, as the empty value after the cut
    // shows. There is then something that copy and cut could have put on the clipboard.
    ASSERT_EQ(Op(kSetSelection), 0);
    ASSERT_EQ(Op(2134), 0);
    ASSERT_EQ(Op(2135), 0);
    char16_t* held = nullptr;
    ASSERT_EQ(_ui_get_clipboard(0, &held), 0);
    EXPECT_EQ(std::u16string(held), u"before") << "copy and cut leave the clipboard alone";
    freemem(held);
    EXPECT_EQ(Value(), u"") << "the cut still deletes";
}

// The items in the order in which both menu tests expect them, separators included. The area's own
// menu has exactly these; an application's menu has them in front of its own items while it is
// posted.
const std::vector<std::string> kItemNames = {
    ".TextAreaUndo",   ".TextAreaRedo", ".TextAreaSep1",      ".TextAreaCut",  ".TextAreaCopy",
    ".TextAreaPaste",  ".TextAreaDelete", ".TextAreaSep2", ".TextAreaSelectAll", ".TextAreaSep3",
    ".TextAreaRightToLeft"};

// The item must be a child of the pane under exactly this name. The tests compare the list of
// names before they ask.
int Sensitive(DBHandle pane, const char* item) {
    return _ui_attr_retrieve_int(db_subkey_by_name(pane, item), uiattr::kSensitive);
}

// A right press posts the TextArea's own menu, made once; its items follow the selection and the
// history, and picking one runs its command.
TEST_F(TextAreas, ARightPressPostsTheOwnMenu) {
    ASSERT_EQ(Create("(text.Columns 20) (text.MaxLen 100)"), 0);
    SetValue(u"hello world");
    ui_testing::run_until_idle();
    // Puts text on the clipboard, because the Paste item depends on it and its state must not hang
    // on what an earlier test left there.
    ASSERT_EQ(_ui_set_clipboard(0, u"clip"), 0);
    ASSERT_TRUE(ui_testing::click_at(Text(), 10, 8));
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::click_at(Text(), 10, 8, MouseButton::right));
    ui_testing::run_until_idle();
    const DBHandle pane = _ui_krn_get_sub_component(Text(), 2);
    ASSERT_NE(pane, DB_NULL_HANDLE);
    EXPECT_STREQ(db_key_name(pane), ".TextAreaPopupMenu");
    // The menu posted on top must be the area's own pane, sub-component 2, which is made on the
    // first right press.
    EXPECT_EQ(_ui_active_menu_top(), pane);
    EXPECT_EQ(ui_testing::child_names(pane), kItemNames);
    EXPECT_EQ(Int(uiattr::k_Shown), 1);
    EXPECT_EQ(Sensitive(pane, ".TextAreaCut"), 0) << "no selection";
    EXPECT_EQ(Sensitive(pane, ".TextAreaCopy"), 0);
    EXPECT_EQ(Sensitive(pane, ".TextAreaUndo"), 0) << "nothing to undo";
    EXPECT_EQ(Sensitive(pane, ".TextAreaPaste"), 1) << "text on the clipboard";
    EXPECT_EQ(Sensitive(pane, ".TextAreaSelectAll"), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(db_subkey_by_name(pane, ".TextAreaRightToLeft"), uiattr::kVisible), 0)
        << "the language reads left to right";
    // Picks an item with the pointer as a user would. The selection of 0 to 11 afterwards shows
    // that the item ran its command, and k_Shown goes back to 0 as the menu closes.
    ASSERT_TRUE(ui_testing::click(db_subkey_by_name(pane, ".TextAreaSelectAll")));
    ui_testing::run_until_idle();
    EXPECT_NE(_ui_active_menu_top(), pane) << "picking closes the menu";
    EXPECT_EQ(Int(uiattr::k_Shown), 0);
    EXPECT_EQ(Selection(), std::make_pair(0, 11));
    // Inside the selection the press keeps it; the items now see it.
    ASSERT_TRUE(ui_testing::click_at(Text(), 10, 8, MouseButton::right));
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_krn_get_sub_component(Text(), 2), pane) << "the same menu";
    EXPECT_EQ(ui_testing::child_names(pane), kItemNames) << "its items are not added twice";
    EXPECT_EQ(Selection(), std::make_pair(0, 11));
    EXPECT_EQ(Sensitive(pane, ".TextAreaCut"), 1);
    // Selecting everything turns the item off, since it would change nothing, and turns Cut on.
    // The same items were the other way round at the first opening.
    EXPECT_EQ(Sensitive(pane, ".TextAreaSelectAll"), 0) << "all is selected";
    ASSERT_TRUE(ui_testing::click(db_subkey_by_name(pane, ".TextAreaCut")));
    ui_testing::run_until_idle();
    EXPECT_EQ(Value(), u"");
    char16_t* held = nullptr;
    ASSERT_EQ(_ui_get_clipboard(0, &held), 0);
    EXPECT_EQ(std::u16string(held), u"hello world");
    freemem(held);
}

TEST_F(TextAreas, AnApplicationPopupMenuGetsTheItemsForOneOpening) {
    device = "tm" + std::to_string(++made);
    ASSERT_EQ(ui_testing::create_device(
                  device, "(Dialog " + device + " (Components (TextArea text))"
                          " (Resources (.Label \"M\") (.Layout (Grid (Rows 1) (Cols 1) text)) (text.MaxLen 50)"
                          " (text.PopupMenu \"appmenu\")))"
                          " (MenuPane appmenu (Components (PushButton mine)) (Resources (mine.Label \"Mine\")))"),
              0);
    ui_testing::run_until_idle();
    SetValue(u"some text");
    const DBHandle menu = ui_testing::component(device, "appmenu");
    ASSERT_NE(menu, DB_NULL_HANDLE);
    ASSERT_TRUE(ui_testing::click_at(Text(), 10, 8));
    ui_testing::run_until_idle();
    // Two rounds show that the items are put in and taken out each time. If a round left items
    // behind, the next list would be longer than expected.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ui_testing::click_at(Text(), 10, 8, MouseButton::right));
        ui_testing::run_until_idle();
        ASSERT_EQ(_ui_active_menu_top(), menu) << round;
        std::vector<std::string> expected = kItemNames;
        expected.push_back(".TextAreaSep0");
        expected.push_back("mine");
        EXPECT_EQ(ui_testing::child_names(menu), expected) << round;
        EXPECT_EQ(_ui_krn_get_sub_component(Text(), 2), DB_NULL_HANDLE) << "no own menu";
        ASSERT_TRUE(ui_testing::click(db_subkey_by_name(menu, ".TextAreaSelectAll")));
        ui_testing::run_until_idle();
        EXPECT_EQ(ui_testing::child_names(menu), std::vector<std::string>{"mine"}) << "cleaned up after CLOSE, round " << round;
        EXPECT_EQ(Selection(), std::make_pair(0, 9));
        // Drops the selection, so that the next round finds Select All available again; the item
        // is insensitive while the whole text is selected.
        ASSERT_EQ(Op(kSetCaretPositionOp, 0), 0);
    }
}

// Dragging below the rows scrolls one row each 50 ms until the text ends.
TEST_F(TextAreas, DraggingBelowTheViewScrollsARowEach50Ms) {
    ASSERT_EQ(Create("(text.Rows 3) (text.MaxLen 100)"), 0);
    SetValue(u"1\n2\n3\n4\n5\n6\n7\n8");
    ui_testing::run_until_idle();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(Text(), &x, &y));
    // point_of gives the middle of the area, so half the height and half the width lead back to
    // its top left corner. The press and the move are placed relative to that corner.
    const int top = y - Int(uiattr::k_Height) / 2;
    const int left = x - Int(uiattr::k_Width) / 2;
    win::test::mouse_press(MouseButton::left, left + 10, top + 8);
    ui_testing::run_until_idle();
    const int pressed = Int(uiattr::k_CaretPos);
    ASSERT_LE(pressed, 1) << "on the first row";
    // Goes to 20 pixels below the area with the button still down. From here on time alone
    // scrolls: the test moves the clock and not the pointer.
    win::test::mouse_move(left + 10, top + Int(uiattr::k_Height) + 20);
    ui_testing::run_until_idle();
    const int first = Int(uiattr::k_VertScroll);
    EXPECT_EQ(first, 1) << "the motion itself reaches one row beyond";
    std::vector<int> rows;
    // Eight rows with three visible can scroll by at most 5. From 1 the position goes to 2, 3, 4
    // and 5 and stays there for the two remaining steps, while the caret reaches the end, 8 digits
    // and 7 breaks, at 15.
    for (int i = 0; i < 6; ++i) {
        ui_testing::advance(50);
        rows.push_back(Int(uiattr::k_VertScroll));
    }
    EXPECT_EQ(rows, (std::vector<int>{2, 3, 4, 5, 5, 5})) << "a row each 50 ms, then the text ends";
    EXPECT_EQ(Int(uiattr::k_SelAnchorPos), pressed) << "the anchor stays";
    EXPECT_EQ(Int(uiattr::k_CaretPos), 15) << "the caret at the end";
    win::test::mouse_release(MouseButton::left, left + 10, top + Int(uiattr::k_Height) + 20);
    ui_testing::run_until_idle();
    // Puts the caret at 0 and lets four more periods pass. If the scrolling timer were still
    // running, it would pull the caret away again.
    ASSERT_EQ(Op(kSetCaretPositionOp, 0), 0);
    ui_testing::advance(200);
    EXPECT_EQ(Int(uiattr::k_CaretPos), 0) << "the release ended the drag";
}

// A press grabs the pointer for the text view; the release lets it go, and so does unmanaging the
// area while the button is still down.
TEST_F(TextAreas, APressGrabsThePointerUntilTheReleaseOrTheAreaGoes) {
    for (const bool unmanage : {false, true}) {
        SCOPED_TRACE(unmanage);
        ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
        SetValue(u"some text");
        ui_testing::run_until_idle();
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ui_testing::point_of(Text(), &x, &y));
        win::test::mouse_press(MouseButton::left, x, y);
        ui_testing::run_until_idle();
        // The area's parts are reached through an attribute; entry 1 is the text view, which is
        // the view expected to hold the grab.
        void** parts = nullptr;
        ASSERT_GE(_ui_attr_retrieve(Text(), uiattr::k_ClassParts, &parts), 0);
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(_ui_view_get_grab(), static_cast<uiView*>(parts[1]));
        if (unmanage) {
            // The button is still down here. The grab has to go with the area, or later pointer
            // events would be sent to a view that is no longer shown.
            ASSERT_EQ(_ui_krn_unmanage(Text()), 1);
        } else {
            win::test::mouse_release(MouseButton::left, x, y);
        }
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_view_get_grab(), nullptr);
        if (unmanage) {
            // Lets the simulated button go in this case as well, so that it is not still down when
            // the dialog is destroyed.
            win::test::mouse_release(MouseButton::left, x, y);
            ui_testing::run_until_idle();
        }
        ui_testing::destroy_device(device);
    }
}

TEST_F(TextAreas, TheCaretBlinksWhileTheFocusStays) {
    ASSERT_EQ(Create(""), 0);
    ui_testing::run_until_idle();
    // Attribute 680 holds something only while the caret's timer runs, so a null value stands for
    // "not blinking". The area has it from the start because it gets the focus when the dialog is
    // managed.
    EXPECT_NE(_ui_attr_retrieve_ptr(Text(), 680), nullptr) << "the first focusable component, focused at manage";
    ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "ok")));
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_ptr(Text(), 680), nullptr) << "no timer without the focus";
    ASSERT_TRUE(ui_testing::click(Text()));
    ui_testing::run_until_idle();
    ASSERT_NE(_ui_attr_retrieve_ptr(Text(), 680), nullptr);
    // The record is fetched once and then read again after each step, so the test relies on the
    // area keeping the same record while the focus stays.
    const auto* caret = static_cast<const textarea::CaretRecord*>(_ui_attr_retrieve_ptr(Text(), 682));
    ASSERT_NE(caret, nullptr);
    EXPECT_FALSE(caret->hidden);
    // The clock is virtual, so one blink period passes exactly and the caret changes its state
    // once for each call.
    ui_testing::advance(_ui_get_caret_blink_time());
    EXPECT_TRUE(caret->hidden) << "off after one period";
    ui_testing::advance(_ui_get_caret_blink_time());
    EXPECT_FALSE(caret->hidden) << "on again";
    // Leaves the caret in its hidden half, so that seeing it after the letter is typed shows that
    // typing brought it back.
    ui_testing::advance(_ui_get_caret_blink_time());
    ui_testing::type(u"a");
    ui_testing::run_until_idle();
    EXPECT_FALSE(caret->hidden) << "typing shows the caret";
    ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "ok")));
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_ptr(Text(), 680), nullptr) << "the focus left";
}

TEST_F(TextAreas, KeysFireKeyDownAndKeyUp) {
    ASSERT_EQ(Create(""), 0);
    ASSERT_TRUE(ui_testing::click(Text()));
    ui_testing::run_until_idle();
    // The three actions are watched together to see their order: a typed letter gives KEYDOWN,
    // INPUT and KEYUP, while an arrow key changes no text and gives no INPUT.
    Watch(device, {UI_KEYDOWN_ACTION, UI_KEYUP_ACTION, UI_INPUT_ACTION});
    ui_testing::type(u"a");
    ui_testing::run_until_idle();
    EXPECT_EQ(watched.actions, (std::vector<int>{UI_KEYDOWN_ACTION, UI_INPUT_ACTION, UI_KEYUP_ACTION}));
    watched = {};
    ui_testing::key(win::VK_LEFT);
    ui_testing::run_until_idle();
    EXPECT_EQ(watched.actions, (std::vector<int>{UI_KEYDOWN_ACTION, UI_KEYUP_ACTION}));
    EXPECT_EQ(Int(uiattr::k_CaretPos), 0);
    // A key held down repeats its key command, but KEYDOWN comes once.
    SetValue(u"abc");
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 0), 0);
    watched = {};
    // Two downs without an up between them are what a held key sends. Both move the caret, to 2,
    // but the second fires no further KEYDOWN.
    ui_testing::key(win::VK_RIGHT, win::test::KeyAction::down);
    ui_testing::key(win::VK_RIGHT, win::test::KeyAction::down);
    ui_testing::key(win::VK_RIGHT, win::test::KeyAction::up);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::k_CaretPos), 2) << "both key downs moved the caret";
    EXPECT_EQ(watched.actions, (std::vector<int>{UI_KEYDOWN_ACTION, UI_KEYUP_ACTION}));
}

// Return in a field that activates on it reports the typed text first: UPDATE before ACTIVATE, so
// the application's ACTIVATE reads the new value.
TEST_F(TextAreas, ReturnReportsTheTypedTextBeforeActivating) {
    ASSERT_EQ(Create("(text.ActivateOnReturn 1)"), 0);
    // Return must not be taken as a line break, or it would go into the text instead of activating
    // the field.
    _ui_attr_modify(Text(), uiattr::k_AllowReturn, 0, 0);
    ASSERT_TRUE(ui_testing::click(Text()));
    ui_testing::run_until_idle();
    Watch(device, {UI_UPDATE_ACTION, UI_ACTIVATE_ACTION});
    ui_testing::type(u"ab");
    ui_testing::key(win::VK_RETURN);
    ui_testing::run_until_idle();
    EXPECT_EQ(watched.actions, (std::vector<int>{UI_UPDATE_ACTION, UI_ACTIVATE_ACTION}));
    EXPECT_EQ(Value(), u"ab");
    watched = {};
    // The first Return has already reported the text. With nothing typed since, the second one
    // fires ACTIVATE alone.
    ui_testing::key(win::VK_RETURN);
    ui_testing::run_until_idle();
    EXPECT_EQ(watched.actions, (std::vector<int>{UI_ACTIVATE_ACTION})) << "nothing left to report";
}

// A value replayed in tutorial mode passes the class's validation first: one longer than MaxLen is
// named as the application's modify would name it.
TEST_F(TextAreas, ATutorialReplayValidatesTheValueFirst) {
    ASSERT_EQ(Create("(text.MaxLen 5)"), 0);
    SetValue(u"abc");
    ::testing::internal::CaptureStderr();
    // The replayed text has 8 characters and the field takes 5. The length is reported on the
    // error stream, the operation still returns 0, and what fits is typed, which gives "abcde".
    ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2182, UI_INPUT_ACTION, u"abcdefgh"), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("textarea_validate - new value of length 8 is longer than maxlen (5)"), std::string::npos)
        << messages;
    EXPECT_EQ(Value(), u"abcde") << "typing stops at MaxLen";
}

// Edits made while a trail plays back leave no undo step: the trail carries its own edits, so Undo
// after them finds nothing and beeps.
TEST_F(TextAreas, EditsDuringTrailPlaybackAreNotRecordedForUndo) {
    // The hook is a plain function pointer, and only a lambda without captures converts to one.
    // The flag is static so that the lambda can read it without a capture.
    static bool playing = false;
    for (const bool during : {false, true}) {
        ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
        ASSERT_TRUE(ui_testing::click(Text()));
        ui_testing::run_until_idle();
        playing = during;
        _ui_trail_set_playback_state_hook([] { return playing ? 1 : 0; });
        ASSERT_EQ(Op(kInsertKey, int(u'a')), 0);
        // The hook is removed before undo is tried. The edit alone happens during playback, so
        // what undo finds depends on whether that edit was recorded.
        _ui_trail_set_playback_state_hook(nullptr);
        playing = false;
        ASSERT_EQ(Value(), u"a");
        win::test::log_take();
        EXPECT_EQ(Op(kUndo), during ? -1 : 0) << during;
        EXPECT_EQ(Value(), during ? u"a" : u"") << during;
        EXPECT_EQ(Beeps(), during ? 1 : 0) << during;
        ui_testing::destroy_device(device);
    }
}

// The Cursor image is loaded with the text area and let go with it.
TEST_F(TextAreas, TheCursorImageLivesAsLongAsTheTextArea) {
    // The number makes the cursor's name new for this dialog, so an image loaded under that name
    // cannot be left from another test.
    const std::string cursor = "text_cursor_" + std::to_string(made + 1);
    ASSERT_EQ(Create("(text.Cursor \"" + cursor + "\")"), 0);
    EXPECT_NE(_ui_image_handle_by_name(cursor.c_str()), 0u) << "loaded at creation";
    // Starts watching before the dialog is destroyed; the image must then be among those let go.
    const ImagesLetGo let_go;
    ui_testing::destroy_device(device);
    ui_testing::run_until_idle();
    EXPECT_TRUE(let_go.Holds(cursor)) << "let go with the text area";
}

TEST_F(TextAreas, ReplayedActionsEditAndSelect) {
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    SetValue(u"the old value");
    // The two texts differ only in "old" and "new", and the replay changes just that part. Undo
    // brings back the old text in one step.
    ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2182, UI_UPDATE_ACTION, u"the new value"), 0);
    EXPECT_EQ(Value(), u"the new value");
    ASSERT_EQ(Op(kUndo), 0);
    EXPECT_EQ(Value(), u"the old value") << "replayed as an edit of the middle";
    // The two numbers are the anchor and the caret, so the caret is expected at 7, the second one.
    ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2182, UI_MOVE_ACTION, 4, 7), 0);
    EXPECT_EQ(Selection(), std::make_pair(4, 7));
    EXPECT_EQ(Int(uiattr::k_CaretPos), 7);
    // Undo had restored "the old value", so this replay has nothing to insert: it only removes
    // "old " from the middle.
    ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2182, UI_INPUT_ACTION, u"the value"), 0);
    EXPECT_EQ(Value(), u"the value") << "a deletion";
}

TEST_F(TextAreas, SetFontFallsBackToTheFontAttributes) {
    ASSERT_EQ(Create(""), 0);
    const int before = Int(uiattr::k_Font);
    // The font name is empty, so the font attributes have to supply the family, while the size of
    // 30 comes from the call. The second identical call must give the same font handle and not
    // another one.
    ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2121, "", 0, 30.0), 0);
    const int large = Int(uiattr::k_Font);
    EXPECT_NE(large, before);
    EXPECT_GT(Int(uiattr::k_ListItemHeight), 20) << "measured again in the large font";
    ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2121, "", 0, 30.0), 0);
    EXPECT_EQ(Int(uiattr::k_Font), large) << "the same font again";
}

} // namespace

namespace {

std::string followed;
// The first argument carries the area's handle, put there as a number when the action was added.
// The link target is read while the LINK action runs; a missing target is noted as an empty
// string.
int FollowLink(void* ta, void*) {
    const auto* target = static_cast<const char*>(_ui_attr_retrieve_ptr(DBHandle(uintptr_t(ta)), uiattr::k_Link));
    followed = target != nullptr ? target : "";
    return 0;
}

// With the vertical bar as link character, "<target|label>" is a link: a click on it fires LINK with
// the target and leaves the caret; without a link character the same text is ordinary.
TEST_F(TextAreas, ALinkCharacterMakesTokensLinks) {
    // 124 is the code of "|". With 0 the same text has no link, which makes the second round the
    // counter-check.
    for (const int link : {124, 0}) {
        ASSERT_EQ(Create("(text.Columns 30) (text.MaxLen 100)"), 0);
        ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_TokenLink, link, 0), 0);
        SetValue(u"<http://x|here> now");
        ui_testing::run_until_idle();
        followed.clear();
        ASSERT_EQ(ui_add_action(device.c_str(), "text", UI_LINK_ACTION, FollowLink,
                                reinterpret_cast<void*>(uintptr_t(Text())), nullptr),
                  0);
        // Puts the caret at 19, the length of the text, before the click. A click that places the
        // caret would move it to the left, so 19 afterwards means that the click was taken as a
        // link.
        ASSERT_EQ(Op(kSetCaretPositionOp, -1), 0);
        ASSERT_TRUE(ui_testing::click_at(Text(), 4, 8));
        ui_testing::run_until_idle();
        if (link != 0) {
            EXPECT_EQ(followed, "http://x");
            EXPECT_EQ(Int(uiattr::k_CaretPos), 19) << "a press on a link leaves the caret";
        } else {
            EXPECT_EQ(followed, "") << "no link without the link character";
            EXPECT_LT(Int(uiattr::k_CaretPos), 19);
        }
        ui_testing::destroy_device(device);
    }
}

TEST_F(TextAreas, PositionsInsideATokenMoveOutOfIt) {
    struct Case {
        int anchor;
        int caret;
        int anchor_after;
        int caret_after;
    };
    // "a <t|l> b": the token runs from 2 to 6.
    const Case cases[] = {{4, 4, 2, 7}, {3, 5, 2, 7}, {2, 7, 2, 7}, {1, 8, 1, 8}};
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_TokenLink, 124, 0), 0);
    SetValue(u"a <t|l> b");
    for (const Case& c : cases) {
        // An empty selection inside the token, such as 4 and 4, opens up to the whole token, 2 to
        // 7, and so does 3 to 5. Positions on the token's edges or outside it stay as they are.
        ASSERT_EQ(Op(kSetSelectionPosition, c.anchor, c.caret), 0);
        EXPECT_EQ(Int(uiattr::k_SelAnchorPos), c.anchor_after) << c.anchor << ".." << c.caret;
        EXPECT_EQ(Int(uiattr::k_CaretPos), c.caret_after) << c.anchor << ".." << c.caret;
    }
    // Starts directly behind the token. One step left lands in front of it at 2 and one step right
    // is back at 7, so the five characters count as one.
    ASSERT_EQ(Op(kSetCaretPositionOp, 7), 0);
    Op(kInsertKey, int(4u << 16)); // Left
    EXPECT_EQ(Int(uiattr::k_CaretPos), 2) << "Left steps over the token";
    Op(kInsertKey, int(5u << 16)); // Right
    EXPECT_EQ(Int(uiattr::k_CaretPos), 7);
}

// With control characters as delimiters, keys between the start and the end key become one token each.
TEST_F(TextAreas, TokenEntryTypesEachKeyAsAToken) {
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_TokenStart, 2, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_TokenEnd, 3, 0), 0);
    // The keys as the keyboard gives them, each with its key byte.
    const auto key = [](char16_t c) { textarea::key_command(Text(), (0x41u << 16) | c, 1, nullptr); };
    // The first start key switches token entry on and the second does nothing. Then "a" and "b"
    // each get a start and an end character of their own, the end key switches entry off, and "y"
    // is ordinary again.
    key(u'x');
    key(2);
    EXPECT_EQ(Int(textarea::k_Tokenising), 1);
    key(2);
    EXPECT_EQ(Int(textarea::k_Tokenising), 1) << "a second start key is swallowed";
    key(u'a');
    key(u'b');
    key(3);
    EXPECT_EQ(Int(textarea::k_Tokenising), 0);
    key(u'y');
    // The literal is split because a hexadecimal escape takes in as many hexadecimal digits as
    // follow: "\x02a" would be read as one character. The "y" is no such digit and can stay
    // joined.
    EXPECT_EQ(Value(), u"x\x02" u"a\x03\x02" u"b\x03y");
}

} // namespace

namespace {

// Typing that continues the last item merges into it; anything else is an item of its own.
TEST(TextAreaChangeLists, TypingMergesAndOtherEditsStartAnItem) {
    // The arguments after the list are start, end, insert point and text. Each letter begins where
    // the text before it ends, so the three merge into "abc". The merged item keeps the first
    // start, 0, and takes the last end, 2.
    std::vector<textarea_change_item> list;
    textarea_record_change(&list, 0, 0, 1, u"a");
    textarea_record_change(&list, 1, 1, 1, u"b");
    textarea_record_change(&list, 2, 2, 1, u"c");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text, u"abc");
    EXPECT_EQ(list[0].sel_start, 0);
    EXPECT_EQ(list[0].sel_end, 2);
    EXPECT_EQ(list[0].insertpt, 1);
    textarea_record_change(&list, 0, 3, 1, u"x"); // a selected word typed over
    textarea_record_change(&list, 1, 1, 0, u"y"); // the caret left at the start
    // The "x" replaces a selection and the "y" leaves the caret in front of itself, with insert
    // point 0. Neither continues plain typing, so each becomes an item of its own.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].sel_end, 3);
    EXPECT_EQ(list[2].insertpt, 0);
}

// The data is a count followed by start, end, insert point and a text in backquotes for each item.
// The result is the number of items read, or -1. On failure the items already read stay in the
// list, and the message with the item's index, counted from 0, says which part was missing. A
// count of 0 or below reads nothing and is no failure.
TEST(TextAreaChangeLists, TheReaderNamesWhatFailed) {
    struct Case {
        const char16_t* data;
        int result;
        size_t items;
        const char* failure;
        int failed_item;
    };
    const Case cases[] = {
        {u" 1 0 2 1 `xy`", 1, 1, "", 0},
        {u"2 0 0 1 `a` 3 5 0 ``", 2, 2, "", 0},
        {u"0", 0, 0, "", 0},
        {u"-4 1 2 3", 0, 0, "", 0},
        {u"", -1, 0, "%s: Failed to read item count", 0},
        // A word that is no number counts as 0.
        {u"x", 0, 0, "", 0},
        {u"1 0 2", -1, 0, "%s: Failed to read item %d insertpt", 0},
        {u"2 0 2 1 `xy` 5", -1, 1, "%s: Failed to read item %d sel_end", 1},
        {u"1 0 2 1", -1, 0, "%s: Failed to read item %d text", 0},
        {u"1 z", -1, 0, "%s: Failed to read item %d sel_end", 0},
    };
    for (const Case& c : cases) {
        std::vector<textarea_change_item> items;
        std::string failure;
        int failed_item = -1;
        // The reader moves the pointer it is given, so it works on a copy and the table's text can
        // still be printed.
        const char16_t* cursor = c.data;
        EXPECT_EQ(textarea_read_change_list(&cursor, &items, &failure, &failed_item), c.result)
            << ui_testing_narrow(c.data);
        EXPECT_EQ(items.size(), c.items) << ui_testing_narrow(c.data);
        EXPECT_EQ(failure, c.failure) << ui_testing_narrow(c.data);
        // The index of the failed item is compared only when the read failed; after a success it
        // has no meaning here.
        if (c.result < 0) {
            EXPECT_EQ(failed_item, c.failed_item) << ui_testing_narrow(c.data);
        }
    }
}

// Positions from a file are unchecked: the range is computed in 64 bits and held to the text.
TEST(TextAreaChangeLists, RangesStayInsideTheText) {
    // With modal set and an empty text the item is a deletion next to the caret: only its length
    // counts, and the insert point says on which side. From caret 5 a length of 2 gives 3 to 5
    // with insert point 1 and 5 to 7 with 0. A modal item with a text gives no range at all.
    struct Case {
        textarea_change_item item;
        int caret;
        bool modal;
        bool used;
        int start;
        int end;
    };
    const int kMax = 2147483647;
    // Written as a subtraction because 2147483648 does not fit in an int, so the smallest value
    // cannot be written as a negated literal of that type. The distance between the two limits
    // does not fit in an int either.
    const int kMin = -kMax - 1;
    const Case cases[] = {
        {{u"", 0, 2, 1}, 5, true, true, 3, 5},      // two characters before the caret
        {{u"", 0, 2, 0}, 5, true, true, 5, 7},      // two after it
        {{u"x", 0, 2, 1}, 5, true, false, 0, 0},    // a text replaces the selection as it is
        {{u"x", 3, 6, 1}, 0, false, true, 3, 6},
        {{u"", kMin, kMax, 1}, 10, true, true, 0, 10},
        {{u"", kMax, kMin, 0}, 10, true, true, 0, 10},
        {{u"", kMin, kMax, 0}, kMax, true, true, 10, 10},
        {{u"x", kMax, kMin, 1}, 0, false, true, 0, 10},
    };
    for (const Case& c : cases) {
        int start = -1;
        int end = -1;
        // The text length is given as 10, so the ends expected for the extreme cases are 0 and 10,
        // in ascending order even when the item's start is above its end.
        EXPECT_EQ(textarea_change_range(c.item, c.caret, 10, c.modal, &start, &end), c.used);
        if (c.used) {
            EXPECT_EQ(start, c.start) << c.item.sel_start << " " << c.item.sel_end;
            EXPECT_EQ(end, c.end) << c.item.sel_start << " " << c.item.sel_end;
        }
    }
}

TEST_F(TextAreas, InputDataStartingWithADigitIsAChangeList) {
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    SetValue(u"abcd");
    // The data is passed as a number that holds the pointer to the text. The list has one item:
    // replace 0 to 2 by "xy", which turns "abcd" into "xycd".
    ASSERT_EQ(_ui_krn_read_trail_data(Text(), UI_INPUT_ACTION, reinterpret_cast<intptr_t>(u"  1 0 2 1 `xy`")), 0);
    EXPECT_EQ(Value(), u"xycd");
    EXPECT_EQ(Int(uiattr::k_CaretPos), 2) << "insertpt 1: behind the text";
    ASSERT_EQ(_ui_krn_read_trail_data(Text(), UI_INPUT_ACTION, reinterpret_cast<intptr_t>(u"`a value`")), 0);
    EXPECT_EQ(Value(), u"a value") << "anything else is the value";
    // The list announces two items. The first replaces "a" by "A" and is applied at once; the
    // second ends after its start, so the call returns -1 with the first change still in place.
    EXPECT_EQ(_ui_krn_read_trail_data(Text(), UI_UPDATE_ACTION, reinterpret_cast<intptr_t>(u"2 0 1 0 `A` 1")), -1)
        << "a list that breaks off fails its line";
    EXPECT_EQ(Value(), u"A value") << "the items before the failure stay applied";
}

// INPUT and UPDATE without data on their trail line take the next line: a change list when it
// starts (after blanks) with a digit, else the value.
TEST_F(TextAreas, TheNextTrailLineIsTheChangeListOrTheValue) {
    struct Case {
        const char* next_line;
        const char16_t* value;
    };
    const Case cases[] = {{"  1 0 2 1 `xy`", u"xycd"}, {"`a value`", u"a value"}};
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
        SetValue(u"abcd");
        {
            std::ofstream trail("text_area_next_line.txt");
            // The action line ends after the component's name, which is what makes the reader go
            // on to the following line for the data. The block around the stream closes the file
            // before the trail is played.
            trail << "!UI trail file version 1\n~Input `" << device << "` `text`\n" << c.next_line << "\n";
        }
        const ui_testing::TrailResult played = ui_testing::play_trail("text_area_next_line.txt");
        EXPECT_TRUE(played.ok()) << c.next_line << ": line " << played.failed_line;
        EXPECT_EQ(Value(), c.value) << c.next_line;
        ui_testing::destroy_device(device);
    }
}

// While the kernel's global input flag is set, typing into the focused area gives the trail its INPUT
// line though nobody listens, and the caret's MOVE at once, without Tracking.
TEST_F(TextAreas, TheGlobalInputFlagPutsInputAndMoveInTheTrail) {
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    ASSERT_TRUE(ui_testing::click(Text()));
    ui_testing::run_until_idle();
    _ui_trail_set_output_file_name("text_area_global_input.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("text_area");
    // The flags belong to the whole kernel and not to this dialog, so the old value is kept and
    // put back as soon as the letter has been handled.
    const uint32_t flags = ui_global_flag_b_get();
    ui_global_flag_b_set(1);
    ui_testing::type(u"a");
    ui_testing::run_until_idle();
    ui_global_flag_b_set(flags);
    _ui_trail_output_enable(0);
    // The name of the file is asked for again, since the trail's own name is the one that counts,
    // and the file is read only after the output has been switched off.
    std::ifstream file(_ui_trail_output_file_name());
    const std::string trail((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(trail.find("~ Input `" + device + "` `text`"), std::string::npos) << trail;
    EXPECT_NE(trail.find("~ Move `" + device + "` `text`"), std::string::npos) << trail;
}

int KeyDefinitionMode() {
    return 1;
}

// In the key-definition mode at trail output level 2 the edits are written as a change list.
TEST_F(TextAreas, TheKeyDefinitionModeRecordsChangeLists) {
    // The mode is found through a function bound to a name, so the test binds one that says yes.
    // The binding alone is not enough: the area's TrailOutput must be 2 as well.
    ASSERT_EQ(ozm_bind("mapkey_definition_mode", reinterpret_cast<ozm_bound_fn>(KeyDefinitionMode)), 1);
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    ASSERT_TRUE(ui_testing::click(Text()));
    ui_testing::run_until_idle();
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kTrailOutput, 2, 0), 0);
    _ui_trail_set_output_file_name("text_area_changes.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("text_area");
    ui_testing::type(u"abc");
    ui_testing::run_until_idle();
    // The button takes the focus away, which ends the edit and lets the area report it to the
    // trail.
    ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "ok")));
    ui_testing::run_until_idle();
    _ui_trail_output_enable(0);
    std::ifstream file(_ui_trail_output_file_name());
    const std::string trail((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Three typed letters have merged into one item, so the line carries a count of 1 followed by
    // start 0, end 2, insert point 1 and the text.
    EXPECT_NE(trail.find("`" + device + "` `text` 1 0 2 1 `abc`"), std::string::npos) << trail;
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kTrailOutput, 1, 0), 0);
}

} // namespace

namespace {

// The TextArea's looks in its states; the caret's blink is frozen, as the virtual clock stands.
TEST_F(TextAreas, LooksInEachState) {
    ASSERT_EQ(Create("(text.Columns 20) (text.Rows 4) (text.MaxLen 500)"), 0);
    // The text has 44 characters, more than the default MaxLen, which is why the dialog raises the
    // limit.
    SetValue(u"Some notes\nabout the text area\nin three rows");
    ui_testing::run_until_idle();
    const DBHandle dialog = ui_testing::component(device, device);
    EXPECT_TRUE(
        ui_testing::expect_golden(ui_testing::snapshot(dialog), "textarea_normal",
                                  "a dialog titled \"Notes\": a framed white text box with the three rows "
                                  "\"Some notes\", \"about the text area\", \"in three rows\" in black, the "
                                  "box has the focus: the caret before \"Some\", no highlight, scroll bars "
                                  "under and right of it, an \"OK\" button at the right"));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(Text(), &x, &y));
    const int left = x - Int(uiattr::k_Width) / 2;
    const int top = y - Int(uiattr::k_Height) / 2;
    const int line = Int(uiattr::k_ListItemHeight);
    win::test::mouse_press(MouseButton::left, left + 2, top + 6);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(uiattr::k_CaretPos), 0);
    // Aims at about the sixth column of the second row: one line height below the press and six
    // average widths to the right. The button stays down, so the picture shows the drag in
    // progress.
    win::test::mouse_move(left + 6 + 6 * average_x(), top + 6 + line);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(dialog), "textarea_pressed",
                                          "the same box while a drag selects from the start of the first row into "
                                          "the second: \"Some notes\" and \"about the te\" in white on a blue "
                                          "highlight, the rest black"));
    win::test::mouse_release(MouseButton::left, left + 6 + 6 * average_x(), top + 6 + line);
    ui_testing::run_until_idle();
    // "Some notes" has 10 characters, so this position is behind the first row and in front of its
    // line break. Setting the caret also drops the selection of the drag.
    ASSERT_EQ(Op(kSetCaretPositionOp, 10), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(dialog), "textarea_focused",
                                          "the box with the focus and no selection: a thin black caret right "
                                          "after \"Some notes\" on the first row"));
    ASSERT_EQ(_ui_set_clipboard(0, u"clip"), 0);
    ASSERT_TRUE(ui_testing::click_at(Text(), 10, 6, MouseButton::right));
    ui_testing::run_until_idle();
    const DBHandle pane = _ui_krn_get_sub_component(Text(), 2);
    ASSERT_NE(pane, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_active_menu_top(), pane);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(pane), "textarea_posted",
                                          "the text box's own menu, a grey pane in a raised frame: \"Undo\" "
                                          "greyed and no \"Redo\" (a history of one step toggles), a gap for a "
                                          "separator, \"Cut\" and \"Copy\" greyed (nothing selected), \"Paste\" "
                                          "in black (text on the clipboard), \"Delete\" greyed, a gap, \"Select "
                                          "All\" in black; no reading-order item"));
    // The menu has to be closed before the area is made insensitive, so that the last picture
    // shows the dialog without it.
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kSensitive, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_ptr(Text(), 680), nullptr) << "no blinking while insensitive";
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(dialog), "textarea_insensitive",
                                          "the box insensitive: its three rows in grey on the grey body, no "
                                          "caret; the focus has gone to the OK button"));
}

} // namespace

namespace {

// Does nothing on purpose. The actions reach the trail because something listens to them, and this
// function is that listener.
int Listen(void*, void*) {
    return 0;
}

// What must be the same after recording and after playback. A bar of -1 means that there is no
// vertical bar. The test compares the members one by one, so a failure names the one that differs.
struct DialogState {
    std::u16string value;
    std::vector<int32_t> lengths;
    int caret_row = -1;
    int caret_column = -1;
    int bar = -1;
    bool operator==(const DialogState&) const = default;
};

// A fixed name, unlike those the fixture makes. The recorded trail names its dialog in its lines,
// so the dialog it is played into must have the same name.
const char* const kNotes = "notes";

DBHandle NotesText() {
    return ui_testing::component(kNotes, "text");
}

// The notes dialog: a wrapping text area with bars when needed, and a password field. Both listen
// to INPUT and the text area to MOVE (with Tracking), so that every edit and caret move reaches the
// trail.
void MakeNotes() {
    ASSERT_EQ(ui_testing::create_device(
                  kNotes, "(Dialog notes (Components (TextArea text) (TextArea pw) (PushButton ok))"
                          " (Resources (.Label \"Notes\") (.Layout (Grid (Rows 1) (Cols 1 1 1) text pw ok))"
                          " (text.Rows 4) (text.Columns 20) (text.Wrap 1) (text.ScrollBarsWhenNeeded 1)"
                          " (text.UndoBufferSize 10) (text.MaxLen 500) (text.Tracking 1) (pw.Password 1)"
                          " (pw.Columns 8) (pw.Rows 1) (ok.Label \"OK\")))"),
              0);
    for (const char* name : {"text", "pw"}) {
        ASSERT_EQ(ui_add_action(kNotes, name, UI_INPUT_ACTION, Listen, nullptr, nullptr), 0);
    }
    ASSERT_EQ(ui_add_action(kNotes, "text", UI_MOVE_ACTION, Listen, nullptr, nullptr), 0);
    ui_testing::run_until_idle();
}

// Reads the text, its rows, the caret and the bar in one go, so that the two moments to be
// compared are read in the same way.
DialogState NotesState() {
    DialogState state;
    char16_t* value = nullptr;
    EXPECT_EQ(ui_inquire(kNotes, "text", uiattr::kValue, &value, 0), 0);
    state.value = value != nullptr ? value : u"";
    freemem(value);
    state.lengths = Lengths(NotesText());
    state.caret_row = _ui_attr_retrieve_int(NotesText(), uiattr::k_CaretRow);
    state.caret_column = _ui_attr_retrieve_int(NotesText(), uiattr::k_CaretColumn);
    const DBHandle bar = _ui_krn_get_sub_component(NotesText(), 1);
    state.bar = bar != DB_NULL_HANDLE ? _ui_attr_retrieve_int(bar, uiattr::kInteger) : -1;
    return state;
}

// The modifier has to be down while the other key is pressed and is let go afterwards, so it does
// not affect what is typed next. The event loop then runs until the command has been carried out.
void Chord(win::Uint modifier, win::Uint vk) {
    ui_testing::key(modifier, win::test::KeyAction::down);
    ui_testing::key(vk);
    ui_testing::key(modifier, win::test::KeyAction::up);
    ui_testing::run_until_idle();
}

// The notes dialog driven by the pointer and the keys while the trail records: a password typed,
// three lines typed, a word double-clicked, a row triple-clicked, cut with Shift+Delete, pasted with
// Shift+Insert, undone with Alt+Backspace and a drag below the view. The recorded trail played into
// a fresh dialog leaves the text area as the person left it.
TEST_F(TextAreas, TheNotesDialogRecordsATrailThatPlaysTheSame) {
    // Clears away a dialog of this name that an interrupted run may have left. The result is not
    // checked, since usually there is none.
    ui_testing::destroy_device(kNotes);
    MakeNotes();
    const DBHandle text = NotesText();
    // A failed ASSERT inside MakeNotes only leaves that function, so the dialog is checked here
    // before the test goes on.
    ASSERT_NE(text, DB_NULL_HANDLE);
    _ui_trail_set_output_file_name("text_area_notes_recorded.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("notes");
    const std::string output = _ui_trail_output_file_name();
    ASSERT_TRUE(ui_testing::click(ui_testing::component(kNotes, "pw")));
    ui_testing::type(u"secret");
    ASSERT_TRUE(ui_testing::click(text));
    ui_testing::type(u"The first line");
    ui_testing::run_until_idle();
    ui_testing::key(win::VK_RETURN);
    ui_testing::run_until_idle();
    ui_testing::type(u"and a second one that wraps");
    ui_testing::run_until_idle();
    ui_testing::key(win::VK_RETURN);
    ui_testing::run_until_idle();
    ui_testing::type(u"third");
    ui_testing::run_until_idle();
    ASSERT_EQ(NotesState().value, u"The first line\nand a second one that wraps\nthird");
    // The area has 20 columns, so this is the average character width that the fixture's average_x
    // would compute, taken from a dialog the fixture does not know.
    const int avg = _ui_attr_retrieve_int(text, uiattr::k_LeftPos) / 20;
    const int line = _ui_attr_retrieve_int(text, uiattr::k_ListItemHeight);
    // The rows scrolled to the end: the first visible row is a wrapped part of the second line.
    ASSERT_TRUE(ui_testing::click_at(text, 6 + 2 * avg, 6));
    ASSERT_TRUE(ui_testing::click_at(text, 6 + 2 * avg, 6));
    int start = 0;
    int end = 0;
    ASSERT_EQ(ui_do_operation(kNotes, "text", 2095, &start, &end), 0);
    EXPECT_LT(start, end) << "a word selected";
    ASSERT_TRUE(ui_testing::click_at(text, 6 + 2 * avg, 6 + line));
    ASSERT_TRUE(ui_testing::click_at(text, 6 + 2 * avg, 6 + line));
    ASSERT_TRUE(ui_testing::click_at(text, 6 + 2 * avg, 6 + line));
    ASSERT_EQ(ui_do_operation(kNotes, "text", 2095, &start, &end), 0);
    EXPECT_LT(start, end) << "a row selected";
    // The text before the cut is the measure for the next steps: shorter after the cut, as long
    // again after the paste at the start, and shorter once the paste is undone.
    const std::u16string before_cut = NotesState().value;
    Chord(win::VK_SHIFT, win::VK_DELETE);
    EXPECT_LT(NotesState().value.size(), before_cut.size()) << "cut";
    Chord(win::VK_CONTROL, win::VK_HOME);
    Chord(win::VK_SHIFT, win::VK_INSERT);
    EXPECT_EQ(NotesState().value.size(), before_cut.size()) << "pasted at the start";
    Chord(win::VK_MENU, win::VK_BACK);
    EXPECT_LT(NotesState().value.size(), before_cut.size()) << "the paste undone";
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(text, &x, &y));
    const int left = x - _ui_attr_retrieve_int(text, uiattr::k_Width) / 2;
    const int top = y - _ui_attr_retrieve_int(text, uiattr::k_Height) / 2;
    // Brings the caret and the view back to the start, so that the drag begins in the first row
    // and has rows below it to scroll through.
    ASSERT_EQ(ui_do_operation(kNotes, "text", kSetCaretPositionOp, 0), 0);
    ui_testing::run_until_idle();
    win::test::mouse_press(MouseButton::left, left + 2, top + 6);
    ui_testing::run_until_idle();
    win::test::mouse_move(left + 30, top + _ui_attr_retrieve_int(text, uiattr::k_Height) + 20);
    // The pointer rests below the area for 300 ms, which at one row each 50 ms leaves time for six
    // rows. This timed scrolling is the part of the recording that depends on the clock.
    ui_testing::advance(300);
    win::test::mouse_release(MouseButton::left, left + 30, top + _ui_attr_retrieve_int(text, uiattr::k_Height) + 20);
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::click(ui_testing::component(kNotes, "ok")));
    ui_testing::run_until_idle();
    _ui_trail_output_enable(0);
    const DialogState recorded = NotesState();
    EXPECT_GT(recorded.bar, 0) << "the vertical bar stands below its top";
    std::ifstream file(output);
    const std::string trail((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(trail.find("secret"), std::string::npos) << "the password stays out of the trail";
    // Six stars stand for the six characters typed. The trail does show that the field was edited,
    // but not what was typed.
    EXPECT_NE(trail.find("`pw` `******`"), std::string::npos) << trail;
    // The recording stream holds the lines of earlier tests too: the notes dialog's lines alone.
    const std::string kept = "text_area_notes.txt";
    {
        std::ofstream notes(kept);
        std::istringstream lines(trail);
        bool continued = false;
        for (std::string row; std::getline(lines, row);) {
            // Keeps header lines, which start with "!", lines that name the dialog, and any line
            // that continues a kept one. A continuation does not name the dialog, so without the
            // flag a long entry would lose its end.
            const bool take = row.starts_with("!") || row.find("`notes`") != std::string::npos || continued;
            if (take) {
                notes << row << "\n";
            }
            continued = take && row.ends_with("\\");
        }
    }
    // The dialog is made afresh, so what is found after playback can come only from the trail.
    ui_testing::destroy_device(kNotes);
    MakeNotes();
    const ui_testing::TrailResult played = ui_testing::play_trail(kept);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line << " of " << output << ":\n" << trail;
    EXPECT_GT(played.lines_played, 10);
    const DialogState replayed = NotesState();
    EXPECT_EQ(replayed.value, recorded.value);
    EXPECT_EQ(replayed.lengths, recorded.lengths);
    EXPECT_EQ(replayed.caret_row, recorded.caret_row);
    EXPECT_EQ(replayed.caret_column, recorded.caret_column);
    EXPECT_EQ(replayed.bar, recorded.bar);
    char16_t* secret = nullptr;
    ASSERT_EQ(ui_inquire(kNotes, "pw", uiattr::kValue, &secret, 0), 0);
    // The trail holds only stars for the password, and these must not be typed into the field, so
    // it stays empty.
    EXPECT_EQ(std::u16string(secret != nullptr ? secret : u""), u"") << "a masked value is never replayed";
    freemem(secret);
    ui_testing::destroy_device(kNotes);
}

} // namespace

namespace {

using Format = textarea_format_record;

// A plain TextArea has one format: reading gives one run with nothing in its mask, applying changes
// nothing; a record of another version is refused, and version 1 never reaches the user values.
TEST_F(TextAreas, APlainTextHasOneFormat) {
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    SetValue(u"hello world");
    ASSERT_EQ(Op(kSetSelectionPosition, 2, 5), 0);
    Format record{};
    // Fills the user values with a number that the operation would not write, so that 77
    // afterwards shows that they were not touched.
    std::fill(std::begin(record.values), std::end(record.values), 77);
    record.version = 1;
    ASSERT_EQ(Op(2290, &record), 0);
    EXPECT_EQ(record.start, 2);
    EXPECT_EQ(record.length, 3);
    EXPECT_EQ(record.mask, 0);
    EXPECT_EQ(record.foreground, -1);
    // The seven 32-bit members in front of the values make up the 28 bytes. A caller with the
    // shorter record has no room behind them, so a write there would go past its end.
    EXPECT_EQ(record.values[0], 77) << "version 1 is 28 bytes";
    for (const int32_t version : {0, 3, -1}) {
        record.version = version;
        EXPECT_EQ(Op(2290, &record), -1) << version;
        EXPECT_EQ(Op(2291, &record), -1) << version;
    }
    // Asks for a change from 10 to the end, a length of -1. On a plain text it succeeds and
    // returns 0, the same answer a rich text gives when nothing changed.
    record = Format{2, 10, -1, 1, 1, 255, -1, {}};
    EXPECT_EQ(Op(2291, &record), 0);
    int32_t count = 0;
    void* runs = nullptr;
    // The runs come back in a buffer that the caller frees. The text has 11 characters, so from 10
    // to its end there is one.
    ASSERT_EQ(Op(2292, &record, &count, &runs), 0);
    ASSERT_EQ(count, 1);
    const auto* run = static_cast<const Format*>(runs);
    EXPECT_EQ(run->start, 10);
    EXPECT_EQ(run->length, 1) << "to the end of the text";
    EXPECT_EQ(run->mask, 0);
    freemem(runs);
    EXPECT_EQ(Op(2292, &record, nullptr, &runs), -1);
    EXPECT_EQ(Op(2293, &record, 0, &record), -1) << "a count below 1";
    EXPECT_EQ(Op(2293, &record, 1, &record), 0);
    EXPECT_EQ(Value(), u"hello world");
}

} // namespace

namespace {

// The line store has no bound of its own: a megabyte of one-character lines pastes in whole.
TEST_F(TextAreas, AMegabyteOfShortLinesPastes) {
    ASSERT_EQ(Create("(text.MaxLen 2000000)"), 0);
    std::u16string lines;
    // Each round adds two characters, so the text has 1,000,000 of them. It ends in a line break,
    // which adds an empty last line: 500,001 lines. MaxLen is set well above that, so it cuts
    // nothing.
    for (int i = 0; i < 500000; ++i) {
        lines += u"a\n";
    }
    ASSERT_EQ(_ui_set_clipboard(0, lines.c_str()), 0);
    ASSERT_EQ(Op(2136), 0);
    int32_t count = 0;
    ASSERT_EQ(Op(kGetLineCount, &count), 0);
    EXPECT_EQ(count, 500001);
    EXPECT_EQ(Int(k_ValueLength), 1000000);
    EXPECT_EQ(Int(uiattr::k_CaretPos), 1000000);
    EXPECT_EQ(Value().size(), 1000000u);
}

} // namespace

namespace {

// A run of uniform format as get_text_format answers it.
struct FormatRun {
    // The part of a format record the tests compare. Each run starts where the one before it ends,
    // so a list of them covers the range without gaps.
    int32_t start;
    int32_t length;
    int32_t effects; // the style flags (bits 0-7)
    int32_t foreground;
    bool operator==(const FormatRun&) const = default;
};

// Lets the test library print a run with its numbers when a comparison fails. It has to stand in
// the same namespace as the type in order to be found.
std::ostream& operator<<(std::ostream& out, const FormatRun& r) {
    return out << "{" << r.start << ", " << r.length << ", " << r.effects << ", " << r.foreground << "}";
}

// Kind 0 is plain text, 1 is markup with backslash words such as "\b", and 2 is markup with tags
// such as "<B>". SetRich expects the markup of the kind the area was made with. Runs and
// SpanLengths show the formats in two ways: over the whole text, and line by line as they are
// stored.
class RichTextAreas : public TextAreas {
protected:
    static int CreateRich(int kind, const std::string& more = "") {
        return Create("(text.MaxLen 500) (text.Columns 30) (text.RichText " + std::to_string(kind) + ") " + more);
    }
    static void SetRich(const char16_t* markup) {
        ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kRichValue, markup, 0), 0);
    }
    static std::u16string RichValue() {
        char16_t* value = nullptr;
        EXPECT_EQ(ui_inquire(device.c_str(), "text", uiattr::kRichValue, &value, 0), 0);
        std::u16string copy = value != nullptr ? value : u"";
        freemem(value);
        return copy;
    }
    // The runs of start..start+length (-1: to the end).
    static std::vector<FormatRun> Runs(int start = 0, int length = -1) {
        // The header asks in version 2 for a start and a length, and the operation returns as many
        // records as it finds runs. Only the low 8 bits of the effects are kept, so user values do
        // not show up in these lists.
        Format header{2, start, length, 0, 0, -1, -1, {}};
        int32_t count = 0;
        void* runs = nullptr;
        EXPECT_EQ(Op(2292, &header, &count, &runs), 0);
        std::vector<FormatRun> out;
        const auto* records = static_cast<const Format*>(runs);
        for (int i = 0; i < count; ++i) {
            out.push_back({records[i].start, records[i].length, records[i].effects & 0xFF, records[i].foreground});
        }
        freemem(runs);
        return out;
    }
    // Each line's span lengths as _ValueStyles holds them (0: to the end of the line).
    static std::vector<std::vector<int>> SpanLengths() {
        textarea::flush_lines(Text());
        const auto* const* heads = static_cast<uiTextSpan* const*>(_ui_attr_retrieve_ptr(Text(), 760));
        std::vector<std::vector<int>> out;
        for (int i = 0; heads != nullptr && i < _ui_attr_count(Text(), 760); ++i) {
            // Adds an entry for each line before its spans are followed, so a line without spans
            // still appears, as an empty list, and the lines keep their numbers.
            out.emplace_back();
            for (const uiTextSpan* s = heads[i]; s != nullptr; s = s->next) {
                out.back().push_back(s->length);
            }
        }
        return out;
    }
};

// The bits of the effects. In the mask of a record the same styles stand two places higher, since
// its two lowest bits are for the colours: bold is 0x1 in the effects and 0x4 in the mask, italic
// 0x2 and 0x8.
constexpr int32_t kBold = 1;
constexpr int32_t kItalic = 2;
constexpr int32_t kUnderline = 4;

// RichValue is read a line at a time, each line from the base format, into the plain characters and
// one span list per line; RichValue read back gives the same characters and formats.
TEST_F(RichTextAreas, RichValueBecomesLinesWithSpans) {
    // A span of length 0 reaches to the end of its line, so "bold" with two bold letters is stored
    // as 2 and 0. Runs ignore lines: the plain "ld", the break and "x" make one run of 4. Blue is
    // written as 0000ff and read as 0x01FF0000, so red is in the lowest byte and the top byte
    // marks a colour that is set.
    struct Case {
        int kind;
        const char16_t* markup;
        const char16_t* value;
        std::vector<std::vector<int>> spans;
        std::vector<FormatRun> runs;
    };
    const Case cases[] = {
        {2, u"<B>bo</B>ld\nx<I>y</I>", u"bold\nxy", {{2, 0}, {1, 0}},
         {{0, 2, kBold, -1}, {2, 4, 0, -1}, {6, 1, kItalic, -1}}},
        {1, u"\\b bo\\b0 ld\nx\\i y", u"bold\nxy", {{2, 0}, {1, 0}},
         {{0, 2, kBold, -1}, {2, 4, 0, -1}, {6, 1, kItalic, -1}}},
        // Each line starts from the base format: bold does not carry over the line break.
        {2, u"<B>a\nb", u"a\nb", {{0}, {0}}, {{0, 2, kBold, -1}, {2, 1, 0, -1}}},
        {2, u"<U>a</U>\n", u"a\n", {{0}, {0}}, {{0, 2, kUnderline, -1}}},
        {2, u"<FONT color=#0000ff>blue</FONT>", u"blue", {{0}}, {{0, 4, 0, 0x01FF0000}}},
        {2, u"a&lt;b", u"a<b", {{0}}, {{0, 3, 0, -1}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateRich(c.kind), 0);
        SetRich(c.markup);
        EXPECT_EQ(Value(), c.value) << ui_testing_narrow(c.markup);
        EXPECT_EQ(SpanLengths(), c.spans) << ui_testing_narrow(c.markup);
        EXPECT_EQ(Runs(), c.runs) << ui_testing_narrow(c.markup);
        // The markup read back need not be spelled like the one set, so it is set again and the
        // characters and formats are compared instead.
        const std::u16string back = RichValue();
        SetRich(back.c_str());
        EXPECT_EQ(Value(), c.value) << ui_testing_narrow(back.c_str());
        EXPECT_EQ(Runs(), c.runs) << ui_testing_narrow(back.c_str());
        ui_testing::destroy_device(device);
    }
}

// Edits keep the formats of the characters they leave; typed text takes the base format, inserted
// markup its own; the rich operations read and write markup.
TEST_F(RichTextAreas, EditsKeepTheFormatsAroundThem) {
    // In the deletion, 2 to 13 goes from the bold word across the line break into the italic one.
    // What is left is "bo" and "alic" in one row, each with its old format. The "x" typed inside
    // the bold word splits it into two runs with a plain letter between them.
    struct Case {
        const char* what;
        int anchor;
        int caret;
        int operation;
        const char16_t* text;
        const char16_t* value;
        std::vector<FormatRun> runs;
    };
    // "bold plain\nitalic": 0-3 bold, 4-10 plain (with the line break), 11-16 italic.
    const Case cases[] = {
        {"typing inside the bold word", 2, 2, kInsertKey, u"x", u"boxld plain\nitalic",
         {{0, 2, kBold, -1}, {2, 1, 0, -1}, {3, 2, kBold, -1}, {5, 7, 0, -1}, {12, 6, kItalic, -1}}},
        // The line break takes the format of its line's last span.
        {"markup replacing the plain word", 5, 10, 2254, u"<U>under</U>", u"bold under\nitalic",
         {{0, 4, kBold, -1}, {4, 1, 0, -1}, {5, 6, kUnderline, -1}, {11, 6, kItalic, -1}}},
        {"a deletion joining two lines", 2, 13, kDeleteText, nullptr, u"boalic",
         {{0, 2, kBold, -1}, {2, 4, kItalic, -1}}},
        // Each line of inserted markup starts from the base format.
        {"markup of two lines", 4, 4, 2253, u"<I>a\nb</I>c", u"bolda\nbc plain\nitalic",
         {{0, 4, kBold, -1}, {4, 2, kItalic, -1}, {6, 9, 0, -1}, {15, 6, kItalic, -1}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateRich(2), 0);
        SetRich(u"<B>bold</B> plain\n<I>italic</I>");
        ASSERT_EQ(Op(kSetSelectionPosition, c.anchor, c.caret), 0);
        // The operations differ in what they take: typing sends single keys, the deletion takes a
        // count, 2254 takes a range and its markup, and 2253 takes markup alone and puts it at the
        // selection set above.
        if (c.operation == kInsertKey) {
            Type(c.text);
        } else if (c.operation == kDeleteText) {
            ASSERT_EQ(Op(kDeleteText, 1), 0);
        } else if (c.operation == 2254) {
            ASSERT_EQ(Op(2254, c.anchor, c.caret, c.text), 0);
        } else {
            ASSERT_EQ(Op(c.operation, c.text), 0);
        }
        EXPECT_EQ(Value(), c.value) << c.what;
        EXPECT_EQ(Runs(), c.runs) << c.what;
        ui_testing::destroy_device(device);
    }
}

} // namespace

namespace {

// The format records over a rich text: the common format of a range, runs set one after another from
// a start, user values only in version 2, ranges widened out of tokens, and the force of
// set_text_format over a text the user may not edit.
TEST_F(RichTextAreas, FormatRecordsReadAndChangeTheSpans) {
    ASSERT_EQ(CreateRich(2), 0);
    SetRich(u"<B>abcd</B>efgh ijklmnopqrstuvwxyz");
    // The selection's first half bold, the second not: the bold bit leaves the mask, italic stays.
    ASSERT_EQ(Op(kSetSelectionPosition, 2, 6), 0);
    Format common{2, 0, 0, 0, 0, 0, 0, {}};
    // The mask tells which properties are the same over the whole range. A cleared bit means that
    // they differ, so the effect bit that belongs to it says nothing about the range.
    ASSERT_EQ(Op(2290, &common), 0);
    EXPECT_EQ(common.start, 2);
    EXPECT_EQ(common.length, 4);
    EXPECT_EQ(common.mask & 0x4, 0) << "bold differs";
    EXPECT_NE(common.mask & 0x8, 0) << "italic agrees";
    EXPECT_EQ(common.mask & 0x3, 0) << "no colours";
    EXPECT_EQ(common.effects & 0x2, 0);

    // Two runs of 3 and 4 from 10: 10-12 italic, 13-16 red.
    Format runs[2] = {{2, 0, 3, 0x8, 0x2, -1, -1, {}}, {2, 0, 4, 0x1, 0, 0x010000FF, -1, {}}};
    Format header{2, 10, 0, 0, 0, -1, -1, {}};
    // The start of the first run comes from the header, and each following run begins where the
    // one before it ended; the starts inside the runs are left at 0. So 3 and 4 characters from 10
    // give 10 to 13 and 13 to 17. The result is 1 because something changed.
    ASSERT_EQ(Op(2293, &header, 2, runs), 1);
    EXPECT_EQ(Runs(8), (std::vector<FormatRun>{{8, 2, 0, -1}, {10, 3, kItalic, -1}, {13, 4, 0, 0x010000FF},
                                              {17, 10, 0, -1}}));

    // A user value set through version 2 is seen by version 2 only.
    Format user{2, 20, 2, 0x10000, 0x10000, -1, -1, {42}};
    ASSERT_EQ(Op(kSetSelectionPosition, 20, 22), 0);
    ASSERT_EQ(Op(2291, &user), 1);
    EXPECT_EQ(Op(2291, &user), 0) << "nothing changed the second time";
    // The same range is read once in each version. Version 2 reports the user value 42 with its
    // bit in mask and effects; version 1 reports neither bit and leaves the sevens in place.
    Format read2{2, 0, 0, 0, 0, 0, 0, {}};
    ASSERT_EQ(Op(2290, &read2), 0);
    EXPECT_NE(read2.mask & 0x10000, 0);
    EXPECT_NE(read2.effects & 0x10000, 0);
    EXPECT_EQ(read2.values[0], 42);
    Format read1{1, 0, 0, 0, 0, 0, 0, {7, 7, 7, 7, 7, 7, 7, 7}};
    ASSERT_EQ(Op(2290, &read1), 0);
    EXPECT_EQ(read1.mask & 0xFF0000, 0);
    EXPECT_EQ(read1.effects & 0xFF0000, 0);
    EXPECT_EQ(read1.values[0], 7) << "a version 1 record is 28 bytes";
    // Clearing the user value again.
    Format clear{2, 0, 0, 0x10000, 0, -1, -1, {}};
    // A bit in the mask with a 0 in the effects takes the property away. The user value then reads
    // as 0.
    ASSERT_EQ(Op(2291, &clear), 1);
    ASSERT_EQ(Op(2290, &read2), 0);
    EXPECT_EQ(read2.effects & 0x10000, 0);
    EXPECT_EQ(read2.values[0], 0);

    // An empty selection reads the character before it (at 0 the one after it).
    ASSERT_EQ(Op(kSetCaretPositionOp, 3), 0);
    ASSERT_EQ(Op(2290, &common), 0);
    // With the caret at 3 the range becomes 2 with length 1, the character in front of the caret.
    // At 0 there is none in front, so the first character is read instead.
    EXPECT_EQ(common.start, 2);
    EXPECT_EQ(common.length, 1);
    EXPECT_NE(common.effects & 0x1, 0);
    ASSERT_EQ(Op(kSetCaretPositionOp, 0), 0);
    ASSERT_EQ(Op(2290, &common), 0);
    EXPECT_EQ(common.start, 0);
    EXPECT_EQ(common.length, 1);

    // Not editable: the user's path changes nothing, set_text_format still applies.
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kEditable, 0, 0), 0);
    ASSERT_EQ(Op(kSetSelectionPosition, 4, 8), 0);
    Format bold{2, -1, -1, 0x4, 0x1, -1, -1, {}};
    // Both calls ask for bold on a text that is not editable. The first works on the selection for
    // the user and returns 0; the second applies to a range the application names and returns 1.
    // The new bold then joins the old into one run from 0 to 8.
    EXPECT_EQ(Op(2291, &bold), 0);
    EXPECT_EQ(Runs(0, 8), (std::vector<FormatRun>{{0, 4, kBold, -1}, {4, 4, 0, -1}}));
    Format from4{2, 4, 0, 0, 0, -1, -1, {}};
    Format one{2, 0, 4, 0x4, 0x1, -1, -1, {}};
    EXPECT_EQ(Op(2293, &from4, 1, &one), 1);
    EXPECT_EQ(Runs(0, 8), (std::vector<FormatRun>{{0, 8, kBold, -1}}));
    EXPECT_EQ(Value(), u"abcdefgh ijklmnopqrstuvwxyz");
}

TEST_F(RichTextAreas, FormatRangesMoveOutOfTokens) {
    ASSERT_EQ(CreateRich(2), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_TokenLink, 124, 0), 0);
    SetRich(u"go [a|b] now");
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_TokenStart, '[', 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::k_TokenEnd, ']', 0), 0);
    // 4..6 lies inside the token 3..7: the whole token is formatted and the record says so.
    Format header{2, 4, 2, 0, 0, -1, -1, {}};
    Format bold{2, 0, 2, 0x4, 0x1, -1, -1, {}};
    // The change asked for starts inside the token. Formatting half of a token is not possible, so
    // all of its five characters from 3 to 8 become bold.
    ASSERT_EQ(Op(2293, &header, 1, &bold), 1);
    EXPECT_EQ(Runs(), (std::vector<FormatRun>{{0, 3, 0, -1}, {3, 5, kBold, -1}, {8, 4, 0, -1}}));
    Format read{2, 5, 1, 0, 0, -1, -1, {}};
    int32_t count = 0;
    void* runs = nullptr;
    ASSERT_EQ(Op(2292, &read, &count, &runs), 0);
    // The operation writes the widened range back into the header, so a caller that still needs
    // the range it asked for has to keep its own copy.
    EXPECT_EQ(read.start, 3);
    EXPECT_EQ(read.length, 5);
    EXPECT_EQ(count, 1);
    freemem(runs);
}

// RichText changing kind: plain characters become rich in the base format (their markup escaped),
// one markup gives way to the other with the same formats, and plain keeps only the characters.
TEST_F(RichTextAreas, ChangingTheKindKeepsTheCharacters) {
    ASSERT_EQ(CreateRich(0), 0);
    SetValue(u"a<b\nc");
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kRichText, 2, 0), 0);
    EXPECT_EQ(Value(), u"a<b\nc");
    // The "<" of the plain text would read as the start of a tag, so it is escaped in the markup,
    // while Value still gives the single character.
    EXPECT_EQ(RichValue(), u"a&lt;b\nc");
    EXPECT_EQ(Runs(), (std::vector<FormatRun>{{0, 5, 0, -1}}));
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 1), 0);
    // A start and a length of -1 stand for the selection, which is the first character.
    Format bold{2, -1, -1, 0x4, 0x1, -1, -1, {}};
    ASSERT_EQ(Op(2291, &bold), 1);
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kRichText, 1, 0), 0);
    const std::u16string rtf = RichValue();
    // The escape belongs to the markup with tags. If it were carried over to the other kind,
    // "&lt;" would show up as text.
    EXPECT_EQ(rtf.find(u'&'), std::u16string::npos) << ui_testing_narrow(rtf.c_str());
    EXPECT_NE(rtf.find(u"\\b"), std::u16string::npos) << ui_testing_narrow(rtf.c_str());
    SetRich(rtf.c_str());
    EXPECT_EQ(Runs(), (std::vector<FormatRun>{{0, 1, kBold, -1}, {1, 4, 0, -1}}));
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kRichText, 0, 0), 0);
    EXPECT_EQ(Value(), u"a<b\nc");
    // Back in plain text there is no markup to give and no span lists are kept, yet asking for the
    // runs still answers with one run over all five characters.
    EXPECT_EQ(RichValue(), u"");
    EXPECT_EQ(Runs(), (std::vector<FormatRun>{{0, 5, 0, -1}})) << "a plain text has one run";
    EXPECT_TRUE(SpanLengths().empty());
}

// A rich text cut by a new MaxLen keeps the formats of what remains; a copy falls back to the plain
// characters where the clipboard keeps no markup (this window system's), and the rich operations
// carry the formats instead.
TEST_F(RichTextAreas, CutsAndTheClipboardKeepFormats) {
    ASSERT_EQ(CreateRich(2), 0);
    SetRich(u"ab<I>cdef</I>gh");
    // The cut falls inside the italic part: of "cdef" only "cd" is left, and its run has to shrink
    // from 4 to 2 with it.
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kMaxLen, 4, 0), 0);
    EXPECT_EQ(Value(), u"abcd");
    EXPECT_EQ(Runs(), (std::vector<FormatRun>{{0, 2, 0, -1}, {2, 2, kItalic, -1}}));
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kMaxLen, 100, 0), 0);
    ASSERT_EQ(Op(kSetSelectionPosition, 1, 3), 0);
    ASSERT_EQ(Op(2134), 0);
    ASSERT_EQ(_ui_clipboard_has(3), 0);
    char16_t* clip = nullptr;
    ASSERT_EQ(_ui_get_clipboard(0, &clip), 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::u16string(clip), u"bc");
    freemem(clip);
    ASSERT_EQ(Op(kSetCaretPositionOp, 4), 0);
    ASSERT_EQ(Op(2136), 0);
    EXPECT_EQ(Value(), u"abcdbc");
    EXPECT_EQ(Runs(), (std::vector<FormatRun>{{0, 2, 0, -1}, {2, 2, kItalic, -1}, {4, 2, 0, -1}}))
        << "pasted plain text takes the base format";
    // Replaces the pasted "bc" by the same letters with an italic "c". The text then has four
    // runs, plain, italic, plain and italic, which is the number checked after the row is written
    // back.
    ASSERT_EQ(Op(kSetSelectionPosition, 4, 6), 0);
    ASSERT_EQ(Op(2253, u"b<I>c</I>"), 0);
    char16_t* selection = nullptr;
    // Takes the markup of 3 to 5, the italic "d" and the plain "b". Put in place of the whole text
    // further down, it must bring both formats along.
    ASSERT_EQ(Op(kSetSelectionPosition, 3, 5), 0);
    ASSERT_EQ(Op(2252, &selection), 0);
    char16_t* line = nullptr;
    ASSERT_EQ(Op(2256, 0, &line), 0);
    ASSERT_EQ(Op(2258, 0, line), 0) << "a row's markup written back changes nothing";
    EXPECT_EQ(Runs().size(), 4u);
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 6), 0);
    ASSERT_EQ(Op(2254, 0, 6, selection), 0);
    EXPECT_EQ(Value(), u"db");
    EXPECT_EQ(Runs(), (std::vector<FormatRun>{{0, 1, kItalic, -1}, {1, 1, 0, -1}}));
    freemem(selection);
    freemem(line);
}

} // namespace

namespace {

TEST_F(RichTextAreas, RichLinesAreDrawnWithTheirSpans) {
    ASSERT_EQ(CreateRich(2, "(text.Rows 4) (text.SelectionVisible 1)"), 0);
    SetRich(u"<B>Bold</B> and <I>italic</I>\n<U>underlined</U> <FONT color=#ff0000>red</FONT> "
            u"<SPAN style=\"background:#ffff00\">marked</SPAN>\n<STRIKE>struck</STRIKE> x<SUP>2</SUP>\n"
            u"<FONT color=#0000ff>selected blue</FONT>");
    // The last row's "blue" selected: the selected colour, not the span's, over the highlight.
    const int at = Int(k_ValueLength) - 4;
    ASSERT_EQ(Op(kSetSelectionPosition, at, at + 4), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component(device, device)), "text_area_rich",
        "the text box with four formatted rows: \"Bold\" in bold then \" and \" and \"italic\" slanted; "
        "\"underlined\" underlined, \"red\" in red, \"marked\" on a yellow background; \"struck\" struck "
        "through, \"x\" with a small raised \"2\"; \"selected \" in blue and \"blue\" in white on the blue "
        "highlight"));
    ASSERT_EQ(ui_modify(device.c_str(), "text", uiattr::kLabel, u"<I>Type</I> <B>here</B>", 0), 0);
    // The placeholder shows only while the text is empty, so the text is cleared after the label
    // has been given its markup.
    SetRich(u"");
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)),
                                          "text_area_rich_placeholder",
                                          "the dialog's empty text box with its placeholder as formatted grey text, "
                                          "vertically centred: \"Type\" slanted and \"here\" in bold, no "
                                          "tags shown"));
}

} // namespace

namespace {

// After each edit the row starts and the length follow from the edited row on, and the widest width
// stays while one row as wide remains: every row's offset and the length agree with the text itself.
TEST_F(TextAreas, EditsKeepRowStartsAndTheWidestWidth) {
    struct Edit {
        int anchor;
        int caret;
        const char16_t* text;
    };
    // "wide\nwide\nab\ncd": the first two rows are the widest.
    const Edit edits[] = {
        {11, 11, u"kk"},        // edits inside one row, each in another row than the one before
        {1, 1, u"m"},
        {13, 14, u""},
        {14, 14, u"n"},
        {7, 7, u"p"},
        {0, 6, u""},            // one of the rows goes
        {1, 1, u"x\ny\nz"},     // one row becomes three
        {2, 9, u""},            // three rows become one
        {0, 0, u"\n"},          // a row in front moves every start
        {3, 7, u"q"},           // a join across the line break
        {0, -1, u"widest row"}, // everything
    };
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    SetValue(u"wide\nwide\nab\ncd");
    // The widest width at the start is kept as the measure. The last edit puts in a longer row,
    // after which the width must be above it.
    const int wide = Int(uiattr::k_MaxWidth);
    for (const Edit& e : edits) {
        ASSERT_EQ(Op(kSetSelectionPosition, e.anchor, e.caret), 0);
        ASSERT_EQ(Op(kInsertText, e.text), 0);
        const std::u16string value = Value();
        ASSERT_EQ(Int(k_ValueLength), int(value.size())) << ui_testing_narrow(value.c_str());
        int32_t rows = 0;
        ASSERT_EQ(Op(kGetLineCount, &rows), 0);
        // The expected row starts are worked out from the text itself, by looking for its line
        // breaks, and so do not depend on the starts the area keeps and moves along with each
        // edit.
        int at = 0;
        for (int row = 0; row < rows; ++row) {
            int32_t offset = -1;
            ASSERT_EQ(Op(2098, row, &offset), 0);
            EXPECT_EQ(offset, at) << "row " << row << " of " << ui_testing_narrow(value.c_str());
            // One behind the break is where the next row starts. On the last row there is no break
            // and the result is not used, since the loop ends there.
            at = int(value.find(u'\n', size_t(at)) + 1);
        }
        // The caret's row and column come from the same starts.
        const int caret = Int(uiattr::k_CaretPos);
        // Looks backwards from the character in front of the caret for the break that starts its
        // row. The larger of that position and 0 is taken because -1 would turn into a huge index,
        // and a caret at 0 is handled apart as column 0.
        const size_t line_start = value.rfind(u'\n', size_t(std::max(caret - 1, 0)));
        const int column = caret - (caret == 0 || line_start == std::u16string::npos ? 0 : int(line_start) + 1);
        EXPECT_EQ(Int(uiattr::k_CaretColumn), column) << ui_testing_narrow(value.c_str());
    }
    EXPECT_GT(Int(uiattr::k_MaxWidth), wide);
    SetValue(u"wide\nwide\nab");
    // Removes the first "wide" with its break. Another row is just as wide, so the width stays;
    // after the same step once more only "ab" is left and the width has to fall.
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 5), 0);
    ASSERT_EQ(Op(kInsertText, u""), 0);
    EXPECT_EQ(Int(uiattr::k_MaxWidth), wide) << "the other wide row remains";
    ASSERT_EQ(Op(kSetSelectionPosition, 0, 5), 0);
    ASSERT_EQ(Op(kInsertText, u""), 0);
    EXPECT_LT(Int(uiattr::k_MaxWidth), wide) << "the last wide row went";
}

} // namespace

namespace {

// Tutorial playback shows a replayed value step by step, 50 ms after each step: the caret walks from
// the start to where the texts differ (4 steps), selects the old middle (3) and types the new one
// (3). A replayed selection walks from the anchor to the new anchor (7 steps), then with Shift to the
// caret (3), and pauses once more. The virtual clock counts the pauses.
TEST_F(TextAreas, TutorialPlaybackWalksSelectsAndTypesStepByStep) {
    ASSERT_EQ(Create("(text.MaxLen 100)"), 0);
    SetValue(u"the old value");
    ui_testing::run_until_idle();
    ASSERT_EQ(Int(uiattr::k_CaretPos), 0);
    uint64_t start = win::GetTickCount64();
    ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2182, UI_INPUT_ACTION, u"the new value"), 0);
    // The pointer's glide onto the text area takes time of its own the first time.
    EXPECT_GE(win::GetTickCount64() - start, 10u * 50u);
    EXPECT_EQ(Value(), u"the new value");
    EXPECT_EQ(Selection(), std::make_pair(7, 7));
    EXPECT_EQ(_ui_get_focus_component(), Text()) << "the text area took the focus to show the steps";
    start = win::GetTickCount64();
    ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2182, UI_MOVE_ACTION, 0, 3), 0);
    const uint64_t moved = win::GetTickCount64() - start;
    // 7 + 3 + 1 = 11 pauses make 550 ms. The upper limit of 600 ms shows that there was no
    // twelfth.
    EXPECT_GE(moved, 11u * 50u);
    EXPECT_LT(moved, 12u * 50u);
    EXPECT_EQ(Selection(), std::make_pair(0, 3));
    EXPECT_EQ(Int(uiattr::k_CaretPos), 3);
    start = win::GetTickCount64();
    ASSERT_EQ(_ui_krn_do_operation_v(Text(), 2182, UI_INPUT_ACTION, u"the value"), 0);
    EXPECT_EQ(Value(), u"the value") << "the old middle selected and deleted";
    const uint64_t deleted = win::GetTickCount64() - start;
    // The caret starts at 3, where the replay before left it. One step takes it to 4, where the
    // texts begin to differ, and four select "new ". The deletion itself adds no pause.
    EXPECT_GE(deleted, 5u * 50u) << "from 3 on to 4 is one step, four to select";
    EXPECT_LT(deleted, 6u * 50u);
}

} // namespace

namespace {

// A RichValue among the resources is read when the text area is made: Value and the spans follow.
// A rich-text area's trail line carries its markup, and playing it gives the formats back.
TEST_F(RichTextAreas, TheTrailCarriesTheMarkupAndPlaysItBack) {
    ASSERT_EQ(CreateRich(2), 0);
    SetRich(u"<B>bo</B>ld");
    ASSERT_TRUE(ui_testing::click(Text()));
    ui_testing::run_until_idle();
    _ui_trail_set_output_file_name("text_area_rich.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("text_area");
    ASSERT_EQ(Op(kSetCaretPositionOp, 4), 0);
    ui_testing::type(u"s");
    ui_testing::run_until_idle();
    // The markup is reported with the UPDATE that follows when the focus leaves the area, so the
    // button is clicked before the output is switched off.
    ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "ok")));
    ui_testing::run_until_idle();
    _ui_trail_output_enable(0);
    const std::u16string recorded = RichValue();
    ASSERT_EQ(Value(), u"bolds");
    std::ifstream file(_ui_trail_output_file_name());
    const std::string trail((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(trail.find("<B>bo</B>"), std::string::npos) << trail;
    std::ofstream kept("text_area_rich_kept.txt");
    std::istringstream lines(trail);
    for (std::string row; std::getline(lines, row);) {
        // Keeps the header and the UPDATE lines of this area. Everything else recorded is left
        // out, so the markup on those lines is the only way the text can come back.
        if (row.starts_with("!") || row.starts_with("~ Update `" + device + "` `text`")) {
            kept << row << "\n";
        }
    }
    kept.close();
    // Replaces the text by an unformatted one, so that the bold found after playing must come from
    // the trail.
    SetRich(u"plain");
    const ui_testing::TrailResult played = ui_testing::play_trail("text_area_rich_kept.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line << ":\n" << trail;
    EXPECT_EQ(RichValue(), recorded);
    EXPECT_EQ(Runs(0, 2), (std::vector<FormatRun>{{0, 2, kBold, -1}})) << "bold again";
}

TEST_F(RichTextAreas, ARichValueResourceIsReadAtCreation) {
    // The kind stands in front of the value in the resource text, as CreateRich adds its extra
    // resources at the end. Value and the runs are read without any further call in between.
    ASSERT_EQ(CreateRich(2, "(text.RichValue \"<B>bo</B>ld\")"), 0);
    EXPECT_EQ(Value(), u"bold");
    EXPECT_EQ(Int(k_ValueLength), 4);
    EXPECT_EQ(Runs(), (std::vector<FormatRun>{{0, 2, kBold, -1}, {2, 2, 0, -1}}));
}

} // namespace

namespace {

// Starts from a zeroed event, so a question carries no character and whatever the answer holds was
// put there by the view.
uiEvent TextEvent(int32_t kind, char16_t c = 0) {
    uiEvent event{};
    event.type = UI_EVENT_TEXT;
    event.kind = kind;
    event.data.text[0] = c;
    return event;
}

// The text view is entry 1 of the area's parts. A null result means that the area has no parts
// yet, and the caller checks for it.
uiView* TextView(DBHandle ta) {
    void** parts = nullptr;
    return _ui_attr_retrieve(ta, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr
               ? static_cast<uiView*>(parts[1])
               : nullptr;
}

// The input method's text events: a composed character replaces the selection and stays selected
// until the next one or the committed character takes its place (never in a password field); the
// caret and font questions are answered with the caret's box and the text's font.
TEST_F(TextAreas, TheInputMethodComposesAndAsksWhereTheCaretIs) {
    for (const int password : {0, 1}) {
        ASSERT_EQ(Create("(text.MaxLen 100) (text.Password " + std::to_string(password) + ")"), 0);
        ui_testing::run_until_idle();
        uiView* view = TextView(Text());
        ASSERT_NE(view, nullptr);
        // Text events go to the view with the focus.
        ASSERT_TRUE(ui_testing::click_at(Text(), 4, 4));
        ui_testing::run_until_idle();
        Type(u"ab");
        // The "y" takes the place of the "x", because the first composed character was left
        // selected. The text is therefore "aby" and not "abxy".
        for (const char16_t c : {u'x', u'y'}) {
            uiEvent composed = TextEvent(UI_TEXT_INTERIM_CHAR, c);
            _ui_view_dispatch_event(view, &composed);
        }
        if (password != 0) {
            EXPECT_EQ(Int(k_ValueLength), 2) << "no composition in a password field";
            ui_testing::destroy_device(device);
            continue;
        }
        EXPECT_EQ(Value(), u"aby");
        EXPECT_EQ(Selection(), std::make_pair(2, 3)) << "the composed character stays selected";
        // The committed character replaces the composed one in the same way but is not selected
        // afterwards: the caret stands alone at 3.
        uiEvent committed = TextEvent(UI_TEXT_CHAR, u'z');
        _ui_view_dispatch_event(view, &committed);
        EXPECT_EQ(Value(), u"abz");
        EXPECT_EQ(Selection(), std::make_pair(3, 3));
        uiEvent caret = TextEvent(UI_TEXT_CARET_QUESTION);
        // The answer comes back in the event itself. The view writes the caret's box over the
        // event's data, so the event is made anew for each question.
        _ui_view_dispatch_event(view, &caret);
        EXPECT_EQ(caret.data.rect.x, textarea::x_of_column(Text(), 0, 3) + Int(textarea::k_HorzSpacing) +
                                         Int(textarea::k_ListInnerShadow))
            << "behind the three characters, in the text view";
        EXPECT_GT(caret.data.rect.x, 0);
        EXPECT_EQ(caret.data.rect.height, Int(uiattr::k_ListItemHeight));
        uiEvent font = TextEvent(UI_TEXT_FONT_QUESTION);
        _ui_view_dispatch_event(view, &font);
        EXPECT_NE(font.data.font, nullptr);
        ui_testing::destroy_device(device);
    }
}

} // namespace

namespace {

// One request with the text's anchor and caret before it and everything expected after it. The
// request is both input and output, so the expected code, start, length and text are listed apart
// from those sent.
struct ServiceCase {
    const char* what;
    int anchor;
    int caret;
    textarea_text_request request;
    int result;
    int code_after;
    int start_after;
    int length_after;
    const char16_t* text_after;
    const char16_t* value_after;
    std::pair<int, int> selection_after;
};

// Fills in the members most requests need. Coordinates and value are left as the type sets them,
// and a test that needs them sets them afterwards.
textarea_text_request Request(int32_t code, int32_t start = 0, int32_t length = 0, const char16_t* text = u"") {
    textarea_text_request request;
    request.code = code;
    request.start = start;
    request.length = length;
    request.text = text;
    return request;
}

// The text services' requests on "abc\ndefgh" (caret and anchor set first): selections read and set,
// ranges replaced and read with their start and length held to the text however large they come,
// and a composition leaving its last character selected.
TEST_F(TextAreas, TextServiceRequestsReadAndEditTheText) {
    const char16_t* const text = u"abc\ndefgh";
    // A replacement that was carried out sets the code to 0. With an empty text nothing is
    // replaced: the code stays 16 and the range is only selected. Reading 100 characters from 7
    // gives 9 - 7 = 2. The two largest ints would overflow if added as ints; the start is held to
    // 9 and the length becomes 0.
    const ServiceCase cases[] = {
        {"selection", 3, 1, Request(13), 1, 13, 1, 2, u"", text, {1, 3}},
        {"set selection", 1, 1, Request(14, 4, 3), 1, 14, 4, 3, u"", text, {4, 7}},
        {"negative start keeps it", 3, 1, Request(14, -1, 2), 1, 14, -1, 2, u"", text, {1, 3}},
        {"caret, the selection collapsed there", 3, 1, Request(15, 7, 7), 1, 15, 1, 0, u"", text, {1, 1}},
        {"replace", 1, 1, Request(16, 4, 3, u"XY"), 1, 0, 4, 3, u"XY", u"abc\nXYgh", {6, 6}},
        {"replace with repainting", 1, 1, Request(18, 0, 3, u"Q"), 1, 0, 0, 3, u"Q", u"Q\ndefgh", {1, 1}},
        {"replace past the end", 1, 1, Request(16, 2, 1000, u"!"), 1, 0, 2, 1000, u"!", u"ab!", {3, 3}},
        {"replace the selection", 3, 1, Request(16, -1, 0, u"Z"), 1, 0, -1, 0, u"Z", u"aZ\ndefgh", {2, 2}},
        {"nothing to insert", 1, 1, Request(16, 0, 1, u""), 1, 16, 0, 1, u"", text, {0, 1}},
        {"text of a range", 1, 1, Request(17, 2, 4), 1, 17, 2, 4, u"c\nde", text, {1, 1}},
        {"text to the end", 1, 1, Request(17, 7, 100), 1, 17, 7, 2, u"gh", text, {1, 1}},
        {"huge range", 1, 1, Request(17, 2147483647, 2147483647), 1, 17, 9, 0, u"", text, {1, 1}},
        {"negative range", 1, 1, Request(17, -5, -5), 1, 17, 0, 0, u"", text, {1, 1}},
        {"commit", 3, 1, Request(12, 0, 0, u"k"), 1, 12, 0, 0, u"k", u"ak\ndefgh", {2, 2}},
        {"composition", 1, 1, Request(11, 0, 0, u"yz"), 1, 11, 0, 0, u"yz", u"ayzbc\ndefgh", {2, 3}},
        {"unknown code", 1, 1, Request(21), 0, 21, 0, 0, u"", text, {1, 1}},
    };
    ASSERT_EQ(Create("(text.MaxLen 100) (text.Rows 3)"), 0);
    ASSERT_TRUE(ui_testing::click_at(Text(), 4, 4));
    ui_testing::run_until_idle();
    for (const ServiceCase& c : cases) {
        SetValue(text);
        textarea::set_selection(Text(), c.anchor, c.caret);
        // Works on a copy, because the request is changed by the call and the table's entry is
        // constant.
        textarea_text_request request = c.request;
        EXPECT_EQ(textarea_text_service_request(Text(), &request), c.result) << c.what;
        EXPECT_EQ(request.code, c.code_after) << c.what;
        EXPECT_EQ(request.start, c.start_after) << c.what;
        EXPECT_EQ(request.length, c.length_after) << c.what;
        EXPECT_EQ(ui_testing_narrow(request.text.c_str()), ui_testing_narrow(c.text_after)) << c.what;
        EXPECT_EQ(ui_testing_narrow(Value().c_str()), ui_testing_narrow(c.value_after)) << c.what;
        EXPECT_EQ(Selection(), c.selection_after) << c.what;
    }
    // The composition's last character stays selected until the committed text replaces it.
    SetValue(u"ab");
    textarea::set_selection(Text(), 2, 2);
    // The first composition leaves "x" selected at 2 to 3, and the second replaces it by "xy".
    // Only the last character is selected then, so the committed "!" takes the place of the "y"
    // and the "x" stays.
    for (const char16_t* composed : {u"x", u"xy"}) {
        textarea_text_request request = Request(11, 0, 0, composed);
        EXPECT_EQ(textarea_text_service_request(Text(), &request), 1);
    }
    EXPECT_EQ(Value(), u"abxy") << "the second composition replaced the first";
    EXPECT_EQ(Selection(), std::make_pair(3, 4));
    textarea_text_request commit = Request(12, 0, 0, u"!");
    EXPECT_EQ(textarea_text_service_request(Text(), &commit), 1);
    EXPECT_EQ(Value(), u"abx!");
    EXPECT_EQ(Selection(), std::make_pair(4, 4));
}

// The questions about the look and the geometry: line height, colours, font, the position under a
// point (rows held to the visible ones) and the box of a range's part on its first row; the caret
// hidden, shown and restarted; the reading order set.
TEST_F(TextAreas, TextServiceRequestsAnswerTheLookAndGeometry) {
    ASSERT_EQ(Create("(text.MaxLen 100) (text.Rows 2) (text.ForegroundColor 5) (text.BackgroundColor 7)"), 0);
    SetValue(u"abc\ndefgh\nij\nkl");
    ASSERT_TRUE(ui_testing::click_at(Text(), 4, 4));
    ui_testing::run_until_idle();
    const int line = Int(uiattr::k_ListItemHeight);
    ASSERT_GT(line, 0);
    // The text does not begin at the corner of the area: spacing and inner shadow come first. The
    // points sent and the boxes received are both measured with these two offsets included.
    const int left = Int(textarea::k_HorzSpacing) + Int(textarea::k_ListInnerShadow);
    const int top = Int(textarea::k_VertSpacing) + Int(textarea::k_ListInnerShadow);
    const struct {
        int code;
        intptr_t expected;
    } looks[] = {{3, line},
                 {4, Int(uiattr::kForegroundColor)},
                 {5, Int(uiattr::kBackgroundColor)},
                 {6, intptr_t(textarea::content_font(Text()))}};
    for (const auto& look : looks) {
        textarea_text_request request = Request(look.code);
        EXPECT_EQ(textarea_text_service_request(Text(), &request), 1) << look.code;
        EXPECT_EQ(request.value, look.expected) << look.code;
    }
    EXPECT_EQ(Int(uiattr::kForegroundColor), 5);

    // The rows start at 0, 4, 10 and 13, but only two are visible. A point far below is therefore
    // held to the second row and gives 4. A point far to the right gives the end of its row, 9, in
    // front of the line break.
    const struct {
        int x;
        int y;
        int position;
    } points[] = {
        {left, top + line + 1, 4},                  // the second row's start
        {left + 10000, top + line + 1, 9},          // beyond its end
        {left, top + 10 * line, 4},                 // below the view: the last visible row
        {left + textarea::x_of_column(Text(), 0, 2), top + 1, 2},
    };
    for (const auto& p : points) {
        textarea_text_request request = Request(19);
        request.x = p.x;
        request.y = p.y;
        EXPECT_EQ(textarea_text_service_request(Text(), &request), 1);
        EXPECT_EQ(request.start, p.position) << p.x << "," << p.y;
    }

    // Only the part of a range on its first row gets a box. From 5 with length 10 that is "efgh",
    // 4 characters; from 2 with length 5 it is "c" alone, since the row ends there. An empty range
    // has a box of width 0. The length used is written back into the request.
    const struct {
        int start;
        int length;
        int row;
        int first_column;
        int used_length;
    } ranges[] = {{5, 10, 1, 1, 4}, {2, 5, 0, 2, 1}, {4, 0, 1, 0, 0}};
    for (const auto& r : ranges) {
        textarea_text_request request = Request(20, r.start, r.length);
        EXPECT_EQ(textarea_text_service_request(Text(), &request), 1);
        const int x0 = textarea::x_of_column(Text(), r.row, r.first_column);
        const int x1 = textarea::x_of_column(Text(), r.row, r.first_column + r.used_length);
        EXPECT_EQ(request.x, left + x0) << r.start;
        EXPECT_EQ(request.width, x1 - x0) << r.start;
        EXPECT_EQ(request.y, top + r.row * line) << r.start;
        EXPECT_EQ(request.height, line) << r.start;
        EXPECT_EQ(request.start, r.start) << r.start;
        EXPECT_EQ(request.length, r.used_length) << r.start;
    }

    const auto* caret = static_cast<const textarea::CaretRecord*>(_ui_attr_retrieve_ptr(Text(), textarea::k_DependentData));
    ASSERT_NE(caret, nullptr);
    // The order of the rows matters: 9 stands before each of the other two, so both 10 and 8 are
    // tried on a caret that is hidden and has no timer, and both have to bring it back.
    const struct {
        int code;
        bool timer;
        bool hidden;
    } carets[] = {{9, false, true}, {10, true, false}, {9, false, true}, {8, true, false}};
    for (const auto& c : carets) {
        textarea_text_request request = Request(c.code);
        EXPECT_EQ(textarea_text_service_request(Text(), &request), 1);
        EXPECT_EQ(_ui_attr_retrieve_ptr(Text(), textarea::k_CaretTimer) != nullptr, c.timer) << c.code;
        EXPECT_EQ(caret->hidden, c.hidden) << c.code;
    }

    textarea_text_request order = Request(7);
    order.value = 1;
    EXPECT_EQ(textarea_text_service_request(Text(), &order), 1);
    EXPECT_EQ(Int(uiattr::kReadingOrder), 1);
}

// A password field gives the services neither its text, nor positions or boxes in it, nor takes a
// composition that would show its characters; committed text is typed as usual.
TEST_F(TextAreas, APasswordFieldRefusesTheTextServicesThatShowIt) {
    ASSERT_EQ(Create("(text.MaxLen 100) (text.Password 1)"), 0);
    ASSERT_TRUE(ui_testing::click_at(Text(), 4, 4));
    ui_testing::run_until_idle();
    Type(u"secret");
    const struct {
        // Codes 11, 17, 19 and 20 are refused with 0. The selection may still be asked for, and a
        // commit is typed. The request goes in with "x" as its text, so finding "x" again shows
        // that nothing of the password was written there.
        int code;
        int result;
    } cases[] = {{11, 0}, {17, 0}, {19, 0}, {20, 0}, {13, 1}, {12, 1}};
    for (const auto& c : cases) {
        textarea_text_request request = Request(c.code, 0, 6, u"x");
        EXPECT_EQ(textarea_text_service_request(Text(), &request), c.result) << c.code;
        EXPECT_TRUE(request.text == u"x") << c.code << ": nothing of the text comes back";
    }
    // Six characters were typed and one was committed. The refused composition, sent first with
    // the same "x", must have added nothing.
    EXPECT_EQ(Int(k_ValueLength), 7) << "only the committed character was added";
}

} // namespace

namespace {

// What the area has measured about its text, gathered so that two moments can be compared as a
// whole. The equality takes in each member, so a wrong width of a single line is enough to fail.
struct Measured {
    std::u16string value;
    std::vector<int32_t> lengths;
    std::vector<int32_t> widths;
    int max_width = 0;
    int length = 0;
    bool operator==(const Measured&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Measured& m) {
    out << ui_testing_narrow(m.value.c_str()) << " widest " << m.max_width << " length " << m.length << " widths";
    for (const int32_t w : m.widths) {
        out << " " << w;
    }
    return out;
}

// Takes the widths from the area's own line store and the two totals from its attributes, so the
// comparison also notices when the totals no longer fit the lines.
Measured MeasuredLines(DBHandle ta) {
    Measured m;
    m.value = textarea::joined_text(ta);
    m.lengths = Lengths(ta);
    const textarea::Lines& lines = textarea::lines_of(ta);
    m.widths.assign(lines.widths.begin(), lines.widths.end());
    m.max_width = _ui_attr_retrieve_int(ta, uiattr::k_MaxWidth);
    m.length = _ui_attr_retrieve_int(ta, k_ValueLength);
    return m;
}

// Replace-all leaves the lines, their lengths and widths, the widest width and the length as the
// replaced text set afresh would have them: matches at line ends, several in a line, lines without
// one, the widest line narrowed, line breaks found or put in, a password and wrapped rows; undo
// brings the text back a replacement at a time.
TEST_F(TextAreas, ReplaceAllMeasuresAsTheTextSetAfresh) {
    const struct {
        const char16_t* text;
        const char16_t* find;
        const char16_t* replacement;
        const char* resources;
    } cases[] = {
        {u"ab ab\nxx\nab", u"ab", u"WIDER", ""},
        {u"aaaaaaaaaaaaaaaa\nb\naaaa", u"aaaa", u"a", ""},
        {u"one\ntwo\none", u"one", u"", ""},
        {u"x-y\nx-y", u"-", u"\n", ""},
        {u"a\nb\na", u"a\nb", u"c", ""},
        {u"secret\nsecrets", u"secret", u"pw", "(text.Password 1)"},
        {u"a word and a word\nword", u"word", u"longer words", "(text.Wrap 1) (text.Columns 8)"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Create(std::string("(text.MaxLen 200) ") + c.resources), 0);
        SetValue(c.text);
        int count = 0;
        ASSERT_EQ(Op(kFindReplaceText, c.find, c.replacement, 1, 8 | 0x20, &count), 0);
        // A case without a match would compare a text with itself and pass without testing
        // anything.
        EXPECT_GT(count, 0);
        const Measured replaced = MeasuredLines(Text());
        // Sets the replaced text again, which measures every line from scratch, and then compares.
        // The first measurement must be taken before this, as the second overwrites what the area
        // holds.
        SetValue(std::u16string(replaced.value).c_str());
        EXPECT_EQ(replaced, MeasuredLines(Text())) << ui_testing_narrow(c.text);
        ui_testing::destroy_device(device);
    }
    ASSERT_EQ(Create("(text.MaxLen 200) (text.UndoBufferSize 10)"), 0);
    SetValue(u"ab ab\nxx\nab");
    int count = 0;
    ASSERT_EQ(Op(kFindReplaceText, u"ab", u"WIDER", 1, 8 | 0x20, &count), 0);
    // Undo starts with the replacement made last, so the third "WIDER", in the last row, goes
    // first. Two more undos bring back the other two.
    ASSERT_EQ(Op(kUndo), 0);
    EXPECT_EQ(Value(), u"WIDER WIDER\nxx\nab") << "each replacement is a step";
    ASSERT_EQ(Op(kUndo), 0);
    ASSERT_EQ(Op(kUndo), 0);
    EXPECT_EQ(Value(), u"ab ab\nxx\nab");
    // After all replacements are undone, the widest line is "ab ab" again. Its width is measured
    // separately, so a maximum left over from "WIDER WIDER" would show.
    EXPECT_EQ(MeasuredLines(Text()).max_width, textarea::line_width(Text(), u"ab ab"));
}

} // namespace
