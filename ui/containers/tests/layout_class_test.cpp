// The Layout class in a dialog of labelled test-class children: its natural and minimum size from its
// grid, its columns and rows of characters and its group frame's title; the attributes it refuses once
// managed; the operations on items and cells; the titled frame as it shows after a resize played from
// a trail; and the size animation that hides it.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/layout_internal.h"
#include "ui/events/desktop/install.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/availability.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/native/paint.h"
#include "ui/native/views.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ui_testing::component;

constexpr int kItemModifyOp = 2201;
constexpr int kItemInquireOp = 2202;
constexpr int kGridInquireOp = 2330;
constexpr int kGetGridSizeOp = 2213;

int Stored(DBHandle key, int attribute) {
    return _ui_attr_retrieve_int(key, attribute);
}

// A dialog holding the Layout "box": its grid is one 40 x 20 label, or two labels over a sub-grid.
std::string BoxDialog(const std::string& name, bool one_label) {
    return "(Dialog " + name + " (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) box))))" +
           (one_label ? " (Layout box (Components (Label a)) (Resources (.Layout (Grid (Rows 1) (Cols 1) a))))"
                      : " (Layout box (Components (Label a) (Label b) (Label c)) (Resources (.Layout (Grid (Rows 1 1) "
                        "(Cols 1 1) a b (Grid \"inner\" (Rows 1) (Cols 1) c)))))");
}

class LayoutClass : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain},
                                {UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
    }

    // DejaVu Sans at the size whose average character is 7 pixels wide (5 points).
    static DBHandle FontOfAverageWidth7() {
        for (double size = 4; size <= 14; size += 0.5) {
            const DBHandle font = _ui_font_get("DejaVu Sans", 0, size);
            ui_font_metrics metrics{};
            if (font != DB_NULL_HANDLE && _ui_font_get_metrics(font, &metrics) == 0 && metrics.average_width == 7) {
                return font;
            }
        }
        return DB_NULL_HANDLE;
    }
};

// A child without a background of its own shows what lies under it: the layout's colour, or through a
// colourless layout the dialog's; a region keeps the painting inside it.
TEST_F(LayoutClass, ChildBackgroundComesThroughTheLayout) {
    constexpr int32_t kNone = 255;
    constexpr int32_t kDialogColour = 0x01996633;
    constexpr int32_t kGreen = 0x0100A000;
    constexpr uint32_t kUntouched = 0;
    struct Case {
        const char* what;
        int32_t layout;
        bool region;
        uint32_t left;
        uint32_t right;
    };
    const Case cases[] = {
        {"colourless layout: the dialog's colour", kNone, false, kDialogColour & 0xFFFFFF,
         kDialogColour & 0xFFFFFF},
        {"the layout's own colour", kGreen, false, kGreen & 0xFFFFFF, kGreen & 0xFFFFFF},
        {"only inside the region: its left half", kGreen, true, kGreen & 0xFFFFFF, kUntouched},
    };
    ASSERT_EQ(ui_testing::create_device("under", BoxDialog("under", true)), 0);
    const DBHandle label = component("under", "a");
    ASSERT_NE(label, DB_NULL_HANDLE);
    ASSERT_EQ(ui_modify("under", "under", uiattr::kBackgroundColor, kDialogColour, 0), 0);
    const plat::win::Hdc desktop = plat::win::GetDC(nullptr);
    uiGC screen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ui_modify("under", "box", uiattr::kBackgroundColor, c.layout, 0), 0);
        uiGC offscreen{};
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 20, 10, &offscreen), 0);
        const uiRect left_half{0, 0, 10, 10};
        plat::win::Hrgn region = c.region ? _ui_gfx_create_rect_region(&left_half) : nullptr;
        const ui_krn_rect whole{0, 0, 20, 10};
        EXPECT_EQ(_ui_krn_parent_draw_background(label, &whole, region, nullptr, &offscreen), 0);
        EXPECT_EQ(plat::win::GetPixel(offscreen.dc, 5, 5) & 0xFFFFFF, c.left);
        EXPECT_EQ(plat::win::GetPixel(offscreen.dc, 15, 5) & 0xFFFFFF, c.right);
        _ui_gfx_destroy_region(&region);
        _ui_gfx_destroy_offscreen_gc(&offscreen);
    }
    plat::win::ReleaseDC(nullptr, desktop);
    ASSERT_EQ(ui_testing::destroy_device("under"), 0);
}

// Drawn into a context of its own (not its view), a layout paints its colour over the rectangle it
// is given and draws each shown child at its place inside it; a hidden child and what lies outside
// the rectangle stay untouched.
TEST_F(LayoutClass, DrawnIntoAContextItDrawsItsShownChildrenAtTheirPlaces) {
    constexpr int32_t kGreen = 0x0100A000, kRed = 0x010000C0, kBlue = 0x01C00000;
    ASSERT_EQ(ui_testing::create_device(
                  "fore",
                  "(Dialog fore (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                  "box)))) (Layout box (Components (SubLayout inner) (SubLayout hidden)) (Resources (.Layout "
                  "(Grid (Rows 1) (Cols 1 1) inner hidden)))) (Layout inner (Components (Label a)) "
                  "(Resources (.Layout (Grid (Rows 1) (Cols 1) a)) (.Columns 10))) (Layout hidden "
                  "(Components (Label b)) (Resources (.Layout (Grid (Rows 1) (Cols 1) b)) (.Columns 10)))"),
              0);
    const DBHandle box = component("fore", "box");
    const DBHandle inner = component("fore", "inner");
    ASSERT_NE(component("fore", "hidden"), DB_NULL_HANDLE);
    ASSERT_EQ(ui_modify("fore", "box", uiattr::kBackgroundColor, kGreen, 0), 0);
    ASSERT_EQ(ui_modify("fore", "inner", uiattr::kBackgroundColor, kRed, 0), 0);
    ASSERT_EQ(ui_modify("fore", "hidden", uiattr::kBackgroundColor, kBlue, 0), 0);
    ASSERT_EQ(ui_modify("fore", "hidden", uiattr::kVisible, 0, 0), 0);
    ui_testing::run_until_idle();
    const int width = Stored(box, uiattr::k_Width), height = Stored(box, uiattr::k_Height);
    ASSERT_GT(width, 0);
    const plat::win::Hdc desktop = plat::win::GetDC(nullptr);
    uiGC screen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    uiGC gc{};
    constexpr int kLeft = 10, kTop = 5;
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, width + 2 * kLeft, height + 2 * kTop, &gc), 0);
    _ui_gfx_set_foreground(&gc, 0x01FFFFFF);
    _ui_gfx_fill_rect(&gc, nullptr, 0, 0, width + 2 * kLeft, height + 2 * kTop);
    ui_krn_rect at{kLeft, kTop, width, height};
    EXPECT_EQ(_ui_krn_draw_foreground(box, &at, &gc), 0);
    auto pixel = [&gc](int x, int y) { return uint32_t(plat::win::GetPixel(gc.dc, x, y)) & 0xFFFFFF; };
    EXPECT_EQ(pixel(kLeft + width - 1, kTop + height / 2), uint32_t(kGreen & 0xFFFFFF))
        << "the layout's colour where its hidden child would stand";
    EXPECT_EQ(pixel(kLeft - 1, kTop - 1), 0xFFFFFFu) << "outside the rectangle";
    EXPECT_EQ(pixel(kLeft + Stored(inner, uiattr::k_X) + 1, kTop + Stored(inner, uiattr::k_Y) + 1),
              uint32_t(kRed & 0xFFFFFF))
        << "the child at its place, shifted by the rectangle's origin";
    int blue = 0;
    for (int y = 0; y < height + 2 * kTop; ++y) {
        for (int x = 0; x < width + 2 * kLeft; ++x) {
            blue += pixel(x, y) == uint32_t(kBlue & 0xFFFFFF) ? 1 : 0;
        }
    }
    EXPECT_EQ(blue, 0) << "the hidden child is not drawn";
    _ui_gfx_destroy_offscreen_gc(&gc);
    plat::win::ReleaseDC(nullptr, desktop);
    ASSERT_EQ(ui_testing::destroy_device("fore"), 0);
}

// A layout's Style and StylePart name its look: the style's part, when the style has it, is painted
// under the children; without a style, or with a style that lacks the layout's part, what shows is
// the dialog's colour.
TEST_F(LayoutClass, ItsStylePartPaintsTheBackground) {
    constexpr int32_t kDialogColour = 0x01996633;
    const std::string look = ::testing::TempDir() + "layout_look";
    std::ofstream(look + ".sdf", std::ios::binary)
        << "Name = Layout Look\n[LayoutBody]\nBGColor = 0 120 215\n[TitleBar]\nBGColor = 215 0 0\n";
    const std::string bare = ::testing::TempDir() + "layout_bare";
    std::ofstream(bare + ".sdf", std::ios::binary) << "Name = Bare Look\n[TitleBar]\nBGColor = 215 0 0\n";
    struct Case {
        const char* device;
        std::string resources;
        bool styled;
        uint32_t shown;
    };
    const Case cases[] = {
        {"nostyle", "", false, kDialogColour & 0xFFFFFF},
        {"body", "(.Style \"" + look + "\")", true, 0xD77800},
        {"titlebar", "(.Style \"" + look + "\") (.StylePart \"TitleBar\")", true, 0x0000D7},
        {"nobody", "(.Style \"" + bare + "\")", true, kDialogColour & 0xFFFFFF},
    };
    const plat::win::Hdc desktop = plat::win::GetDC(nullptr);
    uiGC screen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const std::string name = c.device;
        ASSERT_EQ(ui_testing::create_device(
                      name, "(Dialog " + name + " (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) "
                                                "(Cols 1) box)))) (Layout box (Components (Label a)) (Resources "
                                                "(.Layout (Grid (Rows 1) (Cols 1) a)) " +
                                c.resources + "))"),
                  0);
        ASSERT_EQ(ui_modify(c.device, c.device, uiattr::kBackgroundColor, kDialogColour, 0), 0);
        const DBHandle box = component(c.device, "box");
        ASSERT_NE(box, DB_NULL_HANDLE);
        EXPECT_EQ(Stored(box, uiattr::k_StyleID) > 0, c.styled);
        uiGC offscreen{};
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 20, 10, &offscreen), 0);
        const ui_krn_rect whole{0, 0, 20, 10};
        EXPECT_EQ(_ui_krn_parent_draw_background(component(c.device, "a"), &whole, nullptr, nullptr, &offscreen), 0);
        EXPECT_EQ(plat::win::GetPixel(offscreen.dc, 5, 5) & 0xFFFFFF, c.shown);
        _ui_gfx_destroy_offscreen_gc(&offscreen);
        ASSERT_EQ(ui_testing::destroy_device(c.device), 0);
    }
    plat::win::ReleaseDC(nullptr, desktop);
    std::remove((look + ".sdf").c_str());
    std::remove((bare + ".sdf").c_str());
}

