// MenuBar in a dialog from resource text with the panes "File", "Edit" and "View": the item list and
// the labels copied from the panes, the validation of names and selections, and the item operations.
#include "ui/testing/fixture.h"
#include "ui/inputs/tests/images_let_go.h"

#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/inputs/tests/overlap_listener.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include "platform/clock/tick.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/events/desktop/delay.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/focus.h"
#include "ui/menus/detail/menu_bar.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/menus/tests/fade_recorder.h"
#include "ui/native/views.h"
#include "platform/win/input.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Operation ids for the bar's item list. The insertions take an existing item first and then the
// new names, kDeleteItemsOp takes a count and an array, and kItemIndexModifyOp picks its item by
// position where kItemModifyOp and kItemInquireOp pick it by name.
enum : int {
    kInsertItemOp = 2331,
    kInsertItemsOp = 2204,
    kDeleteItemsOp = 2205,
    kItemInquireOp = 2202,
    kItemIndexModifyOp = 2279,
    kItemModifyOp = 2201,
};

// Copies a string list attribute out of the store, so that a test can compare it after the bar has
// changed its own array. A null entry becomes an empty string. A null array, or a count of zero or
// less, gives an empty vector, so a failed read and an empty list look the same to the caller.
std::vector<std::string> Strings(DBHandle key, int attribute) {
    char** values = nullptr;
    const int count = _ui_attr_retrieve(key, attribute, &values);
    std::vector<std::string> out;
    for (int i = 0; values != nullptr && i < count; ++i) {
        out.emplace_back(values[i] != nullptr ? values[i] : "");
    }
    return out;
}

using Names = std::vector<std::string>;
using ui_testing::MouseButton;

// Fixture around one dialog with one bar. Create builds the dialog and sets `device`, the helpers
// find the bar through that name, and TearDown destroys whatever `device` still names. A test that
// builds its own resource text has to set `device` itself, or the helpers and the clean-up miss
// its dialog.
class MenuBars : public ::testing::Test {
protected:
    // gtest runs this once per fixture class, not once per test. MenuBarInput and TallPane inherit
    // it, so a full run of these tests calls start() three times in one process.
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    // Every dialog gets a new name: a device's resource text is read once per name.
    void Create(const std::string& names = "File Edit View", const std::string& extra = "",
                const std::string& more_panes = "") {
        // The counter goes up before it is used, so the first dialog is "b1". A test that needs
        // the coming name beforehand can therefore work it out as made + 1.
        device = "b" + std::to_string(++made);
        // `names` is pasted in as the bar's argument and becomes its Names list. `extra` lands
        // among the dialog's resources, so ".X" there sets an attribute of the dialog and "bar.X"
        // one of the bar. The grid holds just the OK button; the bar is not placed in it.
        std::string text = "(Dialog " + device + " (Components (MenuBar bar " + names + ") (PushButton ok))" +
                           " (Resources (.Label \"Bars\") (ok.Label \"OK\") " + extra +
                           " (.Layout (Grid (Rows 1) (Cols 1) ok))))";
        // Four panes are defined whatever `names` says. That lets a test start with "File" alone
        // and insert "Edit" or "Help" later with a pane ready for it, while a name such as "Ghost"
        // has none. The single entry of a pane is called after it, for example FileItem with the
        // label "Item".
        for (const char* pane : {"File", "Edit", "View", "Help"}) {
            text += std::string(" (MenuPane ") + pane + " (Components (PushButton " + pane + "Item)) (Resources (.Label \"" + pane +
                    "\") (" + pane + "Item.Label \"Item\")))";
        }
        // A failed ASSERT returns from Create alone, not from the test that called it. The test
        // then runs on with a `device` that names no dialog, and its later checks fail too; the
        // first failure in the log is the one to read.
        ASSERT_EQ(ui_testing::create_device(device, text + more_panes), 0);
    }
    // Runs after a fatal assertion as well, so a test cut short still gives up its dialog. Tests
    // that destroy the dialog early and clear `device` are passed over by the check for an empty
    // name.
    void TearDown() override {
        if (!device.empty()) {
            ui_testing::destroy_device(device);
        }
    }
    // Looked up by name at every call and not kept, because several tests build a second or third
    // dialog in a loop and a stored handle would still mean the bar of an earlier round.
    DBHandle Bar() const { return ui_testing::component(device, "bar"); }
    Names Of(int attribute) const { return Strings(Bar(), attribute); }
    // The arguments a test leaves out go along as zeros, and a zero ends a list of attribute and
    // value pairs. Integers and pointers travel as intptr_t so that they have pointer width in the
    // argument list; a double cannot go this way. `item` is simply the first argument, and for
    // some operations a test casts the address of a point or a rectangle to it.
    int Op(int operation, const char* item, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0, intptr_t d = 0,
           intptr_t e = 0) {
        return ui_do_operation(device.c_str(), "bar", operation, item, a, b, c, d, e);
    }
    std::string device;
    // Shared by the derived fixtures too. They use the prefixes "mn" and "tp" with the same
    // counter, so a number is not handed out twice in a run.
    static inline int made = 0;
};

TEST_F(MenuBars, DrawsItsTitlesInARowAtTheTopOfTheDialog) {
    Create();
    // Wide enough for the titles in one row: at its narrowest the bar wraps them.
    const std::string trail = "wide_" + device + ".txt";
    // The size comes from a trail that is written and then played, so the dialog goes through its
    // resize path before the picture is taken. The device name in the file name keeps the trails
    // of different tests apart.
    ui_testing::write_resize_trail(trail, device, 188, 75);
    ASSERT_TRUE(ui_testing::play_trail(trail).ok());
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)),
                                          "menubar_normal",
                                          "a dialog titled \"Bars\" with the titles \"File\", \"Edit\" and "
                                          "\"View\" in a row across its top, above the \"OK\" button, whose "
                                          "label has a dotted focus rectangle (it has the focus from the start)"));
}

// A look whose menu bar part (165) exists but neither covers its rectangle nor draws anything, for as
// long as the scope lives.
class SeeThroughBar {
public:
    // Takes the live record of the style and patches it in place, so whatever is drawn with that
    // style in the meantime goes through the three hooks below. The hooks act on the bar's part
    // and pass other parts on to the style's former functions.
    explicit SeeThroughBar(int style) : record_(_ui_style_record(style)), saved_(*record_) {
        // The former functions are kept in a static because the hooks are lambdas without
        // captures, the kind that turns into a plain function pointer, and so cannot reach the
        // object. As a result two of these scopes must not overlap: the second would record the
        // first one's hooks as the original and then call itself without end.
        original = saved_;
        // Zero stands for "the part is there": the test below sees _ui_style_has_part answer 1 for
        // part 165 with this hook in place. For other parts a style without a function of its own
        // gets -1.
        record_->has_part = [](void* data, const int32_t* map, int part, int state) {
            return part == kBarPart ? 0 : original.has_part != nullptr ? original.has_part(data, map, part, state) : -1;
        };
        // The answer goes into *out and the return value tells that there is one. With *out at 0
        // the bar's part is reported as not covering its rectangle, which is the condition the
        // test is about.
        record_->is_opaque = [](void* data, const int32_t* map, int part, int state, int* out) {
            if (part == kBarPart) {
                *out = 0;
                return 0;
            }
            return original.is_opaque != nullptr ? original.is_opaque(data, map, part, state, out) : -1;
        };
        // Returns success without painting. The bar's rectangle then keeps what was drawn beneath
        // the part, and that is what the test looks at.
        record_->draw_part = [](uiGC* gc, void* data, const int32_t* map, int part, int state, int flags,
                                const uiRect* rect, plat::win::Hrgn clip) {
            if (part == kBarPart) {
                return 0;
            }
            return original.draw_part != nullptr ? original.draw_part(gc, data, map, part, state, flags, rect, clip)
                                                  : -1;
        };
    }
    // Puts the whole record back from the copy, not just the three functions. A change made to
    // another field of the same style during the scope is undone with it.
    ~SeeThroughBar() { *record_ = saved_; }
    // A copy would write the saved record back a second time, possibly over a later change, so
    // copying is ruled out.
    SeeThroughBar(const SeeThroughBar&) = delete;
    SeeThroughBar& operator=(const SeeThroughBar&) = delete;

private:
    static constexpr int kBarPart = 165;
    static inline uiStyle original{};
    // Must stay ahead of saved_: members are initialised in the order of their declaration, and
    // saved_ is copied through this pointer.
    uiStyle* record_;
    uiStyle saved_;
};

