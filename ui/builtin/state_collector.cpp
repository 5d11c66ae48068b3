// The state collector dialog: its resource text, the tree of collected components and their
// attributes, and the file actions over the state file writer and scanner.
#include "ui/builtin/state_collector.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/bind.h"
#include "ui/builtin/chooser_common.h"
#include "ui/builtin/spy_find.h"
#include "ui/builtin/spy_values.h"
#include "ui/builtin/state_file.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/kernel_calls.h"
#include "ui/resources/manager/resource_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace a = uiattr;

// The values up to kInsertItemByIndex are operation codes for ui_do_operation on the tree. kAppend
// is different: it is a position, 1 << 20 = 1048576, handed to kInsertItemByIndex when a component
// node goes in under the root.
enum : int {
    kItemModify = 2201,
    kItemInquire = 2202,
    kDeleteItems = 2205,
    kNodeExist = 2219,
    kInsertItem = 2331,
    kInsertItemByIndex = 2332,
    kAppend = 1 << 20,
};
// Foreground of attribute nodes whose list entry is not modified; modified ones are given -1
// instead.
constexpr int32_t kGreyText = 23;
// Parent of the component nodes. _dui_spy_collector inserts it before anything is collected, and
// Children(device, kRoot) then yields the collected components.
constexpr const char* kRoot = "root";

// The component names here are the ones kBindings, SetSensitive and the "show_all" query use, so a
// rename must be made in all of them; the results of ui_set_action are discarded and a mismatch
// would pass silently. The grid has seven rows and two columns: the tree spans six rows, the five
// buttons from load to save fill the second column from the top, and show_all and close share row
// 7. The two load buttons look alike because only one is made visible at a time.
const char* const kResourceText =
    "(Dialog uispy_collector (Components (Tree components) (PushButton load) (PushButton load_attrs)"
    " (PushButton add) (PushButton remove) (PushButton save) (CheckButton show_all) (PushButton close))"
    " (Resources (.Label \"State Collector\") (.HorzOffset 4) (.VertOffset 4) (.AcceleratorCode 65536)"
    " (.LowerButton False)"
    " (components.SelectionPolicy 4) (components.Columns 16) (components.ListType 2)"
    " (components.TreeLinkStyle 95) (components.SelectionVisible False) (components.TreeDisplayRoot False)"
    " (components.AutoCheck True)"
    " (load.Bitmap \"UI dir open image\") (load.Label \"&Load...\") (load.HelpText \"Load a list of components"
    " into the collector from a previously-recorded state file\") (load.HelpTextColumns 20)"
    " (load_attrs.Bitmap \"UI dir open image\") (load_attrs.Label \"&Load...\") (load_attrs.HelpText \"Load a"
    " list of components into the collector from a previously-recorded state file\")"
    " (load_attrs.HelpTextColumns 20)"
    " (add.Label \"&Add...\") (add.HelpText \"Find and add a component to the collector\")"
    " (add.HelpTextColumns 20)"
    " (remove.Label \"&Remove\") (remove.HelpText \"Remove the selected components from the collector\")"
    " (remove.HelpTextColumns 20)"
    " (save.Label \"&Save...\") (save.HelpText \"Save the states of the checked components in the"
    " collector\") (save.HelpTextColumns 20)"
    " (close.Label \"Close\")"
    " (show_all.Label \"Sho&w unmodified attributes\") (show_all.HelpText \"Show all attributes in the"
    " collector\") (show_all.AttachLeft True) (show_all.HelpTextColumns 20)"
    // The tree takes the large cell, the buttons stand in a column beside it, show_all and close below.
    " (.Layout (Grid (Rows 0 0 0 0 0 1 0) (Cols 1 0) (Size 6 1) components load load_attrs add remove save"
    " (Pos 7 1) show_all close))))";

// Lets callers of _dui_spy_collect_component pass null for the collector's own dialog.
const char* Device(const char* device) {
    return device != nullptr ? device : state_collector::kDevice;
}

// A failed query counts as a missing node, so both the return code and the flag have to agree.
bool Exists(const char* device, const std::string& node) {
    int32_t exists = 0;
    return ui_do_operation(device, state_collector::kTree, kNodeExist, node.c_str(), &exists) == 0 &&
           exists == 1;
}

