// The flat frame's geometry, shared by AdjustWindowRectEx, WM_NCCALCSIZE, WM_NCHITTEST and the
// frame's drawing.
#include "platform/win/internal/frame.h"
#include "platform/win/internal/state.h"
#include "platform/win/user.h"

namespace plat::win {

namespace detail {

// Derives the border, caption, buttons and client area of a window from its style bits, its size
// and the system metrics, with the window's top left corner as origin. frame_metrics takes one
// snapshot of the metrics, and the helpers that accept it build on each other: thickness and
// caption give the insets, the insets give the client rectangle, and the caption bar gives the
// button squares. Nothing is stored, so painting and hit testing agree when they pass the same
// styles and size.
FrameMetrics frame_metrics() {
    FrameMetrics m;
    m.border = GetSystemMetrics(SM_CXBORDER);
    m.fixed = GetSystemMetrics(SM_CXFIXEDFRAME);
    m.sizing = GetSystemMetrics(SM_CXFRAME);
    m.client_edge = GetSystemMetrics(SM_CXEDGE);
    m.caption = GetSystemMetrics(SM_CYCAPTION);
    m.tool_caption = GetSystemMetrics(SM_CYSMCAPTION);
    return m;
}

namespace {

// The first match wins. WS_CAPTION contains the WS_DLGFRAME bit, so a captioned window without
// WS_THICKFRAME gets the fixed thickness.
int thickness(const FrameMetrics& m, Dword style, Dword ex_style) {
    if (style & WS_THICKFRAME)
        return m.sizing;
    if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
        return m.fixed;
    return (style & WS_BORDER) ? m.border : 0;
}

int caption(const FrameMetrics& m, Dword style, Dword ex_style) {
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared: a plain
    // border must not count as a caption.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return 0;
    return (ex_style & WS_EX_TOOLWINDOW) ? m.tool_caption : m.caption;
}

// Right and bottom are exclusive, so adjoining rectangles never share a point and an empty one
// contains none.
bool inside(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace

int frame_thickness(Dword style, Dword ex_style) {
    return thickness(frame_metrics(), style, ex_style);
}

int caption_height(Dword style, Dword ex_style) {
    return caption(frame_metrics(), style, ex_style);
}

namespace {

// The geometry for metrics read once, so one question reads the system values once.
FrameInsets insets(const FrameMetrics& m, Dword style, Dword ex_style) {
    // The client edge lies inside the frame and below the caption. With a 4 pixel frame, a 2 pixel
    // edge and a 20 pixel caption the insets are 6, 26, 6, 6.
    const int side = thickness(m, style, ex_style) + ((ex_style & WS_EX_CLIENTEDGE) ? m.client_edge : 0);
    return FrameInsets{side, side + caption(m, style, ex_style), side, side};
}

Rect client_of(const FrameMetrics& m, Dword style, Dword ex_style, int width, int height) {
    const FrameInsets f = insets(m, style, ex_style);
    Rect r{f.left, f.top, width - f.right, height - f.bottom};
    // A window smaller than its frame would get a negative size. At width 5 with insets of 4,
    // right would be 1 and is raised to 4, an empty area.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

Rect caption_of(const FrameMetrics& m, Dword style, Dword ex_style, int width) {
    const int t = thickness(m, style, ex_style);
    const int c = caption(m, style, ex_style);
    if (!c)
        return Rect{};
    return Rect{t, t, width - t, t + c};
}

Rect button_of(const FrameMetrics& m, Dword style, Dword ex_style, int width, CaptionButton button) {
    if (!has_caption_button(style, ex_style, button))
        return Rect{};
    const Rect bar = caption_of(m, style, ex_style, width);
    const int size = bar.bottom - bar.top;
    // The button's value counts squares from the right end. On a bar from x 4 to 196 and 20 high,
    // value 0 gives 176 to 196 and value 1 gives 156 to 176.
    const int right = bar.right - size * static_cast<int>(button);
    return Rect{right - size, bar.top, right, bar.bottom};
}

} // namespace

FrameInsets frame_insets(Dword style, Dword ex_style) {
    return insets(frame_metrics(), style, ex_style);
}

Rect client_area(Dword style, Dword ex_style, int width, int height) {
    return client_of(frame_metrics(), style, ex_style, width, height);
}

Rect caption_area(Dword style, Dword ex_style, int width, int) {
    return caption_of(frame_metrics(), style, ex_style, width);
}

bool has_caption_button(Dword style, Dword ex_style, CaptionButton button) {
    if ((style & WS_CAPTION) != WS_CAPTION || !(style & WS_SYSMENU))
        return false;
    if (button == CaptionButton::close)
        return true;
    // Minimize and maximize appear as a pair when either style bit is set.
    return !(ex_style & WS_EX_TOOLWINDOW) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

Rect caption_button_area(Dword style, Dword ex_style, int width, int, CaptionButton button) {
    return button_of(frame_metrics(), style, ex_style, width, button);
}

int frame_hit_test(Dword style, Dword ex_style, int width, int height, Point at) {
    if (!inside(Rect{0, 0, width, height}, at))
        return HTNOWHERE;
    const FrameMetrics m = frame_metrics();
    if (inside(client_of(m, style, ex_style, width, height), at))
        return HTCLIENT;
    const int t = thickness(m, style, ex_style);
    const bool left = at.x < t, right = at.x >= width - t, top = at.y < t, bottom = at.y >= height - t;
    if (left || right || top || bottom) {
        if (!(style & WS_THICKFRAME))
            return HTBORDER;
        // Corners reach along each edge as far as the caption's bottom, so they can be grabbed.
        const int corner = t + m.caption;
        const bool near_left = at.x < corner, near_right = at.x >= width - corner;
        const bool near_top = at.y < corner, near_bottom = at.y >= height - corner;
        // Both arms are tested, which makes the corner L-shaped. With a thickness of 4 and a
        // caption of 20, (10, 2) is top left, but (30, 2) in a wide window is plain top.
        if ((top && near_left) || (left && near_top))
            return HTTOPLEFT;
        if ((top && near_right) || (right && near_top))
            return HTTOPRIGHT;
        if ((bottom && near_left) || (left && near_bottom))
            return HTBOTTOMLEFT;
        if ((bottom && near_right) || (right && near_bottom))
            return HTBOTTOMRIGHT;
        return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
    }
    if (inside(caption_of(m, style, ex_style, width), at)) {
        constexpr struct {
            CaptionButton button;
            int hit;
        } kButtons[] = {{CaptionButton::close, HTCLOSE},
                        {CaptionButton::maximize, HTMAXBUTTON},
                        {CaptionButton::minimize, HTMINBUTTON}};
        for (const auto& b : kButtons)
            if (inside(button_of(m, style, ex_style, width, b.button), at))
                return b.hit;
        return HTCAPTION;
    }
    return HTBORDER; // the client edge
}

} // namespace detail

Bool AdjustWindowRectEx(Rect* rect, Dword style, Bool menu, Dword ex_style) {
    if (!rect) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The inverse of client_area, plus the menu, which the insets leave out. With insets 4, 24, 4,
    // 4 and no menu, a client of 0, 0, 100, 50 becomes -4, -24, 104, 54.
    const detail::FrameInsets f = detail::frame_insets(style, ex_style);
    rect->left -= f.left;
    rect->top -= f.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->right += f.right;
    rect->bottom += f.bottom;
    return 1;
}

} // namespace plat::win
