// Decoding and encoding engines against ICU's uconv, with the euro bytes, escapes and substitution
// modes that legacy text carries on top of plain conversion.
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/decode.h"
#include "coretools/unicode/encode.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/legacy_tables.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "testing/files.h"
#include <gtest/gtest.h>

#include <unicode/ucnv.h>
#include <unicode/uset.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

// What uconv makes of the bytes in the named encoding, as UTF-16LE bytes.
std::string Uconv(const std::string& encoding, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // uconv reads them. The file names are fixed, so two runs must not share a working directory
    // at once.
    std::ofstream("uconv.in", std::ios::binary) << bytes;
    std::string cmd = "uconv -f '" + encoding + "' -t UTF-16LE uconv.in > uconv.out";
    EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
    return ulmar::test::read_file("uconv.out");
}

// Returns the same byte form as Uconv, so that the two results can be compared directly; the
// engine's status goes to the caller.
std::string Decode(ENC_T code, const std::string& bytes, int32_t* status) {
    btkDecodeContext ctx;
    ctx.code = code;
    uint8_t e1, e2;
    btk_encoding_euro_bytes(code, &e1, &e2);
    char16_t* out = nullptr;
    int32_t len = 0;
    *status = btk_legacy_to_wcs_dup(&out, &len, bytes.c_str(), int32_t(bytes.size()), &ctx, e1, e2);
    std::string le;
    // Low byte first, whatever the machine's own order: U+3042 becomes 42 30.
    for (int32_t i = 0; i < len; ++i) {
        le.push_back(char(out[i] & 0xFF));
        le.push_back(char(out[i] >> 8));
    }
    freemem(out);
    return le;
}

bool Assigned(const char* encoding, const std::string& bytes) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(encoding, &err);
    // ICU's default callback would put U+FFFD for an unassigned byte and report success; stopping
    // turns it into an error.
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    UChar out[8];
    ucnv_toUChars(cnv, out, 8, bytes.data(), int32_t(bytes.size()), &err);
    ucnv_close(cnv);
    // ICU calls do nothing once err holds a failure, so an encoding that cannot be opened also
    // ends as false.
    return U_SUCCESS(err);
}

// Each code is also an index into btk_encoding_table, which gives the name uconv is called with.
const ENC_T kSingleByte[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 25, 30, 35, 36, 37, 38, 39, 55};

TEST(LegacyDecode, SingleByteCodePagesMatchUconv) {
    for (ENC_T code : kSingleByte) {
        const char* name = btk_encoding_table[code].name;
        std::string ascii;
        // Starts at 2 because 0x01 opens an escape in legacy text.
        for (int b = 2; b < 0x80; ++b)
            ascii.push_back(char(b));
        // Every byte must decode to exactly one unit here, since the loop below finds byte b at
        // offset (b - 2) * 2: 0x41 is at 126.
        std::string ascii_le = Uconv(name, ascii);
        std::string text;
        for (int b = 2; b < 256; ++b) {
            std::string one(1, char(b));
            // The euro bytes and the ASCII bytes that a code page moves elsewhere are their own table
            // below; unassigned bytes fail on both sides.
            if (b == 0x80 || b == 0xA4 || !Assigned(name, one) ||
                (b < 0x80 && ascii_le.substr(size_t(b - 2) * 2, 2) != std::string{char(b), 0}))
                continue;
            // Bytes are added in ascending order, so '=' is never followed by '%' and cannot open
            // an escape.
            text += one;
        }
        int32_t status;
        EXPECT_EQ(Uconv(name, text), Decode(code, text, &status)) << name;
        EXPECT_EQ(BTK_E_OK, status) << name;
    }
}

