// The landmarks of a flat model file besides its chapters: the product banner
// line (newer files count chapter offsets from it), the end line
// "#END_OF_UGC" and, in files older than version 960, the user data behind it.
#pragma once

#include "modelfile/codec/ugc_file.h"

#include <cstdint>

enum : int32_t { UGC_HAS_USER_DATA = 105, UGC_BANNER_LINE_SIZE = 260 };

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
}
