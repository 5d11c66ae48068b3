// UI Spy windows opened through the global operations and driven through their actions: their names
// and the shared desktop hot key, the browser tree over the DB store, the component page and the
// Modify Attribute dialog.
#include "ui/builtin/chooser_common.h"
#include "ui/builtin/point_help.h"
#include "ui/builtin/spy_browser.h"
#include "ui/builtin/spy_find.h"
#include "ui/builtin/spy_modify.h"
#include "ui/builtin/spy_pages.h"
#include "ui/builtin/spy_properties.h"
#include "ui/builtin/spy_tools.h"
#include "ui/builtin/spy_values.h"
#include "ui/builtin/spy_window.h"
#include "ui/builtin/state_collector.h"
#include "ui/builtin/tests/colour_drive.h"
#include "ui/builtin/tests/gated_button.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa_intname.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/events/settings/schemes.h"
#include "ui/graphics/styles/styles.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/resource_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
using colour_drive::Drive;
using colour_drive::Step;

// Operation numbers passed to the toolkit. The first two are global operations that open a spy
// window; the third is sent to the browser tree with a node's path, then attribute and address
// pairs, closed by a 0.
enum : int { kOpenSpy = 6084, kOpenSpyTextSearch = 6089, kItemInquire = 2202 };

// The dialog that the browser, the pages and the finder are pointed at. Tests share it, so one
// that changes ok or names writes the old value back before it ends.
const char kApp[] = "(Dialog app (Components (PushButton ok) (List names))"
                    " (Resources (.Label \"App\") (ok.Label \"OK\") (names.Names \"a\" \"b\" \"c\")"
                    " (.Layout (Grid (Rows 1 1) (Cols 1) ok names))))";

// Bound to the app's button so that the actions list has functions to name.
extern "C" int spy_test_app_action(void*, void*) {
    return 0;
}

// Gives the null handle when the desktop has no such button, which is the expected state once the
// last spy window has closed.
DBHandle Hotkey() {
    return _ui_mgr_find_component(spy_window::kDesktop, spy_window::kHotkey);
}

// Looks in the table of live devices, so it turns false as soon as a device is destroyed and can
// be asked about a name that was not created yet.
bool Exists(const char* device) {
    return _ui_krn_global_device_hash_find(device) != DB_NULL_HANDLE;
}

// The paths of a node's children in tree order. A failed inquiry and a node without children both
// give an empty vector, so tests that expect an empty result first show that the node was filled.
std::vector<std::string> Children(const char* spy, const std::string& node) {
    int32_t count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (ui_do_operation(spy, "db", kItemInquire, node.c_str(), a::k_ChildNames, &count, &names, 0) != 0) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        out.emplace_back(names[i]);
        // The strings are released with free and the array below with delete[]. The two must stay
        // paired this way with the operation that allocates them.
        std::free(names[i]);
    }
    delete[] names;
    return out;
}

// The label is a copy owned by the caller. It stays null when the inquiry fails, and free accepts
// null, so one release covers both paths.
std::u16string NodeLabel(const char* spy, const std::string& node) {
    char16_t* label = nullptr;
    std::u16string out;
    if (ui_do_operation(spy, "db", kItemInquire, node.c_str(), a::kLabel, &label, 0) == 0 &&
        label != nullptr) {
        out = label;
    }
    std::free(label);
    return out;
}

// The value starts at -1 and the operation's result is ignored, so a failed inquiry that leaves it
// alone shows up as -1, which is neither of the flag values 0 and 1 the tests expect.
int NodeInt(const char* spy, const std::string& node, int attribute) {
    int32_t value = -1;
    ui_do_operation(spy, "db", kItemInquire, node.c_str(), attribute, &value, 0);
    return value;
}

// Asks for the labels one by one in the order of the children, so comparing the result with a list
// checks the order of the level as well as its contents.
std::vector<std::u16string> ChildLabels(const char* spy, const std::string& node) {
    std::vector<std::u16string> out;
    for (const std::string& child : Children(spy, node)) {
        out.push_back(NodeLabel(spy, child));
    }
    return out;
}

// A null label becomes an empty string and is not skipped. Positions then match those of the
// list's other arrays, which BackgroundOf needs when it pairs a label with its colour.
std::vector<std::u16string> Labels(const char* device, const char* list) {
    int count = 0;
    char16_t** labels = nullptr;
    std::vector<std::u16string> out;
    if (ui_inquire(device, list, a::kLabels, &count, &labels, 0) != 0 || labels == nullptr) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        out.emplace_back(labels[i] != nullptr ? labels[i] : u"");
    }
    ui_free(a::kLabels, count, &labels, 0);
    return out;
}

// Reads one wide text attribute and frees it with the same attribute number it was asked for. A
// failed inquiry and an empty text look the same to the caller; tests that must tell them apart
// start from a marker such as "unset" and overwrite it.
std::u16string Wide(const char* device, const char* field, int attribute) {
    char16_t* text = nullptr;
    std::u16string out;
    if (ui_inquire(device, field, attribute, &text, 0) == 0 && text != nullptr) {
        out = text;
        ui_free(attribute, &text, 0);
    }
    return out;
}

std::string Narrow(const std::u16string& text) {
    return btk::u16::narrow(text);
}

// The whole label has to match, with its tab and its quotes, so an expected row is written as
// Label, a tab and then "OK" in quotes.
bool HasLabel(const std::vector<std::u16string>& labels, const std::u16string& wanted) {
    for (const auto& l : labels) {
        if (l == wanted) {
            return true;
        }
    }
    return false;
}

// The selection record a window's actions share.
dui_spy_selection* RecordOf(const char* spy) {
    std::vector<ui_action_record> records;
    // The record is found through the tree's select action: the first record's data1 holds it. It
    // belongs to the window, so the pointer is no use once that window has closed and is asked for
    // again each time.
    if (!ui_krn_action_records(ui_testing::component(spy, "db"), UI_SELECT_ACTION, records) ||
        records.empty()) {
        return nullptr;
    }
    return static_cast<dui_spy_selection*>(records[0].data1);
}

// The browser moved to the key (or the path), as following a link does.
void GoTo(const char* spy, DBHandle key, const char* path = nullptr) {
    // Either a key or a path names the target. Levels such as the colours or the class fonts are
    // reached with the null handle and a path. The wait afterwards lets the tree and the page
    // settle before a test reads them.
    _dui_spy_db_goto(RecordOf(spy), spy, "db", key, nullptr, path);
    ui_testing::run_until_idle();
}

// The close action is pushed on the window's own component. The wait is needed because tests check
// right after this call that the device is gone, and because the next window can take the first
// name only when it is free.
void Close(const char* spy) {
    ASSERT_EQ(ui_push_action(spy, spy, UI_CLOSE_ACTION), 0);
    ui_testing::run_until_idle();
}

// The fixture has no set-up or clean-up per test. A test closes the window it opened, since the
// next one relies on the first name being free again.
class SpyWindow : public ::testing::Test {
protected:
    // The built-in dialogs are installed before the toolkit starts and the app is made after it.
    // The two actions on ok, activate and arm, are the two rows the actions list is expected to
    // show.
    static void SetUpTestSuite() {
        ui_builtin_install();
        ASSERT_TRUE(ui_testing::start());
        ASSERT_EQ(ui_testing::create_device("app", kApp), 0);
        ASSERT_EQ(ui_set_action("app", "ok", UI_ACTIVATE_ACTION, spy_test_app_action, nullptr, nullptr), 0);
        ASSERT_EQ(ui_add_action("app", "ok", UI_ARM_ACTION, spy_test_app_action, nullptr, nullptr), 0);
    }
    // One window "UI Spy" (the first name is free again once the others are closed).
    static const char* Open() {
        // This is EXPECT and not ASSERT because an ASSERT macro can stand only in a function that
        // returns void. The name is a constant, so it is right only if no other spy window was
        // open before the call.
        EXPECT_EQ(ui_global_do_operation(kOpenSpy), 0);
        ui_testing::run_until_idle();
        return spy_window::kFirstName;
    }
    // Opens the tree down to the app's button and selects it, as following a link does.
    static std::string SelectButton(const char* spy) {
        // The path is handed back as a string of its own, so it stays valid whatever the store
        // does later.
        const DBHandle ok = ui_testing::component("app", "ok");
        GoTo(spy, ok);
        return db_key_path(ok);
    }
};

