/*
 * Generic services with a C interface over plain buffers, growable arrays and hars. Bit operations
 * go through one locator that range-checks a bit number, and the variadic forms feed it from an
 * argument walker. Callback lists are growable arrays of function and argument entries, with the
 * process-wide list a static pointer passed to the same list routines. The sorted-array calls
 * share one binary search that can also insert, and the integer differences build on a generic
 * ordered one. Routines that grow or shrink an array take the address of its pointer, because the
 * pointer itself may change.
 */
#include "plugin_runtime/bit_arrays.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "coretools/search_sort.h"
#include "plugin_runtime/detail/arrays.h"
#include "plugin_runtime/status_names.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using plugin_runtime_detail::count_of;

// Slots in a generic callback block. set_to_gencb_data clears this many, so a block must have room
// for all of them whatever the count.
constexpr int32_t kGencbSlots = 20;
// Texts of up to this many characters are copied on the stack by trim_leading_space, longer ones
// on the heap.
constexpr int32_t kTrimStack = 80;

// Shared by all cb_global_* calls. It starts NULL and is passed by address, so that adding and
// removing can replace the pointer.
cb_entry* g_global_list = nullptr;

// Only the pattern side has a wildcard: a stored value of -1 is matched by a -1 pattern like any
// other value, but does not itself match everything.
bool field_matches(const void* pattern, const void* value) {
    return pattern == reinterpret_cast<const void*>(intptr_t{-1}) || pattern == value;
}

bool entry_matches(const cb_entry& e, const void* function, const void* arg1, const void* arg2) {
    return field_matches(function, e.function) && field_matches(arg1, e.arg1) && field_matches(arg2, e.arg2);
}

using Call0 = int (*)(void*, void*);
using Call1 = int (*)(void*, void*, void*);
using Call2 = int (*)(void*, void*, void*, void*);

// Calls every entry (last first unless forward) and drops those that answer non-zero.
template <typename Call> void call_entries(cb_entry** list, bool forward, Call call) {
    if (*list == nullptr) {
        return;
    }
    // The count is taken once, so the walk makes n steps even though removals shorten the list.
    const int32_t n = count_of(*list);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = forward ? k : n - 1 - k;
        // Going forward, each removal shifts the later entries down by one, so the index drops by
        // the number removed so far: with n = 4 and entry 0 gone, entry 1 is read at 1 - (4 - 3) =
        // 0. Going backward, removals only shift entries already called, so i stays right. Both
        // rely on the list changing only through the removal below.
        const int32_t at = forward ? i - (n - count_of(*list)) : i;
        // A copy, so the function and its arguments are not read from the array's storage while
        // the call runs.
        const cb_entry entry = (*list)[at];
        if (call(entry) != 0) {
            xar_remove(list, at, 1);
        }
    }
}

// Bits from the variable arguments until a negative one.
template <typename Each> int each_bit(int32_t first, va_list args, Each each) {
    // The terminator is required, since nothing else ends the walk. A negative first value means
    // an empty list and gives 1. The caller owns the va_list and must end it.
    for (int32_t bit = first; bit >= 0; bit = va_arg(args, int32_t)) {
        if (!each(bit)) {
            return 0;
        }
    }
    return 1;
}

// Works bit by bit without undoing: with one word and the list 3, 40, 5, -1, bit 3 is changed, 40
// is refused and stops the walk, 5 is never reached, and the answer is 0.
int change_bits(uint32_t* array, int32_t words, int32_t first, va_list args, bool set) {
    return each_bit(first, args, [&](int32_t b) {
        int32_t word = 0;
        uint32_t mask = 0;
        if (bit_array_locate(b, words, &word, &mask) == 0) {
            return false;
        }
        array[word] = set ? array[word] | mask : array[word] & ~mask;
        return true;
    });
}

// Appends one index. A list that never receives one stays NULL, which array_diff and its callers
// test for.
void list_index(int32_t** out, int32_t value) {
    if (out != nullptr) {
        xar_alloc_or_append(out, 1, sizeof(int32_t), 3, &value);
    }
}

// Answers non-zero for equal, the opposite sense of a three-way compare, as array_diff expects.
int ints_equal(const void* a, const void* b) {
    return *static_cast<const int32_t*>(a) == *static_cast<const int32_t*>(b) ? 1 : 0;
}

} // namespace

