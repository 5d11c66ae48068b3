// Growable arrays: a memory-manager block whose first 8 bytes are the header {count, "I", growth,
// element size}, followed by the elements. Both styles share these operations; the slim style grows
// exactly and accepts the empty-array token.
#include "basictk/rtlcore/srcwrappers/memory_table.h"
#include "basictk/rtlcore/srcwrappers/status.h"

#include <cstring>
#include <limits>

namespace btk_xar_inline {
// Keeps arrays behind a pointer variable owned by the caller, so a growing block can move and that
// variable is updated. Operations are templates over the style: those that add elements get room
// from extend, and removal goes through shrink, which zeroes what it drops so the pooled extend
// can hand out spare bytes as zeroed elements. The har functions build chunked arrays out of these
// same arrays. fill_arrays installs one style's functions in the shared table g_table.
constinit std::atomic<uintptr_t> g_pooled_append{0};
} // namespace btk_xar_inline

namespace btk_memtable {
namespace {

// Sits directly before the first element, so the pointer a caller holds is the block address plus
// 8. count is the number of elements in use, not the room. growth has two ranges, read by
// grown_capacity: below 128 a number of elements to add, from 128 up a shift applied to the
// capacity. The 16 bits of elem_size are why alloc_in refuses sizes over 65535.
struct XarHeader {
    int32_t count;
    uint8_t marker;
    uint8_t growth;
    uint16_t elem_size;
};
static_assert(sizeof(XarHeader) == 8);

constexpr uint8_t kMarker = 'I';
// Byte budget for one array's elements without the header. Slim allocation, x_resize_w_check and
// the chunk size of chunked arrays go by it; extend on an existing block does not.
constexpr int64_t kMaxBytes = 2047984;
// Keeps a checked count within int32_t. Only one-byte elements get this far: with two-byte ones
// 1073741824 * 2 bytes is already over the 2147483647 byte limit of a request.
constexpr int64_t kMaxExtendCount = 1073741824;

// Element pointers are stored where the caller's pointer lives; every operation takes its address.
void*& ref(void* array) {
    return *static_cast<void**>(array);
}
void* value(const void* array) {
    return *static_cast<void* const*>(array);
}

// A token is not an address, so this test has to come before header() or elems() is used on a slim
// array.
bool is_token(const void* data) {
    return (reinterpret_cast<uintptr_t>(data) & 0xF) == 1;
}
int32_t token_elem_size(const void* data) {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(data) >> 4);
}
// Packs the element size above the low four bits, so an empty slim array needs no block: 8 becomes
// 8 * 16 + 1 = 129, and token_elem_size gets 129 >> 4 = 8 back.
void* make_token(int32_t elem_size) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(elem_size) * 16 + 1);
}

XarHeader* header(const void* data) {
    return static_cast<XarHeader*>(const_cast<void*>(data)) - 1;
}
char* elems(const void* data) {
    return static_cast<char*>(const_cast<void*>(data));
}

// A real array's header, stopping the process when it lacks the marker.
XarHeader* marked(const void* data, const char* label) {
    XarHeader* h = header(data);
    if (h->marker != kMarker) {
        misuse(label, "invalid xar");
    }
    return h;
}

// The header stores no capacity; it is derived from the size the memory manager reports for the
// block.
int64_t capacity_bytes(const XarHeader* h) {
    return static_cast<int64_t>(getmem_size(h)) - static_cast<int64_t>(sizeof(XarHeader));
}

// The pooled style fills the table's getmem_size with its own: a plain block's size is read in place,
// only a pool slot's is asked.
int64_t pooled_capacity_bytes(const XarHeader* h) {
    const int32_t plain = pooled_plain_size(h);
    return static_cast<int64_t>(plain >= 0 ? plain : pooled_getmem_size(h)) -
           static_cast<int64_t>(sizeof(XarHeader));
}

// Rounds down: 8-byte elements give 255998, 12-byte ones 170665. A size of zero or less gives 0
// instead of a division by zero.
int32_t max_count(int32_t elem_size) {
    return elem_size <= 0 ? 0 : static_cast<int32_t>(kMaxBytes / elem_size);
}

// Most appends copy one small element: a fixed-size copy the compiler does inline. Returns `to`.
void* copy_elements(char* to, const char* from, size_t bytes) {
    switch (bytes) {
    case 4:
        return std::memcpy(to, from, 4);
    case 8:
        return std::memcpy(to, from, 8);
    default:
        return std::memcpy(to, from, bytes);
    }
}

void report_out_of_memory(const char* label, const char* message) {
    print_line("%s:  %s\n", label, message);
}

