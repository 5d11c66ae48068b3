// The pointer: the cursor image by name, the pointer position and the cursor's extents around its
// hotspot, through the driver of the system-dependent level.
#include "ui/events/desktop/cursors.h"

#include "ui/native/window.h"

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"
#include "platform/win/winpos.h"
#include "ui/events/hidden_env.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/redraw_list.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/native.h"
#include "ui/events/settings/window_services.h"
#include "ui/events/event_driver.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/image.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;

std::optional<std::string> cursor_name;
win::Hwnd hiding_window = nullptr;

struct Extents {
    win::Hcursor cursor;
    int left;
    int top;
    int right;
    int bottom;
};

// Sorted by cursor handle; it only grows.
std::vector<Extents> extents_cache;

int NoCursor(win::Hcursor) {
    return 0;
}

int NoHide(win::Hwnd, int restore) {
    return restore;
}

int NoMove(int, int) {
    return 0;
}

int Origin(win::Point* out) {
    *out = {};
    return 0;
}

int NoExtents(int*, int*, int*, int*) {
    return -1;
}

int NoTutorialImage(const char*) {
    return 0;
}

int NoTutorialMove(const char*, int, int) {
    return -1;
}

int Unsupported() {
    return 0;
}

int Refuse(win::Hcursor) {
    return -1;
}

int RefuseHide(win::Hwnd, int) {
    return -1;
}

int RefuseMove(int, int) {
    return -1;
}

int RefusePoint(win::Point*) {
    return -1;
}

int RefuseImage(const char*) {
    return -1;
}

// Hands the hidden pointer back: the hiding window gives up the capture it took.
void ReleaseHiding() {
    if (hiding_window == nullptr) {
        return;
    }
    if (win::GetCapture() == hiding_window) {
        win::ReleaseCapture();
    }
    hiding_window = nullptr;
}

int SystemSetCursor(win::Hcursor cursor) {
    if (cursor != nullptr) {
        ReleaseHiding();
        if (win::GetCapture() == nullptr) {
            win::SetCursor(cursor);
        }
        return 0;
    }
    // Without a toolkit cursor the capturing window, or else the window last under the pointer,
    // chooses its own.
    win::Hwnd chooser = win::GetCapture();
    if (chooser == nullptr) {
        const uiNativeWindow* under = _uint_get_pointer_window();
        chooser = under != nullptr ? under->hwnd : nullptr;
    }
    if (chooser != nullptr) {
        win::SendMessageW(chooser, win::WM_SETCURSOR, reinterpret_cast<win::Wparam>(chooser),
                          win::Lparam(win::HTCLIENT | win::WM_MOUSEMOVE << 16));
    } else {
        win::SetCursor(win::LoadCursorW(nullptr, win::make_int_resource(win::IDC_ARROW)));
    }
    return 0;
}

int SystemHidePointer(win::Hwnd window, int restore) {
    if (restore == 0) {
        if (hiding_window != nullptr || win::GetCapture() != nullptr) {
            return 0;
        }
        win::SetCapture(window);
        win::SetCursor(nullptr);
        hiding_window = window;
        return 1;
    }
    if (window != hiding_window) {
        return restore;
    }
    ReleaseHiding();
    return 0;
}

int SystemSetPointerPos(int x, int y) {
    return win::SetCursorPos(x, y) ? 0 : -1;
}

int SystemGetPointerPos(win::Point* out) {
    return win::GetCursorPos(out) ? 0 : -1;
}

// The replayed pointer of tutorial playback: a layered popup of the class "Cursor" showing the
// cursor of the image, placed so that its hotspot is the replayed position.
constexpr win::Colorref kReplayedKey = win::rgb(0, 0, 8);
constexpr win::Uint kSaveBits = 0x0800;
constexpr int kPointerTrailEnd = 56;
constexpr int kNoPosition = -32768;
constexpr ui_hidden_name kTutorialCursorSwitch = ui_hide("UI_TUTORIAL_CURSOR");
const char* const kArrowImage = "UI arrow cursor image";

struct Replayed {
    win::Hwnd window = nullptr;
    std::string image;
    win::Hcursor cursor = nullptr;
    int width = 0;
    int height = 0;
    win::Point hotspot{0, 0};
    int x = 0;
    int y = 0;
};

Replayed& replayed() {
    static Replayed* r = new Replayed;
    return *r;
}

