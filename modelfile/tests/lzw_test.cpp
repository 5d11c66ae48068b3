// The chapter dictionary coder against the Unix compress format: streams of the
// compressor are read back by `gzip -dc`, streams of `compress -b16` by the
// decompressor, fed whole and one byte at a time.
#include "modelfile/codec/ugc_lzw.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Record lines of a text chapter: numbers, names and punctuation, never quite repeating.
Bytes text_of(size_t size, uint32_t seed = 7) {
    static const char* const words[] = {"ugc_xar_len", "feat_id", "surface", "NULL", "edge_list", "R24"};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        // One draw a statement, last field first: the order of calls within an expression is the compiler's.
        const auto last = random() % 97;
        const int32_t value = int32_t(random() % 200000) - 100000;
        const char* const word = words[random() % 6];
        const auto first = random() % 7;
        text += std::to_string(first) + " " + word + " " + std::to_string(value) + "," +
                std::to_string(last) + "\n";
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

Bytes random_of(size_t size, uint32_t seed = 11) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    return bytes;
}

Bytes compress(const Bytes& data, size_t block, int32_t kind) {
    Bytes stream;
    std::vector<uint8_t> area(2 * block + 256);
    ugc_lzw_state* state = nullptr;
    for (size_t at = 0; at < data.size(); at += block) {
        const int32_t length = int32_t(std::min(block, data.size() - at));
        uint8_t* out = area.data();
        const int32_t written = ugc_lzw_compress_block(&state, data.data() + at, length, &out, kind);
        stream.insert(stream.end(), area.begin(), area.begin() + written);
    }
    const int32_t last = ugc_lzw_compress_finish(&state, area.data());
    stream.insert(stream.end(), area.begin(), area.begin() + last);
    EXPECT_EQ(state, nullptr);
    return stream;
}

struct Decoded {
    Bytes bytes;
    int32_t failed = 0;
    // Bytes the finishing call gave.
    int32_t finished = 0;
};

Decoded decompress(const Bytes& stream, size_t piece, char* first_output = nullptr) {
    Decoded result;
    std::vector<uint32_t> table(UGC_LZW_STRING_TABLE_ENTRIES);
    uint32_t* strings = table.data();
    ugc_lzw_decoder* state = nullptr;
    ugc_lzw_pool* pool = nullptr;
    char* out = first_output;
    for (size_t at = 0; at < stream.size(); at += piece) {
        const int32_t length = int32_t(std::min(piece, stream.size() - at));
        const int32_t n = uncompress_buffer(stream.data() + at, length, &out, &state, &strings, &pool,
                                            ugc_lzw_block_size, ugc_lzw_block_grow, nullptr, nullptr);
        if (n < 0) {
            ++result.failed;
            continue;
        }
        result.bytes.insert(result.bytes.end(), out, out + n);
    }
    const int32_t n = uncompress_buffer_finish(&out, &state, &strings, &pool, ugc_lzw_block_size,
                                               ugc_lzw_block_grow, nullptr);
    result.bytes.insert(result.bytes.end(), out, out + n);
    result.finished = n;
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(pool, nullptr);
    ugc_lzw_output_free(&out);
    return result;
}

