// The ScrolledLayout's templates and instances: an instance is a copy of a template's sub-tree named
// "<template>.<instance>", every component inside it suffixed ".<instance>". _SelectedItems and Names
// list the instances entry for entry; each instance keeps its index in _InstancePos.
#include "ui/containers/detail/scrolled_layout.h"

#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cstring>

namespace scrlayout {
namespace {

constexpr int kMenuPane = UI_CLASS_MENU_PANE;
constexpr int kAreaPart = 95;
constexpr int kDefaultBackground = 20;

// The raw class id is masked with UI_CLASS_ID_MASK, so the result can be compared directly with
// kMenuPane.
int ClassOf(DBHandle key) {
    return _ui_krn_get_class_id(key) & UI_CLASS_ID_MASK;
}

DBHandle DeviceOf(DBHandle layout) {
    return _ui_krn_get_device_value(layout);
}

// Builds the full name of an instance: "row" and "3" give "row.3". Neither argument may be null,
// since both become part of a std::string; callers check first.
std::string Joined(const char* first, const char* second) {
    return std::string(first) + "." + second;
}

// The template's sub-tree copied as "<template>.<instance>" with its sizes reset to be measured again.
DBHandle CopyTemplate(DBHandle layout, DBHandle templ, bool is_menu, const char* instance) {
    // A menu's copy goes under the layout's device and any other copy under the layout itself.
    // Code that looks instances up by full name therefore starts at the device, not at the layout.
    const DBHandle parent = is_menu ? DeviceOf(layout) : layout;
    const DBHandle copy = _ui_krn_copy_sub_tree(parent, '.', instance, templ);
    if (copy != DB_NULL_HANDLE) {
        _ui_krn_reset_sub_tree_sizes(copy);
        // Minus one marks a copy that is in no list yet. The caller sets the real index once it
        // appends the copy, and code that deletes by position leaves the lists alone while the
        // value is negative.
        Set(copy, uiattr::k_InstancePos, -1);
    }
    return copy;
}

// Rewrites _InstancePos from list index `from` onwards, after entries have been removed. Entries
// before `from` have not moved and are left alone. A dead handle is skipped but still takes up its
// index, so the live ones after it match their place in the list. A `from` at or past the end does
// nothing.
void Renumber(DBHandle layout, const std::vector<DBHandle>& instances, size_t from) {
    for (size_t i = from; i < instances.size(); ++i) {
        if (Live(instances[i])) {
            Set(instances[i], uiattr::k_InstancePos, int32_t(i));
        }
    }
    (void)layout;
}

void AppendInstance(DBHandle layout, DBHandle instance, const char* name) {
    std::vector<DBHandle> instances = Instances(layout);
    std::vector<std::string> names = Names(layout);
    // The index is taken before the push, so it equals the place the instance is about to fill:
    // with two instances listed, the new one gets 2. Both lists grow by one entry here, which
    // keeps them matched.
    Set(instance, uiattr::k_InstancePos, int32_t(instances.size()));
    instances.push_back(instance);
    names.emplace_back(name);
    StoreInstances(layout, instances);
    StoreNames(layout, names);
}

void DestroyInstance(DBHandle instance) {
    // The sub-tree is unmanaged before it is destroyed. The lists are not touched, so callers must
    // drop the entry and renumber, or store a new list.
    _ui_krn_unmanage_sub_tree(instance);
    _ui_krn_destroy_sub_tree(instance);
}

} // namespace

// Finds a non-virtual child by its place among the non-virtual children. It does not compare the
// index with k_TemplateCount, so an index past the templates gives an instance or another child;
// callers that need a template bound it themselves.
DBHandle TemplateAt(DBHandle layout, int index) {
    if (index < 0) {
        return DB_NULL_HANDLE;
    }
    for (DBHandle child = db_first_subkey(layout); child != DB_NULL_HANDLE;
         child = db_next_subkey(layout, child)) {
        // The decrement runs only for non-virtual children, because && stops early on a virtual
        // one. With children A, a virtual V and B, index 1 skips V without counting it and returns
        // B.
        if (!_ui_krn_is_virtual(child) && index-- == 0) {
            return child;
        }
    }
    return DB_NULL_HANDLE;
}

// The inverse of TemplateAt, counting in the same way. A virtual child, or a handle that is not a
// child of this layout, gives -1.
int TemplateIndex(DBHandle layout, DBHandle child) {
    int index = 0;
    for (DBHandle c = db_first_subkey(layout); c != DB_NULL_HANDLE; c = db_next_subkey(layout, c)) {
        if (c == child) {
            return _ui_krn_is_virtual(c) ? -1 : index;
        }
        if (!_ui_krn_is_virtual(c)) {
            ++index;
        }
    }
    return -1;
}

// One signed index covers both kinds: zero and up picks an instance, negative values pick a
// template. An index beyond either range gives the null handle.
DBHandle scrlayout_instance_at(DBHandle layout, int index) {
    if (index >= 0) {
        const std::vector<DBHandle> instances = Instances(layout);
        return index < int(instances.size()) ? instances[size_t(index)] : DB_NULL_HANDLE;
    }
    // The complement maps -1 to template 0, -2 to template 1 and so on, so zero stays free for the
    // first instance.
    const int templ = ~index;
    return templ < Int(layout, k_TemplateCount) ? TemplateAt(layout, templ) : DB_NULL_HANDLE;
}

int scrlayout_init_instance(DBHandle, DBHandle layout, const char*) {
    _ui_comp_update_style(layout);
    // The style's colour replaces the background only while it still equals kDefaultBackground, so
    // another colour set on the layout survives. A result of -1 from the style leaves the
    // background as it is.
    if (Int(layout, uiattr::kDecorated) != 0 && Int(layout, uiattr::kBackgroundColor) == kDefaultBackground) {
        const int32_t colour = _ui_style_get_bg_color(std::max(0, Int(layout, uiattr::k_StyleID)), kAreaPart, 0);
        if (colour != -1) {
            Set(layout, uiattr::kBackgroundColor, colour);
        }
    }
    // Without templates both counts are set to zero, so loops bounded by them find nothing, and
    // the names in Names are not turned into instances here.
    if (Int(layout, uiattr::kUseTemplates) == 0) {
        Set(layout, k_TemplateCount, 0);
        Set(layout, k_TemplateMenuCount, 0);
        return 0;
    }
    const DBHandle resource = _ui_krn_get_resource(layout);
    int templates = 0;
    int menus = 0;
    if (resource != DB_NULL_HANDLE) {
        templates = db_num_subkeys(resource);
        menus = _ui_krn_has_attr(resource, uiattr::k_MenuNames) == 1
                    ? std::max(0, _ui_attr_count(resource, uiattr::k_MenuNames))
                    : 0;
    }
    Set(layout, k_TemplateCount, templates);
    Set(layout, k_TemplateMenuCount, menus);
    // The instances Names lists: made once each, so that the list keeps one name per instance.
    const std::vector<std::string> names = Names(layout);
    if (names.empty()) {
        return 0;
    }
    DBHandle model = DB_NULL_HANDLE;
    // The names carry no template of their own, so one model serves them all: the first menu when
    // the resource has menus but no templates, otherwise the first non-virtual child.
    if (templates < 1 && menus > 0) {
        const std::vector<std::string> menu_names = MenuNames(layout);
        model = menu_names.empty() ? DB_NULL_HANDLE : _ui_krn_find_menu(layout, menu_names[0].c_str());
    } else {
        model = TemplateAt(layout, 0);
    }
    // Without a model no instance is made, and a name without its instance would be taken for one.
    StoreNames(layout, {});
    // Both lists are emptied because AddInstancesOp appends to what is stored. Left in place, the
    // old entries would stay ahead of the new ones and the new positions would not start at 0.
    StoreInstances(layout, {});
    if (model == DB_NULL_HANDLE) {
        return 0;
    }
    std::vector<const char*> texts;
    for (const std::string& name : names) {
        // These pointers refer to the strings in the local `names`, not to the stored attribute,
        // so they stay valid after the stored list has been emptied.
        texts.push_back(name.c_str());
    }
    // The model's name is repeated once per instance, because AddInstancesOp reads names and
    // templates as parallel arrays.
    const std::vector<const char*> models(names.size(), db_key_name(model));
    AddInstancesOp(layout, int(texts.size()), texts.data(), models.data());
    return 0;
}

// Turns children that already exist into instances without copying them. Each is listed under its
// whole key name, and its position continues from the end of the current list.
void scrlayout_promote_children(DBHandle layout) {
    std::vector<DBHandle> instances = Instances(layout);
    std::vector<std::string> names = Names(layout);
    const int start = Int(layout, k_TemplateMenuCount);
    const int count = db_num_subkeys(layout);
    for (int i = std::max(0, start); i < count; ++i) {
        const DBHandle child = db_subkey_by_index(layout, i);
        // Dead, virtual and menu children are passed over. So is a child that already has a
        // position, which makes a second call add no duplicates.
        if (!Live(child) || _ui_krn_is_virtual(child) || ClassOf(child) == kMenuPane ||
            _ui_attr_int_or(child, uiattr::k_InstancePos, -1) >= 0) {
            continue;
        }
        Set(child, uiattr::k_InstancePos, int32_t(instances.size()));
        instances.push_back(child);
        names.emplace_back(db_key_name(child));
    }
    StoreInstances(layout, instances);
    StoreNames(layout, names);
}

namespace {

// Files a newly created child as a template menu, a template or an instance. On -1 the child still
// exists and the caller has to destroy it.
int AddChild(DBHandle layout, DBHandle child, bool templates) {
    if (child == DB_NULL_HANDLE) {
        return -1;
    }
    if (templates && ClassOf(child) == kMenuPane) {
        // The count and k_MenuNames grow together, because lookups use the smaller of the two and
        // a name without its count would not be found.
        Set(layout, k_TemplateMenuCount, Int(layout, k_TemplateMenuCount) + 1);
        const char* name = db_key_name(child);
        _ui_attr_insert_array(layout, uiattr::k_MenuNames, &name, 1, -1);
        return 0;
    }
    if (templates) {
        // The first template goes ahead of every other child, the instances included.
        const int count = Int(layout, k_TemplateCount);
        // Templates fill the first k_TemplateCount places among the non-virtual children, and
        // TemplateAt relies on that. With two templates the new child is moved next to the one at
        // index 1; with none it is moved next to the child at index 0. No move is needed when the
        // child is already that neighbour.
        const DBHandle last = count > 0 ? TemplateAt(layout, count - 1) : DB_NULL_HANDLE;
        const DBHandle first = count > 0 ? DB_NULL_HANDLE : TemplateAt(layout, 0);
        int moved = 0;
        if (last != DB_NULL_HANDLE && last != child) {
            moved = _ui_krn_move_component(last, 1, child);
        } else if (first != DB_NULL_HANDLE && first != child) {
            moved = _ui_krn_move_component(first, 0, child);
        }
        if (moved != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to move child", "scrlayout_add_child");
            return -1;
        }
        // The count rises only after the move has worked, so a child that could not be placed is
        // not counted as a template.
        Set(layout, k_TemplateCount, count + 1);
        return 0;
    }
    // A menu pane is accepted only as a template; in a layout without templates it is refused.
    if (ClassOf(child) == kMenuPane) {
        return -1;
    }
    AppendInstance(layout, child, db_key_name(child));
    return 0;
}

} // namespace

int AddComponentOp(DBHandle layout, ui_krn_args* arguments) {
    // The name and then the class are taken from the argument list in that order. What remains in
    // it is the new component's attributes, which CreateChildWithAttributes reads, so nothing else
    // may be consumed before that call.
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    const uintptr_t class_arg = uintptr_t(arguments->next_word());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "ScrolledLayout AddComponent: New component name is NULL");
        return -1;
    }
    if (class_arg == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "ScrolledLayout AddComponent: New component class is NULL");
        return -1;
    }
    const DBHandle child = containers_detail::CreateChildWithAttributes(layout, name, class_arg, arguments);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create new component in ScrolledLayout '%s'",
                      "scrlayout_add_component_op", Path(layout));
        return -1;
    }
    if (AddChild(layout, child, Int(layout, uiattr::kUseTemplates) != 0) != 0) {
        // Destroyed, not only its key deleted: the class's record and views go with it.
        _ui_krn_destroy_sub_tree(child);
        return -1;
    }
    return 0;
}

