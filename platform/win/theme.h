// The visual-styles and desktop-composition libraries' types and function types, for callers that
// look their functions up at run time (LoadLibraryW, GetProcAddress). The libraries themselves are
// absent here; only a test's registered fake provides them.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/types.h"

namespace plat::win {

// Declared but never defined here: each handle is a pointer to its own incomplete type, so the
// compiler refuses a theme handle where a paint buffer is expected, and callers can only store the
// handle, compare it and pass it back.
struct HthemeTag;
using Htheme = HthemeTag*;
struct HpaintBufferTag;
using HpaintBuffer = HpaintBufferTag*;
// Separate from HpaintBufferTag because each kind of buffer has its own end function:
// EndBufferedPaintFn takes one, EndBufferedAnimationFn the other.
struct HanimationBufferTag;
using HanimationBuffer = HanimationBufferTag*;

// The top bit marks an HRESULT as a failure. The literal is too large for a signed 32-bit integer,
// hence the explicit cast.
inline constexpr Hresult E_HANDLE = static_cast<Hresult>(0x80070006);
inline constexpr Hresult E_NOINTERFACE = static_cast<Hresult>(0x80004002);

// The order is left, right, top, bottom, which differs from a Rect's left, top, right, bottom.
// Initialising with {1, 2, 3, 4} sets the right margin to 2 and the top to 3, so a list of values
// written for a Rect must not be reused here.
struct Margins {
    int32_t cxLeftWidth = 0;
    int32_t cxRightWidth = 0;
    int32_t cyTopHeight = 0;
    int32_t cyBottomHeight = 0;
};

using DttCallbackProc = int (*)(Hdc, char16_t*, int, Rect*, Uint, Lparam);
// Options for DrawThemeTextExFn, which takes them by const pointer. A default-constructed object
// already carries its size and asks for nothing.
struct DttOpts {
    // Taken from sizeof, so it follows by itself when a member changes; code that zeroes the whole
    // struct has to set it again.
    Dword dwSize = sizeof(DttOpts);
    // Says which of the members below count. Setting crText alone has no effect until its flag is
    // set here as well, which also keeps the zero defaults from being read as black.
    Dword dwFlags = 0;
    Colorref crText = 0;
    Colorref crBorder = 0;
    Colorref crShadow = 0;
    int32_t iTextShadowType = 0;
    // Has no initialiser here, so its starting value is whatever Point itself defines.
    Point ptShadowOffset;
    int32_t iBorderSize = 0;
    int32_t iFontPropId = 0;
    int32_t iColorPropId = 0;
    int32_t iStateId = 0;
    Bool fApplyOverlay = 0;
    int32_t iGlowSize = 0;
    DttCallbackProc pfnDrawTextCallback = nullptr;
    // Handed through untouched as the last argument of pfnDrawTextCallback, so the callback can
    // reach its caller's state without globals.
    Lparam lParam = 0;
};

// THEMESIZE, BP_BUFFERFORMAT and BP_ANIMATIONSTYLE values.
enum ThemeSize : int { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };
// The fixed int underlying type gives the enumerators a known size when they cross a function
// pointer found at run time.
enum BpBufferFormat : int {
    BPBF_COMPATIBLEBITMAP = 0,
    BPBF_DIB = 1,
    // Top-down means the first row in memory is the top one, which matters to code walking the
    // pixels from GetBufferedPaintBitsFn.
    BPBF_TOPDOWNDIB = 2,
    BPBF_TOPDOWNMONODIB = 3
};
enum BpAnimationStyle : int { BPAS_NONE = 0, BPAS_LINEAR = 1, BPAS_CUBIC = 2, BPAS_SINE = 3 };

// Both pointers are borrowed: what they point to stays the caller's and has to live through the
// begin call. Left null, nothing is excluded and no blend function is applied.
struct BpPaintParams {
    Dword cbSize = sizeof(BpPaintParams);
    Dword dwFlags = 0;
    const Rect* prcExclude = nullptr;
    const BlendFunction* pBlendFunction = nullptr;
};
// The defaults describe no animation at all, so a caller wanting one sets both a style and a
// duration.
struct BpAnimationParams {
    Dword cbSize = sizeof(BpAnimationParams);
    Dword dwFlags = 0;
    BpAnimationStyle style = BPAS_NONE;
    // In milliseconds.
    Dword dwDuration = 0;
};

// Has no size member, unlike the parameter structs above. dwFlags names the members that are
// valid, so fEnable = 0 with no flags set is not a request to turn the blur off.
struct DwmBlurBehind {
    Dword dwFlags = 0;
    Bool fEnable = 0;
    Hrgn hRgnBlur = nullptr;
    Bool fTransitionOnMaximized = 0;
};

// The visual-styles library ("UXTHEME").
using OpenThemeDataFn = Htheme (*)(Hwnd, const char16_t*);
using CloseThemeDataFn = Hresult (*)(Htheme);
using DrawThemeBackgroundFn = Hresult (*)(Htheme, Hdc, int, int, const Rect*, const Rect*);
using DrawThemeEdgeFn = Hresult (*)(Htheme, Hdc, int, int, const Rect*, Uint, Uint, Rect*);
using DrawThemeTextFn = Hresult (*)(Htheme, Hdc, int, int, const char16_t*, int, Dword, Dword, const Rect*);
using DrawThemeTextExFn = Hresult (*)(Htheme, Hdc, int, int, const char16_t*, int, Dword, Rect*,
                                      const DttOpts*);
using GetThemeBackgroundContentRectFn = Hresult (*)(Htheme, Hdc, int, int, const Rect*, Rect*);
using GetThemeBackgroundExtentFn = Hresult (*)(Htheme, Hdc, int, int, const Rect*, Rect*);
using GetThemeBackgroundRegionFn = Hresult (*)(Htheme, Hdc, int, int, const Rect*, Hrgn*);
using GetThemeColorFn = Hresult (*)(Htheme, int, int, int, Colorref*);
using GetThemeSysColorFn = Colorref (*)(Htheme, int);
using GetThemeFontFn = Hresult (*)(Htheme, Hdc, int, int, int, LogFontW*);
using GetThemeSysFontFn = Hresult (*)(Htheme, int, LogFontW*);
using GetThemeIntFn = Hresult (*)(Htheme, int, int, int, int*);
using GetThemeEnumValueFn = Hresult (*)(Htheme, int, int, int, int*);
using GetThemeMarginsFn = Hresult (*)(Htheme, Hdc, int, int, int, const Rect*, Margins*);
using GetThemePartSizeFn = Hresult (*)(Htheme, Hdc, int, int, const Rect*, ThemeSize, Size*);
using GetThemeTextExtentFn = Hresult (*)(Htheme, Hdc, int, int, const char16_t*, int, Dword, const Rect*,
                                         Rect*);
using HitTestThemeBackgroundFn = Hresult (*)(Htheme, Hdc, int, int, Dword, const Rect*, Hrgn, Point,
                                             uint16_t*);
using IsAppThemedFn = Bool (*)();
using IsThemeActiveFn = Bool (*)();
using IsThemePartDefinedFn = Bool (*)(Htheme, int, int);
using IsThemeBackgroundPartiallyTransparentFn = Bool (*)(Htheme, int, int);
using GetCurrentThemeNameFn = Hresult (*)(char16_t*, int, char16_t*, int, char16_t*, int);
using GetThemeDocumentationPropertyFn = Hresult (*)(const char16_t*, const char16_t*, char16_t*, int);
using GetThemeBitmapFn = Hresult (*)(Htheme, int, int, int, Uint, Hbitmap*);
using GetThemeTransitionDurationFn = Hresult (*)(Htheme, int, int, int, int, Dword*);
using BufferedPaintInitFn = Hresult (*)();
using BufferedPaintUnInitFn = Hresult (*)();
using BeginBufferedPaintFn = HpaintBuffer (*)(Hdc, const Rect*, BpBufferFormat, BpPaintParams*, Hdc*);
using EndBufferedPaintFn = Hresult (*)(HpaintBuffer, Bool);
using GetBufferedPaintTargetRectFn = Hresult (*)(HpaintBuffer, Rect*);
using GetBufferedPaintTargetDCFn = Hdc (*)(HpaintBuffer);
using GetBufferedPaintDCFn = Hdc (*)(HpaintBuffer);
using GetBufferedPaintBitsFn = Hresult (*)(HpaintBuffer, RgbQuad**, int*);
using BufferedPaintClearFn = Hresult (*)(HpaintBuffer, const Rect*);
using BufferedPaintSetAlphaFn = Hresult (*)(HpaintBuffer, const Rect*, uint8_t);
using BufferedPaintStopAllAnimationsFn = Hresult (*)(Hwnd);
using BeginBufferedAnimationFn = HanimationBuffer (*)(Hwnd, Hdc, const Rect*, BpBufferFormat, BpPaintParams*,
                                                      BpAnimationParams*, Hdc*, Hdc*);
using EndBufferedAnimationFn = Hresult (*)(HanimationBuffer, Bool);
using BufferedPaintRenderAnimationFn = Bool (*)(Hwnd, Hdc);

// The desktop-composition library ("DWMAPI").
using DwmIsCompositionEnabledFn = Hresult (*)(Bool*);
using DwmGetColorizationColorFn = Hresult (*)(Dword*, Bool*);
using DwmEnableBlurBehindWindowFn = Hresult (*)(Hwnd, const DwmBlurBehind*);
using DwmExtendFrameIntoClientAreaFn = Hresult (*)(Hwnd, const Margins*);
using DwmGetWindowAttributeFn = Hresult (*)(Hwnd, Dword, void*, Dword);
using DwmSetWindowAttributeFn = Hresult (*)(Hwnd, Dword, const void*, Dword);
using DwmDefWindowProcFn = Bool (*)(Hwnd, Uint, Wparam, Lparam, Lresult*);

} // namespace plat::win
