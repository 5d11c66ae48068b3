// Managing and unmanaging dialogs: the blocking stack and the modeless list that it keeps, and the
// order in which every device goes at exit.
#include "ui/events/desktop_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/notifiers.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/kernel.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/device_manage.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kText = "(Dialog plain (Components (Label l)) (Resources (l.Label \"L\")))";

// The dialogs whose class was told to unmanage them, in order.
std::vector<std::string>& Unmanaged() {
    static std::vector<std::string> names;
    return names;
}

// What the classes heard of realizing, managing and unmanaging, in order ("manage first").
std::vector<std::string>& Walk() {
    static std::vector<std::string> heard;
    return heard;
}

// A component named "nocreate" fails to be realized, one named "nomanage" fails to be managed.
bool Named(DBHandle key, const char* name) {
    return db_key_name(key) != nullptr && std::string(db_key_name(key)) == name;
}

int LogCreate(DBHandle key) {
    Walk().push_back(std::string("create ") + db_key_name(key));
    static int parts = 0;
    if (db_value_by_name(key, uiattr::k_ClassParts) != DB_NULL_HANDLE) {
        (void)_ui_attr_modify(key, uiattr::k_ClassParts, reinterpret_cast<intptr_t>(&parts), 0);
    }
    return Named(key, "nocreate") ? -1 : 0;
}

int LogManage(DBHandle key) {
    Walk().push_back(std::string("manage ") + db_key_name(key));
    return Named(key, "nomanage") ? -1 : 0;
}

int LogUnmanage(DBHandle key) {
    Walk().push_back(std::string("unmanage ") + db_key_name(key));
    return 0;
}

// The activations (operation 2010) the dialog class was asked for, by dialog name.
std::vector<std::string>& Activated() {
    static std::vector<std::string> names;
    return names;
}

int RecordOperation(DBHandle dialog, int operation, ui_krn_args*) {
    if (operation == 2010) {
        Activated().emplace_back(db_key_name(dialog));
    }
    return 0;
}

int RecordUnmanage(DBHandle dialog) {
    Unmanaged().emplace_back(db_key_name(dialog));
    return LogUnmanage(dialog);
}

template <ui_get_methods_fn setup>
int LoggedSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    if (setup(key, c, m, i) != 0) {
        return -1;
    }
    if (m) {
        m->create_instance = LogCreate;
    }
    if (i) {
        i->manage = LogManage;
        i->unmanage = LogUnmanage;
    }
    return 0;
}

// A dialog named "stuck" refuses to be destroyed while this is set.
bool& Stuck() {
    static bool stuck = false;
    return stuck;
}

int (*dialog_destroy)(DBHandle, intptr_t) = nullptr;

int DestroyUnlessStuck(DBHandle dialog, intptr_t word) {
    if (Stuck() && std::string(db_key_name(dialog)) == "stuck") {
        return -1;
    }
    return dialog_destroy != nullptr ? dialog_destroy(dialog, word) : 0;
}

int ManagedDialogSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    if (restest::DialogClassSetup(key, c, m, i) != 0) {
        return -1;
    }
    if (m) {
        m->create_instance = LogCreate;
    }
    if (i) {
        i->manage = LogManage;
        i->unmanage = RecordUnmanage;
        i->do_operation = RecordOperation;
        dialog_destroy = i->destroy;
        i->destroy = DestroyUnlessStuck;
    }
    return _ui_attr_modify(key, uiattr::kDialogStyle, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_ClassParts, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Parent, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Managed, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kMapped, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kAutoFocus, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_OwnerID, 0, 0) != 0
               ? -1
               : 0;
}

DBHandle World() {
    static const bool overridden = [] {
        restest::OverrideClassSetup(UI_CLASS_DIALOG, ManagedDialogSetup);
        for (int id : {UI_CLASS_LABEL, UI_CLASS_PUSH_BUTTON}) {
            restest::OverrideClassSetup(id, LoggedSetup<restest::SimpleClassSetup>);
        }
        for (int id : {UI_CLASS_LAYOUT, UI_CLASS_MENU_PANE}) {
            restest::OverrideClassSetup(id, LoggedSetup<restest::ContainerClassSetup>);
        }
        restest::OverrideClassSetup(UI_CLASS_CASCADE_BUTTON, LoggedSetup<restest::CascadeClassSetup>);
        return true;
    }();
    (void)overridden;
    return restest::World();
}

