// The model-file format's check that its own type codes agree with the
// object-type registry of the file layer.
#pragma once

#include <cstdint>

extern "C" {

// Reports "ugc type %d != %d for type %d" for every registry row whose
// format code differs from what `code_of` gives; returns how many differ.
int32_t obj_type_verify_ugc_types(int32_t (*code_of)(int32_t type));
}