// The colour on screen at the layout's left edge, half way down, beside its centred child.
uint32_t ColourBesideTheChild(DBHandle box) {
    const plat::win::test::Image image = ui_testing::on_screen(box);
    if (image.width < 4) {
        return 0xFFFFFFFF;
    }
    const uint8_t* p = &image.rgba[(size_t(image.height / 2) * size_t(image.width) + 2) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The chosen look (style 0) standing in for one that has the layout's part and paints it magenta;
// every other part it leaves to the looks behind it.
class LayoutBodyLook {
public:
    static constexpr uint32_t kMagenta = 0xFF00FF;
    LayoutBodyLook() : record_(_ui_style_record(0)), has_part_(record_->has_part), draw_(record_->draw_part) {
        record_->has_part = [](void*, const int32_t*, int part, int) { return part == kLayoutBody ? 0 : -1; };
        record_->draw_part = [](uiGC* gc, void*, const int32_t*, int part, int, int, const uiRect* rect,
                                plat::win::Hrgn) {
            if (part != kLayoutBody) {
                return -1;
            }
            _ui_gfx_set_foreground(gc, int32_t(0x01000000 | kMagenta));
            return _ui_gfx_fill_rect(gc, nullptr, rect->x, rect->y, rect->width, rect->height) == -1 ? -1 : 0;
        };
    }
    ~LayoutBodyLook() {
        record_->has_part = has_part_;
        record_->draw_part = draw_;
    }
    LayoutBodyLook(const LayoutBodyLook&) = delete;
    LayoutBodyLook& operator=(const LayoutBodyLook&) = delete;

private:
    static constexpr int kLayoutBody = 94;
    uiStyle* record_;
    decltype(uiStyle::has_part) has_part_;
    decltype(uiStyle::draw_part) draw_;
};

// A layout without a Style of its own takes the chosen look, style 0: when that look has the layout's
// part, the part is what shows behind the children, on screen, in a child's background and in a
// drawing of the layout into a context.
TEST_F(LayoutClass, TheChosenLooksPartPaintsBehindTheChildrenOfALayoutWithoutAStyle) {
    const LayoutBodyLook look;
    ASSERT_EQ(ui_testing::create_device(
                  "chosen", "(Dialog chosen (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) "
                            "(Cols 1) box)))) (Layout box (Components (Label a)) (Resources (.Layout (Grid "
                            "(Rows 1) (Cols 1) a)) (.Columns 30)))"),
              0);
    ASSERT_EQ(ui_modify("chosen", "chosen", uiattr::kBackgroundColor, 0x01996633, 0), 0);
    const DBHandle box = component("chosen", "box");
    ASSERT_NE(box, DB_NULL_HANDLE);
    EXPECT_EQ(Stored(box, uiattr::k_StyleID), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(ColourBesideTheChild(box), LayoutBodyLook::kMagenta) << "on screen, beside the child";

    const plat::win::Hdc desktop = plat::win::GetDC(nullptr);
    uiGC screen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    uiGC offscreen{};
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, 20, 10, &offscreen), 0);
    const ui_krn_rect whole{0, 0, 20, 10};
    EXPECT_EQ(_ui_krn_parent_draw_background(component("chosen", "a"), &whole, nullptr, nullptr, &offscreen), 0);
    EXPECT_EQ(plat::win::GetPixel(offscreen.dc, 5, 5) & 0xFFFFFF, LayoutBodyLook::kMagenta)
        << "in the child's background";
    _ui_gfx_destroy_offscreen_gc(&offscreen);

    const int width = Stored(box, uiattr::k_Width), height = Stored(box, uiattr::k_Height);
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, width, height, &offscreen), 0);
    ui_krn_rect at{0, 0, width, height};
    EXPECT_EQ(_ui_krn_draw_foreground(box, &at, &offscreen), 0);
    EXPECT_EQ(plat::win::GetPixel(offscreen.dc, 1, height / 2) & 0xFFFFFF, LayoutBodyLook::kMagenta)
        << "in a drawing of the layout";
    _ui_gfx_destroy_offscreen_gc(&offscreen);
    plat::win::ReleaseDC(nullptr, desktop);
    ASSERT_EQ(ui_testing::destroy_device("chosen"), 0);
}

// The layout's view paints its background as its class draws it: a colour index of the colour table,
// or its style's part in the state the pointer gives it, repainted as the pointer enters and leaves.
TEST_F(LayoutClass, ItsViewPaintsTheBackgroundAndRepaintsItAsThePointerEntersAndLeaves) {
    const std::string look = ::testing::TempDir() + "layout_hover";
    std::ofstream(look + ".sdf", std::ios::binary)
        << "Name = Hover Look\n[LayoutBody]\nBGColor = 0 120 215\n[LayoutBody(Hot)]\nBGColor = 215 0 0\n";
    constexpr int32_t kRedIndex = 9;
    constexpr uint32_t kBlue = 0x0078D7, kRed = 0xD70000;
    auto dialog_text = [](const std::string& name, const std::string& resources) {
        return "(Dialog " + name + " (Components (SubLayout box) (Label far)) (Resources (.Layout (Grid (Rows 1 1) "
               "(Cols 1) box far)))) (Layout box (Components (Label a)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
               "a)) (.Columns 30) " + resources + "))";
    };
    const auto shown = ColourBesideTheChild;

    ASSERT_EQ(ui_testing::create_device("indexed", dialog_text("indexed", "")), 0);
    ASSERT_EQ(ui_modify("indexed", "box", uiattr::kBackgroundColor, kRedIndex, 0), 0);
    ui_testing::run_until_idle();
    const uint32_t table_red = uint32_t(_ui_krn_color_by_index(kRedIndex)) & 0xFFFFFF;
    EXPECT_EQ(shown(component("indexed", "box")), (table_red & 0xFF) << 16 | (table_red & 0xFF00) | table_red >> 16)
        << "a colour index paints through the colour table";
    ASSERT_EQ(ui_testing::destroy_device("indexed"), 0);

    ASSERT_EQ(ui_testing::create_device("hover", dialog_text("hover", "(.Style \"" + look + "\")")), 0);
    const DBHandle box = component("hover", "box");
    ASSERT_NE(box, DB_NULL_HANDLE);
    EXPECT_EQ(shown(box), kBlue) << "the style's part in its normal state";
    ASSERT_TRUE(ui_testing::move_at(box, 2, 2));
    EXPECT_EQ(Stored(box, uiattr::k_DisplayFlags), 1);
    EXPECT_EQ(shown(box), kRed) << "entering repaints the part in its hot state";
    ASSERT_TRUE(ui_testing::move_at(component("hover", "far"), 1, 1));
    EXPECT_EQ(Stored(box, uiattr::k_DisplayFlags), 0);
    EXPECT_EQ(shown(box), kBlue) << "leaving repaints it normal";
    ASSERT_EQ(ui_testing::destroy_device("hover"), 0);
    std::remove((look + ".sdf").c_str());
}

std::vector<std::pair<DBHandle, int>> help_events;
void RecordHelp(uint32_t component, int event) {
    help_events.emplace_back(DBHandle(component), event);
}
int NoHelp() {
    return 0;
}

