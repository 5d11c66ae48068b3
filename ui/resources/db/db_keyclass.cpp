// Keyclasses: value layouts shared by classed keys, made from template keys.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/detail/store.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// Puts the records in layout order: larger layout class first, then the smaller value name. Names
// are distinct within a key, so one word per record (class above, name below) orders them fully and
// the type table is read once per record instead of twice per comparison.
void SortForLayout(DBValue* records, int count) {
    std::vector<uint32_t> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const uint32_t layout = uint32_t(db_type_info(records[i].type)->layout_class) & 0xFFFFu;
        order[size_t(i)] = ((0xFFFFu - layout) << 16) | records[i].name;
    }
    std::vector<DBValue> sorted(static_cast<size_t>(count));
    std::vector<uint32_t> at(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        at[size_t(i)] = uint32_t(i);
    }
    std::sort(at.begin(), at.end(), [&](uint32_t a, uint32_t b) { return order[a] < order[b]; });
    for (int i = 0; i < count; ++i) {
        sorted[size_t(i)] = records[at[size_t(i)]];
    }
    std::copy(sorted.begin(), sorted.end(), records);
}

// A keyclass is about 2.4 KB and the toolkit's start alone makes one for each of its 39 classes:
// growing by forty at the first step keeps those in one block instead of seven copies of a growing one.
constexpr int32_t kKeyclassGrowth = 40;

DBKeyClass* AppendKeyClass() {
    DBStore& s = db_store();
    if (s.keyclass_count >= DB_KC_DIRECT_CLASS) {
        return nullptr;
    }
    if (s.keyclasses == nullptr) {
        s.keyclasses = static_cast<DBKeyClass*>(xar_alloc(1, sizeof(DBKeyClass), kKeyclassGrowth));
    } else if (xar_extend(&s.keyclasses, 1) == nullptr) {
        return nullptr;
    }
    if (s.keyclasses == nullptr) {
        return nullptr;
    }
    return &s.keyclasses[s.keyclass_count++];
}

} // namespace

int db_key_in_keyclass(DBHandle handle) {
    // Decoding alone would follow the slot of a deleted key.
    if (db_key_is_valid(handle) != 1) {
        return 0;
    }
    const DBKey* key = db_slot_key(handle);
    return key != nullptr && key->keyclass != DB_KC_DIRECT ? 1 : 0;
}

uint16_t db_key_keyclass(DBHandle handle) {
    if (db_key_is_valid(handle) != 1) {
        return DB_KC_DIRECT;
    }
    const DBKey* key = db_slot_key(handle);
    return key != nullptr ? key->keyclass : DB_KC_DIRECT;
}

int db_add_keyclass(DBHandle handle, uint16_t* number) {
    static const char* const op = "db_add_keyclass";
    DBKey* key = db_decode_key(handle, nullptr);
    if (key == nullptr) {
        _ui_msg_error(4, "DB: %s - invalid key handle %08x for source", op, handle);
        return 0;
    }
    if (key->keyclass != DB_KC_DIRECT) {
        // A key of the direct keyclass holds classed handles, not slots: it cannot be converted either.
        _ui_msg_error(4, "DB: %s - key %08x is a member of keyclass %d", op, handle,
                      int(int16_t(key->keyclass)));
        return 0;
    }
    DBStore& s = db_store();
    DBKeyClass* klass = AppendKeyClass();
    if (klass == nullptr) {
        _ui_msg_error(4, "DB: %s - too many keyclasses", op);
        return 0;
    }
    const uint16_t made = uint16_t(s.keyclass_count - 1);
    if (number) {
        *number = made;
    }
    std::memset(klass, 0, sizeof *klass);
    std::fill(std::begin(klass->place), std::end(klass->place), int16_t(-1));
    std::fill(std::begin(klass->type), std::end(klass->type), int8_t(-1));
    const int count = key->value_count;
    klass->names = static_cast<uint16_t*>(getmem(int32_t(sizeof(uint16_t)) * (count > 0 ? count : 1)));
    DBValue* records = static_cast<DBValue*>(key->values);
    if (count > 0) {
        SortForLayout(records, count);
    }
    int size = 0;
    int mask = 1;
    int base = -1;
    for (int i = 0; i < count; ++i) {
        const int name = records[i].name;
        const int type = records[i].type;
        klass->type[name] = int8_t(type);
        klass->names[i] = uint16_t(name);
        if (base < 0 && type != DB_Int1) {
            klass->place[name] = int16_t(size);
        } else {
            if (base < 0) {
                base = size;
            }
            klass->place[name] = int16_t(((size - base) << 8) | mask);
            if (mask == 0x80) {
                size += 1;
                mask = 1;
            } else {
                mask <<= 1;
            }
        }
        size += db_block_place_size(type);
        s.table[records[i].handle & DB_SLOT_MASK].address = &records[i];
    }
    klass->value_count = uint16_t(count);
    klass->data_size = uint16_t(size + 1);
    klass->bit_base = int16_t(base < 0 ? 0 : base);

    // The scratch member is a copy of the key in the new keyclass: its data block receives the
    // key's values, and the exchange below leaves the old records to be freed with it.
    const DBHandle dummy_handle = db_copy_node(key->parent, "__kcdummy", made, handle);
    DBKey* dummy = dummy_handle == DB_NULL_HANDLE ? nullptr : db_decode_key(dummy_handle, nullptr);
    if (dummy == nullptr) {
        _ui_msg_error(4, "DB: %s - invalid key handle %08x for dummy", op, handle);
        return 0;
    }
    key = db_decode_key(handle, nullptr);
    if (key == nullptr) {
        _ui_msg_error(4, "DB: %s - invalid key handle %08x for source", op, handle);
        return 0;
    }
    db_note_structure_change();
    std::swap(key->values, dummy->values);
    std::swap(key->value_count, dummy->value_count);
    key->keyclass = made;
    dummy->keyclass = DB_KC_DIRECT;
    db_delete_key_record(dummy, true);
    return 1;
}

uint16_t db_duplicate_keyclass(uint16_t number) {
    DBStore& s = db_store();
    if (number >= s.keyclass_count) {
        return 0xFFFF;
    }
    const DBKeyClass original = s.keyclasses[number];
    DBKeyClass* copy = AppendKeyClass();
    if (copy == nullptr) {
        return 0xFFFF;
    }
    *copy = original;
    const int32_t bytes = int32_t(sizeof(uint16_t)) * (original.value_count > 0 ? original.value_count : 1);
    copy->names = static_cast<uint16_t*>(getmem(bytes));
    std::memcpy(copy->names, original.names, size_t(bytes));
    return uint16_t(s.keyclass_count - 1);
}

int db_set_shared_values(uint16_t number, int count, const int32_t* names) {
    DBStore& s = db_store();
    if (number >= s.keyclass_count) {
        return 0;
    }
    db_note_structure_change();
    for (int i = 0; i < count; ++i) {
        if (names[i] >= 0 && names[i] < DB_MAX_VALUE_NAME) {
            s.keyclasses[number].place[names[i]] = -2;
        }
    }
    return 1;
}

int db_value_on_parent(DBHandle handle, int name) {
    DBKey* key = db_decode_key(handle, "db_value_on_parent", "key_handle");
    if (key == nullptr || key->keyclass >= DB_KC_DIRECT_CLASS || name < 0 || name >= DB_MAX_VALUE_NAME) {
        return 0;
    }
    return db_store().keyclasses[key->keyclass].place[name] == -2 ? 1 : 0;
}
