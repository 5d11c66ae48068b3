// The DrawingArea in a dialog with the native layer: its sizes and content-size operations, the
// refused and computed attributes, and its free-placed children (views, stacking order, attachments,
// the child operations and their failures).
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/operations.h"
#include "ui/native/views.h"
#include "ui/surfaces/surface_children.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

enum : int {
    kAddComponent = 2053,
    kDeleteComponent = 2085,
    kReparentComponent = 2368,
    kSetComponentMinSize = 2275,
    kGetContentSize = 2077,
    kSetContentSize = 2078,
    kSetContentMinSize = 2082,
};

std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

int Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

uiView* FirstView(DBHandle component) {
    void** parts = nullptr;
    return _ui_attr_retrieve(component, k_ClassParts, &parts) >= 0 && parts != nullptr
               ? static_cast<uiView*>(parts[0])
               : nullptr;
}

int FrameWidth(DBHandle area) {
    int32_t m[4] = {};
    _ui_style_get_margins(std::max(0, Int(area, k_StyleID)), 192, m);
    return m[0] + m[2];
}

class DrawingAreaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        if (device_ != "none") {
            ui_testing::destroy_device(device_);
        }
        device_ = "none";
    }

    DBHandle Make(const std::string& resources = "") {
        // Parsed resources are kept by device name: each dialog gets a name of its own.
        static int made = 0;
        if (device_ != "none") {
            ui_testing::destroy_device(device_);
        }
        device_ = "d" + std::to_string(++made);
        const std::string text = "(Dialog " + device_ + " (Components (DrawingArea area) (PushButton elsewhere))"
                                 " (Resources (.Layout (Grid (Rows 1 1) (Cols 1) area elsewhere))" +
                                 resources + "))";
        EXPECT_EQ(ui_testing::create_device(device_, text), 0);
        ui_testing::run_until_idle();
        return ui_testing::component(device_, "area");
    }
    DBHandle Named(const char* name) const { return ui_testing::component(device_, name); }
    std::string device_ = "none";
    using Pairs = std::vector<std::pair<int, intptr_t>>;
    DBHandle Add(DBHandle area, const char* name, const char* class_name, Pairs pairs = {}) {
        pairs.resize(4, {0, 0});
        EXPECT_EQ(_ui_krn_do_operation_v(area, kAddComponent, name, class_name, pairs[0].first, pairs[0].second,
                                         pairs[1].first, pairs[1].second, pairs[2].first, pairs[2].second,
                                         pairs[3].first, pairs[3].second, 0),
                  0)
            << name;
        ui_testing::run_until_idle();
        return db_subkey_by_name(area, name);
    }
};

// A new area prefers its drawing size of 100 x 100 with the frame's margins around it, or none.
TEST_F(DrawingAreaTest, PrefersItsDrawingSizePlusTheFrame) {
    struct Case {
        const char* resources;
        bool decorated;
    } const cases[] = {{"", true}, {" (area.Decorated False)", false}};
    for (const Case& c : cases) {
        const DBHandle area = Make(c.resources);
        ASSERT_NE(area, DB_NULL_HANDLE);
        ui_krn_size preferred{};
        ui_krn_size minimum{};
        ASSERT_EQ(_ui_krn_get_size(area, &preferred, &minimum), 0);
        const int frame = c.decorated ? FrameWidth(area) : 0;
        if (c.decorated) {
            EXPECT_GT(frame, 0);
        }
        EXPECT_EQ(preferred.width, 100 + frame) << c.resources;
        EXPECT_EQ(Int(area, k_Width), 100 + frame) << c.resources;
        int width = 0;
        int height = 0;
        ASSERT_EQ(_ui_krn_do_operation_v(area, kGetContentSize, &width, &height), 0);
        EXPECT_EQ(width, 100);
        EXPECT_EQ(height, 100);
    }
}