TEST_F(SpyWindow, WindowsAreNamedInTurnAndShareOneDesktopHotkey) {
    for (int i = 0; i < 3; ++i) {
        // The first window takes the plain name and the numbers start with the second, so three
        // windows end at "UI Spy 1" and "UI Spy 2" must not exist.
        ASSERT_EQ(ui_global_do_operation(kOpenSpy), 0);
    }
    ui_testing::run_until_idle();
    for (const char* name : {"UI Spy", "UI Spy 0", "UI Spy 1"}) {
        EXPECT_TRUE(Exists(name)) << name;
    }
    EXPECT_FALSE(Exists("UI Spy 2"));
    ASSERT_NE(Hotkey(), DB_NULL_HANDLE);
    int32_t code = 0;
    ASSERT_EQ(ui_inquire(spy_window::kDesktop, spy_window::kHotkey, a::kAcceleratorCode, &code, 0), 0);
    EXPECT_EQ(code, 0x3460046);
    // The button is shared, and each window adds its own action record to it. Three windows give
    // three records; closing one leaves two, and the button itself goes with the last window.
    std::vector<ui_action_record> records;
    ASSERT_TRUE(ui_krn_action_records(Hotkey(), UI_ACTIVATE_ACTION, records));
    EXPECT_EQ(records.size(), 3u) << "one action per window on the one button";
    EXPECT_EQ(_dui_spy_open_count(), 3);

    Close("UI Spy 0");
    EXPECT_FALSE(Exists("UI Spy 0"));
    ASSERT_NE(Hotkey(), DB_NULL_HANDLE) << "two windows still open";
    ASSERT_TRUE(ui_krn_action_records(Hotkey(), UI_ACTIVATE_ACTION, records));
    EXPECT_EQ(records.size(), 2u);
    Close("UI Spy");
    EXPECT_NE(Hotkey(), DB_NULL_HANDLE);
    // The last window is closed with its exit button and not with the close action, so both ways
    // out are shown to release the hot key.
    ASSERT_EQ(ui_push_action("UI Spy 1", "exit", UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_FALSE(Exists("UI Spy 1"));
    EXPECT_EQ(Hotkey(), DB_NULL_HANDLE) << "the last window takes the hot key with it";
    EXPECT_EQ(_dui_spy_open_count(), 0);
}

TEST_F(SpyWindow, TheTextSearchFormOpensUnmappedWithTheTextFinder) {
    int mapped = -1;
    int text_mode = -1;
    std::string title;
    // Drive runs the steps while the call in its second argument is still inside the finder's
    // loop. The last step has to end that loop, here with Cancel, or the call would not come back.
    // Values are copied out in the step, since the finder is gone when Drive returns.
    Drive({[&] {
              // The browsing window exists but is not mapped in this mode. The flag starts at -1,
              // so 0 shows that it was really read.
              mapped = _ui_attr_retrieve_int(ui_testing::component("UI Spy", "UI Spy"), a::kMapped);
              const dui_spy_finder* finder = _dui_spy_open_finder();
              text_mode = finder != nullptr ? finder->text_mode : -1;
              title = Narrow(Wide(spy_find::kDevice, spy_find::kDevice, a::kLabel));
              ui_push_action(spy_find::kDevice, "cancel", UI_ACTIVATE_ACTION);
          }},
          [&] {
              EXPECT_EQ(ui_global_do_operation(kOpenSpyTextSearch), 0);
              ui_testing::run_until_idle();
              return 0;
          });
    EXPECT_EQ(mapped, 0) << "the spy window is unmapped while the finder runs";
    EXPECT_EQ(text_mode, 1);
    EXPECT_EQ(title, "Find Text");
    EXPECT_FALSE(Exists(spy_find::kDevice));
    EXPECT_FALSE(Exists("UI Spy")) << "the window made for the text search goes with its finder";
    EXPECT_EQ(Hotkey(), DB_NULL_HANDLE);

    // Find Text from the menu of a window opened for browsing leaves the window open.
    const char* spy = Open();
    // Here the window was opened by the user for browsing, so cancelling the finder must not take
    // it away. In the case above the window existed only to carry the finder and went with it.
    Drive({[] { ui_push_action(spy_find::kDevice, "cancel", UI_ACTIVATE_ACTION); }}, [&] {
        EXPECT_EQ(ui_push_action(spy, "find_text", UI_ACTIVATE_ACTION), 0);
        ui_testing::run_until_idle();
        return 0;
    });
    EXPECT_FALSE(Exists(spy_find::kDevice));
    EXPECT_TRUE(Exists(spy));
    Close(spy);
}

TEST_F(SpyWindow, TheRootShowsThePrefixNodeAndThreeDatabases) {
    const char* spy = Open();
    EXPECT_EQ(Children(spy, "/"), std::vector<std::string>{"/UI"});
    EXPECT_EQ(Narrow(NodeLabel(spy, "/UI")), get_product_prefix());
    EXPECT_EQ(ChildLabels(spy, "/UI"),
              (std::vector<std::u16string>{u"Classes", u"Kernel Database", u"Component Database"}));
    // A level has no nodes until it is filled, so the kernel level is opened before its children
    // are read. The fourth argument is 0 for one level; the branch test passes 1 to fill
    // everything below a key.
    _dui_spy_database_browser(spy, "db", "/UI/UI_KERNEL", 0, 1);
    EXPECT_EQ(ChildLabels(spy, "/UI/UI_KERNEL"),
              (std::vector<std::u16string>{u"Fonts", u"Colors", u"Images", u"Styles"}));
    _dui_spy_database_browser(spy, "db", "/UI/UI_COMPONENT_DB", 0, 1);
    EXPECT_EQ(ChildLabels(spy, "/UI/UI_COMPONENT_DB"),
              (std::vector<std::u16string>{u"Dialog Cache", u"Dialog Database", u"PlaceHolder Cache"}));
    Close(spy);
}

TEST_F(SpyWindow, SortedLevelsAndLeavesWithoutExpander) {
    const char* spy = Open();
    // The levels have numbers, and the path is asked for instead of being spelled out. The kernel
    // key is filled first because that is what creates the styles key.
    const std::string styles = _dui_spy_level_path(8);
    _dui_spy_database_browser(spy, "db", "/UI/UI_KERNEL", 0, 1);
    _dui_spy_database_browser(spy, "db", styles, 0, 1);
    const std::vector<std::u16string> names = ChildLabels(spy, styles);
    // Neighbours are compared with the browser's own ordering, so a level of 0 or 1 entries passes
    // without a comparison. The check allows equal labels.
    for (size_t i = 1; i < names.size(); ++i) {
        EXPECT_LE(_dui_spy_compare_labels(names[i - 1], names[i]), 0) << Narrow(names[i]);
    }
    // The live dialogs are sorted too: "app" before "UI Spy".
    const std::string dialogs = _dui_spy_level_path(10);
    _dui_spy_database_browser(spy, "db", "/UI/UI_COMPONENT_DB", 0, 1);
    _dui_spy_database_browser(spy, "db", dialogs, 0, 1);
    const std::vector<std::u16string> live = ChildLabels(spy, dialogs);
    // At least the app and the spy window itself are live dialogs, so the loop below has a pair to
    // compare.
    ASSERT_GE(live.size(), 2u);
    for (size_t i = 1; i < live.size(); ++i) {
        EXPECT_LE(_dui_spy_compare_labels(live[i - 1], live[i]), 0) << Narrow(live[i]);
    }
    // A key without subkeys loses its expander once it is expanded.
    const std::string button = SelectButton(spy);
    // The comparison gives 1 when the key has no subkeys, so the expected flag is 1 - 1 = 0 then,
    // and 1 - 0 = 1 for a key that has some.
    EXPECT_EQ(NodeInt(spy, button, a::kTreeIndicateChildren),
              1 - (db_num_subkeys(ui_testing::component("app", "ok")) == 0));
    _dui_spy_database_browser(spy, "db", button, 0, 1);
    EXPECT_EQ(NodeInt(spy, button, a::kTreeIndicateChildren), 0);
    // Double clicks collapse and expand again.
    const std::string app = db_key_path(ui_testing::component("app", "app"));
    const char* one[] = {app.c_str()};
    // The double click acts on the selection, so the node has to be selected before the action is
    // pushed. The array holds a pointer into app, which stays alive to the end of the test.
    ASSERT_EQ(ui_modify(spy, "db", a::k_SelectedNames, 1, one, 0), 0);
    EXPECT_EQ(NodeInt(spy, app, a::k_Expanded), 1);
    // The first push collapses the open node and the second opens it again. The children are
    // checked as well as the flag, because collapsing deletes the child nodes and opening has to
    // make them anew.
    ASSERT_EQ(ui_push_action(spy, "db", UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(NodeInt(spy, app, a::k_Expanded), 0);
    EXPECT_TRUE(Children(spy, app).empty()) << "collapsing removes the child nodes";
    ASSERT_EQ(ui_push_action(spy, "db", UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(NodeInt(spy, app, a::k_Expanded), 1);
    EXPECT_FALSE(Children(spy, app).empty());
    Close(spy);
}

// The text handed out is the caller's and goes back through freemem, not through ui_free as the
// attribute values do.
std::u16string Clipboard() {
    char16_t* text = nullptr;
    std::u16string out;
    if (ui_get_clipboard(0, &text) == 0 && text != nullptr) {
        out = text;
        freemem(text);
    }
    return out;
}

// The name of the page chosen in the properties tab. It shows which kind of key the browser thinks
// is selected; an empty text means that none could be read.
std::string PageShown(const char* spy) {
    char* page = nullptr;
    std::string out;
    if (ui_inquire(spy, "properties", a::k_SelectedName, &page, 0) == 0 && page != nullptr) {
        out = page;
        ui_free(a::k_SelectedName, &page, 0);
    }
    return out;
}

// One colour per item, in item order, with -1 for an item that has no colour of its own.
std::vector<int32_t> Backgrounds(const char* spy) {
    int count = 0;
    int32_t* colours = nullptr;
    std::vector<int32_t> out;
    if (ui_inquire(spy, "attributes", a::kItemBackgroundColors, &count, &colours, 0) == 0 &&
        colours != nullptr) {
        out.assign(colours, colours + count);
        ui_free(a::kItemBackgroundColors, count, &colours, 0);
    }
    return out;
}

// The background of the attribute item whose label is given, 0 when none has it.
int32_t BackgroundOf(const char* spy, const std::u16string& label) {
    const std::vector<std::u16string> labels = Labels(spy, "attributes");
    const std::vector<int32_t> colours = Backgrounds(spy);
    // Labels and colours are separate arrays joined by position, so the loop stops at the shorter
    // one. The first row with the label decides.
    for (size_t i = 0; i < labels.size() && i < colours.size(); ++i) {
        if (labels[i] == label) {
            return colours[i];
        }
    }
    return 0;
}

// Also used on things that are not buttons: an activate action on the actions list is its double
// click. An ASSERT failing in here leaves only this helper, and the test goes on with its failure
// recorded.
void Press(const char* spy, const char* button) {
    ASSERT_EQ(ui_push_action(spy, button, UI_ACTIVATE_ACTION), 0) << button;
    ui_testing::run_until_idle();
}

// The toggle's state is set first and its action pushed afterwards, so the handler runs with the
// new state in place and fills the attribute list to match.
void ShowAll(const char* spy, int on) {
    ASSERT_EQ(ui_modify(spy, "show_all", a::kSet, on, 0), 0);
    Press(spy, "show_all");
}

// The names replace the selection. An empty vector passes a count of 0 and so clears it, which the
// tests for "nothing selected" use.
void SelectItems(const char* spy, const char* list, std::vector<const char*> names) {
    ASSERT_EQ(ui_modify(spy, list, a::k_SelectedNames, int(names.size()), names.data(), 0), 0) << list;
}

TEST_F(SpyWindow, TheSimpleViewNamesTheButtonAndItsGeometry) {
    const char* spy = Open();
    SelectButton(spy);
    EXPECT_EQ(PageShown(spy), "component_prop");
    const DBHandle ok = ui_testing::component("app", "ok");
    char handle[16];
    // The page writes the handle in upper case, while the value texts use lower case.
    std::snprintf(handle, sizeof handle, "%08X", ok);
    EXPECT_EQ(Narrow(Wide(spy, "device", a::kValue)), "app");
    EXPECT_EQ(Narrow(Wide(spy, "component", a::kValue)), "ok");
    EXPECT_EQ(Narrow(Wide(spy, "handle", a::kValue)), handle);
    EXPECT_EQ(Narrow(Wide(spy, "caption", a::kValue)), "OK");
    EXPECT_EQ(Narrow(Wide(spy, "class", a::kLabel)), "PushButton");
    const std::string rect = Narrow(Wide(spy, "rect", a::kLabel));
    const std::string size = Narrow(Wide(spy, "size", a::kLabel));
    char expected_size[32];
    std::snprintf(expected_size, sizeof expected_size, "%dx%d", _ui_attr_retrieve_int(ok, a::k_Width),
                  _ui_attr_retrieve_int(ok, a::k_Height));
    EXPECT_EQ(size, expected_size);
    // Both texts are accepted because the button's position comes from the layout; the test below
    // forces the unplaced case. rfind with position 0 tests whether the text begins with the
    // bracket.
    EXPECT_TRUE(rect == "No position set" || rect.rfind("(", 0) == 0) << rect;
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component(spy, spy)), "spy_component_simple",
        "the spy window with the browser open down to app's ok button (selected), "
        "the simple view naming device app, component ok, its handle, the resource "
        "ok and next link names, caption OK, style Default, class PushButton, its "
        "rectangles and size 33x23, Visible and Sensitive ticked"));
    Close(spy);
}

TEST_F(SpyWindow, AComponentWithoutPositionShowsNoPositionSet) {
    const char* spy = Open();
    const DBHandle ok = ui_testing::component("app", "ok");
    // An unplaced x, whichever pair of coordinates the button holds.
    std::vector<std::pair<int, int32_t>> saved;
    // A component may hold one pair of coordinates or the other, so the code asks which attributes
    // it has and remembers their values. The assertion after the loop stops the test if neither
    // was there, since nothing would have been unplaced.
    for (int attribute : {a::kX_Pos, a::k_X}) {
        if (_ui_krn_has_attr(ok, attribute) == 1) {
            saved.emplace_back(attribute, _ui_attr_retrieve_int(ok, attribute));
            ASSERT_EQ(_ui_attr_modify(ok, attribute, UI_UNPLACED, 0), 0);
        }
    }
    ASSERT_FALSE(saved.empty());
    // The button is selected after the change, because the page works from a copy taken at that
    // moment.
    SelectButton(spy);
    EXPECT_EQ(Narrow(Wide(spy, "rect", a::kLabel)), "No position set");
    EXPECT_EQ(Narrow(Wide(spy, "screen_rect", a::kLabel)), "") << "no screen rectangle either";
    EXPECT_FALSE(Narrow(Wide(spy, "size", a::kLabel)).empty()) << "the size still shows";
    // The old coordinates are written back because the app is shared with the tests that follow.
    for (const auto& [attribute, value] : saved) {
        ASSERT_EQ(_ui_attr_modify(ok, attribute, value, 0), 0);
    }
    Close(spy);
}

TEST_F(SpyWindow, TheAdvancedViewListsModifiedAttributesAndShowAllAddsDefaults) {
    const char* spy = Open();
    SelectButton(spy);
    Press(spy, "advanced");
    EXPECT_EQ(Narrow(Wide(spy, "component_container", a::kLabel)), "PushButton Properties");
    const std::vector<std::u16string> modified = Labels(spy, "attributes");
    EXPECT_TRUE(HasLabel(modified, u"Label\t\"OK\"")) << "the label set in the resource";
    // By the colour form with top byte 1, 0x01C8FFE3 is red 0xE3 = 227, green 0xFF = 255 and blue
    // 0xC8 = 200. It marks a row whose value differs from the class default.
    EXPECT_EQ(BackgroundOf(spy, u"Label\t\"OK\""), 0x01C8FFE3);
    // With show_all off the list holds modified attributes alone, so a row with another colour, or
    // with -1 for none, would be a default that slipped in.
    for (int32_t colour : Backgrounds(spy)) {
        EXPECT_EQ(colour, 0x01C8FFE3) << "only modified attributes without show_all";
    }
    ShowAll(spy, 1);
    const std::vector<std::u16string> all = Labels(spy, "attributes");
    // The longer list has to contain both kinds of row: the modified label keeps its colour while
    // the defaults that were added carry -1.
    EXPECT_GT(all.size(), modified.size());
    const std::vector<int32_t> colours = Backgrounds(spy);
    EXPECT_NE(std::find(colours.begin(), colours.end(), -1), colours.end())
        << "unmodified ones have no colour";
    EXPECT_EQ(BackgroundOf(spy, u"Label\t\"OK\""), 0x01C8FFE3);
    // Two runs, public first: the group items name the first item and the first private one.
    int count = 0;
    char** groups = nullptr;
    ASSERT_EQ(ui_inquire(spy, "attributes", a::kGroupItems, &count, &groups, 0), 0);
    ASSERT_EQ(count, 2);
    EXPECT_STRNE(groups[0], "");
    ui_free(a::kGroupItems, count, &groups, 0);
    // The picture is taken while show_all is still on, so it has to stay ahead of the call that
    // turns it off.
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component(spy, spy)), "spy_component_advanced",
        "the advanced view of app's ok button titled PushButton Properties, "
        "show_all ticked: under the group title \"Attributes with a published API\" the attributes from Accelerator on in name order with "
        "their values (the FALSE flags as empty check boxes), and the two "
        "bound actions waiting for a double click"));
    ShowAll(spy, 0);
    Close(spy);
}

