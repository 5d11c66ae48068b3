/*
 * Reads, writes, copies and frees the attribute values that the store holds under a component's or
 * class's key. Reads pass through ReadStored or db_read_value, and two small tables keep integer
 * answers until the attribute's epoch moves. _ui_attr_modify takes the kind and type from the
 * attribute table and lets StoreValue change or add the value; the functions that build class
 * records use it too, or add a whole table in one batch. What _ui_attr_inquire hands out in texts
 * and arrays is a copy for the caller, to be released through _ui_attr_free with the same count.
 */
#include "ui/kernel/attr_store.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/display.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An id inside the table and a value the key holds; otherwise reported under the helper's name.
bool Readable(const char* helper, DBHandle key, int attribute, const char* invalid_format) {
    // The range is tested before the store is asked, and an id outside it is printed as a number
    // because it has no name to look up.
    if (attribute > UI_ATTR_MAX || attribute < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, invalid_format, helper, attribute, _ui_msg_component_path(key));
        return false;
    }
    if (db_value_by_name(key, attribute) == DB_NULL_HANDLE) {
        const std::string path = _ui_msg_component_path(key);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - attribute: %s, not found for component: %s", helper,
                      _ui_attr_name_text(key, attribute), path.c_str());
        return false;
    }
    return true;
}

// The placeholders are the helper's name, the id and the component's path, in that order; callers
// must pass them so.
constexpr const char* kInquiring = "%s - invalid attribute value: %d, found inquiring component: %s";
constexpr const char* kModifying = "%s - invalid attribute value: %d, found modifying component: %s";

// Null is copied as an empty string, so the receiver gets a text of its own to free in either
// case.
char16_t* CopyWide(const char16_t* text) {
    return ct_wcsdup(text != nullptr ? text : u"");
}

// Bytes of one array element as the store hands elements out.
size_t ElementSize(int element) {
    return element == 2 ? sizeof(double) : element == 1 || element == 6 ? sizeof(int32_t) : sizeof(void*);
}

} // namespace

// Null becomes an empty string, so the result can go straight to a %s placeholder.
const char* _ui_attr_name_text(DBHandle key, int attribute) {
    const char* name = _ui_krn_attr_name(key, attribute);
    return name != nullptr ? name : "";
}

// 0 stands for a failed lookup as well as for no type, and callers treat 0 as an attribute they
// cannot handle. The code may carry DB_KIND_ARRAY on top of the element code.
int _ui_attr_data_type(int attribute) {
    int type = 0;
    return _ui_krn_attr_data_type(attribute, &type) == 0 ? type : 0;
}

char* _ui_attr_copy_text(const char* text) {
    return ct_strdup(text != nullptr ? text : "");
}

namespace {

// The stored value without a word said: the element count (1 for a plain value) or -1.
int ReadStored(DBHandle key, int attribute, void* slot) {
    int type = 0;
    int count = 0;
    if (db_read_value(key, attribute, slot, &type, &count) != 0) {
        return -1;
    }
    return (type & DB_KIND_ARRAY) ? count : 1;
}

// A retrieve that read nothing says why, under the helper's name: an id outside the table, or a value
// the component does not hold.
[[gnu::noinline]] void ReportRetrieve(const char* helper, DBHandle key, int attribute) {
    // Naming the component reads it too; what that read misses is no second report.
    static thread_local bool reporting = false;
    // A nested call returns without a message, which also stops the two functions from calling
    // each other without end.
    if (reporting) {
        return;
    }
    // Must be cleared again before leaving. A return added between here and the reset would
    // silence later reports on this thread.
    reporting = true;
    // The id is tested first, as the name lookup below wants one inside the table. A value that is
    // present but could not be read gets no message here; the caller sees only the -1.
    if (attribute > UI_ATTR_MAX || attribute < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, kInquiring, helper, attribute, _ui_msg_component_path(key));
    } else if (!db_key_is_valid(key) || db_value_by_name(key, attribute) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - attribute: %s, not found for component: %s", helper,
                      _ui_attr_name_text(key, attribute), _ui_msg_component_path(key));
    }
    reporting = false;
}

// Adds the report to ReadStored. For UI_ATTR_NONE it returns 0 and leaves the slot untouched, so
// callers set the slot to a default first and hand that back.
int Retrieve(const char* helper, DBHandle key, int attribute, void* slot) {
    if (attribute == UI_ATTR_NONE) {
        return 0;
    }
    const int count = ReadStored(key, attribute, slot);
    if (count < 0) {
        ReportRetrieve(helper, key, attribute);
    }
    return count;
}

} // namespace

