// Growable arrays with a fixed growth step, their items in the system allocator: the extension
// registry's pointer array, a waiter binding's wake-up check list and the job scheduler's integer lists.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T, int32_t Step> class btkStepArray {
    static_assert(std::is_trivially_copyable_v<T>, "items are moved by reallocation");

public:
    btkStepArray() = default;
    ~btkStepArray() { btk_sys_free(items_); }
    btkStepArray(const btkStepArray&) = delete;
    btkStepArray& operator=(const btkStepArray&) = delete;

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    T* Items() { return items_; }
    const T* Items() const { return items_; }
    T& operator[](int32_t i) { return items_[i]; }
    const T& operator[](int32_t i) const { return items_[i]; }

    // Raises the capacity to reach n, in whole steps above the larger of count and capacity; new items
    // are zero-filled. A failed reallocation leaves the array as it was.
    bool Reserve(int32_t n) {
        if (capacity_ >= n)
            return true;
        int32_t base = count_ > capacity_ ? count_ : capacity_;
        int64_t wanted = base + (int64_t(n - base) + Step - 1) / Step * Step;
        if (wanted > INT32_MAX / int64_t(sizeof(T)))
            return false;
        auto* grown = static_cast<T*>(btk_sys_realloc(items_, size_t(wanted) * sizeof(T)));
        if (grown == nullptr)
            return false;
        std::memset(static_cast<void*>(grown + capacity_), 0, size_t(wanted - capacity_) * sizeof(T));
        items_ = grown;
        capacity_ = int32_t(wanted);
        return true;
    }

    bool Append(const T& item) {
        if (!Reserve(count_ + 1))
            return false;
        items_[count_++] = item;
        return true;
    }

    // Removes item i, moving the later items down.
    void Remove(int32_t i) {
        std::memmove(static_cast<void*>(items_ + i), items_ + i + 1, size_t(count_ - i - 1) * sizeof(T));
        --count_;
        std::memset(static_cast<void*>(items_ + count_), 0, sizeof(T));
    }

    void Clear() { count_ = 0; }

private:
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    T* items_ = nullptr;
};

struct btkWakeCheck {
    void* first;
    void* second;
};

using btkPointerArray = btkStepArray<void*, 2>;
using btkWakeCheckList = btkStepArray<btkWakeCheck, 8>;
using btkIntArray = btkStepArray<int32_t, 8>;
