// The streaming converter: escapes and euro bytes split across pieces give what one whole conversion
// gives.
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/contexts.h"
#include "coretools/unicode/decode.h"
#include "coretools/unicode/escapes.h"
#include "coretools/unicode/uconverter.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Feeds the pieces to a fresh converter, with `room` units of target per call.
std::u16string Stream(ENC_T code, const std::vector<std::string>& pieces, size_t room = 0) {
    // One converter serves all pieces, because what a piece leaves unfinished is held inside it.
    btkUConverter cnv(code, 0);
    EXPECT_TRUE(cnv.IsOpen());
    std::u16string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const char* s = pieces[i].data();
        const char* e = s + pieces[i].size();
        // Only the final piece is sent with the flush flag. Earlier pieces may end inside an
        // escape, and the converter then holds that part back.
        bool last = i + 1 == pieces.size();
        // The same piece is offered until the converter reports OK. It moves s forward itself, so
        // each round resumes where the full target stopped it.
        for (;;) {
            // With room 0 the target is sized from the piece; the 64 spare units leave space for
            // text held from earlier pieces, which a short piece can release.
            std::vector<char16_t> buf(room ? room : pieces[i].size() * 2 + 64);
            char16_t* t = buf.data();
            int32_t st = cnv.ToUnicode(&t, buf.data() + buf.size(), &s, e, last);
            out.append(buf.data(), size_t(t - buf.data()));
            if (st == BTK_E_OK)
                break;
            EXPECT_EQ(BTK_E_BUFFER_OVERFLOW, st);
            // Any other status leaves the loop at once, since repeating the call might never end.
            if (st != BTK_E_BUFFER_OVERFLOW)
                return out;
        }
    }
    return out;
}

TEST(StreamingConverter, EscapesAcrossCalls) {
    // The escape is cut after "=%%"; the second piece completes "=%%%74B%=" and gives one euro
    // sign.
    EXPECT_EQ(u"ab\u20ACcd", Stream(37, {"ab=%%", "%74B%=cd"}));
    EXPECT_EQ(u"\x01SY\x02", Stream(37, {"\x01S", "Y\x02"}));
    // Without its closing "%=" the start of an escape is plain text and comes out as it went in.
    EXPECT_EQ(u"=%%%74Bx", Stream(37, {"=%%%74Bx"}));
    // In this encoding 0x80 and 0xA4 both decode to the euro sign.
    EXPECT_EQ(u"\u20AC\u20AC", Stream(37, {"\x80", "\xA4"}));
    std::string seventeen = "\x01" + std::string(17, 'a') + "\x02";
    EXPECT_EQ(u"\x01" + std::u16string(17, u'a') + u"\x02", Stream(37, {seventeen}));
    // A bad escape in a stream gives U+FFFD instead of failing.
    EXPECT_EQ(u"\uFFFD", Stream(37, {"=%%%q0S%="}));
}

// What a piece ends in waits in the converter's buffers, counted as pending, until Reset empties them.
TEST(StreamingConverter, AHeldEscapeIsPendingUntilReset) {
    btkUConverter cnv(37, 0);
    char16_t buf[16];
    char16_t* t = buf;
    const char* s = "ab=%%";
    EXPECT_EQ(BTK_E_OK, cnv.ToUnicode(&t, buf + 16, &s, s + 5, false));
    EXPECT_EQ(u"ab", std::u16string(buf, size_t(t - buf)));
    // Of the five bytes, "ab" was converted and "=%%" is held. The call still reports OK, so the
    // pending count is the only sign of the held bytes.
    EXPECT_EQ(3, cnv.ToUnicodePending());
    char bytes[16];
    char* b = bytes;
    const char16_t* u = u"a\x01S";
    EXPECT_EQ(BTK_E_OK, cnv.FromUnicode(&b, bytes + 16, &u, u + 3, false));
    EXPECT_EQ("a", std::string(bytes, size_t(b - bytes)));
    // The unfinished symbol escape, its marker and the S, is held in the same way on the encoding
    // side.
    EXPECT_EQ(2, cnv.FromUnicodePending());
    cnv.Reset();
    EXPECT_EQ(0, cnv.ToUnicodePending());
    EXPECT_EQ(0, cnv.FromUnicodePending());
    t = buf;
    s = "%74B%=cd";
    // Had "=%%" survived the Reset, these bytes would complete the escape to a euro sign. Here all
    // eight come out as text.
    EXPECT_EQ(BTK_E_OK, cnv.ToUnicode(&t, buf + 16, &s, s + 8, true));
    EXPECT_EQ(u"%74B%=cd", std::u16string(buf, size_t(t - buf)));
}

