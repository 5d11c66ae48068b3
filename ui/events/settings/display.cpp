#include "ui/events/settings/display.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/bind.h"
#include "coretools/lang/lang.h"
#include "coretools/run_mode.h"
#include "coretools/sys_info.h"
#include "platform/registry/registry.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"
#include "ui/events/desktop_services.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/detail/services.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/base/window_services.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

namespace win = plat::win;

constexpr ui_hidden_name kDoubleClickSwitch = ui_hide("UI_DOUBLE_CLICK_TIME");
constexpr ui_hidden_name kCaretBlinkSwitch = ui_hide("UI_CARET_BLINK_TIME");
constexpr ui_hidden_name kMenuShowDelaySwitch = ui_hide("UI_MENU_SHOW_DELAY");
constexpr ui_hidden_name kDragFullWindowsSwitch = ui_hide("UI_DRAG_FULL_WINDOWS");
constexpr ui_hidden_name kSnapSwitch = ui_hide("UI_SNAP_TO_DEFAULT_BUTTON");
constexpr ui_hidden_name kMouseVanishSwitch = ui_hide("UI_MOUSE_VANISH");
constexpr ui_hidden_name kDropShadowSwitch = ui_hide("UI_DROP_SHADOW");
constexpr ui_hidden_name kMenusLeftSwitch = ui_hide("UI_MENUS_OPEN_LEFT");
constexpr ui_hidden_name kMenusRightSwitch = ui_hide("UI_MENUS_OPEN_RIGHT");
constexpr ui_hidden_name kMirrorSwitch = ui_hide("UI_MIRROR_START_LOCATION");
constexpr ui_hidden_name kNoAutoCloseSwitch = ui_hide("UI_POPUP_NO_AUTOCLOSE");
constexpr ui_hidden_name kUserScalingSwitch = ui_hide("UI_USER_SCALING");
constexpr ui_hidden_name kDpiAwareSwitch = ui_hide("UI_DPI_AWARE");
constexpr ui_hidden_name kLookSwitch = ui_hide("UI_LOOK_AND_FEEL");
constexpr ui_hidden_name kTouchSwitch = ui_hide("UI_TOUCH_DISPLAY");
constexpr ui_hidden_name kHypervisorSwitch = ui_hide("UI_HYPERVISOR");
constexpr ui_hidden_name kScreenSizeSwitch = ui_hide("UI_VIRTUAL_SCREEN_SIZE");
constexpr ui_hidden_name kScreenRectSwitch = ui_hide("UI_VIRTUAL_SCREEN_RECT");
constexpr ui_hidden_name kDualDisplaySwitch = ui_hide("UI_VIRTUAL_DUAL_DISPLAY");
constexpr ui_hidden_name kMonitorsSwitch = ui_hide("UI_MONITORS");

constexpr int kNotChosen = -1;
constexpr int kHebrew = 12;
constexpr int kTouchExtraPixels = 4;
constexpr int kDoubleClickPixels = 10;

ui_settings_hooks hooks{};

// A cached setting: not yet asked, the switch's value, or no switch (ask the system each time).
struct Cell {
    enum State { unasked, switched, no_switch } state = unasked;
    int value = 0;
};

bool IsTrue(const char* text) {
    return text != nullptr && (text[0] == 'T' || text[0] == 't');
}

int Numeric(Cell& cell, const ui_hidden_name& name, int (*slot)()) {
    if (cell.state == Cell::unasked) {
        const char* text = _ui_getenv_hidden(name);
        cell.state = text != nullptr ? Cell::switched : Cell::no_switch;
        cell.value = text != nullptr ? int(std::strtol(text, nullptr, 10)) : 0;
    }
    return cell.state == Cell::switched ? cell.value : slot != nullptr ? slot() : 0;
}

int Boolean(Cell& cell, const ui_hidden_name& name, int (*slot)()) {
    if (cell.state == Cell::unasked) {
        const char* text = _ui_getenv_hidden(name);
        cell.state = text != nullptr ? Cell::switched : Cell::no_switch;
        cell.value = IsTrue(text) ? 1 : 0;
    }
    return cell.state == Cell::switched ? cell.value : slot != nullptr ? slot() : 0;
}

const ui_sysdep_services& Row() {
    return _ui_sysdep_services();
}

