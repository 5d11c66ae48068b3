// Pointer and key routing through the view tree, with input injected through the window system:
// crossing details, the press grab, click counts, chorded presses, the explicit grab and focus.
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include "platform/win/test.h"
#include "ui/events/settings/display.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

namespace wt = plat::win::test;

// One handler call cut down to what the tests compare. Log fills detail only for crossings and
// count only for presses, so expected lists write 0 in the other places.
struct Call {
    std::string view;
    uint32_t type;
    int32_t detail;
    int32_t count;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << "{" << c.view << " " << c.type << " " << c.detail << " " << c.count << "}";
}

// Filled by View. Log looks names up with operator[], so a call for a view that View did not make
// would be logged under an empty name.
std::map<const uiView*, std::string> names;
std::vector<Call> log;

// Sits in every handler slot of every view that View makes, so the log keeps the order of calls
// across views as well as within one.
int Log(uiView* view, uiEvent* event) {
    const uint32_t t = event->type;
    const bool crossing = t == UI_EVENT_ENTER || t == UI_EVENT_LEAVE;
    const bool press =
        t == UI_EVENT_BUTTON1_PRESS || t == UI_EVENT_BUTTON2_PRESS || t == UI_EVENT_BUTTON3_PRESS;
    log.push_back({names[view], t, crossing ? event->detail : 0, press ? event->count : 0});
    return 0;
}

constexpr int kLeft = 100;
constexpr int kTop = 100;

class Routing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start());
        window_ = _uint_window_new(sizeof(uiNativeWindow), nullptr, UI_WIN_ACTIVATABLE, nullptr);
        const uiRect rect{kLeft, kTop, 300, 300};
        _uint_window_set_rect(window_, &rect);
        _uint_window_show(window_, 0, 0, 0);
        root_ = View("root", nullptr, {0, 0, 300, 300});
        _ui_view_set_native_window(root_, window_);
        _uint_window_activate(window_);
        ui_testing::run_until_idle();
        // The window's corner is at 100,100 on the screen, so 5,5 lies outside it and each test
        // starts with the pointer over no view. The calls that setup caused are then dropped.
        wt::mouse_move(5, 5);
        ui_testing::run_until_idle();
        log.clear();
    }

    void TearDown() override {
        _ui_view_routing_reset();
        // A view's parent exists before the view does, so the reverse order destroys children
        // before their parents and the root last.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            _ui_view_destroy(&*it);
        }
        _uint_events_reset();
        ui_testing::run_until_idle();
        // Cleared only after the last idle run, so a call made during teardown still finds its
        // name. Stale entries would otherwise be keyed by addresses that later views may reuse.
        names.clear();
        log.clear();
    }

    uiView* View(const std::string& name, uiView* parent, uiRect rect) {
        uiViewClass view_class;
        for (uiViewHandler& h : view_class.handlers) {
            h = Log;
        }
        uiView* view = _ui_view_create(sizeof(uiView), &view_class);
        names[view] = name;
        if (parent != nullptr) {
            _ui_view_reparent(parent, view, 0, nullptr);
        }
        _ui_view_set_geometry(view, &rect, 0, 0);
        // The second argument asks for hiding, so 0 shows the view; a new view starts hidden.
        _ui_view_show(view, 0);
        made_.push_back(view);
        return view;
    }

    // Takes window coordinates and returns only when the events are handled, so the log is
    // complete at the next line.
    static void MoveTo(int x, int y) {
        wt::mouse_move(kLeft + x, kTop + y);
        ui_testing::run_until_idle();
    }

    // Empties the whole log, not just the crossings it returns. A test that also wants motions or
    // presses has to read the log itself first.
    static std::vector<Call> Crossings() {
        std::vector<Call> out;
        for (const Call& c : log) {
            if (c.type == UI_EVENT_ENTER || c.type == UI_EVENT_LEAVE) {
                out.push_back(c);
            }
        }
        log.clear();
        return out;
    }

    uiNativeWindow* window_ = nullptr;
    uiView* root_ = nullptr;
    std::vector<uiView*> made_;
};

