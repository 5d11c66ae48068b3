// RadioGroup in a dialog from resource text: the single-selection rules, hiding the selected item,
// item modifies checked whole, clicks, arrow keys and shared mnemonics, driven by injected input.
#include "ui/testing/fixture.h"
#include "ui/testing/fades.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/events/help_bubble.h"
#include "ui/inputs/tests/help_heard.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/menus/tests/insensitive_look.h"
#include "ui/inputs/tests/overlap_listener.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::KeyAction;

// Runs a RadioGroup inside dialogs and menu panes built from resource text, drives it with API
// calls, numbered operations and injected input, and reads the outcome from attributes, pixels and
// captured messages. The usual pattern is to create the device, act, call run_until_idle so that
// queued input and drawing are done, then compare. RadioGroups serves a group in a plain dialog
// and keeps the current device name in a static; RadioGroupsInMenus serves a group in a pane.
// SELECT and TRIGGER_HIGHLIGHT calls are counted in two globals, set to zero before the steps they
// measure.
enum : int { kItemModifyOp = 2201, kItemIndexInquireOp = 2280 };

int selects = 0;

int CountSelect(void*, void*) {
    ++selects;
    return 0;
}

// One dialog at a time: Create overwrites the static device name, so a test that needs a second
// dialog must destroy the first before it calls Create again. The helpers read that name, and
// TearDown destroys just the dialog it stands for.
class RadioGroups : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override { selects = 0; }
    void TearDown() override {
        // Looking up the device name as a component of itself gives the dialog. A test that has
        // destroyed its last dialog gets a null handle here, and the second destroy is skipped.
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // Builds a dialog with the group and an OK button side by side and returns the creation status
    // for the caller to assert on. The resources string is pasted in as it stands and must hold
    // whole parenthesised entries; an empty names string leaves out group.Names and gives a group
    // without items.
    static int Create(const std::string& resources, const std::string& names = "\"a\" \"b\" \"c\"") {
        device = "r" + std::to_string(++made);
        const int status = ui_testing::create_device(
            device, "(Dialog " + device +
                        " (Components (RadioGroup group) (PushButton ok)) (Resources"
                        " (.Layout (Grid (Rows 1) (Cols 1 1) group ok)) (ok.Label \"OK\")" +
                        (names.empty() ? std::string() : " (group.Names " + names + ")") + " " + resources + "))");
        // The counter is attached after the dialog exists, so a selection made while the resources
        // are read is not counted.
        if (status == 0) {
            ui_add_action(device.c_str(), "group", UI_SELECT_ACTION, CountSelect, nullptr, nullptr);
        }
        return status;
    }
    static DBHandle Group() { return ui_testing::component(device, "group"); }
    static std::vector<std::string> Selected() {
        std::vector<std::string> out;
        const auto* const* names = static_cast<const char* const*>(_ui_attr_retrieve_ptr(Group(), uiattr::k_SelectedNames));
        for (int i = 0; names != nullptr && i < _ui_attr_count(Group(), uiattr::k_SelectedNames); ++i) {
            out.emplace_back(names[i]);
        }
        return out;
    }
    // Sets the selection through the attribute, which runs no SELECT callback, unlike a click. The
    // vector is taken by value and lives until ui_modify returns; the final 0 ends the attribute
    // list.
    static int Select(std::vector<const char*> names) {
        return ui_modify(device.c_str(), "group", uiattr::k_SelectedNames, int(names.size()), names.data(), 0);
    }
    // The rectangle is in the group's own coordinates, as click_at and move_at on the group take
    // them. EXPECT does not stop the caller, so the rectangle starts as zeros and not as garbage.
    static ui_krn_rect ItemRect(int item) {
        ui_krn_rect rect{};
        EXPECT_EQ(ui_do_operation(device.c_str(), "group", kItemIndexInquireOp, item, uiattr::k_Rectangle, &rect, 0), 0);
        return rect;
    }
    static void ClickItem(int item) {
        const ui_krn_rect r = ItemRect(item);
        ASSERT_TRUE(ui_testing::click_at(Group(), r.x + r.width / 2, r.y + r.height / 2));
        ui_testing::run_until_idle();
    }
    // An item's text attribute by item inquiry.
    static std::string ItemText(const char* item, int attribute) {
        char* text = nullptr;
        EXPECT_EQ(ui_do_operation(device.c_str(), "group", 2202, item, attribute, &text, 0), 0);
        // A null text becomes "(null)", so a test that expects an empty string also proves that a
        // string came back. The copy must be made before the text is freed. This helper fits
        // narrow texts such as style and image names; labels are char16_t and are read in the
        // tests themselves.
        std::string out = text != nullptr ? text : "(null)";
        freemem(text);
        return out;
    }
    // The pixels of an item's rectangle in the group drawn into a context of its own.
    static std::vector<uint32_t> DrawnItem(const ui_krn_rect& item) {
        const int width = _ui_attr_retrieve_int(Group(), uiattr::k_Width);
        const int height = _ui_attr_retrieve_int(Group(), uiattr::k_Height);
        const win::Hdc desktop = win::GetDC(nullptr);
        uiGC screen{};
        uiGC offscreen{};
        std::vector<uint32_t> pixels;
        // The second call runs only after the wrap worked, and the offscreen context is destroyed
        // inside this branch, where it is known to exist. If either call fails the vector comes
        // back empty, so tests that look at its first or last pixel check for that before.
        if (_ui_gfx_wrap_dc(nullptr, desktop, &screen) == 0 &&
            _ui_gfx_create_offscreen_gc(&screen, width, height, &offscreen) == 0) {
            const ui_krn_rect area{0, 0, width, height};
            // The area is the whole group, so the items are drawn in their real places. The loops
            // then read just the wanted item, row by row: front() is its top left pixel and back()
            // its bottom right one.
            EXPECT_EQ(_ui_krn_draw_foreground(Group(), const_cast<ui_krn_rect*>(&area), &offscreen), 0);
            for (int y = item.y; y < item.y + item.height; ++y) {
                for (int x = item.x; x < item.x + item.width; ++x) {
                    // GetPixel gives red in the low byte, then green, then blue; the mask keeps
                    // these 24 bits.
                    pixels.push_back(uint32_t(win::GetPixel(offscreen.dc, x, y)) & 0xFFFFFFu);
                }
            }
            _ui_gfx_destroy_offscreen_gc(&offscreen);
        }
        win::ReleaseDC(nullptr, desktop);
        return pixels;
    }
    // Captures the error output around one refused selection. The capture must be closed before
    // another begins, because gtest allows one stderr capture at a time.
    static std::string Refusal(std::vector<const char*> names) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Select(std::move(names)), -1);
        return ::testing::internal::GetCapturedStderr();
    }
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(RadioGroups, TheSelectionIsExactlyOneShownSelectableName) {
    // The two lists overlap in "a" alone: "b" can be selected but is hidden, "c" is shown but
    // cannot be selected. The group therefore starts on "a", and the cases below can break one
    // rule each.
    ASSERT_EQ(Create("(group.SelectableNames \"a\" \"b\") (group.VisibleNames \"a\" \"c\")"), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"a"});
    struct Case {
        std::vector<const char*> names;
        const char* message;
    };
    const Case cases[] = {
        {{}, "Attempt to select 0 button(s) in RadioGroup: "},
        {{"a", "c"}, "(single select only)"},
        {{""}, "No name found, modifying selection for RadioGroup"},
        {{"z"}, "Attempt to select non-existent entry: z, in RadioGroup"},
        {{"b"}, "Attempt to select invisible entry: b, in RadioGroup"},
        {{"c"}, "Attempt to select non-selectable entry: c, in RadioGroup"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Refusal(c.names).find(c.message), std::string::npos) << c.message;
        EXPECT_EQ(Selected(), std::vector<std::string>{"a"}) << c.message;
    }
    ui_testing::destroy_device(device);
    ASSERT_EQ(Create("", ""), 0);
    EXPECT_TRUE(Selected().empty());
    EXPECT_NE(Refusal({"a"}).find("Attempt to select a in empty RadioGroup: "), std::string::npos);
}

