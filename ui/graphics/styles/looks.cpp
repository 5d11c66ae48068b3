// The built-in part tables and the installers of the classic look and of the look without graphics.
#include "ui/events/event_driver.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/styles/props.h"
#include "ui/kernel/images.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

void Margins(int32_t* field, int left, int top, int right, int bottom) {
    field[0] = left;
    field[1] = top;
    field[2] = right;
    field[3] = bottom;
}

// The built-in images are static: the image layer never frees their pixels, so each keeps one buffer
// for the process, filled again when a registry made after a shut-down enters the image anew.
constexpr int kLineWidth = 32;
using LinePixels = uint8_t[kLineWidth * 4];

// A raised or sunken 3D frame of 8 x 8 pixels with a face in the middle, depth 24 with colour indexes:
// the outer ring light and dark, the inner ring lighter and darker. Numbered 1 to 3.
DBHandle FrameImage(const char* prefix, int number, bool sunken, bool outlined) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%d", prefix, number);
    DBHandle image = _ui_krn_image_handle(name);
    if (image != DB_NULL_HANDLE) {
        return image;
    }
    constexpr int kSide = 8;
    // The four 3D shades of the scheme (16 lightest to 19 darkest) around a WindowBackground face.
    const uint8_t light = sunken ? 19 : 16;
    const uint8_t lighter = sunken ? 18 : 17;
    const uint8_t darker = sunken ? 17 : 18;
    const uint8_t dark = sunken ? 16 : 19;
    static uint8_t frames[3][kSide * kSide * 4];
    uint8_t* pixels = frames[number - 1];
    std::fill_n(pixels, sizeof frames[0], uint8_t(0));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* pixel = pixels + (y * kSide + x) * 4;
            uint8_t index = 20;
            int ring = std::min(std::min(x, y), std::min(kSide - 1 - x, kSide - 1 - y));
            const bool far_side = x == kSide - 1 - ring || y == kSide - 1 - ring;
            if (outlined && ring-- == 0) {
                pixel[3] = 0x02; // black as a colour: index 0 would read as no pixel
                continue;
            }
            if (ring == 0) {
                index = far_side ? dark : light;
            } else if (ring == 1) {
                index = far_side ? darker : lighter;
            }
            pixel[0] = index;
        }
    }
    image = _ui_krn_image_add(name, 1);
    _ui_krn_image_set_info(image, kSide, kSide, 24, 0, pixels);
    return image;
}

void Button(uiStylePartProps& p, int margin) {
    p.fg[0] = 36;
    p.fg[4] = 23;
    p.bg[0] = 20;
    Margins(p.content_margins, 8, 4, 8, 4);
    Margins(p.sizing_margins, margin, margin, margin, margin);
    p.offset[2][0] = 1;
    p.offset[2][1] = 1;
}

void MenuItem(uiStylePartProps& p) {
    Margins(p.content_margins, 1, 1, 1, 1);
    p.fg[0] = 25;
    p.bg[0] = UI_STYLE_TRANSPARENT;
    for (int state : {1, 2}) {
        p.fg[state] = 27;
        p.bg[state] = 26;
    }
    p.fg[4] = 23;
    p.fg[6] = 23;
    p.bg[6] = 26;
}

// The collapsed group header's glyph: a gradient line from the active title colour to the sunken
// background, as wide as a header, in the table's own buffer. Before the kernel starts there is no
// image registry to hold it.
DBHandle GroupHeaderLine(const char* images, LinePixels& pixels) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%d", images, 0);
    DBHandle line = _ui_krn_image_handle(name);
    if (line != DB_NULL_HANDLE) {
        return line;
    }
    line = _ui_krn_image_add(name, 1);
    if (line == DB_NULL_HANDLE) {
        return line;
    }
    int32_t from = 0;
    int32_t to = 0;
    _ui_get_color_by_index(43, &from);
    _ui_get_color_by_index(22, &to);
    for (int x = 0; x < kLineWidth; ++x) {
        uint8_t* p = pixels + x * 4;
        for (int channel = 0; channel < 3; ++channel) {
            const int a = (from >> (8 * channel)) & 0xFF;
            const int b = (to >> (8 * channel)) & 0xFF;
            p[channel] = uint8_t(a + (b - a) * x / (kLineWidth - 1));
        }
        p[3] = 0x02;
    }
    _ui_krn_image_set_info(line, kLineWidth, 1, 24, 0, pixels);
    return line;
}

