// The themed and composited-frame looks in a started toolkit over a fake theme library: shared theme
// handles and their reopening after a theme change, theme states, scaled margins, fonts that are not
// the theme's, and inactive titles.
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/glass.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/styles/tests/fake_theme.h"
#include "ui/graphics/styles/theme.h"
#include "ui/graphics/styles/themed.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/fonts.h"
#include "platform/win/testing/golden.h"
#include "ui/graphics/images/tests/image_fixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <cstring>

namespace {

namespace win = plat::win;

// A side of the frame of a window with a border and a sizing frame, which the themed frames' margins are.
int FrameSide() {
    win::Rect frame{};
    win::AdjustWindowRectEx(&frame, win::WS_BORDER | win::WS_THICKFRAME, 0, 0);
    return -frame.left;
}

class Themed : public images_test::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // After the window system's reset, before the process first asks for the theme library.
        fake_theme::install();
        ASSERT_EQ(_ui_fonts_init(), 0);
        _ui_style_install_looks();
        font_ = _ui_font_find("dejavu sans", UI_FONT_STYLED, 10);
        other_font_ = _ui_font_find("dejavu serif", UI_FONT_STYLED, 10);
        ASSERT_NE(_ui_font_native_handle(font_), nullptr);
        // The theme's font is the toolkit's "dejavu sans".
        ASSERT_NE(win::GetObjectW(static_cast<win::Hgdiobj>(_ui_font_native_handle(font_)),
                                  sizeof(win::LogFontW), &fake_theme::calls().font),
                  0);
        ASSERT_EQ(_ui_style_init(6), 0);
        themed_ = _ui_style_record(0);
    }
    void TearDown() override {
        _ui_themed_set_ratio(256);
        _ui_theme_parts_load(); // closes the themes and their windows
        _ui_style_shutdown();
        _ui_fonts_destroy();
        DrawTest::TearDown();
    }
    uint32_t At(int x, int y) const { return DrawTest::At(Pixels(), x, y); }
    // Text drawn with each combination of the underline (0x40) and strike-through (0x80) flags shows a
    // line of the colour at x = 118 in row `below` and in row `middle` exactly when asked, never just
    // above the underline.
    void ExpectLines(const std::function<void(uint32_t flags)>& draw, int below, int middle,
                     uint32_t colour) {
        struct Case {
            uint32_t flags;
            bool underline, strike;
        } const cases[] = {{0, false, false}, {0x40, true, false}, {0x80, false, true}, {0xC0, true, true}};
        for (const Case& c : cases) {
            Clear();
            draw(c.flags);
            EXPECT_EQ(At(118, below) == colour, c.underline) << c.flags;
            EXPECT_EQ(At(118, middle) == colour, c.strike) << c.flags;
            EXPECT_NE(At(118, below - 1), colour) << c.flags;
        }
    }
    void Clear() { DrawTest::Clear(0xFFFFFF); }
    DBHandle font_ = DB_NULL_HANDLE;
    DBHandle other_font_ = DB_NULL_HANDLE;
    uiStyle* themed_ = nullptr;
};

TEST_F(Themed, TheThemedLookIsInstalledNamedAfterTheThemeFile) {
    EXPECT_STREQ(_ui_style_name(0), "Fake Glass (Blue)"); // composition is on
    EXPECT_STREQ(_ui_style_name(1), "Glass");
    // Style 1 goes by its name, and by name it cannot be unloaded either.
    EXPECT_EQ(_ui_style_lookup("Glass"), 1);
    EXPECT_EQ(_ui_style_load("Glass", 0, 0, nullptr), 1);
    EXPECT_EQ(_ui_style_unload_named("Glass"), -1);
    EXPECT_EQ(_ui_style_lookup("Glass"), 1);
    fake_theme::calls().composition = false;
    ASSERT_EQ(_ui_style_init(6), 0);
    EXPECT_STREQ(_ui_style_name(0), "Fake Basic (Blue)");
    fake_theme::calls().composition = true;
    // The name part is what the file layer takes: only the last extension goes.
    fake_theme::calls().theme_file = u"/usr/share/themes/Aero.Dark.msstyles";
    ASSERT_EQ(_ui_style_init(6), 0);
    EXPECT_STREQ(_ui_style_name(0), "Aero.Dark Glass (Blue)");
    fake_theme::calls().theme_file = u"C:/Themes/Fake.msstyles";
    ASSERT_EQ(_ui_style_init(6), 0);
    EXPECT_EQ(themed_->glyph_margins, nullptr); // slot 5 passes every question on
}

