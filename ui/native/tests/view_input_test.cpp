// What views carry for input besides routing, with input injected through the window system: pans
// that scroll a test-class component by whole lines, the component under a screen point, the caret
// of the text-input view, and cursors set by image name.
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include "platform/win/gesture.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/images.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;
namespace wt = plat::win::test;

constexpr int kLeft = 700;
constexpr int kTop = 500;

// The focus-in handler of the views from Make. It records nothing, as the tests read the focus
// through the getters.
int Ignore(uiView*, uiEvent*) {
    return 0;
}

// What a button-like view's handlers saw: the event type and the bits it left.
std::vector<std::string> button_bits;

// Runs the real button-state update and records its result as "type:bits"; "6:3" is an event of
// type 6 that left both bits set.
int TrackButton(uiView* view, uiEvent* event) {
    button_bits.push_back(std::to_string(event->type) + ":" +
                          std::to_string(_ui_view_button_event(view, event)));
    return 0;
}

class ViewInput : public ::testing::Test {
protected:
    void SetUp() override {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
        ASSERT_EQ(ui_testing::create_device("wheel", "(Dialog wheel (Components (PushButton list)) (Resources))"), 0);
        list_ = ui_testing::component("wheel", "list");
        ASSERT_NE(list_, DB_NULL_HANDLE);
        window_ = _uint_window_new(sizeof(uiNativeWindow), nullptr, UI_WIN_ACTIVATABLE, nullptr);
        const uiRect rect{kLeft, kTop, 200, 150};
        _uint_window_set_rect(window_, &rect);
        _uint_window_show(window_, 0, 0, 0);
        root_ = Make(nullptr, {0, 0, 200, 150});
        // Destroying the root view releases its window: the fixture keeps a reference of its own.
        _uint_window_ref(window_);
        _ui_view_set_native_window(root_, window_);
        // Spans 20 to 139 across and 10 to 89 down in the window, so the points at 30,20 and 50,20
        // used by the tests fall inside it.
        view_ = Make(root_, {20, 10, 120, 80});
        view_->component = list_;
        _uint_window_activate(window_);
        ui_testing::run_until_idle();
        // Throws away the slot calls made during setup, so that the first Wheels call returns only
        // what the test caused.
        ui_testing::slot_log_take();
    }

