/*
 * Replaces a placeholder component of a dialog by a copy of the layout it stands for, and loads
 * images that components name. The replacement loads the layout, splits the placeholder's name
 * into prefix, name and suffix, and moves the placeholder out of the way under another name. It
 * then looks for the container that lists it, copies the layout below the right parent and renames
 * the copied components. Tab texts, actions, values and grid cells are carried over before the
 * placeholder is deleted. Much of the work is done by visitors handed to the manager's tree walk,
 * which answer 1 to go on and 0 to stop at a key.
 */
#include "ui/resources/manager/placeholders.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/base/symbol_images.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/manager/sub_trees.h"
#include "ui/resources/parser/parse_tree.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kFixup = "_ui_fixup_pholder_refs";

// Gives "" for a null key or a key without a name, so the result can go straight into strcmp or a
// string.
const char* NameOf(DBHandle key) {
    const char* name = key != DB_NULL_HANDLE ? db_key_name(key) : nullptr;
    return name ? name : "";
}

// The class without the other bits of the id, or -1 when it cannot be read; compare the result
// with class constants, not with whole ids.
int ClassOf(DBHandle key) {
    const int id = _ui_krn_get_class_id(key);
    return id < 0 ? -1 : id & UI_CLASS_ID_MASK;
}

// False means that the attribute could not be read, and *out is then untouched. A null text counts
// as read and gives "".
bool Text(DBHandle key, int attribute, std::string* out) {
    const char* text = nullptr;
    if (_ui_attr_retrieve(key, attribute, &text) < 0) {
        return false;
    }
    *out = text ? text : "";
    return true;
}

// Null entries become "" and are not dropped, so that an index into the result is also the
// position in the attribute; FindTab relies on this. A failed read gives an empty list.
std::vector<std::string> Names(DBHandle key, int attribute) {
    char** names = nullptr;
    const int count = _ui_attr_retrieve(key, attribute, &names);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(names && names[i] ? names[i] : "");
    }
    return out;
}

