#include "coretools/dbg_err.h"
#include "modelfile/codec/internal/ugc_records.h"
#include "modelfile/codec/internal/ugc_text.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_chapter_pipeline.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_landmarks.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_strongbox.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_chapters.h"
#include "modelformat/wcs_compare.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"

#include <atomic>
#include <cstring>
#include <string>

// The chapter a file is writing, from its start to its finish.
struct ugc_chapter_writing {
    std::u16string tag;
    ugc_tag_decision decision{};
    // Where the chapter starts in the file, and the file's byte count there.
    int64_t start = 0;
    int64_t written_at_start = 0;
    int32_t header_length = 0;
    // The chapter goes through the file's coding state.
    int32_t coded = 0;
    // The user data that stood behind the end line, put back at the finish.
    pfa* user_data = nullptr;
    // Written into a stored chapter of the file's item, not into the file.
    int32_t stored = 0;
    // Written for the chapter writer of a strongbox writer file.
    int32_t sbox_writer = 0;
};

namespace {

constexpr char16_t kWriteStrongboxTag[] = u"FeatRefData";
constexpr char16_t kWriteBodyTag[] = u"LEGACY_BODY";
constexpr int32_t kLongestWrittenTag = UGC_TOC_TAG_UNITS - 1;
constexpr int32_t kWriteReadSize = 260;
constexpr int32_t kDefaultWriteVersion = 1883;
constexpr int32_t kFirstRelativeVersion = 960;

std::atomic<int32_t> process_compression_mode{0};
std::atomic<int32_t> process_deflate_mode{0};

using ugc_text::narrow;

std::string narrow_tag(const char16_t* tag) {
    return narrow(std::u16string(tag));
}

bool tag_fits(const char16_t* tag) {
    return std::char_traits<char16_t>::length(tag) <= size_t(kLongestWrittenTag);
}

// A coded chapter's key: the run-time key for the strongbox chapter, else a fresh one kept in the strongbox.
bool key_for_writing(ugc_file* file, const char16_t* tag, ugc_chapter_coding* coding) {
    if (ugc_wcs_compare(tag, kWriteStrongboxTag) == 0) {
        ugc_make_sbox_key(file->version, -1, coding->key);
        coding->key_bytes = 32;
        return true;
    }
    uint32_t words[4];
    if (ugc_random_key_fill(128, words) == 0) {
        return false;
    }
    std::memcpy(coding->key, words, sizeof words);
    std::memset(words, 0, sizeof words);
    coding->key_bytes = 16;
    return ugc_sbox_set_key(&file->sbox, tag, coding->key) != UGC_BAD_ARGS;
}

// The buffer's position follows the stream again once coded bytes were handed on.
void follow_stream(ugc_file* file) {
    int64_t at = 0;
    if (pfa_get_file_position(file->stream, &at) == 0) {
        ugc_buffer_reset(file);
        file->buffer_pos = at;
    }
}

void end_writing(ugc_file* file) {
    ugc_chapter_writing* w = file->writing;
    if (w == nullptr) {
        return;
    }
    file->pending_header.clear();
    if (w->coded != 0) {
        ugc_stop_compress(file);
    }
    if (w->stored != 0) {
        // An abandoned stored chapter is not handed to its writer.
        zst_chapterwriter_discard(&file->zfile->writer);
        (void)ugc_close_morvelstorage_tag_file(file, 1); // nothing is written, so nothing can fail
    }
    if (w->user_data != nullptr) {
        // An abandoned chapter leaves its copy of the user data behind for nobody.
        (void)pfa_close(w->user_data);
        (void)pfa_delete_file(w->user_data, 0); // a copy already gone needs no deleting
        pfa_dispose(&w->user_data);
    }
    if (file->rights != nullptr) {
        file->rights->in_use = 0;
    }
    delete w;
    file->writing = nullptr;
}

int32_t best_ratio(const ugc_file* file) {
    return file->pipeline != nullptr ? file->pipeline->best_ratio : 0;
}

// A strongbox writer file writes "FeatRefData" for its chapter writer; no other file has one.
bool writer_checks_pass(ugc_file* file, const char16_t* tag) {
    const bool sbox_writer = file->object_type == UGC_OBJ_SBOX_WRITER;
    if (sbox_writer != (file->chapter_writer != nullptr) ||
        (sbox_writer && ugc_wcs_compare(tag, kWriteStrongboxTag) != 0)) {
        dbg_err_crash("ugc_start_write_tagstruct", "unexpected zwb");
        return false;
    }
    return true;
}

int32_t fail_start(ugc_file* file, int32_t code) {
    end_writing(file);
    return code;
}

// The header line "#tag\n". A flat file gets it at once, through the write buffer so the chapter's
// sums run over it; a chapter for the storage or a chapter writer keeps it pending until its first
// bytes go out.
int32_t write_header_line(ugc_file* file, const char16_t* tag, bool deferred) {
    const std::string text = narrow_tag(tag);
    file->writing->header_length = int32_t(text.size() + 2);
    if (file->writing->decision.rights != 0) {
        file->rights->byte_count += file->writing->header_length;
    }
    if (deferred) {
        file->pending_header = "#" + text + "\n";
        return UGC_OK;
    }
    if (ugc_comment(file, text.c_str()) != 0) {
        return UGC_FAILURE;
    }
    return ugc_flush_buffer(file, 0) == 0 ? UGC_OK : UGC_FAILURE;
}

// A header line still pending from a chapter before: its name was never written.
void report_deferred_name(ugc_file* file, const char* function, const char16_t* tag) {
    if (!file->pending_header.empty()) {
        dbg_err_crash(function, "deferred name for %s", narrow_tag(tag).c_str());
    }
}

int32_t start_coding(ugc_file* file, const char16_t* tag) {
    ugc_chapter_writing* w = file->writing;
    const ugc_tag_decision& d = w->decision;
    if (d.compress == 0 && d.encrypt == 0) {
        return UGC_OK;
    }
    ugc_chapter_coding coding{};
    coding.kind = select_ugc_format(&d, 0, nullptr) & UGC_FORMAT_KIND;
    coding.binary = d.binary;
    coding.continuous = d.continuous;
    if (d.encrypt != 0 && !key_for_writing(file, tag, &coding)) {
        return UGC_FAILURE;
    }
    const int32_t started = ugc_start_compress(file, file->stream) != 0 && ugc_pipeline_key(file->pipeline, &coding, 0) != 0;
    std::memset(coding.key, 0, sizeof coding.key);
    if (started == 0) {
        ugc_stop_compress(file);
        return UGC_FAILURE;
    }
    w->coded = 1;
    return UGC_OK;
}

// The entry's kind follows what the pipeline did: compression given up leaves it plain or enciphered.
void settle_decision(ugc_file* file, ugc_chapter_writing* w) {
    if (w->coded == 0 || file->pipeline == nullptr) {
        return;
    }
    const int32_t kind = ugc_pipeline_kind(file->pipeline);
    if (!ugc_records::compressed_kind(kind)) {
        w->decision.compress = 0;
        w->decision.deflate = 0;
    }
}

int32_t hand_on_last(ugc_file* file) {
    if ((file->flags & UGC_FLAG_UNWRITTEN) != 0) {
        return ugc_flush_buffer(file, 1);
    }
    // The pipeline still holds what it gathered; an empty last buffer lets it out.
    return file->pipeline != nullptr ? ugc_actually_write(file, 0, 1) : 0;
}

void check_rewritten(const char16_t* tag, const ugc_toc_entry& made, ugc_toc_entry* existing_copy) {
    const std::string text = narrow_tag(tag);
    const int32_t deferred = UGC_FORMAT_DEFERRED_COMPRESS | UGC_FORMAT_DEFERRED_ENCRYPT;
    if ((existing_copy->format & deferred) != 0) {
        dbg_info_msg("ugc_finish_write_tagstruct", "stripping want_crypto/comp for %s", text.c_str());
        existing_copy->format &= ~(deferred | UGC_FORMAT_STORED);
    } else {
        existing_copy->format &= ~UGC_FORMAT_STORED;
    }
    if (existing_copy->bytes != made.bytes) {
        dbg_err_crash("ugc_finish_write_tagstruct", "length mismatch in %s", text.c_str());
    }
    if (existing_copy->format != made.format && !(existing_copy->format == 0 && made.format == 1)) {
        dbg_err_crash("ugc_finish_write_tagstruct", "format mismatch in %s", text.c_str());
    }
}

int32_t build_entry(ugc_file* file, const char16_t* tag, int32_t tag_flags, const ugc_toc_entry* existing,
                    ugc_toc_entry* entry) {
    ugc_chapter_writing* w = file->writing;
    *entry = ugc_toc_entry{};
    std::char_traits<char16_t>::copy(entry->tag, tag, std::char_traits<char16_t>::length(tag) + 1);
    // A stored chapter is a stream of its own, with nothing before it.
    entry->offset = w->stored != 0 || w->sbox_writer != 0
                        ? 0
                        : int32_t(w->start - (file->version >= kFirstRelativeVersion ? file->banner_pos : 0));
    const int64_t written = file->write_pos - w->written_at_start;
    if (w->decision.rights != 0) {
        entry->bytes = int32_t(file->rights->byte_count);
    } else if (existing != nullptr) {
        entry->bytes = existing->bytes;
    } else {
        if (written < 0) {
            dbg_err_crash("ugc_finish_write_tagstruct", "wrote less than nothing?");
        }
        entry->bytes = int32_t(written);
    }
    entry->datlen = int32_t(file->plain_written);
    entry->struct_count = 1;
    entry->version = file->version < 1 ? kDefaultWriteVersion : file->version;
    entry->format = select_ugc_format(&w->decision, tag_flags, tag);
    if (w->decision.compress == 0) {
        entry->ratio = -1;
    } else if (existing != nullptr) {
        entry->ratio = existing->ratio;
    } else if (entry->datlen <= 0 && best_ratio(file) <= 0) {
        dbg_err_crash("ugc_finish_write_tagstruct", "no data");
        return UGC_CORRUPT_FILE;
    } else {
        entry->ratio = ugc_chapter_ratio(entry->datlen, entry->bytes, best_ratio(file));
    }
    entry->check1 = existing != nullptr ? existing->check1 : file->check1;
    entry->check2 = existing != nullptr ? existing->check2 : file->check2;
    if (existing != nullptr) {
        std::memcpy(entry->id, existing->id, sizeof entry->id);
        std::memcpy(entry->filename, existing->filename, sizeof entry->filename);
    }
    // Only a plain chapter's stored bytes are its header line and its data; coded ones carry record
    // prefixes, and so does a rights-managed one, plain or not.
    if ((entry->format & UGC_FORMAT_KIND) == 1 && (entry->format & UGC_FORMAT_RIGHTS) == 0 &&
        !ugc_is_special_tag(tag) && existing == nullptr &&
        int64_t(entry->bytes) != w->header_length + int64_t(entry->datlen)) {
        dbg_err_crash("ugc_finish_write_tagstruct", "expecting %lld got %d for %s",
                      static_cast<long long>(w->header_length + int64_t(entry->datlen)), entry->bytes,
                      narrow_tag(tag).c_str());
    }
    return UGC_OK;
}

} // namespace

