// A dialog of typed fields and a radio group from resource text: its looks (normal, a radio item
// held, insensitive, the integer field focused) and a trail that drives it, recorded again with the
// password field's text masked.
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/menus/detail/option_menu.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace win = plat::win;
using win::test::KeyAction;
using win::test::MouseButton;

// Each test gets a dialog built from kChoices, drives it by simulated input or a played trail, and
// checks it by golden images, by text or by attributes. TypeInto puts text into a field and
// settles where the focus goes next; Values turns what the components then hold into lines of
// text. The typing test joins those lines with the trail written since a starting offset, while
// the playback test compares them with literal text. Both share the selects counter, so each sets
// it to zero before counting.
enum : int { kItemIndexInquireOp = 2280 };

const char kChoices[] =
    "(Dialog choices (Components (Label countLabel) (InputPanel count) (Label sizeLabel) (InputPanel size)"
    " (Label partLabel) (InputPanel part) (Label secretLabel) (InputPanel secret) (RadioGroup shape)"
    " (Label fruitLabel) (OptionMenu fruit) (Label levelLabel) (OptionMenu level) (PushButton ok))"
    " (Resources (.Label \"Choices\")"
    " (.Layout (Grid (Rows 1 1 1 1 1 1 1) (Cols 1 1) countLabel count sizeLabel size partLabel part"
    " secretLabel secret fruitLabel fruit levelLabel level shape ok))"
    " (countLabel.Label \"Count\") (count.InputType 2) (count.MinInteger 0) (count.MaxInteger 10)"
    " (sizeLabel.Label \"Size\") (size.InputType 3) (size.Digits 2)"
    " (partLabel.Label \"Part\") (part.InputType 4)"
    " (secretLabel.Label \"Secret\") (secret.Password 1)"
    " (shape.Names \"round\" \"square\" \"star\") (shape.Labels \"&Round\" \"S&quare\" \"S&tar\")"
    " (shape.Columns 2) (ok.Label \"OK\")"
    " (fruitLabel.Label \"Fruit\") (fruit.Editable 1) (fruit.MatchLength 2)"
    " (levelLabel.Label \"Level\") (level.InputType 2) (level.Integers 1 2 3) (level.Integer 2)"
    " (fruit.Names \"apple\" \"apricot\" \"banana\") (fruit.Labels \"apple\" \"apricot\" \"banana\")))";

class Choices : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    // The dialog is made again for each test, so values, selections and actions left by one test
    // do not reach the next. The device name is fixed, so only one such dialog can exist at a
    // time.
    void SetUp() override { ASSERT_EQ(ui_testing::create_device("choices", kChoices), 0); }
    void TearDown() override { ui_testing::destroy_device("choices"); }
    // Looks a component up by name at each call, so a handle is not kept across a dialog that is
    // destroyed and made again. The dialog itself is reached by its own name, as in C("choices").
    static DBHandle C(const char* name) { return ui_testing::component("choices", name); }
};

