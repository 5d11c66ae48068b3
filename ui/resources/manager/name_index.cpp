// The builder's index of one dialog resource's component names.
#include "ui/resources/manager/name_index.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_manager.h"

#include <algorithm>
#include <cstring>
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

uint32_t HashName(const char* name, size_t length) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) {
        hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
    }
    // Names often differ only in their last digits: mix those into the low bits the table uses.
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    return hash;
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
    const DBHandle* found = lookup(name);
    return found ? *found : DB_NULL_HANDLE;
}

const DBHandle* ResourceNameIndex::lookup(const char* name) const {
    if (count_ == 0) {
        return nullptr;
    }
    const size_t length = std::strlen(name);
    const uint32_t hash = HashName(name, length);
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.generation != generation_) {
            return nullptr;
        }
        if (slot.hash == hash && std::memcmp(names_.data() + slot.name, name, length + 1) == 0) {
            return &slot.key;
        }
    }
}

DBHandle& ResourceNameIndex::enter(const char* name, DBHandle key, bool& fresh) {
    // At most five eighths full, so that a look-up for a name not there stops soon.
    if ((count_ + 1) * 8 > slots_.size() * 5) {
        grow();
    }
    const size_t length = std::strlen(name);
    const uint32_t hash = HashName(name, length);
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.generation != generation_) {
            slot = {generation_, hash, static_cast<uint32_t>(names_.size()), key};
            names_.append(name, length + 1);
            ++count_;
            fresh = true;
            return slot.key;
        }
        if (slot.hash == hash && std::memcmp(names_.data() + slot.name, name, length + 1) == 0) {
            fresh = false;
            return slot.key;
        }
    }
}

void ResourceNameIndex::grow() {
    std::vector<Slot> old(std::max<size_t>(slots_.size() * 2, 64), Slot{0, 0, 0, DB_NULL_HANDLE});
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.generation != generation_) {
            continue;
        }
        size_t at = slot.hash & mask;
        while (slots_[at].generation == generation_) {
            at = (at + 1) & mask;
        }
        slots_[at] = slot;
    }
}

void ResourceNameIndex::forget_names() {
    // A new generation empties every slot at once; the table and the names' room are kept.
    names_.clear();
    count_ = 0;
    if (++generation_ == 0) {
        std::fill(slots_.begin(), slots_.end(), Slot{0, 0, 0, DB_NULL_HANDLE});
        generation_ = 1;
    }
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
    forget_names();
}

void ResourceNameIndex::rebuild(DBHandle dialog) {
    forget_names();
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
        bool fresh = false;
        DBHandle& first = enter(name, key, fresh);
        // Keys taken in one walk come in pre-order; a key added later may stand before an older one.
        if (!fresh && !in_order && first != key && PlacesBelow(dialog_, key) < PlacesBelow(dialog_, first)) {
            first = key;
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
