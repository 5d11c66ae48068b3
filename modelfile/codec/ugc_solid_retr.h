// The solid-retrieval information a model file carries for its callers: a
// record of five value words hung on the open file under its own object-data
// key. Records and their value arrays are made with malloc by whoever fills
// the slot, and freed with the file.
#pragma once

#include "modelfile/codec/ugc_file.h"

enum : int32_t { UGC_SOLID_RETR_WORDS = 5 };

struct ugc_solid_retr_record {
    void** values;
};

extern "C" {

// The object-data key of the record, registered on first use.
int32_t ugc_solid_retr_key();
// The key's free callback: clears the words, frees the array, then the record.
void ugc_solid_retr_record_free(void* record);
// The fourth word: the 32-bit value handed to callers.
int32_t* ugc_solid_retr_info_get_value(const ugc_solid_retr_record* record);
// The file's record; null, reported, when its slot is empty.
ugc_solid_retr_record* ozm_get_solid_retr_info(ugc_file* file);
}
