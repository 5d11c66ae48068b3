// Dialogs made from templates without items: the dialog class, whose procedure hands every message
// to the dialog procedure first, and the dialog base units.
#include "platform/win/internal/state.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"

#include <cstring>
#include <string>

namespace plat::win {

namespace {

constexpr const char16_t* kDialogClass = u"#32770";

// Reads the template's words after its header: a name or ordinal field, or a string.
class TemplateReader {
public:
    explicit TemplateReader(const DlgTemplate* t) : at_(reinterpret_cast<const uint8_t*>(t) + sizeof *t) {}

    uint16_t word() {
        uint16_t w;
        std::memcpy(&w, at_, 2);
        at_ += 2;
        return w;
    }

    std::u16string string() {
        std::u16string s;
        for (uint16_t c = word(); c; c = word())
            s += static_cast<char16_t>(c);
        return s;
    }

    // A menu or class field: none, an ordinal or a name. Only the name is kept.
    bool name_or_ordinal(std::u16string* name) {
        const uint16_t first = word();
        if (first == 0)
            return false;
        if (first == 0xFFFF) {
            word();
            return true;
        }
        *name = static_cast<char16_t>(first) + string();
        return true;
    }

private:
    const uint8_t* at_;
};

Lresult dialog_window_proc(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    const auto proc = reinterpret_cast<DlgProc>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
    if (proc && proc(hwnd, msg, wp, lp))
        return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    if (msg == WM_CLOSE) { // a dialog closes as its cancel button would
        PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool ensure_dialog_class() {
    WndClassExW wc;
    if (GetClassInfoExW(nullptr, kDialogClass, &wc))
        return true;
    wc = WndClassExW{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = dialog_window_proc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = LoadCursorW(nullptr, make_int_resource(IDC_ARROW));
    wc.lpszClassName = kDialogClass;
    return RegisterClassExW(&wc) != 0;
}

} // namespace

Hwnd CreateDialogIndirectParamW(Hinstance instance, const DlgTemplate* dialog_template, Hwnd owner,
                                DlgProc dialog_proc, Lparam init) {
    if (!dialog_template || dialog_template->cdit != 0) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    TemplateReader reader(dialog_template);
    std::u16string menu, class_name, title;
    reader.name_or_ordinal(&menu); // there are no menu bars
    const bool own_class = reader.name_or_ordinal(&class_name);
    title = reader.string();
    if (own_class && class_name.empty()) { // a class by ordinal names no class of ours
        detail::set_last_error(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (!own_class && !ensure_dialog_class())
        return nullptr;

    const DlgTemplate& t = *dialog_template;
    const Dword style = t.style & ~WS_VISIBLE;
    // Base units 4 x 8: the template's dialog units are pixels of the client area.
    Rect r{t.x, t.y, t.x + t.cx, t.y + t.cy};
    AdjustWindowRectEx(&r, style, 0, t.dwExtendedStyle);
    if (owner && !(style & WS_CHILD) && !(style & DS_ABSALIGN)) {
        Point origin;
        ClientToScreen(owner, &origin);
        r = {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    }
    const Hwnd hwnd = CreateWindowExW(t.dwExtendedStyle, own_class ? class_name.c_str() : kDialogClass,
                                      title.c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                      owner, nullptr, instance, nullptr);
    if (!hwnd)
        return nullptr;
    if (!own_class)
        SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<intptr_t>(dialog_proc));
    SendMessageW(hwnd, WM_INITDIALOG, 0, init);
    if (IsWindow(hwnd) && (t.style & WS_VISIBLE))
        ShowWindow(hwnd, SW_SHOWNORMAL);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

} // namespace plat::win
