// The RGB colour dialog: a hue-saturation wheel, a lightness bar, the sixteen basic colours and red,
// green and blue sliders with spin boxes, and a preview of the result. Everything is drawn in
// drawing areas through their operations, with the wheel and the bar as images made at run time.
#include "ui/builtin/rgb_dialog.h"

#include "ui/builtin/chooser_common.h"
#include "ui/builtin/colour_seam.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace rgb_dialog {

// Lets the user set one colour through several linked controls and returns it packed in an int.
// The sliders hold the current colour: Current reads them, while SetColour writes sliders and spin
// boxes and repaints the preview. Two variables tie the rest together: bar_colour is the colour
// the lightness bar was last drawn from, and refreshing makes Channel ignore updates that
// SetColour causes. Pointer actions on wheel and bar become a pick, which is applied while the
// area's tracking attribute is on, from press to release. Run builds the dialog on first use, then
// draws, shows and activates it on each call.
Wheel wheel_geometry(int drawing_width, int drawing_height) {
    constexpr int kHotspotSide = 19;
    Wheel w{};
    w.side = std::max(0, std::min(drawing_width, drawing_height) - kHotspotSide);
    w.x = (drawing_width - w.side) / 2;
    w.y = (drawing_height - w.side) / 2;
    w.radius = w.side / 2;
    return w;
}

// Angle gives the hue in sixths of a turn, distance the saturation, and the strongest channel is
// always 255. On the rim, dx = radius and dy = 0 give hue 0 and pure red; dx = 0 and dy = radius
// give hue 1.5, so i is 1, f is 0.5, q is 127 and the result is {127, 255, 0}.
Rgb wheel_colour(int dx, int dy, int radius) {
    if (radius <= 0) {
        return {255, 255, 255};
    }
    // The centre has no angle. Any hue would do there, since a saturation of 0 makes p, q and t
    // all 255, which is white.
    double hue = dx == 0 && dy == 0 ? 0 : std::atan2(double(dy), double(dx)) * 3 / M_PI;
    if (hue < 0) {
        hue += 6;
    }
    // Adding 6 to a tiny negative hue can round to exactly 6. Left so, it would reach the default
    // case with f = 0 and give magenta instead of red.
    if (hue >= 6) {
        hue = 0;
    }
    // Capped at 1, because a point just past the rim would otherwise make p negative.
    const double s = std::min(1.0, std::sqrt(double(dx * dx + dy * dy) / double(radius * radius)));
    const int i = int(hue);
    const double f = hue - i;
    const int p = int((1 - s) * 255);
    const int q = int((1 - f * s) * 255);
    const int t = int((1 - (1 - f) * s) * 255);
    switch (i) {
    case 0:
        return {255, t, p};
    case 1:
        return {q, 255, p};
    case 2:
        return {p, 255, t};
    case 3:
        return {p, q, 255};
    case 4:
        return {t, p, 255};
    default:
        return {255, p, q};
    }
}

namespace {
// The colour model packs red in bits 16-23.
int32_t Packed(Rgb c) {
    // {255, 128, 0} becomes 0xFF8000. Channels are not masked, so each must lie in 0 to 255 or it
    // spills into its neighbour. Word32 below uses the opposite byte order.
    return (c.red << 16) | (c.green << 8) | c.blue;
}
Rgb Unpacked(int32_t v) {
    return {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
}
} // namespace

double lightness_of(Rgb colour) {
    double hls[3] = {};
    _ui_color_rgb_to_model(Packed(colour), hls);
    return hls[1];
}

// Swaps only the middle value of the model's three, so hue and saturation carry over as far as the
// conversion to whole channels allows.
Rgb with_lightness(Rgb colour, double lightness) {
    double hls[3] = {};
    _ui_color_rgb_to_model(Packed(colour), hls);
    hls[1] = lightness;
    return Unpacked(_ui_color_model_to_rgb(hls));
}

// The top row is lightness 1 and the last row 0; with a height of 131, row 65 gives 0.5. A bar of
// one row would divide by zero, so it counts as 1.
double row_lightness(int row, int height) {
    return height > 1 ? 1 - double(row) / double(height - 1) : 1;
}

int lightness_row(double lightness, int height) {
    return int(std::floor((1 - lightness) * (height - 1)));
}

} // namespace rgb_dialog

