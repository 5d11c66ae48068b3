#include "modelfile/codec/ugc_chapter_pipeline.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "modelfile/codec/internal/ugc_records.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The format's one-byte scrambling mask.
constexpr uint8_t kXorMask = 0xA5;
constexpr double kGiveUpRatio = 0.9;

using ugc_records::compressed_kind;
using ugc_records::enciphered_kind;
using ugc_records::get_le32;
using ugc_records::put_le32;

int32_t store_record(const ugc_pipeline* p, const uint8_t* bytes, int32_t length, int32_t plain, int last,
                     ugc_store_fn store, void* context) {
    if (p->framed_by_store) {
        return store(context, bytes, length, last);
    }
    std::vector<uint8_t> record(size_t(length) + UGCD_PREFIX_SIZE);
    record[0] = static_cast<uint8_t>(ugc_records::kMarker | (last ? ugc_records::kLastBit : 0));
    put_le32(record.data() + 1, uint32_t(plain));
    put_le32(record.data() + 5, uint32_t(length));
    std::memcpy(record.data() + UGCD_PREFIX_SIZE, bytes, size_t(length));
    return store(context, record.data(), int32_t(record.size()), last);
}

// Enciphers whole blocks in place; the bit count answered must be theirs.
bool cipher_blocks(ugc_pipeline* p, uint8_t* bytes, int32_t length, bool decrypting) {
    const int32_t blocks = length / 16 * 16;
    if (blocks == 0) {
        return true;
    }
    std::vector<uint8_t> out(static_cast<size_t>(blocks));
    const int32_t done = decrypting
                             ? ugc_twofish_block_decrypt(&p->cipher, &p->key, bytes, blocks * 8, out.data())
                             : ugc_twofish_block_encrypt(&p->cipher, &p->key, bytes, blocks * 8, out.data());
    if (done != blocks * 8) {
        return false;
    }
    std::memcpy(bytes, out.data(), size_t(blocks));
    return true;
}

// An area of `bytes` when it has none yet.
bool make_area(ugc_out_area* area, int32_t bytes) {
    if (area->bytes != nullptr) {
        return true;
    }
    area->bytes = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
    area->capacity = area->bytes != nullptr ? bytes : 0;
    area->length = 0;
    return area->bytes != nullptr;
}

std::mutex open_files_lock;
std::vector<ugc_file*>& open_files() {
    static auto* files = new std::vector<ugc_file*>(); // lives as long as the process
    return *files;
}

} // namespace

int32_t ugc_xor_scramble(uint8_t* buffer, int32_t length, int32_t skip) {
    for (int32_t i = std::max(skip, 0); i < length; ++i) {
        buffer[i] ^= kXorMask;
    }
    return length;
}

int32_t ugc_pipeline_start(ugc_pipeline* p, const ugc_chapter_coding* coding, int decrypting) {
    std::memset(p, 0, sizeof *p);
    return ugc_pipeline_key(p, coding, decrypting);
}

int32_t ugc_pipeline_key(ugc_pipeline* p, const ugc_chapter_coding* coding, int decrypting) {
    // The state's buffers and what it was made for outlive a new chapter's start.
    ugc_out_area output = p->output;
    ugc_out_area pending = p->pending;
    const int32_t mode = p->mode;
    const int32_t chunk_size = p->chunk_size;
    const int32_t decompressing = p->decompressing;
    pfa* target = p->target;
    ugc_file* owner = p->owner;
    ugc_coder_release(&p->coder);
    std::memset(p, 0, sizeof *p);
    p->output = output;
    p->output.length = 0;
    p->pending = pending;
    p->pending.length = 0;
    p->mode = mode;
    p->chunk_size = chunk_size;
    p->decompressing = decompressing;
    p->target = target;
    p->owner = owner;
    p->coding = *coding;
    p->compressing = compressed_kind(coding->kind) ? 1 : 0;
    p->first_buffer = 1;
    p->skip4 = 1;
    if (enciphered_kind(coding->kind)) {
        const int32_t bits = coding->key_bytes * 8;
        if (ugc_twofish_key_setup(&p->key, decrypting ? UGC_TWOFISH_DECRYPT : UGC_TWOFISH_ENCRYPT, bits,
                                  nullptr) != 1 ||
            ugc_twofish_cipher_init(&p->cipher, UGC_TWOFISH_MODE_ECB, nullptr) != 1) {
            return 0;
        }
        std::memcpy(p->key.key32, coding->key, size_t(coding->key_bytes));
        ugc_twofish_make_key(&p->key);
        p->cipher_active = 1;
    }
    return 1;
}