// Every byte of an array past its elements is zero. A manager made without zero fill gives blocks and
// growth as they come: the spare bytes from used on are zeroed here.
void zero_spare(void* block, int64_t used) {
    // used counts from the start of the block, header included: alloc_in passes 0 to clear
    // everything, extend passes 8 plus the bytes of the old elements to keep those.
    if (pooled_block_zero_filled(block)) {
        return;
    }
    const int64_t size = pooled_getmem_size(block);
    if (size > used) {
        std::memset(static_cast<char*>(block) + used, 0, static_cast<size_t>(size - used));
    }
}

// A pooled array of count 0 still gets room for one element, unless growth is 0 too, which yields
// null. A slim one of count 0 becomes a token. Null is also the answer to a failed allocation,
// while bad arguments end in misuse.
template <bool Slim> void* alloc_in(btk_memmgr* mgr, int32_t count, int32_t elem_size, int32_t growth) {
    if (!Slim && count == 0 && growth == 0) {
        return nullptr;
    }
    if (count < 0 || elem_size < 1 || elem_size > 65535 || (!Slim && growth <= 0)) {
        misuse("xar_alloc", "invalid request");
    }
    if (count > kMaxExtendCount) {
        misuse("xar_alloc", "too large");
    }
    if (Slim) {
        if (count == 0) {
            return make_token(elem_size);
        }
        if (count > max_count(elem_size)) {
            misuse("xar_alloc", "too big array");
        }
    }
    // 64-bit arithmetic: count times element size can exceed 32 bits long before the count limit.
    const int64_t bytes = static_cast<int64_t>(sizeof(XarHeader)) +
                          static_cast<int64_t>(count > 0 ? count : 1) * static_cast<int64_t>(elem_size);
    void* block = nullptr;
    // A size beyond 32 bits cannot be requested, so block stays null and takes the out-of-memory
    // path.
    if (bytes <= std::numeric_limits<int32_t>::max()) {
        block = mgr != nullptr ? memmgr_getmem_null(mgr, static_cast<int32_t>(bytes))
                               : getmem_null(static_cast<int32_t>(bytes));
    }
    if (block == nullptr) {
        report_out_of_memory("xar_alloc", "out of memory");
        return nullptr;
    }
    if (!Slim) {
        zero_spare(block, 0);
    }
    auto* h = static_cast<XarHeader*>(block);
    h->count = count;
    h->marker = kMarker;
    // Values of 138 and more become 120, so the shifts a new array can start with run from 0 (128)
    // to 9 (137). Slim arrays grow exactly and store 0.
    h->growth = Slim ? 0 : static_cast<uint8_t>(growth >= 138 ? 120 : growth);
    h->elem_size = static_cast<uint16_t>(elem_size);
    return h + 1;
}

template <bool Slim> void* x_alloc(int32_t count, int32_t elem_size, int32_t growth) {
    return alloc_in<Slim>(nullptr, count, elem_size, growth);
}

template <bool Slim> void* x_memmgr_alloc(btk_memmgr* mgr, int32_t count, int32_t elem_size, int32_t growth) {
    return alloc_in<Slim>(mgr, count, elem_size, growth);
}

// The grown capacity in bytes by the growth parameter, which a small value also advances.
int64_t grown_capacity(uint8_t& growth, int64_t capacity, int64_t elem_size) {
    const int g = growth;
    // 128 doubles the capacity; 131 adds capacity >> 3, so 8000 bytes become 9000.
    if (g >= 128) {
        return capacity + (capacity >> (g - 128));
    }
    // The step itself rises by about an eighth: growth 8 with 8-byte elements adds 64 bytes and
    // becomes 8 + 1 + 1 = 10. A value of 128 or more would be read as a shift, so 113, whose next
    // value is 128, goes to 131 and the array grows by an eighth from then on.
    int next = g + g / 8 + 1;
    growth = static_cast<uint8_t>(next >= 128 ? 131 : next);
    return capacity + g * elem_size;
}

// Bytes rounded down to whole elements. A mask for the usual power-of-two sizes; otherwise the bytes stay
// below 2^32 (at most twice a 31-bit capacity), so a 32-bit division does.
int64_t whole_elements(int64_t bytes, int64_t elem_size) {
    // For 8-byte elements 100 & ~7 is 96; for 12-byte ones 100 - 100 % 12 is 96 as well.
    if ((elem_size & (elem_size - 1)) == 0) {
        return bytes & ~(elem_size - 1);
    }
    return bytes - static_cast<uint32_t>(bytes) % static_cast<uint32_t>(elem_size);
}