constexpr uint32_t E = UI_EVENT_ENTER;
constexpr uint32_t L = UI_EVENT_LEAVE;

TEST_F(Routing, CrossingsCarryTheirDetails) {
    uiView* parent = View("parent", root_, {10, 10, 100, 100});
    // Rectangles are relative to the parent: this one spans 30 to 59 in the window, so 35,35 hits
    // the child while 15,15 hits only the parent.
    View("child", parent, {20, 20, 30, 30});
    uiView* c = View("c", root_, {150, 10, 140, 200});
    uiView* a = View("a", c, {0, 0, 60, 60});
    View("a1", a, {10, 10, 20, 20});
    uiView* b = View("b", c, {70, 0, 60, 60});
    View("b1", b, {10, 10, 20, 20});
    MoveTo(15, 15);
    log.clear();
    MoveTo(35, 35);
    EXPECT_EQ(Crossings(), (std::vector<Call>{{"parent", L, 4, 0}, {"child", E, 1, 0}}));
    MoveTo(15, 15);
    EXPECT_EQ(Crossings(), (std::vector<Call>{{"child", L, 1, 0}, {"parent", E, 4, 0}}));
    // Cousins under c: a1 to b1.
    MoveTo(165, 25);
    // Drops the crossings from parent over to a1, which are not under test.
    log.clear();
    MoveTo(235, 25);
    // The leaves run from the deepest view upwards, then the enters from the top down. c contains
    // both branches and gets no call; the end points a1 and b1 carry 8, the views between them and
    // c carry 10.
    EXPECT_EQ(Crossings(),
              (std::vector<Call>{{"a1", L, 8, 0}, {"a", L, 10, 0}, {"b", E, 10, 0}, {"b1", E, 8, 0}}));
}

TEST_F(Routing, APressedViewKeepsThePointerUntilTheRelease) {
    View("left", root_, {0, 0, 100, 100});
    View("right", root_, {150, 0, 100, 100});
    MoveTo(50, 50);
    log.clear();
    wt::mouse_press(wt::MouseButton::left);
    // Window position 200 lies over the right view, yet all calls up to the release must name the
    // left one.
    MoveTo(200, 50);
    wt::mouse_release(wt::MouseButton::left);
    ui_testing::run_until_idle();
    for (const Call& c : log) {
        EXPECT_EQ(c.view, "left") << c;
        EXPECT_NE(c.type, E);
        EXPECT_NE(c.type, L);
    }
    // An empty log would pass the loop above without checking anything.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().type, UI_EVENT_BUTTON1_RELEASE);
    log.clear();
    // The release itself brought no crossings. They come with the next motion, one pixel further
    // on.
    MoveTo(201, 50);
    EXPECT_EQ(Crossings(), (std::vector<Call>{{"left", L, 8, 0}, {"right", E, 8, 0}}));
}

TEST_F(Routing, QuickPressesCountClicksPerViewAndButton) {
    View("one", root_, {0, 0, 100, 100});
    View("two", root_, {150, 0, 100, 100});
    MoveTo(50, 50);
    const auto press = [](wt::MouseButton button) {
        wt::mouse_press(button);
        wt::mouse_release(button);
        ui_testing::run_until_idle();
        // The test clock moves by 50 between presses, which still keeps them in one series.
        wt::advance(50);
    };
    const auto counts = [] {
        std::vector<int> out;
        for (const Call& c : log) {
            if (c.type == UI_EVENT_BUTTON1_PRESS || c.type == UI_EVENT_BUTTON3_PRESS) {
                out.push_back(c.count);
            }
        }
        log.clear();
        return out;
    };
    log.clear();
    press(wt::MouseButton::left);
    press(wt::MouseButton::left);
    press(wt::MouseButton::left);
    // The count starts at 0 for a first press, so three quick ones give 0, 1, 2.
    EXPECT_EQ(counts(), (std::vector<int>{0, 1, 2}));
    press(wt::MouseButton::right);
    EXPECT_EQ(counts(), (std::vector<int>{0}));
    MoveTo(200, 50);
    // The same button as the press just before, so the restart at 0 comes from the change of view.
    press(wt::MouseButton::right);
    EXPECT_EQ(counts(), (std::vector<int>{0}));
}

