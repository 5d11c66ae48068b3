// Placeholders of live dialogs, filled from the fixture installation: a layout of a placeholder file
// takes a PHolder's place in the dialog's grid, a layout of the dialog's own file (file name ".")
// becomes a Tab page with the layout's label, and a placeholder that cannot be filled keeps its name.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/placeholders.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/parser/parse_tree.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

int PlaceholderSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    return restest::SimpleClassSetup(key, c, m, i) != 0 ||
                   _ui_attr_modify(key, uiattr::kFileName, reinterpret_cast<intptr_t>(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kResName, reinterpret_cast<intptr_t>(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kAutoCopy, 0, 0) != 0
               ? -1
               : 0;
}

DBHandle World() {
    static const bool overridden = [] {
        restest::OverrideClassSetup(UI_CLASS_PHOLDER, PlaceholderSetup);
        return true;
    }();
    (void)overridden;
    return restest::World();
}

std::vector<std::string> Subkeys(DBHandle key) {
    std::vector<std::string> out;
    for (DBHandle sub = db_first_subkey(key); sub != DB_NULL_HANDLE; sub = db_next_subkey(key, sub)) {
        out.emplace_back(db_key_name(sub));
    }
    return out;
}

std::u16string Label(DBHandle key) {
    const char16_t* label = nullptr;
    return _ui_attr_retrieve(key, uiattr::kLabel, &label) >= 0 && label ? label : u"";
}

std::vector<std::u16string> Labels(DBHandle key) {
    char16_t** labels = nullptr;
    const int count = _ui_attr_retrieve(key, uiattr::kLabels, &labels);
    std::vector<std::u16string> out;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(labels[i] ? labels[i] : u"");
    }
    return out;
}

