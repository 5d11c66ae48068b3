// OptionMenu in a dialog from resource text: the selection kept on the items, the refused values, the
// resource repairs, the mixed state and the sub-components that read their shared values on the menu.
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;

// Binary mode keeps the size of the text equal to the number of bytes in the file, since the trail
// test uses an earlier size as an offset into a later read. A file that cannot be opened reads as
// empty text.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Shared with the action function below, which has no other way to reach a test's locals here. A
// test that counts must set it to 0 first, because the value survives from one test to the next.
int selects = 0;

int CountSelect(void*, void*) {
    ++selects;
    return 0;
}

// The helpers all work on the dialog whose name is in the static device member, so one dialog is
// current at a time. Create overwrites that name, so a test that creates several dialogs in a loop
// destroys each one before the next, and TearDown removes the last.
class OptionMenus : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the started toolkit is shared by the tests
    // and only the dialogs are made anew.
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        // The dialog is looked up by its own name first, because a test may have destroyed it
        // already or may have failed to create it; only an existing one is destroyed.
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // Builds a dialog with one OptionMenu from resource text and returns the creation status, 0 on
    // success. Without a second argument the menu has items a, b and c with labels apple, banana
    // and blue. Tests of typed values pass an empty second argument, so that the items come from
    // the values instead.
    static int Create(const std::string& resources,
                      const std::string& names = "(menu.Names \"a\" \"b\" \"c\") (menu.Labels \"apple\" \"banana\" \"blue\")") {
        // The counter gives a fresh name for each call, such as o1 and then o2, so a dialog never
        // takes over the name of an earlier one.
        device = "o" + std::to_string(++made);
        return ui_testing::create_device(device, "(Dialog " + device +
                                                     " (Components (OptionMenu menu)) (Resources"
                                                     " (.Layout (Grid (Rows 1) (Cols 1) menu)) " +
                                                     names + " " + resources + "))");
    }
    // Looks the menu up by name at each call rather than keeping a handle, so it follows the
    // device member when a test creates another dialog.
    static DBHandle Menu() { return ui_testing::component(device, "menu"); }
    // Copies a list of narrow strings into values that stay valid after later modifies. A missing
    // list gives an empty result and a null entry gives an empty string, so comparisons need no
    // null checks.
    static std::vector<std::string> Texts(DBHandle component, int attribute) {
        std::vector<std::string> out;
        const auto* const* list = static_cast<const char* const*>(_ui_attr_retrieve_ptr(component, attribute));
        for (int i = 0; list != nullptr && i < _ui_attr_count(component, attribute); ++i) {
            out.emplace_back(list[i] != nullptr ? list[i] : "");
        }
        return out;
    }
    static std::vector<std::string> Selected() { return Texts(Menu(), a::k_SelectedNames); }
    static int Count(int attribute) { return _ui_attr_count(Menu(), attribute); }
    // A null value and an empty one both read as empty text, so a comparison with an empty string
    // does not tell them apart.
    static std::u16string Value() {
        const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Menu(), a::kValue));
        return text != nullptr ? text : u"";
    }
    // Passes a string list as a count followed by the array, with the closing 0 that ends the
    // attribute list. An empty vector gives a count of 0, which is how the tests clear a list.
    static int Modify(int attribute, std::vector<const char*> names) {
        return ui_modify(device.c_str(), "menu", attribute, int(names.size()), names.data(), 0);
    }
    // The inline statics are defined here in the class, and static members are what the static
    // helpers can reach without a fixture object.
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(OptionMenus, NewNamesSelectAndShowTheFirstAndSelectablesMoveTheSelection) {
    ASSERT_EQ(Create(""), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"a"});
    EXPECT_EQ(Value(), u"apple");
    // The selection is moved off the first item before the names change. Otherwise a selection
    // that merely stayed at index 0 would look the same as one that was reset.
    ASSERT_EQ(Modify(a::k_SelectedNames, {"c"}), 0);
    ASSERT_EQ(Modify(a::kNames, {"x", "y", "z"}), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"x"}) << "new names drop the old selection";
    EXPECT_EQ(_ui_attr_count(Menu(), a::kLabels), 3) << "one empty label per name";
    // The selected x is not among the new selectables, so the selection must move to y, the first
    // one allowed.
    ASSERT_EQ(Modify(a::kSelectableNames, {"y"}), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"y"});
    // One name replaces three, and the selectable y is not among them. The emptied selectable list
    // shows that no entry is left pointing at an item that has gone.
    ASSERT_EQ(Modify(a::kNames, {"p"}), 0);
    EXPECT_EQ(_ui_attr_count(Menu(), a::kSelectableNames), 0) << "new names empty the selectables";
    // Clearing the names leaves nothing to select, so the selection must become empty rather than
    // keep the name p.
    ASSERT_EQ(Modify(a::kNames, {}), 0);
    EXPECT_TRUE(Selected().empty());
}

