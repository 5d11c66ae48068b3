// ToolBar in dialogs from resource text: its chevron and chevron menu, the item operations and their
// refusals, ItemVisible, inquiry, the single line against the dialog's width and the looks.
#include "ui/testing/fixture.h"
#include "ui/menus/tests/cursor_loads.h"

#include "ui/menus/tests/attribute_list_kinds.h"

#include "ui/menus/tests/part_contexts.h"
#include "ui/menus/tests/reported.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/menu_stack.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/native/views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using Names = std::vector<std::string>;

// Numbers handed to Operation(), which passes them on to ui_do_operation. kMenuPopupOp and
// kMenuCloseOp travel as an argument instead: kItemDoOperationOp takes one of them as the
// operation to carry out on the chevron or its menu.
enum : int {
    kInsertComponentOp = 2054,
    kDeleteComponentOp = 2085,
    kMoveComponentOp = 2086,
    kItemModifyOp = 2201,
    kItemDoOperationOp = 2287,
    kGetNominalSizeOp = 2274,
    kMenuPopupOp = 2024,
    kMenuCloseOp = 2025,
};

// Sub-component positions for Sub(), valid for a bar that has a chevron. They are not indexes into
// child_names, where the same two children stand at 0 and 1.
enum : int { kChevronMenu = 1, kChevron = 2 };
// The style part of a horizontal bar's frame.
constexpr int kToolBarHorzPart = 177;

// A test works on one dialog at a time, named by device. The helpers find the bar and its items
// through that name, so device must be set, normally by Create(), before they are called.
class ToolBars : public ::testing::Test {
protected:
    // gtest runs this once before the suite's first test, so the tests share one started UI and
    // each has to take down its own dialog.
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    // A dialog of one tool bar of the buttons One, Two and Three above OK; every dialog gets a new name.
    void Create(const std::string& bar_resources = "(.Collapsable 0)", const std::string& more_items = "") {
        device = "t" + std::to_string(++made);
        // bar_resources replaces the default text rather than adding to it, so a caller that wants
        // a chevron has to repeat (.Collapsable 0); with "" the bar comes out collapsable and has
        // none. more_items go after Three, and their resources can be given in bar_resources, as
        // with (four.Label ...).
        const std::string text =
            "(Dialog " + device +
            " (Components (SubToolBar tb) (PushButton ok))"
            " (Resources (.Label \"Tools\") (ok.Label \"OK\") (.Layout (Grid (Rows 1 1) (Cols 1) tb ok))))"
            " (ToolBar tb (Components (PushButton one) (PushButton two) (PushButton three)" +
            more_items +
            ")"
            " (Resources " +
            bar_resources + " (one.Label \"One\") (two.Label \"Two\") (three.Label \"Three\")))";
        // A failed ASSERT leaves Create() alone, not the calling test, which goes on to its next
        // line.
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
        ui_testing::run_until_idle();
    }
    // An empty device means that there is nothing to destroy, either because no dialog was made or
    // because the test has destroyed its own and cleared the name.
    void TearDown() override {
        if (!device.empty()) {
            ui_testing::destroy_device(device);
        }
    }
    // The name is looked up afresh at every call, so a deleted item answers DB_NULL_HANDLE instead
    // of an old handle.
    DBHandle C(const std::string& name) const { return ui_testing::component(device, name); }
    DBHandle Bar() const { return C("tb"); }
    DBHandle Sub(int position) const { return _ui_krn_get_sub_component(Bar(), position); }
    int Int(DBHandle key, int attribute) const { return _ui_attr_retrieve_int(key, attribute); }
    int Width(const std::string& name) const { return Int(C(name), uiattr::k_Width); }
    int ChevronWidth() const { return Int(Sub(kChevron), uiattr::k_Width); }
    // A null pointer becomes "", so an unset string and an empty one look alike here. The text is
    // copied, and the result stays good when the attribute changes later.
    std::string Text(DBHandle key, int attribute) const {
        const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(key, attribute));
        return text != nullptr ? text : "";
    }
    // The resize is played from a trail file. The idle run afterwards matters, because callers
    // read positions and widths straight away and need the new layout to be finished.
    void Resize(int width, int height) {
        const std::string trail = "size_" + device + ".txt";
        ui_testing::write_resize_trail(trail, device, width, height);
        ASSERT_TRUE(ui_testing::play_trail(trail).ok());
        ui_testing::run_until_idle();
    }
    // Names and pointers are passed as intptr_t. Arguments left out are zeros and a last 0 follows
    // f, so an attribute list that starts at e, with its value in f, is properly ended.
    int Operation(int operation, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0, intptr_t d = 0,
                  intptr_t e = 0, intptr_t f = 0) {
        return ui_do_operation(device.c_str(), "tb", operation, a, b, c, d, e, f, 0);
    }
    // Popup is addressed to the menu pane but close to the cascade button. Both go through the
    // bar's kItemDoOperationOp, which takes these dotted names and refuses an ordinary item such
    // as "one".
    int OpenChevron() { return Operation(kItemDoOperationOp, intptr_t(".ToolBarMenu"), kMenuPopupOp); }
    int CloseChevron() { return Operation(kItemDoOperationOp, intptr_t(".ToolBarCascade"), kMenuCloseOp); }
    std::string device;
    // Static because gtest builds a new fixture object for each test; a counter in the object
    // would start again and hand out t1 every time.
    static inline int made = 0;
};