TEST_F(Themed, TwoButtonPartsOpenOneThemeAndAThemeChangeReopensIt) {
    _ui_theme_parts_load();
    const int opened = fake_theme::calls().opened;
    const win::Htheme push = _uint_theme_handle(0);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(_uint_theme_handle(2), push);
    EXPECT_EQ(fake_theme::calls().opened, opened + 1);
    EXPECT_NE(_uint_theme_handle(45), push); // another class, another theme

    const int closed = fake_theme::calls().closed;
    win::SendMessageW(_ui_theme_part(0)->window, 0x031A /* WM_THEMECHANGED */, 0, 0);
    EXPECT_EQ(fake_theme::calls().closed, closed + 1);
    EXPECT_EQ(_ui_theme_part(0)->theme, UI_THEME_UNOPENED);
    EXPECT_EQ(_ui_theme_part(2)->theme, UI_THEME_UNOPENED);
    EXPECT_NE(_ui_theme_part(45)->theme, UI_THEME_UNOPENED); // its own window stays
    EXPECT_NE(_uint_theme_handle(2), nullptr);
    EXPECT_EQ(fake_theme::calls().opened, opened + 3);
    EXPECT_EQ(_uint_theme_handle(0), _uint_theme_handle(2));
}

TEST_F(Themed, AStateWhoseEntryIsZeroDrawsTheNormalThemeState) {
    const uiRect rect{0, 0, 120, 40};
    struct Case {
        int part;
        int state;
        int theme_part;
        int theme_state;
    } const cases[] = {
        {0, 3, 1, 1}, // Focused has no entry of its own
        {0, 2, 1, 3}, // Pressed
        {1, 0, 1, 5}, // the default button
        {2, 6, 1, 6}, // a selected toggle button draws as a tool button (TOOLBAR part 1)
    };
    for (const Case& c : cases) {
        ASSERT_EQ(_ui_style_draw_part(&gc_, 0, c.part, c.state, &rect, nullptr, nullptr), 0) << c.part;
        EXPECT_EQ(fake_theme::calls().last_part, c.theme_part) << c.part << " " << c.state;
        EXPECT_EQ(fake_theme::calls().last_state, c.theme_state) << c.part << " " << c.state;
    }
}

TEST_F(Themed, GlyphOnlyPartsAreMeasuredAndDrawnAsImages) {
    const uiRect rect{0, 0, 13, 13};
    // A check box's mark (BUTTON glyph part 3) is no background.
    EXPECT_EQ(themed_->draw_part(&gc_, nullptr, nullptr, 4, 1, 0, &rect, nullptr), -1);
    fake_theme::calls().last_part = -1;
    ASSERT_EQ(themed_->draw_image(&gc_, nullptr, nullptr, 4, 1, nullptr, 0, &rect), 0);
    EXPECT_EQ(fake_theme::calls().last_part, 3);
    EXPECT_EQ(fake_theme::calls().last_state, 2); // Hot
    EXPECT_EQ(themed_->draw_image(&gc_, nullptr, nullptr, 4, 1, "named", 0, &rect), -1);
    struct Case {
        int part;
        int result;
        int width;
        int height;
    } const cases[] = {
        {4, 0, 75, 23},  // the glyph's true size from the theme
        {32, 0, 75, 23}, // a menu check without a class asks its partner
        {39, 0, 0, 0},   // an empty class is never drawn
        {31, -1, 0, 0},  // no class and no partner
    };
    for (const Case& c : cases) {
        int32_t size[2] = {};
        EXPECT_EQ(themed_->image_size(nullptr, nullptr, c.part, nullptr, 0, size), c.result) << c.part;
        EXPECT_EQ(size[0], c.width) << c.part;
        EXPECT_EQ(size[1], c.height) << c.part;
    }
    // The fake theme has no background regions: a part keeps its rectangle.
    win::Hrgn region = nullptr;
    EXPECT_EQ(themed_->part_region(nullptr, nullptr, 0, 0, &rect, &region), -1);
}

