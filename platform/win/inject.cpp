// Injected input: mouse and keys routed to their windows at injection, as the system's raw input
// thread does, with the asynchronous key state, double clicks and mouse tracking; and the log.
#include "platform/clock/tick.h"
#include "platform/win/internal/layouts.h"
#include "platform/win/internal/log.h"
#include "platform/win/internal/wm.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <cstdlib>
#include <mutex>

namespace plat::win {

namespace detail {

namespace {

// Input state as it stands at injection, shared by the whole process and guarded by its own mutex
// rather than user().mutex. A thread's own key state, which GetKeyState reads, lags behind it
// until the messages are retrieved.
struct Injection {
    std::mutex mutex;
    uint8_t keys[256] = {}; // bit 7 down, bit 0 toggled
    // The last press, for double clicks.
    Hwnd click_window = nullptr;
    Uint click_message = 0;
    uint64_t click_time = 0;
    Point click_point;
    // False after a double click, so the next press can't pair with it; the other click fields
    // count only while this is true.
    bool click_armed = false;
};

// Allocated once and never freed, so the state stays usable while static objects are being
// destroyed at exit.
Injection& injection() {
    static Injection* i = new Injection;
    return *i;
}

struct Log {
    std::mutex mutex;
    std::vector<std::string> lines;
};

Log& event_log() {
    static Log* l = new Log;
    return *l;
}

// Locks the injection mutex, which isn't recursive, so a caller must not hold it already. vk must
// be below 256.
bool async_down(Uint vk) {
    Injection& i = injection();
    std::lock_guard lock(i.mutex);
    return (i.keys[vk] & 0x80) != 0;
}

// Flips the toggle bit only when the key goes from up to down, so auto-repeat leaves it alone.
// From 0x00, a press gives 0x81, a repeated press stays 0x81, a release gives 0x01, and the next
// press gives 0x80.
void set_async(Uint vk, bool down) {
    Injection& i = injection();
    std::lock_guard lock(i.mutex);
    if (down && !(i.keys[vk] & 0x80))
        i.keys[vk] ^= 1;
    i.keys[vk] = static_cast<uint8_t>((i.keys[vk] & 1) | (down ? 0x80 : 0));
}

// Builds the MK_ flags of a mouse message under a single lock, so they are one consistent
// snapshot. Shift and Ctrl are read from their generic keys, which post_key keeps in step with the
// left and right ones.
Wparam mouse_keys() {
    constexpr struct {
        Uint vk;
        Wparam bit;
    } kKeys[] = {{VK_LBUTTON, MK_LBUTTON},   {VK_RBUTTON, MK_RBUTTON},   {VK_MBUTTON, MK_MBUTTON},
                 {VK_XBUTTON1, MK_XBUTTON1}, {VK_XBUTTON2, MK_XBUTTON2}, {VK_SHIFT, MK_SHIFT},
                 {VK_CONTROL, MK_CONTROL}};
    Injection& i = injection();
    std::lock_guard lock(i.mutex);
    Wparam k = 0;
    for (const auto& key : kKeys)
        if (i.keys[key.vk] & 0x80)
            k |= key.bit;
    return k;
}

// The thread input goes to: the foreground window's, else the calling one's (lock held).
Queue* input_queue() {
    // find_window filters out a foreground handle whose window is gone; input then falls to the
    // calling thread, and to nobody if that thread has no queue.
    const Window* fg = find_window(user().foreground);
    auto it = user().queues.find(fg ? fg->thread : current_thread());
    return it == user().queues.end() ? nullptr : it->second.get();
}

// True for a window that no longer exists as well as for one marked by test::set_foreign_process,
// so callers drop the input in both cases. Takes the user lock itself.
bool foreign(Hwnd hwnd) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    return !w || w->process != 0;
}

// Where mouse input at a point goes: the capture window (as client input), else the window under
// it. `hit` gets the hit-test code.
Hwnd mouse_target(Point at, int* hit) {
    {
        std::lock_guard lock(user().mutex);
        const Queue* q = input_queue();
        Hwnd capture = q && find_window(q->capture) ? q->capture : nullptr;
        // A capture held by a thread other than the input thread still takes the mouse.
        if (!capture)
            for (const auto& [thread, queue] : user().queues)
                if (find_window(queue->capture))
                    capture = queue->capture;
        // The hit code is forced to client, so the capture window gets client messages even when
        // the point lies outside it or over its frame.
        if (capture) {
            *hit = HTCLIENT;
            return capture;
        }
    }
    return window_at(at, true, hit);
}

// Coordinates may be negative under capture: with the client origin at (100, 50), the point (90,
// 60) becomes (-10, 10).
Lparam client_lparam(Hwnd hwnd, Point at) {
    Point p = at;
    ScreenToClient(hwnd, &p);
    return make_lparam(p.x, p.y);
}

// Ends tracking for windows the mouse is no longer over (client or frame, as asked).
void leave_tracked(Hwnd target, int hit) {
    // Filled under the lock and posted after it is released, so post isn't called with
    // user().mutex held.
    std::vector<std::pair<Hwnd, Uint>> leaves;
    {
        std::lock_guard lock(user().mutex);
        for (auto& [thread, q] : user().queues) {
            if (!q->track || !(q->track_flags & TME_LEAVE))
                continue;
            const bool nonclient = (q->track_flags & TME_NONCLIENT) != 0;
            // Tracking covers one part of the window: crossing from the frame to the client area
            // of the same window ends nonclient tracking, and the reverse ends client tracking.
            const bool over = q->track == target && (nonclient ? hit != HTCLIENT : hit == HTCLIENT);
            if (over) {
                // Each move over the tracked part pushes the hover back, so it falls due once the
                // mouse has rested for 400 ms.
                if (q->track_flags & TME_HOVER)
                    q->hover_due = clock::tick_peek_ms() + 400;
                continue;
            }
            leaves.emplace_back(q->track, nonclient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE);
            // A request gives one leave; the window has to call TrackMouseEvent again for another.
            q->track = nullptr;
            q->track_flags = 0;
        }
    }
    for (const auto& [hwnd, msg] : leaves)
        post(hwnd, msg, 0, 0, false);
}

// Leaves are handled before the target is checked, so a tracked window hears of the mouse going to
// no window at all or to another process's window.
void route_move(Point at) {
    int hit = HTNOWHERE;
    const Hwnd target = mouse_target(at, &hit);
    leave_tracked(target, hit);
    if (!target || foreign(target))
        return;
    // Client moves carry key flags and client coordinates; frame moves carry the hit code and
    // screen coordinates.
    if (hit == HTCLIENT)
        post(target, WM_MOUSEMOVE, mouse_keys(), client_lparam(target, at), true);
    else
        post(target, WM_NCMOUSEMOVE, static_cast<Wparam>(hit), make_lparam(at.x, at.y), true);
}

// One button's virtual key with its client and frame messages. The X buttons share their messages,
// so x_button tells them apart; it is 0 for the other buttons.
struct ButtonMessages {
    Uint vk;
    Uint down, up, dblclk;
    Uint nc_down, nc_up, nc_dblclk;
    Wparam x_button;
};

ButtonMessages button_messages(test::MouseButton b) {
    switch (b) {
    case test::MouseButton::right:
        return {VK_RBUTTON,       WM_RBUTTONDOWN, WM_RBUTTONUP,       WM_RBUTTONDBLCLK,
                WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDBLCLK, 0};
    case test::MouseButton::middle:
        return {VK_MBUTTON,       WM_MBUTTONDOWN, WM_MBUTTONUP,       WM_MBUTTONDBLCLK,
                WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDBLCLK, 0};
    case test::MouseButton::x1:
    case test::MouseButton::x2: {
        const bool one = b == test::MouseButton::x1;
        return {one ? VK_XBUTTON1 : VK_XBUTTON2,
                WM_XBUTTONDOWN,
                WM_XBUTTONUP,
                WM_XBUTTONDBLCLK,
                WM_NCXBUTTONDOWN,
                WM_NCXBUTTONUP,
                WM_NCXBUTTONDBLCLK,
                one ? XBUTTON1 : XBUTTON2};
    }
    default:
        return {VK_LBUTTON,       WM_LBUTTONDOWN, WM_LBUTTONUP,       WM_LBUTTONDBLCLK,
                WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK, 0};
    }
}

// Finds the window's class by its atom and reads CS_DBLCLKS; a window or class that isn't found
// counts as having no double clicks.
bool class_has_double_clicks(Hwnd hwnd) {
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    if (!w)
        return false;
    for (const Class& c : user().classes)
        if (c.atom == w->class_atom)
            return (c.style & CS_DBLCLKS) != 0;
    return false;
}

// A press within the double-click time and rectangle of the last one, on the same window and
// button, is a double click; the click after it starts afresh.
bool double_click(Hwnd target, Uint down_message, Point at) {
    Injection& i = injection();
    const uint64_t now = clock::tick_peek_ms();
    std::lock_guard lock(i.mutex);
    // Half the metric is allowed on either side of the first press: with a width of 4, a press at
    // x = 100 pairs with one from 98 to 102.
    const int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    const bool twice = i.click_armed && i.click_window == target && i.click_message == down_message &&
                       now - i.click_time <= GetDoubleClickTime() && std::abs(at.x - i.click_point.x) <= dx &&
                       std::abs(at.y - i.click_point.y) <= dy;
    // Four quick presses in one spot give down, double click, down, double click, since each pair
    // disarms the state and the press after it arms it again.
    i.click_armed = !twice;
    i.click_window = target;
    i.click_message = down_message;
    i.click_time = now;
    i.click_point = at;
    return twice;
}

void route_button(test::MouseButton button, bool down) {
    const ButtonMessages m = button_messages(button);
    // Set before the target is looked up, so the key state changes even if no window takes the
    // message. It also means that a press message's flags include its own button and a release
    // message's don't.
    set_async(m.vk, down);
    Point at;
    GetCursorPos(&at);
    int hit = HTNOWHERE;
    const Hwnd target = mouse_target(at, &hit);
    if (!target || foreign(target))
        return;
    const bool client = hit == HTCLIENT;
    Uint msg = down ? (client ? m.down : m.nc_down) : (client ? m.up : m.nc_up);
    // Frame presses can pair whatever the class style says; client presses need CS_DBLCLKS.
    // double_click comes last in the condition because it records the press as it tests it.
    if (down && (!client || class_has_double_clicks(target)) && double_click(target, msg, at))
        msg = client ? m.dblclk : m.nc_dblclk;
    else if (down && client && !class_has_double_clicks(target))
        double_click(nullptr, 0, at); // a window without double clicks breaks any pair
    // The X button number goes in the high word of wParam, above the key flags or the hit code.
    const Wparam high = m.x_button << 16;
    if (client)
        post(target, msg, mouse_keys() | high, client_lparam(target, at), true);
    else
        post(target, msg, static_cast<Wparam>(hit) | high, make_lparam(at.x, at.y), true);
}

// Where keys go: the focus window of the input thread, else its active window.
Hwnd key_target(bool* no_focus) {
    std::lock_guard lock(user().mutex);
    const Queue* q = input_queue();
    // no_focus is left untouched here, so callers set it to false first.
    if (!q)
        return nullptr;
    if (find_window(q->focus)) {
        *no_focus = false;
        return q->focus;
    }
    *no_focus = true;
    return find_window(q->active) ? q->active : nullptr;
}

// Updates the asynchronous state of the sided key and of its generic key, then posts one message.
// The message carries the generic key (VK_SHIFT for VK_LSHIFT); the side shows only in the scan
// code and the extended bit.
void post_key(Uint vk, bool down, Hkl layout) {
    Uint generic = vk;
    bool extended = false;
    Uint state_vk = vk;
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        generic = VK_SHIFT;
        break;
    case VK_LCONTROL:
    case VK_RCONTROL:
        generic = VK_CONTROL;
        extended = vk == VK_RCONTROL;
        break;
    case VK_LMENU:
    case VK_RMENU:
        generic = VK_MENU;
        extended = vk == VK_RMENU;
        break;
    case VK_SHIFT:
        // A generic modifier is injected as its left key, so that the sided state and the scan
        // code have a definite key.
        state_vk = VK_LSHIFT;
        break;
    case VK_CONTROL:
        state_vk = VK_LCONTROL;
        break;
    case VK_MENU:
        state_vk = VK_LMENU;
        break;
    default:
        break;
    }
    // Read before the state is updated; afterwards a first press would look like a repeat.
    const bool was_down = async_down(generic);
    set_async(state_vk, down);
    // The generic key is down while either of its sides is.
    if (generic != vk || state_vk != vk) {
        // Each right key's code is its left key's plus one. With both Shifts down, releasing the
        // left one leaves VK_SHIFT down because the right one still is.
        const Uint left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        set_async(generic, async_down(left) || async_down(left + 1));
    } else {
        set_async(vk, down);
    }
    // Bit 0x100 of the scan code marks an extended key; the low byte goes to bits 16 to 23 of
    // lParam, so scan code 0x1E with a repeat count of 1 gives 0x1E0001.
    const Uint scan = scan_code(state_vk, layout);
    extended = extended || (scan & 0x100);
    bool no_focus = false;
    const Hwnd target = key_target(&no_focus);
    if (!target || foreign(target))
        return;
    const bool alt = async_down(VK_MENU), ctrl = async_down(VK_CONTROL);
    // The release of Alt needs the VK_MENU test, because alt is already false by then. Ctrl with
    // Alt, which is how AltGr arrives, gives ordinary key messages, while keys sent with no focus
    // window are system keys.
    const bool sys = (alt && !ctrl) || (generic == VK_MENU && !ctrl) || generic == VK_F10 || no_focus;
    const Uint msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    Lparam lp = 1 | static_cast<Lparam>(scan & 0xFF) << 16;
    if (extended)
        lp |= KF_EXTENDED_BIT;
    if (alt && !ctrl)
        lp |= KF_ALTDOWN_BIT;
    // This bit is the key's previous state, so it is set on every release and on repeated presses.
    if (was_down || !down)
        lp |= KF_REPEAT_BIT;
    if (!down)
        lp |= KF_UP_BIT;
    post(target, msg, generic, lp, true);
}

// Sends a character that no key of the layout produces. It travels in bits 16 to 31 of the press's
// lParam, so U+00E9 gives 0x00E90001; the asynchronous key state isn't touched.
void post_packet(char16_t c) {
    bool no_focus = false;
    const Hwnd target = key_target(&no_focus);
    if (!target || foreign(target))
        return;
    post(target, WM_KEYDOWN, VK_PACKET, 1 | static_cast<Lparam>(c) << 16, true);
    post(target, WM_KEYUP, VK_PACKET, 1 | KF_REPEAT_BIT | KF_UP_BIT, true);
}

} // namespace

