// Component borders drawn on a 32-bit offscreen context through the native driver level, and a
// context opened on a window.
#include "ui/events/desktop/border.h"
#include "ui/events/desktop/context.h"

#include "ui/graphics/tests/gfx_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kGround = 0x01000000 | 10 | 200 << 8 | 30 << 16;

// The drawing layer's offscreen context, filled with a colour no border uses.
class Border : public GfxTest {
protected:
    Border() {
        uiBrush ground = _ui_gfx_create_brush(&gc, kGround, 0);
        _ui_gfx_fill_rect(&gc, ground, 0, 0, kSide, kSide);
        _ui_gfx_destroy_brush(&ground);
    }

    // The drawn pixels of the context as rows of '#' (drawn) and '.' (background).
    std::string Marks(int x0, int y0, int width, int height) const {
        const plat::win::test::Image image = pixels();
        std::string rows;
        for (int y = y0; y < y0 + height; ++y) {
            for (int x = x0; x < x0 + width; ++x) {
                const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                rows += p[0] == 10 && p[1] == 200 && p[2] == 30 ? '.' : '#';
            }
            rows += '\n';
        }
        return rows;
    }
};

TEST_F(Border, ABevelFillsItsWidthInsideTheRectangle) {
    const uiRect rect{2, 2, 8, 6};
    ASSERT_EQ(_ui_draw_border(nullptr, &gc, &rect, 2, 0), 0);
    // A polyline leaves out its last point: the top lines stop short of the right edge's lines.
    EXPECT_EQ(Marks(1, 1, 10, 8), "..........\n"
                                  ".######.#.\n"
                                  ".#####.##.\n"
                                  ".##....##.\n"
                                  ".##....##.\n"
                                  ".########.\n"
                                  ".########.\n"
                                  "..........\n");
}

TEST_F(Border, AnEtchedBorderShrinksEachRectangle) {
    const uiRect rect{2, 2, 8, 7};
    ASSERT_EQ(_ui_draw_border(nullptr, &gc, &rect, 2, UI_BORDER_ETCHED_GROOVE), 0);
    // The groove's first rectangle from (3, 3) to (9, 7), its second from (2, 2) to (8, 6).
    EXPECT_EQ(Marks(1, 1, 10, 9), "..........\n"
                                  ".#######..\n"
                                  ".########.\n"
                                  ".##....##.\n"
                                  ".##....##.\n"
                                  ".########.\n"
                                  "..#######.\n"
                                  "..........\n"
                                  "..........\n");
}

TEST_F(Border, WithoutARectangleTheContextsSizeIsUsed) {
    ASSERT_EQ(_ui_draw_border(nullptr, &gc, nullptr, 1, 1), 0);
    const std::string corners = Marks(0, 0, 2, 2) + Marks(kSide - 2, kSide - 2, 2, 2);
    EXPECT_EQ(corners, "##\n#.\n"
                       ".#\n##\n");
}

TEST_F(Border, AnUnknownStyleDrawsNothing) {
    const uiRect rect{2, 2, 8, 6};
    EXPECT_EQ(_ui_draw_border(nullptr, &gc, &rect, 2, 6), -1);
    EXPECT_EQ(Marks(2, 2, 2, 2), "..\n..\n");
}

TEST_F(Border, AContextOpensOnAWindowForDrawing) {
    uiGC context{};
    ASSERT_EQ(_ui_get_gc(nullptr, 0, &context), 0);
    EXPECT_NE(context.dc, nullptr);
    EXPECT_EQ(_ui_draw_border(nullptr, &context, nullptr, 2, 3), 0);
    EXPECT_EQ(_ui_gfx_release_gc(&context), 0);
    EXPECT_EQ(_ui_get_gc(nullptr, 0, nullptr), -1);
}

} // namespace
