/*
 * Sets up, once per process, the key database, the kernel and the resource manager on a fixture
 * installation, and prints parse trees and database keys as indented text. The first World() call
 * runs Build, which registers the class set-ups, then the overrides, before it starts the kernel;
 * later calls hand back the same component key. Overrides and the start-up switch therefore have
 * to be in place before that first call. The set-ups are layered, each adding attributes to the
 * one below, and the simple one also installs the hooks that log destroy notifications and refuse
 * certain component names. The dump functions work by recursion over nodes, keys and nested grids.
 */
#include "ui/resources/tests/resource_world.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/lang/lang.h"
#include "testing/files.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/kernel.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/parser/parse_tree.h"
#include "ui/resources/parser/search_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace restest {
namespace {

// Destroy notifications are logged by component name; a component named "refuse" fails its own.
int LogDestroyNotify(DBHandle component) {
    const std::string name = db_key_name(component) ? db_key_name(component) : "";
    // The name is logged before the result is chosen, so a refused notification is in the list
    // too.
    Notified().push_back(name);
    return name == "refuse" ? -1 : 1;
}

// A component named "unmade" fails its set-up, after the kernel has entered it in its device.
int RefuseUnmade(DBHandle, DBHandle, const char* name) {
    // A component without a name is accepted; strcmp is not reached with a null pointer.
    return name != nullptr && std::strcmp(name, "unmade") == 0 ? -1 : 0;
}

// The attributes that the test classes offer, with their defaults.
int SimpleSetup(DBHandle key, ui_class_methods*, ui_creation_methods* creation, ui_inst_methods* methods) {
    // Either method table may be null, in which case only the attributes are set. List, container,
    // dialog and cascade set-ups come through here, so their classes get both hooks as well; the
    // desktop's set-up does not.
    if (methods) {
        methods->destroy_notify = LogDestroyNotify;
    }
    if (creation) {
        creation->init_instance = RefuseUnmade;
    }
    return _ui_attr_modify(key, uiattr::kLabel, reinterpret_cast<intptr_t>(u""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kHelpText, reinterpret_cast<intptr_t>(u""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kVisible, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kBitmap, reinterpret_cast<intptr_t>(""), 0) != 0
               ? -1
               : 0;
}

// Declared ahead because the container set-up just below builds on it.
int ListSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i);

int ContainerSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    // Set-ups chain from the simple one upwards and stop at the first failure: 4 attributes from
    // SimpleSetup, 2 from ListSetup, 1 here. A dialog adds 5 more, 12 in all.
    return ListSetup(key, c, m, i) != 0 || _ui_attr_modify(key, uiattr::kLayout, 0, 0) != 0 ? -1 : 0;
}

int ListSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    // Arrays whose first element is already the null end mark: the default is a list without
    // entries.
    const char* no_names[] = {nullptr};
    const char16_t* no_labels[] = {nullptr};
    return SimpleSetup(key, c, m, i) != 0 ||
                   _ui_attr_modify(key, uiattr::kNames, reinterpret_cast<intptr_t>(no_names), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kLabels, reinterpret_cast<intptr_t>(no_labels), 0) != 0
               ? -1
               : 0;
}

// A dialog holds the ancestors, update mode and focus rule that the components below it share, and
// as a device the hash of its components' names.
int DialogSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    return ContainerSetup(key, c, m, i) != 0 || _ui_attr_modify(key, uiattr::k_HashTable, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_PopupAncestor, intptr_t(DB_NULL_HANDLE), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_OverlappingAncestor, intptr_t(DB_NULL_HANDLE), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kCmdUpdateMode, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_FocusFollowsPointer, 0, 0) != 0
               ? -1
               : 0;
}

// The desktop that the kernel's start-up makes is its own device.
int DesktopSetup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    return _ui_attr_modify(key, uiattr::k_HashTable, 0, 0);
}

int CascadeSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    return SimpleSetup(key, c, m, i) != 0 ||
                   _ui_attr_modify(key, uiattr::kPopupMenu, reinterpret_cast<intptr_t>(""), 0) != 0
               ? -1
               : 0;
}

// Kept in a function so that the vector exists at its first use, even if another source file
// registers an override while its own statics are initialised. Order matters: of two entries for
// one class, Build applies the later one last.
std::vector<std::pair<int, ui_get_methods_fn>>& Overrides() {
    static std::vector<std::pair<int, ui_get_methods_fn>> overrides;
    return overrides;
}

bool& KernelStartUp() {
    static bool on = false;
    return on;
}

// Runs once, from World(). As it returns a handle it can't use the ASSERT macros, which need a
// void function; a failed step is recorded as a test failure and the remaining steps still run.
DBHandle Build(const std::string& folder) {
    const std::string install = folder.empty() ? Fixtures() + "/install" : folder;
    // The last argument replaces a value inherited from the shell. Environment and language are
    // settled before the kernel and the search path are started below.
    setenv("OZM_DIRECTORY", install.c_str(), 1);
    unsetenv("UI_SEARCH_CURRENT_DIR");
    lang_set_language(lang_code_from_name("german"));
    EXPECT_EQ(db_initialize(29), 1);
    for (int id : {UI_CLASS_LABEL, UI_CLASS_PUSH_BUTTON, UI_CLASS_PHOLDER}) {
        _ui_krn_set_class_setup(id, SimpleSetup);
    }
    _ui_krn_set_class_setup(UI_CLASS_CASCADE_BUTTON, CascadeSetup);
    _ui_krn_set_class_setup(UI_CLASS_DIALOG, DialogSetup);
    _ui_krn_set_class_setup(UI_CLASS_DESKTOP, DesktopSetup);
    for (int id : {UI_CLASS_LAYOUT, UI_CLASS_MENU_PANE, UI_CLASS_SCROLLED_LAYOUT, UI_CLASS_TOOL_BAR,
                   UI_CLASS_SASH, UI_CLASS_TABLE}) {
        _ui_krn_set_class_setup(id, ContainerSetup);
    }
    for (int id : {UI_CLASS_TAB, UI_CLASS_MENU_BAR, UI_CLASS_RADIO_GROUP}) {
        _ui_krn_set_class_setup(id, ListSetup);
    }
    // Applied after the default set-ups and before the kernel is initialised, so an override
    // replaces the default of its class.
    for (const auto& [id, setup] : Overrides()) {
        _ui_krn_set_class_setup(id, setup);
    }
    // With the kernel's start-up the kernel makes the manager's roots, and the desktop device in them.
    static const ui_krn_resource_hooks hooks{
        _ui_mgr_init, _ui_mgr_instance_root, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The hooks go in before _ui_krn_initialize, which then does the work that the branch further
    // down does by hand otherwise. They are static because the kernel is given only their address,
    // which has to stay valid after Build returns.
    if (KernelStartUp()) {
        _ui_krn_set_resource_hooks(&hooks);
    }
    const DBHandle ui = db_add_key("/", "UI", DB_DIRECT_KEY);
    EXPECT_EQ(_ui_krn_initialize(ui), 0);
    // The key is looked up first, since the start-up may already have made it; it is added only
    // when absent.
    const DBHandle component_db = db_key_by_name("/UI/UI_COMPONENT_DB") != DB_NULL_HANDLE
                                      ? db_key_by_name("/UI/UI_COMPONENT_DB")
                                      : db_add_key_by_handle(ui, "UI_COMPONENT_DB", DB_DIRECT_KEY);
    if (!KernelStartUp()) {
        // The steps of the kernel's start-up that follow the classes here: the manager's roots, then
        // the global hash of the devices in the instance root.
        static const ui_krn_resource_hooks roots{nullptr, _ui_mgr_instance_root, nullptr, nullptr,
                                                 nullptr, nullptr,               nullptr};
        EXPECT_EQ(_ui_mgr_init(component_db), 0);
        _ui_krn_set_resource_hooks(&roots);
        EXPECT_EQ(_ui_krn_global_device_hash_init(), 0);
    }
    EXPECT_EQ(_ui_search_path_init(), 0);
    return component_db;
}

// Null and empty text both come out as "". A newline becomes \n, and quotes and backslashes get a
// backslash in front, so each text stays on one line of the dump: a"b is printed as "a\"b". Other
// control characters pass unchanged.
std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n') {
            out += "\\n";
        } else if (*p == '"' || *p == '\\') {
            out += '\\';
            out += *p;
        } else {
            out += *p;
        }
    }
    return out + "\"";
}