// Sends values that must be refused one after another, without restoring anything in between. The
// checks after the loop therefore prove that none of them left a trace in the menu.
TEST_F(OptionMenus, RefusedModifiesReportAndKeepTheStoredValue) {
    ASSERT_EQ(Create(""), 0);
    struct Case {
        int attribute;
        std::vector<const char*> names;
        int number;
        const char* message;
    };
    // The number is used only where the name list is empty. The last case has an empty message,
    // which is found in any text, so for it the status alone is tested.
    const Case cases[] = {
        {a::k_SelectedNames, {"zz"}, 0, "zz"},
        {a::kSelectableNames, {"a", "zz"}, 0, "Did not find item <zz> in OptionMenu"},
        {a::kSelectableNames, {"a", "b", "c", "a"}, 0, "OptionMenu has 3 items, but trying to set 4 selectables"},
        {a::kImageWidth, {}, 70000, "Cannot modify ImageWidth to 70000"},
        {a::kImageHeight, {}, -1, "Cannot modify ImageHeight to -1"},
        {a::k_Shown, {}, 1, ""},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        // An empty name list marks a case that sets a plain integer; the others go through the
        // count-and-array form of Modify.
        const int status = c.names.empty() ? ui_modify(device.c_str(), "menu", c.attribute, c.number, 0)
                                           : Modify(c.attribute, c.names);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, -1) << c.message;
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
    EXPECT_EQ(Selected(), std::vector<std::string>{"a"});
    EXPECT_EQ(_ui_attr_count(Menu(), a::kSelectableNames), 0);
    // The width still has the value it started with, -32768, which the loop below also shows to be
    // accepted from a caller.
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::kImageWidth), -32768);
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_Shown), 0);
    // These sizes are accepted, against 70000 and -1 refused above: zero and 65535 pass, and
    // -32768 passes although it is negative.
    for (const int size : {-32768, 0, 65535}) {
        EXPECT_EQ(ui_modify(device.c_str(), "menu", a::kImageWidth, size, 0), 0) << size;
    }
    // Three entries are not more than the three items, so the count check lets them through.
    // Sorting gives 0, 2, 2, and dropping the repeat leaves the items a and c.
    const int32_t items[] = {2, 0, 2};
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::k_SelectableItems, 3, items, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kSelectableNames), (std::vector<std::string>{"a", "c"})) << "sorted, no duplicates";
    // With three items the valid indices are 0 to 2, so 3 is the first one past the end.
    const int32_t outside[] = {3};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_modify(device.c_str(), "menu", a::k_SelectableItems, 1, outside, 0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Did not find item 3 in OptionMenu"), std::string::npos);
}

TEST_F(OptionMenus, ComputedImageSizeIsReportedWithoutItsMark) {
    ASSERT_EQ(Create(""), 0);
    // The value is stored with the kernel's own call, since 65560 lies above the 65535 that
    // ui_modify takes in the test before. The inquiry must remove the 65536 and report 24.
    _ui_attr_modify(Menu(), a::kImageWidth, 65536 + 24, 0);
    int32_t width = 0;
    ASSERT_EQ(ui_inquire(device.c_str(), "menu", a::kImageWidth, &width, 0), 0);
    EXPECT_EQ(width, 24);
}

TEST_F(OptionMenus, MixedMenuShowsItsLabelAndHidesTheSelection) {
    ASSERT_EQ(Create("(menu.Label \"various\")"), 0);
    // The selection exists before the mixed state is set, so the empty value checked below comes
    // from hiding it and not from a menu without items.
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::k_MixedValue, 1, 0), 0);
    // Sub-component 1 is the one-row list that displays the current item; in the mixed state it
    // has to show the menu's Label in place of an item's label.
    const DBHandle list = _ui_krn_get_sub_component(Menu(), 1);
    ASSERT_NE(list, DB_NULL_HANDLE);
    const auto* const* labels = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(list, a::kLabels));
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(std::u16string(labels[0]), u"various");
    EXPECT_EQ(Value(), u"");
    const char** names = nullptr;
    int count = 0;
    ::testing::internal::CaptureStderr();
    // Asking for the selection in the mixed state fails with a message instead of returning an
    // empty list, so a caller can tell the two situations apart.
    EXPECT_EQ(ui_inquire(device.c_str(), "menu", a::k_SelectedNames, &count, &names, 0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("when it is in mixed-value state"), std::string::npos);
    // Selecting an item is enough to leave the mixed state; no separate modify of MixedValue is
    // needed, and the value shows the label again.
    ASSERT_EQ(Modify(a::k_SelectedNames, {"b"}), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_MixedValue), 0) << "a selection ends the mixed state";
    EXPECT_EQ(Value(), u"banana");
}

TEST_F(OptionMenus, ResourceFaultsAreRepairedAfterTheirMessage) {
    ::testing::internal::CaptureStderr();
    // One dialog carries five faults at once: both vertical attachments set, one label and one
    // image for two names, an image height out of range and an integer format for a double.
    // Creation must still succeed with status 0.
    ASSERT_EQ(Create("(menu.AttachTop 1) (menu.AttachBottom 1) (menu.ItemImage \"i\") (menu.ImageHeight 70000)"
                     " (menu.DoubleFormat \"%d\")",
                     "(menu.Names \"a\" \"b\") (menu.Labels \"apple\")"),
              0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    for (const char* message :
         {"Resetting vertical attachments for OptionMenu", "Number of: Labels, does not match number of: Names",
          "Number of: ItemImage, does not match number of: Names", "Cannot set ImageHeight to 70000",
          "Invalid DoubleFormat %d"}) {
        // This check has to accompany the next one: for a message that is absent, find and rfind
        // both give npos and would compare equal.
        EXPECT_NE(messages.find(message), std::string::npos) << message << "\n" << messages;
        EXPECT_EQ(messages.find(message), messages.rfind(message)) << "reported once: " << message;
    }
    // Both attachments are cleared, not just one of them, so neither keeps the 1 from the
    // resources.
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::kAttachTop), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::kAttachBottom), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::kImageHeight), -32768);
    // The two mismatched lists are repaired differently: the labels end up with one entry per
    // name, while the images are dropped altogether.
    EXPECT_EQ(_ui_attr_count(Menu(), a::kLabels), 2) << "an empty label per name";
    EXPECT_EQ(_ui_attr_count(Menu(), a::kItemImage), 0);
    // The refused format is replaced by one that takes its number of decimals as an argument, so
    // the menu is left with a format fit for a double.
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(Menu(), a::kDoubleFormat)), "%.*lf");
}