// Makes room for n more elements; the array and the caller's pointer stay as they were on failure.
template <bool Slim> void* extend(void* array, int32_t n, const char* label) {
    // The result is the address of the first new element. Null stands for failure but also for n
    // of 0, so a caller that must tell them apart tests n itself, as x_insert does.
    if (n < 0) {
        misuse(label, "invalid request");
    }
    void* data = value(array);
    if (data == nullptr) {
        misuse(label, "invalid xar");
    }
    if (Slim && is_token(data)) {
        if (n == 0) {
            return nullptr;
        }
        // The token holds nothing but the element size, so there are no elements to copy and no
        // block to free.
        void* fresh = alloc_in<true>(nullptr, n, token_elem_size(data), 0);
        if (fresh != nullptr) {
            ref(array) = fresh;
        }
        return fresh;
    }
    XarHeader* h = marked(data, label);
    if (n == 0) {
        return nullptr;
    }
    // Summed in 64 bits, because the count plus n can pass the int32_t range before the limit is
    // tested.
    const int64_t new_count = static_cast<int64_t>(h->count) + n;
    if (new_count > kMaxExtendCount) {
        report_out_of_memory(label, "too large");
        return nullptr;
    }
    const int64_t elem_size = h->elem_size;
    const int64_t new_bytes = new_count * elem_size;
    const int32_t old_count = h->count;
    const int64_t capacity = Slim ? 0 : pooled_capacity_bytes(h);
    if (!Slim && new_bytes <= capacity) {
        // The spare bytes are already zero, so raising the count is enough to give zeroed
        // elements, and the array does not move.
        h->count = static_cast<int32_t>(new_count);
        return elems(data) + old_count * elem_size;
    }
    int64_t request = new_bytes;
    // The header takes the advanced parameter only once the block grew.
    uint8_t growth = h->growth;
    if (!Slim) {
        const int64_t grown = grown_capacity(growth, capacity, elem_size);
        if (grown > new_bytes) {
            // new_bytes is itself a multiple of the element size, so rounding the larger value
            // down cannot take the request below it.
            request = whole_elements(grown, elem_size);
        }
    }
    request += static_cast<int64_t>(sizeof(XarHeader));
    void* block = nullptr;
    if (request <= std::numeric_limits<int32_t>::max()) {
        if (Slim) {
            // The old block is freed only after its content is copied, so a failed request leaves
            // the array whole.
            block = getmem_null(static_cast<int32_t>(request));
            if (block != nullptr) {
                std::memcpy(block, h, sizeof(XarHeader) + static_cast<size_t>(old_count * elem_size));
                freemem(h);
            }
        } else {
            block = relocmem(h, static_cast<int32_t>(request));
            if (block != nullptr) {
                // Starting right after the old elements zeroes the new ones as well as the spare
                // room.
                zero_spare(block, static_cast<int64_t>(sizeof(XarHeader)) + old_count * elem_size);
            }
        }
    }
    if (block == nullptr) {
        report_out_of_memory(Slim ? "xar_append" : label, "out of memory");
        return nullptr;
    }
    // The old header address is no longer valid here, so the fields and the caller's pointer are
    // set from the new block.
    h = static_cast<XarHeader*>(block);
    h->count = static_cast<int32_t>(new_count);
    h->growth = growth;
    ref(array) = h + 1;
    return elems(h + 1) + old_count * elem_size;
}

template <bool Slim> void* x_extend(void* array, int32_t n) {
    return extend<Slim>(array, n, "xar_extend");
}

template <bool Slim> void* x_last(void* array) {
    void* data = value(array);
    if (data == nullptr || (Slim && is_token(data))) {
        return nullptr;
    }
    XarHeader* h = marked(data, "xar_last");
    return h->count == 0 ? nullptr : elems(data) + static_cast<int64_t>(h->count - 1) * h->elem_size;
}