namespace {

using builtin_colour::Word;
using rgb_dialog::Rgb;

constexpr const char* kDevice = rgb_dialog::kDevice;
constexpr int kCurrentActionComponent = 4004;
constexpr int kCurrentActionType = 4035;
constexpr int kGetColour = 6018;
constexpr int kDefineImage = 6031;
constexpr int kClearArea = 2055;
constexpr int kFillRect = 2063;
constexpr int kFillEllipse = 2067;
constexpr int kDrawImage = 2069;
constexpr int kGetCursorPos = 2075;
constexpr int kSetTrailAction = 2260;
constexpr int kReadTrail = 2261;
constexpr int kWriteTrail = 2262;
constexpr int kNone = 255;
constexpr int kDirectBit = 0x01000000;
constexpr int kBarX = 2;
constexpr int kBarWidth = 10;
constexpr int kBarHotspotWidth = 6;
constexpr int kBarHotspotHeight = 7;
constexpr int kWheelHotspotSide = 19;

constexpr const char* kWheelImage = "UI RGB Select CW Image";
constexpr const char* kBarImage = "UI RGB Luminosity Image";
constexpr const char* kWheelHotspotImage = "UI RGB Select CW Hotspot Image";
constexpr const char* kBarHotspotImage = "UI RGB Luminosity Hotspot Image";

// The component names in this text are the ones the code below passes as strings, so a renamed
// component has to change in both places.
const char* const kResourceText =
    "(Dialog ui_rgb_select_dialog"
    " (Components (Tab color_tab color_layout) (PushButton ok) (PushButton cancel))"
    " (Resources (.Label \"RGB\") (.DialogStyle 3) (.Resizeable False) (.DefaultButton \"ok\")"
    " (.Bitmap \"UI RGB Select Image\")"
    " (ok.Label \"OK\") (ok.HelpText \"Apply the changes and quit the window\")"
    " (cancel.Label \"Cancel\") (cancel.HelpText \"Abort changes and quit the window\")"
    " (.Layout (Grid (Rows 1 0) (Cols 1 0 0) (Size 1 3) color_tab (Pos 1 1) ok cancel))))"
    "(Layout color_layout"
    " (Components (SubLayout settings_layout) (SubLayout basic_colors_layout) (SubLayout color_wheel_layout))"
    " (Resources (.Label \"RGB\")"
    " (.Layout (Grid (Rows 0 0) (Cols 1 0) settings_layout (Size 2 1) color_wheel_layout basic_colors_layout))))"
    "(Layout settings_layout"
    " (Components (Label red_label) (Slider red1) (SpinBox red2) (Label green_label) (Slider green1)"
    " (SpinBox green2) (Label blue_label) (Slider blue1) (SpinBox blue2))"
    " (Resources (.Label \"Settings\") (red_label.Label \"&Red\") (green_label.Label \"&Green\")"
    " (blue_label.Label \"&Blue\")"
    " (red1.MinInteger 0) (red1.MaxInteger 255) (red1.Tracking True)"
    " (green1.MinInteger 0) (green1.MaxInteger 255) (green1.Tracking True)"
    " (blue1.MinInteger 0) (blue1.MaxInteger 255) (blue1.Tracking True)"
    " (red2.MinInteger 0) (red2.MaxInteger 255) (red2.Columns 2) (red2.Rate 20) (red2.Delay 1000)"
    " (green2.MinInteger 0) (green2.MaxInteger 255) (green2.Columns 2) (green2.Rate 20) (green2.Delay 1000)"
    " (blue2.MinInteger 0) (blue2.MaxInteger 255) (blue2.Columns 2) (blue2.Rate 20) (blue2.Delay 1000)"
    " (.Layout (Grid (Rows 0 0 0) (Cols 0 1 0) red_label red1 red2 green_label green1 green2"
    " blue_label blue1 blue2))))"
    "(Layout basic_colors_layout (Components (DrawingArea basic_colors))"
    " (Resources (.Label \"Basic colors\") (basic_colors.DrawingWidth 199) (basic_colors.DrawingHeight 43)"
    " (basic_colors.BackgroundColor 255) (.Layout (Grid (Rows 1) (Cols 1) basic_colors))))"
    "(Layout color_wheel_layout"
    " (Components (DrawingArea color_wheel) (DrawingArea luminosity) (Label preview_label) (DrawingArea preview))"
    " (Resources (color_wheel.DrawingWidth 150) (color_wheel.DrawingHeight 150)"
    " (color_wheel.ForegroundColor 20) (color_wheel.BackgroundColor 255) (color_wheel.TrailOutput 0)"
    " (luminosity.DrawingWidth 25) (luminosity.DrawingHeight 150) (luminosity.BackgroundColor 255)"
    " (luminosity.TrailOutput 0) (preview_label.Label \"Preview:\")"
    " (preview.DrawingWidth 50) (preview.DrawingHeight 25)"
    " (.Layout (Grid (Rows 0 0) (Cols 0 0) color_wheel luminosity preview_label preview))))";

// The index is the channel, 0 red, 1 green and 2 blue, in both arrays. Build hands the same index
// to Channel as its callback data.
const char* const kSliders[] = {"red1", "green1", "blue1"};
const char* const kSpins[] = {"red2", "green2", "blue2"};

// On while SetColour writes the controls; without it each write could call Channel, which would
// call SetColour again.
bool refreshing = false;
// The base colour of the bar as drawn. PickOnBar works from it rather than from the sliders, so
// the hue survives a drag down to black.
Rgb bar_colour{0, 0, 0};

int Inquired(const char* component, int attribute) {
    int value = 0;
    ui_inquire(kDevice, component, attribute, &value, 0);
    return value;
}

int Sliders(int channel) {
    return Inquired(kSliders[channel], uiattr::kInteger);
}

Rgb Current() {
    return {Sliders(0), Sliders(1), Sliders(2)};
}

// Red is in the lowest byte here: {255, 128, 0} becomes 0x010080FF. Run returns this form, and the
// preview takes it as its background.
int Word32(Rgb c) {
    return kDirectBit | (c.blue << 16) | (c.green << 8) | c.red;
}

void Foreground(const char* area, int colour) {
    ui_modify(kDevice, area, uiattr::k_FGColor, colour, 0);
}

// Asked for afresh each time, so drawing and hit testing use the same geometry for the drawing
// area's present size.
rgb_dialog::Wheel WheelOf() {
    return rgb_dialog::wheel_geometry(Inquired("color_wheel", uiattr::kDrawingWidth),
                                      Inquired("color_wheel", uiattr::kDrawingHeight));
}

// RGBA pixels, transparent where nothing shows.
void Define(const char* name, int width, int height, std::vector<uint8_t>& pixels) {
    // The frame only points at the caller's pixels, which must hold width * height * 4 bytes for
    // the whole call.
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, width, height, 32, -1, -1,
                       pixels.data()};
    ui_global_do_operation(kDefineImage, name, &frame, nullptr);
}

