// A dialog "gated" with one push button "go" whose command the access check makes unavailable, on a
// palette that updates the interface: until an update pass runs the button still reads sensitive.
#pragma once

#include "ui/events/commands/commands.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/commands.h"
#include "ui/testing/fixture.h"

#include <string>

namespace gated_button {

inline int Unavailable(int, void*) {
    return ACCESS_UNAVAILABLE;
}

inline int Ignore(uiCmdCommand*, uiCmdValue*, void*) {
    return 0;
}

// The button's key, or the null handle when the dialog cannot be made.
inline DBHandle make(const char* command) {
    uiCmdCommand* gate = uicmd_define_command(command, UI_CMD_TYPE_PUSH, Ignore, "Ignore");
    if (gate == nullptr || uicmd_command_add_access(gate, Unavailable, nullptr, "unavailable") != 0) {
        return DB_NULL_HANDLE;
    }
    const std::string text = std::string("(Dialog gated (Components (PushButton go))"
                                         " (Resources (go.Label \"Go\") (go.ActivateCommand \"") +
                             command + "\")))";
    if (ui_testing::create_device("gated", text.c_str()) != 0) {
        return DB_NULL_HANDLE;
    }
    const DBHandle go = ui_testing::component("gated", "go");
    const auto palette =
        uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(go, uiattr::k_PaletteID)));
    if (palette == uiCmdPaletteId(0)) {
        return DB_NULL_HANDLE;
    }
    _uicmd_palette_set_flags(palette, UI_PAL_GUI_UPDATE);
    return go;
}

} // namespace gated_button
