// What every component answers through the superclass: placing itself inside a parent that lets it,
// the command-update flags of its actions, the class and attribute questions, the internal
// operations that only classes with menus answer otherwise, and the frame windows that realized
// components move, size and repaint.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/superclass.h"
#include "ui/kernel/tests/class_tables.h"
#include "ui/kernel/tests/kernel_fixture.h"
#include "ui/native/base/dnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kernel_test::Errors;

// Given as a coordinate, this value keeps the present one, as {7, kKeep} at (5, 6) gives (7, 6).
// Sizes use -1 for the same purpose. It is also what the screen position operation leaves in its
// results when it fails.
constexpr int32_t kKeep = -32768;
// The parent's flag that lets children set their own size and position.
constexpr int32_t kChildrenPlaceThemselves = 2;

// Buttons start 40 x 20 at (1, 2) and may not shrink below 20 x 10.
int ButtonSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                ui_inst_methods* methods) {
    // The class table is loaded first, so that the values below are laid over it. They go into the
    // class, and a button that has no size of its own then answers 40 x 20. The position and the
    // minimum sizes are set on the component in SuperclassTest::SetUp instead.
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    return _ui_attr_modify(key, uiattr::kLabel, intptr_t(u""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Width, 40, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Height, 20, 0) != 0
               ? -1
               : 0;
}

// The popup menus that dialogs were asked to create and delete, as "+name" and "-name".
std::vector<std::string> popup_requests;
// The operation slot that DialogSetup found, kept so that DialogOperation can pass on what it does
// not serve itself. It is null until that setup has run.
int (*superclass_operation)(DBHandle, int, ui_krn_args*) = nullptr;

// Stands in front of the superclass and serves the two popup menu operations, 2053 to create and
// 2085 to delete. The name is read only after the operation has matched, because reading moves the
// argument list forward and the superclass must receive it untouched. The name "refused" gives -1,
// which lets a test see a creation that fails.
int DialogOperation(DBHandle component, int operation, ui_krn_args* arguments) {
    if (operation == 2053 || operation == 2085) {
        const std::string name = static_cast<const char*>(arguments->next_pointer());
        popup_requests.push_back((operation == 2053 ? "+" : "-") + name);
        return name == "refused" ? -1 : 0;
    }
    return superclass_operation(component, operation, arguments);
}

// The pointer moves that the desktop was asked for, as {x, y, flag}.
std::vector<std::vector<int>> pointer_moves;
// The desktop's counterpart of superclass_operation, set by DesktopSetup and used for every
// operation other than 2185.
int (*desktop_superclass_operation)(DBHandle, int, ui_krn_args*) = nullptr;

int DesktopOperation(DBHandle component, int operation, ui_krn_args* arguments) {
    if (operation == 2185) {
        // The arguments are consumed in the order of the call, so x has to be read before y and
        // the flag last.
        const int x = arguments->next_int();
        const int y = arguments->next_int();
        pointer_moves.push_back({x, y, arguments->next_int()});
        return 0;
    }
    return desktop_superclass_operation(component, operation, arguments);
}

int DesktopSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                 ui_inst_methods* methods) {
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0 ||
        kernel_test::DesktopDeviceSetup(key, classes, creation, methods) != 0) {
        return -1;
    }
    // The slot is saved after both setups have run, so that the operation kept is the one they
    // finally left there. Saving it earlier could lose a change made by the second setup.
    desktop_superclass_operation = methods->do_operation;
    methods->do_operation = DesktopOperation;
    return 0;
}

// Dialogs may let their children place themselves, and they serve popup menus.
int DialogSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                ui_inst_methods* methods) {
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    // The slot is saved before it is replaced; the other way round, DialogOperation would call
    // itself without end.
    superclass_operation = methods->do_operation;
    methods->do_operation = DialogOperation;
    // The class starts with no flag set, so its dialogs do not let children place themselves. A
    // test that needs placing sets the flag on its own dialog.
    return _ui_attr_modify(key, uiattr::k_ComponentFlags, 0, 0);
}

// A class with a help text, an accelerator, drag sites and HTML actions and nothing that goes with them.
int HelpedSetup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    // The values are empty or zero because it is their presence in the class that counts. What the
    // superclass adds for them is checked in
    // HelpTextsAcceleratorsDragSitesAndHtmlActionsGetWhatTheyNeed, so nothing that belongs with
    // them may be set here.
    return _ui_attr_modify(key, uiattr::kHelpText, intptr_t(u""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kAcceleratorCode, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kValidDragSite, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_HTMLAction, intptr_t(""), 0) != 0
               ? -1
               : 0;
}

// A null list counts as holding nothing, and the test for null comes before the search so that no
// pointer arithmetic is done on it.
bool Holds(const int32_t* values, int count, int32_t value) {
    return values != nullptr && std::find(values, values + count, value) != values + count;
}

class SuperclassTest : public kernel_test::KernelTest {
protected:
    // The class setups and the instance hooks are registered ahead of the base SetUp, and the
    // components are made after it, when classes built with these setups can be used.
    void SetUp() override {
        _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, ButtonSetup);
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, DialogSetup);
        _ui_krn_set_class_setup(UI_CLASS_CHECK_BUTTON, HelpedSetup);
        _ui_krn_set_class_setup(UI_CLASS_DESKTOP, DesktopSetup);
        _ui_krn_set_resource_hooks(&kernel_test::kInstanceHooks);
        KernelTest::SetUp();
        dialog_ = kernel_test::CreateDialog("dlg", 0);
        ASSERT_NE(dialog_, DB_NULL_HANDLE);
        button_ = _ui_krn_create_component(dialog_, "b", UI_CLASS_PUSH_BUTTON, 0);
        ASSERT_NE(button_, DB_NULL_HANDLE);
        ASSERT_EQ(_ui_attr_modify(button_, uiattr::k_X, 1, 0), 0);
        ASSERT_EQ(_ui_attr_modify(button_, uiattr::k_Y, 2, 0), 0);
        // With the 40 x 20 from the class, the button now stands at (1, 2) and may shrink to 20 x
        // 10. The placing tests compute from these numbers.
        ASSERT_EQ(_ui_attr_modify(button_, uiattr::k_MinWidth, 20, 0), 0);
        ASSERT_EQ(_ui_attr_modify(button_, uiattr::k_MinHeight, 10, 0), 0);
    }
    // The drag is ended first, so that the drop target does not name a component that is about to
    // be destroyed. The dialog is destroyed while its class setups are still registered, and the
    // base TearDown comes last.
    void TearDown() override {
        _ui_dnd_start(DB_NULL_HANDLE);
        // A SetUp that failed early leaves the handle null, so the key is checked before the tree
        // below it is destroyed.
        if (db_key_is_valid(dialog_)) {
            _ui_krn_destroy_sub_tree(dialog_);
        }
        _ui_krn_set_resource_hooks(nullptr);
        _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, nullptr);
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, nullptr);
        _ui_krn_set_class_setup(UI_CLASS_CHECK_BUTTON, nullptr);
        _ui_krn_set_class_setup(UI_CLASS_DESKTOP, nullptr);
        KernelTest::TearDown();
    }

    // The rectangle as {x, y, width, height}.
    std::vector<int32_t> Rect() {
        ui_krn_rect rect{};
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one. If the operation fails, the zeroed rectangle comes back.
        EXPECT_EQ(_ui_krn_do_operation_v(button_, 2296, &rect), 0);
        return {rect.x, rect.y, rect.width, rect.height};
    }

    DBHandle dialog_ = DB_NULL_HANDLE;
    DBHandle button_ = DB_NULL_HANDLE;
};

