// The built-in browser behind a BrowserWindow: the names it loads and refuses, links followed below
// the page's folder (reported as UPDATE and recorded as TRAIL steps), replayed steps through the same
// checks, and an embedder's earlier binding kept.
#include "ui/surfaces/browser/builtin_browser.h"

#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace uiattr;

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out.push_back(char(*text));
    }
    return out;
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

int updates = 0;
int trails = 0;
int CountUpdate(void*, void*) {
    ++updates;
    return 0;
}
int CountTrail(void*, void*) {
    ++trails;
    return 0;
}

class BuiltinBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(ui_builtin_browser_bind(), 1);
        ASSERT_TRUE(ui_testing::start());
        root_ = std::filesystem::path(::testing::TempDir()) / "builtin_browser";
        std::filesystem::create_directories(root_ / "site" / "sub");
        std::ofstream(root_ / "outside.html") << "<HTML><BODY>outside</BODY></HTML>";
        std::ofstream(root_ / "site" / "sub" / "inner.html") << "<HTML><BODY>inner</BODY></HTML>";
    }
    void TearDown() override {
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
    }
    DBHandle Make() {
        static int number = 0;
        device_ = "bb" + std::to_string(++number);
        EXPECT_EQ(
            ui_testing::create_device(device_, "(Dialog " + device_ +
                                                   " (Components (BrowserWindow web)) (Resources (.Layout"
                                                   " (Grid (Rows 1) (Cols 1) web)) (web.NakedWidth 300)"
                                                   " (web.NakedHeight 120)))"),
            0);
        ui_testing::run_until_idle();
        const DBHandle web = ui_testing::component(device_, "web");
        _ui_krn_class_add_action(web, UI_UPDATE_ACTION, reinterpret_cast<void*>(CountUpdate), nullptr,
                                 nullptr);
        _ui_krn_class_add_action(web, UI_TRAIL_ACTION, reinterpret_cast<void*>(CountTrail), nullptr, nullptr);
        return web;
    }
    // A page of the site whose only content is one link at its top left.
    static std::string LinkPage(const std::string& name, const std::string& href) {
        const std::filesystem::path page = root_ / "site" / name;
        std::ofstream(page) << "<HTML><BODY><A HREF=\"" << href << "\">a link to follow</A></BODY></HTML>";
        return "file://" + page.string();
    }
    static std::string Url(const DBHandle web) {
        char16_t* url = nullptr;
        EXPECT_EQ(_ui_krn_inquire(web, kValue, &url, 0), 0);
        const std::string text = Narrow(url);
        freemem(url);
        return text;
    }
    static void Load(DBHandle web, const std::string& url) {
        const std::u16string wide = Wide(url);
        ASSERT_EQ(_ui_krn_modify(web, kValue, intptr_t(wide.c_str()), 0), 0);
        ui_testing::run_until_idle();
    }
    // A click on the link of a link page: the frame, the renderer's page margin of 10, then a few pixels in.
    static void ClickLink(DBHandle web) {
        const int left = _ui_attr_retrieve_int(web, k_LeftDecorDim);
        const int top = _ui_attr_retrieve_int(web, k_TopDecorDim);
        ASSERT_TRUE(ui_testing::click_at(web, left + 10 + 10, top + 10 + 5));
        ui_testing::run_until_idle();
    }
    static std::filesystem::path root_;
    std::string device_;
};

std::filesystem::path BuiltinBrowserTest::root_;

// Local files and the blank page load; any other name, a folder or a missing file loads nothing.
TEST_F(BuiltinBrowserTest, LoadsOnlyRegularLocalFilesAndTheBlankPage) {
    const DBHandle web = Make();
    const std::string start = LinkPage("start.html", "sub/inner.html");
    Load(web, start);
    ASSERT_EQ(Url(web), start);
    const std::string refused[] = {
        "http://example.com/",
        "javascript:alert(1)",
        "file://" + (root_ / "site").string(),
        "file://" + (root_ / "site" / "missing.html").string(),
        "file:///dev/null",
    };
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        Load(web, url);
        EXPECT_EQ(Url(web), start) << "the page stays";
    }
    Load(web, "about:blank");
    EXPECT_EQ(Url(web), "about:blank");
}

// A link below the page's folder loads, is reported as UPDATE and recorded as a TRAIL step with its URL.
TEST_F(BuiltinBrowserTest, FollowsALinkBelowThePagesFolder) {
    const DBHandle web = Make();
    Load(web, LinkPage("follow.html", "sub/inner.html"));
    updates = trails = 0;
    ClickLink(web);
    const std::string inner = "file://" + (root_ / "site" / "sub" / "inner.html").string();
    EXPECT_EQ(Url(web), inner);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(trails, 1);
    EXPECT_EQ(Narrow(static_cast<const char16_t*>(_ui_attr_retrieve_ptr(web, k_TrailData))), inner);
}

// Links that leave the page's folder or name another scheme lead nowhere.
TEST_F(BuiltinBrowserTest, LinksOutsideThePagesFolderLeadNowhere) {
    const char* const links[] = {
        "../outside.html",     "sub/../../outside.html", "%2e%2e/outside.html", "javascript:alert(1)",
        "http://example.com/", "file:///etc/passwd",     "/etc/passwd",
    };
    int page = 0;
    for (const char* link : links) {
        SCOPED_TRACE(link);
        const DBHandle web = Make();
        const std::string url = LinkPage("nowhere" + std::to_string(++page) + ".html", link);
        Load(web, url);
        updates = trails = 0;
        ClickLink(web);
        EXPECT_EQ(Url(web), url);
        EXPECT_EQ(trails, 0);
        ui_testing::destroy_device(device_);
        device_.clear();
    }
}

// A replayed step loads through the same checks and is not recorded again.
TEST_F(BuiltinBrowserTest, ReplayedStepsLoadThroughTheSameChecks) {
    const DBHandle web = Make();
    const std::string start = LinkPage("replay.html", "sub/inner.html");
    Load(web, start);
    const std::string inner = "file://" + (root_ / "site" / "sub" / "inner.html").string();
    struct Case {
        std::string step;
        std::string after;
    } const cases[] = {{"http://example.com/", start}, {inner, inner}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string file = ::testing::TempDir() + "builtin_step.txt";
        std::ofstream(file) << "~ Trail `" << device_ << "` `web` `" << c.step << "`\n";
        trails = 0;
        EXPECT_TRUE(ui_testing::play_trail(file).ok());
        EXPECT_EQ(Url(web), c.after);
        EXPECT_EQ(trails, 1) << "the replayed line's own action, nothing recorded again";
    }
}

// A second binding changes nothing: names bound first stay.
TEST_F(BuiltinBrowserTest, BindsOnlyWhenNothingIsBound) {
    EXPECT_EQ(ui_builtin_browser_bind(), 0);
}

} // namespace
