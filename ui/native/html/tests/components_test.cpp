// HTML texts in components: the marker, link ids, documents kept for hit testing while they are
// listed, the link actions a Label fires as the pointer moves and presses over its links (and as a
// trail plays them back), the conversion to spans, and the pictures documents make for themselves.
#include "ui/native/html/document.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/paint.h"
#include "ui/native/html/tests/support.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "ui/events/desktop/help.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/images.h"
#include "ui/native/text/richtext.h"
#include "platform/win/testing/golden.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::MouseButton;

// What each link action saw: "<action> <_HTMLID> <_HTMLAction>".
std::vector<std::string> fired;
// Runs HTML texts in real dialogs and as documents of their own, and checks the link actions, help
// texts, spans and pixels that result. For the dialog tests the fixture creates a component, keeps
// it in `watched` and registers Log for the three link actions; Log reads the link attributes from
// `watched` and appends a line to `fired`. A test then moves or presses the pointer, lets the
// event queue run dry and compares `fired`. Other tests lay out, place and paint documents
// themselves, in that order, and feed hover events in by hand. The hover state is shared by all
// documents, so those tests leave the link again before they release the last document.
DBHandle watched = DB_NULL_HANDLE;

// An attribute without a value reads as empty text, since a std::string cannot be made from a null
// pointer.
std::string Text(DBHandle component, int attribute) {
    const char* text = static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute));
    return text != nullptr ? text : "";
}

// The first argument is the data registered with the action, here its name from kWatched. The
// attributes are read during the callback, while they still describe the link that fired.
// `watched` has to be set before an event can arrive.
int Log(void* name, void*) {
    fired.push_back(std::string(static_cast<const char*>(name)) + " " + Text(watched, uiattr::k_HTMLID) + " " +
                    Text(watched, uiattr::k_HTMLAction));
    return 0;
}

struct Watch {
    int action;
    const char* name;
};
constexpr Watch kWatched[] = {{UI_HTML_ENTER_ACTION, "enter"},
                              {UI_HTML_EXIT_ACTION, "exit"},
                              {UI_HTML_ACTIVATE_ACTION, "activate"}};

// Names a face because the font step yields no handle without one, and these documents are
// measured and painted.
uiHtmlStyle WideStyle() {
    uiHtmlStyle s = creation_style();
    s.face = "DejaVu Sans";
    s.charset = 2;
    return s;
}

// The number of the first text box whose text is `text`.
int32_t NumberOf(uiHtmlDoc doc, const std::u16string& text) {
    // Numbers the boxes as a side effect, so it may be called on a document that has not been
    // numbered yet.
    uiHtmlBox** boxes = nullptr;
    const int32_t n = _ui_html_number_boxes(doc, &boxes);
    // Stays -1 when no text matches; the loop takes the first number of 0 or more as its sign to
    // stop.
    int32_t number = -1;
    for (int32_t i = 0; i < n && number < 0; ++i) {
        if (boxes[i]->type == UI_HTML_BOX_TEXT && text == boxes[i]->u.text.text) {
            number = boxes[i]->number;
        }
    }
    // The array is the caller's to free; the boxes it points to still belong to the document.
    freemem(boxes);
    return number;
}

