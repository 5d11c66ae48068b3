// A dialog from resource text with the menu bar "File Edit View", a cascade item "&Recent" in File
// with a pane of three entries, and a scroll bar 0..10 in four intervals below: driven by
// injected input and by a trail, its selections, activations, the scroll bar's value and the trail
// it records compared with reviewed texts; and the bar's pictures.
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/menus/detail/menu_bar.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/native/views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::MouseButton;

std::vector<std::string> fired;

int Log(void* name, void*) {
    fired.push_back(std::string(static_cast<const char*>(name)) + " ACTIVATE");
    return 0;
}

const char kDialog[] =
    "(Dialog app (Components (MenuBar bar File Edit View) (ScrollBar scroll) (PushButton ok))"
    " (Resources (.Label \"Menus\") (ok.Label \"OK\") (scroll.Length 16)"
    " (scroll.MinInteger 0) (scroll.MaxInteger 10) (scroll.Intervals 4) (scroll.PageIntervals 1)"
    " (.Layout (Grid (Rows 1 1) (Cols 1) scroll ok))))"
    " (MenuPane File (Components (PushButton open) (CascadeButton recent) (PushButton quit))"
    " (Resources (.Label \"&File\") (open.Label \"&Open\") (recent.Label \"&Recent\")"
    " (recent.PopupMenu \"recent_pane\") (quit.Label \"E&xit\")))"
    " (MenuPane recent_pane (Components (PushButton one) (PushButton two) (PushButton three))"
    " (Resources (one.Label \"One\") (two.Label \"Two\") (three.Label \"Three\")))"
    " (MenuPane Edit (Components (PushButton copy) (PushButton paste))"
    " (Resources (.Label \"&Edit\") (copy.Label \"&Copy\") (paste.Label \"&Paste\")))"
    " (MenuPane View (Components (PushButton zoom)) (Resources (.Label \"&View\") (zoom.Label \"&Zoom\")))";

