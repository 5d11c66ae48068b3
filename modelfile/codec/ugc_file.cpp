#include "modelfile/codec/ugc_file.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "coretools/objdata.h"
#include "modelfile/codec/ugc_chapter_pipeline.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_converters.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_strongbox.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_chapters.h"
#include "modelfile/storage/zst_session.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_intname.h"
#include "pfa/pfa_name.h"

namespace {

// Large enough for a typical chapter piece, small enough to keep per-file memory modest.
constexpr int32_t kDefaultReadSize = 65536;

} // namespace

ugc_file* ugc_file_new(pfa* stream, const char16_t* name) {
    auto* file = new ugc_file;
    file->stream = stream;
    file->name = name != nullptr ? name : u"";
    file->pool = memmgr_current();
    ugc_buffer_setup(file, kDefaultReadSize);
    return file;
}

void* ugc_getmem(const ugc_file* file, int32_t size) {
    return memmgr_getmem(file != nullptr ? file->pool : nullptr, size);
}

int ugc_is_valid(const ugc_file* file) {
    return file != nullptr && file->magic == UGC_MAGIC;
}

int32_t ugc_free(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return UGC_BAD_ARGS;
    }
    ugc_reader_thread_stop(file);
    if (file->decoding != nullptr) {
        ugc_chapter_read_end(file);
    }
    ugc_tagstruct_end_read(file);
    ugc_chapter_writing_free(file);
    // Bytes written outside a chapter (comment lines) are not lost with the record.
    (void)ugc_flush_buffer(file, 1); // a failure is recorded in the file, which goes now
    ugc_stop_compress(file);
    (void)ugcd_close_file(file);     // 0 only says there was no rights record
    ugc_toc_free(file);
    ugc_sbox_free(&file->sbox);
    if (file->stream != nullptr) {
        (void)pfa_close(file->stream); // a stream that was never opened has nothing to close
    }
    // The opener decides whether a file is listed; a listed one goes from the list with its record.
    if (ugc_file_arr_holds(file) != 0) {
        (void)ugc_file_arr_remove(file); // it holds the file
    }
    if (!file->temp_name.empty()) {
        pfa* copy = pfa_new_file_from_name(file->temp_name.c_str());
        if (copy != nullptr) {
            (void)pfa_delete_file(copy, 0); // a copy already gone needs no deleting
            pfa_dispose(&copy);
        }
        file->temp_name.clear();
    }
    for (auto& page : file->field_pages) {
        page.reset();
    }
    file->field_state.reset();
    objdata_free(&file->object_data);
    if (file->paused != 0) {
        (void)ugc_debug_trace("file is paused", file, nullptr);
    }
    ugc_release_converters(file);
    ugc_zfile_close(file);
    // A strongbox chapter never finished is not stored.
    zst_chapterwriter_discard(&file->chapter_writer);
    ugc_attach_chapter_storage(file, nullptr);
    file->magic = 0;
    return 1;
}

namespace {

// Frees a valid record and its file-access objects: 0, or 100 when ugc_free failed.
int32_t release(ugc_file* file) {
    const int32_t freed = ugc_free(file);
    pfa_dispose(&file->stream);
    pfa_dispose(&file->first_pfa);
    delete file;
    return freed == 1 ? 0 : UGC_FAILURE;
}

} // namespace

int32_t ugc_dispose(ugc_file** file) {
    if (file == nullptr || *file == nullptr) {
        return 0;
    }
    if (!ugc_is_valid(*file)) {
        dbg_err_crash("ugc_dispose", "invalid file");
        return UGC_BAD_ARGS;
    }
    const int32_t result = release(*file);
    *file = nullptr;
    return result;
}

int32_t ugc_close_input(ugc_file* file) {
    if (file == nullptr) {
        return 0;
    }
    if (!ugc_is_valid(file)) {
        dbg_err_crash("ugc_close_input", "invalid file");
        return 0;
    }
    ugc_maybe_close_body(file);
    return release(file);
}

int32_t ugc_set_string_truncated(ugc_file* file, int32_t value) {
    if (!ugc_is_valid(file)) {
        return 0;
    }
    const int32_t previous = file->string_truncated;
    file->string_truncated = value;
    return previous;
}

int ugc_is_stored(ugc_file* file, pfa* object) {
    const bool valid = ugc_is_valid(file) != 0;
    if (valid && file->stored >= 0) {
        return file->stored;
    }
    int answer = 0;
    if (zst_bound_check() != 0) {
        pfa* held = valid ? (file->first_pfa != nullptr ? file->first_pfa : file->stream) : nullptr;
        if (held == nullptr) {
            held = object;
        }
        char16_t name[PFA_NAME_SIZE] = {};
        char location[PFA_MB_SIZE] = {};
        int32_t type = PFA_LOC_NONE;
        if (pfa_is_valid(held)) {
            const bool internal = pfa_get_full_name(held, name) == 0 && is_morvel_internal_name(name) != 0;
            const bool local =
                pfa_get_location_string_mb(held, location, &type) == 0 && type == PFA_LOC_STD_FS;
            answer = internal || !local ? 1 : 0;
        }
    }
    if (valid) {
        file->stored = answer;
    }
    return answer;
}

pfa* ugc_get_first_pfa(ugc_file* file) {
    if (!ugc_is_valid(file)) {
        return nullptr;
    }
    // A stored file was first opened as its storage item.
    if (file->zfile != nullptr && file->zfile->item != nullptr && file->zfile->item->file != nullptr) {
        return file->zfile->item->file;
    }
    if (file->first_pfa != nullptr) {
        return file->first_pfa;
    }
    return file->temp_name.empty() ? file->stream : nullptr;
}

DbmsOp_Info* ugc_get_dbmsop(ugc_file* file) {
    return ugc_is_valid(file) ? file->dbmsop : nullptr;
}

void** ugc_objdata_slot_get(ugc_file* file, int32_t key, int create) {
    if (!ugc_is_valid(file)) {
        return nullptr;
    }
    return objdata_slot_get(&file->object_data, key, create);
}
