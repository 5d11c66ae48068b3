// A visual-styles and desktop-composition library for tests, registered as "UXTHEME" and "DWMAPI"
// with the window system's module stand-in. Its answers come from tables: every class opens, every part
// is defined, a part draws as a solid colour of its (part, state) row, the font is the one the test
// hands in, and text is 7 pixels a character wide and 13 high. Never part of the product.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/modules.h"
#include "platform/win/theme.h"

#include <string>
#include <utility>
#include <vector>

namespace fake_theme {

namespace win = plat::win;

// One background drawn: the theme part, state and rectangle.
struct Drawn {
    int part;
    int state;
    win::Rect rect;
};

struct Calls {
    std::vector<Drawn> drawn;
    int opened = 0;
    int closed = 0;
    int last_part = -1;
    int last_state = -1;
    bool composition = true;
    std::u16string theme_file = u"C:/Themes/Fake.msstyles";
    win::LogFontW font{};
};
inline Calls& calls() {
    static Calls c;
    return c;
}

// The fill of a (part, state): BUTTON part 1 in states 1-5 from light to dark, with a border.
struct Fill {
    int part;
    int state;
    win::Colorref face;
    win::Colorref edge;
};
inline const Fill kFills[] = {
    {1, 1, 0xF0E8E0, 0x707070}, {1, 2, 0xFBEAD8, 0xB17A3C}, {1, 3, 0xF7D7BC, 0x8B5A2C},
    {1, 4, 0xF4F4F4, 0xBFBFBF}, {1, 5, 0xF0E8E0, 0xD77800},
};

struct Theme {
    std::u16string classes;
};

// Opaque pixels, as a theme's drawing gives them on a 32-bit surface: a one-pixel frame round a face.
inline void Paint(win::Hdc dc, const win::Rect& r, win::Colorref edge, win::Colorref face) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) {
        return;
    }
    win::BitmapInfo info;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const win::Hdc memory = win::CreateCompatibleDC(dc);
    const win::Hbitmap bitmap = win::CreateDIBSection(memory, &info, 0, &bits, nullptr, 0);
    auto* px = static_cast<uint8_t*>(bits);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const win::Colorref c = x == 0 || y == 0 || x == w - 1 || y == h - 1 ? edge : face;
            uint8_t* p = px + (size_t(y) * w + x) * 4;
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
        }
    }
    const win::Hgdiobj old = win::SelectObject(memory, bitmap);
    win::BitBlt(dc, r.left, r.top, w, h, memory, 0, 0, win::SRCCOPY);
    win::SelectObject(memory, old);
    win::DeleteObject(bitmap);
    win::DeleteDC(memory);
}