// Searches the subtree for a key the visitor matches (answers 0); failed: the walk failed.
DBHandle Search(DBHandle root, ui_mgr_visit_fn visit, const std::string& name, bool* failed) {
    *failed = false;
    // Nothing to search is not a failure: the answer is null with *failed false.
    if (root == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    DBHandle found = DB_NULL_HANDLE;
    if (_ui_mgr_descend_database(root, &found, nullptr, visit, const_cast<char*>(name.c_str())) == -1) {
        *failed = true;
        return DB_NULL_HANDLE;
    }
    return found;
}

// Null when the key has no Layout value or it cannot be read, which callers take as having no grid
// to update.
Grid* GridOf(DBHandle key) {
    Grid* grid = nullptr;
    if (key == DB_NULL_HANDLE || db_value_by_name(key, uiattr::kLayout) == DB_NULL_HANDLE ||
        !db_inquire_value_by_name(key, uiattr::kLayout, &grid, 0)) {
        return nullptr;
    }
    return grid;
}

// The replacing call gets the address of the grid pointer and may put another grid there. The
// Layout value is written back only when the pointer then differs from the stored one.
void ReplaceInGrid(DBHandle key, DBHandle old_component, DBHandle new_component) {
    Grid* grid = GridOf(key);
    if (!grid) {
        return;
    }
    // A cell naming the placeholder already names the new root, which took the placeholder's name.
    if (_ui_grid_replace_component(&grid, old_component, new_component) == 0 && grid != GridOf(key)) {
        (void)db_modify_value_by_name(key, uiattr::kLayout, &grid, 0);
    }
}

// The number of non-virtual components of that name in the device.
struct NameCount {
    std::string name;
    int count = 0;
};

// Answers 1 even after a match, so that the walk counts through the whole device.
int CountName(DBHandle key, void* user) {
    auto* counter = static_cast<NameCount*>(user);
    if (!_ui_krn_is_virtual(key) && counter->name == NameOf(key)) {
        ++counter->count;
    }
    return 1;
}

// Used while the content keeps its names: a name found twice in its device is reported.
int NotUniqueVisitor(DBHandle key, void*) {
    if (_ui_krn_is_virtual(key)) {
        return 1;
    }
    // Each visited key starts its own count over the whole device, internal keys left out.
    const DBHandle device = _ui_krn_get_device_value(key);
    if (device == DB_NULL_HANDLE) {
        return 1;
    }
    NameCount counter{NameOf(key), 0};
    (void)_ui_mgr_descend_database(device, nullptr, _ui_mgr_is_internal_key, CountName, &counter);
    // The key itself is in the count, so 1 means unique and 2 or more means that another component
    // has the name.
    if (counter.count > 1) {
        _ui_msg_error(1, "Component named '%s' is not unique", _ui_msg_component_path(key));
        (void)_ui_krn_add_to_device_hash(key);
    }
    return 1;
}

// Takes the reported keys from the last to the first and passes over those that are no longer
// valid. With copy set the components below them are renamed; without it they keep their names and
// are checked for being unique.
void WalkReported(const std::vector<DBHandle>& reported, const ui_pholder_names_t* names, int copy) {
    for (auto it = reported.rbegin(); it != reported.rend(); ++it) {
        if (!db_key_is_valid(*it)) {
            continue;
        }
        if (copy) {
            (void)_ui_mgr_descend_database(*it, nullptr, nullptr, _ui_mgr_pholder_rename_visitor,
                                           const_cast<ui_pholder_names_t*>(names));
        } else {
            (void)_ui_mgr_descend_database(*it, nullptr, nullptr, NotUniqueVisitor, nullptr);
        }
    }
}

// Popup menus that a placeholder's content uses: each menu name once, with the first component using it.
struct PopupUse {
    std::string menu;
    DBHandle component;
    DBHandle layout;
};

// A file of "." means that the menus are looked up directly below the dialog instead of in a
// placeholder file.
struct PopupCollector {
    std::string file;
    DBHandle dialog;
    std::vector<PopupUse> uses;
};

int CollectPopups(DBHandle key, void* user) {
    auto* collector = static_cast<PopupCollector*>(user);
    if (_ui_krn_is_virtual(key)) {
        return 1;
    }
    std::string popup;
    if (!Text(key, uiattr::kPopupMenu, &popup) || popup.empty()) {
        return 1;
    }
    std::string child;
    // A component that has a child menu attribute is passed over when that is empty or names the
    // same menu as its popup attribute.
    if (Text(key, uiattr::k_ChildMenu, &child) && (child.empty() || child == popup)) {
        return 1;
    }
    for (const PopupUse& use : collector->uses) {
        if (use.menu == popup) {
            return 1;
        }
    }
    const DBHandle layout = collector->file == "."
                                ? db_subkey_by_name(collector->dialog, popup.c_str())
                                : _ui_mgr_find_pholder_resource(collector->file.c_str(), popup.c_str());
    // A menu whose layout cannot be found is left out, so the component goes on naming it as
    // before.
    if (layout != DB_NULL_HANDLE) {
        collector->uses.push_back({popup, key, layout});
    }
    return 1;
}

// Prefix "p" and name "page" give "p.page"; without a prefix the result is "page".
std::string Base(const ui_pholder_names_t* names) {
    const std::string own = names->name ? names->name : "";
    return names->prefix && *names->prefix ? std::string(names->prefix) + "." + own : own;
}

// Gives the popup menus used below layout their own copies, named after the placeholder, and does
// the same for the menus that those copies use. The uses are collected before the rename visitor
// runs, so that menus are looked up by the names they had until then.
int RenamePopupMenus(DBHandle layout, const std::string& file, const ui_pholder_names_t* names, int copy) {
    const DBHandle dialog = _ui_krn_get_device_value(layout);
    PopupCollector collector{file, dialog, {}};
    (void)_ui_mgr_descend_database(layout, nullptr, nullptr, CollectPopups, &collector);
    const int walked = _ui_mgr_descend_database(layout, nullptr, nullptr, _ui_mgr_pholder_rename_visitor,
                                                const_cast<ui_pholder_names_t*>(names));
    if (walked != 0) {
        return walked;
    }
    int result = 0;
    const DBHandle scope = _ui_mgr_find_pholder_file(file.c_str());
    for (const PopupUse& use : collector.uses) {
        // With base "p.page" a menu "ctx" becomes "p.page.ctx".
        const std::string renamed = Base(names) + "." + use.menu;
        (void)_ui_attr_modify(use.component, uiattr::kPopupMenu, reinterpret_cast<intptr_t>(renamed.c_str()),
                              0);
        // A menu already in the dialog is used as it is. This also ends the recursion when two
        // menus name each other, since each copy is in the dialog under its new name before its
        // own uses are followed.
        if (dialog == DB_NULL_HANDLE || db_subkey_by_name(dialog, renamed.c_str()) != DB_NULL_HANDLE) {
            continue;
        }
        std::vector<DBHandle> reported;
        int created = 0;
        const DBHandle menu =
            _ui_mgr_create_sub_tree(dialog, '.', names, nullptr, use.layout, 0, scope, &reported, &created);
        // One menu that cannot be copied makes the result -1, but the remaining ones are still
        // made.
        if (menu == DB_NULL_HANDLE) {
            result = -1;
            continue;
        }
        // Has to come before the recursion below, whose test for existing menus goes by this name.
        if (db_key_is_valid(menu) && std::strcmp(NameOf(menu), renamed.c_str()) != 0) {
            (void)_ui_krn_rename_component(menu, renamed.c_str());
        }
        WalkReported(reported, names, copy);
        if (RenamePopupMenus(menu, file, names, copy) != 0) {
            result = -1;
        }
    }
    return result;
}

std::string WithoutResExtension(const char* file_name) {
    std::string name = file_name ? file_name : "";
    // "forms.res" gives "forms"; the size must exceed 4, so a bare ".res" stays as it is.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".res") == 0) {
        name.resize(name.size() - 4);
    }
    return name;
}

} // namespace