// There is no bounds check: callers keep x below width and y below the height the buffer was sized
// for. With a width of 19, x = 3 and y = 2 land at byte (2 * 19 + 3) * 4 = 164.
void Put(std::vector<uint8_t>& pixels, int width, int x, int y, Rgb c) {
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = uint8_t(c.red);
    p[1] = uint8_t(c.green);
    p[2] = uint8_t(c.blue);
    p[3] = 0xFF;
}

// The markers: a black ring with a white one inside for the wheel, a black wedge pointing left for the bar.
void DefineMarkers() {
    std::vector<uint8_t> ring(size_t(kWheelHotspotSide) * kWheelHotspotSide * 4, 0);
    // The centre is pixel 9 of 0 to 18. The marker is later drawn at the picked point minus 19 / 2
    // = 9, which puts this pixel exactly on the point.
    const double centre = (kWheelHotspotSide - 1) / 2.0;
    for (int y = 0; y < kWheelHotspotSide; ++y) {
        for (int x = 0; x < kWheelHotspotSide; ++x) {
            const double d = std::hypot(x - centre, y - centre);
            if (d >= 6 && d < 8) {
                Put(ring, kWheelHotspotSide, x, y, {0, 0, 0});
            } else if (d >= 5 && d < 6) {
                Put(ring, kWheelHotspotSide, x, y, {255, 255, 255});
            }
        }
    }
    Define(kWheelHotspotImage, kWheelHotspotSide, kWheelHotspotSide, ring);
    std::vector<uint8_t> wedge(size_t(kBarHotspotWidth) * kBarHotspotHeight * 4, 0);
    for (int y = 0; y < kBarHotspotHeight; ++y) {
        // reach is 0 in rows 0 and 6 and 3 in the middle row. That gives spans of 1, 3, 5 and 7
        // pixels towards the middle, the last cut to 6 by the image width.
        const int reach = 3 - std::abs(y - 3);
        for (int x = 0; x <= reach * 2 && x < kBarHotspotWidth; ++x) {
            Put(wedge, kBarHotspotWidth, x, y, {0, 0, 0});
        }
    }
    Define(kBarHotspotImage, kBarHotspotWidth, kBarHotspotHeight, wedge);
}

