// A small dialog from resource text with an HTMLWindow showing links and an image: a selection made
// with the pointer, a link hovered and clicked, then trails whose Activate lines name a link: one the
// document shows (it plays and the link is followed), one it does not and one above the page's folder
// (both refused, nothing followed). The golden shows the selection and the clicked link.
#include "ui/events/trail/playback.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/operations.h"
#include "ui/surfaces/detail/html_window_internal.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace uiattr;
using namespace htmlwin;
namespace wt = plat::win::test;

// The page the HTMLWindow's FileName names and the image it shows, in the working folder (on the
// resource search path).
void WriteFiles() {
    std::ofstream("help_page.html") << "<HTML></HTML>\n";
    const char* golden = std::getenv("ULMAR_GOLDEN_DIR");
    ASSERT_NE(golden, nullptr);
    std::ifstream in(std::string(golden) + "/../fixtures/spin.gif", std::ios::binary);
    ASSERT_TRUE(in);
    std::ofstream(std::string("spin.gif"), std::ios::binary) << in.rdbuf();
}

const char kDialog[] =
    "(Dialog hg (Components (HTMLWindow html)) (Resources (.Label \"HTML\")"
    " (.Layout (Grid (Rows 1) (Cols 1) html)) (html.FileName \"help_page.html\") (html.Columns 24)"
    " (html.Rows 7) (html.String \"<HTML><BODY><P><B>Help</B> for the hole chart.</P>"
    "<P>Pick a <A HREF=table.html>table</A> or read <A HREF=notes.html>the notes</A>.</P>"
    "<P><IMG SRC=spin.gif> A picture beside the text.</P></BODY></HTML>\")))";

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> followed;
int Followed(void* data, void*) {
    const auto w = DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data)));
    followed.push_back(static_cast<const char*>(_ui_attr_retrieve_ptr(w, k_Link)));
    return 0;
}

void WriteTrail(const std::string& file, const std::string& link) {
    std::ofstream out(file);
    out << "!UI trail file version 1\n!Application name  `uitesting`\n~ Activate `hg` `html` `" << link << "`\n";
}

class HtmlDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        WriteFiles();
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("hg", kDialog), 0);
        ui_testing::run_until_idle();
        w_ = ui_testing::component("hg", "html");
        ASSERT_NE(w_, DB_NULL_HANDLE);
        followed.clear();
        _ui_krn_set_action(w_, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Followed),
                           reinterpret_cast<void*>(uintptr_t(w_)), nullptr);
    }
    void TearDown() override { ui_testing::destroy_device("hg"); }

    const uiHtmlBox* Box(const std::u16string& text, const char* link = nullptr) const {
        const Document* d = CurrentDocument(w_);
        if (d == nullptr) {
            return nullptr;
        }
        for (const uiHtmlBox* box : d->items) {
            if (link != nullptr ? box->href != nullptr && std::string(box->href) == link
                                : box->type == UI_HTML_BOX_TEXT && box->u.text.text != nullptr &&
                                      std::u16string(box->u.text.text) == text) {
                return box;
            }
        }
        return nullptr;
    }

    // The screen point of a document point.
    void Screen(int doc_x, int doc_y, int* x, int* y) const {
        int mx = 0, my = 0;
        ASSERT_TRUE(ui_testing::point_of(w_, &mx, &my));
        const int width = _ui_attr_retrieve_int(w_, k_Width), height = _ui_attr_retrieve_int(w_, k_Height);
        *x = mx - width / 2 + _ui_attr_retrieve_int(w_, k_HTMLX) + doc_x;
        *y = my - height / 2 + _ui_attr_retrieve_int(w_, k_HTMLY) + doc_y;
    }

    DBHandle w_ = DB_NULL_HANDLE;
};

