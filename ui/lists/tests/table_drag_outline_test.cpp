// A Table repainted under a drag: the Desktop's inverted outline of the drag is taken off before the
// repaint and put back after it, and only while the drag targets that Table. The Desktop here logs
// its drawing operations instead of drawing, since on the screen the two inversions cancel out.
#include "ui/testing/fixture.h"

#include "ui/kernel/args.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/lists/detail/table.h"
#include "ui/native/base/dnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kFillRects = 2064;

// The fill_rects calls the Desktop received: true for the redraw of its outline (no rectangles, -1).
std::vector<bool> fills;

int DesktopOperation(DBHandle, int operation, ui_krn_args* arguments) {
    if (operation == kFillRects) {
        const void* rects = arguments->next_pointer();
        const int count = arguments->next_int();
        fills.push_back(rects == nullptr && count == -1);
    }
    return 0;
}

int DesktopSetup(DBHandle, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    methods->do_operation = DesktopOperation;
    return 0;
}

TEST(TableDragOutline, TheOutlineIsTakenOffAndPutBackOnlyForTheDragTarget) {
    ui_testing::StartOptions options;
    options.override_class = UI_CLASS_DESKTOP;
    options.override_setup = DesktopSetup;
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("outline",
                                        "(Dialog outline (Components (Table t) (Table u)) (Resources"
                                        " (.Layout (Grid (Rows 1) (Cols 1 1) t u))"
                                        " (t.RowNames \"r0\" \"r1\") (t.ColumnNames \"c0\") (t.Labels \"a\" \"b\")"
                                        " (u.RowNames \"r0\") (u.ColumnNames \"c0\") (u.Labels \"x\")))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle t = ui_testing::component("outline", "t");
    const DBHandle u = ui_testing::component("outline", "u");
    struct Case {
        const char* what;
        DBHandle dragged; // the drag's source and target; null: no drag
        std::vector<bool> fills;
    };
    const Case cases[] = {
        {"no drag", DB_NULL_HANDLE, {}},
        {"a drag over the Table", t, {true, true}},
        {"a drag over the other Table", u, {}},
    };
    for (const Case& c : cases) {
        _ui_dnd_start(c.dragged);
        ASSERT_EQ(_ui_dnd_get_target(), c.dragged) << c.what;
        fills.clear();
        table::table_refresh(t, 2 | 4 | 8);
        EXPECT_EQ(fills, c.fills) << c.what;
        _ui_dnd_start(DB_NULL_HANDLE);
        ui_testing::run_until_idle();
    }
}

} // namespace
