/*
 * Works on structures through tables of field entries, so that fields can be found by name,
 * addressed, sized, allocated, given defaults and freed without code for each structure. Most of
 * it rests on ugc_dd_element_address, which turns an entry, a structure and an index into a
 * pointer. An array's length may be held by another field, which is found by name through
 * ugc_find_dd_entry. That search remembers its last place in the file, so calls sharing a file
 * affect where the next search starts.
 */
#include "modelfile/codec/ugc_dd.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "modelfile/codec/ugc_field_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by the data type bits of an entry's `type`. Structures are not sized from here:
// value_size takes their size from the entry.
constexpr int32_t kElementSizes[16] = {0, 4, 8, 1, 1, 2, 4, 1, 2, 4, 2, 4, 16, 11, 1, 11};

const ugc_dd_entry* length_entry(const ugc_dd_entry* array, const ugc_dd_entry* table, int32_t count,
                                 ugc_file* file) {
    if (array->length_field == nullptr) {
        return nullptr;
    }
    return ugc_find_dd_entry(array->length_field, table, count, file);
}

// Bytes of one value of the field's data type, wherever it is held.
int32_t value_size(const ugc_dd_entry* entry) {
    const int32_t type = int32_t(entry->type & UGC_DD_TYPE_MASK);
    return type == UGC_DD_STRUCT ? entry->size : kElementSizes[type];
}

} // namespace

int ugc_dd_is_array(const ugc_dd_entry* entry) {
    return (entry->type & (UGC_DD_ARRAY_KINDS | UGC_DD_DUAL)) != 0 ? 1 : 0;
}

// Searches in a circle from the entry after the last hit, so fields asked for in table order are
// found at the first comparison. With 5 entries and a start of 3 the order is 3, 4, 0, 1, 2. If a
// name occurs twice, a search with a file may return the later entry, while one without a file
// returns the first.
const ugc_dd_entry* ugc_find_dd_entry(const char* name, const ugc_dd_entry* table, int32_t count,
                                      ugc_file* file) {
    if (name == nullptr || table == nullptr || count <= 0) {
        return nullptr;
    }
    bool cached = file != nullptr;
    if (cached && !ugc_is_valid(file)) {
        dbg_err_crash("ugc_find_dd_entry", "invalid input");
        // The search still runs, but from the table's start and without using the file's
        // remembered place.
        cached = false;
    }
    int32_t start = 0;
    if (cached) {
        if (std::strcmp(name, "merged_srfs") == 0) {
            if (run_mode_get() == 2000) {
                dbg_info_msg("ugc_find_dd_entry", "reset for merged_srfs");
            }
            file->dd_search_table = table;
            file->dd_search_next = 0;
        } else if (file->dd_search_table == table && file->dd_search_next < count) {
            // The remembered place holds only for the same table address, and it must lie below
            // `count` in case the table is now passed with fewer entries.
            start = file->dd_search_next;
        } else {
            file->dd_search_table = table;
            file->dd_search_next = 0;
        }
    }
    for (int32_t n = 0; n < count; ++n) {
        const int32_t i = (start + n) % count;
        if (table[i].name != nullptr && std::strcmp(table[i].name, name) == 0) {
            if (cached) {
                file->dd_search_next = (i + 1) % count;
            }
            return &table[i];
        }
    }
    return nullptr;
}

