#include "modelfile/codec/ugc_coded.h"

#include "coretools/dbg_err.h"
#include "modelfile/codec/internal/ugc_records.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_chapters.h"
#include "pfa/pfa_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

// One read that still wants bytes after this many records is reading a chapter that does not end.
constexpr int32_t kMaxRecordsPerRead = 999;

std::mutex hooks_lock;
ugcd_hooks installed{};

ugcd_hooks hooks() {
    std::lock_guard<std::mutex> hold(hooks_lock);
    return installed;
}

using ugc_records::get_le32;
using ugc_records::kLastBit;
using ugc_records::kMarker;
using ugc_records::put_le32;

int32_t write_counted(ugc_file* file, const void* data, int32_t length) {
    // A stored file's chapter stream and a writer file's scratch stream both stand in the
    // place of the file's own stream, so every chapter byte leaves through it.
    return ugc_write_to_file_low(nullptr, nullptr, file->stream, &file->check1, &file->check2, data, length,
                                 &file->write_pos);
}

// Bytes of a coded chapter as they lie in the file: from the attached stored
// chapter when there is one, else from the stream.
int32_t read_stored(ugc_file* file, char* destination, int32_t count, int32_t* read) {
    *read = 0;
    if (count == 0) {
        return 0;
    }
    return ugc_read_source(file, count, read, destination);
}

void release_plain(ugc_file* file, const ugcd_hooks& h) {
    if (file->rights->plain != nullptr) {
        if (h.free_buffer != nullptr) {
            h.free_buffer(file, file->rights->context[0], file->rights->plain);
        }
        file->rights->plain = nullptr;
    }
    file->rights->read_pos = file->rights->read_end = 0;
}

} // namespace

int32_t ugc_write_to_file_low(pfa* storage_stream, zst_writer_holder* chapter_writer, pfa* stream,
                              uint16_t* check1, uint16_t* check2, const void* data, int32_t length,
                              int64_t* position) {
    if (length <= 0 || data == nullptr) {
        return 0;
    }
    int32_t status = 0;
    if (storage_stream != nullptr) {
        status = pfa_write_file(storage_stream, length, data);
    } else if (chapter_writer != nullptr) {
        status = zschapterwriter_write(chapter_writer, length, data);
    } else if (stream != nullptr) {
        status = pfa_write_file(stream, length, data);
        (void)pfa_fflush(stream); // a failed flush shows in the next write
    } else {
        dbg_err_crash("ugc_write_to_file_low", "nowhere to write");
        return UGC_FAILURE;
    }
    // Bytes that did not go out are not counted: the position stays where the file ends.
    if (status == 0) {
        *position += length;
        ugc_chapter_checksum(check1, check2, data, length);
    }
    return status;
}

void ugcd_set_hooks(const ugcd_hooks* with) {
    std::lock_guard<std::mutex> hold(hooks_lock);
    installed = with != nullptr ? *with : ugcd_hooks{};
}

void ugc_chapter_checksum(uint16_t* check1, uint16_t* check2, const void* data, int64_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint16_t a = *check1;
    uint16_t b = *check2;
    for (int64_t i = 0; i < length; ++i) {
        a = static_cast<uint16_t>(a + bytes[i]);
        b = static_cast<uint16_t>(b + a);
    }
    *check1 = a;
    *check2 = b;
}

int32_t ugcd_write_plain(ugc_file* file, const void* data, int32_t length) {
    if (!ugc_is_valid(file) || length < 0 || (data == nullptr && length > 0)) {
        return UGC_BAD_ARGS;
    }
    return write_counted(file, data, length);
}