TEST_F(Choices, Looks) {
    // The value is passed by address. The temporary double lives until the end of the full
    // expression, which is long enough for the call to read it.
    ASSERT_EQ(ui_modify("choices", "size", uiattr::kDouble, &(const double&)1.5, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(C("choices")), "choices_normal",
                                          "a dialog titled \"Choices\": four labelled fields (Count showing 0, "
                                          "Size 1.50, Part 0, Secret empty on the light grey of a password field), the Fruit "
                                          "menu in a sunken frame showing apple beside its down-arrow button, the Level menu showing 2, below them the radio group Round and "
                                          "Square in the first row, Star in the second, Round checked; OK to its "
                                          "right"));
    ui_krn_rect square{};
    // Items are counted from 0, so index 1 is Square, the second of the shape names. The rectangle
    // is relative to the group and has to be turned into a screen point before the mouse can use
    // it.
    ASSERT_EQ(ui_do_operation("choices", "shape", kItemIndexInquireOp, 1, uiattr::k_Rectangle, &square, 0), 0);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(C("shape"), &x, &y));
    int left = 0;
    int top = 0;
    ASSERT_TRUE(ui_testing::point_of(C("shape"), &left, &top));
    const int width = _ui_attr_retrieve_int(C("shape"), uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(C("shape"), uiattr::k_Height);
    // The x and y found above are taken as the middle of the group, so half its size is subtracted
    // to reach its corner; the item's offset and half its size then lead to the item's middle.
    // With x 300, a group 200 wide and an item 80 wide at offset 100, px is 300 - 100 + 100 + 40 =
    // 340.
    const int px = x - width / 2 + square.x + square.width / 2;
    const int py = y - height / 2 + square.y + square.height / 2;
    // The press and the release are separate steps so that an image can be taken while the button
    // is still down. The release at the same point completes the click, which is what checks
    // Square for the next image.
    win::test::mouse_press(MouseButton::left, px, py);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(C("choices")), "choices_pressed",
                                          "Square held down: the group took the focus, a dotted rectangle around "
                                          "Square's label; Round still checked; Fruit still apple"));
    win::test::mouse_release(MouseButton::left, px, py);
    ui_testing::run_until_idle();
    ASSERT_EQ(ui_modify("choices", "shape", uiattr::kSensitive, 0, 0), 0);
    ASSERT_EQ(ui_modify("choices", "count", uiattr::kSensitive, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(C("choices")), "choices_insensitive",
                                          "Square now checked after the click; the radio group and the Count "
                                          "field insensitive: the radio labels and the 0 greyed, the radio images grey "
                                          "in the same disabled text colour; Fruit unchanged"));
    // The group and the field are made sensitive again before the click and the typing that
    // follow, since those need a Count field that takes input.
    ASSERT_EQ(ui_modify("choices", "shape", uiattr::kSensitive, 1, 0), 0);
    ASSERT_EQ(ui_modify("choices", "count", uiattr::kSensitive, 1, 0), 0);
    // Count starts out showing 0, so it is emptied first; otherwise the typed characters would
    // join that digit. The sum stays as typed in the image because the focus has not left the
    // field yet.
    ASSERT_EQ(ui_modify("choices", "count", uiattr::kValue, u"", 0), 0);
    ASSERT_TRUE(ui_testing::click(C("count")));
    ui_testing::type(u"2*(3+4)");
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(C("choices")), "choices_focused",
                                          "the Count field emptied and focused, the typed 2*(3+4) in it with the "
                                          "caret after it; Square checked"));
}

