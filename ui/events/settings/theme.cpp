/*
 * Looks up the visual-styles and desktop-composition functions at run time, keeps their addresses
 * in one table and forwards each wrapper's call through it. A wrapper asks Get for a typed
 * pointer, and Get first goes through _ui_load_theme_api, which loads the libraries on the first
 * call and asks IsAppThemed on later ones. A null pointer makes the wrapper give its fixed failure
 * answer, so callers need no check of their own before calling. The enum, the name list and the
 * table share one index order. Nothing locks the table.
 */
#include "ui/events/settings/theme.h"

#include "platform/win/modules.h"

#include <array>
#include <cstddef>

namespace {

namespace win = plat::win;

// The functions of the table, required ones first and in their order.
enum Fn : size_t {
    // The position in this list is the index into both kNames and the table, so a new function
    // needs its name at the same place there. Its place also decides whether it is required and
    // which library it is sought in.
    kOpenThemeData,
    kCloseThemeData,
    kDrawThemeBackground,
    kDrawThemeEdge,
    kDrawThemeText,
    kGetThemeBackgroundContentRect,
    kGetThemeBackgroundExtent,
    kGetThemeColor,
    kGetThemeSysColor,
    kGetThemeFont,
    kGetThemeSysFont,
    kGetThemeInt,
    kGetThemeEnumValue,
    kGetThemeMargins,
    kGetThemePartSize,
    kGetThemeTextExtent,
    kGetThemeBackgroundRegion,
    kHitTestThemeBackground,
    kIsAppThemed,
    kIsThemeActive,
    kIsThemePartDefined,
    kIsThemeBackgroundPartiallyTransparent,
    kGetCurrentThemeName,
    kGetThemeDocumentationProperty,
    // Not a function but the number of required ones, 24 at indices 0 to 23. An entry added above
    // this line makes the whole library unusable wherever that function is missing.
    kRequired,
    // Takes the value of kRequired again, so that the marker leaves no gap in the table.
    kBufferedPaintInit = kRequired,
    kBufferedPaintUnInit,
    kBeginBufferedPaint,
    kEndBufferedPaint,
    kGetBufferedPaintTargetRect,
    kGetBufferedPaintTargetDC,
    kGetBufferedPaintDC,
    kGetBufferedPaintBits,
    kBufferedPaintClear,
    kBufferedPaintSetAlpha,
    kBufferedPaintStopAllAnimations,
    kBeginBufferedAnimation,
    kEndBufferedAnimation,
    kBufferedPaintRenderAnimation,
    kDrawThemeTextEx,
    kGetThemeBitmap,
    kGetThemeTransitionDuration,
    // The end of the visual-styles functions: indices 0 to 40 are sought in UXTHEME, 41 to 47 in
    // DWMAPI.
    kThemeCount,
    kDwmIsCompositionEnabled = kThemeCount,
    kDwmGetColorizationColor,
    kDwmEnableBlurBehindWindow,
    kDwmExtendFrameIntoClientArea,
    kDwmGetWindowAttribute,
    kDwmSetWindowAttribute,
    kDwmDefWindowProc,
    kCount,
};

// The exported names, passed to GetProcAddress as they stand. One name left out would still
// compile: it would shift the later names to wrong indices and leave a null at the end.
constexpr const char* kNames[kCount] = {
    "OpenThemeData",
    "CloseThemeData",
    "DrawThemeBackground",
    "DrawThemeEdge",
    "DrawThemeText",
    "GetThemeBackgroundContentRect",
    "GetThemeBackgroundExtent",
    "GetThemeColor",
    "GetThemeSysColor",
    "GetThemeFont",
    "GetThemeSysFont",
    "GetThemeInt",
    "GetThemeEnumValue",
    "GetThemeMargins",
    "GetThemePartSize",
    "GetThemeTextExtent",
    "GetThemeBackgroundRegion",
    "HitTestThemeBackground",
    "IsAppThemed",
    "IsThemeActive",
    "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent",
    "GetCurrentThemeName",
    "GetThemeDocumentationProperty",
    "BufferedPaintInit",
    "BufferedPaintUnInit",
    "BeginBufferedPaint",
    "EndBufferedPaint",
    "GetBufferedPaintTargetRect",
    "GetBufferedPaintTargetDC",
    "GetBufferedPaintDC",
    "GetBufferedPaintBits",
    "BufferedPaintClear",
    "BufferedPaintSetAlpha",
    "BufferedPaintStopAllAnimations",
    "BeginBufferedAnimation",
    "EndBufferedAnimation",
    "BufferedPaintRenderAnimation",
    "DrawThemeTextEx",
    "GetThemeBitmap",
    "GetThemeTransitionDuration",
    "DwmIsCompositionEnabled",
    "DwmGetColorizationColor",
    "DwmEnableBlurBehindWindow",
    "DwmExtendFrameIntoClientArea",
    "DwmGetWindowAttribute",
    "DwmSetWindowAttribute",
    "DwmDefWindowProc",
};

// Two flags are needed because tried without loaded is a remembered failure, which is not the same
// as not having looked yet.
struct Table {
    bool tried = false;
    bool loaded = false;
    // Null means that a function is not available; the wrappers test for it before each call.
    std::array<win::FarProc, kCount> functions{};
};

Table table;

// Fills the table in three steps: the required functions, the optional ones of the same library,
// then the composition functions. Any return before the end leaves loaded false and the pointers
// null.
void Load() {
    // Set before anything can fail, so that a missing library is not searched for again at each
    // call.
    table.tried = true;
    // On success the library is never freed, since the stored addresses are valid only while it
    // stays loaded.
    const win::Hmodule theme = win::LoadLibraryW(u"UXTHEME");
    if (theme == nullptr) {
        return;
    }
    for (size_t i = 0; i < kRequired; ++i) {
        table.functions[i] = win::GetProcAddress(theme, kNames[i]);
        if (table.functions[i] == nullptr) {
            // Without every required function the library is of no use.
            table.functions.fill(nullptr);
            // The addresses found so far were cleared first, as they would point into unloaded
            // code. If index 5 is missing, indices 0 to 4 had already been filled.
            win::FreeLibrary(theme);
            return;
        }
    }
    for (size_t i = kRequired; i < kThemeCount; ++i) {
        // A null is accepted here and disables just the wrapper that needs this function.
        table.functions[i] = win::GetProcAddress(theme, kNames[i]);
    }
    // Reached only when the required functions are complete. Without DWMAPI its entries stay null
    // and the visual styles still count as loaded.
    if (const win::Hmodule dwm = win::LoadLibraryW(u"DWMAPI"); dwm != nullptr) {
        for (size_t i = kThemeCount; i < kCount; ++i) {
            table.functions[i] = win::GetProcAddress(dwm, kNames[i]);
        }
    }
    table.loaded = true;
}

// Gives the address as type F, or null. The cast is unchecked, so F has to match the real
// signature of the function named by which. Null has three causes: no library, this one function
// missing, or IsAppThemed answering no at this moment.
template <typename F> F Get(Fn which) {
    return _ui_load_theme_api() != 0 ? reinterpret_cast<F>(table.functions[which]) : nullptr;
}

} // namespace