TEST_F(Themed, TabsOnOtherSidesAreDrawnTurned) {
    // The fake draws every tab upright: red above, blue below.
    struct Case {
        int part;
        uint32_t top_left;     // as 0xRRGGBB
        uint32_t bottom_right;
    } const cases[] = {
        {97, 0xFF0000, 0x0000FF},  // top tab: upright
        {104, 0x0000FF, 0xFF0000}, // bottom tab: mirrored top to bottom
        {111, 0xFF0000, 0x0000FF}, // left tab: transposed, red on the left
        {118, 0x0000FF, 0xFF0000}, // right tab: transposed and mirrored, red on the right
    };
    const uiRect rect{0, 0, 40, 20};
    for (const Case& c : cases) {
        Clear();
        ASSERT_EQ(_ui_style_draw_part(&gc_, 0, c.part, 0, &rect, nullptr, nullptr), 0) << c.part;
        EXPECT_EQ(At(1, 1), c.top_left) << c.part;
        EXPECT_EQ(At(38, 18), c.bottom_right) << c.part;
        EXPECT_EQ(At(45, 5), 0xFFFFFFu) << c.part; // nothing outside the rectangle
    }
    // Left and right tabs split along the width, top and bottom ones along the height.
    Clear();
    ASSERT_EQ(_ui_style_draw_part(&gc_, 0, 111, 0, &rect, nullptr, nullptr), 0);
    EXPECT_EQ(At(1, 18), 0xFF0000u);
    EXPECT_EQ(At(38, 1), 0x0000FFu);
}

TEST_F(Themed, TextOnATransparentSurfaceGetsTheAlphaOfItsCoverage) {
    // Make the surface transparent: the text must bring its own alpha.
    win::BitmapDesc desc;
    ASSERT_NE(win::GetObjectW(gc_.bitmap, sizeof desc, &desc), 0);
    auto* bits = static_cast<uint8_t*>(desc.bmBits);
    ASSERT_NE(bits, nullptr);
    for (size_t i = 0; i < size_t(desc.bmWidth) * size_t(std::abs(desc.bmHeight)); ++i) {
        bits[i * 4 + 3] = 0;
    }
    const uiRect rect{10, 10, 30, 12};
    ASSERT_EQ(themed_->draw_text(&gc_, nullptr, nullptr, 0, 0, font_, u"Go", 0, &rect), 0);
    const auto img = Pixels();
    const auto pixel = [&](int x, int y) { return &img.rgba[(size_t(y) * img.width + x) * 4]; };
    EXPECT_EQ(At(15, 15), 0xFF0000u); // the fake's text box, red
    EXPECT_EQ(pixel(15, 15)[3], 255);
    EXPECT_EQ(pixel(5, 5)[3], 0); // outside the text nothing changed
    // A font other than the theme's is left to the next look.
    EXPECT_EQ(themed_->draw_text(&gc_, nullptr, nullptr, 0, 0, other_font_, u"Go", 0, &rect), -1);
}

// Underline and strike-through are lines across the rectangle in the context's colour, below the
// font's height and across the middle.
TEST_F(Themed, ThemedTextDrawsItsUnderlineAndStrikeThroughLines) {
    const uiRect rect{0, 0, 120, 40};
    const int below = _ui_font_char_height(font_) + 1;
    ASSERT_LT(below, rect.height / 2 - 1);
    ExpectLines(
        [&](uint32_t flags) {
            _ui_gfx_set_foreground(&gc_, 0x01000000 | 0xFF0000);
            ASSERT_EQ(themed_->draw_text(&gc_, nullptr, nullptr, 0, 0, font_, u"T", flags, &rect), 0);
        },
        below, rect.height / 2, 0x0000FF);
}

TEST_F(Themed, MarginsFollowTheThemeScaleRatio) {
    _ui_themed_set_ratio(384);
    int32_t m[4] = {};
    ASSERT_EQ(themed_->content_margins(nullptr, nullptr, 0, m), 0);
    EXPECT_EQ(std::vector<int32_t>(m, m + 4), (std::vector<int32_t>{12, 6, 12, 6}));
    ASSERT_EQ(themed_->content_margins(nullptr, nullptr, 97, m), 0); // a top tab
    EXPECT_EQ(std::vector<int32_t>(m, m + 4), (std::vector<int32_t>{9, 4, 9, 3}));
    EXPECT_EQ(themed_->content_margins(nullptr, nullptr, 68, m), -1); // "ListItem" has none
}