// Returns copies of the child names, so callers may insert or delete nodes while walking the
// result. A failed query and a node without children both give an empty vector.
std::vector<std::string> Children(const char* device, const std::string& node) {
    int32_t count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (ui_do_operation(device, state_collector::kTree, kItemInquire, node.c_str(), a::k_ChildNames, &count,
                        &names, 0) != 0 ||
        names == nullptr) {
        return out;
    }
    // Each string is released with free as soon as it is copied, the array itself with delete[]
    // afterwards.
    for (int i = 0; i < count && names[i] != nullptr; ++i) {
        out.emplace_back(names[i]);
        std::free(names[i]);
    }
    delete[] names;
    return out;
}

// A failed query reads as 0, so a tick asked of a node that is not there comes back as unticked.
int32_t NodeInt(const char* device, const std::string& node, int attribute) {
    int32_t value = 0;
    return ui_do_operation(device, state_collector::kTree, kItemInquire, node.c_str(), attribute, &value, 0) == 0
               ? value
               : 0;
}

// The user data is read as a full pointer, since it holds a DBHandle on component nodes and an
// attribute id on attribute nodes. Callers cast the result to the one that fits the level of the
// node they asked about.
intptr_t NodeData(const char* device, const std::string& node) {
    void* data = nullptr;
    (void)ui_do_operation(device, state_collector::kTree, kItemInquire, node.c_str(), a::k_UserData, &data, 0);
    return reinterpret_cast<intptr_t>(data);
}

void SetSensitive(const char* device, const char* button, bool on) {
    int32_t now = -1;
    ui_inquire(device, button, a::kSensitive, &now, 0);
    // Changed only when it differs, so the button does not redraw for nothing.
    if ((now != 0) != on) {
        ui_modify(device, button, a::kSensitive, on ? 1 : 0, 0);
    }
}

// A component counts as checked when its own tick is set or its state is mixed, so one with only
// some attributes ticked is still saved.
bool Checked(const char* device, const std::string& node) {
    return NodeInt(device, node, a::k_MixedValue) != 0 || NodeInt(device, node, a::kSet) != 0;
}

// Remove is enabled when at least one selected node is a component; a selection of attribute nodes
// alone leaves it off. Save is enabled when at least one component is checked. Call this after
// each change to the tree's nodes, selection or ticks.
void UpdateSensitivity(const char* device) {
    const std::vector<std::string> components = Children(device, kRoot);
    bool removable = false;
    for (const std::string& node : ui_builtin::names_of(device, state_collector::kTree, a::k_SelectedNames)) {
        removable = removable || std::find(components.begin(), components.end(), node) != components.end();
    }
    SetSensitive(device, "remove", removable);
    bool savable = false;
    for (const std::string& node : components) {
        savable = savable || Checked(device, node);
    }
    SetSensitive(device, "save", savable);
}

int UpdateAction(void* device, void*) {
    UpdateSensitivity(static_cast<const char*>(device));
    return 0;
}

// Only exits the dialog; destroying it is left to _dui_spy_collector, once ui_activate_device has
// returned.
int ExitAction(void* device, void*) {
    return ui_exit_device(static_cast<const char*>(device), 0);
}

// Serves both expanding and collapsing: the second argument is the number from kBindings, 1 or 0,
// carried in a pointer and written back to the node as its k_Expanded value. It is narrowed to
// int32_t because the attribute list is variadic and takes an integer there.
int ExpandAction(void* device, void* expanded) {
    const char* d = static_cast<const char*>(device);
    char* node = nullptr;
    if (ui_inquire(d, state_collector::kTree, a::k_TreeExpColNode, &node, 0) == 0 && node != nullptr) {
        (void)ui_do_operation(d, state_collector::kTree, kItemModify, node, a::k_Expanded,
                              int32_t(reinterpret_cast<intptr_t>(expanded)), 0);
        // The name returned by ui_inquire belongs to the caller and is released once the node has
        // been modified.
        ui_free(a::k_TreeExpColNode, &node, 0);
    }
    return 0;
}

// Deletes the selected components and skips selected attribute nodes, which do not appear among
// the root's children. Both name lists are copied before the first deletion, so the loop does not
// depend on the changing tree.
int RemoveAction(void* device, void*) {
    const char* d = static_cast<const char*>(device);
    const std::vector<std::string> selected = ui_builtin::names_of(d, state_collector::kTree, a::k_SelectedNames);
    const std::vector<std::string> components = Children(d, kRoot);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (std::find(components.begin(), components.end(), *it) != components.end()) {
            const char* names[] = {it->c_str()};
            (void)ui_do_operation(d, state_collector::kTree, kDeleteItems, 1, names);
        }
    }
    UpdateSensitivity(d);
    return 0;
}