// The content size is kept at its minimum; a negative value keeps the current one; the component
// minimum changes only the dimension given.
TEST_F(DrawingAreaTest, ContentSizeKeepsTheMinimumAndUnsetDimensions) {
    struct Case {
        int min_width, width, height;
        int want_width, want_height;
    } const cases[] = {
        {80, 50, -1, 80, 100},
        {80, 120, 60, 120, 60},
        {-1, -1, -1, 100, 100},
        {-1, 40, 30, 40, 30},
    };
    for (const Case& c : cases) {
        const DBHandle area = Make(" (area.DrawingMinWidth " + std::to_string(c.min_width) + ")");
        ASSERT_EQ(_ui_krn_do_operation_v(area, kSetContentSize, c.width, c.height), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(area, kDrawingWidth), c.want_width) << c.width;
        EXPECT_EQ(Int(area, kDrawingHeight), c.want_height) << c.height;
        EXPECT_EQ(Int(area, kDrawingMinWidth), c.min_width);
    }
    const DBHandle area = Make(" (area.DrawingMinWidth 20)");
    ASSERT_EQ(_ui_krn_do_operation_v(area, kSetComponentMinSize, -1, 30), 0);
    EXPECT_EQ(Int(area, kDrawingMinWidth), 20);
    EXPECT_EQ(Int(area, kDrawingMinHeight), 30);
}

// A content minimum above the current size grows the area to it, frame included; one below only
// becomes the new minimum.
TEST_F(DrawingAreaTest, ContentMinimumGrowsTheAreaWhenLarger) {
    struct Case {
        int min_width;
        int want_drawing_width;
    } const cases[] = {{150, 150}, {60, 100}};
    for (const Case& c : cases) {
        const DBHandle area = Make();
        const int frame = FrameWidth(area);
        ASSERT_EQ(_ui_krn_do_operation_v(area, kSetContentMinSize, c.min_width, -1), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(area, k_MinWidth), c.min_width + frame) << c.min_width;
        EXPECT_EQ(Int(area, k_Width), c.want_drawing_width + frame) << c.min_width;
        EXPECT_EQ(Int(area, kDrawingWidth), c.want_drawing_width) << c.min_width;
    }
}