// Where the bar's part leaves its rectangle uncovered, the dialog's background shows through the bar,
// not the bar's own colour.
TEST_F(MenuBars, APartThatDoesNotCoverTheBarShowsTheDialogsBackground) {
    // Red sits in the lowest byte and blue in the third one, as the pixel expected at the end
    // shows. The resource text gets the numbers in decimal: kRed is 16777471 and kBlue is
    // 33488896.
    constexpr int32_t kRed = 0x01000000 | 0xFF;
    constexpr int32_t kBlue = 0x01000000 | 0xFF0000;
    // The look is in place before the dialog exists, so the first drawing already uses it. As a
    // local it goes away before TearDown, which means the dialog is destroyed under the restored
    // style.
    SeeThroughBar look(0);
    Create("File", "(.BackgroundColor " + std::to_string(kRed) + ") (bar.BackgroundColor " + std::to_string(kBlue) + ")");
    ui_testing::run_until_idle();
    // These three checks guard the premise. If the bar used a style other than 0, or if the hooks
    // did not answer for part 165, the pixel below would say nothing about a part that leaves the
    // bar uncovered.
    ASSERT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_StyleID), 0);
    ASSERT_EQ(_ui_style_has_part(0, 165, 0), 1);
    ASSERT_EQ(_ui_style_part_flag(0, 165, 0), 0);
    const plat::win::test::Image shown = ui_testing::on_screen(Bar());
    ASSERT_GT(shown.width, 4);
    // Four bytes make a pixel and rows follow one another without padding. The pixel is in the
    // middle row, second from the right edge, where no title reaches: in an image of 100 by 20 it
    // is (10 * 100 + 98) * 4 = byte 4392. The width check above keeps the column inside the image.
    const uint8_t* p = &shown.rgba[(size_t(shown.height / 2) * size_t(shown.width) + size_t(shown.width - 2)) * 4];
    // The bar has its own blue set, so blue here would mean that the bar filled the rectangle
    // itself, while red can come just from the dialog behind it.
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2]}), std::vector<int>({255, 0, 0}))
        << "the dialog's red right of the titles";
}

TEST_F(MenuBars, LabelsComeFromThePanesAndTheItemHeightHasTheBarsOwnId) {
    Create();
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File", "Edit", "View"}));
    char16_t** labels = nullptr;
    // The bar's text gives no labels, only names. The three labels are taken from the panes' own
    // Label resources, in the order of Names, so index 1 is Edit.
    ASSERT_EQ(_ui_attr_retrieve(Bar(), uiattr::kLabels, &labels), 3);
    EXPECT_EQ(std::u16string(labels[1]), u"Edit");
    EXPECT_EQ(_ui_attr_retrieve_int(Bar(), 602), 0) << "no application menu bar: the bar draws its titles";
    const DBHandle cls = _ui_krn_get_class_by_id(UI_CLASS_MENU_BAR);
    // The layout tests below read 696 and 697 by number as the arrays of title widths and heights.
    // These two checks tie the numbers to their attribute names in the bar's class.
    EXPECT_STREQ(_ui_attr_name_text(cls, 697), "_ItemHeight");
    EXPECT_STREQ(_ui_attr_name_text(cls, 696), "_ItemWidth");
}

TEST_F(MenuBars, ANameWithoutAPaneIsReportedAndCannotBeSelected) {
    Create("File");
    const char* names[] = {"File", "Ghost"};
    ::testing::internal::CaptureStderr();
    // "Ghost" is not among the panes that Create defines. The result of the call is left
    // unchecked; what counts is that the name is kept in Names, left out of VisibleNames and
    // reported on stderr.
    ui_modify(device.c_str(), "bar", uiattr::kNames, 2, names, 0);
    // gtest holds one stderr capture at a time, so the text of a capture has to be fetched before
    // the next one starts. That is why the two steps of this test have a capture each.
    const std::string created = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File", "Ghost"})) << "kept: the pane may come later";
    EXPECT_EQ(Of(uiattr::kVisibleNames), (Names{"File"})) << "an item without a pane is not shown";
    EXPECT_NE(created.find("Could not find Menu <Ghost> in MenuBar <"), std::string::npos) << created;
    const char* ghost[] = {"Ghost"};
    ::testing::internal::CaptureStderr();
    // Being in Names is not enough for a selection. Ghost is there by now, yet without a pane the
    // call returns -1 and the selection stays empty.
    EXPECT_EQ(ui_modify(device.c_str(), "bar", uiattr::k_SelectedNames, 1, ghost, 0), -1);
    const std::string refused = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("Attempt to select non-existent entry: Ghost, in menubar: "), std::string::npos) << refused;
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty());
}

TEST_F(MenuBars, ValidatesSelectionsAndNameLists) {
    Create();
    const char* two[] = {"File", "Edit"};
    const char* bogus[] = {"Nope"};
    // The null sits at index 1, and the message expected for it says "Names #1": positions in
    // these messages count from zero.
    const char* with_null[] = {"File", nullptr};
    struct Case {
        const char* what;
        int attribute;
        const void* value;
        int count;
        const char* message;
    } cases[] = {
        {"two selected names", uiattr::k_SelectedNames, two, 2,
         "Attempt to select 2 button(s) in menubar: "},
        {"a selectable name not in Names", uiattr::kSelectableNames, bogus, 1,
         "Attempt to set selectable non-existent entry: Nope, in menubar: "},
        {"a visible name not in Names", uiattr::kVisibleNames, bogus, 1,
         "Attempt to set selectable non-existent entry: Nope, in menubar: "},
        {"a NULL name", uiattr::kNames, with_null, 2, "Names #1 is NULL modifying menubar: "},
    };
    // The cases share one bar and are not undone between rounds. That works because a refused
    // change must leave the lists as they were, which the checks after the loop confirm for Names
    // and SelectableNames.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ui_modify(device.c_str(), "bar", c.attribute, c.count, c.value, 0), -1);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        // Two messages are expected for a refusal: the specific one from the table and the general
        // line naming menubar_validate. The row for VisibleNames has the same wording as the one
        // for SelectableNames, so the text alone does not tell which of the two lists was refused.
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_NE(messages.find("menubar_validate - failed validating attribute: "), std::string::npos) << messages;
    }
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File", "Edit", "View"})) << "nothing changed";
    EXPECT_TRUE(Of(uiattr::kSelectableNames).empty());
}

TEST_F(MenuBars, OnlySelectableItemsAreSelectedAndMenuCloseEmptiesTheSelection) {
    Create("File Edit View", "(bar.SelectableNames \"Edit\")");
    ::testing::internal::CaptureStderr();
    // Operation 2024 selects the title it is given and 2025 empties the selection; later tests use
    // the pair to open and close a menu without the pointer. With "Edit" as the one selectable
    // name, File is refused with -1 although it has a pane.
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2024, "File"), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Attempt to select non-selectable entry: File, in menubar: "), std::string::npos)
        << messages;
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty());
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2024, "Edit"), 0);
    EXPECT_EQ(Of(uiattr::k_SelectedNames), (Names{"Edit"}));
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2025), 0);
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty());
}

TEST_F(MenuBars, APaneHiddenFromTheBarLeavesVisibleNamesAndComesBackInPlace) {
    Create();
    const DBHandle edit = ui_testing::component(device, "Edit");
    ASSERT_NE(edit, DB_NULL_HANDLE);
    // The flag is written straight into the pane's attribute, so the test itself calls the bar's
    // child_resized method to make it look at the pane again. The same pair of steps is needed to
    // bring the pane back.
    _ui_attr_modify(edit, uiattr::kVisibleInMenubar, 0, 0);
    ASSERT_EQ(_ui_krn_get_inst_methods(Bar())->child_resized(Bar(), edit), 0);
    EXPECT_EQ(Of(uiattr::kVisibleNames), (Names{"File", "View"}));
    char16_t** labels = nullptr;
    EXPECT_EQ(_ui_attr_retrieve(Bar(), uiattr::kLabels, &labels), 2) << "the bar draws the item list";
    _ui_attr_modify(edit, uiattr::kVisibleInMenubar, 1, 0);
    ASSERT_EQ(_ui_krn_get_inst_methods(Bar())->child_resized(Bar(), edit), 0);
    // Edit returns between File and View and not at the end, since the order of the visible names
    // follows Names, which kept Edit while it was hidden.
    EXPECT_EQ(Of(uiattr::kVisibleNames), (Names{"File", "Edit", "View"}));
}

