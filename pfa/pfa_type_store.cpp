#include "pfa/pfa.h"
#include "pfa/pfa_name.h"

int32_t pfa_store_obj_type(pfa* file, int32_t type) {
    if (!pfa_is_valid(file)) {
        return PFA_INVALID;
    }
    file->obj_type = type;
    return PFA_OK;
}
