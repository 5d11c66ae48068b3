#include "modelfile/codec/ugc_lzw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int32_t kRankedMinimum = 128000;
constexpr int32_t kResetMinimum = 64000;
constexpr int32_t kClear = 256;
constexpr int32_t kFullDictionary = 65536;
constexpr uint32_t kDirectEntries = 65536u * 32u;
constexpr uint32_t kHashSlots = 0x20000;
constexpr int32_t kSmallSlots = 69001;

// Bytes frequent in text chapters: digits, hexadecimal capitals and record punctuation.
constexpr uint8_t kDefaultRanking[31] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A',
                                         'B', 'C', 'D', 'E', 'F', ',', '$', '[', ']', '-', '>',
                                         'R', '*', 'N', 'U', 'L', '_', '@', ' ', '\n'};

struct Writer {
    uint8_t* out;
    int32_t written = 0;

    void byte(uint32_t value) { out[written++] = static_cast<uint8_t>(value); }
    void two(uint32_t code) {
        byte(code);
        byte(code >> 8);
    }
};

// Eight codes of `width` bits packed least significant bit first into `width` bytes.
void pack_group(const uint16_t* codes, uint32_t width, uint8_t* out) {
    uint64_t bits = 0;
    uint32_t held = 0;
    uint32_t at = 0;
    for (int i = 0; i < 8; ++i) {
        bits |= uint64_t(codes[i]) << held;
        held += width;
        while (held >= 8) {
            out[at++] = static_cast<uint8_t>(bits);
            bits >>= 8;
            held -= 8;
        }
    }
}

void write_group(ugc_lzw_state* s, Writer& w) {
    std::fill(s->group + s->in_group, s->group + 8, uint16_t(0));
    pack_group(s->group, s->width, w.out + w.written);
    w.written += static_cast<int32_t>(s->width);
    s->in_group = 0;
}

void emit(ugc_lzw_state* s, Writer& w, uint32_t code) {
    if (s->width == 16) {
        w.two(code);
        s->codes_at_16 = (s->codes_at_16 + 1) & 7;
        return;
    }
    s->group[s->in_group++] = static_cast<uint16_t>(code);
    if (s->in_group == 8) {
        write_group(s, w);
    }
    if (s->width_due != 0) {
        s->width_due = 0;
        if (s->in_group != 0) {
            write_group(s, w);
        }
        ++s->width;
        s->largest_code = s->width == 16 ? kFullDictionary : (1 << s->width) - 1;
        s->codes_at_16 = 0;
    }
}

void note_entry(ugc_lzw_state* s) {
    ++s->next_code;
    if (s->next_code > s->largest_code) {
        s->width_due = 1;
    }
}

uint16_t* direct_table(ugc_lzw_state* s) {
    return static_cast<uint16_t*>(s->table1);
}

// After the dictionary filled (always at width 16, so no group is open): codes
// only by lookup, each as two bytes.
template <typename Lookup>
uint32_t code_by_lookup(ugc_lzw_state* s, const uint8_t* data, int32_t from, int32_t length, uint32_t prefix,
                        Writer& w, Lookup lookup) {
    int32_t written = 0;
    for (int32_t i = from; i < length; ++i) {
        const uint8_t c = data[i];
        const uint32_t found = lookup(prefix, c);
        if (found != 0) {
            prefix = found;
        } else {
            w.two(prefix);
            ++written;
            prefix = c;
        }
    }
    s->codes_at_16 = (s->codes_at_16 + written / 2) & 7;
    return prefix;
}

struct Ranked {
    uint16_t* direct;
    uint16_t* codes;
    uint32_t* keys;
    const uint8_t* ranking;

    // The slot of (prefix, c); *slot holds 0 when absent.
    uint16_t* slot(uint32_t prefix, uint8_t c, uint32_t* key) const {
        const uint8_t position = ranking[c];
        if (position != 0) {
            return direct + prefix * 32 + position;
        }
        *key = prefix * 256 + c;
        uint32_t at = 2 * (*key & 0xFFFF);
        while (codes[at] != 0 && keys[at] != *key) {
            at = (at + 1) & (kHashSlots - 1);
        }
        return codes + at;
    }
};

struct Small {
    int32_t* keys;
    uint16_t* codes;

    int32_t slot(uint32_t prefix, uint8_t c, int32_t* key) const {
        *key = int32_t(uint32_t(c) << 16 | prefix);
        int32_t at = int32_t(prefix ^ (uint32_t(c) << 8));
        const int32_t step = at == 0 ? 1 : kSmallSlots - at;
        while (keys[at] != -1 && keys[at] != *key) {
            at -= step;
            if (at < 0) {
                at += kSmallSlots;
            }
        }
        return at;
    }
};

