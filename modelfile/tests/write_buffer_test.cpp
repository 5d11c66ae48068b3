// The write buffer: appended bytes handed on in pieces of 0x20000 bytes,
// plain or through a chapter's pipeline, and a write failure answered.
#include "chapter_coding.h"
#include "model_writer.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_chapter_pipeline.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "pfa/pfa_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using modelfile_test::Bytes;

// Drives the writing side of a ugc_file: appended bytes gather in its buffer, full pieces of
// 0x20000 bytes go to the stream directly or through the pipeline, and a flush moves the rest. The
// tests follow offset, the bytes still held, and write_pos, the bytes handed on, then compare the
// written file or its decoded form with the input. A coded run keeps the order start, key, append,
// flush, stop, dispose, because the pipeline exists only from start to stop.
Bytes contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes sample(size_t size) {
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) {
        // The text is 21 bytes long, and each run of 4096 bytes is shifted by 0, 1 or 2 in turn.
        // Byte 4096 falls on text position 1, 'o', and becomes 'p'. Such data repeats enough to
        // compress well.
        data[i] = uint8_t("hole depth 12.5 M6x1\n"[i % 21] + (i / 4096) % 3);
    }
    return data;
}

ugc_file* open_for_writing(const char* name, const char* mode) {
    // The stream may come back null when the file cannot be opened, so tests check it before
    // relying on it. The caller ends the file with ugc_dispose.
    ugc_file* file = ugc_file_new(pfa_fopen_name(name, mode, 0), u"written.prt");
    ugc_buffer_setup(file, 0x20000);
    return file;
}

TEST(WriteBuffer, PlainBytesHandedOnEachFullPiece) {
    const Bytes data = sample(300000);
    ugc_file* file = open_for_writing("plain_out.bin", "wb");
    ASSERT_NE(file->stream, nullptr);
    ASSERT_EQ(ugc_append_bytes(file, data.data(), int32_t(data.size())), int32_t(data.size()));
    // 300000 bytes hold two pieces of 131072, so 262144 are written and 37856 stay in the buffer.
    // ugc_tell below counts both parts together.
    EXPECT_EQ(file->write_pos, 262144) << "two full pieces handed on";
    EXPECT_EQ(file->offset, 300000 - 262144) << "the rest kept";
    int64_t at = 0;
    ASSERT_EQ(ugc_tell(file, &at), 1);
    EXPECT_EQ(at, 300000);
    ASSERT_EQ(ugc_flush_buffer(file, 1), 0);
    EXPECT_EQ(file->write_pos, 300000);
    EXPECT_EQ(ugc_flush_buffer(file, 1), 0) << "nothing left to write";
    uint16_t check1 = 0;
    uint16_t check2 = 0;
    // Summing the whole input in one call from zero must equal the sums the file kept while the
    // bytes passed in pieces.
    ugc_chapter_checksum(&check1, &check2, data.data(), int64_t(data.size()));
    EXPECT_EQ(file->check1, check1);
    EXPECT_EQ(file->check2, check2);
    ugc_dispose(&file);
    EXPECT_TRUE(contents("plain_out.bin") == data);

    // Setting the buffer up for reading first hands on what was written.
    file = open_for_writing("plain_out.bin", "wb");
    // 1000 bytes are far below a full piece, so they stay in the buffer until the reset writes
    // them.
    ASSERT_EQ(ugc_append_bytes(file, data.data(), 1000), 1000);
    EXPECT_EQ(reset_ugc_buffer_size(file), 1);
    EXPECT_EQ(file->write_pos, 1000);
    ASSERT_EQ(ugc_append_bytes(file, data.data(), 500), 500);
    EXPECT_EQ(ugc_set_read_size(file, 4096), 1);
    EXPECT_EQ(file->write_pos, 1500);
    ugc_dispose(&file);
}

