// The PushButton class's table: its own attributes and the defaults every PushButton starts from.
#include "ui/menus/menu_classes.h"

#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"

namespace {

// A Float default is stored through its address.
const double kUnsetFontSize = 0.0;

// Ids 600 to 775 belong to the class; the kernel keeps their names.
namespace push_button {
enum : int32_t {
    k_InCallback = 600,
};
} // namespace push_button

const ui_class_attr_name kPushButtonAttrNames[] = {
    {push_button::k_InCallback, "_InCallback"},
    {UI_ATTR_NONE, nullptr},
};

const ui_attr_default kPushButtonDefaults[] = {
    {uiattr::kWidthGroup, 0},
    {uiattr::kHeightGroup, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::kFontClass, 0},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kFontStyle, 0},
    {uiattr::kVisible, 1},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kRichText, 0},
    {uiattr::k_ImageFG, -1},
    {uiattr::k_ImageBG, -1},
    {uiattr::kModalOverride, 0},
    {uiattr::kSymbolNames, 0},
    {uiattr::kSymbolImages, 0},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    {uiattr::kButtonStyle, 1},
    {uiattr::kAlwaysAvailable, 0},
    {uiattr::kForegroundColor, 36},
    {uiattr::kBackgroundColor, 255},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::kAlignment, 0},
    {uiattr::kWrap, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kAccelerator, ui_default_empty_wide},
    {uiattr::kAcceleratorCode, 0},
    {uiattr::kActivateCommand, 0},
    {uiattr::k_ActivateCommandID, 0},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kSystemFunction, 0},
    {uiattr::kValidDragSite, 0},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kDragCursor, intptr_t("UI drag move cursor image")},
    {uiattr::kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {uiattr::kTruncateLabel, 1},
    {uiattr::k_BoldShadow, 0},
    {uiattr::kKeyboardInput, 2},
    {uiattr::kDefaultButtonAction, 0},
    {uiattr::kButtonAlignment, 551},
    {uiattr::kResizeable, 0},
    {uiattr::kMapped, 0},
    {uiattr::kUseStandardWidth, 2},
    {uiattr::k_KeyPressed, 0},
    {uiattr::kColumns, 0},
    {uiattr::kMaxColumns, 0},
    {uiattr::kExtActivateCommand, 0},
    {uiattr::k_ExtActivateCommandID, 0},
    {uiattr::k_TrailTagList, 0},
    {uiattr::k_HTMLID, 0},
    {uiattr::k_HTMLAction, 0},
    {uiattr::k_OverlayPlane, 0},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_StyleStates, 0},
    {uiattr::k_Font, 0},
    {uiattr::k_Highlight, 0},
    {push_button::k_InCallback, 0},
    {uiattr::k_ResizeHorz, 0},
    {uiattr::k_ResizeVert, 0},
    {uiattr::k_LastKeyPressed, 0},
    {uiattr::kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {UI_ATTR_NONE, 0},
};

} // namespace

int _ui_pushbtn_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    if (_ui_krn_add_class_table(class_key, kPushButtonAttrNames, kPushButtonDefaults,
                                "_ui_pushbtn_get_methods") != 0) {
        return -1;
    }
    // A press is a trail action: trails record and play it.
    static const int32_t kTrailActions[] = {UI_ACTIVATE_ACTION};
    return _ui_krn_add_trail_actions(class_key, kTrailActions, 1) == 0 ? 0 : -1;
}