Ranked ranked_of(ugc_lzw_state* s) {
    return Ranked{direct_table(s), static_cast<uint16_t*>(s->table2), static_cast<uint32_t*>(s->table3),
                  s->ranking};
}

Small small_of(ugc_lzw_state* s) {
    return Small{static_cast<int32_t*>(s->table1), static_cast<uint16_t*>(s->table2)};
}

// The lookups after the dictionary filled, for the ranked tables. After a miss the next prefix is the byte itself, so the
// slot that byte and the one after it hash to is known from the data alone: asked for two bytes
// ahead, it arrives while the lookup in between waits on memory (random data misses every second
// or third byte). The tables and the output are held in locals, which the byte stores cannot alias.
uint32_t lookup_ranked(ugc_lzw_state* s, const Ranked t, const uint8_t* data, int32_t from, int32_t length,
                       uint32_t prefix, Writer& w) {
    uint8_t* out = w.out + w.written;
    uint8_t* const first = out;
    for (int32_t i = from; i < length; ++i) {
        if (i + 2 < length && t.ranking[data[i + 2]] == 0) {
            const uint32_t ahead = 2 * (uint32_t(data[i + 1]) << 8 | data[i + 2]);
            __builtin_prefetch(t.codes + ahead);
            __builtin_prefetch(t.keys + ahead);
        }
        const uint8_t c = data[i];
        uint32_t key = 0;
        const uint32_t found = *t.slot(prefix, c, &key);
        if (found != 0) {
            prefix = found;
            continue;
        }
        out[0] = static_cast<uint8_t>(prefix);
        out[1] = static_cast<uint8_t>(prefix >> 8);
        out += 2;
        prefix = c;
    }
    const int32_t written = static_cast<int32_t>(out - first);
    w.written += written;
    s->codes_at_16 = (s->codes_at_16 + written / 2) & 7;
    return prefix;
}

uint32_t compress_ranked(ugc_lzw_state* s, const uint8_t* data, int32_t from, int32_t length, Writer& w) {
    const Ranked t = ranked_of(s);
    uint32_t prefix = s->prefix;
    if (s->next_code < kFullDictionary) {
        for (int32_t i = from; i < length; ++i) {
            const uint8_t c = data[i];
            uint32_t key = 0;
            uint16_t* slot = t.slot(prefix, c, &key);
            if (*slot != 0) {
                prefix = *slot;
                continue;
            }
            emit(s, w, prefix);
            prefix = c;
            if (s->next_code == kFullDictionary) {
                return lookup_ranked(s, t, data, i + 1, length, prefix, w);
            }
            *slot = static_cast<uint16_t>(s->next_code);
            if (t.ranking[c] == 0) {
                t.keys[slot - t.codes] = key;
            }
            note_entry(s);
        }
        return prefix;
    }
    return lookup_ranked(s, t, data, from, length, prefix, w);
}

uint32_t compress_small(ugc_lzw_state* s, const uint8_t* data, int32_t from, int32_t length, Writer& w) {
    const Small t = small_of(s);
    const auto lookup = [&t](uint32_t p, uint8_t c) -> uint32_t {
        int32_t key = 0;
        const int32_t at = t.slot(p, c, &key);
        return t.keys[at] != -1 ? t.codes[at] : 0;
    };
    uint32_t prefix = s->prefix;
    if (s->next_code < kFullDictionary) {
        for (int32_t i = from; i < length; ++i) {
            const uint8_t c = data[i];
            int32_t key = 0;
            const int32_t at = t.slot(prefix, c, &key);
            if (t.keys[at] != -1) {
                prefix = t.codes[at];
                continue;
            }
            emit(s, w, prefix);
            prefix = c;
            if (s->next_code == kFullDictionary) {
                return code_by_lookup(s, data, i + 1, length, prefix, w, lookup);
            }
            t.keys[at] = key;
            t.codes[at] = static_cast<uint16_t>(s->next_code);
            note_entry(s);
        }
        return prefix;
    }
    return code_by_lookup(s, data, from, length, prefix, w, lookup);
}

void free_state(ugc_lzw_state** state) {
    std::free((*state)->table1);
    std::free((*state)->table2);
    std::free((*state)->table3);
    std::free(*state);
    *state = nullptr;
}

void* zeroed(size_t bytes) {
    void* block = std::calloc(1, bytes);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

ugc_lzw_state* new_small_state() {
    auto* s = static_cast<ugc_lzw_state*>(zeroed(sizeof(ugc_lzw_state)));
    s->width = 9;
    s->largest_code = 511;
    s->next_code = 256;
    s->table1 = zeroed(sizeof(int32_t) * kSmallSlots);
    s->table2 = zeroed(sizeof(uint16_t) * kSmallSlots);
    std::fill_n(static_cast<int32_t*>(s->table1), kSmallSlots, -1);
    return s;
}

} // namespace