void ugc_pipeline_end(ugc_pipeline* p) {
    ugc_coder_release(&p->coder);
    ugc_out_area_free(&p->output);
    ugc_out_area_free(&p->pending);
    // The key schedule and the chapter key must not outlive the chapter in memory.
    volatile uint8_t* bytes = reinterpret_cast<volatile uint8_t*>(p);
    for (size_t i = 0; i < sizeof *p; ++i) {
        bytes[i] = 0;
    }
}

int32_t ugc_compress_state_alloc(ugc_pipeline** slot, btk_memmgr* pool, int with_cipher) {
    if (*slot == nullptr) {
        *slot = static_cast<ugc_pipeline*>(memmgr_getmem_null(pool, int32_t(sizeof(ugc_pipeline))));
        if (*slot == nullptr) {
            return 0;
        }
        std::memset(*slot, 0, sizeof **slot);
    }
    ugc_pipeline* p = *slot;
    if (!make_area(&p->output, UGC_PIPELINE_BUFFER) || (with_cipher != 0 && !make_area(&p->pending, UGC_CIPHER_BUFFER))) {
        return 0;
    }
    p->first_buffer = 1;
    p->skip4 = 1;
    p->decompressing = 0;
    p->carry_count = 0;
    return 1;
}

void ugc_compress_state_free(ugc_pipeline** slot) {
    if (*slot == nullptr) {
        return;
    }
    ugc_pipeline_end(*slot);
    freemem(*slot);
    *slot = nullptr;
}

int32_t ugc_start_compress(ugc_file* file, pfa* stream) {
    if (ugc_compress_state_alloc(&file->pipeline, file->pool, 0) == 0) {
        ugc_compress_state_free(&file->pipeline);
        return 0;
    }
    ugc_pipeline* p = file->pipeline;
    p->mode = UGC_PIPELINE_WRITING;
    p->chunk_size = UGC_CHUNK_SIZE;
    p->target = stream;
    p->owner = file;
    file->compressing = 1;
    return 1;
}

void ugc_stop_compress(ugc_file* file) {
    file->compressing = 0;
    ugc_compress_state_free(&file->pipeline);
}

int32_t ugc_start_uncompress_and_crypto(ugc_file* file, int32_t ratio, int64_t plain_length) {
    ugc_flush_before_read(file);
    if (ugc_compress_state_alloc(&file->pipeline, file->pool, 1) == 0) {
        ugc_stop_compress(file);
        return 0;
    }
    ugc_pipeline* p = file->pipeline;
    p->mode = 0;
    p->target = nullptr;
    p->owner = file;
    p->chunk_size = UGC_CHUNK_SIZE;
    p->decompressing = ratio > 0 ? 1 : 0;
    file->compressing = 1;
    (void)ugc_set_read_size(file, ugc_coded_read_size(ratio, plain_length)); // a file without a buffer keeps none
    return 1;
}

int32_t ugc_pipeline_kind(const ugc_pipeline* p) {
    if (!p->gave_up) {
        return p->coding.kind;
    }
    return enciphered_kind(p->coding.kind) ? 3 : 1;
}