TEST_F(OptionMenus, SubComponentsReadTheirSharedValuesOnTheMenu) {
    ASSERT_EQ(Create("(menu.VisibleRows 7)"), 0);
    // The sub-components have fixed positions: 0 is the input field, 1 the one-row display list
    // and 2 the drop-down list. The other tests fetch the display list by the same number.
    const DBHandle input = _ui_krn_get_sub_component(Menu(), 0);
    const DBHandle list = _ui_krn_get_sub_component(Menu(), 1);
    const DBHandle popup = _ui_krn_get_sub_component(Menu(), 2);
    ASSERT_NE(input, DB_NULL_HANDLE);
    ASSERT_NE(list, DB_NULL_HANDLE);
    ASSERT_NE(popup, DB_NULL_HANDLE);
    EXPECT_STREQ(db_key_name(input), ".OptionMenuInput");
    EXPECT_STREQ(db_key_name(list), ".OptionMenuList");
    EXPECT_STREQ(db_key_name(popup), ".OptionMenuPopupList");
    // The modify goes to the menu alone. That both parts then read 9 shows that the value is
    // looked up on the menu and not copied into them at creation.
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kColumns, 9, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(input, a::kColumns), 9);
    EXPECT_EQ(_ui_attr_retrieve_int(list, a::kColumns), 9);
    // Names means different things in the two lists: the drop-down has all three items, while the
    // display list has just the selected one.
    EXPECT_EQ(Texts(popup, a::kNames), (std::vector<std::string>{"a", "b", "c"})) << "the drop-down lists the items";
    EXPECT_EQ(Texts(list, a::kNames), std::vector<std::string>{"a"}) << "the display list holds the shown item";
    EXPECT_EQ(_ui_attr_retrieve_int(popup, a::kVisibleRows), 7);
    EXPECT_EQ(_ui_attr_retrieve_int(list, a::kVisibleRows), 1) << "not shared: the display list has one row";
    // One change of selection must reach both lists: the display list replaces its single item and
    // the drop-down marks the same item as selected.
    ASSERT_EQ(Modify(a::k_SelectedNames, {"c"}), 0);
    EXPECT_EQ(Texts(list, a::kNames), std::vector<std::string>{"c"});
    EXPECT_EQ(Texts(popup, a::k_SelectedNames), std::vector<std::string>{"c"});
    ui_modify(device.c_str(), "menu", a::kMatchLength, 2, 0);
    const auto* const* values = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(input, a::kValues));
    // The count is asserted before the next line indexes the array, so a shorter list ends the
    // test instead of being read past its end.
    ASSERT_EQ(_ui_attr_count(input, a::kValues), 3) << "the completion list holds every label";
    EXPECT_EQ(std::u16string(values[1]), u"banana");
}

// The one-row list shows the chosen item with its own help text and colours: the help a user reads
// over the shown item is the item's, and follows a new choice and new per-item data.
TEST_F(OptionMenus, TheShownItemCarriesItsOwnHelpTextAndColours) {
    ASSERT_EQ(Create("(menu.ItemHelpText \"first\" \"second\" \"third\") (menu.ItemForegroundColors 3 4 5)"), 0);
    const DBHandle list = _ui_krn_get_sub_component(Menu(), 1);
    ASSERT_NE(list, DB_NULL_HANDLE);
    // The help a user reads is the menu's HelpText while the pointer rests on the shown item.
    const auto help_shown = [&] {
        // The pointer is first put at a corner and the queue is run, then it moves onto the shown
        // item. Each call thus makes a new arrival over the item, and the help is read after the
        // events have been handled.
        ui_testing::move_at(Menu(), 1, 1);
        ui_testing::run_until_idle();
        ui_testing::move_at(Menu(), 6, _ui_attr_retrieve_int(Menu(), a::k_Height) / 2);
        ui_testing::run_until_idle();
        const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Menu(), a::kHelpText));
        return std::u16string(help != nullptr ? help : u"(none)");
    };
    const auto colour = [&](int attribute) {
        const auto* colours = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(list, attribute));
        // The list must hold exactly one colour, that of the shown item. Any other count, or no
        // list at all, gives -99, which is none of the colours used here, so a list holding all
        // three would fail too.
        return _ui_attr_count(list, attribute) == 1 && colours != nullptr ? colours[0] : -99;
    };
    EXPECT_EQ(help_shown(), u"first");
    EXPECT_EQ(colour(a::kItemForegroundColors), 3);
    EXPECT_EQ(colour(a::kItemBackgroundColors), -99) << "no background colours given";
    ASSERT_EQ(Modify(a::k_SelectedNames, {"b"}), 0);
    // The second item is selected, so its entries must show: the help text second and the colour 4
    // out of 3, 4, 5.
    EXPECT_EQ(help_shown(), u"second");
    EXPECT_EQ(colour(a::kItemForegroundColors), 4);
    const char16_t* help[] = {u"one", u"two", u"three"};
    // The selection stays on b while the per-item data is replaced, so the display must be
    // refreshed by the data change itself: help text two, background 8.
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kItemHelpText, 3, help, 0), 0);
    const int32_t backgrounds[] = {7, 8, 9};
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kItemBackgroundColors, 3, backgrounds, 0), 0);
    EXPECT_EQ(help_shown(), u"two");
    EXPECT_EQ(colour(a::kItemBackgroundColors), 8);
}

