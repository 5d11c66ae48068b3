// btkString and btkWString: sharing and copy-on-write, the uncounted empty text, UTF-8 characters,
// narrow/wide round trips, searching and the field operations.
#include "basictk/baselib/inc/btk_string.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string s(const btkString& x) {
    return x.IsNull() ? "(null)" : x.c_str();
}

TEST(StringSharing, CopiesShareUntilOneIsWritten) {
    btkString a("hello");
    EXPECT_EQ(a.ShareCount(), 1);
    btkString b = a;
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.ShareCount(), 2);
    b += " world";
    EXPECT_NE(a.Text(), b.Text());
    EXPECT_EQ(s(a), "hello");
    EXPECT_EQ(s(b), "hello world");
    EXPECT_EQ(a.ShareCount(), 1);
    const char* old = a.Text();
    {
        btkString c = a;
        a = "other";
        EXPECT_EQ(c.Text(), old) << "the old buffer lives on while c holds it";
        EXPECT_EQ(s(c), "hello");
    }
    EXPECT_EQ(s(a), "other");
}

TEST(StringSharing, EmptyTextIsNeverCounted) {
    const btkString& empty = btkString::Empty();
    EXPECT_EQ(empty.ShareCount(), 1);
    for (int i = 0; i < 100; ++i) {
        btkString copy = empty;
        btkString other(copy);
        other = copy;
        EXPECT_EQ(copy.Text(), empty.Text());
    }
    EXPECT_EQ(empty.ShareCount(), 1);
    btkString x("abc");
    x.SetLength(0);
    EXPECT_EQ(x.Text(), empty.Text()) << "length 0 takes the shared empty text";
    x.SetLength(2);
    EXPECT_NE(x.Text(), empty.Text()) << "a positive length allocates a fresh buffer";
    EXPECT_EQ(x.Length(), 2);
    EXPECT_EQ(btkString("a").Mid(5, -1).Text(), empty.Text());
    EXPECT_EQ(btkWString::Empty().ShareCount(), 1);
}

TEST(StringSharing, EveryReleaseLeavesNullAndGivesBackOneCount) {
    using Release = void (btkString::*)();
    const Release releases[] = {&btkString::ReleaseBuffer,      &btkString::ReleaseOnUnwind,
                                &btkString::ReleaseIfSet,       &btkString::ReleaseChecked,
                                &btkString::ReleaseIfEmptyChar, &btkString::ReleaseIfEmptyWide};
    const btkString source("shared");
    for (Release release : releases) {
        btkString copy = source;
        ASSERT_EQ(source.ShareCount(), 2);
        (copy.*release)();
        EXPECT_TRUE(copy.IsNull());
        EXPECT_EQ(source.ShareCount(), 1);
        btkString empty = btkString::Empty();
        (empty.*release)();
        EXPECT_TRUE(empty.IsNull());
        EXPECT_EQ(btkString::Empty().ShareCount(), 1) << "the empty text is only dropped";
    }
    btkString freed = source;
    freed.ReleaseAndFree();
    EXPECT_EQ(freed.Text(), btkString::Empty().Text());
}

TEST(StringSharing, AllocatedBufferIsCountedAndShared) {
    btkString s("old");
    s.AllocBuffer(4);
    std::memcpy(const_cast<char*>(s.Text()), "new", 4);
    EXPECT_EQ(s.ShareCount(), 1);
    btkString copy = s;
    EXPECT_EQ(copy.Text(), s.Text());
    EXPECT_EQ(s.ShareCount(), 2);
    copy += "!";
    EXPECT_STREQ(s.Text(), "new") << "the shared buffer is not written";
    EXPECT_STREQ(copy.Text(), "new!");
}

