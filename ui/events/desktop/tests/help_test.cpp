// Help bubbles on the virtual clock: the help delay, the quick show after a recent bubble, hiding on a
// press, message help by help type, the bubble's place by the screen's edges, and help tags.
#include "ui/events/desktop/help.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/events/desktop_services.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/krn.h"
#include "ui/testing/fixture.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/fonts.h"
#include "ui/native/text/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace win = plat::win;

// Text and device of each message help, in order of arrival. It stands at namespace scope because
// the message function is a plain function pointer without a context argument. It outlives a
// single test, so SetUp empties it.
std::vector<std::pair<std::u16string, std::string>> messages;

// Both strings are copied into the entry, so a test can compare them long after the call. Neither
// pointer may be null. The clearing message must therefore arrive as an empty text, which is what
// the tests compare with.
void RecordMessage(const char16_t* text, const char* device) {
    messages.emplace_back(text, device);
}

// Gives each test a fresh dialog "helped" with its own help settings and an empty message list.
// Time moves only as far as a test advances it, so a delay can be checked to the millisecond:
// hidden after 999, shown after 1 more.
class Help : public ::testing::Test {
protected:
    // The toolkit is started once for the whole suite; only the dialog is made and destroyed
    // around each test.
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
    }
    void SetUp() override {
        // Buttons a and b get a help text below. The third stays without one, for the test of a
        // component that has nothing to show.
        ASSERT_EQ(ui_testing::create_device("helped", "(Dialog helped (Components (PushButton a) (PushButton b)"
                                                      " (PushButton silent)) (Resources))"),
                  0);
        // A delay of 1000 ms and a reset window of 500 ms are the numbers most tests count with;
        // tests that need others call SetHelp again.
        SetHelp("helped", UI_POP_HELP, 1000, 500);
        ASSERT_EQ(_ui_attr_modify(C("a"), uiattr::kHelpText, reinterpret_cast<intptr_t>(u"Opens the file"), 1), 0);
        ASSERT_EQ(_ui_attr_modify(C("b"), uiattr::kHelpText, reinterpret_cast<intptr_t>(u"Saves it"), 1), 0);
        _ui_help_set_message_function(RecordMessage);
        messages.clear();
        // The bubble is placed by the pointer, so each test starts from the same spot, clear of
        // the screen's edges.
        _ui_set_mouse_position(200, 200);
        ui_testing::run_until_idle();
    }
    void TearDown() override {
        // Ends a bubble or a running delay that the test left on a. It comes before the clock
        // moves, so that the reset window is counted from this leave.
        _ui_help_event(C("a"), UI_HELP_LEAVE);
        // Outside the reset window, so the next test starts afresh.
        ui_testing::advance(1000);
        // Unhooked before the dialog goes, so that destroying it cannot add messages.
        _ui_help_set_message_function(nullptr);
        ui_testing::destroy_device("helped");
    }

    // The dialog's help settings come from its resource; the store takes them directly.
    static void SetHelp(const char* device, int type, int delay, int reset) {
        // The dialog is found as a component under its own device's name, hence the same string
        // twice.
        const DBHandle dialog = ui_testing::component(device, device);
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpType, type, 1), 0);
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpTimer, delay, 1), 0);
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpReset, reset, 1), 0);
    }
    // Looked up again at each use, since the dialog and its handles change from test to test.
    static DBHandle C(const char* name) { return ui_testing::component("helped", name); }
    static bool Visible() { return _ui_help_bubble_view().visible != 0; }
};

