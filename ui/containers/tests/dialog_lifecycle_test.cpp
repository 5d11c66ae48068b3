// A dialog from creation to destruction: what it takes from the settings and its font, where its
// focus goes, what it remembers when it is hidden, how it presses its default button, the SELECT it
// owes when activated by its frame, and what it frees when its window will not go.
#include "ui/containers/detail/dialog.h"
#include "ui/events/desktop/help.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/operations.h"
#include "ui/native/events.h"
#include "ui/native/views.h"
#include "ui/native/window.h"
#include "ui/testing/fixture.h"
#include "ui/testing/test_class.h"

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::component;

// Reads an attribute back as an integer, so a test can gather several in a std::vector<int> and
// compare them in one expectation; a failure then prints the whole set. Attributes that hold
// pointers are read with _ui_attr_retrieve_ptr or _ui_attr_inquire instead.
int32_t Stored(DBHandle key, int attribute) {
    return _ui_attr_retrieve_int(key, attribute);
}

// Passes its variable arguments on as a va_list of attribute and value pairs. The caller must end
// the list with 0, which stands where the next attribute would: MakeDialog("helped", 0) is an
// empty list, and (kHelpType, 3, 0) is one pair. Without that 0 the reader of the list would run
// past the arguments.
DBHandle MakeDialog(const char* name, ...) {
    va_list list;
    va_start(list, name);
    const DBHandle dialog = _ui_krn_create_dialog_component(name, list);
    va_end(list);
    return dialog;
}

class DialogLifecycle : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so all the tests share one started library.
    // Devices, settings and hooks outlive the test that makes or changes them, which is why each
    // test ends by destroying its devices and putting back what it replaced. The environment
    // variable is set before start, so it is in place whenever the library reads it.
    static void SetUpTestSuite() {
        // The user's setting that puts the pointer on the default button of a dialog shown.
        setenv("UI_SNAP_TO_DEFAULT_BUTTON", "True", 1);
        ui_testing::StartOptions options;
        // The two leaf classes that fill the dialogs below are given test variants: a plain one
        // for labels and one that behaves as a button for push buttons. The focus test relies on
        // the difference, since the focus must pass over a label and stop on a button.
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain},
                                {UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
    }
};

TEST_F(DialogLifecycle, ANewDialogTakesTheHelpSettingsUnlessItsResourceGivesThem) {
    // These settings are global to the process, so their values are saved here and written back at
    // the end in the same order; index i of saved belongs to index i of kSettings.
    const int kSettings[] = {uiattr::kHelpTimer, uiattr::kHelpReset, uiattr::kHelpType};
    int saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = _ui_get_sys_value(kSettings[i]);
    }
    // Three different values, so an attribute filled from the wrong setting would show. The type
    // is 1 because the second dialog asks for 3, which tells a value from the list apart from one
    // taken from the settings.
    ASSERT_EQ(_ui_set_sys_value(uiattr::kHelpTimer, 700), 0);
    ASSERT_EQ(_ui_set_sys_value(uiattr::kHelpReset, 300), 0);
    ASSERT_EQ(_ui_set_sys_value(uiattr::kHelpType, 1), 0);
    // Made by the program: the settings; a HelpType in its list is applied after them.
    ASSERT_NE(MakeDialog("helped", 0), DB_NULL_HANDLE);
    const DBHandle plain = component("helped", "helped");
    EXPECT_EQ((std::vector<int>{Stored(plain, uiattr::kHelpTimer), Stored(plain, uiattr::kHelpReset),
                                Stored(plain, uiattr::kHelpType)}),
              (std::vector<int>{700, 300, 1}));
    // The list holds the pair kHelpType, 3 and its closing 0. Had the settings been applied after
    // the list, the stored type would be 1.
    ASSERT_NE(MakeDialog("own_help", uiattr::kHelpType, 3, 0), DB_NULL_HANDLE);
    EXPECT_EQ(Stored(component("own_help", "own_help"), uiattr::kHelpType), 3);
    for (const char* name : {"helped", "own_help"}) {
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
    for (int i = 0; i < 3; ++i) {
        _ui_set_sys_value(kSettings[i], saved[i]);
    }
}

