// The binary field codec: the byte forms of each value type, the forms the
// readers accept from other writers, exact round trips of the values the
// lossy forms would change, and refusal of illegal or cut-off input.
#include "modelfile/codec/ugc_field_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

template <typename T> Bytes written(ugc22_writer writer, const T& value) {
    uint8_t area[64];
    const uint8_t* end = writer(area, &value);
    return Bytes(static_cast<const uint8_t*>(area), end);
}

Bytes written_text(ugc22_writer writer, const void* text) {
    uint8_t area[256];
    const uint8_t* end = writer(area, text);
    return Bytes(static_cast<const uint8_t*>(area), end);
}

struct Read {
    int32_t ok;
    int32_t error;
    size_t consumed;
};

template <typename T> Read read_back(ugc22_reader reader, const Bytes& bytes, T* value, int32_t size = 0) {
    ugc22_cursor cursor{bytes.data(), bytes.data() + bytes.size(), 0, 0, nullptr};
    const int32_t ok = reader(&cursor, value, size);
    return Read{ok, cursor.error, size_t(cursor.at - bytes.data())};
}

uint64_t bits_of(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

uint32_t bits_of(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

TEST(FieldCodec, IntegerForms) {
    struct Case {
        int64_t value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x80}},
        {16383, {0xBF, 0xFF}},
        {16384, {0xC0, 0x40, 0x00}},
        {2097151, {0xDF, 0xFF, 0xFF}},
        {2097152, {0xEA, 0x20, 0x00, 0x00}},
        {16777215, {0xEA, 0xFF, 0xFF, 0xFF}},
        {16777216, {0xEB, 0x01, 0x00, 0x00, 0x00}},
        {-1, {0xF6}},
        {-5, {0xF5, 0x05}},
        {-200, {0xF5, 0x80, 0xC8}},
        {std::numeric_limits<int32_t>::min(), {0xF5, 0xEB, 0x80, 0x00, 0x00, 0x00}},
        {std::numeric_limits<int32_t>::max(), {0xEB, 0x7F, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        const auto value = static_cast<int32_t>(c.value);
        EXPECT_EQ(written(ugc22_write_signed_int, value), c.bytes) << c.value;
        int32_t back = 12345;
        const Read r = read_back(ugc22_read_signed_int, c.bytes, &back);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.consumed, c.bytes.size());
        EXPECT_EQ(back, value);
        if (c.value >= 0) {
            const auto u = static_cast<uint32_t>(c.value);
            EXPECT_EQ(written(ugc22_write_unsigned_int, u), c.bytes) << c.value;
        }
    }
}

TEST(FieldCodec, ShortsKeepTheirLowBits) {
    struct Case {
        int16_t value;
        Bytes bytes;
    };
    const Case cases[] = {{-1, {0xF6}}, {-32768, {0xF5, 0xC0, 0x80, 0x00}}, {300, {0x81, 0x2C}}};
    for (const Case& c : cases) {
        EXPECT_EQ(written(ugc22_write_short, c.value), c.bytes) << c.value;
        int16_t back = 0;
        EXPECT_EQ(read_back(ugc22_read_short, c.bytes, &back).ok, 1);
        EXPECT_EQ(back, c.value);
    }
    const uint16_t big = 65535;
    EXPECT_EQ(written(ugc22_write_unsigned_short, big), (Bytes{0xC0, 0xFF, 0xFF}));
    uint16_t back = 0;
    EXPECT_EQ(read_back(ugc22_read_unsigned_short, Bytes{0xEA, 0x01, 0xFF, 0xFF}, &back).ok, 1);
    EXPECT_EQ(back, 65535);
}

TEST(FieldCodec, CharactersAndStringsEscapeTheirFirstByte) {
    EXPECT_EQ(written(ugc22_write_char, uint8_t(0xE9)), (Bytes{0xE8, 0xE9}));
    EXPECT_EQ(written(ugc22_write_char, uint8_t('a')), (Bytes{'a'}));
    EXPECT_EQ(written_text(ugc22_write_string, ""), (Bytes{0x00}));
    EXPECT_EQ(written_text(ugc22_write_string, "\xF0\xE9z"), (Bytes{0xE8, 0xF0, 0xE9, 'z', 0x00}));

    struct Case {
        Bytes bytes;
        const char* text;
        int32_t size;
        int32_t truncated;
    };
    const Case cases[] = {
        {{0x00}, "", 8, 0},
        {{'a', 'b', 0x00}, "ab", 8, 0},
        {{0xE8, 0xF0, 'q', 0x00}, "\xF0q", 8, 0},
        {{'l', 'o', 'n', 'g', 'e', 'r', 0x00}, "lon", 4, 1},
    };
    for (const Case& c : cases) {
        char text[16];
        std::memset(text, '#', sizeof text);
        const Read r = read_back(ugc22_read_string_buf, c.bytes, text, c.size);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.consumed, c.bytes.size()) << "a cut string is still read past";
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(text[c.size], '#') << "nothing written past the destination";
    }
}

