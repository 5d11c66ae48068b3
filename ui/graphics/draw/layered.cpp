// Layered top-level windows: a 32-bit picture per window handed to the screen whole, with the window's
// constant opacity; and the fade thread, which lets the snapshot of a closed menu fade out in a window
// of its own.
#include "ui/graphics/draw/layered.h"

#include "platform/win/messages.h"
#include "platform/win/user_more.h"
#include "platform/win/winpos.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/window_services.h"
#include "ui/graphics/draw/driver.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ui_gfx_detail {

namespace {

enum PropertyKind { kBuffer, kAlpha, kLock };

// The window properties of a layered window, kept under local atoms made on first use. The
// application window takes its atoms with it: an atom that no longer names its property is made again.
// A lookup does not make the atom: before it exists no window can hold the property (null then).
const char16_t* Property(PropertyKind kind, bool make = false) {
    static const char16_t* const kNames[] = {u"UINT Layered Window Buffer", u"UINT Layered Window Alpha",
                                             u"UINT Layered Window Lock"};
    static Atom atoms[3] = {};
    static std::u16string names[3];
    char16_t name[256] = {};
    const Uint length = atoms[kind] != 0 ? GetAtomNameW(atoms[kind], name, 256) : 0;
    if (length == 0 || names[kind] != std::u16string(name, length)) {
        if (!make) {
            atoms[kind] = 0;
            return nullptr;
        }
        atoms[kind] = _uint_add_atom(kNames[kind]);
        const Uint made = GetAtomNameW(atoms[kind], name, 256);
        names[kind].assign(name, made);
    }
    return make_int_atom(atoms[kind]);
}

// The caller waits this long at most for the fade window to show.
constexpr auto kStartWait = std::chrono::seconds(5);
constexpr Uint kFadeTimer = 1;
constexpr int kFadeInterval = 25;
// The class keeps what its windows cover.
constexpr Uint kSaveBits = 0x0800;

int g_pending_updates = 0;

// The layered contexts handed out and still open: the bitmap their dc held before the picture,
// and the region they were given.
struct OpenContext {
    Hdc dc;
    Hbitmap previous;
    Hrgn region;
};
std::vector<OpenContext> g_open;
// The last layered context handed out, which a print into its dc wraps again; and the region of the
// last wrapped dc of a picture, which the driver keeps until that context is pushed.
uiGC g_last{};
Hrgn g_wrapped_region = nullptr;

void ForgetWrappedRegion() {
    if (g_wrapped_region != nullptr) {
        DeleteObject(g_wrapped_region);
        g_wrapped_region = nullptr;
    }
}

Dword ExStyle(Hwnd window) {
    return static_cast<Dword>(GetWindowLongPtrW(window, GWL_EXSTYLE));
}

void SetExStyle(Hwnd window, Dword style) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<intptr_t>(style));
}

bool IsChildWindow(Hwnd window) {
    const Dword style = static_cast<Dword>(GetWindowLongPtrW(window, GWL_STYLE));
    return (style & WS_CHILD) != 0 && (style & WS_POPUP) == 0;
}

Hbitmap Buffer(Hwnd window) {
    return static_cast<Hbitmap>(GetPropW(window, Property(kBuffer)));
}

int StoredAlpha(Hwnd window) {
    const auto stored = reinterpret_cast<uintptr_t>(GetPropW(window, Property(kAlpha)));
    return stored == 0 ? 255 : static_cast<int>(stored) - 1;
}

void DestroyBuffer(Hbitmap bitmap) {
    if (bitmap) {
        surface_remove(bitmap);
        DeleteObject(bitmap);
    }
}

// A 32-bit surface, known to the registry of surfaces, made as the drawing calls make theirs.
Hbitmap NewSurface(int width, int height) {
    uiGC screen{};
    screen.dc = GetDC(nullptr);
    screen.depth = 32;
    const Hbitmap bitmap = _ui_gfx_create_bitmap(&screen, width, height);
    ReleaseDC(nullptr, screen.dc);
    return bitmap;
}

} // namespace