TEST(StringSharing, DetachedCopySharesNoBuffer) {
    btkString a("abc");
    btkString shared = a;
    btkString detached = a.DetachedCopy2();
    EXPECT_EQ(shared.Text(), a.Text());
    EXPECT_NE(detached.Text(), a.Text());
    EXPECT_EQ(s(detached), "abc");
    EXPECT_EQ(detached.ShareCount(), 1);
    EXPECT_EQ(a.ShareCount(), 2);
    btkString null_string;
    EXPECT_TRUE(null_string.DetachedCopy2().IsNull());
}

TEST(StringSharing, SelfAndInnerAssignment) {
    btkString a("abcdef");
    a = a;
    EXPECT_EQ(s(a), "abcdef");
    a = a.Text() + 2;
    EXPECT_EQ(s(a), "cdef");
    btkString shared = a;
    a = a.Text() + 1;
    EXPECT_EQ(s(a), "def");
    EXPECT_EQ(s(shared), "cdef");
    a = static_cast<const char*>(nullptr);
    EXPECT_TRUE(a.IsNull());
    a += a;
    EXPECT_TRUE(a.IsNull());
    btkString d("xy");
    d += d;
    EXPECT_EQ(s(d), "xyxy");
}

TEST(StringWide, SurrogatePairSurvivesWideNarrowWide) {
    const char16_t* text = u"A\u00e9\u4e2d\U0001F600z";
    btkWString w(text);
    btkString narrow(w.Text());
    EXPECT_EQ(s(narrow), "A\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80z");
    EXPECT_EQ(narrow.CharLength(), 6) << "the character outside the BMP counts as two UTF-16 units";
    btkWString back(narrow.Text());
    EXPECT_TRUE(back == text);
    EXPECT_EQ(back.Length(), 6);
    btkWString bad("\xff");
    EXPECT_TRUE(bad == u"") << "a failed conversion gives the empty string";
    std::u16string big(20000, u'\u00e9');
    btkString large(big.c_str());
    EXPECT_EQ(large.Length(), 40000) << "a text beyond the inline buffer converts straight into the string";
    btkWString w2 = w;
    EXPECT_EQ(w2.Text(), w.Text());
    EXPECT_TRUE((w + u"!") == u"A\u00e9\u4e2d\U0001F600z!");
}

TEST(StringWide, ConcatenationTakesAStringOrAWideText) {
    const btkWString null_string;
    const btkWString abc(u"abc");
    struct Case {
        const btkWString* first;
        const char16_t* second;
        const char16_t* want;
    };
    const Case cases[] = {
        {&abc, u"d\U0001F600", u"abcd\U0001F600"},
        {&abc, nullptr, u"abc"},
        {&abc, u"", u"abc"},
        {&null_string, u"xy", u"xy"},
        {&null_string, nullptr, u""},
    };
    for (const Case& c : cases) {
        const btkWString from_text = btkWStringConcat(*c.first, c.second);
        const btkWString from_string = btkWStringConcat(*c.first, btkWString(c.second));
        EXPECT_TRUE(from_text == c.want);
        EXPECT_TRUE(from_string == c.want);
        EXPECT_FALSE(from_text.Text() == nullptr);
    }
    const btkWString joined = btkWStringConcat(abc, u"!");
    EXPECT_NE(joined.Text(), abc.Text()) << "the result is a new text";
    EXPECT_TRUE(abc == u"abc");
}

