// The view tree at level 2: defaults, links and stacking, clamped opacity, repaints asked only when
// something shows, hit testing and the layer-wide references when a view goes away.
#include "ui/native/views.h"

#include "ui/native/event_component.h"
#include "ui/native/routing.h"

#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "ui/events/event_driver.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> reports;
int invalidations = 0;
// A copy of the built-in driver with one entry replaced. It lives at file level so that its
// address stays valid for as long as it is installed.
uiWindowDriver counting;

int CollectReport(const char* name, const char* message) {
    reports.push_back(std::string(name) + ": " + message);
    return 0;
}

// Counts only the calls that ask for an invalidation, then passes each call on so that windows
// still repaint. It forwards to the built-in driver; going through the installed one would call
// this function again.
void CountInvalidate(uiNativeWindow* w, plat::win::Hrgn region, int invalidate, int paint_now) {
    invalidations += invalidate != 0 ? 1 : 0;
    _uint_builtin_window_driver(2)->invalidate(w, region, invalidate, paint_now);
}

class Views : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start());
        counting = *_uint_builtin_window_driver(2);
        counting.invalidate = CountInvalidate;
        // Installed before the window is made, so the window works with the counting driver from
        // the start.
        _uint_set_window_driver(2, &counting);
        window_ = _uint_window_new(sizeof(uiNativeWindow), nullptr, 0, nullptr);
        const uiRect rect{100, 100, 200, 200};
        _uint_window_set_rect(window_, &rect);
        _uint_window_show(window_, 0, 0, 0);
        root_ = Made();
        _ui_view_set_native_window(root_, window_);
        Place(root_, {0, 0, 200, 200});
        ui_testing::run_until_idle();
        // Placing and showing the root may ask for repaints; the tests count from here.
        invalidations = 0;
    }

    void TearDown() override {
        // Taken by reference because destroying a view sets the given pointer to null. Slots that
        // a test has nulled itself are skipped. Parents come before their children in this list,
        // so a child has to survive the destruction of its parent.
        for (uiView*& view : views_) {
            if (view != nullptr && view != root_) {
                _ui_view_destroy(&view);
            }
        }
        // The root goes last, after the views that hang below it.
        _ui_view_destroy(&root_);
        _uint_set_window_driver(2, nullptr);
        ui_testing::run_until_idle();
    }

    // Gives a view without a class: no handlers, no parent, and hidden until it is placed. Being
    // in views_ makes TearDown destroy it.
    uiView* Made() {
        uiView* view = _ui_view_create(sizeof(uiView), nullptr);
        views_.push_back(view);
        return view;
    }

    // The two zeros ask for no repaint from the geometry change, but the show that follows may ask
    // for one. Tests that count therefore reset invalidations after placing their views.
    static void Place(uiView* view, uiRect rect) {
        _ui_view_set_geometry(view, &rect, 0, 0);
        _ui_view_show(view, 0);
    }

    // The default placement 0 puts the new view below its existing siblings.
    uiView* Child(uiView* parent, uiRect rect, int placement = 0) {
        uiView* view = Made();
        _ui_view_reparent(parent, view, placement, nullptr);
        Place(view, rect);
        return view;
    }

    // Lists the siblings from the topmost to the bottom one, since first_child is the top of the
    // stack.
    static std::vector<uiView*> Children(const uiView* parent) {
        std::vector<uiView*> out;
        for (uiView* at = parent->first_child; at != nullptr; at = at->next) {
            out.push_back(at);
        }
        return out;
    }

    uiNativeWindow* window_ = nullptr;
    uiView* root_ = nullptr;
    std::vector<uiView*> views_;
};

TEST_F(Views, ANewViewIsHiddenOpaqueEmptyAndNeverHit) {
    uiView* view = Made();
    EXPECT_EQ(view->hidden, 1u);
    EXPECT_EQ(view->opacity, 255);
    EXPECT_EQ(view->opaque, 1u);
    EXPECT_EQ(view->width, 0);
    EXPECT_EQ(view->height, 0);
    EXPECT_EQ(view->cursor, DB_NULL_HANDLE);
    EXPECT_EQ(view->component, DB_NULL_HANDLE);
    _ui_view_reparent(root_, view, 1, nullptr);
    EXPECT_EQ(_ui_view_at_point(root_, 0, 0), root_);
    // Shown but still 0 by 0, so the point 0,0 is not inside it and the root is hit. Only the size
    // set below makes the view a target.
    _ui_view_show(view, 0);
    EXPECT_EQ(_ui_view_at_point(root_, 0, 0), root_);
    const uiRect rect{0, 0, 10, 10};
    _ui_view_set_geometry(view, &rect, 1, 1);
    EXPECT_EQ(_ui_view_at_point(root_, 0, 0), view);
}