TEST_F(RadioGroups, AListWithFaultyEntriesIsRefusedWholeAfterNamingEach) {
    ASSERT_EQ(Create("(group.SelectableNames \"a\" \"b\")"), 0);
    // The first entry is a good one, the second names no item and the third is null. The count of
    // 3 is passed explicitly, so the null is an entry and not the end of the list. Both faults
    // must be reported by a single call, the null with its index counted from zero (#2).
    const char* faulty[] = {"c", "zz", nullptr};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_modify(device.c_str(), "group", uiattr::kSelectableNames, 3, faulty, 0), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Attempt to set selectable non-existent entry: zz, in RadioGroup"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("NULL found as item: #2, setting buttons selectable in RadioGroup"), std::string::npos)
        << messages;
    EXPECT_EQ(_ui_attr_count(Group(), uiattr::kSelectableNames), 2) << "the old list stays";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_modify(device.c_str(), "group", uiattr::kLabels, 2, std::vector<const char16_t*>{u"A", u"B"}.data(), 0),
              -1);
    const std::string counts = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(counts.find("count mismatch for attribute: Labels"), std::string::npos) << counts;
}

TEST_F(RadioGroups, HidingTheSelectedItemHandsTheSelectionOnWithoutSelect) {
    ASSERT_EQ(Create(""), 0);
    ASSERT_EQ(Select({"b"}), 0);
    // The selected "b" is missing from the new list. The selection goes to "a", the first shown
    // item, and not to "c", the one after "b". No user has chosen anything, so the SELECT count
    // stays 0.
    const char* shown[] = {"a", "c"};
    ASSERT_EQ(ui_modify(device.c_str(), "group", uiattr::kVisibleNames, 2, shown, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Selected(), std::vector<std::string>{"a"});
    EXPECT_EQ(selects, 0);
}

TEST_F(RadioGroups, AnItemModifyChecksEveryPairBeforeAnyApplies) {
    ASSERT_EQ(Create("(group.Labels \"A\" \"B\" \"C\")"), 0);
    ::testing::internal::CaptureStderr();
    // The label comes before the faulty rename in the argument list, so a group that applied pairs
    // as it read them would already hold Bee when it finds that "c" is taken. The labels are then
    // read from the group's array, where "b" has index 1.
    EXPECT_EQ(ui_do_operation(device.c_str(), "group", kItemModifyOp, "b", uiattr::kLabel, u"Bee", uiattr::k_Name,
                              "c", 0),
              -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("already contains an item named c"), std::string::npos);
    const auto* const* labels = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(Group(), uiattr::kLabels));
    EXPECT_EQ(std::u16string(labels[1]), u"B") << "the label before the refused rename stays";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation(device.c_str(), "group", kItemModifyOp, "zz", uiattr::kLabel, u"Z", 0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("does not contain an item named zz"), std::string::npos);
    ASSERT_EQ(Select({"b"}), 0);
    EXPECT_EQ(ui_do_operation(device.c_str(), "group", kItemModifyOp, "b", uiattr::k_Name, "bee", 0), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"bee"}) << "a renamed selected item stays selected";
    // The first 0 is the value for Selected, the second ends the list. Unselecting the selected
    // item would leave the group without a selection, so the call is refused.
    EXPECT_EQ(ui_do_operation(device.c_str(), "group", kItemModifyOp, "bee", uiattr::k_Selected, 0, 0), -1);
}

TEST_F(RadioGroups, AClickSelectsOnceAndTheSelectedItemOnlyWithSelectRegardless) {
    struct Case {
        const char* resources;
        int item;
        int selects;
        const char* selected;
    };
    // The group starts on item 0. A click on item 1 changes the selection and counts one SELECT; a
    // click on item 0 changes nothing and counts none, unless SelectCBRegardless asks for the
    // callback anyway.
    const Case cases[] = {
        {"", 1, 1, "b"},
        {"", 0, 0, "a"},
        {"(group.SelectCBRegardless 1)", 0, 1, "a"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(group.Labels \"Alpha\" \"Beta\" \"Gamma\") ") + c.resources), 0);
        selects = 0;
        ClickItem(c.item);
        EXPECT_EQ(selects, c.selects) << c.resources << " item " << c.item;
        EXPECT_EQ(Selected(), std::vector<std::string>{c.selected});
        ui_testing::destroy_device(device);
    }
}

TEST_F(RadioGroups, ThreeItemsInARowAreAsWideAsTheirLabelsAndTheGaps) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\") (group.LeftOffset 2) (group.RightOffset 3)"), 0);
    int sum = 0;
    // Attribute 698 holds one width per item. Offsets 2 and 3 put 5 pixels between neighbours, and
    // three items have two such gaps, hence the 10 added to the sum below. The outer ends get no
    // offset.
    const int32_t* widths = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(Group(), 698));
    ASSERT_NE(widths, nullptr);
    for (int i = 0; i < 3; ++i) {
        sum += widths[i];
    }
    EXPECT_GT(widths[0], 0);
    EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_Width), sum + 10);
    ui_testing::destroy_device(device);
    ASSERT_EQ(Create("(group.Columns 2)", "\"a\" \"b\" \"c\" \"d\" \"e\""), 0);
    const ui_krn_rect first = ItemRect(0);
    // Items fill a row before the next one starts: item 4 is in row 4 / 2 = 2 and so two item
    // heights down, while item 1 shares the top row with item 0.
    EXPECT_EQ(ItemRect(4).y, 2 * first.height) << "five items in two columns take three rows";
    EXPECT_EQ(ItemRect(1).y, 0);
}

TEST_F(RadioGroups, HelpAndDisplayTextsFollowTheItemAtAPoint) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\") (group.ItemHelpText \"one\" \"two\" \"three\")"), 0);
    const ui_krn_rect beta = ItemRect(1);
    struct Case {
        int x;
        int y;
        const char16_t* help;
    };
    // The points lie on both sides of the edges: the last pixel inside Beta still belongs to it,
    // while x = -1 and x = Width are the first positions outside the group. The operation returns
    // 0 there too and reports the lack of an item through a null text.
    const Case cases[] = {
        {beta.x + 1, beta.y + 1, u"two"},
        {beta.x + beta.width - 1, beta.y + beta.height - 1, u"two"},
        {-1, 0, nullptr},
        {_ui_attr_retrieve_int(Group(), uiattr::k_Width), 0, nullptr},
    };
    for (const Case& c : cases) {
        char16_t* help = nullptr;
        ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2113, c.x, c.y, &help), 0);
        EXPECT_EQ(help != nullptr ? std::u16string(help) : std::u16string(u"(none)"),
                  c.help != nullptr ? std::u16string(c.help) : std::u16string(u"(none)"))
            << c.x << "," << c.y;
        freemem(help);
    }
    const ui_krn_point inside{beta.x + 2, beta.y + 2};
    ui_krn_rect rect{};
    char16_t* label = nullptr;
    char16_t* help = nullptr;
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2309, &inside, &rect, &label, &help), 0);
    EXPECT_EQ(rect.x, beta.x);
    EXPECT_EQ(rect.width, beta.width);
    EXPECT_EQ(std::u16string(label), u"Beta");
    EXPECT_EQ(std::u16string(help), u"two");
    freemem(label);
    freemem(help);
    const char* gamma[] = {"c"};
    EXPECT_EQ(ui_do_operation(device.c_str(), "group", 2182, UI_SELECT_ACTION, 1, gamma), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"c"}) << "a replayed SELECT selects by name";
    const char* two[] = {"a", "b"};
    EXPECT_EQ(ui_do_operation(device.c_str(), "group", 2182, UI_SELECT_ACTION, 2, two), -1);
}

