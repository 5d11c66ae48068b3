// The RGB dialog: its colour rules, and runs driven by presses and drags on the wheel and the bar
// while its loop is up.
#include "ui/builtin/rgb_dialog.h"
#include "ui/builtin/tests/colour_drive.h"
#include "ui/testing/fixture.h"

#include "platform/win/test.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace rgb_dialog {

bool operator==(Rgb a, Rgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

} // namespace rgb_dialog

namespace {

namespace win = plat::win;
using colour_drive::Drive;
using colour_drive::Step;
using rgb_dialog::Rgb;

constexpr const char* kDevice = rgb_dialog::kDevice;
constexpr int kRadius = 65; // (150 - 19) / 2
constexpr int kSquare = 9;  // (150 - 131) / 2

DBHandle Part(const char* name) {
    return ui_testing::component(kDevice, name);
}

int Int(const char* name, int attribute) {
    return _ui_attr_retrieve_int(Part(name), attribute);
}

Rgb Sliders() {
    return {Int("red1", uiattr::kInteger), Int("green1", uiattr::kInteger), Int("blue1", uiattr::kInteger)};
}

TEST(RgbColours, WheelPointsAndBarRows) {
    struct Point {
        int dx;
        int dy;
        Rgb colour;
    };
    const Point kPoints[] = {
        {kRadius, 0, {255, 0, 0}},    // red to the right
        {0, 0, {255, 255, 255}},      // white in the centre
        {-kRadius, 0, {0, 255, 255}}, // cyan opposite
        {0, kRadius, {127, 255, 0}},  // a quarter turn clockwise on the screen, half-way from yellow to green
        {0, -kRadius, {127, 0, 255}}, // and against it, towards blue and magenta
    };
    for (const Point& p : kPoints) {
        EXPECT_EQ(rgb_dialog::wheel_colour(p.dx, p.dy, kRadius), p.colour) << p.dx << ", " << p.dy;
    }
    EXPECT_EQ(rgb_dialog::wheel_colour(3, 4, 0), (Rgb{255, 255, 255})) << "a wheel of no size is white";
    EXPECT_EQ(rgb_dialog::lightness_row(0, 131), 130) << "black is the bottom row";
    EXPECT_EQ(rgb_dialog::lightness_row(1, 131), 0);
    EXPECT_DOUBLE_EQ(rgb_dialog::row_lightness(130, 131), 0);
    EXPECT_EQ(rgb_dialog::with_lightness({0, 0, 255}, 0.5), (Rgb{0, 0, 255}));
}

// Presses on the wheel at its area's pixel; a release at the second point, after a move there.
std::vector<Step> Press(const char* area, int x, int y, int to_x, int to_y) {
    static int sx = 0;
    static int sy = 0;
    return {[=] {
                colour_drive::AreaPoint(Part(area), x, y, &sx, &sy);
                win::test::mouse_press(win::test::MouseButton::left, sx, sy);
            },
            [=] {
                colour_drive::AreaPoint(Part(area), to_x, to_y, &sx, &sy);
                win::test::mouse_move(sx, sy);
            },
            [] { win::test::mouse_release(win::test::MouseButton::left, sx, sy); }};
}

Step Click(const char* button) {
    return [button] { colour_drive::Click(Part(button)); };
}

int RunRgb(std::vector<Step> steps, int initial) {
    return Drive(std::move(steps), [initial] { return ui_rgb_select_dialog(nullptr, initial); });
}

class RgbDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        // The name holds until the first line opens the file.
        _ui_trail_set_output_file("rgb_recorded.txt");
    }
};

TEST_F(RgbDialog, BlackStartsAtZeroWithTheBarMarkerAtTheBottomAndCancelGivesMinusOne) {
    Rgb sliders{-1, -1, -1};
    int spin = -1;
    int preview = 0;
    const int result = RunRgb({[&] {
                                sliders = Sliders();
                                spin = Int("blue2", uiattr::kInteger);
                                preview = Int("preview", uiattr::k_BGColor);
                            },
                            Click("cancel")},
                           0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(sliders, (Rgb{0, 0, 0}));
    EXPECT_EQ(spin, 0);
    EXPECT_EQ(preview, 0x01000000) << "a black preview";
}

// The dialog carries its own 32 by 32 icon, so its frame and task bar show it.
TEST_F(RgbDialog, TheDialogShowsItsIcon) {
    std::string bitmap;
    uiImageFrame frame{};
    frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT;
    int found = -1;
    RunRgb({[&] {
                char* name = nullptr;
                ui_inquire(rgb_dialog::kDevice, rgb_dialog::kDevice, uiattr::kBitmap, &name, 0);
                bitmap = name != nullptr ? name : "";
                ui_free(uiattr::kBitmap, &name, 0);
                found = ui_global_do_operation(6030, bitmap.c_str(), &frame, nullptr);
            },
            Click("cancel")},
           0);
    EXPECT_EQ(bitmap, "UI RGB Select Image");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 32);
}

struct Pick {
    const char* what;
    int initial;
    int x;
    int y;
    int to_x;
    int to_y;
    const char* button;
    Rgb sliders;
    int result;
};

const Pick kPicks[] = {
    {"the wheel's right edge at lightness 0.5", 0xFF0000, kSquare + 2 * kRadius, kSquare + kRadius,
     kSquare + 2 * kRadius, kSquare + kRadius, "ok", {255, 0, 0}, 0x010000FF},
    {"a press outside the circle", 0x336699, 2, 2, 40, 40, "ok", {0x99, 0x66, 0x33}, 0x01336699},
    // The press in the centre took white at the start's lightness (a grey of 0.502), which the edge keeps.
    {"a drag from the centre out past the right edge", 0xFF0000, kSquare + kRadius, kSquare + kRadius, 148,
     kSquare + kRadius, "ok", {255, 1, 1}, 0x010101FF},
    {"Cancel after a pick", 0xFF0000, kSquare + 2 * kRadius, kSquare + kRadius, kSquare + 2 * kRadius,
     kSquare + kRadius, "cancel", {255, 0, 0}, -1},
};