// Starts the toolkit once for the whole suite and removes each test's dialog afterwards. Tests
// that create no dialog leave device_ empty, and TearDown then destroys nothing.
class HtmlComponents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        // The menu pane a link names for the right button, until the pane class lands.
        options.test_classes = {{UI_CLASS_MENU_PANE, ui_testing::TestVariant::popup}};
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override { fired.clear(); }
    void TearDown() override {
        // The dialog carries the name of its device, so looking device_ up in itself tells whether
        // the dialog exists. A creation that failed is thus not followed by a destroy.
        if (!device_.empty() && ui_testing::component(device_, device_) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device_);
        }
        watched = DB_NULL_HANDLE;
    }
    // A dialog with one left-aligned HTML label named "link", its further resources and what follows the
    // dialog in the resource text.
    void Dialog(const std::string& name, const std::string& html, const std::string& more = "",
                const std::string& resources = "") {
        // Set before the creation, so that TearDown also cleans up when a check below ends this
        // function early.
        device_ = name;
        // `html` lands between double quotes in the resource text, which is why the callers write
        // attribute values without quotes. `resources` goes inside the dialog's own list, for
        // instance a column count, and `more` follows the closed dialog, for instance a menu pane.
        ASSERT_EQ(ui_testing::create_device(
                      name, "(Dialog " + name + " (Components (Label link)) (Resources (.Label \"Links\")"
                                                " (.Layout (Grid (Rows 1) (Cols 1) link)) (link.RichText 2)"
                                                " (link.Alignment 0) (link.BackgroundColor 15)" + resources + " (link.Label \"" +
                                html + "\")))" + more),
                  0);
        watched = ui_testing::component(name, "link");
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_NE(watched, DB_NULL_HANDLE);
        for (const Watch& w : kWatched) {
            // The cast drops const to fit the data parameter; Log reads the name and never writes
            // to it.
            ASSERT_EQ(ui_add_action(name.c_str(), "link", w.action, Log, const_cast<char*>(w.name), nullptr), 0);
        }
    }
    // The tests divide this by the number of text lines to find where a line lies.
    static int Height() { return _ui_attr_retrieve_int(watched, uiattr::k_Height); }

    std::string device_;
};

TEST_F(HtmlComponents, TheMarkerInAnyCaseAtTheVeryStart) {
    struct Case {
        const char16_t* text;
        int is_html;
    } cases[] = {
        {u"<HTML>x", 1}, {u"<html>", 1}, {u"<HtMl><b>", 1}, {u" <HTML>", 0}, {u"<HTM", 0}, {u"<HTMLX", 0}, {u"", 0},
    };
    for (const Case& c : cases) {
        // The function takes the address of a text pointer. Passing a local copy keeps c.text for
        // the failure message, whatever happens to the pointer.
        const char16_t* text = c.text;
        // The message narrows the text unit by unit, which suits the plain ASCII of these cases.
        EXPECT_EQ(_ui_html_is_html(&text), c.is_html) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    const char16_t* none = nullptr;
    EXPECT_EQ(_ui_html_is_html(&none), 0);
    EXPECT_EQ(_ui_html_is_html(nullptr), 0);
}

// An id is used as it stands. TITLE or ONCONTEXTMENU without an id gives "::" and the box number,
// so these ids depend on a link's position in the document.
TEST_F(HtmlComponents, LinkIdsComeFromIdTitleOrContextMenu) {
    const uiHtmlStyle style = WideStyle();
    uiHtmlDoc doc = _ui_html_create_document(
        u"<a id=named onclick=a>A</a> <a title=t onclick=b>B</a> <a oncontextmenu=m>C</a> <a onclick=c>D</a>", &style);
    ASSERT_NE(doc, nullptr);
    // The array is optional: this call just assigns the numbers. The test numbers the document
    // again below, so it also relies on a repeated pass giving the same numbers.
    _ui_html_number_boxes(doc, nullptr);
    uiHtmlBox** boxes = nullptr;
    const int32_t n = _ui_html_number_boxes(doc, &boxes);
    std::vector<std::string> ids;
    for (int32_t i = 0; i < n; ++i) {
        // The blanks between the links are text boxes too and are left out.
        if (boxes[i]->type == UI_HTML_BOX_TEXT && boxes[i]->u.text.text[0] != u' ') {
            const char* id = _ui_html_link_id(boxes[i]);
            ids.push_back(id != nullptr ? id : "(none)");
        }
    }
    freemem(boxes);
    // Computed before the release, as NumberOf walks the document.
    const std::vector<std::string> expected{"named", "::" + std::to_string(NumberOf(doc, u"B")),
                                            "::" + std::to_string(NumberOf(doc, u"C")), "(none)"};
    EXPECT_EQ(ids, expected) << "ONCLICK alone gives no link id";
    _ui_html_release_document(&doc, 0);
    EXPECT_EQ(doc, nullptr);
}

TEST_F(HtmlComponents, ALabelFiresTheLinkActionsAsThePointerMovesAndPresses) {
    Dialog("links", "<HTML><a title=t onclick=go onmousemove=one>first</a><br>"
                    "<a title=u onclick=stop onmousemove=two>second</a><br><a onclick=no>third</a>");
    const uiHtmlStyle style = WideStyle();
    // A document with the same first two links supplies the numbers that the label's links should
    // have. Leaving out the third link changes nothing, because numbers follow document order and
    // it comes last.
    uiHtmlDoc doc = _ui_html_create_document(
        u"<a title=t onclick=go onmousemove=one>first</a><br><a title=u onclick=stop onmousemove=two>second</a>",
        &style);
    const std::string first = "::" + std::to_string(NumberOf(doc, u"first"));
    const std::string second = "::" + std::to_string(NumberOf(doc, u"second"));
    _ui_html_release_document(&doc, 0);
    // The label shows three lines. At a height of 45 a line would be 15 pixels, and the pointer
    // would go to y = 7, 22 and 37.
    const int line = Height() / 3;
    ASSERT_GT(line, 4);

    ASSERT_TRUE(ui_testing::move_at(watched, 3, line / 2));
    // The actions reach `fired` while the queue is worked off, so it has to run empty before the
    // comparison.
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, (std::vector<std::string>{"enter " + first + " one"}));
    // The text can be read only by replacing it: the call hands back the previous override. It is
    // put back afterwards so that the link's help stays in force for the next steps, and the
    // returned copy is freed here.
    char16_t* help = _ui_help_set_override_text(nullptr);
    EXPECT_EQ(std::u16string(help != nullptr ? help : u"(none)"), u"t") << "the link's TITLE is the help text";
    _ui_help_set_override_text(help);
    freemem(help);
    ASSERT_TRUE(ui_testing::click_at(watched, 3, line / 2));
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::move_at(watched, 3, line + line / 2));
    ui_testing::run_until_idle();
    // The click at the same spot adds no second enter, since the pointer never left the link.
    EXPECT_EQ(fired, (std::vector<std::string>{"enter " + first + " one", "activate " + first + " go",
                                               "exit " + first + " one", "enter " + second + " two"}))
        << "the press activates the first link; moving on leaves it before the second is entered";

    // Starts a fresh record, so that the comparison below covers the third link alone.
    fired.clear();
    ASSERT_TRUE(ui_testing::move_at(watched, 3, 2 * line + line / 2));
    ASSERT_TRUE(ui_testing::click_at(watched, 3, 2 * line + line / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, (std::vector<std::string>{"exit " + second + " two"}))
        << "a link with ONCLICK only has no id: pressing it fires nothing";
    help = _ui_help_set_override_text(nullptr);
    EXPECT_EQ(help, nullptr) << "the title went with its link";
    // Reached with a text when the check above has failed; the text is then still this function's
    // to free.
    if (help != nullptr) {
        freemem(help);
    }
}