void DrawReplayed(win::Hdc dc) {
    const Replayed& r = replayed();
    const win::Hbrush key = win::CreateSolidBrush(kReplayedKey);
    const win::Rect all{0, 0, r.width, r.height};
    win::FillRect(dc, &all, key);
    win::DeleteObject(key);
    if (r.cursor != nullptr) {
        win::DrawIconEx(dc, 0, 0, reinterpret_cast<win::Hicon>(r.cursor), r.width, r.height, 0, nullptr,
                        win::DI_NORMAL);
    }
}

win::Lresult ReplayedProc(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    switch (message) {
    case win::WM_ERASEBKGND:
        DrawReplayed(reinterpret_cast<win::Hdc>(wp));
        return 1;
    case win::WM_WINDOWPOSCHANGING: {
        // The viewer follows this pointer: nothing may cover it.
        auto* pos = reinterpret_cast<win::WindowPos*>(lp);
        if (pos != nullptr && (pos->flags & win::SWP_NOZORDER) == 0) {
            pos->hwndInsertAfter = win::HWND_TOPMOST;
        }
        break;
    }
    default:
        break;
    }
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

win::Hwnd ReplayedWindow() {
    Replayed& r = replayed();
    if (r.window != nullptr) {
        return r.window;
    }
    static const win::Atom registered = [] {
        win::WndClassExW wc{};
        wc.style = kSaveBits;
        wc.lpfnWndProc = ReplayedProc;
        wc.hCursor = win::LoadCursorW(nullptr, win::make_int_resource(win::IDC_ARROW));
        wc.lpszClassName = u"Cursor";
        const win::Atom atom = win::RegisterClassExW(&wc);
        _ui_register_window_class_proc(ReplayedProc, atom);
        return atom;
    }();
    (void)registered;
    r.window = win::CreateWindowExW(win::WS_EX_LAYERED | win::WS_EX_TOPMOST | win::WS_EX_TOOLWINDOW, u"Cursor", u"",
                                    win::WS_POPUP, 0, 0, 1, 1, _uint_app_window(), nullptr, nullptr, nullptr);
    return r.window;
}

// The window's top left corner for a pointer at x, y.
win::Point Corner(int x, int y) {
    const Replayed& r = replayed();
    return win::Point{x - r.hotspot.x, y - r.hotspot.y};
}

// Draws the image's cursor into the window over the key colour and places it at the position.
int ShowReplayed(const char* name, int x, int y) {
    Replayed& r = replayed();
    if (name == nullptr || *name == '\0' || _ui_cursor_image_load(name, 0) != 0) {
        if (r.window != nullptr) {
            win::ShowWindow(r.window, win::SW_HIDE);
        }
        r.image.clear();
        return 0;
    }
    const win::Hwnd window = ReplayedWindow();
    if (window == nullptr) {
        return -1;
    }
    if (r.image == name && win::IsWindowVisible(window)) {
        // Moving only places the window.
        const win::Point at = Corner(x, y);
        win::SetWindowPos(window, win::HWND_TOPMOST, at.x, at.y, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOACTIVATE);
        return 0;
    }
    const win::Hcursor cursor = _ui_cursor_by_name(name);
    win::IconInfo icon;
    win::BitmapDesc mask{};
    if (cursor == nullptr || !win::GetIconInfo(reinterpret_cast<win::Hicon>(cursor), &icon)) {
        return -1;
    }
    win::GetObjectW(icon.hbmMask, sizeof mask, &mask);
    const int width = mask.bmWidth;
    const int height = icon.hbmColor == nullptr ? mask.bmHeight / 2 : mask.bmHeight;
    const win::Point hotspot{int(icon.xHotspot), int(icon.yHotspot)};
    if (icon.hbmMask != nullptr) {
        win::DeleteObject(icon.hbmMask);
    }
    if (icon.hbmColor != nullptr) {
        win::DeleteObject(icon.hbmColor);
    }
    if (width <= 0 || height <= 0) {
        return -1;
    }
    r.cursor = cursor;
    r.width = width;
    r.height = height;
    r.hotspot = hotspot;
    const win::Point at = Corner(x, y);
    const win::Hdc screen = win::GetDC(nullptr);
    const win::Hdc drawn = win::CreateCompatibleDC(screen);
    const win::Hbitmap bitmap = win::CreateCompatibleBitmap(screen, width, height);
    const win::Hgdiobj previous = win::SelectObject(drawn, bitmap);
    DrawReplayed(drawn);
    const win::Size size{width, height};
    const win::Point origin{0, 0};
    const win::BlendFunction blend{0, 0, 255, 0};
    win::UpdateLayeredWindow(window, screen, &at, &size, drawn, &origin, kReplayedKey, &blend, win::ULW_COLORKEY);
    win::SelectObject(drawn, previous);
    win::DeleteObject(bitmap);
    win::DeleteDC(drawn);
    win::ReleaseDC(nullptr, screen);
    win::ShowWindow(window, win::SW_SHOWNOACTIVATE);
    r.image = name;
    return 0;
}

// A new image keeps the pointer where it is.
int SystemTutorialImage(const char* name) {
    Replayed& r = replayed();
    if (r.window == nullptr) {
        return 0;
    }
    return ShowReplayed(name, r.x, r.y);
}

int SystemTutorialMove(const char* name, int x, int y) {
    replayed().x = x;
    replayed().y = y;
    return ShowReplayed(name, x, y);
}

int Supported() {
    return 1;
}

// The mask's bits, one bool per pixel (true: the bit is set), from its 32-bit rows.
std::vector<bool> MaskBits(win::Hbitmap mask, int width, int height) {
    std::vector<bool> bits(size_t(width) * size_t(height), false);
    win::BitmapInfo info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> rows(size_t(width) * size_t(height), 0);
    const win::Hdc screen = win::GetDC(nullptr);
    win::GetDIBits(screen, mask, 0, win::Uint(height), rows.data(), &info, win::DIB_RGB_COLORS);
    win::ReleaseDC(nullptr, screen);
    for (size_t i = 0; i < rows.size(); ++i) {
        bits[i] = (rows[i] & 0xFFFFFF) != 0;
    }
    return bits;
}

std::optional<Extents> Measure(win::Hcursor cursor) {
    win::IconInfo icon;
    if (!win::GetIconInfo(reinterpret_cast<win::Hicon>(cursor), &icon)) {
        return std::nullopt;
    }
    win::BitmapDesc desc;
    const bool described = icon.hbmMask != nullptr && win::GetObjectW(icon.hbmMask, sizeof desc, &desc) != 0;
    const int width = described ? desc.bmWidth : 0;
    int height = described ? desc.bmHeight : 0;
    std::vector<bool> mask = described ? MaskBits(icon.hbmMask, width, height) : std::vector<bool>{};
    if (icon.hbmColor == nullptr) {
        // A monochrome cursor stacks its AND half over its XOR half.
        height /= 2;
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
            mask[i] = mask[i] != mask[i + size_t(width) * size_t(height)];
        }
    }
    int hx = int(icon.xHotspot);
    int hy = int(icon.yHotspot);
    if (icon.fIcon) {
        hx = width / 2;
        hy = height / 2;
    }
    if (icon.hbmMask != nullptr) {
        win::DeleteObject(icon.hbmMask);
    }
    if (icon.hbmColor != nullptr) {
        win::DeleteObject(icon.hbmColor);
    }
    int first_column = hx;
    int first_row = hy;
    int last_column = -1;
    int last_row = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (mask[size_t(y) * size_t(width) + size_t(x)]) {
                continue;
            }
            first_column = std::min(first_column, x);
            first_row = std::min(first_row, y);
            last_column = std::max(last_column, x);
            last_row = std::max(last_row, y);
        }
    }
    return Extents{cursor, hx - first_column, hy - first_row, last_column - hx + 1, last_row - hy + 1};
}