TEST_F(Themed, TextInAFontOtherThanTheThemesIsMeasuredByTheClassicLook) {
    int32_t size[2] = {};
    ASSERT_EQ(themed_->text_extent(nullptr, nullptr, 0, font_, u"Go", 2, 0, size), 0);
    EXPECT_EQ(size[0], 14);
    EXPECT_EQ(size[1], 13);
    ASSERT_EQ(themed_->text_extent(nullptr, nullptr, 0, font_, u"", 0, 0, size), 0);
    EXPECT_EQ(size[0], 0); // measured as "M"
    EXPECT_EQ(size[1], 13);

    EXPECT_EQ(themed_->text_extent(nullptr, nullptr, 0, other_font_, u"Go", 2, 0, size), -1);
    size[0] = size[1] = 0;
    ASSERT_EQ(_ui_style_text_extent(0, 0, other_font_, u"Go", 2, 0, size), 0);
    EXPECT_NE(size[0], 14); // not the fake theme's 7 pixels a character
    EXPECT_GT(size[0], 0);
}

TEST_F(Themed, AnInactiveTitleIsCopiedAtHalfOpacity) {
    uiStyle glass{};
    ASSERT_EQ(_ui_look_glass_init(nullptr, &glass), 0);
    EXPECT_EQ(glass.has_part(nullptr, nullptr, 212, 1), -1); // Hot passes on to style 0
    const uiRect rect{0, 0, 120, 40};
    Clear();
    ASSERT_EQ(glass.draw_text(&gc_, nullptr, nullptr, 212, 0, font_, u"Title", 0, &rect), 0);
    EXPECT_EQ(At(10, 10), 0xFF0000u); // the active title opaque
    Clear();
    ASSERT_EQ(glass.draw_text(&gc_, nullptr, nullptr, 229, 0, font_, u"Title", 0, &rect), 0);
    const uint32_t half = At(10, 10);
    EXPECT_EQ(half >> 16, 0xFFu);
    EXPECT_NEAR(int(half >> 8 & 0xFF), 127, 1); // white under red at alpha 128
    EXPECT_NEAR(int(half & 0xFF), 127, 1);

    // Titles measure through the title bar's theme record; a title bar is a caption high.
    int32_t size[2] = {};
    ASSERT_EQ(glass.text_extent(nullptr, nullptr, 200, font_, u"Title\r\n", -1, 0, size), 0);
    EXPECT_EQ(size[0], 35);
    ASSERT_EQ(glass.part_size(nullptr, nullptr, 212, size), 0);
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(size[1], win::GetSystemMetrics(win::SM_CYCAPTION));
    EXPECT_EQ(glass.part_size(nullptr, nullptr, 94, size), -1);

    fake_theme::calls().composition = false;
    EXPECT_EQ(_ui_look_glass_init(nullptr, &glass), -1);
    fake_theme::calls().composition = true;
}