// Splits the placeholder's name into prefix, name and suffix. The suffix has as many dotted parts
// as there are scrolled layouts above the placeholder in which it has a position. With one of them
// "tabs.page.3" gives "tabs", "page" and "3"; with two, "page.2.3" gives no prefix and the suffix
// "2.3".
int _ui_get_info_about_pholder(DBHandle pholder, std::string* prefix, std::string* name,
                               std::string* suffix) {
    const std::string full = NameOf(pholder);
    int scrolled = 0;
    DBHandle child = pholder;
    // child stays one level below parent on the way up, because the position is read from the
    // child and the class from the parent. The root ends the climb.
    for (DBHandle parent = db_parent_key(child); parent != DB_NULL_HANDLE && !_ui_mgr_is_root(parent);
         child = parent, parent = db_parent_key(parent)) {
        int32_t position = -1;
        if (ClassOf(parent) == UI_CLASS_SCROLLED_LAYOUT &&
            _ui_attr_retrieve(child, uiattr::k_InstancePos, &position) >= 0 && position >= 0) {
            ++scrolled;
        }
    }
    std::string rest = full;
    suffix->clear();
    // Takes one part off the end in each round. The suffix is cut from the full name again, so it
    // grows to the left; a name with too few dots ends the loop early.
    for (int i = 0; i < scrolled; ++i) {
        const size_t dot = rest.rfind('.');
        if (dot == std::string::npos) {
            break;
        }
        *suffix = full.substr(dot + 1);
        rest.resize(dot);
    }
    const size_t dot = rest.rfind('.');
    if (dot != std::string::npos) {
        *prefix = rest.substr(0, dot);
        *name = rest.substr(dot + 1);
    } else {
        prefix->clear();
        // Without a prefix the name of the placeholder's resource is preferred, and what is left
        // of its own name serves only when the resource is missing or has no name.
        const DBHandle resource = _ui_krn_get_resource(pholder);
        *name = resource != DB_NULL_HANDLE && *NameOf(resource) ? NameOf(resource) : rest;
    }
    // A prefixed name needs a real device behind it. The three parts are already filled in when -1
    // is returned.
    if (!prefix->empty() && _ui_krn_get_real_device(pholder) == DB_NULL_HANDLE) {
        _ui_msg_error(1, "%s: failed to find device handle of placeholder %s", "_ui_get_info_about_pholder",
                      full.c_str());
        return -1;
    }
    return 0;
}

// A visitor: 0 means that the tab or menu bar lists the name, and 1 means go on. Do not read the
// result as a yes or no.
int _ui_container_has_sublayout(DBHandle component, void* name) {
    const int class_id = ClassOf(component);
    if (class_id != UI_CLASS_TAB && class_id != UI_CLASS_MENU_BAR) {
        return 1;
    }
    char** names = nullptr;
    const int count = _ui_attr_retrieve(component, uiattr::kNames, &names);
    // A container whose names cannot be read is reported and treated as not listing the name, so
    // that the walk can still find another.
    if (count < 0) {
        _ui_msg_error(4, "%s - failed to inquire %s from tab", "_ui_container_has_sublayout", "Names");
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        if (names[i] && std::strcmp(names[i], static_cast<const char*>(name)) == 0) {
            return 0;
        }
    }
    return 1;
}

