// The CascadeButton class's table: its own attributes and the defaults every CascadeButton starts from.
#include "ui/menus/menu_classes.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/msg/msg.h"

namespace {

// Ids 600 to 775 belong to the class; the kernel keeps their names.
namespace cascade_button {
enum : int32_t {
    k_CascadeAnimated = 600,
    k_CascadeAllowReplay = 601,
    k_CascadeGalleryGrab = 602,
    k_CascadeActivating = 603,
    k_CascadeButtonPressed = 604,
    k_CascadeForceOpen = 605,
    k_InCallback = 606,
    k_CascadeArrowSize = 616,
    k_CascadeArrowPart = 617,
    k_CascadeStatus = 618,
};
} // namespace cascade_button

const ui_class_attr_name kCascadeButtonAttrNames[] = {
    {cascade_button::k_CascadeAnimated, "_CascadeAnimated"},
    {cascade_button::k_CascadeAllowReplay, "_CascadeAllowReplay"},
    {cascade_button::k_CascadeGalleryGrab, "_CascadeGalleryGrab"},
    {cascade_button::k_CascadeActivating, "_CascadeActivating"},
    {cascade_button::k_CascadeButtonPressed, "_CascadeButtonPressed"},
    {cascade_button::k_CascadeForceOpen, "_CascadeForceOpen"},
    {cascade_button::k_InCallback, "_InCallback"},
    {cascade_button::k_CascadeArrowSize, "_CascadeArrowSize"},
    {cascade_button::k_CascadeArrowPart, "_CascadeArrowPart"},
    {cascade_button::k_CascadeStatus, "_CascadeStatus"},
    {UI_ATTR_NONE, nullptr},
};

const ui_attr_default kCascadeButtonDefaults[] = {
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::k_MenuSensitive, 1},
    {uiattr::kVisible, 1},
    {uiattr::k_Shown, 1},
    {uiattr::kCascadeSensitive, 2},
    {uiattr::kValidDropSite, 1},
    {uiattr::kDragCursor, intptr_t("UI drag move cursor image")},
    {uiattr::kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {uiattr::kButtonStyle, 1},
    {uiattr::kAutoHighlight, 1},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    {uiattr::kForegroundColor, 36},
    {uiattr::kBackgroundColor, 255},
    {uiattr::kButtonAlignment, 651},
    {uiattr::kTruncateLabel, 1},
    {uiattr::kOrientation, 1},
    {uiattr::kCascadeDirection, 5},
    {uiattr::kKeyboardInput, 1},
    {cascade_button::k_CascadeAnimated, 1},
    {uiattr::k_PopupMenuID, ui_default_no_handle},
    {uiattr::k_ChildMenuID, ui_default_no_handle},
    {uiattr::k_Font, 0},
    {uiattr::k_FocusItem, ui_default_no_handle},
    {uiattr::k_StylePartID, -1},
    {uiattr::k_ImageFG, -1},
    {uiattr::k_ImageBG, -1},
    {cascade_button::k_CascadeArrowSize, -1},
    {cascade_button::k_CascadeArrowPart, -1},
    {cascade_button::k_CascadeAllowReplay, 0},
    {cascade_button::k_CascadeGalleryGrab, 0},
    {cascade_button::k_CascadeActivating, 0},
    {cascade_button::k_CascadeButtonPressed, 0},
    {cascade_button::k_CascadeForceOpen, 0},
    {cascade_button::k_InCallback, 0},
    {cascade_button::k_CascadeStatus, 0},
    {uiattr::kWidthGroup, 0},
    {uiattr::kHeightGroup, 0},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::kStylePart, ui_default_empty_text},
    {uiattr::kFontClass, 0},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kFontStyle, 0},
    {uiattr::kFontSize, 0},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kRichText, 0},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::kUnselected_image, ui_default_empty_text},
    {uiattr::kSelected_image, ui_default_empty_text},
    {uiattr::kAlignment, 0},
    {uiattr::kLabelAlignment, 0},
    {uiattr::kWrap, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::kSymbolNames, 0},
    {uiattr::kSymbolImages, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kValidDragSite, 0},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kResizeable, 0},
    {uiattr::k_ChildMenu, ui_default_empty_text},
    {uiattr::kMapped, 0},
    {uiattr::k_BoldShadow, 0},
    {uiattr::kActivateCommand, ui_default_empty_text},
    {uiattr::k_ActivateCommandID, 0},
    {uiattr::kAllowActivate, 0},
    {uiattr::kAllowCheck, 0},
    {uiattr::kSet, 0},
    {uiattr::kUseStandardWidth, 0},
    {uiattr::kDefaultButtonAction, 0},
    {uiattr::kAllowMouseWheel, 0},
    {uiattr::kAutoOpen, 0},
    {uiattr::kMenuOpen, 0},
    {uiattr::kClickOpen, 0},
    {uiattr::k_KeyPressed, 0},
    {uiattr::kAccelerator, ui_default_empty_wide},
    {uiattr::kAcceleratorCode, 0},
    {uiattr::k_Closing, 0},
    {uiattr::kCascadeHelpText, ui_default_empty_wide},
    {uiattr::kDefaultHelpText, ui_default_empty_wide},
    {uiattr::kReplayDismissEvent, 0},
    {uiattr::kExtActivateCommand, ui_default_empty_text},
    {uiattr::k_ExtActivateCommandID, 0},
    {uiattr::k_TrailTagList, 0},
    {uiattr::kCascadeUpdateMode, 0},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachBottom, 0},
    {UI_ATTR_NONE, 0},
};

} // namespace

int _ui_cascadebtn_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods*,
                               ui_inst_methods*) {
    if (_ui_krn_register_class_attrs(class_key, kCascadeButtonAttrNames) != 0 ||
        _ui_create_class_record(class_key, kCascadeButtonDefaults) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create class record", "_ui_cascadebtn_get_methods");
        return -1;
    }
    return 0;
}
