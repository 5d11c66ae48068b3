// The band of standard buttons a dialog carries outside its grid, its separator and the menu bar above
// the grid: counting them, measuring the band, placing it in rows below the grid or in columns to its
// right, and the device's shared sizes.
#include "ui/containers/detail/dialog.h"
#include "ui/containers/dialog_buttons.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ui_testing::component;

// Reads one integer attribute back from the component's store, so the geometry checks below
// compare what the layout stored there and not what is drawn on the screen.
int32_t Stored(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

// Turns a missing separator name into "", so a dialog without a separator can be compared with the
// empty string. The result is a copy, so a test can go on using the name after the separator
// itself has been removed.
std::string SeparatorName(DBHandle dialog) {
    const char* name = dialog::Text(dialog, dialog::k_StdSeparator);
    return name != nullptr ? name : "";
}

// The toolkit is started once for the whole suite, and each test then builds its own dialog. Make
// remembers the name of the last dialog in name_, and Child looks components up under that name,
// so after a second Make the first dialog's children can no longer be reached through Child.
class DialogButtons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        // The menu bar class is not built yet: the test class stands in under its name.
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain},
                                {UI_CLASS_MENU_BAR, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
    }

    // A managed modeless dialog of one label in its grid, the further components and resources.
    DBHandle Make(const std::string& components, const std::string& resources,
                  const std::string& grid = "(Grid (Rows 1) (Cols 1) a)") {
        // The counter gives band1, band2 and so on. Dialogs built here are not destroyed at the
        // end of their tests, so a repeated name would meet a device that still exists.
        name_ = "band" + std::to_string(++made_);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void. The callers therefore check the returned handle against DB_NULL_HANDLE before they
        // use it.
        EXPECT_EQ(ui_testing::create_device(
                      name_, "(Dialog " + name_ + " (Components (Label a) " + components +
                                 ") (Resources (.Layout " + grid + ") (.DialogStyle 1) " + resources +
                                 "))"),
                  0);
        ui_testing::run_until_idle();
        return component(name_, name_);
    }
    DBHandle Child(const std::string& child) const { return component(name_, child); }

    // Runs the function and gives what it wrote on stderr.
    template <typename F>
    static std::string Reported(F function) {
        ::testing::internal::CaptureStderr();
        // A fatal assertion inside the function leaves only that function. Control still comes
        // back here, so the capture is always ended and the next one can start.
        function();
        return ::testing::internal::GetCapturedStderr();
    }

    // Name of the dialog under test, which is both its device name and the name of its top
    // component. The counting test sets it by hand instead of through Make.
    std::string name_;
    // Static because googletest builds a new fixture object for each test: an ordinary member
    // would start at 0 again and give out the same names twice.
    static inline int made_ = 0;
};