// System values.
struct SysValue {
    int id;
    int value;
};
std::array<SysValue, 9> sys_values = {{
    {26, 1000},
    {27, 500},
    {28, 2},
    {490, 1},
    {546, 0},
    {4008, 500},
    {4064, 256},
    {4069, 0},
    {4070, 256},
}};

SysValue* SysValueOf(int id) {
    for (SysValue& v : sys_values) {
        if (v.id == id) {
            return &v;
        }
    }
    return nullptr;
}

// Display scaling, fixed on the first scaling request.
struct Scaling {
    bool ready = false;
    int factor = 256;
    std::array<int, 257> table{};
};
Scaling scaling;

void SetUpScaling() {
    if (scaling.ready) {
        return;
    }
    scaling.ready = true;
    int factor = Row().dpi_scale != nullptr ? Row().dpi_scale(256) : 256;
    if (_ui_get_user_scaling() > 256 && _ui_get_user_scaling() > factor) {
        factor = _ui_get_user_scaling();
    }
    scaling.factor = factor > 0 ? factor : 256;
    for (int n = 256; n >= 0; --n) {
        scaling.table[size_t(n)] = (scaling.factor * n) >> 8;
    }
    _ui_set_sys_value(4064, scaling.factor);
    _ui_msg_info(UI_MSG_INTERNAL, "Using %d%% display scaling", scaling.table[100]);
}

int graphics_backend = kNotChosen;
int dialog_top_offset = 0;
int popup_autoclose_state = -1; // -1 not yet asked

// The virtual screen, read once each.
struct VirtualScreen {
    bool read = false;
    int width = 0;
    int height = 0;
    bool have_rect = false;
    ui_monitor_rect rect{};
    bool dual = false;
};
VirtualScreen virtual_screen;

// The backdrop devices the switches asked for, made once something can make them.
ui_backdrop_fn backdrop_hook = nullptr;
bool backdrop_screen_pending = false;
bool backdrop_dual_pending = false;

void MakePendingBackdrops() {
    if (backdrop_hook == nullptr) {
        return;
    }
    if (backdrop_screen_pending) {
        backdrop_screen_pending = false;
        backdrop_hook(UI_BACKDROP_VIRTUAL_SCREEN, ui_monitor_rect{0, 0, virtual_screen.width, virtual_screen.height});
    }
    if (backdrop_dual_pending) {
        backdrop_dual_pending = false;
        // The work area as the monitors give it, both halves together.
        ui_monitor_rect works[UI_MAX_MONITORS] = {};
        const int count = _ui_get_monitors(nullptr, works, nullptr);
        ui_monitor_rect area = works[0];
        if (count > 1) {
            area.width = works[count - 1].x + works[count - 1].width - area.x;
        }
        backdrop_hook(UI_BACKDROP_DUAL_DISPLAY, area);
    }
}

const VirtualScreen& Virtual() {
    if (!virtual_screen.read) {
        virtual_screen.read = true;
        if (const char* size = _ui_getenv_hidden(kScreenSizeSwitch); size != nullptr) {
            int w = 0;
            int h = 0;
            if (std::sscanf(size, "%dx%d", &w, &h) == 2 || std::sscanf(size, "%d,%d", &w, &h) == 2 ||
                std::sscanf(size, "%d %d", &w, &h) == 2) {
                if (w > 0 && h > 0) {
                    virtual_screen.width = w;
                    virtual_screen.height = h;
                    _ui_msg_info(UI_MSG_INTERNAL, "Using virtual screen of size %dx%d", w, h);
                    backdrop_screen_pending = true;
                }
            }
        }
        if (const char* text = _ui_getenv_hidden(kScreenRectSwitch); text != nullptr) {
            ui_monitor_rect r{};
            if ((std::sscanf(text, "%d,%d %dx%d", &r.x, &r.y, &r.width, &r.height) == 4 ||
                 std::sscanf(text, "(%d,%d) %dx%d", &r.x, &r.y, &r.width, &r.height) == 4 ||
                 std::sscanf(text, "%d,%d,%d,%d", &r.x, &r.y, &r.width, &r.height) == 4 ||
                 std::sscanf(text, "%d %d %d %d", &r.x, &r.y, &r.width, &r.height) == 4) &&
                r.width > 0 && r.height > 0) {
                virtual_screen.have_rect = true;
                virtual_screen.rect = r;
                _ui_msg_info(UI_MSG_INTERNAL, "Using virtual screen rectangle of (%d,%d) %dx%d", r.x, r.y,
                             r.width, r.height);
            }
        }
        if (_ui_getenv_hidden(kDualDisplaySwitch) != nullptr) {
            virtual_screen.dual = true;
            _ui_msg_info(UI_MSG_INTERNAL, "Using virtual dual display");
            backdrop_dual_pending = true;
        }
        MakePendingBackdrops();
    }
    return virtual_screen;
}