// Without a sibling, 1 means top and 0 bottom. From a alone, b goes on top to give b, a, and c
// goes to the bottom to give b, a, c.
TEST_F(Views, PlacementOnePutsAViewOnTopAndZeroAtTheBottom) {
    uiView* a = Child(root_, {0, 0, 10, 10});
    uiView* b = Child(root_, {0, 0, 10, 10}, 1);
    uiView* c = Child(root_, {0, 0, 10, 10}, 0);
    EXPECT_EQ(Children(root_), (std::vector<uiView*>{b, a, c}));
    EXPECT_EQ(_ui_view_at_point(root_, 5, 5), b);
    // Beside a sibling: 1 just below it, 0 just above it.
    _ui_view_reparent(root_, c, 1, b);
    EXPECT_EQ(Children(root_), (std::vector<uiView*>{b, c, a}));
    _ui_view_reparent(root_, b, 0, a);
    EXPECT_EQ(Children(root_), (std::vector<uiView*>{c, b, a}));
    // Both end links are checked too, as b has just left the front of the list.
    EXPECT_EQ(root_->first_child, c);
    EXPECT_EQ(root_->last_child, a);
}

TEST_F(Views, OpacityIsClampedAndEqualValuesChangeNothing) {
    uiView* view = Child(root_, {0, 0, 10, 10});
    invalidations = 0;
    // 300 is clamped to 255, which the view already has, so nothing changes and no repaint is
    // asked.
    _ui_view_set_opacity(view, 300);
    EXPECT_EQ(view->opacity, 255);
    EXPECT_EQ(invalidations, 0);
    _ui_view_set_opacity(view, -5);
    EXPECT_EQ(view->opacity, 0);
    // Invisible now: nothing to repaint.
    EXPECT_EQ(invalidations, 0);
    // Coming back from 0 makes the view visible again and costs one repaint.
    _ui_view_set_opacity(view, 128);
    EXPECT_EQ(invalidations, 1);
}

TEST_F(Views, ShowingTwiceRepaintsOnceAndRestackingRepaintsOnlyPastOverlaps) {
    uiView* view = Made();
    _ui_view_reparent(root_, view, 0, nullptr);
    const uiRect rect{0, 0, 20, 20};
    _ui_view_set_geometry(view, &rect, 0, 0);
    invalidations = 0;
    _ui_view_show(view, 0);
    // The view is already shown, so the second call changes nothing. The same holds below for
    // hiding twice, where the first hide brings the total to 2 because it uncovers what lies
    // beneath.
    _ui_view_show(view, 0);
    EXPECT_EQ(invalidations, 1);
    _ui_view_show(view, 1);
    _ui_view_show(view, 1);
    EXPECT_EQ(invalidations, 2);
    // Shown again, as a hidden view would give no repaint when restacked and the checks below
    // would prove nothing.
    _ui_view_show(view, 0);

    uiView* far1 = Child(root_, {100, 100, 10, 10}, 1);
    uiView* far2 = Child(root_, {120, 120, 10, 10}, 1);
    invalidations = 0;
    // view is at the bottom; past two siblings that do not overlap it.
    _ui_view_reparent(root_, view, 1, nullptr);
    EXPECT_EQ(Children(root_).front(), view);
    EXPECT_EQ(invalidations, 0);
    // Shares the square from 10 to 19 with view and starts below it, so raising it changes what
    // shows there.
    uiView* over = Child(root_, {10, 10, 20, 20}, 0);
    invalidations = 0;
    _ui_view_reparent(root_, over, 1, nullptr);
    EXPECT_EQ(invalidations, 1);
    (void)far1;
    (void)far2;
}