// In the combo-box form a chosen item's image stands left of the field, and with the focus in the
// field its whole text is selected, so that typing replaces it.
TEST_F(OptionMenus, TheFieldTakesTheChosenItemsImageAndSelectsItsText) {
    // Only the middle item has an image, so finding its name in the Bitmap attribute proves that
    // the image of the selected b was taken and not the first entry of the list.
    ASSERT_EQ(Create("(menu.Editable 1) (menu.ItemImage \"\" \"UI OptionMenu image\" \"\")"), 0);
    // The focus is given before the item is chosen, because the field's text is selected for
    // replacement only while the focus is in the field.
    ASSERT_EQ(_ui_krn_set_focus(Menu()), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(Modify(a::k_SelectedNames, {"b"}), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Value(), u"banana");
    const auto* bitmap = static_cast<const char*>(_ui_attr_retrieve_ptr(Menu(), a::kBitmap));
    EXPECT_STREQ(bitmap != nullptr ? bitmap : "", "UI OptionMenu image");
    EXPECT_GT(_ui_attr_retrieve_int(Menu(), a::k_LeftPos), 0) << "the field moved right of the image";
    // One typed character leaves the value k and nothing else only if the whole of banana was
    // selected; otherwise some of the old text would remain beside it.
    ui_testing::type(u"k");
    ui_testing::run_until_idle();
    EXPECT_EQ(Value(), u"k") << "the selected text was replaced";
}

// A style given to a menu already laid out takes effect: its frame is thicker, so the menu grows by
// the difference. The style's frame shows no background when selected, so the shown item keeps the
// highlight of its own (2) whatever HighlightStyle asks; under the plain look it follows HighlightStyle.
TEST_F(OptionMenus, ANewStyleGivesTheMenuItsFrameAndTheShownItemItsHighlight) {
    ASSERT_EQ(Create(""), 0);
    const DBHandle list = _ui_krn_get_sub_component(Menu(), 1);
    // Under the plain look the display list follows the menu's HighlightStyle. This reading is the
    // contrast for the last check, where the style overrules it.
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kHighlightStyle, 1, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(list, a::kHighlightStyle), 1);
    const int left = _ui_attr_retrieve_int(Menu(), a::k_LeftDecorDim);
    const int width = _ui_attr_retrieve_int(Menu(), a::k_Width);
    // The new margin is computed from the present one, so the frame is sure to grow whatever the
    // plain look uses. With 5 more pixels on the left and on the right the width must grow by 10.
    const int thick = left + 5;
    const std::string path = ::testing::TempDir() + "thick_option_menu";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file. The style is therefore complete on disk before the modify below reads it. The Style
    // attribute gets the path without the .sdf ending.
    std::ofstream(path + ".sdf", std::ios::binary)
        << "Name = Thick OptionMenu\n[OptionMenu]\nBackgroundColor = 20\nContentMargins = " << thick << ", "
        << thick << ", " << thick << ", " << thick << "\n[OptionMenu(Selected)]\nBackgroundColor = 255\n";
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kStyle, path.c_str(), 0), 0);
    // The new size is read after the pending events have run, since the menu was already laid out
    // when the style arrived.
    ui_testing::run_until_idle();
    EXPECT_NE(_ui_attr_retrieve_int(Menu(), a::k_StyleID), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_LeftDecorDim), thick);
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_Width), width + 2 * (thick - left)) << "grown by the frame";
    // The menu is asked for 0, yet the display list must report 2. Asking for a value other than 2
    // is what makes the override visible.
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kHighlightStyle, 0, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(list, a::kHighlightStyle), 2);
}

// Moving typed values reorders the items; the value and the item shown for it stay.
TEST_F(OptionMenus, MovedTypedValuesKeepTheChosenItem) {
    constexpr int kMoveIntegersOp = 2400;
    // The empty second argument leaves out Names and Labels; the items are made from the integers,
    // so the value 3 selects the item named 3.
    ASSERT_EQ(Create("(menu.InputType 2) (menu.Integers 1 2 3) (menu.Integer 3)", ""), 0);
    ASSERT_EQ(Selected(), std::vector<std::string>{"3"});
    const int32_t moved[] = {1};
    // The arguments are the reference value 3, a count of 1 and the values to move. The 1 goes
    // behind the 3, which turns 1, 2, 3 into 2, 3, 1. The chosen item slides from index 2 to index
    // 1, so a selection kept by index alone would now show 1.
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kMoveIntegersOp, 3, 1, moved, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"2", "3", "1"}));
    EXPECT_EQ(Selected(), std::vector<std::string>{"3"});
    int integer = 0;
    ASSERT_EQ(ui_inquire(device.c_str(), "menu", a::kInteger, &integer, 0), 0);
    EXPECT_EQ(integer, 3);
    EXPECT_EQ(Value(), u"3");
}

// The wheel reaches the component as key codes, one step each: the keyboard's moves while closed.
TEST_F(OptionMenus, WheelStepsMoveTheSelectionAndFireSelect) {
    ASSERT_EQ(Create(""), 0);
    selects = 0;
    ui_add_action(device.c_str(), "menu", UI_SELECT_ACTION, CountSelect, nullptr, nullptr);
    // Sends one wheel step carrying a key code and then runs the queue, so that the selection and
    // the action count are settled when the caller reads them. The status is returned because a
    // step that changes nothing must still count as handled.
    const auto wheel = [](uint32_t value) {
        const int status = _ui_krn_mousewheel(Menu(), 0, 0, intptr_t(ui_key_code(0, value)), 1, nullptr);
        ui_testing::run_until_idle();
        return status;
    };
    struct Step {
        uint32_t value;
        const char* selected;
        int selects;
    };
    // The steps build on each other: the selection starts at a, and the count is a running total.
    // A step that leaves the selection where it was must leave the total unchanged as well.
    const Step steps[] = {
        {6, "a", 0},  // Up on the first item changes nothing
        {7, "b", 1},  {7, "c", 2},
        {7, "c", 2},  // Down on the last item changes nothing
        {12, "a", 3}, // Home
        {14, "c", 4}, // End
    };
    for (const Step& step : steps) {
        // The status is 1 even for the steps at either end of the list that move nothing, so the
        // event counts as used there too.
        EXPECT_EQ(wheel(step.value), 1) << step.value;
        EXPECT_EQ(Selected(), std::vector<std::string>{step.selected}) << step.value;
        EXPECT_EQ(selects, step.selects) << step.value;
    }
    EXPECT_EQ(Value(), u"blue");
    // The item c was selected by the End step and is not among the new selectables, so the
    // selection falls back to a, the first of them.
    ASSERT_EQ(Modify(a::kSelectableNames, {"a", "b"}), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"a"}) << "the selection left the selectables";
    // The first step goes from a to b. The second finds no selectable below b and must not go on
    // to c.
    wheel(7);
    wheel(7);
    EXPECT_EQ(Selected(), std::vector<std::string>{"b"}) << "the last selectable stops the moves";
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kSensitive, 0, 0), 0);
    // The selection is at b, so a step up would reach a if the menu were sensitive; that makes the
    // unchanged result meaningful.
    wheel(6);
    EXPECT_EQ(Selected(), std::vector<std::string>{"b"}) << "an insensitive menu ignores the wheel";
}

