// The Desktop on the native layer: inverting feedback on the composed screen and its cache, the
// feedback shapes, pointer moves on the toolkit's clock, power queries, Focus, adding and deleting
// top-level components, and the MOVE target as trails carry it.
#include "ui/containers/desktop_class.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/app_options.h"
#include "platform/win/power.h"
#include "ui/events/settings/display.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/desktop_services.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"
#include "ui/native/window.h"
#include "ui/testing/fixture.h"
#include "ui/containers/tests/dialog_window.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::component;

// These numbers name operations and go to _ui_krn_do_operation_v as its second argument. The
// argument list that follows depends on the operation: some take a pointer to an int32_t array,
// others loose integers or names.
constexpr int kFillRect = 2063;
constexpr int kClearArea = 2055;
constexpr int kIndicator = 2171;
constexpr int kRubberBand = 2194;
constexpr int kDrawArc = 2207;
constexpr int kFillArcs = 2210;
constexpr int kMoveCursor = 2185;
constexpr int kSetCursorPos = 2184;
constexpr int kAddComponent = 2053;
constexpr int kDeleteComponent = 2085;
// Unlike the numbers above, these two name attributes of the Desktop and go to _ui_attr_modify and
// _ui_attr_retrieve_int.
constexpr int kTargetX = 617;
constexpr int kTarget = 616;

DBHandle Desktop() {
    return _ui_krn_get_desktop();
}

// The rectangles come as one flat list, four integers each in the order x, y, width, height, so
// three rectangles make 12 entries and no feedback makes an empty list.
std::vector<int32_t> Cache() {
    return _ui_desktop_feedback_rects();
}

// This sets what OnPower writes back; any negative value makes it leave the attribute alone. It
// lives outside the test because OnPower ignores its arguments, so a test that changes it has to
// put -1 back.
int power_answer = -1;
std::vector<int> power_states;

// The state is recorded before it is overwritten, so the first entry in power_states is the value
// the desktop offered and not the callback's own answer.
int OnPower(void*, void*) {
    power_states.push_back(_ui_attr_retrieve_int(Desktop(), uiattr::k_PowerState));
    if (power_answer >= 0) {
        _ui_attr_modify(Desktop(), uiattr::k_PowerState, power_answer, 0);
    }
    return 0;
}

// The toolkit, the Desktop and the dialog "under" are started once and shared by the whole suite.
// A test that changes a Desktop attribute, adds a callback or creates a dialog has to undo it, or
// the tests after it start from a different state.
class DesktopClass : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
        // A dialog under the feedback, so that it draws into a window the screen shows.
        ASSERT_EQ(ui_testing::create_device(
                      "under", "(Dialog under (Components (Label a)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                               "a)) (.DialogStyle 1) (.X_Pos 100) (.Y_Pos 100) (a.Label \"Feedback over me\")))"),
                  0);
        // Pending work is run out here so that the dialog is up and painted before a test takes
        // its first snapshot.
        ui_testing::run_until_idle();
    }
    static win::Hwnd UnderWindow() { return DialogWindow(component("under", "under")); }
    // Gives a box 30 wide and 16 high around the point reported for the label "a". A point of
    // (120, 110) gives left 105, top 102, right 135, bottom 118. The tests mostly use left and top
    // as the origin for shapes of their own size.
    static win::Rect UnderRect() {
        win::Rect r{};
        const auto* parts = static_cast<void**>(_ui_attr_retrieve_ptr(component("under", "under"), uiattr::k_ClassParts));
        (void)parts;
        int x = 0;
        int y = 0;
        ui_testing::point_of(component("under", "a"), &x, &y);
        r = {x - 15, y - 8, x + 15, y + 8};
        return r;
    }
};

