// Atomic primitives of the base runtime: every shared counter of the runtime uses them. All read-modify-
// write operations are full barriers.
#pragma once

#include <cstdint>

inline int32_t btk_atomic_add(volatile int32_t* word, int32_t n) {
    return __atomic_add_fetch(word, n, __ATOMIC_SEQ_CST);
}

inline int32_t btk_atomic_increment(volatile int32_t* word) {
    return __atomic_add_fetch(word, 1, __ATOMIC_SEQ_CST);
}

inline int32_t btk_atomic_decrement(volatile int32_t* word) {
    return __atomic_sub_fetch(word, 1, __ATOMIC_SEQ_CST);
}

// Gives the old value.
inline int32_t btk_atomic_exchange(volatile int32_t* word, int32_t value) {
    return __atomic_exchange_n(word, value, __ATOMIC_SEQ_CST);
}

// Gives the old value; the exchange happened when it equals expected.
inline int32_t btk_atomic_compare_exchange(volatile int32_t* word, int32_t expected, int32_t desired) {
    __atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

inline int64_t btk_atomic_compare_exchange64(volatile int64_t* word, int64_t expected, int64_t desired) {
    __atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

inline void btk_memory_fence() {
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

// Reads, then fences.
inline int32_t btk_atomic_load(const volatile int32_t* word) {
    const int32_t value = __atomic_load_n(word, __ATOMIC_SEQ_CST);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    return value;
}

// Fences, then writes.
inline void btk_atomic_store(volatile int32_t* word, int32_t value) {
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(word, value, __ATOMIC_SEQ_CST);
}

// Exchanges two pointer-size values; not atomic.
inline void swap_ptr(void** a, void** b) {
    void* t = *a;
    *a = *b;
    *b = t;
}