TEST_F(RadioGroups, ArrowsWrapAndSelectAtOnce) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\")"), 0);
    // The caret (what follows the focus on the screen) lies on the focus item.
    const auto CaretOn = [](int item) {
        // The caret is kept in window coordinates, ItemRect in group coordinates. Operation 2005
        // gives the group's origin on the screen; adding the item's place and subtracting the
        // window's origin makes the two comparable. With the group at 300, the item at 40 and the
        // window at 250, the caret's x must be 300 + 40 - 250 = 90.
        const uiNativeWindow* window = _uint_get_caret_window();
        int32_t gx = 0;
        int32_t gy = 0;
        if (window == nullptr || ui_do_operation(device.c_str(), "group", 2005, &gx, &gy) != 0) {
            return false;
        }
        const ui_krn_rect r = ItemRect(item);
        return window->caret.x == gx + r.x - window->x && window->caret.y == gy + r.y - window->y &&
               window->caret.width == r.width && window->caret.height == r.height;
    };
    ClickItem(2);
    ASSERT_EQ(Selected(), std::vector<std::string>{"c"});
    EXPECT_TRUE(CaretOn(2)) << "a press gives the item the caret";
    selects = 0;
    const DBHandle dialog = ui_testing::component(device, device);
    // Clears two bits, 0x8 for the focus cues among them, so that finding 0x8 set later shows that
    // the arrow set it. The click above counted a SELECT of its own, hence the reset of the
    // counter before this.
    _ui_attr_modify(dialog, uiattr::k_DisplayFlags, _ui_attr_retrieve_int(dialog, uiattr::k_DisplayFlags) & ~0xC, 0);
    ui_testing::key(win::VK_DOWN);
    ui_testing::run_until_idle();
    EXPECT_EQ(Selected(), std::vector<std::string>{"a"}) << "Down on the last item wraps";
    EXPECT_TRUE(CaretOn(0)) << "the caret follows the arrow";
    EXPECT_NE(_ui_attr_retrieve_int(dialog, uiattr::k_DisplayFlags) & 0x8, 0) << "an arrow shows the focus cues";
    ui_testing::key(win::VK_UP);
    ui_testing::run_until_idle();
    EXPECT_EQ(Selected(), std::vector<std::string>{"c"});
    EXPECT_EQ(selects, 2);
}

TEST_F(RadioGroups, ASharedMnemonicAlternatesBetweenItsItems) {
    // The ampersand marks the mnemonic: R belongs to "a" and "c", G to "b". From "a", Alt+R goes
    // to the next R item, "c", then wraps to "a" and back to "c", passing over "b".
    ASSERT_EQ(Create("(group.Labels \"&Red\" \"&Green\" \"&Rose\")"), 0);
    ClickItem(0);
    for (const char* expected : {"c", "a", "c"}) {
        ui_testing::key(win::VK_MENU, KeyAction::down);
        ui_testing::key('R');
        ui_testing::key(win::VK_MENU, KeyAction::up);
        ui_testing::run_until_idle();
        EXPECT_EQ(Selected(), std::vector<std::string>{expected});
    }
}

// The size questions measure the first item's label with the given text or image in its place.
TEST_F(RadioGroups, LabelSizesAndANewFontFollowTheText) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\") (group.Resizeable 1)"), 0);
    ui_krn_size narrow{};
    ui_krn_size wide{};
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2074, u"W", &narrow), 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2074, u"WWWWWWWW", &wide), 0);
    EXPECT_GT(narrow.width, 0);
    EXPECT_GT(narrow.height, 0);
    // The right side comes to three times the width for one letter. Eight letters need not measure
    // eight times as wide, since the check box adds a part that does not grow with the text: with
    // 10 per letter and 20 for that part, 100 is compared with 3 x 30 = 90.
    EXPECT_GT(wide.width, narrow.width + 4 * narrow.width / 2) << "eight letters measure wider than one";
    EXPECT_EQ(wide.height, narrow.height);
    ui_krn_size box{};
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2073, "UI error image", &box), 0);
    EXPECT_GT(box.width, 0) << "a check-style item keeps its check box";
    struct NullCase {
        int operation;
        const void* what;
        ui_krn_size* out;
    };
    const NullCase nulls[] = {{2074, nullptr, &box}, {2074, u"W", nullptr}, {2073, nullptr, &box},
                              {2073, "UI error image", nullptr}};
    for (const NullCase& c : nulls) {
        EXPECT_EQ(ui_do_operation(device.c_str(), "group", c.operation, c.what, c.out), -1) << c.operation;
    }
    const int before = _ui_attr_retrieve_int(Group(), uiattr::k_Width);
    // The size is written 30.0 because it goes through a variable argument list, where a plain 30
    // would arrive as an int. The group was made Resizeable, so it can follow its wider labels.
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2121, "Sans", 0, 30.0), 0);
    EXPECT_GT(_ui_attr_retrieve_int(Group(), uiattr::k_Width), before) << "a larger font widens the group";
    ui_krn_size large{};
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2074, u"W", &large), 0);
    EXPECT_GT(large.height, narrow.height);
}

TEST_F(RadioGroups, AnItemStyleIsKeptByNameOnlyOnceAStyleIsKnown) {
    ASSERT_EQ(Create(""), 0);
    auto style_of = [](const char* item) { return ItemText(item, uiattr::kStyle); };
    // An unknown style name is accepted with status 0, yet nothing is stored: the item still reads
    // an empty name and the id array is not created.
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", kItemModifyOp, "b", uiattr::kStyle, "no such style", 0), 0);
    EXPECT_EQ(style_of("b"), "");
    EXPECT_EQ(_ui_attr_count(Group(), 696), 0) << "an unknown style makes no arrays";
    // A style-aware group falls back on the first style for a name it cannot load: the name is known.
    ASSERT_EQ(ui_modify(device.c_str(), "group", uiattr::kStyleAware, 1, 0), 0);
    const std::string known = "Plain blue";
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", kItemModifyOp, "b", uiattr::kStyle, known.c_str(), 0), 0);
    EXPECT_EQ(style_of("b"), known);
    EXPECT_EQ(style_of("a"), "");
    // The first known style creates the array for the whole group, one id per item: -1 for an item
    // without a style of its own, and 0, the first style, for "b". The name is kept as it was
    // given, although the id is that of the fallback.
    const auto* ids = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(Group(), 696));
    ASSERT_EQ(_ui_attr_count(Group(), 696), 3);
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(ids[1], 0);
}

// A text given by an unknown message id refuses the whole call: the label given before it stays unset.
TEST_F(RadioGroups, AnUnknownMessageIdRefusesTheItemModify) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\")"), 0);
    for (const int32_t attribute : {uiattr::k_LabelMsgID, uiattr::k_HelpTextMsgID}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ui_do_operation(device.c_str(), "group", kItemModifyOp, "b", uiattr::kLabel, u"Bee", attribute,
                                  int32_t(0x7ff1ee01), 0),
                  -1);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot find message id 7ff1ee01 found modifying"),
                  std::string::npos);
        char16_t* label = nullptr;
        ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2202, "b", uiattr::kLabel, &label, 0), 0);
        EXPECT_EQ(std::u16string(label != nullptr ? label : u""), u"Beta");
        freemem(label);
    }
}