// The dialog's flags are still 0 here. The refusal has to give -1 and a message, and must leave
// the rectangle as it was.
TEST_F(SuperclassTest, PlacingNeedsAParentThatAllowsIt) {
    const std::string messages = Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2157, 5, 5), -1); });
    EXPECT_NE(messages.find("SetComponentPos: Positioning not allowed for b@dlg"), std::string::npos)
        << messages;
    EXPECT_EQ(Rect(), (std::vector<int32_t>{1, 2, 40, 20}));
}

// The cases share one button, so each starts from the rectangle that the case before left behind.
// Their order therefore matters, and a refused case repeats the rectangle before it.
TEST_F(SuperclassTest, RectangleKeepsWhatIsNotGivenAndRefusesTooSmallSizes) {
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::k_ComponentFlags, kChildrenPlaceThemselves, 0), 0);
    struct Case {
        int operation;
        std::vector<int32_t> words; // the operation's arguments; a rectangle for 2297
        int result;
        std::vector<int32_t> after;
        const char* message;
    };
    // The first two rows fall below 20 and 10, and nothing of the rectangle is taken over. With a
    // size of 30 x 15, anchor 9 at (100, 50) gives 100 - 30 = 70 and 50 - 15 = 35. Anchor 5 is the
    // middle: 100 - 15 = 85, and half of 15 is cut to 7, so 50 - 7 = 43.
    const Case cases[] = {
        {2297,
         {kKeep, kKeep, 10, -1},
         -1,
         {1, 2, 40, 20},
         "Cannot set width of b@dlg to be less than minimum width (20)"},
        {2297,
         {kKeep, kKeep, 30, 5},
         -1,
         {1, 2, 40, 20},
         "Cannot set height of b@dlg to be less than minimum height (10)"},
        {2297, {5, 6, -1, -1}, 0, {5, 6, 40, 20}, nullptr},
        {2156, {30, 15}, 0, {5, 6, 30, 15}, nullptr},
        {2157, {7, kKeep}, 0, {7, 6, 30, 15}, nullptr},
        // Anchor 9 is the bottom right corner: the component ends at the point.
        {2158, {100, 50, 9}, 0, {70, 35, 30, 15}, nullptr},
        {2158, {100, 50, 5}, 0, {85, 43, 30, 15}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        std::string messages;
        // The operation reads its arguments from a variable list, so the number and types passed
        // must fit it. Operation 2297 takes a pointer to a rectangle, the others two or three
        // integers, which is why there are three calls.
        if (c.operation == 2297) {
            const ui_krn_rect rect{c.words[0], c.words[1], c.words[2], c.words[3]};
            messages = Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2297, &rect), c.result); });
        } else if (c.words.size() == 2) {
            messages = Errors([&] {
                EXPECT_EQ(_ui_krn_do_operation_v(button_, c.operation, c.words[0], c.words[1]), c.result);
            });
        } else {
            messages = Errors([&] {
                EXPECT_EQ(_ui_krn_do_operation_v(button_, c.operation, c.words[0], c.words[1], c.words[2]),
                          c.result);
            });
        }
        // Checked for the refused cases too: a size that is too small must not be stored in part.
        EXPECT_EQ(Rect(), c.after);
        if (c.message != nullptr) {
            EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        }
    }
}

TEST_F(SuperclassTest, CommandUpdateFlagsFollowTheClassActions) {
    int flag = -1;
    // Operation 2298 reads the flag of an action and 2299 sets it. The flag is on before anything
    // was set.
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2298, 4, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2299, 4, 0), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2298, 4, &flag), 0);
    EXPECT_EQ(flag, 0);
    // ACTIVATE is the fourth action of a push button: its bit went, the others stayed.
    EXPECT_EQ(_ui_krn_get_action_bits(button_, uiattr::k_ActionCmdUpdate), ~(uint64_t(1) << 3));
    // A label has no ACTIVATE action.
    const DBHandle label = _ui_krn_create_component(dialog_, "l", UI_CLASS_LABEL, 0);
    ASSERT_NE(label, DB_NULL_HANDLE);
    // An action that the class lacks is refused for reading and for setting alike; the flag
    // variable is not checked after that.
    EXPECT_EQ(_ui_krn_do_operation_v(label, 2298, 4, &flag), -1);
    EXPECT_EQ(_ui_krn_do_operation_v(label, 2299, 4, 1), -1);
}