DBHandle Make(const char* name, int style) {
    const DBHandle device = _ui_mgr_create_device_from_string(name, "plain", kText);
    EXPECT_NE(device, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_modify(device, uiattr::kDialogStyle, style, 0), 0);
    return device;
}

TEST(Manage, StackedStylesPushAndAnotherTopRefuses) {
    World();
    const DBHandle a = Make("a", 3);
    const DBHandle b = Make("b", 2);
    const DBHandle c = Make("c", 1);
    EXPECT_EQ(_ui_mgr_manage("a"), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(a, uiattr::k_Managed), 1);
    // Again, while it is the top: nothing changes.
    EXPECT_EQ(_ui_mgr_manage("a"), 0);
    EXPECT_EQ(_ui_mgr_manage("b"), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_manage("a"), -1);
    std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Trying to re-manage a dialog (a) blocked by another blocking dialog"),
              std::string::npos)
        << messages;
    // A modeless dialog joins the modeless list.
    EXPECT_EQ(_ui_mgr_manage("c"), 0);
    EXPECT_EQ(_ui_mgr_modeless_count(), 1);
    EXPECT_EQ(_ui_mgr_modeless_at(0), c);
    // Unmanaging a stacked dialog that is not the top reports it and still takes it off the stack; the
    // unmanage does not fail, so that destroying the dialog goes on.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_unmanage("a"), 0);
    messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Trying to unmanage a dialog (a) blocked by another blocking dialog"),
              std::string::npos)
        << messages;
    // The parent-modal b above it blocks its input, so its components stay managed.
    EXPECT_NE(messages.find("Trying to unmanage a dialog (a) that is currently inactive."), std::string::npos)
        << messages;
    EXPECT_EQ(_ui_attr_retrieve_int(a, uiattr::k_Managed), 1);
    // Now b is alone on the stack: managing a (stacked style) pushes it above b.
    EXPECT_EQ(_ui_mgr_manage("a"), 0);
    // A managed stacked dialog whose style became modeless moves to the modeless list.
    EXPECT_EQ(_ui_attr_modify(a, uiattr::kDialogStyle, 1, 0), 0);
    EXPECT_EQ(_ui_mgr_manage("a"), 0);
    EXPECT_EQ(_ui_mgr_modeless_count(), 2);
    EXPECT_EQ(_ui_mgr_modeless_at(1), a);
    // Not managed: 0 without a message.
    const DBHandle d = Make("d", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_unmanage("d"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(_ui_mgr_unmanage("nobody"), -1);
    EXPECT_EQ(_ui_mgr_manage("nobody"), -1);
    (void)b;
    (void)d;
}

TEST(Manage, AtExitBlockingDialogsGoTopDownThenTheRestLastFirst) {
    World();
    _ui_mgr_destroy_all();
    Make("m1", 1);
    Make("s1", 3);
    Make("m2", 1);
    Make("s2", 0);
    ASSERT_EQ(_ui_mgr_manage("s1"), 0);
    ASSERT_EQ(_ui_mgr_manage("m1"), 0);
    ASSERT_EQ(_ui_mgr_manage("s2"), 0);
    Unmanaged().clear();
    _ui_mgr_destroy_all();
    EXPECT_EQ(db_num_subkeys(_ui_mgr_instance_root()), 0);
    EXPECT_EQ(Unmanaged(), (std::vector<std::string>{"s2", "s1", "m2", "m1"}));
    EXPECT_EQ(_ui_mgr_modeless_count(), 0);
}

// The dialog notifiers of managing hear the name of a dialog shown before it has native parts; those
// of other kinds hear nothing.
TEST(Manage, ManagingAnUnrealizedDialogTellsTheManageNotifiers) {
    World();
    _ui_mgr_destroy_all();
    static std::vector<std::string> heard;
    heard.clear();
    const auto record = [](const char* name, void* data) {
        heard.push_back(std::string(static_cast<const char*>(data)) + " " + name);
        return 0;
    };
    static char managed[] = "managed", created[] = "created";
    ASSERT_EQ(_ui_krn_add_dialog_notifier(UI_DIALOG_MANAGED, record, managed), 0);
    ASSERT_EQ(_ui_krn_add_dialog_notifier(UI_DIALOG_CREATED, record, created), 0);
    Make("n1", 1);
    ASSERT_EQ(_ui_krn_is_realized(_ui_krn_global_device_hash_find("n1")), 0);
    EXPECT_EQ(_ui_mgr_manage("n1"), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"managed n1"}));
    EXPECT_EQ(_ui_krn_remove_dialog_notifier(UI_DIALOG_MANAGED, record, managed), 0);
    EXPECT_EQ(_ui_krn_remove_dialog_notifier(UI_DIALOG_CREATED, record, created), 0);
    _ui_mgr_destroy_all();
}

