// The image start-up: the logo and the built-in images, the classic pictures on a low-colour display,
// animations that run while watched and the pass that releases bitmaps of images not drawn.
#include "platform/win/testing/golden.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/files/files.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/kernel/timers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using images_test::DrawTest;
using images_test::ImageTest;

// The classic scheme's look colours over the basic colours, so that the pictures show their frames.
const uint32_t* ClassicColours() {
    static uint32_t table[256];
    const uint32_t* basic = images_test::BasicColours();
    for (int i = 0; i < 256; ++i) {
        table[i] = basic[i];
    }
    const std::pair<int, uint32_t> looks[] = {{16, 0xFFFFFF}, {17, 0xE3E3E3}, {18, 0x808080}, {19, 0x404040},
                                              {20, 0xFFFFFF}, {21, 0x000000}, {22, 0xC0C0C0}, {23, 0x808080},
                                              {27, 0xFFFFFF}, {36, 0x000000}};
    for (const auto& [index, rgb] : looks) {
        table[index] = rgb;
    }
    return table;
}

class BuiltinImagesTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        ui_images::set_index_colours(ClassicColours());
        ASSERT_EQ(_ui_image_initialize(), 0);
    }
    void TearDown() override {
        _ui_image_destroy_all();
        ImageTest::TearDown();
    }

    static ui_images::Entry Of(const char* name) { return ui_images::entry_read(_ui_image_find(name)); }

    // The images side by side, each on a face-grey cell one pixel larger all round, enlarged `zoom`
    // times; transparency shows the cell.
    static plat::win::test::Image Sheet(const std::vector<const char*>& names, int zoom) {
        int side = 0;
        for (const char* name : names) {
            side = std::max({side, Of(name).width, Of(name).height});
        }
        const int cell = side + 2;
        plat::win::test::Image img;
        img.width = int(names.size()) * cell * zoom;
        img.height = cell * zoom;
        img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 255);
        for (size_t n = 0; n < names.size(); ++n) {
            uiImageFrame frame{};
            ASSERT_RESULT(ui_images::get_rgba(names[n], &frame), names[n]);
            const auto* px = static_cast<const uint8_t*>(frame.pixels);
            for (int y = 0; y < cell * zoom; ++y) {
                for (int x = 0; x < cell * zoom; ++x) {
                    const int ix = x / zoom - 1, iy = y / zoom - 1;
                    uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + n * cell * zoom + size_t(x)) * 4];
                    const uint8_t face[3] = {0xD4, 0xD0, 0xC8};
                    for (int c = 0; c < 3; ++c) {
                        p[c] = face[c];
                    }
                    if (ix < 0 || iy < 0 || ix >= frame.width || iy >= frame.height) {
                        continue;
                    }
                    const uint8_t* s = px + (size_t(iy) * size_t(frame.width) + size_t(ix)) * 4;
                    for (int c = 0; c < 3; ++c) {
                        p[c] = uint8_t((s[c] * s[3] + face[c] * (255 - s[3])) / 255);
                    }
                }
            }
            freemem(frame.pixels);
        }
        return img;
    }

    static void ASSERT_RESULT(int result, const char* name) { EXPECT_EQ(result, 0) << name; }
};

const std::vector<const char*> kMessageImages = {
    "UI error image", "UI small error image", "UI warning image",  "UI small warning image",
    "UI info image",  "UI small info image",  "UI question image", "UI small question image"};

struct Shape {
    const char* name;
    int width, height, depth, hot_x, hot_y;
};

