// The DrawingArea's drawing operations in a dialog with the native layer: the counts they refuse,
// the unmanaged area that draws nothing, colours that let the parent's background show, the buffer
// while _Redraw is off, the capture, the text size and the insets of a stretched image.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/native/paint.h"
#include "ui/native/views.h"
#include "ui/surfaces/drawing_area_parts.h"
#include "ui/surfaces/surface_children.h"
#include "ui/surfaces/tests/drawing_area_dialog.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace uiattr;
namespace win = plat::win;

// These tests draw into a small DrawingArea through numbered kernel operations and read single
// pixels back, from the window through Shown or from the off-screen bitmap through Buffered. The
// fixture's Make builds a dialog under a new name and returns the area, Set changes attributes by
// component name, and TearDown destroys whatever device_ names. One table of operations serves
// both the managed and the unmanaged test, so a new entry is checked in both. The foreground
// colour has to be set before an operation draws with it, and pending paints are run off before a
// test that depends on repainting looks at the window. The last test records the application
// callbacks in a shared list to check their order.
enum : int {
    kClearArea = 2055, kCopyArea = 2056, kDrawPoint = 2057, kDrawPoints = 2058, kDrawLine = 2059,
    kDrawLines = 2060, kDrawRect = 2061, kDrawRects = 2062, kFillRect = 2063, kFillRects = 2064,
    kDrawEllipse = 2065, kDrawEllipses = 2066, kFillEllipse = 2067, kFillEllipses = 2068, kDrawImage = 2069,
    kDrawImages = 2070, kDrawString = 2071, kDrawStrings = 2072, kGetStringSize = 2074, kSetFont = 2121, kShadowRect = 2128,
    kShadowRects = 2129, kPolyline = 2144, kDrawArc = 2207, kDrawArcs = 2208, kFillArc = 2209, kFillArcs = 2210,
    kDrawPolygon = 2211, kFillPolygon = 2212, kGradient = 2259, kStretchImage = 2263, kStretchImages = 2264,
    kCaptureSysdep = 2027, kCaptureImage = 2285,
};

// Attribute colours hold red in the lowest byte and blue in the third, with bit 24 set on top:
// 0x10000FF is red and 0x1FF0000 is blue.
constexpr int32_t kRed = 0x10000FF;
constexpr int32_t kGreen = 0x100FF00;
constexpr int32_t kBlue = 0x1FF0000;
// The same colours as At packs them, with red in the highest of three bytes. Compare snapshots
// with these, since 0x10000FF would never match a pixel.
constexpr uint32_t kRedRgb = 0xFF0000;
constexpr uint32_t kGreenRgb = 0x00FF00;
constexpr uint32_t kBlueRgb = 0x0000FF;

// Reads one pixel as 0xRRGGBB and drops the alpha byte. A point outside the image gives 0xDEAD,
// which is none of the colours expected here, so a wrong position fails a colour comparison
// instead of reading beyond the pixels.
uint32_t At(const win::test::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return 0xDEAD;
    }
    // Four bytes a pixel, row after row: point (3, 3) of an image 60 wide starts at byte (3 * 60 +
    // 3) * 4 = 732.
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return uint32_t(image.rgba[i]) << 16 | uint32_t(image.rgba[i + 1]) << 8 | image.rgba[i + 2];
}

// What the window shows at a point of the area's drawing.
uint32_t Shown(DBHandle area, int x, int y) {
    // There is no content view while the area is unmanaged, and the result is then 0xDEAD.
    uiView* content = surface_content_view(area);
    if (content == nullptr) {
        return 0xDEAD;
    }
    // Rewrites x and y in place, from the content view's coordinates to those of the root window,
    // whose client area is what the snapshot holds. They are parameters by value, so the caller's
    // numbers stay as they were.
    _ui_view_translate_coords(nullptr, content, &x, &y);
    uiNativeWindow* window = _ui_view_root_window(content);
    // Each call takes a fresh snapshot of the whole client area, so the result is current, but a
    // loop over many points is slow.
    return window != nullptr ? At(win::test::snapshot_window(window->hwnd, win::test::Area::client), x, y) : 0xDEAD;
}

// Attribute 681 holds the area's off-screen bitmap, null when the area is not double buffered or
// was never managed. The area keeps ownership, so callers here must not delete it.
win::Hbitmap Buffer(DBHandle area) {
    return static_cast<win::Hbitmap>(_ui_attr_retrieve_ptr(area, 681));
}

// Reads the buffer without involving the window, so it shows a drawing that has not reached the
// screen yet.
uint32_t Buffered(DBHandle area, int x, int y) {
    return Buffer(area) != nullptr ? At(win::test::snapshot_bitmap(Buffer(area)), x, y) : 0xDEAD;
}