TEST_F(MenuBars, InsertionsAreCheckedWholeAndPlacedBesideTheExistingItem) {
    Create("File View");
    // The new name comes first and the clashing one second. An insertion that checked names one at
    // a time while adding them would have put Edit in before it met File.
    const char* clash[] = {"Edit", "File"};
    ::testing::internal::CaptureStderr();
    // The arguments are the neighbour, the count, the array of names and the 0 that ends the empty
    // attribute list.
    EXPECT_EQ(Op(kInsertItemsOp, "File", 2, intptr_t(clash), 0), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Names already contains \"File\" modifying MenuBar: "), std::string::npos) << messages;
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File", "View"})) << "not even Edit went in";

    // Placement 1 means after the neighbour and 0 before it. When the neighbour is unknown the
    // same values mean the two ends: 1 puts the item at the start, as if after something ahead of
    // the list, and 0 at the end.
    struct Case {
        const char* what;
        const char* where;
        int placement;
        Names expected;
    } cases[] = {
        {"after the existing item", "File", 1, {"File", "Edit", "View"}},
        {"before the existing item", "View", 0, {"File", "Edit", "View"}},
        {"at the start when where is unknown", "Nope", 1, {"Edit", "File", "View"}},
        {"at the end when where is unknown", "Nope", 0, {"File", "View", "Edit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* names[] = {"File", "View"};
        // Names goes back to two items before a round. Otherwise Edit from the round before would
        // still be there and the insertion would be refused as a duplicate.
        ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::kNames, 2, names, 0), 0);
        EXPECT_EQ(Op(kInsertItemOp, c.where, intptr_t("Edit"), uiattr::k_RelativePlacement, c.placement, 0), 0);
        EXPECT_EQ(Of(uiattr::kNames), c.expected);
    }
    ::testing::internal::CaptureStderr();
    const char* help[] = {"Help"};
    // Help has a pane and is not yet in the list, so Sensitive is what remains to be refused. The
    // operation for several items does not accept that attribute even when the count is 1.
    EXPECT_EQ(Op(kInsertItemsOp, "File", 1, intptr_t(help), uiattr::kSensitive, 0, 0), -1);
    const std::string only_one = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(only_one.find("MenuBar InsertItems: Cannot modify Sensitive"), std::string::npos) << only_one;
}

TEST_F(MenuBars, DeletingAMissingNameDeletesNothingAndDeletedNamesLeaveTheLists) {
    Create("File Edit View", "(bar.SelectableNames \"Edit\" \"View\")");
    const char* missing[] = {"Edit", "Nope"};
    // Edit exists and comes first, Nope does not. The list must come out whole, so the names are
    // checked before the first one is removed.
    EXPECT_EQ(ui_do_operation(device.c_str(), "bar", kDeleteItemsOp, 2, missing), -1);
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File", "Edit", "View"}));
    // Given in the reverse of their order in the bar, to show that the deletion goes by name.
    // SelectableNames held exactly these two and so ends up empty.
    const char* both[] = {"View", "Edit"};
    EXPECT_EQ(ui_do_operation(device.c_str(), "bar", kDeleteItemsOp, 2, both), 0);
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File"}));
    EXPECT_TRUE(Of(uiattr::kSelectableNames).empty());
}

TEST_F(MenuBars, ItemModifyAndInquireKeepTheNameLists) {
    Create("File Edit View", "(bar.SelectableNames \"File\" \"Edit\")");
    ::testing::internal::CaptureStderr();
    // The bar has items 0 to 2, so index 3 is one past the end. It yields no name, and the error
    // is therefore about a null item name and not about the index.
    EXPECT_EQ(ui_do_operation(device.c_str(), "bar", kItemIndexModifyOp, 3, uiattr::kSensitive, 1, 0), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("MenuBar ItemModify: Item name is NULL for "), std::string::npos) << messages;
    // Per-item flags are kept as name lists on the bar. Setting Sensitive on View adds it to
    // SelectableNames, which goes from File and Edit to File, Edit and View.
    EXPECT_EQ(Op(kItemModifyOp, "View", uiattr::kSensitive, 1, 0), 0);
    EXPECT_EQ(Of(uiattr::kSelectableNames), (Names{"File", "Edit", "View"}));
    // One call carries two attributes, and each changes its own list: File leaves SelectableNames
    // and enters the bold shadow names.
    EXPECT_EQ(Op(kItemModifyOp, "File", uiattr::kSensitive, 0, uiattr::k_BoldShadow, 1, 0), 0);
    EXPECT_EQ(Of(uiattr::kSelectableNames), (Names{"Edit", "View"}));
    EXPECT_EQ(Of(uiattr::k_BoldShadowNames), (Names{"File"}));
    int32_t sensitive = -1;
    int32_t bold = -1;
    int32_t index = -1;
    // Inquire takes pairs of an attribute and the address for its answer, ended by 0. The
    // variables start at -1, which is none of the expected answers, so an attribute that was not
    // filled in shows up.
    ASSERT_EQ(ui_do_operation(device.c_str(), "bar", kItemInquireOp, "View", uiattr::kSensitive, &sensitive,
                              uiattr::k_BoldShadow, &bold, uiattr::k_Index, &index, 0),
              0);
    EXPECT_EQ(sensitive, 1);
    EXPECT_EQ(bold, 0);
    EXPECT_EQ(index, 2);
    // Label is not among the things this operation changes for an item: the call is refused with
    // -1. The labels belong to the panes.
    EXPECT_EQ(Op(kItemModifyOp, "View", uiattr::kLabel, 0, 0), -1);
}

TEST_F(MenuBars, LabelsInquiredAreThoseOfEveryPaneHiddenOnesToo) {
    Create();
    const DBHandle edit = ui_testing::component(device, "Edit");
    _ui_attr_modify(edit, uiattr::kVisibleInMenubar, 0, 0);
    ASSERT_EQ(_ui_krn_get_inst_methods(Bar())->child_resized(Bar(), edit), 0);
    ASSERT_EQ(Of(uiattr::kVisibleNames), (Names{"File", "View"}));
    // Inquire hands over an array that the caller has to release, so the strings are copied first
    // and the array then goes to _ui_attr_free with the same attribute and count. The expected
    // result is a parameter because a partly failed inquiry still delivers labels.
    auto inquired = [&](int expected_result) {
        int count = -1;
        char16_t** labels = nullptr;
        EXPECT_EQ(_ui_krn_class_inquire(Bar(), uiattr::kLabels, &count, &labels, 0), expected_result);
        std::vector<std::u16string> out;
        for (int i = 0; labels != nullptr && i < count; ++i) {
            out.emplace_back(labels[i]);
        }
        _ui_attr_free(uiattr::kLabels, &labels, count);
        return out;
    };
    // VisibleNames holds two names at this point, but the inquiry follows Names and so gives three
    // labels, Edit's included.
    EXPECT_EQ(inquired(0), (std::vector<std::u16string>{u"File", u"Edit", u"View"}));
    const char* names[] = {"File", "Ghost"};
    ::testing::internal::CaptureStderr();
    // Setting Names reports the missing pane as well. That output is captured and dropped, so the
    // text searched below comes from the inquiry alone.
    ui_modify(device.c_str(), "bar", uiattr::kNames, 2, names, 0);
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    // The call returns -1 for the missing pane and still answers with two entries. Ghost gets an
    // empty label in its place, which keeps the labels in step with Names.
    EXPECT_EQ(inquired(-1), (std::vector<std::u16string>{u"File", u""}));
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("No menu for item 'Ghost'"), std::string::npos) << messages;
}

// A SELECT line read back goes through the checks a user's selection meets; the title it names
// becomes the last entered one.
TEST_F(MenuBars, APlayedSelectionIsCheckedAsTheUsersWouldBe) {
    Create("File Edit View", "(bar.SelectableNames \"Edit\")");
    ui_inst_methods* methods = _ui_krn_get_inst_methods(Bar());
    ::testing::internal::CaptureStderr();
    // The trail text is a count followed by the name in back quotes, as UTF-16 passed through an
    // integer argument. File is outside SelectableNames, so reading the line back returns -1 and
    // leaves the selection empty.
    EXPECT_EQ(methods->read_trail_data(Bar(), UI_SELECT_ACTION, intptr_t(u"1 `File`")), -1);
    const std::string refused = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("Attempt to select non-selectable entry: File, in menubar: "), std::string::npos)
        << refused;
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty());
    ASSERT_EQ(methods->read_trail_data(Bar(), UI_SELECT_ACTION, intptr_t(u"1 `Edit`")), 0);
    EXPECT_EQ(Of(uiattr::k_SelectedNames), (Names{"Edit"}));
    char* entered = nullptr;
    // The string returned by the inquiry belongs to the caller, hence the freemem at the end.
    ASSERT_EQ(ui_inquire(device.c_str(), "bar", uiattr::k_LastEnteredItem, &entered, 0), 0);
    ASSERT_NE(entered, nullptr);
    EXPECT_STREQ(entered, "Edit");
    freemem(entered);
}

// A file-level counter, because the action is registered as a plain function and both of its data
// arguments are null here. The test sets it to zero after registering and before firing.
int right_arms = 0;
int CountRightArm(void*, void*) {
    ++right_arms;
    return 0;
}