// A visitor that stops at the key which is both of the placeholder class and of the given name.
int _ui_mgr_pholder_filter(DBHandle component, void* name) {
    return ClassOf(component) == UI_CLASS_PHOLDER &&
                   std::strcmp(NameOf(component), static_cast<const char*>(name)) == 0
               ? 0
               : 1;
}

// Makes sure that a layout of a placeholder file is loaded and returns its key, or null. A layout
// already there is returned without parsing; otherwise the file is parsed and the layout is built
// from the parse tree when the context holds it.
DBHandle _ui_res_preload_placeholder(const char* file_name, const char* layout, int, int32_t search_id,
                                     ui_parse_context_t* context) {
    static const char* const op = "_ui_res_preload_placeholder";
    _ui_mgr_reload_pholder_resource(file_name);
    DBHandle found = _ui_mgr_find_pholder_resource(file_name, layout);
    if (found != DB_NULL_HANDLE) {
        return found;
    }
    // The context owns both strings: earlier ones are freed before the new ones are set, and they
    // are cleared again before the return, so that they hold for this load alone.
    freemem_and_clear(&context->preload_device);
    freemem_and_clear(&context->preload_layout);
    context->preload_device = ct_strdup(file_name);
    context->preload_layout = ct_strdup(layout);
    const DBHandle parsed =
        _ui_mgr_parse_xtra_res_filename(file_name, file_name, nullptr, search_id, context);
    // A null handle means that parsing failed. Any other answer except 0 is a key below which the
    // layout is looked up, unless the context holds its tree; 0 without a tree leaves the result
    // null.
    if (parsed == DB_NULL_HANDLE) {
        _ui_msg_error(2, "%s: failed to find loaded layout corresponding to pholder %s", op, layout);
    } else if (_ui_parse_find_layout(layout, context)) {
        // The tree first: building it may build the layout's menu panes, which sets the target
        // itself and sets it back.
        ui_parse_node_t* tree = _ui_parse_build_named_layout(layout, context);
        _ui_mgr_target_pholders();
        const DBHandle built =
            tree ? _ui_mgr_psr_build_dev_section(file_name, nullptr, tree, context) : DB_NULL_HANDLE;
        // Set back before the result is looked at, so that a failed build does not leave the
        // manager building into the placeholders.
        _ui_mgr_target_resources();
        if (built == DB_NULL_HANDLE) {
            _ui_msg_error(1, "%s: failed to build section of device for new layout %s", op, layout);
        } else {
            found = _ui_mgr_find_pholder_resource(file_name, layout);
        }
    } else if (parsed != 0) {
        found = db_subkey_by_name(parsed, layout);
    }
    freemem_and_clear(&context->preload_device);
    freemem_and_clear(&context->preload_layout);
    return found;
}

// Hands the values kept under the placeholder's ".values" key to the component that replaces it.
// Returns -1 when there is no such key or when a value could not be set.
int _ui_pholder_copy_values(DBHandle component, DBHandle pholder) {
    const DBHandle values = db_subkey_by_name(pholder, ".values");
    if (values == DB_NULL_HANDLE) {
        return -1;
    }
    int result = 0;
    for (int id = 1; id <= UI_ATTR_MAX; ++id) {
        // The component keeps its own class, and attributes that the placeholder does not set or
        // the component does not have are passed over.
        if (id == uiattr::k_ClassId || db_value_by_name(values, id) == DB_NULL_HANDLE ||
            !_ui_krn_has_attr(component, id)) {
            continue;
        }
        const char* name = _ui_krn_attr_name(component, id);
        // Attributes whose names begin with "_" are copied only where the kernel allows an
        // application to set them.
        if (name && name[0] == '_' && !_ui_krn_appl_attr_allowed(component, id)) {
            continue;
        }
        const int type = _ui_attr_data_type(id);
        int status = 0;
        // The kernel's type codes: 1 Int32, 2 Float, 3 Ascii, 4 Wchar, 5 Void, 6 Int1, 7 Int8, 8 Int16,
        // arrays with 0x100.
        if (type == 2) {
            // A Float is read as a double and passed on by its address, unlike the integer types
            // below, which are passed by value.
            double value = _ui_attr_retrieve_double(values, id);
            status = _ui_krn_class_modify(component, id, &value, 0);
        } else {
            intptr_t word = 0;
            const int count = _ui_attr_retrieve(values, id, &word);
            // An array goes as its count followed by its address. The type 0x103, for example, is
            // 0x100 with 3, an array of Ascii texts.
            if (type & 0x100) {
                status = _ui_krn_class_modify(component, id, count, word, 0);
            } else if (type == 1 || type == 6 || type == 7 || type == 8) {
                status = _ui_krn_class_modify(component, id, _ui_attr_retrieve_int(values, id), 0);
            } else {
                status = _ui_krn_class_modify(component, id, word, 0);
            }
        }
        // A failure is remembered but does not stop the loop, so the other values still reach the
        // component.
        if (status != 0) {
            result = -1;
        }
    }
    return result;
}