// With cells 100 wide, 260 pixels hold two cells and 60 pixels are left over, so five buttons need
// three rows and the last row holds only b5. The test fixes every size it can, then checks
// measuring and placing separately.
TEST_F(DialogButtons, FiveButtonsOfWidth100In260PixelsMakeThreeRowsOfTwo) {
    const DBHandle dialog =
        Make("(StdButton b1) (StdButton b2) (StdButton b3) (StdButton b4) (StdButton b5)", "");
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    ASSERT_EQ(Stored(dialog, dialog::k_StdButtonCnt), 5);
    // The dialog keeps only the separator's name. The component is one of its children and has to
    // be looked up by that name.
    const DBHandle separator = _ui_krn_find_instance(dialog, SeparatorName(dialog).c_str());
    ASSERT_NE(separator, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_krn_get_class_id(separator) & UI_CLASS_ID_MASK, UI_CLASS_SEPARATOR);
    ASSERT_EQ(_ui_attr_modify(separator, uiattr::k_Height, 2, 0), 0); // a groove 2 high

    // The shared width of the device's standard buttons is the cell width.
    const int32_t pairs[] = {UI_STD_BUTTON_GROUP, 98}; // 100 with the separator
    // The array is a flat list of key and width, and the last argument counts its integers, not
    // its pairs: one pair makes 2. Stored in advance, the width of 98 no longer depends on the
    // buttons' labels.
    ASSERT_EQ(_ui_attr_modify(dialog, dialog::k_DialogGroupWidths, intptr_t(pairs), 2), 0);
    // A cell is the button plus the separator's thickness, here the 2 set above. The button's own
    // height is read and not assumed, so the expected values follow whatever the class chose; a
    // button 20 high gives ch = 22.
    const int32_t ch = Stored(Child("b1"), uiattr::k_Height) + 2;
    ASSERT_GT(ch, 2);

    // Measuring adds the band to the size and the minimum.
    _ui_attr_modify(dialog, uiattr::k_Width, 260, 0);
    // Height and minimum height start from different values, 50 and 30, so the checks can tell
    // that the band was added to each of them and that neither was copied from the other. The
    // minimum width of 10 is smaller than one cell and must be raised.
    _ui_attr_modify(dialog, uiattr::k_Height, 50, 0);
    _ui_attr_modify(dialog, uiattr::k_MinWidth, 10, 0);
    _ui_attr_modify(dialog, uiattr::k_MinHeight, 30, 0);
    ui_krn_rect measured{};
    ASSERT_EQ(_ui_adjust_dialog(dialog, UI_ADJUST_MEASURE, &measured), 0);
    // Three rows of cells, and one more cell shared between the space above and below them, less
    // the separator's 2. With ch = 22 that is 3 * 22 + 22 - 2 = 86.
    const int32_t band = 4 * ch - 2;
    EXPECT_EQ(Stored(dialog, uiattr::k_Height), 50 + band);
    EXPECT_EQ(Stored(dialog, uiattr::k_MinHeight), 30 + band);
    EXPECT_EQ(Stored(dialog, uiattr::k_MinWidth), 2 * 100 + 2) << "two cells and the separator";

    // Placing takes the band off the bottom: separator on its top edge, two buttons a row, each centred
    // in its half of the width, the rows a cell apart from half a cell below the separator.
    ui_krn_rect rect{10, 20, 260, 300};
    // The rectangle goes in as the whole area and comes back as what is left for the grid. Its
    // origin of 10, 20 is deliberately not zero, so a position computed without the origin would
    // fail the checks below.
    ASSERT_EQ(_ui_adjust_dialog(dialog, UI_ADJUST_PLACE, &rect), 0);
    EXPECT_EQ(rect.height, 300 - band);
    const int32_t y0 = 20 + 300 - band;
    EXPECT_EQ(Stored(separator, uiattr::k_X), 10);
    EXPECT_EQ(Stored(separator, uiattr::k_Y), y0);
    EXPECT_EQ(Stored(separator, uiattr::k_Width), 260);
    // The centres lie at a quarter and three quarters of the width, the + 2 rounds the division by
    // 4 to nearest, and 50 is half a cell. That gives 10 + 65 - 50 = 25 and 10 + 195 - 50 = 155.
    const int32_t lefts[] = {10 + (260 + 2) / 4 - 50, 10 + (3 * 260 + 2) / 4 - 50};
    const char* const buttons[] = {"b1", "b2", "b3", "b4", "b5"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(buttons[i]);
        // Buttons fill a row before starting the next, so i % 2 is the column and i / 2 the row:
        // b5 with i = 4 stands in the left column of the third row, not centred alone.
        EXPECT_EQ(Stored(Child(buttons[i]), uiattr::k_X), lefts[i % 2]);
        EXPECT_EQ(Stored(Child(buttons[i]), uiattr::k_Y), y0 + (ch + 1) / 2 + (i / 2) * ch);
    }
}

