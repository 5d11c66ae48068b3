/*
 * Sets, reads and deletes model parameters through CKRZ_Parameter and checks what arrives in the
 * fake host's record. Long texts are spread over a base name and numbered continuations, so
 * writing, reading back and deleting must agree on the same naming. Some tests put values straight
 * into the record to start from a state of their own.
 */
#include "plugin/base/tests/fake_host.h"
#include "plugin/toolkit/parameter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class Parameters : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TVQ_STARTUP", "NO", 1);
        fake_host::reset();
        ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
    }
    bool has(const std::u16string& name) { return fake_host::record().parameters.count(name) != 0; }
    // at() throws when the name is missing, so a parameter that was never written fails the test
    // instead of reading as empty text.
    std::u16string text_of(const std::u16string& name) {
        return fake_host::record().parameters.at(name).value.s_val;
    }
    OzmModelitem item = {2, 1, nullptr};
};

TEST_F(Parameters, LongTextOf81WritesTwoPiecesAndDeletesTheRest) {
    // Leftovers NOTE_2 to NOTE_9 stand for an earlier, longer text. If they stayed, reading the
    // new text back could append them.
    for (int k = 2; k <= 9; ++k) {
        CKRZ_Parameter::Erzeuge(&item, 51, (u"NOTE_" + std::u16string(1, char16_t(u'0' + k))).c_str(), u"old",
                                0, 0);
    }
    // 80 characters fill the base parameter, and the 81st goes to NOTE_1.
    std::u16string text(80, u'a');
    text += u'b';
    ASSERT_EQ(CKRZ_Parameter::ErzeugeLang(&item, u"NOTE", text.c_str()), 0);
    EXPECT_EQ(text_of(u"NOTE"), std::u16string(80, u'a'));
    EXPECT_EQ(text_of(u"NOTE_1"), u"b");
    for (int k = 2; k <= 9; ++k) {
        EXPECT_FALSE(has(u"NOTE_" + std::u16string(1, char16_t(u'0' + k))));
    }
    char16_t back[256];
    ASSERT_EQ(CKRZ_Parameter::LeseLang(&item, u"NOTE", back), 0);
    EXPECT_EQ(std::u16string(back), text);
}

TEST_F(Parameters, LongTextLimits) {
    // The base and nine continuations hold ten pieces. 799 characters make nine pieces of 80 and a
    // last one of 79 in L_9, and one character more is refused before anything is written.
    std::u16string longest(799, u'x');
    ASSERT_EQ(CKRZ_Parameter::ErzeugeLang(&item, u"L", longest.c_str()), 0);
    EXPECT_TRUE(has(u"L_9"));
    std::u16string too_long(800, u'x');
    EXPECT_EQ(CKRZ_Parameter::ErzeugeLang(&item, u"M", too_long.c_str()), -6);
    EXPECT_FALSE(has(u"M"));
    // 29 characters leave room for "_9"; 30 would make continuations collide.
    EXPECT_EQ(CKRZ_Parameter::ErzeugeLang(&item, std::u16string(29, u'N').c_str(), u"v"), 0);
    EXPECT_EQ(CKRZ_Parameter::ErzeugeLang(&item, std::u16string(30, u'P').c_str(), u"v"), -22);
}

TEST_F(Parameters, SetReadAndNoChange) {
    EXPECT_EQ(CKRZ_Parameter::Erzeuge(&item, 52, u"COUNT", nullptr, 0, 5), 0);
    EXPECT_EQ(CKRZ_Parameter::Erzeuge(&item, 52, u"COUNT", nullptr, 0, 5), -12);
    EXPECT_EQ(CKRZ_Parameter::Erzeuge(&item, 51, u"NAME", u"ABC", 0, 0), 0);
    // The comparison with the stored text heeds case, so "abc" over "ABC" is a real write and not
    // the -12 of an unchanged value.
    EXPECT_EQ(CKRZ_Parameter::Erzeuge(&item, 51, u"NAME", u"abc", 0, 0), 0);
    EXPECT_EQ(text_of(u"NAME"), u"abc");
    EXPECT_EQ(CKRZ_Parameter::Erzeuge(&item, 50, u"X", nullptr, 0, 0), -2);

    OzmParamvalue real = {};
    real.type = 50;
    real.value.d_val = 12.5;
    fake_host::record().parameters[u"R"] = real;
    // A double parameter is set from the double argument whatever type is asked for.
    EXPECT_EQ(CKRZ_Parameter::Erzeuge(&item, 52, u"R", nullptr, 12.5, 99), -12);
    char16_t text[81];
    double d = 0;
    int i = 0;
    // One read fills all three outputs: the text gets six decimals, and the integer drops the
    // fraction, 12.5 giving 12.
    EXPECT_EQ(CKRZ_Parameter::Lese(&item, 57, u"R", text, &d, &i), 0);
    EXPECT_EQ(std::u16string(text), u"12.500000");
    EXPECT_EQ(i, 12);
    EXPECT_EQ(d, 12.5);
    EXPECT_EQ(CKRZ_Parameter::Erzeuge(&item, 51, u"S", u"7 holes", 0, 0), 0);
    // The text is not a plain number, hence -18, but its leading 7 still reaches both number
    // outputs.
    EXPECT_EQ(CKRZ_Parameter::Lese(&item, 52, u"S", text, &d, &i), -18);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(CKRZ_Parameter::Lese(&item, 57, u"ABSENT", text, &d, &i), -4);
}

TEST_F(Parameters, DeleteStopsAtTheFirstMissingContinuation) {
    // D_3 is left out on purpose. Deleting goes D, D_1, D_2, then stops at the gap, so D_4
    // survives.
    for (const char16_t* name : {u"D", u"D_1", u"D_2", u"D_4"}) {
        CKRZ_Parameter::Erzeuge(&item, 51, name, u"v", 0, 0);
    }
    EXPECT_EQ(CKRZ_Parameter::Loesche(&item, u"D"), 0);
    EXPECT_FALSE(has(u"D_2"));
    EXPECT_TRUE(has(u"D_4"));
    EXPECT_EQ(CKRZ_Parameter::Loesche(&item, u"D"), -4);
}

} // namespace