TEST_F(OptionMenus, TextOperationsNeedTheEditableForm) {
    ASSERT_EQ(Create(""), 0);
    // The operation numbers are spelled out here and passed to ui_do_operation as they are. The
    // message checked below contains the number 2046, so it depends on this value.
    enum : int { kMenuCloseOp = 2025, kShowDropDownOp = 2026, kInsertTextOp = 2046 };
    ::testing::internal::CaptureStderr();
    // The menu was created without Editable, so it has a value to show but no text to type into,
    // and the insertion is refused.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kInsertTextOp, u"x", 0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Attempt to perform operation: 2046, on read-only OptionMenu"),
              std::string::npos);
    int opens = 0;
    // A lambda without captures converts to the plain function pointer that the action needs, so
    // the counter travels as the client pointer. The comma expression increments it and returns 0.
    ui_add_action(device.c_str(), "menu", UI_OPEN_ACTION, [](void* n, void*) { return ++*static_cast<int*>(n), 0; },
                  &opens, nullptr);
    // The placed menu shows its drop-down on request, once, and closes it again.
    ASSERT_EQ(_ui_krn_is_realized(Menu()), 1);
    // The second request comes before the queue has run. It must succeed without opening the
    // drop-down again, which the single open action confirms.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kShowDropDownOp, 0), 0);
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kShowDropDownOp, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_Shown), 1);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kMenuCloseOp, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_Shown), 0);
}

// The display text comes from the part that shows the items, its rectangle in the menu's coordinates;
// the drop-down and the field answer the menu's notices.
TEST_F(OptionMenus, DisplayTextAndNoticesComeFromThePartShowingTheItems) {
    enum : int { kShowDropDownOp = 2026, kMenuCloseOp = 2025, kTakeFocusOp = 2137, kAllowedOp = 2172 };
    struct Case {
        const char* resources;
        bool open;
        const char16_t* label; // null: only the rectangle is checked
    };
    // The three cases cover the three parts that can show the items: the one-row list while
    // closed, the drop-down while open and the field in the editable form.
    const Case cases[] = {
        {"", false, nullptr},
        {"", true, nullptr},
        {"(menu.Editable 1)", false, u"apple"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(c.resources), 0);
        if (c.open) {
            ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kShowDropDownOp, 0), 0);
            ui_testing::run_until_idle();
            ASSERT_EQ(_ui_attr_retrieve_int(Menu(), a::k_Shown), 1);
        }
        const ui_krn_point point{4, 4};
        // The values of -1 cannot pass the checks below, so a rectangle that the operation leaves
        // untouched does not count as an answer.
        ui_krn_rect rect{-1, -1, -1, -1};
        char16_t* label = nullptr;
        char16_t* help = nullptr;
        ASSERT_EQ(ui_do_operation(device.c_str(), "menu", 2309, &point, &rect, &label, &help), 0) << c.resources;
        const int width = _ui_attr_retrieve_int(Menu(), a::k_Width);
        // The bounds are checked only for the closed menu, where the rectangle has to lie within
        // the menu's own width.
        if (!c.open) {
            EXPECT_GT(rect.width, 0) << c.resources;
            EXPECT_GE(rect.x, 0) << "moved back into the menu";
            EXPECT_LE(rect.x + rect.width, width);
        }
        if (c.label != nullptr) {
            EXPECT_EQ(std::u16string(label != nullptr ? label : u"(none)"), c.label);
        }
        // The two texts belong to the caller after the operation and are released with the
        // toolkit's own function, not with free or delete.
        freemem(label);
        freemem(help);
        int allowed = -1;
        ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kAllowedOp, &allowed), 0);
        if (c.open) {
            // The answer starts at -1, so a 0 here is a real refusal and not an operation that
            // left the variable alone.
            EXPECT_EQ(allowed, 0) << "no popup menu over the open drop-down";
            EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kMenuCloseOp, 0), 0);
            ui_testing::run_until_idle();
        }
        // For both actions the menu must answer that the focus is not taken, in every one of the
        // cases above.
        for (const int action : {UI_UPDATE_ACTION, UI_TRIGGER_HIGHLIGHT_ACTION}) {
            int take = -1;
            ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kTakeFocusOp, action, &take), 0);
            EXPECT_EQ(take, 0) << action;
        }
        // The dialog is destroyed inside the loop, because the next Create replaces the name and
        // TearDown could then no longer find this one.
        ui_testing::destroy_device(device);
    }
}

