// Coded chapter records: a 9-byte prefix (marker, plain length, stored length,
// little-endian) before bytes that the host's rights module coded. The library
// codes nothing itself; it calls the hooks the host installs.
#pragma once

#include "modelfile/codec/ugc_compress.h"
#include "modelfile/codec/ugc_file.h"

#include <cstdint>

struct ugcd_hooks {
    // Sets *coded and *length to the coded record; nonzero for success.
    int (*encode)(ugc_file* file, void* context, const char* plain, int32_t plain_length, char** coded,
                  int32_t* length);
    // Answers the plain length on success.
    int32_t (*decode)(ugc_file* file, void* context, const char* stored, int32_t stored_length, char** plain,
                      int32_t plain_length);
    int (*free_buffer)(ugc_file* file, void* context, char* buffer);
    int (*close)(ugc_file* file, void* first, void* second);
    int (*cookie)(ugc_file* file, void** context, const char* cookie, int32_t cookie_length);
};

struct ugcd_info {
    int32_t in_use = 0;
    int32_t closed = 0;
    int32_t cookie_length = 0;
    int64_t byte_count = 0;
    int32_t read_pos = 0;
    int32_t read_end = 0;
    // Stored bytes of the current chapter not read yet, prefixes included.
    int64_t remaining = 0;
    char* cookie = nullptr;
    void* context[2] = {};
    char* plain = nullptr;
};

enum : int32_t { UGCD_PREFIX_SIZE = 9 };

extern "C" {

// Installs the hooks (copied); null removes them.
void ugcd_set_hooks(const ugcd_hooks* hooks);

// Writes to the first target given: the storage stream, the chapter writer, or the stream (then
// flushed); the position and sums follow. The writer's result, 0 for no bytes, 100 with no target.
int32_t ugc_write_to_file_low(pfa* storage_stream, zst_writer_holder* chapter_writer, pfa* stream,
                              uint16_t* check1, uint16_t* check2, const void* data, int32_t length,
                              int64_t* position);

// Running sums of the bytes of a chapter as written.
void ugc_chapter_checksum(uint16_t* check1, uint16_t* check2, const void* data, int64_t length);

// Writes one record, coded when the encode hook is installed and a rights-managed
// chapter is being written; plain otherwise. 0, 100, or the writer's result.
int32_t ugcd_to_file(ugc_file* file, const char* data, int32_t length, int last);
// Bytes as they stand, never as a coded record: to the file's stream, its position and sums following.
int32_t ugcd_write_plain(ugc_file* file, const void* data, int32_t length);
// 0 when the next record is the current plain record, 1 on failure.
int32_t ugcd_from_file(ugc_file* file, int* last);
// The plain bytes of a chapter's records as they lie in `stored` (up to the last one), decoded through
// the hook onto the end of `plain`: 0, 1 for a record that is not sound or does not decode, 129 without
// the decode hook.
int32_t ugcd_decode_records(ugc_file* file, const char* stored, int64_t length, ugc_out_area* plain);
// 0, 1 on a failed record, 129 for a closed rights record, or the stream's result.
int32_t ugcd_read_bytes(ugc_file* file, int32_t count, char* destination, int32_t* read, int* last);
// Sets up the rights record from the "AppendTOC" chapter; 1 ready or nothing to do, 0 failure.
int32_t ugcd_read(ugc_file* file);
int32_t ugcd_close_file(ugc_file* file);
int32_t ugcd_free_coded(ugc_file* file, char** buffer);

// A rights-managed chapter of `stored_bytes` (prefixes included) starts or
// ends; a writer without a rights record gets an empty one.
int32_t ugcd_chapter_start(ugc_file* file, int64_t stored_bytes);
void ugcd_chapter_end(ugc_file* file);
}
