// The font, colour and image pages of UI Spy.
#include "ui/builtin/spy_pages.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/builtin/spy_properties.h"
#include "ui/builtin/spy_values.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/images.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace a = uiattr;

enum : int { kClearArea = 2055, kDrawImage = 2069, kDrawString = 2071, kStringSize = 2074, kSetFont = 2121 };
enum : int { kColourOfIndex = 6018 };
constexpr const char* kNotApplicable = "- n/a -";
constexpr int32_t kWhite = 15;
constexpr int32_t kBlack = 0;
constexpr int32_t kTransparent = 255;

void Field(const char* spy, const char* field, const std::string& text) {
    const std::u16string wide = btk::u16::from_utf8(text);
    ui_modify(spy, field, a::kValue, wide.c_str(), 0);
}

struct FontInfo {
    bool valid = false;
    std::string face;
    int32_t style = 0;
    double size = 0;
};

FontInfo InfoOf(DBHandle font) {
    FontInfo f;
    DBHandle family = DB_NULL_HANDLE;
    if (font == DB_NULL_HANDLE || !db_key_is_valid(font) ||
        _ui_krn_font_get_info(font, &family, &f.style, &f.size, nullptr) != 0) {
        return f;
    }
    const char* face = db_key_is_valid(family) ? db_key_name(family) : nullptr;
    f.face = face != nullptr ? face : "";
    f.valid = true;
    return f;
}

// The text drawn centred in the area in its current font.
void DrawCentred(const char* spy, const char* area, const char16_t* text) {
    int32_t width = 0;
    int32_t height = 0;
    ui_inquire(spy, area, a::kDrawingWidth, &width, a::kDrawingHeight, &height, 0);
    int32_t size[2] = {0, 0};
    (void)ui_do_operation(spy, area, kStringSize, text, size);
    (void)ui_do_operation(spy, area, kDrawString, text, (width - size[0]) / 2, (height - size[1]) / 2);
}

} // namespace

std::string _dui_spy_hotspot_text(int32_t index, int32_t width) {
    if (index < 0 || width < 1) {
        return kNotApplicable;
    }
    return _dui_spy_printf("(%d, %d)", index % width, index / width);
}

std::string _dui_spy_image_format(int32_t depth) {
    switch (depth) {
    case 1:
        return "Monochrome";
    case 2:
        return "Greyscale";
    case 3:
        return "EGA";
    case 4:
        return "Basic";
    case 8:
        return "Windows";
    case 24:
        return "TrueColor";
    case 32:
        return "FullColor";
    default:
        return _dui_spy_printf("%d bits", depth);
    }
}

int32_t _dui_spy_text_colour_on(int32_t red, int32_t green, int32_t blue) {
    return 299 * red + 587 * green + 114 * blue < 129000 ? kWhite : kBlack;
}

void _dui_spy_font_class_page(const char* spy) {
    const struct {
        const char* field;
        int font_class;
    } fields[] = {{"font_default", 0},  {"font_menu", 1},  {"font_help", 2},   {"font_message", 3},
                  {"font_titlebar", 4}, {"font_fixed", 5}, {"font_desktop", 6}};
    for (const auto& f : fields) {
        const FontInfo info = InfoOf(_ui_krn_font_by_index(f.font_class));
        Field(spy, f.field,
              info.valid ? info.face + ", " + _dui_spy_font_style_text(info.style) + ", " +
                               _dui_spy_font_size_text(info.size)
                         : "");
    }
}

void _dui_spy_font_page(const char* spy, DBHandle font) {
    const FontInfo info = InfoOf(font);
    const std::string style = _dui_spy_font_style_text(info.style);
    const std::string encoding = _dui_spy_font_encoding_name(info.style);
    Field(spy, "font_name", info.face);
    Field(spy, "font_style", style.empty() ? kNotApplicable : style);
    Field(spy, "font_size", _dui_spy_font_size_text(info.size));
    Field(spy, "font_encoding", encoding.empty() ? "Unknown" : encoding);
    (void)ui_do_operation(spy, "font_sample", kClearArea);
    const bool any = (info.style & UI_FONT_ANY_STYLE) == UI_FONT_ANY_STYLE || info.size == 0;
    if (any) {
        ui_modify(spy, "font_sample", a::kFontClass, 0, 0);
        DrawCentred(spy, "font_sample", u"- n/a -");
    } else {
        (void)ui_do_operation(spy, "font_sample", kSetFont, info.face.c_str(), info.style, info.size);
        DrawCentred(spy, "font_sample", u"AaBbYyZz");
    }
}

