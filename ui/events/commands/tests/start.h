// Every suite of the program starts the toolkit alike: the command store lives in its DB store.
#pragma once

#include "ui/events/commands/commands.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

inline bool StartToolkit() {
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_CHECK_BUTTON, ui_testing::TestVariant::toggle}};
    if (!ui_testing::start(options)) {
        return false;
    }
    // The first suite names the trail the program records; the name holds until the file opens.
    _ui_trail_set_output_file("commands_recorded.txt");
    return true;
}

// The value an execution without a value carries.
inline uiCmdValue None() {
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_NONE);
    return value;
}

// The palette a component's commands live in.
inline uiCmdPaletteId PaletteOf(DBHandle component) {
    return uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(component, uiattr::k_PaletteID)));
}

// That palette, active and updating its components.
inline uiCmdPaletteId ShowingPaletteOf(DBHandle component) {
    const uiCmdPaletteId palette = PaletteOf(component);
    _uicmd_palette_set_flags(palette, UI_PAL_GUI_UPDATE);
    _uicmd_palette_set_active(palette, 1);
    return palette;
}