void save(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes load(const std::string& path) {
    const std::string text = ulmar::test::read_file(path);
    return Bytes(text.begin(), text.end());
}

// What a command makes of a file, read back from its output file.
Bytes run_tool(const std::string& command, const Bytes& input) {
    save("tool_in", input);
    std::remove("tool_out");
    EXPECT_EQ(std::system((command + " < tool_in > tool_out").c_str()), 0) << command;
    return load("tool_out");
}

TEST(LzwCompressor, AbcIsThreeNineBitCodesInACutGroup) {
    const Bytes abc = {'a', 'b', 'c'};
    EXPECT_EQ(compress(abc, 3, 0), (Bytes{0x1F, 0x9D, 0x10, 0x61, 0xC4, 0x8C, 0x01}));
    EXPECT_EQ(decompress(compress(abc, 3, 0), 1).bytes, abc);
}

TEST(LzwCompressor, FinishWithoutBlockWritesNothing) {
    ugc_lzw_state* state = nullptr;
    uint8_t out[8] = {};
    EXPECT_EQ(ugc_lzw_compress_finish(&state, out), 0);
}

TEST(LzwCompressor, StreamsDecodeWithGzip) {
    struct Case {
        const char* name;
        Bytes data;
        size_t block;
        int32_t kind;
    };
    const Bytes text = text_of(5 << 20);
    const Bytes noise = random_of(5 << 20);
    const Case cases[] = {
        {"block one short of the ranked tables", text_of(127999), 127999, 0},
        {"block just big enough for the ranked tables", text_of(128000), 128000, 1},
        {"5 MB of text in writer blocks", text, 0x20000, 0},
        {"5 MB of text ranked by its bytes", text, 0x20000, 1},
        {"5 MB of text in block mode", text, 0x20000, 2},
        {"5 MB of random bytes", noise, 0x20000, 1},
        {"5 MB of random bytes in block mode, cleared", noise, 0x20000, 2},
        {"one repeated byte", Bytes(300000, 'x'), 0x20000, 0},
    };
    for (const Case& c : cases) {
        const Bytes stream = compress(c.data, c.block, c.kind);
        EXPECT_TRUE(run_tool("gzip -dc", stream) == c.data) << c.name;
        EXPECT_TRUE(decompress(stream, 4093).bytes == c.data) << c.name;
    }
}

TEST(LzwCompressor, VariantsAndBlockSplitsGiveOneStream) {
    const Bytes data = text_of(128000, 3);
    // Ranked tables for a first block of 128,000 bytes, the small tables for 127,999 then 1.
    const Bytes ranked = compress(data, 128000, 0);
    EXPECT_EQ(compress(data, 127999, 0), ranked);
    EXPECT_EQ(compress(data, 128000, 1), ranked);
    const Bytes big = text_of(600000, 5);
    EXPECT_EQ(compress(big, 1000, 0), compress(big, 600000, 0));
    EXPECT_EQ(compress(big, 0x20000, 1), compress(big, 200000, 0));
}

TEST(LzwCompressor, WidthStepsAndFullDictionaryAtBlockEdges) {
    // The dictionary fills (65,280 entries) inside a block and, for other lengths, right at a block's end.
    const Bytes noise = random_of(140000, 21);
    for (const size_t length : {size_t(66000), size_t(65537), size_t(65536), size_t(130000)}) {
        const Bytes data(noise.begin(), noise.begin() + long(length));
        for (const size_t block : {size_t(1), size_t(777), length}) {
            const Bytes stream = compress(data, block, 0);
            EXPECT_TRUE(decompress(stream, 1).bytes == data) << length << " in blocks of " << block;
        }
    }
}

// The streams of inputs that take every path of the coder (both table variants, the lookups after
// the dictionary filled, a CLEAR in block mode), pinned by their length and a hash of their bytes
// as the coder first wrote them: a faster index or writer must not change a single byte.
TEST(LzwCompressor, StreamsStayByteForByteTheSame) {
    struct Case {
        const char* name;
        Bytes data;
        size_t block;
        int32_t kind;
        size_t length;
        uint64_t hash;
    };
    const Bytes text = text_of(3 << 20, 13);
    const Bytes noise = random_of(3 << 20, 17);
    Bytes mixed = text_of(1 << 20, 19);
    const Bytes tail = random_of(1 << 20, 23);
    mixed.insert(mixed.end(), tail.begin(), tail.end());
    const Case cases[] = {
        {"text, ranked by its bytes", text, 0x20000, 1, 896296, 0xF0828EC316F70F76u},
        {"text, default ranking, odd blocks", text, 99999 + 128000, 0, 896296, 0xF0828EC316F70F76u},
        {"random bytes, ranked", noise, 0x20000, 1, 3871606, 0xE7A2F6A4EF514785u},
        {"random bytes in small tables", random_of(400000, 29), 1000, 0, 503252, 0x808905D958CCB67Fu},
        {"text then random bytes in block mode", mixed, 0x20000, 2, 1783907, 0x55A6ACDF104944FAu},
    };
    for (const Case& c : cases) {
        const Bytes stream = compress(c.data, c.block, c.kind);
        uint64_t hash = 0xCBF29CE484222325u;
        for (const uint8_t b : stream) {
            hash = (hash ^ b) * 0x100000001B3u;
        }
        EXPECT_EQ(stream.size(), c.length) << c.name;
        EXPECT_EQ(hash, c.hash) << c.name;
    }
}

TEST(LzwDecompressor, ReadsCompressB16WholeAndByteByByte) {
    const Bytes inputs[] = {text_of(3 << 20, 9), random_of(1 << 20, 4), Bytes(70000, 0), text_of(1000, 2)};
    for (const Bytes& data : inputs) {
        const Bytes stream = run_tool("compress -b16 -c -f", data);
        ASSERT_GE(stream.size(), 3u);
        EXPECT_EQ(stream[2] & 0x9F, 0x90);
        EXPECT_TRUE(decompress(stream, stream.size()).bytes == data) << data.size();
        EXPECT_TRUE(decompress(stream, 1).bytes == data) << data.size();
    }
}

TEST(LzwDecompressor, ReadsNarrowerLargestWidths) {
    const Bytes data = text_of(400000, 8);
    for (const int bits : {10, 12}) {
        const Bytes stream = run_tool("compress -b" + std::to_string(bits) + " -c -f", data);
        EXPECT_TRUE(decompress(stream, 5).bytes == data) << bits;
    }
}

TEST(LzwDecompressor, UnassignedCodeFailsUntilFinished) {
    // 9-bit codes 'a' then 300, which no entry has reached.
    const uint16_t codes[2] = {0x61, 300};
    const uint32_t bits = codes[0] | uint32_t(codes[1]) << 9;
    const Bytes stream = {
        0x1F, 0x9D, 0x10, uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), 0, 0, 0, 0, 0, 0, 0};
    const Decoded whole = decompress(stream, stream.size());
    EXPECT_EQ(whole.failed, 1);
    const Decoded pieces = decompress(stream, 4);
    EXPECT_EQ(pieces.failed, 2) << "the call after the bad code fails too";
}