TEST(WriteBuffer, CodedChapterThroughThePipeline) {
    const Bytes data = sample(300000);
    // Both kinds compress; kind 4 enciphers as well.
    for (const int32_t kind : {2, 4}) {
        ugc_chapter_coding coding{};
        coding.kind = kind;
        coding.key_bytes = 16;
        for (int i = 0; i < 16; ++i) {
            coding.key[i] = uint8_t(i * 7);
        }
        ugc_file* file = open_for_writing("coded_out.bin", "wb");
        ASSERT_EQ(ugc_start_compress(file, file->stream), 1);
        ASSERT_EQ(ugc_pipeline_key(file->pipeline, &coding, 0), 1);
        // In uneven pieces, as a chapter writer hands them.
        for (size_t at = 0; at < data.size(); at += 70001) {
            // This gives four pieces of 70001 bytes and a last one of 19996, so the appends cross
            // the buffer's 131072-byte border instead of meeting it.
            const auto n = int32_t(std::min<size_t>(70001, data.size() - at));
            ASSERT_EQ(ugc_append_bytes(file, data.data() + at, n), n) << kind;
        }
        // The flush with 1 ends the chapter and must come before ugc_stop_compress, which frees
        // the pipeline. The kind stays as asked because this data shrinks.
        ASSERT_EQ(ugc_flush_buffer(file, 1), 0) << kind;
        EXPECT_EQ(ugc_pipeline_kind(file->pipeline), kind);
        ugc_stop_compress(file);
        ugc_dispose(&file);
        const Bytes stored = contents("coded_out.bin");
        EXPECT_LT(stored.size(), data.size()) << kind;
        ugc_out_area plain{};
        ASSERT_EQ(ugc_read_pipeline(&coding, stored.data(), int64_t(stored.size()), &plain), 0) << kind;
        EXPECT_TRUE(Bytes(plain.bytes, plain.bytes + plain.length) == data) << kind;
        ugc_out_area_free(&plain);
    }
}

TEST(WriteBuffer, AShortFirstBufferThatDoesNotShrinkIsKeptAndHandedInAgain) {
    Bytes data(200000);
    uint32_t state = 12345;
    for (uint8_t& b : data) {
        // The multiplication wraps at 32 bits, and the top byte is taken because the low bits of
        // such a generator repeat quickly. The result looks like noise and does not compress.
        state = state * 1103515245u + 12345u;
        b = uint8_t(state >> 24);
    }
    ugc_chapter_coding coding{};
    coding.kind = 4;
    coding.key_bytes = 16;
    ugc_file* file = open_for_writing("kept_out.bin", "wb");
    ASSERT_EQ(ugc_start_compress(file, file->stream), 1);
    ASSERT_EQ(ugc_pipeline_key(file->pipeline, &coding, 0), 1);
    ASSERT_EQ(ugc_append_bytes(file, data.data(), 50000), 50000);
    // A flush with 0 is not the last one, so the pipeline may leave the bytes where they are:
    // nothing is written and offset stays 50000. The next append then continues behind them.
    ASSERT_EQ(ugc_flush_buffer(file, 0), 0);
    EXPECT_EQ(file->offset, 50000) << "kept for the next bytes";
    EXPECT_EQ(file->write_pos, 0);
    ASSERT_EQ(ugc_append_bytes(file, data.data() + 50000, 150000), 150000);
    ASSERT_EQ(ugc_flush_buffer(file, 1), 0);
    EXPECT_EQ(ugc_pipeline_kind(file->pipeline), 3) << "stored enciphered, not compressed";
    ugc_stop_compress(file);
    ugc_dispose(&file);
    // The reader must be told the kind that was really stored. The writer was set up with 4 but
    // fell back to 3, so decoding with 4 would expect compressed data.
    coding.kind = 3;
    const Bytes stored = contents("kept_out.bin");
    ugc_out_area plain{};
    ASSERT_EQ(ugc_read_pipeline(&coding, stored.data(), int64_t(stored.size()), &plain), 0);
    EXPECT_TRUE(Bytes(plain.bytes, plain.bytes + plain.length) == data);
    ugc_out_area_free(&plain);
}

TEST(WriteBuffer, AWriteFailureIsAnsweredAndTheBufferEmptied) {
    // The file must exist for the "rb" open to give a stream; writing to that read-only stream
    // then fails.
    modelfile_test::write("read_only.bin", "x");
    ugc_file* file = open_for_writing("read_only.bin", "rb");
    ASSERT_NE(file->stream, nullptr);
    const Bytes data = sample(200000);
    // Of 200000 bytes the first 131072 fill the buffer, whose write fails, and the other 68928 are
    // not taken.
    EXPECT_EQ(ugc_append_bytes(file, data.data(), int32_t(data.size())), 0x20000)
        << "taking stops at the failed piece";
    EXPECT_NE(file->write_error, 0);
    EXPECT_EQ(ugc_write_failure_seen(), 1);
    EXPECT_EQ(file->offset, 0) << "the failed piece is gone";
    EXPECT_EQ(file->write_pos, 0);
    EXPECT_EQ(ugc_flush_buffer(file, 1), 0) << "nothing left to write";
    // The next bytes fill an empty buffer; their write fails again and the first failure stays.
    const int32_t first = file->write_error;
    // Ten bytes do not fill the buffer, so the append succeeds; the failure shows only at the
    // flush.
    EXPECT_EQ(ugc_append_bytes(file, data.data(), 10), 10);
    EXPECT_EQ(ugc_flush_buffer(file, 1), first);
    EXPECT_EQ(file->write_error, first);
    ugc_dispose(&file);
}

