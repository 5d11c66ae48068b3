// Values of the three kinds of keys: records of direct keys and keys of the
// direct keyclass, data blocks of classed keys; value handles and every value
// operation.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/detail/store.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <deque>
#include <vector>

namespace {

// Turns value handles into open places and runs the type methods on them. A handle leads either to
// a record of an unclassed key or, by keyclass, to an offset in a classed key's data block;
// db_decode_value hides the difference behind DBPlace. A block keeps texts, addresses and arrays
// as 32-bit references into the shared cells, and DBPlace::close writes a changed address back.
// Records of direct keys are sorted by name and may move, so code that shifts them must then
// correct their addresses in the handle table.
struct Cells {
    std::deque<void*> slots{nullptr}; // reference 0 means no address
    std::vector<uint32_t> unused;
};
// Never destroyed: keys live to the end of the process and the toolkit's shut-down at exit still
// reads their cells after static objects are gone.
Cells& cells() {
    static Cells* c = new Cells;
    return *c;
}

DBValue* Records(const DBKey* key) {
    return static_cast<DBValue*>(key->values);
}

// A value that is not an array counts as 1 here, whereas ReadOpenPlace reports 0 for it.
int Count(const DBPlace& place) {
    if (!(place.kind & DB_KIND_ARRAY)) {
        return 1;
    }
    return xar_count_safe(place.place);
}

void* ArrayOf(const DBPlace& place) {
    return *static_cast<void**>(place.place);
}

// These stand in for a text value without a buffer, so that readers get an empty text and not
// null.
const char kEmpty[1] = "";
const char16_t kWideEmpty[1] = u"";

// Frees the strings of positions [first, first + n) of a string array.
void FreeStrings(void* array, int first, int n) {
    void** elements = static_cast<void**>(array);
    for (int i = first; i < first + n; ++i) {
        freemem_and_clear(&elements[i]);
    }
}

bool IsStringArray(int kind) {
    return kind == (DB_KIND_ARRAY | 3) || kind == (DB_KIND_ARRAY | 4);
}

// An integer value of kind Int32 (1), Int1 (6), Int8 (7) or Int16 (8) at its place, as an int32_t.
int32_t IntegerAt(int kind, const void* place, int int1_mask) {
    switch (kind) {
    case 6:
        return (*static_cast<const unsigned char*>(place) & int1_mask) ? 1 : 0;
    // Narrow integers keep their sign: a stored byte 0xFF reads as -1.
    case 7:
        return *static_cast<const int8_t*>(place);
    case 8: {
        int16_t v;
        std::memcpy(&v, place, sizeof v);
        return v;
    }
    default: {
        int32_t v;
        std::memcpy(&v, place, sizeof v);
        return v;
    }
    }
}

// Reads a value into out as db_retrieve_value does.
void RetrieveInto(const DBPlace& place, void* out, int int1_mask) {
    if (db_is_integer_kind(place.kind)) {
        *static_cast<int32_t*>(out) = IntegerAt(place.kind, place.place, int1_mask);
        return;
    }
    switch (place.kind) {
    case 2:
        std::memcpy(out, place.place, sizeof(double));
        break;
    case 3:
    case 4: {
        // The caller gets the address of the stored text, not a copy, so it holds only until the
        // value is next written or freed.
        const void* text = *static_cast<void**>(place.place);
        if (text == nullptr) {
            text = place.kind == 3 ? static_cast<const void*>(kEmpty) : static_cast<const void*>(kWideEmpty);
        }
        std::memcpy(out, &text, sizeof text);
        break;
    }
    default: // addresses and arrays
        std::memcpy(out, place.place, sizeof(void*));
        break;
    }
}

} // namespace

// Reference 0 and references past the end give null. A cell's address stays good while others are
// added, because growing a deque at its end does not move its elements.
void** db_cell(uint32_t ref) {
    Cells& c = cells();
    return ref == 0 || ref >= c.slots.size() ? nullptr : &c.slots[ref];
}

void db_cell_store(uint32_t* ref, void* address) {
    Cells& c = cells();
    // A non-zero reference must be one given out here since the last reset. A new address replaces
    // the old one in the same cell; null empties the cell, puts it up for reuse and sets the
    // reference to 0.
    if (*ref != 0) {
        if (address) {
            c.slots[*ref] = address;
        } else {
            c.slots[*ref] = nullptr;
            c.unused.push_back(*ref);
            *ref = 0;
        }
        return;
    }
    if (address == nullptr) {
        return;
    }
    // A first address takes the latest unused cell, or else a new one. In an empty store slots
    // holds only the entry for 0, so the first reference is 1.
    if (!c.unused.empty()) {
        *ref = c.unused.back();
        c.unused.pop_back();
    } else {
        *ref = uint32_t(c.slots.size());
        c.slots.push_back(nullptr);
    }
    c.slots[*ref] = address;
}

// Every reference given out so far becomes void, so the data blocks holding them must be gone or
// cleared as well. The addresses are dropped, not freed.
void db_cells_reset() {
    Cells& c = cells();
    c.slots.assign(1, nullptr);
    c.unused.clear();
}

// Both are zero before any constructor of a static object runs, so code that runs that early can
// use them.
constinit uint32_t db_name_writes[DB_MAX_VALUE_NAME] = {};
constinit uint32_t db_structure_changes = 0;

// Finds the value's name without opening it and without messages. A handle that leads nowhere
// yields -1; the operation that called this decodes the handle next and reports it.
void db_note_value_write(DBHandle value) {
    int name = -1;
    if (value != DB_NULL_HANDLE && (value & DB_CLASS_FLAG)) {
        const DBKey* key = db_slot_key(value);
        // Bits 20 to 30 of a classed handle carry the number: 0x00500000 in those bits is 5.
        const int n = int((value >> 20) & 0x7FF);
        // A key of the direct keyclass numbers its values by position.
        name = key == nullptr                        ? -1
               : key->keyclass != DB_KC_DIRECT_CLASS ? n
               : n < key->value_count                ? Records(key)[n].name
                                                     : -1;
    } else {
        const DBStore& s = db_store();
        const uint32_t slot = value & DB_SLOT_MASK;
        if (value != DB_NULL_HANDLE && int32_t(slot) < s.entries && s.table[slot].type == DB_SLOT_VALUE) {
            name = static_cast<const DBValue*>(s.table[slot].address)->name;
        }
    }
    db_note_name_write(name);
}

// Only texts, addresses and arrays in a data block go through a cell. Then place points at this
// object's own address member, so the object must not be moved or copied while open, and a method
// that changes the pointer changes only that member until close runs. Other values are worked on
// directly in the block or the record.
void DBPlace::open(DBKey* holder, int32_t value_type, void* raw, int value_mask) {
    key = holder;
    type = value_type;
    kind = db_type_kind(value_type);
    mask = value_mask;
    if (holder && db_is_classed(holder) && db_kind_is_address(kind)) {
        cell_ref = static_cast<uint32_t*>(raw);
        void** cell = db_cell(*cell_ref);
        address = cell ? *cell : nullptr;
        opened_address = address;
        place = &address;
    } else {
        place = raw;
    }
}

// Stores the address only when it changed: a value given its first text gets a cell here, and one
// that was freed gives its cell back. Clearing cell_ref makes a second call do nothing.
void DBPlace::close() {
    if (cell_ref) {
        if (address != opened_address) {
            db_cell_store(cell_ref, address);
        }
        cell_ref = nullptr;
    }
}