TEST_F(Views, HitTestingSkipsHiddenAndClearSubtreesAndPassesThroughContainers) {
    uiView* low = Child(root_, {0, 0, 100, 100});
    uiView* container = Child(root_, {0, 0, 100, 100}, 1);
    // Lies at 50 to 59 in the root's space, because the container starts at 0,0.
    uiView* inner = Child(container, {50, 50, 10, 10});
    _ui_view_set_pass_through(container, 1);
    // The container holds the point but no child does: the view below it.
    EXPECT_EQ(_ui_view_at_point(root_, 5, 5), low);
    EXPECT_EQ(_ui_view_at_point(root_, 55, 55), inner);
    _ui_view_set_pass_through(container, 0);
    EXPECT_EQ(_ui_view_at_point(root_, 5, 5), container);
    // Three ways to take the container out of hit testing, all through setters with the same
    // signature. The values differ in sense: 1 hides or makes transparent to the mouse, whereas
    // opacity 0 is what makes the view clear.
    const struct {
        void (*change)(uiView*, int);
        int on;
        int off;
    } cases[] = {
        {_ui_view_show, 1, 0}, {_ui_view_set_opacity, 0, 255}, {_ui_view_set_mouse_transparent, 1, 0}};
    for (const auto& c : cases) {
        c.change(container, c.on);
        // inner itself was not changed; it drops out because its parent is skipped with everything
        // under it.
        EXPECT_EQ(_ui_view_at_point(root_, 55, 55), low);
        // Undone within the loop, so each case tests one property alone.
        c.change(container, c.off);
        EXPECT_EQ(_ui_view_at_point(root_, 55, 55), inner);
    }
}

TEST_F(Views, DestroyingAViewClearsEveryReferenceAndLetsItsChildrenGo) {
    uiView* view = Child(root_, {0, 0, 50, 50});
    uiView* child = Child(view, {0, 0, 10, 10});
    // Keeps the child readable after its parent has gone, for the check of its parent link below.
    _ui_view_ref(child);
    // Puts the view into each of the layer-wide places at once: hover, grab, pressed and focus.
    // All of them must be empty after the destruction.
    _ui_view_set_hover(view);
    _ui_view_set_grab_view(view);
    _ui_view_set_pressed(view, 1);
    _ui_view_set_focus_view(view);
    uiView* doomed = view;
    // The view is destroyed through a separate pointer, which leaves the slot in views_ untouched.
    // Without clearing that slot TearDown would destroy the view a second time.
    for (uiView*& held : views_) {
        if (held == view) {
            held = nullptr;
        }
    }
    _ui_view_destroy(&doomed);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(_ui_view_get_hover(), nullptr);
    EXPECT_EQ(_ui_view_get_grab(), nullptr);
    EXPECT_EQ(_ui_view_get_pressed(), nullptr);
    EXPECT_EQ(_ui_view_pressed_buttons(), 0u);
    EXPECT_EQ(_ui_view_get_focus(), nullptr);
    EXPECT_EQ(child->parent, nullptr);
    // The child is let go, not handed up to the root, so the root has no children left.
    EXPECT_EQ(Children(root_), std::vector<uiView*>{});
    _ui_view_unref(child);
}

TEST_F(Views, AViewCannotGoUnderItselfOrItsOwnChild) {
    uiView* view = Child(root_, {0, 0, 50, 50});
    uiView* child = Child(view, {0, 0, 10, 10});
    uiView* grandchild = Child(child, {0, 0, 5, 5});
    // A view under itself or its own descendant would close a loop in the tree. The call returns
    // -1 for the view itself, its child and its grandchild, and leaves the links as they were.
    EXPECT_EQ(_ui_view_reparent(view, view, 1, nullptr), -1);
    EXPECT_EQ(_ui_view_reparent(child, view, 1, nullptr), -1);
    EXPECT_EQ(_ui_view_reparent(grandchild, view, 0, nullptr), -1);
    EXPECT_EQ(view->parent, root_);
    EXPECT_EQ(child->parent, view);
    // When one view lies above the other, the common ancestor is the upper view itself, not its
    // parent.
    EXPECT_EQ(_ui_view_common_ancestor(grandchild, view), view);
    int x = 1;
    int y = 2;
    // The target comes first, then the source the point is given in. All views still sit at 0,0,
    // so the point stays 1,2; after the child moves to 7,8 it becomes 1 + 7 = 8 and 2 + 8 = 10.
    _ui_view_translate_coords(root_, grandchild, &x, &y);
    EXPECT_EQ(x, 1);
    _ui_view_move(child, 7, 8, 0, 0);
    x = 1;
    y = 2;
    _ui_view_translate_coords(root_, grandchild, &x, &y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 10);
}