int32_t ugc_write_pipeline(ugc_pipeline* p, const uint8_t* data, int32_t length, int last, ugc_store_fn store,
                           void* context) {
    p->plain_bytes += length;
    const bool deflate = p->coding.kind == 5 || p->coding.kind == 6;
    // A plain chapter, or one whose compression was given up without a cipher.
    if (!p->compressing && !enciphered_kind(p->coding.kind)) {
        return length > 0 ? store(context, data, length, last) : 0;
    }
    ugc_out_area& out = p->output;
    out.length = 0;
    if (p->carry_count > 0) {
        if (!ugc_out_area_append(&out, p->carry, p->carry_count)) {
            return UGC_FAILURE;
        }
        p->carry_count = 0;
    }
    if (p->compressing) {
        // The owner's write buffer is compressed as the file's; other bytes as given.
        ugc_file* owner = p->owner;
        const bool owners_buffer = owner != nullptr && p->mode == UGC_PIPELINE_WRITING &&
                                   data == reinterpret_cast<const uint8_t*>(owner->buffer.data()) &&
                                   length == owner->offset;
        if ((owners_buffer ? ugc_compress_buffer(owner, &p->coder)
                           : ugc_compress(p->coding.binary, deflate, data, length, &out,
                                          owner != nullptr ? owner->pool : nullptr, &p->coder)) < 0 ||
            (last && (owners_buffer ? zcfcc_compress_finish(owner)
                                    : zcfcc_compress_finish(deflate, &out, &p->coder)) < 0)) {
            return UGC_FAILURE;
        }
        if (p->first_buffer) {
            p->first_buffer = 0;
            if (double(out.length) > kGiveUpRatio * double(length)) {
                ugc_coder_release(&p->coder);
                p->compressing = 0;
                p->gave_up = 1;
                if (p->cipher_active && !last && length < UGC_CIPHER_CHUNK) {
                    // The chapter is stored again from its start, uncompressed.
                    p->first_buffer = 1;
                    p->plain_bytes -= length;
                    return UGC_WRITE_AGAIN_PLAIN;
                }
                if (!p->cipher_active) {
                    return length > 0 ? store(context, data, length, last) : 0;
                }
                out.length = 0;
            } else if (out.length > 0) {
                p->best_ratio = std::max(p->best_ratio, int32_t(length / out.length + 1));
            }
            if (!p->gave_up && p->report_sizes) {
                dbg_info_msg("ugc_actually_write", "count is %d", out.length);
            }
        }
    }
    if (!p->compressing) {
        const int32_t at = out.length;
        if (!ugc_out_area_append(&out, data, length)) {
            return UGC_FAILURE;
        }
        if (!p->coding.continuous) {
            ugc_xor_scramble(out.bytes + at, out.length - at, p->skip4 && at == 0 ? 4 : 0);
        }
    }
    if (!p->cipher_active) {
        const int32_t result =
            out.length > 0 || last ? store_record(p, out.bytes, out.length, length, last, store, context) : 0;
        p->skip4 = 0;
        return result;
    }
    if (!ugc_out_area_append(&p->pending, out.bytes, out.length)) {
        return UGC_FAILURE;
    }
    p->pending_plain += length;
    if (p->pending.length < UGC_CIPHER_CHUNK && !last) {
        return 0;
    }
    const int32_t skip = p->skip4 ? std::min(4, p->pending.length) : 0;
    p->skip4 = 0;
    const int32_t total = p->pending.length;
    const int32_t span = (p->coding.continuous ? total : std::min(total, int32_t(UGC_CIPHER_CHUNK))) - skip;
    if (!cipher_blocks(p, p->pending.bytes + skip, span, false)) {
        return UGC_FAILURE;
    }
    int32_t kept = total;
    const int32_t tail = span % 16;
    if (p->coding.continuous && tail > 0) {
        uint8_t* tail_bytes = p->pending.bytes + skip + span - tail;
        if (!last) {
            std::memcpy(p->carry, tail_bytes, size_t(tail));
            p->carry_count = tail;
            kept -= tail;
        } else if (!p->compressing) {
            ugc_xor_scramble(tail_bytes, tail, 0);
        }
    }
    if (!p->coding.continuous || last) {
        p->cipher_active = 0;
    }
    const int32_t result = store_record(p, p->pending.bytes, kept, p->pending_plain, last, store, context);
    p->pending.length = 0;
    p->pending_plain = 0;
    return result;
}

int32_t ugc_read_pipeline_record(ugc_pipeline* p, const uint8_t* stored, int32_t count, int final,
                                 ugc_out_area* plain) {
    const ugc_chapter_coding* coding = &p->coding;
    const bool deflate = coding->kind == 5 || coding->kind == 6;
    std::vector<uint8_t> data(p->carry, p->carry + p->carry_count);
    data.insert(data.end(), stored, stored + count);
    p->carry_count = 0;
    int32_t usable = int32_t(data.size());
    if (p->cipher_active) {
        const int32_t skip = p->skip4 ? std::min<int32_t>(4, usable) : 0;
        const int32_t span =
            (coding->continuous ? usable : std::min(usable, int32_t(UGC_CIPHER_CHUNK))) - skip;
        if (!cipher_blocks(p, data.data() + skip, span, true)) {
            return UGC_FAILURE;
        }
        const int32_t tail = span % 16;
        if (coding->continuous && tail > 0) {
            if (final == 0) {
                if (skip + span != usable) {
                    dbg_err_crash("ugc_read_buffer_low", "crypto miscalculation");
                }
                std::memcpy(p->carry, data.data() + skip + span - tail, size_t(tail));
                p->carry_count = tail;
                usable -= tail;
            } else if (!p->compressing) {
                ugc_xor_scramble(data.data() + skip + span - tail, tail, 0);
            }
        }
        if (!coding->continuous || final != 0) {
            p->cipher_active = 0;
        }
    }
    int32_t result = UGC_OK;
    if (!p->compressing) {
        if (!coding->continuous) {
            ugc_xor_scramble(data.data(), usable, p->skip4 ? 4 : 0);
        }
        if (!ugc_out_area_append(plain, data.data(), usable)) {
            result = UGC_FAILURE;
        }
    } else if (ugc_zlib_uncompress(p->owner, final, data.data(), usable, plain, deflate, &p->coder) < 0 ||
               (final != 0 && ugc_zlib_uncompress_finish(p->owner, plain, deflate, &p->coder) < 0)) {
        dbg_err_crash("ugc_read_buffer_low", "trouble");
        ugc_coder_release(&p->coder); // the decompressor is given up with the chapter
        result = UGC_FAILURE;
    }
    p->skip4 = 0;
    return result;
}