// The entry -2 in a keyclass means that the value is shared and lives further up, so the walk
// climbs parents until a keyclass says otherwise. The key it ends on may still not hold the name;
// ClassedHolder checks that. The name must be in range, as it indexes the keyclass arrays.
DBKey* db_shared_holder(DBKey* key, int name) {
    const DBStore& s = db_store();
    while (key && db_is_classed(key) && key->keyclass < s.keyclass_count &&
           s.keyclasses[key->keyclass].place[name] == -2) {
        key = db_slot_key(key->parent);
    }
    // A walk that ends on an unclassed key finds no value.
    return key && db_is_classed(key) && key->keyclass < s.keyclass_count ? key : nullptr;
}

namespace {

// The key that holds value name of a classed key and the keyclass's entry for it; null when the
// keyclass does not hold the name.
DBKey* ClassedHolder(DBKey* key, int name, int* entry, int* type) {
    if (name < 0 || name >= DB_MAX_VALUE_NAME) {
        return nullptr;
    }
    DBKey* holder = db_shared_holder(key, name);
    if (holder == nullptr) {
        return nullptr;
    }
    const DBKeyClass& klass = db_store().keyclasses[holder->keyclass];
    *entry = klass.place[name];
    *type = klass.type[name];
    return *entry < 0 || *type < 0 ? nullptr : holder;
}

// Where the holder's data block keeps the entry's value, and the mask an Int1 is read with.
unsigned char* ClassedRaw(const DBKey* holder, int entry, int type, int* mask) {
    const DBKeyClass& klass = db_store().keyclasses[holder->keyclass];
    auto* block = static_cast<unsigned char*>(holder->values);
    *mask = type == DB_Int1 ? entry & 0xFF : 0xFF;
    // An Int1 entry packs two numbers: the low byte is the bit mask and the rest is a byte offset
    // from the bit base. Entry 0x0204 is mask 0x04 in the byte at bit_base + 2. For the other
    // types the entry is the offset itself.
    return type == DB_Int1 ? block + klass.bit_base + (entry >> 8) : block + entry;
}

} // namespace

// The place is opened on the key that holds the value, which for a shared one is an ancestor, so a
// write through it is seen by the keys that share it. After true the kind may still be negative,
// which db_decode_value and db_write_value test.
bool db_classed_place(DBKey* key, int name, DBPlace& place) {
    int entry = -1;
    int type = -1;
    DBKey* holder = ClassedHolder(key, name, &entry, &type);
    if (holder == nullptr) {
        return false;
    }
    int mask = 0xFF;
    unsigned char* raw = ClassedRaw(holder, entry, type, &mask);
    place.open(holder, type, raw, mask);
    return true;
}

namespace {

// The key of a classed value handle, checked as every operation decodes it; null after the message.
DBKey* ClassedHandleKey(DBHandle value, const char* op) {
    const DBStore& s = db_store();
    DBKey* key = db_slot_key(value);
    if (key == nullptr || s.table[value & DB_SLOT_MASK].type != DB_SLOT_KEY) {
        _ui_msg_error(4, "DB: %s - can't find key for %s (%08x)", op, "classed value handle", value);
        return nullptr;
    }
    const int n = int((value >> 20) & 0x7FF);
    // The number in the handle is a position for the direct keyclass, checked here against the
    // count. For other keys it is a name, which ClassedHolder checks later, so only the keyclass
    // itself is tested.
    if (key->keyclass == DB_KC_DIRECT_CLASS) {
        if (n >= key->value_count) {
            _ui_msg_error(4, "DB: %s - index %d out of range (%d) in direct keyclass", op, n,
                          key->value_count);
            return nullptr;
        }
    } else if (key->keyclass >= s.keyclass_count) {
        _ui_msg_error(4, "DB: %s - invalid keyclass %d", op, int(key->keyclass));
        return nullptr;
    }
    return key;
}

} // namespace

// Opens the place behind either kind of handle; op names the caller in messages. A name that the
// keyclass does not hold, or a type without a kind, fails without a message.
bool db_decode_value(DBHandle value, const char* op, DBPlace& place) {
    DBStore& s = db_store();
    if (value != DB_NULL_HANDLE && (value & DB_CLASS_FLAG)) {
        DBKey* key = ClassedHandleKey(value, op);
        if (key == nullptr) {
            return false;
        }
        const int n = int((value >> 20) & 0x7FF);
        if (key->keyclass == DB_KC_DIRECT_CLASS) {
            DBValue* record = &Records(key)[n];
            place.open(key, record->type, record->data.bytes, 0xFF);
            return place.kind >= 0;
        }
        return db_classed_place(key, n, place) && place.kind >= 0;
    }
    const uint32_t slot = value & DB_SLOT_MASK;
    if (value == DB_NULL_HANDLE || int32_t(slot) >= s.entries || s.table[slot].type != DB_SLOT_VALUE ||
        s.table[slot].address == nullptr) {
        _ui_msg_error(4, "DB: %s - vh is not a value handle (%08x)", op, value);
        return false;
    }
    DBValue* record = static_cast<DBValue*>(s.table[slot].address);
    // No key is known from a record's handle, so place.key is null. Mask 1 goes with creation
    // under mask 0xFF: a true Int1 starts as 0xFF and reads as 1, and writing 0 leaves 0xFE, which
    // reads as 0.
    place.open(nullptr, record->type, record->data.bytes, 1);
    return place.kind >= 0;
}

// Frees what the value owns and leaves a null pointer, so that close then gives up the cell of a
// classed value. Addresses of kind 5 are not owned and stay as they are, and an array of them
// loses only the array.
void db_free_place(DBPlace& place) {
    void** slot = static_cast<void**>(place.place);
    if (place.kind == 3 || place.kind == 4) {
        freemem_and_clear(slot);
    } else if (place.kind & DB_KIND_ARRAY) {
        // The texts go first, since their pointers are in the array that is freed next.
        if (*slot && IsStringArray(place.kind)) {
            FreeStrings(*slot, 0, xar_count_safe(slot));
        }
        if (*slot) {
            xar_free(slot);
        }
        *slot = nullptr;
    }
}

// Brings a place to the state create expects and frees nothing, so an old value must go through
// db_free_place first. An array gets count elements, or stays null for a count of 0. An Int1 has
// only its mask's bits cleared, as other flags may share the byte.
void db_prepare_place(DBPlace& place, int count) {
    const DBTypeInfo* info = db_type_info(place.type);
    if (place.kind & DB_KIND_ARRAY) {
        void* array = count > 0 ? xar_alloc(count, info->element_size, info->growth) : nullptr;
        std::memcpy(place.place, &array, sizeof array);
    } else if (place.kind == 6) {
        *static_cast<unsigned char*>(place.place) &= uint8_t(~place.mask);
    } else if (db_kind_is_address(place.kind)) {
        // For a classed key this clears the pointer inside DBPlace, not the four-byte reference in
        // the block, which has no room for a pointer.
        std::memset(place.place, 0, sizeof(void*));
    } else {
        std::memset(place.place, 0, info->element_size);
    }
}

namespace {

// A shared read buffer grown to at least size bytes; null when memory fails.
void* GrowBuffer(void*& buffer, int32_t size) {
    if (size < 8) {
        size = 8;
    }
    if (buffer == nullptr || getmem_size(buffer) < size) {
        void* grown = buffer ? relocmem(buffer, size) : getmem(size);
        if (grown == nullptr) {
            return nullptr;
        }
        buffer = grown;
    }
    return buffer;
}

} // namespace

// One buffer serves all reads that go through here, so a result lasts only until the next such
// read.
void* db_scratch(int32_t size) {
    static void* buffer = nullptr;
    return GrowBuffer(buffer, size);
}