TEST_F(MenuBars, TheBarAnswersTheItemRectangleAndAttributeQuestionsAndFiresItsRightButtonAction) {
    Create();
    ui_krn_rect rect{-1, -1, -1, -1};
    EXPECT_EQ(Op(2148, "Edit", intptr_t(&rect)), 0);
    // The two rectangles start with different values on purpose. If neither call wrote anything,
    // -1 and -2 would still differ and the comparison would fail.
    ui_krn_rect inquired{-2, -2, -2, -2};
    ASSERT_EQ(ui_do_operation(device.c_str(), "bar", kItemInquireOp, "Edit", uiattr::k_Rectangle, &inquired, 0), 0);
    EXPECT_EQ(rect.x, inquired.x);
    EXPECT_EQ(rect.width, inquired.width);
    EXPECT_EQ(Op(2148, "Edit", 0), -1) << "no place for the answer";
    // Both operations ask about an attribute and put a yes or no into `answer`. The same attribute
    // can get different answers from the two: 2181 says 1 for AllowMouseWheel where 2354 says 0.
    struct Case {
        int operation;
        int attribute;
        int answer;
    } cases[] = {
        {2181, uiattr::kAllowMouseWheel, 1},
        {2354, uiattr::kAllowMouseWheel, 0},
        {2181, uiattr::k_LabelsMsgIDs, 0},
        {2354, uiattr::k_ItemHelpTextMsgIDs, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.operation) + " " + std::to_string(c.attribute));
        int answer = -1;
        EXPECT_EQ(_ui_krn_do_operation_v(Bar(), c.operation, c.attribute, &answer), 0);
        EXPECT_EQ(answer, c.answer);
    }
    ASSERT_EQ(_ui_krn_class_add_action(Bar(), UI_RBUTTON_ARM_ACTION, reinterpret_cast<void*>(CountRightArm), nullptr, nullptr),
              0);
    right_arms = 0;
    // The operation fires the action registered above; the loop is run to idle before the count is
    // read, and one call must give exactly one run of the action.
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2198), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(right_arms, 1);
}

// The parent's child-changed method counts the bar's notices.
int told = 0;
// Keeps the dialog's former method so that the counting one can pass the notice on. Without that
// the dialog would not react to its bar, and the test would measure a dialog that behaves
// differently.
int (*dialog_child_changed)(DBHandle, DBHandle) = nullptr;
int CountingChildChanged(DBHandle parent, DBHandle child) {
    ++told;
    return dialog_child_changed != nullptr ? dialog_child_changed(parent, child) : 0;
}

TEST_F(MenuBars, RedrawOffDefersThreeInsertionsToOneNoticeOfTheParent) {
    // The round with _Redraw on is the control: it shows that three insertions do give three
    // notices when nothing holds them back.
    for (const int redraw_off : {1, 0}) {
        SCOPED_TRACE(redraw_off != 0 ? "_Redraw off" : "_Redraw on");
        Create("File");
        ui_inst_methods* dialog = _ui_krn_get_inst_methods(db_parent_key(Bar()));
        dialog_child_changed = dialog->child_changed;
        dialog->child_changed = CountingChildChanged;
        told = 0;
        if (redraw_off != 0) {
            ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::k_Redraw, 0, 0), 0);
        }
        for (const char* name : {"Edit", "View", "Help"}) {
            EXPECT_EQ(Op(kInsertItemOp, "File", intptr_t(name), 0), 0);
        }
        // The insertions take effect while _Redraw is off, but the parent is not told. Turning it
        // on again makes up for them with a single notice, after which the pending mark k_Changed
        // reads 0.
        EXPECT_EQ(told, redraw_off != 0 ? 0 : 3);
        if (redraw_off != 0) {
            ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::k_Redraw, 1, 0), 0);
            EXPECT_EQ(told, 1);
            EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_Changed), 0);
        }
        // Has to happen before the next round saves the method again. If that round met the
        // counting function in the table, it would store it as its own target and the function
        // would call itself without end.
        dialog->child_changed = dialog_child_changed;
        char16_t** labels = nullptr;
        // Four labels in both rounds: holding back the notice does not hold back the items.
        EXPECT_EQ(_ui_attr_retrieve(Bar(), uiattr::kLabels, &labels), 4);
        ui_testing::destroy_device(device);
        device.clear();
    }
}

// --- layout, pointer and keyboard

namespace win = plat::win;

// Reads 1 while the pane is posted and 0 when it is closed. The context menus Ctx and Own are
// panes too and are checked in the same way.
int Managed(const std::string& device, const char* pane) {
    return _ui_attr_retrieve_int(ui_testing::component(device, pane), uiattr::k_Managed);
}

// Adds simulated pointer and keyboard input. The helpers run the event loop to idle after an
// input, so that a test sees the settled state; a test that calls mouse_press or mouse_release
// itself has to do this on its own.
class MenuBarInput : public MenuBars {
protected:
    // The dialog made wide enough for its titles in one row.
    void CreateWide(const std::string& names = "File Edit View", const std::string& extra = "",
                    const std::string& more_panes = "") {
        Create(names, extra, more_panes);
        const std::string trail = "wide_" + device + ".txt";
        // Several tests click 300 to the right of and 120 below the File title to hit neither a
        // title nor a pane. Those offsets belong with this size, so a change here means looking at
        // them again.
        ui_testing::write_resize_trail(trail, device, 320, 160);
        ASSERT_TRUE(ui_testing::play_trail(trail).ok());
        ui_testing::run_until_idle();
    }
    // Gives a title's rectangle in screen coordinates, the ones the simulated pointer uses. The
    // bar must be laid out by then; on failure the test is marked as failed and the rectangle
    // stays zero.
    ui_krn_rect Title(int index) const {
        ui_krn_rect rect{0, 0, 0, 0};
        EXPECT_TRUE(menu_bar::ItemScreenRect(Bar(), index, &rect));
        return rect;
    }
    void PointAt(int index) const {
        const ui_krn_rect r = Title(index);
        // Aims at the middle of the title: with x 100 and width 40 the pointer goes to 120. A
        // mouse_press without coordinates then lands there, so tests call PointAt first.
        win::test::mouse_move(r.x + r.width / 2, r.y + r.height / 2);
        ui_testing::run_until_idle();
    }
    // The default action is a full press. To hold Alt during another key, a test sends `down` and
    // `up` as separate calls.
    static void Key(win::Uint vk, win::test::KeyAction action = win::test::KeyAction::press) {
        win::test::key(vk, action);
        ui_testing::run_until_idle();
    }
    std::string FocusName() const {
        const DBHandle focus = _ui_krn_get_focus(Bar());
        return focus != DB_NULL_HANDLE ? db_key_name(focus) : "";
    }
    // Returns null when the pane has no parts or no outer window, so callers check the pointer
    // before they read a position from it.
    uiNativeWindow* PaneWindow(const char* pane) const {
        const menu_pane::Parts* parts = menu_pane::PartsOf(ui_testing::component(device, pane));
        return parts != nullptr && parts->outer != nullptr ? parts->outer->window : nullptr;
    }
};

TEST_F(MenuBarInput, ANarrowBarWrapsItsTitlesIntoRowsOfEqualHeightAndAsksForOneRow) {
    Create();
    ui_testing::run_until_idle();
    ui_krn_size size{0, 0};
    ui_krn_size minimum{0, 0};
    // Asks the bar's own method for its preferred and its smallest size. With titles 30, 32 and 36
    // wide and 20 high, the preferred size is 98 by 20 and the smallest width is 36.
    ASSERT_EQ(_ui_krn_get_inst_methods(Bar())->get_size(Bar(), &size, &minimum), 0);
    int32_t* widths = nullptr;
    int32_t* heights = nullptr;
    ASSERT_EQ(_ui_attr_retrieve(Bar(), 696, &widths), 3);
    ASSERT_EQ(_ui_attr_retrieve(Bar(), 697, &heights), 3);
    EXPECT_EQ(size.width, widths[0] + widths[1] + widths[2]) << "the preferred size is one row";
    EXPECT_EQ(size.height, std::max({heights[0], heights[1], heights[2]}));
    EXPECT_EQ(minimum.width, std::max({widths[0], widths[1], widths[2]})) << "the widest title";
    // The dialog is only as wide as its OK button and widest title: one title a row.
    const ui_krn_rect file = Title(0);
    const ui_krn_rect edit = Title(1);
    const ui_krn_rect view = Title(2);
    // Equal x and a step in y show that the titles are stacked. In the example above the rows
    // start 20 apart and the bar is 60 high, although the height it asks for is 20.
    EXPECT_EQ(edit.x, file.x);
    EXPECT_EQ(edit.y - file.y, size.height) << "rows as high as the tallest title";
    EXPECT_EQ(view.y - edit.y, size.height);
    EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_Height), 3 * size.height);
}

