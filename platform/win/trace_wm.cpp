// Trace names of the window manager's and input's messages, and the structures they point to
// spelt out, since addresses would differ from run to run.
#include "platform/win/internal/wm.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

namespace plat::win::detail {

namespace {

// Turns window messages into stable text for a trace. There are two independent entry points:
// wm_message_name looks a number up in a table, and wm_parameter chooses a formatter by message
// and reads the record that lparam points to. Both answer an empty string for anything they don't
// cover. Windows are written as numbers from test::window_number and not as pointers, so the text
// doesn't depend on addresses.
struct Name {
    // A whole message number in kNames, compared for equality, but a bit in kSwpFlags, tested with
    // a mask.
    Uint id;
    const char* name;
};

constexpr Name kNames[] = {
    {WM_ENABLE, "WM_ENABLE"},
    {WM_SETREDRAW, "WM_SETREDRAW"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
    {WM_SETCURSOR, "WM_SETCURSOR"},
    {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
    {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
    {WM_NCHITTEST, "WM_NCHITTEST"},
    {WM_NCPAINT, "WM_NCPAINT"},
    {WM_NCACTIVATE, "WM_NCACTIVATE"},
    {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
    {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
    {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
    {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
    {WM_NCRBUTTONDOWN, "WM_NCRBUTTONDOWN"},
    {WM_NCRBUTTONUP, "WM_NCRBUTTONUP"},
    {WM_NCMBUTTONDOWN, "WM_NCMBUTTONDOWN"},
    {WM_NCMBUTTONUP, "WM_NCMBUTTONUP"},
    {WM_NCXBUTTONDOWN, "WM_NCXBUTTONDOWN"},
    {WM_NCXBUTTONUP, "WM_NCXBUTTONUP"},
    {WM_DEADCHAR, "WM_DEADCHAR"},
    {WM_SYSKEYUP, "WM_SYSKEYUP"},
    {WM_SYSCHAR, "WM_SYSCHAR"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_INITMENU, "WM_INITMENU"},
    {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
    {WM_CHANGEUISTATE, "WM_CHANGEUISTATE"},
    {WM_UPDATEUISTATE, "WM_UPDATEUISTATE"},
    {WM_QUERYUISTATE, "WM_QUERYUISTATE"},
    {WM_ENTERIDLE, "WM_ENTERIDLE"},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_RBUTTONUP, "WM_RBUTTONUP"},
    {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
    {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
    {WM_MBUTTONUP, "WM_MBUTTONUP"},
    {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
    {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
    {WM_XBUTTONDOWN, "WM_XBUTTONDOWN"},
    {WM_XBUTTONUP, "WM_XBUTTONUP"},
    {WM_XBUTTONDBLCLK, "WM_XBUTTONDBLCLK"},
    {WM_MOUSEHWHEEL, "WM_MOUSEHWHEEL"},
    {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
    {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
    {WM_SIZING, "WM_SIZING"},
    {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
    {WM_MOVING, "WM_MOVING"},
    {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
    {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
    {WM_NCMOUSEHOVER, "WM_NCMOUSEHOVER"},
    {WM_MOUSEHOVER, "WM_MOUSEHOVER"},
    {WM_NCMOUSELEAVE, "WM_NCMOUSELEAVE"},
    {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
    {WM_PRINT, "WM_PRINT"},
    {WM_PRINTCLIENT, "WM_PRINTCLIENT"},
    {WM_APPCOMMAND, "WM_APPCOMMAND"},
};

// The table's order is the order of the flags in the text, so moving an entry changes the trace. A
// bit without an entry is dropped silently.
constexpr Name kSwpFlags[] = {
    {SWP_NOSIZE, "NOSIZE"},
    {SWP_NOMOVE, "NOMOVE"},
    {SWP_NOZORDER, "NOZORDER"},
    {SWP_NOREDRAW, "NOREDRAW"},
    {SWP_NOACTIVATE, "NOACTIVATE"},
    {SWP_FRAMECHANGED, "FRAMECHANGED"},
    {SWP_SHOWWINDOW, "SHOWWINDOW"},
    {SWP_HIDEWINDOW, "HIDEWINDOW"},
    {SWP_NOCOPYBITS, "NOCOPYBITS"},
    {SWP_NOOWNERZORDER, "NOOWNERZORDER"},
    {SWP_NOSENDCHANGING, "NOSENDCHANGING"},
    {SWP_DEFERERASE, "DEFERERASE"},
    {SWP_ASYNCWINDOWPOS, "ASYNCWINDOWPOS"},
};

// Right and bottom are edges, not a size: a 30 x 40 rectangle at 10,20 gives "10,20,40,60".
std::string rect_text(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The four special values are positions in the z-order and not windows, so they are matched before
// the handle is given a number.
std::string insert_after(Hwnd after) {
    if (after == HWND_TOP)
        return "TOP";
    if (after == HWND_BOTTOM)
        return "BOTTOM";
    if (after == HWND_TOPMOST)
        return "TOPMOST";
    if (after == HWND_NOTOPMOST)
        return "NOTOPMOST";
    return "#" + std::to_string(test::window_number(after));
}

} // namespace

std::string wm_message_name(Uint msg) {
    // An unlisted number falls through to the empty string, which means only that this table has
    // no name for it.
    for (const Name& n : kNames)
        if (n.id == msg)
            return n.name;
    return {};
}

// The record is read as it stands at the time of the call. A window procedure may rewrite it for
// messages such as WM_WINDOWPOSCHANGING, WM_NCCALCSIZE or WM_SIZING, so text taken before and
// after handling can differ.
std::string wm_parameter(Uint msg, Wparam wp, Lparam lp) {
    // The cases below dereference lparam without a further check and rely on this return.
    if (!lp)
        return {};
    switch (msg) {
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WindowPos*>(lp);
        // Position and size are written even when NOMOVE or NOSIZE tells the receiver to ignore
        // them. Example: "{TOP 10,20 300x200 NOZORDER NOACTIVATE}".
        std::string text = "{" + insert_after(pos->hwndInsertAfter) + " " + std::to_string(pos->x) + "," +
                           std::to_string(pos->y) + " " + std::to_string(pos->cx) + "x" +
                           std::to_string(pos->cy);
        for (const Name& f : kSwpFlags)
            if (pos->flags & f.id)
                text += std::string(" ") + f.name;
        return text + "}";
    }
    case WM_NCCALCSIZE:
        // wparam decides which record lparam points to, so reading it the wrong way round would
        // misinterpret the memory. Of the larger record only the first rectangle is written.
        return wp ? "{NCCALCSIZE_PARAMS " +
                        rect_text(reinterpret_cast<const NcCalcSizeParams*>(lp)->rgrc[0]) + "}"
                  : "{RECT " + rect_text(*reinterpret_cast<const Rect*>(lp)) + "}";
    case WM_GETMINMAXINFO:
        return "{MINMAXINFO}";
    case WM_SIZING:
    case WM_MOVING:
        return "{RECT " + rect_text(*reinterpret_cast<const Rect*>(lp)) + "}";
    // For other messages lparam may be a plain number, so it must not be dereferenced here.
    default:
        return {};
    }
}

} // namespace plat::win::detail
