// The Japanese double-byte conversions: single characters against python3's codecs over the whole
// 94 x 94 JIS X 0208 grid, and Shift_JIS text to EUC-JP by case and against glibc's iconv, with the
// room the destination leaves.
#include "coretools/unicode/sjis_euc.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs a shell command and returns what it wrote to standard output. A pipe that can't be opened
// gives an empty string, and the exit status from pclose is dropped, so a caller learns of a
// failed command only from the text it gets.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    // Appending by count keeps zero bytes; the loop ends when fread delivers nothing more.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

TEST(JapaneseDoubleByte, OneCharacterTurnsIntoShiftJisAndBack) {
    struct Case {
        uint8_t j1, j2, s1, s2;
    };
    // For the first case, row 0x30 is even, so the second byte is 0x21 + 0x7E = 0x9F and the first
    // (0x30 - 0x21) / 2 + 0x81 = 0x88. Odd row 0x21 adds 0x1F instead: 0x21 becomes 0x40. Row 0x7E
    // passes 0x9F, so 0x40 more is added and it lands on 0xEF.
    for (const Case& c : {Case{0x30, 0x21, 0x88, 0x9F}, Case{0x21, 0x21, 0x81, 0x40}, Case{0x7E, 0x7E, 0xEF, 0xFC}}) {
        uint8_t a = c.j1, b = c.j2;
        jis_to_sjis(&a, &b);
        EXPECT_EQ(a, c.s1);
        EXPECT_EQ(b, c.s2);
        sjis_to_jis(&a, &b);
        EXPECT_EQ(a, c.j1);
        EXPECT_EQ(b, c.j2);
    }
    uint8_t zero = 0, kept = 0x41;
    jis_to_sjis(&zero, &kept);
    sjis_to_jis(&zero, &kept);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(kept, 0x41) << "a first byte of 0 leaves both";
}

// Every cell that python3's iso2022_jp and shift_jis codecs both map, as "j1 j2 s1 s2" in hex.
TEST(JapaneseDoubleByte, EveryCellAgreesWithPythonsCodecs) {
    // The bytes around j1 and j2 are the ISO-2022-JP escapes that switch to the double-byte set
    // and back to ASCII. Cells that either codec refuses are skipped.
    const std::string cells = Output(
        "python3 -c \"\n"
        "for j1 in range(0x21, 0x7f):\n"
        "    for j2 in range(0x21, 0x7f):\n"
        "        try:\n"
        "            s = bytes([27, 36, 66, j1, j2, 27, 40, 66]).decode('iso2022_jp').encode('shift_jis')\n"
        "        except (UnicodeDecodeError, UnicodeEncodeError):\n"
        "            continue\n"
        "        if len(s) == 2:\n"
        "            print('%02x %02x %02x %02x' % (j1, j2, s[0], s[1]))\n"
        "\"");
    std::istringstream lines(cells);
    int compared = 0;
    // The count grows only after both directions have matched, and the loop ends when no further
    // group of four can be read.
    for (unsigned j1, j2, s1, s2; lines >> std::hex >> j1 >> j2 >> s1 >> s2; ++compared) {
        uint8_t a = uint8_t(j1), b = uint8_t(j2);
        jis_to_sjis(&a, &b);
        ASSERT_EQ((unsigned(a) << 8) | b, (s1 << 8) | s2) << std::hex << j1 << " " << j2;
        sjis_to_jis(&a, &b);
        ASSERT_EQ((unsigned(a) << 8) | b, (j1 << 8) | j2) << std::hex << s1 << " " << s2;
    }
    // Without python3 the list is empty and the loop checks nothing; this floor, out of 94 * 94 =
    // 8836 cells, makes that a failure.
    EXPECT_GT(compared, 6000) << "python3's codecs map the level 1 and 2 kanji, kana and symbols";
}