int32_t ugcd_to_file(ugc_file* file, const char* data, int32_t length, int last) {
    if (!ugc_is_valid(file)) {
        return UGC_BAD_ARGS;
    }
    if (length == 0) {
        return 0;
    }
    const ugcd_hooks h = hooks();
    const bool coded = file->rights != nullptr && file->rights->in_use;
    if (!coded) {
        if (length < 0 || data == nullptr) {
            return UGC_FAILURE;
        }
        return write_counted(file, data, length);
    }
    if (h.encode == nullptr) {
        // Writing a rights-managed chapter in the clear would defeat its protection.
        dbg_err_crash("ugcd_to_file", "no encode function");
        return UGC_FAILURE;
    }
    if (length < 0 || data == nullptr) {
        dbg_err_crash("ugcd_to_file", "bad args");
        return UGC_FAILURE;
    }
    char* stored = nullptr;
    int32_t stored_length = length;
    if (!h.encode(file, file->rights->context[0], data, length, &stored, &stored_length) ||
        stored == nullptr || stored_length < 0) {
        dbg_err_crash("ugcd_to_file", "func ptr failed");
        return UGC_FAILURE;
    }
    uint8_t prefix[UGCD_PREFIX_SIZE];
    prefix[0] = static_cast<uint8_t>(kMarker | (last ? kLastBit : 0));
    put_le32(prefix + 1, static_cast<uint32_t>(length));
    put_le32(prefix + 5, static_cast<uint32_t>(stored_length));
    if (write_counted(file, prefix, UGCD_PREFIX_SIZE) != 0) {
        dbg_err_crash("ugcd_to_file", "prefix write failed");
        ugcd_free_coded(file, &stored);
        return UGC_FAILURE;
    }
    file->rights->byte_count += UGCD_PREFIX_SIZE;
    const int32_t status = write_counted(file, stored, stored_length);
    ugcd_free_coded(file, &stored);
    if (status != 0) {
        dbg_err_crash("ugcd_to_file", "main write failed");
        return UGC_FAILURE;
    }
    file->rights->byte_count += stored_length;
    return 0;
}

int32_t ugcd_free_coded(ugc_file* file, char** buffer) {
    const ugcd_hooks h = hooks();
    if (buffer == nullptr || *buffer == nullptr || h.free_buffer == nullptr) {
        return 0;
    }
    void* context = file != nullptr && file->rights != nullptr ? file->rights->context[0] : nullptr;
    const int result = h.free_buffer(file, context, *buffer);
    *buffer = nullptr;
    return result;
}

namespace {

// A prefix as a record's: the two lengths when its marker and lengths are sound and the stored bytes fit
// in `room` (what is left of the chapter, so that a hostile prefix cannot ask for an allocation the
// file does not back).
bool sound_prefix(const uint8_t* prefix, int64_t room, uint32_t* plain_length, uint32_t* stored_length) {
    *plain_length = get_le32(prefix + 1);
    *stored_length = get_le32(prefix + 5);
    return (prefix[0] & 0xF0) == 0x90 && (*plain_length & 0x80000000u) == 0 &&
           (*stored_length & 0x80000000u) == 0 && int64_t(*stored_length) + UGCD_PREFIX_SIZE <= room;
}

// The decode hook's plain record of `stored`; null, reported, when it does not give `plain_length` bytes.
char* decode_stored(ugc_file* file, const char* stored, uint32_t stored_length, uint32_t plain_length,
                    const char* caller) {
    const ugcd_hooks h = hooks();
    char* plain = nullptr;
    if (h.decode == nullptr ||
        h.decode(file, file->rights->context[0], stored, int32_t(stored_length), &plain,
                 int32_t(plain_length)) != int32_t(plain_length) ||
        (plain == nullptr && plain_length > 0)) {
        dbg_err_crash(caller, "decrypt failed");
        ugcd_free_coded(file, &plain);
        return nullptr;
    }
    return plain;
}

} // namespace

