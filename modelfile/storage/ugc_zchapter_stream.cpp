// Stored chapters as streams: a chapter read from its content, or written
// into a temporary file whose bytes go to the chapter writer when the chapter
// is closed, stands in for the file's own stream while it is open.
#include "modelfile/storage/ugc_zstorage.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "modelfile/storage/zst_chapters.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_stdio.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Both copy loops, in hand_over and ugc_sbox_writer_hand_over, move bytes in pieces of at most
// 65536, so memory use does not grow with the chapter.
constexpr int32_t kCopyPiece = 1 << 16;

std::string utf8_of(const std::u16string& text) {
    return btk::u16::to_utf8(text);
}

// A null or unopened stream skips the close but still reaches pfa_dispose, so callers need not
// test it first.
void dispose_stream(pfa** stream) {
    if (*stream != nullptr && pfa_is_open(*stream)) {
        (void)pfa_close(*stream); // a read stream has nothing to lose; a written one is checked before
    }
    pfa_dispose(stream);
}

// A read chapter leaves write_temp empty and returns at once. For a written one the name is
// cleared after the delete, so a second call does nothing.
void forget_write_temp(ugc_zfile* link) {
    if (link->write_temp.empty()) {
        return;
    }
    if (pfa* temp = pfa_new_file_from_name(link->write_temp.c_str()); temp != nullptr) {
        (void)pfa_delete_file(temp, 0); // gone already is as good
        pfa_dispose(&temp);
    }
    link->write_temp.clear();
}

// Drops the open chapter, its writer and stream, as after a failed open.
void release_chapter(ugc_zfile* link) {
    zst_chapterwriter_discard(&link->writer);
    zst_chapter_holder_free(&link->chapter);
    // The stream is closed before forget_write_temp deletes its file, since some platforms refuse
    // to delete an open file. A normal close ends here too; a stream moved to the cache has been
    // set to null by then and so survives.
    dispose_stream(&link->chapter_stream);
    forget_write_temp(link);
    link->open_tag.clear();
}

// The group a written chapter goes to, with the properties of its content.
void add_group(zst_item_record* item, const ugc_zfile& link) {
    // Names and values are matched by index, so a property must be added to both lists at the same
    // place.
    std::vector<std::u16string> names{u"IsSecondaryContent", u"ContentCategory"};
    std::vector<std::u16string> values{u"true", link.category};
    if (link.content_for_sync != 0) {
        names.emplace_back(u"IsContentForSync");
        values.emplace_back(u"true");
    }
    (void)zspi_add_chapter_group(item->transaction, item, link.group.c_str(), names,
                                 values); // a group that is there already is as good
}

// Needs a link made for writing or editing, because ugc_zfile_alloc requested the transaction for
// that use. Returns a stream that is named but not yet opened; open_stream does that. After a null
// return the caller's release_chapter discards whatever was already made.
pfa* writing_stream(const char16_t* tag, ugc_zfile* link) {
    zst_item_record* item = link->item;
    if (link->writing == 0 && link->edit == 0) {
        dbg_err_crash("get_morvelstorage_chapter_pfa", "not write or edit");
        return nullptr;
    }
    // The group is added before the writer that names it is created; chapters without a group skip
    // this.
    if (!link->group.empty()) {
        add_group(item, *link);
    }
    const int32_t kind = link->edit != 0 || link->content_for_sync != 0 ? 1 : 0;
    link->writer = zspi_create_chapter_writer(item->transaction, item, link->group, tag, kind);
    char name[PFA_NAME_SIZE] = {};
    if (link->writer == nullptr || ozm_tempnam(nullptr, "zch", nullptr, name) != 1) {
        return nullptr;
    }
    // Recorded before the stream is made, so that release_chapter can delete the temporary file
    // even if the next call fails.
    link->write_temp = name;
    return pfa_new_file_from_name(name);
}

