// Drag and drop between the components of two dialogs, driven by injected input: arming on a press,
// the start once the pointer leaves the armed rectangle, the notifications of the components crossed
// and dropped on, cancelling by Escape and by a modal dialog, the typed drag data, and a recorded drag
// played back.
#include "ui/native/drag_drop.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/actions_queued.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/native/base/window_services.h"
#include "ui/native/window.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::component;
using win::test::MouseButton;

struct Logged {
    std::string name;
    int action;
};
std::vector<std::string> actions;
int drop_corner = 0;

int Log(void* data1, void* data2) {
    const auto* what = static_cast<const Logged*>(data1);
    (void)data2;
    actions.push_back(what->name + " " + _ui_action_short_name(what->action));
    if (what->action == UI_DROP_ACTION) {
        drop_corner = _ui_dnd_get_corner();
    }
    return 0;
}

const int kSourceActions[] = {UI_DRAG_ACTION, UI_DRAG_OVER_NOTHING_ACTION, UI_DROP_OVER_NOTHING_ACTION,
                              UI_DRAG_CANCELLED_ACTION, UI_DRAG_FINISHED_ACTION};
const int kTargetActions[] = {UI_DRAG_ENTER_ACTION, UI_DRAG_OVER_ACTION, UI_DRAG_LEAVE_ACTION, UI_DROP_ACTION};