// Steps from a nested structure field to the member that `declarator` names inside it. On success
// `*structure` moves to the inner structure and `*nested` is the outer field. An unknown name or a
// null inner structure returns null and leaves `*structure` unchanged. Fields that cannot be
// entered this way come back as they are. With a null `structure` only the names are looked up.
const ugc_dd_entry* ugc_dd_nested_field(ugc_file* file, const ugc_dd_entry* field, const char* declarator,
                                        void** structure, const ugc_dd_entry** nested) {
    *nested = nullptr;
    if ((field->type & UGC_DD_NESTED) == 0 || declarator == nullptr || declarator[0] == '\0' ||
        (field->type & UGC_DD_TYPE_MASK) != UGC_DD_STRUCT || ugc_dd_is_array(field) != 0) {
        return field;
    }
    void* inner = nullptr;
    if (structure != nullptr) {
        inner = ugc_dd_element_address(file, field, *structure, -1, nullptr, nullptr, 0);
        if (inner != nullptr && (field->type & UGC_DD_POINTER) != 0) {
            std::memcpy(&inner, inner, sizeof(void*));
        }
        if (inner == nullptr) {
            return nullptr;
        }
    }
    const ugc_dd_entry* named = ugc_find_dd_entry(declarator, field->sub_table, field->sub_count, file);
    if (named != nullptr) {
        if (structure != nullptr) {
            *structure = inner;
        }
        *nested = field;
    }
    return named;
}

int32_t ugc_dd_element_size(const ugc_dd_entry* entry) {
    return (entry->type & UGC_DD_POINTER) != 0 ? int32_t(sizeof(void*)) : value_size(entry);
}

// Finds the field's base first, then the element from there. A negative index returns the base
// itself, which for an allocated array is the slot holding the storage pointer, not the storage.
void* ugc_dd_element_address(ugc_file* file, const ugc_dd_entry* entry, void* structure, int32_t index,
                             const int32_t* dims, const int32_t* indexes, int32_t count) {
    char* base = nullptr;
    if (entry->address_hook != nullptr) {
        base = static_cast<char*>(entry->address_hook(entry, file, structure));
    } else if ((entry->type & UGC_DD_GLOBAL) != 0) {
        base = static_cast<char*>(entry->absolute_address);
    } else {
        base = static_cast<char*>(structure) + entry->offset;
    }
    const bool dual = (entry->type & UGC_DD_LENGTH_FROM_DATA) == UGC_DD_DUAL;
    int64_t element = index;
    int64_t column = 0;
    if (dims != nullptr && indexes != nullptr && count > 0) {
        if (dual) {
            element = indexes[0];
            column = count > 1 ? indexes[1] : 0;
        } else {
            element = indexes[0];
            for (int32_t k = 1; k < count; ++k) {
                // Row-major order, for which dims[0] is not needed. Dims 3 and 4 with indexes 2
                // and 1 give 2 * 4 + 1 = 9.
                element = element * dims[k] + indexes[k];
            }
        }
    }
    if (element < 0 || base == nullptr) {
        return base;
    }
    int32_t step = ugc_dd_element_size(entry);
    const int32_t type = int32_t(entry->type & UGC_DD_TYPE_MASK);
    // A string held in place is one element of its declared length.
    if ((type == UGC_DD_STRING || type == UGC_DD_WSTRING) && (entry->type & UGC_DD_POINTER) == 0) {
        step *= entry->declared_length > 0 ? entry->declared_length : 1;
    }
    if ((entry->type & UGC_DD_ALLOCATED) == 0) {
        return base + int64_t(step) * element;
    }
    char* storage = nullptr;
    std::memcpy(&storage, base, sizeof storage);
    if (storage == nullptr) {
        return nullptr;
    }
    if (dual) {
        // The row array holds one growable array a row.
        char* row = nullptr;
        // Rows are stepped by the pointer size and columns by the element size, since each entry
        // of the row array is an address.
        std::memcpy(&row, storage + element * int64_t(sizeof(void*)), sizeof row);
        return row != nullptr ? row + int64_t(step) * column : nullptr;
    }
    return storage + int64_t(step) * element;
}