// Looks among the layout's children first and among its menus second, so a child hides a menu of
// the same name. *index and *is_menu are written only on success. For a menu the index is its
// place in k_MenuNames, otherwise its place among the non-virtual children.
DBHandle scrlayout_find_template(DBHandle layout, const char* name, int* index, int* is_menu) {
    // The index counts the children that are no virtual sub-components, as the templates do.
    if (const DBHandle child = db_subkey_by_name(layout, name);
        child != DB_NULL_HANDLE && !_ui_krn_is_virtual(child)) {
        *index = TemplateIndex(layout, child);
        *is_menu = 0;
        return child;
    }
    const DBHandle menu = _ui_krn_find_menu(layout, name);
    if (menu == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    const std::vector<std::string> menus = MenuNames(layout);
    // Bounded by both the list and the count: with three names stored but a count of two, only the
    // first two are template menus.
    const int count = std::min(int(menus.size()), Int(layout, k_TemplateMenuCount));
    for (int i = 0; i < count; ++i) {
        if (menus[size_t(i)] == name) {
            *index = i;
            *is_menu = 1;
            return menu;
        }
    }
    // Reached when a menu of that name exists but is not one of this layout's template menus.
    _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to find template menu with name '%s' for %s", "scrlayout_find_template",
                  name, Path(layout));
    return DB_NULL_HANDLE;
}