// Gives the bytes a get method writes for this element. The text abc needs 4 bytes, or 8 as wide
// characters; a missing text needs 2, enough for either terminator. Integers need four bytes
// because they are widened when read.
int32_t db_element_read_size(const DBPlace& place, int position) {
    const int base = place.kind & ~DB_KIND_ARRAY;
    const void* text = nullptr;
    if (base == 3 || base == 4) {
        if (place.kind & DB_KIND_ARRAY) {
            void* array = ArrayOf(place);
            text = array && position >= 0 && position < xar_count_safe(place.place)
                       ? static_cast<void**>(array)[position]
                       : nullptr;
        } else {
            text = *static_cast<void**>(place.place);
        }
        if (text == nullptr) {
            return 2;
        }
        return base == 3 ? int32_t(std::strlen(static_cast<const char*>(text)) + 1)
                         : int32_t(2 * (ct_wcslen(static_cast<const char16_t*>(text)) + 1));
    }
    if (base == 2) {
        return sizeof(double);
    }
    if (base == 5) {
        return sizeof(void*);
    }
    return sizeof(int32_t);
}

// Needs records sorted by name. The first probe assumes that the name equals its position, which
// hits at once when names run from 0 without gaps. On a miss position is the last record probed
// and may lie on either side of the gap: looking for 6 among 2, 5 and 9 probes 5, then 9, and ends
// at position 2. A key without values gives -1.
int db_find_value_index(const DBKey* key, int name, int* position) {
    const int count = key->values ? key->value_count : 0;
    if (count == 0) {
        *position = -1;
        return 0;
    }
    const DBValue* records = Records(key);
    int lo = 0;
    int hi = count - 1;
    int probe = name >= 0 && name < count ? name : (count - 1) / 2;
    for (;;) {
        const int at = records[probe].name;
        if (at == name) {
            *position = probe;
            return 1;
        }
        if (at < name) {
            lo = probe + 1;
        } else {
            hi = probe - 1;
        }
        if (lo > hi) {
            *position = probe;
            return 0;
        }
        probe = (lo + hi) / 2;
    }
}

void db_free_key_values(DBKey* key) {
    DBStore& s = db_store();
    if (db_is_classed(key)) {
        const DBKeyClass& klass = s.keyclasses[key->keyclass];
        for (int i = klass.value_count - 1; i >= 0; --i) {
            const int name = klass.names[i];
            // Values kept by a parent have a negative entry here and belong to that parent.
            // Numbers and bits own no memory and go with the block.
            if (klass.place[name] < 0 || !db_kind_is_address(db_type_kind(klass.type[name]))) {
                continue;
            }
            DBPlace place;
            place.open(key, klass.type[name], static_cast<unsigned char*>(key->values) + klass.place[name],
                       0xFF);
            db_free_place(place);
        }
        // The block goes last because the cell references of its values lie in it.
        freemem_and_clear(&key->values);
    } else if (key->values) {
        for (int i = key->value_count - 1; i >= 0; --i) {
            DBValue* record = &Records(key)[i];
            DBPlace place;
            place.open(key, record->type, record->data.bytes, 0xFF);
            db_free_place(place);
            // Only direct keys have table slots for their values; the direct keyclass builds its
            // handles from key and number.
            if (key->keyclass == DB_KC_DIRECT) {
                db_release_handle(record->handle);
            }
        }
        xar_free(&key->values);
        key->values = nullptr;
    }
    key->value_count = 0;
}

// Makes one value and returns its handle, or DB_NULL_HANDLE on failure. Classed keys fill the
// place their keyclass reserves, direct keys insert a record in name order, and the direct
// keyclass appends one. The count matters only for arrays and sets their first length.
DBHandle db_add_value(DBHandle key_handle, int name, int32_t type, const void* source, int count) {
    if (type < 0 || type >= DB_TYPE_COUNT) {
        _ui_msg_error(4, "DB: db_add_value - Class given does not exist (%d)", type);
        return DB_NULL_HANDLE;
    }
    DBKey* key = db_decode_key(key_handle, "db_add_value", "key_handle");
    if (key == nullptr) {
        return DB_NULL_HANDLE;
    }
    if (name < 0 || name >= DB_MAX_VALUE_NAME) {
        _ui_msg_error(4, "DB: %s: value name '%d' is out for range, must be between 0 and %d", "db_add_value",
                      name, DB_MAX_VALUE_NAME);
        return DB_NULL_HANDLE;
    }
    if (count < 0) {
        _ui_msg_error(4, "DB: db_add_value - Negative initial array size (%d)", count);
        return DB_NULL_HANDLE;
    }
    db_note_name_write(name);
    DBStore& s = db_store();
    if (db_is_classed(key)) {
        const DBKeyClass& klass = s.keyclasses[key->keyclass];
        // A shared value lives on a parent key; it cannot be added here.
        if (klass.place[name] < 0) {
            _ui_msg_error(4, "DB: db_add_value - can't add value %d to keyclass %d", name,
                          int(key->keyclass));
            return DB_NULL_HANDLE;
        }
        DBPlace place;
        db_classed_place(key, name, place);
        // The value it replaces is freed, so that nothing it owned is lost.
        db_free_place(place);
        db_prepare_place(place, count);
        if (!db_type_info(place.type)->create(place.place, source, count, place.mask)) {
            _ui_msg_error(14, "DB: db_add_value - Internal create method function failed");
            db_free_place(place);
            return DB_NULL_HANDLE;
        }
        return db_classed_handle(key, name);
    }
    int position = key->value_count;
    if (key->keyclass == DB_KC_DIRECT_CLASS) {
        // Names below the count are taken: with three values, 2 is refused and 3 is accepted. The
        // record goes at the end.
        if (name < key->value_count) {
            _ui_msg_error(4, "DB: db_add_value - value name (%d) already exists on key '%s'", name,
                          db_key_path(key_handle));
            return DB_NULL_HANDLE;
        }
    } else if (key->values && key->value_count > 0) {
        if (db_find_value_index(key, name, &position)) {
            const char* path = db_key_path(key->handle);
            _ui_msg_error(4, "DB: db_add_value - value name (%d) already exists on key '%s'", name,
                          path ? path : "");
            return DB_NULL_HANDLE;
        }
        // The search may have stopped just below the gap. Adding 10 to 2, 5 and 9 stops at
        // position 2, where 9 is smaller, so the record goes to 3; adding 6 stops at the same
        // place and stays there.
        if (Records(key)[position].name < name) {
            ++position;
        }
    } else {
        position = 0;
    }
    const DBValue* before = Records(key);
    if (key->values == nullptr) {
        key->values = xar_alloc(1, sizeof(DBValue), 3);
    } else if (xar_insert(&key->values, position, 1, nullptr) == nullptr) {
        return DB_NULL_HANDLE;
    }
    if (key->values == nullptr) {
        return DB_NULL_HANDLE;
    }
    ++key->value_count;
    DBValue* record = &Records(key)[position];
    *record = DBValue{};
    record->type = int16_t(type);
    record->name = uint16_t(name);
    if (key->keyclass == DB_KC_DIRECT) {
        record->handle = db_alloc_handle(DB_SLOT_VALUE, record);
        // Handle table entries hold record addresses. Records from the new one on have shifted,
        // and if the array moved all of them have, so each gets its new address.
        const int from = Records(key) == before ? position : 0;
        for (int i = from; i < key->value_count; ++i) {
            s.table[Records(key)[i].handle & DB_SLOT_MASK].address = &Records(key)[i];
        }
    } else {
        record->handle = db_classed_handle(key, name);
    }
    DBPlace place;
    place.open(key, type, record->data.bytes, 0xFF);
    db_prepare_place(place, count);
    if (!db_type_info(type)->create(place.place, source, count, place.mask)) {
        _ui_msg_error(14, "DB: db_add_value - Internal create method function failed");
        // Undoes the insert in an order that matters: the place and the handle are released while
        // the record still exists, then the record is removed, and the records that slide back get
        // their addresses corrected.
        db_free_place(place);
        if (key->keyclass == DB_KC_DIRECT) {
            db_release_handle(record->handle);
        }
        xar_remove(&key->values, position, 1);
        --key->value_count;
        for (int i = position; key->keyclass == DB_KC_DIRECT && i < key->value_count; ++i) {
            s.table[Records(key)[i].handle & DB_SLOT_MASK].address = &Records(key)[i];
        }
        return DB_NULL_HANDLE;
    }
    return record->handle;
}