std::string Expected(const char* name) {
    std::ifstream in(std::string(std::getenv("UI_MENUS_EXPECTED")) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::streamoff TrailSize() {
    std::ifstream in(_ui_trail_output_file_name(), std::ios::binary | std::ios::ate);
    return in ? std::streamoff(in.tellg()) : 0;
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

class MenuBarDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override {
        fired.clear();
        ASSERT_EQ(ui_testing::create_device("app", kDialog), 0);
        ui_testing::write_resize_trail("wide_app.txt", "app", 240, 120);
        ASSERT_TRUE(ui_testing::play_trail("wide_app.txt").ok());
        for (const char* name : {"open", "quit", "one", "two", "three", "copy", "paste", "zoom", "ok"}) {
            ASSERT_EQ(ui_add_action("app", name, UI_ACTIVATE_ACTION, Log, const_cast<char*>(name), nullptr), 0);
        }
        ui_testing::run_until_idle();
    }
    void TearDown() override {
        ui_testing::destroy_device("app");
        ui_testing::advance(1000);
    }
    static DBHandle C(const char* name) { return ui_testing::component("app", name); }
    static int Int(const char* name, int attribute) { return _ui_attr_retrieve_int(C(name), attribute); }
    static std::string Selected() {
        char** values = nullptr;
        const int count = _ui_attr_retrieve(C("bar"), uiattr::k_SelectedNames, &values);
        std::string text = "[";
        for (int i = 0; values != nullptr && i < count; ++i) {
            text += (i > 0 ? " " : "") + std::string(values[i]);
        }
        return text + "]";
    }
    static std::string Posted() {
        std::string text;
        for (const char* pane : {"File", "recent_pane", "Edit", "View"}) {
            if (Int(pane, uiattr::k_Managed) == 1) {
                text += std::string(text.empty() ? "" : " ") + pane;
            }
        }
        return text.empty() ? "-" : text;
    }
    static std::string Focus() {
        const DBHandle focus = _ui_krn_get_focus(C("bar"));
        return focus != DB_NULL_HANDLE && db_key_name(focus) != nullptr ? db_key_name(focus) : "-";
    }
    // One line of the record: the step, the selection, the posted panes and what fired.
    static void Note(std::ostringstream& record, const char* step) {
        ui_testing::run_until_idle();
        record << step << ": selected " << Selected() << " shown " << Int("bar", uiattr::k_Shown) << " posted "
               << Posted();
        for (const std::string& line : fired) {
            record << " | " << line;
        }
        fired.clear();
        record << "\n";
        }
    static ui_krn_rect Title(int index) {
        ui_krn_rect rect{0, 0, 0, 0};
        EXPECT_TRUE(menu_bar::ItemScreenRect(C("bar"), index, &rect));
        return rect;
    }
    // The hand reaches the title's middle from near its corner.
    static void PointAtTitle(int index) {
        const ui_krn_rect r = Title(index);
        win::test::mouse_move(r.x + 3, r.y + 3);
        ui_testing::run_until_idle();
        win::test::mouse_move(r.x + r.width / 2, r.y + r.height / 2);
        ui_testing::run_until_idle();
    }
    static void PointAt(const char* name) {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ui_testing::point_of(C(name), &x, &y));
        win::test::mouse_move(x, y);
        ui_testing::run_until_idle();
    }
    // File clicked open, then Recent hovered until its sub-menu is up.
    static void OpenRecent() {
        PointAtTitle(0);
        win::test::mouse_press();
        win::test::mouse_release();
        ui_testing::run_until_idle();
        PointAt("recent");
        ui_testing::advance(500);
        ui_testing::run_until_idle();
        ASSERT_EQ(Posted(), "File recent_pane");
    }
    static void Key(win::Uint vk) {
        win::test::key(vk);
        ui_testing::run_until_idle();
    }
    // The screen point of the scroll bar's thumb middle.
    static void Thumb(int* x, int* y) {
        int mx = 0;
        int my = 0;
        ASSERT_TRUE(ui_testing::point_of(C("scroll"), &mx, &my));
        const int start = Int("scroll", uiattr::k_TopPos) + Int("scroll", uiattr::k_LeftPos);
        const int length =
            Int("scroll", uiattr::k_MaxWidth) - Int("scroll", uiattr::k_LeftPos) - Int("scroll", uiattr::k_RightPos);
        *x = mx - Int("scroll", uiattr::k_Width) / 2 + start + length / 2;
        *y = my;
    }
};

// fixtures/menu_bar_dialog.txt: the reviewed record of the whole run by hand, line by line, then the
// trail it wrote: File pressed and its pane posted, the pane following the held button to Edit and
// staying after the release over the title, back to File, Recent's sub-menu after the 500 ms show
// delay, Two's ACTIVATE with every pane closed and the focus back on OK (the bar's and Recent's
// selections kept back until that pick, then written before it); Alt selecting File without a
// pane, Down posting it, Right moving to Edit's, Escape closing the pane but keeping the title,
// Escape leaving the bar with the focus back; the thumb dragged to the highest value, 8.
TEST_F(MenuBarDialog, PointerKeysAndTheScrollBarGiveTheReviewedRecordAndTrail) {
    std::ostringstream record;
    const std::streamoff trail_start = TrailSize();
    PointAtTitle(0);
    win::test::mouse_press();
    Note(record, "press File");
    PointAtTitle(1);
    Note(record, "slide to Edit");
    win::test::mouse_release();
    Note(record, "release over Edit");
    PointAtTitle(0);
    Note(record, "slide back to File");
    PointAt("recent");
    ui_testing::advance(500);
    Note(record, "hover Recent 500 ms");
    EXPECT_TRUE(ui_testing::click(C("two")));
    Note(record, "click Two");
    record << "focus " << Focus() << "\n";
    for (const auto& [vk, step] : std::vector<std::pair<win::Uint, const char*>>{
             {win::VK_MENU, "Alt"}, {win::VK_DOWN, "Down"}, {win::VK_RIGHT, "Right"},
             {win::VK_ESCAPE, "Escape"}, {win::VK_ESCAPE, "Escape"}}) {
        Key(vk);
        Note(record, step);
    }
    record << "focus " << Focus() << "\n";
    int x = 0;
    int y = 0;
    Thumb(&x, &y);
    win::test::mouse_press(MouseButton::left, x, y);
    ui_testing::run_until_idle();
    win::test::mouse_move(x + 1000, y);
    ui_testing::run_until_idle();
    win::test::mouse_release(MouseButton::left, x + 1000, y);
    ui_testing::run_until_idle();
    record << "scroll Integer " << Int("scroll", uiattr::kInteger) << "\n";
    record << "trail:\n" << TrailSince(trail_start);
    EXPECT_EQ(record.str(), Expected("menu_bar_dialog.txt"));
}

} // namespace