// Splits a bit number into word index and mask: bit 37 of a two-word array is word 1, mask 1 << 5
// = 0x20. A bit outside 0 to 32 * words - 1 is reported and gives 0 with both outputs untouched,
// so callers must check the result before indexing.
extern "C" int bit_array_locate(int32_t bit, int32_t words, int32_t* word, uint32_t* mask) {
    if (bit < 0 || bit >= 32 * words) {
        dbg_err_crash("bit_array_clear_bit", "Bad call");
        return 0;
    }
    *word = bit / 32;
    *mask = 1u << (bit % 32);
    return 1;
}

extern "C" int bit_array_test(const uint32_t* array, int32_t words, int32_t bit) {
    int32_t word = 0;
    uint32_t mask = 0;
    return bit_array_locate(bit, words, &word, &mask) != 0 && (array[word] & mask) != 0 ? 1 : 0;
}

// Gives the bit's earlier state. An out-of-range bit also gives 0 and leaves the array unchanged,
// so 0 alone does not prove that the bit is now set.
extern "C" int bit_array_test_and_set(uint32_t* array, int32_t words, int32_t bit) {
    int32_t word = 0;
    uint32_t mask = 0;
    if (bit_array_locate(bit, words, &word, &mask) == 0) {
        return 0;
    }
    const int was = (array[word] & mask) != 0 ? 1 : 0;
    array[word] |= mask;
    return was;
}

extern "C" int bit_array_test_and_clear(uint32_t* array, int32_t words, int32_t bit) {
    int32_t word = 0;
    uint32_t mask = 0;
    if (bit_array_locate(bit, words, &word, &mask) == 0) {
        return 0;
    }
    const int was = (array[word] & mask) != 0 ? 1 : 0;
    array[word] &= ~mask;
    return was;
}

extern "C" int bit_array_any(const uint32_t* array, int32_t words, int32_t bit, ...) {
    va_list args;
    va_start(args, bit);
    // Once a bit is found set, the remaining ones are no longer tested, though the walk still runs
    // to the terminator. An out-of-range bit counts as not set and does not stop it.
    int any = 0;
    each_bit(bit, args, [&](int32_t b) {
        any = any != 0 || bit_array_test(array, words, b) != 0;
        return true;
    });
    va_end(args);
    return any != 0 ? 1 : 0;
}

extern "C" int bit_array_set_bits(uint32_t* array, int32_t words, int32_t bit, ...) {
    va_list args;
    va_start(args, bit);
    const int ok = change_bits(array, words, bit, args, true);
    va_end(args);
    return ok;
}

extern "C" int bit_array_clear_bits(uint32_t* array, int32_t words, int32_t bit, ...) {
    va_list args;
    va_start(args, bit);
    const int ok = change_bits(array, words, bit, args, false);
    va_end(args);
    return ok;
}

// A NULL on either side is unequal, even when both are NULL. With zero words two non-NULL arrays
// are equal.
extern "C" int bit_array_equal(const uint32_t* a, const uint32_t* b, int32_t words) {
    return a != nullptr && b != nullptr && std::memcmp(a, b, static_cast<size_t>(words) * 4) == 0 ? 1 : 0;
}

extern "C" int bit_array_intersects(const uint32_t* a, const uint32_t* b, int32_t words) {
    for (int32_t i = 0; a != nullptr && b != nullptr && i < words; ++i) {
        if ((a[i] & b[i]) != 0) {
            return 1;
        }
    }
    return 0;
}

// Tests that b is a subset of a: every bit set in b must be set in a. An all-zero b is therefore
// contained in any non-NULL a.
extern "C" int bit_array_contains(const uint32_t* a, const uint32_t* b, int32_t words) {
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < words; ++i) {
        if ((a[i] & b[i]) != b[i]) {
            return 0;
        }
    }
    return 1;
}

extern "C" int bit_array_any_set(const uint32_t* array, int32_t words) {
    for (int32_t i = 0; array != nullptr && i < words; ++i) {
        if (array[i] != 0) {
            return 1;
        }
    }
    return 0;
}

extern "C" int bit_array_copy(uint32_t* destination, const uint32_t* source, int32_t words) {
    if (destination == nullptr || source == nullptr) {
        return 0;
    }
    std::memcpy(destination, source, static_cast<size_t>(words) * 4);
    return 1;
}

extern "C" int bit_array_clear_all(uint32_t* array, int32_t words) {
    if (array == nullptr) {
        return 0;
    }
    std::memset(array, 0, static_cast<size_t>(words) * 4);
    return 1;
}