class DragDrop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        // The source is the test class under a class that raises the drag actions.
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain},
                                {UI_CLASS_CASCADE_BUTTON, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
        MakeDevices();
    }
    // The source dialog with its drag site and the dialog of the two targets, every notification
    // logged.
    static void MakeDevices() {
        // The source: a drag site of its own window.
        ASSERT_EQ(ui_testing::create_device(
                      "src", "(Dialog src (Components (CascadeButton from)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                             "from)) (.DialogStyle 1) (.X_Pos 20) (.Y_Pos 20) (from.ValidDragSite 1)))"),
                  0);
        // The targets, check buttons that draw in their dialog's window: one takes only text, the other
        // components.
        ASSERT_EQ(ui_testing::create_device(
                      "dst", "(Dialog dst (Components (CheckButton texts) (CheckButton takes)) (Resources (.Layout "
                             "(Grid (Rows 1) (Cols 1 1) texts takes)) (.DialogStyle 1) (.X_Pos 400) (.Y_Pos 300)"
                             " (texts.Label \"Texts only here\") (texts.ValidDropTypes 1)"
                             " (takes.Label \"Components go here\") (takes.ValidDropTypes 8)))"),
                  0);
        ui_testing::run_until_idle();
        static std::vector<Logged> logged;
        logged.clear();
        logged.reserve(16);
        for (int action : kSourceActions) {
            logged.push_back({"from", action});
            ASSERT_EQ(ui_add_action("src", "from", action, Log, &logged.back(), nullptr), 0);
        }
        for (const char* name : {"texts", "takes"}) {
            LogTargetActions(&logged, "dst", name);
        }
    }
    // Logs the component's target actions; the store is reserved large enough to keep its entries
    // in place.
    static void LogTargetActions(std::vector<Logged>* store, const char* device, const char* name) {
        for (int action : kTargetActions) {
            store->push_back({name, action});
            ASSERT_EQ(ui_add_action(device, name, action, Log, &store->back(), nullptr), 0);
        }
    }
    void SetUp() override {
        actions.clear();
        drop_corner = 0;
    }
    void TearDown() override {
        win::test::mouse_release(MouseButton::left);
        ui_testing::run_until_idle();
        if (_ui_dnd_get_source() != DB_NULL_HANDLE) {
            _ui_dnd_event(_ui_dnd_get_source(), UI_DRAG_CANCELLED_ACTION);
            ui_testing::run_until_idle();
        }
    }

    static DBHandle Source() { return component("src", "from"); }
    static win::Rect SourceRect() {
        win::Rect rect{};
        win::GetWindowRect(ui_testing::test_class_window(Source()), &rect);
        return rect;
    }
    // Presses on the source and leaves its rectangle by one pixel to the right: the drag runs.
    static void StartDrag() {
        const win::Rect r = SourceRect();
        win::test::mouse_press(MouseButton::left, r.left + 5, r.top + 5);
        ui_testing::run_until_idle();
        win::test::mouse_move(r.right, r.top + 5);
        ui_testing::run_until_idle();
    }
    // A point in a target's lower right quarter.
    static void LowerRightOf(const char* name, int* x, int* y) {
        const DBHandle target = component("dst", name);
        ASSERT_TRUE(ui_testing::point_of(target, x, y));
        *x += _ui_attr_retrieve_int(target, uiattr::k_Width) / 4;
        *y += _ui_attr_retrieve_int(target, uiattr::k_Height) / 4;
    }
    static bool Logs(const std::string& line) {
        for (const std::string& a : actions) {
            if (a == line) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(DragDrop, ADragStartsOnlyOutsideTheArmedRectangleAndDropsOnTheComponentThatTakesItsType) {
    const win::Rect r = SourceRect();
    win::test::mouse_press(MouseButton::left, r.left + 5, r.top + 5);
    ui_testing::run_until_idle();
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{10, 8}, {r.right - r.left - 1, 3}, {0, 0}}) {
        win::test::mouse_move(r.left + dx, r.top + dy);
        ui_testing::run_until_idle();
    }
    EXPECT_TRUE(actions.empty()) << "moves inside the armed rectangle start nothing: " << actions.front();
    EXPECT_EQ(_ui_dnd_get_source(), DB_NULL_HANDLE);

    win::test::mouse_move(r.right, r.top + 3);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_dnd_get_source(), Source()) << "one pixel outside starts the drag";
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), "from DRAG");
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_EQ(_ui_dnd_get_position(&x, &y), 0);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({r.right, r.top + 3}))
        << "the first DRAG_OVER comes at the pointer";
    EXPECT_EQ(_ui_dnd_feedback_running(), 1);
    EXPECT_EQ(_ui_dnd_get_type(), UI_DND_COMPONENT);

    // Over the component that takes text only: no notifications, the illegal cursor, and the source
    // hears that the drag is over nothing.
    actions.clear();
    int tx = 0;
    int ty = 0;
    LowerRightOf("texts", &tx, &ty);
    win::test::mouse_move(tx, ty);
    ui_testing::run_until_idle();
    for (const char* line : {"texts DRAG_ENTER", "texts DRAG_OVER", "texts DRAG_LEAVE"}) {
        EXPECT_FALSE(Logs(line)) << line;
    }
    EXPECT_TRUE(Logs("from DRAG_OVER_NOTHING"));
    ASSERT_NE(_ui_dnd_shown_cursor(), nullptr);
    EXPECT_STREQ(_ui_dnd_shown_cursor(), "UI illegal cursor image");

    // Into the one that takes components, released in its lower right quarter.
    actions.clear();
    LowerRightOf("takes", &tx, &ty);
    win::test::mouse_move(tx, ty);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Logs("takes DRAG_ENTER"));
    EXPECT_STREQ(_ui_dnd_shown_cursor(), "UI arrow cursor image");
    win::test::mouse_release(MouseButton::left, tx, ty);
    ui_testing::run_until_idle();
    ASSERT_TRUE(Logs("takes DROP"));
    EXPECT_EQ(drop_corner, 9);
    EXPECT_EQ(actions.back(), "from DRAG_FINISHED");
    EXPECT_FALSE(Logs("from DROP_OVER_NOTHING"));
    EXPECT_EQ(_ui_dnd_get_source(), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_dnd_feedback_running(), 0);
    EXPECT_EQ(_ui_dnd_get_drag_component(), Source()) << "the dragged component stays after the drag";
}

// The lines of a trail file that play: no comments.
std::vector<std::string> TrailLines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '!') {
            lines.push_back(line);
        }
    }
    return lines;
}

