// The theme part table at run time and the theme services the themed and composited-frame looks use.
#include "ui/graphics/styles/theme.h"
#include "platform/win/gdi.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/theme.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/native.h"

#include <cstring>
#include <string_view>

namespace {

namespace win = plat::win;

// Keeps a run-time copy of a constant table of toolkit parts and opens theme data for a class the
// first time one of its parts is asked for. A hidden child window stands behind each open theme,
// and the records of that class share both handles. Destroying the window is the one way an open
// theme is given up: its procedure resets the sharing records and closes the theme, so a reload
// and a theme change take the same path. The rest reads caption button sizes from two unseen
// windows, answers whether composition is on, and averages or recolours drawn pixels through a
// colour model.
#define UI_THEME_STATES(...) {__VA_ARGS__}
#define UI_THEME_ROW(id, cls, part, glyph, alias, layout, tint, states, glyphs)                                \
    uiThemePart{cls, part, glyph, alias, layout, tint, nullptr, UI_THEME_UNOPENED, states, glyphs, 0},
const uiThemePart kRows[] = {
#include "ui/graphics/styles/theme_parts.def"
};
#undef UI_THEME_ROW
#undef UI_THEME_STATES
// The same 242 sizes g_parts and bounds _ui_theme_part, so a new row means changing it in all
// three places.
static_assert(sizeof kRows / sizeof kRows[0] == 242, "one row per part");

constexpr win::Uint kThemeChanged = 0x031A;

uiThemePart g_parts[242];
bool g_loaded = false;

bool SameClass(const char16_t* a, const char16_t* b) {
    // Null matches nothing, not even another null, so records without a class are never joined to
    // an opened theme. The text is compared, because two rows may spell one class in different
    // arrays.
    return a != nullptr && b != nullptr && std::u16string_view(a) == std::u16string_view(b);
}

// Forgets the window and the theme of every record that used the window; closes the theme once.
void Forget(win::Hwnd window) {
    // Stays unopened when no record holds the window, as when opening the theme failed and the
    // window goes before it was stored. Then there is nothing to close.
    win::Htheme theme = UI_THEME_UNOPENED;
    for (uiThemePart& p : g_parts) {
        if (p.window == window) {
            theme = p.theme;
            p.window = nullptr;
            p.theme = UI_THEME_UNOPENED;
            // The font was read from the theme now going, so the next request has to read it
            // again.
            p.font = 0;
        }
    }
    if (theme != UI_THEME_UNOPENED && theme != nullptr) {
        _uint_theme_close(theme);
    }
}

const char16_t kThemesClass[] = u"Themes";

bool RegisterThemesClass() {
    win::WndClassExW wc;
    // Asking the system first makes repeated calls harmless, with no flag to keep in step.
    if (win::GetClassInfoExW(nullptr, kThemesClass, &wc) != 0) {
        return true;
    }
    wc = win::WndClassExW{};
    wc.lpfnWndProc = _uint_theme_window_proc;
    wc.lpszClassName = kThemesClass;
    const win::Atom atom = win::RegisterClassExW(&wc);
    if (atom != 0) {
        _ui_register_window_class_proc(_uint_theme_window_proc, atom);
    }
    return atom != 0;
}

} // namespace

void _ui_theme_parts_load() {
    if (g_loaded) {
        // Destroying a window runs Forget before the call returns, which clears it from the other
        // records of its class. The loop therefore destroys each window once, although many
        // records named it. This has to come before the copy below, which would overwrite the
        // handles.
        for (uiThemePart& p : g_parts) {
            if (p.window != nullptr) {
                win::DestroyWindow(p.window); // the window procedure forgets and closes
            }
        }
    }
    std::memcpy(static_cast<void*>(g_parts), kRows, sizeof g_parts);
    g_loaded = true;
}

uiThemePart* _ui_theme_part(int part) {
    if (!g_loaded) {
        _ui_theme_parts_load();
    }
    // The pointer leads into the live table. A reload keeps the address but resets the theme,
    // window and font behind it.
    return part >= 0 && part < 242 ? &g_parts[part] : nullptr;
}

int _ui_theme_state(const int* states, int state) {
    // With states {1, 2, 0, ...}, state 1 gives 2, while state 2 (a zero entry) and state 11 (out
    // of range) both give entry 0, which is 1.
    return state >= 0 && state < 11 && states[state] != 0 ? states[state] : states[0];
}

