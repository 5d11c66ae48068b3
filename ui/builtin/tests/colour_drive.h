// Drives a built-in dialog while its blocking run is up: each step runs from a timer of the loop,
// the next one 10 ms after it, so injected input reaches the dialog as a person's would. The timers
// are the window system's own: a person's input comes also while a trail holds the toolkit's timers.
#pragma once

#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/testing/fixture.h"

#include <cstddef>
#include <cstdlib>
#include <string>
#include <functional>
#include <utility>
#include <vector>

namespace colour_drive {

using Step = std::function<void()>;

inline std::vector<Step>& Steps() {
    static std::vector<Step> steps;
    return steps;
}

inline size_t& Next() {
    static size_t next = 0;
    return next;
}

inline void ScheduleStep();

inline void RunStep(plat::win::Hwnd, plat::win::Uint, uintptr_t id, plat::win::Dword) {
    plat::win::KillTimer(nullptr, id);
    if (Next() < Steps().size()) {
        const Step step = Steps()[Next()++];
        step();
        if (Next() < Steps().size()) {
            ScheduleStep();
        }
    }
}

inline void ScheduleStep() {
    plat::win::SetTimer(nullptr, 0, 10, RunStep);
}

// Input the blocking loop takes in, not run here: a press and release at a screen point, or at the
// middle of a component's window.
inline void ClickAt(int x, int y) {
    plat::win::test::mouse_press(plat::win::test::MouseButton::left, x, y);
    plat::win::test::mouse_release(plat::win::test::MouseButton::left, x, y);
}
inline bool Click(DBHandle component) {
    int x = 0;
    int y = 0;
    if (!ui_testing::point_of(component, &x, &y)) {
        return false;
    }
    ClickAt(x, y);
    return true;
}

// The screen point of a drawing area's pixel (x, y): the area's frame lies evenly around its drawing.
inline bool AreaPoint(DBHandle area, int x, int y, int* screen_x, int* screen_y) {
    int mid_x = 0;
    int mid_y = 0;
    if (!ui_testing::point_of(area, &mid_x, &mid_y)) {
        return false;
    }
    const int width = _ui_attr_retrieve_int(area, uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(area, uiattr::k_Height);
    *screen_x = mid_x - width / 2 + (width - _ui_attr_retrieve_int(area, uiattr::kDrawingWidth)) / 2 + x;
    *screen_y = mid_y - height / 2 + (height - _ui_attr_retrieve_int(area, uiattr::kDrawingHeight)) / 2 + y;
    return true;
}

// A wide text attribute of a component; "(none)" when there is none (the dialog is not up).
inline std::u16string Wide(const char* device, const char* component, int attribute) {
    char16_t* text = nullptr;
    ui_inquire(device, component, attribute, &text, 0);
    std::u16string out = text != nullptr ? text : u"(none)";
    if (text != nullptr) {
        ui_free(attribute, &text, 0);
    }
    return out;
}

// A kept trail of the tests' folder.
inline std::string Trail(const char* name) {
    const char* folder = std::getenv("UI_BUILTIN_TRAILS");
    return std::string(folder != nullptr ? folder : ".") + "/" + name;
}

// Runs the steps inside the call (which opens the dialog) and answers what the call returned.
template <typename Call> auto Drive(std::vector<Step> steps, Call call) {
    Steps() = std::move(steps);
    Next() = 0;
    ScheduleStep();
    return call();
}

} // namespace colour_drive