int button_activations = 0;
int CountActivation(void*, void*) {
    ++button_activations;
    return 0;
}

TEST_F(HtmlComponents, APressOnALinkOfAPushButtonIsTheLinksAndAPressBesideItTheButtons) {
    // This test creates its device without Dialog(), so it has to note the name for TearDown
    // itself.
    device_ = "button";
    ASSERT_EQ(ui_testing::create_device(
                  "button", "(Dialog button (Components (PushButton go)) (Resources (.Label \"Button\")"
                            " (.Layout (Grid (Rows 1) (Cols 1) go)) (go.RichText 2) (go.Columns 20)"
                            " (go.Label \"<HTML><a title=t onclick=link onmousemove=over>here</a>\")))"),
              0);
    watched = ui_testing::component("button", "go");
    for (const Watch& w : kWatched) {
        ASSERT_EQ(ui_add_action("button", "go", w.action, Log, const_cast<char*>(w.name), nullptr), 0);
    }
    // The button's own activation gets a counter, apart from the link's activate action in
    // `fired`, so that the test can tell which of the two took a press.
    ASSERT_EQ(ui_add_action("button", "go", UI_ACTIVATE_ACTION, CountActivation, nullptr, nullptr), 0);
    button_activations = 0;
    // The label is centred: its link lies at the middle of the button.
    const int width = _ui_attr_retrieve_int(watched, uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(watched, uiattr::k_Height);
    // Enters the button in its corner first, so that the link is reached by a move within the
    // component.
    ASSERT_TRUE(ui_testing::move_at(watched, 2, 2));
    ASSERT_TRUE(ui_testing::move_at(watched, width / 2, height / 2));
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::click_at(watched, width / 2, height / 2));
    ui_testing::run_until_idle();
    // The root is box 0 and the link's text, the first thing in the label, is box 1, hence "::1".
    EXPECT_EQ(fired, (std::vector<std::string>{"enter ::1 over", "activate ::1 link"}));
    EXPECT_EQ(button_activations, 0) << "the link took the press";
    ASSERT_TRUE(ui_testing::click_at(watched, 3, 3));
    ui_testing::run_until_idle();
    EXPECT_EQ(button_activations, 1) << "beside the link the button is pressed";
    // Going to the corner for the second click left the link, and the press there added no
    // activate.
    EXPECT_EQ(fired.back(), "exit ::1 over");
}

