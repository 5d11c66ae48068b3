// The BrowserWindow over recording doubles of the embedded-browser interface: what the component
// asks of the browser (loads, reads of the URL, resizes with the frame and the live flag, replayed
// steps, tear-down) and what it makes of the browser's reports (UPDATE, TRAIL, OPEN).
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/surfaces/browser_window_api.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"
#include "ui/resources/db/db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

// Attribute numbers used like those from uiattr; the frame test passes the width one to Int() and
// expects the browser's inner width, 194.
enum : int32_t { kBrowserWidth = 616, kBrowserHeight = 617 };

// ---------------------------------------------------------------- the recording doubles

std::vector<std::string> calls;
// What the doubles know of one browser. The address of its slot is the handle given to the
// component, so the later doubles cast the handle back to Made to reach the callbacks and the
// component.
struct Made {
    ui_browser_open_cb open = nullptr;
    ui_browser_url_cb url = nullptr;
    ui_browser_trail_cb trail = nullptr;
    void* component = nullptr;
};
// Used as a ring: the ninth browser takes slot 0 again, so a Made pointer or handle may be used
// only until seven more browsers have been made after it.
Made made[8];
// Counts successful creations and is not reset between tests, so the newest browser is at
// (made_count - 1) % 8, whichever tests ran before.
int made_count = 0;

// Keeps the low byte of each UTF-16 unit, which is exact for the ASCII names used here; a null
// pointer gives an empty string.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out.push_back(char(*text));
    }
    return out;
}

// The doubles write into this one log, so its order is the order in which the component called
// them, across different functions.
void Call(const std::string& line) {
    calls.push_back(line);
}

// A component whose name begins "broken" gets no browser.
int Create(ui_browser_handle* handle, void*, void* parent, int x, int y, int width, int height, void*,
           double scale, ui_browser_open_cb open, void* component) {
    // The component travels as a pointer that holds the handle's number, not an address; it is
    // turned back into a DBHandle and must not be dereferenced.
    const char* name = db_key_name(DBHandle(uint32_t(reinterpret_cast<uintptr_t>(component))));
    Call("browser_create " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
         std::to_string(height) + " " + std::to_string(scale) + (parent != nullptr ? " parent" : " none"));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The call is already logged by now, so a refused creation leaves its line too.
    if (name != nullptr && std::string(name).rfind("broken", 0) == 0) {
        return -1;
    }
    Made& m = made[made_count % 8];
    // Overwriting the whole slot drops callbacks left by an earlier browser in the ring; url and
    // trail stay null until the component registers them.
    m = Made{open, nullptr, nullptr, component};
    *handle = &m;
    ++made_count;
    return 0;
}
int SetDeviceComp(ui_browser_handle, const char* device, const char* component) {
    Call(std::string("browser_set_device_comp ") + device + " " + component);
    return 0;
}
int AddUrlCb(ui_browser_handle handle, ui_browser_url_cb callback, void*, int) {
    static_cast<Made*>(handle)->url = callback;
    Call("browser_add_url_cb");
    return 0;
}
// The component may call this again with a null callback to stop the steps. That clears the stored
// one and logs "none", which the tear-down test looks for.
int SetTrailCb(ui_browser_handle handle, ui_browser_trail_cb callback, void* component, int) {
    static_cast<Made*>(handle)->trail = callback;
    Call(std::string("browser_set_trail_cb ") +
         (callback != nullptr && component != nullptr ? "set" : "none"));
    return 0;
}
int Destroy(ui_browser_handle) {
    Call("browser_destroy");
    return 0;
}
// The last number of the line is the live flag: 1 while the dialog is between ENTER and EXIT, else
// 0.
int Resize(ui_browser_handle, int x, int y, int width, int height, int live) {
    Call("browser_resize " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
         std::to_string(height) + " " + std::to_string(live));
    return 0;
}
int Focusable(ui_browser_handle, int on) {
    Call("browser_focusable " + std::to_string(on));
    return 0;
}
int Trail(ui_browser_handle, const char16_t* data) {
    Call("browser_trail " + Narrow(data));
    return 0;
}
// A load of a name holding "again" sets the component's Value once more, as a URL callback might.
int Load(ui_browser_handle handle, const char16_t* url, int) {
    // Logged before the nested modification below, so the outer load's line comes before the inner
    // one's.
    Call("browser_load " + Narrow(url));
    // The inner name holds no "again", so the nesting stops after one level.
    if (Narrow(url).find("again") != std::string::npos) {
        const auto component =
            DBHandle(uint32_t(reinterpret_cast<uintptr_t>(static_cast<Made*>(handle)->component)));
        _ui_krn_modify(component, kValue, intptr_t(u"file:///pages/inner.html"), 0);
    }
    return 0;
}
// A fixed name that no test loads: finding it in an inquired Value proves that the value came from
// the browser and not from what was stored.
const char16_t* GetUrl(ui_browser_handle) {
    Call("browser_get_url");
    return u"file:///pages/current.html";
}