TEST_F(SuperclassTest, ClassAndAttributeQuestions) {
    int flag = -1;
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2371, UI_CLASS_DIALOG, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2373, UI_CLASS_LABEL, &flag), 0);
    EXPECT_EQ(flag, 0);
    int count = 0;
    // The list operations hand over an allocated array that the caller frees with freemem. The
    // values are copied into a vector before that, so the checks can run after the array is gone.
    int32_t* ids = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(button_, 2370, &count, &ids), 0);
    ASSERT_GT(count, 0);
    const std::vector<int32_t> parents(ids, ids + count);
    freemem(ids);
    EXPECT_NE(std::find(parents.begin(), parents.end(), UI_CLASS_DIALOG), parents.end());
    // Sorted when read backwards, so the class ids come in descending order. The action and
    // attribute lists below are ascending.
    EXPECT_TRUE(std::is_sorted(parents.rbegin(), parents.rend()));

    ASSERT_EQ(_ui_krn_do_operation_v(button_, 2359, &count, &ids), 0);
    const std::vector<int32_t> actions(ids, ids + count);
    freemem(ids);
    EXPECT_TRUE(std::is_sorted(actions.begin(), actions.end()));
    EXPECT_NE(std::find(actions.begin(), actions.end(), 4), actions.end());

    // The label text is a resource attribute of the button, and so is its message id.
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2354, uiattr::kLabel, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2354, 455, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2354, uiattr::k_Width, &flag), 0);
    EXPECT_EQ(flag, 0);
    // The list has to agree with the single questions above: the label and attribute 455 stand in
    // it once each, and the width, for which 2354 answered 0, does not appear.
    ASSERT_EQ(_ui_krn_do_operation_v(button_, 2356, &count, &ids), 0);
    const std::vector<int32_t> resource(ids, ids + count);
    freemem(ids);
    EXPECT_TRUE(std::is_sorted(resource.begin(), resource.end()));
    EXPECT_EQ(std::count(resource.begin(), resource.end(), uiattr::kLabel), 1);
    EXPECT_EQ(std::count(resource.begin(), resource.end(), 455), 1);
    EXPECT_EQ(std::count(resource.begin(), resource.end(), uiattr::k_Width), 0);

    const char* name = nullptr;
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2362, 455, &name), 0);
    EXPECT_STREQ(name, "LabelMsgID");
    int id = 0;
    // Names are found without regard to case, while the name that comes back has the spelling of
    // the table: "labelmsgid" finds 455, and 455 gives "LabelMsgID". An unknown name fails and
    // also overwrites the id with UI_ATTR_NONE. The action names below behave the same way for
    // "activate" and 4.
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2380, "labelmsgid", &id), 0);
    EXPECT_EQ(id, 455);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2380, "NoSuchAttribute", &id), -1);
    EXPECT_EQ(id, UI_ATTR_NONE);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2445, "activate", &id), 0);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2444, 4, &name), 0);
    EXPECT_STREQ(name, "Activate");

    struct Case {
        int operation;
        int attribute;
        int answer;
    };
    // Operation 2363 answers a type code and 2364 a size in bits, so an attribute with one bit
    // gives 1 and a double gives 64. The rows for 2391 and 2392 show attributes for which the
    // answer is 0.
    const Case cases[] = {
        {2363, uiattr::kLabel, 1},    // wide text
        {2363, uiattr::kNames, 0x80}, // array of texts
        {2363, uiattr::k_Width, 2},   // integer
        {2364, uiattr::kVisible, 1},  // one bit
        {2364, uiattr::kDouble, 64},    {2395, uiattr::kCursor, 4}, {2395, uiattr::kBackgroundColor, 5},
        {2395, uiattr::k_ClassId, 1},   {2395, uiattr::kLabel, 0},  {2391, uiattr::k_Managed, 0}, // read only
        {2392, uiattr::k_Operation, 0}, // modify only
    };
    for (const Case& c : cases) {
        // Puts operation and attribute into one number for the failure message; 2363 and 455 would
        // show as 2363455.
        SCOPED_TRACE(c.operation * 1000 + c.attribute);
        int answer = -1;
        EXPECT_EQ(_ui_krn_do_operation_v(button_, c.operation, c.attribute, &answer), 0);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(SuperclassTest, AnAttributeIsOwnedByTheClassThatNamedIt) {
    // The push button names its id 600 itself; the label text is common to every class.
    int owner = 0;
    // Operation 2367 gives two answers: the owning class, and whether there is one. An attribute
    // common to all classes gives -1 and 0. The same number can belong to different classes, so
    // the answer depends on the component that is asked.
    int flag = -1;
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2367, 600, &owner, &flag), 0);
    EXPECT_EQ(owner, UI_CLASS_PUSH_BUTTON);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2367, uiattr::kLabel, &owner, &flag), 0);
    EXPECT_EQ(owner, -1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(_ui_krn_do_operation_v(dialog_, 2367, 600, &owner, &flag), 0) << "the dialog's 600 is its own";
    EXPECT_EQ(owner, UI_CLASS_DIALOG);
}

TEST_F(SuperclassTest, InternalOperationsOfComponentsWithoutMenus) {
    // The argument of operation 2016 carries a kind in the bits from 16 up, so kind 5 is passed as
    // 5 * 65536 = 327680. The button answers 1 for kind 5 and 0 for kind 7.
    constexpr int kKindShift = 16;
    int flag = -1;
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2172, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2312, 4, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2312, 2, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2016, 5 << kKindShift, &flag), 0);
    EXPECT_EQ(flag, 1);
    flag = -1;
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2016, 7 << kKindShift, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2025), -1);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2112), 0);
    // No item under a point: the name is cleared, the point left as it was.
    ui_krn_point point{3, 4};
    // The pointer starts out as something other than null, so that the operation has to clear it
    // for the check to pass.
    char* item = reinterpret_cast<char*>(&flag);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2101, &point, &item), 0);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, 4);
    const std::string messages = Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2011), -1); });
    EXPECT_NE(messages.find("Unsupported operation 2011, for component: b@dlg"), std::string::npos)
        << messages;
}

int Activated(void*, void*) {
    return 0;
}

TEST_F(SuperclassTest, ActionRecordsTextsAndNativePartsOfAComponent) {
    int marker = 0;
    // The address of marker serves as the callback's data. It is compared as a pointer below and
    // shows that the record belongs to this very call.
    ASSERT_EQ(_ui_krn_class_add_action(button_, 4, reinterpret_cast<void*>(Activated), &marker, nullptr), 0);
    int count = 0;
    void** functions = nullptr;
    void** data = nullptr;
    // The last result is not wanted and is passed as null. The two arrays that do come back are
    // released with xar_free, which takes the address of the pointer, unlike the freemem used for
    // id lists.
    ASSERT_EQ(_ui_krn_do_operation_v(button_, 2338, 4, &count, &functions, &data, nullptr), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(functions[0], reinterpret_cast<void*>(Activated));
    EXPECT_EQ(data[0], &marker);
    xar_free(&functions);
    xar_free(&data);

    // A component with a label shows its text in its whole rectangle, with its (empty) help text.
    ui_krn_rect rect{-1, -1, -1, -1};
    const char16_t* label = nullptr;
    const char16_t* help = nullptr;
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2309, nullptr, &rect, &label, &help), 0);
    // The rectangle is relative to the component itself, so it starts at 0, 0 and not at the
    // button's position (1, 2). The -1 values set before the call show that all four fields were
    // written.
    EXPECT_EQ((std::vector<int32_t>{rect.x, rect.y, rect.width, rect.height}),
              (std::vector<int32_t>{0, 0, 40, 20}));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label[0], u'\0');
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help[0], u'\0');
    // A dialog has no help text.
    const void* no_help = &marker;
    // no_help starts as a valid address, so the null afterwards must have been written by the
    // operation.
    EXPECT_EQ(_ui_krn_do_operation_v(dialog_, 2113, nullptr, &no_help), 0);
    EXPECT_EQ(no_help, nullptr);

    // Not realized: no native parts.
    void* parts[3] = {&marker, &marker, &marker};
    // The call answers 0 even without native parts; the missing parts show in the null pointers
    // and not in the result.
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2092, &parts[0], &parts[1], &parts[2]), 0);
    EXPECT_EQ(parts[1], nullptr);
    EXPECT_EQ(parts[2], nullptr);
}