// The same band turned on its side: rows become columns and the separator's width takes the part
// its height had. The separator keeps the width its class gave it, so all expected values are
// written in terms of sw.
TEST_F(DialogButtons, AVerticalBandStandsRightOfTheGridInColumns) {
    const DBHandle dialog = Make("(StdButton b1) (StdButton b2) (StdButton b3)", "(.Orientation 1)");
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    const DBHandle separator = _ui_krn_find_instance(dialog, SeparatorName(dialog).c_str());
    ASSERT_NE(separator, DB_NULL_HANDLE);
    EXPECT_EQ(Stored(separator, uiattr::kOrientation), 1) << "the separator takes the dialog's orientation";
    const int32_t pairs[] = {UI_STD_BUTTON_GROUP, 80};
    ASSERT_EQ(_ui_attr_modify(dialog, dialog::k_DialogGroupWidths, intptr_t(pairs), 2), 0);
    const int32_t sw = Stored(separator, uiattr::k_Width);
    const int32_t cw = 80 + sw;
    // The separator's thickness pads the cell in both directions, so the height uses sw as well.
    const int32_t ch = Stored(Child("b1"), uiattr::k_Height) + sw;
    // Room for two a column: two columns.
    ui_krn_rect rect{0, 0, 400, 2 * ch + sw};
    ASSERT_EQ(_ui_adjust_dialog(dialog, UI_ADJUST_PLACE, &rect), 0);
    // Three buttons at two a column need two columns, and the separator stands to their left. With
    // sw = 2 a cell is 82 wide and the band 2 * 82 + 2 = 166.
    const int32_t band = 2 * cw + sw;
    EXPECT_EQ(rect.width, 400 - band);
    const int32_t x0 = 400 - band;
    EXPECT_EQ(Stored(separator, uiattr::k_X), x0);
    EXPECT_EQ(Stored(separator, uiattr::k_Height), 2 * ch + sw);
    // Each button is centred in its half of the band, counted from the separator's right edge.
    // With sw = 2, x0 is 234 and the two lefts are 234 + 2 + 42 - 41 = 237 and 234 + 2 + 125 - 41
    // = 320.
    const int32_t lefts[] = {x0 + sw + (band + 2) / 4 - (cw + 1) / 2, x0 + sw + (3 * band + 2) / 4 - (cw + 1) / 2};
    const char* const buttons[] = {"b1", "b2", "b3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(buttons[i]);
        // Here the buttons run down a column first, so i / 2 is the column and i % 2 the row, the
        // reverse of the horizontal band. b3 starts the second column at the top.
        EXPECT_EQ(Stored(Child(buttons[i]), uiattr::k_X), lefts[i / 2]);
        EXPECT_EQ(Stored(Child(buttons[i]), uiattr::k_Y), sw + (i % 2) * ch);
    }
}

// No adjust function is called here: creating the dialog must itself count, measure and place the
// band. The checks compare positions with each other, so they hold whatever sizes the classes
// choose.
TEST_F(DialogButtons, AManagedDialogKeepsItsButtonsBelowTheGridInsideItsClientArea) {
    // A grid of six labels is wide enough for both buttons in one row.
    const DBHandle dialog = Make("(Label b) (Label c) (Label d) (Label e) (Label f) (StdButton ok) (StdButton cancel)",
                                 "(ok.Label \"OK\") (cancel.Label \"Cancel\")",
                                 "(Grid (Rows 1) (Cols 1 1 1 1 1 1) a b c d e f)");
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    const DBHandle label = Child("a");
    // The grid has a single row, so the lower edge of its first label stands for the lower edge of
    // the labels.
    const int32_t grid_bottom = Stored(label, uiattr::k_Y) + Stored(label, uiattr::k_Height);
    for (const char* name : {"ok", "cancel"}) {
        SCOPED_TRACE(name);
        const DBHandle button = Child(name);
        EXPECT_GE(Stored(button, uiattr::k_Y), grid_bottom);
        EXPECT_LE(Stored(button, uiattr::k_Y) + Stored(button, uiattr::k_Height), Stored(dialog, uiattr::k_Height));
        EXPECT_GE(Stored(button, uiattr::k_X), 0);
        EXPECT_LE(Stored(button, uiattr::k_X) + Stored(button, uiattr::k_Width), Stored(dialog, uiattr::k_Width));
    }
    EXPECT_LT(Stored(Child("ok"), uiattr::k_X), Stored(Child("cancel"), uiattr::k_X)) << "in child order";
    EXPECT_EQ(Stored(Child("ok"), uiattr::k_Y), Stored(Child("cancel"), uiattr::k_Y)) << "one row";
}

