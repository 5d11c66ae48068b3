#include "modelfile/codec/ugc_tagged.h"

#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "coretools/bind.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "coretools/unicode/uconverter.h"
#include "modelfile/codec/internal/ugc_records.h"
#include "modelfile/codec/internal/ugc_text.h"
#include "modelfile/codec/ugc_chapter_pipeline.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_strongbox.h"
#include "modelfile/codec/ugc_struct_walk.h"
#include "modelfile/codec/ugc_text_struct.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/storage/dbmsop_info.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_chapters.h"
#include "modelfile/storage/zst_session.h"
#include "modelformat/wcs_compare.h"
#include "msgcat/msg.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_hints.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The chapter a file is reading, from its begin to its end.
struct ugc_chapter_reading {
    const ugc_toc_entry* entry = nullptr;
    // A stored chapter was opened for the read.
    bool stored = false;
    // Read through the read step, or decoded whole and read from memory in place of the buffer.
    bool streamed = false;
    bool whole = false;
    // The file's buffer and its state while the chapter's plain bytes stand in for them.
    std::vector<char> kept_buffer;
    int32_t read_size = 0;
    int32_t count = 0;
    int32_t offset = 0;
    int32_t thread_state = 0;
    int64_t buffer_pos = 0;
    int64_t chapter_remaining = 0;
    // The file's own version, back at the end.
    int32_t version = 0;
};

namespace {

constexpr const char16_t* kSpecialTags[] = {u"UGC_HEADER",  u"LEGACY_INST",   u"P_Object", u"UGC_BANNER",
                                            u"LEGACY_BODY", u"ZCF_FLAT_FILE", u"LEGACY_UD"};
constexpr char16_t kRightsTag[] = u"AppendTOC";
constexpr char16_t kStrongboxTag[] = u"FeatRefData";
constexpr char16_t kBodyTag[] = u"LEGACY_BODY";
// Files of this object type read the record line after the body's start again.
constexpr int32_t kBodyRereadType = 9;
constexpr int32_t kFirstEncryptingVersion = 1062;
// Files from this version on may have a secondary file attached.
constexpr int32_t kFirstSecondaryVersion = 1460;
// The run mode under which a corrupt file is read on without asking.
constexpr int32_t kCorruptGoOnRunMode = 2677878;
// Bytes after the data of a chapter of the first formats.
constexpr size_t kLegacyTail = 4;
// Chapters written before this version reset the converters of a transcoded file.
constexpr int32_t kFirstStatelessVersion = 1402;
// Files of this object type hold headers only.
constexpr int32_t kHeaderOnlyType = 68;
// The catalogue message that tells the user the file is corrupt.
constexpr int32_t kCorruptFileMessage = 14962741;

std::atomic<int> corrupt_continue{0};

using ugc_records::enciphered_kind;
using ugc_text::narrow;

bool old_compressed(const std::vector<char>& stored, size_t from) {
    return stored.size() >= from + 2 && uint8_t(stored[from]) == 0x1F && uint8_t(stored[from + 1]) == 0x9D;
}

bool is(const char16_t* a, const char16_t* b) {
    return ugc_wcs_compare(a, b) == 0;
}

// The key of an enciphered chapter: the run-time key for the strongbox chapter, else the tag's member.
int32_t chapter_key(ugc_file* file, const char16_t* tag, ugc_chapter_coding* coding) {
    if (!enciphered_kind(coding->kind)) {
        return UGC_OK;
    }
    if (is(tag, kStrongboxTag)) {
        ugc_make_sbox_key(file->version, -1, coding->key);
        coding->key_bytes = 32;
        return UGC_OK;
    }
    if (ugc_sbox_get_key(file->sbox, tag, coding->key)) {
        coding->key_bytes = 16;
        return UGC_OK;
    }
    dbg_info_msg("ugc_tagstruct_begin_read", "%s missing", narrow(std::u16string(tag)).c_str());
    return UGC_CORRUPT_CHAPTER;
}

// Before a chapter is opened for reading: the power-message check, and for the
// strongbox chapter of a corrupt file the corrupt-file hook (11 when it says stop).
int32_t begin_read_checks(ugc_file* file, const char16_t* tag) {
    static const auto power = ozm_bound_or_null<int (*)()>("gfn_check_for_power_message");
    if (power != nullptr) {
        (void)power();
    }
    if ((file->flags & UGC_FLAG_CORRUPT) != 0 && is(tag, kStrongboxTag) &&
        corruptfile_main(file) == UGC_CORRUPT_STOP) {
        return UGC_CORRUPT_CHAPTER;
    }
    if (file->decoding != nullptr || file->pipeline != nullptr) {
        // Reported only: the new chapter's begin replaces what was left.
        dbg_err_crash("ugc_tagstruct_begin_read", "someone didn't clean up?");
    }
    if ((file->flags & UGC_FLAG_SBOX_PENDING) != 0) {
        // Its answer concerns the strongbox; a chapter without a key fails on its own.
        (void)ugc_read_sbox_deferred(file);
    }
    return UGC_OK;
}

// A tag longer than the table keeps, or with a unit outside ASCII, is reported; the read goes on.
void report_odd_tag(const char16_t* tag) {
    const std::u16string text(tag);
    if (text.size() >= size_t(UGC_TOC_TAG_UNITS)) {
        dbg_err_crash("ugc_read_tagstruct", "long tag %d %s", int(text.size()), narrow(text).c_str());
    }
    for (const char16_t unit : text) {
        if (unit > 127) {
            dbg_info_msg("ugc_read_tagstruct", "high byte %d %s", int(unit), narrow(text).c_str());
            break;
        }
    }
}

// The converters of a transcoded file start afresh, for a chapter of a version that needs it.
void reset_converters(ugc_file* file, const ugc_toc_entry* entry) {
    if (entry == nullptr || entry->version <= 0 || entry->version >= kFirstStatelessVersion ||
        file->conv.transcoding == 0) {
        return;
    }
    for (btkUConverter* converter : {file->conv.file, file->conv.native, file->conv.wide}) {
        if (converter != nullptr) {
            converter->Reset();
        }
    }
}

// The chapter's structures are read under the version it was written with; an older chapter of a
// transcoded file has the converters reset before and after.
class chapter_version_scope {
public:
    chapter_version_scope(ugc_file* file, const ugc_toc_entry* entry)
        : file_(file), entry_(entry), saved_(file->version) {
        if (entry != nullptr && entry->version > 0) {
            file_->version = entry->version;
        }
        reset_converters(file_, entry_);
    }
    ~chapter_version_scope() {
        file_->version = saved_;
        reset_converters(file_, entry_);
    }
    chapter_version_scope(const chapter_version_scope&) = delete;
    chapter_version_scope& operator=(const chapter_version_scope&) = delete;

private:
    ugc_file* file_;
    const ugc_toc_entry* entry_;
    int32_t saved_;
};

// Checks a chapter's header line against its tag. One naming another tag is reported with what was
// found (up to its first unprintable character); the strongbox chapter then asks the corrupt-file hook,
// whose "stop" gives 11, and any other chapter is read on after the line.
int32_t check_tag_line(ugc_file* file, const char16_t* tag, int64_t position, const std::string& found) {
    const std::string expected = "#" + narrow(std::u16string(tag)) + "\n";
    if (found == expected) {
        return UGC_OK;
    }
    const auto unprintable = std::find_if(found.begin(), found.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
    });
    dbg_info_msg("ugc_tagstruct_begin_read", "looking for tag %s on offset %lld, found %s",
                 narrow(std::u16string(tag)).c_str(), static_cast<long long>(position),
                 std::string(found.begin(), unprintable).c_str());
    if (is(tag, kStrongboxTag) && corruptfile_main(file) == UGC_CORRUPT_STOP) {
        return UGC_CORRUPT_CHAPTER;
    }
    return UGC_OK;
}