bool layered_windows_on() {
    static const bool on = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_LAYERED_WINDOWS"));
        const bool use = !(value && (value[0] == 'F' || value[0] == 'f'));
        _ui_msg_info(4, "%ssing layered windows for translucency", use ? "U" : "Not u");
        return use;
    }();
    return on;
}

Hwnd layered_top_level(Hwnd window) {
    Hwnd top = window;
    while (top && IsChildWindow(top)) {
        const Hwnd parent = GetParent(top);
        if (!parent) {
            break;
        }
        top = parent;
    }
    return top;
}

namespace {

// The window's client rectangle in the client coordinates of the top-level window.
Rect ClientIn(Hwnd window, Hwnd top) {
    Rect client{};
    GetClientRect(window, &client);
    if (window != top) {
        MapWindowPoints(window, top, reinterpret_cast<Point*>(&client), 2);
    }
    return client;
}

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // An empty result stays empty and well formed.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

void Exclude(Hrgn region, const Rect& r) {
    const Hrgn cut = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(region, region, cut, RGN_DIFF);
    DeleteObject(cut);
}

bool Visible(Hwnd window) {
    return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The part of the picture the window may draw on, in the top-level window's coordinates: inside the
// client rectangles of the window and its ancestors, without what lies in front of them and, unless
// the context draws over them, without the children the window clips.
Hrgn VisibleRegion(Hwnd window, Hwnd top, Hbitmap buffer, bool over_children) {
    BitmapDesc desc{};
    Rect visible{};
    if (GetObjectW(buffer, sizeof desc, &desc) && desc.bmWidth > 0) {
        visible = {0, 0, desc.bmWidth, std::abs(desc.bmHeight)};
    } else {
        GetClientRect(top, &visible);
    }
    for (Hwnd w = window; w && w != top; w = GetParent(w)) {
        visible = Visible(w) ? Intersect(visible, ClientIn(w, top)) : Rect{visible.left, visible.top,
                                                                             visible.left, visible.top};
    }
    const Hrgn region = CreateRectRgn(visible.left, visible.top, visible.right, visible.bottom);
    if (visible.right <= visible.left || visible.bottom <= visible.top) {
        return region;
    }
    if (!over_children && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CLIPCHILDREN)) {
        for (Hwnd child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (Visible(child) && !(ExStyle(child) & WS_EX_TRANSPARENT)) {
                Exclude(region, ClientIn(child, top));
            }
        }
    }
    for (Hwnd w = window; w && w != top; w = GetParent(w)) {
        for (Hwnd front = GetWindow(w, GW_HWNDPREV); front; front = GetWindow(front, GW_HWNDPREV)) {
            if (Visible(front)) {
                Exclude(region, ClientIn(front, top));
            }
        }
    }
    return region;
}

// The top-level window whose picture the window's contexts draw into, or null: it must be layered,
// and belong to this thread and to the window's module.
Hwnd RedirectedTop(Hwnd window) {
    const Hwnd top = window ? layered_top_level(window) : nullptr;
    if (!top || !Buffer(top) || GetWindowThreadProcessId(top, nullptr) != GetCurrentThreadId() ||
        GetWindowLongPtrW(top, GWLP_HINSTANCE) != GetWindowLongPtrW(window, GWLP_HINSTANCE)) {
        return nullptr;
    }
    return top;
}

// The context's rectangle becomes the window's client area; the window's client origin in the
// top-level window's client coordinates.
Point ClientRectAndOffset(Hwnd window, Hwnd top, uiGC* gc) {
    Point offset{0, 0};
    if (window != top) {
        MapWindowPoints(window, top, &offset, 1);
    }
    Rect client{};
    GetClientRect(window, &client);
    gc->rect = {0, 0, client.right - client.left, client.bottom - client.top};
    return offset;
}

} // namespace