// Every append but the pooled style's common one (one element into a plain block with room left, from a
// source outside the array), which is done inline at the call: into a slot, past the capacity, from
// inside the array, the token and the misuse checks.
template <bool Slim> void* x_append(void* array, int32_t n, const void* source) {
    void* data = array != nullptr ? value(array) : nullptr;
    if (data == nullptr) {
        misuse("xar_append", "invalid xar");
    }
    // Appending nothing answers with the current last element, or null for an empty array, and
    // never reaches extend.
    if (n == 0) {
        return x_last<Slim>(array);
    }
    if (Slim && is_token(data)) {
        char* first = static_cast<char*>(extend<Slim>(array, n, "xar_append"));
        if (first != nullptr && source != nullptr) {
            // data still holds the token although extend has replaced the caller's pointer, so the
            // element size can be read from it.
            std::memcpy(first, source, static_cast<size_t>(n) * static_cast<size_t>(token_elem_size(data)));
        }
        return first;
    }
    XarHeader* h = marked(data, "xar_append");
    const size_t bytes = static_cast<size_t>(n) * h->elem_size;
    const char* src = static_cast<const char*>(source);
    // Covers the used elements only: with 3 elements of 8 bytes, offsets 0 to 23 are inside.
    const bool inside = src != nullptr && src >= elems(data) &&
                        src < elems(data) + static_cast<int64_t>(h->count) * h->elem_size;
    void* saved = nullptr;
    if (inside) {
        memmgr_info("xar_append", "don't ask for trouble, use xar_replicate");
        // The extension may move the array: keep what the source held before it.
        saved = getmem_null(static_cast<int32_t>(bytes));
        if (saved == nullptr) {
            report_out_of_memory("xar_append", "out of memory");
            return nullptr;
        }
        std::memcpy(saved, src, bytes);
        src = static_cast<const char*>(saved);
    }
    char* first = static_cast<char*>(extend<Slim>(array, n, "xar_append"));
    // With a null source the new elements stay as extend left them.
    if (first != nullptr && src != nullptr) {
        copy_elements(first, src, bytes);
    }
    if (saved != nullptr) {
        freemem(saved);
    }
    return first;
}

// The caller's pointer ends up null, so a second call returns early. A token has no block to free,
// and its element size is lost here.
template <bool Slim> void x_free(void* array) {
    void* data = value(array);
    if (data == nullptr) {
        return;
    }
    if (!(Slim && is_token(data))) {
        freemem(marked(data, "xar_free"));
    }
    ref(array) = nullptr;
}

template <bool Slim> int32_t x_count(const void* array) {
    void* data = value(array);
    if (data == nullptr || (Slim && is_token(data))) {
        return 0;
    }
    return marked(data, "xar_count")->count;
}

// Answers -1 where x_count would stop the process, because it reads the marker without going
// through marked(). The 8 bytes before the pointer must still be readable.
template <bool Slim> int32_t x_count_safe(const void* array) {
    void* data = value(array);
    if (data == nullptr || (Slim && is_token(data))) {
        return 0;
    }
    XarHeader* h = header(data);
    return h->marker == kMarker ? h->count : -1;
}

template <bool Slim> int32_t x_reserved_size(const void* array) {
    void* data = value(array);
    if (data == nullptr || (Slim && is_token(data))) {
        return 0;
    }
    XarHeader* h = marked(data, "xar_reserved_size");
    // Whole elements that fit, used ones included: 100 bytes hold 8 elements of 12 bytes.
    return static_cast<int32_t>(capacity_bytes(h) / h->elem_size);
}

// Drops n elements from the end, zeroing them.
template <bool Slim> void* shrink(void* array, int32_t n, const char* label) {
    void* data = value(array);
    if (data == nullptr) {
        misuse(label, "invalid xar");
    }
    if (Slim && is_token(data)) {
        if (n != 0) {
            misuse(label, "invalid request");
        }
        return nullptr;
    }
    XarHeader* h = marked(data, label);
    if (n < 0 || n > h->count) {
        misuse(label, "invalid request");
    }
    if (n > 0) {
        // Lowered first, so the count gives the offset of the first dropped element: count 10, n 3
        // and 8-byte elements clear 24 bytes from offset 56. The block keeps its size, and a later
        // pooled extend relies on these bytes being zero.
        h->count -= n;
        std::memset(elems(data) + static_cast<int64_t>(h->count) * h->elem_size, 0,
                    static_cast<size_t>(n) * h->elem_size);
    }
    // Same answer as x_last: the element now at the end, or null when none is left.
    return h->count == 0 ? nullptr : elems(data) + static_cast<int64_t>(h->count - 1) * h->elem_size;
}

template <bool Slim> void* x_shrink(void* array, int32_t n) {
    return shrink<Slim>(array, n, "xar_shrink");
}

// Passes the difference from the current count to extend or shrink. A null array carries no
// element size, so only count 0 is accepted for it.
template <bool Slim> void* x_resize(void* array, int32_t count) {
    void* data = value(array);
    if (data == nullptr) {
        if (count == 0) {
            return nullptr;
        }
        misuse("xar_resize", "invalid xar");
    }
    if (count < 0) {
        misuse("xar_resize", "invalid request");
    }
    const int32_t current = x_count<Slim>(array);
    if (count > current) {
        extend<Slim>(array, count - current, "xar_resize");
    } else if (count < current) {
        shrink<Slim>(array, current - count, "xar_resize");
    }
    // Read again, since extend may have stored a new address in the caller's variable.
    return value(array);
}