// Returns the element count over all dimensions and fills `dims`. A length of 5 with entry dims 3
// and 2 gives dims 5, 3, 2, 0 and returns 30. The first entry dim that is not positive ends the
// list.
int32_t ugc_get_effective_length(const ugc_dd_entry* array, const ugc_dd_entry* table, int32_t count,
                                 const void* structure, ugc_file* file, int32_t dims[4]) {
    for (int i = 0; i < 4; ++i) {
        dims[i] = 0;
    }
    if (!ugc_dd_is_array(array) || (array->type & UGC_DD_LENGTH_FROM_DATA) == UGC_DD_LENGTH_FROM_DATA) {
        dbg_err_crash("ugc_get_effective_length", "Called with non-array type.");
        return -1;
    }
    int32_t length = array->declared_length;
    if (array->length_field != nullptr && table != nullptr && structure != nullptr) {
        length = ugc_get_virtual_length(array, table, count, structure, file);
    }
    // A zero or negative length counts as 1, so the result does not tell an empty array from one
    // with a single row.
    dims[0] = length > 0 ? length : 1;
    int32_t product = dims[0];
    for (int i = 0; i < 3 && array->dims[i] > 0; ++i) {
        dims[i + 1] = array->dims[i];
        product *= array->dims[i];
    }
    return product;
}

// The new storage, null included, is written over the slot's old pointer without freeing it, so a
// caller that owns the old block must take its address first.
void* ugc_dd_alloc_array(ugc_file* file, const ugc_dd_entry* entry, int64_t count, void* structure) {
    void* slot = ugc_dd_element_address(file, entry, structure, -1, nullptr, nullptr, 0);
    if (slot == nullptr) {
        return nullptr;
    }
    void* storage = nullptr;
    if (count >= 0) {
        int64_t size = ugc_dd_element_size(entry);
        // Entry dims go into the element size, so `count` stands for the first dimension only:
        // 4-byte elements with dims 3 and 2 take 24 bytes for each count.
        if ((entry->type & UGC_DD_TYPE_MASK) != UGC_DD_STRUCT) {
            for (int i = 0; i < 3 && entry->dims[i] > 0; ++i) {
                size *= entry->dims[i];
            }
        }
        const uint32_t kinds = entry->type & (UGC_DD_ARRAY_KINDS | UGC_DD_DUAL);
        btk_memmgr* pool = file != nullptr ? file->pool : nullptr;
        if (size <= 0 || count * size > UGC_DD_LARGEST_BLOCK) {
            storage = nullptr;
        } else if (kinds == 0x10) {
            storage = memmgr_xar_alloc(pool, int32_t(count), int32_t(size),
                                       entry->declared_length > 0 ? entry->declared_length : 4);
        } else if ((entry->type & UGC_DD_LENGTH_FROM_DATA) == UGC_DD_DUAL) {
            // Only the array of row pointers is allocated here, not the rows.
            storage = ugc_getmem(file, int32_t(std::max<int64_t>(count, 1) * int64_t(sizeof(void*))));
        } else if (entry->allocator != nullptr) {
            storage = entry->allocator(int32_t(count * size), entry, file);
        } else {
            storage = ugc_getmem(file, int32_t(std::max<int64_t>(count * size, 1)));
        }
    }
    std::memcpy(slot, &storage, sizeof storage);
    return storage;
}

