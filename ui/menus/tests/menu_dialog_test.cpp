// The buttons and the popup pane together in one dialog from resource text: a right press pops the
// dialog's pane up, keys walk it past an insensitive item, Return picks; a trail opens the pane and
// picks its items; and the posted pane's picture.
#include "ui/testing/fixture.h"
#include "ui/menus/tests/insensitive_look.h"

#include "platform/win/input.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/fonts.h"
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

constexpr int kMenuItemKeyOp = 2016;
constexpr int kMenuCloseOp = 2025;
constexpr int kSetComponentPosOp = 2157;
constexpr int kMenuSeparatorPart = 164;

std::vector<std::string> fired;

int Log(void* name, void* action) {
    const DBHandle component = ui_testing::component("menudlg", static_cast<const char*>(name));
    std::string line = std::string(static_cast<const char*>(name)) + " " +
                       _ui_action_short_name(int(intptr_t(action)));
    if (_ui_krn_has_attr(component, uiattr::kSet) == 1) {
        line += " Set=" + std::to_string(_ui_attr_retrieve_int(component, uiattr::kSet));
    }
    fired.push_back(line);
    return 0;
}

// The dialog of the buttons and its popup pane "ctx": "&Open" with Ctrl+O, an insensitive "Save", a
// line, the check button "Wrap" and "E&xit".
const char kDialog[] =
    "(Dialog menudlg (Components (PushButton start) (StdButton cancel) (Separator line) (CheckButton mixed))"
    " (Resources (.Label \"Menus\") (.PopupMenu \"ctx\") (.DefaultButton \"start\")"
    " (start.Label \"&Start\") (cancel.Label \"Cancel\") (line.Length 10) (mixed.Label \"Mixed\")"
    " (mixed.3State True)"
    " (.Layout (Grid (Rows 1 1 1 1) (Cols 1) start cancel line mixed))))"
    " (MenuPane ctx (Components (PushButton open) (PushButton save) (Separator gap) (CheckButton wrap)"
    " (PushButton quit))"
    " (Resources (open.Label \"&Open\") (save.Label \"Save\") (save.Sensitive False) (wrap.Label \"Wrap\")"
    " (quit.Label \"E&xit\")))";

class MenuDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override {
        fired.clear();
        ASSERT_EQ(ui_testing::create_device("menudlg", kDialog), 0);
        // A look that shows no highlight on an insensitive item: Down passes over Save.
        look = std::make_unique<menus_testing::NoInsensitiveHighlight>(Int("ctx", uiattr::k_StyleID));
        ASSERT_EQ(ui_modify("menudlg", "open", uiattr::kAcceleratorCode, int(_ui_split_key_text(u"Ctrl+O")), 0), 0);
        for (const char* name : {"start", "cancel", "open", "wrap", "quit"}) {
            ASSERT_EQ(ui_add_action("menudlg", name, UI_ACTIVATE_ACTION, Log, const_cast<char*>(name),
                                    reinterpret_cast<void*>(intptr_t(UI_ACTIVATE_ACTION))),
                      0);
        }
    }
    void TearDown() override {
        look.reset();
        ui_testing::destroy_device("menudlg");
        ui_testing::advance(1000);
    }
    static DBHandle C(const char* name) { return ui_testing::component("menudlg", name); }
    static inline std::unique_ptr<menus_testing::NoInsensitiveHighlight> look;
    static int Int(const char* name, int attribute) { return _ui_attr_retrieve_int(C(name), attribute); }
    static std::vector<std::string> Take() {
        ui_testing::run_until_idle();
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
    static std::string Heights() {
        std::ostringstream text;
        for (const int32_t packed : menu_pane::IntArray(C("ctx"), menu_pane::k_ItemHeight)) {
            text << " " << (uint32_t(packed) & 0xFFFF) << "|" << (uint32_t(packed) >> 16);
        }
        return text.str();
    }
};

std::string Expected(const char* name) {
    std::ifstream in(std::string(std::getenv("UI_MENUS_EXPECTED")) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The trail lines written since `from` bytes, without the file's header lines.
std::string TrailSince(std::streamoff from) {
    std::ifstream in(_ui_trail_output_file_name(), std::ios::binary);
    in.seekg(from);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '!') {
            text += line + "\n";
        }
    }
    return text;
}

std::streamoff TrailSize() {
    std::ifstream in(_ui_trail_output_file_name(), std::ios::binary | std::ios::ate);
    return in ? std::streamoff(in.tellg()) : 0;
}

// fixtures/menu_dialog_keys.txt: the reviewed record of a right press, three Downs and Return: the
// packed item heights (height|rows; the line between Save and Wrap is 7 pixels), the highlight going
// Open, Wrap, Exit (Save refuses it), Exit's ACTIVATE, the pane closed by it, and the trail lines the
// gestures wrote: the pane's popup-over (over Cancel, where the right press was) and opening, kept
// back until the pick came, then the close of the application popup, put ahead of the pick.
TEST_F(MenuDialog, ARightPressPopsThePaneAndKeysPickExitPastTheInsensitiveSave) {
    std::ostringstream record;
    const std::streamoff trail_start = TrailSize();
    ASSERT_TRUE(ui_testing::click(C("cancel"), MouseButton::right));
    ui_testing::run_until_idle();
    record << "posted " << Int("ctx", uiattr::k_Managed) << "\n";
    record << "heights" << Heights() << "\n";
    for (int i = 0; i < 3; ++i) {
        ui_testing::key(win::VK_DOWN);
        ui_testing::run_until_idle();
        record << "down " << Int("ctx", uiattr::k_MenuSelection) << "\n";
    }
    ui_testing::key(win::VK_RETURN);
    for (const std::string& line : Take()) {
        record << line << "\n";
    }
    record << "posted " << Int("ctx", uiattr::k_Managed) << "\n";
    record << "trail:\n" << TrailSince(trail_start);
    EXPECT_EQ(record.str(), Expected("menu_dialog_keys.txt"));
}