// Refuses a count over max_count before the array is touched: 255999 elements of 8 bytes are one
// too many. A null array has no element size to check against and is left to x_resize.
template <bool Slim> int x_resize_w_check(void* array, int32_t count) {
    void* data = value(array);
    if (data != nullptr) {
        const int32_t elem_size = Slim && is_token(data) ? token_elem_size(data) : header(data)->elem_size;
        if (count > max_count(elem_size)) {
            return BTK_E_OVERFLOW;
        }
    }
    x_resize<Slim>(array, count);
    return 0;
}

// Each output pointer may be null. Slim arrays report growth 1 although their header holds 0;
// h_append passes the reported value on when it makes a chunk.
template <bool Slim>
void x_params(const void* array, int32_t* elem_size, int32_t* growth, int32_t* count, int32_t* max) {
    void* data = value(array);
    if (data == nullptr) {
        misuse("xar_params", "invalid xar");
    }
    int32_t size;
    int32_t n = 0;
    int32_t g = 1;
    if (Slim && is_token(data)) {
        size = token_elem_size(data);
    } else {
        XarHeader* h = marked(data, "xar_params");
        size = h->elem_size;
        n = h->count;
        g = Slim ? 1 : h->growth;
    }
    if (elem_size != nullptr) {
        *elem_size = size;
    }
    if (growth != nullptr) {
        *growth = g;
    }
    if (count != nullptr) {
        *count = n;
    }
    if (max != nullptr) {
        *max = max_count(size);
    }
}

// Opens a gap of n elements at index and fills it from source, or with zeros when source is null.
// An index equal to the count appends. The source must lie outside the array, since extending and
// shifting can move its elements before they are read.
template <bool Slim> void* x_insert(void* array, int32_t index, int32_t n, const void* source) {
    void* data = value(array);
    if (data == nullptr) {
        misuse("xar_insert", "invalid xar");
    }
    int32_t elem_size;
    int32_t count = 0;
    if (Slim && is_token(data)) {
        if (index != 0) {
            misuse("xar_insert", "zero insert non-zero");
        }
        elem_size = token_elem_size(data);
    } else {
        XarHeader* h = marked(data, "xar_insert");
        elem_size = h->elem_size;
        count = h->count;
        // The end of the used part counts as inside only while it lies in the array's block: past a
        // full block it is the start of whatever the allocator put next, a valid source.
        const char* src = static_cast<const char*>(source);
        const char* end = elems(data) + static_cast<int64_t>(count) * elem_size;
        if (src != nullptr && src >= elems(data) &&
            (src < end || (src == end && (Slim ? capacity_bytes(h) : pooled_capacity_bytes(h)) >
                                                 end - elems(data)))) {
            misuse("xar_insert", Slim ? "xarray may be relocated." : "xarray may be relocated");
        }
    }
    if (index < 0 || index > count || n < 0) {
        misuse("arr_insert", "wrong call.");
    }
    // extend returns null for n of 0 too, which must not be taken for a failure here.
    if (n > 0 && extend<Slim>(array, n, "xar_insert") == nullptr) {
        return nullptr;
    }
    char* base = elems(value(array));
    char* at = base + static_cast<int64_t>(index) * elem_size;
    const size_t gap = static_cast<size_t>(n) * elem_size;
    // count is still the old one: with count 5, index 2 and n 3, elements 2 to 4 go to 5 to 7. For
    // a smaller n the ranges overlap, hence memmove.
    std::memmove(at + gap, at, static_cast<size_t>(count - index) * elem_size);
    if (source != nullptr) {
        std::memcpy(at, source, gap);
    } else {
        // The gap can still hold the elements that were shifted away, so it is cleared explicitly.
        std::memset(at, 0, gap);
    }
    return at;
}