// One byte (or unit) a piece and one unit (or byte) of target a call: escapes that break after a
// piece ended are scanned again from the held text, complete ones wait in their buffers, and the
// result is what one call over the whole text gives.
TEST(StreamingConverter, OneUnitPiecesIntoOneUnitTargetsGiveTheWholeResult) {
    // Complete, broken and nested escapes stand side by side, and the text ends inside an escape,
    // so the final flush has something held to give out.
    const std::string text = std::string("x=%%%74Bq=%%%74B%=\x01SS=\x01") + std::string(17, 'a') +
                             "\x02\x80=%%%2X6%=\x01S\x02=%%%74B%zz\xE9=%%";
    std::vector<std::string> bytes;
    for (char c : text)
        bytes.emplace_back(1, c);
    EXPECT_EQ(Stream(37, {text}), Stream(37, bytes, 1));
    // The comparison above would also pass if both ways were wrong alike, so the start is pinned:
    // 9 units of broken escape, the euro sign, then 5 units from the \x01 marker on, 15 in all.
    EXPECT_EQ(u"x=%%%74Bq\u20AC\x01SS=\x01", Stream(37, {text}).substr(0, 15));

    const std::u16string wide = u"ab\x01SY\x02\u00E9\x01" + std::u16string(17, u'c') + u"\x02\x01S\u20AC\x01";
    // Encodes wide in steps of piece units with room bytes of target per call, through one
    // converter that keeps its state between steps.
    auto encode = [&](size_t piece, size_t room) {
        btkUConverter cnv(37, 0);
        std::string out;
        for (size_t at = 0; at < wide.size(); at += piece) {
            const char16_t* src = wide.data() + at;
            const char16_t* end = wide.data() + std::min(wide.size(), at + piece);
            const bool last = end == wide.data() + wide.size();
            // The bound ends the test if the converter keeps reporting a full target without
            // getting on.
            for (int guard = 0; guard < 100; ++guard) {
                char buf[64];
                char* t = buf;
                // Only room bytes of the buffer are offered, so with a room of 1 each output byte
                // needs its own call.
                const int32_t st = cnv.FromUnicode(&t, buf + room, &src, end, last);
                out.append(buf, size_t(t - buf));
                if (st == BTK_E_OK)
                    break;
                EXPECT_EQ(BTK_E_BUFFER_OVERFLOW, st);
            }
        }
        return out;
    };
    EXPECT_EQ(encode(wide.size(), 64), encode(1, 1));
    // The expected bytes are spelled out: U+00E9 becomes 0xE9, the euro sign 0x80, and the lone
    // marker at the end is flushed as itself.
    EXPECT_EQ(std::string("ab\x01SY\x02\xE9\x01") + std::string(17, 'c') + "\x02\x01S\x80\x01",
              encode(wide.size(), 64));
}

TEST(StreamingConverter, EucJpReplacements) {
    // Mappings differ on whether this minus sign is U+2212 or the full-width U+FF0D; the converter
    // must give the latter.
    EXPECT_EQ(u"\uFF0D", Stream(49, {"\xA1\xDD"}));
}

TEST(StreamingConverter, SurrogatePairAcrossFromUnicodeCalls) {
    btkUConverter cnv(1, 0);
    // The pair stands for 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The first call has only its
    // high half, must report OK and must keep that half for the second call.
    const char16_t a[] = {0xD83D}, b[] = {0xDE00};
    char out[16];
    char* t = out;
    const char16_t* s = a;
    EXPECT_EQ(BTK_E_OK, cnv.FromUnicode(&t, out + 16, &s, a + 1, false));
    s = b;
    EXPECT_EQ(BTK_E_OK, cnv.FromUnicode(&t, out + 16, &s, b + 1, true));
    EXPECT_EQ("\xF0\x9F\x98\x80", std::string(out, size_t(t - out)));
    // With -1 as the substitute, U+4E00, which this encoding lacks, is written as a Unicode
    // escape, while the symbol escape before it passes unchanged.
    btkUConverter legacy(37, -1);
    const char16_t text[] = u"a\x01"
                            u"X\x02\u4E00";
    t = out;
    s = text;
    EXPECT_EQ(BTK_E_OK, legacy.FromUnicode(&t, out + 16, &s, text + 5, true));
    EXPECT_EQ("a\x01X\x02=%%%IF-%=", std::string(out, size_t(t - out)));
}

