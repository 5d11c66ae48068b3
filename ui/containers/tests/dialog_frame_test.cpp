// A dialog's own frame on the native layer: when a dialog draws its frame itself and which title-bar
// buttons it builds, the title's label, the resize zones near its edges with their cursors, and the
// own system menu that Alt+Space opens as a posted menu pane.
#include "ui/containers/detail/dialog.h"
#include "ui/containers/detail/dialog_frame.h"
#include "ui/containers/detail/layout_internal.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"
#include "ui/native/base/window_services.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"
#include "ui/testing/fixture.h"
#include "ui/containers/tests/dialog_window.h"

#include "coretools/run_mode.h"
#include "platform/win/messages.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::component;

int32_t Stored(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

std::u16string Label(DBHandle component) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(component, uiattr::kLabel));
    return text != nullptr ? text : u"";
}

int CountInto(void* count, void*) {
    ++*static_cast<int*>(count);
    return 0;
}

class DialogFrame : public ::testing::Test {
protected:
    // The window system's menu lines logged since the last look.
    static std::vector<std::string> WindowMenus() {
        std::vector<std::string> menus;
        for (const std::string& line : win::test::log_take()) {
            if (line.rfind("menu at", 0) == 0) {
                menus.push_back(line);
            }
        }
        return menus;
    }

    // The window's own system menu opened once, below the menu icon (the icon's rectangle kept
    // clear) or at the pointer; the dialog's own menu stays closed.
    static void ExpectWindowSystemMenu(bool below_the_icon) {
        const std::vector<std::string> menus = WindowMenus();
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0].find(" exclude ") != std::string::npos, below_the_icon) << menus[0];
        EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE) << "not the dialog's own menu";
    }

    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        // The own system menu is the real MenuPane.
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
    }

    // A managed modeless dialog of one label, with more resources.
    DBHandle Make(const std::string& name, const std::string& resources) {
        EXPECT_EQ(
            ui_testing::create_device(name, "(Dialog " + name +
                                                " (Components (Label a)) (Resources (.Layout (Grid (Rows 1) "
                                                "(Cols 1) a)) (.DialogStyle 1) " +
                                                resources + "))"),
            0);
        ui_testing::run_until_idle();
        return component(name, name);
    }
};

TEST_F(DialogFrame, TheFrameAndTheTitleBarButtonsFollowTheDialogsLook) {
    struct Case {
        const char* what;
        const char* resources;
        bool own_frame;
        std::vector<int> parts; // the frame parts that exist, in code order
        int title_alignment;    // ButtonAlignment of the title, 0 without a title
    };
    const Case kCases[] = {
        {"the system look keeps the system frame", "", false, {}, 0},
        {"a centred label takes the own frame",
         "(.LabelAlignment 1) (.SystemMenuButton 0)",
         true,
         {UI_PART_TITLE_BAR, UI_PART_TITLE},
         661},
        {"a right label aligns the title 551",
         "(.LabelAlignment 2) (.SystemMenuButton 0)",
         true,
         {UI_PART_TITLE_BAR, UI_PART_TITLE},
         551},
        {"a maximize button brings minimize and close",
         "(.LabelAlignment 1) (.SystemMenuButton 0) (.MaximizeButton 1)",
         true,
         {UI_PART_TITLE_BAR, UI_PART_TITLE, UI_PART_CLOSE, UI_PART_MINIMIZE, UI_PART_MAXIMIZE},
         661},
        {"a button alignment other than 1 groups the buttons on the left and drops the menu icon",
         "(.ButtonAlignment 441) (.MaximizeButton 1)",
         true,
         {UI_PART_TITLE_BAR, UI_PART_TITLE, UI_PART_GROUP, UI_PART_GROUP_CLOSE, UI_PART_GROUP_CLOSE + 1,
          UI_PART_GROUP_CLOSE + 2},
         441},
        {"a tool window with a title bar keeps the system frame",
         "(.LabelAlignment 1) (.ToolStyle 1)",
         false,
         {},
         0},
        {"an undecorated dialog keeps the system frame", "(.LabelAlignment 1) (.Decorated 0)", false, {}, 0},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "look" + std::to_string(++number);
        const DBHandle dialog = Make(name, c.resources);
        EXPECT_EQ(_ui_dialog_has_own_frame(dialog) == 1, c.own_frame);
        EXPECT_EQ(Stored(dialog, uiattr::kSystemTitleBar), c.own_frame ? 0 : 1);
        std::vector<int> parts;
        for (int code = UI_PART_TITLE_BAR; code <= UI_PART_GROUP_HELP; ++code) {
            if (_ui_dialog_system_part(dialog, code) != DB_NULL_HANDLE) {
                parts.push_back(code);
            }
        }
        EXPECT_EQ(parts, c.parts);
        const DBHandle title = _ui_dialog_system_part(dialog, UI_PART_TITLE);
        EXPECT_EQ(title != DB_NULL_HANDLE ? Stored(title, uiattr::kButtonAlignment) : 0, c.title_alignment);
        if (title != DB_NULL_HANDLE) {
            // The flag bits aside (an unfocused dialog's parts carry the inactive bit).
            EXPECT_EQ(Stored(title, uiattr::kSystemFunction) & 0x1f, UI_PART_TITLE);
        }
        ui_testing::destroy_device(name);
    }
}

