#include "basictk/rtlcore/srcwrappers/memory.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_transcode.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lines with characters of one to four UTF-8 bytes, one longer than the
// small reads below, and a last line without newline.
const std::string kWide = "Grüße aus Köln\nnaïve café € 5\n\xF0\x9D\x84\x9E clef and ☃ snow\n"
                          "a longer line that spans more than one small read: ÄÖÜ äöü ß\nlast";
// The same without characters CP1252 lacks.
const std::string kLatin = "Grüße aus Köln\nnaïve café € 5\nÄÖÜ äöü ß\nlast";

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

bool WholeCharacters(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t need = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (need == 0 || i + need > text.size()) {
            return false;
        }
        for (size_t k = 1; k < need; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += need;
    }
    return true;
}

// The file's lines as the layer hands them out in reads of at most `size`
// bytes; every piece must end on a character boundary.
std::vector<std::string> Lines(pfa* file, int32_t size) {
    std::vector<std::string> lines;
    std::string line;
    std::vector<char> buffer(size_t(size) + 1);
    int32_t n = 0;
    while (pfa_fgets(file, size, &n, buffer.data()) == PFA_OK) {
        const std::string piece(buffer.data(), size_t(n));
        EXPECT_TRUE(WholeCharacters(piece)) << "piece cut inside a character: " << piece;
        line += piece;
        if (line.back() == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const size_t stop = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, stop - at));
        at = stop;
    }
    return lines;
}

TEST(Transcode, ReadsIconvFilesLineByLineAsUtf8) {
    struct Case {
        const char* encoding;
        const std::string* text;
        std::string mark;
        int32_t code; // set on the object when the file has no mark
    } cases[] = {
        {"UTF-16LE", &kWide, "\xFF\xFE", 0},  {"UTF-16LE", &kWide, "", 2},
        {"UTF-16BE", &kWide, "\xFE\xFF", 0},  {"UTF-32BE", &kWide, std::string("\0\0\xFE\xFF", 4), 0},
        {"UTF-32BE", &kWide, "", 5},          {"UTF-32LE", &kWide, std::string("\xFF\xFE\0\0", 4), 0},
        {"UTF-8", &kWide, "\xEF\xBB\xBF", 0}, {"UTF-8", &kWide, "", 0},
        {"CP1252", &kLatin, "", 37},
    };
    Put("source.txt", kWide);
    Put("latin.txt", kLatin);
    for (const Case& c : cases) {
        const std::string label = std::string(c.encoding) + (c.mark.empty() ? "" : " with mark");
        const std::string source = c.text == &kWide ? "source.txt" : "latin.txt";
        const std::string body = Shell(std::string("iconv -f UTF-8 -t ") + c.encoding + " " + source);
        ASSERT_FALSE(body.empty()) << label;
        Put("coded.txt", c.mark + body);
        const std::string expected = Shell("tail -c +" + std::to_string(c.mark.size() + 1) +
                                           " coded.txt | iconv -f " + c.encoding + " -t UTF-8");
        ASSERT_EQ(expected, *c.text) << label;
        for (const int32_t size : {256, 7}) {
            pfa* file = pfa_fopen_name("coded.txt", "r", 0);
            ASSERT_NE(file, nullptr) << label;
            if (c.code) {
                ASSERT_EQ(pfa_put_encode(file, c.code), PFA_OK);
            }
            EXPECT_EQ(Lines(file, size), Split(expected)) << label << " in reads of " << size;
            const bool utf8 = std::string(c.encoding) == "UTF-8";
            EXPECT_EQ(pfa_is_transcoding(file), !utf8 || std::getenv("PFA_ALWAYS_TRANSCODE") != nullptr)
                << label;
            EXPECT_EQ(pfa_put_encode(file, 2), PFA_BUSY) << "decided already";
            pfa_dispose(&file);
        }
    }
}

