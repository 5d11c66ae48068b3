// The HTMLWindow in a dialog with the native layer: refused modifications, replace_text, find_text
// with its flags and wrap, word and plain selection with the pointer, scrolling while dragging below
// the view, links by pointer and Tab, copying, the bar positions, Gravity, and links that resolve only
// below the document's folder.
#include "platform/win/input.h"
#include "ui/events/desktop_services.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/surfaces/detail/html_window_internal.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace uiattr;
using namespace htmlwin;
namespace wt = plat::win::test;

// Runs the step with stderr redirected and returns what it wrote. Google Test allows one stderr
// capture at a time, so a step must not call Captured itself. An ASSERT inside the step leaves
// only the step, not the test.
std::string Captured(const std::function<void()>& step) {
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
}

// A page in the working folder, which lies on the resource search path.
void WritePage() {
    // The stream is a temporary, so it is closed and the page is on disk when this statement ends,
    // before a window asks for it.
    std::ofstream("html_page.html") << "<HTML></HTML>\n";
}

// Twelve paragraphs of words, then the links: "next" resolves below the page's folder, "up" does not,
// "end" is a fragment of this page.
std::string LongDocument() {
    // The first paragraph holds a plain run, "Alpha beta gamma ", ahead of the first link. The
    // tests look it up by exactly that text, trailing space included, when they need a point that
    // is on no link.
    std::string text = "<HTML><BODY><P>Alpha beta gamma <A HREF=next.html>next</A> plain words here "
                       "<A HREF=../x.html>up</A> <A HREF=#end>end</A></P>";
    // The filler makes the document taller than a view of five rows, which the scrolling tests
    // assert before they go on.
    for (int i = 0; i < 12; ++i) {
        text += "<P>Line " + std::to_string(i) + " of filler text</P>";
    }
    return text + "<P><A NAME=end>The end</A></P></BODY></HTML>";
}

// Counts calls of the activate action. It is shared by all tests in the file, so Make sets it to
// zero for each new window, and tests that count several steps reset it themselves.
int activations = 0;
int CountActivate(void*, void*) {
    ++activations;
    return 0;
}

// Holds one dialog with one HTMLWindow at a time. The toolkit and the page file are set up once
// for the suite; each test then calls Make, acts through the window's operations or the simulated
// mouse and keyboard, and lets the event loop go idle before it reads attributes. Tests that loop
// over cases call TearDown between windows.
class HtmlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        WritePage();
    }
    void TearDown() override {
        // A test that fails between press and release returns early. Releasing here, and letting
        // the release be handled while the window still exists, keeps a held button from reaching
        // the next test.
        wt::mouse_release(wt::MouseButton::left);
        ui_testing::run_until_idle();
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
            // An empty name marks the device as gone. Some tests call TearDown themselves and the
            // framework calls it again at the end; without this the second call would destroy the
            // same device twice.
            device_.clear();
        }
    }

    // `rows` lines of the window's font high.
    DBHandle Make(const std::string& html, const std::string& resources = "", int rows = 8) {
        // The counter outlives each call, so windows are named h1, h2 and so on, and no name is
        // used twice in a run.
        static int made = 0;
        device_ = "h" + std::to_string(++made);
        const std::string text = "(Dialog " + device_ +
                                 " (Components (HTMLWindow html)) (Resources (.Layout (Grid (Rows 1) (Cols 1) html))"
                                 " (html.FileName \"html_page.html\") (html.Columns 20) (html.Rows " + std::to_string(rows) + ")" +
                                 resources + "))";
        EXPECT_EQ(ui_testing::create_device(device_, text), 0);
        ui_testing::run_until_idle();
        w_ = ui_testing::component(device_, "html");
        if (w_ != DB_NULL_HANDLE && !html.empty()) {
            EXPECT_EQ(ui_modify(device_.c_str(), "html", kString, html.c_str(), 0), 0);
        }
        // The new document is handled before the counter is cleared and the action installed, so
        // nothing from the set-up is counted as an activation.
        ui_testing::run_until_idle();
        activations = 0;
        _ui_krn_set_action(w_, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(CountActivate), nullptr, nullptr);
        return w_;
    }

    int I(int attribute) const { return _ui_attr_retrieve_int(w_, attribute); }

    // Returns the plain selection as a copy and frees the operation's buffer. A null result reads
    // as an empty string, so "nothing selected" needs no case of its own in the tests.
    std::u16string Selection() const {
        char16_t* text = nullptr;
        EXPECT_EQ(ui_do_operation(device_.c_str(), "html", 2050, &text), 0);
        std::u16string result = text != nullptr ? text : u"";
        freemem(text);
        return result;
    }

    int Find(const char16_t* text, int direction, int flags) {
        // Starts at -1, so an operation that never wrote its result can be told from "not found"
        // (0) and "found" (1).
        int32_t found = -1;
        EXPECT_EQ(ui_do_operation(device_.c_str(), "html", 2117, text, direction, flags, &found), 0);
        return found;
    }

    // The screen point of a document point.
    void Screen(int doc_x, int doc_y, int* x, int* y) const {
        // point_of yields the window's middle, so half the size is taken off to reach its corner.
        // Then the content's offset is added and the scroll position subtracted: with the view
        // scrolled by 40, document row 50 lies 10 pixels below the top of the content. If the
        // assertion fails, x and y keep the caller's values.
        int mx = 0, my = 0;
        ASSERT_TRUE(ui_testing::point_of(w_, &mx, &my));
        *x = mx - I(k_Width) / 2 + I(k_HTMLX) + doc_x - I(k_HTMLHScrollPos);
        *y = my - I(k_Height) / 2 + I(k_HTMLY) + doc_y - I(k_HTMLVScrollPos);
    }

    // The middle of the first text run or image whose text or link is `what`.
    void Where(const char* what, int* x, int* y) const {
        // The run's text must equal `what` in full, while a link is found by its href as written
        // in the HTML, not by its label. The 16-bit text is narrowed character by character, which
        // is enough for the ASCII documents used here.
        const Document* d = CurrentDocument(w_);
        ASSERT_NE(d, nullptr);
        for (const uiHtmlBox* box : d->items) {
            const std::string text = box->type == UI_HTML_BOX_TEXT && box->u.text.text != nullptr
                                         ? std::string(box->u.text.text, box->u.text.text + std::char_traits<char16_t>::length(box->u.text.text))
                                         : std::string();
            if (text == what || (box->href != nullptr && std::string(box->href) == what)) {
                Screen(box->x + box->width / 2, box->y + box->height / 2, x, y);
                return;
            }
        }
        FAIL() << "no item " << what;
    }

    // The queue is emptied after each step, so the move is handled before the press and the press
    // before the release. The pointer stays at the clicked point afterwards.
    void ClickAt(int x, int y) {
        wt::mouse_move(x, y);
        ui_testing::run_until_idle();
        wt::mouse_press(wt::MouseButton::left, x, y);
        ui_testing::run_until_idle();
        wt::mouse_release(wt::MouseButton::left, x, y);
        ui_testing::run_until_idle();
    }

    std::string device_;
    DBHandle w_ = DB_NULL_HANDLE;
};