namespace {

// Adds the values one at a time: the path that reports each refusal.
int AddEach(DBHandle key_handle, const DBNewValue* values, int n) {
    for (int i = 0; i < n; ++i) {
        // Stops at the first refusal; the values added before it stay on the key.
        if (db_add_value(key_handle, values[i].name, values[i].type, values[i].source, values[i].count) ==
            DB_NULL_HANDLE) {
            return 0;
        }
    }
    return 1;
}

// A key of the direct keyclass keeps its values in the order added, each name at least the count
// before it: a batch that keeps to that is appended with one growth of the records, one value made
// after another as db_add_value makes it; any other batch goes one value at a time.
int AddToDirectClass(DBKey* key, DBHandle key_handle, const DBNewValue* values, int n) {
    const int old_count = key->value_count;
    for (int i = 0; i < n; ++i) {
        // Tested for the whole batch before anything changes. With three values present the
        // batch's names must be at least 3, 4, 5 and so on.
        if (values[i].name < old_count + i) {
            return AddEach(key_handle, values, n);
        }
    }
    if (key->values == nullptr) {
        key->values = xar_alloc(n, sizeof(DBValue), 3);
    } else if (xar_extend(&key->values, n) == nullptr) {
        return 0;
    }
    if (key->values == nullptr) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        const DBNewValue& v = values[i];
        db_note_name_write(v.name);
        DBValue* record = &Records(key)[old_count + i];
        *record = DBValue{};
        record->type = int16_t(v.type);
        record->name = uint16_t(v.name);
        record->handle = db_classed_handle(key, v.name);
        key->value_count = int16_t(old_count + i + 1);
        DBPlace place;
        place.open(key, v.type, record->data.bytes, 0xFF);
        db_prepare_place(place, v.count);
        if (!db_type_info(v.type)->create(place.place, v.source, v.count, place.mask)) {
            _ui_msg_error(14, "DB: db_add_value - Internal create method function failed");
            db_free_place(place);
            // A failed create takes it and the batch's later values out of the key again, so the key
            // holds only the values made before it.
            xar_remove(&key->values, old_count + i, n - i);
            key->value_count = int16_t(old_count + i);
            return 0;
        }
    }
    return 1;
}

} // namespace

// Returns 1 when all were added, 0 when an addition failed, and -1 when nothing was done: the key
// is not valid or db_add_value would refuse one of the values. After -1 the caller can add them
// one by one and so get the message for the one at fault.
int db_add_values(DBHandle key_handle, const DBNewValue* values, int n) {
    DBKey* key = db_decode_key(key_handle, nullptr);
    if (key == nullptr) {
        return -1;
    }
    if (n <= 0) {
        return 1;
    }
    // Anything db_add_value would refuse (a bad type, name or count, a name the batch repeats or a
    // key of direct values holds) leaves the whole batch to the caller.
    const bool direct = key->keyclass == DB_KC_DIRECT;
    std::bitset<DB_MAX_VALUE_NAME> seen;
    int position = 0;
    for (int i = 0; i < n; ++i) {
        const DBNewValue& v = values[i];
        if (v.type < 0 || v.type >= DB_TYPE_COUNT || v.name < 0 || v.name >= DB_MAX_VALUE_NAME || v.count < 0 ||
            seen.test(size_t(v.name)) || (direct && db_find_value_index(key, v.name, &position))) {
            return -1;
        }
        seen.set(size_t(v.name));
    }
    if (key->keyclass == DB_KC_DIRECT_CLASS) {
        return AddToDirectClass(key, key_handle, values, n);
    }
    // The merge below needs existing sorted records and handles in the table, which only a direct
    // key with values has. Others go one value at a time.
    if (!direct || key->values == nullptr) {
        return AddEach(key_handle, values, n);
    }
    DBStore& s = db_store();
    const int old_count = key->value_count;
    const DBValue* before = Records(key);
    if (xar_extend(&key->values, n) == nullptr) {
        return 0;
    }
    // Merge the new names into the sorted records from the back, each record moving once.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        order[size_t(i)] = i;
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return values[a].name < values[b].name; });
    // Maps the position in the batch to the record made for it, because the later passes run in
    // the order asked for, not by name.
    std::vector<int> slot_of(static_cast<size_t>(n));
    DBValue* records = Records(key);
    int from = old_count - 1;
    int to = old_count + n - 1;
    for (int k = n - 1; k >= 0; --k) {
        const int name = values[order[size_t(k)]].name;
        // Example: records 2, 5, 9 and a batch of 7, 3. The 9 moves to the last slot, 7 goes
        // before it, 5 moves to the middle, 3 goes before it and 2 never moves. Going from the
        // back, no record is overwritten before it has been copied.
        while (from >= 0 && records[from].name > name) {
            records[to--] = records[from--];
        }
        slot_of[size_t(order[size_t(k)])] = to;
        records[to] = DBValue{};
        records[to].type = int16_t(values[order[size_t(k)]].type);
        records[to].name = uint16_t(name);
        --to;
    }
    key->value_count = int16_t(old_count + n);
    // Handles are taken in the order the values were asked for, as one call after another would.
    for (int i = 0; i < n; ++i) {
        db_note_name_write(values[i].name);
        DBValue* record = &records[slot_of[size_t(i)]];
        record->handle = db_alloc_handle(DB_SLOT_VALUE, record);
    }
    // Records below the first new one stay where they were unless the array moved.
    const int first = records == before ? slot_of[size_t(order[0])] : 0;
    for (int i = first; i < key->value_count; ++i) {
        s.table[records[i].handle & DB_SLOT_MASK].address = &records[i];
    }
    // Only now are the contents made, with records and handles in their final places, as the open
    // place points into the record.
    for (int i = 0; i < n; ++i) {
        DBValue* record = &records[slot_of[size_t(i)]];
        DBPlace place;
        place.open(key, record->type, record->data.bytes, 0xFF);
        db_prepare_place(place, values[i].count);
        if (!db_type_info(record->type)->create(place.place, values[i].source, values[i].count, place.mask)) {
            _ui_msg_error(14, "DB: db_add_value - Internal create method function failed");
            // A failed create takes it and the batch's later values out of the key again, so the key
            // holds only the values made before it.
            for (int j = n - 1; j >= i; --j) {
                int gone = 0;
                db_find_value_index(key, values[j].name, &gone);
                if (j == i) {
                    db_free_place(place);
                }
                db_release_handle(Records(key)[gone].handle);
                xar_remove(&key->values, gone, 1);
                --key->value_count;
            }
            for (int k = 0; k < key->value_count; ++k) {
                s.table[Records(key)[k].handle & DB_SLOT_MASK].address = &Records(key)[k];
            }
            return 0;
        }
    }
    return 1;
}