// An accelerator given as key text is kept as its code and read back as text.
TEST_F(RadioGroups, AnItemAcceleratorGivenAsTextIsKeptAsItsCode) {
    ASSERT_EQ(Create(""), 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", kItemModifyOp, "c", uiattr::kAccelerator, u"Ctrl+F5", 0), 0);
    int32_t code = 0;
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2202, "c", uiattr::kAcceleratorCode, &code, 0), 0);
    // The expected code comes from the toolkit's own key-text function, so no key number is
    // written into the test. The check against 0 that follows keeps two failed conversions from
    // passing as equal.
    EXPECT_EQ(uint32_t(code), _ui_split_key_text(u"Ctrl+F5"));
    EXPECT_NE(code, 0);
    char16_t* text = nullptr;
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2202, "c", uiattr::kAccelerator, &text, 0), 0);
    EXPECT_EQ(_ui_split_key_text(text), uint32_t(code)) << "the text names the same key";
    freemem(text);
}

// An item's image goes into the per-item list, made only once a real image is given.
TEST_F(RadioGroups, AnItemImageIsKeptInThePerItemList) {
    ASSERT_EQ(Create("(group.ButtonStyle 1)"), 0);
    auto image_of = [](const char* item) { return ItemText(item, uiattr::kBitmap); };
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", kItemModifyOp, "b", uiattr::kBitmap, "", 0), 0);
    EXPECT_EQ(_ui_attr_count(Group(), uiattr::kItemImage), 0) << "no image makes no list";
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", kItemModifyOp, "b", uiattr::kBitmap, "UI error image", 0), 0);
    EXPECT_EQ(_ui_attr_count(Group(), uiattr::kItemImage), 3);
    EXPECT_EQ(image_of("b"), "UI error image");
    EXPECT_EQ(image_of("a"), "");
}

// Images given to the items of a Resizeable group make it measure its items again and take the room.
TEST_F(RadioGroups, NewItemImagesGiveAResizeableGroupItsNewSize) {
    ASSERT_EQ(Create("(group.ButtonStyle 1) (group.Resizeable 1) (group.Labels \"A\" \"B\" \"C\")"), 0);
    ui_testing::run_until_idle();
    const int width = _ui_attr_retrieve_int(Group(), uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(Group(), uiattr::k_Height);
    const char* images[] = {"UI error image", "UI error image", "UI error image"};
    ASSERT_EQ(ui_modify(device.c_str(), "group", uiattr::kItemImage, 3, images, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(_ui_attr_retrieve_int(Group(), uiattr::k_Width) > width ||
                _ui_attr_retrieve_int(Group(), uiattr::k_Height) > height)
        << "the images beside the labels take room";
}

// A drag over the group names the item under it; replayed pointer actions set the entered or drop item.
TEST_F(RadioGroups, DragsAndReplayedPointerActionsNameTheItemUnderThePointer) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\") (group.ItemHelpText \"one\" \"two\" \"three\")"),
              0);
    const ui_krn_rect beta = ItemRect(1);
    struct DragCase {
        int operation;
        int x;
        int y;
        int item;
    };
    // The three steps build on one another: onto Beta, out of the group, which resets the drop
    // item to -1, and in again onto Gamma. The points are in group coordinates, so -5, -5 is left
    // of it and above.
    const DragCase drags[] = {{2122, beta.x + 1, beta.y + 1, 1}, {2123, -5, -5, -1}, {2123, ItemRect(2).x + 1, 1, 2}};
    for (const DragCase& c : drags) {
        int result = 77;
        ASSERT_EQ(ui_do_operation(device.c_str(), "group", c.operation, c.x, c.y, &result), 0);
        EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_DropItemIndex), c.item) << c.operation << " " << c.x;
        EXPECT_EQ(result, 77) << "the result is left alone";
    }
    EXPECT_EQ(ui_do_operation(device.c_str(), "group", 2125), 0);
    struct ReplayCase {
        int action;
        int item;
        int32_t attribute;
        const char16_t* help;
    };
    // Pointer actions are replayed with an item index, where SELECT takes a count and names. The
    // expected help text carries over from step to step: entering item -1 takes the entered item
    // away but leaves "three" standing, and the drop leaves the text as it was.
    const ReplayCase replays[] = {
        {UI_TRIGGER_HIGHLIGHT_ACTION, 1, uiattr::k_LastEnteredItemId, u"two"},
        {UI_RBUTTON_ARM_ACTION, 2, uiattr::k_LastEnteredItemId, u"three"},
        {UI_TRIGGER_HIGHLIGHT_ACTION, -1, uiattr::k_LastEnteredItemId, u"three"},
        {UI_DROP_ACTION, 0, uiattr::k_DropItemIndex, u"three"},
    };
    for (const ReplayCase& c : replays) {
        EXPECT_EQ(ui_do_operation(device.c_str(), "group", 2182, c.action, c.item), 0) << c.action;
        EXPECT_EQ(_ui_attr_retrieve_int(Group(), c.attribute), c.item) << c.action << " " << c.item;
        const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Group(), uiattr::kHelpText));
        EXPECT_EQ(std::u16string(help != nullptr ? help : u""), c.help) << c.action << " " << c.item;
    }
    EXPECT_EQ(Selected(), std::vector<std::string>{"a"}) << "no replayed pointer action selects";
}

// The group's help text follows the item under the pointer.
TEST_F(RadioGroups, HelpTextFollowsTheItemThePointerEnters) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\") (group.ItemHelpText \"one\" \"two\" \"three\")"),
              0);
    for (const auto& [item, help] : {std::pair{2, u"three"}, std::pair{1, u"two"}}) {
        const ui_krn_rect r = ItemRect(item);
        ASSERT_TRUE(ui_testing::move_at(Group(), r.x + r.width / 2, r.y + r.height / 2));
        ui_testing::run_until_idle();
        const auto* shown = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Group(), uiattr::kHelpText));
        EXPECT_EQ(std::u16string(shown != nullptr ? shown : u""), help) << item;
    }
    EXPECT_EQ(Selected(), std::vector<std::string>{"a"}) << "pointing selects nothing";
}

// A tool bar drives the group as one of its items: the highlight follows the item at the height the
// point names (the point's x plays no part, as in a menu), a highlight-off only acts on a highlight,
// and the activation selects the highlighted item, else the first shown selectable one.
TEST_F(RadioGroups, AToolBarHighlightsByHeightAndActivatesTheHighlightedItem) {
    enum : int { kToolbarSelection = 2152, kToolbarActivate = 2153 };
    struct Step {
        const char* what;
        int operation;
        int on;
        int item; // the item whose height the point takes; -1 for none
        int x;    // the point's x
        int highlighted;
        const char* selected;
        int selects;
    };
    // The steps run on one group and in this order, each starting from what the last one left.
    // Activation takes the highlight away after using it, so the last step finds none and falls
    // back on "a"; the SELECT count goes on from 1 to 2.
    const Step steps[] = {
        {"onto Gamma", kToolbarSelection, 1, 2, 2, 2, "a", 0},
        {"onto Beta, the point right of the group", kToolbarSelection, 1, 1, 5000, 1, "a", 0},
        {"off", kToolbarSelection, 0, -1, 0, -1, "a", 0},
        {"onto Gamma, the point left of the group", kToolbarSelection, 1, 2, -40, 2, "a", 0},
        {"activated", kToolbarActivate, 0, -1, 0, -1, "c", 1},
        {"activated without a highlight: the first item", kToolbarActivate, 0, -1, 0, -1, "a", 2},
    };
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\") (group.Columns 1)"), 0);
    for (const Step& step : steps) {
        const ui_krn_rect r = step.item >= 0 ? ItemRect(step.item) : ui_krn_rect{};
        if (step.operation == kToolbarSelection) {
            ASSERT_EQ(_ui_krn_do_operation_v(Group(), step.operation, step.on, step.x, r.y + r.height / 2),
                      0);
        } else {
            ASSERT_EQ(_ui_krn_do_operation_v(Group(), step.operation), 0);
        }
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_MenuSelection), step.highlighted) << step.what;
        EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_Highlight), step.highlighted >= 0 ? 1 : 0) << step.what;
        EXPECT_EQ(Selected(), std::vector<std::string>{step.selected}) << step.what;
        EXPECT_EQ(selects, step.selects) << step.what;
    }
    // Without a highlight, a highlight-off leaves what the group holds.
    _ui_attr_modify(Group(), uiattr::k_MenuSelection, 1, 0);
    // The index was just written by hand while Highlight is still 0 after the last step. This
    // tells the two apart: highlight-off goes by the flag and not by the index, so the 1 stays.
    ASSERT_EQ(_ui_krn_do_operation_v(Group(), kToolbarSelection, 0, 0, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_MenuSelection), 1);
}