TEST(StringSearch, FindMatchAndCharacters) {
    btkString t("\xc3\xa9t\xc3\xa9 abc abc");
    EXPECT_EQ(t.Find("abc"), 4) << "positions are character indices";
    EXPECT_EQ(t.FindLast("abc"), 8);
    EXPECT_EQ(t.FindChar('t'), 1);
    EXPECT_EQ(t.Find("zz"), -1);
    // Runs of ASCII are counted a word at a time: a multibyte character after, inside or at the end
    // of such a run still counts once.
    EXPECT_EQ(btkString("0123456789\xc3\xa9 xyz").Find("xyz"), 12);
    EXPECT_EQ(btkString("01234567\xc3\xa9xyz").Find("xyz"), 9);
    EXPECT_EQ(btkString("0123456\xc3\xa9xyz").Find("xyz"), 8);
    EXPECT_EQ(btkString("0123456789abcdefxyz").Find("xyz"), 16);
    EXPECT_EQ(s(t.Mid(1, 2)), "t\xc3\xa9");
    EXPECT_EQ(s(btkString("abc").Mid(1, 99)), "bc");
    EXPECT_EQ(s(btkString("abc").Mid(3, 5)), "");
    EXPECT_EQ(s(btkString("abcdef").Mid(2, -1)), "cdef");
    EXPECT_EQ(s(btkString("abcdef").Mid(3, 2)), "");
    EXPECT_EQ(s(btkString("abcdef").Mid(-1, 3)), "");
    struct Prefix {
        const char* text;
        int n;
        const char* want;
    } prefixes[] = {
        {"\xc3\xa9t\xc3\xa9", 1, "\xc3\xa9"},
        {"\xc3\xa9t\xc3\xa9", 3, "\xc3\xa9t\xc3\xa9"},
        {"abc", 9, "abc"},
        {"abc", 0, ""},
        {"abc", -2, ""},
        {"", 2, ""},
    };
    for (const Prefix& p : prefixes)
        EXPECT_EQ(s(btkString(p.text).SubstrCopy(p.n)), p.want) << p.text << " / " << p.n;
    struct Match {
        const char* text;
        const char* pattern;
        bool want;
    } cases[] = {
        {"", "*", true},           {"abc", "a?c", true},   {"abc", "a[a-c]c", true},
        {"abc", "a[x-z]c", false}, {"abc", "a[bc", false}, {"a*c", "a\\*c", true},
        {"\xc3\xa9x", "?x", true}, {"abcd", "*d", true},   {"abcd", "*c", false},
    };
    for (const Match& m : cases)
        EXPECT_EQ(btkString(m.text).MatchPattern(m.pattern), m.want) << m.text << " ~ " << m.pattern;
    long v = 0;
    EXPECT_TRUE(btkString("  -42xyz").ToLong(&v));
    EXPECT_EQ(v, -42);
    v = 7;
    EXPECT_FALSE(btkString("x").ToLong(&v));
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(btkString("99999999999999999999").ToLong(&v));
}

TEST(StringBuild, ReplaceSpliceTrimAndCase) {
    btkString a("one two one two one");
    btkString shared = a;
    EXPECT_EQ(a.Replace("one", "one", 1, -1), 0);
    EXPECT_EQ(a.Replace("one", "1", 2, -1), 2);
    EXPECT_EQ(s(a), "one two 1 two 1");
    EXPECT_EQ(s(shared), "one two one two one");
    EXPECT_EQ(a.Replace("two", "three", 1, 1), 1);
    EXPECT_EQ(s(a), "one three 1 two 1");
    EXPECT_EQ(a.Replace("x", "y", 1, 0), 0);
    btkString b("abcdef");
    b.Splice(1, 2, "XYZW");
    EXPECT_EQ(s(b), "aXYZWdef");
    b.Splice(0, 5, "");
    EXPECT_EQ(s(b), "def");
    EXPECT_EQ(s(btkString(" \t a b \t\n").Trim()), "a b");
    EXPECT_EQ(s(btkString("MiXed").ToUpper()), "MIXED");
    EXPECT_EQ(s(btkString("MiXed").ToLower()), "mixed");
    EXPECT_EQ(s(btkString::Format("%s-%03d", "x", 7)), "x-007");
    EXPECT_EQ(s(btkString::FromInt(-12)), "-12");
    EXPECT_EQ(s(btkString("ab") + "cd" + btkString("ef")), "abcdef");
    EXPECT_TRUE(btkString("ab") == "ab");
    EXPECT_TRUE("ab" != btkString("ac"));
    EXPECT_TRUE(btkString("abc").StartsWith("ab") && btkString("abc").EndsWith("bc"));
}