TEST_F(SuperclassTest, DropPlacesAnswerOnlyOnTheDropTarget) {
    // The starting values differ from those set for the drag below, so an answer that was not
    // written would be noticed.
    ui_krn_point point{7, 7};
    int corner = 7;
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2376, &point), -1) << "no drag runs";
    // Starting a drag with the button makes it the drop target. Each of the four operations then
    // returns one value set here: 2376 the position, 2377 the origin, 2378 the corner and 2379 the
    // key state.
    ASSERT_EQ(_ui_dnd_start(button_), 0);
    ASSERT_EQ(_ui_dnd_set_position(30, 40), 0);
    ASSERT_EQ(_ui_dnd_set_origin(3, 4), 0);
    ASSERT_EQ(_ui_dnd_set_corner(2), 0);
    ASSERT_EQ(_ui_dnd_set_key_state(1), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(button_, 2376, &point), 0);
    EXPECT_EQ(std::vector<int32_t>({point.x, point.y}), std::vector<int32_t>({30, 40}));
    ASSERT_EQ(_ui_krn_do_operation_v(button_, 2377, &point), 0);
    EXPECT_EQ(std::vector<int32_t>({point.x, point.y}), std::vector<int32_t>({3, 4}));
    ASSERT_EQ(_ui_krn_do_operation_v(button_, 2378, &corner), 0);
    EXPECT_EQ(corner, 2);
    ASSERT_EQ(_ui_krn_do_operation_v(button_, 2379, &corner), 0);
    EXPECT_EQ(corner, 1);
    EXPECT_EQ(_ui_krn_do_operation_v(dialog_, 2376, &point), -1) << "the dialog is not the drop target";
    // A null component ends the drag, and the button that was answered a moment ago is refused
    // again.
    ASSERT_EQ(_ui_dnd_start(DB_NULL_HANDLE), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2379, &corner), -1) << "the drag ended";
}

TEST_F(SuperclassTest, EveryClassGetsTheCallbackAttributesAndTrailActions) {
    // The check button's setup declares none of these attributes or actions, so finding them there
    // shows that they come from the superclass.
    for (int id : {int(UI_CLASS_PUSH_BUTTON), int(UI_CLASS_DIALOG), int(UI_CLASS_CHECK_BUTTON)}) {
        SCOPED_TRACE(id);
        const DBHandle key = _ui_krn_get_class_by_id(id);
        ASSERT_NE(key, DB_NULL_HANDLE);
        EXPECT_EQ(_ui_krn_has_attr(key, uiattr::k_TimerTrailList), 1);
        EXPECT_EQ(_ui_attr_count(key, uiattr::k_TimerTrailList), 0);
        EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(key, uiattr::k_TrailName)), "");
        EXPECT_EQ(_ui_krn_has_attr(key, uiattr::k_TrailData), 1);
        const int timer = _ui_krn_class_trail_bit(id, UI_TIMER_ACTION);
        const int trail = _ui_krn_class_trail_bit(id, UI_TRAIL_ACTION);
        // A class without a given action answers 255, as the dialog does for UI_DRAG_ACTION below.
        // A bit under 32 therefore shows that the action is known, and the last check shows that
        // the two do not share a bit.
        EXPECT_LT(timer, 32);
        EXPECT_LT(trail, 32);
        EXPECT_NE(timer, trail);
    }
    // The dialog is a drop site only.
    EXPECT_LT(_ui_krn_class_trail_bit(UI_CLASS_DIALOG, UI_DROP_ACTION), 32);
    EXPECT_EQ(_ui_krn_class_trail_bit(UI_CLASS_DIALOG, UI_DRAG_ACTION), 255);
    int flag = -1;
    // Operation 2360 tells whether an operation is offered. Being a drop site is enough to be
    // offered 2376, without being a drag site.
    EXPECT_EQ(_ui_krn_do_operation_v(dialog_, 2360, 2376, &flag), 0);
    EXPECT_EQ(flag, 1);
}