// The first call reports whether the table was filled and does not ask IsAppThemed. Later calls
// ask it each time, so the answer can go from 1 to 0 without anything being unloaded.
int _ui_load_theme_api() {
    if (!table.tried) {
        Load();
        return table.loaded ? 1 : 0;
    }
    if (!table.loaded) {
        return 0;
    }
    // IsAppThemed is among the required functions, so its pointer cannot be null once loaded is
    // true. Its result is reduced to 0 or 1.
    return reinterpret_cast<win::IsAppThemedFn>(table.functions[kIsAppThemed])() != 0 ? 1 : 0;
}

// Null stands both for a missing library and for a refusal by the library itself; the caller
// cannot tell them apart.
win::Htheme _uint_theme_open(win::Hwnd window, const char16_t* classes) {
    const auto f = Get<win::OpenThemeDataFn>(kOpenThemeData);
    return f != nullptr ? f(window, classes) : nullptr;
}

win::Hresult _uint_theme_close(win::Htheme theme) {
    const auto f = Get<win::CloseThemeDataFn>(kCloseThemeData);
    return f != nullptr ? f(theme) : UI_THEME_NO_LIBRARY;
}

// The library's own result is passed on unchanged. UI_THEME_NO_LIBRARY has the value of E_HANDLE,
// which the library may also return for a bad handle, so that code alone does not prove the
// library missing.
win::Hresult _uint_theme_draw_background(win::Htheme theme, win::Hdc dc, int part, int state,
                                         const win::Rect* rect, const win::Rect* clip) {
    const auto f = Get<win::DrawThemeBackgroundFn>(kDrawThemeBackground);
    return f != nullptr ? f(theme, dc, part, state, rect, clip) : UI_THEME_NO_LIBRARY;
}

