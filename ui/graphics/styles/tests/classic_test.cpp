// The classic look over a part property table: state fallbacks, compaction, glyph placement, the glow
// ring, and its installation as the look that draws when there is no theme library.
#include "ui/events/trail_files.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/graphics/styles/props.h"
#include "ui/graphics/styles/styles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRed = 0x10000FF;
constexpr int32_t kGrey = 0x1808080;

struct Table {
    uiStylePartProps* props = _ui_style_props_alloc();
    uiStyle look{};
    Table() { _ui_style_classic_record(&look, props, _ui_style_identity_map()); }
    ~Table() { _ui_style_props_free(props, UI_STYLE_PART_COUNT); }
    int32_t Fg(int part, int state) {
        int32_t out = -1;
        return look.fg_color(look.data, look.part_map, part, state, &out) == 0 ? out : -2;
    }
    int32_t Bg(int part, int state) {
        int32_t out = -1;
        return look.bg_color(look.data, look.part_map, part, state, &out) == 0 ? out : -2;
    }
};

TEST(ClassicLook, EmptyStatesShowTheNormalValuesAndCheckedDisabledReadsDisabled) {
    Table t;
    t.props[0].fg[0] = kRed;
    t.props[0].bg[0] = kGrey;
    t.props[0].bg[4] = 20;
    t.props[0].bg[5] = 22;
    EXPECT_EQ(t.Fg(0, 4), kRed); // no Disabled text colour of its own
    EXPECT_EQ(t.Bg(0, 4), 20);
    EXPECT_EQ(t.Bg(0, 8), 20); // CheckedDisabled as Disabled
    EXPECT_EQ(t.Bg(0, 1), kGrey);
    EXPECT_EQ(t.Fg(1, 0), -2); // nothing for the part: passed on
    EXPECT_EQ(t.look.has_part(t.look.data, t.look.part_map, 0, 0), 0);
    EXPECT_EQ(t.look.has_part(t.look.data, t.look.part_map, 0, 1), -1); // nothing beyond Normal's
    EXPECT_EQ(t.look.has_part(t.look.data, t.look.part_map, 0, 4), 0);
    EXPECT_EQ(t.look.has_part(t.look.data, t.look.part_map, 1, 0), -1);
}

TEST(ClassicLook, MarginsSizesAndOffsetsAnswerOnlyWhenSet) {
    Table t;
    int32_t out[4] = {};
    EXPECT_EQ(t.look.content_margins(t.look.data, t.look.part_map, 0, out), -1);
    t.props[0].content_margins[0] = 8;
    t.props[0].content_margins[1] = 4;
    t.props[0].content_margins[2] = 8;
    t.props[0].content_margins[3] = 4;
    ASSERT_EQ(t.look.content_margins(t.look.data, t.look.part_map, 0, out), 0);
    EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{8, 4, 8, 4}));
    EXPECT_EQ(t.look.part_size(t.look.data, t.look.part_map, 0, out), -1);
    EXPECT_EQ(t.look.content_offset(t.look.data, t.look.part_map, 0, 2, out), -1);
    t.props[0].offset[5][0] = 1;
    t.props[0].offset[5][1] = 2;
    ASSERT_EQ(t.look.content_offset(t.look.data, t.look.part_map, 0, 8, out), 0); // ReadOnly's
    EXPECT_EQ(out[1], 2);
    t.props[0].duration[1] = 150;
    int time = 0;
    ASSERT_EQ(t.look.transition_time(t.look.data, t.look.part_map, 0, 0, 0, 1, &time), 0);
    EXPECT_EQ(time, 150);
}