TEST_F(DesktopClass, FillingARectangleTwiceRestoresTheScreenAndClearAreaRestoresAll) {
    const win::Rect r = UnderRect();
    const win::test::Image before = win::test::snapshot_screen();
    // The operation takes x, y, width and height, not the four edges that win::Rect holds.
    const int32_t one[4] = {r.left, r.top, 10, 6};
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kFillRect, one), 0);
    EXPECT_NE(win::test::snapshot_screen(), before) << "the rectangle shows inverted";
    EXPECT_EQ(Cache(), (std::vector<int32_t>{r.left, r.top, 10, 6}));
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kFillRect, one), 0);
    EXPECT_EQ(win::test::snapshot_screen(), before) << "twice leaves the screen as it was";
    EXPECT_TRUE(Cache().empty());

    // The three rectangles do not overlap: relative to the corner they cover x 0-4 and y 0-4, x
    // 8-13 and y 0-3, x 0-7 and y 6-8. As filling inverts, an overlap would turn part of the
    // picture back.
    const int32_t rects[3][4] = {{r.left, r.top, 4, 4}, {r.left + 8, r.top, 5, 3}, {r.left, r.top + 6, 7, 2}};
    for (const auto& rect : rects) {
        ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kFillRect, rect), 0);
    }
    EXPECT_EQ(Cache().size(), 12u);
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kClearArea), 0);
    EXPECT_EQ(win::test::snapshot_screen(), before) << "ClearArea takes all three away";
    EXPECT_TRUE(Cache().empty());
}

// A paint that waits when the feedback is drawn is made first: the inverted rectangle lands on what
// the window shows, and filling it again gives back the picture of the painted window.
TEST_F(DesktopClass, FeedbackWaitsForThePaintsThatArePending) {
    const win::Rect r = UnderRect();
    const win::Hwnd window = UnderWindow();
    ASSERT_NE(window, nullptr);
    ui_testing::run_until_idle();
    const win::test::Image painted = win::test::snapshot_screen();
    // This only marks the window as needing paint. Nothing may run the message loop between here
    // and the fill, or the paint would be done early and the test would no longer show who caused
    // it.
    win::InvalidateRect(window, nullptr, 1);
    win::Rect waiting{};
    ASSERT_NE(win::GetUpdateRect(window, &waiting, 0), 0) << "a paint waits";
    const int32_t one[4] = {r.left, r.top, 10, 6};
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kFillRect, one), 0);
    EXPECT_EQ(win::GetUpdateRect(window, &waiting, 0), 0) << "painted before the feedback";
    // Had the paint come after the first fill, it would have wiped the inversion, and this second
    // fill would leave an inverted rectangle behind. The idle run that follows lets a late paint
    // show up before the pictures are compared.
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kFillRect, one), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(win::test::snapshot_screen(), painted);
}

// A hidden window over the place takes no feedback: the inverted rectangle shows on the screen.
TEST_F(DesktopClass, FeedbackIsNotDrawnIntoAHiddenWindow) {
    const win::Rect r = UnderRect();
    // At (90, 90) this dialog starts ten pixels up and left of "under", which is at (100, 100), so
    // it can lie over the spot where the feedback goes. The check on its window rectangle below
    // confirms that it does.
    ASSERT_EQ(ui_testing::create_device(
                  "over", "(Dialog over (Components (Label b)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                          "b)) (.DialogStyle 1) (.X_Pos 90) (.Y_Pos 90) (b.Label \"Hidden over the other\")))"),
              0);
    ui_testing::run_until_idle();
    const win::Hwnd hwnd = DialogWindow(component("over", "over"));
    ASSERT_NE(hwnd, nullptr);
    // Showing and hiding work on the native layer's window records, so the handle is first turned
    // into its record.
    uiNativeWindow* record = nullptr;
    ASSERT_EQ(_uint_window_from_handle(hwnd, &record), 1);
    win::Rect over{};
    win::GetWindowRect(hwnd, &over);
    ASSERT_TRUE(over.left <= r.left && over.top <= r.top && over.right >= r.left + 10 && over.bottom >= r.top + 6)
        << "the hidden window covers the place";
    _uint_window_show_many(&record, 1, 1, 0);
    // Hiding the upper window uncovers the dialog below. That repaint has to finish before the
    // snapshot, or it would count as a change made by the feedback.
    ui_testing::run_until_idle();
    const win::test::Image before = win::test::snapshot_screen();
    const int32_t one[4] = {r.left, r.top, 10, 6};
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kFillRect, one), 0);
    EXPECT_NE(win::test::snapshot_screen(), before) << "the rectangle shows inverted";
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kFillRect, one), 0);
    EXPECT_EQ(win::test::snapshot_screen(), before);
    ui_testing::destroy_device("over");
    ui_testing::run_until_idle();
}