TEST(StringFields, TokenMid2AndCountOf) {
    const btkString t(",a,,b,");
    EXPECT_EQ(t.CountOf(",", 1 | 2 | 4), 5);
    EXPECT_EQ(t.CountOf(",", 0), 2);
    const char* want[] = {"", "a", "", "b", ""};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s(t.Token(i, ",", 1 | 2 | 4)), want[i]) << i;
    EXPECT_EQ(s(t.Token(1, ",", 0)), "b");
    EXPECT_EQ(s(t.Token(2, ",", 0)), "");
    const btkString abc("a,b,c");
    EXPECT_EQ(s(abc.Mid2(0, 2, ",", 0)), "a,b");
    EXPECT_EQ(s(abc.Mid2(1, -1, ",", 0)), "b,c");
    EXPECT_EQ(s(abc.Mid2(3, 1, ",", 0)), "");
    const btkString tail("a,b,,");
    EXPECT_EQ(s(tail.Mid2(1, 5, ",", 0)), "b");
    EXPECT_EQ(s(tail.Mid2(1, 5, ",", 2)), "b,,");
    EXPECT_EQ(s(tail.Mid2(1, 5, ",", 4)), "b,");
    const btkString multi("x::y::::z");
    EXPECT_EQ(multi.CountOf("::", 8), 3);
    EXPECT_EQ(s(multi.Token(2, "::", 8)), "z");
    EXPECT_EQ(multi.CountOf("::", 8 | 4), 4);
    EXPECT_EQ(btkString("").CountOf(",", 0), 0);
}

// Under every flag combination, the fields of t split at ',' alone (the lone-separator walk) are
// those of the general set walk, given a second separator that never occurs.
void ExpectCommaFieldsOfTheGeneralWalk(const btkString& t, int fields) {
    const std::string text = s(t);
    for (int flags = 0; flags < 8; ++flags) {
        ASSERT_EQ(t.CountOf(",", flags), t.CountOf(",;", flags)) << text << " flags " << flags;
        for (int i = 0; i < fields; ++i)
            ASSERT_EQ(s(t.Token(i, ",", flags)), s(t.Token(i, ",;", flags)))
                << text << " field " << i << " flags " << flags;
        ASSERT_EQ(s(t.Mid2(1, 2, ",", flags)), s(t.Mid2(1, 2, ",;", flags))) << text << " flags " << flags;
    }
}

// Needles of one to five bytes at every place 0-40 of texts that start at every offset of a 16-byte
// block, after fills of ASCII, of two- and three-byte characters, of the needle's first byte alone
// and of its first two bytes before a wrong third; the bytes past the text's NUL hold the needle
// over and over. The search must find the first place std::string::find finds (none where the text
// ends one byte short of the needle), and Find must give that place's character index.
TEST(StringSearch, FindAtEveryPlaceAndOffsetAgreesWithTheByteSearch) {
    const btkMBSFunc bytes;
    const std::string needles[] = {"q", "qr", "qrs", "qrst", "q\xc3\xa9z"};
    const std::string fills[] = {"x", "\xc3\xa9", "\xe4\xb8\xad", "q", "qrx", "qq"};
    alignas(16) char area[128];
    for (const std::string& needle : needles) {
        for (const std::string& fill : fills) {
            for (int place = 0; place <= 40; ++place) {
                std::string head;
                while (head.size() + fill.size() <= static_cast<size_t>(place))
                    head += fill;
                head.resize(static_cast<size_t>(place), 'x');
                for (const std::string& text : {head + needle, head + needle + "x", head + needle.substr(1),
                                                head + needle.substr(0, needle.size() - 1)}) {
                    const size_t want = text.find(needle);
                    int characters = 0;
                    for (size_t i = 0; want != std::string::npos && i < want; ++i)
                        characters += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
                    ASSERT_EQ(btkString(text.c_str()).Find(needle.c_str()),
                              want == std::string::npos ? -1 : characters)
                        << text << " / " << needle;
                    for (size_t offset = 0; offset < 16; ++offset) {
                        for (size_t i = 0; i < sizeof area; ++i)
                            area[i] = needle[i % needle.size()];
                        std::memcpy(area + offset, text.c_str(), text.size() + 1);
                        const char* hit = bytes.FindSub(area + offset, needle.c_str());
                        ASSERT_EQ(hit, want == std::string::npos ? nullptr : area + offset + want)
                            << text << " / " << needle << " at offset " << offset;
                    }
                }
            }
        }
    }
}