// The own title bar is measured into the dialog's size and laid across its top, the grid below it;
// the same content with the system's frame is the reference.
TEST_F(DialogFrame, TheOwnTitleBarAddsItsHeightAboveTheContent) {
    const DBHandle plain = Make("plainbar", "");
    const DBHandle own = Make("ownbar", "(.LabelAlignment 1) (.MaximizeButton 1)");
    const DBHandle bar = _ui_dialog_system_part(own, UI_PART_TITLE_BAR);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_is_realized(bar), 1);
    const int32_t title = Stored(bar, uiattr::k_Height);
    EXPECT_GT(title, 0);
    EXPECT_EQ(Stored(own, uiattr::k_Height), Stored(plain, uiattr::k_Height) + title);
    EXPECT_EQ(Stored(bar, uiattr::k_X), 0);
    EXPECT_EQ(Stored(bar, uiattr::k_Y), 0);
    EXPECT_EQ(Stored(bar, uiattr::k_Width), Stored(own, uiattr::k_Width));
    // The label sits below the bar where it sat at the top of the plain dialog.
    EXPECT_EQ(Stored(component("ownbar", "a"), uiattr::k_Y),
              Stored(component("plainbar", "a"), uiattr::k_Y) + title);
    // The buttons lie inside the bar, the title stretching between them.
    const DBHandle close = _ui_dialog_system_part(own, UI_PART_CLOSE);
    const DBHandle name = _ui_dialog_system_part(own, UI_PART_TITLE);
    ASSERT_NE(close, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_is_realized(close), 1);
    EXPECT_GE(Stored(close, uiattr::k_X), Stored(name, uiattr::k_X) + Stored(name, uiattr::k_Width));
    EXPECT_LE(Stored(close, uiattr::k_X) + Stored(close, uiattr::k_Width), Stored(bar, uiattr::k_Width));
    EXPECT_GT(Stored(name, uiattr::k_Width), 0);
    int32_t* client = nullptr;
    ASSERT_EQ(_ui_attr_retrieve(own, dialog::k_DialogClientRect, &client), 4);
    EXPECT_EQ(std::vector<int32_t>(client, client + 4),
              (std::vector<int32_t>{0, 0, Stored(own, uiattr::k_Width), Stored(own, uiattr::k_Height)}));
    ui_testing::destroy_device("plainbar");
    ui_testing::destroy_device("ownbar");
}

// The pictured dialog: its own frame with the three title-bar buttons over a label and a band of
// three standard buttons, 260 by 120.
DBHandle PicturedDialog(const std::string& name, const std::string& resources) {
    EXPECT_EQ(
        ui_testing::create_device(
            name, "(Dialog " + name +
                      " (Components (Label a) (StdButton ok) (StdButton cancel) (StdButton help)) "
                      "(Resources (.Layout (Grid (Rows 1) (Cols 1) a)) (.DialogStyle 1) (.LabelAlignment 1) "
                      "(.MaximizeButton 1) (.Label \"Report\") (a.Label \"Totals\") (ok.Label \"OK\") "
                      "(cancel.Label \"Cancel\") (help.Label \"Help\") " +
                      resources + "))"),
        0);
    ui_testing::run_until_idle();
    const DBHandle dialog = component(name, name);
    EXPECT_EQ(_ui_dialog_has_own_frame(dialog), 1);
    constexpr int kSetSize = 2156;
    EXPECT_EQ(_ui_krn_do_operation_v(dialog, kSetSize, 260, 120), 0);
    ui_testing::run_until_idle();
    return dialog;
}

TEST_F(DialogFrame, TheOwnFramePicture) {
    const DBHandle dialog = PicturedDialog("pictured", "");
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(dialog), "own_frame_title_and_band",
        "a dialog drawing its own frame in the classic look, 260 by 120 on the face colour: across the "
        "top the title bar, the classic look's blue-grey title gradient, with the menu icon (the green small logo) at its left and the title "
        "\"Report\" centred (the classic look gives the minimize, "
        "maximize and close buttons at its right no size and the frame no edge); below it the label "
        "\"Totals\" in its box, and along the bottom the band of the three standard buttons OK, "
        "Cancel and Help in one row, OK, the first focusable one, with the dotted focus mark"));
    ui_testing::destroy_device("pictured");
}

// Losing the focus repaints the own title bar in its inactive look at once: what shows is what a
// full repaint draws, and it differs from the active look.
TEST_F(DialogFrame, TheOwnTitleBarShowsTheInactiveLookAsTheDialogLosesTheFocus) {
    const DBHandle dialog = PicturedDialog("lit", "");
    ASSERT_EQ(_ui_krn_class_modify(dialog, dialog::k_Focused, 1, 0), 0);
    ui_testing::run_until_idle();
    const auto active = ui_testing::snapshot(dialog);
    ASSERT_EQ(_ui_krn_class_modify(dialog, dialog::k_Focused, 0, 0), 0);
    ui_testing::run_until_idle();
    const auto shown = ui_testing::snapshot(dialog);
    _ui_view_redraw(static_cast<uiView*>(_ui_dialog_main_view(dialog)));
    ui_testing::run_until_idle();
    const auto repainted = ui_testing::snapshot(dialog);
    EXPECT_FALSE(repainted == active) << "the inactive look differs";
    EXPECT_TRUE(shown == repainted) << "shown without another repaint";
    ui_testing::destroy_device("lit");
}

int closes = 0;
int CountClose(void*, void*) {
    ++closes;
    return 0;
}