std::string Narrow(const char16_t* text) {
    // The converted text is an allocated block, copied into the string before it is freed here.
    // Null input is treated as empty, and a conversion that gives null yields an empty string.
    char* narrow = ct_wcs_to_mbs_dup(text ? text : u"");
    std::string out = narrow ? narrow : "";
    freemem(narrow);
    return out;
}

// Continues the line the caller has begun, so the heading carries no indent; the following lines
// do. A null grid ends the line with "none".
void DumpGrid(std::ostringstream& out, const Grid* grid, const std::string& indent) {
    if (!grid) {
        out << "none\n";
        return;
    }
    out << "grid ";
    if (const char* name = ui_grid_name(grid)) {
        out << Quoted(name);
    } else {
        out << "#" << grid->number;
    }
    // A missing row or column list counts as zero, and then no cell is touched.
    const int cols = grid->cols ? grid->cols->count : 0;
    const int rows = grid->rows ? grid->rows->count : 0;
    out << " rows";
    for (int r = 0; r < rows; ++r) {
        out << " " << grid->rows->elements[r].value;
    }
    out << " cols";
    for (int c = 0; c < cols; ++c) {
        out << " " << grid->cols->elements[c].value;
    }
    out << "\n";
    for (int r = 0; r < rows; ++r) {
        out << indent << "  row " << r + 1 << ":";
        for (int c = 0; c < cols; ++c) {
            // Cells lie row by row: with 3 columns, the cell in the second row and third column is
            // element 1 * 3 + 2 = 5.
            const GridCell& cell = grid->cells[r * cols + c];
            out << " ";
            if (cell.kind == UI_CELL_COMPONENT) {
                out << static_cast<const char*>(cell.content);
            } else if (cell.kind == UI_CELL_SUBGRID) {
                out << "<subgrid>";
            } else {
                out << ".";
            }
            // Row span, column span and flags, so "ok/1x2:1" is component ok over one row and two
            // columns with flags 1. The casts print numbers even for character-sized fields.
            out << "/" << int(cell.row_span) << "x" << int(cell.col_span) << ":" << int(cell.flags);
        }
        out << "\n";
    }
    // Subgrids follow in a second pass so that the rows above stay together. Only a cell marked
    // UI_CELL_FIRST is expanded, the other cells of the same subgrid being skipped. Positions
    // count from 1: element 5 of a 3-column grid is "2,3". With no columns the loop does not run,
    // so nothing is divided by zero.
    for (int i = 0; i < rows * cols; ++i) {
        const GridCell& cell = grid->cells[i];
        if (cell.kind == UI_CELL_SUBGRID && (cell.flags & UI_CELL_FIRST)) {
            out << indent << "  subgrid at " << i / cols + 1 << "," << i % cols + 1 << ": ";
            DumpGrid(out, static_cast<const Grid*>(cell.content), indent + "  ");
        }
    }
}

