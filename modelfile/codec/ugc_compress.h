// Chapter compression: the entry points through which the chapter pipeline
// reaches either coder (zlib through the functions the host binds by name, or
// the dictionary coder), and the read size a coded chapter's reading takes.
#pragma once

#include "modelfile/codec/ugc_lzw.h"

#include <cstdint>

// What a chapter's coder keeps between blocks; all null before the first.
struct ugc_coder {
    ugc_lzw_state* lzw;
    void* zlib;
    // 1 while `zlib` is a compressing state, 2 while it is a decompressing one.
    int32_t zlib_kind;
    ugc_lzw_decoder* decoder;
    uint32_t* strings;
    ugc_lzw_pool* pool;
};

struct ugc_file;
struct btk_memmgr;

// The output-growth record of a decoding (20 bytes on the format's 32-bit build).
struct ugc_uncompress_growth {
    ugc_file* file;
    int32_t offset;
    char** buffer;
    int32_t* capacity;
    int32_t* produced;
};

// A growable output area.
struct ugc_out_area {
    uint8_t* bytes;
    int32_t capacity;
    int32_t length;
};

enum : int32_t {
    UGC_CHUNK_SIZE = 0x20000,
    UGC_LARGEST_READ_SIZE = 12976128,
    UGC_REFILL_MARGIN = 1600,
};

extern "C" {

// Appends the compressed form of one block to `out`: bytes produced (zlib may
// hold back a whole block's output), or -1 on failure (an unbound zlib
// function is "not implemented"). `pool` goes to the zlib function.
int32_t ugc_compress(int32_t binary, int32_t zlib, const uint8_t* data, int32_t length, ugc_out_area* out,
                     btk_memmgr* pool, ugc_coder* coder);
// Appends the stream's last bytes and ends it: bytes produced, or -1.
int32_t zcfcc_compress_finish(int32_t zlib, ugc_out_area* out, ugc_coder* coder);
// Appends the plain bytes of one piece decoded with `coder` (`file`, which may
// be null, lends its pool to the zlib function); `final` tells zlib that no
// more input comes. Bytes produced, or -1. The stream ends with the twin below.
int32_t ugc_zlib_uncompress(ugc_file* file, int32_t final, const uint8_t* data, int32_t length,
                            ugc_out_area* out, int32_t zlib, ugc_coder* coder);
// Ends the decoding: the dictionary decoder's last bytes are appended, zlib's
// state is released. Bytes produced, or -1.
int32_t ugc_zlib_uncompress_finish(ugc_file* file, ugc_out_area* out, int32_t zlib, ugc_coder* coder);
// Frees what a coder holds (also when a stream is given up); the coder is cleared.
void ugc_coder_release(ugc_coder* coder);
// 1 when the bytes were appended, 0 when the area could not grow.
int ugc_out_area_append(ugc_out_area* out, const void* bytes, int32_t length);
void ugc_out_area_free(ugc_out_area* out);
// The read size of a coded chapter by its compression ratio and plain length.
int32_t ugc_coded_read_size(int32_t ratio, int64_t plain_length);

// Where the dictionary decoder's output goes: the bytes from `offset` on of
// the block in `*buffer`, `*capacity` bytes allocated with malloc (grown with
// realloc), `*produced` its end. Null when the record cannot be had
// ("couldn't alloc"); freed with freemem.
ugc_uncompress_growth* ugc_uncompress_alloc_data(char** buffer, ugc_file* file, int32_t offset,
                                                 int32_t* capacity, int32_t* produced);
// Room for `n` bytes at the offset, recorded as produced: the place to write
// them, or null when the block cannot grow.
char* ugc_uncompress_grow(int32_t n, ugc_uncompress_growth* growth);
// The bytes produced from the offset on.
int32_t ugc_uncompress_size(const ugc_uncompress_growth* growth);
}

// The file's chapter being written: its coder's last bytes appended to the
// pipeline's output with the file's flags. Bytes produced, or -1.
int32_t zcfcc_compress_finish(ugc_file* file);
