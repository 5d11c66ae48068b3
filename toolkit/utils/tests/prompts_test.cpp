// Message-area prompts over scripted answers (tests/testlib_fake_host.cpp).
#include "toolkit/utils/testlib/prompts.h"

#include "toolkit/utils/tests/testlib_fake_host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case scripts the answers and gives the default, the result and how many times the question
// must be repeated.
TEST(Prompts, YesNoQuestion) {
    struct Case {
        std::vector<std::u16string> answers;
        const char16_t* default_text;
        int expected;
        size_t questions_again;
    };
    // An empty answer or none at all takes the default, and a null default counts as no. Case does
    // not matter. "maybe" and "ok" are both rejected, so that case shows two messages before "y"
    // ends it with 1.
    const Case cases[] = {
        {{u""}, u"n", 0, 0},   {{u"yes"}, u"n", 1, 0},
        {{u"No"}, u"y", 0, 0}, {{u"maybe", u"ok", u"y"}, u"n", 1, 2},
        {{}, u"Y", 1, 0},      {{}, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        fake_host() = FakeHost{};
        fake_host().answers = c.answers;
        EXPECT_EQ(OzmUtilYesnoGet(c.default_text), c.expected);
        ASSERT_EQ(fake_host().messages.size(), c.questions_again);
        for (const std::string& message : fake_host().messages) {
            EXPECT_EQ(message, "gen_msg.txt: UTIL Please answer Y or N : ");
        }
    }
}

// With a limit of 5, "abcdefgh" is cut to "abcde". The second call finds no answer left and takes
// the default; the third has no default either and returns 0.
TEST(Prompts, TextWithDefault) {
    fake_host() = FakeHost{};
    fake_host().answers = {u"abcdefgh"};
    char16_t text[64] = {};
    EXPECT_EQ(OzmUtilStringGet(text, u"dflt", 5), 1);
    EXPECT_EQ(std::u16string(text), u"abcde");
    EXPECT_EQ(OzmUtilStringGet(text, u"dflt", 5), 1);
    EXPECT_EQ(std::u16string(text), u"dflt");
    EXPECT_EQ(OzmUtilStringGet(text, nullptr, 5), 0);
}

TEST(Prompts, MessageFromTheWordsFile) {
    fake_host() = FakeHost{};
    // The first argument is only the stem of the message file: "test" becomes "test_msg.txt".
    OzmUtilMsgPrint("test", "USER %0s", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr);
    ASSERT_EQ(fake_host().messages.size(), 1u);
    EXPECT_EQ(fake_host().messages[0], "test_msg.txt: USER %0s");
}

// A number within the range, or else the default; without a default the value stays.
TEST(Prompts, NumbersWithDefault) {
    struct Case {
        const char16_t* answer; // null: nothing to read
        const int* default_value;
        int result;
        int value;
    };
    const int range[2] = {1, 10};
    const int five = 5;
    // With the range 1 to 10, the answer 11 is refused and the default 5 taken. "x" is no number
    // and has no default, so the result is 0.
    const Case cases[] = {
        {u"7", &five, 1, 7},    {u"", &five, 1, 5},        {u"11", &five, 1, 5},
        {u"x", nullptr, 0, -1}, {nullptr, nullptr, 0, -1},
    };
    for (const Case& c : cases) {
        fake_host() = FakeHost{};
        if (c.answer) {
            fake_host().answers = {c.answer};
        }
        // -1 lies outside the range, so it can only remain if the call wrote nothing.
        int value = -1;
        EXPECT_EQ(OzmUtilIntGet(range, c.default_value, &value), c.result);
        EXPECT_EQ(value, c.value);
    }
    fake_host() = FakeHost{};
    // The empty second answer selects the fallback -1.5. The null range sets no limits.
    fake_host().answers = {u"2.5", u""};
    const double fallback = -1.5;
    double real = 0;
    EXPECT_EQ(OzmUtilDoubleGet(nullptr, &fallback, &real), 1);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(OzmUtilDoubleGet(nullptr, &fallback, &real), 1);
    EXPECT_EQ(real, -1.5);
}

} // namespace