// The second component of the grid, if any.
std::string Second(const std::string& components) {
    // The closing bracket is part of the search, so only a whole component name matches:
    // "(DrawingArea area) (NakedWindow naked)" gives " naked". The leading space lets Make append
    // the result directly after "area" in the grid's list. A second component with another name
    // has to be added here, or the layout will not mention it.
    for (const char* name : {"other", "naked"}) {
        if (components.find(std::string(" ") + name + ")") != std::string::npos) {
            return std::string(" ") + name;
        }
    }
    return "";
}

// Owns at most one dialog at a time, known by device_. A test that creates its dialog without Make
// must store the name there itself, or TearDown will not destroy it.
class DrawingAreaDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
    }
    // An area of 60 x 40 with a blue background; parsed resources are kept by name, so each dialog
    // gets a name of its own.
    DBHandle Make(const std::string& resources = "", const std::string& more = "",
                  const std::string& components = "(DrawingArea area)", const std::string& rows = "1") {
        // Shared by all tests of the fixture in the process, so a number is not used twice even
        // though each test has its own fixture object.
        static int made = 0;
        // A second call within a test, as in the loops over cases, first destroys the previous
        // dialog. Handles and views taken from that one must not be used afterwards.
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
        device_ = "draw" + std::to_string(++made);
        // The resources argument lands inside the dialog's own Resources list and more follows the
        // closed dialog, which is the place for a further layout such as a NakedWindowLayout.
        // Pieces are joined without separators, so callers begin theirs with a space.
        const std::string text = "(Dialog " + device_ +
                                 " (Components " + components + ") (Resources (.Layout (Grid (Rows " + rows +
                                 ") (Cols 1) area" + Second(components) + "))"
                                 " (area.DrawingWidth 60) (area.DrawingHeight 40) (area.BackgroundColor " +
                                 std::to_string(kBlue) + ")" + resources + "))" + more;
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void and this one returns the handle.
        EXPECT_EQ(ui_testing::create_device(device_, text), 0);
        ui_testing::run_until_idle();
        return ui_testing::component(device_, "area");
    }
    // A failure here ends only this helper and not the calling test; the attribute's number in the
    // message tells which call it was.
    void Set(const char* name, int attribute, intptr_t value) {
        ASSERT_EQ(ui_modify(device_.c_str(), name, attribute, value, 0), 0) << attribute;
    }
    // Name of the dialog to destroy; empty means there is none.
    std::string device_;
};

using Draw = std::function<int(DBHandle)>;
// The name appears in failure messages and also picks out the operations that
// ManagedAreaDrawsEveryOperation exempts from its check for changed pixels.
struct Operation {
    const char* name;
    Draw draw;
};

// Used as points, as the starts of lines and as positions for images and strings. With kThree as
// the ends and a count of 2, the lines run (1, 1) to (2, 2) and (20, 10) to (30, 2).
const win::Point kTwo[2] = {{1, 1}, {20, 10}};
const win::Point kThree[3] = {{2, 2}, {30, 2}, {16, 20}};
// Four numbers a rectangle, x, y, width and height: one of 10 x 10 at (2, 2) and one of 8 x 8 at
// (20, 5). The count passed with it is in rectangles, so 2 and not 8.
const int32_t kRects[8] = {2, 2, 10, 10, 20, 5, 8, 8};
// Eight numbers an arc: the bounding rectangle, then two points. The ellipse in (2, 2, 20, 20) has
// its centre at (12, 12), so (22, 12) is its rightmost point and (12, 2) its topmost, which bounds
// a quarter.
const int32_t kArcs[8] = {2, 2, 20, 20, 22, 12, 12, 2};
const char* const kNames[1] = {"band_image"};
const char16_t* const kTexts[1] = {u"Text"};
// The inner rectangle of a stretched image as x, y, width and height, in the destination's own
// coordinates.
const int32_t kInner[4] = {2, 3, 10, 10};