int32_t read_chapter_data(ugc_file* file, const char16_t* tag, ugc_out_area* plain);

// Chapters written before formats existed (0), stored ones of that time (32, unless a special tag) and
// special ones (512) have no header line.
bool legacy_format(const ugc_toc_entry* entry, const char16_t* tag) {
    return entry->format == 0 || (entry->format == UGC_FORMAT_STORED && !ugc_is_special_tag(tag)) ||
           entry->format == UGC_FORMAT_SPECIAL;
}

bool is_stored_entry(const ugc_toc_entry* entry) {
    return entry != nullptr && (entry->format & UGC_FORMAT_STORED) != 0;
}

// A stored chapter's stream takes the place of the file's own for the read.
int32_t open_stored_chapter(ugc_file* file, const char16_t* tag, const ugc_toc_entry* entry) {
    if (!is_stored_entry(entry)) {
        return UGC_OK;
    }
    if (file->zfile == nullptr && ugc_is_stored(file, nullptr) == 0) {
        dbg_err_crash("ugc_tagstruct_begin_read", "unexpected morvelstorage");
        return UGC_FAILURE;
    }
    if (ugc_create_morvelstorage_tag_file(tag, file, 0) != 0) {
        // No chapter stream for the tag.
        dbg_err_crash("ugc_tagstruct_begin_read", "NULL address %s %lx %s thread=%d",
                      narrow(std::u16string(tag)).c_str(), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(file)),
                      narrow(file->name).c_str(), int(btk_thread_id()));
        return UGC_FAILURE;
    }
    return UGC_OK;
}

void close_stored_chapter(ugc_file* file) {
    if (file->zfile != nullptr) {
        (void)ugc_close_morvelstorage_tag_file(file, 0); // a chapter read hands nothing on
    }
}

// A stored chapter open from the construction to the end of the scope.
class stored_chapter_scope {
public:
    stored_chapter_scope(ugc_file* file, const char16_t* tag, const ugc_toc_entry* entry)
        : file_(file), status_(open_stored_chapter(file, tag, entry)),
          open_(status_ == UGC_OK && is_stored_entry(entry)) {}
    ~stored_chapter_scope() {
        if (open_) {
            close_stored_chapter(file_);
        }
    }
    stored_chapter_scope(const stored_chapter_scope&) = delete;
    stored_chapter_scope& operator=(const stored_chapter_scope&) = delete;
    int32_t status() const { return status_; }

private:
    ugc_file* file_;
    int32_t status_;
    bool open_;
};

// Chapters of the coded kinds are decoded record by record as the read step brings them.
bool decoded_in_read_step(const ugc_toc_entry* entry) {
    const int32_t kind = entry->format & UGC_FORMAT_KIND;
    return (entry->format & UGC_FORMAT_RIGHTS) == 0 &&
           (ugc_records::compressed_kind(kind) || enciphered_kind(kind));
}