// Outside tutorial playback the pointer is put where the program asks only when the application's
// option word is 0; x and y of -32768 stand for the middle of the screen.
TEST_F(DesktopClass, SetCursorPosMovesThePointerOnlyWhenTheOptionWordAllowsIt) {
    const int32_t width = _ui_attr_retrieve_int(Desktop(), uiattr::k_Width);
    const int32_t height = _ui_attr_retrieve_int(Desktop(), uiattr::k_Height);
    // One row holds the option word, the position asked for and the outcome. The field expected is
    // read only when moves is true; otherwise the pointer has to stay at its parking place.
    struct Case {
        int32_t option;
        int32_t x, y;
        bool moves;
        win::Point expected;
    };
    // The first row leaves the pointer at (7, 9), the second puts it at (40, 50), and the third at
    // half the Desktop's width and height, which is (960, 540) on a screen of 1920 by 1080.
    for (const Case& c : {Case{1, 40, 50, false, {}}, Case{0, 40, 50, true, {40, 50}},
                          Case{0, -32768, -32768, true, {width / 2, height / 2}}}) {
        SCOPED_TRACE(c.option);
        // The pointer is parked at a spot that differs from the positions asked for, so a refused
        // move can be told from one that was carried out.
        ASSERT_TRUE(win::SetCursorPos(7, 9));
        // The setter returns the previous option word. It is put back right after the operation,
        // before the ASSERT below could leave the test with the changed value still in force.
        const int32_t before = ui_global_option_set(c.option);
        // The operation reports success in the refused case too, so only the pointer's position
        // tells whether it moved.
        EXPECT_EQ(_ui_krn_do_operation_v(Desktop(), kSetCursorPos, c.x, c.y), 0);
        ui_global_option_set(before);
        win::Point p{};
        ASSERT_TRUE(win::GetCursorPos(&p));
        const win::Point want = c.moves ? c.expected : win::Point{7, 9};
        EXPECT_EQ(p.x, want.x);
        EXPECT_EQ(p.y, want.y);
    }
}

// The desktop's own key (AcceleratorCode's default) is in its shortcut table from the start.
TEST_F(DesktopClass, TheDesktopsAcceleratorHoldsFromTheStart) {
    // The handle starts as null, so a lookup that finds nothing and writes nothing fails the
    // comparison with the Desktop's handle.
    DBHandle owner = DB_NULL_HANDLE;
    int several = 0;
    _ui_krn_key_find_shortcut(Desktop(), 0x30F0000, &owner, &several);
    EXPECT_EQ(owner, Desktop());
}

// Without an application title the Desktop is named by the product prefix.
TEST_F(DesktopClass, WithoutAnApplicationTitleTheLabelIsTheProductPrefix) {
    ASSERT_STREQ(app_title_get(), "");
    const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Desktop(), uiattr::kLabel));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"OZM");
}

// A pointer move first wakes what waits on the redraw list.
TEST_F(DesktopClass, APointerMoveFirstRedrawsWhatWaits) {
    const DBHandle under = component("under", "under");
    // Switching the dialog's k_Redraw off puts it on the redraw list; the pending count of 1
    // confirms that it is the single entry before the pointer moves.
    ASSERT_EQ(_ui_krn_class_modify(under, uiattr::k_Redraw, 0, 0), 0);
    ASSERT_EQ(_ui_redraw_pending(), 1);
    // The pointer is sent to where it already is. Even a move of no length has to work off the
    // redraw list, and the dialog's k_Redraw then reads 1 again.
    const win::Point at = [] {
        win::Point p{};
        win::GetCursorPos(&p);
        return p;
    }();
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kMoveCursor, at.x, at.y, 0), 0);
    EXPECT_EQ(_ui_redraw_pending(), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(under, uiattr::k_Redraw), 1);
}

