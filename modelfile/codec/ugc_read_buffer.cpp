#include "modelfile/codec/ugc_read_buffer.h"

#include "basictk/baselib/sync.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_chapter_pipeline.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "modelfile/storage/zst_chapters.h"
#include "pfa/pfa_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kEndLine[] = "#END_OF_UGC";
constexpr int32_t kEndLineLength = 11;
// Shorter chapters are not worth a second thread unless they must be decoded.
constexpr int64_t kReadAheadMinimum = 655360;
constexpr int32_t kPopWindow = 1600;
constexpr int32_t kPopRoom = 12;
constexpr int32_t kPopCount = 4;
constexpr uint32_t kPopLevels = 128;

bool coded(const ugc_file* file) {
    return file->rights != nullptr && file->rights->in_use;
}

// Where the next byte of the source comes from: within the attached chapter
// content, else the stream's position.
int source_position(ugc_file* file, int64_t* position) {
    if (file->chapter_storage != nullptr) {
        *position = file->chapter_storage->read;
        return 0;
    }
    return pfa_get_file_position(file->stream, position);
}

} // namespace

void ugc_flush_before_read(ugc_file* file) {
    if ((file->flags & UGC_FLAG_UNWRITTEN) != 0) {
        dbg_err_crash("ugc_read_buffer", "Flush the buffer before read!");
        (void)ugc_flush_buffer(file, 0); // a failure stays in the file's write error
    }
}

// The decoded bytes of a coded chapter's current record; its coding is the file's state.
struct ugc_chapter_decoding {
    ugc_out_area out{};
    int32_t given = 0;
    int32_t finished = 0;
    uint16_t check1 = 0;
    uint16_t check2 = 0;
    int32_t expected1 = 0;
    int32_t expected2 = 0;
    std::vector<uint8_t> record;
};

