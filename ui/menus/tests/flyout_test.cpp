// FlyOutButton in a dialog from resource text: the item it shows, its popup of the tool bar's items
// and the choice made there, where the popup opens, and the operations it refuses.
#include "ui/testing/fades.h"
#include "ui/testing/fixture.h"
#include "ui/menus/tests/cursor_loads.h"
#include "ui/menus/tests/image_calls.h"
#include "ui/menus/detail/push_button.h"

#include "ui/menus/tests/reported.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/kernel.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/menus/detail/flyout.h"
#include "ui/native/base/dnd.h"
#include "ui/native/drag_drop.h"
#include "ui/native/views.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using Names = std::vector<std::string>;

// The constants are passed to Op and to _ui_krn_do_operation_v. Operations that a single test
// needs are declared as constants inside that test.
enum : int { kMenuPopupOp = 2024, kMenuCloseOp = 2025, kAddComponentOp = 2053, kDeleteComponentOp = 2085 };

// Names logged by Log, in the order the actions ran. It stands outside the fixture because Log is
// a plain callback with no fixture object to reach. Tests compare the whole vector, so an extra,
// missing or reordered action makes them fail.
std::vector<std::string> activated;

// The data pointer is the one given when the action was added and is read as a C string. The
// callers here pass string literals, which live as long as the program, so the pointer stays valid
// however late the action runs.
int Log(void* data, void*) {
    activated.emplace_back(static_cast<const char*>(data));
    return 0;
}

// Each test builds its own dialog by calling Create, since the resources differ from test to test,
// and reaches the parts by name through C. A test that destroys its dialog early must also clear
// the device member, which is how TearDown learns that nothing is left to destroy.
class FlyOuts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    // The resources text is placed inside the dialog's own resource list, while more follows the
    // tool bar and can define further top-level objects such as a menu. A failed ASSERT in here
    // ends Create but not the calling test. Before a second call in one test the earlier device
    // must be destroyed, because its name is overwritten.
    void Create(const std::string& resources = "", const std::string& more = "") {
        // gtest constructs a new fixture object for each test, so the counter is static: the names
        // run f1, f2, f3 and no two dialogs of this suite share one.
        device = "f" + std::to_string(++made);
        const std::string text =
            "(Dialog " + device +
            " (Components (FlyOutButton fly tools) (PushButton ok))"
            " (Resources (.Label \"Tools\") (ok.Label \"OK\") " +
            resources +
            " (.Layout (Grid (Rows 1 1) (Cols 1) fly ok))))"
            " (ToolBar tools (Components (PushButton pen) (PushButton brush) (PushButton eraser))"
            " (Resources (pen.Label \"Pen\") (brush.Label \"Brush\") (eraser.Label \"Eraser\")))" + more;
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
        ui_testing::run_until_idle();
        // Clears what an earlier test, or an earlier round of a loop, has logged, before Log is
        // attached to the new tools.
        activated.clear();
        // The tool's own name is the callback data, so a run of the pen's action appends "pen".
        // The const_cast fits the untyped data parameter; Log just reads through it.
        for (const char* name : {"pen", "brush", "eraser"}) {
            ASSERT_EQ(_ui_krn_class_add_action(C(name), UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Log),
                                               const_cast<char*>(name), nullptr),
                      0);
        }
    }
    void TearDown() override {
        // The name is empty when the test never called Create or has destroyed its dialog itself.
        if (!device.empty()) {
            ui_testing::destroy_device(device);
        }
    }
    // The lookup is made anew on each call with the current device name, so it follows a test that
    // destroys one dialog and creates the next. Given the device name itself it yields the dialog.
    DBHandle C(const std::string& name) const { return ui_testing::component(device, name); }
    // The popup tool bar is sub-component 0 of the button and exists while closed too. Its
    // children, the copies of the tools, are there while it is open.
    DBHandle Popup() const { return _ui_krn_get_sub_component(C("fly"), 0); }
    int Int(DBHandle key, int attribute) const { return _ui_attr_retrieve_int(key, attribute); }
    // A missing string becomes an empty one, so a comparison fails with a readable message instead
    // of reading through a null pointer. The result is a copy and does not change with the
    // attribute.
    std::string Text(DBHandle key, int attribute) const {
        const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(key, attribute));
        return text != nullptr ? text : "";
    }
    // Sends the operation to "fly" in the current device. Handles and pointers travel as intptr_t;
    // for operations that answer through memory, the caller passes the address of a variable that
    // must live until the call returns.
    int Op(int operation, intptr_t a = 0, intptr_t b = 0) {
        return ui_do_operation(device.c_str(), "fly", operation, a, b, 0);
    }
    // Presses and releases the left button over the popup's copy of the item.
    void ChooseInPopup(int index) {
        // The index counts in the order of child_names. The handle is then looked up by name among
        // the popup's subkeys, so the two orders need not agree. The copies bear the names of the
        // tools they stand for, which is why the search stays within the popup.
        const std::vector<std::string> copies = ui_testing::child_names(Popup());
        ASSERT_GT(int(copies.size()), index);
        DBHandle copy = DB_NULL_HANDLE;
        for (int i = 0; i < db_num_subkeys(Popup()); ++i) {
            if (db_key_name(db_subkey_by_index(Popup(), i)) == copies[size_t(index)]) {
                copy = db_subkey_by_index(Popup(), i);
            }
        }
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ui_testing::point_of(copy, &x, &y));
        win::test::mouse_press(win::test::MouseButton::left, x, y);
        // The press is worked off before the release is sent, so the popup sees two separate steps
        // as from a real click.
        ui_testing::run_until_idle();
        win::test::mouse_release(win::test::MouseButton::left, x, y);
        ui_testing::run_until_idle();
    }
    std::string device;
    static inline int made = 0;
};

TEST_F(FlyOuts, ShowsTheFirstVisibleItemBesideItsArrow) {
    Create();
    EXPECT_EQ(Text(C("tools"), uiattr::kItemVisible), "pen");
    // The width is a sum of two parts: if the pen were 40 pixels wide, the button would be 40 + 13
    // = 53.
    EXPECT_EQ(Int(C("fly"), uiattr::k_Width), Int(C("pen"), uiattr::k_Width) + 13)
        << "the shown item and the 13 pixel arrow of a look without the split parts";
    EXPECT_TRUE(
        ui_testing::expect_golden(ui_testing::snapshot(C(device)), "flyout_normal",
                                  "a dialog titled \"Tools\": the button \"Pen\" with the fly-out's small "
                                  "black triangle pointing right beside it, OK below"));
}

TEST_F(FlyOuts, ThePopupCopiesTheItemsAndTheChoiceWithAutoCopyBecomesTheShownItem) {
    Create();
    // No AutoCopy resource is given here, so this also pins the default: the choice is copied into
    // the button.
    ASSERT_EQ(Op(kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 1);
    EXPECT_EQ(ui_testing::child_names(Popup()), (Names{"pen", "brush", "eraser"}));
    // Index 2 is the third copy, the eraser, and so differs from the pen that is shown at the
    // start.
    ChooseInPopup(2);
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 0) << "the choice closes the popup";
    EXPECT_TRUE(ui_testing::child_names(Popup()).empty()) << "the copies are gone with it";
    EXPECT_EQ(Text(C("tools"), uiattr::kItemVisible), "eraser");
    EXPECT_EQ(Text(C("tools"), uiattr::k_LastEnteredItem), "eraser");
    // Log was added to the tool in the button's bar while the press landed on its copy, so this
    // entry shows that the choice is passed on to the tool, and exactly once.
    EXPECT_EQ(activated, (std::vector<std::string>{"eraser"}));
}