// The help bubble hears of the pointer crossing a layout's own edge, not of a crossing it only lies
// between (the pointer going straight into a layout inside it), and of the motion over the layout the
// pointer is on; the hover state follows the pointer either way.
TEST_F(LayoutClass, TheHelpBubbleHearsOfCrossingsOfTheLayoutsOwnEdge) {
    ASSERT_EQ(ui_testing::create_device(
                  "crossing",
                  "(Dialog crossing (Components (SubLayout box) (Label far)) (Resources (.Layout (Grid (Rows 1 1) "
                  "(Cols 1) box far)))) (Layout box (Components (SubLayout inner)) (Resources (.Layout (Grid "
                  "(Rows 1) (Cols 1) inner)) (.Columns 40))) (Layout inner (Components (Label a)) (Resources "
                  "(.Layout (Grid (Rows 1) (Cols 1) a)) (.Columns 20)))"),
              0);
    const DBHandle box = component("crossing", "box");
    const DBHandle inner = component("crossing", "inner");
    const DBHandle far = component("crossing", "far");
    ASSERT_NE(inner, DB_NULL_HANDLE);
    const int inner_x = Stored(inner, uiattr::k_X);
    ASSERT_GT(inner_x, 4) << "room beside the inner layout";
    const ui_help_hooks hooks = {RecordHelp, NoHelp, NoHelp, nullptr, nullptr, nullptr};
    _ui_help_set_hooks(&hooks);
    struct Step {
        const char* what;
        DBHandle at;
        int dx, dy;
        std::vector<std::pair<DBHandle, int>> heard;
        int box_hover, inner_hover;
    };
    const std::vector<Step> steps = {
        {"into the box beside the inner layout", box, 2, 2, {{box, UI_HELP_ENTER}, {box, UI_HELP_MOVE}}, 1, 0},
        {"from the box into the inner layout", inner, 2, 2,
         {{box, UI_HELP_LEAVE}, {inner, UI_HELP_ENTER}, {inner, UI_HELP_MOVE}}, 1, 1},
        {"out past both to the other label", far, 1, 1, {{inner, UI_HELP_LEAVE}}, 0, 0},
        {"straight into the inner layout", inner, 2, 2, {{inner, UI_HELP_ENTER}, {inner, UI_HELP_MOVE}}, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        help_events.clear();
        ASSERT_TRUE(ui_testing::move_at(step.at, step.dx, step.dy));
        std::vector<std::pair<DBHandle, int>> heard;
        for (const auto& e : help_events) {
            if (e.first == box || e.first == inner) {
                heard.push_back(e);
            }
        }
        EXPECT_EQ(heard, step.heard);
        EXPECT_EQ(Stored(box, uiattr::k_DisplayFlags), step.box_hover);
        EXPECT_EQ(Stored(inner, uiattr::k_DisplayFlags), step.inner_hover);
    }
    ui_desktop_install();
    ASSERT_EQ(ui_testing::destroy_device("crossing"), 0);
}

// The natural and minimum size the get_size slot gives for values set on a managed box.
TEST_F(LayoutClass, SizeFollowsGridColumnsRowsAndTitle) {
    const DBHandle font = FontOfAverageWidth7();
    ASSERT_NE(font, DB_NULL_HANDLE);
    struct Case {
        const char* what;
        int attribute;
        intptr_t value;
        const char16_t* title; // with Decorated on, null for none
        int min_width;         // at least
        int min_min_width;     // minimum width at least
        bool min_is_natural;
    };
    const Case cases[] = {
        {"Columns 20 at 7 pixels a character", uiattr::kColumns, 20, nullptr, 140, 0, false},
        {"MinColumns 10 raises the minimum and the columns", uiattr::kMinColumns, 10, nullptr, 70, 70, false},
        {"a title wider than the grid widens the layout", 0, 0,
         u"A title far wider than the label of the grid", 0, 0, false},
        {"without Collapsable the minimum is the natural size", uiattr::kCollapsable, 0, nullptr, 0, 0, true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "size" + std::to_string(++number);
        ASSERT_EQ(ui_testing::create_device(name, BoxDialog(name, true)), 0);
        const DBHandle box = component(name, "box");
        ASSERT_NE(box, DB_NULL_HANDLE);
        _ui_attr_modify(box, uiattr::k_Font, intptr_t(font), 0);
        ui_krn_size plain{};
        ui_krn_size plain_min{};
        ASSERT_EQ(_ui_krn_get_size(box, &plain, &plain_min), 0);
        if (c.attribute != 0) {
            _ui_attr_modify(box, c.attribute, c.value, 0);
        }
        if (c.title != nullptr) {
            _ui_attr_modify(box, uiattr::kDecorated, 1, 0);
            _ui_attr_modify(box, uiattr::kLabel, intptr_t(c.title), 0);
            _ui_attr_modify(box, uiattr::kAlignment, 2, 0); // centred, were there room
        }
        ui_krn_size size{};
        ui_krn_size minimum{};
        ASSERT_EQ(_ui_krn_get_size(box, &size, &minimum), 0);
        EXPECT_GE(size.width, c.min_width);
        EXPECT_GE(minimum.width, c.min_min_width);
        if (c.min_width > 0) {
            EXPECT_LT(plain.width, c.min_width) << "the grid alone is narrower";
        }
        if (c.attribute == uiattr::kMinColumns) {
            EXPECT_LT(plain_min.width, 70);
        }
        if (c.title != nullptr) {
            layout::Title title{};
            ASSERT_TRUE(layout::GetTitle(box, size.width, &title));
            EXPECT_GT(title.width, plain.width);
            EXPECT_EQ(size.width, title.width + Stored(box, uiattr::k_LeftDecorDim) + Stored(box, uiattr::k_RightDecorDim));
            EXPECT_EQ(Stored(box, layout::k_LabelOffset), title.height);
            EXPECT_EQ(title.x, 7 * 2) << "a title as wide as the frame stands at the left, centred or not";
        }
        if (c.min_is_natural) {
            EXPECT_EQ(minimum.width, size.width);
            EXPECT_EQ(minimum.height, size.height);
        }
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

TEST_F(LayoutClass, GridShapeCannotChangeOnceManaged) {
    ASSERT_EQ(ui_testing::create_device("shape", BoxDialog("shape", false)), 0);
    for (const int attribute :
         {uiattr::kRows, uiattr::kColumns, uiattr::kDecorated, uiattr::kMinColumns, uiattr::kMinRows}) {
        SCOPED_TRACE(attribute);
        ::testing::internal::CaptureStderr();
        const int result = ui_modify("shape", "box", attribute, attribute == uiattr::kDecorated ? 1 : 3, 0);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, -1);
        const std::string expected = std::string("Cannot modify ") +
                                     _ui_krn_attr_name(component("shape", "box"), attribute) +
                                     " after managing Layout: ";
        EXPECT_NE(messages.find(expected), std::string::npos) << messages;
        EXPECT_EQ(Stored(component("shape", "box"), attribute), 0) << "unchanged";
    }
    ASSERT_EQ(ui_testing::destroy_device("shape"), 0);
}

struct Inquiry {
    int row = 0;
    int column = 0;
    int class_id = 0;
    char* class_name = nullptr;
    ~Inquiry() { freemem(class_name); }
};

TEST_F(LayoutClass, ItemsAndCellsAreInquiredAndMoved) {
    ASSERT_EQ(ui_testing::create_device("items", BoxDialog("items", false)), 0);
    const DBHandle box = component("items", "box");
    const DBHandle b = component("items", "b");
    ASSERT_NE(b, DB_NULL_HANDLE);

    // The sub-grid by its name: where it stands, and that it is no component.
    {
        Inquiry inner;
        ASSERT_EQ(_ui_krn_do_operation_v(box, kItemInquireOp, "inner", uiattr::k_ClassId, &inner.class_id,
                                         uiattr::k_ClassName, &inner.class_name, uiattr::k_GridRow, &inner.row,
                                         uiattr::k_GridCol, &inner.column, 0),
                  0);
        EXPECT_EQ(inner.class_id, 38);
        ASSERT_NE(inner.class_name, nullptr);
        EXPECT_STREQ(inner.class_name, "SubGrid");
        EXPECT_EQ(inner.row, 1);
        EXPECT_EQ(inner.column, 0);
    }
    int columns = 0;
    int rows = 0;
    ASSERT_EQ(_ui_krn_do_operation_v(box, kGetGridSizeOp, nullptr, &columns, &rows), 0);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 2);

    struct Case {
        const char* what;
        int operation;
        int row;
        int column;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"a placed item cannot be placed again", kItemModifyOp, 1, 1, -1,
         "Layout ItemModify: item 'b@items' already has a grid position"},
        {"the cell past the last row", kGridInquireOp, 2, 0, -1,
         "Layout GridInquire: grid row or column out of range for component 'box@items'"},
        {"the cell past the last column", kGridInquireOp, 0, 2, -1,
         "Layout GridInquire: grid row or column out of range for component 'box@items'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int class_id = 0;
        ::testing::internal::CaptureStderr();
        const int result =
            c.operation == kItemModifyOp
                ? _ui_krn_do_operation_v(box, kItemModifyOp, "b", uiattr::k_GridRow, c.row, uiattr::k_GridCol,
                                         c.column, 0)
                : _ui_krn_do_operation_v(box, kGridInquireOp, nullptr, c.column, c.row, uiattr::k_ClassId,
                                         &class_id, 0);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result) << messages;
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }

    // Both given as -32768 take the item out of the grid; its cell then holds nothing, and it can be
    // placed again.
    ASSERT_EQ(_ui_krn_do_operation_v(box, kItemModifyOp, "b", uiattr::k_GridRow, -32768, uiattr::k_GridCol,
                                     -32768, 0),
              0);
    EXPECT_EQ(_ui_krn_comp_in_grid(b), 0);
    {
        Inquiry placed;
        ASSERT_EQ(_ui_krn_do_operation_v(box, kItemInquireOp, "b", uiattr::k_GridRow, &placed.row,
                                         uiattr::k_GridCol, &placed.column, 0),
                  0);
        EXPECT_EQ(placed.row, -32768);
        EXPECT_EQ(placed.column, -32768);
    }
    ASSERT_EQ(_ui_krn_do_operation_v(box, kItemModifyOp, "b", uiattr::k_GridRow, 1, uiattr::k_GridCol, 1, 0), 0);
    {
        Inquiry cell;
        char* name = nullptr;
        ASSERT_EQ(_ui_krn_do_operation_v(box, kGridInquireOp, nullptr, 1, 1, uiattr::k_ClassId, &cell.class_id,
                                         uiattr::k_Name, &name, 0),
                  0);
        EXPECT_EQ(cell.class_id, UI_CLASS_LABEL);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "b");
        freemem(name);
    }
    ASSERT_EQ(ui_testing::destroy_device("items"), 0);
}

