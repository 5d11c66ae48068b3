// A host that binds the replaceable entry points before start-up: its functions serve activation,
// exit and global operations, and start-up keeps them.
#include "coretools/bind.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/tests/api_world.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

#include <cstdarg>

namespace {

struct HostCalls {
    int loops = 0;
    int exit_value = -1;
    int exit_inside_loop = 99;
    int operation = 0;
    int destroys = 0;
};
HostCalls host;

int HostExit(uint32_t, int value) {
    host.exit_value = value;
    return 0;
}

int HostLoop(uint32_t) {
    ++host.loops;
    host.exit_inside_loop = ui_exit_device("hosted", 3);
    return 42;
}

int HostGlobalOperation(int operation, va_list) {
    host.operation = operation;
    return 17;
}

int HostDestroy(const char*) {
    ++host.destroys;
    return 0;
}

TEST(HostBindings, BoundFunctionsServeTheCallsThatUseThem) {
    ASSERT_EQ(ozm_bind("_ui_event_loop", ui_untyped(HostLoop)), 1);
    ASSERT_EQ(ozm_bind("_ui_exit_device", ui_untyped(HostExit)), 1);
    ASSERT_EQ(ozm_bind("_ui_global_do_voperation", ui_untyped(HostGlobalOperation)), 1);
    // The device calls are no replaceable entry point: a host function under their name serves nobody.
    ASSERT_EQ(ozm_bind("ui_destroy_device", ui_untyped(HostDestroy)), 1);
    ASSERT_TRUE(apitest::Started());
    // What the host left unbound gets the toolkit's own function.
    EXPECT_EQ(ozm_call("uicmd_cmd_find"), ui_untyped(uicmd_cmd_find));
    EXPECT_EQ(ozm_is_bound("ui_activate_device"), 0);
    ASSERT_EQ(apitest::MakeDialog("hosted", UI_APPLICATION_MODAL), 0);

    EXPECT_EQ(ui_activate_device("hosted"), 42);
    EXPECT_EQ(host.loops, 1);
    EXPECT_EQ(host.exit_inside_loop, 0);
    EXPECT_EQ(host.exit_value, 3);

    EXPECT_EQ(ui_global_do_operation(6006, "hosted", "go", nullptr), 17);
    EXPECT_EQ(host.operation, 6006);
    host.operation = 0;
    const std::string errors = apitest::Errors([] {
        va_list none{};
        EXPECT_EQ(ui_global_do_voperation(6999, none), -1);
    });
    EXPECT_EQ(host.operation, 0);
    EXPECT_NE(errors.find("Found unknown global operation: (6999)"), std::string::npos) << errors;
}

// The desktop deletes a dialog by name through the toolkit's own destroy, whatever a host bound.
TEST(HostBindings, TheDesktopDeletesADialogThroughTheToolkitsDestroy) {
    ASSERT_TRUE(apitest::Started());
    ASSERT_EQ(apitest::MakeDialog("doomed", UI_MODELESS), 0);
    ASSERT_NE(_ui_krn_global_device_hash_find("doomed"), DB_NULL_HANDLE);
    constexpr int kDeleteComponent = 2085;
    EXPECT_EQ(_ui_krn_do_operation_v(_ui_krn_get_desktop(), kDeleteComponent, "doomed"), 0);
    EXPECT_EQ(host.destroys, 0);
    EXPECT_EQ(_ui_krn_global_device_hash_find("doomed"), DB_NULL_HANDLE);
}

} // namespace

namespace {

// A dock change reaches every component of the device in turn; a component that fails it stops
// the walk, and the walk answers -1.
TEST(DockNotices, EveryComponentOfTheDeviceHearsItUntilOneFails) {
    ASSERT_TRUE(apitest::Started());
    ASSERT_EQ(apitest::MakeDialog("harbour", UI_MODELESS), 0);
    const DBHandle device = _ui_krn_global_device_hash_find("harbour");
    ASSERT_NE(device, DB_NULL_HANDLE);
    apitest::TakeDockNotices();
    EXPECT_EQ(_ui_krn_dock_notify_tree(device, 7, 1), 0);
    EXPECT_EQ(apitest::TakeDockNotices(-1), (std::vector<std::string>{"go 7 1"}));
    const std::string errors = apitest::Errors([&] { EXPECT_EQ(_ui_krn_dock_notify_tree(device, 8, 0), -1); });
    EXPECT_EQ(apitest::TakeDockNotices(0), (std::vector<std::string>{"go 8 0"}));
    EXPECT_NE(errors.find("dock_notify failed on component"), std::string::npos) << errors;
    EXPECT_EQ(ui_destroy_device("harbour"), 0);
}

} // namespace
