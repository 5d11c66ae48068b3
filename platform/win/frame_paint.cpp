// The flat frame's drawing for WM_NCPAINT and WM_NCACTIVATE: a one-pixel outline, the frame and the
// caption in the caption colour of the window's state, the title in the bold caption font, and flat
// caption buttons drawn as strokes. Also the window text that the title shows.
#include "platform/win/gdi.h"
#include "platform/win/internal/frame.h"
#include "platform/win/internal/pixels.h"
#include "platform/win/internal/state.h"
#include "platform/win/user.h"

#include <algorithm>
#include <string>
#include <cstring>

namespace plat::win {

using namespace detail;

namespace {

// Paints a window's frame, caption, buttons and title, and keeps the window text. draw_frame
// copies what it needs from the window under the user lock, releases the lock and then draws from
// the copy, taking its rectangles from the shared geometry functions. It also records the active
// state, which set_text reads back so that a changed title is redrawn in the same colours. The
// public text functions check the handle and then send messages instead of touching the stored
// string.
void fill(Hdc hdc, Rect r, int colour_index) {
    FillRect(hdc, &r, GetSysColorBrush(colour_index));
}

// Four strips one pixel thick, laid inside the rectangle because right and bottom are exclusive.
void outline(Hdc hdc, Rect r, int colour_index) {
    fill(hdc, Rect{r.left, r.top, r.right, r.top + 1}, colour_index);
    fill(hdc, Rect{r.left, r.bottom - 1, r.right, r.bottom}, colour_index);
    fill(hdc, Rect{r.left, r.top, r.left + 1, r.bottom}, colour_index);
    fill(hdc, Rect{r.right - 1, r.top, r.right, r.bottom}, colour_index);
}

// A button's glyph, 10 pixels wide, centred in its square.
void glyph(Hdc hdc, const Rect& b, CaptionButton which, int colour_index) {
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    const Rect g{cx - 5, cy - 5, cx + 5, cy + 5};
    switch (which) {
    case CaptionButton::close: {
        const Hpen pen = CreatePen(PS_SOLID, 1, GetSysColor(colour_index));
        const Hgdiobj old = SelectObject(hdc, pen);
        MoveToEx(hdc, g.left, g.top, nullptr);
        // LineTo leaves out its end point, so aiming at right and bottom makes the last pixel the
        // one just inside both. The second stroke ends at left - 1 for the same reason.
        LineTo(hdc, g.right, g.bottom);
        MoveToEx(hdc, g.right - 1, g.top, nullptr);
        LineTo(hdc, g.left - 1, g.bottom);
        // The pen must be out of the device context before it is deleted.
        SelectObject(hdc, old);
        DeleteObject(pen);
        break;
    }
    case CaptionButton::maximize:
        outline(hdc, g, colour_index);
        // A second row under the outline's top edge makes that edge two pixels thick.
        fill(hdc, Rect{g.left, g.top + 1, g.right, g.top + 2}, colour_index);
        break;
    case CaptionButton::minimize:
        fill(hdc, Rect{g.left, g.bottom - 2, g.right, g.bottom - 1}, colour_index);
        break;
    }
}

// A copy of the window's state, title included, so drawing needs neither the lock nor a window
// that stays unchanged.
struct FrameLook {
    Dword style = 0;
    Dword ex_style = 0;
    int width = 0;
    int height = 0;
    std::u16string title;
};

} // namespace

namespace detail {

bool frame_active(Hwnd hwnd) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    return w && w->frame_active;
}

void draw_frame(Hwnd hwnd, bool active) {
    FrameLook look;
    {
        std::lock_guard lock(user().mutex);
        Window* w = find_window(hwnd);
        if (!w)
            return;
        // Recorded before the test for an empty frame, so the state is kept even for a window that
        // has nothing to draw.
        w->frame_active = active;
        const Rect r = window_rect_on_screen(*w);
        look = FrameLook{w->style, w->ex_style, r.right - r.left, r.bottom - r.top, w->text};
    }
    const int side = frame_thickness(look.style, look.ex_style);
    const Rect caption = caption_area(look.style, look.ex_style, look.width, look.height);
    const Rect client = client_area(look.style, look.ex_style, look.width, look.height);
    if (client.left == 0 && client.top == 0 && client.right == look.width && client.bottom == look.height)
        return; // no frame to draw
    const Hdc hdc = GetWindowDC(hwnd);
    // The fills below cover whole rectangles, and this clip keeps them from painting over the
    // client area.
    ExcludeClipRect(hdc, client.left, client.top, client.right, client.bottom);
    const Rect whole{0, 0, look.width, look.height};
    if (side > 0) {
        // This fill also serves as the caption's background; the caption code below adds just the
        // buttons and the title.
        fill(hdc, whole, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        outline(hdc, whole, active ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW);
    }
    if (look.ex_style & WS_EX_CLIENTEDGE) { // a flat well: shadow outside, face inside
        const int edge = frame_metrics().client_edge;
        // Grown outwards from the client area. With an edge of 2, the outer pixel ring is shadow
        // and the inner one is face.
        const Rect well{client.left - edge, client.top - edge, client.right + edge, client.bottom + edge};
        fill(hdc, well, COLOR_BTNFACE);
        outline(hdc, well, COLOR_BTNSHADOW);
    }
    if (caption.bottom > caption.top) {
        const int text_colour = active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT;
        // Moves left to the edge of the leftmost button, so the title never runs under one. On a
        // caption from x 4 to 196 with three 20 pixel buttons it ends at 136, and the text spans 9
        // to 134.
        int title_right = caption.right;
        for (CaptionButton b : {CaptionButton::close, CaptionButton::maximize, CaptionButton::minimize}) {
            if (!has_caption_button(look.style, look.ex_style, b))
                continue;
            const Rect area = caption_button_area(look.style, look.ex_style, look.width, look.height, b);
            title_right = std::min(title_right, area.left);
            // A button can be present without its own style bit, because minimize and maximize
            // come as a pair; the one without its bit is drawn grey.
            const bool enabled =
                b == CaptionButton::close ||
                (look.style & (b == CaptionButton::maximize ? WS_MAXIMIZEBOX : WS_MINIMIZEBOX));
            glyph(hdc, area, b, enabled ? text_colour : COLOR_GRAYTEXT);
        }
        LogFontW lf;
        NonClientMetricsW metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        lf = (look.ex_style & WS_EX_TOOLWINDOW) ? metrics.lfSmCaptionFont : metrics.lfCaptionFont;
        const Hfont font = CreateFontIndirectW(&lf);
        const Hgdiobj old = SelectObject(hdc, font);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(text_colour));
        Rect text{caption.left + 5, caption.top, title_right - 2, caption.bottom};
        // A caption is one line: the line ends of a title draw nothing.
        std::u16string shown = look.title;
        // Removed from a copy, so the stored window text keeps its line ends.
        std::erase_if(shown, [](char16_t c) { return c == u'\r' || c == u'\n'; });
        DrawTextW(hdc, shown.c_str(), static_cast<int>(shown.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(hdc, old);
        DeleteObject(font);
    }
    ReleaseDC(hwnd, hdc);
}

Lresult set_text(Hwnd hwnd, const char16_t* text) {
    bool frame = false;
    {
        std::lock_guard lock(user().mutex);
        Window* w = find_window(hwnd);
        if (!w)
            return 0;
        // A null text clears the title.
        w->text = text ? text : u"";
        frame = (w->style & WS_CAPTION) == WS_CAPTION && shown(*w);
    }
    // Drawn after the lock's scope has closed, since frame_active and draw_frame each take the
    // lock themselves.
    if (frame)
        draw_frame(hwnd, frame_active(hwnd));
    return 1;
}

// A null buffer asks for the length. Otherwise size counts the terminator too: "Hello" with size 4
// stores "Hel" and a zero, and returns 3.
Lresult get_text(Hwnd hwnd, char16_t* buffer, int size) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    if (!w)
        return 0;
    if (!buffer)
        return static_cast<Lresult>(w->text.size());
    // Must come before the subtraction below: a size of 0 would become a huge unsigned value and
    // the copy would overrun the buffer.
    if (size <= 0)
        return 0;
    const size_t n = std::min(w->text.size(), static_cast<size_t>(size - 1));
    w->text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<Lresult>(n);
}

} // namespace detail

Bool SetWindowTextW(Hwnd hwnd, const char16_t* text) {
    if (!IsWindow(hwnd)) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Sent as a message, so the window's own procedure can handle the change; its result is
    // reduced to 1 or 0.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<Lparam>(text)) ? 1 : 0;
}

int GetWindowTextW(Hwnd hwnd, char16_t* buffer, int size) {
    if (!IsWindow(hwnd)) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<Wparam>(size), reinterpret_cast<Lparam>(buffer)));
}

int GetWindowTextLengthW(Hwnd hwnd) {
    if (!IsWindow(hwnd)) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The length is whatever the window answers, so a window that handles this message itself can
    // report something other than the stored text.
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

} // namespace plat::win