// Every drawing operation with arguments that draw something.
const std::vector<Operation>& EveryOperation() {
    static const std::vector<Operation> all = {
        {"clear_area", [](DBHandle a) { return _ui_krn_do_operation_v(a, kClearArea); }},
        {"copy_area", [](DBHandle a) { return _ui_krn_do_operation_v(a, kCopyArea, 0, 0, 10, 10, 20, 20); }},
        {"draw_point", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawPoint, 3, 3); }},
        {"draw_points", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawPoints, kTwo, 2); }},
        {"draw_line", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawLine, 1, 1, 30, 30); }},
        {"draw_lines", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawLines, kTwo, kThree, 2); }},
        {"draw_polyline", [](DBHandle a) { return _ui_krn_do_operation_v(a, kPolyline, kThree, 3); }},
        {"draw_polygon", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawPolygon, kThree, 3); }},
        {"fill_polygon", [](DBHandle a) { return _ui_krn_do_operation_v(a, kFillPolygon, kThree, 3); }},
        {"draw_rect", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawRect, 2, 2, 20, 20); }},
        {"draw_rects", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawRects, kRects, 2); }},
        {"fill_rect", [](DBHandle a) { return _ui_krn_do_operation_v(a, kFillRect, 2, 2, 20, 20); }},
        {"fill_rects", [](DBHandle a) { return _ui_krn_do_operation_v(a, kFillRects, kRects, 2); }},
        {"draw_ellipse", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawEllipse, 2, 2, 20, 20); }},
        {"draw_ellipses", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawEllipses, kRects, 2); }},
        {"fill_ellipse", [](DBHandle a) { return _ui_krn_do_operation_v(a, kFillEllipse, 2, 2, 20, 20); }},
        {"fill_ellipses", [](DBHandle a) { return _ui_krn_do_operation_v(a, kFillEllipses, kRects, 2); }},
        {"draw_shadow_rect", [](DBHandle a) { return _ui_krn_do_operation_v(a, kShadowRect, 2, 2, 20, 20); }},
        {"draw_shadow_rects", [](DBHandle a) { return _ui_krn_do_operation_v(a, kShadowRects, kRects, 2); }},
        {"draw_arc", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawArc, 2, 2, 20, 20, 22, 12, 12, 2); }},
        {"draw_arcs", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawArcs, kArcs, 1); }},
        {"fill_arc", [](DBHandle a) { return _ui_krn_do_operation_v(a, kFillArc, 2, 2, 20, 20, 22, 12, 12, 2); }},
        {"fill_arcs", [](DBHandle a) { return _ui_krn_do_operation_v(a, kFillArcs, kArcs, 1); }},
        {"fill_gradient_rect",
         [](DBHandle a) { return _ui_krn_do_operation_v(a, kGradient, 0, 0, 30, 30, 0, kRed, kGreen); }},
        {"draw_image", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawImage, kNames[0], 1, 1, 0); }},
        {"draw_images", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawImages, kNames, kTwo, 1, 0); }},
        {"stretch_image",
         [](DBHandle a) { return _ui_krn_do_operation_v(a, kStretchImage, kNames[0], 0, 0, 20, 30, 2, 3, 10, 10, 0); }},
        {"stretch_images", [](DBHandle a) {
             // The count of 1 covers all three arrays: one name, the first rectangle of kRects and
             // the one inner rectangle.
             return _ui_krn_do_operation_v(a, kStretchImages, kNames, kRects, kInner, 1, 0);
         }},
        {"draw_string", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawString, u"Text", 2, 2); }},
        {"draw_strings", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawStrings, kTexts, kTwo, 1); }},
    };
    return all;
}

// To be called before an operation that draws "band_image". The image is defined on the first call
// only; later calls check the remembered result, so a failed definition is reported in each test
// that needs the image.
void DefineBandImage() {
    static const int defined = drawing_dialog::DefineBandImage();
    ASSERT_EQ(defined, 0);
}

// A count below 1 draws nothing and gives -1, whatever the operation.
TEST_F(DrawingAreaDraw, CountBelowOneDrawsNothing) {
    // Without a buffer the drawing goes straight to the window, so Shown can be read right after
    // an operation with no repaint in between.
    const DBHandle area = Make(" (area.DoubleBuffered False)");
    Set("area", k_FGColor, kRed);
    const uint32_t before = Shown(area, 3, 3);
    // Makes sure the point was really read: if the lookup failed, before would be 0xDEAD and the
    // comparisons below would match it each time.
    ASSERT_EQ(before, kBlueRgb);
    struct Case {
        const char* name;
        Draw draw;
    } const cases[] = {
        {"draw_points 0", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawPoints, kTwo, 0); }},
        {"draw_points -1", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawPoints, kTwo, -1); }},
        {"draw_lines 0", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawLines, kTwo, kThree, 0); }},
        {"fill_rects 0", [](DBHandle a) { return _ui_krn_do_operation_v(a, kFillRects, kRects, 0); }},
        {"fill_polygon 0", [](DBHandle a) { return _ui_krn_do_operation_v(a, kFillPolygon, kThree, 0); }},
        {"draw_strings 0", [](DBHandle a) { return _ui_krn_do_operation_v(a, kDrawStrings, kTexts, kTwo, 0); }},
        {"fill_arcs 0", [](DBHandle a) { return _ui_krn_do_operation_v(a, kFillArcs, kArcs, 0); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.draw(area), -1) << c.name;
        // Point (3, 3) lies inside the first rectangle of kRects, which covers 2 to 11 both ways,
        // so a fill that ignored its count would turn it red.
        EXPECT_EQ(Shown(area, 3, 3), before) << c.name;
    }
    // The same point with a count of one is drawn.
    const win::Point point[1] = {{3, 3}};
    // The counterpart to the refused counts: it proves that this colour and this point do show a
    // drawing when there is one.
    EXPECT_EQ(_ui_krn_do_operation_v(area, kDrawPoints, point, 1), 0);
    EXPECT_EQ(Shown(area, 3, 3), kRedRgb);
}