// The drag made by hand with recording on goes into a trail; played on dialogs made afresh it gives
// the same notifications, every line of it played.
TEST_F(DragDrop, ARecordedDragPlaysBackTheSameActions) {
    // The toolkit records from its start; the drag's lines are those written from here on.
    _ui_trail_output_enable(1);
    ASSERT_EQ(_ui_trail_open_output_stream("drag"), 0);
    const std::string output = _ui_trail_output_file_name();
    const size_t before = TrailLines(output).size();
    StartDrag();
    ASSERT_EQ(_ui_dnd_get_source(), Source());
    int tx = 0;
    int ty = 0;
    LowerRightOf("takes", &tx, &ty);
    win::test::mouse_move(tx, ty);
    ui_testing::run_until_idle();
    win::test::mouse_release(MouseButton::left, tx, ty);
    ui_testing::run_until_idle();
    _ui_trail_output_enable(0);
    const std::vector<std::string> by_hand = actions;
    ASSERT_TRUE(Logs("takes DROP"));
    ASSERT_EQ(by_hand.back(), "from DRAG_FINISHED");

    std::vector<std::string> recorded = TrailLines(output);
    recorded.erase(recorded.begin(), recorded.begin() + std::min(before, recorded.size()));
    std::string text;
    for (const std::string& line : recorded) {
        text += line + "\n";
    }
    ASSERT_GT(recorded.size(), 0u);
    EXPECT_EQ(recorded.front(), "~ Drag `src` `from`") << text;
    const std::string file = "drag_recorded.txt";
    std::ofstream(file) << "!UI trail file version 1\n" << text;

    ui_testing::destroy_device("src");
    ui_testing::destroy_device("dst");
    MakeDevices();
    actions.clear();
    const ui_testing::TrailResult played = ui_testing::play_trail(file);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line << "\n" << text;
    EXPECT_EQ(played.lines_played, int(recorded.size())) << text;
    EXPECT_EQ(actions, by_hand) << text;
    EXPECT_EQ(_ui_dnd_get_source(), DB_NULL_HANDLE);

    // And in a program of its own, started afresh: the same notifications, every line played.
    const std::string log = "drag_played_log.txt";
    std::remove(log.c_str());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "DRAG_TRAIL_PLAY=" + file + " DRAG_TRAIL_LOG=" + log + " '" + self +
                                "' --gtest_filter=DragDrop.PlaysTheTrailItIsGiven > drag_played_out.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(log);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "played " + std::to_string(recorded.size())) << text;
    std::vector<std::string> fresh;
    for (std::string line; std::getline(in, line);) {
        fresh.push_back(line);
    }
    EXPECT_EQ(fresh, by_hand) << text;
}

// Run by the test above in a program of its own: plays the trail it names on the dialogs made at
// start and writes how many lines played and the notifications.
TEST_F(DragDrop, PlaysTheTrailItIsGiven) {
    const char* file = std::getenv("DRAG_TRAIL_PLAY");
    const char* log = std::getenv("DRAG_TRAIL_LOG");
    if (file == nullptr || log == nullptr) {
        GTEST_SKIP() << "started by ARecordedDragPlaysBackTheSameActions";
    }
    const ui_testing::TrailResult played = ui_testing::play_trail(file);
    std::ofstream out(log);
    out << "played " << (played.ok() ? played.lines_played : -played.failed_line) << "\n";
    for (const std::string& line : actions) {
        out << line << "\n";
    }
}

TEST_F(DragDrop, AReleaseOverAComponentWithoutTheTypeDropsOverNothing) {
    StartDrag();
    ASSERT_EQ(_ui_dnd_get_source(), Source());
    int tx = 0;
    int ty = 0;
    LowerRightOf("texts", &tx, &ty);
    win::test::mouse_move(tx, ty);
    win::test::mouse_release(MouseButton::left, tx, ty);
    ui_testing::run_until_idle();
    EXPECT_FALSE(Logs("texts DROP"));
    EXPECT_TRUE(Logs("from DROP_OVER_NOTHING"));
    EXPECT_EQ(actions.back(), "from DRAG_FINISHED");
}

