// The composited-frame look: under desktop composition the compositor draws the frames and captions
// of top-level windows; this look answers for the frame parts only, leaves the glass black (clear) and
// draws the caption text with a glow.
#include "ui/graphics/styles/glass.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/settings/theme.h"
#include "ui/events/settings/window_services.h"
#include "ui/graphics/draw/layered.h"
#include "ui/graphics/styles/internal.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/styles/theme.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/native.h"

#include <algorithm>
#include <string>

namespace glass_look {

namespace win = plat::win;

constexpr int kInfoText = 23; // COLOR_INFOTEXT
constexpr int kInfoBackground = 24; // COLOR_INFOBK
constexpr win::Uint kCompositionChanged = 0x031E; // WM_DWMCOMPOSITIONCHANGED

// The first composited system draws the maximized titles in a colour of its own, without a glow.
bool FirstCompositedSystem() {
    return _uint_get_os_version() == 0x600;
}
bool MaxTitle(int part) {
    return part == 201 || part == 213 || part == 218 || part == 230;
}

bool Handled(int part) {
    return ui_style_in(part, {{94, 94}, {194, 194}, {200, 206}, {212, 214}, {216, 223}, {229, 231}, {233, 233}});
}
bool Title(int part) {
    return ui_style_in(part, {{200, 201}, {212, 213}, {217, 218}, {229, 230}});
}

int HasPart(void*, const int32_t*, int part, int state) {
    return Handled(part) && state == 0 ? 0 : -1;
}
int IsOpaque(void*, const int32_t*, int part, int, int* out) {
    if (!Handled(part)) {
        return -1;
    }
    *out = 1;
    return 0;
}
int IsFlat(void*, const int32_t*, int part, int, int* out) {
    if (!Handled(part)) {
        return -1;
    }
    *out = part == 194 ? 0 : 1;
    return 0;
}
int BorderWidths(void*, const int32_t*, int part, int32_t* out) {
    if (!Handled(part)) {
        return -1;
    }
    std::fill(out, out + 4, 0);
    return 0;
}

void FrameMargins(int32_t* out) {
    win::Rect r{0, 0, 0, 0};
    win::AdjustWindowRectEx(&r, win::WS_BORDER | win::WS_THICKFRAME, 0, 0);
    out[0] = -r.left, out[1] = -r.top, out[2] = r.right, out[3] = r.bottom;
}

int ContentMargins(void*, const int32_t*, int part, int32_t* out) {
    if (part == 194 || Title(part)) {
        std::fill(out, out + 4, 1);
    } else if (ui_style_in(part, {{202, 206}, {219, 223}})) {
        std::fill(out, out + 4, 0);
    } else if (ui_style_in(part, {{214, 215}, {231, 232}})) {
        FrameMargins(out);
    } else if (part == 216 || part == 233) {
        FrameMargins(out);
        out[0] = out[2] = out[3] = 0;
    } else {
        return -1;
    }
    return 0;
}

int ContentOffset(void*, const int32_t*, int part, int, int32_t* out) {
    if (!Handled(part)) {
        return -1;
    }
    out[0] = out[1] = 0;
    return 0;
}

int32_t System(int index) {
    return int32_t(0x01000000u | (win::GetSysColor(index) & 0xFFFFFFu));
}

int FgColor(void*, const int32_t*, int part, int, int32_t* out) {
    if (part == 194) {
        *out = System(kInfoText);
    } else if (MaxTitle(part) && FirstCompositedSystem()) {
        *out = 15;
    } else if (ui_style_in(part, {{200, 206}, {212, 214}, {216, 216}})) {
        *out = System(win::COLOR_CAPTIONTEXT);
    } else if (ui_style_in(part, {{217, 223}, {229, 231}, {233, 233}})) {
        *out = System(win::COLOR_INACTIVECAPTIONTEXT);
    } else {
        return -1;
    }
    return 0;
}

int BgColor(void*, const int32_t*, int part, int, int32_t* out) {
    if (!Handled(part)) {
        return -1;
    }
    *out = part == 194 ? System(kInfoBackground) : 255;
    return 0;
}

int PartImage(void*, const int32_t*, int part, int, DBHandle* out) {
    if (!Handled(part)) {
        return -1;
    }
    *out = DB_NULL_HANDLE;
    return 0;
}

int CanTransition(void*, const int32_t*, int from_part, int, int, int, int* out) {
    if (!Handled(from_part)) {
        return -1;
    }
    *out = 1;
    return 0;
}
int TransitionTime(void*, const int32_t*, int from_part, int, int, int, int* out) {
    if (!Handled(from_part)) {
        return -1;
    }
    *out = 0;
    return 0;
}

int HitTest(void*, const int32_t*, int part, int, const uiRect* rect, const uiPoint* point, int* out) {
    if (!Handled(part)) {
        return -1;
    }
    if (part == 216 || part == 233) {
        *out = 0;
    } else if (part == 214 || part == 231) {
        int32_t m[4];
        FrameMargins(m);
        const bool inside = point->x >= rect->x + m[0] && point->x < rect->x + rect->width - m[2] &&
                            point->y >= rect->y + m[1] && point->y < rect->y + rect->height - m[3];
        *out = inside ? 0 : 1;
    } else {
        *out = 1;
    }
    return 0;
}

int PartRegion(void*, const int32_t*, int part, int, const uiRect*, win::Hrgn* out) {
    if (!Handled(part)) {
        return -1;
    }
    *out = nullptr;
    return 0;
}

int PartSize(void*, const int32_t*, int part, int32_t* out) {
    if (ui_style_in(part, {{194, 194}, {200, 201}, {214, 214}, {216, 218}, {231, 231}, {233, 233}})) {
        out[0] = out[1] = 0;
    } else if (ui_style_in(part, {{212, 213}, {229, 230}})) {
        out[0] = 0;
        out[1] = win::GetSystemMetrics(win::SM_CYCAPTION);
    } else if (ui_style_in(part, {{202, 206}, {219, 223}})) {
        // Caption buttons as wide as the system draws that kind of button.
        const int kind = part >= 219 ? part - 17 : part;
        const int element = kind == 202 ? 2 : kind == 205 ? 5 : kind == 206 ? 4 : 3;
        int32_t button[2] = {};
        _uint_caption_button_size(element, button);
        out[0] = button[0];
        out[1] = 1;
    } else {
        return -1;
    }
    return 0;
}

// The caption font for the titles, the status font for "PopupHelp": the toolkit's title-bar and popup
// help fonts, which it makes from the same system metrics at start-up.
int PartFont(void*, const int32_t*, int part, DBHandle* out) {
    const bool title = Title(part);
    if (part != 194 && !title) {
        return -1;
    }
    *out = _ui_krn_font_by_index(title ? 4 : 2);
    return *out != DB_NULL_HANDLE && _ui_font_native_handle(*out) != nullptr ? 0 : -1;
}

std::u16string Displayed(const char16_t* text, int32_t length, uint32_t flags) {
    std::u16string s = text == nullptr ? u"" : length >= 0 ? std::u16string(text, size_t(length)) : text;
    if ((flags & 1u) != 0) {
        s.erase(std::remove(s.begin(), s.end(), u'&'), s.end());
    }
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, u"\r\n") == 0) {
        s.resize(s.size() - 2);
    }
    return s;
}

