// The classic look: every part drawn from a part property table and the system colours.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/draw/layered.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/look_driver.h"
#include "ui/graphics/styles/props.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/images.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

uiStylePartProps& Rec(void* data, const int32_t* map, int part) {
    return static_cast<uiStylePartProps*>(data)[map[part]];
}

bool Valid(int part, int state) {
    return part >= 0 && part < UI_STYLE_PART_COUNT && state >= 0 && state < UI_STYLE_STATE_COUNT;
}

// CheckedDisabled reads the Disabled values.
int AsDisabled(int state) {
    return state == 8 ? 4 : state;
}

int32_t ColourOr0(const int32_t* field, int state) {
    return field[state] != UI_STYLE_NO_COLOR ? field[state] : field[0];
}

DBHandle ImageOr0(const DBHandle* field, int state) {
    return field[state] != DB_NULL_HANDLE ? field[state] : field[0];
}

bool Usable(DBHandle image, uiImageDesc* desc) {
    if (image == DB_NULL_HANDLE) {
        return false;
    }
    *desc = uiImageDesc{};
    desc->handle = image;
    return _ui_image_size(desc) == 0 && desc->width > 0 && desc->height > 0;
}

bool StateHasValues(const uiStylePartProps& p, int state) {
    const auto differs = [state](auto value, auto normal, auto empty) {
        return value != empty && (state == 0 || value != normal);
    };
    return differs(p.bg_image[state], p.bg_image[0], DB_NULL_HANDLE) ||
           differs(p.glyph[state], p.glyph[0], DB_NULL_HANDLE) ||
           differs(p.bg[state], p.bg[0], UI_STYLE_NO_COLOR) ||
           differs(p.fg[state], p.fg[0], UI_STYLE_NO_COLOR) ||
           differs(p.shadow[state], p.shadow[0], UI_STYLE_NO_COLOR) ||
           differs(p.glow[state], p.glow[0], UI_STYLE_TRANSPARENT);
}

int HasPart(void* data, const int32_t* map, int part, int state) {
    return Valid(part, state) && StateHasValues(Rec(data, map, part), state) ? 0 : -1;
}

int IsOpaque(void* data, const int32_t* map, int part, int state, int* out) {
    if (!Valid(part, state)) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    uiImageDesc desc;
    if (Usable(ImageOr0(p.bg_image, state), &desc)) {
        *out = (_ui_image_flags(&desc) & UI_IMAGE_OPAQUE) != 0 ? 1 : 0;
        return 0;
    }
    const int32_t bg = ColourOr0(p.bg, state);
    if (bg != UI_STYLE_NO_COLOR) {
        *out = bg == UI_STYLE_TRANSPARENT ? 0 : 1;
        return 0;
    }
    if (ImageOr0(p.glyph, state) != DB_NULL_HANDLE) {
        *out = 0;
        return 0;
    }
    return -1;
}

int IsFlat(void* data, const int32_t* map, int part, int state, int* out) {
    if (!Valid(part, state)) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    if (ImageOr0(p.glyph, state) != DB_NULL_HANDLE) {
        *out = 0;
        return 0;
    }
    uiImageDesc desc;
    if (Usable(ImageOr0(p.bg_image, state), &desc)) {
        *out = (_ui_image_flags(&desc) & UI_IMAGE_UNIFORM) != 0 ? 1 : 0;
        return 0;
    }
    if (ColourOr0(p.bg, state) != UI_STYLE_NO_COLOR) {
        *out = 1;
        return 0;
    }
    return -1;
}

bool HasBackgroundImage(const uiStylePartProps& p) {
    return std::any_of(std::begin(p.bg_image), std::end(p.bg_image),
                       [](DBHandle image) { return image != DB_NULL_HANDLE; });
}

int BorderWidths(void* data, const int32_t* map, int part, int32_t* out) {
    if (part < 0 || part >= UI_STYLE_PART_COUNT) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    const int32_t* m = p.sizing_margins;
    if (!HasBackgroundImage(p) && m[0] < 1 && m[1] < 1 && m[2] < 1 && m[3] < 1) {
        return -1;
    }
    std::memcpy(out, m, sizeof p.sizing_margins);
    return 0;
}

int ScaledMargins(const uiStylePartProps& p, const int32_t* m, int32_t* out) {
    if (!HasBackgroundImage(p) && m[0] < 0 && m[1] < 0 && m[2] < 0 && m[3] < 0) {
        return -1;
    }
    for (int side = 0; side < 4; ++side) {
        out[side] = m[0] < 0 ? 0 : _ui_scale_by_dpi(m[side]);
    }
    return 0;
}