// A text of one byte repeated, searched for needles that match it up to their last byte, makes
// every place a candidate; the search must stay right past the candidates it compares itself.
TEST(StringSearch, FindThroughManyFalseCandidates) {
    const std::string text = std::string(200, 'a') + "ab" + std::string(30, 'a') + "\xc3\xa9" + "aac";
    const btkString t(text.c_str());
    for (const char* needle : {"aab", "aaab", "aaac", "ab", "\xc3\xa9\x61", "aaaab", "aad"}) {
        const size_t want = text.find(needle);
        const int expected = want == std::string::npos ? -1 : static_cast<int>(want > 232 ? want - 1 : want);
        EXPECT_EQ(t.Find(needle), expected) << needle;
    }
}

// Random texts over a small alphabet, so that separators run together and a needle's first byte
// occurs often (past the few places compared before the library search takes over): a lone ASCII
// separator walks bytewise, which must give the fields of the general set walk (a second separator
// that never occurs), and Find must agree with std::string::find on ASCII text.
TEST(StringFields, LoneSeparatorWalkAndShortSearchAgreeWithTheGeneralOnes) {
    std::mt19937 rng(105);
    const char alphabet[] = "aab,,";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = static_cast<int>(rng() % 40);
        for (int i = 0; i < length; ++i)
            text += alphabet[rng() % 5];
        const btkString t(text.c_str());
        ASSERT_NO_FATAL_FAILURE(ExpectCommaFieldsOfTheGeneralWalk(t, 12));
        std::string needle;
        const int needle_length = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < needle_length; ++i)
            needle += alphabet[rng() % 3];
        const size_t want = text.find(needle);
        ASSERT_EQ(t.Find(needle.c_str()), want == std::string::npos ? -1 : static_cast<int>(want))
            << text << " / " << needle;
    }
}

// Fields of every length around the eight-byte steps and past the bytes compared before memchr
// takes over, over text whose bytes lie next to the separator's ("+" and "-") or equal it with the
// top bit set (the second byte of U+00AC is 0xAC, a ',' with bit 7): the lone-separator walk must
// give the fields of the general set walk.
TEST(StringFields, LoneSeparatorFieldsOfEveryLengthAgreeWithTheGeneralWalk) {
    const char* fills[] = {"a", "+-", "\xc2\xac", "x\xc2\xac-"};
    for (const char* fill : fills) {
        for (int length = 0; length <= 150; ++length) {
            std::string field;
            while (static_cast<int>(field.size()) < length)
                field += fill;
            for (const std::string& text : {field + "," + field, "," + field + ",,x", field + ",", field}) {
                ASSERT_NO_FATAL_FAILURE(ExpectCommaFieldsOfTheGeneralWalk(btkString(text.c_str()), 4));
            }
        }
    }
}

// Character positions of byte offsets over texts of ASCII runs longer and shorter than the wide
// steps, two- and three-byte characters anywhere, and a NUL that ends the count early.
TEST(StringSearch, CharacterIndexOfEveryByteOffsetCountsCharactersUpToTheNul) {
    const btkMBSFunc f;
    std::mt19937 rng(7);
    const char* pieces[] = {"a", "b", "\xc3\xa9", "\xe2\x82\xac", "0123456789abcdefghij"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        std::vector<int> starts;
        while (text.size() < 70) {
            starts.push_back(static_cast<int>(text.size()));
            text += pieces[rng() % 5 < 2 ? 4 : rng() % 4];
        }
        const bool cut = round % 3 == 0;
        const size_t nul = cut ? static_cast<size_t>(starts[starts.size() / 2]) : text.size();
        if (cut)
            text[nul] = 0;
        for (int offset : starts) {
            // The reference: one character per lead byte before the offset and the NUL.
            int want = 0;
            for (size_t i = 0; i < static_cast<size_t>(offset) && i < nul; ++i)
                want += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
            ASSERT_EQ(f.CharIndexOfByte(text.c_str(), offset), want)
                << "round " << round << " offset " << offset;
        }
    }
}