TEST(Placeholders, FilledFromTheirFilesAndFromTheDialogsOwnResource) {
    World();
    ::testing::internal::CaptureStderr();
    const DBHandle device = _ui_mgr_create_device_in_context("p1", "pholders", 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(device, DB_NULL_HANDLE) << messages;
    EXPECT_NE(messages.find("PHolder fixup for 'content'"), std::string::npos) << messages;

    // The form layout of pages.res stands where the placeholder stood, with its components.
    const DBHandle content = db_subkey_by_name(device, "content");
    ASSERT_NE(content, DB_NULL_HANDLE) << restest::DumpKeys(device);
    EXPECT_EQ(_ui_krn_get_class_id(content) & UI_CLASS_ID_MASK, UI_CLASS_LAYOUT);
    EXPECT_EQ(Subkeys(device)[1], "content");
    EXPECT_EQ(Subkeys(content).size(), 2u) << restest::DumpKeys(content);
    for (DBHandle sub = db_first_subkey(content); sub != DB_NULL_HANDLE; sub = db_next_subkey(content, sub)) {
        EXPECT_NE(_ui_krn_get_class_id(sub) & UI_CLASS_ID_MASK, UI_CLASS_PHOLDER);
    }
    EXPECT_EQ(db_subkey_by_name(device, "__dummy"), DB_NULL_HANDLE);
    // The placeholder file is loaded once into the placeholder root.
    EXPECT_NE(_ui_mgr_find_pholder_resource("pages", "form"), DB_NULL_HANDLE);

    // The tab's second page comes from this dialog's own file; its empty label takes the layout's label.
    const DBHandle tabs = db_subkey_by_name(device, "tabs");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const DBHandle two = db_subkey_by_name(tabs, "two");
    ASSERT_NE(two, DB_NULL_HANDLE) << restest::DumpKeys(device);
    EXPECT_EQ(_ui_krn_get_class_id(two) & UI_CLASS_ID_MASK, UI_CLASS_LAYOUT);
    EXPECT_EQ(Label(two), u"Second");
    EXPECT_EQ(Labels(tabs), (std::vector<std::u16string>{u"One", u"Second"}));
    EXPECT_EQ(db_subkey_by_name(device, "two"), DB_NULL_HANDLE);

    // A second dialog of the same resource reuses the loaded placeholder file.
    const DBHandle again = _ui_mgr_create_device_in_context("p2", "pholders", 0);
    ASSERT_NE(again, DB_NULL_HANDLE);
    EXPECT_NE(db_subkey_by_name(again, "content"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_mgr_destroy(again), 0);
    EXPECT_EQ(_ui_mgr_destroy(device), 0);
}

TEST(Placeholders, AFailedFixUpKeepsThePlaceholderUnderItsOldName) {
    World();
    ::testing::internal::CaptureStderr();
    const DBHandle device = _ui_mgr_create_device_in_context("u1", "unresolved", 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    // The walk failed, yet the device is made, with the placeholder where it stood.
    ASSERT_NE(device, DB_NULL_HANDLE) << messages;
    EXPECT_NE(messages.find("Failed to resolve placeholder"), std::string::npos) << messages;
    EXPECT_NE(messages.find("with 'nothing'"), std::string::npos) << messages;
    EXPECT_NE(messages.find("_ui_mgr_create_device: failed to traverse resource DB for PHolders"),
              std::string::npos)
        << messages;
    EXPECT_EQ(_ui_krn_device_by_name("u1"), device);
    const DBHandle gone = _ui_krn_find_instance(device, "gone");
    ASSERT_NE(gone, DB_NULL_HANDLE) << restest::DumpKeys(device);
    EXPECT_EQ(_ui_krn_get_class_id(gone) & UI_CLASS_ID_MASK, UI_CLASS_PHOLDER);
    EXPECT_EQ(_ui_mgr_destroy(device), 0);

    // Called on a live placeholder, the failed fix-up leaves it as it was.
    const DBHandle p3 = _ui_mgr_create_device_in_context("p3", "pholders", 0);
    ASSERT_NE(p3, DB_NULL_HANDLE);
    // "held" names no file, so the device's fix-up passed it by.
    const DBHandle held = db_subkey_by_name(p3, "held");
    ASSERT_NE(held, DB_NULL_HANDLE);
    const size_t keys = Subkeys(p3).size();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_fixup_pholder_refs(held, "nowhere.res", "nothing", 0), DB_NULL_HANDLE);
    ::testing::internal::GetCapturedStderr();
    EXPECT_STREQ(db_key_name(held), "held");
    EXPECT_EQ(Subkeys(p3).size(), keys);
    EXPECT_EQ(_ui_krn_find_instance(p3, "held"), held);
    EXPECT_EQ(_ui_mgr_destroy(p3), 0);
}

TEST(Placeholders, NamePartsAndSearchFilters) {
    World();
    const DBHandle device = _ui_mgr_create_device_in_context("p4", "pholders", 0);
    ASSERT_NE(device, DB_NULL_HANDLE);
    const DBHandle tabs = db_subkey_by_name(device, "tabs");
    EXPECT_EQ(_ui_container_has_sublayout(tabs, const_cast<char*>("two")), 0);
    EXPECT_EQ(_ui_container_has_sublayout(tabs, const_cast<char*>("three")), 1);
    EXPECT_EQ(_ui_container_has_sublayout(db_subkey_by_name(device, "top"), const_cast<char*>("two")), 1);
    std::string prefix = "x";
    std::string name;
    std::string suffix = "x";
    ASSERT_EQ(_ui_get_info_about_pholder(db_subkey_by_name(device, "top"), &prefix, &name, &suffix), 0);
    EXPECT_EQ(prefix, "");
    EXPECT_EQ(name, "top");
    EXPECT_EQ(suffix, "");

    // Inside instances of scrolled layouts the last parts of the name are the scrolled suffix.
    const DBHandle scratch = db_add_key("/", "pholder_names", DB_DIRECT_KEY);
    struct Case {
        const char* what;
        int scrolled_levels;
        const char* key;
        const char* prefix, *name, *suffix;
    };
    const Case cases[] = {
        {"prefixed, not scrolled", 0, "pre.inner", "pre", "inner", ""},
        {"prefixed in a scrolled instance", 1, "pre.inner.3", "pre", "inner", "3"},
        {"in two scrolled instances", 2, "pre.inner.3.7", "pre", "inner", "3.7"},
        {"without a prefix in a scrolled instance", 1, "inner.3", "", "inner", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DBHandle parent = db_add_key_by_handle(scratch, c.what, DB_DIRECT_KEY);
        for (int level = 0; level < c.scrolled_levels; ++level) {
            const DBHandle scrolled = db_add_key_by_handle(parent, "scrolled", DB_DIRECT_KEY);
            ASSERT_EQ(_ui_attr_modify(scrolled, uiattr::k_ClassId, UI_CLASS_SCROLLED_LAYOUT, 0), 0);
            const DBHandle instance = db_add_key_by_handle(scrolled, "instance", DB_DIRECT_KEY);
            ASSERT_EQ(_ui_attr_modify(instance, uiattr::k_InstancePos, 0, 0), 0);
            parent = instance;
        }
        const DBHandle pholder = db_add_key_by_handle(parent, c.key, DB_DIRECT_KEY);
        ASSERT_EQ(_ui_attr_modify(pholder, uiattr::k_DeviceValue, intptr_t(device), 0), 0);
        ASSERT_EQ(_ui_get_info_about_pholder(pholder, &prefix, &name, &suffix), 0);
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(suffix, c.suffix);
    }
    db_del_key(scratch);
    EXPECT_EQ(_ui_mgr_destroy(device), 0);
}

TEST(Placeholders, StoredValuesGoToTheNewComponentExceptPrivateOnes) {
    World();
    const DBHandle device = _ui_mgr_create_device_in_context("p5", "pholders", 0);
    ASSERT_NE(device, DB_NULL_HANDLE);
    const DBHandle held = db_subkey_by_name(device, "held");
    const DBHandle top = db_subkey_by_name(device, "top");
    ASSERT_NE(held, DB_NULL_HANDLE);
    ASSERT_NE(top, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_pholder_copy_values(top, held), -1);
    // Values stored on the placeholder by attribute id, as an application set them before the fix-up.
    const DBHandle values = db_add_key_by_handle(held, ".values", DB_DIRECT_KEY);
    ASSERT_NE(values, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_attr_modify(values, uiattr::kLabel, reinterpret_cast<intptr_t>(u"Stored"), 0), 0);
    ASSERT_EQ(_ui_attr_modify(values, uiattr::k_ClassId, UI_CLASS_PHOLDER, 0), 0);
    const int class_before = _ui_krn_get_class_id(top);
    EXPECT_EQ(_ui_pholder_copy_values(top, held), 0);
    EXPECT_EQ(Label(top), u"Stored");
    EXPECT_EQ(_ui_krn_get_class_id(top), class_before);
    EXPECT_EQ(_ui_mgr_destroy(device), 0);
}

TEST(Placeholders, TheDeviceValueOfAFilledDialogsComponentIsTheDialog) {
    World();
    const DBHandle device = _ui_mgr_create_device_in_context("p6", "pholders", 0);
    ASSERT_NE(device, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_mgr_device_value(db_subkey_by_name(device, "top")), device);
    // The filled layout's components belong to the dialog as well.
    const DBHandle content = db_subkey_by_name(device, "content");
    ASSERT_NE(content, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_mgr_device_value(db_first_subkey(content)), device);
    EXPECT_EQ(_ui_mgr_destroy(device), 0);
}

// With the reload switch each new dialog reads its resource and placeholder files again, and the old
// copies go with everything they hold: a dialog made and destroyed over and over keeps the memory in
// use steady. The switch is read once per process, so this runs in a program started afresh.
TEST(Placeholders, ReloadingFilledDialogsKeepsTheMemoryInUseSteady) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("UI_RELOAD_RESOURCES", "true", 1);
            World();
            const auto cycle = [] {
                ::testing::internal::CaptureStderr();
                const DBHandle device = _ui_mgr_create_device_in_context("reloaded", "pholders", 0);
                const bool filled =
                    device != DB_NULL_HANDLE && db_subkey_by_name(device, "content") != DB_NULL_HANDLE;
                const bool destroyed = device != DB_NULL_HANDLE && _ui_mgr_destroy(device) == 0;
                ::testing::internal::GetCapturedStderr();
                int32_t blocks = 0;
                int64_t bytes = 0;
                memmgr_statistics(&blocks, &bytes, nullptr, nullptr);
                return filled && destroyed ? bytes : -1;
            };
            cycle();
            const int64_t first = cycle();
            int64_t last = first;
            for (int i = 0; i < 3; ++i) {
                last = cycle();
            }
            std::fprintf(stderr, "in use after the second cycle %lld, after the fifth %lld\n",
                         static_cast<long long>(first), static_cast<long long>(last));
            std::exit(first > 0 && last == first ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(Placeholders, APlaceholderFileWithoutDialogCompilesToOneRecord) {
    World();
    void* block = nullptr;
    int32_t size = 0;
    const std::string path = restest::Fixtures() + "/install/text/resource/pages.res";
    ::testing::internal::CaptureStderr();
    const int result = WriteCompiledResourceFile(path.c_str(), &block, &size);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, 0) << messages;
    EXPECT_GT(size, 0);
    freemem(block);
    // Both sections were built into the placeholder file's key.
    EXPECT_NE(_ui_mgr_find_pholder_resource("pages", "form"), DB_NULL_HANDLE);
    EXPECT_NE(_ui_mgr_find_pholder_resource("pages", "other"), DB_NULL_HANDLE);
}

} // namespace

namespace {

// Preloading a layout of a placeholder file builds the file's menu panes into the placeholder's
// device at once, next to the layout; a preload of the pane itself does not build it twice.
TEST(Placeholders, APreloadBuildsTheFilesMenuPanesIntoItsDevice) {
    World();
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    ::testing::internal::CaptureStderr();
    const DBHandle device = _ui_mgr_create_device_in_context("p3", "pholders", 0);
    ASSERT_NE(device, DB_NULL_HANDLE);
    const DBHandle body =
        _ui_res_preload_placeholder("panes", "body", 0, _ui_krn_get_search_id(device), context.get());
    const std::string messages = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(body, DB_NULL_HANDLE) << messages;
    EXPECT_EQ(body, _ui_mgr_find_pholder_resource("panes", "body"));
    const DBHandle actions = _ui_mgr_find_pholder_resource("panes", "actions");
    ASSERT_NE(actions, DB_NULL_HANDLE) << messages;
    EXPECT_NE(db_subkey_by_name(actions, "run"), DB_NULL_HANDLE) << restest::DumpKeys(actions);
    EXPECT_EQ(messages.find("unable to build menu"), std::string::npos) << messages;
    _ui_parse_context_reset(context.get());
    EXPECT_EQ(_ui_mgr_destroy(device), 0);
}

} // namespace
