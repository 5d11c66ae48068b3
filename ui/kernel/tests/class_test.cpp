// The class registry: the built-in classes, user-defined classes and the declarations of set-ups.
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/detail/class_record.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

using kernel_test::Errors;
using kernel_test::KernelTest;

using ClassRegistry = KernelTest;

// A user class that accepts two child classes and is accepted by Layout.
int ContainerClass(const char*, int*, void**, int*, int32_t**, int* action_count, int32_t** actions,
                   void** words, int* accepting_count, int32_t** accepting, int* child_count,
                   int32_t** children) {
    // The arrays are static because the caller gets pointers to them and reads them after this
    // function has returned.
    static int32_t kChildren[] = {UI_CLASS_PUSH_BUTTON, UI_CLASS_LABEL};
    static int32_t kAccepting[] = {UI_CLASS_LAYOUT};
    // Each action takes six numbers, the action first, and the count given to the caller is in
    // actions, not numbers: 12 numbers make 2 actions. Their order matters, as an action's
    // position becomes its trail bit.
    static int32_t kActions[] = {UI_ACTIVATE_ACTION, 0, 0, 0, 0, 0, UI_SELECT_ACTION, 0, 0, 0, 0, 0};
    *child_count = 2;
    *children = kChildren;
    *accepting_count = 1;
    *accepting = kAccepting;
    *action_count = 2;
    *actions = kActions;
    // A recognisable value that is only compared, never called; the registration test reads it
    // back as the first of the class's methods.
    words[0] = reinterpret_cast<void*>(0x1234);
    return 0;
}

// Leaves every output as the caller set it, so the class declares no children, no actions and no
// accepting parents. A class registered with it therefore does not become a container.
int SimpleClass(const char*, int*, void**, int*, int32_t**, int*, int32_t**, void**, int*, int32_t**, int*,
                int32_t**) {
    return 0;
}

TEST_F(ClassRegistry, BuiltInClassesHaveTheirIds) {
    // The built-in classes hold the ids 0 to 38, so the first user class gets 39; tests further
    // down rely on that number.
    EXPECT_EQ(_ui_krn_class_count(), 39);
    struct Case {
        const char* name;
        int id;
        int kind;
    };
    const Case cases[] = {{"UI Desktop", 0, UI_CLASS_PRIVATE}, {"Dialog", 4, UI_CLASS_CONTAINER},
                          {"PHolder", 18, UI_CLASS_SIMPLE},    {"PushButton", 20, UI_CLASS_SIMPLE},
                          {"Tree", 36, UI_CLASS_CONTAINER},    {"SubGrid", 38, UI_CLASS_PRIVATE}};
    for (const Case& c : cases) {
        // The parameter is an integer that carries either an id or the address of a name, hence
        // the cast.
        EXPECT_EQ(_ui_krn_class_id_by_name(reinterpret_cast<uintptr_t>(c.name)), c.id) << c.name;
        const DBHandle key = _ui_krn_get_class_handle(c.name);
        ASSERT_NE(key, DB_NULL_HANDLE) << c.name;
        EXPECT_STREQ(db_key_name(key), c.name);
        // A class's id is also its index below the class root. Lookups by id depend on this, so
        // classes must be added in id order without gaps.
        EXPECT_EQ(db_subkey_by_index(_ui_krn_class_root(), c.id), key) << c.name;
        EXPECT_EQ(_ui_krn_get_class_id(key), c.id);
        EXPECT_STREQ(_ui_krn_get_type_name(key), c.name);
        EXPECT_EQ(_ui_krn_is_container_class(key), c.kind == UI_CLASS_CONTAINER) << c.name;
        EXPECT_EQ(_ui_krn_is_private_class(key), c.kind == UI_CLASS_PRIVATE) << c.name;
    }
    const char* first = nullptr;
    EXPECT_EQ(_ui_krn_first_class(&first), _ui_krn_get_class_by_id(0));
    EXPECT_STREQ(first, "UI Desktop");
    // Names are compared with regard to case: "Dialog" is class 4, while "dialog" is unknown.
    EXPECT_EQ(_ui_krn_class_id_by_name(reinterpret_cast<uintptr_t>("dialog")), -1);
}

