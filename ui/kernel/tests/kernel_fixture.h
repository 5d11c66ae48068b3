// A kernel started on a fresh DB store, without the resource layer, and the messages it writes.
#pragma once

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/detail/msg_settings.h"
#include "ui/resources/db/db.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <functional>
#include <string>

namespace kernel_test {

// Standard error written while the body runs.
inline std::string Errors(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

// Every message reaches standard error.
inline void ShowAllMessages() {
    setenv("UI_MSG_AUDIENCE", "QUORVANT", 1);
    unsetenv("UI_MSG_LEVELS");
    unsetenv("UI_MSG_FATAL");
    unsetenv("UI_MSG_EXPECT");
    ui_msg_forget_settings();
}

// The desktop is its own device: like the toolkit's desktop class, the test's holds the name hash.
inline int DesktopDeviceSetup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    return _ui_attr_modify(key, uiattr::k_HashTable, 0, 0);
}

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (_ui_krn_get_class_setup(UI_CLASS_DESKTOP) == nullptr) {
            _ui_krn_set_class_setup(UI_CLASS_DESKTOP, DesktopDeviceSetup);
        }
        ShowAllMessages();
        ASSERT_TRUE(db_initialize(29));
        root_ = db_add_key("/", "UI", DB_DIRECT_KEY);
        ASSERT_NE(root_, DB_NULL_HANDLE);
        ASSERT_EQ(_ui_krn_initialize(root_), 0);
    }
    void TearDown() override {
        if (_ui_krn_get_class_setup(UI_CLASS_DESKTOP) == DesktopDeviceSetup) {
            _ui_krn_set_class_setup(UI_CLASS_DESKTOP, nullptr);
        }
        _ui_krn_clear_classes();
        _ui_krn_release_attr_db();
        // As the toolkit's close does: the devices' hashes go before the store.
        _ui_krn_global_device_hash_release();
        _ui_krn_set_class_root(DB_NULL_HANDLE);
        db_terminate();
    }

    DBHandle root_ = DB_NULL_HANDLE;
};

// The instance database that the resource layer would make under the component database.
inline DBHandle instance_root = DB_NULL_HANDLE;

inline int MakeInstanceRoot(DBHandle component_db) {
    instance_root = db_add_key_by_handle(component_db, "_UI_INSTANCE_DB", DB_DIRECT_KEY);
    return instance_root != DB_NULL_HANDLE ? 0 : -1;
}

inline DBHandle InstanceRoot() {
    return instance_root;
}

inline const ui_krn_resource_hooks kInstanceHooks{MakeInstanceRoot, InstanceRoot, nullptr, nullptr,
                                                  nullptr,          nullptr,      nullptr};

inline DBHandle CreateDialog(const char* name, ...) {
    va_list list;
    va_start(list, name);
    const DBHandle dialog = _ui_krn_create_dialog_component(name, list);
    va_end(list);
    return dialog;
}

// The command of that name; commands live as long as the process, so a repeated run finds it.
inline uiCmdCommand* Command(const char* name) {
    uiCmdCommand* found = _uicmd_command_find(name);
    return found != nullptr ? found : _uicmd_command_alloc_holder(name);
}

} // namespace kernel_test