TEST_F(SuperclassTest, HelpTextsAcceleratorsDragSitesAndHtmlActionsGetWhatTheyNeed) {
    const DBHandle key = _ui_krn_get_class_by_id(UI_CLASS_CHECK_BUTTON);
    ASSERT_NE(key, DB_NULL_HANDLE);
    const int32_t* appl = nullptr;
    // The list is read through a pointer to constant values and is not freed here, unlike the
    // arrays that the list operations hand out.
    const int appl_count = _ui_krn_get_appl_attrs(key, &appl);
    EXPECT_EQ(_ui_attr_retrieve_int(key, uiattr::kRichText), 0);
    EXPECT_TRUE(Holds(appl, appl_count, uiattr::kRichText));
    EXPECT_EQ(_ui_attr_retrieve_int(key, uiattr::k_TokenStart), '<');
    EXPECT_EQ(_ui_attr_retrieve_int(key, uiattr::k_TokenEnd), '>');
    EXPECT_EQ(_ui_krn_has_attr(key, uiattr::kSymbolNames), 1);
    EXPECT_EQ(_ui_krn_has_attr(key, uiattr::kSymbolImages), 1);
    // The image list is counted together with the name list, so the partner of one is the other.
    EXPECT_EQ(_ui_krn_attr_count_partner(key, uiattr::kSymbolImages), uiattr::kSymbolNames);
    EXPECT_EQ(_ui_krn_has_attr(key, uiattr::kMacAccelerator), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(key, uiattr::kMacAcceleratorCode), 0);

    for (int attribute :
         {uiattr::k_DropDevice, uiattr::k_DropComponent, uiattr::k_DragType, uiattr::k_DragText,
          uiattr::k_DragFiles, uiattr::k_DragDevice, uiattr::k_DragComponent}) {
        EXPECT_TRUE(Holds(appl, appl_count, attribute)) << attribute;
    }
    const int32_t* operations = nullptr;
    const int operation_count = _ui_krn_get_available_operations(key, &operations);
    for (int operation : {2376, 2377, 2378, 2379}) {
        EXPECT_TRUE(Holds(operations, operation_count, operation)) << operation;
    }
    // The actions are the timer and trail pair, five for dragging and four for HTML, and 2 + 5 + 4
    // = 11 bits, from 0 to 10. The bits are sorted before the comparison because it is their being
    // distinct and without gaps that matters, not which action has which.
    std::vector<int> bits;
    for (int action :
         {UI_TIMER_ACTION, UI_TRAIL_ACTION, UI_DRAG_ACTION, UI_DRAG_OVER_NOTHING_ACTION,
          UI_DROP_OVER_NOTHING_ACTION, UI_DRAG_CANCELLED_ACTION, UI_DRAG_FINISHED_ACTION,
          UI_HTML_ENTER_ACTION, UI_HTML_EXIT_ACTION, UI_HTML_ACTIVATE_ACTION, UI_HTML_RBUTTON_ARM_ACTION}) {
        bits.push_back(_ui_krn_class_trail_bit(UI_CLASS_CHECK_BUTTON, action));
    }
    std::sort(bits.begin(), bits.end());
    EXPECT_EQ(bits, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "one bit each, from 0";
    EXPECT_EQ(_ui_krn_class_trail_bit(UI_CLASS_CHECK_BUTTON, UI_DROP_ACTION), 255) << "not a drop site";
}

TEST_F(SuperclassTest, EveryClassOffersTheSuperclassOperationsAndDropSitesTheDropOperations) {
    struct Case {
        int operation;
        int offered;
    };
    // The rows with 1 must be offered by all three components, even the desktop. The rows with 0
    // must be missing from all three.
    const Case cases[] = {
        {2003, 1}, {2297, 1}, {2386, 1}, {2185, 1}, {2182, 1}, {2083, 1}, {2448, 1},
        {2143, 1}, {2351, 1}, {2216, 1}, {2446, 1}, {2261, 1}, {2358, 1}, {2445, 1},
        {2014, 0}, {2137, 0}, {2101, 0}, {2183, 0}, {2193, 0}, {2001, 0},
    };
    for (DBHandle component : {button_, dialog_, _ui_krn_get_desktop()}) {
        for (const Case& c : cases) {
            // The question itself succeeds for an operation that is not offered; the answer 0 is
            // in the flag. Starting from -1 shows that it was written.
            int flag = -1;
            EXPECT_EQ(_ui_krn_do_operation_v(component, 2360, c.operation, &flag), 0);
            EXPECT_EQ(flag, c.offered) << db_key_name(component) << " " << c.operation;
        }
        const DBHandle key = _ui_krn_get_class_by_comp(component);
        // Either kind of site is enough for the drop operations, so the two attributes are joined
        // with an or.
        const bool drag_or_drop = _ui_krn_has_attr(key, uiattr::kValidDragSite) == 1 ||
                                  _ui_krn_has_attr(key, uiattr::kValidDropSite) == 1;
        int count = 0;
        int32_t* operations = nullptr;
        ASSERT_EQ(_ui_krn_do_operation_v(component, 2358, &count, &operations), 0);
        EXPECT_EQ(Holds(operations, count, 2376), drag_or_drop) << db_key_name(component);
        EXPECT_EQ(Holds(operations, count, 2379), drag_or_drop) << db_key_name(component);
        // The two limits differ by the four drop operations 2376 to 2379: 83 + 4 = 87. They are
        // lower limits, since a class may offer operations of its own.
        EXPECT_GE(count, drag_or_drop ? 87 : 83) << db_key_name(component);
        freemem(operations);
    }
}

TEST_F(SuperclassTest, TrailBitsAreAtMostSixtyFour) {
    const DBHandle key = _ui_krn_get_class_by_id(UI_CLASS_CHECK_BUTTON);
    std::vector<int32_t> actions;
    for (int action = 96; action < 128; ++action) {
        actions.push_back(action);
    }
    // Eleven bits are taken; the count counts every listed action.
    const std::string messages = Errors([&] {
        // Eleven bits are taken at the start, so this call makes 11 + 22 = 33 and the next one 33
        // + 10 = 43. The third would make 43 + 22 = 65, one over the limit of 64, and is refused
        // although its actions already have bits.
        EXPECT_EQ(_ui_krn_add_trail_actions(key, actions.data(), 22), 0);
        EXPECT_EQ(_ui_krn_add_trail_actions(key, actions.data() + 22, 10), 0);
        EXPECT_EQ(_ui_krn_add_trail_actions(key, actions.data(), 22), -1);
    });
    EXPECT_NE(messages.find("_ui_krn_add_trail_actions: Too many actions for class 'CheckButton'"),
              std::string::npos)
        << messages;
    // 11 + 32 bits: past 32, below 64.
    EXPECT_EQ(_ui_krn_class_trail_bit(UI_CLASS_CHECK_BUTTON, 96), 11);
    // Action 127 is the last of the 32 and gets bit 11 + 31 = 42, so bits have to work beyond a
    // 32-bit word.
    EXPECT_EQ(_ui_krn_class_trail_bit(UI_CLASS_CHECK_BUTTON, 127), 42);
    // Setting the actions replaces the list where adding extends it, and the bit is the place in
    // the new list. The drag action stands second and so gets bit 1.
    const int32_t first[] = {uiattr::kLabel, UI_DRAG_ACTION};
    EXPECT_EQ(_ui_krn_set_trail_actions(key, first, 2), 0);
    EXPECT_EQ(_ui_krn_class_trail_bit(UI_CLASS_CHECK_BUTTON, UI_DRAG_ACTION), 1);
}

TEST_F(SuperclassTest, ScreenPositionsNeedNativeParts) {
    int x = 0;
    int y = 0;
    std::string messages = Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2005, &x, &y), -1); });
    EXPECT_NE(messages.find("superclass_do_operation - error getting screen position of component"),
              std::string::npos)
        << messages;
    // The failure still writes both results. They held 0 before the call, which could be taken for
    // a real position, whereas this value cannot.
    EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({kKeep, kKeep}));
    // Both results missing is an error of its own. One missing result is allowed, as the call with
    // just &x shows once the button has native parts.
    messages = Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2005, nullptr, nullptr), -1); });
    EXPECT_NE(messages.find("GetCompScreenPos: Arguments are NULL for"), std::string::npos) << messages;
    messages = Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2348, nullptr), -1); });
    EXPECT_NE(messages.find("GetCompScreenRect: Arguments are NULL for"), std::string::npos) << messages;

    // Without a display a component with native parts stands at 1, 1.
    static void* parts[3] = {};
    // The address of the array is stored, so the array is static. Its entries are all null, yet
    // the button now counts as having native parts.
    ASSERT_EQ(_ui_attr_modify(button_, uiattr::k_ClassParts, intptr_t(&parts), 0), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2005, &x, nullptr), 0);
    EXPECT_EQ(x, 1);
    ui_krn_rect rect{};
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2348, &rect), 0);
    // The place comes from the screen position, 1, 1, and not from the stored position (1, 2). The
    // size is the button's own 40 x 20.
    EXPECT_EQ(std::vector<int32_t>({rect.x, rect.y, rect.width, rect.height}),
              std::vector<int32_t>({1, 1, 40, 20}));
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2184, 5, 5), 0);
    // Removing the parts makes operation 2184 fail again, which shows that it depends on them. It
    // also keeps the destruction in TearDown from meeting the made-up array.
    EXPECT_EQ(_ui_attr_reset_class_parts(button_), 0);
    Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2184, 5, 5), -1); });
}

