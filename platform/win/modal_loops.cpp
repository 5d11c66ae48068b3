// The modal loops of default processing: moving and sizing a window with the mouse or the keys, and
// the system menu. They serve sent, posted, paint and timer messages while they run, and under the
// virtual clock a loop with no input to wait for ends as Escape would end it.
#include "platform/clock/tick.h"
#include "platform/win/internal/log.h"
#include "platform/win/internal/wm.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace plat::win {

namespace detail {

namespace {

// Runs the move and size loop and the menu loop on the thread that asks for them. Both mark that
// thread's queue with a GUI mode, tell the window by sent messages that the loop begins and ends,
// and take messages from the queue in between. The user lock is held only for short looks at
// shared state and is released before a message is sent, so window procedures can call back into
// the functions here. A menu's choice comes from this atomic, which tests set and which needs no
// lock.
std::atomic<Uint> chosen_command{0};

// The key range also holds WM_KEYUP and WM_CHAR. The move loop has no use for those two, so it
// drops them and they are never dispatched.
bool is_input(Uint msg) {
    return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
           (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK);
}

// Bits are cleared before others are set, so a bit in both masks ends up set. The two update flags
// tell a null that should be stored from a handle that should be left alone. The calling thread
// must already have a queue.
void set_gui_mode(Dword set, Dword clear, Hwnd move_size, Hwnd menu_owner, bool update_move,
                  bool update_menu) {
    std::lock_guard lock(user().mutex);
    Queue& q = *user().queues.at(current_thread());
    q.gui_flags = (q.gui_flags & ~clear) | set;
    if (update_move)
        q.move_size = move_size;
    if (update_menu)
        q.menu_owner = menu_owner;
}

// The next message for a modal loop; false when it would have to wait with nothing to wait for
// (virtual clock) or the wait failed.
bool next_message(Msg* msg) {
    for (;;) {
        // Peeking comes first, so input already queued is used up before the virtual clock ends
        // the loop. After a wait the peek runs again, since waking does not promise a message to
        // take.
        if (PeekMessageW(msg, nullptr, 0, 0, PM_REMOVE))
            return true;
        if (clock::tick_mode() == clock::TickMode::virtual_)
            return false;
        if (!WaitMessage())
            return false;
    }
}

// The rectangle after dragging by (dx, dy): moved, or with the edges the WMSZ code names.
Rect dragged(const Rect& start, Wparam edge, int dx, int dy, const MinMaxInfo& limits) {
    // Edge 0 stands for a move: all four sides shift alike and the limits are not looked at.
    if (!edge)
        return Rect{start.left + dx, start.top + dy, start.right + dx, start.bottom + dy};
    Rect r = start;
    // A corner code sets two of these flags, so WMSZ_TOPLEFT moves the left and top sides while
    // the opposite corner stays fixed.
    const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    const bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
    const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    const bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
    const int min_w = limits.ptMinTrackSize.x, min_h = limits.ptMinTrackSize.y;
    const int max_w = limits.ptMaxTrackSize.x, max_h = limits.ptMaxTrackSize.y;
    // Limits are measured from the fixed side. With left 100, right 400, a minimum width of 112
    // and a maximum of 1000, left may run from -600 to 288; a drag by 250 asks for 350 and gets
    // 288.
    if (left)
        r.left = std::clamp(start.left + dx, start.right - max_w, start.right - min_w);
    if (right)
        r.right = std::clamp(start.right + dx, start.left + min_w, start.left + max_w);
    if (top)
        r.top = std::clamp(start.top + dy, start.bottom - max_h, start.bottom - min_h);
    if (bottom)
        r.bottom = std::clamp(start.bottom + dy, start.top + min_h, start.top + max_h);
    return r;
}

MinMaxInfo track_limits(Hwnd hwnd) {
    MinMaxInfo info;
    // The defaults go in before the message is sent, so a window that leaves the structure alone
    // still gets usable limits.
    info.ptMinTrackSize = {112, 27};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXVIRTUALSCREEN) + 8,
                           GetSystemMetrics(SM_CYVIRTUALSCREEN) + 8};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<Lparam>(&info));
    return info;
}

