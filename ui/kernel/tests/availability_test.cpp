// Whether components can take input, as the _Available inquiry answers it.
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/availability.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/tests/class_tables.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kernel_test::CreateDialog;

// Builds a small component tree under a managed dialog and checks what may take input: through the
// _Available inquiry, through actions called or queued, and through the focus search. The fixture
// installs the setup functions per class before the kernel starts; they fill the method tables and
// give default attributes, such as the Visible and Sensitive that Shown sets. Tests then switch
// single attributes and ask again. Callbacks record into the file-wide focus_set_on and
// activations, so tests that read these reset them first.
int Shown(DBHandle key) {
    return _ui_attr_modify(key, uiattr::kVisible, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kSensitive, 1, 0) != 0
               ? -1
               : 0;
}

// ClassTable is given the same method table, so the inquire method is set after it to have the
// last word. A failure in either step makes the setup return -1.
int ComponentSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                   ui_inst_methods* methods) {
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    methods->inquire = _ui_genclass_inquire;
    return Shown(key);
}

// Buttons given the focus by the class's method.
std::vector<DBHandle> focus_set_on;

int ButtonSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* k, ui_inst_methods* methods) {
    // The lambda captures nothing, so it has to record into a variable outside the function. It is
    // set before ComponentSetup runs, and the deferred focus test relies on its still being there
    // afterwards.
    methods->set_focus = [](DBHandle button) {
        focus_set_on.push_back(button);
        return 0;
    };
    return ComponentSetup(key, c, k, methods) != 0 ||
                   _ui_attr_modify(key, uiattr::kAlwaysAvailable, 0, 0) != 0
               ? -1
               : 0;
}

int DialogSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                ui_inst_methods* methods) {
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    methods->inquire = _ui_genclass_inquire;
    // A dialog starts unmanaged and without a default button. The fixture then manages dialog_,
    // while the first test leaves its second dialog as it is to see the difference. The string's
    // address is passed as an integer, like the plain numbers.
    return _ui_attr_modify(key, uiattr::k_Managed, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kDefaultButton, intptr_t(""), 0) != 0
               ? -1
               : 0;
}

const ui_krn_resource_hooks kHooks{
    kernel_test::MakeInstanceRoot, kernel_test::InstanceRoot, nullptr, nullptr, nullptr, nullptr, nullptr};

constexpr int kSetUpClasses[] = {UI_CLASS_LAYOUT, UI_CLASS_SCROLLED_LAYOUT, UI_CLASS_LABEL};

class AvailabilityTest : public kernel_test::KernelTest {
protected:
    // Setups and hooks are installed before KernelTest::SetUp, so they are in place for whatever
    // the base sets up, and the dialog is created after it.
    void SetUp() override {
        for (int id : kSetUpClasses) {
            _ui_krn_set_class_setup(id, ComponentSetup);
        }
        _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, ButtonSetup);
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, DialogSetup);
        _ui_krn_set_resource_hooks(&kHooks);
        KernelTest::SetUp();
        dialog_ = CreateDialog("dlg", 0);
        ASSERT_NE(dialog_, DB_NULL_HANDLE);
        ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::k_Managed, 1, 0), 0);
    }
    // Undoes SetUp: the tree goes before the base is torn down, and the setups and hooks are
    // cleared so that they do not reach other tests in the same program.
    void TearDown() override {
        _ui_krn_destroy_sub_tree(dialog_);
        _ui_krn_set_resource_hooks(nullptr);
        for (int id : kSetUpClasses) {
            _ui_krn_set_class_setup(id, nullptr);
        }
        _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, nullptr);
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, nullptr);
        KernelTest::TearDown();
    }

    DBHandle Make(DBHandle parent, const char* name, int class_id) {
        return _ui_krn_create_component(parent, name, class_id, 0);
    }

    // A placed component, as managing would leave it.
    DBHandle Placed(DBHandle parent, const char* name, int class_id) {
        const DBHandle component = Make(parent, name, class_id);
        // Having a position is what counts for the focus order: the focus test makes one button
        // without it, and the search passes over that one.
        EXPECT_EQ(_ui_attr_modify(component, uiattr::k_X, 0, 0), 0);
        EXPECT_EQ(_ui_attr_modify(component, uiattr::k_Y, 0, 0), 0);
        return component;
    }

    std::string Inquired(DBHandle component, int attribute) {
        char* text = nullptr;
        EXPECT_EQ(_ui_krn_inquire(component, attribute, &text, 0), 0);
        // The text is copied before _ui_attr_free releases it. Null gets a visible mark, so it
        // cannot pass for the empty string that k_FocusNext gives at the end of the order.
        const std::string answer = text != nullptr ? text : "<null>";
        _ui_attr_free(attribute, &text, 0);
        return answer;
    }

    int Available(DBHandle component) {
        // Starts at neither 0 nor 1, so an inquiry that writes nothing cannot look like an answer.
        int answer = -1;
        EXPECT_EQ(_ui_krn_inquire(component, uiattr::k_Available, &answer, 0), 0);
        return answer;
    }

    DBHandle dialog_ = DB_NULL_HANDLE;
};

