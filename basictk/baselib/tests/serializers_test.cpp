#include "basictk/baselib/streamsrc/serializers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// Runs `write` on a fresh buffer and gives back the bytes it produced.
std::vector<unsigned char> written(const std::function<int32_t(std::stringbuf*)>& write) {
    std::stringbuf buffer;
    EXPECT_EQ(write(&buffer), BTK_SER_OK);
    return bytes_of(buffer.str());
}

TEST(BigEndianSerializer, WritesNaturalWidthsMostSignificantFirst) {
    btkXDRSerializer* xdr = btkXDRSerializer::Instance();
    using Bytes = std::vector<unsigned char>;
    EXPECT_EQ(written([&](auto* b) { return xdr->Write(int32_t{1}, b); }), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(written([&](auto* b) { return xdr->Write(int16_t{1}, b); }), (Bytes{0, 1}));
    EXPECT_EQ(written([&](auto* b) { return xdr->Write("abc", b); }), (Bytes{0, 0, 0, 3, 'a', 'b', 'c'}));
    EXPECT_EQ(written([&](auto* b) { return xdr->Write(int64_t{0x0102030405060708}, b); }),
              (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(written([&](auto* b) { return xdr->Write(1.0, b); }), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(written([&](auto* b) { return xdr->Write('x', b); }), (Bytes{'x'}));
    EXPECT_EQ(written([&](auto* b) { return xdr->Write(static_cast<unsigned char>(0xFE), b); }),
              (Bytes{0xFE}));
    EXPECT_EQ(written([&](auto* b) { return xdr->Write(int32_t{-2}, b); }), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));

    // One after another: int 1, short 1, "abc", no padding anywhere.
    EXPECT_EQ(written([&](auto* b) {
                  return xdr->Write(int32_t{1}, b) | xdr->Write(int16_t{1}, b) | xdr->Write("abc", b);
              }),
              (Bytes{0, 0, 0, 1, 0, 1, 0, 0, 0, 3, 'a', 'b', 'c'}));
}

TEST(BinarySerializer, WritesLeastSignificantFirst) {
    btkBinarySerializer* bin = btkBinarySerializer::Instance();
    using Bytes = std::vector<unsigned char>;
    EXPECT_EQ(written([&](auto* b) { return bin->Write(int32_t{1}, b); }), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(written([&](auto* b) { return bin->Write(int16_t{0x0102}, b); }), (Bytes{2, 1}));
    EXPECT_EQ(written([&](auto* b) { return bin->Write("abc", b); }), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(written([&](auto* b) { return bin->Write(int64_t{0x0102030405060708}, b); }),
              (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(written([&](auto* b) { return bin->Write(1.0, b); }), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(written([&](auto* b) { return bin->Write("", b); }), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(bin->Size("abc"), 7);
    EXPECT_EQ(bin->Size(int64_t{0}), 8);
}

TEST(BinarySerializer, ReadsBackEveryTypeInBothOrders) {
    for (btkBinarySerializer* s :
         {btkBinarySerializer::Instance(), static_cast<btkBinarySerializer*>(btkXDRSerializer::Instance())}) {
        std::stringbuf buffer;
        s->Write('q', &buffer);
        s->Write(static_cast<unsigned char>(200), &buffer);
        s->Write(int16_t{-12345}, &buffer);
        s->Write(int32_t{-123456789}, &buffer);
        s->Write(int64_t{-1234567890123456789}, &buffer);
        s->Write(-2.5e-300, &buffer);
        s->Write("text", &buffer);
        s->Write("", &buffer);
        char c = 0;
        unsigned char u = 0;
        int16_t h = 0;
        int32_t i = 0;
        int64_t l = 0;
        double d = 0;
        std::string text, empty = "old";
        EXPECT_EQ(s->Read(&c, &buffer) | s->Read(&u, &buffer) | s->Read(&h, &buffer) | s->Read(&i, &buffer) |
                      s->Read(&l, &buffer) | s->Read(&d, &buffer) | s->Read(&text, 0, &buffer) |
                      s->Read(&empty, 0, &buffer),
                  BTK_SER_OK);
        EXPECT_EQ(c, 'q');
        EXPECT_EQ(u, 200);
        EXPECT_EQ(h, -12345);
        EXPECT_EQ(i, -123456789);
        EXPECT_EQ(l, -1234567890123456789);
        EXPECT_EQ(d, -2.5e-300);
        EXPECT_EQ(text, "text");
        EXPECT_EQ(empty, "");
        EXPECT_EQ(s->Read(&i, &buffer), BTK_SER_END);
    }
}

TEST(BinarySerializer, RefusesShortAndOversizedStrings) {
    btkXDRSerializer* xdr = btkXDRSerializer::Instance();
    struct Case {
        std::string data;
        const char* why;
    };
    const Case cases[] = {
        {std::string("\0\0\0\x0a"
                     "abcd",
                     8),
         "length 10, four bytes follow"},
        {std::string("\x7f\xff\xff\xff"
                     "abc",
                     7),
         "a peer announcing 2 GiB"},
        {std::string("\x01\x00\x00\x01", 4), "16 MiB and one byte"},
        {std::string("\xff\xff\xff\xff", 4), "negative length"},
        {std::string("\0\0", 2), "length cut short"},
    };
    for (const Case& c : cases) {
        std::stringbuf buffer(c.data);
        std::string value = "unchanged";
        EXPECT_EQ(xdr->Read(&value, 0, &buffer), BTK_SER_END) << c.why;
        EXPECT_EQ(value, "unchanged") << c.why;
    }
    std::stringbuf embedded(std::string("\0\0\0\x05"
                                        "ab\0cd",
                                        9));
    std::string value;
    EXPECT_EQ(xdr->Read(&value, 0, &embedded), BTK_SER_OK);
    EXPECT_EQ(value, "ab");
}

TEST(AsciiSerializer, WritesDigitsBackToBackAndSizesThem) {
    btkAsciiSerializer* text = btkAsciiSerializer::Instance();
    std::stringbuf buffer;
    text->Write(int32_t{12}, &buffer);
    text->Write(int32_t{34}, &buffer);
    text->Write(static_cast<unsigned char>(65), &buffer);
    text->Write(0.1, &buffer);
    text->Write(int64_t{INT64_MIN}, &buffer);
    text->Write("", &buffer);
    text->Write("end", &buffer);
    EXPECT_EQ(buffer.str(), "1234A0.1-9223372036854775808end");
    EXPECT_EQ(text->Size(int32_t{-1234}), 5);
    EXPECT_EQ(text->Size(0.1), 3);
    EXPECT_EQ(text->Size(static_cast<unsigned char>(65)), 1);
    EXPECT_EQ(text->Size(1234567.0), 11); // "1.23457e+06": six significant digits
}

TEST(AsciiSerializer, ReadsNumbersWithTheStandardRules) {
    btkAsciiSerializer* text = btkAsciiSerializer::Instance();
    struct Case {
        const char* data;
        int32_t status;
        int32_t value;
        const char* rest;
    };
    const Case cases[] = {
        {"  42 ", BTK_SER_OK, 42, " "}, {"42", BTK_SER_END, 42, ""},    {"x1", BTK_SER_FORMAT, -7, "x1"},
        {"", BTK_SER_END, -7, ""},      {"-5,6", BTK_SER_OK, -5, ",6"},
    };
    for (const Case& c : cases) {
        std::stringbuf buffer(c.data);
        int32_t value = -7;
        EXPECT_EQ(text->Read(&value, &buffer), c.status) << c.data;
        EXPECT_EQ(value, c.value) << c.data;
        std::string rest;
        text->Read(&rest, BTK_READ_TO_END, &buffer);
        EXPECT_EQ(rest, c.rest) << c.data;
    }
    std::stringbuf out_of_range("40000 ");
    int16_t small = 3;
    EXPECT_EQ(text->Read(&small, &out_of_range), BTK_SER_FORMAT);
    EXPECT_EQ(small, 3);
    std::stringbuf at_end("40000");
    EXPECT_EQ(text->Read(&small, &at_end), BTK_SER_END);
    EXPECT_EQ(small, 3);
}

TEST(AsciiSerializer, ReadsCharactersWordsLinesAndToTheEnd) {
    btkAsciiSerializer* text = btkAsciiSerializer::Instance();
    std::stringbuf letters("  AB");
    unsigned char u = 0;
    EXPECT_EQ(text->Read(&u, &letters), BTK_SER_OK);
    EXPECT_EQ(u, 'A');
    char c = 0;
    EXPECT_EQ(text->Read(&c, &letters), BTK_SER_OK);
    EXPECT_EQ(c, 'B');
    std::stringbuf blanks("   ");
    EXPECT_EQ(text->Read(&u, &blanks), BTK_SER_END);

    std::stringbuf words("  hello world");
    std::string word;
    EXPECT_EQ(text->Read(&word, BTK_READ_WORD, &words), BTK_SER_OK);
    EXPECT_EQ(word, "hello");
    EXPECT_EQ(text->Read(&word, BTK_READ_WORD, &words), BTK_SER_OK);
    EXPECT_EQ(word, "world");
    EXPECT_EQ(text->Read(&word, BTK_READ_WORD, &words), BTK_SER_END);
    EXPECT_EQ(word, "world");

    std::stringbuf lines("first\r\nsecond\nlast");
    std::string line;
    std::vector<std::string> got;
    while (text->Read(&line, BTK_READ_LINE, &lines) == BTK_SER_OK) {
        got.push_back(line);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "last"}));

    std::string big(40000, 'z');
    std::stringbuf long_text(big + ";tail");
    std::string value;
    EXPECT_EQ(text->Read(&value, ';', &long_text), BTK_SER_OK);
    EXPECT_EQ(value, big);
}

// Serves a text through a get area of `piece` bytes at a time, or with none at all (piece 0: every
// byte through underflow and uflow), so that line ends fall on every side of a refill.
class PieceBuf : public std::streambuf {
public:
    PieceBuf(std::string text, size_t piece) : text_(std::move(text)), piece_(piece) {}

protected:
    int_type underflow() override {
        if (at_ >= text_.size()) {
            return traits_type::eof();
        }
        if (piece_ > 0) {
            const size_t n = std::min(piece_, text_.size() - at_);
            char* start = &text_[at_];
            setg(start, start, start + n);
            at_ += n;
        }
        return traits_type::to_int_type(text_[piece_ > 0 ? at_ - (egptr() - gptr()) : at_]);
    }
    int_type uflow() override {
        if (piece_ > 0) {
            return std::streambuf::uflow();
        }
        return at_ < text_.size() ? traits_type::to_int_type(text_[at_++]) : traits_type::eof();
    }

private:
    std::string text_;
    size_t piece_;
    size_t at_ = 0;
};

TEST(AsciiSerializer, LinesAreTheSameWhereverTheBufferIsRefilled) {
    btkAsciiSerializer* text = btkAsciiSerializer::Instance();
    const std::string long_line(20000, 'q');
    const std::string cases[] = {"",        "\n",          "a",           "a\n\nb",  "first\r\nsecond\nlast",
                                 "x\r",     "\r\n\r\n",     "\n\n\nend\n", long_line + "\n" + long_line + "\r\ny"};
    for (const std::string& c : cases) {
        std::vector<std::string> want;
        std::istringstream split(c);
        for (std::string line; std::getline(split, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            want.push_back(line);
        }
        for (size_t piece : {0, 1, 2, 3, 7, 64, 65536}) {
            PieceBuf buffer(c, piece);
            std::vector<std::string> got;
            std::string line;
            while (text->Read(&line, BTK_READ_LINE, &buffer) == BTK_SER_OK) {
                got.push_back(line);
            }
            EXPECT_EQ(got, want) << "piece " << piece << " text of " << c.size();
        }
    }
}

} // namespace