// Needs UI_MENUS_EXPECTED to be set, because a std::string cannot be built from the null that
// getenv returns otherwise. A file that cannot be opened yields an empty string, which then shows
// up as a failed comparison in the caller.
std::string Expected(const char* name) {
    std::ifstream in(std::string(std::getenv("UI_MENUS_EXPECTED")) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opening at the end makes tellg return the file's size. A file that does not exist yet counts as
// 0, so a later TrailSince reads it from its first byte.
std::streamoff TrailSize() {
    std::ifstream in(_ui_trail_output_file_name(), std::ios::binary | std::ios::ate);
    return in ? std::streamoff(in.tellg()) : 0;
}

// The trail lines written since `from` bytes, without the file's header lines.
std::string TrailSince(std::streamoff from) {
    // Binary mode here and in TrailSize keeps offsets equal to bytes in the file, so the reading
    // starts exactly where the earlier size ended.
    std::ifstream in(_ui_trail_output_file_name(), std::ios::binary);
    in.seekg(from);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        // Dropping the lines that begin with '!' also keeps out usage lines, such as the
        // time-stamped "! USAGE_INFO" ones, whose times would differ from run to run and break the
        // comparison with a fixed record.
        if (!line.empty() && line[0] != '!') {
            text += line + "\n";
        }
    }
    return text;
}

// Lives as long as the test program, not the dialog, so a test that prints it through Values has
// to reset it first.
int selects = 0;

int CountSelect(void*, void*) {
    ++selects;
    return 0;
}

// One line per component, in a fixed format that both the expected file and the playback test's
// literal depend on; a change here means changing both.
std::string Values() {
    std::ostringstream text;
    // The results of the inquiries are not checked. The starting -1 lies outside Count's range of
    // 0 to 10, so a value that was never filled in stands out in the text.
    int integer = -1;
    ui_inquire("choices", "count", uiattr::kInteger, &integer, 0);
    double size = -1;
    ui_inquire("choices", "size", uiattr::kDouble, &size, 0);
    // Receives the fraction as three integers: the typed "1 3/4" reads back as 1, 3 and 4.
    int32_t part[3] = {-1, -1, -1};
    ui_do_operation("choices", "part", 2052, part);
    // Cuts each 16-bit character down to a char, which is enough for the plain ASCII typed in
    // these tests. A null value gives an empty string.
    const auto text_of = [](const char* name) {
        const auto* value =
            static_cast<const char16_t*>(_ui_attr_retrieve_ptr(ui_testing::component("choices", name), uiattr::kValue));
        std::string narrow;
        for (const char16_t* p = value; p != nullptr && *p != 0; ++p) {
            narrow += char(*p);
        }
        return narrow;
    };
    const auto* selected = static_cast<const char* const*>(
        _ui_attr_retrieve_ptr(ui_testing::component("choices", "shape"), uiattr::k_SelectedNames));
    text << "count " << integer << " \"" << text_of("count") << "\"\n";
    char number[32];
    // %g prints up to six significant digits, so the typed 1.23456 appears whole, while the
    // field's text beside it is rounded to "1.23" by size.Digits. Printing both shows that the
    // stored value keeps its precision.
    std::snprintf(number, sizeof number, "%g", size);
    text << "size " << number << " \"" << text_of("size") << "\"\n";
    text << "part " << part[0] << " " << part[1] << " " << part[2] << " \"" << text_of("part") << "\"\n";
    // Only the length is written. It is 6 both for the typed word and for the six asterisks that
    // playback puts in, so the line reads the same in either test.
    text << "secret length " << text_of("secret").size() << "\n";
    text << "shape " << (selected != nullptr ? selected[0] : "-") << " selects " << selects << "\n";
    const auto* fruit = static_cast<const char* const*>(
        _ui_attr_retrieve_ptr(ui_testing::component("choices", "fruit"), uiattr::k_SelectedNames));
    text << "fruit " << (fruit != nullptr ? fruit[0] : "-") << " \"" << text_of("fruit") << "\"\n";
    return text.str();
}

// The field's text replaced by the typed one, as a user selects it all first; then the focus moves on
// to the next component (by Tab without one).
void TypeInto(DBHandle field, const std::u16string& text, DBHandle next) {
    // Skips the click when the field already has the focus, as Size does after the Tab out of
    // Count. A failing ASSERT in here ends only this helper; the calling test carries on.
    if (_ui_krn_get_real_component(_ui_get_focus_component()) != field) {
        ASSERT_TRUE(ui_testing::click(field));
    }
    // Home puts the caret at the start whatever its place was, and End with Shift held extends the
    // selection over the whole text, so the first typed character replaces it. Shift must be up
    // again before the typing and the Tab, or they would be sent as shifted keys.
    ui_testing::key(win::VK_HOME);
    ui_testing::key(win::VK_SHIFT, KeyAction::down);
    ui_testing::key(win::VK_END);
    ui_testing::key(win::VK_SHIFT, KeyAction::up);
    ui_testing::type(text);
    // Passing the field itself as next keeps the focus where it is, which the completion test
    // needs in order to look at the caret and the selection after typing.
    if (next == DB_NULL_HANDLE) {
        ui_testing::key(win::VK_TAB);
    } else {
        ASSERT_EQ(_ui_krn_set_focus(next), 0);
    }
    ui_testing::run_until_idle();
}

// fixtures/choices_typed.txt: the reviewed record of typing into the four fields (the count left by
// Tab, the others for the radio group), two arrows in the group, "ap" typed into the fruit menu (apple
// with "ple" selected) and the menu opened by Alt+Down, moved down and closed by Return: the values
// read back after "ap" and at the end, and the trail lines written (the password field's text as one
// asterisk per character; the field's completed text, the menu's Open, its new text, Close, Select
// with the chosen name, Activate).
TEST_F(Choices, TypedValuesAndTheirTrail) {
    ASSERT_EQ(ui_add_action("choices", "shape", UI_SELECT_ACTION, CountSelect, nullptr, nullptr), 0);
    selects = 0;
    std::string record_apple;
    // Taken before the first key, so the record leaves out trail lines written while the dialog
    // was being made or by earlier tests.
    const std::streamoff start = TrailSize();
    // The count left by Tab, which moves on to the size.
    TypeInto(C("count"), u"2*(3+4)", DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_get_real_component(_ui_get_focus_component()), C("size"));
    // std::pair's deduction turns the literals into pointers, so entries of different lengths
    // share one type and can stand in one list. Each field hands the focus to the radio group,
    // which is therefore ready for the arrow keys after the loop.
    for (const auto& [field, text] : {std::pair{"size", u"1.23456"}, std::pair{"part", u"1 3/4"},
                                      std::pair{"secret", u"secret"}}) {
        TypeInto(C(field), text, C("shape"));
    }
    // Round is beside Square and above Star, so Right followed by Down ends on Star. The playback
    // test expects this as "shape star selects 2".
    ui_testing::key(win::VK_RIGHT);
    ui_testing::key(win::VK_DOWN);
    ui_testing::run_until_idle();
    // "ap" typed into the fruit menu completes to apple; the menu opened by Alt+Down, Down and Return
    // choose apricot, after apple.
    ASSERT_TRUE(ui_testing::click(C("fruit")));
    ui_testing::type(u"ap");
    // The caret and the selection belong to the input field inside the menu, not to the menu
    // component, so they are read from this part.
    const DBHandle fruit_field = option_menu::Sub(C("fruit"), option_menu::kInput);
    // Has to be read before the menu opens, since the keys below change the choice. Two typed
    // letters of the five in "apple" put the caret at 2 and the other end of the selection at 5.
    record_apple = Values() + "fruit field selection " +
                   std::to_string(_ui_attr_retrieve_int(fruit_field, uiattr::k_CaretPos)) + " to " +
                   std::to_string(_ui_attr_retrieve_int(fruit_field, uiattr::k_SelAnchorPos)) + "\n";
    // Alt is held only around the first Down, which opens the menu. The second Down comes without
    // it and moves the highlight from apple to apricot.
    ui_testing::key(win::VK_MENU, KeyAction::down);
    ui_testing::key(win::VK_DOWN);
    ui_testing::key(win::VK_MENU, KeyAction::up);
    ui_testing::key(win::VK_DOWN);
    ui_testing::key(win::VK_RETURN);
    ui_testing::advance(300);
    const std::string record = "after ap:\n" + record_apple + "at the end:\n" + Values() + "trail:\n" + TrailSince(start);
    EXPECT_EQ(record, Expected("choices_typed.txt"));
}

// trails/choices.txt, the lines recorded above played back: the typed values return, the password
// field holds the recorded asterisks, the group ends on Star and the fruit menu on apricot.
TEST_F(Choices, ATrailDrivesTheDialog) {
    // Playback needs the same counting action as the typing test, because the compared text
    // includes the number of selects.
    ASSERT_EQ(ui_add_action("choices", "shape", UI_SELECT_ACTION, CountSelect, nullptr, nullptr), 0);
    selects = 0;
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_MENUS_TRAILS")) + "/choices.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 7);
    // The typed 2*(3+4) is 14, above Count's maximum, so both the value and the text are 10.
    EXPECT_EQ(Values(), "count 10 \"10\"\nsize 1.23456 \"1.23\"\npart 1 3 4 \"1 3/4\"\nsecret length 6\n"
                        "shape star selects 2\nfruit apricot \"apricot\"\n");
}

