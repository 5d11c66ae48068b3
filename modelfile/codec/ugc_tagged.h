// Tagged chapters: how a new chapter is to be stored (its flags and the format
// word of its table-of-contents entry, its compression ratio), and reading a
// chapter by tag: its header line, its coding and key, its records, and raw
// chapters in portions.
#pragma once

#include "modelfile/codec/ugc_compress.h"
#include "modelfile/codec/ugc_dd.h"
#include "modelfile/codec/ugc_file.h"
#include "modelfile/codec/ugc_toc.h"

#include <cstdint>

// Tag flags a writer passes, and bits of an entry's format word above its kind.
enum : int32_t {
    UGC_TAG_COMPRESS = 0x1,
    UGC_TAG_NO_COMPRESS = 0x2,
    UGC_TAG_NOT_FOR_RAW = 0x4,
    UGC_TAG_TEXT_RECORDS = 0x8,
    UGC_TAG_ENCRYPT = 0x10,
    UGC_TAG_RAW = 0x20,
    // The location's tag-control answers; 0x80 is secondary content.
    UGC_TAG_CONTROL = 0x40,
    UGC_TAG_SECONDARY = 0x80,
    // A writer asking whether its chapter is secondary content.
    UGC_TAG_SECONDARY_ASKED = 0x100,
    UGC_TAG_CONTINUOUS = 0x200,
    UGC_TAG_DEFLATE = 0x400,

    UGC_FORMAT_KIND = 0x7,
    UGC_FORMAT_BINARY = 0x8,
    UGC_FORMAT_RAW = 0x10,
    UGC_FORMAT_STORED = 0x20,
    UGC_FORMAT_CONTINUOUS = 0x80,
    UGC_FORMAT_RIGHTS = 0x100,
    UGC_FORMAT_SPECIAL = 0x200,
    UGC_FORMAT_DEFERRED_COMPRESS = 0x400,
    UGC_FORMAT_DEFERRED_ENCRYPT = 0x800,

    UGC_PORTION_WHOLE = 0,
    UGC_PORTION_FIRST = 1,
    UGC_PORTION_MIDDLE = 2,
    UGC_PORTION_LAST = 3,

    UGC_PORTION_CLEAR = 0,
    UGC_PORTION_READING = 1,
    UGC_PORTION_WRITING = 2,
};

struct ugc_tag_decision {
    int32_t rights;
    int32_t raw;
    int32_t encrypt;
    int32_t continuous;
    int32_t compress;
    int32_t deflate;
    int32_t binary;
    // Left to the storage to do later: the chapter is written plain.
    int32_t deferred_compress;
    int32_t deferred_encrypt;
};