// The group's views show its Cursor from the start, none while it is not Sensitive, and it again
// once it is.
TEST_F(RadioGroups, TheCursorShowsOnlyWhileTheGroupIsSensitive) {
    ASSERT_EQ(Create("(group.Cursor \"UI busy cursor image\")"), 0);
    int32_t gx = 0;
    int32_t gy = 0;
    ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2005, &gx, &gy), 0);
    const ui_krn_rect r = ItemRect(1);
    int x = gx + r.x + r.width / 2;
    int y = gy + r.y + r.height / 2;
    // The search starts from a screen point over the middle of Beta: the group's screen origin
    // plus the item's place. The next call turns the point into the window's own coordinates in
    // place, because the views are searched in those. The view found is the item's; its parent
    // carries the cursor.
    uiNativeWindow* window = _uint_window_at_screen_point(nullptr, x, y);
    ASSERT_NE(window, nullptr);
    _uint_window_map_coords(window, nullptr, &x, &y);
    const uiView* item = _ui_view_at_point(window->view, x, y);
    ASSERT_TRUE(item != nullptr && item->parent != nullptr);
    const uiView* container = item->parent;
    EXPECT_NE(container->cursor, DB_NULL_HANDLE) << "made with its cursor";
    for (const int sensitive : {0, 1}) {
        ASSERT_EQ(ui_modify(device.c_str(), "group", uiattr::kSensitive, sensitive, 0), 0);
        EXPECT_EQ(container->cursor != DB_NULL_HANDLE, sensitive == 1) << "Sensitive " << sensitive;
    }
}

// Making the group loads the images it will draw, before it is ever drawn: its cursor, the item
// images of the button styles, the check images of the check style, no item image for the link style.
TEST_F(RadioGroups, MakingTheGroupLoadsTheImagesOfItsStyle) {
    struct Case {
        int style;
        bool item_images;
        bool check_images;
    };
    // Style 0 loads the check images, styles 1 and 3 the item images, style 4 neither. Each case
    // names an image of each kind, so a missing handle comes from the style and not from an image
    // that was not asked for.
    const Case cases[] = {{0, false, true}, {1, true, false}, {3, true, false}, {4, false, false}};
    for (const Case& c : cases) {
        // Each case needs image names of its own, because a name loaded by an earlier case might
        // still be found. made + 1 is the number that Create is about to use.
        const std::string tag = std::to_string(c.style) + "_" + std::to_string(made + 1);
        const std::string item = "radio_item_" + tag;
        const std::string check = "radio_check_" + tag;
        const std::string cursor = "radio_cursor_" + tag;
        // Visible 0 keeps the group from being drawn, so a handle found afterwards comes from
        // creation. The per-item lists need as many entries as there are items, so one image is
        // followed by two empty names.
        ASSERT_EQ(Create("(group.Visible 0) (group.Cursor \"" + cursor + "\") (group.ButtonStyle " + std::to_string(c.style) + ") (group.ItemImage \"" +
                         item + "\" \"\" \"\") (group.SelectedImages \"" + check + "\" \"\" \"\")"),
                  0);
        EXPECT_EQ(_ui_image_handle_by_name(item.c_str()) != 0, c.item_images) << "style " << c.style;
        EXPECT_EQ(_ui_image_handle_by_name(check.c_str()) != 0, c.check_images) << "style " << c.style;
        EXPECT_NE(_ui_image_handle_by_name(cursor.c_str()), 0u) << "style " << c.style << ": the cursor, always";
        ui_testing::destroy_device(device);
    }
}

// A look whose radio parts (7 unset, 8 set) have, or lack, the given looks for as long as the scope
// lives.
class RadioLooks {
public:
    // Swaps the has_part hook of the shared style record and keeps the old one for the destructor.
    // The replacement captures nothing, so what it needs goes into statics, and just one
    // RadioLooks may live at a time: a second one would take the replacement for the original, and
    // a question passed on would call itself without end.
    RadioLooks(int style, std::vector<int> states, bool present)
        : record_(_ui_style_record(style)), saved_(record_->has_part) {
        original = saved_;
        looks = std::move(states);
        with = present;
        record_->has_part = [](void* data, const int32_t* map, int part, int state) {
            // 0 means that the style has the look, -1 that it lacks it. With looks {1, 6, 7}
            // present, part 8 in state 6 is answered with 0; state 2, or a different part, goes to
            // the original hook.
            if ((part == 7 || part == 8) && std::find(looks.begin(), looks.end(), state) != looks.end()) {
                return with ? 0 : -1;
            }
            return original != nullptr ? original(data, map, part, state) : -1;
        };
    }
    // Puts the old hook back when the scope ends, also when an ASSERT leaves the test early. The
    // record is looked up by style id and shared, so a hook left in place would reach later tests.
    ~RadioLooks() { record_->has_part = saved_; }

private:
    static inline decltype(uiStyle::has_part) original = nullptr;
    static inline std::vector<int> looks;
    static inline bool with = false;
    // Must stay declared before saved_: members are initialised in this order, and saved_ is read
    // through record_.
    uiStyle* record_;
    decltype(uiStyle::has_part) saved_;
};

// The pointer passing over an item draws it again only where its style has a hover look: each item
// drawn tells the overlapping ancestor.
TEST_F(RadioGroups, ThePointerOverAnItemRedrawsItOnlyWhereTheStyleHasAHoverLook) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\")"), 0);
    OverlapListener ancestor(Group(), ui_testing::component(device, device));
    for (const bool hover : {true, false}) {
        RadioLooks looks(_ui_attr_retrieve_int(Group(), uiattr::k_StyleID), {1, 6, 7}, hover);
        // The pointer first goes to the OK button, so that the move to Beta really enters the
        // group. Take then drops what this move and earlier drawing reported, and the next count
        // belongs to the entering alone.
        ASSERT_TRUE(ui_testing::move_at(ui_testing::component(device, "ok"), 2, 2));
        ui_testing::run_until_idle();
        ancestor.Take();
        const ui_krn_rect beta = ItemRect(1);
        ASSERT_TRUE(ui_testing::move_at(Group(), beta.x + beta.width / 2, beta.y + beta.height / 2));
        ui_testing::run_until_idle();
        EXPECT_EQ(ancestor.Take() > 0, hover) << (hover ? "with" : "without") << " a hover look, on entering";
        ASSERT_TRUE(ui_testing::move_at(ui_testing::component(device, "ok"), 2, 2));
        ui_testing::run_until_idle();
        EXPECT_EQ(ancestor.Take() > 0, hover) << (hover ? "with" : "without") << " a hover look, on leaving";
    }
}

