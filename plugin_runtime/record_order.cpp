/*
 * Sorts, searches, merges and subtracts arrays of records, pointers and 8-byte values, both
 * contiguous ones and chunked ones whose directory lists separate blocks. Large records are not
 * swapped during a sort over chunks: their addresses are sorted first, and then each record moves
 * along the cycles of that permutation. Searches expect data already sorted by the compare
 * function they are given and pass the key as its first argument. Some sorts hand their compare
 * function or array over in process-wide variables, so they must not be nested or run on two
 * threads at once.
 */
#include "plugin_runtime/record_order.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/memory_debug.h"
#include "coretools/dbg_err.h"
#include "plugin_runtime/detail/arrays.h"
#include "plugin_runtime/int_arrays.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using plugin_runtime_detail::count_of;

constexpr int32_t kPointDoubles = 3;
// Records up to this size are held aside on the stack while a cycle moves.
constexpr int32_t kStackRecord = 512;
// Ranges of at most this many elements are finished by insertion instead of being partitioned.
constexpr int32_t kInsertionRun = 9;
constexpr int32_t kAddressGrowth = 4;

// Ties are broken by address, so of two equal records the one at the lower address comes first.
// This keeps the original order as long as the addresses compared are those of the records'
// original places.
int stable_compare(const void* a, const void* b, void* context) {
    const auto* c = static_cast<const order_context*>(context);
    const int r = c->compare(a, b, c->user);
    if (r != 0) {
        return r;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

int double_order(const void* a, const void* b, void*) {
    const double x = *static_cast<const double*>(a);
    const double y = *static_cast<const double*>(b);
    return x == y ? 0 : (x > y ? 1 : -1);
}

// Compares x, then y, then z, and moves on only when two coordinates lie within the tolerance.
// With tolerance 0.1, (1.0, 5, 0) against (1.05, 2, 0) ties on the first coordinate and gives 1 on
// the second. The context is the address of the tolerance, which must outlive the sort.
int point_compare(const void* a, const void* b, void* tolerance) {
    const double t = *static_cast<const double*>(tolerance);
    const auto* p = static_cast<const double*>(a);
    const auto* q = static_cast<const double*>(b);
    for (int i = 0; i < kPointDoubles; ++i) {
        if (p[i] < q[i] - t) {
            return -1;
        }
        if (p[i] > q[i] + t) {
            return 1;
        }
    }
    return 0;
}

// The context carries the compare function itself, cast to a data pointer by the sorting call and
// cast back here.
int value_adapter(const void* a, const void* b, void* compare) {
    return reinterpret_cast<value_compare_fn>(compare)(a, b);
}

// Every element address of a chunked array, in order.
std::vector<void*> har_addresses(void* har) {
    std::vector<void*> out;
    if (har == nullptr || *static_cast<void**>(har) == nullptr) {
        return out;
    }
    const int32_t n = har_count(har);
    for (int32_t i = 0; i < n; ++i) {
        out.push_back(plugin_runtime_detail::har_element(har, i));
    }
    return out;
}

// The growth of a chunked array's chunks; 1 for none.
int32_t har_growth(void* har) {
    if (har == nullptr) {
        return 1;
    }
    // The argument is the address of the directory variable. The directory is itself a growable
    // array whose elements are chunk pointers, and each chunk is a growable array with its own
    // parameters, so the first chunk can answer for the whole.
    void** directory = *static_cast<void***>(har);
    if (directory == nullptr || xar_count(&directory) == 0) {
        return 1;
    }
    void* chunk = directory[0];
    int32_t growth = 1;
    xar_params(&chunk, nullptr, &growth, nullptr, nullptr);
    return growth;
}

// Returns 0 when there is no chunk to ask; the merge functions use that to tell an unknown size
// from a real one.
int32_t har_elem_size(void* har) {
    void** directory = *static_cast<void***>(har);
    if (directory == nullptr || xar_count(&directory) == 0) {
        return 0;
    }
    void* chunk = directory[0];
    int32_t size = 0;
    xar_params(&chunk, &size, nullptr, nullptr, nullptr);
    return size;
}

} // namespace

// On entry addresses[i] names the record that belongs at position i; on return it names position i
// itself. Records A B C with the addresses of C, A, B become C A B: A is held aside, C moves to 0,
// B to 2, and A closes the cycle at 1. Invalid sizes or addresses print a message and leave the
// records as they were.
extern "C" void order_array_permute(int32_t n, void* records, void** addresses, int32_t record_size) {
    if (n < 0 || record_size <= 0) {
        std::printf("%s:  %s\n", "ORDER_ARRAY", "invalid input");
    }
    if (n < 2 || record_size <= 0) {
        return;
    }
    char* base = static_cast<char*>(records);
    // Every address is checked before a record moves: a bad one (or one named twice) found half way
    // round a cycle would lose the record held aside, or never close the cycle.
    std::vector<bool> named(static_cast<size_t>(n), false);
    for (int32_t i = 0; i < n; ++i) {
        const int64_t offset = static_cast<char*>(addresses[i]) - base;
        if (offset < 0 || offset % record_size != 0 || offset / record_size >= n ||
            named[static_cast<size_t>(offset / record_size)]) {
            std::printf("%s:  %s\n", "ORDER_ARRAY", "invalid data");
            return;
        }
        named[static_cast<size_t>(offset / record_size)] = true;
    }
    char on_stack[kStackRecord];
    std::vector<char> on_heap(record_size > kStackRecord ? static_cast<size_t>(record_size) : 0);
    char* held = record_size > kStackRecord ? on_heap.data() : on_stack;
    const auto record = [&](int64_t i) { return base + i * record_size; };
    for (int32_t i = 0; i < n; ++i) {
        // True both for a record already in place and for one moved by an earlier cycle, whose
        // address was rewritten then.
        if (addresses[i] == record(i)) {
            continue;
        }
        std::memcpy(held, record(i), static_cast<size_t>(record_size));
        int64_t at = i;
        for (;;) {
            // The source position must be read before the entry is overwritten on the next line.
            const int64_t from = (static_cast<char*>(addresses[at]) - base) / record_size;
            addresses[at] = record(at);
            // The cycle is back at its start, whose record was overwritten by the first move, so
            // its content comes from the held copy.
            if (from == i) {
                std::memcpy(record(at), held, static_cast<size_t>(record_size));
                break;
            }
            std::memcpy(record(at), record(from), static_cast<size_t>(record_size));
            at = from;
        }
    }
}

extern "C" void order_array_ctx(int32_t n, void* records, int32_t record_size, const order_context* context) {
    if (context == nullptr || context->compare == nullptr) {
        raise_noncontinuable();
    }
    // The context parameter is not const, hence the cast; stable_compare turns it back into a
    // const pointer and does not write through it.
    ORDER_ARRAY(n, &stable_compare, records, record_size, const_cast<order_context*>(context));
}

extern "C" void sort_doubles(int32_t n, double* values) {
    ORDER_ARRAY(n, &double_order, values, sizeof(double), nullptr);
}

// Without an address array the points themselves are rearranged. With one, the points stay where
// they are and only the addresses are sorted, so they stay valid only while the points do not
// move.
extern "C" void sort_points(int32_t n, double* points, void*** addresses, double tolerance) {
    const int32_t size = kPointDoubles * static_cast<int32_t>(sizeof(double));
    if (addresses == nullptr) {
        ORDER_ARRAY(n, &point_compare, points, size, &tolerance);
        return;
    }
    xar_alloc_or_resize(addresses, n, sizeof(void*), 1);
    for (int32_t i = 0; i < n; ++i) {
        (*addresses)[i] = points + static_cast<int64_t>(i) * kPointDoubles;
    }
    sort_ptr_array_ctx(n, &point_compare, *addresses, &tolerance);
}

// Fills the result with the addresses of n values of 8 bytes each and sorts those addresses; the
// values do not move. A negative count or a null base leaves the result untouched.
extern "C" void sort_value_index(int32_t n, value_compare_fn compare, const void* base, void*** result) {
    if (n < 0 || base == nullptr) {
        return;
    }
    xar_alloc_or_resize(result, n, sizeof(void*), 1);
    for (int32_t i = 0; i < n; ++i) {
        (*result)[i] = const_cast<char*>(static_cast<const char*>(base) + static_cast<int64_t>(i) * 8);
    }
    sort_ptr_array_ctx(n, &value_adapter, *result, reinterpret_cast<void*>(compare));
}

// Searches the sorted addresses but returns the position in the unsorted values. For values {30,
// 10, 20} the sorted addresses lie 8, 16 and 0 bytes from the base; searching 20 hits the middle
// one and returns 16 / 8 = 2. Among equal values any one may be found, and -1 means none.
extern "C" int32_t value_index_bsearch(int32_t n, ptr_compare_fn compare, const void* user, const void* base,
                                       void* const* sorted) {
    if (base == nullptr || sorted == nullptr) {
        return -1;
    }
    int32_t low = 0;
    int32_t high = n;
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        const int c = compare(user, sorted[mid]);
        if (c == 0) {
            return static_cast<int32_t>(
                (static_cast<const char*>(sorted[mid]) - static_cast<const char*>(base)) / 8);
        }
        c < 0 ? high = mid : low = mid + 1;
    }
    return -1;
}

