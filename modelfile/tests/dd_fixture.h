// The data-definition tables of the structure readers' tests and fuzz target, written one line an
// entry: each builder sets the words its kind of entry has and leaves the others empty. Beside them
// the small part that the binary and the text reader's test structures embed and point to.
#pragma once

#include "modelfile/codec/ugc_dd.h"
#include "modelfile/codec/ugc_field_codec.h"

#include <cstddef>
#include <cstdint>

namespace dd {

// The array kind of a fixed number of elements (the entry's length).
inline constexpr uint32_t kFixedArray = 0x20;

// A field of `size` bytes an element at `offset`; `length` is a string's characters or a fixed
// array's elements, `default_text` the value a read that leaves the field out gives it.
constexpr ugc_dd_entry field(const char* name, uint32_t type, int32_t size, int32_t offset,
                             int32_t length = 0, const char* default_text = nullptr) {
    ugc_dd_entry entry{};
    entry.name = name;
    entry.type = type;
    entry.default_text = default_text;
    entry.declared_length = length;
    entry.size = size;
    entry.offset = offset;
    return entry;
}

// A structure of the `count` entries of `table`, embedded at `offset` (pointed to with
// UGC_DD_POINTER; `length` of them with an array kind).
constexpr ugc_dd_entry part(const char* name, uint32_t type, int32_t size, int32_t offset,
                            const ugc_dd_entry* table, int32_t count, int32_t length = 0) {
    ugc_dd_entry entry = field(name, type, size, offset, length);
    entry.sub_table = table;
    entry.sub_count = count;
    return entry;
}

// A field at an absolute address, outside the structure a read fills.
constexpr ugc_dd_entry global(const char* name, uint32_t type, int32_t size, void* address) {
    ugc_dd_entry entry = field(name, type, size, 0);
    entry.absolute_address = address;
    return entry;
}

// The entry a read starts from: the whole structure.
constexpr ugc_dd_entry structure(const char* name, int32_t size, const ugc_dd_entry* table, int32_t count) {
    return part(name, UGC_DD_STRUCT, size, 0, table, count);
}

// The entry as an array of `count` of what it declares, such as `count` strings of its length.
constexpr ugc_dd_entry dimensioned(ugc_dd_entry entry, int32_t count) {
    entry.dims[0] = count;
    return entry;
}

// A part with an id (-7 where the items leave it out) and a weight (2.5).
struct Part {
    int32_t id;
    double weight;
};

inline constexpr ugc_dd_entry kPart[] = {
    field("id", UGC_DD_INT, 4, offsetof(Part, id), 0, "-7"),
    field("weight", UGC_DD_DOUBLE, 8, offsetof(Part, weight), 0, "2.5"),
};

// An element of a linked list, linked one level out (kLinkedOut) or at its own level (kLinkedHere).
struct Chain {
    int32_t id;
    Chain* next;
};

inline const ugc_dd_entry kLinkedOut[2] = {
    field("id", UGC_DD_INT, 4, offsetof(Chain, id)),
    part("next", UGC_DD_STRUCT | UGC_DD_LIST_NEXT, sizeof(Chain), offsetof(Chain, next), kLinkedOut, 2),
};

inline const ugc_dd_entry kLinkedHere[2] = {
    field("id", UGC_DD_INT, 4, offsetof(Chain, id)),
    part("next", UGC_DD_STRUCT | UGC_DD_LIST_NEXT | UGC_DD_LIST_SAME_LEVEL, sizeof(Chain),
         offsetof(Chain, next), kLinkedHere, 2),
};

// A holder of two nested parts, embedded and pointed to: "part(id)" names the part's id. The
// parts' post-read hook counts its calls.
struct Holder {
    int32_t count;
    Part part;
    Part* pointed;
};

inline int32_t nested_reads = 0;

inline int32_t count_nested_read(void*, const ugc_dd_entry*, ugc_file*, int32_t) {
    ++nested_reads;
    return 0;
}

constexpr ugc_dd_entry nested(const char* name, uint32_t type, int32_t offset) {
    ugc_dd_entry entry = part(name, type | UGC_DD_NESTED, sizeof(Part), offset, kPart, 2);
    entry.post_read = count_nested_read;
    return entry;
}

inline constexpr ugc_dd_entry kHolderFields[] = {
    field("count", UGC_DD_INT, 4, offsetof(Holder, count)),
    nested("part", UGC_DD_STRUCT, offsetof(Holder, part)),
    nested("pointed", UGC_DD_STRUCT | UGC_DD_POINTER, offsetof(Holder, pointed)),
};

inline constexpr ugc_dd_entry kHolder = structure("Holder", sizeof(Holder), kHolderFields, 3);

} // namespace dd