// The window's rectangle in its parent's client coordinates.
Rect parent_rect(Hwnd hwnd) {
    Rect r;
    GetWindowRect(hwnd, &r);
    // The style is tested first because GetParent can return the owner of a popup, whose rectangle
    // must stay in screen coordinates. A child's is mapped as two corner points, since
    // SetWindowPos takes parent coordinates for it.
    const Hwnd parent = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    if (parent)
        MapWindowPoints(nullptr, parent, reinterpret_cast<Point*>(&r), 2);
    return r;
}

} // namespace

Uint menu_answer() {
    return chosen_command.load();
}

void run_move_size_loop(Hwnd hwnd, Wparam command, Lparam at) {
    // The low four bits of the command carry the edge: 0xF008 is SC_SIZE with WMSZ_BOTTOMRIGHT, 8.
    // For a move they are ignored, so 0xF012 counts as SC_MOVE.
    const bool moving = (command & 0xFFF0) == SC_MOVE;
    const Wparam edge = moving ? 0 : (command & 0x000F);
    // A plain SC_SIZE names no edge and ends here, before capture, mode or messages have changed
    // anything.
    if (!moving && (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT))
        return;
    // Kept unchanged for the whole loop: each step is worked out from it, and Escape goes back to
    // it.
    const Rect start = parent_rect(hwnd);
    const MinMaxInfo limits = moving ? MinMaxInfo{} : track_limits(hwnd);
    // The drag counts from the point given, else from where the mouse was when the message that
    // started the loop came.
    const Lparam started = at ? at : static_cast<Lparam>(GetMessagePos());
    const Point origin{get_x_lparam(started), get_y_lparam(started)};
    // Capture must be taken before the loop, which ends as soon as it finds that this window no
    // longer has it.
    SetCapture(hwnd);
    set_gui_mode(GUI_INMOVESIZE, 0, hwnd, nullptr, true, false);
    SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    Rect current = start;
    Point offset; // keyboard moves add up here
    bool restore = false;
    // Offsets are totals from the start, not steps from the last rectangle. A pointer dragged past
    // the minimum size and back therefore meets the edge again where it left it.
    auto follow = [&](int dx, int dy) {
        Rect r = dragged(start, edge, dx, dy, limits);
        // The window may rewrite the rectangle while handling this message, so the comparison and
        // the SetWindowPos come after it.
        SendMessageW(hwnd, moving ? WM_MOVING : WM_SIZING, edge, reinterpret_cast<Lparam>(&r));
        if (r == current)
            return;
        current = r;
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (;;) {
        // Tested on each turn because a procedure called from the loop may release the capture or
        // destroy the window.
        if (GetCapture() != hwnd || !IsWindow(hwnd))
            break; // capture lost: the window stays where it got to
        Msg msg;
        if (!next_message(&msg)) {
            restore = true;
            break;
        }
        if (!is_input(msg.message)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            // The mouse replaces the offset, while the arrow keys add to it, so a mouse move
            // discards what the keys had added. From origin 100,100 a pointer at 130,90 gives
            // 30,-10.
            offset = Point{msg.pt.x - origin.x, msg.pt.y - origin.y};
            follow(offset.x, offset.y);
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
            break;
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            const Wparam vk = msg.wParam;
            if (vk == VK_ESCAPE) {
                restore = true;
                break;
            }
            if (vk == VK_RETURN)
                break;
            constexpr int kStep = 8;
            if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) {
                // Two presses of the left arrow make offset.x -16, and follow applies that to the
                // starting rectangle.
                offset.x += vk == VK_LEFT ? -kStep : vk == VK_RIGHT ? kStep : 0;
                offset.y += vk == VK_UP ? -kStep : vk == VK_DOWN ? kStep : 0;
                follow(offset.x, offset.y);
            }
        }
    }
    // Reached with restore set after Escape or when no message could be had; a button release,
    // Return or lost capture keeps the current place.
    if (restore && IsWindow(hwnd))
        SetWindowPos(hwnd, nullptr, start.left, start.top, start.right - start.left, start.bottom - start.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // Another window may have taken the capture meanwhile, and it must keep it.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // The mode is cleared before WM_EXITSIZEMOVE goes out, so its handler sees a thread that is no
    // longer moving or sizing.
    set_gui_mode(0, GUI_INMOVESIZE, nullptr, nullptr, true, false);
    if (IsWindow(hwnd))
        SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace detail

using namespace detail;

// A window's system menu is named by its window's slot and generation under kind 13.
Hmenu GetSystemMenu(Hwnd hwnd, Bool revert) {
    std::lock_guard lock(user().mutex);
    Window* w = find_window(hwnd);
    if (!w) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Zero means enabled, so reverting enables all items. The handle is returned in this case too.
    if (revert)
        std::fill(std::begin(w->system_menu), std::end(w->system_menu), 0);
    // Only the top four bits change: a window handle ending in 0010002 gives the menu 0xD0010002.
    // No menu object exists that would have to be freed.
    return reinterpret_cast<Hmenu>((handle_value(hwnd) & 0x0FFFFFFF) | uintptr_t(13) << 28);
}

namespace {

// The index is the item's position and also its index in the window's system_menu states, so
// default_system_menu must list its conditions in this order. The 0 at position 5 is the
// separator.
constexpr Wparam kSystemMenuItems[7] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};

// The window whose system menu the handle names (lock held).
Window* system_menu_window(Hmenu menu) {
    // Undoes GetSystemMenu: the kind is checked, then swapped back to the window's, and the window
    // table decides whether the window exists.
    const uintptr_t value = reinterpret_cast<uintptr_t>(menu);
    if ((value >> 28) != 13)
        return nullptr;
    return find_window(to_handle<Hwnd>(static_cast<uint32_t>((value & 0x0FFFFFFF) | kKindWindow << 28)));
}

int item_position(Uint item, Uint flags) {
    // The position is unsigned, so one comparison covers the range.
    if (flags & MF_BYPOSITION)
        return item < std::size(kSystemMenuItems) ? static_cast<int>(item) : -1;
    // The low four bits of a command are ignored, so 0xF012 finds SC_MOVE at position 1. The
    // separator is skipped, so command 0 yields -1 and not 5.
    for (size_t i = 0; i < std::size(kSystemMenuItems); ++i)
        if (kSystemMenuItems[i] && kSystemMenuItems[i] == (item & 0xFFF0))
            return static_cast<int>(i);
    return -1;
}

// The items the window's state allows, as the system sets them before a menu loop (lock held).
void default_system_menu(Window& w) {
    // These states overwrite earlier ones from EnableMenuItem; what the owner changes while
    // handling WM_INITMENU comes later and counts. A maximized window with a sizing frame and both
    // boxes can be restored, minimized and closed, but not moved, sized or maximized.
    const bool minimized = w.style & WS_MINIMIZE, maximized = w.style & WS_MAXIMIZE;
    const bool allowed[7] = {minimized || maximized,
                             !maximized,
                             (w.style & WS_THICKFRAME) && !minimized && !maximized,
                             (w.style & WS_MINIMIZEBOX) && !minimized,
                             (w.style & WS_MAXIMIZEBOX) && !maximized,
                             true,
                             true};
    for (size_t i = 0; i < 7; ++i)
        w.system_menu[i] = allowed[i] ? 0 : MF_GRAYED;
}

} // namespace

int EnableMenuItem(Hmenu menu, Uint item, Uint flags) {
    std::lock_guard lock(user().mutex);
    Window* w = system_menu_window(menu);
    const int at = w ? item_position(item, flags) : -1;
    if (at < 0)
        return -1;
    const int previous = w->system_menu[at];
    // Only the two state bits are stored, so MF_BYPOSITION is dropped, and flags without either
    // bit enable the item.
    w->system_menu[at] = static_cast<uint8_t>(flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

int GetMenuItemCount(Hmenu menu) {
    std::lock_guard lock(user().mutex);
    if (!system_menu_window(menu)) {
        set_last_error(ERROR_INVALID_HANDLE);
        return -1;
    }
    return static_cast<int>(std::size(kSystemMenuItems));
}

Uint GetMenuItemID(Hmenu menu, int position) {
    std::lock_guard lock(user().mutex);
    if (!system_menu_window(menu) || position < 0 ||
        position >= static_cast<int>(std::size(kSystemMenuItems)))
        return ~Uint(0);
    // The separator gives 0, while a bad menu or position gives all bits set.
    return static_cast<Uint>(kSystemMenuItems[position]);
}

Bool TrackPopupMenuEx(Hmenu menu, Uint flags, int x, int y, Hwnd owner, const void* params) {
    bool system = false;
    {
        std::lock_guard lock(user().mutex);
        Window* w = system_menu_window(menu);
        // The menu counts as the system menu only when its own window is also the owner; otherwise
        // it is handled as a popup.
        system = w && w->hwnd == owner;
        if (system)
            default_system_menu(*w);
    }
    if (!menu || !IsWindow(owner)) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    {
        char line[96];
        std::snprintf(line, sizeof line, "menu at %d,%d flags %#x", x, y, flags);
        std::string text = line;
        // The parameters are used only if cbSize matches, and then only to log the excluded
        // rectangle.
        if (const auto* p = static_cast<const TpmParams*>(params); p && p->cbSize == sizeof(TpmParams)) {
            std::snprintf(line, sizeof line, " exclude %d,%d,%d,%d", p->rcExclude.left, p->rcExclude.top,
                          p->rcExclude.right, p->rcExclude.bottom);
            text += line;
        }
        log_event(text);
    }
    // Kept in a variable so that exactly the bits set here are cleared at the end.
    const Dword mode = GUI_INMENUMODE | (system ? GUI_SYSTEMMENUMODE : GUI_POPUPMENUMODE);
    SendMessageW(owner, WM_ENTERMENULOOP, 1, 0);
    set_gui_mode(mode, 0, nullptr, owner, false, true);
    SendMessageW(owner, WM_INITMENU, reinterpret_cast<Wparam>(menu), 0);
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<Wparam>(menu), make_lparam(0, system ? 1 : 0));
    // Nothing is drawn and no one chooses: the test's answer stands for the choice. What is
    // waiting meanwhile is served, as a menu's loop would.
    Msg msg;
    // The filter leaves key and mouse input in the queue for whoever reads it after the menu.
    while (
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) {
        // The quit message has been removed by the peek, so it is posted again for the outer loop.
        // The break is needed, or this loop would keep taking its own repost.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        DispatchMessageW(&msg);
    }
    // Read after the waiting messages are served, so a handler among them can still set the
    // answer. Reading does not use it up; later menus get the same one.
    Uint command = menu_answer();
    if (system) {
        std::lock_guard lock(user().mutex);
        // Looked up again because procedures ran without the lock: the window may be gone, or the
        // item greyed since.
        const Window* w = system_menu_window(menu);
        const int at = item_position(command, MF_BYCOMMAND);
        if (!w || at < 0 || w->system_menu[at])
            command = 0; // not an item one could choose
    }
    set_gui_mode(0, mode, nullptr, nullptr, false, true);
    SendMessageW(owner, WM_EXITMENULOOP, 1, 0);
    // With this flag the command is the return value and nothing is posted. Otherwise it is
    // posted, so the owner handles it after this call, and the result says only whether there was
    // a choice.
    if (flags & TPM_RETURNCMD)
        return static_cast<Bool>(command);
    if (command)
        PostMessageW(owner, system ? WM_SYSCOMMAND : WM_COMMAND, command, 0);
    return command ? 1 : 0;
}

namespace test {

void set_menu_answer(Uint command) {
    chosen_command = command;
}

} // namespace test

namespace detail {

void reset_window_manager() {
    chosen_command = 0;
    reset_injection();
    clear_log();
    std::lock_guard lock(user().mutex);
    user().top_levels.clear();
    touch_layout();
    user().foreground = nullptr;
    // The queues themselves stay in the table, so threads that have one still find it in
    // set_gui_mode; only their window state is reset. caret_hidden goes back to 1, not 0.
    for (auto& [thread, q] : user().queues) {
        q->active = q->capture = q->menu_owner = q->move_size = q->track = q->caret = nullptr;
        q->gui_flags = 0;
        q->fresh = q->looked = 0;
        q->track_flags = 0;
        q->caret_hidden = 1;
        std::fill(std::begin(q->keys), std::end(q->keys), 0);
    }
}

} // namespace detail

} // namespace plat::win