int _ui_attr_retrieve(DBHandle key, int attribute, void* slot) {
    return Retrieve("_ui_attr_retrieve", key, attribute, slot);
}

// The silent twin of _ui_attr_retrieve, for asking about a value that may well be absent: a miss
// is just -1.
int _ui_attr_probe(DBHandle key, int attribute, void* slot) {
    return attribute == UI_ATTR_NONE ? 0 : ReadStored(key, attribute, slot);
}

namespace {

// A read kept while the store's epoch for its attribute stays; a kept setting also keeps whether the
// key held the attribute.
struct KeptRead {
    DBHandle key;
    int attribute;
    // The attribute's epoch when the value was read. A different current epoch makes the slot
    // miss, so nothing has to clear slots when values change.
    uint64_t epoch;
    int32_t value;
    // ReadAndKeep stores only true here; _ui_attr_read_int_kept stores false as well, to remember
    // that the key lacks the attribute.
    bool present;
};

// Pairs of key and attribute that fall on the same slot displace each other, which costs a fresh
// read but does not give a wrong answer.
constexpr uint32_t kKeptReads = 128;
// The toolkit's store is used from one thread, and so is this.
KeptRead kept_reads[kKeptReads] = {};

// Only a valid key is kept: a kept answer stands for a key no removal has touched since. Out of
// line, so that a kept answer costs a few instructions.
[[gnu::noinline]] bool ReadAndKeep(KeptRead& entry, DBHandle key, int attribute, uint64_t epoch,
                                   int32_t* value) {
    int64_t word = 0;
    // A failed read leaves both the slot and the caller's value as they were, so a miss is asked
    // again next time.
    if (!db_key_is_valid(key) || ReadStored(key, attribute, &word) < 0) {
        return false;
    }
    int32_t read = 0;
    std::memcpy(&read, &word, sizeof read);
    // The epoch was taken before the read. Should it move in between, the slot holds the older
    // number and misses next time, instead of passing old data off as current.
    entry = {key, attribute, epoch, read, true};
    *value = read;
    return true;
}

} // namespace

// Returns false without a report when the key is not valid or the value does not read; value is
// then unchanged.
bool _ui_attr_retrieve_int_cached(DBHandle key, int attribute, int32_t* value) {
    const uint64_t epoch = db_value_epoch(attribute);
    // Key 5 with attribute 10 gives 165 % 128 = 37, and key 1 with attribute 134 gives 165 and the
    // same slot, so the full pair has to be compared before the slot may answer.
    KeptRead& entry = kept_reads[(key * 31u + uint32_t(attribute)) % kKeptReads];
    if (entry.key == key && entry.attribute == attribute && entry.epoch == epoch) {
        *value = entry.value;
        return true;
    }
    return ReadAndKeep(entry, key, attribute, epoch, value);
}

// A missing value is reported and comes back as 0, which looks the same as a stored 0.
// _ui_attr_read_int tells the two apart.
int32_t _ui_attr_retrieve_int(DBHandle key, int attribute) {
    // Room for a whole word: a value stored as a word (a handle, an address) fills eight bytes.
    int64_t word = 0;
    if (Retrieve("_ui_attr_retrieve_int", key, attribute, &word) < 0) {
        return 0;
    }
    int32_t value = 0;
    // Takes the first four bytes of the word, where the store puts a 32-bit value.
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Returns the address as the store hands it out, with no copy made here, so it is not the caller's
// to free. Null means either a failed read, which is reported, or a stored null.
void* _ui_attr_retrieve_ptr(DBHandle key, int attribute) {
    static const char* const kName = "_ui_attr_retrieve_ptr";
    void* stored = nullptr;
    return Retrieve(kName, key, attribute, &stored) < 0 ? nullptr : stored;
}

double _ui_attr_retrieve_double(DBHandle key, int attribute) {
    double stored = 0.0;
    return Retrieve("_ui_attr_retrieve_double", key, attribute, &stored) < 0 ? 0.0 : stored;
}

// The value is read only for its count: 1 for a plain value, the number of elements for an array,
// 0 for an empty one and -1 on failure.
int _ui_attr_count(DBHandle key, int attribute) {
    static const char* const kName = "_ui_attr_count";
    if (!Readable(kName, key, attribute, "%s - invalid attribute value: %d, received for component: %s")) {
        return -1;
    }
    // Receives the value or the address of the elements, and is then dropped.
    intptr_t scratch = 0;
    const int count = _ui_attr_retrieve(key, attribute, &scratch);
    if (count < 0) {
        const std::string path = _ui_msg_component_path(key);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to count attribute: %s, for component: %s", kName,
                      _ui_attr_name_text(key, attribute), path.c_str());
    }
    return count;
}