// Opens a coded chapter: its header line checked, its key found, its records left to the read step
// (`raw`: its end is the end of data, not the end line).
int32_t begin_decoded_read(ugc_file* file, const char16_t* tag, const ugc_toc_entry* entry, int raw) {
    ugc_chapter_coding coding{};
    coding.kind = entry->format & UGC_FORMAT_KIND;
    coding.continuous = (entry->format & UGC_FORMAT_CONTINUOUS) != 0 ? 1 : 0;
    int32_t status = chapter_key(file, tag, &coding);
    const std::string line = (entry->format & UGC_FORMAT_SPECIAL) != 0 || ugc_is_special_tag(tag)
                                 ? std::string()
                                 : "#" + narrow(std::u16string(tag)) + "\n";
    if (status == UGC_OK &&
        (int64_t(line.size()) > entry->bytes ||
         ugc_chapter_read_begin(file, ugc_toc_absolute_offset(file, entry), entry->bytes, raw) != 0)) {
        status = UGC_CORRUPT_FILE;
    }
    if (status == UGC_OK && !line.empty()) {
        std::string found(line.size(), '\0');
        int32_t got = 0;
        status = ugc_read_source(file, int32_t(found.size()), &got, found.data()) != 0
                     ? UGC_CORRUPT_FILE
                     : check_tag_line(file, tag, ugc_toc_absolute_offset(file, entry), found);
    }
    if (status == UGC_OK) {
        status = ugc_chapter_decode_begin(file, &coding, entry->ratio, entry->datlen,
                                          entry->bytes - int64_t(line.size()), line.data(),
                                          int32_t(line.size()), entry->check1, entry->check2, raw);
    }
    std::memset(coding.key, 0, sizeof coding.key);
    if (status != UGC_OK) {
        ugc_chapter_read_end(file);
    }
    return status;
}

// The structures a chapter read fills, one slot each.
struct structure_slots {
    void* const* at;
    int32_t count;
    int32_t* read;
};

// Record lines up to the chapter's end, which they meet as data that stops without an end mark. A
// structure takes the lines of level 1; a line of a lower level ends it, and the next structure
// begins after that line. A chapter ending before all its structures is corrupt.
int32_t read_text_records(const ugc_dd_entry* entry, ugc_file* file, const structure_slots& slots) {
    file->error = 0;
    ugc_read_next_level(file);
    for (int32_t i = 0; i < slots.count; ++i) {
        if (i > 0) {
            char boundary[UGC_LINE_SIZE];
            if (file->lookahead_level < 0 ||
                ugc_get_level_record(file, boundary, file->lookahead_level) == nullptr) {
                return UGC_CORRUPT_FILE;
            }
        }
        int32_t result = ugc_read_text_struct(file, 1, entry, slots.at[i]);
        if (result == UGC_CORRUPT_FILE && file->chapter_remaining == 0) {
            result = file->error = UGC_OK;
        }
        if (result != UGC_OK) {
            return result;
        }
        *slots.read = i + 1;
    }
    return UGC_OK;
}

// A plain chapter where it lies in the file, after its header line.
int32_t begin_plain_read(ugc_file* file, const char16_t* tag, const ugc_toc_entry* toc) {
    if (ugc_chapter_read_begin(file, ugc_toc_absolute_offset(file, toc), toc->bytes, 0) != 0) {
        return UGC_CORRUPT_FILE;
    }
    if ((toc->format & UGC_FORMAT_SPECIAL) != 0 || ugc_is_special_tag(tag)) {
        return UGC_OK;
    }
    char line[UGC_LINE_SIZE];
    // The header line takes tag length + 2 bytes, whatever it holds.
    const size_t header = std::u16string_view(tag).size() + 2;
    int32_t result = UGC_CORRUPT_FILE;
    if (header < sizeof line && ugc_read_line(file, line, int32_t(header + 1)) != nullptr) {
        result = check_tag_line(file, tag, ugc_toc_absolute_offset(file, toc), line);
    }
    if (result != UGC_OK) {
        ugc_chapter_read_end(file);
    }
    return result;
}

// A chapter the read step cannot decode as it goes: decoded whole, then read from memory in place of
// the file's buffer, whose state is kept for the end.
int32_t begin_whole_read(ugc_file* file, const char16_t* tag, ugc_chapter_reading* r) {
    ugc_out_area plain{};
    const int32_t result = read_chapter_data(file, tag, &plain);
    if (result == UGC_OK) {
        ugc_reader_thread_park(file);
        // Room behind the data for the end line the read step puts in at the chapter's end.
        constexpr size_t kEndLineRoom = sizeof "#END_OF_UGC\n";
        r->kept_buffer.assign(plain.bytes, plain.bytes + plain.length);
        r->kept_buffer.resize(size_t(plain.length) + kEndLineRoom, '\0');
        std::swap(file->buffer, r->kept_buffer);
        r->read_size = file->read_size;
        r->count = file->count;
        r->offset = file->offset;
        r->thread_state = file->thread_state;
        r->buffer_pos = file->buffer_pos;
        r->chapter_remaining = file->chapter_remaining;
        file->read_size = file->count = plain.length;
        file->offset = 0;
        file->thread_state = 0;
        file->chapter_remaining = 0;
        r->whole = true;
    }
    ugc_out_area_free(&plain);
    return result;
}

// A plain chapter whose entry's plain length differs from the length to read is reported (not for
// rights-managed reads, nor for raw chapters of the first kind).
void report_length_mismatch(ugc_file* file, const ugc_toc_entry* toc, int64_t length) {
    constexpr int32_t kPlainRaw = 1 | UGC_FORMAT_RAW;
    if ((file->rights != nullptr && file->rights->in_use != 0) || toc->format == kPlainRaw ||
        toc->datlen <= 0 || toc->datlen == length) {
        return;
    }
    dbg_info_msg("ugc_tagstruct_begin_read", "data %d != struct %d", toc->datlen, int(length));
}

