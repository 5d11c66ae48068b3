// The read buffer of an open model file: positions, lines and bytes, the read
// step that brings a chapter's next piece (plain or from coded records) and
// the reader thread that reads the next piece ahead into a spare buffer.
#pragma once

#include "modelfile/codec/ugc_file.h"

struct ugc_chapter_coding;

extern "C" {

// Gives the file a read buffer of `capacity` bytes (reads bring at most that).
void ugc_buffer_setup(ugc_file* file, int32_t capacity);
void ugc_buffer_reset(ugc_file* file);
int ugc_tell(ugc_file* file, int64_t* position);
// 1 on success; a position inside the buffered bytes only moves the offset.
int ugc_seek(ugc_file* file, int64_t position);

// The read step: the next piece of the chapter into `buffer`, which holds
// `capacity` bytes. In binary record mode the `keep_count` bytes at
// `keep_source` (which may lie in the buffer) come first and the piece goes
// behind them; `*read_size` bounds kept and new bytes together and is raised
// when a decoded record needs more and the buffer holds it. Bytes now in the
// buffer (kept ones included), 0 at the end of a raw chapter, 11 when the end
// line stands in for a record chapter's end, -1 on failure.
int32_t ugc_read_buffer_low(char* buffer, int32_t capacity, int32_t* read_size, ugc_file* file,
                            const char* keep_source, int32_t keep_count);
// The next buffer, from the reader thread when it runs; starts it when allowed. The kept bytes (binary
// records) come first; the offset stands behind them.
int32_t ugc_read_next_buffer(ugc_file* file, const char* keep_source, int32_t keep_count);
void ugc_maybe_start_thread(ugc_file* file);
// Waits for a running reader thread and parks it, so the stream may be used.
void ugc_reader_thread_park(ugc_file* file);
// Ends the reader thread of a file for good.
void ugc_reader_thread_stop(ugc_file* file);

// Positions the stream at its end and empties the buffer there; 1 on success.
int ugc_seek_end(ugc_file* file);
// Positions the stream where the buffered bytes end.
int ugc_sync_file_position(ugc_file* file);
// Whether the file can be read: held in the product storage, writing to a
// chapter writer, or its stream open for reading.
int ugc_is_readable(ugc_file* file);
// Written bytes still buffered go out, reported, before the buffer serves reading.
void ugc_flush_before_read(ugc_file* file);
// Binary records: keeps the last 1,600 bytes before the cursor's piece as a
// window to step back into, reads the next piece behind them and, at the
// chapter's end, appends pops that close every open structure. The bytes now
// valid, or -1.
int32_t ugc22_fill_buffer(ugc_file* file);

// Bytes copied (fewer at the chapter's end), or the read step's negative code.
int32_t ugc_read_bytes(ugc_file* file, char* destination, int32_t count, int peek);
// One line with its line end, at most `limit` - 1 bytes (-1: 1,023; above 1,024 refused).
char* ugc_read_line(ugc_file* file, char* destination, int32_t limit);
// The next line into the file's line buffer: 1 for a whole line, 0 at the end
// of data or for a line too long.
int ugc_bgets(int* at_end, ugc_file* file, int32_t* length);

// Starts reading a chapter of `stored_bytes` at absolute `position`; `raw`
// ends it with count 0 instead of the end line. The reader thread may run.
// Bytes of the chapter's source: the attached chapter content, else the
// stream. 0, 5 (short), or the source's error.
int32_t ugc_read_source(ugc_file* file, int32_t count, int32_t* got, char* buffer);
int32_t ugc_chapter_read_begin(ugc_file* file, int64_t position, int64_t stored_bytes, int raw);
void ugc_chapter_read_end(ugc_file* file);
// Whether a chapter decoded in the read step still has records to decode or
// plain bytes not handed out (the reader thread parked first); 0 without one.
int ugc_chapter_decoding_pending(ugc_file* file);
// Ends the decoding of a chapter decoded in the read step: "not compressing" (serious) when none is
// running, "not finished!" when it still had records or bytes left.
void ugc_finish_compress(ugc_file* file);
// Starts reading a coded chapter of `stored_bytes` records from the stream's
// current position, decoded in the read step with `coding` through the
// file's coding state (its read size taken from the entry's `ratio` and
// `plain_length` until the chapter's end); the sums of the
// stored bytes (`check1`, `check2` after those of `counted`, the header line
// already read) are checked when the last record is read, a difference
// failing that read. 0, or 100 when the cipher cannot be keyed.
int32_t ugc_chapter_decode_begin(ugc_file* file, const ugc_chapter_coding* coding, int32_t ratio,
                                 int64_t plain_length, int64_t stored_bytes, const char* counted,
                                 int32_t counted_length, int32_t check1, int32_t check2, int raw);
// Lifts the limit on the bytes to read (`chapter_remaining`); the end line
// that stood in for the limit's end is dropped from the buffer.
void ugc_read_limit_end(ugc_file* file);
}
