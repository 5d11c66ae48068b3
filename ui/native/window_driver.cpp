// The display levels' window drivers: level 2 works the window system, levels 1 and 3 do nothing.
#include "ui/native/window_driver.h"

#include "ui/native/base/window_services.h"
#include "ui/native/drop_target.h"
#include "ui/native/paint.h"
#include "ui/native/views.h"

#include "platform/win/gesture.h"
#include "platform/win/ime.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"
#include "platform/win/winpos.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/theme.h"
#include "ui/events/settings/window_services.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/native.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"

#include <cstdarg>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace win = plat::win;

namespace {

// Class style bits for RegisterClasses, combined there by OR: the class with both a shadow and
// saved bits gets 0x00020800.
constexpr win::Uint kSaveBits = 0x0800;
constexpr win::Uint kDropShadow = 0x00020000;
constexpr win::Dword kExContextHelp = 0x00000400;
constexpr win::Dword kDialogFrameBits = win::DS_ABSALIGN | 0x80 | 0x100; // absolute, modal frame, no idle
constexpr win::Uint kSystemCommandMove = 0xF012;
constexpr win::Uint kMenuVertical = 0x0040;
constexpr win::Uint kMenuNoAnimation = 0x4000;
constexpr win::Uint kMenuVerticalAnimation = 0x1000;
constexpr win::Dword kGdiPeak = 2;
constexpr win::Dword kUserPeak = 4;

// The atom under which a window's uiNativeWindow is stored as a window property. It stays 0 until
// RegisterClasses has run, and Lookup answers "not ours" while it is 0.
win::Atom property_atom = 0;
// Set at the end of RegisterClasses. It is tested together with property_atom, so a run that ended
// with no atom is repeated on the next call.
bool classes_registered = false;

// The switch that turns the hidden owner windows off: a value beginning with "f".
constexpr ui_hidden_name kNoOwnerProxies = ui_hide("UI_NO_OWNER_PROXY");

// The variable is read once, on the first call, and the answer is kept for the life of the
// process, so a later change to it has no effect. Just the first letter counts: "false", "F" and
// "foo" switch the proxies off, while "0" or "no" leaves them on, as does an unset variable.
bool ProxiesOff() {
    static const bool off = [] {
        const char* value = _ui_getenv_hidden(kNoOwnerProxies);
        return value != nullptr && (value[0] == 'f' || value[0] == 'F');
    }();
    return off;
}

// Declared early because the two view lookups below are built on it, while its body needs the
// class tests further down.
int Lookup(win::Hwnd hwnd, int* is_toolkit, uiNativeWindow** out);

// Answers whether a handle belongs to a window of the toolkit that already has its object, and
// gives the object's component when the caller wants it.
int ViewWindowLookup(win::Hwnd hwnd, DBHandle* component) {
    int is_toolkit = 0;
    uiNativeWindow* window = nullptr;
    Lookup(hwnd, &is_toolkit, &window);
    // The object is tested rather than Lookup's result, since Lookup answers 1 with a null object
    // for a toolkit window whose property is not set yet, as happens while CreateWindowExW is
    // still sending its first messages.
    if (window == nullptr) {
        return 0;
    }
    if (component != nullptr) {
        *component = window->component;
    }
    return 1;
}

// The component of the deepest view under a screen point of one of the layer's windows.
DBHandle ViewPointComponent(win::Hwnd hwnd, int x, int y) {
    int is_toolkit = 0;
    uiNativeWindow* window = nullptr;
    Lookup(hwnd, &is_toolkit, &window);
    if (window == nullptr || window->view == nullptr) {
        return DB_NULL_HANDLE;
    }
    // The view tree works in client coordinates, so the screen point is converted before the hit
    // test.
    win::Point point{x, y};
    win::ScreenToClient(hwnd, &point);
    // The deepest view may have no component of its own. The walk goes up the parents to the
    // nearest one that has, and gives the null handle if the root is passed without finding one.
    for (uiView* view = _ui_view_at_point(window->view, point.x, point.y); view != nullptr; view = view->parent) {
        if (view->component != DB_NULL_HANDLE) {
            return view->component;
        }
    }
    return DB_NULL_HANDLE;
}

// The kernel's view services answered from the view tree and the window system.
// Words that are not live views (the desktop's window, a stand-in's record) answer as no view.
uiView* AsView(void* word) {
    // The liveness test comes before the cast, so a word that is no view is not used as one. The
    // functions below rely on the null answer to turn such calls into no-ops or to take another
    // path.
    return _ui_view_is_live(word) != 0 ? static_cast<uiView*>(word) : nullptr;
}

// The rectangle is four integers in the field order of uiRect; null passes on a null area. Bit 2
// without bit 1 paints at once, and other combinations just mark the area: flags 2 paints now,
// while 0, 1 and 3 invalidate.
void RedrawView(void* view, const int32_t* rectangle, int flags) {
    uiView* v = AsView(view);
    if (v == nullptr) {
        return;
    }
    const uiRect rect = rectangle != nullptr ? uiRect{rectangle[0], rectangle[1], rectangle[2], rectangle[3]}
                                             : uiRect{};
    const uiRect* area = rectangle != nullptr ? &rect : nullptr;
    if ((flags & 2) != 0 && (flags & 1) == 0) {
        _ui_view_paint_now(v, area, 1);
        return;
    }
    _ui_view_invalidate(v, area);
}

// Gives the screen position of a component's outer view and answers 1, or answers 0 and leaves x
// and y untouched when there is no window to measure from. Either output pointer may be null.
int ScreenPosition(DBHandle component, int* x, int* y) {
    void* outer = _ui_comp_outer_view(component);
    uiView* view = AsView(outer);
    win::Point point{0, 0};
    if (view != nullptr) {
        uiNativeWindow* root = _ui_view_root_window(view);
        if (root == nullptr || root->hwnd == nullptr) {
            return 0;
        }
        int sx = 0;
        int sy = 0;
        // First the view's origin is carried up to the root view's coordinates, then
        // ClientToScreen adds the place of the root's window. A view at 30,40 in a window whose
        // client area starts at 100,200 comes out at 130,240.
        _ui_view_translate_coords(nullptr, view, &sx, &sy);
        point = win::Point{sx, sy};
        win::ClientToScreen(root->hwnd, &point);
    } else {
        // A component whose parts are a window of its own (the desktop's) stands where that window is.
        const auto hwnd = static_cast<win::Hwnd>(outer);
        // The word did not pass as a view, so it is checked to be an existing window before being
        // measured.
        if (hwnd == nullptr || win::IsWindow(hwnd) == 0) {
            return 0;
        }
        win::ClientToScreen(hwnd, &point);
    }
    if (x != nullptr) {
        *x = point.x;
    }
    if (y != nullptr) {
        *y = point.y;
    }
    return 1;
}

// Here success is 0 and failure -1, unlike the neighbouring services, which answer 1 for success.
// The component is written in both cases, as the null handle when the pointer is over none or its
// position can't be read.
int PointerComponent(DBHandle* component) {
    win::Point point{};
    const DBHandle found =
        win::GetCursorPos(&point) != 0 ? _ui_view_component_under_screen_point(point.x, point.y) : DB_NULL_HANDLE;
    if (component != nullptr) {
        *component = found;
    }
    return found != DB_NULL_HANDLE ? 0 : -1;
}

// Does nothing when either word is not a live view or the view already hangs under that parent.
void ReparentView(void* view, void* parent) {
    uiView* v = AsView(view);
    uiView* p = AsView(parent);
    if (v == nullptr || p == nullptr || v->parent == p) {
        return;
    }
    // The redraw is asked for while the view still has its old parent and place; after a
    // successful move that area could no longer be found from the view. If the move is refused,
    // the view is redrawn where it stayed.
    _ui_view_redraw(v);
    if (_ui_view_reparent(p, v, 1, nullptr) == 0) {
        _ui_view_redraw(v);
    }
}

// Converts a point from the first view's coordinates to the second's, in place. A null x or y
// counts as 0 and is not written back. The answer is 1 even when a word is no live view, and then
// the coordinates come back unchanged, so the result does not tell whether a conversion took
// place.
int ViewOffset(void* view, void* other, int* x, int* y) {
    uiView* from = AsView(view);
    uiView* to = AsView(other);
    if (from == nullptr || to == nullptr) {
        return 1;
    }
    int px = x != nullptr ? *x : 0;
    int py = y != nullptr ? *y : 0;
    _ui_view_translate_coords(to, from, &px, &py);
    if (x != nullptr) {
        *x = px;
    }
    if (y != nullptr) {
        *y = py;
    }
    return 1;
}

// The entries are matched to the services by position, so their order has to follow the fields of
// ui_view_services.
constexpr ui_view_services kViewServices = {RedrawView, ScreenPosition, PointerComponent, ReparentView,
                                            ViewOffset, _ui_view_flush_paints};

// Registers the window classes, makes the property atom and connects the view lookups and
// services. It is reached from both Create and _uint_window_property, so whichever comes first
// sets things up. Running it again is harmless: classes that exist are skipped and the hooks are
// set to the same values.
void RegisterClasses() {
    if (classes_registered && property_atom != 0) {
        return;
    }
    struct Class {
        const char16_t* name;
        win::Uint style;
    };
    static constexpr Class kClasses[] = {{UI_CLASS_PROXY, 0},
                                         {UI_CLASS_CHILD, win::CS_PARENTDC},
                                         {UI_CLASS_PLAIN, 0},
                                         {UI_CLASS_SAVE_BITS, kSaveBits},
                                         {UI_CLASS_SHADOW, kDropShadow},
                                         {UI_CLASS_SHADOW_SAVE_BITS, kDropShadow | kSaveBits}};
    for (const Class& c : kClasses) {
        win::WndClassExW wc;
        // A class already known for this instance is left as it is; registering the same name a
        // second time would fail.
        if (win::GetClassInfoExW(_uint_instance(), c.name, &wc) != 0) {
            continue;
        }
        wc = win::WndClassExW{};
        wc.style = c.style;
        // All six classes share one procedure. Windows that should not reach it, such as the owner
        // proxies, have theirs replaced after creation.
        wc.lpfnWndProc = _uint_window_proc;
        wc.hInstance = _uint_instance();
        wc.hIcon = win::LoadIconW(nullptr, win::make_int_resource(win::IDI_APPLICATION));
        wc.hCursor = win::LoadCursorW(nullptr, win::make_int_resource(win::IDC_ARROW));
        wc.hbrBackground = win::GetSysColorBrush(win::COLOR_BTNFACE);
        wc.lpszClassName = c.name;
        // The atom is passed on together with the procedure, so this happens just for classes
        // registered in this run, not for those skipped above.
        const win::Atom atom = win::RegisterClassExW(&wc);
        _ui_register_window_class_proc(_uint_window_proc, atom);
    }
    property_atom = _uint_add_atom(UI_WINDOW_PROPERTY_NAME);
    classes_registered = true;
    _ui_set_view_window_lookup(ViewWindowLookup);
    _ui_set_view_point_lookup(ViewPointComponent);
    _ui_set_view_services(&kViewServices);
}

// Style bits such as the shadow belong to a window class rather than to a single window, so the
// two flags choose among four classes: neither gives the plain one, both give the combined one.
const char16_t* TopLevelClass(uint32_t flags) {
    const bool shadow = (flags & UI_WIN_DROP_SHADOW) != 0;
    const bool save = (flags & UI_WIN_SAVE_BITS) != 0;
    return shadow ? (save ? UI_CLASS_SHADOW_SAVE_BITS : UI_CLASS_SHADOW)
                  : (save ? UI_CLASS_SAVE_BITS : UI_CLASS_PLAIN);
}

// The style for a window without a parent. Create adds the visible and disabled bits later, after
// the proxy's style has been derived from this one.
win::Dword TopLevelStyle(uint32_t flags) {
    win::Dword style = win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN | win::WS_POPUP;
    if ((flags & UI_WIN_DECORATED) != 0) {
        style |= win::WS_BORDER;
        // A sizing frame lets the user drag in both directions, so it takes both resizable flags.
        // A window resizable in width alone keeps the thin border.
        if ((flags & UI_WIN_WIDTH_RESIZABLE) != 0 && (flags & UI_WIN_HEIGHT_RESIZABLE) != 0) {
            style |= win::WS_THICKFRAME;
        }
    }
    if ((flags & (UI_WIN_SYSTEM_MENU | UI_WIN_CLOSE)) != 0) {
        style |= win::WS_SYSMENU;
    }
    if ((flags & UI_WIN_CAPTION) != 0) {
        style |= win::WS_CAPTION;
    }
    if ((flags & UI_WIN_MINIMIZE) != 0) {
        style |= win::WS_MINIMIZEBOX;
    }
    if ((flags & UI_WIN_MAXIMIZE) != 0) {
        style |= win::WS_MAXIMIZEBOX;
    }
    return style;
}

// The taskbar flag wins over the tool window style. A window with neither the taskbar flag nor a
// title bar becomes a tool window, which the system keeps off the taskbar.
win::Dword TopLevelExStyle(uint32_t flags) {
    win::Dword ex = 0;
    if ((flags & UI_WIN_TASKBAR_BUTTON) != 0) {
        ex = win::WS_EX_APPWINDOW;
    } else if ((flags & UI_WIN_TITLE_BAR) == 0) {
        ex = win::WS_EX_TOOLWINDOW;
    }
    if ((flags & UI_WIN_CONTEXT_HELP) != 0) {
        ex |= kExContextHelp;
    }
    // Without the activatable flag a click on the window does not make it the foreground window,
    // which suits popups that must leave the focus where it is.
    if ((flags & UI_WIN_ACTIVATABLE) == 0) {
        ex |= win::WS_EX_NOACTIVATE;
    }
    return ex;
}

// The dialog procedure for template windows. Answering 0 says that the message was not handled, so
// the system's dialog handling goes on; CreateFromTemplate replaces the procedure as soon as the
// window exists.
intptr_t DialogIgnores(win::Hwnd, win::Uint, win::Wparam, win::Lparam) {
    return 0;
}

// Makes the window through the dialog manager instead of CreateWindowExW. The caller has to tell
// the two kinds apart by dialog_kind, and null means that the creation failed.
win::Hwnd CreateFromTemplate(const uiNativeWindow* window, win::Dword style, win::Dword ex, win::Hwnd owner) {
    // The template with its menu, class and title words, all 0.
    struct {
        win::DlgTemplate head;
        uint16_t words[3] = {0, 0, 0};
    } dialog;
    dialog.head.style = style | kDialogFrameBits;
    dialog.head.dwExtendedStyle = ex;
    dialog.head.x = int16_t(window->x);
    dialog.head.y = int16_t(window->y);
    dialog.head.cx = int16_t(window->width + window->inset_left + window->inset_right);
    dialog.head.cy = int16_t(window->height + window->inset_top + window->inset_bottom);
    win::Hwnd made = win::CreateDialogIndirectParamW(_uint_instance(), &dialog.head, owner, DialogIgnores, 0);
    if (made != nullptr) {
        // Until this line the window runs the dialog manager's procedure, so the messages sent
        // during creation do not reach _uint_window_proc.
        _uint_window_set_proc(made, _uint_window_proc);
    }
    return made;
}

// Wraps the va_list form, so that callers can pass their arguments directly.
void TrailComment(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    _ui_trail_comment_printf(format, arguments);
    va_end(arguments);
}

// The system's counts go to the trail being recorded too, so that a replay shows where they ran out.
void ReportFailure() {
    // The error code is taken first, because the calls that follow may overwrite the thread's last
    // error.
    const win::Dword error = win::GetLastError();
    const win::Handle process = win::GetCurrentProcess();
    const unsigned gdi = win::GetGuiResources(process, win::GR_GDIOBJECTS);
    const unsigned gdi_peak = win::GetGuiResources(process, kGdiPeak);
    const unsigned user = win::GetGuiResources(process, win::GR_USEROBJECTS);
    const unsigned user_peak = win::GetGuiResources(process, kUserPeak);
    // The blank after the comment character is the caller's to write.
    TrailComment(" %08x %04x %04x %04x %04x", unsigned(error), gdi, gdi_peak, user, user_peak);
    // The same five numbers go to the error report, so the trail and the report can be matched.
    // The name given is that of the layer's create entry, also when the call comes from
    // _uint_window_recreate.
    dbg_err_crash("_uint_window_create", "Error %08x (%04x %04x %04x %04x)", unsigned(error), gdi, gdi_peak,
                  user, user_peak);
}

// Close button, caption and border alone: the window is made from a dialog template.
bool FromTemplate(uint32_t flags) {
    // The mask picks the bits that matter and the compare demands an exact pattern. Flags 0x8021
    // pass; 0x9021 fail, because 0x1000 is inside the mask and has to be clear; 0xC021 pass,
    // because 0x4000 is outside the mask and is ignored.
    return (flags & 0xB063u) == 0x8021u;
}

// Builds the system window for an object whose geometry and flags are already filled in. With a
// parent it makes a child window; without one it works out class, styles, frame insets and owner
// first. The object is attached after the handle exists, so messages sent during creation find no
// object. On failure the handle stays unset and the error is reported.
void Create(uiNativeWindow* window, win::Hwnd parent) {
    RegisterClasses();
    const char16_t* class_name = nullptr;
    win::Dword style = 0;
    win::Dword ex = 0;
    win::Hwnd parent_or_owner = nullptr;
    bool from_template = false;
    if (parent != nullptr) {
        class_name = UI_CLASS_CHILD;
        style = win::WS_CHILD | win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN;
        uiNativeWindow* owner_object = nullptr;
        // A parent that is no toolkit window means embedding in a foreign window. The object then
        // takes over the size of the parent's client area and sits at 0,0, whatever geometry it
        // was given, and Configure keeps to that later.
        if (_uint_window_from_handle(parent, &owner_object) == 0) {
            window->foreign_parent = parent;
            win::Rect client;
            win::GetClientRect(parent, &client);
            window->x = window->y = 0;
            window->width = client.right - client.left;
            window->height = client.bottom - client.top;
        }
        parent_or_owner = parent;
    } else {
        class_name = TopLevelClass(window->flags);
        style = TopLevelStyle(window->flags);
        ex = TopLevelExStyle(window->flags);
        int cues = 0;
        // If the system shows keyboard cues, or does not say, accelerators and focus marks are
        // shown from the start. The flags are set on the object itself, so they outlast this call.
        if (win::SystemParametersInfoW(win::SPI_GETKEYBOARDCUES, 0, &cues, 0) == 0 || cues != 0) {
            window->flags |= UI_WIN_SHOW_ACCELERATORS | UI_WIN_SHOW_FOCUS;
        }
        // The object's geometry describes the client area, while the system wants the outer frame.
        // A window with a custom frame is skipped, since its client area takes up the whole
        // window.
        if ((window->flags & (UI_WIN_DECORATED | UI_WIN_CAPTION)) != 0 &&
            (window->flags & UI_WIN_CUSTOM_FRAME) == 0) {
            win::Rect r{0, 0, 0, 0};
            // Growing an empty rectangle by the frame gives the insets directly. If 0,0,0,0
            // becomes -8,-31,8,8, the insets are 8, 31, 8 and 8, and a client area of 400 by 300
            // at 100,100 needs an outer window of 416 by 339 at 92,69.
            win::AdjustWindowRectEx(&r, style, 0, ex);
            window->inset_left = -r.left;
            window->inset_top = -r.top;
            window->inset_right = r.right;
            window->inset_bottom = r.bottom;
        }
        from_template = FromTemplate(window->flags);
        // The application window is the owner unless a proxy takes its place. It also stays the
        // owner when the proxy can't be made; with the proxies switched off there is no owner at
        // all.
        parent_or_owner = _uint_app_window();
        if (ProxiesOff()) {
            parent_or_owner = nullptr;
        } else if ((window->flags & (UI_WIN_MENU_BUTTON | UI_WIN_TASKBAR_BUTTON | UI_WIN_TITLE_BAR)) != 0 ||
                   _uint_os_version() >= 0x601) {
            // WS_VISIBLE is not among the bits kept, so the proxy exists but is not shown. It gets
            // the same outer rectangle as the real window, and Configure moves both together.
            const win::Dword proxy_style = style & (win::WS_POPUP | win::WS_CAPTION | win::WS_THICKFRAME);
            window->owner_proxy = win::CreateWindowExW(
                0, UI_CLASS_PROXY, u"", proxy_style, window->x - window->inset_left,
                window->y - window->inset_top, window->width + window->inset_left + window->inset_right,
                window->height + window->inset_top + window->inset_bottom, nullptr, nullptr, _uint_instance(),
                nullptr);
            if (window->owner_proxy != nullptr) {
                // The proxy has the toolkit's class but must not act as a toolkit window. With the
                // system's default procedure Lookup no longer knows it, because its class is not
                // in the list of OwnClassFits either.
                _uint_window_set_proc(window->owner_proxy, win::DefWindowProcW);
                parent_or_owner = window->owner_proxy;
            }
        }
    }
    // These two bits are added after the proxy was made from the style, so they apply to the real
    // window alone.
    if (window->hidden == 0) {
        style |= win::WS_VISIBLE;
    }
    if (window->insensitive != 0) {
        style |= win::WS_DISABLED;
    }
    win::Hwnd made = nullptr;
    if (from_template) {
        made = CreateFromTemplate(window, style, ex, parent_or_owner);
        window->dialog_kind = made != nullptr;
    } else {
        // A child's position counts from its parent's client area and is used as it is; a
        // top-level position is moved out by the insets to the corner of the frame.
        const int outer_x = parent != nullptr ? window->x : window->x - window->inset_left;
        const int outer_y = parent != nullptr ? window->y : window->y - window->inset_top;
        made = win::CreateWindowExW(ex, class_name, u"", style, outer_x, outer_y,
                                    window->width + window->inset_left + window->inset_right,
                                    window->height + window->inset_top + window->inset_bottom,
                                    parent_or_owner, nullptr, _uint_instance(), nullptr);
    }
    if (made == nullptr) {
        ReportFailure();
        return;
    }
    window->hwnd = made;
    window->instance = _uint_instance();
    window->draw_hwnd = made;
    // Taking the input context away turns text input methods off for the window. The context that
    // was attached is kept, because SetFlags puts it back when the window begins to take text.
    window->ime_context = win::ImmAssociateContext(made, nullptr);
    // From here on Lookup finds the object by the handle. It is set last, when the handle and
    // contexts in the object are filled in.
    win::SetPropW(made, _uint_window_property(), window);
}

// The icons made for the window; the system's standard application icon is never made, so never
// destroyed.
void DestroyIcons(uiNativeWindow* window) {
    if (window->native_large_icon != nullptr) {
        win::DestroyIcon(window->native_large_icon);
        window->native_large_icon = nullptr;
    }
    if (window->native_small_icon != nullptr) {
        win::DestroyIcon(window->native_small_icon);
        window->native_small_icon = nullptr;
    }
}

// Takes the system window away from the object; the object itself is not freed here. Precondition:
// the window has a handle, since no null test is made.
void Destroy(uiNativeWindow* window) {
    // The procedure goes first, so the messages sent while the window is being destroyed run into
    // the system's default handling and not into the toolkit with an object half taken apart.
    _uint_window_set_proc(window->hwnd, win::DefWindowProcW);
    DestroyIcons(window);
    window->foreign_parent = nullptr;
    // Without the property a lookup during the rest of the teardown no longer leads to the object.
    win::RemovePropW(window->hwnd, _uint_window_property());
    if (window->owner_proxy != nullptr) {
        win::DestroyWindow(window->owner_proxy);
        window->owner_proxy = nullptr;
    }
    win::DestroyWindow(window->hwnd);
    window->hwnd = nullptr;
    window->draw_hwnd = nullptr;
}

// Reads the style bit of the one window given. It is a different question from win::IsChild, which
// tells whether one window lies beneath another and is used in _uint_window_cancel_capture.
bool IsChild(win::Hwnd hwnd) {
    return (win::Dword(win::GetWindowLongPtrW(hwnd, win::GWL_STYLE)) & win::WS_CHILD) != 0;
}

// One of the toolkit's classes that fits the window's kind: the child class for a child window, a
// top-level class otherwise. A window that another module subclassed is still known by it.
bool OwnClassFits(win::Hwnd hwnd) {
    // The system cuts a longer class name to fit the buffer and ends it with a null, so the text
    // made from it below is properly terminated.
    char16_t name[32] = {};
    if (win::GetClassNameW(hwnd, name, int(std::size(name))) == 0) {
        return false;
    }
    const std::u16string_view text(name);
    if (IsChild(hwnd)) {
        return text == UI_CLASS_CHILD;
    }
    return text == UI_CLASS_PLAIN || text == UI_CLASS_SAVE_BITS || text == UI_CLASS_SHADOW ||
           text == UI_CLASS_SHADOW_SAVE_BITS;
}

// The driver's test for "is this window ours". Both outputs are written first, so they are 0 and
// null on a refusal. A window counts if it exists, belongs to the calling thread and to this
// module instance, and has either one of the toolkit's procedures or a fitting class. The same
// handle asked for from another thread is therefore refused. An answer of 1 may still come with a
// null object.
int Lookup(win::Hwnd hwnd, int* is_toolkit, uiNativeWindow** out) {
    *is_toolkit = 0;
    *out = nullptr;
    if (hwnd == nullptr || win::IsWindow(hwnd) == 0 || property_atom == 0 ||
        win::GetWindowThreadProcessId(hwnd, nullptr) != win::GetCurrentThreadId() ||
        reinterpret_cast<win::Hinstance>(win::GetWindowLongPtrW(hwnd, win::GWLP_HINSTANCE)) !=
            _uint_instance()) {
        return 0;
    }
    // A window that takes shell file drops keeps its object behind the drop procedure.
    const win::WndProc proc = _uint_window_get_proc(hwnd);
    // The procedure is the quick test. The class name is fetched just when the procedure is a
    // strange one, for instance when another module has subclassed the window.
    const bool own_proc = proc == _uint_window_proc || proc == _ui_dnd_drop_files_proc;
    if (!own_proc && !OwnClassFits(hwnd)) {
        return 0;
    }
    *is_toolkit = 1;
    *out = static_cast<uiNativeWindow*>(win::GetPropW(hwnd, _uint_window_property()));
    return 1;
}

// Applies the object's geometry to the given handle, which is the window or its proxy. Stacking
// order and activation stay untouched. Size and position are passed even when they did not change;
// the flags tell the system to ignore them.
void Position(uiNativeWindow* window, win::Hwnd hwnd, int moved, int resized) {
    win::Uint flags = win::SWP_NOZORDER | win::SWP_NOACTIVATE;
    if (resized == 0) {
        flags |= win::SWP_NOSIZE;
    }
    if (moved == 0) {
        flags |= win::SWP_NOMOVE;
    }
    // The kind is taken from the real window even when the proxy is being placed, so both get the
    // same outer rectangle.
    const bool child = IsChild(window->hwnd);
    const int x = child ? window->x : window->x - window->inset_left;
    const int y = child ? window->y : window->y - window->inset_top;
    win::SetWindowPos(hwnd, nullptr, x, y, window->width + window->inset_left + window->inset_right,
                      window->height + window->inset_top + window->inset_bottom, flags);
}

// Sends the geometry already stored in the object to the system. Call it after changing the
// fields, with flags for what changed; with neither moved nor resized it returns at once.
void Configure(uiNativeWindow* window, int moved, int resized, int min_changed) {
    if (window->hwnd == nullptr || (moved == 0 && resized == 0)) {
        return;
    }
    // While the window still sits in its foreign parent, the parent's client area overrides the
    // requested geometry. Only a call with all three flags set gets its own geometry through.
    if (window->foreign_parent != nullptr && win::GetParent(window->hwnd) == window->foreign_parent &&
        !(moved != 0 && resized != 0 && min_changed != 0)) {
        win::Rect client;
        win::GetClientRect(window->foreign_parent, &client);
        window->x = window->y = 0;
        window->width = client.right - client.left;
        window->height = client.bottom - client.top;
    }
    const int saved_w = window->min_width;
    const int saved_h = window->min_height;
    // SetWindowPos sends its messages before it returns. For that time the minimum equals the
    // requested size, so a handler that reads it finds a limit the request meets. With a minimum
    // of 200 by 100 and a request for 50 by 40, the fields hold 50 by 40 during the two placements
    // and 200 by 100 again afterwards.
    if (resized != 0) {
        window->min_width = window->width;
        window->min_height = window->height;
    }
    Position(window, window->hwnd, moved, resized);
    if (window->owner_proxy != nullptr) {
        Position(window, window->owner_proxy, moved, resized);
    }
    window->min_width = saved_w;
    window->min_height = saved_h;
}

bool Topmost(win::Hwnd hwnd) {
    return (win::Dword(win::GetWindowLongPtrW(hwnd, win::GWL_EXSTYLE)) & win::WS_EX_TOPMOST) != 0;
}

// Gives the handle for the insert-after argument, which names the window that will lie directly
// above the placed one. Without a sibling, mode 1 means the top and other modes the bottom.
win::Hwnd InsertAfter(int mode, uiNativeWindow* sibling) {
    if (sibling == nullptr) {
        return mode == 1 ? win::HWND_TOP : win::HWND_BOTTOM;
    }
    if (mode == 1) {
        return sibling->hwnd;
    }
    // The window just above the sibling becomes the predecessor, which puts the placed window
    // between the two. With nothing above the sibling, the top of the order is the same place.
    win::Hwnd above = win::GetWindow(sibling->hwnd, win::GW_HWNDPREV);
    return above != nullptr ? above : win::HWND_TOP;
}

// The windows a restack lends an owner and their former owners: a shared array of 16 pairs kept for
// the program's life, busy while a call uses it, so that a nested or larger call takes its own.
struct OwnerPair {
    win::Hwnd hwnd = nullptr;
    intptr_t owner = 0;
};

// Holds its claim on the shared array for the object's lifetime, so the destructor has to run
// before the array is free again. Indexes are not checked: the caller may use 0 to count - 1.
class OwnerPairs {
public:
    explicit OwnerPairs(int count) {
        static OwnerPair shared[16];
        static bool busy = false;
        // Up to 16 pairs need no allocation as long as the array is free. A restack that starts
        // inside another one, through a message sent by it, finds it busy and gets a vector, so
        // the outer call's saved owners are not overwritten.
        if (!busy && count <= 16) {
            busy = true;
            // The pointer doubles as the mark that this object claimed the array. It stays null
            // for one with its own vector, and the destructor then leaves the flag alone.
            busy_ = &busy;
            data_ = shared;
        } else {
            own_.resize(size_t(count));
            data_ = own_.data();
        }
    }
    ~OwnerPairs() {
        if (busy_ != nullptr) {
            *busy_ = false;
        }
    }
    // A copy would clear the busy flag while the first object still uses the array, or would point
    // into the other object's vector.
    OwnerPairs(const OwnerPairs&) = delete;
    OwnerPairs& operator=(const OwnerPairs&) = delete;
    OwnerPair& operator[](int i) { return data_[i]; }

private:
    bool* busy_ = nullptr;
    OwnerPair* data_ = nullptr;
    std::vector<OwnerPair> own_;
};

// Places a group of windows in array order, the first one on top, without activating, moving or
// resizing them. The first window decides whether the group is handled as children or as top-level
// windows. Top-level windows that are topmost are left out, as they have a band of their own above
// the rest.
void Restack(uiNativeWindow** windows, int count, int mode, uiNativeWindow* sibling) {
    if (count < 1 || windows[0]->hwnd == nullptr) {
        return;
    }
    const win::Hwnd after = InsertAfter(mode, sibling);
    constexpr win::Uint kPlace = win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE;
    if (IsChild(windows[0]->hwnd)) {
        if (count == 1) {
            win::SetWindowPos(windows[0]->hwnd, after, 0, 0, 0, 0, kPlace);
            return;
        }
        win::Hdwp batch = win::BeginDeferWindowPos(count);
        // Each window is placed below the one before it, so for A, B, C the chain reads: A after
        // the given place, B after A, C after B.
        win::Hwnd previous = after;
        // A failed DeferWindowPos gives null and the whole batch is lost; it must then be neither
        // added to nor ended.
        for (int i = 0; i < count && batch != nullptr; ++i) {
            batch = win::DeferWindowPos(batch, windows[i]->hwnd, previous, 0, 0, 0, 0, kPlace);
            previous = windows[i]->hwnd;
        }
        if (batch != nullptr) {
            win::EndDeferWindowPos(batch);
        }
        return;
    }
    // The anchor is the lowest window of the group that is not topmost. The others will be hung on
    // it, and it is the one that is really moved.
    int anchor = -1;
    for (int i = count - 1; i >= 0; --i) {
        const win::Hwnd top = _uint_window_native_top(windows[i]);
        if (top != nullptr && !Topmost(top)) {
            anchor = i;
            break;
        }
    }
    if (anchor < 0) {
        return;
    }
    const win::Hwnd anchor_top = _uint_window_native_top(windows[anchor]);
    OwnerPairs changed(anchor);
    int n = 0;
    // The system keeps an owned window above its owner and moves it along with the owner. So each
    // window is lent to the next lower one for a moment: for A, B, C the anchor is C, B gets C as
    // its owner and A gets B, and placing C alone brings the three into order.
    win::Hwnd below = anchor_top;
    for (int i = anchor - 1; i >= 0; --i) {
        const win::Hwnd top = _uint_window_native_top(windows[i]);
        // A skipped window does not become a link of the chain; the next one up is hung on the
        // last that was used.
        if (top == nullptr || Topmost(top)) {
            continue;
        }
        // The former owner is saved before it is overwritten. At most anchor windows come by here,
        // which is the number the pairs were made for.
        changed[n++] = {top, win::GetWindowLongPtrW(top, win::GWLP_HWNDPARENT)};
        win::SetWindowLongPtrW(top, win::GWLP_HWNDPARENT, reinterpret_cast<intptr_t>(below));
        below = top;
    }
    win::SetWindowPos(anchor_top, after, 0, 0, 0, 0, kPlace);
    // The loans are undone after the move. Left in place, they would tie the windows together, so
    // that destroying or minimizing one would take the others with it.
    for (int i = 0; i < n; ++i) {
        win::SetWindowLongPtrW(changed[i].hwnd, win::GWLP_HWNDPARENT, changed[i].owner);
    }
}

// SetParent is skipped when the parent is the same already, which spares the window the messages
// and repainting of a move.
void Reparent(uiNativeWindow* window, win::Hwnd parent) {
    if (window->hwnd != nullptr && win::GetParent(window->hwnd) != parent) {
        win::SetParent(window->hwnd, parent);
    }
}

void SetShape(uiNativeWindow* window) {
    if (window->hwnd == nullptr) {
        return;
    }
    win::Hrgn copy = nullptr;
    // A fresh copy is handed on, so the region kept in the object remains its own and can be
    // applied again later. Without a shape the region passed is null, which takes a former shape
    // away.
    if (window->shape != nullptr) {
        copy = win::CreateRectRgn(0, 0, 0, 0);
        win::CombineRgn(copy, window->shape, nullptr, win::RGN_COPY);
    }
    _uint_set_window_region(window->hwnd, copy, IsChild(window->hwnd) ? 1 : 0);
}

// The system has one cursor for the whole screen, so a window may set it just while the pointer is
// in it or it holds the grab. Otherwise its cursor stays in the object until it is needed.
void ApplyCursor(uiNativeWindow* window) {
    if (window == _uint_get_pointer_window() || window == _uint_get_grab_window()) {
        win::SetCursor(window->cursor);
    }
}

// Hiding sets the null cursor without asking whose window the pointer is in, while showing again
// goes through that test in ApplyCursor.
void HideCursor(uiNativeWindow* window, int hide) {
    if (hide != 0) {
        win::SetCursor(nullptr);
    } else {
        ApplyCursor(window);
    }
}

// The nearest visible listed window above whose native top window is not topmost.
win::Hwnd VisibleAbove(uiNativeWindow* window) {
    for (uiNativeWindow* at = _uint_window_above(window, 0, 1); at != nullptr;
         at = _uint_window_above(at, 0, 1)) {
        const win::Hwnd top = _uint_window_native_top(at);
        // Topmost windows are passed over, because a window placed directly below one could end up
        // in the topmost band itself.
        if (top != nullptr && win::IsWindowVisible(top) != 0 && !Topmost(top)) {
            return top;
        }
    }
    return nullptr;
}

// The flag sets for the two directions. Both leave activation, place and size alone; showing also
// uses the order, since the window goes in below a given one, while hiding keeps it.
constexpr win::Uint kShowBelow =
    win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE;
constexpr win::Uint kHide =
    win::SWP_HIDEWINDOW | win::SWP_NOACTIVATE | win::SWP_NOZORDER | win::SWP_NOMOVE | win::SWP_NOSIZE;

// Brings the visibility of system windows into line with the hidden fields of their objects, which
// the caller sets beforehand. A single window has its own path, where maximizing, activation and
// hung windows are looked after; several go through one deferred batch, which does not use
// activate.
void ShowBatch(uiNativeWindow** windows, int count, uiNativeWindow* activate) {
    if (count == 1) {
        uiNativeWindow* window = windows[0];
        if (window->hwnd == nullptr) {
            return;
        }
        if (window->hidden == 0) {
            // The maximized mark may have been set while the window was hidden, when Maximize just
            // records it. It takes effect here, unless the window is fullscreen.
            if (window->maximized_state != 0 && window->fullscreen == 0) {
                win::ShowWindow(window->hwnd, win::SW_MAXIMIZE);
            } else if (IsChild(window->hwnd)) {
                // Shown without activation, so that the focus does not jump to a window just
                // because it appears.
                win::ShowWindow(window->hwnd, win::SW_SHOWNA);
            } else if (const win::Hwnd above = VisibleAbove(window); above != nullptr) {
                // The window goes in right below its nearest visible neighbour from the toolkit's
                // own list, so a window that comes back takes its place in the stack again instead
                // of the top.
                win::SetWindowPos(window->hwnd, above, 0, 0, 0, 0, kShowBelow);
            } else {
                win::ShowWindow(window->hwnd, win::SW_SHOWNA);
            }
            return;
        }
        // Before version 0x600 a hung window is first un-ghosted, so the system hides the window
        // itself rather than its ghost.
        if (_uint_os_version() < 0x600 && !IsChild(window->hwnd) && win::IsWindowVisible(window->hwnd) != 0 &&
            win::IsHungAppWindow(window->hwnd) != 0) {
            // The flag is up just while ShowWindow sends its messages, which marks them for
            // handlers as caused by the toolkit.
            window->flags |= UI_WIN_FOCUSING;
            win::ShowWindow(window->hwnd, win::SW_SHOWNA);
            window->flags &= ~UI_WIN_FOCUSING;
        }
        // When an active window hides, the system picks the next one to activate. Naming the
        // successor and doing both in one batch leaves no moment at which some other window comes
        // forward. It has to be a top-level window or one embedded in a foreign parent.
        if (activate != nullptr && activate->hwnd != nullptr &&
            (!IsChild(activate->hwnd) || activate->foreign_parent != nullptr)) {
            win::Hdwp batch = win::BeginDeferWindowPos(2);
            batch = batch != nullptr ? win::DeferWindowPos(batch, window->hwnd, nullptr, 0, 0, 0, 0, kHide)
                                     : nullptr;
            // With these flags alone the successor is raised and activated. If the foreground
            // window belongs to another thread, both are switched off, so that closing a popup
            // does not pull the user out of another program.
            win::Uint raise = win::SWP_NOMOVE | win::SWP_NOSIZE;
            const win::Hwnd fore = win::GetForegroundWindow();
            if (fore != nullptr &&
                win::GetWindowThreadProcessId(fore, nullptr) != win::GetCurrentThreadId()) {
                raise |= win::SWP_NOACTIVATE | win::SWP_NOZORDER;
            }
            batch = batch != nullptr ? win::DeferWindowPos(batch, _uint_window_native_top(activate),
                                                           win::HWND_TOP, 0, 0, 0, 0, raise)
                                     : nullptr;
            if (batch != nullptr) {
                win::EndDeferWindowPos(batch);
            }
            return;
        }
        win::ShowWindow(window->hwnd, win::SW_HIDE);
        return;
    }
    // The changes take effect together at the end, so until then VisibleAbove sees the visibility
    // as it was before the batch.
    win::Hdwp batch = win::BeginDeferWindowPos(count);
    for (int i = count - 1; i >= 0 && batch != nullptr; --i) {
        uiNativeWindow* window = windows[i];
        if (window->hwnd == nullptr) {
            continue;
        }
        if (window->hidden != 0) {
            batch = win::DeferWindowPos(batch, window->hwnd, nullptr, 0, 0, 0, 0, kHide);
        } else {
            // A null answer from VisibleAbove has the same value as HWND_TOP, so a window with
            // nothing above it goes to the top.
            const win::Hwnd above = VisibleAbove(window);
            batch = win::DeferWindowPos(batch, window->hwnd, above, 0, 0, 0, 0, kShowBelow);
        }
    }
    if (batch != nullptr) {
        win::EndDeferWindowPos(batch);
    }
}

// The kinds 1 to 9 form a grid of three rows: 1 to 3 slide upwards, 4 to 6 stay level, 7 to 9
// slide downwards, and within a row the direction goes from left over none to right. So 3 slides
// up and to the right, and 5 grows from the centre. Other values blend.
win::Dword AnimationFlags(int kind) {
    switch (kind) {
    case 1:
        return win::AW_SLIDE | win::AW_VER_NEGATIVE | win::AW_HOR_NEGATIVE;
    case 2:
        return win::AW_SLIDE | win::AW_VER_NEGATIVE;
    case 3:
        return win::AW_SLIDE | win::AW_VER_NEGATIVE | win::AW_HOR_POSITIVE;
    case 4:
        return win::AW_SLIDE | win::AW_HOR_NEGATIVE;
    case 5:
        return win::AW_SLIDE | win::AW_CENTER;
    case 6:
        return win::AW_SLIDE | win::AW_HOR_POSITIVE;
    case 7:
        return win::AW_SLIDE | win::AW_VER_POSITIVE | win::AW_HOR_NEGATIVE;
    case 8:
        return win::AW_SLIDE | win::AW_VER_POSITIVE;
    case 9:
        return win::AW_SLIDE | win::AW_VER_POSITIVE | win::AW_HOR_POSITIVE;
    default:
        return win::AW_BLEND;
    }
}

// Shows or hides one window with an animation of the given time, following its hidden field. Child
// windows and layered ones go through ShowBatch without animation.
void Show(uiNativeWindow* window, int time, int kind) {
    if (window->hwnd == nullptr) {
        return;
    }
    const bool layered =
        (win::Dword(win::GetWindowLongPtrW(window->hwnd, win::GWL_EXSTYLE)) & win::WS_EX_LAYERED) != 0;
    if (IsChild(window->hwnd) || layered) {
        ShowBatch(&window, 1, nullptr);
        return;
    }
    if (window->hidden != 0) {
        _uint_animate_window(window->hwnd, win::Dword(time), AnimationFlags(kind) | win::AW_HIDE);
        return;
    }
    // The window is put on top while it is still hidden, so that the animation then runs in front
    // of the other windows.
    Restack(&window, 1, 1, nullptr);
    // A window maximized while hidden shows maximized, and keeps the mark.
    if (window->maximized_state != 0 && window->fullscreen == 0) {
        win::ShowWindow(window->hwnd, win::SW_MAXIMIZE);
        return;
    }
    _uint_animate_window(window->hwnd, win::Dword(time), AnimationFlags(kind));
}

// Two reasons can disable a window, its own state and a modal window elsewhere, and both must be
// gone before it is enabled. Ending the modal state therefore does not enable a window that was
// insensitive by itself.
void SetSensitive(uiNativeWindow* window) {
    if (window->hwnd == nullptr) {
        return;
    }
    // EnableWindow sends its messages before it returns. The flag tells handlers that the change
    // comes from the toolkit.
    window->flags |= UI_WIN_ENABLING;
    win::EnableWindow(window->hwnd, window->insensitive == 0 && window->modal_disabled == 0 ? 1 : 0);
    window->flags &= ~UI_WIN_ENABLING;
}

// While a window is blocked its minimize box is taken away. On unblocking it returns just for a
// window whose flags ask for one.
void SetBlocked(uiNativeWindow* window) {
    if (window->hwnd == nullptr || IsChild(window->hwnd) || _uint_os_version() < 0x601) {
        return;
    }
    auto style = win::Dword(win::GetWindowLongPtrW(window->hwnd, win::GWL_STYLE));
    if (window->blocked != 0) {
        style &= ~win::WS_MINIMIZEBOX;
    } else if ((window->flags & UI_WIN_MINIMIZE) != 0) {
        style |= win::WS_MINIMIZEBOX;
    }
    win::SetWindowLongPtrW(window->hwnd, win::GWL_STYLE, intptr_t(style));
}

void SetTitle(uiNativeWindow* window, const char16_t* text) {
    if (window->hwnd == nullptr || IsChild(window->hwnd)) {
        return;
    }
    // The converted copy belongs to this function and can be freed at once, because SetWindowTextW
    // has taken over the text when it returns.
    char16_t* crlf = _ui_wcs_to_crlf(nullptr, text, -1, 0);
    win::SetWindowTextW(window->hwnd, crlf);
    freemem(crlf);
}

constexpr win::Dword kTransitionsForceDisabled = 3;

// A failed query counts as no composition, so the callers then use the path that works without it.
bool Composed() {
    win::Bool on = 0;
    return _uint_dwm_is_composition_enabled(&on) >= 0 && on != 0;
}

// Runs a change that the system would animate with its transitions off, or, without desktop
// composition, with drawing off and one repaint afterwards.
template <typename Change> void WithoutTransitions(win::Hwnd hwnd, bool composed, Change change) {
    if (composed) {
        win::Bool off = 1;
        _uint_dwm_set_window_attribute(hwnd, kTransitionsForceDisabled, &off, sizeof off);
        change();
        off = 0;
        _uint_dwm_set_window_attribute(hwnd, kTransitionsForceDisabled, &off, sizeof off);
        return;
    }
    // With drawing switched off the steps of the change are not painted. The system then doesn't
    // know what is out of date, so the frame, background and children are invalidated once at the
    // end.
    win::SendMessageW(hwnd, win::WM_SETREDRAW, 0, 0);
    change();
    win::SendMessageW(hwnd, win::WM_SETREDRAW, 1, 0);
    win::RedrawWindow(hwnd, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_FRAME);
}

void Iconify(uiNativeWindow* window, int on) {
    if (window->hwnd == nullptr || IsChild(window->hwnd)) {
        return;
    }
    const win::Hwnd hwnd = window->hwnd;
    const bool composed = Composed();
    if (on != 0) {
        if (win::IsIconic(hwnd) != 0) {
            return;
        }
        // The active window is minimized the usual way, so the system activates the next one. Any
        // other window is minimized without touching activation, which leaves the user's active
        // window alone.
        if (win::GetActiveWindow() == hwnd) {
            win::ShowWindow(hwnd, win::SW_MINIMIZE);
            return;
        }
        win::Rect was{};
        // The rectangle is read before the change, since a minimized window no longer reports the
        // area it covered.
        win::GetWindowRect(hwnd, &was);
        WithoutTransitions(hwnd, composed, [&] { win::ShowWindow(hwnd, win::SW_SHOWMINNOACTIVE); });
        if (!composed) {
            // What the window covered shows again at once.
            win::RedrawWindow(nullptr, &was, nullptr,
                              win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_ERASENOW |
                                  win::RDW_FRAME);
        }
        return;
    }
    if (win::IsIconic(hwnd) == 0) {
        return;
    }
    WithoutTransitions(hwnd, composed, [&] {
        if (!composed) {
            // Without composition the window is hidden first and then shown in its normal state.
            // The flag stays up over the whole sequence, including the last ShowWindow after
            // drawing is on again, so that the activation messages of the detour are not reported.
            window->flags |= UI_WIN_NO_ACTIVATION_CALLBACKS;
            win::ShowWindow(hwnd, win::SW_HIDE);
        }
        win::ShowWindow(hwnd, win::SW_SHOWNOACTIVATE);
    });
    if (!composed) {
        win::ShowWindow(hwnd, win::SW_SHOWNA);
        window->flags &= ~UI_WIN_NO_ACTIVATION_CALLBACKS;
    }
}

void Maximize(uiNativeWindow* window, int on) {
    if (window->hwnd == nullptr || IsChild(window->hwnd)) {
        return;
    }
    // A hidden or fullscreen window just records the wish. ShowBatch and Show act on it when the
    // window appears, and Fullscreen when it returns to its normal state.
    if (window->fullscreen != 0 || window->hidden != 0) {
        window->maximized_state = on != 0 ? 1 : 0;
        return;
    }
    // The command goes out only if the window is not yet in the wanted state, so a repeated call
    // changes nothing.
    if ((win::IsZoomed(window->hwnd) != 0) != (on != 0)) {
        _uint_send_to_window(window->hwnd, win::WM_SYSCOMMAND, on != 0 ? win::SC_MAXIMIZE : win::SC_RESTORE, 0);
    }
}

// Changes the rectangle a window returns to from its maximized state. The placement is read first,
// so that its show state and other fields are written back unchanged.
void SetNormalPlacement(win::Hwnd hwnd, const win::Rect& normal) {
    win::WindowPlacement placement;
    if (win::GetWindowPlacement(hwnd, &placement) != 0) {
        placement.rcNormalPosition = normal;
        win::SetWindowPlacement(hwnd, &placement);
    }
}

// A maximized window leaves or takes its maximized state while placing, so that its size messages
// are no state changes of its own.
void PlaceMaximized(uiNativeWindow* window, win::Wparam command) {
    const win::Hwnd hwnd = window->hwnd;
    window->flags |= UI_WIN_PLACING;
    WithoutTransitions(hwnd, Composed(), [&] { win::SendMessageW(hwnd, win::WM_SYSCOMMAND, command, 0); });
    window->flags &= ~UI_WIN_PLACING;
}

// Carries out the state already stored in the fullscreen field. A window with the system's frame
// is simply maximized or restored; one with a custom frame is sized to the monitor here.
void Fullscreen(uiNativeWindow* window) {
    if (window->hwnd == nullptr || IsChild(window->hwnd)) {
        return;
    }
    if ((window->flags & UI_WIN_CUSTOM_FRAME) == 0) {
        win::SendMessageW(window->hwnd, win::WM_SYSCOMMAND,
                          window->fullscreen != 0 ? win::SC_MAXIMIZE : win::SC_RESTORE, 0);
        return;
    }
    if (window->fullscreen != 0) {
        // The full monitor rectangle is used and not the work area, so the window covers the
        // taskbar's space as well.
        win::MonitorInfo info;
        win::GetMonitorInfoW(win::MonitorFromWindow(window->hwnd, win::MONITOR_DEFAULTTONEAREST), &info);
        window->x = info.rcMonitor.left;
        window->y = info.rcMonitor.top;
        window->width = info.rcMonitor.right - info.rcMonitor.left;
        window->height = info.rcMonitor.bottom - info.rcMonitor.top;
        if (window->maximized_state != 0) {
            // Restoring jumps to the normal rectangle. Setting that to the monitor first makes the
            // step out of the maximized state end at full screen size, with no stop at the old
            // normal size.
            SetNormalPlacement(window->hwnd, info.rcMonitor);
            PlaceMaximized(window, win::SC_RESTORE);
            return;
        }
    } else {
        window->x = window->normal_x;
        window->y = window->normal_y;
        window->width = window->normal_width;
        window->height = window->normal_height;
        if (window->maximized_state != 0) {
            // The order is the reverse here. Maximizing from full screen makes the system remember
            // the monitor rectangle as the normal one, so the true one is written afterwards. It
            // is an outer rectangle, hence the insets: a client area of 400 by 300 at 100,100 with
            // insets 8, 31, 8, 8 gives 92, 69, 508, 408.
            PlaceMaximized(window, win::SC_MAXIMIZE);
            SetNormalPlacement(window->hwnd, {window->normal_x - window->inset_left, window->normal_y - window->inset_top,
                                              window->normal_x + window->normal_width + window->inset_right,
                                              window->normal_y + window->normal_height + window->inset_bottom});
            return;
        }
    }
    // The paths through the maximized state have returned by now. For the rest the new geometry is
    // applied in the ordinary way and then reported through the callback.
    Configure(window, 1, 1, 0);
    window->callbacks.configured(window);
}

// Brings the window's frame, system menu and text input into line with new flags. The old flags
// are still in the object while the differences are handled and are replaced at the very end.
void SetFlags(uiNativeWindow* window, uint32_t flags) {
    const uint32_t changed = window->flags ^ flags;
    if (window->hwnd != nullptr && !IsChild(window->hwnd)) {
        if ((changed & (UI_WIN_WIDTH_RESIZABLE | UI_WIN_HEIGHT_RESIZABLE)) != 0 &&
            (window->flags & UI_WIN_DECORATED) != 0) {
            auto style = win::Dword(win::GetWindowLongPtrW(window->hwnd, win::GWL_STYLE));
            const bool sizing =
                (flags & UI_WIN_WIDTH_RESIZABLE) != 0 && (flags & UI_WIN_HEIGHT_RESIZABLE) != 0;
            style = sizing ? style | win::WS_THICKFRAME : style & ~win::WS_THICKFRAME;
            win::SetWindowLongPtrW(window->hwnd, win::GWL_STYLE, intptr_t(style));
        }
        // One changed bit of the four is enough to refresh all four menu items. They are set from
        // the new flags and not toggled, so repeating it does no harm.
        if ((changed & 0xF000u) != 0) {
            if (const win::Hmenu menu = win::GetSystemMenu(window->hwnd, 0); menu != nullptr) {
                const struct {
                    uint32_t bit;
                    win::Uint command;
                } items[] = {{UI_WIN_MINIMIZE, win::Uint(win::SC_MINIMIZE)},
                             {UI_WIN_MAXIMIZE, win::Uint(win::SC_MAXIMIZE)},
                             {UI_WIN_CONTEXT_HELP, win::Uint(UI_SC_CONTEXTHELP)},
                             {UI_WIN_CLOSE, win::Uint(win::SC_CLOSE)}};
                for (const auto& item : items) {
                    win::EnableMenuItem(menu, item.command,
                                        win::MF_BYCOMMAND |
                                            ((flags & item.bit) != 0 ? win::MF_ENABLED : win::MF_GRAYED));
                }
            }
        }
    }
    if ((changed & UI_WIN_TEXT_INPUT) != 0 && window->hwnd != nullptr) {
        // Puts back the context that was taken away at creation, or takes it away again. The
        // stored one is not changed here, so this can be switched as often as needed.
        if ((flags & UI_WIN_TEXT_INPUT) != 0) {
            win::ImmAssociateContext(window->hwnd, window->ime_context);
        } else {
            win::ImmAssociateContext(window->hwnd, nullptr);
        }
    }
    window->flags = flags;
}

// Releases the capture just if this window holds it, so a late release does not take it from a
// window that got it in the meantime.
void Grab(uiNativeWindow* window, int on) {
    if (window->hwnd == nullptr) {
        return;
    }
    if (on == 0) {
        if (win::GetCapture() == window->hwnd) {
            win::ReleaseCapture();
        }
        return;
    }
    // During the system's own move or size loop the capture is given to the application window
    // instead of this one.
    if (_uint_window_in_move_size(window) != 0) {
        win::SetCapture(_uint_app_window());
        return;
    }
    if (win::GetCapture() != window->hwnd) {
        _uint_window_take_capture(window);
    }
}

// Finds the toolkit window that counts as active: the foreground window itself, or else a shown
// window embedded in it. The answer is 0, with a null object, when the foreground belongs to
// neither.
int ActiveWindow(uiNativeWindow** out) {
    *out = nullptr;
    const win::Hwnd fore = win::GetForegroundWindow();
    if (fore == nullptr) {
        return 0;
    }
    uiNativeWindow* object = nullptr;
    if (_uint_window_from_handle(fore, &object) != 0) {
        *out = object;
        return 1;
    }
    // The topmost of the shown windows embedded under the foreground window: its children are
    // enumerated from the top of the z-order down.
    struct Search {
        win::Hwnd fore;
        uiNativeWindow* found;
    } search{fore, nullptr};
    win::EnumChildWindows(
        fore,
        [](win::Hwnd hwnd, win::Lparam data) -> win::Bool {
            auto* s = reinterpret_cast<Search*>(data);
            uiNativeWindow* object = nullptr;
            if (_uint_window_from_handle(hwnd, &object) != 0 && object != nullptr && object->hidden == 0 &&
                object->foreign_parent != nullptr &&
                win::GetAncestor(object->foreign_parent, win::GA_ROOT) == s->fore) {
                s->found = object;
                return 0;
            }
            return 1;
        },
        reinterpret_cast<win::Lparam>(&search));
    *out = search.found;
    return search.found != nullptr ? 1 : 0;
}

// Keeps a system caret without size at the text position, where input methods and accessibility
// tools can find it. An object whose caret has no area is left alone.
void PlaceCaret(uiNativeWindow* window) {
    if (window->caret.width <= 0 || window->caret.height <= 0) {
        return;
    }
    win::GuiThreadInfo info;
    // A caret belongs to one window of a thread at a time. If another window has it, or the query
    // fails, the focus event is raised and a new caret is made for this window.
    if (win::GetGUIThreadInfo(win::GetWindowThreadProcessId(window->hwnd, nullptr), &info) == 0 ||
        info.hwndCaret != window->hwnd) {
        win::NotifyWinEvent(win::EVENT_OBJECT_FOCUS, window->hwnd, win::OBJID_CARET, 0);
        win::CreateCaret(window->hwnd, nullptr, 0, 0);
    }
    // The caret is put in the middle of the input area, or of the drawn caret if there is no input
    // area. An area at 10,20 of 100 by 16 gives 60,28.
    const uiRect& at =
        window->input_area.width > 0 && window->input_area.height > 0 ? window->input_area : window->caret;
    const int x = at.x + at.width / 2;
    const int y = at.y + at.height / 2;
    win::Point now{};
    // Moving the caret to where it already is would notify listeners for nothing.
    if (win::GetCaretPos(&now) == 0 || now.x != x || now.y != y) {
        win::SetCaretPos(x, y);
    }
    _uint_window_update_ime(window, 1);
}

// Gives the window the keyboard focus and, if asked, brings the application to the front. An
// embedded window needs one more step, because its top-level window may belong to another thread;
// embed_step records that this is due.
void Focus(uiNativeWindow* window, int focus, int activate) {
    if (window->hwnd == nullptr) {
        return;
    }
    const bool child = IsChild(window->hwnd);
    bool embed_step = false;
    if (focus != 0 && win::GetFocus() != window->hwnd) {
        // SetFocus and SetActiveWindow send focus and activation messages before they return. The
        // flag lets handlers tell these from changes the user made.
        window->flags |= UI_WIN_FOCUSING;
        win::SetFocus(window->hwnd);
        if (!child && win::GetActiveWindow() != window->hwnd) {
            win::SetActiveWindow(window->hwnd);
        }
        window->flags &= ~UI_WIN_FOCUSING;
        embed_step = child;
    }
    // The foreground is asked for just when no toolkit window is active already, so moving the
    // focus within the application does not raise it again.
    if (!embed_step && activate != 0) {
        uiNativeWindow* active = nullptr;
        ActiveWindow(&active);
        if (active == nullptr) {
            if (!child) {
                win::SetForegroundWindow(window->hwnd);
            } else {
                embed_step = true;
            }
        }
    }
    // The parent is compared once more, because the host may have moved the window elsewhere since
    // it was made.
    if (embed_step && window->foreign_parent != nullptr &&
        win::GetParent(window->hwnd) == window->foreign_parent) {
        const win::Hwnd top = win::GetAncestor(window->foreign_parent, win::GA_ROOT);
        const win::Dword other = win::GetWindowThreadProcessId(top, nullptr);
        const win::Dword self = win::GetCurrentThreadId();
        // SetActiveWindow acts on the calling thread's input state alone. Joining the two threads'
        // input for this one call makes it reach the host's, and they are parted right after it,
        // since threads that stay joined would wait on each other's input.
        if (other != self) {
            win::AttachThreadInput(other, self, 1);
            win::SetActiveWindow(window->hwnd);
            win::AttachThreadInput(other, self, 0);
        }
    }
    PlaceCaret(window);
}

// Marks a region for repainting, or as up to date when invalidate is 0. With paint_now, what was
// already pending inside the region is painted first; the marking of this call comes after that
// and waits for the next paint. A null region stands for the whole window.
void Invalidate(uiNativeWindow* window, win::Hrgn region, int invalidate, int paint_now) {
    if (window->hwnd == nullptr) {
        return;
    }
    if (paint_now != 0) {
        win::Hrgn pending = win::CreateRectRgn(0, 0, 0, 0);
        // Values up to NULLREGION mean an error or nothing pending, and in both cases there is
        // nothing to paint.
        if (win::GetUpdateRgn(window->hwnd, pending, 0) > win::NULLREGION) {
            if (region != nullptr) {
                win::CombineRgn(pending, pending, region, win::RGN_AND);
            }
            win::Rect box;
            // The pending area and the region may not overlap, and painting an empty region is
            // skipped.
            if (win::GetRgnBox(pending, &box) != win::NULLREGION) {
                win::RedrawWindow(window->hwnd, nullptr, pending,
                                  win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW |
                                      win::RDW_ALLCHILDREN);
            }
        }
        win::DeleteObject(pending);
    }
    win::RedrawWindow(window->hwnd, nullptr, region,
                      (invalidate != 0 ? win::RDW_INVALIDATE | win::RDW_NOERASE : win::RDW_VALIDATE) |
                          win::RDW_ALLCHILDREN);
}

void Scroll(uiNativeWindow* window, win::Hrgn region, int dx, int dy) {
    if (window->hwnd == nullptr) {
        return;
    }
    win::Rect box;
    // ScrollWindow takes a rectangle, so the region is reduced to its bounding box: content inside
    // the box but outside the region moves too.
    if (region != nullptr) {
        win::GetRgnBox(region, &box);
        win::ScrollWindow(window->hwnd, dx, dy, &box, nullptr);
    } else {
        win::ScrollWindow(window->hwnd, dx, dy, nullptr, nullptr);
    }
}

// Opens the window's system menu at the anchor, or at the pointer without one, and carries out the
// choice. The call does not return before the menu is closed. Child windows have no such menu and
// are skipped.
void SystemMenu(uiNativeWindow* window, const uiRect* anchor, int event_type) {
    if (window->hwnd == nullptr || IsChild(window->hwnd)) {
        return;
    }
    win::Point at{};
    if (anchor != nullptr) {
        at = {anchor->x, anchor->y};
    } else {
        win::GetCursorPos(&at);
    }
    // A menu opened from the keyboard should start with its first item selected. The Down key is
    // posted before the menu opens, because the menu's own message loop will pick it up. The long
    // parameter follows the layout of key messages: repeat count 1, scan code 0x50, extended key
    // bit.
    if (event_type == UI_EVENT_KEY_PRESS) {
        if (const win::Hwnd focus = win::GetFocus(); focus != nullptr) {
            win::PostMessageW(focus, win::WM_KEYDOWN, win::VK_DOWN,
                              win::Lparam(1 | (0x50 << 16) | (1 << 24)));
        }
    }
    // With TPM_RETURNCMD the choice comes back as the result instead of as a message, and 0 means
    // that the menu was dismissed.
    win::Uint flags = win::TPM_RETURNCMD | kMenuVertical;
    flags |= event_type == UI_EVENT_KEY_PRESS ? kMenuNoAnimation : kMenuVerticalAnimation;
    if (event_type == UI_EVENT_BUTTON3_PRESS) {
        flags |= win::TPM_RIGHTBUTTON;
    }
    // A given rectangle of positive size is what the menu must not cover.
    win::TpmParams exclude;
    const bool excluding = anchor != nullptr && anchor->width > 0 && anchor->height > 0;
    if (excluding) {
        exclude.rcExclude = {anchor->x, anchor->y, anchor->x + anchor->width, anchor->y + anchor->height};
    }
    const auto command =
        win::Wparam(win::TrackPopupMenuEx(win::GetSystemMenu(window->hwnd, 0), flags, at.x, at.y,
                                          window->hwnd, excluding ? &exclude : nullptr));
    // Closing may destroy the window, so that command is posted and runs after this function has
    // returned. The others are handed to the procedure directly.
    if (command == win::SC_CLOSE) {
        win::PostMessageW(window->hwnd, win::WM_SYSCOMMAND, command, 0);
    } else if (command != 0) {
        _uint_send_to_window(window->hwnd, win::WM_SYSCOMMAND, command, 0);
    }
}

// Starts the system's own interactive move or size loop, as if the user had taken the caption or
// an edge.
void BeginMoveSize(uiNativeWindow* window, int edge) {
    if (window->hwnd == nullptr || IsChild(window->hwnd) ||
        (window->maximized_state != 0 && _uint_os_version() <= 0x600)) {
        return;
    }
    // The edges are numbered like the animation kinds: three rows from top left, 1, to bottom
    // right, 9. The entry for the centre, 5, is a filler that is not used, as is entry 0.
    static constexpr win::Wparam kEdges[10] = {
        0, win::WMSZ_TOPLEFT, win::WMSZ_TOP,        win::WMSZ_TOPRIGHT, win::WMSZ_LEFT,
        0, win::WMSZ_RIGHT,   win::WMSZ_BOTTOMLEFT, win::WMSZ_BOTTOM,   win::WMSZ_BOTTOMRIGHT};
    // The edge is added to the size command: 9 gives 0xF000 + 8 = 0xF008, the lower right corner.
    // The centre and values outside 1 to 9 start a move.
    const win::Wparam command =
        edge >= 1 && edge <= 9 && edge != 5 ? win::SC_SIZE + kEdges[edge] : kSystemCommandMove;
    win::Point cursor{};
    win::GetCursorPos(&cursor);
    _uint_send_to_window(window->hwnd, win::WM_SYSCOMMAND, command,
                      win::Lparam((uint32_t(cursor.y & 0xFFFF) << 16) | uint32_t(cursor.x & 0xFFFF)));
}

// A null window on either side stands for the screen, so the same function also converts from or
// to screen coordinates. The result replaces the input.
void MapCoords(uiNativeWindow* to, uiNativeWindow* from, int* x, int* y) {
    win::Point point{*x, *y};
    win::MapWindowPoints(from != nullptr ? from->hwnd : nullptr, to != nullptr ? to->hwnd : nullptr, &point,
                         1);
    *x = point.x;
    *y = point.y;
}

// Finds the innermost toolkit window under a screen point. The walk also passes through foreign
// windows, and out keeps the last toolkit window met on the way, so a foreign child inside one
// still answers with its toolkit parent.
int WindowAtPoint(uiNativeWindow*, int x, int y, uiNativeWindow** out) {
    *out = nullptr;
    // The top-level window under the point, then down through its children.
    const win::Hwnd hit = win::WindowFromPoint(win::Point{x, y});
    win::Hwnd parent = hit != nullptr ? win::GetAncestor(hit, win::GA_ROOT) : nullptr;
    if (parent == nullptr) {
        return 0;
    }
    uiNativeWindow* object = nullptr;
    if (_uint_window_from_handle(parent, &object) != 0) {
        *out = object;
    }
    for (;;) {
        win::Point point{x, y};
        win::ScreenToClient(parent, &point);
        const win::Hwnd child =
            win::ChildWindowFromPointEx(parent, point, win::CWP_SKIPINVISIBLE | win::CWP_SKIPTRANSPARENT);
        // The system answers with the parent itself when no child lies under the point, and with
        // null when the point is outside; either ends the descent.
        if (child == nullptr || child == parent) {
            break;
        }
        if (_uint_window_from_handle(child, &object) != 0) {
            *out = object;
        }
        parent = child;
    }
    return *out != nullptr ? 1 : 0;
}

// The result is written into a uiNativeWindow that the caller provides as a plain record. On
// success its handles are those of the window with the focus, which may be a child of the one
// asked about. On failure its hwnd is null.
int FocusHandles(uiNativeWindow* window, void* out) {
    auto* record = static_cast<uiNativeWindow*>(out);
    record->hwnd = nullptr;
    for (win::Hwnd at = win::GetFocus(); at != nullptr; at = win::GetParent(at)) {
        uiNativeWindow* object = nullptr;
        if (_uint_window_from_handle(at, &object) != 0 && object == window) {
            record->hwnd = record->draw_hwnd = win::GetFocus();
            record->instance = window->instance;
            return 1;
        }
        // The climb ends at the first window that is no child, because beyond it GetParent would
        // go on to the owner, which does not contain the focus.
        if (!IsChild(at)) {
            break;
        }
    }
    return 0;
}

// An icon of the image at the system's size for the metrics given, scaled as the toolkit scales; an
// image without a mask is opaque all over.
win::Hicon IconOf(DBHandle image, int width_metric, int height_metric) {
    if (image == DB_NULL_HANDLE || image == 0) {
        return nullptr;
    }
    const int width = _ui_scale_by_dpi(win::GetSystemMetrics(width_metric));
    const int height = _ui_scale_by_dpi(win::GetSystemMetrics(height_metric));
    uiImageDesc desc;
    desc.handle = image;
    // A variant of the image at the wanted size is preferred. If there is none, the image is used
    // as it stands.
    const DBHandle sized = _ui_image_variant(&desc, width, height, 1, 1);
    if (sized != DB_NULL_HANDLE && sized != 0) {
        desc.handle = sized;
    }
    if (_ui_image_prepare(&desc) == -1 || desc.colour == nullptr) {
        return nullptr;
    }
    win::Hbitmap own_mask = nullptr;
    win::IconInfo info;
    info.fIcon = 1;
    info.hbmColor = desc.colour;
    info.hbmMask = desc.mask;
    // Creating an icon needs a mask bitmap, so one is made here when the image has none. It is
    // remembered apart from the image's bitmaps, since this function has to delete it itself.
    if (info.hbmMask == nullptr) {
        own_mask = win::CreateBitmap(desc.width, desc.height, 1, 1, nullptr);
        info.hbmMask = own_mask;
    }
    const win::Hicon icon = win::CreateIconIndirect(&info);
    if (own_mask != nullptr) {
        win::DeleteObject(own_mask);
    }
    // The prepared bitmaps are this call's; the icon holds copies.
    _ui_image_release(&desc);
    return icon;
}

// Builds both icons and sends them to the window and its proxy, so whichever of the two the system
// asks has them. A window with none of the three flags and no proxy gets no icon.
void SetIcons(uiNativeWindow* window) {
    constexpr uint32_t kOwnIcon = UI_WIN_MENU_BUTTON | UI_WIN_TASKBAR_BUTTON | UI_WIN_TITLE_BAR;
    if (window->hwnd == nullptr || ((window->flags & kOwnIcon) == 0 && window->owner_proxy == nullptr)) {
        return;
    }
    DestroyIcons(window);
    window->native_large_icon = IconOf(window->large_icon, win::SM_CXICON, win::SM_CYICON);
    // A window made from a dialog template carries no small icon.
    if (!FromTemplate(window->flags)) {
        // Without a small image the large one is scaled down to the small size.
        const DBHandle small = window->small_icon != DB_NULL_HANDLE && window->small_icon != 0
                                   ? window->small_icon
                                   : window->large_icon;
        window->native_small_icon = IconOf(small, win::SM_CXSMICON, win::SM_CYSMICON);
    }
    for (const win::Hwnd hwnd : {window->hwnd, window->owner_proxy}) {
        if (hwnd == nullptr) {
            continue;
        }
        _uint_send_to_window(hwnd, win::WM_SETICON, win::ICON_BIG,
                             reinterpret_cast<win::Lparam>(window->native_large_icon));
        _uint_send_to_window(hwnd, win::WM_SETICON, win::ICON_SMALL,
                             reinterpret_cast<win::Lparam>(window->native_small_icon));
    }
}

// The entries are matched to the driver's fields by position. Several neighbours have the same
// signature, such as Iconify and Maximize or SetShape and ApplyCursor, so swapping two of them
// would compile without a complaint. A change here has to follow the order in uiWindowDriver.
constexpr uiWindowDriver kWindows = {Create,        Destroy,
                                     Lookup,        Configure,
                                     Restack,       Reparent,
                                     SetShape,      ApplyCursor,
                                     HideCursor,    ShowBatch,
                                     Show,          SetSensitive,
                                     SetBlocked,    _uint_windows_forward_child_input,
                                     SetIcons,      SetTitle,
                                     Iconify,       Maximize,
                                     Fullscreen,    SetFlags,
                                     Grab,          Focus,
                                     Invalidate,    Scroll,
                                     SystemMenu,    BeginMoveSize,
                                     MapCoords,     _uint_windows_translate_event,
                                     WindowAtPoint, ActiveWindow,
                                     FocusHandles};

// The no-op table: every slot does nothing and answers 0.
template <typename> struct NoOp;
// Takes the signature apart, so one template fits each kind of slot. R() gives 0 or null and is
// also valid for void. Output pointers are not written: a caller of the no-op lookup keeps what it
// had in its variables.
template <typename R, typename... A> struct NoOp<R (*)(A...)> {
    static R Call(A...) { return R(); }
};
// The argument is there just for its type, from which the matching function is chosen.
template <typename F> constexpr F Nothing(F) {
    return &NoOp<F>::Call;
}

// Starts from a copy of the real table to have the slot types at hand, then replaces the entries
// one by one. A slot added to the driver needs a line here too, or levels 1 and 3 would call the
// real function.
constexpr uiWindowDriver MakeNoOp() {
    uiWindowDriver d = kWindows;
    d.create = Nothing(d.create);
    d.destroy = Nothing(d.destroy);
    d.lookup = Nothing(d.lookup);
    d.configure = Nothing(d.configure);
    d.restack = Nothing(d.restack);
    d.reparent = Nothing(d.reparent);
    d.set_shape = Nothing(d.set_shape);
    d.apply_cursor = Nothing(d.apply_cursor);
    d.hide_cursor = Nothing(d.hide_cursor);
    d.show_batch = Nothing(d.show_batch);
    d.show = Nothing(d.show);
    d.set_sensitive = Nothing(d.set_sensitive);
    d.set_blocked = Nothing(d.set_blocked);
    d.forward_child_input = Nothing(d.forward_child_input);
    d.set_icons = Nothing(d.set_icons);
    d.set_title = Nothing(d.set_title);
    d.iconify = Nothing(d.iconify);
    d.maximize = Nothing(d.maximize);
    d.fullscreen = Nothing(d.fullscreen);
    d.set_flags = Nothing(d.set_flags);
    d.grab = Nothing(d.grab);
    d.focus = Nothing(d.focus);
    d.invalidate = Nothing(d.invalidate);
    d.scroll = Nothing(d.scroll);
    d.system_menu = Nothing(d.system_menu);
    d.begin_move_size = Nothing(d.begin_move_size);
    d.map_coords = Nothing(d.map_coords);
    d.translate_event = Nothing(d.translate_event);
    d.window_at_point = Nothing(d.window_at_point);
    d.active_window = Nothing(d.active_window);
    d.focus_handles = Nothing(d.focus_handles);
    return d;
}
constexpr uiWindowDriver kNoOp = MakeNoOp();

} // namespace

