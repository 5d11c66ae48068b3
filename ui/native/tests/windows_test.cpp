// Native window objects at level 2: classes by flags, the driver table, the stacking list against
// the window system's order, batches that change nothing, the window procedure's answers and the
// dispatch rules, all with input injected through the window system.
#include "ui/native/events.h"
#include "ui/native/window.h"
#include "ui/native/window_driver.h"

#include "platform/win/gdi.h"
#include "platform/win/gesture.h"
#include "platform/win/ime.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/event_driver.h"
#include "ui/events/loop/native_events.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_queue.h"
#include "ui/kernel/native.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
namespace wt = plat::win::test;

constexpr uint32_t kActivatable = UI_WIN_ACTIVATABLE;

// Record fills this by position, so the field order here has to match its braced list. The values
// are copies, because the event itself belongs to the dispatcher and a handler may change or
// release things afterwards. The flag member is taken from data.flag for events of every type, so
// read it just for types that set it, as the Ctrl+Shift test does.
struct Seen {
    uint32_t type;
    int32_t kind;
    int32_t x;
    int32_t y;
    int32_t flag;
    uint32_t key;
};

// The keys are plain addresses used for lookup and never dereferenced, so an entry may outlive its
// window. A later window can be given the same address, which is one reason SetUp clears the maps
// before each test. Reading with operator[] for a window that got nothing inserts an empty list or
// a zero.
std::map<const uiNativeWindow*, std::vector<Seen>> seen;
std::map<const uiNativeWindow*, int> closes;
std::map<const uiNativeWindow*, int> activations;
// Query reads this at the moment a button 1 press is asked about, so a test sets it before
// injecting the click. It stays in force until the next SetUp.
bool eat_clicks = false;
// The edge a test's query callback names for a hit test.
int32_t edge_answer = 0;

// Installed as the event callback by Make. It appends one copy per call under event->window, so
// the order inside each list is the order of delivery. Handlers with a job of their own, such as
// ReleaseGrabOnKey, RedeliverFirst and CaretAnswer, call it too so that their events still show up
// in the lists.
int Record(uiEvent* event) {
    seen[event->window].push_back(
        {event->type, event->kind, event->x, event->y, event->data.flag, event->key});
    return 0;
}

// Answers by editing the event in place: a motion gets the edge number in direction, and a press
// turned into UI_EVENT_NONE counts as consumed. The return value is 0 in either case. Events of
// other types pass through untouched.
int Query(uiEvent* event) {
    if (event->type == UI_EVENT_MOTION) {
        event->direction = edge_answer;
    }
    if (eat_clicks && event->type == UI_EVENT_BUTTON1_PRESS) {
        event->type = UI_EVENT_NONE;
    }
    return 0;
}

void Closed(uiNativeWindow* window) {
    ++closes[window];
}

void Activated(uiNativeWindow* window) {
    ++activations[window];
}

// Counts callbacks, not changed bits: a step that sets two bits with one message should add one.
std::map<const uiNativeWindow*, int> ui_state_changes;
void UiStateChanged(uiNativeWindow* window) {
    ++ui_state_changes[window];
}

// The level-2 driver with its batch and placement slots counted.
std::map<std::string, int> calls;
// A writable copy of the level-2 table with static storage, since the toolkit is handed its
// address and uses it for as long as a test runs. SetUp copies the whole table first and then
// replaces six slots, so the slots not counted go straight to the built-in functions.
uiWindowDriver counting;

// The wrappers fetch the built-in table afresh and forward to it. Forwarding through the installed
// table would land in the same wrapper again and recurse without end. The string used as the key
// is what the tests look up in calls, so the two spellings must agree.
void CountShowBatch(uiNativeWindow** w, int n, uiNativeWindow* a) {
    ++calls["show_batch"];
    _uint_builtin_window_driver(2)->show_batch(w, n, a);
}
void CountShow(uiNativeWindow* w, int time, int kind) {
    ++calls["show"];
    _uint_builtin_window_driver(2)->show(w, time, kind);
}
void CountRestack(uiNativeWindow** w, int n, int mode, uiNativeWindow* s) {
    ++calls["restack"];
    _uint_builtin_window_driver(2)->restack(w, n, mode, s);
}
// The rectangle tests rely on this slot staying out of calls when a window is given the rectangle
// it already has, so the count goes up before forwarding, whatever the built-in slot then does
// with its arguments.
void CountConfigure(uiNativeWindow* w, int moved, int resized, int min) {
    ++calls["configure"];
    _uint_builtin_window_driver(2)->configure(w, moved, resized, min);
}
void CountSetFlags(uiNativeWindow* w, uint32_t flags) {
    ++calls["set_flags"];
    _uint_builtin_window_driver(2)->set_flags(w, flags);
}
// Caret changes pass through this slot as well as focus changes;
// ACaretSetAgainUnchangedLeavesTheSystemCaretAlone counts them here.
void CountFocus(uiNativeWindow* w, int focus, int activate) {
    ++calls["focus"];
    _uint_builtin_window_driver(2)->focus(w, focus, activate);
}

// The fixture owns the windows made through Make and installs the counting driver around each
// test. The recorders are globals because the toolkit's callbacks are plain function pointers with
// no place for a fixture pointer.
class NativeWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start());
        // The counting table is installed for level 2, so at another level the tests would run
        // against a driver that counts nothing.
        ASSERT_EQ(_ui_sysdep_level(), 2);
        // Copy the table before replacing slots: an assignment made afterwards would put the
        // built-in functions back over the wrappers. Doing it for each test also discards whatever
        // an earlier test left in the table.
        counting = *_uint_builtin_window_driver(2);
        counting.show_batch = CountShowBatch;
        counting.show = CountShow;
        counting.restack = CountRestack;
        counting.configure = CountConfigure;
        counting.set_flags = CountSetFlags;
        counting.focus = CountFocus;
        _uint_set_window_driver(2, &counting);
        // The recorders start empty for each test, as an address from the previous test may come
        // back for a new window and bring old counts with it.
        seen.clear();
        closes.clear();
        activations.clear();
        calls.clear();
        ui_state_changes.clear();
        eat_clicks = false;
        edge_answer = 0;
    }

    // Windows go first, while the event state and the counting driver are still in place, so their
    // destruction runs through the same table that created them. Then the event state is reset,
    // the level-2 override is taken out, and the messages still queued are run off so that they do
    // not reach the next test.
    void TearDown() override {
        for (uiNativeWindow*& window : made_) {
            // A test that released a window itself did so through the address of its slot here,
            // and the release sets that pointer to null. The check therefore keeps a window from
            // being released twice.
            if (window != nullptr) {
                _uint_window_release(&window);
            }
        }
        _uint_events_reset();
        _uint_set_window_driver(2, nullptr);
        ui_testing::run_until_idle();
    }

    // Makes a hidden window with all recorders attached and hands its ownership to made_. A parent
    // that is a toolkit window gives a child window; a parent foreign to the toolkit gives an
    // embedded one, which takes its size from that parent and not from rect. The rectangle is set
    // after creation, so it goes through the same path as a later move.
    uiNativeWindow* Make(uint32_t flags, uiRect rect = {100, 100, 80, 60}, win::Hwnd parent = nullptr) {
        uiWindowCallbacks callbacks;
        callbacks.event = Record;
        callbacks.query = Query;
        callbacks.close = Closed;
        callbacks.activated = Activated;
        callbacks.ui_state_changed = UiStateChanged;
        uiNativeWindow* window = _uint_window_new(sizeof(uiNativeWindow), &callbacks, flags, parent);
        _uint_window_set_rect(window, &rect);
        // Newest last, so made_.back() is the window just made. Tests that release early depend on
        // this.
        made_.push_back(window);
        return window;
    }

    // In the calls here the first number after the window is 0 to show and 1 to hide. Running
    // until idle delivers the messages the showing queued, so a test that clears seen afterwards
    // starts from silence. Windows shown later stand above earlier ones, an order the stacking
    // tests use as their starting point.
    uiNativeWindow* Shown(uint32_t flags, uiRect rect = {100, 100, 80, 60}) {
        uiNativeWindow* window = Make(flags, rect);
        _uint_window_show(window, 0, 0, 0);
        ui_testing::run_until_idle();
        return window;
    }

    // Returns the events of one window but empties the lists of all of them. To compare two
    // windows after the same input, read seen for both directly, or take the copy of the other one
    // first.
    std::vector<Seen> Take(const uiNativeWindow* window) {
        std::vector<Seen> out = seen[window];
        seen.clear();
        return out;
    }

    // Keeps order and repeats, so comparing the result with a literal list checks the sequence and
    // the number of events together.
    static std::vector<uint32_t> Types(const std::vector<Seen>& events) {
        std::vector<uint32_t> out;
        for (const Seen& e : events) {
            out.push_back(e.type);
        }
        return out;
    }

    // Holds one reference per window. Tests pass the address of an element to the release so that
    // the slot itself becomes null; as push_back may move the elements, such an address must not
    // be kept across another Make.
    std::vector<uiNativeWindow*> made_;
};

TEST_F(NativeWindows, TheClassFollowsTheFlagsAndAChildIsNotListed) {
    const struct {
        uint32_t flags;
        const char16_t* class_name;
    } cases[] = {{0, UI_CLASS_PLAIN},
                 {UI_WIN_SAVE_BITS, UI_CLASS_SAVE_BITS},
                 {UI_WIN_DROP_SHADOW, UI_CLASS_SHADOW},
                 {UI_WIN_DROP_SHADOW | UI_WIN_SAVE_BITS, UI_CLASS_SHADOW_SAVE_BITS}};
    // The windows of one round are gone before the next begins, so the lookup by class name does
    // not meet leftovers of an earlier round.
    for (const auto& c : cases) {
        uiNativeWindow* window = Make(c.flags);
        // With no title given, the lookup matches on the class alone. Getting this very handle
        // back shows that the flags chose the class: save bits and drop shadow are independent,
        // which makes four combinations and four classes.
        EXPECT_EQ(win::FindWindowW(c.class_name, nullptr), window->hwnd) << c.flags;
        EXPECT_EQ(_uint_window_is_listed(window), 1);
        EXPECT_EQ(window->hidden, 1u);
        uiNativeWindow* child = Make(0, {5, 6, 20, 10}, window->hwnd);
        EXPECT_EQ(_uint_window_is_listed(child), 0);
        EXPECT_NE(win::GetWindowLongPtrW(child->hwnd, win::GWL_STYLE) & win::WS_CHILD, 0);
        EXPECT_EQ(win::GetParent(child->hwnd), window->hwnd);
        // A child keeps coordinates relative to its parent, so x stays 5 although the parent
        // stands at 100.
        EXPECT_EQ(child->x, 5);
        EXPECT_EQ(child->width, 20);
        uiNativeWindow* found = nullptr;
        EXPECT_EQ(_uint_window_from_handle(child->hwnd, &found), 1);
        EXPECT_EQ(found, child);
        // The child is the last slot and its parent the one before. The child goes first, because
        // the window system destroys the children of a window along with it. Releasing empties the
        // slots without removing them, so the index of the parent still holds on the next line.
        _uint_window_release(&made_.back());
        _uint_window_release(&made_[made_.size() - 2]);
    }
}

// The table walks the rule from both sides. Close, caption and decoration together give a dialog
// window, and being movable or activatable does not matter. Adding minimize or a custom frame
// turns it back into an ordinary window, and so does leaving out close.
TEST_F(NativeWindows, CloseButtonCaptionAndBorderAloneMakeADialogTemplateWindow) {
    const struct {
        uint32_t flags;
        bool dialog;
    } cases[] = {{UI_WIN_CLOSE | UI_WIN_CAPTION | UI_WIN_DECORATED, true},
                 {UI_WIN_CLOSE | UI_WIN_CAPTION | UI_WIN_DECORATED | UI_WIN_MOVABLE | kActivatable, true},
                 {UI_WIN_CLOSE | UI_WIN_CAPTION | UI_WIN_DECORATED | UI_WIN_MINIMIZE, false},
                 {UI_WIN_CLOSE | UI_WIN_CAPTION | UI_WIN_DECORATED | UI_WIN_CUSTOM_FRAME, false},
                 {UI_WIN_CAPTION | UI_WIN_DECORATED, false}};
    for (const auto& c : cases) {
        uiNativeWindow* window = Make(c.flags);
        ASSERT_NE(window->hwnd, nullptr);
        EXPECT_EQ(window->dialog_kind, c.dialog) << std::hex << c.flags;
        // A window made from a dialog template would normally run the system's dialog procedure.
        // Both kinds must run the toolkit's procedure, as messages would otherwise not reach the
        // window object.
        EXPECT_EQ(_uint_get_window_proc(window->hwnd), _uint_window_proc);
        // Both kinds are the toolkit's windows and find their object.
        uiNativeWindow* found = nullptr;
        EXPECT_EQ(_uint_window_from_handle(window->hwnd, &found), 1);
        EXPECT_EQ(found, window);
    }
}