// Fills whole words, including bits beyond the caller's own bit count: for 33 bits in two words
// all 64 become set, which later shows in bit_array_equal and bit_array_any_set.
extern "C" int bit_array_set_all(uint32_t* array, int32_t words) {
    if (array == nullptr) {
        return 0;
    }
    std::memset(array, 0xFF, static_cast<size_t>(words) * 4);
    return 1;
}

extern "C" int bit_array_or(uint32_t* a, const uint32_t* b, int32_t words) {
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < words; ++i) {
        a[i] |= b[i];
    }
    return 1;
}

extern "C" int bit_array_and(uint32_t* a, const uint32_t* b, int32_t words) {
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < words; ++i) {
        a[i] &= b[i];
    }
    return 1;
}

// Removes from a the bits that are set in b: 0b1110 with 0b0110 leaves 0b1000.
extern "C" int bit_array_and_not(uint32_t* a, const uint32_t* b, int32_t words) {
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < words; ++i) {
        a[i] &= ~b[i];
    }
    return 1;
}

// Rounds up to whole words: 0 bits need 0 words, 32 need 1 and 33 need 2.
extern "C" int32_t bit_array_words(int32_t bits) {
    return bits / 32 + (bits % 32 != 0 ? 1 : 0);
}

// Flags are numbered from 1, so n must be 1 to 32 here and in the clear, toggle and test forms;
// flag 1 is mask 1 and flag 32 the top bit.
extern "C" void flag_set(uint32_t* word, int32_t n) {
    *word |= 1u << (n - 1);
}

extern "C" void flag_clear(uint32_t* word, int32_t n) {
    *word &= ~(1u << (n - 1));
}

extern "C" void flag_toggle(uint32_t* word, int32_t n) {
    *word ^= 1u << (n - 1);
}

extern "C" int flag_test(uint32_t word, int32_t n) {
    return (word & (1u << (n - 1))) != 0 ? 1 : 0;
}

extern "C" void flag_keep_low(uint32_t* word, int32_t n) {
    // Shifting a 32-bit value by 32 is undefined, so n = 32 has to skip the masking, which is
    // right because all bits are kept. n = 5 masks with 0x1F and n = 0 clears the word.
    if (n < 32) {
        *word &= (1u << n) - 1;
    }
}

// Stores up to 19 arguments, as a count of 20 is already refused, and gives the count back. Each
// further argument is read as a pointer, so integers must be passed at pointer size.
extern "C" int32_t set_to_gencb_data(void** block, int32_t count, ...) {
    if (count >= kGencbSlots) {
        return dbg_err_crash("set_to_gencb_data", "bad number of args");
    }
    // Clears the entire block first, so slots beyond count read as NULL rather than holding values
    // from an earlier use.
    std::memset(block, 0, sizeof(void*) * kGencbSlots);
    va_list args;
    va_start(args, count);
    for (int32_t i = 0; i < count; ++i) {
        block[i] = va_arg(args, void*);
    }
    va_end(args);
    return count;
}

// The counterpart of set_to_gencb_data: each further argument is the address of a pointer-size
// variable that receives the slot at its position. The order must be the one used for storing.
extern "C" int32_t get_from_gencb_data(void* const* block, int32_t count, ...) {
    if (count >= kGencbSlots) {
        return dbg_err_crash("get_from_gencb_data", "bad number of args");
    }
    va_list args;
    va_start(args, count);
    for (int32_t i = 0; i < count; ++i) {
        *va_arg(args, void**) = block[i];
    }
    va_end(args);
    return count;
}

// Keeps an identical entry from appearing twice by removing the old one and appending anew, which
// also moves it to the end. There cb_list_call and cb_list_call1 reach it first, and cb_list_call2
// last.
extern "C" void cb_list_add(cb_entry** list, void* function, void* arg1, void* arg2) {
    for (int32_t i = count_of(*list) - 1; i >= 0; --i) {
        const cb_entry& e = (*list)[i];
        // An exact comparison, not entry_matches: here -1 is an ordinary argument value and must
        // not wipe out other entries.
        if (e.function == function && e.arg1 == arg1 && e.arg2 == arg2) {
            xar_remove(list, i, 1);
        }
    }
    const cb_entry entry{function, arg1, arg2};
    xar_alloc_or_append(list, 1, sizeof entry, 5, &entry);
}

