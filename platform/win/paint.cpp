// Painting as far as windows have no stores yet: BeginPaint validates the window and lends a
// context, EndPaint gives it back.
#include "platform/win/internal/state.h"
#include "platform/win/user.h"

namespace plat::win {

Hdc BeginPaint(Hwnd hwnd, PaintStruct* paint) {
    if (!paint || !IsWindow(hwnd)) {
        detail::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    *paint = PaintStruct{};
    ValidateRect(hwnd, nullptr);
    paint->hdc = GetDC(hwnd);
    return paint->hdc;
}

Bool EndPaint(Hwnd hwnd, const PaintStruct* paint) {
    return paint && ReleaseDC(hwnd, paint->hdc) ? 1 : 0;
}

} // namespace plat::win