// The drop-down list performs the item operations on the items the two share; the menu follows: a
// first item is shown, a deleted selection moves on, a relabelled selection shows its new label.
TEST_F(OptionMenus, ItemOperationsKeepTheShownItem) {
    enum : int { kItemModifyOp = 2201, kInsertItemsOp = 2204, kDeleteItemsOp = 2205, kItemInquireOp = 2202 };
    // The menu starts without any items, so the insertion below is what has to produce the first
    // selection.
    ASSERT_EQ(Create("", ""), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{});
    const char* names[] = {"x", "y", "z"};
    // The null reference stands for no item to insert after, and the three names keep their order.
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kInsertItemsOp, nullptr, 3, names, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(Selected(), std::vector<std::string>{"x"}) << "the first items select the first one";
    // The renamed label belongs to the selected x, so the display list has to be updated although
    // the selection itself did not change.
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kItemModifyOp, "x", a::kLabel, u"ex", 0), 0);
    const DBHandle list = _ui_krn_get_sub_component(Menu(), 1);
    const auto* const* shown = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(list, a::kLabels));
    ASSERT_EQ(_ui_attr_count(list, a::kLabels), 1);
    EXPECT_EQ(std::u16string(shown[0]), u"ex") << "the one-row list shows the item's new label";
    const char* gone[] = {"x"};
    // The deleted x is the shown item. The selection must pass to y, since a menu with items left
    // does not stay without one here.
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kDeleteItemsOp, 1, gone, 0), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"y"}) << "the selection moves to the first item left";
    char16_t* label = nullptr;
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kItemInquireOp, "z", a::kLabel, &label, 0), 0);
    freemem(label); // a copy for the caller
    const char* missing[] = {"nope"};
    ::testing::internal::CaptureStderr();
    // No item is called nope, so the delete must fail as a whole and leave both the items and the
    // selection as they were. The capture only keeps the expected message out of the test output.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kDeleteItemsOp, 1, missing, 0), -1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"y", "z"})) << "a failed delete changes nothing";
    EXPECT_EQ(Selected(), std::vector<std::string>{"y"});
}

// Typed integers: the items made from the values with their format, the typed text read back
// (rounded half away from zero, then into the bounds, whichever way round they are given), the checks.
TEST_F(OptionMenus, TypedIntegersAreFormattedReadAndChecked) {
    struct Case {
        const char* resources;
        const char* typed;
        int integer;
    };
    // The typed text is evaluated, not just parsed: 2*(3+4) gives 14. Halves go away from zero,
    // 3.5 to 4 and -2.5 to -3, and 1e12 is cut to the largest 32-bit integer. With the bounds
    // given as 10 and 0 the range is still 0 to 10, so 12 becomes 10 and -1 becomes 0.
    const Case cases[] = {
        {"", "3.5", 4},
        {"", "-2.5", -3},
        {"", "2*(3+4)", 14},
        {"", "1e12", 2147483647},
        {"(menu.MinInteger 0) (menu.MaxInteger 10)", "50", 10},
        {"(menu.MinInteger 10) (menu.MaxInteger 0)", "12", 10},
        {"(menu.MinInteger 10) (menu.MaxInteger 0)", "-1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resources) + " " + c.typed);
        ASSERT_EQ(Create(std::string("(menu.InputType 2) (menu.Integers 1 2 3) ") + c.resources, ""), 0);
        // The Value attribute takes 16-bit text, so the narrow test string is widened character by
        // character, which is correct for the plain ASCII used here.
        const std::u16string typed(c.typed, c.typed + std::char_traits<char>::length(c.typed));
        ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kValue, typed.c_str(), 0), 0);
        int integer = 0;
        ASSERT_EQ(ui_inquire(device.c_str(), "menu", a::kInteger, &integer, 0), 0);
        EXPECT_EQ(integer, c.integer);
        ui_testing::destroy_device(device);
    }
    // Digits pads with zeros to three places and ShowSign adds a plus to positive values, so 7
    // becomes +007. Zero gets no sign. No Integer is given, so the value is 0 and the third item
    // is selected, not the first.
    ASSERT_EQ(Create("(menu.InputType 2) (menu.Integers 7 -7 0) (menu.Digits 3) (menu.ShowSign 1)", ""), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"+007", "-007", "000"}));
    EXPECT_EQ(Selected(), std::vector<std::string>{"000"}) << "the item of the value, 0, shows";
    ::testing::internal::CaptureStderr();
    // The two bounds are set one at a time, and the order matters for what follows: with the range
    // at 0 to 10 the value 12 is refused, and setting the maximum to 0 would make it equal to the
    // minimum.
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kMinInteger, 0, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kMaxInteger, 10, 0), 0);
    EXPECT_EQ(ui_modify(device.c_str(), "menu", a::kInteger, 12, 0), -1);
    // The attribute is passed by address, so the literal is bound to a const reference first. The
    // temporary lives until the end of the statement, which covers the call. The menu holds
    // integers, hence the refusal.
    EXPECT_EQ(ui_modify(device.c_str(), "menu", a::kDouble, &(const double&)1.5, 0), -1);
    EXPECT_EQ(ui_modify(device.c_str(), "menu", a::kMaxInteger, 0, 0), -1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Invalid integer value 12 for attribute: Integer"), std::string::npos);
    EXPECT_NE(said.find("Attribute: Double cannot be modified for the current input type for component"),
              std::string::npos);
    EXPECT_NE(said.find("Cannot set the maximum value to be the same as the minimum value"), std::string::npos);
    // After three refused modifies a valid value must still go through, and it selects the item
    // whose value it is, shown as +007.
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kInteger, 7, 0), 0);
    EXPECT_EQ(Selected(), std::vector<std::string>{"+007"}) << "the item of the new value is selected";
}

