// The tools dialog from resource text: two tool bars, a fly-out button, a spin box, a slider, a
// thumbwheel and a progress bar, driven by a trail file and compared with a reviewed record.
#include "ui/testing/fixture.h"

#include "ui/menus/tests/trail_text.h"

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/menu_stack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char kTools[] =
    "(Dialog tools (Components (SubToolBar edit) (SubToolBar format) (FlyOutButton fly shapes) (SpinBox spin)"
    " (Slider level) (ThumbWheel wheel) (ProgressBar done) (PushButton ok))"
    " (Resources (.Label \"Tools\") (.Layout (Grid (Rows 1 1 1 1 1 1 1 1) (Cols 1) edit format fly spin level "
    "wheel done ok))"
    " (spin.MinInteger 0) (spin.MaxInteger 9) (spin.Wrap 1) (spin.Integer 9)"
    " (level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5) (done.MinInteger 0) (done.MaxInteger "
    "10)"
    " (done.Integer 5) (ok.Label \"OK\")))"
    " (ToolBar edit (Components (PushButton cut) (PushButton copy) (PushButton paste) (PushButton undo)"
    " (PushButton redo) (PushButton find)) (Resources (.Collapsable 0)"
    " (cut.UseStandardWidth 0) (cut.Columns 3) (cut.MaxColumns 3)"
    " (copy.UseStandardWidth 0) (copy.Columns 3) (copy.MaxColumns 3)"
    " (paste.UseStandardWidth 0) (paste.Columns 3) (paste.MaxColumns 3)"
    " (undo.UseStandardWidth 0) (undo.Columns 3) (undo.MaxColumns 3)"
    " (redo.UseStandardWidth 0) (redo.Columns 3) (redo.MaxColumns 3)"
    " (find.UseStandardWidth 0) (find.Columns 3) (find.MaxColumns 3)"
    " (cut.Label \"Cut\") (copy.Label \"Copy\")"
    " (paste.Label \"Paste\") (undo.Label \"Undo\") (redo.Label \"Redo\") (find.Label \"Find\")))"
    " (ToolBar format (Components (PushButton bold) (PushButton italic) (PushButton under) (PushButton left)"
    " (PushButton right)) (Resources (.Rows 2) (bold.Label \"Bold\") (italic.Label \"Italic\")"
    " (under.Label \"Under\") (left.Label \"Left\") (right.Label \"Right\")))"
    " (ToolBar shapes (Components (PushButton square) (PushButton circle) (PushButton star))"
    " (Resources (square.Label \"Square\") (circle.Label \"Circle\") (star.Label \"Star\")))";

std::string Expected(const char* name) {
    std::ifstream in(std::string(std::getenv("UI_MENUS_EXPECTED")) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Int(const char* name, int attribute) {
    return _ui_attr_retrieve_int(ui_testing::component("tools", name), attribute);
}

std::string Text(const char* name, int attribute) {
    const auto* text =
        static_cast<const char*>(_ui_attr_retrieve_ptr(ui_testing::component("tools", name), attribute));
    return text != nullptr ? text : "";
}

// What a line changed: the chevron menu's items, the menus open, the first obscured item, the fly-out's shown
// item and the values.
void Note(std::ostringstream& record, const std::string& line) {
    const DBHandle menu = _ui_krn_get_sub_component(ui_testing::component("tools", "edit"), 1);
    record << line << ":";
    record << " chevron menu [";
    const char* gap = "";
    for (const std::string& name : ui_testing::child_names(menu)) {
        record << gap << name;
        gap = " ";
    }
    const DBHandle* open = nullptr;
    record << "] menus open " << _ui_get_active_menus(&open);
    record << " first obscured " << Int("edit", uiattr::k_FirstObscuredChild);
    record << " shown " << Text("shapes", uiattr::kItemVisible);
    record << " spin " << Int("spin", uiattr::kInteger) << " level " << Int("level", uiattr::kInteger) << " wheel " << Int("wheel", uiattr::kInteger)
           << " done " << Int("done", uiattr::kInteger) << "\n";
}

// trails/tools_dialog.txt: the dialog 200 pixels wide, the edit bar's Open and Close played (outside
// tutorial mode Open runs the bar's Popup action and posts no chevron menu, and Close has nothing to
// close, so the chevron menu stays empty), the dialog widened, the fly-out's third tool chosen, the spin box stepped
// up from 9 round to 0, the slider pressed at 60 % (Arm, Update, Disarm) and the wheel dragged 15 further
// (Arm, Update, Disarm). fixtures/tools_dialog.txt: the edit bar's six buttons of one width, the
// reviewed record after each line, then the lines the run wrote to the trail (its Update lines among
// them).
TEST(ToolsDialog, TheTrailDrivesTheBarsTheFlyOutAndTheValues) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("tools", kTools), 0);
    ui_testing::run_until_idle();
    const std::streamoff start = menus_testing::TrailSize();
    std::ifstream in(std::string(std::getenv("UI_MENUS_TRAILS")) + "/tools_dialog.txt");
    std::ostringstream record;
    record << "edit buttons";
    for (const char* button : {"cut", "copy", "paste", "undo", "redo", "find"}) {
        record << " " << Int(button, uiattr::k_Width);
    }
    record << "\n";
    int line_number = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        if (line.empty() || line[0] == '!') {
            continue;
        }
        std::ofstream("one_line.txt") << "!UI trail file version 1\n" << line << "\n";
        const ui_testing::TrailResult played = ui_testing::play_trail("one_line.txt");
        EXPECT_TRUE(played.ok()) << "line " << line_number << ": " << line;
        Note(record, line);
    }
    record << "trail:\n" << menus_testing::TrailSince(start);
    EXPECT_EQ(record.str(), Expected("tools_dialog.txt"));
    ui_testing::destroy_device("tools");
}

} // namespace