TEST_F(HtmlComponents, TheRightButtonOnALinkFiresWithoutACallbackAndNamesItsMenu) {
    // A pane called "foreign" really exists, but in another dialog. Without it the last check
    // would pass merely because there was nothing to open.
    ASSERT_EQ(ui_testing::create_device("elsewhere", "(Dialog elsewhere (Components (Label x)) (Resources))"
                                                     " (MenuPane foreign (Components (PushButton item)) (Resources))"),
              0);
    Dialog("context", "<HTML><a oncontextmenu=ctx>menu</a><br><a oncontextmenu=foreign>other</a>",
           " (MenuPane ctx (Components (PushButton item)) (Resources))");
    const int line = Height() / 2;
    ASSERT_TRUE(ui_testing::move_at(watched, 3, line / 2));
    ASSERT_TRUE(ui_testing::click_at(watched, 3, line / 2, MouseButton::right));
    ui_testing::run_until_idle();
    // None of the registered callbacks belongs to the right button, so the attribute on the
    // component is the evidence that the link fired.
    EXPECT_EQ(Text(watched, uiattr::k_HTMLAction), "ctx") << "fired with no callback set";
    const DBHandle ctx = ui_testing::component("context", "ctx");
    EXPECT_TRUE(ui_testing::test_popup_posted(ctx)) << "the right button pops up the pane the link names";
    // Taken down so that the second press starts with no pane posted.
    ui_testing::unpost_test_popup(ctx);

    ASSERT_TRUE(ui_testing::move_at(watched, 3, line + line / 2));
    ASSERT_TRUE(ui_testing::click_at(watched, 3, line + line / 2, MouseButton::right));
    ui_testing::run_until_idle();
    EXPECT_EQ(Text(watched, uiattr::k_HTMLAction), "foreign");
    EXPECT_FALSE(ui_testing::test_popup_posted(ui_testing::component("elsewhere", "foreign")))
        << "a pane of another dialog is never opened for a document";
    // TearDown knows just device_, so the second dialog is destroyed here.
    ui_testing::destroy_device("elsewhere");
}

TEST_F(HtmlComponents, AReleasedDocumentStaysListedAndItsLinkExitsWithItsOwnText) {
    // The dialog's own text does not matter; its label is the component that receives the actions
    // of the documents painted below.
    Dialog("released", "<HTML>x");
    uiHtmlStyle style = WideStyle();
    uiGC screen{}, gc{};
    win::Hdc dc = win::GetDC(nullptr);
    _ui_gfx_wrap_dc(nullptr, dc, &screen);
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 200, 100, &gc), 0);
    // Layout finds the sizes for a width of 200, placing turns them into positions, and painting
    // lists the boxes for hit testing. The order matters, since each step uses the results of the
    // one before.
    auto paint = [&](uiHtmlDoc doc) {
        _ui_html_layout(doc, 200);
        const uiHtmlRect at{0, 0, 200, 0};
        _ui_html_place(doc, &at);
        const uiRect clip{0, 0, 200, 100};
        _ui_html_paint(&gc, doc, &clip, nullptr, -1, -1);
    };
    uiHtmlDoc a = _ui_html_create_document(u"<a id=a onmousemove=from>aaaa</a>", &style);
    uiHtmlDoc b = _ui_html_create_document(u"<a id=b onmousemove=to>bbbb</a>", &style);
    // Begins a frame; _ui_html_refresh_hover ends it, and a hover event after that is matched
    // against the boxes painted in between.
    _ui_html_clear_hover(0, 0);
    paint(a);
    _ui_html_refresh_hover();
    // Documents have a margin of 10 pixels, so 15, 15 falls on the start of the text.
    _ui_html_hover_event(watched, UI_MOVE_ACTION, 15, 15);
    // Released while its link is the hovered one. The exit expected below still has to carry id
    // "a" and action "from", although the caller's pointer is gone.
    _ui_html_release_document(&a, 0);
    EXPECT_EQ(a, nullptr);
    // The next frame frees the first document and draws the second where it was.
    _ui_html_clear_hover(0, 0);
    paint(b);
    // The same document is painted twice in one frame, and its link must still be entered just
    // once.
    paint(b);
    _ui_html_refresh_hover();
    _ui_html_hover_event(watched, UI_MOVE_ACTION, 15, 15);
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, (std::vector<std::string>{"enter a from", "exit a from", "enter b to"}));
    // An empty frame and an exit event leave b's link before b is released, so no hover state
    // reaches into the next test.
    _ui_html_clear_hover(0, 0);
    _ui_html_refresh_hover();
    _ui_html_hover_event(watched, UI_EXIT_ACTION, 0, 0);
    _ui_html_release_document(&b, 0);
    // The offscreen context was created from the screen's, so it goes before the screen's device
    // context is given back.
    _ui_gfx_destroy_offscreen_gc(&gc);
    win::ReleaseDC(nullptr, dc);
}