// Activating a title-bar button performs its system function on the dialog's window; the maximize
// button of a maximized dialog restores it.
TEST_F(DialogFrame, TheTitleBarButtonsCloseMinimizeMaximizeAndRestore) {
    const DBHandle dialog = Make("buttons", "(.LabelAlignment 1) (.MaximizeButton 1)");
    EXPECT_EQ(Stored(_ui_dialog_system_part(dialog, UI_PART_CLOSE), uiattr::kSensitive), 0)
        << "no CLOSE action yet";
    ASSERT_EQ(ui_add_action("buttons", "buttons", UI_CLOSE_ACTION, CountClose, nullptr, nullptr), 0);
    EXPECT_EQ(Stored(_ui_dialog_system_part(dialog, UI_PART_CLOSE), uiattr::kSensitive), 1)
        << "the close button follows the action";
    closes = 0;
    const auto activate = [&](int code) {
        const DBHandle part = _ui_dialog_system_part(dialog, code);
        EXPECT_NE(part, DB_NULL_HANDLE) << code;
        _ui_krn_call_action(part, UI_ACTIVATE_ACTION);
        ui_testing::run_until_idle();
    };
    // Recorded as the user's close, with nothing reported.
    ::testing::internal::CaptureStderr();
    activate(UI_PART_CLOSE);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("ERROR"), std::string::npos);
    EXPECT_EQ(closes, 1);
    activate(UI_PART_MAXIMIZE);
    EXPECT_EQ(Stored(dialog, uiattr::k_Maximized), 1);
    EXPECT_NE(Stored(_ui_dialog_system_part(dialog, UI_PART_MAXIMIZE), uiattr::kSystemFunction) &
                  UI_PART_MAXIMIZED_BIT,
              0)
        << "the button shows restore";
    // The title bar takes its maximized look (part 213, or 230 while inactive).
    const DBHandle bar = _ui_dialog_system_part(dialog, UI_PART_TITLE_BAR);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    const int maximized_look = layout::layout_style_part(bar);
    EXPECT_TRUE(maximized_look == 213 || maximized_look == 230) << maximized_look;
    activate(UI_PART_MAXIMIZE);
    EXPECT_EQ(Stored(dialog, uiattr::k_Maximized), 0);
    const int normal_look = layout::layout_style_part(bar);
    EXPECT_TRUE(normal_look == 212 || normal_look == 229) << normal_look;
    activate(UI_PART_MINIMIZE);
    EXPECT_EQ(Stored(dialog, uiattr::k_Minimized), 1);
    EXPECT_EQ(closes, 1) << "only the close button closes";
    ui_testing::destroy_device("buttons");
}