// Every built-in has the size, depth and hotspot the components count on.
TEST_F(BuiltinImagesTest, EveryBuiltinHasItsSizeDepthAndHotspot) {
    const Shape cases[] = {
        {"UI arrow cursor image", 32, 32, 4, 0, 0},      {"UI busy cursor image", 32, 32, 4, 15, 15},
        {"UI link cursor image", 32, 32, 4, 12, 5},      {"UI vert header cursor image", 32, 32, 4, 16, 16},
        {"UI close image", 9, 9, 1, -1, -1},             {"UI size box image", 13, 13, 8, -1, -1},
        {"UI file select image", 32, 32, 24, -1, -1},    {"UI floppy 5.25 device image", 16, 16, 24, -1, -1},
        {"UI error image", 32, 32, 32, -1, -1},          {"UI small question image", 16, 16, 32, -1, -1},
        {"UI CheckButton mv image", 13, 13, 8, -1, -1},  {"UI Menu CheckButton sel image", 13, 13, 1, -1, -1},
        {"UI RadioGroup sel image", 12, 12, 8, -1, -1},  {"UI Cascade unsel image", 7, 4, 8, -1, -1},
        {"UI SpinBox down image", 3, 2, 8, -1, -1},      {"UI ScrollBar left image", 4, 7, 8, -1, -1},
        {"UI ToolBar up image", 5, 8, 8, -1, -1},        {"UI ToolBar right image", 8, 5, 8, -1, -1},
        {"UI FlyOutButton vert sel image", 5, 3, 1, -1, -1},
    };
    for (const Shape& c : cases) {
        SCOPED_TRACE(c.name);
        const DBHandle image = _ui_image_find(c.name);
        ASSERT_TRUE(ui_images::entry_usable(image));
        const ui_images::Entry e = ui_images::entry_read(image);
        EXPECT_EQ(e.width, c.width);
        EXPECT_EQ(e.height, c.height);
        EXPECT_EQ(e.depth, c.depth);
        EXPECT_EQ(e.hotspot, c.hot_x < 0 ? -1 : c.hot_y * c.width + c.hot_x);
        EXPECT_TRUE(e.flags & UI_IMAGE_STATIC) << "never freed by removal";
    }
    DBHandle* keys = nullptr;
    const int count = _ui_krn_image_get_all(&keys);
    int statics = 0;
    for (int i = 0; i < count; ++i) {
        statics += (_ui_krn_image_get_flag(keys[i]) & UI_IMAGE_STATIC) != 0;
    }
    freemem(keys);
    EXPECT_EQ(statics, 79 + 3) << "the built-ins and the three logo images";
    // The cursor's hotspot pixel is its black edge, where the pointer's tip is.
    EXPECT_EQ(Of("UI arrow cursor image").pixels[0], 0);
}

TEST_F(BuiltinImagesTest, TheLogoIconIsDecodedAtStartAndItsSmallerImagesHaveItAsBase) {
    const DBHandle icon = _ui_image_find("Ulmar logo icon");
    void* pixels = nullptr;
    int32_t width = 0;
    _ui_krn_image_get_info(icon, &width, nullptr, nullptr, nullptr, &pixels);
    EXPECT_NE(pixels, nullptr) << "decoded at start-up";
    EXPECT_EQ(width, 174);
    const ui_images::Entry e = ui_images::entry_read(icon);
    EXPECT_EQ(e.width, 174);
    EXPECT_EQ(e.height, 174);
    EXPECT_EQ(e.depth, 32) << "its edge is partly transparent";
    const struct {
        const char* name;
        int side;
    } cases[] = {{"Ulmar logo image", 32}, {"Ulmar small logo image", 16}};
    for (const auto& c : cases) {
        const DBHandle image = _ui_image_find(c.name);
        EXPECT_EQ(Of(c.name).width, c.side) << c.name;
        EXPECT_EQ(Of(c.name).height, c.side) << c.name;
        EXPECT_EQ(_ui_krn_image_get_related(image), icon) << c.name;
        EXPECT_NE(Of(c.name).pixels, nullptr) << c.name;
    }
    // The picture: an opaque green leaf in the middle, transparent corners.
    EXPECT_EQ(e.pixels[3], 0);
    const uint8_t* middle = e.pixels + (87 * 174 + 87) * 4;
    EXPECT_EQ(middle[3], 255);
    EXPECT_GT(middle[1], middle[0]);
}

// The classic pictures stand in only with the classic looks on a display of fewer than 24 bits.
TEST_F(BuiltinImagesTest, ALowColourClassicDisplayTakesTheDepthFourMessageImages) {
    const struct {
        int look, bits, depth;
    } cases[] = {{5, 8, 4}, {6, 16, 4}, {5, 24, 32}, {6, 32, 32}, {4, 8, 32}, {3, 8, 32}};
    for (const char* name : {"UI error image", "UI small info image", "UI arrow cursor image"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.look) + " " + std::to_string(c.bits));
            const char* text = ui_images::builtin_text(name, c.look, c.bits);
            uiImageFrame frame{};
            ASSERT_EQ(_ui_image_parse_text(name, &text, &frame), 0);
            EXPECT_EQ(frame.depth, std::string(name).find("cursor") != std::string::npos ? 4 : c.depth)
                << "a cursor has one picture";
            freemem(frame.pixels);
        }
    }
}