// Walks the registry with the first and next calls, each of which also sets the name; the null
// handle ends the walk.
TEST_F(ClassRegistry, ClassesEnumerateInIdOrder) {
    std::vector<std::string> names;
    const char* name = nullptr;
    for (DBHandle key = _ui_krn_first_class(&name); key != DB_NULL_HANDLE;
         key = _ui_krn_next_class(key, &name)) {
        names.push_back(name);
        // The name has just been appended, so the size less one is the index of this class: the
        // first round expects 0.
        EXPECT_EQ(_ui_krn_get_class_id(key), int(names.size()) - 1);
    }
    ASSERT_EQ(names.size(), 39u);
    EXPECT_EQ(names[4], "Dialog");
    EXPECT_EQ(names.back(), "SubGrid");
}

TEST_F(ClassRegistry, ClassNameTakesIdsAndNames) {
    // A named array, so that the address comparison below can show that a name passed in comes
    // back as the same pointer, not as the registry's own text.
    static const char kDialog[] = "Dialog";
    EXPECT_STREQ(_ui_krn_class_name(4), "Dialog");
    EXPECT_EQ(_ui_krn_class_name(reinterpret_cast<uintptr_t>(kDialog)), kDialog);
    // A small number passes as an id and comes back unchanged.
    EXPECT_EQ(_ui_krn_class_id_by_name(38), 38);
}

TEST_F(ClassRegistry, ChildClassesFollowTheTable) {
    struct Case {
        int parent;
        // -1 stands for no particular class and asks whether the parent takes children at all: a
        // push button answers 0, a layout 1.
        int child;
        int accepts;
    };
    const Case cases[] = {
        {UI_CLASS_PUSH_BUTTON, -1, 0},
        {UI_CLASS_TAB, UI_CLASS_LAYOUT, 1},
        {UI_CLASS_TAB, UI_CLASS_PUSH_BUTTON, 0},
        {UI_CLASS_DIALOG, UI_CLASS_DIALOG, 0},
        {UI_CLASS_DIALOG, UI_CLASS_STD_BUTTON, 1},
        {UI_CLASS_LAYOUT, UI_CLASS_STD_BUTTON, 0},
        {UI_CLASS_LIST, UI_CLASS_SASH, 0},
        {UI_CLASS_TOOL_BAR, UI_CLASS_PUSH_BUTTON, 1},
        {UI_CLASS_TOOL_BAR, UI_CLASS_TREE, 0},
        {UI_CLASS_DOCK, UI_CLASS_DIALOG, 1},
        {UI_CLASS_DESKTOP, UI_CLASS_DIALOG, 1},
        {UI_CLASS_LAYOUT, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_krn_class_accepts_child(c.parent, c.child), c.accepts) << c.parent << " " << c.child;
    }
    // A class that takes no children answers 0, an id without a class -1. Here 39 is the first id
    // past the built-in ones, so no user class may be registered when this runs.
    const int32_t* children = nullptr;
    EXPECT_EQ(_ui_krn_allowed_child_classes(UI_CLASS_DIALOG, &children), 35);
    EXPECT_EQ(_ui_krn_allowed_child_classes(UI_CLASS_SUB_GRID, &children), 0);
    EXPECT_EQ(_ui_krn_allowed_child_classes(39, &children), -1);
}

TEST_F(ClassRegistry, ActionsKeepTheClassOrder) {
    int32_t* actions = nullptr;
    ASSERT_EQ(_ui_krn_get_class_actions(UI_CLASS_DESKTOP, &actions), 7);
    // The list is allocated for the caller, who releases it with freemem, so the numbers are
    // copied out first.
    const std::vector<int32_t> desktop(actions, actions + 7);
    freemem(actions);
    EXPECT_EQ(desktop,
              (std::vector<int32_t>{UI_MOVE_ACTION, UI_DELAY_ACTION, UI_POWER_ACTION, UI_DRAG_ENTER_ACTION,
                                    UI_DRAG_OVER_ACTION, UI_DRAG_LEAVE_ACTION, UI_DROP_ACTION}));
    EXPECT_EQ(_ui_krn_get_class_actions(UI_CLASS_EXTERNAL_FILE, &actions), 0);
    // An unknown id is told apart from a class without actions by -1 instead of 0, and it leaves a
    // null list behind.
    EXPECT_EQ(_ui_krn_get_class_actions(200, &actions), -1);
    EXPECT_EQ(actions, nullptr);
    const DBHandle tree = _ui_krn_get_class_by_id(UI_CLASS_TREE);
    EXPECT_EQ(_ui_krn_class_has_action(tree, UI_TREE_CELL_DELETE_ACTION), 1);
    EXPECT_EQ(_ui_krn_class_has_action(tree, UI_MINIMIZE_ACTION), 0);
}