// An application's own push button marked as a frame part is taken as that part: it loses its label
// and minimizes the dialog when activated.
TEST_F(DialogFrame, AComponentMarkedAsAFramePartActsAsIt) {
    ASSERT_EQ(ui_testing::create_device(
                  "marked",
                  "(Dialog marked (Components (PushButton mine)) (Resources (.Layout (Grid (Rows 1) "
                  "(Cols 1) mine)) (.DialogStyle 1) (.LabelAlignment 1) (.SystemMenuButton 0) "
                  "(.MinimizeButton 1) (mine.Label \"Down\") (mine.SystemFunction 7)))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle dialog = component("marked", "marked");
    const DBHandle mine = component("marked", "mine");
    ASSERT_EQ(_ui_dialog_system_part(dialog, UI_PART_HELP), mine);
    EXPECT_EQ(Label(mine), u"");
    EXPECT_EQ(Stored(mine, uiattr::kModalOverride), 1);
    int helped = 0;
    ASSERT_EQ(ui_add_action(
                  "marked", "marked", UI_HELP_ACTION,
                  [](void* count, void*) {
                      ++*static_cast<int*>(count);
                      return 0;
                  },
                  &helped, nullptr),
              0);
    _ui_krn_call_action(mine, UI_ACTIVATE_ACTION);
    ui_testing::run_until_idle();
    EXPECT_EQ(helped, 1);
    ui_testing::destroy_device("marked");
}

// A press on the menu icon opens the window's system menu below the icon, a right press on the title
// opens it at the pointer, a double press on the icon closes the dialog, and a double press on the
// title toggles maximize.
TEST_F(DialogFrame, PressesOnTheMenuIconAndTheTitleOpenTheSystemMenu) {
    const DBHandle dialog = Make("icon", "(.LabelAlignment 1) (.MaximizeButton 1)");
    for (const auto& [code, action] : std::vector<std::pair<int, int>>{
             {UI_PART_MENU_ICON, UI_LBUTTON_ARM_ACTION}, {UI_PART_TITLE, UI_RBUTTON_ARM_ACTION}}) {
        SCOPED_TRACE(code);
        const DBHandle part = _ui_dialog_system_part(dialog, code);
        ASSERT_NE(part, DB_NULL_HANDLE);
        WindowMenus();
        _ui_krn_call_action(part, action);
        ui_testing::run_until_idle();
        ExpectWindowSystemMenu(code == UI_PART_MENU_ICON);
        ui_testing::advance(2000);
    }
    int closed = 0;
    ASSERT_EQ(ui_add_action("icon", "icon", UI_CLOSE_ACTION, CountInto, &closed, nullptr), 0);
    const DBHandle icon = _ui_dialog_system_part(dialog, UI_PART_MENU_ICON);
    _ui_krn_call_action(icon, UI_LBUTTON_ARM_ACTION);
    ui_testing::run_until_idle();
    EXPECT_EQ(closed, 0) << "one press opens the menu";
    _ui_krn_call_action(icon, UI_LBUTTON_ARM_ACTION);
    ui_testing::run_until_idle();
    EXPECT_EQ(closed, 1) << "a double press on the icon closes";
    EXPECT_EQ(WindowMenus().size(), 1u) << "only the first press opened the menu";
    ui_testing::advance(2000);
    // Two presses on the title within the double-click time maximize the dialog; two more restore it.
    const DBHandle title = _ui_dialog_system_part(dialog, UI_PART_TITLE);
    for (const int maximized : {1, 0}) {
        _ui_krn_call_action(title, UI_LBUTTON_ARM_ACTION);
        ui_testing::run_until_idle();
        EXPECT_EQ(Stored(dialog, uiattr::k_Maximized), 1 - maximized) << "one press only moves";
        _ui_krn_call_action(title, UI_LBUTTON_ARM_ACTION);
        ui_testing::run_until_idle();
        EXPECT_EQ(Stored(dialog, uiattr::k_Maximized), maximized);
    }
    // The title answers presses only: an activation of it posts nothing.
    _ui_krn_call_action(_ui_dialog_system_part(dialog, UI_PART_TITLE), UI_ACTIVATE_ACTION);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    ui_testing::destroy_device("icon");
}

// The dialog's view shows the dialog's cursor from the start: a help cursor where the dialog names
// one; the window's own arrow otherwise.
TEST_F(DialogFrame, TheDialogsViewShowsItsCursor) {
    const DBHandle plain = Make("arrowed", "");
    const DBHandle helped = Make("helped", "(.Cursor \"UI help cursor image\")");
    const auto shown = [](DBHandle dialog) {
        return _ui_view_get_cursor(static_cast<uiView*>(_ui_dialog_main_view(dialog)));
    };
    EXPECT_EQ(shown(plain), DB_NULL_HANDLE);
    EXPECT_NE(shown(helped), DB_NULL_HANDLE);
    ui_testing::destroy_device("helped");
    ui_testing::destroy_device("arrowed");
}

// A look that gives the frame an edge and the title-bar buttons a size and a colour each.
TEST_F(DialogFrame, TheOwnFrameOfALookThatSizesItsButtons) {
    const std::string path = ::testing::TempDir() + "own_frame_look";
    std::ofstream(path + ".sdf") << "Name = Own Frame Look\n"
                                    "[Frame]\nBGColor = DarkBlue\nContentMargins = 3, 3, 3, 3\n"
                                    "[InactiveFrame]\nBGColor = DarkGrey\nContentMargins = 3, 3, 3, 3\n"
                                    "[Body(Hover)]\nBGColor = LightGrey\n"
                                    "[Title]\nFGColor = White\nBGColor = DarkBlue\n"
                                    "[InactiveTitle]\nFGColor = White\nBGColor = DarkGrey\n"
                                    "[MinButton]\nSize = 18, 14\nBGColor = Yellow\n"
                                    "[InactiveMinButton]\nSize = 18, 14\nBGColor = Yellow\n"
                                    "[MaxButton]\nSize = 18, 14\nBGColor = Green\n"
                                    "[InactiveMaxButton]\nSize = 18, 14\nBGColor = Green\n"
                                    "[CloseButton]\nSize = 18, 14\nBGColor = Red\n"
                                    "[InactiveCloseButton]\nSize = 18, 14\nBGColor = Red\n";
    const DBHandle dialog = PicturedDialog("looked", "(.Style \"" + path + "\")");
    ASSERT_GT(Stored(dialog, uiattr::k_StyleID), 1);
    ASSERT_GT(Stored(dialog, dialog::k_FrameStyleID), 1);
    const DBHandle close = _ui_dialog_system_part(dialog, UI_PART_CLOSE);
    ASSERT_NE(close, DB_NULL_HANDLE);
    EXPECT_GT(Stored(close, uiattr::k_Width), 0) << "the look gives the button its size";
    const auto text = [](DBHandle key, int attribute) {
        const auto* value = static_cast<const char*>(_ui_attr_retrieve_ptr(key, attribute));
        return std::string(value != nullptr ? value : "");
    };
    EXPECT_EQ(text(close, uiattr::kStyle), text(dialog, uiattr::kStyle)) << "the part names the dialog's style";
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(dialog), "own_frame_styled_buttons",
        "the same dialog in a look of its own, 260 by 120: a dark blue edge three pixels wide all round "
        "the light grey body; along the top the menu icon (the green small logo) at the left, the title "
        "\"Report\" centred on the dark blue of the active title, the rest of the bar the light grey of the "
        "body (the bar takes the dialog's look, which gives it no part of its own), and at the right "
        "the yellow minimize, green maximize and red close buttons side by side; the label \"Totals\" "
        "below, and along the bottom the three standard buttons OK, Cancel and Help in one row, OK with "
        "the dotted focus mark"));

    // Back to the chosen look: the parts that followed the dialog's look follow it there; a part
    // given a style of its own keeps it.
    const int32_t looked = Stored(dialog, uiattr::k_StyleID);
    EXPECT_EQ(Stored(close, uiattr::k_StyleID), looked);
    const DBHandle minimize = _ui_dialog_system_part(dialog, UI_PART_MINIMIZE);
    _ui_attr_modify(minimize, uiattr::k_StyleID, looked + 7, 0);
    _ui_attr_modify(dialog, uiattr::k_StyleID, 0, 0);
    EXPECT_GT(_ui_dialog_update_part_styles(dialog), 0);
    EXPECT_EQ(Stored(dialog, dialog::k_FrameStyleID), 0);
    EXPECT_EQ(Stored(close, uiattr::k_StyleID), 0);
    EXPECT_EQ(Stored(minimize, uiattr::k_StyleID), looked + 7);
    // The restyled dialog waits on the redraw list until the event loop's next pass wakes it.
    EXPECT_EQ(Stored(dialog, uiattr::k_Redraw), 0);
    EXPECT_EQ(_ui_redraw_pending(), 1);
    _ui_redraw_list_flush_all();
    EXPECT_EQ(Stored(dialog, uiattr::k_Redraw), 1);
    EXPECT_EQ(_ui_dialog_update_part_styles(dialog), 0) << "nothing left to restyle";
    EXPECT_EQ(_ui_redraw_pending(), 0) << "and nothing to wait for";
    ui_testing::destroy_device("looked");
}

TEST_F(DialogFrame, AnEmptyLabelGivesTheTitleACarriageReturn) {
    const DBHandle empty = Make("untitled", "(.LabelAlignment 1)");
    const DBHandle named = Make("titled", "(.LabelAlignment 1) (.Label \"Report\")");
    EXPECT_EQ(Label(_ui_dialog_system_part(empty, UI_PART_TITLE)), u"\r");
    EXPECT_EQ(Label(_ui_dialog_system_part(named, UI_PART_TITLE)), u"Report");
    ui_testing::destroy_device("untitled");
    ui_testing::destroy_device("titled");
}

