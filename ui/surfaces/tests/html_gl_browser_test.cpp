// A dialog from resource text with an HTMLWindow (two links and a picture), a ZGLWindow on the built-in
// graphics window and a BrowserWindow on the built-in browser showing a test page. Input is recorded as
// the dialog's trail: a drag and a wheel notch over the cube, a click on the browser's link, a selection
// in the HTML text, the pointer resting on a link and a click on it. The HTMLWindow records only its
// link activations, so the program records the pointer over it (moves, presses and the releases that
// follow no link) through a trail action of its own, as any program may. The trail then drives a fresh
// dialog: every line plays, and the picture is the golden one.
#include "ui/surfaces/browser/builtin_browser.h"
#include "ui/surfaces/browser/tests/browser_url.h"
#include "ui/surfaces/detail/html_window_internal.h"
#include "ui/surfaces/gl/gl_window.h"
#include "ui/surfaces/tests/gl_stamp.h"

#include "ui/events/startup_services.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace uiattr;
namespace win = plat::win;
namespace wt = plat::win::test;

constexpr int kSetTrailAction = 2260;
constexpr int kReadTrail = 2261;
constexpr int kWriteTrail = 2262;
constexpr int kGetSelection = 2050;

const char* const kPicture =
    "the dialog titled Surfaces with three areas side by side. Left, the sunken white HTMLWindow: 'Help' in "
    "bold and 'for the hole chart.' with part of it selected (white on blue), then 'Pick a table or read the "
    "notes.' with both links underlined and a dotted focus rectangle around 'table', the link the pointer "
    "rested on and clicked, then the red picture beside 'A picture beside the text.'. Middle, the graphics "
    "area: the light grey gradient and the lit cube turned by the drag so that its shaded orange side faces "
    "the viewer, the blue side to its left and the green top above, a little nearer after the notch. Right, the framed white browser area showing the second test page: the bold "
    "heading 'Second page', the line 'Reached through the link of the first page.' and two bulleted items";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The page the HTMLWindow's FileName names and its picture, in the working folder (on the resource
// search path).
void WriteFiles() {
    std::ofstream("help_page.html") << "<HTML></HTML>\n";
    std::ifstream in(Env("ULMAR_GOLDEN_DIR") + "/../fixtures/spin.gif", std::ios::binary);
    ASSERT_TRUE(in);
    std::ofstream("spin.gif", std::ios::binary) << in.rdbuf();
}

std::string Dialog() {
    return "(Dialog hgb (Components (HTMLWindow html) (ZGLWindow cube) (BrowserWindow web)) (Resources"
           " (.Label \"Surfaces\") (.Layout (Grid (Rows 1) (Cols 1 1 1) html cube web))"
           " (html.FileName \"help_page.html\") (html.Columns 24) (html.Rows 7)"
           " (html.String \"<HTML><BODY><P><B>Help</B> for the hole chart.</P>"
           "<P>Pick a <A HREF=table.html>table</A> or read <A HREF=notes.html>the notes</A>.</P>"
           "<P><IMG SRC=spin.gif> A picture beside the text.</P></BODY></HTML>\")"
           " (cube.NakedWidth 180) (cube.NakedHeight 140)"
           " (web.NakedWidth 240) (web.NakedHeight 150) (web.Value \"file://" +
           Env("BROWSER_PAGES") + "/first.html\")))";
}

std::vector<std::string> followed;
int Followed(void*, void*) {
    followed.push_back(static_cast<const char*>(_ui_attr_retrieve_ptr(ui_testing::component("hgb", "html"), k_Link)));
    return 0;
}

// The HTMLWindow's top left on the screen.
void Origin(DBHandle w, int* x, int* y) {
    int mx = 0, my = 0;
    ui_testing::point_of(w, &mx, &my);
    *x = mx - _ui_attr_retrieve_int(w, k_Width) / 2;
    *y = my - _ui_attr_retrieve_int(w, k_Height) / 2;
}