// Collects every component again from the handle stored in its node. _dui_spy_collect_component
// reads the check button itself, so this one path both adds the unmodified attributes and takes
// them away; ticked ones stay in either case.
int ShowAllAction(void* device, void*) {
    const char* d = static_cast<const char*>(device);
    ui_modify(d, state_collector::kTree, a::k_TreeRedraw, 0, 0);
    for (const std::string& node : Children(d, kRoot)) {
        (void)_dui_spy_collect_component(d, DBHandle(NodeData(d, node)), nullptr);
    }
    ui_modify(d, state_collector::kTree, a::k_TreeRedraw, 1, 0);
    return 0;
}

// The null handle makes _dui_spy_collect_component ask for a component through the find tool.
int AddAction(void* device, void*) {
    return _dui_spy_collect_component(static_cast<const char*>(device), DB_NULL_HANDLE, nullptr);
}

// Runs parallel to kLabels, and both file dialogs pass the length as a literal 2: a new pattern
// needs a label and a new count in each call.
const char* kPatterns[] = {"*.UIS", "*"};
const char16_t* kLabels[] = {u"UI State Files (*.uis)", u"All Files (*)"};

} // namespace

// Gathers one block for each checked component: its handle and the ids of its ticked attributes,
// both taken from the nodes' user data. With two components, one having three attributes ticked
// and the other none, a single block with three ids is handed to state_file::save. A cancelled
// file dialog returns 0 and writes nothing.
int _dui_spy_save_state(void* device, void*) {
    const char* d = static_cast<const char*>(device);
    constexpr int kAskBeforeReplacingKeepFolder = 12;
    char* file = ui_file_select_dialog(u"Save State", 2, kPatterns, kLabels, "*.UIS", nullptr, nullptr,
                                       kAskBeforeReplacingKeepFolder);
    if (file == nullptr) {
        return 0;
    }
    std::vector<std::pair<DBHandle, std::vector<int32_t>>> blocks;
    for (const std::string& node : Children(d, kRoot)) {
        if (!Checked(d, node)) {
            continue;
        }
        std::vector<int32_t> ids;
        // Only attributes that have a node are considered, so what the tree does not show is not
        // saved.
        for (const std::string& attribute : Children(d, node)) {
            if (NodeInt(d, attribute, a::kSet) != 0) {
                ids.push_back(int32_t(NodeData(d, attribute)));
            }
        }
        // A component ticked without any ticked attribute has nothing to record.
        if (!ids.empty()) {
            blocks.emplace_back(DBHandle(NodeData(d, node)), std::move(ids));
        }
    }
    (void)state_file::save(file, blocks);
    std::free(file);
    return 0;
}

// restrict_ids is used as a flag and never dereferenced: "load" binds 0, which arrives as null,
// and "load_attrs" binds 1.
int _dui_spy_load_state(void* device, void* restrict_ids) {
    const char* d = static_cast<const char*>(device);
    constexpr int kMustExistKeepFolder = 9;
    char* file = ui_file_select_dialog(u"Load State", 2, kPatterns, kLabels, "*.UIS", nullptr, nullptr,
                                       kMustExistKeepFolder);
    if (file == nullptr) {
        return 0;
    }
    const state_file::Scan scan = state_file::load(file);
    // The scan holds its own entries, so the file name can go before they are used.
    std::free(file);
    for (const state_file::Entry& entry : scan.entries) {
        const DBHandle key = _ui_mgr_find_component(entry.device.c_str(), entry.component.c_str());
        // An entry without ids is collected as if unrestricted, and its new nodes are then ticked
        // by their modified flag.
        const bool restrict = restrict_ids != nullptr && !entry.ids.empty();
        (void)_dui_spy_collect_component(d, key, restrict ? &entry.ids : nullptr);
    }
    return 0;
}