namespace {

// Ties a pointer to the place it had before the sort, so both travel together.
struct IndexedPointer {
    void* pointer;
    int64_t index;
};

// The compare function of the sort in progress (process-wide: the sort is not reentrant).
value_compare_fn with_index_compare = nullptr;

} // namespace

extern "C" int with_index_ptr_compare_func(const void* a, const void* b) {
    if (with_index_compare == nullptr) {
        dbg_err_crash("with_index_ptr_compare_func", "No compare function");
        return 0;
    }
    return with_index_compare(static_cast<const IndexedPointer*>(a)->pointer,
                              static_cast<const IndexedPointer*>(b)->pointer);
}

// On return index[i] is the former place of the pointer now at i: pointers to 30, 10, 20 end as
// 10, 20, 30 with index {1, 2, 0}. The compare function receives the stored pointers, not the
// addresses of their slots. With a null index argument the plain pointer sort runs, and the stable
// order described below is not promised here.
extern "C" void sort_ptrs_with_index(int32_t n, value_compare_fn compare, void** pointers, int32_t** index) {
    if (index == nullptr) {
        sort_ptr_array(n, compare, pointers);
        return;
    }
    std::vector<IndexedPointer> pairs(static_cast<size_t>(std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i) {
        pairs[i] = {pointers[i], i};
    }
    with_index_compare = compare;
    // Equal pointers keep their order, so the indices are the same from run to run.
    std::stable_sort(pairs.begin(), pairs.end(), [](const IndexedPointer& a, const IndexedPointer& b) {
        return with_index_ptr_compare_func(&a, &b) < 0;
    });
    // Cleared so that a later call outside a sort reaches the error branch instead of a stale
    // function.
    with_index_compare = nullptr;
    xar_alloc_or_resize(index, n, sizeof(int32_t), 3);
    for (int32_t i = 0; i < n; ++i) {
        pointers[i] = pairs[i].pointer;
        (*index)[i] = static_cast<int32_t>(pairs[i].index);
    }
}

namespace {

// The chunked array the accessor sort works on and its chunk length (process-wide: not reentrant).
void* accessed_har = nullptr;
int32_t accessed_chunk_length = 1;

// Finds a slot by division, which needs every chunk before the last to hold exactly the same
// number of elements. With a chunk length of 4, element 9 is slot 1 of chunk 2.
void** har_slot(int32_t k) {
    void** directory = *static_cast<void***>(accessed_har);
    return static_cast<void**>(directory[k / accessed_chunk_length]) + k % accessed_chunk_length;
}

int32_t first_chunk_count(void* har) {
    void** directory = *static_cast<void***>(har);
    return directory != nullptr && xar_count(&directory) > 0 ? xar_count(&directory[0]) : 0;
}

int32_t chunk_count(void* har) {
    void* directory = *static_cast<void**>(har);
    return directory != nullptr ? xar_count(&directory) : 0;
}

} // namespace

// Quicksort over slots reached only through the accessor; both bounds are inclusive, and an empty
// range does nothing. Equal elements may change their order.
extern "C" void sort_ptr_accessor(int32_t low, int32_t high, value_compare_fn compare, void** (*access)(int32_t)) {
    while (high - low + 1 > kInsertionRun) {
        const int32_t middle = low + (high - low) / 2;
        // The pivot is copied out of its slot, because the swaps may put another pointer there.
        void* pivot = *access(middle);
        int32_t i = low;
        int32_t j = high;
        while (i <= j) {
            // Both scans stop at elements equal to the pivot, which keeps them inside the range
            // and splits runs of equal elements evenly.
            while (compare(*access(i), pivot) < 0) {
                ++i;
            }
            while (compare(*access(j), pivot) > 0) {
                --j;
            }
            if (i <= j) {
                std::swap(*access(i), *access(j));
                ++i;
                --j;
            }
        }
        // The smaller part first, the larger one by the loop.
        if (j - low < high - i) {
            // The part sorted by recursion holds at most half of the range, so the depth stays
            // within about log2 of the element count even for bad pivots.
            sort_ptr_accessor(low, j, compare, access);
            low = i;
        } else {
            sort_ptr_accessor(i, high, compare, access);
            high = j;
        }
    }
    // What is left holds at most kInsertionRun elements; each call finishes its own remainder
    // here. Only strictly greater elements are shifted.
    for (int32_t k = low + 1; k <= high; ++k) {
        void* value = *access(k);
        int32_t at = k;
        for (; at > low && compare(*access(at - 1), value) > 0; --at) {
            *access(at) = *access(at - 1);
        }
        *access(at) = value;
    }
}

// Sorts the pointers held in a chunked array. A single chunk is contiguous and goes to the plain
// sort; several chunks go through har_slot, which reads the two process-wide variables set here.
extern "C" void har_sort_ptrs(void* har, value_compare_fn compare) {
    if (har == nullptr || chunk_count(har) == 0) {
        return;
    }
    if (chunk_count(har) == 1) {
        void** directory = *static_cast<void***>(har);
        sort_ptr_array(xar_count(&directory[0]), compare, static_cast<void**>(directory[0]));
        return;
    }
    accessed_har = har;
    accessed_chunk_length = std::max(first_chunk_count(har), 1);
    sort_ptr_accessor(0, har_count(har) - 1, compare, har_slot);
    accessed_har = nullptr;
}

namespace {

record_compare_plain_fn harray_compare = nullptr;

// har_sort_ptrs takes a compare function without a context, so the caller's function comes from
// the process-wide variable set around that call.
int harray_record_compare(const void* a, const void* b) {
    return harray_compare(a, b);
}

int harray_order(const void* a, const void* b, void* compare) {
    return reinterpret_cast<record_compare_plain_fn>(compare)(a, b);
}

} // namespace

// Sorts the records of a chunked array in place. One chunk is sorted as an ordinary array. With
// several, the addresses are sorted in a temporary chunked array and the records then move between
// chunks, so the address of an element stays the same while its content changes.
extern "C" void order_harray(void* har, record_compare_plain_fn compare, int32_t record_size) {
    if (har == nullptr || chunk_count(har) == 0 || record_size <= 0) {
        return;
    }
    if (chunk_count(har) == 1) {
        void** directory = *static_cast<void***>(har);
        ORDER_ARRAY(xar_count(&directory[0]), &harray_order, directory[0], record_size,
                    reinterpret_cast<void*>(compare));
        return;
    }
    const int32_t n = har_count(har);
    void* addresses = har_alloc(sizeof(void*), kAddressGrowth);
    for (int32_t k = 0; k < n; ++k) {
        void* element = plugin_runtime_detail::har_element(har, k);
        har_append(&addresses, 1, &element);
    }
    harray_compare = compare;
    har_sort_ptrs(&addresses, &harray_record_compare);
    harray_compare = nullptr;
    // The records move across chunks by the cycles of the sorted addresses.
    char on_stack[kStackRecord];
    std::vector<char> on_heap(record_size > kStackRecord ? static_cast<size_t>(record_size) : 0);
    char* held = record_size > kStackRecord ? on_heap.data() : on_stack;
    std::vector<void*> sorted(static_cast<size_t>(n));
    std::vector<void*> own(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        // The sorted addresses are copied out because the temporary array is freed before the
        // records move.
        sorted[size_t(k)] = *static_cast<void**>(plugin_runtime_detail::har_element(&addresses, k));
        own[size_t(k)] = plugin_runtime_detail::har_element(har, k);
    }
    har_free(&addresses);
    // The position each sorted address names, so that a cycle finds where a record comes from.
    std::vector<int32_t> source(static_cast<size_t>(n));
    {
        // Chunks share no common base, so a position cannot be computed from an address by
        // subtraction; it is looked up in a list sorted by address instead.
        std::vector<std::pair<void*, int32_t>> by_address(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
            by_address[size_t(k)] = {own[size_t(k)], k};
        }
        std::sort(by_address.begin(), by_address.end());
        for (int32_t k = 0; k < n; ++k) {
            // The index -1 sorts before any real index, so the lower bound lands exactly on the
            // pair with this address. If the records at positions 2, 0, 1 belong in places 0, 1,
            // 2, source becomes {2, 0, 1}.
            const auto found = std::lower_bound(by_address.begin(), by_address.end(),
                                                std::make_pair(sorted[size_t(k)], int32_t(-1)));
            source[size_t(k)] = found->second;
        }
    }
    std::vector<bool> done(static_cast<size_t>(n), false);
    for (int32_t i = 0; i < n; ++i) {
        // The source list is not rewritten as records move, so finished cycles must be marked;
        // otherwise a later start would rotate them again.
        if (done[size_t(i)] || source[size_t(i)] == i) {
            continue;
        }
        std::memcpy(held, own[size_t(i)], static_cast<size_t>(record_size));
        int32_t at = i;
        for (;;) {
            done[size_t(at)] = true;
            const int32_t from = source[size_t(at)];
            if (from == i) {
                std::memcpy(own[size_t(at)], held, static_cast<size_t>(record_size));
                break;
            }
            std::memcpy(own[size_t(at)], own[size_t(from)], static_cast<size_t>(record_size));
            at = from;
        }
    }
}

// The chunk and offset outputs are also handed to the element access during the search and are set
// to -1 when nothing matches, so neither may be null. The unnamed parameter has no influence on
// the result.
extern "C" int32_t har_bsearch(key_compare_fn compare, const void* key, void* har, int32_t, int32_t* chunk,
                               int32_t* offset) {
    int32_t low = 0;
    int32_t high = har_count(har);
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        const int c = compare(key, har_access(har, mid, chunk, offset));
        if (c == 0) {
            return mid;
        }
        c < 0 ? high = mid : low = mid + 1;
    }
    *chunk = -1;
    *offset = -1;
    return -1;
}