TEST_F(Views, AChildWindowNeedsANativeAncestor) {
    run_mode_set(7);
    dbg_err_reporting_set(1);
    // Reports now go to CollectReport as "name: message", so the test can check the refusal by its
    // text.
    dbg_err_confirm_callback_set(CollectReport);
    reports.clear();
    uiView* lone = Made();
    // The view has no parent and so no window above it. The call leaves window null and makes
    // exactly one report.
    _ui_view_add_window(lone);
    EXPECT_EQ(lone->window, nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("_ui_view_add_window"), std::string::npos);
    // The system's own printf engine writes a null pointer as 0x0.
    EXPECT_NE(reports[0].find("Error 0x0 0x0"), std::string::npos) << reports[0];

    uiView* owner = Child(root_, {10, 20, 30, 40});
    _ui_view_add_window(owner);
    ASSERT_NE(owner->window, nullptr);
    EXPECT_EQ(owner->window->view, owner);
    // The new window becomes a child of the nearest one above, here the root's, and takes over the
    // view's rectangle.
    EXPECT_EQ(plat::win::GetParent(owner->window->hwnd), window_->hwnd);
    EXPECT_EQ(owner->window->x, 10);
    EXPECT_EQ(owner->window->height, 40);
    dbg_err_confirm_callback_set(nullptr);
}

// Calls per view. Reading a view that was not drawn adds an entry of 0, so the checks need no
// lookup first.
std::map<const uiView*, int> draws;
bool drew_with_context = false;
void CountDraw(uiView* view, uiGC* gc) {
    ++draws[view];
    // Overwritten by each draw, so it tells only about the last one.
    drew_with_context = gc != nullptr && gc->dc != nullptr;
}

TEST_F(Views, ARepaintRequestComesBackAsAPaintOfWhatShowsThere) {
    root_->draw = CountDraw;
    uiView* child = Child(root_, {10, 10, 20, 20});
    child->draw = CountDraw;
    // Lets the paints caused by placing the child run first; they would otherwise be counted with
    // the requested one.
    ui_testing::run_until_idle();
    draws.clear();
    _ui_view_invalidate(child, nullptr);
    ui_testing::run_until_idle();
    // The opaque child covers its whole area: the root is not asked to draw under it.
    EXPECT_EQ(draws[child], 1);
    EXPECT_EQ(draws[root_], 0);
    EXPECT_TRUE(drew_with_context);
    // What lies under the child can now show through, so the same request has to draw the root as
    // well.
    _ui_view_set_opaque(child, 0);
    draws.clear();
    _ui_view_invalidate(child, nullptr);
    ui_testing::run_until_idle();
    EXPECT_EQ(draws[child], 1);
    EXPECT_EQ(draws[root_], 1);
    // Nothing is asked for a hidden view or a view under a hidden parent.
    invalidations = 0;
    uiView* inner = Child(child, {1, 1, 5, 5});
    invalidations = 0;
    _ui_view_show(child, 1);
    // Hiding the child may ask for a repaint of its own; only the request for inner is to be
    // counted. inner is not hidden itself, but its parent is.
    invalidations = 0;
    _ui_view_invalidate(inner, nullptr);
    EXPECT_EQ(invalidations, 0);
}

} // namespace