int ContentMargins(void* data, const int32_t* map, int part, int32_t* out) {
    if (part < 0 || part >= UI_STYLE_PART_COUNT) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    return ScaledMargins(p, p.content_margins, out);
}

int GlyphMargins(void* data, const int32_t* map, int part, int32_t* out) {
    if (part < 0 || part >= UI_STYLE_PART_COUNT) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    return ScaledMargins(p, p.glyph_margins, out);
}

int PartSize(void* data, const int32_t* map, int part, int32_t* out) {
    if (part < 0 || part >= UI_STYLE_PART_COUNT) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    if (p.size[0] < 1 && p.size[1] < 1) {
        return -1;
    }
    out[0] = _ui_scale_by_dpi(p.size[0]);
    out[1] = _ui_scale_by_dpi(p.size[1]);
    return 0;
}

int ImageSize(void* data, const int32_t* map, int part, const char* image, int state, int32_t* out) {
    if (!Valid(part, 0) || (image != nullptr && image[0] != '\0')) {
        return -1;
    }
    const DBHandle glyph = Rec(data, map, part).glyph[0];
    if (glyph == DB_NULL_HANDLE) {
        return -1;
    }
    uiImageDesc desc{};
    desc.handle = glyph;
    if (((state & 0x40) != 0 ? _ui_image_size_raw(&desc) : _ui_image_size(&desc)) != 0) {
        return -1;
    }
    out[0] = desc.width;
    out[1] = desc.height;
    return 0;
}

// Derived fonts by the requested font, sorted for a binary search.
struct FontCacheEntry {
    DBHandle requested;
    DBHandle derived;
    int32_t effects;
};
using FontCache = std::vector<FontCacheEntry>;

int PartFont(void* data, const int32_t* map, int part, DBHandle* out) {
    if (part < 0 || part >= UI_STYLE_PART_COUNT) {
        return -1;
    }
    uiStylePartProps& p = Rec(data, map, part);
    if (p.font == nullptr) {
        return -1;
    }
    if (p.font_cache == nullptr) {
        p.font_cache = new FontCache();
    }
    auto& cache = *static_cast<FontCache*>(p.font_cache);
    const DBHandle requested = *out;
    auto at = std::lower_bound(cache.begin(), cache.end(), requested,
                               [](const FontCacheEntry& e, DBHandle font) { return e.requested < font; });
    if (at == cache.end() || at->requested != requested) {
        int32_t effects = 0;
        const DBHandle derived = _ui_font_parse_spec(requested, p.font, &effects);
        at = cache.insert(at, {requested, derived, effects});
    }
    if (at->derived == DB_NULL_HANDLE) {
        return -1;
    }
    *out = at->derived;
    return 0;
}

int ContentOffset(void* data, const int32_t* map, int part, int state, int32_t* out) {
    if (!Valid(part, state)) {
        return -1;
    }
    const int32_t* offset = Rec(data, map, part).offset[state == 8 ? 5 : state];
    if (offset[0] < 0 || offset[1] < 0) {
        return -1;
    }
    out[0] = _ui_scale_by_dpi(offset[0]);
    out[1] = _ui_scale_by_dpi(offset[1]);
    return 0;
}

int Colour(const int32_t* field, int state, int32_t* out) {
    const int32_t colour = ColourOr0(field, AsDisabled(state));
    if (colour == UI_STYLE_NO_COLOR) {
        return -1;
    }
    *out = colour;
    return 0;
}

int FgColor(void* data, const int32_t* map, int part, int state, int32_t* out) {
    return Valid(part, state) ? Colour(Rec(data, map, part).fg, state, out) : -1;
}

int BgColor(void* data, const int32_t* map, int part, int state, int32_t* out) {
    return Valid(part, state) ? Colour(Rec(data, map, part).bg, state, out) : -1;
}

int PartImage(void* data, const int32_t* map, int part, int state, DBHandle* out) {
    if (!Valid(part, state)) {
        return -1;
    }
    const DBHandle image = ImageOr0(Rec(data, map, part).glyph, AsDisabled(state));
    if (image == DB_NULL_HANDLE) {
        return -1;
    }
    *out = image;
    return 0;
}

bool SameLook(const uiStylePartProps& a, int sa, const uiStylePartProps& b, int sb) {
    return a.bg_image[sa] == b.bg_image[sb] && a.glyph[sa] == b.glyph[sb] && a.bg[sa] == b.bg[sb] &&
           a.fg[sa] == b.fg[sb] && a.shadow[sa] == b.shadow[sb] && a.glow[sa] == b.glow[sb];
}