// Unmanaging a shown dialog offers its parent for activation, unless the dialog's owner is a Dock.
TEST(Manage, UnmanagingOffersTheParentForActivationUnlessADockOwnsTheDialog) {
    World();
    _ui_mgr_destroy_all();
    const DBHandle parent = Make("parent", 1);
    const DBHandle scratch = db_add_key("/", "owner_scratch", DB_DIRECT_KEY);
    const DBHandle dock = db_add_key_by_handle(scratch, "dock", DB_DIRECT_KEY);
    ASSERT_EQ(_ui_attr_modify(dock, uiattr::k_ClassId, UI_CLASS_DOCK, 0), 0);
    struct Case {
        const char* what;
        DBHandle owner;
        intptr_t offered;
    };
    for (const Case& c : {Case{"owned by its parent", DB_NULL_HANDLE, intptr_t(parent)},
                          Case{"owned by a dock", dock, 0}}) {
        SCOPED_TRACE(c.what);
        const DBHandle child = Make("child", 1);
        ASSERT_EQ(_ui_attr_modify(child, uiattr::k_OwnerID, intptr_t(c.owner), 0), 0);
        ASSERT_EQ(_ui_krn_set_default_parent(parent), 0);
        ASSERT_EQ(_ui_mgr_manage("child"), 0);
        ASSERT_EQ(_ui_attr_retrieve_int(child, uiattr::k_Parent), int32_t(parent));
        ASSERT_EQ(_ui_attr_modify(child, uiattr::kMapped, 1, 0), 0);
        (void)_ui_krn_exchange_state(0);
        EXPECT_EQ(_ui_mgr_unmanage("child"), 0);
        EXPECT_EQ(_ui_krn_exchange_state(0), c.offered);
        ASSERT_EQ(_ui_mgr_destroy(child), 0);
    }
    _ui_krn_set_default_parent(DB_NULL_HANDLE);
    db_del_key(scratch);
    _ui_mgr_destroy_all();
}

// When the parent device cannot be set the manage fails and leaves the lists, the device's parent,
// the parent of new devices and the managed mark as they were.
TEST(Manage, AParentThatCannotBeSetFailsTheManageAndChangesNothing) {
    World();
    _ui_mgr_destroy_all();
    const DBHandle top = Make("top", 3);
    ASSERT_EQ(_ui_mgr_manage("top"), 0);
    // A dialog of a key class without the input mark cannot take a parent-modal dialog.
    const DBHandle scratch = db_add_key("/", "manage_scratch", DB_DIRECT_KEY);
    const DBHandle layout = db_add_key_by_handle(scratch, "layout", DB_DIRECT_KEY);
    ASSERT_EQ(_ui_attr_modify(layout, uiattr::k_ClassId, UI_CLASS_DIALOG, 0), 0);
    uint16_t keyclass = 0;
    ASSERT_EQ(db_add_keyclass(layout, &keyclass), 1);
    const DBHandle refusing = db_copy_node(scratch, "refusing", keyclass, layout);
    ASSERT_EQ(_ui_krn_is_container_class(refusing), 1);
    ASSERT_NE(_ui_attr_modify(refusing, uiattr::k_UserInput, 1, 0), 0);
    ASSERT_EQ(_ui_krn_set_default_parent(refusing), 0);

    const DBHandle p = Make("p", 2);
    const int modeless = _ui_mgr_modeless_count();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_manage("p"), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("failed to set parent of device"), std::string::npos) << messages;
    EXPECT_EQ(_ui_mgr_modeless_count(), modeless);
    EXPECT_NE(_ui_attr_retrieve_int(p, uiattr::k_Managed), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(p, uiattr::k_Parent), 0);
    EXPECT_EQ(_ui_krn_default_parent(), refusing);
    // p never went on the stack: top is still its top.
    EXPECT_EQ(_ui_mgr_manage("top"), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_unmanage("p"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    (void)top;
    _ui_krn_set_default_parent(DB_NULL_HANDLE);
    db_del_key(scratch);
    _ui_mgr_destroy_all();
}

constexpr const char* kWalked = R"((Dialog walked
  (Components (Label first) (SubLayout box) (CascadeButton cb menu)) (Resources))