TEST_F(MenuBarInput, APressPostsThePaneUnderItsTitleAndSlidingWithTheButtonHeldSwitchesPanes) {
    CreateWide();
    PointAt(0);
    win::test::mouse_press();
    ui_testing::run_until_idle();
    ASSERT_EQ(Managed(device, "File"), 1);
    const ui_krn_rect file = Title(0);
    const uiNativeWindow* pane = PaneWindow("File");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->x, file.x);
    EXPECT_EQ(pane->y, file.y + file.height) << "right under the title";
    // k_ValueChanged follows whether the pointer is inside the open pane. It is 0 here with the
    // pointer on the title; the test with the pushed-up pane further down sees it at 1.
    EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_ValueChanged), 0) << "the pointer is not in the pane";
    // No release comes between the press and this move, so the button is still down and the bar
    // has to switch panes from the movement alone.
    PointAt(1);
    EXPECT_EQ(Managed(device, "File"), 0);
    EXPECT_EQ(Managed(device, "Edit"), 1) << "the pane follows the title under the held button";
    EXPECT_EQ(Of(uiattr::k_SelectedNames), (Names{"Edit"}));
    win::test::mouse_release();
    ui_testing::run_until_idle();
    EXPECT_EQ(Managed(device, "Edit"), 1) << "released over the title the pane stays";
    // A click off the bar and the pane closes both and gives the focus back.
    win::test::mouse_press(MouseButton::left, file.x + 300, file.y + 120);
    win::test::mouse_release(MouseButton::left, file.x + 300, file.y + 120);
    ui_testing::run_until_idle();
    EXPECT_EQ(Managed(device, "Edit"), 0);
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty());
    EXPECT_EQ(FocusName(), "ok");
}

// A middle press while a pane is open closes the pane and the bar wherever it lands: on the open
// pane, on a title or off both.
TEST_F(MenuBarInput, AMiddlePressAnywhereClosesTheOpenMenus) {
    enum Where { kOnThePane, kOnATitle, kOffBoth };
    // The three places need a dialog each, since the press under test closes the menus. The point
    // off both is the default and the other two cases replace it.
    for (const Where where : {kOnThePane, kOnATitle, kOffBoth}) {
        CreateWide();
        PointAt(0);
        // A press and release on the title leaves its pane open with no button held, so the middle
        // press that follows starts from an ordinary open menu.
        win::test::mouse_press();
        win::test::mouse_release();
        ui_testing::run_until_idle();
        ASSERT_EQ(Managed(device, "File"), 1);
        const ui_krn_rect file = Title(0);
        const ui_krn_rect edit = Title(1);
        const uiNativeWindow* pane = PaneWindow("File");
        ASSERT_NE(pane, nullptr);
        int x = file.x + 300;
        int y = file.y + 120;
        if (where == kOnThePane) {
            x = pane->x + pane->width / 2;
            y = pane->y + pane->height / 2;
        } else if (where == kOnATitle) {
            x = edit.x + edit.width / 2;
            y = edit.y + edit.height / 2;
        }
        win::test::mouse_press(MouseButton::middle, x, y);
        win::test::mouse_release(MouseButton::middle, x, y);
        ui_testing::run_until_idle();
        EXPECT_EQ(Managed(device, "File"), 0) << "case " << int(where);
        EXPECT_EQ(Managed(device, "Edit"), 0) << "case " << int(where);
        EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty()) << "case " << int(where);
        ui_testing::destroy_device(device);
    }
}

TEST_F(MenuBarInput, AltBrowsesDownPostsEscapeClosesThePaneThenTheBar) {
    CreateWide();
    // The rows form one sequence: a step starts from the state the step before left, so they
    // cannot be reordered or dropped singly. In this sequence k_Shown is 0 while the bar is
    // browsed with no pane open, and 1 when a pane is open or the bar has been left.
    struct Step {
        const char* what;
        win::Uint vk;
        Names selected;
        int shown;
        int file_posted;
        int edit_posted;
    } steps[] = {
        {"Alt selects the first title without opening it", win::VK_MENU, {"File"}, 0, 0, 0},
        {"Down opens it", win::VK_DOWN, {"File"}, 1, 1, 0},
        {"Right opens the next title's pane", win::VK_RIGHT, {"Edit"}, 1, 0, 1},
        {"Escape closes the pane, the title stays", win::VK_ESCAPE, {"Edit"}, 0, 0, 0},
        {"Left walks without opening", win::VK_LEFT, {"File"}, 0, 0, 0},
        {"Left wraps round", win::VK_LEFT, {"View"}, 0, 0, 0},
        {"a second Escape leaves the bar", win::VK_ESCAPE, {}, 1, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Key(s.vk);
        EXPECT_EQ(Of(uiattr::k_SelectedNames), s.selected);
        EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_Shown), s.shown);
        EXPECT_EQ(Managed(device, "File"), s.file_posted);
        EXPECT_EQ(Managed(device, "Edit"), s.edit_posted);
    }
    EXPECT_EQ(FocusName(), "ok") << "the focus came back";
}

TEST_F(MenuBarInput, DownHighlightsTheFirstEntryAndSelectableNamesAreSkippedAndDrawnDisabled) {
    CreateWide("File Edit View", "(bar.SelectableNames \"File\" \"View\")");
    Key(win::VK_MENU);
    Key(win::VK_DOWN);
    // Selection 0 is the pane's first entry, highlighted because the pane was opened from the
    // keyboard.
    EXPECT_EQ(_ui_attr_retrieve_int(ui_testing::component(device, "File"), uiattr::k_MenuSelection), 0);
    Key(win::VK_RIGHT);
    EXPECT_EQ(Of(uiattr::k_SelectedNames), (Names{"View"})) << "Edit is skipped";
    Key(win::VK_ESCAPE);
    Key(win::VK_ESCAPE);
    int32_t* looks = nullptr;
    // Six values are held per title, 18 for three titles. The value read is number 2 of a title's
    // six: index 2 for File and 6 + 2 = 8 for Edit. File's 1 beside Edit's 0 shows that the
    // difference comes from SelectableNames.
    ASSERT_EQ(_ui_attr_retrieve(Bar(), uiattr::k_StyleStates, &looks), 18);
    EXPECT_EQ(looks[6 + 2], 0) << "Edit was drawn not selectable";
    EXPECT_EQ(looks[2], 1);
    PointAt(1);
    win::test::mouse_press();
    win::test::mouse_release();
    ui_testing::run_until_idle();
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty()) << "Edit ignores the pointer";
}

TEST_F(MenuBarInput, ASharedMnemonicCyclesWithoutOpeningAndAUniqueOneOpens) {
    // Builds its own text because the labels made by Create contain no "&". The letter after that
    // sign is the title's mnemonic: F for "&File", O for "F&onts" and V for "&View".
    device = "mn" + std::to_string(++made);
    const std::string text = "(Dialog " + device + " (Components (MenuBar bar File Fonts View) (PushButton ok))"
                             " (Resources (.Label \"Keys\") (ok.Label \"OK\") (.Layout (Grid (Rows 1) (Cols 1) ok))))"
                             " (MenuPane File (Components (PushButton a)) (Resources (.Label \"&File\") (a.Label \"A\")))"
                             " (MenuPane Fonts (Components (PushButton b)) (Resources (.Label \"F&onts\") (b.Label \"B\")))"
                             " (MenuPane View (Components (PushButton c)) (Resources (.Label \"&View\") (c.Label \"C\")))";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    const std::string trail = "wide_" + device + ".txt";
    ui_testing::write_resize_trail(trail, device, 320, 160);
    ASSERT_TRUE(ui_testing::play_trail(trail).ok());
    // Fonts's letter is O: make it share F by relabelling.
    ASSERT_EQ(ui_modify(device.c_str(), "Fonts", uiattr::kLabel, u"&Fonts", 0), 0);
    // The label was changed on the pane, and the bar is told through child_resized so that it
    // takes up the new label and its letter.
    ASSERT_EQ(_ui_krn_get_inst_methods(Bar())->child_resized(Bar(), ui_testing::component(device, "Fonts")), 0);
    ui_testing::run_until_idle();
    struct Step {
        const char* what;
        win::Uint vk;
        Names selected;
        int posted;
    } steps[] = {
        {"Alt+F selects File without opening", 'F', {"File"}, 0},
        {"Alt+F again moves to Fonts", 'F', {"Fonts"}, 0},
        {"and back to File", 'F', {"File"}, 0},
    };
    // Alt goes down before the letter and up after it. Two titles share F, so the selection moves
    // on to the next of them and wraps from Fonts back to File. The two posted flags are added up:
    // a sum of 0 means that neither pane opened.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Key(win::VK_MENU, win::test::KeyAction::down);
        Key(s.vk);
        Key(win::VK_MENU, win::test::KeyAction::up);
        EXPECT_EQ(Of(uiattr::k_SelectedNames), s.selected);
        EXPECT_EQ(Managed(device, "File") + Managed(device, "Fonts"), s.posted);
    }
    // Sent without Alt. The bar is still being browsed after the last step, with File selected,
    // and takes the letter directly.
    Key('V');
    EXPECT_EQ(Of(uiattr::k_SelectedNames), (Names{"View"}));
    EXPECT_EQ(Managed(device, "View"), 1) << "a letter no other title has opens its pane";
}

} // namespace

