/*
 * Implements the type-erased storage behind the containers: arrays and a ring queue that know
 * their elements only by byte size, a block list, comparators and a C-style map interface. The
 * plain array moves elements as raw bytes, while the class array passes them through CopyConstruct
 * and Destroy. Both array kinds take power-of-two capacities from one rounding function, growing
 * before an insert and shrinking after a removal, so an address into an array may be stale after
 * either. Comparators receive the addresses of two slots, and binary search relies on the array
 * already being in the order its flag names.
 */
#include "basictk/baselib/inc/containers.h"

#include "basictk/rtlcore/srcwrappers/status.h"

#include <cstdlib>

// Smallest power of two not below n, or 0 for n <= 0; meant for n up to 2^30. Subtracting 1 first
// keeps exact powers unchanged: 8 becomes 7 (binary 111), then 8 again, while 5 becomes 4 (100),
// fills to 111 and gives 8.
int32_t btk_round_pow2(int32_t n) {
    uint32_t v = static_cast<uint32_t>(n) - 1;
    if (n <= 0) {
        return 0;
    }
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 3;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int32_t>(v + 1);
}

// Element size and sort flags share one word; a new array starts as ascending.
btkXArrayImpl::btkXArrayImpl(int32_t element_size)
    : size_word_((static_cast<uint32_t>(element_size) & kSizeMask) | kAscending),
      allocator_(btk_get_alloc_hooks()) {}

btkXArrayImpl::btkXArrayImpl(int32_t element_size, int32_t capacity) : btkXArrayImpl(element_size) {
    capacity_ = btk_round_pow2(capacity);
    if (capacity_ > 0) {
        data_ = static_cast<char*>(allocator_->malloc(static_cast<size_t>(capacity_) * ElementSize()));
    }
}

// Copies the elements as raw bytes and keeps the source's full capacity, not just the part in use.
btkXArrayImpl::btkXArrayImpl(const btkXArrayImpl& other)
    : capacity_(other.capacity_), count_(other.count_), size_word_(other.size_word_),
      allocator_(other.allocator_) {
    if (capacity_ > 0) {
        data_ = static_cast<char*>(allocator_->malloc(static_cast<size_t>(capacity_) * ElementSize()));
        std::memcpy(data_, other.data_, static_cast<size_t>(count_) * ElementSize());
    }
}

btkXArrayImpl& btkXArrayImpl::operator=(const btkXArrayImpl& other) {
    // Without this check, self-assignment would free the block it is about to copy from.
    if (this == &other) {
        return *this;
    }
    if (data_ != nullptr) {
        allocator_->free(data_);
        data_ = nullptr;
    }
    // Takes only the element size from the other array; this one keeps its own sort flags and
    // allocator. It must precede the allocation below, which uses the new size.
    size_word_ = (size_word_ & ~kSizeMask) | (other.size_word_ & kSizeMask);
    capacity_ = other.capacity_;
    count_ = other.count_;
    if (capacity_ > 0) {
        data_ = static_cast<char*>(allocator_->malloc(static_cast<size_t>(capacity_) * ElementSize()));
        std::memcpy(data_, other.data_, static_cast<size_t>(count_) * ElementSize());
    }
    return *this;
}

btkXArrayImpl::~btkXArrayImpl() {
    if (data_ != nullptr) {
        allocator_->free(data_);
    }
}

void btkXArrayImpl::Grow(int32_t n) {
    int32_t capacity = btk_round_pow2(count_ + n);
    if (capacity <= capacity_) {
        return;
    }
    data_ = static_cast<char*>(allocator_->realloc(data_, static_cast<size_t>(capacity) * ElementSize()));
    capacity_ = capacity;
}

// The caller keeps index within 0 to count_, and source outside this array, because growing can
// move the block and the shift overwrites slots. With count 3, index 1 and n 2, elements 1 and 2
// move to 3 and 4.
bool btkXArrayImpl::InsertAt(int32_t index, const void* source, int32_t n) {
    if (capacity_ < count_ + n) {
        Grow(n);
    }
    size_t size = static_cast<size_t>(ElementSize());
    std::memmove(data_ + (index + n) * size, data_ + index * size,
                 static_cast<size_t>(count_ - index) * size);
    std::memcpy(data_ + index * size, source, static_cast<size_t>(n) * size);
    count_ += n;
    return true;
}