// Walks one timeline: a full wait on a, a quick show on b within the window, then a full wait
// again after the window has run out.
TEST_F(Help, TheBubbleWaitsTheHelpDelayThenComesQuickly) {
    _ui_help_event(C("a"), UI_HELP_ENTER);
    ui_testing::advance(999);
    EXPECT_FALSE(Visible());
    ui_testing::advance(1);
    ASSERT_TRUE(Visible());
    // The mode tells the two ways of showing apart: 4 after the whole delay, 2 for the quick show
    // checked further down.
    EXPECT_EQ(_ui_help_bubble_view().mode, 4);
    // Leaving and entering another within the reset delay: 50 ms, without animation.
    _ui_help_event(C("a"), UI_HELP_LEAVE);
    EXPECT_FALSE(Visible());
    // 300 ms lie inside the 500 ms reset window, so b counts as following a recent bubble and
    // needs 50 ms instead of 1000.
    ui_testing::advance(300);
    _ui_help_event(C("b"), UI_HELP_ENTER);
    ui_testing::advance(49);
    EXPECT_FALSE(Visible());
    ui_testing::advance(1);
    ASSERT_TRUE(Visible());
    EXPECT_EQ(_ui_help_bubble_view().mode, 2);
    // Past the reset delay outside, the next bubble waits the whole delay again.
    _ui_help_event(C("b"), UI_HELP_LEAVE);
    // 600 ms exceed the 500 ms window, so the quick show is forfeited and the count goes back to
    // 999 + 1.
    ui_testing::advance(600);
    _ui_help_event(C("a"), UI_HELP_ENTER);
    ui_testing::advance(999);
    EXPECT_FALSE(Visible());
    ui_testing::advance(1);
    EXPECT_TRUE(Visible());
}

// Delays the timers cannot take: a help delay of 0 shows at once, none (a component without a device
// reads -1) shows nothing, and a reset window of 0 is over at once. None of them is reported.
TEST_F(Help, DelaysOfZeroOrLessNeedNoTimer) {
    // One pair of settings, with what is seen right after entering a, what is seen 1000 ms later,
    // and how long b then takes.
    struct Case {
        int delay;
        int reset;
        bool shown_at_once;
        bool shown_after_delay;
        int quick_wait; // ms the next component's bubble takes after a leave, -1 for none shown
    };
    // The first row keeps a 500 ms window, so b follows after the quick 50 ms. In the last two
    // rows the window is over as soon as a is left, so b waits the full 1000 ms. With a delay of
    // -1 neither button ever shows a bubble.
    const Case cases[] = {
        {0, 500, true, true, 50},
        {-1, 500, false, false, -1},
        {1000, 0, false, true, 1000},
        {1000, -1, false, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delay) + " " + std::to_string(c.reset));
        SetHelp("helped", UI_POP_HELP, c.delay, c.reset);
        ::testing::internal::CaptureStderr();
        _ui_help_event(C("a"), UI_HELP_ENTER);
        EXPECT_EQ(Visible(), c.shown_at_once);
        // 1000 ms is the longest delay in the table, so a bubble still absent now is not coming.
        ui_testing::advance(1000);
        EXPECT_EQ(Visible(), c.shown_after_delay);
        _ui_help_event(C("a"), UI_HELP_LEAVE);
        _ui_help_event(C("b"), UI_HELP_ENTER);
        // Brackets the exact moment: for 50 the clock moves 49 ms with nothing shown, then 1 ms
        // more brings the bubble.
        if (c.quick_wait > 0) {
            ui_testing::advance(uint64_t(c.quick_wait - 1));
            EXPECT_FALSE(Visible());
            ui_testing::advance(1);
            EXPECT_TRUE(Visible());
        } else {
            // Five times the longest delay in the table, to show that no timer was started at all
            // rather than a slow one.
            ui_testing::advance(5000);
            EXPECT_FALSE(Visible());
        }
        _ui_help_event(C("b"), UI_HELP_LEAVE);
        // Runs out the reset window before the next row; otherwise its first bubble would take the
        // quick way and the wait on a would be wrong.
        ui_testing::advance(1000);
        const std::string reports = ::testing::internal::GetCapturedStderr();
        // Only the timer's complaint about its duration is looked for; other output does not fail
        // the row. The captured text is printed on failure.
        EXPECT_EQ(reports.find("duration must be > 0"), std::string::npos) << reports;
    }
    SetHelp("helped", UI_POP_HELP, 1000, 500);
}