inline win::Htheme Open(win::Hwnd, const char16_t* classes) {
    ++calls().opened;
    return reinterpret_cast<win::Htheme>(new Theme{classes});
}
inline win::Hresult Close(win::Htheme theme) {
    ++calls().closed;
    delete reinterpret_cast<Theme*>(theme);
    return 0;
}
inline win::Hresult DrawBackground(win::Htheme theme, win::Hdc dc, int part, int state, const win::Rect* rect,
                                   const win::Rect*) {
    calls().last_part = part;
    calls().last_state = state;
    calls().drawn.push_back({part, state, *rect});
    // Tabs are drawn upright, red above blue, so that turned drawings show which way they turned.
    if (reinterpret_cast<Theme*>(theme)->classes == u"TAB") {
        const int middle = (rect->top + rect->bottom) / 2;
        Paint(dc, {rect->left, rect->top, rect->right, middle}, 0x0000FF, 0x0000FF);
        Paint(dc, {rect->left, middle, rect->right, rect->bottom}, 0xFF0000, 0xFF0000);
        return 0;
    }
    // A progress track covers only its left half; its moving block is red all over.
    if (reinterpret_cast<Theme*>(theme)->classes == u"PROGRESS" && (part == 8 || part == 3)) {
        const win::Rect area = part == 8 ? win::Rect{rect->left, rect->top, (rect->left + rect->right) / 2, rect->bottom}
                                         : *rect;
        Paint(dc, area, part == 8 ? 0x808080 : 0x0000FF, part == 8 ? 0x808080 : 0x0000FF);
        return 0;
    }
    for (const Fill& f : kFills) {
        if (f.part == part && f.state == state) {
            Paint(dc, *rect, f.edge, f.face);
            return 0;
        }
    }
    return 0;
}
inline win::Hresult DrawEdge(win::Htheme, win::Hdc, int, int, const win::Rect*, win::Uint, win::Uint, win::Rect*) {
    return 0;
}
// Text as a box over the rectangle, red unless a text colour is given, so that copies of it can be
// measured.
inline win::Hresult DrawTextEx(win::Htheme, win::Hdc dc, int, int, const char16_t*, int, win::Dword,
                               win::Rect* rect, const win::DttOpts* options) {
    const win::Colorref colour = options != nullptr && (options->dwFlags & 0x1) != 0 ? options->crText : 0x0000FF;
    // As text drawing does, with no alpha of its own.
    const win::Hbrush brush = win::CreateSolidBrush(colour);
    win::FillRect(dc, rect, brush);
    win::DeleteObject(brush);
    return 0;
}
inline win::Hresult DrawText(win::Htheme, win::Hdc dc, int, int, const char16_t*, int, win::Dword, win::Dword,
                             const win::Rect* rect) {
    return DrawTextEx(nullptr, dc, 0, 0, nullptr, 0, 0, const_cast<win::Rect*>(rect), nullptr);
}
inline win::Hresult ContentRect(win::Htheme, win::Hdc, int, int, const win::Rect* bounds, win::Rect* content) {
    *content = {bounds->left + 3, bounds->top + 3, bounds->right - 3, bounds->bottom - 3};
    return 0;
}
inline win::Hresult Extent(win::Htheme, win::Hdc, int, int, const win::Rect* content, win::Rect* extent) {
    *extent = *content;
    return 0;
}
inline win::Hresult Color(win::Htheme, int part, int state, int, win::Colorref* colour) {
    *colour = state == 4 ? 0x838383 : 0x000000 + win::Colorref(part);
    return 0;
}
inline win::Colorref SysColor(win::Htheme, int) {
    return 0;
}
inline win::Hresult Font(win::Htheme, win::Hdc, int, int, int, win::LogFontW* font) {
    *font = calls().font;
    return 0;
}
inline win::Hresult SysFont(win::Htheme, int, win::LogFontW* font) {
    *font = calls().font;
    return 0;
}
inline win::Hresult Int(win::Htheme, int, int, int, int* value) {
    *value = 0;
    return win::E_FAIL;
}
inline win::Hresult EnumValue(win::Htheme, int, int, int, int* value) {
    *value = 0;
    return 0;
}
inline win::Hresult Margins(win::Htheme, win::Hdc, int, int, int, const win::Rect*, win::Margins* m) {
    *m = {2, 2, 2, 2};
    return 0;
}
inline win::Hresult PartSize(win::Htheme, win::Hdc, int, int, const win::Rect*, win::ThemeSize, win::Size* size) {
    *size = {75, 23};
    return 0;
}
inline win::Hresult TextExtent(win::Htheme, win::Hdc, int, int, const char16_t*, int length, win::Dword,
                               const win::Rect*, win::Rect* extent) {
    *extent = {0, 0, 7 * length, 13};
    return 0;
}
// Balloons have their rectangles as regions; nothing else has one.
inline win::Hresult Region(win::Htheme theme, win::Hdc, int, int, const win::Rect* rect, win::Hrgn* region) {
    if (reinterpret_cast<Theme*>(theme)->classes == u"TOOLTIP") {
        *region = win::CreateRectRgnIndirect(rect);
        return 0;
    }
    *region = nullptr;
    return win::E_FAIL;
}
inline win::Hresult HitTest(win::Htheme, win::Hdc, int part, int state, win::Dword, const win::Rect*, win::Hrgn,
                            win::Point, uint16_t* code) {
    calls().last_part = part;
    calls().last_state = state;
    *code = 1;
    return 0;
}
inline win::Bool Yes() {
    return 1;
}
inline win::Bool PartDefined(win::Htheme, int, int) {
    return 1;
}
inline win::Bool PartiallyTransparent(win::Htheme, int, int) {
    return 0;
}
inline win::Hresult CurrentName(char16_t* file, int, char16_t* colour, int, char16_t* size, int) {
    std::u16string f = calls().theme_file, c = u"Blue", s = u"Normal";
    std::copy(f.begin(), f.end() + 1, file);
    std::copy(c.c_str(), c.c_str() + c.size() + 1, colour);
    std::copy(s.c_str(), s.c_str() + s.size() + 1, size);
    return 0;
}
inline win::Hresult Documentation(const char16_t*, const char16_t*, char16_t* out, int) {
    out[0] = u'\0';
    return 0;
}
inline win::Hresult CompositionEnabled(win::Bool* on) {
    *on = calls().composition ? 1 : 0;
    return 0;
}

template <typename F> win::FarProc Fn(F f) {
    return reinterpret_cast<win::FarProc>(f);
}

// Registers both libraries; call before the toolkit first asks for the theme library.
inline void install() {
    win::test::register_module(
        u"UXTHEME",
        {{"OpenThemeData", Fn(&Open)},
         {"CloseThemeData", Fn(&Close)},
         {"DrawThemeBackground", Fn(&DrawBackground)},
         {"DrawThemeEdge", Fn(&DrawEdge)},
         {"DrawThemeText", Fn(&DrawText)},
         {"DrawThemeTextEx", Fn(&DrawTextEx)},
         {"GetThemeBackgroundContentRect", Fn(&ContentRect)},
         {"GetThemeBackgroundExtent", Fn(&Extent)},
         {"GetThemeColor", Fn(&Color)},
         {"GetThemeSysColor", Fn(&SysColor)},
         {"GetThemeFont", Fn(&Font)},
         {"GetThemeSysFont", Fn(&SysFont)},
         {"GetThemeInt", Fn(&Int)},
         {"GetThemeEnumValue", Fn(&EnumValue)},
         {"GetThemeMargins", Fn(&Margins)},
         {"GetThemePartSize", Fn(&PartSize)},
         {"GetThemeTextExtent", Fn(&TextExtent)},
         {"GetThemeBackgroundRegion", Fn(&Region)},
         {"HitTestThemeBackground", Fn(&HitTest)},
         {"IsAppThemed", Fn(&Yes)},
         {"IsThemeActive", Fn(&Yes)},
         {"IsThemePartDefined", Fn(&PartDefined)},
         {"IsThemeBackgroundPartiallyTransparent", Fn(&PartiallyTransparent)},
         {"GetCurrentThemeName", Fn(&CurrentName)},
         {"GetThemeDocumentationProperty", Fn(&Documentation)}});
    win::test::register_module(u"DWMAPI", {{"DwmIsCompositionEnabled", Fn(&CompositionEnabled)}});
}

} // namespace fake_theme
