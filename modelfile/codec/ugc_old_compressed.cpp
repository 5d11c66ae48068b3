#include "coretools/dbg_err.h"
#include "modelfile/codec/internal/ugc_temp_copy.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_chapter_pipeline.h"
#include "modelfile/codec/ugc_compress.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_types.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Without a file type of its own the copy takes the layer's type of unknown files.
constexpr int32_t kUnknownFileType = -6;
// Table-of-contents offsets are 32-bit.
constexpr int64_t kLargestConverted = INT32_MAX;
constexpr char kConvertedEnd[] = "#END_OF_UGC\n";
constexpr int32_t kFirstOutput = 1572864;

struct Conversion {
    pfa* copy = nullptr;
    int64_t written = 0;
    ugc_coder coder{};
    ugc_out_area out{};

    Conversion() {
        // Room for what a piece usually decodes to; the area grows when one gives more.
        out.bytes = static_cast<uint8_t*>(std::malloc(kFirstOutput));
        out.capacity = out.bytes != nullptr ? kFirstOutput : 0;
    }
    ~Conversion() {
        ugc_coder_release(&coder);
        ugc_out_area_free(&out);
    }
};

// Free bytes in the copy's folder; unknown counts as enough (the write itself then fails).
bool room_for(pfa* copy, int64_t bytes) {
    int64_t blocks = 0;
    int64_t block_size = 0;
    if (pfaloc_call_FPP(copy, PfaGetAvailBlocks, &blocks, &block_size) != PFA_OK || block_size <= 0) {
        return true;
    }
    return blocks >= (bytes + block_size - 1) / block_size;
}

bool put(Conversion& c, const void* bytes, int32_t length) {
    if (length <= 0) {
        return true;
    }
    if (c.written + length > kLargestConverted) {
        dbg_err_crash("ugc_convert_old_compressed", "converted data too big");
        return false;
    }
    if (!room_for(c.copy, length)) {
        dbg_err_crash("ugc_convert_old_compressed", "no room for the converted file");
        return false;
    }
    if (pfa_write_file(c.copy, length, bytes) != 0) {
        return false;
    }
    c.written += length;
    return true;
}

// Writes what the decoder produced for one piece (or its end) and empties the output.
bool put_decoded(Conversion& c, int32_t final, const char* data, int32_t length) {
    if (ugc_zlib_uncompress(nullptr, final, reinterpret_cast<const uint8_t*>(data), length, &c.out, 0,
                            &c.coder) < 0 ||
        (final != 0 && ugc_zlib_uncompress_finish(nullptr, &c.out, 0, &c.coder) < 0)) {
        dbg_err_crash("ugc_convert_old_compressed", "corrupt compressed data");
        return false;
    }
    const bool written = put(c, c.out.bytes, c.out.length);
    c.out.length = 0;
    return written;
}

bool convert(ugc_file* file, int64_t header_length, Conversion& c) {
    std::vector<char> piece(UGC_CHUNK_SIZE);
    if (pfa_set_file_position(file->stream, 0) != 0) {
        return false;
    }
    for (int64_t left = header_length; left > 0;) {
        int32_t count = 0;
        const auto want = int32_t(std::min<int64_t>(left, UGC_CHUNK_SIZE));
        if (pfa_read_file(file->stream, want, &count, piece.data()) != 0 || count != want ||
            !put(c, piece.data(), count)) {
            return false;
        }
        left -= count;
    }
    for (;;) {
        int32_t count = 0;
        const int32_t rc = pfa_read_file(file->stream, UGC_CHUNK_SIZE, &count, piece.data());
        if (count > 0 && !put_decoded(c, 0, piece.data(), count)) {
            return false;
        }
        if (rc != 0 || count < UGC_CHUNK_SIZE) {
            break;
        }
    }
    return put_decoded(c, 1, nullptr, 0) && put(c, kConvertedEnd, int32_t(sizeof kConvertedEnd - 1));
}

} // namespace

int32_t ugc_temp_copy::full_name(pfa* object, char* out) {
    return pfa_get_full_name_mb_cap(object, out, PFA_MB_SIZE, 0);
}

pfa* ugc_temp_copy::open(ugc_file* file, int32_t object_type) {
    const int32_t own_type = ugc_obj_type_to_type(object_type);
    char name[PFA_MB_SIZE] = {};
    if (file->stream == nullptr || full_name(file->stream, name) != 0) {
        return nullptr;
    }
    pfa* copy = pfa_new_file_from_name(name);
    if (copy == nullptr || pfa_make_temp_name(copy, own_type != 0 ? own_type : kUnknownFileType) != 0 ||
        pfa_fopen_mb(copy, PFA_VERS_AS_NAMED, "wb+") != 0) {
        pfa_dispose(&copy);
    }
    return copy;
}

int32_t ugc_convert_old_compressed(ugc_file* file, int32_t object_type, int64_t header_length) {
    if (!ugc_is_valid(file) || file->stream == nullptr || header_length < 0) {
        return 0;
    }
    Conversion c;
    c.copy = ugc_temp_copy::open(file, object_type);
    if (c.copy == nullptr) {
        return 0;
    }
    ugc_reader_thread_park(file);
    ugc_buffer_reset(file);
    // The file's coding state stands for the decompression while it runs.
    const bool state = ugc_compress_state_alloc(&file->pipeline, file->pool, 0) != 0;
    file->compressing = state ? 1 : 0;
    const bool converted = state && convert(file, header_length, c);
    ugc_stop_compress(file);
    char copy_name[PFA_MB_SIZE] = {};
    (void)ugc_temp_copy::full_name(c.copy, copy_name); // the copy was named just above
    (void)pfa_close(c.copy);                           // reopened for reading below
    if (!converted || pfa_fopen_mb(c.copy, PFA_VERS_AS_NAMED, "rb") != 0) {
        (void)pfa_delete_file(c.copy, 0); // a half-made copy is of no use to anyone
        pfa_dispose(&c.copy);
        // The old file stays current, read again from its start.
        (void)pfa_set_file_position(file->stream, 0);
        file->buffer_pos = 0;
        return 0;
    }
    (void)pfa_close(file->stream); // the original is only kept as the first object
    if (file->first_pfa == nullptr) {
        file->first_pfa = file->stream;
    } else {
        // A repaired copy stood in for the original: the conversion replaces it.
        (void)pfa_delete_file(file->stream, 0); // a copy already gone needs no deleting
        pfa_dispose(&file->stream);
    }
    file->stream = c.copy;
    file->temp_name = copy_name;
    file->buffer_pos = 0;
    file->flags |= UGC_FLAG_CONVERTED;
    return 1;
}