// Without a substitute an unmappable character fails the call with its own status, wherever the
// pending run that holds it is handed over: a caller that took 68 for "more room" would loop forever.
TEST(StreamingConverter, FromUnicodeReportsAnUnmappableCharacterInsteadOfAFullTarget) {
    struct Case {
        const char* what;
        std::u16string text;
        // False in the first case, so that the symbol escape is what hands the run over, not the
        // end of the source.
        bool flush;
    };
    const Case cases[] = {
        {"run ended by a symbol escape", u"a\u03A9\x01X\x02b", false},
        {"run ended by the source", u"a\u03A9b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No replacement may be written, so U+03A9 has to stop the call after the "a".
        btkUConverter cnv(37, BTK_SUBST_NONE);
        ASSERT_TRUE(cnv.IsOpen());
        char out[64];
        char* t = out;
        const char16_t* s = c.text.data();
        EXPECT_EQ(BTK_E_INVALID_CHAR_SEQUENCE,
                  cnv.FromUnicode(&t, out + sizeof out, &s, c.text.data() + c.text.size(), c.flush));
        EXPECT_EQ("a", std::string(out, size_t(t - out)));
        // The source stops right after the refused character.
        EXPECT_EQ(2, s - c.text.data());
    }
}

// About 1 MB of CP1252 text with Unicode escapes, symbol escapes, euro bytes and stray markers.
std::string BigText(std::mt19937& rng) {
    // The content depends only on the generator passed in. The caller goes on drawing piece
    // lengths from the same one, so another draw here changes the pieces too.
    std::string text;
    const char16_t escaped[] = {0x4E00, 0x0416, 0xFFFD, 0x3042};
    while (text.size() < (1u << 20)) {
        // Values 6 to 8 fall to the default, so about a third of the steps add plain text.
        switch (rng() % 9) {
        case 0: {
            char16_t u[2] = {escaped[rng() % 4], 0};
            uint8_t buf[16];
            // The return value is the number of bytes written, and exactly that many are appended.
            int32_t n = btk_uescape_write(buf, u, 1);
            text.append(reinterpret_cast<char*>(buf), size_t(n));
            break;
        }
        case 1: {
            const char16_t pair[2] = {0xD83D, 0xDE00};
            uint8_t buf[16];
            int32_t n = btk_uescape_write(buf, pair, 2);
            text.append(reinterpret_cast<char*>(buf), size_t(n));
            break;
        }
        case 2:
            text += '\x01';
            // Zero to 16 letters, so an empty symbol escape occurs as well.
            text.append(rng() % 17, 'S');
            text += '\x02';
            break;
        case 3:
            text += (rng() % 2) ? "\x80" : "\xA4";
            break;
        case 4:
            text += (rng() % 2) ? "=%%" : "\x01 x";
            break;
        case 5:
            text += "\xE9\xE8\xFC";
            break;
        default:
            text += "Some text, ";
        }
    }
    return text;
}

TEST(StreamingConverter, RandomPiecesEqualOneShot) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(12345);
    std::string text = BigText(rng);
    btkDecodeContext ctx;
    ctx.code = 37;
    char16_t* whole = nullptr;
    int32_t len = 0;
    // The reference is a single conversion of the whole text, given the same two euro bytes that
    // BigText puts in.
    ASSERT_EQ(BTK_E_OK,
              btk_legacy_to_wcs_dup(&whole, &len, text.data(), int32_t(text.size()), &ctx, 0x80, 0xA4));
    std::u16string expected(whole, size_t(len));
    freemem(whole);
    std::vector<std::string> pieces;
    for (size_t at = 0; at < text.size();) {
        // At least 1, so the loop always advances; substr shortens the last piece at the end of
        // the text.
        size_t n = 1 + rng() % 4096;
        pieces.push_back(text.substr(at, n));
        at += n;
    }
    EXPECT_EQ(expected, Stream(37, pieces));
    // A small target makes the converter stop and resume inside runs and escapes.
    std::vector<std::string> head(pieces.begin(), pieces.begin() + 40);
    // At most 4096 bytes a piece means at least 256 pieces for 1 MB, so 40 are there to take. The
    // shorter text gets its own reference, because the cut may fall inside an escape that is then
    // flushed unfinished.
    std::string head_text;
    for (auto& p : head)
        head_text += p;
    ASSERT_EQ(BTK_E_OK, btk_legacy_to_wcs_dup(&whole, &len, head_text.data(), int32_t(head_text.size()), &ctx,
                                              0x80, 0xA4));
    EXPECT_EQ(std::u16string(whole, size_t(len)), Stream(37, head, 7));
    freemem(whole);
}

} // namespace

namespace {

// Each unit has its source offset at the same index.
struct Offsets {
    std::u16string units;
    std::vector<int32_t> offsets;
};

// Feeds the pieces through ToUnicodeWithOffsets, with the running position carried across calls.
Offsets StreamWithOffsets(ENC_T code, const std::vector<std::string>& pieces) {
    btkUConverter cnv(code, 0);
    Offsets r;
    int32_t position = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // There is no retry here: each piece must fit into 64 units, and the OK expected below
        // fails if it does not.
        char16_t buf[64];
        int32_t offs[64];
        char16_t* t = buf;
        int32_t* o = offs;
        const char* s = pieces[i].data();
        EXPECT_EQ(BTK_E_OK, cnv.ToUnicodeWithOffsets(&t, buf + 64, &s, s + pieces[i].size(),
                                                     i + 1 == pieces.size(), &o, &position));
        EXPECT_EQ(t - buf, o - offs);
        r.units.append(buf, size_t(t - buf));
        r.offsets.insert(r.offsets.end(), offs, o);
    }
    // At the end the position must equal the summed length of the pieces, held bytes included.
    EXPECT_EQ(position, [&] {
        int32_t n = 0;
        for (const std::string& p : pieces)
            n += int32_t(p.size());
        return n;
    }());
    return r;
}

