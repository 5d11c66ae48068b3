/*
 * A hash table with a caller-supplied layout, in which each bucket holds an array of fixed-size
 * entries, the key area first and the value after it. keyed_hash_access carries out every
 * operation: it folds the key if asked, hashes it to choose a bucket, compares entries in order,
 * and leaves growing and shrinking the array to a bucket callback. After an add it writes the key
 * itself and returns a pointer through which the caller fills in the value. The kind of key must
 * be the same in all calls on a table, since it decides both hashing and comparison.
 */
#include "coretools/keyed_hash.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/unicode/entry_points.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace {

// Any nonzero value turns tracing on. It also sends integer searches through the general path,
// which holds the trace output.
std::atomic<int> hash_trace{0};

// Pearson's permutation of 0..255 (Communications of the ACM, 1990).
constexpr uint8_t kPearson[256] = {
    1,   87,  49,  12,  176, 178, 102, 166, 121, 193, 6,   84,  249, 230, 44,  163, 14,  197, 213, 181,
    161, 85,  218, 80,  64,  239, 24,  226, 236, 142, 38,  200, 110, 177, 104, 103, 141, 253, 255, 50,
    77,  101, 81,  18,  45,  96,  31,  222, 25,  107, 190, 70,  86,  237, 240, 34,  72,  242, 20,  214,
    244, 227, 149, 235, 97,  234, 57,  22,  60,  250, 82,  175, 208, 5,   127, 199, 111, 62,  135, 248,
    174, 169, 211, 58,  66,  154, 106, 195, 245, 171, 17,  187, 182, 179, 0,   243, 132, 56,  148, 75,
    128, 133, 158, 100, 130, 126, 91,  13,  153, 246, 216, 219, 119, 68,  223, 78,  83,  88,  201, 99,
    122, 11,  92,  32,  136, 114, 52,  10,  138, 30,  48,  183, 156, 35,  61,  26,  143, 74,  251, 94,
    129, 162, 63,  152, 170, 7,   115, 167, 241, 206, 3,   150, 55,  59,  151, 220, 90,  53,  23,  131,
    125, 173, 15,  238, 79,  95,  89,  16,  105, 137, 225, 224, 217, 160, 37,  123, 118, 73,  2,   157,
    46,  116, 9,   145, 134, 228, 207, 212, 202, 215, 69,  229, 27,  188, 67,  124, 168, 252, 42,  4,
    29,  108, 21,  247, 19,  205, 39,  203, 233, 40,  186, 147, 198, 192, 155, 33,  164, 191, 98,  204,
    165, 180, 117, 76,  140, 36,  210, 172, 41,  54,  159, 8,   185, 232, 113, 196, 231, 47,  146, 120,
    51,  65,  28,  144, 254, 221, 93,  189, 194, 139, 112, 43,  71,  109, 184, 209,
};

// Each byte is mixed into the running value, so the order of bytes matters. The result is a single
// byte, so at most 256 buckets of a table can receive entries, however many it has. No bytes give
// 0.
uint8_t pearson_bytes(const uint8_t* bytes, size_t n) {
    uint8_t h = 0;
    for (size_t i = 0; i < n; ++i) {
        h = kPearson[h ^ bytes[i]];
    }
    return h;
}

// Strings hash every character but the last.
uint8_t hash_key(const void* key, int32_t kind, int32_t key_size) {
    // Keys that differ only in their last character, such as "item1" and "item2", share a bucket
    // and are told apart by keys_equal. The test for an empty text keeps n - 1 from wrapping.
    if (kind == KEYED_HASH_NARROW) {
        const size_t n = std::strlen(static_cast<const char*>(key));
        return n == 0 ? 0 : pearson_bytes(static_cast<const uint8_t*>(key), n - 1);
    }
    if (kind == KEYED_HASH_WIDE) {
        const auto* text = static_cast<const char16_t*>(key);
        const size_t n = ct_wcslen(text);
        uint8_t h = 0;
        // Writing i + 1 < n avoids the wrap of n - 1 for an empty text. Only the low byte of each
        // unit counts, so U+0141 hashes like U+0041; the full comparison separates them.
        for (size_t i = 0; i + 1 < n; ++i) {
            h = kPearson[h ^ static_cast<uint8_t>(text[i] & 0xFF)];
        }
        return h;
    }
    return pearson_bytes(static_cast<const uint8_t*>(key), static_cast<size_t>(key_size));
}