TEST_F(ClassRegistry, ActionTypeNames) {
    struct Case {
        int action;
        const char* name;
    };
    // An empty name and a null one differ: 46 is a known action without a name, while 96 and 100
    // lie in the gap between the last built-in action and the user-defined ones. Those run from
    // 128 to 135, so UserDefined3 is 127 + 3 = 130, and 136 is past the end.
    const Case cases[] = {{1, "Arm"},
                          {35, "CellSelect"},
                          {46, ""},
                          {95, "CommandInitialize"},
                          {128, "UserDefined1"},
                          {130, "UserDefined3"},
                          {135, "UserDefined8"},
                          {96, nullptr},
                          {100, nullptr},
                          {136, nullptr},
                          {-1, nullptr}};
    for (const Case& c : cases) {
        const char* name = _ui_krn_action_type_name(c.action);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.action;
        } else {
            EXPECT_STREQ(name, c.name) << c.action;
        }
    }
}

TEST_F(ClassRegistry, UserClassesTakeTheNextIdsAndTheirKindFromTheirChildren) {
    const int container = _ui_krn_register_component_class("Gauge", ContainerClass);
    EXPECT_EQ(container, 39);
    EXPECT_EQ(_ui_krn_register_component_class("Dial", SimpleClass), 40);
    // Without a set-up function nothing is registered and no id is used up: the result is 0, not
    // -1, and the count below is 39 + 2 = 41.
    EXPECT_EQ(_ui_krn_register_component_class("Nothing", nullptr), 0);
    EXPECT_EQ(_ui_krn_class_count(), 41);
    const DBHandle gauge = _ui_krn_get_class_handle("Gauge");
    const DBHandle dial = _ui_krn_get_class_handle("Dial");
    // Neither class states its kind. "Gauge" is a container because its set-up lists child
    // classes, "Dial" is not because it lists none.
    EXPECT_EQ(_ui_krn_is_container_class(gauge), 1);
    EXPECT_EQ(_ui_krn_is_container_class(dial), 0);
    EXPECT_EQ(_ui_krn_class_accepts_child(39, UI_CLASS_LABEL), 1);
    // The user class names its parents itself: ContainerClass lists Layout, so Layout now accepts
    // class 39, whereas Dialog was not listed and refuses it.
    EXPECT_EQ(_ui_krn_class_accepts_child(UI_CLASS_LAYOUT, 39), 1);
    EXPECT_EQ(_ui_krn_class_accepts_child(UI_CLASS_DIALOG, 39), 0);
    EXPECT_EQ(_ui_krn_get_user_class_methods(39)[0], reinterpret_cast<void*>(0x1234));
    // The trail bit is the position in the class's own list: Activate is 0 and Select 1. An action
    // the class does not have answers 255, so a caller must test for that before shifting by the
    // result.
    EXPECT_EQ(_ui_krn_class_trail_bit(39, UI_SELECT_ACTION), 1);
    EXPECT_EQ(_ui_krn_class_trail_bit(39, UI_ARM_ACTION), 255);
    EXPECT_EQ(_ui_krn_get_inst_keyclass(gauge), UI_NO_KEYCLASS);
    EXPECT_EQ(_ui_krn_get_shared_keyclass(gauge), UI_NO_KEYCLASS);
    EXPECT_NE(_ui_krn_get_shared_keyclass(_ui_krn_get_class_by_id(UI_CLASS_DIALOG)), UI_NO_KEYCLASS);
}