// Moves the tail down over the removed elements and lets shrink drop and zero the places left at
// the end. With count 10, index 3 and n 2, elements 5 to 9 move to 3 to 7 and shrink clears 8 and
// 9. The result is the last remaining element, not the place of removal.
template <bool Slim> void* x_remove(void* array, int32_t index, int32_t n) {
    void* data = value(array);
    if (data == nullptr) {
        misuse("xar_remove", "invalid xar");
    }
    if (Slim && is_token(data)) {
        if (index != 0 || n != 0) {
            misuse("xar_remove", "fake addr");
        }
        return nullptr;
    }
    XarHeader* h = marked(data, "xar_remove");
    // The 64-bit sum keeps a large n from wrapping to a small value that would pass.
    if (index < 0 || n < 0 || static_cast<int64_t>(index) + n > h->count) {
        misuse("arr_delete", "wrong call.");
    }
    const int64_t elem_size = h->elem_size;
    char* at = elems(data) + index * elem_size;
    std::memmove(at, at + n * elem_size, static_cast<size_t>((h->count - index - n) * elem_size));
    return shrink<Slim>(array, n, "xar_remove");
}

// Inserts a copy of element from at position to. The position may equal the count, but from must
// name an existing element, so an empty array is refused.
template <bool Slim> void* x_replicate(void* array, int32_t from, int32_t to) {
    void* data = value(array);
    if (data == nullptr) {
        misuse("xar_replicate", "invalid xar");
    }
    if (Slim && is_token(data)) {
        misuse("xar_replicate", "fake addr");
    }
    XarHeader* h = marked(data, "xar_replicate");
    const int32_t count = h->count;
    if (from < 0 || from >= count || to < 0 || to > count) {
        misuse("xar_replicate", "invalid request");
    }
    const int64_t elem_size = h->elem_size;
    // Inserted as zeros first, because x_insert refuses a source inside the array.
    char* at = static_cast<char*>(x_insert<Slim>(array, to, 1, nullptr));
    if (at == nullptr) {
        return nullptr;
    }
    // The insertion pushed up everything at or after to: from 4 and to 2 puts the original at 5,
    // while from 1 and to 3 leaves it at 1.
    const int32_t moved_from = from >= to ? from + 1 : from;
    std::memcpy(at, elems(value(array)) + moved_from * elem_size, static_cast<size_t>(elem_size));
    return at;
}

// Returns 0 when the array passes and 1 when it does not, without stopping the process. Null gives
// 1, a token 0.
template <bool Slim> int x_check(const void* array) {
    void* data = value(array);
    if (data == nullptr) {
        return 1;
    }
    if (Slim && is_token(data)) {
        return 0;
    }
    XarHeader* h = header(data);
    if (h->marker != kMarker) {
        return 1;
    }
    const int64_t used = static_cast<int64_t>(h->count) * h->elem_size;
    const int64_t capacity = capacity_bytes(h);
    // Tested before the scan, which a negative count would start in front of the elements.
    if (h->count < 0 || used > capacity) {
        return 1;
    }
    for (const char* p = elems(data) + used; p < elems(data) + capacity; ++p) {
        if (*p != 0) {
            return 1;
        }
    }
    return 0;
}

// The copy has a block sized for the used elements, taken from the source block's manager when
// that is usable and otherwise through getmem_null. A token is copied as it is, and a slim block
// whose count fell to 0 is copied as a token. What out held before is overwritten, not freed.
template <bool Slim> void* x_cpy(const void* array, void* out) {
    void* data = value(array);
    void* copy = nullptr;
    if (data != nullptr && Slim && is_token(data)) {
        copy = data;
    } else if (data != nullptr) {
        XarHeader* h = marked(data, "xar_cpy");
        btk_memmgr* mgr = memmgr_of_block(h);
        if (mgr != nullptr && !manager_usable(mgr)) {
            mgr = nullptr;
        }
        copy = alloc_in<Slim>(mgr, h->count, h->elem_size, Slim ? 0 : h->growth);
        if (copy != nullptr) {
            std::memcpy(copy, data, static_cast<size_t>(h->count) * h->elem_size);
        }
    }
    if (out != nullptr) {
        ref(out) = copy;
    }
    return copy;
}

int32_t x_max_count(int32_t elem_size) {
    return max_count(elem_size);
}

// Chunked arrays: a directory of chunk pointers; every chunk but the last holds the maximum count.
constexpr int32_t kDirElem = static_cast<int32_t>(sizeof(void*));

// Besides the marker, the elements must be pointer-sized. A null directory is passed back for the
// caller to judge: h_append stops on it, the others treat it as empty.
XarHeader* har_dir(const void* har, const char* label) {
    void* dir = value(har);
    if (dir == nullptr) {
        return nullptr;
    }
    XarHeader* h = header(dir);
    if (h->marker != kMarker || h->elem_size != kDirElem) {
        misuse(label, "invalid har");
    }
    return h;
}