// The search sees only the part from the start index on, and subtract_arrays relies on the
// position being counted from there. The array argument is the address of the array variable.
extern "C" int xar_sorted_find_w_start(void* array, array_compare_fn compare, const void* key, void* user,
                                       int32_t start, int32_t* position) {
    void* data = *static_cast<void**>(array);
    const int32_t n = count_of(data);
    // Start 0 is accepted even for an empty array, where no index would be valid.
    if (start != 0 && (start < 0 || start >= n)) {
        dbg_err_crash("xar_sorted_find_w_start", "invalid start index!");
        // If the error call returns, a start past the end becomes n and the search runs over an
        // empty part.
        start = std::clamp(start, 0, n);
    }
    int32_t size = 0;
    if (data != nullptr) {
        xar_params(array, &size, nullptr, nullptr, nullptr);
    }
    return array_bsearch_data(n - start, compare, size, key,
                              static_cast<char*>(data) + static_cast<int64_t>(start) * size, position, user);
}

extern "C" int xar_sorted_find(void* array, array_compare_fn compare, const void* key, void* user,
                               int32_t* position) {
    return xar_sorted_find_w_start(array, compare, key, user, 0, position);
}

// Returns 1 when the key was inserted and 0 when an equal element exists and duplicates are not
// wanted. The position, if asked for, is set in both cases: where the key went, or where its equal
// stands.
extern "C" int xar_sorted_insert(void* array, array_compare_fn compare, const void* key, void* user,
                                 int insert_always, int32_t* position) {
    int32_t at = 0;
    const int found = xar_sorted_find(array, compare, key, user, &at);
    if (position != nullptr) {
        *position = at;
    }
    if (found != 0 && insert_always == 0) {
        return 0;
    }
    xar_insert(array, at, 1, key);
    return 1;
}