// Children added to a managed layout are made, managed and placed in the cell the call names; a
// SubGrid adds a grid and no component; deleting a child takes it out again; resetting the grid leaves
// the layout without one. Missing names and classes are refused.
TEST_F(LayoutClass, ChildrenAndSubGridsAreAddedAndDeleted) {
    constexpr int kAddOp = 2053, kDeleteOp = 2085, kResetGridOp = 2288;
    ASSERT_EQ(
        ui_testing::create_device(
            "adds",
            "(Dialog adds (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
            "box)))) (Layout box (Components (Label a)) (Resources (.Layout (Grid (Rows 1 1) (Cols 1 1) "
            "a))))"),
        0);
    const DBHandle box = component("adds", "box");
    ASSERT_NE(box, DB_NULL_HANDLE);
    auto call = [](const char* what, const std::string& expected, auto operation) {
        SCOPED_TRACE(what);
        ::testing::internal::CaptureStderr();
        const int result = operation();
        const std::string messages = ::testing::internal::GetCapturedStderr();
        if (expected.empty()) {
            EXPECT_EQ(result, 0) << messages;
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_NE(messages.find(expected), std::string::npos) << messages;
        }
    };
    const int height = Stored(box, uiattr::k_Height);
    call("a label in the second row", "", [&] {
        return _ui_krn_do_operation_v(box, kAddOp, "extra", "Label", uiattr::k_GridRow, 1, uiattr::k_GridCol,
                                      0, 0);
    });
    const DBHandle extra = component("adds", "extra");
    ASSERT_NE(extra, DB_NULL_HANDLE);
    EXPECT_EQ(db_parent_key(extra), box);
    EXPECT_EQ(_ui_krn_is_managed(extra), 1) << "the managed layout manages its new child";
    EXPECT_GT(Stored(box, uiattr::k_Height), height) << "and lays out again with it";
    {
        char* name = nullptr;
        ASSERT_EQ(_ui_krn_do_operation_v(box, kGridInquireOp, nullptr, 0, 1, uiattr::k_Name, &name, 0), 0);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "extra") << "in the cell the call named";
        freemem(name);
    }
    call("a sub-grid in the second column", "", [&] {
        return _ui_krn_do_operation_v(box, kAddOp, "side", "SubGrid", uiattr::k_GridRow, 0, uiattr::k_GridCol,
                                      1, 0);
    });
    EXPECT_EQ(component("adds", "side"), DB_NULL_HANDLE) << "no component of that name";
    {
        Inquiry side;
        ASSERT_EQ(_ui_krn_do_operation_v(box, kItemInquireOp, "side", uiattr::k_ClassId, &side.class_id,
                                         uiattr::k_GridCol, &side.column, 0),
                  0);
        EXPECT_EQ(side.class_id, 38);
        EXPECT_EQ(side.column, 1);
    }
    call("no name", "Layout AddComponent: New component name is NULL",
         [&] { return _ui_krn_do_operation_v(box, kAddOp, nullptr, "Label", 0); });
    call("no class", "Layout AddComponent: New component class is NULL",
         [&] { return _ui_krn_do_operation_v(box, kAddOp, "lost", nullptr, 0); });
    call("an unknown sub-grid's size", "Layout GetGridSize: sub-grid 'nosuch' not found", [&] {
        int columns = 0, rows = 0;
        return _ui_krn_do_operation_v(box, kGetGridSizeOp, "nosuch", &columns, &rows);
    });

    call("deleting the added label", "", [&] { return _ui_krn_do_operation_v(box, kDeleteOp, "extra"); });
    EXPECT_EQ(component("adds", "extra"), DB_NULL_HANDLE);
    call("deleting without a name", "Layout DeleteComponent: New component name is NULL",
         [&] { return _ui_krn_do_operation_v(box, kDeleteOp, nullptr); });
    call("resetting the grid", "", [&] { return _ui_krn_do_operation_v(box, kResetGridOp); });
    EXPECT_EQ(_ui_krn_layout_grid(box), nullptr);
    int columns = -1, rows = -1;
    ASSERT_EQ(_ui_krn_do_operation_v(box, kGetGridSizeOp, nullptr, &columns, &rows), 0);
    EXPECT_EQ(columns, 0) << "without a grid";
    EXPECT_EQ(rows, 0);
    ASSERT_EQ(ui_testing::destroy_device("adds"), 0);
}

// While _Redraw is off a layout only notes that its children changed; turning it back on lays it out
// once, with all that changed meanwhile.
TEST_F(LayoutClass, WithoutRedrawChangesWaitForItsReturn) {
    constexpr int kAddOp = 2053;
    ASSERT_EQ(
        ui_testing::create_device(
            "later",
            "(Dialog later (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
            "box)))) (Layout box (Components (Label a)) (Resources (.Layout (Grid (Rows 1 1) (Cols 1 1) "
            "a))))"),
        0);
    const DBHandle box = component("later", "box");
    ASSERT_NE(box, DB_NULL_HANDLE);
    const int width = Stored(box, uiattr::k_Width), height = Stored(box, uiattr::k_Height);
    ASSERT_EQ(ui_modify("later", "box", uiattr::k_Redraw, 0, 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(box, kAddOp, "b", "CheckButton", uiattr::k_GridRow, 1, uiattr::k_GridCol,
                                     1, 0),
              0);
    ASSERT_EQ(_ui_krn_do_operation_v(box, kAddOp, "c", "CheckButton", uiattr::k_GridRow, 1, uiattr::k_GridCol,
                                     0, 0),
              0);
    EXPECT_EQ(Stored(box, layout::k_WasResized), 1);
    EXPECT_EQ(Stored(box, uiattr::k_Width), width) << "not laid out yet";
    EXPECT_EQ(Stored(box, uiattr::k_Height), height);
    ASSERT_EQ(ui_modify("later", "box", uiattr::k_Redraw, 1, 0), 0);
    EXPECT_EQ(Stored(box, layout::k_WasResized), 0);
    EXPECT_GT(Stored(box, uiattr::k_Width), width) << "both new buttons counted";
    EXPECT_GT(Stored(box, uiattr::k_Height), height);
    ASSERT_EQ(ui_testing::destroy_device("later"), 0);
}

// A child's new minimum reaches the layout's own minimum, unless _Redraw is off: then it only notes it.
TEST_F(LayoutClass, AChildsNewMinimumRaisesItsOwn) {
    for (const bool redraw : {true, false}) {
        SCOPED_TRACE(redraw ? "redrawing" : "_Redraw off");
        const std::string name = redraw ? "minimum" : "minimum_held";
        ASSERT_EQ(ui_testing::create_device(name, BoxDialog(name, true)), 0);
        const DBHandle box = component(name, "box");
        const DBHandle a = component(name, "a");
        ASSERT_NE(a, DB_NULL_HANDLE);
        const int min_width = Stored(box, uiattr::k_MinWidth);
        ASSERT_EQ(ui_modify(name.c_str(), "box", uiattr::k_Redraw, redraw ? 1 : 0, 0), 0);
        ASSERT_EQ(_ui_krn_set_min_size(a, Stored(a, uiattr::k_MinWidth) + 30, Stored(a, uiattr::k_MinHeight)), 0);
        _ui_krn_child_min_resized(a);
        EXPECT_EQ(Stored(box, uiattr::k_MinWidth) > min_width, redraw);
        EXPECT_EQ(Stored(box, layout::k_WasResized), redraw ? 0 : 1);
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// Copying a component into a layout makes a new child with the source's attributes, placed in the
// cell the call names; reparenting moves a component of the device under the layout. A source that
// does not exist is reported and changes nothing.
TEST_F(LayoutClass, ComponentsAreCopiedAndReparentedIntoIt) {
    constexpr int kCopyOp = 2087;
    constexpr int kReparentOp = 2368;
    ASSERT_EQ(ui_testing::create_device(
                  "moves", "(Dialog moves (Components (SubLayout box) (Label far)) (Resources (.Layout "
                           "(Grid (Rows 1 1) (Cols 1) box far)) (far.Label \"Far\"))) (Layout box (Components (Label a)) "
                           "(Resources (.Layout (Grid (Rows 1 1) (Cols 1) a))))"),
              0);
    const DBHandle box = component("moves", "box");
    const DBHandle far = component("moves", "far");
    ASSERT_NE(far, DB_NULL_HANDLE);
    const int width = Stored(box, uiattr::k_Width);

    struct Case {
        const char* what;
        int result;
        const char* message; // null: none expected
    };
    auto run = [](const Case& c, auto call) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        const int result = call();
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result) << messages;
        if (c.message != nullptr) {
            EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        }
    };
    run({"a copy of far in the second row", 0, nullptr}, [&] {
        return _ui_krn_do_operation_v(box, kCopyOp, "moves", "far", "near", uiattr::k_GridRow, 1, uiattr::k_GridCol,
                                      0, 0);
    });
    const DBHandle near = ui_testing::component("moves", "near");
    ASSERT_NE(near, DB_NULL_HANDLE);
    EXPECT_EQ(db_parent_key(near), box);
    const char16_t* label = nullptr;
    _ui_attr_retrieve(near, uiattr::kLabel, &label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"Far");
    EXPECT_EQ(_ui_krn_comp_in_grid(near), 1);
    EXPECT_EQ(_ui_krn_is_managed(near), 1) << "the managed layout manages its new child";
    run({"a source that does not exist", 0, "Layout CopyComponent: Could not find component named <none> in device <moves>"},
        [&] { return _ui_krn_do_operation_v(box, kCopyOp, "moves", "none", "other", 0); });
    run({"no new name", -1, "Layout CopyComponent: New component name is NULL"},
        [&] { return _ui_krn_do_operation_v(box, kCopyOp, "moves", "far", nullptr, 0); });

    run({"far moves under the layout", 0, nullptr},
        [&] { return _ui_krn_do_operation_v(box, kReparentOp, "far", 0); });
    EXPECT_EQ(db_parent_key(far), box);
    EXPECT_EQ(_ui_krn_comp_in_grid(far), 0) << "it left the dialog's grid and was given no cell";
    run({"already under it", 0, nullptr}, [&] { return _ui_krn_do_operation_v(box, kReparentOp, "far", 0); });
    run({"a name the device does not know", -1, "Layout ReparentComponent: Could not find component named <none>"},
        [&] { return _ui_krn_do_operation_v(box, kReparentOp, "none", 0); });
    EXPECT_GE(Stored(box, uiattr::k_Width), width);
    ASSERT_EQ(ui_testing::destroy_device("moves"), 0);
}

// The MenuPanes a layout's resource names hang from the layout: it becomes their parent when it is
// made, and once it is gone they hang from nothing.
// A dialog holding the Layout "box" whose resource names the MenuPane "pm".
std::string MenusDialog(const std::string& name) {
    return "(Dialog " + name +
           " (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) box)))) "
           "(Layout box (Components (Label a) (Menu pm)) (Resources (.Layout (Grid (Rows 1) (Cols 1) a)))) "
           "(MenuPane pm (Components (PushButton item)) (Resources))";
}

TEST_F(LayoutClass, ItsMenusHangFromItUntilItGoes) {
    ASSERT_EQ(ui_testing::create_device("menus", MenusDialog("menus")), 0);
    const DBHandle box = component("menus", "box");
    const DBHandle pane = _ui_krn_find_menu(box, "pm");
    ASSERT_NE(pane, DB_NULL_HANDLE);
    EXPECT_EQ(DBHandle(uint32_t(Stored(pane, uiattr::k_Parent))), box);
    ASSERT_EQ(_ui_krn_do_operation_v(component("menus", "menus"), 2085, "box"), 0);
    EXPECT_EQ(DBHandle(uint32_t(Stored(pane, uiattr::k_Parent))), DB_NULL_HANDLE);
    ASSERT_EQ(ui_testing::destroy_device("menus"), 0);
}

// Given the focus, a layout hands it to its first child that can take it; a move walks its grid in the
// key's direction, round a row, and a child outside the grid moves nothing.
TEST_F(LayoutClass, FocusGoesToItsFirstChildAndMovesThroughTheGrid) {
    constexpr int kRight = 5 << 16, kDown = 7 << 16;
    ASSERT_EQ(ui_testing::create_device(
                  "focus", "(Dialog focus (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                           "box)))) (Layout box (Components (CheckButton one) (CheckButton two) (CheckButton three) "
                           "(CheckButton loose)) (Resources (.Layout (Grid (Rows 1 1) (Cols 1 1) one two three))))"),
              0);
    const DBHandle box = component("focus", "box");
    const DBHandle one = component("focus", "one");
    const DBHandle two = component("focus", "two");
    const DBHandle three = component("focus", "three");
    ASSERT_NE(three, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_krn_set_focus(box), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_krn_get_focus(box), one) << "the first child that can take it";

    struct Move {
        const char* what;
        DBHandle from;
        int key;
        int result;
        DBHandle focus;
    };
    const Move moves[] = {
        {"right of one: two", one, kRight, 0, two},
        {"down from one: three below it", one, kDown, 0, three},
        {"right of two: round its row to one", two, kRight, 0, one},
        {"a child outside the grid moves nothing", component("focus", "loose"), kRight, -1, one},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        EXPECT_EQ(_ui_krn_call_move_focus(box, m.from, m.key), m.result);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_krn_get_focus(box), m.focus);
    }
    ASSERT_EQ(ui_testing::destroy_device("focus"), 0);
}

