// The plain functions over growable arrays: concatenation, allocation on first use, the chunked array's
// creation, copy and release, and the pointer-array sort.
#include "basictk/rtlcore/srcwrappers/memory_table.h"

#include <cstdlib>
#include <cstring>

namespace {

int32_t elem_size_of(const void* array) {
    int32_t size = 0;
    xar_params(array, &size, nullptr, nullptr, nullptr);
    return size;
}

void* value(const void* array) {
    return *static_cast<void* const*>(array);
}

// The array exists and has another element size: reported, fatal only while memory checks are on.
void check_size(const char* label, const void* array, int32_t elem_size) {
    const int32_t old_size = elem_size_of(array);
    if (old_size != elem_size) {
        memmgr_info(label, "inconsistent size: old (%d) != request (%d) - SERIOUS ERROR.", old_size,
                    elem_size);
        if (btk_memtable::checks_on()) {
            std::abort();
        }
    }
}

constexpr int32_t kHarChunkBytes = 0x30000;
constexpr int32_t kDirElem = static_cast<int32_t>(sizeof(void*));

void** dir_of(const void* har) {
    return static_cast<void**>(value(har));
}

template <typename Less> void sort_range(void** a, int32_t lo, int32_t hi, Less less) {
    while (hi - lo + 1 > 8) {
        void* pivot = a[lo + (hi - lo) / 2];
        int32_t i = lo;
        int32_t j = hi;
        while (i <= j) {
            while (less(a[i], pivot)) {
                ++i;
            }
            while (less(pivot, a[j])) {
                --j;
            }
            if (i <= j) {
                void* t = a[i];
                a[i] = a[j];
                a[j] = t;
                ++i;
                --j;
            }
        }
        // Recurse into the smaller part, loop on the larger: the stack stays logarithmic.
        if (j - lo < hi - i) {
            sort_range(a, lo, j, less);
            lo = i;
        } else {
            sort_range(a, i, hi, less);
            hi = j;
        }
    }
    for (int32_t k = lo + 1; k <= hi; ++k) {
        void* item = a[k];
        int32_t m = k - 1;
        while (m >= lo && less(item, a[m])) {
            a[m + 1] = a[m];
            --m;
        }
        a[m + 1] = item;
    }
}

} // namespace

void xar_concat(void* target, const void* source) {
    void* src = value(source);
    if (src == nullptr) {
        return;
    }
    if (value(target) == nullptr) {
        xar_cpy(source, target);
        return;
    }
    const int32_t target_size = elem_size_of(target);
    const int32_t source_size = elem_size_of(source);
    if (target_size != source_size) {
        memmgr_info("xar_concat", "different object size numbers %d - %d !!!", target_size, source_size);
        std::abort();
    }
    const int32_t n = xar_count(source);
    if (n > 0) {
        xar_append(target, n, src);
    }
}

void* xar_alloc_or_append(void* array, int32_t n, int32_t elem_size, int32_t growth, const void* source) {
    if (value(array) == nullptr) {
        *static_cast<void**>(array) = xar_alloc(0, elem_size, growth);
    } else {
        check_size("xar_alloc_or_append", array, elem_size);
    }
    return xar_append(array, n, source);
}

void* xar_alloc_or_extend(void* array, int32_t n, int32_t elem_size, int32_t growth) {
    if (value(array) == nullptr) {
        *static_cast<void**>(array) = xar_alloc(n, elem_size, growth);
        return value(array);
    }
    check_size("xar_alloc_or_extend", array, elem_size);
    return xar_extend(array, n);
}

void* xar_alloc_or_resize(void* array, int32_t count, int32_t elem_size, int32_t growth) {
    if (value(array) == nullptr) {
        *static_cast<void**>(array) = xar_alloc(count, elem_size, growth);
        return value(array);
    }
    check_size("xar_alloc_or_resize", array, elem_size);
    return xar_resize(array, count);
}

void* memmgr_har_alloc(btk_memmgr* mgr, int32_t elem_size, int32_t growth) {
    if (elem_size < 1 || elem_size > 65535) {
        btk_memtable::misuse("har_alloc", "invalid request");
    }
    if (static_cast<int64_t>(growth) * elem_size > kHarChunkBytes) {
        growth = kHarChunkBytes / elem_size;
    }
    if (growth < 1) {
        growth = 1;
    }
    void* dir = mgr != nullptr ? memmgr_xar_alloc(mgr, 1, kDirElem, 2) : xar_alloc(1, kDirElem, 2);
    if (dir == nullptr) {
        return nullptr;
    }
    void* chunk =
        mgr != nullptr ? memmgr_xar_alloc(mgr, 0, elem_size, growth) : xar_alloc(0, elem_size, growth);
    if (chunk == nullptr) {
        xar_free(&dir);
        return nullptr;
    }
    static_cast<void**>(dir)[0] = chunk;
    return dir;
}

void* har_alloc(int32_t elem_size, int32_t growth) {
    return memmgr_har_alloc(nullptr, elem_size, growth);
}

int32_t har_count(const void* har) {
    void** dir = dir_of(har);
    if (dir == nullptr) {
        return 0;
    }
    int64_t n = 0;
    const int32_t chunks = xar_count(har);
    for (int32_t i = 0; i < chunks; ++i) {
        n += xar_count(&dir[i]);
    }
    return static_cast<int32_t>(n);
}

void har_resize(void* har, int32_t count) {
    const int32_t current = har_count(har);
    if (count > current) {
        har_append(har, count - current, nullptr);
    } else if (count < current) {
        har_shrink(har, current - count);
    }
}

void* har_cpy(const void* har, void* out) {
    void* copy = nullptr;
    if (dir_of(har) != nullptr) {
        xar_cpy(har, &copy);
        void** dir = static_cast<void**>(copy);
        const int32_t chunks = copy != nullptr ? xar_count(&copy) : 0;
        for (int32_t i = 0; i < chunks; ++i) {
            void* chunk = nullptr;
            xar_cpy(&dir[i], &chunk);
            dir[i] = chunk;
        }
    }
    if (out != nullptr) {
        *static_cast<void**>(out) = copy;
    }
    return copy;
}

void har_free(void* har) {
    void** dir = dir_of(har);
    if (dir == nullptr) {
        return;
    }
    const int32_t chunks = xar_count(har);
    for (int32_t i = 0; i < chunks; ++i) {
        xar_free(&dir[i]);
    }
    xar_free(har);
}

void sort_ptr_array(int32_t count, int (*compare)(const void*, const void*), void** array) {
    if (count > 1) {
        sort_range(array, 0, count - 1, [compare](void* a, void* b) { return compare(a, b) < 0; });
    }
}

void sort_ptr_array_ctx(int32_t count, int (*compare)(const void*, const void*, void*), void** array,
                        void* context) {
    if (count > 1) {
        sort_range(array, 0, count - 1,
                   [compare, context](void* a, void* b) { return compare(a, b, context) < 0; });
    }
}