ui_monitor_rect Intersect(const ui_monitor_rect& a, const ui_monitor_rect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The monitors the selection switch keeps (1 to 32), decided on the first call.
struct Selection {
    bool decided = false;
    bool all = true;
    std::array<bool, UI_MAX_MONITORS> chosen{};
};
Selection selection;

void DecideSelection(int present) {
    if (selection.decided) {
        return;
    }
    selection.decided = true;
    const char* text = _ui_getenv_hidden(kMonitorsSwitch);
    if (text == nullptr) {
        return;
    }
    bool any = false;
    for (const char* at = text; *at != 0;) {
        char* end = nullptr;
        const long number = std::strtol(at, &end, 10);
        if (end == at) {
            ++at;
            continue;
        }
        if (number >= 1 && number <= UI_MAX_MONITORS) {
            selection.chosen[size_t(number - 1)] = true;
            any = true;
        }
        at = *end == ',' ? end + 1 : end;
    }
    if (!any) {
        return;
    }
    selection.all = false;
    for (int i = 0; i < present; ++i) {
        if (!selection.chosen[size_t(i)]) {
            _ui_msg_info(UI_MSG_INTERNAL, "Ignoring monitor %d", i + 1);
        }
    }
}

int64_t Overlap(const ui_monitor_rect& a, const ui_monitor_rect& b) {
    const ui_monitor_rect both = Intersect(a, b);
    return int64_t(both.width) * both.height;
}

// Component attributes read here, by their numbers.
constexpr int kXPos = 21;
constexpr int kYPos = 22;
constexpr int kWidth = 70;
constexpr int kHeight = 71;
constexpr int kFullScreen = 84;
constexpr int kDeviceValue = 777;
constexpr int kX = 789;
constexpr int kY = 790;
constexpr int kUnplaced = -32768;

int IntOf(DBHandle key, int attribute, int fallback) {
    // Room for a whole word, of which an integer value fills the first four bytes.
    int64_t word = 0;
    int kind = 0;
    int size = 0;
    int count = 0;
    if (db_value_by_name(key, attribute) == DB_NULL_HANDLE ||
        db_retrieve_value_and_info(key, attribute, &word, &kind, &size, &count) == DB_NULL_HANDLE) {
        return fallback;
    }
    int32_t value = 0;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// The component's rectangle on the screen; false when it has none.
bool ComponentRect(DBHandle component, const ui_monitor_rect* given, ui_monitor_rect* out);

} // namespace

void _ui_settings_set_hooks(const ui_settings_hooks* installed) {
    hooks = installed != nullptr ? *installed : ui_settings_hooks{};
}

const ui_settings_hooks& _ui_settings_hooks() {
    return hooks;
}

const char* _ui_getenv(const char* name) {
    return btk_getenv(name);
}

int _ui_get_double_click_time() {
    static Cell cell;
    return Numeric(cell, kDoubleClickSwitch, Row().double_click_time);
}

int _ui_get_caret_blink_time() {
    static Cell cell;
    return Numeric(cell, kCaretBlinkSwitch, Row().caret_blink_time);
}

int _ui_get_menu_show_delay() {
    static Cell cell;
    return Numeric(cell, kMenuShowDelaySwitch, Row().menu_show_delay);
}

int _ui_get_drag_full_windows() {
    static Cell cell;
    return Boolean(cell, kDragFullWindowsSwitch, Row().drag_full_windows);
}

int _ui_get_snap_to_default_button() {
    static Cell cell;
    return Boolean(cell, kSnapSwitch, Row().snap_to_default_button);
}

int _ui_get_mouse_vanish() {
    static Cell cell;
    return Boolean(cell, kMouseVanishSwitch, Row().mouse_vanish);
}

int _ui_sysdep_overlay_plane() {
    return Row().overlay_plane != nullptr ? Row().overlay_plane() : 0;
}

int _ui_get_drop_shadow() {
    static Cell cell;
    if (cell.state == Cell::unasked && Row().drop_shadow == nullptr &&
        _ui_getenv_hidden(kDropShadowSwitch) == nullptr) {
        cell.state = Cell::switched;
        cell.value = 0;
    }
    return Boolean(cell, kDropShadowSwitch, Row().drop_shadow);
}

int _ui_get_menu_drop_alignment() {
    static Cell cell;
    if (cell.state == Cell::unasked) {
        const bool left = _ui_getenv_hidden(kMenusLeftSwitch) != nullptr;
        const bool right = _ui_getenv_hidden(kMenusRightSwitch) != nullptr;
        cell.state = left || right ? Cell::switched : Cell::no_switch;
        cell.value = left ? 1 : 0;
    }
    return cell.state == Cell::switched ? cell.value : Row().menu_drop_alignment();
}

int _ui_get_mirror_start_location() {
    static const int mirrored = _ui_getenv_hidden(kMirrorSwitch) != nullptr ? 1 : 0;
    return mirrored;
}

void _ui_get_menu_metrics(int* bar_height, int* check_width, int* check_height) {
    for (int* out : {bar_height, check_width, check_height}) {
        if (out != nullptr) {
            *out = -1;
        }
    }
    Row().menu_metrics(bar_height, check_width, check_height);
}

int _ui_get_scrollbar_width() {
    static int width = -1;
    if (width == -1) {
        width = Row().scrollbar_width();
    }
    return width;
}

int _ui_get_animation_setting(int kind, int* slide, int* fade) {
    if (slide != nullptr) {
        *slide = 0;
    }
    if (fade != nullptr) {
        *fade = 0;
    }
    return Row().animation != nullptr ? Row().animation(kind, slide, fade) : 0;
}

void _ui_get_drag_rect(ui_monitor_rect* rectangle) {
    Row().drag_rect(rectangle);
}

int _ui_get_popup_autoclose() {
    // A tutorial shows each step of a popup; a popup that closed on a click elsewhere would end it.
    if (_ui_trail_tutorial_mode() != 0) {
        return 0;
    }
    if (popup_autoclose_state == -1) {
        const char* text = _ui_getenv_hidden(kNoAutoCloseSwitch);
        const bool off =
            text != nullptr && (text[0] == 'T' || text[0] == 'Y' || text[0] == 't' || text[0] == 'y');
        popup_autoclose_state = off ? 0 : 1;
    }
    return popup_autoclose_state;
}

int _ui_set_popup_autoclose(int value) {
    const int previous = _ui_get_popup_autoclose();
    popup_autoclose_state = value;
    return previous;
}

int _uint_wheel_scroll_lines() {
    win::Uint lines = 3;
    return win::SystemParametersInfoW(win::SPI_GETWHEELSCROLLLINES, 0, &lines, 0) ? int(lines) : 3;
}

int _uint_wheel_scroll_chars() {
    constexpr win::Uint kSpiGetWheelScrollChars = 0x006C;
    win::Uint chars = 3;
    return win::SystemParametersInfoW(kSpiGetWheelScrollChars, 0, &chars, 0) ? int(chars) : 3;
}

int _ui_get_sys_value(int id) {
    const SysValue* v = SysValueOf(id);
    return v != nullptr ? v->value : 0;
}

int _ui_set_sys_value(int id, int value) {
    SysValue* v = SysValueOf(id);
    if (v == nullptr) {
        return -1;
    }
    v->value = value;
    return 0;
}

int _ui_scale_by_dpi(int value) {
    SetUpScaling();
    return int(int64_t(value) * scaling.factor / 256);
}

int _ui_unscale_by_dpi(int value) {
    SetUpScaling();
    const int64_t f = scaling.factor;
    if (value < 0) {
        return -int((f + int64_t(-value) * 256 - 1) / f);
    }
    return int((f + int64_t(value) * 256 - 1) / f);
}

int _ui_scaled_pixels(int n) {
    SetUpScaling();
    return n >= 0 && n <= 256 ? scaling.table[size_t(n)] : _ui_scale_by_dpi(n);
}

int _ui_scale_extent(int n) {
    return _ui_scale_by_dpi(n + 1) - _ui_scale_by_dpi(1);
}

int _ui_get_user_scaling() {
    static Cell cell;
    const int percent = Numeric(cell, kUserScalingSwitch, nullptr);
    return percent > 100 ? percent * 256 / 100 : 256;
}

int _ui_touch_extra(int value) {
    static const int extra = _ui_scaled_pixels(kTouchExtraPixels);
    if (value <= 0 || (_ui_get_display_flags() & UI_DISPLAY_TOUCH) == 0) {
        return value;
    }
    return value + extra;
}

int _ui_dpi_aware() {
    static const int aware = [] {
        const char* text = _ui_getenv_hidden(kDpiAwareSwitch);
        if (text != nullptr) {
            return text[0] == 'f' || text[0] == 'F' ? 0 : 1;
        }
        return _ui_get_sys_value(490) != 0 ? 1 : 0;
    }();
    return aware;
}

int _uint_desktop_dpi() {
    static const int dpi = [] {
        const win::Hdc dc = win::GetDC(nullptr);
        const int answer = dc != nullptr ? win::GetDeviceCaps(dc, win::LOGPIXELSX) : 96;
        if (dc != nullptr) {
            win::ReleaseDC(nullptr, dc);
        }
        const int value = answer > 0 ? answer : 96;
        _ui_msg_info(UI_MSG_INTERNAL, "Using %d%% (%ddpi) desktop scaling", value * 100 / 96, value);
        return value;
    }();
    return dpi;
}

int _uint_user_dpi(int value) {
    static const int dpi = [] {
        int answer = 96;
        if (_ui_dpi_aware() == 0) {
            answer = _uint_desktop_dpi();
            if (answer == 96) {
                plat::reg::Key key = nullptr;
                if (plat::reg::open_key_ex_a(plat::reg::kCurrentUser, "Control Panel\\Desktop\\WindowMetrics",
                                             0, plat::reg::kQueryValue, &key) == plat::reg::kSuccess) {
                    uint32_t number = 0;
                    uint32_t size = sizeof number;
                    uint32_t type = 0;
                    if (plat::reg::query_value_ex_a(key, "AppliedDPI", nullptr, &type, &number, &size) ==
                            plat::reg::kSuccess &&
                        type == plat::reg::kDword && number > 0) {
                        answer = int(number);
                    }
                    plat::reg::close_key(key);
                }
            }
        } else {
            win::SetProcessDPIAware();
        }
        _ui_msg_info(UI_MSG_INTERNAL, "Using %d%% (%ddpi) user scaling", answer * 100 / 96, answer);
        return answer;
    }();
    return int(int64_t(value) * dpi / 96);
}

int _ui_get_look_and_feel() {
    static const int look = [] {
        if (graphics_backend == kNotChosen) {
            _ui_set_graphics_backend(Row().graphics_backend());
        }
        int code = Row().look_and_feel();
        if (const char* text = _ui_getenv_hidden(kLookSwitch); text != nullptr && text[0] != 0) {
            if (strcasecmp(text, "WinXP") == 0) {
                code = 6;
            } else if (strcasecmp(text, "Win98") == 0) {
                code = 5;
            }
        }
        _ui_msg_info(UI_MSG_INTERNAL, "Using %s look-and-feel",
                     code == 5   ? "Windows 98"
                     : code == 6 ? "Windows XP"
                                 : "no-graphics");
        return code;
    }();
    return look;
}

void _ui_set_graphics_backend(int code) {
    graphics_backend = code;
    const char* name = code == 7    ? "OpenGL"
                       : code == 8  ? "X Windows"
                       : code == 9  ? "Windows GDI"
                       : code == 10 ? "Direct3D"
                       : code == 13 ? "Cocoa"
                                    : "no";
    _ui_msg_info(UI_MSG_INTERNAL, "Using %s graphics", name);
}

int _ui_get_display_type() {
    return Row().display_info() & 0xFF;
}

int _ui_get_display_flags() {
    static const int flags = [] {
        int info = Row().display_info();
        // The base library's touch-mode word is 0: a detected touch display counts only when the
        // switch asks for it.
        info &= ~UI_DISPLAY_TOUCH;
        if (const char* text = _ui_getenv_hidden(kTouchSwitch); text != nullptr && IsTrue(text)) {
            info |= UI_DISPLAY_TOUCH;
        }
        int result = info & ~0xFF;
        // The processor's report, which a hidden switch may override ("T" or "F").
        const char* forced = _ui_getenv_hidden(kHypervisorSwitch);
        const bool hypervisor = forced != nullptr ? IsTrue(forced) : sys_is_hypervisor() != 0;
        if ((result & UI_DISPLAY_VIRTUAL) == 0 && hypervisor) {
            result |= UI_DISPLAY_VIRTUAL;
            _ui_msg_info(UI_MSG_INTERNAL, "Using virtual display <%s>",
                         forced != nullptr ? "switch" : sys_hypervisor_vendor());
        }
        if ((result & UI_DISPLAY_TOUCH) != 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "Using adaptive touch display");
        }
        int display_class = 0;
        switch (info & 0xFF) {
        case 7:
            display_class = 5;
            break;
        case 17:
            display_class = 2;
            break;
        case 18:
            display_class = 1;
            break;
        case 19:
            display_class = 4;
            break;
        case 20:
            display_class = 7;
            break;
        case 21:
            display_class = 9;
            break;
        case 22:
            display_class = 6;
            break;
        case 23:
            display_class = 3;
            break;
        case 24:
            display_class = 8;
            break;
        case 25:
            display_class = 10;
            break;
        default:
            break;
        }
        return result | display_class;
    }();
    return flags;
}

