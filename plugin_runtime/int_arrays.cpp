#include "plugin_runtime/int_arrays.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "plugin_runtime/detail/arrays.h"
#include "plugin_runtime/status_names.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using plugin_runtime_detail::count_of;

constexpr double kTightTolerance = 1e-9;
constexpr int32_t kRotateStack = 400;

// Lower-bound search: compare(i) is the key's comparison with element i.
template <typename Compare> int search(int32_t n, Compare compare, int32_t* index) {
    int32_t low = 0;
    int32_t high = n;
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        const int c = compare(mid);
        if (c == 0) {
            *index = mid;
            return 1;
        }
        if (c < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    *index = low;
    return 0;
}

template <typename T> int three_way(T a, T b) {
    return a > b ? 1 : (a < b ? -1 : 0);
}

int search_ints(const int32_t* values, int32_t n, int32_t key, int32_t* index) {
    return search(
        n, [&](int32_t i) { return three_way(key, values[i]); }, index);
}

int search_u64(const uint64_t* values, int32_t n, uint64_t key, int32_t* index) {
    return search(
        n, [&](int32_t i) { return three_way(key, values[i]); }, index);
}

void set_int_result(int32_t** result, const std::vector<int32_t>& values, int32_t growth) {
    xar_alloc_or_resize(result, static_cast<int32_t>(values.size()), sizeof(int32_t), growth);
    if (!values.empty()) {
        std::memcpy(*result, values.data(), values.size() * sizeof(int32_t));
    }
}

// Shell sort with gaps n/2, n/4, ..., 1.
template <typename T> void shell_sort(T* values, int32_t n) {
    for (int32_t gap = n / 2; gap > 0; gap /= 2) {
        for (int32_t i = gap; i < n; ++i) {
            for (int32_t j = i - gap; j >= 0 && values[j] > values[j + gap]; j -= gap) {
                std::swap(values[j], values[j + gap]);
            }
        }
    }
}

} // namespace

extern "C" int array_bsearch_data(int32_t n, array_compare_fn compare, int32_t elem_size, const void* key,
                                  const void* base, int32_t* index, void* data) {
    const char* bytes = static_cast<const char*>(base);
    if (n <= 0) {
        *index = 0;
        return 0;
    }
    return search(
        n, [&](int32_t i) { return compare(key, bytes + static_cast<int64_t>(i) * elem_size, data); }, index);
}

extern "C" int32_t array_bsearch_index(int32_t n, array_compare_fn compare, int32_t elem_size,
                                       const void* key, const void* base) {
    int32_t index = 0;
    return n > 0 && array_bsearch_data(n, compare, elem_size, key, base, &index, nullptr) != 0 ? index : -1;
}

extern "C" int32_t array_bsearch_key(int32_t n, ptr_compare_fn compare, const void* user, const void* base,
                                     int32_t elem_size) {
    const char* bytes = static_cast<const char*>(base);
    int32_t index = 0;
    const int found = search(
        n, [&](int32_t i) { return compare(user, bytes + static_cast<int64_t>(i) * elem_size); }, &index);
    return found != 0 ? index : -1;
}

extern "C" int double_bsearch_tol(int32_t n, const double* values, double x, double tolerance,
                                  int32_t* index) {
    const double t = std::max(tolerance, kTightTolerance);
    return search(
        n, [&](int32_t i) { return std::fabs(x - values[i]) <= t ? 0 : (x < values[i] ? -1 : 1); }, index);
}

extern "C" int32_t u64_bsearch(const uint64_t* values, int32_t n, uint64_t key) {
    int32_t index = 0;
    return search_u64(values, n, key, &index) != 0 ? index : -1;
}

extern "C" int32_t double_interval_find(int32_t n, const double* values, double x) {
    if (n == 0 || x < values[0]) {
        return -1;
    }
    if (x > values[n - 1]) {
        return n - 1;
    }
    const auto it = std::upper_bound(values, values + n - 1, x);
    return std::min<int32_t>(static_cast<int32_t>(it - values) - 1, n - 2);
}

extern "C" int xar_sorted_add(void* array, const void* key, int32_t elem_size, array_compare_fn compare) {
    void* data = *static_cast<void**>(array);
    int32_t index = 0;
    const int found = array_bsearch_data(count_of(data), compare, elem_size, key, data, &index, nullptr);
    if (found == 0) {
        if (data == nullptr) {
            *static_cast<void**>(array) = xar_alloc(0, elem_size, 2);
        }
        xar_insert(array, index, 1, key);
    }
    return found;
}