namespace {

// tab stays null and position -1 until FindTab meets a tab that lists the page.
struct TabSearch {
    std::string page;
    DBHandle tab = DB_NULL_HANDLE;
    int position = -1;
};

int FindTab(DBHandle key, void* user) {
    auto* search = static_cast<TabSearch*>(user);
    if (ClassOf(key) != UI_CLASS_TAB) {
        return 1;
    }
    const std::vector<std::string> names = Names(key, uiattr::kNames);
    // Runs from the last entry to the first, so a page listed twice is found at its later
    // position. An empty list skips the loop.
    for (size_t i = names.size(); i-- > 0;) {
        if (names[i] == search->page) {
            search->tab = key;
            search->position = static_cast<int>(i);
            return 0;
        }
    }
    return 1;
}

// Replaces one entry of a text array (8-bit or wide) when asked, keeping the others.
template <typename Char>
void ReplaceEntry(DBHandle tab, int attribute, int position, const Char* text, bool only_empty, bool extend) {
    Char** entries = nullptr;
    const int count = _ui_attr_retrieve(tab, attribute, &entries);
    // Without extend the array must already have an entry at the position. With extend an array of
    // any length will do, an empty one too, but not one that cannot be read.
    if (count < 0 || (!extend && (count < 1 || position >= count))) {
        return;
    }
    // The stored array goes when the new one is stored: keep copies of its texts.
    std::vector<std::basic_string<Char>> texts;
    // Remembers which entries were null, so that they are stored as null again and not as empty
    // texts.
    std::vector<bool> present;
    for (int i = 0; i < count; ++i) {
        texts.emplace_back(entries[i] ? entries[i] : std::basic_string<Char>());
        present.push_back(entries[i] != nullptr);
    }
    // With one entry and position 2 the array grows to three, and the entry between them is stored
    // as null.
    if (position >= count) {
        texts.resize(position + 1);
        present.resize(position + 1, false);
    }
    // With only_empty a text that the tab already has wins over the new one, and nothing is
    // stored.
    if (only_empty && !texts[position].empty()) {
        return;
    }
    texts[position] = text;
    present[position] = true;
    // Collected after the last change to texts, because growing the vector or assigning an entry
    // could move the characters pointed at.
    std::vector<const Char*> pointers;
    for (size_t i = 0; i < texts.size(); ++i) {
        pointers.push_back(present[i] ? texts[i].c_str() : nullptr);
    }
    (void)_ui_attr_modify(tab, attribute, reinterpret_cast<intptr_t>(pointers.data()),
                          static_cast<int>(pointers.size()));
}

} // namespace

// Copies the layout's label, bitmap and help text into the entries of the tab that lists the page,
// which must be given with its prefix. Returns -1 when no tab of the device lists it.
int _ui_pholder_set_tab_texts(DBHandle layout, const char* page) {
    const DBHandle device = _ui_krn_get_device_value(layout);
    if (device == DB_NULL_HANDLE || !page) {
        return -1;
    }
    TabSearch search{page};
    (void)_ui_mgr_descend_database(device, nullptr, _ui_krn_is_virtual, FindTab, &search);
    if (search.tab == DB_NULL_HANDLE) {
        return -1;
    }
    const char16_t* label = nullptr;
    // The label only fills a gap: an empty one is not copied, a label that the tab has is kept,
    // and a missing entry is added.
    if (_ui_attr_retrieve(layout, uiattr::kLabel, &label) >= 0 && label && label[0]) {
        ReplaceEntry<char16_t>(search.tab, uiattr::kLabels, search.position, label, true, true);
    }
    const char* bitmap = nullptr;
    // Bitmap and help text replace what the tab has, even by an empty text, but only where the
    // array already reaches the page's position.
    if (_ui_attr_retrieve(layout, uiattr::kBitmap, &bitmap) >= 0) {
        ReplaceEntry<char>(search.tab, uiattr::kItemImage, search.position, bitmap ? bitmap : "", false,
                           false);
    }
    const char16_t* help = nullptr;
    if (_ui_attr_retrieve(layout, uiattr::kHelpText, &help) >= 0) {
        ReplaceEntry<char16_t>(search.tab, uiattr::kItemHelpText, search.position, help ? help : u"", false,
                               false);
    }
    return 0;
}

