// Drawing cursors and icons into a context: the AND mask, then the image XORed, each stretched to
// the size asked for.
#include "platform/win/gdi.h"
#include "platform/win/internal/state.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"

namespace plat::win {

Bool DrawIconEx(Hdc hdc, int x, int y, Hicon icon, int width, int height, Uint, Hbrush, Uint flags) {
    if (!(flags & DI_NORMAL)) {
        detail::set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    IconInfo info;
    if (!GetIconInfo(icon, &info))
        return 0;
    BitmapDesc mask;
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    // A monochrome icon's mask bitmap holds the AND mask over the XOR image.
    const int side = mask.bmWidth, rows = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
    if (width == 0)
        width = flags & DI_DEFAULTSIZE ? GetSystemMetrics(SM_CXICON) : side;
    if (height == 0)
        height = flags & DI_DEFAULTSIZE ? GetSystemMetrics(SM_CYICON) : rows;
    const bool both = (flags & DI_NORMAL) == DI_NORMAL;
    const Hdc source = CreateCompatibleDC(hdc);
    const Hgdiobj old = SelectObject(source, info.hbmMask);
    Bool ok = 1;
    if (flags & DI_MASK)
        ok &= StretchBlt(hdc, x, y, width, height, source, 0, 0, side, rows, both ? SRCAND : SRCCOPY);
    if (flags & DI_IMAGE) {
        const Dword rop = both ? SRCINVERT : SRCCOPY;
        if (info.hbmColor) {
            SelectObject(source, info.hbmColor);
            ok &= StretchBlt(hdc, x, y, width, height, source, 0, 0, side, rows, rop);
        } else {
            ok &= StretchBlt(hdc, x, y, width, height, source, 0, rows, side, rows, rop);
        }
    }
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return ok;
}

} // namespace plat::win
