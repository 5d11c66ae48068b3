// Every kind of button in one dialog from resource text, with its label and its popup pane: the
// gestures of each recorded as actions and trail lines, the trail played back into a fresh dialog,
// and the dialog's picture.
#include "ui/testing/fixture.h"

#include "ui/menus/tests/insensitive_look.h"
#include "ui/menus/tests/trail_text.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/menus/detail/menu_pane.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::MouseButton;
using win::test::KeyAction;

std::vector<std::string> fired;
std::string device;

int Log(void* name, void* action) {
    const DBHandle component = ui_testing::component(device, static_cast<const char*>(name));
    std::string line = std::string(static_cast<const char*>(name)) + " " +
                       _ui_action_short_name(int(intptr_t(action)));
    if (_ui_krn_has_attr(component, uiattr::kSet) == 1) {
        line += " Set=" + std::to_string(_ui_attr_retrieve_int(component, uiattr::kSet));
    }
    fired.push_back(line);
    return 0;
}

// The label "&Name" hands its mnemonic to the three-state check button "Mixed"; "&Start" is the
// default button beside the standard button "Cancel"; a line; the popup pane "ctx" with "&Open"
// (Ctrl+O), an insensitive "Save", a line, the check button "Wrap" and "E&xit".
std::string DialogText(const std::string& name) {
    return "(Dialog " + name +
           " (Components (Label name) (CheckButton mixed) (PushButton start) (StdButton cancel) (Separator line))"
           " (Resources (.Label \"Buttons\") (.PopupMenu \"ctx\") (.DefaultButton \"start\")"
           " (name.Label \"&Name\") (name.Focus \"mixed\") (mixed.Label \"Mixed\") (mixed.3State True)"
           " (start.Label \"&Start\") (cancel.Label \"Cancel\") (line.Length 10)"
           " (.Layout (Grid (Rows 1 1 1) (Cols 1 1) name mixed start cancel line))))"
           " (MenuPane ctx (Components (PushButton open) (PushButton save) (Separator gap) (CheckButton wrap)"
           " (PushButton quit))"
           " (Resources (open.Label \"&Open\") (open.Accelerator \"Ctrl+O\") (save.Label \"Save\")"
           " (save.Sensitive False) (wrap.Label \"Wrap\") (quit.Label \"E&xit\")))";
}

const char* const kWatched[] = {"mixed", "start", "cancel", "open", "wrap", "quit"};
// ARM is not watched: an ARM action would take the whole click.
const int kActions[] = {UI_DISARM_ACTION, UI_ACTIVATE_ACTION, UI_LBUTTON_ACTIVATE_ACTION, UI_LBUTTON_DBLCLK_ACTION};

class ButtonDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override { fired.clear(); }
    void TearDown() override {
        look.reset();
        ui_testing::destroy_device(device);
        ui_testing::advance(1000);
    }
    // The dialog under that name, every button's activations watched, in a look that shows no
    // highlight on an insensitive menu item (so that Down passes over Save).
    static void Open(const std::string& name) {
        device = name;
        ASSERT_EQ(ui_testing::create_device(device, DialogText(device)), 0);
        look = std::make_unique<menus_testing::NoInsensitiveHighlight>(Int("ctx", uiattr::k_StyleID));
        for (const char* button : kWatched) {
            // A StdButton lists ACTIVATE alone of these.
            const bool standard = std::string(button) == "cancel";
            for (const int action : kActions) {
                if (standard && action != UI_ACTIVATE_ACTION) {
                    continue;
                }
                ASSERT_EQ(ui_add_action(device.c_str(), button, action, Log, const_cast<char*>(button),
                                        reinterpret_cast<void*>(intptr_t(action))),
                          0)
                    << button << " " << action;
            }
        }
    }
    static DBHandle C(const char* name) { return ui_testing::component(device, name); }
    static int Int(const char* name, int attribute) { return _ui_attr_retrieve_int(C(name), attribute); }
    static inline std::unique_ptr<menus_testing::NoInsensitiveHighlight> look;
    static std::string Take() {
        ui_testing::run_until_idle();
        std::string text;
        for (const std::string& line : fired) {
            text += line + "\n";
        }
        fired.clear();
        return text;
    }
};