TEST(StreamingConverter, OffsetsCountFromTheRunningPosition) {
    struct Case {
        const char* name;
        ENC_T code;
        std::vector<std::string> pieces;
        std::u16string units;
        std::vector<int32_t> offsets;
    } cases[] = {
        {"single-byte", 37, {"ab", "\x80z"}, u"ab\u20ACz", {0, 1, 2, 3}},
        {"Shift_JIS", 47, {"a\x82\xA0", "b\x88\x9F"}, u"a\u3042b\u4E9C", {0, 1, 3, 4}},
        // The escape started in the first call: its units come from held bytes.
        {"held escape", 37, {"x=%%", "%74B%=y"}, u"x\u20ACy", {0, -1, 10}},
        {"UTF-8", 1, {"a\xC3\xA9", "\xE2\x82\xAC"}, u"a\u00E9\u20AC", {0, 1, 3}},
    };
    // In the Shift_JIS case the first piece has 3 bytes, so "b" is at 3 and the kanji at 4. In the
    // held escape, 4 + 6 bytes come before "y", hence 10, and the euro sign gets -1.
    for (const Case& c : cases) {
        Offsets r = StreamWithOffsets(c.code, c.pieces);
        EXPECT_EQ(r.units, c.units) << c.name;
        EXPECT_EQ(r.offsets, c.offsets) << c.name;
    }
    btkUConverter cnv(37, 0);
    char16_t buf[8];
    char16_t* t = buf;
    const char* s = "abc";
    // Both the offsets and the position may be null when the caller doesn't want them.
    EXPECT_EQ(BTK_E_OK, cnv.ToUnicodeWithOffsets(&t, buf + 8, &s, s + 3, true, nullptr, nullptr));
    EXPECT_EQ(t - buf, 3);
}

TEST(StreamingConverter, PivotWithCallerBufferLosesNothingWhenTheTargetFills) {
    // CP1252 with escapes into Shift_JIS, four bytes of target per call.
    const std::string text = "caf\xE9 \x80 =%%%2X6%= \x01SYM\x02 end";
    btkUConverter to(47, -1), from(37, 0);
    ASSERT_TRUE(to.IsOpen() && from.IsOpen());
    char16_t pivot[8];
    // Read and write positions in the pivot, equal while it is empty. They live outside the loop,
    // as units that did not fit the target wait between them for the next call.
    char16_t* ps = pivot;
    char16_t* pt = pivot;
    const char* s = text.c_str();
    std::string out;
    bool first = true;
    for (int guard = 0; guard < 100; ++guard) {
        char buf[4];
        char* t = buf;
        // The remaining length is worked out anew from s, which each call moves on.
        int32_t st = btkUConverter::ConvertPivotWith(&to, &t, buf + 4, &from, &s,
                                                     int32_t(text.size()) - int32_t(s - text.c_str()), pivot,
                                                     &ps, &pt, pivot + 8, first, true, false);
        // True for the first call alone; the later ones have to go on from the state in both
        // converters and the pivot.
        first = false;
        out.append(buf, size_t(t - buf));
        if (st == BTK_E_OK)
            break;
        // A full target is the one status that goes round again. If the 100 rounds run out, the
        // text is short and the comparison below fails.
        ASSERT_EQ(st, BTK_E_BUFFER_OVERFLOW);
    }
    // The whole text in one call with the converter's own pivot.
    btkUConverter to2(47, -1), from2(37, 0);
    char whole[128];
    char* t = whole;
    s = text.c_str();
    ASSERT_EQ(BTK_E_OK, btkUConverter::ConvertPivot(&to2, &t, whole + 128, &from2, &s, int32_t(text.size()),
                                                    true, true, true));
    EXPECT_EQ(out, std::string(whole, size_t(t - whole)));
    // The single call also writes a terminator, which t does not count.
    EXPECT_EQ(whole[t - whole], 0);
    EXPECT_NE(out.find("\x01SYM\x02"), std::string::npos);

    // A null pivot is refused.
    EXPECT_EQ(BTK_E_INVALID_ARG, btkUConverter::ConvertPivotWith(&to, &t, whole + 128, &from, &s, 1, nullptr,
                                                                 &ps, &pt, nullptr, true, true, false));
}

} // namespace
