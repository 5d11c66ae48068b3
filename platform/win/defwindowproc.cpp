// Default processing of messages: the frame's geometry and hit test, the position messages,
// activation, system commands and their keys, cursor and activation questions asked of parents
// first, and the messages that bubble up to the parent.
#include "platform/win/internal/extras.h"
#include "platform/win/internal/frame.h"
#include "platform/win/internal/pixels.h"
#include "platform/win/internal/wm.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"

#include <mutex>

namespace plat::win {

using namespace detail;

namespace {

// A snapshot of one window, copied under the lock so that the message cases can send messages and
// draw after the lock is gone. The values don't follow later changes to the window.
struct WindowFacts {
    Dword style = 0;
    Dword ex_style = 0;
    bool child = false;
    Hbrush brush = nullptr;
    Hwnd parent = nullptr;
    Point position; // the client origin in the parent's client coordinates
    Rect client;
};

// Fills the snapshot in one locked pass and returns false for an unknown handle, which callers
// turn into a default answer of 0.
bool facts_of(Hwnd hwnd, WindowFacts* out) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    if (!w)
        return false;
    out->style = w->style;
    out->ex_style = w->ex_style;
    out->child = is_child_window(*w);
    // The parent is kept for child windows only, so a null parent is where messages stop bubbling
    // up.
    out->parent = out->child ? w->parent : nullptr;
    // The client rectangle is relative to the window's own corner: a window at left 100 with a
    // client left of 8 has its client origin at 108.
    out->position = Point{w->rect.left + w->client.left, w->rect.top + w->client.top};
    out->client = w->client;
    for (const Class& c : user().classes)
        if (c.atom == w->class_atom)
            out->brush = c.brush;
    return true;
}

// Turns a window rectangle into its client rectangle in the same coordinates. For a window {100,
// 50, 500, 350} whose client area comes out as {8, 30, 392, 292}, the result is {108, 80, 492,
// 342}.
Rect client_of(const WindowFacts& s, const Rect& window) {
    const Rect c = client_area(s.style, s.ex_style, window.right - window.left, window.bottom - window.top);
    return Rect{window.left + c.left, window.top + c.top, window.left + c.right, window.top + c.bottom};
}

// The size command a frame hit starts: SC_SIZE plus the WMSZ edge.
Wparam size_command(int hit) {
    switch (hit) {
    case HTLEFT:
        return SC_SIZE + WMSZ_LEFT;
    case HTRIGHT:
        return SC_SIZE + WMSZ_RIGHT;
    case HTTOP:
        return SC_SIZE + WMSZ_TOP;
    case HTTOPLEFT:
        return SC_SIZE + WMSZ_TOPLEFT;
    case HTTOPRIGHT:
        return SC_SIZE + WMSZ_TOPRIGHT;
    case HTBOTTOM:
        return SC_SIZE + WMSZ_BOTTOM;
    case HTBOTTOMLEFT:
        return SC_SIZE + WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT:
        return SC_SIZE + WMSZ_BOTTOMRIGHT;
    // Zero means the hit is no sizing edge; WM_NCLBUTTONDOWN relies on that to go on to the
    // caption buttons.
    default:
        return 0;
    }
}

// The caption button pressed, released over itself to act.
thread_local struct {
    // Null while no press is pending. The release clears only this field, so `hit` may hold an old
    // value that no longer matches a window.
    Hwnd hwnd = nullptr;
    int hit = HTNOWHERE;
} pressed_button;

// The class cursor over the client area, the sizing arrows over a sizing frame.
Lresult set_default_cursor(Hwnd hwnd, int hit) {
    uint16_t shape = 0;
    switch (hit) {
    case HTCLIENT: {
        Hcursor cursor = nullptr;
        {
            // The lock covers only the class lookup and is released before SetCursor runs.
            std::lock_guard lock(user().mutex);
            if (const Window* w = find_window(hwnd))
                for (const Class& c : user().classes)
                    if (c.atom == w->class_atom)
                        cursor = c.cursor;
        }
        // Without a class cursor the message counts as unhandled, and the cursor stays as the
        // window itself set it.
        if (!cursor)
            return 0;
        SetCursor(cursor);
        return 1;
    }
    case HTLEFT:
    case HTRIGHT:
        shape = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        shape = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        shape = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        shape = IDC_SIZENESW;
        break;
    default:
        shape = IDC_ARROW;
        break;
    }
    // A null instance with an integer resource asks for one of the system's predefined cursors.
    SetCursor(LoadCursorW(nullptr, make_int_resource(shape)));
    return 1;
}

Lresult sys_command(Hwnd hwnd, Wparam wp, Lparam lp) {
    // The low four bits carry details such as the sizing edge, so they are masked off to find the
    // command. SC_SIZE + WMSZ_BOTTOMRIGHT is 0xF008 and becomes 0xF000, SC_SIZE.
    const Wparam command = wp & 0xFFF0;
    switch (command) {
    case SC_CLOSE:
        // Sent as a message and not done directly, so the window's procedure can refuse to close;
        // the WM_CLOSE default is what destroys the window.
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        return 0;
    case SC_MOVE:
    case SC_SIZE:
        // The whole wp is passed, not the masked command, because its low bits still name the edge
        // being dragged.
        run_move_size_loop(hwnd, wp, lp);
        return 0;
    case SC_KEYMENU:
        // Only the space key opens the system menu here; any other key leaves the command without
        // effect.
        if (lp == ' ') {
            Rect r;
            GetWindowRect(hwnd, &r);
            const Uint chosen = static_cast<Uint>(TrackPopupMenuEx(
                GetSystemMenu(hwnd, 0), TPM_RETURNCMD | TPM_NONOTIFY, r.left, r.top, hwnd, nullptr));
            // TPM_RETURNCMD returns the chosen item instead of notifying the window, and 0 means
            // nothing was chosen. The choice goes back through WM_SYSCOMMAND, so the window's own
            // procedure sees it first.
            if (chosen)
                SendMessageW(hwnd, WM_SYSCOMMAND, chosen, 0);
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

Lresult DefWindowProcW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    // The extras get every message first. When they claim one, their result is final and the
    // switch below never sees it.
    if (Lresult result = 0; extras_default(hwnd, msg, wp, lp, &result))
        return result;
    switch (msg) {
    case WM_NCCREATE:
        return 1;
    case WM_NCCALCSIZE: {
        WindowFacts s;
        if (!lp || !facts_of(hwnd, &s))
            return 0;
        // With wp set, lp points to the larger parameter block and its first rectangle is the one
        // to convert; otherwise lp is the rectangle itself. Either way the window rectangle is
        // replaced in place by the client rectangle.
        Rect* r = wp ? &reinterpret_cast<NcCalcSizeParams*>(lp)->rgrc[0] : reinterpret_cast<Rect*>(lp);
        *r = client_of(s, *r);
        return 0;
    }
    case WM_GETTITLEBARINFOEX:
        return title_bar_info_ex(hwnd, reinterpret_cast<TitleBarInfoEx*>(lp));
    case WM_NCHITTEST:
        return default_hit_test(hwnd, Point{get_x_lparam(lp), get_y_lparam(lp)});
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WindowPos*>(lp);
        // One snapshot serves both messages below, so WM_SIZE reports the state from before the
        // WM_MOVE handler ran.
        WindowFacts s;
        if (!pos || !facts_of(hwnd, &s))
            return 0;
        if (!(pos->flags & SWP_NOMOVE))
            SendMessageW(hwnd, WM_MOVE, 0, make_lparam(s.position.x, s.position.y));
        // A frame change can alter the client area while the window keeps its size, so it brings
        // WM_SIZE even with SWP_NOSIZE.
        if (!(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) {
            // Minimized is tested first, so a window with both style bits reports SIZE_MINIMIZED.
            const Wparam kind = (s.style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                                : (s.style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                          : SIZE_RESTORED;
            SendMessageW(hwnd, WM_SIZE, kind,
                         make_lparam(s.client.right - s.client.left, s.client.bottom - s.client.top));
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PaintStruct ps;
        // Beginning and ending the paint validates the update region even though nothing is drawn.
        // Without this pair WM_PAINT would keep coming back.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCPAINT:
        draw_frame(hwnd, frame_active(hwnd));
        return 0;
    case WM_SETTEXT:
        return set_text(hwnd, reinterpret_cast<const char16_t*>(lp));
    case WM_GETTEXT:
        return get_text(hwnd, reinterpret_cast<char16_t*>(lp), static_cast<int>(wp));
    case WM_GETTEXTLENGTH:
        // A null buffer of size 0 asks for the length alone.
        return get_text(hwnd, nullptr, 0);
    case WM_ERASEBKGND: {
        WindowFacts s;
        // Returning 0 says that the background wasn't erased, as when the class has no brush.
        if (!wp || !facts_of(hwnd, &s) || !s.brush)
            return 0;
        // A class brush may name a system colour by its index plus one.
        Hbrush brush = s.brush;
        // Such small values are indexes and not handles: COLOR_WINDOW is 5, so a class stores 6
        // and the subtraction gives 5 back.
        if (reinterpret_cast<uintptr_t>(brush) <= 31)
            brush = GetSysColorBrush(static_cast<int>(reinterpret_cast<uintptr_t>(brush)) - 1);
        // The device context counts from the client origin, so the area starts at 0, 0 whatever
        // the frame's thickness.
        const Rect area{0, 0, s.client.right - s.client.left, s.client.bottom - s.client.top};
        FillRect(reinterpret_cast<Hdc>(wp), &area, brush);
        return 1;
    }
    case WM_INPUTLANGCHANGEREQUEST:
        ActivateKeyboardLayout(reinterpret_cast<Hkl>(lp), 0);
        return 0;
    case WM_SETREDRAW: {
        std::lock_guard lock(user().mutex);
        if (Window* w = find_window(hwnd)) {
            // Only the style bit changes. No show or hide message is sent from here, and
            // touch_layout runs under the same lock as the change.
            w->style = wp ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
            touch_layout();
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        return sys_command(hwnd, wp, lp);
    case WM_SYSKEYDOWN:
        // The repeat bit keeps a held Alt+F4 from asking more than once. The command is posted to
        // the root window, so it is handled after this key message has returned.
        if (wp == VK_F4 && (lp & KF_ALTDOWN_BIT) && !(lp & KF_REPEAT_BIT))
            PostMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCHAR:
        // The space travels in lp because sys_command tests lp before it opens the menu.
        if (wp == ' ')
            SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    case WM_NCLBUTTONDOWN: {
        const int hit = static_cast<int>(wp);
        // A press on the caption or an edge starts its command at once, while a press on a button
        // is only remembered until the release.
        if (hit == HTCAPTION) {
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_DRAGMOVE, lp);
        } else if (const Wparam size = size_command(hit)) {
            SendMessageW(hwnd, WM_SYSCOMMAND, size, lp);
        } else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
            pressed_button.hwnd = hwnd;
            pressed_button.hit = hit;
        }
        return 0;
    }
    case WM_NCLBUTTONUP: {
        const int hit = static_cast<int>(wp);
        const bool same = pressed_button.hwnd == hwnd && pressed_button.hit == hit;
        // Cleared on every release, matching or not, so a press that ended elsewhere can't pair
        // with a later release.
        pressed_button.hwnd = nullptr;
        if (same) {
            // A match can only be one of the three remembered buttons, so what is left after close
            // and minimize is the maximize button, which restores a window that is already zoomed.
            const Wparam command = hit == HTCLOSE       ? SC_CLOSE
                                   : hit == HTMINBUTTON ? SC_MINIMIZE
                                   : IsZoomed(hwnd)     ? SC_RESTORE
                                                        : SC_MAXIMIZE;
            SendMessageW(hwnd, WM_SYSCOMMAND, command, lp);
        }
        return 0;
    }
    case WM_NCLBUTTONDBLCLK: {
        WindowFacts s;
        if (wp == HTCAPTION && facts_of(hwnd, &s) && (s.style & WS_MAXIMIZEBOX))
            SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lp);
        return 0;
    }
    case WM_RBUTTONUP: {
        Point p{get_x_lparam(lp), get_y_lparam(lp)};
        // WM_CONTEXTMENU takes screen coordinates and this message has client ones. The non-client
        // release below already comes in screen coordinates and passes lp on unchanged.
        ClientToScreen(hwnd, &p);
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<Wparam>(hwnd), make_lparam(p.x, p.y));
        return 0;
    }
    case WM_NCRBUTTONUP:
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<Wparam>(hwnd), lp);
        return 0;
    case WM_SETCURSOR:
    case WM_MOUSEACTIVATE: {
        // The parent answers first, so a container can steer its children.
        WindowFacts s;
        if (facts_of(hwnd, &s) && s.child && s.parent)
            if (const Lresult answer = SendMessageW(s.parent, msg, wp, lp))
                return answer;
        if (msg == WM_MOUSEACTIVATE)
            return MA_ACTIVATE;
        // The low word of lp is the hit code. It is narrowed to a signed 16-bit value first, so
        // that negative codes such as HTTRANSPARENT (-1) don't turn into 65535.
        return set_default_cursor(hwnd, static_cast<int16_t>(loword(static_cast<uintptr_t>(lp))));
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_APPCOMMAND:
    case WM_CONTEXTMENU: {
        WindowFacts s;
        // A child hands the message to its parent, whose default does the same, so it climbs until
        // a procedure handles it or a window without a parent returns 0.
        if (facts_of(hwnd, &s) && s.child && s.parent)
            return SendMessageW(s.parent, msg, msg == WM_CONTEXTMENU ? wp : wp, lp);
        return 0;
    }
    case WM_ACTIVATE:
        // A minimized window can become active but gets no focus here.
        if (loword(wp) != WA_INACTIVE && !IsIconic(hwnd))
            SetFocus(hwnd);
        return 0;
    case WM_NCACTIVATE:
        // Draws the state given in wp and not the current one, as the message announces a change.
        // Returning 1 lets the change go ahead.
        draw_frame(hwnd, wp != 0);
        return 1;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SETICON: {
        // The previous icon of the kind; ICON_BIG 1, else the small one.
        std::lock_guard lock(user().mutex);
        Window* w = find_window(hwnd);
        if (!w)
            return 0;
        // The reference points into the window record, so the swap must finish under the lock. The
        // old icon is returned and not destroyed.
        Hicon& slot = wp == ICON_BIG ? w->big_icon : w->small_icon;
        const Hicon previous = slot;
        slot = reinterpret_cast<Hicon>(lp);
        return reinterpret_cast<Lresult>(previous);
    }
    case WM_GETICON: {
        // ICON_SMALL2 falls back to the big icon when there is no small one.
        std::lock_guard lock(user().mutex);
        const Window* w = find_window(hwnd);
        if (!w)
            return 0;
        const Hicon icon = wp == ICON_BIG     ? w->big_icon
                           : wp == ICON_SMALL ? w->small_icon
                                              : (w->small_icon ? w->small_icon : w->big_icon);
        return reinterpret_cast<Lresult>(icon);
    }
    case WM_QUERYUISTATE: {
        std::lock_guard lock(user().mutex);
        const Window* w = find_window(hwnd);
        return w ? static_cast<Lresult>(w->ui_state) : 0;
    }
    case WM_CHANGEUISTATE: {
        WindowFacts s;
        if (!facts_of(hwnd, &s))
            return 0;
        // The request climbs to the top of the child chain; from there WM_UPDATEUISTATE runs down,
        // so the whole tree ends up with the same change.
        if (s.child && s.parent)
            return SendMessageW(s.parent, WM_CHANGEUISTATE, wp, lp);
        SendMessageW(hwnd, WM_UPDATEUISTATE, wp, lp);
        return 0;
    }
    case WM_UPDATEUISTATE: {
        // The action is in the low word and the flags in the high word. A wp of 0x00010002 is
        // UIS_CLEAR with UISF_HIDEFOCUS and turns a state of 3 into 2.
        const Wparam action = loword(wp);
        const Wparam bits = hiword(wp) & (UISF_HIDEFOCUS | UISF_HIDEACCEL);
        std::vector<Hwnd> children;
        {
            std::lock_guard lock(user().mutex);
            Window* w = find_window(hwnd);
            if (!w)
                return 0;
            if (action == UIS_SET)
                w->ui_state |= bits;
            else if (action == UIS_CLEAR)
                w->ui_state &= ~bits;
            else if (action == UIS_INITIALIZE)
                w->ui_state = bits;
            // Copied so the messages go out after the lock is released: the children's procedures
            // take the same lock and may change the list.
            children = w->children;
        }
        for (Hwnd child : children)
            SendMessageW(child, WM_UPDATEUISTATE, wp, lp);
        return 0;
    }
    case WM_PRINT: {
        constexpr Lparam kClient = PRF_CLIENT, kChildren = PRF_CHILDREN, kCheckVisible = PRF_CHECKVISIBLE,
                         kErase = PRF_ERASEBKGND;
        const Hdc hdc = reinterpret_cast<Hdc>(wp);
        if ((lp & kCheckVisible) && !IsWindowVisible(hwnd))
            return 0;
        if (lp & kErase)
            SendMessageW(hwnd, WM_ERASEBKGND, wp, 0);
        if (lp & kClient)
            SendMessageW(hwnd, WM_PRINTCLIENT, wp, lp);
        if (lp & kChildren) {
            std::vector<Hwnd> children;
            {
                std::lock_guard lock(user().mutex);
                // The list runs from top to bottom, so reversing it draws upper siblings over
                // lower ones.
                if (const Window* w = find_window(hwnd))
                    children.assign(w->children.rbegin(), w->children.rend()); // bottom first
            }
            for (Hwnd child : children) {
                WindowFacts s;
                if (!facts_of(child, &s) || !(s.style & WS_VISIBLE))
                    continue;
                Rect r;
                GetWindowRect(child, &r);
                Point at{r.left, r.top};
                ScreenToClient(hwnd, &at);
                // The saved state undoes the shifted origin and whatever else the child changes in
                // the device context before the next sibling draws.
                const int saved = SaveDC(hdc);
                Point origin;
                // This first call is only there to read the current origin; the next one sets the
                // sum. With an origin of 10 and a child at 30 the child draws from 40, and its own
                // child at 5 from 45.
                SetViewportOrgEx(hdc, 0, 0, &origin);
                SetViewportOrgEx(hdc, origin.x + at.x, origin.y + at.y, nullptr);
                SendMessageW(child, WM_PRINT, wp, lp);
                RestoreDC(hdc, saved);
            }
        }
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace plat::win