// Removes from the first array the elements that match the second and returns how many remain.
// Both must be sorted by the same order and have equal element sizes. The first is passed as the
// address of its variable, the second directly. With {1, 3, 5, 7} and {3, 7}, 3 is found at 1 and
// removed; the search for 7 then starts at 1, finds it one further on, and {1, 5} is left.
extern "C" int32_t subtract_arrays(void* a, const void* b, array_compare_fn compare, void* user,
                                   void (*remove)(void* element, void* user)) {
    if (a == nullptr || count_of(b) == 0) {
        dbg_err_crash("subtract_arrays", "Invalid Input");
        return a != nullptr ? count_of(*static_cast<void**>(a)) : 0;
    }
    int32_t size = 0;
    xar_params(&b, &size, nullptr, nullptr, nullptr);
    int32_t start = 0;
    for (int32_t j = 0; j < count_of(b) && start < count_of(*static_cast<void**>(a)); ++j) {
        const void* key = static_cast<const char*>(b) + static_cast<int64_t>(j) * size;
        int32_t at = 0;
        const int found = xar_sorted_find_w_start(a, compare, key, user, start, &at);
        // Keys come in ascending order, so everything before this point is smaller than the keys
        // still to come and need not be searched again.
        start += at;
        if (found != 0) {
            if (remove != nullptr) {
                // The callback runs while the element is still in the array, so it can release
                // what the element owns before the slot is closed.
                remove(*static_cast<char**>(a) + static_cast<int64_t>(start) * size, user);
            }
            xar_remove(a, start, 1);
        }
    }
    return count_of(*static_cast<void**>(a));
}