void BuildWheelImage() {
    const rgb_dialog::Wheel w = WheelOf();
    std::vector<uint8_t> pixels(size_t(w.side) * size_t(w.side) * 4, 0);
    for (int y = 0; y < w.side; ++y) {
        for (int x = 0; x < w.side; ++x) {
            const int dx = x - w.radius;
            const int dy = y - w.radius;
            // Pixels outside the circle keep alpha 0, so the rim ellipses DrawWheel paints beneath
            // the image stay visible around it.
            if (dx * dx + dy * dy <= w.radius * w.radius) {
                Put(pixels, w.side, x, y, rgb_dialog::wheel_colour(dx, dy, w.radius));
            }
        }
    }
    Define(kWheelImage, w.side, w.side, pixels);
}

void DrawWheel() {
    const rgb_dialog::Wheel w = WheelOf();
    // Redraw is off from here to the last line of the function, so a return added in between would
    // leave the area switched off.
    ui_modify(kDevice, "color_wheel", uiattr::k_Redraw, 0, uiattr::k_FGColor, 19, uiattr::k_BGColor, kNone, 0);
    ui_do_operation(kDevice, "color_wheel", kClearArea);
    const int colours[] = {19, 18, 16, 17};
    // Later ellipses cover earlier ones. The one shifted by 2 comes before the one shifted by 1,
    // so only its outer edge remains, and the wheel image then hides all but the rim.
    const int shifts[] = {-1, 0, 2, 1};
    for (int i = 0; i < 4; ++i) {
        Foreground("color_wheel", colours[i]);
        ui_do_operation(kDevice, "color_wheel", kFillEllipse, w.x + shifts[i], w.y + shifts[i], w.side, w.side);
    }
    ui_do_operation(kDevice, "color_wheel", kDrawImage, kWheelImage, w.x, w.y, 0);
    ui_modify(kDevice, "color_wheel", uiattr::k_Redraw, 1, 0);
}

// The bar is as tall as the wheel, and BarTop centres it in its own area: a height of 150 and a
// side of 131 put it at y = 9.
int BarHeight() {
    return WheelOf().side;
}

int BarTop() {
    return (Inquired("luminosity", uiattr::kDrawingHeight) - BarHeight()) / 2;
}

void DrawBar(Rgb colour) {
    bar_colour = colour;
    const int height = BarHeight();
    // Sized for at least one row, so the buffer is not empty when the area is too small to hold a
    // wheel.
    std::vector<uint8_t> pixels(size_t(kBarWidth) * size_t(std::max(height, 1)) * 4, 0);
    for (int row = 0; row < height; ++row) {
        const Rgb c = rgb_dialog::with_lightness(colour, rgb_dialog::row_lightness(row, height));
        for (int x = 0; x < kBarWidth; ++x) {
            Put(pixels, kBarWidth, x, row, c);
        }
    }
    Define(kBarImage, kBarWidth, height, pixels);
    ui_do_operation(kDevice, "luminosity", kDrawImage, kBarImage, kBarX, BarTop(), 0);
}

void DrawBarHotspotAt(int row) {
    // The marker's column lies 3 pixels right of the bar: 2 + 10 + 3 = 15, so it takes x 15 to 20
    // and never paints over the bar.
    const int strip = kBarX + kBarWidth + 3;
    Foreground("luminosity", kNone);
    // Clears the column over its full height first; the marker's old row is not remembered, so
    // this is what removes it.
    ui_do_operation(kDevice, "luminosity", kFillRect, strip, 0, kBarHotspotWidth,
                    Inquired("luminosity", uiattr::kDrawingHeight));
    ui_do_operation(kDevice, "luminosity", kDrawImage, kBarHotspotImage, strip,
                    BarTop() + row - kBarHotspotHeight / 2, 0);
}

