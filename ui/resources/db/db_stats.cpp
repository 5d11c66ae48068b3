// Memory report of a subtree of the store, broken down by value name.
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "pfa/pfa_file.h"
#include "ui/resources/db/detail/store.h"

#include <cstring>
#include <vector>

namespace {

// Walks a subtree of keys depth first, adds up the bytes its keys and values take, and prints
// totals followed by a table with one row per value name. db_print_statistics finds the start key
// and owns the totals, which the recursion passes down by pointer and reference. A decoded value
// adds its figures to the vector entry whose index is its name. The key storage and the child
// bytes make the printed total, while the own bytes show only in the rows.
struct NameStats {
    int32_t count = 0;
    bool binary = false;
    double own = 0;
    double child = 0;
};

constexpr const char* kDashes = "---------------------------------------------------------------------\n";

// The own size depends on how the key stores the value: a record plus a handle table entry for a
// direct key, a record alone for the direct keyclass, and only the place in the data block for a
// classed key. An Int1 there takes one bit, hence 0.125 byte.
void db_value_statistics(const DBKey* key, const DBPlace& place, double* own, double* child, bool* binary) {
    const DBTypeInfo* info = db_type_info(place.type);
    if (key->keyclass == DB_KC_DIRECT) {
        *own = double(sizeof(DBValue) + sizeof(DBHandleEntry));
    } else if (key->keyclass == DB_KC_DIRECT_CLASS) {
        *own = double(sizeof(DBValue));
    } else if (place.type == DB_Int1) {
        *own = 0.125;
    } else {
        *own = double(db_block_place_size(place.type));
    }
    *child = 0;
    // Only a text or a binary value holds a pointer; other places may be narrower and packed.
    void* address = nullptr;
    if (place.kind == 3 || place.kind == 4 || place.kind == 5) {
        std::memcpy(&address, place.place, sizeof address);
    }
    // An array counts its elements at element size: ten doubles give 80 bytes. For text elements
    // that is the pointers, not the texts.
    if (place.kind & DB_KIND_ARRAY) {
        *child = double(xar_count_safe(place.place)) * info->element_size;
    } else if ((place.kind == 3 || place.kind == 4) && address) {
        *child = getmem_size(address);
    } else if (place.kind == 5 && address) {
        *binary = true;
    }
}

// The values of one key: the storage they take, and each value's figures under its name.
void db_dbug_get_key_attr_size(DBKey* key, double* storage, double* child_total, std::vector<NameStats>& stats) {
    if (key->keyclass < DB_KC_DIRECT_CLASS) {
        *storage += key->values ? getmem_size(key->values) : 0;
    } else {
        *storage += double(key->value_count) * sizeof(DBValue);
    }
    for (int i = 0; i < key->value_count; ++i) {
        const DBHandle value = db_value_by_index(key->handle, i);
        int name = -1;
        db_value_info_name(value, &name);
        DBPlace place;
        if (name < 0 || !db_decode_value(value, "db_dbug_get_key_attr_size", place)) {
            continue;
        }
        // The vector grows to the highest name seen, so names in between stay at count 0 and the
        // printer passes over them.
        if (size_t(name) >= stats.size()) {
            stats.resize(size_t(name) + 1);
        }
        double own = 0;
        double child = 0;
        bool binary = false;
        db_value_statistics(key, place, &own, &child, &binary);
        NameStats& entry = stats[size_t(name)];
        ++entry.count;
        entry.own += own;
        entry.child += child;
        entry.binary = entry.binary || binary;
        *child_total += child;
    }
}

// One key: its subkey array and its values.
void db_key_statistics(DBKey* key, double* storage, double* child_total, std::vector<NameStats>& stats) {
    if (key->subkeys) {
        *storage += getmem_size(key->subkeys);
    }
    db_dbug_get_key_attr_size(key, storage, child_total, stats);
}

// Totals are added to, never cleared, so the caller must zero them first. A handle without a key
// ends that branch.
void db_subtree_statistics(DBHandle handle, int32_t* keys, std::vector<NameStats>& stats, double* storage,
                           double* child_total) {
    DBKey* key = db_slot_key(handle);
    if (key == nullptr) {
        return;
    }
    ++*keys;
    db_key_statistics(key, storage, child_total, stats);
    for (int i = 0; i < db_num_subkeys(handle); ++i) {
        db_subtree_statistics(db_subkey_by_index(handle, i), keys, stats, storage, child_total);
    }
}

db_value_namer_fn value_namer = nullptr;

} // namespace

void db_set_value_namer(db_value_namer_fn namer) {
    value_namer = namer;
}

void db_print_statistics(pfa* stream, const char* path) {
    std::vector<NameStats> stats;
    int32_t keys = 0;
    double storage = 0;
    double child = 0;
    const DBHandle start = db_key_by_name(path);
    // Without a start key the report is still printed, with totals of 0 and no rows.
    if (start != DB_NULL_HANDLE) {
        db_subtree_statistics(start, &keys, stats, &storage, &child);
    }
    pfa_fprintf(stream, "Total # of keys: %12d\n", keys);
    pfa_fprintf(stream, "Total memory use (bytes): %12f\n", storage + child);
    // This covers the handle table of the whole store, not only the subtree.
    pfa_fprintf(stream, "Handle table size = %d\n", int(db_store().entries * int32_t(sizeof(DBHandleEntry))));
    pfa_fprintf(stream, "Attribute data:\n");
    pfa_fprintf(stream, "%-34s: %-12s%-12s%-12s%-8s\n", "Attribute", "count", "child size", "total size",
                "binary?");
    pfa_fprintf(stream, "%s", kDashes);
    for (size_t name = 0; name < stats.size(); ++name) {
        const NameStats& entry = stats[name];
        if (entry.count <= 0) {
            continue;
        }
        char label[128];
        // Without a namer, or when it gives no text, the row is labelled with the number alone,
        // such as (12).
        const char* attribute = value_namer ? value_namer(int(name)) : nullptr;
        if (attribute && *attribute) {
            btk_snprintf(label, sizeof label, "%s (%d)", attribute, int(name));
        } else {
            btk_snprintf(label, sizeof label, "(%d)", int(name));
        }
        pfa_fprintf(stream, "%-34s: %-12d%-12g%-12g%-8s\n", label, entry.count, entry.child,
                    entry.own + entry.child, entry.binary ? "Y" : "N");
    }
    pfa_fprintf(stream, "%s", kDashes);
}