// The type decides what out must point to: an int32_t, a double, or a pointer for text, addresses
// and arrays. Returns the count to pass to _ui_attr_free later, or -1 with out untouched.
int _ui_attr_inquire(DBHandle key, int attribute, void* out) {
    static const char* const kName = "_ui_attr_inquire";
    if (attribute == UI_ATTR_NONE) {
        return 0;
    }
    if (!Readable(kName, key, attribute, kInquiring)) {
        return -1;
    }
    const int type = _ui_attr_data_type(attribute);
    void* stored = nullptr;
    double number = 0.0;
    // Only a plain double goes into number. An array of doubles carries DB_KIND_ARRAY in its type,
    // so it is not equal to 2 and its address goes into stored.
    void* slot = type == 2 ? static_cast<void*>(&number) : static_cast<void*>(&stored);
    const int count = _ui_attr_retrieve(key, attribute, slot);
    if (count < 0) {
        const std::string path = _ui_msg_component_path(key);
        _ui_msg_error(UI_MSG_INTERNAL,
                      "%s - could not get type and count of attribute: %s, for component: %s", kName,
                      _ui_attr_name_text(key, attribute), path.c_str());
        return -1;
    }
    const int element = type & ~DB_KIND_ARRAY;
    if (type & DB_KIND_ARRAY) {
        const size_t size = ElementSize(element);
        // An empty array yields null and a count of 0, which is why null counts as a failure only
        // when there are elements.
        void* copy = count > 0 ? getmem(int32_t(size * size_t(count))) : nullptr;
        if (count > 0 && copy == nullptr) {
            const std::string path = _ui_msg_component_path(key);
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to copy n values: attribute: %s, for component: %s",
                          kName, _ui_attr_name_text(key, attribute), path.c_str());
            return -1;
        }
        if (copy != nullptr) {
            // For texts this copies only the pointers, which still lead to the store's strings.
            // The loop below replaces each with a copy; without it the caller would free strings
            // it does not own.
            std::memcpy(copy, stored, size * size_t(count));
            void** texts = static_cast<void**>(copy);
            // The test on the element code keeps the loop from treating numbers or plain addresses
            // as strings. A null text in the array comes out as an empty string.
            for (int i = 0; (element == 3 || element == 4) && i < count; ++i) {
                texts[i] = element == 3
                               ? static_cast<void*>(_ui_attr_copy_text(static_cast<const char*>(texts[i])))
                               : static_cast<void*>(CopyWide(static_cast<const char16_t*>(texts[i])));
            }
        }
        *static_cast<void**>(out) = copy;
    } else if (element == 3) {
        *static_cast<char**>(out) = _ui_attr_copy_text(static_cast<const char*>(stored));
    } else if (element == 4) {
        *static_cast<char16_t**>(out) = CopyWide(static_cast<const char16_t*>(stored));
    } else if (element == 2) {
        *static_cast<double*>(out) = number;
    } else if (element == 5) {
        *static_cast<void**>(out) = stored;
    } else {
        // The remaining codes are 32-bit integers. Writing exactly four bytes matters, as out may
        // be an int32_t with other data right behind it.
        std::memcpy(out, &stored, sizeof(int32_t));
    }
    return count;
}

// Tests the id itself so that the report carries this function's name; _ui_attr_modify repeats the
// test under its own. The count of 0 fits plain values.
int _ui_attr_modify_int(DBHandle key, int attribute, intptr_t value) {
    if (attribute > UI_ATTR_MAX || attribute < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, kModifying, "_ui_attr_modify_int", attribute,
                      _ui_msg_component_path(key));
        return -1;
    }
    return _ui_attr_modify(key, attribute, value, 0);
}

// Passes value to the store as it is. Unlike StoreValue it does not adapt the form to the kind, so
// the caller must already supply what the store expects: the number itself as the pointer for an
// integer, the address of the data for a double or DB_Void.
int _ui_attr_modify_value(DBHandle key, int attribute, const void* value) {
    if (attribute > UI_ATTR_MAX || attribute < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, kModifying, "_ui_attr_modify_value", attribute,
                      _ui_msg_component_path(key));
        return -1;
    }
    int kind = 0;
    if (_ui_krn_attr_kind(attribute, &kind) != 0) {
        return -1;
    }
    if (db_value_by_name(key, attribute) == DB_NULL_HANDLE) {
        // The count is 0 here and in the change below, so an array added this way starts without
        // elements.
        return db_add_value(key, attribute, kind, value, 0) != DB_NULL_HANDLE ? 0 : -1;
    }
    return db_modify_value_by_name(key, attribute, value, 0) ? 0 : -1;
}

