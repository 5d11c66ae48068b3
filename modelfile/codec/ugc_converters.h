// The code-page converters of an open model file: which code page the file's
// texts are in (UTF-8, or the code page of its language), which one the
// program uses, and whether texts are converted between the two.
#pragma once

#include "modelfile/codec/ugc_file.h"

#include <cstdint>

extern "C" {

// Once per file: decides the two kinds and, when transcoding, opens the file,
// native and (in the Unicode running mode) wide converters. `strict` makes a
// character without a mapping fail instead of being substituted. 0, or the
// code of a converter that did not open.
int32_t ugc_setup_converters(ugc_file* file, int32_t language, int32_t utf8, int32_t strict);
// Closes the file's converters; the next set-up decides afresh.
void ugc_release_converters(ugc_file* file);
// Whether texts of the file kind are converted for a program of the native
// kind: between two kinds only when one is UTF-8, within one kind only when
// `always` (UGC_ALWAYS_TRANSCODE).
int ugc_transcoding_wanted(int32_t file_kind, int32_t native_kind, int always);
}