TEST_F(NativeWindows, SetFlagsChangesOnlyTheChangeableBits) {
    uiNativeWindow* window = Make(UI_WIN_SYSTEM_MENU | UI_WIN_MINIMIZE);
    const uint32_t before = window->flags;
    // Traced: the window starts with system menu and minimize and is asked for custom frame,
    // maximize and text input. System menu stays although it is not in the request and custom
    // frame is not taken on, so both are fixed after creation. Minimize goes, maximize and text
    // input come.
    _uint_window_set_flags(window, UI_WIN_CUSTOM_FRAME | UI_WIN_MAXIMIZE | UI_WIN_TEXT_INPUT);
    EXPECT_EQ(window->flags & UI_WIN_SYSTEM_MENU, UI_WIN_SYSTEM_MENU);
    EXPECT_EQ(window->flags & UI_WIN_CUSTOM_FRAME, 0u);
    EXPECT_EQ(window->flags & (UI_WIN_MINIMIZE | UI_WIN_MAXIMIZE | UI_WIN_TEXT_INPUT),
              UI_WIN_MAXIMIZE | UI_WIN_TEXT_INPUT);
    EXPECT_NE(window->flags, before);
    // The change above went through the driver and was counted. Cleared, the count shows that
    // setting the flags a window already has stops before the driver.
    calls.clear();
    _uint_window_set_flags(window, window->flags);
    EXPECT_EQ(calls["set_flags"], 0);
}

TEST_F(NativeWindows, BatchesOfWindowsAlreadyInTheStateCallNoDriverSlot) {
    uiNativeWindow* a = Make(0);
    uiNativeWindow* b = Make(0);
    uiNativeWindow* both[] = {a, b};
    calls.clear();
    // New windows are hidden, so hiding the pair asks for a state they already have. The batch
    // call, the single call and the unchanged rectangle must each return without touching a
    // counted slot, which is why the check is for an empty map and not for one name.
    _uint_window_show_many(both, 2, 1, 0);
    _uint_window_show(a, 1, 0, 0);
    uiRect same{a->x, a->y, a->width, a->height};
    _uint_window_set_rect(a, &same);
    EXPECT_TRUE(calls.empty());

    // Two windows change state here but the slot is called once, with both in one batch.
    _uint_window_show_many(both, 2, 0, 1);
    EXPECT_EQ(calls["show_batch"], 1);
    EXPECT_NE(win::IsWindowVisible(a->hwnd), 0);
    EXPECT_NE(win::IsWindowVisible(b->hwnd), 0);
    // Clearing matters for more than the count: looking up a name with operator[] inserts it, so
    // the map would not be empty even if the count had been 0.
    calls.clear();
    _uint_window_show_many(both, 2, 0, 1);
    EXPECT_TRUE(calls.empty());
}

// The windows among those given in the window system's order, topmost first; the stacking list.
std::vector<uiNativeWindow*> SystemOrder(const std::vector<uiNativeWindow*>& among) {
    std::vector<uiNativeWindow*> order;
    // Walks the top-level windows of the desktop from the highest down and keeps those asked for;
    // windows of other kinds in between are passed over. A window the system does not list is
    // missing from the result, so a comparison with a full list fails on length too.
    for (win::Hwnd at = win::GetTopWindow(nullptr); at != nullptr;
         at = win::GetWindow(at, win::GW_HWNDNEXT)) {
        for (uiNativeWindow* window : among) {
            if (window->hwnd == at) {
                order.push_back(window);
            }
        }
    }
    return order;
}

// Gives the toolkit's own idea of the order, highest first, in the same form as SystemOrder so
// that the two can be compared directly.
std::vector<uiNativeWindow*> ListOrder() {
    std::vector<uiNativeWindow*> order;
    for (uiNativeWindow* at = _uint_window_first(1, 1); at != nullptr; at = _uint_window_next(at, 1, 1)) {
        order.push_back(at);
    }
    return order;
}

TEST_F(NativeWindows, RestackingMakesTheSystemOrderFollowTheListAndKeepsOwners) {
    uiNativeWindow* w[3] = {Shown(0, {10, 10, 50, 50}), Shown(0, {20, 20, 50, 50}),
                            Shown(0, {30, 30, 50, 50})};
    win::Hwnd owners[3];
    // The owners are noted before the first restack, because a restack may change owners on the
    // way and has to put each one back.
    for (int i = 0; i < 3; ++i) {
        owners[i] = win::GetWindow(w[i]->hwnd, win::GW_OWNER);
    }
    const auto system_order = [&] { return SystemOrder({w[0], w[1], w[2]}); };
    const auto list_order = [] { return ListOrder(); };
    EXPECT_EQ(list_order(), (std::vector<uiNativeWindow*>{w[2], w[1], w[0]}));
    EXPECT_EQ(system_order(), list_order());

    // Each case starts from the order the previous one left, so the sequence matters. A sibling of
    // -1 means none is given. In the first case the list is 2, 1, 0 and windows 0 and 1 are
    // raised: 0 must come out directly followed by 1, with 2 below them.
    const struct {
        std::vector<int> group;
        int mode;
        int sibling;
    } cases[] = {{{0, 1}, 1, -1}, {{2}, 0, -1}, {{0, 2}, 1, 1}, {{1, 2}, 0, 0}, {{0, 1, 2}, 1, -1}};
    for (const auto& c : cases) {
        std::vector<uiNativeWindow*> group;
        for (int i : c.group) {
            group.push_back(w[i]);
        }
        _uint_window_restack(group.data(), int(group.size()), c.mode,
                             c.sibling >= 0 ? w[c.sibling] : nullptr);
        const std::vector<uiNativeWindow*> listed = list_order();
        // The group stands together, first highest.
        const auto first = std::find(listed.begin(), listed.end(), group[0]);
        ASSERT_NE(first, listed.end());
        for (size_t i = 1; i < group.size(); ++i) {
            EXPECT_EQ(*(first + std::ptrdiff_t(i)), group[i]);
        }
        EXPECT_EQ(system_order(), listed);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(win::GetWindow(w[i]->hwnd, win::GW_OWNER), owners[i]);
        }
    }
}