// An enter begins a frame and ends it at once: nothing is drawn in it, so no box is hovered, the link
// entered before is left and its tool tip goes; the next frame's move enters it again.
TEST_F(HtmlComponents, AnEnterLeavesTheLinkUntilTheNextFramesMove) {
    Dialog("entered", "<HTML>x");
    uiHtmlStyle style = WideStyle();
    uiGC screen{}, gc{};
    win::Hdc dc = win::GetDC(nullptr);
    _ui_gfx_wrap_dc(nullptr, dc, &screen);
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 200, 100, &gc), 0);
    uiHtmlDoc doc = _ui_html_create_document(u"<a title=tip onmousemove=over>aaaa</a>", &style);
    // Layout and placing are done once; the frames below just paint the document again at the same
    // place.
    _ui_html_layout(doc, 200);
    const uiHtmlRect at{0, 0, 200, 0};
    _ui_html_place(doc, &at);
    const uiRect clip{0, 0, 200, 100};
    const auto frame = [&] {
        _ui_html_clear_hover(0, 0);
        _ui_html_paint(&gc, doc, &clip, nullptr, -1, -1);
        _ui_html_refresh_hover();
    };
    const auto help = [] {
        char16_t* text = _ui_help_set_override_text(nullptr);
        // Copied before the text is put back and freed, so the result does not depend on either.
        const std::u16string shown = text != nullptr ? text : u"(none)";
        _ui_help_set_override_text(text);
        freemem(text);
        return shown;
    };
    const std::string link = "::" + std::to_string(NumberOf(doc, u"aaaa"));
    frame();
    _ui_html_hover_event(watched, UI_MOVE_ACTION, 15, 15);
    EXPECT_EQ(help(), u"tip");
    // Coordinates play no part here: the enter finds an empty frame and so takes the tool tip away
    // at once.
    _ui_html_hover_event(watched, UI_ENTER_ACTION, 0, 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(help(), u"(none)");
    EXPECT_EQ(fired, (std::vector<std::string>{"enter " + link + " over", "exit " + link + " over"}));
    // Without a newly painted frame the next move would find no box under the pointer and could
    // not enter the link again.
    frame();
    _ui_html_hover_event(watched, UI_MOVE_ACTION, 15, 15);
    ui_testing::run_until_idle();
    EXPECT_EQ(help(), u"tip");
    EXPECT_EQ(fired.back(), "enter " + link + " over");
    _ui_html_clear_hover(0, 0);
    _ui_html_refresh_hover();
    _ui_html_hover_event(watched, UI_EXIT_ACTION, 0, 0);
    _ui_html_release_document(&doc, 0);
    _ui_gfx_destroy_offscreen_gc(&gc);
    win::ReleaseDC(nullptr, dc);
}