// A child the layout's Focus names takes the focus first; a name of no child, or of a child that
// cannot take the focus, leaves it to the first child that can.
TEST_F(LayoutClass, TheChildItsFocusNamesTakesTheFocus) {
    struct Case {
        const char* what;
        const char* focus;
        bool two_sensitive;
        const char* takes;
    };
    const Case cases[] = {
        {"the named child", "two", true, "two"},
        {"a name of no child", "nosuch", true, "one"},
        {"a named child that cannot take it", "two", false, "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(
            ui_testing::create_device(
                "named",
                "(Dialog named (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                "box)))) (Layout box (Components (CheckButton one) (CheckButton two)) (Resources "
                "(.Layout (Grid (Rows 1) (Cols 1 1) one two)) (.Focus \"two\")))"),
            0);
        const DBHandle box = component("named", "box");
        ASSERT_NE(box, DB_NULL_HANDLE);
        ASSERT_EQ(ui_modify("named", "two", uiattr::kSensitive, c.two_sensitive ? 1 : 0, 0), 0);
        EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(box, uiattr::kFocus)), "two")
            << "the resource's Focus stays on the layout";
        ASSERT_EQ(ui_modify("named", "box", uiattr::kFocus, c.focus, 0), 0);
        ASSERT_EQ(_ui_krn_set_focus(box), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_krn_get_focus(box), component("named", c.takes));
        ASSERT_EQ(ui_testing::destroy_device("named"), 0);
    }
}

// An empty Focus in a layout's resource names the first of its own children that can take the focus
// once the layout is made.
TEST_F(LayoutClass, AnEmptyFocusNamesTheFirstChildThatCanTakeIt) {
    ASSERT_EQ(ui_testing::create_device(
                  "first",
                  "(Dialog first (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                  "box)))) (Layout box (Components (Label a) (CheckButton one) (CheckButton two)) (Resources "
                  "(.Layout (Grid (Rows 1) (Cols 1 1 1) a one two)) (.Focus \"\")))"),
              0);
    const DBHandle box = component("first", "box");
    ASSERT_NE(box, DB_NULL_HANDLE);
    const auto* focus = static_cast<const char*>(_ui_attr_retrieve_ptr(box, uiattr::kFocus));
    ASSERT_NE(focus, nullptr);
    EXPECT_STREQ(focus, "one") << "the label cannot take the focus";
    ASSERT_EQ(ui_testing::destroy_device("first"), 0);
}

// A decorated layout that is the page of a decorated Tab draws no frame of its own: the Tab's frame
// already holds it; under an undecorated Tab it keeps its frame.
TEST_F(LayoutClass, APageOfADecoratedTabDropsItsOwnFrame) {
    for (const bool tab_decorated : {true, false}) {
        SCOPED_TRACE(tab_decorated ? "decorated Tab" : "plain Tab");
        const std::string name = tab_decorated ? "framed" : "unframed";
        const std::string text =
            "(Dialog " + name +
            " (Components (Tab tabs one)) (Resources (.Layout (Grid (Rows 1) "
            "(Cols 1) tabs)) (tabs.Decorated " +
            (tab_decorated ? "True" : "False") +
            "))) (Layout one (Components (Label a)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
            "a)) (.Decorated True) (.Label \"&One\")))";
        ASSERT_EQ(ui_testing::create_device(name, text), 0);
        const DBHandle page = component(name, "one");
        ASSERT_NE(page, DB_NULL_HANDLE);
        EXPECT_EQ(Stored(page, uiattr::kDecorated), tab_decorated ? 0 : 1);
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// Unrealized, a layout gives up its view and so do the layouts inside it, a running hiding stops; a
// request for a parent view makes its view again.
TEST_F(LayoutClass, UnrealizedItGivesUpItsViewsUntilAChildNeedsOne) {
    ASSERT_EQ(ui_testing::create_device(
                  "unreal",
                  "(Dialog unreal (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                  "box)))) (Layout box (Components (SubLayout inner)) (Resources (.Layout (Grid (Rows 1) "
                  "(Cols 1) inner)) (.Mapped False))) (Layout inner (Components (Label a)) (Resources "
                  "(.Layout (Grid (Rows 1) (Cols 1) a))))"),
              0);
    const DBHandle box = component("unreal", "box");
    const DBHandle inner = component("unreal", "inner");
    ASSERT_NE(inner, DB_NULL_HANDLE);
    ASSERT_NE(layout::ViewOf(box), nullptr);
    ASSERT_NE(layout::ViewOf(inner), nullptr);
    ASSERT_EQ(ui_modify("unreal", "box", uiattr::kVisible, 0, 0), 0);
    ASSERT_TRUE(layout::Animating(box));
    EXPECT_EQ(_ui_krn_unrealize(box), 0);
    EXPECT_FALSE(layout::Animating(box));
    EXPECT_EQ(layout::ViewOf(box), nullptr);
    EXPECT_EQ(layout::ViewOf(inner), nullptr);
    void* nursery = nullptr;
    ASSERT_EQ(_ui_krn_get_nursery(box, inner, &nursery), 0);
    EXPECT_NE(nursery, nullptr);
    EXPECT_EQ(nursery, static_cast<void*>(layout::ViewOf(box))) << "its new view, for the child to hang in";
    ASSERT_EQ(ui_testing::destroy_device("unreal"), 0);
}

// The MenuPanes a layout's resource names go when it is unmanaged, posted or not.
TEST_F(LayoutClass, UnmanagingItTakesDownItsMenus) {
    constexpr int kMenuPopupOp = 2024;
    for (const bool posted : {true, false}) {
        SCOPED_TRACE(posted ? "posted" : "never posted");
        ASSERT_EQ(ui_testing::create_device("down", MenusDialog("down")), 0);
        const DBHandle box = component("down", "box");
        const DBHandle pane = _ui_krn_find_menu(box, "pm");
        ASSERT_NE(pane, DB_NULL_HANDLE);
        if (posted) {
            ASSERT_TRUE(ui_testing::move_at(box, 2, 2));
            ASSERT_EQ(ui_do_operation("down", "pm", kMenuPopupOp), 0);
            ui_testing::run_until_idle();
            ASSERT_EQ(Stored(pane, uiattr::k_Managed), 1) << "the pane is up";
        }
        EXPECT_NE(_ui_krn_unmanage(box), -1);
        ui_testing::run_until_idle();
        EXPECT_NE(Stored(pane, uiattr::k_Managed), 1);
        EXPECT_EQ(Stored(box, uiattr::k_Managed), 0);
        ASSERT_EQ(ui_testing::destroy_device("down"), 0);
    }
}

// While a style transition fades over a layout, the repaints of each step show the fade's frame
// instead of the layout's own painting; once the fade is over it paints its own colour again.
TEST_F(LayoutClass, AFadeOverItsViewShowsInsteadOfItsPainting) {
    constexpr int32_t kGreen = 0x0100A000;
    ASSERT_EQ(ui_testing::create_device(
                  "fade",
                  "(Dialog fade (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                  "box)))) (Layout box (Components (Label a)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                  "a)) (.Columns 30)))"),
              0);
    const DBHandle box = component("fade", "box");
    ASSERT_NE(box, DB_NULL_HANDLE);
    ASSERT_EQ(ui_modify("fade", "box", uiattr::kBackgroundColor, kGreen, 0), 0);
    ui_testing::run_until_idle();
    void** parts = nullptr;
    ASSERT_GE(_ui_attr_retrieve(box, uiattr::k_ClassParts, &parts), 0);
    ASSERT_NE(parts, nullptr);
    auto* view = static_cast<uiView*>(parts[0]);
    ASSERT_NE(view, nullptr);
    const auto shown = [box] { return ColourBesideTheChild(box); };
    EXPECT_EQ(shown(), 0x00A000u) << "the layout's own colour";

    uiGC gc{};
    ASSERT_EQ(_ui_view_get_gc(view, nullptr, 0, &gc), 0);
    const uiRect area{0, 0, view->width, view->height};
    _ui_gfx_cross_fade(&gc, area, 200, [&area](uiGC* into, bool new_look) {
        _ui_gfx_set_foreground(into, new_look ? 0x010000FF : 0x01FF0000);
        _ui_gfx_fill_rect(into, nullptr, area.x, area.y, area.width, area.height);
    });
    _ui_view_release_gc(&gc);
    ASSERT_EQ(_ui_gfx_transitions_in_use(), 1);
    // Each step of the fade repaints the view with the step's frame.
    ui_testing::advance(100);
    const uint32_t middle = shown();
    EXPECT_GT(middle >> 16, 0u) << std::hex << middle << ": red of the old look";
    EXPECT_GT(middle & 0xFF, 0u) << std::hex << middle << ": blue of the new look";
    EXPECT_EQ(middle >> 8 & 0xFF, 0u) << std::hex << middle << ": none of the layout's green";
    ui_testing::advance(300);
    ASSERT_EQ(_ui_gfx_transitions_in_use(), 0);
    _ui_view_invalidate(view, nullptr);
    ui_testing::run_until_idle();
    EXPECT_EQ(shown(), 0x00A000u) << "the layout paints itself again";
    ASSERT_EQ(ui_testing::destroy_device("fade"), 0);
}