// Without a view layer the defaults answer without touching the native frame window in the parts:
// no move, no size, no repaint, realized or not.
TEST_F(SuperclassTest, WithoutAViewLayerTheDefaultsLeaveTheFrameWindowAlone) {
    using plat::win::Hwnd;
    using SlotCall = int (*)(const ui_inst_methods&, DBHandle);
    struct Case {
        const char* name;
        bool realized;
        SlotCall call;
    };
    // The lambdas capture nothing and so turn into plain function pointers, which lets the table
    // hold calls with different arguments under one type.
    const SlotCall resize = [](const ui_inst_methods& m, DBHandle c) { return m.resize(c, 5, 6, 30, 15); };
    const SlotCall reposition = [](const ui_inst_methods& m, DBHandle c) { return m.reposition(c, 7, 8); };
    const SlotCall refresh = [](const ui_inst_methods& m, DBHandle c) { return m.refresh_colors(c, 0); };
    const SlotCall focus = [](const ui_inst_methods& m, DBHandle c) { return m.set_focus(c); };
    // The window is made at (1, 2) with 40 x 20. GetWindowRect gives edges and not sizes, so right
    // is 1 + 40 = 41 and bottom 2 + 20 = 22.
    const std::vector<int32_t> untouched{1, 2, 41, 22};
    const Case cases[] = {
        {"resize, unrealized", false, resize},   {"reposition, unrealized", false, reposition},
        {"refresh, unrealized", false, refresh}, {"resize", true, resize},
        {"reposition", true, reposition},        {"refresh", true, refresh},
        {"focus", true, focus},
    };
    // The test holds only for a start without a display; at a higher class level the slots would
    // go to the view layer.
    ASSERT_LE(_ui_sysdep_class_level(), 0);
    plat::win::WndClassExW wc;
    wc.lpfnWndProc = plat::win::DefWindowProcW;
    wc.lpszClassName = u"FrameProbe";
    ASSERT_NE(plat::win::RegisterClassExW(&wc), 0);
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(button_);
    ASSERT_NE(methods, nullptr);
    for (const Case& c : cases) {
        const Hwnd frame = plat::win::CreateWindowExW(0, u"FrameProbe", u"", plat::win::WS_POPUP, 1, 2, 40,
                                                      20, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr) << c.name;
        void* parts[3] = {frame, frame, nullptr};
        if (c.realized) {
            // In the unrealized cases the window exists too but is not given to the button, so the
            // same checks can run on it.
            ASSERT_EQ(_ui_attr_modify(button_, uiattr::k_ClassParts, intptr_t(&parts), 0), 0) << c.name;
        }
        const Hwnd focused = plat::win::GetFocus();
        EXPECT_EQ(c.call(*methods, button_), 0) << c.name;
        plat::win::Rect rect;
        ASSERT_TRUE(plat::win::GetWindowRect(frame, &rect)) << c.name;
        EXPECT_EQ(std::vector<int32_t>({rect.left, rect.top, rect.right, rect.bottom}), untouched) << c.name;
        plat::win::Msg msg;
        // The answer 0 means that no paint message waits for the window. PM_NOREMOVE leaves the
        // queue as it is.
        EXPECT_EQ(plat::win::PeekMessageW(&msg, frame, plat::win::WM_PAINT, plat::win::WM_PAINT,
                                          plat::win::PM_NOREMOVE),
                  0)
            << c.name;
        EXPECT_EQ(plat::win::GetFocus(), focused) << c.name;
        // The array lives for one round and the window goes next, so the button has to let go of
        // both first.
        EXPECT_EQ(_ui_attr_reset_class_parts(button_), 0) << c.name;
        plat::win::DestroyWindow(frame);
    }
    // A window class can be unregistered only when none of its windows is left, so this comes
    // after the loop.
    plat::win::UnregisterClassW(u"FrameProbe", nullptr);
}

// What the default background asked the drawing layer to fill: the colour, rectangle and region.
struct Fill {
    // The rectangle is copied into a vector, so the default comparison goes by its values. The
    // region is compared by address, which shows that the caller's region was handed on and not
    // another one.
    int32_t colour;
    std::vector<int32_t> rect;
    void* region;
    bool operator==(const Fill&) const = default;
};
std::vector<Fill> fills;

const ui_superclass_paint_hooks kRecordingPaint{[](void*, int32_t colour, const ui_krn_rect* area, void* region) {
    fills.push_back({colour, {area->x, area->y, area->width, area->height}, region});
    return 0;
}};

// A component without a colour of its own shows what its parent paints; only a device paints the face
// colour for "none".
TEST_F(SuperclassTest, DefaultBackgroundIsTheOwnColourOrTheParentsUpToTheDevice) {
    constexpr int32_t kNone = 255;
    constexpr int32_t kFace = 20;
    constexpr int32_t kRed = 0x010000FF;
    struct Case {
        const char* what;
        int32_t button;
        int32_t dialog;
        int32_t painted;
    };
    // Each row fixes which of the two colours must win. With 5 on the button the dialog's red is
    // not looked at. With kNone on the button the red shows, and with kNone on both the search
    // ends at the device and gives kFace, 20.
    const Case cases[] = {
        {"own colour", 5, kRed, 5},
        {"own literal colour", kRed, 7, kRed},
        {"none: the parent's colour", kNone, kRed, kRed},
        {"none up to the device: the face colour", kNone, kNone, kFace},
    };
    _ui_superclass_set_paint_hooks(&kRecordingPaint);
    // The address of this word is passed as the drawing context. The call without any context at
    // the end of the test is refused.
    intptr_t context = 1; // a context whose device word is set
    int region = 0;
    const ui_krn_rect area{3, 4, 10, 6};
    const ui_krn_point corner{1, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fills.clear();
        ASSERT_EQ(_ui_attr_modify(button_, uiattr::kBackgroundColor, c.button, 0), 0);
        ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kBackgroundColor, c.dialog, 0), 0);
        const ui_inst_methods* methods = _ui_krn_get_inst_methods(button_);
        ASSERT_NE(methods->draw_background, nullptr);
        EXPECT_EQ(methods->draw_background(button_, button_, &area, &region, &corner, &context), 0);
        // Comparing the whole list also shows that there was exactly one fill per call, and that
        // the area passed through unchanged although a corner was given.
        EXPECT_EQ(fills, (std::vector<Fill>{{c.painted, {3, 4, 10, 6}, &region}}));
    }
    // Nothing to paint without a context or without the drawing layer.
    fills.clear();
    // The button gets a colour of its own again, so that the two refusals below cannot come from
    // having nothing to paint with.
    ASSERT_EQ(_ui_attr_modify(button_, uiattr::kBackgroundColor, 5, 0), 0);
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(button_);
    EXPECT_EQ(methods->draw_background(button_, button_, &area, nullptr, nullptr, nullptr), -1);
    // The hooks go before the last call, which does have a context, so this refusal is due to the
    // missing drawing layer alone.
    _ui_superclass_set_paint_hooks(nullptr);
    EXPECT_EQ(methods->draw_background(button_, button_, &area, nullptr, nullptr, &context), -1);
    EXPECT_TRUE(fills.empty());
}

TEST_F(SuperclassTest, PopupMenusAreMadeAndDeletedByTheDevice) {
    popup_requests.clear();
    // Without a popup menu the deletion fails before the dialog is asked: no entry for it appears
    // in popup_requests.
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2352), -1) << "no popup menu yet";
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2351, "refused", nullptr, 0), -1);
    // The name is stored only after the dialog has made the menu. Had the refused name been kept,
    // the component would claim a menu that does not exist.
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(button_, uiattr::kPopupMenu)), "");
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2351, "menu", nullptr, 0), 0);
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(button_, uiattr::kPopupMenu)), "menu");
    // The deletion takes the name from the attribute and clears it afterwards, so the component
    // can be given a new menu.
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2352), 0);
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(button_, uiattr::kPopupMenu)), "");
    EXPECT_EQ(popup_requests, std::vector<std::string>({"+refused", "+menu", "-menu"}));
}