int AddInstanceOp(DBHandle layout, const char* instance, const char* template_name) {
    static const char* const kName = "scrlayout_add_instance_op";
    // The instance name has to be a valid key name because it becomes part of the copy's name. The
    // template name only has to be non-empty, as the lookup below decides whether it exists.
    if (instance == nullptr || db_name_is_valid(instance) == 0 || template_name == nullptr || *template_name == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "%s - Invalid name passed to component '%s'", kName, Path(layout));
        return -1;
    }
    int index = 0;
    int is_menu = 0;
    const DBHandle templ = scrlayout_find_template(layout, template_name, &index, &is_menu);
    if (templ == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s - template does not exist on component '%s'", kName, Path(layout));
        return -1;
    }
    const DBHandle copy = CopyTemplate(layout, templ, is_menu != 0, instance);
    if (copy == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Error copying sub-tree", kName);
        return -1;
    }
    AppendInstance(layout, copy, instance);
    return 0;
}

// Made in order; an invalid instance name is reported and skipped whole, so that entry i of Names
// still names instance i. A stop leaves what was made as children outside the lists; they keep a
// negative _InstancePos, so that a later DelInstance of one removes no other instance's entry.
int AddInstancesOp(DBHandle layout, int count, const char* const* names, const char* const* templates) {
    static const char* const kName = "scrlayout_add_instances_op";
    if (names == nullptr || templates == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s - Invalid names passed to component '%s'", kName, Path(layout));
        return -1;
    }
    // Copies are collected here and both lists are written once at the end, after every requested
    // copy has succeeded.
    std::vector<DBHandle> made;
    std::vector<const char*> made_names;
    for (int i = 0; i < count; ++i) {
        // The instance name is checked before the template, so a null template beside an invalid
        // name does not stop the loop. Skipped names do not change the result, which is still 0.
        if (names[i] == nullptr || db_name_is_valid(names[i]) == 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s - Invalid instance name, '%s'", kName,
                          names[i] != nullptr ? names[i] : "<NULL>");
            continue;
        }
        if (templates[i] == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s - NULL template name in array", kName);
            return -1;
        }
        int index = 0;
        int is_menu = 0;
        const DBHandle templ = scrlayout_find_template(layout, templates[i], &index, &is_menu);
        if (templ == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s - template does not exist on component '%s'", kName,
                          Path(layout));
            return -1;
        }
        const DBHandle copy = CopyTemplate(layout, templ, is_menu != 0, names[i]);
        if (copy == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Error copying sub-tree", kName);
            return -1;
        }
        made.push_back(copy);
        made_names.push_back(names[i]);
    }
    std::vector<DBHandle> instances = Instances(layout);
    std::vector<std::string> all_names = Names(layout);
    for (size_t i = 0; i < made.size(); ++i) {
        // Positions continue from the stored list: with two instances present and three made, the
        // new ones get 2, 3 and 4.
        Set(made[i], uiattr::k_InstancePos, int32_t(instances.size()));
        instances.push_back(made[i]);
        all_names.emplace_back(made_names[i]);
    }
    StoreInstances(layout, instances);
    StoreNames(layout, all_names);
    return 0;
}