// The chapter's opening once the checks before it are done; *entry found when not given.
int32_t begin_read(ugc_file* file, const char16_t* tag, const ugc_toc_entry** entry, int32_t* coded) {
    if (file->reading != nullptr) {
        dbg_err_crash("ugc_tagstruct_begin_read", "someone didn't clean up?");
        ugc_tagstruct_end_read(file);
    }
    if (*entry == nullptr) {
        *entry = ugc_find_tag_entry(file, tag);
    }
    const ugc_toc_entry* toc = *entry;
    if (toc == nullptr) {
        return UGC_NOT_FOUND;
    }
    if (!ugc_toc_format_valid(toc->format)) {
        dbg_info_msg("ugc_tagstruct_begin_read", "invalid TOC format");
        return UGC_CORRUPT_FILE;
    }
    if ((toc->format & UGC_FORMAT_RIGHTS) != 0 && (file->rights == nullptr || file->rights->closed != 0)) {
        return UGC_NO_RIGHTS;
    }
    const int32_t opened = open_stored_chapter(file, tag, toc);
    if (opened != UGC_OK) {
        return opened;
    }
    auto* r = new ugc_chapter_reading;
    r->entry = toc;
    r->stored = is_stored_entry(toc);
    r->version = file->version;
    file->reading = r;
    if (toc->version > 0) {
        file->version = toc->version;
    }
    reset_converters(file, toc);
    const int32_t kind = toc->format & UGC_FORMAT_KIND;
    int32_t result = UGC_OK;
    *coded = 1;
    if (decoded_in_read_step(toc)) {
        result = begin_decoded_read(file, tag, toc, 0);
    } else if (kind == 1 && !legacy_format(toc, tag) && (toc->format & UGC_FORMAT_RIGHTS) == 0) {
        *coded = 0;
        result = begin_plain_read(file, tag, toc);
    } else {
        *coded = kind >= 2 ? 1 : 0;
        result = begin_whole_read(file, tag, r);
    }
    if (result != UGC_OK) {
        r->whole = false;
        r->streamed = false;
        ugc_tagstruct_end_read(file);
        return result;
    }
    r->streamed = !r->whole;
    if (*coded == 0) {
        // After the header line, which non-special chapters begin with.
        const bool headed = (toc->format & UGC_FORMAT_SPECIAL) == 0 && !ugc_is_special_tag(tag);
        const int64_t line = headed ? int64_t(std::u16string_view(tag).size()) + 2 : 0;
        report_length_mismatch(file, toc, r->whole ? int64_t(file->count) : toc->bytes - line);
    }
    return UGC_OK;
}

// The end of a structure read: a chapter decoded in the read step ends its decoding, which reports
// decoding that is not running or left unfinished.
void end_decoded_structure_read(ugc_file* file) {
    if (file->reading != nullptr && file->reading->entry != nullptr && decoded_in_read_step(file->reading->entry)) {
        ugc_finish_compress(file);
    }
    ugc_tagstruct_end_read(file);
}

// A coded chapter of binary records: the walk refills from the read step, which decodes the records.
int32_t read_decoded_binary_chapter(const ugc_dd_entry* entry, ugc_file* file, const char16_t* tag,
                                    const ugc_toc_entry* toc, const structure_slots& slots) {
    int32_t coded = 0;
    int32_t result = begin_read(file, tag, &toc, &coded);
    if (result != UGC_OK) {
        return result;
    }
    const uint32_t binary = file->flags & UGC_FLAG_BINARY;
    file->flags |= UGC_FLAG_BINARY;
    result = ugc22_fill_buffer(file) < 0 ? UGC_CORRUPT_CHAPTER : UGC_OK;
    for (int32_t i = 0; i < slots.count && result == UGC_OK; ++i) {
        result = ugc_readstruct(file, 0, entry, slots.at[i]);
        *slots.read = result == UGC_OK ? i + 1 : i;
    }
    file->flags = (file->flags & ~uint32_t(UGC_FLAG_BINARY)) | binary;
    end_decoded_structure_read(file);
    return result;
}

// A text chapter read line by line, from the file or, decoded whole, from memory.
int32_t read_text_chapter(const ugc_dd_entry* entry, ugc_file* file, const char16_t* tag,
                          const ugc_toc_entry* toc, const structure_slots& slots) {
    int32_t coded = 0;
    int32_t result = begin_read(file, tag, &toc, &coded);
    if (result == UGC_OK) {
        result = read_text_records(entry, file, slots);
        end_decoded_structure_read(file);
    }
    return result;
}

// The chapter's structures by the way its entry says they are stored.
int32_t read_structures(const ugc_dd_entry* entry, ugc_file* file, const char16_t* tag,
                        const ugc_toc_entry* toc, const structure_slots& slots) {
    if (toc != nullptr && (toc->format & UGC_FORMAT_BINARY) == 0) {
        return read_text_chapter(entry, file, tag, toc, slots);
    }
    if (toc != nullptr && decoded_in_read_step(toc)) {
        return read_decoded_binary_chapter(entry, file, tag, toc, slots);
    }
    ugc_out_area plain{};
    int32_t result = read_chapter_data(file, tag, &plain);
    if (result == UGC_OK) {
        result = ugc22_read_structs_bytes(file, entry, slots.at, slots.count, plain.bytes, plain.length,
                                          slots.read);
    }
    ugc_out_area_free(&plain);
    return result;
}

} // namespace

int ugc_is_special_tag(const char16_t* tag) {
    return std::any_of(std::begin(kSpecialTags), std::end(kSpecialTags),
                       [tag](const char16_t* special) { return is(tag, special); })
               ? 1
               : 0;
}