TEST_F(HtmlDialog, SelectionAndClickedLinkThenATrailFollowsAShownLink) {
    ui_testing::run_until_idle();
    const uiHtmlBox* text = Box(u" for the hole chart.");
    const uiHtmlBox* link = Box(u"", "table.html");
    const uiHtmlBox* image = nullptr;
    for (const uiHtmlBox* box : CurrentDocument(w_)->items) {
        image = box->type == UI_HTML_BOX_IMAGE ? box : image;
    }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->u.image.image, 0u) << "spin.gif resolves below the page's folder";

    // Drag across "the hole" with the pointer.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Screen(text->x + 30, text->y + text->height / 2, &x0, &y0);
    Screen(text->x + 90, text->y + text->height / 2, &x1, &y1);
    wt::mouse_move(x0, y0);
    wt::mouse_press(wt::MouseButton::left, x0, y0);
    ui_testing::run_until_idle();
    wt::mouse_move(x1, y1);
    ui_testing::run_until_idle();
    wt::mouse_release(wt::MouseButton::left, x1, y1);
    ui_testing::run_until_idle();
    char16_t* selected = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(w_, 2050, &selected), 0);
    const std::u16string selection = selected != nullptr ? selected : u"";
    freemem(selected);
    EXPECT_FALSE(selection.empty());

    // Hover the link, then click it, recording the trail.
    std::remove("html_recorded.txt");
    _ui_trail_set_output_file_name("html_recorded.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("uitesting");
    int lx = 0, ly = 0;
    Screen(link->x + link->width / 2, link->y + link->height / 2, &lx, &ly);
    wt::mouse_move(lx, ly);
    ui_testing::run_until_idle();
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(w_, k_Link)), "table.html");
    wt::mouse_press(wt::MouseButton::left, lx, ly);
    ui_testing::run_until_idle();
    wt::mouse_release(wt::MouseButton::left, lx, ly);
    ui_testing::run_until_idle();
    EXPECT_EQ(followed, (std::vector<std::string>{"table.html"}));
    EXPECT_EQ(_ui_attr_retrieve_int(w_, k_FocusItem), link->number);
    _ui_trail_output_enable(0);
    const std::string recorded = ReadFile("html_recorded.txt");
    EXPECT_NE(recorded.find("~ Activate `hg` `html` `table.html`"), std::string::npos) << recorded;

    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component("hg", "hg")), "html_window",
        "the dialog titled HTML with a sunken white HTMLWindow: 'Help' in bold, then 'for the hole chart.' with "
        "part of it selected (white on blue); below, 'Pick a table or read the notes.' with the two links "
        "underlined in the link colour and a dotted focus rectangle around 'table', the link the pointer "
        "hovered and clicked; below that the 40 x 30 red picture beside 'A picture beside the text.'"));

    // The recorded trail plays and follows the link again; so does a line naming the other link.
    for (const auto& [file, link] : {std::pair<std::string, std::string>{"html_recorded.txt", "table.html"},
                                     {"html_shown.txt", "notes.html"}}) {
        if (file == "html_shown.txt") {
            WriteTrail(file, link);
        }
        followed.clear();
        const ui_testing::TrailResult played = ui_testing::play_trail(file);
        EXPECT_TRUE(played.ok() && !_ui_trail_failed()) << file << " line " << played.failed_line;
        EXPECT_GE(played.lines_played, 1) << file;
        EXPECT_EQ(followed, (std::vector<std::string>{link})) << file;
    }
}

// A trail cannot make the window follow a link of its own choosing: one the document does not show,
// or one above the page's folder, is refused, the trail counts the line as failed and no link is
// taken (the trail layer goes on to run the action, which then sees no link).
TEST_F(HtmlDialog, ATrailNamingALinkTheDocumentDoesNotShowIsRefused) {
    for (const char* link : {"elsewhere.html", "../table.html"}) {
        WriteTrail("html_refused.txt", link);
        testing::internal::CaptureStderr();
        ui_testing::play_trail("html_refused.txt");
        const bool failed = _ui_trail_failed();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(failed) << link;
        EXPECT_NE(said.find("Cannot modify _Link on HTMLWindow"), std::string::npos) << said;
        for (const std::string& taken : followed) {
            EXPECT_EQ(taken, "") << link;
        }
        EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(w_, k_Link)), "") << link;
    }
}

} // namespace