namespace {

// No more of the chapter will come: nothing left to read nor to hand out.
bool chapter_done(const ugc_file* file) {
    const ugc_chapter_decoding* d = file->decoding;
    return file->chapter_remaining == 0 && (d == nullptr || (d->finished != 0 && d->given >= d->out.length));
}

// The next stored record, decoded: true when its plain bytes are ready.
bool decode_record(ugc_file* file, ugc_chapter_decoding& d) {
    d.record.resize(UGCD_PREFIX_SIZE);
    int32_t got = 0;
    if (file->chapter_remaining < UGCD_PREFIX_SIZE ||
        ugc_read_source(file, UGCD_PREFIX_SIZE, &got, reinterpret_cast<char*>(d.record.data())) != 0 ||
        got != UGCD_PREFIX_SIZE) {
        return false;
    }
    const int32_t count = ugc_record_payload(d.record.data(), file->chapter_remaining);
    if (count < 0) {
        return false;
    }
    d.record.resize(size_t(UGCD_PREFIX_SIZE + count));
    if (count > 0 && (ugc_read_source(file, count, &got,
                                      reinterpret_cast<char*>(d.record.data()) + UGCD_PREFIX_SIZE) != 0 ||
                      got != count)) {
        return false;
    }
    ugc_chapter_checksum(&d.check1, &d.check2, d.record.data(), int64_t(d.record.size()));
    file->chapter_remaining -= int64_t(d.record.size());
    const bool last = (d.record[0] & 0x08) != 0 || file->chapter_remaining == 0;
    d.out.length = 0;
    d.given = 0;
    if (file->pipeline == nullptr ||
        ugc_read_pipeline_record(file->pipeline, d.record.data() + UGCD_PREFIX_SIZE, count, last ? 1 : 0,
                                 &d.out) != UGC_OK) {
        return false;
    }
    if (last) {
        d.finished = 1;
        file->chapter_remaining = 0;
        // A chapter whose bytes are not the ones its entry summed is not handed out whole.
        if (d.check1 != d.expected1 || d.check2 != d.expected2) {
            dbg_info_msg("ugc_read_buffer_low", "chapter sums %d %d != %d %d", d.check1, d.check2,
                         d.expected1, d.expected2);
            return false;
        }
    }
    return true;
}

// Whether the "LEGACY_BODY" chapter is open as a raw portion for reading.
bool reading_body(const ugc_file* file) {
    return (file->portion == UGC_PORTION_FIRST || file->portion == UGC_PORTION_MIDDLE) &&
           file->portion_direction == UGC_PORTION_READING && file->portion_tag == u"LEGACY_BODY";
}

// The read step of a chapter decoded record by record: `room` bytes behind `keep` kept ones, in a buffer
// of `capacity` bytes behind them.
int32_t decode_step(char* buffer, int32_t room, int32_t capacity, int32_t* read_size, int32_t keep,
                    ugc_file* file) {
    ugc_chapter_decoding& d = *file->decoding;
    while (d.given >= d.out.length) {
        if (d.finished != 0) {
            if ((file->raw_data && !reading_body(file)) || (file->flags & UGC_FLAG_BINARY) != 0) {
                return 0;
            }
            std::memcpy(buffer, kEndLine, kEndLineLength + 1);
            return UGC_CORRUPT_CHAPTER;
        }
        if (!decode_record(file, d)) {
            return -1;
        }
        // A record that decodes to more than the room takes a larger read size when the buffer holds it;
        // one larger than the whole buffer is handed out in pieces.
        if (d.out.length > room && d.out.length <= capacity) {
            *read_size = keep + d.out.length;
            dbg_info_msg("ugc_read_buffer_low", "adjusted buff_size to %d", *read_size);
            room = d.out.length;
        }
    }
    const int32_t take = std::min(room, d.out.length - d.given);
    std::memcpy(buffer, d.out.bytes + d.given, size_t(take));
    d.given += take;
    buffer[take] = '\0';
    return take;
}

// The read step's own part for a chapter not decoded record by record: at most `room` bytes.
int32_t plain_step(char* buffer, int32_t room, ugc_file* file) {
    if (coded(file)) {
        if (file->rights->remaining <= 0 && file->rights->read_pos >= file->rights->read_end) {
            return 0;
        }
    } else if (file->chapter_remaining == 0) {
        // Record lines of a stored file's body end where the body does.
        if ((file->raw_data && !reading_body(file)) || (file->flags & UGC_FLAG_BINARY) != 0) {
            return 0;
        }
        // Record readers see a chapter's end as the file's end line.
        std::memcpy(buffer, kEndLine, kEndLineLength + 1);
        return UGC_CORRUPT_CHAPTER;
    }
    int32_t amount = room;
    if (!coded(file) && file->chapter_remaining > 0) {
        amount = int32_t(std::min<int64_t>(amount, file->chapter_remaining));
    }
    int32_t got = 0;
    if (coded(file)) {
        int last = 0;
        if (ugcd_read_bytes(file, amount, buffer, &got, &last) != 0) {
            return -1;
        }
    } else {
        const int32_t status = ugc_read_source(file, amount, &got, buffer);
        if (status != 0 && status != UGC_SHORT_READ) {
            return -1;
        }
        if (file->chapter_remaining > 0) {
            file->chapter_remaining -= got;
        }
    }
    buffer[got] = '\0';
    return got;
}

// Binary records: the current buffer's last bytes go to the spare's start before the reader thread reads
// behind them, taken here on the file's own thread, which may grow its buffer while the reader reads.
void hand_keep_window(ugc_file* file) {
    const bool binary = (file->flags & UGC_FLAG_BINARY) != 0;
    const int32_t keep =
        binary ? std::min({file->count, kPopWindow, int32_t(file->spare.size()) - 1}) : 0;
    if (keep > 0) {
        std::memcpy(file->spare.data(), file->buffer.data() + (file->count - keep), size_t(keep));
    }
    file->spare_keep = std::max(keep, 0);
}

// The reader thread's piece becomes the buffer; the thread goes on with the next one unless the chapter
// is used up. The thread's status; `kept` the window at the piece's start.
int32_t take_spare(ugc_file* file, int32_t* kept) {
    thr_semaphore_wait(file->ready);
    std::swap(file->buffer, file->spare);
    std::swap(file->read_size, file->spare_read_size);
    const int32_t status = file->spare_status;
    *kept = status > 0 ? std::min(file->spare_keep, status) : 0;
    file->buffer_pos = file->spare_pos - *kept;
    file->count = std::max(status, 0);
    file->offset = *kept;
    const bool exhausted = coded(file) ? file->rights->remaining <= 0 : chapter_done(file);
    if (exhausted || status - *kept <= 0) {
        file->thread_state = 0;
        thr_active_count_add();
    } else {
        hand_keep_window(file);
        thr_semaphore_post(file->go);
    }
    return status;
}

void ugc_reader_thread_main(void* data) {
    auto* file = static_cast<ugc_file*>(data);
    while (file->thread != nullptr) {
        int64_t position = 0;
        if (source_position(file, &position) != 0) {
            file->spare_pos = -1;
            file->spare_status = 0;
            file->spare_keep = 0;
        } else {
            file->spare_pos = position;
            file->spare_status = ugc_read_buffer_low(file->spare.data(), int32_t(file->spare.size()) - 1,
                                                     &file->spare_read_size, file, file->spare.data(),
                                                     file->spare_keep);
        }
        thr_semaphore_post(file->ready);
        thr_semaphore_wait(file->go);
    }
}

} // namespace

