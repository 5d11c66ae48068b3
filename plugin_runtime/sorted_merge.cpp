#include "plugin_runtime/sorted_merge.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/memory_debug.h"

#include <algorithm>
#include <cstring>

namespace {

struct Input {
    char* data;
    int32_t elem_size = 0;
    int32_t growth = 1;
    int32_t count = 0;
};

Input params_of(void* array) {
    Input in{static_cast<char*>(array)};
    if (array != nullptr) {
        xar_params(&array, &in.elem_size, &in.growth, &in.count, nullptr);
    }
    return in;
}

// The element size both inputs share; a NULL input takes the other's.
int32_t shared_size(const Input& a, const Input& b, const char* label) {
    if (a.data != nullptr && b.data != nullptr && a.elem_size != b.elem_size) {
        memmgr_fatal(label, "unequal size");
    }
    return a.data != nullptr ? a.elem_size : b.elem_size;
}

// Walks both inputs; emit(element, outcome) once per merged element.
template <typename Compare, typename Emit>
int32_t merge_walk(const Input& a, const Input& b, int32_t size, Compare compare, Emit emit) {
    int32_t i = 0;
    int32_t j = 0;
    int32_t merged = 0;
    while (i < a.count || j < b.count) {
        const char* x = i < a.count ? a.data + static_cast<int64_t>(i) * size : nullptr;
        const char* y = j < b.count ? b.data + static_cast<int64_t>(j) * size : nullptr;
        const int c = x == nullptr ? 1 : (y == nullptr ? -1 : compare(x, y));
        const int32_t outcome = c < 0 ? -1 : (c > 0 ? 1 : 0);
        emit(outcome <= 0 ? x : y, outcome);
        ++merged;
        if (outcome <= 0) {
            ++i;
        }
        if (outcome >= 0) {
            ++j;
        }
    }
    return merged;
}

template <typename Compare>
int32_t merge_to_words(void* a, void* b, Compare compare, bool addresses, void** result, int32_t** outcomes,
                       const char* label) {
    const Input x = params_of(a);
    const Input y = params_of(b);
    const int32_t size = shared_size(x, y, label);
    xar_alloc_or_resize(result, x.count + y.count, sizeof(void*), std::max(x.growth, y.growth));
    if (outcomes != nullptr) {
        xar_alloc_or_resize(outcomes, 0, sizeof(int32_t), 1);
    }
    auto* words = static_cast<void**>(*result);
    int32_t at = 0;
    const int32_t merged = merge_walk(x, y, size, compare, [&](const char* element, int32_t outcome) {
        if (addresses) {
            words[at] = const_cast<char*>(element);
        } else {
            words[at] = nullptr;
            std::memcpy(&words[at], element, static_cast<size_t>(std::min<int32_t>(size, sizeof(void*))));
        }
        ++at;
        if (outcomes != nullptr) {
            xar_append(outcomes, 1, &outcome);
        }
    });
    xar_resize(result, merged);
    return merged;
}

} // namespace

extern "C" int32_t merge_sorted_xarrays(void* a, void* b, merge_compare_fn compare, void** result) {
    return merge_to_words(a, b, compare, false, result, nullptr, "merge_sorted_xarrays");
}

extern "C" int32_t merge_sorted_xarrays_ptrs(void* a, void* b, merge_compare_user_fn compare, void* user,
                                             void*** result, int32_t** outcomes) {
    auto with_user = [&](const void* x, const void* y) { return compare(x, y, user); };
    return merge_to_words(a, b, with_user, true, reinterpret_cast<void**>(result), outcomes,
                          "merge_sorted_xarrays");
}

extern "C" void merge_sorted_xarrays_copy(void* a, void* b, merge_compare_user_fn compare, void* user,
                                          void** result, int32_t** outcomes) {
    const Input x = params_of(a);
    const Input y = params_of(b);
    int32_t size = shared_size(x, y, "merge_sorted_xarrays");
    if (x.count + y.count == 0 || size <= 0) {
        size = sizeof(void*);
    }
    void** addresses = nullptr;
    const int32_t merged = merge_sorted_xarrays_ptrs(a, b, compare, user, &addresses, outcomes);
    *result = xar_alloc(0, size, 1);
    for (int32_t k = 0; k < merged; ++k) {
        xar_append(result, 1, addresses[k]);
    }
    xar_free(&addresses);
}

extern "C" int32_t xar_merge_sorted_into(void** a, void* b, merge_compare_user_fn compare) {
    if (*a != nullptr && xar_count(&b) > 0) {
        void* merged = nullptr;
        merge_sorted_xarrays_copy(*a, b, compare, nullptr, &merged, nullptr);
        xar_free(a);
        *a = merged;
    }
    return xar_count(a);
}

extern "C" int32_t merge_sorted_doubles(double** target, const double* values, int32_t count,
                                        double tolerance) {
    int32_t i = 0;
    int32_t j = 0;
    while (j < count) {
        if (i >= xar_count(target)) {
            xar_alloc_or_append(target, count - j, sizeof(double), 1, values + j);
            break;
        }
        const double t = (*target)[i];
        if (t < values[j] - tolerance) {
            ++i;
        } else if (values[j] < t - tolerance) {
            int32_t k = j;
            while (k < count && values[k] < t - tolerance) {
                ++k;
            }
            xar_insert(target, i, k - j, values + j);
            i += k - j;
            j = k;
        } else {
            ++j;
        }
    }
    return xar_count(target);
}
