// The static attribute table and the kernel's id-indexed copy of it.
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/attr_rules.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <cstring>

namespace {

// The name is held in the row, so that the table needs no relocation when a program starts.
struct StaticAttr {
    int32_t id;
    int32_t kind;
    char name[28];
    uint32_t rules;
};

const StaticAttr kStaticAttrs[] = {
#define UI_ATTR(id, type, name, rules) {id, DB_##type, #name, rules},
#include "ui/kernel/attributes.def"
#undef UI_ATTR
};

// Class-specific ids have no row: their type follows from the block they fall in.
struct Block {
    int32_t first;
    int32_t last;
    int32_t kind;
};
const Block kClassSpecificBlocks[] = {
    {600, 615, DB_Int1},       {616, 631, DB_Int32},      {632, 647, DB_Float},     {648, 663, DB_Ascii},
    {664, 679, DB_Wchar},      {680, 695, DB_Void},       {696, 711, DB_IntArray},  {712, 727, DB_FloatArray},
    {728, 743, DB_AsciiArray}, {744, 759, DB_WcharArray}, {760, 775, DB_VoidArray}, {801, 808, DB_Int32},
};

constexpr int kEntries = UI_ATTR_MAX + 1;

DBHandle attr_key = DB_NULL_HANDLE;
ui_krn_attr_entry table[kEntries];
uint32_t rule_flags[kEntries];

const ui_krn_attr_entry* StoredTable() {
    if (attr_key == DB_NULL_HANDLE || !db_key_is_valid(attr_key)) {
        return nullptr;
    }
    void* address = nullptr;
    if (db_value_by_name(attr_key, 0) == DB_NULL_HANDLE ||
        db_retrieve_value_and_info(attr_key, 0, &address, nullptr, nullptr, nullptr) == DB_NULL_HANDLE) {
        return nullptr;
    }
    return static_cast<const ui_krn_attr_entry*>(address);
}

// Every attribute modification asks for the table twice: the address read from the store is kept
// while the store's epoch for value name 0 stays (it moves with every write of such a value and every
// removal of a key) and the key is the same.
const ui_krn_attr_entry* Table() {
    static DBHandle kept_key = DB_NULL_HANDLE;
    static uint64_t kept_epoch = 0;
    static const ui_krn_attr_entry* kept = nullptr;
    const uint64_t epoch = db_value_epoch(0);
    if (kept != nullptr && kept_key == attr_key && kept_epoch == epoch) {
        return kept;
    }
    kept = StoredTable();
    kept_key = attr_key;
    kept_epoch = epoch;
    return kept;
}

} // namespace

int _ui_krn_init_attr_db(DBHandle kernel_root) {
    attr_key = db_add_key_by_handle(kernel_root, "UI_KRN_ATTR_DB", DB_DIRECT_KEY);
    if (attr_key == DB_NULL_HANDLE) {
        return -1;
    }
    std::memset(table, 0, sizeof table);
    for (const StaticAttr& row : kStaticAttrs) {
        table[row.id] = ui_krn_attr_entry{row.kind, db_type_kind(row.kind), row.name};
    }
    for (const Block& block : kClassSpecificBlocks) {
        for (int32_t id = block.first; id <= block.last; ++id) {
            table[id] = ui_krn_attr_entry{block.kind, db_type_kind(block.kind), ""};
        }
    }
    const ui_krn_attr_entry* address = table;
    if (db_add_value(attr_key, 0, DB_Void, &address, 0) == DB_NULL_HANDLE) {
        attr_key = DB_NULL_HANDLE;
        return -1;
    }
    return 0;
}

void _ui_krn_release_attr_db() {
    attr_key = DB_NULL_HANDLE;
}

uint32_t ui_krn_attr_rule_flags(int id) {
    // The rules hold without the kernel table, so that resource files can be checked on their own.
    static const bool filled = [] {
        for (const StaticAttr& row : kStaticAttrs) {
            rule_flags[row.id] = row.rules;
        }
        return true;
    }();
    (void)filled;
    return id >= 0 && id < kEntries ? rule_flags[id] : 0;
}

int _ui_krn_attr_kind(int id, int* kind) {
    const ui_krn_attr_entry* entries = Table();
    if (id < 1 || id > UI_ATTR_MAX || entries == nullptr) {
        return -1;
    }
    if (kind != nullptr) {
        *kind = entries[id].kind;
    }
    return 0;
}

int _ui_krn_attr_data_type(int id, int* data_type) {
    const ui_krn_attr_entry* entries = Table();
    if (unsigned(id) > unsigned(UI_ATTR_MAX) || entries == nullptr) {
        return -1;
    }
    if (data_type != nullptr) {
        *data_type = entries[id].data_type;
    }
    return 0;
}

const char* _ui_krn_attr_name(DBHandle component, int id) {
    if (id < 1 || id > UI_ATTR_MAX) {
        return nullptr;
    }
    const bool class_specific = (id >= UI_ATTR_FIRST_CLASS_SPECIFIC && id <= UI_ATTR_LAST_CLASS_SPECIFIC) ||
                                id >= UI_ATTR_FIRST_EXTRA_CLASS_SPECIFIC;
    if (class_specific && component != DB_NULL_HANDLE) {
        const int class_id = _ui_krn_get_class_id(component);
        if (class_id >= 0) {
            bool has_names = false;
            const char* name = _ui_krn_class_attr_name(class_id, id, &has_names);
            if (has_names) {
                return name;
            }
        }
    }
    const ui_krn_attr_entry* entries = Table();
    return entries != nullptr ? entries[id].name : nullptr;
}

int _ui_krn_attr_by_name(const char* name) {
    if (name != nullptr) {
        for (const StaticAttr& row : kStaticAttrs) {
            if (std::strcmp(row.name, name) == 0) {
                return row.id;
            }
        }
    }
    return UI_ATTR_NONE;
}