TEST_F(NativeWindows, WmCloseReportsAndNeverDestroys) {
    uiNativeWindow* window = Shown(kActivatable);
    // Sent, the message runs through the window procedure before the call returns; posted, it
    // waits in the queue until the loop runs. The default procedure would destroy the window on
    // this message, so the two reported closes and the surviving handle together show that the
    // toolkit answers it itself.
    win::SendMessageW(window->hwnd, win::WM_CLOSE, 0, 0);
    win::PostMessageW(window->hwnd, win::WM_CLOSE, 0, 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(closes[window], 2);
    EXPECT_NE(win::IsWindow(window->hwnd), 0);
}

TEST_F(NativeWindows, AConsumedClickOnAnInactiveWindowActivatesItAndIsEaten) {
    uiNativeWindow* a = Shown(kActivatable, {10, 10, 60, 60});
    uiNativeWindow* b = Shown(kActivatable, {200, 10, 60, 60});
    _uint_window_activate(a);
    ui_testing::run_until_idle();
    // The click must fall on an inactive window, so the test stops here if the first window did
    // not become the foreground one.
    ASSERT_EQ(win::GetForegroundWindow(), a->hwnd);
    seen.clear();
    activations.clear();
    eat_clicks = true;
    // The point lies inside the second window, which covers 200 to 260 across and 10 to 70 down.
    // Query turns the press into no event, and the toolkit then activates the window in its place.
    wt::mouse_press(wt::MouseButton::left, 230, 40);
    wt::mouse_release(wt::MouseButton::left, 230, 40);
    ui_testing::run_until_idle();
    EXPECT_EQ(win::GetForegroundWindow(), b->hwnd);
    EXPECT_EQ(activations[b], 1);
    const std::vector<uint32_t> types = Types(seen[b]);
    EXPECT_EQ(std::count(types.begin(), types.end(), UI_EVENT_BUTTON1_PRESS), 0);
    // Once active, the window's clicks are its own again.
    seen.clear();
    wt::mouse_press(wt::MouseButton::left, 230, 40);
    wt::mouse_release(wt::MouseButton::left, 230, 40);
    ui_testing::run_until_idle();
    const std::vector<uint32_t> later = Types(seen[b]);
    EXPECT_EQ(std::count(later.begin(), later.end(), UI_EVENT_BUTTON1_PRESS), 1);
}

TEST_F(NativeWindows, CtrlShiftAloneGivesATextEventNamingTheShiftKey) {
    uiNativeWindow* window = Shown(kActivatable);
    _uint_window_activate(window);
    ui_testing::run_until_idle();
    const struct {
        win::Uint shift;
        int right;
    } cases[] = {{win::VK_RSHIFT, 1}, {win::VK_LSHIFT, 0}};
    // Shift goes down and up while Control is held, so the shift key is the first of the pair to
    // be released. One text event per round is expected, with its flag 1 for the right key and 0
    // for the left.
    for (const auto& c : cases) {
        seen.clear();
        wt::key(win::VK_CONTROL, wt::KeyAction::down);
        wt::key(c.shift, wt::KeyAction::press);
        wt::key(win::VK_CONTROL, wt::KeyAction::up);
        ui_testing::run_until_idle();
        std::vector<Seen> texts;
        for (const Seen& e : seen[window]) {
            if (e.type == UI_EVENT_TEXT && e.kind == UI_TEXT_CTRL_SHIFT) {
                texts.push_back(e);
            }
        }
        ASSERT_EQ(texts.size(), 1u) << c.shift;
        EXPECT_EQ(texts[0].flag, c.right);
    }
    // Another key between them gives none.
    seen.clear();
    // The letter key between the presses and the releases makes the pair an ordinary shortcut,
    // after which letting the keys go must not be read as the bare combination.
    wt::key(win::VK_CONTROL, wt::KeyAction::down);
    wt::key(win::VK_SHIFT, wt::KeyAction::down);
    wt::key('A', wt::KeyAction::press);
    wt::key(win::VK_SHIFT, wt::KeyAction::up);
    wt::key(win::VK_CONTROL, wt::KeyAction::up);
    ui_testing::run_until_idle();
    for (const Seen& e : seen[window]) {
        EXPECT_FALSE(e.type == UI_EVENT_TEXT && e.kind == UI_TEXT_CTRL_SHIFT);
    }
}

// A keyboard-grab window that ends the grab and releases itself on a key event of the given type,
// first giving the window the key came to text input, so that a character left queued shows.
uiNativeWindow* releasing_grab = nullptr;
// The active window that the keys were sent to. The handler gives it text input just before the
// grab ends, so that a character delivered afterwards would be accepted and recorded.
uiNativeWindow* released_from = nullptr;
uint32_t release_on = UI_EVENT_NONE;

// The event is recorded first, while its window is still alive. The release works through the
// global pointer and nulls it, so the condition cannot match again and the window is let go once.
// Ending the grab before the release leaves no grab naming a freed window.
int ReleaseGrabOnKey(uiEvent* event) {
    Record(event);
    if (event->type == release_on && event->window == releasing_grab) {
        _uint_window_set_flags(released_from, released_from->flags | UI_WIN_TEXT_INPUT);
        _uint_window_grab_keyboard(releasing_grab, 0);
        _uint_window_release(&releasing_grab);
    }
    return 0;
}

// A key the keyboard-grab window takes may end the grab and release that window, which the window
// procedure still reads after the dispatch: the key's character is dropped by the grab window's flags
// (it had no text input), and a Ctrl+Shift text event follows its key release to the same window.
TEST_F(NativeWindows, AKeyboardGrabWindowMayReleaseItselfOnAKeyItTakes) {
    const struct {
        uint32_t release_on;
        std::vector<win::Uint> keys; // down in order, then up in reverse order
    } cases[] = {
        {UI_EVENT_KEY_PRESS, {'A'}},
        {UI_EVENT_KEY_RELEASE, {win::VK_CONTROL, win::VK_SHIFT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release_on);
        uiNativeWindow* window = Shown(kActivatable);
        _uint_window_activate(window);
        ui_testing::run_until_idle();
        uiWindowCallbacks callbacks;
        callbacks.event = ReleaseGrabOnKey;
        // Not made through Make, so TearDown does not know of it: the handler holds the reference
        // that counts and has to release it. If the key never arrived, the later check for null
        // would report it.
        releasing_grab = _uint_window_new(sizeof(uiNativeWindow), &callbacks, 0, nullptr);
        const uiRect rect{300, 300, 20, 20};
        _uint_window_set_rect(releasing_grab, &rect);
        _uint_window_show(releasing_grab, 0, 0, 0);
        // The call answers with the window that took the grab, as an integer, and with -1 when
        // asked again for the window that already has it.
        ASSERT_EQ(_uint_window_grab_keyboard(releasing_grab, 1), reinterpret_cast<intptr_t>(releasing_grab))
            << "the window that took the grab";
        EXPECT_EQ(_uint_window_grab_keyboard(releasing_grab, 1), -1) << "already the grab window";
        released_from = window;
        release_on = c.release_on;
        seen.clear();
        for (win::Uint vk : c.keys) {
            wt::key(vk, wt::KeyAction::down);
        }
        // Releasing in reverse matches how a chord is let go. With Control and Shift down, Shift
        // comes up first; that release ends the grab and frees the window, and the procedure still
        // has the text event of the pair to deal with.
        for (auto vk = c.keys.rbegin(); vk != c.keys.rend(); ++vk) {
            wt::key(*vk, wt::KeyAction::up);
        }
        ui_testing::run_until_idle();
        EXPECT_EQ(releasing_grab, nullptr) << "the grab window's own event released it";
        EXPECT_EQ(_uint_get_keyboard_grab_window(), nullptr);
        for (const Seen& e : seen[window]) {
            EXPECT_FALSE(e.type == UI_EVENT_TEXT && e.kind == UI_TEXT_CHAR) << "the character was dropped";
        }
        // Keys after the grab reach the window again.
        seen.clear();
        wt::key('B', wt::KeyAction::press);
        ui_testing::run_until_idle();
        EXPECT_NE(std::count_if(seen[window].begin(), seen[window].end(),
                                [](const Seen& e) { return e.type == UI_EVENT_KEY_PRESS; }),
                  0);
    }
    // With no type to match and no window named, the handler does nothing if a later event should
    // reach it.
    release_on = UI_EVENT_NONE;
    released_from = nullptr;
}

TEST_F(NativeWindows, AZeroWidthCaretMakesNoSystemCaret) {
    uiNativeWindow* window = Shown(kActivatable | UI_WIN_TEXT_INPUT);
    _uint_window_activate(window);
    ui_testing::run_until_idle();
    // Taking the log empties it, so the lines read after the next call come from that call.
    wt::log_take();
    const uiRect empty{5, 5, 0, 12};
    _uint_window_set_caret(window, &empty, nullptr);
    for (const std::string& line : wt::log_take()) {
        EXPECT_EQ(line.find("caret create"), std::string::npos) << line;
        EXPECT_EQ(line.find("caret at"), std::string::npos) << line;
    }
    // The toolkit still records the window as holding the caret although the system was given
    // none. Going from width 0 to width 2 then makes a caret appear, which shows that the empty
    // one left nothing that blocks it.
    EXPECT_EQ(_uint_get_caret_window(), window);
    const uiRect caret{5, 5, 2, 12};
    _uint_window_set_caret(window, &caret, nullptr);
    bool placed = false;
    for (const std::string& line : wt::log_take()) {
        placed = placed || line.find("caret at") != std::string::npos;
    }
    EXPECT_TRUE(placed);
}

TEST_F(NativeWindows, ToolkitWindowsNameTheirComponentThroughTheObject) {
    uiNativeWindow* window = Make(0);
    EXPECT_EQ(_uint_is_toolkit_window(window->hwnd), 1);
    EXPECT_EQ(_uint_window_component(window->hwnd), DB_NULL_HANDLE);
    const DBHandle root = 0x1234;
    // The value is an opaque handle that is stored and compared, nothing more. The child made
    // below has no component of its own set and still answers with this one, so the lookup goes on
    // to the parent.
    window->component = root;
    EXPECT_EQ(_uint_window_component(window->hwnd), root);
    uiNativeWindow* child = Make(0, {1, 1, 5, 5}, window->hwnd);
    EXPECT_EQ(_uint_window_component(child->hwnd), root);
}

// The tables of these levels exist and can be called, but change nothing: creation leaves the
// record without a handle, there is no active window, and 3,4 comes back from the coordinate
// mapping as 3,4. Level 0 has no table, so callers must be ready for null there.
TEST_F(NativeWindows, LevelsOneAndThreeDoNothing) {
    for (int level : {1, 3}) {
        const uiWindowDriver* driver = _uint_builtin_window_driver(level);
        ASSERT_NE(driver, nullptr);
        uiNativeWindow record;
        driver->create(&record, nullptr);
        EXPECT_EQ(record.hwnd, nullptr);
        uiNativeWindow* out = &record;
        EXPECT_EQ(driver->active_window(&out), 0);
        int x = 3;
        int y = 4;
        driver->map_coords(nullptr, &record, &x, &y);
        EXPECT_EQ(x, 3);
        EXPECT_EQ(y, 4);
    }
    EXPECT_EQ(_uint_builtin_window_driver(0), nullptr);
}

// Dispatch rules, with messages as the window system gives them.
TEST_F(NativeWindows, RepeatedMotionIsDroppedAndASecondButtonStartsNoGrab) {
    uiNativeWindow* window = Shown(kActivatable, {50, 50, 100, 100});
    uiNativeWindow* other = Shown(kActivatable, {300, 50, 100, 100});
    seen.clear();
    // A mouse message packs x into the low half of the last argument and y into the high half.
    // Three messages go out, for 10,10 twice and 11,10 once, and two motions arrive: the repeat at
    // the same point is dropped.
    win::SendMessageW(window->hwnd, win::WM_MOUSEMOVE, 0, win::Lparam(10 | (10 << 16)));
    win::SendMessageW(window->hwnd, win::WM_MOUSEMOVE, 0, win::Lparam(10 | (10 << 16)));
    win::SendMessageW(window->hwnd, win::WM_MOUSEMOVE, 0, win::Lparam(11 | (10 << 16)));
    EXPECT_EQ(Types(Take(window)), (std::vector<uint32_t>{UI_EVENT_MOTION, UI_EVENT_MOTION}));

    // Button 3 held, then button 1: motions stay button-3 drags, no button-1 grab.
    wt::mouse_press(wt::MouseButton::right, 80, 80);
    wt::mouse_press(wt::MouseButton::left, 80, 80);
    ui_testing::run_until_idle();
    EXPECT_EQ(_uint_event_held_button(), UI_BUTTON3);
    // The button pressed first is released first. The held button must come back to 0 after both,
    // or the next part would start inside an old grab.
    wt::mouse_release(wt::MouseButton::right, 80, 80);
    wt::mouse_release(wt::MouseButton::left, 80, 80);
    ui_testing::run_until_idle();
    EXPECT_EQ(_uint_event_held_button(), 0u);

    // A held button makes motions drags even over another window.
    wt::mouse_press(wt::MouseButton::left, 80, 80);
    ui_testing::run_until_idle();
    seen.clear();
    // The message names the other window and says that button 1 is down. It arrives there as a
    // button 1 drag, although the press was made in the first window.
    win::SendMessageW(other->hwnd, win::WM_MOUSEMOVE, win::MK_LBUTTON, win::Lparam(5 | (5 << 16)));
    EXPECT_EQ(Types(Take(other)), (std::vector<uint32_t>{UI_EVENT_BUTTON1_MOTION}));
    wt::mouse_release(wt::MouseButton::left, 80, 80);
    ui_testing::run_until_idle();
}

TEST_F(NativeWindows, ControlCharactersAndAltSpaceWithASystemMenuGiveNothing) {
    uiNativeWindow* plain = Shown(kActivatable | UI_WIN_TEXT_INPUT);
    uiNativeWindow* menu = Shown(kActivatable | UI_WIN_TEXT_INPUT | UI_WIN_SYSTEM_MENU, {300, 100, 50, 50});
    seen.clear();
    // The first character is a control code and yields nothing, the second is printable and yields
    // one text event. A count of one therefore covers both halves.
    win::SendMessageW(plain->hwnd, win::WM_CHAR, 0x1B, 0);
    win::SendMessageW(plain->hwnd, win::WM_CHAR, u'x', 0);
    const std::vector<Seen> chars = Take(plain);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].kind, UI_TEXT_CHAR);

    // Alt+Space is the system menu's key where there is one, else an ordinary key press.
    wt::set_menu_answer(0);
    for (uiNativeWindow* window : {menu, plain}) {
        _uint_window_activate(window);
        ui_testing::run_until_idle();
        seen.clear();
        wt::key(win::VK_MENU, wt::KeyAction::down);
        wt::key(win::VK_SPACE, wt::KeyAction::press);
        wt::key(win::VK_MENU, wt::KeyAction::up);
        ui_testing::run_until_idle();
        int spaces = 0;
        for (const Seen& e : seen[window]) {
            // Bits 16 to 23 of the key value are compared with 32, the code of the space
            // character. The Alt press and its release are recorded too, and this filter leaves
            // them out of the count.
            spaces += e.type == UI_EVENT_KEY_PRESS && ((e.key >> 16) & 0xFF) == 32 ? 1 : 0;
        }
        EXPECT_EQ(spaces, window == menu ? 0 : 1);
    }
}

int redelivered_once = 0;
// The post-increment lets the first press alone be redelivered. Without that guard, a press that
// came back to the same window would be redelivered again and again. Hiding has to come before
// redelivering, because the target is found from what stands under the position at that moment.
int RedeliverFirst(uiEvent* event) {
    Record(event);
    if (event->type == UI_EVENT_BUTTON1_PRESS && redelivered_once++ == 0) {
        _uint_window_show(event->window, 1, 0, 0);
        _uint_event_redeliver(event);
    }
    return 0;
}

// The press at 10,12 in the popup at 60,60 is the screen point 70,72. The window below stands at
// 50,50, so it has to see the press at 20,22. The event goes straight into the dispatcher, without
// the window system, so nothing but redelivery can bring it to the lower window.
TEST_F(NativeWindows, ARedeliveredEventReachesTheWindowUnderItsPosition) {
    uiNativeWindow* below = Shown(kActivatable, {50, 50, 200, 200});
    uiNativeWindow* popup = Shown(kActivatable, {60, 60, 50, 50});
    // The popup closes on the press, as a menu does, and hands the press on.
    popup->callbacks.event = RedeliverFirst;
    redelivered_once = 0;
    seen.clear();
    uiEvent press;
    press.type = UI_EVENT_BUTTON1_PRESS;
    press.window = popup;
    press.x = 10;
    press.y = 12;
    _uint_dispatch_event(&press);
    ASSERT_EQ(seen[popup].size(), 1u);
    ASSERT_EQ(seen[below].size(), 1u);
    EXPECT_EQ(seen[below][0].type, UI_EVENT_BUTTON1_PRESS);
    EXPECT_EQ(seen[below][0].x, 20);
    EXPECT_EQ(seen[below][0].y, 22);
}

} // namespace

namespace {

// Its address travels as the last argument of a message and is read there as raw memory. The order
// and the types of the fields are therefore a contract with the receiving window procedure and
// must not be rearranged.
struct SizeRequest {
    plat::win::Hdwp batch;
    plat::win::Rect rect;
    plat::win::Size total;
    int32_t stretch;
};

TEST_F(NativeWindows, AnEmbeddedWindowTakesTheSizeItsOwnFrameAsksFor) {
    win::WndClassExW wc;
    wc.lpfnWndProc = win::DefWindowProcW;
    wc.hInstance = _uint_instance();
    wc.lpszClassName = u"native_test_frame";
    win::RegisterClassExW(&wc);
    const win::Hwnd frame =
        win::CreateWindowExW(0, u"native_test_frame", u"", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 200, 150,
                             nullptr, nullptr, _uint_instance(), nullptr);
    // The frame is not a toolkit window, so the new window is embedded: it remembers the frame as
    // foreign_parent, fills its 200 by 150 and not the 10 by 10 asked for, and is kept in the
    // stacking list, unlike a child of a toolkit window.
    uiNativeWindow* embedded = Make(0, {0, 0, 10, 10}, frame);
    ASSERT_EQ(embedded->foreign_parent, frame);
    EXPECT_EQ(embedded->width, 200);
    EXPECT_EQ(_uint_window_is_listed(embedded), 1);
    // The rectangle proposes 120 by 90, and the embedded window takes exactly that size.
    SizeRequest request{nullptr, {0, 0, 120, 90}, {200, 150}, 1};
    EXPECT_EQ(win::SendMessageW(embedded->hwnd, 0x0361, 0, reinterpret_cast<win::Lparam>(&request)), 0);
    EXPECT_EQ(embedded->width, 120);
    EXPECT_EQ(embedded->height, 90);
    // A frame of another process is answered without its record being read.
    wt::set_foreign_process(frame, 4242);
    // The new proposal of 60 by 40 must be left unread, since an address from another process
    // means nothing in this one. The width staying at 120 shows it.
    request.rect = {0, 0, 60, 40};
    win::SendMessageW(embedded->hwnd, 0x0361, 0, reinterpret_cast<win::Lparam>(&request));
    EXPECT_EQ(embedded->width, 120);
    // The embedded window goes before the frame, as destroying the frame first would take the
    // native child down with it.
    _uint_window_release(&made_.back());
    win::DestroyWindow(frame);
}

} // namespace