TEST(FieldCodec, WideStringsTravelAsUtf8) {
    const char16_t text[] = u"Bohrung \u00D8 12";
    const Bytes bytes = written_text(ugc22_write_wstring, text);
    EXPECT_EQ(bytes, (Bytes{'B', 'o', 'h', 'r', 'u', 'n', 'g', ' ', 0xC3, 0x98, ' ', '1', '2', 0x00}));
    char16_t back[32] = {};
    EXPECT_EQ(read_back(ugc22_read_wstring_buf, bytes, back, int32_t(sizeof back)).ok, 1);
    EXPECT_EQ(std::u16string(back), std::u16string(text));
    char16_t small[4];
    std::fill(std::begin(small), std::end(small), u'#');
    EXPECT_EQ(read_back(ugc22_read_wstring_buf, bytes, small, 6).ok, 1);
    EXPECT_EQ(std::u16string(small), u"Bo");
    EXPECT_EQ(small[3], u'#');
}

TEST(FieldCodec, DoublesRoundTripExactly) {
    struct Case {
        double value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0.0, {24}},
        {1.0, {15}},
        {-3.14159265358979323846, {21}},
        {0.1, {12}},
        // 0.2 would lose its low nibble in the repeating-bytes form; it takes the eight-byte escape.
        {0.2, {0xED, 0x3F, 0xC9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}},
        {0.3, {0xEE, 0x3F, 0xD3, 0x33}},
        {1.5, {0xEA, 0x3F, 0xF8, 0x00}},
        {-0.0, {0xEA, 0x80, 0x00, 0x00}},
        {1e-31, {0xED, 0x39, 0x80, 0x39, 0xD6, 0x65, 0x89, 0x68, 0x80}},
        {1e-16, {0xED, 0x3C, 0x9C, 0xD2, 0xB2, 0x97, 0xD8, 0x89, 0xBC}},
        {1.0000000000000002, {0, 15, 0x01}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written(ugc22_write_double, c.value), c.bytes) << c.value;
        double back = 99.0;
        const Read r = read_back(ugc22_read_double, c.bytes, &back);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.consumed, c.bytes.size());
        EXPECT_EQ(bits_of(back), bits_of(c.value)) << c.value;
    }
    std::mt19937_64 random(3);
    for (int i = 0; i < 20000; ++i) {
        uint64_t pattern = random();
        // Low bytes that repeat or vanish, as the short forms look for.
        if (i % 3 == 1) {
            pattern &= ~uint64_t(0xFFFFFFFFFF) | (i % 2 == 0 ? 0x0Fu : 0u);
        }
        double value;
        std::memcpy(&value, &pattern, 8);
        const Bytes bytes = written(ugc22_write_double, value);
        double back = 0;
        ASSERT_EQ(read_back(ugc22_read_double, bytes, &back).ok, 1);
        ASSERT_EQ(bits_of(back), pattern);
    }
}

TEST(FieldCodec, DoubleReaderTakesTheShortForms) {
    struct Case {
        Bytes bytes;
        uint64_t bits;
    };
    const Case cases[] = {
        {{0xEE, 0x3F, 0xB9, 0x99}, 0x3FB9999999999999},
        {{0xEA, 0x3F, 0xF0, 0x00}, 0x3FF0000000000000},
        {{0xEB, 0x40, 0x09, 0x21, 0xFB}, 0x400921FB00000000},
        {{0xEC, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D}, 0x400921FB54442D00},
        {{3}, 0},
        {{2, 17, 0x01, 0x02, 0x03}, 0x400921FB54010203},
        {{1, 12, 0xAB, 0xCD}, 0x3FB999999999ABCD},
    };
    for (const Case& c : cases) {
        double back = 99.0;
        const Read r = read_back(ugc22_read_double, c.bytes, &back);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.consumed, c.bytes.size());
        EXPECT_EQ(bits_of(back), c.bits);
    }
}