int32_t ugc_set_compression_mode(int32_t mode) {
    return process_compression_mode.exchange(mode);
}

int32_t ugc_compression_mode() {
    return process_compression_mode.load();
}

int32_t ugc_deflate_mode_set(int32_t on) {
    return process_deflate_mode.exchange(on);
}

int32_t ugc_deflate_mode_get() {
    return process_deflate_mode.load();
}

void ugc_chapter_writing_free(ugc_file* file) {
    if (!ugc_is_valid(file) || file->writing == nullptr) {
        return;
    }
    // What an abandoned chapter left in the buffer belongs to no entry.
    file->flags &= ~uint32_t(UGC_FLAG_UNWRITTEN);
    file->offset = 0;
    end_writing(file);
}

int32_t ugc_start_write_tagstruct(const char16_t* tag, ugc_file* file, int32_t tag_flags) {
    if (!ugc_is_valid(file) || tag == nullptr || tag[0] == u'\0') {
        return UGC_BAD_ARGS;
    }
    if (file->writing != nullptr) {
        dbg_err_crash("ugc_start_write_tagstruct", "%s is still being written",
                      narrow(file->writing->tag).c_str());
        return UGC_FAILURE;
    }
    if (!tag_fits(tag)) {
        dbg_order_msg("ugc_start_write_tagstruct", "TagName is >= %d \n", UGC_TOC_TAG_UNITS);
        return UGC_FAILURE;
    }
    report_deferred_name(file, "ugc_start_write_tagstruct", tag);
    file->pending_header.clear();
    if (!writer_checks_pass(file, tag)) {
        return UGC_FAILURE;
    }
    const bool sbox_writer = file->object_type == UGC_OBJ_SBOX_WRITER;
    const bool stored = !sbox_writer && ugc_is_stored(file, nullptr) != 0;
    if (!stored && (file->stream == nullptr || !pfa_is_open(file->stream) || file->mode.empty())) {
        return UGC_CORRUPT_FILE;
    }
    if (ugc_wcs_compare(tag, kWriteBodyTag) != 0) {
        ugc_maybe_close_body(file);
    }
    auto* w = new ugc_chapter_writing;
    file->writing = w;
    w->tag = tag;
    ugc_determine_tag_flags(tag_flags, file, tag, ugc_compression_mode(), 1, 0, &w->decision);
    if (w->decision.rights != 0) {
        if (file->rights == nullptr) {
            dbg_err_crash("ugc_start_write_tagstruct", "no DRM info");
            return fail_start(file, UGC_FAILURE);
        }
        // A plain record of a read still held is reported; the new chapter does not take from it.
        if (file->rights->plain != nullptr && file->rights->read_pos < file->rights->read_end) {
            dbg_err_crash("ugc_start_write_tagstruct", "leftover bytes?");
        }
        file->rights->byte_count = 0;
    }
    (void)ugc_set_read_size(file, kWriteReadSize); // a file with a buffer always takes it
    if (stored) {
        // The chapter is a stream of its own: it starts at 0, and the file has no end line to keep.
        const int32_t opened = ugc_create_morvelstorage_tag_file(tag, file, 1);
        if (opened != 0) {
            return fail_start(file, opened);
        }
        w->stored = 1;
        if (!ugc_position_for_writing(file, 0)) {
            return fail_start(file, UGC_FAILURE);
        }
    } else if (sbox_writer) {
        // The chapter is all the scratch file holds.
        w->sbox_writer = 1;
        if (!ugc_position_for_writing(file, 0)) {
            return fail_start(file, UGC_FAILURE);
        }
    } else if (ugc_save_user_data(file, &w->user_data) != UGC_OK || ugc_go_to_end_line(file) != UGC_OK ||
               !ugc_tell(file, &w->start) || !ugc_position_for_writing(file, w->start)) {
        return fail_start(file, UGC_FAILURE);
    }
    file->check1 = 0;
    file->check2 = 0;
    w->written_at_start = file->write_pos;
    if (!ugc_is_special_tag(tag) && write_header_line(file, tag, stored || sbox_writer) != UGC_OK) {
        return fail_start(file, UGC_FAILURE);
    }
    file->plain_written = 0;
    (void)reset_ugc_buffer_size(file); // nothing is buffered after the header line's flush
    if (w->decision.rights != 0) {
        file->rights->in_use = 1;
    }
    if (start_coding(file, tag) != UGC_OK) {
        return fail_start(file, UGC_FAILURE);
    }
    file->raw_data = w->decision.raw;
    return UGC_OK;
}