// The chapter stays in link->chapter while it is open, because ugc_zchapter_start reads the offset
// from its content. The stream is a duplicate, so disposing of it leaves the content's own file
// object alone.
pfa* reading_stream(const char16_t* tag, ugc_file* file, ugc_zfile* link) {
    link->chapter = ugc_get_zschapter(file, tag);
    zst_content* content = link->chapter != nullptr ? zschapter_get_content(link->chapter) : nullptr;
    return content != nullptr && content->file != nullptr ? pfa_dup(content->file) : nullptr;
}

// Opens the chapter's stream: a written one with the file's mode, a read one
// from the cache when it holds the same file. 0 on success.
int32_t open_stream(ugc_file* file, ugc_zfile* link) {
    char16_t name[PFA_NAME_SIZE] = {};
    if (pfa_get_full_name(link->chapter_stream, name) != 0) {
        return 9;
    }
    if (link->writer != nullptr) {
        std::string mode = file->mode.empty() ? "wb" : file->mode;
        // "rb+" needs a file that exists already, and the fresh temporary name may have none; "wb"
        // creates it.
        if (mode == "rb+" && pfa_access(link->chapter_stream, 2) <= 0) {
            mode = "wb";
        }
        return pfa_fopen_mb(link->chapter_stream, 0, mode.c_str());
    }
    // The cached stream is open already, so it replaces the new one without another fopen. Its
    // position is wherever the last chapter left it; ugc_create_morvelstorage_tag_file sets it
    // afterwards.
    if (link->cached_stream != nullptr && link->cached_path == name) {
        pfa_dispose(&link->chapter_stream);
        link->chapter_stream = link->cached_stream;
        link->cached_stream = nullptr;
        return 0;
    }
    return pfa_fopen_mb(link->chapter_stream, 0, "rb");
}

// The open chapter's written bytes handed to its writer: 0 or 100.
int32_t hand_over(ugc_zfile* link) {
    // Closing pushes out buffered bytes before the file is read again by name. A failed close
    // means the file may be incomplete, so nothing is handed over.
    if (link->chapter_stream != nullptr && pfa_is_open(link->chapter_stream) &&
        pfa_close(link->chapter_stream) != 0) {
        return UGC_FAILURE;
    }
    pfa* temp = pfa_fopen_name(link->write_temp.c_str(), "rb", 0);
    if (temp == nullptr) {
        return UGC_FAILURE;
    }
    std::vector<char> piece(kCopyPiece);
    int32_t result = 0;
    // Ends when a read gives no more bytes or when the writer refuses a piece; every writer error
    // becomes UGC_FAILURE.
    for (int32_t n; result == 0 && (n = pfa_fread(piece.data(), 1, kCopyPiece, temp)) > 0;) {
        result = zschapterwriter_write(link->writer, n, piece.data());
    }
    dispose_stream(&temp);
    return result == 0 ? 0 : UGC_FAILURE;
}

} // namespace

// Makes the link on first use, then records the tag and the stream in it. The returned stream
// belongs to the link, so callers must not dispose of it. On failure the link is emptied again and
// can serve another chapter.
pfa* get_morvelstorage_chapter_pfa(const char16_t* tag, ugc_file* file, int writing) {
    ugc_zfile* link = ugc_zfile_alloc(file, nullptr);
    if (link == nullptr) {
        dbg_info_msg("get_morvelstorage_chapter_pfa", "zfile failed");
        return nullptr;
    }
    if (tag == nullptr) {
        dbg_err_crash("get_morvelstorage_chapter_pfa", "invalid input");
        return nullptr;
    }
    // A link holds one chapter at a time, so one still open is ended before its fields are
    // overwritten.
    if (!link->open_tag.empty() || link->switched != 0) {
        dbg_err_crash("get_morvelstorage_chapter_pfa", "asking about %s while %s open", utf8_of(tag).c_str(),
                      utf8_of(link->open_tag).c_str());
        (void)ugc_close_morvelstorage_tag_file(file, 1); // a failed write is recorded for the process
    }
    link->open_tag = tag;
    link->chapter_stream = writing != 0 ? writing_stream(tag, link) : reading_stream(tag, file, link);
    if (link->chapter_stream == nullptr) {
        release_chapter(link);
    }
    return link->chapter_stream;
}