int db_del_value(DBHandle key_handle, int name) {
    DBKey* key = db_decode_key(key_handle, "db_del_value", "key_handle");
    if (key == nullptr) {
        return 0;
    }
    // The later values of a direct-class key move down a position.
    db_note_structure_change();
    // A classed key's values are fixed by its keyclass, so none can be taken away.
    if (db_is_classed(key)) {
        _ui_msg_error(4, "DB: db_del_value - illegal for classed key");
        return 0;
    }
    // With the direct keyclass the name is taken as the position itself; a direct key has to
    // search for it.
    int position = name;
    if (key->keyclass == DB_KC_DIRECT) {
        if (!db_find_value_index(key, name, &position)) {
            return 0;
        }
    } else if (name < 0 || name >= key->value_count) {
        return 0;
    }
    DBValue* record = &Records(key)[position];
    {
        DBPlace place;
        place.open(key, record->type, record->data.bytes, 0xFF);
        db_free_place(place);
    }
    if (key->keyclass == DB_KC_DIRECT) {
        db_release_handle(record->handle);
    }
    xar_remove(&key->values, position, 1);
    --key->value_count;
    if (key->keyclass == DB_KC_DIRECT) {
        DBStore& s = db_store();
        // The later records moved down by one, so their handles must be given the new addresses.
        for (int i = position; i < key->value_count; ++i) {
            s.table[Records(key)[i].handle & DB_SLOT_MASK].address = &Records(key)[i];
        }
    }
    return 1;
}

// Deletes several values of a direct key at once; other keys give 0. Names that the key does not
// hold, that repeat or that are out of range are passed over, and the result is still 1.
int db_del_values(DBHandle key_handle, const int* names, int n) {
    DBKey* key = db_decode_key(key_handle, "db_del_values", "key_handle");
    if (key == nullptr || key->keyclass != DB_KC_DIRECT || n < 0 || (n > 0 && names == nullptr)) {
        return 0;
    }
    if (n == 0 || key->values == nullptr) {
        return 1;
    }
    std::bitset<DB_MAX_VALUE_NAME> gone;
    for (int i = 0; i < n; ++i) {
        if (names[i] >= 0 && names[i] < DB_MAX_VALUE_NAME) {
            gone.set(size_t(names[i]));
        }
    }
    db_note_structure_change();
    // One pass: each kept record moves down once, and only the moved ones are told their place.
    DBStore& s = db_store();
    DBValue* records = Records(key);
    int kept = 0;
    for (int i = 0; i < key->value_count; ++i) {
        DBValue& record = records[i];
        if (record.name < DB_MAX_VALUE_NAME && gone.test(record.name)) {
            DBPlace place;
            place.open(key, record.type, record.data.bytes, 0xFF);
            db_free_place(place);
            db_release_handle(record.handle);
            continue;
        }
        // Deleting 5 from 2, 5, 7, 9 moves 7 to position 1 and 9 to position 2, while 2 stays
        // untouched.
        if (kept != i) {
            records[kept] = record;
            s.table[records[kept].handle & DB_SLOT_MASK].address = &records[kept];
        }
        ++kept;
    }
    if (kept != key->value_count) {
        // What is left at the end are copies of records that moved down, or records already
        // released, so it is cut off without freeing anything.
        xar_remove(&key->values, kept, key->value_count - kept);
        key->value_count = int16_t(kept);
    }
    return 1;
}

DBHandle db_value_by_name(DBHandle key_handle, int name) {
    DBKey* key = db_decode_key(key_handle, "db_value_by_name", "key_handle");
    if (key == nullptr) {
        return DB_NULL_HANDLE;
    }
    if (db_is_classed(key)) {
        // Only whether the keyclass holds it: no place is opened.
        int entry = -1;
        int type = -1;
        // The handle names the key asked for, not the ancestor that may hold a shared value; each
        // later use walks up again.
        return ClassedHolder(key, name, &entry, &type) != nullptr ? db_classed_handle(key, name)
                                                                  : DB_NULL_HANDLE;
    }
    if (key->keyclass == DB_KC_DIRECT_CLASS) {
        return name >= 0 && name < key->value_count ? Records(key)[name].handle : DB_NULL_HANDLE;
    }
    int position;
    return db_find_value_index(key, name, &position) ? Records(key)[position].handle : DB_NULL_HANDLE;
}

DBHandle db_value_by_index(DBHandle key_handle, int position) {
    DBKey* key = db_decode_key(key_handle, "db_value_by_index");
    if (key == nullptr) {
        return DB_NULL_HANDLE;
    }
    // A negative position is read as the first; one past the end gives DB_NULL_HANDLE.
    if (position < 0) {
        position = 0;
    }
    if (position >= key->value_count) {
        return DB_NULL_HANDLE;
    }
    if (db_is_classed(key)) {
        return db_classed_handle(key, db_store().keyclasses[key->keyclass].names[position]);
    }
    return Records(key)[position].handle;
}

namespace {

// The kind, element size and count of a decoded value.
void Tsc(const DBPlace& place, int* kind, int* element_size, int* count) {
    if (kind) {
        *kind = place.kind;
    }
    if (element_size) {
        *element_size = db_type_info(place.type)->element_size;
    }
    if (count) {
        *count = Count(place);
    }
}

} // namespace

DBHandle db_value_by_name_and_get_tsc(DBHandle key_handle, int name, int* kind, int* element_size,
                                      int* count) {
    static const char* const op = "db_value_by_name_and_get_tsc";
    if (db_decode_key(key_handle, op, "key_handle") == nullptr) {
        return DB_NULL_HANDLE;
    }
    const DBHandle value = db_value_by_name(key_handle, name);
    if (value == DB_NULL_HANDLE) {
        _ui_msg_info(4, "DB: %s - Could not find value number [%d]", op, name);
        return DB_NULL_HANDLE;
    }
    DBPlace place;
    if (!db_decode_value(value, op, place)) {
        _ui_msg_error(4, "DB: %s - value_handle is not a value handle (%08x)", op, value);
        return DB_NULL_HANDLE;
    }
    Tsc(place, kind, element_size, count);
    return value;
}

// Finds, describes and reads a value in one call. An array is only described, and all three out
// pointers are then required. A text comes back as a new buffer that the caller must free, its
// address stored in destination; other values are copied there. For a value that is not an array,
// element_size and count are not written.
DBHandle db_value_by_name_get_tscv(DBHandle key_handle, int name, void* destination, int* kind,
                                   int* element_size, int* count) {
    static const char* const op = "db_value_by_name_get_tscv";
    if (kind) {
        *kind = -1;
    }
    if (db_decode_key(key_handle, op, "key_handle") == nullptr) {
        return DB_NULL_HANDLE;
    }
    const DBHandle value = db_value_by_name(key_handle, name);
    if (value == DB_NULL_HANDLE) {
        _ui_msg_info(4, "DB: %s - Could not find value number [%d]", op, name);
        return DB_NULL_HANDLE;
    }
    DBPlace place;
    if (!db_decode_value(value, op, place)) {
        _ui_msg_error(4, "DB: %s - value_handle is not a value handle (%08x)", op, value);
        return DB_NULL_HANDLE;
    }
    if (kind) {
        *kind = place.kind;
    }
    if (place.kind & DB_KIND_ARRAY) {
        if (kind == nullptr || element_size == nullptr || count == nullptr) {
            return DB_NULL_HANDLE;
        }
        Tsc(place, kind, element_size, count);
        return value;
    }
    if (destination == nullptr) {
        // Read all the same, into this call's own buffer, so that a value that cannot be read fails here.
        static void* shared = nullptr;
        void* buffer = GrowBuffer(shared, db_element_read_size(place, 0));
        if (buffer == nullptr || !db_type_info(place.type)->get(place.place, buffer, 0, 0, place.mask)) {
            _ui_msg_error(4, place.kind == 3 || place.kind == 4
                                 ? "DB:  db_value_by_name_get_tscv - get method function failed"
                                 : "DB: db_inquire_value - Internal get method function failed");
            return DB_NULL_HANDLE;
        }
        return value;
    }
    if (place.kind == 3 || place.kind == 4) {
        void* copy = getmem(db_element_read_size(place, 0));
        if (copy == nullptr || !db_type_info(place.type)->get(place.place, copy, 0, 0, place.mask)) {
            _ui_msg_error(4, "DB:  db_value_by_name_get_tscv - get method function failed");
            freemem(copy);
            std::memset(destination, 0, sizeof(void*));
            return DB_NULL_HANDLE;
        }
        std::memcpy(destination, &copy, sizeof copy);
        return value;
    }
    if (!db_type_info(place.type)->get(place.place, destination, 0, 0, place.mask)) {
        _ui_msg_error(4, "DB: db_inquire_value - Internal get method function failed");
        std::memset(destination, 0, place.kind == 2 ? sizeof(double) : sizeof(int32_t));
        return DB_NULL_HANDLE;
    }
    return value;
}

