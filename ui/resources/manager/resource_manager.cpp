// The resource manager's roots, devices, walks, finders and destruction.
#include "ui/resources/manager/resource_manager.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/placeholders.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/parser/parse_tree.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Identifiers of attributes read and written directly through the db_ calls in this file. The
// value under kLayoutAttr is a Grid pointer, so whoever removes or replaces it must also settle
// who frees the grid. The value under kResourceIdAttr is the handle of the resource key an
// instance belongs to.
constexpr int kClassIdAttr = 551;
constexpr int kResourceIdAttr = 778;
constexpr int kResSearchIdAttr = 785;
constexpr int kLayoutAttr = 792;

// The three roots stay null until _ui_mgr_init has made them, so code that compares a key with a
// root must rule out the null handle first. target is either null or equal to one of the resource
// and placeholder roots.
struct ManagerState {
    DBHandle resources = DB_NULL_HANDLE;
    DBHandle instances = DB_NULL_HANDLE;
    DBHandle pholders = DB_NULL_HANDLE;
    DBHandle target = DB_NULL_HANDLE;
    int build_after_parse = 1;
};

// A function-local static, built on the first call and shared by all functions here; there is one
// set of roots per process.
ManagerState& Manager() {
    static ManagerState state;
    return state;
}

// The variable is read once, on the first call, so changing the environment later has no effect.
// Only the first letter counts: "true" and "T" switch reloading on, while "1", "yes" and an unset
// variable leave it off.
bool ReloadSwitch() {
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_RELOAD_RESOURCES"));
        return value && (value[0] == 't' || value[0] == 'T');
    }();
    return on;
}

// The resource name of a file name: without a final ".res" when the name is longer than that.
std::string ResourceName(const char* file_name) {
    std::string name = file_name ? file_name : "";
    // The comparison is case-sensitive and needs at least one character before the suffix:
    // "main.res" becomes "main", but ".res" and "main.RES" stay as they are. A null file name has
    // already become an empty string.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".res") == 0) {
        name.resize(name.size() - 4);
    }
    return name;
}

// Reads an attribute whose 32-bit value is itself a key handle. A missing attribute and a failed
// read both give the null handle, so callers that need to tell them apart check db_value_by_name
// first, as _ui_mgr_get_resource does.
DBHandle KeyValue(DBHandle key, int attribute) {
    int32_t value = 0;
    if (!db_value_by_name(key, attribute) || db_value_by_name(key, attribute) == DB_NULL_HANDLE ||
        !db_inquire_value_by_name(key, attribute, &value, 0)) {
        return DB_NULL_HANDLE;
    }
    return static_cast<DBHandle>(value);
}

// Null stands for no layout attribute, a failed read and a stored null pointer alike. The grid
// still belongs to the key; the caller gets no copy.
Grid* GridOf(DBHandle key) {
    Grid* grid = nullptr;
    if (db_value_by_name(key, kLayoutAttr) == DB_NULL_HANDLE ||
        !db_inquire_value_by_name(key, kLayoutAttr, &grid, 0)) {
        return nullptr;
    }
    return grid;
}

// Hands back its own copy of the text, so the result stays usable when the key or its attribute
// changes afterwards. A failed read and a null text both become an empty string.
std::string TextOf(DBHandle key, int attribute) {
    const char* text = nullptr;
    return _ui_attr_retrieve(key, attribute, &text) >= 0 && text ? text : "";
}

// Visitor for _ui_mgr_descend_database, whose answers steer the walk: 1 goes on into the key's
// children, 2 passes over the key and its subtree, 3 has the level read again from its start, and
// -1 ends the walk with an error.
int PlaceholderVisitor(DBHandle key, void*) {
    const char* name = db_key_name(key);
    // Roots, unnamed keys and ordinary components are not replaced, but placeholders may lie below
    // them, so the walk has to continue downwards.
    if (_ui_mgr_is_root(key) || !name || !_ui_mgr_is_pholder(key)) {
        return 1;
    }
    // The parser's own placeholders, and placeholders that name no layout, stay as they are.
    if (std::strncmp(name, ".ph.", 4) == 0 || std::strstr(name, "..ph.") != nullptr) {
        // The first test matches ".ph." only at the start of the name, the second "..ph." anywhere
        // in it: ".ph.1" and "box..ph.1" are both left alone.
        return 2;
    }
    // Both texts are taken as copies before the placeholder is replaced, because the resource name
    // is still needed for the error message after _ui_fixup_pholder_refs has worked on the key.
    const std::string file = TextOf(key, uiattr::kFileName);
    const std::string resource = TextOf(key, uiattr::kResName);
    if (file.empty() || resource.empty()) {
        return 2;
    }
    const int copy = _ui_attr_retrieve_int(key, uiattr::kAutoCopy);
    if (_ui_fixup_pholder_refs(key, file.c_str(), resource.c_str(), copy) == DB_NULL_HANDLE) {
        _ui_msg_error(2, "Failed to resolve placeholder '%s', with '%s'", _ui_msg_component_path(key),
                      resource.c_str());
        return -1;
    }
    // The level now holds the new content in the placeholder's place.
    return 3;
}

// Frees the grid of one key and answers 1 whatever happens, so a walk with this visitor is never
// stopped by it. Since the stored pointer is set to null, a second pass over the same key finds no
// grid and frees nothing twice.
int FreeGridVisitor(DBHandle key, void*) {
    if (Grid* grid = GridOf(key)) {
        _ui_free_grid(grid);
        // The key goes with its resource; its value must not point at the freed grid meanwhile.
        Grid* none = nullptr;
        (void)db_modify_value_by_name(key, kLayoutAttr, &none, 0);
    }
    return 1;
}