(Layout box (Components (Label inner)) (Resources))
(MenuPane menu (Components (PushButton item)) (Resources)))";

// The first manage realizes every component but the virtual ones, the device first, before any is
// managed; the menu panes are realized but not managed (that waits until one pops up). Managing again
// after an unmanage realizes nothing.
TEST(Manage, TheFirstManageRealizesEveryComponentBeforeManagingThem) {
    World();
    _ui_mgr_destroy_all();
    const DBHandle device = _ui_mgr_create_device_from_string("walked", "walked", kWalked);
    ASSERT_NE(device, DB_NULL_HANDLE);
    Walk().clear();
    ASSERT_EQ(_ui_mgr_manage("walked"), 0);
    const std::vector<std::string> created{"create walked", "create first", "create box", "create inner",
                                           "create cb",     "create menu",  "create item"};
    ASSERT_GT(Walk().size(), created.size());
    EXPECT_EQ(std::vector<std::string>(Walk().begin(), Walk().begin() + long(created.size())), created);
    const auto heard = [](const char* what) { return std::count(Walk().begin(), Walk().end(), what); };
    for (const char* managed : {"manage first", "manage inner", "manage box", "manage cb", "manage walked"}) {
        EXPECT_GE(heard(managed), 1) << managed;
    }
    EXPECT_EQ(heard("manage menu") + heard("manage item"), 0);
    EXPECT_EQ(_ui_krn_is_managed(device), 1);
    ASSERT_EQ(_ui_mgr_unmanage("walked"), 0);
    EXPECT_EQ(_ui_krn_is_managed(device), 0);
    Walk().clear();
    ASSERT_EQ(_ui_mgr_manage("walked"), 0);
    EXPECT_EQ(std::count_if(Walk().begin(), Walk().end(),
                            [](const std::string& line) { return line.rfind("create ", 0) == 0; }),
              0);
    EXPECT_EQ(heard("manage walked"), 1);
    _ui_mgr_destroy_all();
}

// Managing goes children first and passes over the menu pane, the device last; unmanaging tells the
// device first, then every component but the menu pane's. Managing again manages all again, once each.
TEST(Manage, TheComponentsAreManagedAndUnmanagedWithTheirDeviceInOrder) {
    World();
    _ui_mgr_destroy_all();
    const DBHandle device = _ui_mgr_create_device_from_string("walked", "walked", kWalked);
    ASSERT_NE(device, DB_NULL_HANDLE);
    const std::vector<std::string> managed{"manage first", "manage inner", "manage box", "manage cb",
                                           "manage walked"};
    Walk().clear();
    ASSERT_EQ(_ui_mgr_manage("walked"), 0);
    ASSERT_GE(Walk().size(), managed.size());
    EXPECT_EQ(std::vector<std::string>(Walk().end() - long(managed.size()), Walk().end()), managed);
    EXPECT_EQ(_ui_krn_is_managed(device), 1);
    Walk().clear();
    ASSERT_EQ(_ui_mgr_unmanage("walked"), 0);
    EXPECT_EQ(Walk(), (std::vector<std::string>{"unmanage walked", "unmanage first", "unmanage box",
                                                "unmanage inner", "unmanage cb"}));
    EXPECT_EQ(_ui_krn_is_managed(device), 0);
    Walk().clear();
    ASSERT_EQ(_ui_mgr_manage("walked"), 0);
    EXPECT_EQ(Walk(), managed);
    _ui_mgr_destroy_all();
}

