// The presenter: one thread owning the X connection. It redraws the window from the composed
// screen when the screen changed (at most every 16 ms), on Expose, and every quarter second for
// what is drawn straight onto the screen; X input becomes injected input.
#include "platform/win/present_x11/present.h"

#include "platform/clock/tick.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace plat::win::present {

namespace {

using Clock = std::chrono::steady_clock;
// Both the least time between two redraws and the longest sleep in run's poll, so a changed screen
// is noticed even while X is silent.
constexpr auto kFrame = std::chrono::milliseconds(16);
constexpr auto kRefresh = std::chrono::milliseconds(250);

// Everything one presenter owns. start fills it in before the thread exists; from then on the X
// connection and `held` belong to that thread, and the two atomics carry word between it and the
// callers.
struct Session {
    Display* display = nullptr;
    ::Window window = 0;
    ::Atom delete_atom = 0;
    Point origin; // the virtual screen's top left
    int width = 0;
    int height = 0;
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    // Set by the thread as its last step. The thread cannot join itself, so a closed session stays
    // in `session` until the next start or stop clears it away.
    std::atomic<bool> closed{false};
    std::thread thread;
    std::set<Uint> held; // keys down, released when the window loses the focus
};

std::mutex session_mutex;
std::unique_ptr<Session> session;

// The US layout's virtual key for an unshifted key symbol; 0 for none.
Uint vk_of(KeySym sym) {
    // Letters, digits, function keys and keypad digits are consecutive in both numberings, so an
    // offset is enough: XK_c is XK_a + 2 and gives 'A' + 2, the key 'C'.
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<Uint>('A' + (sym - XK_a));
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<Uint>('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F12)
        return static_cast<Uint>(VK_F1 + (sym - XK_F1));
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return static_cast<Uint>(VK_NUMPAD0 + (sym - XK_KP_0));
    struct Pair {
        KeySym sym;
        Uint vk;
    };
    static constexpr Pair kKeys[] = {
        {XK_BackSpace, VK_BACK},
        {XK_Tab, VK_TAB},
        {XK_ISO_Left_Tab, VK_TAB},
        {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN},
        {XK_Escape, VK_ESCAPE},
        {XK_space, VK_SPACE},
        {XK_Prior, VK_PRIOR},
        {XK_Next, VK_NEXT},
        {XK_End, VK_END},
        {XK_Home, VK_HOME},
        {XK_Left, VK_LEFT},
        {XK_Up, VK_UP},
        {XK_Right, VK_RIGHT},
        {XK_Down, VK_DOWN},
        {XK_Insert, VK_INSERT},
        {XK_Delete, VK_DELETE},
        {XK_Pause, VK_PAUSE},
        {XK_Caps_Lock, VK_CAPITAL},
        {XK_Num_Lock, VK_NUMLOCK},
        {XK_Scroll_Lock, VK_SCROLL},
        {XK_Shift_L, VK_LSHIFT},
        {XK_Shift_R, VK_RSHIFT},
        {XK_Control_L, VK_LCONTROL},
        {XK_Control_R, VK_RCONTROL},
        {XK_Alt_L, VK_LMENU},
        {XK_Alt_R, VK_RMENU},
        {XK_Super_L, VK_LWIN},
        {XK_Super_R, VK_RWIN},
        {XK_Menu, VK_APPS},
        {XK_KP_Multiply, VK_MULTIPLY},
        {XK_KP_Add, VK_ADD},
        {XK_KP_Subtract, VK_SUBTRACT},
        {XK_KP_Decimal, VK_DECIMAL},
        {XK_KP_Divide, VK_DIVIDE},
        {XK_semicolon, VK_OEM_1},
        {XK_equal, VK_OEM_PLUS},
        {XK_comma, VK_OEM_COMMA},
        {XK_minus, VK_OEM_MINUS},
        {XK_period, VK_OEM_PERIOD},
        {XK_slash, VK_OEM_2},
        {XK_grave, VK_OEM_3},
        {XK_bracketleft, VK_OEM_4},
        {XK_backslash, VK_OEM_5},
        {XK_bracketright, VK_OEM_6},
        {XK_apostrophe, VK_OEM_7},
        {XK_less, VK_OEM_102},
    };
    for (const Pair& p : kKeys)
        if (p.sym == sym)
            return p.vk;
    return 0;
}

// Copies the composed screen one to one. A snapshot of another size than the session's, or a
// failed allocation, skips the frame and leaves the window as it was.
void draw(Session& s) {
    const test::Image image = test::snapshot_screen();
    if (image.width != s.width || image.height != s.height)
        return;
    // 24-bit true colour in 32-bit pixels, blue in the lowest byte.
    const size_t pixels = static_cast<size_t>(s.width) * s.height;
    char* data = static_cast<char*>(std::malloc(pixels * 4));
    if (!data)
        return;
    // Swaps red and blue: an RGBA pixel 10 20 30 FF (hex) is stored as 30 20 10 00, which read low
    // byte first is 0x102030.
    for (size_t i = 0; i < pixels; ++i) {
        data[i * 4 + 0] = static_cast<char>(image.rgba[i * 4 + 2]);
        data[i * 4 + 1] = static_cast<char>(image.rgba[i * 4 + 1]);
        data[i * 4 + 2] = static_cast<char>(image.rgba[i * 4 + 0]);
        data[i * 4 + 3] = 0;
    }
    const int screen = DefaultScreen(s.display);
    XImage* x_image = XCreateImage(s.display, DefaultVisual(s.display, screen), 24, ZPixmap, 0, data,
                                   static_cast<unsigned>(s.width), static_cast<unsigned>(s.height), 32, 0);
    if (!x_image) {
        std::free(data);
        return;
    }
    // States the order of the bytes written above, so that Xlib swaps them when the server wants
    // the other order.
    x_image->byte_order = LSBFirst;
    XPutImage(s.display, s.window, DefaultGC(s.display, screen), x_image, 0, 0, 0, 0,
              static_cast<unsigned>(s.width), static_cast<unsigned>(s.height));
    XDestroyImage(x_image); // frees `data` too
    XFlush(s.display);
}

// Injects a button event at its place on the virtual screen. Window coordinates start at 0, so
// with the origin at -1920 a click at x 100 lands at -1820.
void button(const XButtonEvent& e, bool down, const Session& s) {
    const int x = e.x + s.origin.x, y = e.y + s.origin.y;
    // X reports a wheel notch as a press and a release of buttons 4 to 7; acting on the press
    // alone makes one notch one step. Up (4) and right (7) are positive, down (5) and left (6)
    // negative.
    if (e.button >= 4 && e.button <= 7) {
        if (down) {
            test::mouse_move(x, y);
            const bool horizontal = e.button >= 6;
            test::mouse_wheel(e.button == 4 || e.button == 7 ? WHEEL_DELTA : -WHEEL_DELTA, horizontal);
        }
        return;
    }
    test::MouseButton b;
    switch (e.button) {
    case 1:
        b = test::MouseButton::left;
        break;
    case 2:
        b = test::MouseButton::middle;
        break;
    case 3:
        b = test::MouseButton::right;
        break;
    case 8:
        b = test::MouseButton::x1;
        break;
    case 9:
        b = test::MouseButton::x2;
        break;
    default:
        return;
    }
    if (down)
        test::mouse_press(b, x, y);
    else
        test::mouse_release(b, x, y);
}

void key(Session& s, XKeyEvent& e, bool down) {
    // Index 0 asks for the symbol without modifiers, so Shift+A still yields XK_a, as vk_of
    // expects; Shift itself arrives as a key of its own.
    const Uint vk = vk_of(XLookupKeysym(&e, 0));
    if (!vk)
        return;
    if (down)
        s.held.insert(vk);
    else if (!s.held.erase(vk))
        return; // never pressed here, as after the focus came back
    test::key(vk, down ? test::KeyAction::down : test::KeyAction::up);
}

// Lets go of the keys still down, since their KeyRelease may go elsewhere once the focus has left.
// Clearing the set makes a late release end in key instead of injecting a second up.
void release_held(Session& s) {
    for (Uint vk : s.held)
        test::key(vk, test::KeyAction::up);
    s.held.clear();
}

void run(Session& s) {
    auto last_draw = Clock::now() - kRefresh;
    uint64_t drawn_changes = detail::screen_changes();
    bool exposed = true;
    while (!s.stopping) {
        pollfd fds[2] = {{ConnectionNumber(s.display), POLLIN, 0}, {s.wake[0], POLLIN, 0}};
        // The result is not looked at: XPending also finds events Xlib has already read into its
        // own queue, and a wake-up shows in `stopping`.
        poll(fds, 2, static_cast<int>(kFrame.count()));
        while (XPending(s.display)) {
            XEvent e;
            XNextEvent(s.display, &e);
            switch (e.type) {
            case Expose:
                exposed = true;
                break;
            case MotionNotify:
                test::mouse_move(e.xmotion.x + s.origin.x, e.xmotion.y + s.origin.y);
                break;
            case ButtonPress:
            case ButtonRelease:
                button(e.xbutton, e.type == ButtonPress, s);
                break;
            case KeyPress:
            case KeyRelease:
                key(s, e.xkey, e.type == KeyPress);
                break;
            case FocusOut:
                release_held(s);
                break;
            case ClientMessage:
                if (static_cast<::Atom>(e.xclient.data.l[0]) == s.delete_atom)
                    s.stopping = true;
                break;
            default:
                break;
            }
        }
        const auto now = Clock::now();
        // Read before drawing: a change made while draw runs then differs from drawn_changes and
        // brings another draw, where reading it afterwards could lose it.
        const uint64_t changes = detail::screen_changes();
        // A change 5 ms after a draw waits for the 16 ms mark; with no counted change the next
        // draw comes at 250 ms.
        if (!s.stopping && now - last_draw >= kFrame &&
            (exposed || changes != drawn_changes || now - last_draw >= kRefresh)) {
            draw(s);
            drawn_changes = changes;
            exposed = false;
            last_draw = now;
        }
    }
    // Keys held at the end would otherwise stay down in the program, which goes on running.
    release_held(s);
    XDestroyWindow(s.display, s.window);
    XCloseDisplay(s.display);
    s.closed = true;
}

bool refuse(std::string* why, const std::string& reason) {
    std::fprintf(stderr, "presenter: %s\n", reason.c_str());
    if (why)
        *why = reason;
    return false;
}

// Joins a finished or stopping presenter (session_mutex held).
void end_session() {
    if (!session)
        return;
    // Set before the byte is written, so the woken thread finds it true. The byte itself is not
    // read.
    session->stopping = true;
    if (session->wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(session->wake[1], &byte, 1);
    }
    // The join comes before closing the pipe and destroying the Session, as run uses both through
    // a plain reference until it returns.
    if (session->thread.joinable())
        session->thread.join();
    for (int fd : session->wake)
        if (fd >= 0)
            close(fd);
    session.reset();
}

} // namespace

bool start(const std::string& display_name, std::string* why) {
    if (clock::tick_mode() == clock::TickMode::virtual_)
        return refuse(why, "the virtual clock is set (ULMAR_CLOCK=virtual); presenting needs the real one");
    std::lock_guard lock(session_mutex);
    if (session && !session->closed)
        return refuse(why, "a presenter already runs");
    // What can be left here is a session whose window was closed; its thread still has to be
    // joined before the pointer is reused.
    end_session();
    auto s = std::make_unique<Session>();
    s->display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (!s->display)
        return refuse(why, "cannot open the X display \"" + display_name + "\"");
    const int screen = DefaultScreen(s->display);
    const Visual* visual = DefaultVisual(s->display, screen);
    if (DefaultDepth(s->display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->blue_mask != 0xFF) {
        XCloseDisplay(s->display);
        return refuse(why, "the X display's default visual is not 24-bit true colour");
    }
    s->origin = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
    s->width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    s->height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    s->window = XCreateSimpleWindow(s->display, RootWindow(s->display, screen), 0, 0,
                                    static_cast<unsigned>(s->width), static_cast<unsigned>(s->height), 0,
                                    BlackPixel(s->display, screen), BlackPixel(s->display, screen));
    XStoreName(s->display, s->window, "ulmar screen");
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        // Equal minimum and maximum ask the window manager not to resize the window, as draw and
        // button do no scaling.
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = s->width;
        hints->min_height = hints->max_height = s->height;
        XSetWMNormalHints(s->display, s->window, hints);
        XFree(hints);
    }
    s->delete_atom = XInternAtom(s->display, "WM_DELETE_WINDOW", False);
    // Makes a close arrive as a ClientMessage; otherwise a window manager may cut the connection,
    // on which Xlib by default ends the process.
    XSetWMProtocols(s->display, s->window, &s->delete_atom, 1);
    XSelectInput(s->display, s->window,
                 ExposureMask | PointerMotionMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask |
                     KeyReleaseMask | FocusChangeMask);
    XMapWindow(s->display, s->window);
    XFlush(s->display);
    if (pipe(s->wake) != 0) {
        XCloseDisplay(s->display);
        return refuse(why, "cannot make the presenter's wake-up pipe");
    }
    // Moving the unique_ptr below does not move the Session, so the thread's pointer stays good.
    // Once the thread runs, start leaves the connection to it.
    Session* raw = s.get();
    s->thread = std::thread([raw] { run(*raw); });
    session = std::move(s);
    // Registered once, however often start succeeds. Without the join in stop, destroying
    // `session` at exit with its thread still joinable would call std::terminate.
    static const bool stops_at_exit = [] {
        std::atexit(stop);
        return true;
    }();
    (void)stops_at_exit;
    return true;
}

bool start_from_environment() {
    const char* mode = std::getenv("ULMAR_WIN_PRESENT");
    const char* display = std::getenv("DISPLAY");
    if (!mode || std::strcmp(mode, "x11") != 0 || !display || !*display)
        return false;
    return start(display);
}

// Waits until the thread has closed its window. Without a session it does nothing, so the exit
// handler may follow an explicit stop.
void stop() {
    std::lock_guard lock(session_mutex);
    end_session();
}

bool presenting() {
    std::lock_guard lock(session_mutex);
    return session && !session->closed;
}

unsigned long window_id() {
    std::lock_guard lock(session_mutex);
    return session && !session->closed ? session->window : 0;
}

} // namespace plat::win::present
