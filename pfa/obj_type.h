// The registry of object types: one constant table that says, for every kind
// of file, its extension, label, name limits, case rule and family support,
// with lookups by type number and by extension.
#pragma once

#include <cstdint>

// Texts are held in the row so the table is constant data with nothing to relocate.
struct obj_type_row {
    int32_t type;
    char ext[12]; // upper case, no dot; "" for none
    char label[28];
    int32_t name_limit;
    int32_t app_class;
    int32_t model_class;
    char icon[24];
    int32_t store_type;
    int32_t source_system;
    uint32_t flags;
    int32_t reserved;
};

enum : uint32_t {
    OBJ_TYPE_NATIVE = 0x1,     // names fold to lower case
    OBJ_TYPE_LONG_NAMES = 0x2, // names kept as given, up to the limit
    OBJ_TYPE_IMPORTABLE = 0x4,
    OBJ_TYPE_INSTANCES = 0x200,
};

inline constexpr int OBJ_TYPE_ROWS = 465;
inline constexpr int32_t OBJ_TYPE_DYNAMIC_BASE = 750000;
extern const obj_type_row obj_type_table[OBJ_TYPE_ROWS];

// Switches of the embedding program; both off by default.
extern int long_native_names;
extern int family_syntax_in_names;

const obj_type_row* search_by_type(int32_t type);
int32_t obj_type_of_extension(const char* ext);
int32_t obj_type_of_extension_w(const char16_t* ext);
const char* obj_type_get_ext(int32_t type);
int obj_type_get_ext_w(int32_t type, char16_t* buffer);
int obj_type_keeps_case(int32_t type);
int obj_type_long_names(int32_t type);
int obj_type_is_importable(int32_t type);
int obj_type_has_instances(int32_t type);
int32_t obj_type_name_limit(int32_t type);
int32_t obj_type_model_class(int32_t type);
int obj_type_is_foreign_model(int32_t type);