TEST_F(HtmlWindowTest, RefusesAttributesThatAreNotItsToChange) {
    Make("<HTML>text</HTML>");
    struct Case {
        int attribute;
        const char* name;
    } const cases[] = {{kValue, "Value"}, {kRichValue, "RichValue"}, {kRichText, "RichText"},
                       {k_Name, "_Name"}, {k_Link, "_Link"}};
    for (const Case& c : cases) {
        int result = 0;
        const std::string said = Captured([&] {
            // Each attribute gets a value of its own kind: a number for RichText, wide text for
            // Value and RichValue, narrow text for the names. The refusal is then about the
            // attribute and not about a value of the wrong type.
            result = c.attribute == kRichText ? ui_modify(device_.c_str(), "html", c.attribute, 1, 0)
                     : c.attribute == kValue || c.attribute == kRichValue
                         ? ui_modify(device_.c_str(), "html", c.attribute, u"x", 0)
                         : ui_modify(device_.c_str(), "html", c.attribute, "next.html", 0);
        });
        EXPECT_EQ(result, -1) << c.name;
        EXPECT_NE(said.find(std::string("Cannot modify ") + c.name + " on HTMLWindow"), std::string::npos) << said;
    }
    int32_t rich = 0;
    EXPECT_EQ(ui_inquire(device_.c_str(), "html", kRichText, &rich, 0), 0);
    EXPECT_EQ(rich, 2);
    // FileName can be changed, but not to a page that is not found. The message is the same as for
    // the attributes above.
    const std::string said = Captured([&] {
        EXPECT_EQ(ui_modify(device_.c_str(), "html", kFileName, "no_such_page.html", 0), -1);
    });
    EXPECT_NE(said.find("Cannot modify FileName on HTMLWindow"), std::string::npos) << said;
}