void _ui_set_backdrop_hook(ui_backdrop_fn hook) {
    backdrop_hook = hook;
    // The switches are read now at the latest, so that the backdrops stand from the start.
    Virtual();
    MakePendingBackdrops();
}

int _ui_get_screen_size(int* width, int* height) {
    const VirtualScreen& v = Virtual();
    if (v.width > 0 && v.height > 0) {
        if (width != nullptr) {
            *width = v.width;
        }
        if (height != nullptr) {
            *height = v.height;
        }
        return 0;
    }
    return Row().screen_size(width, height);
}

int _ui_get_virtual_screen_size(int* width, int* height) {
    const VirtualScreen& v = Virtual();
    if (v.width <= 0 || v.height <= 0) {
        return 0;
    }
    if (width != nullptr) {
        *width = v.width;
    }
    if (height != nullptr) {
        *height = v.height;
    }
    return 1;
}

int _ui_get_virtual_screen_rect(ui_monitor_rect* rectangle) {
    const VirtualScreen& v = Virtual();
    if (!v.have_rect) {
        return 0;
    }
    if (rectangle != nullptr) {
        *rectangle = v.rect;
    }
    return 1;
}

int _ui_get_monitors(ui_monitor_rect* monitors, ui_monitor_rect* work_areas, int32_t* values) {
    std::array<ui_monitor_rect, UI_MAX_MONITORS> rects{};
    std::array<ui_monitor_rect, UI_MAX_MONITORS> works{};
    ui_monitor_rect work{};
    int count = Row().monitors(&work, nullptr, nullptr);
    const VirtualScreen& v = Virtual();
    int clip_right = 0;
    int clip_bottom = 0;
    if (v.have_rect) {
        work = Intersect(work, v.rect);
        clip_right = v.rect.x + v.rect.width;
        clip_bottom = v.rect.y + v.rect.height;
    } else if (v.width > 0 && v.height > 0) {
        work.width = v.width;
        work.height = v.height;
        count = 1;
    }
    if (v.dual) {
        rects[0] = {work.x, work.y, work.width / 2, work.height};
        rects[1] = {work.x + work.width / 2, work.y, work.width - work.width / 2, work.height};
        works[0] = rects[0];
        works[1] = rects[1];
        count = 2;
    } else if (!v.have_rect && v.width > 0 && v.height > 0) {
        rects[0] = work;
        works[0] = work;
    } else {
        count = std::clamp(Row().monitors(nullptr, rects.data(), works.data()), 0, UI_MAX_MONITORS);
        if (clip_right > 0 && clip_bottom > 0) {
            for (int i = 0; i < count; ++i) {
                rects[size_t(i)] = Intersect(rects[size_t(i)], v.rect);
                works[size_t(i)] = Intersect(works[size_t(i)], v.rect);
            }
        }
    }
    count = std::clamp(count, 0, UI_MAX_MONITORS);
    DecideSelection(count);
    int kept = 0;
    const int percent = _ui_scaled_pixels(100);
    for (int i = 0; i < count; ++i) {
        if (!selection.all && !selection.chosen[size_t(i)]) {
            continue;
        }
        if (monitors != nullptr) {
            monitors[kept] = rects[size_t(i)];
        }
        if (work_areas != nullptr) {
            work_areas[kept] = works[size_t(i)];
        }
        if (values != nullptr) {
            values[kept] = percent;
        }
        ++kept;
    }
    return kept;
}

