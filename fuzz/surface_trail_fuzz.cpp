// The trail data that the drawing surfaces' recorded actions carry, read back by their readers on a
// small dialog without a display: the first byte picks the surface and one of its recorded actions, the
// rest (one UTF-16 unit a byte) is the line's data. Each surface is one row of Surfaces(); the first
// byte counts through the rows' actions in table order (Shadow 0-12, DrawingArea 13-30, NakedWindow
// 31-33 through the trail, 34-35 through the class's slot).
#include "ui/events/trail/readers.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/surfaces/detail/shadow_internal.h"
#include "ui/testing/fixture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kDevice = "fz";
constexpr int kGetCursorPosOp = 2075;
constexpr int kGetKeyPressedOp = 2076;

// The trail's own way in: the class rows of the trail layer first, then the class's slot.
int ReadThroughTrail(DBHandle surface, int action, const char16_t* text) {
    return _ui_trail_read_class_data(surface, action, text);
}

// Straight into the class's read_trail_data slot.
int ReadThroughSlot(DBHandle surface, int action, const char16_t* text) {
    return _ui_krn_read_trail_data(surface, action, reinterpret_cast<intptr_t>(text));
}

struct Surface {
    const char* name;
    // Makes the surface in the dialog; the null handle on failure.
    DBHandle (*make)(DBHandle dialog);
    std::vector<int> actions;
    // What follows a read, so that the values reach the code that uses them.
    void (*after)(DBHandle surface);
    int (*read)(DBHandle surface, int action, const char16_t* text) = ReadThroughTrail;
    DBHandle made = DB_NULL_HANDLE;
};

DBHandle MakeShadow(DBHandle dialog) {
    const DBHandle shadow = _ui_krn_create_component(dialog, "s", uintptr_t("Shadow"), uiattr::kComponent, "p", 0);
    return shadow != DB_NULL_HANDLE && _ui_krn_manage(shadow) == 1 ? shadow : DB_NULL_HANDLE;
}

// The target read back is recorded again and handed out, as the next button action and the
// application would.
void AfterShadow(DBHandle shadow) {
    shadow::_ui_shadow_set_target_info(shadow);
    const char* dialog = nullptr;
    const char* name = nullptr;
    int32_t point[2] = {};
    _ui_krn_do_operation_v(shadow, 2147, &dialog, &name, point);
}

DBHandle MakeManaged(DBHandle dialog, const char* name, const char* class_name) {
    const DBHandle surface = _ui_krn_create_component(dialog, name, uintptr_t(class_name), 0);
    return surface != DB_NULL_HANDLE && _ui_krn_manage(surface) == 1 ? surface : DB_NULL_HANDLE;
}

DBHandle MakeDrawingArea(DBHandle dialog) {
    return MakeManaged(dialog, "d", "DrawingArea");
}

DBHandle MakeNakedWindow(DBHandle dialog) {
    return MakeManaged(dialog, "n", "NakedWindow");
}

DBHandle MakeOtherNakedWindow(DBHandle dialog) {
    return MakeManaged(dialog, "m", "NakedWindow");
}

// The key and the drag item handed out as the application asks for them.
void AfterNakedWindow(DBHandle surface) {
    int32_t key = 0;
    _ui_krn_do_operation_v(surface, kGetKeyPressedOp, &key);
    char* item = nullptr;
    if (_ui_krn_inquire(surface, uiattr::k_DragItem, &item, 0) == 0) {
        _ui_attr_free(uiattr::k_DragItem, &item, 0);
    }
}

// The point as well.
void AfterDrawingArea(DBHandle area) {
    int32_t point[2] = {};
    _ui_krn_do_operation_v(area, kGetCursorPosOp, point);
    AfterNakedWindow(area);
}

std::vector<Surface>& Surfaces() {
    static std::vector<Surface> surfaces = {
        {"s",
         MakeShadow,
         {UI_LBUTTON_ARM_ACTION, UI_LBUTTON_DISARM_ACTION, UI_LBUTTON_ACTIVATE_ACTION,
          UI_LBUTTON_DBLCLK_ACTION, UI_MBUTTON_ARM_ACTION, UI_MBUTTON_DISARM_ACTION,
          UI_MBUTTON_ACTIVATE_ACTION, UI_MBUTTON_DBLCLK_ACTION, UI_RBUTTON_ARM_ACTION,
          UI_RBUTTON_DISARM_ACTION, UI_RBUTTON_ACTIVATE_ACTION, UI_RBUTTON_DBLCLK_ACTION,
          UI_GRAB_REMOVED_ACTION},
         AfterShadow},
        // _CursorPos with _KeyPressed, the key, the drag item.
        {"d",
         MakeDrawingArea,
         {UI_MOVE_ACTION, UI_ENTER_ACTION, UI_EXIT_ACTION, UI_WHEEL_ACTION, UI_LBUTTON_ARM_ACTION,
          UI_LBUTTON_DISARM_ACTION, UI_LBUTTON_ACTIVATE_ACTION, UI_LBUTTON_DBLCLK_ACTION,
          UI_MBUTTON_ARM_ACTION, UI_MBUTTON_DISARM_ACTION, UI_MBUTTON_ACTIVATE_ACTION,
          UI_MBUTTON_DBLCLK_ACTION, UI_RBUTTON_ARM_ACTION, UI_RBUTTON_DISARM_ACTION,
          UI_RBUTTON_ACTIVATE_ACTION, UI_RBUTTON_DBLCLK_ACTION, UI_KEY_ACTION, UI_DRAG_ACTION},
         AfterDrawingArea},
        // The key of KEY and WHEEL through the trail's own row, the drag item through the class.
        {"n", MakeNakedWindow, {UI_KEY_ACTION, UI_WHEEL_ACTION, UI_DRAG_ACTION}, AfterNakedWindow},
        // KEY and WHEEL straight into the class's slot, which the trail's row passes by.
        {"m", MakeOtherNakedWindow, {UI_KEY_ACTION, UI_WHEEL_ACTION}, AfterNakedWindow, ReadThroughSlot},
    };
    return surfaces;
}

// Every (surface, action) pair, in table order.
std::vector<std::pair<Surface*, int>>& Choices() {
    static std::vector<std::pair<Surface*, int>> choices;
    return choices;
}

bool started = false;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ui_testing::StartOptions options;
    options.level = 0;
    started = ui_testing::start(options) &&
              ui_testing::create_device(kDevice, "(Dialog fz (Components (PushButton p))"
                                                 " (Resources (.Layout (Grid (Rows 1) (Cols 1) p))))") == 0;
    if (!started) {
        return 0;
    }
    const DBHandle dialog = ui_testing::component(kDevice, kDevice);
    for (Surface& surface : Surfaces()) {
        surface.made = surface.make(dialog);
        for (const int action : surface.actions) {
            if (surface.made != DB_NULL_HANDLE) {
                Choices().emplace_back(&surface, action);
            }
        }
    }
    started = !Choices().empty();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!started || size == 0) {
        return 0;
    }
    const auto& [surface, action] = Choices()[data[0] % Choices().size()];
    std::u16string text;
    for (size_t i = 1; i < size; ++i) {
        text.push_back(char16_t(data[i]));
    }
    surface->read(surface->made, action, text.c_str());
    surface->after(surface->made);
    return 0;
}
