// The native level's start-up: the application window and its handlers, atoms, the device-context
// cache and the system's version code. Main thread only.
#include "basictk/baselib/win_wrappers.h"
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/lang/lang.h"
#include "coretools/sys_info.h"
#include "platform/registry/registry.h"
#include "platform/win/dragdrop.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/keyboard_language.h"
#include "ui/events/settings/theme.h"
#include "ui/events/settings/window_services.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"
#include "ui/kernel/operations.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace plat::win;

namespace {

// While the application window or the process ends, windows that go with it are not replaced.
bool app_window_going = false;
bool process_ending = false;

} // namespace

namespace {

constexpr char16_t kClassName[] = u"Application";
constexpr Uint kInputLangChangeRequest = 0x50;
constexpr Uint kInputLangChange = 0x51;
// Room for the suffix ":%d" in the 240-character buffer of a unique atom name.
constexpr size_t kAtomNameRoom = 224;
constexpr ui_hidden_name kDcCacheSwitch = ui_hide("UI_DC_CACHING");

struct Handler {
    Uint message;
    WndProc procedure;
};

struct CachedDc {
    Hdc dc;
    Hgdiobj default_bitmap;
    int in_use;
};

struct NativeState {
    Hwnd window = nullptr;
    Atom class_atom = 0;
    Hinstance instance = nullptr;
    std::vector<Handler> handlers;
    std::vector<Atom> atoms;
    std::vector<CachedDc> dcs;
    int dc_caching = -1;
    int os_version = 0;
};

NativeState& State() {
    static NativeState state;
    return state;
}

constexpr int kMenuShowDelayAttr = 4008;

// Whether a keyboard of the layout's language may be used while the toolkit runs in its language:
// outside a generic language, a keyboard whose characters the toolkit's code page cannot hold is
// refused.
bool LayoutAllowed(int layout_language, int current) {
    static constexpr int kOwnCodePage[] = {4, 13, 14, 15, 16, 17, 18, 20};
    if (layout_language == -1) {
        return current == 0 || lang_is_generic(current);
    }
    if (layout_language == 0) {
        return true;
    }
    for (int code : kOwnCodePage) {
        if (code == layout_language) {
            return layout_language == current || lang_is_generic(current);
        }
    }
    if (lang_is_generic(current)) {
        return true;
    }
    if (lang_is_hebrew(layout_language) || lang_is_multibyte(layout_language)) {
        return layout_language == current;
    }
    return true;
}

// A refused input-language change answers 0 without default processing, which keeps the layout.
Lresult LanguageProc(Hwnd hwnd, Uint message, Wparam wp, Lparam lp) {
    if (btk_unicode_enabled()) {
        return DefWindowProcW(hwnd, message, wp, lp);
    }
    if (!LayoutAllowed(_ui_layout_language(uintptr_t(lp)), lang_get_language())) {
        return 0;
    }
    const Lresult result = DefWindowProcW(hwnd, message, wp, lp);
    _ui_set_input_language(_ui_query_keyboard_language());
    return result;
}

// In native character mode the keyboard starts in a language the toolkit's code page can show.
void ChooseKeyboardLanguage() {
    const int layout_language = _ui_query_keyboard_language();
    int wanted = _ui_get_input_language() != -1 ? _ui_get_input_language() : layout_language;
    const int toolkit = lang_get_language();
    if (!lang_is_generic(toolkit) && (lang_is_hebrew(toolkit) || lang_is_multibyte(wanted)) &&
        wanted != toolkit) {
        wanted = 0;
    }
    if (wanted != layout_language) {
        // Without an installed layout of that language the keyboard stays as it is.
        (void)_ui_activate_keyboard_language(wanted);
    }
}

int GlobalModify(int attribute, ...) {
    va_list list;
    va_start(list, attribute);
    const int result = _ui_krn_global_vmodify(attribute, &list);
    va_end(list);
    return result;
}

int VersionCode(int major, int minor) {
    return ((major * 16 + minor / 10) * 16) + minor % 10;
}

// The service pack that the machine's "CSDVersion" records in its second byte, 0 for none.
int ServicePack() {
    plat::reg::Key key = nullptr;
    if (plat::reg::open_key_ex_a(plat::reg::kLocalMachine, "System\\CurrentControlSet\\Control\\Windows", 0,
                                 plat::reg::kQueryValue, &key) != plat::reg::kSuccess) {
        return 0;
    }
    uint32_t value = 0;
    uint32_t size = sizeof value;
    uint32_t type = 0;
    const int32_t status = plat::reg::query_value_ex_a(key, "CSDVersion", nullptr, &type,
                                                       reinterpret_cast<unsigned char*>(&value), &size);
    plat::reg::close_key(key);
    return status == plat::reg::kSuccess && type == plat::reg::kDword ? int((value & 0xFFFF) >> 8) : 0;
}

// The edition text of the processor this build runs on; a 64-bit process never runs under WOW64.
const char* EditionText() {
#if defined(__x86_64__)
    return " x64 Edition";
#elif defined(__ia64__)
    return " Itanium Edition";
#else
    return "";
#endif
}

// "Using <system><version><edition><service pack or release>" at level-4 info.
void ReportVersion(const btk_os_version& record, int code) {
    const char* a = "Windows ";
    char b[64] = "";
    const char* c = "";
    char d[64] = "";
    if (record.platform_id == 2) {
        a = sys_os_description();
        if (code >= 0xA00) {
            std::snprintf(d, sizeof d, " (Version %s)", sys_os_release_text());
        } else if (const int pack = ServicePack(); pack != 0) {
            std::snprintf(d, sizeof d, " (Service Pack %d)", pack);
        }
        if (code < 0x500) {
            a = "Windows NT";
            std::snprintf(b, sizeof b, " Version %.2f", (record.major * 100 + record.minor) / 100.0);
        } else if (code < 0x600 && record.product_type == 1) {
            std::snprintf(b, sizeof b, " Professional");
        }
        if (code >= 0x501) {
            c = EditionText();
        }
    } else {
        std::snprintf(b, sizeof b, "%s", code < 0x410 ? "95" : code < 0x490 ? "98" : "Millennium Edition");
    }
    _ui_msg_info(UI_MSG_INTERNAL, "Using %s%s%s%s", a, b, c, d);
}

} // namespace

