// Drives a built-in dialog while its blocking run is up: each step runs from a timer of the loop,
// the next one 10 ms after it, so injected input reaches the dialog as a person's would.
#pragma once

#include "platform/win/test.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/testing/fixture.h"

#include <cstddef>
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

inline int RunStep(void*, void*) {
    if (Next() < Steps().size()) {
        const Step step = Steps()[Next()++];
        step();
        if (Next() < Steps().size()) {
            ui_set_timer(10, RunStep, nullptr, nullptr);
        }
    }
    return 0;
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

// Runs the steps inside the call (which opens the dialog) and answers what the call returned.
template <typename Call> auto Drive(std::vector<Step> steps, Call call) {
    Steps() = std::move(steps);
    Next() = 0;
    ui_set_timer(10, RunStep, nullptr, nullptr);
    return call();
}

} // namespace colour_drive