void ugc_buffer_setup(ugc_file* file, int32_t capacity) {
    file->buffer.assign(size_t(capacity) + 1, '\0');
    file->read_size = capacity;
    ugc_buffer_reset(file);
}

void ugc_buffer_reset(ugc_file* file) {
    file->count = 0;
    file->offset = 0;
}

int ugc_tell(ugc_file* file, int64_t* position) {
    if (file == nullptr || position == nullptr) {
        return 0;
    }
    *position = file->buffer_pos + file->offset;
    return 1;
}

int ugc_seek(ugc_file* file, int64_t position) {
    if (!ugc_is_valid(file) || position < 0) {
        return 0;
    }
    (void)ugc_flush_buffer(file, 0); // a failure stays in the file's write error
    if (position >= file->buffer_pos && position <= file->buffer_pos + file->count) {
        file->offset = int32_t(position - file->buffer_pos);
        return 1;
    }
    ugc_reader_thread_park(file);
    ugc_buffer_reset(file);
    file->buffer_pos = position;
    if (file->chapter_storage != nullptr) {
        return 1;
    }
    return pfa_set_file_position(file->stream, position) == 0 ? 1 : 0;
}

int ugc_seek_end(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return 0;
    }
    (void)ugc_flush_buffer(file, 0);
    ugc_reader_thread_park(file);
    int64_t end = 0;
    if (pfa_seek_end(file->stream) != 0 || pfa_get_file_position(file->stream, &end) != 0) {
        return 0;
    }
    ugc_buffer_reset(file);
    file->buffer_pos = end;
    return 1;
}

int ugc_sync_file_position(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return 0;
    }
    ugc_reader_thread_park(file);
    return pfa_set_file_position(file->stream, file->buffer_pos + file->count) == 0 ? 1 : 0;
}

int ugc_is_readable(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return 0;
    }
    if (file->zfile != nullptr || file->chapter_writer != nullptr) {
        return 1;
    }
    return file->stream != nullptr && pfa_access(file->stream, 4) > 0;
}

int32_t ugc22_fill_buffer(ugc_file* file) {
    ugc_flush_before_read(file);
    const bool threaded = file->thread_state == 2;
    // While the reader thread runs, chapter data remains and its counts are the thread's.
    if (file->offset > file->count && (threaded || file->chapter_remaining != 0)) {
        dbg_err_crash("ugc22_fill_buffer", "read past buffer end...");
    }
    const int32_t keep = std::min(file->count, kPopWindow);
    if (!threaded) {
        const int64_t remaining = std::max<int64_t>(file->chapter_remaining, 0);
        if (remaining + keep + kPopRoom > file->read_size &&
            remaining + keep + kPopRoom <= file->read_size + 2 * kPopWindow) {
            file->read_size = int32_t(remaining + keep + kPopRoom);
        }
        (void)ugc_grow_buffer(file, file->read_size); // the read size is above 0
    }
    const int32_t before = file->count;
    const int32_t cursor = file->offset;
    if (ugc_read_next_buffer(file, file->buffer.data() + (file->count - keep), keep) < 0) {
        return -1;
    }
    const int32_t kept = file->offset; // the window the new bytes came behind
    file->offset = std::max(cursor - (before - kept), 0);
    file->refill_mark = std::max(file->count - kPopWindow, 0);
    if (file->thread_state != 2 && chapter_done(file)) {
        const size_t room = file->buffer.size() - 1 - size_t(file->count);
        if (room >= size_t(kPopRoom)) {
            // Pops of 128 levels close every structure still open.
            uint8_t pops[kPopCount * 8];
            uint8_t* end = pops;
            for (int i = 0; i < kPopCount; ++i) {
                *end++ = UGC22C_POP_N;
                end = ugc22_write_unsigned_int(end, &kPopLevels);
            }
            if (end - pops > kPopRoom) {
                dbg_err_crash("ugc22_fill_buffer", "pops are too big");
            } else {
                std::memcpy(file->buffer.data() + file->count, pops, size_t(end - pops));
                file->count += int32_t(end - pops);
            }
            file->refill_mark = file->count;
        }
    }
    return file->count;
}