int _uint_open(int*, char**, const char*) {
    if (State().os_version == 0) {
        _uint_get_os_version();
    }
    // Fixes the display scaling for the rest of the run.
    _ui_scale_by_dpi(96);
    // Neither failure stops the open: drops from other programs and buffered painting are then
    // not available.
    (void)OleInitialize(nullptr);
    (void)_uint_theme_buffered_paint_init();
    _uint_create_app_window();
    const int menu_delay = _ui_get_menu_show_delay();
    if (menu_delay != 0) {
        GlobalModify(kMenuShowDelayAttr, intptr_t(menu_delay));
    }
    if (!btk_unicode_enabled()) {
        ChooseKeyboardLanguage();
    }
    _ui_set_input_language(_ui_query_keyboard_language());
    _uint_app_window_add_handler(kInputLangChangeRequest, LanguageProc);
    _uint_app_window_add_handler(kInputLangChange, LanguageProc);
    return 0;
}

int _uint_close() {
    OleUninitialize();
    return _uint_destroy_app_window();
}

int _uint_app_window_going_down() {
    return app_window_going || process_ending ? 1 : 0;
}

int _uint_create_app_window() {
    static const char* const kName = "_uint_create_app_window";
    static const bool exit_noted = [] { return std::atexit([] { process_ending = true; }) == 0; }();
    (void)exit_noted;
    NativeState& s = State();
    if (s.class_atom == 0) {
        WndClassExW wc;
        wc.style = CS_PARENTDC;
        wc.lpfnWndProc = _uint_app_window_proc;
        wc.hInstance = s.instance;
        wc.lpszClassName = kClassName;
        s.class_atom = RegisterClassExW(&wc);
        if (s.class_atom == 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to register Application class", kName);
            return -1;
        }
        _ui_register_window_class_proc(_uint_app_window_proc, s.class_atom);
    }
    if (s.window == nullptr) {
        s.window = CreateWindowExW(0, kClassName, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, s.instance,
                                   nullptr);
        if (s.window == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create application window", kName);
            return -1;
        }
    }
    return 0;
}

int _uint_destroy_app_window() {
    NativeState& s = State();
    if (s.window != nullptr) {
        app_window_going = true;
        DestroyWindow(s.window);
        app_window_going = false;
        s.window = nullptr;
    }
    for (auto atom = s.atoms.rbegin(); atom != s.atoms.rend(); ++atom) {
        DeleteAtom(*atom);
    }
    s.atoms.clear();
    s.handlers.clear();
    return 0;
}

Hwnd _uint_app_window() {
    return State().window;
}

Hinstance _uint_instance() {
    return State().instance;
}