// A drawing area's bubble follows the toolkit-wide help settings, not its dialog's (which here allow no
// help at all).
TEST_F(Help, ADrawingAreaTakesTheToolkitWideSettings) {
    ASSERT_EQ(
        ui_testing::create_device("drawn", "(Dialog drawn (Components (DrawingArea canvas)) (Resources))"),
        0);
    // If the bubble followed the dialog, this type would keep it away altogether, and the 5000 ms
    // delay would be far too long for the checks below.
    SetHelp("drawn", UI_NO_HELP, 5000, 500);
    const DBHandle canvas = ui_testing::component("drawn", "canvas");
    ASSERT_EQ(_ui_attr_modify(canvas, uiattr::kHelpText, reinterpret_cast<intptr_t>(u"Draws"), 1), 0);
    // Two different delays show that the toolkit-wide value is read for each new bubble and not
    // just once.
    for (const int delay : {1000, 200}) {
        ASSERT_EQ(_ui_set_sys_value(uiattr::kHelpTimer, delay), 0);
        _ui_help_event(canvas, UI_HELP_ENTER);
        ui_testing::advance(uint64_t(delay - 1));
        EXPECT_FALSE(Visible()) << delay;
        ui_testing::advance(1);
        EXPECT_TRUE(Visible()) << delay;
        _ui_help_event(canvas, UI_HELP_LEAVE);
        // Lets the reset window pass. Without this the 200 ms round would show its bubble by the
        // quick way, and the check at 199 ms would fail.
        ui_testing::advance(1000);
    }
    // The toolkit-wide delay does not belong to the dialog and would outlast it, so it is set back
    // to 1000 for the tests that follow.
    ASSERT_EQ(_ui_set_sys_value(uiattr::kHelpTimer, 1000), 0);
    ui_testing::destroy_device("drawn");
}

// A component destroyed while the help delay runs, or while its bubble shows, is forgotten: no bubble
// comes and nothing is read from the dead key.
TEST_F(Help, ADestroyedComponentGetsNoBubble) {
    // Both moments are covered: first 500 ms into the 1000 ms delay, with the timer still running,
    // then after the full delay with the bubble up.
    for (const bool shown : {false, true}) {
        ASSERT_EQ(ui_testing::create_device("gone", "(Dialog gone (Components (PushButton x)) (Resources))"), 0);
        SetHelp("gone", UI_POP_HELP, 1000, 500);
        const DBHandle x = ui_testing::component("gone", "x");
        ASSERT_EQ(_ui_attr_modify(x, uiattr::kHelpText, reinterpret_cast<intptr_t>(u"Soon gone"), 1), 0);
        _ui_help_event(x, UI_HELP_ENTER);
        ui_testing::advance(shown ? 1000 : 500);
        ASSERT_EQ(Visible(), shown);
        ::testing::internal::CaptureStderr();
        // Only the button is destroyed; its dialog lives on, so the help code is left holding a
        // dead key inside a living device.
        ASSERT_EQ(_ui_krn_destroy_sub_tree(x), 0);
        // Runs past the 500 ms that remained of the delay, so a timer left running would fire here
        // and be noticed.
        ui_testing::advance(1000);
        // A move over another component makes the help code look at its last one again. A read
        // through the dead key would be reported on stderr, and the log must be empty.
        _ui_help_event(C("b"), UI_HELP_MOVE);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(Visible()) << shown;
        EXPECT_EQ(log, "") << shown;
        ui_testing::destroy_device("gone");
        // Leaves the reset window behind, so the second round waits the full delay again.
        ui_testing::advance(1000);
    }
}

// Compares two ways of losing the bubble: after a press a move brings it back, after a focus
// change a move does not.
TEST_F(Help, APressHidesTheBubbleUntilTheDelayPassesAgain) {
    _ui_help_event(C("a"), UI_HELP_ENTER);
    ui_testing::advance(1000);
    ASSERT_TRUE(Visible());
    _ui_help_event(C("a"), UI_HELP_INPUT);
    EXPECT_FALSE(Visible());
    // Twice the delay passes without an event, which shows that a press does not restart the timer
    // by itself.
    ui_testing::advance(2000);
    EXPECT_FALSE(Visible());
    // The move starts the delay afresh, so the bubble needs the full 999 + 1 ms and not the quick
    // 50.
    _ui_help_event(C("a"), UI_HELP_MOVE);
    ui_testing::advance(999);
    EXPECT_FALSE(Visible());
    ui_testing::advance(1);
    EXPECT_TRUE(Visible());
    // A focus change hides it and keeps it away until the pointer enters again.
    _ui_help_event(C("a"), UI_HELP_FOCUS);
    EXPECT_FALSE(Visible());
    _ui_help_event(C("a"), UI_HELP_MOVE);
    // The same move that restarted the delay after a press has no effect here, even after 2000 ms.
    ui_testing::advance(2000);
    EXPECT_FALSE(Visible());
}