TEST(StringStreams, ReadsAWordAndWritesTheText) {
    std::istringstream in("  first second");
    btkString w;
    in >> w;
    EXPECT_EQ(s(w), "first");
    std::ostringstream out;
    out << w << "|" << btkString("x");
    EXPECT_EQ(out.str(), "first|x");
    std::istringstream bad("\xff\xfe");
    bad >> w;
    EXPECT_EQ(s(w), "");
    const char buf[] = "ab\0cd\0";
    const char* cursor = buf;
    int remaining = 6;
    const char* got = nullptr;
    EXPECT_TRUE(btk_next_string(&cursor, &remaining, &got));
    EXPECT_EQ(std::string(got), "ab");
    EXPECT_TRUE(btk_next_string(&cursor, &remaining, &got));
    EXPECT_FALSE(btk_next_string(&cursor, &remaining, &got));
    EXPECT_EQ(btk_mbs_char_count("\xc3\xa9\xc3\xa9"), 2);
    EXPECT_EQ(btk_mbs_char_count(nullptr), 0);
}

char* marking_upper(char* text) {
    for (char* p = text; *p; ++p)
        *p = *p == 'a' ? 'A' : '#';
    return text;
}

TEST(StringCase, CaseMappingFollowsTheInstalledBaseLayer) {
    EXPECT_EQ(s(btkString("aé").ToUpper()), "Aé") << "built-in: ASCII only";
    btk_op_record base{};
    base.op[BTK_OP_MBSUPR] = reinterpret_cast<void*>(marking_upper);
    btk_rtl_install_base(&base);
    EXPECT_EQ(s(btkString("ab").ToUpper()), "A#");
    btk_rtl_reset_base();
    EXPECT_EQ(s(btkString("ab").ToUpper()), "AB");
}

// MatchPattern as it was before its '*' walk went linear, kept as the oracle.
bool old_match_pattern(const btkOBSFunc* f, const char* text, const char* pat) {
    while (*pat) {
        if (*pat == '*') {
            ++pat;
            for (const char* t = text;; t += f->CharByteLength(t)) {
                if (old_match_pattern(f, t, pat))
                    return true;
                if (!*t)
                    return false;
            }
        }
        if (!*text)
            return false;
        if (*pat == '?') {
            ++pat;
        } else if (*pat == '[') {
            const char* p = pat + 1;
            bool hit = false;
            while (*p && *p != ']') {
                const int lo_len = f->CharByteLength(p);
                const char* lo = p;
                p += lo_len;
                if (*p == '-' && p[1] && p[1] != ']') {
                    const char* hi = p + 1;
                    p = hi + f->CharByteLength(hi);
                    if (f->CompareChars(text, lo) >= 0 && f->CompareChars(text, hi) <= 0)
                        hit = true;
                } else if (f->CompareChars(text, lo) == 0) {
                    hit = true;
                }
            }
            if (*p != ']' || !hit)
                return false;
            pat = p + 1;
        } else {
            if (*pat == '\\' && pat[1])
                ++pat;
            if (f->CompareChars(text, pat) != 0)
                return false;
            pat += f->CharByteLength(pat);
        }
        text += f->CharByteLength(text);
    }
    return *text == 0;
}