int CanTransition(void* data, const int32_t* map, int from_part, int from_state, int to_part, int to_state,
                  int* out) {
    if (!Valid(from_part, from_state) || !Valid(to_part, to_state)) {
        return -1;
    }
    from_state = AsDisabled(from_state);
    to_state = AsDisabled(to_state);
    if (HasPart(data, map, to_part, to_state) != 0) {
        return -1;
    }
    *out = SameLook(Rec(data, map, to_part), to_state, Rec(data, map, from_part), from_state) ? 0 : 1;
    return 0;
}

int TransitionTime(void* data, const int32_t* map, int from_part, int from_state, int to_part, int to_state,
                   int* out) {
    if (!Valid(from_part, from_state) || !Valid(to_part, to_state)) {
        return -1;
    }
    to_state = AsDisabled(to_state);
    const uiStylePartProps& p = Rec(data, map, to_part);
    const int32_t time = p.duration[to_state];
    if (time < 1 && HasPart(data, map, to_part, to_state) != 0 && !StateHasValues(p, 0)) {
        return -1;
    }
    *out = time;
    return 0;
}

int HitTest(void* data, const int32_t* map, int part, int state, const uiRect* rect, const uiPoint* point,
            int* out) {
    if (!Valid(part, state)) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    uiImageDesc desc;
    if (!Usable(ImageOr0(p.bg_image, state), &desc)) {
        if (p.size[0] < 1 && p.size[1] < 1) {
            return -1;
        }
        *out = 0;
        return 0;
    }
    const int32_t size[2] = {rect->width, rect->height};
    int32_t fitted[4];
    _ui_style_fit_margins(size, p.sizing_margins, fitted);
    const uiImageInsets insets{fitted[0], fitted[1], fitted[2], fitted[3]};
    desc.x = point->x;
    desc.y = point->y;
    int result = 0;
    if (_ui_image_hit_test(&desc, rect, &insets, p.sizing_type & 0xFF, (p.sizing_type >> 8) & 0xFF,
                           &result) != 0) {
        return -1;
    }
    *out = result;
    return 0;
}

// The two window frames, whose interior the content margins mark.
bool IsFrame(int part) {
    return part == 214 || part == 231;
}

// The nine-slice insets of the sizing margins fitted to the rectangle.
uiImageInsets FittedInsets(const int32_t* margins, const uiRect* rect) {
    const int32_t size[2] = {rect->width, rect->height};
    int32_t fitted[4];
    _ui_style_fit_margins(size, margins, fitted);
    return uiImageInsets{fitted[0], fitted[1], fitted[2], fitted[3]};
}

bool Transparent(const uint8_t* pixels, int bytes, int index) {
    const uint8_t* p = pixels + size_t(index) * size_t(bytes);
    if (bytes == 1) {
        return p[0] == 255;
    }
    return p[3] == 0;
}

int PartRegion(void* data, const int32_t* map, int part, int state, const uiRect* rect, plat::win::Hrgn* out) {
    if (!Valid(part, state) || rect == nullptr || rect->width <= 0 || rect->height <= 0) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    uiImageDesc desc;
    if (!Usable(ImageOr0(p.bg_image, state), &desc)) {
        return -1;
    }
    if ((_ui_image_flags(&desc) & 0x16) != 0) {
        *out = nullptr;
    }
    int32_t width = 0, height = 0, depth = 0;
    void* source = nullptr;
    if (_ui_krn_image_get_info(desc.handle, &width, &height, &depth, nullptr, &source) != 0 || source == nullptr ||
        width <= 0 || height <= 0) {
        return -1;
    }
    // Deep images are composed four bytes a pixel, the others one (255 transparent).
    const int bytes = depth >= 24 ? 4 : 1;
    if (ui_image_pixel_bytes(depth) != bytes) {
        return -1;
    }
    std::vector<uint8_t> composed(size_t(rect->width) * size_t(rect->height) * size_t(bytes), 0);
    const uiRect placed{0, 0, rect->width, rect->height};
    const uiRect whole{0, 0, width, height};
    const uiImageInsets insets = FittedInsets(p.sizing_margins, rect);
    _ui_image_compose_nine(composed.data(), rect->width * bytes, &placed, static_cast<const uint8_t*>(source),
                           width * bytes, &whole, nullptr, &insets, p.sizing_type & 0xFF,
                           (p.sizing_type >> 8) & 0xFF, bytes == 4 ? 2 : 0);
    if (IsFrame(part)) {
        const int32_t* m = p.content_margins;
        const int left = std::clamp<int>(m[0], 0, rect->width);
        const int top = std::clamp<int>(m[1], 0, rect->height);
        const int right = std::clamp<int>(rect->width - std::max<int32_t>(m[2], 0), left, rect->width);
        const int bottom = std::clamp<int>(rect->height - std::max<int32_t>(m[3], 0), top, rect->height);
        bool ring_transparent = false;
        for (int y = 0; y < rect->height && !ring_transparent; ++y) {
            for (int x = 0; x < rect->width; ++x) {
                const bool inside = x >= left && x < right && y >= top && y < bottom;
                if (!inside && Transparent(composed.data(), bytes, y * rect->width + x)) {
                    ring_transparent = true;
                    break;
                }
            }
        }
        if (!ring_transparent) {
            *out = nullptr;
            return 0;
        }
        // The window's interior stays whole whatever the image holds there.
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                uint8_t* px = composed.data() + (size_t(y) * size_t(rect->width) + size_t(x)) * size_t(bytes);
                if (bytes == 1) {
                    px[0] = 0;
                } else {
                    px[3] = 255;
                }
            }
        }
    }
    uiImageDesc image;
    image.width = rect->width;
    image.height = rect->height;
    image.depth = bytes == 4 ? 32 : 8;
    image.pixels = composed.data();
    // Slot 17 of a driver without regions answers -1, which is passed on.
    return _ui_look_driver()->region_from_image(&image, out);
}