// The application's classes as the toolkit registers them: the superclass's class initialisation runs
// before the application's list of actions is read.
class UserClassTrailBits : public KernelTest {
protected:
    // Succeeds without declaring anything, so the trail bits seen in these tests come from the
    // toolkit's own registration and from the lists of the user classes.
    static int UserDefinedSetup(DBHandle, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
        return 0;
    }
    // The set-up is installed before the base fixture starts the kernel, so it is in place by the
    // time a class is registered.
    void SetUp() override {
        _ui_krn_set_class_setup(UI_USER_CLASS_SETUP, UserDefinedSetup);
        KernelTest::SetUp();
    }
    // The set-up is kept outside the fixture object, so it would stay in force for the other tests
    // of this program if it were not removed here.
    void TearDown() override {
        _ui_krn_set_class_setup(UI_USER_CLASS_SETUP, nullptr);
        KernelTest::TearDown();
    }
};

// A user class that lists the trail action among its own.
int TracedClass(const char*, int*, void**, int*, int32_t**, int* action_count, int32_t** actions, void**,
                int*, int32_t**, int*, int32_t**) {
    // Three actions of six numbers each. Listing the trail action last means that it must get bit
    // 2, not one chosen by the toolkit.
    static int32_t kActions[] = {UI_ACTIVATE_ACTION, 0, 0, 0, 0, 0, UI_SELECT_ACTION, 0, 0, 0, 0, 0,
                                 UI_TRAIL_ACTION,    0, 0, 0, 0, 0};
    *action_count = 3;
    *actions = kActions;
    return 0;
}

// A user class that gives the trail action trail attributes of its own.
int OwnTrailAttrsClass(const char*, int*, void**, int*, int32_t**, int* action_count, int32_t** actions,
                       void**, int*, int32_t**, int*, int32_t**) {
    // The number after the action counts the trail attributes that follow it: the trail action has
    // 2, k_TrailName and kHelpText, and zeros fill up its six numbers. It comes first here, so it
    // takes bit 0 and Activate moves to bit 1.
    static int32_t kActions[] = {
        UI_TRAIL_ACTION, 2, uiattr::k_TrailName, uiattr::kHelpText, 0, 0, UI_ACTIVATE_ACTION, 0, 0, 0, 0, 0};
    *action_count = 2;
    *actions = kActions;
    return 0;
}

TEST_F(UserClassTrailBits, ListedActionsKeepTheirPositionsAndEveryTracedActionABitOfItsOwn) {
    struct Case {
        const char* name;
        ui_user_class_fn setup;
        // In the same order as in the set-up's array, because the index in this list is the bit
        // expected. A change to one of the arrays above needs the same change here.
        std::vector<int> listed;
    };
    const Case cases[] = {
        {"Gauge", ContainerClass, {UI_ACTIVATE_ACTION, UI_SELECT_ACTION}},
        {"Meter", TracedClass, {UI_ACTIVATE_ACTION, UI_SELECT_ACTION, UI_TRAIL_ACTION}},
        {"Dial", OwnTrailAttrsClass, {UI_TRAIL_ACTION, UI_ACTIVATE_ACTION}},
    };
    for (const Case& c : cases) {
        int id = -1;
        // Registration runs inside Errors so that its messages can be compared: a class must
        // register without any, not merely get an id.
        const std::string errors = Errors([&] { id = _ui_krn_register_component_class(c.name, c.setup); });
        ASSERT_GE(id, 39) << c.name << ": " << errors;
        EXPECT_EQ(errors, "") << c.name;
        std::vector<int> bits;
        for (size_t j = 0; j < c.listed.size(); ++j) {
            EXPECT_EQ(_ui_krn_class_trail_bit(id, c.listed[j]), int(j)) << c.name << " " << c.listed[j];
            bits.push_back(_ui_krn_class_trail_bit(id, c.listed[j]));
        }
        // These two actions have a bit even in a class that does not list them. For "Gauge" both
        // are added to the two listed ones, giving four bits to compare; "Meter" lists the trail
        // action, so only the timer is added.
        for (int action : {UI_TIMER_ACTION, UI_TRAIL_ACTION}) {
            if (std::find(c.listed.begin(), c.listed.end(), action) == c.listed.end()) {
                bits.push_back(_ui_krn_class_trail_bit(id, action));
            }
        }
        // Sorting and dropping repeats leaves fewer entries than there were bits if two actions
        // share one. It also puts the largest last, which the check against 32 uses; that check
        // catches a single 255, the answer for no bit.
        std::vector<int> distinct = bits;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_EQ(distinct.size(), bits.size()) << c.name << ": two traced actions share a bit";
        EXPECT_LT(distinct.back(), 32) << c.name;
    }
}