TEST_F(DragDrop, EscapeCancelsTheDragAndGivesTheFocusBack) {
    uiNativeWindow* focus_before = _uint_get_focus_window();
    StartDrag();
    ASSERT_EQ(_ui_dnd_get_source(), Source());
    ASSERT_NE(_ui_dnd_feedback_window(), nullptr);
    EXPECT_EQ(_uint_get_keyboard_grab_window(), _ui_dnd_feedback_window()) << "the feedback holds the keyboard";
    actions.clear();
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
    EXPECT_EQ(actions, (std::vector<std::string>{"from DRAG_CANCELLED", "from DRAG_FINISHED"}));
    EXPECT_EQ(_ui_dnd_feedback_running(), 0);
    EXPECT_EQ(_ui_dnd_get_source(), DB_NULL_HANDLE);
    EXPECT_EQ(_uint_get_focus_window(), focus_before);
}

TEST_F(DragDrop, AModalDialogOpenedDuringTheDragCancelsIt) {
    StartDrag();
    ASSERT_EQ(_ui_dnd_get_source(), Source());
    actions.clear();
    ASSERT_EQ(ui_testing::create_device("modal", "(Dialog modal (Components (Label m)) (Resources (.Layout (Grid "
                                                 "(Rows 1) (Cols 1) m)) (.DialogStyle 3)))"),
              0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Logs("from DRAG_CANCELLED"));
    EXPECT_TRUE(Logs("from DRAG_FINISHED"));
    EXPECT_EQ(_ui_dnd_get_source(), DB_NULL_HANDLE);
    ui_testing::destroy_device("modal");
    ui_testing::run_until_idle();
}

TEST_F(DragDrop, AMissingCoordinateStartsTheDragAtOnce) {
    ASSERT_EQ(_ui_dnd_arm(Source(), 0, 0, nullptr), 0);
    EXPECT_EQ(_ui_dnd_check_start(Source(), 5, 5), -1) << "inside the rectangle";
    EXPECT_EQ(_ui_dnd_check_start(Source(), -32768, 5), 0);
    EXPECT_EQ(_ui_dnd_get_source(), Source());
    EXPECT_EQ(_ui_dnd_check_start(Source(), -32768, 5), -1) << "a drag runs";
}

TEST_F(DragDrop, TheCornerIsTheQuarterOfTheTargetUnderThePosition) {
    const DBHandle target = component("dst", "takes");
    const int w = _ui_attr_retrieve_int(target, uiattr::k_Width);
    const int h = _ui_attr_retrieve_int(target, uiattr::k_Height);
    const struct {
        int x, y, corner;
    } kCases[] = {{0, 0, 1}, {(w + 1) / 2, 0, 3}, {0, (h + 1) / 2, 7}, {(w + 1) / 2, (h + 1) / 2, 9},
                   {(w + 1) / 2 - 1, (h + 1) / 2 - 1, 1}};
    for (const auto& c : kCases) {
        _ui_dnd_set_position(c.x, c.y);
        _ui_dnd_update_corner(target);
        EXPECT_EQ(_ui_dnd_get_corner(), c.corner) << c.x << "," << c.y;
    }
}