void DrawBarHotspot(Rgb colour) {
    DrawBarHotspotAt(rgb_dialog::lightness_row(rgb_dialog::lightness_of(colour), BarHeight()));
}

// A negative channel keeps its value.
void SetColour(int red, int green, int blue, bool redraw) {
    const int given[] = {red, green, blue};
    // The earlier value is put back rather than false, so a nested call does not lift the guard of
    // the call around it.
    const bool was_refreshing = refreshing;
    refreshing = true;
    for (int i = 0; i < 3; ++i) {
        if (given[i] < 0) {
            continue;
        }
        // Only controls that differ are written, so the slider or spin box the user is moving is
        // not given its own value again.
        if (Inquired(kSliders[i], uiattr::kInteger) != given[i]) {
            ui_modify(kDevice, kSliders[i], uiattr::kInteger, given[i], 0);
        }
        if (Inquired(kSpins[i], uiattr::kInteger) != given[i]) {
            ui_modify(kDevice, kSpins[i], uiattr::kInteger, given[i], 0);
        }
    }
    refreshing = was_refreshing;
    // Read back after the loop, because a negative argument means that channel's value is known
    // only to its slider.
    const Rgb now = Current();
    // Wheel and bar picks pass false, having drawn what they need. For a bar pick this matters:
    // redrawing from a near-black result would lose the hue held in bar_colour.
    if (redraw) {
        DrawBar(now);
        DrawBarHotspot(now);
    }
    ui_modify(kDevice, "preview", uiattr::k_BGColor, Word32(now), 0);
    ui_do_operation(kDevice, "preview", kClearArea);
}

void SetColour(Rgb c, bool redraw) {
    SetColour(c.red, c.green, c.blue, redraw);
}

int ActionType() {
    intptr_t action = 0;
    ui_global_inquire(kCurrentActionType, &action, 0);
    return int(action);
}

// UPDATE, ACTIVATE and DISARM of one channel's slider or spin box; the first word names the channel.
int Channel(void* channel, void*) {
    if (refreshing) {
        return 0;
    }
    // Letting go of a slider repaints the wheel, which removes the marker of an earlier pick that
    // may no longer match the colour.
    if (ActionType() == UI_DISARM_ACTION) {
        DrawWheel();
        return 0;
    }
    intptr_t component = 0;
    if (ui_global_inquire(kCurrentActionComponent, &component, 0) != 0 || component == 0) {
        return 0;
    }
    // Read from the component that raised the action, so one callback serves both slider and spin
    // box.
    const int value = _ui_attr_retrieve_int(DBHandle(component), uiattr::kInteger);
    int given[3] = {-1, -1, -1};
    // The other two stay at -1 and are left alone: a green value of 90 is passed on as -1, 90, -1.
    given[int(reinterpret_cast<intptr_t>(channel))] = value;
    SetColour(given[0], given[1], given[2], true);
    return 0;
}

void DrawBasicColours() {
    const int width = Inquired("basic_colors", uiattr::kDrawingWidth);
    const int height = Inquired("basic_colors", uiattr::kDrawingHeight);
    builtin_colour::DrawCells(kDevice, "basic_colors", 8, 0, (width - 39) / 8, (height - 9) / 2);
}

bool Pointer(const char* area, int* x, int* y) {
    int32_t at[2] = {-1, -1};
    // On failure x and y keep the values the caller gave them.
    if (ui_do_operation(kDevice, area, kGetCursorPos, at) != 0) {
        return false;
    }
    *x = at[0];
    *y = at[1];
    return true;
}

int PickBasic(void*, void*) {
    int x = 0;
    int y = 0;
    if (!Pointer("basic_colors", &x, &y)) {
        return 0;
    }
    const int w = (Inquired("basic_colors", uiattr::kDrawingWidth) - 35) / 8;
    const int h = (Inquired("basic_colors", uiattr::kDrawingHeight) - 5) / 2;
    auto hit = [](int position, int size, int count) {
        // Cells start at 2 and repeat every size + 5 pixels. At a width of 199, w is (199 - 35) /
        // 8 = 20, so column 1 spans 27 to 46; x = 30 hits it, while 22 to 26 is a gap and gives
        // -1.
        for (int i = 0; i < count; ++i) {
            const int start = 2 + i * (size + 5);
            if (position >= start && position < start + size) {
                return i;
            }
        }
        return -1;
    };
    const int column = hit(x, w, 8);
    const int row = hit(y, h, 2);
    if (column < 0 || row < 0) {
        return 0;
    }
    int32_t value = 0;
    ui_global_do_operation(kGetColour, row * 8 + column, &value);
    // The value has red in its lowest byte, as in Word32, not as in Packed.
    SetColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, true);
    ui_modify(kDevice, kDevice, uiattr::kFocus, "red2", 0);
    return 0;
}