TEST(PartTable, CompactionSharesOneRecordAmongUndefinedPartsUnlessNearlyAllAreDefined) {
    uiStylePartProps* table = _ui_style_props_alloc();
    uint8_t defined[UI_STYLE_PART_COUNT] = {};
    defined[5] = defined[200] = 1;
    table[5].fg[0] = kRed;
    table[200].fg[0] = kGrey;
    int count = 0;
    std::unique_ptr<int32_t[]> map(_ui_style_props_compact(table, defined, &count));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(table[map[5]].fg[0], kRed);
    EXPECT_EQ(table[map[200]].fg[0], kGrey);
    EXPECT_EQ(map[0], 2);
    EXPECT_EQ(map[241], 2);
    EXPECT_EQ(table[map[0]].fg[0], -1);
    _ui_style_props_free(table, count);

    table = _ui_style_props_alloc();
    std::fill(defined, defined + UI_STYLE_PART_COUNT, uint8_t(1));
    defined[0] = 0;
    EXPECT_EQ(_ui_style_props_compact(table, defined, &count), nullptr);
    EXPECT_EQ(count, UI_STYLE_PART_COUNT);
    _ui_style_props_free(table, count);
}

TEST(Glyphs, PositionAndMarginsPlaceTheGlyph) {
    uiStylePartProps* table = _ui_style_props_alloc();
    uiStylePartProps& p = table[0];
    const uiRect rect{10, 20, 40, 30};
    struct Row {
        int position;
        int32_t x, y;
    } const rows[] = {{9, 10 + 40 - 2 - 8, 20 + 30 - 2 - 6},
                      {5, 10 + 2 + (36 - 8) / 2, 20 + 2 + (26 - 6) / 2},
                      {1, 12, 22}};
    for (int side = 0; side < 4; ++side) {
        p.glyph_margins[side] = 2;
    }
    for (const Row& row : rows) {
        p.glyph_position = row.position;
        int32_t x = 0;
        int32_t y = 0;
        _ui_style_props_place(p, 0, &rect, 8, 6, &x, &y);
        EXPECT_EQ(x, row.x) << row.position;
        EXPECT_EQ(y, row.y) << row.position;
    }
    _ui_style_props_free(table, UI_STYLE_PART_COUNT);
}

TEST(Glyphs, AGlowWithHalfAlphaGivesEdge128AndCorner75) {
    int edge = 0;
    int corner = 0;
    _ui_style_glow_strength(int32_t(0x800000FFu), &edge, &corner);
    EXPECT_EQ(edge, 128);
    EXPECT_EQ(corner, 75);
    _ui_style_glow_strength(9, &edge, &corner);
    EXPECT_EQ(edge, 192);
    EXPECT_EQ(corner, 113);
    const uint8_t coverage[1] = {255};
    uint8_t alpha[9];
    _ui_style_glow_alpha(coverage, 1, 1, 128, 75, alpha);
    EXPECT_EQ(std::vector<uint8_t>(alpha, alpha + 9),
              (std::vector<uint8_t>{75, 128, 75, 128, 255, 128, 75, 128, 75}));
}

class Install : public images_test::ImageTest {
protected:
    void TearDown() override {
        _ui_style_shutdown();
        ImageTest::TearDown();
    }
};

TEST_F(Install, WithoutAThemeLibraryTheStandardLookIsTheClassicLook) {
    _ui_style_install_looks();
    ASSERT_EQ(_ui_style_init(6), 0);
    EXPECT_STREQ(_ui_style_name(0), "Windows Classic");
    int32_t margins[4];
    _ui_style_get_margins(0, 0, margins);
    EXPECT_EQ(std::vector<int32_t>(margins, margins + 4), (std::vector<int32_t>{8, 4, 8, 4}));
    EXPECT_EQ(_ui_style_get_fg_color(0, 0, 4), 23);
    // The fallback table answers the menu item colours the classic table has too.
    EXPECT_EQ(_ui_style_get_bg_color(0, 30, 0), 255);
    EXPECT_EQ(_ui_style_get_bg_color(0, 31, 1), 26);
    EXPECT_EQ(_ui_style_has_part(0, 70, 0), 1);
}

} // namespace