extern "C" void cb_list_remove(cb_entry** list, void* function, void* arg1, void* arg2) {
    // Runs from the end so that a removal shifts only entries already checked.
    for (int32_t i = count_of(*list) - 1; i >= 0; --i) {
        if (entry_matches((*list)[i], function, arg1, arg2)) {
            xar_remove(list, i, 1);
        }
    }
}

// Appends matches from last to first, so A, B, C arrive as C, B, A, without checking for
// duplicates. The answer is the total length of the list, including entries it held before.
extern "C" int32_t cb_list_copy_matching(cb_entry** list, const cb_entry* source, void* function, void* arg1,
                                         void* arg2) {
    for (int32_t i = count_of(source) - 1; i >= 0; --i) {
        if (entry_matches(source[i], function, arg1, arg2)) {
            xar_alloc_or_append(list, 1, sizeof(cb_entry), 5, &source[i]);
        }
    }
    return count_of(*list);
}

// The stored pointer is cast to the signature this call uses, so an entry's function must fit the
// calling routine: two arguments here, three for cb_list_call1 and four for cb_list_call2.
extern "C" void cb_list_call(cb_entry** list) {
    call_entries(list, false,
                 [](const cb_entry& e) { return reinterpret_cast<Call0>(e.function)(e.arg1, e.arg2); });
}

extern "C" void cb_list_call1(cb_entry** list, void* x) {
    call_entries(list, false,
                 [x](const cb_entry& e) { return reinterpret_cast<Call1>(e.function)(x, e.arg1, e.arg2); });
}

extern "C" void cb_list_call2(cb_entry** list, void* a, void* b) {
    // Runs in the order of adding, unlike the other two list calls, which start with the newest
    // entry.
    call_entries(list, true, [a, b](const cb_entry& e) {
        return reinterpret_cast<Call2>(e.function)(a, b, e.arg1, e.arg2);
    });
}

extern "C" void cb_global_add(void* function, void* arg1, void* arg2) {
    cb_list_add(&g_global_list, function, arg1, arg2);
}

extern "C" void cb_global_remove(void* function, void* arg1, void* arg2) {
    cb_list_remove(&g_global_list, function, arg1, arg2);
}

extern "C" int32_t cb_global_copy_matching(cb_entry** list, void* function, void* arg1, void* arg2) {
    return cb_list_copy_matching(list, g_global_list, function, arg1, arg2);
}

extern "C" void cb_global_call1(void* x) {
    cb_list_call1(&g_global_list, x);
}

extern "C" int cb_true() {
    return 1;
}

extern "C" int cb_false() {
    return 0;
}

// Uses the key as an index when the table is dense and in order. Otherwise it reports the table
// and, if the report returns, falls back to a linear search. A key that is simply absent is
// reported too, then gives NULL.
extern "C" void* get_func_from_functab(const functab_entry* table, int32_t key) {
    if (table == nullptr) {
        return nullptr;
    }
    int32_t n = 0;
    // Counts the entries before the terminator, which bounds the direct access below and keeps the
    // key -1 from matching the end mark.
    while (table[n].key != -1) {
        ++n;
    }
    if (key >= 0 && key < n && table[key].key == key) {
        return table[key].function;
    }
    dbg_err_crash("get_func_from_functab", "functable[key].key != key:  fix the fucntable.");
    for (int32_t i = 0; i < n; ++i) {
        if (table[i].key == key) {
            return table[i].function;
        }
    }
    return nullptr;
}

// For tables in any order. The end is marked by the function and not the key, so an entry with a
// NULL function hides all entries after it.
extern "C" void* functab_find(const functab_entry* table, int32_t key) {
    for (int32_t i = 0; table != nullptr && table[i].function != nullptr; ++i) {
        if (table[i].key == key) {
            return table[i].function;
        }
    }
    return nullptr;
}

extern "C" int32_t ptr_find(void* const* array, const void* pointer, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (array[i] == pointer) {
            return i;
        }
    }
    return -1;
}

extern "C" int ptr_contains(void* const* array, const void* pointer, int32_t n) {
    return ptr_find(array, pointer, n) >= 0 ? 1 : 0;
}