// Calls into the image table for the names a test gives, in order.
std::vector<std::string> image_calls;
bool Watched(const char* name) {
    static const std::vector<std::string> kNames = {"one", "two", "hand", "no"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}
int RecordLoad(const char* name, int) {
    if (Watched(name)) {
        image_calls.push_back("image " + std::string(name));
    }
    return -1;
}
int RecordCursorLoad(const char* name, int) {
    if (Watched(name)) {
        image_calls.push_back("cursor " + std::string(name));
    }
    return -1;
}
int RecordDestroy(const char* name) {
    if (Watched(name)) {
        image_calls.push_back("release " + std::string(name));
    }
    return -1;
}

// A new area loads the images of Images and its cursors (unnamed ones passed over); destroying it
// releases the images last first, then the cursors.
TEST_F(DrawingAreaTest, ImagesAndCursorsAreLoadedAtCreationAndReleasedByNameAtDestruction) {
    const ui_image_hooks* installed = _ui_image_get_hooks();
    ASSERT_NE(installed, nullptr);
    ui_image_hooks hooks = *installed;
    hooks.load = RecordLoad;
    hooks.cursor_load = RecordCursorLoad;
    hooks.find = [](const char*) { return uint32_t(0); };
    hooks.destroy_by_name = RecordDestroy;
    image_calls.clear();
    _ui_image_set_hooks(&hooks);
    Make(" (area.Images \"one\" \"two\") (area.Cursor \"hand\") (area.DragCursor \"\")"
         " (area.IllegalDragCursor \"no\")");
    const std::vector<std::string> loaded = image_calls;
    image_calls.clear();
    ui_testing::destroy_device(device_);
    device_ = "none";
    const std::vector<std::string> released = image_calls;
    _ui_image_set_hooks(installed);
    EXPECT_EQ(loaded, (std::vector<std::string>{"image one", "image two", "cursor hand", "cursor no"}));
    EXPECT_EQ(released, (std::vector<std::string>{"release two", "release one", "release hand", "release no"}));
}

TEST_F(DrawingAreaTest, NakedWindowIsRefusedButMadeOnInquiry) {
    const DBHandle area = Make();
    EXPECT_EQ(_ui_krn_modify(area, k_NakedWindow, intptr_t(1), 0), -1);
    void* window = nullptr;
    ASSERT_EQ(_ui_krn_inquire(area, k_NakedWindow, &window, 0), 0);
    EXPECT_NE(window, nullptr);
    void* again = nullptr;
    ASSERT_EQ(_ui_krn_inquire(area, k_NakedWindow, &again, 0), 0);
    EXPECT_EQ(again, window);
}

// Turning the frame off takes its margins from the outer size; the drawing keeps its size.
TEST_F(DrawingAreaTest, DecoratedOffShrinksTheOuterSizeOnly) {
    const DBHandle area = Make();
    const int frame = FrameWidth(area);
    const int outer = Int(area, k_Width);
    ASSERT_EQ(_ui_krn_modify(area, kDecorated, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(area, k_Width), outer - frame);
    EXPECT_EQ(Int(area, kDrawingWidth), 100);
    EXPECT_EQ(Int(area, kDrawingHeight), 100);
}

// A simple component gets a view of its own inside the content view; a container's views go
// straight into the content view.
TEST_F(DrawingAreaTest, SimpleChildrenGetAViewOfTheirOwnContainersDoNot) {
    const DBHandle area = Make();
    const DBHandle button = Add(area, "b", "PushButton");
    const DBHandle box = Add(area, "box", "Layout");
    ASSERT_NE(button, DB_NULL_HANDLE);
    ASSERT_NE(box, DB_NULL_HANDLE);
    uiView* content = surface_content_view(area);
    SurfaceChildViews* views = surface_child_views(area);
    ASSERT_NE(content, nullptr);
    ASSERT_NE(views, nullptr);
    const int b = surface_child_position(area, button);
    ASSERT_LT(b, int(views->views.size()));
    uiView* own = views->views[b];
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->parent, content);
    ASSERT_NE(FirstView(button), nullptr);
    EXPECT_EQ(FirstView(button)->parent, own);
    ASSERT_NE(FirstView(box), nullptr);
    EXPECT_EQ(FirstView(box)->parent, content);
    const int l = surface_child_position(area, box);
    EXPECT_TRUE(l >= int(views->views.size()) || views->views[l] == nullptr);

    // Moving the Layout out to the dialog leaves the button's view in place and takes the Layout's
    // stacking entry.
    ASSERT_EQ(_ui_krn_do_operation_v(Named(device_.c_str()), kReparentComponent, "box", 0), 0);
    EXPECT_EQ(db_parent_key(box), Named(device_.c_str()));
    EXPECT_EQ(views->views[surface_child_position(area, button)], own);
    const std::vector<DBHandle>& stacked = surface_stacking_order(area);
    EXPECT_EQ(std::count(stacked.begin(), stacked.end(), box), 0);

    // Deleting the button takes its view and its stacking entry with it.
    ASSERT_EQ(_ui_krn_do_operation_v(area, kDeleteComponent, "b"), 0);
    EXPECT_EQ(db_subkey_by_name(area, "b"), DB_NULL_HANDLE);
    const std::vector<DBHandle>& order = surface_stacking_order(area);
    EXPECT_EQ(std::count(order.begin(), order.end(), button), 0);
}

// AlwaysOnTop children lead the stacking order; an AlwaysAbove child stands right above the sibling
// it names.
TEST_F(DrawingAreaTest, StackingOrderHonoursAlwaysOnTopAndAlwaysAbove) {
    const DBHandle area = Make();
    const DBHandle a = Add(area, "a", "Label");
    const DBHandle b = Add(area, "b", "Label");
    const DBHandle top = Add(area, "top", "Label", {{kAlwaysOnTop, 1}});
    const DBHandle c = Add(area, "c", "Label");
    std::vector<DBHandle> order = surface_stacking_order(area);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], top);
    EXPECT_EQ(order[1], c);
    // "a" asks to stand above "c", which stands above it: it moves in front of "c".
    ASSERT_EQ(_ui_krn_modify(a, kAlwaysAbove, intptr_t("c"), 0), 0);
    EXPECT_EQ(drawarea_list_child(area, a, true), top);
    order = surface_stacking_order(area);
    EXPECT_EQ(order, (std::vector<DBHandle>{top, a, c, b}));
    // "c" names "b", which already stands below it: it stays.
    ASSERT_EQ(_ui_krn_modify(c, kAlwaysAbove, intptr_t("b"), 0), 0);
    drawarea_list_child(area, c, true);
    order = surface_stacking_order(area);
    EXPECT_LT(std::find(order.begin(), order.end(), c) - order.begin(),
              std::find(order.begin(), order.end(), b) - order.begin());
}

