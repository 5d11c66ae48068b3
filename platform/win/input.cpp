// Input state: activation and the foreground, capture, mouse tracking, the caret, key state and the
// thread's GUI information; the retrieval-time side of mouse input.
#include "platform/clock/tick.h"
#include "platform/win/hooks.h"
#include "platform/win/internal/attach.h"
#include "platform/win/internal/hooks.h"
#include "platform/win/internal/log.h"
#include "platform/win/internal/wm.h"
#include "platform/win/user.h"

#include <algorithm>
#include <mutex>

namespace plat::win {

namespace detail {

namespace {

// Call with user().mutex held. Gives null for a thread that has no queue, which callers have to
// check.
Queue* queue_of(Dword thread) {
    auto it = user().queues.find(thread);
    return it == user().queues.end() ? nullptr : it->second.get();
}

Dword self() {
    return current_thread();
}

// Client and frame mouse messages have separate number ranges, so both are tested.
bool is_mouse_message(Uint msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
           (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK);
}

// Double-click messages count as presses, because the second press of a pair arrives as one in
// place of a plain down message.
bool is_press(Uint msg) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK:
    case WM_NCXBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

// The name used in log lines, such as "#3" for window number 3. Looks the window up, so the lock
// must be held.
std::string window_name(Hwnd hwnd) {
    const Window* w = find_window(hwnd);
    return w ? "#" + std::to_string(w->number) : "none";
}

} // namespace

// arrivals counts each message while fresh only gathers kinds: two arrivals with the same bits add
// 2 to the count and set those bits once.
void note_arrival(Queue& q, Uint qs_bits) {
    ++q.arrivals;
    q.fresh |= qs_bits;
}

// Clears what the input side keeps of a window being freed (lock held).
void forget_window(Queue& q, Hwnd hwnd) {
    if (q.active == hwnd)
        q.active = nullptr;
    if (q.capture == hwnd)
        q.capture = nullptr;
    // The flags go with the window, so that a later TME_QUERY doesn't report kinds of tracking for
    // no window.
    if (q.track == hwnd) {
        q.track = nullptr;
        q.track_flags = 0;
    }
    if (q.caret == hwnd)
        q.caret = nullptr;
    if (q.move_size == hwnd)
        q.move_size = nullptr;
    if (q.menu_owner == hwnd)
        q.menu_owner = nullptr;
    if (user().foreground == hwnd)
        user().foreground = nullptr;
}

// Works in three steps: ask the CBT hook, change the state under the lock, then send the messages
// with the lock released, since window procedures may call back into these functions. A null hwnd
// leaves the thread with no active window. It acts only on windows of the calling thread.
void activate_window(Hwnd hwnd, Wparam how) {
    if (hwnd && cbt_hooked()) {
        CbtActivateStruct cbt{how == WA_CLICKACTIVE, nullptr};
        Hwnd root = nullptr;
        {
            std::lock_guard lock(user().mutex);
            Queue* q = queue_of(self());
            Window* w = root_of(find_window(hwnd));
            // The hook is asked only when the activation would change something, and about the
            // root window, as it is the root that becomes active.
            if (q && w && w->thread == q->thread && w->hwnd != q->active) {
                root = w->hwnd;
                cbt.hWndActive = find_window(q->active) ? q->active : nullptr;
            }
        }
        // Called with the lock released, because the hook runs program code; for the same reason
        // the next block looks everything up afresh.
        if (root &&
            cbt_refuses(HCBT_ACTIVATE, reinterpret_cast<Wparam>(root), reinterpret_cast<Lparam>(&cbt)))
            return;
    }
    Hwnd previous = nullptr;
    Dword previous_thread = 0;
    std::vector<Hwnd> lose_app, gain_app;
    {
        std::lock_guard lock(user().mutex);
        Queue* q = queue_of(self());
        if (!q)
            return;
        if (hwnd) {
            Window* w = root_of(find_window(hwnd));
            if (!w || w->thread != q->thread)
                return;
            // Activating a child activates its top-level window.
            hwnd = w->hwnd;
        }
        previous = q->active && find_window(q->active) ? q->active : nullptr;
        // Nothing changes, so no messages are sent.
        if (previous == hwnd)
            return;
        const Window* fg = find_window(user().foreground);
        // 0 means that no live window was in the foreground.
        previous_thread = fg ? fg->thread : 0;
        q->active = hwnd;
        // Follows the write to q->active under the same lock, so the new value is what gets
        // shared.
        share_input(*q);
        if (!hwnd && fg && fg->thread == q->thread)
            user().foreground = nullptr; // the thread's last active window went
        if (hwnd) {
            user().foreground = hwnd;
            // The application's windows hear that it comes to the front, another's that it leaves.
            if (previous_thread != q->thread)
                for (Hwnd h : user().top_levels)
                    if (const Window* t = find_window(h)) {
                        // The windows are only collected here; they get their messages once the
                        // lock is released. If thread 2 takes the foreground from thread 1, thread
                        // 2's windows are told 1 with thread id 1, and thread 1's are told 0 with
                        // thread id 2.
                        if (t->thread == q->thread)
                            gain_app.push_back(h);
                        else if (previous_thread && t->thread == previous_thread)
                            lose_app.push_back(h);
                    }
        }
    }
    // The old window hears that it is inactive before the new one hears that it is active, and
    // each is given the other's handle. The 0x10000 sets the high word of wParam, which says that
    // the window is minimized.
    if (previous) {
        SendMessageW(previous, WM_NCACTIVATE, 0, 0);
        SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE | (IsIconic(previous) ? 0x10000 : 0),
                     reinterpret_cast<Lparam>(hwnd));
    }
    // These windows belong to another thread, and SendNotifyMessageW doesn't wait for that thread
    // to answer.
    for (Hwnd h : lose_app)
        SendNotifyMessageW(h, WM_ACTIVATEAPP, 0, static_cast<Lparam>(self()));
    for (Hwnd h : gain_app)
        SendMessageW(h, WM_ACTIVATEAPP, 1, static_cast<Lparam>(previous_thread));
    if (hwnd) {
        SendMessageW(hwnd, WM_NCACTIVATE, 1, 0);
        SendMessageW(hwnd, WM_ACTIVATE, how | (IsIconic(hwnd) ? 0x10000 : 0),
                     reinterpret_cast<Lparam>(previous));
    } else {
        // With no active window left, the focus goes as well.
        SetFocus(nullptr);
    }
}

// Moves the capture and the activation off a window of the calling thread while its handle is
// still valid, so that it can receive the messages this causes.
void window_going(Hwnd hwnd) {
    bool was_active = false, had_capture = false;
    Hwnd next = nullptr;
    {
        std::lock_guard lock(user().mutex);
        Queue* q = queue_of(self());
        const Window* w = find_window(hwnd);
        if (!q || !w)
            return;
        // Climbs from the capture window through its parents, so a capture held by a descendant of
        // the window is released too. The climb ends at the first window that isn't a child.
        for (const Window* c = find_window(q->capture); c;
             c = is_child_window(*c) ? find_window(c->parent) : nullptr)
            had_capture = had_capture || c->hwnd == hwnd;
        // Tracking ends silently here, with no leave message.
        if (q->track == hwnd) {
            q->track = nullptr;
            q->track_flags = 0;
        }
        was_active = q->active == hwnd;
        if (was_active) {
            // The owner takes over, else the next visible window of the thread.
            const Window* owner = find_window(w->owner);
            // A hidden or disabled owner is passed over, and the search goes on to the thread's
            // other windows.
            if (owner && (owner->style & WS_VISIBLE) && enabled(*owner))
                next = owner->hwnd;
            // Takes the first fit in top-level order. The window itself is skipped by handle,
            // since it may still be visible at this point.
            for (Hwnd h : user().top_levels) {
                if (next)
                    break;
                const Window* t = find_window(h);
                if (t && h != hwnd && t->thread == q->thread && (t->style & WS_VISIBLE) && enabled(*t) &&
                    !t->destroying && !(t->ex_style & WS_EX_NOACTIVATE))
                    next = h;
            }
        }
    }
    // ReleaseCapture and activate_window take the user lock and send messages, so they wait until
    // the block above has released it.
    if (had_capture)
        ReleaseCapture();
    // If no successor was found, next is null and the thread ends up with no active window and no
    // focus.
    if (was_active)
        activate_window(next, WA_ACTIVE);
}

// Runs as a mouse message is retrieved: activates the window on a press, then lets it set the
// cursor. False means that the message must be dropped. Other messages, and those for dead
// windows, pass at once.
bool before_mouse_retrieval(Msg& msg) {
    if (!is_mouse_message(msg.message) || !IsWindow(msg.hwnd))
        return true;
    const bool client = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    // A frame message carries its hit code in the low word of wParam; the signed cast keeps
    // negative codes, so 0xFFFE reads as -2.
    const int hit = client ? HTCLIENT : static_cast<int>(static_cast<int16_t>(msg.wParam));
    Hwnd root = GetAncestor(msg.hwnd, GA_ROOT);
    bool eat = false;
    // Only a press in a window that isn't active, with no capture held, asks whether to activate.
    if (is_press(msg.message) && root && root != GetActiveWindow() && GetCapture() == nullptr) {
        const Lresult answer = SendMessageW(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<Wparam>(root),
                                            make_lparam(hit, int(msg.message)));
        if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
            activate_window(root, WA_CLICKACTIVE);
        // Activation and eating are separate answers: MA_ACTIVATEANDEAT does both,
        // MA_NOACTIVATEANDEAT only eats, and MA_NOACTIVATE does neither.
        eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
    }
    // The handlers of WM_MOUSEACTIVATE or of the activation may have destroyed the window, and its
    // message then goes with it.
    if (!IsWindow(msg.hwnd))
        return false;
    // A window holding the capture keeps the cursor it set.
    if (!GetCapture())
        SendMessageW(msg.hwnd, WM_SETCURSOR, reinterpret_cast<Wparam>(msg.hwnd),
                     make_lparam(hit, int(msg.message)));
    // An eaten press has still activated the window, if asked to, and still set the cursor.
    return !eat;
}

// Gives the tick at which the queue's hover falls due, or nothing when no hover was asked for.
std::optional<uint64_t> hover_due(const Queue& q) {
    if (!q.track || !(q.track_flags & TME_HOVER))
        return std::nullopt;
    return q.hover_due;
}

// Makes the hover message on demand once its time has come, so it isn't kept in the queue and its
// position is the cursor's at retrieval.
bool take_hover(Queue& q, Msg* out, bool remove) {
    const auto due = hover_due(q);
    if (!due || *due > clock::tick_peek_ms())
        return false;
    const Window* w = find_window(q.track);
    if (!w)
        return false;
    const bool nonclient = (q.track_flags & TME_NONCLIENT) != 0;
    Point at;
    GetCursorPos(&at);
    Msg m;
    m.hwnd = q.track;
    m.message = nonclient ? WM_NCMOUSEHOVER : WM_MOUSEHOVER;
    if (nonclient) {
        m.wParam = HTCLIENT;
        m.lParam = make_lparam(at.x, at.y);
    } else {
        // A client hover reports client coordinates, so the screen position is shifted by the
        // client origin.
        const Point o = client_origin(*w);
        m.lParam = make_lparam(at.x - o.x, at.y - o.y);
    }
    m.time = static_cast<Dword>(clock::tick_peek_ms());
    m.pt = at;
    *out = m;
    // Only the hover flag goes, so a leave asked for in the same request stays pending. Without
    // remove the request is kept, and a peek finds the hover again.
    if (remove)
        q.track_flags &= ~TME_HOVER; // one hover per request
    return true;
}

// The thread's key state changes here, as messages are retrieved, so GetKeyState matches the
// message being handled even if the injected state has moved on.
void note_retrieved(Queue& q, const Msg& msg) {
    auto set = [&](Uint vk, bool down) {
        if (down && !(q.keys[vk] & 0x80))
            q.keys[vk] ^= 1; // toggles on each press
        q.keys[vk] = static_cast<uint8_t>((q.keys[vk] & 1) | (down ? 0x80 : 0));
    };
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        // The mask keeps the index inside the 256 entries of keys.
        const Uint vk = loword(msg.wParam) & 0xFF;
        const bool extended = (msg.lParam & KF_EXTENDED_BIT) != 0;
        set(vk, down);
        // Messages carry the generic key, so the side is worked out from lParam. Right Shift isn't
        // an extended key and is known by its scan code, 0x36; Ctrl and Alt use the extended bit.
        if (vk == VK_SHIFT)
            set(((msg.lParam >> 16) & 0xFF) == 0x36 ? VK_RSHIFT : VK_LSHIFT, down);
        else if (vk == VK_CONTROL)
            set(extended ? VK_RCONTROL : VK_LCONTROL, down);
        else if (vk == VK_MENU)
            set(extended ? VK_RMENU : VK_LMENU, down);
        break;
    }
    // A double-click message is a press as well; without it the button would read as up during the
    // second click.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        set(VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        set(VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
        set(VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        set(VK_RBUTTON, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
        set(VK_MBUTTON, true);
        break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP:
        set(VK_MBUTTON, false);
        break;
    default:
        break;
    }
}

} // namespace detail