void ugc_determine_tag_flags(int32_t tag_flags, ugc_file* file, const char16_t* tag, int32_t compression_mode,
                             int32_t text_override, int32_t rewriting, ugc_tag_decision* d) {
    *d = ugc_tag_decision{};
    d->rights = file->rights_flag != 0 && !is(tag, kRightsTag) && !ugc_is_special_tag(tag) ? 1 : 0;
    d->raw = (tag_flags & UGC_TAG_RAW) != 0 ? 1 : 0;
    if (d->rights == 0 && (tag_flags & UGC_TAG_ENCRYPT) != 0 && file->version >= kFirstEncryptingVersion) {
        d->encrypt = 1;
        d->continuous = (tag_flags & UGC_TAG_CONTINUOUS) != 0 ? 1 : 0;
    }
    if ((tag_flags & UGC_TAG_COMPRESS) != 0 || d->rights != 0) {
        d->compress = 1;
    } else if ((tag_flags & UGC_TAG_NO_COMPRESS) != 0) {
        d->compress = 0;
    } else if (file->force_packed != 0) {
        d->compress = 1;
    } else if (compression_mode == 2) {
        d->compress = d->encrypt;
    } else {
        d->compress = zst_storage_mode_special() || compression_mode != 0 ? 1 : 0;
    }
    if (rewriting != 0) {
        d->deflate = (tag_flags & UGC_TAG_DEFLATE) != 0 ? 1 : 0;
    } else {
        if (ugc_defer_compcrypto(file) != 0) {
            if (d->rights != 0 || ugc_is_stored(file, nullptr) == 0) {
                dbg_err_crash("ugc_determine_tag_flags", "shouldn't happen");
            }
            d->deferred_compress = d->compress;
            d->deferred_encrypt = d->encrypt;
            d->compress = 0;
            d->encrypt = 0;
        }
        d->deflate = d->compress != 0 && ugc_deflate_mode_get() != 0 && ugc_toc_version(file) == 2 ? 1 : 0;
    }
    if (d->raw == 0 && file->force_packed == 0) {
        d->binary =
            (tag_flags & UGC_TAG_TEXT_RECORDS) == 0 || (text_override == 0 && d->compress != 0) ? 1 : 0;
    }
}

int ugc_defer_compcrypto(ugc_file* file) {
    // -1: unset, decided by the storage mode at each call.
    static const int setting = [] {
        const char* value = std::getenv("UGC_DEFER_COMPCRYPTO");
        return value == nullptr ? -1 : value[0] == 'f' || value[0] == 'F' ? 0 : 1;
    }();
    const bool on = setting < 0 ? zst_storage_mode_special() : setting != 0;
    if (!on || !ugc_is_valid(file) || file->rights != nullptr || file->exempt != 0 ||
        ugc_is_stored(file, nullptr) == 0) {
        return 0;
    }
    return dbmsop_info_is_valid(file->dbmsop) && dbmsop_save_is_for_wrapper_gen(file->dbmsop) != 0 ? 0 : 1;
}

int32_t select_ugc_format(const ugc_tag_decision* d, int32_t tag_flags, const char16_t* tag) {
    int32_t kind = 1;
    if (d->compress != 0 && d->deflate != 0) {
        kind = d->encrypt != 0 ? 6 : 5;
    } else if (d->compress != 0) {
        kind = d->encrypt != 0 ? 4 : 2;
    } else if (d->encrypt != 0) {
        kind = 3;
    }
    if ((d->deferred_compress != 0 && d->compress != 0) || (d->deferred_encrypt != 0 && d->encrypt != 0)) {
        dbg_err_crash("select_ugc_format", "shouldn't happen");
    }
    int32_t format = kind;
    if (d->deferred_compress != 0) {
        format += UGC_FORMAT_DEFERRED_COMPRESS;
    }
    if (d->deferred_encrypt != 0) {
        format += UGC_FORMAT_DEFERRED_ENCRYPT;
    }
    if ((d->encrypt != 0 || d->deferred_encrypt != 0) && (tag_flags & UGC_TAG_CONTINUOUS) != 0) {
        format += UGC_FORMAT_CONTINUOUS;
    }
    if (d->binary != 0) {
        format += UGC_FORMAT_BINARY;
    }
    if (d->raw != 0) {
        format += UGC_FORMAT_RAW;
    }
    if (d->rights != 0) {
        format += UGC_FORMAT_RIGHTS;
    }
    if ((tag_flags & UGC_TAG_SECONDARY) != 0) {
        dbg_err_crash("select_ugc_format", "no secondary");
    }
    if (tag != nullptr && ugc_is_special_tag(tag)) {
        format += UGC_FORMAT_SPECIAL;
    }
    return format;
}

int32_t ugc_chapter_ratio(int64_t plain_bytes, int64_t stored_bytes, int32_t best_ratio) {
    if (plain_bytes <= 0) {
        return best_ratio;
    }
    if (plain_bytes < stored_bytes || stored_bytes <= 0) {
        return 1;
    }
    if (stored_bytes < plain_bytes / 99) {
        return 99;
    }
    return std::max<int32_t>(int32_t(plain_bytes / stored_bytes), 1);
}

int32_t ugc_read_chapter_data(ugc_file* file, const char16_t* tag, ugc_out_area* plain) {
    if (!ugc_is_valid(file) || tag == nullptr || plain == nullptr) {
        return UGC_CORRUPT_FILE;
    }
    const int32_t checked = begin_read_checks(file, tag);
    if (checked != UGC_OK) {
        return checked;
    }
    const stored_chapter_scope stored(file, tag, ugc_find_tag_entry(file, tag));
    return stored.status() != UGC_OK ? stored.status() : read_chapter_data(file, tag, plain);
}

int32_t ugc_tagstruct_begin_read(const char16_t* tag, ugc_file* file, const ugc_toc_entry** entry,
                                 int32_t* coded) {
    if (!ugc_is_valid(file) || file->stream == nullptr || tag == nullptr || entry == nullptr ||
        coded == nullptr) {
        return UGC_CORRUPT_FILE;
    }
    const int32_t checked = begin_read_checks(file, tag);
    return checked != UGC_OK ? checked : begin_read(file, tag, entry, coded);
}