namespace {

// trails/menu_bar_dialog.txt: the same run as a trail, with Recent's Select that a hover records in
// no line of its own. fixtures/menu_bar_dialog_played.txt: after each line, Recent's sub-menu posted
// at once by its Select, Two's ACTIVATE, the panes closed by the bar's Close, the scroll bar at 8.
TEST_F(MenuBarDialog, TheTrailPlaysTheSameRunAndPostsRecentAtOnce) {
    std::ifstream in(std::string(std::getenv("UI_MENUS_TRAILS")) + "/menu_bar_dialog.txt");
    std::ostringstream record;
    int line_number = 0;
    for (std::string line; std::getline(in, line);) {
        std::ofstream("one_line.txt") << line << "\n";
        const ui_testing::TrailResult played = ui_testing::play_trail("one_line.txt");
        EXPECT_TRUE(played.ok()) << "line " << ++line_number << ": " << line;
        Note(record, line.c_str());
    }
    record << "focus " << Focus() << "\n";
    record << "scroll Integer " << Int("scroll", uiattr::kInteger) << "\n";
    EXPECT_EQ(record.str(), Expected("menu_bar_dialog_played.txt"));
}

} // namespace

namespace {

// The rectangle of the screen picture, rows copied whole.
win::test::Image Part(const win::test::Image& screen, int x, int y, int width, int height) {
    win::test::Image part;
    part.width = width;
    part.height = height;
    part.rgba.reserve(size_t(width) * size_t(height) * 4);
    for (int row = y; row < y + height; ++row) {
        const auto start = screen.rgba.begin() + std::ptrdiff_t((size_t(row) * size_t(screen.width) + size_t(x)) * 4);
        part.rgba.insert(part.rgba.end(), start, start + std::ptrdiff_t(size_t(width) * 4));
    }
    return part;
}

uiNativeWindow* WindowOf(const char* name) {
    const menu_pane::Parts* parts = menu_pane::PartsOf(ui_testing::component("app", name));
    return parts != nullptr && parts->outer != nullptr ? parts->outer->window : nullptr;
}

TEST_F(MenuBarDialog, LookOfATitlePressedBrowsedAndInsensitive) {
    struct Case {
        const char* golden;
        const char* shows;
    } cases[] = {
        {"menubar_pressed",
         "the \"Menus\" dialog: \"File\" pressed, white on the blue of the selection, "
         "\"Edit\" and \"View\" plain; the scroll bar and OK below (File's pane is a window "
         "of its own, not in this picture)"},
        {"menubar_focused", "the \"Menus\" dialog browsed from the keyboard: \"Edit\" white on blue, no "
                            "pane open, \"File\" and \"View\" plain, the three mnemonics underlined"},
        {"menubar_insensitive",
         "the \"Menus\" dialog with an insensitive bar: \"File\", \"Edit\" and \"View\" "
         "in the grey of disabled text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string name = c.golden;
        if (name == "menubar_pressed") {
            PointAtTitle(0);
            win::test::mouse_press();
        } else if (name == "menubar_focused") {
            Key(win::VK_MENU);
            Key(win::VK_RIGHT);
        } else {
            ASSERT_EQ(ui_modify("app", "bar", uiattr::kSensitive, 0, 0), 0);
        }
        ui_testing::run_until_idle();
        EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(C("app")), c.golden, c.shows));
        if (name == "menubar_pressed") {
            win::test::mouse_release();
            Key(win::VK_ESCAPE);
            Key(win::VK_ESCAPE);
        } else if (name == "menubar_focused") {
            Key(win::VK_ESCAPE);
        }
        ASSERT_EQ(Selected(), "[]");
    }
}