// Attached left and right with offsets 10 and 20 inside 200 pixels: x 10 and width 170, unless the
// child's minimum width is larger.
TEST_F(DrawingAreaTest, AttachmentsStretchAChildDownToItsMinimum) {
    struct Case {
        int min_width;
        int want_width;
    } const cases[] = {{0, 170}, {190, 50}};
    for (const Case& c : cases) {
        const DBHandle area =
            Make(" (area.DrawingWidth 200) (area.Decorated False) (area.UseAttachments True) (area.UseOffsets True)"
                 " (area.HighDPIEnabled True)");
        const DBHandle child =
            Add(area, "s", "DrawingArea", {{kLeftOffset, 10}, {kRightOffset, 20}, {kAttachLeft, 1}, {kAttachRight, 1}});
        ASSERT_NE(child, DB_NULL_HANDLE);
        _ui_attr_modify(child, k_MinWidth, c.min_width, 0);
        const ui_krn_size size{50, 20};
        ASSERT_EQ(_ui_krn_child_resize(child, const_cast<ui_krn_size*>(&size)), 0);
        EXPECT_EQ(Int(child, k_X), 10);
        EXPECT_EQ(Int(child, k_Width), c.want_width) << c.min_width;
    }
}

// When the area grows, a child attached right keeps its distance from the right edge and one
// attached on both sides widens with it.
TEST_F(DrawingAreaTest, ResizeMovesAndStretchesAttachedChildren) {
    const DBHandle area = Make(" (area.Decorated False) (area.UseAttachments True) (area.UseOffsets True)"
                               " (area.HighDPIEnabled True)");
    const DBHandle right = Add(area, "r", "DrawingArea", {{kRightOffset, 10}, {kAttachRight, 1}});
    const DBHandle both =
        Add(area, "w", "DrawingArea", {{kLeftOffset, 5}, {kRightOffset, 5}, {kAttachLeft, 1}, {kAttachRight, 1}});
    ASSERT_NE(right, DB_NULL_HANDLE);
    ASSERT_NE(both, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_krn_do_operation_v(area, kSetContentSize, 300, -1), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(Int(area, kDrawingWidth), 300);
    EXPECT_EQ(Int(right, k_X) + Int(right, k_Width), 290);
    EXPECT_EQ(Int(both, k_X), 5);
    EXPECT_EQ(Int(both, k_Width), 290);
}

// SizeByContents: the area's preferred width takes in a child's initial width with its offsets.
TEST_F(DrawingAreaTest, SizeByContentsTakesInTheChildren) {
    const DBHandle area = Make(" (area.Decorated False) (area.SizeByContents True) (area.UseOffsets True)"
                               " (area.HighDPIEnabled True)");
    const DBHandle child = Add(area, "c", "DrawingArea", {{kLeftOffset, 10}, {kRightOffset, 20}});
    ASSERT_NE(child, DB_NULL_HANDLE);
    _ui_attr_modify(child, k_InitWidth, 250, 0);
    ui_krn_size preferred{};
    ui_krn_size minimum{};
    ASSERT_EQ(_ui_krn_get_size(area, &preferred, &minimum), 0);
    EXPECT_EQ(preferred.width, 280);
    // The child kept its own initial height (its drawing and frame), taller than the area.
    EXPECT_EQ(preferred.height, std::max(100, Int(child, k_InitHeight)));
    EXPECT_GT(Int(child, k_InitHeight), 100);
}

// The child operations' failures: each reported, each -1 (a refused class too, where it would
// otherwise look like a success).
TEST_F(DrawingAreaTest, ChildOperationFailuresAreReported) {
    const DBHandle area = Make();
    struct Case {
        int operation;
        const char* name;
        const char* message;
    } const cases[] = {
        {kReparentComponent, device_.c_str(), "not allowed as child of DrawingArea"},
        {kReparentComponent, "nobody", "DrawingArea ReparentComponent: Could not find component named <nobody>"},
        {kReparentComponent, nullptr, "DrawingArea ReparentComponent: Component name is NULL"},
        {kDeleteComponent, "nobody", "DrawingArea DeleteComponent: Could not find component named <nobody>"},
        {kDeleteComponent, nullptr, "DrawingArea DeleteComponent: Component name is NULL"},
        {kDeleteComponent, "elsewhere", "failed to destroy component instance of PushButton under"},
        {kAddComponent, nullptr, "DrawingArea AddComponent: New component name is NULL"},
        {kAddComponent, "child", "DrawingArea AddComponent: New component class is NULL"},
    };
    for (const Case& c : cases) {
        const std::string text =
            Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(area, c.operation, c.name, 0, 0), -1) << c.message; });
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
    EXPECT_NE(Named("elsewhere"), DB_NULL_HANDLE);
    EXPECT_EQ(db_parent_key(Named("elsewhere")), Named(device_.c_str()));
    // A class the surfaces accept moves.
    ASSERT_EQ(_ui_krn_do_operation_v(area, kReparentComponent, "elsewhere", 0), 0);
    EXPECT_EQ(db_parent_key(Named("elsewhere")), area);
}

