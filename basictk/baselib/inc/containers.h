// Containers of the class library: growable arrays of fixed-size elements,
// sorted maps and sets, stacks and a ring queue, all reached through one
// iterator interface. The typed templates only cast and forward to three
// untyped implementation classes that work on raw element bytes.
#pragma once

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// n rounded up to a power of two; 0 stays 0 (no storage).
int32_t btk_round_pow2(int32_t n);

class btkXArrayImpl {
public:
    // element, key -> negative, 0 or positive.
    using Comparator = int (*)(const void* element, const void* key);
    static constexpr uint32_t kSizeMask = 0x3FFFFFFF;
    static constexpr uint32_t kAscending = 0x40000000;
    static constexpr uint32_t kDescending = 0xC0000000;

    explicit btkXArrayImpl(int32_t element_size);
    btkXArrayImpl(int32_t element_size, int32_t capacity);
    btkXArrayImpl(const btkXArrayImpl& other);
    btkXArrayImpl& operator=(const btkXArrayImpl& other);
    virtual ~btkXArrayImpl();

    virtual bool InsertAt(int32_t index, const void* source, int32_t n);
    virtual bool RemoveAt(int32_t index, int32_t n);
    virtual bool SetAt(int32_t index, const void* source);
    virtual void DestroyAll() {}
    virtual void Grow(int32_t n);

    bool Append(const void* element);
    void RemoveAll();
    // True when found (index of the match), else false with the index where
    // the key would go.
    bool BinarySearch(const void* key, Comparator compare, int32_t* index) const;

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    int32_t ElementSize() const { return static_cast<int32_t>(size_word_ & kSizeMask); }
    void* At(int32_t index) const { return data_ + static_cast<size_t>(index) * ElementSize(); }
    void SetDescending(bool descending) {
        size_word_ = (size_word_ & kSizeMask) | (descending ? kDescending : kAscending);
    }

protected:
    // Shrinks the storage to the rounding of the count.
    void ShrinkToCount();

    char* data_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
    uint32_t size_word_;
    btk_alloc_hooks* allocator_;
};

// Elements with a copy constructor and a destructor, supplied by the typed
// template through CopyConstruct and Destroy.
class btkClassXArrayImpl : public btkXArrayImpl {
public:
    explicit btkClassXArrayImpl(int32_t element_size) : btkXArrayImpl(element_size) {}
    btkClassXArrayImpl(const btkClassXArrayImpl&) = delete;
    btkClassXArrayImpl& operator=(const btkClassXArrayImpl&) = delete;

    bool InsertAt(int32_t index, const void* source, int32_t n) override;
    bool RemoveAt(int32_t index, int32_t n) override;
    bool SetAt(int32_t index, const void* source) override;
    void DestroyAll() override;
    void Grow(int32_t n) override;
    bool Append(const void* element) { return InsertAt(count_, element, 1); }

    virtual void CopyConstruct(void* destination, const void* source) = 0;
    virtual void Destroy(void* element) = 0;

protected:
    // Copies every element of `other` (typed copy constructors call it).
    void CopyFrom(const btkClassXArrayImpl& other);

private:
    void MoveTo(int32_t capacity);
};

class btkQueueImpl {
public:
    explicit btkQueueImpl(int32_t element_size);
    virtual ~btkQueueImpl();
    btkQueueImpl(const btkQueueImpl&) = delete;
    btkQueueImpl& operator=(const btkQueueImpl&) = delete;

    virtual void Push(const void* element);
    virtual bool Pop();
    virtual void Clear() { count_ = 0; }
    void* Front() const { return data_ + static_cast<size_t>(head_ == capacity_ ? 0 : head_) * size_; }
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    // The element `offset` places behind the head.
    void* At(int32_t offset) const {
        return data_ + static_cast<size_t>((head_ + offset) % capacity_) * size_;
    }

private:
    void Resize(int32_t capacity);