int layered_push(Hwnd window, int width, int height) {
    const Hwnd top = layered_top_level(window);
    const Hbitmap buffer = top ? Buffer(top) : nullptr;
    if (!buffer) {
        return 0;
    }
    if (GetPropW(top, Property(kLock))) {
        // A push is running: it repaints once more for this context.
        ++g_pending_updates;
        return 1;
    }
    SetPropW(top, Property(kLock, true), reinterpret_cast<Handle>(uintptr_t(1)));
    for (int round = 0; round < 16; ++round) {
        const int before = g_pending_updates;
        RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (g_pending_updates == before) {
            break;
        }
    }
    RemovePropW(top, Property(kLock));
    Rect client{};
    GetClientRect(top, &client);
    const Size size{width > 0 && height > 0 ? width : client.right - client.left,
                    width > 0 && height > 0 ? height : client.bottom - client.top};
    const Hdc screen = GetDC(nullptr);
    const Hdc source = CreateCompatibleDC(screen);
    const Hgdiobj previous = SelectObject(source, buffer);
    const Point origin{0, 0};
    BlendFunction blend{};
    blend.BlendOp = AC_SRC_OVER;
    blend.SourceConstantAlpha = static_cast<uint8_t>(StoredAlpha(top));
    blend.AlphaFormat = AC_SRC_ALPHA;
    const Bool pushed =
        UpdateLayeredWindow(top, screen, nullptr, &size, source, &origin, 0, &blend, ULW_ALPHA);
    SelectObject(source, previous);
    DeleteDC(source);
    ReleaseDC(nullptr, screen);
    Dword flags = 0;
    if (!pushed && (ExStyle(top) & WS_EX_LAYERED) &&
        GetLayeredWindowAttributes(top, nullptr, nullptr, &flags)) {
        // The window was in attribute mode: resetting the style lets the next push succeed.
        SetExStyle(top, ExStyle(top) & ~WS_EX_LAYERED);
        SetExStyle(top, ExStyle(top) | WS_EX_LAYERED);
    }
    return 1;
}

bool layered_open(Hwnd window, uiGC* gc, bool paint) {
    const Hwnd top = RedirectedTop(window);
    if (!top) {
        return false;
    }
    gc->window = window;
    gc->depth = 32;
    gc->flags |= UI_GC_LAYERED;
    if (!paint && GetUpdateRect(top, nullptr, 0)) {
        // The coming paint draws the whole window: nothing drawn now would last.
        gc->dc = nullptr;
        return true;
    }
    const Hdc top_dc = GetDC(top);
    const Hdc dc = _uint_get_compatible_dc(top_dc);
    ReleaseDC(top, top_dc);
    if (!dc) {
        gc->flags &= ~UI_GC_LAYERED;
        gc->window = nullptr;
        return false;
    }
    const Hbitmap buffer = Buffer(top);
    const Hbitmap previous = static_cast<Hbitmap>(SelectObject(dc, buffer));
    // The window draws in its own coordinates, inside the part of the picture it may cover.
    const Point offset = ClientRectAndOffset(window, top, gc);
    if (window == top) {
        BitmapDesc desc{};
        GetObjectW(buffer, sizeof desc, &desc);
        gc->rect.width = desc.bmWidth;
        gc->rect.height = std::abs(desc.bmHeight);
    }
    const Hrgn region = VisibleRegion(window, top, buffer, (gc->flags & UI_GC_OVER_CHILDREN) != 0);
    SelectClipRgn(dc, region);
    SetWindowOrgEx(dc, -offset.x, -offset.y, nullptr);
    OffsetRgn(region, -offset.x, -offset.y);
    g_open.push_back({dc, previous, region});
    gc->region = region;
    gc->dc = dc;
    g_last = *gc;
    return true;
}