// A tool whose command runs becomes the item the fly-out shows, as when it is chosen in the popup.
TEST_F(FlyOuts, AToolsCommandShowsTheToolWithAutoCopyOnly) {
    // One command serves both rounds; each round ties it to the eraser of its own new dialog.
    uiCmdCommand* erase = _uicmd_command_alloc_holder("fly.erase");
    ASSERT_NE(erase, nullptr);
    for (const int auto_copy : {1, 0}) {
        SCOPED_TRACE(auto_copy);
        Create("(fly.AutoCopy " + std::to_string(auto_copy) + ")");
        // The eraser first gets the command as its attribute and is then registered as a user of
        // it for the activate action.
        ASSERT_EQ(_ui_krn_class_modify(C("eraser"), uiattr::k_ActivateCommandID, erase, 0), 0);
        ASSERT_EQ(_ui_krn_register_command(C("eraser"), erase, UI_ACTIVATE_ACTION), 0);
        ASSERT_EQ(Text(C("tools"), uiattr::kItemVisible), "pen");
        // The action is raised directly on the tool, without a pointer and with the popup never
        // opened, so a change of the shown item can come from the command alone.
        ASSERT_EQ(_ui_krn_callback(C("eraser"), UI_ACTIVATE_ACTION), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(Text(C("tools"), uiattr::kItemVisible), auto_copy != 0 ? "eraser" : "pen");
        EXPECT_TRUE(activated.empty()) << "the command runs instead of the tool's own action";
        // The next round overwrites the device name and TearDown destroys just the last one named,
        // so each round removes its own dialog. Clearing the name afterwards keeps TearDown from
        // destroying it a second time.
        ui_testing::destroy_device(device);
        device.clear();
    }
}

TEST_F(FlyOuts, WithoutAutoCopyTheShownItemStaysWhileTheChoiceActivates) {
    Create("(fly.AutoCopy 0)");
    ASSERT_EQ(Op(kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    // Index 1 is the brush. Closing the popup and running the tool's action do not depend on
    // AutoCopy; what the setting withholds is the change of the visible item from "pen".
    ChooseInPopup(1);
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 0);
    EXPECT_EQ(Text(C("tools"), uiattr::kItemVisible), "pen");
    EXPECT_EQ(activated, (std::vector<std::string>{"brush"}));
}

TEST_F(FlyOuts, APressOnTheArrowOpensThePopupAndEscapeClosesIt) {
    Create();
    const int width = Int(C("fly"), uiattr::k_Width);
    const int height = Int(C("fly"), uiattr::k_Height);
    // Six pixels in from the right edge lies about the middle of the 13 pixel arrow strip: in a
    // button 53 wide the strip covers x 40 to 52 and the click falls on 47.
    ASSERT_TRUE(ui_testing::click_at(C("fly"), width - 6, height / 2));
    ui_testing::run_until_idle();
    ASSERT_EQ(Int(C("fly"), uiattr::k_Shown), 1) << "the arrow part opens the popup";
    EXPECT_EQ(ui_testing::child_names(Popup()), (Names{"pen", "brush", "eraser"}));
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 0);
    // Closing with Escape is no choice, so none of the tools has run. The check comes before the
    // next click, which does log one.
    EXPECT_TRUE(activated.empty());
    // At x = 4 the click falls on the shown item at the left, so the pen acts directly and the
    // popup stays closed.
    ASSERT_TRUE(ui_testing::click_at(C("fly"), 4, height / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 0) << "a press on the shown item is the item's";
    EXPECT_EQ(activated, (std::vector<std::string>{"pen"}));
}

// While the popup is open the arrow holds the keys: a shortcut of a component on the desktop still
// reaches it, one of a component in the button's own dialog does not.
TEST_F(FlyOuts, WhileOpenOnlyTheDesktopsShortcutsGoOn) {
    // The key code comes from the toolkit's own translation of a key-down message, so the
    // shortcuts set below are coded the same way as the keys the test later presses.
    const auto KeyCode = [](uint32_t vk) {
        win::Msg down;
        down.message = win::WM_KEYDOWN;
        down.wParam = vk;
        return _uint_msg_to_key_code(&down);
    };
    Create("(ok.AcceleratorCode " + std::to_string(KeyCode(win::VK_F4)) + ")");
    const DBHandle desktop = _ui_krn_get_desktop();
    // The new component's name and class are followed by pairs of attribute and value, and a 0
    // ends the list. With a variable argument list the compiler converts nothing to a declared
    // type, hence the explicit int around the key code.
    ASSERT_EQ(_ui_krn_do_operation_v(desktop, kAddComponentOp, "hot", "PushButton", uiattr::kAcceleratorCode,
                                     int(KeyCode(win::VK_F12)), uiattr::kLabel, u"Hot", 0),
              0);
    const DBHandle hot = _ui_krn_find_instance(desktop, "hot");
    ASSERT_NE(hot, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_krn_class_add_action(hot, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Log), const_cast<char*>("hot"),
                                       nullptr),
              0);
    ASSERT_EQ(_ui_krn_class_add_action(C("ok"), UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Log),
                                       const_cast<char*>("ok"), nullptr),
              0);
    const int width = Int(C("fly"), uiattr::k_Width);
    const int height = Int(C("fly"), uiattr::k_Height);
    ASSERT_TRUE(ui_testing::click_at(C("fly"), width - 6, height / 2));
    ui_testing::run_until_idle();
    ASSERT_EQ(Int(C("fly"), uiattr::k_Shown), 1);
    // Both keys are pressed while the popup is open. Were F4 to reach the dialog, "ok" would stand
    // before "hot" in the log, so the one entry checks both halves at once.
    ui_testing::key(win::VK_F4);
    ui_testing::run_until_idle();
    ui_testing::key(win::VK_F12);
    ui_testing::run_until_idle();
    EXPECT_EQ(activated, (std::vector<std::string>{"hot"}));
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 1) << "the popup stays open";
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    // The desktop is not part of the dialog that TearDown destroys, so the button added to it has
    // to be taken off by hand; otherwise its F12 shortcut would live on into later tests.
    EXPECT_EQ(_ui_krn_do_operation_v(desktop, kDeleteComponentOp, "hot"), 0);
}

