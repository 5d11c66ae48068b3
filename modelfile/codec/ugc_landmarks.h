// The landmarks of a flat model file besides its chapters: the product banner
// line (newer files count chapter offsets from it), the end line
// "#END_OF_UGC" and, in files older than version 960, the user data behind it.
#pragma once

#include "modelfile/codec/ugc_file.h"

#include <cstdint>

enum : int32_t { UGC_HAS_USER_DATA = 105, UGC_BANNER_LINE_SIZE = 260, UGC_NO_UPDATE = 127 };

extern "C" {

// Finds the banner line: 0, or 100 when the file has none. The line is copied
// to `line` (260 bytes) when given; with `stay` the position is left after
// the line, otherwise at its start. A stored position that does not hold the
// banner is reported and the banner searched from the file's start.
int32_t go_to_ugc_banner_low(char* line, ugc_file* file, int stay);
// Positions at the start of the end line: 0, or 100 (the position is kept).
int32_t ugc_go_to_end_line(ugc_file* file);
// 105 when the file has user data, -1 when not, 99 for version 960 and later.
int32_t ugc_has_user_data(ugc_file* file);
// Positions at the "#UGC_USER_DATA" line: 0, 100 (the position is kept), 99 without a file.
int32_t ugc_go_to_user_data(ugc_file* file);
// Copies the user data (from its first line to the file's end) into `target`,
// left at its end: 0, 99, or 100 when the target is not writable or a copy failed.
int32_t ugc_copy_user_data(ugc_file* file, pfa* target);
// When the file has user data, a temporary copy of it (`*copy`, opened "wb+"):
// 0, also without user data (`*copy` null), or 100.
int32_t ugc_save_user_data(ugc_file* file, pfa** copy);
// Appends the saved user data behind the file's end and, once it is there,
// deletes the copy; the copy's object is freed either way. The append's result.
int32_t ugc_restore_user_data(ugc_file* file, pfa** copy);
// Appends the bytes of `source` behind the file's end and cuts the file there:
// 0, 100, or 127 when the file cannot be reopened for update.
int32_t ugc_append_user_data(ugc_file* file, pfa* source);
// Hands on what is buffered and makes the stream writable in place, at the
// position it had: 0, or 100.
int32_t ugc_reopen_for_update(ugc_file* file);
}