// The area's own tracking attribute records that a drag is under way: set by an accepted press,
// cleared by the release.
bool Tracking(const char* area) {
    return Inquired(area, uiattr::kTracking) != 0;
}

void SetTracking(const char* area, int on) {
    ui_modify(kDevice, area, uiattr::kTracking, on, 0);
}

// The "select" line of a finished pick, written with the area's trail output on for that line only.
void WriteSelect(const char* area, Rgb c) {
    // Three ints of at most 11 characters, two spaces and the terminator need 36 bytes.
    char text[48];
    std::snprintf(text, sizeof text, "%d %d %d", c.red, c.green, c.blue);
    const std::u16string wide(text, text + std::strlen(text));
    ui_modify(kDevice, area, uiattr::kTrailOutput, 1, 0);
    ui_do_operation(kDevice, area, kWriteTrail, "select", wide.c_str());
    ui_modify(kDevice, area, uiattr::kTrailOutput, 0, 0);
}

// A played "select" line: three numbers set the colour. The line comes from a file, so numbers out of
// range are clamped rather than trusted.
void ReplaySelect(const char* area) {
    const char16_t* text = nullptr;
    if (ui_do_operation(kDevice, area, kReadTrail, "select", &text) != 0 || text == nullptr) {
        return;
    }
    std::string narrow;
    for (; *text != 0; ++text) {
        // A character outside ASCII becomes a question mark, at which strtol stops, so it cannot
        // be mistaken for a digit.
        narrow.push_back(*text < 0x80 ? char(*text) : '?');
    }
    int channels[3] = {};
    const char* at = narrow.c_str();
    for (int& channel : channels) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        // Fewer than three numbers leave the colour as it was, since SetColour is reached only
        // after all three are read.
        if (end == at) {
            return;
        }
        // Clamped while still a long, before the cast could cut off high bits: "300 -5 20" gives
        // 255, 0, 20.
        channel = int(std::clamp(value, 0L, 255L));
        at = end;
    }
    SetColour(channels[0], channels[1], channels[2], true);
}

struct WheelPick {
    Rgb colour;
    int x;
    int y;
    bool outside;
};

WheelPick PickOnWheel() {
    const rgb_dialog::Wheel w = WheelOf();
    int x = 0;
    int y = 0;
    Pointer("color_wheel", &x, &y);
    int dx = x - (w.x + w.radius);
    int dy = y - (w.y + w.radius);
    WheelPick pick{};
    // A point beyond the rim is pulled back onto it along the same angle, so a drag outside still
    // follows the hue. With radius 65, an offset of (130, 0) becomes (65, 0).
    if (dx * dx + dy * dy > w.radius * w.radius) {
        const double angle = std::atan2(double(dy), double(dx));
        dx = int(std::cos(angle) * w.radius);
        dy = int(std::sin(angle) * w.radius);
        pick.outside = true;
    }
    pick.x = w.x + w.radius + dx;
    pick.y = w.y + w.radius + dy;
    pick.colour = rgb_dialog::wheel_colour(dx, dy, w.radius);
    return pick;
}

void ApplyWheelPick(const WheelPick& pick) {
    // The bar is drawn from the wheel's own colour, before the lightness is applied, so it shows
    // the full range of that hue. The lightness is read from the sliders before SetColour changes
    // them, so the bar's marker can stay where it is.
    DrawBar(pick.colour);
    SetColour(rgb_dialog::with_lightness(pick.colour, rgb_dialog::lightness_of(Current())), false);
}

