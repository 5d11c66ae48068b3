#include "modelfile/codec/ugc_lzw.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

// Every dictionary string is kept whole in the pool, so a code decodes with
// one copy. The string table holds pool offsets rather than pointers: a
// pointer does not fit its 32-bit entry here, and a pool that moves needs no
// fix-up.
struct ugc_lzw_decoder {
    int32_t width;
    int32_t largest_code;
    int32_t codes_counted;
    uint32_t* strings;
    uint32_t block_mode;
    int32_t width16;
    int32_t next_entry;
    uint16_t* codes;
    uint16_t* lengths;
    ugc_lzw_pool* pool;
    uint32_t cursor;
    int32_t ok;
    int32_t last_completed;
    uint8_t partial[16];
    int32_t partial_count;
    int32_t final;
    int32_t largest_width;
    // Header bytes still to come: a stream fed in small pieces may split them.
    int32_t header_left;
};

namespace {

constexpr uint32_t kPoolStart = 0x100000;
constexpr int32_t kClearCode = 256;
constexpr uint32_t kPoolMargin = 65536;
constexpr int32_t kEntries = 65536;
// One pass at width 16 reads at most this many bytes, a code array's worth.
constexpr int32_t kWidePassBytes = 0x20000;
// A pass that filled its code array this far leaves what is left in the input.
constexpr int32_t kFullPass = 65521;

std::mutex pool_list_lock;
std::vector<ugc_lzw_pool*>& pool_list() {
    static auto* list = new std::vector<ugc_lzw_pool*>(); // lives as long as the process
    return *list;
}

struct Output {
    char** buffer;
    size_t at;
    ugc_lzw_capacity_fn capacity;
    ugc_lzw_grow_fn grow;
    void* context;
    void* memory;
    size_t have;

    Output(char** out, ugc_lzw_capacity_fn capacity_fn, ugc_lzw_grow_fn grow_fn, void* context_word,
           void* memory_word)
        : buffer(out), at(0), capacity(capacity_fn), grow(grow_fn), context(context_word),
          memory(memory_word), have(*out != nullptr ? capacity_fn(*out, context_word) : 0) {}

    // Room for `length` more bytes before the buffer's last byte.
    bool room(size_t length) {
        if (at + length + 1 < have) {
            return true;
        }
        const double wanted = std::max((double(have) + 4.0) * 1.25, 10.0 * double(length));
        char* grown = grow(*buffer, size_t(wanted) + 1, context, memory);
        if (grown == nullptr) {
            return false;
        }
        *buffer = grown;
        have = capacity(*buffer, context);
        return at + length + 1 < have;
    }
};

void fail(ugc_lzw_decoder* d) {
    d->ok = 0;
    d->partial_count = 0;
    dbg_err_crash("uncompress_buffer", "bad things happened");
}

bool pool_room(ugc_lzw_pool* pool, uint32_t cursor, uint32_t length) {
    const size_t limit = pool->capacity - kPoolMargin;
    if (size_t(cursor) + length < limit) {
        return true;
    }
    const size_t overrun = size_t(cursor) + length - limit;
    const size_t grown = std::max(pool->capacity + 2 * overrun, pool->capacity + pool->capacity / 2) + 1;
    auto* bytes = static_cast<uint8_t*>(std::realloc(pool->bytes, grown));
    if (bytes == nullptr) {
        return false;
    }
    pool->bytes = bytes;
    pool->capacity = grown;
    return true;
}

// The reader's side of a CLEAR: the next codes are 9 bits wide again.
void narrow_after_clear(ugc_lzw_decoder* d) {
    d->width = 9;
    d->largest_code = 511;
    d->codes_counted = 256;
    d->width16 = 0;
}

void reset_dictionary(ugc_lzw_decoder* d) {
    narrow_after_clear(d);
    d->next_entry = 257;
    d->cursor = 256;
    d->last_completed = 0;
    std::fill(d->strings + 256, d->strings + UGC_LZW_STRING_TABLE_ENTRIES, 0u);
    std::fill(d->lengths + 256, d->lengths + kEntries, uint16_t(0));
}

// The eight codes of one group of W bytes, packed least significant bit first.
template <int W>
void unpack_group(const uint8_t* group, uint16_t* out) {
    // The group's bytes with room for a four-byte load at each code.
    uint8_t bits[W + 4] = {};
    std::memcpy(bits, group, size_t(W));
    constexpr uint32_t kMask = (1u << W) - 1;
    for (int i = 0; i < 8; ++i) {
        uint32_t word = 0;
        std::memcpy(&word, bits + ((i * W) >> 3), sizeof word);
        out[i] = static_cast<uint16_t>((word >> ((i * W) & 7)) & kMask);
    }
}

void unpack(const uint8_t* group, int32_t width, uint16_t* out) {
    switch (width) {
    case 9: unpack_group<9>(group, out); break;
    case 10: unpack_group<10>(group, out); break;
    case 11: unpack_group<11>(group, out); break;
    case 12: unpack_group<12>(group, out); break;
    case 13: unpack_group<13>(group, out); break;
    case 14: unpack_group<14>(group, out); break;
    case 15: unpack_group<15>(group, out); break;
    default: unpack_group<16>(group, out); break;
    }
}

// After a whole group of eight codes at `codes[0..7]`: counts them, finds a
// CLEAR and grows the width. The codes of the group that stand, and whether
// the pass ends after it.
int32_t after_group(ugc_lzw_decoder* d, const uint16_t* codes, bool* ends) {
    int32_t kept = 8;
    const int32_t before = d->codes_counted;
    const bool widens = before + 8 > d->largest_code && d->width < d->largest_width;
    if (widens) {
        // The codes past the point where the count passed the largest code are filler.
        kept = d->largest_code + 1 - before;
    }
    if (d->block_mode != 0) {
        for (int32_t i = 0; i < kept; ++i) {
            if (codes[i] == kClearCode) {
                narrow_after_clear(d);
                *ends = true;
                return i + 1;
            }
        }
    }
    if (widens) {
        d->codes_counted = d->largest_code + 1;
        ++d->width;
        d->largest_code = (1 << d->width) - 1;
        if (d->width == 16) {
            d->width16 = 1;
            *ends = true;
        }
    } else {
        d->codes_counted = before + 8;
    }
    return kept;
}

} // namespace