int SetWindowShape(plat::win::Hwnd window, void* data, const int32_t* map, int part, int state,
                   const uiRect* rect) {
    if (!Valid(part, state) || rect == nullptr) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    uiImageDesc desc;
    if (!Usable(ImageOr0(p.bg_image, state), &desc)) {
        const int32_t bg = ColourOr0(p.bg, state);
        if (bg == UI_STYLE_TRANSPARENT || (uint32_t(bg) & 0x03000000u) == 0x03000000u) {
            _ui_gfx_set_layered(window, rect->width, rect->height);
        }
    } else {
        int32_t depth = 0;
        if (_ui_krn_image_get_info(desc.handle, nullptr, nullptr, &depth, nullptr, nullptr) == 0 && depth == 32) {
            _ui_gfx_set_layered(window, rect->width, rect->height);
        }
    }
    plat::win::Hrgn region = nullptr;
    if (PartRegion(data, map, part, state, rect, &region) != 0) {
        region = nullptr;
    }
    return _ui_look_driver()->default_window_shape(window, rect, region);
}

// During trail playback the style's background pictures may be left out, so that a run's pictures
// do not depend on the images the style file names.
constexpr ui_hidden_name kPlaybackImagesSwitch = ui_hide("UI_TRAIL_NO_STYLE_IMAGES");

bool SkipImagesInPlayback() {
    if (_ui_trail_playback_active() == 0) {
        return false;
    }
    static const bool skip = [] {
        const char* value = _ui_getenv_hidden(kPlaybackImagesSwitch);
        return value != nullptr && value[0] != '\0';
    }();
    return skip;
}

int DrawPart(uiGC* gc, void* data, const int32_t* map, int part, int state, int flags, const uiRect* rect,
             plat::win::Hrgn clip) {
    if (!Valid(part, state)) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    DBHandle image = ImageOr0(p.bg_image, state);
    int32_t bg = ColourOr0(p.bg, state);
    int glyph_state = state;
    if (state == 8) {
        if (p.bg_image[8] == DB_NULL_HANDLE) {
            image = ImageOr0(p.bg_image, 5);
            if (p.bg[8] == UI_STYLE_NO_COLOR) {
                bg = ColourOr0(p.bg, 5);
            }
        }
        glyph_state = 4;
    }
    int answer = -1;
    uiImageDesc desc;
    if (Usable(image, &desc)) {
        answer = 0;
        if (!SkipImagesInPlayback()) {
            // On a scaled or touch display the frames stretch from inside their content margins.
            const bool scaled = _ui_scaled_pixels(256) > 256 || (_ui_get_display_flags() & UI_DISPLAY_TOUCH) != 0;
            int32_t margins[4];
            for (int i = 0; i < 4; ++i) {
                margins[i] = IsFrame(part) && scaled ? p.content_margins[i] - 1 : p.sizing_margins[i];
            }
            const uiImageInsets insets = FittedInsets(margins, rect);
            desc.gc = gc;
            _ui_image_draw_in_rect(&desc, flags != 0 ? UI_DRAW_OPAQUE : 0, rect, clip, &insets,
                                   p.sizing_type & 0xFF, (p.sizing_type >> 8) & 0xFF);
        }
    } else if (bg == UI_STYLE_TRANSPARENT) {
        answer = 0;
    } else if (bg != UI_STYLE_NO_COLOR) {
        const uint32_t saved = _ui_gfx_get_foreground(gc);
        _ui_gfx_set_foreground(gc, bg);
        // The clip region stands for the rectangle; the context's own clip cuts either.
        if (clip != nullptr) {
            _ui_gfx_fill_region(gc, nullptr, clip);
        } else {
            _ui_gfx_fill_rect(gc, nullptr, rect->x, rect->y, rect->width, rect->height);
        }
        _ui_gfx_set_foreground_pixel(gc, saved);
        answer = 0;
    }
    const DBHandle glyph = ImageOr0(p.glyph, glyph_state);
    if (Usable(glyph, &desc)) {
        _ui_style_props_draw_image(gc, data, map, part, glyph_state, nullptr, 0x40000, rect);
    }
    return answer;
}