namespace {

// A bar whose File pane holds six entries and Edit four, the dialog moved to `y` on the screen given.
class TallPane : public MenuBarInput {
protected:
    void CreateAt(int y, const std::string& screen) {
        device = "tp" + std::to_string(++made);
        const std::string text =
            "(Dialog " + device + " (Components (MenuBar bar File Edit) (PushButton ok))"
            " (Resources (.Label \"Tall\") (ok.Label \"OK\") (.Layout (Grid (Rows 1) (Cols 1) ok))))"
            " (MenuPane File (Components (PushButton a) (PushButton b) (PushButton c) (PushButton d)"
            " (PushButton e2) (PushButton f2)) (Resources (.Label \"File\") (a.Label \"A\") (b.Label \"B\")"
            " (c.Label \"C\") (d.Label \"D\") (e2.Label \"E\") (f2.Label \"F\")))"
            " (MenuPane Edit (Components (PushButton e) (PushButton f) (PushButton g) (PushButton h))"
            " (Resources (.Label \"Edit\") (e.Label \"E\") (f.Label \"F\") (g.Label \"G\") (h.Label \"H\")))";
        // The screen size is set before the dialog is created and moved, because where a pane can
        // open depends on the room left on the screen.
        ASSERT_TRUE(win::test::set_screen(screen));
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
        const std::string trail = "wide_" + device + ".txt";
        ui_testing::write_resize_trail(trail, device, 200, 40);
        ASSERT_TRUE(ui_testing::play_trail(trail).ok());
        // Moves the dialog to x 100 and the given y. It comes after the resize, so the final size
        // is known when the test starts to point at titles.
        ASSERT_EQ(ui_do_operation(device.c_str(), device.c_str(), 2157, 100, y), 0);
        ui_testing::run_until_idle();
        // The first entries of the two panes count their activation. The counter is static and
        // shared by the tests of this fixture, so it is set to zero last.
        for (const char* entry : {"a", "e"}) {
            ASSERT_EQ(ui_add_action(device.c_str(), entry, UI_ACTIVATE_ACTION, Count, nullptr, nullptr), 0);
        }
        activated = 0;
    }
    void TearDown() override {
        // The screen size is not part of the dialog and would outlast it. TearDown also runs when
        // a test stops at an assertion, so the small screen of one test does not reach the next.
        win::test::set_screen("1280x1024");
        MenuBarInput::TearDown();
    }
    static int Count(void*, void*) {
        ++activated;
        return 0;
    }
    static inline int activated = 0;
};

TEST_F(TallPane, APaneWithoutRoomBelowOpensAboveTheTitle) {
    // With y at 960 on a screen of 1024, 64 pixels remain for the dialog's own caption and bar and
    // for a pane of six entries. The pane then has to go above, its lower edge on the title's
    // upper edge.
    CreateAt(960, "1280x1024");
    PointAt(0);
    win::test::mouse_press();
    win::test::mouse_release();
    ui_testing::run_until_idle();
    ASSERT_EQ(Managed(device, "File"), 1);
    const ui_krn_rect title = Title(0);
    const uiNativeWindow* pane = PaneWindow("File");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->y + pane->height, title.y) << "above the title";
    // The first Escape closes the pane and the second leaves the bar.
    Key(win::VK_ESCAPE);
    Key(win::VK_ESCAPE);
}

// Sliding back onto File, whose pane fits neither below nor above its title: switched without
// animation it is pushed up into the screen, over the title and the pointer (Edit's pane went beside
// its title); the release of the press that opened the menus then picks nothing.
TEST_F(TallPane, APanePushedOverTheTitleIgnoresTheOpeningRelease) {
    CreateAt(0, "1280x100");
    // The press happens on Edit, so the button is already held when the pointer reaches File.
    // File's pane is thus opened by sliding and not by a press of its own.
    PointAt(1);
    win::test::mouse_press();
    ui_testing::run_until_idle();
    ASSERT_EQ(Managed(device, "Edit"), 1);
    PointAt(0);
    ASSERT_EQ(Managed(device, "File"), 1);
    const uiNativeWindow* pane = PaneWindow("File");
    ASSERT_NE(pane, nullptr);
    const ui_krn_rect title = Title(0);
    EXPECT_EQ(pane->x, title.x) << "not moved beside the title";
    EXPECT_LE(pane->y, title.y) << "pushed up over the title";
    EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_ValueChanged), 1) << "the pointer is inside the pane";
    // The pointer is over the pane now, and an ordinary release there could pick an entry. The
    // checks want no activation, the pane still open and k_ValueChanged back at 0 although the
    // pointer has not moved.
    win::test::mouse_release();
    ui_testing::run_until_idle();
    EXPECT_EQ(activated, 0) << "the opening release";
    EXPECT_EQ(Managed(device, "File"), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_ValueChanged), 0);
    Key(win::VK_ESCAPE);
    Key(win::VK_ESCAPE);
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty());
}

} // namespace

namespace {

TEST_F(MenuBarInput, TheItemUnderAPointItsRectangleAndTheOpenPanesScreenRectangle) {
    CreateWide();
    int32_t* widths = nullptr;
    ASSERT_EQ(_ui_attr_retrieve(Bar(), 696, &widths), 3);
    struct Case {
        int x;
        const char* name;
    } cases[] = {{1, "File"}, {widths[0] + 1, "Edit"}, {widths[0] + widths[1] + widths[2] + 5, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const ui_krn_point point{c.x, 2};
        // Starts as a pointer that is neither null nor usable, so that the null expected right of
        // the titles must have been written by the operation.
        char* name = reinterpret_cast<char*>(1);
        ASSERT_EQ(Op(2101, reinterpret_cast<const char*>(&point), intptr_t(&name)), 0);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << "right of the titles";
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
            freemem(name);
        }
    }
    ui_krn_rect rect{-1, -1, -1, -1};
    ASSERT_EQ(ui_do_operation(device.c_str(), "bar", kItemInquireOp, "Edit", uiattr::k_Rectangle, &rect, 0), 0);
    // The rectangle is in the bar's coordinates: Edit begins where File's width ends. The
    // operation for the open pane answers in screen coordinates instead, as the comparison with
    // the pane's window shows.
    EXPECT_EQ(rect.x, widths[0]);
    EXPECT_EQ(rect.width, widths[1]);
    ui_krn_rect open{0, 0, 0, 0};
    EXPECT_EQ(Op(2088, reinterpret_cast<const char*>(&open)), -1) << "no title is open";
    ASSERT_EQ(_ui_krn_do_operation_v(Bar(), 2024, "View"), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(Op(2088, reinterpret_cast<const char*>(&open)), 0);
    const uiNativeWindow* pane = PaneWindow("View");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(open.x, pane->x);
    EXPECT_EQ(open.y, pane->y);
    EXPECT_EQ(open.height, pane->height);
    ASSERT_EQ(_ui_krn_do_operation_v(Bar(), 2025), 0);
}

TEST_F(MenuBarInput, ADragHeldOverATitleKeepsOnlyThatTitlesPaneOpen) {
    CreateWide();
    int32_t* widths = nullptr;
    ASSERT_EQ(_ui_attr_retrieve(Bar(), 696, &widths), 3);
    const int off = widths[0] + widths[1] + widths[2] + 5;
    struct Case {
        int operation;
        int x;
        int title;
        int file_open;
    } cases[] = {
        {2122, 1, 0, 1},             // over the open title: its pane stays
        {2123, widths[0] + 1, 1, 0}, // over another title: the open pane closes
        {2123, off, -1, 0},          // off the titles: every menu closes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // A round opens File afresh and closes it at the end, so that the three drags start from
        // the same state whatever the one before did to the menus.
        ASSERT_EQ(_ui_krn_do_operation_v(Bar(), 2024, "File"), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(Managed(device, "File"), 1);
        int over = -1;
        ASSERT_EQ(_ui_krn_do_operation_v(Bar(), c.operation, c.x, 2, &over), 0);
        ui_testing::run_until_idle();
        // `over` tells whether the point was on a title. Off the titles it is 0 and both index
        // attributes read -1; on Edit it is 1 and they read 1.
        EXPECT_EQ(over, c.title >= 0 ? 1 : 0);
        EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_DropItemIndex), c.title);
        EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_LastEnteredItemId), c.title);
        EXPECT_EQ(Managed(device, "File"), c.file_open);
        ASSERT_EQ(_ui_krn_do_operation_v(Bar(), 2025), 0);
        ui_testing::run_until_idle();
    }
}