    void TearDown() override {
        _ui_view_routing_reset();
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            _ui_view_destroy(&*it);
        }
        // TearDown also runs after an ASSERT in SetUp has failed, when the window may not exist
        // yet. The reference released here is the fixture's own, taken in SetUp.
        if (window_ != nullptr) {
            _uint_window_release(&window_);
        }
        ui_testing::destroy_device("wheel");
        ui_testing::run_until_idle();
    }

    uiView* Make(uiView* parent, uiRect rect) {
        uiViewClass view_class;
        // The handler table starts at the enter event, so an event's slot is its type minus that
        // value.
        view_class.handlers[UI_EVENT_FOCUS_IN - UI_EVENT_ENTER] = Ignore;
        uiView* view = _ui_view_create(sizeof(uiView), &view_class);
        if (parent != nullptr) {
            // Placement 1 puts the new view above its earlier siblings, so it wins the hit test
            // where they overlap.
            _ui_view_reparent(parent, view, 1, nullptr);
        }
        _ui_view_set_geometry(view, &rect, 0, 0);
        _ui_view_show(view, 0);
        made_.push_back(view);
        return view;
    }

    // Taking the log empties it, so each call returns only the lines since the last one. The rfind
    // from position 0 is a prefix test.
    static std::vector<std::string> Wheels() {
        std::vector<std::string> out;
        for (const std::string& line : ui_testing::slot_log_take()) {
            if (line.rfind("mousewheel", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    DBHandle list_ = DB_NULL_HANDLE;
    uiNativeWindow* window_ = nullptr;
    uiView* root_ = nullptr;
    uiView* view_ = nullptr;
    std::vector<uiView*> made_;
};

TEST_F(ViewInput, APanScrollsTheComponentByWholeLinesAndCarriesTheRest) {
    ui_font_metrics metrics{0, 0};
    _ui_font_get_metrics(_ui_krn_font_by_index(0), &metrics);
    const int line = metrics.line_height;
    // With a line height of 0 the steps below would hardly move and the test would say nothing
    // about whole lines.
    ASSERT_GT(line, 0);
    const win::Point start{kLeft + 50, kTop + 20};
    // The begin message sets the point that the first step is measured from.
    wt::gesture(window_->hwnd, win::GID_PAN, start, 0, win::GF_BEGIN);
    // With a line of 16 the steps are 8, 32 and 9 pixels: 8 gives nothing, 40 gives two lines and
    // carries 8, and 17 gives one more. The extra pixel in the last step makes up for halving an
    // odd height: with 15 the steps are 7, 30 and 8, and 7 + 7 would stop one short of a line.
    const struct {
        int down;
        std::vector<std::string> wheels;
    } steps[] = {
        {line / 2, {}},
        {line * 2, {"mousewheel list 2"}}, // 2.5 lines: two, a half carried
        {line / 2 + 1, {"mousewheel list 1"}},
    };
    int y = start.y;
    for (const auto& step : steps) {
        // Gesture points are absolute screen positions, so the steps add up.
        y += step.down;
        wt::gesture(window_->hwnd, win::GID_PAN, {start.x, y}, 0, 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(Wheels(), step.wheels) << step.down;
    }
    wt::gesture(window_->hwnd, win::GID_PAN, {start.x, y}, 0, win::GF_END);
    ui_testing::run_until_idle();
    // Ending the pan scrolls nothing for a remainder that is less than a line.
    EXPECT_TRUE(Wheels().empty());
}

TEST_F(ViewInput, TheComponentUnderAScreenPointIsTheHitViewsWhenItTakesInput) {
    const struct {
        int x;
        int y;
        DBHandle expected;
    } cases[] = {
        {kLeft + 30, kTop + 20, list_},
        {kLeft + 5, kTop + 5, DB_NULL_HANDLE},   // the root view has no component
        {kLeft - 50, kTop - 50, DB_NULL_HANDLE}, // no toolkit window there
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_ui_view_component_at_screen_point(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
}

TEST_F(ViewInput, TheTextInputViewsCaretFollowsItIntoItsWindow) {
    uiView* field = Make(root_, {40, 100, 100, 20});
    // Set before the focus arrives, because it is the focus change that is expected to turn on the
    // window's text-input flag.
    _ui_view_set_text_input(field, 1);
    _ui_view_set_focus(field);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_view_get_focus(), field);
    EXPECT_EQ(_ui_view_get_text_input(), field);
    EXPECT_NE(window_->flags & UI_WIN_TEXT_INPUT, 0u);
    EXPECT_EQ(_uint_get_caret_window(), window_);
    // Without a caret rectangle of its own the whole view is the caret.
    EXPECT_EQ(window_->caret.x, 40);
    EXPECT_EQ(window_->caret.width, 100);
    // The caret rectangle is given in the view's space, so 5,2 in a view at 40,100 becomes 45,102
    // in the window. The system caret goes to its centre: 45 + 2 / 2 = 46 and 102 + 16 / 2 = 110.
    const struct {
        uiRect move;
        uiRect caret;
        int caret_x;
        int caret_y;
    } steps[] = {
        {{40, 100, 100, 20}, {45, 102, 2, 16}, 46, 110},
        {{60, 90, 100, 20}, {65, 92, 2, 16}, 66, 100},
    };
    for (const auto& step : steps) {
        // The caret rectangle passed below is the same in both rounds, so the second result
        // differs only through the view's new position.
        _ui_view_set_geometry(field, &step.move, 0, 0);
        const uiRect caret{5, 2, 2, 16};
        _ui_view_set_caret_rect(field, &caret, nullptr);
        EXPECT_EQ(window_->caret.x, step.caret.x);
        EXPECT_EQ(window_->caret.y, step.caret.y);
        win::Point at{};
        win::GetCaretPos(&at);
        EXPECT_EQ(at.x, step.caret_x);
        EXPECT_EQ(at.y, step.caret_y);
    }
    // Focus on a view without text input turns the input method off.
    _ui_view_set_focus(view_);
    EXPECT_EQ(window_->flags & UI_WIN_TEXT_INPUT, 0u);
    // The text-input view still follows the focus here; the window's flag is what tells that the
    // input method is off.
    EXPECT_EQ(_ui_view_get_text_input(), view_);
}

TEST_F(ViewInput, ACursorSetByNameIsTheOneInForceAndAnEmptyNameInherits) {
    // Adds the images only where they are missing. With null handles the steps below could not
    // tell one cursor from another, or from none.
    for (const char* name : {"UI help cursor image", "UI illegal cursor image"}) {
        if (_ui_krn_image_handle(name) == DB_NULL_HANDLE) {
            _ui_krn_image_add(name, 0);
        }
    }
    const DBHandle help = _ui_krn_image_handle("UI help cursor image");
    const DBHandle illegal = _ui_krn_image_handle("UI illegal cursor image");
    wt::mouse_move(kLeft + 30, kTop + 20);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_view_get_hover(), view_);
    const struct {
        uiView* view;
        const char* name;
        DBHandle in_force;
    } steps[] = {
        {view_, "UI help cursor image", help},
        {root_, "UI illegal cursor image", help}, // the child's own stays in force
        {view_, "", illegal},                     // inherits the parent's
        {root_, nullptr, DB_NULL_HANDLE},
    };
    // The steps build on each other and cannot be reordered: clearing the view's own cursor gives
    // the illegal one only because the root was given it a step earlier.
    for (const auto& step : steps) {
        _ui_view_set_cursor(step.view, step.name);
        // Writing a null char pointer to a stream is undefined, hence the substitute text.
        EXPECT_EQ(_ui_view_get_cursor(view_), step.in_force) << (step.name != nullptr ? step.name : "null");
    }
}

TEST_F(ViewInput, AButtonViewsHoverAndPressBitsFollowThePointerThroughAPressAndDrag) {
    uiViewClass button;
    for (const uint32_t type : {UI_EVENT_ENTER, UI_EVENT_MOTION, UI_EVENT_LEAVE, UI_EVENT_BUTTON1_PRESS,
                                UI_EVENT_BUTTON1_MOTION, UI_EVENT_BUTTON1_RELEASE}) {
        button.handlers[type - UI_EVENT_ENTER] = TrackButton;
    }
    uiView* view = _ui_view_create(sizeof(uiView), &button);
    // Entered by hand because this view needs its own class and does not come from Make; TearDown
    // then destroys it with the others.
    made_.push_back(view);
    _ui_view_reparent(root_, view, 1, nullptr);
    const uiRect rect{20, 100, 60, 30};
    _ui_view_set_geometry(view, &rect, 0, 0);
    _ui_view_show(view, 0);
    // An enter sets the hover bit only for a view whose component can take input, so without this
    // the first step would leave 0.
    view->component = list_;
    // The view spans 20 to 79 by 100 to 129 in the window. Bit 1 stands for hovered and 2 for
    // pressed: a press inside gives 1 + 2 = 3, and a release inside falls back to 1. One move into
    // the view brings two events, the enter and then a motion.
    const struct {
        const char* what;
        void (*act)();
        std::vector<std::string> seen;
    } steps[] = {
        {"in", [] { wt::mouse_move(kLeft + 30, kTop + 110); }, {"3:1", "4:1"}},
        {"press", [] { wt::mouse_press(); }, {"6:3"}},
        // The pressed view keeps the pointer: outside it is pressed but no longer hovered.
        {"drag out", [] { wt::mouse_move(kLeft + 150, kTop + 110); }, {"7:2"}},
        {"drag back", [] { wt::mouse_move(kLeft + 40, kTop + 115); }, {"7:3"}},
        {"release", [] { wt::mouse_release(); }, {"8:1"}},
        {"out", [] { wt::mouse_move(kLeft + 150, kTop + 20); }, {"5:0"}},
    };
    for (const auto& step : steps) {
        // Each step compares only its own events, while the view's bits carry over from the step
        // before.
        button_bits.clear();
        step.act();
        ui_testing::run_until_idle();
        EXPECT_EQ(button_bits, step.seen) << step.what;
    }
}

TEST_F(ViewInput, AnEnterSetsTheHoverBitOnlyWhileTheComponentCanTakeInput) {
    uiView* view = Make(root_, {20, 100, 60, 30});
    const DBHandle device = _ui_krn_get_real_device(list_);
    // Blocking holds back the setting of the hover bit, not its clearing: a leave from 3 gives 2
    // even while the dialog blocks, and the pressed bit stays.
    const struct {
        DBHandle component;
        int blocking_level;
        uint32_t before;
        uint32_t type;
        uint32_t after;
    } cases[] = {
        {list_, 0, 0, UI_EVENT_ENTER, 1},
        {list_, -1, 0, UI_EVENT_ENTER, 0}, // the dialog blocks input
        {DB_NULL_HANDLE, 0, 0, UI_EVENT_ENTER, 0},
        {list_, -1, 3, UI_EVENT_LEAVE, 2},
        {list_, 0, 1, UI_EVENT_BUTTON1_PRESS, 3},
        {list_, 0, 3, UI_EVENT_BUTTON1_RELEASE, 1},
        {list_, 0, 1, UI_EVENT_BUTTON3_PRESS, 1}, // only the first button presses
        {list_, 0, 0, UI_EVENT_MOTION, 0},        // a type alone says nothing about the position
    };
    for (const auto& c : cases) {
        ASSERT_EQ(_ui_attr_modify_int(device, uiattr::k_BlockingLevel, c.blocking_level), 0);
        view->component = c.component;
        // Written directly, so each case starts from a known state and does not depend on the one
        // before it.
        view->button_state = c.before;
        EXPECT_EQ(_ui_view_update_button_state(view, c.type), c.after) << c.type << " from " << c.before;
        EXPECT_EQ(view->button_state, c.after);
    }
    ASSERT_EQ(_ui_attr_modify_int(device, uiattr::k_BlockingLevel, 0), 0);
}

} // namespace
