// CKRZ_Array: the wrappers' typed list of pointers (or ints) over a host array. The host's array
// calls hold the elements; the list keeps the count as last read and deletes the objects pointed to
// only through RemoveAt and DeleteAll.
#pragma once

#include "toolkit/api/ozm_calls.h"

#include <type_traits>

template <typename T> class CKRZ_Array {
public:
    CKRZ_Array() = default;
    CKRZ_Array(const CKRZ_Array&) = delete;
    CKRZ_Array& operator=(const CKRZ_Array&) = delete;
    virtual ~CKRZ_Array() {
        if (data_) {
            OzmArrayFree(&data_); // the objects stay; their owner deletes them
            data_ = nullptr;
        }
        count_ = 0;
    }

    void Create() {
        OzmArrayAlloc(0, int(sizeof(T)), 1, &data_);
        Refresh();
    }
    // A failed size query keeps the former count; a missing array counts 0.
    void Refresh() {
        if (!data_) {
            count_ = 0;
        }
        OzmArraySizeGet(data_, &count_);
    }
    void Append(T element) {
        OzmArrayObjectAdd(&data_, -1, 1, &element);
        Refresh();
    }
    int GetCount() const { return count_; }
    T GetAt(int index) const { return static_cast<T*>(data_)[index]; }
    OzmArray Data() const { return data_; }

    void RemoveAt(int index) {
        if constexpr (std::is_pointer_v<T>) {
            T& element = static_cast<T*>(data_)[index];
            if (element) {
                delete element;
                element = nullptr;
            }
        }
        OzmArrayObjectRemove(&data_, index, 1);
        Refresh();
    }
    // Deletes from the last element to the first, so the indexes left stay valid; Create again
    // before the next Append.
    void DeleteAll() {
        Refresh();
        for (int i = count_ - 1; i >= 0; --i) {
            RemoveAt(i);
        }
        int size = 0;
        if (data_ && OzmArraySizeGet(data_, &size) == 0) {
            OzmArrayFree(&data_);
        }
        data_ = nullptr;
        count_ = 0;
    }

private:
    OzmArray data_ = nullptr;
    int count_ = 0;
};