// Copies one value or array element out. With a null destination the result is in the shared
// scratch buffer and lasts until the next such read; otherwise the destination must have room for
// db_element_read_size bytes. The position counts only for arrays.
void* db_inquire_value(DBHandle value, void* destination, int position) {
    DBPlace place;
    if (!db_decode_value(value, "db_inquire_value", place)) {
        return nullptr;
    }
    if (place.kind & DB_KIND_ARRAY) {
        if (position < 0 || position >= Count(place)) {
            _ui_msg_error(4, "DB: db_inquire_value - Bad array index (%d)", position);
            return nullptr;
        }
    } else {
        position = 0;
    }
    if (destination == nullptr) {
        destination = db_scratch(db_element_read_size(place, position));
        if (destination == nullptr) {
            _ui_msg_error(4, "DB: db_inquire_value - failed to allocate memory");
            return nullptr;
        }
    }
    if (!db_type_info(place.type)->get(place.place, destination, position, 0, place.mask)) {
        _ui_msg_error(4, "DB: db_inquire_value - Internal get method function failed");
        return nullptr;
    }
    return destination;
}

void* db_inquire_value_by_name(DBHandle key, int name, void* destination, int position) {
    const DBHandle value = db_value_by_name(key, name);
    if (value == DB_NULL_HANDLE) {
        _ui_msg_error(4, "DB: db_inquire_value_by_name - Value given does not exist [%d]", name);
        return nullptr;
    }
    return db_inquire_value(value, destination, position);
}

// Like db_inquire_value, except that with a destination a text is returned as a new buffer, owned
// by the caller, whose address is stored in destination. With a null destination the text stays in
// the scratch buffer.
void* db_inquire_value_copy(DBHandle value, void* destination, int position) {
    if (destination == nullptr) {
        return db_inquire_value(value, nullptr, position);
    }
    int kind = 0;
    {
        DBPlace place;
        if (!db_decode_value(value, "db_inquire_value_copy", place)) {
            return nullptr;
        }
        kind = place.kind;
    }
    const int base = kind & ~DB_KIND_ARRAY;
    if (base < 1 || base > 8) {
        return nullptr;
    }
    if (base != 3 && base != 4) {
        return db_inquire_value(value, destination, position);
    }
    const void* text = db_inquire_value(value, nullptr, position);
    if (text == nullptr) {
        return nullptr;
    }
    const size_t bytes = base == 3 ? std::strlen(static_cast<const char*>(text)) + 1
                                   : 2 * (ct_wcslen(static_cast<const char16_t*>(text)) + 1);
    void* copy = getmem(int32_t(bytes));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, text, bytes);
    std::memcpy(destination, &copy, sizeof copy);
    return copy;
}

// Copies the first count elements to slots that lie stride bytes apart: with stride 16, element 2
// goes to offset 32. Text slots receive pointers to new buffers that the caller must free. An
// element that cannot be read ends the copy with -1, and those before it stay written.
int db_copy_array_out(DBHandle value, void* destination, int kind, int stride, int count) {
    const int base = kind & ~DB_KIND_ARRAY;
    if (base < 1 || base > 8) {
        return -1;
    }
    auto* out = static_cast<unsigned char*>(destination);
    for (int i = 0; i < count; ++i) {
        void* slot = out + ptrdiff_t(i) * stride;
        if (base == 3 || base == 4) {
            // The pointer goes through a local slot, so the caller's slot changes only when the
            // copy was made.
            char scratch_slot[sizeof(void*)];
            if (db_inquire_value_copy(value, scratch_slot, i) == nullptr) {
                return -1;
            }
            std::memcpy(slot, scratch_slot, sizeof(void*));
        } else if (db_inquire_value(value, slot, i) == nullptr) {
            return -1;
        }
    }
    return 0;
}

void* db_retrieve_value(DBHandle value, void* out) {
    DBPlace place;
    if (!db_decode_value(value, "db_retrieve_value", place)) {
        return nullptr;
    }
    if (out) {
        RetrieveInto(place, out, place.mask);
    }
    // Here place.place points at a member of the local DBPlace, which is gone after the return, so
    // the cell itself is handed out.
    if (place.cell_ref) {
        // A classed text, address or array: the caller sees the address cell, not the reference.
        static void* none = nullptr;
        void** cell = db_cell(*place.cell_ref);
        // A value without an address has no cell; the caller then gets the address of a null
        // pointer, which it can read like a cell.
        return cell ? static_cast<void*>(cell) : static_cast<void*>(&none);
    }
    // This points into the record or the data block and is void once the records move or the block
    // is freed.
    return place.place;
}

namespace {

// The tail of a by-name read once the value's place is open: out, kind, element size and count as
// db_retrieve_value_and_info hands them out.
void ReadOpenPlace(const DBPlace& place, const DBKey* key, void* out, int* kind, int* element_size,
                   int* count) {
    const int size = db_type_info(place.type)->element_size;
    const bool array = place.kind & DB_KIND_ARRAY;
    const int n = array ? Count(place) : 0;
    if (out) {
        if (array) {
            void* address = n == 0 || size == 0 ? nullptr : ArrayOf(place);
            std::memcpy(out, &address, sizeof address);
        } else {
            // place.key is null when the value came through a record's handle, so the key passed
            // in decides. An Int1 in a record is read through bit 0, whichever mask it was opened
            // with.
            RetrieveInto(place, out, db_is_classed(place.key ? place.key : key) ? place.mask : 1);
        }
    }
    if (kind) {
        *kind = place.kind;
    }
    if (element_size) {
        *element_size = size;
    }
    if (count) {
        *count = n;
    }
}

// Opens the place of the key's value name; false, without a message, when the key holds no such value.
bool OpenByName(DBKey* key, int name, const char* op, DBPlace& place) {
    if (db_is_classed(key)) {
        return db_classed_place(key, name, place) && place.kind >= 0;
    }
    DBHandle value = DB_NULL_HANDLE;
    int position;
    if (key->keyclass == DB_KC_DIRECT_CLASS) {
        value = name >= 0 && name < key->value_count ? Records(key)[name].handle : DB_NULL_HANDLE;
    } else if (db_find_value_index(key, name, &position)) {
        value = Records(key)[position].handle;
    }
    return value != DB_NULL_HANDLE && db_decode_value(value, op, place);
}

} // namespace