// The value operations: inserting after a reference value, refusing a value already there, and
// deleting by positions (sorted first, a repeated one refused).
TEST_F(OptionMenus, TypedValueOperationsInsertAndDelete) {
    enum : int { kInsertIntegerOp = 2396, kInsertIntegersOp = 2398, kDeleteIntegersByIndexOp = 2405 };
    ASSERT_EQ(Create("(menu.InputType 2) (menu.Integers 1 2 3)", ""), 0);
    const char* names[] = {"1"};
    // The first argument is the reference value and the second the new one. As 99 is no item, 5
    // goes to the front.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kInsertIntegerOp, 99, 5, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"5", "1", "2", "3"}))
        << "after a reference that is no item: first";
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kInsertIntegerOp, 1, 2, 0), -1) << "2 is an item already";
    const int32_t more[] = {8, 9};
    // Here the reference is an item, so 8 and 9 follow the 3 in the order given, and the selection
    // stays on 5.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kInsertIntegersOp, 3, 2, more, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"5", "1", "2", "3", "8", "9"}));
    EXPECT_EQ(Selected(), std::vector<std::string>{"5"}) << "the shown item is the first one";
    const int32_t other[] = {4};
    ::testing::internal::CaptureStderr();
    // Attributes may follow the values of an insertion, but SelectableNames is not one it takes;
    // the whole call fails and 4 is not inserted.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kInsertIntegersOp, 3, 1, other, a::kSelectableNames, 1, names, 0),
              -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("OptionMenu InsertValues: Cannot modify SelectableNames"),
              std::string::npos);
    const char16_t* help[] = {u"four"};
    // The count of 2 does not match the single new value, so the call is refused.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kInsertIntegersOp, 3, 1, other, a::kItemHelpText, 2, help, 0), -1)
        << "one help text per new value";
    const int32_t twice[] = {2, 2};
    // The same position twice is refused before anything is deleted, which the unchanged count of
    // 6 shows.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kDeleteIntegersByIndexOp, 2, twice, 0), -1);
    EXPECT_EQ(Count(a::kIntegers), 6);
    const int32_t three[] = {3, 1, 2};
    // The positions come unsorted and all refer to the list before the call. In 5, 1, 2, 3, 8, 9
    // the positions 1 to 3 hold 1, 2 and 3, so 5, 8, 9 remain.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kDeleteIntegersByIndexOp, 3, three, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"5", "8", "9"}));
    enum : int { kMoveIntegersOp = 2400, kMoveIntegersByIndexOp = 2401 };
    const int32_t first[] = {0};
    // Both the reference and the moved entries are positions in the old list 5, 8, 9: the entry at
    // 0 goes behind the entry at 2.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kMoveIntegersByIndexOp, 2, 1, first, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"8", "9", "5"})) << "5 goes after 9";
    const int32_t nine[] = {9};
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kMoveIntegersOp, 77, 1, nine, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"9", "8", "5"})) << "no reference: to the start";
    const int32_t absent[] = {4};
    // A reference that is no item is tolerated, but a value to move that is no item makes the
    // operation fail.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kMoveIntegersOp, 8, 1, absent, 0), -1);
    const int32_t back[] = {2};
    // A reference position of -1 means the start: 9, 8, 5 becomes 5, 9, 8. The next move puts the
    // entry at 2, the 8, behind the entry at 0, which restores 5, 8, 9 for the checks that follow.
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kMoveIntegersByIndexOp, -1, 1, back, 0), 0);
    const int32_t again[] = {2};
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kMoveIntegersByIndexOp, 0, 1, again, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"5", "8", "9"}));
    enum : int { kIntegerModifyOp = 2426, kIntegerIndexModifyOp = 2427, kIntegerInquireOp = 2428 };
    // Changing a value also renames its item, since the names are made from the values: the 5 at
    // index 0 becomes 6.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kIntegerIndexModifyOp, 0, a::kInteger, 6, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"6", "8", "9"}));
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kIntegerModifyOp, 8, a::kInteger, 9, 0), -1)
        << "9 is another item's value";
    // The Integer pair alone would be acceptable, as 7 is not in use. The Label pair must stop it
    // too, so the list of pairs is checked before any of it is applied.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kIntegerModifyOp, 8, a::kInteger, 7, a::kLabel, u"x", 0), -1)
        << "a pair the value modify does not take refuses the whole list";
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"6", "8", "9"})) << "nothing changed";
    int32_t index = -1;
    int32_t value = 0;
    // The item is found by its value, and the inquiry gives back its position, 2 in 6, 8, 9,
    // together with the value.
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kIntegerInquireOp, 9, a::k_Index, &index, a::kInteger, &value, 0),
              0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kIntegerInquireOp, 4, a::kInteger, &value, 0), -1)
        << "4 is no item";
}

// A DoubleFormat without digits formats with %lf; a refused format is reported.
TEST_F(OptionMenus, TypedDoublesTakeTheirFormat) {
    ASSERT_EQ(Create("(menu.InputType 3) (menu.Doubles 1.5 -2) (menu.DoubleFormat \"\") (menu.Digits 0)", ""), 0);
    // The same format %d that is repaired when it comes from a resource is refused here with
    // status -1, because a caller can act on the result.
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"1.500000", "-2.000000"}));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_modify(device.c_str(), "menu", a::kDoubleFormat, "%d", 0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Invalid value '%d' given for attribute: DoubleFormat"),
              std::string::npos);
}

