// The pointer: the cursor image by name, the pointer position and the cursor's extents around its
// hotspot, through the driver of the system-dependent level.
#include "ui/events/desktop/cursors.h"

#include "ui/native/window.h"

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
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
// The replayed pointer of tutorial playback has no window of its own here.
const ui_cursor_driver kSystem = {SystemSetCursor, SystemHidePointer, SystemSetPointerPos, SystemGetPointerPos,
                                  SystemCursorExtents, NoTutorialImage, NoTutorialMove, Unsupported};
const ui_cursor_driver* const kCursorDrivers[UI_CURSOR_DRIVERS] = {&kNoDisplay, &kRefusing, &kSystem, &kRefusing};

} // namespace

const ui_cursor_driver* _ui_cursor_driver(int driver) {
    return driver >= 0 && driver < UI_CURSOR_DRIVERS ? kCursorDrivers[driver] : nullptr;
}

const ui_cursor_driver& _ui_current_cursor_driver() {
    const int level = _ui_sysdep_level();
    return *kCursorDrivers[level > 0 && level < UI_CURSOR_DRIVERS ? level : 0];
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
    return _ui_current_cursor_driver().set_cursor(cursor);
}

const char* _ui_desktop_cursor_image_name() {
    return cursor_name ? cursor_name->c_str() : nullptr;
}

int _ui_desktop_get_mouse_position(win::Point* out) {
    return _ui_current_cursor_driver().get_pointer_pos(out);
}

int _ui_desktop_set_mouse_position(int x, int y) {
    return _ui_current_cursor_driver().set_pointer_pos(x, y);
}

int _ui_desktop_get_cursor_extents(int* left, int* top, int* right, int* bottom) {
    if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr) {
        return -1;
    }
    return _ui_current_cursor_driver().cursor_extents(left, top, right, bottom);
}