// Gives the index of a match or of the new element, -1 when the key is absent and insert is 0, and
// -2 when the count has reached the array's maximum. `*found` is 1 only if the key was there
// before the call. The array must already be sorted by the same compare.
extern "C" int32_t xar_bsearch_op(void* array, const void* key, bsearch_compare_fn compare, int insert,
                                  int* found) {
    int32_t size = 0;
    int32_t n = 0;
    int32_t max = 0;
    xar_params(array, &size, nullptr, &n, &max);
    *found = 0;
    if (n >= max) {
        return -2;
    }
    const char* base = *static_cast<char**>(array);
    int32_t low = 0;
    int32_t high = n;
    // Searches the half-open range low to high and ends with low at the first element greater than
    // the key, where inserting keeps the order. For 10, 20, 30 and key 25, mid 1 moves low to 2,
    // mid 2 moves high to 2, and the key goes in before 30. Among equal elements any one may be
    // hit.
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        const int c = compare(key, base + static_cast<int64_t>(mid) * size);
        if (c == 0) {
            *found = 1;
            return mid;
        }
        c < 0 ? high = mid : low = mid + 1;
    }
    if (insert == 0) {
        return -1;
    }
    xar_insert(array, low, 1, key);
    return low;
}

extern "C" int32_t xar_bsearch_insert(void* array, const void* key, bsearch_compare_fn compare) {
    int found = 0;
    return xar_bsearch_op(array, key, compare, 1, &found);
}

// Answers 1 when the key was already present. A 0 covers both a fresh insert and a full array,
// which xar_bsearch_insert tells apart through its -2.
extern "C" int xar_bsearch_insert_found(void* array, const void* key, bsearch_compare_fn compare) {
    int found = 0;
    xar_bsearch_op(array, key, compare, 1, &found);
    return found;
}

extern "C" int xar_bsearch_found(void* array, const void* key, bsearch_compare_fn compare) {
    int found = 0;
    xar_bsearch_op(array, key, compare, 0, &found);
    return found;
}

// Folds every miss into -1, including the -2 of the search.
extern "C" int32_t xar_bsearch_index(void* array, const void* key, bsearch_compare_fn compare) {
    int found = 0;
    const int32_t at = xar_bsearch_op(array, key, compare, 0, &found);
    return found != 0 ? at : -1;
}

extern "C" int xar_bsearch_remove(void* array, const void* key, bsearch_compare_fn compare) {
    int found = 0;
    const int32_t at = xar_bsearch_op(array, key, compare, 0, &found);
    if (found != 0) {
        xar_remove(array, at, 1);
    }
    return found;
}

extern "C" int32_t int_fill(int32_t* array, int32_t n, int32_t value) {
    for (int32_t i = 0; i < n; ++i) {
        array[i] = value;
    }
    return n;
}

extern "C" int int_array_equal(const int32_t* a, const int32_t* b, int32_t n) {
    return std::memcmp(a, b, static_cast<size_t>(n) * sizeof(int32_t)) == 0 ? 1 : 0;
}

extern "C" int32_t int_find(const int32_t* array, int32_t n, int32_t value) {
    for (int32_t i = 0; i < n; ++i) {
        if (array[i] == value) {
            return i;
        }
    }
    return -1;
}

extern "C" int int_contains(const int32_t* array, int32_t value, int32_t n) {
    return int_find(array, n, value) >= 0 ? 1 : 0;
}

extern "C" int32_t int_xar_index(int32_t* const* array, int32_t value) {
    return int_find(*array, count_of(*array), value);
}

extern "C" int int_xar_contains(int32_t* const* array, int32_t value) {
    return int_xar_index(array, value) >= 0 ? 1 : 0;
}

// Searches the arrays in list order and gives the position inside the first one that holds the
// value, with that array's index in `*which`. On a miss both are -1.
extern "C" int32_t int_xar_list_find(int32_t* const* list, int32_t value, int32_t* which) {
    for (int32_t k = 0; k < count_of(list); ++k) {
        const int32_t at = int_xar_index(&list[k], value);
        if (at >= 0) {
            *which = k;
            return at;
        }
    }
    *which = -1;
    return -1;
}

extern "C" int32_t int_xar_list_find_equal(int32_t* const* list, const int32_t* array) {
    for (int32_t k = 0; k < count_of(list); ++k) {
        // Counts are compared first, so the memory comparison never reads past the shorter array.
        if (count_of(list[k]) == count_of(array) && int_array_equal(list[k], array, count_of(array)) != 0) {
            return k;
        }
    }
    return -1;
}

// Appends the missing values in the order of b. Each test sees the values already appended, so a
// value repeated in b is added once. The result is the length of b, not the number added.
extern "C" int32_t int_xar_union_into(int32_t** a, const int32_t* b) {
    for (int32_t j = 0; j < count_of(b); ++j) {
        if (int_xar_contains(a, b[j]) == 0) {
            xar_alloc_or_append(a, 1, sizeof(int32_t), 2, &b[j]);
        }
    }
    return count_of(b);
}