// A refresh of the attributes keeps the groups as the user left them: the private group closed
// stays closed, with its label, when show_all lists more items.
TEST_F(SpyWindow, ARefreshKeepsTheAttributeGroupsAsTheyWere) {
    const char* spy = Open();
    SelectButton(spy);
    Press(spy, "advanced");
    // One state per group in the order public, private: 1 is open and 0 is closed. The labels are
    // changed too, so the refresh has to keep both, not just rebuild the groups as they first
    // were.
    const int32_t closed[] = {1, 0};
    ASSERT_EQ(ui_modify(spy, "attributes", a::kGroupStates, 2, closed, 0), 0);
    const char16_t* renamed[] = {u"Published", u"Kept to the toolkit"};
    ASSERT_EQ(ui_modify(spy, "attributes", a::kGroupLabels, 2, renamed, 0), 0);
    // Turning show_all on refills the list with more items. That moves the place where the private
    // group starts, and the group states must survive it.
    ShowAll(spy, 1);
    int count = 0;
    int32_t* states = nullptr;
    ASSERT_EQ(ui_inquire(spy, "attributes", a::kGroupStates, &count, &states, 0), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(states[0], 1);
    EXPECT_EQ(states[1], 0) << "the private group stays closed";
    // The count belongs to this array until it is freed; after that the same variable is used for
    // the labels.
    ui_free(a::kGroupStates, count, &states, 0);
    char16_t** labels = nullptr;
    ASSERT_EQ(ui_inquire(spy, "attributes", a::kGroupLabels, &count, &labels, 0), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(Narrow(labels[1]), "Kept to the toolkit");
    ui_free(a::kGroupLabels, count, &labels, 0);
    ShowAll(spy, 0);
    Close(spy);
}

// Selecting a live dialog's component brings its command-driven state up to date before the spy takes
// its copy: a button whose command became unavailable is insensitive in the copy too.
TEST_F(SpyWindow, SelectingALiveComponentUpdatesItsCommandsBeforeTheCopy) {
    const DBHandle go = gated_button::make("spy_window_gate");
    ASSERT_NE(go, DB_NULL_HANDLE);
    // The button has not been updated yet and reads 1. The 0 found in the copy below can therefore
    // come only from an update made while it was being selected.
    ASSERT_EQ(_ui_attr_retrieve_int(go, a::kSensitive), 1);
    const char* spy = Open();
    GoTo(spy, go);
    // The cache remembers the live component and holds the copy beside it. The sensitivity is read
    // from the copy, since that is what the pages show.
    ASSERT_EQ(_dui_spy_cache_component(), go);
    ASSERT_NE(_dui_spy_cache_copy(), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(_dui_spy_cache_copy(), a::kSensitive), 0);
    Close(spy);
    ui_testing::destroy_device("gated");
}

TEST_F(SpyWindow, ActionsAreNamedOnDemandAndCopiedOnlyFromOneSelection) {
    const char* spy = Open();
    SelectButton(spy);
    Press(spy, "advanced");
    const std::u16string unavailable = u"<Unavailable, double-click here to show>";
    // The rows are there at once, but the functions' names are not looked up until the user asks.
    // The tab separates the action from the function, and the copy button later uses that split.
    EXPECT_EQ(Labels(spy, "actions"), (std::vector<std::u16string>{u"UI_ACTIVATE_ACTION\t" + unavailable,
                                                                   u"UI_ARM_ACTION\t" + unavailable}));
    Press(spy, "actions");
    const std::vector<std::u16string> named = Labels(spy, "actions");
    ASSERT_EQ(named.size(), 2u);
    for (const std::u16string& label : named) {
        const std::u16string function = label.substr(label.find(u'\t') + 1);
        // Whether an address can be turned into a name depends on the symbols at hand, so the
        // unknown mark is accepted too. What matters is that the placeholder is gone.
        EXPECT_TRUE(function == u"spy_test_app_action" || function == u"<unknown>") << Narrow(label);
    }
    // The double click removed itself: another one changes nothing.
    Press(spy, "actions");
    EXPECT_EQ(Labels(spy, "actions"), named);

    // A known text is put on the clipboard first. A press that should copy nothing is then seen to
    // leave "before" in place.
    ASSERT_EQ(ui_set_clipboard(0, u"before"), 0);
    SelectItems(spy, "actions", {});
    Press(spy, "action_copy");
    EXPECT_EQ(Clipboard(), u"before") << "nothing selected";
    // The list has to accept two selected items before the case of two can be tried. The items are
    // named by their position, so "0" and "1" are the two rows.
    ASSERT_EQ(ui_modify(spy, "actions", a::kSelectionPolicy, 3, 0), 0);
    SelectItems(spy, "actions", {"0", "1"});
    Press(spy, "action_copy");
    EXPECT_EQ(Clipboard(), u"before") << "two selected";
    SelectItems(spy, "actions", {"0"});
    Press(spy, "action_copy");
    const std::u16string label = named[0];
    // What is copied is the part after the tab, the function without the action's name.
    EXPECT_EQ(Clipboard(), label.substr(label.find(u'\t') + 1));
    Close(spy);
}

// The Modify dialog over the attribute item named `attribute`, run by the steps.
void Modify(const char* spy, const char* attribute, std::vector<Step> steps) {
    // The item is selected and then activated, which is the double click that opens the dialog.
    // The steps run while the dialog is up and have to end with a button that closes it, otherwise
    // the activation does not return.
    SelectItems(spy, "attributes", {attribute});
    Drive(std::move(steps), [&] {
        EXPECT_EQ(ui_push_action(spy, "attributes", UI_ACTIVATE_ACTION), 0);
        ui_testing::run_until_idle();
        return 0;
    });
    EXPECT_FALSE(Exists(spy_modify::kDevice)) << "the dialog is destroyed after its loop";
}

// The step runs later, so the pointers are captured by value and the text has to be alive then.
// The callers pass string literals, which are.
Step Type(const char* field, int attribute, const char16_t* text) {
    return [=] { ui_modify(spy_modify::kDevice, field, attribute, text, 0); };
}

// Pushes a button of the Modify dialog. The name is kept as a pointer until the step runs, so it
// too has to be a literal or something that outlives Drive.
Step Push(const char* button) {
    return [=] { ui_push_action(spy_modify::kDevice, button, UI_ACTIVATE_ACTION); };
}

std::u16string ButtonLabel() {
    return Wide("app", "ok", a::kLabel);
}

TEST_F(SpyWindow, ModifyAppliesAButtonsLabelWithApplyAndOkButNotCancel) {
    const char* spy = Open();
    SelectButton(spy);
    Press(spy, "advanced");
    // Items in the attribute list are named by their attribute number in decimal, so the label's
    // row is found with the number turned into text.
    const std::string label = std::to_string(a::kLabel);
    bool stayed_open = false;
    std::u16string listed;
    Modify(spy, label.c_str(),
           {Type("scalar_input", a::kWideString, u"Applied"), Push("apply_button"),
            [&] {
                // This step comes between Apply and OK. It is the place where the dialog must
                // still be open and show the text that was applied, before the next step types
                // another one.
                stayed_open = Exists(spy_modify::kDevice);
                listed = Wide(spy_modify::kDevice, "scalar_input", a::kWideString);
                EXPECT_TRUE(ui_testing::expect_golden(
                    ui_testing::snapshot(ui_testing::component(spy_modify::kDevice, spy_modify::kDevice)),
                    "spy_modify_dialog",
                    "the Modify Attribute dialog showing Value: Applied, with OK, "
                    "Apply and Cancel below"));
            },
            Type("scalar_input", a::kWideString, u"Okayed"), Push("ok_button")});
    EXPECT_TRUE(stayed_open) << "Apply keeps the dialog open";
    EXPECT_EQ(listed, u"Applied");
    // OK applies the second text and closes the dialog. The row and its colour are then read from
    // the page, which has to show the new value without being selected again.
    EXPECT_EQ(ButtonLabel(), u"Okayed");
    EXPECT_TRUE(HasLabel(Labels(spy, "attributes"), u"Label\t\"Okayed\"")) << "the view shows the new value";
    EXPECT_EQ(BackgroundOf(spy, u"Label\t\"Okayed\""), 0x01C8FFE3);
    // Cancel after typing must leave the button with the text from the last OK. The shared label
    // is then put back to "OK".
    Modify(spy, label.c_str(), {Type("scalar_input", a::kWideString, u"Cancelled"), Push("cancel_button")});
    EXPECT_EQ(ButtonLabel(), u"Okayed");
    ASSERT_EQ(ui_modify("app", "ok", a::kLabel, u"OK", 0), 0);
    Close(spy);
}

TEST_F(SpyWindow, ModifyShowsArraysAndPointersWithoutChangingThem) {
    const char* spy = Open();
    const DBHandle names = ui_testing::component("app", "names");
    GoTo(spy, names);
    Press(spy, "advanced");
    ShowAll(spy, 1);
    std::vector<std::u16string> elements;
    int add_sensitive = -1;
    int sub_sensitive = -1;
    Modify(spy, std::to_string(a::kNames).c_str(),
           {[&] {
                // The elements are shown but cannot be edited: the add and remove buttons are
                // insensitive. The flags start at -1, so a 0 is a value that was read.
                elements = Labels(spy_modify::kDevice, "array_list");
                ui_inquire(spy_modify::kDevice, "array_add", a::kSensitive, &add_sensitive, 0);
                ui_inquire(spy_modify::kDevice, "array_sub", a::kSensitive, &sub_sensitive, 0);
            },
            Push("ok_button")});
    EXPECT_EQ(elements, (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(add_sensitive, 0);
    EXPECT_EQ(sub_sensitive, 0);
    int count = 0;
    char** kept = nullptr;
    // The list is read back from the app after OK, to show that applying an array left the three
    // names alone.
    ASSERT_EQ(ui_inquire("app", "names", a::kNames, &count, &kept, 0), 0);
    EXPECT_EQ(count, 3);
    ui_free(a::kNames, count, &kept, 0);

    // A pointer shows its address text; applying leaves it as it was.
    static int marker = 0;
    ASSERT_EQ(ui_modify("app", "names", a::k_UserData, &marker, 0), 0);
    // The view works from a snapshot, so the component is selected again to pick up the pointer
    // just stored.
    GoTo(spy, names);
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(&marker));
    std::string shown;
    Modify(spy, std::to_string(a::k_UserData).c_str(),
           {[&] {
                char* text = nullptr;
                ui_inquire(spy_modify::kDevice, "scalar_input", a::kString, &text, 0);
                shown = text != nullptr ? text : "";
                ui_free(a::kString, &text, 0);
                // Another address is typed before OK. The stored pointer still has to be the
                // marker's, so the typed text must not be taken as a new pointer.
                ui_modify(spy_modify::kDevice, "scalar_input", a::kString, "0x1234", 0);
            },
            Push("ok_button")});
    EXPECT_EQ(shown, address);
    EXPECT_EQ(_ui_attr_retrieve_ptr(names, a::k_UserData), &marker);
    // The pointer is cleared so that later tests find the list without one.
    ASSERT_EQ(ui_modify("app", "names", a::k_UserData, nullptr, 0), 0);
    ShowAll(spy, 0);
    Close(spy);
}

// A double goes through the dialog by its address: the field shows the panel's number and Apply gives
// the panel the one typed.
TEST_F(SpyWindow, ModifyShowsAndAppliesADouble) {
    ASSERT_EQ(ui_testing::create_device("numbers", "(Dialog numbers (Components (InputPanel num))"
                                                   " (Resources (num.InputType 3) (num.Double 2.5)))"),
              0);
    const char* spy = Open();
    GoTo(spy, ui_testing::component("numbers", "num"));
    Press(spy, "advanced");
    ShowAll(spy, 1);
    double shown = -1;
    Modify(spy, std::to_string(a::kDouble).c_str(),
           {[&] {
                ui_inquire(spy_modify::kDevice, "scalar_input", a::kDouble, &shown, 0);
                // The typed number is passed by address and needs to live only for the call. 2.5
                // and 14.25 have exact binary forms, so the checks below can compare doubles for
                // equality.
                double typed = 14.25;
                ui_modify(spy_modify::kDevice, "scalar_input", a::kDouble, &typed, 0);
            },
            Push("ok_button")});
    EXPECT_EQ(shown, 2.5);
    double after = 0;
    ASSERT_EQ(ui_inquire("numbers", "num", a::kDouble, &after, 0), 0);
    EXPECT_EQ(after, 14.25);
    ShowAll(spy, 0);
    Close(spy);
    // The spy window is closed before the dialog it was looking at is destroyed.
    ASSERT_EQ(ui_testing::destroy_device("numbers"), 0);
}

TEST_F(SpyWindow, ModifyRefusesWithoutASelection) {
    const char* spy = Open();
    SelectButton(spy);
    Press(spy, "advanced");
    SelectItems(spy, "attributes", {});
    // The call is made directly and not through Drive, because with nothing selected it returns -1
    // before a dialog is opened. There is no loop for steps to run in.
    EXPECT_EQ(_dui_spy_modify_attribute(RecordOf(spy)), -1);
    EXPECT_FALSE(Exists(spy_modify::kDevice));
    Close(spy);
}

TEST(SpyPageTexts, HotSpotsFormatsAndTextColours) {
    // One number holds both coordinates, y times the width plus x: 33 in a width of 32 is 1 row
    // and 1 column. A negative number means no hot spot, and a width of 0 is caught because it
    // could not be divided by.
    EXPECT_EQ(_dui_spy_hotspot_text(33, 32), "(1, 1)");
    EXPECT_EQ(_dui_spy_hotspot_text(0, 32), "(0, 0)");
    EXPECT_EQ(_dui_spy_hotspot_text(-1, 32), "- n/a -");
    EXPECT_EQ(_dui_spy_hotspot_text(5, 0), "- n/a -");
    EXPECT_EQ(_dui_spy_image_format(1), "Monochrome");
    EXPECT_EQ(_dui_spy_image_format(24), "TrueColor");
    EXPECT_EQ(_dui_spy_image_format(32), "FullColor");
    // The answer is a colour index, 15 for white and 0 for black. Pure blue is dark enough for
    // white text, while yellow with its red and green is bright and gets black.
    EXPECT_EQ(_dui_spy_text_colour_on(0, 0, 0), 15) << "white on black";
    EXPECT_EQ(_dui_spy_text_colour_on(255, 255, 255), 0) << "black on white";
    EXPECT_EQ(_dui_spy_text_colour_on(0, 0, 255), 15) << "white on blue";
    EXPECT_EQ(_dui_spy_text_colour_on(255, 255, 0), 0) << "black on yellow";
}

// For input fields, whose text is their value. Plain captions such as the class, the size and the
// rectangles are read through the label attribute instead.
std::string Field(const char* spy, const char* field) {
    return Narrow(Wide(spy, field, a::kValue));
}

TEST_F(SpyWindow, TheColourPageListsNamedColoursWithReadableText) {
    const char* spy = Open();
    const std::string path = _dui_spy_level_path(12);
    // A level has no component to point at, so the null handle goes with the path and the path
    // decides.
    GoTo(spy, DB_NULL_HANDLE, path.c_str());
    EXPECT_EQ(PageShown(spy), "color_prop");
    const std::vector<std::u16string> labels = Labels(spy, "color_colors");
    int count = 0;
    int32_t* foregrounds = nullptr;
    ASSERT_EQ(ui_inquire(spy, "color_colors", a::kItemForegroundColors, &count, &foregrounds, 0), 0);
    // The count is checked against the labels before elements are indexed by it, so the first and
    // last colours belong to the first and last rows.
    ASSERT_EQ(size_t(count), labels.size());
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(Narrow(labels.front()).rfind("0\t(", 0), 0u) << Narrow(labels.front());
    EXPECT_EQ(foregrounds[0], 15) << "white text on black";
    // The transparent colour has no red, green and blue to show and no background to read text on.
    // Its row therefore says n/a and its text colour is -1, none.
    EXPECT_EQ(labels.back(), u"255\t- n/a -\tUI_COLOR_TRANSPARENT");
    EXPECT_EQ(foregrounds[count - 1], -1);
    ui_free(a::kItemForegroundColors, count, &foregrounds, 0);
    Close(spy);
}

TEST_F(SpyWindow, TheImagePageShowsSizeFormatAndHotSpot) {
    const char* spy = Open();
    const DBHandle image = _ui_krn_image_add("spy test image", 0);
    ASSERT_NE(image, DB_NULL_HANDLE);
    // The numbers are chosen to be told apart on the page: 32 by 32, a depth of 4, shown as
    // "Basic", and a hot spot of 33, which in a width of 32 is (1, 1).
    ASSERT_EQ(_ui_krn_image_set_info(image, 32, 32, 4, 33, nullptr), 0);
    GoTo(spy, image);
    EXPECT_EQ(PageShown(spy), "image_prop");
    EXPECT_EQ(Field(spy, "image_name"), "spy test image");
    EXPECT_EQ(Field(spy, "image_size"), "32x32");
    EXPECT_EQ(Field(spy, "image_format"), "Basic");
    EXPECT_EQ(Field(spy, "image_hotspot"), "(1, 1)");
    Close(spy);
}

TEST_F(SpyWindow, FontPagesShowTheClassFontsAndAScalableFont) {
    const char* spy = Open();
    GoTo(spy, DB_NULL_HANDLE, _dui_spy_level_path(5).c_str());
    EXPECT_EQ(PageShown(spy), "font_class_prop");
    const std::string font = Field(spy, "font_default");
    EXPECT_NE(font.find(", "), std::string::npos) << font;
    // Style 0 and size 0 ask for a font without a fixed size. That is why the page is expected to
    // read "Scalable" and "Regular".
    const DBHandle scalable = _ui_krn_font_get("DejaVu Sans", 0, 0, nullptr);
    ASSERT_NE(scalable, DB_NULL_HANDLE);
    // The page is filled by a direct call, without moving the browser to the font first.
    _dui_spy_font_page(spy, scalable);
    EXPECT_EQ(Field(spy, "font_name"), "DejaVu Sans");
    EXPECT_EQ(Field(spy, "font_size"), "Scalable");
    EXPECT_EQ(Field(spy, "font_style"), "Regular");
    int32_t font_class = -1;
    ui_inquire(spy, "font_sample", a::kFontClass, &font_class, 0);
    EXPECT_EQ(font_class, 0) << "the sample reads - n/a - in the default font";
    Close(spy);
}

TEST_F(SpyWindow, APasswordIsEditedInAFieldThatShowsAsterisks) {
    // Finding where a dialog is on the screen asks no stand-in of the folder the dialogs are kept in.
    ::testing::internal::CaptureStderr();
    // The dialog is created after the capture of stderr has begun, so that messages from its
    // creation, the browsing and the dialog are all in the text checked at the end.
    ASSERT_EQ(ui_testing::create_device(
                  "login", "(Dialog login (Components (InputPanel secret))"
                           " (Resources (secret.Password True) (.Layout (Grid (Rows 1) (Cols 1) secret))))"),
              0);
    ASSERT_EQ(ui_modify("login", "secret", a::kValue, u"hunter2", 0), 0);
    const char* spy = Open();
    GoTo(spy, ui_testing::component("login", "secret"));
    Press(spy, "advanced");
    EXPECT_TRUE(HasLabel(Labels(spy, "attributes"), u"Value\t\"*******\""));
    // No row may contain the password, whatever attribute it belongs to. Checking the value's own
    // row alone would miss a second attribute holding the same text.
    for (const std::u16string& label : Labels(spy, "attributes")) {
        EXPECT_EQ(label.find(u"hunter2"), std::u16string::npos) << Narrow(label);
    }
    int password = 0;
    // The flag is read from the dialog's own input field. It has to be set there too, or the
    // masked text would become readable on opening the dialog.
    Modify(spy, std::to_string(a::kValue).c_str(),
           {[&] { ui_inquire(spy_modify::kDevice, "scalar_input", a::kPassword, &password, 0); },
            Push("cancel_button")});
    EXPECT_EQ(password, 1);
    Close(spy);
    ASSERT_EQ(ui_testing::destroy_device("login"), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.find("failed to get instance methods"), std::string::npos) << messages;
}

// A typed handle is read as hexadecimal the way "%x" reads it: blanks, 0x and leading zeros pass,
// reading stops at the first other character.
TEST_F(SpyWindow, TypedHandlesAreReadAsHexadecimalAndMustNameALiveKey) {
    const DBHandle ok = ui_testing::component("app", "ok");
    char upper[16];
    char lower[16];
    // The upper form is padded to eight digits and the lower one is not, so the two also cover a
    // handle with and without leading zeros.
    std::snprintf(upper, sizeof upper, "%08X", ok);
    std::snprintf(lower, sizeof lower, "%x", ok);
    // Four more zeros before the eight digits are accepted, but a leading 1 makes nine digits that
    // count and is refused. Text after the handle is ignored, while a wrong character in front
    // leaves nothing to read.
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {upper, true},
        {lower, true},
        {std::string(" ") + lower, true},
        {std::string("0x") + lower, true},
        {std::string("0000") + upper, true},
        {std::string(lower) + " and more", true},
        {"", false},
        {"   ", false},
        {"g" + std::string(lower), false},
        {"1" + std::string(upper), false}, // more than a key holds
        {"zz" + std::string(lower), false},
        {"80000001", false}, // the null handle
        {"000FFFFE", false}, // no live key
    };
    for (const auto& c : cases) {
        // The key starts at 0 and not at the null handle. A refused text must then be seen to set
        // it, not merely to leave it alone.
        DBHandle key = 0;
        EXPECT_EQ(_dui_spy_parse_handle(c.text, &key), c.valid) << c.text;
        EXPECT_EQ(key, c.valid ? ok : DB_NULL_HANDLE) << c.text;
    }
}

// Wraps work on the finder's own record. The record is looked up when the step runs, since the
// finder does not exist yet when the list of steps is built, and the step is skipped with a
// failure if none is open.
Step Finder(std::function<void(dui_spy_finder*)> step) {
    return [step] {
        dui_spy_finder* finder = _dui_spy_open_finder();
        ASSERT_NE(finder, nullptr);
        step(finder);
    };
}

// Converts from UTF-8 and sets the field without running an action. A test that needs the finder
// to react pushes the action itself.
void SetFinderValue(const char* field, const char* text) {
    const std::u16string wide = btk::u16::from_utf8(text);
    ui_modify(spy_find::kDevice, field, a::kValue, wide.c_str(), 0);
}

// The counterpart of Push for the finder. With "ok" or "cancel" it is the usual last step, the one
// that lets the finder's call return.
Step PushFinder(const char* button) {
    return [=] { ui_push_action(spy_find::kDevice, button, UI_ACTIVATE_ACTION); };
}

TEST_F(SpyWindow, ATypedHandleInTheFinderSelectsItsComponent) {
    const char* spy = Open();
    const DBHandle ok = ui_testing::component("app", "ok");
    char handle[16];
    std::snprintf(handle, sizeof handle, "%08X", ok);
    const std::u16string typed = btk::u16::from_utf8(handle);
    Drive({[&] {
               ui_modify(spy_find::kDevice, "handle", a::kValue, typed.c_str(), 0);
               // Setting the value from code is not typing, so the changed mark is set along with
               // it to stand for the user's input before OK is pressed.
               _ui_attr_modify(ui_testing::component(spy_find::kDevice, "handle"), a::k_TextChanged, 1, 0);
           },
           PushFinder("ok")},
          [&] {
              EXPECT_EQ(ui_push_action(spy, "find", UI_ACTIVATE_ACTION), 0);
              ui_testing::run_until_idle();
              return 0;
          });
    EXPECT_FALSE(Exists(spy_find::kDevice));
    // The record holds the live component's handle and not the one of the cached copy.
    EXPECT_EQ(RecordOf(spy)->key, ok) << "the browser moved to the typed component";
    EXPECT_EQ(PageShown(spy), "component_prop");
    Close(spy);
}

TEST_F(SpyWindow, TheFinderTargetsNeitherTheSpyNorItselfAndTextModeReturnsNothing) {
    const char* spy = Open();
    const DBHandle ok = ui_testing::component("app", "ok");
    std::vector<DBHandle> targets;
    const DBHandle found =
        Drive({Finder([&](dui_spy_finder* f) {
                   // The target is read right after each move because the finder keeps only the
                   // latest one. Moving over the spy or over the finder gives the null handle, so
                   // neither can be picked.
                   _dui_spy_finder_track(f, "UI Spy", "db", 4, 4);
                   targets.push_back(f->key);
                   _dui_spy_finder_track(f, spy_find::kDevice, "ok", 4, 4);
                   targets.push_back(f->key);
                   _dui_spy_finder_track(f, "app", "ok", 4, 4);
                   targets.push_back(f->key);
                   targets.push_back(ui_testing::component(spy_find::kDevice, "text_handle"));
               }),
               PushFinder("ok")},
              [&] { return _dui_spy_find_tool(spy, DB_NULL_HANDLE, nullptr, 1); });
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0], DB_NULL_HANDLE) << "the spy window";
    EXPECT_EQ(targets[1], DB_NULL_HANDLE) << "the finder";
    EXPECT_EQ(targets[2], ok);
    EXPECT_EQ(found, DB_NULL_HANDLE) << "text mode hands back no component";
    Close(spy);
}