int32_t ugc_finish_write_tagstruct(const char16_t* tag, ugc_file* file, int32_t tag_flags,
                                   const ugc_toc_entry* existing) {
    if (!ugc_is_valid(file) || tag == nullptr) {
        return UGC_BAD_ARGS;
    }
    ugc_chapter_writing* w = file->writing;
    if (w == nullptr || w->tag != tag) {
        dbg_err_crash("ugc_finish_write_tagstruct", "%s was not started", narrow_tag(tag).c_str());
        return UGC_FAILURE;
    }
    if (!writer_checks_pass(file, tag)) {
        end_writing(file);
        return UGC_FAILURE;
    }
    int32_t result = existing == nullptr ? hand_on_last(file) : 0;
    if (!file->pending_header.empty()) {
        report_deferred_name(file, "ugc_finish_write_tagstruct", tag);
        // A chapter without data still gets its header line: its entry counts it.
        const int32_t header = ugc_write_pending_header(file);
        result = result != 0 ? result : header;
    }
    // Decided again for the entry, a rewrite by its own rule.
    ugc_determine_tag_flags(tag_flags, file, tag, ugc_compression_mode(), 1, existing != nullptr ? 1 : 0,
                            &w->decision);
    settle_decision(file, w);
    if (file->rights != nullptr) {
        file->rights->in_use = 0;
    }
    ugc_toc_entry entry;
    if (result == 0) {
        result = build_entry(file, tag, tag_flags, existing, &entry);
    }
    if (result == 0 && existing != nullptr) {
        ugc_toc_entry kept = *existing;
        check_rewritten(tag, entry, &kept);
    }
    file->raw_data = 0;
    follow_stream(file);
    // What follows the chapter (its entry line, the end line, the user data) is written plain.
    if (w->coded != 0) {
        ugc_stop_compress(file);
        w->coded = 0;
    }
    if (result == 0) {
        if (w->stored != 0 && file->toc == nullptr) {
            // A new stored file has no table of contents to read: its entries start here.
            (void)ugc_init_toc_struct(file); // a valid file always takes one
        }
        if (w->sbox_writer != 0) {
            // The entry travels with the chapter, as its writer's properties.
            result = ugc_sbox_writer_hand_over(file, &entry);
        } else if (ugc_toc_find(file, tag) != nullptr) {
            file->flags |= UGC_FLAG_TOC_MODIFIED;
        } else {
            result = ugc_write_toc_entry(file, &entry);
            if (result == 0 && w->stored == 0) {
                result = ugc_toc_write_entry_line(file, &entry);
            }
        }
    }
    if (result == 0 && w->stored != 0) {
        // A stored file's entry travels with its chapter, as the chapter's properties.
        result = put_morvelstorage_chapter_props(file, &entry);
        if (result == 0) {
            result = ugc_close_morvelstorage_tag_file(file, 0);
            w->stored = 0;
        }
    }
    if (result != 0) {
        // Nothing more of a failed chapter is handed on.
        file->flags &= ~uint32_t(UGC_FLAG_UNWRITTEN);
        file->offset = 0;
    }
    if (w->user_data != nullptr) {
        // The user data goes back behind the data even when the chapter failed: it was written over.
        const int32_t restored = ugc_restore_user_data(file, &w->user_data);
        result = result != 0 ? result : restored;
    }
    end_writing(file);
    return result;
}

