#include "plugin_runtime/bidi.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>

#include <string>

namespace {

std::u16string visual(const std::u16string& text, int rtl, int* result = nullptr) {
    char16_t* out = nullptr;
    const int r = bidi_line_to_visual(text.c_str(), &out, rtl);
    if (result != nullptr)
        *result = r;
    std::u16string s(out);
    if (r == 1)
        freemem(out);
    return s;
}

// ICU's visual order of one paragraph, mirrored brackets included.
std::u16string icu_visual(const std::u16string& text, int rtl) {
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.c_str()), static_cast<int32_t>(text.size()),
                  rtl != 0 ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
    std::u16string out(text.size() * 2 + 1, u'\0');
    const int32_t n = ubidi_writeReordered(bidi, reinterpret_cast<UChar*>(out.data()),
                                           static_cast<int32_t>(out.size()), UBIDI_DO_MIRRORING, &status);
    ubidi_close(bidi);
    EXPECT_TRUE(U_SUCCESS(status));
    out.resize(static_cast<size_t>(n));
    return out;
}

int hebrew_and_arabic(int c) {
    return (c >= 0x0590 && c <= 0x06FF) ? 1 : 0;
}

int no_rtl_letters(int) {
    return 0;
}

void install_rtl_test(int (*test)(int)) {
    btk_op_record record{};
    record.op[BTK_OP_ISWRTL] = reinterpret_cast<void*>(test);
    btk_rtl_install_base(&record);
}

// The host installs the right-to-left test; the runtime's own answers no for every character.
class Bidi : public testing::Test {
protected:
    void SetUp() override { install_rtl_test(hebrew_and_arabic); }
    void TearDown() override { install_rtl_test(no_rtl_letters); }
};

TEST(BidiDefault, WithoutARightToLeftTestOnlyMarksMakeRightToLeftRuns) {
    // The Unicode layer binds its own test at its start; this one knows none.
    install_rtl_test(no_rtl_letters);
    const std::u16string hebrew = u"x \u05d0\u05d1 y";
    int result = -1;
    EXPECT_EQ(visual(hebrew, 0, &result), hebrew);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(visual(u"\u202e\u05d0\u05d1\u202c y", 0, &result), u"\u202c\u05d1\u05d0\u202e y");
    EXPECT_EQ(result, 1);
}

TEST_F(Bidi, MixedHebrewAndLatinLinesMatchIcuVisualOrder) {
    struct Case {
        const char16_t* text;
        int rtl;
    };
    const Case cases[] = {
        {u"abc \u05d0\u05d1\u05d2 \u05d3\u05d4 def", 0},
        {u"\u05e9\u05dc\u05d5\u05dd world", 0},
        {u"price \u05de\u05d7\u05d9\u05e8 12.50 \u05e9\u05f4\u05d7 total", 0},
        {u"see \u05d0\u05d1\u05d2, then go", 0},
        {u"\u05e9\u05dc\u05d5\u05dd world \u05d0\u05d1", 1},
        {u"\u05d0\u05d1\u05d2 123 \u05d3", 1},
    };
    for (const Case& c : cases) {
        const std::u16string text(c.text);
        EXPECT_EQ(visual(text, c.rtl), icu_visual(text, c.rtl)) << "case " << (&c - cases);
    }
}

TEST_F(Bidi, RunsNumbersCellsAndMarks) {
    struct Case {
        std::u16string text;
        int rtl;
        std::u16string expected;
        int result;
    };
    const std::u16string a = u"\u05d0", b = u"\u05d1", g = u"\u05d2";
    const Case cases[] = {
        {u"plain ASCII 42, ok.", 0, u"plain ASCII 42, ok.", 0},
        {u"", 1, u"", 1},
        // Trailing neutrals after a right-to-left run form their own left-to-right run.
        {u"x " + a + b + u"!!", 0, u"x " + b + a + u"!!", 1},
        // A number keeps its order in a right-to-left run, its trailing full stop does not join it.
        {a + u" 12.50." + u"\t" + b + g, 0, u".12.50 " + a + u"\t" + g + b, 1},
        {a + u"(<" + b, 0, b + u">)" + a, 1},
        // A protected span is not analysed.
        {u"x \001" + a + u"\002 y", 0, u"x \001" + a + u"\002 y", 0},
        // Characters after the line end are not analysed.
        {u"ab\n" + a + b, 0, u"ab\n" + a + b, 0},
        // The right-to-left override turns Latin letters into a right-to-left run; the marks stay in
        // the text and move with their run.
        {u"\u202e"
         u"abc\u202c d",
         0,
         u"\u202c"
         u"cba\u202e d",
         1},
        {u"\u200f"
         u"x",
         0, u"x\u200f", 1},
    };
    for (const Case& c : cases) {
        int result = -1;
        EXPECT_EQ(visual(c.text, c.rtl, &result), c.expected) << "case " << (&c - cases);
        EXPECT_EQ(result, c.result) << "case " << (&c - cases);
    }
}

TEST_F(Bidi, ALeftToRightLineThatNeedsNothingIsHandedBackItself) {
    const char16_t* text = u"all left, 123";
    char16_t* out = nullptr;
    EXPECT_EQ(bidi_line_to_visual(text, &out, 0), 0);
    EXPECT_EQ(out, text);
}

} // namespace