// Drawing switched back on shows the windows of the mapped dialogs again; switched on while it is
// on already, it leaves them alone.
TEST_F(DesktopClass, RedrawSwitchedBackOnShowsTheMappedDialogs) {
    const win::Hwnd window = UnderWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(win::IsWindowVisible(window), 0);
    struct Case {
        int before;
        bool shown;
    };
    // The order of the rows matters. In the first, k_Redraw goes from 1 to 1 and the window stays
    // hidden; in the second it goes from 0 to 1 and the window is shown, which leaves the shared
    // dialog visible for later tests.
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.before);
        ASSERT_EQ(_ui_krn_class_modify(Desktop(), uiattr::k_Redraw, c.before, 0), 0);
        uiNativeWindow* record = nullptr;
        ASSERT_EQ(_uint_window_from_handle(window, &record), 1);
        // The window is hidden behind the Desktop's back, after k_Redraw got its starting value,
        // so that only the switch to 1 below can bring it back.
        _uint_window_show_many(&record, 1, 1, 0);
        ASSERT_EQ(win::IsWindowVisible(window), 0);
        ASSERT_EQ(_ui_krn_class_modify(Desktop(), uiattr::k_Redraw, 1, 0), 0);
        EXPECT_EQ(win::IsWindowVisible(window) != 0, c.shown);
    }
    ui_testing::run_until_idle();
}

// The quarters of the box (upper left, upper right, lower left, lower right) in which the two
// pictures differ.
std::vector<bool> ChangedQuarters(const win::test::Image& a, const win::test::Image& b, int x, int y,
                                  int size) {
    // The index adds 2 for the lower half and 1 for the right half. With size 40, a changed pixel
    // at dx 25, dy 5 sets entry 1, the upper right.
    std::vector<bool> changed(4, false);
    for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
            // Pixels take four bytes, and only the first three are compared, so a difference in
            // the fourth does not count. The row length comes from a, so both pictures need the
            // same width and the box must lie inside them.
            const size_t at = (size_t(y + dy) * size_t(a.width) + size_t(x + dx)) * 4;
            if (std::memcmp(&a.rgba[at], &b.rgba[at], 3) != 0) {
                changed[size_t((dy < size / 2 ? 0 : 2) + (dx < size / 2 ? 0 : 1))] = true;
            }
        }
    }
    return changed;
}

// An arc from the rightmost point's radial to the topmost point's runs through the upper right
// quarter counterclockwise and through the other three clockwise; filled arcs drawn twice leave the
// screen as it was.
TEST_F(DesktopClass, ArcsFollowTheArcDirectionAndInvertTheScreen) {
    const win::Rect r = UnderRect();
    constexpr int kSize = 40;
    const int x = r.left;
    const int y = r.top;
    // The first four numbers are the arc's box, the next two the point on its starting radial, the
    // last two the point on its ending radial. Here these are the middle of the right edge, (x +
    // 40, y + 20), and the middle of the top edge, (x + 20, y).
    const int32_t arc[8] = {x, y, kSize, kSize, x + kSize, y + kSize / 2, x + kSize / 2, y};
    const struct {
        int direction;
        std::vector<bool> quarters;
    } kCases[] = {{1, {false, true, false, false}}, {0, {true, false, true, true}}};
    // Direction 1 runs counterclockwise and may touch only the upper right quarter; direction 0
    // runs clockwise and has to touch the other three but not that one. The vectors are compared
    // as a whole, so a stray pixel in a wrong quarter fails the test.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.direction);
        ASSERT_EQ(_ui_attr_modify(Desktop(), uiattr::kArcDirection, c.direction, 0), 0);
        const win::test::Image before = win::test::snapshot_screen();
        ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kDrawArc, arc), 0);
        const win::test::Image drawn = win::test::snapshot_screen();
        EXPECT_EQ(ChangedQuarters(before, drawn, x, y, kSize), c.quarters);
        ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kDrawArc, arc), 0);
        EXPECT_EQ(win::test::snapshot_screen(), before) << "drawn twice the arc is gone";
    }
    // The Desktop is shared, so the direction is left at 0 for the filled arcs below and for later
    // tests.
    _ui_attr_modify(Desktop(), uiattr::kArcDirection, 0, 0);

    const win::test::Image before = win::test::snapshot_screen();
    // Two arcs of eight numbers each, in boxes of 20 by 20 that lie side by side. The 2 passed
    // with the array counts arcs, not integers.
    const int32_t two[16] = {x,      y, 20, 20, x + 20, y + 10, x + 10, y,
                             x + 20, y, 20, 20, x + 40, y + 10, x + 30, y};
    for (const int mode : {0, 1}) {
        ASSERT_EQ(_ui_attr_modify(Desktop(), uiattr::kArcFillMode, mode, 0), 0);
        ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kFillArcs, two, 2), 0);
        EXPECT_NE(win::test::snapshot_screen(), before) << mode;
        ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kFillArcs, two, 2), 0);
        EXPECT_EQ(win::test::snapshot_screen(), before) << mode;
    }
    _ui_attr_modify(Desktop(), uiattr::kArcFillMode, 0, 0);
}