TEST(FieldCodec, FloatsRoundTripExactly) {
    struct Case {
        float value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0.0f, {0x00}},
        {1.0f, {0xEA, 0x3F, 0x80, 0x00}},
        {1e-16f, {0xEE, 0x24, 0xE6, 0x95}},
        {-2.5f, {0xEA, 0xC0, 0x20, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written(ugc22_write_float, c.value), c.bytes) << c.value;
        float back = 99.0f;
        EXPECT_EQ(read_back(ugc22_read_float, c.bytes, &back).ok, 1);
        EXPECT_EQ(bits_of(back), bits_of(c.value)) << c.value;
    }
    float back = 0;
    EXPECT_EQ(read_back(ugc22_read_float, Bytes{4}, &back).ok, 1);
    EXPECT_EQ(back, 0.0675f);
    EXPECT_EQ(read_back(ugc22_read_float, Bytes{0xEE, 0x3F, 0x80, 0x11}, &back).ok, 1);
    EXPECT_EQ(bits_of(back), 0x3F801111u);
}

TEST(FieldCodec, IllegalOrCutInputStopsWith26) {
    struct Case {
        const char* name;
        ugc22_reader reader;
        Bytes bytes;
    };
    const Case cases[] = {
        {"stray 0xFD for an integer", ugc22_read_signed_int, {0xFD}},
        {"pop code for an unsigned", ugc22_read_unsigned_int, {0xF0}},
        {"integer cut in its long form", ugc22_read_unsigned_int, {0xEB, 0x01, 0x02}},
        {"two-byte integer cut", ugc22_read_signed_int, {0xF5, 0x80}},
        {"character code", ugc22_read_char, {0xE3}},
        {"escape without its byte", ugc22_read_char, {0xE8}},
        {"string without terminator", ugc22_read_string_buf, {'a', 'b', 'c'}},
        {"wide string without terminator", ugc22_read_wstring_buf, {'a', 'b'}},
        {"double class code without dictionary", ugc22_read_double, {30, 1, 2, 3, 4, 5, 6, 7}},
        {"double pair code without dictionary", ugc22_read_double, {100, 1, 2, 3, 4, 5, 6}},
        {"double frequent index out of range", ugc22_read_double, {0, 40, 1}},
        {"double cut in its escape", ugc22_read_double, {0xED, 1, 2, 3}},
        {"float class code", ugc22_read_float, {60, 1, 2, 3}},
        {"float cut", ugc22_read_float, {0xEB, 1}},
        {"nothing at all", ugc22_read_double, {}},
    };
    for (const Case& c : cases) {
        // Exactly the bytes given, so a read past them shows under the address sanitizer.
        auto* heap = new uint8_t[c.bytes.size() + 1];
        std::copy(c.bytes.begin(), c.bytes.end(), heap);
        ugc22_cursor cursor{heap, heap + c.bytes.size(), 0, 0, nullptr};
        alignas(8) uint8_t destination[16];
        std::memset(destination, 0x55, sizeof destination);
        EXPECT_EQ(c.reader(&cursor, destination, 8), 0) << c.name;
        EXPECT_EQ(cursor.error, UGC_STRUCT_ABANDONED) << c.name;
        EXPECT_NE(cursor.fault, nullptr) << c.name;
        delete[] heap;
    }
}

TEST(FieldCodec, TypeTableBindsEachType) {
    const ugc_type_row* rows = ugc_type_table(0);
    const int32_t sizes[UGC_DD_TYPES] = {0, 4, 8, 1, 1, 2, 4, 1, 2, 4, 2, 4};
    for (int32_t t = 0; t < UGC_DD_TYPES; ++t) {
        EXPECT_EQ(rows[t].type, t);
        EXPECT_EQ(rows[t].size, sizes[t]);
        EXPECT_EQ(rows[t].reader == nullptr, t == UGC_DD_STRUCT);
        EXPECT_EQ(ugc_type_table(1)[t].size, sizes[t]);
    }
    EXPECT_EQ(rows[UGC_DD_DOUBLE].reader, ugc22_read_double);
    EXPECT_EQ(rows[UGC_DD_INT_B].writer, ugc22_write_signed_int);
}

} // namespace