TEST_F(MenuBarInput, ARightPressInAnOpenPaneShowsItsContextMenuAndTheBarHoldsOnAfterIt) {
    // The File pane's entry has no menu of its own: the pane's context menu is shown.
    CreateWide("File Edit View", "",
               " (MenuPane Ctx (Components (PushButton CtxItem)) (Resources (.Label \"Ctx\")"
               " (CtxItem.Label \"Copy\")))");
    ASSERT_EQ(ui_modify(device.c_str(), "File", uiattr::kPopupMenu, "Ctx", 0), 0)
        << "the File pane names its context menu";
    PointAt(0);
    win::test::mouse_press();
    win::test::mouse_release();
    ui_testing::run_until_idle();
    ASSERT_EQ(Managed(device, "File"), 1);
    const uiNativeWindow* pane = PaneWindow("File");
    ASSERT_NE(pane, nullptr);
    const int px = pane->x + pane->width / 2;
    // Close to the pane's upper edge, on its single entry. The next test uses the same point and
    // gets the entry's own menu there.
    const int py = pane->y + 6;
    // Noted with File already open, so the later comparison asks for the focus as it was just
    // before the context menu, not as it was before the bar was used.
    const std::string focus = FocusName();
    win::test::mouse_press(MouseButton::right, px, py);
    ui_testing::run_until_idle();
    EXPECT_EQ(Managed(device, "Ctx"), 1) << "the context menu of the pane under the press";
    EXPECT_EQ(Managed(device, "File"), 1) << "the open pane stays under it";
    EXPECT_EQ(Of(uiattr::k_SelectedNames), (Names{"File"}));
    win::test::mouse_release(MouseButton::right, px, py);
    ui_testing::run_until_idle();
    // Closed without a choice: the bar takes the focus and the pointer back, File still open.
    ASSERT_EQ(_ui_krn_do_operation_v(ui_testing::component(device, "Ctx"), 2025), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Managed(device, "Ctx"), 0);
    EXPECT_EQ(Managed(device, "File"), 1);
    // The context menu had taken over pointer and keyboard. Once it is closed, both must be back
    // with the bar's main view, or the File pane would stay on the screen without answering to
    // input.
    EXPECT_EQ(_ui_view_get_grab(), menu_bar::MainView(Bar()));
    EXPECT_EQ(_ui_view_get_focus(), menu_bar::MainView(Bar()));
    EXPECT_EQ(FocusName(), focus);
    // A right press off the titles and the pane closes the bar.
    const ui_krn_rect file = Title(0);
    win::test::mouse_press(MouseButton::right, file.x + 300, file.y + 120);
    win::test::mouse_release(MouseButton::right, file.x + 300, file.y + 120);
    ui_testing::run_until_idle();
    EXPECT_EQ(Managed(device, "File"), 0);
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty());
}

// An entry that names its own context menu shows that one, not the pane's.
TEST_F(MenuBarInput, ARightPressOnAnEntryWithItsOwnContextMenuShowsThatMenu) {
    CreateWide("File Edit View", "",
               " (MenuPane Ctx (Components (PushButton CtxItem)) (Resources (.Label \"Ctx\")"
               " (CtxItem.Label \"Copy\")))"
               " (MenuPane Own (Components (PushButton OwnItem)) (Resources (.Label \"Own\")"
               " (OwnItem.Label \"Paste\")))");
    // The pane and its entry name different menus. Ctx staying closed then proves that the entry's
    // menu takes the place of the pane's and is not shown in addition to it.
    ASSERT_EQ(ui_modify(device.c_str(), "File", uiattr::kPopupMenu, "Ctx", 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "FileItem", uiattr::kPopupMenu, "Own", 0), 0);
    PointAt(0);
    win::test::mouse_press();
    win::test::mouse_release();
    ui_testing::run_until_idle();
    ASSERT_EQ(Managed(device, "File"), 1);
    const uiNativeWindow* pane = PaneWindow("File");
    ASSERT_NE(pane, nullptr);
    const int px = pane->x + pane->width / 2;
    const int py = pane->y + 6;
    // The bar's own handling of a right press while it holds the pointer.
    menu_bar::RightPress(Bar(), px, py);
    ui_testing::run_until_idle();
    EXPECT_EQ(Managed(device, "Own"), 1) << "the entry's own context menu";
    EXPECT_EQ(Managed(device, "Ctx"), 0);
    EXPECT_EQ(Managed(device, "File"), 1);
    ASSERT_EQ(_ui_krn_do_operation_v(ui_testing::component(device, "Own"), 2025), 0);
    ui_testing::run_until_idle();
}

// An ancestor drawn over the bar hears when the bar is hidden or shown.
TEST_F(MenuBars, AnOverlappingAncestorHearsWhenTheBarIsHiddenOrShown) {
    Create();
    ui_testing::run_until_idle();
    OverlapListener ancestor(Bar(), ui_testing::component(device, device));
    for (const int visible : {0, 1}) {
        // Empties the count before the change, so that what is read afterwards belongs to this
        // change alone. Hiding comes first, which makes the second round a real change back to
        // visible.
        ancestor.Take();
        ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::kVisible, visible, 0), 0);
        EXPECT_GT(ancestor.Take(), 0) << "Visible " << visible;
    }
}

// The bar's cursor images are loaded with it and let go with it.
TEST_F(MenuBars, TheCursorImagesLiveAsLongAsTheBar) {
    // The cursor's name contains the number that Create is about to use. A name used by one test
    // alone means that the image was not already loaded for another bar.
    const std::string cursor = "bar_cursor_" + std::to_string(made + 1);
    Create("File Edit", "(bar.Cursor \"" + cursor + "\")");
    EXPECT_NE(_ui_image_handle_by_name(cursor.c_str()), 0u) << "loaded at creation";
    // Has to exist before the dialog is destroyed in order to notice the images let go then. The
    // loop is run to idle before the result is read.
    const ImagesLetGo let_go;
    ui_testing::destroy_device(device);
    device.clear();
    ui_testing::run_until_idle();
    EXPECT_TRUE(let_go.Holds(cursor)) << "let go with the bar";
}

// Two bars of one dialog both hear its look notices, and the first one gone leaves the other's.
TEST_F(MenuBars, EveryBarOfTheDialogHearsTheLookNotices) {
    // Written out here because Create makes a dialog with one bar. Both bars are placed in the
    // grid, and the names are split so that no pane serves two bars.
    device = "b" + std::to_string(++made);
    std::string text = "(Dialog " + device + " (Components (MenuBar bar File Edit) (MenuBar second View Help)" +
                       " (PushButton ok)) (Resources (.Label \"Bars\") (ok.Label \"OK\")" +
                       " (.Layout (Grid (Rows 1 1 1) (Cols 1) bar second ok))))";
    for (const char* pane : {"File", "Edit", "View", "Help"}) {
        text += std::string(" (MenuPane ") + pane + " (Components (PushButton " + pane + "Item)) (Resources (.Label \"" +
                pane + "\") (" + pane + "Item.Label \"Item\")))";
    }
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    const DBHandle dialog = ui_testing::component(device, device);
    const DBHandle second = ui_testing::component(device, "second");
    // Notice 129 sets k_MixedValue to 1 on a bar that hears it, and 128 sets it back to 0.
    ASSERT_EQ(_ui_krn_callback_with_data(dialog, 129, 1), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_MixedValue), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(second, uiattr::k_MixedValue), 1);
    ASSERT_EQ(_ui_krn_destroy_sub_tree(Bar()), 0);
    ui_testing::run_until_idle();
    // The second bar still has the 1 from before, so reading 0 afterwards shows that it heard this
    // notice after the first bar was gone.
    ASSERT_EQ(_ui_krn_callback_with_data(dialog, 128, 1), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(second, uiattr::k_MixedValue), 0) << "the remaining bar still hears";
}

TEST_F(MenuBars, TheDialogsTwoLookNoticesSetTheMixedValueUntilTheBarIsGone) {
    Create();
    const DBHandle dialog = ui_testing::component(device, device);
    ASSERT_EQ(_ui_krn_action_is_set(dialog, 128), 1);
    ASSERT_EQ(_ui_krn_action_is_set(dialog, 129), 1);
    // The order makes a change out of each notice: the value goes to 1, to 0 and to 1 again, so a
    // notice that was missed would leave the wrong value behind.
    for (const int action : {129, 128, 129}) {
        ASSERT_EQ(_ui_krn_callback_with_data(dialog, action, 1), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_MixedValue), action == 129 ? 1 : 0) << action;
    }
    ASSERT_EQ(_ui_krn_destroy_sub_tree(Bar()), 0);
    ui_testing::run_until_idle();
    // Before the bar was destroyed both actions were set on the dialog. They must go with the bar,
    // since the dialog lives on and would otherwise call on behalf of a bar that no longer exists.
    EXPECT_EQ(_ui_krn_action_is_set(dialog, 128), 0) << "a destroyed bar leaves no notice behind";
    EXPECT_EQ(_ui_krn_action_is_set(dialog, 129), 0);
}

} // namespace