// Element size decides first, then count, then content, so {9} comes before {1, 2}. One null array
// is ordered by check_pointers; two are equal.
extern "C" int32_t xar_compare(const void* a, const void* b, record_compare_fn compare, void* user) {
    if (a == nullptr || b == nullptr) {
        return a == nullptr && b == nullptr ? 0 : check_pointers(a, b);
    }
    int32_t size_a = 0;
    int32_t size_b = 0;
    int32_t n_a = 0;
    int32_t n_b = 0;
    xar_params(&a, &size_a, nullptr, &n_a, nullptr);
    xar_params(&b, &size_b, nullptr, &n_b, nullptr);
    if (size_a != size_b) {
        return size_a - size_b;
    }
    if (n_a != n_b) {
        return n_a - n_b;
    }
    const char* x = static_cast<const char*>(a);
    const char* y = static_cast<const char*>(b);
    if (compare == nullptr) {
        // Without a compare function the bytes decide: this settles equality of the stored bytes,
        // but its sign need not follow the numeric order of the elements.
        return std::memcmp(x, y, static_cast<size_t>(size_a) * n_a);
    }
    for (int32_t i = 0; i < n_a; ++i) {
        const int c =
            compare(x + static_cast<int64_t>(i) * size_a, y + static_cast<int64_t>(i) * size_a, user);
        if (c != 0) {
            return c;
        }
    }
    return 0;
}