int _ui_get_monitor_rect(int index, ui_monitor_rect* monitor, ui_monitor_rect* work_area,
                         ui_monitor_rect* usable, int32_t* value) {
    std::array<ui_monitor_rect, UI_MAX_MONITORS> rects{};
    std::array<ui_monitor_rect, UI_MAX_MONITORS> works{};
    std::array<int32_t, UI_MAX_MONITORS> values{};
    const int count = _ui_get_monitors(rects.data(), works.data(), values.data());
    if (index < 0 || index >= UI_MAX_MONITORS || index >= count) {
        return -1;
    }
    if (monitor != nullptr) {
        *monitor = rects[size_t(index)];
    }
    if (work_area != nullptr) {
        *work_area = works[size_t(index)];
    }
    if (usable != nullptr) {
        *usable = _ui_monitor_has_fullscreen_device(index) ? rects[size_t(index)] : works[size_t(index)];
    }
    if (value != nullptr) {
        *value = values[size_t(index)];
    }
    return 0;
}

namespace {

bool ComponentRect(DBHandle component, const ui_monitor_rect* given, ui_monitor_rect* out) {
    if (component == DB_NULL_HANDLE) {
        if (given == nullptr) {
            return false;
        }
        *out = *given;
        return true;
    }
    if (db_key_is_valid(component) == 0) {
        return false;
    }
    int x = kUnplaced;
    int y = kUnplaced;
    const bool device = DBHandle(uint32_t(IntOf(component, kDeviceValue, 0))) == component;
    if (device) {
        x = IntOf(component, kXPos, kUnplaced);
        y = IntOf(component, kYPos, kUnplaced);
        if (x == kUnplaced && y == kUnplaced) {
            x = IntOf(component, kX, kUnplaced);
            y = IntOf(component, kY, kUnplaced);
        }
    } else if (_ui_get_comp_screen_pos(component, &x, &y) == 0) {
        x = kUnplaced;
        y = kUnplaced;
    }
    if (x == kUnplaced || y == kUnplaced) {
        return false;
    }
    if (given != nullptr) {
        *out = {given->x + x, given->y + y, given->width, given->height};
    } else {
        *out = {x, y, IntOf(component, kWidth, 0), IntOf(component, kHeight, 0)};
    }
    return true;
}

} // namespace