// Offsets out of order are swapped: 5 and 2 replace 2 to 5, giving 01 + ab + 56789. An end of -1
// means the end of the text and is not swapped with the start. 20 is clipped to the length 10, so
// Z is appended, and a start of -4 counts as 0, so an empty text deletes only the first digit.
TEST_F(HtmlWindowTest, ReplaceTextOrdersClipsAndAppends) {
    struct Case {
        int start, end;
        const char16_t* text;
        const char* result;
    } const cases[] = {
        {5, 2, u"ab", "01ab56789"},
        {3, -1, u"X", "012X"},
        {20, 20, u"Z", "0123456789Z"},
        {-4, 1, u"", "123456789"},
    };
    for (const Case& c : cases) {
        Make("0123456789");
        EXPECT_EQ(ui_do_operation(device_.c_str(), "html", 2096, c.start, c.end, c.text), 0);
        EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(w_, kString)), c.result) << c.start << " " << c.end;
        EXPECT_EQ(I(k_HTMLEncoding), 1);
        TearDown();
    }
}

TEST_F(HtmlWindowTest, FindTextStartsAtTheSelectionAndWraps) {
    Make("<HTML>one two one TWO</HTML>");
    // The steps share one window, and each search starts from the selection the step before it
    // left, so their order is part of the test. The words begin at 0, 4, 8 and 12. With 0x02 a
    // forward search starts at the selection's end: after "two" at 4 to 7 it starts at 7 and finds
    // "one" at 8. A failed search leaves the selection as it was, which is why those rows repeat
    // the previous text.
    struct Step {
        const char16_t* text;
        int direction, flags, found;
        const char16_t* selected;
    } const steps[] = {
        {u"two", 1, 0, 1, u"two"},
        // Backward without 0x02 starts at the smaller offset (4): "one" at 0.
        {u"one", 0, 0, 1, u"one"},
        // From 0 backward nothing lies before: the search wraps to the last "TWO".
        {u"two", 0, 0, 1, u"TWO"},
        // Exact case finds the lower-case one, backward from 12.
        {u"two", 0, 0x20, 1, u"two"},
        {u"one", 1, 0x02, 1, u"one"},
        // No wrap: nothing after the second "one" but "TWO"; "one" is not found again.
        {u"one", 1, 0x02 | 0x80, 0, u"one"},
        {u"ne tw", 1, 0x10, 0, u"one"},
        // Whole words, without regard to case, from the selection's start (8).
        {u"one two", 1, 0x10, 1, u"one TWO"},
        // Backward from 8 in exact case: nothing before it, and no wrap.
        {u"TWO", 0, 0x20 | 0x80, 0, u"one TWO"},
        {u"TWO", 0, 0x20, 1, u"TWO"},
        {u"zzz", 1, 0, 0, u"TWO"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Find(s.text, s.direction, s.flags), s.found) << int(s.flags);
        EXPECT_EQ(Selection(), s.selected) << int(s.flags);
    }
}

TEST_F(HtmlWindowTest, DoubleClickSelectsAWordAndAThirdClickPlainly) {
    Make(LongDocument());
    int x = 0, y = 0;
    Where("Alpha beta gamma ", &x, &y);
    ClickAt(x, y);
    EXPECT_EQ(I(k_HTMLSelectingWords), 0);
    // The clock is moved by hand, so the clicks are close enough in time to count as quick ones
    // however long the test really takes.
    wt::advance(20);
    ClickAt(x, y);
    EXPECT_EQ(I(k_HTMLSelectingWords), 1);
    // The middle of "Alpha beta gamma " lies in "beta".
    EXPECT_EQ(Selection(), u"beta");
    wt::advance(20);
    ClickAt(x, y);
    EXPECT_EQ(I(k_HTMLSelectingWords), 0) << "a third quick click selects plainly again";
    // The third click drops the word the second one selected and leaves an empty selection.
    EXPECT_EQ(Selection(), u"");
}

