// CArray, the growable array of MFC that the plug-in's records hold: elements
// are copied with their own assignment, the array keeps its order and grows
// on demand. Only the members the plug-in calls are modelled.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

using INT_PTR = std::ptrdiff_t;

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    CArray(CArray&&) noexcept = default;
    CArray& operator=(CArray&&) noexcept = default;
    ~CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(items_.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return items_.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // MFC's growth argument only tunes reallocation; the size is what counts.
    void SetSize(INT_PTR newSize, INT_PTR /*growBy*/ = -1) {
        if (newSize < 0) {
            throw std::invalid_argument("CArray::SetSize: negative size");
        }
        items_.resize(static_cast<std::size_t>(newSize));
    }
    void RemoveAll() { items_.clear(); }
    void FreeExtra() { items_.shrink_to_fit(); }

    const TYPE& GetAt(INT_PTR i) const { return items_.at(index(i)); }
    TYPE& GetAt(INT_PTR i) { return items_.at(index(i)); }
    TYPE& ElementAt(INT_PTR i) { return items_.at(index(i)); }
    void SetAt(INT_PTR i, ARG_TYPE value) { items_.at(index(i)) = value; }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE& operator[](INT_PTR i) { return GetAt(i); }

    const TYPE* GetData() const { return items_.data(); }
    TYPE* GetData() { return items_.data(); }

    // Grows the array to i + 1 elements when i lies beyond its end.
    void SetAtGrow(INT_PTR i, ARG_TYPE value) {
        if (i >= GetSize()) {
            SetSize(i + 1);
        }
        SetAt(i, value);
    }
    INT_PTR Add(ARG_TYPE value) {
        items_.push_back(value);
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& other) {
        INT_PTR first = GetSize();
        if (&other == this) {
            std::vector<TYPE> copy(other.items_);
            items_.insert(items_.end(), copy.begin(), copy.end());
        } else {
            items_.insert(items_.end(), other.items_.begin(), other.items_.end());
        }
        return first;
    }
    void Copy(const CArray& other) {
        if (&other != this) {
            items_ = other.items_;
        }
    }
    void InsertAt(INT_PTR i, ARG_TYPE value, INT_PTR count = 1) {
        if (i < 0 || count < 0) {
            throw std::out_of_range("CArray::InsertAt");
        }
        if (i > GetSize()) {
            SetSize(i);
        }
        TYPE copy(value);
        items_.insert(items_.begin() + i, static_cast<std::size_t>(count), copy);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        if (i < 0 || count < 0 || i + count > GetSize()) {
            throw std::out_of_range("CArray::RemoveAt");
        }
        items_.erase(items_.begin() + i, items_.begin() + i + count);
    }

private:
    static std::size_t index(INT_PTR i) {
        if (i < 0) {
            throw std::out_of_range("CArray: negative index");
        }
        return static_cast<std::size_t>(i);
    }

    std::vector<TYPE> items_;
};