namespace {

// The array value of the attribute on the key, reported under the helper's name when it is none.
DBHandle ArrayValue(const char* helper, DBHandle key, int attribute) {
    if (attribute > UI_ATTR_MAX || attribute < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, kModifying, helper, attribute, _ui_msg_component_path(key));
        return DB_NULL_HANDLE;
    }
    if (!db_key_is_valid(key) || db_value_by_name(key, attribute) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to find attribute %s on component, '%s'", helper,
                      _ui_attr_name_text(key, attribute), _ui_msg_component_path(key));
        return DB_NULL_HANDLE;
    }
    if ((_ui_attr_data_type(attribute) & DB_KIND_ARRAY) == 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - attribute %s is not an array type", helper,
                      _ui_attr_name_text(key, attribute));
        return DB_NULL_HANDLE;
    }
    return db_value_by_name(key, attribute);
}

} // namespace

int _ui_attr_insert_array(DBHandle key, int attribute, const void* elements, int count, int position) {
    static const char* const kName = "_ui_attr_insert_array";
    const DBHandle value = ArrayValue(kName, key, attribute);
    if (value == DB_NULL_HANDLE) {
        return -1;
    }
    // Stays 0 if the store fills nothing in, and any position then counts as past the end and
    // appends.
    int current = 0;
    db_value_info_count(value, &current);
    // With three elements held, position 1 inserts before the second element, while 3, 7 and -1
    // append. So a caller can pass -1 without knowing the length.
    const bool done = position < 0 || position >= current
                          ? db_append_to_value_array(value, elements, count)
                          : db_insert_into_value_array(value, elements, count, position);
    if (!done) {
        const std::string path = _ui_msg_component_path(key);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to add: %d values, to attribute: %s, for component: %s",
                      kName, count, _ui_attr_name_text(key, attribute), path.c_str());
        return -1;
    }
    return 0;
}

int _ui_attr_remove_array(DBHandle key, int attribute, int count, int position) {
    static const char* const kName = "_ui_attr_remove_array";
    const DBHandle value = ArrayValue(kName, key, attribute);
    if (value == DB_NULL_HANDLE) {
        return -1;
    }
    // Position and count go to the store unchanged; a position past the end is not adjusted here
    // as it is for an insert, and a refusal by the store is reported as a failure.
    if (!db_remove_from_value_array(value, position, count)) {
        const std::string path = _ui_msg_component_path(key);
        _ui_msg_error(UI_MSG_INTERNAL,
                      "%s - failed to remove: %d values, from attribute: %s, for componet: %s", kName, count,
                      _ui_attr_name_text(key, attribute), path.c_str());
        return -1;
    }
    return 0;
}

// Checks the key before looking up the value and reports nothing, so it suits keys that may
// already be gone.
int _ui_krn_has_attr(DBHandle key, int attribute) {
    return db_key_is_valid(key) && db_value_by_name(key, attribute) != DB_NULL_HANDLE ? 1 : 0;
}

// True means the key holds the attribute, false that it does not or that the key is not valid; in
// that case value is unchanged. Nothing is reported.
bool _ui_attr_read_int(DBHandle key, int attribute, int32_t* value) {
    if (!db_key_is_valid(key)) {
        return false;
    }
    int64_t word = 0;
    // Type and count are not wanted, so null is passed for both. A successful read already proves
    // the value is present and saves the second lookup below.
    if (attribute != UI_ATTR_NONE && db_read_value(key, attribute, &word, nullptr, nullptr) == 0) {
        std::memcpy(value, &word, sizeof *value);
        return true;
    }
    // A value the key holds but that does not read counts as 0, as _ui_attr_retrieve_int answers.
    if (db_value_by_name(key, attribute) != DB_NULL_HANDLE) {
        *value = 0;
        return true;
    }
    return false;
}

// absent is used only when the key lacks the attribute. A stored 0 comes back as 0, even when
// absent is 5.
int32_t _ui_attr_int_or(DBHandle key, int attribute, int32_t absent) {
    int32_t value = 0;
    return _ui_attr_read_int(key, attribute, &value) ? value : absent;
}

namespace {

constexpr uint32_t kKeptSettings = 64;
// Kept apart from kept_reads because slots here may record an absent attribute.
// _ui_attr_retrieve_int_cached does not look at present and would return such a slot as the value
// 0.
KeptRead kept_settings[kKeptSettings] = {};

} // namespace