// Runs the same enter and leave under each help type and counts what reaches the bubble and the
// message function.
TEST_F(Help, TheHelpTypeChoosesBubbleOrMessage) {
    struct Case {
        int type;
        bool bubble;
        size_t messages;
    };
    // The message count is 2 where messages are on, one that shows the text and one that clears
    // it, and 0 elsewhere. UI_ALL_HELP gives both the bubble and the two messages.
    const Case cases[] = {{UI_POP_HELP, true, 0}, {UI_MSG_HELP, false, 2}, {UI_ALL_HELP, true, 2}, {UI_NO_HELP, false, 0}};
    for (const Case& c : cases) {
        SetHelp("helped", c.type, 1000, 500);
        messages.clear();
        _ui_help_event(C("a"), UI_HELP_ENTER);
        ui_testing::advance(1000);
        EXPECT_EQ(Visible(), c.bubble) << c.type;
        _ui_help_event(C("a"), UI_HELP_LEAVE);
        // The count is taken only after this wait, so that the clearing message is in, and the
        // next type starts outside the reset window.
        ui_testing::advance(1000);
        // This has to stop the test on a wrong count, because the entries 0 and 1 are read below.
        ASSERT_EQ(messages.size(), c.messages) << c.type;
        if (c.messages != 0) {
            EXPECT_EQ(messages[0].first, u"Opens the file");
            EXPECT_EQ(messages[0].second, "helped");
            EXPECT_EQ(messages[1].first, u"");
        }
    }
}

// The two help switches as global attributes: help off shows nothing; the name prefix leads the text.
TEST_F(Help, TheGlobalSwitchesTurnHelpOffAndPrefixTheNames) {
    // Starts at a value the switch does not have, so reading 1 proves that the inquiry wrote it.
    int value = -1;
    ASSERT_EQ(ui_global_inquire(4063, &value, 0), 0);
    EXPECT_EQ(value, 1) << "on at start";
    // The arguments are pairs of attribute and value ended by a 0. An integer value travels in the
    // pointer itself, and the null pointer here is the value 0, not a missing one.
    ASSERT_EQ(ui_global_modify(4063, reinterpret_cast<void*>(0), 0), 0);
    ASSERT_EQ(ui_global_inquire(4063, &value, 0), 0);
    EXPECT_EQ(value, 0);
    _ui_help_event(C("a"), UI_HELP_ENTER);
    ui_testing::advance(1000);
    EXPECT_FALSE(Visible()) << "help is off";
    _ui_help_event(C("a"), UI_HELP_LEAVE);
    ui_testing::advance(1000);
    // The switch is global and would stay off after the dialog is gone, so it is turned on again
    // before the test goes on.
    ASSERT_EQ(ui_global_modify(4063, reinterpret_cast<void*>(1), 0), 0);

    // Message help hands the finished text to RecordMessage, where the prefix can be compared word
    // for word.
    SetHelp("helped", UI_MSG_HELP, 1000, 500);
    ASSERT_EQ(ui_global_modify(4013, reinterpret_cast<void*>(1), 0), 0);
    ASSERT_EQ(ui_global_inquire(4013, &value, 0), 0);
    EXPECT_EQ(value, 1);
    _ui_help_event(C("a"), UI_HELP_ENTER);
    ui_testing::advance(1000);
    // Switched back before the next assertion, which would leave the test on failure with the
    // prefix still on.
    ASSERT_EQ(ui_global_modify(4013, reinterpret_cast<void*>(0), 0), 0);
    ASSERT_FALSE(messages.empty());
    // The prefix is the device and then the component, each in angle brackets, directly followed
    // by the text.
    EXPECT_EQ(messages[0].first, u"<helped><a>Opens the file");
}

// Number of messages already recorded at each call of the action; it shows whether the action ran
// before or after the message it belongs to.
std::vector<size_t> global_help_calls;

// One "device/component" entry for each call in which the inquiry succeeded.
std::vector<std::string> help_components;