// trails/html_links.txt: the link actions as recorded, an enter and an activate of link "::2" (the
// second box of the document, after the root and the text before the link).
TEST_F(HtmlComponents, ATrailPlaysTheLinkActionsBack) {
    Dialog("htmltrail", "<HTML>See the <a href=x title=t onclick=go onmousemove=one>first</a> link", " ",
           " (link.Columns 24)");
    // The variable HTML_TRAILS has to name the folder of the trails; a std::string cannot be made
    // from a null result.
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("HTML_TRAILS")) + "/html_links.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(fired, (std::vector<std::string>{"enter ::2 one", "activate ::2 go"}));
    // The picture depends on how text is rendered on the machine, so a mismatch skips the
    // comparison below. The actions have been checked by then and count either way.
    if (const std::string why = win::testing::text_stamp_mismatch(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("htmltrail", "htmltrail")),
                                          "html_label_dialog",
                                          "a dialog titled \"Links\" holding one label, left-aligned: \"See the "
                                          "first link\" with \"first\" underlined in the link colour, blue"));
}

TEST_F(HtmlComponents, HtmlTextBecomesSpans) {
    char16_t* text = nullptr;
    uiTextSpan* spans = nullptr;
    int32_t* lengths = nullptr;
    int32_t* numbers = nullptr;
    // "plain " is the first span, with a length of 6 that includes the blank, and "bold" is the
    // second. The text gains a line feed at its end.
    ASSERT_EQ(_ui_html_to_spans(u"plain <b>bold</b>", &text, &spans, &lengths, &numbers), 0);
    EXPECT_EQ(std::u16string(text), u"plain bold\n");
    ASSERT_EQ(xar_count(&spans), 2);
    EXPECT_EQ(spans[1].style, UI_SPAN_BOLD);
    EXPECT_EQ(lengths[0], 6);
    // xar_free takes the address of the array variable, not the array, and the casts let four
    // different pointer types share one loop.
    for (void* array : {static_cast<void*>(&text), static_cast<void*>(&spans), static_cast<void*>(&lengths),
                        static_cast<void*>(&numbers)}) {
        xar_free(array);
    }
    EXPECT_EQ(_ui_html_to_spans(nullptr, &text, nullptr, nullptr, nullptr), -1);
}

// An image that is absent or refused has the handle 0, but its box still gets the placeholder's
// size, so the layout keeps room for what is drawn there.
TEST_F(HtmlComponents, MissingAndRefusedImagesTakeThePlaceholder) {
    const uintptr_t placeholder = _ui_html_placeholder_image();
    ASSERT_NE(placeholder, 0u);
    EXPECT_EQ(_ui_html_placeholder_image(), placeholder) << "made once";
    // The placeholder is the file image with 2 pixels added on each side, which makes both
    // measures 4 larger.
    const int file_width = _ui_image_width("UI file image");
    const int file_height = _ui_image_height("UI file image");
    uiImageFrame frame{};
    // The flags name the fields that the call should fill in.
    frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    ASSERT_EQ(GetImageInfo("UI HTML Image", &frame, nullptr), 0);
    EXPECT_EQ(frame.width, file_width + 4);
    EXPECT_EQ(frame.height, file_height + 4);
    EXPECT_EQ(frame.depth, 8);
    // At depth 8 a pixel is one byte, and pixel x, y lies at y * width + x. The samples avoid the
    // corners, where two edges meet: p[1] is on the top row and p[width] at the start of the
    // second row.
    const auto* p = static_cast<const uint8_t*>(frame.pixels);
    EXPECT_EQ(p[1], 18) << "the top edge";
    EXPECT_EQ(p[frame.width], 18) << "the left edge";
    EXPECT_EQ(p[size_t(frame.height - 1) * frame.width + 1], 17) << "the bottom edge";
    EXPECT_EQ(p[size_t(2) * frame.width + frame.width - 1], 17) << "the right edge";
    // The call returned the pixels in memory that the caller has to free.
    freemem(frame.pixels);

    for (const char16_t* html : {u"<img>", u"<img src=../a.gif>", u"<img src=%2e%2e%2fa.gif>", u"<img src=/tmp/a.gif>",
                                 u"<img src=a%00.gif>"}) {
        const uiHtmlStyle style = WideStyle();
        uiHtmlDoc doc = _ui_html_create_document(html, &style);
        ASSERT_NE(doc, nullptr);
        const uiHtmlBox* image = doc->children[0];
        ASSERT_EQ(image->type, UI_HTML_BOX_IMAGE);
        EXPECT_EQ(image->u.image.image, 0u);
        EXPECT_EQ(image->u.image.width, file_width + 4) << "sized as the placeholder";
        EXPECT_EQ(image->u.image.height, file_height + 4);
        _ui_html_release_document(&doc, 1);
    }
}