TEST(WriteBuffer, TheCodingStateIsTheFilesFromStartToStop) {
    ugc_file* file = open_for_writing("state_out.bin", "wb");
    ASSERT_EQ(ugc_start_compress(file, file->stream), 1);
    ugc_pipeline* state = file->pipeline;
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->mode, UGC_PIPELINE_WRITING);
    EXPECT_EQ(state->target, file->stream);
    EXPECT_EQ(state->chunk_size, 0x20000);
    EXPECT_EQ(file->compressing, 1);
    EXPECT_EQ(state->output.capacity, UGC_PIPELINE_BUFFER);
    EXPECT_EQ(state->pending.bytes, nullptr) << "no cipher buffer for writing";
    // Made again, the state is the same one started afresh, now with its cipher buffer.
    state->first_buffer = 0;
    state->carry_count = 9;
    ASSERT_EQ(ugc_compress_state_alloc(&file->pipeline, file->pool, 1), 1);
    EXPECT_EQ(file->pipeline, state);
    EXPECT_EQ(state->first_buffer, 1);
    EXPECT_EQ(state->skip4, 1);
    EXPECT_EQ(state->carry_count, 0);
    EXPECT_EQ(state->pending.capacity, UGC_CIPHER_BUFFER);
    ugc_stop_compress(file);
    EXPECT_EQ(file->pipeline, nullptr);
    EXPECT_EQ(file->compressing, 0);
    ugc_stop_compress(file); // a second stop finds nothing to free
    ugc_dispose(&file);
}

TEST(WriteBuffer, TheCompressedBufferIsTheFilesWrittenPart) {
    ugc_file* file = open_for_writing("compressed_buffer.bin", "wb");
    ugc_coder coder{};
    EXPECT_EQ(ugc_compress_buffer(file, &coder), -1) << "no chapter being written";
    EXPECT_EQ(zcfcc_compress_finish(file), -1);
    ugc_chapter_coding coding{};
    coding.kind = 2;
    ASSERT_EQ(ugc_start_compress(file, file->stream), 1);
    ASSERT_EQ(ugc_pipeline_key(file->pipeline, &coding, 0), 1);
    const Bytes data = sample(40000);
    // ugc_compress_buffer takes its input from the file's buffer up to offset, not from arguments,
    // so both are set by hand here.
    std::memcpy(file->buffer.data(), data.data(), data.size());
    file->offset = int32_t(data.size());
    const int32_t produced = ugc_compress_buffer(file, &file->pipeline->coder);
    ASSERT_GT(produced, 0);
    EXPECT_LT(produced, 40000);
    ugc_out_area& out = file->pipeline->output;
    EXPECT_EQ(out.length, produced);
    // The file's twin ends the file's coder onto the same output.
    const int32_t last = zcfcc_compress_finish(file);
    ASSERT_GE(last, 0);
    EXPECT_EQ(out.length, produced + last);
    // The dictionary coder's stream decodes to the buffer's bytes; the finishing twin gives the last of them.
    ugc_coder decoder{};
    ugc_out_area plain{};
    ASSERT_EQ(ugc_out_area_append(&plain, "abc", 3), 1);
    // The returned counts leave out the "abc" already in the area: they add up to 40000 while the
    // area holds 40003 bytes.
    const int32_t decoded = ugc_zlib_uncompress(file, 1, out.bytes, out.length, &plain, 0, &decoder);
    ASSERT_GE(decoded, 0);
    const int32_t ended = ugc_zlib_uncompress_finish(file, &plain, 0, &decoder);
    ASSERT_GE(ended, 0);
    EXPECT_EQ(decoded + ended, 40000);
    ASSERT_EQ(plain.length, 40003) << "decoded behind what the area held";
    EXPECT_EQ(std::memcmp(plain.bytes, "abc", 3), 0);
    EXPECT_TRUE(Bytes(plain.bytes + 3, plain.bytes + plain.length) == data);
    ugc_out_area_free(&plain);
    ugc_coder_release(&decoder);
    // The bytes placed by hand are already coded, so the buffer is marked empty before the file is
    // closed.
    file->offset = 0;
    ugc_stop_compress(file);
    ugc_dispose(&file);
}

} // namespace