// The chevron's two dotted children come before the items. A bar whose children equal this list
// has all three buttons on itself and none in the chevron's menu.
const Names kAllChildren = {".ToolBarMenu", ".ToolBarCascade", "one", "two", "three"};

TEST_F(ToolBars, ANonCollapsableBarMakesAHiddenChevronPointingAlongItsLine) {
    struct Case {
        const char* resources;
        const char* image;
    } cases[] = {
        {"(.Collapsable 0)", "UI ToolBar right image"},
        {"(.Collapsable 0) (.Orientation 1)", "UI ToolBar down image"},
    };
    for (const Case& c : cases) {
        Create(c.resources);
        EXPECT_EQ(ui_testing::child_names(Bar()), kAllChildren) << c.resources;
        EXPECT_EQ(_ui_krn_get_class_id(Sub(kChevronMenu)), UI_CLASS_MENU_PANE);
        EXPECT_EQ(_ui_krn_get_class_id(Sub(kChevron)), UI_CLASS_CASCADE_BUTTON);
        EXPECT_EQ(Int(Sub(kChevron), uiattr::kVisible), 0) << "everything fits: " << c.resources;
        EXPECT_EQ(Text(Sub(kChevron), uiattr::kUnselected_image), c.image);
        // -1 stands for no obscured child. Otherwise the number is a position among the items,
        // with the dotted children left out: 1 means that Two is the first one to go, 2 that it is
        // Three.
        EXPECT_EQ(Int(Bar(), uiattr::k_FirstObscuredChild), -1);
        // The next Create() overwrites device, after which TearDown could not reach this dialog
        // any more. Clearing the name keeps it from being destroyed twice.
        ui_testing::destroy_device(device);
        device.clear();
    }
    Create("");
    EXPECT_EQ(ui_testing::child_names(Bar()), (Names{"one", "two", "three"}))
        << "a collapsable bar has no chevron";
}

TEST_F(ToolBars, TheChevronTakesWhatDoesNotFitAndGivesItBackWhenTheDialogWidens) {
    Create();
    const int one = Width("one");
    const int two = Width("two");
    // Room for One and Two but not for Three: Three moves out, and Two too when the chevron needs room.
    Resize(one + two + 5, 80);
    const int width = Int(Bar(), uiattr::k_Width);
    const DBHandle chevron = Sub(kChevron);
    ASSERT_EQ(Int(chevron, uiattr::kVisible), 1);
    const int first = Int(Bar(), uiattr::k_FirstObscuredChild);
    // The chevron takes its width from the items' room. With One and Two 40 wide each and the bar
    // 85, a chevron of 15 leaves 70, less than 80, so Two goes as well and the answer is 1. A
    // chevron of 5 would leave exactly 80, and the answer would be 2.
    EXPECT_EQ(first, one + two <= width - ChevronWidth() ? 2 : 1);
    EXPECT_EQ(Int(chevron, uiattr::k_X), width - ChevronWidth()) << "at the bar's right end";
    // An obscured item is placed at x equal to the bar's width, so even its first column lies just
    // past the right edge.
    EXPECT_EQ(Int(C("three"), uiattr::k_X), width) << "moved out of sight";
    EXPECT_EQ(Int(C("one"), uiattr::k_X), 0);

    // Opening the chevron's menu moves the obscured items into it, in order.
    ASSERT_EQ(OpenChevron(), 0);
    ui_testing::run_until_idle();
    const Names obscured = first == 1 ? Names{"two", "three"} : Names{"three"};
    EXPECT_EQ(ui_testing::child_names(Sub(kChevronMenu)), obscured);
    // The inquiry differs from child_names: it joins the items on the bar with those in the menu
    // and leaves out the dotted children. The array it hands out goes back through ui_free with
    // the same count, after the names have been copied for the comparison.
    char** names = nullptr;
    int count = 0;
    ASSERT_EQ(ui_inquire(device.c_str(), "tb", uiattr::k_ChildNames, &count, &names, 0), 0);
    EXPECT_EQ(Names(names, names + count), (Names{"one", "two", "three"}))
        << "the bar's own items first, then the chevron menu's";
    ui_free(uiattr::k_ChildNames, count, &names, 0);
    ASSERT_EQ(CloseChevron(), 0);
    ui_testing::run_until_idle();

    // Room for the three buttons and 60 pixels more. The layout that follows brings the items back
    // out of the menu and hides the chevron.
    Resize(one + two + Width("three") + 60, 80);
    EXPECT_EQ(ui_testing::child_names(Bar()), kAllChildren);
    EXPECT_EQ(Int(chevron, uiattr::kVisible), 0);
    EXPECT_EQ(Int(Bar(), uiattr::k_FirstObscuredChild), -1);
    // Items lie edge to edge: with One and Two 40 wide each, Three starts at 80.
    EXPECT_EQ(Int(C("three"), uiattr::k_X), one + two);
}