win::Htheme _uint_theme_handle(int part) {
    uiThemePart* p = _ui_theme_part(part);
    if (p == nullptr) {
        return nullptr;
    }
    // An open theme or a remembered null is answered at once. While theming is off the record
    // stays unopened, so a later call can still try. A remembered null lasts until the table is
    // loaded again, since Forget finds records by their window and this one has none.
    if (p->theme != UI_THEME_UNOPENED || _uint_theme_is_active() == 0) {
        return p->theme;
    }
    if (p->class_name == nullptr || p->class_name[0] == u'\0' || !RegisterThemesClass()) {
        p->theme = nullptr;
        return nullptr;
    }
    // The window has no size and is never shown. It exists to own the theme and to receive the
    // theme-changed message.
    win::Hwnd window = win::CreateWindowExW(0, kThemesClass, p->class_name, win::WS_CHILD, 0, 0, 0, 0,
                                            _uint_app_window(), nullptr, nullptr, nullptr);
    const win::Htheme theme = window != nullptr ? _uint_theme_open(window, p->class_name) : nullptr;
    // Only this record is marked as having no theme; others of the class make their own attempt.
    if (theme == nullptr) {
        if (window != nullptr) {
            win::DestroyWindow(window);
        }
        p->window = nullptr;
        p->theme = nullptr;
        return nullptr;
    }
    for (uiThemePart& other : g_parts) {
        // Unopened records of the class take the handles too, which saves a window per part. A
        // record that already answered null keeps that answer.
        if (&other == p || (other.theme == UI_THEME_UNOPENED && SameClass(other.class_name, p->class_name))) {
            other.window = window;
            other.theme = theme;
            other.font = 0;
        }
    }
    return theme;
}

win::Lresult _uint_theme_window_proc(win::Hwnd window, win::Uint message, win::Wparam wparam,
                                     win::Lparam lparam) {
    if (message == win::WM_DESTROY) {
        Forget(window);
    } else if (message == kThemeChanged) {
        // This sends WM_DESTROY back into this procedure, which resets the records, so the next
        // request opens the new theme. The window no longer exists afterwards, hence the return
        // without default handling.
        win::DestroyWindow(window);
        return 0;
    }
    return win::DefWindowProcW(window, message, wparam, lparam);
}

void _uint_theme_map_part(int* part, int state) {
    if (state != 5 && state != 6 && state != 8) {
        return;
    }
    // In state 5, part 2 becomes 3 and part 12 becomes 26; part 16 stays as it is.
    if (*part == 2) {
        *part = 3;
    } else if (*part >= 9 && *part <= 15) {
        *part += 14;
    }
}

namespace {

// Hidden windows whose title bars tell the caption buttons' sizes: [0] a plain overlapped window,
// [1] one with the context-help button; and the rectangles last read.
win::Hwnd caption_windows[2] = {};
win::Rect caption_rects[win::CCHILDREN_TITLEBAR + 1] = {};
constexpr win::Dword kContextHelp = 0x00000400;
const char16_t kCaptionClass[] = u"Caption";

bool Empty(const win::Rect& r) {
    // Inverted rectangles count as empty too.
    return r.right <= r.left || r.bottom <= r.top;
}

win::Hwnd CaptionWindow(bool help) {
    win::Hwnd& window = caption_windows[help ? 1 : 0];
    if (window != nullptr) {
        return window;
    }
    static bool registered = false;
    if (!registered) {
        win::WndClassExW wc{};
        wc.lpfnWndProc = win::DefWindowProcW;
        wc.lpszClassName = kCaptionClass;
        // Registration fails when the class already exists, so finding it also counts as success.
        // If both fail the flag stays false and the next call tries again.
        registered = win::RegisterClassExW(&wc) != 0 || win::GetClassInfoExW(nullptr, kCaptionClass, &wc) != 0;
    }
    // Windows does not show the help button together with minimize and maximize boxes, so that
    // window has neither.
    const win::Dword style = help ? win::WS_CAPTION | win::WS_SYSMENU | win::WS_THICKFRAME : win::WS_OVERLAPPEDWINDOW;
    window = win::CreateWindowExW(help ? kContextHelp : 0, kCaptionClass, u"", style, -400, -100, 400, 100,
                                  _uint_app_window(), nullptr, nullptr, nullptr);
    return window;
}

} // namespace

