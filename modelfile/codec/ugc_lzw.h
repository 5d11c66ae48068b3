// The chapter dictionary coder: an LZW coder with code widths 9 to 16 bits
// whose stream is that of the Unix `compress` utility (.Z files), written in
// consecutive blocks and read back in consecutive pieces.
#pragma once

#include <cstddef>
#include <cstdint>

struct ugc_lzw_state {
    uint32_t width;
    int32_t largest_code;
    int32_t next_code;
    int32_t width_due;
    uint32_t ranked;
    int32_t reset_due;
    int32_t codes_at_16;
    int32_t best_ratio;
    uint16_t group[8];
    int32_t in_group;
    uint32_t prefix;
    void* table1;
    void* table2;
    void* table3;
    uint8_t ranking[256];
    uint32_t block_mode;
};

// A string pool of the decoder, with its capacity.
struct ugc_lzw_pool {
    uint8_t* bytes;
    size_t capacity;
};

struct ugc_lzw_decoder;

// Entries of the caller's string table: 65537 32-bit pool offsets (0x40004 bytes).
enum : int32_t { UGC_LZW_STRING_TABLE_ENTRIES = 65537 };

// The output area's capacity, and its growth to at least `capacity` bytes
// (the same or a moved area; null refuses the growth and fails the decode).
using ugc_lzw_capacity_fn = size_t (*)(char* buffer, void* context);
using ugc_lzw_grow_fn = char* (*)(char* buffer, size_t capacity, void* context, void* memory);

extern "C" {

// Compresses one block (the first must not be empty) into *out, which holds at
// least 2 * length + 256 bytes. Kind 0 ranks bytes by the default list, 1 by
// the data's frequencies, 2 like 1 with block mode and CLEAR. Bytes written.
int32_t ugc_lzw_compress_block(ugc_lzw_state** state, const uint8_t* data, int32_t length, uint8_t** out,
                               int32_t kind);
// Writes the last codes, frees the state and clears the pointer; bytes written.
int32_t ugc_lzw_compress_finish(ugc_lzw_state** state, uint8_t* out);
void ugc_lzw_init_ranked(ugc_lzw_state** state, const uint8_t* data, int32_t length, int32_t kind);
// Sorts the 256 byte values by falling count in the data.
void ugc_lzw_rank_bytes(const uint8_t* data, int32_t length, uint8_t order[256]);

// Decodes the next piece of a stream into *out from its start: bytes written, or -1.
int32_t uncompress_buffer(const uint8_t* data, int32_t length, char** out, ugc_lzw_decoder** state,
                          uint32_t** string_table, ugc_lzw_pool** pool, ugc_lzw_capacity_fn capacity,
                          ugc_lzw_grow_fn grow, void* context, void* memory);
// Decodes the last partial group, frees the state and hands the pool back.
int32_t uncompress_buffer_finish(char** out, ugc_lzw_decoder** state, uint32_t** string_table,
                                 ugc_lzw_pool** pool, ugc_lzw_capacity_fn capacity, ugc_lzw_grow_fn grow,
                                 void* context);
// One pass of codes of the stream into the state's code array: how many;
// the input moves past the bytes they used.
int32_t ugc_lzw_read_codes(ugc_lzw_decoder* state, const uint8_t** input, int32_t* length);
// The last buffer of the shared pool list, or a new one of 1 MiB.
void ugc_lzw_pool_get(ugc_lzw_pool** pool);
void ugc_lzw_pool_put(ugc_lzw_pool** pool);

// Default callbacks for output held in a block of ugc_lzw_block_grow.
size_t ugc_lzw_block_size(char* buffer, void* context);
char* ugc_lzw_block_grow(char* buffer, size_t capacity, void* context, void* memory);
void ugc_lzw_output_free(char** buffer);
}
