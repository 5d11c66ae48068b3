// The window system's monitor layout text (ULMAR_WIN_SCREEN, test::set_screen) on any bytes: a text
// it takes must give monitors the look-ups and the composed screen can use.
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plat::win;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!test::set_screen(text))
        return 0;
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    if (width <= 0 || height <= 0)
        std::abort();
    MonitorInfo info;
    if (!GetMonitorInfoW(
            MonitorFromPoint(Point{left + width / 2, top + height / 2}, MONITOR_DEFAULTTONEAREST), &info))
        std::abort();
    // Composing a screen of hundreds of millions of pixels takes longer than a run may; the layout
    // itself is what is checked here.
    constexpr int64_t kComposedPixels = int64_t(1) << 24;
    if (int64_t(width) * height <= kComposedPixels && test::snapshot_screen().width != width)
        std::abort();
    test::reset();
    return 0;
}