// Merges two sorted chunked arrays into an array of element addresses, so the result is usable
// only while both inputs keep their elements in place. For {1, 3} and {3, 4} it names 1 and 3 from
// the first and 4 from the second, with outcomes -1, 0, 1, and returns 3. A match yields one
// entry, taken from the first input, and uses up one element on each side.
extern "C" int32_t merge_sorted_harrays(void* a, void* b, record_compare_fn compare, void* user, void* result,
                                        void* outcomes) {
    const std::vector<void*> x = har_addresses(a);
    const std::vector<void*> y = har_addresses(b);
    // An empty input has no chunk to read a size from, so sizes are compared only when both hold
    // elements.
    if (!x.empty() && !y.empty() && har_elem_size(a) != har_elem_size(b)) {
        memmgr_fatal("merge_sorted_harrays", "unequal size");
    }
    if (*static_cast<void**>(result) == nullptr) {
        *static_cast<void**>(result) = har_alloc(sizeof(void*), std::max({har_growth(a), har_growth(b), 1}));
    }
    har_resize(result, 0);
    if (outcomes != nullptr && *static_cast<void**>(outcomes) == nullptr) {
        *static_cast<void**>(outcomes) = har_alloc(sizeof(int32_t), 1);
    }
    size_t i = 0;
    size_t j = 0;
    int32_t merged = 0;
    while (i < x.size() || j < y.size()) {
        // An exhausted side loses without a comparison, so the compare function is not called with
        // a missing element.
        const int c = i >= x.size() ? 1 : (j >= y.size() ? -1 : compare(x[i], y[j], user));
        const int32_t outcome = c < 0 ? -1 : (c > 0 ? 1 : 0);
        void* taken = outcome <= 0 ? x[i] : y[j];
        har_append(result, 1, &taken);
        if (outcomes != nullptr) {
            har_append(outcomes, 1, &outcome);
        }
        ++merged;
        i += outcome <= 0 ? 1 : 0;
        j += outcome >= 0 ? 1 : 0;
    }
    return merged;
}

// Does the same merge, then copies the chosen elements into a newly allocated array, which no
// longer depends on the inputs for the elements' own bytes. Pointers inside the elements are still
// shared.
extern "C" void merge_sorted_harrays_copy(void* a, void* b, record_compare_fn compare, void* user,
                                          void* result, void* outcomes) {
    int32_t size = har_elem_size(a) != 0 ? har_elem_size(a) : har_elem_size(b);
    if (size == 0) {
        // With both inputs empty no size is known; pointer size stands in so that a valid empty
        // array can still be allocated.
        size = sizeof(void*);
    }
    void* addresses = nullptr;
    const int32_t merged = merge_sorted_harrays(a, b, compare, user, &addresses, outcomes);
    *static_cast<void**>(result) = har_alloc(size, std::max(merged, 1));
    for (int32_t k = 0; k < merged; ++k) {
        // The temporary array holds addresses; reading one entry gives the element itself as the
        // source of the copy.
        har_append(result, 1, *static_cast<void**>(plugin_runtime_detail::har_element(&addresses, k)));
    }
    har_free(&addresses);
}