extern "C" int32_t u64_xar_sorted_op(uint64_t** array, uint64_t value, int insert, int* found) {
    int32_t index = 0;
    *found = search_u64(*array, count_of(*array), value, &index);
    if (*found == 0) {
        if (insert == 0) {
            return -1;
        }
        if (*array == nullptr) {
            *array = static_cast<uint64_t*>(xar_alloc(0, sizeof(uint64_t), 2));
        }
        xar_insert(array, index, 1, &value);
    }
    return index;
}

extern "C" int32_t u64_xar_sorted_insert(uint64_t** array, uint64_t value) {
    int found = 0;
    return u64_xar_sorted_op(array, value, 1, &found);
}

extern "C" int u64_xar_sorted_insert_found(uint64_t** array, uint64_t value) {
    int found = 0;
    u64_xar_sorted_op(array, value, 1, &found);
    return found;
}

extern "C" int32_t u64_xar_sorted_find(uint64_t** array, uint64_t value) {
    int found = 0;
    return u64_xar_sorted_op(array, value, 0, &found);
}

extern "C" int u64_xar_sorted_contains(uint64_t** array, uint64_t value) {
    int found = 0;
    u64_xar_sorted_op(array, value, 0, &found);
    return found;
}

extern "C" int u64_xar_sorted_remove(uint64_t** array, uint64_t value) {
    int found = 0;
    const int32_t index = u64_xar_sorted_op(array, value, 0, &found);
    if (found != 0) {
        xar_remove(array, index, 1);
    }
    return found;
}

extern "C" int double_xar_add_tol(double value, double** array, double tolerance) {
    const int32_t n = count_of(*array);
    int32_t at = 0;
    while (at < n && !(value < (*array)[at] + tolerance)) {
        ++at;
    }
    if (at < n && !(value < (*array)[at] - tolerance)) {
        return 0;
    }
    if (*array == nullptr) {
        *array = static_cast<double*>(xar_alloc(0, sizeof(double), 2));
    }
    xar_insert(array, at, 1, &value);
    return 1;
}

extern "C" int double_xar_add(double value, double** array) {
    return double_xar_add_tol(value, array, kTightTolerance);
}

extern "C" int int_xar_sorted_add(int32_t** array, int32_t value, int unique, int32_t* position) {
    int32_t index = 0;
    const int found = search_ints(*array, count_of(*array), value, &index);
    if (found == 0 || unique == 0) {
        if (*array == nullptr) {
            *array = static_cast<int32_t*>(xar_alloc(0, sizeof(int32_t), 2));
        }
        xar_insert(array, index, 1, &value);
    }
    if (position != nullptr) {
        *position = index;
    }
    return found;
}

extern "C" int int_xar_sorted_find(const int32_t* array, int32_t value, int32_t* position) {
    int32_t index = 0;
    const int found = search_ints(array, count_of(array), value, &index);
    if (position != nullptr) {
        *position = index;
    }
    return found;
}

extern "C" void int_xar_sorted_subtract(int32_t** a, const int32_t* b) {
    int32_t i = 0;
    int32_t j = 0;
    while (i < count_of(*a) && j < count_of(b)) {
        if ((*a)[i] == b[j]) {
            xar_remove(a, i, 1);
            ++j;
        } else if (b[j] < (*a)[i]) {
            ++j;
        } else {
            ++i;
        }
    }
}

