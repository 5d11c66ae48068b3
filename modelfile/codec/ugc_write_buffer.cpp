#include "modelfile/codec/ugc_write_buffer.h"

#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_chapter_pipeline.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_compress.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "coretools/dbg_err.h"
#include "modelfile/codec/ugc_file.h"
#include "pfa/pfa_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Room for a buffer handed in again together with the next bytes.
constexpr int32_t kKeptBuffer = 0x40000;

std::atomic<int> write_failure_seen{0};

// Plain files take the bytes as they are; a rights-managed chapter's go out as one record each.
int32_t store(void* context, const uint8_t* bytes, int32_t length, int last) {
    return ugcd_to_file(static_cast<ugc_file*>(context), reinterpret_cast<const char*>(bytes), length, last);
}

bool holds_unwritten(const ugc_file* file) {
    return (file->flags & UGC_FLAG_UNWRITTEN) != 0;
}


// The coding state of a chapter being written; null for plain writing.
ugc_pipeline* writing_pipeline(const ugc_file* file) {
    ugc_pipeline* p = file->pipeline;
    return p != nullptr && p->mode == UGC_PIPELINE_WRITING ? p : nullptr;
}

} // namespace

int32_t ugc_write_pending_header(ugc_file* file) {
    if (!ugc_is_valid(file) || file->pending_header.empty()) {
        return 0;
    }
    const std::string line = std::move(file->pending_header);
    file->pending_header.clear();
    if (file->chapter_writer == nullptr && ugc_is_stored(file, nullptr) == 0) {
        dbg_err_crash("ugc_actually_write", "unexpected %s", line.c_str());
        return 0;
    }
    return ugcd_write_plain(file, line.data(), int32_t(line.size()));
}

int32_t ugc_actually_write(ugc_file* file, int data_present, int last) {
    if (!ugc_is_valid(file)) {
        return UGC_BAD_ARGS;
    }
    if (const int32_t header = ugc_write_pending_header(file); header != 0) {
        return header;
    }
    const int32_t length = data_present != 0 ? file->offset : 0;
    const auto* data = reinterpret_cast<const uint8_t*>(file->buffer.data());
    file->plain_written += length;
    ugc_pipeline* p = writing_pipeline(file);
    if (p == nullptr) {
        return ugcd_to_file(file, reinterpret_cast<const char*>(data), length, last);
    }
    // A rights-managed chapter's compressed sizes are worth a note.
    const bool rights = file->rights != nullptr && file->rights->in_use;
    p->report_sizes = rights && file->rights->cookie != nullptr;
    p->framed_by_store = rights ? 1 : 0;
    const int32_t result = ugc_write_pipeline(p, data, length, last, store, file);
    if (result == UGC_WRITE_AGAIN_PLAIN) {
        file->plain_written -= length; // the buffer is handed in again
    }
    return result;
}

int32_t ugc_compress_buffer(ugc_file* file, ugc_coder* coder) {
    ugc_pipeline* p = ugc_is_valid(file) ? writing_pipeline(file) : nullptr;
    if (p == nullptr) {
        return -1;
    }
    const int32_t deflate = p->coding.kind == 5 || p->coding.kind == 6 ? 1 : 0;
    return ugc_compress(p->coding.binary, deflate, reinterpret_cast<const uint8_t*>(file->buffer.data()),
                        file->offset, &p->output, file->pool, coder);
}

int32_t zcfcc_compress_finish(ugc_file* file) {
    ugc_pipeline* p = ugc_is_valid(file) ? writing_pipeline(file) : nullptr;
    if (p == nullptr) {
        return -1;
    }
    return zcfcc_compress_finish(p->coding.kind == 5 || p->coding.kind == 6 ? 1 : 0, &p->output, &p->coder);
}

int32_t ugc_flush_buffer(ugc_file* file, int last) {
    if (!ugc_is_valid(file) || !holds_unwritten(file) || file->read_size <= 0) {
        return 0;
    }
    const ugc_pipeline* p = writing_pipeline(file);
    if (p != nullptr && p->cipher_active && p->decompressing == 0 && p->target == nullptr &&
        file->offset < UGC_CHUNK_SIZE && last == 0) {
        // Encryption works on large pieces: the bytes wait for more (still unwritten, so a last flush takes them).
        (void)ugc_grow_buffer(file, kKeptBuffer);
        return 0;
    }
    const int32_t result = ugc_actually_write(file, 1, last);
    if (result == UGC_WRITE_AGAIN_PLAIN) {
        // The buffer is kept and handed in again together with the bytes that follow.
        (void)ugc_grow_buffer(file, kKeptBuffer);
        return 0;
    }
    if (result != 0) {
        if (file->write_error == 0) {
            file->write_error = result;
        }
        write_failure_seen = 1;
    } else {
        file->buffer_pos += file->offset;
    }
    file->flags &= ~uint32_t(UGC_FLAG_UNWRITTEN);
    file->offset = 0;
    file->buffer[0] = '\0';
    return result;
}

int32_t ugc_append_bytes(ugc_file* file, const void* bytes, int32_t count) {
    if (!ugc_is_valid(file) || count < 0 || (bytes == nullptr && count > 0)) {
        return 0;
    }
    if (!holds_unwritten(file) && file->count > 0) {
        // Writing goes on where the read data ends.
        (void)ugc_sync_file_position(file); // a stream that cannot be positioned fails its write
        file->buffer_pos += file->count;
        ugc_buffer_reset(file);
    }
    if (file->read_size <= 0) {
        file->read_size = UGC_CHUNK_SIZE;
    }
    const auto* from = static_cast<const char*>(bytes);
    int32_t taken = 0;
    while (taken < count) {
        const int32_t n = std::min(count - taken, UGC_CHUNK_SIZE - file->offset);
        if (n <= 0) {
            break; // a full buffer that could not be handed on
        }
        (void)ugc_grow_buffer(file, file->offset + n);
        std::memcpy(file->buffer.data() + file->offset, from + taken, size_t(n));
        file->offset += n;
        taken += n;
        file->flags |= UGC_FLAG_UNWRITTEN;
        if (file->offset >= UGC_CHUNK_SIZE && ugc_flush_buffer(file, 0) != 0) {
            break;
        }
    }
    return taken;
}

int ugc_position_for_writing(ugc_file* file, int64_t position) {
    if (!ugc_is_valid(file) || file->stream == nullptr || position < 0) {
        return 0;
    }
    ugc_reader_thread_park(file);
    ugc_buffer_reset(file);
    file->buffer_pos = position;
    return pfa_set_file_position(file->stream, position) == 0 ? 1 : 0;
}

int ugc_write_failure_seen() {
    return write_failure_seen.load();
}

void ugc_write_failure_note() {
    write_failure_seen = 1;
}