// One pointer event over the HTMLWindow, at an offset from its top left: m(ove), p(ress) or r(elease).
void Inject(char kind, int dx, int dy) {
    static bool held = false;
    int x = 0, y = 0;
    Origin(ui_testing::component("hgb", "html"), &x, &y);
    x += dx;
    y += dy;
    if (_ui_trail_playback_active() != 0) {
        // The user's input waits while a trail plays: the replayed event goes to the window itself.
        win::Point at{x, y};
        const win::Hwnd window = win::WindowFromPoint(at);
        ASSERT_NE(window, nullptr);
        win::ScreenToClient(window, &at);
        held = kind == 'p' || (kind == 'm' && held);
        const win::Uint message = kind == 'p' ? win::WM_LBUTTONDOWN : kind == 'r' ? win::WM_LBUTTONUP : win::WM_MOUSEMOVE;
        win::SendMessageW(window, message, held ? win::MK_LBUTTON : 0,
                          win::Lparam((uint32_t(uint16_t(at.y)) << 16) | uint16_t(at.x)));
    } else if (kind == 'p') {
        wt::mouse_press(wt::MouseButton::left, x, y);
    } else if (kind == 'r') {
        wt::mouse_release(wt::MouseButton::left, x, y);
    } else {
        wt::mouse_move(x, y);
    }
    ui_testing::run_until_idle();
}

// The trail action's replay: the event the line names.
int ReplayPointer(void*, void*) {
    const char16_t* data = nullptr;
    if (ui_do_operation("hgb", "html", kReadTrail, "pointer", &data) != 0 || data == nullptr) {
        return -1;
    }
    std::string text;
    for (; *data != 0; ++data) {
        text.push_back(*data < 0x80 ? char(*data) : '?');
    }
    char kind = 0;
    int dx = 0, dy = 0;
    if (std::sscanf(text.c_str(), "%c %d %d", &kind, &dx, &dy) != 3 || (kind != 'm' && kind != 'p' && kind != 'r')) {
        return -1;
    }
    Inject(kind, dx, dy);
    return 0;
}

// Records the event as a "pointer" line of the HTMLWindow, then makes it.
void Pointer(char kind, int dx, int dy) {
    char text[32];
    std::snprintf(text, sizeof text, "%c %d %d", kind, dx, dy);
    const std::u16string wide(text, text + std::char_traits<char>::length(text));
    ASSERT_EQ(ui_do_operation("hgb", "html", kWriteTrail, "pointer", wide.c_str()), 0);
    Inject(kind, dx, dy);
}

// The dialog, with the program's trail action and activation callback; recording is off meanwhile.
DBHandle Make() {
    _ui_trail_output_enable(0);
    EXPECT_EQ(ui_testing::create_device("hgb", Dialog()), 0);
    ui_testing::run_until_idle();
    const DBHandle html = ui_testing::component("hgb", "html");
    EXPECT_EQ(ui_do_operation("hgb", "html", kSetTrailAction, "pointer", ReplayPointer, nullptr, nullptr), 0);
    EXPECT_EQ(ui_set_action("hgb", "html", UI_ACTIVATE_ACTION, Followed, nullptr, nullptr), 0);
    followed.clear();
    return html;
}

// A document box: the text run of that text, or the box linking to `link`.
const uiHtmlBox* Box(DBHandle w, const std::u16string& text, const char* link = nullptr) {
    const htmlwin::Document* d = htmlwin::CurrentDocument(w);
    for (const uiHtmlBox* box : d != nullptr ? d->items : std::vector<uiHtmlBox*>{}) {
        if (link != nullptr ? box->href != nullptr && std::string(box->href) == link
                            : box->type == UI_HTML_BOX_TEXT && box->u.text.text != nullptr &&
                                  std::u16string(box->u.text.text) == text) {
            return box;
        }
    }
    return nullptr;
}

// A document point as an offset from the HTMLWindow's top left.
void Offset(DBHandle w, int doc_x, int doc_y, int* dx, int* dy) {
    *dx = _ui_attr_retrieve_int(w, htmlwin::k_HTMLX) + doc_x;
    *dy = _ui_attr_retrieve_int(w, htmlwin::k_HTMLY) + doc_y;
}

std::u16string Selection(DBHandle html) {
    char16_t* selected = nullptr;
    if (_ui_krn_do_operation_v(html, kGetSelection, &selected) != 0) {
        return {};
    }
    const std::u16string text = selected != nullptr ? selected : u"";
    freemem(selected);
    return text;
}

int ActionLines(const std::string& trail) {
    int lines = 0;
    for (size_t at = 0; (at = trail.find("\n~", at)) != std::string::npos; ++at) {
        ++lines;
    }
    return lines;
}