TEST_F(DragDrop, DataIsStoredByTypeAndIncompleteOrOversizedDataLeavesNone) {
    EXPECT_EQ(_ui_dnd_set_type(UI_DND_DROP_SITE), -1);

    // A 24-bit image of 2 by 2 reads back whole, 4 bytes a pixel.
    uint8_t pixels[16];
    for (int i = 0; i < 16; ++i) {
        pixels[i] = uint8_t(i * 7 + 1);
    }
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 2, 2, 24, -1, -1, pixels};
    ASSERT_EQ(_ui_dnd_set_data(UI_DND_IMAGE, &frame), 0);
    EXPECT_EQ(_ui_dnd_get_type(), UI_DND_IMAGE);
    pixels[0] = 0; // the drag keeps its own copy
    uiImageFrame read{};
    ASSERT_EQ(_ui_dnd_get_data(UI_DND_IMAGE, &read), 0);
    EXPECT_EQ(std::vector<int32_t>({read.width, read.height, read.depth}), std::vector<int32_t>({2, 2, 24}));
    ASSERT_NE(read.pixels, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(read.pixels)[0], 1);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(read.pixels) + 1, pixels + 1, 15), 0);
    freemem(read.pixels);

    const struct {
        const char* what;
        uiImageFrame frame;
    } kRefused[] = {
        {"no pixel flag", {UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH, 2, 2, 24, -1, -1, pixels}},
        {"no pixels", {UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 2, 2, 24, -1, -1, nullptr}},
        {"zero width", {UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 0, 2, 24, -1, -1, pixels}},
        // Past the size cap: refused before anything is read or allocated.
        {"65536 by 65536",
         {UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 65536, 65536, 24, -1, -1, pixels}},
    };
    for (const auto& c : kRefused) {
        ASSERT_EQ(_ui_dnd_set_data(UI_DND_IMAGE, &c.frame), 0);
        EXPECT_EQ(_ui_dnd_get_type(), UI_DND_NONE) << c.what;
        EXPECT_EQ(_ui_dnd_get_data(UI_DND_IMAGE, &read), -1) << c.what;
    }

    ASSERT_EQ(_ui_dnd_set_data(UI_DND_FILES, 0, static_cast<const char* const*>(nullptr), 0), 0);
    EXPECT_EQ(_ui_dnd_get_type(), UI_DND_NONE) << "an empty file list is no data";

    // Names are made absolute against the current directory when asked.
    const char* const names[] = {"a.txt", "sub/b.txt", nullptr};
    ASSERT_EQ(_ui_dnd_set_data(UI_DND_FILES, 3, names, 1), 0);
    int count = 0;
    char** copies = nullptr;
    ASSERT_EQ(_ui_dnd_get_data(UI_DND_FILES, &count, &copies), 0);
    ASSERT_EQ(count, 3);
    const std::string first = copies[0];
    const std::string second = copies[1];
    EXPECT_EQ(std::string(copies[2]), "") << "a null entry is an empty name";
    for (int i = 0; i < count; ++i) {
        freemem(copies[i]);
    }
    freemem(copies);
    EXPECT_EQ(first.front(), '/') << first;
    EXPECT_NE(first.find("a.txt"), std::string::npos) << first;
    EXPECT_NE(second.find("sub/b.txt"), std::string::npos) << second;

    ASSERT_EQ(_ui_dnd_set_data(UI_DND_TEXT, u"dragged"), 0);
    char16_t* text = nullptr;
    ASSERT_EQ(_ui_dnd_get_data(UI_DND_TEXT, &text), 0);
    EXPECT_EQ(std::u16string(text), u"dragged");
    freemem(text);

    ASSERT_EQ(_ui_dnd_set_data(UI_DND_COMPONENT, "dst", "takes"), 0);
    char* device = nullptr;
    char* name = nullptr;
    ASSERT_EQ(_ui_dnd_get_data(UI_DND_COMPONENT, &device, &name), 0);
    EXPECT_STREQ(device, "dst");
    EXPECT_STREQ(name, "takes");
    freemem(device);
    freemem(name);
    _ui_dnd_reset_data();
    EXPECT_EQ(_ui_dnd_get_data(UI_DND_NONE), -1);
}

std::vector<int> queued_hook_calls;
void QueuedHook(int pending_before) {
    queued_hook_calls.push_back(pending_before);
}

// The drop is queued from inside the drag: whoever runs the event loop hears of it once, told that
// nothing waited before.
TEST_F(DragDrop, TheDropTellsTheActionQueueHook) {
    queued_hook_calls.clear();
    const ui_actions_queued_fn previous = _ui_set_actions_queued_hook(QueuedHook);
    StartDrag();
    ASSERT_EQ(_ui_dnd_get_source(), Source());
    int tx = 0;
    int ty = 0;
    LowerRightOf("takes", &tx, &ty);
    win::test::mouse_move(tx, ty);
    ui_testing::run_until_idle();
    EXPECT_TRUE(queued_hook_calls.empty()) << "moves queue nothing from outside";
    win::test::mouse_release(MouseButton::left, tx, ty);
    ui_testing::run_until_idle();
    _ui_set_actions_queued_hook(previous);
    EXPECT_TRUE(Logs("takes DROP"));
    EXPECT_EQ(queued_hook_calls, std::vector<int>{0});
}