// One pass of codes from the input into the state's code array: the number
// of codes, the input moved past what they used.
int32_t ugc_lzw_read_codes(ugc_lzw_decoder* d, const uint8_t** input, int32_t* length) {
    uint16_t* const codes = d->codes;
    const uint8_t* in = *input;
    int32_t left = *length;
    int32_t count = 0;
    bool ends = false;
    if (d->partial_count > 0) {
        const int32_t n = d->width;
        if (d->final != 0) {
            // The coder's last group stops short: it holds as many codes as its bits allow.
            const int32_t held = d->partial_count * 8 / n;
            uint8_t group[16] = {};
            std::memcpy(group, d->partial, size_t(d->partial_count));
            uint16_t all[8];
            unpack(group, n, all);
            std::copy(all, all + held, codes);
            d->partial_count = 0;
            *length = 0;
            return held;
        }
        const int32_t take = std::min(n - d->partial_count, left);
        std::memcpy(d->partial + d->partial_count, in, size_t(take));
        d->partial_count += take;
        *input = in + take;
        *length = left - take;
        if (d->partial_count < n) {
            return 0;
        }
        d->partial_count = 0;
        unpack(d->partial, n, codes);
        return after_group(d, codes, &ends);
    }
    if (d->width16 == 0) {
        while (!ends && left >= d->width && count + 8 <= kEntries) {
            const int32_t n = d->width;
            unpack(in, n, codes + count);
            in += n;
            left -= n;
            count += after_group(d, codes + count, &ends);
        }
    } else {
        int32_t bytes = std::min(left, kWidePassBytes);
        bytes -= d->block_mode != 0 ? bytes % 16 : bytes % 2;
        int32_t i = 0;
        for (; i < bytes / 2; ++i) {
            codes[i] = static_cast<uint16_t>(in[2 * i] | in[2 * i + 1] << 8);
            if (d->block_mode != 0 && codes[i] == kClearCode) {
                ends = true;
                break;
            }
        }
        if (ends) {
            // The rest of the group of eight codes is filler.
            count = i + 1;
            bytes = ((i + 8) / 8) * 16;
            narrow_after_clear(d);
        } else {
            count = i;
        }
        in += bytes;
        left -= bytes;
    }
    if (!ends && left > 0 && left <= d->width && count < kFullPass) {
        std::memcpy(d->partial, in, size_t(left));
        d->partial_count = left;
        in += left;
        left = 0;
    }
    *input = in;
    *length = left;
    return count;
}