// Gives memory back once the count fits a smaller power of two: with capacity 8, a count of 5
// stays, a count of 4 shrinks to 4. Capacity reserved at construction is given up the same way on
// the first removal.
void btkXArrayImpl::ShrinkToCount() {
    int32_t capacity = btk_round_pow2(count_);
    if (capacity >= capacity_) {
        return;
    }
    if (capacity == 0) {
        allocator_->free(data_);
        data_ = nullptr;
    } else {
        data_ = static_cast<char*>(allocator_->realloc(data_, static_cast<size_t>(capacity) * ElementSize()));
    }
    capacity_ = capacity;
}

bool btkXArrayImpl::RemoveAt(int32_t index, int32_t n) {
    size_t size = static_cast<size_t>(ElementSize());
    std::memmove(data_ + index * size, data_ + (index + n) * size,
                 static_cast<size_t>(count_ - index - n) * size);
    count_ -= n;
    ShrinkToCount();
    return true;
}

bool btkXArrayImpl::SetAt(int32_t index, const void* source) {
    std::memcpy(At(index), source, static_cast<size_t>(ElementSize()));
    return true;
}

bool btkXArrayImpl::Append(const void* element) {
    if (count_ + 1 > capacity_) {
        Grow(1);
    }
    std::memcpy(data_ + static_cast<size_t>(count_) * ElementSize(), element,
                static_cast<size_t>(ElementSize()));
    ++count_;
    return true;
}

// Elements are destroyed while their storage still exists; only then is the block released.
void btkXArrayImpl::RemoveAll() {
    DestroyAll();
    if (data_ != nullptr) {
        allocator_->free(data_);
        data_ = nullptr;
    }
    count_ = capacity_ = 0;
}

// On a hit, index is a matching element, not necessarily the first of several equal ones. On a
// miss it is the place where the key would keep the order: for 10, 20, 30 and key 25, the probes
// at 1 and 2 end with index 2.
bool btkXArrayImpl::BinarySearch(const void* key, Comparator compare, int32_t* index) const {
    int32_t insert_at = 0;
    int32_t low = 0, high = count_ - 1;
    bool descending = (size_word_ & kDescending) == kDescending;
    while (high >= low) {
        int32_t middle = (low + high + 1) / 2;
        int c = compare(At(middle), key);
        // Flipping the sign lets one loop serve both orders, with the comparator always called as
        // element first, key second.
        if (descending) {
            c = -c;
        }
        if (c < 0) {
            low = middle + 1;
            insert_at = middle + 1;
        } else if (c > 0) {
            high = middle - 1;
            insert_at = middle;
        } else {
            *index = middle;
            return true;
        }
    }
    *index = insert_at > low ? insert_at : low;
    return false;
}

// Moves the elements one by one to a new block, since their bytes may not simply be relocated. The
// capacity must hold count_ elements; 0 is for an empty array and leaves data_ null.
void btkClassXArrayImpl::MoveTo(int32_t capacity) {
    size_t size = static_cast<size_t>(ElementSize());
    char* fresh =
        capacity > 0 ? static_cast<char*>(allocator_->malloc(static_cast<size_t>(capacity) * size)) : nullptr;
    for (int32_t i = 0; i < count_; ++i) {
        CopyConstruct(fresh + i * size, data_ + i * size);
        Destroy(data_ + i * size);
    }
    if (data_ != nullptr) {
        allocator_->free(data_);
    }
    data_ = fresh;
    capacity_ = capacity;
}

void btkClassXArrayImpl::Grow(int32_t n) {
    int32_t capacity = btk_round_pow2(count_ + n);
    if (capacity > capacity_) {
        MoveTo(capacity);
    }
}

