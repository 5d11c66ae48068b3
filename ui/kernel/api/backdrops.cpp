// The backdrop devices of the virtual screen switches: plain dialogs standing for the desktop of a
// screen of another size, or of two displays side by side, so that dialogs shown over them look as
// they would there.
#include "ui/kernel/api/backdrops.h"

#include "ui/events/settings/display.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/operations.h"

#include <cstdio>
#include <string>

namespace {

namespace a = uiattr;

constexpr int kAddComponentOp = 2053;
constexpr int kDesktopBackground = 15;
constexpr int kFocusNever = 2;
constexpr int kDesktopStyle = 4;

// A dialog of the desktop's look over the area: no frame, no buttons, never raised or kept on screen.
bool MakeDialog(const char* name, const ui_monitor_rect& area) {
    return ui_global_do_operation(UI_create_dialog_component_Op, name, a::kDialogStyle, kDesktopStyle, a::kLabel,
                                  u"Desktop", a::kBitmap, "UI desktop image", a::kDecorated, 0, a::kTitleBar, 0,
                                  a::kSystemMenuButton, 0, a::kLowerButton, 0, a::kAutoRaise, 0, a::kForceOnScreen,
                                  0, a::kAutoFocus, kFocusNever, a::kBackgroundColor, kDesktopBackground, a::kX_Pos,
                                  area.x, a::kY_Pos, area.y, 0) == 0 &&
           ui_modify(name, name, a::k_Width, area.width, a::k_Height, area.height, 0) == 0;
}

bool AddLabel(const char* device, const char* name, int column, const std::u16string& text, double size) {
    return ui_do_operation(device, device, kAddComponentOp, name, "Label", a::k_GridRow, 0, a::k_GridCol, column,
                           0) == 0 &&
           ui_modify(device, name, a::kLabel, text.c_str(), a::kFontSize, &size, 0) == 0;
}

bool Fill(int kind, const char* name, const ui_monitor_rect& area) {
    if (kind == UI_BACKDROP_VIRTUAL_SCREEN) {
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", area.width, area.height);
        return AddLabel(name, "0", 0, std::u16string(size, size + std::char_traits<char>::length(size)), 120);
    }
    return AddLabel(name, "1", 0, u"1", 360) &&
           ui_do_operation(name, name, kAddComponentOp, "s", "Separator", a::k_GridRow, 0, a::k_GridCol, 1,
                           a::k_GridHorzResize, 0, 0) == 0 &&
           ui_modify(name, "s", a::kOrientation, 1, 0) == 0 && AddLabel(name, "2", 2, u"2", 360);
}

void MakeBackdrop(int kind, ui_monitor_rect area) {
    const char* name = kind == UI_BACKDROP_VIRTUAL_SCREEN ? "Virtual Screen" : "Virtual Dual Display";
    if (!MakeDialog(name, area) || !Fill(kind, name, area) || ui_manage_device(name) != 0) {
        // Each failing call reported itself; a half-made backdrop would only cover dialogs.
        ui_destroy_device(name);
    }
}

} // namespace

void _ui_install_backdrops() {
    _ui_set_backdrop_hook(MakeBackdrop);
}