// The finder belongs to the spy window it was opened from; opened without one it belongs to none.
TEST_F(SpyWindow, TheFinderBelongsToTheSpyWindowItServes) {
    const char* spy = Open();
    for (const char* owner : {spy, ""}) {
        // The marker is neither of the expected owners. If the inquiry failed, the text would stay
        // "unread" and not pass for the empty name of a finder without an owner.
        std::string parent = "unread";
        Drive({Finder([&](dui_spy_finder*) {
                   char* name = nullptr;
                   if (ui_inquire(spy_find::kDevice, spy_find::kDevice, a::k_ParentName, &name, 0) == 0 &&
                       name != nullptr) {
                       parent = name;
                       ui_free(a::k_ParentName, &name, 0);
                   }
               }),
               PushFinder("cancel")},
              [&] { return _dui_spy_find_tool(owner, DB_NULL_HANDLE, nullptr, 0); });
        EXPECT_EQ(parent, owner);
    }
    Close(spy);
}

// Ticking Hide UI Spy takes the spy window off the screen while the finder, which belongs to it,
// stays up; unticking brings it back.
TEST_F(SpyWindow, HideUiSpyTakesTheSpyWindowAwayAndTheFinderStaysUp) {
    const char* spy = Open();
    // Both flags start at -1, which is different from hidden and from shown, so a window that
    // could not be asked does not count as either.
    struct State {
        int spy_visible = -1;
        int finder_mapped = -1;
    };
    const auto read = [&](State* state) {
        void* display = nullptr;
        void* frame = nullptr;
        void* client = nullptr;
        // The spy's own window is asked whether it is visible. The finder is asked through its
        // mapped attribute, as the point is that it stays up while its owner is off the screen.
        if (ui_do_operation(spy, spy, 2092, &display, &frame, &client) == 0 && frame != nullptr) {
            state->spy_visible = plat::win::IsWindowVisible(static_cast<plat::win::Hwnd>(frame)) ? 1 : 0;
        }
        ui_inquire(spy_find::kDevice, spy_find::kDevice, a::kMapped, &state->finder_mapped, 0);
    };
    State hidden;
    State shown;
    Drive({[&] {
               ui_modify(spy_find::kDevice, "hide", a::kSet, 1, 0);
               ui_push_action(spy_find::kDevice, "hide", UI_ACTIVATE_ACTION);
           },
           [&] {
               // The reading is done in the step after the push and not in the same one, so the
               // hiding has had its turn to take effect. The same goes for showing the window
               // again.
               read(&hidden);
               ui_modify(spy_find::kDevice, "hide", a::kSet, 0, 0);
               ui_push_action(spy_find::kDevice, "hide", UI_ACTIVATE_ACTION);
           },
           [&] { read(&shown); }, PushFinder("cancel")},
          [&] { return _dui_spy_find_tool(spy, DB_NULL_HANDLE, nullptr, 0); });
    EXPECT_EQ(hidden.spy_visible, 0);
    EXPECT_EQ(hidden.finder_mapped, 1);
    EXPECT_EQ(shown.spy_visible, 1);
    EXPECT_EQ(shown.finder_mapped, 1);
    Close(spy);
}