// A scrolled layout under the drag scrolls by itself while the pointer is over it (its drag
// position follows the pointer) and stops once the drag leaves it or drops.
TEST_F(DragDrop, AScrolledLayoutUnderTheDragScrollsUntilTheDragLeavesOrDrops) {
    constexpr int kDragX = 618;
    ASSERT_EQ(ui_testing::create_device(
                  "scr", "(Dialog scr (Components (ScrolledLayout rows)) (Resources (.Layout (Grid (Rows 1) "
                         "(Cols 1) rows)) (.DialogStyle 1) (.X_Pos 700) (.Y_Pos 20)))"
                         "(Layout rows (Components (Label row)) (Resources (.VisibleRows 1) "
                         "(row.Label \"Scrolled\")))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle rows = component("scr", "rows");
    ASSERT_NE(rows, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_attr_retrieve_int(rows, kDragX), -1);
    struct Step {
        const char* where;
        bool scrolling;
    };
    // Into it, on inside it, out to another target, back, and dropped there.
    const Step steps[] = {{"rows", true}, {"rows+", true}, {"takes", false}, {"rows", true}};
    StartDrag();
    ASSERT_EQ(_ui_dnd_get_source(), Source());
    int x = 0;
    int y = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.where);
        const std::string where = step.where;
        if (where == "takes") {
            LowerRightOf("takes", &x, &y);
        } else {
            ASSERT_TRUE(ui_testing::point_of(rows, &x, &y));
            x += where == "rows+" ? 3 : 0;
        }
        win::test::mouse_move(x, y);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_attr_retrieve_int(rows, kDragX) != -1, step.scrolling);
    }
    int rx = 0;
    int ry = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(rows, &rx, &ry), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(rows, kDragX), x - rx) << "relative to the layout";
    win::test::mouse_release(MouseButton::left, x, y);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(rows, kDragX), -1) << "the drop stops it";
    ui_testing::destroy_device("scr");
}


// A component that takes the type but is closed as a drop site hears the whole drag and gets the
// drop, while the cursor says the drop is not allowed.
TEST_F(DragDrop, AClosedDropSiteHearsTheDragUnderTheIllegalCursor) {
    ASSERT_EQ(ui_testing::create_device(
                  "site", "(Dialog site (Components (CheckButton closed)) (Resources (.Layout (Grid (Rows 1) "
                          "(Cols 1) closed)) (.DialogStyle 1) (.X_Pos 700) (.Y_Pos 300) (closed.Label \"Closed "
                          "site\") (closed.ValidDropTypes 8) (closed.ValidDropSite 0)))"),
              0);
    ui_testing::run_until_idle();
    static std::vector<Logged> logged;
    logged.clear();
    logged.reserve(4);
    LogTargetActions(&logged, "site", "closed");
    StartDrag();
    ASSERT_EQ(_ui_dnd_get_source(), Source());
    actions.clear();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(component("site", "closed"), &x, &y));
    win::test::mouse_move(x, y);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Logs("closed DRAG_ENTER"));
    EXPECT_FALSE(Logs("from DRAG_OVER_NOTHING")) << "the type is taken";
    ASSERT_NE(_ui_dnd_shown_cursor(), nullptr);
    EXPECT_STREQ(_ui_dnd_shown_cursor(), "UI illegal cursor image");
    win::test::mouse_release(MouseButton::left, x, y);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Logs("closed DROP"));
    EXPECT_EQ(actions.back(), "from DRAG_FINISHED");
    ui_testing::destroy_device("site");
}

} // namespace

// A notification the drag waits for goes through the action queue: what was queued before it runs
// first, and it has run when the drag goes on.
TEST_F(DragDrop, ANotificationRunsAfterTheActionsQueuedBeforeIt) {
    ASSERT_EQ(_ui_krn_callback(component("dst", "texts"), UI_DRAG_LEAVE_ACTION), 0);
    ASSERT_EQ(_ui_krn_actions_pending(), 1);
    _ui_dnd_notify(Source(), UI_DRAG_ACTION);
    EXPECT_EQ(actions, std::vector<std::string>({"texts DRAG_LEAVE", "from DRAG"}));
    EXPECT_EQ(_ui_krn_actions_pending(), 0);
}