int DelInstanceOp(DBHandle layout, const char* instance, const char* template_name) {
    static const char* const kName = "scrlayout_del_instance_op";
    if (instance == nullptr || *instance == '\0' || template_name == nullptr || *template_name == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "%s - Invalid name passed to component '%s'", kName, Path(layout));
        return -1;
    }
    // Only this exact pair is looked up, unlike scrlayout_find_instance, which tries the instance
    // name with each template in turn.
    const std::string full = Joined(template_name, instance);
    const DBHandle found = _ui_krn_find_instance(DeviceOf(layout), full.c_str());
    if (found == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - could not find instance '%s'", kName, full.c_str());
        return -1;
    }
    // Read before the destruction, since the attribute goes with the component.
    const int position = _ui_attr_int_or(found, uiattr::k_InstancePos, -1);
    DestroyInstance(found);
    // An instance that was in no list is gone by now and there is no entry to remove, so the call
    // reports the missing index but still succeeds.
    if (position < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get instance index", kName);
        return 0;
    }
    std::vector<DBHandle> instances = Instances(layout);
    std::vector<std::string> names = Names(layout);
    // Each list is checked on its own because their lengths may differ. Removing position 1 of
    // four moves the old entries 2 and 3 to 1 and 2, and Renumber then writes those values to the
    // instances.
    if (size_t(position) < instances.size()) {
        instances.erase(instances.begin() + position);
    }
    if (size_t(position) < names.size()) {
        names.erase(names.begin() + position);
    }
    Renumber(layout, instances, size_t(position));
    StoreInstances(layout, instances);
    StoreNames(layout, names);
    return 0;
}