TEST_F(ToolBars, DeleteFindsAnItemThatSitsInTheChevronMenu) {
    Create();
    // Room for One, the chevron and 5 pixels more, which is too little for Two.
    Resize(Width("one") + ChevronWidth() + 5, 80);
    ASSERT_EQ(OpenChevron(), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(ui_testing::child_names(Sub(kChevronMenu)), (Names{"two", "three"}));
    // Closing the menu leaves Two and Three inside it, so the delete that follows has to look
    // there and not just among the bar's own children.
    ASSERT_EQ(CloseChevron(), 0);
    ASSERT_EQ(Operation(kDeleteComponentOp, intptr_t("three")), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(C("three"), DB_NULL_HANDLE);
    // The deletion lays the bar out again, which takes the chevron menu's items back first.
    EXPECT_TRUE(ui_testing::child_names(Sub(kChevronMenu)).empty());
    EXPECT_EQ(ui_testing::child_names(Bar()), (Names{".ToolBarMenu", ".ToolBarCascade", "one", "two"}));
}

// The cases run one after another on the same dialog. The children are compared after each, so a
// refused call that still inserted, moved or deleted something is caught at its own case.
TEST_F(ToolBars, RefusalsReportAndChangeNothing) {
    Create();
    struct Case {
        const char* what;
        std::function<int()> call;
        // A fragment that may stand anywhere in the report, so a case can leave out the text
        // around it, such as a name that follows "for ".
        const char* message;
        // Most cases are refused with -1; the nominal size case overrides this with 0, as it
        // reports but does not fail.
        int answer = -1;
    };
    const std::string d = device;
    const Case cases[] = {
        {"insert with where 2",
         [&] {
             // The order for an insert is where, existing name, new name, class. Where is 0 for
             // before and 1 for after, so 2 is the first value past the range.
             return Operation(kInsertComponentOp, 2, intptr_t("one"), intptr_t("four"),
                              intptr_t("PushButton"));
         },
         "ToolBar InsertComponent: New component must be inserted before (UI_BEFORE) or after (UI_AFTER) an "
         "existing component"},
        {"insert without an existing name",
         [&] { return Operation(kInsertComponentOp, 0, 0, intptr_t("four"), intptr_t("PushButton")); },
         "ToolBar InsertComponent: Existing component name is NULL"},
        {"item_modify of the chevron menu",
         [&] {
             // Here the name itself is refused. In the next case .ToolBarCascade passes as a name
             // and it is the Label that is refused, hence the different message.
             return Operation(kItemModifyOp, intptr_t(".ToolBarMenu"), uiattr::kHelpText, intptr_t(u"x"));
         },
         "Toolbar ItemModify: Invalid item name for "},
        {"item_modify of the chevron with Label",
         [&] {
             return Operation(kItemModifyOp, intptr_t(".ToolBarCascade"), uiattr::kLabel, intptr_t(u"x"));
         },
         "Toolbar ItemModify: Invalid operation for "},
        {"item_do_operation of an item",
         [&] { return Operation(kItemDoOperationOp, intptr_t("one"), kMenuPopupOp); },
         "Toolbar ItemDoOperation: Invalid item name for "},
        {"item_do_operation of an operation not passed on",
         [&] { return Operation(kItemDoOperationOp, intptr_t(".ToolBarCascade"), kDeleteComponentOp); },
         "Toolbar ItemDoOperation: Invalid operation for "},
        // Reported, yet nothing was asked for that could fail.
        {"nominal size without pointers", [&] { return Operation(kGetNominalSizeOp, 0, 0); },
         "GetNominalComponentSize, Arguments are NULL for ", 0},
        {"delete of a name that is no item", [&] { return Operation(kDeleteComponentOp, intptr_t("ghost")); },
         "ToolBar DeleteComponent: Could not find component named <ghost>"},
        {"move with where 5",
         [&] { return Operation(kMoveComponentOp, intptr_t("one"), 5, intptr_t("two")); },
         "ToolBar MoveComponent: Component must be moved before (UI_BEFORE) or after (UI_AFTER) an existing "
         "component"},
        {"ItemVisible naming no child",
         [&] { return ui_modify(d.c_str(), "tb", uiattr::kItemVisible, "ok", 0); }, " has no child named ok"},
        {"Orientation once managed", [&] { return ui_modify(d.c_str(), "tb", uiattr::kOrientation, 1, 0); },
         ": Cannot modify Orientation after managing"},
    };
    for (const Case& c : cases) {
        int result = 0;
        // Reported runs the call, returns what was reported meanwhile and puts the call's own
        // answer in result, so both can be checked from one run.
        const std::string said = menus_testing::Reported(c.call, &result);
        EXPECT_EQ(result, c.answer) << c.what;
        EXPECT_NE(said.find(c.message), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(ui_testing::child_names(Bar()), kAllChildren) << c.what;
    }
    EXPECT_EQ(Int(Bar(), uiattr::kOrientation), 0);
    // -5 is no possible size, so a pointer that was not written through would show in the
    // comparisons below.
    int width = -5;
    int height = -5;
    ASSERT_EQ(Operation(kGetNominalSizeOp, intptr_t(&width), intptr_t(&height)), 0);
    // The nominal size is the plain sum of the items' widths, with no gaps and no room for the
    // chevron: buttons of 40, 40 and 50 give 130.
    EXPECT_EQ(width, Width("one") + Width("two") + Width("three"));
    EXPECT_EQ(height, Int(C("one"), uiattr::k_Height));
}

TEST_F(ToolBars, DeletingTheShownItemMovesItemVisibleToTheFirstShownOne) {
    Create("(.ItemVisible \"two\")");
    EXPECT_EQ(Int(Bar(), uiattr::k_Width), Width("two")) << "the bar shows Two alone";
    int result = 0;
    const std::string said = menus_testing::Reported(
        [&] { return ui_modify(device.c_str(), "tb", uiattr::kItemVisible, "", 0); }, &result);
    EXPECT_EQ(result, -1);
    EXPECT_NE(said.find(": Must specify a selection"), std::string::npos) << said;
    // Two is the item being shown, so its deletion forces a new choice, and One is the first in
    // order that can take over.
    ASSERT_EQ(Operation(kDeleteComponentOp, intptr_t("two")), 0);
    EXPECT_EQ(Text(Bar(), uiattr::kItemVisible), "one");
    // With Two gone, hiding One and Three leaves nobody to take over when One is deleted.
    // ItemVisible then still says "one", so code that reads it must allow for a name that has no
    // item.
    ASSERT_EQ(ui_modify(device.c_str(), "one", uiattr::kVisible, 0, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "three", uiattr::kVisible, 0, 0), 0);
    ASSERT_EQ(Operation(kDeleteComponentOp, intptr_t("one")), 0);
    EXPECT_EQ(Text(Bar(), uiattr::kItemVisible), "one") << "no shown item is left: the name stays";
}

TEST_F(ToolBars, InsertPutsTheNewItemBeforeOrAfterItsNeighbour) {
    Create("");
    // The order grows step by step: Four before Two gives one, four, two, three; Five after Three
    // gives one, four, two, three, five; moving One behind Five gives four, two, three, five, one.
    ASSERT_EQ(Operation(kInsertComponentOp, 0, intptr_t("two"), intptr_t("four"), intptr_t("PushButton"),
                        uiattr::kLabel, intptr_t(u"Four")),
              0);
    // Without further arguments the zero after the class name ends the attribute list at once, so
    // Five is made with no attributes of its own.
    ASSERT_EQ(Operation(kInsertComponentOp, 1, intptr_t("three"), intptr_t("five"), intptr_t("PushButton")),
              0);
    ASSERT_EQ(Operation(kMoveComponentOp, intptr_t("one"), 1, intptr_t("five")), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(ui_testing::child_names(Bar()), (Names{"four", "two", "three", "five", "one"}));
    EXPECT_GT(Int(C("one"), uiattr::k_X), Int(C("five"), uiattr::k_X)) << "laid out again in the new order";
}

// An added item takes every pair of its attribute list, each read by the kind of its value.
TEST_F(ToolBars, AnAddedItemTakesItsAttributeListWhateverTheKinds) {
    Create("");
    ASSERT_EQ(attribute_list_kinds::Add(device.c_str(), "tb", "four"), 0);
    ASSERT_NE(C("four"), DB_NULL_HANDLE);
    attribute_list_kinds::ExpectEveryPair(C("four"));
}

TEST_F(ToolBars, BackgroundColorAnswersTheColourAsSet) {
    // The number comes in by two routes, first the resource text and then ui_modify, and the
    // inquiry has to give it back unchanged for both.
    Create("(.BackgroundColor 9)");
    int colour = 0;
    ASSERT_EQ(ui_inquire(device.c_str(), "tb", uiattr::kBackgroundColor, &colour, 0), 0);
    EXPECT_EQ(colour, 9);
    ASSERT_EQ(ui_modify(device.c_str(), "tb", uiattr::kBackgroundColor, 255, 0), 0);
    ASSERT_EQ(ui_inquire(device.c_str(), "tb", uiattr::kBackgroundColor, &colour, 0), 0);
    EXPECT_EQ(colour, 255);
}

TEST_F(ToolBars, AChevronFillWithNothingObscuredStillRunsPopupAndQueuesOpen) {
    Create();
    // Static because the callback is a plain function pointer and cannot capture a local. It
    // outlives the test body, so it is cleared before use in case the test runs more than once.
    static std::vector<int> seen;
    seen.clear();
    // The plus sign turns the lambda, which captures nothing, into a function pointer that can be
    // cast for the kernel call below.
    const auto log = +[](void* data, void*) {
        seen.push_back(int(intptr_t(data)));
        return 0;
    };
    // Both actions share one callback; each is registered with its own number as data, and that
    // number is what ends up in seen.
    for (const int action : {UI_POPUP_ACTION, UI_OPEN_ACTION}) {
        ASSERT_EQ(_ui_krn_class_add_action(Bar(), action, reinterpret_cast<void*>(log),
                                           reinterpret_cast<void*>(intptr_t(action)), nullptr),
                  0);
    }
    ASSERT_EQ(OpenChevron(), 0);
    // POPUP runs inside the OpenChevron() call itself, while OPEN is queued. Checking before and
    // after the idle run pins down both the order and the moment.
    EXPECT_EQ(seen, (std::vector<int>{UI_POPUP_ACTION})) << "OPEN waits in the queue";
    ui_testing::run_until_idle();
    EXPECT_EQ(seen, (std::vector<int>{UI_POPUP_ACTION, UI_OPEN_ACTION}));
    EXPECT_TRUE(ui_testing::child_names(Sub(kChevronMenu)).empty()) << "nothing was obscured";
    CloseChevron();
}

TEST_F(ToolBars, ACollapsableBarBalancesItsItemsOverRows) {
    // Rows 2 over three buttons: of the splits into at most two lines, the narrowest.
    Create("(.Rows 2)");
    const int one = Width("one");
    const int two = Width("two");
    const int three = Width("three");
    // Two lines over three buttons can break in two places. With widths of 40, 40 and 50, One and
    // Two over Three need 80, One over Two and Three needs 90, so 80 is expected. Keeping all of
    // them on one line would need 130 and cannot win.
    const int expected = std::min(std::max(one + two, three), std::max(one, two + three));
    // This attribute and the next are read by number; the message beside each gives its name.
    EXPECT_EQ(Int(Bar(), 617), expected) << "_ToolBarWidth";
    // Two lines are in use and each is as high as a button, hence twice One's height.
    EXPECT_EQ(Int(Bar(), 618), 2 * Int(C("one"), uiattr::k_Height)) << "_ToolBarHeight";
}

TEST_F(ToolBars, LooksOfItsItems) {
    Create("(.Collapsable 0) (find.Columns 6)", " (InputPanel find)");
    // Room for One, Two, the chevron and 5 pixels more, so Three and the field behind it are
    // obscured in the first three pictures.
    Resize(Width("one") + Width("two") + ChevronWidth() + 5, 80);
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(C(device)), "toolbar_normal",
        "a dialog titled \"Tools\": the tool bar's buttons \"One\" and \"Two\" in "
        "a row at the top, the chevron's double arrow on its light face at the bar's "
        "right end where \"Three\" and the field did not fit, OK below"));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(C("one"), &x, &y));
    // The button is held down over the idle run and the snapshot, since the pressed face is what
    // the picture needs. The release comes after it and at the same point, so that it still falls
    // on One.
    win::test::mouse_press(win::test::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    EXPECT_TRUE(
        ui_testing::expect_golden(ui_testing::snapshot(C(device)), "toolbar_pressed",
                                  "\"One\" held down in the tool bar: its face drawn pressed, the text one "
                                  "pixel down and right; \"Two\" and the chevron unchanged"));
    win::test::mouse_release(win::test::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    // One has the focus from the press; the Right arrow moves it on to Two.
    ui_testing::key(win::VK_RIGHT);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_krn_get_focus(C("one")), C("two"));
    // Made insensitive, One and Two give the focus up.
    ASSERT_EQ(ui_modify(device.c_str(), "one", uiattr::kSensitive, 0, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "two", uiattr::kSensitive, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(
        ui_testing::expect_golden(ui_testing::snapshot(C(device)), "toolbar_insensitive",
                                  "\"One\" and \"Two\" insensitive: their labels greyed; the chevron and OK "
                                  "as before"));
    // Sensitivity is restored first, so that the last picture shows the buttons in their normal
    // look again.
    ASSERT_EQ(ui_modify(device.c_str(), "one", uiattr::kSensitive, 1, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "two", uiattr::kSensitive, 1, 0), 0);
    // Tool buttons draw no focus mark, so the picture shows the field: widened, the bar takes Three
    // back and the field gets the focus.
    Resize(Width("one") + Width("two") + Width("three") + Width("find") + 10, 80);
    ASSERT_TRUE(ui_testing::click(C("find")));
    ui_testing::type(u"ab");
    ui_testing::run_until_idle();
    EXPECT_TRUE(
        ui_testing::expect_golden(ui_testing::snapshot(C(device)), "toolbar_focused",
                                  "the dialog widened: \"One\", \"Two\", \"Three\" and the white field "
                                  "in one row, the chevron gone; the field has the focus and shows the "
                                  "typed \"ab\""));
}

TEST_F(ToolBars, FocusStepsBackForLeftAndUpAndOnForEveryOtherKey) {
    // Create() makes push buttons, and this test wants three radio groups. It sets device in the
    // same way, so that C() and TearDown work as usual.
    device = "t" + std::to_string(++made);
    const std::string text =
        "(Dialog " + device +
        " (Components (SubToolBar tb)) (Resources (.Label \"Focus\")"
        " (.Layout (Grid (Rows 1) (Cols 1) tb))))"
        " (ToolBar tb (Components (RadioGroup first) (RadioGroup middle) (RadioGroup last)) (Resources"
        " (first.Names \"a\") (middle.Names \"b\") (last.Names \"c\")))";
    ASSERT_EQ(ui_testing::create_device(device, text), 0);
    ui_testing::run_until_idle();
    struct Case {
        const char* key;
        int kind;
        const char* focus;
    } cases[] = {
        {"Left", 4, "first"}, {"Up", 6, "first"}, {"Right", 5, "last"},
        {"Down", 7, "last"},  {"Tab", 9, "last"},
    };
    for (const Case& c : cases) {
        // The round before has moved the focus to the first or last group, so it is put back in
        // the middle each time.
        ASSERT_EQ(_ui_krn_set_focus(C("middle")), 0);
        ui_testing::run_until_idle();
        // The kind of key goes in the upper 16 bits of the argument: Left, kind 4, is passed as 4
        // << 16, which is 262144.
        EXPECT_EQ(_ui_krn_call_move_focus(Bar(), C("middle"), c.kind << 16), 0) << c.key;
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_krn_get_focus(Bar()), C(c.focus)) << c.key;
    }
    // At the first item a step back answers -1; the focus does not wrap round to the last.
    ASSERT_EQ(_ui_krn_set_focus(C("first")), 0);
    EXPECT_EQ(_ui_krn_call_move_focus(Bar(), C("first"), 4 << 16), -1) << "nothing before the first item";
}

// Cuts a rectangle out of an image, row by row, at four bytes a pixel. In an image 100 wide, x 10
// and y 2 start at byte (2 * 100 + 10) * 4 = 840. Nothing is clipped, so the rectangle must lie
// wholly inside the image.
win::test::Image Part(const win::test::Image& screen, int x, int y, int width, int height) {
    win::test::Image part;
    part.width = width;
    part.height = height;
    part.rgba.reserve(size_t(width) * size_t(height) * 4);
    for (int row = y; row < y + height; ++row) {
        const auto start =
            screen.rgba.begin() + std::ptrdiff_t((size_t(row) * size_t(screen.width) + size_t(x)) * 4);
        part.rgba.insert(part.rgba.end(), start, start + std::ptrdiff_t(size_t(width) * 4));
    }
    return part;
}

TEST_F(ToolBars, ThePressedChevronPostsTheObscuredItems) {
    Create();
    Resize(Width("one") + ChevronWidth() + 5, 80);
    // A real click on the chevron, where other tests open its menu through OpenChevron(), so the
    // button's own way to the menu is covered too.
    ASSERT_TRUE(ui_testing::click(Sub(kChevron)));
    ui_testing::run_until_idle();
    ASSERT_EQ(ui_testing::child_names(Sub(kChevronMenu)), (Names{"two", "three"}));
    // The posted menu has a native window of its own, and its place on the screen is read from
    // there. Each pointer on the way is checked before it is followed.
    const menu_pane::Parts* parts = menu_pane::PartsOf(Sub(kChevronMenu));
    ASSERT_TRUE(parts != nullptr && parts->outer != nullptr && parts->outer->window != nullptr);
    const uiNativeWindow* menu = parts->outer->window;
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(ui_testing::point_of(C(device), &cx, &cy));
    const win::test::Image dialog = ui_testing::snapshot(C(device));
    // The picture must hold both the dialog and the menu, so the smallest rectangle around the two
    // is taken. point_of gives the dialog's centre: at 400 with a width of 100 it spans 350 to
    // 450. A menu from 430 to 490 then makes the picture 350 to 490, which is 140 wide.
    const int left = std::min(cx - dialog.width / 2, menu->x);
    const int top = std::min(cy - dialog.height / 2, menu->y);
    const int right = std::max(cx - dialog.width / 2 + dialog.width, menu->x + menu->width);
    const int bottom = std::max(cy - dialog.height / 2 + dialog.height, menu->y + menu->height);
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::opaque(Part(win::test::snapshot_screen(), left, top, right - left, bottom - top)),
        "toolbar_posted",
        "the chevron pressed at the tool bar's right end beside \"One\", and below it its menu holding "
        "\"Two\" and "
        "\"Three\"; the dialog's grey behind"));
    CloseChevron();
    ui_testing::run_until_idle();
}

// Shared by all that run in this process, so a test that counts drags has to set it to 0 first.
int drags = 0;

int CountDrag(void*, void*) {
    ++drags;
    return 0;
}

// The grip of a draggable bar takes the pointer at the press; the bar's drag starts only once the
// pointer leaves the grip, and the release gives the pointer back.
// The cursor images a bar names are loaded when it is made, before the pointer needs them.
TEST_F(ToolBars, TheCursorsItNamesAreLoadedWhenItIsMade) {
    const char* const names[] = {"UI vert sash cursor image", "UI drag sub cursor image", "UI horz header cursor image"};
    // Stands before Create(), because the loads that count are those made while the dialog is
    // being created.
    const CursorLoads loads;
    Create(std::string("(.Collapsable 0) (.Cursor \"") + names[0] + "\") (.DragCursor \"" + names[1] +
           "\") (.IllegalDragCursor \"" + names[2] + "\")");
    const std::vector<std::string>& loaded = CursorLoads::loaded();
    // Other cursors may be loaded as well and the order is free; what matters is that each of the
    // three names appears.
    for (const char* name : names) {
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), name), loaded.end()) << name;
    }
}