// The focus arriving draws the focus item again only where the focus shows: with the dialog's focus
// cues on, or a focused look of the item's part (HotChecked for the selected item).
TEST_F(RadioGroups, TheFocusArrivingRedrawsTheFocusItemOnlyWhereTheFocusShows) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\")"), 0);
    OverlapListener ancestor(Group(), ui_testing::component(device, device));
    const DBHandle dialog = ui_testing::component(device, device);
    struct Case {
        const char* what;
        int cues;
        bool focused_look;
        bool drawn;
    };
    const Case cases[] = {
        {"no cues, no focused look", 0, false, false},
        {"focus cues", 0x8, false, true},
        {"a focused look", 0, true, true},
    };
    for (const Case& c : cases) {
        RadioLooks looks(_ui_attr_retrieve_int(Group(), uiattr::k_StyleID), {3, 6}, c.focused_look);
        // The focus must be elsewhere before it can arrive. Moving it away and changing the
        // display flags may cause drawing of their own, so both are done and the queue is emptied
        // before the count starts.
        ASSERT_EQ(_ui_krn_set_focus(ui_testing::component(device, "ok")), 0);
        _ui_attr_modify(dialog, uiattr::k_DisplayFlags,
                        (_ui_attr_retrieve_int(dialog, uiattr::k_DisplayFlags) & ~0xC) | c.cues, 0);
        ui_testing::run_until_idle();
        ancestor.Take();
        ASSERT_EQ(_ui_krn_set_focus(Group()), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(ancestor.Take() > 0, c.drawn) << c.what;
    }
}

// An ancestor drawn over the group hears of each change it must draw again above: a native update, a
// new place and an item drawn.
TEST_F(RadioGroups, AnOverlappingAncestorHearsOfUpdatesPlacesAndDrawnItems) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\")"), 0);
    OverlapListener ancestor(Group(), ui_testing::component(device, device));
    const DBHandle group = Group();
    // There is no run_until_idle between this modify and the first Take: the ancestor must hear of
    // the update at once. The drawing follows in the idle step, with at least one report for each
    // of the three items.
    EXPECT_EQ(ui_modify(device.c_str(), "group", uiattr::kSensitive, 0, 0), 0);
    EXPECT_GT(ancestor.Take(), 0) << "an update, before anything is drawn";
    ui_testing::run_until_idle();
    EXPECT_GE(ancestor.Take(), 3) << "each item drawn";
    ASSERT_EQ(_ui_krn_resize(group, _ui_attr_retrieve_int(group, uiattr::k_X), _ui_attr_retrieve_int(group, uiattr::k_Y),
                             _ui_attr_retrieve_int(group, uiattr::k_Width) + 2,
                             _ui_attr_retrieve_int(group, uiattr::k_Height)),
              0);
    EXPECT_GT(ancestor.Take(), 0) << "a new place";
}

// Drawing the group into a context of its own: an item with a background colour of its own is filled
// with it, the others are not.
TEST_F(RadioGroups, DrawingIntoAContextFillsTheItemsOwnBackgrounds) {
    // The value is 0x010000FF. The third item below is given 255, the same low byte without bit
    // 24, so it would come out red as well if that bit were ignored.
    constexpr int32_t kRed = 0x01000000 | 0xFF;  // toolkit colour: red with bit 24
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\") (group.ItemBackgroundColors -1 " +
                     std::to_string(kRed) + " 255)"),
              0);
    constexpr uint32_t kNativeRed = 0x0000FF;
    const std::vector<uint32_t> beta = DrawnItem(ItemRect(1));
    ASSERT_FALSE(beta.empty());
    // Two opposite corners are read: they lie away from the label, so they show the fill, and
    // together they show that it reaches both ends of the rectangle.
    EXPECT_EQ(beta.front(), kNativeRed);
    EXPECT_EQ(beta.back(), kNativeRed);
    for (const int item : {0, 2}) {
        const std::vector<uint32_t> other = DrawnItem(ItemRect(item));
        ASSERT_FALSE(other.empty());
        EXPECT_NE(other.front(), kNativeRed) << "item " << item << ": -1 and 255 stand for no colour";
    }
}

// A press that leaves its item starts a drag where the group is a drag site: coming back and releasing
// then selects nothing, and while the drag runs the item draws the drag source's frame; elsewhere the
// same moves select the pressed item.
TEST_F(RadioGroups, APressThatBecomesADragSelectsNothing) {
    struct Case {
        const char* resources;
        const char* selected;
        bool framed;
    };
    const Case cases[] = {{"", "b", false}, {"(group.ValidDragSite 1)", "a", true}};
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(group.Labels \"Alpha\" \"Beta\" \"Gamma\") ") + c.resources), 0);
        // Gamma is drawn once before the mouse does anything. The pointer will not pass over this
        // item, so a different picture later must come from the drag.
        const std::vector<uint32_t> untouched = DrawnItem(ItemRect(2));
        int32_t gx = 0;
        int32_t gy = 0;
        ASSERT_EQ(ui_do_operation(device.c_str(), "group", 2005, &gx, &gy), 0);
        const ui_krn_rect beta = ItemRect(1);
        const int x = gx + beta.x + beta.width / 2;
        const int y = gy + beta.y + beta.height / 2;
        win::test::mouse_move(x, y);
        win::test::mouse_press(win::test::MouseButton::left, x, y);
        ui_testing::run_until_idle();
        // The x stays in the middle of Beta and the y goes 40 pixels below the middle of the row,
        // so the pointer leaves the pressed item without crossing a neighbour.
        win::test::mouse_move(x, gy + ItemRect(2).y + ItemRect(2).height / 2 + 40);
        ui_testing::run_until_idle();
        const ui_krn_rect gamma = ItemRect(2);
        EXPECT_EQ(DrawnItem(gamma) != untouched, c.framed)
            << c.resources << ": an item the pointer never reached draws the drag source's frame";
        // The pointer is back on the pressed item before the release. Without a drag site this
        // ends as an ordinary click and selects "b"; where a drag has run, the same release must
        // leave "a" selected.
        win::test::mouse_move(x, y);
        win::test::mouse_release(win::test::MouseButton::left, x, y);
        ui_testing::run_until_idle();
        EXPECT_EQ(Selected(), std::vector<std::string>{c.selected}) << c.resources;
        ui_testing::destroy_device(device);
    }
}

// The item under the pointer of a highlight line is named; played back, the group enters it.
TEST_F(RadioGroups, ATrailHighlightLineSetsTheEnteredItem) {
    ASSERT_EQ(Create(""), 0);
    const std::string file = "radio_highlight_trail.txt";
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fprintf(out, "~ Trigger `%s` `group` `c`\n", device.c_str());
        std::fclose(out);
    }
    const ui_testing::TrailResult result = ui_testing::play_trail(file);
    std::remove(file.c_str());
    EXPECT_TRUE(result.ok()) << result.failed_line;
    EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_LastEnteredItemId), 2);
}