bool IsDeviceKey(DBHandle key) {
    return _ui_krn_is_container_class(key) != 0;
}

} // namespace

// Has to run before anything that looks up, builds or copies, as the other functions take their
// roots from here. The roots are made in the order resources, instances, placeholders, and the
// first one that cannot be added ends the set-up with -1.
int _ui_mgr_init(DBHandle parent) {
    ManagerState& s = Manager();
    s.resources = db_add_key_by_handle(parent, "_UI_RESOURCE_DB", DB_DIRECT_KEY);
    if (s.resources == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - Failed to add resource DB node", "_ui_mgr_init");
        return -1;
    }
    s.instances = db_add_key_by_handle(parent, "_UI_INSTANCE_DB", DB_DIRECT_KEY);
    if (s.instances == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - Failed to add instance DB node", "_ui_mgr_init");
        return -1;
    }
    s.pholders = db_add_key_by_handle(parent, "_UI_PHOLDER_DB", DB_DIRECT_KEY);
    if (s.pholders == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - Failed to add pholder DB node", "_ui_mgr_init");
        return -1;
    }
    // No build target until a load names one; the builder then makes resources.
    s.target = DB_NULL_HANDLE;
    return 0;
}

DBHandle _ui_mgr_resource_root() {
    return Manager().resources;
}

DBHandle _ui_mgr_instance_root() {
    return Manager().instances;
}

DBHandle _ui_mgr_pholder_root() {
    return Manager().pholders;
}

// The null handle is excluded before the comparisons, because before _ui_mgr_init the roots are
// null themselves and would match it.
int _ui_mgr_is_root(DBHandle key) {
    const ManagerState& s = Manager();
    return key != DB_NULL_HANDLE && (key == s.resources || key == s.instances || key == s.pholders) ? 1 : 0;
}

// The target must be chosen before a build starts: _ui_mgr_find_parent_resource reads it to decide
// whether parents are searched among the dialog resources or among the placeholder files.
void _ui_mgr_target_resources() {
    Manager().target = Manager().resources;
}

void _ui_mgr_target_pholders() {
    Manager().target = Manager().pholders;
}

DBHandle _ui_mgr_build_target() {
    return Manager().target;
}

int _ui_mgr_build_after_parse() {
    return Manager().build_after_parse;
}

void _ui_mgr_set_build_after_parse(int on) {
    Manager().build_after_parse = on;
}

int _ui_mgr_compiled_version() {
    return db_get_version();
}

namespace {

// A device whose copy failed part-way is no device: the caller gets none, so what was made of it
// goes again, leaving its name free and nothing of it in the device tables.
void DropPartialDevice(DBHandle first, const char* device) {
    // The top key may already be gone, since _ui_mgr_create_instance deletes a key whose set-up
    // fails while first still holds its handle; hence the validity test comes first. Parent and
    // name must match as well, so that nothing but the device's own top key is destroyed.
    if (first != DB_NULL_HANDLE && db_key_is_valid(first) && db_parent_key(first) == _ui_mgr_instance_root() &&
        db_key_name(first) != nullptr && device != nullptr && std::strcmp(db_key_name(first), device) == 0) {
        (void)_ui_mgr_destroy(first);
    }
}

} // namespace

DBHandle _ui_mgr_create_device(const char* device, const char* resource_file, int32_t search_id,
                               ui_parse_context_t* context) {
    // Checked before anything is loaded, so a refused name leaves the resource database as it was.
    // Devices are found by name across the whole process, which only works while names are unique.
    if (_ui_krn_global_device_hash_find(device) != DB_NULL_HANDLE) {
        _ui_msg_error(2, "%s: Non unique device name <%s>", "_ui_mgr_create_device", device);
        return DB_NULL_HANDLE;
    }
    const std::string name = ResourceName(resource_file);
    // Must come before the lookup. With reloading switched on it removes an unused old resource,
    // the lookup then misses, and the file is parsed anew. With it off, a resource that is already
    // loaded is reused and its file is not read again.
    _ui_mgr_reload_resource(name.c_str());
    DBHandle resource = db_subkey_by_name(_ui_mgr_resource_root(), name.c_str());
    if (resource == DB_NULL_HANDLE) {
        _ui_msg_info(4, "%s: Did not find device <%s> in resource database", "_ui_mgr_create_device",
                     resource_file);
        resource = _ui_mgr_parse_resource_file(name.c_str(), search_id, context);
        if (resource == DB_NULL_HANDLE) {
            _ui_msg_error(4, "%s: _ui_mgr_parse_resource_file FAILED", "_ui_mgr_create_device");
            return DB_NULL_HANDLE;
        }
    }
    // A resource that cannot take its search id still copies; its images then come from the default path.
    (void)_ui_attr_modify(resource, kResSearchIdAttr, search_id, 0);
    // Starts as null so that the first key made by the copy fills it in. After a failure it is the
    // only link to the partly built tree, as _copy_instance itself then returns null.
    DBHandle first = DB_NULL_HANDLE;
    const DBHandle instance = _copy_instance(_ui_mgr_instance_root(), device, resource, &first);
    if (instance == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s: Failed to copy resource '%s' to instance '%s'", "_ui_mgr_create_device",
                      resource_file, device);
        DropPartialDevice(first, device);
        return DB_NULL_HANDLE;
    }
    // A placeholder that cannot be filled keeps its place; the device is the caller's all the same.
    if (_ui_mgr_descend_database(instance, nullptr, _ui_krn_is_virtual, PlaceholderVisitor, nullptr) == -1) {
        _ui_msg_error(1, "%s: failed to traverse resource DB for PHolders", "_ui_mgr_create_device");
    }
    return instance;
}

