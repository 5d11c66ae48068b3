// Compiled resources of the real component classes: each resource text, compiled and read back, gives
// the same resource keys as the text itself, so that a dialog shipped compiled looks and works as
// its text says. Also the manager's walks that need real components.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/commands.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/tests/resource_world.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RoundTrip {
    const char* what;
    const char* resources; // the Resources lines of a dialog "rt" holding the components
    const char* components;
    const char* sections = ""; // further sections of the file
};

// The resource key of that name under the resource root, dumped with its name taken out.
std::string Dump(const std::string& name) {
    const DBHandle root = _ui_mgr_resource_root();
    for (DBHandle key = db_first_subkey(root); key != DB_NULL_HANDLE; key = db_next_subkey(root, key)) {
        if (name == db_key_name(key)) {
            std::string dump = restest::DumpKeys(key);
            for (size_t at = dump.find(name); at != std::string::npos; at = dump.find(name, at)) {
                dump.replace(at, name.size(), "rt");
            }
            return dump;
        }
    }
    return "no resource " + name;
}

// Compiles the text of the dialog `name` from a file and reads the compiled form back as the
// resource "<name>_comp".
void CompileAndRead(const std::string& name, const std::string& text) {
    const fs::path folder =
        fs::temp_directory_path() / ("ulmar_compiled_" + name + "_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path source = folder / (name + ".res");
    std::ofstream(source) << text;
    void* block = nullptr;
    int32_t size = 0;
    const int written = WriteCompiledResourceFile(source.c_str(), &block, &size);
    const fs::path compiled = folder / (name + "_comp.bin");
    if (written == 0) {
        std::ofstream(compiled, std::ios::binary).write(static_cast<const char*>(block), size);
        freemem(block);
    }
    const std::string read_as = name + "_comp";
    const int version =
        written == 0 ? _ui_read_compiled_resource_file_version(compiled.c_str(), read_as.c_str()) : -1;
    fs::remove_all(folder);
    ASSERT_EQ(written, 0);
    ASSERT_EQ(version, 29);
}

TEST(CompiledClasses, EachClassReadsBackAsItsText) {
    ASSERT_TRUE(ui_testing::start());
    const RoundTrip cases[] = {
        {"dialog style, close box and default button",
         "(.DialogStyle 3) (.CloseButton True) (.DefaultButton \"b\") (.Label \"Title\")",
         "(PushButton b)"},
        {"list with its columns, rows and items", "(l.Columns 40) (l.VisibleRows 6)", "(List l)"},
        {"list with given names and labels", "(l.Names \"a\" \"b\") (l.Labels \"A\" \"B\")", "(List l)"},
        {"group with a label and a frame",
         "(.Label \"Files\") (.Decorated True)", "(PushButton b)"},
        {"check button set", "(c.Label \"On\") (c.Set True)", "(CheckButton c)"},
        {"option menu", "(o.Names \"x\" \"y\") (o.Labels \"X\" \"Y\")", "(OptionMenu o)"},
        {"text field", "(t.Columns 12) (t.Value \"abc\")", "(Text t)"},
        {"sub layout framing a list, in a section of its own",
         "(.Layout (Grid (Rows 1 0) (Cols 1 0) (Size 1 2) g (Pos 2 2) b))", "(SubLayout g) (PushButton b)",
         "(Layout g (Components (List l)) (Resources (.Label \"Files\") (.Decorated True) (l.Columns 40)"
         " (.Layout (Grid (Rows 1) (Cols 1) l))))\n"},
    };
    const fs::path folder = fs::temp_directory_path() / ("ulmar_compiled_classes_" + std::to_string(getpid()));
    fs::create_directories(folder);
    int n = 0;
    for (const RoundTrip& trip : cases) {
        SCOPED_TRACE(trip.what);
        const std::string text_name = "rt_text" + std::to_string(n);
        const std::string compiled_name = "rt_comp" + std::to_string(n++);
        const std::string text = std::string("(Dialog ") + text_name + " (Components " + trip.components +
                                 ") (Resources " + trip.resources + "))\n" + trip.sections;
        const fs::path source = folder / (text_name + ".res");
        std::ofstream(source) << text;
        void* block = nullptr;
        int32_t size = 0;
        ASSERT_EQ(WriteCompiledResourceFile(source.c_str(), &block, &size), 0);
        const fs::path compiled = folder / (compiled_name + ".bin");
        std::ofstream(compiled, std::ios::binary).write(static_cast<const char*>(block), size);
        freemem(block);
        // The compiler builds the dialog once, so the text's own keys are made after it.
        ASSERT_NE(_ui_mgr_preload_resource_from_string(text_name.c_str(), text.c_str(), 0), DB_NULL_HANDLE);
        EXPECT_EQ(_ui_read_compiled_resource_file_version(compiled.c_str(), compiled_name.c_str()), 29);
        EXPECT_EQ(Dump(compiled_name), Dump(text_name));
    }
    fs::remove_all(folder);
}

// A compiled read hands each key its commands and the dialog its palette by name, as the text's
// instances get them later; a resource without such names gets none.
TEST(CompiledClasses, AReadResourceHoldsTheCommandsAndThePaletteItNames) {
    ASSERT_TRUE(ui_testing::start());
    uiCmdCommand* save = _uicmd_command_alloc_holder("compiled_save");
    ASSERT_NE(save, nullptr);
    const uiCmdPaletteId tools = _uicmd_palette_create("compiled_tools");
    ASSERT_NE(tools, 0u);
    CompileAndRead("cmds",
                   "(Dialog cmds (Components (PushButton b) (PushButton plain))"
                   " (Resources (.Palette \"compiled_tools\") (b.ActivateCommand \"compiled_save\")))\n");
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    DBHandle dialog = DB_NULL_HANDLE;
    const DBHandle root = _ui_mgr_resource_root();
    for (DBHandle key = db_first_subkey(root); key != DB_NULL_HANDLE; key = db_next_subkey(root, key)) {
        if (std::string(db_key_name(key)) == "cmds_comp") {
            dialog = key;
        }
    }
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    const DBHandle button = db_subkey_by_name(dialog, "b");
    const DBHandle plain = db_subkey_by_name(dialog, "plain");
    ASSERT_NE(button, DB_NULL_HANDLE);
    ASSERT_NE(plain, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_ptr(button, uiattr::k_ActivateCommandID), static_cast<void*>(save));
    EXPECT_EQ(_ui_attr_retrieve_ptr(plain, uiattr::k_ActivateCommandID), nullptr);
    EXPECT_EQ(_ui_attr_retrieve_int(dialog, uiattr::k_PaletteID), int32_t(tools));
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("cmds_comp"), 0);
}