int32_t ugc_create_morvelstorage_tag_file(const char16_t* tag, ugc_file* file, int writing) {
    // Stored chapters are not told apart by a secondary file's tags.
    if (ugc_is_valid(file) && file->secondary != 0) {
        dbg_err_crash("ugc_create_morvelstorage_tag_file", "unexpected secondary");
        file->secondary = 0;
    }
    if (tag == nullptr || !ugc_is_valid(file)) {
        dbg_err_crash("ugc_create_morvelstorage_tag_file", "invalid input");
        return UGC_BAD_ARGS;
    }
    // The same chapter is in place already: neither stream nor position is touched, and reading or
    // writing goes on where it was.
    if (file->zfile != nullptr && file->zfile->switched != 0 && file->zfile->open_tag == tag) {
        return 0;
    }
    if (get_morvelstorage_chapter_pfa(tag, file, writing) == nullptr) {
        return 9;
    }
    ugc_zfile* link = file->zfile;
    if (file->stream != nullptr && pfa_is_open(file->stream)) {
        (void)pfa_fflush(file->stream); // what the file holds stays its own
    }
    if (open_stream(file, link) != 0) {
        dbg_info_msg("ugc_create_morvelstorage_tag_file", "failed to fopen");
        release_chapter(link);
        return 9;
    }
    // The reader thread is parked before the stream and buffer it may use are exchanged.
    ugc_reader_thread_park(file);
    // Taken while the file still has its own stream and buffer; after the exchange ugc_tell would
    // answer for the chapter.
    int64_t position = 0;
    (void)ugc_tell(file, &position); // a valid file always answers
    link->saved_stream = file->stream;
    link->saved_pos = position;
    link->switched = 1;
    file->stream = link->chapter_stream;
    ugc_buffer_reset(file);
    // A chapter read from offset 4096 of its stream starts with buffer_pos 4096, while a written
    // one has no link->chapter and starts at 0.
    file->buffer_pos = ugc_zchapter_start(file);
    return pfa_set_file_position(file->stream, file->buffer_pos) == 0 ? 0 : 9;
}

// Undoes ugc_create_morvelstorage_tag_file. With no chapter open it returns 0, so it can be called
// again without effect. The file gets its own stream back even when storing the chapter failed,
// and the result tells of that failure.
int32_t ugc_close_morvelstorage_tag_file(ugc_file* file, int keep) {
    if (!ugc_is_valid(file)) {
        return 0;
    }
    ugc_zfile* link = file->zfile;
    if (link == nullptr || (link->switched == 0 && link->open_tag.empty())) {
        return 0;
    }
    // The chapter was opened by get_morvelstorage_chapter_pfa but never put in the file's place,
    // so there is no saved stream to restore; its parts are just dropped.
    if (link->switched == 0) {
        dbg_err_crash("ugc_close_morvelstorage_tag_file", "no zstorage");
        release_chapter(link);
        return UGC_FAILURE;
    }
    ugc_reader_thread_park(file);
    int32_t result = 0;
    if (link->writer != nullptr) {
        // A chapter whose bytes did not all reach the writer is not stored.
        result = hand_over(link) == 0 ? zst_chapterwriter_close(&link->writer) : UGC_FAILURE;
        if (result != 0) {
            ugc_write_failure_note();
        }
        pfa_dispose(&link->chapter_stream);
    } else if (keep == 0 && link->chapter_stream != nullptr && pfa_is_open(link->chapter_stream)) {
        // One stream is cached at a time, so the older one goes first.
        dispose_stream(&link->cached_stream);
        char16_t name[PFA_NAME_SIZE] = {};
        (void)pfa_get_full_name(link->chapter_stream, name); // an open stream has its name
        link->cached_path = name;
        link->cached_stream = link->chapter_stream;
        // Ownership has moved to the cache; left set, the pointer would make release_chapter close
        // the stream.
        link->chapter_stream = nullptr;
    }
    release_chapter(link);
    file->stream = link->saved_stream;
    link->saved_stream = nullptr;
    link->switched = 0;
    // Bytes buffered from the chapter must not be taken for bytes of the file's own stream.
    ugc_buffer_reset(file);
    file->buffer_pos = link->saved_pos;
    if (file->stream != nullptr && pfa_is_open(file->stream)) {
        (void)pfa_set_file_position(file->stream, link->saved_pos); // the next read positions again
    }
    return result;
}