// Gives the table for a display level, or null for a level without one. The tables are constants
// that live as long as the program, so the caller may keep the pointer and must not free it.
const uiWindowDriver* _uint_builtin_window_driver(int level) {
    switch (level) {
    case 1:
    case 3:
        return &kNoOp;
    case 2:
        return &kWindows;
    default:
        return nullptr;
    }
}

// The result may be a special handle in place of a real address, so it should be called through
// CallWindowProcW, as _uint_send_to_window does.
win::WndProc _uint_window_get_proc(win::Hwnd hwnd) {
    return reinterpret_cast<win::WndProc>(win::GetWindowLongPtrW(hwnd, win::GWLP_WNDPROC));
}

void _uint_window_set_proc(win::Hwnd hwnd, win::WndProc procedure) {
    win::SetWindowLongPtrW(hwnd, win::GWLP_WNDPROC, reinterpret_cast<intptr_t>(procedure));
}

// Climbs as long as the window is a child, and gives a top-level window back as it is. The style
// is tested before each step, because GetParent on a top-level window would lead to its owner.
// Null gives null.
win::Hwnd _uint_top_level_ancestor(win::Hwnd hwnd) {
    while (hwnd != nullptr && IsChild(hwnd)) {
        hwnd = win::GetParent(hwnd);
    }
    return hwnd;
}