// Elements drawn whole, so a random pattern can hold sets, escapes and two-byte characters.
std::string random_pattern(std::mt19937& rng, const std::vector<std::string>& elements, size_t max_count) {
    std::string out;
    for (size_t n = rng() % (max_count + 1); n > 0; --n)
        out += elements[rng() % elements.size()];
    return out;
}

TEST(StringPattern, EdgeCases) {
    struct Case {
        const char* text;
        const char* pattern;
        bool want;
    } cases[] = {
        {"", "", true},
        {"a", "", false},
        {"", "**", true},
        {"", "?", false},
        {"", "*?", false},
        {"ab", "?*?", true},
        {"a", "?*?", false},
        {"A", "a", false},
        {"abxbxc", "a*b*c", true},
        {"abxbx", "a*b*c", false},
        {"aab", "*ab", true},
        {"xaxb", "*ab*", false},
        {"ab", "*a*a*b", false},
        {"aaab", "*a*a*b", true},
        {"b", "*[a-c]", true},
        {"d", "*[a-c]", false},
        {"ab", "*[ab", false},
        {"a]", "*[a]]", true},
        {"x*", "*\\*", true},
        {"xy", "*\\*", false},
        {"a\\", "a\\", true},
        {"-", "[a-]", true},
        {"\xc3\xa9", "?", true},
        {"\xc3\xa9", "??", false},
        {"x\xc3\xa9y", "*\xc3\xa9?", true},
        {"\xc3\xa9", "[\xc3\xa0-\xc3\xaf]", true},
    };
    btkMBSFunc mbs;
    for (const Case& c : cases) {
        EXPECT_EQ(btkString(c.text).MatchPattern(c.pattern), c.want) << c.text << " ~ " << c.pattern;
        EXPECT_EQ(old_match_pattern(&mbs, c.text, c.pattern), c.want)
            << "oracle: " << c.text << " ~ " << c.pattern;
    }
}

// Against the old matcher with sets, escapes and UTF-8 text; against the system's fnmatch on the
// ASCII patterns whose sets both read alike (no negation, no leading ']', always closed).
TEST(StringPattern, RandomPatternsAgreeWithTheOldMatcherAndFnmatch) {
    const std::vector<std::string> common = {"a",    "b",     "-",     "*",   "*",  "?",
                                             "[ab]", "[a-b]", "[b-a]", "\\*", "\\a"};
    std::vector<std::string> wide = common;
    for (const char* e : {"\xc3\xa9", "[\xc3\xa0-\xc3\xaf]", "[a", "]", "\\"})
        wide.push_back(e);
    const std::vector<std::string> ascii_text = {"a", "b", "-", "*"};
    std::vector<std::string> wide_text = ascii_text;
    wide_text.push_back("\xc3\xa9");
    wide_text.push_back("]");
    btkMBSFunc mbs;
    std::mt19937 rng(7411);
    for (int i = 0; i < 4000; ++i) {
        const bool ascii = i % 2 == 0;
        const std::string pattern = random_pattern(rng, ascii ? common : wide, 6);
        const std::string text = random_pattern(rng, ascii ? ascii_text : wide_text, 9);
        const bool got = btkString(text.c_str()).MatchPattern(pattern.c_str());
        EXPECT_EQ(got, old_match_pattern(&mbs, text.c_str(), pattern.c_str())) << text << " ~ " << pattern;
        if (ascii) {
            EXPECT_EQ(got, btk_fnmatch(pattern.c_str(), text.c_str()) == 0) << text << " ~ " << pattern;
        }
    }
}

// Twelve stars against thirty characters took seconds; a long text must simply finish.
TEST(StringPattern, WorstPatternOnALongTextFinishes) {
    std::string pattern;
    for (int i = 0; i < 12; ++i)
        pattern += "*a";
    const btkString text(std::string(100000, 'a').c_str());
    EXPECT_FALSE(text.MatchPattern((pattern + "b").c_str()));
    EXPECT_TRUE(text.MatchPattern((pattern + "*").c_str()));
}

} // namespace
