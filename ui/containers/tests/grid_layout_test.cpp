// The grid engine on dialogs from resource text whose children are 40 by 20 test-class components:
// strip sizes after sizing and placement, the children's boxes, and the engine's messages. Expected
// sizes follow from the children's sizes, the strip weights and the target, worked out in each row.
#include "ui/containers/grid_layout.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui_testing::component;

// One attribute written straight on a child (or on the dialog, for an empty name) before a run.
struct Change {
    const char* child;
    int attribute;
    int value;
};

struct Box {
    const char* child;
    int x, y, width, height;
};

struct Step {
    std::vector<Change> changes;
    int mode;
    int width, height;
    std::vector<int> columns, rows; // strip sizes after the run
    std::vector<Box> boxes;         // children's geometry after a placement
    // After sizing: the dialog's _Width, _Height, _MinWidth, _MinHeight; empty to skip.
    std::vector<int> dialog_size = {};
    std::vector<Change> after = {}; // attribute values after the run
    const char* resized = "";       // the child a placement stopped at
};

struct Case {
    const char* what;
    const char* children;
    const char* resources; // the dialog's Resources: its Layout and attribute lines
    std::vector<Step> steps;
    const char* message = ""; // a message the runs must write
};

std::vector<int> StripSizes(const GridStrip* strip) {
    std::vector<int> sizes;
    for (int i = 0; strip != nullptr && i < strip->count; ++i) {
        sizes.push_back(strip->elements[i].geometry[1]);
    }
    return sizes;
}

std::vector<int> Geometry(DBHandle key) {
    return {_ui_attr_int_or(key, uiattr::k_X, 0), _ui_attr_int_or(key, uiattr::k_Y, 0),
            _ui_attr_int_or(key, uiattr::k_Width, 0), _ui_attr_int_or(key, uiattr::k_Height, 0)};
}

constexpr int W = uiattr::k_InitWidth;
constexpr int H = uiattr::k_InitHeight;
constexpr int MinW = uiattr::k_MinWidth;
constexpr int Shown = uiattr::kVisible;
constexpr int kHaveChildResized = 602;