void _dui_spy_color_page(const char* spy) {
    Field(spy, "color_visual", _dui_spy_printf("%p", static_cast<void*>(nullptr)));
    Field(spy, "color_colormap", _dui_spy_printf("%p", _ui_krn_color_get_palette()));
    ui_modify(spy, "color_depth", a::kInteger, _ui_krn_color_get_depth(), 0);
    std::vector<std::string> names;
    std::vector<std::u16string> labels;
    std::vector<int32_t> foregrounds;
    std::vector<int32_t> backgrounds;
    for (int32_t value = 0; value <= kTransparent; ++value) {
        const char* name = _dui_spy_color_name(value);
        if (name == nullptr) {
            continue;
        }
        const std::string colour_name = name;
        names.push_back(std::to_string(value));
        if (value == kTransparent) {
            labels.push_back(
                btk::u16::from_utf8(_dui_spy_printf("%d\t- n/a -\t%s", value, colour_name.c_str())));
            foregrounds.push_back(-1);
            backgrounds.push_back(-1);
            continue;
        }
        int32_t rgb = 0;
        (void)ui_global_do_operation(kColourOfIndex, value, &rgb);
        const int32_t red = rgb & 0xFF;
        const int32_t green = (rgb >> 8) & 0xFF;
        const int32_t blue = (rgb >> 16) & 0xFF;
        labels.push_back(btk::u16::from_utf8(
            _dui_spy_printf("%d\t(%d, %d, %d)\t%s", value, red, green, blue, colour_name.c_str())));
        foregrounds.push_back(_dui_spy_text_colour_on(red, green, blue));
        backgrounds.push_back(value);
    }
    std::vector<const char*> n;
    std::vector<const char16_t*> l;
    for (size_t i = 0; i < names.size(); ++i) {
        n.push_back(names[i].c_str());
        l.push_back(labels[i].c_str());
    }
    const int count = int(n.size());
    const char* groups[] = {"0", "16", "128", "255"};
    ui_modify(spy, "color_colors", a::kNames, count, n.data(), a::kLabels, count, l.data(),
              a::kItemForegroundColors, count, foregrounds.data(), a::kItemBackgroundColors, count,
              backgrounds.data(), a::kGroupItems, 4, groups, 0);
}

void _dui_spy_image_page(const char* spy, DBHandle image) {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t hot_spot = -1;
    const char* name = db_key_is_valid(image) ? _ui_krn_image_name(image) : nullptr;
    if (name == nullptr || _ui_krn_image_get_info(image, &width, &height, &depth, &hot_spot, nullptr) != 0) {
        return;
    }
    Field(spy, "image_name", name);
    Field(spy, "image_size", _dui_spy_printf("%dx%d", width, height));
    Field(spy, "image_format", _dui_spy_image_format(depth));
    Field(spy, "image_hotspot", _dui_spy_hotspot_text(hot_spot, width));
    (void)ui_do_operation(spy, "image_sample", kClearArea);
    int32_t area_width = 0;
    int32_t area_height = 0;
    ui_inquire(spy, "image_sample", a::kDrawingWidth, &area_width, a::kDrawingHeight, &area_height, 0);
    (void)ui_do_operation(spy, "image_sample", kDrawImage, name, (area_width - width) / 2,
                          (area_height - height) / 2, 0);
}

void _dui_spy_style_page(const char* spy, DBHandle key) {
    int style = -1;
    int part = -1;
    int state = -1;
    if (_dui_spy_style_levels(key, &style, &part, &state) <= 0 || style < 0 || part < 0) {
        return;
    }
    int32_t sizing[4] = {};
    int32_t content[4] = {};
    int32_t offset[2] = {};
    int32_t size[2] = {};
    (void)_ui_style_get_border(style, part, sizing);
    (void)_ui_style_get_margins(style, part, content);
    (void)_ui_style_get_content_offset(style, part, state, offset);
    (void)_ui_style_get_part_size(style, part, size);
    const auto four = [](const int32_t* m) { return _dui_spy_printf("%d, %d, %d, %d", m[0], m[1], m[2], m[3]); };
    const auto label = [spy](const char* field, const std::string& text) { Field(spy, field, text); };
    label("style_sizing_margins", four(sizing));
    label("style_content_margins", four(content));
    label("style_content_offset", _dui_spy_printf("%d, %d", offset[0], offset[1]));
    label("style_size", _dui_spy_printf("%dx%d", size[0], size[1]));
    const int duration = _ui_style_transition_time(style, part, state == 0 ? 1 : 0, part, state);
    label("style_transition_duration", _dui_spy_printf("%dms", duration));
    const int32_t text_colour = _ui_style_get_fg_color(style, part, state);
    const int32_t background = _ui_style_get_bg_color(style, part, state);
    constexpr int32_t kWindowText = 21;
    const auto colour_name = [](int32_t colour) -> std::string {
        const char* name = colour == -1 ? nullptr : _dui_spy_color_name(colour);
        return name != nullptr && name[0] != 0 ? name : kNotApplicable;
    };
    for (const auto& [field, colour] : {std::pair<const char*, int32_t>{"style_text_color", text_colour},
                                        std::pair<const char*, int32_t>{"style_background_color", background}}) {
        label(field, colour_name(colour));
        ui_modify(spy, field, a::kForegroundColor, text_colour == -1 ? kWindowText : text_colour,
                  a::kBackgroundColor, background == -1 ? kTransparent : background, 0);
    }
    const FontInfo font = InfoOf(_ui_style_get_font(style, part, _ui_krn_font_by_index(0)));
    if (font.valid) {
        label("style_font", font.face + ", " + _dui_spy_font_style_text(font.style) + ", " +
                                _dui_spy_font_size_text(font.size));
        const double size = font.size; // a Float attribute is given by its address
        ui_modify(spy, "style_font", a::kFontName, font.face.c_str(), a::kFontStyle, font.style, a::kFontSize,
                  &size, 0);
    }
    (void)ui_push_action(spy, "style_sample", UI_UPDATE_ACTION);
}