int _ui_get_comp_screen_rect(DBHandle component, const ui_monitor_rect* rectangle, ui_monitor_rect* monitor,
                             ui_monitor_rect* work_area, ui_monitor_rect* usable, int32_t* value) {
    ui_monitor_rect area{};
    const bool placed = ComponentRect(component, rectangle, &area);
    std::array<ui_monitor_rect, UI_MAX_MONITORS> rects{};
    std::array<ui_monitor_rect, UI_MAX_MONITORS> works{};
    std::array<int32_t, UI_MAX_MONITORS> values{};
    const int count = _ui_get_monitors(rects.data(), works.data(), values.data());
    if (count <= 0) {
        return -1;
    }
    int best = -1;
    int64_t best_area = 0;
    for (int i = 0; placed && i < count; ++i) {
        const int64_t overlap = Overlap(area, rects[size_t(i)]);
        if (overlap > best_area) {
            best = i;
            best_area = overlap;
        }
    }
    _ui_get_monitor_rect(best >= 0 ? best : 0, monitor, work_area, usable, value);
    return best;
}

int _ui_get_point_screen_rect(int x, int y, ui_monitor_rect* monitor, ui_monitor_rect* work_area,
                              ui_monitor_rect* usable, int32_t* value) {
    const ui_monitor_rect point{x, y, 1, 1};
    return _ui_get_comp_screen_rect(DB_NULL_HANDLE, &point, monitor, work_area, usable, value);
}

