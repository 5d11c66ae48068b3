// The window procedure of the toolkit's window classes: input messages become toolkit events, the
// system's notices become the window's callbacks, and default processing is adjusted where the
// toolkit draws its own frame.
#include "ui/native/window_driver.h"

#include "platform/win/gdi.h"
#include "platform/win/gesture.h"
#include "platform/win/ime.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"
#include "platform/win/winpos.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/native.h"
#include "ui/native/paint.h"

namespace win = plat::win;

namespace {

// Posted by the key handling of the event loop ahead of a key of its own; the key follows.
constexpr win::Uint kKeyAheadNotice = 0x7403;
// Handled in the procedure for a window placed inside a foreign parent. A zero lParam means the
// parent's whole client area is to be taken; otherwise lParam points to a request record with the
// rectangle.
constexpr win::Uint kSizeParentRequest = 0x0361;
// Tested against the translated key in KeyDown, which carries its modifiers in the same value as
// the key.
constexpr uint32_t kCtrlModifier = 0x2000000;
// Put into the key field of the query that SystemCommand sends for Alt+Space on a window with a
// custom frame.
constexpr uint32_t kAltSpaceQueryKey = 0x1B0000;
// These two get the same answer as WM_NCPAINT: for a top-level window with a custom frame the
// procedure returns 0, and default processing does not run.
constexpr win::Uint kCustomFrameActivate1 = 0x00AE;
constexpr win::Uint kCustomFrameActivate2 = 0x00AF;
// CS_INSERTCHAR and CS_NOMOVECARET: an interim character the input method shows in place.
constexpr win::Lparam kInsertWithoutCaretMove = 0x6000;

// The scan code of a Shift pressed with Ctrl, while no other key came between; 0 for none.
unsigned pending_ctrl_shift = 0;
// The type of the last translated gesture event that was not an ending one. GestureMessage needs
// it when the closing message translates to no type of its own.
uint32_t gesture_in_progress = UI_EVENT_NONE;

// Null for a handle that has no toolkit object. The procedure also runs for such handles, so
// callers test the result before they use it.
uiNativeWindow* ObjectOf(win::Hwnd hwnd) {
    uiNativeWindow* window = nullptr;
    return _uint_window_from_handle(hwnd, &window) != 0 ? window : nullptr;
}

// A counted reference for the time a message is handled: a handler may release the window, and
// the procedure still reads it afterwards.
class WindowHold {
public:
    // Null is accepted because the procedure makes its hold before it knows whether the handle has
    // an object.
    explicit WindowHold(uiNativeWindow* window) : window_(window) {
        if (window_ != nullptr) {
            _uint_window_ref(window_);
        }
    }
    ~WindowHold() {
        if (window_ != nullptr) {
            _uint_window_unref(window_);
        }
    }
    // A copy would release the same reference a second time, so copying is ruled out.
    WindowHold(const WindowHold&) = delete;
    WindowHold& operator=(const WindowHold&) = delete;

private:
    uiNativeWindow* window_;
};

// The request's record is read only from a frame of this process's own.
bool SameProcess(win::Hwnd frame, win::Hwnd own) {
    win::Dword frame_process = 0;
    win::Dword own_process = 0;
    win::GetWindowThreadProcessId(frame, &frame_process);
    win::GetWindowThreadProcessId(own, &own_process);
    return frame_process == own_process;
}

// Tests only the child style bit, so an owned popup counts as top-level even though GetParent
// returns its owner.
bool IsTopLevel(win::Hwnd hwnd) {
    return (win::Dword(win::GetWindowLongPtrW(hwnd, win::GWL_STYLE)) & win::WS_CHILD) == 0;
}

// Packs the message parameters for the shared translation. False means the event's type stayed
// UI_EVENT_NONE; other fields may still be filled in, and GestureMessage reads the phase and the
// window in that case.
bool Translate(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp, uiEvent* event) {
    win::Msg m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wp;
    m.lParam = lp;
    _uint_event_input_source(&m, event);
    return event->type != UI_EVENT_NONE;
}

// Runs one notification callback, chosen by member pointer, under a reference of its own. Callers
// store the new state before they come here, so a callback that causes another message meets the
// updated fields.
void Call(uiNativeWindow* window, uiWindowNotify uiWindowCallbacks::*which) {
    _uint_window_ref(window);
    (window->callbacks.*which)(window);
    _uint_window_unref(window);
}

// Reached from WM_NCACTIVATE and from the posted activation notice. The active flag makes the
// second of the two a no-op, so one activation gives one callback.
void Activate(uiNativeWindow* window) {
    if (window->hidden == 0 && window->active == 0) {
        window->active = 1;
        Call(window, &uiWindowCallbacks::activated);
    }
}

// The capture of a blocked window is cancelled even if the window was already inactive; the
// callback runs only on a real change.
void Deactivate(uiNativeWindow* window) {
    if (window->blocked != 0) {
        _uint_window_cancel_capture(window);
    }
    if (window->active != 0) {
        window->active = 0;
        Call(window, &uiWindowCallbacks::deactivated);
    }
}

// Takes the default answer first, then finds the toolkit window concerned, asks it whether the
// click may pass, and turns the answer into its "eat" form if not. An activating answer also posts
// a notice that ActivationNotice handles later.
win::Lresult MouseActivate(win::Hwnd hwnd, win::Wparam wp, win::Lparam lp) {
    win::Lresult result = win::DefWindowProcW(hwnd, win::WM_MOUSEACTIVATE, wp, lp);
    uiNativeWindow* target = nullptr;
    win::Hwnd at = hwnd;
    // Walks outward and stops at the first top-level window, so it does not step from a popup to
    // its owner. The target ends up as the outermost toolkit window on the way, while "at" is the
    // top-level window itself, which may be foreign.
    for (; at != nullptr; at = win::GetParent(at)) {
        if (uiNativeWindow* object = ObjectOf(at); object != nullptr) {
            target = object;
        }
        if (IsTopLevel(at)) {
            break;
        }
    }
    if (target == nullptr) {
        return result;
    }
    // Only a click into a window outside the foreground is put to the query callback. In the
    // foreground window the click is not in doubt.
    if (at != win::GetForegroundWindow()) {
        const win::Dword pos = win::GetMessagePos();
        // Each half is a signed 16-bit screen coordinate. Without the int16_t cast, 0xFFF6 on a
        // monitor left of the primary one would read as 65526 instead of -10.
        win::Point point{int16_t(pos & 0xFFFF), int16_t(pos >> 16)};
        win::ScreenToClient(target->hwnd, &point);
        uiEvent event;
        // The casts to 16 bits keep a negative x out of the y half: the point (-1, 5) packs to
        // 0x0005FFFF.
        const auto packed = win::Lparam((uint32_t(uint16_t(point.y)) << 16) | uint16_t(point.x));
        // The high word of lParam is the mouse message that caused the activation, so the callback
        // sees the click as the event it would become.
        if (Translate(target->hwnd, win::Uint((uint32_t(lp) >> 16) & 0xFFFF), 0, packed, &event)) {
            target->callbacks.query(&event);
            // The callback refuses the click by clearing the event's type. The window is then
            // activated or not as before, but the click itself is discarded. Answers that already
            // eat the click stay as they are.
            if (event.type == UI_EVENT_NONE) {
                result = result == win::MA_ACTIVATE     ? win::MA_ACTIVATEANDEAT
                         : result == win::MA_NOACTIVATE ? win::MA_NOACTIVATEANDEAT
                                                        : result;
            }
        }
    }
    if (result == win::MA_ACTIVATE || result == win::MA_ACTIVATEANDEAT) {
        // Posted rather than sent, so that it is handled after the activation now under way. The
        // low word 1 marks an activation by mouse; the high word tells whether the window is
        // iconic.
        win::PostMessageW(target->hwnd, UI_WM_ACTIVATION_NOTICE,
                          1 | (win::IsIconic(target->hwnd) != 0 ? 0x10000 : 0), 0);
    }
    return result;
}

// Only the low word of wParam is read: 0 deactivates, other values activate if the window still
// qualifies.
void ActivationNotice(uiNativeWindow* window, win::Wparam wp) {
    if ((wp & 0xFFFF) == 0) {
        Deactivate(window);
        return;
    }
    // The notice was posted earlier, so the foreground may have changed since. A window that is
    // hidden or no longer under the foreground root is left alone.
    if (window->hidden != 0 || win::GetAncestor(window->hwnd, win::GA_ROOT) != win::GetForegroundWindow()) {
        return;
    }
    // Inside a foreign parent the active flag may still be set from before. Clearing it makes
    // Activate run the callback again for this click.
    if ((wp & 0xFFFF) == 1 && window->foreign_parent != nullptr) {
        window->active = 0;
    }
    Activate(window);
}

// Turns the size kind into state callbacks. Restoring is told before maximizing, and both can come
// from one message: an iconified window that returns as maximized gives deiconified, then
// maximized.
void Size(uiNativeWindow* window, win::Wparam kind) {
    if ((kind == win::SIZE_RESTORED || kind == win::SIZE_MAXIMIZED) && window->iconified_state == 1) {
        window->iconified_state = 0;
        Call(window, &uiWindowCallbacks::deiconified);
    }
    // A full-screen window or one the layer is placing keeps its recorded maximized state here;
    // the iconified state is still followed.
    if (window->fullscreen == 0 && (window->flags & UI_WIN_PLACING) == 0) {
        if (kind == win::SIZE_MAXIMIZED && window->maximized_state == 0) {
            window->maximized_state = 1;
            Call(window, &uiWindowCallbacks::maximized);
            return;
        }
        if (kind == win::SIZE_RESTORED && window->maximized_state == 1) {
            window->maximized_state = 0;
            Call(window, &uiWindowCallbacks::unmaximized);
            return;
        }
    }
    if (kind == win::SIZE_MINIMIZED && window->iconified_state == 0) {
        window->iconified_state = 1;
        Call(window, &uiWindowCallbacks::iconified);
    }
}

// The window's shape in window coordinates: its region, else its client rectangle.
win::Hrgn CurrentShape(win::Hwnd hwnd, int* kind) {
    // The region returned belongs to the caller, who must delete it.
    win::Hrgn shape = win::CreateRectRgn(0, 0, 0, 0);
    *kind = win::GetWindowRgn(hwnd, shape);
    // GetWindowRgn reports an error when no region was set. The client rectangle starts at 0,0 and
    // stands in for the window's shape, which fits a custom frame whose whole window is client
    // area.
    if (*kind == win::ERROR_REGION) {
        win::Rect client;
        win::GetClientRect(hwnd, &client);
        win::SetRectRgn(shape, client.left, client.top, client.right, client.bottom);
        *kind = win::SIMPLEREGION;
    }
    return shape;
}

// After a reshaped custom frame: what the old shape covered and the new one no longer does shows
// the desktop again, what the new one covers beyond the old is the window's to paint.
void FollowShape(win::Hwnd hwnd, win::Hrgn old_shape) {
    int kind = 0;
    win::Hrgn shape = CurrentShape(hwnd, &kind);
    win::Rect outer;
    win::GetWindowRect(hwnd, &outer);
    // The window's rectangle moved to its own origin, to match the shapes: a window from 100,50 to
    // 500,350 gives 0,0 to 400,300.
    win::Hrgn bounds = win::CreateRectRgn(0, 0, outer.right - outer.left, outer.bottom - outer.top);
    win::Hrgn part = win::CreateRectRgn(0, 0, 0, 0);
    // The order of the tests matters, because the second combination works on the region the first
    // one left in part. The desktop is redrawn only when the new shape is made of several
    // rectangles, and only within the window's present bounds.
    if (kind == win::COMPLEXREGION &&
        win::CombineRgn(part, old_shape, shape, win::RGN_DIFF) != win::NULLREGION &&
        win::CombineRgn(part, part, bounds, win::RGN_AND) != win::NULLREGION) {
        // RedrawWindow without a window works on the desktop, so the part has to go from window to
        // screen coordinates first.
        win::OffsetRgn(part, outer.left, outer.top);
        // The windows lying underneath are children of the desktop, hence RDW_ALLCHILDREN: without
        // it they would not repaint what the old shape had covered.
        win::RedrawWindow(nullptr, nullptr, part,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_FRAME);
    }
    if (win::CombineRgn(part, shape, old_shape, win::RGN_DIFF) != win::NULLREGION &&
        win::CombineRgn(part, part, bounds, win::RGN_AND) != win::NULLREGION) {
        // No erase is asked for, since the procedure answers WM_ERASEBKGND without drawing
        // anything.
        win::InvalidateRgn(hwnd, part, 0);
    }
    // Only the regions made here are deleted; old_shape stays with the caller.
    win::DeleteObject(part);
    win::DeleteObject(bounds);
    win::DeleteObject(shape);
}

// The system's maximized state taken as the window's; its callback is told unless the layer itself is
// placing the window.
void _uint_window_note_maximized(uiNativeWindow* window, uint32_t zoomed) {
    window->maximized_state = zoomed;
    if ((window->flags & UI_WIN_PLACING) == 0) {
        Call(window, zoomed != 0 ? &uiWindowCallbacks::maximized : &uiWindowCallbacks::unmaximized);
    }
}

// The rectangle and state of a visible top-level window after the system placed it. Returns the
// shape it had before, when it is to be followed (the caller's to delete), else null.
win::Hrgn PositionChanged(uiNativeWindow* window, const win::WindowPos* pos) {
    // A working copy of the flags, corrected below where the system's "no size" or "no move" does
    // not decide what the layer has to record.
    win::Uint f = pos->flags;
    // The coordinates of an iconic window are not its real place. Masking both changes keeps them
    // out of the recorded and the normal rectangle.
    if (win::IsIconic(window->hwnd) != 0) {
        f |= win::SWP_NOSIZE | win::SWP_NOMOVE;
    } else {
        // Default processing sends WM_SIZE only after this message, so the restore is usually
        // noticed here first. Clearing the state keeps Size from telling it twice.
        if (window->iconified_state == 1) {
            window->iconified_state = 0;
            Call(window, &uiWindowCallbacks::deiconified);
        }
        // The state is known before the rectangle is taken, so that a maximized one is never the normal.
        const uint32_t zoomed = win::IsZoomed(window->hwnd) != 0 ? 1 : 0;
        if (window->fullscreen == 0 && window->maximized_state != zoomed) {
            _uint_window_note_maximized(window, zoomed);
            // After a change of the maximized state the rectangle is read again, even if the
            // system reported no new size.
            f &= ~win::SWP_NOSIZE;
        }
        // While the layer places the window, a move is also checked for a new size.
        if ((window->flags & UI_WIN_PLACING) != 0 && (f & win::SWP_NOMOVE) == 0) {
            f &= ~win::SWP_NOSIZE;
        }
    }
    const bool moved = (f & win::SWP_NOMOVE) == 0;
    const bool sized = (f & win::SWP_NOSIZE) == 0;
    win::Hrgn old_shape = nullptr;
    const bool layered =
        (win::Dword(win::GetWindowLongPtrW(window->hwnd, win::GWL_EXSTYLE)) & win::WS_EX_LAYERED) != 0;
    // The old shape is taken before the callback at the end of this function, which may give the
    // window a new region. FollowShape then compares the two. Layered windows are left out.
    if ((window->flags & UI_WIN_CUSTOM_FRAME) != 0 && (sized || (f & win::SWP_FRAMECHANGED) != 0) &&
        !layered) {
        int kind = 0;
        old_shape = CurrentShape(window->hwnd, &kind);
    }
    if (!moved && !sized) {
        return old_shape;
    }
    // What is recorded is the client area, with its origin in screen coordinates, not the outer
    // rectangle in pos.
    win::Rect client;
    win::GetClientRect(window->hwnd, &client);
    win::Point origin{0, 0};
    win::ClientToScreen(window->hwnd, &origin);
    const bool position_changed = origin.x != window->x || origin.y != window->y;
    const bool size_changed = client.right != window->width || client.bottom != window->height;
    // The system also reports placements that change nothing. These end here without a callback.
    if (!position_changed && !size_changed) {
        return old_shape;
    }
    window->x = origin.x;
    window->y = origin.y;
    window->width = client.right;
    window->height = client.bottom;
    // The normal rectangle follows only while the window is neither maximized nor full screen, so
    // it keeps the last ordinary place through both states.
    if (window->maximized_state == 0 && window->fullscreen == 0) {
        window->normal_x = window->x;
        window->normal_y = window->y;
        window->normal_width = window->width;
        window->normal_height = window->height;
    }
    // The owner proxy gets the outer rectangle from pos, not the client area. The corrected flags
    // decide whether it moves, resizes or both; it is neither activated nor restacked.
    if (window->owner_proxy != nullptr) {
        win::SetWindowPos(window->owner_proxy, nullptr, pos->x, pos->y, pos->cx, pos->cy,
                          win::SWP_NOACTIVATE | win::SWP_NOZORDER |
                              (f & (win::SWP_NOSIZE | win::SWP_NOMOVE)));
    }
    // One callback for the whole change: configured if the size differs, even if the window also
    // moved, and moved for a change of position alone.
    Call(window, size_changed ? &uiWindowCallbacks::configured : &uiWindowCallbacks::moved);
    return old_shape;
}

// The event loop does not run during the system's move or size loop: queued actions run here.
void RunQueuedActions() {
    // Goes on as long as an action ran or the count fell. With 3 pending, a run that leaves 2
    // continues; if the next call runs nothing and still leaves 2, the loop stops rather than spin
    // on actions that cannot run now.
    for (int pending = _ui_krn_actions_pending(); pending > 0;) {
        const int ran = _ui_krn_process_queued_action();
        const int left = _ui_krn_actions_pending();
        if (ran == 0 && left >= pending) {
            break;
        }
        pending = left;
    }
}

void Paint(uiNativeWindow* window) {
    // The expose handler may destroy the window: the paint ends on the handle it began on.
    const win::Hwnd hwnd = window->hwnd;
    // The update region is copied before the paint begins, because BeginPaint validates the window
    // and the region would then be empty.
    win::Hrgn update = win::CreateRectRgn(0, 0, 0, 0);
    win::GetUpdateRgn(hwnd, update, 0);
    uiPaint paint;
    uiGC gc;
    // A result other than 0 means that no paint was begun, so there is nothing to end and only the
    // region is released.
    if (_ui_gfx_begin_paint(hwnd, &paint, &gc) != 0) {
        win::DeleteObject(update);
        return;
    }
    // The context's own region is kept aside, combined into the update region while the handler
    // draws, and put back before the paint ends.
    win::Hrgn former = gc.region;
    if (former != nullptr) {
        _ui_gfx_combine_region(&update, update, former, 2);
    }
    // Child windows paint themselves, even where this window does not clip them.
    _ui_gfx_region_exclude_children(&update, hwnd);
    gc.region = update;
    _ui_gfx_set_clip_region(&gc, update, 2);
    uiEvent event;
    event.type = UI_EVENT_EXPOSE;
    event.window = window;
    event.gc = &gc;
    event.x = paint.rcPaint.left;
    event.y = paint.rcPaint.top;
    _uint_dispatch_event(&event);
    // Must come before the two calls below: the context would otherwise still refer to the update
    // region that is deleted here.
    gc.region = former;
    _ui_gfx_end_paint(hwnd, &paint, &gc);
    win::DeleteObject(update);
}

// After a handled key press the window without text input drops the key's character message.
void DropCharacter(win::Hwnd hwnd, win::Uint message) {
    // A plain key press yields WM_CHAR, one with Alt yields WM_SYSCHAR; the character has to be
    // looked for under the matching message.
    const win::Uint character = message == win::WM_KEYDOWN ? win::WM_CHAR : win::WM_SYSCHAR;
    // Looks up to eight times without waiting. The first message removed ends the search, and
    // finding none is an ordinary outcome.
    for (int attempt = 0; attempt < 8; ++attempt) {
        win::Msg dropped;
        if (win::PeekMessageW(&dropped, hwnd, character, character,
                              win::PM_REMOVE | win::PM_QS_INPUT | win::PM_QS_POSTMESSAGE) != 0) {
            return;
        }
    }
}

// Holds the window a key came to and the keyboard-grab window the dispatch hands the key to
// instead, while the caller reads the event's window after the dispatch: the key may end the grab
// and release the grab window.
class KeyTargets {
public:
    // The grab window is read now because the dispatch may clear it. There may be none, but the
    // window the key came to must not be null.
    explicit KeyTargets(uiNativeWindow* window) : window_(window), grab_(_uint_get_keyboard_grab_window()) {
        _uint_window_ref(window_);
        if (grab_ != nullptr) {
            _uint_window_ref(grab_);
        }
    }
    ~KeyTargets() {
        if (grab_ != nullptr) {
            _uint_window_unref(grab_);
        }
        _uint_window_unref(window_);
    }
    KeyTargets(const KeyTargets&) = delete;
    KeyTargets& operator=(const KeyTargets&) = delete;

private:
    uiNativeWindow* window_;
    uiNativeWindow* grab_;
};

// Dispatches a key press, remembers a Shift pressed with Ctrl for KeyUp, and drops the character
// of a key pressed without text input. Default processing follows in every case, so system keys
// such as Alt+F4 keep working.
win::Lresult KeyDown(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    uiEvent event;
    if (!Translate(hwnd, message, wp, lp, &event)) {
        pending_ctrl_shift = 0;
        return win::DefWindowProcW(hwnd, message, wp, lp);
    }
    if (message == win::WM_KEYDOWN && wp == win::VK_SHIFT && (event.key & kCtrlModifier) != 0) {
        // Bits 16 to 23 of lParam hold the scan code, which tells the left Shift from the right
        // one; the virtual key is the same for both.
        pending_ctrl_shift = (uint32_t(lp) >> 16) & 0xFF;
    } else {
        pending_ctrl_shift = 0;
    }
    // Read before the dispatch, since the handler may switch text input on or off or change the
    // event's window.
    const bool had_text_input = (event.window->flags & UI_WIN_TEXT_INPUT) != 0;
    const uint32_t key = event.key;
    {
        // The hold covers the reads of event.window after the dispatch and ends with this block.
        const KeyTargets held(event.window);
        _uint_dispatch_event(&event);
        // The character is dropped only if text input was off both before and after the key. A key
        // whose handler turns text input on therefore keeps its character.
        if (!had_text_input && key != 0 && event.window != nullptr &&
            (event.window->flags & UI_WIN_TEXT_INPUT) == 0) {
            DropCharacter(hwnd, message);
        }
    }
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

// Dispatches the release and, for Ctrl+Shift pressed alone, a second event. Pressing Ctrl, then
// Shift, and releasing Shift first gives it. If Ctrl is released first, that release clears the
// pending scan code and the later Shift release gives nothing.
win::Lresult KeyUp(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    uiEvent event;
    if (Translate(hwnd, message, wp, lp, &event)) {
        const KeyTargets held(event.window);
        _uint_dispatch_event(&event);
        const unsigned scan = (uint32_t(lp) >> 16) & 0xFF;
        if (message == win::WM_KEYUP && pending_ctrl_shift != 0 && pending_ctrl_shift == scan) {
            // The scan code of the right Shift is looked up in the thread's keyboard layout. The
            // flag is 1 for the right key and 0 for the left.
            const win::Uint right =
                win::MapVirtualKeyExW(win::VK_RSHIFT, win::MAPVK_VK_TO_VSC, win::GetKeyboardLayout(0));
            event.type = UI_EVENT_TEXT;
            event.kind = UI_TEXT_CTRL_SHIFT;
            event.data.flag = scan == right ? 1 : 0;
            _uint_dispatch_event(&event);
        }
    }
    // Cleared after any release, translated or not, so that a stale Shift cannot match a later
    // one.
    pending_ctrl_shift = 0;
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

// Wraps the system's move and size loops in start and end callbacks and decides which menu
// commands get default processing. DefWindowProcW returns from a move or size command only when
// its loop has ended.
win::Lresult SystemCommand(uiNativeWindow* window, win::Hwnd hwnd, win::Wparam wp, win::Lparam lp) {
    // The system uses the low four bits of its own commands: 0xF001 and 0xF008 both become
    // SC_SIZE. Commands below 0xF000 are compared whole.
    const win::Wparam command = wp >= 0xF000 ? (wp & ~win::Wparam(0xF)) : wp;
    if (command == win::SC_SIZE) {
        // Indexed by the low bits of the command, giving edges numbered row by row from 1 at the
        // top left to 9 at the bottom right. 0xF001 gives 4, the left edge; 0xF003 gives 2, the
        // top. Entry 0, a size command without an edge, gives 9. HitTest uses the same numbering.
        static constexpr int kEdges[8] = {9, 4, 6, 2, 1, 3, 8, 7};
        window->moving = 0;
        window->size_edge = kEdges[wp & 0x7];
        // The table index uses only three bits, so 8 to 15 would wrap around. They are all set to
        // the bottom right corner, which is what 8 stands for.
        if ((wp & 0xF) > 7) {
            window->size_edge = 9;
        }
        Call(window, &uiWindowCallbacks::size_start);
        // Handlers run inside the loop and may release or destroy the window. The reference keeps
        // the object readable afterwards, and its handle shows whether the window still exists.
        _uint_window_ref(window);
        const win::Lresult result = win::DefWindowProcW(hwnd, win::WM_SYSCOMMAND, wp, lp);
        // size_end is called only if the edge is still set; an edge cleared during the loop
        // suppresses it. PositionChanging reads the same field while the loop runs.
        if (window->hwnd != nullptr && window->size_edge != 0) {
            window->callbacks.size_end(window);
        }
        window->moving = 0;
        window->size_edge = 0;
        _uint_window_unref(window);
        return result;
    }
    if (command == win::SC_MOVE) {
        // The moving flag and the size edge exclude each other. As with sizing, a flag cleared
        // during the loop suppresses the end callback.
        window->moving = 1;
        window->size_edge = 0;
        Call(window, &uiWindowCallbacks::move_start);
        _uint_window_ref(window);
        const win::Lresult result = win::DefWindowProcW(hwnd, win::WM_SYSCOMMAND, wp, lp);
        if (window->hwnd != nullptr && window->moving != 0) {
            window->callbacks.move_end(window);
        }
        window->moving = 0;
        window->size_edge = 0;
        _uint_window_unref(window);
        return result;
    }
    if (command == win::SC_KEYMENU) {
        // lParam holds the character pressed with Alt. Anything but a space ends here, so the
        // system does not look for a menu bar entry to open.
        if ((lp & 0xFFFF) != u' ') {
            return 0;
        }
        // Without a capture, a custom-frame window gets Alt+Space as a key query instead of the
        // system menu. What the callback leaves in the query is not read.
        if (win::GetCapture() == nullptr && (window->flags & UI_WIN_CUSTOM_FRAME) != 0) {
            uiEvent query;
            query.type = UI_EVENT_KEY_PRESS;
            query.window = window;
            query.time = uint32_t(win::GetMessageTime());
            query.key = kAltSpaceQueryKey;
            window->callbacks.query(&query);
            return 0;
        }
        return win::DefWindowProcW(hwnd, win::WM_SYSCOMMAND, wp, lp);
    }
    if (command == UI_SC_CONTEXTHELP) {
        Call(window, &uiWindowCallbacks::context_help);
        return 1;
    }
    return win::DefWindowProcW(hwnd, win::WM_SYSCOMMAND, wp, lp);
}

// Phase 3 counts as the end of a gesture. Translated gestures are dispatched and answered with 0;
// untranslated ones go on to default processing.
win::Lresult GestureMessage(win::Hwnd hwnd, win::Wparam wp, win::Lparam lp) {
    uiEvent event;
    Translate(hwnd, win::WM_GESTURE, wp, lp, &event);
    if (event.type == UI_EVENT_NONE) {
        // An end without a type of its own is dispatched under the remembered type, so a handler
        // that saw the gesture begin also sees it finish. The memory is cleared first, so a nested
        // message does not end it again.
        if (event.phase == 3 && gesture_in_progress != UI_EVENT_NONE && event.window != nullptr) {
            event.type = gesture_in_progress;
            gesture_in_progress = UI_EVENT_NONE;
            _uint_dispatch_event(&event);
        }
        return win::DefWindowProcW(hwnd, win::WM_GESTURE, wp, lp);
    }
    gesture_in_progress = event.phase == 3 ? UI_EVENT_NONE : event.type;
    _uint_dispatch_event(&event);
    return 0;
}

// The capture window met during the window's own move or size loop, taken back when the loop ends.
win::Hwnd capture_handover = nullptr;

bool IsCustomFrame(const uiNativeWindow* window) {
    return (window->flags & UI_WIN_CUSTOM_FRAME) != 0;
}

// Null and foreign handles give false, and so does a toolkit window that belongs to another
// thread.
bool IsOwnToolkitWindow(win::Hwnd hwnd) {
    return hwnd != nullptr && ObjectOf(hwnd) != nullptr &&
           win::GetWindowThreadProcessId(hwnd, nullptr) == win::GetCurrentThreadId();
}

// The nearest monitor is asked for, so a window lying outside all screens still gets one.
win::MonitorInfo MonitorOf(win::Hwnd hwnd) {
    win::MonitorInfo info;
    win::GetMonitorInfoW(win::MonitorFromWindow(hwnd, win::MONITOR_DEFAULTTONEAREST), &info);
    return info;
}

// A foreign modal window disables the toolkit's windows with the owner it disables.
void Enable(uiNativeWindow* window, win::Hwnd hwnd, win::Wparam enabled) {
    // With this flag set the notice is not passed on. Otherwise a WM_ENABLE arriving meanwhile
    // would start the walk over all top-level windows again.
    if ((window->flags & UI_WIN_ENABLING) != 0) {
        return;
    }
    for (uiNativeWindow* at = _uint_window_first(0, 1); at != nullptr; at = _uint_window_next(at, 0, 1)) {
        if (at->hwnd != nullptr && IsTopLevel(at->hwnd)) {
            at->modal_disabled = enabled != 0 ? 0 : 1;
            _uint_window_driver()->set_sensitive(at);
        }
    }
    // The system does not give the focus back to a window that is enabled again. If this window is
    // active but the focus is outside it, it is fetched back here, or keys would not reach it.
    if (enabled != 0 && win::GetActiveWindow() == hwnd &&
        _uint_top_level_ancestor(win::GetFocus()) != hwnd) {
        win::SetFocus(hwnd);
    }
}

// The default processing without the visible bit, so that the system paints no caption.
win::Lresult CaptionQuietly(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    // The bit is changed directly in the style, which does not hide the window. The default
    // handler still stores the text or icon; it only finds nothing visible to redraw.
    const auto style = win::Dword(win::GetWindowLongPtrW(hwnd, win::GWL_STYLE));
    win::SetWindowLongPtrW(hwnd, win::GWL_STYLE, intptr_t(style & ~win::WS_VISIBLE));
    const win::Lresult result = win::DefWindowProcW(hwnd, message, wp, lp);
    win::SetWindowLongPtrW(hwnd, win::GWL_STYLE, intptr_t(style));
    return result;
}

// Follows the whole chain of owners, so indirect ownership counts as well. A window is not its own
// owner.
bool OwnedBy(win::Hwnd hwnd, win::Hwnd owner) {
    for (win::Hwnd at = win::GetWindow(hwnd, win::GW_OWNER); at != nullptr; at = win::GetWindow(at, win::GW_OWNER)) {
        if (at == owner) {
            return true;
        }
    }
    return false;
}

// Keeps the system's z-order of the toolkit's top-level windows that of the stacking list.
void PositionChanging(uiNativeWindow* window, win::Hwnd hwnd, win::WindowPos* pos) {
    if (window == nullptr) {
        return;
    }
    // Edges 6, 8 and 9 (right, bottom and bottom right) leave the top left corner in place, so the
    // old pixels can be reused. With another edge, such as 4 for the left, the origin moves and
    // copied content would jump before it is repainted.
    const int edge = window->size_edge;
    if ((pos->flags & win::SWP_NOSIZE) == 0 && edge != 0 && edge != 6 && edge != 8 && edge != 9) {
        pos->flags |= win::SWP_NOCOPYBITS;
    }
    // Stacking matters only for top-level windows that are visible or are being shown by this very
    // change.
    if ((pos->flags & win::SWP_NOZORDER) != 0 || !IsTopLevel(hwnd) ||
        (win::IsWindowVisible(hwnd) == 0 && (pos->flags & win::SWP_SHOWWINDOW) == 0)) {
        return;
    }
    // While the layer sets the focus, the activation must not raise the window, so the z-order is
    // left as it is.
    if ((window->flags & UI_WIN_FOCUSING) != 0 && (pos->flags & win::SWP_NOACTIVATE) == 0) {
        pos->flags |= win::SWP_NOZORDER;
        return;
    }
    const bool topmost =
        (win::Dword(win::GetWindowLongPtrW(hwnd, win::GWL_EXSTYLE)) & win::WS_EX_TOPMOST) != 0;
    uiNativeWindow* nearest = _uint_window_above(window, 0, 1);
    uiNativeWindow* start = nullptr;
    // A window that is not topmost and has a neighbour above it in the stacking list is tied to
    // that neighbour, whatever the system asked for. With A listed above B, a click that would
    // bring B to the top puts it directly below A instead.
    if (!topmost && nearest != nullptr && nearest->hwnd != nullptr) {
        start = nearest;
    } else if (IsOwnToolkitWindow(pos->hwndInsertAfter)) {
        start = topmost ? window : nearest;
    } else {
        // With no such neighbour, and a request that does not name one of this thread's toolkit
        // windows, the system's choice stands.
        return;
    }
    // Used if no window above qualifies: the moving window then goes to the top of its group.
    win::Hwnd after = win::HWND_TOP;
    // Climbs the stacking list to the first usable window. Topmost windows are passed over,
    // because inserting an ordinary window behind one would not express the order among the
    // ordinary ones.
    for (uiNativeWindow* at = start; at != nullptr; at = _uint_window_above(at, 0, 1)) {
        const win::Hwnd top = _uint_window_native_top(at);
        // Windows the moving one owns go with it, so they cannot be what it goes below.
        if (top != nullptr && !OwnedBy(top, hwnd) &&
            (win::Dword(win::GetWindowLongPtrW(top, win::GWL_EXSTYLE)) & win::WS_EX_TOPMOST) == 0) {
            after = top;
            break;
        }
    }
    pos->hwndInsertAfter = after;
}

// The first rectangle comes in as the window's proposed rectangle and goes out as its client area.
// With wParam set it is the first of three in a record; otherwise lParam points to it directly.
win::Lresult CalcSize(uiNativeWindow* window, win::Hwnd hwnd, win::Wparam wp, win::Lparam lp) {
    auto* first = wp != 0 ? &reinterpret_cast<win::NcCalcSizeParams*>(lp)->rgrc[0] : reinterpret_cast<win::Rect*>(lp);
    const bool placing = (window->flags & UI_WIN_PLACING) != 0;
    if (window->fullscreen != 0 && !placing) {
        const win::Lresult result = win::DefWindowProcW(hwnd, win::WM_NCCALCSIZE, wp, lp);
        const win::MonitorInfo monitor = MonitorOf(hwnd);
        if (IsCustomFrame(window)) {
            *first = monitor.rcMonitor;
        } else {
            // With a system frame the client area is only stretched down to the monitor's edge. A
            // client bottom of 1072 on a monitor ending at 1080 gives 8, and the second rectangle
            // is moved by the same 8.
            const int moved = monitor.rcMonitor.bottom - first->bottom;
            first->bottom = monitor.rcMonitor.bottom;
            if (wp != 0) {
                reinterpret_cast<win::NcCalcSizeParams*>(lp)->rgrc[1].bottom += moved;
            }
        }
        return result;
    }
    if (!IsCustomFrame(window)) {
        return win::DefWindowProcW(hwnd, win::WM_NCCALCSIZE, wp, lp);
    }
    const bool maximized = win::IsZoomed(hwnd) != 0;
    if (!maximized && !placing) {
        return 0; // the whole window is client area
    }
    // A maximized system window reaches past the screen by its border. Cutting the client area to
    // the work area keeps the content on screen and off the taskbar. While the layer is placing
    // the window, the whole monitor is used.
    const win::Lresult result = win::DefWindowProcW(hwnd, win::WM_NCCALCSIZE, wp, lp);
    const win::MonitorInfo monitor = MonitorOf(hwnd);
    *first = placing ? monitor.rcMonitor : monitor.rcWork;
    return result;
}

// Asks the query callback first, then reduces the hit to what the window's resizing flags permit.
// The system reads the answer both for the cursor and for what a press there starts.
win::Lresult HitTest(uiNativeWindow* window, win::Hwnd hwnd, win::Wparam wp, win::Lparam lp) {
    win::Point at{int16_t(lp & 0xFFFF), int16_t((lp >> 16) & 0xFFFF)};
    win::ScreenToClient(hwnd, &at);
    uiEvent query;
    query.type = UI_EVENT_MOTION;
    query.window = window;
    query.x = at.x;
    query.y = at.y;
    // Set to 0 so that a callback that does not answer means "client area". The answer is used
    // only for a custom frame.
    query.direction = 0;
    window->callbacks.query(&query);
    win::Lresult hit = win::HTCLIENT;
    if (IsCustomFrame(window)) {
        // Indexed by the edge number, 1 to 9 row by row from the top left; 0 and the middle, 5,
        // are client area. An answer outside 0 to 9 is taken as client area too.
        static constexpr int kByEdge[10] = {win::HTCLIENT,  win::HTTOPLEFT, win::HTTOP,         win::HTTOPRIGHT,
                                            win::HTLEFT,    win::HTCLIENT,  win::HTRIGHT,       win::HTBOTTOMLEFT,
                                            win::HTBOTTOM, win::HTBOTTOMRIGHT};
        hit = query.direction >= 0 && query.direction <= 9 ? kByEdge[query.direction] : win::HTCLIENT;
    } else {
        hit = win::DefWindowProcW(hwnd, win::WM_NCHITTEST, wp, lp);
    }
    const uint32_t resizable = window->flags & (UI_WIN_WIDTH_RESIZABLE | UI_WIN_HEIGHT_RESIZABLE);
    if (resizable == 0 || window->maximized_state != 0 || window->fullscreen != 0) {
        // The size codes form one run from HTLEFT to HTBORDER, with HTSIZE apart from it. Reported
        // as caption, they can no longer start a resize.
        if (hit == win::HTSIZE || (hit >= win::HTLEFT && hit <= win::HTBORDER)) {
            hit = win::HTCAPTION;
        }
        return hit;
    }
    // Only the height may change: the sides become caption, and a corner keeps its vertical half,
    // so HTTOPLEFT becomes HTTOP.
    if ((resizable & UI_WIN_WIDTH_RESIZABLE) == 0) {
        switch (hit) {
        case win::HTLEFT:
        case win::HTRIGHT:
            return win::HTCAPTION;
        case win::HTTOPLEFT:
        case win::HTTOPRIGHT:
            return win::HTTOP;
        case win::HTBOTTOMLEFT:
        case win::HTBOTTOMRIGHT:
            return win::HTBOTTOM;
        default:
            return hit;
        }
    }
    // The mirrored case with a fixed height: top and bottom become caption, and HTTOPLEFT becomes
    // HTLEFT.
    if ((resizable & UI_WIN_HEIGHT_RESIZABLE) == 0) {
        switch (hit) {
        case win::HTTOP:
        case win::HTBOTTOM:
            return win::HTCAPTION;
        case win::HTTOPLEFT:
        case win::HTBOTTOMLEFT:
            return win::HTLEFT;
        case win::HTTOPRIGHT:
        case win::HTBOTTOMRIGHT:
            return win::HTRIGHT;
        default:
            return hit;
        }
    }
    return hit;
}

// The system menu's items follow the state of a window that draws its own frame.
win::Lresult InitMenu(uiNativeWindow* window, win::Hwnd hwnd, win::Wparam wp, win::Lparam lp) {
    const auto menu = reinterpret_cast<win::Hmenu>(wp);
    const uint32_t f = window->flags;
    const bool resizable = (f & (UI_WIN_WIDTH_RESIZABLE | UI_WIN_HEIGHT_RESIZABLE)) != 0;
    // A full-screen window is treated the same way even if it has a system frame, since the system
    // does not know the layer's full-screen state.
    if (IsCustomFrame(window) || window->fullscreen != 0) {
        const bool iconic = win::IsIconic(hwnd) != 0;
        const bool full_or_max = window->fullscreen != 0 || window->maximized_state != 0;
        const int count = win::GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            bool enabled = true;
            switch (win::GetMenuItemID(menu, i)) {
            case win::SC_SIZE:
                enabled = resizable && !full_or_max;
                break;
            case win::SC_MOVE:
                enabled = (f & UI_WIN_MOVABLE) != 0 && !full_or_max;
                break;
            case win::SC_MINIMIZE:
                enabled = (f & UI_WIN_MINIMIZE) != 0 && !iconic;
                break;
            case win::SC_MAXIMIZE:
                enabled = (f & UI_WIN_MAXIMIZE) != 0 && !full_or_max;
                break;
            case win::SC_CLOSE:
                enabled = (f & UI_WIN_CLOSE) != 0;
                break;
            case win::SC_RESTORE:
                // Full screen alone does not enable Restore; the window has to be iconic or
                // maximized.
                enabled = iconic || window->maximized_state != 0;
                break;
            case UI_SC_CONTEXTHELP:
                enabled = (f & UI_WIN_CONTEXT_HELP) != 0;
                break;
            default:
                // Separators and commands not listed here keep the state they have.
                continue;
            }
            win::EnableMenuItem(menu, win::Uint(i), win::MF_BYPOSITION | (enabled ? win::MF_ENABLED : win::MF_GRAYED));
        }
        return 0;
    }
    if (!resizable) {
        // For a system frame only Size needs correcting, because the system does not know that the
        // layer fixed the size.
        win::EnableMenuItem(menu, win::Uint(win::SC_SIZE), win::MF_BYCOMMAND | win::MF_GRAYED);
        return 0;
    }
    return win::DefWindowProcW(hwnd, win::WM_INITMENU, wp, lp);
}

// Must run after default processing has applied the update, since it asks the window for the
// resulting state. The system's bits say "hide" and the flags say "show", so each is inverted:
// with only UISF_HIDEFOCUS set, accelerators are shown and focus marks are not. The callback runs
// only if a flag changed.
void UpdateUiState(uiNativeWindow* window, win::Hwnd hwnd) {
    const auto state = win::Wparam(_uint_send_to_window(hwnd, win::WM_QUERYUISTATE, 0, 0));
    uint32_t flags = window->flags & ~(UI_WIN_SHOW_ACCELERATORS | UI_WIN_SHOW_FOCUS);
    if ((state & win::UISF_HIDEFOCUS) == 0) {
        flags |= UI_WIN_SHOW_FOCUS;
    }
    if ((state & win::UISF_HIDEACCEL) == 0) {
        flags |= UI_WIN_SHOW_ACCELERATORS;
    }
    if (flags != window->flags) {
        window->flags = flags;
        Call(window, &uiWindowCallbacks::ui_state_changed);
    }
}

// Decides whether losing the capture ends the window's grab. During the window's own move or size
// loop it also notes which window SizeMoveLoop gives the capture to afterwards.
void CaptureChanged(uiNativeWindow* window, win::Hwnd hwnd, win::Hwnd next) {
    if (IsTopLevel(hwnd) && _uint_window_in_move_size(window) != 0) {
        // The application window takes the capture as part of the loop, so this window is noted as
        // the one to get it back. Any other taker is noted itself, and the loss is then handled as
        // usual.
        if (next == _uint_app_window()) {
            capture_handover = hwnd;
            return;
        }
        capture_handover = next;
    }
    // A capture that passes to another toolkit window of this thread is not a loss, so no cancel
    // is dispatched.
    if (IsOwnToolkitWindow(next)) {
        return;
    }
    uiEvent event;
    // The loss is translated as if it were WM_CANCELMODE, and is dispatched only if this window
    // holds the grab.
    if (Translate(hwnd, win::WM_CANCELMODE, 0, 0, &event) && window == _uint_get_grab_window()) {
        _uint_dispatch_event(&event);
    }
}

// During the system's move or size loop the owner proxies give way to the application window, so
// that the toolkit's windows move as one.
void SizeMoveLoop(win::Uint message) {
    const win::Hwnd app = _uint_app_window();
    if (_uint_os_version() < 0x601 || app == nullptr) {
        return;
    }
    const bool entering = message == win::WM_ENTERSIZEMOVE;
    for (uiNativeWindow* at = _uint_window_first(entering ? 0 : 1, 1); at != nullptr;
         at = _uint_window_next(at, entering ? 0 : 1, 1)) {
        if (at->hwnd == nullptr || at->owner_proxy == nullptr) {
            continue;
        }
        // GWLP_HWNDPARENT sets the owner of a top-level window but the parent of a child, so
        // children must be kept out.
        if (entering && IsTopLevel(at->hwnd)) {
            win::SetWindowLongPtrW(at->hwnd, win::GWLP_HWNDPARENT, reinterpret_cast<intptr_t>(app));
        } else if (!entering && win::GetWindow(at->hwnd, win::GW_OWNER) == app) {
            win::SetWindowLongPtrW(at->hwnd, win::GWLP_HWNDPARENT, reinterpret_cast<intptr_t>(at->owner_proxy));
        }
    }
    if (entering) {
        return;
    }
    // Taken out and cleared before the capture is set, because setting it can bring a
    // WM_CAPTURECHANGED that reads or writes this variable.
    const win::Hwnd handover = capture_handover;
    capture_handover = nullptr;
    // The noted window may have been destroyed during the loop.
    if (handover == nullptr || win::IsWindow(handover) == 0) {
        return;
    }
    // A toolkit window takes the capture through the layer, which keeps its own record of it; a
    // foreign one gets it from the system directly.
    if (uiNativeWindow* object = ObjectOf(handover); object != nullptr) {
        _uint_window_take_capture(object);
    } else {
        win::SetCapture(handover);
    }
}

// Sizing edges get the matching arrows, and the caption gets the plain arrow only in menu mode.
// All other hits use the window's own cursor.
void SetCursorByHit(uiNativeWindow* window, int hit) {
    const char16_t* shape = nullptr;
    switch (hit) {
    case win::HTCAPTION:
        if (_uint_window_in_menu_mode(window) != 0) {
            shape = win::make_int_resource(win::IDC_ARROW);
        }
        break;
    case win::HTLEFT:
    case win::HTRIGHT:
        shape = win::make_int_resource(win::IDC_SIZEWE);
        break;
    case win::HTTOP:
    case win::HTBOTTOM:
        shape = win::make_int_resource(win::IDC_SIZENS);
        break;
    case win::HTTOPLEFT:
    case win::HTBOTTOMRIGHT:
        shape = win::make_int_resource(win::IDC_SIZENWSE);
        break;
    case win::HTTOPRIGHT:
    case win::HTBOTTOMLEFT:
        shape = win::make_int_resource(win::IDC_SIZENESW);
        break;
    default:
        break;
    }
    win::SetCursor(shape != nullptr ? win::LoadCursorW(nullptr, shape) : window->cursor);
}

// Draws into the caller's device context by dispatching an expose event, with no paint begun or
// ended. The result is 0 whether or not anything was drawn.
win::Lresult PrintClient(uiNativeWindow* window, win::Hwnd hwnd, win::Wparam wp, win::Lparam lp) {
    if ((lp & win::PRF_CHECKVISIBLE) != 0 && win::IsWindowVisible(hwnd) == 0) {
        return 0;
    }
    if (window == nullptr) {
        return 0;
    }
    uiGC gc;
    if (_ui_gfx_wrap_dc(hwnd, reinterpret_cast<win::Hdc>(wp), &gc) == 0) {
        uiEvent event;
        event.type = UI_EVENT_EXPOSE;
        event.window = window;
        event.gc = &gc;
        _uint_dispatch_event(&event);
    }
    return 0;
}

} // namespace

// A case that returns has answered the message; one that breaks goes on to DefWindowProcW at the
// end. Many cases act first and break afterwards, because the system still has its own part to do.
win::Lresult _uint_window_proc(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    uiNativeWindow* window = ObjectOf(hwnd);
    // Made right after the lookup and kept until the return, so the cases may read the window
    // after a callback or dispatch has released it.
    const WindowHold hold(window);
    switch (message) {
    case win::WM_DESTROY:
        if (window != nullptr && IsTopLevel(hwnd)) {
            _uint_window_recreate(window);
        }
        break;
    case win::WM_ENABLE:
        if (window != nullptr && IsTopLevel(hwnd)) {
            Enable(window, hwnd, wp);
        }
        break;
    case win::WM_SETTEXT:
    case win::WM_SETICON:
        // WS_CAPTION is made of two style bits, so it is compared whole: a window with only a
        // border has one of them and no caption.
        if (window != nullptr && IsCustomFrame(window) && IsTopLevel(hwnd) && win::IsWindowVisible(hwnd) != 0 &&
            (win::Dword(win::GetWindowLongPtrW(hwnd, win::GWL_STYLE)) & win::WS_CAPTION) == win::WS_CAPTION) {
            return CaptionQuietly(hwnd, message, wp, lp);
        }
        break;
    case win::WM_SIZE:
        // Hidden windows are skipped, so sizes set before the window is shown run no state
        // callbacks.
        if (window != nullptr && IsTopLevel(hwnd) && win::IsWindowVisible(hwnd) != 0) {
            Size(window, wp);
        }
        break;
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS: {
        uiEvent event;
        if (!Translate(hwnd, message, wp, lp, &event)) {
            break;
        }
        // The caret is created before the dispatch, so a handler can already place it. A thread's
        // message queue has only one caret, so it is destroyed when the focus leaves. A new caret
        // starts hidden.
        if (event.type == UI_EVENT_FOCUS_IN) {
            win::NotifyWinEvent(win::EVENT_OBJECT_FOCUS, hwnd, win::OBJID_CARET, 0);
            win::CreateCaret(hwnd, nullptr, 0, 0);
        } else {
            win::DestroyCaret();
        }
        _uint_dispatch_event(&event);
        return 0;
    }
    case win::WM_PAINT:
        if (window != nullptr) {
            Paint(window);
            return 0;
        }
        // Without an object the default handler validates the window; otherwise WM_PAINT would
        // come again and again.
        break;
    case win::WM_CLOSE:
        if (window != nullptr && IsTopLevel(hwnd)) {
            // Default processing would destroy the window, so it is skipped, and the callback
            // decides what closing means.
            Call(window, &uiWindowCallbacks::close);
        }
        return 0;
    case win::WM_CANCELMODE: {
        uiEvent event;
        // The grab is cancelled only in the window that holds it; other windows just go on with
        // default processing.
        if (Translate(hwnd, message, wp, lp, &event) && window == _uint_get_grab_window()) {
            _uint_dispatch_event(&event);
        }
        const win::Hwnd capture = win::GetCapture();
        if (capture != nullptr && capture != hwnd && win::IsChild(hwnd, capture) != 0) {
            // A window inside this one that holds the capture has to leave its mode too. The
            // notification does not wait for a window of another thread.
            win::SendNotifyMessageW(capture, win::WM_CANCELMODE, 0, 0);
        }
        break;
    }
    case win::WM_SETCURSOR:
        if (window != nullptr) {
            // The hit code is signed, since HTERROR is negative. Returning 1 keeps the default
            // handler from setting another cursor.
            SetCursorByHit(window, int16_t(lp & 0xFFFF));
            return 1;
        }
        break;
    case win::WM_ERASEBKGND:
        // Claims that the background is erased, so the system does not fill it before the expose
        // handler draws.
        return 1;
    case win::WM_MOUSEACTIVATE:
        if (window != nullptr) {
            return MouseActivate(hwnd, wp, lp);
        }
        break;
    case win::WM_GETMINMAXINFO:
        if (lp != 0 && window != nullptr && IsTopLevel(hwnd)) {
            // The default values are filled in first; the fields the layer cares about are then
            // overwritten.
            win::DefWindowProcW(hwnd, message, wp, lp);
            auto* info = reinterpret_cast<win::MinMaxInfo*>(lp);
            if (IsCustomFrame(window)) {
                // Maximized, a window without a system frame fills its monitor's work area.
                win::Rect outer{};
                win::GetWindowRect(hwnd, &outer);
                const ui_monitor_rect rect{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
                ui_monitor_rect work{};
                _ui_get_comp_screen_rect(DB_NULL_HANDLE, &rect, nullptr, &work, nullptr, nullptr);
                info->ptMaxSize = {work.width, work.height};
                if ((window->flags & UI_WIN_CAPTION) == 0) {
                    info->ptMaxPosition = {work.x, work.y};
                }
            }
            // The minimum is kept for the client area and the system wants the outer size: a
            // minimum width of 200 with insets of 8 on both sides gives 216.
            info->ptMinTrackSize.x = window->min_width + window->inset_left + window->inset_right;
            info->ptMinTrackSize.y = window->min_height + window->inset_top + window->inset_bottom;
            return 0;
        }
        break;
    case win::WM_WINDOWPOSCHANGING:
        if (lp != 0) {
            PositionChanging(window, hwnd, reinterpret_cast<win::WindowPos*>(lp));
        }
        break;
    case win::WM_NCCALCSIZE:
        // An iconic window has no client area to lay out, so it is left to the system.
        if (lp != 0 && window != nullptr && IsTopLevel(hwnd) && win::IsIconic(hwnd) == 0) {
            return CalcSize(window, hwnd, wp, lp);
        }
        break;
    case win::WM_NCHITTEST:
        if (window != nullptr && IsTopLevel(hwnd)) {
            return HitTest(window, hwnd, wp, lp);
        }
        break;
    case win::WM_INITMENU:
        if (window != nullptr && IsTopLevel(hwnd)) {
            return InitMenu(window, hwnd, wp, lp);
        }
        break;
    case win::WM_UPDATEUISTATE:
        if (window != nullptr && IsTopLevel(hwnd)) {
            const win::Lresult result = win::DefWindowProcW(hwnd, message, wp, lp);
            UpdateUiState(window, hwnd);
            return result;
        }
        break;
    case win::WM_CAPTURECHANGED:
        // A null lParam means the capture was only released, with no new holder. The flag marks a
        // handover that must not be treated as a loss.
        if (lp != 0 && window != nullptr && (window->flags & UI_WIN_CAPTURE_HANDOVER) == 0) {
            CaptureChanged(window, hwnd, reinterpret_cast<win::Hwnd>(lp));
        }
        break;
    case win::WM_ENTERSIZEMOVE:
    case win::WM_EXITSIZEMOVE:
        SizeMoveLoop(message);
        break;
    case win::WM_PRINT:
        // Without the non-client bit the default handler still has the content printed, but not a
        // system frame this window does not show.
        if ((lp & win::PRF_NONCLIENT) != 0 && window != nullptr && IsCustomFrame(window) && IsTopLevel(hwnd)) {
            return win::DefWindowProcW(hwnd, message, wp, lp & ~win::PRF_NONCLIENT);
        }
        break;
    case win::WM_PRINTCLIENT:
        return PrintClient(window, hwnd, wp, lp);
    case win::WM_IME_COMPOSITION:
        // Both bits must be set; one of them alone is not enough. The character is posted as the
        // layer's own message and comes back through the text case below, while the composition
        // message goes on to the system.
        if (_ui_lang_is_multibyte_or_generic() != 0 && _ui_check_language() != 1 &&
            (lp & kInsertWithoutCaretMove) == kInsertWithoutCaretMove) {
            win::PostMessageW(hwnd, UI_WM_INTERIM_CHAR, wp, lp);
        }
        break;
    case win::WM_WINDOWPOSCHANGED:
        if (lp != 0 && window != nullptr && IsTopLevel(hwnd) && win::IsWindowVisible(hwnd) != 0) {
            // PositionChanged and the queued actions run callbacks that may release the window,
            // which is still read below.
            _uint_window_ref(window);
            if (win::Hrgn old_shape = PositionChanged(window, reinterpret_cast<const win::WindowPos*>(lp))) {
                // A callback may have destroyed the window. Its shape is then no longer followed,
                // but the old region still has to be deleted.
                if (win::IsWindow(hwnd) != 0) {
                    FollowShape(hwnd, old_shape);
                }
                win::DeleteObject(old_shape);
            }
            // The handle is compared because the object may have lost it or received another one
            // during the callbacks.
            if (window->hwnd == hwnd && _uint_window_in_move_size(window) != 0) {
                RunQueuedActions();
            }
            _uint_window_unref(window);
        }
        break;
    case win::WM_INPUTLANGCHANGEREQUEST:
    case win::WM_INPUTLANGCHANGE:
        // The application window is told of the language change as well, and the message is then
        // treated like text for the window itself.
        if (_uint_app_window() != nullptr) {
            win::SendMessageW(_uint_app_window(), message, wp, lp);
        }
        [[fallthrough]];
    case win::WM_CHAR:
    case win::WM_IME_ENDCOMPOSITION:
    case UI_WM_INTERIM_CHAR: {
        uiEvent event;
        // Text goes only to windows that take text input. The message continues to default
        // processing whether or not it was dispatched.
        if (Translate(hwnd, message, wp, lp, &event) && (event.window->flags & UI_WIN_TEXT_INPUT) != 0) {
            _uint_dispatch_event(&event);
        }
        break;
    }
    case win::WM_IME_STARTCOMPOSITION: {
        uiEvent event;
        if (Translate(hwnd, message, wp, lp, &event) && (event.window->flags & UI_WIN_TEXT_INPUT) != 0) {
            // The composition window is placed, and its font set, before the handler hears that
            // composing has begun.
            _uint_window_update_ime(event.window, 0);
            _uint_dispatch_event(&event);
        }
        break;
    }
    case win::WM_NCPAINT:
    case kCustomFrameActivate1:
    case kCustomFrameActivate2:
        if (window != nullptr && IsTopLevel(hwnd) && (window->flags & UI_WIN_CUSTOM_FRAME) != 0) {
            return 0;
        }
        break;
    case win::WM_NCACTIVATE:
        if (window != nullptr && IsTopLevel(hwnd)) {
            // This flag holds back the callbacks only; the answer to the system below does not
            // depend on it.
            if ((window->flags & UI_WIN_NO_ACTIVATION_CALLBACKS) == 0) {
                if ((wp & 0xFFFF) != 0) {
                    Activate(window);
                } else {
                    Deactivate(window);
                }
            }
            if ((window->flags & UI_WIN_CUSTOM_FRAME) != 0) {
                // Returning 1 lets the activation change go ahead, while skipping the default
                // handler keeps it from drawing a title bar over the custom frame.
                return 1;
            }
        }
        break;
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
        return KeyDown(hwnd, message, wp, lp);
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
    // Application commands take the same path as a key release, so they also clear a pending
    // Ctrl+Shift.
    case win::WM_APPCOMMAND:
        return KeyUp(hwnd, message, wp, lp);
    case win::WM_SYSCOMMAND:
        if (window != nullptr && IsTopLevel(hwnd)) {
            return SystemCommand(window, hwnd, wp, lp);
        }
        break;
    case win::WM_GESTURE:
        return GestureMessage(hwnd, wp, lp);
    case win::WM_GESTURENOTIFY:
        if (window != nullptr) {
            // Comes before the gesture itself. The message must still reach the default handler,
            // hence the break.
            _uint_window_config_gestures(window);
        }
        break;
    case win::WM_TABLET_FLICK: {
        uiEvent event;
        if (Translate(hwnd, message, wp, lp, &event)) {
            _uint_dispatch_event(&event);
            return 1;
        }
        break;
    }
    case UI_WM_ACTIVATION_NOTICE:
        if (window != nullptr) {
            ActivationNotice(window, wp);
        }
        return 0;
    case kKeyAheadNotice:
        // Swallowed here; it has no meaning for the window itself.
        return 0;
    case kSizeParentRequest:
        // The record is reached through a pointer in lParam, which is valid only in the sender's
        // own address space. The parent must therefore be the recorded one and belong to this
        // process.
        if (window != nullptr && window->foreign_parent != nullptr &&
            win::GetParent(hwnd) == window->foreign_parent && SameProcess(window->foreign_parent, hwnd)) {
            const int old_w = window->width;
            const int old_h = window->height;
            window->x = window->y = 0;
            if (lp == 0) {
                win::Rect client;
                win::GetClientRect(window->foreign_parent, &client);
                window->width = client.right;
                window->height = client.bottom;
            } else {
                // Must match the sender's record field by field, since the memory is read through
                // this layout.
                struct Request {
                    win::Hdwp batch;
                    win::Rect rect;
                    win::Size total;
                    int32_t stretch;
                };
                const auto* request = reinterpret_cast<const Request*>(lp);
                if (request->stretch == 0) {
                    return 0;
                }
                window->width = request->rect.right - request->rect.left;
                window->height = request->rect.bottom - request->rect.top;
            }
            _uint_window_driver()->configure(window, 1, 1, 1);
            // The new rectangle is applied in any case, but the callback runs only if the width or
            // height differs from before.
            if (window->width != old_w || window->height != old_h) {
                Call(window, &uiWindowCallbacks::configured);
            }
        }
        return 0;
    default:
        // The range covers moves and the left, right and middle buttons. Wheel messages lie above
        // it and get default processing here.
        if ((message >= win::WM_MOUSEMOVE && message <= win::WM_MBUTTONDBLCLK) ||
            message == UI_WM_POINTER_ENTER || message == UI_WM_POINTER_LEAVE) {
            uiEvent event;
            if (Translate(hwnd, message, wp, lp, &event)) {
                _uint_dispatch_event(&event);
                return 0;
            }
        }
        break;
    }
    return win::DefWindowProcW(hwnd, message, wp, lp);
}