void DumpRecord(std::ostringstream& out, const ui_attr_record_t& record, const std::string& indent) {
    out << indent << "  ." << record.name << "(" << record.id << ") = ";
    switch (record.kind) {
    case UI_AK_INTEGER:
    case UI_AK_BOOLEAN:
        out << record.int_value << "\n";
        break;
    case UI_AK_REAL:
        out << record.real_value << "\n";
        break;
    case UI_AK_STRING:
        out << Quoted(record.string_value) << "\n";
        break;
    case UI_AK_INT_ARRAY:
    case UI_AK_INT1_ARRAY:
    case UI_AK_REAL_ARRAY:
    case UI_AK_STRING_ARRAY:
        out << "[";
        for (int32_t i = 0; i < record.count; ++i) {
            out << (i ? " " : "");
            if (record.kind == UI_AK_STRING_ARRAY) {
                out << Quoted(record.string_array[i]);
            } else if (record.kind == UI_AK_REAL_ARRAY) {
                out << record.real_array[i];
            } else {
                out << record.int_array[i];
            }
        }
        out << "]\n";
        break;
    case UI_AK_GRID:
        DumpGrid(out, record.grid, indent + "  ");
        break;
    default:
        out << "?\n";
    }
}

void DumpNode(std::ostringstream& out, const ui_parse_node_t* node, const std::string& indent) {
    out << indent << (node->class_name ? node->class_name : "?") << " "
        << (node->text ? node->text : "<none>") << " [" << node->type << "]\n";
    const auto* records = static_cast<const ui_attr_record_t*>(node->payload);
    // The payload of a dummy placeholder node is not read as attribute records, hence the test of
    // the kind before any record is touched.
    for (int32_t i = 0; node->kind != UI_PN_DUMMY_PHOLDER && records && i < node->count; ++i) {
        DumpRecord(out, records[i], indent);
    }
    // Children hang on "second" and are linked by "next". An argument is printed as a single "->"
    // line and its own children are not visited.
    for (const ui_parse_node_t* child = node->second; child; child = child->next) {
        if (child->kind == UI_PN_ARGUMENT) {
            out << indent << "  -> " << child->text << "\n";
        } else {
            DumpNode(out, child, indent + "  ");
        }
    }
}

// These attributes hold the handle of another key, and DumpKey prints that key's path instead of
// the number.
bool IsKeyAttribute(int name) {
    return name == uiattr::k_DeviceValue || name == uiattr::k_ResourceId || name == uiattr::k_Parent;
}

// Prints the key's name, then its values in index order, then its subkeys, each level two spaces
// deeper. How a value is read depends on its kind: texts come back as the returned pointer,
// numbers and pointers are written into a local variable.
void DumpKey(std::ostringstream& out, DBHandle key, const std::string& indent) {
    out << indent << db_key_name(key) << "\n";
    for (int i = 0; i < db_num_values(key); ++i) {
        const DBHandle value = db_value_by_index(key, i);
        int name = 0;
        int kind = 0;
        int size = 0;
        int count = 0;
        char type[32] = {};
        db_value_info(value, nullptr, &name, type, &kind, &size, &count);
        const char* attr = _ui_krn_attr_name(key, name);
        out << indent << "  " << (attr ? attr : "?") << "(" << name << ") " << type << " ";
        if (kind & DB_KIND_ARRAY) {
            out << "[";
            for (int e = 0; e < count; ++e) {
                out << (e ? " " : "");
                // Texts come back as copies in the store's scratch buffer.
                if (kind == 0x103) {
                    // Quoted copies the text at once, before the next element is asked for.
                    out << Quoted(static_cast<const char*>(db_inquire_value(value, nullptr, e)));
                } else if (kind == 0x104) {
                    out << Quoted(
                        Narrow(static_cast<const char16_t*>(db_inquire_value(value, nullptr, e))).c_str());
                } else if (kind == 0x102) {
                    double number = 0;
                    db_inquire_value(value, &number, e);
                    out << number;
                } else {
                    int32_t number = 0;
                    db_inquire_value(value, &number, e);
                    out << number;
                }
            }
            out << "]\n";
        } else if (kind == 3) {
            out << Quoted(static_cast<const char*>(db_inquire_value(value, nullptr, 0))) << "\n";
        } else if (kind == 4) {
            out << Quoted(Narrow(static_cast<const char16_t*>(db_inquire_value(value, nullptr, 0))).c_str())
                << "\n";
        } else if (kind == 5 && (name == uiattr::k_TrailActionList || name == uiattr::k_ActionCmdUpdate)) {
            // The 64-bit action bit sets, kept in a pointer-sized word.
            intptr_t bits = 0;
            db_inquire_value(value, &bits, 0);
            out << int64_t(bits) << "\n";
        } else if (kind == 5 && name == uiattr::k_HashTable) {
            // A device's or the instance root's name hash: its address differs from run to run.
            void* table = nullptr;
            db_inquire_value(value, &table, 0);
            out << (table != nullptr ? "<name hash>" : "<none>") << "\n";
        } else if (kind == 5) {
            // What is left of this kind is taken as a grid pointer and followed. The two attribute
            // checks above must therefore come first: a bit set or a name hash reaching this
            // branch would be read as a Grid.
            Grid* grid = nullptr;
            db_inquire_value(value, &grid, 0);
            DumpGrid(out, grid, indent + "  ");
        } else if (kind == 2) {
            double number = 0;
            db_inquire_value(value, &number, 0);
            out << number << "\n";
        } else {
            // Integers of every width come out as 32-bit words.
            int32_t number = 0;
            db_inquire_value(value, &number, 0);
            if (IsKeyAttribute(name)) {
                const char* path = db_key_path(static_cast<DBHandle>(number));
                out << (path ? path : "<none>") << "\n";
            } else {
                out << number << "\n";
            }
        }
    }
    for (DBHandle child = db_first_subkey(key); child != DB_NULL_HANDLE; child = db_next_subkey(key, child)) {
        DumpKey(out, child, indent + "  ");
    }
}

} // namespace