bool _ui_attr_read_int_kept(DBHandle key, int attribute, int32_t* value) {
    const uint64_t epoch = db_value_epoch(attribute);
    KeptRead& entry = kept_settings[(key * 17u + uint32_t(attribute)) % kKeptSettings];
    // A null key is not answered from the table and goes on to the validity test, which settles
    // it.
    if (entry.key == key && entry.attribute == attribute && entry.epoch == epoch && key != DB_NULL_HANDLE) {
        if (entry.present) {
            *value = entry.value;
        }
        return entry.present;
    }
    // Only a valid key is kept: a removal moves every epoch, so a kept key is still the same key.
    if (!db_key_is_valid(key)) {
        return false;
    }
    int32_t read = 0;
    const bool present = _ui_attr_read_int(key, attribute, &read);
    // Absence is kept too, with a value of 0 that is not handed out. That answer holds only
    // because adding the attribute later has to move its epoch.
    entry = {key, attribute, epoch, read, present};
    if (present) {
        *value = read;
    }
    return present;
}

// Gives the same answer as _ui_attr_int_or, through the kept table, for settings asked for again
// and again.
int32_t _ui_attr_int_or_kept(DBHandle key, int attribute, int32_t absent) {
    int32_t value = 0;
    return _ui_attr_read_int_kept(key, attribute, &value) ? value : absent;
}

namespace {

int StoreValue(DBHandle key, int attribute, int kind, int data_type, intptr_t value, int count) {
    const bool array = (data_type & DB_KIND_ARRAY) != 0;
    // The store takes integers as the value word, a double and an address through their address.
    const void* source = reinterpret_cast<const void*>(value);
    // For DB_Void the value word is itself the address to store, so the store is given the place
    // of that word. The place is this parameter, valid only until the call returns. An integer 5,
    // in contrast, travels as the pointer value 5.
    if (kind == DB_Void) {
        source = &value;
    }
    // The value is looked up once and changed where it was found.
    if (!array) {
        // A negative result means the key does not hold the attribute, which is then added below.
        // 0 means it is held but the write failed, and adding it then would be wrong.
        const int written = db_write_value(key, attribute, source);
        if (written >= 0) {
            return written != 0 ? 0 : -1;
        }
        return db_add_value(key, attribute, kind, source, 0) != DB_NULL_HANDLE ? 0 : -1;
    }
    const DBHandle held = db_value_by_name(key, attribute);
    if (held == DB_NULL_HANDLE) {
        return db_add_value(key, attribute, kind, source, count) != DB_NULL_HANDLE ? 0 : -1;
    }
    // Replaces the whole array with count elements; _ui_attr_insert_array and
    // _ui_attr_remove_array change parts of it.
    return db_modify_value_array(held, source, count) ? 0 : -1;
}

// Stops at the first failure and leaves the rows before it stored. A row whose attribute has no
// type ends the run before _ui_attr_modify could report it.
int CreateEach(DBHandle class_key, const ui_attr_default* defaults) {
    for (int i = 0; defaults[i].attribute != UI_ATTR_NONE; ++i) {
        if (_ui_attr_data_type(defaults[i].attribute) == 0 ||
            _ui_attr_modify(class_key, defaults[i].attribute, defaults[i].value, 0) != 0) {
            return -1;
        }
    }
    return 0;
}

} // namespace

// value is the number itself for an integer and an address for text, doubles and arrays. count
// matters for arrays only; the callers with plain values pass 0. Adds the attribute if the key
// lacks it, and returns 0 or -1 with a report.
int _ui_attr_modify(DBHandle key, int attribute, intptr_t value, int count) {
    static const char* const kName = "_ui_attr_modify";
    if (attribute > UI_ATTR_MAX || attribute < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, kModifying, kName, attribute, _ui_msg_component_path(key));
        return -1;
    }
    int kind = 0;
    int data_type = 0;
    // Both lookups are needed: kind tells the store how to hold the value, and data_type tells
    // StoreValue whether it is an array.
    if (_ui_krn_attr_kind(attribute, &kind) != 0 || _ui_krn_attr_data_type(attribute, &data_type) != 0 ||
        data_type == 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get type of attribute %s", kName,
                      _ui_attr_name_text(key, attribute));
        return -1;
    }
    const int stored = StoreValue(key, attribute, kind, data_type, value, count);
    if (stored != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify value of attribute for component: %s", kName,
                      _ui_msg_component_path(key));
    }
    return stored;
}

