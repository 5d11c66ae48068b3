/*
 * Keeps resizable arrays behind plain pointers: a header precedes the elements, and callers hold
 * the address of the first element. The other operations step back from that address to find the
 * count and element size, after checking the header's mark. add and remove may move the block, so
 * they write the new address back through array, and earlier copies of it become stale.
 */
#include "host/host_array.h"

#include "toolkit/api/ozm_types.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kormo::arrays {

namespace {

constexpr long max_bytes = 2047984;

struct Header {
    int32_t count;
    char kind;
    uint8_t growth;
    uint16_t element_size;
};
// The element pointer lies exactly this far into the block; eight bytes keep elements of up to
// eight-byte alignment aligned.
static_assert(sizeof(Header) == 8);

Header* header_of(void* array) {
    return reinterpret_cast<Header*>(static_cast<char*>(array) - sizeof(Header));
}

// The bytes before a non-null pointer must be readable, since the mark is looked up there.
bool is_array(void* array) {
    if (!array) {
        return false;
    }
    const Header* h = header_of(array);
    return h->kind == 'I' && h->element_size > 0 && h->count >= 0;
}

// The limit covers element bytes without the header and rounds down: 8-byte elements allow 255998.
int max_count(int element_size) {
    return static_cast<int>(max_bytes / element_size);
}

// The block holds room for one element even when the array is empty, so that the pointer handed out
// always points into its block (a leak check sees an empty array as held).
std::size_t block_bytes(int count, int element_size) {
    return sizeof(Header) + static_cast<std::size_t>(count > 0 ? count : 1) * element_size;
}

// Resizes the block to hold count elements; new elements are zero-filled.
void* resize(void* array, int count) {
    Header* h = header_of(array);
    // Sizes are taken before realloc, after which h may no longer be read. On failure the old
    // block and its count stay intact, which remove relies on.
    auto old_bytes = static_cast<std::size_t>(h->count) * h->element_size;
    auto new_bytes = static_cast<std::size_t>(count) * h->element_size;
    auto* block = static_cast<char*>(std::realloc(h, block_bytes(count, h->element_size)));
    if (!block) {
        return nullptr;
    }
    if (new_bytes > old_bytes) {
        std::memset(block + sizeof(Header) + old_bytes, 0, new_bytes - old_bytes);
    }
    reinterpret_cast<Header*>(block)->count = count;
    return block + sizeof(Header);
}

} // namespace

int alloc(int count, int element_size, int growth, void** array) {
    // The upper limit is what the header's 16-bit element size can hold.
    if (!array || count < 0 || element_size < 1 || element_size > 65535) {
        return OZM_TK_BAD_INPUTS;
    }
    if (count > max_count(element_size)) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    auto* block = static_cast<char*>(std::calloc(1, block_bytes(count, element_size)));
    if (!block) {
        return OZM_TK_GENERAL_ERROR;
    }
    auto* h = reinterpret_cast<Header*>(block);
    h->count = count;
    h->kind = 'I';
    // Clamped to fit one byte: 300 is stored as 255.
    h->growth = static_cast<uint8_t>(growth < 0 ? 0 : (growth > 255 ? 255 : growth));
    h->element_size = static_cast<uint16_t>(element_size);
    *array = block + sizeof(Header);
    return OZM_TK_NO_ERROR;
}

int free_array(void** array) {
    if (!array) {
        return OZM_TK_BAD_INPUTS;
    }
    // The pointer is cleared after freeing, so a second call through the same variable ends here
    // without error.
    if (!*array) {
        return OZM_TK_NO_ERROR;
    }
    if (!is_array(*array)) {
        return OZM_TK_BAD_INPUTS;
    }
    std::free(header_of(*array));
    *array = nullptr;
    return OZM_TK_NO_ERROR;
}

int size(void* array, int* out) {
    if (out) {
        *out = -1;
    }
    // Null yields size 0 and an error status; a pointer without the mark yields -1.
    if (!array) {
        if (out) {
            *out = 0;
        }
        return OZM_TK_BAD_INPUTS;
    }
    int n = is_array(array) ? header_of(array)->count : -1;
    if (out) {
        *out = n;
    }
    return n < 0 ? OZM_TK_BAD_INPUTS : OZM_TK_NO_ERROR;
}

int add(void** array, int index, int count, const void* objects) {
    if (!array || !*array || !objects || count < 0 || !is_array(*array)) {
        return OZM_TK_BAD_INPUTS;
    }
    Header* h = header_of(*array);
    int old_count = h->count;
    int element_size = h->element_size;
    if (static_cast<long>(old_count) + count > max_count(element_size)) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    if (index > old_count) {
        return OZM_TK_BAD_INPUTS;
    }
    // A negative index appends, as does an index equal to the count.
    if (index < 0) {
        index = old_count;
    }
    // objects must not point into this array, because resizing may release the old block before
    // the copy.
    void* grown = resize(*array, old_count + count);
    if (!grown) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    auto* base = static_cast<char*>(grown);
    // Opens the gap; the ranges may overlap, hence memmove. Inserting 2 elements at index 1 of 4
    // moves elements 1 to 3 to places 3 to 5.
    std::memmove(base + static_cast<std::size_t>(index + count) * element_size,
                 base + static_cast<std::size_t>(index) * element_size,
                 static_cast<std::size_t>(old_count - index) * element_size);
    std::memcpy(base + static_cast<std::size_t>(index) * element_size, objects,
                static_cast<std::size_t>(count) * element_size);
    *array = grown;
    return OZM_TK_NO_ERROR;
}

int remove(void** array, int index, int count) {
    if (!array) {
        return OZM_TK_BAD_INPUTS;
    }
    int n = 0;
    int status = size(*array, &n);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    if (count < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    // -1 removes from the end but refuses to empty the array: of 5 elements, count 2 starts at 3
    // and count 5 fails. Index 0 with the full count does empty it.
    if (index == -1) {
        if (count >= n) {
            return OZM_TK_BAD_INPUTS;
        }
        index = n - count;
    } else if (index < 0 || index >= n || index + count > n) {
        return OZM_TK_BAD_INPUTS;
    }
    Header* h = header_of(*array);
    int element_size = h->element_size;
    auto* base = static_cast<char*>(*array);
    // The tail must close the gap before the block shrinks, or realloc would cut it off.
    std::memmove(base + static_cast<std::size_t>(index) * element_size,
                 base + static_cast<std::size_t>(index + count) * element_size,
                 static_cast<std::size_t>(n - index - count) * element_size);
    void* shrunk = resize(*array, n - count);
    if (shrunk) {
        *array = shrunk;
    } else {
        // The block keeps its old size; the count alone says how much is in use.
        h->count = n - count;
    }
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::arrays
