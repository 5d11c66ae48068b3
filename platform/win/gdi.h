// The drawing side of the headless window system: device contexts and the objects selected into
// them. Functions keep their Win32 names.
#pragma once

#include "platform/win/messages.h"
#include "platform/win/types.h"

namespace plat::win {

Hdc GetDC(Hwnd hwnd);
int ReleaseDC(Hwnd hwnd, Hdc hdc);
Hdc CreateCompatibleDC(Hdc reference);
Bool DeleteDC(Hdc hdc);
Hbitmap CreateCompatibleBitmap(Hdc hdc, int width, int height);
Hgdiobj SelectObject(Hdc hdc, Hgdiobj object);
Bool DeleteObject(Hgdiobj object);
Dword GetObjectType(Hgdiobj object);

} // namespace plat::win
