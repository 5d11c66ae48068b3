// The built-in menu images redrawn at the system's menu check size.
#include "platform/win/testing/golden.h"
#include "ui/graphics/images/tests/image_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using images_test::DrawTest;

// Width and height of the built-in menu images. Sizes in the tests are given relative to it, and
// twice the design size is 26.
constexpr int kDesign = 13;
// The hotspot at column 2, row 3 as an offset into the pixels: 3 * 13 + 2 = 41.
constexpr int kHotspot = 3 * kDesign + 2;
const char* const kNames[] = {
    "UI Menu Cascade unsel image",   "UI Menu Cascade sel image",    "UI Menu CheckButton unsel image",
    "UI Menu CheckButton sel image", "UI Menu CheckButton mv image", "UI Menu RadioGroup unsel image",
    "UI Menu RadioGroup sel image",  "UI Menu ScrollBar up image",   "UI Menu ScrollBar down image"};

// The nine images at the design size, each with a black diagonal, as the start-up enters them.
class MenuImagesTest : public DrawTest {
protected:
    // The display and the kernel have to be up before images can be added. The diagonal is none of
    // the shapes the redrawing makes, so an image left alone can be told from a redrawn one.
    void SetUp() override {
        DrawTest::SetUp();
        std::vector<uint8_t> px(kDesign * kDesign, 255);
        for (int i = 0; i < kDesign; ++i) {
            px[size_t(i * kDesign + i)] = 0;
        }
        for (const char* name : kNames) {
            ASSERT_NE(Add(name, kDesign, kDesign, 1, px, 2, 3), DB_NULL_HANDLE) << name;
        }
    }

    // The built-in images again, for a case of its own.
    void Restart() {
        // The whole fixture goes down and up again, since an image once redrawn no longer has its
        // design size. The framework's own TearDown then ends the last of these rounds, so the
        // calls stay paired.
        TearDown();
        SetUp();
    }

    // Sets both menu check metrics and runs the four groups. Each must return 0 even when it has
    // nothing to redraw, so the tests look at the images to see what happened.
    static void RedrawAt(int size) {
        plat::win::test::set_metric(plat::win::SM_CXMENUCHECK, size);
        plat::win::test::set_metric(plat::win::SM_CYMENUCHECK, size);
        EXPECT_EQ(_ui_menu_scroll_images(), 0);
        EXPECT_EQ(_ui_menu_check_images(), 0);
        EXPECT_EQ(_ui_menu_cascade_images(), 0);
        EXPECT_EQ(_ui_menu_radio_images(), 0);
    }

    // Reads the entry afresh on each call. Its pixels point into the table, so an entry read
    // before a redrawing should not be used after it.
    static ui_images::Entry Of(const char* name) { return ui_images::entry_read(_ui_image_find(name)); }
    // Copies the pixels, one byte each at depth 1, so the result can be compared after the table's
    // own have been replaced.
    static std::vector<uint8_t> Pixels(const char* name) {
        const ui_images::Entry e = Of(name);
        return std::vector<uint8_t>(e.pixels, e.pixels + e.width * e.height);
    }
    // The mask as rows of '#' (black) and '.' (anything else).
    static std::vector<std::string> Rows(const char* name) {
        const ui_images::Entry e = Of(name);
        std::vector<std::string> rows(size_t(e.height), std::string(size_t(e.width), '.'));
        for (int y = 0; y < e.height; ++y) {
            for (int x = 0; x < e.width; ++x) {
                rows[size_t(y)][size_t(x)] = e.pixels[y * e.width + x] == 0 ? '#' : '.';
            }
        }
        return rows;
    }
    // The mask of columns (x, from top to bottom) or rows (y, from left to right) on a blank s x s grid.
    static std::vector<std::string>
    Spans(int s, const std::vector<std::pair<int, std::pair<int, int>>>& spans, bool columns) {
        // Both ends of a range are included. With columns set, {10, {8, 20}} blackens rows 8 to 20
        // of column 10; without it, columns 8 to 20 of row 10. Lines not listed stay blank.
        std::vector<std::string> rows(size_t(s), std::string(size_t(s), '.'));
        for (const auto& [line, range] : spans) {
            for (int i = range.first; i <= range.second; ++i) {
                rows[size_t(columns ? i : line)][size_t(columns ? line : i)] = '#';
            }
        }
        return rows;
    }
};