// The actions that ran, each set with its own id as its data.
std::vector<int> actions_seen;
int SeeAction(void* action, void*) {
    actions_seen.push_back(int(intptr_t(action)));
    return 0;
}

// A drag from a label onto the layout's own ground enters it, moves over it and drops on it (the drop
// leaves it first) when its ValidDropTypes take the dragged kind; a layout taking other kinds hears
// nothing of it.
TEST_F(LayoutClass, ADragDropsOnItWhenItTakesTheDraggedKind) {
    constexpr int kComponentKind = 8, kTextKind = 1;
    struct Case {
        const char* what;
        int types;
        std::vector<int> seen;
    };
    const Case cases[] = {
        {"takes dragged components",
         kComponentKind,
         {UI_DRAG_ENTER_ACTION, UI_DRAG_OVER_ACTION, UI_DRAG_LEAVE_ACTION, UI_DROP_ACTION}},
        {"takes only text", kTextKind, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ui_testing::create_device(
                      "drops",
                      "(Dialog drops (Components (SubLayout box) (Label from)) (Resources (.Layout (Grid "
                      "(Rows 1 1) (Cols 1) box from)) (from.ValidDragSite True))) (Layout box (Components "
                      "(Label a)) (Resources (.Layout (Grid (Rows 1) (Cols 1) a)) (.Columns 30)))"),
                  0);
        const DBHandle box = component("drops", "box");
        const DBHandle from = component("drops", "from");
        ASSERT_NE(from, DB_NULL_HANDLE);
        ASSERT_EQ(ui_modify("drops", "box", uiattr::kValidDropTypes, c.types, 0), 0);
        for (const int action :
             {UI_DRAG_ENTER_ACTION, UI_DRAG_OVER_ACTION, UI_DRAG_LEAVE_ACTION, UI_DROP_ACTION}) {
            ASSERT_EQ(ui_set_action("drops", "box", action, SeeAction,
                                    reinterpret_cast<void*>(intptr_t(action)), nullptr),
                      0);
        }
        actions_seen.clear();
        ASSERT_TRUE(ui_testing::move_at(from, 2, 2));
        plat::win::test::mouse_press(plat::win::test::MouseButton::left);
        ui_testing::run_until_idle();
        // The drag starts as the pointer leaves its source; then it enters the layout beside its
        // centred child and moves over it.
        ASSERT_TRUE(ui_testing::move_at(box, 2, 2));
        ASSERT_TRUE(ui_testing::move_at(box, 3, 3));
        ASSERT_TRUE(ui_testing::move_at(box, 4, 4));
        plat::win::test::mouse_release(plat::win::test::MouseButton::left);
        ui_testing::run_until_idle();
        EXPECT_EQ(actions_seen, c.seen);
        ASSERT_EQ(ui_testing::destroy_device("drops"), 0);
    }
}

// A rectangle is moved into the usable area of the monitor holding the component or the reference
// rectangle: a start before the area moves to its edge, an end at or past the far edge moves back to
// it, and its size never changes.
TEST_F(LayoutClass, ARectangleIsFittedIntoTheMonitorsUsableArea) {
    ui_monitor_rect area{};
    ASSERT_EQ(_ui_get_monitor_rect(0, nullptr, nullptr, &area, nullptr), 0);
    ASSERT_GT(area.width, 100);
    const int right = area.x + area.width, bottom = area.y + area.height;
    struct Case {
        const char* what;
        ui_monitor_rect rect;
        int x, y;
    };
    const Case cases[] = {
        {"inside: unchanged", {area.x + 10, area.y + 10, 50, 20}, area.x + 10, area.y + 10},
        {"left of and above the area", {area.x - 30, area.y - 5, 50, 20}, area.x, area.y},
        {"ending on the right edge", {right - 50, area.y + 10, 50, 20}, right - 50, area.y + 10},
        {"reaching the right edge", {right - 49, area.y + 10, 50, 20}, right - 50, area.y + 10},
        {"past the bottom", {area.x + 10, bottom - 5, 50, 20}, area.x + 10, bottom - 20},
    };
    const ui_monitor_rect reference{area.x + 1, area.y + 1, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_monitor_rect rect = c.rect;
        EXPECT_EQ(_ui_fit_rect_in_component(DB_NULL_HANDLE, &reference, &rect), 0);
        EXPECT_EQ(rect.x, c.x);
        EXPECT_EQ(rect.y, c.y);
        EXPECT_EQ(rect.width, c.rect.width);
        EXPECT_EQ(rect.height, c.rect.height);
    }
    ASSERT_EQ(ui_testing::create_device("fit", BoxDialog("fit", true)), 0);
    ui_monitor_rect rect{area.x - 30, bottom, 50, 20};
    EXPECT_EQ(_ui_fit_rect_in_component(component("fit", "box"), nullptr, &rect), 0);
    EXPECT_EQ(rect.x, area.x) << "the monitor that holds the component";
    EXPECT_EQ(rect.y, bottom - 20);
    EXPECT_EQ(_ui_fit_rect_in_component(component("fit", "box"), nullptr, nullptr), -1);
    ASSERT_EQ(ui_testing::destroy_device("fit"), 0);
}

// A press of the first button on a layout's own ground runs its LBUTTON_ARM (a right press runs
// nothing: the class has no RBUTTON_ARM); a layout that takes no pointer input hears of no press.
TEST_F(LayoutClass, PressesOnItsGroundRunItsArmActions) {
    namespace wt = plat::win::test;
    struct Case {
        const char* what;
        bool mouse_input;
        std::vector<int> seen;
    };
    const Case cases[] = {
        {"taking the pointer", true, {UI_LBUTTON_ARM_ACTION}},
        {"MouseInput off", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(
            ui_testing::create_device(
                "press",
                "(Dialog press (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                "box)))) (Layout box (Components (Label a)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                "a)) (.Columns 30)))"),
            0);
        const DBHandle box = component("press", "box");
        ASSERT_NE(box, DB_NULL_HANDLE);
        ASSERT_EQ(ui_set_action("press", "box", UI_LBUTTON_ARM_ACTION, SeeAction,
                                reinterpret_cast<void*>(intptr_t(UI_LBUTTON_ARM_ACTION)), nullptr),
                  0);
        ASSERT_EQ(ui_modify("press", "box", uiattr::kMouseInput, c.mouse_input ? 1 : 0, 0), 0);
        actions_seen.clear();
        ASSERT_TRUE(ui_testing::move_at(box, 2, 2));
        for (const wt::MouseButton button : {wt::MouseButton::left, wt::MouseButton::right}) {
            wt::mouse_press(button);
            ui_testing::run_until_idle();
            wt::mouse_release(button);
            ui_testing::run_until_idle();
        }
        EXPECT_EQ(actions_seen, c.seen);
        ASSERT_EQ(ui_testing::destroy_device("press"), 0);
    }
}

// The wheel over a layout that allows it comes as a key in _KeyPressed (one notch with Ctrl) and
// raises WHEEL; a replayed WHEEL line sets the key it carries.
TEST_F(LayoutClass, TheWheelComesAsAKeyThatItsTrailCarries) {
    constexpr uint32_t kCtrl = 2u << 24, kDown = 7u << 16;
    ASSERT_EQ(ui_testing::create_device("wheel", BoxDialog("wheel", true)), 0);
    const DBHandle box = component("wheel", "box");
    ASSERT_NE(box, DB_NULL_HANDLE);
    ASSERT_EQ(ui_set_action("wheel", "box", UI_WHEEL_ACTION, SeeAction,
                            reinterpret_cast<void*>(intptr_t(UI_WHEEL_ACTION)), nullptr),
              0);
    ASSERT_EQ(ui_modify("wheel", "box", uiattr::kAllowMouseWheel, 1, 0), 0);
    struct Case {
        int notches;
        uint32_t key;
    };
    for (const Case& c : {Case{1, kCtrl | kDown}, Case{3, kDown}}) {
        SCOPED_TRACE(c.notches);
        actions_seen.clear();
        EXPECT_EQ(_ui_krn_mousewheel(box, 0, 0, intptr_t(kDown), c.notches, nullptr), 1);
        ui_testing::run_until_idle();
        EXPECT_EQ(uint32_t(Stored(box, uiattr::k_KeyPressed)), c.key);
        EXPECT_EQ(actions_seen, std::vector<int>{UI_WHEEL_ACTION});
    }
    EXPECT_EQ(_ui_krn_read_trail_data(box, UI_WHEEL_ACTION, intptr_t(u"458752")), 0);
    EXPECT_EQ(Stored(box, uiattr::k_KeyPressed), 458752);
    ASSERT_EQ(ui_testing::destroy_device("wheel"), 0);
}