// Drops negative values as well as duplicates: 5, -1, 3, 5 becomes 3, 5.
extern "C" void int_xar_sort_unique(int32_t** array) {
    const int32_t n = count_of(*array);
    if (n == 0) {
        return;
    }
    int_shell_sort(*array, n);
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v = (*array)[i];
        // After sorting, equal values are neighbours, so comparing with the last kept one is
        // enough.
        if (v >= 0 && (kept.empty() || kept.back() != v)) {
            kept.push_back(v);
        }
    }
    // The array is replaced only if something was dropped. Then the old storage is freed and
    // `*array` changes, so other copies of the pointer must not be used afterwards.
    if (static_cast<int32_t>(kept.size()) != n) {
        int32_t* fresh = static_cast<int32_t*>(xar_alloc(0, sizeof(int32_t), 1));
        if (!kept.empty()) {
            xar_append(&fresh, static_cast<int32_t>(kept.size()), kept.data());
        }
        xar_free(array);
        *array = fresh;
    }
}

// Positions count from 1, so that 0 can mean absent or no array.
extern "C" int32_t ptr_xar_index1(void* const* array, const void* pointer) {
    return array == nullptr ? 0 : ptr_find(array, pointer, count_of(array)) + 1;
}

// Removes the first occurrence only and does not free what it points to; ptr_xar_remove_all takes
// out every occurrence of the listed pointers.
extern "C" int32_t ptr_xar_remove(const void* pointer, void*** array) {
    const int32_t at = *array == nullptr ? -1 : ptr_find(*array, pointer, count_of(*array));
    if (at < 0) {
        return E_NOT_FOUND;
    }
    xar_remove(array, at, 1);
    return 0;
}

extern "C" int32_t ptr_xar_remove_all(void*** array, void* const* remove) {
    int32_t removed = 0;
    for (int32_t i = count_of(*array) - 1; i >= 0; --i) {
        if (ptr_contains(remove, (*array)[i], count_of(remove)) != 0) {
            xar_remove(array, i, 1);
            ++removed;
        }
    }
    return removed;
}

extern "C" int32_t ptr_xar_count_set(void* const* array) {
    int32_t n = 0;
    for (int32_t i = 0; i < count_of(array); ++i) {
        n += array[i] != nullptr ? 1 : 0;
    }
    return n;
}

extern "C" int32_t ptr_xar_first_set(void* const* array) {
    for (int32_t i = 0; i < count_of(array); ++i) {
        if (array[i] != nullptr) {
            return i;
        }
    }
    return -1;
}

extern "C" void ptr_xar_clear(void** array) {
    for (int32_t i = 0; i < count_of(array); ++i) {
        array[i] = nullptr;
    }
}

extern "C" void ptr_xar_add_unique(void* pointer, void*** array) {
    if (*array == nullptr || ptr_find(*array, pointer, count_of(*array)) < 0) {
        xar_alloc_or_append(array, 1, sizeof(void*), 5, &pointer);
    }
}

// `*which` and `*position` are written only on a hit, so after a 0 they hold whatever the caller
// put there.
extern "C" int ptr_xar_list_find(void** const* list, const void* pointer, int32_t* which, int32_t* position) {
    for (int32_t k = 0; k < count_of(list); ++k) {
        const int32_t at = list[k] == nullptr ? -1 : ptr_find(list[k], pointer, count_of(list[k]));
        if (at >= 0) {
            *which = k;
            *position = at;
            return 1;
        }
    }
    return 0;
}

// Takes the address of the element pointer, not the elements. Gives 0 for a valid index; otherwise
// it reports and answers with an error code.
extern "C" int32_t check_xar_access(const void* array, int32_t index) {
    if (index >= 0 && index < count_of(*static_cast<void* const*>(array))) {
        return 0;
    }
    dbg_err_crash("check_xar_access", "array access out of bounds");
    return ULMAR_E_ABORT;
}

// For a har whose elements are pointers it owns: frees each non-NULL one, then the har.
// har_clear_ptrs does the same but keeps the har, emptied, for further use.
extern "C" void har_free_ptrs(void* har, void (*free_function)(void*)) {
    for (int32_t i = 0; i < har_count(har); ++i) {
        void* p = *static_cast<void**>(plugin_runtime_detail::har_element(har, i));
        if (p != nullptr) {
            free_function(p);
        }
    }
    har_free(har);
}