// An image of one colour but for its top left pixel (white), in the table under the name that a
// document in "pictures" reaches it by.
void DefineImage(const char* name, int width, int height, uint8_t index) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height), index);
    // The odd pixel makes orientation and tiling visible: it shows up once in a stretched image
    // and once in each tile.
    pixels[0] = 15;
    uiImageFrame frame{};
    frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    frame.width = width;
    frame.height = height;
    frame.depth = 8;
    frame.pixels = pixels.data();
    // The prefix matches the "pictures" base directory of the tests, so src=red resolves to
    // "pictures/red" and is found in the table without a file.
    ASSERT_EQ(_ui_image_define((std::string("pictures/") + name).c_str(), &frame, nullptr), 0);
}

TEST_F(HtmlComponents, ImagesAreDrawnStretchedAndBackgroundsTiled) {
    DefineImage("red", 2, 2, 12);
    DefineImage("green", 3, 3, 10);
    uiHtmlStyle style = WideStyle();
    style.base_dir = "pictures";
    // With spacing and padding at 0 the cell is exactly 30 by 12, which the sampled pixels rely
    // on. The last image has no definition, so the painting also goes through the placeholder.
    uiHtmlDoc doc = _ui_html_create_document(
        u"<img src=red width=20 height=10><table cellspacing=0 cellpadding=0><tr>"
        u"<td background=green width=30 height=12></td></tr></table><img src=missing>",
        &style);
    ASSERT_NE(doc, nullptr);
    _ui_html_layout(doc, 200);
    const uiHtmlRect at{0, 0, 200, 0};
    _ui_html_place(doc, &at);
    uiHtmlBox** boxes = nullptr;
    const int32_t n = _ui_html_number_boxes(doc, &boxes);
    const uiHtmlBox* image = nullptr;
    const uiHtmlBox* cell = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        // Takes the first image and passes over the missing one at the end.
        if (boxes[i]->type == UI_HTML_BOX_IMAGE && image == nullptr) {
            image = boxes[i];
        } else if (boxes[i]->type == UI_HTML_BOX_CELL) {
            cell = boxes[i];
        }
    }
    freemem(boxes);
    ASSERT_TRUE(image && cell);
    ASSERT_NE(image->u.image.image, 0u);

    uiGC screen{}, gc{};
    win::Hdc dc = win::GetDC(nullptr);
    _ui_gfx_wrap_dc(nullptr, dc, &screen);
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 200, 120, &gc), 0);
    ASSERT_EQ(_ui_gfx_set_depth(&gc, 32), 0);
    _ui_gfx_set_foreground(&gc, 0x01FFFFFF);
    _ui_gfx_fill_rect(&gc, ui_gfx_alpha_value(255), 0, 0, 200, 120);
    _ui_gfx_fill_rect(&gc, nullptr, 0, 0, 200, 120);
    const uiRect clip{0, 0, 200, 120};
    ASSERT_EQ(_ui_html_paint(&gc, doc, &clip, nullptr, -1, -1), 0);
    const win::test::Image drawn = win::test::snapshot_bitmap(gc.bitmap);
    // Four bytes to a pixel, so pixel x, y starts at (y * width + x) * 4; the alpha byte is
    // ignored.
    auto rgb = [&](int x, int y) {
        const uint8_t* p = &drawn.rgba[(size_t(y) * size_t(drawn.width) + size_t(x)) * 4];
        return (int32_t(p[0]) << 16) | (int32_t(p[1]) << 8) | p[2];
    };
    int32_t red = 0, green = 0;
    _ui_get_color_by_index(12, &red);
    _ui_get_color_by_index(10, &green);
    // Colour values hold red in the low byte; the picture's pixels read here as 0xRRGGBB.
    auto as_rgb = [](int32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    // For example 0x010000FF becomes 0xFF0000: the low byte moves to the top, and the leading 01
    // drops out.
    red = as_rgb(red);
    green = as_rgb(green);
    // Stretching 2 by 2 to 20 by 10 makes each source pixel 10 by 5, so white ends before x + 10
    // and x + 12 is palette colour 12. The tiles repeat every 3 pixels: x + 3 on the top row is
    // the white corner of the second tile, while x + 29, y + 11 is the last pixel of a tile and so
    // green. One pixel further right the background shows.
    struct Pixel {
        const char* what;
        int x, y;
        int32_t rgb;
    } pixels[] = {
        {"the white quarter of the stretched image", image->x + 2, image->y + 2, 0xFFFFFF},
        {"its quarter of palette colour 12", image->x + 12, image->y + 2, red},
        {"stretched to its 20 by 10 box", image->x + 19, image->y + 9, red},
        {"beside the image", image->x + 20, image->y + 9, 0xFFFFFF},
        {"the cell's first tile", cell->x + 1, cell->y + 1, green},
        {"the corner of the second tile", cell->x + 3, cell->y, 0xFFFFFF},
        {"tiled over the whole cell", cell->x + 29, cell->y + 11, green},
        {"beside the cell", cell->x + 30, cell->y + 11, 0xFFFFFF},
    };
    for (const Pixel& p : pixels) {
        EXPECT_EQ(rgb(p.x, p.y), p.rgb) << p.what;
    }
    _ui_gfx_destroy_offscreen_gc(&gc);
    win::ReleaseDC(nullptr, dc);
    // The flag of 1 also removes the images that were loaded for the document, as the lookup below
    // confirms.
    _ui_html_release_document(&doc, 1);
    EXPECT_EQ(_ui_image_handle_by_name("pictures/red"), 0u) << "loaded by name and released with the flag";
}

