// Sizing of a model file's read buffer (the read size, its temporary
// lowering and restoring, the reset at a chapter's end), and data compressed
// the old way, as one .Z stream: the test for it and its conversion.
#pragma once

#include "modelfile/codec/ugc_file.h"

#include <cstdint>

extern "C" {

// 1, or 0 without a buffer or for a size of 0 or less.
int32_t ugc_set_read_size(ugc_file* file, int32_t size);
// The buffer holds at least `size` bytes and its terminating byte; the
// cursor and the refill mark are offsets, so they keep their bytes. 1, or 0
// for a size below 0.
int32_t ugc_grow_buffer(ugc_file* file, int32_t size);
// The same for a block held apart (malloc'd, `*capacity` bytes and one
// more): reallocated to `size` + 1 bytes when smaller, `*cursor` and `*end`
// moved with it. 1, or 0 when it cannot grow (the block stays as it was).
int32_t ugc_grow_block(char** block, int32_t size, char** cursor, char** end, int32_t* capacity);
// Hands back the current read size and lowers it to `size` when that is smaller.
void ugc_limit_read_size(ugc_file* file, int32_t size, int32_t* lowered, int32_t* old_size);
// Puts a lowered read size back.
void ugc_temp_restore_buffer_size(int32_t lowered, ugc_file* file, int32_t old_size);
// The read size of a chapter's end (0x20000); 1, or 0 without a buffer.
int32_t reset_ugc_buffer_size(ugc_file* file);
// Whether the data at the place chosen by `kind` begins with 0x1F 0x9D: 2 the
// model after the banner, 0, 1, 4 and 5 the current position. The position of
// that data goes to `position` (kinds 1 and 4: -1 when not compressed).
int ugc_is_old_compressed(ugc_file* file, int64_t* position, int32_t kind);
// Replaces a file whose model data after its first `header_length` bytes is
// one .Z stream by a temporary plain copy (header, data, end line), made
// current at position 0 and deleted with the record: 1, or 0 with the old
// file still current. The copy may not outgrow the free space of its folder
// or the largest file the format addresses.
int32_t ugc_convert_old_compressed(ugc_file* file, int32_t object_type, int64_t header_length);
}

// The read size lowered to at most `size` for a scope and restored when it ends.
class ugc_read_size_cap {
public:
    ugc_read_size_cap(ugc_file* file, int32_t size) : file_(file) {
        ugc_limit_read_size(file, size, &lowered_, &old_size_);
    }
    ~ugc_read_size_cap() { ugc_temp_restore_buffer_size(lowered_, file_, old_size_); }
    ugc_read_size_cap(const ugc_read_size_cap&) = delete;
    ugc_read_size_cap& operator=(const ugc_read_size_cap&) = delete;

private:
    ugc_file* file_;
    int32_t lowered_ = 0;
    int32_t old_size_ = 0;
};