// Puts the doubles in place under the names the interface's functions are looked up by. The casts
// to one common function type hide any mismatch from the compiler, so each double's parameters
// must be kept equal to those of the function it replaces.
void BindDoubles() {
    const struct {
        const char* name;
        void (*function)();
    } doubles[] = {
        {"browser_create", reinterpret_cast<void (*)()>(Create)},
        {"browser_set_device_comp", reinterpret_cast<void (*)()>(SetDeviceComp)},
        {"browser_add_url_cb", reinterpret_cast<void (*)()>(AddUrlCb)},
        {"browser_set_trail_cb", reinterpret_cast<void (*)()>(SetTrailCb)},
        {"browser_destroy", reinterpret_cast<void (*)()>(Destroy)},
        {"browser_resize", reinterpret_cast<void (*)()>(Resize)},
        {"browser_focusable", reinterpret_cast<void (*)()>(Focusable)},
        {"browser_trail", reinterpret_cast<void (*)()>(Trail)},
        {"browser_load", reinterpret_cast<void (*)()>(Load)},
        {"browser_get_url", reinterpret_cast<void (*)()>(GetUrl)},
    };
    for (const auto& d : doubles) {
        ozm_bind(d.name, reinterpret_cast<ozm_bound_fn>(d.function));
    }
}

// Returns what the body wrote to stderr. The test framework allows one stderr capture at a time,
// so a body must not call Messages itself. An ASSERT inside a body leaves just the lambda, not the
// test.
std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

int Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

// Counts lines equal to the whole text, not lines containing it, so arguments must be spelled out
// as the double logs them.
int Count(const std::string& line) {
    return int(std::count(calls.begin(), calls.end(), line));
}

int counted = 0;
// One callback serves several actions in the reports test; it counts runs without telling the
// actions apart, so the counter is reset before each report.
int CountAction(void*, void*) {
    ++counted;
    return 0;
}

// ---------------------------------------------------------------- the fixture

class BrowserWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Bound before the toolkit starts, so the doubles are in place by the time any component
        // is made.
        BindDoubles();
        ASSERT_TRUE(ui_testing::start());
    }
    void TearDown() override {
        // Runs after a failed ASSERT too, so a test may stop early without leaving its dialog
        // behind. An empty name means there is nothing to destroy.
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
    }
    // Builds a dialog with one BrowserWindow filling a one-cell grid. The resources are pasted
    // inside the Resources list, so each must be a complete parenthesised entry. A second call in
    // a test destroys the first dialog, and handles obtained from it must not be used afterwards.
    DBHandle Make(const std::string& resources = "", const std::string& name = "web") {
        // Shared by the whole suite, so each dialog gets a fresh name: bw1, bw2 and so on.
        static int number = 0;
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
        device_ = "bw" + std::to_string(++number);
        const std::string text = "(Dialog " + device_ + " (Components (BrowserWindow " + name +
                                 ")) (Resources (.Layout (Grid (Rows 1) (Cols 1) " + name + "))" + resources +
                                 "))";
        EXPECT_EQ(ui_testing::create_device(device_, text), 0);
        // Pending work of the creation is run before the log is cleared; otherwise its calls would
        // show up among those a test expects from its own steps.
        ui_testing::run_until_idle();
        calls.clear();
        return ui_testing::component(device_, name);
    }
    // The dialog is a component of its own device and carries the device's name.
    DBHandle Dialog() const { return ui_testing::component(device_, device_); }
    std::string device_;
};