TEST_F(MenuBarDialog, LookOfFileWithRecentsSubMenu) {
    OpenRecent();
    const uiNativeWindow* file = WindowOf("File");
    const uiNativeWindow* recent = WindowOf("recent_pane");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(recent, nullptr);
    const ui_krn_rect title = Title(0);
    const int left = std::min(title.x, file->x);
    const int top = title.y;
    const int right = std::max(file->x + file->width, recent->x + recent->width);
    const int bottom = std::max(file->y + file->height, recent->y + recent->height);
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::opaque(Part(win::test::snapshot_screen(), left, top, right - left, bottom - top)),
        "menubar_posted",
        "\"File\" pressed (white on blue) with its pane right under it: \"Open\", \"Recent\" highlighted with a white arrow at its right end, "
        "\"Exit\"; right of the pane, its top at Recent's row, the sub-menu \"One\", \"Two\", \"Three\"; the "
        "dialog's grey behind"));
    Key(win::VK_ESCAPE);
    Key(win::VK_ESCAPE);
    Key(win::VK_ESCAPE);
}

} // namespace

namespace {

// In a bar's pane with two cascade items, the hovered one's sub-menu opens beside its row after the
// show delay; moving on to the other closes the first sub-menu and opens the second.
TEST(MenuBarCascades, HoveringFromOneCascadeItemToAnotherSwitchesTheSubMenus) {
    ASSERT_TRUE(ui_testing::start());
    const char text[] =
        "(Dialog two (Components (MenuBar bar File) (PushButton ok))"
        " (Resources (.Label \"Two\") (ok.Label \"OK\") (.Layout (Grid (Rows 1) (Cols 1) ok))))"
        " (MenuPane File (Components (CascadeButton first) (CascadeButton second))"
        " (Resources (.Label \"File\") (first.Label \"First\") (first.PopupMenu \"one_pane\")"
        " (second.Label \"Second\") (second.PopupMenu \"two_pane\")))"
        " (MenuPane one_pane (Components (PushButton a)) (Resources (a.Label \"A\")))"
        " (MenuPane two_pane (Components (PushButton b)) (Resources (b.Label \"B\")))";
    ASSERT_EQ(ui_testing::create_device("two", text), 0);
    ui_testing::run_until_idle();
    const auto c = [](const char* name) { return ui_testing::component("two", name); };
    const auto managed = [&](const char* name) { return _ui_attr_retrieve_int(c(name), uiattr::k_Managed) == 1; };
    ui_krn_rect title{0, 0, 0, 0};
    ASSERT_TRUE(menu_bar::ItemScreenRect(c("bar"), 0, &title));
    win::test::mouse_move(title.x + 3, title.y + 3);
    ui_testing::run_until_idle();
    win::test::mouse_press();
    win::test::mouse_release();
    ui_testing::run_until_idle();
    ASSERT_TRUE(managed("File"));
    const auto hover = [&](const char* name) {
        ASSERT_TRUE(ui_testing::move_at(c(name), 4, 4));
        ASSERT_TRUE(ui_testing::move_at(c(name), 5, 5));
        ui_testing::run_until_idle();
    };
    hover("first");
    ui_testing::advance(499);
    EXPECT_FALSE(managed("one_pane")) << "499 ms";
    ui_testing::advance(1);
    ASSERT_TRUE(managed("one_pane"));
    const menu_pane::Parts* file = menu_pane::PartsOf(c("File"));
    const menu_pane::Parts* one = menu_pane::PartsOf(c("one_pane"));
    ASSERT_TRUE(file != nullptr && one != nullptr && file->outer->window != nullptr && one->outer->window != nullptr);
    EXPECT_GE(one->outer->window->x, file->outer->window->x + file->outer->window->width / 2)
        << "beside the item, right of the bar's pane";
    hover("second");
    ui_testing::advance(500);
    EXPECT_FALSE(managed("one_pane")) << "the first sub-menu closed";
    EXPECT_TRUE(managed("two_pane")) << "the second opened";
    EXPECT_TRUE(managed("File"));
    win::test::key(win::VK_ESCAPE);
    win::test::key(win::VK_ESCAPE);
    win::test::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
    ui_testing::destroy_device("two");
    ui_testing::advance(1000);
}

} // namespace

