#include "modelfile/codec/ugc_lzw.h"

#include "coretools/dbg_err.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

// Every dictionary string is kept whole in the pool, so a code decodes with
// one copy. The string table holds pool offsets rather than pointers: a pool
// that moves needs no fix-up, and the table keeps its 32-bit entries here.
struct ugc_lzw_decoder {
    int32_t width;
    int32_t largest_code;
    int32_t codes_counted;
    uint32_t block_mode;
    int32_t next_entry;
    int32_t entry_limit;
    uint16_t* lengths;
    uint32_t cursor;
    int32_t ok;
    int32_t last_completed;
    uint8_t partial[16];
    int32_t partial_count;
    int32_t largest_width;
    // Header bytes still to come: a stream fed in small pieces may split them.
    int32_t header_left;
};

namespace {

constexpr uint32_t kPoolStart = 0x100000;
constexpr int32_t kClearCode = 256;
constexpr uint32_t kPoolMargin = 65536;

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

    bool room(size_t length) {
        if (at + length < have) {
            return true;
        }
        const double wanted = std::max((double(have) + 4.0) * 1.25, 10.0 * double(length));
        char* grown = grow(*buffer, size_t(wanted) + 1, context, memory);
        if (grown == nullptr) {
            return false;
        }
        *buffer = grown;
        have = capacity(*buffer, context);
        return at + length < have;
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

void reset_dictionary(ugc_lzw_decoder* d, uint32_t* table) {
    d->next_entry = 257;
    d->cursor = 256;
    d->width = 9;
    d->largest_code = 511;
    d->codes_counted = 256;
    d->last_completed = 0;
    std::fill(table + 256, table + UGC_LZW_STRING_TABLE_ENTRIES, 0u);
    std::fill(d->lengths + 256, d->lengths + 65536, uint16_t(0));
}

enum class Group { Done, Ended, Failed };

// Strings of at most this many bytes are copied as one fixed-size block; the
// output and the pool keep that much room past what a string needs.
constexpr uint32_t kShortCopy = 16;

// Copies `length` bytes; a short string as one block read whole before it is
// written, so the bytes past it that it carries along need only be in bounds.
inline void copy_string(uint8_t* to, const uint8_t* from, uint32_t length) {
    if (length <= kShortCopy) {
        uint8_t block[kShortCopy];
        std::memcpy(block, from, kShortCopy);
        std::memcpy(to, block, kShortCopy);
    } else {
        std::memcpy(to, from, length);
    }
}

// The first `codes` codes of one group of `width` bytes, packed least significant bit first.
void ugc_lzw_read_codes(const uint8_t* group, int32_t width, int32_t codes, uint32_t* out) {
    // The group's bytes with room for a four-byte load at each code.
    uint8_t bits[20] = {};
    std::memcpy(bits, group, size_t(width));
    const uint32_t mask = (1u << width) - 1;
    for (int32_t i = 0; i < codes; ++i) {
        const int32_t bit = i * width;
        uint32_t word = 0;
        std::memcpy(&word, bits + (bit >> 3), sizeof word);
        out[i] = (word >> (bit & 7)) & mask;
    }
}

// Decodes up to `codes` codes of one group; Ended when the width changed or a
// CLEAR came, after which the rest of the group is the coder's filler. The
// state the loop works on is held in locals: the bytes it writes could
// otherwise stand for any of it.
Group decode_group(ugc_lzw_decoder* d, uint32_t* table, ugc_lzw_pool* pool, Output& out, const uint8_t* group,
                   int32_t codes) {
    const int32_t width = d->width;
    const bool block_mode = d->block_mode != 0;
    const bool can_widen = d->width < d->largest_width;
    const int32_t largest = d->largest_code;
    const int32_t entry_limit = d->entry_limit;
    uint16_t* const lengths = d->lengths;
    int32_t next_entry = d->next_entry;
    int32_t counted = d->codes_counted;
    uint32_t cursor = d->cursor;
    uint8_t* bytes = pool->bytes;
    size_t pool_limit = pool->capacity - kPoolMargin;
    auto* to = reinterpret_cast<uint8_t*>(*out.buffer);
    size_t at = out.at;
    // The group's codes do not depend on what they decode to: their entries
    // are fetched together rather than one miss after the other.
    uint32_t group_codes[8];
    ugc_lzw_read_codes(group, width, codes, group_codes);
    for (int32_t i = 0; i < codes; ++i) {
        __builtin_prefetch(lengths + group_codes[i]);
        __builtin_prefetch(table + group_codes[i]);
    }
    Group result = Group::Done;
    for (int32_t i = 0; i < codes; ++i) {
        const uint32_t code = group_codes[i];
        if (block_mode && code == kClearCode) {
            d->next_entry = next_entry;
            d->cursor = cursor;
            out.at = at;
            reset_dictionary(d, table);
            return Group::Ended;
        }
        const uint32_t length = lengths[code];
        if (length == 0) {
            result = Group::Failed;
            break;
        }
        if (at + length + kShortCopy >= out.have) {
            out.at = at;
            if (!out.room(length + kShortCopy)) {
                result = Group::Failed;
                break;
            }
            to = reinterpret_cast<uint8_t*>(*out.buffer);
        }
        if (next_entry < entry_limit) {
            if (size_t(cursor) + length + kShortCopy >= pool_limit) {
                if (!pool_room(pool, cursor, length + kShortCopy)) {
                    result = Group::Failed;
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
            copy_string(to + at, bytes + cursor, length);
            cursor += length;
            bytes[cursor] = bytes[cursor - length];
        } else {
            copy_string(to + at, bytes + table[code], length);
            if (d->last_completed == 0) {
                d->last_completed = 1;
                bytes[cursor] = bytes[table[code]];
            }
        }
        at += length;
        ++counted;
        if (counted > largest && can_widen) {
            // Counted code by code, the count stands at the old largest code plus 1.
            ++d->width;
            d->largest_code = (1 << d->width) - 1;
            result = Group::Ended;
            break;
        }
    }
    d->next_entry = next_entry;
    d->codes_counted = counted;
    d->cursor = cursor;
    out.at = at;
    return result;
}

ugc_lzw_decoder* new_decoder() {
    auto* d = static_cast<ugc_lzw_decoder*>(std::calloc(1, sizeof(ugc_lzw_decoder)));
    if (d == nullptr) {
        throw std::bad_alloc();
    }
    d->lengths = static_cast<uint16_t*>(std::calloc(65536, sizeof(uint16_t)));
    if (d->lengths == nullptr) {
        std::free(d);
        throw std::bad_alloc();
    }
    d->ok = 1;
    d->header_left = 3;
    return d;
}

// The flags byte: block mode and the largest width (above 16 counts as 16).
void start_stream(ugc_lzw_decoder* d, uint8_t flags, uint32_t* table, ugc_lzw_pool* pool) {
    d->block_mode = flags & 0x80;
    d->largest_width = std::clamp(flags & 0x1F, 9, 16);
    d->entry_limit = 1 << d->largest_width;
    reset_dictionary(d, table);
    if (d->block_mode == 0) {
        d->next_entry = 256;
        d->codes_counted = 255;
    }
    for (uint32_t v = 0; v < 256; ++v) {
        pool->bytes[v] = static_cast<uint8_t>(v);
        table[v] = v;
        d->lengths[v] = 1;
    }
}

int32_t decode(const uint8_t* data, int32_t length, bool final, ugc_lzw_decoder* d, uint32_t* table,
               ugc_lzw_pool* pool, Output& out) {
    int32_t at = 0;
    for (;;) {
        const int32_t width = d->width;
        const uint8_t* group = nullptr;
        int32_t codes = 8;
        if (d->partial_count > 0) {
            const int32_t need = width - d->partial_count;
            const int32_t take = std::min(need, length - at);
            if (take > 0) {
                std::memcpy(d->partial + d->partial_count, data + at, size_t(take));
            }
            d->partial_count += take;
            at += take;
            if (d->partial_count < width) {
                if (!final) {
                    break;
                }
                codes = d->partial_count * 8 / width;
            }
            group = d->partial;
            d->partial_count = 0;
        } else if (length - at >= width) {
            group = data + at;
            at += width;
        } else {
            if (length > at) {
                std::memcpy(d->partial, data + at, size_t(length - at));
                d->partial_count = length - at;
                at = length;
                if (final) {
                    continue;
                }
            }
            break;
        }
        if (decode_group(d, table, pool, out, group, codes) == Group::Failed) {
            fail(d);
            return -1;
        }
        if (codes < 8) {
            break;
        }
    }
    return static_cast<int32_t>(out.at);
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
        *state = new_decoder();
    }
    ugc_lzw_decoder* d = *state;
    if (d->ok == 0) {
        dbg_err_crash("uncompress_buffer", "bad things happened");
        return -1;
    }
    // The magic bytes are not checked; the third byte holds the flags.
    for (; d->header_left > 0 && length > 0; ++data, --length) {
        if (--d->header_left == 0) {
            start_stream(d, data[0], *string_table, *pool);
        }
    }
    if (d->header_left > 0) {
        return 0;
    }
    Output sink(out, capacity, grow, context, memory);
    return decode(data, length, false, *state, *string_table, *pool, sink);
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
        Output sink(out, capacity, grow, context, nullptr);
        result = decode(nullptr, 0, true, d, *string_table, *pool, sink);
    }
    std::free(d->lengths);
    std::free(d);
    *state = nullptr;
    ugc_lzw_pool_put(pool);
    return result;
}

namespace {

// A block of ugc_lzw_block_grow: its capacity in front of the bytes.
constexpr size_t kBlockHeader = 16;

size_t* block_header(char* buffer) {
    return reinterpret_cast<size_t*>(buffer - kBlockHeader);
}

} // namespace

size_t ugc_lzw_block_size(char* buffer, void* /*context*/) {
    return buffer == nullptr ? 0 : *block_header(buffer);
}

char* ugc_lzw_block_grow(char* buffer, size_t capacity, void* /*context*/, void* /*memory*/) {
    void* base = buffer == nullptr ? nullptr : block_header(buffer);
    auto* grown = static_cast<char*>(std::realloc(base, capacity + kBlockHeader));
    if (grown == nullptr) {
        return nullptr;
    }
    *reinterpret_cast<size_t*>(grown) = capacity;
    return grown + kBlockHeader;
}

void ugc_lzw_output_free(char** buffer) {
    if (*buffer != nullptr) {
        std::free(block_header(*buffer));
        *buffer = nullptr;
    }
}
