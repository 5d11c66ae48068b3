// Copying keys, subtrees and values, and moving keys to another parent.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/detail/store.h"

#include <cstring>

namespace {

// The key that the outermost db_copy of the current copy created.
DBHandle copy_in_progress = DB_NULL_HANDLE;

} // namespace

// Makes the target at the source's element count, then carries the elements across one at a time,
// reading with the source type's get and writing with the target type's put. Each side uses its
// own mask, so the two places may belong to different kinds of key. On a false return the target
// keeps the elements put so far.
bool db_copy_place(DBPlace& source, DBPlace& target) {
    const int count = (source.kind & DB_KIND_ARRAY) ? xar_count_safe(source.place) : 1;
    db_prepare_place(target, (source.kind & DB_KIND_ARRAY) ? count : 0);
    const DBTypeInfo* info = db_type_info(target.type);
    // The null source creates elements without contents, which the loop then fills. For an empty
    // array the count is 0: the target is still created and the loop does nothing.
    if (!info->create(target.place, nullptr, count, target.mask)) {
        _ui_msg_error(14, "DB: db_copy_node - Internal create method function failed");
        return false;
    }
    const DBTypeInfo* from = db_type_info(source.type);
    for (int m = 0; m < count; ++m) {
        int32_t integer = 0;
        void* temporary = &integer;
        if (!db_is_integer_kind(source.kind)) {
            // The size is asked for each element, since the texts of one array can differ in
            // length.
            temporary = db_scratch(db_element_read_size(source, m));
            if (temporary == nullptr) {
                _ui_msg_error(4, "DB: db_copy_node - failed to allocate memory");
                return false;
            }
        }
        if (!from->get(source.place, temporary, m, 0, source.mask)) {
            _ui_msg_error(4, "DB: db_copy_node - Internal get method function failed");
            return false;
        }
        const int base = source.kind & ~DB_KIND_ARRAY;
        // Integers go by value, texts as the text itself, doubles and addresses by their address.
        const void* value = temporary;
        if (db_is_integer_kind(source.kind) || source.kind == (DB_KIND_ARRAY | 1) ||
            source.kind == (DB_KIND_ARRAY | 6)) {
            std::memcpy(&integer, temporary, sizeof integer);
            value = db_int(integer);
        } else if (base == 3 || base == 4) {
            value = temporary;
        }
        if (!info->put(target.place, value, m, 0, target.mask)) {
            _ui_msg_error(4, "DB: db_copy_node - Internal put method function failed");
            return false;
        }
    }
    return true;
}