int _dui_spy_draw_style_sample(const char* spy, DBHandle key) {
    constexpr int kGetCompDepInfo = 2092;
    constexpr int kAttrFromName = 2380;
    int style = -1;
    int part = -1;
    int state = -1;
    if (key == DB_NULL_HANDLE || !db_key_is_valid(key) || _dui_spy_style_levels(key, &style, &part, &state) <= 0 ||
        part < 0) {
        return 0;
    }
    // Inside the area's update its picture is being painted into a context of the area's own (a
    // buffer put on the screen afterwards): the sample goes there, or it would be painted over. No
    // clear first: the area's paint has begun from its background, and a clear would leave the area
    // owing that background again, painted over the sample when the update ends.
    uiGC* painting = nullptr;
    int context_id = 0;
    const DBHandle area = _ui_mgr_find_component(spy, "style_sample");
    if (area != DB_NULL_HANDLE && _ui_krn_do_operation_v(area, kAttrFromName, "_DrawingAreaContext", &context_id) == 0 &&
        context_id > 0) {
        painting = static_cast<uiGC*>(_ui_attr_retrieve_ptr(area, context_id));
    }
    uiGC window_gc{};
    if (painting == nullptr) {
        void* display = nullptr;
        void* frame = nullptr;
        void* client = nullptr;
        if (ui_do_operation(spy, "style_sample", kGetCompDepInfo, &display, &frame, &client) != 0) {
            return -1;
        }
        void* window = client != nullptr ? client : frame;
        if (window == nullptr || _ui_gfx_get_gc(static_cast<plat::win::Hwnd>(window), 0, &window_gc) != 0) {
            return -1;
        }
    }
    uiGC& gc = painting != nullptr ? *painting : window_gc;
    int32_t w = 0;
    int32_t h = 0;
    ui_inquire(spy, "style_sample", a::kDrawingWidth, &w, a::kDrawingHeight, &h, 0);
    const int32_t x = 0;
    const int32_t y = 0;
    int32_t preferred[2] = {};
    (void)_ui_style_get_part_size(style, part, preferred);
    // The part at its own size in the left half, then three scaled samples down the right half.
    const uiRect left{x, y, w / 2, h};
    const uiRect own{x + (w / 2 - preferred[0]) / 2, y + (h - preferred[1]) / 2, preferred[0], preferred[1]};
    (void)_ui_style_draw_part(&gc, style, part, state, &own, &left, nullptr);
    int32_t top = y + h / 8;
    for (const int divisor : {16, 8, 4}) {
        const uiRect sample{x + 3 * w / 4 - w / divisor / 2, top, w / divisor, h / divisor};
        (void)_ui_style_draw_part(&gc, style, part, state, &sample, nullptr, nullptr);
        top = sample.y + sample.height + h / 16;
    }
    const char* name = _ui_style_part_name(part);
    if (name != nullptr) {
        const std::u16string text = btk::u16::from_utf8(name);
        const DBHandle font = _ui_krn_font_by_index(0);
        int32_t extent[2] = {};
        (void)_ui_style_text_extent(style, part, font, text.c_str(), int32_t(text.size()), 0, extent);
        const uiRect line{x + (w - extent[0]) / 2, y + h - h / 8 - extent[1], extent[0], extent[1]};
        (void)_ui_style_draw_text(&gc, style, part, state, font, text.c_str(), 0, &line);
    }
    if (painting == nullptr) {
        return _ui_gfx_release_gc(&window_gc);
    }
    // The sample is drawn past the area's own operations, so the area would count its picture as
    // empty and paint its parent's background over it when the update ends.
    int empty_id = 0;
    if (_ui_krn_do_operation_v(area, kAttrFromName, "_DrawingAreaEmpty", &empty_id) == 0 && empty_id > 0) {
        (void)_ui_attr_modify(area, empty_id, 0, 0);
    }
    return 0;
}
