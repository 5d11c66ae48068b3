#include "platform/win/testing/golden.h"
#include "platform/win/tests/surface_fixture.h"

#include <cstring>

namespace plat::win::testing {
namespace {

using TextTest = SurfaceTest;

Hfont make_font(const char16_t* face, int height, int weight = FW_NORMAL) {
    LogFontW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::memcpy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face) * 2);
    return CreateFontIndirectW(&lf);
}

// DejaVu Sans 2.37: 2048 units per em, usWinAscent 1901, usWinDescent 483, xAvgCharWidth 1038;
// advances H 1540, a 1255, i 569, space 651. At 12 pixels: s = 12 / 2048.
TEST_F(TextTest, DejaVuSans12MetricsArePinned) {
    const Hfont font = make_font(u"dejavu sans", -12);
    const Hgdiobj prev = SelectObject(dc, font);
    TextMetricW tm;
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(tm.tmAscent, 12); // ceil(11.14)
    EXPECT_EQ(tm.tmDescent, 3); // ceil(2.83)
    EXPECT_EQ(tm.tmHeight, 15);
    EXPECT_EQ(tm.tmAveCharWidth, 6); // round(6.08)
    struct Case {
        const char16_t* text;
        int width;
    };
    const Case cases[] = {{u"H", 9}, {u"a", 7}, {u"i", 3}, {u" ", 4}, {u"Hai ", 9 + 7 + 3 + 4}};
    for (const Case& c : cases) {
        Size size;
        GetTextExtentPoint32W(dc, c.text, static_cast<int>(std::char_traits<char16_t>::length(c.text)),
                              &size);
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(size.cy, 15);
    }
    char16_t face[32];
    GetTextFaceW(dc, 32, face);
    EXPECT_EQ(std::u16string(face), u"DejaVu Sans");
    SelectObject(dc, prev);
    DeleteObject(font);
}

TEST_F(TextTest, FacesMatchByNameElseByPitchAndFamily) {
    struct Case {
        const char16_t* name;
        uint8_t pitch_and_family;
        int weight;
        const char16_t* face;
    };
    const Case cases[] = {
        {u"DEJAVU SERIF", 0, FW_NORMAL, u"DejaVu Serif"},
        {u"Courier New", FIXED_PITCH, FW_NORMAL, u"DejaVu Sans Mono"},
        {u"", FF_MODERN, FW_BOLD, u"DejaVu Sans Mono"},
        {u"Times", FF_ROMAN, FW_NORMAL, u"DejaVu Serif"},
        {u"Tahoma", 0, 600, u"DejaVu Sans"},
    };
    for (const Case& c : cases) {
        LogFontW lf;
        lf.lfHeight = -12;
        lf.lfWeight = c.weight;
        lf.lfPitchAndFamily = c.pitch_and_family;
        std::memcpy(lf.lfFaceName, c.name, std::char_traits<char16_t>::length(c.name) * 2);
        const Hfont font = CreateFontIndirectW(&lf);
        const Hgdiobj prev = SelectObject(dc, font);
        char16_t face[32];
        GetTextFaceW(dc, 32, face);
        EXPECT_EQ(std::u16string(face), c.face);
        TextMetricW tm;
        GetTextMetricsW(dc, &tm);
        EXPECT_EQ(tm.tmWeight, c.weight >= 600 ? FW_BOLD : FW_NORMAL);
        SelectObject(dc, prev);
        DeleteObject(font);
    }
}

TEST_F(TextTest, TextSampleMatchesGolden) {
    if (const std::string why = text_stamp_mismatch(); !why.empty())
        GTEST_SKIP() << why;
    fill_all(0xFFFFFFFF);
    const Hfont sans = make_font(u"DejaVu Sans", -12);
    const Hfont bold = make_font(u"DejaVu Serif", -16, FW_BOLD);
    SetBkMode(dc, TRANSPARENT);
    const Hgdiobj prev = SelectObject(dc, sans);
    TextOutW(dc, 2, 2, u"Quick fox", 9);
    SetTextColor(dc, rgb(0, 0, 160));
    SelectObject(dc, bold);
    TextOutW(dc, 2, 20, u"Jumps", 5);
    SelectObject(dc, prev);
    DeleteObject(sans);
    DeleteObject(bold);
    const std::string miss = compare_golden(test::snapshot_bitmap(bitmap), "text_sample");
    EXPECT_TRUE(miss.empty()) << miss;
}

} // namespace
} // namespace plat::win::testing