// For callers without a parse context of their own. The context lives on the heap just for this
// call and is reset on success and failure alike.
DBHandle _ui_mgr_create_device_in_context(const char* device, const char* resource_file, int32_t search_id) {
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    const DBHandle result = _ui_mgr_create_device(device, resource_file, search_id, context.get());
    _ui_parse_context_reset(context.get());
    return result;
}

// The text is used only when no resource of that name is loaded; otherwise the loaded one is
// copied and the text is ignored. Placeholders are not filled on this path, and no search id is
// stored; _ui_mgr_fixup_pholders can be run on the device afterwards.
DBHandle _ui_mgr_create_device_from_string(const char* device, const char* resource, const char* text) {
    if (_ui_krn_global_device_hash_find(device) != DB_NULL_HANDLE) {
        _ui_msg_error(2, "%s: Non unique device name <%s>", "_ui_mgr_create_device_from_string", device);
        return DB_NULL_HANDLE;
    }
    const DBHandle found = _ui_mgr_preload_resource_from_string(resource, text, 0);
    if (found == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    DBHandle first = DB_NULL_HANDLE;
    const DBHandle instance = _copy_instance(_ui_mgr_instance_root(), device, found, &first);
    if (instance == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s: Failed to copy resource '%s' to instance '%s'",
                      "_ui_mgr_create_device_from_string", resource, device);
        DropPartialDevice(first, device);
    }
    return instance;
}

DBHandle _ui_mgr_preload_resource_from_string(const char* resource, const char* text, int preload_images) {
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    // As in _ui_mgr_create_device, this has to precede the lookup, or a stale resource would be
    // found and the new text never parsed.
    _ui_mgr_reload_resource(resource);
    DBHandle found = db_subkey_by_name(_ui_mgr_resource_root(), resource);
    if (found == DB_NULL_HANDLE) {
        found = mgr_parse_res_string(resource, text, 0, context.get());
        // The parser answers 0 when it only collected the text without building a key. There is
        // then nothing to copy, so 0 is turned into the null handle and callers have a single
        // failure value to test.
        if (found == DB_NULL_HANDLE || found == 0) {
            _ui_msg_error(4, "%s: _ui_mgr_parse_res_string FAILED", "_ui_mgr_preload_resource_from_string");
            found = DB_NULL_HANDLE;
        }
    }
    _ui_parse_context_reset(context.get());
    // Also done for a resource that was loaded earlier, so a later call with the flag set can
    // still fetch the images. The walk leaves out virtual keys with their subtrees.
    if (preload_images && found != DB_NULL_HANDLE) {
        (void)_ui_mgr_descend_database(found, nullptr, _ui_krn_is_virtual, _ui_mgr_preload_comp_images,
                                       nullptr);
    }
    return found;
}

// Copies a resource tree depth first, parent before children, since a child needs its parent's new
// key. The same first pointer goes through the whole recursion: for a resource "main" with child
// "ok" copied as "dev", the call for "dev" sets it, and the call for "ok" finds it set to "dev". A
// failure leaves the keys made so far in place; the callers in this file that start a copy remove
// them with DropPartialDevice.
DBHandle _copy_instance(DBHandle parent, const char* name, DBHandle resource, DBHandle* first) {
    const DBHandle instance = _ui_mgr_create_instance(parent, name, resource, first);
    if (instance == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - failed to create instance: %s", "_copy_instance", name);
        return DB_NULL_HANDLE;
    }
    for (DBHandle child = db_first_subkey(resource); child != DB_NULL_HANDLE;
         child = db_next_subkey(resource, child)) {
        const char* child_name = db_key_name(child);
        if (!child_name) {
            _ui_msg_error(4, "%s - failed to get name of child of resource", "_copy_instance");
            return DB_NULL_HANDLE;
        }
        if (_copy_instance(instance, child_name, child, first) == DB_NULL_HANDLE) {
            _ui_msg_error(4, "%s - failed to create instance tree beneath: %s", "create_component_instance",
                          child_name);
            return DB_NULL_HANDLE;
        }
    }
    return instance;
}

DBHandle _ui_mgr_create_instance(DBHandle parent, const char* name, DBHandle resource, DBHandle* first) {
    // The key class of the copy is derived from the resource and can differ from the resource's
    // own.
    const DBHandle instance = db_copy_node(parent, name, _ui_krn_instance_keyclass(resource), resource);
    if (instance == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - failed to copy resource to instance: %s", "_ui_mgr_create_instance", name);
        return DB_NULL_HANDLE;
    }
    // Only the topmost instance of a copy finds this null. Later ones keep it, so set-up gets the
    // device's top key for the components below it, and for the device itself its own key.
    if (*first == DB_NULL_HANDLE) {
        *first = instance;
    }
    if (_ui_krn_setup_instance(instance, resource, *first) != 0) {
        _ui_msg_error(4, "%s: failed to create instance", "_ui_mgr_create_instance");
        // A set-up that failed late has already entered the key, whose name the tables share, in its
        // device's name table.
        _ui_krn_forget_instance(instance);
        db_del_key(instance);
        return DB_NULL_HANDLE;
    }
    // Until this succeeds the instance is not complete, so a failure is undone like a failed
    // set-up: forgotten by the kernel's tables first, deleted from the database second.
    if (_ui_mgr_copy_grid(instance, resource) != 0) {
        _ui_msg_error(4, "%s: failed to copy instance grid", "_ui_mgr_create_instance");
        _ui_krn_forget_instance(instance);
        db_del_key(instance);
        return DB_NULL_HANDLE;
    }
    return instance;
}

