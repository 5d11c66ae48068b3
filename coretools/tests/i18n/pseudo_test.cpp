// Pseudo-translation of texts, and the origin calls with tracking off (TEXT_ORIGIN_TRACKING unset).
#include "coretools/pseudo_translate.h"
#include "coretools/text_origin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char16_t kTail1 = u'\u30BD';
constexpr char16_t kTail2 = u'\u2116';

TEST(PseudoTranslate, AccentsBracketsAndLengthensTheVisibleText) {
    struct Case {
        const char16_t* input;
        int size;
        std::u16string output;
        int result;
    } cases[] = {
        {u"yes", 64, u"YES", 0},
        {u"VOZ ANSWER NO", 64, u"NO", 0},
        {u"Yes", 64, std::u16string(u"[Y\u00E9s]"), 1},
        // Ten characters: t = 11 * 20 / 100 = 2, one tail character and the bracket.
        {u"Disk space", 64, std::u16string(u"[D\u00EDsk sp\u00E1c\u00E9") + kTail1 + u"]", 1},
        {u"  Open file", 64, std::u16string(u"[  \u00D3p\u00E9n f\u00EDl\u00E9") + kTail1 + u"]", 1},
        {u"<b>Bold</b> text", 64, std::u16string(u"<b>[B\u00F3ld</b> t\u00E9xt") + kTail1 + kTail2 + u"]", 1},
        // A placeholder and the characters up to the next blank stay.
        {u"%0s is a file", 64, std::u16string(u"[%0s \u00EDs \u00E1 f\u00EDl\u00E9") + kTail1 + u"]", 1},
        // No room for the brackets: only the vowels change.
        {u"area", 6, u"\u00E1r\u00E9\u00E1", 1},
        {u"area", 3, u"\u00E1r", 1},
        // The bracket closes before the alternative text, which stays.
        {u"Save all|||alt", 64, std::u16string(u"[S\u00E1v\u00E9 \u00E1ll") + kTail1 + kTail2 + u"]|||alt",
         1},
        {u"   ", 64, u"[   ]", 1},
    };
    for (const Case& c : cases) {
        char16_t out[64];
        EXPECT_EQ(msg_pseudo_translate(out, c.input, c.size), c.result);
        EXPECT_EQ(std::u16string(out), c.output)
            << std::string(c.input, c.input + std::u16string(c.input).size());
    }
}

TEST(PseudoTranslate, WorksInPlaceAndBoundsTheTail) {
    char16_t buffer[64] = u"Message text that is long enough for the longest tail here";
    const std::u16string before = buffer;
    EXPECT_EQ(msg_pseudo_translate(buffer, buffer, 64), 1);
    std::u16string out = buffer;
    // At most ten places added: nine tail characters and the bracket, one more for '['.
    EXPECT_EQ(out.size(), 64u - 1);
    EXPECT_EQ(out.front(), u'[');
    EXPECT_EQ(out.back(), u']');
    EXPECT_EQ(out.substr(1, 2), u"M\u00E9");
    EXPECT_EQ(out[out.size() - 3], kTail2);
    EXPECT_NE(out, before);
}

TEST(TextOrigin, DoesNothingWithTrackingOff) {
    ASSERT_EQ(text_origin_tracking_enabled(), 0);
    const char16_t* text = u"plain";
    EXPECT_EQ(text_origin_track(&text, TEXT_ORIGIN_KEY, reinterpret_cast<intptr_t>("key"), nullptr),
              TEXT_ORIGIN_NONE);
    EXPECT_EQ(std::u16string(text), u"plain");
    int32_t number = 0;
    EXPECT_EQ(text_origin_of(text, &number), -1);
    EXPECT_EQ(number, TEXT_ORIGIN_NONE);
    EXPECT_EQ(text_origin_strip(text), text);
    EXPECT_EQ(text_origin_find(text), nullptr);
}

} // namespace