TEST_F(AvailabilityTest, HiddenOrInsensitiveComponentsAndAncestorsAreNotAvailable) {
    const DBHandle shown = Make(dialog_, "shown", UI_CLASS_LABEL);
    const DBHandle off = Make(dialog_, "off", UI_CLASS_LABEL);
    const DBHandle hidden = Make(dialog_, "hidden", UI_CLASS_LABEL);
    const DBHandle closed = Make(dialog_, "closed", UI_CLASS_LAYOUT);
    const DBHandle inside = Make(closed, "inside", UI_CLASS_LABEL);
    const DBHandle scroller = Make(dialog_, "scroller", UI_CLASS_SCROLLED_LAYOUT);
    const DBHandle pane = Make(scroller, "pane", UI_CLASS_LAYOUT);
    const DBHandle scrolled = Make(pane, "scrolled", UI_CLASS_LABEL);
    // Same class and parent as shown and with no attribute changed, so the name beginning with _%
    // is what makes it unavailable.
    const DBHandle deleted = Make(dialog_, "_%gone", UI_CLASS_LABEL);
    const DBHandle fallback = Make(dialog_, "fallback", UI_CLASS_PUSH_BUTTON);
    ASSERT_NE(fallback, DB_NULL_HANDLE);
    for (const auto& [component, attribute] : {std::pair{off, uiattr::kSensitive},
                                               {hidden, uiattr::kVisible},
                                               {closed, uiattr::kVisible},
                                               {pane, uiattr::kVisible},
                                               {fallback, uiattr::kVisible}}) {
        ASSERT_EQ(_ui_attr_modify(component, attribute, 0, 0), 0);
    }
    // The default button is given by component name, not by handle. This is what keeps fallback
    // available although its Visible is 0.
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kDefaultButton, intptr_t("fallback"), 0), 0);

    struct Case {
        DBHandle component;
        int expected;
        const char* why;
    };
    // A component's own attributes do not decide alone. inside keeps Visible 1, yet its layout
    // closed has 0, so the answer is 0; scrolled also sits in an invisible layout, but pane's
    // parent is a visible scrolled layout, so the answer is 1.
    const Case cases[] = {
        {shown, 1, "sensitive and shown in a managed dialog"},
        {off, 0, "insensitive"},
        {hidden, 0, "invisible"},
        {inside, 0, "inside an invisible layout"},
        {scrolled, 1, "an invisible layout of a visible scrolled layout is passed"},
        {deleted, 0, "an internal child"},
        {fallback, 1, "the invisible default button does not count as hidden"},
        {dialog_, 1, "a managed dialog"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Available(c.component), c.expected) << c.why;
    }

    // In an unmanaged dialog only an always-available push button stays available.
    const DBHandle other = CreateDialog("other", 0);
    const DBHandle plain = Make(other, "plain", UI_CLASS_PUSH_BUTTON);
    const DBHandle always = Make(other, "always", UI_CLASS_PUSH_BUTTON);
    ASSERT_EQ(_ui_attr_modify(always, uiattr::kAlwaysAvailable, 1, 0), 0);
    EXPECT_EQ(Available(plain), 0);
    EXPECT_EQ(Available(always), 1);
    EXPECT_EQ(Available(other), 0);
    // TearDown destroys dialog_ alone, so this tree has to go here.
    _ui_krn_destroy_sub_tree(other);
}

TEST_F(AvailabilityTest, ActionsForComponentsInHiddenAncestorsAreIgnored) {
    const DBHandle shown = Make(dialog_, "shown", UI_CLASS_LABEL);
    const DBHandle closed = Make(dialog_, "closed", UI_CLASS_LAYOUT);
    const DBHandle inside = Make(closed, "inside", UI_CLASS_LABEL);
    ASSERT_EQ(_ui_attr_modify(closed, uiattr::kVisible, 0, 0), 0);
    // _ui_krn_callback returns 0 for an ignored action too, so the log is what tells the two
    // outcomes apart.
    const auto ignored = [](DBHandle component) {
        return kernel_test::Errors([&] {
                   EXPECT_EQ(_ui_krn_callback(component, UI_ACTIVATE_ACTION), 0);
               }).find("ignoring action 4 for unavailable component") != std::string::npos;
    };
    EXPECT_FALSE(ignored(shown));
    EXPECT_TRUE(ignored(inside));
}

int activations = 0;

int CountActivation(void*, void*) {
    ++activations;
    return 0;
}