// Natural sizes as placement reads them; sizing also reads the current size of children that cannot
// reduce, so the rows that size give their children CanReduceWidth.
const Case kCases[] = {
    {"a grid of no rows sizes to 0 and places nothing",
     "(Label a)",
     "(.Layout (Grid (Rows) (Cols 1)))",
     {{{}, UI_LAYOUT_SIZE, 0, 0, {0}, {}, {}, {0, 0, 0, 0}},
      {{}, UI_LAYOUT_PLACE, 100, 100, {100}, {}, {}, {}, {{"a", uiattr::k_X, UI_UNPLACED}}}}},
    {"target 0 leaves every strip at its natural size",
     "(Label a) (Label b) (Label c) (Label d)",
     "(.Layout (Grid (Rows 1 2) (Cols 1 2) a b c d))",
     {{{},
       UI_LAYOUT_PLACE,
       0,
       0,
       {40, 40},
       {20, 20},
       {{"a", 0, 0, 40, 20}, {"b", 40, 0, 40, 20}, {"c", 0, 20, 40, 20}, {"d", 40, 20, 40, 20}}}}},
    {"10 extra pixels over weights 1 and 2 give 3 and 6, the odd one to the first",
     "(Label a) (Label b) (Label c) (Label d)",
     "(.Layout (Grid (Rows 1 2) (Cols 1 2) a b c d))",
     {{{}, UI_LAYOUT_PLACE, 90, 50, {44, 46}, {24, 26}, {{"a", 2, 2, 40, 20}, {"d", 47, 27, 40, 20}}}}},
    {"extra width without a stretchable column stays after the last column",
     "(Label a) (Label b)",
     "(.Layout (Grid (Rows 1) (Cols 0 0) a b))",
     {{{}, UI_LAYOUT_PLACE, 100, 20, {40, 40}, {20}, {{"b", 40, 0, 40, 20}}}}},
    // Natural 80, minimum 20 + 30 = 50; 66 is 16 above it, shared by slack 20 and 10: 10 and 5, the
    // odd pixel to the first.
    {"a target between minimum and natural shrinks by slack",
     "(Label a) (Label b)",
     "(.Layout (Grid (Rows 1) (Cols 1 1) a b))",
     {{{{"a", MinW, 20}, {"b", MinW, 30}},
       UI_LAYOUT_PLACE,
       66,
       20,
       {31, 35},
       {20},
       {{"a", 0, 0, 31, 20}, {"b", 31, 0, 35, 20}}}}},
    {"a target below the minimum sets every strip to its minimum",
     "(Label a) (Label b)",
     "(.Layout (Grid (Rows 1) (Cols 1 1) a b))",
     {{{{"a", MinW, 20}, {"b", MinW, 30}}, UI_LAYOUT_PLACE, 40, 20, {20, 30}, {20}, {{"b", 20, 0, 30, 20}}}}},
    {"GridFixedColumns makes every column as wide as the widest",
     "(Label a) (Label b)",
     "(.Layout (Grid (Rows 1) (Cols 0 0) a b))",
     {{{{"", uiattr::kGridFixedColumns, 1}, {"a", W, 70}, {"a", uiattr::k_Width, 70}},
       UI_LAYOUT_SIZE,
       0,
       0,
       {70, 70},
       {20},
       {},
       {140, 20, 80, 20}}}},
    // Excess 100 - 80 = 20 over weights 1 and 2: 6 and 13, the odd pixel to the first.
    {"a spanning child wider than its columns widens them by weight",
     "(Label a) (Label b) (Label c)",
     "(.Layout (Grid (Rows 1 1) (Cols 1 2) (Size 1 2) a b c))",
     {{{{"a", W, 100}}, UI_LAYOUT_PLACE, 0, 0, {47, 53}, {20, 20}, {{"a", 0, 0, 100, 20}}}}},
    {"a spanning child over fixed columns splits its excess equally, the odd pixel first",
     "(Label a) (Label b) (Label c)",
     "(.Layout (Grid (Rows 1 1) (Cols 0 0) (Size 1 2) a b c))",
     {{{{"a", W, 101}}, UI_LAYOUT_PLACE, 0, 0, {51, 50}, {20, 20}, {{"c", 56, 20, 40, 20}}}}},
    // The test class holds no Mapped: without Visible it is hidden.
    {"a row whose only child is hidden has height 0 and stretches again once shown",
     "(Label a) (Label b)",
     "(.Layout (Grid (Rows 1 1) (Cols 1) a b))",
     {{{{"b", Shown, 0}}, UI_LAYOUT_PLACE, 40, 60, {40}, {60, 0}, {{"a", 0, 20, 40, 20}}},
      {{{"b", Shown, 1}}, UI_LAYOUT_PLACE, 40, 60, {40}, {30, 30}, {{"b", 0, 35, 40, 20}}}}},
    {"an empty stretchable row takes its share",
     "(Label a)",
     "(.Layout (Grid (Rows 1 1) (Cols 1) a))",
     {{{}, UI_LAYOUT_PLACE, 40, 60, {40}, {40, 20}, {{"a", 0, 10, 40, 20}}}}},
    // Column 50 grown to 61: 11 spare pixels beside each child.
    {"a child narrower than its box is centred, right-aligned or stretched by its attachments",
     "(Label a) (Label b) (Label c)",
     "(.Layout (Grid (Rows 0 0 0) (Cols 1) a b c)) (b.AttachRight True) (c.AttachLeft True)"
     " (c.AttachRight True)",
     {{{{"a", W, 50}, {"b", W, 50}, {"c", W, 50}},
       UI_LAYOUT_PLACE,
       61,
       60,
       {61},
       {20, 20, 20},
       {{"a", 5, 0, 50, 20}, {"b", 11, 20, 50, 20}, {"c", 0, 40, 61, 20}}}}},
    {"a child that cannot reduce keeps its current width as its natural width when sized",
     "(Label a) (Label b)",
     "(.Layout (Grid (Rows 1 1) (Cols 1) a b))",
     {{{{"a", uiattr::k_Width, 70}, {"b", uiattr::k_Width, 70}, {"b", uiattr::kCanReduceWidth, 1}},
       UI_LAYOUT_SIZE,
       0,
       0,
       {70},
       {20, 20},
       {},
       {70, 40, 40, 40},
       {{"a", W, 70}, {"b", W, 40}}}}},
    // The dialog's 3 on both sides; b's own 7 replaces the leading 3 only.
    {"the container's offsets apply to every child and a child's own replaces one side",
     "(Label a) (Label b)",
     "(.Layout (Grid (Rows 1) (Cols 0 0) a b)) (.HorzOffset 3) (b.LeftOffset 7)",
     {{{}, UI_LAYOUT_PLACE, 0, 0, {46, 50}, {20}, {{"a", 3, 0, 40, 20}, {"b", 53, 0, 40, 20}}}}},
    {"a container without a grid is told so and answers 0",
     "(Label a)",
     "",
     {{{}, UI_LAYOUT_PLACE, 100, 100, {}, {}, {}}},
     "resize_layout: no grid specified for"},
    // 3 x 20000 passes 32767: the total and the third column's origin clamp instead of wrapping.
    {"strips summing past 32767 clamp",
     "(Label a) (Label b) (Label c)",
     "(.Layout (Grid (Rows 1) (Cols 0 0 0) a b c))",
     {{{{"a", W, 20000}, {"b", W, 20000}, {"c", W, 20000}},
       UI_LAYOUT_PLACE,
       0,
       0,
       {20000, 20000, 20000},
       {20},
       {{"b", 20000, 0, 20000, 20}, {"c", 32767, 0, 20000, 20}}},
      {{{"a", uiattr::kCanReduceWidth, 1},
        {"b", uiattr::kCanReduceWidth, 1},
        {"c", uiattr::kCanReduceWidth, 1}},
       UI_LAYOUT_SIZE,
       0,
       0,
       {20000, 20000, 20000},
       {20},
       {},
       {32767, 20, 120, 20}}}},
    {"a child that makes the container re-lay out stops the placement of its grid level",
     "(Label a) (Label b)",
     "(.Layout (Grid (Rows 1) (Cols 1 1) a b))",
     {{{{"b", uiattr::k_X, UI_UNPLACED}, {"", kHaveChildResized, 1}},
       UI_LAYOUT_PLACE,
       80,
       20,
       {40, 40},
       {20},
       {{"a", 0, 0, 40, 20}},
       {},
       {{"b", uiattr::k_X, UI_UNPLACED}},
       "a"}}},
};

class GridEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.level = 0;
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
    }
};

TEST_F(GridEngine, SizesAndPlacesByTheTable) {
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A device of a name read once keeps its resource: each case has its own.
        const std::string name = "g" + std::to_string(++number);
        const auto child = [&name](const char* child) { return component(name, *child != 0 ? child : name); };
        ASSERT_EQ(ui_testing::create_device(name, "(Dialog " + name + " (Components " + c.children +
                                                      ") (Resources " + c.resources + "))"),
                  0);
        const DBHandle dialog = child("");
        ::testing::internal::CaptureStderr();
        for (size_t s = 0; s < c.steps.size(); ++s) {
            const Step& step = c.steps[s];
            SCOPED_TRACE("step " + std::to_string(s + 1));
            for (const Change& change : step.changes) {
                ASSERT_EQ(_ui_attr_modify(child(change.child), change.attribute, change.value, 0), 0)
                    << change.child;
            }
            DBHandle resized = dialog;
            EXPECT_EQ(resize_layout(dialog, step.mode, 0, 0, step.width, step.height, &resized), 0);
            if (const Grid* grid = _ui_krn_layout_grid(dialog)) {
                EXPECT_EQ(StripSizes(grid->cols), step.columns);
                EXPECT_EQ(StripSizes(grid->rows), step.rows);
            }
            if (step.mode == UI_LAYOUT_PLACE && _ui_krn_layout_grid(dialog) != nullptr) {
                EXPECT_EQ(resized, *step.resized != 0 ? child(step.resized) : DB_NULL_HANDLE);
            }
            for (const Change& value : step.after) {
                EXPECT_EQ(_ui_attr_int_or(child(value.child), value.attribute, 0), value.value)
                    << value.child << " " << value.attribute;
            }
            for (const Box& box : step.boxes) {
                EXPECT_EQ(Geometry(child(box.child)), (std::vector<int>{box.x, box.y, box.width, box.height}))
                    << box.child;
            }
            if (!step.dialog_size.empty()) {
                EXPECT_EQ((std::vector<int>{_ui_attr_int_or(dialog, uiattr::k_Width, 0),
                                            _ui_attr_int_or(dialog, uiattr::k_Height, 0),
                                            _ui_attr_int_or(dialog, uiattr::k_MinWidth, 0),
                                            _ui_attr_int_or(dialog, uiattr::k_MinHeight, 0)}),
                          step.dialog_size);
            }
        }
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// A cell naming no child is skipped with a message and counts as hidden; an axis other than 0 and 1,
// and a grid nested past the depth a grid may have, fail the run, which _ui_adjust_layout reports.
TEST_F(GridEngine, ReportsWhatItCannotLayOut) {
    ASSERT_EQ(ui_testing::create_device("bad", "(Dialog bad (Components (Label a) (Label b) (Label b_1))"
                                               " (Resources (.Layout (Grid (Rows 1) (Cols 1 1) a b))))"),
              0);
    const DBHandle dialog = component("bad", "bad");
    Grid* grid = _ui_krn_layout_grid(dialog);
    ASSERT_NE(grid, nullptr);
    // The cells now name a_1, which is missing, and b_1.
    _ui_grid_suffix_names(dialog, grid, '_', "1");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(resize_layout(dialog, UI_LAYOUT_PLACE, 0, 0, 100, 20, nullptr), 0);
    EXPECT_EQ(distribute_strips(dialog, grid, 2, 0, UI_GRID_NATURAL, 1), -1);
    std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("set_children_size_posn: Failed to get component from cell"), std::string::npos)
        << messages;
    // The missing child's column is empty of shown children: the other one takes all 60 extra pixels.
    EXPECT_EQ(StripSizes(grid->cols), (std::vector<int>{0, 100}));
    EXPECT_EQ(Geometry(component("bad", "b_1")), (std::vector<int>{30, 0, 40, 20}));

    Grid* deep = nullptr;
    ASSERT_EQ(_ui_grid_insert_sub_grid(&deep, "level", 0, 0, 1, 1, 1, 1), 0);
    Grid* inner = deep;
    for (int level = 0; level <= kGridMaxDepth; ++level) {
        inner = static_cast<Grid*>(inner->cells[0].content);
        ASSERT_EQ(_ui_grid_insert_sub_grid(&inner, "level", 0, 0, 1, 1, 1, 1), 0);
    }
    _ui_free_grid(grid);
    ASSERT_NE(db_modify_value_by_name(dialog, uiattr::kLayout, &deep, 0), 0);
    ::testing::internal::CaptureStderr();
    _ui_adjust_layout(dialog, UI_LAYOUT_PLACE, 0, 0, 100, 20, nullptr);
    messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("_ui_adjust_layout: can't adjust layout"), std::string::npos) << messages;
    ASSERT_EQ(ui_testing::destroy_device("bad"), 0);
}

} // namespace