// A new selection changes the look of the item that loses it and the one that gains it: those two
// cross-fade from the old look over the style's time, the third does not fade; half-way each pixel
// is a mix of the two looks; placing the group again ends a running fade at once.
TEST_F(RadioGroups, AChangeOfLookTheStyleTimesCrossFadesTheItemsThatChanged) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\")"), 0);
    const auto Picture = [] { return ui_testing::snapshot(ui_testing::component(device, device)); };
    const win::test::Image before = Picture();
    {
        // Gives the style a time of 200 for this block and lets the test move the fades on by hand
        // with Step, so the pictures do not depend on the clock.
        ui_testing::FadeScope fades(_ui_attr_retrieve_int(Group(), uiattr::k_StyleID), 200);
        ASSERT_EQ(Select({"b"}), 0);
        ui_testing::run_until_idle();
        // "a" loses the selection and "b" gains it, hence two fades; "c" looks the same before and
        // after and starts none.
        ASSERT_EQ(fades.started.size(), 2u);
        EXPECT_EQ(fades.started[0].duration, 200);
        EXPECT_EQ(fades.started[1].duration, 200);
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 2);
        EXPECT_EQ(Picture(), before) << "a fade shows the old look first";
        // 128 is about half-way on a scale that ends at 255. The picture there must differ from
        // both ends and lie between them; Step(255) completes the fades, after which none is in
        // use.
        fades.Step(128);
        const win::test::Image middle = Picture();
        fades.Step(255);
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
        const win::test::Image after = Picture();
        EXPECT_NE(after, before);
        EXPECT_NE(middle, before);
        EXPECT_NE(middle, after);
        EXPECT_TRUE(ui_testing::between(middle, before, after));

        ASSERT_EQ(Select({"c"}), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 2);
        const int x = _ui_attr_retrieve_int(Group(), uiattr::k_X);
        const int y = _ui_attr_retrieve_int(Group(), uiattr::k_Y);
        // One pixel more in width is enough to count as a new place, and the two running fades end
        // without an idle step. stopped is 2 and not 4, because the first pair ran to its end.
        ASSERT_EQ(_ui_krn_resize(Group(), x, y, _ui_attr_retrieve_int(Group(), uiattr::k_Width) + 1,
                                 _ui_attr_retrieve_int(Group(), uiattr::k_Height)),
                  0);
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
        EXPECT_EQ(fades.stopped, 2);
    }
    // Without a time the look changes at once.
    ASSERT_EQ(_ui_krn_resize(Group(), _ui_attr_retrieve_int(Group(), uiattr::k_X),
                             _ui_attr_retrieve_int(Group(), uiattr::k_Y),
                             _ui_attr_retrieve_int(Group(), uiattr::k_Width) - 1,
                             _ui_attr_retrieve_int(Group(), uiattr::k_Height)),
              0);
    // The resize before this took back the extra pixel, so the last picture can be compared with
    // the first one exactly. The style's time went away with the scope, so no fade starts.
    ASSERT_EQ(Select({"a"}), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
    EXPECT_EQ(Picture(), before);
}

// The help bubbles hear of a press (4) as an item is pressed and as it is released over it, as Space
// goes down and up (with a modifier too: Shift+Space presses as Space does), and hear no entering
// (1) while the group is not Sensitive, only the leaving (2) and the motion (3).
TEST_F(RadioGroups, TheHelpBubblesHearPressesAndReleasesAndNoEnteringWhileInsensitive) {
    ASSERT_EQ(Create("(group.Labels \"Alpha\" \"Beta\" \"Gamma\") (group.SelectCBRegardless 1)"), 0);
    ASSERT_TRUE(ui_testing::move_at(ui_testing::component(device, "ok"), 2, 2));
    ui_testing::run_until_idle();
    const ui_krn_rect alpha = ItemRect(0);
    const ui_krn_rect beta = ItemRect(1);
    // The idle step between down and up makes the press complete before the release, as both must
    // be heard. Shift, when asked for, is held around the whole stroke.
    const auto space = [](bool shift) {
        if (shift) {
            ui_testing::key(win::VK_SHIFT, KeyAction::down);
        }
        ui_testing::key(win::VK_SPACE, KeyAction::down);
        ui_testing::run_until_idle();
        ui_testing::key(win::VK_SPACE, KeyAction::up);
        if (shift) {
            ui_testing::key(win::VK_SHIFT, KeyAction::up);
        }
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
        int selects; // SELECT so far (SelectCBRegardless: each choice of the selected item too)
    };
    // The SELECT count runs on over the steps: the click moves the selection to Beta (1), Space
    // and Shift+Space choose Beta again and count because of SelectCBRegardless (2, 3), and the
    // move over the insensitive group adds nothing (still 3).
    const Step steps[] = {
        {"press and release over Beta",
         [&] {
             ASSERT_TRUE(ui_testing::click_at(Group(), beta.x + beta.width / 2, beta.y + beta.height / 2));
         },
         {"group 1", "group 3", "group 4", "group 4"},
         1},
        {"Space", [&] { space(false); }, {"group 4", "group 4"}, 2},
        {"Shift+Space", [&] { space(true); }, {"group 4", "group 4"}, 3},
        {"onto Alpha while insensitive",
         [&] {
             ASSERT_EQ(ui_modify(device.c_str(), "group", uiattr::kSensitive, 0, 0), 0);
             ASSERT_TRUE(ui_testing::move_at(Group(), alpha.x + alpha.width / 2, alpha.y + alpha.height / 2));
         },
         {"group 2", "group 3"},
         3},
    };
    {
        // The test listens within this block. The lines are static, so they are cleared before
        // each step and then hold just what that step caused.
        const help_testing::HelpHeard help;
        for (const Step& step : steps) {
            help_testing::HelpHeard::lines.clear();
            step.act();
            ui_testing::run_until_idle();
            EXPECT_EQ(help_testing::HelpHeard::Take("group"), step.heard) << step.what;
            EXPECT_EQ(selects, step.selects) << step.what;
        }
    }
    const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Group(), uiattr::kHelpText));
    EXPECT_TRUE(help == nullptr || std::u16string(help) != u"Alpha") << "the help text stays with Beta";
}

} // namespace

namespace {

// Works on a dialog with a fixed name, menuradio, which TearDown removes so that the next test can
// create it again. The group belongs to a pane and not to the dialog's layout, yet it is looked up
// through the dialog's device name.
class RadioGroupsInMenus : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override { ui_testing::destroy_device("menuradio"); }
    static DBHandle Group() { return ui_testing::component("menuradio", "sizes"); }
    // A dialog whose right-button menu is a pane holding the group Small, Medium, Large.
    static int CreateMenuDialog() {
        return ui_testing::create_device(
            "menuradio",
            "(Dialog menuradio (Components (PushButton ok)) (Resources (.Label \"Menus\") (.PopupMenu \"pane\")"
            " (ok.Label \"OK\") (.Layout (Grid (Rows 1) (Cols 1) ok))))"
            " (MenuPane pane (Components (RadioGroup sizes)) (Resources (sizes.Names \"s\" \"m\" \"l\")"
            " (sizes.Labels \"Small\" \"Medium\" \"Large\")))");
    }
    // Hands a menu key straight to the group through operation 2016. The kind goes in the upper 16
    // bits, so 7, which the tests use for Down, becomes 0x70000. handled comes back as 1 when the
    // group took the key and as 0 when it is left to the pane.
    static int Key(int kind, int* handled) {
        return ui_do_operation("menuradio", "sizes", 2016, int(uint32_t(kind) << 16), handled);
    }
};

// The item chosen in a posted pane leaves its screen rectangle in the pane, for what the pane shows
// next, and plays the menu-command sound.
TEST_F(RadioGroupsInMenus, AChoiceInAPostedPaneRecordsTheItemsScreenRectangle) {
    ASSERT_EQ(CreateMenuDialog(), 0);
    ASSERT_TRUE(ui_testing::click(ui_testing::component("menuradio", "ok"), ui_testing::MouseButton::right));
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_krn_is_realized(Group()), 1) << "the pane is posted";
    int handled = 0;
    // The first Down highlights item 0 and the second item 1, so Medium is what operation 2015
    // chooses below.
    ASSERT_EQ(Key(7, &handled), 0);
    ASSERT_EQ(Key(7, &handled), 0);
    // Empties the log, so that a sound found afterwards was played by the choice and not while the
    // menu opened.
    win::test::log_take();
    ASSERT_EQ(ui_do_operation("menuradio", "sizes", 2015, 0), 0);
    const std::vector<std::string> log = win::test::log_take();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("\"MenuCommand\"") != std::string::npos; }))
        << "the menu-command sound";
    int32_t gx = 0;
    int32_t gy = 0;
    ASSERT_EQ(ui_do_operation("menuradio", "sizes", 2005, &gx, &gy), 0);
    ui_krn_rect medium{};
    ASSERT_EQ(ui_do_operation("menuradio", "sizes", 2280, 1, uiattr::k_Rectangle, &medium, 0), 0);
    // The pane is the group's parent and holds the rectangle as four integers: x, y, width and
    // height. The item's place is relative to the group, so the group's screen origin is added for
    // the comparison.
    const DBHandle pane = db_parent_key(Group());
    const auto* rect = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(pane, uiattr::k_Rectangle));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4),
              (std::vector<int32_t>{gx + medium.x, gy + medium.y, medium.width, medium.height}));
}