TEST_F(HtmlWindowTest, DraggingBelowTheViewScrollsFourLinesAStep) {
    Make(LongDocument(), "", 5);
    ASSERT_GT(I(k_HTMLVScrollMax), 0);
    // Sub-component 1 is the vertical bar and 0 the horizontal one. The bar's line interval is the
    // number of pixels in one scrolled line, so the expected positions are multiples of it.
    const DBHandle bar = _ui_krn_get_sub_component(w_, 1);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    const int line = _ui_attr_retrieve_int(bar, kLineIntervals);
    int x = 0, y = 0;
    Where("Alpha beta gamma ", &x, &y);
    wt::mouse_move(x, y);
    wt::mouse_press(wt::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    int top_x = 0, top_y = 0;
    // Passing the scroll position as the document row cancels the scrolling, so this is the screen
    // position of the view's top edge.
    Screen(0, I(k_HTMLVScrollPos), &top_x, &top_y);
    // 100 px below the view: (101 - 1) / 32 + 1 = 4 lines.
    const int below = top_y + I(k_HTMLHeight) + 100;
    wt::mouse_move(x, below);
    ui_testing::run_until_idle();
    // The expected value is capped, because four or eight lines may be more than the document can
    // scroll.
    EXPECT_EQ(I(k_HTMLVScrollPos), std::min(4 * line, I(k_HTMLVScrollMax)));
    // The pointer does not move here. Only the timer can cause this second step.
    ui_testing::advance(50);
    EXPECT_EQ(I(k_HTMLVScrollPos), std::min(8 * line, I(k_HTMLVScrollMax))) << "the timer steps again";
    wt::mouse_release(wt::MouseButton::left, x, below);
    ui_testing::run_until_idle();
    const int stopped = I(k_HTMLVScrollPos);
    // One step came within 50 above, so 200 leaves time for several more if the timer were still
    // running.
    ui_testing::advance(200);
    EXPECT_EQ(I(k_HTMLVScrollPos), stopped) << "the release ends the scrolling";
    EXPECT_FALSE(Selection().empty());
}

TEST_F(HtmlWindowTest, DraggingAboveTheViewKeepsScrollingUp) {
    Make(LongDocument(), "", 5);
    ASSERT_GT(I(k_HTMLVScrollMax), 0);
    const int line = _ui_attr_retrieve_int(_ui_krn_get_sub_component(w_, 1), kLineIntervals);
    // The drag needs room above the view, so the window is scrolled down first. From position 0 it
    // could not scroll up at all.
    ASSERT_EQ(htmlwin_scroll_v(w_, 14, 1, 0, true), 1);
    ui_testing::run_until_idle();
    const int bottom = I(k_HTMLVScrollPos);
    int x = 0, y = 0;
    // Row bottom + 5 lies 5 pixels inside the view's top edge, so the press starts within the
    // content and the drag then leaves it upwards.
    Screen(10, bottom + 5, &x, &y);
    wt::mouse_move(x, y);
    wt::mouse_press(wt::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    // 40 px above the content: 40 / 32 + 1 = 2 lines a step, the timer's point above the view too.
    int top_x = 0, top_y = 0;
    Screen(0, bottom, &top_x, &top_y);
    wt::mouse_move(x, top_y - 40);
    ui_testing::run_until_idle();
    EXPECT_EQ(I(k_HTMLVScrollPos), std::max(0, bottom - 2 * line));
    ui_testing::advance(50);
    EXPECT_EQ(I(k_HTMLVScrollPos), std::max(0, bottom - 4 * line)) << "each tick steps up again";
    wt::mouse_release(wt::MouseButton::left, x, top_y - 40);
    ui_testing::run_until_idle();
    // The release must also clear the timer attribute, not just stop the movement.
    EXPECT_EQ(_ui_attr_retrieve_ptr(w_, k_HTMLScrollTimer), nullptr);
}

TEST_F(HtmlWindowTest, KeysOnTheFocusedLinkAndAnEmptyCopy) {
    Make(LongDocument());
    // A known text goes on the clipboard first, so a copy of an empty selection that overwrote it
    // would show.
    ASSERT_EQ(_ui_set_clipboard(UI_CLIPBOARD_TEXT, u"kept"), 0);
    EXPECT_EQ(htmlwin_key(w_, ui_key_code(UI_KEY_CTRL, 67, u'c'), true), 1) << "Ctrl+C is used";
    char16_t* text = nullptr;
    ASSERT_EQ(_ui_get_clipboard(UI_CLIPBOARD_TEXT, &text), 0);
    EXPECT_EQ(std::u16string(text != nullptr ? text : u""), u"kept") << "nothing selected, nothing copied";
    freemem(text);
    // The keys below act on the focused link, so one must have the focus before the first of them.
    ASSERT_EQ(htmlwin_focus_next_link(w_, true, false), 1);
    struct Case {
        const char* what;
        uint32_t key;
        int used;
    } const cases[] = {
        {"Return", ui_key_code(0, UI_KEY_ENTER, u'\r'), 1},
        {"space", ui_key_code(0, 0, u' '), 1},
        {"Ctrl+Return, no accelerator of the dialog", ui_key_code(UI_KEY_CTRL, UI_KEY_ENTER, u'\r'), 1},
    };
    for (const Case& c : cases) {
        activations = 0;
        EXPECT_EQ(htmlwin_key(w_, c.key, true), c.used) << c.what;
        ui_testing::run_until_idle();
        // The same number serves both checks: a key that is used (1) must activate the link
        // exactly once.
        EXPECT_EQ(activations, c.used) << c.what;
    }
    // The accelerator is set without a character, while the key passed below also carries the
    // carriage return. The window must still recognise it, return 0 to leave it to the dialog, and
    // not activate the link, although the same Ctrl+Return was used in the table above.
    const uint32_t ctrl_return = ui_key_code(UI_KEY_CTRL, UI_KEY_ENTER);
    ASSERT_EQ(_ui_krn_set_accelerator(w_, ctrl_return), 0);
    activations = 0;
    EXPECT_EQ(htmlwin_key(w_, ctrl_return | u'\r', true), 0) << "the dialog's accelerator";
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, 0);
}

TEST_F(HtmlWindowTest, ALinkActivatesOnlyWhenReleasedOverIt) {
    Make(LongDocument());
    // Both points are looked up before the press, so the drag from link to text runs without
    // another search through the items.
    int lx = 0, ly = 0, tx = 0, ty = 0;
    Where("next.html", &lx, &ly);
    Where("Alpha beta gamma ", &tx, &ty);
    wt::mouse_move(lx, ly);
    ui_testing::run_until_idle();
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(w_, k_Link)), "next.html");
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(w_, k_HTMLCursor)), "UI link cursor image");
    wt::mouse_press(wt::MouseButton::left, lx, ly);
    ui_testing::run_until_idle();
    wt::mouse_move(tx, ty);
    ui_testing::run_until_idle();
    // While the button is held the link and cursor still follow the pointer, so by the time of the
    // release the window no longer names a link.
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(w_, k_Link)), "");
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(w_, k_HTMLCursor)), "UI ibeam cursor image");
    wt::mouse_release(wt::MouseButton::left, tx, ty);
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, 0) << "released over text";
    ClickAt(lx, ly);
    EXPECT_EQ(activations, 1);
}