int _ui_create_class_record(DBHandle class_key, const ui_attr_default* defaults) {
    // A class's table goes into the store in one step when every attribute in it is new to the key;
    // a table that replaces a value or names an unknown attribute goes one attribute at a time.
    int n = 0;
    // The table must end with UI_ATTR_NONE. An empty one gives n = 0.
    while (defaults[n].attribute != UI_ATTR_NONE) {
        ++n;
    }
    std::vector<DBNewValue> batch(static_cast<size_t>(n));
    // The store takes an integer as the value word and a Void value through its address.
    std::vector<intptr_t> words(static_cast<size_t>(n));
    // Marks the attributes already in the batch. A table that names one twice goes to CreateEach,
    // where the later row overwrites the earlier.
    std::bitset<DB_MAX_VALUE_NAME> named;
    for (int i = 0; i < n; ++i) {
        const int attribute = defaults[i].attribute;
        int kind = 0;
        int data_type = 0;
        // The range test has to come first, since bitset::test throws for an index outside the
        // set.
        if (attribute < 0 || attribute >= DB_MAX_VALUE_NAME || named.test(size_t(attribute)) ||
            _ui_krn_attr_kind(attribute, &kind) != 0 || _ui_krn_attr_data_type(attribute, &data_type) != 0 ||
            data_type == 0) {
            return CreateEach(class_key, defaults);
        }
        named.set(size_t(attribute));
        // words has its full size from the start, so the address taken below stays good until the
        // batch is stored. Growing it row by row could move the elements and leave those addresses
        // dangling.
        words[size_t(i)] = defaults[i].value;
        const void* source = reinterpret_cast<const void*>(defaults[i].value);
        batch[size_t(i)] = DBNewValue{attribute, kind, kind == DB_Void ? &words[size_t(i)] : source, 0};
    }
    // The store refuses a batch that holds a value the key has: that table replaces values.
    const int added = db_add_values(class_key, batch.data(), n);
    // -1 asks for the one by one route, 1 is success, and any other answer is a failure that is
    // not tried again.
    return added == -1 ? CreateEach(class_key, defaults) : added == 1 ? 0 : -1;
}

int _ui_class_replace_defaults(DBHandle class_key, int count, const ui_attr_default* defaults) {
    // Ends at count or at the terminator, whichever comes first, so the table may be longer than
    // count or shorter.
    for (int i = 0; i < count && defaults[i].attribute != UI_ATTR_NONE; ++i) {
        // The old value is removed first, so _ui_attr_modify adds a new one instead of writing
        // into it. If that fails, the attribute stays gone and the rows before it stay replaced.
        if (db_value_by_name(class_key, defaults[i].attribute) != DB_NULL_HANDLE) {
            db_del_value(class_key, defaults[i].attribute);
        }
        if (_ui_attr_modify(class_key, defaults[i].attribute, defaults[i].value, 0) != 0) {
            return -1;
        }
    }
    return 0;
}

int _ui_krn_global_attr_set(int class_index, int attribute, intptr_t value, int count) {
    const DBHandle class_key = class_index >= 0 ? _ui_krn_get_class_by_id(class_index) : DB_NULL_HANDLE;
    const int data_type = _ui_attr_data_type(attribute);
    // Only a plain value that the class already holds can be set: unknown classes, arrays and
    // attributes new to the class are refused without a message. A negative index is turned into
    // the null key above and fails here as well.
    if (class_key == DB_NULL_HANDLE || data_type == 0 || (data_type & DB_KIND_ARRAY) != 0 ||
        db_value_by_name(class_key, attribute) == DB_NULL_HANDLE) {
        return -1;
    }
    return _ui_attr_modify(class_key, attribute, value, count);
}

int _ui_krn_add_instance_defaults(DBHandle class_key) {
    // Handles are stored as integer words.
    static const ui_attr_default kDefaults[] = {
        {uiattr::k_InitWidth, -1},
        {uiattr::k_InitHeight, -1},
        {uiattr::k_MinWidth, -1},
        {uiattr::k_MinHeight, -1},
        {uiattr::k_X, -32768},
        {uiattr::k_Y, -32768},
        {uiattr::k_Resized, 0},
        {uiattr::k_Shadow, intptr_t(DB_NULL_HANDLE)},
        {uiattr::k_InstancePos, -1},
        {uiattr::k_UserInput, 0},
        {uiattr::k_DragMenuID, intptr_t(DB_NULL_HANDLE)},
        // The kernel clears the native parts of every component it destroys, so every layout has them.
        {uiattr::k_ClassParts, 0},
        {UI_ATTR_NONE, 0},
    };
    // Goes in as one batch on a new class key; where the key already holds one of these
    // attributes, the rows are written one at a time and replace it.
    return _ui_create_class_record(class_key, kDefaults);
}