namespace {

// Asks for the state of the thread that owns the window, which need not be the calling one. False
// when the window has no handle or the query fails.
bool ThreadInfoOf(const uiNativeWindow* window, win::GuiThreadInfo* info) {
    return window->hwnd != nullptr &&
           win::GetGUIThreadInfo(win::GetWindowThreadProcessId(window->hwnd, nullptr), info) != 0;
}

} // namespace

// The thread's flags tell that some menu is open, and the owner's handle ties it to this window; a
// menu of another window on the same thread answers 0.
int _uint_window_in_menu_mode(const uiNativeWindow* window) {
    win::GuiThreadInfo info;
    constexpr win::Dword kMenuModes = win::GUI_INMENUMODE | win::GUI_SYSTEMMENUMODE | win::GUI_POPUPMENUMODE;
    return ThreadInfoOf(window, &info) && (info.flags & kMenuModes) != 0 && info.hwndMenuOwner == window->hwnd
               ? 1
               : 0;
}

// Answers 1 while the user is moving or sizing this very window. Grab asks it before taking the
// capture.
int _uint_window_in_move_size(const uiNativeWindow* window) {
    win::GuiThreadInfo info;
    return ThreadInfoOf(window, &info) && (info.flags & win::GUI_INMOVESIZE) != 0 &&
                   info.hwndMoveSize == window->hwnd
               ? 1
               : 0;
}