    int32_t size_;
    char* data_;
    int32_t capacity_ = 8;
    int32_t head_ = 0;
    int32_t tail_ = 0;
    int32_t count_ = 0;
};

class btkIterator {
public:
    virtual ~btkIterator() = default;
    virtual void First() = 0;
    virtual bool IsDone() const = 0;
    virtual void Next() = 0;
    virtual void* Current() const = 0;
    virtual void* Key() const = 0;
    virtual void RemoveCurrent() = 0;
};

class btkIterImpl : public virtual btkIterator {
public:
    explicit btkIterImpl(btkXArrayImpl* container) : container_(container) {}
    void First() override {
        index_ = 0;
        removed_ = false;
    }
    bool IsDone() const override { return container_ == nullptr || index_ >= container_->Count(); }
    void Next() override {
        // After RemoveCurrent the next element already sits at the index.
        if (container_ != nullptr && !removed_) {
            ++index_;
        }
        removed_ = false;
    }
    void* Current() const override { return container_->At(index_); }
    void* Key() const override { return nullptr; }
    void RemoveCurrent() override {
        container_->RemoveAt(index_, 1);
        removed_ = true;
    }
    int32_t Index() const { return index_; }

protected:
    btkXArrayImpl* container_;
    int32_t index_ = 0;
    bool removed_ = false;
};

class btkMapIterImpl : public btkIterImpl {
public:
    btkMapIterImpl(btkXArrayImpl* container, int32_t value_offset)
        : btkIterImpl(container), value_offset_(value_offset) {}
    void* Current() const override { return static_cast<char*>(container_->At(index_)) + value_offset_; }
    void* Key() const override { return container_->At(index_); }

private:
    int32_t value_offset_;
};

class btkQueueIterImpl : public virtual btkIterator {
public:
    explicit btkQueueIterImpl(btkQueueImpl* queue) : queue_(queue) {}
    void First() override { index_ = 0; }
    bool IsDone() const override { return queue_ == nullptr || index_ >= queue_->Count(); }
    void Next() override { ++index_; }
    void* Current() const override { return queue_->At(index_); }
    void* Key() const override { return nullptr; }
    // Only the head can leave a queue.
    void RemoveCurrent() override {
        if (index_ == 0) {
            queue_->Pop();
        }
    }

private:
    btkQueueImpl* queue_;
    int32_t index_ = 0;
};

// Comparators of the sorted kinds.
int btk_compare_text(const void* element, const void* key);
int btk_compare_int(const void* element, const void* key);
int btk_compare_unsigned(const void* element, const void* key);
int btk_compare_pointer(const void* element, const void* key);
int btk_compare_wide_text(const void* element, const void* key);

template <typename K> constexpr btkXArrayImpl::Comparator btkDefaultCompare() {
    if constexpr (std::is_same_v<K, const char*> || std::is_same_v<K, char*>) {
        return btk_compare_text;
    } else if constexpr (std::is_same_v<K, const char16_t*> || std::is_same_v<K, char16_t*>) {
        return btk_compare_wide_text;
    } else if constexpr (std::is_pointer_v<K>) {
        return btk_compare_pointer;
    } else if constexpr (std::is_unsigned_v<K>) {
        return btk_compare_unsigned;
    } else {
        static_assert(std::is_integral_v<K> && sizeof(K) <= sizeof(int32_t),
                      "give a comparator for this key");
        return btk_compare_int;
    }
}

// The typed iterator interface of one element type; the implementation comes from btkIterImpl or
// btkQueueIterImpl beside it, over the shared virtual base btkIterator.
template <typename T> class btkIterBase : public virtual btkIterator {
public:
    T& Value() const { return *static_cast<T*>(Current()); }
};