void ugc_lzw_rank_bytes(const uint8_t* data, int32_t length, uint8_t order[256]) {
    uint32_t counts[256] = {};
    for (int32_t i = 0; i < length; ++i) {
        ++counts[data[i]];
    }
    for (int v = 0; v < 256; ++v) {
        order[v] = static_cast<uint8_t>(v);
    }
    std::stable_sort(order, order + 256, [&counts](uint8_t a, uint8_t b) { return counts[a] > counts[b]; });
}

void ugc_lzw_init_ranked(ugc_lzw_state** state, const uint8_t* data, int32_t length, int32_t kind) {
    ugc_lzw_state* s = *state;
    if (s == nullptr) {
        s = static_cast<ugc_lzw_state*>(zeroed(sizeof(ugc_lzw_state)));
        s->table1 = zeroed(sizeof(uint16_t) * kDirectEntries);
        s->table2 = zeroed(sizeof(uint16_t) * kHashSlots);
        s->table3 = zeroed(sizeof(uint32_t) * kHashSlots);
        *state = s;
    } else {
        std::memset(s->table1, 0, sizeof(uint16_t) * kDirectEntries);
        std::memset(s->table2, 0, sizeof(uint16_t) * kHashSlots);
        std::memset(s->table3, 0, sizeof(uint32_t) * kHashSlots);
    }
    std::memset(s->ranking, 0, sizeof s->ranking);
    s->width = 9;
    s->largest_code = 511;
    s->next_code = 256;
    s->ranked = 1;
    s->codes_at_16 = 0;
    s->best_ratio = 0;
    if (kind == 2) {
        s->block_mode = 1;
        s->next_code = 257;
    }
    if (kind == 0) {
        for (int i = 0; i < 31; ++i) {
            s->ranking[kDefaultRanking[i]] = static_cast<uint8_t>(i + 1);
        }
    } else {
        uint8_t order[256];
        ugc_lzw_rank_bytes(data, length, order);
        for (int i = 0; i < 31; ++i) {
            s->ranking[order[i]] = static_cast<uint8_t>(i + 1);
        }
    }
}

int32_t ugc_lzw_compress_block(ugc_lzw_state** state, const uint8_t* data, int32_t length, uint8_t** out,
                               int32_t kind) {
    Writer w{*out};
    int32_t from = 0;
    if (*state == nullptr) {
        if (length <= 0) {
            return 0;
        }
        w.byte(0x1F);
        w.byte(0x9D);
        if (length < kRankedMinimum) {
            *state = new_small_state();
            w.byte(0x10);
        } else {
            ugc_lzw_init_ranked(state, data, length, kind);
            w.byte((*state)->block_mode != 0 ? 0x90 : 0x10);
        }
        (*state)->prefix = data[0];
        from = 1;
    } else if ((*state)->ranked != 0 && (*state)->reset_due != 0 && length > kResetMinimum) {
        ugc_lzw_state* s = *state;
        s->reset_due = 0;
        w.two(s->prefix);
        w.two(kClear);
        s->codes_at_16 = (s->codes_at_16 + 2) & 7;
        while (s->codes_at_16 != 0) {
            w.two(0);
            s->codes_at_16 = (s->codes_at_16 + 1) & 7;
        }
        ugc_lzw_init_ranked(state, data, length, 2);
        s->prefix = data[0];
        from = 1;
    }
    ugc_lzw_state* s = *state;
    const int32_t before = w.written;
    s->prefix =
        s->ranked != 0 ? compress_ranked(s, data, from, length, w) : compress_small(s, data, from, length, w);
    if (s->block_mode != 0 && s->next_code == kFullDictionary) {
        const int32_t stored = w.written - before;
        // A block coded wholly from the full dictionary writes nothing: it leaves the ratio alone.
        if (stored > 0) {
            const int32_t ratio = length / stored;
            if (ratio != 0 && ratio >= s->best_ratio) {
                s->best_ratio = ratio;
            } else {
                s->reset_due = 1;
            }
        }
    }
    return w.written;
}

int32_t ugc_lzw_compress_finish(ugc_lzw_state** state, uint8_t* out) {
    if (*state == nullptr) {
        return 0;
    }
    ugc_lzw_state* s = *state;
    Writer w{out};
    emit(s, w, s->prefix);
    if (s->in_group > 0) {
        const int32_t k = s->in_group;
        const int32_t width = static_cast<int32_t>(s->width);
        write_group(s, w);
        if (s->width_due == 0) {
            w.written -= (8 - k) * width / 8;
        }
    }
    free_state(state);
    return w.written;
}