namespace {

// One row for each ui_set_action call. The function receives the dialog's name as its first
// argument and data2, cast to a pointer, as its second.
struct Binding {
    const char* component; // null: the dialog
    int action;
    ui_action_fn function;
    intptr_t data2;
};

const Binding kBindings[] = {
    {nullptr, UI_CLOSE_ACTION, ExitAction, 0},
    {"close", UI_ACTIVATE_ACTION, ExitAction, 0},
    {state_collector::kTree, UI_EXPAND_ACTION, ExpandAction, 1},
    {state_collector::kTree, UI_COLLAPSE_ACTION, ExpandAction, 0},
    {state_collector::kTree, UI_SELECT_ACTION, UpdateAction, 0},
    {state_collector::kTree, UI_UPDATE_ACTION, UpdateAction, 0},
    {"load", UI_ACTIVATE_ACTION, _dui_spy_load_state, 0},
    {"load_attrs", UI_ACTIVATE_ACTION, _dui_spy_load_state, 1},
    {"add", UI_ACTIVATE_ACTION, AddAction, 0},
    {"remove", UI_ACTIVATE_ACTION, RemoveAction, 0},
    {"save", UI_ACTIVATE_ACTION, _dui_spy_save_state, 0},
    {"show_all", UI_ACTIVATE_ACTION, ShowAllAction, 0},
};

// Whether a trail is being played back, as the global attribute says.
bool TrailPlaying() {
    constexpr int kTrailPlayback = 4043;
    // Starts at 0, and a failed query also counts as not playing.
    int32_t playing = 0;
    return ui_global_inquire(kTrailPlayback, &playing, 0) == 0 && playing != 0;
}

} // namespace

namespace state_collector {

// Playback of a trail, or ozm_is_bound returning 0, allows access without looking at the
// environment. Otherwise the variable named by kSwitch must be exactly "1"; unset, "01" or "yes"
// all refuse.
bool access_allowed() {
    if (TrailPlaying() || ozm_is_bound("_dui_find_palette") == 0) {
        return true;
    }
    const char* on = std::getenv(kSwitch);
    return on != nullptr && std::strcmp(on, "1") == 0;
}

} // namespace state_collector

// Runs the dialog from creation to destruction and returns the result of the last step reached. A
// refusal gives -1 and a failed creation its own code, both before there is a dialog to destroy.
// The order matters: actions, load buttons and the root node must be in place before a component
// is collected, and all of that comes before the dialog is activated.
int _dui_spy_collector(DBHandle component) {
    using state_collector::kDevice;
    if (!state_collector::access_allowed()) {
        constexpr int kErrorKind = 0;
        constexpr int kCancel = 128;
        (void)ui_message_dialog(kErrorKind, nullptr, u"Access denied", nullptr, kCancel, kCancel);
        return -1;
    }
    const int created = ui_create_device_from_string(kDevice, kDevice, kResourceText);
    if (created != 0) {
        return created;
    }
    // The cast only satisfies the void* parameter; the actions turn it back into const char* and
    // do not write to it.
    void* name = const_cast<char*>(kDevice);
    for (const Binding& b : kBindings) {
        (void)ui_set_action(kDevice, b.component != nullptr ? b.component : kDevice, b.action, b.function, name,
                            reinterpret_cast<void*>(b.data2));
    }
    // One load button a mode: plain while a trail plays back, restricted to the file's ticks otherwise.
    const bool playing = TrailPlaying();
    ui_modify(kDevice, "load", a::kAlwaysAvailable, 1, a::kVisible, playing ? 1 : 0, 0);
    ui_modify(kDevice, "load_attrs", a::kAlwaysAvailable, 1, a::kVisible, playing ? 0 : 1, 0);
    (void)ui_do_operation(kDevice, state_collector::kTree, kInsertItemByIndex, -1, kRoot, a::k_Expanded, 1, 0);
    // Needed for an opening without a component: the tree then holds only the root, and both
    // remove and save are switched off.
    UpdateSensitivity(kDevice);
    if (component != DB_NULL_HANDLE) {
        (void)_dui_spy_collect_component(kDevice, component, nullptr);
    }
    (void)ui_builtin::manage_dialog(kDevice);
    (void)ui_activate_device(kDevice);
    return ui_destroy_device(kDevice);
}