void _uint_set_instance(Hinstance instance) {
    if (State().instance == nullptr) {
        State().instance = instance;
    }
}

Hinstance _ui_get_app_instance() {
    return _uint_instance();
}

int _ui_set_app_instance(Hinstance instance) {
    _uint_set_instance(instance);
    return _uint_instance() == instance ? 0 : -1;
}

void _uint_with_instance(void (*fill)(Hinstance* instance, void* unused)) {
    if (State().instance == nullptr && fill != nullptr) {
        void* unused = nullptr;
        fill(&State().instance, &unused);
    }
}

int _uint_app_window_add_handler(Uint message, WndProc procedure) {
    State().handlers.push_back({message, procedure});
    return 0;
}

Lresult _uint_app_window_proc(Hwnd hwnd, Uint message, Wparam wp, Lparam lp) {
    for (const Handler& handler : State().handlers) {
        if (handler.message == message) {
            return CallWindowProcW(handler.procedure, hwnd, message, wp, lp);
        }
    }
    return DefWindowProcW(hwnd, message, wp, lp);
}

Atom _uint_add_atom(const char16_t* name) {
    Atom atom = 0;
    if (FindAtomW(name) == 0) {
        atom = AddAtomW(name);
    } else {
        const std::u16string base = std::u16string(name).substr(0, kAtomNameRoom);
        std::u16string unique;
        for (int n = 1;; ++n) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, ":%d", n);
            unique = base + std::u16string(suffix, suffix + std::char_traits<char>::length(suffix));
            if (FindAtomW(unique.c_str()) == 0) {
                break;
            }
        }
        atom = AddAtomW(unique.c_str());
    }
    State().atoms.push_back(atom);
    return atom;
}

int _uint_dc_caching() {
    NativeState& s = State();
    if (s.dc_caching == -1) {
        const char* value = _ui_getenv_hidden(kDcCacheSwitch);
        s.dc_caching = value != nullptr && (value[0] == 'f' || value[0] == 'F') ? 0 : 1;
        if (s.dc_caching == 1) {
            _ui_msg_info(UI_MSG_INTERNAL, "Using DC caching for compatible contexts");
        }
    }
    return s.dc_caching;
}

Hdc _uint_get_compatible_dc(Hdc reference) {
    if (_uint_dc_caching() == 0) {
        return CreateCompatibleDC(reference);
    }
    std::vector<CachedDc>& cache = State().dcs;
    for (auto record = cache.rbegin(); record != cache.rend(); ++record) {
        if (record->in_use == 0) {
            record->in_use = 1;
            return record->dc;
        }
    }
    const Hdc dc = CreateCompatibleDC(reference);
    if (dc == nullptr) {
        return nullptr;
    }
    // The context's own first bitmap is what a released context gets back.
    const Hbitmap probe = CreateCompatibleBitmap(reference != nullptr ? reference : dc, 16, 16);
    const Hgdiobj default_bitmap = probe != nullptr ? SelectObject(dc, probe) : nullptr;
    if (default_bitmap != nullptr) {
        SelectObject(dc, default_bitmap);
    }
    if (probe != nullptr) {
        DeleteObject(probe);
    }
    if (cache.capacity() == cache.size()) {
        cache.reserve(cache.size() + 16);
    }
    cache.push_back({dc, default_bitmap, 1});
    return dc;
}

int _uint_release_compatible_dc(Hdc dc) {
    if (_uint_dc_caching() == 1) {
        std::vector<CachedDc>& cache = State().dcs;
        for (auto record = cache.rbegin(); record != cache.rend(); ++record) {
            if (record->dc == dc) {
                if (record->default_bitmap != nullptr) {
                    SelectObject(dc, record->default_bitmap);
                }
                record->in_use = 0;
                return 1;
            }
        }
    }
    return DeleteDC(dc);
}

void _uint_free_dc_cache() {
    std::vector<CachedDc>& cache = State().dcs;
    for (const CachedDc& record : cache) {
        DeleteDC(record.dc);
    }
    cache.clear();
}

int _uint_os_version() {
    return State().os_version != 0 ? State().os_version : _uint_get_os_version();
}

int _uint_get_os_version() {
    btk_os_version record{};
    record.size = int32_t(sizeof record);
    sys_os_version_get(&record);
    const int code = VersionCode(record.major, record.minor);
    State().os_version = code;
    // The report's texts read the registry and the system probes: a start that does not show the line
    // does not pay for them.
    if (_ui_msg_info_shown(UI_MSG_INTERNAL)) {
        ReportVersion(record, code);
    }
    return code;
}