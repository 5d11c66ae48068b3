// The visual-styles library's calls, which the toolkit looks up at run time and does without when
// the library is missing. The library is absent on this platform, so each call gives its failure
// answer.
#pragma once

#include "platform/win/types.h"

// E_HANDLE as the system's answer when the visual-styles library cannot be loaded.
inline constexpr plat::win::Hresult UI_THEME_NO_LIBRARY = plat::win::Hresult(0x80070006u);

// Starts buffered painting for the thread.
plat::win::Hresult _uint_theme_buffered_paint_init();