void ugc_attach_chapter_storage(ugc_file* file, zst_content* content) {
    // Attaching the same content again must return here, or it would be freed and then kept.
    if (file == nullptr || file->chapter_storage == content) {
        return;
    }
    zst_content_free(&file->chapter_storage);
    file->chapter_storage = content;
}

int64_t ugc_zchapter_start(const ugc_file* file) {
    const ugc_zfile* link = file != nullptr ? file->zfile : nullptr;
    if (link == nullptr || link->chapter == nullptr || link->chapter->content == nullptr) {
        return 0;
    }
    return link->chapter->content->offset;
}

// Has to be called while the written chapter is open, since closing it ends the writer that takes
// the properties.
int32_t put_morvelstorage_chapter_props(ugc_file* file, const ugc_toc_entry* entry) {
    if (!ugc_is_valid(file) || file->zfile == nullptr || file->zfile->writer == nullptr || entry == nullptr) {
        dbg_err_crash("put_morvelstorage_chapter_props", "invalid input");
        return UGC_BAD_ARGS;
    }
    zschapterwriter_toc_properties_set(file->zfile->writer, ugc_chapter_props_to_text(entry));
    return 0;
}

// Takes the writer in every case: on failure it is discarded here, so the caller must not use it
// again.
ugc_file* ugc_sbox_writer_file_new(zst_writer_holder* writer, int32_t version) {
    char name[PFA_NAME_SIZE] = {};
    pfa* scratch = nullptr;
    if (writer == nullptr || ozm_tempnam(nullptr, "zwb", nullptr, name) != 1 ||
        (scratch = pfa_fopen_name(name, "wb+", 0)) == nullptr) {
        zst_chapterwriter_discard(&writer);
        return nullptr;
    }
    ugc_file* file = ugc_file_new(scratch, u"FeatRefData");
    file->object_type = UGC_OBJ_SBOX_WRITER;
    file->version = version;
    file->mode = "wb+";
    file->chapter_writer = writer;
    file->temp_name = name; // deleted with the file
    return file;
}

// Unlike hand_over, which copies to the end of its file, this copies exactly entry->bytes. Either
// way the writer is finished, by a close or a discard.
int32_t ugc_sbox_writer_hand_over(ugc_file* file, const ugc_toc_entry* entry) {
    if (!ugc_is_valid(file) || file->chapter_writer == nullptr || entry == nullptr || entry->bytes < 0) {
        dbg_err_crash("ugc_sbox_writer_hand_over", "invalid input");
        return UGC_BAD_ARGS;
    }
    // The chapter was written through this same stream, so it is flushed and rewound before being
    // read back.
    int32_t result =
        pfa_fflush(file->stream) == 0 && pfa_set_file_position(file->stream, 0) == 0 ? 0 : UGC_FAILURE;
    std::vector<char> piece(kCopyPiece);
    // An entry of 150000 bytes goes over as 65536, 65536 and 18928. A scratch file that ends early
    // gives n = 0 and fails; an entry of 0 bytes skips the loop and closes an empty chapter.
    for (int32_t left = entry->bytes; result == 0 && left > 0;) {
        const int32_t n = pfa_fread(piece.data(), 1, std::min(left, kCopyPiece), file->stream);
        result = n > 0 ? zschapterwriter_write(file->chapter_writer, n, piece.data()) : UGC_FAILURE;
        left -= n;
    }
    if (result == 0) {
        // The properties go in before the close, which ends the writer.
        zschapterwriter_toc_properties_set(file->chapter_writer, ugc_chapter_props_to_text(entry));
        result = zst_chapterwriter_close(&file->chapter_writer);
    } else {
        zst_chapterwriter_discard(&file->chapter_writer);
    }
    if (result != 0) {
        ugc_write_failure_note();
    }
    ugc_buffer_reset(file);
    return result == 0 ? 0 : UGC_FAILURE;
}