TEST_F(DesktopClass, FeedbackShapesReplaceTheShapeShown) {
    const win::Rect r = UnderRect();
    const win::test::Image before = win::test::snapshot_screen();
    // The mark is 20 long, and its fourth number, the height, is 0. The thickness seen in the
    // cache therefore comes from the Desktop.
    const int32_t mark[4] = {r.left, r.top + 5, 20, 0};
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kIndicator, mark, 0), 0);
    const std::vector<int32_t> cache = Cache();
    // Twenty entries are five rectangles, whose widths and heights are gathered separately below.
    ASSERT_EQ(cache.size(), 20u);
    std::vector<int32_t> widths;
    std::vector<int32_t> heights;
    for (size_t i = 0; i < cache.size(); i += 4) {
        widths.push_back(cache[i + 2]);
        heights.push_back(cache[i + 3]);
    }
    // The widths add up to the length asked for: 1 + 1 + 16 + 1 + 1 = 20. The heights step down
    // from 6 over 4 to a bar of 2 and up again, which gives the mark its flared ends.
    EXPECT_EQ(widths, (std::vector<int32_t>{1, 1, 16, 1, 1}));
    EXPECT_EQ(heights, (std::vector<int32_t>{6, 4, 2, 4, 6}));
    const win::test::Image marked = win::test::snapshot_screen();
    // Unlike kFillRect, where a repeat removes the rectangle, an unchanged mark must not be
    // inverted a second time, or it would vanish.
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kIndicator, mark, 0), 0);
    EXPECT_EQ(win::test::snapshot_screen(), marked) << "the same mark again changes nothing";

    const int32_t band[4] = {r.left, r.top, 24, 12};
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kRubberBand, band, 1), 0);
    // The band takes four rectangles, hence 16 entries. Had the mark's five stayed in the cache
    // there would be 36.
    EXPECT_EQ(Cache().size(), 16u) << "the band replaced the mark";
    const int32_t flat[4] = {r.left, r.top, 0, 12};
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kRubberBand, flat, 1), 0);
    EXPECT_TRUE(Cache().empty()) << "a zero width only takes the old band away";
    EXPECT_EQ(win::test::snapshot_screen(), before);
}

TEST_F(DesktopClass, APowerQueryRunsPowerAndIsDeniedWhenTheCallbackSaysSo) {
    ASSERT_EQ(_ui_krn_add_action(Desktop(), UI_POWER_ACTION, reinterpret_cast<void*>(OnPower), nullptr, nullptr), 0);
    struct Case {
        int answer; // what the callback writes, -1 for nothing
        win::Lresult result;
    };
    // With no answer written the query returns 1; with 0 written into k_PowerState it returns the
    // deny value.
    for (const Case c : {Case{-1, 1}, Case{0, win::BROADCAST_QUERY_DENY}}) {
        power_states.clear();
        power_answer = c.answer;
        const win::Lresult result = win::test::power_broadcast(win::PBT_APMQUERYSUSPEND, 1);
        ui_testing::run_until_idle();
        ASSERT_FALSE(power_states.empty());
        // Only the first entry is checked, since it was read before OnPower could write its
        // answer.
        EXPECT_EQ(power_states.front(), 2) << "the user may be asked";
        EXPECT_EQ(result, c.result);
    }
    // Both the answer and the callback outlive this test unless they are cleared here, as the
    // Desktop and the variable are shared.
    power_answer = -1;
    _ui_krn_remove_action(Desktop(), UI_POWER_ACTION, reinterpret_cast<void*>(OnPower));
}