std::string Expected(const char* name) {
    std::ifstream in(std::string(std::getenv("UI_MENUS_EXPECTED")) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The gestures in order, each with the actions it fired; the pane's packed item heights
// (height | rows << 16) and its selection after each Down; the values of both check buttons.
std::string Gestures() {
    std::ostringstream record;
    auto C = [](const char* name) { return ui_testing::component(device, name); };
    auto step = [&](const char* what) {
        ui_testing::run_until_idle();
        std::string text;
        for (const std::string& line : fired) {
            text += (text.empty() ? "" : ", ") + line;
        }
        fired.clear();
        record << what << ": " << (text.empty() ? "-" : text) << "\n";
        ui_testing::advance(1000);
    };
    auto alt = [](char letter) {
        ui_testing::key(win::VK_MENU, KeyAction::down);
        ui_testing::key(win::Uint(letter));
        ui_testing::key(win::VK_MENU, KeyAction::up);
    };
    alt('N');
    step("Alt+N");
    alt('S');
    step("Alt+S");
    _ui_krn_set_focus(C("cancel"));
    ui_testing::run_until_idle();
    ui_testing::key(win::VK_SPACE);
    step("Space on Cancel");
    int x = 0;
    int y = 0;
    int out_x = 0;
    int out_y = 0;
    ui_testing::point_of(C("start"), &x, &y);
    ui_testing::point_of(C("mixed"), &out_x, &out_y);
    win::test::mouse_press(MouseButton::left, x, y);
    ui_testing::run_until_idle();
    win::test::mouse_move(out_x, out_y);
    ui_testing::run_until_idle();
    win::test::mouse_release(MouseButton::left, out_x, out_y);
    step("press on Start, leave, release");
    ui_testing::click(C("start"));
    ui_testing::advance(200);
    ui_testing::click(C("start"));
    step("two quick clicks on Start");
    ui_testing::click(C("cancel"), MouseButton::right);
    step("right press");
    record << "posted " << _ui_attr_retrieve_int(C("ctx"), uiattr::k_Managed) << "\n";
    record << "_ItemHeight";
    for (const int32_t packed : menu_pane::IntArray(C("ctx"), menu_pane::k_ItemHeight)) {
        record << " " << (uint32_t(packed) & 0xFFFF) << "|" << (uint32_t(packed) >> 16);
    }
    record << "\n";
    for (int i = 0; i < 3; ++i) {
        ui_testing::key(win::VK_DOWN);
        ui_testing::run_until_idle();
        record << "Down: _MenuSelection " << _ui_attr_retrieve_int(C("ctx"), uiattr::k_MenuSelection) << "\n";
    }
    ui_testing::key(win::VK_RETURN);
    step("Return");
    record << "posted " << _ui_attr_retrieve_int(C("ctx"), uiattr::k_Managed) << "\n";
    record << "Set mixed " << _ui_attr_retrieve_int(C("mixed"), uiattr::kSet) << ", wrap "
           << _ui_attr_retrieve_int(C("wrap"), uiattr::kSet) << "\n";
    return record.str();
}

// fixtures/button_dialog_gestures.txt, reviewed: Alt+N toggles Mixed through the label (1); Alt+S
// activates Start without a double click; Space on the focused Cancel activates it once; the press
// that leaves Start before the release gives DISARM only; two clicks 200 ms apart give
// LBUTTON_ACTIVATE then LBUTTON_DBLCLK; the right press posts "ctx" (17-pixel rows of one row each,
// the line 7 pixels); Down goes Open, Wrap, Exit past the insensitive Save; Return activates Exit and
// closes the pane. fixtures/button_dialog_trail.txt holds the bytes the trail file gained, as reviewed.
TEST_F(ButtonDialog, TheGesturesOfEveryButtonFireTheirActionsAndWriteTheirTrail) {
    Open("btndlg");
    const std::streamoff start = menus_testing::TrailSize();
    EXPECT_EQ(Gestures(), Expected("button_dialog_gestures.txt"));
    EXPECT_EQ(menus_testing::TrailBytesSince(start), Expected("button_dialog_trail.txt"));
}

// The recorded trail played into a fresh dialog runs the same activations again, the check button
// taking its recorded value (fixtures/button_dialog_played.txt, reviewed); then the dialog's picture.
// Each replayed activation gives its button the focus, as the recorded clicks did: it ends on
// "Start", the last button clicked outside the menu (the menu's own items take none). Moving it to
// "Mixed" and back leaves one focus mark, on "Start" again.
TEST_F(ButtonDialog, TheRecordedTrailPlaysTheActivationsBack) {
    Open("btnplay");
    const std::string file = "button_dialog_replayed.txt";
    {
        std::string text = Expected("button_dialog_trail.txt");
        // The trail names the dialog it was recorded in; this one has another name.
        for (size_t at = text.find("`btndlg`"); at != std::string::npos; at = text.find("`btndlg`", at)) {
            text.replace(at, 8, "`btnplay`");
        }
        std::ofstream(file, std::ios::binary) << text;
    }
    const ui_testing::TrailResult played = ui_testing::play_trail(file);
    std::remove(file.c_str());
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(Take(), Expected("button_dialog_played.txt"));
    EXPECT_EQ(Int("mixed", uiattr::kSet), 1);
    EXPECT_EQ(_ui_krn_get_focus(C(device.c_str())), C("start"));
    const win::test::Image played_picture = ui_testing::snapshot(C(device.c_str()));
    EXPECT_TRUE(ui_testing::expect_golden(
        played_picture, "button_dialog",
        "a dialog titled \"Buttons\": \"Name\" with N underlined beside the ticked check box \"Mixed\" "
        "without a focus rectangle; below them the default button \"Start\" in its dark frame with the "
        "dotted focus rectangle round its text (the played clicks gave it the focus), beside \"Cancel\" "
        "raised (the line has no height in this look)"));
    ASSERT_EQ(_ui_krn_set_focus(C("mixed")), 0);
    ui_testing::run_until_idle();
    EXPECT_NE(ui_testing::snapshot(C(device.c_str())), played_picture) << "the focus mark moves to Mixed";
    ASSERT_EQ(_ui_krn_set_focus(C("start")), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(ui_testing::snapshot(C(device.c_str())), played_picture) << "Mixed keeps no focus mark";
}

} // namespace