namespace {

// Strings of at most this many bytes are copied as one fixed-size block when
// both sides have that much room.
constexpr uint32_t kShortCopy = 16;

inline void copy_string(uint8_t* to, const uint8_t* from, uint32_t length) {
    if (length <= kShortCopy) {
        uint8_t block[kShortCopy];
        std::memcpy(block, from, kShortCopy);
        std::memcpy(to, block, kShortCopy);
    } else {
        std::memcpy(to, from, length);
    }
}

// Decodes the pass's codes in order; false for an undecodable code or a
// buffer that could not grow. The state the loop works on is held in
// locals: the bytes it writes could otherwise stand for any of it.
bool translate(ugc_lzw_decoder* d, int32_t count, Output& out) {
    const uint16_t* const codes = d->codes;
    uint32_t* const table = d->strings;
    uint16_t* const lengths = d->lengths;
    ugc_lzw_pool* const pool = d->pool;
    int32_t next_entry = d->next_entry;
    uint32_t cursor = d->cursor;
    uint8_t* bytes = pool->bytes;
    size_t pool_limit = pool->capacity - kPoolMargin;
    auto* to = reinterpret_cast<uint8_t*>(*out.buffer);
    size_t at = out.at;
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t code = codes[i];
        if (d->block_mode != 0 && code == kClearCode) {
            reset_dictionary(d);
            next_entry = d->next_entry;
            cursor = d->cursor;
            break;
        }
        const uint32_t length = lengths[code];
        if (length == 0) {
            ok = false;
            break;
        }
        if (at + length + 1 >= out.have) {
            out.at = at;
            if (!out.room(length)) {
                ok = false;
                break;
            }
            to = reinterpret_cast<uint8_t*>(*out.buffer);
        }
        uint8_t* const target = to + at;
        const bool short_fits = at + kShortCopy < out.have;
        if (next_entry < kEntries) {
            if (size_t(cursor) + length >= pool_limit) {
                if (!pool_room(pool, cursor, length)) {
                    ok = false;
                    break;
                }
                bytes = pool->bytes;
                pool_limit = pool->capacity - kPoolMargin;
            }
            const uint32_t from = table[code];
            table[next_entry] = cursor;
            lengths[next_entry] = static_cast<uint16_t>(length + 1);
            ++next_entry;
            // The code may name the entry just made, whose last byte is the one at the cursor.
            if (from + length <= cursor) {
                copy_string(bytes + cursor, bytes + from, length);
            } else {
                std::memmove(bytes + cursor, bytes + from, length);
            }
            if (short_fits) {
                copy_string(target, bytes + cursor, length);
            } else {
                std::memcpy(target, bytes + cursor, length);
            }
            cursor += length;
            // The provisional last byte of the new entry: the next string's first byte replaces it.
            bytes[cursor] = bytes[cursor - length];
        } else {
            const uint8_t* const from = bytes + table[code];
            if (short_fits) {
                copy_string(target, from, length);
            } else {
                std::memcpy(target, from, length);
            }
            if (d->last_completed == 0) {
                d->last_completed = 1;
                bytes[cursor] = *from;
            }
        }
        at += length;
    }
    d->next_entry = next_entry;
    d->cursor = cursor;
    out.at = at;
    return ok;
}

// Passes while input is left or, in the finishing call, a partial group waits.
int32_t decode(const uint8_t* data, int32_t length, ugc_lzw_decoder* d, Output& out) {
    while (length > 0 || (d->final != 0 && d->partial_count > 0)) {
        const int32_t count = ugc_lzw_read_codes(d, &data, &length);
        if (!translate(d, count, out)) {
            fail(d);
            return -1;
        }
    }
    return static_cast<int32_t>(out.at);
}

ugc_lzw_decoder* new_decoder(void* memory) {
    auto* manager = static_cast<btk_memmgr*>(memory);
    auto* d = static_cast<ugc_lzw_decoder*>(memmgr_getmem(manager, int32_t(sizeof(ugc_lzw_decoder))));
    d->codes = static_cast<uint16_t*>(memmgr_getmem(manager, kEntries * int32_t(sizeof(uint16_t))));
    d->lengths = static_cast<uint16_t*>(memmgr_getmem(manager, kEntries * int32_t(sizeof(uint16_t))));
    if (d->codes == nullptr || d->lengths == nullptr) {
        freemem(d->codes);
        freemem(d->lengths);
        freemem(d);
        throw std::bad_alloc();
    }
    d->ok = 1;
    d->header_left = 3;
    return d;
}