// Numbers are copied out with memcpy because neither pointer has to be aligned for them. The
// default case compares key_size raw bytes, so padding inside a structure used as a key must be
// set the same way each time.
bool keys_equal(const void* key, const char* entry, int32_t kind, int32_t key_size) {
    switch (kind) {
    case KEYED_HASH_WIDE:
        return ct_wcscmp(static_cast<const char16_t*>(key), reinterpret_cast<const char16_t*>(entry)) == 0;
    case KEYED_HASH_NARROW:
        return std::strcmp(static_cast<const char*>(key), entry) == 0;
    case KEYED_HASH_INT: {
        int32_t a;
        int32_t b;
        std::memcpy(&a, key, sizeof a);
        std::memcpy(&b, entry, sizeof b);
        return a == b;
    }
    case KEYED_HASH_FLOAT: {
        float a;
        float b;
        std::memcpy(&a, key, sizeof a);
        std::memcpy(&b, entry, sizeof b);
        return a == b;
    }
    default: {
        const auto* k = static_cast<const uint8_t*>(key);
        const auto* e = reinterpret_cast<const uint8_t*>(entry);
        // The trace shows the first four bytes of both keys, so shorter keys are left out of it.
        if (hash_trace.load() != 0 && key_size >= 4) {
            ct_printf("M H(%d %d %d %d) K(%d %d %d %d)", e[0], e[1], e[2], e[3], k[0], k[1], k[2], k[3]);
        }
        return std::memcmp(key, entry, static_cast<size_t>(key_size)) == 0;
    }
    }
}

// Copies the key into a new entry's key area, a text cut to fit and terminated.
void store_key(char* entry, const void* key, int32_t kind, int32_t key_size) {
    if (kind == KEYED_HASH_NARROW) {
        const size_t room = key_size > 0 ? static_cast<size_t>(key_size) - 1 : 0;
        const size_t n = std::min(std::strlen(static_cast<const char*>(key)), room);
        std::memcpy(entry, key, n);
        entry[n] = '\0';
    } else if (kind == KEYED_HASH_WIDE) {
        const size_t room = key_size >= 2 ? static_cast<size_t>(key_size) / 2 - 1 : 0;
        const size_t n = std::min(ct_wcslen(static_cast<const char16_t*>(key)), room);
        std::memcpy(entry, key, n * sizeof(char16_t));
        std::memset(entry + n * sizeof(char16_t), 0, sizeof(char16_t));
    } else {
        std::memcpy(entry, key, static_cast<size_t>(key_size));
    }
}

} // namespace

extern "C" void keyed_hash_trace_set(int on) {
    hash_trace.store(on);
}

// Shows the contract for a bucket callback. On an add it raises the count and returns the new
// slot, or null for failure; on a remove it must leave the count alone, because keyed_hash_access
// lowers it afterwards.
extern "C" void* keyed_hash_default_bucket(int32_t entry_size, keyed_hash_bucket* bucket, int32_t op,
                                           int32_t position) {
    if (op == KEYED_HASH_BUCKET_ADD) {
        ++bucket->count;
        if (bucket->entries == nullptr) {
            bucket->entries = xar_alloc(0, entry_size, 4);
            if (hash_trace.load() != 0) {
                redir_printf(" Creating bucket %x pointer %x\n",
                             static_cast<unsigned>(reinterpret_cast<uintptr_t>(bucket)),
                             static_cast<unsigned>(reinterpret_cast<uintptr_t>(bucket->entries)));
            }
        }
        void* added = xar_extend(&bucket->entries, 1);
        if (hash_trace.load() != 0) {
            redir_printf("extending bucket %x adding at %x\n",
                         static_cast<unsigned>(reinterpret_cast<uintptr_t>(bucket)),
                         static_cast<unsigned>(reinterpret_cast<uintptr_t>(added)));
        }
        return added;
    }
    xar_remove(&bucket->entries, position, 1);
    // Asks the array for its own count, as bucket->count still includes the entry just removed.
    if (xar_count(&bucket->entries) == 0) {
        xar_free(&bucket->entries);
    }
    // The bucket serves only as a non-null sign of success; the removed entry is not returned.
    return bucket;
}