// Each case counts a dialog that has already been counted once while it was created. An answer of
// -1 stands for a refused count, and then the flag column is not looked at.
TEST_F(DialogButtons, CountingFindsTheMenuBarOutsideTheGridAndRefusesASecond) {
    struct Case {
        const char* what;
        const char* components;
        const char* grid; // the grid's cells after a
        int count;        // the answer
        int flag;         // _MenubarOffset after counting
        const char* reported;
    };
    const Case kCases[] = {
        {"a menu bar outside the grid is the dialog's", "(MenuBar bar) (StdButton b)", "", 1, 1, ""},
        {"a menu bar in the grid is a grid item", "(MenuBar bar) (StdButton b)", " bar", 1, 0, ""},
        {"two menu bars", "(MenuBar one) (MenuBar two) (StdButton b)", "", -1, -1,
         "Duplicate Menubar found for dialog"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        name_ = "count" + std::to_string(++made_);
        const std::string text = "(Dialog " + name_ + " (Components (Label a) " + c.components +
                                 ") (Resources (.Layout (Grid (Rows 1) (Cols 1 1) a" + c.grid +
                                 ")) (.DialogStyle 1)))";
        // Managing counts first.
        int answer = 0;
        // Creation is captured together with the explicit count, because managing the dialog
        // counts its buttons too and may already report the duplicate there.
        const std::string reported = Reported([&] {
            ASSERT_EQ(ui_testing::create_device(name_, text), 0);
            const DBHandle dialog = component(name_, name_);
            // 7 is a mark that no case can produce by counting, as each dialog has one standard
            // button. A successful count overwrites it with 1, and a refused one must leave it
            // standing.
            _ui_attr_modify(dialog, dialog::k_StdButtonCnt, 7, 0);
            answer = _ui_count_std_buttons(dialog);
            ui_testing::run_until_idle();
        });
        const DBHandle dialog = component(name_, name_);
        EXPECT_EQ(answer, c.count) << reported;
        if (c.count < 0) {
            EXPECT_EQ(Stored(dialog, dialog::k_StdButtonCnt), 7) << "a failed count changes nothing";
            EXPECT_NE(reported.find(c.reported), std::string::npos) << "[" << reported << "]";
        } else {
            // Right after counting, this attribute only says whether the dialog has a menu bar of
            // its own. Once a dialog has been laid out it holds the bar's height, as the next test
            // shows with 20.
            EXPECT_EQ(Stored(dialog, dialog::k_MenubarOffset), c.flag);
        }
        ui_testing::destroy_device(name_);
    }
}

// The offset, the bar's position and the first label's position are checked together, since the
// grid can only start at 20 if the bar's height was measured before the grid was placed.
TEST_F(DialogButtons, TheMenuBarTakesItsHeightOffTheTopOfTheGridArea) {
    const DBHandle dialog = Make("(MenuBar bar)", ""); // the stand-in bar is 20 high
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    const DBHandle bar = Child("bar");
    EXPECT_EQ(Stored(dialog, dialog::k_MenubarOffset), 20);
    EXPECT_EQ(Stored(bar, uiattr::k_Y), 0);
    EXPECT_EQ(Stored(bar, uiattr::k_Width), Stored(dialog, uiattr::k_Width)) << "the bar spans the dialog";
    EXPECT_GE(Stored(Child("a"), uiattr::k_Y), 20) << "the grid starts below the bar";
}

TEST_F(DialogButtons, RemovingTheLastStandardButtonRemovesTheSeparator) {
    const DBHandle dialog = Make("(StdButton only)", "");
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    // The name has to be copied before the button is deleted, because afterwards the dialog no
    // longer holds it and the lookup below would have nothing to search for.
    const std::string separator = SeparatorName(dialog);
    ASSERT_FALSE(separator.empty());
    ASSERT_EQ(_ui_krn_delete_component(dialog, "only"), 0);
    // The separator is looked for only after both the deletion and the count, so the test requires
    // it to be gone by then without saying which of the two calls removes it.
    EXPECT_EQ(_ui_count_std_buttons(dialog), 0);
    EXPECT_EQ(SeparatorName(dialog), "");
    EXPECT_EQ(_ui_krn_find_instance(dialog, separator.c_str()), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_del_std_separator(dialog), 0) << "removing none is no error";
}

// The order of the calls matters, as each one meets the maximum left by those before it: 70, then
// 40 against 70, then 90 against 70. The last call uses key 5 again, yet without a component it
// must answer 33 and not the stored 90.
TEST_F(DialogButtons, ASharedSizeIsTheLargestProposedForItsKey) {
    const DBHandle dialog = Make("", "");
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    const DBHandle label = Child("a");
    EXPECT_EQ(_ui_dialog_group_width(label, 5, 70), 70);
    EXPECT_EQ(_ui_dialog_group_width(label, 5, 40), 70) << "a smaller proposal keeps the larger";
    EXPECT_EQ(_ui_dialog_group_width(label, 5, 90), 90);
    EXPECT_EQ(_ui_dialog_group_width(label, 6, 10), 10) << "keys are apart";
    EXPECT_EQ(_ui_dialog_group_height(label, 5, 12), 12) << "heights are apart from widths";
    EXPECT_EQ(_ui_dialog_group_width(DB_NULL_HANDLE, 5, 33), 33) << "no device: the proposal";
}

std::u16string Label(DBHandle component) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(component, uiattr::kLabel));
    return text != nullptr ? text : u"";
}