// An area that is not managed (its dialog made but never managed) answers every drawing operation
// with 0 and makes no buffer.
TEST_F(DrawingAreaDraw, UnmanagedAreaAnswersZeroAndDrawsNothing) {
    DefineBandImage();
    const char kText[] = "(Dialog loose (Components (DrawingArea area)) (Resources (.Layout (Grid (Rows 1) (Cols 1) area))))";
    // Creates the dialog through the API directly and stops there; nothing in this test manages
    // it.
    ASSERT_EQ(ui_create_device_from_string("loose", "loose", kText), 0);
    // Set only once the creation has succeeded, so TearDown has a dialog to destroy.
    device_ = "loose";
    const DBHandle area = ui_testing::component("loose", "area");
    ASSERT_NE(area, DB_NULL_HANDLE);
    ASSERT_NE(_ui_krn_is_managed(area), 1);
    Set("area", k_FGColor, kRed);
    for (const Operation& op : EveryOperation()) {
        // Zero here does not mean that something was drawn. It differs from the -1 for a bad
        // count, so an application may draw before its dialog is up without seeing an error.
        EXPECT_EQ(op.draw(area), 0) << op.name;
        EXPECT_EQ(Buffer(area), nullptr) << op.name;
        EXPECT_EQ(surface_content_view(area), nullptr) << op.name;
    }
}

// The same operations on a managed area all draw and answer 0.
TEST_F(DrawingAreaDraw, ManagedAreaDrawsEveryOperation) {
    DefineBandImage();
    const DBHandle area = Make();
    Set("area", k_FGColor, kRed);
    for (const Operation& op : EveryOperation()) {
        // Each operation starts from an area filled with green. Neither the red of the previous
        // operation nor the blue background is left to hide what the next one draws.
        Set("area", k_FGColor, kGreen);
        ASSERT_EQ(_ui_krn_do_operation_v(area, kFillRect, 0, 0, 60, 40), 0);
        const win::test::Image filled = win::test::snapshot_bitmap(Buffer(area));
        Set("area", k_FGColor, kRed);
        EXPECT_EQ(op.draw(area), 0) << op.name;
        // copy_area is exempt because it copies green onto the same green, which leaves the pixels
        // equal even when it works.
        if (std::string(op.name) != "clear_area" && std::string(op.name) != "copy_area") {
            EXPECT_NE(win::test::snapshot_bitmap(Buffer(area)), filled) << op.name << " changed nothing";
        }
    }
}

// A foreground of 255 fills with what lies under the area: here the picture of the area around it.
TEST_F(DrawingAreaDraw, FillWithoutColourShowsTheParentsBackground) {
    // The inner area has neither frame nor buffer, so its fills land directly in the window, where
    // the red of the outer area lies around it. It sits 10 pixels in from the outer area's left
    // and top.
    const std::string inner = " (DrawingAreaLayout outer (Components (DrawingArea inner)) (Resources"
                              " (.DrawingWidth 80) (.DrawingHeight 60) (.UseAttachments True) (.UseOffsets True) (.BackgroundColor " +
                              std::to_string(kRed) +
                              ") (inner.Decorated False) (inner.DoubleBuffered False) (inner.AttachLeft True) (inner.AttachTop True) (inner.LeftOffset 10)"
                              " (inner.TopOffset 10) (inner.DrawingWidth 40) (inner.DrawingHeight 30)"
                              " (inner.BackgroundColor " +
                              std::to_string(kGreen) + ")))";
    // This test does not go through Make, so it counts for itself; the prefix "parent" keeps its
    // names apart from the "draw" ones.
    static int made = 0;
    device_ = "parent" + std::to_string(++made);
    const std::string text = "(Dialog " + device_ +
                             " (Components (DrawingArea outer)) (Resources (.Layout (Grid (Rows 1) (Cols 1) outer))))" +
                             inner;
    ASSERT_EQ(ui_testing::create_device(device_, text), 0);
    ui_testing::run_until_idle();
    const DBHandle child = ui_testing::component(device_, "inner");
    ASSERT_NE(child, DB_NULL_HANDLE);
    ASSERT_EQ(Shown(child, 8, 8), kGreenRgb);
    // 255 has the same low bytes as kRed but lacks bit 24. The red expected below comes from the
    // outer area's background and not from this value.
    Set("inner", k_FGColor, 255);
    // The fill covers 5 to 14 both ways, so (8, 8) is inside it and (2, 2) is not.
    ASSERT_EQ(_ui_krn_do_operation_v(child, kFillRect, 5, 5, 10, 10), 0);
    EXPECT_EQ(Shown(child, 8, 8), kRedRgb) << "inside the rectangle the outer area's red";
    EXPECT_EQ(Shown(child, 2, 2), kGreenRgb) << "outside it the inner area's own green";
}