TEST_F(DesktopClass, FocusNamesARealizedDialogAndTopLevelComponentsComeAndGoByName) {
    // The component is added but not realized, which is the state the Focus check needs. The
    // closing 0 ends an attribute list that is empty here.
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kAddComponent, "never", "Dialog", 0), 0);
    ::testing::internal::CaptureStderr();
    // The modify method is called straight from the Desktop's method table so that its own result
    // can be checked. Focus takes the dialog's name, passed as a pointer cast to an integer.
    const int refused = _ui_krn_get_inst_methods(Desktop())->modify(Desktop(), uiattr::kFocus,
                                                                     reinterpret_cast<intptr_t>("never"), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, -1) << "a dialog that was never realized takes no focus";
    EXPECT_NE(messages.find("Cannot set Focus on to "), std::string::npos) << messages;
    EXPECT_EQ(_ui_krn_get_inst_methods(Desktop())->modify(Desktop(), uiattr::kFocus,
                                                          reinterpret_cast<intptr_t>("under"), 0),
              0);

    EXPECT_EQ(_ui_krn_do_operation_v(Desktop(), kDeleteComponent, "never"), 0);
    ::testing::internal::CaptureStderr();
    // The first deletion removed the name, so the second finds nothing, returns -1 and reports the
    // name it looked for.
    EXPECT_EQ(_ui_krn_do_operation_v(Desktop(), kDeleteComponent, "never"), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Failed to find component named 'never'"),
              std::string::npos);
}

// _KeyPressed of the desktop is the key state of the moment, not a stored value.
TEST_F(DesktopClass, KeyPressedAnswersTheModifiersHeldNow) {
    const auto key_pressed = [] {
        // Starting from -1 makes an unwritten result visible: all bits are set, so the mask would
        // give 0x7000000 and not the expected 0.
        int32_t code = -1;
        EXPECT_EQ(
            _ui_krn_get_inst_methods(Desktop())->inquire(Desktop(), uiattr::k_KeyPressed, &code, nullptr), 0);
        return code;
    };
    EXPECT_EQ(key_pressed() & 0x7000000, 0);
    ui_testing::key(plat::win::VK_SHIFT, plat::win::test::KeyAction::down);
    EXPECT_EQ(key_pressed() & 0x7000000, 0x1000000) << "Shift is held";
    // The release is needed beyond its own check: a key left down would still count as held in
    // later tests.
    ui_testing::key(plat::win::VK_SHIFT, plat::win::test::KeyAction::up);
    EXPECT_EQ(key_pressed() & 0x7000000, 0);
}

TEST_F(DesktopClass, TheMoveTargetTravelsInThousandthsOfItsSize) {
    const DBHandle a = component("under", "a");
    // The width has to be set before the move is read, because the offset is expressed as a share
    // of it: 50 of 200 is 250 thousandths.
    _ui_attr_modify(a, uiattr::k_Width, 200, 0);
    _ui_attr_modify(Desktop(), kTarget, intptr_t(uint32_t(a)), 0);
    _ui_attr_modify(Desktop(), kTargetX, 50, 0);
    // The move carries the names of the dialog and the component and not the handle, so applying
    // it has to look the target up again; the last check shows that this leads back to the same
    // component.
    const ui_desktop_move move = _ui_desktop_move_values(Desktop());
    EXPECT_EQ(move.dialog, "under");
    EXPECT_EQ(move.component, "a");
    EXPECT_EQ(move.x_per_mille, 250);
    _ui_attr_modify(a, uiattr::k_Width, 400, 0);
    ASSERT_EQ(_ui_desktop_apply_move(Desktop(), move), 0);
    // The same 250 thousandths of a width of 400 give 100, so the offset grows with the target.
    EXPECT_EQ(_ui_attr_retrieve_int(Desktop(), kTargetX), 100) << "on a target twice as wide";
    EXPECT_EQ(DBHandle(uint32_t(_ui_attr_retrieve_int(Desktop(), kTarget))), a);
}

TEST_F(DesktopClass, TheScreensComeInArraysOfThirtyTwoForTheCaller) {
    int32_t count = 0;
    // The operation fills in the count and two separate arrays. Both belong to the caller, who has
    // to release each with freemem.
    ui_monitor_rect* screens = nullptr;
    ui_monitor_rect* works = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), 2349, &count, &screens, &works), 0);
    ASSERT_GE(count, 1);
    ASSERT_NE(screens, nullptr);
    ASSERT_NE(works, nullptr);
    EXPECT_GT(screens[0].width, 0);
    EXPECT_LE(works[0].height, screens[0].height) << "the work area lies within its screen";
    freemem(screens);
    freemem(works);
}