int32_t ugc_read_source(ugc_file* file, int32_t count, int32_t* got, char* buffer) {
    if (file->chapter_storage == nullptr) {
        return pfa_read_file(file->stream, count, got, buffer);
    }
    int64_t read = 0;
    const int32_t status = zst_content_read(file->chapter_storage, count, &read, buffer);
    *got = int32_t(read);
    return status;
}

int32_t ugc_read_buffer_low(char* buffer, int32_t capacity, int32_t* read_size, ugc_file* file,
                            const char* keep_source, int32_t keep_count) {
    if (coded(file) && file->rights->cookie != nullptr) {
        dbg_info_msg("ugc_read_buffer_low", "DRM size %d; UGC size %d", int32_t(file->rights->remaining),
                     int32_t(file->chapter_remaining));
    }
    const int32_t keep = keep_source != nullptr ? std::clamp(keep_count, 0, std::min(capacity, *read_size)) : 0;
    if (keep > 0 && keep_source != buffer) {
        std::memmove(buffer, keep_source, size_t(keep));
    }
    const int32_t room = *read_size - keep;
    const int32_t got = file->decoding != nullptr
                            ? decode_step(buffer + keep, room, capacity - keep, read_size, keep, file)
                            : plain_step(buffer + keep, room, file);
    return got < 0 ? got : keep + got;
}

int32_t ugc_read_next_buffer(ugc_file* file, const char* keep_source, int32_t keep_count) {
    if (file->thread_state == 2) {
        // The thread took its window from the same bytes when it was sent on.
        int32_t kept = 0;
        return take_spare(file, &kept);
    }
    // Pending writes go out first; the reader thread, which runs the read step too, never writes.
    ugc_flush_before_read(file);
    int64_t position = 0;
    if (source_position(file, &position) != 0) {
        return -1;
    }
    const int32_t capacity = int32_t(file->buffer.size()) - 1;
    const int32_t keep =
        keep_source != nullptr ? std::clamp(keep_count, 0, std::min(capacity, file->read_size)) : 0;
    const int32_t status = ugc_read_buffer_low(file->buffer.data(), capacity, &file->read_size, file, keep_source, keep);
    file->buffer_pos = position - keep;
    file->count = std::max(status, 0);
    file->offset = std::min(keep, file->count);
    if (file->thread_state == 1) {
        ugc_maybe_start_thread(file);
    }
    return status;
}