int WheelHandler(void*, void*) {
    const int action = ActionType();
    // Build registers this handler for the trail action too, so any action other than these three
    // is taken as a played line.
    if (action != UI_MOVE_ACTION && action != UI_LBUTTON_ARM_ACTION && action != UI_LBUTTON_DISARM_ACTION) {
        ReplaySelect("color_wheel");
        return 0;
    }
    const WheelPick pick = PickOnWheel();
    if (action == UI_MOVE_ACTION) {
        if (Tracking("color_wheel")) {
            ApplyWheelPick(pick);
        }
    } else if (action == UI_LBUTTON_ARM_ACTION) {
        // A press outside the circle does not start tracking, so the moves and the release that
        // follow it are ignored.
        if (!pick.outside) {
            // Repainting the wheel removes the marker left by the previous pick before the new
            // drag starts.
            DrawWheel();
            SetTracking("color_wheel", 1);
            ApplyWheelPick(pick);
        }
    } else if (Tracking("color_wheel")) {
        WriteSelect("color_wheel", pick.colour);
        ApplyWheelPick(pick);
        // The marker is drawn only on release, at the point already pulled onto the wheel, so a
        // drag leaves no trail of rings.
        ui_do_operation(kDevice, "color_wheel", kDrawImage, kWheelHotspotImage, pick.x - kWheelHotspotSide / 2,
                        pick.y - kWheelHotspotSide / 2, 0);
        ui_modify(kDevice, kDevice, uiattr::kFocus, "red2", 0);
        SetTracking("color_wheel", 0);
    }
    return 0;
}

struct BarPick {
    Rgb colour;
    int row;
    bool outside;
};

BarPick PickOnBar() {
    int x = 0;
    int y = 0;
    Pointer("luminosity", &x, &y);
    const int height = BarHeight();
    const int top = BarTop();
    BarPick pick{};
    // A drag above or below the bar sticks to its first or last row. The inner max keeps the upper
    // limit from falling below 0 when the bar has no height.
    pick.row = std::clamp(y - top, 0, std::max(0, height - 1));
    // The marker's column counts as part of the bar: x from 2 to 20 is accepted, and outside
    // matters only for the press that starts a drag.
    pick.outside = x < kBarX || x >= kBarX + kBarWidth + 3 + kBarHotspotWidth || y < top || y >= top + height;
    pick.colour = rgb_dialog::with_lightness(bar_colour, rgb_dialog::row_lightness(pick.row, height));
    return pick;
}

void ApplyBarPick(const BarPick& pick) {
    // Uses the picked row itself; a row worked out from the rounded channels could differ by a
    // pixel from the pointer.
    DrawBarHotspotAt(pick.row);
    SetColour(pick.colour, false);
}

int BarHandler(void*, void*) {
    const int action = ActionType();
    if (action != UI_MOVE_ACTION && action != UI_LBUTTON_ARM_ACTION && action != UI_LBUTTON_DISARM_ACTION) {
        ReplaySelect("luminosity");
        return 0;
    }
    const BarPick pick = PickOnBar();
    if (action == UI_MOVE_ACTION) {
        if (Tracking("luminosity")) {
            ApplyBarPick(pick);
        }
    } else if (action == UI_LBUTTON_ARM_ACTION) {
        // The same course as on the wheel: an accepted press turns tracking on, moves apply while
        // it is on, and the release writes the line, applies the pick and turns it off.
        if (!pick.outside) {
            SetTracking("luminosity", 1);
            ApplyBarPick(pick);
        }
    } else if (Tracking("luminosity")) {
        WriteSelect("luminosity", pick.colour);
        ApplyBarPick(pick);
        SetTracking("luminosity", 0);
    }
    return 0;
}

// Stays false when Build fails, so the next call tries again. Once true, the dialog is reused, as
// Run unmanages it without destroying it.
bool built = false;

// The dialog's icon: red, green and blue discs that add up where they overlap.
void DefineIcon() {
    ui_builtin::DialogIcon icon;
    const struct {
        double x, y;
        uint32_t rgb;
    } discs[] = {{11.5, 11.5, 0xFF0000}, {20.5, 11.5, 0x00FF00}, {16, 19.5, 0x0000FF}};
    for (int y = 0; y < ui_builtin::DialogIcon::kSide; ++y) {
        for (int x = 0; x < ui_builtin::DialogIcon::kSide; ++x) {
            uint32_t rgb = 0;
            bool covered = false;
            for (const auto& d : discs) {
                if (std::hypot(x - d.x, y - d.y) < 9) {
                    // Combining the bits mixes the light: red and green overlap as 0xFFFF00, and
                    // the middle, under all three discs, is white.
                    rgb |= d.rgb;
                    covered = true;
                }
            }
            if (covered) {
                icon.fill(x, y, x + 1, y + 1, rgb);
            }
        }
    }
    icon.define("UI RGB Select Image");
}