// One list for the whole process, in the order of the notifications. Nothing here empties it, so a
// test that compares it has to allow for entries of earlier tests or clear it through the
// reference.
std::vector<std::string>& Notified() {
    static std::vector<std::string> names;
    return names;
}

// Takes effect only before the first World() call, since Build reads the switch once.
void UseKernelStartUp() {
    KernelStartUp() = true;
}

// Has to be called before the first World() call; a later entry is stored but never applied. The
// set-up replaces the default entirely, so one that wants the usual attributes calls the matching
// function below first, as PlaceholderSetup does with SimpleClassSetup.
void OverrideClassSetup(int class_id, ui_get_methods_fn setup) {
    Overrides().emplace_back(class_id, setup);
}

// This and the next three give tests access to set-ups that are local to this source file, as a
// base for their overrides.
int DialogClassSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    return DialogSetup(key, c, m, i);
}

int ContainerClassSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    return ContainerSetup(key, c, m, i);
}

int SimpleClassSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    return SimpleSetup(key, c, m, i);
}

int CascadeClassSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    return CascadeSetup(key, c, m, i);
}

// Only the first call's folder counts: the static is initialised once, and a different folder
// passed later is ignored.
DBHandle World(const std::string& install) {
    static const DBHandle component_db = Build(install);
    return component_db;
}

// Without the environment variable the path is relative, so the tests must then run from the top
// of the source tree.
std::string Fixtures() {
    const char* source = std::getenv("ULMAR_SOURCE_DIR");
    return std::string(source ? source : ".") + "/ui/resources/tests/fixtures";
}

std::string ReadText(const std::string& path) {
    return ulmar::test::read_file(path);
}

// Follows the siblings of the root as well, so a list of top-level nodes is printed whole; a null
// root gives an empty string.
std::string DumpTree(const ui_parse_node_t* root) {
    std::ostringstream out;
    for (const ui_parse_node_t* node = root; node; node = node->next) {
        DumpNode(out, node, "");
    }
    return out.str();
}

std::string DumpKeys(DBHandle key) {
    std::ostringstream out;
    DumpKey(out, key, "");
    return out.str();
}

} // namespace restest