// With _Redraw off the drawing goes only into the buffer; the next repaint shows it.
TEST_F(DrawingAreaDraw, RedrawOffDrawsIntoTheBufferUntilTheRepaint) {
    const DBHandle area = Make();
    Set("area", k_FGColor, kRed);
    Set("area", k_Redraw, 0);
    // Runs off the paints still pending from the dialog and the attribute change. One arriving
    // after the fill would copy the buffer to the window, and the check for blue would fail.
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_krn_do_operation_v(area, kFillRect, 5, 5, 10, 10), 0);
    EXPECT_EQ(Buffered(area, 8, 8), kRedRgb);
    EXPECT_EQ(Shown(area, 8, 8), kBlueRgb) << "the window still shows the background";
    // _Redraw is still off here: it holds back only the direct drawing, while a repaint copies the
    // buffer as usual. The null rectangle stands for the whole view.
    _ui_view_invalidate(surface_content_view(area), nullptr);
    ui_testing::run_until_idle();
    EXPECT_EQ(Shown(area, 8, 8), kRedRgb);
    EXPECT_EQ(Shown(area, 2, 2), kBlueRgb);
}

// A capture copies from the buffer: none without one.
TEST_F(DrawingAreaDraw, CaptureNeedsTheBuffer) {
    struct Case {
        const char* resources;
        int result;
    } const cases[] = {{" (area.DoubleBuffered False)", -1}, {"", 0}};
    for (const Case& c : cases) {
        const DBHandle area = Make(c.resources);
        Set("area", k_FGColor, kRed);
        // Red covers 4 to 9 both ways, while the capture below starts at (2, 2). Pixel (0, 0) of
        // the captured image is therefore blue, and its pixel (3, 3) is point (5, 5) of the
        // drawing, red.
        ASSERT_EQ(_ui_krn_do_operation_v(area, kFillRect, 4, 4, 6, 6), 0);
        const int32_t rect[4] = {2, 2, 10, 10};
        // Zeroed so that pixels stays null when the capture is refused, and the release further
        // down is skipped.
        uiImageFrame frame{};
        EXPECT_EQ(_ui_krn_do_operation_v(area, kCaptureImage, rect, &frame), c.result) << c.resources;
        win::Hbitmap bitmap = nullptr;
        EXPECT_EQ(_ui_krn_do_operation_v(area, kCaptureSysdep, rect, &bitmap), c.result) << c.resources;
        if (c.result == 0) {
            ASSERT_NE(bitmap, nullptr);
            const win::test::Image image = win::test::snapshot_bitmap(bitmap);
            EXPECT_EQ(image.width, 10);
            EXPECT_EQ(At(image, 0, 0), kBlueRgb);
            EXPECT_EQ(At(image, 3, 3), kRedRgb);
            EXPECT_EQ(frame.width, 10);
            EXPECT_EQ(frame.height, 10);
            // The bitmap from this capture is a copy handed to the caller, unlike the area's
            // buffer, and has to be deleted here.
            win::DeleteObject(bitmap);
        }
        // The captured pixels are the caller's.
        if (frame.pixels != nullptr) {
            freemem(frame.pixels);
        }
    }
    // A rectangle starting outside the drawing is refused.
    const DBHandle area = Make();
    // The drawing is 60 wide, so its columns are 0 to 59 and x = 60 is the first one outside.
    const int32_t outside[4] = {60, 0, 5, 5};
    win::Hbitmap bitmap = nullptr;
    EXPECT_EQ(_ui_krn_do_operation_v(area, kCaptureSysdep, outside, &bitmap), -1);
}

// How far a pixel of text drawn on blue goes towards the text colour (the glyphs' edges are blended):
// 0 for blue, 1 for the colour, -1 for a pixel that is no blend of the two.
double TowardsColour(uint32_t shown, uint32_t colour) {
    // Each channel that differs between blue and the text colour gives its own weight, and they
    // must agree. For red, 0x80007F gives 128/255 and 128/255, about 0.5, while 0x800000 gives 0.5
    // and 1 and is no blend. With blue itself as the colour no channel would differ and the result
    // would stay -1.
    double weight = -1;
    for (int shift : {16, 8, 0}) {
        const double from = (kBlueRgb >> shift) & 0xFF;
        const double to = (colour >> shift) & 0xFF;
        const double at = (shown >> shift) & 0xFF;
        // A channel that is equal in both colours has no weight and would divide by zero below. It
        // must just keep its value, give or take 2 for rounding.
        if (from == to) {
            if (std::abs(at - from) > 2) {
                return -1;
            }
            continue;
        }
        const double t = (at - from) / (to - from);
        // A tolerance of 0.03 is about 7 steps of 255, room for the rounding of each channel in
        // the blend.
        if (weight >= 0 && std::abs(t - weight) > 0.03) {
            return -1;
        }
        weight = t;
    }
    return weight;
}