// Gives an instance a grid of its own, so that freeing the resource's grids or changing the
// instance's layout does not touch the other side. A resource without a layout attribute, or with
// a null grid, is normal and answers 0.
int _ui_mgr_copy_grid(DBHandle instance, DBHandle resource) {
    if (db_value_by_name(resource, kLayoutAttr) == DB_NULL_HANDLE) {
        return 0;
    }
    Grid* grid = nullptr;
    if (!db_inquire_value_by_name(resource, kLayoutAttr, &grid, 0)) {
        _ui_msg_error(4, "%s - error inquiring UI_grid_Attr of comp: %s", "_ui_mgr_copy_grid",
                      db_key_name(instance));
        return -1;
    }
    if (!grid) {
        return 0;
    }
    // The copy gets the handle of the instance's device, passed as a pointer-sized value; it is
    // not an address and must not be dereferenced.
    Grid* copy = _ui_copy_grid(grid, reinterpret_cast<void*>(uintptr_t(_ui_mgr_device_value(instance))));
    if (!copy) {
        _ui_msg_error(4, "%s - Failed to copy grid", "_ui_mgr_copy_grid");
        return 0;
    }
    // Only once the value is stored does the key own the copy. When storing fails nobody else
    // holds it, so it is freed here.
    if (db_modify_value_by_name(instance, kLayoutAttr, &copy, 0) == 0) {
        _ui_free_grid(copy);
        _ui_msg_error(2, "%s - failed to modify UI_grid_Attr for component: %s", "_ui_mgr_copy_grid",
                      db_key_name(instance));
        return -1;
    }
    return 0;
}

// Visits root and then its descendants, parent before children. The visitor may delete, replace or
// add keys while the walk runs, which is why positions are kept as indexes and looked up again
// rather than held as sibling handles. A non-zero filter answer leaves out a key with its subtree.
// The result is 0 for a full walk and for a stop with 0 alike; *stop tells the two apart, being
// null after a full walk.
int _ui_mgr_descend_database(DBHandle root, DBHandle* stop, ui_mgr_filter_fn filter, ui_mgr_visit_fn visit,
                             void* user) {
    if (stop) {
        *stop = DB_NULL_HANDLE;
    }
    int last = 1;
    // Pre-order with an explicit stack of (parent, position).
    struct Level {
        DBHandle parent;
        int position;
    };
    // Calls the visitor for one key and sorts its answer. A filtered key yields 1 like an ordinary
    // visited one, so the callers look at descend or ask the filter again to tell them apart. On 0
    // or -1 the key is put in *stop before the walk ends.
    auto visit_key = [&](DBHandle key, bool& descend, bool& stopped) {
        descend = false;
        stopped = false;
        if (filter && filter(key)) {
            return 1;
        }
        last = visit(key, user);
        if (last == 0 || last == -1) {
            if (stop) {
                *stop = key;
            }
            stopped = true;
            return last;
        }
        // 2 and 3 both keep the walk out of the key: 2 because its content is to be left alone, 3
        // because the level has changed and must be read again.
        descend = last != 2 && last != 3;
        return last;
    };
    bool descend = false;
    bool stopped = false;
    for (;;) {
        // Parent and index are taken before the visit, because they can no longer be asked of the
        // key once the visitor has deleted it.
        const DBHandle root_parent = db_parent_key(root);
        const int root_position = db_key_index(root);
        const int answer = visit_key(root, descend, stopped);
        if (stopped) {
            return last == -1 ? -1 : 0;
        }
        // Only an answer of 3 repeats the visit to the root. A visitor must therefore stop
        // answering 3 at some point, as PlaceholderVisitor does when no placeholder is left to
        // fill, or the loop does not end.
        if (answer != 3 || (filter && filter(root))) {
            break;
        }
        // The root was rearranged: visit it again, at its old place when the key itself went.
        if (!db_key_is_valid(root)) {
            root = db_subkey_by_index(root_parent, root_position);
            if (root == DB_NULL_HANDLE) {
                return 0;
            }
        }
    }
    // Reached with descend off when the root was filtered out or the visitor answered 2; there is
    // nothing more to walk then.
    if (!descend) {
        return 0;
    }
    std::vector<Level> levels{{root, 0}};
    // Remembers the key that last answered 2, so that it is recognised when the same position is
    // read again.
    DBHandle repeated = DB_NULL_HANDLE;
    while (!levels.empty()) {
        Level& level = levels.back();
        // The parent was deleted while its children were being walked. The position one level up
        // is deliberately not advanced: the next sibling has moved into the freed place, and
        // stepping on would skip it.
        if (!db_key_is_valid(level.parent)) {
            levels.pop_back();
            continue;
        }
        const DBHandle key = db_subkey_by_index(level.parent, level.position);
        // The index is past the last subkey, so this level is done. The parent was visited before
        // its children, and only now does the level above step on to the parent's next sibling.
        if (key == DB_NULL_HANDLE) {
            levels.pop_back();
            if (!levels.empty()) {
                ++levels.back().position;
            }
            continue;
        }
        // The second sight of a key that answered 2. With keys A and B and A at position 0, the
        // answer 2 leaves the position at 0; the next round finds A again, comes here and goes on
        // to 1, where B is. Had the visitor put another key in A's place, that key would have been
        // visited instead.
        if (key == repeated) {
            _ui_msg_info(4, "%s: already processed subkey - ignoring '%s'", "_ui_mgr_descend_database",
                         db_key_name(key));
            repeated = DB_NULL_HANDLE;
            ++level.position;
            continue;
        }
        const int answer = visit_key(key, descend, stopped);
        if (stopped) {
            return answer == -1 ? -1 : 0;
        }
        // The filter is asked again because visit_key reports 1 for a filtered key too; without
        // this test the walk would enter the very subtree that was to be left out.
        if (filter && filter(key)) {
            ++level.position;
        } else if (answer == 2) {
            repeated = key;
        } else if (answer == 3) {
            // The whole level is read again, so siblings before the changed key get a second
            // visit. Visitors that answer 3 must tolerate that.
            level.position = 0;
        } else {
            // The position of the current level stays put until the child's level is finished.
            // Adding to the vector can move its elements, so the reference level must not be used
            // after this.
            levels.push_back({key, 0});
        }
    }
    return last == -1 ? -1 : 0;
}