TEST_F(DialogFrame, ResizeZonesLieOnTheFrameOfAResizableDialog) {
    struct Case {
        const char* what;
        const char* resources;
        bool maximized;
        int dx, dy; // from the lower right corner when negative
        int zone;
        const char* cursor; // null: the dialog's own cursor
    };
    const Case kCases[] = {
        {"the lower right corner", "", false, -10, -10, 9, "UI NWSE size cursor image"},
        {"the lower right corner of a fixed width", "(.FixedWidth 1)", false, -10, -10, 8,
         "UI vert size cursor image"},
        {"the upper right corner", "", false, -10, 10, 3, "UI NESW size cursor image"},
        {"the left edge", "", false, 10, 60, 4, "UI horz size cursor image"},
        {"the left edge of a fixed width", "(.FixedWidth 1)", false, 10, 60, 0, nullptr},
        {"the lower left corner of a fixed height", "(.FixedHeight 1)", false, 10, -10, 4,
         "UI horz size cursor image"},
        {"the middle", "", false, 100, 60, 0, nullptr},
        {"a maximized dialog", "", true, -10, -10, 0, nullptr},
        {"a dialog that cannot be resized", "(.Resizeable 0)", false, -10, -10, 0, nullptr},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "zones" + std::to_string(++number);
        const DBHandle dialog = Make(name, std::string("(.LabelAlignment 1) ") + c.resources);
        constexpr int kSetSize = 2156;
        ASSERT_EQ(_ui_krn_do_operation_v(dialog, kSetSize, 240, 140), 0);
        if (c.maximized) {
            _ui_attr_modify(dialog, uiattr::k_Maximized, 1, 0);
        }
        const int width = Stored(dialog, uiattr::k_Width);
        const int height = Stored(dialog, uiattr::k_Height);
        ASSERT_GT(width, 200);
        ASSERT_GT(height, 120);
        const char* cursor = nullptr;
        const int zone = _ui_dialog_resize_hit(dialog, c.dx < 0 ? width + c.dx : c.dx,
                                               c.dy < 0 ? height + c.dy : c.dy, &cursor);
        EXPECT_EQ(zone, c.zone);
        EXPECT_STREQ(cursor, c.cursor != nullptr ? c.cursor : "UI arrow cursor image");
        if (c.maximized) {
            _ui_attr_modify(dialog, uiattr::k_Maximized, 0, 0);
        }
        ui_testing::destroy_device(name);
    }
}

// The window's hit test finds the frame's lower right corner, with the diagonal size cursor, and a
// drag from it sizes the window; inside the dialog the dialog's own cursor shows again.
TEST_F(DialogFrame, ADragFromTheLowerRightCornerSizesTheWindow) {
    const DBHandle dialog = Make("pointer", "(.LabelAlignment 1)");
    constexpr int kSetSize = 2156;
    ASSERT_EQ(_ui_krn_do_operation_v(dialog, kSetSize, 240, 140), 0);
    ui_testing::run_until_idle();
    win::Hwnd hwnd = nullptr;
    void* view = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(dialog, dialog::kDependentInfoOp, nullptr, &hwnd, &view), 0);
    ASSERT_NE(hwnd, nullptr);
    const auto cursor = [&] {
        const DBHandle image = _ui_view_get_cursor(static_cast<uiView*>(view));
        const char* name = image != DB_NULL_HANDLE ? _ui_krn_image_name(image) : nullptr;
        return std::string(name != nullptr ? name : "");
    };
    win::Rect outer{};
    ASSERT_NE(win::GetWindowRect(hwnd, &outer), 0);
    const auto hit = [&](int x, int y) {
        const uint32_t point = (uint32_t(outer.top + y) & 0xFFFF) << 16 | (uint32_t(outer.left + x) & 0xFFFF);
        return win::SendMessageW(hwnd, win::WM_NCHITTEST, 0, win::Lparam(point));
    };
    const int width = Stored(dialog, uiattr::k_Width);
    const int height = Stored(dialog, uiattr::k_Height);
    EXPECT_EQ(hit(width - 10, height - 10), win::HTBOTTOMRIGHT);
    EXPECT_EQ(cursor(), "UI NWSE size cursor image");
    EXPECT_EQ(hit(width / 2, height - 30), win::HTCLIENT);
    EXPECT_NE(cursor(), "UI NWSE size cursor image");

    // Dragged inward, so that every point of the drag lies on the window: the system's size loop
    // reads the input queued behind the press.
    win::test::mouse_press(win::test::MouseButton::left, outer.left + width - 10, outer.top + height - 10);
    win::test::mouse_move(outer.left + width - 40, outer.top + height - 30);
    win::test::mouse_release(win::test::MouseButton::left, outer.left + width - 40, outer.top + height - 30);
    ui_testing::run_until_idle();
    EXPECT_EQ(Stored(dialog, uiattr::k_Width), width - 30);
    EXPECT_EQ(Stored(dialog, uiattr::k_Height), height - 20);
    ui_testing::destroy_device("pointer");
}