int _ui_krn_add_instance_attrs(DBHandle instance) {
    // An empty array is added with no elements; handles are stored as integer words.
    static const ui_attr_default kDefaults[] = {
        {uiattr::k_ActionList, 0},
        {uiattr::k_DeviceValue, intptr_t(DB_NULL_HANDLE)},
        {uiattr::k_ResourceId, intptr_t(DB_NULL_HANDLE)},
        {uiattr::k_SubComponents, 0},
        {uiattr::k_SubCompCopy, intptr_t(DB_NULL_HANDLE)},
        {uiattr::k_TrailActionList, -1},
        {uiattr::k_ActionCmdUpdate, -1},
        {UI_ATTR_NONE, 0},
    };
    // Each row is added, or written over what the instance holds. The first failure ends the run
    // with the earlier rows in place.
    for (int i = 0; kDefaults[i].attribute != UI_ATTR_NONE; ++i) {
        if (_ui_attr_modify(instance, kDefaults[i].attribute, kDefaults[i].value, 0) != 0) {
            return -1;
        }
    }
    return 0;
}

// Registers the table's attributes as application attributes of the class and, if store_defaults
// is set, first stores the defaults the class lacks. Values already on the class are left alone,
// so a default set earlier wins over the table.
int _ui_create_genclass_appl_class(DBHandle class_key, const ui_attr_default* table, int store_defaults) {
    static constexpr int kMaxApplAttrs = 256;
    int32_t ids[kMaxApplAttrs];
    // One more than the limit, so that the terminator fits even when all 256 rows are missing.
    ui_attr_default missing[kMaxApplAttrs + 1];
    int missing_count = 0;
    int count = 0;
    int status = 0;
    for (int i = 0; table[i].attribute != UI_ATTR_NONE; ++i) {
        // Row 257 is reported and ends the loop, but the first 256 are still stored and registered
        // before -1 is returned.
        if (count == kMaxApplAttrs) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: MAX_APPL_ATTRS exceeded", "_ui_create_genclass_appl_class");
            status = -1;
            break;
        }
        if (store_defaults && db_value_by_name(class_key, table[i].attribute) == DB_NULL_HANDLE) {
            const int attribute = table[i].attribute;
            // A name the table repeats is stored once, by its first row.
            const bool repeated = std::any_of(missing, missing + missing_count,
                                              [&](const ui_attr_default& row) { return row.attribute == attribute; });
            if (!repeated) {
                missing[missing_count++] = table[i];
            }
        }
        // Each row is listed, whether or not its default was stored and even if its name is
        // repeated.
        ids[count++] = table[i].attribute;
    }
    // The missing defaults go into the store together, in the table's order.
    missing[missing_count] = ui_attr_default{UI_ATTR_NONE, 0};
    // The defaults are stored before the names are registered; if storing fails, none of this
    // table's names are.
    if (missing_count > 0 && _ui_create_class_record(class_key, missing) != 0) {
        return -1;
    }
    return _ui_krn_add_appl_attrs(class_key, ids, count) != 0 ? -1 : status;
}

namespace {

constexpr ui_hidden_name kHelpColumnsSwitch = ui_hide("UI_HELP_TEXT_COLUMNS");

// A switch set above 0 gives the default, else the display's own value when above 0, else none;
// computed once per process.
intptr_t HelpTextColumns() {
    // The initialiser of a local static runs once, on the first call, and the language guards it
    // against threads arriving together. A switch changed later in the process has no effect.
    static const intptr_t columns = [] {
        const char* text = _ui_getenv_hidden(kHelpColumnsSwitch);
        // strtol reads the leading digits, so "80x" gives 80, while "abc" gives 0. That, a
        // negative number and an unset switch lead on to the display's value.
        const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
        if (value > 0) {
            return intptr_t(value);
        }
        const int system = _ui_get_sys_value(uiattr::kHelpTextColumns);
        return system > 0 ? intptr_t(system) : intptr_t(0);
    }();
    return columns;
}

} // namespace