// _LastEnteredItem names a child by its position; an unknown or empty name clears it.
TEST_F(DrawingAreaTest, LastEnteredItemFollowsTheChildPosition) {
    const DBHandle area = Make();
    Add(area, "first", "Label");
    Add(area, "second", "Label");
    struct Case {
        const char* name;
        int selection;
        const char* read_back;
    } const cases[] = {{"second", 1, "second"}, {"first", 0, "first"}, {"", -1, ""}, {"nobody", -1, ""}};
    for (const Case& c : cases) {
        ASSERT_EQ(_ui_krn_modify(area, k_LastEnteredItem, intptr_t(c.name), 0), 0) << c.name;
        EXPECT_EQ(Int(area, k_MenuSelection), c.selection) << c.name;
        char* name = nullptr;
        ASSERT_EQ(_ui_krn_inquire(area, k_LastEnteredItem, &name, 0), 0);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.read_back);
        freemem(name); // a copy for the caller
    }
}

TEST_F(DrawingAreaTest, RectangleIsReadableOnlyOnceSet) {
    const DBHandle area = Make();
    int32_t rect[4] = {};
    std::string text = Messages([&] { EXPECT_EQ(_ui_krn_inquire(area, k_Rectangle, rect, 0), -1); });
    EXPECT_NE(text.find("can only inquire attribute"), std::string::npos) << text;
    const int32_t set[4] = {1, 2, 30, 40};
    ASSERT_EQ(_ui_krn_modify(area, k_Rectangle, intptr_t(set), 0), 0);
    ASSERT_EQ(_ui_krn_inquire(area, k_Rectangle, rect, 0), 0);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>(set, set + 4));
}

} // namespace