namespace {

// An open pane's entry picked from the keyboard: by its mnemonic, or highlighted and Return; either
// way the entry acts once, the menus close and the focus goes back to OK.
TEST_F(MenuBarDialog, AnEntryPickedByItsMnemonicOrByReturnActsOnceAndTheBarCloses) {
    struct Case {
        const char* what;
        std::vector<win::Uint> keys;
        std::vector<std::string> fired;
    } cases[] = {
        {"O for Open", {win::VK_MENU, win::VK_DOWN, 'O'}, {"open ACTIVATE"}},
        {"Return on the first entry", {win::VK_MENU, win::VK_DOWN, win::VK_RETURN}, {"open ACTIVATE"}},
        {"Right, Down to Paste, Return", {win::VK_MENU, win::VK_RIGHT, win::VK_DOWN, win::VK_DOWN, win::VK_RETURN},
         {"paste ACTIVATE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const win::Uint vk : c.keys) {
            Key(vk);
        }
        ui_testing::run_until_idle();
        EXPECT_EQ(fired, c.fired);
        fired.clear();
        EXPECT_EQ(Selected(), "[]");
        EXPECT_EQ(Posted(), "-");
        EXPECT_EQ(Focus(), "ok");
    }
}

} // namespace

namespace {

// A click off the bar and its pane closes them; with ReplayDismissEvent the same click also reaches
// the button under the pointer.
TEST_F(MenuBarDialog, AClickThatClosesTheMenusReachesTheButtonOnlyWithReplayDismissEvent) {
    for (const int replay : {0, 1}) {
        SCOPED_TRACE(replay);
        ASSERT_EQ(ui_modify("app", "bar", uiattr::kReplayDismissEvent, replay, 0), 0);
        PointAtTitle(0);
        win::test::mouse_press();
        win::test::mouse_release();
        ui_testing::run_until_idle();
        ASSERT_EQ(Posted(), "File");
        ASSERT_TRUE(ui_testing::click(C("ok")));
        ui_testing::run_until_idle();
        EXPECT_EQ(Posted(), "-");
        EXPECT_EQ(Selected(), "[]");
        EXPECT_EQ(fired, replay != 0 ? std::vector<std::string>{"ok ACTIVATE"} : std::vector<std::string>{});
        fired.clear();
    }
}

// A sub-menu opened and closed again without a choice leaves no line of its own, while the title's
// selection around it still waits for the pick in File and is written before it.
TEST_F(MenuBarDialog, ASubMenuLeftWithoutAChoiceDropsOnlyItsOwnLine) {
    const std::streamoff trail_start = TrailSize();
    OpenRecent();
    PointAt("quit");
    ui_testing::advance(500);
    ui_testing::run_until_idle();
    ASSERT_EQ(Posted(), "File");
    EXPECT_TRUE(ui_testing::click(C("quit")));
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, std::vector<std::string>{"quit ACTIVATE"});
    // The bar tells of its closing before the entry acts, and again as its selection closes.
    EXPECT_EQ(TrailSince(trail_start), "~ Select `app` `bar` 1 `File`\n"
                                       "~ Close `app` `bar`\n"
                                       "~ Activate `app` `quit`\n"
                                       "~ Close `app` `bar`\n");
}

} // namespace