// A Tree that its text makes draggable is a drag site in the dialog made of it, from the text as from
// its compiled form: the class's set-up of the resource turns TreeDragEnabled into ValidDragSite.
TEST(CompiledClasses, ATreeTheTextMakesDraggableIsADragSiteFromTextAndCompiled) {
    ASSERT_TRUE(ui_testing::start());
    const std::string text = "(Dialog drag (Components (Tree t) (Tree still)) (Resources (t.TreeDragEnabled True)))\n";
    CompileAndRead("drag", text);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    ASSERT_NE(_ui_mgr_preload_resource_from_string("drag", text.c_str(), 0), DB_NULL_HANDLE);
    // The text's own key is set up as it is built: it holds what the set-up made of the text, and no
    // value of its class that the set-up left alone.
    const DBHandle built = db_subkey_by_name(_ui_mgr_resource_root(), "drag");
    ASSERT_NE(built, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(db_subkey_by_name(built, "t"), uiattr::kValidDragSite), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(db_subkey_by_name(built, "t"), uiattr::kTreeDragEnabled), 0);
    EXPECT_EQ(db_value_by_name(db_subkey_by_name(built, "still"), uiattr::kValidDragSite), DB_NULL_HANDLE);
    EXPECT_EQ(db_value_by_name(db_subkey_by_name(built, "still"), uiattr::kTreeDragEnabled), DB_NULL_HANDLE);
    for (const char* resource : {"drag", "drag_comp"}) {
        SCOPED_TRACE(resource);
        const DBHandle key = db_subkey_by_name(_ui_mgr_resource_root(), resource);
        ASSERT_NE(key, DB_NULL_HANDLE);
        const std::string device = std::string(resource) + "_dev";
        DBHandle first = DB_NULL_HANDLE;
        const DBHandle dialog = _copy_instance(_ui_mgr_instance_root(), device.c_str(), key, &first);
        ASSERT_NE(dialog, DB_NULL_HANDLE);
        const DBHandle tree = ui_testing::component(device, "t");
        const DBHandle still = ui_testing::component(device, "still");
        ASSERT_NE(tree, DB_NULL_HANDLE);
        ASSERT_NE(still, DB_NULL_HANDLE);
        EXPECT_EQ(_ui_attr_retrieve_int(tree, uiattr::kValidDragSite), 1);
        EXPECT_EQ(_ui_attr_retrieve_int(tree, uiattr::kValidDropSite), 1);
        EXPECT_EQ(_ui_attr_retrieve_int(tree, uiattr::kTreeDragEnabled), 0);
        EXPECT_EQ(_ui_attr_retrieve_int(still, uiattr::kValidDragSite), 0) << "a Tree the text leaves alone";
        EXPECT_EQ(ui_testing::destroy_device(device), 0);
    }
}