namespace {

std::vector<std::string> activated;
std::string current = "Modern";
int high_contrast = 0;
const char* const kSchemes[] = {"Modern", "High Contrast Black", "My Scheme", "Standard"};
const ui_style_scheme_hooks kSchemeHooks = {
    [](int system) { return system != 0 ? high_contrast : 0; },
    [] { return 4; },
    [](int position) { return kSchemes[position]; },
    [](const char* name) {
        activated.emplace_back(name);
        current = name;
        return 0;
    },
    [] { return current.c_str(); },
};

class Schemes : public Install {
protected:
    void SetUp() override {
        Install::SetUp();
        _ui_style_set_scheme_hooks(&kSchemeHooks);
        _ui_style_install_looks();
        activated.clear();
        high_contrast = 0;
        current = "Modern";
    }
    void TearDown() override {
        _ui_style_set_scheme_hooks(nullptr);
        unsetenv("UI_VISUAL_STYLE");
        Install::TearDown();
    }
};

// The system's high contrast brings back the system colours: "Standard" replaces another scheme, once.
TEST_F(Schemes, HighContrastInstallsTheClassicLookUnderItsHighContrastName) {
    high_contrast = 1;
    current = "Modern";
    ASSERT_EQ(_ui_style_init(6), 0);
    EXPECT_STREQ(_ui_style_name(0), "Windows Classic (High Contrast)");
    EXPECT_EQ(activated, std::vector<std::string>{"Standard"});
    ASSERT_EQ(_ui_style_init(5), 0);
    EXPECT_EQ(activated, std::vector<std::string>{"Standard"});
}

TEST_F(Schemes, TheVisualStyleSwitchNamesASchemeActivatedUnderItsStoredSpelling) {
    struct Row {
        const char* value;
        int code;
        const char* scheme;
    } const rows[] = {{"standard", 6, nullptr},
                      {"classic", 256, "Modern"},
                      {"black", 256, "High Contrast Black"},
                      {"2", 256, "High Contrast #2"},
                      {"Other", 256, "Other"}};
    for (const Row& row : rows) {
        const char* scheme = nullptr;
        EXPECT_EQ(_ui_style_switch_code(row.value, &scheme), row.code) << row.value;
        EXPECT_STREQ(scheme, row.scheme) << row.value;
    }
    EXPECT_EQ(_ui_style_activate_scheme("my SCHEME"), 0);
    EXPECT_EQ(_ui_style_activate_scheme("No Such Scheme"), -1);
    EXPECT_EQ(activated, std::vector<std::string>{"My Scheme"});
    activated.clear();
    setenv("UI_VISUAL_STYLE", "black", 1);
    ASSERT_EQ(_ui_style_init(5), 0);
    EXPECT_EQ(activated, std::vector<std::string>{"High Contrast Black"});
    EXPECT_STREQ(_ui_style_name(0), "Windows Classic");
}

} // namespace