void ugc_tagstruct_end_read(ugc_file* file) {
    if (!ugc_is_valid(file) || file->reading == nullptr) {
        return;
    }
    ugc_chapter_reading* r = file->reading;
    if (r->whole) {
        std::swap(file->buffer, r->kept_buffer);
        file->read_size = r->read_size;
        file->count = r->count;
        file->offset = r->offset;
        file->thread_state = r->thread_state;
        file->buffer_pos = r->buffer_pos;
        file->chapter_remaining = r->chapter_remaining;
    } else if (r->streamed) {
        ugc_chapter_read_end(file);
    }
    if (r->stored) {
        close_stored_chapter(file);
    }
    file->version = r->version;
    reset_converters(file, r->entry);
    delete r;
    file->reading = nullptr;
}

namespace {

int32_t read_chapter_data(ugc_file* file, const char16_t* tag, ugc_out_area* plain) {
    const ugc_toc_entry* entry = ugc_find_tag_entry(file, tag);
    if (entry == nullptr) {
        return UGC_NOT_FOUND;
    }
    if (!ugc_toc_format_valid(entry->format)) {
        dbg_info_msg("ugc_tagstruct_begin_read", "invalid TOC format");
        return UGC_CORRUPT_FILE;
    }
    if ((entry->format & UGC_FORMAT_RIGHTS) != 0 && (file->rights == nullptr || file->rights->closed != 0)) {
        return UGC_NO_RIGHTS;
    }
    // A length the file cannot hold is not taken into memory first.
    int64_t file_length = 0;
    if (entry->bytes < 0 || (ugc_is_stored(file, nullptr) == 0 && file->stream != nullptr &&
                             pfa_get_file_size(file->stream, &file_length) == 0 &&
                             ugc_toc_absolute_offset(file, entry) + entry->bytes > file_length)) {
        return UGC_CORRUPT_FILE;
    }
    std::vector<char> stored(size_t(entry->bytes) + 1);
    const int32_t status = ugc_toc_read_stored(file, entry, stored.data());
    if (status != 0) {
        return status == UGC_SHORT_READ ? UGC_CORRUPT_FILE : status;
    }
    stored.resize(size_t(entry->bytes));
    size_t from = 0;
    const int32_t kind = entry->format & UGC_FORMAT_KIND;
    if (legacy_format(entry, tag)) {
        // No header line; unless compressed the old way, the last 4 bytes are not the chapter's.
        if (!old_compressed(stored, 0)) {
            stored.resize(stored.size() >= kLegacyTail ? stored.size() - kLegacyTail : 0);
        }
    } else if ((entry->format & UGC_FORMAT_SPECIAL) == 0 && !ugc_is_special_tag(tag)) {
        from = std::u16string_view(tag).size() + 2;
        if (stored.size() < from) {
            return UGC_CORRUPT_FILE;
        }
        const int32_t checked =
            check_tag_line(file, tag, ugc_toc_absolute_offset(file, entry), std::string(stored.data(), from));
        if (checked != UGC_OK) {
            return checked;
        }
    }
    ugc_chapter_coding coding{};
    coding.kind = kind;
    coding.continuous = (entry->format & UGC_FORMAT_CONTINUOUS) != 0 ? 1 : 0;
    const bool rights = (entry->format & UGC_FORMAT_RIGHTS) != 0;
    if (kind <= 1 && !rights && old_compressed(stored, from)) {
        coding.kind = 2;
    }
    if (chapter_key(file, tag, &coding) != UGC_OK) {
        return UGC_CORRUPT_CHAPTER;
    }
    const auto* body = reinterpret_cast<const uint8_t*>(stored.data()) + from;
    int64_t length = int64_t(stored.size() - from);
    ugc_out_area records{};
    if (rights) {
        // The rights module's records hold the chapter as the pipeline stored it, in one piece.
        file->rights->in_use = 1;
        file->rights->remaining = length;
        const int32_t decoded = ugcd_decode_records(file, stored.data() + from, length, &records);
        file->rights->in_use = 0;
        file->rights->remaining = 0;
        if (decoded != 0) {
            ugc_out_area_free(&records);
            return decoded == UGC_NO_RIGHTS ? UGC_NO_RIGHTS : UGC_CORRUPT_CHAPTER;
        }
        body = records.bytes;
        length = records.length;
    }
    int32_t result = UGC_OK;
    if (rights) {
        result = ugc_read_pipeline_whole(&coding, body, int32_t(length), plain);
        ugc_out_area_free(&records);
    } else if (coding.kind == 2 && kind <= 1) {
        // The old whole-stream compression has no records around it.
        ugc_coder coder{};
        result = ugc_zlib_uncompress(file, 1, body, int32_t(length), plain, 0, &coder) < 0 ||
                         ugc_zlib_uncompress_finish(file, plain, 0, &coder) < 0
                     ? UGC_FAILURE
                     : UGC_OK;
        ugc_coder_release(&coder);
    } else {
        result = ugc_read_pipeline(&coding, body, length, plain);
    }
    std::memset(coding.key, 0, sizeof coding.key);
    return result;
}

} // namespace

int32_t ugc_read_tagstruct(const ugc_dd_entry* entry, ugc_file* file, const char16_t* tag, void* structure) {
    void* const slots[] = {structure};
    int32_t read = 0;
    return ugc_read_tagstructs(entry, file, tag, slots, 1, &read);
}