TEST_F(ClassRegistry, RegistrationStopsAtTheLastId) {
    // One static buffer for each id, so no name changes or goes away while its class is
    // registered.
    static char names[UI_MAX_CLASSES][16];
    // Starts at the current count, so the first class is "User39" with id 39, and each
    // registration must return exactly the next id until the table is full.
    for (int id = _ui_krn_class_count(); id < UI_MAX_CLASSES; ++id) {
        std::snprintf(names[id], sizeof names[id], "User%d", id);
        ASSERT_EQ(_ui_krn_register_component_class(names[id], SimpleClass), id);
    }
    int result = 0;
    const std::string errors =
        Errors([&] { result = _ui_krn_register_component_class("OneTooMany", SimpleClass); });
    // A full table answers -1, unlike the 0 for a missing set-up function, and the count stays at
    // the limit.
    EXPECT_EQ(result, -1);
    EXPECT_NE(errors.find("_ui_krn_add_class: Max number of component classes exceeded"), std::string::npos);
    EXPECT_EQ(_ui_krn_class_count(), UI_MAX_CLASSES);
}

TEST_F(ClassRegistry, AddingAClassOutOfTurnIsRefused) {
    int result = 0;
    // The next free index is 39, so 45 would break the rule that a class's id is its index below
    // the root. The class is refused instead of being given another id.
    const std::string errors =
        Errors([&] { result = _ui_krn_add_class(_ui_krn_class_root(), "Skipped", 45, nullptr); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(errors.find("_ui_krn_add_class: kernel class id does not match index into class database"),
              std::string::npos);
}

TEST_F(ClassRegistry, DeclarationsMergeSortedWithoutDuplicates) {
    const DBHandle list = _ui_krn_get_class_by_id(UI_CLASS_LIST);
    // The repeat is within one batch; the second call then adds to what the first has stored. Four
    // numbers are declared in all and three remain, in ascending order rather than in the order
    // given.
    const int32_t attributes[] = {uiattr::kLabels, uiattr::kNames, uiattr::kLabels};
    ASSERT_EQ(_ui_krn_add_appl_attrs(list, attributes, 3), 0);
    const int32_t more[] = {uiattr::kBitmap};
    ASSERT_EQ(_ui_krn_add_appl_attrs(list, more, 1), 0);
    const int32_t* out = nullptr;
    ASSERT_EQ(_ui_krn_get_appl_attrs(list, &out), 3);
    EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{1, 67, 68}));

    const int32_t grid[] = {uiattr::k_GridRow, uiattr::k_GridCol};
    const int32_t copy[] = {uiattr::k_CopyActions, uiattr::k_GridRow};
    // Attributes are collected for each operation number separately. 2087 is declared twice, with
    // GridRow in both, which leaves 2 + 2 - 1 = 3, while 2053 keeps its two. An operation never
    // declared, such as 2201, answers 0 and not an error.
    const ui_arg_attr_decl declarations[] = {{2087, grid, 2}, {2053, grid, 2}, {2087, copy, 2}};
    ASSERT_EQ(_ui_krn_add_arg_attrs(list, declarations, 3), 0);
    ASSERT_EQ(_ui_krn_get_arg_attrs(list, 2087, &out), 3);
    EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{353, 429, 430}));
    EXPECT_EQ(_ui_krn_get_arg_attrs(list, 2053, &out), 2);
    EXPECT_EQ(_ui_krn_get_arg_attrs(list, 2201, &out), 0);

    const int32_t operations[] = {2201, 2010, 2201};
    ASSERT_EQ(_ui_krn_add_available_operations(list, operations, 3), 0);
    ASSERT_EQ(_ui_krn_get_available_operations(list, &out), 2);
    EXPECT_EQ(std::vector<int32_t>(out, out + 2), (std::vector<int32_t>{2010, 2201}));
}