using namespace detail;

// Accepts null, which leaves the thread with no active window, or a window of the calling thread.
// The result is the window active before the call, and it is returned even if a hook refuses the
// change.
Hwnd SetActiveWindow(Hwnd hwnd) {
    Hwnd previous = nullptr;
    {
        std::lock_guard lock(user().mutex);
        Queue* q = queue_of(self());
        previous = q && find_window(q->active) ? q->active : nullptr;
        if (hwnd) {
            const Window* w = find_window(hwnd);
            if (!w) {
                set_last_error(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if (w->thread != self()) {
                set_last_error(ERROR_ACCESS_DENIED);
                return nullptr;
            }
        }
    }
    // Called after the lock is released, because it locks again and sends messages.
    activate_window(hwnd, WA_ACTIVE);
    return previous;
}

// Covers the calling thread only; a handle whose window is gone reads as null.
Hwnd GetActiveWindow() {
    std::lock_guard lock(user().mutex);
    const Queue* q = queue_of(self());
    return q && find_window(q->active) ? q->active : nullptr;
}

// Takes any thread's window and works on its root. A window of the calling thread goes through
// activate_window; for another thread the state is changed here and the messages are sent to it.
Bool SetForegroundWindow(Hwnd hwnd) {
    Dword thread = 0;
    Hwnd root = nullptr;
    {
        std::lock_guard lock(user().mutex);
        Window* w = root_of(find_window(hwnd));
        if (!w) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = w->thread;
        root = w->hwnd;
        if (thread != self()) {
            // Another thread's window becomes its thread's active window; its messages go there.
            Queue* q = queue_of(thread);
            const Hwnd previous = q ? q->active : nullptr;
            if (q) {
                q->active = root;
                share_input(*q);
            }
            user().foreground = root;
            // The window was already its thread's active one, so it gains the foreground without
            // activation messages.
            if (previous == root)
                return 1;
        }
    }
    if (thread == self()) {
        activate_window(root, WA_ACTIVE);
        return 1;
    }
    // Sent as notifications so that the caller doesn't wait for the other thread.
    SendNotifyMessageW(root, WM_NCACTIVATE, 1, 0);
    SendNotifyMessageW(root, WM_ACTIVATE, WA_ACTIVE, 0);
    return 1;
}

Hwnd GetForegroundWindow() {
    std::lock_guard lock(user().mutex);
    return find_window(user().foreground) ? user().foreground : nullptr;
}

Hwnd SetCapture(Hwnd hwnd) {
    Hwnd previous = nullptr;
    {
        std::lock_guard lock(user().mutex);
        Queue* q = queue_of(self());
        const Window* w = find_window(hwnd);
        if (!q || !w || w->thread != self()) {
            // A window that exists but can't be captured here gives access denied; a missing one
            // gives an invalid handle.
            set_last_error(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        previous = find_window(q->capture) ? q->capture : nullptr;
        q->capture = hwnd;
        share_input(*q);
    }
    // Capturing again for the same window sends nothing. Otherwise the loser is told which window
    // took over, after the state has changed.
    if (previous && previous != hwnd)
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<Lparam>(hwnd));
    return previous;
}

// Succeeds even when nothing was captured. The capture is cleared before the message goes out, so
// GetCapture already gives null inside the WM_CAPTURECHANGED handler.
Bool ReleaseCapture() {
    Hwnd previous = nullptr;
    {
        std::lock_guard lock(user().mutex);
        Queue* q = queue_of(self());
        if (!q)
            return 1;
        previous = find_window(q->capture) ? q->capture : nullptr;
        q->capture = nullptr;
        share_input(*q);
    }
    if (previous)
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return 1;
}

Hwnd GetCapture() {
    std::lock_guard lock(user().mutex);
    const Queue* q = queue_of(self());
    return q && find_window(q->capture) ? q->capture : nullptr;
}

// A queue holds one tracked window. A call either queries the request, cancels kinds of it, or
// sets it, and setting needs the mouse to be over the named part of the window.
Bool TrackMouseEvent(TrackMouseEventInfo* info) {
    if (!info || info->cbSize != sizeof(TrackMouseEventInfo)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Point cursor;
    GetCursorPos(&cursor);
    Queue& q = own_queue();
    if (info->dwFlags & TME_QUERY) {
        std::lock_guard lock(user().mutex);
        info->dwFlags = q.track_flags;
        info->hwndTrack = q.track;
        // Reports the time left, not the time asked for: due at tick 1400 and queried at 1000, it
        // gives 400.
        info->dwHoverTime =
            q.track_flags & TME_HOVER ? static_cast<Dword>(q.hover_due - clock::tick_peek_ms()) : 0;
        return 1;
    }
    const Dword kinds = info->dwFlags & (TME_HOVER | TME_LEAVE);
    if (info->dwFlags & TME_CANCEL) {
        std::lock_guard lock(user().mutex);
        // Cancelling for a window other than the tracked one does nothing yet succeeds. The window
        // is dropped once neither hover nor leave remains, so cancelling just the hover keeps the
        // leave.
        if (q.track == info->hwndTrack) {
            q.track_flags &= ~kinds;
            if (!(q.track_flags & (TME_HOVER | TME_LEAVE)))
                q.track = nullptr;
        }
        return 1;
    }
    int hit = HTNOWHERE;
    const Hwnd under = window_at(cursor, false, &hit);
    const bool nonclient = (info->dwFlags & TME_NONCLIENT) != 0;
    // The same test as leave_tracked makes on each move, so a request accepted here isn't ended by
    // a move within the same part.
    const bool over = under == info->hwndTrack && (nonclient ? hit != HTCLIENT : hit == HTCLIENT);
    {
        std::lock_guard lock(user().mutex);
        const Window* w = find_window(info->hwndTrack);
        if (!w || w->thread != q.thread) {
            set_last_error(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (over) {
            // Requests for one window add up: asking for a leave and then for a hover keeps both.
            // A new window starts from no flags, and the part tracked is always the latest one
            // asked for.
            if (q.track != info->hwndTrack)
                q.track_flags = 0;
            q.track = info->hwndTrack;
            q.track_flags = (q.track_flags & ~TME_NONCLIENT) | kinds | (info->dwFlags & TME_NONCLIENT);
            if (kinds & TME_HOVER) {
                Uint hover = info->dwHoverTime;
                if (hover == HOVER_DEFAULT)
                    hover = 400;
                q.hover_due = clock::tick_peek_ms() + hover;
            }
            return 1;
        }
    }
    // Not over the window: the leave comes at once.
    if (kinds & TME_LEAVE)
        PostMessageW(info->hwndTrack, nonclient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    return 1;
}

// The caller must set cbSize first. Thread 0 means the foreground window's thread, or the calling
// thread if there is no foreground window.
Bool GetGUIThreadInfo(Dword thread, GuiThreadInfo* info) {
    if (!info || info->cbSize != sizeof(GuiThreadInfo)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(user().mutex);
    if (!thread) {
        const Window* fg = find_window(user().foreground);
        thread = fg ? fg->thread : self();
    }
    const Queue* q = queue_of(thread);
    if (!q) {
        set_last_error(ERROR_INVALID_THREAD_ID);
        return 0;
    }
    // Handles of windows that are gone are reported as null.
    auto live = [](Hwnd h) { return find_window(h) ? h : nullptr; };
    info->flags = q->gui_flags | (live(q->caret) && !q->caret_hidden ? GUI_CARETBLINKING : 0);
    info->hwndActive = live(q->active);
    info->hwndFocus = live(q->focus);
    info->hwndCapture = live(q->capture);
    info->hwndMenuOwner = live(q->menu_owner);
    info->hwndMoveSize = live(q->move_size);
    info->hwndCaret = live(q->caret);
    // Without a live caret window the rectangle is empty, whatever size the last caret had.
    info->rcCaret = info->hwndCaret ? q->caret_rect : Rect{};
    return 1;
}

// In milliseconds; double_click still accepts a second press exactly 500 ms after the first.
Uint GetDoubleClickTime() {
    return 500;
}

// Replaces any caret the thread had, as a queue holds one. The window must belong to the calling
// thread, and the bitmap is ignored.
Bool CreateCaret(Hwnd hwnd, Hbitmap, int width, int height) {
    Queue& q = own_queue();
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    if (!w || w->thread != q.thread) {
        set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    q.caret = hwnd;
    q.caret_rect = Rect{0, 0, width, height};
    // A new caret starts hidden, one ShowCaret away from being visible.
    q.caret_hidden = 1;
    log_event("caret create " + window_name(hwnd) + " " + std::to_string(width) + "x" +
              std::to_string(height));
    return 1;
}

Bool DestroyCaret() {
    Queue& q = own_queue();
    std::lock_guard lock(user().mutex);
    if (!find_window(q.caret))
        return 0;
    // Logged before the handle is cleared, since the name comes from it.
    log_event("caret destroy " + window_name(q.caret));
    q.caret = nullptr;
    return 1;
}

// Moves the rectangle and keeps its size: a 2x16 caret put at (10, 20) becomes (10, 20, 12, 36).
// Each successful call is logged, even if the position is unchanged.
Bool SetCaretPos(int x, int y) {
    Queue& q = own_queue();
    std::lock_guard lock(user().mutex);
    if (!find_window(q.caret))
        return 0;
    const int w = q.caret_rect.right - q.caret_rect.left, h = q.caret_rect.bottom - q.caret_rect.top;
    q.caret_rect = Rect{x, y, x + w, y + h};
    log_event("caret at " + window_name(q.caret) + " " + std::to_string(x) + "," + std::to_string(y));
    return 1;
}

Bool GetCaretPos(Point* point) {
    Queue& q = own_queue();
    std::lock_guard lock(user().mutex);
    if (!point || !find_window(q.caret))
        return 0;
    *point = Point{q.caret_rect.left, q.caret_rect.top};
    return 1;
}

namespace {

// Hiding nests: after CreateCaret and one HideCaret the count is 2, so it takes two ShowCaret
// calls to reach 0 and show the caret. A null hwnd means the thread's caret, whichever window has
// it; another window's handle fails.
Bool show_caret(Hwnd hwnd, bool show) {
    Queue& q = own_queue();
    std::lock_guard lock(user().mutex);
    if (!find_window(q.caret) || (hwnd && hwnd != q.caret))
        return 0;
    // Showing a visible caret succeeds without counting, so extra shows can't offset a later hide.
    if (show && q.caret_hidden == 0)
        return 1;
    const bool was_shown = q.caret_hidden == 0;
    q.caret_hidden += show ? -1 : 1;
    // Only a real change of visibility is logged, not each step of the count.
    if (was_shown != (q.caret_hidden == 0))
        log_event(std::string("caret ") + (show ? "show " : "hide ") + window_name(q.caret));
    return 1;
}

} // namespace

Bool ShowCaret(Hwnd hwnd) {
    return show_caret(hwnd, true);
}

Bool HideCaret(Hwnd hwnd) {
    return show_caret(hwnd, false);
}

Uint GetCaretBlinkTime() {
    return 530;
}

// Reads the state as of the last retrieved message. A key that is down gives a negative value and
// the low bit is the toggle, so down and toggled gives 0xFF81, or -127. A thread without a queue
// and a key out of range both read as 0.
int16_t GetKeyState(int vk) {
    std::lock_guard lock(user().mutex);
    const Queue* q = queue_of(self());
    if (!q || vk < 0 || vk > 255)
        return 0;
    const uint8_t k = q->keys[vk];
    return static_cast<int16_t>(((k & 0x80) ? 0xFF80 : 0) | (k & 1));
}

} // namespace plat::win
