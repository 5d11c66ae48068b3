#include "ui/native/drop_target.h"

#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"
#include "platform/win/winpos.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/window_services.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/native.h"
#include "ui/kernel/operations.h"
#include "ui/native/drag_drop.h"
#include "ui/native/drop_data.h"
#include "ui/native/event_component.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <string>
#include <vector>

namespace win = plat::win;

namespace {

constexpr uint16_t kCfText = 1;
constexpr uint16_t kCfBitmap = 2;
constexpr uint16_t kCfUnicodeText = 13;
constexpr int kShellDrops = 16;
constexpr win::Uint kMessage0x49 = 0x49;
constexpr const char16_t* kOleProperty = u"OleDropTargetInterface";
constexpr const char16_t* kFileDropProperty = u"UINT Drag File Data";

struct Formats {
    uint16_t url_wide = 0, url = 0, name_wide = 0, name = 0;
};

const Formats& Named() {
    static const Formats formats = [] {
        Formats f;
        f.url_wide = uint16_t(win::RegisterClipboardFormatW(u"UniformResourceLocatorW"));
        f.url = uint16_t(win::RegisterClipboardFormatW(u"UniformResourceLocator"));
        f.name_wide = uint16_t(win::RegisterClipboardFormatW(u"FileNameW"));
        f.name = uint16_t(win::RegisterClipboardFormatW(u"FileName"));
        return f;
    }();
    return formats;
}

bool Live(DBHandle component) {
    return component != DB_NULL_HANDLE && db_key_is_valid(component) != 0;
}

int32_t DropTypes(DBHandle component) {
    return Live(component) ? _ui_attr_int_or(component, uiattr::kValidDropTypes, 0) : 0;
}

// The toolkit key code of a mouse move to the window whose button and modifier flags are the OLE
// key state's (the two share the MK_ bits).
int KeyStateOf(win::Hwnd window, win::Dword keys) {
    win::Msg move{};
    move.hwnd = window;
    move.message = win::WM_MOUSEMOVE;
    move.wParam = keys;
    return int(_uint_event_to_key_code(&move));
}

// The names of a dropped link or file: one name, converted from wide or from the session's code page.
std::string OneName(const std::u16string& name) {
    if (name.empty()) {
        return {};
    }
    const char* utf8 = _ui_scratch_to_utf8(name.c_str());
    return utf8 != nullptr ? utf8 : "";
}

class Target final : public win::DropTarget {
public:
    explicit Target(win::Hwnd window) : window_(window) {}
    win::Uint AddRef() override { return ++count_; }
    win::Uint Release() override {
        const win::Uint left = --count_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    win::Hresult DragEnter(win::DataObject* data, win::Dword keys, win::Point point, win::Dword* effect) override {
        current_ = _ui_dnd_component_at(window_, point);
        data_ = data;
        *effect = Enter(keys, point) ? kCopyOrLink : win::DROPEFFECT_NONE;
        return win::S_OK;
    }
    win::Hresult DragOver(win::Dword keys, win::Point point, win::Dword* effect) override {
        const DBHandle at = _ui_dnd_component_at(window_, point);
        bool yes = false;
        if (at != current_) {
            if (current_ != DB_NULL_HANDLE) {
                RestoreOrigin();
                _ui_dnd_notify(current_, UI_DRAG_LEAVE_ACTION);
            }
            entered_ = false;
            current_ = at;
            yes = Enter(keys, point);
        } else if (entered_) {
            int32_t x = 0, y = 0, ox = 0, oy = 0;
            _ui_dnd_get_position(&x, &y);
            _ui_dnd_get_origin(&ox, &oy);
            if (point.x == x + ox && point.y == y + oy) {
                yes = _ui_dnd_valid_drop_site(current_) == 1;
            } else {
                _ui_dnd_set_position(point.x, point.y);
                _ui_dnd_set_key_state(KeyStateOf(window_, keys));
                yes = _ui_dnd_notify(current_, UI_DRAG_OVER_ACTION) == 1 && _ui_dnd_valid_drop_site(current_) == 1;
            }
        }
        *effect = yes ? kCopyOrLink : win::DROPEFFECT_NONE;
        return win::S_OK;
    }
    win::Hresult DragLeave() override {
        if (entered_ && current_ != DB_NULL_HANDLE) {
            RestoreOrigin();
            _ui_dnd_notify(current_, UI_DRAG_LEAVE_ACTION);
        }
        entered_ = false;
        data_ = nullptr;
        current_ = DB_NULL_HANDLE;
        return win::S_OK;
    }
    win::Hresult Drop(win::DataObject* data, win::Dword keys, win::Point point, win::Dword* effect) override {
        // The source is never asked to delete what it dragged.
        *effect &= kCopyOrLink;
        if (*effect == 0) {
            data_ = nullptr;
            return win::S_OK;
        }
        const DBHandle at = _ui_dnd_component_at(window_, point);
        _ui_dnd_set_key_state(KeyStateOf(window_, keys));
        if (entered_) {
            _ui_dnd_set_position(point.x, point.y);
            _ui_dnd_notify(at, UI_DRAG_LEAVE_ACTION);
        }
        data_ = data;
        if (Live(at) && _ui_dnd_read_data_object(data_, at, point) == 0) {
            _ui_dnd_notify(at, UI_DROP_ACTION);
            win::PostMessageW(window_, win::WM_NULL, 0, 0);
        } else {
            *effect = win::DROPEFFECT_NONE;
        }
        data_ = nullptr;
        return win::S_OK;
    }

private:
    static constexpr win::Dword kCopyOrLink = win::DROPEFFECT_COPY | win::DROPEFFECT_LINK;
    ~Target() override = default;

    static void RestoreOrigin() {
        int32_t x = 0, y = 0, ox = 0, oy = 0;
        _ui_dnd_get_position(&x, &y);
        _ui_dnd_get_origin(&ox, &oy);
        _ui_dnd_set_position(x + ox, y + oy);
    }

    bool Enter(win::Dword keys, win::Point point) {
        if (current_ == DB_NULL_HANDLE || _ui_dnd_read_data_object(data_, current_, point) != 0) {
            entered_ = false;
            return false;
        }
        _ui_dnd_set_key_state(KeyStateOf(window_, keys));
        entered_ = true;
        return _ui_dnd_notify(current_, UI_DRAG_ENTER_ACTION) == 1 && _ui_dnd_valid_drop_site(current_) == 1;
    }

    win::Uint count_ = 0;
    win::Hwnd window_;
    win::DataObject* data_ = nullptr;
    DBHandle current_ = DB_NULL_HANDLE;
    bool entered_ = true;
};

bool ToolkitWindow(win::Hwnd window) {
    uiNativeWindow* object = nullptr;
    return window != nullptr && _uint_window_from_handle(window, &object) == 1 && object != nullptr;
}

// Of the toolkit's thread and module.
bool Ours(win::Hwnd window) {
    return window != nullptr && win::GetWindowThreadProcessId(window, nullptr) == win::GetCurrentThreadId() &&
           reinterpret_cast<win::Hinstance>(win::GetWindowLongPtrW(window, win::GWLP_HINSTANCE)) ==
               _uint_instance();
}

void ShellDrop(win::Hwnd window, win::Hdrop drop) {
    win::Point point{};
    win::DragQueryPoint(drop, &point);
    win::ClientToScreen(window, &point);
    _ui_dnd_set_position(point.x, point.y);
    _ui_dnd_set_data(UI_DND_NONE);
    const DBHandle at = _ui_dnd_component_at(window, point);
    if (Live(at) && (DropTypes(at) & UI_DND_FILES) != 0) {
        const std::vector<std::string> names = _ui_dnd_drop_names(drop);
        if (!names.empty()) {
            std::vector<const char*> pointers;
            for (const std::string& name : names) {
                pointers.push_back(name.c_str());
            }
            _ui_dnd_set_key_state(0);
            _ui_dnd_set_data(UI_DND_FILES, int(pointers.size()), pointers.data(), 1);
            _ui_dnd_notify(at, UI_DROP_ACTION);
        }
    }
    win::DragFinish(drop);
}

int DropSiteHook(DBHandle component) {
    constexpr int kDependentInfoOp = 2092;
    const DBHandle device = _ui_krn_get_device(component);
    win::Hwnd window = nullptr;
    if (!Live(device) || _ui_krn_do_operation_v(device, kDependentInfoOp, 0, &window, 0) != 0 || window == nullptr) {
        return 0;
    }
    return _ui_dnd_register_window(window, kShellDrops);
}

const bool kHooked = [] {
    _ui_dnd_set_drop_site_hook(DropSiteHook);
    return true;
}();

} // namespace

int _ui_dnd_register_drop_target(win::Hwnd window) {
    (void)kHooked;
    return _uint_window_driver() == nullptr ? 0 : _ui_dnd_register_window(window, 0);
}

int _ui_dnd_revoke_drop_target(win::Hwnd window) {
    if (_uint_window_driver() == nullptr) {
        return 0;
    }
    return win::RevokeDragDrop(window) == win::S_OK ? 0 : -1;
}

int _ui_dnd_register_window(win::Hwnd window, int mode) {
    if ((mode & kShellDrops) == 0) {
        auto* target = new Target(window);
        target->AddRef();
        const bool registered = win::RegisterDragDrop(window, target) == win::S_OK;
        target->Release();
        if (!registered) {
            return -1;
        }
        win::DragAcceptFiles(window, 0);
        return 0;
    }
    for (win::Hwnd at = window; at != nullptr && ToolkitWindow(at);) {
        if (win::GetPropW(at, kOleProperty) != nullptr) {
            win::RevokeDragDrop(at);
        }
        const win::Hwnd parent = win::GetAncestor(at, win::GA_PARENT);
        if ((win::GetWindowLongPtrW(at, win::GWL_STYLE) & win::WS_CHILD) == 0) {
            break;
        }
        at = parent;
    }
    static const bool registered = [] {
        _ui_register_window_class_proc(_ui_dnd_drop_files_proc, 0);
        return true;
    }();
    (void)registered;
    if (win::GetPropW(window, kFileDropProperty) != nullptr) {
        return 0;
    }
    win::SetPropW(window, kFileDropProperty, reinterpret_cast<win::Handle>(_uint_window_get_proc(window)));
    _uint_window_set_proc(window, _ui_dnd_drop_files_proc);
    win::DragAcceptFiles(window, 1);
    // Drops from less privileged programs arrive through these three.
    win::ChangeWindowMessageFilterEx(window, win::WM_DROPFILES, win::MSGFLT_ALLOW, nullptr);
    win::ChangeWindowMessageFilterEx(window, kMessage0x49, win::MSGFLT_ALLOW, nullptr);
    win::ChangeWindowMessageFilterEx(window, win::WM_COPYDATA, win::MSGFLT_ALLOW, nullptr);
    return 0;
}

win::Lresult _ui_dnd_drop_files_proc(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (message == win::WM_DROPFILES) {
        ShellDrop(window, reinterpret_cast<win::Hdrop>(wp));
        return 0;
    }
    const auto previous = reinterpret_cast<win::WndProc>(win::GetPropW(window, kFileDropProperty));
    return previous != nullptr ? win::CallWindowProcW(previous, window, message, wp, lp)
                               : win::DefWindowProcW(window, message, wp, lp);
}

DBHandle _ui_dnd_component_at(win::Hwnd window, win::Point point) {
    if (window == nullptr) {
        window = win::WindowFromPoint(point);
    }
    if (window == nullptr || window == win::GetDesktopWindow()) {
        const DBHandle desktop = _ui_krn_get_desktop();
        return Live(desktop) && (_ui_krn_action_is_set(desktop, UI_DRAG_OVER_ACTION) == 1 ||
                                 _ui_krn_action_is_set(desktop, UI_DROP_ACTION) == 1)
                   ? desktop
                   : DB_NULL_HANDLE;
    }
    while (window != nullptr && !Ours(window)) {
        window = win::GetAncestor(window, win::GA_PARENT);
    }
    if (window == nullptr) {
        return DB_NULL_HANDLE;
    }
    // Down to the deepest visible child under the point, then up to a toolkit window.
    for (;;) {
        win::Point client = point;
        win::ScreenToClient(window, &client);
        const win::Hwnd child = win::ChildWindowFromPointEx(window, client, win::CWP_SKIPINVISIBLE);
        if (child == nullptr || child == window) {
            break;
        }
        window = child;
    }
    while (window != nullptr && !(ToolkitWindow(window) && Ours(window))) {
        window = win::GetAncestor(window, win::GA_PARENT);
    }
    if (window == nullptr) {
        return DB_NULL_HANDLE;
    }
    win::Msg wheel{};
    wheel.hwnd = window;
    wheel.message = win::WM_MOUSEWHEEL;
    wheel.lParam = win::make_lparam(point.x, point.y);
    wheel.pt = point;
    const DBHandle component = _ui_msg_component(&wheel);
    return Live(component) && _ui_comp_can_get_input(component) != 0 ? component : DB_NULL_HANDLE;
}

int _ui_dnd_read_data_object(win::DataObject* data, DBHandle component, win::Point point) {
    const Formats& named = Named();
    _ui_dnd_set_position(point.x, point.y);
    _ui_dnd_set_data(UI_DND_NONE);
    if (data == nullptr) {
        return -1;
    }
    const int32_t accepted = DropTypes(component);
    win::FormatEnumerator* formats = nullptr;
    if (data->EnumFormatEtc(win::DATADIR_GET, &formats) != win::S_OK || formats == nullptr) {
        return -1;
    }
    win::FormatEtc candidate{};
    int kind = 0;
    bool taken = false;
    win::FormatEtc format{};
    win::Uint fetched = 0;
    while (!taken && formats->Next(1, &format, &fetched) == win::S_OK && fetched == 1) {
        const uint16_t cf = format.cfFormat;
        if ((accepted & UI_DND_FILES) != 0 && cf == named.url_wide) {
            candidate = format, kind = UI_DND_FILES, taken = true;
        } else if ((accepted & UI_DND_FILES) != 0 && cf == named.url) {
            candidate = format, kind = UI_DND_FILES;
        } else if (kind == UI_DND_FILES) {
            continue;
        } else if ((accepted & UI_DND_FILES) != 0 &&
                   (cf == win::CF_HDROP || cf == named.name_wide || cf == named.name)) {
            candidate = format, kind = UI_DND_FILES;
        } else if ((accepted & UI_DND_IMAGE) != 0 && cf == kCfBitmap) {
            candidate = format, kind = UI_DND_IMAGE, taken = true;
        } else if ((accepted & UI_DND_TEXT) != 0 && cf == kCfUnicodeText) {
            candidate = format, kind = UI_DND_TEXT, taken = true;
        } else if ((accepted & UI_DND_TEXT) != 0 && cf == kCfText) {
            candidate = format, kind = UI_DND_TEXT;
        }
    }
    formats->Release();
    if (kind == 0) {
        return -1;
    }
    win::StgMedium medium{};
    if (data->GetData(&candidate, &medium) != win::S_OK) {
        return -1;
    }
    int result = -1;
    const uint16_t cf = candidate.cfFormat;
    const bool link = cf == named.url_wide || cf == named.url;
    if (kind == UI_DND_TEXT && medium.tymed == win::TYMED_HGLOBAL && medium.hGlobal != nullptr) {
        const void* block = win::GlobalLock(medium.hGlobal);
        const size_t size = win::GlobalSize(medium.hGlobal);
        const std::u16string text = cf == kCfUnicodeText ? _ui_dnd_block_wide_text(block, size)
                                                         : _ui_dnd_block_narrow_text(block, size);
        win::GlobalUnlock(medium.hGlobal);
        _ui_dnd_set_data(UI_DND_TEXT, text.c_str());
        result = 0;
    } else if (kind == UI_DND_IMAGE && medium.tymed == win::TYMED_GDI) {
        uiImageFrame frame{};
        std::vector<uint8_t> pixels;
        if (_ui_dnd_bitmap_frame(medium.hBitmap, &frame, &pixels) == 0) {
            _ui_dnd_set_data(UI_DND_IMAGE, &frame);
            result = _ui_dnd_get_type() == UI_DND_IMAGE ? 0 : -1;
        }
    } else if (kind == UI_DND_FILES && medium.tymed == win::TYMED_HGLOBAL && cf == win::CF_HDROP &&
               medium.hGlobal != nullptr) {
        const std::vector<std::string> names = _ui_dnd_drop_names(reinterpret_cast<win::Hdrop>(medium.hGlobal));
        std::vector<const char*> pointers;
        for (const std::string& name : names) {
            pointers.push_back(name.c_str());
        }
        if (!pointers.empty()) {
            _ui_dnd_set_data(UI_DND_FILES, int(pointers.size()), pointers.data(), 1);
            result = 0;
        }
    } else if (kind == UI_DND_FILES) {
        std::u16string name;
        const bool narrow = cf == named.name || cf == named.url;
        if (medium.tymed == win::TYMED_FILE && medium.lpszFileName != nullptr) {
            name = medium.lpszFileName;
        } else if (medium.tymed == win::TYMED_HGLOBAL && medium.hGlobal != nullptr) {
            const void* block = win::GlobalLock(medium.hGlobal);
            const size_t size = win::GlobalSize(medium.hGlobal);
            name = narrow ? _ui_dnd_block_narrow_text(block, size) : _ui_dnd_block_wide_text(block, size);
            win::GlobalUnlock(medium.hGlobal);
        }
        const std::string one = OneName(name);
        if (!one.empty()) {
            const char* pointer = one.c_str();
            _ui_dnd_set_data(UI_DND_FILES, 1, &pointer, 0);
            _ui_dnd_state().link = link;
            result = 0;
        }
    }
    win::ReleaseStgMedium(&medium);
    return result;
}
