#include "modelfile/codec/ugc_types.h"

#include "coretools/dbg_err.h"
#include "pfa/obj_type.h"

int32_t obj_type_verify_ugc_types(int32_t (*code_of)(int32_t type)) {
    if (code_of == nullptr) {
        return 0;
    }
    int32_t differing = 0;
    for (const obj_type_row& row : obj_type_table) {
        const int32_t code = code_of(row.type);
        if (code != row.store_type) {
            dbg_err_crash("obj_type_verify_ugc_types", "ugc type %d != %d for type %d", code, row.store_type,
                          row.type);
            ++differing;
        }
    }
    return differing;
}