// Visits children before their parent and returns the key at which the visitor stopped, or null.
// The filter works the other way round from _ui_mgr_descend_database: here zero leaves a child
// out, and the starting key is never filtered. The next sibling is asked of the child just
// visited, so visitors must not delete keys; _ui_mgr_walk_destroy is the walk for that.
DBHandle _ui_walk_post_order(DBHandle key, ui_mgr_filter_fn filter, ui_mgr_visit_fn visit, void* user,
                             int* status) {
    for (DBHandle child = db_first_subkey(key); child != DB_NULL_HANDLE; child = db_next_subkey(key, child)) {
        if (filter && !filter(child)) {
            continue;
        }
        const DBHandle found = _ui_walk_post_order(child, filter, visit, user, status);
        // Returns without visiting the parent, so *status keeps the answer that stopped the walk
        // instead of being overwritten by an ancestor's.
        if (found != DB_NULL_HANDLE) {
            return found;
        }
    }
    const int answer = visit(key, user);
    if (status) {
        *status = answer;
    }
    return answer == 0 || answer == -1 ? key : DB_NULL_HANDLE;
}

int _ui_find_in_tree(DBHandle key, DBHandle* stop, ui_mgr_filter_fn filter, ui_mgr_visit_fn visit,
                     void* user) {
    int status = 1;
    const DBHandle found = _ui_walk_post_order(key, filter, visit, user, &status);
    if (stop) {
        *stop = found;
    }
    // -1 only when the visitor stopped with -1. Found and not found both give 0, and the caller
    // tells them apart by *stop.
    return found != DB_NULL_HANDLE && status == -1 ? -1 : 0;
}

// Post-order walk for visitors that delete keys. Children are taken from last to first, so
// removing one does not shift those still to come. As in _ui_mgr_descend_database, a non-zero
// filter answer leaves out the key and all below it, and here this includes the starting key.
DBHandle _ui_mgr_walk_destroy(DBHandle key, ui_mgr_filter_fn filter, ui_mgr_visit_fn visit, void* user,
                              int* status) {
    if (filter && filter(key)) {
        return DB_NULL_HANDLE;
    }
    int position = db_num_subkeys(key) - 1;
    while (position >= 0) {
        const DBHandle child = db_subkey_by_index(key, position);
        if (child == DB_NULL_HANDLE) {
            --position;
            continue;
        }
        const DBHandle found = _ui_mgr_walk_destroy(child, filter, visit, user, status);
        if (found != DB_NULL_HANDLE) {
            return found;
        }
        // The child outlived its visit, but siblings may have gone, so its present index is asked
        // for instead of trusting the old position.
        if (db_key_is_valid(child)) {
            position = db_key_index(child) - 1;
        } else if (!db_key_is_valid(key)) {
            // The visit to a child removed the parent as well. There is no key left to visit, and
            // *status keeps the child's answer.
            return DB_NULL_HANDLE;
        } else {
            const int count = db_num_subkeys(key);
            // Continues below the smaller of the old position and the new count. With five
            // children and position 4, deleting just that child leaves four, and the walk goes on
            // at 3. Had two more gone with it, the count would be 2 and the walk would go on at 1.
            position = (position < count ? position : count) - 1;
        }
    }
    const int answer = visit(key, user);
    if (status) {
        *status = answer;
    }
    return answer == 0 || answer == -1 ? key : DB_NULL_HANDLE;
}

// Visitor for name searches: 0 stops the walk at a match, 1 lets it go on. The name is compared
// with case, unlike file names in _ui_mgr_find_pholder_file.
int _ui_compare_comp_name(DBHandle key, void* name) {
    const int class_id = _ui_krn_get_class_id(key);
    if (class_id == -1 && !_ui_mgr_is_root(key)) {
        _ui_msg_error(4, "%s - error getting type of resource: %s", "_ui_compare_comp_name",
                      db_key_name(key));
        return static_cast<int>(DB_NULL_HANDLE);
    }
    // A key of this class is never a match itself, even when its name fits, but the answer 1 still
    // lets the walk search its children.
    if ((class_id & UI_CLASS_ID_MASK) == UI_CLASS_EXTERNAL_FILE) {
        return 1;
    }
    const char* key_name = db_key_name(key);
    if (!key_name) {
        return -1;
    }
    return std::strcmp(key_name, static_cast<const char*>(name)) == 0 ? 0 : 1;
}