// The typed face of an array implementation (byte-copied or class elements).
template <typename T, typename Impl> class btkXArrayBase : public Impl {
public:
    using Impl::Impl;
    bool Append(const T& value) { return Impl::Append(&value); }
    bool InsertAt(int32_t index, const T& value) { return Impl::InsertAt(index, &value, 1); }
    using Impl::InsertAt;
    T& operator[](int32_t index) { return *static_cast<T*>(this->At(index)); }
    const T& operator[](int32_t index) const { return *static_cast<const T*>(this->At(index)); }

    class Iter : public btkIterBase<T>, public btkIterImpl {
    public:
        explicit Iter(btkXArrayBase& array) : btkIterImpl(&array) {}
    };
};

// A growable array of byte-copied elements.
template <typename T> class btkXArray : public btkXArrayBase<T, btkXArrayImpl> {
    static_assert(std::is_trivially_copyable_v<T>, "use btkClassXArray for this element type");

public:
    btkXArray() : btkXArrayBase<T, btkXArrayImpl>(sizeof(T)) {}
    explicit btkXArray(int32_t capacity) : btkXArrayBase<T, btkXArrayImpl>(sizeof(T), capacity) {}
};

// A growable array of elements with constructors and destructors.
template <typename T> class btkClassXArray : public btkXArrayBase<T, btkClassXArrayImpl> {
public:
    btkClassXArray() : btkXArrayBase<T, btkClassXArrayImpl>(sizeof(T)) {}
    btkClassXArray(const btkClassXArray& other) : btkXArrayBase<T, btkClassXArrayImpl>(sizeof(T)) {
        this->CopyFrom(other);
    }
    btkClassXArray& operator=(const btkClassXArray& other) {
        if (this != &other) {
            this->RemoveAll();
            this->CopyFrom(other);
        }
        return *this;
    }
    ~btkClassXArray() override { this->RemoveAll(); }

    void CopyConstruct(void* destination, const void* source) override {
        new (destination) T(*static_cast<const T*>(source));
    }
    void Destroy(void* element) override { static_cast<T*>(element)->~T(); }
};

// Kept sorted by a comparator; equal elements are all kept.
template <typename T> class btkSortedXArrayBase : public btkXArray<T> {
public:
    explicit btkSortedXArrayBase(btkXArrayImpl::Comparator compare) : compare_(compare) {}
    int32_t Add(const T& value) {
        int32_t index = 0;
        this->BinarySearch(&value, compare_, &index);
        this->btkXArrayImpl::InsertAt(index, &value, 1);
        return index;
    }
    int32_t Find(const T& key) const {
        int32_t index = 0;
        return this->BinarySearch(&key, compare_, &index) ? index : -1;
    }

private:
    btkXArrayImpl::Comparator compare_;
};

template <typename T> class btkSortedXArray : public btkSortedXArrayBase<T> {
public:
    explicit btkSortedXArray(btkXArrayImpl::Comparator compare = btkDefaultCompare<T>())
        : btkSortedXArrayBase<T>(compare) {}
};

template <typename T> class btkStackBase : public btkXArray<T> {
public:
    void Push(const T& value) { this->Append(value); }
    bool Pop() { return this->Count() > 0 && this->RemoveAt(this->Count() - 1, 1); }
    T& Top() { return (*this)[this->Count() - 1]; }
    bool IsEmpty() const { return this->Count() == 0; }
};

template <typename T> class btkStack : public btkStackBase<T> {};

// Sets: an equal element is overwritten; Add gives 1 when it inserted.
template <typename Base, typename T> class btkSetBase : public Base {
public:
    explicit btkSetBase(btkXArrayImpl::Comparator compare) : compare_(compare) {}
    int Add(const T& value) {
        int32_t index = 0;
        if (this->BinarySearch(&value, compare_, &index)) {
            this->SetAt(index, &value);
            return 0;
        }
        this->Base::InsertAt(index, &value, 1);
        return 1;
    }
    int32_t Find(const T& value) const {
        int32_t index = 0;
        return this->BinarySearch(&value, compare_, &index) ? index : -1;
    }
    bool Remove(const T& value) {
        int32_t index = Find(value);
        return index >= 0 && this->RemoveAt(index, 1);
    }

private:
    btkXArrayImpl::Comparator compare_;
};