int32_t ugc_read_tagstructs(const ugc_dd_entry* entry, ugc_file* file, const char16_t* tag,
                            void* const* structures, int32_t slots, int32_t* read) {
    int32_t none = 0;
    int32_t* done = read != nullptr ? read : &none;
    *done = 0;
    if (structures == nullptr || slots < 1 ||
        std::any_of(structures, structures + slots, [](void* slot) { return slot == nullptr; })) {
        return UGC_BAD_ARGS;
    }
    if (!ugc_is_valid(file)) {
        return UGC_CORRUPT_FILE;
    }
    if (file->chapter_storage != nullptr) {
        // Reported only: the chapter is then read from the content left attached.
        dbg_err_crash("ugc_read_tagstruct", "zcb mismatch");
    }
    if (file->paused != 0) {
        dbg_info_msg("ugc_read_tagstruct", "file is paused");
        return UGC_FAILURE;
    }
    if (tag == nullptr || tag[0] == u'\0' || ugc_is_special_tag(tag)) {
        dbg_err_crash("ugc_read_tagstruct", "bad tag");
        return UGC_FAILURE;
    }
    if (file->object_type == kHeaderOnlyType) {
        dbg_err_crash("ugc_read_tagstruct", "header only");
        return UGC_FAILURE;
    }
    report_odd_tag(tag);
    ugc_maybe_close_body(file);
    const int32_t checked = begin_read_checks(file, tag);
    if (checked != UGC_OK) {
        return checked;
    }
    const ugc_toc_entry* toc = ugc_find_tag_entry(file, tag);
    // Each structure has a slot of its own; a chapter holding more than the caller has room for is
    // not read at all.
    const int32_t count = toc != nullptr ? std::max<int32_t>(toc->struct_count, 1) : 1;
    if (count > slots) {
        return UGC_FAILURE;
    }
    const stored_chapter_scope stored(file, tag, toc);
    if (stored.status() != UGC_OK) {
        return stored.status();
    }
    const chapter_version_scope version(file, toc);
    const int32_t result = read_structures(entry, file, tag, toc, structure_slots{structures, count, done});
    if (result != UGC_OK && toc != nullptr) {
        // The file's length may explain the failure; the reader's code stands either way.
        const int64_t start = ugc_toc_absolute_offset(file, toc);
        (void)ugc_check_toc_error(file, tag, result, start, start + std::max<int32_t>(toc->bytes, 0));
    }
    return result;
}

int32_t ugc_read_binary_tagstruct_low(ugc_file* file, const char16_t* tag, char* buffer, int32_t length,
                                      int32_t portion) {
    if (!ugc_is_valid(file) || tag == nullptr || tag[0] == u'\0' || length < 0 ||
        portion < UGC_PORTION_WHOLE || portion > UGC_PORTION_LAST) {
        return -1;
    }
    if (!ugc_set_cur_portion(file, UGC_PORTION_READING, tag, portion)) {
        return -1;
    }
    if (portion == UGC_PORTION_WHOLE || portion == UGC_PORTION_FIRST) {
        const ugc_toc_entry* entry =
            begin_read_checks(file, tag) == UGC_OK ? ugc_find_tag_entry(file, tag) : nullptr;
        if (entry == nullptr || (entry->format & UGC_FORMAT_RAW) == 0) {
            if (entry != nullptr) {
                dbg_err_crash("ugc_read_binary_tagstruct_low", "%s has no nonugc flag",
                              narrow(std::u16string(tag)).c_str());
            }
            (void)ugc_set_cur_portion(file, UGC_PORTION_CLEAR, tag, 0); // no chapter was opened
            return -1;
        }
        ugc_out_area plain{};
        int32_t status = open_stored_chapter(file, tag, entry);
        // The body's record lines are read through the read step, the chapter's bytes as they come.
        const bool body_lines = is(tag, kBodyTag) && !decoded_in_read_step(entry);
        if (status == UGC_OK) {
            if (decoded_in_read_step(entry)) {
                status = begin_decoded_read(file, tag, entry, 1);
            } else if (body_lines) {
                status = ugc_chapter_read_begin(file, ugc_toc_absolute_offset(file, entry), entry->bytes, 1);
                file->portion_streamed = status == UGC_OK ? 1 : 0;
            } else {
                status = read_chapter_data(file, tag, &plain);
            }
        }
        file->portion_data.assign(plain.bytes, plain.bytes + plain.length);
        ugc_out_area_free(&plain);
        if (status != UGC_OK) {
            if (file->portion_streamed != 0) {
                ugc_chapter_read_end(file);
                file->portion_streamed = 0;
            }
            close_stored_chapter(file);
            file->portion_data.clear();
            (void)ugc_set_cur_portion(file, UGC_PORTION_CLEAR, tag, 0); // the read failed whole
            return -1;
        }
        file->portion_read = 0;
    }
    if (buffer == nullptr && portion != UGC_PORTION_LAST && ugc_is_stored(file, nullptr) == 0) {
        dbg_order_msg("ugc_read_binary_tagstruct_low", "No buffer for %s",
                      narrow(std::u16string(tag)).c_str());
    }
    int32_t count = 0;
    if (file->decoding != nullptr || file->portion_streamed != 0) {
        count = buffer != nullptr && length > 0 ? ugc_read_bytes(file, buffer, length, 0) : 0;
    } else {
        const int64_t left = int64_t(file->portion_data.size()) - file->portion_read;
        count = buffer != nullptr ? int32_t(std::min<int64_t>(length, left)) : 0;
        if (count > 0) {
            std::memcpy(buffer, file->portion_data.data() + file->portion_read, size_t(count));
            file->portion_read += count;
        }
    }
    if (count < 0 || portion == UGC_PORTION_WHOLE || portion == UGC_PORTION_LAST) {
        if (file->decoding != nullptr || file->portion_streamed != 0) {
            ugc_chapter_read_end(file);
            file->portion_streamed = 0;
        }
        close_stored_chapter(file);
        (void)ugc_set_cur_portion(file, UGC_PORTION_CLEAR, tag, 0); // the chapter is done
        file->portion_data.clear();
        file->portion_read = 0;
    }
    return count < 0 ? -1 : count;
}