// The frame reaches into the client area over the style-1 components along its sides; a component
// near the right or bottom side counts by its thickness from that side. The strips span the other
// axis, so that each case measures one axis.
TEST_F(DialogFrame, StyleOneFrameInsetsCoverTheComponentsAlongTheSides) {
    struct Case {
        const char* what;
        std::vector<ui_dialog_measured> components;
        std::vector<int32_t> insets;
    };
    const int32_t margins[4] = {4, 30, 4, 4};
    const Case kCases[] = {
        {"nothing measured leaves the margins", {}, {4, 30, 4, 4}},
        {"a strip along the left edge", {{0, 0, 20, 134}}, {24, 30, 4, 4}},
        {"a strip along the right edge counts its width", {{180, 0, 28, 134}}, {4, 30, 32, 4}},
        {"a strip along the bottom counts its height", {{0, 120, 208, 14}}, {4, 30, 4, 18}},
        {"a component spanning the whole width counts only vertically", {{0, 0, 208, 10}}, {4, 40, 4, 4}},
        {"left and right strips that meet cover the whole width",
         {{0, 0, 120, 134}, {110, 0, 98, 134}},
         {-1, 30, -1, 4}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int32_t insets[4] = {};
        _ui_dialog_frame_insets(margins, 200, 100, 208, 134, c.components, insets);
        EXPECT_EQ(std::vector<int32_t>(insets, insets + 4), c.insets);
    }
}

// Alt+Space on an own frame opens the system menu from the keyboard below the menu icon: the
// window's own where the window has one, else the dialog's own menu, posted.
TEST_F(DialogFrame, AltSpaceOpensTheSystemMenu) {
    const DBHandle dialog = Make("sysmenu", "(.LabelAlignment 1) (.MinimizeButton 1)");
    ASSERT_EQ(_ui_dialog_has_own_frame(dialog), 1);
    ASSERT_TRUE(ui_testing::click_at(dialog, 2, 2));
    const auto alt_space = [] {
        ui_testing::key(win::VK_MENU, plat::win::test::KeyAction::down);
        ui_testing::key(win::VK_SPACE);
        ui_testing::key(win::VK_MENU, plat::win::test::KeyAction::up);
        ui_testing::run_until_idle();
    };
    WindowMenus();
    alt_space();
    ExpectWindowSystemMenu(true);

    ui_testing::destroy_device("sysmenu");

    // A window made without system buttons has no system menu: once the dialog has a button, the
    // menu icon's keyboard request opens the dialog's own menu.
    const DBHandle bare = Make("ownmenu", "(.LabelAlignment 1) (.SystemMenuButton 0)");
    uiNativeWindow* window = static_cast<uiView*>(_ui_dialog_main_view(bare))->window;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->flags & UI_WIN_SYSTEM_MENU, 0u);
    _ui_attr_modify(bare, uiattr::kMinimizeButton, 1, 0);
    constexpr int kSystemFunctionOp = 2449;
    ASSERT_EQ(_ui_krn_class_do_operation(bare, kSystemFunctionOp, UI_PART_MENU_ICON, UI_KEY_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(WindowMenus().empty());
    const DBHandle menu = _ui_active_menu_top();
    ASSERT_NE(menu, DB_NULL_HANDLE);
    EXPECT_STREQ(db_key_name(menu), ".DialogSystemMenu");
    EXPECT_EQ(_ui_krn_get_class_id(menu) & UI_CLASS_ID_MASK, UI_CLASS_MENU_PANE);
    struct Item {
        const char* name;
        int sensitive;
    };
    // Move and Size are never offered; Restore only for a minimized or maximized dialog.
    const Item kItems[] = {{".DialogRestore", 0},  {".DialogMove", 0},     {".DialogSize", 0},
                           {".DialogMinimize", 1}, {".DialogMaximize", 0}, {".DialogClose", 0}};
    std::vector<std::pair<std::string, int>> seen;
    std::vector<std::pair<std::string, int>> wanted;
    for (DBHandle item = db_first_subkey(menu); item != DB_NULL_HANDLE; item = db_next_subkey(menu, item)) {
        if ((_ui_krn_get_class_id(item) & UI_CLASS_ID_MASK) == UI_CLASS_PUSH_BUTTON) {
            seen.emplace_back(db_key_name(item), Stored(item, uiattr::kSensitive));
        }
    }
    for (const Item& item : kItems) {
        wanted.emplace_back(item.name, item.sensitive);
    }
    EXPECT_EQ(seen, wanted);
    // Escape takes the posted menu down again.
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    // The menu reads its look from its dialog, also after the dialog's look changed.
    const int32_t look = Stored(bare, uiattr::k_StyleID);
    EXPECT_EQ(Stored(menu, uiattr::k_StyleID), look);
    ASSERT_EQ(_ui_attr_modify(bare, uiattr::k_StyleID, look + 3, 0), 0);
    EXPECT_EQ(Stored(menu, uiattr::k_StyleID), look + 3);
    _ui_attr_modify(bare, uiattr::k_StyleID, look, 0);
    ui_testing::destroy_device("ownmenu");
}

// The kernel's focus notices, actions 128 and 129, run on the dialog as it gains and loses the focus;
// the application cannot add them to a Dialog, whose class does not declare them.
TEST_F(DialogFrame, GainingAndLosingTheFocusRunsTheKernelsFocusNotices) {
    const DBHandle one = Make("notice1", "");
    const DBHandle two = Make("notice2", "");
    int focused = 0;
    int unfocused = 0;
    EXPECT_EQ(ui_add_action("notice1", "notice1", UI_FIRST_USER_ACTION, CountInto, &focused, nullptr), -1);
    ASSERT_EQ(_ui_krn_class_add_action(one, UI_FIRST_USER_ACTION, reinterpret_cast<void*>(CountInto), &focused,
                                       nullptr),
              0);
    ASSERT_EQ(_ui_krn_class_add_action(one, UI_FIRST_USER_ACTION + 1, reinterpret_cast<void*>(CountInto),
                                       &unfocused, nullptr),
              0);
    constexpr int kActivateDialogOp = 2010;
    for (const DBHandle dialog : {one, two, one}) {
        ASSERT_EQ(_ui_krn_do_operation_v(dialog, kActivateDialogOp), 0);
        ui_testing::run_until_idle();
    }
    EXPECT_EQ(focused, 1 + 1) << "twice focused";
    EXPECT_EQ(unfocused, 1) << "once it gave the focus to the other";
    ui_testing::destroy_device("notice2");
    ui_testing::destroy_device("notice1");
}

// The press that activated a dialog by one of its frame parts owes the dialog its SELECT: a release
// on the menu icon, maximize or help button pays it; activating the close or minimize button takes
// it back, since the window goes away; the title pays nothing.
TEST_F(DialogFrame, AReleaseOnAFramePartPaysTheOwedSelectUnlessTheWindowGoesAway) {
    struct Case {
        int code;
        std::vector<int> actions;
        int selects;
    };
    const Case cases[] = {
        {UI_PART_MENU_ICON, {UI_DISARM_ACTION}, 1},
        {UI_PART_MAXIMIZE, {UI_DISARM_ACTION}, 1},
        {UI_PART_HELP, {UI_DISARM_ACTION}, 1},
        {UI_PART_CLOSE, {UI_DISARM_ACTION, UI_ACTIVATE_ACTION}, 0},
        {UI_PART_MINIMIZE, {UI_DISARM_ACTION, UI_ACTIVATE_ACTION}, 0},
        {UI_PART_TITLE, {UI_DISARM_ACTION}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string name = "owed" + std::to_string(n++);
        const DBHandle dialog = Make(name, "(.LabelAlignment 1) (.MaximizeButton 1) (.HelpButton 1)");
        int selects = 0;
        int closed = 0;
        ASSERT_EQ(ui_add_action(name.c_str(), name.c_str(), UI_SELECT_ACTION, CountInto, &selects, nullptr), 0);
        ASSERT_EQ(ui_add_action(name.c_str(), name.c_str(), UI_CLOSE_ACTION, CountInto, &closed, nullptr), 0);
        ASSERT_EQ(ui_add_action(name.c_str(), name.c_str(), UI_HELP_ACTION, CountInto, &closed, nullptr), 0);
        ui_testing::run_until_idle();
        selects = 0;
        // As a press on the frame of the inactive window leaves it.
        _ui_attr_modify(dialog, dialog::k_DelayedSelect, 1, 0);
        _ui_attr_modify(dialog, dialog::k_IssuedSelect, 0, 0);
        const DBHandle part = _ui_dialog_system_part(dialog, c.code);
        ASSERT_NE(part, DB_NULL_HANDLE);
        for (const int action : c.actions) {
            _ui_krn_call_action(part, action);
        }
        ui_testing::run_until_idle();
        EXPECT_EQ(selects, c.selects);
        ui_testing::destroy_device(name);
    }
}

// A press on the title of an inactive dialog that takes no first mouse is a frame press: the dialog
// owes its SELECT, though its parts carry the inactive bit.
TEST_F(DialogFrame, APressOnTheTitleOfAnInactiveDialogOwesItsSelect) {
    const DBHandle back = Make("back", "(.LabelAlignment 1) (.MaximizeButton 1) (.AcceptFirstMouse 0)");
    const DBHandle front = Make("front", "");
    ASSERT_EQ(_ui_krn_do_operation_v(front, 2010), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(Stored(back, dialog::k_Focused), 0);
    const DBHandle title = _ui_dialog_system_part(back, UI_PART_TITLE);
    ASSERT_NE(title, DB_NULL_HANDLE);
    ASSERT_NE(Stored(title, uiattr::kSystemFunction) & UI_PART_INACTIVE_BIT, 0) << "the inactive look";
    int title_x = 0, title_y = 0, dialog_x = 0, dialog_y = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(title, &title_x, &title_y), 1);
    ASSERT_EQ(_ui_get_comp_screen_pos(back, &dialog_x, &dialog_y), 1);
    uiEvent press{};
    press.type = UI_EVENT_BUTTON1_PRESS;
    press.window = static_cast<uiView*>(_ui_dialog_main_view(back))->window;
    ASSERT_NE(press.window, nullptr);
    press.x = title_x - dialog_x + Stored(title, uiattr::k_Width) / 2;
    press.y = title_y - dialog_y + Stored(title, uiattr::k_Height) / 2;
    const uiView* target = _ui_view_event_target(&press);
    ASSERT_TRUE(target != nullptr && target->component == title) << "the press lands on the title";
    EXPECT_EQ(_ui_dialog_first_mouse(back, &press), 1) << "the press acts";
    EXPECT_EQ(Stored(back, dialog::k_DelayedSelect), 1);
    EXPECT_EQ(Stored(back, dialog::k_IssuedSelect), 0);
    ui_testing::destroy_device("front");
    ui_testing::destroy_device("back");
}

// While the press that activated the dialog still owes its SELECT, a press on the menu icon opens
// no menu; once paid, it does.
TEST_F(DialogFrame, TheMenuIconOpensNothingWhileTheActivatingPressIsOwed) {
    const DBHandle dialog = Make("owing", "(.LabelAlignment 1) (.MaximizeButton 1)");
    const DBHandle icon = _ui_dialog_system_part(dialog, UI_PART_MENU_ICON);
    ASSERT_NE(icon, DB_NULL_HANDLE);
    _ui_attr_modify(dialog, dialog::k_DelayedSelect, 1, 0);
    _ui_attr_modify(dialog, dialog::k_IssuedSelect, 0, 0);
    WindowMenus();
    _ui_krn_call_action(icon, UI_LBUTTON_ARM_ACTION);
    ui_testing::run_until_idle();
    EXPECT_TRUE(WindowMenus().empty());
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    _ui_krn_call_action(icon, UI_DISARM_ACTION);
    ui_testing::run_until_idle();
    EXPECT_EQ(Stored(dialog, dialog::k_IssuedSelect), 1);
    _ui_krn_call_action(icon, UI_LBUTTON_ARM_ACTION);
    ui_testing::run_until_idle();
    ExpectWindowSystemMenu(true);
    ui_testing::advance(2000);
    ui_testing::destroy_device("owing");
}

// The menu icon shows the dialog's small icon, at the size of the toolkit's small logo.
TEST_F(DialogFrame, TheMenuIconShowsTheDialogsSmallIcon) {
    const DBHandle dialog = Make("iconic", "(.LabelAlignment 1) (.MaximizeButton 1)");
    const DBHandle icon = _ui_dialog_system_part(dialog, UI_PART_MENU_ICON);
    ASSERT_NE(icon, DB_NULL_HANDLE);
    const auto bitmap = [&] {
        const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(icon, uiattr::kBitmap));
        return std::string(name != nullptr ? name : "");
    };
    EXPECT_EQ(bitmap(), "Ulmar small logo image") << "the partner of the default large icon";
    // A large icon without a small partner is scaled down to the small logo's size.
    ASSERT_EQ(_ui_krn_class_modify(dialog, uiattr::kBitmap, intptr_t("UI close image"), 0), 0);
    const std::string scaled = bitmap();
    EXPECT_NE(scaled.find("UI close image"), std::string::npos) << scaled;
    EXPECT_EQ(_ui_image_width(scaled.c_str()), _ui_image_width("Ulmar small logo image")) << scaled;
    EXPECT_EQ(_ui_image_height(scaled.c_str()), _ui_image_height("Ulmar small logo image")) << scaled;
    ui_testing::destroy_device("iconic");
}

// Where the system draws the title bar over an own frame, a title part of the application's: a
// press within the first 16 pixels of it opens the system menu as the missing menu icon would;
// further right it only moves the window.
TEST_F(DialogFrame, APressAtTheLeftEndOfATitleWithoutTheOwnBarOpensTheSystemMenu) {
    const DBHandle dialog = Make("ownbar", "(.LabelAlignment 1) (.MinimizeButton 1)");
    const DBHandle title = _ui_dialog_system_part(dialog, UI_PART_TITLE);
    ASSERT_NE(title, DB_NULL_HANDLE);
    _ui_krn_resize(title, 0, 0, 100, 20);
    int x = 0;
    int y = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(title, &x, &y), 1);
    struct Case {
        bool own_bar;
        int dx;
        bool opens;
    };
    for (const Case c : {Case{false, 40, false}, Case{false, 5, true}, Case{true, 5, false}}) {
        SCOPED_TRACE(testing::Message() << c.own_bar << " " << c.dx);
        _ui_attr_modify(dialog, uiattr::kSystemTitleBar, c.own_bar ? 0 : 1, 0);
        win::test::mouse_move(x + c.dx, y + 2);
        WindowMenus();
        _ui_krn_call_action(title, UI_LBUTTON_ARM_ACTION);
        ui_testing::run_until_idle();
        EXPECT_EQ(WindowMenus().size(), c.opens ? 1u : 0u);
        // Far enough apart in time that no two presses make a double click.
        ui_testing::advance(2000);
    }
    ui_testing::destroy_device("ownbar");
}

// A frame part used while its dialog is blocked, during a run nobody watches: the request waits on
// the desktop's queue and the dialog performs it once it runs.
TEST_F(DialogFrame, ABlockedDialogsRequestWaitsOnTheDesktop) {
    const DBHandle dialog = Make("blocked", "(.LabelAlignment 1) (.MaximizeButton 1)");
    int closed = 0;
    ASSERT_EQ(ui_add_action("blocked", "blocked", UI_CLOSE_ACTION, CountInto, &closed, nullptr), 0);
    ui_testing::run_until_idle();
    const DBHandle close = _ui_dialog_system_part(dialog, UI_PART_CLOSE);
    ASSERT_NE(close, DB_NULL_HANDLE);
    const int32_t mode = run_mode_set(1111);
    _ui_attr_modify(dialog, uiattr::k_UserInput, 2, 0);
    _ui_krn_call_action(close, UI_ACTIVATE_ACTION);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(_ui_krn_actions_pending(), 1) << "queued on the desktop";
    _ui_attr_modify(dialog, uiattr::k_UserInput, 0, 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(closed, 1);
    run_mode_set(mode);
    ui_testing::destroy_device("blocked");
}

// The decoration a dialog counts around its content: the system's frame and caption as the window
// has them, nothing where the dialog draws its frame itself or the system draws none.
TEST_F(DialogFrame, TheDecorationIsTheSystemsFrameAroundTheClientArea) {
    struct Case {
        const char* resources;
        bool system_frame;
    };
    const Case cases[] = {
        {"", true},
        {"(.Resizeable True)", true},
        {"(.LabelAlignment 1)", false},
        {"(.Decorated False) (.TitleBar False)", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        const std::string name = "decor" + std::to_string(n++);
        const DBHandle dialog = Make(name, c.resources);
        const win::Hwnd hwnd = DialogWindow(dialog);
        ASSERT_NE(hwnd, nullptr);
        win::Rect outer{};
        win::Rect client{};
        ASSERT_NE(win::GetWindowRect(hwnd, &outer), 0);
        ASSERT_NE(win::GetClientRect(hwnd, &client), 0);
        win::Point origin{0, 0};
        win::ClientToScreen(hwnd, &origin);
        const std::vector<int32_t> frame{origin.x - outer.left, origin.y - outer.top,
                                         outer.right - origin.x - client.right,
                                         outer.bottom - origin.y - client.bottom};
        const std::vector<int32_t> decor{Stored(dialog, uiattr::k_LeftDecorDim), Stored(dialog, uiattr::k_TopDecorDim),
                                         Stored(dialog, uiattr::k_RightDecorDim),
                                         Stored(dialog, uiattr::k_BottomDecorDim)};
        if (c.system_frame) {
            EXPECT_EQ(decor, frame);
            EXPECT_GT(decor[1], decor[0]) << "the caption above";
        } else {
            EXPECT_EQ(decor, std::vector<int32_t>(4, 0));
        }
        ui_testing::destroy_device(name);
    }
}

// After a resize a dialog whose own background is not flat (an image stretched over it) is painted
// again as a whole; a flat one only where the resize uncovered it.
TEST_F(DialogFrame, AResizeRepaintsABackgroundThatIsNotFlat) {
    struct Case {
        const char* body;
        int repainted;
    };
    const Case cases[] = {
        {"BGColor = LightGrey", 0},
        {"BGImage = Ulmar logo image", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string path = ::testing::TempDir() + "body_look" + std::to_string(n);
        std::ofstream(path + ".sdf") << "Name = Body Look " << n << "\n[Body(Hover)]\n" << c.body << "\n";
        const std::string name = "body" + std::to_string(n++);
        const DBHandle dialog = Make(name, "(.Style \"" + path + "\")");
        const win::Hwnd hwnd = DialogWindow(dialog);
        ASSERT_NE(hwnd, nullptr);
        ui_testing::run_until_idle();
        win::Rect waiting{};
        ASSERT_EQ(win::GetUpdateRect(hwnd, &waiting, 0), 0) << "all painted";
        EXPECT_EQ(_ui_dialog_update_transparency(dialog), c.repainted);
        EXPECT_EQ(win::GetUpdateRect(hwnd, &waiting, 0) != 0, c.repainted == 1);
        ui_testing::run_until_idle();
        ui_testing::destroy_device(name);
    }
}

} // namespace