int DelInstanceRangeOp(DBHandle layout, int first, int count) {
    std::vector<std::string> names = Names(layout);
    // An empty Names refuses any index, 0 included.
    if (first < 0 || first >= int(names.size())) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s - Invalid index value on component '%s'", "scrlayout_del_instance_range_op",
                      Path(layout));
        return -1;
    }
    std::vector<DBHandle> instances = Instances(layout);
    // Bounded by both lists: a resource can leave them of different lengths.
    const int total = std::min(int(instances.size()), int(names.size()));
    // A negative count means everything from `first` on, and a count that is too large is cut
    // down. With five entries and first 3, both -1 and 10 become 2. If the instance list ends
    // before `first`, the difference is negative and the count becomes 0.
    if (count < 0 || count > total - first) {
        count = std::max(0, total - first);
    }
    // The whole range is unmanaged before the first destroy. The second loop tests each handle
    // again, as one that was live here may no longer be.
    for (int i = first; i < first + count; ++i) {
        if (Live(instances[size_t(i)])) {
            _ui_krn_unmanage_sub_tree(instances[size_t(i)]);
        }
    }
    for (int i = first; i < first + count; ++i) {
        if (Live(instances[size_t(i)])) {
            _ui_krn_destroy_sub_tree(instances[size_t(i)]);
        }
    }
    // With a count of 0, `first` may lie past the end of the shorter list, where forming the
    // iterator would be undefined.
    if (count > 0) {
        instances.erase(instances.begin() + first, instances.begin() + first + count);
        names.erase(names.begin() + first, names.begin() + first + count);
    }
    Renumber(layout, instances, size_t(first));
    StoreInstances(layout, instances);
    StoreNames(layout, names);
    return 0;
}