TEST_F(DialogLifecycle, ColumnsAndRowsCountCharacterCellsOfTheDialogsFont) {
    // No case below names a font, so the expected sizes are computed from the first entry of the
    // system font table. Measuring it here keeps the expectations right whatever font the machine
    // supplies.
    const UiSystemFontEntry* table = _ui_system_font_table();
    ASSERT_NE(table, nullptr);
    ui_font_metrics cell{};
    ASSERT_EQ(_ui_font_get_metrics(table[0].font, &cell), 0);
    ASSERT_GT(cell.average_width, 2);
    ASSERT_GT(cell.line_height, 2);
    // A column is one average character width and a row one line height. With cells of 7 by 16,
    // for example, 30 columns ask for 210 pixels where the grid needs 40, and 4 rows ask for 64
    // where it needs 20; the larger of the two wins in each direction.
    const int cw = cell.average_width;
    const int ch = cell.line_height;
    // One 40 by 20 child: the grid alone asks for 40 by 20.
    struct Case {
        const char* what;
        const char* resources;
        // A dimension without a resource keeps 0 in Columns or Rows even though the dialog has a
        // size. A minimum is written back into the count: Columns 15 with MinColumns 20 is stored
        // as 20, and MinRows 3 alone stores Rows as 3. In the last case the counts stay 1 while
        // the grid decides the size.
        std::vector<int> expected; // _Width, _Height, _MinWidth, _MinHeight, Columns, Rows
    } const kCases[] = {
        {"none: the grid's size", "", {40, 20, 40, 20, 0, 0}},
        {"Columns widen", "(.Columns 30)", {30 * cw, 20, 30 * cw, 20, 30, 0}},
        {"Rows heighten", "(.Rows 4)", {40, 4 * ch, 40, 4 * ch, 0, 4}},
        {"MinColumns raises Columns and the minimum",
         "(.Columns 15) (.MinColumns 20)",
         {20 * cw, 20, 20 * cw, 20, 20, 0}},
        {"MinRows alone sets the minimum and the rows", "(.MinRows 3)", {40, 3 * ch, 40, 3 * ch, 0, 3}},
        {"fewer cells than the grid needs change nothing", "(.Columns 1) (.Rows 1)", {40, 20, 40, 20, 1, 1}},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, cells1, cells2 and so on. The device and its dialog share the
        // name, which is why component(name, name) finds the dialog itself.
        const std::string name = "cells" + std::to_string(++number);
        ASSERT_EQ(ui_testing::create_device(name, "(Dialog " + name +
                                                      " (Components (Label a)) (Resources (.Collapsable False)"
                                                      " (.Layout (Grid (Rows 0) (Cols 0) a)) " +
                                                      c.resources + "))"),
                  0);
        const DBHandle dialog = component(name, name);
        // The order must match the one given beside Case::expected, because the vectors are
        // compared element by element.
        EXPECT_EQ((std::vector<int>{Stored(dialog, uiattr::k_Width), Stored(dialog, uiattr::k_Height),
                                    Stored(dialog, uiattr::k_MinWidth), Stored(dialog, uiattr::k_MinHeight),
                                    Stored(dialog, uiattr::kColumns), Stored(dialog, uiattr::kRows)}),
                  c.expected);
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

TEST_F(DialogLifecycle, TheFocusMovesAlongTheGridToTheNextComponentThatTakesIt) {
    // One grid row with four columns holds one, a, two and three, in that order. The label outside
    // is a component of the dialog but has no place in the grid, so a move that starts from it has
    // no cell to start from.
    ASSERT_EQ(ui_testing::create_device(
                  "walk", "(Dialog walk (Components (PushButton one) (Label a) (PushButton two) (PushButton three)"
                          " (Label outside)) (Resources (.Layout (Grid (Rows 0) (Cols 0 0 0 0) one a two three))))"),
              0);
    // A switch that outlasts this test, so it is turned off again before the end and the later
    // tests find it as they expect.
    ui_testing::set_test_class_keyboard(true);
    const DBHandle dialog = component("walk", "walk");
    const DBHandle one = component("walk", "one");
    const DBHandle two = component("walk", "two");
    const DBHandle three = component("walk", "three");
    // The direction sits in the upper 16 bits of the key argument and the lower 16 are left zero:
    // 5 << 16 is 0x50000 and 4 << 16 is 0x40000. Passing a bare 5 or 4 would put it in the wrong
    // half.
    constexpr int kRight = 5 << 16;
    constexpr int kLeft = 4 << 16;
    struct Case {
        const char* what;
        DBHandle from;
        int key;
        int result;
        // The component expected to hold the focus after the move, or the null handle where the
        // move fails and the focus is not checked.
        DBHandle focused;
    } const kCases[] = {
        {"right from the first button passes the label", one, kRight, 0, two},
        {"left from the third button", three, kLeft, 0, two},
        {"right from the last wraps round the row", three, kRight, 0, one},
        {"left from the second passes the label back", two, kLeft, 0, one},
        {"a component outside the grid", component("walk", "outside"), kRight, -1, DB_NULL_HANDLE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The starting component is an argument, so a case does not depend on where the previous
        // one left the focus. From one in column 0, right reaches the label in column 1, passes it
        // and stops at two in column 2; from three in column 3 it goes round to column 0.
        EXPECT_EQ(_ui_krn_call_move_focus(dialog, c.from, c.key), c.result);
        if (c.focused != DB_NULL_HANDLE) {
            EXPECT_EQ(_ui_get_focus_component(), c.focused);
        }
    }
    ui_testing::set_test_class_keyboard(false);
    ASSERT_EQ(ui_testing::destroy_device("walk"), 0);
}

TEST_F(DialogLifecycle, AHiddenDialogRemembersItsPlaceOnTheWorkAreaAndOnItsResource) {
    // A fixed screen gives the positions below room on any machine. The work area is still asked
    // for rather than taken as 1920 by 1080, because the distances are measured from its edges and
    // it need not cover the whole screen.
    ASSERT_TRUE(win::test::set_screen("1920x1080@96"));
    ui_monitor_rect work{};
    ASSERT_EQ(_ui_get_monitor_rect(0, nullptr, &work, nullptr, nullptr), 0);
    ASSERT_GT(work.width, 0);
    struct Case {
        const char* what;
        const char* resources;
        bool remembers;
    } const kCases[] = {
        {"RememberPosition keeps the distances", "", true},
        {"without RememberPosition the place is forgotten", "(.RememberPosition False)", false},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "kept" + std::to_string(++number);
        ASSERT_EQ(ui_testing::create_device(
                      name, "(Dialog " + name + " (Components (Label a)) (Resources (.DialogStyle 1)"
                                                " (.Layout (Grid (Rows 0) (Cols 0) a)) " +
                                c.resources + "))"),
                  0);
        const DBHandle dialog = component(name, name);
        // The place is set while the dialog is shown, and the queue is run so that the window's
        // move has settled. The position is then read back, and the expectations use the values
        // found instead of assuming 300 and 200.
        ASSERT_EQ(ui_modify(name.c_str(), name.c_str(), uiattr::kX_Pos, 300, uiattr::kY_Pos, 200, 0), 0);
        ui_testing::run_until_idle();
        const int x = Stored(dialog, uiattr::kX_Pos);
        const int y = Stored(dialog, uiattr::kY_Pos);
        // Position and size are read before the dialog is hidden, because hiding is the step under
        // test: it writes the four offsets and, without RememberPosition, clears the position.
        const int width = Stored(dialog, uiattr::k_Width);
        const int height = Stored(dialog, uiattr::k_Height);
        ASSERT_EQ(ui_unmanage_device(name.c_str()), 0);
        const std::vector<int> offsets{Stored(dialog, uiattr::k_LeftScreenOffset),
                                       Stored(dialog, uiattr::k_TopScreenOffset),
                                       Stored(dialog, uiattr::k_RightScreenOffset),
                                       Stored(dialog, uiattr::k_BottomScreenOffset)};
        const DBHandle resource = _ui_krn_get_resource(dialog);
        if (c.remembers) {
            // Distances from the left, top, right and bottom edges of the work area to the same
            // edges of the dialog. With a work area from 0 to 1920 and a dialog 100 wide at x 300,
            // left is 300 and right is 1920 - 300 - 100 = 1520; left, width and right add up to
            // the width of the work area.
            const std::vector<int> expected{x - work.x, y - work.y, work.x + work.width - x - width,
                                            work.y + work.height - y - height};
            EXPECT_EQ(offsets, expected);
            EXPECT_EQ((std::vector<int>{Stored(dialog, uiattr::kX_Pos), Stored(dialog, uiattr::kY_Pos)}),
                      (std::vector<int>{x, y}));
            ASSERT_NE(resource, DB_NULL_HANDLE);
            // The resource receives the position and the four distances as well, together with the
            // width of the work area they were measured on. The dialog's attributes alone would be
            // lost with the dialog.
            EXPECT_EQ((std::vector<int>{Stored(resource, uiattr::kX_Pos), Stored(resource, uiattr::kY_Pos),
                                        Stored(resource, uiattr::k_LeftScreenOffset),
                                        Stored(resource, uiattr::k_TopScreenOffset),
                                        Stored(resource, uiattr::k_RightScreenOffset),
                                        Stored(resource, uiattr::k_BottomScreenOffset),
                                        Stored(resource, dialog::k_ScreenRectWidth)}),
                      (std::vector<int>{x, y, expected[0], expected[1], expected[2], expected[3], work.width}));
            EXPECT_EQ((std::vector<int>{Stored(resource, uiattr::k_Width), Stored(resource, uiattr::k_Height)}),
                      (std::vector<int>{width, height}))
                << "RememberSize keeps the size on the resource";
            // The dialog is still hidden here. Changing StartLocation must undo what hiding
            // stored, on the dialog and on its resource alike; if the resource kept the old
            // position, the two would disagree about where the dialog belongs.
            ASSERT_EQ(ui_modify(name.c_str(), name.c_str(), uiattr::kStartLocation, 5, 0), 0);
            EXPECT_EQ((std::vector<int>{Stored(dialog, uiattr::kX_Pos), Stored(dialog, uiattr::kY_Pos),
                                        Stored(resource, uiattr::kX_Pos), Stored(resource, uiattr::kY_Pos)}),
                      (std::vector<int>{-32768, -32768, -32768, -32768}))
                << "a new start location forgets the place, on the resource too";
        } else {
            // The values for no remembered place: -1 for each distance and -32768 for each
            // coordinate. Real coordinates may be negative on a desktop with several monitors, so
            // -1 would not do as the mark for a position.
            EXPECT_EQ(offsets, (std::vector<int>{-1, -1, -1, -1}));
            EXPECT_EQ((std::vector<int>{Stored(dialog, uiattr::kX_Pos), Stored(dialog, uiattr::kY_Pos)}),
                      (std::vector<int>{-32768, -32768}));
        }
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// The callbacks are plain functions, so their counts live at namespace scope. Whoever uses them
// sets them to zero just before the step it measures.
int arms = 0;
int activates = 0;

int CountArm(void*, void*) {
    ++arms;
    return 0;
}

int CountActivate(void*, void*) {
    ++activates;
    return 0;
}

TEST_F(DialogLifecycle, TheDefaultButtonIsActivatedElseArmedWhenItCanTakeInput) {
    struct Case {
        const char* what;
        // Whether the case installs an ACTIVATE and an ARM callback on the button, and whether the
        // button accepts input.
        bool activate;
        bool arm;
        bool sensitive;
        std::vector<int> expected; // ACTIVATE and ARM runs
    } const kCases[] = {
        {"ACTIVATE before ARM", true, true, true, {1, 0}},
        {"ARM when there is no ACTIVATE", false, true, true, {0, 1}},
        {"a button with neither is not pressed", false, false, true, {0, 0}},
        {"an insensitive button is not pressed", true, true, false, {0, 0}},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "presses" + std::to_string(++number);
        ASSERT_EQ(ui_testing::create_device(name, "(Dialog " + name +
                                                      " (Components (PushButton ok)) (Resources (.DialogStyle 1)"
                                                      " (.DefaultButton \"ok\") (.Layout (Grid (Rows 0) (Cols 0) ok))"
                                                      " (ok.Sensitive " +
                                                      (c.sensitive ? "True" : "False") + ")))"),
                  0);
        // An action is installed just for the cases that ask for it, since the press chooses by
        // which actions exist: ACTIVATE if there is one, otherwise ARM, otherwise nothing.
        if (c.activate) {
            ASSERT_EQ(ui_set_action(name.c_str(), "ok", UI_ACTIVATE_ACTION, CountActivate, nullptr, nullptr), 0);
        }
        if (c.arm) {
            ASSERT_EQ(ui_set_action(name.c_str(), "ok", UI_ARM_ACTION, CountArm, nullptr, nullptr), 0);
        }
        // Set to zero after the dialog is made and its callbacks are installed, so anything run by
        // the creation or by the previous case is left out of the counts.
        arms = 0;
        activates = 0;
        const DBHandle dialog = component(name, name);
        // The result is 1 in all four cases, even when nothing is pressed, so it does not tell
        // whether the button acted. The two counters do.
        EXPECT_EQ(_ui_krn_press_default_button(dialog), 1);
        // The queue is emptied before the counters are read. This also catches an ARM that would
        // follow an ACTIVATE late, which the expected {1, 0} rules out.
        ui_testing::run_until_idle();
        EXPECT_EQ((std::vector<int>{activates, arms}), c.expected);
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

int selects = 0;

int CountSelect(void*, void*) {
    ++selects;
    return 0;
}

// A press on an inactive dialog that takes no first mouse: one on the dialog itself activates it and
// owes its SELECT until the button comes up; other buttons' presses need AcceptFirstMouse.
TEST_F(DialogLifecycle, AFramePressOnADialogThatTakesNoFirstMouseOwesOneSelectUntilItEnds) {
    // The dialog is made 30 columns wide and its button is attached to the left, which leaves bare
    // dialog face at the right. The test presses there, because a press on the button would not be
    // one on the dialog itself.
    ASSERT_EQ(ui_testing::create_device(
                  "owed", "(Dialog owed (Components (PushButton a)) (Resources (.DialogStyle 1) (.AcceptFirstMouse 0)"
                          " (.Columns 30) (.Layout (Grid (Rows 0) (Cols 0) a)) (a.AttachLeft True)))"),
              0);
    ASSERT_EQ(ui_set_action("owed", "owed", UI_SELECT_ACTION, CountSelect, nullptr, nullptr), 0);
    const DBHandle dialog = component("owed", "owed");
    const int width = Stored(dialog, uiattr::k_Width);
    ASSERT_GT(width, 60) << "room beside the button";
    uiNativeWindow* window = static_cast<uiView*>(_ui_dialog_main_view(dialog))->window;
    ASSERT_NE(window, nullptr);
    selects = 0;
    // All other fields stay zero. The point lies 5 pixels in from the right edge and 5 down from
    // the top, in the dialog's own coordinates and clear of the button.
    uiEvent press{};
    press.type = UI_EVENT_BUTTON1_PRESS;
    press.window = window;
    press.x = width - 5;
    press.y = 5;
    EXPECT_EQ(_ui_dialog_first_mouse(dialog, &press), 1) << "a press on the dialog itself acts";
    // The owed SELECT is tracked by three flags. k_DelayedSelect says that one is owed,
    // k_RegisteredSelect that it waits in the queue, and k_IssuedSelect that it has run. The press
    // sets the first and leaves the last at 0.
    EXPECT_EQ(Stored(dialog, dialog::k_DelayedSelect), 1);
    EXPECT_EQ(Stored(dialog, dialog::k_IssuedSelect), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(selects, 0) << "nothing while the press lasts";

    // The press ends: the SELECT is queued once and runs once.
    _ui_dialog_issue_delayed_select(dialog);
    // The second call finds the SELECT already registered and must not queue another; without that
    // check the count after the queue has run would be 2.
    _ui_dialog_issue_delayed_select(dialog);
    EXPECT_EQ(Stored(dialog, dialog::k_RegisteredSelect), 1);
    EXPECT_EQ(selects, 0) << "from the main-thread queue, not at once";
    ui_testing::run_until_idle();
    EXPECT_EQ(selects, 1);
    // Running the queued SELECT turns the flags over: issued becomes 1 and registered goes back to
    // 0. From here a further request has nothing to do until k_IssuedSelect is cleared.
    EXPECT_EQ(Stored(dialog, dialog::k_IssuedSelect), 1);
    EXPECT_EQ(Stored(dialog, dialog::k_RegisteredSelect), 0);
    _ui_dialog_issue_delayed_select(dialog);
    ui_testing::run_until_idle();
    EXPECT_EQ(selects, 1) << "an issued SELECT is not owed again";

    // Owed again, the SELECT comes with a real button's release over the dialog's own face.
    dialog::Set(dialog, dialog::k_DelayedSelect, 1);
    // Both flags have to be set by hand. With k_IssuedSelect still 1 the release would find the
    // SELECT already issued, as the call just before showed, and the count would stay at 1.
    dialog::Set(dialog, dialog::k_IssuedSelect, 0);
    // The window's rectangle takes in its frame.
    ASSERT_TRUE(ui_testing::click_at(dialog, window->inset_left + width - 5, window->inset_top + 5));
    ui_testing::run_until_idle();
    EXPECT_EQ(selects, 2) << "the release over the dialog issues the owed SELECT";
    EXPECT_EQ(Stored(dialog, dialog::k_IssuedSelect), 1);

    // The same window and point with another button, so the different answer comes from the button
    // alone. Raising AcceptFirstMouse from 0 to 2 then turns that answer from 0 to 1.
    uiEvent other = press;
    other.type = UI_EVENT_BUTTON3_PRESS;
    EXPECT_EQ(_ui_dialog_first_mouse(dialog, &other), 0) << "a right press needs AcceptFirstMouse";
    ASSERT_EQ(ui_modify("owed", "owed", uiattr::kAcceptFirstMouse, 2, 0), 0);
    EXPECT_EQ(_ui_dialog_first_mouse(dialog, &other), 1);
    ASSERT_EQ(ui_testing::destroy_device("owed"), 0);
}

// An activation that no frame press started selects the dialog at once (through the queue); leaving
// the dialog owes nothing.
TEST_F(DialogLifecycle, AnActivationWithoutAFramePressSelectsTheDialogOnce) {
    for (const char* name : {"first", "second"}) {
        ASSERT_EQ(
            ui_testing::create_device(name, std::string("(Dialog ") + name +
                                                " (Components (PushButton a)) (Resources (.DialogStyle 1)"
                                                " (.Layout (Grid (Rows 0) (Cols 0) a))))"),
            0);
    }
    ASSERT_EQ(ui_set_action("second", "second", UI_SELECT_ACTION, CountSelect, nullptr, nullptr), 0);
    const DBHandle second = component("second", "second");
    // The same operation is run on first before second, so second starts out without the focus and
    // really has to gain it. The counter is cleared in between, which keeps out any SELECT that
    // creating second or leaving it has caused.
    ASSERT_EQ(_ui_krn_do_operation_v(component("first", "first"), 2010), 0);
    ui_testing::run_until_idle();
    selects = 0;
    ASSERT_EQ(_ui_krn_do_operation_v(second, 2010), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(Stored(second, dialog::k_Focused), 1);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(Stored(second, dialog::k_IssuedSelect), 1);

    // A debt is set up by hand, then the focus goes to first. Leaving must clear k_DelayedSelect
    // without running the SELECT: the count stays at 1, and k_IssuedSelect keeps the value from
    // the earlier activation.
    dialog::Set(second, dialog::k_DelayedSelect, 1);
    ASSERT_EQ(_ui_krn_do_operation_v(component("first", "first"), 2010), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Stored(second, dialog::k_Focused), 0);
    EXPECT_EQ(Stored(second, dialog::k_DelayedSelect), 0) << "a deactivated dialog owes no SELECT";
    EXPECT_EQ(Stored(second, dialog::k_IssuedSelect), 1);
    EXPECT_EQ(selects, 1);
    ASSERT_EQ(ui_testing::destroy_device("second"), 0);
    ASSERT_EQ(ui_testing::destroy_device("first"), 0);
}

TEST_F(DialogLifecycle, TheWindowsIconsComeFromTheDialogItsParentsOrTheBuiltInLogo) {
    const DBHandle logo = _ui_image_find("Ulmar logo image");
    const DBHandle small_logo = _ui_image_find("Ulmar small logo image");
    ASSERT_NE(logo, DB_NULL_HANDLE);
    ASSERT_NE(small_logo, DB_NULL_HANDLE);
    // Its Bitmap is the small logo, which differs from the large one a dialog falls back on. A
    // child that shows it can have taken it from nowhere but this parent.
    ASSERT_EQ(ui_testing::create_device("parent", "(Dialog parent (Components) (Resources (.DialogStyle 1)"
                                                  " (.Bitmap \"Ulmar small logo image\")))"),
              0);
    struct Case {
        const char* what;
        const char* resources;
        // Set where the dialog is to be given the parent made above.
        bool child;
        DBHandle large;
        DBHandle small;
    } const kCases[] = {
        {"nothing named: the logo and its small partner", "", false, logo, small_logo},
        {"an image that does not load is passed over", "(.Bitmap \"no such image\")", false, logo, small_logo},
        {"its own Bitmap, with no small partner", "(.Bitmap \"Ulmar small logo image\")", false, small_logo,
         DB_NULL_HANDLE},
        {"a TitleBarImage of its own for the small one", "(.TitleBarImage \"Ulmar small logo image\")", false,
         logo, small_logo},
        {"its parent's Bitmap", "", true, small_logo, DB_NULL_HANDLE},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "iconed" + std::to_string(++number);
        ASSERT_EQ(ui_testing::create_device(name, "(Dialog " + name + " (Components) (Resources (.DialogStyle 1) " +
                                                      c.resources + "))"),
                  0);
        const DBHandle dialog = component(name, name);
        // The parent is set after the dialog and its window have been made, so the icons the
        // window received at its creation do not reflect it. That is why the child case checks the
        // lookup alone and skips the window's own icons below.
        if (c.child) {
            _ui_attr_modify(dialog, uiattr::k_Parent, intptr_t(component("parent", "parent")), 0);
        }
        DBHandle large = DB_NULL_HANDLE;
        DBHandle small = DB_NULL_HANDLE;
        _ui_dialog_get_icons(dialog, &large, &small);
        EXPECT_EQ((std::vector<DBHandle>{large, small}), (std::vector<DBHandle>{c.large, c.small}));
        if (!c.child) {
            const uiNativeWindow* window = static_cast<uiView*>(_ui_dialog_main_view(dialog))->window;
            EXPECT_EQ((std::vector<DBHandle>{window->icon, window->small_icon}),
                      (std::vector<DBHandle>{c.large, c.small}))
                << "the window shows them";
        }
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
    // The parent goes last, because the child case refers to it by handle.
    ASSERT_EQ(ui_testing::destroy_device("parent"), 0);
}

TEST_F(DialogLifecycle, AnIconImageOfTheWrongSizeIsReported) {
    // Just the width and height are asked for. One frame serves both queries, so the first size is
    // copied out before the second call overwrites it.
    uiImageFrame frame{};
    frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT;
    ASSERT_EQ(GetImageInfo("Ulmar logo image", &frame, nullptr), 0);
    const int width = frame.width;
    const int height = frame.height;
    ASSERT_EQ(GetImageInfo("Ulmar small logo image", &frame, nullptr), 0);
    const int small_width = frame.width;
    const int small_height = frame.height;
    // The cases below need one image of each right size, and each then serves as the wrong size
    // for the other icon. This check makes a change in the built-in images fail here, with a clear
    // reason.
    ASSERT_EQ((std::vector<int>{width, height, small_width, small_height}), (std::vector<int>{32, 32, 16, 16}))
        << "the built-in logos are the icon sizes";
    struct Case {
        const char* what;
        const char* resources;
        const char* message; // null: none
    } const kCases[] = {
        {"icons of their sizes", "(.Bitmap \"Ulmar logo image\") (.TitleBarImage \"Ulmar small logo image\")",
         nullptr},
        {"a small Bitmap", "(.Bitmap \"Ulmar small logo image\")",
         "Bitmap \"Ulmar small logo image\" is the wrong size (16x16) for sized2"},
        {"a large TitleBarImage", "(.TitleBarImage \"Ulmar logo image\")",
         "TitleBarImage \"Ulmar logo image\" is the wrong size (32x32) for sized3"},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The expected messages contain these names: sized2 belongs to the second case and sized3
        // to the third. Adding or moving a case means changing the names in the messages too.
        const std::string name = "sized" + std::to_string(++number);
        ::testing::internal::CaptureStderr();
        // The capture is started before this call, because the report is written to stderr while
        // the dialog is being made.
        ASSERT_EQ(ui_testing::create_device(name, "(Dialog " + name + " (Components) (Resources (.DialogStyle 1) " +
                                                      c.resources + "))"),
                  0);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        // The message is searched for within the captured text, so other output does not disturb
        // the test. The case without a message looks for the words "wrong size", which would catch
        // a report about either icon.
        if (c.message != nullptr) {
            EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        } else {
            EXPECT_EQ(messages.find("wrong size"), std::string::npos) << messages;
        }
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// Cursor loads, by name and search id; each is passed on to the image table.
std::vector<std::string> cursor_loads;
// The hook table in force before a test put its own in place. The recording hooks call through it,
// so it must be set before they are installed; it is also what the test puts back afterwards.
const ui_image_hooks* table_hooks = nullptr;

// Notes the call as "name id" and then does the real load, so the dialog still gets its cursor and
// the image table stays consistent.
int RecordCursorLoad(const char* name, int search_id) {
    cursor_loads.push_back(std::string(name) + " " + std::to_string(search_id));
    return table_hooks->cursor_load(name, search_id);
}

TEST_F(DialogLifecycle, ADialogLoadsItsCursorAsItIsMadeEvenWithoutAWindowToTakeIt) {
    table_hooks = _ui_image_get_hooks();
    ASSERT_NE(table_hooks, nullptr);
    // A copy of the whole table with one entry exchanged, so the other image operations work as
    // before. The copy lives on the test's stack, and the original must be back in place before
    // the test returns.
    ui_image_hooks hooks = *table_hooks;
    hooks.cursor_load = RecordCursorLoad;
    struct Case {
        const char* what;
        const char* resources;
    } const kCases[] = {
        {"a dialog with its window", ""},
        {"a virtual dialog", "(._Virtual 1)"},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "pointer" + std::to_string(++number);
        cursor_loads.clear();
        _ui_image_set_hooks(&hooks);
        // The result is kept and checked after the original hooks are back. An ASSERT here would
        // return from the test on failure and leave the image table pointing at a local that is
        // gone.
        const int made = ui_testing::create_device(
            name, "(Dialog " + name + " (Components) (Resources (.Cursor \"UI help cursor image\") " + c.resources + "))");
        _ui_image_set_hooks(table_hooks);
        ASSERT_EQ(made, 0);
        const DBHandle dialog = ui_testing::component(name, name);
        // Checked first, because front() on an empty vector is undefined. The first load is then
        // expected to carry the dialog's own search id, which shows that it was made on behalf of
        // this dialog.
        ASSERT_FALSE(cursor_loads.empty());
        EXPECT_EQ(cursor_loads.front(), "UI help cursor image " + std::to_string(_ui_krn_get_search_id(dialog)));
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// The images that lose their native objects, by name; each is passed on to the image table.
std::vector<std::string> image_drops;

// Notes the name in order and passes the call on, so the native objects really go and Natives can
// confirm it.
int RecordImageDrop(const char* name) {
    image_drops.push_back(name);
    return table_hooks->destroy_by_name(name);
}

// Defines a square image of 32 bits per pixel with all bytes 255, which is opaque white. A size of
// 32 takes 32 * 32 * 4 = 4096 bytes; the product is formed in size_t from the first factor. An
// image meant as a cursor also gets a hotspot at 1,1, otherwise the flag is left out and both
// coordinates are -1. It returns void because ASSERT_EQ needs that.
void DefineImage(const char* name, int size, bool hotspot) {
    std::vector<uint8_t> pixels(size_t(size) * size * 4, 255);
    uiImageFrame frame{};
    frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS | (hotspot ? UI_FRAME_HOTSPOT : 0);
    frame.width = size;
    frame.height = size;
    frame.depth = 32;
    frame.hot_x = hotspot ? 1 : -1;
    frame.hot_y = hotspot ? 1 : -1;
    frame.pixels = pixels.data();
    ASSERT_EQ(_ui_image_define(name, &frame, nullptr), 0) << name;
}

// The colour bitmap of an image and its cursor, as the image table holds them now.
std::pair<void*, void*> Natives(const char* name) {
    // All four start as null, so an image without native objects gives nulls. The first and the
    // last are returned; the middle two are fetched because the call takes four places and are
    // then dropped.
    void* natives[4] = {nullptr, nullptr, nullptr, nullptr};
    _ui_krn_image_get_native(_ui_krn_image_handle(name), &natives[0], &natives[1], &natives[2], &natives[3]);
    return {natives[0], natives[3]};
}

// Two dialogs show the same icons and cursor: the first to go leaves their native objects to the other,
// whose window may still hold them; the last takes them along. A dialog's own image goes with it.
TEST_F(DialogLifecycle, ADestroyedDialogReleasesItsImagesOnlyWhenNoOtherDialogShowsThem) {
    DefineImage("team icon", 32, false);
    DefineImage("team small icon", 16, false);
    DefineImage("team cursor", 32, true);
    DefineImage("own icon", 32, false);
    const std::string shared = "(.Bitmap \"team icon\") (.TitleBarImage \"team small icon\") (.Cursor \"team cursor\")";
    for (const char* name : {"shows1", "shows2"}) {
        ASSERT_EQ(ui_testing::create_device(name, std::string("(Dialog ") + name +
                                                      " (Components) (Resources (.DialogStyle 1) " + shared + "))"),
                  0);
    }
    ASSERT_EQ(ui_testing::create_device("own", "(Dialog own (Components) (Resources (.DialogStyle 1) (.Bitmap "
                                               "\"own icon\") (.Cursor \"UI help cursor image\")))"),
              0);
    // The icon's native image and the cursor are created here by hand, and the checks below
    // confirm that they exist. Otherwise the later test for their loss could pass on images that
    // had no native objects to begin with.
    uiImageDesc icon{};
    icon.name = "team icon";
    ASSERT_EQ(_ui_image_create(&icon), 0);
    ASSERT_NE(_ui_cursor_by_name("team cursor"), nullptr);
    ASSERT_NE(Natives("team icon").first, nullptr);
    ASSERT_NE(Natives("team cursor").second, nullptr);

    table_hooks = _ui_image_get_hooks();
    ASSERT_NE(table_hooks, nullptr);
    ui_image_hooks hooks = *table_hooks;
    // Installed after the dialogs have been made, so the list holds just the drops that their
    // destruction causes.
    hooks.destroy_by_name = RecordImageDrop;
    _ui_image_set_hooks(&hooks);
    struct Step {
        const char* destroyed;
        // The drops in the expected order: Bitmap, TitleBarImage, Cursor. Destroying shows1 drops
        // nothing, since shows2 still uses all three images; own shares none of them and drops its
        // own two at once.
        std::vector<std::string> dropped;
        bool shared_natives_left;
    } const kSteps[] = {
        {"shows1", {}, true},
        {"own", {"own icon", "UI help cursor image"}, true},
        {"shows2", {"team icon", "team small icon", "team cursor"}, false},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.destroyed);
        image_drops.clear();
        // The steps use EXPECT rather than ASSERT, so a failure does not leave the loop before the
        // hooks are put back below.
        EXPECT_EQ(ui_testing::destroy_device(step.destroyed), 0);
        EXPECT_EQ(image_drops, step.dropped);
        EXPECT_EQ(Natives("team icon").first != nullptr, step.shared_natives_left);
        EXPECT_EQ(Natives("team cursor").second != nullptr, step.shared_natives_left);
    }
    _ui_image_set_hooks(table_hooks);
    // Images defined by the test outlive the dialogs even when their native objects have been
    // dropped, so they are removed by name. The built-in help cursor is not on the list.
    for (const char* name : {"team icon", "team small icon", "team cursor", "own icon"}) {
        RemoveImage(name);
    }
}

// A dialog that takes another cursor moves its count to it: when it goes, its new cursor goes with it,
// and the old one stays with the other dialog that still shows it.
TEST_F(DialogLifecycle, ADialogThatChangedItsCursorReleasesTheCursorItShowsNow) {
    DefineImage("old cursor", 32, true);
    DefineImage("new cursor", 32, true);
    for (const char* name : {"moved", "stays"}) {
        ASSERT_EQ(ui_testing::create_device(name, std::string("(Dialog ") + name +
                                                      " (Components) (Resources (.DialogStyle 1) (.Cursor \"old cursor\")))"),
                  0);
    }
    table_hooks = _ui_image_get_hooks();
    ASSERT_NE(table_hooks, nullptr);
    ui_image_hooks hooks = *table_hooks;
    hooks.destroy_by_name = RecordImageDrop;
    _ui_image_set_hooks(&hooks);
    struct Step {
        const char* what;
        // Each step is an action to run, because the first one changes a dialog while the others
        // destroy one. All of them return 0 on success.
        std::function<int()> run;
        std::vector<std::string> dropped;
    } const kSteps[] = {
        {"moved takes the new cursor: stays still shows the old one",
         [] { return ui_modify("moved", "moved", uiattr::kCursor, "new cursor", 0); }, {}},
        {"moved goes with the cursor it shows", [] { return ui_testing::destroy_device("moved"); }, {"new cursor"}},
        {"stays goes, the old cursor's last user", [] { return ui_testing::destroy_device("stays"); },
         {"old cursor"}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        image_drops.clear();
        EXPECT_EQ(step.run(), 0);
        EXPECT_EQ(image_drops, step.dropped);
    }
    _ui_image_set_hooks(table_hooks);
    for (const char* name : {"old cursor", "new cursor"}) {
        RemoveImage(name);
    }
}

// A dialog's resource text names a menu pane among its components: the pane is the dialog's own menu,
// hung from it as it is made, and the unnamed pane stays without that parent.
TEST_F(DialogLifecycle, AMenuPaneTheResourceNamesAsAMenuHangsFromTheDialog) {
    // The text describes two panes, but the dialog's Components list names pop alone. The pane
    // spare stands beside it in the same resource text and shows that being in the text is not
    // enough to become the dialog's menu.
    ASSERT_EQ(ui_testing::create_device(
                  "menued", "(Dialog menued (Components (Menu pop) (Label a)) (Resources (.DialogStyle 1)"
                            " (.Layout (Grid (Rows 0) (Cols 0) a))))"
                            " (MenuPane pop (Components (PushButton item)) (Resources (item.Label \"Item\")))"
                            " (MenuPane spare (Components (PushButton other)) (Resources (other.Label \"Other\")))"),
              0);
    const DBHandle dialog = component("menued", "menued");
    char** names = nullptr;
    // The call returns the number of names and hands out an array, which is given back below
    // through _ui_attr_free with the same attribute and count. The count is asserted before
    // names[0] is read.
    const int count = _ui_attr_inquire(dialog, uiattr::k_MenuNames, &names);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "pop");
    _ui_attr_free(uiattr::k_MenuNames, &names, count);
    const DBHandle pop = _ui_krn_find_menu(dialog, "pop");
    ASSERT_NE(pop, DB_NULL_HANDLE);
    EXPECT_EQ(DBHandle(_ui_attr_retrieve_int(pop, uiattr::k_Parent)), dialog);
    // It is left open whether the lookup finds the pane that the dialog does not name. If it does,
    // the pane must not have this dialog as its parent.
    if (const DBHandle spare = _ui_krn_find_menu(dialog, "spare"); spare != DB_NULL_HANDLE) {
        EXPECT_NE(DBHandle(_ui_attr_retrieve_int(spare, uiattr::k_Parent)), dialog);
    }
    ASSERT_EQ(ui_testing::destroy_device("menued"), 0);
}

// Hiding a dialog counts as input for the help bubbles: a bubble shown over one of its components goes,
// and one still waiting for its time does not come up.
TEST_F(DialogLifecycle, HidingADialogTakesDownTheHelpBubbleOfItsComponents) {
    // Both passes use the same device name, so the device is destroyed at the end of each one. The
    // first hides the dialog with the bubble up, the second while its time is still running.
    for (const bool shown_first : {true, false}) {
        SCOPED_TRACE(shown_first ? "shown" : "waiting");
        ASSERT_EQ(ui_testing::create_device("helpful", "(Dialog helpful (Components (SubLayout a)) (Resources"
                                                       " (.DialogStyle 1) (.Layout (Grid (Rows 0) (Cols 0) a))))"
                                                       " (Layout a (Components (Label x)) (Resources"
                                                       " (.Layout (Grid (Rows 0) (Cols 0) x))))"),
                  0);
        const DBHandle dialog = component("helpful", "helpful");
        const DBHandle part = component("helpful", "a");
        // The help type and the delay are set on the dialog and the text on the part inside it, so
        // the part's bubble depends on what the dialog holds.
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpType, UI_POP_HELP, 1), 0);
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpTimer, 1000, 1), 0);
        ASSERT_EQ(_ui_attr_modify(part, uiattr::kHelpText, reinterpret_cast<intptr_t>(u"About the part"), 1), 0);
        ui_testing::run_until_idle();
        _ui_help_event(part, UI_HELP_ENTER);
        if (shown_first) {
            // Three times the delay of 1000, so the bubble is certainly due. Seeing it visible
            // first proves that the setup can show a bubble at all, without which the check after
            // hiding would mean little.
            ui_testing::advance(3000);
            ASSERT_EQ(_ui_help_bubble_view().visible, 1);
        }
        ASSERT_EQ(ui_unmanage_device("helpful"), 0);
        // In the waiting pass this runs well past the delay, so a timer that survived the hiding
        // would bring the bubble up now and fail the check.
        ui_testing::advance(3000);
        EXPECT_EQ(_ui_help_bubble_view().visible, 0);
        ASSERT_EQ(ui_testing::destroy_device("helpful"), 0);
    }
}

// Stands in for the destroy entry of the dialog's system table: it really destroys the window,
// then reports failure. The call goes through _ui_dialog_sysdep_display() because the table in
// force during the test holds this very function.
int FailingDestroy(DBHandle dialog) {
    // The window goes all the same, so that the test leaves none behind.
    _ui_dialog_sysdep_display().destroy(dialog);
    return -1;
}

TEST_F(DialogLifecycle, WhenItsWindowWillNotGoADialogStillFreesWhatItOwnsAndFails) {
    ASSERT_EQ(ui_testing::create_device("failing", "(Dialog failing (Components (Label a)) (Resources"
                                                   " (.DialogStyle 1) (.Layout (Grid (Rows 0) (Cols 0) a))))"),
              0);
    const DBHandle dialog = component("failing", "failing");
    ASSERT_NE(_ui_krn_layout_grid(dialog), nullptr);
    // A copy of the display table with one entry exchanged, so everything else the destruction
    // needs still works. As a local it has to be taken out again before the test ends.
    ui_dialog_sysdep failing = _ui_dialog_sysdep_display();
    failing.destroy = FailingDestroy;
    const ui_dialog_sysdep* before = _ui_dialog_replace_sysdep(&failing);
    ::testing::internal::CaptureStderr();
    // The dialog's destroy method is called directly, so its own return value can be checked. The
    // previous table is put back straight after, ahead of the expectations.
    const int result = _ui_krn_get_inst_methods(dialog)->destroy(dialog, 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    _ui_dialog_replace_sysdep(before);
    EXPECT_EQ(result, -1);
    EXPECT_NE(messages.find("dialog_destroy: Failed to destroy dependent level - failing"), std::string::npos)
        << messages;
    // The dialog's handle can still be asked after the failed destroy. Both the grid and the
    // attribute that led to it must be cleared: a freed grid with kLayout left set would be a
    // dangling reference.
    EXPECT_EQ(_ui_krn_layout_grid(dialog), nullptr) << "the grid is freed";
    EXPECT_EQ(_ui_attr_retrieve_int(dialog, uiattr::kLayout), 0);
    // The device still has to be removed, so that later tests do not find it. Its dialog has
    // already been through destroy once, and the result is not checked.
    ui_testing::destroy_device("failing");
}

// The system window behind a dialog, reached through its main view. The dialog must have a window,
// as nothing on the way is checked for null.
win::Hwnd WindowOfDialog(DBHandle dialog) {
    return static_cast<uiView*>(_ui_dialog_main_view(dialog))->window->hwnd;
}

// The dialog waiting to be activated next gets the focus back when the focused dialog is hidden, not
// the window behind it.
TEST_F(DialogLifecycle, AHiddenDialogHandsTheActivationToTheDialogWaitingForIt) {
    // The dialogs are made in this order so that between stands between the other two. If hiding
    // focused simply passed the activation to the next window behind, between would get it and not
    // waiting, and the check below would fail.
    for (const char* name : {"waiting", "between", "focused"}) {
        ASSERT_EQ(ui_testing::create_device(name, std::string("(Dialog ") + name +
                                                      " (Components) (Resources (.DialogStyle 1)))"),
                  0);
    }
    const DBHandle waiting = component("waiting", "waiting");
    const DBHandle focused = component("focused", "focused");
    win::SetActiveWindow(WindowOfDialog(focused));
    ui_testing::run_until_idle();
    ASSERT_EQ(win::GetActiveWindow(), WindowOfDialog(focused));
    // Stores waiting as the dialog to be activated next and returns the value it replaces, which
    // is kept so that it can be put back.
    const intptr_t before = _ui_krn_exchange_state(intptr_t(waiting));
    EXPECT_EQ(_ui_dialog_sysdep().hide(focused), 0);
    EXPECT_EQ(win::GetActiveWindow(), WindowOfDialog(waiting));
    // One call does two jobs: it puts the earlier value back and returns what was stored. Zero
    // means that hide took the entry out when it used it, so a later hide will not activate the
    // same dialog again.
    EXPECT_EQ(_ui_krn_exchange_state(before), 0) << "taken from the kernel";
    for (const char* name : {"focused", "between", "waiting"}) {
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// A capture draws the dialog into one context: its face, the window background colour (the system's
// button face), over the rectangle it is given, nothing outside it.
TEST_F(DialogLifecycle, DrawnIntoAContextTheDialogPaintsItsFaceInItsRectangle) {
    ASSERT_EQ(ui_testing::create_device("drawn", "(Dialog drawn (Components (Label a)) (Resources (.DialogStyle 1)"
                                                 " (.Layout (Grid (Rows 0) (Cols 0) a))))"),
              0);
    const DBHandle dialog = component("drawn", "drawn");
    const int width = Stored(dialog, uiattr::k_Width);
    const int height = Stored(dialog, uiattr::k_Height);
    EXPECT_EQ(_ui_krn_draw_foreground(dialog, nullptr, nullptr), -1) << "no rectangle";
    const win::Hdc desktop = win::GetDC(nullptr);
    uiGC screen{};
    uiGC offscreen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    // The bitmap is 20 pixels larger than the dialog in both directions and the rectangle starts
    // at 10,10, which leaves a margin of 10 on each side to show any drawing outside it.
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, width + 20, height + 20, &offscreen), 0);
    const ui_krn_rect area{10, 10, width, height};
    EXPECT_EQ(_ui_krn_draw_foreground(dialog, const_cast<ui_krn_rect*>(&area), &offscreen), 0);
    // A point two in from the lower right corner of the rectangle: for a width of 40, x is 48
    // where the last column drawn is 49. The mask keeps the three colour bytes of the value, which
    // is what GetSysColor is compared with.
    EXPECT_EQ(win::GetPixel(offscreen.dc, 10 + width - 2, 10 + height - 2) & 0xFFFFFF,
              win::GetSysColor(win::COLOR_BTNFACE))
        << "the dialog's face";
    // This point lies in the margin, which must still hold the 0 that the offscreen bitmap started
    // with.
    EXPECT_EQ(win::GetPixel(offscreen.dc, 2, 2) & 0xFFFFFF, 0u) << "nothing outside the rectangle";
    _ui_gfx_destroy_offscreen_gc(&offscreen);
    win::ReleaseDC(nullptr, desktop);
    ASSERT_EQ(ui_testing::destroy_device("drawn"), 0);
}

// Inside its frame a dialog shows the superclass's background: its BackgroundColor, a colour-table
// entry as the table gives it and 255 (none) as the window background colour, on screen as in a
// capture.
TEST_F(DialogLifecycle, ItsBackgroundColourIsTheFaceItShows) {
    struct Case {
        const char* device;
        // The value as written into the resource text. 16777471 is 0x010000FF: bit 24 marks a
        // literal colour, and the low three bytes 0x0000FF are red, since a colour value keeps red
        // in its lowest byte.
        const char* colour;
        win::Colorref shown;
    } const cases[] = {
        {"white", "15", win::rgb(255, 255, 255)},                    // white of the colour table
        {"uncoloured", "255", win::GetSysColor(win::COLOR_BTNFACE)}, // none: the window background
        {"red", "16777471", win::rgb(255, 0, 0)},                    // a literal red (bit 24 set)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The two offsets of 20 keep the label away from the right and bottom edges, so the lower
        // right corner, where both pictures are sampled, shows bare dialog face.
        ASSERT_EQ(
            ui_testing::create_device(c.device, std::string("(Dialog ") + c.device +
                                                    " (Components (Label a)) (Resources (.DialogStyle 1) "
                                                    "(.BackgroundColor " +
                                                    c.colour +
                                                    ") (a.RightOffset 20) (a.BottomOffset 20) "
                                                    "(.Layout (Grid (Rows 0) (Cols 0) a))))"),
            0);
        ui_testing::run_until_idle();
        const DBHandle dialog = component(c.device, c.device);
        const int width = Stored(dialog, uiattr::k_Width);
        const int height = Stored(dialog, uiattr::k_Height);
        const win::test::Image shot = ui_testing::snapshot(dialog);
        // The window's picture holds the system's frame around the client area.
        const int side = (shot.width - width) / 2;
        // Four bytes per pixel, row by row, at the point two pixels inside the client area's lower
        // right corner. In a picture of 116 by 138 with a side of 8 that is row 128 and column
        // 106, so the offset is (128 * 116 + 106) * 4 = 59816.
        const uint8_t* corner =
            &shot.rgba[(size_t(shot.height - side - 2) * size_t(shot.width) + size_t(shot.width - side - 2)) *
                       4];
        EXPECT_EQ(win::rgb(corner[0], corner[1], corner[2]), c.shown) << "on screen";
        const win::Hdc desktop = win::GetDC(nullptr);
        uiGC screen{};
        uiGC offscreen{};
        ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
        // Here the bitmap is exactly the size of the dialog and the rectangle starts at 0,0, so
        // the sampled point matches the one taken from the screen.
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, width, height, &offscreen), 0);
        const ui_krn_rect area{0, 0, width, height};
        EXPECT_EQ(_ui_krn_draw_foreground(dialog, const_cast<ui_krn_rect*>(&area), &offscreen), 0);
        EXPECT_EQ(win::GetPixel(offscreen.dc, width - 2, height - 2) & 0xFFFFFF, c.shown) << "captured";
        _ui_gfx_destroy_offscreen_gc(&offscreen);
        win::ReleaseDC(nullptr, desktop);
        ASSERT_EQ(ui_testing::destroy_device(c.device), 0);
    }
}

TEST_F(DialogLifecycle, AlphaValueIsTheWindowsOpacity) {
    ASSERT_EQ(ui_testing::create_device("faint", "(Dialog faint (Components) (Resources (.DialogStyle 1)"
                                                 " (.AlphaValue 128)))"),
              0);
    const win::Hwnd window = WindowOfDialog(component("faint", "faint"));
    // Asks the system for the window's opacity. The call fails for a window that is not layered,
    // and -1 then stands for that, a value no real opacity from 0 to 255 can take. The lambda
    // keeps the window handle, so the second reading also shows that the change reached the same
    // window.
    const auto Alpha = [window] {
        uint8_t alpha = 0;
        win::Dword flags = 0;
        return win::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) != 0 ? int(alpha) : -1;
    };
    EXPECT_EQ(Alpha(), 128) << "shown at the resource's opacity";
    ASSERT_EQ(ui_modify("faint", "faint", uiattr::kAlphaValue, 200, 0), 0);
    EXPECT_EQ(Alpha(), 200) << "changed while shown";
    ASSERT_EQ(ui_testing::destroy_device("faint"), 0);
}

// The size loop actions heard, in order. One callback serves both actions: the action number is
// passed as its data pointer and turned back into an int here, so the list shows which came and
// when.
std::vector<int> size_loop;
int HearSizeLoop(void* data, void*) {
    size_loop.push_back(int(intptr_t(data)));
    return 0;
}

// A look that supplies the size box image: a resizable dialog with SizeBox shows the box in its lower
// right corner, with the zone and cursor of the directions it may be sized in.
TEST_F(DialogLifecycle, TheSizeBoxSitsInTheLowerRightCornerWhenTheLookSuppliesItsImage) {
    // The look is written to a temporary file with the ending .sdf, while the Style resource gives
    // the path without it.
    const std::string path = ::testing::TempDir() + "size_box_look";
    // The stream is a temporary that is destroyed at the end of the statement, so the file is
    // complete and closed before the first dialog refers to it.
    std::ofstream(path + ".sdf") << "Name = Size Box Look\n[SizeBox]\nImage = UI size box image\n";
    struct Case {
        const char* what;
        std::string resources;
        // Whether a size box is expected. It takes three things together, and each of the last
        // three cases leaves out one: the SizeBox resource, a look with the image, and a dialog
        // that can be resized.
        bool box;
        std::string cursor;
    } const kCases[] = {
        {"sizable both ways", "(.Style \"" + path + "\") (.SizeBox True)", true, "UI NWSE size cursor image"},
        {"only in width", "(.Style \"" + path + "\") (.SizeBox True) (.FixedHeight True)", true,
         "UI horz size cursor image"},
        {"only in height", "(.Style \"" + path + "\") (.SizeBox True) (.FixedWidth True)", true,
         "UI vert size cursor image"},
        {"without SizeBox", "(.Style \"" + path + "\")", false, ""},
        {"a look without the image", "(.SizeBox True)", false, ""},
        {"not resizable", "(.Style \"" + path + "\") (.SizeBox True) (.Resizeable False)", false, ""},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "boxed" + std::to_string(++number);
        ASSERT_EQ(ui_testing::create_device(name, "(Dialog " + name + " (Components (Label a)) (Resources"
                                                      " (.DialogStyle 1) (.Columns 20) (.Rows 6)"
                                                      " (.Layout (Grid (Rows 0) (Cols 0) a)) " +
                                                      c.resources + "))"),
                  0);
        const DBHandle dialog = component(name, name);
        const auto* main = static_cast<const uiView*>(_ui_dialog_main_view(dialog));
        // The size box view is kept in the dialog's k_DependentData, which is null when there is
        // no box.
        const auto* box = static_cast<const uiView*>(_ui_attr_retrieve_ptr(dialog, dialog::k_DependentData));
        EXPECT_EQ(box != nullptr, c.box);
        if (box != nullptr) {
            EXPECT_EQ(box->parent, main);
            EXPECT_EQ(box->hidden, 0u);
            // The box's right and bottom edges must meet those of the main view, and it is one
            // pixel wider than its image.
            EXPECT_EQ((std::vector<int>{box->x + box->width, box->y + box->height, box->width}),
                      (std::vector<int>{main->width, main->height, _ui_image_width("UI size box image") + 1}));
            const DBHandle cursor = _ui_view_get_cursor(box);
            // A box without a cursor gives a null name, which is turned into an empty string below
            // because a std::string cannot be built from null.
            const char* cursor_name = cursor != DB_NULL_HANDLE ? _ui_krn_image_name(cursor) : nullptr;
            EXPECT_EQ(std::string(cursor_name != nullptr ? cursor_name : ""), c.cursor);
            // A real press on the box runs the window's size loop, which the dialog hears begin and end.
            size_loop.clear();
            for (const int action : {UI_BEGIN_RESIZE_ACTION, UI_END_RESIZE_ACTION}) {
                ASSERT_EQ(ui_set_action(name.c_str(), name.c_str(), action, HearSizeLoop,
                                        reinterpret_cast<void*>(intptr_t(action)), nullptr),
                          0);
            }
            const uiNativeWindow* window = main->window;
            ASSERT_NE(window, nullptr);
            // The centre of the box, with the frame's insets added because the click is given in
            // the window's rectangle.
            ASSERT_TRUE(ui_testing::click_at(dialog, window->inset_left + box->x + box->width / 2,
                                             window->inset_top + box->y + box->height / 2));
            EXPECT_EQ(size_loop, (std::vector<int>{UI_BEGIN_RESIZE_ACTION, UI_END_RESIZE_ACTION}));
            // SizeBox changes only while the dialog is not managed.
            ASSERT_EQ(ui_unmanage_device(name.c_str()), 0);
            ASSERT_EQ(ui_modify(name.c_str(), name.c_str(), uiattr::kSizeBox, 0, 0), 0);
            EXPECT_EQ(_ui_attr_retrieve_ptr(dialog, dialog::k_DependentData), nullptr) << "SizeBox off: gone";
        }
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

TEST_F(DialogLifecycle, AShownDialogPutsThePointerOnItsDefaultButtonWhenTheUserAsks) {
    // The pointer starts in the corner of the screen, so finding it on the button later must come
    // from showing the dialog. The user setting that asks for this was put in the environment by
    // SetUpTestSuite.
    win::SetCursorPos(0, 0);
    ASSERT_EQ(ui_testing::create_device("snapping", "(Dialog snapping (Components (Label a) (PushButton ok))"
                                                    " (Resources (.DialogStyle 1) (.DefaultButton \"ok\")"
                                                    " (.Layout (Grid (Rows 0) (Cols 0 0) a ok))))"),
              0);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(component("snapping", "ok"), &x, &y));
    win::Point pointer{};
    ASSERT_NE(win::GetCursorPos(&pointer), 0);
    // One pixel of difference is allowed in each direction, as halving an odd width or height may
    // round either way.
    EXPECT_LE(std::abs(pointer.x - x), 1);
    EXPECT_LE(std::abs(pointer.y - y), 1);
    ASSERT_EQ(ui_testing::destroy_device("snapping"), 0);
}

TEST_F(DialogLifecycle, AShownDialogIsTheDeviceOfItsCommandPaletteUntilHidden) {
    const uiCmdPaletteId palette = _uicmd_palette_create("lifecycle palette");
    ASSERT_NE(palette, 0u);
    ASSERT_EQ(ui_testing::create_device("paletted", "(Dialog paletted (Components) (Resources (.DialogStyle 1)))"),
              0);
    const DBHandle dialog = component("paletted", "paletted");
    // The palette is attached while the dialog is hidden, so that the following manage call is
    // what makes the dialog the palette's device. Hiding it again must clear that link, or the
    // palette would keep the handle of a dialog about to be destroyed.
    ASSERT_EQ(ui_unmanage_device("paletted"), 0);
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_PaletteID, intptr_t(palette), 0), 0);
    ASSERT_EQ(ui_manage_device("paletted"), 0);
    EXPECT_EQ(_uicmd_palette_get_device(palette), dialog);
    ASSERT_EQ(ui_unmanage_device("paletted"), 0);
    EXPECT_EQ(_uicmd_palette_get_device(palette), DB_NULL_HANDLE);
    ASSERT_EQ(ui_testing::destroy_device("paletted"), 0);
}

} // namespace