// The cursors, enlarged three times on face grey, white with a black edge (the I-beam black with a
// white edge, the forbidden sign red): arrow, arrow with hourglass, hourglass, I-beam, forbidden sign,
// pointing hand, arrow with question mark, arrow with a box holding plus, with minus and an empty box,
// horizontal, vertical, four-way and both diagonal double arrows, the two sash and two header shapes.
TEST_F(BuiltinImagesTest, GoldenCursors) {
    const std::vector<const char*> names = {
        "UI arrow cursor image",       "UI app starting cursor image", "UI busy cursor image",
        "UI ibeam cursor image",       "UI illegal cursor image",      "UI link cursor image",
        "UI help cursor image",        "UI drag add cursor image",     "UI drag sub cursor image",
        "UI drag move cursor image",   "UI horz size cursor image",    "UI vert size cursor image",
        "UI all size cursor image",    "UI NWSE size cursor image",    "UI NESW size cursor image",
        "UI horz sash cursor image",   "UI vert sash cursor image",    "UI horz header cursor image",
        "UI vert header cursor image"};
    EXPECT_EQ(plat::win::testing::compare_golden(Sheet(names, 3), "builtin_cursors"), "");
}

// The message symbols, enlarged four times: red disc with a white cross, yellow triangle with a black
// exclamation mark, blue disc with a white i, blue disc with a white question mark, large and small,
// smooth-edged (depth 32).
TEST_F(BuiltinImagesTest, GoldenMessageImages) {
    EXPECT_EQ(plat::win::testing::compare_golden(Sheet(kMessageImages, 4), "builtin_messages"), "");
}

// The same symbols in the basic colours of a low-colour classic display, with hard black edges.
TEST_F(BuiltinImagesTest, GoldenClassicMessageImages) {
    std::vector<std::string> entered;
    for (const char* name : kMessageImages) {
        const char* text = ui_images::builtin_text(name, 5, 8);
        uiImageFrame frame{};
        ASSERT_EQ(_ui_image_parse_text(name, &text, &frame), 0);
        entered.push_back(std::string(name) + " classic");
        ASSERT_NE(_ui_image_add(entered.back().c_str(), &frame), DB_NULL_HANDLE);
        freemem(frame.pixels);
    }
    std::vector<const char*> names;
    for (const std::string& name : entered) {
        names.push_back(name.c_str());
    }
    EXPECT_EQ(plat::win::testing::compare_golden(Sheet(names, 4), "builtin_messages_classic"), "");
}

// The file chooser's pictures, enlarged four times: a document under a magnifying glass (32 x 32),
// then open, closed and current (a green dot) folders, a folder with a zip, a page, a desktop screen,
// a computer, two screens on a net, a floppy disk, a hard disk with a green light, a CD over a drive,
// a drive on a cable, a memory chip, a drive with a slot and a black 5.25-inch floppy.
TEST_F(BuiltinImagesTest, GoldenFileImages) {
    const std::vector<const char*> names = {
        "UI file select image",    "UI dir open image",         "UI dir closed image",
        "UI dir current image",    "UI zipfile image",          "UI file image",
        "UI desktop image",        "UI host image",             "UI network image",
        "UI floppy device image",  "UI fixed device image",     "UI cdrom device image",
        "UI remote device image",  "UI memory device image",    "UI removable device image",
        "UI floppy 5.25 device image"};
    EXPECT_EQ(plat::win::testing::compare_golden(Sheet(names, 4), "builtin_files"), "");
}

// The controls' small images, enlarged six times: the caption buttons (close cross, restore, minimize
// bar, maximize box), the size grip, the sunken check boxes (empty, checked, greyed), the menu check
// images (empty, check, square), the sunken radio buttons (empty, dot) and the menu radio images
// (empty, dot).
TEST_F(BuiltinImagesTest, GoldenControlImages) {
    const std::vector<const char*> names = {
        "UI close image",                  "UI restore image",
        "UI minimize image",               "UI maximize image",
        "UI size box image",               "UI CheckButton unsel image",
        "UI CheckButton sel image",        "UI CheckButton mv image",
        "UI Menu CheckButton unsel image", "UI Menu CheckButton sel image",
        "UI Menu CheckButton mv image",    "UI RadioGroup unsel image",
        "UI RadioGroup sel image",         "UI Menu RadioGroup unsel image",
        "UI Menu RadioGroup sel image"};
    EXPECT_EQ(plat::win::testing::compare_golden(Sheet(names, 6), "builtin_controls"), "");
}