// Removes a template or a template menu by name. It does not touch the instance lists, so copies
// already made from the template stay listed.
int scrlayout_delete_template_op(DBHandle layout, const char* name) {
    static const char* const kName = "toolbar_do_operation";
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "ScrolledLayout AddComponent: Component name to delete is NULL");
        return -1;
    }
    int index = 0;
    int is_menu = 0;
    const DBHandle templ = scrlayout_find_template(layout, name, &index, &is_menu);
    // The lookup accepts any non-virtual child, so an instance could match by name. With
    // k_TemplateCount at 2, index 2 is already past the templates and is refused. A menu's index
    // was bounded during the lookup.
    if (templ == DB_NULL_HANDLE || (is_menu == 0 && (index < 0 || index >= Int(layout, k_TemplateCount)))) {
        _ui_msg_error(UI_MSG_APPLICATION, "ScrolledLayout AddComponent: Component name is not a template");
        return -1;
    }
    if (is_menu != 0) {
        // Removing the name at its own index moves the later menu names down, and the lowered
        // count keeps matching the list.
        _ui_attr_remove_array(layout, uiattr::k_MenuNames, 1, index);
        Set(layout, k_TemplateMenuCount, Int(layout, k_TemplateMenuCount) - 1);
    } else {
        Set(layout, k_TemplateCount, Int(layout, k_TemplateCount) - 1);
    }
    if (_ui_krn_destroy_notify(templ) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to notify component instance of %s under %s of impending destruction",
                      kName, name, Path(layout));
        return -1;
    }
    // The template is unmanaged only if the layout itself is managed; otherwise it goes straight
    // to the destroy.
    if (_ui_krn_is_managed(layout) == 1 && _ui_krn_unmanage_sub_tree(templ) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to unmanage component instance of %s under %s", kName, name,
                      Path(layout));
        return -1;
    }
    if (_ui_krn_destroy_sub_tree(templ) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to destroy component instance of %s under %s", kName, name,
                      Path(layout));
        return -1;
    }
    return 0;
}

// Finds an instance from its short name alone by joining it to each template's name. For "3" with
// templates row and col it tries "row.3" and then "col.3". Menus are tried before the other
// templates and the first match wins, so a short name shared by two templates gives only one of
// them.
DBHandle scrlayout_find_instance(DBHandle layout, const char* instance) {
    const DBHandle device = DeviceOf(layout);
    const std::vector<std::string> menus = MenuNames(layout);
    const int menu_count = std::min(int(menus.size()), Int(layout, k_TemplateMenuCount));
    for (int i = 0; i < menu_count; ++i) {
        if (const DBHandle found = _ui_krn_find_instance(device, Joined(menus[size_t(i)].c_str(), instance).c_str());
            found != DB_NULL_HANDLE) {
            return found;
        }
    }
    const int templates = Int(layout, k_TemplateCount);
    for (int i = 0; i < templates; ++i) {
        const DBHandle child = TemplateAt(layout, i);
        // Fewer children than k_TemplateCount ends the search, because higher indices would give
        // null too.
        if (child == DB_NULL_HANDLE) {
            break;
        }
        const char* templ = db_key_name(child);
        if (templ == nullptr) {
            continue;
        }
        if (const DBHandle found = _ui_krn_find_instance(device, Joined(templ, instance).c_str());
            found != DB_NULL_HANDLE) {
            return found;
        }
    }
    return DB_NULL_HANDLE;
}

// Turns an instance's short name into its key name. A null instance returns 0 and leaves *name
// unset, so callers must initialise it; the -1 results leave it unset as well.
int FindIdOfName(DBHandle layout, const char* instance, const char** name) {
    if (instance == nullptr) {
        return 0;
    }
    const DBHandle found = scrlayout_find_instance(layout, instance);
    if (found == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Couldn't find instance '%s' in ScrolledLayout '%s'", instance, Path(layout));
        return -1;
    }
    const char* key = db_key_name(found);
    if (key == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get instance name", "scrlayout_find_id_of_name");
        return -1;
    }
    *name = _ui_scratch_strcpy(key);
    return 0;
}