// A point of the component over the named item, found by asking the component along a line.
bool PointOverItem(DBHandle component, const std::string& item, bool across, int32_t* point) {
    // The line runs through the middle of the component, from left to right when across is set and
    // otherwise from top to bottom. In a component 60 wide and 20 high, across means y = 10 and x
    // from 0 to 59.
    const int extent = _ui_attr_retrieve_int(component, across ? a::k_Width : a::k_Height);
    const int other = _ui_attr_retrieve_int(component, across ? a::k_Height : a::k_Width) / 2;
    for (int at = 0; at < extent; ++at) {
        ui_krn_point p{across ? at : other, across ? other : at};
        char* name = nullptr;
        // The name is allocated for the caller and is freed before the function can return, which
        // is why the comparison is kept in a variable first.
        if (_ui_krn_do_operation_v(component, 2101, &p, &name) == 0 && name != nullptr) {
            const bool found = item == name;
            freemem(name);
            if (found) {
                // The point handed back is one pixel to the right of the first one that matched,
                // so that on a walk across it is not on the item's very edge.
                point[0] = p.x + 1;
                point[1] = p.y;
                return true;
            }
        }
    }
    return false;
}

// The item under the pointer is shown and handed back; OK selects the component with it.
TEST_F(SpyWindow, TheFinderShowsTheItemUnderThePointerAndSelectsItWithTheComponent) {
    const char* spy = Open();
    const DBHandle names = ui_testing::component("app", "names");
    int32_t point[2] = {0, 0};
    // The point is found before the finder opens and stops the test if "b" is not on the line,
    // since tracking at (0, 0) would be over something else.
    ASSERT_TRUE(PointOverItem(names, "b", false, point));
    std::string item_field;
    Drive({Finder([&](dui_spy_finder* f) {
               _dui_spy_finder_track(f, "app", "names", point[0], point[1]);
               item_field = Narrow(Wide(spy_find::kDevice, "item", a::kValue));
           }),
           PushFinder("ok")},
          [&] {
              EXPECT_EQ(ui_push_action(spy, "find", UI_ACTIVATE_ACTION), 0);
              ui_testing::run_until_idle();
              return 0;
          });
    EXPECT_EQ(item_field, "b");
    EXPECT_EQ(RecordOf(spy)->key, names);
    // The name may be null when no item was picked, so it is checked before a string is made from
    // it.
    ASSERT_NE(RecordOf(spy)->item_name, nullptr);
    EXPECT_EQ(std::string(RecordOf(spy)->item_name), "b");
    Close(spy);
}

// Text mode shows the text and help text under the pointer with the text's place on the screen;
// where a component shows no text, the zero rectangle at the component's place.
TEST_F(SpyWindow, TextModeShowsTheTextUnderThePointerAndWhereItIs) {
    const char* spy = Open();
    ASSERT_EQ(ui_modify("app", "ok", a::kHelpText, u"Press\tme", 0), 0);
    // A dialog with just a separator, a component that has no text to show. It gives the case
    // where the text, the help and the size are all empty.
    ASSERT_EQ(ui_testing::create_device("bare", "(Dialog bare (Components (Separator line))"
                                                " (Resources (.Layout (Grid (Rows 1) (Cols 1) line))))"),
              0);
    struct Case {
        const char* device;
        const char* component;
        const char* text;
        const char* help;
        bool zero;
    } const cases[] = {{"app", "ok", "OK", "Press\\tme", false}, {"bare", "line", "", "", true}};
    for (const Case& c : cases) {
        // The markers show whether the step wrote the fields: an empty text is an expected result
        // in the second case and must not come from a step that did not run.
        std::string text = "unset";
        std::string help = "unset";
        std::string rect;
        Drive({Finder([&](dui_spy_finder* f) {
                   _dui_spy_finder_track(f, c.device, c.component, 2, 2);
                   text = Narrow(Wide(spy_find::kDevice, "text", a::kValue));
                   help = Narrow(Wide(spy_find::kDevice, "help_text", a::kValue));
                   rect = Narrow(Wide(spy_find::kDevice, "text_rect", a::kLabel));
               }),
               PushFinder("ok")},
              [&] { return _dui_spy_find_tool(spy, DB_NULL_HANDLE, nullptr, 1); });
        ui_krn_rect r{};
        ASSERT_EQ(_ui_krn_do_operation_v(ui_testing::component(c.device, c.component), 2348, &r), 0);
        // The place is kept and the size becomes zero. For a separator at (40, 60) the expected
        // text is "(40, 60)-(40, 60) 0x0".
        if (c.zero) {
            r.width = 0;
            r.height = 0;
        }
        EXPECT_EQ(text, c.text) << c.component;
        EXPECT_EQ(help, c.help) << c.component << ": escaped as the value texts are";
        // The second corner is the first plus the size, so it lies just past the last pixel and
        // the difference of the corners is the size printed.
        EXPECT_EQ(rect, _dui_spy_printf("(%d, %d)-(%d, %d) %dx%d", r.x, r.y, r.x + r.width, r.y + r.height,
                                        r.width, r.height))
            << c.component;
    }
    ui_testing::destroy_device("bare");
    ASSERT_EQ(ui_modify("app", "ok", a::kHelpText, u"", 0), 0);
    Close(spy);
}

// Hovering a menu bar opens the pane under the pointer; closing the finder closes it again.
TEST_F(SpyWindow, HoveringAMenuBarOpensThePaneUnderThePointer) {
    ASSERT_EQ(ui_testing::create_device(
                  "bars",
                  "(Dialog bars (Components (MenuBar bar File Edit) (PushButton ok))"
                  " (Resources (ok.Label \"OK\") (.Layout (Grid (Rows 1) (Cols 1) ok))))"
                  " (MenuPane File (Components (PushButton open)) (Resources (.Label \"&File\") (open.Label \"Open\")))"
                  " (MenuPane Edit (Components (PushButton copy)) (Resources (.Label \"&Edit\") (copy.Label \"Copy\")))"),
              0);
    const DBHandle bar = ui_testing::component("bars", "bar");
    int32_t point[2] = {0, 0};
    // The panes sit side by side on the bar, so the search walks across it to find a point over
    // Edit, the second one.
    ASSERT_TRUE(PointOverItem(bar, "Edit", true, point));
    const char* spy = Open();
    std::string item;
    std::vector<std::string> early;
    std::vector<std::string> later;
    // The item is known at once from the tracking, but the pane must not be open in the very next
    // step: it opens after a pause.
    std::vector<Step> steps{Finder([&](dui_spy_finder* f) {
                                _dui_spy_finder_track(f, "bars", "bar", point[0], point[1]);
                                item = f->item;
                            }),
                            [&] { early = ui_builtin::names_of("bars", "bar", a::k_SelectedNames); }};
    // Empty steps let time pass while the finder's loop keeps running. At 10 ms a step, fifty of
    // them cover the 500 ms pause.
    for (int i = 0; i < 50; ++i) {
        steps.push_back([] {});
    }
    steps.push_back([&] { later = ui_builtin::names_of("bars", "bar", a::k_SelectedNames); });
    steps.push_back(PushFinder("cancel"));
    Drive(std::move(steps), [&] { return _dui_spy_find_tool(spy, DB_NULL_HANDLE, nullptr, 0); });
    EXPECT_EQ(item, "Edit");
    EXPECT_TRUE(early.empty()) << "not before the pause";
    EXPECT_EQ(later, std::vector<std::string>{"Edit"});
    // The bar's selection is its open pane. It is empty again after Cancel, so the finder closed
    // what it had opened.
    EXPECT_TRUE(ui_builtin::names_of("bars", "bar", a::k_SelectedNames).empty());
    Close(spy);
    ASSERT_EQ(ui_testing::destroy_device("bars"), 0);
}

// The finder's two images with their hot spots, and the icon drawn with its cursor on the tool area.
TEST_F(SpyWindow, TheFinderDrawsItsToolWithTheCursorOverIt) {
    const char* spy = Open();
    // The picture is taken inside the step, while the finder is up, and compared after it has
    // closed.
    plat::win::test::Image picture;
    Drive({[&] { picture = ui_testing::snapshot(ui_testing::component(spy_find::kDevice, spy_find::kDevice)); },
           PushFinder("cancel")},
          [&] { return _dui_spy_find_tool(spy, DB_NULL_HANDLE, nullptr, 0); });
    const struct {
        const char* name;
        int width, height, hot_x, hot_y;
    } images[] = {{spy_find::kToolImage, 31, 28, 15, 16}, {spy_find::kCursorImage, 32, 32, 15, 15}};
    for (const auto& image : images) {
        // The flags say which fields are to be filled in. They start at zero, so the sizes and hot
        // spots compared below come from the operation.
        uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_HOTSPOT, 0, 0, 0, 0, 0,
                           nullptr};
        ASSERT_EQ(ui_global_do_operation(6030, image.name, &frame, nullptr), 0) << image.name;
        EXPECT_EQ(frame.depth, 4) << image.name << ": 16 colours";
        EXPECT_EQ(frame.width, image.width) << image.name;
        EXPECT_EQ(frame.height, image.height) << image.name;
        EXPECT_EQ(frame.hot_x, image.hot_x) << image.name;
        EXPECT_EQ(frame.hot_y, image.hot_y) << image.name;
    }
    EXPECT_TRUE(ui_testing::expect_golden(picture, "spy_finder",
                                          "the Find Component dialog: the Component Finder page with its text, "
                                          "the finder icon (a grey well with the cross-haired ring in its white "
                                          "socket), Hide UI Spy, the device and component fields, empty "
                                          "handle, item, caption, class and rect (no target yet), OK and Cancel"));
    Close(spy);
}