namespace {

TEST_F(Views, GeometryRepaintsFollowWhetherTheViewOwnsAWindowAndWhatChanged) {
    enum class Op { move, resize, geometry };
    // Each case starts from a view at 10,10 of size 20 by 20. A move repeats that size and a
    // resize that position in its target, because the whole rectangle is compared afterwards. For
    // a plain view the old and the new area count separately, so a move with both flags gives 2.
    // With a window of its own a pure move gives 0 and a change of size gives 1, even with both
    // flags set.
    const struct {
        const char* what;
        bool windowed;
        Op op;
        uiRect to;
        int repaint_new;
        int repaint_old;
        int repaints;
    } cases[] = {
        {"plain move, both", false, Op::move, {30, 30, 20, 20}, 1, 1, 2},
        {"plain move, neither", false, Op::move, {30, 30, 20, 20}, 0, 0, 0},
        {"plain resize, new", false, Op::resize, {10, 10, 40, 40}, 1, 0, 1},
        {"plain, the same again", false, Op::geometry, {10, 10, 20, 20}, 1, 1, 0},
        // The window system moves a native window's pixels itself.
        {"windowed move", true, Op::move, {30, 30, 20, 20}, 1, 1, 0},
        {"windowed resize", true, Op::resize, {10, 10, 40, 40}, 1, 1, 1},
        {"windowed, position only", true, Op::geometry, {30, 30, 20, 20}, 1, 1, 0},
        {"windowed, position and size", true, Op::geometry, {30, 30, 40, 40}, 1, 1, 1},
    };
    for (const auto& c : cases) {
        uiView* view = Child(root_, {10, 10, 20, 20});
        if (c.windowed) {
            _ui_view_add_window(view);
            ASSERT_NE(view->window, nullptr) << c.what;
        }
        // Creating and showing the view, or giving it a window, may leave work behind; it is
        // finished before the count starts.
        ui_testing::run_until_idle();
        invalidations = 0;
        switch (c.op) {
        case Op::move:
            _ui_view_move(view, c.to.x, c.to.y, c.repaint_new, c.repaint_old);
            break;
        case Op::resize:
            _ui_view_resize(view, c.to.width, c.to.height, c.repaint_new, c.repaint_old);
            break;
        case Op::geometry:
            _ui_view_set_geometry(view, &c.to, c.repaint_new, c.repaint_old);
            break;
        }
        EXPECT_EQ(invalidations, c.repaints) << c.what;
        EXPECT_EQ((std::vector<int>{view->x, view->y, view->width, view->height}),
                  (std::vector<int>{c.to.x, c.to.y, c.to.width, c.to.height}))
            << c.what;
        // The native window has to follow the view, also in the cases where no repaint is asked.
        if (c.windowed) {
            EXPECT_EQ(view->window->x, c.to.x) << c.what;
            EXPECT_EQ(view->window->width, c.to.width) << c.what;
        }
        // Hidden rather than destroyed: the next case puts its view in the same place, and
        // TearDown destroys them all.
        _ui_view_show(view, 1);
    }
}

// At file level so that the handler can destroy the view through this pointer, which also sets it
// to null.
uiView* victim = nullptr;
int victim_calls = 0;
const uiView* victim_defaults_after = nullptr;

// Destroys the view while its own handler is still running, then reads it once more. The test
// expects the defaults to be gone by then.
int DestroyOwnView(uiView* view, uiEvent*) {
    ++victim_calls;
    _ui_view_destroy(&victim);
    // Still readable: an empty shell until the call returns.
    victim_defaults_after = view->defaults;
    return 0;
}

TEST_F(Views, AViewDestroyedFromItsOwnHandlerStaysReadableAndCallsNoMore) {
    uiViewClass view_class;
    view_class.handlers[UI_EVENT_KEY_PRESS - UI_EVENT_ENTER] = DestroyOwnView;
    // Made directly and not through Made, so it is not in views_ and TearDown does not touch it.
    victim = _ui_view_create(sizeof(uiView), &view_class);
    _ui_view_reparent(root_, victim, 0, nullptr);
    Place(victim, {0, 0, 10, 10});
    // The test's own reference lets it look at the view after the handler has destroyed it.
    // Without it the checks below would read a view that may be gone.
    uiView* held = _ui_view_ref(victim);
    victim_calls = 0;
    uiEvent key;
    key.type = UI_EVENT_KEY_PRESS;
    _ui_view_call_handler(held, &key);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(victim_calls, 1);
    EXPECT_EQ(victim_defaults_after, nullptr);
    EXPECT_EQ(held->parent, nullptr);
    EXPECT_NE(held->hidden, 0u);
    // The handler has been called once and destroyed the view; a second event must not reach it,
    // so the count stays at 1.
    _ui_view_call_handler(held, &key);
    EXPECT_EQ(victim_calls, 1) << "a shell calls back no more";
    _ui_view_unref(held);
}

} // namespace

