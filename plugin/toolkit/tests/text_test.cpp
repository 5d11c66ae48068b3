/*
 * Checks the names of status codes, trail comments, conversions between narrow and wide text, and
 * message lookup against the fake host's record. Much of this behaviour hangs on globals for the
 * trail level, the language and the message prefix, which the fixture sets before each test.
 * Fixed-size buffers run through most tests, so cutting and termination matter as much as the text
 * itself.
 */
#include "plugin/base/tests/fake_host.h"
#include "plugin/toolkit/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TVQ_STARTUP", "NO", 1);
        fake_host::reset();
        ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
        g_iTrailLevel = 0;
        g_szLanguage[0] = 0;
        std::u16string prefix = u"tvq100_MSG_";
        // copy() writes no terminator, so the zero must be set by hand. Otherwise the rest of a
        // longer, older prefix would stay attached.
        prefix.copy(g_szMsgPrefix, prefix.size());
        g_szMsgPrefix[prefix.size()] = 0;
    }
    void TearDown() override { g_iTrailLevel = 0; }
};

TEST_F(Text, StatusNamesAndTheirMisses) {
    char16_t name[256];
    EXPECT_EQ(CKRZ_Text::ErrorName(-57, name), 0);
    EXPECT_EQ(std::u16string(name), u"OZM_TK_DWGCREATE_ERRORS");
    // A code inside the table's range can have no name, as -40 shows, and -58 lies just past the
    // last one. Both answer -2 and overwrite the buffer with a placeholder.
    EXPECT_EQ(CKRZ_Text::ErrorName(-40, name), -2);
    EXPECT_EQ(CKRZ_Text::ErrorName(-58, name), -2);
    EXPECT_EQ(std::u16string(name), u"OZM_TK_ERROR NOT FOUND");
    EXPECT_EQ(CKRZ_Text::ExtdataErrorName(-2, name, 256), 0);
    EXPECT_EQ(std::u16string(name), u"OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS");
    // A miss is cut to the buffer as well: size 8 leaves seven characters and the terminator.
    EXPECT_EQ(CKRZ_Text::ExtdataErrorName(-12, name, 8), -2);
    EXPECT_EQ(std::u16string(name), u"OZMEXTD");
    char16_t surface[32];
    EXPECT_EQ(CKRZ_Text::SurfaceTypeName(47, surface), -4);
    EXPECT_EQ(std::u16string(surface), u"OZM_SRF_???");
    EXPECT_EQ(CKRZ_Text::SurfaceTypeName(36, surface), 0);
    EXPECT_EQ(std::u16string(surface), u"OZM_SRF_CYL");
}

// Level 0 writes nothing. Level 1 writes entries, exits and failed results, and level 2 adds the
// successful ones. That is why four calls at level 1 leave three comments.
TEST_F(Text, TrailCommentsFollowTheLevel) {
    auto& trail = fake_host::record().trail;
    CKRZ_Text::TrailEnter(u"f()");
    CKRZ_Text::TrailResult(u"OzmX()", u"f()", -4, true);
    EXPECT_TRUE(trail.empty());
    g_iTrailLevel = 1;
    CKRZ_Text::TrailEnter(u"f()");
    CKRZ_Text::TrailResult(u"OzmX()", u"f()", 0, false);
    CKRZ_Text::TrailResult(u"OzmX()", u"f()", -4, true);
    CKRZ_Text::TrailLeave(u"f()");
    ASSERT_EQ(trail.size(), 3u);
    EXPECT_EQ(trail[0], u"-> f() ->");
    EXPECT_EQ(trail[1], u"OzmX() in f() returned OZM_TK_E_NOT_FOUND");
    EXPECT_EQ(trail[2], u"<- f() <-");
    g_iTrailLevel = 2;
    CKRZ_Text::TrailResult(u"OzmX()", u"f()", 0, false);
    EXPECT_EQ(trail.back(), u"OzmX() in f() returned OZM_TK_NO_ERROR");
    // A comment is cut to 255 characters, arrows included, so a name of 300 cannot overrun the
    // line.
    std::u16string long_name(300, u'n');
    CKRZ_Text::TrailEnter(long_name.c_str());
    EXPECT_EQ(trail.back().size(), 255u);
}

// A scope writes the entry when it is made and the exit on every way out, an early return included.
TEST_F(Text, TrailScopePairsEntryAndExitOnEveryWayOut) {
    auto& trail = fake_host::record().trail;
    g_iTrailLevel = 1;
    auto step = [](bool early) {
        // The scope needs a name. An unnamed object would end at once and write the exit before
        // the body had run.
        const CKRZ_TrailScope scope(u"g()");
        if (early) {
            return 1;
        }
        CKRZ_Text::TrailComment(u"late");
        return 0;
    };
    EXPECT_EQ(step(true), 1);
    EXPECT_EQ(step(false), 0);
    const std::vector<std::u16string> expected = {u"-> g() ->", u"<- g() <-", u"-> g() ->", u"late",
                                                  u"<- g() <-"};
    EXPECT_EQ(std::vector<std::u16string>(trail.begin(), trail.end()), expected);
}