// The global HELP action runs before each message help is handed on: it counts the messages so far
// and asks whose message it is.
int GlobalHelp(void*, void*) {
    global_help_calls.push_back(messages.size());
    char* device = nullptr;
    char* component = nullptr;
    // Asks for two attributes in one call, each with the address of its output, ended by a 0.
    if (ui_global_inquire(4014, &device, 4015, &component, 0) == 0) {
        help_components.push_back(std::string(device) + "/" + component);
    }
    // The inquiry hands over strings that the caller must free, so they are released after their
    // contents have been copied into the list.
    freemem(device);
    freemem(component);
    return 1;
}

// Follows one message help from showing to clearing and checks both the order of action and
// message and the owner named each time.
TEST_F(Help, MessageHelpCallsTheGlobalHelpActionOnShowAndClear) {
    SetHelp("helped", UI_MSG_HELP, 1000, 500);
    // Both lists are shared by the whole process, so they are emptied here and not by the fixture.
    global_help_calls.clear();
    help_components.clear();
    ASSERT_EQ(_ui_krn_global_add_action(UI_HELP_ACTION, GlobalHelp, nullptr, nullptr), 0);
    _ui_help_event(C("a"), UI_HELP_ENTER);
    ui_testing::advance(1000);
    _ui_help_event(C("a"), UI_HELP_LEAVE);
    ui_testing::advance(1000);
    // Taken off before the results are compared, since a global action would go on counting in
    // later tests.
    ASSERT_EQ(_ui_krn_global_remove_action(UI_HELP_ACTION, GlobalHelp), 0);
    EXPECT_EQ(global_help_calls, (std::vector<size_t>{0, 1})) << "once before showing, once before clearing";
    EXPECT_EQ(messages.size(), 2u);
    // While the text is shown the owner is a in "helped". At the clearing call both names are
    // empty, which leaves only the slash.
    EXPECT_EQ(help_components, (std::vector<std::string>{"helped/a", "/"}));
    ::testing::internal::CaptureStderr();
    // The current help component can be asked for but not set: the call must fail with -1 and say
    // why on stderr.
    EXPECT_EQ(ui_global_modify(4015, nullptr, 0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot modify the current help device or component"),
              std::string::npos);
}

TEST_F(Help, NoTextNoBubble) {
    // Having no text is not an error: the call answers 0 and simply shows nothing. The same is
    // then tried through the events and the delay.
    EXPECT_EQ(_ui_help_show_bubble(C("silent"), 0), 0);
    EXPECT_FALSE(Visible());
    _ui_help_event(C("silent"), UI_HELP_ENTER);
    ui_testing::advance(1000);
    EXPECT_FALSE(Visible());
    // Help switched off ignores every event.
    _ui_help_set_enabled(0);
    _ui_help_event(C("a"), UI_HELP_ENTER);
    ui_testing::advance(1000);
    EXPECT_FALSE(Visible());
    // The switch is global, so it must be on again for the tests that follow.
    _ui_help_set_enabled(1);
}

// Shows the bubble directly, without waiting, at three pointer positions and checks on which side
// of the pointer it lands.
TEST_F(Help, TheBubbleStaysOnTheWorkArea) {
    win::MonitorInfo info;
    ASSERT_TRUE(win::GetMonitorInfoW(win::MonitorFromPoint(win::Point{0, 0}, win::MONITOR_DEFAULTTOPRIMARY), &info));
    // The edges are read from the primary monitor at run time, so the cases hold for any screen
    // size.
    const win::Rect area = info.rcWork;
    struct Case {
        const char* what;
        int x, y;
        int placement;
    };
    // Placement 4 is below the pointer and 3 above it. With 10 pixels left at the bottom the
    // bubble does not fit below and changes sides; 5 pixels from the right edge it stays below but
    // is shifted.
    const Case cases[] = {
        {"in the middle: below the pointer", 200, 200, 4},
        {"near the bottom: above the pointer", 200, area.bottom - 10, 3},
        {"near the right edge: moved left", area.right - 5, 200, 4},
    };
    for (const Case& c : cases) {
        _ui_set_mouse_position(c.x, c.y);
        ASSERT_EQ(_ui_help_show_bubble(C("a"), 0), 0) << c.what;
        const ui_help_bubble_view view = _ui_help_bubble_view();
        EXPECT_EQ(view.placement, c.placement) << c.what;
        // The sides are checked against the work area in every case; the vertical place is checked
        // against the pointer, which the bubble must not cover.
        EXPECT_LE(view.rect.right, area.right) << c.what;
        EXPECT_GE(view.rect.left, area.left) << c.what;
        if (c.placement == 3) {
            EXPECT_LT(view.rect.bottom, c.y) << c.what;
        } else {
            EXPECT_GT(view.rect.top, c.y) << c.what;
        }
    }
}

// Compares the drawn bubble with a stored picture, so a change of colour, frame or font shows up
// here.
TEST_F(Help, TheBubbleAsItShows) {
    ASSERT_EQ(_ui_help_show_bubble(C("a"), 1), 0);
    const ui_help_bubble_view view = _ui_help_bubble_view();
    ASSERT_NE(view.window, nullptr);
    // Waiting paint messages are handled first; the snapshot would otherwise catch an unfinished
    // window.
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(win::test::snapshot_window(view.window), "help_bubble",
                                          "a pale yellow box with a black frame around \"Opens the file\""));
}