// The arrows, enlarged eight times: the cascade triangles (black, then white when selected), the
// right-pointing menu cascade arrows, the spin box, scroll bar and menu scroll triangles (up, down,
// left, right, up, down), the option menu triangle, the tool bar double chevrons (up, down, left,
// right) and the fly-out triangles (right, right, down, down).
TEST_F(BuiltinImagesTest, GoldenArrowImages) {
    const std::vector<const char*> names = {
        "UI Cascade unsel image",           "UI Cascade sel image",
        "UI Menu Cascade unsel image",      "UI Menu Cascade sel image",
        "UI SpinBox up image",              "UI SpinBox down image",
        "UI ScrollBar up image",            "UI ScrollBar down image",
        "UI ScrollBar left image",          "UI ScrollBar right image",
        "UI Menu ScrollBar up image",       "UI Menu ScrollBar down image",
        "UI OptionMenu image",              "UI ToolBar up image",
        "UI ToolBar down image",            "UI ToolBar left image",
        "UI ToolBar right image",           "UI FlyOutButton horz unsel image",
        "UI FlyOutButton horz sel image",   "UI FlyOutButton vert unsel image",
        "UI FlyOutButton vert sel image"};
    EXPECT_EQ(plat::win::testing::compare_golden(Sheet(names, 8), "builtin_arrows"), "");
}

// At level 2 the window system's own pictures replace the built-ins that it has.
class SystemImagesTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        EnterBuiltins();
    }
    static void EnterBuiltins() {
        for (const char* name : {"UI arrow cursor image", "UI ibeam cursor image"}) {
            const char* text = ui_images::builtin_text(name, 0, 32);
            uiImageFrame frame{};
            ASSERT_EQ(_ui_image_parse_text(name, &text, &frame), 0);
            ASSERT_NE(_ui_image_add(name, &frame), DB_NULL_HANDLE);
            freemem(frame.pixels);
            _ui_krn_image_set_flag(_ui_image_find(name), UI_IMAGE_STATIC);
        }
    }
};

TEST_F(SystemImagesTest, ALargerSystemCursorIsFittedKeepingItsHotspotInside) {
    plat::win::test::set_metric(plat::win::SM_CXCURSOR, 48);
    plat::win::test::set_metric(plat::win::SM_CYCURSOR, 48);
    const std::vector<uint8_t> before = [] {
        const ui_images::Entry e = ui_images::entry_read(_ui_image_find("UI arrow cursor image"));
        return std::vector<uint8_t>(e.pixels, e.pixels + 32 * 32);
    }();
    ASSERT_EQ(_ui_image_load_system_images(), 0);
    for (const char* name : {"UI arrow cursor image", "UI ibeam cursor image"}) {
        SCOPED_TRACE(name);
        const ui_images::Entry e = ui_images::entry_read(_ui_image_find(name));
        EXPECT_EQ(e.width, 32) << "the built-in's size";
        EXPECT_EQ(e.height, 32);
        EXPECT_TRUE(e.flags & UI_IMAGE_STATIC);
    }
    const ui_images::Entry arrow = ui_images::entry_read(_ui_image_find("UI arrow cursor image"));
    EXPECT_EQ(arrow.hotspot, 0) << "the hotspot (0, 0) keeps the top-left part";
    EXPECT_NE(std::vector<uint8_t>(arrow.pixels, arrow.pixels + 32 * 32), before) << "the system's picture";
    EXPECT_EQ(_ui_krn_image_handle("UI Icon") != DB_NULL_HANDLE, true) << "fitted through the scratch image";
}

// A new colour scheme redraws the system's pictures: a refresh puts them in place of the built-ins.
TEST_F(SystemImagesTest, ARefreshLoadsTheSystemPictures) {
    const auto pixels = [] {
        const ui_images::Entry e = ui_images::entry_read(_ui_image_find("UI arrow cursor image"));
        return std::vector<uint8_t>(e.pixels, e.pixels + size_t(e.width) * size_t(e.height));
    };
    const std::vector<uint8_t> builtin = pixels();
    ASSERT_EQ(ui_images::refresh_all(), 0);
    const std::vector<uint8_t> refreshed = pixels();
    EXPECT_NE(refreshed, builtin) << "the system's picture";
    EnterBuiltins();
    ASSERT_EQ(_ui_image_load_system_images(), 0);
    EXPECT_EQ(pixels(), refreshed) << "as loading them at once gives";
}