// The part of the screen that holds both rectangles.
win::test::Image Crop(const win::test::Image& screen, const uiRect& a, const uiRect& b) {
    // Takes the smallest rectangle around both and cuts it to the screen. For {40, 500, 300, 268}
    // and {150, 420, 100, 80} on a 1024x768 screen the edges are 40, 420, 340 and 768, an image of
    // 300 by 348.
    const int left = std::max(0, std::min(a.x, b.x));
    const int top = std::max(0, std::min(a.y, b.y));
    const int right = std::min(screen.width, std::max(a.x + a.width, b.x + b.width));
    const int bottom = std::min(screen.height, std::max(a.y + a.height, b.y + b.height));
    win::test::Image out;
    // Rectangles wholly off the screen would give a negative size, which the cast to size_t below
    // would turn into a huge one; such a part becomes 0 instead.
    out.width = std::max(0, right - left);
    out.height = std::max(0, bottom - top);
    for (int y = top; y < bottom; ++y) {
        // Pixels take four bytes and rows follow each other without gaps, so row 2 from column 40
        // on a 1024-wide screen starts at byte (2 * 1024 + 40) * 4 = 8352.
        const auto row = screen.rgba.begin() + (size_t(y) * size_t(screen.width) + size_t(left)) * 4;
        out.rgba.insert(out.rgba.end(), row, row + size_t(out.width) * 4);
    }
    return out;
}