extern "C" void int_xar_intersect(const int32_t* a, const int32_t* b, int32_t** result) {
    std::vector<int32_t> common;
    for (int32_t i = 0, j = 0; i < count_of(a) && j < count_of(b);) {
        if (a[i] == b[j]) {
            common.push_back(a[i]);
            ++j;
        } else if (a[i] < b[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    set_int_result(result, common, 4);
}

extern "C" void int_xar_sorted_union(const int32_t* a, const int32_t* b, int32_t** result) {
    std::vector<int32_t> merged;
    std::set_union(a, a + count_of(a), b, b + count_of(b), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    set_int_result(result, merged, 2);
}

extern "C" void int_xar_remove_common(int32_t** a, int32_t** b) {
    int32_t i = 0;
    int32_t j = 0;
    while (i < count_of(*a) && j < count_of(*b)) {
        const int32_t x = (*a)[i];
        const int32_t y = (*b)[j];
        if (x < y) {
            ++i;
        } else if (y < x) {
            ++j;
        } else {
            int32_t run_a = 1;
            while (i + run_a < count_of(*a) && (*a)[i + run_a] == x) {
                ++run_a;
            }
            int32_t run_b = 1;
            while (j + run_b < count_of(*b) && (*b)[j + run_b] == y) {
                ++run_b;
            }
            xar_remove(a, i, run_a);
            xar_remove(b, j, run_b);
        }
    }
}

extern "C" int int_xar_sorted_intersects(const int32_t* a, const int32_t* b) {
    for (int32_t i = 0, j = 0; i < count_of(a) && j < count_of(b);) {
        if (a[i] == b[j]) {
            return 1;
        }
        a[i] < b[j] ? ++i : ++j;
    }
    return 0;
}

extern "C" int32_t int_xar_sort_unique_minus1(int32_t** array) {
    int32_t n = count_of(*array);
    if (n == 0) {
        return 0;
    }
    int32_t* v = *array;
    shell_sort(v, n);
    n = static_cast<int32_t>(std::unique(v, v + n) - v);
    const int32_t skip = n > 0 && v[0] == -1 ? 1 : 0;
    std::memmove(v, v + skip, static_cast<size_t>(n - skip) * sizeof(int32_t));
    xar_resize(array, n - skip);
    return n - skip;
}

extern "C" int int_xar_in(int32_t value, const int32_t* array) {
    return std::find(array, array + count_of(array), value) != array + count_of(array) ? 1 : 0;
}

extern "C" int int_xar_subset(const int32_t* a, const int32_t* b) {
    if (count_of(b) < count_of(a)) {
        return 0;
    }
    for (int32_t i = 0; i < count_of(a); ++i) {
        if (int_xar_in(a[i], b) == 0) {
            return 0;
        }
    }
    return 1;
}

extern "C" int32_t int_xar_remove_listed(int32_t** a, const int32_t* b) {
    for (int32_t j = 0; j < count_of(b); ++j) {
        int32_t* v = *a;
        const int32_t n = count_of(v);
        const int32_t* at = std::find(v, v + n, b[j]);
        if (at != v + n) {
            xar_remove(a, static_cast<int32_t>(at - v), 1);
        }
    }
    return count_of(b);
}

extern "C" int32_t int_xar_compare(const int32_t* a, const int32_t* b) {
    if (count_of(a) != count_of(b)) {
        return count_of(b) - count_of(a);
    }
    for (int32_t i = 0; i < count_of(a); ++i) {
        if (a[i] != b[i]) {
            return b[i] - a[i];
        }
    }
    return 0;
}

extern "C" int int_array_lex_compare(const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
    for (int32_t i = 0; i < std::min(na, nb); ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return three_way(na, nb);
}

extern "C" int int_xar_lex_compare(const int32_t* a, const int32_t* b) {
    return int_array_lex_compare(a, count_of(a), b, count_of(b));
}

extern "C" int int_array_is_prefix(const int32_t* a, int32_t na, const int32_t* b, int32_t nb) {
    return na < nb && std::equal(a, a + na, b) ? 1 : 0;
}

extern "C" int int_compare(int32_t a, int32_t b) {
    return three_way(a, b);
}

extern "C" int int_compare_ptr(const void* a, const void* b) {
    return three_way(*static_cast<const int32_t*>(a), *static_cast<const int32_t*>(b));
}

extern "C" void int_xar_sort(int32_t* array) {
    shell_sort(array, count_of(array));
}

extern "C" void int_xar_fill(int32_t* array, int32_t value) {
    std::fill(array, array + count_of(array), value);
}

extern "C" void u64_shell_sort(uint64_t* values, int32_t n) {
    shell_sort(values, n);
}

extern "C" int u64_compare(uint64_t a, uint64_t b) {
    return three_way(a, b);
}

extern "C" int ptr_equal(const void* a, const void* b) {
    return a == b ? 1 : 0;
}

extern "C" int ptr_equal_at(const void* a, const void* b) {
    return *static_cast<void* const*>(a) == *static_cast<void* const*>(b) ? 1 : 0;
}

extern "C" int32_t ptr_xar_compact(void*** array) {
    void** v = *array;
    const int32_t n = count_of(v);
    const int32_t kept = static_cast<int32_t>(std::remove(v, v + n, nullptr) - v);
    if (v != nullptr) {
        xar_resize(array, kept);
    }
    return kept;
}

extern "C" int32_t ptr_xar_drop_adjacent_dups(void*** array, int32_t count) {
    void** v = *array;
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (v[i] == v[i + 1]) {
            v[i] = nullptr;
        }
    }
    return ptr_xar_compact(array);
}

extern "C" int32_t ptr_xar_sort_unique(void*** array, int (*compare)(const void*, const void*)) {
    sort_ptr_array(count_of(*array), compare, *array);
    return ptr_xar_drop_adjacent_dups(array, count_of(*array));
}

extern "C" int check_pointers(const void* a, const void* b) {
    if (a == nullptr) {
        return b == nullptr ? 0 : -1;
    }
    if (b == nullptr) {
        return 1;
    }
    dbg_err_crash("check_pointers", "neither pointers are null");
    return 0;
}

extern "C" void xar_swap(void* array, int32_t i, int32_t j) {
    int32_t size = 0;
    int32_t n = 0;
    xar_params(array, &size, nullptr, &n, nullptr);
    if (i < 0 || j < 0 || i >= n || j >= n) {
        dbg_err_crash("xar_swap", "Invalid request");
        return;
    }
    char* base = *static_cast<char**>(array);
    std::swap_ranges(base + static_cast<int64_t>(i) * size, base + static_cast<int64_t>(i + 1) * size,
                     base + static_cast<int64_t>(j) * size);
}

extern "C" int32_t xar_move(void* array, int32_t from, int32_t to) {
    const int32_t n = count_of(*static_cast<void**>(array));
    if (from < 0 || to < 0 || from >= n || to >= n) {
        return E_INVALID_INPUT;
    }
    if (from == to) {
        return 0;
    }
    const bool forward = from < to;
    xar_replicate(array, from, forward ? to + 1 : to);
    xar_remove(array, forward ? from : from + 1, 1);
    return 0;
}

extern "C" int32_t xar_sort(void* array, record_compare_plain_fn compare) {
    int32_t size = 0;
    int32_t n = 0;
    xar_params(array, &size, nullptr, &n, nullptr);
    order_records(n, compare, *static_cast<void**>(array), size);
    return n;
}

extern "C" int array_rotate(void* elements, int32_t elem_size, int32_t k, int32_t n) {
    if (elements == nullptr || k < 0 || k >= n) {
        return 0;
    }
    if (k == 0) {
        return 1;
    }
    const size_t lead = static_cast<size_t>(k) * elem_size;
    const size_t whole = static_cast<size_t>(n) * elem_size;
    char stack[kRotateStack];
    std::vector<char> heap;
    char* hold = stack;
    if (whole > sizeof stack) {
        heap.resize(lead);
        hold = heap.data();
    }
    char* bytes = static_cast<char*>(elements);
    std::memcpy(hold, bytes, lead);
    std::memmove(bytes, bytes + lead, whole - lead);
    std::memcpy(bytes + whole - lead, hold, lead);
    return 1;
}

extern "C" int array_reverse(void* elements, int32_t n, int32_t elem_size) {
    char* bytes = static_cast<char*>(elements);
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        std::swap_ranges(bytes + static_cast<int64_t>(i) * elem_size,
                         bytes + static_cast<int64_t>(i + 1) * elem_size,
                         bytes + static_cast<int64_t>(j) * elem_size);
    }
    return 1;
}

extern "C" int bytes_compare(const void* a, const void* b, int32_t n) {
    const auto* x = static_cast<const signed char*>(a);
    const auto* y = static_cast<const signed char*>(b);
    for (int32_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) {
            return x[i] - y[i];
        }
    }
    return 0;
}

extern "C" void* table_to_xar(const void* table) {
    if (table == nullptr) {
        return nullptr;
    }
    struct Entry {
        void* first;
        void* second;
    };
    static_assert(sizeof(Entry) == 16);
    const auto* entries = static_cast<const Entry*>(table);
    int32_t n = 0;
    while (entries[n].second != nullptr) {
        ++n;
    }
    void* out = xar_alloc(0, sizeof(Entry), 1);
    xar_append(&out, n + 1, entries);
    return out;
}

extern "C" void* har_extract(void* har, int32_t start, int32_t count, int32_t growth) {
    const int32_t total = har_count(har);
    if ((count == 0 && growth == 0) || total == 0) {
        return nullptr;
    }
    int32_t chunk = 0;
    int32_t offset = 0;
    void* first = har_access(har, start, &chunk, &offset);
    if (first == nullptr) {
        return nullptr;
    }
    void* chunk_data = (*static_cast<void***>(har))[chunk];
    int32_t size = 0;
    xar_params(&chunk_data, &size, nullptr, nullptr, nullptr);
    if (count > xar_max_count(size) || start + count > total) {
        return nullptr;
    }
    void* out = xar_alloc(0, size, growth != 0 ? growth : count);
    for (int32_t k = 0; k < count; ++k) {
        xar_append(&out, 1, har_access(har, start + k, &chunk, &offset));
    }
    return out;
}

extern "C" int double_compare_tol(double a, double b) {
    if (std::fabs(a - b) <= kTightTolerance) {
        return 0;
    }
    return a > b ? 1 : -1;
}
