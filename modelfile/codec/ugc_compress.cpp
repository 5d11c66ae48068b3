/*
 * Turns chapter blocks into coded bytes and back through one of two coders, bound zlib functions
 * or the dictionary coder, chosen by the `zlib` argument of each call. Both directions append to a
 * ugc_out_area and keep their state between calls in a ugc_coder, so a stream must pass the same
 * `zlib` choice from its first block to its finishing call. The area grows through reserve, or
 * through a growth record while the dictionary decoder writes. ugc_coder_release ends whatever
 * stream the earlier calls left open.
 */
#include "modelfile/codec/ugc_compress.h"

#include "coretools/bind.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// With UGC_REFILL_MARGIN added this is exactly one chunk: 129472 + 1600 = 131072. Shorter chapters
// take the plain chunk size.
constexpr int64_t kWholeChapterFrom = 129472;
// The largest length whose sum with the margin still fits an int32_t: 2147482047 + 1600 =
// 2147483647.
constexpr int64_t kWholeChapterUpTo = 2147482047;

// Makes room for `more` bytes past the current length, plus one spare byte for a terminator. On
// failure the area stays as it was, because realloc keeps the old block when it returns null. On
// success `out->bytes` may have moved, so pointers into the area must be taken again.
bool reserve(ugc_out_area* out, int64_t more) {
    const int64_t wanted = int64_t(out->length) + more + 1;
    if (wanted > INT32_MAX) {
        return false;
    }
    if (wanted <= out->capacity) {
        return true;
    }
    // Doubling keeps repeated appends cheap, and the cap keeps the result inside int32_t. With
    // length 100, capacity 120 and 50 more bytes, 151 are wanted and 240 allocated.
    const int64_t capacity =
        std::max<int64_t>(wanted, std::min<int64_t>(int64_t(out->capacity) * 2, INT32_MAX));
    auto* grown = static_cast<uint8_t*>(std::realloc(out->bytes, size_t(capacity)));
    if (grown == nullptr) {
        return false;
    }
    out->bytes = grown;
    out->capacity = int32_t(capacity);
    return true;
}

// The bound zlib functions, looked up once.
struct ZlibHooks {
    int (*compress)(const uint8_t* data, int32_t length, void** state, int32_t chunk, int32_t* produced,
                    char** output, void* pool) = nullptr;
    int (*finish)(void** state, int32_t chunk, int32_t* produced, char** output) = nullptr;
    int (*uncompress)(const uint8_t* data, int32_t length, uint8_t* output, int32_t room, int32_t* produced,
                      int32_t* consumed, int final, int finishing, void** state, void* pool) = nullptr;
};

// The static is filled on the first call and then stays fixed, so a function has to be bound
// before that call to be seen. An unbound one is null, which the callers test before use.
const ZlibHooks& zlib_hooks() {
    static const ZlibHooks hooks{ozm_bound_or_null<decltype(ZlibHooks::compress)>("ozm_zlib_compress"),
                                 ozm_bound_or_null<decltype(ZlibHooks::finish)>("ozm_zlib_compress_finish"),
                                 ozm_bound_or_null<decltype(ZlibHooks::uncompress)>("ozm_zlib_uncompress")};
    return hooks;
}

// The decoder writes from the growth record's offset on; these answer its room and grow it.
size_t growth_room(char* /*buffer*/, void* context) {
    const auto* growth = static_cast<const ugc_uncompress_growth*>(context);
    return size_t(std::max(*growth->capacity - growth->offset, 0));
}

char* growth_grow(char* /*buffer*/, size_t capacity, void* context, void* /*memory*/) {
    if (capacity > size_t(INT32_MAX)) {
        return nullptr;
    }
    return ugc_uncompress_grow(int32_t(capacity), static_cast<ugc_uncompress_growth*>(context));
}