extern "C" {

// 1 for the chapters without a header line ("UGC_HEADER", "LEGACY_BODY", ...).
int ugc_is_special_tag(const char16_t* tag);
// How a new chapter of `tag` is stored, by the tag flags and the file. The
// process's compression mode: 0 none unless asked, 2 the enciphered chapters,
// other values every chapter. A chapter rewritten from an existing entry is
// deflated by its tag flag; otherwise, where the deferral setting applies to
// the file, compression and encryption are left to the storage, and a
// compressed chapter is deflated by the process's deflate setting.
void ugc_determine_tag_flags(int32_t tag_flags, ugc_file* file, const char16_t* tag, int32_t compression_mode,
                             int32_t text_override, int32_t rewriting, ugc_tag_decision* decision);
// The format word of the chapter's entry.
int32_t select_ugc_format(const ugc_tag_decision* decision, int32_t tag_flags, const char16_t* tag);
// The entry's ratio: plain bytes per stored byte, 1 when nothing was gained, at most 99.
int32_t ugc_chapter_ratio(int64_t plain_bytes, int64_t stored_bytes, int32_t best_ratio);

// The tag-control answer of the file's location for a chapter: 0, 64 or 128
// (other answers count as 0). Without a tag, with tag flags exactly 256, files
// before version 1460 answer 0 without asking.
int32_t ugc_get_tag_control(const char16_t* tag, ugc_file* file, int32_t tag_flags);

// Whether compression and encryption of the file's new chapters are left to
// the storage: UGC_DEFER_COMPCRYPTO (read once; "f..." or "F..." off, any
// other value on; unset: on while the storage runs in a stored mode), for a
// stored file without rights record or exclusion that is not being saved for
// wrapper generation.
int ugc_defer_compcrypto(ugc_file* file);

// The process's compression mode for new chapters (initially 0); the previous mode.
int32_t ugc_set_compression_mode(int32_t mode);
int32_t ugc_compression_mode();
// The process's deflate setting (initially 0): new compressed chapters of a
// file whose table of contents is of version 2 are deflated. The previous setting.
int32_t ugc_deflate_mode_set(int32_t on);
int32_t ugc_deflate_mode_get();

// Opens a chapter of a flat file for writing where its end line stands, its
// header line written, its coding set up (a fresh key in the strongbox for an
// enciphered one); user data behind the end line is kept aside. 0, 92, 99
// (the file is not open for writing), 100.
int32_t ugc_start_write_tagstruct(const char16_t* tag, ugc_file* file, int32_t tag_flags);
// Ends the chapter opened by the start: hands on the last bytes, stores the
// chapter's entry in the table of contents (unless the tag is there already)
// and puts the user data back behind the new end. With `existing`, the bytes
// were copied as they are and the entry keeps its lengths, ratio and sums.
// 0, 92, 99, 100, or the entry store's 65.
int32_t ugc_finish_write_tagstruct(const char16_t* tag, ugc_file* file, int32_t tag_flags,
                                   const ugc_toc_entry* existing);
// Raw chapters written in portions (0 whole, 1 first, 2 middle, 3 last): 0,
// 92 for bad arguments or a portion out of turn, or the start's and finish's codes.
int32_t ugc_write_binary_tag_low(ugc_file* file, const char16_t* tag, const void* data, int32_t length,
                                 int32_t portion, int32_t tag_flags);
// Frees the state of a chapter left open by its writer.
void ugc_chapter_writing_free(ugc_file* file);

// The corrupt-file hook, asked before the strongbox chapter of a corrupt file
// is read: at most once per file (later calls answer "go on"). "Stop" unless
// run mode 2,677,878 is active or the continue flag is set; a function bound
// under "corruptfile_main" is then called with a pointer to the answer (an
// int) and may change it.
enum { UGC_CORRUPT_STOP = 0, UGC_CORRUPT_GO_ON = 1 };
int corruptfile_main(ugc_file* file);
// The process-wide continue flag of the corrupt-file hook.
void ugc_set_corrupt_continue(int on);

// Every chapter read first calls a function bound under
// "gfn_check_for_power_message" (looked up once per process).
// A chapter's plain data by tag: 0; 4 no such chapter; 11 its sums differ or
// its key is missing, or the corrupt-file hook said stop for the strongbox
// chapter; 99 an invalid format or a header line naming another tag; 129
// rights-managed data without a rights record; 100 decoding failed.
int32_t ugc_read_chapter_data(ugc_file* file, const char16_t* tag, ugc_out_area* plain);
// Opens the chapter of `tag` for reading through the record layer: its entry (found unless *entry is
// given, and handed back), the header line checked, a coded chapter decoded record by record as the
// read step brings it or, where that cannot be done (old compression, rights-managed or first-format
// chapters), its plain bytes read whole and taken from memory. *coded tells a coded chapter. The codes
// of ugc_read_chapter_data. The chapter is read under its own version until ugc_tagstruct_end_read.
int32_t ugc_tagstruct_begin_read(const char16_t* tag, ugc_file* file, const ugc_toc_entry** entry,
                                 int32_t* coded);
// Ends the chapter ugc_tagstruct_begin_read opened; nothing without one.
void ugc_tagstruct_end_read(ugc_file* file);
// The structures of a chapter, as many as its entry counts (at least 1), the
// i-th into structures[i] (for a pointer entry: the slot that gets the
// structure's address). Binary records: each structure begins where the one
// before it ended; text records: a structure takes the lines of level 1 and
// a line of a lower level stands between two. The codes above, the
// structure readers' codes, 92 for a missing slot, 100 for a chapter of more
// structures than `slots` (nothing read), 99 for a text chapter ending before
// its count. *read: the structures read whole, also after a failure.
int32_t ugc_read_tagstructs(const ugc_dd_entry* entry, ugc_file* file, const char16_t* tag,
                            void* const* structures, int32_t slots, int32_t* read);
// A chapter of one structure.
int32_t ugc_read_tagstruct(const ugc_dd_entry* entry, ugc_file* file, const char16_t* tag, void* structure);
// Keeps the portion state of a raw chapter read or written in portions (or
// clears it): 1, or 0 for a portion out of turn, reported and refused.
int ugc_set_cur_portion(ugc_file* file, int32_t direction, const char16_t* tag, int32_t portion);
// Raw chapters in portions (0 whole, 1 first, 2 middle, 3 last): bytes read,
// or -1 for bad arguments, a chapter that is not raw or a portion out of turn.
int32_t ugc_read_binary_tagstruct_low(ugc_file* file, const char16_t* tag, char* buffer, int32_t length,
                                      int32_t portion);

// The "LEGACY_BODY" chapter of a stored file, opened as the first portion of a
// raw read or write when the item has one (looked up once per file) and no
// portion is open: 1 when the body is open now.
int ugc_maybe_open_body(ugc_file* file, int writing);
// Ends the body when it is the portion open now, as the last portion.
void ugc_maybe_close_body(ugc_file* file);
}