template <typename T> class btkSet : public btkSetBase<btkXArray<T>, T> {
public:
    explicit btkSet(btkXArrayImpl::Comparator compare = btkDefaultCompare<T>())
        : btkSetBase<btkXArray<T>, T>(compare) {}
};

template <typename T> class btkClassSet : public btkSetBase<btkClassXArray<T>, T> {
public:
    explicit btkClassSet(btkXArrayImpl::Comparator compare) : btkSetBase<btkClassXArray<T>, T>(compare) {}
};

// The typed iterator interface of a map: the key and the value of the current pair.
template <typename K, typename V> class btkMapIterBase : public virtual btkIterator {
public:
    const K& KeyValue() const { return *static_cast<const K*>(Key()); }
    V& Value() const { return *static_cast<V*>(Current()); }
};

template <typename Base, typename K, typename V> class btkMapBase;
template <typename Base, typename K, typename V>
int btkPairMapSet(btkMapBase<Base, K, V>& map, const K& key, const V& value);

template <typename K, typename V> struct btkMapPair {
    K key;
    V value;
};

// Maps: pairs sorted by key. The removal callback sees the pair and the
// address of its value before the pair goes.
template <typename Base, typename K, typename V> class btkMapBase : public Base {
public:
    using Pair = btkMapPair<K, V>;
    // Where the value lies inside a pair: behind the key, aligned.
    static constexpr int32_t kValueOffset =
        static_cast<int32_t>((sizeof(K) + alignof(V) - 1) / alignof(V) * alignof(V));
    using RemovalCallback = void (*)(Pair* pair, V* value);

    explicit btkMapBase(btkXArrayImpl::Comparator compare, RemovalCallback on_remove = nullptr)
        : compare_(compare), on_remove_(on_remove) {}

    // A present key has its whole pair overwritten; btkPairMapSet keeps the entry's key.
    void Set(const K& key, const V& value) {
        int32_t index = 0;
        Pair pair{key, value};
        if (this->BinarySearch(&key, compare_, &index)) {
            this->SetAt(index, &pair);
        } else {
            this->Base::InsertAt(index, &pair, 1);
        }
    }
    btkXArrayImpl::Comparator Comparison() const { return compare_; }
    V* Find(const K& key) const {
        int32_t index = 0;
        if (!this->BinarySearch(&key, compare_, &index)) {
            return nullptr;
        }
        return &static_cast<Pair*>(this->At(index))->value;
    }
    bool Remove(const K& key) {
        int32_t index = 0;
        if (!this->BinarySearch(&key, compare_, &index)) {
            return false;
        }
        if (on_remove_ != nullptr) {
            Pair* pair = static_cast<Pair*>(this->At(index));
            on_remove_(pair, &pair->value);
        }
        return this->RemoveAt(index, 1);
    }
    Pair& PairAt(int32_t index) const { return *static_cast<Pair*>(this->At(index)); }

    class Iter : public btkMapIterBase<K, V>, public btkMapIterImpl {
    public:
        explicit Iter(btkMapBase& map) : btkMapIterImpl(&map, kValueOffset) {}
    };

private:
    btkXArrayImpl::Comparator compare_;
    RemovalCallback on_remove_;
};

// Sorted pair map insertion: the key is looked up with the map's comparison; an existing entry keeps
// its key and has its value replaced, otherwise the pair goes in where the search ended, so the map
// stays sorted. 1 when a pair was inserted, 0 when a value was replaced.
template <typename Base, typename K, typename V>
int btkPairMapSet(btkMapBase<Base, K, V>& map, const K& key, const V& value) {
    int32_t index = 0;
    if (map.BinarySearch(&key, map.Comparison(), &index)) {
        map.PairAt(index).value = value;
        return 0;
    }
    typename btkMapBase<Base, K, V>::Pair pair{key, value};
    map.Base::InsertAt(index, &pair, 1);
    return 1;
}

