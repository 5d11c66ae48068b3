// Data-definition entries, by which structures are read from model files, and
// the helpers that work on their tables: finding a field by name, array
// lengths and element addresses, and a structure's default values.
#pragma once

#include "modelfile/codec/ugc_file.h"

#include <cstdint>

struct ugc_dd_entry;

using ugc_dd_hook = int32_t (*)(void* data, const ugc_dd_entry* entry, ugc_file* file, int32_t level);

// Bits of a type word above the data-definition type (bits 0 to 3).
constexpr uint32_t UGC_DD_TYPE_MASK = 0xF;
constexpr uint32_t UGC_DD_ARRAY_KINDS = 0x3F0;
constexpr uint32_t UGC_DD_LENGTH_FROM_DATA = 0x10010;
constexpr uint32_t UGC_DD_ALLOCATED = 0x101D0;
constexpr uint32_t UGC_DD_UPDATES_LENGTH = 0x340;
constexpr uint32_t UGC_DD_FIXED_LENGTH = 0x180;
constexpr uint32_t UGC_DD_POINTER = 0x400;
constexpr uint32_t UGC_DD_GLOBAL = 0x1000;
constexpr uint32_t UGC_DD_NESTED = 0x2000;
constexpr uint32_t UGC_DD_ELEMENT_HOOK = 0x4000;
constexpr uint32_t UGC_DD_LIST_LINK = 0x8000;
constexpr uint32_t UGC_DD_DUAL = 0x10000;
constexpr uint32_t UGC_DD_ALIAS = 0x80000;
constexpr uint32_t UGC_DD_IGNORED = 0x10000000;
// A pointer field that links a structure to the next element of its list.
constexpr uint32_t UGC_DD_LIST_NEXT = UGC_DD_LIST_LINK | UGC_DD_POINTER;
// The list's next element follows at the structure's own level, not one out.
constexpr uint32_t UGC_DD_LIST_SAME_LEVEL = 0x1000000;
// The field carries the level-id text of the table of contents.
constexpr uint32_t UGC_DD_TOC_LEVEL_ID = 0x4000000;
// Arrays whose elements live in a block the reader makes.
constexpr uint32_t UGC_DD_ALLOCATED_KINDS = UGC_DD_ALLOCATED & ~UGC_DD_DUAL;
// The largest block a read makes for one array.
constexpr int64_t UGC_DD_LARGEST_BLOCK = int64_t(64) << 20;

struct ugc_dd_entry {
    const char* name;
    uint32_t type;
    // The field's default as decimal text; "NULL" or none for no value.
    const char* default_text;
    // Characters of a string buffer; for fixed arrays the element count.
    int32_t declared_length;
    int32_t dims[3];
    // The field of the same structure that holds a variable array's length.
    const char* length_field;
    ugc_dd_hook pre_read;
    ugc_dd_hook post_read;
    int32_t size;
    const ugc_dd_entry* sub_table;
    int32_t sub_count;
    int32_t (*prepare)(const ugc_dd_entry* entry, ugc_file* file);
    void* absolute_address;
    int32_t offset;
    void* (*allocator)(int32_t size, const ugc_dd_entry* entry, ugc_file* file);
    void* (*address_hook)(const ugc_dd_entry* entry, ugc_file* file, void* structure);
};

extern "C" {

int ugc_dd_is_array(const ugc_dd_entry* entry);
// The entry of that name (exact comparison) in a table of `count` entries, or
// null. With a file the search starts where the last one in the same table ended.
const ugc_dd_entry* ugc_find_dd_entry(const char* name, const ugc_dd_entry* table, int32_t count,
                                      ugc_file* file);
// A nested field (0x2000) named with a declarator stands for the field of
// that name inside its own structure: the answer is that field, *structure
// moves from the enclosing structure to the nested one and *nested is the
// nested field. Other fields answer themselves (*nested null); null when the
// nested structure has no such field or is not there. Without a structure
// (null) only the entries are looked up.
const ugc_dd_entry* ugc_dd_nested_field(ugc_file* file, const ugc_dd_entry* field, const char* declarator,
                                        void** structure, const ugc_dd_entry** nested);
// Bytes of one element: by the data type, the entry's size for structures.
int32_t ugc_dd_element_size(const ugc_dd_entry* entry);
// Where an element of the field lies in `structure`: element `index`, or
// with `count` indexes and the array's dimensions the element they name (row
// by row; a dual-dimension array's row and column). Index -1 is the field
// itself. Elements of allocated arrays lie in the array's storage, read from
// the field (null while it has none).
void* ugc_dd_element_address(ugc_file* file, const ugc_dd_entry* entry, void* structure, int32_t index,
                             const int32_t* dims, const int32_t* indexes, int32_t count);
// A variable array's length from its length field; -1 for a bad length field.
int32_t ugc_get_virtual_length(const ugc_dd_entry* array, const ugc_dd_entry* table, int32_t count,
                               const void* structure, ugc_file* file);
// Stores a new length into the array's length field; 1, or 0 for a bad length field.
int32_t ugc_upd_arrl_dd(const ugc_dd_entry* array, const ugc_dd_entry* table, int32_t count, void* structure,
                        ugc_file* file, int32_t value);
// The array's dimensions into `dims` (four; 0 after the last): the length,
// read from the length field of a variable array when the structure and its
// table are given, else the declared length, then the fixed dimensions up to
// the first 0. The answer is their product (the element count), -1 for a
// field that is no array or one whose length comes from the data.
int32_t ugc_get_effective_length(const ugc_dd_entry* array, const ugc_dd_entry* table, int32_t count,
                                 const void* structure, ugc_file* file, int32_t dims[4]);
// Makes an array field's storage for `count` elements and stores it in the
// field: a growable array for kind 0x10, row pointers for a dual-dimension
// array, else one block from the file's pool (or the entry's allocator). A
// negative count stores none. The storage, or null.
void* ugc_dd_alloc_array(ugc_file* file, const ugc_dd_entry* entry, int64_t count, void* structure);
// Fills a structure's fields from their default texts; `*pointer_set` (when
// given) tells that a pointer field received a value.
void ugc_dd_set_defaults(ugc_file* file, const ugc_dd_entry* table, int32_t count, void* structure,
                         int32_t* pointer_set);
// Frees the wide-string copies of `old_structure` that `new_structure` does
// not share, then `old_structure` itself.
void ugc_dd_free_replaced(ugc_file* file, const ugc_dd_entry* table, int32_t count, void* new_structure,
                          void* old_structure);
// Parses decimal text into one value of a data type; 1 when stored.
int32_t ugc_dd_parse_decimal(int32_t type, const char* text, void* destination);
}

// The element count of an array by its own dimensions (no length field read).
inline int32_t ugc_dd_fixed_count(ugc_file* file, const ugc_dd_entry* array) {
    int32_t dims[4];
    return ugc_get_effective_length(array, nullptr, 0, nullptr, file, dims);
}