TEST(LegacyDecode, DiffersFromUconvWhereLegacyTextSaysSo) {
    struct Case {
        ENC_T code;
        std::string bytes;
        std::u16string expected;
    };
    // An escape needs its closing "%=": without it the text stays as typed. Between 0x01 and 0x02
    // even 0x80 is kept as a unit instead of becoming the euro sign, and conversion resumes after
    // 0x02. The lengths given for some strings count all bytes, markers included.
    const Case cases[] = {
        {37, "\x41\x80\x42", u"A\u20ACB"},
        {11, "\xA4", u"\u20AC"},
        {11, "\x80", u"\u20AC"},
        {12, "\xA4", u"\u20AC"},
        {55, "\xA4", u"\u20AC"},
        {45, "\x80", u"\u20AC"},
        {37, "x=%%%74B%=y", u"x\u20ACy"},
        {37, "x=%%%74B", u"x=%%%74B"},
        {37, "=%%%q0SrF-%=", u"\U0001F600"},
        {37,
         std::string("\x01"
                     "AB\x80"
                     "\x02",
                     5),
         u"\x01"
         u"AB\x80\x02"},
        {47, std::string("\x82\xA0\x01P\x02\x82\xA2", 7), u"\u3042\x01P\x02\u3044"},
        {37, "a\x01\x02z", u"a\x01\x02z"},
        // ASCII bytes are never given to the converter.
        {30, "\x1A\x1C\x7F", u"\x1A\x1C\x7F"},
    };
    for (const Case& c : cases) {
        btkDecodeContext ctx;
        ctx.code = c.code;
        uint8_t e1, e2;
        btk_encoding_euro_bytes(c.code, &e1, &e2);
        char16_t out[64];
        int32_t len = 0;
        EXPECT_EQ(BTK_E_OK,
                  btk_legacy_to_wcs(out, 64, &len, c.bytes.c_str(), int32_t(c.bytes.size()), &ctx, e1, e2))
            << c.bytes;
        EXPECT_EQ(c.expected, std::u16string(out, size_t(len))) << c.bytes;
    }
}

TEST(LegacyDecode, RefusesEscapesThatAreNotCharacters) {
    const char* cases[] = {
        "=%%%q0S%=",        // a high surrogate alone
        "=%%%rF-q0S%=",     // low before high
        "=%%%--0%=",        // U+0001: escapes never carry ASCII or control characters
        "x=%%%-0D-0D-0E%=", // "..", "/" would turn a checked name into a path
    };
    for (const char* c : cases) {
        btkDecodeContext ctx;
        ctx.code = 37;
        char16_t out[32];
        int32_t len = 0;
        // A closed escape with a forbidden value fails the call, whereas an unclosed one is
        // accepted as ordinary text.
        EXPECT_EQ(BTK_E_INVALID_CHAR_SEQUENCE, btk_legacy_to_wcs(out, 32, &len, c, -1, &ctx, 0x80, 0xA4))
            << c;
    }
}

// A few kilobytes of text in a CJK encoding: ASCII and lines mixed with characters of its repertoire.
std::string CjkText(const char* encoding, uint32_t seed) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(encoding, &err);
    USet* set = uset_openEmpty();
    // Only characters that convert both ways without loss are drawn, so encoding them below and
    // decoding them again has one right answer.
    ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_SET, &err);
    // The seed is fixed by the caller, so each run tests the same text.
    std::mt19937 rng(seed);
    std::u16string text;
    int32_t size = uset_size(set);
    while (text.size() < 3000) {
        if (rng() % 5 == 0) {
            text += u"ab 12\n";
            continue;
        }
        UChar32 cp = uset_charAt(set, int32_t(rng() % uint32_t(size)));
        // ASCII comes only from the fixed piece above. Leaving out characters beyond U+FFFF lets
        // each one be stored as a single unit; a negative result, for an index past the set's
        // characters, is skipped too.
        if (cp < 0x80 || cp > 0xFFFF)
            continue;
        text.push_back(char16_t(cp));
    }
    uset_close(set);
    // Four bytes are reserved for each unit, at least 12000 in all, and the string is cut to the
    // length written afterwards.
    std::string bytes(text.size() * 4, '\0');
    int32_t n = ucnv_fromUChars(cnv, bytes.data(), int32_t(bytes.size()),
                                reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &err);
    ucnv_close(cnv);
    bytes.resize(size_t(n));
    return bytes;
}