// Creation hands the browser the parent window and the component's names, registers both callbacks,
// applies AutoFocus and loads the Value stored before the browser existed, when the rule lets it.
TEST_F(BrowserWindowTest, CreatesTheBrowserInTheViewsWindow) {
    // `last` is the sixth logged call. For the http name the load is refused, so the resize that
    // follows creation takes that place.
    struct Case {
        const char* value;
        const char* last;
    } const cases[] = {
        {"file:///pages/start.html", "browser_load file:///pages/start.html"},
        {"http://example.com/", "browser_resize 1 1 100 100 0"},
    };
    static int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The dialog is made here and not through Make, because Make clears the log and the
        // creation calls are the subject of this test.
        const std::string device = "made" + std::to_string(++number);
        calls.clear();
        Messages([&] {
            ASSERT_EQ(
                ui_testing::create_device(device, "(Dialog " + device +
                                                      " (Components (BrowserWindow web)) (Resources (.Layout"
                                                      " (Grid (Rows 1) (Cols 1) web)) (web.Value \"" +
                                                      c.value + "\")))"),
                0);
        });
        ui_testing::run_until_idle();
        // Takes at most six lines; the minimum keeps the range valid when fewer were logged, so a
        // short log fails the comparison instead of reading past the end.
        const std::vector<std::string> first(calls.begin(),
                                             calls.begin() + std::min<size_t>(calls.size(), 6));
        EXPECT_EQ(first, (std::vector<std::string>{"browser_create 0 0 100 100 1.000000 parent",
                                                   "browser_set_device_comp " + device + " web",
                                                   "browser_add_url_cb", "browser_set_trail_cb set",
                                                   "browser_focusable 1", c.last}));
        const DBHandle web = ui_testing::component(device, "web");
        EXPECT_NE(_ui_attr_retrieve_ptr(web, k_NakedWindow), nullptr) << "the browser's handle";
        EXPECT_EQ(_ui_attr_retrieve_ptr(web, k_NakedDisplay), nullptr);
        // The fixture does not know this device, so TearDown would not destroy it.
        ui_testing::destroy_device(device);
    }
}

// Value goes to the browser, every time it is set, and is left empty; reading it asks the browser.
TEST_F(BrowserWindowTest, ValueLoadsInTheBrowserAndIsReadFromIt) {
    const DBHandle web = Make();
    // The same name is set twice on purpose: a component that skipped an unchanged value would log
    // one load instead of two.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(_ui_krn_modify(web, kValue, intptr_t(u"file:///pages/a.html"), 0), 0);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"browser_load file:///pages/a.html",
                                               "browser_load file:///pages/a.html"}));
    // Reads the attribute store directly and so does not ask the browser, unlike the inquiry
    // below.
    const auto* stored = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(web, kValue));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, 0) << "the stored value stays empty";
    char16_t* url = nullptr;
    ASSERT_EQ(_ui_krn_inquire(web, kValue, &url, 0), 0);
    EXPECT_EQ(Narrow(url), "file:///pages/current.html");
    // The inquired string belongs to the caller.
    freemem(url);
    EXPECT_EQ(calls.back(), "browser_get_url");
}