// Find returns null for a missing key, and remove returns what the callback gave. Add does not
// search first, so a key can be stored twice; a find then gives the one at the lower position, and
// a remove takes out just that one. Any other operation finds the key or adds it, and its result
// does not tell which happened.
extern "C" void* keyed_hash_access(keyed_hash_table* table, const void* key, int32_t kind, int32_t /*unused*/,
                                   int32_t op) {
    // The test of bucket_count also protects the remainder below from a division by zero.
    if (table == nullptr || key == nullptr || table->bucket_count <= 0) {
        return nullptr;
    }
    // Finding an integer key, the common case, compares the bucket's entries as integers in a loop of
    // its own. A hash below the bucket count is its own remainder.
    if (op == KEYED_HASH_FIND && kind == KEYED_HASH_INT && hash_trace.load(std::memory_order_relaxed) == 0) {
        const uint32_t h = hash_key(key, kind, table->key_size);
        const uint32_t count = static_cast<uint32_t>(table->bucket_count);
        // Must choose the same bucket as the general path, or entries added there would not be
        // found here. With 64 buckets, a hash of 200 goes to 200 % 64 = 8.
        const keyed_hash_bucket& bucket = table->buckets[h < count ? h : h % count];
        int32_t wanted;
        std::memcpy(&wanted, key, sizeof wanted);
        const char* entry = static_cast<const char*>(bucket.entries);
        const int64_t step = table->entry_size;
        // Steps through the array directly, as the general path does too, so a custom callback has
        // to keep entries contiguous and entry_size bytes apart.
        for (int32_t i = 0; i < bucket.count; ++i, entry += step) {
            int32_t stored;
            std::memcpy(&stored, entry, sizeof stored);
            if (stored == wanted) {
                return const_cast<char*>(entry) + (table->return_whole_entry != 0 ? 0 : table->key_size);
            }
        }
        return nullptr;
    }
    // Declared outside the block below because key may point into them until store_key has copied
    // it.
    std::string folded_narrow;
    std::u16string folded_wide;
    // Folding works on a copy and leaves the caller's text as it was. The folded form is also what
    // gets stored, so comparison can stay exact.
    if ((table->options & KEYED_HASH_CASE_FOLD) != 0) {
        if (kind == KEYED_HASH_NARROW) {
            folded_narrow = static_cast<const char*>(key);
            btk_mbsupr(folded_narrow.data());
            key = folded_narrow.c_str();
        } else if (kind == KEYED_HASH_WIDE) {
            const auto* text = static_cast<const char16_t*>(key);
            // Leaves room for text that grows in upper case: 5 units get 5 * 3 + 1 = 16. If the
            // conversion reports an error, the key is used as it was passed.
            folded_wide.resize(ct_wcslen(text) * 3 + 1);
            int32_t length = 0;
            if (btk_wcs_toupper(folded_wide.data(), static_cast<int32_t>(folded_wide.size()), &length, text,
                                -1, 1) == 0) {
                folded_wide.resize(static_cast<size_t>(length));
                key = folded_wide.c_str();
            }
        }
    }
    const bool trace = hash_trace.load() != 0;
    // Hashed after folding, so that spellings differing only in case reach the same bucket.
    keyed_hash_bucket* bucket = &table->buckets[hash_key(key, kind, table->key_size) % table->bucket_count];
    if (trace) {
        redir_printf("bucket pointer %x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(bucket)));
    }
    keyed_hash_bucket_fn callback =
        table->bucket_callback != nullptr ? table->bucket_callback : keyed_hash_default_bucket;
    // The result points at the value unless the table asks for whole entries: with a key_size of
    // 16 it is the entry's address plus 16.
    const int32_t offset = table->return_whole_entry != 0 ? 0 : table->key_size;
    if (op != KEYED_HASH_ADD) {
        char* entries = static_cast<char*>(bucket->entries);
        for (int32_t i = 0; i < bucket->count; ++i) {
            char* entry = entries + static_cast<int64_t>(i) * table->entry_size;
            if (trace) {
                redir_printf("  B %x S %d P %d\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(bucket)),
                             table->entry_size, i);
            }
            if (!keys_equal(key, entry, kind, table->key_size)) {
                continue;
            }
            if (op == KEYED_HASH_REMOVE) {
                // The callback runs while the count still includes the entry, and its result is
                // passed on even when it is null.
                void* result = callback(table->entry_size, bucket, KEYED_HASH_BUCKET_REMOVE, i);
                --bucket->count;
                return result;
            }
            return entry + offset;
        }
        // Only find and remove end here; an operation that is neither goes on to add the missing
        // key.
        if (op == KEYED_HASH_FIND || op == KEYED_HASH_REMOVE) {
            return nullptr;
        }
    }
    // The count before the add is the position the new entry will take; the default callback
    // ignores it and appends.
    auto* entry =
        static_cast<char*>(callback(table->entry_size, bucket, KEYED_HASH_BUCKET_ADD, bucket->count));
    if (entry == nullptr) {
        return nullptr;
    }
    // Writes the key area alone. The value part is left as the callback delivered it, for the
    // caller to set.
    store_key(entry, key, kind, table->key_size);
    if (trace) {
        redir_printf("A %x %d\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(entry)), bucket->count);
    }
    return entry + offset;
}