extern "C" void har_clear_ptrs(void* har, void (*free_function)(void*)) {
    for (int32_t i = 0; i < har_count(har); ++i) {
        void* p = *static_cast<void**>(plugin_runtime_detail::har_element(har, i));
        if (p != nullptr) {
            free_function(p);
        }
    }
    har_resize(har, 0);
}

// Takes out the first slot holding the pointer and gives 0, leaving the pointed-to object to the
// caller. On a miss it gives the element count.
extern "C" int32_t har_remove_ptr(void* har, const void* pointer) {
    for (int32_t i = 0; i < har_count(har); ++i) {
        if (*static_cast<void**>(plugin_runtime_detail::har_element(har, i)) == pointer) {
            har_remove(har, i, 1);
            return 0;
        }
    }
    return count_of(*static_cast<void**>(har));
}

// Pairs each A element with the first equal B element at or after j, so pairs never cross. For A =
// 1, 2, 3 and B = 2, 3, 4, A index 0 and B index 2 are listed, giving 2. The pairing is greedy,
// not minimal: 4, 1, 2 against 1, 2, 4 pairs only the 4 and lists four elements.
extern "C" int32_t array_diff(const void* a, const void* b, int32_t elem_size,
                              int (*equal)(const void*, const void*), int32_t count_a, int32_t count_b,
                              int32_t** b_only, int32_t** a_only) {
    const char* x = static_cast<const char*>(a);
    const char* y = static_cast<const char*>(b);
    int32_t* listed_b = nullptr;
    int32_t* listed_a = nullptr;
    int32_t listed = 0;
    int32_t j = 0;
    for (int32_t i = 0; i < count_a; ++i) {
        int32_t match = -1;
        for (int32_t k = j; k < count_b; ++k) {
            if (equal(x + static_cast<int64_t>(i) * elem_size, y + static_cast<int64_t>(k) * elem_size) !=
                0) {
                match = k;
                break;
            }
        }
        if (match < 0) {
            list_index(&listed_a, i);
            ++listed;
            continue;
        }
        // B elements skipped to reach the match can no longer be paired, so they are listed before
        // j moves past the match.
        for (; j < match; ++j) {
            list_index(&listed_b, j);
            ++listed;
        }
        j = match + 1;
    }
    for (; j < count_b; ++j) {
        list_index(&listed_b, j);
        ++listed;
    }
    // A wanted list passes to the caller, who frees it; it is NULL if nothing was listed. An
    // unwanted one is freed here, though its elements still count in the result.
    for (auto [out, made] : {std::pair{b_only, &listed_b}, std::pair{a_only, &listed_a}}) {
        if (out != nullptr) {
            *out = *made;
        } else if (*made != nullptr) {
            xar_free(made);
        }
    }
    return listed;
}

extern "C" int32_t int_array_diff(const int32_t* a, const int32_t* b, int32_t count_a, int32_t count_b,
                                  int32_t** b_only, int32_t** a_only) {
    return array_diff(a, b, sizeof(int32_t), &ints_equal, count_a < 0 ? count_of(a) : count_a,
                      count_b < 0 ? count_of(b) : count_b, b_only, a_only);
}

extern "C" int32_t int_array_diff_values(const int32_t* a, const int32_t* b, int32_t count_a, int32_t count_b,
                                         int32_t** b_only, int32_t** a_only) {
    int32_t* in_b = nullptr;
    int32_t* in_a = nullptr;
    // Both index lists are requested even if the caller wants only one; the loop below frees the
    // other.
    const int32_t listed = int_array_diff(a, b, count_a, count_b, &in_b, &in_a);
    using Pass = std::tuple<int32_t**, int32_t**, const int32_t*>;
    for (auto [out, indices, values] : {Pass{b_only, &in_b, b}, Pass{a_only, &in_a, a}}) {
        // Turns each index into its value in place, reading from the side the index belongs to:
        // with A = 1, 2, 3 and B = 2, 3, 4, index 2 in B becomes 4 and index 0 in A becomes 1.
        for (int32_t k = 0; *indices != nullptr && k < xar_count(indices); ++k) {
            (*indices)[k] = values[(*indices)[k]];
        }
        if (out != nullptr) {
            *out = *indices;
        } else if (*indices != nullptr) {
            xar_free(indices);
        }
    }
    return listed;
}