int _uint_caption_button_size(int element, int32_t* size) {
    // Dropping the windows as well as the sizes makes the next request build them under the
    // current settings. This is the one case where size may be null.
    if (element < 0) {
        for (win::Hwnd& window : caption_windows) {
            if (window != nullptr) {
                win::DestroyWindow(window);
                window = nullptr;
            }
        }
        for (win::Rect& r : caption_rects) {
            r = win::Rect{};
        }
        return 0;
    }
    if (element > win::CCHILDREN_TITLEBAR || size == nullptr) {
        return -1;
    }
    // Asked each time, so that a frame that changed is seen; an empty answer keeps what was stored.
    if (const win::Hwnd window = CaptionWindow(element == 4); window != nullptr) {
        // The frame is laid out as the window would be shown, so it is made visible while painted.
        const auto style = win::GetWindowLongPtrW(window, win::GWL_STYLE);
        // The style bit is set directly, without showing the window, and put back before the
        // rectangles are read.
        win::SetWindowLongPtrW(window, win::GWL_STYLE, style | intptr_t(win::WS_VISIBLE));
        win::SendMessageW(window, win::WM_NCPAINT, 1, 0);
        win::SetWindowLongPtrW(window, win::GWL_STYLE, style);
        win::TitleBarInfoEx info;
        if (win::SendMessageW(window, win::WM_GETTITLEBARINFOEX, 0, reinterpret_cast<win::Lparam>(&info)) != 0) {
            for (int i = 0; i <= win::CCHILDREN_TITLEBAR; ++i) {
                // The help window fills slot 4 only. The plain window refreshes every slot it has
                // a rectangle for, so a request for element 5 also renews 2 and 3.
                if ((element != 4 || i == 4) && !Empty(info.rgrect[i])) {
                    caption_rects[i] = info.rgrect[i];
                }
            }
        }
    }
    // If the window could not be made or did not answer, this is the last stored size, and 0 by 0
    // before any was read.
    size[0] = caption_rects[element].right - caption_rects[element].left;
    size[1] = caption_rects[element].bottom - caption_rects[element].top;
    return 0;
}

win::Lresult _uint_caption_composition_changed(win::Hwnd, win::Uint, win::Wparam, win::Lparam) {
    _uint_caption_button_size(-1, nullptr);
    _ui_color_mark_changed();
    return 0;
}

int _uint_composition_enabled() {
    static constexpr ui_hidden_name kSwitch = ui_hide("UI_DESKTOP_COMPOSITION");
    const char* value = _ui_getenv_hidden(kSwitch);
    // With the variable unset or empty the system is not asked at all. Otherwise the call must
    // both succeed and report composition on.
    if (value == nullptr || value[0] == '\0') {
        return 0;
    }
    win::Bool on = 0;
    return _uint_dwm_is_composition_enabled(&on) == 0 && on != 0 ? 1 : 0;
}

namespace {

int32_t ModelRgb(win::Colorref c) {
    // A COLORREF keeps red in its low byte and the model wants it in the high one: 0x0000FF
    // becomes 0xFF0000. NativeRgb is the way back.
    return int32_t(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

win::Colorref NativeRgb(int32_t rgb) {
    return win::Colorref(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

} // namespace

double _uint_theme_mean_saturation(win::Hdc dc, const win::Rect* rect) {
    const int64_t count = int64_t(rect->right - rect->left) * (rect->bottom - rect->top);
    // Also keeps the division at the end away from a count of zero.
    if (rect->right <= rect->left || rect->bottom <= rect->top) {
        return 0.0;
    }
    double sum = 0.0;
    for (int y = rect->top; y < rect->bottom; ++y) {
        for (int x = rect->left; x < rect->right; ++x) {
            double hls[3];
            _ui_color_rgb_to_model(ModelRgb(win::GetPixel(dc, x, y)), hls);
            sum += hls[2];
        }
    }
    return sum / double(count);
}

void _uint_theme_recolour(win::Hdc dc, const win::Rect* rect, win::Colorref colour) {
    double target[3];
    _ui_color_rgb_to_model(ModelRgb(colour), target);
    for (int y = rect->top; y < rect->bottom; ++y) {
        for (int x = rect->left; x < rect->right; ++x) {
            double hls[3];
            _ui_color_rgb_to_model(ModelRgb(win::GetPixel(dc, x, y)), hls);
            // Only the hue is replaced, so a grey pixel, which has no saturation, stays grey.
            hls[0] = target[0];
            win::SetPixel(dc, x, y, NativeRgb(_ui_color_model_to_rgb(hls)));
        }
    }
}