// Larger system cursors, fitted into the built-ins' size.
class LargeSystemCursorsTest : public SystemImagesTest {
protected:
    void SetUp() override {
        SystemImagesTest::SetUp();
        // A larger system cursor goes through the fitting as well.
        plat::win::test::set_metric(plat::win::SM_CXCURSOR, 48);
        plat::win::test::set_metric(plat::win::SM_CYCURSOR, 48);
    }
    void TearDown() override {
        _ui_image_destroy_all();
        SystemImagesTest::TearDown();
    }

    struct Seen {
        int32_t width = 0, height = 0, depth = 0, hotspot = 0;
        std::vector<uint8_t> pixels;
        bool operator==(const Seen&) const = default;
    };

    // As the kernel's accessor answers it, which the spy and the state file read directly.
    static Seen Read(const char* name) {
        Seen s;
        void* data = nullptr;
        _ui_krn_image_get_info(_ui_image_find(name), &s.width, &s.height, &s.depth, &s.hotspot, &data);
        const auto* px = static_cast<const uint8_t*>(data);
        if (px != nullptr) {
            s.pixels.assign(px, px + size_t(s.width) * size_t(s.height) * size_t(std::max(s.depth / 8, 1)));
        }
        return s;
    }
};

TEST_F(LargeSystemCursorsTest, LoadingOverTheBuiltinsAgainGivesTheSamePicturesAndAWriteKeepsThem) {
    const Seen builtin = Read("UI arrow cursor image");
    ASSERT_EQ(_ui_image_load_system_images(), 0);
    const Seen arrow = Read("UI arrow cursor image"), ibeam = Read("UI ibeam cursor image");
    ASSERT_FALSE(arrow == builtin) << "a system picture replaced the built-in";
    // The built-ins entered again, as the start-up enters them.
    EnterBuiltins();
    ASSERT_EQ(_ui_image_load_system_images(), 0);
    EXPECT_TRUE(Read("UI arrow cursor image") == arrow) << "loaded again";
    // A new hotspot with null data keeps the pixels: those must be the system's, not the built-in's.
    ASSERT_EQ(_ui_krn_image_set_info(_ui_image_find("UI ibeam cursor image"), ibeam.width, ibeam.height,
                                     ibeam.depth, 5, nullptr),
              0);
    Seen written = Read("UI ibeam cursor image");
    EXPECT_EQ(written.hotspot, 5);
    written.hotspot = ibeam.hotspot;
    EXPECT_TRUE(written == ibeam) << "written first";
}

TEST_F(LargeSystemCursorsTest, AnImageAddedAfterABuiltinWasRemovedHoldsItsOwnPixels) {
    ASSERT_EQ(_ui_image_load_system_images(), 0);
    const DBHandle arrow = _ui_image_find("UI arrow cursor image");
    ASSERT_EQ(_ui_image_destroy(arrow), 0);
    uiImageFrame frame{};
    std::vector<uint8_t> px(4, 7);
    frame = uiImageFrame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 2, 2, 8, -1, -1,
                         px.data()};
    ASSERT_NE(_ui_image_add("mine", &frame), DB_NULL_HANDLE);
    const Seen mine = Read("mine");
    EXPECT_EQ(mine.width, 2);
    EXPECT_EQ(mine.pixels, px);
}

// What the registry holds for an image, read from the store itself.
struct Stored {
    int32_t width = 0, height = 0, depth = 0, hotspot = 0;
    const void* pixels = nullptr;
};

Stored StoredOf(DBHandle image) {
    Stored s;
    int32_t* ints[] = {&s.width, &s.height, &s.depth, &s.hotspot};
    for (int v = 2; v <= 5; ++v) {
        db_inquire_value_by_name(image, v, ints[v - 2], 0);
    }
    void* pixels = nullptr;
    db_inquire_value_by_name(image, 6, &pixels, 0);
    s.pixels = pixels;
    return s;
}

std::vector<DBHandle> BuiltinKeys() {
    DBHandle* keys = nullptr;
    const int count = _ui_krn_image_get_all(&keys);
    std::vector<DBHandle> found;
    for (int i = 0; i < count; ++i) {
        if ((_ui_krn_image_get_flag(keys[i]) & UI_IMAGE_STATIC) &&
            std::strncmp(_ui_krn_image_name(keys[i]), "Ulmar ", 6) != 0) {
            found.push_back(keys[i]);
        }
    }
    freemem(keys);
    return found;
}

class StartedBuiltinsTest : public ImageTest {
protected:
    void TearDown() override {
        _ui_image_destroy_all();
        ImageTest::TearDown();
    }
};

