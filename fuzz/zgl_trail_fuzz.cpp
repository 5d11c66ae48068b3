// The trail data of a ZGLWindow's recorded actions read back by its reader, on a small dialog without a
// display over a graphics window that takes every record: the first byte picks the action (and, with
// its top bit, whether the events go to the graphics window), the rest (one UTF-16 unit a byte) is the
// line's data. What was read is queued, processed and asked for again as the application would.
#include "coretools/bind.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/surfaces/zgl_window_api.h"
#include "ui/testing/fixture.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr const char* kDevice = "fz";
constexpr int kGetCursorPosOp = 2075;
constexpr int kGetKeyPressedOp = 2076;

const int kActions[] = {
    UI_MOVE_ACTION,           UI_ENTER_ACTION,            UI_EXIT_ACTION,           UI_WHEEL_ACTION,
    UI_LBUTTON_ARM_ACTION,    UI_LBUTTON_DISARM_ACTION,   UI_LBUTTON_ACTIVATE_ACTION, UI_LBUTTON_DBLCLK_ACTION,
    UI_MBUTTON_ARM_ACTION,    UI_MBUTTON_DISARM_ACTION,   UI_MBUTTON_ACTIVATE_ACTION, UI_MBUTTON_DBLCLK_ACTION,
    UI_RBUTTON_ARM_ACTION,    UI_RBUTTON_DISARM_ACTION,   UI_RBUTTON_ACTIVATE_ACTION, UI_RBUTTON_DBLCLK_ACTION,
    UI_KEY_ACTION,            UI_DRAG_ACTION,
};

int window_word = 0;
// Reads every byte of the record it is given, as a graphics window would.
unsigned char seen = 0;

int Create(void** window, void*, void*, int, int, int, int, int, uintptr_t, int*, double) {
    *window = &window_word;
    return 0;
}
int Destroy(void*) {
    return 0;
}
int Resize(void*, int, int, int, int) {
    return 0;
}
int MouseCB(void*, const void* data) {
    unsigned char bytes[sizeof(ZGLActionData)];
    std::memcpy(bytes, data, sizeof bytes);
    for (const unsigned char b : bytes) {
        seen ^= b;
    }
    return 0;
}

template <typename F> ozm_bound_fn Untyped(F function) {
    return reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(function));
}

DBHandle zgl = DB_NULL_HANDLE;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ozm_bind(kZGLCreateName, Untyped(Create));
    ozm_bind(kZGLDestroyName, Untyped(Destroy));
    ozm_bind(kZGLResizeName, Untyped(Resize));
    ozm_bind(kZGLMouseCBName, Untyped(MouseCB));
    ui_testing::StartOptions options;
    options.level = 0;
    if (ui_testing::start(options) &&
        ui_testing::create_device(kDevice, "(Dialog fz (Components (ZGLWindow z))"
                                           " (Resources (.Layout (Grid (Rows 1) (Cols 1) z))))") == 0) {
        zgl = ui_testing::component(kDevice, "z");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (zgl == DB_NULL_HANDLE || size == 0) {
        return 0;
    }
    const int action = kActions[(data[0] & 0x7F) % (sizeof kActions / sizeof kActions[0])];
    _ui_attr_modify(zgl, uiattr::kZGLCallbacks, (data[0] & 0x80) == 0 ? 1 : 0, 0);
    std::u16string text;
    for (size_t i = 1; i < size; ++i) {
        text.push_back(char16_t(data[i]));
    }
    _ui_krn_read_trail_data(zgl, action, reinterpret_cast<intptr_t>(text.c_str()));
    ui_testing::run_until_idle();
    int32_t point[2] = {};
    _ui_krn_do_operation_v(zgl, kGetCursorPosOp, point);
    int32_t key = 0;
    _ui_krn_do_operation_v(zgl, kGetKeyPressedOp, &key);
    return 0;
}