// Copies the key and its values but none of its subkeys: db_copy recurses for those, and
// db_reparent_key hands them over whole. The source's subkey count serves only as the new key's
// initial capacity, so 3 subkeys ask for 3, while none passes -1.
DBHandle db_copy_node(DBHandle parent, const char* name, int32_t keyclass, DBHandle source_handle) {
    DBKey* source = db_slot_key(source_handle);
    const int capacity = source ? source->subkey_count : -1;
    const DBHandle made = db_add_subkey_low(parent, name, keyclass, capacity > 0 ? capacity : -1);
    if (made == DB_NULL_HANDLE) {
        _ui_msg_error(4, "DB: db_copy_node - Failed to create new key");
        return DB_NULL_HANDLE;
    }
    // Looked up again because adding the key may have moved the source's record, which would leave
    // the earlier pointer dangling.
    source = db_decode_key(source_handle, "db_copy_node");
    if (source == nullptr) {
        return made;
    }
    DBKey* target = db_decode_key(made, "db_copy_node", "key_handle");
    if (target == nullptr) {
        return DB_NULL_HANDLE;
    }
    DBStore& s = db_store();

    // The source's values in order: names of a classed source, records otherwise.
    const bool classed_source = db_is_classed(source);
    int item_count = 0;
    int names[DB_MAX_VALUE_NAME];
    if (classed_source) {
        const DBKeyClass& klass = s.keyclasses[source->keyclass];
        for (int n = 0; n < DB_MAX_VALUE_NAME; ++n) {
            // A negative place means that the class does not hold the name.
            if (klass.place[n] >= 0) {
                names[item_count++] = n;
            }
        }
    } else {
        // names[i] and record i stay paired, which the copy loop relies on when it indexes the
        // source's records with the same i.
        for (int i = 0; i < source->value_count; ++i) {
            names[item_count++] = static_cast<DBValue*>(source->values)[i].name;
        }
    }
    if (!db_is_classed(target) && item_count > 0) {
        // Room for all items is taken at once because a handle allocated in the loop stores its
        // record's address, so the records must not move while more are filled in. value_count
        // restarts at 0 and counts only the records used, as skipped items take none.
        target->values = xar_alloc(item_count, sizeof(DBValue), 3);
        target->value_count = 0;
    }
    for (int i = 0; i < item_count; ++i) {
        const int n = names[i];
        DBPlace from;
        if (classed_source) {
            if (!db_classed_place(source, n, from)) {
                continue;
            }
        } else {
            const DBValue* record = &static_cast<DBValue*>(source->values)[i];
            // Read with the mask the decoded record is changed with: a direct key changes an Int1
            // through its low bit only, so the rest of a byte created true may still be set.
            if (!db_decode_value(record->handle, "db_copy_node", from)) {
                _ui_msg_error(4, "DB: db_copy_node - value_handle is not a value handle (%08x)",
                              record->handle);
                continue;
            }
        }
        DBPlace to;
        if (db_is_classed(target)) {
            const DBKeyClass& klass = s.keyclasses[target->keyclass];
            // A classed target can hold only the names of its class; other source values are left
            // out without a message.
            if (klass.place[n] < 0) {
                continue;
            }
            db_classed_place(target, n, to);
        } else {
            DBValue* record = &static_cast<DBValue*>(target->values)[target->value_count++];
            *record = DBValue{};
            record->type = int16_t(from.type);
            record->name = uint16_t(n);
            if (target->keyclass == DB_KC_DIRECT) {
                // With the direct keyclass number a value gets a slot of its own in the handle
                // table; otherwise its handle is built from the key and the name and takes no
                // slot.
                record->handle = db_alloc_handle(DB_SLOT_VALUE, record);
            } else {
                record->handle = db_classed_handle(target, n);
            }
            to.open(target, from.type, record->data.bytes, target->keyclass == DB_KC_DIRECT ? 1 : 0xFF);
        }
        if (!db_copy_place(from, to)) {
            return DB_NULL_HANDLE;
        }
    }
    return made;
}

// Copies a key with its whole subtree, depth first. There are two failure results: 0 when the
// source is null, no live key or the copy being made, and DB_NULL_HANDLE when a key could not be
// created. The recursion stops only on the second, so callers have to test for both.
DBHandle db_copy(DBHandle target_parent, const char* name, DBHandle source_handle) {
    // Ends a copy into the source's own subtree. Copying /a to /a/b creates b first, the walk over
    // a's subkeys then meets b, and the 0 returned here makes the loop pass over it instead of
    // copying b into itself forever.
    if (source_handle == DB_NULL_HANDLE || source_handle == copy_in_progress) {
        return 0;
    }
    DBKey* source = db_decode_key(source_handle, nullptr);
    if (source == nullptr) {
        return 0;
    }
    // The sign extension turns the stored keyclass into the caller's form: 0xFFFF becomes -1
    // (DB_DIRECT_KEY) and 0xFFFE becomes -2 (DB_DIRECT_KEYCLASS).
    const DBHandle made = db_copy_node(target_parent, name, int16_t(source->keyclass), source_handle);
    if (made == DB_NULL_HANDLE) {
        const char* path = db_key_path(target_parent);
        _ui_msg_error(4, "DB: db_copy - Could not create target key <%s%c%s>", path ? path : "", '/',
                      name ? name : "");
        // Cleared on failure too, or the next copy would not count as outermost.
        copy_in_progress = DB_NULL_HANDLE;
        return DB_NULL_HANDLE;
    }
    const bool outermost = copy_in_progress == DB_NULL_HANDLE;
    if (outermost) {
        copy_in_progress = made;
    }
    for (int i = 0;; ++i) {
        const DBHandle sub = db_subkey_by_index(source_handle, i);
        if (sub == DB_NULL_HANDLE) {
            break;
        }
        // The subkey's name is copied out: adding keys may move the record that holds it.
        const char* sub_name = db_key_name(sub);
        char own[DB_PATH_MAX + 1];
        std::strncpy(own, sub_name ? sub_name : "", DB_PATH_MAX);
        // strncpy writes no terminator when the name fills the buffer.
        own[DB_PATH_MAX] = 0;
        if (db_copy(made, own, sub) == DB_NULL_HANDLE) {
            _ui_msg_error(4, "DB: db_copy - Could not copy subkey <%s> to target", own);
            copy_in_progress = DB_NULL_HANDLE;
            return DB_NULL_HANDLE;
        }
    }
    if (outermost) {
        copy_in_progress = DB_NULL_HANDLE;
    }
    return made;
}