// The start reads every built-in from its text: the store holds the text's size, depth, hotspot and
// pixels on every display depth (the classic texts below 24 bits), and the kernel's accessor answers
// the same.
TEST_F(StartedBuiltinsTest, EachHoldsItsTextsPixelsFromTheStart) {
    for (const int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        ASSERT_EQ(_ui_krn_color_set_depth(bits), 0);
        ASSERT_EQ(_ui_image_initialize(), 0);
        const std::vector<DBHandle> keys = BuiltinKeys();
        ASSERT_EQ(keys.size(), 79u);
        for (const DBHandle image : keys) {
            const char* name = _ui_krn_image_name(image);
            SCOPED_TRACE(name);
            const char* text = ui_images::builtin_text(name, _ui_get_look_and_feel(), bits);
            ui::image_files::Frame frame;
            ASSERT_EQ(ui::image_files::_ui_image_text_read(text, std::strlen(text), frame), 0);
            const int32_t hotspot =
                (frame.flags & ui::image_files::kHotspot) ? frame.hot_y * frame.width + frame.hot_x : -1;
            const Stored stored = StoredOf(image);
            EXPECT_EQ(std::vector<int32_t>({stored.width, stored.height, stored.depth, stored.hotspot}),
                      std::vector<int32_t>({frame.width, frame.height, frame.depth, hotspot}));
            ASSERT_NE(stored.pixels, nullptr) << "read at start";
            EXPECT_TRUE(
                std::equal(frame.pixels.begin(), frame.pixels.end(), static_cast<const uint8_t*>(stored.pixels)));
            void* data = nullptr;
            _ui_krn_image_get_info(image, nullptr, nullptr, nullptr, nullptr, &data);
            EXPECT_EQ(data, stored.pixels);
        }
        _ui_image_destroy_all();
    }
}

// A write that keeps the pixels (null data with a size) lands on the text's pixels.
TEST_F(StartedBuiltinsTest, AWriteFirstLandsOnTheTextsPixels) {
    ASSERT_EQ(_ui_image_initialize(), 0);
    const char* name = "UI error image";
    const char* text = ui_images::builtin_text(name, _ui_get_look_and_feel(), ui_images::display_depth());
    ui::image_files::Frame frame;
    ASSERT_EQ(ui::image_files::_ui_image_text_read(text, std::strlen(text), frame), 0);
    const DBHandle image = _ui_image_find(name);
    ASSERT_EQ(_ui_krn_image_set_info(image, frame.width, frame.height, frame.depth, 7, nullptr), 0);
    const Stored written = StoredOf(image);
    EXPECT_EQ(written.hotspot, 7);
    ASSERT_NE(written.pixels, nullptr);
    EXPECT_TRUE(
        std::equal(frame.pixels.begin(), frame.pixels.end(), static_cast<const uint8_t*>(written.pixels)));
}

// At level 2 the start puts the system's pictures in place of the built-ins it has. Without the
// toolkit's application window the window system keeps the cleaning pass's timer, which the reset at
// the end drops.
class StartedSystemImagesTest : public ImageTest {
protected:
    void SetUp() override {
        plat::win::test::reset();
        ImageTest::SetUp();
        _ui_set_sysdep_level(2);
        plat::win::test::set_metric(plat::win::SM_CXCURSOR, 48);
        plat::win::test::set_metric(plat::win::SM_CYCURSOR, 48);
    }
    void TearDown() override {
        _ui_image_destroy_all();
        _ui_set_sysdep_level(0);
        ImageTest::TearDown();
        plat::win::test::reset();
    }
    // The size, depth, hotspot and pixels as the kernel's accessor answers them.
    static std::vector<int32_t> Read(const char* name) {
        int32_t width = 0, height = 0, depth = 0, hotspot = 0;
        void* data = nullptr;
        _ui_krn_image_get_info(_ui_image_find(name), &width, &height, &depth, &hotspot, &data);
        std::vector<int32_t> seen{width, height, depth, hotspot};
        const auto* px = static_cast<const uint8_t*>(data);
        const size_t bytes = size_t(width) * size_t(height) * size_t(std::max(depth / 8, 1));
        for (size_t i = 0; px != nullptr && i < bytes; ++i) {
            seen.push_back(px[i]);
        }
        return seen;
    }
};