// A null window gives a rectangle of zeros, so callers can compare or crop without testing for
// null first.
uiRect WindowRect(const uiNativeWindow* window) {
    return window != nullptr ? uiRect{window->x, window->y, window->width, window->height} : uiRect{};
}

// The dialog at the bottom of a 768-pixel screen: the level menu opens its drop-down above itself.
TEST_F(Choices, TheDropDownOpensAboveTheMenuNearTheBottom) {
    // The dialog from SetUp is removed before the screen changes size and made again afterwards
    // under the same name, so TearDown still finds one to destroy.
    ui_testing::destroy_device("choices");
    ASSERT_TRUE(win::test::set_screen("1024x768"));
    ASSERT_EQ(ui_testing::create_device("choices", kChoices), 0);
    ui_testing::run_until_idle();
    {
        const option_menu::Parts* parts = option_menu::PartsOf(C("level"));
        ASSERT_NE(parts, nullptr);
        uiNativeWindow* window = _ui_view_root_window(parts->frame);
        ASSERT_NE(window, nullptr);
        // Puts the window's lower edge on the last row of the screen: a window 400 high goes to y
        // 368. No room is left below the menu, which forces the drop-down upwards.
        const uiRect low{40, 768 - window->height, window->width, window->height};
        _uint_window_set_rect(window, &low);
        ui_testing::run_until_idle();
    }
    int opens = 0;
    // The function captures nothing and reaches the counter through the data pointer. The comma
    // expression adds one and then returns 0.
    ui_add_action("choices", "level", UI_OPEN_ACTION, [](void* n, void*) { return ++*static_cast<int*>(n), 0; },
                  &opens, nullptr);
    const int width = _ui_attr_retrieve_int(C("level"), uiattr::k_Width);
    // Clicks 8 pixels inside the right edge at half the height; a menu of 120 by 24 is clicked at
    // 112, 12.
    ASSERT_TRUE(ui_testing::click_at(C("level"), width - 8, _ui_attr_retrieve_int(C("level"), uiattr::k_Height) / 2));
    ui_testing::advance(500);
    EXPECT_EQ(opens, 1);
    // Asked for again after the opening, because the popup checked here belongs to the opened
    // state.
    const option_menu::Parts* parts = option_menu::PartsOf(C("level"));
    ASSERT_TRUE(parts != nullptr && parts->popup != nullptr);
    const uiRect drop = WindowRect(parts->popup->window);
    int x = 0;
    int y = 0;
    // The menu's origin and the popup window's rectangle are both in screen coordinates, so they
    // can be compared directly: a drop-down at y 420 and 80 high must meet a menu whose top is at
    // 500.
    ASSERT_TRUE(option_menu::ScreenOrigin(C("level"), &x, &y));
    EXPECT_EQ(drop.y + drop.height, y) << "the drop-down ends at the menu's top";
    const uiRect dialog = WindowRect(_ui_view_root_window(parts->frame));
    EXPECT_TRUE(ui_testing::expect_golden(
        Crop(win::test::snapshot_screen(), dialog, drop), "choices_posted",
        "the Choices dialog at the bottom of the screen (its inside, without the title bar): the Level menu "
        "showing 2 (the drop-down's single selection took over its highlight), and above it, over the Secret and Fruit rows, a drop-down framed in a dark line that "
        "lists 1, 2 (highlighted in the selection colour) and 3"));
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::advance(300);
    EXPECT_EQ(_ui_attr_retrieve_int(C("level"), uiattr::k_Shown), 0);
    // Tests that run later in the same process get this larger screen, not the 768-row one.
    win::test::set_screen("1280x1024");
}