// Only the bits under the mask decide, so class ids that differ in other bits still count as
// placeholders.
int _ui_mgr_is_pholder(DBHandle key) {
    return (_ui_krn_get_class_id(key) & UI_CLASS_ID_MASK) == UI_CLASS_PHOLDER ? 1 : 0;
}

// Names starting with "_%". _ui_mgr_destroy uses this as its filter, so its walk does not call
// ui_krn_destroy for such keys or for what lies under them.
int _ui_mgr_is_internal_key(DBHandle key) {
    const char* name = db_key_name(key);
    return name && name[0] == '_' && name[1] == '%' ? 1 : 0;
}

DBHandle _ui_mgr_find_component(const char* device, const char* component) {
    const DBHandle key = _ui_krn_global_device_hash_find(device);
    if (key == DB_NULL_HANDLE || !component) {
        return DB_NULL_HANDLE;
    }
    // Compares the pointers, not the texts: a caller that passes the same pointer twice means the
    // device itself and gets its key without a search.
    if (component == device) {
        return key;
    }
    return _ui_krn_find_instance(key, component);
}

// Looks at the direct children of the device only; a menu deeper in the tree is not found.
DBHandle _ui_mgr_find_menu(DBHandle device, const char* menu) {
    const DBHandle found = menu ? db_subkey_by_name(device, menu) : DB_NULL_HANDLE;
    if (found == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - error finding menu: %s, in device: %s", "_ui_mgr_find_menu",
                      menu ? menu : "<NULL>", _ui_msg_component_path(device));
    }
    return found;
}

// Searches from the nearest place outwards: the direct children of first, which may be null, then
// those of second, then the components of the loaded placeholder files. The earliest hit wins when
// a name occurs more than once.
DBHandle _ui_mgr_find_menu_resource(DBHandle first, DBHandle second, const char* menu) {
    DBHandle found = first != DB_NULL_HANDLE ? db_subkey_by_name(first, menu) : DB_NULL_HANDLE;
    if (found == DB_NULL_HANDLE) {
        found = db_subkey_by_name(second, menu);
    }
    if (found == DB_NULL_HANDLE) {
        found = _ui_mgr_find_pholder_resource(nullptr, menu);
    }
    if (found == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - error finding menu: %s, in device: %s", "_ui_mgr_find_menu_resource", menu,
                      db_key_name(second));
    }
    return found;
}

// File names are compared without regard to case, so "Common" and "common" name the same
// placeholder file.
DBHandle _ui_mgr_find_pholder_file(const char* file_name) {
    const DBHandle root = _ui_mgr_pholder_root();
    for (DBHandle key = db_first_subkey(root); key != DB_NULL_HANDLE; key = db_next_subkey(root, key)) {
        const char* name = db_key_name(key);
        if (name && file_name && btk_stricmp(name, file_name) == 0) {
            return key;
        }
    }
    return DB_NULL_HANDLE;
}

// A file name without a component gives the key of the file. With both, the search covers what
// lies below that file. Without a file name it covers all loaded placeholder files, and then the
// file keys themselves can match too.
DBHandle _ui_mgr_find_pholder_resource(const char* file_name, const char* component) {
    DBHandle scope = _ui_mgr_pholder_root();
    if (file_name && *file_name) {
        scope = _ui_mgr_find_pholder_file(file_name);
        if (scope == DB_NULL_HANDLE || !component || !*component) {
            return scope;
        }
    }
    if (!component) {
        return DB_NULL_HANDLE;
    }
    for (DBHandle key = db_first_subkey(scope); key != DB_NULL_HANDLE; key = db_next_subkey(scope, key)) {
        DBHandle found = DB_NULL_HANDLE;
        // No filter is passed, so virtual keys are searched here, whereas
        // _ui_mgr_find_parent_resource leaves them out among dialog resources. The cast is only
        // needed for the visitor's signature; _ui_compare_comp_name does not write to the name.
        if (_ui_mgr_descend_database(key, &found, nullptr, _ui_compare_comp_name,
                                     const_cast<char*>(component)) == -1) {
            _ui_msg_error(1, "%s: failed to search for pholder rewsource: %s",
                          "_ui_mgr_find_pholder_resource", component);
            return DB_NULL_HANDLE;
        }
        if (found != DB_NULL_HANDLE) {
            return found;
        }
    }
    return DB_NULL_HANDLE;
}

DBHandle _ui_mgr_find_parent_resource(const char* device, const char* component) {
    // While placeholder files are being built, device holds the name of such a file, not of a
    // dialog, and the parents are to be found under the placeholder root.
    if (_ui_mgr_build_target() == _ui_mgr_pholder_root()) {
        return _ui_mgr_find_pholder_resource(device, component);
    }
    const DBHandle dialog = db_subkey_by_name(_ui_mgr_resource_root(), device);
    if (dialog == DB_NULL_HANDLE || !component) {
        return DB_NULL_HANDLE;
    }
    DBHandle found = DB_NULL_HANDLE;
    _ui_mgr_descend_database(dialog, &found, _ui_krn_is_virtual, _ui_compare_comp_name,
                             const_cast<char*>(component));
    return found;
}