int32_t ugc_read_pipeline(const ugc_chapter_coding* coding, const uint8_t* stored, int64_t length,
                          ugc_out_area* plain) {
    if (!compressed_kind(coding->kind) && !enciphered_kind(coding->kind)) {
        return ugc_out_area_append(plain, stored, int32_t(length)) ? UGC_OK : UGC_FAILURE;
    }
    ugc_pipeline p;
    if (!ugc_pipeline_start(&p, coding, 1)) {
        return UGC_FAILURE;
    }
    int32_t result = UGC_OK;
    for (int64_t at = 0; at < length && result == UGC_OK;) {
        const uint8_t* prefix = stored + at;
        const int32_t count = ugc_record_payload(prefix, length - at);
        if (count < 0) {
            result = UGC_CORRUPT_CHAPTER;
            break;
        }
        at += UGCD_PREFIX_SIZE + count;
        const bool last = (prefix[0] & ugc_records::kLastBit) != 0;
        result = ugc_read_pipeline_record(&p, prefix + UGCD_PREFIX_SIZE, count, last || at >= length ? 1 : 0,
                                          plain);
    }
    ugc_pipeline_end(&p);
    return result;
}

int32_t ugc_read_pipeline_whole(const ugc_chapter_coding* coding, const uint8_t* stored, int32_t length,
                                ugc_out_area* plain) {
    if (!compressed_kind(coding->kind) && !enciphered_kind(coding->kind)) {
        return ugc_out_area_append(plain, stored, length) ? UGC_OK : UGC_FAILURE;
    }
    ugc_pipeline p;
    if (!ugc_pipeline_start(&p, coding, 1)) {
        return UGC_FAILURE;
    }
    const int32_t result = ugc_read_pipeline_record(&p, stored, length, 1, plain);
    ugc_pipeline_end(&p);
    return result;
}

int32_t ugc_record_payload(const uint8_t* prefix, int64_t available) {
    if (available < UGCD_PREFIX_SIZE || (prefix[0] & 0xF0) != 0x90) {
        return -1;
    }
    const uint32_t count = get_le32(prefix + 5);
    return int64_t(count) > available - UGCD_PREFIX_SIZE ? -1 : int32_t(count);
}

int32_t ugc_file_arr_add(ugc_file* file) {
    std::lock_guard<std::mutex> hold(open_files_lock);
    auto& files = open_files();
    const auto free_slot = std::find(files.begin(), files.end(), nullptr);
    if (free_slot != files.end()) {
        *free_slot = file;
    } else {
        files.push_back(file);
    }
    return 0;
}

int ugc_file_arr_holds(const ugc_file* file) {
    std::lock_guard<std::mutex> hold(open_files_lock);
    const auto& files = open_files();
    return file != nullptr && std::find(files.begin(), files.end(), file) != files.end() ? 1 : 0;
}

int32_t ugc_file_arr_remove(ugc_file* file) {
    if (file == nullptr) {
        return 0;
    }
    if (!ugc_is_valid(file)) {
        dbg_info_msg("ugc_file_arr_remove", "not valid");
    }
    std::lock_guard<std::mutex> hold(open_files_lock);
    auto& files = open_files();
    if (files.empty()) {
        dbg_err_crash("ugc_file_arr_remove", "nothing");
        return UGC_NOT_FOUND;
    }
    const auto slot = std::find(files.begin(), files.end(), file);
    if (slot == files.end()) {
        dbg_err_crash("ugc_file_arr_remove", "not found");
        return UGC_NOT_FOUND;
    }
    *slot = nullptr;
    return 0;
}