TEST_F(MenuImagesTest, NothingChangesUnlessTheSystemSizeIsLargerAndKnown) {
    // The lambda runs at once, so the copies are taken before the first redrawing.
    const auto before = [] {
        std::vector<std::vector<uint8_t>> all;
        for (const char* name : kNames) {
            all.push_back(Pixels(name));
        }
        return all;
    }();
    struct Case {
        const char* what;
        int level, size;
    } cases[] = {
        {"equal sizes", 2, kDesign}, {"smaller", 2, kDesign - 2}, {"check size fails", 1, 2 * kDesign}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At level 1 the check size cannot be had, so even 26, which would be large enough, must
        // change nothing.
        _ui_set_sysdep_level(c.level);
        RedrawAt(c.size);
        // Back to the level that DrawTest set up, for the next case and for the tear-down.
        _ui_set_sysdep_level(2);
        for (size_t i = 0; i < std::size(kNames); ++i) {
            const ui_images::Entry e = Of(kNames[i]);
            EXPECT_EQ(e.width, kDesign) << kNames[i];
            EXPECT_EQ(e.flags & UI_IMAGE_UNSCALED, 0) << kNames[i];
            EXPECT_EQ(Pixels(kNames[i]), before[i]) << kNames[i];
        }
    }
}

TEST_F(MenuImagesTest, AMissingImageLeavesTheOthersOfItsGroup) {
    ASSERT_EQ(_ui_image_remove_entry(_ui_image_find("UI Menu Cascade sel image")), 0);
    // The cascade images are redrawn together or not at all: without the selected one, the other
    // stays at 13 while the radio images grow to 26. A missing image is not an error, as RedrawAt
    // still expects 0.
    RedrawAt(2 * kDesign);
    EXPECT_EQ(Of("UI Menu Cascade unsel image").width, kDesign);
    EXPECT_EQ(Of("UI Menu RadioGroup sel image").width, 2 * kDesign) << "other groups go on";
}

TEST_F(MenuImagesTest, RedrawnImagesAreUnscaledDepthOneMasksKeepingTheirHotspot) {
    RedrawAt(2 * kDesign);
    for (const char* name : kNames) {
        const ui_images::Entry e = Of(name);
        EXPECT_EQ(e.width, 2 * kDesign) << name;
        EXPECT_EQ(e.height, 2 * kDesign) << name;
        EXPECT_EQ(e.depth, 1) << name;
        // The stored offset stays 41 although the image is now 26 wide.
        EXPECT_EQ(e.hotspot, kHotspot) << name;
        EXPECT_NE(e.flags & UI_IMAGE_UNSCALED, 0) << name;
        for (int i = 0; i < e.width * e.height; ++i) {
            ASSERT_TRUE(e.pixels[i] == 0 || e.pixels[i] == 255) << name << " pixel " << i;
        }
    }
}

TEST_F(MenuImagesTest, ShapesAtTwiceTheDesignSize) {
    RedrawAt(2 * kDesign);
    const int s = 2 * kDesign;
    // The arrow: column 10 rows 8-20, narrowing by one each side to column 16 row 14.
    std::vector<std::pair<int, std::pair<int, int>>> arrow, up, down, mark;
    // Each step moves one line on and takes one pixel off both ends: 13 pixels at c = 0, rows or
    // columns 8 to 20, and the single pixel 14 at c = 6. The up triangle has its base in row 15
    // and its tip in row 9, the down triangle its base in row 10 and its tip in row 16.
    for (int c = 0; c <= 6; ++c) {
        arrow.push_back({10 + c, {8 + c, 20 - c}});
        up.push_back({15 - c, {8 + c, 20 - c}});
        down.push_back({10 + c, {8 + c, 20 - c}});
    }
    // The check mark: five pixels high, down from column 6 to 10, then up to column 18.
    const int tops[] = {10, 11, 12, 13, 14, 15, 14, 13, 12, 11, 10, 9, 8};
    // The table has one top row for each of the 13 columns. Column 6 covers rows 10 to 14, column
    // 11 is lowest with rows 15 to 19, and column 18 ends at rows 8 to 12.
    for (int x = 6; x <= 18; ++x) {
        mark.push_back({x, {tops[x - 6], tops[x - 6] + 4}});
    }
    std::vector<std::pair<int, std::pair<int, int>>> square;
    // Columns 6 to 18, each with rows 6 to 18, give a filled square of 13 x 13.
    for (int x = 6; x <= 18; ++x) {
        square.push_back({x, {6, 18}});
    }
    struct Case {
        const char* name;
        std::vector<std::string> want;
    } cases[] = {
        {"UI Menu Cascade unsel image", Spans(s, arrow, true)},
        {"UI Menu Cascade sel image", Spans(s, arrow, true)},
        {"UI Menu ScrollBar up image", Spans(s, up, false)},
        {"UI Menu ScrollBar down image", Spans(s, down, false)},
        {"UI Menu CheckButton sel image", Spans(s, mark, true)},
        {"UI Menu CheckButton mv image", Spans(s, square, true)},
        {"UI Menu CheckButton unsel image", Spans(s, {}, true)},
        {"UI Menu RadioGroup unsel image", Spans(s, {}, true)},
    };
    // The selected radio image is not in the list; its round dot is checked by its symmetry in the
    // next test.
    for (const Case& c : cases) {
        EXPECT_EQ(Rows(c.name), c.want) << c.name;
    }
}