// Lines that only the trail hangs on wait for a choice: none came, so the trail shows nothing.
TEST_F(MenuDialog, APaneOpenedAndDismissedWithoutAChoiceLeavesNoTrailLine) {
    const std::streamoff trail_start = TrailSize();
    ASSERT_TRUE(ui_testing::click(C("cancel"), MouseButton::right));
    ui_testing::run_until_idle();
    ASSERT_EQ(Int("ctx", uiattr::k_Managed), 1);
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int("ctx", uiattr::k_Managed), 0);
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_EQ(TrailSince(trail_start), "");
}

// The lines a pick wrote play back: the activating component is read back and Exit fires again.
TEST_F(MenuDialog, TheRecordedPickPlaysBack) {
    const std::streamoff trail_start = TrailSize();
    ASSERT_TRUE(ui_testing::click(C("cancel"), MouseButton::right));
    ui_testing::run_until_idle();
    for (int i = 0; i < 3; ++i) {
        ui_testing::key(win::VK_DOWN);
    }
    ui_testing::key(win::VK_RETURN);
    ASSERT_EQ(Take(), std::vector<std::string>{"quit ACTIVATE"});
    const std::string recorded = TrailSince(trail_start);
    ASSERT_NE(recorded.find("PopupOver"), std::string::npos) << recorded;
    ASSERT_EQ(_ui_attr_modify(C("ctx"), uiattr::k_MenuActivateComp, intptr_t("nobody"), 0), 0);
    const std::string file = "menu_dialog_replayed.txt";
    std::ofstream(file, std::ios::binary) << recorded;
    const ui_testing::TrailResult played = ui_testing::play_trail(file);
    std::remove(file.c_str());
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line << " of\n" << recorded;
    EXPECT_EQ(played.lines_played, 4);
    EXPECT_EQ(Take(), std::vector<std::string>{"quit ACTIVATE"});
    const char* activating = static_cast<const char*>(_ui_attr_retrieve_ptr(C("ctx"), uiattr::k_MenuActivateComp));
    EXPECT_STREQ(activating, "cancel") << "the component the right press was over";
    EXPECT_EQ(Int("ctx", uiattr::k_Managed), 0);
}

// trails/menu_dialog.txt: the pane opened twice, once to pick Wrap, once to pick Exit.
TEST_F(MenuDialog, ATrailOpensThePaneAndPicksItsItems) {
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_MENUS_TRAILS")) + "/menu_dialog.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 4);
    EXPECT_EQ(Take(), (std::vector<std::string>{"wrap ACTIVATE Set=1", "quit ACTIVATE"}));
    EXPECT_EQ(Int("ctx", uiattr::k_Managed), 0);
}

TEST_F(MenuDialog, ASeparatorInThePopupPaneIsTheMenuPartAndHalfALineHigher) {
    ASSERT_EQ(ui_do_operation("menudlg", "ctx", kSetComponentPosOp, 300, 200), 0);
    ASSERT_EQ(ui_do_operation("menudlg", "ctx", 2024), 0);
    ui_testing::run_until_idle();
    int32_t part[2] = {0, 0};
    _ui_style_get_part_size(_ui_attr_retrieve_int(C("gap"), uiattr::k_StyleID), kMenuSeparatorPart, part);
    ui_font_metrics metrics{0, 0};
    ASSERT_EQ(_ui_font_get_metrics(_ui_krn_font_by_index(1), &metrics), 0);
    EXPECT_EQ(Int("gap", uiattr::k_Height), part[1] + metrics.line_height / 2);
    ASSERT_EQ(ui_do_operation("menudlg", "ctx", kMenuCloseOp), 0);
}

TEST_F(MenuDialog, ThePostedPaneShowsItsItemsWithOpenHighlighted) {
    ASSERT_EQ(ui_do_operation("menudlg", "ctx", kSetComponentPosOp, 300, 200), 0);
    ASSERT_EQ(ui_do_operation("menudlg", "ctx", 2024), 0);
    ui_testing::run_until_idle();
    int answer = -1;
    ASSERT_EQ(ui_do_operation("menudlg", "ctx", kMenuItemKeyOp, int(7u << 16), &answer), 0);
    ASSERT_EQ(Int("ctx", uiattr::k_MenuSelection), 0);
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(C("ctx")), "menu_posted",
        "a grey pane with a raised two-pixel frame: Open's row highlighted, white \"Open\" and \"Ctrl+O\" on dark "
        "blue, then \"Save\" greyed, a 7-pixel gap for the line, "
        "\"Wrap\" and \"Exit\", their labels aligned after the empty check-mark column"));
    ASSERT_EQ(ui_do_operation("menudlg", "ctx", kMenuCloseOp), 0);
}

} // namespace