void ugc_maybe_start_thread(ugc_file* file) {
    const int64_t remaining = coded(file) ? file->rights->remaining : file->chapter_remaining;
    // Memory debugging follows every block to its owner; a second reader would blur that.
    const bool worth = btk_worker_count() > 1 && memmgr_debug_mode() == 0 &&
                       (coded(file) || file->decoding != nullptr || remaining >= kReadAheadMinimum) &&
                       remaining > 0 && thr_threading_enabled();
    if (!worth) {
        file->thread_state = 0;
        return;
    }
    file->spare.resize(file->buffer.size());
    file->spare_read_size = file->read_size;
    hand_keep_window(file);
    if (file->thread != nullptr) {
        thr_active_count_sub();
        file->thread_state = 2;
        thr_semaphore_post(file->go);
        return;
    }
    file->ready = thr_semaphore_new();
    file->go = thr_semaphore_new();
    thrCThread* thread = thr_cthread_new();
    file->thread = thread;
    thr_cthread_set_func(thread, ugc_reader_thread_main, file);
    file->thread_state = 2;
    if (thread == nullptr || file->ready == nullptr || file->go == nullptr || !thr_thread_start(thread)) {
        dbg_info_msg("ugc_maybe_start_thread", "failed to start thread");
        file->thread = nullptr;
        file->thread_state = 0;
        if (thread != nullptr) {
            thr_obj_delete(thread);
        }
        thr_obj_delete(file->ready);
        thr_obj_delete(file->go);
        file->ready = file->go = nullptr;
    }
}

void ugc_reader_thread_park(ugc_file* file) {
    if (file->thread_state == 2) {
        thr_semaphore_wait(file->ready);
        file->thread_state = 0;
        thr_active_count_add();
    }
}

void ugc_reader_thread_stop(ugc_file* file) {
    ugc_reader_thread_park(file);
    thrCThread* thread = file->thread;
    if (thread == nullptr) {
        return;
    }
    file->thread = nullptr;
    thr_semaphore_post(file->go);
    thr_thread_wait(thread);
    thr_obj_delete(thread);
    thr_obj_delete(file->ready);
    thr_obj_delete(file->go);
    file->ready = file->go = nullptr;
}

int32_t ugc_read_bytes(ugc_file* file, char* destination, int32_t count, int peek) {
    int64_t start = 0;
    ugc_tell(file, &start);
    int32_t copied = 0;
    while (copied < count) {
        if (file->offset >= file->count) {
            const int32_t status = ugc_read_next_buffer(file, nullptr, 0);
            if (status < 0) {
                return status;
            }
            if (status == 0) {
                break;
            }
        }
        const int32_t take = std::min(count - copied, file->count - file->offset);
        std::memcpy(destination + copied, file->buffer.data() + file->offset, size_t(take));
        file->offset += take;
        copied += take;
    }
    if (peek) {
        ugc_seek(file, start);
    }
    return copied;
}

char* ugc_read_line(ugc_file* file, char* destination, int32_t limit) {
    if (limit == -1) {
        limit = UGC_LINE_SIZE - 1;
    }
    if (limit > UGC_LINE_SIZE || limit < 2) {
        return nullptr;
    }
    int32_t length = 0;
    while (length < limit - 1) {
        if (file->offset >= file->count) {
            // A chapter's end line stands without a line end; the next refill would only repeat it.
            if (length >= kEndLineLength && std::memcmp(destination, kEndLine, kEndLineLength) == 0) {
                break;
            }
            if (ugc_read_next_buffer(file, nullptr, 0) <= 0 || file->count == 0) {
                break;
            }
        }
        const char c = file->buffer[size_t(file->offset++)];
        destination[length++] = c;
        if (c == '\n') {
            break;
        }
    }
    destination[length] = '\0';
    return length > 0 ? destination : nullptr;
}

int ugc_bgets(int* at_end, ugc_file* file, int32_t* length) {
    if (at_end != nullptr) {
        *at_end = 0;
    }
    if ((file->flags & UGC_FLAG_BINARY) != 0) {
        return 0;
    }
    ugc_flush_before_read(file);
    char* line = ugc_read_line(file, file->line, UGC_LINE_SIZE);
    const int32_t size = line == nullptr ? 0 : int32_t(std::strlen(file->line));
    if (length != nullptr) {
        *length = size;
    }
    if (line == nullptr) {
        file->line[0] = '\0';
        if (at_end != nullptr) {
            *at_end = 1;
        }
        return 0;
    }
    if (size > 0 && file->line[size - 1] == '\n') {
        return 1;
    }
    if (size == UGC_LINE_SIZE - 1) {
        file->line_too_long = 1;
        if (file->version > 1250) {
            dbg_err_crash("ugc_bgets", "line too long at line %d", file->line_number);
            file->error = UGC_CORRUPT_FILE;
        } else {
            dbg_info_msg("ugc_bgets", "line too long at line %d", file->line_number);
        }
    }
    return 0;
}

