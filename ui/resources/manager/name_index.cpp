// The builder's index of one dialog resource's component names.
#include "ui/resources/manager/name_index.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_manager.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The places of a key's ancestors below the dialog, from the top: pre-order is their order.
std::vector<int> PlacesBelow(DBHandle dialog, DBHandle key) {
    std::vector<int> places;
    for (; key != dialog && key != DB_NULL_HANDLE; key = db_parent_key(key)) {
        places.push_back(db_key_index(key));
    }
    std::reverse(places.begin(), places.end());
    return places;
}

} // namespace

DBHandle ResourceNameIndex::find(DBHandle dialog, const char* name) {
    if (dialog != dialog_ || (!walk_only_ && !current())) {
        rebuild(dialog);
    }
    if (walk_only_) {
        DBHandle found = DB_NULL_HANDLE;
        _ui_mgr_descend_database(dialog, &found, _ui_krn_is_virtual, _ui_compare_comp_name,
                                 const_cast<char*>(name));
        return found;
    }
    const auto it = first_.find(name);
    return it != first_.end() ? it->second : DB_NULL_HANDLE;
}

bool ResourceNameIndex::current() const {
    return dialog_ != DB_NULL_HANDLE && db_path_epoch() == path_epoch_ &&
           db_value_epoch(uiattr::k_ClassId) == class_epoch_;
}

void ResourceNameIndex::added(DBHandle parent, DBHandle key) {
    if (dialog_ == DB_NULL_HANDLE || walk_only_) {
        return;
    }
    if (!db_key_is_valid(key) || db_parent_key(key) != parent || db_key_index(key) != db_num_subkeys(parent) - 1) {
        clear();
        return;
    }
    // The walk reaches the parent only through keys that are not virtual. The way up from the parent
    // of the key taken before was seen to be so, and only the builder's own keys came since.
    for (DBHandle up = parent;; up = db_parent_key(up)) {
        if (up == reached_ && up != DB_NULL_HANDLE) {
            break;
        }
        if (up == DB_NULL_HANDLE || _ui_krn_is_virtual(up)) {
            clear();
            return;
        }
        if (up == dialog_) {
            break;
        }
    }
    reached_ = parent;
    walk_only_ = !take(key, false);
    keep_epochs();
}

void ResourceNameIndex::clear() {
    dialog_ = DB_NULL_HANDLE;
    reached_ = DB_NULL_HANDLE;
    walk_only_ = false;
    first_.clear();
}

void ResourceNameIndex::rebuild(DBHandle dialog) {
    first_.clear();
    dialog_ = dialog;
    reached_ = DB_NULL_HANDLE;
    walk_only_ = !take(dialog, true);
    keep_epochs();
}

bool ResourceNameIndex::take(DBHandle top, bool in_order) {
    // What the visitor answers, without its report: false where the walk alone can answer.
    auto visit = [&](DBHandle key, bool& descend) {
        descend = false;
        if (_ui_krn_is_virtual(key)) {
            return true;
        }
        const int class_id = _ui_krn_get_class_id(key);
        if (class_id == -1 && !_ui_mgr_is_root(key)) {
            return false;
        }
        descend = true;
        if ((class_id & UI_CLASS_ID_MASK) == UI_CLASS_EXTERNAL_FILE) {
            return true;
        }
        const char* name = db_key_name(key);
        if (!name) {
            return false;
        }
        const auto [it, fresh] = first_.try_emplace(name, key);
        // Keys taken in one walk come in pre-order; a key added later may stand before an older one.
        if (!fresh && !in_order && it->second != key &&
            PlacesBelow(dialog_, key) < PlacesBelow(dialog_, it->second)) {
            it->second = key;
        }
        return true;
    };
    bool descend = false;
    if (!visit(top, descend)) {
        return false;
    }
    if (!descend) {
        return true;
    }
    std::vector<std::pair<DBHandle, int>> levels{{top, 0}};
    while (!levels.empty()) {
        auto& [parent, position] = levels.back();
        const DBHandle key = db_subkey_by_index(parent, position);
        if (key == DB_NULL_HANDLE) {
            levels.pop_back();
            continue;
        }
        ++position;
        if (!visit(key, descend)) {
            return false;
        }
        if (descend) {
            levels.push_back({key, 0});
        }
    }
    return true;
}

void ResourceNameIndex::keep_epochs() {
    path_epoch_ = db_path_epoch();
    class_epoch_ = db_value_epoch(uiattr::k_ClassId);
}