void** chunks(const XarHeader* dir) {
    return reinterpret_cast<void**>(const_cast<XarHeader*>(dir + 1));
}

int32_t chunk_elem_size(void* const* chunk) {
    int32_t size = 0;
    xar_params(chunk, &size, nullptr, nullptr, nullptr);
    return size;
}

// Walks the whole directory, a cost that h_access pays on each call.
int32_t total(const XarHeader* dir) {
    int64_t n = 0;
    for (int32_t i = 0; i < dir->count; ++i) {
        n += xar_count(&chunks(dir)[i]);
    }
    return static_cast<int32_t>(n);
}

// Finds the chunk by division, which works only while every chunk before the last is full. With
// 8-byte elements a chunk holds 255998, so index 300000 is chunk 1, offset 44002. An index out of
// range gives null and sets both outputs to -1, so neither pointer may be null.
void* h_access(const void* har, int32_t index, int32_t* chunk, int32_t* offset) {
    XarHeader* dir = har_dir(har, "har_access");
    const int32_t count = dir != nullptr ? total(dir) : 0;
    if (index < 0 || index >= count) {
        *chunk = -1;
        *offset = -1;
        return nullptr;
    }
    void** c = chunks(dir);
    const int32_t elem_size = chunk_elem_size(&c[0]);
    const int32_t per_chunk = max_count(elem_size);
    *chunk = index / per_chunk;
    *offset = index % per_chunk;
    return elems(c[*chunk]) + static_cast<int64_t>(*offset) * elem_size;
}

// Fills the last chunk, then adds chunks: with room for 4 and n of 10, 4 elements go into the last
// chunk and 6 into a new one. The result points to the first new element, but only those in the
// same chunk follow it in memory.
void* h_append(void* har, int32_t n, const void* source) {
    XarHeader* dir = har_dir(har, "har_append");
    if (dir == nullptr) {
        misuse("har_append", "invalid har");
    }
    void** c = chunks(dir);
    int32_t elem_size = 0;
    int32_t growth = 0;
    // The first chunk supplies element size and growth for new ones, so the directory must already
    // hold at least one.
    xar_params(&c[0], &elem_size, &growth, nullptr, nullptr);
    const int32_t per_chunk = max_count(elem_size);
    const char* src = static_cast<const char*>(source);
    void* first = nullptr;
    while (n > 0) {
        // Looked up in each round, because appending to the directory can move it.
        void** last = &chunks(header(value(har)))[header(value(har))->count - 1];
        int32_t room = per_chunk - xar_count(last);
        if (room == 0) {
            void* fresh = xar_alloc(0, elem_size, growth);
            if (xar_append(har, 1, &fresh) == nullptr) {
                // The chunk did not get into the directory, so nothing else would free it.
                xar_free(&fresh);
                return nullptr;
            }
            continue;
        }
        const int32_t take = n < room ? n : room;
        void* at = xar_append(last, take, src);
        if (at == nullptr) {
            return nullptr;
        }
        if (first == nullptr) {
            first = at;
        }
        if (src != nullptr) {
            src += static_cast<int64_t>(take) * elem_size;
        }
        n -= take;
    }
    return first;
}

// Takes elements off the last chunk and drops that chunk once empty, but keeps the first, which
// holds the element size. With chunks of 255998 and 3 elements and n of 5, the second gives up 3
// and is freed, then the first goes down to 255996.
void h_shrink(void* har, int32_t n) {
    XarHeader* dir = har_dir(har, "har_shrink");
    if (dir == nullptr || n <= 0) {
        return;
    }
    while (n > 0) {
        dir = header(value(har));
        void** last = &chunks(dir)[dir->count - 1];
        const int32_t in_last = xar_count(last);
        const int32_t drop = n < in_last ? n : in_last;
        if (drop > 0) {
            xar_shrink(last, drop);
            n -= drop;
        }
        if (xar_count(last) == 0 && dir->count > 1) {
            // Freed before the directory shrinks, since that zeroes the entry holding the pointer.
            xar_free(last);
            xar_shrink(har, 1);
        } else if (drop == 0) {
            // Only an empty first chunk is left, so an n above the total ends here.
            break;
        }
    }
}