// A dialog built from text is set up once, as it is built: a dialog without help settings of its own
// takes the settings of that time, and every device made from the resource later has them; one
// whose text gives a setting keeps it.
TEST(CompiledClasses, ADialogFromTextTakesTheHelpSettingsWhenItIsBuilt) {
    ASSERT_TRUE(ui_testing::start());
    const int saved = _ui_get_sys_value(uiattr::kHelpTimer);
    ASSERT_EQ(_ui_set_sys_value(uiattr::kHelpTimer, 700), 0);
    ASSERT_NE(_ui_mgr_preload_resource_from_string("helped", "(Dialog helped (Components (Label l)) (Resources))", 0),
              DB_NULL_HANDLE);
    ASSERT_NE(_ui_mgr_preload_resource_from_string(
                  "own_help", "(Dialog own_help (Components (Label l)) (Resources (.HelpTimer 250)))", 0),
              DB_NULL_HANDLE);
    ASSERT_EQ(_ui_set_sys_value(uiattr::kHelpTimer, 900), 0);
    const struct {
        const char* resource;
        int timer;
    } cases[] = {{"helped", 700}, {"own_help", 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        const DBHandle key = db_subkey_by_name(_ui_mgr_resource_root(), c.resource);
        ASSERT_NE(key, DB_NULL_HANDLE);
        EXPECT_EQ(_ui_attr_retrieve_int(key, uiattr::kHelpTimer), c.timer);
        const std::string device = std::string(c.resource) + "_dev";
        const DBHandle dialog = _ui_mgr_create_device_from_string(device.c_str(), c.resource, "");
        ASSERT_NE(dialog, DB_NULL_HANDLE);
        EXPECT_EQ(_ui_attr_retrieve_int(dialog, uiattr::kHelpTimer), c.timer);
        EXPECT_EQ(_ui_mgr_destroy(dialog), 0);
        EXPECT_EQ(_ui_msg_destroy_dialog_resource(c.resource), 0);
    }
    _ui_set_sys_value(uiattr::kHelpTimer, saved);
}

// The visitor that finds the first component to take the focus keeps the first focusable one it meets
// and stops the walk at a StdButton.
TEST(FirstFocusable, TheFirstFocusableComponentBeforeAStdButton) {
    ASSERT_TRUE(ui_testing::start());
    struct Case {
        const char* what;
        const char* extra;   // resources
        const char* focused; // the component kept, "" for none
    };
    const Case cases[] = {
        {"the first push button", "", "p"},
        {"an insensitive button is passed over", " (p.Sensitive False)", "q"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "focusable" + std::to_string(n++);
        const std::string text = "(Dialog " + name +
                                 " (Components (Label l) (PushButton p) (PushButton q) (StdButton s)"
                                 " (PushButton after)) (Resources (.Layout (Grid (Rows 1) (Cols 1 1 1 1 1)"
                                 " l p q s after))" +
                                 c.extra + "))";
        ASSERT_EQ(ui_testing::create_device(name, text), 0);
        DBHandle first = DB_NULL_HANDLE;
        DBHandle stop = DB_NULL_HANDLE;
        const DBHandle device = ui_testing::component(name, name);
        EXPECT_EQ(_ui_mgr_descend_database(device, &stop, nullptr, _ui_mgr_first_focusable_visitor, &first), 0);
        EXPECT_EQ(first, ui_testing::component(name, c.focused));
        EXPECT_EQ(stop, ui_testing::component(name, "s"));
        ui_testing::destroy_device(name);
    }
}

} // namespace