int SystemCursorExtents(int* left, int* top, int* right, int* bottom) {
    const win::Hcursor cursor = win::GetCursor();
    if (cursor == nullptr) {
        return -1;
    }
    auto at = std::lower_bound(extents_cache.begin(), extents_cache.end(), cursor,
                               [](const Extents& e, win::Hcursor c) { return e.cursor < c; });
    if (at == extents_cache.end() || at->cursor != cursor) {
        const std::optional<Extents> measured = Measure(cursor);
        if (!measured) {
            return -1;
        }
        at = extents_cache.insert(at, *measured);
    }
    *left = at->left;
    *top = at->top;
    *right = at->right;
    *bottom = at->bottom;
    return 0;
}

const ui_cursor_driver kNoDisplay = {NoCursor, NoHide, NoMove, Origin, NoExtents, NoTutorialImage, NoTutorialMove,
                                     Unsupported};
const ui_cursor_driver kRefusing = {Refuse, RefuseHide, RefuseMove, RefusePoint, NoExtents, RefuseImage,
                                    NoTutorialMove, Unsupported};
const ui_cursor_driver kSystem = {SystemSetCursor, SystemHidePointer, SystemSetPointerPos, SystemGetPointerPos,
                                  SystemCursorExtents, SystemTutorialImage, SystemTutorialMove, Supported};