// The editable menu: two typed letters complete to the first label they start, and a typed text that
// equals a label (in either case once MatchCase is off) selects its item; Alt+Down opens, Down moves the highlight and Return closes with the new choice, firing
// CLOSE and then SELECT.
TEST_F(Choices, TheEditableMenuCompletesAndPicksByKeys) {
    std::string actions;
    for (const auto& [action, name] : {std::pair{UI_CLOSE_ACTION, "CLOSE"}, std::pair{UI_SELECT_ACTION, "SELECT"}}) {
        // One function serves both actions: it appends the name registered with it to the shared
        // string, so the string keeps the order in which they fire. The const_cast only fits the
        // name to a void pointer; the function reads it as const.
        ui_add_action("choices", "fruit", action,
                      [](void* text, void* with) {
                          *static_cast<std::string*>(text) += static_cast<const char*>(with);
                          return 0;
                      },
                      &actions, const_cast<char*>(name));
    }
    // Gives a name only when exactly one item is selected. No list, or any other count, gives "-".
    const auto selected = [] {
        const auto* const* names =
            static_cast<const char* const*>(_ui_attr_retrieve_ptr(C("fruit"), uiattr::k_SelectedNames));
        return names != nullptr && _ui_attr_count(C("fruit"), uiattr::k_SelectedNames) == 1 ? std::string(names[0])
                                                                                            : std::string("-");
    };
    TypeInto(C("fruit"), u"ap", C("fruit"));
    EXPECT_EQ(selected(), "apple") << "two typed letters complete to the first label that starts so";
    const DBHandle field = option_menu::Sub(C("fruit"), option_menu::kInput);
    const auto* shown = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(C("fruit"), uiattr::kValue));
    EXPECT_EQ(std::u16string(shown != nullptr ? shown : u""), u"apple");
    EXPECT_EQ(_ui_attr_retrieve_int(field, uiattr::k_CaretPos), 2) << "the caret stays after the typed letters";
    EXPECT_EQ(_ui_attr_retrieve_int(field, uiattr::k_SelAnchorPos), 5) << "the completed letters are selected";
    // banana starts with b, but one letter is short of fruit.MatchLength, so nothing is completed,
    // and the apple chosen before is no longer selected.
    TypeInto(C("fruit"), u"b", C("fruit"));
    EXPECT_EQ(selected(), "-") << "a text shorter than MatchLength that is no label leaves the items";
    TypeInto(C("fruit"), u"APRICOT", C("fruit"));
    EXPECT_EQ(selected(), "-") << "matching is case-sensitive by default";
    ASSERT_EQ(ui_modify("choices", "fruit", uiattr::kMatchCase, 0, 0), 0);
    // The same text as before is typed again, so MatchCase is the only difference between the "-"
    // above and apricot here.
    TypeInto(C("fruit"), u"APRICOT", C("fruit"));
    EXPECT_EQ(selected(), "apricot") << "the whole label typed selects its item";
    ui_testing::key(win::VK_MENU, KeyAction::down);
    ui_testing::key(win::VK_DOWN);
    ui_testing::key(win::VK_MENU, KeyAction::up);
    ui_testing::advance(300);
    EXPECT_EQ(_ui_attr_retrieve_int(C("fruit"), uiattr::k_Shown), 1);
    ui_testing::key(win::VK_DOWN);
    ui_testing::key(win::VK_RETURN);
    ui_testing::advance(300);
    EXPECT_EQ(_ui_attr_retrieve_int(C("fruit"), uiattr::k_Shown), 0);
    // Both actions were registered before any typing, so this exact match also shows that the
    // items selected by typed text fired neither of them, and that the pick by keys fired each
    // once.
    EXPECT_EQ(actions, "CLOSESELECT");
    EXPECT_EQ(selected(), "banana");
}

} // namespace