int _ui_monitor_has_fullscreen_device(int index) {
    if (hooks.previous_device == nullptr) {
        return 0;
    }
    for (DBHandle device = hooks.previous_device(DB_NULL_HANDLE); device != DB_NULL_HANDLE;
         device = hooks.previous_device(device)) {
        if (IntOf(device, kFullScreen, 0) == 0 ||
            (hooks.is_managed != nullptr && hooks.is_managed(device) != 1)) {
            continue;
        }
        if (_ui_get_comp_screen_rect(device, nullptr, nullptr, nullptr, nullptr, nullptr) == index) {
            return 1;
        }
    }
    return 0;
}

int _ui_default_dialog_pos(DBHandle, int, int, int* x, int* y) {
    if (x != nullptr) {
        *x = kUnplaced;
    }
    if (y != nullptr) {
        *y = kUnplaced;
    }
    return 0;
}

int _ui_get_dialog_origin(int* x, int* y) {
    if (x != nullptr) {
        *x = 0;
    }
    if (y != nullptr) {
        *y = 0;
    }
    return 0;
}

const ui_dialog_frame_metrics* _ui_get_dialog_frame_metrics() {
    static const ui_dialog_frame_metrics metrics{};
    return &metrics;
}

int _ui_get_dialog_top_offset() {
    return dialog_top_offset;
}