namespace {

TEST_F(Views, APointGoesBetweenTreesThroughTheirWindows) {
    // A second window with its own tree. The two trees share no ancestor, so a point can only pass
    // between them by way of the screen.
    uiNativeWindow* other = _uint_window_new(sizeof(uiNativeWindow), nullptr, 0, nullptr);
    const uiRect rect{250, 140, 100, 100};
    _uint_window_set_rect(other, &rect);
    _uint_window_show(other, 0, 0, 0);
    uiView* other_root = Made();
    _ui_view_set_native_window(other_root, other);
    Place(other_root, {0, 0, 100, 100});
    uiView* here = Child(root_, {10, 20, 50, 50});
    uiView* there = Child(other_root, {5, 6, 50, 50});
    // A null view stands for the client space of the other view's root window: from here it gives
    // 10 + 1 = 11 and 20 + 2 = 22, the other way round 1 - 10 = -9 and 2 - 20 = -18.
    const struct {
        uiView* target;
        uiView* source;
        int x, y;
    } cases[] = {
        // Screen: 100 + 10 + 1 = 111, 100 + 20 + 2 = 122; in the other tree 111 - 250 - 5, 122 - 140 - 6.
        {there, here, -144, -24},
        {nullptr, here, 11, 22}, // the client space of its root window
        {here, nullptr, -9, -18},
        {here, here, 1, 2},
    };
    for (const auto& c : cases) {
        int x = 1;
        int y = 2;
        _ui_view_translate_coords(c.target, c.source, &x, &y);
        EXPECT_EQ(x, c.x) << (c.target == there) << (c.source == here);
        EXPECT_EQ(y, c.y);
    }
    // other_root lives until TearDown, so it gives up the window before the test releases it.
    _ui_view_set_native_window(other_root, nullptr);
    _uint_window_release(&other);
}

// The event services' component of a message: a pointer message names the component of the deepest
// view under its point (or the nearest above it that has one), anything else the window's own.
TEST_F(Views, AMessageAddressesTheComponentUnderItsPointElseTheWindowsOwn) {
    constexpr DBHandle kWindowComponent = 11;
    constexpr DBHandle kChildComponent = 12;
    window_->component = kWindowComponent;
    root_->component = DB_NULL_HANDLE;
    uiView* child = Child(root_, {20, 20, 50, 50});
    child->component = kChildComponent;
    // Spans 25 to 34 in the window's client space, so both 27,27 and 30,30 fall on it. With no
    // component of its own the search goes up to child.
    uiView* bare = Child(child, {5, 5, 10, 10});
    bare->component = DB_NULL_HANDLE;
    // A wheel message carries screen coordinates, unlike a button message, so its client point is
    // converted first.
    const auto at_screen = [&](int x, int y) {
        plat::win::Point point{x, y};
        plat::win::ClientToScreen(window_->hwnd, &point);
        return point;
    };
    const struct {
        const char* what;
        plat::win::Uint message;
        plat::win::Point point; // client coordinates, or screen ones for the wheel
        DBHandle component;
    } cases[] = {
        {"a press on the child", plat::win::WM_LBUTTONDOWN, {30, 30}, kChildComponent},
        {"a wheel over a view without a component of its own", plat::win::WM_MOUSEWHEEL, at_screen(27, 27),
         kChildComponent},
        {"a press where no view has a component", plat::win::WM_LBUTTONDOWN, {150, 150}, kWindowComponent},
        {"a key", plat::win::WM_KEYDOWN, {30, 30}, kWindowComponent},
    };
    for (const auto& c : cases) {
        plat::win::Msg message{};
        message.hwnd = window_->hwnd;
        message.message = c.message;
        // The key case gets a point as well, but in a key message lParam is not a position; the
        // answer must be the window's own component although 30,30 lies over the child.
        message.lParam = plat::win::make_lparam(c.point.x, c.point.y);
        EXPECT_EQ(_ui_msg_component(&message), c.component) << c.what;
    }
    window_->component = DB_NULL_HANDLE;
}

} // namespace
