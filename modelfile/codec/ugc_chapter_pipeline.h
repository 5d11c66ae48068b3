// The chapter pipeline: a written chapter's buffers compressed, scrambled and
// enciphered as its kind asks and framed as prefixed records, and the same
// chain undone when the chapter's stored records are read; also the array of
// open model files.
#pragma once

#include "coretools/ugc_twofish.h"
#include "modelfile/codec/ugc_compress.h"

#include <cstdint>

struct ugc_file;
struct pfa;
struct btk_memmgr;

enum : int32_t {
    UGC_WRITE_AGAIN_PLAIN = 137,
    UGC_CIPHER_CHUNK = 131072,
};

// How a chapter is stored: the format kinds 1 (plain), 2 (compressed),
// 3 (enciphered), 4 (both), 5 (deflate), 6 (deflate and enciphered).
struct ugc_chapter_coding {
    int32_t kind;
    int32_t binary;
    int32_t continuous;
    // 16 bytes for a chapter key, 32 for the strongbox chapter's.
    uint8_t key[32];
    int32_t key_bytes;
};

// What one file's coded chapter keeps while it is read or written (the file owns it).
struct ugc_pipeline {
    ugc_chapter_coding coding;
    // 2 while a chapter is written.
    int32_t mode;
    int32_t chunk_size;
    // A chapter read whose ratio says it was compressed.
    int32_t decompressing;
    // Where a written chapter goes, and the file whose write buffer is its input.
    pfa* target;
    ugc_file* owner;
    int32_t compressing;
    int32_t first_buffer;
    int32_t skip4;
    int32_t best_ratio;
    int32_t cipher_active;
    // Set when compression was given up on the first buffer.
    int32_t gave_up;
    ugc_twofish_key key;
    ugc_twofish_cipher cipher;
    ugc_coder coder;
    ugc_out_area output;
    ugc_out_area pending;
    int32_t pending_plain;
    uint8_t carry[16];
    int32_t carry_count;
    int64_t plain_bytes;
    // Set by the writer for a chapter whose file holds a rights cookie: the first compressed size is told.
    int32_t report_sizes;
    // Set when the store frames each coded result as a record itself (a rights-managed chapter's
    // records are the rights module's): the pipeline hands the results on bare.
    int32_t framed_by_store;
};

// Receives what the pipeline stores: plain bytes, one prefixed record, or (framed by the store) one
// coded result; `last` for the chapter's last.
using ugc_store_fn = int32_t (*)(void* context, const uint8_t* bytes, int32_t length, int last);

extern "C" {

enum : int32_t {
    UGC_PIPELINE_BUFFER = 262400,
    UGC_CIPHER_BUFFER = 262148,
    UGC_PIPELINE_WRITING = 2,
};

// XORs bytes `skip` to `length` with the format's mask; the length.
int32_t ugc_xor_scramble(uint8_t* buffer, int32_t length, int32_t skip);
// Sets up a chapter's pipeline; 1, or 0 when the cipher cannot be keyed.
int32_t ugc_pipeline_start(ugc_pipeline* pipeline, const ugc_chapter_coding* coding, int decrypting);
// The same for a state made by ugc_compress_state_alloc, whose buffers and
// mode stay.
int32_t ugc_pipeline_key(ugc_pipeline* pipeline, const ugc_chapter_coding* coding, int decrypting);
void ugc_pipeline_end(ugc_pipeline* pipeline);

// Makes the state in `*slot` when there is none (from `pool`) with its
// pipeline buffer, and the cipher buffer when `with_cipher` asks for it;
// starts it afresh: first buffer, the first 4 bytes skipped, nothing carried.
// 1, or 0 when memory runs out.
int32_t ugc_compress_state_alloc(ugc_pipeline** slot, btk_memmgr* pool, int with_cipher);
// Frees the state's buffers, coder, key and cipher, and the state.
void ugc_compress_state_free(ugc_pipeline** slot);
// A chapter written to `stream` goes through the file's state: 1, or 0.
int32_t ugc_start_compress(ugc_file* file, pfa* stream);
void ugc_stop_compress(ugc_file* file);
// A coded chapter read: the file's state made or started afresh with its
// cipher buffer, decompressing when `ratio` is above 0, and the read size
// the chapter's plain length asks for. 1, or 0.
int32_t ugc_start_uncompress_and_crypto(ugc_file* file, int32_t ratio, int64_t plain_length);
// One buffer of a chapter being written: 0, 100 for a cipher failure, 137
// when the buffer must be handed in again (compression was given up), or the
// store's result.
int32_t ugc_write_pipeline(ugc_pipeline* pipeline, const uint8_t* data, int32_t length, int last,
                           ugc_store_fn store, void* context);
// The kind the chapter ended up with (compression given up drops it).
int32_t ugc_pipeline_kind(const ugc_pipeline* pipeline);
// The plain bytes of a chapter's stored data (after its header line): 0, 11
// for records that do not parse, 100 when decoding failed.
int32_t ugc_read_pipeline(const ugc_chapter_coding* coding, const uint8_t* stored, int64_t length,
                          ugc_out_area* plain);
// The same for stored data handed over in one piece, without records of its own (a rights-managed
// chapter's, whose records are the rights module's): 0, or 100.
int32_t ugc_read_pipeline_whole(const ugc_chapter_coding* coding, const uint8_t* stored, int32_t length,
                                ugc_out_area* plain);
// One stored record's payload of a chapter being read (`final` for the
// chapter's last), decoded onto the end of `plain`: 0, or 100.
int32_t ugc_read_pipeline_record(ugc_pipeline* pipeline, const uint8_t* stored, int32_t count, int final,
                                 ugc_out_area* plain);
// The payload length a record prefix announces when `available` bytes hold
// the whole record; -1 for a prefix that is no record's or runs past them.
int32_t ugc_record_payload(const uint8_t* prefix, int64_t available);

// The process's open model files: an added file takes the first free slot.
int32_t ugc_file_arr_add(ugc_file* file);
// Clears the file's slot: 0, or 4 when the file has none (or no file was ever added).
int32_t ugc_file_arr_remove(ugc_file* file);
// 1 when the file has a slot.
int ugc_file_arr_holds(const ugc_file* file);
}