// With "HotKey Text" chosen the hot key opens the finder's text page on the text under the pointer.
// With HotKey Component chosen, the hot key opens the component page of the finder on the component
// under the pointer, and OK selects it in the browser.
TEST_F(SpyWindow, TheComponentHotKeySelectsTheComponentUnderThePointer) {
    const char* spy = Open();
    const char* component_choice[] = {"component"};
    ASSERT_EQ(ui_modify(spy, "hotkey", a::k_SelectedNames, 1, component_choice, 0), 0);
    // The window is unmapped so that it does not lie between the pointer and the app's button; it
    // is mapped again before it is closed.
    ASSERT_EQ(ui_modify(spy, spy, a::kMapped, 0, 0), 0);
    const DBHandle ok = ui_testing::component("app", "ok");
    ui_krn_rect r{};
    ASSERT_EQ(_ui_krn_do_operation_v(ok, 2348, &r), 0);
    // The pointer goes to the middle of the button, well away from its edges. The hot key takes
    // its target from where the pointer rests, so the move has to be processed before the key is
    // pushed.
    plat::win::test::mouse_move(r.x + r.width / 2, r.y + r.height / 2);
    ui_testing::run_until_idle();
    std::string page;
    std::string component;
    Drive({[&] {
               const std::vector<std::string> pages = ui_builtin::names_of(spy_find::kDevice, "tab", a::k_SelectedNames);
               page = pages.empty() ? "" : pages[0];
               component = Narrow(Wide(spy_find::kDevice, "component", a::kValue));
           },
           PushFinder("ok")},
          [&] {
              // The hot key is a button on the desktop device, so it is pushed there and not on
              // the spy window.
              EXPECT_EQ(ui_push_action(spy_window::kDesktop, spy_window::kHotkey, UI_ACTIVATE_ACTION), 0);
              ui_testing::run_until_idle();
              return 0;
          });
    EXPECT_EQ(page, "layout");
    EXPECT_EQ(component, "ok");
    EXPECT_EQ(RecordOf(spy)->key, ok) << "the browser moved to the component under the pointer";
    ui_modify(spy, spy, a::kMapped, 1, 0);
    Close(spy);
}

TEST_F(SpyWindow, TheTextHotKeyOpensTheTextPageOnTheTextUnderThePointer) {
    const char* spy = Open();
    const char* text_choice[] = {"text"};
    // The choice in the spy window decides which page the shared hot key opens. It is set here
    // explicitly and not left to whatever the default is.
    ASSERT_EQ(ui_modify(spy, "hotkey", a::k_SelectedNames, 1, text_choice, 0), 0);
    // The spy window stands over the app: out of the way, the pointer rests on the app's button.
    ASSERT_EQ(ui_modify(spy, spy, a::kMapped, 0, 0), 0);
    ui_krn_rect r{};
    ASSERT_EQ(_ui_krn_do_operation_v(ui_testing::component("app", "ok"), 2348, &r), 0);
    plat::win::test::mouse_move(r.x + r.width / 2, r.y + r.height / 2);
    ui_testing::run_until_idle();
    std::string page;
    std::string text;
    std::string device;
    Drive({[&] {
               page = ui_builtin::names_of(spy_find::kDevice, "tab", a::k_SelectedNames).empty()
                          ? ""
                          : ui_builtin::names_of(spy_find::kDevice, "tab", a::k_SelectedNames)[0];
               // The text is read from the text page's own fields; the device has a separate field
               // there from the one on the component page.
               text = Narrow(Wide(spy_find::kDevice, "text", a::kValue));
               device = Narrow(Wide(spy_find::kDevice, "text_device", a::kValue));
           },
           PushFinder("ok")},
          [&] {
              EXPECT_EQ(ui_push_action(spy_window::kDesktop, spy_window::kHotkey, UI_ACTIVATE_ACTION), 0);
              ui_testing::run_until_idle();
              return 0;
          });
    EXPECT_EQ(page, "text_layout");
    EXPECT_EQ(device, "app");
    EXPECT_EQ(text, "OK");
    ui_modify(spy, spy, a::kMapped, 1, 0);
    Close(spy);
}

// Pressing on the tool starts a drag with a Shadow; releasing ends it, the shadow goes and the icon
// shows its cursor again.
TEST_F(SpyWindow, ADragOfTheFinderIconEndsWithTheShadowGone) {
    const char* spy = Open();
    // The starting values are the opposite of what is expected, or -1, so a step that did not run
    // makes the test fail.
    bool shadow_during = false;
    int dragging_during = -1;
    bool shadow_after = true;
    int dragging_after = -1;
    Drive({[&] { ui_push_action(spy_find::kDevice, "tool", UI_LBUTTON_ARM_ACTION); },
           Finder([&](dui_spy_finder* f) {
               shadow_during = ui_testing::component(spy_find::kDevice, "shadow") != DB_NULL_HANDLE;
               dragging_during = f->dragging;
               // The release is sent to the shadow, because during a drag that is the component
               // under the pointer, and not to the tool where the press began.
               ui_push_action(spy_find::kDevice, "shadow", UI_LBUTTON_DISARM_ACTION);
           }),
           Finder([&](dui_spy_finder* f) {
               // Read in a later step than the release, once the end of the drag has been handled.
               shadow_after = ui_testing::component(spy_find::kDevice, "shadow") != DB_NULL_HANDLE;
               dragging_after = f->dragging;
           }),
           PushFinder("cancel")},
          [&] { return _dui_spy_find_tool(spy, DB_NULL_HANDLE, nullptr, 0); });
    EXPECT_TRUE(shadow_during);
    EXPECT_EQ(dragging_during, 1);
    EXPECT_FALSE(shadow_after);
    EXPECT_EQ(dragging_after, 0);
    Close(spy);
}

// The option menus list the dialogs (not the finder or the spy) and a dialog's components, sorted.
TEST_F(SpyWindow, TheFinderListsDialogsAndTheirComponentsWhenTheyTakeTheFocus) {
    const char* spy = Open();
    std::vector<std::string> devices;
    std::vector<std::string> components;
    Drive({[&] {
               // The list of dialogs is filled when the menu takes the focus, so it has to be
               // given the focus before its names are read.
               ui_push_action(spy_find::kDevice, "device", UI_FOCUSIN_ACTION);
               ui_testing::run_until_idle();
               devices = ui_builtin::names_of(spy_find::kDevice, "device", a::kNames);
               // The component menu lists what belongs to the dialog named in the device field, so
               // that field is set before the component menu gets the focus.
               SetFinderValue("device", "app");
               ui_push_action(spy_find::kDevice, "component", UI_FOCUSIN_ACTION);
               ui_testing::run_until_idle();
               components = ui_builtin::names_of(spy_find::kDevice, "component", a::kNames);
           },
           PushFinder("cancel")},
          [&] { return _dui_spy_find_tool(spy, DB_NULL_HANDLE, nullptr, 0); });
    EXPECT_NE(std::find(devices.begin(), devices.end(), "app"), devices.end()) << ::testing::PrintToString(devices);
    // The search compares strings, so the spy and the finder are looked for by their exact device
    // names.
    EXPECT_EQ(std::find(devices.begin(), devices.end(), spy), devices.end());
    EXPECT_EQ(std::find(devices.begin(), devices.end(), spy_find::kDevice), devices.end());
    for (size_t i = 1; i < devices.size(); ++i) {
        EXPECT_LE(_dui_spy_compare_names(devices[i - 1].c_str(), devices[i].c_str()), 0) << devices[i];
    }
    // The List's scroll bars are components of the dialog too.
    EXPECT_EQ(components, (std::vector<std::string>{".ListHorzScroll", ".ListVertScroll", "app", "names", "ok"}));
    Close(spy);
}

// A dialog whose File menu holds a cascade button opening "recent_pane".
int MakeMenuDialog() {
    return ui_testing::create_device(
        "menus",
        "(Dialog menus (Components (MenuBar bar File) (PushButton ok))"
        " (Resources (ok.Label \"OK\") (.Layout (Grid (Rows 1) (Cols 1) ok))))"
        " (MenuPane File (Components (CascadeButton recent)) (Resources (.Label \"&File\")"
        " (recent.Label \"&Recent\") (recent.PopupMenu \"recent_pane\")))"
        " (MenuPane recent_pane (Components (PushButton one)) (Resources (one.Label \"One\")))");
}

TEST_F(SpyWindow, HoveringACascadeButtonOpensItsMenuAfterThePause) {
    ASSERT_EQ(MakeMenuDialog(), 0);
    const DBHandle pane = ui_testing::component("menus", "recent_pane");
    // Whether a pane is open is read from its managed flag, which follows the finder opening and
    // closing it.
    auto posted = [&] { return _ui_attr_retrieve_int(pane, a::k_Managed) == 1; };
    const char* spy = Open();
    // Both flags begin with the wrong answer, so they pass only if their steps have run.
    bool early = true;
    bool later = false;
    std::vector<Step> steps{
        Finder([&](dui_spy_finder* f) { _dui_spy_finder_track(f, "menus", "recent", 4, 4); }),
        [&] { early = posted(); }};
    // Steps run 10 ms apart: the pause has passed after fifty more.
    for (int i = 0; i < 50; ++i) {
        steps.push_back([] {});
    }
    steps.push_back([&] { later = posted(); });
    steps.push_back(PushFinder("cancel"));
    Drive(std::move(steps), [&] { return _dui_spy_find_tool(spy, DB_NULL_HANDLE, nullptr, 0); });
    EXPECT_FALSE(early) << "not before the pause";
    EXPECT_TRUE(later) << "the cascade's menu opened after 500 ms";
    // Asked again after the finder has closed: the menu was opened by hovering and must not
    // outlive it.
    EXPECT_FALSE(posted()) << "closing the finder closes the menus it opened";
    Close(spy);
    ASSERT_EQ(ui_testing::destroy_device("menus"), 0);
}

// Once open, the menu stays while the pointer moves into it and closes after the pause elsewhere.
TEST_F(SpyWindow, AnOpenedMenuStaysWhileHoveredAndClosesElsewhere) {
    ASSERT_EQ(MakeMenuDialog(), 0);
    const DBHandle pane = ui_testing::component("menus", "recent_pane");
    auto posted = [&] { return _ui_attr_retrieve_int(pane, a::k_Managed) == 1; };
    const char* spy = Open();
    // Steps run 10 ms apart: sixty of them outlast the pause.
    const auto pause = [](std::vector<Step>* steps) {
        for (int i = 0; i < 60; ++i) {
            steps->push_back([] {});
        }
    };
    // The starting values are again the opposite of those expected at the end.
    struct Seen {
        bool opened = false;
        bool inside = false;
        bool elsewhere = true;
    } seen;
    std::vector<Step> steps{Finder([&](dui_spy_finder* f) { _dui_spy_finder_track(f, "menus", "recent", 4, 4); })};
    pause(&steps);
    steps.push_back([&] { seen.opened = posted(); });
    // The pointer moves to an item inside the opened pane. The menu has to be still open after a
    // full pause, which shows that being inside it stops the closing.
    steps.push_back(Finder([&](dui_spy_finder* f) { _dui_spy_finder_track(f, "menus", "one", 2, 2); }));
    pause(&steps);
    steps.push_back([&] { seen.inside = posted(); });
    // Now the pointer is over another dialog, and the same length of wait has to end with the menu
    // closed.
    steps.push_back(Finder([&](dui_spy_finder* f) { _dui_spy_finder_track(f, "app", "ok", 2, 2); }));
    pause(&steps);
    steps.push_back([&] { seen.elsewhere = posted(); });
    steps.push_back(PushFinder("cancel"));
    Drive(std::move(steps), [&] { return _dui_spy_find_tool(spy, DB_NULL_HANDLE, nullptr, 0); });
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.inside) << "the pointer on the menu's own item";
    EXPECT_FALSE(seen.elsewhere) << "the pointer on another dialog's button";
    Close(spy);
    ASSERT_EQ(ui_testing::destroy_device("menus"), 0);
}

