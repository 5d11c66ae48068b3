#include "ui/classes/builtin_classes.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/container_classes.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/lists/list_class.h"
#include "ui/kernel/detail/class_record.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/menus/menu_classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

int labels_made = 0;

// A test's own Label class, handed over before start-up.
int CountingLabelSetup(DBHandle, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    ++labels_made;
    return 0;
}

bool StartOnce() {
    static const bool started = [] {
        _ui_krn_set_class_setup(UI_CLASS_LABEL, CountingLabelSetup);
        std::vector<std::string> words{"classes_test", "-nographics"};
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        int argc = int(words.size());
        return ui_initialize(&argc, argv.data(), "ClassesTest", "classestest") == 0;
    }();
    return started;
}

TEST(BuiltinClasses, RowsNameTheKernelsClassesInItsOrder) {
    for (int id = 0; id < UI_BUILTIN_CLASS_COUNT; ++id) {
        const ui_builtin_class_row* row = ui_builtin_class_row_of(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->class_id, id);
        EXPECT_STREQ(row->name, ui_builtin_classes[id].name) << id;
    }
    EXPECT_EQ(ui_builtin_class_row_of(-1), nullptr);
    EXPECT_EQ(ui_builtin_class_row_of(UI_BUILTIN_CLASS_COUNT), nullptr);
}

TEST(BuiltinClasses, InitializeInstallsTheClassesAndKeepsAnEarlierOverride) {
    ASSERT_TRUE(StartOnce());
    EXPECT_EQ(_ui_krn_get_class_setup(UI_CLASS_DIALOG), _ui_dialog_get_methods);
    EXPECT_EQ(_ui_krn_get_class_setup(UI_CLASS_LAYOUT), _ui_layout_get_methods);
    EXPECT_EQ(_ui_krn_get_class_setup(UI_CLASS_PUSH_BUTTON), _ui_pushbtn_get_methods);
    EXPECT_EQ(_ui_krn_get_class_setup(UI_CLASS_STD_BUTTON), _ui_pushbtn_get_methods);
    EXPECT_EQ(_ui_krn_get_class_setup(UI_CLASS_LIST), _ui_list_get_methods);
    EXPECT_EQ(_ui_krn_get_class_setup(UI_CLASS_EXTERNAL_FILE), nullptr);
    // The override survived and is the Label's set-up that registration ran.
    EXPECT_EQ(_ui_krn_get_class_setup(UI_CLASS_LABEL), CountingLabelSetup);
    EXPECT_EQ(labels_made, 1);
    // Every filled row gave its class methods; an empty row leaves its class without any.
    for (int id = 0; id < UI_BUILTIN_CLASS_COUNT; ++id) {
        const ui_class_record* record = ui_krn_class_record(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->has_methods,
                  ui_builtin_class_row_of(id)->get_methods != nullptr || id == UI_CLASS_LABEL)
            << ui_builtin_classes[id].name;
    }
}

TEST(BuiltinClasses, InstallingAgainChangesNothing) {
    ASSERT_TRUE(StartOnce());
    EXPECT_EQ(ui_install_builtin_classes(), 0);
    EXPECT_EQ(_ui_krn_get_class_setup(UI_CLASS_LABEL), CountingLabelSetup);
}

TEST(BuiltinClasses, TheDesktopIsItsOwnDeviceLaidOutByItsClass) {
    ASSERT_TRUE(StartOnce());
    const DBHandle desktop = _ui_krn_get_desktop();
    ASSERT_NE(desktop, DB_NULL_HANDLE);
    // Found by name among the devices and in its own name hash.
    EXPECT_EQ(_ui_krn_global_device_hash_find("UI Desktop"), desktop);
    EXPECT_EQ(_ui_krn_find_instance(desktop, "UI Desktop"), desktop);
    EXPECT_EQ(_ui_krn_get_device_value(desktop), desktop);
    // The first instance of its class: its values are laid out by the class's instance keyclass.
    EXPECT_NE(_ui_krn_get_inst_keyclass(desktop), 0xFFFF);
    EXPECT_EQ(_ui_krn_get_keyclass(desktop), _ui_krn_get_inst_keyclass(desktop));
    EXPECT_EQ(_ui_krn_get_keyclass(DB_NULL_HANDLE), 0xFFFF);
    // What the toolkit keeps on the desktop later still has its place.
    EXPECT_EQ(_ui_attr_modify(desktop, uiattr::k_ResSearchId, 3, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(desktop, uiattr::k_ResSearchId), 3);
    EXPECT_EQ(_ui_attr_modify(desktop, uiattr::k_ResSearchId, 0, 0), 0);
    EXPECT_EQ(ui_modify("UI Desktop", "UI Desktop", uiattr::kDelay, 250, 0), 0);
    int delay = 0;
    EXPECT_EQ(ui_inquire("UI Desktop", "UI Desktop", uiattr::kDelay, &delay, 0), 0);
    EXPECT_EQ(delay, 250);
    // The public calls reach it by name, as every device (without a display the screen is empty).
    int32_t screen[4] = {-1, -1, -1, -1};
    EXPECT_EQ(ui_do_operation("UI Desktop", "UI Desktop", 2268, screen), 0);
    EXPECT_EQ(screen[2], 0);
    EXPECT_EQ(screen[3], 0);
}

} // namespace