namespace {

// A frame image of 4 x 4 pixels, opaque but for its corners when `cut` is set.
std::vector<uint8_t> FramePixels(bool cut) {
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    if (cut) {
        for (const int i : {0, 3, 12, 15}) {
            px[size_t(i) * 4 + 3] = 0;
        }
    }
    return px;
}

class ClassicShapes : public images_test::DrawTest {
protected:
    // Part 214 (Frame) with the image as its background, one pixel of sizing and content margin.
    void UseFrame(Table& t, const char* image) {
        t.props[214].bg_image[0] = _ui_image_find(image);
        for (int side = 0; side < 4; ++side) {
            t.props[214].sizing_margins[side] = 1;
            t.props[214].content_margins[side] = 1;
        }
    }
};

TEST_F(ClassicShapes, AFrameWithTransparentCornersCutsTheWindowsCornersAndKeepsItsInterior) {
    Add("cut frame", 4, 4, 32, FramePixels(true));
    Add("solid frame", 4, 4, 32, FramePixels(false));
    Table t;
    const uiRect rect{0, 0, 10, 8};
    plat::win::Hrgn region = nullptr;

    UseFrame(t, "solid frame");
    ASSERT_EQ(t.look.part_region(t.look.data, t.look.part_map, 214, 0, &rect, &region), 0);
    EXPECT_EQ(region, nullptr) << "an opaque frame leaves the window rectangular";

    UseFrame(t, "cut frame");
    ASSERT_EQ(t.look.part_region(t.look.data, t.look.part_map, 214, 0, &rect, &region), 0);
    ASSERT_NE(region, nullptr);
    struct Point {
        int x, y;
        bool inside;
    } const points[] = {{0, 0, false}, {9, 0, false}, {0, 7, false}, {9, 7, false},
                        {1, 0, true},  {0, 1, true},  {5, 4, true},  {8, 7, true}};
    for (const Point& p : points) {
        EXPECT_EQ(plat::win::PtInRegion(region, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
    }
    _ui_gfx_destroy_region(&region);

    // Another part with the same image: its opaque pixels, whatever the content margins hold.
    t.props[0].bg_image[0] = t.props[214].bg_image[0];
    ASSERT_EQ(t.look.part_region(t.look.data, t.look.part_map, 0, 0, &rect, &region), 0);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(plat::win::PtInRegion(region, 0, 0), 0);
    EXPECT_NE(plat::win::PtInRegion(region, 5, 4), 0);
    _ui_gfx_destroy_region(&region);

    EXPECT_EQ(t.look.part_region(t.look.data, t.look.part_map, 1, 0, &rect, &region), -1) << "no image";
}

// While a trail plays back with the style-images switch set, a part's background image is left out:
// the part still answers, and the picture keeps what was there.
TEST_F(ClassicShapes, DuringPlaybackWithTheSwitchSetABackgroundImageIsLeftOut) {
    Add("solid red", 4, 4, 32, images_test::Solid(4, 4, 255, 0, 0));
    Table t;
    t.props[0].bg_image[0] = _ui_image_find("solid red");
    const uiRect rect{10, 10, 20, 20};
    ASSERT_EQ(t.look.draw_part(&gc_, t.look.data, t.look.part_map, 0, 0, 0, &rect, nullptr), 0);
    EXPECT_EQ(At(Pixels(), 15, 15), 0xFF0000u);

    setenv("UI_TRAIL_NO_STYLE_IMAGES", "1", 1);
    ui_trail_hooks hooks{};
    hooks.playback_active = [] { return 1; };
    _ui_trail_set_hooks(&hooks);
    Clear(0xFFFFFF);
    EXPECT_EQ(t.look.draw_part(&gc_, t.look.data, t.look.part_map, 0, 0, 0, &rect, nullptr), 0);
    EXPECT_EQ(At(Pixels(), 15, 15), 0xFFFFFFu);
    _ui_trail_set_hooks(nullptr);
    unsetenv("UI_TRAIL_NO_STYLE_IMAGES");
}

// CheckedDisabled without a background of its own fills with the ReadOnly colour, and only where the
// clip region allows.
TEST_F(ClassicShapes, APartFillsItsClipRegionWithTheStatesColour) {
    Table t;
    t.props[0].bg[0] = int32_t(0x01FF0000); // blue
    t.props[0].bg[5] = int32_t(0x010000FF); // red, ReadOnly
    const uiRect rect{10, 10, 40, 20};
    ASSERT_EQ(t.look.draw_part(&gc_, t.look.data, t.look.part_map, 0, 8, 0, &rect, nullptr), 0);
    auto img = Pixels();
    EXPECT_EQ(At(img, 10, 10), 0xFF0000u);
    EXPECT_EQ(At(img, 49, 29), 0xFF0000u);
    EXPECT_EQ(At(img, 50, 30), 0xFFFFFFu);

    Clear(0xFFFFFF);
    const uiRect left{10, 10, 20, 20};
    plat::win::Hrgn clip = _ui_gfx_create_rect_region(&left);
    ASSERT_EQ(t.look.draw_part(&gc_, t.look.data, t.look.part_map, 0, 0, 0, &rect, clip), 0);
    _ui_gfx_destroy_region(&clip);
    img = Pixels();
    EXPECT_EQ(At(img, 15, 15), 0x0000FFu);
    EXPECT_EQ(At(img, 40, 15), 0xFFFFFFu) << "outside the clip region";
}

} // namespace

namespace {

// Greyed pixels: a pixel without alpha of its own (depth 24 or indexed) gets alpha 205, an alpha of
// depth 32 is scaled by 205 / 256, and transparent pixels stay as they are.
TEST(DisabledEffect, GreyedPixelsTakeTheirAlphaFromTheSourceDepth) {
    struct Case {
        int depth;
        uint8_t alpha;
        uint8_t expected;
    } const cases[] = {{24, 255, 205}, {8, 255, 205}, {32, 255, 204}, {32, 128, 102}, {32, 0, 0}};
    for (const Case& c : cases) {
        uint8_t px[4] = {0, 0, 0, c.alpha};
        _ui_style_disabled_pixels(px, 1, 0x01808080, c.depth);
        EXPECT_EQ(px[3], c.expected) << c.depth << " " << int(c.alpha);
    }
}

} // namespace

namespace {

// A glyph one bit deep is drawn in the part's text colour for the state.
TEST_F(ClassicShapes, AOneBitGlyphTakesThePartsTextColour) {
    const DBHandle mono = Add("mono glyph", 2, 1, 1, {0, 0});
    Table t;
    t.props[0].glyph[0] = mono;
    t.props[0].fg[0] = int32_t(0x010000FF); // red
    const uiRect rect{10, 10, 2, 1};
    ASSERT_EQ(_ui_style_props_draw_image(&gc_, t.look.data, t.look.part_map, 0, 0, nullptr, 0, &rect), 0);
    const auto img = Pixels();
    EXPECT_EQ(At(img, 10, 10), 0xFF0000u);
    EXPECT_EQ(At(img, 11, 10), 0xFF0000u);
}

} // namespace

namespace {

// When no style draws the image, it is centred in the rectangle: at 150 % display scaling by its
// scaled size, and with the already-scaled flag (0x40) by the stored size at which it is drawn.
TEST_F(ClassicShapes, AnImageNoStyleDrawsIsCentredByTheSizeItIsDrawnAt) {
    std::vector<uint8_t> px = images_test::Solid(16, 16, 0, 0, 255);
    px[3] = 0; // one transparent pixel keeps it from being uniform
    Add("centred icon", 16, 16, 32, px);
    ui_images::set_scale_factor(384);
    struct Case {
        int flags;
        int first, last; // the blue square's first and last pixel on both axes
    } const cases[] = {{0, 8, 31}, {0x40, 12, 27}};
    const uiRect rect{0, 0, 40, 40};
    for (const Case& c : cases) {
        Clear(0xFFFFFF);
        ASSERT_EQ(_ui_style_draw_image(&gc_, 0, 0, 0, "centred icon", c.flags, &rect), 0) << c.flags;
        const auto img = Pixels();
        // Along the middle lines, away from the transparent corner.
        const int mid = 20;
        for (const int edge : {c.first, c.last}) {
            EXPECT_EQ(At(img, edge, mid), 0x0000FFu) << c.flags << " x " << edge;
            EXPECT_EQ(At(img, mid, edge), 0x0000FFu) << c.flags << " y " << edge;
        }
        EXPECT_EQ(At(img, c.first - 1, mid), 0xFFFFFFu) << c.flags;
        EXPECT_EQ(At(img, c.last + 1, mid), 0xFFFFFFu) << c.flags;
        EXPECT_EQ(At(img, mid, c.first - 1), 0xFFFFFFu) << c.flags;
        EXPECT_EQ(At(img, mid, c.last + 1), 0xFFFFFFu) << c.flags;
    }
}

} // namespace