TEST_F(RgbDialog, PicksOnTheWheel) {
    for (const Pick& p : kPicks) {
        Rgb sliders{-1, -1, -1};
        std::vector<Step> steps = Press("color_wheel", p.x, p.y, p.to_x, p.to_y);
        steps.push_back([&] { sliders = Sliders(); });
        steps.push_back(Click(p.button));
        EXPECT_EQ(RunRgb(std::move(steps), p.initial), p.result) << p.what;
        EXPECT_EQ(sliders, p.sliders) << p.what;
        EXPECT_EQ(Int("color_wheel", uiattr::kTracking), 0) << p.what;
    }
}

TEST_F(RgbDialog, TheBarSetsTheLightnessOfItsColour) {
    Rgb top{-1, -1, -1};
    Rgb bottom{-1, -1, -1};
    std::vector<Step> steps = Press("luminosity", 5, kSquare, 5, kSquare);
    steps.push_back([&] { top = Sliders(); });
    const std::vector<Step> down = Press("luminosity", 5, kSquare + 130, 5, 149);
    steps.insert(steps.end(), down.begin(), down.end());
    steps.push_back([&] { bottom = Sliders(); });
    steps.push_back(Click("ok"));
    EXPECT_EQ(RunRgb(std::move(steps), 0x0000FF), 0x01000000) << "the last press, dragged below the bar, kept its bottom row: black";
    EXPECT_EQ(top, (Rgb{255, 255, 255})) << "the bar's top row is white";
    EXPECT_EQ(bottom, (Rgb{0, 0, 0}));
}

TEST_F(RgbDialog, Picture) {
    bool matched = false;
    std::vector<Step> steps = Press("color_wheel", kSquare + kRadius + 30, kSquare + kRadius - 30,
                                    kSquare + kRadius + 30, kSquare + kRadius - 30);
    steps.push_back([&] {
        matched = ui_testing::expect_golden(
            ui_testing::snapshot(Part(kDevice)), "rgb_dialog",
            "a dialog titled \"RGB\": Red, Green and Blue rows of a slider and a spin box showing 255, 0 and 191 "
            "above the 16 basic colours in two rows of sunken cells; on the right, on the dialog's grey (no black "
            "corners), a colour wheel with red to the right, magenta and blue at the top, cyan on the left, green "
            "and yellow at the bottom and white in the middle, its rim shaded light at the lower right, a black "
            "ring marker up and to the right of the centre; beside it the lightness bar from white through pink "
            "to black, its black wedge marker on the grey at its right halfway down; \"Preview:\" and a "
            "magenta-pink preview below; OK and Cancel along the bottom");
    });
    steps.push_back(Click("cancel"));
    RunRgb(std::move(steps), 0x0000FF);
    EXPECT_TRUE(matched);
}

// What the run adds to the recorded trail.
std::string Recorded() {
    std::ifstream in(_ui_trail_file_name(1));
    std::stringstream recorded;
    recorded << in.rdbuf();
    return recorded.str();
}

// The kept trail presses the wheel's right edge (lightness 0.5 from blue: pure red), which records its
// "select" line; then its own "select" line of 0 128 255 sets the colour, and OK returns it. It runs
// after the picture: the replayed line leaves red2 focused with its text no longer selected, which the
// reused dialog keeps.
TEST_F(RgbDialog, TrailPicksOnTheWheelThenASelectLineSetsTheColour) {
    const size_t before = Recorded().size();
    ui_testing::TrailResult played;
    const int result =
        RunRgb({[&] { played = ui_testing::play_trail(colour_drive::Trail("rgb_pick.txt")); }}, 0xFF0000);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(result, 0x01FF8000);
    EXPECT_EQ(Sliders(), (Rgb{0, 128, 255}));
    const std::string added = Recorded().substr(before);
    EXPECT_EQ(added.find("~ Trail `UI RGB Select Dialog` `color_wheel` `select` \\\n `255 0 0`\n"), 0) << added;
    EXPECT_EQ(added.find("0 128 255"), std::string::npos) << "a replayed line is not written again: " << added;
    EXPECT_EQ(added.find("LButton"), std::string::npos) << "the wheel writes only its own lines: " << added;
}

// A "select" line comes from a file: numbers out of range are clamped, a line without three numbers
// changes nothing; the bar's line plays like the wheel's.
TEST_F(RgbDialog, ReplayedSelectLinesAreClampedOrIgnored) {
    struct Case {
        const char* area;
        const char* text;
        int result;
    };
    const Case kCases[] = {
        {"color_wheel", "99999999999999999999 -5 128", 0x018000FF},
        {"luminosity", "1 2 3", 0x01030201},
        {"color_wheel", "7 8", 0x01336699},
        {"color_wheel", "", 0x01336699},
    };
    for (const Case& c : kCases) {
        std::ofstream("rgb_select.txt") << "!UI trail file version 1\n~ Trail `UI RGB Select Dialog` `" << c.area
                                        << "` `select` \\\n `" << c.text << "`\n~ Activate `UI RGB Select Dialog` `ok`\n";
        ui_testing::TrailResult played;
        const int result = RunRgb({[&] { played = ui_testing::play_trail("rgb_select.txt"); }}, 0x336699);
        EXPECT_TRUE(played.ok()) << c.text << ": line " << played.failed_line;
        EXPECT_EQ(result, c.result) << c.area << " " << c.text;
    }
}

} // namespace
