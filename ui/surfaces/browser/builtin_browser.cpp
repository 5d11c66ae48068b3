// The built-in browser: a child window that reads a local page with the HTML renderer, draws it on
// white and follows its links.
#include "ui/surfaces/browser/builtin_browser.h"
#include "ui/surfaces/browser_window_api.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "coretools/bind.h"
#include "pfa/pfa_file.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/graphics/draw/gc.h"
#include "ui/native/html/document.h"
#include "ui/native/html/html_doc.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/paint.h"
#include "ui/native/html/resolve.h"

#include <algorithm>
#include <string>

namespace win = plat::win;

namespace {

// Supplies the functions a BrowserWindow calls by bound name. The handle given out is a Browser on
// the heap, and its window carries the same pointer as user data, so interface calls and the
// window procedure share one state. Loads, replayed steps and clicked links all meet in Navigate,
// which checks the name, reads the page, swaps it in through Show and then runs the callbacks. A
// refused or unreadable name leaves the shown page alone. Create comes first, and after Destroy
// the handle is dead.
constexpr char16_t kClassName[] = u"UlmarBuiltinBrowser";
constexpr int32_t kWhite = 0x1FFFFFF;

struct Browser {
    win::Hwnd window = nullptr;
    ui_browser_url_cb url_cb = nullptr;
    void* url_data = nullptr;
    ui_browser_trail_cb trail_cb = nullptr;
    void* trail_data = nullptr;
    // Gives GetUrl an answer before the first load.
    std::u16string url = u"about:blank";
    // Empty for the blank page and for a file directly under the root ("/a.html" gives ""); Follow
    // then ignores links.
    std::string folder; // of the page shown: its links reach only below it
    // Owned here: Show releases it when another page replaces it, Destroy at the end. Null stands
    // for the blank page.
    uiHtmlDoc doc = nullptr;
    int width = 0;
    int height = 0;
    int focusable = 1;
    std::string pressed_link; // the link a press began on
};

Browser* Of(win::Hwnd window) {
    return reinterpret_cast<Browser*>(win::GetWindowLongPtrW(window, win::GWLP_USERDATA));
}

// Has to run after every change of page or width, since painting and hit tests both use the
// positions it sets. The page is placed at 0, 0, so mouse points reach LinkAt without an offset. A
// width of 0 is laid out as 1.
void LayOut(Browser* b) {
    if (b->doc == nullptr) {
        return;
    }
    // The renderer gives the page its own margins.
    _ui_html_layout(b->doc, std::max(1, b->width));
    const uiHtmlRect at{0, 0, std::max(1, b->width), 0};
    _ui_html_place(b->doc, &at);
}

// Takes over doc, which the caller must not release. Layout comes before the invalidation, so the
// next paint finds the new page in place.
void Show(Browser* b, uiHtmlDoc doc, std::u16string url, std::string folder) {
    _ui_html_release_document(&b->doc, 1);
    b->doc = doc;
    b->url = std::move(url);
    b->folder = std::move(folder);
    LayOut(b);
    win::InvalidateRect(b->window, nullptr, 1);
}

// The page of a checked file name; null when it is no regular file or gives no document.
uiHtmlDoc ReadPage(const std::string& path) {
    btk_file_status status{};
    // Only a regular file is opened, so a folder or a device such as "/dev/null" ends here.
    if (btk_file_status_of(path.c_str(), &status) != 0 || status.type != BTK_FILE_REGULAR) {
        return nullptr;
    }
    char* bytes = nullptr;
    int32_t size = 0;
    if (pfa_read_whole_file_by_name(path.c_str(), "r", 0, &bytes, &size, nullptr) != 0 || bytes == nullptr) {
        return nullptr;
    }
    // The style below borrows this text as base_dir, so it must outlive the call that creates the
    // document. "/site/a.html" gives "/site".
    const std::string folder = path.substr(0, path.find_last_of('/'));
    uiHtmlStyle style{};
    style.zoom = 100;
    style.style = style.style_part = -1;
    style.text_colour = style.background_colour = style.link_colour = -1;
    style.base_font = UI_HTML_NO_HANDLE;
    style.face = "DejaVu Serif";
    style.point_size = 10;
    style.font_size = 7;
    style.base_dir = folder.c_str();
    style.image_valign = UI_HTML_VALIGN_MIDDLE;
    uiHtmlDoc doc = _ui_html_create_document(bytes, &style);
    freemem(bytes);
    return doc;
}

// Loads the name when it passes the rule; -1, with the page unchanged, when it does not.
int Navigate(Browser* b, const char16_t* url, bool record) {
    const ui_browser_url checked = ui_browser_check_url(url);
    if (checked.kind == ui_browser_url_kind::refused) {
        return -1;
    }
    if (checked.kind == ui_browser_url_kind::blank) {
        Show(b, nullptr, u"about:blank", "");
    } else {
        // Read before Show is called, because Show gives up the old page and a failure must still
        // find it there.
        uiHtmlDoc doc = ReadPage(checked.path);
        if (doc == nullptr) {
            return -1;
        }
        Show(b, doc, ui_browser_file_url(checked.path),
             checked.path.substr(0, checked.path.find_last_of('/')));
    }
    // The callbacks run after Show, so one that asks for the URL gets the new one. The trail step
    // goes out before the URL report.
    if (record && b->trail_cb != nullptr) {
        b->trail_cb(b, b->url.c_str(), b->trail_data);
    }
    if (b->url_cb != nullptr) {
        int32_t kind = 0;
        b->url_cb(b, nullptr, &kind, b->url_data);
    }
    return 0;
}

// The link of the box under the point, or empty.
std::string LinkAt(Browser* b, int x, int y) {
    if (b->doc == nullptr) {
        return {};
    }
    // The hit may be a box nested inside the link, so the search climbs through the parents until
    // one has a target. The result is a copy, which stays valid when following the link releases
    // the document.
    for (const uiHtmlBox* box = _ui_html_box_at(b->doc, x, y); box != nullptr; box = box->parent) {
        if (box->href != nullptr && *box->href != '\0') {
            return box->href;
        }
    }
    return {};
}

// A link names a file below the page's folder; anything else (another scheme, an absolute name, a
// ".." part) leads nowhere.
void Follow(Browser* b, const std::string& link) {
    if (b->folder.empty()) {
        return;
    }
    char* path = _ui_html_resolve_name(b->folder.c_str(), link.c_str());
    if (path == nullptr) {
        return;
    }
    // The resolved path becomes a URL again so that a link passes the same check in Navigate as
    // any other name.
    const std::u16string url = ui_browser_file_url(path);
    freemem(path);
    // A link to a missing file leaves the page as it is.
    (void)Navigate(b, url.c_str(), true);
}

void Paint(Browser* b) {
    win::PaintStruct paint{};
    uiGC gc{};
    if (_ui_gfx_begin_paint(b->window, &paint, &gc) != 0) {
        return;
    }
    _ui_gfx_set_foreground(&gc, kWhite);
    // Covers the whole area first; with no document this white is all that shows.
    _ui_gfx_fill_rect(&gc, nullptr, 0, 0, b->width, b->height);
    if (b->doc != nullptr) {
        const uiRect clip{0, 0, b->width, b->height};
        _ui_html_paint(&gc, b->doc, &clip, nullptr, -1, -1);
    }
    _ui_gfx_end_paint(b->window, &paint, &gc);
}

// The low word is signed: with the mouse captured, a point left of the window arrives as, say,
// 0xFFFB and must read as -5, not 65531. PointY does the same with the high word.
int PointX(win::Lparam lp) {
    return int(int16_t(uint16_t(lp & 0xFFFF)));
}

int PointY(win::Lparam lp) {
    return int(int16_t(uint16_t((lp >> 16) & 0xFFFF)));
}

win::Lresult Procedure(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    Browser* b = Of(window);
    // True for messages sent while CreateWindowExW is still running, and again once Destroy has
    // cleared the pointer.
    if (b == nullptr) {
        return win::DefWindowProcW(window, message, wp, lp);
    }
    switch (message) {
    case win::WM_PAINT:
        Paint(b);
        return 0;
    case win::WM_LBUTTONDOWN:
        b->pressed_link = LinkAt(b, PointX(lp), PointY(lp));
        // With the capture, the release arrives here even when the pointer has left the window, so
        // pressed_link does not linger.
        win::SetCapture(window);
        return 0;
    case win::WM_LBUTTONUP: {
        win::ReleaseCapture();
        const std::string link = LinkAt(b, PointX(lp), PointY(lp));
        const std::string pressed = std::move(b->pressed_link);
        b->pressed_link.clear();
        // A press that ends over another place activates nothing.
        if (!link.empty() && link == pressed) {
            Follow(b, link);
        }
        return 0;
    }
    default:
        return win::DefWindowProcW(window, message, wp, lp);
    }
}

// A class name can be registered only once per process, hence the static flag. A failed attempt
// leaves it false, and the next Create tries again.
bool RegisterOnce() {
    static bool registered = false;
    if (!registered) {
        win::WndClassExW wc;
        wc.lpfnWndProc = Procedure;
        wc.lpszClassName = kClassName;
        registered = win::RegisterClassExW(&wc) != 0;
    }
    return registered;
}

// ---------------------------------------------------------------- the interface

int Create(ui_browser_handle* handle, void*, void* parent, int x, int y, int width, int height, void*, double,
           ui_browser_open_cb, void*) {
    if (handle == nullptr || parent == nullptr || !RegisterOnce()) {
        return -1;
    }
    auto* b = new Browser;
    b->width = width;
    b->height = height;
    b->window = win::CreateWindowExW(0, kClassName, u"", win::WS_CHILD | win::WS_VISIBLE, x, y, width, height,
                                     static_cast<win::Hwnd>(parent), nullptr, nullptr, nullptr);
    if (b->window == nullptr) {
        delete b;
        return -1;
    }
    // From here on the window procedure handles messages itself. The handle is written only on
    // success.
    win::SetWindowLongPtrW(b->window, win::GWLP_USERDATA, reinterpret_cast<intptr_t>(b));
    *handle = b;
    return 0;
}

int SetDeviceComp(ui_browser_handle, const char*, const char*) {
    return 0;
}

// There is one slot: a later call replaces the callback and its data together.
int AddUrlCb(ui_browser_handle handle, ui_browser_url_cb callback, void* component, int) {
    auto* b = static_cast<Browser*>(handle);
    b->url_cb = callback;
    b->url_data = component;
    return 0;
}

int SetTrailCb(ui_browser_handle handle, ui_browser_trail_cb callback, void* component, int) {
    auto* b = static_cast<Browser*>(handle);
    b->trail_cb = callback;
    b->trail_data = component;
    return 0;
}

int Destroy(ui_browser_handle handle) {
    auto* b = static_cast<Browser*>(handle);
    // Cleared first, so the messages DestroyWindow sends go to the default procedure and not to a
    // Browser being taken down.
    win::SetWindowLongPtrW(b->window, win::GWLP_USERDATA, 0);
    win::DestroyWindow(b->window);
    _ui_html_release_document(&b->doc, 1);
    delete b;
    return 0;
}

int Resize(ui_browser_handle handle, int x, int y, int width, int height, int) {
    auto* b = static_cast<Browser*>(handle);
    b->width = std::max(0, width);
    b->height = std::max(0, height);
    // Done before the move, which repaints the window and needs the page already fitted to the new
    // width.
    LayOut(b);
    win::MoveWindow(b->window, x, y, b->width, b->height, 1);
    return 0;
}

int Accelerator(ui_browser_handle, void*) {
    return 0;
}

int Focus(ui_browser_handle) {
    return 0;
}

// A blocked dialog's browser takes no pointer input.
int Blocked(ui_browser_handle handle, int blocked) {
    win::EnableWindow(static_cast<Browser*>(handle)->window, blocked != 0 ? 0 : 1);
    return 0;
}

int Focusable(ui_browser_handle handle, int focusable) {
    static_cast<Browser*>(handle)->focusable = focusable;
    return 0;
}

int Trail(ui_browser_handle handle, const char16_t* step) {
    return Navigate(static_cast<Browser*>(handle), step, false);
}

int Load(ui_browser_handle handle, const char16_t* url, int) {
    return Navigate(static_cast<Browser*>(handle), url, false);
}

// The pointer is into the Browser's own string; it holds until the next page is shown or the
// browser is destroyed.
const char16_t* GetUrl(ui_browser_handle handle) {
    return static_cast<Browser*>(handle)->url.c_str();
}

// Erases the signature, so a caller must cast back to the exact type before calling. Each function
// therefore has to match its type in browser_window_api.h.
template <class F> ozm_bound_fn Bound(F function) {
    return reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(function));
}

} // namespace

int ui_builtin_browser_bind() {
    // All names are checked before the first is bound, so two browsers' functions never mix. A
    // second call finds its own names and returns 0.
    for (const char* name : kUiBrowserNames) {
        if (ozm_is_bound(name) == 1) {
            return 0;
        }
    }
    // The order must follow ui_browser_function, as the index alone pairs function and name: entry
    // 10 is Trail for "browser_trail". An entry left out would shift the later ones and leave a
    // null at the end without a compile error.
    const ozm_bound_fn functions[UI_BROWSER_FUNCTION_COUNT] = {
        Bound(Create), Bound(SetDeviceComp), Bound(AddUrlCb), Bound(SetTrailCb), Bound(Destroy),
        Bound(Resize), Bound(Accelerator),   Bound(Focus),    Bound(Blocked),    Bound(Focusable),
        Bound(Trail),  Bound(Load),          Bound(GetUrl),
    };
    for (int i = 0; i < UI_BROWSER_FUNCTION_COUNT; ++i) {
        ozm_bind(kUiBrowserNames[i], functions[i]);
    }
    return 1;
}
