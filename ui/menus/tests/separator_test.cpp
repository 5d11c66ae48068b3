// Separator in a dialog from resource text: its size from the style part and its length in average
// characters, and the changes it refuses. The classic look gives its separator parts no size, so
// there is no picture of the groove yet.
#include "ui/testing/fixture.h"

#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/fonts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kSetFontOp = 2121;
constexpr int kHorzSeparatorPart = 159;

class Separators : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device(
                      "s", "(Dialog s (Components (PushButton above) (Separator line) (PushButton below))"
                           " (Resources (.Label \"Lines\") (.Layout (Grid (Rows 1 1 1) (Cols 1) above line below))"
                           " (above.Label \"Above\") (below.Label \"Below\") (line.Length 10)))"),
                  0);
    }
    void TearDown() override { ui_testing::destroy_device("s"); }
    static DBHandle Line() { return ui_testing::component("s", "line"); }
};

TEST_F(Separators, LengthCountsAverageCharactersAndTheHeightIsTheStylePart) {
    ui_font_metrics metrics{0, 0};
    ASSERT_EQ(_ui_font_get_metrics(_ui_krn_font_by_index(0), &metrics), 0);
    ASSERT_GT(metrics.average_width, 0);
    int32_t part[2] = {0, 0};
    ASSERT_EQ(_ui_style_get_part_size(0, kHorzSeparatorPart, part), 0);
    ui_krn_size size{0, 0};
    ASSERT_EQ(_ui_krn_get_inst_methods(Line())->get_size(Line(), &size, nullptr), 0);
    EXPECT_EQ(size.width, 10 * metrics.average_width);
    EXPECT_EQ(size.height, part[1]);
    EXPECT_EQ(_ui_attr_retrieve_int(Line(), uiattr::k_Height), part[1]) << "as laid out";
}

TEST_F(Separators, RefusesUseOffsetsAndFontOrLengthChangesOnceManaged) {
    EXPECT_EQ(ui_modify("s", "line", uiattr::kUseOffsets, 1, 0), -1);
    EXPECT_EQ(ui_modify("s", "line", uiattr::kLength, 4, 0), -1);
    EXPECT_EQ(_ui_attr_retrieve_int(Line(), uiattr::kLength), 10);
    EXPECT_EQ(ui_do_operation("s", "line", kSetFontOp, "dejavu sans", 0, 12.0), -1);
}

} // namespace