void h_remove(void* har, int32_t index, int32_t n) {
    XarHeader* dir = har_dir(har, "har_remove");
    const int32_t count = dir != nullptr ? total(dir) : 0;
    if (index < 0 || n < 0 || static_cast<int64_t>(index) + n > count) {
        misuse("har_remove", "invalid request");
    }
    if (n == 0) {
        return;
    }
    const int32_t elem_size = chunk_elem_size(&chunks(dir)[0]);
    int32_t chunk_to = 0;
    int32_t off_to = 0;
    int32_t chunk_from = 0;
    int32_t off_from = 0;
    // Copies one element at a time, as source and target may lie in different chunks. Going
    // upwards reads each element before it is overwritten: with count 10, index 2 and n 3, element
    // 5 goes to 2 and so on up to 9 to 6, then the last 3 are dropped.
    for (int32_t i = index; i + n < count; ++i) {
        char* to = static_cast<char*>(h_access(har, i, &chunk_to, &off_to));
        const char* from = static_cast<const char*>(h_access(har, i + n, &chunk_from, &off_from));
        std::memcpy(to, from, static_cast<size_t>(elem_size));
    }
    h_shrink(har, n);
}

void* nothing_parked(btk_memmgr*, int32_t elem_size) {
    return make_token(elem_size);
}
void* nothing_parked_here(int32_t elem_size) {
    return make_token(elem_size);
}
// Copies before freeing, and leaves the caller's pointer null. A null array returns before out is
// touched.
void park_by_freeing(void* array, void* out) {
    void* data = value(array);
    if (data == nullptr) {
        return;
    }
    if (!is_token(data)) {
        // Called for its check alone, so a bad block is reported under this label before xar_cpy
        // reads it.
        marked(data, "gxar_begin");
    }
    if (out != nullptr) {
        xar_cpy(array, out);
    }
    xar_free(array);
}

} // namespace

// The har functions are the same for both styles, as they reach their chunks through the xar
// calls. The three growth entries are filled here for the slim style only.
void fill_arrays(bool slim) {
    Table& t = g_table;
    set(t.har_access, &h_access);
    set(t.har_append, &h_append);
    set(t.har_remove, &h_remove);
    set(t.har_shrink, &h_shrink);
    set(t.xar_max_count, &x_max_count);
    if (slim) {
        set(t.memmgr_xar_growth_begin, &nothing_parked);
        set(t.xar_growth_begin, &nothing_parked_here);
        set(t.gxar_begin, &park_by_freeing);
    }
// S is a template argument and must be a constant, so the run-time flag picks between two
// expansions below. The last line has no semicolon because the place of use supplies it.
#define BTK_XAR_FILL(S)                                                                                      \
    set(t.xar_alloc, &x_alloc<S>);                                                                           \
    set(t.memmgr_xar_alloc, &x_memmgr_alloc<S>);                                                             \
    set(t.xar_append, &x_append<S>);                                                                         \
    set(t.xar_extend, &x_extend<S>);                                                                         \
    set(t.xar_free, &x_free<S>);                                                                             \
    set(t.xar_last, &x_last<S>);                                                                             \
    set(t.xar_shrink, &x_shrink<S>);                                                                         \
    set(t.xar_count, &x_count<S>);                                                                           \
    set(t.xar_count_safe, &x_count_safe<S>);                                                                 \
    set(t.xar_reserved_size, &x_reserved_size<S>);                                                           \
    set(t.xar_resize, &x_resize<S>);                                                                         \
    set(t.xar_resize_w_check, &x_resize_w_check<S>);                                                         \
    set(t.xar_params, &x_params<S>);                                                                         \
    set(t.xar_insert, &x_insert<S>);                                                                         \
    set(t.xar_remove, &x_remove<S>);                                                                         \
    set(t.xar_replicate, &x_replicate<S>);                                                                   \
    set(t.xar_check, &x_check<S>);                                                                           \
    set(t.xar_cpy, &x_cpy<S>)
    if (slim) {
        BTK_XAR_FILL(true);
    } else {
        BTK_XAR_FILL(false);
    }
#undef BTK_XAR_FILL
    // All bits set for the pooled style, 0 for the slim one. Stored last and with release order,
    // so a thread that reads the value with acquire also sees the table writes made before it.
    btk_xar_inline::g_pooled_append.store(slim ? 0 : ~uintptr_t{0}, std::memory_order_release);
}

} // namespace btk_memtable

// Adds one element in the pooled style. Unlike x_append it does not look for a source inside the
// array, so the caller must have ruled that out: extend may move the block before the source is
// read.
void* xar_append_grown(void* array, const void* source) {
    using namespace btk_memtable;
    char* first = static_cast<char*>(extend<false>(array, 1, "xar_append"));
    if (first != nullptr && source != nullptr) {
        // The header is found through the caller's variable again, because extend may have moved
        // the array.
        copy_elements(first, static_cast<const char*>(source), header(value(array))->elem_size);
    }
    return first;
}