namespace {

TEST_F(MenuBarInput, ALargerFontMeasuresTheTitlesAgainAndTheBarGrows) {
    CreateWide();
    int32_t* widths = nullptr;
    ASSERT_EQ(_ui_attr_retrieve(Bar(), 696, &widths), 3);
    // The width is kept as a number, because `widths` is fetched again after the font change and
    // would then give the new value.
    const int32_t file_before = widths[0];
    const int height_before = _ui_attr_retrieve_int(Bar(), uiattr::k_Height);
    // Called directly and not through Op, since the size is a double and Op can pass on integers
    // alone.
    ASSERT_EQ(ui_do_operation(device.c_str(), "bar", 2121, "DejaVu Sans", 1, 24.0), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_attr_retrieve(Bar(), 696, &widths), 3);
    EXPECT_GT(widths[0], file_before);
    EXPECT_GT(_ui_attr_retrieve_int(Bar(), uiattr::k_Height), height_before) << "the bar laid itself out again";
    EXPECT_GT(Title(1).x, Title(0).x + file_before) << "Edit moved right";
}

// The text a point over the bar shows: the title's rectangle, its label and its own help, or the bar's
// help for a title without one; nothing right of the titles.
TEST_F(MenuBarInput, TheDisplayTextOfATitleIsItsLabelAndItsHelp) {
    CreateWide();
    // Edit's own help is empty, which makes it the case where the bar's general help steps in.
    const char16_t* helps[] = {u"Files", u"", u"Looks"};
    ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::kItemHelpText, 3, helps, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::kHelpText, u"The bar", 0), 0);
    int32_t* widths = nullptr;
    ASSERT_EQ(_ui_attr_retrieve(Bar(), 696, &widths), 3);
    const struct {
        int x;
        const char16_t* label;
        const char16_t* help;
        int rect_x;
        int rect_width;
    } cases[] = {
        {1, u"File", u"Files", 0, widths[0]},
        {widths[0] + 1, u"Edit", u"The bar", widths[0], widths[1]},
        {widths[0] + widths[1] + widths[2] + 5, nullptr, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const ui_krn_point point{c.x, 2};
        // Starts at -1, while the point right of the titles is expected to give zeros: the
        // operation clears the rectangle there and does not leave it alone.
        ui_krn_rect rect{-1, -1, -1, -1};
        char16_t* label = nullptr;
        char16_t* help = nullptr;
        ASSERT_EQ(Op(2309, reinterpret_cast<const char*>(&point), intptr_t(&rect), intptr_t(&label),
                     intptr_t(&help)),
                  0);
        EXPECT_EQ(rect.x, c.rect_x);
        EXPECT_EQ(rect.width, c.rect_width);
        // Compares first whether both are null. The texts are compared only when both exist, so a
        // missing label is reported as a failure and is not read.
        EXPECT_EQ(label == nullptr, c.label == nullptr);
        EXPECT_EQ(help == nullptr, c.help == nullptr);
        if (label != nullptr && c.label != nullptr) {
            EXPECT_EQ(std::u16string(label), std::u16string(c.label));
        }
        if (help != nullptr && c.help != nullptr) {
            EXPECT_EQ(std::u16string(help), std::u16string(c.help));
        }
        freemem(label);
        freemem(help);
    }
}

// Opening a title's menu changes the title's look: with a time from the style it cross-fades over
// that time, without one it changes at once. The OK button is kept from the focus: a focused button
// loses its focus mark while a menu is open and fades too.
TEST_F(MenuBars, AChangeOfATitlesLookTheStyleTimesCrossFades) {
    for (const int ms : {0, 150}) {
        SCOPED_TRACE(ms);
        Create("File Edit View", "(.AutoFocus 0)");
        ui_testing::run_until_idle();
        {
            // Gives the bar's style the time `ms` and notes the fades that start. The inner block
            // ends its life before the dialog is destroyed and before the next round asks for
            // another time.
            FadeRecorder fades(_ui_attr_retrieve_int(Bar(), uiattr::k_StyleID), ms);
            ASSERT_TRUE(fades.valid());
            ASSERT_EQ(_ui_krn_do_operation_v(Bar(), 2024, "Edit"), 0);
            ui_testing::run_until_idle();
            if (ms == 0) {
                EXPECT_TRUE(fades.durations.empty());
            } else {
                // The list must hold exactly one entry, so a fade of anything else in the dialog
                // would fail the test as well as a missing one.
                EXPECT_EQ(fades.durations, std::vector<int>{ms}) << "the opened title fades in";
            }
            EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2025), 0);
            ui_testing::run_until_idle();
            // Closing the menu can start a fade of its own. The recorder finishes what is running,
            // and after the loop is idle no transition may be left in use.
            fades.Finish();
            ui_testing::run_until_idle();
            EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
        }
        ui_testing::destroy_device(device);
        device.clear();
        ui_testing::run_until_idle();
    }
}

} // namespace

namespace {

// Tutorial playback shows a recorded title action where it happened: the pointer to the title's
// middle, its help told, the value set; a selection ends with the pause between replayed steps and a
// refused one moves nothing.
TEST_F(MenuBarInput, AReplayedTitleActionPointsAtTheTitleFirst) {
    CreateWide();
    const char16_t* helps[] = {u"Files", u"Changes", u"Looks"};
    ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::kItemHelpText, 3, helps, 0), 0);
    const auto pointer = [] {
        win::Point at{};
        EXPECT_TRUE(win::GetCursorPos(&at));
        return at;
    };
    // The same middle that PointAt aims at, in screen coordinates, so that it can be compared with
    // the cursor position.
    const auto centre = [this](int index) {
        const ui_krn_rect r = Title(index);
        return win::Point{r.x + r.width / 2, r.y + r.height / 2};
    };
    const auto help = [this] {
        const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Bar(), uiattr::kHelpText));
        return std::u16string(text != nullptr ? text : u"");
    };
    const int pause = _ui_delay_wait(-32768);
    // With a pause of zero the time check below would hold for a replay that did not wait at all.
    ASSERT_GT(pause, 0);
    const char* edit[] = {"Edit"};
    const uint64_t before = plat::clock::tick_peek_ms();
    // After the action id come the arguments of that action: a count and names for a selection, an
    // item index for the actions in the table below, and nothing for Close and Exit.
    ASSERT_EQ(_ui_krn_do_operation_v(Bar(), 2182, UI_SELECT_ACTION, 1, edit), 0);
    // A lower bound only, so a slow machine does not fail the test. The clock is read before the
    // loop runs on, which puts the pause inside the operation itself.
    EXPECT_GE(plat::clock::tick_peek_ms() - before, uint64_t(pause));
    ui_testing::run_until_idle();
    EXPECT_EQ(Of(uiattr::k_SelectedNames), Names{"Edit"});
    EXPECT_EQ(pointer().x, centre(1).x);
    EXPECT_EQ(pointer().y, centre(1).y);
    EXPECT_EQ(help(), u"Changes");
    const char* ghost[] = {"Ghost"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2182, UI_SELECT_ACTION, 1, ghost), -1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(pointer().x, centre(1).x) << "a refused name moves nothing";
    EXPECT_EQ(Of(uiattr::k_SelectedNames), Names{"Edit"});
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2182, UI_CLOSE_ACTION), 0);
    EXPECT_EQ(Of(uiattr::k_SelectedNames), Names{"Edit"}) << "Close leaves it to the pane's own line";
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2182, UI_EXIT_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Of(uiattr::k_SelectedNames), Names{}) << "Exit closes the bar";

    // The rows build on one another through the help text. The drag on item 0 sets "Files", and
    // the two drop rows expect it to stay although they point at items 1 and 2, whose own helps
    // are "Changes" and "Looks".
    const struct {
        int action;
        int attribute;
        int index;
        const char16_t* help;
    } cases[] = {
        {UI_RBUTTON_ARM_ACTION, uiattr::k_LastEnteredItemId, 2, u"Looks"},
        {UI_DRAG_ACTION, uiattr::k_DragItemIndex, 0, u"Files"},
        {UI_DROP_ACTION, uiattr::k_DropItemIndex, 1, u"Files"},
        {UI_DRAG_OVER_ACTION, uiattr::k_DropItemIndex, 2, u"Files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_EQ(_ui_krn_do_operation_v(Bar(), 2182, c.action, c.index), 0);
        EXPECT_EQ(_ui_attr_retrieve_int(Bar(), c.attribute), c.index);
        EXPECT_EQ(pointer().x, centre(c.index).x);
        EXPECT_EQ(help(), c.help) << "drops tell no help";
    }
}

} // namespace