TEST_F(SuperclassTest, PointerMovesGoThroughTheDesktopWhenTheComponentIsViewable) {
    pointer_moves.clear();
    Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2185, 5, 5, 1), -1) << "no screen position"; });
    static void* parts[3] = {};
    ASSERT_EQ(_ui_attr_modify(button_, uiattr::k_ClassParts, intptr_t(&parts), 0), 0);
    const std::string messages =
        Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2185, 5, 5, 1), 0); });
    EXPECT_NE(messages.find("MoveCursor: component"), std::string::npos) << messages;
    EXPECT_NE(messages.find("is not viewable"), std::string::npos) << messages;
    EXPECT_TRUE(pointer_moves.empty());

    // A managed dialog shows its button; the point stays inside the button (40 x 20 at 1, 1).
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::k_Managed, 1, 0), 0);
    // The button is made insensitive to show that the operation does not need it sensitive and
    // leaves the attribute at 0.
    ASSERT_EQ(_ui_attr_modify(button_, uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2185, 5, 500, 1), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(button_, 2185, -32768, -32768, 0), 0);
    // The button stands at 1, 1 on the screen. For (5, 500) x is 1 + 5 = 6, and y is held to the
    // height of 20, which gives 1 + 20 = 21. For -32768 in both the pointer goes to the top left
    // corner, 1, 1.
    EXPECT_EQ(pointer_moves, std::vector<std::vector<int>>({{6, 21, 1}, {1, 1, 0}}));
    EXPECT_EQ(_ui_attr_retrieve_int(button_, uiattr::kSensitive), 0) << "sensitivity is given back";
    // The dialog was marked as managed just for this test, so the mark is taken back before
    // TearDown destroys it.
    EXPECT_EQ(_ui_attr_modify(dialog_, uiattr::k_Managed, 0, 0), 0);
}

// The environment switch that takes the system title bar from Dialog's class defaults, unset or set.
class DialogEnvironmentDefaults : public kernel_test::KernelTest, public testing::WithParamInterface<bool> {
protected:
    // The variable is changed before the base SetUp, because the switch works on the defaults of
    // the class and not on dialogs made later. ClassTable is used directly, without the operation
    // slot that DialogSetup replaces.
    void SetUp() override {
        if (GetParam()) {
            setenv("UI_NO_SYSTEM_TITLE_BAR", "1", 1);
        } else {
            unsetenv("UI_NO_SYSTEM_TITLE_BAR");
        }
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, kernel_test::ClassTable);
        KernelTest::SetUp();
    }
    void TearDown() override {
        KernelTest::TearDown();
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, nullptr);
        unsetenv("UI_NO_SYSTEM_TITLE_BAR");
    }
};

TEST_P(DialogEnvironmentDefaults, TheSwitchClearsTheSystemTitleBarAndNoShadowWithoutItsDisplay) {
    const DBHandle dialog = _ui_krn_get_class_by_id(UI_CLASS_DIALOG);
    EXPECT_EQ(_ui_attr_retrieve_int(dialog, uiattr::kSystemTitleBar), GetParam() ? 0 : 1);
    EXPECT_EQ(_ui_attr_retrieve_int(dialog, uiattr::kDropShadow), 0) << "only display type 23 casts shadows";
    EXPECT_EQ(_ui_attr_retrieve_int(dialog, uiattr::kSystemFrame), 1) << "other defaults stay";
}

// testing::Bool gives false and true, so the test runs once without the switch and once with it.
INSTANTIATE_TEST_SUITE_P(SwitchUnsetAndSet, DialogEnvironmentDefaults, testing::Bool());

// The defaults a class starts from: the slots the superclass fills, the ones it leaves to the class,
// and on the view layer the view hooks that the layout defaults reach.
// A tutorial's replay of a focus line names the component as its dialog's focus without moving the
// focus; every other action is answered, none reported as unsupported.
TEST_F(SuperclassTest, ReplayedFocusIsStoredAndEveryActionIsAnswered) {
    // The focus name starts empty, so the loop can show that the other actions leave it alone, and
    // the last step that UI_FOCUSIN_ACTION writes "b".
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kFocus, intptr_t(""), 0), 0);
    std::string messages;
    for (const int action : {UI_DRAG_ACTION, UI_DROP_ACTION, UI_DRAG_OVER_ACTION, UI_DRAG_ENTER_ACTION,
                             UI_FOCUSOUT_ACTION, UI_ACTIVATE_ACTION}) {
        // The messages of all calls are collected in one string, so a single search at the end
        // covers every action.
        messages += Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2182, action), 0) << action; });
    }
    EXPECT_EQ(std::string(static_cast<const char*>(_ui_attr_retrieve_ptr(dialog_, uiattr::kFocus))), "");
    messages += Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(button_, 2182, UI_FOCUSIN_ACTION), 0); });
    EXPECT_EQ(std::string(static_cast<const char*>(_ui_attr_retrieve_ptr(dialog_, uiattr::kFocus))), "b");
    EXPECT_EQ(messages.find("Unsupported operation"), std::string::npos) << messages;
}

// What the trail and callback layers were asked, in order.
std::vector<std::string> layer_calls;

// The first hook stands for writing and the second for reading. The word "data" is added only for
// a pointer that is not null, which tells a replayed line with data from one without.
const ui_superclass_trail_hooks kRecordingTrail{
    [](DBHandle, int action) {
        layer_calls.push_back("write " + std::to_string(action));
        return 0;
    },
    [](DBHandle, int action, const char16_t* data) {
        layer_calls.push_back("read " + std::to_string(action) + (data != nullptr ? " data" : ""));
        return 0;
    },
};

int NoFunction(void*, void*) {
    return 0;
}

// The last hook gives the component a function for the action. It works like the layer it stands
// for in one respect that the test needs: once the function is there, the next line finds it and
// the hook is not asked again.
const ui_krn_callback_hooks kRecordingCallbacks{
    [](DBHandle, int, ui_krn_args*, int*) { return false; },
    [](DBHandle) { layer_calls.push_back("records freed"); },
    [](DBHandle component, int action) {
        layer_calls.push_back("function for " + std::to_string(action));
        _ui_krn_class_set_action(component, action, reinterpret_cast<void*>(NoFunction), nullptr, nullptr);
    },
};