// A string is drawn in the foreground colour, whatever the colour (the style's own text colour is
// black): white, red and green text on the blue area each show glyphs of their own colour only.
TEST_F(DrawingAreaDraw, StringsAreDrawnInTheForegroundColour) {
    const DBHandle area = Make(" (area.DoubleBuffered False)");
    Set("area", k_BGColor, kBlue);
    const struct {
        int32_t colour;
        uint32_t rgb;
    } cases[] = {{0x1FFFFFF, 0xFFFFFF}, {kRed, kRedRgb}, {kGreen, kGreenRgb}};
    for (const auto& c : cases) {
        // Wipes the previous text, whose colour would otherwise count as foreign in this round.
        ASSERT_EQ(_ui_krn_do_operation_v(area, kClearArea), 0);
        Set("area", k_FGColor, c.colour);
        ASSERT_EQ(_ui_krn_do_operation_v(area, kDrawString, u"HIH", 2, 2), 0);
        double strongest = 0;
        int foreign = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                const double t = TowardsColour(Shown(area, x, y), c.rgb);
                // The glyph edges give partial weights, so the strongest pixel decides whether the
                // text reached its colour; 0.8 allows for strokes that cover no pixel completely.
                strongest = std::max(strongest, t);
                // Black text would be caught here: against red, a black pixel has weight 0 in the
                // red channel and 1 in the blue one, which is no blend.
                foreign += t < 0 ? 1 : 0;
            }
        }
        EXPECT_GT(strongest, 0.8) << std::hex << c.rgb;
        EXPECT_EQ(foreign, 0) << std::hex << c.rgb;
    }
}

TEST_F(DrawingAreaDraw, StringSizeOfNothingIsZero) {
    const DBHandle area = Make();
    // Starts at -1 so that the zeros below must have been written by the operation.
    int32_t size[2] = {-1, -1};
    EXPECT_EQ(_ui_krn_do_operation_v(area, kGetStringSize, u"", size), 0);
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(size[1], 0);
    EXPECT_EQ(_ui_krn_do_operation_v(area, kGetStringSize, u"Wide", size), 0);
    EXPECT_GT(size[0], 0);
    EXPECT_GT(size[1], 0);
    // A null string is an error, unlike the empty one above, and so is a null place for the
    // result.
    EXPECT_EQ(_ui_krn_do_operation_v(area, kGetStringSize, nullptr, size), -1);
    EXPECT_EQ(_ui_krn_do_operation_v(area, kGetStringSize, u"Wide", nullptr), -1);
}

// A font set on the area measures its strings: a larger size, a larger extent.
TEST_F(DrawingAreaDraw, SetFontChangesTheStringSize) {
    const DBHandle area = Make();
    int32_t plain[2] = {0, 0};
    ASSERT_EQ(_ui_krn_do_operation_v(area, kGetStringSize, u"AaBbYyZz", plain), 0);
    int32_t previous[2] = {0, 0};
    // The sizes are doubles because a variadic call does not convert its arguments to what the
    // callee reads; a plain 8 would be passed as an int.
    for (const double points : {8.0, 20.0, 36.0}) {
        ASSERT_EQ(_ui_krn_do_operation_v(area, kSetFont, "DejaVu Serif", 1, points), 0) << points;
        int32_t size[2] = {0, 0};
        ASSERT_EQ(_ui_krn_do_operation_v(area, kGetStringSize, u"AaBbYyZz", size), 0);
        // The previous extent starts at 0, so the first size must only be positive and each later
        // one strictly larger in both directions.
        EXPECT_GT(size[0], previous[0]) << points;
        EXPECT_GT(size[1], previous[1]) << points;
        previous[0] = size[0];
        previous[1] = size[1];
    }
    // Only the heights are compared with the default face, since the two faces may differ in width
    // for reasons other than size.
    EXPECT_GT(previous[1], plain[1]) << "36 points is taller than the default face";
}

// Inner (2, 3, 10, 10) of a 20 x 30 destination: insets 2, 3, 8 and 17 stay unstretched, so the
// band image's left 2 columns, top 3 rows, right 8 columns and bottom 17 rows keep their size.
TEST_F(DrawingAreaDraw, StretchedImageKeepsItsInsets) {
    DefineBandImage();
    const DBHandle area = Make();
    ASSERT_EQ(_ui_krn_do_operation_v(area, kStretchImage, "band_image", 0, 0, 20, 30, 2, 3, 10, 10, 0), 0);
    const win::test::Image buffer = win::test::snapshot_bitmap(Buffer(area));
    // The source keeps 12 - 2 - 8 = 2 green columns and 22 - 3 - 17 = 2 dark rows to stretch. They
    // fill columns 2 to 11 and rows 3 to 12 of the destination, so the cases sit on both sides of
    // each border: column 11 green and 12 blue, row 12 dark and 13 bright. The last two points lie
    // just outside the image, where the area's blue must remain.
    struct Case {
        int x, y;
        uint32_t rgb;
    } const cases[] = {
        {1, 0, 0xFF0000},  {2, 0, 0x00FF00},  {11, 0, 0x00FF00}, {12, 0, 0x0000FF}, {19, 0, 0x0000FF},
        {0, 2, 0xFF0000},  {0, 3, 0x800000},  {0, 12, 0x800000}, {0, 13, 0xFF0000}, {19, 29, 0x0000FF},
        {19, 12, 0x000080}, {20, 12, kBlueRgb}, {0, 30, kBlueRgb},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(buffer, c.x, c.y), c.rgb) << c.x << ", " << c.y;
    }
}