bool btkClassXArrayImpl::InsertAt(int32_t index, const void* source, int32_t n) {
    if (capacity_ < count_ + n) {
        Grow(n);
    }
    size_t size = static_cast<size_t>(ElementSize());
    // Runs from the end so that each target slot is already vacated or past the old end; going
    // upwards would construct over live elements.
    for (int32_t i = count_ - 1; i >= index; --i) {
        CopyConstruct(data_ + (i + n) * size, data_ + i * size);
        Destroy(data_ + i * size);
    }
    for (int32_t i = 0; i < n; ++i) {
        CopyConstruct(data_ + (index + i) * size, static_cast<const char*>(source) + i * size);
    }
    count_ += n;
    return true;
}

bool btkClassXArrayImpl::RemoveAt(int32_t index, int32_t n) {
    size_t size = static_cast<size_t>(ElementSize());
    for (int32_t i = 0; i < n; ++i) {
        Destroy(data_ + (index + i) * size);
    }
    // Closes the gap upwards, each element landing in a slot already destroyed. With count 5,
    // index 1 and n 2, element 3 goes to 1 and element 4 to 2.
    for (int32_t i = index + n; i < count_; ++i) {
        CopyConstruct(data_ + (i - n) * size, data_ + i * size);
        Destroy(data_ + i * size);
    }
    count_ -= n;
    int32_t capacity = btk_round_pow2(count_);
    if (capacity < capacity_) {
        MoveTo(capacity);
    }
    return true;
}

bool btkClassXArrayImpl::SetAt(int32_t index, const void* source) {
    // Setting an element to itself must stop here, or it would be destroyed before being copied.
    if (At(index) == source) {
        return true;
    }
    Destroy(At(index));
    CopyConstruct(At(index), source);
    return true;
}

void btkClassXArrayImpl::DestroyAll() {
    for (int32_t i = 0; i < count_; ++i) {
        Destroy(At(i));
    }
    count_ = 0;
}

// Expects this array to be empty, because elements are constructed from slot 0 without destroying
// anything. Counting one at a time keeps count_ equal to the number constructed so far.
void btkClassXArrayImpl::CopyFrom(const btkClassXArrayImpl& other) {
    Grow(other.count_);
    for (int32_t i = 0; i < other.count_; ++i) {
        CopyConstruct(At(i), other.At(i));
        ++count_;
    }
}

btkQueueImpl::btkQueueImpl(int32_t element_size)
    : size_(element_size), data_(static_cast<char*>(::operator new(static_cast<size_t>(8 * element_size)))) {}

btkQueueImpl::~btkQueueImpl() {
    ::operator delete(data_);
}

// Unrolls the ring into queue order from slot 0. The fields change only after the loop, as At must
// still address the old block.
void btkQueueImpl::Resize(int32_t capacity) {
    char* fresh = static_cast<char*>(::operator new(static_cast<size_t>(capacity) * size_));
    for (int32_t i = 0; i < count_; ++i) {
        std::memcpy(fresh + static_cast<size_t>(i) * size_, At(i), static_cast<size_t>(size_));
    }
    ::operator delete(data_);
    data_ = fresh;
    capacity_ = capacity;
    head_ = 0;
    tail_ = count_;
}

void btkQueueImpl::Push(const void* element) {
    if (count_ == 0) {
        head_ = tail_ = 0;
    } else if (tail_ == capacity_ && head_ != 0) {
        tail_ = 0;
    }
    // One place always stays free.
    if (count_ + 1 == capacity_) {
        Resize(capacity_ * 2);
    }
    std::memcpy(data_ + static_cast<size_t>(tail_) * size_, element, static_cast<size_t>(size_));
    ++tail_;
    ++count_;
}

// Drops the oldest element without handing it out or running a destructor; returns false when
// empty.
bool btkQueueImpl::Pop() {
    if (count_ == 0) {
        return false;
    }
    int32_t before = count_--;
    if (before == 1) {
        head_ = tail_ = 0;
        return true;
    }
    head_ = (head_ + 1) % capacity_;
    // Halving still leaves one free place: at capacity 16, popping from 8 elements leaves 7, which
    // move to a block of 8.
    if (before == capacity_ / 2 && capacity_ > 8) {
        Resize(capacity_ / 2);
    }
    return true;
}