// A retrieve answers as its inquiry and leaves the texts to the kernel's frame, which frees them at its
// end; a value of another type is refused.
TEST_F(OptionMenus, TypedRetrievesHandTheirTextsToTheFrame) {
    enum : int { kStringRetrieveOp = 2442, kStringIndexRetrieveOp = 2443, kIntegerIndexRetrieveOp = 2431 };
    ASSERT_EQ(Create("(menu.InputType 0) (menu.Strings \"red\" \"green\") (menu.ItemHelpText \"warm\" \"cool\")", ""),
              0);
    const DBHandle menu = Menu();
    // Counts the memory manager's blocks in use; the other figures are required by the call and
    // ignored. Comparing two counts shows how many blocks were handed out or freed in between.
    auto blocks = [] {
        int32_t count = 0;
        int64_t bytes = 0, overhead = 0, peak = 0;
        memmgr_statistics(&count, &bytes, &overhead, &peak);
        return count;
    };
    // The baseline is taken before the frame is pushed, so that it also covers whatever the frame
    // itself might leave behind.
    const int32_t before = blocks();
    _ui_krn_push_retrieve_frame();
    char* value = nullptr;
    char16_t* help = nullptr;
    // Position 1 is the second item, and one call may ask for several attributes: its string green
    // and its help text cool.
    ASSERT_EQ(_ui_krn_do_operation_v(menu, kStringIndexRetrieveOp, 1, a::kString, &value, a::kHelpText, &help, 0), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(value), "green");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(std::u16string(help), u"cool");
    char* by_value = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(menu, kStringRetrieveOp, "red", a::kString, &by_value, 0), 0);
    EXPECT_EQ(std::string(by_value != nullptr ? by_value : ""), "red");
    // Three texts have been handed out by now, two by the retrieve by position and one by the
    // retrieve by value, and nothing else may have stayed allocated.
    EXPECT_EQ(blocks() - before, 3);
    int32_t number = 0;
    ::testing::internal::CaptureStderr();
    // The menu holds strings, so the integer form of the retrieve is refused even though position
    // 0 exists.
    EXPECT_EQ(_ui_krn_do_operation_v(menu, kIntegerIndexRetrieveOp, 0, a::kInteger, &number, 0), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot be modified for the current input type"),
              std::string::npos);
    // Popping the frame frees the texts, so value, help and by_value must not be read after this
    // line; the comparisons above are placed before it for that reason.
    _ui_krn_pop_retrieve_frame();
    EXPECT_EQ(blocks(), before) << "the frame's end frees every text the retrieves handed out";
}

// Replayed drops over an item open the drop-down there; one beside the items only moves the pointer.
// A recorded drop line names the item and is read back into it.
TEST_F(OptionMenus, DropsNameTheItemInReplayAndTrailLines) {
    ASSERT_EQ(Create(""), 0);
    struct Case {
        int action;
        int item;
        int shown;
    };
    // The cases run in order on one menu. The first leaves the drop-down closed because -1 names
    // no item, the second opens it, and the third finds it open and only changes the item.
    const Case cases[] = {{UI_DRAG_OVER_ACTION, -1, 0}, {UI_DROP_ACTION, 2, 1}, {UI_DRAG_ENTER_ACTION, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ui_do_operation(device.c_str(), "menu", 2182, c.action, c.item), 0) << c.action;
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_DropItemIndex), c.item) << c.action;
        EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_Shown), c.shown) << c.action;
    }
    // The drop-down is closed again before the trail lines are written and replayed, so both
    // actions of the next loop begin after the same preparation.
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", 2025, 0), 0);
    ui_testing::run_until_idle();
    for (const int action : {UI_DROP_ACTION, UI_DRAG_OVER_ACTION}) {
        // The line is written from the stored drop item, so index 1 is set first; the name of that
        // item, b, is what the line must contain.
        _ui_attr_modify(Menu(), a::k_DropItemIndex, 1, 0);
        // Output still held in a buffer would otherwise reach the file after its size is taken and
        // be mistaken for part of the new line.
        tc_flush_output();
        const std::string output = _ui_trail_output_file_name();
        const size_t before = ReadFile(output).size();
        ASSERT_EQ(_ui_trail_write_action(uint32_t(Menu()), action), 0);
        tc_flush_output();
        // The earlier size serves as the offset, so the text is just what the action added to the
        // trail.
        const std::string line = ReadFile(output).substr(before);
        EXPECT_NE(line.find("`b`"), std::string::npos) << line;
        // The index is set back to -1 before the replay, so that the 1 expected at the end can
        // only come from reading the line.
        _ui_attr_modify(Menu(), a::k_DropItemIndex, -1, 0);
        const std::string file = "option_drop_trail.txt";
        {
            // The inner block closes the stream, which puts the whole line on disk before
            // play_trail opens the file.
            std::ofstream out(file, std::ios::binary);
            out << line;
        }
        const ui_testing::TrailResult played = ui_testing::play_trail(file);
        std::remove(file.c_str());
        EXPECT_TRUE(played.ok()) << line;
        EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_DropItemIndex), 1) << line;
    }
}

// Per-item data that runs parallel to the values takes the given entries at the new value's place,
// and keeps up when values move.
TEST_F(OptionMenus, TypedInsertsKeepPerItemDataParallel) {
    enum : int { kInsertIntegersOp = 2398, kMoveIntegersByIndexOp = 2401 };
    ASSERT_EQ(Create("(menu.InputType 2) (menu.Integers 1 2) (menu.ItemHelpText \"one\" \"two\")", ""), 0);
    const int32_t five[] = {5};
    const char16_t* help[] = {u"five"};
    // The new value 5 goes behind the value 1, and its help text has to land at the same position,
    // between one and two. Appending it at the end would give 5 the help text of another item.
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kInsertIntegersOp, 1, 1, five, a::kItemHelpText, 1, help, 0), 0);
    // Narrows the 16-bit texts character by character so that they compare as ordinary strings,
    // which works for the ASCII texts of this test.
    const auto help_texts = [] {
        std::vector<std::string> out;
        const auto* const* list = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(Menu(), a::kItemHelpText));
        for (int i = 0; list != nullptr && i < _ui_attr_count(Menu(), a::kItemHelpText); ++i) {
            out.emplace_back(list[i], list[i] + std::char_traits<char16_t>::length(list[i]));
        }
        return out;
    };
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"1", "5", "2"}));
    EXPECT_EQ(help_texts(), (std::vector<std::string>{"one", "five", "two"}));
    const int32_t last[] = {2};
    // Position 2, the value 2, moves to the start. Its help text has to travel with it, so both
    // lists change from a, b, c to c, a, b.
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kMoveIntegersByIndexOp, -1, 1, last, 0), 0);
    EXPECT_EQ(Texts(Menu(), a::kNames), (std::vector<std::string>{"2", "1", "5"}));
    EXPECT_EQ(help_texts(), (std::vector<std::string>{"two", "one", "five"}));
}

} // namespace