TEST_F(MenuImagesTest, RadioDotFillsSymmetricRowsOnlyWhenTallEnough) {
    struct Case {
        // The first column and row of the dot, and the distance to its last ones. At size 26 the
        // dot covers columns 8 to 15 and rows 10 to 17, which is 7 + 1 = 8 each way.
        int size, x0, y0, extent;
    } cases[] = {{2 * kDesign, 8, 10, 7}, {3 * kDesign, 12, 15, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The second size has to start from the design images and not from those the first one
        // redrew.
        Restart();
        RedrawAt(c.size);
        const std::vector<std::string> rows = Rows("UI Menu RadioGroup sel image");
        ASSERT_EQ(int(rows.size()), c.size);
        std::vector<std::pair<int, int>> spans;
        for (int y = 0; y < c.size; ++y) {
            const size_t left = rows[size_t(y)].find('#'), right = rows[size_t(y)].rfind('#');
            // Rows outside this range must be blank and rows inside it must have at least one
            // black pixel.
            const bool inside = y >= c.y0 && y <= c.y0 + c.extent;
            ASSERT_EQ(left != std::string::npos, inside) << "row " << y;
            if (inside) {
                // No gaps are allowed between the first and last black pixel of a row.
                EXPECT_EQ(rows[size_t(y)].substr(left, right - left + 1), std::string(right - left + 1, '#'));
                // The ends of a row lie evenly about the middle of the dot: at size 26 they add up
                // to 2 * 8 + 7 = 23, as 8 and 15 do.
                EXPECT_EQ(int(left + right), 2 * c.x0 + c.extent) << "row " << y;
                spans.push_back({int(left), int(right)});
            }
        }
        for (size_t i = 0; i < spans.size(); ++i) {
            // Compares each row with its mirror image, the first with the last and so on inwards.
            EXPECT_EQ(spans[i], spans[spans.size() - 1 - i]) << "row " << c.y0 + int(i);
        }
        EXPECT_EQ(spans[spans.size() / 2], std::make_pair(c.x0, c.x0 + c.extent)) << "widest in the middle";
    }
    // One pixel larger the dot would be too small to draw: the radio images stay.
    Restart();
    // At 14 the two groups part: the cascade images are redrawn and the radio images keep their 13
    // pixels.
    RedrawAt(kDesign + 1);
    EXPECT_EQ(Of("UI Menu RadioGroup sel image").width, kDesign);
    EXPECT_EQ(Of("UI Menu Cascade sel image").width, kDesign + 1);
}

// The golden shows, at three times the design size and enlarged four times, black on white between
// grey bars: the right-pointing cascade arrow twice, an empty check box, a check mark, a filled square,
// an empty radio image, a round dot, and the up and down scroll triangles.
TEST_F(MenuImagesTest, GoldenAtThreeTimesTheDesignSize) {
    // A cell is one image and the grey column to its left, 39 + 1 = 40 pixels before enlarging.
    constexpr int s = 3 * kDesign, zoom = 4, cell = s + 1;
    RedrawAt(s);
    plat::win::test::Image img;
    // Nine cells and a closing grey column make 9 * 40 + 1 = 361 columns, 1444 when enlarged. The
    // height is 39 rows and a grey one above and below, 41 * 4 = 164.
    img.width = (int(std::size(kNames)) * cell + 1) * zoom;
    img.height = (s + 2) * zoom;
    img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 255);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const int gx = x / zoom, gy = y / zoom;
            // Takes off the left bar and the top bar, so that -1 means grey. The closing column,
            // gx = 360, gives index 9 and ix = -1.
            const int index = gx / cell, ix = gx % cell - 1, iy = gy - 1;
            uint8_t v = 160;
            // The bounds are tested before the pixels are read: the closing column has no image
            // behind it, and the bottom bar has iy = 39, one past the last row.
            if (ix >= 0 && iy >= 0 && iy < s && index < int(std::size(kNames))) {
                v = Pixels(kNames[index])[size_t(iy * s + ix)] == 0 ? 0 : 255;
            }
            uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            // Only the three colours are set; alpha keeps the 255 from the initial fill.
            p[0] = p[1] = p[2] = v;
        }
    }
    // The comparison returns a description of the difference, and an empty one means that the
    // images agree.
    EXPECT_EQ(plat::win::testing::compare_golden(img, "menu_images_redrawn"), "");
}

} // namespace