int _ui_krn_add_generic_appl_attrs(DBHandle class_key) {
    // Rows take effect only where the class has no value of its own. Texts travel as the address
    // of the literal in the value word.
    const ui_attr_default with_defaults[] = {
        {uiattr::kPopupMenu, intptr_t("")},
        {uiattr::kPopupWhenInsen, 0},
        {uiattr::kHelpTag, intptr_t("")},
        {uiattr::kHelpTextAlignment, 0},
        {uiattr::kHelpTextColumns, HelpTextColumns()},
        {uiattr::k_HelpX, -32768},
        {uiattr::k_HelpY, -32768},
        {uiattr::kTrailOutput, 1},
        {uiattr::kCmdTrailOutput, 1},
        {uiattr::kAlwaysAbove, intptr_t("")},
        {uiattr::kAlwaysOnTop, 0},
        {uiattr::k_CompSetID, 0},
        {uiattr::k_PaletteID, 0},
        {uiattr::kInheritPopupMenu, 1},
        {uiattr::kCanReduceWidth, 0},
        {uiattr::kCanReduceHeight, 0},
        {uiattr::k_ModuleID, 0},
        {uiattr::kResourceHints, 0},
        {UI_ATTR_NONE, 0},
    };
    // The zeros here and in kAttachments are not stored: both tables are passed with
    // store_defaults 0, so only their names are registered.
    static const ui_attr_default kKernelNames[] = {
        {uiattr::k_ClassName, 0},    {uiattr::k_ParentName, 0}, {uiattr::k_ChildNames, 0},
        {uiattr::k_ResourceName, 0}, {uiattr::k_ClassId, 0},    {uiattr::k_DragMenu, 0},
        {uiattr::k_Managed, 0},      {uiattr::k_Available, 0},  {uiattr::k_FocusPrevious, 0},
        {uiattr::k_FocusNext, 0},    {UI_ATTR_NONE, 0},
    };
    static const ui_attr_default kAttachments[] = {
        {uiattr::kAttachLeft, 0},   {uiattr::kAttachTop, 0},    {uiattr::kAttachRight, 0},
        {uiattr::kAttachBottom, 0}, {uiattr::kLeftOffset, 0},   {uiattr::kTopOffset, 0},
        {uiattr::kRightOffset, 0},  {uiattr::kBottomOffset, 0}, {UI_ATTR_NONE, 0},
    };
    // The calls run in this order and stop at the first failure; what the earlier tables stored
    // and registered stays.
    return _ui_create_genclass_appl_class(class_key, with_defaults, 1) != 0 ||
                   _ui_create_genclass_appl_class(class_key, kKernelNames, 0) != 0 ||
                   _ui_create_genclass_appl_class(class_key, kAttachments, 0) != 0
               ? -1
               : 0;
}

// The counterpart of _ui_attr_inquire: variable is the address that was passed as out, and count
// is the number it returned. Clears the variable after releasing what it held.
int _ui_attr_free(int attribute, void* variable, int count) {
    static const char* const kName = "_ui_attr_free";
    if (variable == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - NULL value received", kName);
        return -1;
    }
    if (attribute <= 0 || attribute > UI_ATTR_MAX) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - invalid attribute value received", kName);
        return -1;
    }
    if (count < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - invalid negative count", kName);
        return -1;
    }
    // The type alone tells whether variable holds a pointer, a double or an integer, so it must be
    // the attribute the value was inquired with.
    const int data_type = _ui_attr_data_type(attribute);
    if (data_type == 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get data type of attribute: %s", kName,
                      _ui_attr_name_text(DB_NULL_HANDLE, attribute));
        return -1;
    }
    void** slot = static_cast<void**>(variable);
    const bool array = (data_type & DB_KIND_ARRAY) != 0;
    const int element = data_type & ~DB_KIND_ARRAY;
    // For a plain value only texts are freed, since only they were copied. Code 5 is an address
    // handed out uncopied, so it is cleared and not freed, and numbers are set to 0.
    if (!array) {
        if (element == 3 || element == 4) {
            freemem(*slot);
            *slot = nullptr;
        } else if (element == 2) {
            *static_cast<double*>(variable) = 0.0;
        } else if (element == 5) {
            *slot = nullptr;
        } else {
            *static_cast<int32_t*>(variable) = 0;
        }
        return 0;
    }
    // Elements are claimed but there is no array, so the count cannot belong to this variable. An
    // empty array, null with a count of 0, goes on.
    if (count > 0 && *slot == nullptr) {
        return -1;
    }
    if ((element == 3 || element == 4) && *slot != nullptr) {
        void** texts = static_cast<void**>(*slot);
        // The texts go first, because their addresses are in the block freed afterwards. A count
        // too small would leak the rest, and one too large would read past the block.
        for (int i = 0; i < count; ++i) {
            freemem(texts[i]);
        }
    }
    freemem(*slot);
    *slot = nullptr;
    return 0;
}
