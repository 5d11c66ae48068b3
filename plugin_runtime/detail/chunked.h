// An element of a chunked array by its total index, for code that needs no chunk and offset.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>

namespace plugin_runtime_detail {

inline void* har_element(void* har, int32_t index) {
    int32_t chunk = 0;
    int32_t offset = 0;
    return har_access(har, index, &chunk, &offset);
}

} // namespace plugin_runtime_detail