// One call of the decoder, its output appended to `out` in place: the bytes decoded, or -1.
template <typename Decode>
int32_t decode_onto(ugc_out_area* out, Decode decode) {
    // The growth record points at these locals, not at the area's fields. They are written back
    // after the decoder returns, even on failure, because growing may have moved the block and
    // left the area's old pointer dangling.
    char* block = reinterpret_cast<char*>(out->bytes);
    int32_t capacity = out->capacity;
    int32_t produced = out->length;
    ugc_uncompress_growth* growth = ugc_uncompress_alloc_data(&block, nullptr, out->length, &capacity, &produced);
    if (growth == nullptr) {
        return -1;
    }
    char* at = block != nullptr ? block + out->length : nullptr;
    int32_t decoded = decode(&at, growth);
    out->bytes = reinterpret_cast<uint8_t*>(block);
    out->capacity = capacity;
    // The output must end inside the area its growth record made.
    if (decoded > 0 && int64_t(out->length) + decoded >= int64_t(capacity)) {
        // Equality is refused too, since the terminating byte needs a place: length 100 with 50
        // decoded bytes passes at capacity 151 but not at 150.
        dbg_err_crash("ugc_read_buffer_low", "hull breach");
        decoded = -1;
    }
    if (decoded > 0) {
        out->length += decoded;
    }
    freemem(growth);
    return decoded;
}

} // namespace

int32_t ugc_compress(int32_t binary, int32_t zlib, const uint8_t* data, int32_t length, ugc_out_area* out,
                     btk_memmgr* pool, ugc_coder* coder) {
    if (length <= 0) {
        return 0;
    }
    if (zlib != 0) {
        if (zlib_hooks().compress == nullptr) {
            dbg_err_crash("ugc_compress", "not implemented");
            return -1;
        }
        int32_t produced = 0;
        char* output = nullptr;
        // Set before the call, so that ugc_coder_release can end the stream even if this block
        // fails.
        coder->zlib_kind = 1;
        if (zlib_hooks().compress(data, length, &coder->zlib, UGC_CHUNK_SIZE, &produced, &output, pool) !=
                0 ||
            produced < 0 || !ugc_out_area_append(out, output, produced)) {
            return -1;
        }
        return produced;
    }
    // The dictionary coder writes straight into the area and is not told its size, so the room is
    // reserved beforehand: 1000 input bytes reserve 2256.
    if (!reserve(out, 2 * int64_t(length) + 256)) {
        return -1;
    }
    uint8_t* at = out->bytes + out->length;
    const int32_t produced = ugc_lzw_compress_block(&coder->lzw, data, length, &at, binary != 0 ? 1 : 0);
    out->length += produced;
    return produced;
}

int32_t zcfcc_compress_finish(int32_t zlib, ugc_out_area* out, ugc_coder* coder) {
    if (zlib != 0) {
        if (zlib_hooks().finish == nullptr) {
            dbg_err_crash("zcfcc_compress_finish", "not implemented");
            return -1;
        }
        int32_t produced = 0;
        char* output = nullptr;
        const bool failed = zlib_hooks().finish(&coder->zlib, UGC_CHUNK_SIZE, &produced, &output) != 0 ||
                            produced < 0 || !ugc_out_area_append(out, output, produced);
        // Cleared on failure as well, so that ugc_coder_release does not finish the same state
        // again.
        coder->zlib_kind = 0;
        return failed ? -1 : produced;
    }
    if (!reserve(out, 64)) {
        return -1;
    }
    const int32_t produced = ugc_lzw_compress_finish(&coder->lzw, out->bytes + out->length);
    out->length += produced;
    return produced;
}