// Only "about:blank" and local file names are loaded; any other name loads nothing.
TEST_F(BrowserWindowTest, LoadsOnlyFileAndBlankNames) {
    const DBHandle web = Make();
    // The cases fix the edges of the rule: the scheme is matched in either case, localhost counts
    // as a local host, while another host, a ".." step in the path and an about: name other than
    // blank are refused.
    struct Case {
        const char16_t* url;
        bool loads;
    } const cases[] = {
        {u"about:blank", true},
        {u"FILE:///pages/a.html", true},
        {u"file://localhost/pages/a.html", true},
        {u"http://example.com/", false},
        {u"javascript:alert(1)", false},
        {u"file://example.com/pages/a.html", false},
        {u"file:///pages/../etc/passwd", false},
        {u"about:config", false},
    };
    for (const Case& c : cases) {
        calls.clear();
        // The modification answers 0 even for a refused name; the refusal shows in the message and
        // in the missing load.
        const std::string text =
            Messages([&] { ASSERT_EQ(_ui_krn_modify(web, kValue, intptr_t(c.url), 0), 0); });
        EXPECT_EQ(Count("browser_load " + Narrow(c.url)), c.loads ? 1 : 0) << Narrow(c.url);
        if (!c.loads) {
            EXPECT_NE(text.find("Refused to load"), std::string::npos) << text;
        }
    }
}

// A load started by a load reports it, still happens, and the outer one ends normally.
TEST_F(BrowserWindowTest, ALoadInsideALoadIsReportedAndStillHappens) {
    const DBHandle web = Make();
    const std::string text = Messages(
        [&] { ASSERT_EQ(_ui_krn_modify(web, kValue, intptr_t(u"file:///pages/again.html"), 0), 0); });
    EXPECT_NE(text.find("Cannot modify Value of"), std::string::npos) << text;
    EXPECT_NE(text.find("whilst modifying web"), std::string::npos) << text;
    // Two lines and no third: the outer load is not repeated after the inner one returns.
    EXPECT_EQ(calls, (std::vector<std::string>{"browser_load file:///pages/again.html",
                                               "browser_load file:///pages/inner.html"}));
}

// Part 192's margins 2, 3, 4, 5 frame the browser: the wished size grows by 6 and 8 and the browser
// sits at (2, 3) with the inner size.
TEST_F(BrowserWindowTest, FrameMarginsSizeTheComponentAndPlaceTheBrowser) {
    const std::string style = ::testing::TempDir() + "browser_border";
    // The temporary stream is closed at the end of this statement, so the style file is complete
    // on disk before Make reads it. The Style resource names it without the .sdf ending.
    std::ofstream(style + ".sdf")
        << "Name = Browser Border\n[Border]\nBGColor = DarkBlue\nContentMargins = 2, 3, 4, 5\n";
    const DBHandle web = Make(" (web.Style \"" + style +
                              "\") (web.HighDPIEnabled True) (web.NakedWidth 120)"
                              " (web.NakedHeight 80)");
    // Left and bottom are the first and last of the four margins, which confirms the order left,
    // top, right, bottom that the sums below rest on.
    ASSERT_EQ(Int(web, k_LeftDecorDim), 2);
    ASSERT_EQ(Int(web, k_BottomDecorDim), 5);
    ui_krn_size preferred{};
    ui_krn_size minimum{};
    ASSERT_EQ(_ui_krn_get_size(web, &preferred, &minimum), 0);
    // 120 + 2 + 4 = 126 across and 80 + 3 + 5 = 88 down.
    EXPECT_EQ(preferred.width, 126);
    EXPECT_EQ(preferred.height, 88);
    ASSERT_EQ(_ui_krn_resize(web, 0, 0, 200, 100), 0);
    // The outer 200 by 100 loses the same margins: 200 - 6 = 194 and 100 - 8 = 92.
    EXPECT_EQ(calls.back(), "browser_resize 2 3 194 92 0");
    EXPECT_EQ(Int(web, kBrowserWidth), 194);
    // The resize writes the inner size back, so NakedHeight no longer holds the 80 it was given as
    // a resource.
    EXPECT_EQ(Int(web, kNakedHeight), 92);
}