const ui_cursor_driver* const kCursorDrivers[UI_CURSOR_DRIVERS] = {&kNoDisplay, &kRefusing, &kSystem, &kRefusing};

} // namespace

const ui_cursor_driver* _ui_cursor_driver(int driver) {
    return driver >= 0 && driver < UI_CURSOR_DRIVERS ? kCursorDrivers[driver] : nullptr;
}

const ui_cursor_driver& _ui_current_cursor_driver() {
    const int level = _ui_sysdep_level();
    return *kCursorDrivers[level > 0 && level < UI_CURSOR_DRIVERS ? level : 0];
}

namespace {

// What tutorial playback has replayed: the pointer's position (kNoPosition for none) and image.
struct ReplayedState {
    int x = kNoPosition;
    int y = kNoPosition;
    std::optional<std::string> image;
};

ReplayedState& replay() {
    static ReplayedState* r = new ReplayedState;
    return *r;
}

// The end of the trail takes the replayed pointer away.
int ReplayedPointerEnds(void*, void*) {
    replay() = ReplayedState{};
    _ui_current_cursor_driver().tutorial_cursor_image(nullptr);
    return 0;
}

// During tutorial playback with the replayed pointer on: the end of the trail is taken care of.
bool Replaying() {
    if (_ui_trail_tutorial_mode() == 0 || _ui_tutorial_cursor_enabled() == 0) {
        return false;
    }
    _ui_krn_global_add_action(kPointerTrailEnd, ReplayedPointerEnds, nullptr, nullptr);
    return true;
}

} // namespace

int _ui_tutorial_cursor_enabled() {
    static const int enabled = [] {
        if (_ui_current_cursor_driver().tutorial_cursor_supported() != 1) {
            return 0;
        }
        const char* value = _ui_getenv_hidden(kTutorialCursorSwitch);
        return value != nullptr && (value[0] == 'f' || value[0] == 'F') ? 0 : 1;
    }();
    return enabled;
}

int _ui_desktop_set_cursor_image(const char* name, int) {
    const bool named = name != nullptr && *name != '\0';
    if (!named && !cursor_name) {
        return 0;
    }
    if (cursor_name && (!named || *cursor_name != name)) {
        _ui_image_destroy_by_name(cursor_name->c_str());
    }
    win::Hcursor cursor = nullptr;
    if (named) {
        cursor_name = name;
        if (_ui_cursor_image_load(name, 0) == 0) {
            cursor = _ui_cursor_by_name(name);
        }
    } else {
        cursor_name.reset();
    }
    if (!Replaying()) {
        return _ui_current_cursor_driver().set_cursor(cursor);
    }
    // The replayed pointer shows the image the trail asks for; the system's pointer stays as it is.
    replay().image = cursor_name.value_or(kArrowImage);
    const int shown = _ui_current_cursor_driver().tutorial_cursor_image(replay().image->c_str());
    _ui_redraw_list_flush_all();
    win::GdiFlush();
    return shown;
}

const char* _ui_desktop_cursor_image_name() {
    return cursor_name ? cursor_name->c_str() : nullptr;
}

int _ui_desktop_get_mouse_position(win::Point* out) {
    if (out == nullptr) {
        return -1;
    }
    if (Replaying() && replay().x != kNoPosition) {
        *out = win::Point{replay().x, replay().y};
        return 0;
    }
    return _ui_current_cursor_driver().get_pointer_pos(out);
}

int _ui_desktop_set_mouse_position(int x, int y) {
    if (!Replaying()) {
        return _ui_current_cursor_driver().set_pointer_pos(x, y);
    }
    ReplayedState& r = replay();
    r.x = x;
    r.y = y;
    if (!r.image) {
        r.image = kArrowImage;
    }
    return _ui_current_cursor_driver().tutorial_cursor_move(r.image->c_str(), x, y);
}

int _ui_desktop_get_cursor_extents(int* left, int* top, int* right, int* bottom) {
    if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr) {
        return -1;
    }
    return _ui_current_cursor_driver().cursor_extents(left, top, right, bottom);
}