int32_t ugc_zlib_uncompress(ugc_file* file, int32_t final, const uint8_t* data, int32_t length,
                            ugc_out_area* out, int32_t zlib, ugc_coder* coder) {
    if (zlib != 0) {
        if (zlib_hooks().uncompress == nullptr) {
            dbg_err_crash("ugc_zlib_uncompress", "not implemented");
            return -1;
        }
        void* pool = file != nullptr ? file->pool : nullptr;
        int32_t total = 0;
        coder->zlib_kind = 2;
        // Each round offers at least one chunk of room and goes on where the last round's input
        // stopped. If a later round fails, -1 is returned but the output of earlier rounds stays
        // in the area.
        for (int32_t consumed_all = 0;;) {
            if (!reserve(out, UGC_CHUNK_SIZE)) {
                return -1;
            }
            int32_t produced = 0;
            int32_t consumed = 0;
            // The spare byte is kept out of the room: a new area gets capacity 131073 and offers
            // 131072.
            const int32_t room = out->capacity - out->length - 1;
            if (zlib_hooks().uncompress(data + consumed_all, length - consumed_all, out->bytes + out->length,
                                        room, &produced, &consumed, final, 0, &coder->zlib, pool) != 0 ||
                produced < 0 || consumed < 0 || consumed > length - consumed_all) {
                return -1;
            }
            out->length += produced;
            total += produced;
            consumed_all += consumed;
            // More output waits while the area filled; otherwise the piece is used up.
            if (produced < room && consumed_all >= length) {
                break;
            }
            // A round that took nothing and gave nothing would repeat without end, so it ends the
            // loop even with input left.
            if (produced == 0 && consumed == 0) {
                break;
            }
        }
        return total;
    }
    if (coder->strings == nullptr) {
        coder->strings = static_cast<uint32_t*>(std::calloc(UGC_LZW_STRING_TABLE_ENTRIES, sizeof(uint32_t)));
        if (coder->strings == nullptr) {
            return -1;
        }
    }
    if (length <= 0) {
        return 0;
    }
    return decode_onto(out, [&](char** at, ugc_uncompress_growth* growth) {
        return uncompress_buffer(data, length, at, &coder->decoder, &coder->strings, &coder->pool, growth_room,
                                 growth_grow, growth, nullptr);
    });
}

int32_t ugc_zlib_uncompress_finish(ugc_file* file, ugc_out_area* out, int32_t zlib, ugc_coder* coder) {
    if (zlib != 0) {
        if (zlib_hooks().uncompress == nullptr) {
            dbg_err_crash("ugc_zlib_uncompress", "not implemented");
            return -1;
        }
        int32_t produced = 0;
        int32_t consumed = 0;
        (void)zlib_hooks().uncompress(nullptr, 0, nullptr, 0, &produced, &consumed, 1, 1, &coder->zlib,
                                      file != nullptr ? file->pool : nullptr); // only releases the state
        coder->zlib_kind = 0;
        return 0;
    }
    if (coder->decoder == nullptr) {
        return 0; // nothing was decoded
    }
    return decode_onto(out, [&](char** at, ugc_uncompress_growth* growth) {
        return uncompress_buffer_finish(at, &coder->decoder, &coder->strings, &coder->pool, growth_room,
                                        growth_grow, growth);
    });
}

void ugc_coder_release(ugc_coder* coder) {
    if (coder->lzw != nullptr) {
        uint8_t scratch[64];
        (void)ugc_lzw_compress_finish(&coder->lzw, scratch); // frees the state; the last codes are not wanted
    }
    if (coder->decoder != nullptr) {
        // Starting from a null block, the decoder's tail goes to a throwaway block that is freed
        // at once.
        char* block = nullptr;
        (void)uncompress_buffer_finish(&block, &coder->decoder, &coder->strings, &coder->pool,
                                       ugc_lzw_block_size, ugc_lzw_block_grow, nullptr); // as above
        ugc_lzw_output_free(&block);
    }
    // A zlib stream given up is ended through the hook that made it; its output is not wanted.
    int32_t produced = 0;
    if (coder->zlib_kind == 1 && zlib_hooks().finish != nullptr) {
        char* output = nullptr;
        (void)zlib_hooks().finish(&coder->zlib, UGC_CHUNK_SIZE, &produced, &output);
    } else if (coder->zlib_kind == 2 && zlib_hooks().uncompress != nullptr) {
        int32_t consumed = 0;
        (void)zlib_hooks().uncompress(nullptr, 0, nullptr, 0, &produced, &consumed, 1, 1, &coder->zlib,
                                      nullptr);
    }
    // The string table and the pool go last because finishing the decoder above is still handed
    // both.
    std::free(coder->strings);
    ugc_lzw_pool_put(&coder->pool);
    *coder = ugc_coder{};
}