TEST(LzwDecompressor, GrowsASmallOutputThroughTheCallback) {
    const Bytes data = text_of(200000, 13);
    char* small = ugc_lzw_block_grow(nullptr, 16, nullptr, nullptr);
    EXPECT_TRUE(decompress(compress(data, data.size(), 0), 100000, small).bytes == data);
}

TEST(LzwDecompressor, APieceHandsOutEveryWholeCodeAndTheFinishTheCutGroup) {
    const Bytes wide = random_of(200000, 5);
    struct Case {
        const char* name;
        Bytes data;
        int32_t finished;
    } cases[] = {
        // Four bytes of a nine-byte group: three codes at the finish.
        {"abc", {'a', 'b', 'c'}, 3},
        {"one code in the last group", {'a'}, 1},
        // Two-byte codes: a piece keeps back no whole code for later.
        {"past width 16 without CLEAR", wide, 0},
    };
    for (const Case& c : cases) {
        const Decoded whole = decompress(compress(c.data, c.data.size(), 0), SIZE_MAX);
        EXPECT_TRUE(whole.bytes == c.data) << c.name;
        EXPECT_EQ(whole.finished, c.finished) << c.name;
    }
}

TEST(LzwDecompressor, StreamWithoutHeaderBytesFinishesEmpty) {
    EXPECT_TRUE(decompress(Bytes{0x1F, 0x9D}, 1).bytes.empty());
    EXPECT_TRUE(decompress(Bytes{}, 1).bytes.empty());
}

} // namespace