// Acts only if the capture is in this window or somewhere beneath it.
void _uint_window_cancel_capture(const uiNativeWindow* window) {
    const win::Hwnd capture = win::GetCapture();
    if (capture == nullptr || window->hwnd == nullptr ||
        (capture != window->hwnd && win::IsChild(window->hwnd, capture) == 0)) {
        return;
    }
    // The capture is released first and the former holder is told to end its mode after that,
    // using the handle saved above, since GetCapture would no longer give it.
    win::ReleaseCapture();
    win::SendMessageW(capture, win::WM_CANCELMODE, 0, 0);
}

// Moves the capture to this window together with its cursor. When it comes from a toolkit window
// on this thread, the layer already knows the buttons and nothing more is needed.
void _uint_window_take_capture(uiNativeWindow* window) {
    const win::Hwnd holder = win::GetCapture();
    uiNativeWindow* holder_object = nullptr;
    if (holder != nullptr && _uint_window_from_handle(holder, &holder_object) != 0 &&
        win::GetWindowThreadProcessId(holder, nullptr) == win::GetCurrentThreadId()) {
        win::SetCapture(window->hwnd);
        win::SetCursor(window->cursor);
        return;
    }
    // A button held in a foreign window's capture becomes the layer's held button.
    uiEvent press;
    if (holder != nullptr) {
        // The high bit means that the key is down. The buttons are tried in the order left, right,
        // middle, and the first one held is used.
        if ((win::GetKeyState(win::VK_LBUTTON) & 0x8000) != 0) {
            press.type = UI_EVENT_BUTTON1_PRESS;
        } else if ((win::GetKeyState(win::VK_RBUTTON) & 0x8000) != 0) {
            press.type = UI_EVENT_BUTTON3_PRESS;
        } else if ((win::GetKeyState(win::VK_MBUTTON) & 0x8000) != 0) {
            press.type = UI_EVENT_BUTTON2_PRESS;
        }
    }
    win::SetCapture(window->hwnd);
    win::SetCursor(window->cursor);
    // The event goes out after the capture has moved, so its handlers already find the new state.
    // It is skipped when no button was held.
    if (press.type != UI_EVENT_NONE) {
        _uint_dispatch_event(&press);
    }
}