// Narrows to a 4-byte float first, so precision beyond float is lost. Without reverse the bytes
// are in the machine's own order: 1.0 on a little-endian machine gives 00 00 80 3F, and reversed
// 3F 80 00 00. Reading back needs the same flag.
extern "C" void float_to_bytes(double value, unsigned char* buffer, int reverse) {
    const float f = static_cast<float>(value);
    unsigned char bytes[4];
    std::memcpy(bytes, &f, 4);
    for (int i = 0; i < 4; ++i) {
        buffer[i] = bytes[reverse != 0 ? 3 - i : i];
    }
}

extern "C" void float_from_bytes(const unsigned char* buffer, double* value, int reverse) {
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = buffer[reverse != 0 ? 3 - i : i];
    }
    float f = 0;
    std::memcpy(&f, bytes, 4);
    *value = f;
}

// Writes a compact exponent form: with 7 digits and letter E, 1.5 gives 1.5E0 and -0.0025 gives
// -2.5E-3. For a finite value the buffer needs up to 23 bytes, terminator included.
extern "C" void format_double_exp(double value, int32_t digits, char letter, int force_point,
                                  int leading_comma, char* buffer) {
    digits = digits < 7 ? 7 : (digits > 14 ? 14 : digits);
    // Tiny values become plain zero, which also drops their minus sign.
    if (std::fabs(value) < 1e-14) {
        value = 0;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits, std::fabs(value));
    // text: d.ddd...e[+-]xx
    const char* e = std::strchr(text, 'e');
    // The digits between the point and the e; the leading digit stays in text[0].
    std::string rest(text + 2, static_cast<size_t>(e - (text + 2)));
    size_t zeros = 0;
    while (zeros < rest.size() && rest[rest.size() - 1 - zeros] == '0') {
        ++zeros;
    }
    // Only a run of three or more trailing zeros is cut, so 12.3456 keeps its two and gives
    // 1.2345600E1. For 2 nothing remains, and the point is written only if forced: 2.E0 instead of
    // 2E0.
    if (zeros >= 3) {
        rest.resize(rest.size() - zeros);
    }
    // Reparsing the exponent drops the plus sign and leading zeros that printf writes.
    const int exponent = std::atoi(e + 1);
    std::string out;
    if (leading_comma != 0) {
        out += ',';
    }
    if (value < 0) {
        out += '-';
    }
    out += text[0];
    if (!rest.empty() || force_point != 0) {
        out += '.';
    }
    out += rest;
    out += letter;
    if (exponent < 0) {
        out += '-';
    }
    out += std::to_string(exponent < 0 ? -exponent : exponent);
    std::memcpy(buffer, out.c_str(), out.size() + 1);
}

// Treats buffer as n bytes padded with NULs: skips the padding from the end, then overwrites white
// space with NULs. Gives 1 for any non-zero n, even if nothing was trimmed.
extern "C" int trim_trailing_space(char* buffer, int32_t n) {
    if (n == 0) {
        return 0;
    }
    int32_t last = n - 1;
    while (last >= 0 && buffer[last] == '\0') {
        --last;
    }
    // The cast matters because isspace is undefined for negative char values other than EOF.
    while (last >= 0 && std::isspace(static_cast<unsigned char>(buffer[last])) != 0) {
        buffer[last--] = '\0';
    }
    return 1;
}

// Shifts the text left over its leading white space and gives 1, or 0 if there was none. The text
// ends at the first NUL or at n, and bytes beyond that are left alone.
extern "C" int trim_leading_space(char* buffer, int32_t n) {
    int32_t length = 0;
    while (length < n && buffer[length] != '\0') {
        ++length;
    }
    int32_t lead = 0;
    while (lead < length && std::isspace(static_cast<unsigned char>(buffer[lead])) != 0) {
        ++lead;
    }
    if (lead == 0) {
        return 0;
    }
    char stack[kTrimStack];
    std::string heap;
    char* copy = stack;
    if (length > kTrimStack) {
        heap.assign(buffer, static_cast<size_t>(length));
        copy = heap.data();
    } else {
        std::memcpy(stack, buffer, static_cast<size_t>(length));
    }
    std::memmove(buffer, copy + lead, static_cast<size_t>(length - lead));
    // Clears the bytes the shift vacated: two spaces and ab, with n = 4, become ab and two NULs.
    // Without this the old tail would stay behind the text.
    std::memset(buffer + length - lead, 0, static_cast<size_t>(lead));
    return 1;
}
