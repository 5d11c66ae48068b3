// The older data-collection templates: one storage interface, a keyed
// interface whose keyed operations stop the process unless an instance
// overrides them, and the growable array with its iterator.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <cstdint>
#include <cstring>

template <typename T> class dsBaseIter {
public:
    virtual dsBaseIter* Clone() const = 0;
    virtual ~dsBaseIter() = default;
    virtual void Reset() = 0;
    virtual bool IsDone() const = 0;
    virtual void Next() = 0;
    virtual T* Current() const = 0;
};

template <typename T> class dsDataCollection {
public:
    virtual T* AllocateStorage(int32_t n) {
        return static_cast<T*>(btk_get_alloc_hooks()->malloc(static_cast<size_t>(n) * sizeof(T)));
    }
    virtual T* ReallocateStorage(T* storage, int32_t n) {
        return static_cast<T*>(btk_get_alloc_hooks()->realloc(storage, static_cast<size_t>(n) * sizeof(T)));
    }
    virtual void PrepareElements(T*, int32_t) {}
    virtual void FreeStorage(T*& storage) {
        btk_get_alloc_hooks()->free(storage);
        storage = nullptr;
    }
    virtual void CopyElements(T* destination, const T* source, int32_t n) {
        std::memmove(static_cast<void*>(destination), source, static_cast<size_t>(n) * sizeof(T));
    }
    virtual ~dsDataCollection() = default;
    virtual dsBaseIter<T>* NewIterator() = 0;
    virtual int32_t Count() const = 0;
    virtual bool IsEmpty() const { return Count() == 0; }
};

template <typename T, typename K = unsigned int> class dsDataMap : public virtual dsDataCollection<T> {
public:
    virtual T* ElementAt(int32_t index) const = 0;
    virtual bool IndexValid(int32_t index) const = 0;
    virtual bool Add(const T&, K) {
        btk_abort("dsDataMap::Add ()", __PRETTY_FUNCTION__, "basictk/baselib/inc/dsdatcol", 299);
        return false;
    }
    virtual bool Remove(K) {
        btk_abort("dsDataMap::Remove ()", __PRETTY_FUNCTION__, "basictk/baselib/inc/dsdatcol", 303);
        return false;
    }
    virtual T* Find(K) {
        btk_abort("dsDataMap::Find ()", __PRETTY_FUNCTION__, "basictk/baselib/inc/dsdatcol", 307);
        return nullptr;
    }
};

template <typename T, typename K> class dsArrayIter;

template <typename T, typename K = unsigned int> class dsArray : public dsDataMap<T, K> {
public:
    bool IndexValid(int32_t index) const override { return index < this->Count(); }
    dsBaseIter<T>* NewIterator() override { return new dsArrayIter<T, K>(this, 0); }
};

template <typename T, typename K = unsigned int> class dsStraightArray : public dsArray<T, K> {
public:
    T* ElementAt(int32_t index) const override { return Storage() + index; }
    virtual T* Storage() const = 0;
};

// The growable array; grows by the growth step (3 unless given).
template <typename T, typename K = unsigned int> class dsXArray : public dsStraightArray<T, K> {
public:
    struct Options {
        uint8_t flag;
        int32_t growth;
    };

    dsXArray() = default;
    explicit dsXArray(const Options& options)
        : flag_(options.flag), growth_(options.growth > 0 ? options.growth : 3) {}
    ~dsXArray() override { this->FreeStorage(storage_); }
    dsXArray(const dsXArray&) = delete;
    dsXArray& operator=(const dsXArray&) = delete;

    T* Storage() const override { return storage_; }
    int32_t Count() const override { return count_; }

    void Append(const T& value) {
        if (count_ == capacity_) {
            int32_t capacity = capacity_ + growth_;
            storage_ = storage_ == nullptr ? this->AllocateStorage(capacity)
                                           : this->ReallocateStorage(storage_, capacity);
            this->PrepareElements(storage_ + capacity_, growth_);
            capacity_ = capacity;
        }
        this->CopyElements(storage_ + count_, &value, 1);
        ++count_;
    }
    void RemoveLast() {
        if (count_ > 0) {
            --count_;
        }
    }
    T& operator[](int32_t index) const { return storage_[index]; }

private:
    T* storage_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    uint8_t flag_ = 0;
    int32_t growth_ = 3;
};

template <typename T, typename K> class dsArrayIter : public dsBaseIter<T> {
public:
    dsArrayIter(dsArray<T, K>* array, int32_t position) : array_(array), position_(position) {}
    dsBaseIter<T>* Clone() const override { return new dsArrayIter(array_, position_); }
    void Reset() override { position_ = 0; }
    bool IsDone() const override { return position_ >= array_->Count(); }
    void Next() override { ++position_; }
    T* Current() const override { return array_->ElementAt(position_); }

private:
    dsArray<T, K>* array_;
    int32_t position_;
};