// Tells the input method where the text is and, unless caret_only is set, which font it uses. The
// object supplies a first answer in each position question, and handlers of the event may put a
// better one in its place.
void _uint_window_update_ime(uiNativeWindow* window, int caret_only) {
    if (window->hwnd == nullptr) {
        return;
    }
    // The handlers called below may drop references to the window, so one is held until the end.
    // The return above comes before it, which keeps the count balanced.
    _uint_window_ref(window);
    uiEvent question;
    question.type = UI_EVENT_TEXT;
    question.window = window;
    question.kind = UI_TEXT_CARET_QUESTION;
    question.data.rect = window->caret;
    _uint_dispatch_event(&question);
    // Kept aside because the same event is reused for the next question. Despite its name this is
    // the answer about the caret.
    const uiRect area = question.data.rect;
    question.type = UI_EVENT_TEXT;
    question.window = window;
    question.kind = UI_TEXT_AREA_QUESTION;
    const bool has_input_area = window->input_area.width > 0 && window->input_area.height > 0;
    question.data.rect = has_input_area ? window->input_area : window->caret;
    _uint_dispatch_event(&question);
    // The position comes from the second answer and the box from the first, turned into edges: a
    // caret at 10,20 of 2 by 16 gives 10, 20, 12, 36.
    _uint_ime_set_window(window->hwnd, question.data.rect.x, question.data.rect.y, area.x, area.y,
                         area.x + area.width, area.y + area.height);
    if (caret_only == 0) {
        question.type = UI_EVENT_TEXT;
        question.window = window;
        question.kind = UI_TEXT_FONT_QUESTION;
        question.data.font = nullptr;
        _uint_dispatch_event(&question);
        // The answer is a font key in the pointer word; none leaves it null.
        auto font = DBHandle(reinterpret_cast<uintptr_t>(question.data.font));
        // With no font in the answer the kernel's first font is used.
        if (question.data.font == nullptr || font == DB_NULL_HANDLE) {
            font = _ui_krn_font_by_index(0);
        }
        if (void* native = _ui_krn_font_get_sysdep_handle(font); native != nullptr) {
            _uint_ime_set_font(window->hwnd, static_cast<win::Hfont>(native));
        }
    }
    _uint_window_unref(window);
}