TEST_F(Text, ConversionsCutTheBytesAndLeaveOutASplitCharacter) {
    char16_t wide[4];
    // The bytes are cut to the buffer less one first: of "äöü" (six bytes) three remain, "ä" and the
    // lead byte of "ö", which is left out.
    CKRZ_Text::ToWide(wide, "\xC3\xA4\xC3\xB6\xC3\xBC", 4);
    EXPECT_EQ(std::u16string(wide), u"\u00E4");
    CKRZ_Text::ToWide(wide, "abcdef", 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    // Size 3 leaves two bytes, "a" and the first of the emoji's four. The incomplete character is
    // dropped, so "a" remains.
    char16_t two[3];
    CKRZ_Text::ToWide(two, "a\xF0\x9F\x98\x80", 3);
    EXPECT_EQ(std::u16string(two), u"a");
    // The emoji takes two char16_t units, so the whole text needs three and a terminator.
    char16_t emoji[8];
    CKRZ_Text::ToWide(emoji, "a\xF0\x9F\x98\x80", 8);
    EXPECT_EQ(std::u16string(emoji), u"a\U0001F600");
    // "a" and the two bytes of "ä" fill three of the four places. The "ö" no longer fits and is
    // left out whole.
    char narrow[4];
    CKRZ_Text::ToNarrow(narrow, u"a\u00E4\u00F6", 4);
    EXPECT_STREQ(narrow, "a\xC3\xA4");
    // The exact lower-case name switches the narrow side to Shift-JIS, in both directions.
    // "Japanese" with a capital does not match, and the text stays UTF-8.
    std::u16string japanese = u"japanese";
    japanese.copy(g_szLanguage, japanese.size());
    g_szLanguage[japanese.size()] = 0;
    char sjis[8];
    CKRZ_Text::ToNarrow(sjis, u"\u65E5\u672C", 8);
    EXPECT_STREQ(sjis, "\x93\xFA\x96\x7B");
    char16_t back[8];
    CKRZ_Text::ToWide(back, sjis, 8);
    EXPECT_EQ(std::u16string(back), u"\u65E5\u672C");
    std::u16string other = u"Japanese";
    // Both spellings have eight letters, so the terminator written for the first still ends the
    // second.
    other.copy(g_szLanguage, other.size());
    CKRZ_Text::ToNarrow(sjis, u"\u65E5", 8);
    EXPECT_STREQ(sjis, "\xE6\x97\xA5");
}

TEST_F(Text, MessagesFallBackToTheBareKeyAndToLiteralText) {
    // One key is stored bare and the other with the prefix, so each lookup below succeeds by a
    // different way. If neither form is found, the buffer gets the key itself and the status is
    // -28.
    auto& file = fake_host::record().message_file;
    file["fertig"] = u"Done.";
    file["tvq100_MSG_TAB_NR"] = u"Nr.";
    char16_t out[81];
    EXPECT_EQ(CKRZ_Text::MessageToBuffer(u"fertig", u"tvq100_msg.txt", g_szMsgPrefix, out, 81), 0);
    EXPECT_EQ(std::u16string(out), u"Done.");
    EXPECT_EQ(CKRZ_Text::MessageToBuffer(u"TAB_NR", u"tvq100_msg.txt", g_szMsgPrefix, out, 81), 0);
    EXPECT_EQ(std::u16string(out), u"Nr.");
    EXPECT_EQ(CKRZ_Text::MessageToBuffer(u"absent", u"tvq100_msg.txt", g_szMsgPrefix, out, 81), -28);
    EXPECT_EQ(std::u16string(out), u"absent");

    file["tvq100_MSG_no_holes_found"] = u"No holes.";
    CKRZ_Text::MessageDisplay(u"no_holes_found", u"tvq100_msg.txt");
    // This text is no key in the file, so it is shown literally, passed as the argument of a
    // general output message.
    CKRZ_Text::MessageDisplay(u"OUT OF MEMORY", u"tvq100_msg.txt");
    auto& shown = fake_host::record().messages;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "tvq100_MSG_no_holes_found");
    EXPECT_EQ(shown[1], "tvq100_MSG_allg_Stringausgabe %0s|OUT OF MEMORY");
    // A key of 82 characters is too long and is refused with -2.
    std::u16string long_key(82, u'k');
    EXPECT_EQ(
        CKRZ_Text::MessageDisplayKey(u"tvq100_msg.txt", g_szMsgPrefix, long_key.c_str(), nullptr, nullptr),
        -2);
}

} // namespace