TEST(LegacyDecode, CjkTextsMatchUconv) {
    struct Case {
        ENC_T code;
    };
    for (ENC_T code : {47, 51, 48}) {
        const char* name = btk_encoding_table[code].name;
        std::string text = CjkText(name, uint32_t(code));
        // Keeps a nearly empty text from passing unnoticed. A draw adds about 2 units and 2.8
        // bytes on average at two bytes a character, so 3000 units give roughly 4200 bytes; a
        // shorter loop in CjkText would fail here.
        ASSERT_GT(text.size(), 4000u) << name;
        // A 0x01 would open an escape, and the engine would then copy bytes that uconv converts.
        ASSERT_EQ(std::string::npos, text.find('\x01'));
        int32_t status;
        EXPECT_EQ(Uconv(name, text), Decode(code, text, &status)) << name;
        EXPECT_EQ(BTK_E_OK, status) << name;
    }
}

TEST(LegacyDecode, CallerBufferRules) {
    btkDecodeContext ctx;
    ctx.code = 47;
    // Filled beforehand, so that the zero checked below must come from the call.
    char16_t out[4] = {u'x', u'x'};
    int32_t len = -1;
    // Capacity 1 has room for the terminator alone, hence length 0 and an empty string.
    EXPECT_EQ(BTK_E_BUFFER_OVERFLOW, btk_legacy_to_wcs(out, 1, &len, "abc", -1, &ctx, 0, 0));
    EXPECT_EQ(0, len);
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(BTK_E_INVALID_ARG, btk_legacy_to_wcs(out, 0, &len, "abc", -1, &ctx, 0, 0));
    // A null buffer with capacity 0 asks for the length only, while capacity 0 with a real buffer
    // is an invalid argument. The two bytes of U+3042 and the z make 2 units.
    EXPECT_EQ(BTK_E_OK, btk_legacy_to_wcs(nullptr, 0, &len, "\x82\xA0z", -1, &ctx, 0, 0));
    EXPECT_EQ(2, len);
    // 0x82 is a lead byte, and the text ends before its second byte.
    EXPECT_EQ(BTK_E_INVALID_CHAR_SEQUENCE, btk_legacy_to_wcs(out, 4, &len, "a\x82", -1, &ctx, 0, 0));
    char* utf8 = nullptr;
    EXPECT_EQ(BTK_E_OK, btk_legacy_to_utf8_dup(&utf8, &len, "\x82\xA0", -1, &ctx, 0, 0));
    EXPECT_STREQ("\xE3\x81\x82", utf8);
    freemem(utf8);
}

// EUC wide text: the table gives the units of 0x80 and above; ASCII that follows them in a run,
// '=' that opens no escape, and escapes stay what they are.
TEST(EucDecode, AsciiInsideARunIsNeverLookedUp) {
    btkEucUnicodeEntry table[] = {{0xA4A2, 0x3042}, {0xA4A4, 0x3044}};
    btkEucUnicodeEntry* const saved = btk_euc_to_unicode;
    const int32_t saved_size = btk_euc_table_size;
    // The engine reads these globals, so the small table stands in for the session's own while the
    // cases run.
    btk_euc_to_unicode = table;
    btk_euc_table_size = 2;
    const struct {
        std::u16string in;
        int32_t status;
        std::u16string out;
    } cases[] = {
        {u"\xA4A2x\xA4A4y", BTK_E_OK, u"\u3042x\u3044y"},
        {u"a=b\xA4A2=c", BTK_E_OK, u"a=b\u3042=c"},
        {u"\xA4A2\x01P\x02z", BTK_E_OK, u"\u3042\x01P\x02z"},
        {u"q\xA4A2\xB0B0r", BTK_E_INVALID_CHAR_SEQUENCE, u"q\u3042"},
    };
    // Only EXPECT checks belong in this loop: a failing ASSERT would return before the globals are
    // restored and leave them pointing at a local array that is gone.
    for (const auto& c : cases) {
        btkEucDecodeContext ctx{};
        char16_t out[32];
        int32_t len = -1;
        EXPECT_EQ(c.status, btk_euc_to_wcs(out, 32, &len, c.in.c_str(), -1, &ctx));
        // Read up to the terminator, so the failing case also shows that the part decoded before
        // the unknown unit is terminated.
        EXPECT_EQ(std::u16string(out), c.out);
        char utf8[64];
        btkEucDecodeContext again{};
        EXPECT_EQ(c.status, btk_euc_to_utf8(utf8, 64, &len, c.in.c_str(), -1, &again));
    }
    btk_euc_to_unicode = saved;
    btk_euc_table_size = saved_size;
}