// Needs a window that already has its handle.
void _uint_window_config_gestures(uiNativeWindow* window) {
    // Single-finger vertical and horizontal pan, gutter and inertia.
    constexpr win::Dword kPanBlocked = 0x2 | 0x4 | 0x8 | 0x10;
    const win::GestureConfig configs[] = {
        {win::GID_ZOOM, 1, 0},         {win::GID_PAN, 1, kPanBlocked}, {win::GID_ROTATE, 1, 0},
        {win::GID_TWOFINGERTAP, 1, 0}, {win::GID_PRESSANDTAP, 1, 0},
    };
    // The count given has to agree with the entries above, and the last argument is the size of a
    // single entry.
    win::SetGestureConfig(window->hwnd, 0, 5, configs, sizeof(win::GestureConfig));
}

// Calls the window's present procedure directly, and only for windows of this module's instance. A
// null or foreign handle gives 0, which can't be told from a procedure that answered 0.
win::Lresult _uint_send_to_window(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (hwnd == nullptr || win::GetWindowLongPtrW(hwnd, win::GWLP_HINSTANCE) !=
                               reinterpret_cast<intptr_t>(_uint_instance())) {
        return 0;
    }
    const win::WndProc procedure = _uint_window_get_proc(hwnd);
    return procedure != nullptr ? win::CallWindowProcW(procedure, hwnd, message, wp, lp) : 0;
}

