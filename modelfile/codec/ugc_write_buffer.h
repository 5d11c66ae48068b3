// The write buffer of a model file: bytes appended to it are handed on in
// pieces of 0x20000 bytes, plain or through the chapter's pipeline.
#pragma once

#include "modelfile/codec/ugc_compress.h"
#include "modelfile/codec/ugc_file.h"

#include <cstdint>

extern "C" {

// A chapter's pending header line, written before its first bytes: to the chapter writer or the
// storage's chapter stream (anywhere else it is the serious error "unexpected <line>" and dropped).
int32_t ugc_write_pending_header(ugc_file* file);
// Writes the buffer's written part: 0, 100 (encryption failure), 137 (the
// buffer must be handed in again uncompressed), or the writer's result.
int32_t ugc_actually_write(ugc_file* file, int data_present, int last);
// Compresses the write buffer's bytes onto the chapter's coding output: the
// bytes produced, or -1 (no chapter being written, or the coder failed).
int32_t ugc_compress_buffer(ugc_file* file, ugc_coder* coder);
// Hands the buffered bytes on (`last` ends the chapter): 0, or the write's
// error, recorded in the file and process-wide; the buffer is emptied either way.
int32_t ugc_flush_buffer(ugc_file* file, int last);
// Appends bytes, handing them on each time 0x20000 are buffered: the bytes
// taken (fewer than `count` after a write failure).
int32_t ugc_append_bytes(ugc_file* file, const void* bytes, int32_t count);
// Writing goes on at `position`: what was read is dropped and the stream put
// there. 1 on success.
int ugc_position_for_writing(ugc_file* file, int64_t position);
// 1 once any model file's write failed in this process.
int ugc_write_failure_seen();
// Records a write failure met outside the buffer (a stored chapter's writer).
void ugc_write_failure_note();
}