// Reads the length field with its own width and sign: a byte of 0xFF gives -1 as UGC_DD_CHAR and
// 255 as UGC_DD_UCHAR. The field is located by its offset alone, so it must lie in the structure
// itself.
int32_t ugc_get_virtual_length(const ugc_dd_entry* array, const ugc_dd_entry* table, int32_t count,
                               const void* structure, ugc_file* file) {
    if (!ugc_dd_is_array(array) || (array->type & UGC_DD_LENGTH_FROM_DATA) == UGC_DD_LENGTH_FROM_DATA) {
        dbg_err_crash("ugc_get_virtual_length", "Called with wrong array type.");
        return -1;
    }
    const ugc_dd_entry* field = length_entry(array, table, count, file);
    if (field == nullptr) {
        return array->declared_length;
    }
    const auto* at = static_cast<const char*>(structure) + field->offset;
    switch (field->type & UGC_DD_TYPE_MASK) {
    case UGC_DD_INT:
    case UGC_DD_UINT: {
        int32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    case UGC_DD_CHAR:
        return static_cast<signed char>(*at);
    case UGC_DD_SHORT: {
        int16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    case UGC_DD_UCHAR:
        return static_cast<unsigned char>(*at);
    case UGC_DD_USHORT: {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    default:
        dbg_err_crash("ugc_get_virtual_length", "DD_TABLE has illegal array index.");
        return -1;
    }
}

// The writing twin of ugc_get_virtual_length. The value is cut to the field's width, so 300 leaves
// 44 in a UGC_DD_UCHAR field. Returns 0 when there is no length field to update.
int32_t ugc_upd_arrl_dd(const ugc_dd_entry* array, const ugc_dd_entry* table, int32_t count, void* structure,
                        ugc_file* file, int32_t value) {
    const ugc_dd_entry* field = length_entry(array, table, count, file);
    if (field == nullptr) {
        return 0;
    }
    char* at = static_cast<char*>(structure) + field->offset;
    switch (field->type & UGC_DD_TYPE_MASK) {
    case UGC_DD_INT:
    case UGC_DD_UINT:
        std::memcpy(at, &value, 4);
        return 1;
    case UGC_DD_CHAR:
    case UGC_DD_UCHAR:
        *at = static_cast<char>(value);
        return 1;
    case UGC_DD_SHORT:
    case UGC_DD_USHORT: {
        const auto v = static_cast<int16_t>(value);
        std::memcpy(at, &v, 2);
        return 1;
    }
    default:
        dbg_err_crash("ugc_upd_arrl_dd", "DD_TABLE has illegal array index.");
        return 0;
    }
}

// Returns 1 when a number was read; text after it is ignored, so "12abc" gives 12. The numeric
// types write the destination before that is known, so text without a number leaves 0 there and
// returns 0.
int32_t ugc_dd_parse_decimal(int32_t type, const char* text, void* destination) {
    if (text == nullptr) {
        return 0;
    }
    char* end = nullptr;
    switch (type) {
    case UGC_DD_INT:
    case UGC_DD_UINT:
    case UGC_DD_INT_B: {
        const auto v = static_cast<int32_t>(std::strtol(text, &end, 10));
        std::memcpy(destination, &v, 4);
        break;
    }
    case UGC_DD_SHORT:
    case UGC_DD_USHORT: {
        const auto v = static_cast<int16_t>(std::strtol(text, &end, 10));
        std::memcpy(destination, &v, 2);
        break;
    }
    case UGC_DD_UCHAR:
        *static_cast<char*>(destination) = static_cast<char>(std::strtol(text, &end, 10));
        break;
    // Takes the text's first character as it stands: "7" stores the digit character, not the
    // number 7.
    case UGC_DD_CHAR:
        *static_cast<char*>(destination) = text[0];
        return 1;
    case UGC_DD_DOUBLE: {
        const double v = std::strtod(text, &end);
        std::memcpy(destination, &v, 8);
        break;
    }
    case UGC_DD_FLOAT: {
        const float v = std::strtof(text, &end);
        std::memcpy(destination, &v, 4);
        break;
    }
    default:
        return 0;
    }
    return end != text ? 1 : 0;
}

// Entries with an address hook, allocated storage or a structure held in place are passed over.
// For strings only the default "NULL" has an effect; other texts are not copied.
void ugc_dd_set_defaults(ugc_file* file, const ugc_dd_entry* table, int32_t count, void* structure,
                         int32_t* pointer_set) {
    for (int32_t i = 0; i < count; ++i) {
        const ugc_dd_entry& e = table[i];
        const int32_t type = int32_t(e.type & UGC_DD_TYPE_MASK);
        const bool pointer = (e.type & UGC_DD_POINTER) != 0;
        if (e.default_text == nullptr || e.address_hook != nullptr || (e.type & UGC_DD_ALLOCATED) != 0 ||
            (type == UGC_DD_STRUCT && !pointer)) {
            continue;
        }
        const bool none = std::strcmp(e.default_text, "NULL") == 0;
        const bool text = type == UGC_DD_STRING || type == UGC_DD_WSTRING;
        if (pointer) {
            void* slot = ugc_dd_element_address(file, &e, structure, -1, nullptr, nullptr, 0);
            if (none) {
                std::memset(slot, 0, sizeof(void*));
            } else if (!text && type != UGC_DD_STRUCT) {
                // The pointer receives a value of its own from the file's pool, not an address made of text.
                const int32_t size = value_size(&e);
                void* value = size > 0 ? ugc_getmem(file, size) : nullptr;
                // The slot is set only once the text has parsed. Otherwise the new value is freed
                // again and the slot keeps what it held.
                if (value != nullptr && ugc_dd_parse_decimal(type, e.default_text, value) == 1) {
                    std::memcpy(slot, &value, sizeof value);
                    if (pointer_set != nullptr) {
                        *pointer_set = 1;
                    }
                } else if (value != nullptr) {
                    freemem(value);
                }
            }
            continue;
        }
        int32_t dims[4];
        // With no table or structure passed, the declared length counts, not the one a length
        // field holds at this moment.
        int32_t elements = ugc_dd_is_array(&e) ? ugc_get_effective_length(&e, nullptr, 0, nullptr, file, dims) : 1;
        if (text && ugc_dd_is_array(&e) && e.declared_length > 0) {
            // A declared length of 20 with one entry dim of 3 gives 60 units, hence 3 strings.
            elements /= e.declared_length; // each element is one string of the declared length
        }
        const size_t unit = type == UGC_DD_WSTRING ? 2 : 1;
        for (int32_t n = 0; n < elements; ++n) {
            void* at = ugc_dd_element_address(file, &e, structure, n, nullptr, nullptr, 0);
            if (none) {
                if (type == UGC_DD_CHAR || type == UGC_DD_UCHAR) {
                    *static_cast<char*>(at) = '\0';
                } else if (text) {
                    // A string of an array is cleared unit by unit; a lone string's first unit ends it.
                    const size_t units = ugc_dd_is_array(&e) && e.declared_length > 0 ? size_t(e.declared_length) : 1;
                    std::memset(at, 0, units * unit);
                }
            } else if (!text) {
                (void)ugc_dd_parse_decimal(type, e.default_text,
                                           at); // a default that does not parse stays unset
            }
        }
    }
}

// Frees the old structure together with the wide strings that only it points to. Pointer fields of
// other types are not freed here, nor are arrays, global fields or those with an address hook.
void ugc_dd_free_replaced(ugc_file* /*file*/, const ugc_dd_entry* table, int32_t count, void* new_structure,
                          void* old_structure) {
    if (old_structure == nullptr) {
        return;
    }
    for (int32_t i = 0; table != nullptr && i < count; ++i) {
        const ugc_dd_entry& e = table[i];
        if ((e.type & UGC_DD_TYPE_MASK) != UGC_DD_WSTRING || (e.type & UGC_DD_POINTER) == 0 ||
            ugc_dd_is_array(&e) != 0 || e.address_hook != nullptr || (e.type & UGC_DD_GLOBAL) != 0) {
            continue;
        }
        void* old_copy = nullptr;
        std::memcpy(&old_copy, static_cast<char*>(old_structure) + e.offset, sizeof old_copy);
        void* new_copy = nullptr;
        if (new_structure != nullptr) {
            std::memcpy(&new_copy, static_cast<char*>(new_structure) + e.offset, sizeof new_copy);
        }
        // A pointer held by both structures stays in use by the new one. With a null new
        // structure, each old string found is freed.
        if (old_copy != nullptr && old_copy != new_copy) {
            freemem(old_copy);
        }
    }
    // Comes last because the loop reads the string pointers out of this block.
    freemem(old_structure);
}