// Success returns 0, not the value's handle; failure returns DB_NULL_HANDLE.
DBHandle db_retrieve_value_and_info(DBHandle key_handle, int name, void* out, int* kind, int* element_size,
                                    int* count) {
    static const char* const op = "db_retrieve_value_and_info";
    DBKey* key = db_decode_key(key_handle, op, "key_handle");
    if (key == nullptr) {
        return DB_NULL_HANDLE;
    }
    // One lookup when the value is there; a missing one is told apart from one that does not open.
    DBPlace place;
    if (!OpenByName(key, name, op, place)) {
        // The second search runs only after a failure, to choose whether the missing value is
        // reported. Classed keys get no message.
        if (!db_is_classed(key) && db_value_by_name(key_handle, name) == DB_NULL_HANDLE) {
            _ui_msg_info(4, "DB: %s - Could not find value number [%d]", op, name);
        }
        return DB_NULL_HANDLE;
    }
    ReadOpenPlace(place, key, out, kind, element_size, count);
    return 0;
}

// The kernel reads attributes through here many times an action: the whole path is inlined.
__attribute__((flatten)) int db_read_value(DBHandle key_handle, int name, void* out, int* kind, int* count) {
    DBKey* key = db_decode_key(key_handle, "db_value_by_name", "key_handle");
    if (key == nullptr) {
        return -1;
    }
    // Most reads are integers: read from the record or the data block, no place opened.
    if (key->keyclass == DB_KC_DIRECT) {
        int position = -1;
        if (!db_find_value_index(key, name, &position)) {
            return -1;
        }
        const DBValue& record = Records(key)[position];
        const int value_kind = db_type_kind(record.type);
        if (value_kind < 0) {
            return -1;
        }
        // Other kinds leave this block and are looked up again through OpenByName at the end.
        if (db_is_integer_kind(value_kind)) {
            if (out) {
                *static_cast<int32_t*>(out) = IntegerAt(value_kind, record.data.bytes, 1);
            }
            if (kind) {
                *kind = value_kind;
            }
            if (count) {
                *count = 0;
            }
            return 0;
        }
    } else if (db_is_classed(key)) {
        int entry = -1;
        int type = -1;
        DBKey* holder = ClassedHolder(key, name, &entry, &type);
        const int value_kind = holder != nullptr ? db_type_kind(type) : -1;
        if (holder == nullptr || value_kind < 0) {
            return -1;
        }
        int mask = 0xFF;
        unsigned char* raw = ClassedRaw(holder, entry, type, &mask);
        if (db_kind_is_address(value_kind)) {
            // A text, an address or an array: the data block holds the reference of its cell.
            void** cell = db_cell(*reinterpret_cast<const uint32_t*>(raw));
            void* address = cell != nullptr ? *cell : nullptr;
            int n = 0;
            if (value_kind & DB_KIND_ARRAY) {
                n = xar_count_safe(&address);
                if (n == 0 || db_type_info(type)->element_size == 0) {
                    address = nullptr;
                }
            } else if (address == nullptr && value_kind != 5) {
                // A missing address of kind 5 stays null; only texts get the shared empty string.
                address = value_kind == 3 ? const_cast<char*>(kEmpty)
                                          : static_cast<void*>(const_cast<char16_t*>(kWideEmpty));
            }
            if (out) {
                std::memcpy(out, &address, sizeof address);
            }
            if (kind) {
                *kind = value_kind;
            }
            if (count) {
                *count = n;
            }
            return 0;
        }
        // Of the built-in types only Float gets here, as it is neither an integer nor kept in a
        // cell.
        if (!db_is_integer_kind(value_kind)) {
            DBPlace place;
            place.open(holder, type, raw, mask);
            ReadOpenPlace(place, key, out, kind, nullptr, count);
            return 0;
        }
        if (out) {
            *static_cast<int32_t*>(out) = IntegerAt(value_kind, raw, mask);
        }
        if (kind) {
            *kind = value_kind;
        }
        if (count) {
            *count = 0;
        }
        return 0;
    }
    // Reached by keys of the direct keyclass and by values of direct keys that are not integers.
    DBPlace place;
    if (!OpenByName(key, name, "db_retrieve_value_and_info", place)) {
        return -1;
    }
    ReadOpenPlace(place, key, out, kind, nullptr, count);
    return 0;
}

namespace {

// db_modify_value's work once the value's place is open.
int WriteOpenPlace(DBPlace& place, const void* new_value, int position) {
    // An integer travels in the pointer itself, so null is a valid 0 for those kinds and missing
    // data for the rest.
    if (new_value == nullptr && !db_is_integer_kind(place.kind)) {
        _ui_msg_error(4, "DB: db_modify_value - NULL pointer given as address for data");
        return 0;
    }
    if (place.kind & DB_KIND_ARRAY) {
        if (position < 0 || position >= Count(place)) {
            _ui_msg_error(4, "DB: db_modify_value - Bad array index given (%d)", position);
            return 0;
        }
    } else {
        position = 0;
    }
    // A put may replace the buffer of a text; for a classed key the new address is in the place
    // until close stores it in the cell.
    if (!db_type_info(place.type)->put(place.place, new_value, position, 0, place.mask)) {
        _ui_msg_error(4, "DB: db_modify_value - put method function failed");
        return 0;
    }
    return 1;
}

} // namespace

int db_modify_value(DBHandle value, const void* new_value, int position) {
    db_note_value_write(value);
    DBPlace place;
    if (!db_decode_value(value, "db_modify_value", place)) {
        return 0;
    }
    return WriteOpenPlace(place, new_value, position);
}

// Returns 1 when written, 0 when the write failed and -1 when the key is bad or holds no such
// value. An array is written at its first element.
int db_write_value(DBHandle key_handle, int name, const void* new_value) {
    DBKey* key = db_decode_key(key_handle, "db_value_by_name", "key_handle");
    if (key == nullptr) {
        return -1;
    }
    if (!db_is_classed(key)) {
        const DBHandle value = db_value_by_name(key_handle, name);
        return value == DB_NULL_HANDLE ? -1 : db_modify_value(value, new_value, 0);
    }
    // A classed key's value: the keyclass walk that finds it also opens it.
    DBPlace place;
    if (!db_classed_place(key, name, place)) {
        return -1;
    }
    // Noted only once the value is found, while db_modify_value notes the write before it decodes
    // the handle.
    db_note_name_write(name);
    return place.kind >= 0 ? WriteOpenPlace(place, new_value, 0) : 0;
}

int db_modify_value_by_name(DBHandle key, int name, const void* new_value, int position) {
    const DBHandle value = db_value_by_name(key, name);
    if (value == DB_NULL_HANDLE) {
        _ui_msg_error(4, "DB: db_modify_value_by_name - Value given does not exist [%%X%x]", name);
        return 0;
    }
    return db_modify_value(value, new_value, position);
}

namespace {

// Takes back the elements [first, first + n) that a failed append or insert made, and the array when
// they were all it held: the failed operation leaves the value as it found it.
void TakeBackElements(DBPlace& place, int first, int n) {
    void** slot = static_cast<void**>(place.place);
    if (IsStringArray(place.kind)) {
        FreeStrings(*slot, first, n);
    }
    if (Count(place) == n) {
        xar_free(slot);
        *slot = nullptr;
    } else {
        xar_remove(slot, first, n);
    }
}

} // namespace