TEST(Transcode, PositionsCountFileBytesAndSkipTheMark) {
    Put("source.txt", "first\nsecond\n");
    struct Case {
        const char* encoding;
        std::string mark;
        int64_t unit; // bytes of one character of the text
    } cases[] = {
        {"UTF-16LE", "\xFF\xFE", 2},
        {"UTF-8", "\xEF\xBB\xBF", 1},
        {"UTF-32BE", std::string("\0\0\xFE\xFF", 4), 4},
    };
    for (const Case& c : cases) {
        Put("pos.txt", c.mark + Shell(std::string("iconv -f UTF-8 -t ") + c.encoding + " source.txt"));
        const int64_t mark = int64_t(c.mark.size());
        pfa* file = pfa_fopen_name("pos.txt", "r", 0);
        ASSERT_NE(file, nullptr);
        char line[64];
        int32_t n = 0;
        ASSERT_EQ(pfa_fgets(file, sizeof line, &n, line), PFA_OK);
        EXPECT_STREQ(line, "first\n");
        int64_t at = 0;
        ASSERT_EQ(pfa_get_file_position(file, &at), PFA_OK);
        EXPECT_EQ(at, mark + 6 * c.unit) << c.encoding;
        ASSERT_EQ(pfa_set_file_position(file, 0), PFA_OK);
        ASSERT_EQ(pfa_get_file_position(file, &at), PFA_OK);
        EXPECT_EQ(at, mark) << c.encoding << ": offset 0 is behind the mark";
        ASSERT_EQ(pfa_fgets(file, sizeof line, &n, line), PFA_OK);
        EXPECT_STREQ(line, "first\n");
        ASSERT_EQ(pfa_rewind(file), PFA_OK);
        ASSERT_EQ(pfa_fgets(file, sizeof line, &n, line), PFA_OK);
        ASSERT_EQ(pfa_fgets(file, sizeof line, &n, line), PFA_OK);
        EXPECT_STREQ(line, "second\n");
        ASSERT_EQ(pfa_get_file_position(file, &at), PFA_OK);
        EXPECT_EQ(at, mark + 13 * c.unit) << c.encoding;
        EXPECT_EQ(pfa_fgets(file, sizeof line, &n, line), PFA_EOF);
        ASSERT_EQ(pfa_set_file_position(file, mark + 6 * c.unit), PFA_OK);
        ASSERT_EQ(pfa_fgets(file, sizeof line, &n, line), PFA_OK);
        EXPECT_STREQ(line, "second\n") << c.encoding;
        pfa_dispose(&file);
    }
}

TEST(Transcode, WholeFileReadsConvertAndTellTheEncoding) {
    Put("source.txt", kWide);
    Put("whole.txt", "\xFE\xFF" + Shell("iconv -f UTF-8 -t UTF-16BE source.txt"));
    char* block = nullptr;
    int32_t size = 0;
    int32_t encoding = 0;
    ASSERT_EQ(pfa_read_whole_file_by_name("whole.txt", "r", 0, &block, &size, &encoding), PFA_OK);
    EXPECT_EQ(std::string(block, size_t(size)), kWide + std::string(1, '\0'));
    EXPECT_EQ(encoding, 3);
    freemem(block);
}

TEST(Transcode, AppendingKeepsTheFilesEncodingWithoutASecondMark) {
    const std::string start("\xFF\xFE"
                            "a\0\n\0",
                            6);
    Put("append.txt", start);
    pfa* file = pfa_fopen_name("append.txt", "a", 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pfa_fputs(file, "b€\n"), PFA_OK);
    pfa_dispose(&file);
    EXPECT_EQ(ulmar::test::read_file("append.txt"), start + std::string("b\0\xAC\x20\n\0", 6));

    fs::remove("new.txt");
    file = pfa_fopen_name("new.txt", "w", 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pfa_fputs(file, "x\n"), PFA_OK);
    pfa_dispose(&file);
    EXPECT_EQ(ulmar::test::read_file("new.txt"), "\xEF\xBB\xBFx\n") << "a new text file carries its mark";
}

TEST(Transcode, UnmappableCharactersMakeALossyWrite) {
    struct Case {
        const char* text;
        int32_t expected;
        std::string bytes;
    } cases[] = {
        {"€ ok", PFA_OK, "\x80 ok"},
        {"€ ☃", PFA_LOSSY_WRITE, "\x80 \x1A"},
        {"a\x1A", PFA_OK, "a\x1A"},
    };
    for (const Case& c : cases) {
        pfa* file = pfa_fopen_name("lossy.txt", "w", 0);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(pfa_put_encode(file, 37), PFA_OK);
        EXPECT_EQ(pfa_fputs(file, c.text), c.expected) << c.text;
        pfa_dispose(&file);
        EXPECT_EQ(ulmar::test::read_file("lossy.txt"), c.bytes) << c.text;
    }
}

TEST(Transcode, BinaryAndEncryptedStreamsPassOrEndAtOnce) {
    Put("marked.bin", std::string("\xFF\xFEz\0", 4));
    pfa* file = pfa_fopen_name("marked.bin", "rb", 0);
    char buffer[8];
    int32_t n = 0;
    ASSERT_EQ(pfa_read_file(file, sizeof buffer, &n, buffer), PFA_OK);
    EXPECT_EQ(std::string(buffer, size_t(n)), std::string("\xFF\xFEz\0", 4));
    EXPECT_EQ(pfa_get_encode(file), PFA_ENC_RAW);
    pfa_dispose(&file);

    Put("sealed.txt", "\x1D\x9F\xA5\xA6secret\n");
    file = pfa_fopen_name("sealed.txt", "r", 0);
    EXPECT_EQ(pfa_fgets(file, sizeof buffer, &n, buffer), PFA_EOF);
    pfa_dispose(&file);
}

} // namespace