// A layout that remembers its size writes it, when unmanaged, on itself and on the resource it was
// made from, where the next dialog made from that resource finds it.
TEST_F(LayoutClass, ARememberedSizeIsWrittenToItsResource) {
    const std::string text = "(Dialog again (Components (SubLayout box)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                             "box)))) (Layout box (Components (Label a)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                             "a)) (.RememberSize True)))";
    ASSERT_EQ(ui_testing::create_device("again", text), 0);
    const DBHandle box = component("again", "box");
    const int width = Stored(box, uiattr::k_Width);
    const int height = Stored(box, uiattr::k_Height);
    ASSERT_GT(width, 0);
    // As the dialog's resize left it.
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_Width, width + 40, 0), 0);
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_Height, height + 10, 0), 0);
    ASSERT_NE(_ui_krn_unmanage(box), -1);
    EXPECT_EQ(Stored(box, uiattr::k_InitWidth), width + 40);
    EXPECT_EQ(Stored(box, uiattr::k_InitHeight), height + 10);
    ASSERT_EQ(ui_testing::destroy_device("again"), 0);

    ASSERT_EQ(ui_testing::create_device("again", text), 0);
    const DBHandle resource = layout::ResourceOf(component("again", "box"));
    ASSERT_NE(resource, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_int_or(resource, uiattr::k_InitWidth, -1), width + 40);
    EXPECT_EQ(_ui_attr_int_or(resource, uiattr::k_InitHeight, -1), height + 10);
    ASSERT_EQ(ui_testing::destroy_device("again"), 0);
}

// The dialog of the golden and the animation: a titled Layout "options" holding two Layouts of two
// labels each, stretched with the dialog.
std::string OptionsDialog(const std::string& name, const std::string& options_resources, bool button = false) {
    return "(Dialog " + name + (button ? " (Components (SubLayout options) (PushButton hide)) (Resources (.Layout "
                                         "(Grid (Rows 1 1) (Cols 1) options hide))))"
                                       : " (Components (SubLayout options)) (Resources (.Layout (Grid (Rows 1) (Cols 1) "
                                         "options))))") +
    " (Layout options (Components (SubLayout left) (SubLayout right)) (Resources"
    " (.Layout (Grid (Rows 1) (Cols 1 1) left right)) (.Decorated True) (.Label \"&Options\") " +
           options_resources + "))"
    " (Layout left (Components (Label a) (Label b)) (Resources (.Layout (Grid (Rows 1 1) (Cols 1) a b))"
    " (a.Label \"Alpha\") (b.Label \"Beta\")))"
    " (Layout right (Components (Label c) (Label d)) (Resources (.Layout (Grid (Rows 1 1) (Cols 1) c d))"
    " (c.Label \"Gamma\") (d.Label \"&Delta\")))";
}

// What a layout tells of itself: its content is its size less its group frame; the display text is
// its title's rectangle under a point in it, its title and its help text; six attributes a Layout
// does not have are answered as no attribute of either kind, others as the kernel answers them; a
// font set on a managed layout changes nothing.
TEST_F(LayoutClass, ItsQueriesAnswerFromItsFrameTitleAndAttributes) {
    constexpr int kContentSizeOp = 2077, kContentMinSizeOp = 2081, kDisplayTextOp = 2309;
    constexpr int kIsApplAttrOp = 2181, kIsResourceAttrOp = 2354, kSetFontOp = 2121;
    ASSERT_EQ(ui_testing::create_device("asks", OptionsDialog("asks", "(.HelpText \"Pick one\")")), 0);
    const DBHandle options = component("asks", "options");
    const DBHandle left = component("asks", "left");
    ASSERT_NE(left, DB_NULL_HANDLE);
    struct Sized {
        const char* what;
        DBHandle layout;
        bool framed;
    };
    for (const Sized& c : {Sized{"the titled frame", options, true}, Sized{"a plain layout", left, false}}) {
        SCOPED_TRACE(c.what);
        int32_t width = -1, height = -1, min_width = -1, min_height = -1;
        ASSERT_EQ(_ui_krn_do_operation_v(c.layout, kContentSizeOp, &width, &height), 0);
        ASSERT_EQ(_ui_krn_do_operation_v(c.layout, kContentMinSizeOp, &min_width, &min_height), 0);
        EXPECT_EQ(width < Stored(c.layout, uiattr::k_Width), c.framed);
        EXPECT_EQ(height < Stored(c.layout, uiattr::k_Height), c.framed);
        EXPECT_EQ(min_width < Stored(c.layout, uiattr::k_MinWidth), c.framed);
        EXPECT_GT(width, 0);
        EXPECT_GE(width, min_width);
        ASSERT_EQ(_ui_krn_do_operation_v(c.layout, kContentSizeOp, nullptr, nullptr), 0)
            << "outs may be absent";
    }

    struct Shown {
        const char* what;
        ui_krn_point at;
        bool over_title;
    };
    const int title_height = Stored(options, layout::k_LabelOffset);
    ASSERT_GT(title_height, 0);
    for (const Shown& c :
         {Shown{"over the title", {Stored(options, uiattr::k_Width) / 2, 2}, true},
          Shown{"below it", {Stored(options, uiattr::k_Width) / 2, title_height + 4}, false}}) {
        SCOPED_TRACE(c.what);
        ui_krn_rect rect{-1, -1, -1, -1};
        char16_t* label = nullptr;
        char16_t* help = nullptr;
        ASSERT_EQ(_ui_krn_do_operation_v(options, kDisplayTextOp, &c.at, &rect, &label, &help), 0);
        EXPECT_EQ(rect.width > 0 && rect.height > 0, c.over_title);
        if (c.over_title) {
            EXPECT_LE(rect.x, c.at.x);
            EXPECT_GT(rect.x + rect.width, c.at.x);
        } else {
            EXPECT_EQ(rect.x, 0);
            EXPECT_EQ(rect.width, 0);
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(std::u16string(label), u"&Options");
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(std::u16string(help), u"Pick one");
        freemem(label);
        freemem(help);
    }
    {
        char16_t* label = nullptr;
        char16_t* help = nullptr;
        const ui_krn_point at{1, 1};
        ASSERT_EQ(_ui_krn_do_operation_v(left, kDisplayTextOp, &at, nullptr, &label, &help), 0);
        EXPECT_EQ(label, nullptr) << "an undecorated layout shows no title";
        freemem(help);
    }

    for (const int op : {kIsApplAttrOp, kIsResourceAttrOp}) {
        SCOPED_TRACE(op);
        for (const int attribute :
             {uiattr::kVisibleRows, uiattr::kResizeable, uiattr::kScrollBarPosition, uiattr::kDecoratedStyle,
              uiattr::kUseOffsets, uiattr::kScrollBarsWhenNeeded}) {
            int32_t answer = -1;
            EXPECT_EQ(_ui_krn_do_operation_v(options, op, attribute, &answer), 0);
            EXPECT_EQ(answer, 0) << attribute;
        }
        int32_t answer = 0;
        EXPECT_EQ(_ui_krn_do_operation_v(options, op, int(uiattr::kLabel), &answer), 0);
        EXPECT_EQ(answer, 1) << "Label is one of its attributes";
    }

    const intptr_t font = Stored(options, uiattr::k_Font);
    EXPECT_EQ(_ui_krn_do_operation_v(options, kSetFontOp, "DejaVu Serif", 1, 20.0), 0);
    EXPECT_EQ(Stored(options, uiattr::k_Font), font) << "managed: unchanged";
    ASSERT_EQ(ui_testing::destroy_device("asks"), 0);
}

// The application attributes a layout's resource names stay on the layout (the kernel keeps only
// attributes a component holds).
TEST_F(LayoutClass, ItsResourcesApplicationAttributesStayOnIt) {
    ASSERT_EQ(ui_testing::create_device(
                  "kept", OptionsDialog("kept", "(.ValidDropTypes 9) (.AllowMouseWheel 1) (.ModalOverride 1) "
                                                "(.Focus \"left\") (.SymbolNames \"ok\" \"warn\")")),
              0);
    const DBHandle options = component("kept", "options");
    ASSERT_NE(options, DB_NULL_HANDLE);
    struct Case {
        int attribute;
        int value;
    };
    for (const Case& c : {Case{uiattr::kValidDropTypes, 9}, Case{uiattr::kAllowMouseWheel, 1},
                          Case{uiattr::kModalOverride, 1}}) {
        EXPECT_EQ(Stored(options, c.attribute), c.value) << _ui_krn_attr_name(options, c.attribute);
    }
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(options, uiattr::kFocus)), "left");
    char** names = nullptr;
    const int count = _ui_attr_inquire(options, uiattr::kSymbolNames, &names);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "ok");
    EXPECT_STREQ(names[1], "warn");
    _ui_attr_free(uiattr::kSymbolNames, &names, count);
    ASSERT_EQ(ui_testing::destroy_device("kept"), 0);
}