int db_append_to_value_array(DBHandle value, const void* source, int n) {
    db_note_value_write(value);
    DBPlace place;
    if (!db_decode_value(value, "db_append_to_value_array", place)) {
        return 0;
    }
    if (!(place.kind & DB_KIND_ARRAY)) {
        _ui_msg_error(4, "DB: db_append_value_to_array - value_handle is not an array");
        return 0;
    }
    if (n <= 0) {
        _ui_msg_error(4, "DB: %s - Invalid number of elements given (%d)", "db_append_value_to_array", n);
        return 0;
    }
    const DBTypeInfo* info = db_type_info(place.type);
    void** slot = static_cast<void**>(place.place);
    const int first = Count(place);
    if (*slot == nullptr) {
        *slot = xar_alloc(n, info->element_size, info->growth);
    } else if (xar_extend(slot, n) == nullptr) {
        return 0;
    }
    if (*slot == nullptr) {
        return 0;
    }
    if (place.kind == (DB_KIND_ARRAY | 3) || place.kind == (DB_KIND_ARRAY | 4)) {
        void** elements = static_cast<void**>(*slot);
        for (int i = first; i < first + n; ++i) {
            elements[i] = place.kind == (DB_KIND_ARRAY | 3) ? getmem(1) : getmem(2);
        }
    }
    if (!info->add(place.place, source, first, n)) {
        _ui_msg_error(4, "DB: db_append_value_to_array - add method function failed");
        TakeBackElements(place, first, n);
        return 0;
    }
    return 1;
}

// Insertion is allowed at 0 up to the count itself, which appends: with three elements, 0 to 3. A
// value without an array yet ignores the position and starts at 0.
int db_insert_into_value_array(DBHandle value, const void* source, int n, int position) {
    db_note_value_write(value);
    DBPlace place;
    if (!db_decode_value(value, "db_insert_into_value_array", place)) {
        return 0;
    }
    if (!(place.kind & DB_KIND_ARRAY)) {
        _ui_msg_error(4, "DB: db_insert_into_value_array - value_handle is not an array");
        return 0;
    }
    if (n <= 0) {
        _ui_msg_error(4, "DB: %s - Invalid number of elements given (%d)", "db_insert_into_value_array", n);
        return 0;
    }
    const DBTypeInfo* info = db_type_info(place.type);
    void** slot = static_cast<void**>(place.place);
    if (*slot == nullptr) {
        *slot = xar_alloc(n, info->element_size, info->growth);
        position = 0;
    } else {
        if (position < 0 || position > Count(place)) {
            _ui_msg_error(4, "DB: db_insert_into_value_array - Invalid array index given (%d)", position);
            return 0;
        }
        if (xar_insert(slot, position, n, nullptr) == nullptr) {
            return 0;
        }
    }
    if (*slot == nullptr) {
        return 0;
    }
    if (!info->add(place.place, source, position, n)) {
        _ui_msg_error(4, "DB: db_insert_into_value_array - add method function failed");
        TakeBackElements(place, position, n);
        return 0;
    }
    return 1;
}

int db_remove_from_value_array(DBHandle value, int position, int n) {
    db_note_value_write(value);
    DBPlace place;
    if (!db_decode_value(value, "db_remove_from_value_array", place)) {
        return 0;
    }
    if (!(place.kind & DB_KIND_ARRAY)) {
        _ui_msg_error(4, "DB: db_remove_from_value_array - value_handle is not an array");
        return 0;
    }
    if (n <= 0) {
        _ui_msg_error(4, "DB: %s - Invalid number of elements given (%d)", "db_remove_from_value_array", n);
        return 0;
    }
    // The whole range must lie in the array. With five elements, position 3 and n 2 is accepted, n
    // 3 is refused.
    if (position < 0 || position + n > Count(place)) {
        _ui_msg_error(4, "DB: db_remove_from_value_array - Invalid array index given (%d)", position);
        return 0;
    }
    void** slot = static_cast<void**>(place.place);
    if (IsStringArray(place.kind)) {
        FreeStrings(*slot, position, n);
    }
    xar_remove(slot, position, n);
    return 1;
}

// Replaces all elements by removing the old ones and appending the new. The source must not point
// into the value's own array, because that is emptied first, and a failed append leaves the value
// empty. With n of 0 or less the array is only emptied.
int db_modify_value_array(DBHandle value, const void* source, int n) {
    db_note_value_write(value);
    int kind = 0;
    int count = 0;
    {
        // The place lives only in this block, so that none is open while the calls below open the
        // value again.
        DBPlace place;
        if (!db_decode_value(value, "db_modify_value_array", place)) {
            return 0;
        }
        Tsc(place, &kind, nullptr, &count);
    }
    if (!(kind & DB_KIND_ARRAY)) {
        _ui_msg_error(4, "DB: db_modify_value_array - value_handle is not an array");
        return 0;
    }
    if (count > 0 && !db_remove_from_value_array(value, 0, count)) {
        return 0;
    }
    return n > 0 ? db_append_to_value_array(value, source, n) : 1;
}

int db_modify_value_array_by_name(DBHandle key, int name, const void* source, int n) {
    const DBHandle value = db_value_by_name(key, name);
    if (value == DB_NULL_HANDLE) {
        _ui_msg_error(4, "DB: db_modify_value_array_by_name - Value given does not exist [%%X%x]", name);
        return 0;
    }
    return db_modify_value_array(value, source, n);
}

int db_value_info(DBHandle value, DBHandle* key, int* name, char* type_name, int* kind, int* element_size,
                  int* count) {
    if (key) {
        *key = DB_NULL_HANDLE;
    }
    DBPlace place;
    if (!db_decode_value(value, "db_value_info", place)) {
        return 0;
    }
    if (name) {
        db_value_info_name(value, name);
    }
    if (type_name) {
        // The caller's buffer needs 32 bytes. strncpy adds no terminator when it fills all 31, so
        // one is set.
        std::strncpy(type_name, db_type_info(place.type)->name, 31);
        type_name[31] = 0;
    }
    Tsc(place, kind, element_size, count);
    return 1;
}

int db_value_info_type(DBHandle value, int* kind) {
    DBPlace place;
    if (!db_decode_value(value, "db_value_info_type", place)) {
        return 0;
    }
    Tsc(place, kind, nullptr, nullptr);
    return 1;
}

int db_value_info_tsc(DBHandle value, int* kind, int* element_size, int* count) {
    DBPlace place;
    if (!db_decode_value(value, "db_value_info_tsc", place)) {
        return 0;
    }
    Tsc(place, kind, element_size, count);
    return 1;
}

// A value that is not an array gives 1, an array its number of elements, which may be 0.
int db_value_info_count(DBHandle value, int* count) {
    DBPlace place;
    if (!db_decode_value(value, "db_value_info_count", place)) {
        return 0;
    }
    Tsc(place, nullptr, nullptr, count);
    return 1;
}

// Returns 1 even when the handle is bad; the name is then -1, and that is what a caller must test,
// as db_dbug_get_key_attr_size does.
int db_value_info_name(DBHandle value, int* name) {
    int result = -1;
    if (value != DB_NULL_HANDLE && (value & DB_CLASS_FLAG)) {
        // The handle carries the name, or a direct keyclass's position, once its key is checked.
        if (ClassedHandleKey(value, "db_value_info_name") != nullptr) {
            result = int((value >> 20) & 0x7FF);
        }
    } else {
        DBPlace place;
        if (db_decode_value(value, "db_value_info_name", place)) {
            result = static_cast<const DBValue*>(db_store().table[value & DB_SLOT_MASK].address)->name;
        }
    }
    if (name) {
        *name = result;
    }
    return 1;
}