bool layered_wrap(Hwnd window, Hdc dc, uiGC* gc) {
    if (dc != nullptr && g_last.dc == dc && g_last.window == window) {
        // The window prints itself into the context it was opened on.
        *gc = g_last;
        gc->flags &= ~UI_GC_OVER_CHILDREN;
        return true;
    }
    const Hbitmap bitmap = static_cast<Hbitmap>(GetCurrentObject(dc, OBJ_BITMAP));
    if (dc == nullptr || !surface_find(bitmap, nullptr, nullptr)) {
        return false;
    }
    gc->dc = dc;
    gc->window = window;
    gc->depth = 32;
    if (window == nullptr) {
        return true;
    }
    // A window printed into a picture draws in its own coordinates, inside what shows of it there.
    const Hwnd top = layered_top_level(window);
    const Point offset = ClientRectAndOffset(window, top, gc);
    const Hrgn region = VisibleRegion(window, top, bitmap, false);
    SelectClipRgn(dc, region);
    // A printer that placed the window already (the viewport at its offset) needs no window origin.
    Point viewport{0, 0};
    GetViewportOrgEx(dc, &viewport);
    SetWindowOrgEx(dc, viewport.x - offset.x, viewport.y - offset.y, nullptr);
    OffsetRgn(region, -offset.x, -offset.y);
    ForgetWrappedRegion();
    g_wrapped_region = region;
    gc->region = region;
    return true;
}

bool layered_release(uiGC* gc, int width, int height) {
    if (!(gc->flags & UI_GC_LAYERED) || gc->bitmap) {
        return false;
    }
    if (!gc->dc) {
        gc->flags &= ~UI_GC_LAYERED;
        gc->window = nullptr;
        return true;
    }
    const auto open = std::find_if(g_open.begin(), g_open.end(),
                                   [gc](const OpenContext& context) { return context.dc == gc->dc; });
    if (open == g_open.end()) {
        return false;
    }
    const OpenContext context = *open;
    g_open.erase(open);
    if (g_last.dc == context.dc) {
        g_last = uiGC{};
        ForgetWrappedRegion();
    }
    const Hwnd window = gc->window;
    DeleteObject(context.region);
    if (gc->region == context.region) {
        gc->region = nullptr;
    }
    gc->flags &= ~UI_GC_LAYERED;
    gc->window = nullptr;
    // The picture leaves the context, which goes back to the cache, before it is pushed: a bitmap
    // is selected into one dc at a time.
    SetWindowOrgEx(gc->dc, 0, 0, nullptr);
    SelectClipRgn(gc->dc, nullptr);
    SelectObject(gc->dc, context.previous);
    _uint_release_compatible_dc(gc->dc);
    gc->dc = nullptr;
    ValidateRect(window, nullptr);
    (void)layered_push(window, width, height);
    return true;
}

int layered_buffer(Hwnd window, int width, int height) {
    if (!layered_windows_on() || !window || IsChildWindow(window)) {
        return -1;
    }
    if (width <= 0 || height <= 0) {
        if (ExStyle(window) & WS_EX_LAYERED) {
            SetExStyle(window, ExStyle(window) & ~WS_EX_LAYERED);
        }
        DestroyBuffer(static_cast<Hbitmap>(RemovePropW(window, Property(kBuffer))));
        return 0;
    }
    if (!(ExStyle(window) & WS_EX_LAYERED)) {
        SetExStyle(window, ExStyle(window) | WS_EX_LAYERED);
    }
    _uint_set_window_region(window, nullptr, 1);
    const Hbitmap old = static_cast<Hbitmap>(RemovePropW(window, Property(kBuffer)));
    const Hbitmap fresh = NewSurface(width, height);
    if (!fresh) {
        if (old) {
            SetPropW(window, Property(kBuffer, true), old);
        }
        return -1;
    }
    if (old) {
        BitmapDesc desc{};
        GetObjectW(old, sizeof desc, &desc);
        const Hdc screen = GetDC(nullptr);
        const Hdc to = CreateCompatibleDC(screen);
        const Hdc from = CreateCompatibleDC(screen);
        const Hgdiobj to_previous = SelectObject(to, fresh);
        const Hgdiobj from_previous = SelectObject(from, old);
        BitBlt(to, 0, 0, std::min<int>(width, desc.bmWidth), std::min<int>(height, desc.bmHeight), from, 0, 0,
               SRCCOPY);
        SelectObject(to, to_previous);
        SelectObject(from, from_previous);
        DeleteDC(to);
        DeleteDC(from);
        ReleaseDC(nullptr, screen);
    }
    SetPropW(window, Property(kBuffer, true), fresh);
    DestroyBuffer(old);
    // The window and its children draw themselves into the new picture, which then goes out whole.
    uiGC gc{};
    gc.flags = UI_GC_OVER_CHILDREN;
    if (layered_open(window, &gc, true)) {
        SendMessageW(window, WM_PRINT, reinterpret_cast<Wparam>(gc.dc),
                     PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN);
        (void)layered_release(&gc, width, height);
    }
    return 0;
}