// In a pane the group's labels stand in the pane's label column, as a push button's label does: the
// same text in both rows shows the same pixels there.
TEST_F(RadioGroupsInMenus, TheLabelsStandInThePanesLabelColumn) {
    // Builds two rows with the same text, a push button and the group's first item. The device has
    // a name of its own, which TearDown does not know, so the test destroys it at the end.
    ASSERT_EQ(ui_testing::create_device(
                  "menucolumns",
                  "(Dialog menucolumns (Components (PushButton ok)) (Resources (.Label \"Menus\") (.PopupMenu \"columns\")"
                  " (ok.Label \"OK\") (.Layout (Grid (Rows 1) (Cols 1) ok))))"
                  " (MenuPane columns (Components (PushButton plain) (RadioGroup sizes)) (Resources"
                  " (plain.Label \"Small\") (sizes.Names \"s\" \"m\") (sizes.Labels \"Small\" \"Medium\")))"),
              0);
    ASSERT_TRUE(ui_testing::click(ui_testing::component("menucolumns", "ok"), ui_testing::MouseButton::right));
    ui_testing::run_until_idle();
    const DBHandle sizes = ui_testing::component("menucolumns", "sizes");
    ASSERT_EQ(_ui_krn_is_realized(sizes), 1) << "the pane is posted";
    const DBHandle plain = ui_testing::component("menucolumns", "plain");
    const auto* pos = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(db_parent_key(sizes), uiattr::k_MenuPos));
    ASSERT_NE(pos, nullptr);
    ui_krn_size text{0, 0};
    ASSERT_EQ(ui_do_operation("menucolumns", "plain", 2074, u"Small", &text), 0);
    const win::test::Image button = ui_testing::on_screen(plain);
    const win::test::Image group = ui_testing::on_screen(sizes);
    // Two rows of the height of the button's: "Small" is the top one.
    ASSERT_EQ(group.height, 2 * button.height);
    ASSERT_GE(button.width, pos[2] + text.width);
    // Copies a block one text wide and one row high, starting at pos[2], the x of the label
    // column. A pixel has four bytes, and the fourth, alpha, is left out. In an image 100 wide,
    // pixel 12 of row 3 begins at (3 x 100 + 12) x 4 = 1248.
    const auto Column = [&](const win::test::Image& image, int top) {
        std::vector<uint8_t> pixels;
        for (int y = top; y < top + button.height; ++y) {
            for (int x = pos[2]; x < pos[2] + text.width; ++x) {
                const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
                pixels.insert(pixels.end(), p, p + 3);
            }
        }
        return pixels;
    };
    EXPECT_EQ(Column(group, 0), Column(button, 0)) << "\"Small\" at the label column in both rows";
    ui_testing::destroy_device("menucolumns");
}

// A pane's Down walks the group one item at a time without wrapping; past the last item the highlight
// goes and the key is the pane's again.
TEST_F(RadioGroupsInMenus, DownStopsAtTheLastItemAndPassesTheKeyOn) {
    ASSERT_EQ(CreateMenuDialog(), 0);
    ASSERT_NE(Group(), DB_NULL_HANDLE);
    struct Step {
        int handled;
        int highlighted;
    };
    // The first Down enters at item 0, since nothing is highlighted yet. The fourth finds no item
    // after 2: handled is 0 and the highlight goes to -1, where the arrow keys of a group in a
    // dialog would wrap to item 0.
    const Step steps[] = {{1, 0}, {1, 1}, {1, 2}, {0, -1}};
    for (const Step& step : steps) {
        int handled = -1;
        ASSERT_EQ(Key(7, &handled), 0);
        EXPECT_EQ(handled, step.handled);
        EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_MenuSelection), step.highlighted);
        EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_Highlight), step.highlighted >= 0 ? 1 : 0);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_modify("menuradio", "sizes", uiattr::kColumns, 2, 0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot modify Columns of RadioGroup <"),
              std::string::npos);
}

// An insensitive group's items are passed over by the pane's Down and Up, unless the menu's look can
// show an insensitive item highlighted: then Down stops on each item as on a sensitive one.
TEST_F(RadioGroupsInMenus, AnInsensitiveGroupTakesTheHighlightOnlyWhereTheLookShowsIt) {
    ASSERT_EQ(CreateMenuDialog(), 0);
    ASSERT_EQ(ui_modify("menuradio", "sizes", uiattr::kSensitive, 0, 0), 0);
    struct Case {
        const char* what;
        bool insensitive_highlight;
        int handled;
        int highlighted;
    };
    const Case cases[] = {
        {"the look shows an insensitive highlight", true, 1, 0},
        {"the look has no insensitive highlight", false, 0, -1},
    };
    for (const Case& c : cases) {
        // Holds the changed look for one case. The optional is destroyed at the end of each round,
        // so the change does not outlast the case that asked for it.
        std::optional<menus_testing::NoInsensitiveHighlight> plain;
        if (!c.insensitive_highlight) {
            plain.emplace(_ui_attr_retrieve_int(Group(), uiattr::k_StyleID));
        }
        // The first case leaves item 0 highlighted. Operation 2014 goes before each Down so that
        // the second case does not start from that highlight.
        ASSERT_EQ(ui_do_operation("menuradio", "sizes", 2014, 0, nullptr, 0, 0), 0);
        int handled = -1;
        ASSERT_EQ(Key(7, &handled), 0);
        EXPECT_EQ(handled, c.handled) << c.what;
        EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_MenuSelection), c.highlighted) << c.what;
        EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_Highlight), c.highlighted >= 0 ? 1 : 0) << c.what;
    }
}

int highlights = 0;
int CountHighlight(void*, void*) {
    ++highlights;
    return 0;
}

// The pane's keys move the highlight through the group: the help text follows the highlighted item,
// the help bubbles hear it enter and leave, and TRIGGER_HIGHLIGHT runs for each item highlighted and
// as the highlight goes.
TEST_F(RadioGroupsInMenus, TheHighlightTakesTheHelpAlongAndRunsTriggerHighlight) {
    ASSERT_EQ(CreateMenuDialog(), 0);
    const char16_t* helps[] = {u"Small size", u"Medium size", u"Large size"};
    ASSERT_EQ(ui_modify("menuradio", "sizes", uiattr::kItemHelpText, 3, helps, 0), 0);
    ASSERT_EQ(ui_add_action("menuradio", "sizes", UI_TRIGGER_HIGHLIGHT_ACTION, CountHighlight, nullptr, nullptr), 0);
    const help_testing::HelpHeard listening;
    highlights = 0;
    int handled = 0;
    ASSERT_EQ(Key(7, &handled), 0);
    ui_testing::run_until_idle();
    const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Group(), uiattr::kHelpText));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(std::u16string(help), u"Small size");
    EXPECT_EQ(help_testing::HelpHeard::Take("sizes"), (std::vector<std::string>{"sizes 1"}));
    EXPECT_EQ(highlights, 1);
    // Three more keys: Medium, Large, then past the end. The bubbles hear two more enterings and
    // one leaving (1, 1, 2), with no leaving between neighbours. The callback count comes to 1 + 2
    // + 1 = 4, the last for the highlight that goes.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Key(7, &handled), 0);
    }
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_Highlight), 0) << "past the last item";
    EXPECT_EQ(_ui_attr_retrieve_int(Group(), uiattr::k_LastEnteredItemId), -1);
    EXPECT_EQ(help_testing::HelpHeard::Take("sizes"), (std::vector<std::string>{"sizes 1", "sizes 1", "sizes 2"}));
    EXPECT_EQ(highlights, 4) << "one for each item highlighted, one as the highlight goes";
}

} // namespace