// The popup opened by the arrow shows as the desktop animates menus: not at all, with a slide from the
// button's side (here the right), or with a fade; a popup opened by the program shows at once.
TEST_F(FlyOuts, ThePopupSlidesOrFadesInAsTheDesktopAnimatesMenus) {
    Create();
    // Reduces the log to the animations that show a window, cut from the word "show" on, so
    // whatever precedes it in a line does not matter. Taking the log also leaves the next call
    // with just the lines written since.
    const auto Shows = [] {
        std::vector<std::string> shows;
        for (const std::string& line : win::test::log_take()) {
            if (line.find("animate") != std::string::npos && line.find("show") != std::string::npos) {
                shows.push_back(line.substr(line.find("show")));
            }
        }
        return shows;
    };
    constexpr win::Uint kMenuFade = 0x1012;
    struct Case {
        int animation, fade;
        std::vector<std::string> shows;
    };
    // The fade setting chooses the kind of animation once animation is on: with 1 and 0 the popup
    // slides for 100 ms, with 1 and 1 it blends for 200 ms. With both at 0 it still reports a
    // blend, of 0 ms.
    const Case cases[] = {
        {0, 0, {"show blend 0 ms"}},
        {1, 0, {"show slide right 100 ms"}},
        {1, 1, {"show blend 200 ms"}},
    };
    const int width = Int(C("fly"), uiattr::k_Width);
    const int height = Int(C("fly"), uiattr::k_Height);
    for (const Case& c : cases) {
        win::test::set_spi(win::SPI_GETMENUANIMATION, c.animation);
        win::test::set_spi(kMenuFade, c.fade);
        // Throws away lines from before the click, such as those of the previous round's closing.
        win::test::log_take();
        ASSERT_TRUE(ui_testing::click_at(C("fly"), width - 6, height / 2));
        ui_testing::run_until_idle();
        ASSERT_EQ(Int(C("fly"), uiattr::k_Shown), 1);
        EXPECT_EQ(Shows(), c.shows) << c.animation << " " << c.fade;
        // The popup must be closed again, or the next round's click would not be an opening.
        ui_testing::key(win::VK_ESCAPE);
        ui_testing::run_until_idle();
    }
    // Both settings are still 1 from the last row, where the arrow gave a blend of 200 ms. The 0
    // ms found here therefore comes from the way the popup was opened and not from the settings.
    EXPECT_EQ(Op(kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 1);
    EXPECT_EQ(Shows(), std::vector<std::string>{"show blend 0 ms"}) << "opened by the program: at once";
    EXPECT_EQ(Op(kMenuCloseOp), 0);
    // The settings belong to the simulated system and not to the dialog, so they are put back for
    // the tests that follow.
    win::test::set_spi(win::SPI_GETMENUANIMATION, 0);
    win::test::set_spi(kMenuFade, 0);
}

// The cursor images the button names are loaded when it is made.
TEST_F(FlyOuts, TheCursorsItNamesAreLoadedWhenItIsMade) {
    const char* const names[] = {"UI horz sash cursor image", "UI app starting cursor image", "UI all size cursor image"};
    // It has to exist before Create, because the loads to be recorded happen while the button is
    // being made.
    const CursorLoads loads;
    Create(std::string("(fly.Cursor \"") + names[0] + "\") (fly.DragCursor \"" + names[1] +
           "\") (fly.IllegalDragCursor \"" + names[2] + "\")");
    const std::vector<std::string>& loaded = CursorLoads::loaded();
    // Each name is searched for rather than the whole list compared, so loads by other components
    // and the order of loading have no influence.
    for (const char* name : names) {
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), name), loaded.end()) << name;
    }
}

// Opening the popup a second time copies the bar's settings again without complaint.
TEST_F(FlyOuts, ThePopupOpensAgainWithoutAMessage) {
    Create();
    const int width = Int(C("fly"), uiattr::k_Width);
    const int height = Int(C("fly"), uiattr::k_Height);
    for (int round = 0; round < 2; ++round) {
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(ui_testing::click_at(C("fly"), width - 6, height / 2));
        ui_testing::run_until_idle();
        // Fetching the text also ends the capture. gtest allows one stderr capture at a time, so
        // this must happen before the next round starts another.
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("ERROR"), std::string::npos) << "opening " << round + 1 << ": " << said;
        EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 1);
        // Closes the popup so that the second round is a real reopening, with the copies made
        // anew.
        ui_testing::key(win::VK_ESCAPE);
        ui_testing::run_until_idle();
    }
}

// Destroying the dialog while the popup is open closes it with the menus, without a complaint about
// the menu stack, and leaves no menu of it behind.
TEST_F(FlyOuts, DestroyingTheDialogUnderTheOpenPopupLeavesTheMenuStackSound) {
    Create();
    const int width = Int(C("fly"), uiattr::k_Width);
    const int height = Int(C("fly"), uiattr::k_Height);
    ASSERT_TRUE(ui_testing::click_at(C("fly"), width - 6, height / 2));
    ui_testing::run_until_idle();
    ASSERT_EQ(Int(C("fly"), uiattr::k_Shown), 1);
    ::testing::internal::CaptureStderr();
    // The popup is deliberately not closed first: the destruction itself has to take it off the
    // menu stack.
    ui_testing::destroy_device(device);
    // Deferred work runs while stderr is still captured, so a late complaint is found as well.
    ui_testing::run_until_idle();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Cleared ahead of the checks, since the dialog is already gone and TearDown must not destroy
    // it again.
    device.clear();
    EXPECT_EQ(said.find("stack is empty"), std::string::npos) << said;
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
}

// The handle in the first argument decides what the operation does: for a component that is not
// the top menu it opens, for the one already on top it changes nothing, so repeating the call is
// no toggle, and for the null handle it closes.
TEST_F(FlyOuts, MenuItemShowOpensForAComponentAndClosesDownToIt) {
    Create();
    constexpr int kMenuItemShowOp = 2183;
    ASSERT_EQ(Op(kMenuItemShowOp, intptr_t(C("tools"))), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 1) << "the tool bar was not the top menu: the popup opens";
    ASSERT_EQ(Op(kMenuItemShowOp, intptr_t(C("tools"))), 0);
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 1) << "already the top menu: it stays";
    ASSERT_EQ(Op(kMenuItemShowOp, intptr_t(DB_NULL_HANDLE)), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 0) << "no component: the menus close";
}

