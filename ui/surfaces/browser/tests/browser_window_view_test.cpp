// A dialog from resource text with a label and a BrowserWindow on the built-in browser showing the
// first test page. A click on its link is recorded as the dialog's trail; the trail then drives a
// fresh copy of the dialog, every line plays, and the picture shows the second page.
#include "ui/surfaces/browser/builtin_browser.h"
#include "ui/surfaces/browser/tests/browser_url.h"

#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace uiattr;

const char* const kPicture =
    "a dialog of 330 by 208 with the label \"Pages\" centred above a framed white browser area showing "
    "the second test page in a serif face: the bold heading \"Second page\", the line \"Reached through "
    "the link of the first page.\" and a list of two bulleted items, \"one item\" and \"another item\"";

std::string Pages() {
    const char* pages = std::getenv("BROWSER_PAGES");
    return pages != nullptr ? pages : "";
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The dialog; recording stays off while it comes up.
DBHandle Make() {
    _ui_trail_output_enable(0);
    const std::string text = "(Dialog pages (Components (Label title) (BrowserWindow web)) (Resources"
                             " (.Layout (Grid (Rows 1 1) (Cols 1) title web)) (title.Label \"Pages\")"
                             " (web.NakedWidth 320) (web.NakedHeight 160) (web.Value \"file://" +
                             Pages() + "/first.html\")))";
    EXPECT_EQ(ui_testing::create_device("pages", text), 0);
    ui_testing::run_until_idle();
    return ui_testing::component("pages", "web");
}

TEST(BrowserWindowView, ALinkClickRecordedAndPlayedShowsTheSecondPage) {
    ASSERT_EQ(ui_builtin_browser_bind(), 1);
    ASSERT_TRUE(ui_testing::start());
    ASSERT_FALSE(Pages().empty());
    const std::string first = "file://" + Pages() + "/first.html";
    const std::string second = "file://" + Pages() + "/second.html";

    DBHandle web = Make();
    ASSERT_NE(web, DB_NULL_HANDLE);
    ASSERT_EQ(BrowserUrl(web), first) << "the resource's Value is loaded";
    _ui_trail_output_enable(1);
    // The link stands first on the page: the frame, the page's margin of 10, a few pixels in.
    ASSERT_TRUE(ui_testing::click_at(web, _ui_attr_retrieve_int(web, k_LeftDecorDim) + 20,
                                     _ui_attr_retrieve_int(web, k_TopDecorDim) + 15));
    ui_testing::run_until_idle();
    _ui_trail_output_enable(0);
    tc_flush_output();
    ASSERT_EQ(BrowserUrl(web), second);
    const std::string recorded = ReadFile(_ui_trail_output_file_name());
    EXPECT_NE(recorded.find("Trail `pages` `web` `" + second + "`"), std::string::npos) << recorded;
    ASSERT_EQ(ui_testing::destroy_device("pages"), 0);

    const std::string trail = ::testing::TempDir() + "browser_window_view.txt";
    std::ofstream(trail, std::ios::binary) << recorded;
    web = Make();
    ASSERT_EQ(BrowserUrl(web), first);
    const ui_testing::TrailResult played = ui_testing::play_trail(trail);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_GE(played.lines_played, 1);
    EXPECT_EQ(BrowserUrl(web), second);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("pages", "pages")),
                                          "browser_window", kPicture));
}

} // namespace