// Batch after batch, the class's application attributes and operations stay the sorted set of all
// that were declared: short and long batches, above the last held or among the held, with repeats
// within a batch and of held numbers, and empty batches.
TEST_F(ClassRegistry, DeclarationBatchesKeepTheSortedSetOfAllDeclared) {
    struct Batch {
        bool above_the_held; // the numbers are added to the largest number held before the batches
        std::vector<int32_t> numbers;
    };
    // Offsets count from the largest number held before the first batch, not from the current one.
    // If that is 10, the first batch adds 11 and 16, {7} then adds 17 at the end, and {-1, 8, 2}
    // adds 9, 18 and 12, partly below what is held.
    const Batch batches[] = {{true, {1, 6, 1}},  {false, {3, 2, 1}}, {true, {7}},       {true, {}},
                             {true, {-1, 8, 2}}, {false, {0, 0}},    {true, {9, 9, 9}}, {true, {9, 10}},
                             {true, {-3, 12}},
                             // Longer batches, merged rather than inserted one by one.
                             {false, {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 3, 20}},
                             {true, {30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 12, -2}}};
    const DBHandle tree = _ui_krn_get_class_by_id(UI_CLASS_TREE);
    using Add = int (*)(DBHandle, const int32_t*, int);
    using Get = int (*)(DBHandle, const int32_t**);
    // Both declarations have the same signatures and must follow the same rules, so one loop
    // checks them through function pointers.
    const struct {
        const char* what;
        Add add;
        Get get;
    } sets[] = {{"application attributes", _ui_krn_add_appl_attrs, _ui_krn_get_appl_attrs},
                {"operations", _ui_krn_add_available_operations, _ui_krn_get_available_operations}};
    for (const auto& set : sets) {
        SCOPED_TRACE(set.what);
        const int32_t* out = nullptr;
        const int held = set.get(tree, &out);
        // A std::set is the reference: it sorts and drops repeats by itself. It starts with what
        // the class already holds, as the built-in set-up may have declared some.
        std::set<int32_t> expected(out, out + held);
        // With nothing held, 10 serves as the base, which keeps the lowest offset, -3, above zero.
        const int32_t top = expected.empty() ? 10 : *expected.rbegin();
        for (const Batch& batch : batches) {
            std::vector<int32_t> numbers = batch.numbers;
            for (int32_t& n : numbers) {
                n += batch.above_the_held ? top : 0;
            }
            SCOPED_TRACE(::testing::PrintToString(numbers));
            ASSERT_EQ(set.add(tree, numbers.data(), int(numbers.size())), 0);
            expected.insert(numbers.begin(), numbers.end());
            const int count = set.get(tree, &out);
            // Compared after each batch, so a failure points to the batch that spoiled the order
            // and not just to the final state.
            EXPECT_EQ(std::vector<int32_t>(out, out + count),
                      std::vector<int32_t>(expected.begin(), expected.end()));
        }
    }
}

TEST_F(ClassRegistry, TextDependentsBringTheirMessageIds) {
    const DBHandle list = _ui_krn_get_class_by_id(UI_CLASS_LIST);
    ASSERT_EQ(_ui_krn_add_dependent_attr(list, uiattr::kNames, uiattr::kLabels, 1), 0);
    // The same declaration again must change nothing: the record below still holds kLabels once.
    ASSERT_EQ(_ui_krn_add_dependent_attr(list, uiattr::kNames, uiattr::kLabels, 1), 0);
    const ui_dependent_decl more[] = {{uiattr::kNames, uiattr::kItemHelpText, 2}};
    ASSERT_EQ(_ui_krn_add_dependent_attrs(list, more, 1), 0);
    const ui_class_record* record = ui_krn_class_record(UI_CLASS_LIST);
    ASSERT_EQ(record->dependents.size(), 1u);
    EXPECT_EQ(record->dependents[0].attribute, uiattr::kNames);
    // Two attributes were declared and four are stored, because each text attribute also brings
    // the attribute for its message ids. The list is sorted by number, which is why kItemHelpText,
    // declared last, stands first.
    EXPECT_EQ(record->dependents[0].dependents,
              (std::vector<int32_t>{uiattr::kItemHelpText, uiattr::kLabels, uiattr::k_LabelsMsgIDs,
                                    uiattr::k_ItemHelpTextMsgIDs}));
    // The flags run parallel to the dependents and must move with them when the list is sorted: 2
    // belongs to kItemHelpText, 1 to kLabels, and the added message ids get 0.
    EXPECT_EQ(record->dependents[0].flags, (std::vector<int32_t>{2, 1, 0, 0}));
    // The lookup goes from the dependent back to the attribute it depends on. kNames is itself
    // such an attribute and depends on none, so it has no partner.
    EXPECT_EQ(_ui_krn_attr_count_partner(list, uiattr::kLabels), uiattr::kNames);
    EXPECT_EQ(_ui_krn_attr_count_partner(list, uiattr::kNames), UI_ATTR_NONE);
}