// Finds the first device made from a loaded resource by comparing the resource handle stored in
// the device, not names, since a device is usually named differently. _ui_mgr_reload_resource
// relies on it to spare resources in use.
DBHandle _ui_mgr_find_dialog_of_resource(const char* resource) {
    const DBHandle wanted = db_subkey_by_name(_ui_mgr_resource_root(), resource);
    if (wanted == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    const DBHandle root = _ui_mgr_instance_root();
    for (DBHandle device = db_first_subkey(root); device != DB_NULL_HANDLE;
         device = db_next_subkey(root, device)) {
        if (db_value_by_name(device, kResourceIdAttr) == DB_NULL_HANDLE) {
            _ui_msg_error(4, "%s - Failed to inquire resource name from device for component: %s",
                          "_ui_mgr_get_resource", _ui_msg_component_path(device));
            continue;
        }
        if (KeyValue(device, kResourceIdAttr) == wanted) {
            return device;
        }
    }
    return DB_NULL_HANDLE;
}

DBHandle _ui_mgr_first_device() {
    const DBHandle first = _ui_mgr_next_device(DB_NULL_HANDLE);
    if (first == DB_NULL_HANDLE) {
        _ui_msg_info(4, "_ui_mgr_first_device - could not find any UI devices");
    }
    return first;
}

// A null previous starts at the first key, so one function serves to begin and to continue. Keys
// under the instance root that are not of a container class are passed over.
DBHandle _ui_mgr_next_device(DBHandle previous) {
    const DBHandle root = _ui_mgr_instance_root();
    for (DBHandle key = previous == DB_NULL_HANDLE ? db_first_subkey(root) : db_next_subkey(root, previous);
         key != DB_NULL_HANDLE; key = db_next_subkey(root, key)) {
        if (IsDeviceKey(key)) {
            return key;
        }
    }
    return DB_NULL_HANDLE;
}

// With a null list this only counts. Otherwise the caller gets a new block to free, with one entry
// more than there are devices, so the request is never for zero bytes. That extra entry is not
// filled here, so the returned count marks the end. The count is returned even when the block
// could not be had, so *list has to be tested too.
int _ui_mgr_device_list(DBHandle** list) {
    std::vector<DBHandle> devices;
    for (DBHandle key = _ui_mgr_next_device(DB_NULL_HANDLE); key != DB_NULL_HANDLE;
         key = _ui_mgr_next_device(key)) {
        devices.push_back(key);
    }
    if (list) {
        *list = static_cast<DBHandle*>(getmem(static_cast<int32_t>(sizeof(DBHandle) * (devices.size() + 1))));
        if (*list && !devices.empty()) {
            std::memcpy(*list, devices.data(), sizeof(DBHandle) * devices.size());
        }
    }
    return static_cast<int>(devices.size());
}

DBHandle _ui_mgr_get_device(DBHandle key) {
    const DBHandle parent = db_parent_key(key);
    if (parent == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    // Goes up one level at most and does not climb to the root; _ui_mgr_resource_root_of does that
    // for resources.
    return parent == _ui_mgr_instance_root() || parent == _ui_mgr_resource_root() ? key : parent;
}

DBHandle _ui_mgr_get_resource(DBHandle key) {
    if (db_value_by_name(key, kResourceIdAttr) == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - Failed to inquire resource name from device for component: %s",
                      "_ui_mgr_get_resource", _ui_msg_component_path(key));
        return DB_NULL_HANDLE;
    }
    return KeyValue(key, kResourceIdAttr);
}

// Climbs until the parent is the resource root and returns the key just below it, the dialog. The
// root itself and keys of other trees run out of parents and give null.
DBHandle _ui_mgr_resource_root_of(DBHandle resource) {
    const DBHandle root = _ui_mgr_resource_root();
    for (DBHandle key = resource; key != DB_NULL_HANDLE; key = db_parent_key(key)) {
        if (db_parent_key(key) == root) {
            return key;
        }
    }
    return DB_NULL_HANDLE;
}

// Fills the placeholders of an existing device with the same walk that _ui_mgr_create_device runs,
// but reports a failure to the caller instead of only logging it.
int _ui_mgr_fixup_pholders(DBHandle device) {
    if (_ui_mgr_descend_database(device, nullptr, _ui_krn_is_virtual, PlaceholderVisitor, nullptr) == -1) {
        _ui_msg_error(1, "%s: failed to traverse instance DB for PHolders", "_ui_mgr_fixup_pholders");
        return -1;
    }
    return 0;
}

void _ui_mgr_reload_resource(const char* resource) {
    if (!ReloadSwitch()) {
        return;
    }
    // A resource with a living device is kept, because the device's keys hold the handle of the
    // resource they came from, and destroying it would leave them pointing at a deleted key.
    if (_ui_mgr_find_dialog_of_resource(resource) != DB_NULL_HANDLE) {
        _ui_msg_error(10, "Error reloading resource <%s>, dialog exists", resource);
        return;
    }
    if (db_subkey_by_name(_ui_mgr_resource_root(), resource) != DB_NULL_HANDLE &&
        _ui_msg_destroy_dialog_resource(resource) != 0) {
        _ui_msg_error(4, "Error destroying resource <%s>", resource);
    }
}

// A null component means the key of the whole file is destroyed, so a following lookup misses it
// and the file is loaded again.
void _ui_mgr_reload_pholder_resource(const char* file_name) {
    if (ReloadSwitch() && _ui_mgr_find_pholder_file(file_name) != DB_NULL_HANDLE &&
        _ui_mgr_destroy_pholder_resource(file_name, nullptr) != 0) {
        _ui_msg_error(4, "Error destroying resource <%s>", file_name);
    }
}

namespace {

// Destroys the components of a subtree, children first, then the key itself; 0 or -1.
int DestroyTree(DBHandle key, ui_mgr_filter_fn filter) {
    // Starts at 1 so that a walk that visits nothing, because the filter left out the top key,
    // does not count as a failure.
    int status = 1;
    _ui_mgr_walk_destroy(key, filter, ui_krn_destroy, nullptr, &status);
    // After a component has failed with -1 the top key is left in the database. Otherwise it is
    // deleted only if still valid, as the walk may already have removed it.
    if (status == -1 || (db_key_is_valid(key) && !db_del_key(key))) {
        _ui_msg_error(4, "Unable to completely destroy dialog <%s>", _ui_msg_component_path(key));
        return -1;
    }
    return 0;
}

} // namespace

int _ui_mgr_destroy(DBHandle device) {
    if (!db_key_is_valid(device)) {
        return -1;
    }
    // An action still queued for the device would run on keys that are gone.
    _ui_drop_queued_actions(device);
    return DestroyTree(device, _ui_mgr_is_internal_key);
}

// No filter here, so internal keys are destroyed like all the others. Unlike _ui_mgr_destroy it
// does not drop queued actions; that is done per device.
int _ui_mgr_destroy_sub_tree(DBHandle key) {
    if (key == DB_NULL_HANDLE) {
        return -1;
    }
    return DestroyTree(key, nullptr);
}

// Resources are not running components, so their keys are deleted without ui_krn_destroy; only
// their grids need freeing first.
int _ui_msg_destroy_dialog_resource(const char* resource) {
    const DBHandle key = db_subkey_by_name(_ui_mgr_resource_root(), resource);
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s: Unable to find dialog resource key '%s'", "_ui_msg_destroy_dialog_resource",
                      resource);
        return -1;
    }
    if (_ui_mgr_delete_resource_key(key) != 0) {
        _ui_msg_error(4, "%s: Unable to delete dialog resource key '%s'", "_ui_msg_destroy_dialog_resource",
                      resource);
        return -1;
    }
    return 0;
}