void _ui_set_dialog_top_offset(int value) {
    dialog_top_offset = value;
}

int _ui_is_double_click(uint32_t time1, int x1, int y1, uint32_t time2, int x2, int y2) {
    const int reach = _ui_scaled_pixels(kDoubleClickPixels) / 2;
    return time1 != 0 && time2 >= time1 && time2 - time1 < uint32_t(_ui_get_double_click_time()) &&
                   std::abs(x2 - x1) <= reach && std::abs(y2 - y1) <= reach
               ? 1
               : 0;
}

int _ui_get_sound_enabled() {
    using sound_enabled_fn = int (*)();
    static const auto bound = ozm_is_bound("_ui_get_sound_enabled") != 0
                                  ? reinterpret_cast<sound_enabled_fn>(ozm_call("_ui_get_sound_enabled"))
                                  : nullptr;
    if (_ui_sound_switch() == 0) {
        return 0;
    }
    return bound != nullptr && bound != &_ui_get_sound_enabled ? bound() : 1;
}

void _ui_message_beep(int kind) {
    if (_ui_get_sound_enabled() != 0 && _ui_trail_playback_active() == 0) {
        Row().beep_kind(kind);
    }
}

void _ui_play_menu_sound(int kind) {
    if (Row().menu_sound != nullptr && _ui_get_sound_enabled() != 0) {
        Row().menu_sound(kind);
    }
}

int _ui_check_language() {
    static int last = -1;
    const int code = lang_get_language();
    if (last != -1 && code != last) {
        const lang_locale_entry* from = lang_get_locale_entry(last);
        const lang_locale_entry* to = lang_get_locale_entry(code);
        _ui_msg_info(UI_MSG_INTERNAL, "Changing language from %s to %s", from != nullptr ? from->name : "",
                     to != nullptr ? to->name : "");
    }
    last = code;
    return code;
}

int _ui_lang_is_rtl() {
    static const int rtl = lang_get_language() == kHebrew ? 1 : 0;
    return rtl;
}

int _ui_lang_is_multibyte_or_generic() {
    static const int answer = [] {
        const int code = lang_get_language();
        return code != kHebrew && (lang_is_multibyte(code) != 0 || lang_is_generic(code) != 0) ? 1 : 0;
    }();
    return answer;
}

int _ui_lang_is_non_western() {
    static const int answer = [] {
        switch (lang_get_language()) {
        case 4:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 20:
            return 1;
        default:
            return 0;
        }
    }();
    return answer;
}