TEST_F(HtmlComponents, ZoomedImagesAreScaledCopiesThatGoWithTheDocument) {
    const uintptr_t file = _ui_image_handle_by_name("UI file image");
    ASSERT_NE(file, 0u);
    uiHtmlStyle style = WideStyle();
    // At 100, at 0 and below 0 nothing is scaled, and the very same handle comes back instead of a
    // copy.
    for (const int32_t zoom : {100, 0, -5}) {
        style.zoom = zoom;
        EXPECT_EQ(_ui_html_scaled_image(file, &style), file) << zoom;
    }
    EXPECT_EQ(_ui_html_scaled_image(0, &style), 0u);
    style.zoom = 200;
    const uintptr_t scaled = _ui_html_scaled_image(file, &style);
    ASSERT_NE(scaled, file);
    const std::string name = _ui_krn_image_name(DBHandle(uint32_t(scaled)));
    // rfind with position 0 tests for a prefix; what follows the prefix in the name is left open.
    EXPECT_EQ(name.rfind("UI HTML Scaled Image ", 0), 0u) << name;
    EXPECT_EQ(_ui_image_width(name.c_str()), 2 * _ui_image_width("UI file image"));
    // No document owns this copy, so the test removes it itself.
    RemoveImage(name.c_str());

    DefineImage("paper", 4, 4, 15);
    style.base_dir = "pictures";
    // The zoom is still 200 here, so the 4 by 4 background gets a copy 8 pixels wide beside the
    // loaded original.
    uiHtmlDoc doc = _ui_html_create_document(u"<body background=paper>text</body>", &style);
    ASSERT_NE(doc, nullptr);
    const uintptr_t copy = doc->u.root.scaled_background_image;
    ASSERT_NE(copy, doc->u.root.background_image);
    // Looked up before the release, since the handle is read from the document's root box and its
    // name is needed afterwards.
    const std::string copy_name = _ui_krn_image_name(DBHandle(uint32_t(copy)));
    EXPECT_EQ(_ui_image_width(copy_name.c_str()), 8);
    _ui_html_release_document(&doc, 0);
    EXPECT_EQ(_ui_image_handle_by_name(copy_name.c_str()), 0u) << "the scaled copy goes with the document";
    EXPECT_NE(_ui_image_handle_by_name("pictures/paper"), 0u) << "the loaded image stays without the flag";
}

} // namespace