int btk_compare_text(const void* element, const void* key) {
    const auto* a = reinterpret_cast<const unsigned char*>(*static_cast<const char* const*>(element));
    const auto* b = reinterpret_cast<const unsigned char*>(*static_cast<const char* const*>(key));
    return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}

// A null string compares equal to an empty one, since c_str gives "" for both.
int btk_compare_btk_string(const void* element, const void* key) {
    return std::strcmp(static_cast<const btkString*>(element)->c_str(),
                       static_cast<const btkString*>(key)->c_str());
}

int btk_compare_int(const void* element, const void* key) {
    int32_t a = *static_cast<const int32_t*>(element);
    int32_t b = *static_cast<const int32_t*>(key);
    // Comparing instead of subtracting avoids overflow for values far apart.
    return a < b ? -1 : a > b ? 1 : 0;
}

int btk_compare_unsigned(const void* element, const void* key) {
    uint32_t a = *static_cast<const uint32_t*>(element);
    uint32_t b = *static_cast<const uint32_t*>(key);
    return a < b ? -1 : a > b ? 1 : 0;
}

int btk_compare_pointer(const void* element, const void* key) {
    intptr_t a = *static_cast<const intptr_t*>(element);
    intptr_t b = *static_cast<const intptr_t*>(key);
    return a < b ? -1 : a > b ? 1 : 0;
}

// Orders by UTF-16 code unit, so surrogate pairs sort before U+E000 to U+FFFF. Both texts must be
// non-null.
int btk_compare_wide_text(const void* element, const void* key) {
    const char16_t* a = *static_cast<const char16_t* const*>(element);
    const char16_t* b = *static_cast<const char16_t* const*>(key);
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

// Header and payload share one allocation, and the newest block becomes the head.
void btkBlockList::Push(const void* block) {
    auto* node = static_cast<Node*>(std::malloc(sizeof(Node) + static_cast<size_t>(block_size_)));
    std::memcpy(node->Block(), block, static_cast<size_t>(block_size_));
    node->next = head_;
    head_ = node;
}

void btkBlockList::Clear() {
    while (head_ != nullptr) {
        // The link has to be read before its node is freed.
        Node* next = head_->next;
        std::free(head_);
        head_ = next;
    }
}

struct btk_cmap {
    btkMap<void*, void*> map;
    btk_cmap_removal on_remove;
};

// On failed allocation, out receives null along with the error status.
int32_t btk_cmap_create(btk_cmap_compare compare, btk_cmap_removal on_remove, btk_cmap** out) {
    auto* created = new (std::nothrow) btk_cmap{btkMap<void*, void*>(compare), on_remove};
    *out = created;
    return created != nullptr ? BTK_E_OK : BTK_E_NO_MEMORY;
}

int32_t btk_cmap_put(btk_cmap* map, void* key, void* value) {
    if (map == nullptr) {
        return BTK_E_INVALID_HANDLE;
    }
    map->map.Set(key, value);
    return BTK_E_OK;
}

// The value is written only on success; otherwise the caller's variable keeps its content.
int32_t btk_cmap_get(btk_cmap* map, void* key, void** value) {
    if (map == nullptr) {
        return BTK_E_INVALID_HANDLE;
    }
    void** found = map->map.Find(key);
    if (found == nullptr) {
        return BTK_E_NOT_FOUND;
    }
    *value = *found;
    return BTK_E_OK;
}

int32_t btk_cmap_remove(btk_cmap* map, void* key) {
    if (map == nullptr) {
        return BTK_E_INVALID_HANDLE;
    }
    void** value = map->map.Find(key);
    if (value == nullptr) {
        return BTK_E_NOT_FOUND;
    }
    // The callback runs before the removal because it receives the addresses of the key and value
    // inside the stored pair, valid only while the entry exists.
    if (map->on_remove != nullptr) {
        // The value sits right behind its key in the pair.
        map->on_remove(value - 1, value);
    }
    map->map.Remove(key);
    return BTK_E_OK;
}

// Does not call on_remove for remaining entries; a caller that needs it removes them first. Null
// is accepted.
void btk_cmap_destroy(btk_cmap* map) {
    delete map;
}