TEST_F(HtmlWindowTest, ALinkAboveThePagesFolderResolvesNowhere) {
    Make(LongDocument());
    int x = 0, y = 0;
    Where("../x.html", &x, &y);
    wt::mouse_move(x, y);
    ui_testing::run_until_idle();
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(w_, k_Link)), "");
    EXPECT_STRNE(static_cast<const char*>(_ui_attr_retrieve_ptr(w_, k_HTMLCursor)), "UI link cursor image");
    ClickAt(x, y);
    EXPECT_EQ(activations, 0);
    const Document* d = CurrentDocument(w_);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(_ui_attr_count(w_, k_HTMLDisplayList), int(d->items.size())) << "the display items, listed";
    for (const uiHtmlBox* box : d->items) {
        if (box->href != nullptr) {
            // Both sides are true or false together: a link resolves to nothing exactly when it is
            // the one that leads out of the page's folder. The "#end" and "next.html" links must
            // stay live.
            EXPECT_EQ(LiveLink(w_, box) == nullptr, std::string(box->href) == "../x.html") << box->href;
        }
    }
}

TEST_F(HtmlWindowTest, TabOnTheLastLinkWrapsToTheFirst) {
    Make(LongDocument());
    int x = 0, y = 0;
    Where("Alpha beta gamma ", &x, &y);
    // A click on plain text gives the window the keyboard focus without activating a link, so the
    // Tab keys below reach it.
    ClickAt(x, y);
    const Document* d = CurrentDocument(w_);
    ASSERT_NE(d, nullptr);
    int first = -1, last = -1;
    for (const uiHtmlBox* box : d->items) {
        // Only links that resolve count. The "../x.html" link lies between two live ones, but Tab
        // must not be expected to stop there.
        if (LiveLink(w_, box) != nullptr) {
            last = box->number;
            first = first < 0 ? box->number : first;
        }
    }
    ASSERT_GE(first, 0);
    ASSERT_NE(first, last);
    // The focus is put on the last live link directly, so the wrap is tested without tabbing
    // through the others first.
    Set(w_, k_FocusItem, last);
    ui_testing::key(plat::win::VK_TAB);
    ui_testing::run_until_idle();
    EXPECT_EQ(I(k_FocusItem), first);
    ui_testing::key(plat::win::VK_TAB);
    ui_testing::run_until_idle();
    EXPECT_GT(I(k_FocusItem), first) << "the next link after the first";
}