// Puts the layout res_name of file_name in the place of pholder and returns the new root, or null.
// After success the handle pholder is gone; after a failure the placeholder is still there under
// its old name. A file name of "." stands for the resource of the placeholder's own device.
DBHandle _ui_fixup_pholder_refs(DBHandle pholder, const char* file_name, const char* res_name, int copy) {
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    std::string file = WithoutResExtension(file_name);
    const std::string resource_name = res_name ? res_name : "";
    const DBHandle device = _ui_krn_get_device_value(pholder);
    const std::string device_name = NameOf(device);
    const DBHandle device_resource = _ui_krn_get_resource(device);
    const DBHandle parent = _ui_krn_get_device(pholder);
    const std::string saved = NameOf(pholder);
    // Kept in a flag because file is overwritten with the resource's name next, while the popup
    // menus later need to be told "." again.
    const bool own_resource = file == "." && device_resource != DB_NULL_HANDLE;
    if (own_resource) {
        file = NameOf(device_resource);
    }
    (void)_ui_res_preload_placeholder(file.c_str(), resource_name.c_str(), 0, _ui_krn_get_search_id(pholder),
                                      context.get());

    bool renamed = false;
    // The way out for failures: takes the renaming back if it has been done, resets the parse
    // context and gives null.
    const auto fail = [&]() {
        if (renamed) {
            (void)db_rename_key_name(pholder, saved.c_str());
            (void)_ui_krn_add_to_device_hash(pholder);
        }
        _ui_parse_context_reset(context.get());
        return DB_NULL_HANDLE;
    };

    std::string prefix;
    std::string own;
    std::string suffix;
    // Must come before the placeholder is renamed, since the parts are read from its name.
    if (_ui_get_info_about_pholder(pholder, &prefix, &own, &suffix) != 0) {
        _ui_msg_error(1, "%s: failed to find pholder info about  %s", kFixup, saved.c_str());
        return fail();
    }
    // The parent and the neighbour before the placeholder are noted now; the neighbour's name
    // later tells where the new root belongs.
    const DBHandle holder_parent = db_parent_key(pholder);
    const DBHandle previous = db_prev_subkey(holder_parent, pholder);
    const std::string previous_name = previous != DB_NULL_HANDLE ? NameOf(previous) : "";
    (void)_ui_krn_remove_from_device_hash(device, pholder);
    (void)db_rename_key_name(pholder, "__dummy");
    // From here the placeholder is out of the device hash and its name is free for the new root;
    // fail() has to undo both.
    renamed = true;

    // The container that lists the placeholder as a page or a menu.
    bool failed = false;
    // The device's own resource is searched first, and the loaded placeholder files only when it
    // has no match.
    DBHandle container = Search(device_resource, _ui_container_has_sublayout, own, &failed);
    if (container == DB_NULL_HANDLE) {
        container = Search(_ui_mgr_pholder_root(), _ui_container_has_sublayout, own, &failed);
        if (failed) {
            _ui_msg_error(1, "%s: failed to find pholder component called %s", kFixup, own.c_str());
        }
    }
    DBHandle dummy_instance = DB_NULL_HANDLE;
    bool none_found = false;
    if (container == DB_NULL_HANDLE) {
        // No tab or menu bar lists the name, so a component of the placeholder class is looked for
        // instead: for "page" it is called ".ph.page".
        const std::string dummy = ".ph." + own;
        DBHandle found = Search(device_resource, _ui_mgr_pholder_filter, dummy, &failed);
        if (found == DB_NULL_HANDLE) {
            found = Search(_ui_mgr_pholder_root(), _ui_mgr_pholder_filter, dummy, &failed);
            if (failed) {
                _ui_msg_error(1, "%s: failed to find container resource called %s", kFixup, dummy.c_str());
            }
        }
        if (found == DB_NULL_HANDLE) {
            none_found = true;
        } else {
            container = _ui_krn_get_device(found);
            // The instance's name gets the same prefix and suffix as the placeholder: "p", "page"
            // and "2" give "p..ph.page.2", with two dots because the dummy's name begins with one.
            std::string instance = dummy;
            if (!suffix.empty()) {
                instance = prefix.empty() ? dummy + "." + suffix : prefix + "." + dummy + "." + suffix;
            } else if (!prefix.empty()) {
                instance = prefix + "." + dummy;
            }
            dummy_instance = _ui_mgr_find_component(device_name.c_str(), instance.c_str());
            // Only reported: the replacement goes on, and there is then no dummy to delete at the
            // end.
            if (dummy_instance == DB_NULL_HANDLE) {
                _ui_msg_error(1, "%s: failed to find container resource called %s", kFixup, instance.c_str());
            }
        }
    }
    if (container != DB_NULL_HANDLE && ClassOf(container) < 0) {
        _ui_msg_error(1, "%s: failed to find type of container resource %s", kFixup, NameOf(container));
        return fail();
    }
    const DBHandle layout = _ui_mgr_find_pholder_resource(file.c_str(), resource_name.c_str());
    bool parent_is_container = false;
    // With neither container nor dummy the layout goes where the placeholder stands. A menu pane
    // is left out of this, so its container stays null and it goes directly below the device.
    if (none_found && layout != DB_NULL_HANDLE && ClassOf(layout) != UI_CLASS_MENU_PANE) {
        container = parent;
        parent_is_container = true;
    }

    // Where the new layout goes.
    DBHandle parent_instance = DB_NULL_HANDLE;
    bool by_name = false;
    // The device itself is the parent when there is no container, when it is a menu bar, or when
    // the container is the device's own resource.
    if (container == DB_NULL_HANDLE || ClassOf(container) == UI_CLASS_MENU_BAR ||
        (device_resource != DB_NULL_HANDLE && std::strcmp(NameOf(container), NameOf(device_resource)) == 0)) {
        parent_instance = device;
    } else if (parent_is_container) {
        parent_instance = parent;
        by_name = parent != device;
    } else {
        // The container is a resource; its instance in this device carries the prefix, so "p" and
        // "tabs" look for "p.tabs".
        const std::string parent_name =
            prefix.empty() ? std::string(NameOf(container)) : prefix + "." + NameOf(container);
        parent_instance = _ui_mgr_find_component(device_name.c_str(), parent_name.c_str());
        by_name = true;
    }
    if (parent_instance == DB_NULL_HANDLE) {
        _ui_msg_error(1, "%s: failed to find instance of parent for resource for new layout %s", kFixup,
                      resource_name.c_str());
        return fail();
    }

    // Holds bare pointers into prefix, own and suffix, so these strings must not change while
    // names is in use. Missing parts are null, not "".
    ui_pholder_names_t names{prefix.empty() ? nullptr : prefix.c_str(), own.c_str(),
                             suffix.empty() ? nullptr : suffix.c_str(), copy};
    std::vector<DBHandle> reported;
    int created = 0;
    const DBHandle root =
        layout == DB_NULL_HANDLE
            ? DB_NULL_HANDLE
            : _ui_mgr_create_sub_tree(parent_instance, '.', &names, nullptr, layout, 0,
                                      _ui_mgr_find_pholder_file(file.c_str()), &reported, &created);
    // Covers both a layout that was never found and one whose copy failed.
    if (root == DB_NULL_HANDLE) {
        _ui_msg_error(1, "%s: failed to copy instance of resource for new layout %s", kFixup,
                      resource_name.c_str());
        return fail();
    }
    (void)_ui_krn_rename_component(root, own.c_str());
    // The new root takes the placeholder's place when the placeholder's neighbour lives beside it.
    const bool beside =
        !previous_name.empty() && db_subkey_by_name(parent_instance, previous_name.c_str()) != DB_NULL_HANDLE;
    // An empty neighbour name means that the placeholder came first, so the root is moved to the
    // front, but only below a parent found by name. Otherwise it goes right after the neighbour.
    if ((by_name && previous_name.empty()) || beside) {
        (void)db_move_key(parent_instance, previous_name.empty() ? DB_BEFORE : DB_AFTER,
                          previous_name.empty() ? nullptr : previous_name.c_str(), own.c_str());
    }

    int renaming = 0;
    // The rename visitor goes over the new tree once: here when there is a suffix, else inside
    // RenamePopupMenus, which also handles the menus.
    if (!suffix.empty()) {
        renaming = _ui_mgr_descend_database(root, nullptr, nullptr, _ui_mgr_pholder_rename_visitor, &names);
    }
    WalkReported(reported, &names, copy);
    if (renaming == 0 && suffix.empty()) {
        renaming = RenamePopupMenus(root, own_resource ? "." : file, &names, copy);
    }
    // The copy is destroyed before fail() gives the placeholder its name back, so that the two do
    // not stand in the device together.
    if (renaming != 0) {
        _ui_msg_error(1, "%s: failed to rename components in layout %s", kFixup,
                      _ui_msg_component_path(root));
        (void)_ui_mgr_destroy_sub_tree(root);
        return fail();
    }
    // A tab lists its pages by their prefixed names, so the prefix is put in front again.
    if (container != DB_NULL_HANDLE && ClassOf(container) == UI_CLASS_TAB) {
        const std::string page = prefix.empty() ? own : prefix + "." + own;
        (void)_ui_pholder_set_tab_texts(root, page.c_str());
    }
    // The handle was found before the layout was copied, so it is checked again before the dummy
    // is deleted.
    if (dummy_instance != DB_NULL_HANDLE && db_key_is_valid(dummy_instance)) {
        (void)_ui_krn_remove_from_device_hash(device, dummy_instance);
        db_del_key(dummy_instance);
    }
    _ui_msg_info(4, "PHolder fixup for '%s'. It becomes '%s'", own.c_str(), NameOf(root));
    (void)_ui_krn_move_actions(root, pholder);
    (void)_ui_pholder_copy_values(root, pholder);
    // Grid cells that refer to the placeholder are turned to the new root while both keys still
    // exist. The placeholder's old parent has a grid of its own when the root went elsewhere.
    ReplaceInGrid(parent_instance, pholder, root);
    if (holder_parent != parent_instance) {
        ReplaceInGrid(holder_parent, pholder, root);
    }
    // Comes last, because the actions, the values and the grids above are still read through this
    // key.
    db_del_key(pholder);
    _ui_parse_context_reset(context.get());
    return root;
}