// Adds a component to the tree or refreshes the one already there. It settles the component's
// names, picks the handle to read attributes from, inserts the component node if new, then brings
// the attribute nodes in line with the list. Non-null ids decide the ticks of new nodes in place
// of the modified flags. Returns 0 also when the find tool yields nothing, and -1 when a name
// cannot be found.
int _dui_spy_collect_component(const char* device, DBHandle component, const std::vector<int32_t>* ids) {
    const char* d = Device(device);
    if (component == DB_NULL_HANDLE) {
        component = _dui_spy_find_tool(nullptr, DB_NULL_HANDLE, nullptr, 0);
        if (component == DB_NULL_HANDLE) {
            return 0;
        }
    }
    std::string device_name;
    std::string component_name;
    // The handle the attributes and class are read from, which may become the cached copy; the
    // node keeps `component` itself in its user data, so a later refresh goes through the same
    // choice again.
    DBHandle inspected = component;
    const DBHandle cached_copy = _dui_spy_cache_copy();
    if (cached_copy != DB_NULL_HANDLE && (component == cached_copy || component == _dui_spy_cache_component())) {
        // The copy's own key names are the cache's: the component goes by the names it was copied under,
        // and one that has gone since is read through the copy.
        _dui_spy_cache_names(&device_name, &component_name);
        if (db_key_is_valid(component) == 0) {
            inspected = cached_copy;
        }
    } else {
        device_name = _dui_spy_key_name(_ui_krn_get_device_value(component));
        component_name = _dui_spy_key_name(component);
    }
    // Both names are needed, as they form the node's identity in the tree.
    if (device_name.empty() || component_name.empty()) {
        return -1;
    }
    // The cached copy stands in for a component the spy is inspecting.
    const DBHandle copy = _dui_spy_cache_lookup(device_name.c_str(), component_name.c_str());
    if (copy != DB_NULL_HANDLE) {
        inspected = copy;
    }
    // Redrawing stays off until the loop below is done; there is no return in between, so it is
    // always switched back on.
    ui_modify(d, state_collector::kTree, a::k_TreeRedraw, 0, 0);
    // Device "dlg" and component "ok" give the node "dlg/ok", labelled "ok@dlg". Its attribute
    // nodes add a space and the attribute's name, as in "dlg/ok Label", which keeps equal
    // attribute names of different components apart.
    const std::string node = device_name + "/" + component_name;
    if (!Exists(d, node)) {
        const std::u16string label = btk::u16::from_utf8(component_name + "@" + device_name);
        const char* class_name = _ui_krn_get_type_name(inspected);
        const std::u16string help = btk::u16::from_utf8("Device: " + device_name + "\nComponent: " +
                                                        component_name + "\nClass: " +
                                                        (class_name != nullptr ? class_name : ""));
        (void)ui_do_operation(d, state_collector::kTree, kInsertItemByIndex, kAppend, node.c_str(),
                              a::k_ParentName, kRoot, a::kLabel, label.c_str(), a::kHelpText, help.c_str(),
                              a::kSet, 1, a::k_Expanded, 0, a::k_UserData,
                              reinterpret_cast<void*>(intptr_t(component)), 0);
    }
    int32_t show_all = 0;
    ui_inquire(d, "show_all", a::kSet, &show_all, 0);
    std::vector<dui_spy_attr_entry> list;
    (void)_dui_spy_attr_list(inspected, &list);
    // A node new on a refresh goes after the previous shown node: the nodes keep the list's order.
    std::string previous;
    for (const dui_spy_attr_entry& entry : list) {
        const std::string attribute = node + " " + entry.name;
        const bool exists = Exists(d, attribute);
        // A node shown already keeps its tick; the list decides the ticks of new nodes.
        bool ticked = exists ? NodeInt(d, attribute, a::kSet) != 0 : entry.modified != 0;
        bool listed = false;
        if (ids != nullptr) {
            listed = std::find(ids->begin(), ids->end(), entry.attribute) != ids->end();
            ticked = listed;
        }
        // With show_all off, an unmodified, unticked attribute gets no node. One that is modified
        // but absent from ids is shown without a tick, and an existing node that is ticked stays
        // on a plain refresh even when its attribute is unmodified.
        const bool shown = show_all != 0 || ticked || entry.modified != 0 || listed;
        if (!exists && shown) {
            const std::u16string label = btk::u16::from_utf8(entry.name);
            (void)ui_do_operation(d, state_collector::kTree, kInsertItem, previous.c_str(), attribute.c_str(),
                                  a::k_ParentName, node.c_str(), a::kLabel, label.c_str(), a::kSet, ticked ? 1 : 0,
                                  a::k_UserData, reinterpret_cast<void*>(intptr_t(entry.attribute)),
                                  a::kForegroundColor, entry.modified != 0 ? -1 : kGreyText, 0);
        } else if (exists && !shown) {
            // Reached when show_all has been switched off, or when an attribute is no longer
            // modified and is not ticked.
            const char* names[] = {attribute.c_str()};
            (void)ui_do_operation(d, state_collector::kTree, kDeleteItems, 1, names);
        }
        if (shown) {
            // Hidden attributes are passed over: for A, B, C with B hidden, a new C is inserted
            // after A.
            previous = attribute;
        }
    }
    ui_modify(d, state_collector::kTree, a::k_TreeRedraw, 1, 0);
    // New nodes may arrive ticked and others may have gone, so the buttons are worked out again
    // here for every caller.
    UpdateSensitivity(d);
    return 0;
}