TEST_F(ToolBars, TheGripHoldsThePointerAndDragsTheBarOnceThePointerLeavesIt) {
    Create("(.Collapsable 0) (.ValidDragSite 1)");
    void** parts = nullptr;
    ASSERT_GE(_ui_attr_retrieve(Bar(), uiattr::k_ClassParts, &parts), 0);
    ASSERT_NE(parts, nullptr);
    // The bar's views come as a bare array, and the grip is the second entry. Anyone who reorders
    // those parts has to change this index as well.
    auto* grip = static_cast<uiView*>(parts[1]);
    ASSERT_NE(grip, parts[0]) << "a draggable bar has a grip view of its own";
    ASSERT_GT(grip->width, 1);
    ASSERT_GT(grip->height, 1);
    drags = 0;
    ASSERT_EQ(ui_add_action(device.c_str(), "tb", UI_DRAG_ACTION, CountDrag, nullptr, nullptr), 0);
    // The middle of the grip, in the bar's own coordinates as move_at(Bar(), ...) takes them.
    const int x = grip->x + grip->width / 2;
    const int y = grip->y + grip->height / 2;
    ASSERT_TRUE(ui_testing::move_at(Bar(), x, y));
    win::test::mouse_press(win::test::MouseButton::left);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_view_get_grab(), grip) << "the grip holds the pointer from the press";
    // The last row that still belongs to the grip. With the grip at y 0 and 24 high this is 23,
    // while the later move to 44 is clearly outside.
    ASSERT_TRUE(ui_testing::move_at(Bar(), x, grip->y + grip->height - 1));
    EXPECT_EQ(drags, 0) << "still on the grip";
    EXPECT_EQ(_ui_view_get_grab(), grip);
    ASSERT_TRUE(ui_testing::move_at(Bar(), x, grip->y + grip->height + 20));
    EXPECT_EQ(drags, 1) << "off the grip the bar is dragged";
    win::test::key(win::VK_ESCAPE);
    win::test::mouse_release(win::test::MouseButton::left);
    ui_testing::run_until_idle();
    EXPECT_NE(_ui_view_get_grab(), grip) << "the release gives the pointer back";
}

