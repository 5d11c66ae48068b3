// The input method: a context per window, whose composition tests script (test::ime_compose,
// test::ime_commit). No real input method runs; the settings a program makes are logged
// (test::log_take).
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/types.h"

#include <string>

namespace plat::win {

struct HimcTag;
using Himc = HimcTag*;

inline constexpr Uint WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr Uint WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr Uint WM_IME_COMPOSITION = 0x010F;
inline constexpr Uint WM_IME_SETCONTEXT = 0x0281;
inline constexpr Uint WM_IME_NOTIFY = 0x0282;
inline constexpr Uint WM_IME_CHAR = 0x0286;

inline constexpr Dword GCS_COMPSTR = 0x0008;
inline constexpr Dword GCS_CURSORPOS = 0x0080;
inline constexpr Dword GCS_RESULTSTR = 0x0800;
inline constexpr int32_t IMM_ERROR_NODATA = -1;
inline constexpr int32_t IMM_ERROR_GENERAL = -2;

inline constexpr Dword CFS_DEFAULT = 0x0000;
inline constexpr Dword CFS_RECT = 0x0001;
inline constexpr Dword CFS_POINT = 0x0002;
inline constexpr Dword CFS_FORCE_POSITION = 0x0020;

struct CompositionForm {
    Dword dwStyle = CFS_DEFAULT;
    Point ptCurrentPos;
    Rect rcArea;
};

// A window's context: its own until ImmAssociateContext gives it another or none (null).
Himc ImmGetContext(Hwnd hwnd);
Bool ImmReleaseContext(Hwnd hwnd, Himc context);
// Gives the window `context` (null detaches it) and returns the one it had.
Himc ImmAssociateContext(Hwnd hwnd, Himc context);
// GCS_COMPSTR and GCS_RESULTSTR copy the text and give its size in bytes (with no buffer, the size
// alone); GCS_CURSORPOS gives the cursor's place in the composition, in characters.
int32_t ImmGetCompositionStringW(Himc context, Dword index, void* buffer, Dword bytes);
Bool ImmSetCompositionWindow(Himc context, const CompositionForm* form);
Bool ImmGetCompositionWindow(Himc context, CompositionForm* form);
Bool ImmSetCompositionFont(Himc context, const LogFontW* font);

namespace test {

// The focus window's input method composes `text` with the cursor at its end: WM_IME_STARTCOMPOSITION
// when a composition begins, then WM_IME_COMPOSITION with GCS_COMPSTR | GCS_CURSORPOS. Nothing
// happens for a window without a context.
void ime_compose(const std::u16string& text);
// Ends the composition with `result`: WM_IME_COMPOSITION with GCS_RESULTSTR, then
// WM_IME_ENDCOMPOSITION. Default processing sends each character as WM_IME_CHAR, whose default
// posts WM_CHAR.
void ime_commit(const std::u16string& result);

} // namespace test

} // namespace plat::win