// The caret functions call this with user().mutex held, so the log's mutex comes second in the
// lock order and nothing may take the user lock while holding it.
void log_event(std::string line) {
    Log& l = event_log();
    std::lock_guard lock(l.mutex);
    l.lines.push_back(std::move(line));
}

void clear_log() {
    Log& l = event_log();
    std::lock_guard lock(l.mutex);
    l.lines.clear();
}

// Releases every key and clears its toggle. Disarming is enough to forget the last press, so its
// time, message and point can stay.
void reset_injection() {
    Injection& i = injection();
    std::lock_guard lock(i.mutex);
    std::fill(std::begin(i.keys), std::end(i.keys), 0);
    i.click_armed = false;
    i.click_window = nullptr;
}

// Routes a move to the given point without setting the cursor position itself.
void inject_mouse_move(int x, int y) {
    route_move(Point{x, y});
}

} // namespace detail

using namespace detail;

// Gives only the down bit: 0x8000 as a 16-bit value is negative, so tests for a negative result
// work. The low bit is never set, and a key outside 0 to 255 reads as up.
int16_t GetAsyncKeyState(int vk) {
    if (vk < 0 || vk > 255)
        return 0;
    return async_down(static_cast<Uint>(vk)) ? static_cast<int16_t>(0x8000) : 0;
}