int32_t ugc_chapter_read_begin(ugc_file* file, int64_t position, int64_t stored_bytes, int raw) {
    if (!ugc_is_valid(file) || position < 0 || stored_bytes < 0) {
        return UGC_BAD_ARGS;
    }
    ugc_reader_thread_park(file);
    ugc_buffer_reset(file);
    if (file->chapter_storage != nullptr) {
        // The attached content is the chapter: read from its start, all of it.
        file->buffer_pos = 0;
        file->chapter_remaining = zst_content_length(file->chapter_storage) - file->chapter_storage->read;
        file->raw_data = raw;
        file->thread_state = 1;
        return 0;
    }
    file->buffer_pos = position;
    if (pfa_set_file_position(file->stream, position) != 0) {
        return UGC_CORRUPT_FILE;
    }
    file->chapter_remaining = stored_bytes;
    file->raw_data = raw;
    file->thread_state = 1;
    return 0;
}

void ugc_read_limit_end(ugc_file* file) {
    // The end line that stood in for the limit's end is no data of the file: a
    // later seek to that position must read the file, not the stand-in.
    if (file->chapter_remaining == 0 && file->count == kEndLineLength &&
        std::memcmp(file->buffer.data(), kEndLine, kEndLineLength) == 0) {
        const int64_t at = file->buffer_pos;
        ugc_buffer_reset(file);
        file->buffer_pos = at;
    }
    file->chapter_remaining = -1;
}

int32_t ugc_chapter_decode_begin(ugc_file* file, const ugc_chapter_coding* coding, int32_t ratio,
                                 int64_t plain_length, int64_t stored_bytes, const char* counted,
                                 int32_t counted_length, int32_t check1, int32_t check2, int raw) {
    ugc_reader_thread_park(file);
    ugc_buffer_reset(file);
    if (ugc_start_uncompress_and_crypto(file, ratio, plain_length) == 0 ||
        ugc_pipeline_key(file->pipeline, coding, 1) == 0) {
        ugc_stop_compress(file);
        (void)ugc_set_read_size(file, UGC_CHUNK_SIZE); // the chapter is not read
        return UGC_FAILURE;
    }
    auto* d = new ugc_chapter_decoding;
    ugc_chapter_checksum(&d->check1, &d->check2, counted, counted_length);
    d->expected1 = check1;
    d->expected2 = check2;
    file->decoding = d;
    file->chapter_remaining = stored_bytes;
    file->raw_data = raw;
    // Decoding is worth a second thread however long the chapter is.
    file->thread_state = 1;
    return 0;
}

int ugc_chapter_decoding_pending(ugc_file* file) {
    if (!ugc_is_valid(file) || file->decoding == nullptr) {
        return 0;
    }
    ugc_reader_thread_park(file);
    return chapter_done(file) ? 0 : 1;
}

void ugc_finish_compress(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return;
    }
    if (file->compressing == 0) {
        dbg_err_crash("ugc_finish_compress", "not compressing");
        return;
    }
    file->compressing = 0;
    const bool pending = ugc_chapter_decoding_pending(file) != 0;
    ugc_chapter_read_end(file);
    if (pending) {
        dbg_err_crash("ugc_finish_compress", "not finished!");
    }
}

void ugc_chapter_read_end(ugc_file* file) {
    ugc_reader_thread_park(file);
    if (file->decoding != nullptr) {
        if (file->pipeline != nullptr && file->pipeline->mode != UGC_PIPELINE_WRITING) {
            ugc_stop_compress(file);
        }
        // The chapter's read size ends with it; the stream stays where the chapter left it.
        file->read_size = UGC_CHUNK_SIZE;
        ugc_out_area_free(&file->decoding->out);
        delete file->decoding;
        file->decoding = nullptr;
        // Decoded bytes have no place in the file: what is buffered goes with them.
        const int64_t at = file->buffer_pos;
        ugc_buffer_reset(file);
        file->buffer_pos = at;
        file->chapter_remaining = -1;
    }
    ugc_read_limit_end(file);
    file->raw_data = 0;
    file->thread_state = 0;
}