// Overwrites an existing value in place. Only the source's kind is read and it decides how
// elements are passed, so the target must take the same form. A failure midway leaves the new
// length and the elements already written.
int db_copy_value(DBHandle target, DBHandle source) {
    int kind = 0;
    int count = 0;
    int target_count = 0;
    if (!db_value_info(source, nullptr, nullptr, nullptr, &kind, nullptr, &count) ||
        !db_value_info(target, nullptr, nullptr, nullptr, nullptr, nullptr, &target_count)) {
        return 0;
    }
    if (kind & DB_KIND_ARRAY) {
        // Arrays are first brought to equal length: from 5 elements to a target of 3, two are
        // appended; from 2 to a target of 5, three are removed starting at position 2. Appended
        // elements get their contents in the loop below.
        if (target_count < count && !db_append_to_value_array(target, nullptr, count - target_count)) {
            return 0;
        }
        if (target_count > count && !db_remove_from_value_array(target, count, target_count - count)) {
            return 0;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (db_is_integer_kind(kind) || kind == (DB_KIND_ARRAY | 1) || kind == (DB_KIND_ARRAY | 6)) {
            int32_t integer = 0;
            if (db_inquire_value(source, &integer, i) == nullptr ||
                !db_modify_value(target, db_int(integer), i)) {
                return 0;
            }
        } else if (kind == 5 || kind == (DB_KIND_ARRAY | 5)) {
            // The address itself is copied, not what it points to, so both values then refer to
            // the same memory.
            void* address = nullptr;
            if (db_inquire_value(source, &address, i) == nullptr || !db_modify_value(target, &address, i)) {
                return 0;
            }
        } else {
            const void* value = db_inquire_value(source, nullptr, i);
            if (value == nullptr || !db_modify_value(target, value, i)) {
                return 0;
            }
        }
    }
    return 1;
}

// Moves a key by copying its node under the new parent, handing over the subkeys, and pointing the
// old handle at the new record. The key's handle and those of its subkeys therefore stay good, but
// values of a direct key are given new handles.
int db_reparent_key(DBHandle handle, DBHandle new_parent) {
    static const char* const op = "db_reparent_key";
    DBKey* key = db_slot_key(handle);
    if (key == nullptr) {
        return 0;
    }
    if (key->parent == new_parent) {
        _ui_msg_error(4, "%s: new parent and existing parent are the same", op);
        return 0;
    }
    // Under its own subtree the key would hold itself.
    for (DBHandle up = new_parent; up != DB_NULL_HANDLE;) {
        if (up == handle) {
            _ui_msg_error(4, "%s: new parent lies below the key", op);
            return 0;
        }
        const DBKey* above = db_slot_key(up);
        up = above ? above->parent : DB_NULL_HANDLE;
    }
    char name[DB_PATH_MAX + 1];
    std::strncpy(name, key->name, DB_PATH_MAX);
    name[DB_PATH_MAX] = 0;
    const DBHandle made = db_copy_node(new_parent, name, int16_t(key->keyclass), handle);
    if (made == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s: failed to copy node", op);
        return 0;
    }
    // Both records are fetched only now, as the copy may have moved the old one.
    key = db_slot_key(handle);
    DBKey* record = db_slot_key(made);
    // The new record's own array and name index are released before the old key's take their
    // place.
    freemem(record->subkeys);
    record->subkeys = key->subkeys;
    record->subkey_count = key->subkey_count;
    db_drop_name_index(record);
    record->name_index = key->name_index;
    // Emptied so that deleting the old record cannot take the handed-over subkeys with it.
    key->subkeys = nullptr;
    key->subkey_count = 0;
    key->name_index = 0;
    DBStore& s = db_store();
    // Subkeys name their parent by handle, so redirecting this slot is enough to attach them to
    // the new record.
    s.table[handle & DB_SLOT_MASK].address = record;
    db_release_handle(made);
    record->handle = handle;
    // The old record still carries the handle, which finds it in the old parent's array.
    db_delete_key_record(key, false);
    return 1;
}