// A style given to a managed, decorated layout brings the margins of its group frame: the layout's
// size and minimum grow by the difference and its parent hears of it.
TEST_F(LayoutClass, AStyleGivenLaterBringsItsFrameMargins) {
    const std::string look = ::testing::TempDir() + "layout_margins";
    std::ofstream(look + ".sdf", std::ios::binary)
        << "Name = Wide Frame\n[Layout]\nContentMargins = 20, 30, 20, 20\n";
    ASSERT_EQ(ui_testing::create_device("margins", OptionsDialog("margins", "")), 0);
    const DBHandle options = component("margins", "options");
    ASSERT_NE(options, DB_NULL_HANDLE);
    const int width = Stored(options, uiattr::k_Width), min_width = Stored(options, uiattr::k_MinWidth);
    const int sides = Stored(options, uiattr::k_LeftDecorDim) + Stored(options, uiattr::k_RightDecorDim);
    ASSERT_LT(sides, 40);
    ASSERT_EQ(ui_modify("margins", "options", uiattr::kStyle, look.c_str(), 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Stored(options, uiattr::k_LeftDecorDim), 20);
    EXPECT_EQ(Stored(options, uiattr::k_RightDecorDim), 20);
    EXPECT_EQ(Stored(options, uiattr::k_Width), width + 40 - sides);
    EXPECT_EQ(Stored(options, uiattr::k_MinWidth), min_width + 40 - sides) << "the minimum shifts by as much";
    EXPECT_GE(Stored(component("margins", "margins"), uiattr::k_Width), width + 40 - sides)
        << "the dialog makes room";
    ASSERT_EQ(ui_testing::destroy_device("margins"), 0);
    std::remove((look + ".sdf").c_str());
}

TEST_F(LayoutClass, TitledLayoutsAfterAPlayedResize) {
    ASSERT_EQ(ui_testing::create_device("opts", OptionsDialog("opts", "")), 0);
    const DBHandle dialog = component("opts", "opts");
    const DBHandle options = component("opts", "options");
    ASSERT_NE(options, DB_NULL_HANDLE);
    const int width = Stored(dialog, uiattr::k_Width);
    const int height = Stored(dialog, uiattr::k_Height);
    const int options_x = Stored(options, uiattr::k_X);
    const int options_width = Stored(options, uiattr::k_Width);
    const int32_t wider = width + 30;
    const int32_t higher = height + 20;
    ui_testing::write_resize_trail("layout_resize.txt", "opts", wider, higher);
    const ui_testing::TrailResult played = ui_testing::play_trail("layout_resize.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 1);
    EXPECT_EQ(Stored(dialog, uiattr::k_Width), wider);
    // A Layout keeps its natural size, centred in its box.
    EXPECT_EQ(Stored(options, uiattr::k_Width), options_width);
    EXPECT_EQ(Stored(options, uiattr::k_X), options_x + 15);
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(dialog), "layout_titled_resized",
        "an etched frame titled \"Options\" (its mnemonic underlined: the dialog asks for accelerator "
        "cues) centred in the dialog, holding two columns of "
        "two framed labels, Alpha over Beta and Gamma (cut to \"Gam...\") over Delta (the D underlined)"));
    ASSERT_EQ(ui_testing::destroy_device("opts"), 0);
}

// Hiding with the animation switch on: the layout stays shown while it shrinks to nothing over 150 ms
// of the virtual clock, then hides. The window system runs timers at most every 10 ms, so the 30
// frames of 5 ms at 200 per second come as 15 steps, each on time.
// The title's mnemonic is underlined only while the dialog asks for accelerator cues (either of
// their two bits); the focus-cue bits leave it hidden.
TEST_F(LayoutClass, TheTitlesUnderlineFollowsTheDialogsAcceleratorCues) {
    ASSERT_EQ(ui_testing::create_device("cues", OptionsDialog("cues", "")), 0);
    const DBHandle dialog = component("cues", "cues");
    const DBHandle options = component("cues", "options");
    auto shown = [&](int display_flags) {
        _ui_attr_modify(dialog, uiattr::k_DisplayFlags, display_flags, 0);
        _ui_view_invalidate(layout::ViewOf(options), nullptr);
        ui_testing::run_until_idle();
        return ui_testing::on_screen(options);
    };
    const plat::win::test::Image hidden = shown(0);
    ASSERT_GT(hidden.width, 0);
    const plat::win::test::Image underlined = shown(1);
    EXPECT_FALSE(underlined == hidden) << "cues asked for: the underline shows";
    EXPECT_TRUE(shown(2) == underlined) << "either cue bit shows it";
    EXPECT_TRUE(shown(4) == hidden) << "focus cues only: no underline";
    EXPECT_TRUE(shown(8) == hidden) << "focus cues only: no underline";
    ASSERT_EQ(ui_testing::destroy_device("cues"), 0);
}

TEST_F(LayoutClass, HidingAnimatesTheSizeThenHides) {
    // Not Mapped: hidden, it gives its room back, so its size is what animates.
    ASSERT_EQ(ui_testing::create_device("anim", OptionsDialog("anim", "(.Mapped False)")), 0);
    const DBHandle options = component("anim", "options");
    ASSERT_NE(options, DB_NULL_HANDLE);
    const int start_width = Stored(options, uiattr::k_Width);
    ASSERT_GT(start_width, 0);
    ASSERT_EQ(ui_modify("anim", "options", uiattr::kVisible, 0, 0), 0);
    EXPECT_EQ(Stored(options, uiattr::kVisible), 1) << "shown while it shrinks";
    // One step a tick: each tick ends with the layout smaller, or at 0 for the last ones.
    int steps = 0;
    int elapsed = 0;
    int last_width = start_width;
    while (layout::Animating(options) && elapsed < 400) {
        ui_testing::advance(10);
        elapsed += 10;
        ++steps;
        const int now = Stored(options, uiattr::k_Width);
        EXPECT_TRUE(now < last_width || now == 0) << elapsed << " ms";
        last_width = now;
    }
    EXPECT_EQ(Stored(options, uiattr::kVisible), 0);
    EXPECT_EQ(elapsed, 150);
    EXPECT_EQ(steps, 15);
    EXPECT_EQ(Stored(options, uiattr::k_Width), 0);
    const uiView* view = layout::ViewOf(options);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->hidden, 1u);
    ASSERT_EQ(ui_testing::destroy_device("anim"), 0);
}

// Shown again while it shrinks, a layout stops the hiding (it never hides) and grows back to its full
// size; shown again after it hid, it grows back from nothing over the same time.
TEST_F(LayoutClass, ShowingItAgainStopsTheHidingOrGrowsItBack) {
    ASSERT_EQ(ui_testing::create_device("regrow", OptionsDialog("regrow", "(.Mapped False)")), 0);
    const DBHandle options = component("regrow", "options");
    ASSERT_NE(options, DB_NULL_HANDLE);
    const int full_width = Stored(options, uiattr::k_Width);
    ASSERT_GT(full_width, 0);
    ASSERT_EQ(ui_modify("regrow", "options", uiattr::kVisible, 0, 0), 0);
    ui_testing::advance(50);
    ASSERT_TRUE(layout::Animating(options));
    ASSERT_LT(Stored(options, uiattr::k_Width), full_width);
    ASSERT_EQ(ui_modify("regrow", "options", uiattr::kVisible, 1, 0), 0) << "the same value, still applied";
    EXPECT_EQ(Stored(options, uiattr::kVisible), 1);
    for (int elapsed = 0; elapsed < 300; elapsed += 10) {
        ui_testing::advance(10);
        ASSERT_EQ(Stored(options, uiattr::kVisible), 1) << elapsed << " ms: the hiding is over";
    }
    EXPECT_FALSE(layout::Animating(options));
    EXPECT_EQ(Stored(options, uiattr::k_Width), full_width);

    ASSERT_EQ(ui_modify("regrow", "options", uiattr::kVisible, 0, 0), 0);
    ui_testing::advance(300);
    ASSERT_EQ(Stored(options, uiattr::kVisible), 0);
    ASSERT_EQ(ui_modify("regrow", "options", uiattr::kVisible, 1, 0), 0);
    ui_testing::advance(10);
    EXPECT_TRUE(layout::Animating(options)) << "it grows";
    EXPECT_LT(Stored(options, uiattr::k_Width), full_width);
    ui_testing::advance(300);
    EXPECT_FALSE(layout::Animating(options));
    EXPECT_EQ(Stored(options, uiattr::k_Width), full_width);
    ASSERT_EQ(ui_testing::destroy_device("regrow"), 0);
}

// What the hiding callback saw right after it hid the layout.
struct HiddenAtOnce {
    int visible = -1;
    bool animating = true;
};

int HideOptions(void* data1, void*) {
    auto* seen = static_cast<HiddenAtOnce*>(data1);
    ui_modify("played", "options", uiattr::kVisible, 0, 0);
    const DBHandle options = component("played", "options");
    seen->visible = Stored(options, uiattr::kVisible);
    seen->animating = layout::Animating(options);
    return 0;
}

// In playback the same hiding takes one step: the layout is hidden when the change returns.
TEST_F(LayoutClass, HidingDuringPlaybackTakesOneStep) {
    ASSERT_EQ(ui_testing::create_device("played", OptionsDialog("played", "(.Mapped False)", true)), 0);
    HiddenAtOnce seen;
    ASSERT_EQ(ui_set_action("played", "hide", UI_ACTIVATE_ACTION, HideOptions, &seen, nullptr), 0);
    {
        std::ofstream trail("layout_hide.txt", std::ios::binary);
        trail << "!UI trail file version 1\n~Activate `played` hide\n";
    }
    const ui_testing::TrailResult played = ui_testing::play_trail("layout_hide.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 1);
    EXPECT_EQ(seen.visible, 0);
    EXPECT_FALSE(seen.animating);
    const uiView* view = layout::ViewOf(component("played", "options"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->hidden, 1u);
    ASSERT_EQ(ui_testing::destroy_device("played"), 0);
}

} // namespace