// The flags byte: block mode and the largest width (above 16 counts as 16).
void start_stream(ugc_lzw_decoder* d, uint8_t flags) {
    d->block_mode = flags & 0x80;
    d->largest_width = std::clamp(flags & 0x1F, 9, 16);
    reset_dictionary(d);
    if (d->block_mode == 0) {
        d->next_entry = 256;
        d->codes_counted = 255;
    }
    for (uint32_t v = 0; v < 256; ++v) {
        d->pool->bytes[v] = static_cast<uint8_t>(v);
        d->strings[v] = v;
        d->lengths[v] = 1;
    }
}

} // namespace

void ugc_lzw_pool_get(ugc_lzw_pool** pool) {
    {
        std::lock_guard<std::mutex> hold(pool_list_lock);
        auto& list = pool_list();
        if (!list.empty()) {
            *pool = list.back();
            list.pop_back();
            return;
        }
    }
    auto* made = new ugc_lzw_pool{static_cast<uint8_t*>(std::malloc(kPoolStart)), kPoolStart};
    if (made->bytes == nullptr) {
        delete made;
        throw std::bad_alloc();
    }
    *pool = made;
}

void ugc_lzw_pool_put(ugc_lzw_pool** pool) {
    if (*pool == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(pool_list_lock);
    pool_list().push_back(*pool);
    *pool = nullptr;
}

int32_t uncompress_buffer(const uint8_t* data, int32_t length, char** out, ugc_lzw_decoder** state,
                          uint32_t** string_table, ugc_lzw_pool** pool, ugc_lzw_capacity_fn capacity,
                          ugc_lzw_grow_fn grow, void* context, void* memory) {
    if (*state == nullptr) {
        if (string_table == nullptr || *string_table == nullptr) {
            dbg_err_crash("uncompress_buffer", "Invalid args");
            return -1;
        }
        if (*pool == nullptr) {
            ugc_lzw_pool_get(pool);
        }
        *state = new_decoder(memory);
    }
    ugc_lzw_decoder* d = *state;
    if (d->ok == 0) {
        dbg_err_crash("uncompress_buffer", "bad things happened");
        return -1;
    }
    d->strings = *string_table;
    d->pool = *pool;
    // The magic bytes are not checked; the third byte holds the flags.
    for (; d->header_left > 0 && length > 0; ++data, --length) {
        if (--d->header_left == 0) {
            start_stream(d, data[0]);
        }
    }
    if (d->header_left > 0) {
        return 0;
    }
    Output sink(out, capacity, grow, context, memory);
    return decode(data, length, d, sink);
}

int32_t uncompress_buffer_finish(char** out, ugc_lzw_decoder** state, uint32_t** string_table,
                                 ugc_lzw_pool** pool, ugc_lzw_capacity_fn capacity, ugc_lzw_grow_fn grow,
                                 void* context) {
    ugc_lzw_decoder* d = *state;
    if (d == nullptr) {
        return 0;
    }
    int32_t result = 0;
    if (d->ok != 0 && d->header_left == 0 && d->partial_count > 0) {
        d->strings = *string_table;
        d->pool = *pool;
        d->final = 1;
        Output sink(out, capacity, grow, context, nullptr);
        result = decode(nullptr, 0, d, sink);
    }
    freemem(d->codes);
    freemem(d->lengths);
    freemem(d);
    *state = nullptr;
    ugc_lzw_pool_put(pool);
    return result;
}

size_t ugc_lzw_block_size(char* buffer, void* /*context*/) {
    return buffer == nullptr ? 0 : size_t(getmem_size(buffer));
}

char* ugc_lzw_block_grow(char* buffer, size_t capacity, void* /*context*/, void* memory) {
    if (capacity > size_t(INT32_MAX)) {
        return nullptr;
    }
    if (buffer == nullptr) {
        return static_cast<char*>(memmgr_getmem_null(static_cast<btk_memmgr*>(memory), int32_t(capacity)));
    }
    return static_cast<char*>(relocmem(buffer, int32_t(capacity)));
}

void ugc_lzw_output_free(char** buffer) {
    freemem_and_clear(buffer);
}