int32_t ugcd_from_file(ugc_file* file, int* last) {
    ugcd_info* info = file->rights;
    if (info == nullptr) {
        dbg_err_crash("ugcd_from_file", "no info");
        return 1;
    }
    uint8_t prefix[UGCD_PREFIX_SIZE];
    int32_t got = 0;
    if (read_stored(file, reinterpret_cast<char*>(prefix), UGCD_PREFIX_SIZE, &got) != 0 ||
        got != UGCD_PREFIX_SIZE) {
        dbg_err_crash("ugcd_from_file", "couldn't read prefix");
        return 1;
    }
    uint32_t plain_length = 0;
    uint32_t stored_length = 0;
    if (!sound_prefix(prefix, info->remaining, &plain_length, &stored_length)) {
        dbg_err_crash("ugcd_from_file", "invalid prefix");
        return 1;
    }
    *last = (prefix[0] & kLastBit) != 0;
    std::unique_ptr<char[]> stored(new (std::nothrow) char[stored_length + 1]);
    if (!stored) {
        dbg_err_crash("ugcd_from_file", "getmem failed");
        return 1;
    }
    if (read_stored(file, stored.get(), int32_t(stored_length), &got) != 0 || got != int32_t(stored_length)) {
        dbg_err_crash("ugcd_from_file", "couldn't read data");
        return 1;
    }
    char* plain = decode_stored(file, stored.get(), stored_length, plain_length, "ugcd_from_file");
    if (plain == nullptr && plain_length > 0) {
        return 1;
    }
    info->plain = plain;
    info->read_pos = 0;
    info->read_end = int32_t(plain_length);
    info->remaining -= int64_t(stored_length) + UGCD_PREFIX_SIZE;
    return 0;
}