TEST_F(SpyWindow, ATrailExpandsTheBrowserAndSelectsADialog) {
    const char* spy = Open();
    const DBHandle app = ui_testing::component("app", "app");
    // Pins where live dialogs are kept in the store. If this path moved, the played trail could
    // not be expected to end on this key.
    ASSERT_EQ(std::string(db_key_path(app)), "/UI/UI_COMPONENT_DB/_UI_INSTANCE_DB/app");
    const ui_testing::TrailResult played = ui_testing::play_trail(colour_drive::Trail("spy_browse.txt"));
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 3);
    EXPECT_EQ(ChildLabels(spy, "/UI/UI_COMPONENT_DB"),
              (std::vector<std::u16string>{u"Dialog Cache", u"Dialog Database", u"PlaceHolder Cache"}));
    // The key selected by the trail is the same live dialog that was looked up before it was
    // played, not just a node with the same label.
    EXPECT_EQ(RecordOf(spy)->key, app);
    EXPECT_EQ(PageShown(spy), "component_prop");
    EXPECT_EQ(Narrow(Wide(spy, "component", a::kValue)), "app");
    EXPECT_EQ(Narrow(Wide(spy, "class", a::kLabel)), "Dialog");
    ui_testing::run_until_idle();
    EXPECT_TRUE(
        ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(spy, spy)), "spy_trail_browse",
                                  "the spy window after the trail: Component Database and Dialog Database "
                                  "open, the live dialogs app, UI Desktop and UI Spy sorted, app selected "
                                  "and its simple view naming the Dialog app"));
    Close(spy);
}

TEST_F(SpyWindow, TheStylesSubtreeIsMadeOnExpandAndGoesOnCollapse) {
    const char* spy = Open();
    const std::string kernel = _dui_spy_level_path(3);
    const std::string styles = _dui_spy_level_path(8);
    _dui_spy_database_browser(spy, "db", kernel, 0, 1);
    // The styles key is made by the spy for display, so it is looked up in the store after the
    // level above it has been opened, not before.
    const DBHandle made = db_subkey_by_name(db_key_by_name(kernel.c_str()), "UI_STYLES");
    ASSERT_NE(made, DB_NULL_HANDLE) << "expanding the kernel key makes the styles key";
    _dui_spy_database_browser(spy, "db", styles, 0, 1);
    // Empty names are left out of the count, as they get no node in the tree.
    size_t named = 0;
    for (const std::string& name : _dui_spy_style_names()) {
        named += name.empty() ? 0 : 1;
    }
    EXPECT_EQ(ChildLabels(spy, styles).size(), named) << "one node a loaded style";
    _dui_spy_db_collapse(spy, "db", kernel);
    EXPECT_TRUE(Children(spy, kernel).empty());
    // The kernel key is looked up afresh by its path and must be without the styles key, so the
    // store is left as it was before browsing.
    EXPECT_EQ(db_subkey_by_name(db_key_by_name(kernel.c_str()), "UI_STYLES"), DB_NULL_HANDLE)
        << "collapsing removes the synthesised keys";
    Close(spy);
}

TEST_F(SpyWindow, AFontOfTheFontCacheShowsTheFontPage) {
    const char* spy = Open();
    // By the bits of the font style texts, 0x08 is Bold. The top byte 0x01 is the encoding, which
    // the page shows as "Unicode (UTF-8)".
    const DBHandle font = _ui_krn_font_get("DejaVu Sans", 0x01000008, 12, nullptr);
    ASSERT_NE(font, DB_NULL_HANDLE);
    const std::string path = db_key_path(font);
    // The font's path must begin with the font cache level, or the browser would not find it
    // there. rfind with position 0 checks the beginning.
    ASSERT_EQ(path.rfind(_dui_spy_level_path(14), 0), 0u) << path;
    GoTo(spy, font);
    EXPECT_EQ(PageShown(spy), "font_prop");
    EXPECT_EQ(Field(spy, "font_name"), "DejaVu Sans");
    EXPECT_EQ(Field(spy, "font_style"), "Bold");
    EXPECT_EQ(Field(spy, "font_size"), "12 point");
    EXPECT_EQ(Field(spy, "font_encoding"), "Unicode (UTF-8)");
    // The parent's path is what stands before the last slash. Its children's labels join encoding,
    // style and size with commas.
    const std::string parent = path.substr(0, path.rfind('/'));
    EXPECT_TRUE(HasLabel(ChildLabels(spy, parent), u"Unicode (UTF-8), Bold, 12 point"))
        << "a cached font's label";
    Close(spy);
}

TEST_F(SpyWindow, TheFirstStyleItemNamesTheDefaultStyle) {
    const char* spy = Open();
    const std::vector<std::string> styles = _dui_spy_style_names();
    const std::vector<std::u16string> labels = Labels(spy, "global_style");
    ASSERT_EQ(labels.size(), 5u);
    // The first label is taken from the loaded styles, so it is compared with their first name and
    // with an empty text when there are none.
    EXPECT_EQ(Narrow(labels[0]), styles.empty() ? "" : styles[0]);
    EXPECT_EQ(labels[1], u"High Contrast #&1");
    Close(spy);
}

TEST_F(SpyWindow, ItemAttributesShowOnlyForAPickedItem) {
    const char* spy = Open();
    const DBHandle names = ui_testing::component("app", "names");
    GoTo(spy, names);
    Press(spy, "advanced");
    int visible = -1;
    // The item list stays hidden as long as just the component is selected, so the flag is 0
    // before an item is named.
    ui_inquire(spy, "item_attributes", a::kVisible, &visible, 0);
    EXPECT_EQ(visible, 0) << "no item picked";
    // Picking an item runs in an action, whose retrieve frame frees the values read for the list.
    _ui_krn_push_retrieve_frame();
    // The third argument names the item. With it the second list appears and shows the item's own
    // attributes beside the component's.
    _dui_spy_properties(spy, names, "b");
    _ui_krn_pop_retrieve_frame();
    ui_inquire(spy, "item_attributes", a::kVisible, &visible, 0);
    EXPECT_EQ(visible, 1);
    const std::vector<std::u16string> items = Labels(spy, "item_attributes");
    EXPECT_TRUE(HasLabel(items, u"Label\t\"b\"")) << "the picked item's own values";
    // The index counts from 0, so "b", the second of the three names, has index 1.
    EXPECT_TRUE(HasLabel(items, u"Index\t1"));
    for (size_t i = 1; i < items.size(); ++i) {
        EXPECT_LE(_dui_spy_compare_labels(items[i - 1], items[i]), 0) << Narrow(items[i]);
    }
    Close(spy);
}

// The Highlight and Take Snapshot entries work on the browser's selection; without one they do nothing.
TEST_F(SpyWindow, TheSelectionMenuFlashesAndSnapshotsTheSelectedComponent) {
    const char* spy = Open();
    Press(spy, "component_highlight");
    EXPECT_EQ(spy_tools::flash_state().countdown, 0) << "nothing selected";
    SelectButton(spy);
    const DBHandle ok = ui_testing::component("app", "ok");
    Press(spy, "component_highlight");
    // A press starts the flashing with a countdown of 8, and each tick of 125 ms takes one off.
    // Eight ticks, one second in all, bring it back to 0.
    EXPECT_EQ(spy_tools::flash_state().countdown, 8);
    EXPECT_EQ(spy_tools::flash_state().width, _ui_attr_retrieve_int(ok, a::k_Width));
    for (int tick = 0; tick < 8; ++tick) {
        ui_testing::advance(125);
    }
    EXPECT_EQ(spy_tools::flash_state().countdown, 0);

    // A file left from an earlier run is deleted first, so the one found later was written by this
    // run.
    std::remove("spy_snap.png");
    std::u16string title;
    // The picture is taken at the press, before the chooser: a dialog gone meanwhile is still saved.
    ASSERT_EQ(ui_testing::create_device("brief", "(Dialog brief (Components (Label face)) (Resources (face.Label "
                                                 "\"brief\") (.Layout (Grid (Rows 1) (Cols 1) face))))"),
              0);
    const DBHandle face = ui_testing::component("brief", "face");
    // The width is read while the dialog still exists, since it is destroyed in the step below and
    // compared with the picture afterwards.
    const int width = _ui_attr_retrieve_int(face, a::k_Width);
    GoTo(spy, face);
    // The dialog is destroyed here while the chooser is open. The name is then typed and confirmed
    // through the simulated keyboard, as a user would do it.
    Drive({[&] {
               title = Wide("UI File Select Dialog", "UI File Select Dialog", a::kLabel);
               ui_destroy_device("brief");
               ui_do_operation("UI File Select Dialog", "name", 2049);
               plat::win::test::type_text(u"spy_snap.png");
               plat::win::test::key(plat::win::VK_RETURN);
           }},
          [&] {
              Press(spy, "snapshot");
              return 0;
          });
    EXPECT_EQ(Narrow(title), "Save Snapshot");
    EXPECT_FALSE(Exists("brief"));
    FILE* file = std::fopen("spy_snap.png", "rb");
    ASSERT_NE(file, nullptr) << "the snapshot is written under the chosen name";
    // A PNG file begins with 8 bytes of signature and 8 bytes of chunk length and type, followed
    // by the width in bytes 16 to 19 and the height in 20 to 23. That makes 24 bytes.
    unsigned char head[24] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, file), sizeof head);
    std::fclose(file);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    // The width is stored with its highest byte first, so 300 would be the bytes 0, 0, 1 and 44,
    // giving 256 + 44.
    EXPECT_EQ(head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19], width);
    std::remove("spy_snap.png");
    Close(spy);
}

// The Debug menu shows the focus report in its own dialog and the memory report in a viewer.
TEST_F(SpyWindow, TheDebugMenuShowsTheFocusAndMemoryReports) {
    const char* spy = Open();
    std::u16string report;
    Drive({[&] {
               // The report is read in the step because its dialog is gone once OK has been
               // pushed. The spy window must be named in it.
               report = Wide("UI Spy Focus", "text", a::kValue);
               ui_push_action("UI Spy Focus", "ok", UI_ACTIVATE_ACTION);
           }},
          [&] {
              Press(spy, "show_focus");
              return 0;
          });
    EXPECT_NE(report.find(u"UI Spy"), std::u16string::npos) << Narrow(report);
    EXPECT_FALSE(Exists("UI Spy Focus"));

    // The name has to be free beforehand, or finding the viewer after the press would prove
    // nothing.
    ASSERT_FALSE(Exists("ui_file_dlg_1"));
    Press(spy, "dump_mem");
    ASSERT_TRUE(Exists("ui_file_dlg_1")) << "the report is shown in the text viewer";
    EXPECT_EQ(ui_destroy_device("ui_file_dlg_1"), 0);
    Close(spy);
}

// A high-contrast item sets its scheme by its label without the mnemonic; item "0" goes back to the
// scheme that was current when the window opened.
TEST_F(SpyWindow, TheStyleMenuSwitchesTheColourScheme) {
    const char* before = nullptr;
    ASSERT_EQ(_ui_get_scheme_name(&before), 0);
    // The name is copied into a string, since the pointer belongs to the toolkit and the scheme is
    // about to change.
    const std::string opened = before != nullptr ? before : "";
    const char* spy = Open();
    struct Case {
        const char* item;
        std::string scheme;
    };
    // The order matters: item "1" has the label "High Contrast #&1" and sets the scheme without
    // the ampersand, and item "0" comes last so that the scheme from the start is in force again
    // when the test ends.
    const Case cases[] = {{"3", "High Contrast Black"}, {"1", "High Contrast #1"}, {"0", opened}};
    for (const Case& c : cases) {
        const char* names[] = {c.item};
        ASSERT_EQ(ui_modify(spy, "global_style", a::k_SelectedNames, 1, names, 0), 0);
        // Selecting the item by attribute does not switch the scheme, so the select action is
        // pushed after it.
        ASSERT_EQ(ui_push_action(spy, "global_style", UI_SELECT_ACTION), 0);
        ui_testing::run_until_idle();
        const char* now = nullptr;
        ASSERT_EQ(_ui_get_scheme_name(&now), 0);
        EXPECT_EQ(std::string(now != nullptr ? now : ""), c.scheme) << c.item;
    }
    Close(spy);
}

// "Add to State Collector..." opens the collector with the browser's selection in it.
TEST_F(SpyWindow, TheTreeMenuOpensTheCollectorWithTheSelection) {
    const char* spy = Open();
    SelectButton(spy);
    int32_t exists = 0;
    Drive({[&] {
              // The collector's tree is asked for the entry by dialog and component name. The
              // number is set by the operation, and the step then closes the collector so that the
              // press can return.
              ui_do_operation(state_collector::kDevice, state_collector::kTree, 2219, "app/ok", &exists);
              ui_push_action(state_collector::kDevice, "close", UI_ACTIVATE_ACTION);
          }},
          [&] {
              Press(spy, "collect_state");
              return 0;
          });
    EXPECT_EQ(exists, 1);
    EXPECT_FALSE(Exists(state_collector::kDevice));
    Close(spy);
}

// Fills the kernel key, the styles and the first style, whose node it gives (empty without styles).
std::string FirstStyleExpanded(const char* spy) {
    // The order is fixed: opening the kernel level makes the styles key, opening the styles makes
    // the key of each style, and opening a style makes its parts.
    _dui_spy_database_browser(spy, "db", _dui_spy_level_path(3), 0, 1);
    const std::string styles = _dui_spy_level_path(8);
    _dui_spy_database_browser(spy, "db", styles, 0, 1);
    const std::vector<std::string> style_nodes = Children(spy, styles);
    if (style_nodes.empty()) {
        return "";
    }
    _dui_spy_database_browser(spy, "db", style_nodes[0], 0, 1);
    return style_nodes[0];
}