TEST_F(StartedSystemImagesTest, TheStartHoldsWhatLoadingTheSystemPicturesGives) {
    const char* names[] = {"UI arrow cursor image", "UI ibeam cursor image", "UI error image"};
    ASSERT_EQ(_ui_image_initialize(), 0);
    std::vector<std::vector<int32_t>> at_start;
    for (const char* name : names) {
        at_start.push_back(Read(name));
    }
    const char* text = ui_images::builtin_text(names[0], _ui_get_look_and_feel(), ui_images::display_depth());
    ui::image_files::Frame builtin;
    ASSERT_EQ(ui::image_files::_ui_image_text_read(text, std::strlen(text), builtin), 0);
    EXPECT_NE(std::vector<int32_t>(at_start[0].begin() + 4, at_start[0].end()),
              std::vector<int32_t>(builtin.pixels.begin(), builtin.pixels.end()))
        << "the system's arrow, fitted, replaced the built-in at start";
    EXPECT_EQ(at_start[0][0], 32) << "in the built-in's size";
    ASSERT_EQ(_ui_image_load_system_images(), 0);
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(Read(names[i]), at_start[i]) << names[i] << ", loaded again";
    }
}

// Shut-down releases what is native and leaves static pixels alone: the logo images and the
// built-ins keep theirs.
TEST_F(StartedBuiltinsTest, ShutDownLeavesStaticPixels) {
    ASSERT_EQ(_ui_image_initialize(), 0);
    ASSERT_EQ(_ui_image_destroy_all(), 0);
    for (const char* name : {"Ulmar logo icon", "Ulmar logo image", "Ulmar small logo image", "UI error image",
                             "UI arrow cursor image", "UI warning image"}) {
        SCOPED_TRACE(name);
        const Stored s = StoredOf(_ui_krn_image_handle(name));
        EXPECT_NE(s.pixels, nullptr);
        EXPECT_GT(s.width, 0);
    }
}

// Shut-down leaves the built-ins' pixels with their static entries, and releasing the store then takes
// the entries: the next start frees what the last one left, so start-ups on fresh stores hold no more
// memory one after another.
TEST_F(StartedBuiltinsTest, AStartOnAFreshStoreFreesThePixelsTheLastShutDownLeft) {
    const auto run = [this]() -> int64_t {
        EXPECT_EQ(_ui_image_initialize(), 0);
        DBHandle* keys = nullptr;
        const int count = _ui_krn_image_get_all(&keys);
        for (int i = 0; i < count; ++i) {
            ui_images::entry_read(keys[i]);
        }
        freemem(keys);
        _ui_image_destroy_all();
        TearDown();
        SetUp();
        int32_t blocks = 0;
        int64_t bytes = 0, with_overhead = 0, peak = 0;
        memmgr_statistics(&blocks, &bytes, &with_overhead, &peak);
        return bytes;
    };
    run();
    const int64_t after_two = run();
    EXPECT_EQ(run(), after_two);
}

// An animation of three frames (delays 100, 200, 300) entered as a file's frames are.
class AnimationTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        std::vector<uint8_t> px(4, 0);
        first_ = Add("spinner", 2, 2, 8, px);
        std::vector<int32_t> members{int32_t(first_)};
        for (const char* name : {"spinner:1", "spinner:2"}) {
            const DBHandle frame = Add(name, 2, 2, 8, px);
            _ui_krn_image_set_related(frame, first_);
            members.push_back(int32_t(frame));
        }
        const int32_t delays[] = {100, 200, 300};
        _ui_krn_image_set_arrays(first_, 3, members.data(), delays);
        _ui_krn_image_set_flag(first_, UI_IMAGE_HAS_MEMBERS | UI_IMAGE_ANIMATED);
        Add("still", 2, 2, 8, px);
        told().clear();
    }
    void TearDown() override {
        ui_images::forget_watchers();
        ImageTest::TearDown();
    }

    static std::vector<intptr_t>& told() {
        static std::vector<intptr_t> list;
        return list;
    }
    // Notes its first word; the second says whether the next watcher is told.
    static int Watch(void* first, void* second) {
        told().push_back(reinterpret_cast<intptr_t>(first));
        return second != nullptr ? 1 : 0;
    }
    static void* Word(intptr_t value) { return reinterpret_cast<void*>(value); }
    void* Timer() const { return _ui_krn_image_get_companion_pointer(first_); }
    int Frame() const { return _ui_krn_image_get_companion(first_); }

    DBHandle first_ = DB_NULL_HANDLE;
};