namespace {

// Called once for each property of the old window; the last argument carries the new window's
// handle. Returning 1 keeps the enumeration going.
win::Bool CopyProperty(win::Hwnd, char16_t* name, win::Handle data, uintptr_t to) {
    win::SetPropW(reinterpret_cast<win::Hwnd>(to), name, data);
    return 1;
}

} // namespace

// Moves the object over to a new system window with the class, styles, properties, procedure and
// children of the present one. It gives up without a change when the application window is gone or
// going down, because that window is the new one's parent or owner.
void _uint_window_recreate(uiNativeWindow* window) {
    const win::Hwnd old = window->hwnd;
    const win::Hwnd app = _uint_app_window();
    if (old == nullptr || app == nullptr || win::IsWindow(app) == 0 || _uint_app_window_going_down() != 0) {
        return;
    }
    char16_t class_name[256];
    if (win::GetClassNameW(old, class_name, 256) == 0) {
        return;
    }
    win::Rect client{};
    win::GetClientRect(old, &client);
    const auto style = win::Dword(win::GetWindowLongPtrW(old, win::GWL_STYLE));
    const auto ex = win::Dword(win::GetWindowLongPtrW(old, win::GWL_EXSTYLE));
    const win::Hwnd made = win::CreateWindowExW(ex, class_name, u"", style, 0, 0, client.right - client.left,
                                                client.bottom - client.top, app, nullptr, window->instance, nullptr);
    if (made == nullptr) {
        ReportFailure();
        return;
    }
    // This also copies the toolkit's own property, so the new handle leads to the object. It comes
    // before the procedure is taken over, so that a subclassing procedure finds the properties it
    // stored.
    win::EnumPropsExW(old, CopyProperty, reinterpret_cast<win::Lparam>(made));
    _uint_window_set_proc(made, _uint_window_get_proc(old));
    win::SetWindowLongPtrW(made, win::GWLP_USERDATA, win::GetWindowLongPtrW(old, win::GWLP_USERDATA));
    window->ime_context = win::ImmAssociateContext(made, nullptr);
    // The handles are collected before the first one is moved, since SetParent changes the sibling
    // chain that the loop follows.
    std::vector<win::Hwnd> children;
    for (win::Hwnd child = win::GetWindow(old, win::GW_CHILD); child != nullptr;
         child = win::GetWindow(child, win::GW_HWNDNEXT)) {
        children.push_back(child);
    }
    // The list runs from the topmost child down, so going through it backwards moves the lowest
    // child first and the topmost last.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        win::SetParent(*child, made);
    }
    // The old window ends as a foreign one.
    win::RemovePropW(old, _uint_window_property());
    window->hwnd = made;
    window->draw_hwnd = made;
}

// Makes sure the atom exists before it is used, so this can be called before the first window is
// made. The value returned is the atom in the form of a name pointer, fit for the property
// functions but not to be read as text.
const char16_t* _uint_window_property() {
    RegisterClasses();
    return win::make_int_atom(property_atom);
}