TEST_F(ClassRegistry, AComponentsClassIsReadAnewAfterEveryChangeOfIt) {
    const DBHandle key = db_add_key_by_handle(root_, "probe", DB_DIRECT_KEY);
    ASSERT_EQ(_ui_attr_modify(key, uiattr::k_ClassId, UI_CLASS_PUSH_BUTTON, 0), 0);
    EXPECT_EQ(_ui_krn_get_class_id(key), UI_CLASS_PUSH_BUTTON);
    EXPECT_EQ(_ui_krn_is_virtual(key), 0);
    // The virtual mark is stored in the same number as the class. Reading the class must strip it,
    // or the id would not match any class.
    ASSERT_EQ(_ui_attr_modify(key, uiattr::k_ClassId, UI_CLASS_LABEL | UI_CLASS_VIRTUAL, 0), 0);
    EXPECT_EQ(_ui_krn_get_class_id(key), UI_CLASS_LABEL);
    EXPECT_EQ(_ui_krn_is_virtual(key), 1);
    // Written straight into the store, past the kernel.
    ASSERT_EQ(db_modify_value_by_name(key, uiattr::k_ClassId, db_int(UI_CLASS_DIALOG), 0), 1);
    // The class is kept after it is read, so a write that goes past the kernel must also make the
    // kept one invalid. The virtual mark has to go with it.
    EXPECT_EQ(_ui_krn_get_class_id(key), UI_CLASS_DIALOG);
    EXPECT_EQ(_ui_krn_is_virtual(key), 0);
    ASSERT_EQ(db_del_value(key, uiattr::k_ClassId), 1);
    // Without the value the key has no class, which reads as -1; 0 would be a valid id, that of
    // the desktop.
    EXPECT_EQ(_ui_krn_get_class_id(key), -1);
    ASSERT_EQ(_ui_attr_modify(key, uiattr::k_ClassId, UI_CLASS_TEXT_AREA, 0), 0);
    EXPECT_EQ(_ui_krn_get_class_id(key), UI_CLASS_TEXT_AREA);
    ASSERT_EQ(db_del_key(key), 1);
    EXPECT_EQ(_ui_krn_get_class_id(key), -1);
    // The next key takes the slot again; it reads its own class.
    const DBHandle next = db_add_key_by_handle(root_, "next", DB_DIRECT_KEY);
    // The low 20 bits of a handle name the slot. If the new key landed elsewhere, the test would
    // say nothing about an old class being left behind, so it stops here.
    ASSERT_EQ(next & 0xFFFFF, key & 0xFFFFF);
    ASSERT_EQ(_ui_attr_modify(next, uiattr::k_ClassId, UI_CLASS_LABEL, 0), 0);
    EXPECT_EQ(_ui_krn_get_class_id(next), UI_CLASS_LABEL);
}