TEST_F(DesktopClass, APointerMoveAcrossTheScreenTakesDelayOfVirtualTime) {
    // The screen size is fixed so that the distance is known: from x 0 to x 1919, the full width.
    ASSERT_TRUE(win::test::set_screen("1920x1080"));
    _ui_set_mouse_position(0, 500);
    const uint64_t start = win::GetTickCount64();
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kMoveCursor, 1919, 500, 0), 0);
    const uint64_t took = win::GetTickCount64() - start;
    // The move should take about 4000 ticks; the bounds leave 100 either way for the steps in
    // which the clock advances.
    EXPECT_GE(took, 3900u);
    EXPECT_LE(took, 4100u);
    win::Point p{};
    _ui_get_mouse_position(&p);
    EXPECT_EQ(p.x, 1919);

    // The pointer is already at (1919, 500), so the distance is zero and the clock may advance by
    // no more than 5.
    const uint64_t again = win::GetTickCount64();
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kMoveCursor, 1919, 500, 1), 0);
    EXPECT_LE(win::GetTickCount64() - again, 5u) << "a move of no length takes no time, no pause either";
}

} // namespace

namespace {

// A component added to the desktop takes the attributes its list gives, whatever their kinds.
TEST_F(DesktopClass, AddedComponentsTakeTheirAttributeList) {
    // After the name and the class come pairs of attribute and value, closed by a single 0. The 0
    // after kVisible is a value, so the list has to be read in pairs; stopping at the first 0
    // would lose the label.
    ASSERT_EQ(_ui_krn_do_operation_v(Desktop(), kAddComponent, "hot", "PushButton", uiattr::kAcceleratorCode,
                                     0x3460046, uiattr::kVisible, 0, uiattr::kLabel, u"Go", 0),
              0);
    const DBHandle hot = _ui_krn_find_instance(Desktop(), "hot");
    ASSERT_NE(hot, DB_NULL_HANDLE);
    struct Case {
        const char* what;
        int attribute;
        int32_t expected;
    };
    const Case cases[] = {
        {"an integer", uiattr::kAcceleratorCode, 0x3460046},
        {"a boolean", uiattr::kVisible, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_attr_retrieve_int(hot, c.attribute), c.expected) << c.what;
    }
    // The label is a pointer to text, so it cannot go through the table above, which compares
    // integers. A missing label is turned into an empty text because building a string from a null
    // pointer is not allowed.
    const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(hot, uiattr::kLabel));
    EXPECT_EQ(std::u16string(label != nullptr ? label : u""), u"Go") << "a wide text";
    EXPECT_EQ(_ui_krn_do_operation_v(Desktop(), kDeleteComponent, "hot"), 0);
}


// A dialog deleted by name goes through the interface's destroy: one whose event loop runs is
// refused with its message and stays.
TEST_F(DesktopClass, ADialogWhoseEventLoopRunsIsNotDeletedByName) {
    ASSERT_EQ(ui_testing::create_device(
                  "looping", "(Dialog looping (Components (Label l)) (Resources (.Layout (Grid (Rows 1) "
                             "(Cols 1) l)) (.DialogStyle 3)))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle looping = component("looping", "looping");
    ASSERT_NE(looping, DB_NULL_HANDLE);
    // No loop is started; setting the attribute is enough to make the dialog count as being inside
    // one.
    _ui_attr_modify(looping, uiattr::k_InEventloop, 1, 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_do_operation_v(Desktop(), kDeleteComponent, "looping"), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Tried to destroy dialog inside event loop"), std::string::npos) << messages;
    EXPECT_EQ(component("looping", "looping"), looping) << "still there";
    // The mark has to be cleared first, or this deletion would be refused like the one before.
    // With it gone the same call succeeds, which shows that the mark was the reason for the
    // refusal.
    _ui_attr_modify(looping, uiattr::k_InEventloop, 0, 0);
    EXPECT_EQ(_ui_krn_do_operation_v(Desktop(), kDeleteComponent, "looping"), 0);
    EXPECT_EQ(component("looping", "looping"), DB_NULL_HANDLE);
    ui_testing::run_until_idle();
}

} // namespace