int DrawText(uiGC* gc, void* data, const int32_t* map, int part, int state, DBHandle font,
             const char16_t* text, uint32_t flags, const uiRect* rect) {
    if (!Valid(part, state)) {
        return -1;
    }
    const uiStylePartProps& p = Rec(data, map, part);
    if (state == 8 && p.fg[8] == UI_STYLE_NO_COLOR) {
        state = 4;
    }
    int32_t effects = 0;
    if (p.font_cache != nullptr && !static_cast<FontCache*>(p.font_cache)->empty()) {
        effects = static_cast<FontCache*>(p.font_cache)->front().effects;
    }
    uint32_t text_flags = flags & 0xFFFF;
    if ((effects & 0x4000) != 0) {
        text_flags |= 0x80;
    }
    if ((effects & 0x8000) != 0) {
        text_flags |= UI_TEXT_UNDERLINE;
    }
    const int32_t colour = (flags & 0x10000) != 0 ? UI_STYLE_NO_COLOR : ColourOr0(p.fg, state);
    if (colour == UI_STYLE_NO_COLOR && (effects & 0xC000) == 0) {
        return -1;
    }
    const uint32_t saved = _ui_gfx_get_foreground(gc);
    const int alignment = (flags & 0x1000000) != 0 ? 2 : int((flags >> 25) & 1);
    const ui_text_size size{rect->width, rect->height};
    const int32_t shadow = ColourOr0(p.shadow, state);
    if (shadow != UI_STYLE_NO_COLOR && shadow != UI_STYLE_TRANSPARENT) {
        const int shift = _ui_scale_by_dpi(1);
        _ui_gfx_set_foreground(gc, shadow);
        _ui_gfx_draw_text(text, text_flags, font, {rect->x + shift, rect->y + shift}, size, alignment, gc);
    }
    if (colour != UI_STYLE_NO_COLOR) {
        _ui_gfx_set_foreground(gc, colour);
    }
    _ui_gfx_draw_text(text, text_flags, font, {rect->x, rect->y}, size, alignment, gc);
    _ui_gfx_set_foreground_pixel(gc, saved);
    return 0;
}

} // namespace

void _ui_style_props_free(uiStylePartProps* table, int count) {
    if (table == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        delete[] table[i].font;
        delete static_cast<FontCache*>(table[i].font_cache);
    }
    delete[] table;
}

void _ui_style_classic_record(uiStyle* record, uiStylePartProps* table, const int32_t* map) {
    *record = uiStyle{};
    record->has_part = HasPart;
    record->is_opaque = IsOpaque;
    record->is_flat = IsFlat;
    record->border_widths = BorderWidths;
    record->content_margins = ContentMargins;
    record->glyph_margins = GlyphMargins;
    record->part_size = PartSize;
    record->image_size = ImageSize;
    record->part_font = PartFont;
    record->content_offset = ContentOffset;
    record->fg_color = FgColor;
    record->bg_color = BgColor;
    record->part_image = PartImage;
    record->can_transition = CanTransition;
    record->transition_time = TransitionTime;
    record->hit_test = HitTest;
    record->part_region = PartRegion;
    record->set_window_shape = SetWindowShape;
    record->draw_part = DrawPart;
    record->draw_image = _ui_style_props_draw_image;
    record->draw_text = DrawText;
    record->data = table;
    record->part_map = map;
}

bool _ui_style_is_classic_record(const uiStyle* record) {
    return record->has_part == HasPart && record->data != nullptr;
}