// What one call for text drawing was given, kept so that the checks can run after the painting is
// over.
struct StyleText {
    int style;
    int part;
    int state;
    DBHandle font;
};
std::vector<StyleText> style_texts;
// Copy of the real drawing table, through which RecordStyleText passes each call on.
ui_richtext_primitives graphics_primitives{};

int RecordStyleText(uiGC* gc, int style, int part, int state, DBHandle font, const char16_t* text, uint32_t flags,
                    const uiRect* rect) {
    style_texts.push_back({style, part, state, font});
    // The real function still draws the text and its result is returned, so recording does not
    // alter what the painting code sees.
    return graphics_primitives.style_draw_text(gc, style, part, state, font, text, flags, rect);
}

// The bubble's text is drawn by the owner's style in the bubble's part and state (its colours), in the
// popup-help font.
TEST_F(Help, TheBubblesTextIsDrawnByItsStylePartInThePopupHelpFont) {
    // Setting a null table answers the one in use, which is copied whole. Only the text entry is
    // replaced in the second copy, so all other drawing stays as it was.
    graphics_primitives = *_ui_richtext_set_primitives(nullptr);
    ui_richtext_primitives recording = graphics_primitives;
    recording.style_draw_text = RecordStyleText;
    style_texts.clear();
    _ui_richtext_set_primitives(&recording);
    ASSERT_EQ(_ui_help_show_bubble(C("a"), 1), 0);
    const ui_help_bubble_view view = _ui_help_bubble_view();
    ASSERT_NE(view.window, nullptr);
    // UpdateWindow paints a window with a waiting update area at once, so the text calls happen
    // while the recording table is in place.
    win::UpdateWindow(view.window);
    ui_testing::run_until_idle();
    _ui_richtext_set_primitives(nullptr);
    ASSERT_FALSE(style_texts.empty()) << "the text goes through the style";
    constexpr int kBubblePart = 194, kOverlayState = 7;
    // The expected state depends on whether the system has an overlay plane: 7 with one, 0
    // without, so the test holds in both settings.
    const int state = _ui_sysdep_overlay_plane() != 0 ? kOverlayState : 0;
    // Each call has to match, since the bubble may draw its text in more than one piece.
    for (const StyleText& t : style_texts) {
        EXPECT_EQ(t.style, 0);
        EXPECT_EQ(t.part, kBubblePart);
        EXPECT_EQ(t.state, state);
        EXPECT_EQ(t.font, _ui_krn_font_by_index(2));
    }
}