int ugc_set_cur_portion(ugc_file* file, int32_t direction, const char16_t* tag, int32_t portion) {
    constexpr const char* kName = "ugc_set_cur_portion";
    if (!ugc_is_valid(file)) {
        return 0;
    }
    const bool open = file->portion == UGC_PORTION_FIRST || file->portion == UGC_PORTION_MIDDLE;
    if (direction == UGC_PORTION_CLEAR) {
        if (open) {
            dbg_info_msg(kName, "reset encountered");
        }
        file->portion = -1;
        file->portion_direction = 0;
        file->portion_tag.clear();
        return 1;
    }
    if ((direction != UGC_PORTION_READING && direction != UGC_PORTION_WRITING) || tag == nullptr) {
        dbg_err_crash(kName, "invalid state");
        return 0;
    }
    // A portion out of turn is refused: taking it over would read or write a chapter that is not open.
    if (file->portion == UGC_PORTION_WHOLE || file->portion == UGC_PORTION_LAST) {
        dbg_err_crash(kName, "supposed to be finishing");
        return 0;
    }
    if (!open) {
        if (portion == UGC_PORTION_MIDDLE || portion == UGC_PORTION_LAST) {
            dbg_err_crash(kName, "can't start in the middle");
            return 0;
        }
        file->portion_tag = tag;
        file->portion_direction = direction;
    } else if (direction != file->portion_direction) {
        dbg_err_crash(kName,
                      direction == UGC_PORTION_READING ? "writing while reading" : "reading while writing");
        return 0;
    } else if (file->portion_tag != tag) {
        dbg_err_crash(kName, "tag mismatch");
        return 0;
    } else if (portion != UGC_PORTION_MIDDLE && portion != UGC_PORTION_LAST) {
        dbg_err_crash(kName, "supposed to be working");
        return 0;
    }
    file->portion = portion;
    return 1;
}

int32_t ugc_get_tag_control(const char16_t* tag, ugc_file* file, int32_t tag_flags) {
    if (!ugc_is_valid(file) || file->stream == nullptr) {
        return 0;
    }
    if (file->version >= kFirstSecondaryVersion && file->secondary != 0) {
        const std::u16string_view name = tag != nullptr ? tag : u"";
        return (tag_flags & UGC_TAG_SECONDARY_ASKED) != 0 || name.substr(0, 3) == u"ND:" ||
                       name == u"DEPDB_DATA"
                   ? UGC_TAG_SECONDARY
                   : 0;
    }
    if (tag == nullptr && tag_flags == UGC_TAG_SECONDARY_ASKED && file->version >= 1 &&
        file->version < kFirstSecondaryVersion) {
        return 0;
    }
    // The location of the stored item answers for a stored file; it reports and drops any answer but
    // 0, 64 and 128.
    pfa* object = file->zfile != nullptr && file->zfile->item != nullptr && file->zfile->item->file != nullptr
                      ? file->zfile->item->file
                      : file->stream;
    return pfaloc_ugc_tag_control(tag, object, tag_flags);
}

int corruptfile_main(ugc_file* file) {
    if (!ugc_is_valid(file) || (file->flags & UGC_FLAG_CORRUPT_ASKED) != 0) {
        return UGC_CORRUPT_GO_ON;
    }
    file->flags |= UGC_FLAG_CORRUPT_ASKED;
    (void)msg_print_id(kCorruptFileMessage); // a catalogue without the message shows nothing
    int answer = run_mode_is_active(kCorruptGoOnRunMode) || corrupt_continue.load() != 0 ? UGC_CORRUPT_GO_ON
                                                                                         : UGC_CORRUPT_STOP;
    static const auto hook = ozm_bound_or_null<int (*)(int* answer)>("corruptfile_main");
    if (hook != nullptr) {
        (void)hook(&answer);
    }
    return answer != UGC_CORRUPT_STOP ? UGC_CORRUPT_GO_ON : UGC_CORRUPT_STOP;
}

void ugc_set_corrupt_continue(int on) {
    corrupt_continue.store(on != 0 ? 1 : 0);
}

int ugc_maybe_open_body(ugc_file* file, int writing) {
    constexpr const char* kName = "ugc_maybe_open_body";
    if (!ugc_is_valid(file) || ugc_is_stored(file, nullptr) == 0 || file->portion == UGC_PORTION_FIRST ||
        file->portion == UGC_PORTION_MIDDLE) {
        return 0;
    }
    if (file->body_exists < 0) {
        file->body_exists = ugc_find_tag_entry(file, kBodyTag) != nullptr ? 1 : 0;
    }
    if (file->body_exists == 0) {
        return 0;
    }
    if (writing != 0) {
        if (ugc_write_binary_tag_low(file, kBodyTag, nullptr, 0, UGC_PORTION_FIRST, 0) != 0) {
            dbg_err_crash(kName, "write failed");
            return 0;
        }
        return 1;
    }
    const bool had_lookahead = file->lookahead_level >= 0;
    if (ugc_read_binary_tagstruct_low(file, kBodyTag, nullptr, 0, UGC_PORTION_FIRST) < 0) {
        dbg_err_crash(kName, "read failed");
        return 0;
    }
    if ((!had_lookahead || file->object_type == kBodyRereadType) && !ugc_read_next_level(file)) {
        dbg_info_msg(kName, "vers_seq failed");
    }
    return 1;
}

void ugc_maybe_close_body(ugc_file* file) {
    constexpr const char* kName = "ugc_maybe_close_body";
    if (!ugc_is_valid(file) || (file->portion != UGC_PORTION_FIRST && file->portion != UGC_PORTION_MIDDLE) ||
        !is(file->portion_tag.c_str(), kBodyTag)) {
        return;
    }
    if (file->portion_direction == UGC_PORTION_WRITING) {
        if (ugc_write_binary_tag_low(file, kBodyTag, nullptr, 0, UGC_PORTION_LAST, 0) != 0) {
            dbg_err_crash(kName, "write failed");
        }
    } else if (ugc_read_binary_tagstruct_low(file, kBodyTag, nullptr, 0, UGC_PORTION_LAST) < 0) {
        dbg_err_crash(kName, "read failed");
    }
}