// A kept setting answers as the plain read after every kind of change that can alter it: a write
// through the kernel or straight into the store, a removal and a new value, the key's removal and a
// new key in its slot, and a write of the same name on another key. Absence is kept too, and two
// callers asking with different defaults each get their own.
TEST_F(ClassRegistry, AKeptSettingAnswersAsThePlainReadAfterEveryChange) {
    // Not const, because a later step puts the handle of a new key into it; the steps capture it
    // by reference and the checks after them then read the new key.
    DBHandle dialog = db_add_key_by_handle(root_, "dialog", DB_DIRECT_KEY);
    const DBHandle other = db_add_key_by_handle(root_, "other", DB_DIRECT_KEY);
    const int style = uiattr::kDialogStyle;
    // The order matters, as each step starts from the state the last one left. The first changes
    // nothing, so that absence is kept before any value exists. An ASSERT inside a step leaves
    // only that step, and the loop goes on.
    const std::function<void()> steps[] = {
        [] {},
        [&] { ASSERT_EQ(_ui_attr_modify(dialog, style, 3, 0), 0); },
        [&] { ASSERT_EQ(_ui_attr_modify(dialog, style, 6, 0), 0); },
        [&] { ASSERT_EQ(db_modify_value_by_name(dialog, style, db_int(2), 0), 1); },
        [&] { ASSERT_EQ(_ui_attr_modify(other, style, 5, 0), 0); },
        [&] { ASSERT_EQ(db_del_value(dialog, style), 1); },
        [&] { ASSERT_NE(db_add_value(dialog, style, DB_Int32, db_int(4), 0), DB_NULL_HANDLE); },
        [&] { ASSERT_EQ(db_del_key(dialog), 1); },
        [&] {
            const DBHandle next = db_add_key_by_handle(root_, "next", DB_DIRECT_KEY);
            // After the key was deleted its old handle was still read, so something may be kept
            // for this slot; the new key must not get it.
            ASSERT_EQ(next & 0xFFFFF, dialog & 0xFFFFF);
            dialog = next;
        },
        [&] { ASSERT_EQ(_ui_attr_modify(dialog, style, 1, 0), 0); },
    };
    int step = 0;
    for (const auto& change : steps) {
        change();
        // Asked twice, so that the second answer comes from what was kept.
        for (int round = 0; round < 2; ++round) {
            for (const DBHandle key : {dialog, other}) {
                // The default changes from one call to the next, so an implementation that kept
                // the default instead of the absence would give the second caller the first one's.
                for (const int32_t absent : {-1, 1}) {
                    EXPECT_EQ(_ui_attr_int_or_kept(key, style, absent), _ui_attr_int_or(key, style, absent))
                        << "step " << step << (key == other ? " other" : " dialog") << " absent " << absent;
                }
                // Both start from the same value, so the comparison holds for an absent setting
                // too: the two reads must either both leave the output alone or both write the
                // same.
                int32_t kept = -7;
                int32_t plain = -7;
                EXPECT_EQ(_ui_attr_read_int_kept(key, style, &kept), _ui_attr_read_int(key, style, &plain))
                    << "step " << step;
                EXPECT_EQ(kept, plain) << "step " << step;
            }
        }
        ++step;
    }
    // The null handle has no setting, so the caller's default comes back.
    EXPECT_EQ(_ui_attr_int_or_kept(DB_NULL_HANDLE, style, 7), 7);
}

TEST_F(ClassRegistry, DeclarationsOnAKeyWithoutClassAreReported) {
    const DBHandle stray = db_add_key_by_handle(root_, "stray", DB_DIRECT_KEY);
    const int32_t attributes[] = {uiattr::kLabel};
    // Starts at -1 so that the 0 checked below must come from the call.
    int result = -1;
    const std::string errors = Errors([&] { result = _ui_krn_add_appl_attrs(stray, attributes, 1); });
    // A failed declaration is reported yet returns 0 here, whereas registering an attribute on the
    // same key returns -1. A caller cannot learn of this failure from the result alone.
    EXPECT_EQ(result, 0);
    EXPECT_NE(errors.find("_ui_krn_add_appl_attrs: Failed to get class id for class 'stray'"),
              std::string::npos);
    EXPECT_NE(Errors([&] {
                  result = _ui_krn_register_component_attr(stray, 600, "X");
              }).find("_ui_krn_register_component_attr: Failed to get class id for class 'stray'"),
              std::string::npos);
    EXPECT_EQ(result, -1);
    // A third answer beside 0 and 1: a key without a class is neither a container nor a simple
    // class, so the result must not be used as a plain truth value.
    EXPECT_EQ(_ui_krn_is_container_class(stray), -1);
}

TEST_F(ClassRegistry, ShutDownEmptiesTheTable) {
    // Shuts the kernel down in the middle of a test to show that the registry can still be asked:
    // the count is 0 and a built-in name gives the null handle.
    _ui_krn_shutdown();
    EXPECT_EQ(_ui_krn_class_count(), 0);
    EXPECT_EQ(_ui_krn_get_class_handle("Dialog"), DB_NULL_HANDLE);
}

} // namespace