// `bytes` must not point into the area itself, as reserve may move the block before the copy. An
// empty append succeeds without touching either pointer.
int ugc_out_area_append(ugc_out_area* out, const void* bytes, int32_t length) {
    if (length <= 0) {
        return 1;
    }
    if (!reserve(out, length)) {
        return 0;
    }
    std::memcpy(out->bytes + out->length, bytes, size_t(length));
    out->length += length;
    return 1;
}

void ugc_out_area_free(ugc_out_area* out) {
    std::free(out->bytes);
    *out = ugc_out_area{};
}

// Keeps the addresses of the caller's variables, not their values, so these must outlive the
// record. The output block itself is not allocated here.
ugc_uncompress_growth* ugc_uncompress_alloc_data(char** buffer, ugc_file* file, int32_t offset,
                                                 int32_t* capacity, int32_t* produced) {
    auto* growth = static_cast<ugc_uncompress_growth*>(
        memmgr_getmem_null(file != nullptr ? file->pool : nullptr, int32_t(sizeof(ugc_uncompress_growth))));
    if (growth == nullptr) {
        dbg_err_crash("ugc_uncompress_alloc_data", "couldn't alloc");
        return nullptr;
    }
    *growth = ugc_uncompress_growth{file, offset, buffer, capacity, produced};
    return growth;
}

// `n` is the total wanted from the offset on, not an increase. With offset 100 and n 50 the end is
// 150, so a block with capacity 151 is enough and does not grow.
char* ugc_uncompress_grow(int32_t n, ugc_uncompress_growth* growth) {
    const int64_t end = int64_t(growth->offset) + std::max(n, 0);
    if (end + 1 > INT32_MAX) {
        return nullptr;
    }
    // The area's capacity counts its terminating byte; a block's does not.
    int32_t room = std::max(*growth->capacity - 1, 0);
    if (*growth->buffer == nullptr) {
        room = 0;
    }
    if (room < end && ugc_grow_block(growth->buffer, int32_t(end), nullptr, nullptr, &room) == 0) {
        return nullptr;
    }
    *growth->capacity = room + 1;
    *growth->produced = int32_t(end);
    // Read again through the record, because growing may have replaced the block.
    return *growth->buffer + growth->offset;
}

int32_t ugc_uncompress_size(const ugc_uncompress_growth* growth) {
    return *growth->produced - growth->offset;
}

// A known plain length is read in one piece where that fits: 200000 gives 201600, while 12974528
// and above give the largest size. Without a length the ratio, held to 1..99, counts chunks: 5
// gives 655360, and 99 gives 12976128, which is UGC_LARGEST_READ_SIZE.
int32_t ugc_coded_read_size(int32_t ratio, int64_t plain_length) {
    if (plain_length > 0) {
        if (plain_length < kWholeChapterFrom) {
            return UGC_CHUNK_SIZE;
        }
        if (plain_length <= kWholeChapterUpTo && plain_length + UGC_REFILL_MARGIN < UGC_LARGEST_READ_SIZE) {
            return int32_t(plain_length + UGC_REFILL_MARGIN);
        }
        dbg_info_msg("ugc_start_uncompress_and_crypto", "big tag");
        return UGC_LARGEST_READ_SIZE;
    }
    return std::clamp(ratio, 1, 99) * UGC_CHUNK_SIZE;
}