// Chooses between two library functions: the extended one for options that ask for something, the
// plain one otherwise. The rectangle is not const because the extended function can write to it.
win::Hresult _uint_theme_draw_text(win::Htheme theme, win::Hdc dc, int part, int state, const char16_t* text,
                                   int length, win::Dword flags, win::Rect* rect,
                                   const win::DttOpts* options) {
    // Options with a zero flags word count as no options, since the flags say which of the other
    // fields are in use.
    if (options != nullptr && options->dwFlags != 0) {
        // The extended function is an optional entry. Without it the code falls through to the
        // plain one, and the text is drawn with the options ignored.
        if (const auto ex = Get<win::DrawThemeTextExFn>(kDrawThemeTextEx); ex != nullptr) {
            return ex(theme, dc, part, state, text, length, flags, rect, options);
        }
    }
    const auto f = Get<win::DrawThemeTextFn>(kDrawThemeText);
    // The plain function has a second flags argument, which is passed as 0.
    return f != nullptr ? f(theme, dc, part, state, text, length, flags, 0, rect) : UI_THEME_NO_LIBRARY;
}

// Goes from the outer bounds of a part to the area left for its content; _uint_theme_extent goes
// the other way.
win::Hresult _uint_theme_content_rect(win::Htheme theme, win::Hdc dc, int part, int state,
                                      const win::Rect* bounds, win::Rect* content) {
    const auto f = Get<win::GetThemeBackgroundContentRectFn>(kGetThemeBackgroundContentRect);
    return f != nullptr ? f(theme, dc, part, state, bounds, content) : UI_THEME_NO_LIBRARY;
}

// Takes the content rectangle and gives the outer one that encloses it, which is how a part is
// sized around known content.
win::Hresult _uint_theme_extent(win::Htheme theme, win::Hdc dc, int part, int state, const win::Rect* content,
                                win::Rect* extent) {
    const auto f = Get<win::GetThemeBackgroundExtentFn>(kGetThemeBackgroundExtent);
    return f != nullptr ? f(theme, dc, part, state, content, extent) : UI_THEME_NO_LIBRARY;
}

win::Hresult _uint_theme_background_region(win::Htheme theme, win::Hdc dc, int part, int state,
                                           const win::Rect* rect, win::Hrgn* region) {
    const auto f = Get<win::GetThemeBackgroundRegionFn>(kGetThemeBackgroundRegion);
    return f != nullptr ? f(theme, dc, part, state, rect, region) : UI_THEME_NO_LIBRARY;
}

// The output is written by the library alone. When the wrapper answers for a missing library,
// color keeps its old value, so the result must be checked before it is used. The other wrappers
// with output pointers behave alike.
win::Hresult _uint_theme_color(win::Htheme theme, int part, int state, int property, win::Colorref* color) {
    const auto f = Get<win::GetThemeColorFn>(kGetThemeColor);
    return f != nullptr ? f(theme, part, state, property, color) : UI_THEME_NO_LIBRARY;
}

win::Hresult _uint_theme_enum_value(win::Htheme theme, int part, int state, int property, int* value) {
    const auto f = Get<win::GetThemeEnumValueFn>(kGetThemeEnumValue);
    return f != nullptr ? f(theme, part, state, property, value) : UI_THEME_NO_LIBRARY;
}

win::Hresult _uint_theme_font(win::Htheme theme, win::Hdc dc, int part, int state, int property,
                              win::LogFontW* font) {
    const auto f = Get<win::GetThemeFontFn>(kGetThemeFont);
    return f != nullptr ? f(theme, dc, part, state, property, font) : UI_THEME_NO_LIBRARY;
}

win::Hresult _uint_theme_int(win::Htheme theme, int part, int state, int property, int* value) {
    const auto f = Get<win::GetThemeIntFn>(kGetThemeInt);
    return f != nullptr ? f(theme, part, state, property, value) : UI_THEME_NO_LIBRARY;
}

win::Hresult _uint_theme_margins(win::Htheme theme, win::Hdc dc, int part, int state, int property,
                                 const win::Rect* rect, win::Margins* margins) {
    const auto f = Get<win::GetThemeMarginsFn>(kGetThemeMargins);
    return f != nullptr ? f(theme, dc, part, state, property, rect, margins) : UI_THEME_NO_LIBRARY;
}