// A style lists the parts it defines itself, a part its states; a part or state shows the style page
// with the style manager's numbers, a style key itself none.
TEST_F(SpyWindow, StylePartsAndStatesShowTheStylePage) {
    const char* spy = Open();
    const std::string style_node = FirstStyleExpanded(spy);
    ASSERT_FALSE(style_node.empty());
    const std::vector<std::string> parts = Children(spy, style_node);
    ASSERT_FALSE(parts.empty()) << "the first style defines parts of its own";
    const DBHandle style_key = db_key_by_name(style_node.c_str());
    // The levels function tells by its result what the key is: 0 for a style, 1 for a part and 2
    // for a state. A number that does not apply to the key, such as the part of a style, is -1.
    int style = -1;
    int part = -1;
    int state = -1;
    ASSERT_EQ(_dui_spy_style_levels(style_key, &style, &part, &state), 0);
    EXPECT_EQ(part, -1);
    for (const std::string& p : parts) {
        const DBHandle key = db_key_by_name(p.c_str());
        ASSERT_EQ(_dui_spy_style_levels(key, &style, &part, &state), 1) << p;
        bool own = false;
        for (int s = 0; s < 11; ++s) {
            // A part is the style's own when the lookup for at least one of its 11 states ends at
            // this style. Parts that come from another style must not be in the list.
            own = own || _ui_style_find_part_style(style, part, s) == style;
        }
        EXPECT_TRUE(own) << p;
        // The last piece of the node's path is the part's name, so the key and the number taken
        // from it agree.
        EXPECT_EQ(p.substr(p.rfind('/') + 1), _ui_style_part_name(part));
    }

    GoTo(spy, style_key);
    EXPECT_NE(PageShown(spy), "style_prop") << "a style key shows no style page";
    // The part key is taken after the visit to the style key, not from the loop above.
    const DBHandle part_key = db_key_by_name(parts[0].c_str());
    GoTo(spy, part_key);
    EXPECT_EQ(PageShown(spy), "style_prop");
    // Opening the style made its part keys again: the handle from before names no key now.
    ASSERT_EQ(_dui_spy_style_levels(db_key_by_name(parts[0].c_str()), &style, &part, &state), 1);
    int32_t size[2] = {};
    // The expected size comes from the style manager and not from a constant, so it holds whatever
    // size the part has.
    _ui_style_get_part_size(style, part, size);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%dx%d", size[0], size[1]);
    EXPECT_EQ(Narrow(Wide(spy, "style_size", a::kValue)), expected);
    const std::string duration = Narrow(Wide(spy, "style_transition_duration", a::kValue));
    EXPECT_EQ(duration.substr(duration.size() - 2), "ms") << duration;
    ui_testing::run_until_idle();
    EXPECT_EQ(_dui_spy_draw_style_sample(spy, part_key), 0) << "the sample area gives a context to draw in";
    // A repaint runs the area's update, which draws the sample into the picture being painted.
    void* display = nullptr;
    void* frame = nullptr;
    void* client = nullptr;
    ASSERT_EQ(ui_do_operation(spy, "style_sample", 2092, &display, &frame, &client), 0);
    // The window to repaint is the sample's client window if it has one and its frame otherwise.
    plat::win::InvalidateRect(static_cast<plat::win::Hwnd>(client != nullptr ? client : frame), nullptr, 1);
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component(spy, spy)), "spy_style_page",
        "the spy window with Default's parts listed under Styles and PushButton selected, its states Normal, "
        "Pressed and Disabled below it; the style page shows its margins 2, 2, 2, 2 and 8, 4, 8, 4, offset "
        "0, 0, size 0x0, 0ms, the colour names UI_COLOR_3D_TEXT and UI_COLOR_WINDOW_BACKGROUND and the "
        "font; the sample area, on the page's grey, shows the three scaled PushButton samples (the smallest a sliver) and the name "
        "PushButton, its left half empty for the part at its own size of 0x0"));

    // The states are made when the part is opened, in the same way as the parts were when the
    // style was.
    _dui_spy_database_browser(spy, "db", parts[0], 0, 1);
    const std::vector<std::string> states = Children(spy, parts[0]);
    ASSERT_FALSE(states.empty()) << "a part defined by the style has a state";
    ASSERT_EQ(_dui_spy_style_levels(db_key_by_name(states[0].c_str()), &style, &part, &state), 2);
    EXPECT_EQ(states[0].substr(states[0].rfind('/') + 1), _ui_style_state_name(part, state));
    // The state's key is looked up by path right before use, as keys made for display are replaced
    // when their level is filled again.
    GoTo(spy, db_key_by_name(states[0].c_str()));
    EXPECT_EQ(PageShown(spy), "style_prop");
    Close(spy);
}

// A handle that names no live key is refused with a warning, and the finder stays open for another.
// Last in this program: the message box it raises stays among the dialogs the pictures above list.
// Every key below a dialog, walked in the store: its node under its parent's node in store order,
// named by its path, labelled by its name, with its class as help, and open with an expander when it
// has keys.
void ExpectBranchMirrorsTheStore(const char* spy, DBHandle key, int* nodes) {
    const std::string path = db_key_path(key);
    std::vector<std::string> keys;
    // Walks the subkeys in store order and collects their paths, so the comparison at the end
    // checks the order of the nodes as well as that none is missing or extra.
    for (DBHandle child = db_first_subkey(key); child != DB_NULL_HANDLE; child = db_next_subkey(key, child)) {
        const std::string child_path = db_key_path(child);
        keys.push_back(child_path);
        // Counts the keys below the starting one, not that key itself. The caller uses the total
        // to be sure the walk found something.
        ++*nodes;
        EXPECT_EQ(NodeLabel(spy, child_path), btk::u16::from_utf8(db_key_name(child))) << child_path;
        char16_t* help = nullptr;
        ASSERT_EQ(ui_do_operation(spy, "db", kItemInquire, child_path.c_str(), a::kHelpText, &help, 0), 0);
        const char* type = _ui_krn_get_type_name(child);
        EXPECT_EQ(Narrow(help != nullptr ? help : u""), type != nullptr ? type : "") << child_path;
        // The help text is the caller's copy and is released with free, which also accepts the
        // null left when there is none.
        std::free(help);
        // A key with subkeys must have an expander and be open, because the whole branch was
        // filled. A key without any must have none, and its expanded flag is not looked at.
        const bool inner = db_num_subkeys(child) > 0;
        EXPECT_EQ(NodeInt(spy, child_path, a::kTreeIndicateChildren), inner ? 1 : 0) << child_path;
        if (inner) {
            EXPECT_EQ(NodeInt(spy, child_path, a::k_Expanded), 1) << child_path;
        }
        // Goes down into the child, so the branch may be of any depth. The tree is only read and
        // the store is not changed on the way.
        ExpectBranchMirrorsTheStore(spy, child, nodes);
    }
    // Compared after the loop, when the full list for this level is known.
    EXPECT_EQ(Children(spy, path), keys) << path;
}

TEST_F(SpyWindow, AWholeBranchShowsEveryKeyInStoreOrderAndARefillKeepsIt) {
    // A dialog with a nested layout, so the branch has two levels. The names are out of
    // alphabetical order, which lets a sorted tree be told from one in store order.
    ASSERT_EQ(ui_testing::create_device(
                  "branch", "(Dialog branch (Components (PushButton zeta) (SubLayout alpha) (Label mid))"
                            " (Resources (.Label \"Branch\") (.Layout (Grid (Rows 1 1 1) (Cols 1) zeta alpha mid))))"
                            " (Layout alpha (Components (Label inner) (PushButton deep))"
                            " (Resources (.Layout (Grid (Rows 1 1) (Cols 1) inner deep))))"),
              0);
    const DBHandle dialog = ui_testing::component("branch", "branch");
    const DBHandle alpha = ui_testing::component("branch", "alpha");
    // A key name outside ASCII is shown as the text it spells.
    const DBHandle odd = db_add_key_by_handle(alpha, "gr\xc3\xbcn \xe2\x82\xac", DB_DIRECT_KEY);
    ASSERT_NE(odd, DB_NULL_HANDLE);
    const char* spy = Open();
    GoTo(spy, dialog);
    const std::string path = db_key_path(dialog);
    // The branch is collapsed first so that it is filled from nothing. The 1 in the next call asks
    // for the whole branch and not one level.
    _dui_spy_db_collapse(spy, "db", path);
    _dui_spy_database_browser(spy, "db", path, 1, 1);
    int nodes = 0;
    ExpectBranchMirrorsTheStore(spy, dialog, &nodes);
    // The six are zeta, alpha and mid below the dialog, and inner, deep and the added key below
    // alpha. The store may hold more, such as keys the toolkit adds.
    EXPECT_GE(nodes, 6);
    // The bytes c3 bc are UTF-8 for U+00FC and e2 82 ac for U+20AC, so the label holds one
    // character for each.
    EXPECT_EQ(NodeLabel(spy, db_key_path(odd)), u"gr\u00fcn \u20ac");

    // A node gone from the middle of a filled level comes back between its neighbours.
    const std::vector<std::string> before = Children(spy, path);
    ASSERT_GE(before.size(), 3u);
    // The middle node is removed from the tree while its key stays in the store. The refill has to
    // put it back in its place and not at the end, and must not repeat its neighbours.
    const char* gone[] = {before[1].c_str()};
    ASSERT_EQ(ui_do_operation(spy, "db", 2205, 1, gone), 0);
    ASSERT_EQ(Children(spy, path).size(), before.size() - 1);
    _dui_spy_database_browser(spy, "db", path, 1, 1);
    nodes = 0;
    ExpectBranchMirrorsTheStore(spy, dialog, &nodes);
    Close(spy);
    // The added key is deleted while its parent still exists, before the dialog is destroyed.
    ASSERT_EQ(db_del_key(odd), 1);
    ASSERT_EQ(ui_testing::destroy_device("branch"), 0);
}

TEST_F(SpyWindow, CollapsingAStyleRemovesAllItsPartsAndExpandingMakesThemOnce) {
    const char* spy = Open();
    const std::string style = FirstStyleExpanded(spy);
    ASSERT_FALSE(style.empty());
    // The style's own key outlives the collapse, so one handle serves for both rounds; the keys
    // below it are the ones that come and go.
    const DBHandle key = db_key_by_name(style.c_str());
    const std::vector<std::string> parts = Children(spy, style);
    ASSERT_GE(parts.size(), 2u) << "the first style defines parts of its own";
    // Nodes in the tree and keys in the store have to agree in number, here and after each round.
    EXPECT_EQ(db_num_subkeys(key), int(parts.size()));
    // The second round shows that opening again does not add to keys left from the first: the
    // count has to come back to the same number each time, and the paths in the same order.
    for (int round = 0; round < 2; ++round) {
        _dui_spy_db_collapse(spy, "db", style);
        EXPECT_TRUE(Children(spy, style).empty());
        EXPECT_EQ(db_num_subkeys(key), 0) << "round " << round;
        _dui_spy_database_browser(spy, "db", style, 0, 1);
        EXPECT_EQ(Children(spy, style), parts) << "round " << round;
        EXPECT_EQ(db_num_subkeys(key), int(parts.size())) << "round " << round;
    }
    Close(spy);
}

TEST_F(SpyWindow, AnInvalidHandleIsRefusedAndTheFinderStaysOpen) {
    const char* spy = Open();
    constexpr const char* kBox = "UI Message Dialog";
    // The marker would remain if no message box had come up, and the comparison with the warning
    // would then fail.
    std::u16string warning = u"(no box)";
    bool open_after = false;
    const DBHandle found =
        Drive({[&] {
                   ui_modify(spy_find::kDevice, "handle", a::kValue, u"000FFFFE", 0);
                   _ui_attr_modify(ui_testing::component(spy_find::kDevice, "handle"), a::k_TextChanged, 1, 0);
               },
               PushFinder("ok"),
               [&] {
                   warning = Wide(kBox, "message", a::kLabel);
                   ui_push_action(kBox, "ok", UI_ACTIVATE_ACTION);
               },
               [&] { open_after = Exists(spy_find::kDevice); }, PushFinder("cancel")},
              [&] { return _dui_spy_find_tool(spy, DB_NULL_HANDLE, nullptr, 0); });
    EXPECT_EQ(Narrow(warning), "The specified component handle is not valid.\nPlease enter a valid handle or use "
                               "the Finder Tool to select a component.");
    EXPECT_TRUE(open_after);
    // Cancel hands back no component, so the refused handle is not passed on either.
    EXPECT_EQ(found, DB_NULL_HANDLE);
    Close(spy);
}

} // namespace