TEST(LegacyEncode, SubstitutionModes) {
    struct Case {
        ENC_T code;
        int32_t mode;
        std::u16string in;
        int32_t status;
        std::string out;
        int32_t lossy;
    };
    // For a character the encoding lacks, mode 0 refuses, -1 writes a "=%%%" escape, -2 writes o
    // between 0x01 and 0x02, and a positive mode is the substitute itself, 0x3F being '?'. All of
    // these set lossy, even the refusal. A lone surrogate is bad input instead: it fails in mode
    // -1 too and leaves lossy at 0. Code 60 must switch back to ASCII at the end.
    const Case cases[] = {
        {37, 0, u"A\u20ACB", BTK_E_OK,
         "A\x80"
         "B",
         0},
        {11, 0, u"\u20AC", BTK_E_OK, "\x80", 0},
        {37, 0, u"\u4E00", BTK_E_INVALID_CHAR_SEQUENCE, "", 1},
        {37, -1, u"\u4E00", BTK_E_OK, "=%%%IF-%=", 1},
        {37, -2, u"\u4E00", BTK_E_OK, "\x01o\x02", 1},
        {37, 0x3F, u"\u4E00", BTK_E_OK, "?", 1},
        {37, -1, u"\U0001F600", BTK_E_OK, "=%%%q0SrF-%=", 1},
        {37, 0, u"\x01XY\x02", BTK_E_OK, "\x01XY\x02", 0},
        {47, 0, u"\x01XY\x02\u3042", BTK_E_OK, "\x01XY\x02\x82\xA0", 0},
        {37, -1, u"a\xD800", BTK_E_INVALID_CHAR_SEQUENCE, "a", 0},
        {60, 0, u"\u3042", BTK_E_OK, "\x1B$B$\"\x1B(B", 0},
    };
    for (const Case& c : cases) {
        int32_t lossy = 0;
        btkEncodeContext ctx;
        ctx.code = c.code;
        ctx.mode = c.mode;
        // The engine reports through this pointer, so each case has its own flag, starting at 0.
        ctx.data.lossy = &lossy;
        char out[64];
        int32_t len = 0;
        EXPECT_EQ(c.status, btk_wcs_to_legacy_mb(out, 64, &len, c.in.c_str(), -1, &ctx, 0)) << c.mode;
        EXPECT_EQ(c.out, std::string(out, size_t(len))) << c.mode;
        EXPECT_EQ(c.lossy, lossy) << c.mode;
    }
}

TEST(LegacyEncode, OverflowFlags) {
    btkEncodeContext ctx;
    ctx.code = 37;
    char out[8];
    int32_t len = 0;
    // Three bytes and the terminator fill the buffer, while the count flag makes len the full 8.
    EXPECT_EQ(BTK_E_BUFFER_OVERFLOW,
              btk_utf8_to_legacy(out, 4, &len, "abcdefgh", -1, &ctx, BTK_CONV_COUNT_ON_OVERFLOW));
    EXPECT_STREQ("abc", out);
    EXPECT_EQ(8, len);
    // Without a terminator all four bytes hold text, and len is what was written. The buffer must
    // then be read by length, not as a C string.
    EXPECT_EQ(BTK_E_BUFFER_OVERFLOW,
              btk_utf8_to_legacy(out, 4, &len, "abcdefgh", -1, &ctx, BTK_CONV_NO_TERMINATOR));
    EXPECT_EQ("abcd", std::string(out, 4));
    EXPECT_EQ(4, len);
    // Five UTF-8 bytes become three, each é shrinking from two bytes to one.
    EXPECT_EQ(BTK_E_OK, btk_utf8_to_legacy(out, 8, &len, "\xC3\xA9t\xC3\xA9", -1, &ctx, 0));
    EXPECT_STREQ("\xE9t\xE9", out);
}

} // namespace
