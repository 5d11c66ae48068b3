// The record part of a model file: numbered record lines read by nesting level
// with one line of look-ahead, field-name lines that name field ids, the end
// marks and the user data after them, comment lines and the reader's trace.
#pragma once

#include "modelfile/codec/ugc_file.h"

enum : int32_t { UGC_FIELD_IDS = UGC_FIELD_PAGES * UGC_FIELD_PAGE_SLOTS, UGC_COMMENT_LIMIT = 256 };

extern "C" {

// The record data of the next record line at `level` in `buffer` (1,024
// bytes), or null when the caller's structure has ended; level -1 gives the
// next raw line.
char* ugc_get_level_record(ugc_file* file, char* buffer, int32_t level);
// Reads up to the next record line and takes its level; true when a record or
// a field-name line was found.
bool ugc_read_next_level(ugc_file* file);
// The field-name line in the line buffer: 1, or 0 when it is refused (a name
// or declarator too long, an id outside the table) or none is given.
int ugc_process_field_name(ugc_file* file);
// Names field `id` by `text`: the name up to "(", the rest (from "(") its
// declarator; the slot's cached entries are cleared and the highest id
// raised. 1, or 0 for an id outside the table or a name of 36 or more
// characters (both set error 99) or a declarator of 36 or more (dropped).
int ugc_add_field_name(ugc_file* file, const char* text, int32_t id);
// The field-name slot of an id, or null when it was never named.
const ugc_field_name_entry* ugc_field_name(const ugc_file* file, int32_t id);
// What follows "#END_OF_UGC": 1, or 0 when the line buffer does not hold it.
int ugc_read_user_data(ugc_file* file);
// A comment line of at most 256 characters written to the file's stream: 0,
// 92 for bad arguments or a longer text, else the stream's code.
int32_t ugc_comment(ugc_file* file, const char* text);
// One trace line outside the normal run mode when UGC_DEBUG allows; 1 when written.
int ugc_debug_trace(const char* message, ugc_file* file, const char* detail);
// The trace of a field the table does not know: only in a run mode; once the
// trace turns out to be off (`quiet`), later ones of the same structure only
// in the mode that asks for every one.
void ugc_trace_unknown_field(ugc_file* file, const char* name, bool* quiet);
// The next read generation (process-wide).
int32_t ugc_next_read_generation();
}