// The superclass's trail-data slots are the trail layer's shared data, and a replayed Trail or Timer
// line first gets its function; the callback records go after destroy, not with it.
TEST_F(SuperclassTest, TrailDataAndCallbackRecordsAreTheirLayersWork) {
    const ui_inst_methods* m = _ui_krn_get_inst_methods(button_);
    ASSERT_NE(m, nullptr);
    // Setting the hooks returns the ones in place before. They are kept and put back at the end,
    // so that later tests find the process as it was.
    const ui_superclass_trail_hooks* trail = _ui_superclass_set_trail_hooks(nullptr);
    const ui_krn_callback_hooks* callbacks = _ui_krn_get_callback_hooks();
    // Without a trail layer a write fails with -1, while a read is answered with 0.
    EXPECT_EQ(_ui_krn_write_trail_data(button_, reinterpret_cast<void*>(intptr_t(UI_DROP_ACTION))), -1);
    EXPECT_EQ(_ui_krn_read_trail_data(button_, UI_KEY_ACTION, 0), 0);

    _ui_superclass_set_trail_hooks(&kRecordingTrail);
    _ui_krn_set_callback_hooks(&kRecordingCallbacks);
    layer_calls.clear();
    const char16_t* data = u"1 2 3";
    // The action number travels in a pointer argument, so it is widened to intptr_t before the
    // cast. The data of a read goes the other way, as a pointer held in an intptr_t.
    EXPECT_EQ(_ui_krn_write_trail_data(button_, reinterpret_cast<void*>(intptr_t(UI_DROP_ACTION))), 0);
    EXPECT_EQ(_ui_krn_read_trail_data(button_, UI_KEY_ACTION, reinterpret_cast<intptr_t>(data)), 0);
    for (const int action : {UI_TRAIL_ACTION, UI_TIMER_ACTION}) {
        // Only the first line of each finds no function.
        EXPECT_EQ(_ui_krn_read_trail_data(button_, action, 0), 0);
        EXPECT_EQ(_ui_krn_read_trail_data(button_, action, 0), 0);
    }
    // The destroy slot alone adds nothing to layer_calls. The entry "records freed" comes from
    // destroying the tree in the next line, after which button_ and m must not be used.
    EXPECT_EQ(m->destroy(button_, 0), 0);
    _ui_krn_destroy_sub_tree(button_);
    _ui_superclass_set_trail_hooks(trail);
    _ui_krn_set_callback_hooks(callbacks);
    const std::string trail_action = std::to_string(UI_TRAIL_ACTION);
    const std::string timer_action = std::to_string(UI_TIMER_ACTION);
    // Each of the two actions shows one "function for" entry and two reads, with the function
    // before the first read. The entry for the freed records closes the list.
    EXPECT_EQ(layer_calls, (std::vector<std::string>{"write " + std::to_string(UI_DROP_ACTION),
                                                     "read " + std::to_string(UI_KEY_ACTION) + " data",
                                                     "function for " + trail_action, "read " + trail_action,
                                                     "read " + trail_action, "function for " + timer_action,
                                                     "read " + timer_action, "read " + timer_action,
                                                     "records freed"}));
}

// Uses the base fixture without the class setups of SuperclassTest, so the defaults are seen
// without replaced slots.
class SuperclassDefaults : public kernel_test::KernelTest {};

std::vector<std::string> view_calls;

// These hooks are installed so that a call to one would leave a trace. The test ends with
// view_calls still empty.
const ui_superclass_view_hooks kRecordingViews{
    [](DBHandle, int x, int y, int width, int height) {
        view_calls.push_back("resize " + std::to_string(x) + "," + std::to_string(y) + " " +
                             std::to_string(width) + "x" + std::to_string(height));
        return 0;
    },
    [](DBHandle) {
        view_calls.push_back("refresh");
        return 0;
    },
    [](DBHandle) {
        view_calls.push_back("focus");
        return 0;
    },
    [](void*, int, int) {
        view_calls.push_back("reposition");
        return 0;
    },
};

TEST_F(SuperclassDefaults, ClassWithoutOverridesAnswersThroughTheDefaults) {
    ui_class_methods classes{};
    ui_creation_methods creation{};
    ui_inst_methods methods{};
    const auto undo = [](DBHandle, int) { return 7; };
    // The slot is filled before the superclass runs, and a call that returns 7 afterwards shows
    // that it was not replaced.
    methods.undo_callback = undo;
    ASSERT_EQ(
        _ui_superclass_get_methods(_ui_krn_get_class_by_id(UI_CLASS_LABEL), &classes, &creation, &methods),
        0);
    EXPECT_NE(classes.create_sub_component, nullptr);
    EXPECT_NE(classes.class_init, nullptr);
    // This slot and the two for managing stay null: they are left to the class, and the superclass
    // offers no default for them.
    EXPECT_EQ(classes.init_resource, nullptr);
    for (auto slot :
         {reinterpret_cast<void*>(methods.inquire), reinterpret_cast<void*>(methods.modify),
          reinterpret_cast<void*>(methods.do_operation), reinterpret_cast<void*>(methods.resize),
          reinterpret_cast<void*>(methods.set_focus), reinterpret_cast<void*>(methods.reposition)}) {
        EXPECT_NE(slot, nullptr);
    }
    EXPECT_EQ(methods.manage, nullptr);
    EXPECT_EQ(methods.unmanage, nullptr);
    EXPECT_EQ(methods.write_trail_data, superclass_write_trail_data);
    EXPECT_EQ(methods.read_trail_data, superclass_read_trail_data);
    EXPECT_EQ(methods.post_destroy, superclass_post_destroy);
    EXPECT_EQ(methods.undo_callback(DB_NULL_HANDLE, 0), 7); // left as the kernel gave it

    _ui_superclass_set_view_hooks(&kRecordingViews);
    view_calls.clear();
    // Away from the view layer the hooks are not reached, even at the view layer's number as the
    // requested level: the class level decides.
    for (int level : {0, UI_VIEW_LEVEL}) {
        _ui_set_sysdep_level(level);
        // There is no component at all here, and the slots still answer 0 without reaching a hook.
        EXPECT_EQ(methods.resize(DB_NULL_HANDLE, 1, 2, 30, 40), 0);
        EXPECT_EQ(methods.refresh_colors(DB_NULL_HANDLE, 0), 0);
        EXPECT_EQ(methods.set_focus(DB_NULL_HANDLE), 0);
    }
    _ui_set_sysdep_level(0);

    // A realized component reaches the hooks of its level; without a display they answer 0 and do
    // nothing, whatever the view layer installed.
    const DBHandle viewed = db_add_key("/", "t_viewed", DB_DIRECT_KEY);
    ASSERT_NE(viewed, DB_NULL_HANDLE);
    // Stands for the view in the parts. It is still 0 at the end, so none of the slots wrote into
    // it.
    int word = 0;
    void* parts[3] = {&word, &word, nullptr};
    ASSERT_EQ(_ui_attr_modify(viewed, uiattr::k_ClassParts, intptr_t(parts), 0), 0);
    ASSERT_EQ(_ui_krn_is_realized(viewed), 1);
    ASSERT_LE(_ui_sysdep_class_level(), 0);
    EXPECT_EQ(methods.resize(viewed, 1, 2, 30, 40), 0);
    EXPECT_EQ(methods.refresh_colors(viewed, 0), 0);
    EXPECT_EQ(methods.set_focus(viewed), 0);
    // Without a display the default answers 0. With a display but no view hooks the same slot
    // answers -1, as the start-up test of the superclass defaults shows.
    EXPECT_EQ(methods.reposition(viewed, 5, 6), 0);
    EXPECT_EQ(word, 0);
    db_del_key(viewed);
    _ui_superclass_set_view_hooks(nullptr);
    EXPECT_TRUE(view_calls.empty());
}

} // namespace