namespace test {

void mouse_move(int x, int y) {
    SetCursorPos(x, y);
}

void mouse_press(MouseButton button) {
    route_button(button, true);
}

void mouse_press(MouseButton button, int x, int y) {
    // The move comes first because route_button takes its point from the cursor.
    mouse_move(x, y);
    route_button(button, true);
}

void mouse_release(MouseButton button) {
    route_button(button, false);
}

void mouse_release(MouseButton button, int x, int y) {
    mouse_move(x, y);
    route_button(button, false);
}

// The wheel goes to the focus window wherever the mouse is; the window under the mouse gets it
// only when there is no focus. The coordinates are screen ones in both cases.
void mouse_wheel(int delta, bool horizontal) {
    Point at;
    GetCursorPos(&at);
    Hwnd target = nullptr;
    {
        std::lock_guard lock(user().mutex);
        const Queue* q = input_queue();
        if (q && find_window(q->focus))
            target = q->focus;
    }
    int hit = HTNOWHERE;
    if (!target)
        target = mouse_target(at, &hit);
    if (!target || foreign(target))
        return;
    // The cast to 16 bits keeps a negative delta inside the high word: -120 becomes 0xFF88, where
    // plain sign extension would fill the bits above it too.
    post(target, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
         (mouse_keys() & 0xFFFF) | static_cast<Wparam>(static_cast<uint16_t>(delta)) << 16,
         make_lparam(at.x, at.y), true);
}

void key(Uint vk, KeyAction action) {
    const Hkl layout = GetKeyboardLayout(0);
    // AltGr is Ctrl and Alt together, so the layout's AltGr key presses a left Ctrl first.
    const bool altgr = vk == VK_RMENU && has_altgr(layout);
    // An action that is neither up nor down does both, pressing and then releasing the key.
    if (action != KeyAction::up) {
        if (altgr)
            post_key(VK_LCONTROL, true, layout);
        post_key(vk, true, layout);
    }
    if (action != KeyAction::down) {
        // Alt goes up before the added Ctrl. In the other order Alt would be released without Ctrl
        // and give WM_SYSKEYUP.
        post_key(vk, false, layout);
        if (altgr)
            post_key(VK_LCONTROL, false, layout);
    }
}

// Works on single UTF-16 units, so the halves of a surrogate pair are looked up separately. Each
// character presses and releases its own modifiers, in nested order.
void type_text(const std::u16string& text) {
    const Hkl layout = GetKeyboardLayout(0);
    for (char16_t c : text) {
        const auto stroke = stroke_for(c, layout);
        if (!stroke) {
            post_packet(c);
            continue;
        }
        if (stroke->altgr)
            key(VK_RMENU, KeyAction::down);
        if (stroke->shift)
            key(VK_LSHIFT, KeyAction::down);
        key(stroke->vk);
        if (stroke->shift)
            key(VK_LSHIFT, KeyAction::up);
        if (stroke->altgr)
            key(VK_RMENU, KeyAction::up);
    }
}

std::vector<std::string> log_take() {
    Log& l = event_log();
    std::lock_guard lock(l.mutex);
    std::vector<std::string> lines;
    // Swapping hands over the lines and leaves the log empty under one lock, so no line is lost or
    // returned twice.
    lines.swap(l.lines);
    return lines;
}

// A nonzero id makes injected mouse and key input for the window vanish, though the asynchronous
// key state still changes; 0 makes the window local again.
void set_foreign_process(Hwnd hwnd, Dword process_id) {
    std::lock_guard lock(user().mutex);
    if (Window* w = find_window(hwnd))
        w->process = process_id;
}

} // namespace test

} // namespace plat::win
