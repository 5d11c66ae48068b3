// The dialog of the Shadow's trail tests: two PushButtons, "Alpha" and "Beta", and the Shadow s over
// Beta, made by the program (resource text has no place for a Shadow), whose button actions and lost
// grab have callbacks so that recording writes them.
#pragma once

#include "ui/testing/fixture.h"

#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/instances.h"

#include <cstdlib>
#include <string>

namespace shadow_trail {

inline constexpr const char* kDevice = "moves";

inline const char* const kDialog =
    "(Dialog moves (Components (PushButton alpha) (PushButton beta))"
    " (Resources (.Label \"Moves\") (.Layout (Grid (Rows 1) (Cols 1 1) alpha beta))"
    " (alpha.Label \"Alpha\") (beta.Label \"Beta\")))";

inline DBHandle Shadow() {
    return ui_testing::component(kDevice, "s");
}

inline std::string Trails() {
    const char* trails = std::getenv("UI_SURFACES_TRAILS");
    return trails != nullptr ? trails : ".";
}

inline int Heard(void*, void*) {
    return 0;
}

// Makes the dialog and its Shadow and turns recording on; false when a step fails.
inline bool Make() {
    _ui_trail_output_enable(0);
    if (ui_testing::create_device(kDevice, kDialog) != 0) {
        return false;
    }
    const DBHandle shadow = _ui_krn_create_component(ui_testing::component(kDevice, kDevice), "s",
                                                     uintptr_t("Shadow"), uiattr::kComponent, "beta", 0);
    if (shadow == DB_NULL_HANDLE || _ui_krn_manage(shadow) != 1) {
        return false;
    }
    for (const int action : {UI_LBUTTON_ARM_ACTION, UI_LBUTTON_DISARM_ACTION, UI_LBUTTON_ACTIVATE_ACTION,
                             UI_LBUTTON_DBLCLK_ACTION, UI_GRAB_REMOVED_ACTION}) {
        if (_ui_krn_class_add_action(shadow, action, reinterpret_cast<void*>(Heard), nullptr, nullptr) != 0) {
            return false;
        }
    }
    ui_testing::run_until_idle();
    ui_testing::advance(1000);
    _ui_trail_output_enable(1);
    return true;
}

} // namespace shadow_trail