TEST_F(HtmlWindowTest, CtrlCCopiesTheSelectionAsPlainText) {
    Make(LongDocument());
    int x = 0, y = 0;
    Where("Alpha beta gamma ", &x, &y);
    ClickAt(x, y);
    // The search ignores case and selects part of a word, so the copied text shows two things: it
    // has the document's spelling, and it is not widened to whole words.
    ASSERT_EQ(Find(u"BETA gam", 1, 0), 1);
    // Control stays down while C is pressed and is released afterwards, so the window sees the
    // combination and no held key is left for later tests.
    ui_testing::key(plat::win::VK_CONTROL, wt::KeyAction::down);
    ui_testing::key('C');
    ui_testing::key(plat::win::VK_CONTROL, wt::KeyAction::up);
    ui_testing::run_until_idle();
    char16_t* text = nullptr;
    ASSERT_EQ(_ui_get_clipboard(UI_CLIPBOARD_TEXT, &text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"beta gam");
    freemem(text);
}

TEST_F(HtmlWindowTest, ScrollBarPositionPlacesOrHidesTheBars) {
    struct Case {
        int position;
        bool horizontal, vertical, vertical_left;
        bool when_needed = false;
    } const cases[] = {{5, false, false, false},       {4, false, true, true}, {6, false, true, false},
                       {9, false, true, false},        {5, false, false, false, true},
                       {4, false, true, true, true}};
    for (const Case& c : cases) {
        const std::string needed = c.when_needed ? " (html.ScrollBarsWhenNeeded True)" : "";
        Make(LongDocument(), " (html.ScrollBarPosition " + std::to_string(c.position) + ")" + needed, 5);
        if (c.when_needed) {
            // Made for either side, whatever the position; shown only where it allows.
            EXPECT_NE(_ui_krn_get_sub_component(w_, 0), DB_NULL_HANDLE) << c.position;
            EXPECT_NE(_ui_krn_get_sub_component(w_, 1), DB_NULL_HANDLE) << c.position;
        }
        // A bar may be missing altogether or exist but be invisible; both count as not shown.
        auto shown = [&](int index) {
            const DBHandle bar = _ui_krn_get_sub_component(w_, index);
            return bar != DB_NULL_HANDLE && _ui_attr_retrieve_int(bar, kVisible) != 0;
        };
        EXPECT_EQ(shown(0), c.horizontal) << c.position;
        EXPECT_EQ(shown(1), c.vertical) << c.position;
        if (c.vertical) {
            const DBHandle bar = _ui_krn_get_sub_component(w_, 1);
            // The side is told by comparing left edges: a bar that begins before the content
            // stands at its left.
            EXPECT_EQ(_ui_attr_retrieve_int(bar, k_X) < I(k_HTMLX), c.vertical_left) << c.position;
        }
        TearDown();
    }
}

// Both bars take their look from the window: a style given to the window is the bars' at once.
TEST_F(HtmlWindowTest, TheBarsReadTheirLookFromTheWindow) {
    Make(LongDocument(), "", 5);
    const DBHandle bar = _ui_krn_get_sub_component(w_, 1);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    for (const int style : {3, 0}) {
        ASSERT_EQ(_ui_attr_modify(w_, k_StyleID, style, 0), 0);
        // The event loop does not run between the change and this read, so the bar cannot depend
        // on a later update. The second value, 0, shows that it follows the window back as well.
        EXPECT_EQ(_ui_attr_retrieve_int(bar, k_StyleID), style);
    }
}

TEST_F(HtmlWindowTest, GravityBottomRightShowsTheBottomRightCorner) {
    std::string wide = "<HTML><PRE>";
    for (int i = 0; i < 30; ++i) {
        wide += "a long line of preformatted text that is wider than the view " + std::to_string(i) + "\n";
    }
    wide += "</PRE></HTML>";
    Make(wide, " (html.Gravity 9) (html.ScrollBarsWhenNeeded False)", 6);
    ASSERT_GT(I(k_HTMLHScrollMax), 0);
    ASSERT_GT(I(k_HTMLVScrollMax), 0);
    EXPECT_EQ(I(k_HTMLHScrollPos), I(k_HTMLHScrollMax));
    EXPECT_EQ(I(k_HTMLVScrollPos), I(k_HTMLVScrollMax));
    // The right edge of the view in document coordinates. With a position of 300 and a width of
    // 200 it is 500; narrowed to 150, the view must move to 350 to keep it.
    const int right = I(k_HTMLHScrollPos) + I(k_HTMLWidth);
    ASSERT_EQ(_ui_krn_resize(w_, I(k_X), I(k_Y), 160, 100), 0);
    EXPECT_EQ(I(k_HTMLHScrollPos) + I(k_HTMLWidth), right) << "narrower, the right edge stays in view";
}

// The anchor "end" as an item: its index, text and colours, and the two attributes that find it by
// name: ItemVisible scrolls it to the top of the view, Focus gives it the keyboard focus.
TEST_F(HtmlWindowTest, ItemsAnswerByNameAndIndex) {
    Make(LongDocument(), " (html.ForegroundColor 4)", 5);
    int32_t index = -1, fg = -2, bg = -2;
    char16_t* label = nullptr;
    char* link = nullptr;
    // The name is asked for in capitals and still finds the anchor "end". Attributes and the
    // places for their values come in pairs, and the 0 ends the list. The label and link come back
    // as buffers the caller frees.
    ASSERT_EQ(ui_do_operation(device_.c_str(), "html", 2202, "END", k_Index, &index, kLabel, &label, kForegroundColor,
                              &fg, kBackgroundColor, &bg, k_Link, &link, 0),
              0);
    EXPECT_EQ(std::u16string(label), u"The end");
    EXPECT_STREQ(link, "");
    EXPECT_EQ(fg, 4) << "a text run's colour is the window's ForegroundColor";
    freemem(label);
    freemem(link);
    ASSERT_GT(index, 0);
    int32_t to_end = -1;
    // An item's number is also its index, so the number found here can be passed to operation
    // 2280, which takes an index where 2202 takes a name.
    for (const uiHtmlBox* box : CurrentDocument(w_)->items) {
        to_end = box->href != nullptr && std::string(box->href) == "#end" ? box->number : to_end;
    }
    ASSERT_EQ(ui_do_operation(device_.c_str(), "html", 2280, to_end, k_Link, &link, kForegroundColor, &fg, 0), 0);
    EXPECT_STREQ(link, "#end");
    // Make's resources set only the ForegroundColor, so a link that took its colour from there
    // would answer 4 here.
    EXPECT_EQ(fg, 42) << "a link's text takes the LinkColor";
    freemem(link);
    EXPECT_EQ(ui_do_operation(device_.c_str(), "html", 2280, 100000, k_Index, &index, 0), -1);
    EXPECT_EQ(ui_do_operation(device_.c_str(), "html", 2202, "nowhere", k_Index, &index, 0), -1);

    ASSERT_EQ(ui_modify(device_.c_str(), "html", kItemVisible, "end", 0), 0);
    const uiHtmlBox* end = CurrentDocument(w_)->items[size_t(index)];
    // The anchor is in the last paragraph, so there may be less than a full view below it. The
    // scroll then stops at its maximum.
    EXPECT_EQ(I(k_HTMLVScrollPos), std::min(end->y, I(k_HTMLVScrollMax)));
    ASSERT_EQ(ui_modify(device_.c_str(), "html", kFocus, "end", 0), 0);
    EXPECT_EQ(I(k_FocusItem), index);
    char* focus = nullptr;
    ASSERT_EQ(ui_inquire(device_.c_str(), "html", kFocus, &focus, 0), 0);
    EXPECT_STREQ(focus, "end");
    freemem(focus);
    EXPECT_EQ(ui_modify(device_.c_str(), "html", kFocus, "nowhere", 0), -1);
}

// A short document needs no bar: the content takes the whole width. A wide one that fits vertically
// scrolls sideways under the wheel, forward and back.
TEST_F(HtmlWindowTest, BarsOnlyWhenNeededAndTheWheelScrollsSideways) {
    Make("<HTML>short</HTML>", "", 5);
    for (const int index : {0, 1}) {
        const DBHandle bar = _ui_krn_get_sub_component(w_, index);
        EXPECT_TRUE(bar == DB_NULL_HANDLE || _ui_attr_retrieve_int(bar, kVisible) == 0) << index;
    }
    // The content width is the window's width less the decorations and the inner shadow on both
    // sides. A bar or reserved room for one would make it smaller.
    EXPECT_EQ(I(k_HTMLWidth), I(k_Width) - I(k_LeftDecorDim) - I(k_RightDecorDim) - 2 * I(k_ListInnerShadow));
    TearDown();

    Make("<HTML><PRE>one line of preformatted text far wider than this narrow view</PRE></HTML>", "", 5);
    // The wheel turns sideways only because there is nothing to scroll vertically, so this is
    // checked before the wheel is used.
    ASSERT_EQ(I(k_HTMLVScrollMax), 0);
    ASSERT_GT(I(k_HTMLHScrollMax), 0);
    // The wheel goes to the component that has the focus.
    ASSERT_TRUE(ui_testing::click(w_));
    ASSERT_TRUE(ui_testing::wheel(w_, -120));
    EXPECT_GT(I(k_HTMLHScrollPos), 0) << "a notch towards the user scrolls right";
    ASSERT_TRUE(ui_testing::wheel(w_, 120));
    EXPECT_EQ(I(k_HTMLHScrollPos), 0) << "and back";
}

// Areas asked for a size the document was not laid out for keep room for the bars it may need: a
// wider window the vertical bar's, a taller one the horizontal bar's. Laid out, the short document
// needs neither.
TEST_F(HtmlWindowTest, ASizeNotLaidOutForKeepsRoomForTheBars) {
    Make("<HTML>short</HTML>", "", 5);
    const int vw = I(k_HTMLVScrollWidth), hh = I(k_HTMLHScrollHeight);
    ASSERT_GT(vw, 0);
    ASSERT_GT(hh, 0);
    const int width = I(k_Width), height = I(k_Height);
    const int decor_w = I(k_LeftDecorDim) + I(k_RightDecorDim), decor_h = I(k_TopDecorDim) + I(k_BottomDecorDim);
    // The result is a set of bits, 1 for the horizontal bar and 2 for the vertical one. A vertical
    // bar takes its width from the content, a horizontal one its height. So 30 x 20 more without a
    // layout gives 3 and both are taken off, while the same size laid out gives 0 and the content
    // gets all of it.
    struct Case {
        int grow_w, grow_h;
        bool layout;
        int bars, content_w, content_h;
    } const cases[] = {
        {0, 0, false, 0, width - decor_w, height - decor_h},
        {30, 0, false, 2, width + 30 - decor_w - vw, height - decor_h},
        {0, 20, false, 1, width - decor_w, height + 20 - decor_h - hh},
        {30, 20, false, 3, width + 30 - decor_w - vw, height + 20 - decor_h - hh},
        {30, 20, true, 0, width + 30 - decor_w, height + 20 - decor_h},
        {0, 0, true, 0, width - decor_w, height - decor_h},
    };
    for (const auto& c : cases) {
        ui_krn_rect content{}, hbar{}, vbar{};
        const int bars = htmlwin_compute_rects(w_, ui_krn_rect{0, 0, width + c.grow_w, height + c.grow_h}, &content,
                                               &hbar, &vbar, c.layout);
        EXPECT_EQ(bars, c.bars) << c.grow_w << "x" << c.grow_h << " layout " << c.layout;
        EXPECT_EQ(content.width, c.content_w) << c.grow_w << "x" << c.grow_h << " layout " << c.layout;
        EXPECT_EQ(content.height, c.content_h) << c.grow_w << "x" << c.grow_h << " layout " << c.layout;
        EXPECT_EQ(vbar.width, (c.bars & 2) != 0 ? vw : 0);
        EXPECT_EQ(hbar.height, (c.bars & 1) != 0 ? hh : 0);
        if ((c.bars & 2) != 0) {
            EXPECT_EQ(vbar.x, content.x + content.width) << "the default position keeps the bar at the right";
        }
    }
    // This relies on the last row of the table: the row before it laid the document out 30 wider,
    // and the last one returns to the old size. The inner shadow comes off here because the
    // content rectangle still includes it.
    EXPECT_EQ(I(k_HTMLWidth), width - decor_w - 2 * I(k_ListInnerShadow)) << "laid out again for the old width";
}

// Without a page on the search path nothing but fragments resolves: a resource naming a missing page
// makes the window all the same, and its file links stay dead.
TEST_F(HtmlWindowTest, AMissingPageLeavesOnlyFragmentLinks) {
    // Make names a page that exists, so this dialog is built by hand. Storing the name in device_
    // lets TearDown destroy it as usual.
    device_ = "hmissing";
    const std::string text = "(Dialog hmissing (Components (HTMLWindow html)) (Resources (.Layout (Grid (Rows 1)"
                             " (Cols 1) html)) (html.FileName \"missing_page.html\")))";
    testing::internal::CaptureStderr();
    const int made = ui_testing::create_device(device_, text);
    // The capture ends before the first assertion, because a failed ASSERT returns at once and
    // would leave stderr redirected.
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(made, 0);
    w_ = ui_testing::component(device_, "html");
    ASSERT_NE(w_, DB_NULL_HANDLE);
    // The resource's page is refused as a modify would be, and the window names none.
    EXPECT_NE(said.find("Cannot modify FileName on HTMLWindow"), std::string::npos) << said;
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(w_, kFileName)), "");
    ASSERT_EQ(ui_modify(device_.c_str(), "html", kString, LongDocument().c_str(), 0), 0);
    ui_testing::run_until_idle();
    const Document* d = htmlwin_document(w_);
    ASSERT_NE(d, nullptr);
    for (const uiHtmlBox* box : d->items) {
        if (box->href != nullptr) {
            // With no page there is no folder to resolve against, so a link is live exactly when
            // it begins with '#'. Even "next.html" is dead here.
            EXPECT_EQ(LiveLink(w_, box) != nullptr, box->href[0] == '#') << box->href;
        }
    }
    // Naming a page that is there brings the file links to life.
    ASSERT_EQ(ui_modify(device_.c_str(), "html", kFileName, "html_page.html", 0), 0);
    // The document is fetched again after the change instead of using the earlier pointer, which
    // the modification may have made stale.
    d = htmlwin_document(w_);
    ASSERT_NE(d, nullptr);
    for (const uiHtmlBox* box : d->items) {
        if (box->href != nullptr) {
            // Now "next.html" resolves as well as the fragment, and only the link that leads above
            // the page's folder stays dead.
            EXPECT_EQ(LiveLink(w_, box) != nullptr, std::string(box->href) != "../x.html") << box->href;
        }
    }
}

} // namespace