// The states the frame is drawn in, as style 0 is asked for them.
std::vector<int> frame_states;
// The drawing function that RecordFrame replaces, kept for forwarding and for putting it back.
decltype(uiStyle::draw_part) style0_draw_part = nullptr;
// Notes the state for the frame, part 192, and passes each part on to the saved function, so that
// the dialog is still painted normally while the hook is in place.
int RecordFrame(uiGC* gc, void* data, const int32_t* map, int part, int state, int flags, const uiRect* rect,
                win::Hrgn clip) {
    if (part == 192) {
        frame_states.push_back(state);
    }
    return style0_draw_part != nullptr ? style0_draw_part(gc, data, map, part, state, flags, rect, clip) : -1;
}

// The frame shows where the focus is: Focused on the focus component, Hot with _Highlight (unless the
// focus follows the pointer and lies elsewhere), Disabled when insensitive, Normal otherwise.
TEST_F(DrawingAreaDraw, FrameShowsTheFocusState) {
    // The last number is the state expected for the frame: 3 focused, 0 normal, 1 hot, 4 disabled.
    // The fifth case shows the precedence, since the area has the focus and is highlighted and the
    // result is hot.
    struct Case {
        const char* name;
        const char* focus;
        int highlight, follows, sensitive;
        int state;
    } const cases[] = {
        {"focused", "area", 0, 0, 1, 3},
        {"focus elsewhere", "other", 0, 0, 1, 0},
        {"highlighted", "other", 1, 0, 1, 1},
        {"highlighted, focus follows the pointer elsewhere", "other", 1, 1, 1, 0},
        {"highlighted with the focus following the pointer", "area", 1, 1, 1, 1},
        {"insensitive", "other", 0, 0, 0, 4},
    };
    uiStyle* style = _ui_style_record(0);
    ASSERT_NE(style, nullptr);
    style0_draw_part = style->draw_part;
    // Style record 0 is shared, so the hook sees the frames of both areas and not only of the one
    // under test.
    style->draw_part = RecordFrame;
    for (const Case& c : cases) {
        // A new dialog for each case, so the highlight and the sensitivity of one case do not
        // carry over to the next.
        const DBHandle area = Make(" (area.Decorated True) (other.Decorated True)",
                                   "", "(DrawingArea area) (DrawingArea other)", "1 1");
        const DBHandle focus = ui_testing::component(device_, c.focus);
        ASSERT_EQ(_ui_krn_set_focus(focus), 0) << c.name;
        ASSERT_EQ(_ui_attr_modify(area, k_FocusFollowsPointer, c.follows, 0), 0);
        ASSERT_EQ(_ui_attr_modify(area, k_Highlight, c.highlight, 0), 0);
        Set("area", kSensitive, c.sensitive);
        ui_testing::run_until_idle();
        uiView* content = surface_content_view(area);
        ASSERT_NE(content, nullptr);
        // Checks that the focus component and the native view focus agree before the frame is
        // judged by them.
        ASSERT_EQ(_ui_view_get_focus() == content, std::string(c.focus) == "area") << c.name;
        ASSERT_NE(content->parent, nullptr);
        // Drops the states recorded while the dialog came up and its attributes changed. From here
        // only the frame of this area is invalidated, because the records do not tell whose frame
        // they belong to.
        frame_states.clear();
        _ui_view_invalidate(content->parent, nullptr);
        ui_testing::run_until_idle();
        // Without this the loop below would pass with nothing recorded.
        EXPECT_FALSE(frame_states.empty()) << c.name;
        for (const int state : frame_states) {
            EXPECT_EQ(state, c.state) << c.name;
        }
    }
    // Later dialogs paint with the style's own function again.
    style->draw_part = style0_draw_part;
}