// Between the dialog's ENTER and EXIT every resize is live; EXIT resizes once more, not live.
TEST_F(BrowserWindowTest, ResizesAreLiveBetweenEnterAndExit) {
    // Without decoration there is no frame, so the browser sits at (0, 0) and the logged sizes
    // equal those passed to the resize.
    const DBHandle web = Make(" (web.Decorated False)");
    ASSERT_EQ(_ui_krn_callback_with_data(Dialog(), UI_ENTER_ACTION, 1), 0);
    ui_testing::run_until_idle();
    for (const int width : {150, 160}) {
        ASSERT_EQ(_ui_krn_resize(web, 0, 0, width, 90), 0);
    }
    // The closing resize repeats the last size, 160 by 90, with the live flag at 0.
    ASSERT_EQ(_ui_krn_callback_with_data(Dialog(), UI_EXIT_ACTION, 1), 0);
    ui_testing::run_until_idle();
    // A second EXIT with no ENTER before it must add nothing; the expected list therefore ends
    // after three lines.
    ASSERT_EQ(_ui_krn_callback_with_data(Dialog(), UI_EXIT_ACTION, 1), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(calls, (std::vector<std::string>{"browser_resize 0 0 150 90 1", "browser_resize 0 0 160 90 1",
                                               "browser_resize 0 0 160 90 0"}));
}

// Raising the minimum width past the width enlarges the component; below it only the minimum moves.
TEST_F(BrowserWindowTest, MinimumWidthEnlargesOnlyWhenAboveTheWidth) {
    // The component starts 100 wide: a minimum of 300 pushes the width to 300, a minimum of 50
    // leaves it at 100.
    struct Case {
        int minimum;
        int width;
    } const cases[] = {{300, 300}, {50, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        // A new dialog for each case, so the 300 reached in the first does not become the starting
        // width of the second.
        const DBHandle web = Make(" (web.Decorated False) (web.HighDPIEnabled True)");
        ASSERT_EQ(_ui_krn_modify(web, kNakedMinWidth, c.minimum, 0), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(web, k_MinWidth), c.minimum);
        EXPECT_EQ(Int(web, k_Width), c.width);
    }
}

// The browser's window handle is the toolkit's to give once the component is managed.
TEST_F(BrowserWindowTest, RefusesANewNakedWindowWhenManaged) {
    const DBHandle web = Make();
    // Remembered so the end of the test can show that the refused modification left the stored
    // handle untouched.
    void* handle = _ui_attr_retrieve_ptr(web, k_NakedWindow);
    const std::string text =
        Messages([&] { EXPECT_EQ(_ui_krn_modify(web, k_NakedWindow, intptr_t(0x1234), 0), -1); });
    EXPECT_NE(text.find("BrowserWindow: Cannot modify _NakedWindow of"), std::string::npos) << text;
    EXPECT_EQ(_ui_attr_retrieve_ptr(web, k_NakedWindow), handle);
}

// A trail line with one value replays it in the browser; with two the first is the name and the
// browser hears nothing. Without a browser a step cannot replay.
TEST_F(BrowserWindowTest, TrailLinesReplayOrOnlySetTheName) {
    struct Case {
        const char* values;
        bool replays;
        const char* name;
    } const cases[] = {
        {"`file:///pages/b.html`", true, ""},
        {"`step` `file:///pages/b.html`", false, "step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        // Made before the trail file is written, because the line must name the device that Make
        // has just numbered.
        const DBHandle web = Make();
        const std::string file = ::testing::TempDir() + "browser_trail.txt";
        // The line addresses the component by device and name, then gives its values in
        // backquotes; the temporary stream closes here, so the file is complete before it is
        // played.
        std::ofstream(file) << "~ Trail `" << device_ << "` `web` " << c.values << "\n";
        EXPECT_TRUE(ui_testing::play_trail(file).ok());
        EXPECT_EQ(Count("browser_trail file:///pages/b.html"), c.replays ? 1 : 0);
        EXPECT_EQ(std::string(static_cast<const char*>(_ui_attr_retrieve_ptr(web, k_TrailName))), c.name);
    }
    // The name makes Create answer -1, so the component exists without a browser and its handle
    // stays null, as the next line checks.
    const DBHandle broken = Make("", "broken");
    ASSERT_EQ(_ui_attr_retrieve_ptr(broken, k_NakedWindow), nullptr);
    const std::string file = ::testing::TempDir() + "browser_trail.txt";
    std::ofstream(file) << "~ Trail `" << device_ << "` `broken` `file:///pages/b.html`\n";
    const std::string text = Messages([&] { ui_testing::play_trail(file); });
    EXPECT_NE(text.find("BrowserWindow: Cannot replay trail file as no browser has been created for"),
              std::string::npos)
        << text;
    EXPECT_EQ(Count("browser_trail file:///pages/b.html"), 0);
}

// The browser's reports: a URL change of kind 0 queues UPDATE, a step runs TRAIL at once with its
// data, an open request runs OPEN.
TEST_F(BrowserWindowTest, ReportsOfTheBrowserBecomeActions) {
    const DBHandle web = Make();
    // Make has just created one browser, so the last used slot is the one belonging to this
    // component.
    const Made& m = made[(made_count - 1) % 8];
    ASSERT_NE(m.url, nullptr);
    ASSERT_NE(m.trail, nullptr);
    // The three actions share one counter, so a report that ran two of them, or a wrong one in
    // addition, would give 2 instead of 1.
    for (const int action : {UI_UPDATE_ACTION, UI_TRAIL_ACTION, UI_OPEN_ACTION}) {
        ASSERT_EQ(
            _ui_krn_class_add_action(web, action, reinterpret_cast<void*>(CountAction), nullptr, nullptr), 0)
            << action;
    }
    struct Case {
        std::function<void()> report;
        int actions;
    } const cases[] = {
        {[&] {
             // The kind is handed over by address, so the variable must live until the callback
             // returns.
             int32_t kind = 0;
             m.url(nullptr, nullptr, &kind, m.component);
         },
         1},
        {[&] {
             // Any registered action run by this kind would be counted, so the expected 0 rules
             // out TRAIL and OPEN as well as UPDATE.
             int32_t kind = 1;
             m.url(nullptr, nullptr, &kind, m.component);
         },
         0},
        {[&] { m.trail(nullptr, u"file:///pages/c.html", m.component); }, 1},
        {[&] { m.open(nullptr, m.component); }, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        counted = 0;
        cases[i].report();
        // UPDATE is queued and not run inside the callback, so the count is right only after the
        // queue has been emptied.
        ui_testing::run_until_idle();
        EXPECT_EQ(counted, cases[i].actions);
    }
    // The data of the third report is still stored after the open request, which carries none of
    // its own.
    EXPECT_EQ(Narrow(static_cast<const char16_t*>(_ui_attr_retrieve_ptr(web, k_TrailData))),
              "file:///pages/c.html");
}

// Tear-down stops the steps before the browser goes, and the browser goes once.
TEST_F(BrowserWindowTest, DestroyStopsTheStepsThenDestroysTheBrowserOnce) {
    Make();
    ui_testing::destroy_device(device_);
    // Tells TearDown that the dialog is already gone, so it is not destroyed a second time.
    device_.clear();
    ui_testing::run_until_idle();
    const auto none = std::find(calls.begin(), calls.end(), "browser_set_trail_cb none");
    const auto gone = std::find(calls.begin(), calls.end(), "browser_destroy");
    // Both lines must be present before their positions are compared: a missing one would be
    // end(), and the order test could then pass or fail for the wrong reason.
    ASSERT_NE(none, calls.end());
    ASSERT_NE(gone, calls.end());
    // Iterators into the one log compare by position, so a smaller one means an earlier call.
    EXPECT_LT(none, gone);
    EXPECT_EQ(Count("browser_destroy"), 1);
}

} // namespace
