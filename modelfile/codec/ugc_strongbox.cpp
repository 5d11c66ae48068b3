/*
 * Keeps 16-byte keys under wide-text tags in an array sorted by tag, and makes random key words
 * and the strongbox chapter's own key. Lookup and insertion share one binary search, so the array
 * must stay in ugc_wcs_compare order. Blocks that held keys are overwritten with zeros before they
 * are released, both on growth and when the box is freed.
 */
#include "modelfile/codec/ugc_strongbox.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "modelfile/codec/ugc_file.h"
#include "modelformat/wcs_compare.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>

namespace {

constexpr int32_t kGrowth = 5;
constexpr int32_t kLongestTag = 34;

// Stores that the compiler may not drop although the block is freed next.
void wipe(void* block, size_t bytes) {
    auto* volatile p = static_cast<volatile uint8_t*>(block);
    for (size_t i = 0; i < bytes; ++i) {
        p[i] = 0;
    }
}

// Counting stops at 35, one above the longest tag, which is enough for the caller to tell that a
// tag is too long.
size_t tag_length(const char16_t* tag) {
    size_t n = 0;
    while (tag[n] != u'\0' && n <= size_t(kLongestTag)) {
        ++n;
    }
    return n;
}

// Constants of the format from which the strongbox chapter's key is built.
constexpr uint32_t kKeySeed[8] = {0x6D2B79F5u, 0x1B873593u, 0xCC9E2D51u, 0x85EBCA6Bu,
                                  0xC2B2AE35u, 0x27D4EB2Fu, 0x165667B1u, 0x9E3779B9u};

} // namespace

ugc_sbox* ugc_sbox_new() {
    return static_cast<ugc_sbox*>(std::calloc(1, sizeof(ugc_sbox)));
}

void ugc_sbox_free(ugc_sbox** sbox) {
    if (sbox == nullptr || *sbox == nullptr) {
        return;
    }
    ugc_sbox* s = *sbox;
    if (s->members != nullptr) {
        // The whole capacity is wiped, not just the members in use. The array goes back to the
        // memory manager, while the box came from calloc and goes to free.
        wipe(s->members, sizeof(ugc_sbox_member) * size_t(s->capacity));
        freemem(s->members);
    }
    wipe(s, sizeof *s);
    std::free(s);
    *sbox = nullptr;
}

// On a miss `index` is the place where the tag belongs. With tags a, c and e, a search for d
// compares c, then e, and ends at 2. A null box is searched as an empty one.
int32_t ugc_sbox_find(const ugc_sbox* sbox, const char16_t* tag, int32_t* index) {
    int32_t low = 0;
    int32_t high = sbox != nullptr ? sbox->count : 0;
    while (low < high) {
        const int32_t middle = (low + high) / 2;
        const int order = ugc_wcs_compare(sbox->members[middle].tag, tag);
        if (order == 0) {
            *index = middle;
            return 1;
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    *index = low;
    return 0;
}

// `key` is left untouched when the result is 0.
int32_t ugc_sbox_get_key(const ugc_sbox* sbox, const char16_t* tag, uint8_t key[16]) {
    int32_t at = 0;
    if (sbox == nullptr || tag == nullptr || !ugc_sbox_find(sbox, tag, &at)) {
        return 0;
    }
    std::memcpy(key, sbox->members[at].memb, 16);
    return 1;
}

int32_t ugc_sbox_set_key(ugc_sbox** sbox, const char16_t* tag, const uint8_t key[16]) {
    if (sbox == nullptr || tag == nullptr || key == nullptr || tag_length(tag) > size_t(kLongestTag)) {
        return UGC_BAD_ARGS;
    }
    if (*sbox == nullptr && (*sbox = ugc_sbox_new()) == nullptr) {
        return UGC_FAILURE;
    }
    ugc_sbox* s = *sbox;
    int32_t at = 0;
    if (ugc_sbox_find(s, tag, &at)) {
        std::memcpy(s->members[at].memb, key, 16);
        return UGC_SBOX_KEY_REPLACED;
    }
    // Capacity grows in steps of five: 0, 5, 10. When no memory is given the old array is still in
    // place and unchanged.
    if (s->count == s->capacity) {
        const int32_t capacity = s->capacity + kGrowth;
        // The memory API's, as the members a read makes are.
        auto* grown = static_cast<ugc_sbox_member*>(getmem(int32_t(sizeof(ugc_sbox_member)) * capacity));
        if (grown == nullptr) {
            return UGC_FAILURE;
        }
        if (s->members != nullptr) {
            std::memcpy(grown, s->members, sizeof(ugc_sbox_member) * size_t(s->count));
            wipe(s->members, sizeof(ugc_sbox_member) * size_t(s->capacity));
            freemem(s->members);
        }
        s->members = grown;
        s->capacity = capacity;
    }
    // Members from the insertion point on move up by one, which keeps the order; the ranges
    // overlap, hence memmove.
    std::memmove(s->members + at + 1, s->members + at, sizeof(ugc_sbox_member) * size_t(s->count - at));
    ugc_sbox_member& member = s->members[at];
    // The slot still holds the bytes of the member that moved up. The tag is copied without its
    // terminator, so these zeros end it.
    std::memset(&member, 0, sizeof member);
    std::memcpy(member.tag, tag, sizeof(char16_t) * tag_length(tag));
    std::memcpy(member.memb, key, 16);
    ++s->count;
    return 0;
}

int32_t ugc_random_key_fill(int32_t bits, uint32_t* words) {
    try {
        // The kernel's random source (getentropy reads getrandom), not a generator seeded by the clock.
        std::random_device source("getentropy");
        // Whole words only: 128 bits fill 4 words, and 100 bits fill 3.
        for (int32_t i = 0; i < bits / 32; ++i) {
            words[i] = source();
        }
        return 1;
    } catch (const std::exception& e) {
        dbg_err_crash("ugc_random_key_fill", "no random source: %s", e.what());
        return 0;
    }
}

// The same version and flags give the same 32 bytes on each call. `mix` carries over between
// rounds, so the order of the shifts and of the seeds is part of the result.
void ugc_make_sbox_key(int32_t version, int32_t flags, uint8_t key[32]) {
    uint32_t mix = uint32_t(version) * 0x9E3779B1u ^ uint32_t(flags) * 0x85EBCA77u;
    for (int i = 0; i < 8; ++i) {
        mix ^= mix << 13;
        mix ^= mix >> 17;
        mix ^= mix << 5;
        const uint32_t word = kKeySeed[i] ^ mix;
        for (int b = 0; b < 4; ++b) {
            // Low byte first, whatever the machine's byte order: the word 0x11223344 is stored as
            // 44 33 22 11.
            key[4 * i + b] = static_cast<uint8_t>(word >> (8 * b));
        }
    }
}

// Reports the state already recorded in the box and does no checking of the data itself; a null
// box gives 0.
int32_t ugc_sbox_tamper_state(const ugc_sbox* sbox) {
    if (sbox != nullptr && sbox->stud == UGC_SBOX_TAMPERED) {
        dbg_info_msg("ugc_read_sbox", "data may have been modified");
        return UGC_SBOX_TAMPERED;
    }
    return 0;
}