TEST(HtmlGlBrowser, ATrailOfEverySurfacesInputPlaysInAFreshDialog) {
    ASSERT_EQ(ui_gl_bind(), 9);
    ASSERT_EQ(ui_builtin_browser_bind(), 1);
    ASSERT_TRUE(ui_testing::start());
    ASSERT_FALSE(Env("BROWSER_PAGES").empty());
    WriteFiles();
    const std::string second = "file://" + Env("BROWSER_PAGES") + "/second.html";

    DBHandle html = Make();
    const DBHandle cube = ui_testing::component("hgb", "cube");
    const DBHandle web = ui_testing::component("hgb", "web");
    ASSERT_NE(html, DB_NULL_HANDLE);
    ASSERT_NE(_ui_attr_retrieve_ptr(cube, k_ZGLWindow), nullptr);
    const UiGlView start = ui_gl_view(_ui_attr_retrieve_ptr(cube, k_ZGLWindow));
    const uiHtmlBox* text = Box(html, u" for the hole chart.");
    const uiHtmlBox* link = Box(html, u"", "table.html");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(link, nullptr);
    const int link_number = link->number;

    std::remove("html_gl_browser.txt");
    _ui_trail_set_output_file_name("html_gl_browser.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("uitesting");

    // The cube: a left drag from right of its middle towards the left and down, then a wheel notch.
    int cx = 0, cy = 0;
    ASSERT_TRUE(ui_testing::point_of(cube, &cx, &cy));
    wt::mouse_move(cx + 40, cy - 20);
    wt::mouse_press(wt::MouseButton::left, cx + 40, cy - 20);
    ui_testing::run_until_idle();
    for (const int step : {1, 2}) {
        wt::mouse_move(cx + 40 - 30 * step, cy - 20 + 8 * step);
        ui_testing::run_until_idle();
    }
    wt::mouse_release(wt::MouseButton::left, cx - 20, cy - 4);
    ui_testing::run_until_idle();
    // A wheel notch forward over the cube goes to the cube, whichever component has the focus.
    ASSERT_EQ(ui_modify("hgb", "hgb", kFocus, "html", 0), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_get_focus_component(), html);
    ASSERT_TRUE(ui_testing::wheel(cube, 120));

    // The browser: its link stands first on the page, inside the frame and the page's margin.
    ASSERT_TRUE(ui_testing::click_at(web, _ui_attr_retrieve_int(web, k_LeftDecorDim) + 20,
                                     _ui_attr_retrieve_int(web, k_TopDecorDim) + 15));
    ASSERT_EQ(BrowserUrl(web), second);

    // The HTML text: a drag across "the hole", the pointer resting on the link, a click on it (its
    // release is the window's own Activate line).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, lx = 0, ly = 0;
    Offset(html, text->x + 30, text->y + text->height / 2, &x0, &y0);
    Offset(html, text->x + 90, text->y + text->height / 2, &x1, &y1);
    Offset(html, link->x + link->width / 2, link->y + link->height / 2, &lx, &ly);
    Pointer('m', x0, y0);
    Pointer('p', x0, y0);
    Pointer('m', x1, y1);
    Pointer('r', x1, y1);
    Pointer('m', lx, ly);
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(html, k_Link)), "table.html");
    Pointer('p', lx, ly);
    Inject('r', lx, ly);
    EXPECT_EQ(followed, (std::vector<std::string>{"table.html"}));
    _ui_trail_output_enable(0);
    tc_flush_output();

    const std::string recorded = ReadFile("html_gl_browser.txt");
    for (const std::string& line :
         {std::string("~ LButtonArm `hgb` `cube`"), std::string("~ Move `hgb` `cube`"),
          std::string("~ LButtonDisarm `hgb` `cube`"), std::string("~ Wheel `hgb` `cube`"),
          "~ Trail `hgb` `web` `" + second + "`", std::string("~ Trail `hgb` `html` `pointer`"),
          std::string("~ Activate `hgb` `html` `table.html`")}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
    }
    ASSERT_EQ(ui_testing::destroy_device("hgb"), 0);

    // The recording drives a fresh dialog.
    html = Make();
    const ui_testing::TrailResult played = ui_testing::play_trail("html_gl_browser.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, ActionLines(recorded));
    EXPECT_EQ(followed, (std::vector<std::string>{"table.html"})) << "the link is followed once";
    EXPECT_EQ(Selection(html).empty(), false);
    EXPECT_EQ(_ui_attr_retrieve_int(html, k_FocusItem), link_number);
    EXPECT_EQ(BrowserUrl(ui_testing::component("hgb", "web")), second);
    const UiGlView now = ui_gl_view(_ui_attr_retrieve_ptr(ui_testing::component("hgb", "cube"), k_ZGLWindow));
    EXPECT_NE(now.turn_y, start.turn_y);
    EXPECT_NE(now.turn_x, start.turn_x);
    EXPECT_LT(now.distance, start.distance);

    if (const std::string why = gl_stamp::Mismatch(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("hgb", "hgb")),
                                          "html_gl_browser", kPicture));
}

} // namespace