void Common(uiStylePartProps* table, const char* images, LinePixels& line_pixels) {
    MenuItem(table[30]);
    for (int part = 31; part <= 36; ++part) {
        MenuItem(table[part]);
    }
    const DBHandle line = GroupHeaderLine(images, line_pixels);
    table[70].glyph[0] = line;
    table[70].glyph_position = 7; // under the heading text, never through it
    for (int part : {45, 47, 49, 50, 52, 54}) {
        table[part].size[0] = table[part].size[1] = 17;
    }
    // The scroll-bar width is also the thickness of the tracks.
    table[46].size[0] = table[48].size[0] = 17;
    table[51].size[1] = table[53].size[1] = 17;
}

// The fallback table's sizes from the system's menu and scroll-bar metrics, in unscaled pixels; a
// metric the display does not give keeps the table's own size. Without a display there are none to
// ask (and the scroll-bar width, asked once, must not be fixed before there is one).
bool SystemSizes(uiStylePartProps* table) {
    if (_ui_sysdep_level() <= 0) {
        return false;
    }
    // A forced scaling factor takes the metrics as they are.
    const bool forced = _ui_get_user_scaling() > 256;
    const auto unscaled = [forced](int value) {
        return value <= 0 ? -1 : forced ? value : _ui_unscale_by_dpi(value);
    };
    int bar = -1;
    int check_width = -1;
    int check_height = -1;
    _ui_get_menu_metrics(&bar, &check_width, &check_height);
    if (const int height = unscaled(bar); height > 0) {
        table[165].size[1] = table[166].size[1] = height;
    }
    const int width = unscaled(check_width);
    const int height = unscaled(check_height);
    if (width > 0 && height > 0) {
        for (int part : {30, 32, 33, 34, 35, 36}) {
            table[part].size[0] = width;
            table[part].size[1] = height;
        }
    }
    const int scroll = unscaled(_ui_get_scrollbar_width());
    if (scroll <= 0) {
        return true;
    }
    for (int part : {45, 47, 49, 50, 52, 54}) {
        table[part].size[0] = table[part].size[1] = scroll;
    }
    for (int part : {46, 48, 56, 57, 60, 61}) {
        table[part].size[0] = scroll;
    }
    table[51].size[1] = table[53].size[1] = scroll;
    return true;
}

// A table whose images went with an earlier image registry is made again: the registry no longer
// holds its first built-in image under that handle.
bool Stale(const uiStylePartProps* table, const char* prefix) {
    if (table == nullptr) {
        return false;
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s%d", prefix, 0);
    return _ui_krn_image_handle(name) != table[70].glyph[0];
}

} // namespace

uiStylePartProps* _ui_style_default_table() {
    static uiStylePartProps* table = nullptr;
    static LinePixels line_pixels;
    static bool sized = false;
    if (Stale(table, "UI Style Manager Default Image ")) {
        _ui_style_props_free(table, UI_STYLE_PART_COUNT);
        table = nullptr;
    }
    if (table == nullptr) {
        table = _ui_style_props_alloc();
        Common(table, "UI Style Manager Default Image ", line_pixels);
        sized = false;
    } else if (table[70].glyph[0] == DB_NULL_HANDLE) {
        // Made before the kernel started: the fallback look keeps this table, so it is mended in place.
        table[70].glyph[0] = GroupHeaderLine("UI Style Manager Default Image ", line_pixels);
    }
    // Made before the display: the sizes follow once there is one.
    if (!sized) {
        sized = SystemSizes(table);
    }
    return table;
}

