// The embedded-browser interface of the BrowserWindow: the thirteen functions that whoever embeds the
// toolkit binds by name (coretools/bind.h), the callbacks the component hands the browser, and the
// rule of the names a BrowserWindow may load.
#pragma once

#include <cstdint>
#include <string>

// A browser made by "browser_create"; opaque to the component.
using ui_browser_handle = void*;

// Callbacks: `component` is the value the component gave with the callback.
// Open: the browser asks to open a new window; the OPEN action's result.
using ui_browser_open_cb = int (*)(void* any, void* component);
// URL: the browser's URL changed; a kind of 0 pushes UPDATE.
using ui_browser_url_cb = int (*)(void* any, void* any2, int32_t* kind, void* component);
// Trail: a step to record (its data); non-zero while a trail plays back.
using ui_browser_trail_cb = int (*)(void* any, const char16_t* data, void* component);

// The functions, in the order of their names below.
using ui_browser_create_fn = int (*)(ui_browser_handle* handle, void* display, void* parent, int x, int y,
                                     int width, int height, void* context, double scale,
                                     ui_browser_open_cb open, void* component);
using ui_browser_set_device_comp_fn = int (*)(ui_browser_handle handle, const char* device,
                                              const char* component);
using ui_browser_add_url_cb_fn = int (*)(ui_browser_handle handle, ui_browser_url_cb callback,
                                         void* component, int reserved);
using ui_browser_set_trail_cb_fn = int (*)(ui_browser_handle handle, ui_browser_trail_cb callback,
                                           void* component, int reserved);
using ui_browser_destroy_fn = int (*)(ui_browser_handle handle);
using ui_browser_resize_fn = int (*)(ui_browser_handle handle, int x, int y, int width, int height, int live);
using ui_browser_accelerator_fn = int (*)(ui_browser_handle handle, void* message);
using ui_browser_focus_fn = int (*)(ui_browser_handle handle);
using ui_browser_blocked_fn = int (*)(ui_browser_handle handle, int blocked);
using ui_browser_focusable_fn = int (*)(ui_browser_handle handle, int focusable);
using ui_browser_trail_fn = int (*)(ui_browser_handle handle, const char16_t* data);
using ui_browser_load_fn = int (*)(ui_browser_handle handle, const char16_t* url, int reserved);
// The current URL; the text stays the browser's.
using ui_browser_get_url_fn = const char16_t* (*)(ui_browser_handle handle);

enum ui_browser_function : int {
    UI_BROWSER_CREATE,
    UI_BROWSER_SET_DEVICE_COMP,
    UI_BROWSER_ADD_URL_CB,
    UI_BROWSER_SET_TRAIL_CB,
    UI_BROWSER_DESTROY,
    UI_BROWSER_RESIZE,
    UI_BROWSER_ACCELERATOR,
    UI_BROWSER_FOCUS,
    UI_BROWSER_BLOCKED,
    UI_BROWSER_FOCUSABLE,
    UI_BROWSER_TRAIL,
    UI_BROWSER_LOAD,
    UI_BROWSER_GET_URL,
    UI_BROWSER_FUNCTION_COUNT,
};

// The bound name of each function, indexed by ui_browser_function.
inline constexpr const char* kUiBrowserNames[UI_BROWSER_FUNCTION_COUNT] = {
    "browser_create",  "browser_set_device_comp", "browser_add_url_cb",  "browser_set_trail_cb",
    "browser_destroy", "browser_resize",          "browser_accelerator", "browser_focus",
    "browser_blocked", "browser_focusable",       "browser_trail",       "browser_load",
    "browser_get_url",
};

// What a name may be loaded as. A URL comes from resources, trails and pages, so only two forms are
// taken: "about:blank" and a local "file:" name (no host but "localhost", no "." or ".." part, no
// query, no control character or NUL, escapes well formed and decoding to UTF-8). Schemes compare
// without regard to case.
enum class ui_browser_url_kind { refused, blank, file };
struct ui_browser_url {
    ui_browser_url_kind kind = ui_browser_url_kind::refused;
    std::string path; // the decoded absolute path of a file name
};
ui_browser_url ui_browser_check_url(const char16_t* url);
ui_browser_url ui_browser_check_url(std::u16string_view url);
// The "file://" URL of an absolute path, with the characters outside the unreserved set escaped.
std::u16string ui_browser_file_url(const std::string& path);