bool Build() {
    // Marker and icon images have fixed sizes and are made once here; the wheel and bar images
    // depend on the drawing areas, so Run makes them on each call.
    DefineMarkers();
    DefineIcon();
    if (ui_create_device_from_string(kDevice, "ui_rgb_select_dialog", kResourceText) != 0) {
        return false;
    }
    char* device = const_cast<char*>(kDevice);
    // The last word is the exit value Run tests: 1 for OK, 0 for Cancel and for closing the
    // window.
    ui_set_action(kDevice, kDevice, UI_CLOSE_ACTION, ui_builtin::exit_dialog_action, device, Word(0));
    ui_set_action(kDevice, "ok", UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, device, Word(1));
    ui_set_action(kDevice, "cancel", UI_ACTIVATE_ACTION, ui_builtin::exit_dialog_action, device, Word(0));
    ui_set_action(kDevice, "basic_colors", UI_LBUTTON_ARM_ACTION, PickBasic, nullptr, nullptr);
    for (const int action : {UI_LBUTTON_ARM_ACTION, UI_MOVE_ACTION, UI_LBUTTON_DISARM_ACTION}) {
        ui_set_action(kDevice, "color_wheel", action, WheelHandler, nullptr, nullptr);
        ui_set_action(kDevice, "luminosity", action, BarHandler, nullptr, nullptr);
    }
    // Their "select" lines come back through the trail action of that name.
    ui_do_operation(kDevice, "color_wheel", kSetTrailAction, "select", WheelHandler, nullptr, nullptr);
    ui_do_operation(kDevice, "luminosity", kSetTrailAction, "select", BarHandler, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
        ui_set_action(kDevice, kSliders[i], UI_UPDATE_ACTION, Channel, Word(i), nullptr);
        ui_set_action(kDevice, kSliders[i], UI_DISARM_ACTION, Channel, Word(i), nullptr);
        ui_set_action(kDevice, kSpins[i], UI_UPDATE_ACTION, Channel, Word(i), nullptr);
        ui_set_action(kDevice, kSpins[i], UI_ACTIVATE_ACTION, Channel, Word(i), nullptr);
    }
    return true;
}

int Run(const char16_t* title, int initial) {
    if (!built) {
        built = Build();
        if (!built) {
            return -1;
        }
    }
    title = ui_builtin::title_or_default(title, 18104464, u"RGB");
    // Focus goes back to OK because a pick in an earlier run may have left it on red2. The dialog
    // stays unmapped until everything below has been drawn.
    ui_modify(kDevice, kDevice, uiattr::kFocus, "ok", uiattr::kLabel, title, uiattr::kMapped, 0, 0);
    ui_builtin::manage_dialog(kDevice);
    DrawBasicColours();
    // Must come before DrawWheel, which draws the image by name.
    BuildWheelImage();
    DrawWheel();
    // The initial colour has red in its lowest byte, like the returned one; bits above the third
    // byte are dropped, so an earlier result can be passed in again.
    const Rgb start{initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF};
    DrawBar(start);
    DrawBarHotspot(start);
    // No redraw is needed, as the bar and its marker were just drawn from the same colour.
    SetColour(start, false);
    ui_modify(kDevice, kDevice, uiattr::kMapped, 1, 0);
    const int exit = ui_activate_device(kDevice);
    ui_unmanage_device(kDevice);
    // -1 stands for a cancelled dialog as well as for one that could not be built. A chosen colour
    // is never negative, since Word32 sets no bit above the direct bit.
    return exit != 0 ? Word32(Current()) : -1;
}

void RgbSelectBody(UiApiTask* task) {
    // When this check fails the body stops before it touches the dialog or sets a result.
    if (!ui_api_on_main_thread(task, "ui_rgb_select_dialog")) {
        return;
    }
    ui_api_result(task, Run(ui_task_arg<const char16_t*>(task, 1), ui_task_arg<int>(task, 2)));
}

} // namespace

// Only passes the call on: RgbSelectBody reads title as argument 1 and initial_colour as argument
// 2, so the order here has to match the indexes there.
extern "C" int ui_rgb_select_dialog(const char16_t* title, int initial_colour) {
    return ui_call("ui_rgb_select_dialog", RgbSelectBody, title, initial_colour);
}
