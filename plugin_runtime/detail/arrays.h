// Small array helpers the library's files share: the count of a growable array by its data pointer
// (NULL counts as empty) and an element of a chunked array by its total index.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>

namespace plugin_runtime_detail {

inline int32_t count_of(const void* data) {
    return data != nullptr ? xar_count(&data) : 0;
}

inline void* har_element(void* har, int32_t index) {
    int32_t chunk = 0;
    int32_t offset = 0;
    return har_access(har, index, &chunk, &offset);
}

} // namespace plugin_runtime_detail