TEST(JapaneseDoubleByte, ShiftJisTextBecomesEucJp) {
    struct Case {
        const char* what;
        std::string in;
        // Bytes of room, the terminator included.
        int32_t capacity;
        std::string out;
        // Characters, not bytes: the katakana case writes two bytes and counts 1.
        int32_t count;
        int result;
    };
    // Two kanji into 3 bytes: the first pair and the terminator fill the room, so the result is 1
    // with a count of 1. With 2 bytes a pair would leave no place for the terminator, so nothing
    // but the terminator is written.
    const Case cases[] = {
        {"empty", "", 8, "", 0, 0},
        {"ASCII is copied", "abc", 8, "abc", 3, 0},
        {"half-width katakana", "\xB1", 8, "\x8E\xB1", 1, 0},
        {"a kanji", "\x88\x9F", 8, "\xB0\xA1", 1, 0},
        {"the first symbol", "\x81\x40", 8, "\xA1\xA1", 1, 0},
        {"a lead byte at the end is kept", "A\x88", 8, "A\x88", 2, 0},
        {"a lead byte with 0x20 is copied", "\x88\x20", 8, "\x88\x20", 1, 0},
        {"0x7F is no second byte", "\x88\x7F", 8, "\x88\x7F", 1, 0},
        {"0xF0 to 0xFC are single bytes", "\xF0\xFC", 8, "\xF0\xFC", 2, 0},
        {"room for one pair and the terminator", "\x88\x9F\x88\x9F", 3, "\xB0\xA1", 1, 1},
        {"no room for a pair", "\x88\x9F", 2, "", 0, 1},
    };
    for (const Case& c : cases) {
        // Four guard bytes follow the stated capacity.
        std::vector<char> out(size_t(c.capacity) + 4, '\x55');
        int32_t count = -1;
        EXPECT_EQ(sjis_to_euc(c.in.c_str(), c.capacity, out.data(), &count), c.result) << c.what;
        EXPECT_EQ(std::string(out.data()), c.out) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        for (size_t i = size_t(c.capacity); i < out.size(); ++i) {
            EXPECT_EQ(out[i], '\x55') << c.what << ": written past the capacity";
        }
    }
    char untouched = '\x55';
    int32_t count = -1;
    EXPECT_EQ(sjis_to_euc("a", 0, &untouched, &count), 1);
    EXPECT_EQ(untouched, '\x55') << "no room even for the terminator";
}

TEST(JapaneseDoubleByte, SampleTextAgreesWithIconv) {
    const char* const kSample = "sample_sjis.txt";
    // "made" is echoed only if python3 succeeds, so the assertion below stops the test before a
    // missing sample is read.
    const std::string made = Output(std::string("python3 -c \"open('") + kSample +
                                 "', 'wb').write('Hole chart \\u7a74\\u306e\\u8868 12.5 \\uff71\\uff72\\uff73 "
                                 "\\u6f22\\u5b57\\u3068\\u304b\\u306a\\u3001\\u30ab\\u30bf\\u30ab\\u30ca'"
                                 ".encode('shift_jis'))\" && echo made");
    ASSERT_EQ(made, "made\n");
    std::ifstream file(kSample, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string sjis((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string expected = Output(std::string("iconv -f SHIFT_JIS -t EUC-JP ") + kSample);
    ASSERT_FALSE(expected.empty());
    // A half-width katakana byte grows to two, so the output can be longer than the input.
    std::vector<char> out(sjis.size() * 3 + 1);
    int32_t count = 0;
    ASSERT_EQ(sjis_to_euc(sjis.c_str(), int32_t(out.size()), out.data(), &count), 0);
    EXPECT_EQ(std::string(out.data()), expected);

    // The duplicate belongs to the caller, who releases it with freemem; null input gives null.
    char* dup = sjis_to_euc_dup(sjis.c_str());
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(std::string(dup), expected);
    freemem(dup);
    EXPECT_EQ(sjis_to_euc_dup(nullptr), nullptr);
}

} // namespace