int ShowInstanceOp(DBHandle layout, const char* instance, int visible) {
    static const char* const kName = "scrlayout_show_instance_op";
    const DBHandle found = instance != nullptr ? scrlayout_find_instance(layout, instance) : DB_NULL_HANDLE;
    if (found == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to find instance of '%s' on component '%s'", kName,
                      instance != nullptr ? instance : "<NULL>", Path(layout));
        return -1;
    }
    // Any non-zero `visible` is stored as 1.
    if (_ui_krn_class_modify(found, uiattr::kVisible, intptr_t(visible != 0 ? 1 : 0), 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to set instance visibility on '%s' for inst '%s'", kName,
                      Path(layout), instance);
        return -1;
    }
    // With k_Redraw at zero only the attribute changes and no stacking is done here. Otherwise
    // stacking starts at the changed instance, and one without a valid position starts it from 0.
    if (Int(layout, uiattr::k_Redraw) != 0) {
        scrlayout_stack_instances(layout, std::max(0, _ui_attr_int_or(found, uiattr::k_InstancePos, 0)),
                                  VisibleHeight(layout), VisibleWidth(layout));
        if (Int(layout, uiattr::kResizeable) != 0) {
            _ui_krn_child_update(layout);
        }
    }
    return 0;
}

// Makes the instances match `names`, in that order. With a, b, c present and c, a, d wanted, b is
// destroyed, c moves to 0, a moves to 1 and d is copied as 2. New ones are copied from the first
// template only. The instance list is stored here, while Names is only read.
int scrlayout_validate_names(DBHandle layout, const char* const* names, int count) {
    const DBHandle templ = TemplateAt(layout, 0);
    std::vector<std::string> wanted;
    for (int i = 0; names != nullptr && i < count; ++i) {
        // A null entry becomes an empty string, so it takes the same path as other names instead
        // of being dereferenced.
        wanted.emplace_back(names[i] != nullptr ? names[i] : "");
    }
    // Instances whose names stay are kept; the others go.
    std::vector<std::string> current = Names(layout);
    std::vector<DBHandle> current_instances = Instances(layout);
    std::vector<std::pair<std::string, DBHandle>> kept;
    for (size_t i = 0; i < current.size(); ++i) {
        // The names drive this loop, and a name past the end of the instance list is paired with
        // the null handle.
        const DBHandle instance = i < current_instances.size() ? current_instances[i] : DB_NULL_HANDLE;
        if (std::find(wanted.begin(), wanted.end(), current[i]) != wanted.end()) {
            _ui_msg_info(UI_MSG_INTERNAL, "reusing an existing instance <%s> of the template\n", current[i].c_str());
            kept.emplace_back(current[i], instance);
        } else if (Live(instance)) {
            DestroyInstance(instance);
        }
    }
    int result = 0;
    std::vector<DBHandle> built;
    for (size_t j = 0; j < wanted.size(); ++j) {
        const auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == wanted[j]; });
        DBHandle instance = DB_NULL_HANDLE;
        if (it != kept.end()) {
            instance = it->second;
            // A reused entry is taken out, so one instance cannot fill two places when a name is
            // wanted twice.
            kept.erase(it);
        } else if (db_name_is_valid(wanted[j].c_str()) != 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "creating a new instance <%s> of the template\n", wanted[j].c_str());
            instance = templ != DB_NULL_HANDLE ? CopyTemplate(layout, templ, false, wanted[j].c_str()) : DB_NULL_HANDLE;
            if (instance == DB_NULL_HANDLE) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s: Error copying sub-tree", "scrlayout_validate_names");
                // A failed copy is remembered in the result but does not stop the loop, so the
                // remaining names are still handled.
                result = -1;
                continue;
            }
        } else {
            // Skipped whole: the stored list drops the name, so no empty entry is kept for it.
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Invalid name for instance, '%s'", "scrlayout_modify_names",
                          wanted[j].c_str());
            continue;
        }
        // The position comes from what has been built so far, not from j, so a skipped name leaves
        // no gap: if the second of three is skipped, the third gets 1.
        Set(instance, uiattr::k_InstancePos, int32_t(built.size()));
        built.push_back(instance);
    }
    StoreInstances(layout, built);
    return result;
}

} // namespace scrlayout