// The theme record of a title's title bar, with its theme; false when it cannot be used.
bool TitleRecord(int part, const uiThemePart** p, win::Htheme* theme) {
    *p = _ui_theme_part(part);
    if (*p != nullptr && (*p)->alias >= 0) {
        *p = _ui_theme_part((*p)->alias);
    }
    *theme = *p != nullptr ? _uint_theme_handle(int(*p - _ui_theme_part(0))) : nullptr;
    return *theme != nullptr && *theme != UI_THEME_UNOPENED && ((*p)->part >= 0 || (*p)->glyph_part > 0);
}

int TextExtent(void*, const int32_t*, int part, DBHandle font, const char16_t* text, int32_t length,
               uint32_t flags, int32_t* out) {
    if (part == 194) {
        DBHandle own = 0;
        ui_text_size size{};
        if (_ui_text_extent(text, length, flags, PartFont(nullptr, nullptr, 194, &own) == 0 ? own : font, &size) !=
            0) {
            return -1;
        }
        out[0] = size.width;
        out[1] = size.height;
        return 0;
    }
    const uiThemePart* p = nullptr;
    win::Htheme theme = nullptr;
    if (!Title(part) || !TitleRecord(part, &p, &theme)) {
        return -1;
    }
    std::u16string s = Displayed(text, length, flags);
    const bool empty = s.empty();
    if (empty) {
        s.assign(1, u'M');
    }
    DBHandle caption = 0;
    const DBHandle used = PartFont(nullptr, nullptr, part, &caption) == 0 ? caption : font;
    const win::Hdc dc = win::GetDC(p->window);
    const win::Hgdiobj old = win::SelectObject(dc, static_cast<win::Hgdiobj>(_ui_font_native_handle(used)));
    win::Rect extent{};
    const win::Hresult measured =
        _uint_theme_text_extent(theme, dc, p->part, _ui_theme_state(p->states, 0), s.c_str(), int(s.size()), 0xC00,
                                nullptr, &extent);
    win::SelectObject(dc, old);
    win::ReleaseDC(p->window, dc);
    if (measured != 0) {
        return -1;
    }
    out[0] = empty ? 0 : extent.right - extent.left;
    out[1] = extent.bottom - extent.top;
    return 0;
}