// The kernel asks an item's parent for a stand-in when it measures the item's screen place; the bar
// reads the one in/out key of that question (it once took the item for a pointer and crashed).
TEST_F(ToolBars, AnItemsScreenPlaceIsMeasuredThroughTheBar) {
    Create();
    for (const char* item : {"one", "two"}) {
        // -32768 marks both values as untouched, so an answer of 0 that filled in nothing would
        // still fail.
        int32_t x = -32768;
        int32_t y = -32768;
        // Asked of the item and not of the bar, so the Operation() helper, which is tied to "tb",
        // cannot be used.
        EXPECT_EQ(ui_do_operation(device.c_str(), item, 2005, &x, &y, 0), 0) << item;
        EXPECT_NE(x, -32768) << item;
        EXPECT_NE(y, -32768) << item;
    }
}

// An item moved into the chevron's menu leaves the dialog's Alt shortcut of its mnemonic; back on the
// bar it has it again.
TEST_F(ToolBars, ItemsInTheChevronMenuGiveUpTheirMnemonicsUntilTheyComeBack) {
    Create("(.Collapsable 0) (four.Label \"Fo&ur\")", " (PushButton four)");
    // Counts the dialog's shortcuts for Alt and the letter; the null pointer means that no list of
    // them is wanted. The ampersand in the label picks the letter after it, so "Fo&ur" answers to
    // U.
    const auto entries = [&](char letter) {
        return _ui_krn_shortcut_collect(C(device), ui_key_code(UI_KEY_ALT, uint32_t(letter)), 0, 0, nullptr);
    };
    ASSERT_EQ(entries('U'), 1) << "on the bar";
    Resize(Width("one") + ChevronWidth() + 5, 80);
    ASSERT_EQ(OpenChevron(), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(ui_testing::child_names(Sub(kChevronMenu)), (Names{"two", "three", "four"}));
    EXPECT_EQ(entries('U'), 0) << "Four's mnemonic is gone from the dialog";
    CloseChevron();
    ui_testing::run_until_idle();
    // Two, Three and Four are still in the menu here, so their widths may be those of the menu's
    // look. The 60 spare pixels allow for that, and the next line makes sure that nothing stayed
    // obscured.
    Resize(Width("one") + Width("two") + Width("three") + Width("four") + ChevronWidth() + 60, 80);
    ASSERT_EQ(Int(Bar(), uiattr::k_FirstObscuredChild), -1);
    EXPECT_EQ(entries('U'), 1) << "back on the bar";
}

// Taken back from the chevron's menu by a layout that has room for only some of them, the items that
// still do not fit stay without their Alt shortcut.
TEST_F(ToolBars, AnItemTakenBackThatStillDoesNotFitGetsNoMnemonic) {
    Create("(.Collapsable 0) (three.Label \"Th&ree\") (four.Label \"Fo&ur\")", " (PushButton four)");
    const auto entries = [&](char letter) {
        return _ui_krn_shortcut_collect(C(device), ui_key_code(UI_KEY_ALT, uint32_t(letter)), 0, 0, nullptr);
    };
    // Measured on the bar: in the menu the items take the menu's look.
    const int three_fit = Width("one") + Width("two") + Width("three") + ChevronWidth() + 5;
    // The test needs a width that holds Three and the chevron but not Four. Were Four narrower
    // than the chevron and the 5 spare pixels, everything would fit and the case would not arise.
    ASSERT_LT(three_fit, Width("one") + Width("two") + Width("three") + Width("four"));
    Resize(Width("one") + ChevronWidth() + 5, 80);
    ASSERT_EQ(OpenChevron(), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(ui_testing::child_names(Sub(kChevronMenu)), (Names{"two", "three", "four"}));
    CloseChevron();
    ui_testing::run_until_idle();
    Resize(three_fit, 80);
    // 3 is Four's position among the items, counted from 0, so Three is back in the line and Four
    // alone is left out.
    ASSERT_EQ(Int(Bar(), uiattr::k_FirstObscuredChild), 3) << "four still lies behind the chevron";
    EXPECT_EQ(entries('R'), 1) << "three is back on the bar";
    EXPECT_EQ(entries('U'), 0) << "four cannot be seen";
}

// PopupType 1: the obscured items go to a tool bar made inside the chevron's menu, and the bar's child
// names reach them there; they come back at the next wide layout.
TEST_F(ToolBars, WithPopupTypeOneTheChevronMenuHoldsAToolBarOfTheObscuredItems) {
    Create("(.Collapsable 0) (.PopupType 1)");
    Resize(Width("one") + ChevronWidth() + 5, 80);
    ASSERT_EQ(OpenChevron(), 0);
    ui_testing::run_until_idle();
    const DBHandle inner = _ui_krn_get_sub_component(Sub(kChevronMenu), 0);
    ASSERT_NE(inner, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_get_class_id(inner), UI_CLASS_TOOL_BAR);
    // The inner bar is not collapsable either, so it has a chevron and a chevron menu of its own.
    // Their dotted names have to be dropped before the moved items can be compared.
    EXPECT_EQ(Int(inner, uiattr::kCollapsable), 0);
    EXPECT_EQ(Int(inner, uiattr::kPopupType), 1);
    Names moved = ui_testing::child_names(inner);
    moved.erase(std::remove_if(moved.begin(), moved.end(), [](const std::string& n) { return n[0] == '.'; }),
                moved.end());
    EXPECT_EQ(moved, (Names{"two", "three"})) << "in their order, beside the inner bar's own chevron";
    char** names = nullptr;
    int count = 0;
    // The items are now two levels down, in a bar inside the menu, yet the outer bar still lists
    // them with its own.
    ASSERT_EQ(ui_inquire(device.c_str(), "tb", uiattr::k_ChildNames, &count, &names, 0), 0);
    EXPECT_EQ(Names(names, names + count), (Names{"one", "two", "three"}));
    ui_free(uiattr::k_ChildNames, count, &names, 0);
    ASSERT_EQ(CloseChevron(), 0);
    ui_testing::run_until_idle();
    Resize(Width("one") + Width("two") + Width("three") + ChevronWidth() + 60, 80);
    EXPECT_EQ(ui_testing::child_names(Bar()), kAllChildren);
}

// Tutorial playback hands Open and Close to the chevron (which replays them as its own Select and
// Close); an Activate replays nothing, and a bar without a chevron refuses Open and Close.
TEST_F(ToolBars, ReplayedActionsGoToTheChevron) {
    enum : int { kReplayActionOp = 2182 };
    Create("");
    const DBHandle* open = nullptr;
    EXPECT_EQ(Operation(kReplayActionOp, UI_ACTIVATE_ACTION), 0);
    // An answer of 0 shows that the replayed Activate left no menu open.
    EXPECT_EQ(_ui_get_active_menus(&open), 0);
    EXPECT_EQ(Operation(kReplayActionOp, UI_OPEN_ACTION), -1) << "a collapsable bar has no chevron";
    EXPECT_EQ(Operation(kReplayActionOp, UI_CLOSE_ACTION), -1);
}

// An item that asks its decorated bar for the background behind it gets the bar's frame drawn into
// the item's own context.
TEST_F(ToolBars, TheFrameOfADecoratedBarIsDrawnBehindAnItemIntoItsContext) {
    Create("(.Decorated 1)");
    const int width = Width("one");
    const int height = Int(C("one"), uiattr::k_Height);
    ASSERT_GT(width, 0);
    menus_testing::WithOffscreen(width, height, [&](uiGC* offscreen) {
        // Must be alive while the background is drawn, as it notes the contexts that this bar's
        // frame part is drawn into.
        const menus_testing::PartContexts look(Int(Bar(), uiattr::k_StyleID), kToolBarHorzPart, true);
        const ui_krn_rect area{0, 0, width, height};
        const ui_krn_point origin{0, 0};
        _ui_krn_parent_draw_background(C("one"), &area, nullptr, &origin, offscreen);
        // Exactly one entry, and it is the context passed in: the frame is drawn once, and not
        // into some other context such as the bar's own.
        EXPECT_EQ(menus_testing::PartContexts::drawn, std::vector<uiGC*>{offscreen});
    });
}

} // namespace