uiStylePartProps* _ui_style_classic_table() {
    static uiStylePartProps* table = nullptr;
    static LinePixels line_pixels;
    if (Stale(table, "UI Style Manager Image ")) {
        _ui_style_props_free(table, UI_STYLE_PART_COUNT);
        table = nullptr;
    }
    if (table == nullptr) {
        table = _ui_style_props_alloc();
        Common(table, "UI Style Manager Image ", line_pixels);
        const char* prefix = "UI Style Manager Image ";
        const DBHandle raised = FrameImage(prefix, 1, false, false);
        const DBHandle pressed = FrameImage(prefix, 2, true, false);
        const DBHandle outlined = FrameImage(prefix, 3, false, true);
        for (int part : {0, 2, 3}) {
            uiStylePartProps& p = table[part];
            Button(p, 2);
            p.bg_image[0] = raised;
            p.bg_image[2] = pressed;
        }
        // A tool button is flat until the pointer is over it; labels without a Text part draw as one.
        table[3].bg_image[0] = DB_NULL_HANDLE;
        table[3].bg_image[1] = raised;
        // Scroll bars: raised arrows that sink while pressed, with the built-in arrow images, a raised
        // thumb, and the track in the scroll-bar colour, darker while it pages.
        const std::pair<int, const char*> arrows[] = {{45, "UI ScrollBar up image"},
                                                      {49, "UI ScrollBar down image"},
                                                      {50, "UI ScrollBar left image"},
                                                      {54, "UI ScrollBar right image"}};
        for (const auto& [part, glyph] : arrows) {
            uiStylePartProps& p = table[part];
            Margins(p.sizing_margins, 2, 2, 2, 2);
            p.bg_image[0] = raised;
            p.bg_image[2] = pressed;
            p.glyph[0] = _ui_krn_image_handle(glyph);
            p.offset[2][0] = 1;
            p.offset[2][1] = 1;
        }
        for (int part : {47, 52}) {
            Margins(table[part].sizing_margins, 2, 2, 2, 2);
            table[part].bg_image[0] = raised;
        }
        int32_t track = 0;
        int32_t paging = 0;
        _ui_get_color_by_index(37, &track);
        _ui_get_color_by_index(19, &paging);
        for (int part : {46, 48, 51, 53}) {
            table[part].bg[0] = track;
            table[part].bg[2] = paging;
        }
        uiStylePartProps& fallback_default = table[1];
        Button(fallback_default, 3);
        fallback_default.bg_image[0] = outlined;
        fallback_default.bg_image[2] = pressed;
    }
    return table;
}

namespace {

char classic_name[64];

int InstallClassic(uiStyle* record) {
    std::snprintf(classic_name, sizeof classic_name, "Windows Classic%s",
                  _ui_style_high_contrast() != 0 ? " (High Contrast)" : "");
    uiStylePartProps* table = _ui_style_classic_table();
    _ui_style_default_table();
    if (table == nullptr) {
        return -1;
    }
    _ui_style_classic_record(record, table, _ui_style_identity_map());
    record->name = classic_name;
    record->in_use = 1;
    return 0;
}

} // namespace

int _ui_look_classic_init(const char* scheme, uiStyle* record) {
    // The scheme is chosen once a process; later installations keep what the user has since picked.
    static bool chosen = false;
    if (!chosen && scheme != nullptr && scheme[0] != '\0') {
        chosen = true;
        _ui_style_activate_scheme(scheme);
    }
    _ui_style_decide_scheme(scheme);
    return InstallClassic(record);
}

int _ui_look_classic_init_plain(const char* scheme, uiStyle* record) {
    _ui_style_decide_scheme(scheme);
    return InstallClassic(record);
}

int _ui_look_none_init(const char*, uiStyle* record) {
    *record = uiStyle{};
    record->name = const_cast<char*>("No Graphics");
    return 0;
}