// The system's tooltip setting chooses how a bubble comes: at once, fading in over 200 ms or sliding
// down over 100 ms; a quick show comes at once, and hiding with animation fades out over 500 ms.
TEST_F(Help, TheTooltipAnimationSettingChoosesHowTheBubbleComes) {
    constexpr win::Uint kToolTipAnimation = 0x1016;
    constexpr win::Uint kToolTipFade = 0x1018;
    // The two system settings and the log texts they must lead to; null stands for no animation.
    struct Case {
        int animation;
        int fade;
        const char* show;
        const char* hide;
    };
    // Fading works in both directions, 200 ms in and 500 ms out. With animation on and fading off
    // the bubble slides in but is hidden without animation.
    const Case cases[] = {
        {0, 0, nullptr, nullptr},
        {1, 1, " show blend 200 ms", " hide blend 500 ms"},
        {1, 0, " show slide down 100 ms", nullptr},
    };
    // Searches for a part of a line, so the rest of each log line does not matter.
    const auto logged = [](const std::vector<std::string>& log, const char* text) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    for (const Case& c : cases) {
        win::test::set_spi(kToolTipAnimation, c.animation);
        win::test::set_spi(kToolTipFade, c.fade);
        // Taking the log also empties it, so the next take holds only what this show added.
        win::test::log_take();
        _ui_help_event(C("a"), UI_HELP_ENTER);
        ui_testing::advance(1000);
        ASSERT_TRUE(Visible()) << c.animation << c.fade;
        std::vector<std::string> log = win::test::log_take();
        // A null text makes both sides false and is never searched for. That the log then has no
        // animation at all is left to the next check.
        EXPECT_EQ(c.show != nullptr && logged(log, c.show), c.show != nullptr) << c.animation << c.fade;
        EXPECT_FALSE(logged(log, "animate") && c.show == nullptr) << c.animation << c.fade;
        // Leaving and entering another at once: the quick show does not animate.
        _ui_help_event(C("a"), UI_HELP_LEAVE);
        log = win::test::log_take();
        EXPECT_EQ(c.hide != nullptr && logged(log, c.hide), c.hide != nullptr) << c.animation << c.fade;
        _ui_help_event(C("b"), UI_HELP_ENTER);
        ui_testing::advance(50);
        ASSERT_TRUE(Visible());
        // The quick show after 50 ms must add no show animation, even in the rows where the first
        // bubble faded or slid in.
        EXPECT_FALSE(logged(win::test::log_take(), " show ")) << c.animation << c.fade;
        _ui_help_event(C("b"), UI_HELP_LEAVE);
        ui_testing::advance(1000);
    }
    // These settings belong to the simulated system and not to the dialog, so they are put back
    // for the other tests.
    win::test::set_spi(kToolTipAnimation, 0);
    win::test::set_spi(kToolTipFade, 0);
}

// HelpTextColumns wraps a long text to that many characters' width; a text that begins "<HTML>" is a
// document laid out no wider than that.
TEST_F(Help, LongTextsWrapToTheHelpTextColumns) {
    const DBHandle b = C("b");
    ASSERT_EQ(_ui_attr_modify(b, uiattr::kHelpText, reinterpret_cast<intptr_t>(u"Saves the file under its own name"), 1), 0);
    ASSERT_EQ(_ui_help_show_bubble(b, 1), 0);
    // The size on a single line, before any column limit, is the measure for the two later
    // layouts.
    const win::Rect line = _ui_help_bubble_view().rect;
    ASSERT_EQ(_ui_attr_modify(b, uiattr::kHelpTextColumns, 8, 1), 0);
    ASSERT_EQ(_ui_help_show_bubble(b, 1), 0);
    const win::Rect wrapped = _ui_help_bubble_view().rect;
    const int columns_width = 8 * _ui_font_char_width(_ui_krn_font_by_index(2));
    EXPECT_LT(wrapped.right - wrapped.left, line.right - line.left);
    // The limit is eight characters plus 2 pixels plus two more characters of room. With a
    // character width of 6 that is 48 + 2 + 12 = 62 pixels.
    EXPECT_LE(wrapped.right - wrapped.left, columns_width + 2 + 2 * _ui_font_char_width(_ui_krn_font_by_index(2)));
    // The text has 33 characters, so at eight to a line it needs several lines; at least three
    // line heights are asked for. If the single line is 18 pixels high, that means 3 * 16 = 48.
    EXPECT_GE(wrapped.bottom - wrapped.top, 3 * (line.bottom - line.top - 2));
    ASSERT_EQ(_ui_attr_modify(b, uiattr::kHelpText, reinterpret_cast<intptr_t>(u"<HTML>Saves the file under its own name"), 1),
              0);
    ASSERT_EQ(_ui_help_show_bubble(b, 1), 0);
    const win::Rect document = _ui_help_bubble_view().rect;
    EXPECT_LE(document.right - document.left, columns_width + 2 + 2 * _ui_font_char_width(_ui_krn_font_by_index(2)));
    // A document has its own line spacing, so it only has to be higher than the single line.
    EXPECT_GT(document.bottom - document.top, line.bottom - line.top);
    ASSERT_EQ(_ui_attr_modify(b, uiattr::kHelpTextColumns, 0, 1), 0);
}