// A component that cannot be realized or managed fails the manage with the component named, and the
// dialog leaves the lists again without a parent.
TEST(Manage, AComponentThatFailsStopsTheManageAndUndoesIt) {
    World();
    _ui_mgr_destroy_all();
    struct Case {
        const char* component;
        const char* message;
    };
    for (const Case& c : {Case{"nocreate", "_ui_mgr_manage - failed to create device: with_nocreate. Stopped at: "},
                          Case{"nomanage", "_ui_mgr_manage - failed to manage device: with_nomanage"}}) {
        SCOPED_TRACE(c.component);
        const std::string name = std::string("with_") + c.component;
        const std::string text =
            "(Dialog " + name + " (Components (Label ok) (Label " + c.component + ")) (Resources))";
        const DBHandle device = _ui_mgr_create_device_from_string(name.c_str(), name.c_str(), text.c_str());
        ASSERT_NE(device, DB_NULL_HANDLE);
        const DBHandle parent = Make("parent", 1);
        ASSERT_EQ(_ui_mgr_manage("parent"), 0);
        ASSERT_EQ(_ui_krn_set_default_parent(parent), 0);
        const int modeless = _ui_mgr_modeless_count();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_ui_mgr_manage(name.c_str()), -1);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_NE(messages.find(std::string("Stopped at: ") + _ui_msg_component_path(
                                    _ui_krn_find_instance(device, c.component))),
                  std::string::npos)
            << messages;
        EXPECT_EQ(_ui_mgr_modeless_count(), modeless);
        EXPECT_NE(_ui_krn_is_managed(device), 1);
        EXPECT_EQ(_ui_attr_retrieve_int(device, uiattr::k_Parent), 0);
        _ui_krn_set_default_parent(DB_NULL_HANDLE);
        _ui_mgr_destroy_all();
    }
}

// Managing and unmanaging put the default cursor back, also after a refused manage.
TEST(Manage, TheDefaultCursorIsPutBack) {
    World();
    _ui_mgr_destroy_all();
    static std::vector<std::string> cursors;
    cursors.clear();
    ui_desktop_hooks hooks{};
    hooks.set_cursor_image = [](const char* name, int) {
        cursors.emplace_back(name != nullptr ? name : "<null>");
        return 0;
    };
    _ui_set_desktop_hooks(&hooks);
    Make("top", 3);
    Make("below", 3);
    EXPECT_EQ(_ui_mgr_manage("below"), 0);
    EXPECT_EQ(_ui_mgr_manage("top"), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_manage("below"), -1);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(_ui_mgr_unmanage("top"), 0);
    _ui_set_desktop_hooks(nullptr);
    EXPECT_EQ(cursors, std::vector<std::string>(4, "<null>"));
    _ui_mgr_destroy_all();
}

// A dialog with AutoFocus 1 is activated each time it is managed, also when it was up already; one
// without it, one managed while a trail plays and one whose manage is refused are not.
TEST(Manage, AnAutoFocusDialogIsActivatedWhenManaged) {
    World();
    _ui_mgr_destroy_all();
    static ui_trail_hooks playing{};
    playing.playback_active = [] { return 1; };
    struct Case {
        const char* what;
        int auto_focus;
        bool playback;
        std::vector<std::string> activated;
    };
    const Case cases[] = {
        {"AutoFocus", 1, false, {"af", "af"}},
        {"no AutoFocus", 0, false, {}},
        {"trail playback", 1, true, {}},
    };
    for (const Case& c : cases) {
        const DBHandle device = Make("af", 1);
        ASSERT_EQ(_ui_attr_modify(device, uiattr::kAutoFocus, c.auto_focus, 0), 0) << c.what;
        Activated().clear();
        _ui_trail_set_hooks(c.playback ? &playing : nullptr);
        EXPECT_EQ(_ui_mgr_manage("af"), 0) << c.what;
        EXPECT_EQ(_ui_mgr_manage("af"), 0) << c.what;
        _ui_trail_set_hooks(nullptr);
        EXPECT_EQ(Activated(), c.activated) << c.what;
        _ui_mgr_destroy_all();
    }
    Make("top", 3);
    const DBHandle below = Make("below", 3);
    ASSERT_EQ(_ui_attr_modify(below, uiattr::kAutoFocus, 1, 0), 0);
    ASSERT_EQ(_ui_mgr_manage("below"), 0);
    ASSERT_EQ(_ui_mgr_manage("top"), 0);
    Activated().clear();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_manage("below"), -1);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Activated().empty());
    _ui_mgr_destroy_all();
}