TEST_F(Routing, ASecondButtonReachesOnlyAChordedView) {
    uiView* plain = View("plain", root_, {0, 0, 100, 100});
    uiView* chorded = View("chorded", root_, {150, 0, 100, 100});
    _ui_view_set_chorded_press(chorded, 1);
    for (uiView* view : {plain, chorded}) {
        MoveTo(view == plain ? 50 : 200, 50);
        log.clear();
        // The right button goes down and up while the left one is held. Without the chorded
        // setting neither its press nor its release reaches the view.
        wt::mouse_press(wt::MouseButton::left);
        wt::mouse_press(wt::MouseButton::right);
        wt::mouse_release(wt::MouseButton::right);
        wt::mouse_release(wt::MouseButton::left);
        ui_testing::run_until_idle();
        int right_press = 0;
        int right_release = 0;
        for (const Call& c : log) {
            right_press += c.type == UI_EVENT_BUTTON3_PRESS ? 1 : 0;
            right_release += c.type == UI_EVENT_BUTTON3_RELEASE ? 1 : 0;
        }
        EXPECT_EQ(right_press, view == chorded ? 1 : 0) << names[view];
        EXPECT_EQ(right_release, view == chorded ? 1 : 0) << names[view];
        wt::advance(1000);
    }
}

TEST_F(Routing, AfterAGrabTheFirstMotionGivesLeavesOnly) {
    uiView* a = View("a", root_, {0, 0, 100, 100});
    uiView* g = View("g", root_, {150, 0, 100, 100});
    MoveTo(50, 50);
    log.clear();
    _ui_view_set_grab(g, 1);
    ASSERT_EQ(_ui_view_get_grab(), g);
    // The pointer is still over a, which gets its leave. g gets neither an enter nor this motion;
    // comparing the whole log shows that.
    MoveTo(51, 50);
    EXPECT_EQ(log, (std::vector<Call>{{"a", L, 8, 0}}));
    log.clear();
    // From the second motion on, g receives the pointer although 52,50 lies over a.
    MoveTo(52, 50);
    EXPECT_EQ(log, (std::vector<Call>{{"g", UI_EVENT_MOTION, 0, 0}}));
    _ui_view_set_grab(g, 0);
    EXPECT_EQ(_ui_view_get_grab(), nullptr);
    // Where popups may not take the pointer (tutorial playback among others), nothing grabs.
    const int before = _ui_set_popup_autoclose(0);
    _ui_view_set_grab(a, 1);
    EXPECT_EQ(_ui_view_get_grab(), nullptr);
    _ui_set_popup_autoclose(before);
}

TEST_F(Routing, FocusMovesWithFocusOutBeforeFocusIn) {
    uiView* a = View("a", root_, {0, 0, 100, 100});
    uiView* b = View("b", root_, {150, 0, 100, 100});
    _ui_view_set_focus(a);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_view_get_focus(), a);
    log.clear();
    _ui_view_set_focus(b);
    // The caret questions of the input method (text events) follow; only the focus events count here.
    std::vector<Call> focus_events;
    // No idle run comes before this loop, so both focus events must arrive within the set-focus
    // call itself.
    for (const Call& c : log) {
        if (c.type == UI_EVENT_FOCUS_IN || c.type == UI_EVENT_FOCUS_OUT) {
            focus_events.push_back(c);
        }
    }
    EXPECT_EQ(focus_events,
              (std::vector<Call>{{"a", UI_EVENT_FOCUS_OUT, 0, 0}, {"b", UI_EVENT_FOCUS_IN, 0, 0}}));
    EXPECT_EQ(_ui_view_get_focus(), b);
    // Keys go to the focus view wherever the pointer is.
    log.clear();
    // The pointer has been at 5,5 on the screen since SetUp, outside the window.
    wt::key('K');
    ui_testing::run_until_idle();
    bool pressed = false;
    for (const Call& c : log) {
        pressed = pressed || (c.view == "b" && c.type == UI_EVENT_KEY_PRESS);
    }
    EXPECT_TRUE(pressed);
}

} // namespace