// The images of an HTML help text are looked for through the resource search of the owner's dialog.
const ui_image_hooks* real_images = nullptr;
std::vector<std::pair<std::string, int>> image_searches;
// Notes the search and then lets the real loader answer; -1 when there is none.
int NoteImageSearch(const char* name, int search_id) {
    image_searches.emplace_back(name, search_id);
    return real_images != nullptr && real_images->load != nullptr ? real_images->load(name, search_id) : -1;
}

TEST_F(Help, AnHtmlTextsImagesUseTheDialogsResourceSearch) {
    const DBHandle b = C("b");
    const DBHandle dialog = _ui_krn_get_device_value(b);
    // The number is set on the dialog alone, not on the button, so a search with 7 must have gone
    // through the owner's dialog.
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_ResSearchId, 7, 1), 0);
    ASSERT_EQ(_ui_attr_modify(b, uiattr::kHelpText,
                              reinterpret_cast<intptr_t>(u"<HTML><IMG SRC=\"help_probe.png\">Saves"), 1),
              0);
    real_images = _ui_image_get_hooks();
    // Starts from a copy of the real hooks, so that only loading is diverted and the other entries
    // keep working.
    ui_image_hooks noting = real_images != nullptr ? *real_images : ui_image_hooks{};
    noting.load = NoteImageSearch;
    image_searches.clear();
    _ui_image_set_hooks(&noting);
    // The result is not checked: the image need not exist, only the search for it counts.
    _ui_help_show_bubble(b, 1);
    _ui_image_set_hooks(real_images);
    // Looks for the name inside the searched string, as it may have been extended on the way.
    const auto probe = std::find_if(image_searches.begin(), image_searches.end(), [](const auto& searched) {
        return searched.first.find("help_probe.png") != std::string::npos;
    });
    ASSERT_NE(probe, image_searches.end());
    EXPECT_EQ(probe->second, 7);
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_ResSearchId, 0, 1), 0);
}

// Goes through the sources of a help tag: the dialog's name, a tag set on the dialog, and the
// command of a button.
TEST_F(Help, TagsFromCommandsParentsAndTheDialog) {
    char* tag = nullptr;
    ASSERT_EQ(_ui_help_get_helptag(C("a"), &tag), 0);
    ASSERT_NE(tag, nullptr);
    // Neither the button nor the dialog has a tag, so the dialog's name with "@DLG" stands in.
    EXPECT_STREQ(tag, "helped@DLG");
    // Each tag is the caller's to free. Clearing the pointer as well keeps a stale tag from
    // passing as the next answer.
    freemem_and_clear(&tag);
    ASSERT_EQ(_ui_attr_modify(C("helped"), uiattr::kHelpTag, reinterpret_cast<intptr_t>("file_dialog"), 1), 0);
    ASSERT_EQ(_ui_help_get_helptag(C("a"), &tag), 0);
    // A tag set on the dialog is used as it is, without a suffix, also for the buttons inside.
    EXPECT_STREQ(tag, "file_dialog");
    freemem_and_clear(&tag);
    // The command is not tied to the dialog and may exist from an earlier run, so it is looked up
    // first and made only if missing.
    uiCmdCommand* save = _uicmd_command_find("help_save");
    if (save == nullptr) {
        save = _uicmd_command_alloc_holder("help_save");
    }
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(_ui_attr_modify(C("b"), uiattr::k_ActivateCommandID, reinterpret_cast<intptr_t>(save), 0), 0);
    ASSERT_EQ(_ui_help_get_helptag(C("b"), &tag), 0);
    // The button's command goes before the dialog's tag, which is still "file_dialog" at this
    // point.
    EXPECT_STREQ(tag, "help_save@CMD");
    freemem_and_clear(&tag);
    EXPECT_EQ(_ui_help_get_helptag(C("b"), nullptr), -1);
}

} // namespace