// Runs as Apply's activate action. The handle of the label to change travels in the action's data
// pointer, and the casts here undo those made where the action is added.
int Applied(void* label, void*) {
    return _ui_krn_class_modify(DBHandle(uintptr_t(label)), uiattr::kLabel, intptr_t(u"Done"), 0);
}

// A dialog of five standard buttons, 260 wide, driven by a trail that activates Apply.
TEST_F(DialogButtons, TheBandPicture) {
    // The dialog gets a fixed name instead of a counted one, because Make's name depends on how
    // many dialogs were built before it.
    ASSERT_EQ(ui_testing::create_device(
                  "bandpic",
                  "(Dialog bandpic (Components (Label a) (StdButton ok) (StdButton apply) (StdButton cancel) "
                  "(StdButton reset) (StdButton help)) (Resources (.Layout (Grid (Rows 1) (Cols 1) a)) "
                  "(.DialogStyle 1) (.Label \"Band\") (a.Label \"Pending\") (ok.Label \"OK\") "
                  "(apply.Label \"Apply\") (cancel.Label \"Cancel\") (reset.Label \"Reset\") "
                  "(help.Label \"Help\")))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle dialog = component("bandpic", "bandpic");
    const DBHandle label = component("bandpic", "a");
    ASSERT_EQ(Stored(dialog, dialog::k_StdButtonCnt), 5);
    ASSERT_EQ(_ui_krn_class_add_action(component("bandpic", "apply"), UI_ACTIVATE_ACTION,
                                       reinterpret_cast<void*>(Applied), reinterpret_cast<void*>(uintptr_t(label)),
                                       nullptr),
              0);
    constexpr int kSetSize = 2156;
    // The size is set before the trail plays, so the band has already been broken into two rows
    // when Apply is activated and when the picture is taken.
    ASSERT_EQ(_ui_krn_do_operation_v(dialog, kSetSize, 260, 160), 0);
    ui_testing::run_until_idle();
    // UI_CONTAINERS_TRAILS must be set in the environment before the test runs and must name the
    // directory that holds the trail.
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_CONTAINERS_TRAILS")) + "/band_apply.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(Label(label), u"Done") << "the played line activated Apply";
    // Four cells fit the width: the fifth button starts the second row under the first.
    const DBHandle ok = component("bandpic", "ok");
    const DBHandle help = component("bandpic", "help");
    // Only the relation to OK is checked, since the cell size here comes from the buttons' own
    // labels. Equal tops put the first four in one row; Help, with OK's left edge and a larger
    // top, must start the next one.
    for (const char* name : {"apply", "cancel", "reset"}) {
        EXPECT_EQ(Stored(component("bandpic", name), uiattr::k_Y), Stored(ok, uiattr::k_Y)) << name;
    }
    EXPECT_EQ(Stored(help, uiattr::k_X), Stored(ok, uiattr::k_X));
    EXPECT_GT(Stored(help, uiattr::k_Y), Stored(ok, uiattr::k_Y));
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(dialog), "dialog_button_band",
        "a dialog in the system's frame titled \"Band\", 260 by 160: the label \"Done\" (the played "
        "line activated Apply) in its box in the middle of the grid area, and along the bottom the band "
        "of standard buttons in two rows: OK, Apply (in the default button's dark frame with the dotted "
        "focus mark: the played line gave it the focus), Cancel and Reset side by side, Help alone below "
        "OK; the standard separator above the band has no height in the classic look"));
    ui_testing::destroy_device("bandpic");
}

} // namespace