namespace {

int child_own_moves = 0;
// Counts the moves that get through to the child's own procedure. A move is answered here without
// the default procedure, so a count that stands still means that the message was diverted before
// it arrived.
win::Lresult ForeignChild(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (message == win::WM_MOUSEMOVE) {
        ++child_own_moves;
        return 0;
    }
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

TEST_F(NativeWindows, ForwardedPointerInputOfAForeignChildReachesTheToolkitWindow) {
    uiNativeWindow* window = Shown(kActivatable, {50, 50, 200, 200});
    win::WndClassExW wc;
    wc.lpfnWndProc = ForeignChild;
    wc.hInstance = _uint_instance();
    wc.lpszClassName = u"native_test_foreign_child";
    win::RegisterClassExW(&wc);
    const win::Hwnd child =
        win::CreateWindowExW(0, u"native_test_foreign_child", u"", win::WS_CHILD | win::WS_VISIBLE, 10, 10,
                             50, 50, window->hwnd, nullptr, _uint_instance(), nullptr);
    child_own_moves = 0;
    seen.clear();
    // Forwarding is switched on after the child exists. While it is on, a move sent to the child
    // becomes a motion of the toolkit window and the child's count stays 0; once it is off, the
    // same kind of message counts as the child's again and the toolkit window hears nothing.
    _uint_window_set_forward_child_input(window, 1);
    win::SendMessageW(child, win::WM_MOUSEMOVE, 0, win::Lparam(3 | (4 << 16)));
    EXPECT_EQ(child_own_moves, 0);
    EXPECT_EQ(Types(Take(window)), (std::vector<uint32_t>{UI_EVENT_MOTION}));
    // Other messages still reach the child's own procedure.
    EXPECT_EQ(win::SendMessageW(child, win::WM_USER + 5, 0, 0), 0);
    _uint_window_set_forward_child_input(window, 0);
    win::SendMessageW(child, win::WM_MOUSEMOVE, 0, win::Lparam(5 | (4 << 16)));
    EXPECT_EQ(child_own_moves, 1);
    EXPECT_TRUE(Take(window).empty());
    win::DestroyWindow(child);
}

} // namespace

namespace {

TEST_F(NativeWindows, AForeignModalWindowDisablingOneToolkitWindowDisablesThemAll) {
    uiNativeWindow* a = Shown(kActivatable, {10, 10, 60, 60});
    uiNativeWindow* b = Shown(kActivatable, {200, 10, 60, 60});
    uiNativeWindow* hidden = Make(kActivatable);
    // Disabling from outside is what a foreign modal dialog does to its owner. The toolkit takes
    // it as a sign for all its visible windows, so the second one is disabled along with the
    // first, while the hidden one is left alone. Enabling the first undoes it for both.
    win::EnableWindow(a->hwnd, 0);
    for (uiNativeWindow* w : {a, b}) {
        EXPECT_EQ(w->modal_disabled, 1);
        EXPECT_EQ(win::IsWindowEnabled(w->hwnd), 0);
    }
    EXPECT_EQ(hidden->modal_disabled, 0);
    win::EnableWindow(a->hwnd, 1);
    for (uiNativeWindow* w : {a, b}) {
        EXPECT_EQ(w->modal_disabled, 0);
        EXPECT_NE(win::IsWindowEnabled(w->hwnd), 0);
    }
    // The toolkit's own enabling is no foreign modal window.
    _uint_window_set_insensitive(b, 1);
    EXPECT_EQ(a->modal_disabled, 0);
    EXPECT_NE(win::IsWindowEnabled(a->hwnd), 0);
}

TEST_F(NativeWindows, ACustomFrameIsAllClientAreaAndItsEdgesFollowTheResizeFlags) {
    constexpr uint32_t kFrame = kActivatable | UI_WIN_CUSTOM_FRAME | UI_WIN_DECORATED | UI_WIN_CAPTION;
    constexpr uint32_t kBoth = UI_WIN_WIDTH_RESIZABLE | UI_WIN_HEIGHT_RESIZABLE;
    // The edge column is the number Query puts into direction, and the hit column what the system
    // is told. An edge counts as far as its direction may be resized. Number 4 is the left edge
    // with both flags, but caption when just the height can change. Number 7 shrinks to the plain
    // left edge when just the width can. Number 0 is the client area.
    const struct {
        uint32_t flags;
        int32_t edge;
        int hit;
    } cases[] = {
        {kFrame | kBoth, 0, win::HTCLIENT},
        {kFrame | kBoth, 4, win::HTLEFT},
        {kFrame | kBoth, 9, win::HTBOTTOMRIGHT},
        {kFrame | UI_WIN_WIDTH_RESIZABLE, 2, win::HTCAPTION},
        {kFrame | UI_WIN_WIDTH_RESIZABLE, 7, win::HTLEFT},
        {kFrame | UI_WIN_WIDTH_RESIZABLE, 6, win::HTRIGHT},
        {kFrame | UI_WIN_HEIGHT_RESIZABLE, 4, win::HTCAPTION},
        {kFrame | UI_WIN_HEIGHT_RESIZABLE, 3, win::HTTOP},
        {kFrame | UI_WIN_HEIGHT_RESIZABLE, 8, win::HTBOTTOM},
        {kFrame, 1, win::HTCAPTION},
        {kFrame, 0, win::HTCLIENT},
    };
    for (const auto& c : cases) {
        uiNativeWindow* window = Shown(c.flags, {100, 100, 80, 60});
        win::Rect client;
        win::Rect outer;
        // Equal client and outer sizes mean that the system keeps no border of its own, so the
        // requested width of 80 is also the outer width.
        win::GetClientRect(window->hwnd, &client);
        win::GetWindowRect(window->hwnd, &outer);
        EXPECT_EQ(client.right, outer.right - outer.left);
        EXPECT_EQ(client.bottom, outer.bottom - outer.top);
        EXPECT_EQ(client.right, 80);
        edge_answer = c.edge;
        // A hit test carries screen coordinates: 110,120 is a point inside the window at 100,100.
        // The answer depends on the edge named by the query and not on where the point lies.
        EXPECT_EQ(win::SendMessageW(window->hwnd, win::WM_NCHITTEST, 0, win::Lparam(110 | (120 << 16))), c.hit)
            << std::hex << c.flags << " edge " << c.edge;
        _uint_window_release(&made_.back());
    }
    // A native frame keeps the system's frame and answers.
    uiNativeWindow* native = Shown(kActivatable | UI_WIN_DECORATED | UI_WIN_CAPTION | kBoth, {100, 100, 80, 60});
    win::Rect client;
    win::GetClientRect(native->hwnd, &client);
    // With a native frame the requested size is that of the client area, and the frame is added
    // around it, so the outer width has to exceed 80.
    EXPECT_EQ(client.right, 80);
    win::Rect outer;
    win::GetWindowRect(native->hwnd, &outer);
    EXPECT_GT(outer.right - outer.left, 80);
    EXPECT_EQ(win::SendMessageW(native->hwnd, win::WM_NCHITTEST, 0, win::Lparam(120 | (130 << 16))),
              win::HTCLIENT);
}

TEST_F(NativeWindows, AForeignRaiseKeepsTheSystemOrderThatOfTheStackingList) {
    uiNativeWindow* w[3] = {Shown(kActivatable, {10, 10, 50, 50}), Shown(kActivatable, {20, 20, 50, 50}),
                            Shown(kActivatable, {30, 30, 50, 50})};
    const auto toolkit_order = [&] { return SystemOrder({w[0], w[1], w[2]}); };
    const std::vector<uiNativeWindow*> listed{w[2], w[1], w[0]};
    ASSERT_EQ(toolkit_order(), listed);
    // Window 1 and window 0 are not the highest in the list. Each is raised directly through the
    // window system, and the order must read the same as before when the call returns.
    for (int i : {0, 1}) {
        win::SetWindowPos(w[i]->hwnd, win::HWND_TOP, 0, 0, 0, 0,
                          win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
        EXPECT_EQ(toolkit_order(), listed) << i;
    }
    // The list's own restacking still moves them.
    _uint_window_restack(&w[0], 1, 1, nullptr);
    EXPECT_EQ(toolkit_order(), (std::vector<uiNativeWindow*>{w[0], w[2], w[1]}));
}

TEST_F(NativeWindows, UiStateChangesReachTheWindowOnceEach) {
    uiNativeWindow* window = Shown(kActivatable);
    ASSERT_EQ(window->flags & (UI_WIN_SHOW_FOCUS | UI_WIN_SHOW_ACCELERATORS),
              UI_WIN_SHOW_FOCUS | UI_WIN_SHOW_ACCELERATORS);
    // The message carries the action in the low word and the affected bits in the high word.
    const auto change = [&](win::Wparam action, win::Wparam bits) {
        win::SendMessageW(window->hwnd, win::WM_CHANGEUISTATE, action | (bits << 16), 0);
    };
    // The steps build on each other and the calls column is a running total. Hiding focus twice
    // leaves the total at 1, since the second time changes nothing. Hiding accelerators makes it
    // 2, and clearing both bits with one message makes it 3, not 4.
    const struct {
        win::Wparam action;
        win::Wparam bits;
        uint32_t shown;
        int calls;
    } steps[] = {
        {win::UIS_SET, win::UISF_HIDEFOCUS, UI_WIN_SHOW_ACCELERATORS, 1},
        {win::UIS_SET, win::UISF_HIDEFOCUS, UI_WIN_SHOW_ACCELERATORS, 1},
        {win::UIS_SET, win::UISF_HIDEACCEL, 0, 2},
        {win::UIS_CLEAR, win::UISF_HIDEFOCUS | win::UISF_HIDEACCEL, UI_WIN_SHOW_FOCUS | UI_WIN_SHOW_ACCELERATORS, 3},
    };
    for (const auto& step : steps) {
        change(step.action, step.bits);
        EXPECT_EQ(window->flags & (UI_WIN_SHOW_FOCUS | UI_WIN_SHOW_ACCELERATORS), step.shown);
        EXPECT_EQ(ui_state_changes[window], step.calls);
    }
}

TEST_F(NativeWindows, TheCursorFollowsTheHitCode) {
    uiNativeWindow* window = Shown(kActivatable | UI_WIN_CUSTOM_FRAME | UI_WIN_WIDTH_RESIZABLE | UI_WIN_HEIGHT_RESIZABLE);
    window->cursor = win::LoadCursorW(nullptr, win::make_int_resource(win::IDC_IBEAM));
    const struct {
        int hit;
        uint16_t shape;
    } cases[] = {{win::HTCLIENT, win::IDC_IBEAM},     {win::HTCAPTION, win::IDC_IBEAM},
                 {win::HTLEFT, win::IDC_SIZEWE},      {win::HTBOTTOM, win::IDC_SIZENS},
                 {win::HTTOPLEFT, win::IDC_SIZENWSE}, {win::HTBOTTOMLEFT, win::IDC_SIZENESW}};
    for (const auto& c : cases) {
        // The low word of the last argument is the hit code and the high word the mouse message
        // that caused it. The cast to 16 bits keeps the code from spilling into the high word. The
        // answer 1 tells the system that the cursor has been set.
        EXPECT_EQ(win::SendMessageW(window->hwnd, win::WM_SETCURSOR, reinterpret_cast<win::Wparam>(window->hwnd),
                                    win::Lparam(uint16_t(c.hit) | (win::WM_MOUSEMOVE << 16))),
                  1);
        // System cursors loaded by number are shared, so loading the same one again gives the same
        // handle and the handles can be compared.
        EXPECT_EQ(win::GetCursor(), win::LoadCursorW(nullptr, win::make_int_resource(c.shape))) << c.hit;
    }
}

TEST_F(NativeWindows, PrintingAWindowExposesItUnlessItIsHiddenAndChecked) {
    uiNativeWindow* shown = Shown(kActivatable | UI_WIN_CUSTOM_FRAME);
    uiNativeWindow* hidden = Make(kActivatable);
    const win::Hdc screen = win::GetDC(nullptr);
    const win::Hdc dc = win::CreateCompatibleDC(screen);
    // A new memory context holds a bitmap of a single pixel. A bitmap of the window's default size
    // is selected in its place so that there is room to draw on.
    const win::Hbitmap bitmap = win::CreateCompatibleBitmap(screen, 80, 60);
    const win::Hgdiobj former = win::SelectObject(dc, bitmap);
    const auto dc_word = reinterpret_cast<win::Wparam>(dc);
    const struct {
        uiNativeWindow* window;
        win::Uint message;
        win::Lparam flags;
        size_t exposes;
    } cases[] = {
        {shown, win::WM_PRINTCLIENT, win::PRF_CLIENT | win::PRF_CHECKVISIBLE, 1},
        {shown, win::WM_PRINT, win::PRF_CLIENT | win::PRF_NONCLIENT, 1},
        {hidden, win::WM_PRINTCLIENT, win::PRF_CLIENT | win::PRF_CHECKVISIBLE, 0},
        {hidden, win::WM_PRINTCLIENT, win::PRF_CLIENT, 1},
    };
    // A visible window is exposed once per message. The hidden one is skipped when the flags ask
    // for a visibility check and is drawn when they do not. The expose is dispatched inside the
    // send, so the loop need not run.
    for (const auto& c : cases) {
        seen.clear();
        EXPECT_EQ(win::SendMessageW(c.window->hwnd, c.message, dc_word, c.flags), 0);
        EXPECT_EQ(Types(seen[c.window]), std::vector<uint32_t>(c.exposes, UI_EVENT_EXPOSE)) << c.message;
    }
    // The former bitmap goes back first, because a bitmap still selected into a context cannot be
    // deleted.
    win::SelectObject(dc, former);
    win::DeleteObject(bitmap);
    win::DeleteDC(dc);
    win::ReleaseDC(nullptr, screen);
}

TEST_F(NativeWindows, ACaptureTakenOutsideTheToolkitEndsTheGrab) {
    uiNativeWindow* window = Shown(kActivatable, {10, 10, 60, 60});
    uiNativeWindow* other = Shown(kActivatable, {200, 10, 60, 60});
    win::WndClassExW wc;
    wc.lpfnWndProc = win::DefWindowProcW;
    wc.hInstance = _uint_instance();
    wc.lpszClassName = u"native_test_capture";
    win::RegisterClassExW(&wc);
    const win::Hwnd foreign = win::CreateWindowExW(0, u"native_test_capture", u"", win::WS_POPUP | win::WS_VISIBLE,
                                                   400, 10, 50, 50, nullptr, nullptr, _uint_instance(), nullptr);
    // Losing the capture to another toolkit window does not end the grab for the program, while
    // losing it to a foreign window is reported once. The window system notifies the old holder
    // inside the call that sets the capture, so seen can be read straight after it.
    const struct {
        win::Hwnd taker;
        size_t lost;
    } cases[] = {{other->hwnd, 0}, {foreign, 1}};
    for (const auto& c : cases) {
        ASSERT_EQ(_uint_window_grab(window, 1), 0);
        ASSERT_EQ(win::GetCapture(), window->hwnd);
        seen.clear();
        win::SetCapture(c.taker);
        const std::vector<uint32_t> types = Types(seen[window]);
        EXPECT_EQ(size_t(std::count(types.begin(), types.end(), UI_EVENT_GRAB_LOST)), c.lost);
        // The grab is ended and the capture let go in both cases, so that the second round can
        // take the grab again from a clean start.
        _uint_window_grab(window, 0);
        win::ReleaseCapture();
    }
    win::DestroyWindow(foreign);
}

TEST_F(NativeWindows, TheSystemMenuOfACustomFrameFollowsTheWindowsFlags) {
    uiNativeWindow* window = Shown(kActivatable | UI_WIN_CUSTOM_FRAME | UI_WIN_SYSTEM_MENU | UI_WIN_MOVABLE |
                                   UI_WIN_CLOSE | UI_WIN_MINIMIZE);
    const win::Hmenu menu = win::GetSystemMenu(window->hwnd, 0);
    ASSERT_NE(menu, nullptr);
    // Opening a menu sends this message first, and the toolkit uses it to bring the items up to
    // date. Sent by hand, it updates the menu without showing it. The window lacks the resize and
    // maximize flags, so those items must come out grey, while move, minimize and close stay
    // usable.
    EXPECT_EQ(win::SendMessageW(window->hwnd, win::WM_INITMENU, reinterpret_cast<win::Wparam>(menu), 0), 0);
    const struct {
        win::Wparam command;
        bool greyed;
    } items[] = {{win::SC_SIZE, true},      {win::SC_MOVE, false},    {win::SC_MINIMIZE, false},
                 {win::SC_MAXIMIZE, true},  {win::SC_CLOSE, false},   {win::SC_RESTORE, true}};
    for (const auto& item : items) {
        // Setting the state it has reads it back.
        const int state = win::EnableMenuItem(menu, win::Uint(item.command), win::MF_BYCOMMAND | win::MF_GRAYED);
        EXPECT_EQ((state & int(win::MF_GRAYED)) != 0, item.greyed) << std::hex << item.command;
        // Asking for the state greyed the item as a side effect, so an item that was enabled is
        // enabled again.
        if (!item.greyed) {
            win::EnableMenuItem(menu, win::Uint(item.command), win::MF_BYCOMMAND | win::MF_ENABLED);
        }
    }
}

TEST_F(NativeWindows, TheSystemsMoveLoopLendsTheApplicationWindowAsOwner) {
    uiNativeWindow* a = Shown(kActivatable, {10, 10, 60, 60});
    uiNativeWindow* b = Shown(kActivatable, {200, 10, 60, 60});
    // Without this check, a window with no proxy would pass the comparison at the end by having no
    // owner.
    ASSERT_NE(a->owner_proxy, nullptr);
    // The message goes to one window, but the owner changes for both. While the loop runs the
    // application window owns them, and when it ends each goes back to its own proxy.
    win::SendMessageW(a->hwnd, win::WM_ENTERSIZEMOVE, 0, 0);
    for (uiNativeWindow* w : {a, b}) {
        EXPECT_EQ(win::GetWindow(w->hwnd, win::GW_OWNER), _uint_app_window());
    }
    win::SendMessageW(a->hwnd, win::WM_EXITSIZEMOVE, 0, 0);
    for (uiNativeWindow* w : {a, b}) {
        EXPECT_EQ(win::GetWindow(w->hwnd, win::GW_OWNER), w->owner_proxy);
    }
}

} // namespace

namespace {

TEST_F(NativeWindows, IconifyingAndRestoringAnInactiveWindowLeavesTheActiveOneAlone) {
    uiNativeWindow* a = Shown(kActivatable | UI_WIN_MINIMIZE, {10, 10, 60, 60});
    uiNativeWindow* b = Shown(kActivatable | UI_WIN_MINIMIZE | UI_WIN_DECORATED | UI_WIN_CAPTION, {200, 10, 60, 60});
    _uint_window_activate(a);
    ui_testing::run_until_idle();
    ASSERT_EQ(win::GetForegroundWindow(), a->hwnd);
    activations.clear();
    const struct {
        int on;
        bool iconic;
    } steps[] = {{1, true}, {0, false}};
    // The second window is iconified and then restored. After each step the first window must
    // still be in the foreground and no activation may have been reported, and the flag that holds
    // back activation callbacks must not be left set. An iconic window still counts as visible to
    // the system.
    for (const auto& step : steps) {
        _uint_window_iconify(b, step.on);
        ui_testing::run_until_idle();
        EXPECT_EQ(win::IsIconic(b->hwnd) != 0, step.iconic);
        EXPECT_EQ(b->iconified_state, step.on);
        EXPECT_NE(win::IsWindowVisible(b->hwnd), 0);
        EXPECT_EQ(win::GetForegroundWindow(), a->hwnd);
        EXPECT_EQ(activations[b], 0);
        EXPECT_EQ(b->flags & UI_WIN_NO_ACTIVATION_CALLBACKS, 0u);
    }
    // The round trip must not write the iconic size or position into the object.
    EXPECT_EQ(b->width, 60);
    EXPECT_EQ(b->x, 200);
}

TEST_F(NativeWindows, FullScreenOfAMaximizedCustomFrameCoversTheMonitorAndComesBackMaximized) {
    uiNativeWindow* w =
        Shown(kActivatable | UI_WIN_CUSTOM_FRAME | UI_WIN_MAXIMIZE | UI_WIN_WIDTH_RESIZABLE | UI_WIN_HEIGHT_RESIZABLE,
              {100, 100, 200, 150});
    const auto outer = [&] {
        win::Rect r;
        win::GetWindowRect(w->hwnd, &r);
        return std::vector<int>{r.left, r.top, r.right, r.bottom};
    };
    // Maximizing comes before full screen on purpose: leaving full screen has to return to the
    // maximized state and not to the normal one, and maximized_state stays 1 throughout, even
    // while the window covers the whole 1280 by 1024 monitor.
    _uint_window_maximize(w, 1);
    ui_testing::run_until_idle();
    ASSERT_NE(win::IsZoomed(w->hwnd), 0);
    EXPECT_EQ(w->maximized_state, 1u);
    _uint_window_set_fullscreen(w, 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(outer(), (std::vector<int>{0, 0, 1280, 1024}));
    EXPECT_EQ(w->width, 1280);
    EXPECT_EQ(w->height, 1024);
    EXPECT_EQ(w->maximized_state, 1u);
    _uint_window_set_fullscreen(w, 0);
    ui_testing::run_until_idle();
    EXPECT_NE(win::IsZoomed(w->hwnd), 0);
    EXPECT_EQ(w->maximized_state, 1u);
    // The normal rectangle survived both changes.
    _uint_window_maximize(w, 0);
    ui_testing::run_until_idle();
    // The window was made at 100,100 with 200 by 150. A custom frame adds no border, so the outer
    // rectangle is 100, 100, 300, 250.
    EXPECT_EQ(outer(), (std::vector<int>{100, 100, 300, 250}));
}

} // namespace

namespace {

// Answers the input method's questions as a text field does: the caret a little lower.
int CaretAnswer(uiEvent* event) {
    if (event->type == UI_EVENT_TEXT && event->kind == UI_TEXT_CARET_QUESTION) {
        // The answer is given by changing the rectangle inside the event. Adding 3 makes it differ
        // from the caret that was set, so the log shows whether the answer or the original was
        // used.
        event->data.rect.y += 3;
    }
    return Record(event);
}

TEST_F(NativeWindows, TheCompositionWindowGoesWhereTheWindowSaysItsCaretIs) {
    // The input method comes with the text-input flag.
    uiNativeWindow* window = Shown(kActivatable);
    _uint_window_set_flags(window, window->flags | UI_WIN_TEXT_INPUT);
    window->callbacks.event = CaretAnswer;
    _uint_window_activate(window);
    ui_testing::run_until_idle();
    // In the first case the area is empty, so the position is the caret's 5,5, and the answered
    // caret is 5,8. In the second the area's corner 18,4 is used, while the caret goes from 20,6
    // to 20,9. The caret keeps its size of 2 by 12 in both.
    const struct {
        uiRect caret;
        uiRect area;
        std::string line;
    } cases[] = {
        {{5, 5, 2, 12}, {0, 0, 0, 0}, "window 1 at 5,5 area 5,8 2x12"},
        {{20, 6, 2, 12}, {18, 4, 30, 16}, "window 1 at 18,4 area 20,9 2x12"},
    };
    for (const auto& c : cases) {
        wt::log_take();
        _uint_window_set_caret(window, &c.caret, &c.area);
        bool placed = false;
        for (const std::string& line : wt::log_take()) {
            // Both the prefix and the expected text have to be in the same line, since other parts
            // of the system write to this log as well.
            placed = placed || (line.find("ime") == 0 && line.find(c.line) != std::string::npos);
        }
        EXPECT_TRUE(placed) << c.line;
    }
    // The same place again sets nothing; a composition that starts also sets the font.
    wt::log_take();
    _uint_window_set_caret(window, &cases[1].caret, &cases[1].area);
    for (const std::string& line : wt::log_take()) {
        EXPECT_EQ(line.find("ime"), std::string::npos) << line;
    }
    win::SendMessageW(window->hwnd, win::WM_IME_STARTCOMPOSITION, 0, 0);
    bool font = false;
    for (const std::string& line : wt::log_take()) {
        font = font || (line.find("ime") == 0 && line.find(" font ") != std::string::npos);
    }
    EXPECT_TRUE(font);
}

} // namespace

namespace {

TEST_F(NativeWindows, ATitleChangeDrawsNoSystemCaptionOverACustomFrame) {
    const struct {
        uint32_t flags;
        bool caption_drawn;
    } cases[] = {
        {kActivatable | UI_WIN_DECORATED | UI_WIN_CAPTION | UI_WIN_CUSTOM_FRAME, false},
        {kActivatable | UI_WIN_DECORATED | UI_WIN_CAPTION, true},
    };
    for (const auto& c : cases) {
        uiNativeWindow* window = Shown(c.flags, {100, 100, 120, 80});
        // The whole window painted white, then a new title.
        const win::Hdc dc = win::GetWindowDC(window->hwnd);
        // Larger than the window on purpose; drawing is clipped to the window, so its frame is
        // covered too whatever the border sizes are.
        const win::Rect all{0, 0, 400, 400};
        win::FillRect(dc, &all, static_cast<win::Hbrush>(win::GetStockObject(win::WHITE_BRUSH)));
        win::ReleaseDC(window->hwnd, dc);
        win::SetWindowTextW(window->hwnd, u"Title");
        EXPECT_NE(win::IsWindowVisible(window->hwnd), 0);
        char16_t text[16] = {};
        win::GetWindowTextW(window->hwnd, text, 16);
        EXPECT_EQ(std::u16string(text), u"Title");
        const wt::Image image = wt::snapshot_window(window->hwnd, wt::Area::window);
        bool white = true;
        // Looks at row 10 from column 4 to 59, inside the caption strip, at four bytes per pixel.
        // A single pixel that is no longer white counts as a caption drawn by the title change.
        for (int x = 4; x < 60; ++x) {
            const uint8_t* p = &image.rgba[size_t(10 * image.width + x) * 4];
            white = white && p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
        EXPECT_EQ(!white, c.caption_drawn) << std::hex << c.flags;
        _uint_window_release(&made_.back());
    }
}

} // namespace

namespace {

TEST_F(NativeWindows, TheSystemMenuTellsThePointerWindowFirstAndActsOnTheChoice) {
    uiNativeWindow* window = Shown(kActivatable | UI_WIN_DECORATED | UI_WIN_CAPTION | UI_WIN_SYSTEM_MENU |
                                       UI_WIN_CLOSE | UI_WIN_MINIMIZE,
                                   {100, 100, 120, 80});
    _uint_window_activate(window);
    ui_testing::run_until_idle();
    constexpr auto kClose = win::Uint(win::SC_CLOSE);
    // The answer is what the menu is made to return, and types what the window sees before
    // anything is done about it. Each opening begins with a leave event. A key opening adds the
    // Down key press. Just the first case closes and just the last iconifies.
    const struct {
        const char* what;
        int opened_by;
        win::Uint answer;
        std::vector<uint32_t> types;
        int closes;
        int iconified;
    } cases[] = {
        // Opened by a key, the first item is selected with a Down key; Close is posted.
        {"key, close", UI_EVENT_KEY_PRESS, kClose, {UI_EVENT_LEAVE, UI_EVENT_KEY_PRESS}, 1, 0},
        {"button 3, nothing chosen", UI_EVENT_BUTTON3_PRESS, 0, {UI_EVENT_LEAVE}, 0, 0},
        {"button 1, minimize", UI_EVENT_BUTTON1_PRESS, win::Uint(win::SC_MINIMIZE), {UI_EVENT_LEAVE}, 0, 1},
    };
    int x = 140;
    for (const auto& c : cases) {
        // The pointer moves ten further each round, so there is a real motion each time and the
        // window becomes the pointer window again, which the menu needs in order to have someone
        // to send the leave to.
        wt::mouse_move(x += 10, 130);
        ui_testing::run_until_idle();
        ASSERT_EQ(_uint_get_pointer_window(), window) << c.what;
        seen.clear();
        closes.clear();
        wt::set_menu_answer(c.answer);
        _uint_window_system_menu(window, nullptr, c.opened_by);
        ui_testing::run_until_idle();
        std::vector<Seen> events = Take(window);
        // A minimized window's repaint is no part of the menu.
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const Seen& e) { return e.type == UI_EVENT_EXPOSE; }),
                     events.end());
        EXPECT_EQ(Types(events), c.types) << c.what;
        if (!events.empty()) {
            // The leave carries no real position; -1,-1 lies outside the window.
            EXPECT_EQ(events[0].x, -1) << c.what;
            EXPECT_EQ(events[0].y, -1) << c.what;
        }
        EXPECT_EQ(closes[window], c.closes) << c.what;
        EXPECT_EQ(window->iconified_state, c.iconified) << c.what;
    }
    wt::set_menu_answer(0);
    // Where it opens: at the anchor, kept off a rectangle of positive size, else at the pointer; a
    // key-opened menu does not animate, a button-3 one tracks the right button.
    const struct {
        uiRect anchor;
        bool anchored;
        int opened_by;
        std::string line;
    } places[] = {
        {{20, 30, 40, 10}, true, UI_EVENT_KEY_PRESS, "menu at 20,30 flags 0x4140 exclude 20,30,60,40"},
        {{20, 30, 0, 10}, true, UI_EVENT_BUTTON1_PRESS, "menu at 20,30 flags 0x1140"},
        {{}, false, UI_EVENT_BUTTON3_PRESS, "menu at " + std::to_string(x) + ",130 flags 0x1142"},
    };
    for (const auto& place : places) {
        wt::log_take();
        _uint_window_system_menu(window, place.anchored ? &place.anchor : nullptr, place.opened_by);
        std::vector<std::string> menus;
        for (const std::string& line : wt::log_take()) {
            if (line.rfind("menu at", 0) == 0) {
                menus.push_back(line);
            }
        }
        EXPECT_EQ(menus, std::vector<std::string>{place.line});
    }
    ui_testing::run_until_idle();
    // A hidden window opens no menu and tells no one.
    _uint_window_show(window, 1, 0, 0);
    seen.clear();
    // The menu is set to answer close. If it opened in spite of the window being hidden, the close
    // would be counted, so a count of 0 is a real check.
    wt::set_menu_answer(win::Uint(win::SC_CLOSE));
    _uint_window_system_menu(window, nullptr, UI_EVENT_KEY_PRESS);
    ui_testing::run_until_idle();
    wt::set_menu_answer(0);
    EXPECT_TRUE(Take(window).empty());
    EXPECT_EQ(closes[window], 0);
}

TEST_F(NativeWindows, AGestureBeginningAsksForTheToolkitsGestures) {
    uiNativeWindow* window = Shown(kActivatable, {100, 100, 120, 80});
    wt::log_take();
    wt::gesture(window->hwnd, win::GID_ZOOM, {150, 130}, 0, win::GF_BEGIN);
    std::vector<std::string> configs;
    for (const std::string& line : wt::log_take()) {
        // Searching backwards from position 0 matches at the start of the line alone. The
        // comparison below then demands exactly one such line, so the five gestures must be
        // configured together in a single call.
        if (line.rfind("gesture config", 0) == 0) {
            configs.push_back(line);
        }
    }
    // Zoom, pan without single-finger panning, gutter or inertia, rotate and both taps.
    EXPECT_EQ(configs, std::vector<std::string>{"gesture config 3:1/0 4:1/30 5:1/0 6:1/0 7:1/0"});
}

win::Lresult PlainProc(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

// A visible window of another kind than the toolkit's, with the default procedure.
win::Hwnd PlainWindow(win::Dword style, int x, int y, int width, int height, win::Hwnd parent) {
    win::WndClassExW wc;
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = _uint_instance();
    wc.lpszClassName = u"native_test_plain";
    // Each call registers the class again. From the second one on the system refuses the duplicate
    // and the first registration stays in use, so the result is not looked at.
    win::RegisterClassExW(&wc);
    return win::CreateWindowExW(0, u"native_test_plain", u"", style | win::WS_VISIBLE, x, y, width, height,
                                parent, nullptr, _uint_instance(), nullptr);
}

TEST_F(NativeWindows, TheFocusProxyNamesTheFocusedNativeWindowInsideTheWindowOnly) {
    uiNativeWindow* a = Shown(kActivatable, {50, 50, 200, 200});
    uiNativeWindow* b = Shown(kActivatable, {300, 50, 100, 100});
    uiNativeWindow* hidden = Make(kActivatable);
    const win::Hwnd child = PlainWindow(win::WS_CHILD, 10, 10, 50, 50, a->hwnd);
    _uint_window_activate(a);
    ui_testing::run_until_idle();
    // With the window itself focused the proxy is still another object, but it names the same
    // handle. Once the native child has the focus, a new call names the child. The proxy has to be
    // asked for again after the focus moves, and null means that the focus is outside the window
    // or that the window is hidden.
    uiNativeWindow* proxy = _uint_window_focus_proxy(a);
    ASSERT_NE(proxy, nullptr);
    EXPECT_NE(proxy, a);
    EXPECT_EQ(proxy->hwnd, a->hwnd);
    EXPECT_EQ(proxy->draw_hwnd, a->hwnd);
    EXPECT_EQ(proxy->instance, a->instance);
    EXPECT_EQ(proxy->callbacks.event, a->defaults->callbacks.event) << "a copy of the defaults";
    win::SetFocus(child);
    proxy = _uint_window_focus_proxy(a);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->hwnd, child);
    EXPECT_EQ(proxy->draw_hwnd, child);
    EXPECT_EQ(_uint_window_focus_proxy(b), nullptr) << "the focus is elsewhere";
    EXPECT_EQ(_uint_window_focus_proxy(hidden), nullptr);
    win::DestroyWindow(child);
}

TEST_F(NativeWindows, SettingTheFocusReturnWindowGivesThePreviousOneAndRefusesHiddenWindows) {
    uiNativeWindow* a = Shown(kActivatable);
    uiNativeWindow* b = Shown(kActivatable);
    uiNativeWindow* hidden = Make(kActivatable);
    // The answers follow the setting step by step. Setting the first window gives null, as none
    // was set; the second gives back the first. The hidden one is refused, also with null, and the
    // second stays in place, so null alone does not tell a first setting from a refusal.
    EXPECT_EQ(_uint_window_set_focus_return(a), nullptr);
    EXPECT_EQ(_uint_window_set_focus_return(b), a);
    EXPECT_EQ(_uint_window_set_focus_return(hidden), nullptr);
    EXPECT_EQ(_uint_get_focus_return_window(), b);
    EXPECT_EQ(_uint_window_set_focus_return(nullptr), b);
    EXPECT_EQ(_uint_get_focus_return_window(), nullptr);
    // A window whose caller let it go lives on the focus-return reference alone; dropping that frees
    // it, so it is not handed back.
    uiNativeWindow* left = _uint_window_new(sizeof(uiNativeWindow), nullptr, kActivatable, nullptr);
    _uint_window_show(left, 0, 0, 0);
    EXPECT_EQ(_uint_window_set_focus_return(left), nullptr);
    // Drops the caller's reference and nulls the local pointer, while the object lives on. Setting
    // another window then removes the last reference, so the previous window is gone by the time
    // the call returns, and null is the one answer that can be used.
    _uint_window_release(&left);
    EXPECT_EQ(_uint_window_set_focus_return(a), nullptr);
    EXPECT_EQ(_uint_window_set_focus_return(nullptr), a);
}

win::Lresult ForeignProc(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

// Another module may subclass a toolkit window: its class still names it, but only a class that
// fits the window's kind.
TEST_F(NativeWindows, ASubclassedWindowIsTheToolkitsWhenItsClassFitsItsKind) {
    uiNativeWindow* top = Make(0);
    uiNativeWindow* child = Make(0, {5, 6, 20, 10}, top->hwnd);
    // Has the class of a toolkit child but is a top-level popup. That mismatch is what makes the
    // lookup refuse it once its procedure no longer speaks for it.
    win::Hwnd stray = win::CreateWindowExW(0, UI_CLASS_CHILD, u"", win::WS_POPUP, 0, 0, 20, 20, nullptr,
                                           nullptr, _uint_instance(), nullptr);
    ASSERT_NE(stray, nullptr);
    const struct {
        win::Hwnd hwnd;
        int toolkit;
        const uiNativeWindow* object;
    } cases[] = {{top->hwnd, 1, top}, {child->hwnd, 1, child}, {stray, 0, nullptr}};
    for (const auto& c : cases) {
        // The original procedure is put back before the window is released, so that its
        // destruction is again handled by the procedure that was there before.
        const win::WndProc before = _uint_get_window_proc(c.hwnd);
        _uint_set_window_proc(c.hwnd, ForeignProc);
        uiNativeWindow* found = nullptr;
        EXPECT_EQ(_uint_window_from_handle(c.hwnd, &found), c.toolkit) << c.hwnd;
        EXPECT_EQ(found, c.object);
        _uint_set_window_proc(c.hwnd, before);
    }
    win::DestroyWindow(stray);
}

TEST_F(NativeWindows, AFailedCreationWritesTheSystemsCountsIntoTheTrailBeingRecorded) {
    _ui_trail_set_output_file_name("native_failed_creation.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("native");
    const std::string output = _ui_trail_output_file_name();
    const auto listed = [] {
        int n = 0;
        for (uiNativeWindow* w = _uint_window_first(1, 1); w != nullptr; w = _uint_window_next(w, 1, 1)) {
            ++n;
        }
        return n;
    };
    // Counted after the stream is open and before the failing creation, to be compared once the
    // window has been released.
    const int before = listed();
    // The owner proxy's creation fails first, then the window's own.
    wt::fail_next(wt::FailOp::window, 2);
    uiNativeWindow* window = Make(0);
    _ui_trail_output_enable(0);
    // The call still returns an object, just one without a handle. It stands in the stacking list
    // and holds a reference like any other, so callers have to check the handle and release the
    // object all the same.
    EXPECT_EQ(window->hwnd, nullptr);
    std::ifstream in(output);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A comment line of its own: the comment character, a blank and the counts.
    const std::regex counts("(^|\n)! [0-9a-f]{8} [0-9a-f]{4} [0-9a-f]{4} [0-9a-f]{4} [0-9a-f]{4}(\r?\n|$)");
    EXPECT_TRUE(std::regex_search(text, counts)) << text;
    // Released, it leaves the stacking list with its last reference.
    _uint_window_release(&made_.back());
    EXPECT_EQ(listed(), before);
}

TEST_F(NativeWindows, ACaretSetAgainUnchangedLeavesTheSystemCaretAlone) {
    uiNativeWindow* window = Shown(kActivatable | UI_WIN_TEXT_INPUT);
    _uint_window_activate(window);
    ui_testing::run_until_idle();
    const uiRect caret{5, 5, 2, 12};
    const uiRect area{0, 0, 60, 20};
    _uint_window_set_caret(window, &caret, &area);
    // The first setting went through the driver and is forgotten here. From now on the count is a
    // running total: 0 after the same values again, 1 after the caret moved from 5 to 9, and 2
    // after the input area was taken away with the caret unchanged.
    calls.clear();
    _uint_window_set_caret(window, &caret, &area);
    EXPECT_EQ(calls["focus"], 0) << "nothing changed, so the window system is not asked";
    const uiRect moved{9, 5, 2, 12};
    _uint_window_set_caret(window, &moved, &area);
    EXPECT_EQ(calls["focus"], 1);
    _uint_window_set_caret(window, &moved, nullptr);
    EXPECT_EQ(calls["focus"], 2) << "the input area went";
    EXPECT_EQ(window->caret.x, 9);
}

// Runs as the moved callback, that is, from inside the system's move loop and before that loop has
// let go of the capture.
void GrabWhenMoved(uiNativeWindow* window) {
    _uint_window_grab(window, 1);
}

TEST_F(NativeWindows, AGrabTakenDuringTheSystemsMoveLoopHoldsTheCaptureAfterIt) {
    uiNativeWindow* window = Shown(kActivatable | UI_WIN_MOVABLE, {100, 100, 120, 80});
    _uint_window_activate(window);
    ui_testing::run_until_idle();
    window->callbacks.moved = GrabWhenMoved;
    // The loop's first motion moves the window; the grab then taken goes to the application
    // window while the loop runs, and comes back to the window when it ends.
    wt::mouse_move(150, 130);
    wt::mouse_move(170, 140);
    // Returns when the system's loop has ended, so the checks below see the state after it. The
    // grab must then be with the window, both in the toolkit's record and as the system's capture,
    // and the window must no longer count as being moved.
    _uint_window_begin_move_size(window, 0);
    EXPECT_EQ(_uint_get_grab_window(), window);
    EXPECT_EQ(win::GetCapture(), window->hwnd);
    EXPECT_EQ(_uint_window_in_move_size(window), 0);
    _uint_window_grab(window, 0);
    EXPECT_EQ(win::GetCapture(), nullptr);
}

// The notch a custom frame cuts from its top-left corner whenever it is resized.
int notch = 0;

// Builds the window's rectangle and subtracts a square of notch by notch at the corner. The
// square's region is deleted here, while the resulting shape is handed to the toolkit and not
// touched again. A notch of 0 would leave the full rectangle.
void CutNotch(uiNativeWindow* window) {
    const win::Hrgn shape = win::CreateRectRgn(0, 0, window->width, window->height);
    const win::Hrgn cut = win::CreateRectRgn(0, 0, notch, notch);
    win::CombineRgn(shape, shape, cut, win::RGN_DIFF);
    win::DeleteObject(cut);
    _uint_window_set_region(window, shape);
}

// Tells whether a point in client coordinates is still waiting to be painted. The region must
// exist before the query, which merely fills it, and the last argument 0 asks for no erasing, so
// that looking does not change what is pending.
bool Pending(win::Hwnd hwnd, int x, int y) {
    const win::Hrgn update = win::CreateRectRgn(0, 0, 0, 0);
    win::GetUpdateRgn(hwnd, update, 0);
    const bool pending = win::PtInRegion(update, x, y) != 0;
    win::DeleteObject(update);
    return pending;
}

TEST_F(NativeWindows, AReshapedCustomFrameShowsTheWindowBelowWhereItsNewShapeCutsAway) {
    // Placed at 0,0 without a border, so its client coordinates are screen coordinates and the
    // points computed from the upper window's outer rectangle can be used for it directly.
    const win::Hwnd below = PlainWindow(win::WS_POPUP, 0, 0, 400, 300, nullptr);
    const struct {
        uint32_t flags;
        bool followed;
    } kinds[] = {{kActivatable | UI_WIN_CUSTOM_FRAME, true}, {kActivatable | UI_WIN_DECORATED, false}};
    for (const auto& kind : kinds) {
        uiNativeWindow* window = Shown(kind.flags, {100, 100, 120, 80});
        window->callbacks.configured = CutNotch;
        win::Rect outer;
        win::GetWindowRect(window->hwnd, &outer);
        const struct {
            int notch;
            int width;
            bool uncovered;
        } steps[] = {
            {20, 160, true},  // the first shape cuts a notch out of what was the whole window
            {10, 170, false}, // a smaller notch uncovers nothing
            {30, 180, true},  // a larger one uncovers the band between
        };
        for (const auto& step : steps) {
            // Lets everything be painted, so whatever is pending after the resize was caused by
            // the resize. The check that follows confirms it for a point of the later, larger
            // notch.
            ui_testing::run_until_idle();
            ASSERT_FALSE(Pending(below, outer.left + 25, outer.top + 25));
            // Set before the resize, because the configured callback reads it while the size
            // change is still being handled.
            notch = step.notch;
            // Sized from outside, as by the user: the window reshapes itself when it hears of it.
            win::SetWindowPos(window->hwnd, nullptr, 0, 0, step.width, 100,
                              win::SWP_NOMOVE | win::SWP_NOZORDER);
            ASSERT_EQ(window->width, step.width - window->inset_left - window->inset_right);
            // Five pixels inside the corner of the new notch. For 20 that is 15, which was covered
            // before. For 10 it is 5, which was already open and painted. For 30 it is 25, in the
            // band between 10 and 30 that has just opened.
            const int inside = step.notch - 5;
            EXPECT_EQ(Pending(below, outer.left + inside, outer.top + inside),
                      step.uncovered && kind.followed)
                << std::hex << kind.flags << std::dec << " notch " << step.notch;
            EXPECT_FALSE(Pending(below, outer.left + 50, outer.top + 50)) << "still covered";
        }
        ui_testing::run_until_idle();
        _uint_window_release(&made_.back());
    }
    win::DestroyWindow(below);
}

int queued_ran = 0;

// Returns 1 so that the queue takes the action as done and does not offer it again; the count
// would otherwise exceed one.
int RunQueued(int, void*) {
    ++queued_ran;
    return 1;
}

// The type is registered on the first call and kept in a static, since an action type has to be
// registered once however often the window moves.
void QueueOnMove(uiNativeWindow*) {
    static const int type = aq_register_action_type("native test move", RunQueued, nullptr);
    aq_enqueue_action(type, nullptr);
}

TEST_F(NativeWindows, WorkQueuedWhileTheSystemMovesAWindowRunsBeforeTheMoveEnds) {
    uiNativeWindow* window = Shown(kActivatable | UI_WIN_MOVABLE, {100, 100, 120, 80});
    _uint_window_activate(window);
    ui_testing::run_until_idle();
    window->callbacks.moved = QueueOnMove;
    queued_ran = 0;
    // Moved by the program: the event loop runs what the move queued.
    win::SetWindowPos(window->hwnd, nullptr, 110, 100, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
    // The move is made directly and no loop has run, so the action must still be waiting here.
    EXPECT_EQ(_ui_krn_actions_pending(), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(queued_ran, 1);
    // Moved in the system's loop, where the event loop does not run.
    queued_ran = 0;
    // Both keys are put into the queue before the loop starts and are read by it: the arrow moves
    // the window and Return ends the loop. Without the second the call below would not come back.
    wt::key(win::VK_RIGHT);
    wt::key(win::VK_RETURN);
    _uint_window_begin_move_size(window, 0);
    // The window stood at 110 after the first move, and one arrow step adds 8. The action count is
    // read without running the toolkit's loop again, so the action must have run within the move.
    EXPECT_EQ(window->x, 118) << "the loop moved the window one step";
    EXPECT_EQ(queued_ran, 1);
    EXPECT_EQ(_ui_krn_actions_pending(), 0);
}

TEST_F(NativeWindows, RestackingMoreWindowsThanTheSharedOwnerArrayHoldsKeepsOrderAndOwners) {
    constexpr int kCount = 20;
    std::vector<uiNativeWindow*> w;
    std::vector<win::Hwnd> owners;
    // Owners are stored under the same index as their window, which lets the final loop check each
    // pair after the order has been turned round completely.
    for (int i = 0; i < kCount; ++i) {
        w.push_back(Shown(0, {10 + i, 10 + i, 50, 50}));
        owners.push_back(win::GetWindow(w.back()->hwnd, win::GW_OWNER));
    }
    // The list holds the last shown on top; the group asks for the reverse, first highest.
    std::vector<uiNativeWindow*> group(w.begin(), w.end());
    _uint_window_restack(group.data(), kCount, 1, nullptr);
    EXPECT_EQ(ListOrder(), group);
    EXPECT_EQ(SystemOrder(w), group);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(win::GetWindow(w[i]->hwnd, win::GW_OWNER), owners[i]) << i;
    }
}

TEST_F(NativeWindows, InASessionWithoutAnInputMethodLanguageNoInterimCharacterComes) {
    // The result depends on the language of the session, so the test states its condition first
    // and stops where it does not hold.
    ASSERT_EQ(_ui_lang_is_multibyte_or_generic(), 0);
    uiNativeWindow* window = Shown(kActivatable | UI_WIN_TEXT_INPUT);
    seen.clear();
    win::SendMessageW(window->hwnd, win::WM_IME_COMPOSITION, 0xAC00, 0x6000);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Take(window).empty());
}

// The size of an icon's colour bitmap, 0 by 0 for no icon.
std::vector<int> IconSize(win::Lresult handle) {
    win::IconInfo info;
    // Also gives 0 by 0 for a handle whose icon has been destroyed, because the query fails on it.
    // The icon test uses this to see that icons go with their window. A successful query creates
    // two new bitmaps that belong to the caller, so both are deleted here.
    if (handle == 0 || win::GetIconInfo(reinterpret_cast<win::Hicon>(handle), &info) == 0) {
        return {0, 0};
    }
    win::BitmapDesc bitmap;
    win::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    win::DeleteObject(info.hbmColor);
    win::DeleteObject(info.hbmMask);
    return {bitmap.bmWidth, bitmap.bmHeight};
}

TEST_F(NativeWindows, IconsAreMadeAtTheSystemsSizesForTheWindowAndItsProxyAndGoWithIt) {
    std::vector<uint8_t> red;
    for (int i = 0; i < 8 * 8; ++i) {
        red.insert(red.end(), {255, 0, 0, 255});
    }
    // Eight by eight pixels of opaque red at 32 bits each. The frame points into the vector and
    // does not own the pixels, so the vector must outlive the call that adds the image.
    uiImageFrame frame{
        UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 8, 8, 32, -1, -1, red.data()};
    const DBHandle image = _ui_image_add("native test icon", &frame);
    ASSERT_NE(image, DB_NULL_HANDLE);
    // Computed from the system's metrics and scaled, as the toolkit must do. The 8 by 8 source
    // matches neither size on purpose, so a handle of the right size has to come from scaling.
    const std::vector<int> big{_ui_scale_by_dpi(win::GetSystemMetrics(win::SM_CXICON)),
                               _ui_scale_by_dpi(win::GetSystemMetrics(win::SM_CYICON))};
    const std::vector<int> small{_ui_scale_by_dpi(win::GetSystemMetrics(win::SM_CXSMICON)),
                                 _ui_scale_by_dpi(win::GetSystemMetrics(win::SM_CYSMICON))};
    const std::vector<int> none{0, 0};
    const struct {
        const char* what;
        uint32_t flags;
        std::vector<int> small;
    } cases[] = {
        {"own taskbar button", kActivatable | UI_WIN_TASKBAR_BUTTON, small},
        // Close button, caption and border alone: a dialog-template window, without small icon.
        {"dialog template", kActivatable | UI_WIN_CLOSE | UI_WIN_CAPTION | UI_WIN_DECORATED, none},
    };
    for (const auto& c : cases) {
        uiNativeWindow* window = Shown(c.flags);
        // The large image stands in for a small one not given.
        _uint_window_set_icons(window, DB_NULL_HANDLE, DB_NULL_HANDLE, image);
        // The proxy gets the same icons as the window, so both handles are asked. The dialog
        // window differs in the small icon alone, where 0 by 0 is expected for the window and its
        // proxy.
        for (const win::Hwnd hwnd : {window->hwnd, window->owner_proxy}) {
            ASSERT_NE(hwnd, nullptr) << c.what;
            EXPECT_EQ(IconSize(win::SendMessageW(hwnd, win::WM_GETICON, win::ICON_BIG, 0)), big) << c.what;
            EXPECT_EQ(IconSize(win::SendMessageW(hwnd, win::WM_GETICON, win::ICON_SMALL, 0)), c.small)
                << c.what;
        }
        // The handle is fetched while the window lives and examined after the release, when the
        // size 0 by 0 shows that the icon was destroyed and not leaked.
        const win::Lresult made = win::SendMessageW(window->hwnd, win::WM_GETICON, win::ICON_BIG, 0);
        _uint_window_release(&made_.back());
        EXPECT_EQ(IconSize(made), none) << c.what << ": destroyed with the window";
    }
    // A child window has neither its own icons nor a proxy to carry them.
    uiNativeWindow* parent = Shown(kActivatable);
    uiNativeWindow* child = Make(0, {0, 0, 20, 20}, parent->hwnd);
    _uint_window_set_icons(child, DB_NULL_HANDLE, DB_NULL_HANDLE, image);
    EXPECT_EQ(win::SendMessageW(child->hwnd, win::WM_GETICON, win::ICON_BIG, 0), 0);
}

TEST_F(NativeWindows, AGrabTakenFromAForeignCaptureWithAButtonDownMakesTheMotionsDrags) {
    uiNativeWindow* window = Shown(kActivatable, {300, 100, 80, 60});
    const win::Hwnd foreign = PlainWindow(win::WS_POPUP, 50, 50, 100, 100, nullptr);
    const struct {
        wt::MouseButton button;
        uint32_t motion;
    } cases[] = {
        {wt::MouseButton::left, UI_EVENT_BUTTON1_MOTION},
        {wt::MouseButton::right, UI_EVENT_BUTTON3_MOTION},
    };
    int x = 60;
    for (const auto& c : cases) {
        // The press lands on the foreign window, at x 65 and then 70, so the toolkit gets no press
        // event. When it takes the grab it has to find out for itself which button is down.
        wt::mouse_press(c.button, x += 5, 60);
        win::SetCapture(foreign);
        ui_testing::run_until_idle();
        seen.clear();
        ASSERT_EQ(_uint_window_grab(window, 1), 0);
        EXPECT_EQ(win::GetCapture(), window->hwnd);
        wt::mouse_move(x + 20, 70);
        ui_testing::run_until_idle();
        // The capture's change moves the pointer too: every motion is a drag of the held button.
        const std::vector<uint32_t> types = Types(Take(window));
        ASSERT_FALSE(types.empty());
        // Compares with a list of the same length holding one type, so a single plain motion among
        // the drags fails the check, whatever the number of motions is.
        EXPECT_EQ(types, std::vector<uint32_t>(types.size(), c.motion));
        wt::mouse_release(c.button);
        ui_testing::run_until_idle();
        _uint_window_grab(window, 0);
    }
    win::DestroyWindow(foreign);
}

TEST_F(NativeWindows, HidingTheFocusWindowActivatesTheFocusReturnWindowInTheSameBatch) {
    uiNativeWindow* back = Shown(kActivatable, {10, 10, 60, 60});
    uiNativeWindow* front = Shown(kActivatable, {200, 10, 60, 60});
    _uint_window_activate(front);
    ui_testing::run_until_idle();
    ASSERT_EQ(_uint_get_focus_window(), front);
    _uint_window_set_focus_return(back);
    calls.clear();
    // The address of a single pointer serves as an array of one. One call of the batch slot is
    // expected to hide the window and activate the return window together, so there is no moment
    // in which the system picks an active window itself.
    _uint_window_show_many(&front, 1, 1, 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(calls["show_batch"], 1);
    EXPECT_EQ(win::GetActiveWindow(), back->hwnd);
    EXPECT_EQ(win::IsWindowVisible(front->hwnd), 0);
    // Takes the reference away again, as the setting is global and would otherwise carry over to
    // the next test.
    _uint_window_set_focus_return(nullptr);
}

TEST_F(NativeWindows, AHiddenWindowMaximizedOnlyNotesItAndShowsMaximized) {
    uiNativeWindow* window = Make(kActivatable | UI_WIN_MAXIMIZE | UI_WIN_DECORATED | UI_WIN_CAPTION);
    _uint_window_maximize(window, 1);
    EXPECT_EQ(window->maximized_state, 1u);
    EXPECT_EQ(win::IsZoomed(window->hwnd), 0) << "only noted while hidden";
    // Showing through the batch path has to apply the state noted before. The next test does the
    // same through the single-window path, as the two go through different driver slots.
    _uint_window_show_many(&window, 1, 0, 1);
    ui_testing::run_until_idle();
    EXPECT_NE(win::IsZoomed(window->hwnd), 0);
}

TEST_F(NativeWindows, AHiddenWindowMaximizedShowsMaximizedWhenShownAlone) {
    uiNativeWindow* window = Make(kActivatable | UI_WIN_MAXIMIZE | UI_WIN_DECORATED | UI_WIN_CAPTION);
    _uint_window_maximize(window, 1);
    _uint_window_show(window, 0, 0, 0);
    ui_testing::run_until_idle();
    EXPECT_NE(win::IsZoomed(window->hwnd), 0);
    EXPECT_EQ(window->maximized_state, 1u);
}

// A window whose expose handler releases it: the paint ends on the window it began on, and the
// procedure reads no freed record.
uiNativeWindow* released_on_expose = nullptr;

// Releasing through the global nulls it, so a second expose does not match and the window is let
// go once. Record is left out here, since nothing is checked about the events of this window.
int ReleaseOnExpose(uiEvent* event) {
    if (event->type == UI_EVENT_EXPOSE && event->window == released_on_expose) {
        _uint_window_release(&released_on_expose);
    }
    return 0;
}

TEST_F(NativeWindows, AnExposeHandlerMayReleaseItsOwnWindow) {
    uiWindowCallbacks callbacks;
    callbacks.event = ReleaseOnExpose;
    released_on_expose = _uint_window_new(sizeof(uiNativeWindow), &callbacks, 0, nullptr);
    const uiRect rect{40, 40, 30, 30};
    _uint_window_set_rect(released_on_expose, &rect);
    // Copied before the window is shown, because the object holding the handle is gone by the time
    // the handle is checked.
    const win::Hwnd hwnd = released_on_expose->hwnd;
    _uint_window_show(released_on_expose, 0, 0, 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(released_on_expose, nullptr) << "the expose came and released the window";
    EXPECT_EQ(win::IsWindow(hwnd), 0);
    // Painting goes on for the windows that stay.
    uiNativeWindow* other = Shown(0, {40, 40, 30, 30});
    seen.clear();
    win::InvalidateRect(other->hwnd, nullptr, 1);
    ui_testing::run_until_idle();
    const std::vector<uint32_t> types = Types(Take(other));
    EXPECT_NE(std::find(types.begin(), types.end(), uint32_t(UI_EVENT_EXPOSE)), types.end());
}

TEST_F(NativeWindows, ATopmostWindowInARestackGroupKeepsItsPlace) {
    uiNativeWindow* w[3] = {Shown(0, {10, 10, 50, 50}), Shown(0, {20, 20, 50, 50}),
                            Shown(0, {30, 30, 50, 50})};
    // Made topmost from outside (the toolkit's own z-order fix-up would keep it in the list's band).
    win::SetWindowLongPtrW(w[1]->hwnd, win::GWL_EXSTYLE,
                           win::GetWindowLongPtrW(w[1]->hwnd, win::GWL_EXSTYLE) | win::WS_EX_TOPMOST);
    const win::Hwnd owner = win::GetWindow(w[1]->hwnd, win::GW_OWNER);
    // The group asks for 0 above 1 above 2; the topmost one stays over both.
    _uint_window_restack(w, 3, 1, nullptr);
    // Window 1 stays highest in the system although the group asked for 0 above it. The other two
    // still take the requested order among themselves, 0 above 2, so one topmost window does not
    // spoil the rest of the restack.
    EXPECT_EQ(SystemOrder({w[0], w[1], w[2]}), (std::vector<uiNativeWindow*>{w[1], w[0], w[2]}));
    EXPECT_EQ(win::GetWindow(w[1]->hwnd, win::GW_OWNER), owner);
}

TEST_F(NativeWindows, AnEmbeddedWindowMovedAndResizedIsFittedToItsParent) {
    const win::Hwnd frame = PlainWindow(win::WS_POPUP, 0, 0, 200, 150, nullptr);
    uiNativeWindow* embedded = Make(0, {0, 0, 10, 10}, frame);
    ASSERT_EQ(embedded->foreign_parent, frame);
    const uiRect rect{5, 6, 70, 80};
    // The request for 5,6 and 70 by 80 is replaced as a whole: the object and the native window
    // both end at 0,0 with the parent's 200 by 150. An embedded window has no say in its place or
    // its size.
    _uint_window_set_rect(embedded, &rect);
    EXPECT_EQ((std::vector<int>{embedded->x, embedded->y, embedded->width, embedded->height}),
              (std::vector<int>{0, 0, 200, 150}));
    win::Rect placed;
    win::GetClientRect(embedded->hwnd, &placed);
    EXPECT_EQ(placed.right, 200);
    EXPECT_EQ(placed.bottom, 150);
    _uint_window_release(&made_.back());
    win::DestroyWindow(frame);
}

std::vector<win::Hwnd> capture_seen;

// Asks who holds the capture while the event is being handled, a state that is gone again when the
// sending call returns.
int NoteCapture(uiEvent*) {
    capture_seen.push_back(win::GetCapture());
    return 0;
}

TEST_F(NativeWindows, AForwardingChildThatCapturedThePointerLendsItForEachMessageAndGetsItBack) {
    uiNativeWindow* window = Shown(kActivatable, {50, 50, 200, 200});
    window->callbacks.event = NoteCapture;
    const win::Hwnd child = PlainWindow(win::WS_CHILD, 10, 10, 50, 50, window->hwnd);
    _uint_window_set_forward_child_input(window, 1);
    win::SetCapture(child);
    capture_seen.clear();
    for (int x : {3, 7}) {
        // Two moves are sent so that the hand-over is seen to repeat: after each message the child
        // holds the capture again, and the second message must still find it there to borrow.
        win::SendMessageW(child, win::WM_MOUSEMOVE, 0, win::Lparam(x | (4 << 16)));
        EXPECT_EQ(win::GetCapture(), child) << x;
    }
    // While the toolkit window handles a message, it holds the capture itself.
    EXPECT_EQ(capture_seen, (std::vector<win::Hwnd>{window->hwnd, window->hwnd}));
    win::ReleaseCapture();
    _uint_window_set_forward_child_input(window, 0);
    win::DestroyWindow(child);
}

TEST_F(NativeWindows, AGrabWindowTakesOtherWindowsPressesInItsOwnCoordinates) {
    uiNativeWindow* grabber = Shown(kActivatable, {50, 50, 100, 100});
    uiNativeWindow* other = Shown(kActivatable, {300, 60, 100, 100});
    ASSERT_EQ(_uint_window_grab(grabber, 1), 0);
    seen.clear();
    // Sent straight to the other window, so the toolkit itself has to redirect the press; with
    // real input the system's capture would already have done that.
    win::SendMessageW(other->hwnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::Lparam(5 | (7 << 16)));
    const std::vector<Seen> got = Take(grabber);
    ASSERT_EQ(Types(got), std::vector<uint32_t>{UI_EVENT_BUTTON1_PRESS});
    // 300 + 5 - 50 and 60 + 7 - 50: the point in the grab window's client space.
    EXPECT_EQ(got[0].x, 255);
    EXPECT_EQ(got[0].y, 17);
    EXPECT_TRUE(seen[other].empty());
    // Ends the press before the grab is given up, so that no button stays recorded as held.
    win::SendMessageW(other->hwnd, win::WM_LBUTTONUP, 0, win::Lparam(5 | (7 << 16)));
    _uint_window_grab(grabber, 0);
}

TEST_F(NativeWindows, AButtonReleasedOutsideTheToolkitEndsTheImplicitGrabAtTheNextMotion) {
    uiNativeWindow* window = Shown(kActivatable, {50, 50, 100, 100});
    win::SendMessageW(window->hwnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::Lparam(10 | (10 << 16)));
    ASSERT_EQ(_uint_event_held_button(), UI_BUTTON1);
    seen.clear();
    // The release went elsewhere: the next motion comes without the button.
    win::SendMessageW(window->hwnd, win::WM_MOUSEMOVE, 0, win::Lparam(12 | (10 << 16)));
    EXPECT_EQ(Types(Take(window)), std::vector<uint32_t>{UI_EVENT_MOTION});
    EXPECT_EQ(_uint_event_held_button(), 0u);
}

TEST_F(NativeWindows, TouchPressesAreTouchContactsUnlessAnotherButtonIsHeld) {
    uiNativeWindow* window = Shown(kActivatable, {50, 50, 100, 100});
    const struct {
        const char* what;
        wt::InputSource source;
        bool right_held;
        uint32_t press;
    } cases[] = {
        {"touch", wt::InputSource::touch, false, UI_EVENT_TOUCH},
        {"touch with the right button held", wt::InputSource::touch, true, UI_EVENT_BUTTON1_PRESS},
        {"pen", wt::InputSource::pen, false, UI_EVENT_BUTTON1_PRESS},
        {"mouse", wt::InputSource::mouse, false, UI_EVENT_BUTTON1_PRESS},
    };
    for (const auto& c : cases) {
        if (c.right_held) {
            // Pressed while the source is still the mouse, so that it is an ordinary held button
            // by the time the touch comes. That is what turns the touch into a normal press.
            wt::mouse_press(wt::MouseButton::right, 80, 80);
        }
        ui_testing::run_until_idle();
        seen.clear();
        wt::set_input_source(c.source);
        wt::mouse_press(wt::MouseButton::left, 80, 80);
        ui_testing::run_until_idle();
        // Switched back after the press has been handled and before the release, so that the
        // source applies to this one press and later input counts as the mouse again.
        wt::set_input_source(wt::InputSource::mouse);
        const std::vector<uint32_t> types = Types(Take(window));
        EXPECT_NE(std::find(types.begin(), types.end(), c.press), types.end()) << c.what;
        wt::mouse_release(wt::MouseButton::left, 80, 80);
        if (c.right_held) {
            wt::mouse_release(wt::MouseButton::right, 80, 80);
        }
        ui_testing::run_until_idle();
    }
}

TEST_F(NativeWindows, APointerCrossingWithTheSecondDetailBitGivesNoEvent) {
    uiNativeWindow* window = Shown(kActivatable, {50, 50, 100, 100});
    const struct {
        win::Uint message;
        win::Wparam wp;
        std::vector<uint32_t> types;
    } cases[] = {
        {UI_WM_POINTER_ENTER, 0, {UI_EVENT_ENTER}},
        {UI_WM_POINTER_ENTER, win::Wparam(1) << 17, {}},
        {UI_WM_POINTER_LEAVE, 0, {UI_EVENT_LEAVE}},
        {UI_WM_POINTER_LEAVE, win::Wparam(1) << 17, {}},
    };
    for (const auto& c : cases) {
        seen.clear();
        // Both messages are sent with and without bit 17 of the first argument. Without it one
        // enter or one leave arrives; with it the list must be empty, so not even another kind of
        // event may come instead.
        win::SendMessageW(window->hwnd, c.message, c.wp, win::Lparam(10 | (10 << 16)));
        EXPECT_EQ(Types(Take(window)), c.types) << std::hex << c.message << " " << c.wp;
    }
}

} // namespace
