// The object-type table's row numbers in lookup order, fixed with the table itself.
#pragma once

#include "pfa/obj_type.h"

#include <array>
#include <cstdint>

// Every row, by type; rows of one type in table order.
extern const std::array<uint16_t, OBJ_TYPE_ROWS> obj_type_rows_by_type;
// The first row of each extension by extension, in byte order; the catch-all row stands for "".
// Only the first `obj_type_ext_count` entries are used.
extern const std::array<uint16_t, OBJ_TYPE_ROWS> obj_type_rows_by_ext;
extern const int32_t obj_type_ext_count;

// A row's extension against `key` in byte order, with the key's a-z read as A-Z.
constexpr int obj_type_compare_ext(const char* ext, const char* key) {
    for (;; ++ext, ++key) {
        unsigned char k = static_cast<unsigned char>(*key);
        if (k >= 'a' && k <= 'z') {
            k = static_cast<unsigned char>(k - 32);
        }
        const unsigned char e = static_cast<unsigned char>(*ext);
        if (e != k || e == 0) {
            return int(e) - int(k);
        }
    }
}