int window_alpha(Hwnd window, int alpha) {
    if (!window) {
        return -1;
    }
    if (!IsChildWindow(window) && Buffer(window)) {
        if (alpha == StoredAlpha(window)) {
            return 0;
        }
        SetPropW(window, Property(kAlpha, true), reinterpret_cast<Handle>(static_cast<uintptr_t>(alpha) + 1));
        // Releasing a context pushes the picture with the new opacity.
        uiGC gc{};
        gc.flags = UI_GC_OVER_CHILDREN;
        if (layered_open(window, &gc, false)) {
            (void)layered_release(&gc, 0, 0);
        }
        return 0;
    }
    if (alpha == 255 && !(ExStyle(window) & WS_EX_LAYERED)) {
        return 0;
    }
    if (!(ExStyle(window) & WS_EX_LAYERED)) {
        SetExStyle(window, ExStyle(window) | WS_EX_LAYERED);
    }
    SetLayeredWindowAttributes(window, 0, static_cast<uint8_t>(alpha), LWA_ALPHA);
    return 0;
}

// Fades.

int fade_step(int duration) {
    return duration > 0 ? kFadeInterval * 255 / duration : 255;
}

namespace {

struct FadeRecord {
    uiRect rect;
    Hbitmap bitmap;
    int alpha = 255;
    int step = 0;
    Hwnd window = nullptr;
    // The caller waits until started is set.
    std::mutex mutex;
    std::condition_variable started_signal;
    bool started = false;
    int ticks = 0;
};

std::mutex g_fades_mutex;
std::condition_variable g_fades_done;
int g_fades_running = 0;
int g_last_ticks = 0;

void SignalStarted(FadeRecord* record) {
    std::lock_guard<std::mutex> lock(record->mutex);
    record->started = true;
    record->started_signal.notify_all();
}

Lresult FadeProc(Hwnd window, Uint message, Wparam wp, Lparam lp) {
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    if (message == WM_TIMER) {
        auto* record = reinterpret_cast<FadeRecord*>(GetPropW(window, u"UINT Fade Record"));
        if (record) {
            ++record->ticks;
            if (fade_tick(&record->alpha, record->step)) {
                SetLayeredWindowAttributes(window, 0, static_cast<uint8_t>(record->alpha), LWA_ALPHA);
            } else {
                KillTimer(window, kFadeTimer);
                PostQuitMessage(0);
            }
        }
        return 0;
    }
    return DefWindowProcW(window, message, wp, lp);
}

void FadeThread(std::shared_ptr<FadeRecord> owned) {
    FadeRecord* record = owned.get();
    Hwnd window = nullptr;
    try {
        static const Atom registered = [] {
            WndClassExW wc{};
            wc.style = kSaveBits;
            wc.lpfnWndProc = FadeProc;
            wc.hInstance = _uint_instance();
            wc.hIcon = LoadIconW(nullptr, make_int_resource(IDI_APPLICATION));
            wc.hCursor = LoadCursorW(nullptr, make_int_resource(IDC_ARROW));
            wc.hbrBackground = reinterpret_cast<Hbrush>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
            wc.lpszClassName = u"Fade";
            return RegisterClassExW(&wc);
        }();
        (void)registered;
        const uiRect& r = record->rect;
        window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST,
                                 u"Fade", u"", WS_POPUP, r.x, r.y, r.width, r.height, _uint_app_window(),
                                 nullptr, _uint_instance(), nullptr);
        if (window) {
            record->window = window;
            SetPropW(window, u"UINT Fade Record", reinterpret_cast<Handle>(record));
            SetWindowPos(window, nullptr, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
            const Hdc screen = GetDC(nullptr);
            const Hdc source = CreateCompatibleDC(screen);
            const Hgdiobj previous = SelectObject(source, record->bitmap);
            const Size size{r.width, r.height};
            const Point origin{0, 0};
            BlendFunction blend{};
            blend.BlendOp = AC_SRC_OVER;
            blend.SourceConstantAlpha = 255;
            UpdateLayeredWindow(window, screen, nullptr, &size, source, &origin, 0, &blend, ULW_ALPHA);
            SelectObject(source, previous);
            DeleteDC(source);
            ReleaseDC(nullptr, screen);
        }
        DeleteObject(record->bitmap);
        record->bitmap = nullptr;
        SignalStarted(record);
        if (window && SetTimer(window, kFadeTimer, kFadeInterval, nullptr)) {
            Msg msg{};
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                DispatchMessageW(&msg);
            }
        }
    } catch (...) {
    }
    // Every way out lets the caller go on and ends the fade the same way.
    SignalStarted(record);
    if (window) {
        RemovePropW(window, u"UINT Fade Record");
        DestroyWindow(window);
    }
    if (record->bitmap) {
        DeleteObject(record->bitmap);
    }
    const int ticks = record->ticks;
    std::lock_guard<std::mutex> lock(g_fades_mutex);
    g_last_ticks = ticks;
    --g_fades_running;
    g_fades_done.notify_all();
}

} // namespace

