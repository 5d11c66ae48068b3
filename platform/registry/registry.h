// Stand-in for the Windows registry: a file-backed store of keys (folders) and
// typed values (files) with the calls, result codes and buffer sizes the system
// expects of the registry API. Narrow calls take UTF-8, wide calls UTF-16.
#pragma once

#include <cstdint>

namespace plat::reg {

struct KeyObject;
using Key = KeyObject*;

// The three root keys; never closed.
extern KeyObject classes_root_object;
extern KeyObject current_user_object;
extern KeyObject local_machine_object;
inline constexpr Key kClassesRoot = &classes_root_object;
inline constexpr Key kCurrentUser = &current_user_object;
inline constexpr Key kLocalMachine = &local_machine_object;

// Result codes, with the numbers callers test.
enum Result : int32_t {
    kSuccess = 0,
    kFileNotFound = 2,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kBadNetPath = 53,
    kInvalidParameter = 87,
    kBadPathName = 161,
    kMoreData = 234,
    kNoMoreItems = 259,
    kKeyDeleted = 1018,
    kChildMustBeVolatile = 1021,
};

// Value types.
enum ValueType : uint32_t {
    kNone = 0,
    kSz = 1,
    kExpandSz = 2,
    kBinary = 3,
    kDword = 4,
    kDwordBigEndian = 5,
    kLink = 6,
    kMultiSz = 7,
    kQword = 11,
};

// Access rights a key handle is opened with.
enum Access : uint32_t {
    kQueryValue = 0x0001,
    kSetValue = 0x0002,
    kCreateSubKey = 0x0004,
    kEnumerateSubKeys = 0x0008,
    kRead = 0x20019,
    kWrite = 0x20006,
    kAllAccess = 0xF003F,
};

// Options and dispositions of create_key_ex.
enum : uint32_t {
    kOptionNonVolatile = 0,
    kOptionVolatile = 1,
    kCreatedNewKey = 1,
    kOpenedExistingKey = 2,
};

// Time stamps are FILETIME values: 100-ns units since 1601-01-01 UTC.

int32_t connect_registry_a(const char* machine, Key root, Key* result);
int32_t connect_registry_w(const char16_t* machine, Key root, Key* result);

int32_t open_key_a(Key key, const char* sub_key, Key* result);
int32_t open_key_w(Key key, const char16_t* sub_key, Key* result);
int32_t open_key_ex_a(Key key, const char* sub_key, uint32_t options, uint32_t access, Key* result);
int32_t open_key_ex_w(Key key, const char16_t* sub_key, uint32_t options, uint32_t access, Key* result);

// Creates the missing keys of the path (volatile ones with kOptionVolatile);
// `class_name` is accepted and not kept.
int32_t create_key_ex_a(Key key, const char* sub_key, uint32_t reserved, const char* class_name,
                        uint32_t options, uint32_t access, const void* security, Key* result,
                        uint32_t* disposition);
int32_t create_key_ex_w(Key key, const char16_t* sub_key, uint32_t reserved, const char16_t* class_name,
                        uint32_t options, uint32_t access, const void* security, Key* result,
                        uint32_t* disposition);

int32_t close_key(Key key);

// Deletes a key without sub-keys, with its values.
int32_t delete_key_a(Key key, const char* sub_key);
int32_t delete_key_w(Key key, const char16_t* sub_key);

int32_t delete_value_a(Key key, const char* value_name);
int32_t delete_value_w(Key key, const char16_t* value_name);

// `size` is in bytes; string data of the narrow call is UTF-8, of the wide call
// UTF-16, each with its terminator(s).
int32_t set_value_ex_a(Key key, const char* value_name, uint32_t reserved, uint32_t type, const void* data,
                       uint32_t size);
int32_t set_value_ex_w(Key key, const char16_t* value_name, uint32_t reserved, uint32_t type,
                       const void* data, uint32_t size);

// Without `data`, only type and size are reported. A buffer too small gives
// kMoreData with the size needed in `size`.
int32_t query_value_ex_a(Key key, const char* value_name, uint32_t* reserved, uint32_t* type, void* data,
                         uint32_t* size);
int32_t query_value_ex_w(Key key, const char16_t* value_name, uint32_t* reserved, uint32_t* type, void* data,
                         uint32_t* size);

// Sub-keys and values are listed in the order of their names without regard to
// case. Name capacities are in characters (bytes for the narrow calls) with the
// terminator; on success they hold the length without it.
int32_t enum_key_ex_a(Key key, uint32_t index, char* name, uint32_t* name_capacity, uint32_t* reserved,
                      char* class_name, uint32_t* class_capacity, uint64_t* last_write_time);
int32_t enum_key_ex_w(Key key, uint32_t index, char16_t* name, uint32_t* name_capacity, uint32_t* reserved,
                      char16_t* class_name, uint32_t* class_capacity, uint64_t* last_write_time);
int32_t enum_value_a(Key key, uint32_t index, char* name, uint32_t* name_capacity, uint32_t* reserved,
                     uint32_t* type, void* data, uint32_t* size);
int32_t enum_value_w(Key key, uint32_t index, char16_t* name, uint32_t* name_capacity, uint32_t* reserved,
                     uint32_t* type, void* data, uint32_t* size);

// Counts and longest lengths; lengths of names exclude the terminator and are
// in the units of the call (bytes of UTF-8 for the narrow call).
int32_t query_info_key_a(Key key, char* class_name, uint32_t* class_capacity, uint32_t* reserved,
                         uint32_t* sub_keys, uint32_t* max_sub_key_len, uint32_t* max_class_len,
                         uint32_t* values, uint32_t* max_value_name_len, uint32_t* max_value_len,
                         uint32_t* security_descriptor_size, uint64_t* last_write_time);
int32_t query_info_key_w(Key key, char16_t* class_name, uint32_t* class_capacity, uint32_t* reserved,
                         uint32_t* sub_keys, uint32_t* max_sub_key_len, uint32_t* max_class_len,
                         uint32_t* values, uint32_t* max_value_name_len, uint32_t* max_value_len,
                         uint32_t* security_descriptor_size, uint64_t* last_write_time);

} // namespace plat::reg
