// The table of contents of a model file: the "#UGC_TOC" blocks after the
// banner, their entry lines, the entries found by tag, and the read of a
// chapter's stored bytes checked against the entry's sums.
#pragma once

#include "modelfile/codec/ugc_file.h"

#include <cstdint>

struct zst_chapter_holder;

enum : int32_t { UGC_TOC_TAG_UNITS = 35 };

struct ugc_toc_entry {
    char16_t tag[UGC_TOC_TAG_UNITS];
    char id[40];
    char filename[26];
    int32_t offset;
    int32_t bytes;
    int32_t datlen;
    int32_t struct_count;
    int32_t version;
    int32_t format;
    int32_t ratio;
    int32_t check1;
    int32_t check2;
    int32_t reserved;
    int32_t rev_count;
    // Chapter-storage mode only: fetch with the next batch request, and the
    // chapter already fetched and not yet used.
    int32_t zs_prefetch;
    zst_chapter_holder* zs_chapter;
};

extern "C" {

int ugc_toc_format_valid(int32_t format);
// The TOC version a new record takes for a file version.
int32_t ugc_toc_version_for(int32_t file_version);
// The version of the file's table of contents, or the one a new table takes.
int32_t ugc_toc_version(const ugc_file* file);
int32_t ugc_init_toc_struct(ugc_file* file);
// An entry of the tag alone, appended and indexed; null when the tag does not fit.
ugc_toc_entry* ugc_toc_add_tag(ugc_file* file, const char16_t* tag);
void ugc_toc_free(ugc_file* file);
// Reads the TOC of a flat file once: 0 (also when it exists), 92, or the
// read's code; 129 when it was read for a file that carries no rights record
// (no "AppendTOC" chapter, not exempt, object type other than 35).
int32_t ugc_toc_ensure_read(ugc_file* file);
// Reads the table of contents of a flat file into the file's new table
// record, from the first block on: 0, 129 as above, or the code of the
// read that failed (a line-form table that does not read marks the file corrupt).
int32_t read_toc_from_file_low(ugc_file* file);
// Whether a result of ugc_toc_ensure_read means the TOC is there.
inline bool ugc_toc_is_read(int32_t result) {
    return result == UGC_OK || result == UGC_NO_RIGHTS;
}
// Reads a block header at the current position into block `block` of the TOC
// (with -1 only checks it and takes its TOC version): 1, or 0 when it is no header.
int32_t go_from_toc_start_to_entry(ugc_file* file, int32_t block);
// Finds the table of contents: seeks to block 0's first entry line when its
// place is known, else finds the banner and reads block 0's header after it,
// the file left behind the header. 0, 4 (no header), 99 (seek failed), 100
// (no banner), 92 (no file or no table record).
int32_t ugc_toc_find_first(ugc_file* file);
// Positions at block 0's first entry line, finding the banner and the block
// header the first time: 0, 4 (no header), 99 (seek failed) or 100 (no banner).
// A block whose header gives no entry width takes the first entry line's length.
int32_t go_to_first_entry_with_update(ugc_file* file);
// The last block's level-id text becomes "2 n ": 1, or 0 ("bad input") for n below 1.
int32_t ugc_set_toc_levid_str(ugc_file* file, int32_t n);
// Reads the line-form block at the current position (block 0: its first entry
// line, the header already read) and every block it links to; block 0's call
// returns to where it started. 0, 4 (a slot line missing), 11 (a linked block
// without its header, or links in a loop), 65 (table full), 100 (seek failed).
int32_t read_R24_toc(ugc_file* file, int32_t block);
// Parses one entry line into a new entry of the TOC; null for "#" lines and bad lines.
ugc_toc_entry* string_to_toc(ugc_file* file, const char* line, int* stop);
ugc_toc_entry* ugc_toc_find(ugc_file* file, const char16_t* tag);
// The file's table-of-contents record; null for none or an invalid file.
ugc_toc* ugc_toc_get(ugc_file* file);
// Entry count and the entries in file order; -1 on failure.
int32_t ugc_toc_get_entries(ugc_file* file, const ugc_toc_entry* const** entries);
// Whether the file has a chapter of that tag, reading the TOC first.
int ugc_has_tag(ugc_file* file, const char16_t* tag);
// The entry of a tag when its chapter has stored bytes; null otherwise.
const ugc_toc_entry* ugc_find_tag_entry(ugc_file* file, const char16_t* tag);
// Stores a copy of a written chapter's entry: 0, 65 when the TOC is full, 92.
int32_t ugc_write_toc_entry(ugc_file* file, const ugc_toc_entry* entry);
// Records a chapter written into a flat file whose table of contents has the
// line form: its entry line goes into a free slot (a new block linked from
// the last one when none is left) and the end line behind the data. 0, or
// 100 when a write failed or the line does not fit its slot.
int32_t ugc_toc_write_entry_line(ugc_file* file, const ugc_toc_entry* entry);
// Where the model data ends: past the last chapter or the last TOC block; 100 when there is neither.
int32_t ugc_toc_end_of_data(ugc_file* file, int64_t* position);
// Positions the file after the first TOC block: 0, 92, or 100.
int32_t ugc_toc_go_to_end(ugc_file* file);
// Explains a failed chapter read by the file's length: 1 when the file is cut
// short of the read's end (or has no stream), 0 otherwise.
int32_t ugc_check_toc_error(ugc_file* file, const char16_t* tag, int32_t error, int64_t read_start,
                            int64_t read_end);
int64_t ugc_toc_absolute_offset(const ugc_file* file, const ugc_toc_entry* entry);
// Reads a chapter's stored bytes into `destination` (at least entry->bytes);
// 0, 11 when its sums differ from the entry's, 5 for a short read.
int32_t ugc_toc_read_stored(ugc_file* file, const ugc_toc_entry* entry, char* destination);
}