// The window system's colour as 0xRRGGBB.
uint32_t SystemRgb(int index) {
    const uint32_t c = win::GetSysColor(index);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// Under composition the help bubble's text is the toolkit's, in the info text colour, and a title's
// underline and strike-through flags draw lines across the whole title.
TEST_F(Themed, TheCompositedLookDrawsHelpTextAndTheTitlesLines) {
    uiStyle glass{};
    ASSERT_EQ(_ui_look_glass_init(nullptr, &glass), 0);
    const uiRect rect{0, 0, 120, 40};
    Clear();
    ASSERT_EQ(glass.draw_text(&gc_, nullptr, nullptr, 194, 0, font_, u"\u2588\u2588\u2588", 0, &rect), 0);
    const win::test::Image help = Pixels();
    int inked = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            inked += DrawTest::At(help, x, y) == SystemRgb(23) ? 1 : 0; // COLOR_INFOTEXT
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(glass.draw_text(&gc_, nullptr, nullptr, 205, 0, font_, u"x", 0, &rect), 0); // a button: no text

    win::TextMetricW metrics{};
    const win::Hdc dc = win::CreateCompatibleDC(gc_.dc);
    const win::Hgdiobj old = win::SelectObject(dc, static_cast<win::Hgdiobj>(_ui_font_native_handle(
                                                       _ui_krn_font_by_index(4))));
    win::GetTextMetricsW(dc, &metrics);
    win::SelectObject(dc, old);
    win::DeleteDC(dc);
    const int below = int(metrics.tmHeight) + 1;
    ASSERT_LT(below, rect.height / 2 - 1);
    ExpectLines(
        [&](uint32_t flags) {
            ASSERT_EQ(glass.draw_text(&gc_, nullptr, nullptr, 212, 0, font_, u"T", flags, &rect), 0);
        },
        below, rect.height / 2, SystemRgb(win::COLOR_CAPTIONTEXT));
}

// The fake theme answers every part 75 x 23; the title bar's content margins are 1 a side and the
// frame's sides those of a sizing window frame. The window system's caption buttons are 23-pixel
// squares, and it draws no help button.
TEST_F(Themed, CaptionButtonsTitleBarsAndFramesTakeTheirSizesFromTheSystemsFrame) {
    uiStyle glass{};
    ASSERT_EQ(_ui_look_glass_init(nullptr, &glass), 0);
    const int f = FrameSide();
    struct Row {
        const char* what;
        const uiStyle* look;
        int part;
        bool composition;
        int32_t width, height;
    } const rows[] = {
        {"close button under composition", themed_, 205, true, 31 + 2, 17 + 2},
        {"close button without it: the frame's", themed_, 205, false, 23 + 2, 23 + 2},
        {"title bar: less the frame's sides, a caption high", themed_, 212, true, 75 - 2 * f,
         win::GetSystemMetrics(win::SM_CYCAPTION)},
        {"frame: its edges beside and below", themed_, 214, true, 75 + 75, 23 + 23 + 23},
        {"composited minimize", &glass, 202, true, 23, 1},
        {"composited inactive close", &glass, 222, true, 23, 1},
        {"composited help", &glass, 206, true, 0, 1},
        {"inactive title bar: as the title bar", themed_, 229, true, 75 - 2 * f,
         win::GetSystemMetrics(win::SM_CYCAPTION)},
        {"inactive frame: as the frame", themed_, 231, true, 75 + 75, 23 + 23 + 23},
        {"scroll arrow: a scroll bar wide, square", themed_, 45, true,
         win::GetSystemMetrics(win::SM_CXVSCROLL), win::GetSystemMetrics(win::SM_CXVSCROLL)},
        {"vertical track: a scroll bar wide", themed_, 46, true, win::GetSystemMetrics(win::SM_CXVSCROLL),
         23},
        {"combo button: a scroll bar wide", themed_, 60, true, win::GetSystemMetrics(win::SM_CXVSCROLL), 23},
        {"horizontal thumb: a scroll bar high, square", themed_, 54, true,
         win::GetSystemMetrics(win::SM_CYHSCROLL), win::GetSystemMetrics(win::SM_CYHSCROLL)},
        {"horizontal track: a scroll bar high", themed_, 51, true, 75,
         win::GetSystemMetrics(win::SM_CYHSCROLL)},
        {"horizontal progress chunks", themed_, 141, true, 1, 0},
        {"vertical progress chunks", themed_, 153, true, 0, 1},
    };
    for (const Row& row : rows) {
        fake_theme::calls().composition = row.composition;
        _uint_caption_button_size(-1, nullptr);
        int32_t size[2] = {};
        ASSERT_EQ(row.look->part_size(nullptr, nullptr, row.part, size), 0) << row.what;
        EXPECT_EQ(size[0], row.width) << row.what;
        EXPECT_EQ(size[1], row.height) << row.what;
    }
    fake_theme::calls().composition = true;
    // The composition-changed handler forgets the sizes and they are read again.
    _uint_caption_composition_changed(nullptr, 0x031E, 0, 0);
    int32_t size[2] = {};
    ASSERT_EQ(_uint_caption_button_size(5, size), 0);
    EXPECT_EQ(size[0], 23);
    EXPECT_EQ(_uint_caption_button_size(6, size), -1);
    _uint_caption_button_size(-1, nullptr);
}

// The fake theme's sizing margins are 2, its content rectangles 3 inside and its parts 75 x 23 (a
// balloon's stem too). Content margins of balloons grow by the stem less one on its side; a frame's
// are those of a sizing window frame.
TEST_F(Themed, TitleBarsFramesAndBalloonsBordersAndMargins) {
    const int f = FrameSide();
    using Slot = int (*)(void*, const int32_t*, int, int32_t*);
    struct Row {
        const char* what;
        Slot uiStyle::*slot;
        int part;
        std::vector<int32_t> values;
    } const rows[] = {
        {"a button's own sizing margins", &uiStyle::border_widths, 0, {2, 2, 2, 2}},
        {"a title bar less the frame's margins but its bottom",
         &uiStyle::border_widths,
         212,
         {2 - f, 2 - f, 2 - f, 2}},
        {"an inactive maximized one likewise", &uiStyle::border_widths, 230, {2 - f, 2 - f, 2 - f, 2}},
        {"a frame: its edges' widths and heights and their margins",
         &uiStyle::border_widths,
         214,
         {75, 23 + 2, 75, 23 + 2}},
        {"a measured part's content", &uiStyle::content_margins, 59, {3, 3, 3, 3}},
        {"an up balloon's content", &uiStyle::content_margins, 195, {3, 3 + 22, 3, 3}},
        {"a down balloon's content", &uiStyle::content_margins, 198, {3, 3, 3, 3 + 22}},
        {"a frame's content", &uiStyle::content_margins, 214, {f, f, f, f}},
        {"an inactive frame's content", &uiStyle::content_margins, 231, {f, f, f, f}},
    };
    for (const Row& row : rows) {
        int32_t b[4] = {};
        ASSERT_EQ((themed_->*row.slot)(nullptr, nullptr, row.part, b), 0) << row.what;
        EXPECT_EQ(std::vector<int32_t>(b, b + 4), row.values) << row.what;
    }
}

// A balloon's stem and a frame's edges answer for themselves outside the body; the fake theme's stem is
// 75 x 23 and the frame's margins 3; a framed window's caption strip is 27 high.
TEST_F(Themed, BalloonStemsAndFrameEdgesAreHitOutsideTheBody) {
    const uiRect balloon{0, 0, 200, 100};
    const uiRect frame{0, 0, 300, 200};
    struct Row {
        const char* what;
        int part;
        const uiRect* rect;
        int x, y;
        int hit;
        int theme_part; // the part the theme was asked with, -1 when not asked
    } const rows[] = {
        {"up balloon body", 195, &balloon, 150, 50, 1, 3},
        {"its stem, 16 in from the left", 195, &balloon, 50, 10, 1, 6},
        {"beside the stem", 195, &balloon, 150, 10, 0, -1},
        {"right-hand stem", 196, &balloon, 150, 10, 1, 6},
        {"down balloon's stem", 197, &balloon, 50, 90, 1, 6},
        {"above its body's room", 197, &balloon, 150, 90, 0, -1},
        {"frame caption", 214, &frame, 150, 10, 1, 30},
        {"left edge", 214, &frame, 1, 100, 1, 32},
        {"right edge", 231, &frame, 298, 100, 1, 34},
        {"bottom edge", 214, &frame, 150, 198, 1, 36},
        {"the interior", 214, &frame, 150, 100, 0, -1},
    };
    for (const Row& row : rows) {
        fake_theme::calls().last_part = -1;
        const uiPoint at{row.x, row.y};
        int hit = -1;
        ASSERT_EQ(themed_->hit_test(nullptr, nullptr, row.part, 0, row.rect, &at, &hit), 0) << row.what;
        EXPECT_EQ(hit, row.hit) << row.what;
        EXPECT_EQ(fake_theme::calls().last_part, row.theme_part) << row.what;
    }
}

// Where the pieces of balloons, frames, captions, tabs and sort headers are drawn: the fake theme's
// parts are 75 x 23, the frame's margins those of a sizing window frame, the title bar's 1, a framed
// caption strip 27 high.
// Rectangles are given as x, y, width, height and drawn ones as left, top, right, bottom.
TEST_F(Themed, PiecesOfCompositePartsAreDrawnWhereTheyBelong) {
    using D = std::vector<std::vector<int>>; // {theme part, state, left, top, right, bottom}
    const int f = FrameSide();
    struct Row {
        const char* what;
        int part;
        int state;
        uiRect rect;
        D drawn;
    } const rows[] = {
        {"up balloon: body below the stem",
         195,
         0,
         {0, 0, 200, 100},
         {{3, 1, 0, 22, 200, 100}, {6, 1, 16, 0, 91, 23}}},
        {"down balloon on the right",
         198,
         0,
         {0, 0, 200, 100},
         {{3, 1, 0, 0, 200, 78}, {6, 4, 109, 77, 184, 100}}},
        {"active frame",
         214,
         0,
         {0, 0, 300, 200},
         {{1, 1, 0, 0, 300, 27},
          {7, 1, 0, 27, f, 200},
          {8, 1, 300 - f, 27, 300, 200},
          {9, 1, 0, 200 - f, 300, 200}}},
        {"disabled frame's edges",
         214,
         4,
         {0, 0, 300, 200},
         {{1, 3, 0, 0, 300, 27},
          {7, 2, 0, 27, f, 200},
          {8, 2, 300 - f, 27, 300, 200},
          {9, 2, 0, 200 - f, 300, 200}}},
        {"close button inside the title bar's margins", 205, 0, {0, 0, 40, 30}, {{18, 1, 1, 1, 39, 29}}},
        {"title bar over the frame's sides and top",
         212,
         0,
         {10, 10, 100, 30},
         {{1, 1, 10 - f, 10 - f, 110 + f, 40}}},
        {"both-sided tab a pixel taller", 100, 0, {0, 0, 60, 20}, {{7, 1, 0, 0, 60, 21}}},
        {"sort arrow centred at the top",
         38,
         0,
         {0, 0, 120, 30},
         {{1, 4, 0, 0, 120, 30}, {4, 1, 22, 0, 97, 23}}},
    };
    for (const Row& row : rows) {
        fake_theme::calls().drawn.clear();
        EXPECT_EQ(themed_->draw_part(&gc_, nullptr, nullptr, row.part, row.state, 0, &row.rect, nullptr), 0) << row.what;
        D drawn;
        for (const fake_theme::Drawn& d : fake_theme::calls().drawn) {
            drawn.push_back({d.part, d.state, d.rect.left, d.rect.top, d.rect.right, d.rect.bottom});
        }
        EXPECT_EQ(drawn, row.drawn) << row.what;
    }
}

// Split buttons' pieces add their arrows and separators: the drop-down arrow is the tool bar's part 4,
// the tool-bar separator its part 6 (drawn 23 high, inside the piece's side margins of 4).
TEST_F(Themed, SplitButtonPiecesDrawTheirArrowsAndSeparators) {
    using D = std::vector<int>; // {theme part, state, left, top, right, bottom}
    struct Row {
        const char* what;
        int part;
        int state;
        D wanted;
        bool present;
    } const rows[] = {
        {"vertical piece: the drop-down arrow", 12, 0, {4, 1, 0, 0, 30, 24}, true},
        {"disabled vertical piece: the disabled arrow", 12, 4, {4, 4, 0, 0, 30, 24}, true},
        {"checked-disabled arrow drawn disabled", 26, 8, {4, 4, 0, 0, 30, 24}, true},
        {"hot split-down tool piece: a separator on top", 29, 1, {6, 0, 4, 0, 26, 23}, true},
        {"normal split-down tool piece: none", 29, 0, {6, 0, 4, 0, 26, 23}, false},
    };
    const uiRect rect{0, 0, 30, 24};
    for (const Row& row : rows) {
        fake_theme::calls().drawn.clear();
        EXPECT_EQ(themed_->draw_part(&gc_, nullptr, nullptr, row.part, row.state, 0, &rect, nullptr), 0) << row.what;
        bool found = false;
        for (const fake_theme::Drawn& d : fake_theme::calls().drawn) {
            found = found || D{d.part, d.state, d.rect.left, d.rect.top, d.rect.right, d.rect.bottom} == row.wanted;
        }
        EXPECT_EQ(found, row.present) << row.what;
    }
}

// The marquee's block is cut to the track's shape: the fake track covers its left half only, so the
// red block shows there and the right half keeps the white background; the track is not drawn.
TEST_F(Themed, AMarqueeBlockIsCutToTheTracksShape) {
    Clear();
    const uiRect rect{0, 0, 100, 20};
    ASSERT_EQ(themed_->draw_part(&gc_, nullptr, nullptr, 146, 0, 0, &rect, nullptr), 0);
    EXPECT_EQ(At(10, 10), 0xFF0000u);
    EXPECT_EQ(At(49, 10), 0xFF0000u);
    EXPECT_EQ(At(50, 10), 0xFFFFFFu);
    EXPECT_EQ(At(90, 10), 0xFFFFFFu);
}

// The fake theme's colours are the theme part's number, and grey (0x838383) in theme state 4.
TEST_F(Themed, ColourRecordsOfMarksListsAndTables) {
    constexpr int32_t kGrey = 0x1838383;
    struct Row {
        const char* what;
        bool text;
        int part;
        int state;
        int answer;
        int32_t colour;
    } const rows[] = {
        {"a check mark's glyph", true, 4, 0, 0, 0x1000003},
        {"a disabled radio mark's glyph", true, 7, 4, 0, kGrey},
        {"a list's text only when disabled", true, 63, 0, -1, 0},
        {"a disabled table's text from the list view", true, 78, 4, 0, kGrey},
        {"a disabled list's background likewise", false, 63, 4, 0, kGrey},
        {"a scrolled list's text as a list item's", true, 66, 0, 0, 0x1000006},
        {"but not when disabled", true, 66, 4, -1, 0},
    };
    for (const Row& row : rows) {
        int32_t colour = 0;
        const int answer = row.text ? themed_->fg_color(nullptr, nullptr, row.part, row.state, &colour)
                                    : themed_->bg_color(nullptr, nullptr, row.part, row.state, &colour);
        EXPECT_EQ(answer, row.answer) << row.what;
        if (row.answer == 0) {
            EXPECT_EQ(colour, row.colour) << row.what;
        }
    }
}

TEST_F(Themed, ABalloonsRegionHoldsItsStem) {
    const uiRect rect{0, 0, 200, 100};
    win::Hrgn region = nullptr;
    ASSERT_EQ(themed_->part_region(nullptr, nullptr, 195, 0, &rect, &region), 0);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(win::PtInRegion(region, 50, 10));  // the stem
    EXPECT_FALSE(win::PtInRegion(region, 150, 10)); // beside it
    EXPECT_TRUE(win::PtInRegion(region, 150, 50));  // the body
    win::DeleteObject(region);
    EXPECT_EQ(themed_->part_region(nullptr, nullptr, 0, 0, &rect, &region), -1); // a button has none
}

TEST_F(Themed, PushButtonStatesDrawnByTheTheme) {
    struct Row {
        int part;
        int state;
        uint32_t edge; // as 0xRRGGBB
        uint32_t face;
        const char* golden;
    } const rows[] = {
        // A grey one-pixel frame around a pale blue-grey face.
        {0, 0, 0x707070, 0xE0E8F0, "themed_push_normal"},
        // Hot: a blue frame around a light blue face.
        {0, 1, 0x3C7AB1, 0xD8EAFB, "themed_push_hot"},
        // Pressed: a dark blue frame around a deeper blue face.
        {0, 2, 0x2C5A8B, 0xBCD7F7, "themed_push_pressed"},
        // Disabled: a light grey frame around a near-white face.
        {0, 4, 0xBFBFBF, 0xF4F4F4, "themed_push_disabled"},
        // The default button: a bright blue frame around the normal face.
        {1, 0, 0x0078D7, 0xE0E8F0, "themed_push_default"},
    };
    const uiRect rect{0, 0, kWidth, 40};
    for (const Row& row : rows) {
        Clear();
        ASSERT_EQ(_ui_style_draw_part(&gc_, 0, row.part, row.state, &rect, nullptr, nullptr), 0) << row.golden;
        const auto img = Pixels();
        EXPECT_EQ(At(0, 0), row.edge) << row.golden;
        EXPECT_EQ(At(kWidth - 1, 39), row.edge) << row.golden;
        EXPECT_EQ(At(60, 20), row.face) << row.golden;
        EXPECT_EQ(img.rgba[(20 * size_t(kWidth) + 60) * 4 + 3], 255) << row.golden; // opaque
        EXPECT_EQ(At(60, 45), 0xFFFFFFu) << row.golden; // nothing below the rectangle
        plat::win::test::Image crop{kWidth, 40, std::vector<uint8_t>(img.rgba.begin(),
                                                                   img.rgba.begin() + kWidth * 40 * 4)};
        EXPECT_EQ(plat::win::testing::compare_golden(crop, row.golden), "") << row.golden;
    }
}

} // namespace