// Inside a NakedWindow that does not clip its children, each paint of an area (its frame and its
// drawing) marks the sibling lying over it for repainting; with clipping the sibling is left alone.
TEST_F(DrawingAreaDraw, PaintUnderASiblingRepaintsTheSibling) {
    struct Case {
        const char* clip;
        bool outer;
        bool repainted;
    } const cases[] = {{"False", false, true}, {"False", true, true}, {"True", false, false}, {"True", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ClipChildren ") + c.clip + (c.outer ? ", frame" : ", drawing"));
        // Both siblings live in the NakedWindow, with the label kept on top; the area called
        // "area" is there only because the grid built by Make names it.
        Make("", std::string(" (NakedWindowLayout naked (Components (Label top) (DrawingArea under)) (Resources"
                             " (.ClipChildren ") + c.clip + ") (top.Label \"Top\") (top.AlwaysOnTop True)"
                             " (under.Decorated True)"
                             " (under.DrawingWidth 20) (under.DrawingHeight 20)))",
             "(DrawingArea area) (NakedWindow naked)", "1 1");
        const DBHandle top = ui_testing::component(device_, "top");
        const DBHandle under = ui_testing::component(device_, "under");
        // The label starts at (10, 10) and the area at (14, 14), so the label covers the area's
        // top left corner.
        ui_krn_point top_at{10, 10};
        ui_krn_point onto{14, 14};
        ASSERT_EQ(_ui_krn_child_reposition(top, &top_at), 0);
        ASSERT_EQ(_ui_krn_child_reposition(under, &onto), 0);
        // Empties the window's update region, so that what is found in it later comes from the
        // single paint below.
        ui_testing::run_until_idle();
        uiView* content = surface_content_view(under);
        ASSERT_NE(content, nullptr);
        // The frame is painted on the parent of the content view, the drawing on the content view
        // itself.
        uiView* painted = c.outer ? content->parent : content;
        ASSERT_NE(painted, nullptr);
        const uiNativeWindow* window = _ui_view_nearest_window(painted);
        ASSERT_NE(window, nullptr);
        uiGC gc{};
        ASSERT_EQ(_ui_view_get_gc(painted, nullptr, 1, &gc), 0);
        (c.outer ? drawarea::paint_outer : drawarea::paint_content)(painted, &gc);
        _ui_view_release_gc(&gc);
        // Only the sibling's part over the area is marked; nothing is when the children are clipped.
        win::Hrgn pending = win::CreateRectRgn(0, 0, 0, 0);
        // Copies the update region without erasing anything. It has to be read before the event
        // loop runs again, since painting the sibling would empty it.
        win::GetUpdateRgn(window->hwnd, pending, 0);
        win::Rect box{};
        win::GetRgnBox(pending, &box);
        // An empty region has an empty box, so the comparison is false exactly when nothing was
        // marked.
        EXPECT_EQ(box.right > box.left && box.bottom > box.top, c.repainted);
        win::DeleteObject(pending);
        ui_testing::run_until_idle();
    }
}

} // namespace

namespace {

// Callback names in the order they ran. Cleared before each step, so a comparison also catches a
// callback that ran twice.
std::vector<std::string> heard;
// The callbacks ignore their arguments and find the area by this device name, so it has to be set
// before UPDATE can be called.
std::string heard_device;

// Draws a red square over 0 to 9 both ways, wherever the area's drawing goes at that moment; while
// a buffer is being made, that is the buffer.
int RedUpdate(void*, void*) {
    heard.push_back("UPDATE");
    const DBHandle area = ui_testing::component(heard_device.c_str(), "area");
    _ui_attr_modify(area, k_FGColor, kRed, 0);
    return _ui_krn_do_operation_v(area, kFillRect, 0, 0, 10, 10);
}

int HeardResize(void*, void*) {
    heard.push_back("RESIZE");
    return 0;
}

// Turning DoubleBuffered on makes the buffer at once with UPDATE drawn into it, off drops it; a
// new drawing size makes the buffer anew at that size, UPDATE before RESIZE, and the repaint that
// follows copies it without asking the application again.
TEST_F(DrawingAreaDraw, TheBufferFollowsDoubleBufferedAndTheDrawingSize) {
    const DBHandle area = Make();
    heard_device = device_;
    ASSERT_EQ(ui_add_action(device_.c_str(), "area", UI_UPDATE_ACTION, RedUpdate, nullptr, nullptr), 0);
    ASSERT_EQ(ui_add_action(device_.c_str(), "area", UI_RESIZE_ACTION, HeardResize, nullptr, nullptr), 0);
    Set("area", kDoubleBuffered, 0);
    EXPECT_EQ(Buffer(area), nullptr);
    heard.clear();
    // Checked without running the event loop first, which is what shows that the buffer is made
    // and UPDATE called within this change.
    Set("area", kDoubleBuffered, 1);
    EXPECT_EQ(heard, std::vector<std::string>{"UPDATE"});
    EXPECT_EQ(Buffered(area, 5, 5), kRedRgb);
    // Outside the square that UPDATE draws, so the new buffer must have been filled with the
    // background first.
    EXPECT_EQ(Buffered(area, 30, 30), kBlueRgb);
    ui_testing::run_until_idle();

    heard.clear();
    // Gives the drawing a new size, 80 x 50 instead of the 60 x 40 from Make.
    ASSERT_EQ(_ui_krn_do_operation_v(area, 2078, 80, 50), 0);
    ui_testing::run_until_idle();
    // Compared after the repaint has run: a second UPDATE in the list would mean that the paint
    // had asked the application instead of copying the buffer.
    EXPECT_EQ(heard, (std::vector<std::string>{"UPDATE", "RESIZE"}));
    ASSERT_NE(Buffer(area), nullptr);
    const win::test::Image buffer = win::test::snapshot_bitmap(Buffer(area));
    EXPECT_EQ(buffer.width, 80);
    EXPECT_EQ(buffer.height, 50);
    EXPECT_EQ(Shown(area, 5, 5), kRedRgb);
}

} // namespace