TEST_F(AnimationTest, TwoWatchersShareOneTimerAndTheLastToLeaveShowsFrameZero) {
    ASSERT_EQ(_ui_image_watch_animation("spinner", Watch, Word(1), Word(1)), 0);
    void* timer = Timer();
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(_ui_image_watch_animation("spinner", Watch, Word(2), Word(1)), 0);
    EXPECT_EQ(Timer(), timer) << "the second watcher starts no timer";

    _ui_image_animation_tick(first_);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(told(), (std::vector<intptr_t>{2, 1})) << "from the last watcher backwards";
    EXPECT_NE(Timer(), nullptr) << "a timer for the next frame";
    _ui_image_animation_tick(first_);
    _ui_image_animation_tick(first_);
    EXPECT_EQ(Frame(), 0) << "after the last frame comes the first";

    _ui_image_animation_tick(first_);
    EXPECT_EQ(_ui_image_unwatch_animation("spinner", Watch, Word(1), Word(1)), 0);
    EXPECT_NE(Timer(), nullptr) << "one watcher is left";
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(_ui_image_unwatch_animation("spinner", Watch, Word(2), Word(1)), 0);
    EXPECT_EQ(Timer(), nullptr);
    EXPECT_EQ(Frame(), 0);
    told().clear();
    _ui_image_animation_tick(first_);
    EXPECT_TRUE(told().empty()) << "an unwatched image does not advance";
    EXPECT_EQ(Frame(), 0);
}

TEST_F(AnimationTest, AWatcherAnsweringZeroStopsTheTellingForThatFrameOnly) {
    ASSERT_EQ(_ui_image_watch_animation("spinner", Watch, Word(1), Word(1)), 0);
    ASSERT_EQ(_ui_image_watch_animation("spinner", Watch, Word(2), nullptr), 0);
    ASSERT_EQ(_ui_image_watch_animation("spinner", Watch, Word(3), Word(1)), 0);
    _ui_image_animation_tick(first_);
    EXPECT_EQ(told(), (std::vector<intptr_t>{3, 2}));
    _ui_image_animation_tick(first_);
    EXPECT_EQ(told(), (std::vector<intptr_t>{3, 2, 3, 2}));
}

TEST_F(AnimationTest, StillImagesAndBadArgumentsStartNothing) {
    const struct {
        const char* name;
        ui_image_watch_fn callback;
        int result;
    } cases[] = {{"still", Watch, 0}, {"spinner", nullptr, -1}, {"nowhere", Watch, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_ui_image_watch_animation(c.name, c.callback, nullptr, nullptr), c.result);
        EXPECT_EQ(_ui_image_unwatch_animation(c.name, c.callback, nullptr, nullptr), c.result);
    }
    EXPECT_EQ(_ui_krn_image_get_companion_pointer(_ui_image_find("still")), nullptr);
    EXPECT_EQ(Timer(), nullptr);
    EXPECT_EQ(_ui_image_unwatch_animation("spinner", Watch, Word(9), nullptr), 0) << "never watched";
}

// At level 2 with bitmaps: two passes without drawing between them release them.
class CleaningTest : public DrawTest {};

TEST_F(CleaningTest, AnImageNotDrawnBetweenTwoPassesLosesItsBitmaps) {
    Add("drawn", 4, 4, 32, images_test::Solid(4, 4, 10, 20, 30, 128));
    Add("idle", 4, 4, 32, images_test::Solid(4, 4, 10, 20, 30, 128));
    const auto natives = [](const char* name) {
        uiImageDesc d;
        ui_images::entry_natives_get(_ui_image_find(name), &d);
        return d.colour != nullptr || d.mask != nullptr || d.luminance != nullptr;
    };
    for (const char* name : {"drawn", "idle"}) {
        uiImageDesc d = Desc(name, 0, 0);
        ASSERT_EQ(_ui_image_draw(&d, 0), 0);
        ASSERT_TRUE(natives(name));
    }
    EXPECT_EQ(_ui_image_clean_cache(), 1);
    EXPECT_TRUE(natives("idle")) << "the first pass only marks";
    uiImageDesc again = Desc("drawn", 0, 0);
    ASSERT_EQ(_ui_image_draw(&again, 0), 0);
    _ui_image_clean_cache();
    EXPECT_FALSE(natives("idle")) << "not drawn for two passes";
    EXPECT_TRUE(natives("drawn")) << "drawn since the last pass";
    uiImageDesc redraw = Desc("idle", 0, 0);
    ASSERT_EQ(_ui_image_draw(&redraw, 0), 0);
    EXPECT_TRUE(natives("idle")) << "drawing makes them again";
}

} // namespace