// The tool bar asks its parent who owns it and the button answers itself; while the popup is open the
// popup tool bar stands in for the child tool bar, and asking upwards goes past the button.
TEST_F(FlyOuts, TheButtonOwnsItsToolBarAndThePopupStandsInForItWhileOpen) {
    Create();
    constexpr int kOwnerQueryOp = 2192;
    constexpr int kOwnerQueryUpOp = 2193;
    constexpr int kStandInOp = 2278;
    DBHandle owner = DB_NULL_HANDLE;
    // Asked as the drag layer asks a component's parent: the component, then the answer's address.
    ASSERT_EQ(ui_do_operation(device.c_str(), "tools", kOwnerQueryOp, intptr_t(C("pen")), &owner, 0), 0);
    EXPECT_EQ(owner, C("fly"));
    DBHandle up = DB_NULL_HANDLE;
    ASSERT_EQ(Op(kOwnerQueryUpOp, intptr_t(&up)), 0);
    EXPECT_EQ(up, C("fly")) << "closed: the button itself";
    DBHandle key = C("tools");
    ASSERT_EQ(Op(kStandInOp, intptr_t(&key)), 0);
    EXPECT_EQ(key, C("tools")) << "closed: no stand-in";
    ASSERT_EQ(Op(kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(Int(C("fly"), uiattr::k_Shown), 1);
    ASSERT_EQ(Op(kStandInOp, intptr_t(&key)), 0);
    EXPECT_EQ(key, Popup()) << "open: the popup tool bar";
    DBHandle other = C("ok");
    ASSERT_EQ(Op(kStandInOp, intptr_t(&other)), 0);
    EXPECT_EQ(other, C("ok")) << "only the child tool bar has a stand-in";
    // The variable still holds the button from the question asked while closed. Without the reset,
    // a question that nobody answers would look like the button answering itself. The result of
    // the call is left unchecked, because what matters is that the button did not claim the tool
    // bar.
    up = DB_NULL_HANDLE;
    Op(kOwnerQueryUpOp, intptr_t(&up));
    EXPECT_NE(up, C("fly")) << "open: the question goes on to the dialog";
    ASSERT_EQ(Op(kMenuCloseOp), 0);
    ui_testing::run_until_idle();
}

// The pointer over the button lights it; over the arrow part the shown tool is the tool bar's entered
// item until the pointer leaves.
TEST_F(FlyOuts, ThePointerLightsTheButtonAndTheArrowSelectsTheShownTool) {
    Create();
    const int width = Int(C("fly"), uiattr::k_Width);
    const int height = Int(C("fly"), uiattr::k_Height);
    // The handle is stored in an int attribute. Going through uint32_t keeps a handle with its top
    // bit set from being sign-extended if DBHandle is wider than an int.
    const auto entered = [&] { return DBHandle(uint32_t(Int(C("tools"), uiattr::k_LastEnteredItemId))); };
    ASSERT_TRUE(ui_testing::move_at(C("fly"), 4, height / 2));
    EXPECT_EQ(Int(C("fly"), uiattr::k_Highlight), 1);
    ASSERT_TRUE(ui_testing::move_at(C("fly"), width - 6, height / 2));
    EXPECT_EQ(entered(), C("pen")) << "the arrow part selects the shown tool";
    EXPECT_EQ(Int(C("fly"), uiattr::k_Highlight), 1) << "the arrow is part of the button: the light stays";
    // Leaving for the OK button must undo both effects: the light goes out and the tool bar's
    // entered item returns to the null handle.
    ASSERT_TRUE(ui_testing::move_at(C("ok"), 2, 2));
    EXPECT_EQ(Int(C("fly"), uiattr::k_Highlight), 0);
    EXPECT_EQ(entered(), DB_NULL_HANDLE);
}

// The arrow's change of look, timed by the style, cross-fades from the look drawn last: into the
// pointer's hover and back out of it; placing the button again ends a running fade.
TEST_F(FlyOuts, TheArrowCrossFadesBetweenLooksTheStyleTimes) {
    Create();
    const int width = Int(C("fly"), uiattr::k_Width);
    const int height = Int(C("fly"), uiattr::k_Height);
    // Collects the fades that start and lets the test advance them by hand, so nothing here
    // depends on real time.
    ui_testing::FadeScope fades(Int(C("fly"), uiattr::k_StyleID), 150);
    // Only the arrow's looks are timed: the shown push button (a split part) and OK fade their own
    // changes of look too.
    static int shown_part = -1;
    static int ok_part = -1;
    shown_part = push_button::PartOf(C("pen"));
    ok_part = push_button::PartOf(C("ok"));
    _ui_style_record(Int(C("fly"), uiattr::k_StyleID))->transition_time =
        [](void*, const int32_t*, int from_part, int, int, int, int* out) {
            *out = from_part == shown_part || from_part == ok_part ? 0 : 150;
            return 0;
        };
    ASSERT_TRUE(ui_testing::move_at(C("fly"), width - 6, height / 2));
    ui_testing::run_until_idle();
    ASSERT_EQ(fades.started.size(), 1u) << "into the hover";
    EXPECT_EQ(fades.started[0].duration, 150);
    // Runs the first fade to its end, which the check after it confirms. The later checks then
    // start from no running transition.
    fades.Step(255);
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
    // One pixel to the right of the first position and still within the 13 pixel strip, so the
    // hover goes on and no second fade may start.
    ASSERT_TRUE(ui_testing::move_at(C("fly"), width - 5, height / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(fades.started.size(), 1u) << "a move within the arrow changes no look";
    ASSERT_TRUE(ui_testing::move_at(C("ok"), 2, 2));
    ui_testing::run_until_idle();
    ASSERT_EQ(fades.started.size(), 2u) << "out of the hover";
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 1);
    // The second fade has not been stepped and is still running here. Position and height are
    // passed unchanged; one pixel more in width is enough of a new placement to end it. The
    // stopped count of 1 leaves out the first fade, which ran to its end.
    ASSERT_EQ(_ui_krn_resize(C("fly"), Int(C("fly"), uiattr::k_X), Int(C("fly"), uiattr::k_Y), width + 1, height), 0);
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
    EXPECT_EQ(fades.stopped, 1);
}

// A drag over the button opens its popup for what the tools could take: text, or a component of a
// class a tool bar takes; a dragged container does not open it.
TEST_F(FlyOuts, ADragOverTheButtonOpensThePopupForWhatTheToolsTake) {
    constexpr int kDropTargetOp = 2122;
    Create();
    // The drag data is one shared setting that each call replaces, so the rows hold functions to
    // be run just before the operation instead of values prepared in advance.
    struct Case {
        const char* what;
        std::function<void()> data;
        int shown;
    } cases[] = {
        {"a push button", [&] { _ui_dnd_set_data(UI_DND_COMPONENT, device.c_str(), "ok"); }, 1},
        {"a tool bar, a container", [&] { _ui_dnd_set_data(UI_DND_COMPONENT, device.c_str(), "tools"); }, 0},
        {"text", [] { _ui_dnd_set_data(UI_DND_TEXT, u"words"); }, 1},
    };
    for (const Case& c : cases) {
        c.data();
        // The operation answers 0 for the refused container as well, so its result does not tell
        // whether the popup opened; the shown attribute does.
        EXPECT_EQ(Op(kDropTargetOp), 0) << c.what;
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), c.shown) << c.what;
        // Closes the popup for the next row. The result is ignored because in the container row
        // there is nothing open to close.
        Op(kMenuCloseOp);
        ui_testing::run_until_idle();
    }
    // The drag data is not tied to the dialog and would still be set in later tests.
    _ui_dnd_set_data(UI_DND_NONE);
}

// Opened by a drag passing over it, the popup leaves the pointer to the drag and tells the
// application nothing: OPEN and CLOSE belong to the user's own openings.
TEST_F(FlyOuts, APopupOpenedUnderADragTakesNoGrabAndFiresNoAction) {
    constexpr int kDropTargetOp = 2122;
    Create();
    // The log receives "OPEN" or "CLOSE" for the button's own two actions, next to the tool names
    // Create has arranged.
    for (const int action : {UI_OPEN_ACTION, UI_CLOSE_ACTION}) {
        ASSERT_EQ(_ui_krn_class_add_action(C("fly"), action, reinterpret_cast<void*>(Log),
                                           const_cast<char*>(action == UI_OPEN_ACTION ? "OPEN" : "CLOSE"), nullptr),
                  0);
    }
    // Remembered before the drag begins, so that the later checks compare with whoever held the
    // pointer then, be it a view or nobody.
    uiView* const grab = _ui_view_get_grab();
    ASSERT_EQ(_ui_dnd_start(C("ok")), 0);
    EXPECT_EQ(Op(kDropTargetOp), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 1);
    EXPECT_EQ(_ui_view_get_grab(), grab) << "the drag keeps the pointer";
    // The popup is closed while the drag is still running, so the empty log checked afterwards
    // covers the closing as well as the opening.
    Op(kMenuCloseOp);
    ui_testing::run_until_idle();
    // The null handle ends the drag. From here on the same popup behaves as one the user opened.
    _ui_dnd_start(DB_NULL_HANDLE);
    EXPECT_TRUE(activated.empty());
    ASSERT_EQ(Op(kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    EXPECT_NE(_ui_view_get_grab(), grab) << "a popup the user opened holds the pointer";
    Op(kMenuCloseOp);
    ui_testing::run_until_idle();
    // Just the second opening and closing appear, in that order; the pair under the drag would
    // have added two more entries in front.
    EXPECT_EQ(activated, (Names{"OPEN", "CLOSE"}));
}

TEST_F(FlyOuts, APressBesideThePopupsItemsClosesIt) {
    for (const win::test::MouseButton button :
         {win::test::MouseButton::left, win::test::MouseButton::middle}) {
        Create();
        ASSERT_EQ(Op(kMenuPopupOp), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(Int(C("fly"), uiattr::k_Shown), 1);
        int x = 0;
        int y = 0;
        // OK lies in the dialog outside the popup's tools. Log is not attached to it here, so the
        // empty log below means that no tool was chosen by the press.
        ASSERT_TRUE(ui_testing::point_of(C("ok"), &x, &y));
        win::test::mouse_press(button, x, y);
        win::test::mouse_release(button, x, y);
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 0) << "button " << int(button);
        EXPECT_TRUE(activated.empty());
        // The second round creates another dialog under a new name, so this one is removed here.
        ui_testing::destroy_device(device);
        device.clear();
    }
}

TEST_F(FlyOuts, TheButtonIsSensitiveWhileAnyToolIs) {
    Create();
    EXPECT_EQ(Int(C("fly"), uiattr::kSensitive), 1);
    // With the last of the three tools switched off, the tool bar's own summary attribute falls to
    // 0 and the button follows it.
    for (const char* name : {"pen", "brush", "eraser"}) {
        ASSERT_EQ(ui_modify(device.c_str(), name, uiattr::kSensitive, 0, 0), 0);
    }
    EXPECT_EQ(Int(C("tools"), uiattr::k_MenuSensitive), 0);
    EXPECT_EQ(Int(C("fly"), uiattr::kSensitive), 0) << "no tool left to choose";
    ASSERT_EQ(ui_modify(device.c_str(), "brush", uiattr::kSensitive, 1, 0), 0);
    EXPECT_EQ(Int(C("fly"), uiattr::kSensitive), 1);
    // Two things must agree before the button is sensitive: the application's setting and at least
    // one sensitive tool. After this line brush is sensitive, then pen too, yet the button stays
    // off because of its own setting.
    ASSERT_EQ(ui_modify(device.c_str(), "fly", uiattr::kSensitive, 0, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "pen", uiattr::kSensitive, 1, 0), 0);
    EXPECT_EQ(Int(C("fly"), uiattr::kSensitive), 0) << "the application's own setting holds it off";
}

// The placement is a pure calculation, so no dialog is created and TearDown finds an empty name.
// Rectangles are x, y, width and height.
TEST_F(FlyOuts, ThePopupOpensBesideOrBelowWithinTheWorkArea) {
    const ui_krn_rect area{0, 0, 1000, 800};
    struct Case {
        const char* what;
        bool vertical;
        bool right_aligned;
        ui_krn_rect button;
        ui_krn_point at;
    } cases[] = {
        {"horizontal: right of the button", false, false, {100, 50, 40, 20}, {140, 50}},
        {"horizontal near the right edge: left of the button", false, false, {900, 50, 40, 20}, {780, 50}},
        {"horizontal with right-aligned menus: left when it fits", false, true, {300, 50, 40, 20}, {180, 50}},
        {"horizontal with right-aligned menus at the left edge: right",
         false,
         true,
         {50, 50, 40, 20},
         {90, 50}},
        {"vertical: below the button", true, false, {100, 50, 40, 20}, {100, 70}},
        {"vertical near the bottom: above the button", true, false, {100, 760, 40, 20}, {100, 700}},
        {"vertical with no room either way: below", true, false, {100, 30, 40, 20}, {100, 50}},
    };
    for (const Case& c : cases) {
        // The popup is 120 by 60. At x 900 its right edge would be 900 + 40 + 120 = 1060, past
        // 1000, so it goes left to 900 - 120 = 780. With right-aligned menus, 300 - 120 = 180
        // fits, but 50 - 120 is negative and gives 50 + 40 = 90. Downwards from y 760, 760 + 20 +
        // 60 = 840 exceeds 800, so it opens at 760 - 60 = 700.
        const ui_krn_point at =
            flyout::PopupPlacement(c.vertical, c.right_aligned, c.button, area, 120, 60, 0, 0);
        EXPECT_EQ(at.x, c.at.x) << c.what;
        EXPECT_EQ(at.y, c.at.y) << c.what;
    }
    // In an area 100 high neither side has room: below, the popup would end at 30 + 20 + 60 = 110,
    // and above, it would begin at 30 - 60 = -30. Below wins, at y 50.
    const ui_krn_rect low{0, 0, 1000, 100};
    const ui_krn_point tall =
        flyout::PopupPlacement(true, false, ui_krn_rect{100, 30, 40, 20}, low, 120, 60, 0, 0);
    EXPECT_EQ(tall.y, 50) << "no room above either: below all the same";
    // The last argument is the top margin, so y becomes 50 - 4 = 46; with the margins of 0 used
    // above it would stay at the button's 50.
    const ui_krn_point framed =
        flyout::PopupPlacement(false, false, ui_krn_rect{100, 50, 40, 20}, area, 120, 60, 3, 4);
    EXPECT_EQ(framed.y, 46) << "the frame's top margin lifts a horizontal popup";
}

TEST_F(FlyOuts, RefusalsReport) {
    Create();
    struct Case {
        const char* what;
        std::function<int()> call;
        const char* message;
    };
    const std::string d = device;
    // The calls are stored as functions so that each one runs inside Reported, which collects the
    // message it gives along with its result.
    const Case cases[] = {
        {"a second child", [&] { return Op(kAddComponentOp, intptr_t("more"), intptr_t("ToolBar")); },
         "FlyOutButton AddComponent: A child already exists"},
        {"delete without a name", [&] { return Op(kDeleteComponentOp, 0); },
         "FlyOutButton DeleteComponent: Component name is NULL"},
        {"ButtonStyle once managed", [&] { return ui_modify(d.c_str(), "fly", uiattr::kButtonStyle, 3, 0); },
         "Cannot modify ButtonStyle after managing FlyOutButton: "},
    };
    for (const Case& c : cases) {
        int result = 0;
        const std::string said = menus_testing::Reported(c.call, &result);
        EXPECT_EQ(result, -1) << c.what;
        EXPECT_NE(said.find(c.message), std::string::npos) << c.what << ": " << said;
    }
    // The refused calls have changed nothing: the button still has its one tool bar and the popup
    // bar, and no child named "more".
    EXPECT_EQ(ui_testing::child_names(C("fly")), (Names{"tools", ".FlyOutButtonPopupToolBar"}));
    // Without its popup tool bar the button reports and answers -1 rather than claim an open popup.
    ASSERT_EQ(_ui_krn_destroy_sub_tree(Popup()), 0);
    int result = 0;
    const std::string said = menus_testing::Reported([&] { return Op(kMenuPopupOp); }, &result);
    EXPECT_EQ(result, -1);
    EXPECT_NE(said.find(": Cannot retrieve Popup Toolbar subcomponent for '"), std::string::npos) << said;
    Op(kMenuCloseOp);
}

// In a menu the button's tool bar becomes a cascade entry whose pull-right menu holds the tools.
TEST(FlyOutInAMenu, TheToolBarTurnsIntoACascadeOfItsTools) {
    // This test does not use the FlyOuts fixture, whose suite setup starts the toolkit, so it does
    // so itself and also destroys its device by hand at the end.
    ASSERT_TRUE(ui_testing::start());
    const std::string text =
        "(Dialog menufly (Components (MenuBar bar File) (PushButton ok)) (Resources (.Label \"Menus\")"
        " (ok.Label \"OK\") (.Layout (Grid (Rows 1 1) (Cols 1) bar ok))))"
        " (MenuPane File (Components (PushButton open) (FlyOutButton fly tools)) (Resources (.Label \"File\")"
        " (open.Label \"Open\")))"
        " (ToolBar tools (Components (PushButton pen) (PushButton brush)) (Resources (.Label \"Draw\")"
        " (pen.Label \"Pen\") (brush.Label \"Brush\")))";
    ASSERT_EQ(ui_testing::create_device("menufly", text), 0);
    ui_testing::run_until_idle();
    const DBHandle tools = ui_testing::component("menufly", "tools");
    ASSERT_NE(tools, DB_NULL_HANDLE);
    ui_krn_size size{};
    ui_krn_size minimum{};
    ASSERT_EQ(_ui_krn_get_size(tools, &size, &minimum), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(tools, 600), 1) << "_ToolBarCascaded";
    // Sub-component 3 of the tool bar is the menu that holds the tools, and 4 is the cascade entry
    // standing in the menu pane.
    const DBHandle menu = _ui_krn_get_sub_component(tools, 3);
    const DBHandle cascade = _ui_krn_get_sub_component(tools, 4);
    ASSERT_NE(menu, DB_NULL_HANDLE);
    ASSERT_NE(cascade, DB_NULL_HANDLE);
    EXPECT_EQ(ui_testing::child_names(menu), (Names{"pen", "brush"}));
    // In the menu the bar takes its size from the cascade entry and not from the tools laid side
    // by side.
    EXPECT_EQ(size.width, _ui_attr_retrieve_int(cascade, uiattr::k_Width))
        << "the bar is as wide as its cascade";
    ui_testing::destroy_device("menufly");
}

} // namespace

namespace {

// Counts the calls of CountDrag. Like the activation log it stands outside the fixture because a
// plain callback updates it, so the test sets it to 0 itself.
int drags = 0;

int CountDrag(void*, void*) {
    ++drags;
    return 0;
}

// The popup's copy of the tool, by name.
DBHandle CopyIn(DBHandle popup, const char* name) {
    for (int i = 0; i < db_num_subkeys(popup); ++i) {
        // The wanted name is a bare char pointer, so the other side is turned into a std::string
        // to compare the characters instead of two addresses.
        if (std::string(db_key_name(db_subkey_by_index(popup, i))) == name) {
            return db_subkey_by_index(popup, i);
        }
    }
    // With the popup closed there are no copies, so the caller gets the null handle and has to
    // check for it.
    return DB_NULL_HANDLE;
}

// A press on a tool in the popup arms a drag of the tool it copies; moving with the button held
// inside that tool starts nothing, leaving it starts the drag of the tool in the button's bar.
TEST_F(FlyOuts, ADragFromThePopupStartsOnceThePointerLeavesThePressedTool) {
    Create();
    // Dragging is allowed on the tool itself and before the popup opens; the press will land on
    // its copy.
    ASSERT_EQ(ui_modify(device.c_str(), "brush", uiattr::kValidDragSite, 1, 0), 0);
    // The drag layer drags only from a mapped device, and the tool bar is the tools' device.
    ASSERT_EQ(ui_modify(device.c_str(), "tools", uiattr::kMapped, 1, 0), 0);
    ASSERT_EQ(Op(kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    const DBHandle copy = CopyIn(Popup(), "brush");
    ASSERT_NE(copy, DB_NULL_HANDLE);
    drags = 0;
    // The action is also added to the tool and not to the copy, so the count rises when the drag
    // is carried over to the tool of the button's bar.
    ASSERT_EQ(ui_add_action(device.c_str(), "brush", UI_DRAG_ACTION, CountDrag, nullptr, nullptr), 0);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(copy, &x, &y));
    // The copies go with the popup, which closes once the drag has the pointer.
    const int away = x + Int(copy, uiattr::k_Width);
    win::test::mouse_press(win::test::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    // One pixel each way stays within the pressed tool, so moving with the button held is not
    // enough to start a drag.
    win::test::mouse_move(x + 1, y + 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(drags, 0) << "still on the pressed tool";
    win::test::mouse_move(away, y);
    ui_testing::run_until_idle();
    EXPECT_EQ(drags, 1) << "the pointer left the tool";
    EXPECT_EQ(_ui_dnd_get_source(), C("brush")) << "the tool of the button's own bar is dragged";
    win::test::mouse_release(win::test::MouseButton::left, away, y);
    ui_testing::run_until_idle();
    EXPECT_TRUE(activated.empty()) << "a drag is no choice";
}

// A right press on a tool in the popup shows the menu of the tool it copies, once; the popup stays
// open under it and holds the pointer again when the menu closes without a choice.
TEST_F(FlyOuts, ARightPressInThePopupShowsTheToolsMenuAndThePopupStays) {
    // The second argument adds the menu as an object of its own behind the tool bar. Its entry
    // named "copy" is a menu command and has nothing to do with the popup's copies of the tools.
    Create("", " (MenuPane ctx (Components (PushButton copy)) (Resources (copy.Label \"Copy\")))");
    // The menu is given to the tool in the button's bar, while the right press below lands on the
    // copy in the popup.
    ASSERT_EQ(ui_modify(device.c_str(), "brush", uiattr::kPopupMenu, "ctx", 0), 0);
    ASSERT_EQ(Op(kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    const DBHandle copy = CopyIn(Popup(), "brush");
    ASSERT_NE(copy, DB_NULL_HANDLE);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(copy, &x, &y));
    ::testing::internal::CaptureStderr();
    win::test::mouse_press(win::test::MouseButton::right, x, y);
    win::test::mouse_release(win::test::MouseButton::right, x, y);
    ui_testing::run_until_idle();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Showing the menu twice for one press would be reported with these words, once for the copy
    // and once for the tool, for instance.
    EXPECT_EQ(said.find("already displayed"), std::string::npos) << said;
    EXPECT_EQ(Int(C("ctx"), uiattr::k_Managed), 1);
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 1) << "the popup stays under the menu";
    // The first Escape goes to the menu on top and the second to the popup beneath it, so the
    // menus close one level at a time.
    ui_testing::key(0x1B);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(C("ctx"), uiattr::k_Managed), 0);
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 1);
    EXPECT_NE(_ui_view_get_grab(), nullptr) << "the popup holds the pointer again";
    ui_testing::key(0x1B);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 0) << "and Escape closes it";

    // An entry chosen from the menu acts with the popup closed.
    ASSERT_EQ(Op(kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    // The copies made at the first opening went when the popup closed, so the old handle must not
    // be used again; the position is looked up anew as well.
    const DBHandle again = CopyIn(Popup(), "brush");
    ASSERT_NE(again, DB_NULL_HANDLE);
    ASSERT_TRUE(ui_testing::point_of(again, &x, &y));
    win::test::mouse_press(win::test::MouseButton::right, x, y);
    win::test::mouse_release(win::test::MouseButton::right, x, y);
    ui_testing::run_until_idle();
    ASSERT_EQ(Int(C("ctx"), uiattr::k_Managed), 1);
    // Log is attached to the menu entry just before the click. Nothing else in this test has been
    // logged, so the final comparison also shows that the brush itself was not activated.
    ASSERT_EQ(_ui_krn_class_add_action(C("copy"), UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Log),
                                       const_cast<char*>("copy"), nullptr),
              0);
    ASSERT_TRUE(ui_testing::click(C("copy")));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(C("ctx"), uiattr::k_Managed), 0);
    EXPECT_EQ(Int(C("fly"), uiattr::k_Shown), 0);
    EXPECT_EQ(activated, Names{"copy"});
}

} // namespace

namespace {

// The arrow part carries the focus mark while the button asks for its bold shadow (as while it is
// the drag source): only the arrow strip changes, and it comes back when the shadow goes.
TEST_F(FlyOuts, TheArrowShowsTheFocusMarkWithTheBoldShadow) {
    Create();
    const DBHandle dialog = C(device);
    const win::test::Image plain = ui_testing::snapshot(dialog);
    ASSERT_FALSE(plain.rgba.empty());
    ASSERT_EQ(ui_modify(device.c_str(), "fly", uiattr::k_BoldShadow, 1, 0), 0);
    ui_testing::run_until_idle();
    const win::test::Image marked = ui_testing::snapshot(dialog);
    // Equal sizes are a precondition of the pixel loop, which reads both images at the same
    // offset.
    ASSERT_EQ(marked.rgba.size(), plain.rgba.size());
    // The box starts inside out, with left and top at the image's size and right and bottom at -1,
    // so the first changed pixel sets all four edges. If nothing changed, right is still -1 and
    // the check after the loop stops the test.
    int left = plain.width;
    int right = -1;
    int top = plain.height;
    int bottom = -1;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            // Four bytes per pixel, row by row: in an image 200 wide, the pixel at x 3, y 2 starts
            // at byte (2 * 200 + 3) * 4 = 1612. The factors are widened first so that the product
            // is not computed in int.
            const size_t at = (size_t(y) * size_t(plain.width) + size_t(x)) * 4;
            if (!std::equal(plain.rgba.begin() + long(at), plain.rgba.begin() + long(at) + 4,
                            marked.rgba.begin() + long(at))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, 0) << "the mark is drawn";
    // Both edges are inclusive, hence the + 1: changes from column 41 to column 52 make a width of
    // 12.
    EXPECT_LE(right - left + 1, 13) << "within the 13 pixel arrow strip, the shown tool untouched";
    EXPECT_LE(bottom - top + 1, Int(C("fly"), uiattr::k_Height));
    ASSERT_EQ(ui_modify(device.c_str(), "fly", uiattr::k_BoldShadow, 0, 0), 0);
    ui_testing::run_until_idle();
    // The whole image is compared, so a remnant of the mark anywhere in the dialog would be found.
    EXPECT_EQ(ui_testing::snapshot(dialog).rgba, plain.rgba);
}

} // namespace

namespace {

// The cursors the button loaded go with it once no other user counted itself in for them.
TEST_F(FlyOuts, TheCursorsItLoadedGoWithItsLastUser) {
    // Constructed ahead of Create so that the loads made with the button are recorded. The names
    // share the prefix "fo ", which separates them from images other components ask for.
    ImageCalls calls;
    Create("(fly.Cursor \"fo hand\") (fly.DragCursor \"fo drag\") (fly.IllegalDragCursor \"fo no\")");
    EXPECT_EQ(ImageCalls::of("fo "), (Names{"cursor fo hand", "cursor fo drag", "cursor fo no"}));
    ASSERT_EQ(ui_testing::destroy_device(device), 0);
    device.clear();
    ui_testing::run_until_idle();
    // The expected list holds no load lines, so the calls read by the first check must not come
    // back in this one. The order of destruction is that of loading: cursor, drag cursor, illegal
    // drag cursor.
    EXPECT_EQ(ImageCalls::of("fo "), (Names{"destroy fo hand", "destroy fo drag", "destroy fo no"}));
}

} // namespace

namespace {

// The shown item of a fly-out's tool bar draws as one half of a split button and lends the fly-out
// its drawn state (the arrow takes it from _DisplayFlags); the other items and other kinds of part
// lend nothing.
class FlyOutShownItems : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    // Here the caller supplies the tool bar's items and their resources. The items must include a
    // pen and a brush, since labels are set for both. The prefix "fs" keeps the device names apart
    // from those of the other fixture, which counts separately.
    void Create(const std::string& items, const std::string& resources) {
        device = "fs" + std::to_string(++made);
        const std::string text = "(Dialog " + device +
                                 " (Components (FlyOutButton fly tools) (PushButton ok))"
                                 " (Resources (ok.Label \"OK\")"
                                 " (.Layout (Grid (Rows 1 1) (Cols 1) fly ok))))"
                                 " (ToolBar tools (Components " +
                                 items + ") (Resources (pen.Label \"Pen\") (brush.Label \"Brush\") " + resources +
                                 "))";
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
        ui_testing::run_until_idle();
    }
    void TearDown() override {
        if (!device.empty()) {
            ui_testing::destroy_device(device);
        }
    }
    DBHandle C(const std::string& name) const { return ui_testing::component(device, name); }
    static int Int(DBHandle key, int attribute) { return _ui_attr_retrieve_int(key, attribute); }
    std::string device;
    static inline int made = 0;
};

// _DisplayFlags holds a signed byte.
constexpr int Stored(int flags) {
    // Values from 0x80 up come back negative: 0x83 is 131 and is read as -125, 0x84 as -124.
    // Values such as 4 and 5 pass unchanged, so the helper matters just where bit 7 is set.
    return int(int8_t(flags));
}

TEST_F(FlyOutShownItems, TheShownItemDrawsAsASplitHalfAndLendsItsState) {
    enum : int { kSplitButton = 9, kSplitToolButton = 23, kCheckButtonSet = 5 };
    struct Case {
        const char* what;
        const char* items;
        const char* resources;
        int part;
        int flags;
    };
    // In all rows the pen is the first item and so the one shown. In the last row the brush is
    // insensitive; if an item that is not shown could lend its state, the flags would be
    // Stored(0x84) instead of 0.
    const Case cases[] = {
        {"the focused push button: Focused with bit 7", "(PushButton pen) (PushButton brush)", "", kSplitButton,
         Stored(0x83)},
        {"a flat push button: no bit 7", "(PushButton pen) (PushButton brush)", "(pen.ButtonStyle 3)",
         kSplitToolButton, 0},
        {"an insensitive push button", "(PushButton pen) (PushButton brush)", "(pen.Sensitive 0)", kSplitButton,
         Stored(0x84)},
        {"a set toggle: Checked", "(CheckButton pen) (PushButton brush)", "(pen.ButtonStyle 1) (pen.Set 1)",
         kSplitButton, 5},
        {"a set insensitive toggle: CheckedDisabled with bit 7", "(CheckButton pen) (PushButton brush)",
         "(pen.ButtonStyle 1) (pen.Set 1) (pen.Sensitive 0)", kSplitButton, Stored(0x88)},
        {"an unset insensitive toggle: Disabled alone", "(CheckButton pen) (PushButton brush)",
         "(pen.ButtonStyle 1) (pen.Sensitive 0)", kSplitButton, 4},
        {"a flat toggle", "(CheckButton pen) (PushButton brush)", "(pen.ButtonStyle 3) (pen.Set 1)",
         kSplitToolButton, 5},
        {"a check box keeps its check part", "(CheckButton pen) (PushButton brush)", "(pen.Set 1)",
         kCheckButtonSet, 0},
        {"an item not shown lends nothing", "(PushButton pen) (PushButton brush)",
         "(pen.ButtonStyle 3) (brush.Sensitive 0)", kSplitToolButton, 0},
    };
    for (const Case& c : cases) {
        Create(c.items, c.resources);
        EXPECT_EQ(push_button::PartOf(C("pen")), c.part) << c.what;
        EXPECT_EQ(Int(C("fly"), uiattr::k_DisplayFlags), c.flags) << c.what;
        // Each row needs its own dialog, because its items and styles are fixed in the resource
        // text.
        ui_testing::destroy_device(device);
        device.clear();
    }
}

// Outside a fly-out the same buttons keep their own parts.
TEST_F(FlyOutShownItems, OutsideAFlyOutTheButtonsKeepTheirParts) {
    const std::string text = "(Dialog plainbar (Components (SubToolBar bar))"
                             " (Resources (.Layout (Grid (Rows 1) (Cols 1) bar))))"
                             " (ToolBar bar (Components (PushButton a) (CheckButton b) (CheckButton c))"
                             " (Resources (a.Label \"A\") (b.ButtonStyle 1) (c.ButtonStyle 3)))";
    ASSERT_EQ(ui_testing::create_device("plainbar", text), 0);
    ui_testing::run_until_idle();
    // Set once the device exists, so that C looks the buttons up in it and TearDown destroys it;
    // this test does not go through the fixture's Create.
    device = "plainbar";
    // The same kinds of button that report a split part inside a fly-out give 0, 2 and 3 here.
    EXPECT_EQ(push_button::PartOf(C("a")), 0) << "PushButton";
    EXPECT_EQ(push_button::PartOf(C("b")), 2) << "ToggleButton";
    EXPECT_EQ(push_button::PartOf(C("c")), 3) << "ToolButton";
}

// The counters and the saved draw functions stand at namespace scope because the replacement draw
// functions are lambdas without captures, which can reach nothing in the test's own frame.
int painted_pen = 0;
int painted_arrow = 0;
uiViewDraw pen_draw = nullptr;
uiViewDraw arrow_draw = nullptr;

// The shown item and the fly-out tell each other of their looks: a repaint that changes nothing tells
// nothing, and one change repaints each of them once.
TEST_F(FlyOutShownItems, OneChangeRepaintsTheShownItemAndTheArrowOnce) {
    Create("(PushButton pen) (PushButton brush)", "");
    uiView* pen = push_button::ViewOf(C("pen"));
    void** parts = nullptr;
    // The attribute yields an array of untyped pointers, and entry 1 is the view of the arrow. The
    // array and the entry are checked for null before the cast.
    ASSERT_GE(_ui_attr_retrieve(C("fly"), uiattr::k_ClassParts, &parts), 0);
    ASSERT_TRUE(pen != nullptr && parts != nullptr && parts[1] != nullptr);
    auto* arrow = static_cast<uiView*>(parts[1]);
    // The original functions must be saved before the fields are overwritten; otherwise the
    // wrappers would call themselves without end.
    pen_draw = pen->draw;
    arrow_draw = arrow->draw;
    pen->draw = [](uiView* view, uiGC* gc) {
        // Counts the paint and then draws as before, so the state that drawing passes on to the
        // other part is still updated.
        ++painted_pen;
        pen_draw(view, gc);
    };
    arrow->draw = [](uiView* view, uiGC* gc) {
        ++painted_arrow;
        arrow_draw(view, gc);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        int pen;
        int arrow;
        int flags;
    };
    // The steps build on one another. The pen starts focused with 0x83, becomes 0x84 when made
    // insensitive, and returns to 0x80 rather than 0x83 when made sensitive again. Each change
    // paints pen and arrow once; the plain repaint in the first step does not reach the arrow.
    const Step steps[] = {
        {"a repaint of the same look", [&] { _ui_view_invalidate(pen, nullptr); }, 1, 0, Stored(0x83)},
        {"the item made insensitive",
         [&] { ASSERT_EQ(ui_modify(device.c_str(), "pen", uiattr::kSensitive, 0, 0), 0); }, 1, 1, Stored(0x84)},
        {"the item made sensitive again",
         [&] { ASSERT_EQ(ui_modify(device.c_str(), "pen", uiattr::kSensitive, 1, 0), 0); }, 1, 1, Stored(0x80)},
    };
    for (const Step& step : steps) {
        // Reset per step, so paints from creating the dialog or from an earlier step are not
        // counted.
        painted_pen = 0;
        painted_arrow = 0;
        step.act();
        // The repaints caused by the step are carried out here, so the counters are read after
        // this call.
        ui_testing::run_until_idle();
        EXPECT_EQ(painted_pen, step.pen) << step.what;
        EXPECT_EQ(painted_arrow, step.arrow) << step.what;
        EXPECT_EQ(Int(C("fly"), uiattr::k_DisplayFlags), step.flags) << step.what;
    }
    // The views get their own draw functions back before TearDown destroys the device.
    pen->draw = pen_draw;
    arrow->draw = arrow_draw;
}

} // namespace