int32_t ugcd_decode_records(ugc_file* file, const char* stored, int64_t length, ugc_out_area* plain) {
    if (!ugc_is_valid(file) || file->rights == nullptr || length < 0 || (stored == nullptr && length > 0)) {
        return 1;
    }
    if (hooks().decode == nullptr) {
        return UGC_NO_RIGHTS; // without the rights module its chapters cannot be read
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(stored);
    for (int64_t at = 0; at < length;) {
        uint32_t plain_length = 0;
        uint32_t stored_length = 0;
        if (length - at < UGCD_PREFIX_SIZE ||
            !sound_prefix(bytes + at, length - at, &plain_length, &stored_length)) {
            dbg_err_crash("ugcd_from_file", "invalid prefix");
            return 1;
        }
        const bool last = (bytes[at] & kLastBit) != 0;
        at += UGCD_PREFIX_SIZE;
        char* record = decode_stored(file, stored + at, stored_length, plain_length, "ugcd_from_file");
        if (record == nullptr && plain_length > 0) {
            return 1;
        }
        const bool kept = ugc_out_area_append(plain, record, int32_t(plain_length)) != 0;
        ugcd_free_coded(file, &record);
        if (!kept) {
            return 1;
        }
        at += stored_length;
        if (last) {
            break; // nothing after the last record belongs to the chapter
        }
    }
    return 0;
}

int32_t ugcd_read_bytes(ugc_file* file, int32_t count, char* destination, int32_t* read, int* last) {
    *read = 0;
    ugcd_info* info = file->rights;
    if (info != nullptr && info->closed) {
        return UGC_NO_RIGHTS;
    }
    const ugcd_hooks h = hooks();
    if (h.decode == nullptr || info == nullptr || !info->in_use) {
        const int32_t status = read_stored(file, destination, count, read);
        return status == UGC_SHORT_READ ? 0 : status;
    }
    for (int32_t records = 0;;) {
        if (info->read_pos >= info->read_end) {
            if (records++ == kMaxRecordsPerRead) {
                dbg_err_crash("ugcd_read_bytes", "loop max count exceeded");
                return 1;
            }
            if (info->remaining <= 0) {
                *last = 1;
                file->last_read_count = *read;
                return 0;
            }
            int record_last = 0;
            if (ugcd_from_file(file, &record_last) != 0) {
                return 1;
            }
            if (record_last) {
                // Nothing after the last record belongs to the chapter.
                info->remaining = 0;
            }
        }
        const int32_t take = std::min(count - *read, info->read_end - info->read_pos);
        std::memcpy(destination + *read, info->plain + info->read_pos, size_t(take));
        info->read_pos += take;
        *read += take;
        if (*read >= count && info->read_pos < info->read_end) {
            *last = 0;
            return 0;
        }
        // The record is used up: it goes at once, and the chapter may end with it.
        release_plain(file, h);
        if (info->remaining <= 0) {
            *last = 1;
            file->last_read_count = *read;
            return 0;
        }
    }
}

int32_t ugcd_read(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return 1;
    }
    const ugc_toc_entry* entry = ugc_toc_find(file, u"AppendTOC");
    if (entry != nullptr && file->zfile != nullptr) {
        // Listed from the storage by name alone: its properties give the length.
        entry = ugc_find_tag_entry(file, u"AppendTOC");
    }
    if (entry == nullptr || entry->bytes == -1) {
        return 1;
    }
    if (ugc_is_stored(file, nullptr)) {
        // The rights chapter's stream stands in for the file's own; one open already would be lost.
        (void)ugc_close_morvelstorage_tag_file(file, 0); // a read hands nothing on
    }
    const ugcd_hooks h = hooks();
    if (h.cookie == nullptr) {
        dbg_info_msg("ugcd_read", "no function");
        return 0;
    }
    if (file->rights != nullptr) {
        // A half-known record is not reused; the cookie read below builds it anew.
        dbg_err_crash("ugcd_read", "preexisting fields");
        ugcd_close_file(file);
    }
    std::unique_ptr<ugcd_info> info(new (std::nothrow) ugcd_info);
    if (info == nullptr) {
        dbg_err_crash("ugcd_read", "couldn't alloc info");
        return 0;
    }
    int32_t length = std::max<int32_t>(entry->bytes, 0);
    // The length comes from the file: one that cannot be had is a failed read, not an abort.
    info->cookie = new (std::nothrow) char[size_t(length) + 1];
    if (info->cookie == nullptr) {
        dbg_err_crash("ugcd_read", "couldn't alloc cookie");
        return 0;
    }
    int32_t got = 0;
    // A stored rights chapter is read from its own stream, as a binary chapter: its
    // length counts the tag line ahead of the cookie.
    const bool stored = (entry->format & UGC_FORMAT_STORED) != 0;
    if (stored) {
        got = ugc_read_binary_tagstruct_low(file, u"AppendTOC", info->cookie, length, UGC_PORTION_WHOLE);
        length = got;
    } else {
        if (ugc_chapter_read_begin(file, ugc_toc_absolute_offset(file, entry), length, 1) == 0) {
            got = ugc_read_bytes(file, info->cookie, length, 0);
        }
        ugc_chapter_read_end(file);
    }
    if (got < 0 || got != length) {
        dbg_err_crash("ugcd_read", "couldn't read");
        delete[] info->cookie;
        return 0;
    }
    info->cookie_length = length;
    if ((file->flags & UGC_FLAG_COOKIE_UNDECODED) == 0 &&
        !h.cookie(file, &info->context[0], info->cookie, info->cookie_length)) {
        dbg_info_msg("ugcd_read", "couldn't decrypt");
        delete[] info->cookie;
        return 0;
    }
    file->rights = info.release();
    return 1;
}

int32_t ugcd_close_file(ugc_file* file) {
    if (file == nullptr || file->rights == nullptr) {
        return 0;
    }
    ugcd_info* info = file->rights;
    const ugcd_hooks h = hooks();
    if (h.close != nullptr) {
        h.close(file, info->context[0], info->context[1]);
    } else {
        dbg_info_msg("ugcd_close_file", "no free func");
    }
    if (info->plain != nullptr) {
        dbg_err_crash("ugcd_close_file", "leftover read buffer");
        release_plain(file, h);
    }
    delete[] info->cookie;
    delete info;
    file->rights = nullptr;
    return 1;
}

int32_t ugcd_chapter_start(ugc_file* file, int64_t stored_bytes) {
    if (!ugc_is_valid(file)) {
        return UGC_BAD_ARGS;
    }
    if (file->rights == nullptr) {
        file->rights = new ugcd_info;
    }
    file->rights->in_use = 1;
    file->rights->remaining = stored_bytes;
    file->rights->byte_count = 0;
    return 0;
}

void ugcd_chapter_end(ugc_file* file) {
    if (file != nullptr && file->rights != nullptr) {
        release_plain(file, hooks());
        file->rights->in_use = 0;
        file->rights->remaining = 0;
    }
}