bool fade_tick(int* alpha, int step) {
    *alpha -= step;
    return *alpha >= 0;
}

int fade(Hbitmap bitmap, const uiRect* rect, int duration) {
    if (!bitmap || !rect) {
        return -1;
    }
    auto record = std::make_shared<FadeRecord>();
    record->rect = *rect;
    record->bitmap = bitmap;
    record->step = fade_step(duration);
    {
        std::lock_guard<std::mutex> lock(g_fades_mutex);
        ++g_fades_running;
    }
    try {
        std::thread(FadeThread, record).detach();
    } catch (const std::exception&) {
        // The caller keeps the bitmap.
        record->bitmap = nullptr;
        std::lock_guard<std::mutex> fades(g_fades_mutex);
        --g_fades_running;
        return -1;
    }
    // The thread owns the bitmap from here; it signals on every way out, and the wait has a limit.
    std::unique_lock<std::mutex> lock(record->mutex);
    record->started_signal.wait_for(lock, kStartWait, [&record] { return record->started; });
    return 0;
}

bool fades_wait(int timeout_ms, int* last_ticks) {
    std::unique_lock<std::mutex> lock(g_fades_mutex);
    const bool done = g_fades_done.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                            [] { return g_fades_running == 0; });
    if (last_ticks) {
        *last_ticks = g_last_ticks;
    }
    return done;
}

} // namespace ui_gfx_detail

int _ui_gfx_set_layered(plat::win::Hwnd window, int width, int height) {
    return ui_gfx_detail::driver().layered_buffer(window, width, height);
}

int _ui_gfx_set_alpha(plat::win::Hwnd window, int alpha) {
    return ui_gfx_detail::driver().window_alpha(window, alpha);
}

int _ui_gfx_fade_window(plat::win::Hbitmap snapshot, const uiRect* rect, int duration) {
    return ui_gfx_detail::driver().fade(snapshot, rect, duration);
}
