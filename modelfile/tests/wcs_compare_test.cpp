// Wide comparisons: folded in code-point order, and by unsigned code unit,
// where a surrogate sorts above U+FFxx code units.
#include "modelformat/wcs_compare.h"

#include <gtest/gtest.h>

namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(WcsCompare, FoldedAndByCodeUnit) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int folded;
        int units;
    };
    const Case cases[] = {
        {u"Chapter", u"CHAPTER", 0, 1}, {u"stra\u00DFe", u"STRASSE", 0, 1}, {u"abc", u"abd", -1, -1},
        {u"ab", u"abc", -1, -1},        {u"\uFF21", u"\U00010400", -1, 1},  {u"", u"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(btk_wcs_compare_folded(c.a, c.b)), c.folded);
        EXPECT_EQ(sign(ugc_wcs_compare(c.a, c.b)), c.units);
        EXPECT_EQ(sign(ugc_wcs_compare(c.b, c.a)), -c.units);
    }
    EXPECT_EQ(ugc_wcs_equal(u"same", u"same"), 0);
    EXPECT_NE(ugc_wcs_equal(u"same", u"Same"), 0);
}

} // namespace
