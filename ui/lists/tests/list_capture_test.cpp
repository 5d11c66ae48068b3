// A capture of a List or a Table (its picture drawn into a bitmap of its own, as an application asks
// for one) shows what the screen shows of it: frame, scroll bar, header and rows at their places.
#include "ui/testing/fixture.h"

#include "platform/win/test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

namespace win = plat::win;

TEST(ListCaptures, AListAndATableCapturedShowWhatTheScreenShows) {
    ASSERT_TRUE(ui_testing::start());
    const std::string device = "listcaptured";
    ASSERT_EQ(ui_testing::create_device(
                  device,
                  "(Dialog listcaptured (Components (List fruits) (Table grid))"
                  " (Resources (.Layout (Grid (Rows 1) (Cols 1 1) fruits grid))"
                  " (fruits.Names \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\")"
                  " (fruits.Labels \"apple\" \"banana\" \"cherry\" \"damson\" \"elder\" \"fig\" \"grape\")"
                  " (fruits.VisibleRows 4) (fruits.Columns 10)"
                  " (grid.RowNames \"r0\" \"r1\" \"r2\") (grid.ColumnNames \"c0\" \"c1\")"
                  " (grid.ColumnLabels \"Name\" \"Size\") (grid.ColumnWidths 5 5) (grid.ShowGrid True)"
                  " (grid.Labels \"apple\t4\" \"pear\t2\" \"plum\t9\") (grid.VisibleRows 2) (grid.Columns 16)))"),
              0);
    ui_testing::run_until_idle();
    for (const char* name : {"fruits", "grid"}) {
        const win::test::Image shown = ui_testing::on_screen(ui_testing::component(device, name));
        ASSERT_GT(shown.width, 0) << name;
        const win::test::Image captured = ui_testing::capture(device, name);
        ASSERT_EQ(captured.rgba.size(), shown.rgba.size()) << name;
        int differing = 0;
        for (size_t i = 0; i < shown.rgba.size(); i += 4) {
            const auto pixel = captured.rgba.begin() + int64_t(i);
            differing += std::equal(pixel, pixel + 3, shown.rgba.begin() + int64_t(i)) ? 0 : 1;
        }
        // The frame's edge lines are drawn a shade apart; rows, header and bar fall on the screen's.
        EXPECT_LT(differing, int(shown.rgba.size() / 4 / 20))
            << name << ": pixels of the capture that differ from the screen";
    }
    ui_testing::destroy_device(device);
}

} // namespace