// A queued action of a component whose dialog is blocked is dropped when it comes to run: its callback
// does not run, and the reason is logged.
TEST_F(AvailabilityTest, QueuedActionsOfABlockedDialogAreDropped) {
    const DBHandle shown = Placed(dialog_, "pressed", UI_CLASS_PUSH_BUTTON);
    ASSERT_EQ(_ui_krn_add_action(shown, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(CountActivation), nullptr,
                                 nullptr),
              0);
    struct Case {
        int blocking_level;
        int runs;
    } const cases[] = {{0, 1}, {1, 0}};
    constexpr int kModeless = 1;
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kDialogStyle, kModeless, 0), 0);
    for (const Case& c : cases) {
        activations = 0;
        // In the second row the dialog is already blocked when the action is pushed, and the push
        // still returns 0: the action is dropped when it is taken from the queue.
        ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::k_BlockingLevel, c.blocking_level, 0), 0);
        const std::string log = kernel_test::Errors([&] {
            EXPECT_EQ(_ui_krn_push_action(shown, UI_ACTIVATE_ACTION, 1, 0), 0);
            while (_ui_krn_actions_pending() > 0) {
                _ui_krn_process_queued_action();
            }
        });
        EXPECT_EQ(activations, c.runs) << c.blocking_level;
        // The log line must be present exactly when the callback did not run: level 0 gives one
        // run and no line, level 1 gives no run and the line.
        EXPECT_EQ(log.find("process_dialog_action - component: ignoring action 4 for blocked component: pressed") !=
                      std::string::npos,
                  c.runs == 0)
            << log;
    }
}

// A focus change put off while the dialog was busy takes effect once the next action has run.
TEST_F(AvailabilityTest, ADeferredFocusTakesEffectAfterTheNextAction) {
    const DBHandle shown = Placed(dialog_, "shown", UI_CLASS_LABEL);
    const DBHandle button = Placed(dialog_, "button", UI_CLASS_PUSH_BUTTON);
    ASSERT_EQ(_ui_krn_is_focusable(button), 1);
    focus_set_on.clear();
    int old_flag = 0;
    _ui_swap_deferred_focus(button, 0, &old_flag);
    EXPECT_TRUE(focus_set_on.empty());
    // The action goes to another component, which shows that the deferred focus waits for an
    // action to finish, not for one on the button itself.
    EXPECT_EQ(_ui_krn_process_action(shown, UI_ACTIVATE_ACTION), 1);
    EXPECT_EQ(focus_set_on, std::vector<DBHandle>{button});
    // Swapping in null returns what was still waiting; null here means that the deferred focus was
    // used up.
    EXPECT_EQ(_ui_swap_deferred_focus(DB_NULL_HANDLE, 0, &old_flag), DB_NULL_HANDLE);
}

TEST_F(AvailabilityTest, FocusOrderPassesOverHiddenUnfocusableAndOtherRecords) {
    const DBHandle first = Placed(dialog_, "first", UI_CLASS_PUSH_BUTTON);
    const DBHandle hidden = Placed(dialog_, "hidden", UI_CLASS_PUSH_BUTTON);
    const DBHandle label = Placed(dialog_, "label", UI_CLASS_LABEL);
    const DBHandle group = Placed(dialog_, "group", UI_CLASS_LAYOUT);
    const DBHandle inner = Placed(group, "inner", UI_CLASS_PUSH_BUTTON);
    const DBHandle unplaced = Make(group, "unplaced", UI_CLASS_PUSH_BUTTON);
    const DBHandle last = Placed(dialog_, "last", UI_CLASS_PUSH_BUTTON);
    ASSERT_NE(last, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_attr_modify(hidden, uiattr::kVisible, 0, 0), 0);

    EXPECT_EQ(_ui_krn_is_focusable(first), 1);
    EXPECT_EQ(_ui_krn_is_focusable(label), 0);
    EXPECT_EQ(_ui_krn_is_focusable(hidden), 0);
    // From first the search passes hidden, which is invisible, and label, which is not focusable,
    // then goes down into group and finds inner. Back from last it passes unplaced, which has no
    // position, and ends at inner too.
    EXPECT_EQ(_ui_krn_get_focus_target_in_parent(first), inner);
    EXPECT_EQ(_ui_krn_previous_focusable(last), inner);
    EXPECT_EQ(_ui_krn_get_focus_target(inner), first);
    EXPECT_EQ(_ui_krn_last_focusable(first), last);
    EXPECT_EQ(Inquired(first, uiattr::k_FocusNext), "inner");
    EXPECT_EQ(Inquired(inner, uiattr::k_FocusPrevious), "first");
    EXPECT_EQ(Inquired(last, uiattr::k_FocusNext), "");
    EXPECT_EQ(_ui_krn_get_focus_target_in_parent(unplaced), DB_NULL_HANDLE);

    // A virtual dialog over the group makes its buttons an area of their own.
    const DBHandle area = _ui_krn_create_virtual_dialog_component("area", group, 0);
    ASSERT_NE(area, DB_NULL_HANDLE);
    // With the area in place, inner no longer belongs to the dialog's order, so the step from
    // first goes to last. The area functions cross the border instead: forward from first they
    // give group itself, backward from last the button inside it.
    EXPECT_EQ(_ui_krn_get_focus_target_in_parent(first), last);
    EXPECT_EQ(_ui_krn_next_area_component(first), group);
    EXPECT_EQ(_ui_krn_previous_area_component(last), inner);
    // The notification comes before the destruction, while the area's record still exists;
    // afterwards inner must be back in the order.
    _ui_krn_destroy_notify(area);
    _ui_krn_destroy_sub_tree(area);
    EXPECT_EQ(_ui_krn_get_focus_target_in_parent(first), inner);
}

} // namespace