int SetWindowShape(win::Hwnd window, void*, const int32_t*, int part, int, const uiRect* rect) {
    if (!Handled(part)) {
        return -1;
    }
    if (part == 194) {
        _uint_set_window_region(window, nullptr, 1);
    } else if (part == 214 || part == 216 || part == 231 || part == 233) {
        win::Margins margins;
        margins.cxLeftWidth = rect->x;
        margins.cyTopHeight = rect->y;
        margins.cxRightWidth = rect->width;
        margins.cyBottomHeight = rect->height;
        _uint_dwm_extend_frame(window, &margins);
        _ui_gfx_set_layered(window, 0, 0);
        _uint_set_window_region(window, nullptr, 1);
    }
    return 0;
}

int DrawPart(uiGC* gc, void*, const int32_t*, int part, int, int, const uiRect* rect, win::Hrgn clip) {
    if (!Handled(part) || gc == nullptr || gc->dc == nullptr) {
        return -1;
    }
    const win::Rect box{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    if (part == 194) {
        win::FillRect(gc->dc, &box, win::GetSysColorBrush(kInfoBackground));
        const uint32_t pen = _ui_gfx_get_foreground(gc);
        _ui_gfx_set_foreground(gc, System(kInfoText));
        const uiRect outline{rect->x, rect->y, rect->width - 1, rect->height - 1};
        _ui_gfx_draw_rect(gc, nullptr, &outline, 1);
        _ui_gfx_set_foreground_pixel(gc, pen);
    }
    // The glass needs the alpha of a 32-bit surface.
    if (gc->depth < 32 && gc->window != nullptr) {
        (void)_ui_gfx_set_depth(gc, 32);
    }
    win::Hrgn saved = nullptr;
    if (clip != nullptr) {
        saved = win::CreateRectRgn(0, 0, 0, 0);
        if (win::GetClipRgn(gc->dc, saved) != 1) {
            win::DeleteObject(saved);
            saved = nullptr;
        }
        _ui_gfx_and_logical_clip(gc, clip);
    }
    // Black is clear to the compositor, so its glass shows through.
    win::FillRect(gc->dc, &box, static_cast<win::Hbrush>(win::GetStockObject(win::BLACK_BRUSH)));
    if (clip != nullptr) {
        win::SelectClipRgn(gc->dc, saved);
        if (saved != nullptr) {
            win::DeleteObject(saved);
        }
    }
    return 0;
}

int DrawText(uiGC* gc, void*, const int32_t*, int part, int state, DBHandle font, const char16_t* text,
             uint32_t flags, const uiRect* rect) {
    if (!Handled(part) || gc == nullptr || gc->dc == nullptr) {
        return -1;
    }
    if (part == 194) {
        DBHandle own = 0;
        const uint32_t saved = _ui_gfx_get_foreground(gc);
        _ui_gfx_set_foreground(gc, System(kInfoText));
        const int alignment = (flags & 0x1000000) != 0 ? 2 : int((flags >> 25) & 1);
        const int result =
            _ui_gfx_draw_text(text, flags & 0xFFFF, PartFont(nullptr, nullptr, 194, &own) == 0 ? own : font,
                              {rect->x, rect->y}, {rect->width, rect->height}, alignment, gc);
        _ui_gfx_set_foreground_pixel(gc, saved);
        return result;
    }
    if (!Title(part)) {
        return part == 94 ? -1 : 0;
    }
    const uiThemePart* p = nullptr;
    win::Htheme theme = nullptr;
    if (!TitleRecord(part, &p, &theme)) {
        return -1;
    }
    const std::u16string s = Displayed(text, -1, flags);
    DBHandle caption = 0;
    if (PartFont(nullptr, nullptr, part, &caption) == 0) {
        font = caption;
    }
    win::BitmapInfo info;
    info.bmiHeader.biWidth = rect->width;
    info.bmiHeader.biHeight = -rect->height;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const win::Hdc dc = win::CreateCompatibleDC(gc->dc);
    const win::Hbitmap bitmap = win::CreateDIBSection(dc, &info, 0, &bits, nullptr, 0);
    int result = -1;
    if (dc != nullptr && bitmap != nullptr) {
        const win::Hgdiobj old_bitmap = win::SelectObject(dc, bitmap);
        win::PatBlt(dc, 0, 0, rect->width, rect->height, win::BLACKNESS);
        const win::Hgdiobj old_font = win::SelectObject(dc, static_cast<win::Hgdiobj>(_ui_font_native_handle(font)));
        win::DttOpts options;
        if (MaxTitle(part) && FirstCompositedSystem()) {
            // Composited in the style's own text colour, as the context gives its pixel.
            const uint32_t saved = _ui_gfx_get_foreground(gc);
            _ui_gfx_set_foreground(gc, _ui_style_get_fg_color(1, part, state));
            options.dwFlags = 0x2000 | 0x1; // composited, DTT_TEXTCOLOR
            options.crText = win::Colorref(_ui_gfx_get_foreground(gc));
            _ui_gfx_set_foreground_pixel(gc, saved);
        } else {
            options.dwFlags = 0x2000 | 0x800; // composited, with a glow
            options.iGlowSize = 15;
        }
        win::Rect box{0, 0, rect->width, rect->height};
        const win::Dword format = (flags & 1u) == 0 ? 0x800u : ((flags & 0x10u) << 16);
        if (_uint_theme_draw_text(theme, dc, p->part, _ui_theme_state(p->states, state), s.c_str(), int(s.size()),
                                  format, &box, &options) == 0) {
            // Underline and strike-through as lines across the whole title, in its caption text colour.
            if ((flags & 0x40u) != 0 || (flags & 0x80u) != 0) {
                win::TextMetricW metrics{};
                win::GetTextMetricsW(dc, &metrics);
                const bool inactive = ui_style_in(part, {{217, 223}, {229, 233}});
                const win::Hgdiobj old_brush = win::SelectObject(
                    dc, win::GetSysColorBrush(inactive ? win::COLOR_INACTIVECAPTIONTEXT : win::COLOR_CAPTIONTEXT));
                if ((flags & 0x40u) != 0) {
                    win::PatBlt(dc, 0, int(metrics.tmHeight) + 1, rect->width, 1, win::PATCOPY);
                }
                if ((flags & 0x80u) != 0) {
                    win::PatBlt(dc, 0, rect->height / 2, rect->width, 1, win::PATCOPY);
                }
                win::SelectObject(dc, old_brush);
            }
            win::BlendFunction blend;
            blend.BlendOp = win::AC_SRC_OVER;
            blend.SourceConstantAlpha = ui_style_in(part, {{217, 217}, {229, 230}}) ? 128 : 255;
            win::AlphaBlend(gc->dc, rect->x, rect->y, rect->width, rect->height, dc, 0, 0, rect->width,
                            rect->height, blend);
            result = 0;
        }
        win::SelectObject(dc, old_font);
        win::SelectObject(dc, old_bitmap);
    }
    if (bitmap != nullptr) {
        win::DeleteObject(bitmap);
    }
    if (dc != nullptr) {
        win::DeleteDC(dc);
    }
    return result;
}

const uiStyle kGlass = {
    HasPart,       IsOpaque,       IsFlat,   BorderWidths, ContentMargins, nullptr,  PartSize,
    nullptr,       TextExtent,     PartFont, ContentOffset, FgColor,       BgColor,  PartImage,
    CanTransition, TransitionTime, HitTest,  PartRegion,   SetWindowShape, DrawPart, nullptr,
    DrawText,      nullptr,        nullptr,  nullptr,      1,              0,        0,
    0,
};

} // namespace glass_look


int _ui_look_glass_init(const char*, uiStyle* record) {
    // The caption buttons change size when composition goes on or off.
    static bool listening = false;
    if (!listening &&
        _uint_app_window_add_handler(glass_look::kCompositionChanged, _uint_caption_composition_changed) == 0) {
        listening = true;
    }
    if (_uint_composition_enabled() == 0) {
        return -1;
    }
    _ui_theme_parts_load();
    *record = glass_look::kGlass;
    return 0;
}
