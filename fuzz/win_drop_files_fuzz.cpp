// A WM_DROPFILES block as another program hands it over: arbitrary bytes in global memory, read
// by every query a window makes of it.
#include "platform/win/dragdrop.h"
#include "platform/win/user.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plat::win;
    const Hglobal memory = GlobalAlloc(GMEM_MOVEABLE, size);
    void* block = GlobalLock(memory);
    if (!block)
        return 0;
    if (size)
        std::memcpy(block, data, size);
    GlobalUnlock(memory);
    const auto drop = reinterpret_cast<Hdrop>(memory);
    const Uint count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    char16_t name[16];
    for (Uint i = 0; i <= count && i < 64; ++i) {
        const Uint length = DragQueryFileW(drop, i, nullptr, 0);
        const Uint copied = DragQueryFileW(drop, i, name, sizeof name / sizeof name[0]);
        if (copied > length || copied >= sizeof name / sizeof name[0])
            __builtin_trap();
    }
    Point at;
    DragQueryPoint(drop, &at);
    DragFinish(drop);
    return 0;
}