int32_t ugc_write_binary_tag_low(ugc_file* file, const char16_t* tag, const void* data, int32_t length,
                                 int32_t portion, int32_t tag_flags) {
    if (!ugc_is_valid(file) || tag == nullptr || tag[0] == u'\0' || (data == nullptr && length > 0) ||
        length < 0 || portion < UGC_PORTION_WHOLE || portion > UGC_PORTION_LAST) {
        return UGC_BAD_ARGS;
    }
    if ((tag_flags & UGC_TAG_NOT_FOR_RAW) != 0) {
        dbg_err_crash("ugc_write_binary_tag_low", "Invalid tag_flag");
        tag_flags &= ~UGC_TAG_NOT_FOR_RAW;
    }
    tag_flags |= UGC_TAG_TEXT_RECORDS | UGC_TAG_RAW;
    if ((tag_flags & UGC_TAG_COMPRESS) == 0) {
        tag_flags |= UGC_TAG_NO_COMPRESS;
    }
    tag_flags |= ugc_get_tag_control(tag, file, tag_flags);
    if (!ugc_set_cur_portion(file, UGC_PORTION_WRITING, tag, portion)) {
        return UGC_BAD_ARGS;
    }
    if (portion == UGC_PORTION_WHOLE || portion == UGC_PORTION_FIRST) {
        const int32_t started = ugc_start_write_tagstruct(tag, file, tag_flags);
        if (started != 0) {
            (void)ugc_set_cur_portion(file, UGC_PORTION_CLEAR, tag, 0); // nothing is open to go on with
            return started;
        }
    }
    if (length > 0 && ugc_append_bytes(file, data, length) != length) {
        // A chapter that could not be written whole gets no entry.
        ugc_chapter_writing_free(file);
        (void)ugc_set_cur_portion(file, UGC_PORTION_CLEAR, tag, 0); // nothing is open any more
        return file->write_error != 0 ? file->write_error : UGC_FAILURE;
    }
    if (length == 0 && portion != UGC_PORTION_LAST && ugc_wcs_compare(tag, kWriteBodyTag) != 0) {
        dbg_info_msg("ugc_write_binary_tag_low", "No data for %s", narrow_tag(tag).c_str());
    }
    if (portion == UGC_PORTION_FIRST || portion == UGC_PORTION_MIDDLE) {
        return UGC_OK;
    }
    const int32_t finished = ugc_finish_write_tagstruct(tag, file, tag_flags, nullptr);
    (void)ugc_set_cur_portion(file, UGC_PORTION_CLEAR, tag, 0); // the portion state only follows the chapter
    return finished;
}
