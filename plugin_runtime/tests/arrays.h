// Growable arrays in tests: made from a vector, read back as one.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>
#include <vector>

namespace plugin_runtime_test {

template <typename T> T* xar_of(const std::vector<T>& values, int32_t growth = 2) {
    auto* a = static_cast<T*>(xar_alloc(0, sizeof(T), growth));
    if (!values.empty()) {
        xar_append(&a, static_cast<int32_t>(values.size()), values.data());
    }
    return a;
}

template <typename T> std::vector<T> contents(T* a) {
    return a == nullptr ? std::vector<T>{} : std::vector<T>(a, a + xar_count(&a));
}

} // namespace plugin_runtime_test
