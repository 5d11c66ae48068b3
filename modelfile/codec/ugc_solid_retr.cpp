/*
 * Reads the solid-retrieval record from an open file's object-data slot and frees it when the slot
 * is released. The lookup and the registration use the same lazily made key, and registering that
 * key also installs the free callback.
 */
#include "modelfile/codec/ugc_solid_retr.h"

#include "coretools/dbg_err.h"
#include "coretools/objdata.h"

#include <cstdlib>

int32_t ugc_solid_retr_key() {
    static const int32_t key = [] {
        int32_t registered = -1;
        (void)objdata_key_register(ugc_solid_retr_record_free, nullptr, nullptr, &registered); // always 1
        return registered;
    }();
    return key;
}

void ugc_solid_retr_record_free(void* record) {
    auto* solid = static_cast<ugc_solid_retr_record*>(record);
    if (solid == nullptr) {
        return;
    }
    if (solid->values != nullptr) {
        for (int32_t i = 0; i < UGC_SOLID_RETR_WORDS; ++i) {
            solid->values[i] = nullptr;
        }
        std::free(solid->values);
    }
    std::free(solid);
}

// Null when the record or its array is missing. The word is itself a pointer, and the free
// callback clears it without freeing what it points to.
int32_t* ugc_solid_retr_info_get_value(const ugc_solid_retr_record* record) {
    if (record == nullptr || record->values == nullptr) {
        return nullptr;
    }
    return static_cast<int32_t*>(record->values[3]);
}

ugc_solid_retr_record* ozm_get_solid_retr_info(ugc_file* file) {
    void** slot = ugc_objdata_slot_get(file, ugc_solid_retr_key(), 0);
    if (slot == nullptr || *slot == nullptr) {
        dbg_err_crash("ozm_get_solid_retr_info", "no solid retr info in UGC");
        return nullptr;
    }
    return static_cast<ugc_solid_retr_record*>(*slot);
}