// Lists that say a dialog named "blocker" keeps input from every other dialog.
std::vector<DBHandle> test_stack;
std::vector<DBHandle> test_modeless;
DBHandle test_blocker = DB_NULL_HANDLE;

const ui_mgr_dialog_lists kBlockerLists{
    [](DBHandle* top) {
        *top = test_stack.empty() ? DB_NULL_HANDLE : test_stack.back();
        return int(test_stack.size());
    },
    [](DBHandle dialog) {
        test_stack.push_back(dialog);
        return 0;
    },
    [](DBHandle dialog) {
        test_stack.erase(std::remove(test_stack.begin(), test_stack.end(), dialog), test_stack.end());
        return int(test_stack.size());
    },
    [](DBHandle dialog) { return std::count(test_stack.begin(), test_stack.end(), dialog) > 0 ? 1 : 0; },
    [](DBHandle** dialogs) {
        *dialogs = nullptr;
        return 0;
    },
    [](DBHandle dialog) {
        test_modeless.push_back(dialog);
        return 0;
    },
    [](DBHandle dialog) {
        test_modeless.erase(std::remove(test_modeless.begin(), test_modeless.end(), dialog), test_modeless.end());
        return 0;
    },
    [](DBHandle dialog) { return dialog != test_blocker ? test_blocker : DB_NULL_HANDLE; },
};

// The dialog activated for a blocked dialog is the one that blocks it, by the blocker's AutoFocus.
TEST(Manage, ABlockedDialogActivatesItsBlocker) {
    World();
    _ui_mgr_destroy_all();
    for (const int blocker_focus : {1, 0}) {
        SCOPED_TRACE(blocker_focus);
        test_blocker = Make("blocker", 1);
        const DBHandle blocked = Make("blocked", 1);
        ASSERT_EQ(_ui_attr_modify(test_blocker, uiattr::kAutoFocus, blocker_focus, 0), 0);
        ASSERT_EQ(_ui_attr_modify(blocked, uiattr::kAutoFocus, 1, 0), 0);
        _ui_mgr_set_dialog_lists(&kBlockerLists);
        Activated().clear();
        EXPECT_EQ(_ui_mgr_manage("blocked"), 0);
        _ui_mgr_set_dialog_lists(nullptr);
        EXPECT_EQ(Activated(), blocker_focus == 1 ? std::vector<std::string>{"blocker"} : std::vector<std::string>{});
        test_stack.clear();
        test_modeless.clear();
        _ui_mgr_destroy_all();
    }
}

// A device that cannot be destroyed is reported and passed by; the devices before it still go.
TEST(Manage, AtExitADeviceThatCannotBeDestroyedIsPassedBy) {
    World();
    _ui_mgr_destroy_all();
    Make("first", 1);
    const DBHandle stuck = Make("stuck", 1);
    Make("last", 1);
    Stuck() = true;
    ::testing::internal::CaptureStderr();
    _ui_mgr_destroy_all();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    Stuck() = false;
    EXPECT_NE(messages.find("_ui_mgr_destroy failed for key"), std::string::npos) << messages;
    ASSERT_EQ(db_num_subkeys(_ui_mgr_instance_root()), 1);
    EXPECT_EQ(db_subkey_by_index(_ui_mgr_instance_root(), 0), stuck);
    _ui_mgr_destroy_all();
    EXPECT_EQ(db_num_subkeys(_ui_mgr_instance_root()), 0);
}

} // namespace