// A visitor that loads the images a component names. It answers 1 even after errors, so that the
// walk reaches the remaining components.
int _ui_mgr_preload_comp_images(DBHandle key, void*) {
    static const int kImages[] = {uiattr::kBitmap,
                                  uiattr::kImages,
                                  uiattr::kSelected_image,
                                  uiattr::kUnselected_image,
                                  uiattr::kDont_care_image,
                                  uiattr::kSymbolImages,
                                  uiattr::kItemImage,
                                  uiattr::kTreeNodeTypeExpandedImages,
                                  uiattr::kTreeNodeTypeCollapsedImages};
    for (int id : kImages) {
        // Attributes that the application may not set on this component, or that it has no value
        // for, are passed over.
        if (!_ui_krn_appl_attr_allowed(key, id) || db_value_by_name(key, id) == DB_NULL_HANDLE) {
            continue;
        }
        const int type = _ui_attr_data_type(id);
        // Null names are skipped. Symbol images have a loader of their own, and both loaders get
        // the component's search id.
        const auto load = [&](const char* name) {
            if (!name) {
                return;
            }
            const int search_id = _ui_krn_get_search_id(key);
            (void)(id == uiattr::kSymbolImages ? _ui_symbol_image_load(name, search_id)
                                               : _ui_image_load(name, search_id));
        };
        // 0x103 is an array of Ascii names and 3 a single one; other types are reported. A value
        // that cannot be read costs only its own attribute, and the loop goes on with the next.
        if (type == 0x103) {
            char** names = nullptr;
            const int count = _ui_attr_retrieve(key, id, &names);
            if (count < 0) {
                _ui_msg_error(4, "%s: error from db_retrieve_value_and_info", "_ui_mgr_preload_comp_images");
                continue;
            }
            for (int i = 0; i < count; ++i) {
                load(names[i]);
            }
        } else if (type == 3) {
            const char* name = nullptr;
            if (_ui_attr_retrieve(key, id, &name) < 0) {
                _ui_msg_error(4, "%s: error from db_retrieve_value_and_info", "_ui_mgr_preload_comp_images");
                continue;
            }
            load(name);
        } else {
            _ui_msg_error(4, "%s: attribute %s has unknown type", "_ui_mgr_preload_comp_images",
                          _ui_krn_attr_name(key, id));
        }
    }
    return 1;
}