int _ui_mgr_destroy_pholder_resource(const char* file_name, const char* component) {
    const DBHandle key = _ui_mgr_find_pholder_resource(file_name, component);
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s: Unable to find ph resource key '%s'", "_ui_mgr_destroy_pholder_resource",
                      file_name);
        return -1;
    }
    // The keys' grids are the key's own, as in a dialog resource.
    if (_ui_mgr_delete_resource_key(key) != 0) {
        _ui_msg_error(4, "%s: Unable to delete ph resource key '%s'", "_ui_mgr_destroy_pholder_resource",
                      file_name);
        return -1;
    }
    return 0;
}

int _ui_mgr_free_block(void** block) {
    if (block) {
        freemem_and_clear(block);
    }
    return 0;
}

// Frees the grids but leaves the keys, whose layout values are null afterwards. The grids of
// instances are not touched, being copies made by _ui_mgr_copy_grid.
void _ui_mgr_free_resource_grids() {
    int status = 1;
    for (const DBHandle root : {_ui_mgr_resource_root(), _ui_mgr_pholder_root()}) {
        // A root may never have been made or may be gone already, so both cases are passed over.
        if (root != DB_NULL_HANDLE && db_key_is_valid(root)) {
            _ui_mgr_walk_destroy(root, nullptr, FreeGridVisitor, nullptr, &status);
        }
    }
}

int _ui_mgr_delete_resource_key(DBHandle key) {
    int status = 1;
    // Must precede the deletion: the database holds a grid only as a pointer value, and once the
    // keys are gone nothing leads to the grids any more.
    _ui_mgr_walk_destroy(key, nullptr, FreeGridVisitor, nullptr, &status);
    return db_del_key(key) ? 0 : -1;
}

void _ui_drop_queued_actions(DBHandle device) {
    _ui_krn_discard_device_actions(device);
}

DBHandle _ui_mgr_device_value(DBHandle key) {
    const DBHandle desktop = _ui_krn_get_desktop();
    // The desktop is its own device, so it is answered without reading an attribute.
    if (key != DB_NULL_HANDLE && key == desktop) {
        return desktop;
    }
    return KeyValue(key, uiattr::k_DeviceValue);
}

int _ui_mgr_first_focusable_visitor(DBHandle key, void* slot) {
    // A standard button ends the walk at once with 0. It is not written to the slot; the walk
    // reports it through its stop key, so a caller can prefer it to the focusable key in the slot.
    if ((_ui_krn_get_class_id(key) & UI_CLASS_ID_MASK) == UI_CLASS_STD_BUTTON) {
        return 0;
    }
    auto* first = static_cast<DBHandle*>(slot);
    // Keeps the earliest focusable key and ignores later ones; both the null handle and 0 count as
    // an empty slot. The walk goes on afterwards, since a standard button may still follow.
    if (first && (*first == DB_NULL_HANDLE || *first == 0) && _ui_krn_is_focusable(key) == 1) {
        *first = key;
    }
    return 1;
}