template <typename K, typename V> class btkMap : public btkMapBase<btkXArray<btkMapPair<K, V>>, K, V> {
public:
    using Base = btkMapBase<btkXArray<btkMapPair<K, V>>, K, V>;
    explicit btkMap(btkXArrayImpl::Comparator compare = btkDefaultCompare<K>(),
                    typename Base::RemovalCallback on_remove = nullptr)
        : Base(compare, on_remove) {}
};

template <typename K, typename V>
class btkClassMap : public btkMapBase<btkClassXArray<btkMapPair<K, V>>, K, V> {
public:
    using Base = btkMapBase<btkClassXArray<btkMapPair<K, V>>, K, V>;
    explicit btkClassMap(btkXArrayImpl::Comparator compare,
                         typename Base::RemovalCallback on_remove = nullptr)
        : Base(compare, on_remove) {}
};

int btk_compare_btk_string(const void* element, const void* key);

// btkString keys, copied into the map, compared as texts.
template <typename V> class btkStringMap : public btkClassMap<btkString, V> {
public:
    btkStringMap() : btkClassMap<btkString, V>(btk_compare_btk_string) {}
};

// Texts as keys that the map does not own.
template <typename V> class btkNonOwnerStringMap : public btkClassMap<const char*, V> {
public:
    btkNonOwnerStringMap() : btkClassMap<const char*, V>(btk_compare_text) {}
};

template <typename T> class btkQueueBase : public btkQueueImpl {
    static_assert(std::is_trivially_copyable_v<T>, "queues hold byte-copied elements");

public:
    btkQueueBase() : btkQueueImpl(sizeof(T)) {}
    void Push(const T& value) { btkQueueImpl::Push(&value); }
    T& Front() const { return *static_cast<T*>(btkQueueImpl::Front()); }
    bool IsEmpty() const { return Count() == 0; }

    class Iter : public btkIterBase<T>, public btkQueueIterImpl {
    public:
        explicit Iter(btkQueueBase& queue) : btkQueueIterImpl(&queue) {}
    };
};

template <typename T> class btkQueue : public btkQueueBase<T> {};

// A list of copied blocks, newest first.
class btkBlockList {
    struct Node {
        Node* next;
        void* Block() { return this + 1; }
    };

public:
    explicit btkBlockList(int32_t block_size) : block_size_(block_size) {}
    ~btkBlockList() { Clear(); }
    btkBlockList(const btkBlockList&) = delete;
    btkBlockList& operator=(const btkBlockList&) = delete;

    void Push(const void* block);
    void Clear();

    class Iter : public virtual btkIterator {
    public:
        explicit Iter(btkBlockList& list) : list_(&list) {}
        void First() override { current_ = list_->head_; }
        bool IsDone() const override { return current_ == nullptr; }
        void Next() override { current_ = current_->next; }
        void* Current() const override { return current_->Block(); }
        void* Key() const override { return nullptr; }
        void RemoveCurrent() override {}

    private:
        btkBlockList* list_;
        Node* current_ = nullptr;
    };

private:
    int32_t block_size_;
    Node* head_ = nullptr;
};

// The plain-function map of untyped pointers (key word, value word).
struct btk_cmap;
using btk_cmap_compare = int (*)(const void* element, const void* key);
using btk_cmap_removal = void (*)(void* pair, void** value);
int32_t btk_cmap_create(btk_cmap_compare compare, btk_cmap_removal on_remove, btk_cmap** out);
int32_t btk_cmap_put(btk_cmap* map, void* key, void* value);
int32_t btk_cmap_get(btk_cmap* map, void* key, void** value);
int32_t btk_cmap_remove(btk_cmap* map, void* key);
void btk_cmap_destroy(btk_cmap* map);