// The kind argument selects which of the library's size measures for the part is given.
win::Hresult _uint_theme_part_size(win::Htheme theme, win::Hdc dc, int part, int state, const win::Rect* rect,
                                   win::ThemeSize kind, win::Size* size) {
    const auto f = Get<win::GetThemePartSizeFn>(kGetThemePartSize);
    return f != nullptr ? f(theme, dc, part, state, rect, kind, size) : UI_THEME_NO_LIBRARY;
}

// As in the DrawText family, a length of -1 means that the text runs to its terminating null.
win::Hresult _uint_theme_text_extent(win::Htheme theme, win::Hdc dc, int part, int state,
                                     const char16_t* text, int length, win::Dword flags,
                                     const win::Rect* bounds, win::Rect* extent) {
    const auto f = Get<win::GetThemeTextExtentFn>(kGetThemeTextExtent);
    return f != nullptr ? f(theme, dc, part, state, text, length, flags, bounds, extent)
                        : UI_THEME_NO_LIBRARY;
}

// Uses an optional function, so it can answer UI_THEME_NO_LIBRARY while the wrappers of required
// functions work.
win::Hresult _uint_theme_transition_duration(win::Htheme theme, int part, int from, int to, int property,
                                             win::Dword* duration) {
    const auto f = Get<win::GetThemeTransitionDurationFn>(kGetThemeTransitionDuration);
    return f != nullptr ? f(theme, part, from, to, property, duration) : UI_THEME_NO_LIBRARY;
}

win::Hresult _uint_theme_hit_test(win::Htheme theme, win::Hdc dc, int part, int state, win::Dword options,
                                  const win::Rect* rect, win::Hrgn region, win::Point point, uint16_t* code) {
    const auto f = Get<win::HitTestThemeBackgroundFn>(kHitTestThemeBackground);
    return f != nullptr ? f(theme, dc, part, state, options, rect, region, point, code) : UI_THEME_NO_LIBRARY;
}

// The three sizes count characters, not bytes.
win::Hresult _uint_theme_current_name(char16_t* file, int file_size, char16_t* color, int color_size,
                                      char16_t* size, int size_size) {
    const auto f = Get<win::GetCurrentThemeNameFn>(kGetCurrentThemeName);
    return f != nullptr ? f(file, file_size, color, color_size, size, size_size) : UI_THEME_NO_LIBRARY;
}

win::Hresult _uint_theme_buffered_paint_init() {
    const auto f = Get<win::BufferedPaintInitFn>(kBufferedPaintInit);
    return f != nullptr ? f() : UI_THEME_NO_LIBRARY;
}

// Without the function the answer is 0, the same as for a theme that is not active.
win::Bool _uint_theme_is_active() {
    const auto f = Get<win::IsThemeActiveFn>(kIsThemeActive);
    return f != nullptr ? f() : 0;
}

win::Bool _uint_theme_is_partially_transparent(win::Htheme theme, int part, int state) {
    const auto f = Get<win::IsThemeBackgroundPartiallyTransparentFn>(kIsThemeBackgroundPartiallyTransparent);
    return f != nullptr ? f(theme, part, state) : 0;
}

// A caller that draws by itself when a part is not defined needs no separate case for a missing
// library, as that also gives 0.
win::Bool _uint_theme_is_part_defined(win::Htheme theme, int part, int state) {
    const auto f = Get<win::IsThemePartDefinedFn>(kIsThemePartDefined);
    return f != nullptr ? f(theme, part, state) : 0;
}

// The composition functions go through the same Get, so they need more than DWMAPI: if UXTHEME is
// missing or IsAppThemed says no, this answers UI_DWM_NO_LIBRARY and leaves enabled untouched.
win::Hresult _uint_dwm_is_composition_enabled(win::Bool* enabled) {
    const auto f = Get<win::DwmIsCompositionEnabledFn>(kDwmIsCompositionEnabled);
    return f != nullptr ? f(enabled) : UI_DWM_NO_LIBRARY;
}

win::Hresult _uint_dwm_extend_frame(win::Hwnd window, const win::Margins* margins) {
    const auto f = Get<win::DwmExtendFrameIntoClientAreaFn>(kDwmExtendFrameIntoClientArea);
    return f != nullptr ? f(window, margins) : UI_DWM_NO_LIBRARY;
}

// The size is that of the object behind value in bytes, since its type depends on the attribute.
win::Hresult _uint_dwm_set_window_attribute(win::Hwnd window, win::Dword attribute, const void* value,
                                            win::Dword size) {
    const auto f = Get<win::DwmSetWindowAttributeFn>(kDwmSetWindowAttribute);
    return f != nullptr ? f(window, attribute, value, size) : UI_DWM_NO_LIBRARY;
}
