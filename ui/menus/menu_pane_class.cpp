// The MenuPane class's table: its own attributes and the defaults every MenuPane starts from.
#include "ui/menus/menu_classes.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/msg/msg.h"

namespace {

// Ids 600 to 775 belong to the class; the kernel keeps their names.
namespace menu_pane {
enum : int32_t {
    k_MenuAnimated = 600,
    k_MenuAllowReplay = 601,
    k_MenuGalleryGrab = 602,
    kReuse = 603,
    k_MenuManaged = 604,
    k_MenuCommandRevnum = 616,
    k_MenuSavedGrab = 680,
    k_MenuFocus = 681,
    k_MenuFocusParent = 682,
    k_MenuFocusEmbedded = 683,
    k_MenuPosition = 696,
    k_MenuExcludeRect = 697,
    k_ItemHeight = 698,
    k_MenuModalOverrides = 699,
};
} // namespace menu_pane

const ui_class_attr_name kMenuPaneAttrNames[] = {
    {menu_pane::k_MenuAnimated, "_MenuAnimated"},
    {menu_pane::k_MenuAllowReplay, "_MenuAllowReplay"},
    {menu_pane::k_MenuGalleryGrab, "_MenuGalleryGrab"},
    {menu_pane::kReuse, "Reuse"},
    {menu_pane::k_MenuManaged, "_MenuManaged"},
    {menu_pane::k_MenuCommandRevnum, "_MenuCommandRevnum"},
    {menu_pane::k_MenuSavedGrab, "_MenuSavedGrab"},
    {menu_pane::k_MenuFocus, "_MenuFocus"},
    {menu_pane::k_MenuFocusParent, "_MenuFocusParent"},
    {menu_pane::k_MenuFocusEmbedded, "_MenuFocusEmbedded"},
    {menu_pane::k_MenuPosition, "_MenuPosition"},
    {menu_pane::k_MenuExcludeRect, "_MenuExcludeRect"},
    {menu_pane::k_ItemHeight, "_ItemHeight"},
    {menu_pane::k_MenuModalOverrides, "_MenuModalOverrides"},
    {UI_ATTR_NONE, nullptr},
};

const ui_attr_default kMenuPaneDefaults[] = {
    {menu_pane::k_MenuAnimated, 1},
    {menu_pane::k_MenuAllowReplay, 0},
    {menu_pane::k_MenuGalleryGrab, 0},
    {menu_pane::kReuse, 0},
    {menu_pane::k_MenuManaged, 0},
    {menu_pane::k_MenuCommandRevnum, -1},
    {menu_pane::k_MenuSavedGrab, 0},
    {menu_pane::k_MenuFocus, 0},
    {menu_pane::k_MenuFocusParent, 0},
    {menu_pane::k_MenuFocusEmbedded, 0},
    {menu_pane::k_MenuPosition, 0},
    {menu_pane::k_MenuExcludeRect, 0},
    {menu_pane::k_ItemHeight, 0},
    {menu_pane::k_MenuModalOverrides, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::kCursor, intptr_t("UI arrow cursor image")},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::k_MenuSensitive, 1},
    {uiattr::kVisible, 1},
    {uiattr::k_Shown, 1},
    {uiattr::kVisibleInMenubar, 1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_NakedWindow, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kRichText, 0},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::kButtonAlignment, 551},
    {uiattr::kSymbolNames, 0},
    {uiattr::kSymbolImages, 0},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    {uiattr::k_MenuSelection, -1},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::k_Managed, 0},
    {uiattr::k_Parent, ui_default_no_handle},
    {uiattr::k_LastParent, ui_default_no_handle},
    {uiattr::k_OverlayPlane, 1},
    {uiattr::kForegroundColor, 25},
    {uiattr::kBackgroundColor, 24},
    {uiattr::k_MenuActivateComp, ui_default_empty_text},
    {uiattr::k_Redraw, 1},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::k_ShortcutTable, 0},
    {uiattr::k_MenuPos, 0},
    {uiattr::k_CommandRevnum, -1},
    {uiattr::kUseCmdRevnum, 1},
    {uiattr::kPopupCBRegardless, 0},
    {uiattr::kAccelerator, ui_default_empty_wide},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::k_PopupAncestor, ui_default_no_handle},
    {uiattr::k_FocusFollowsPointer, 0},
    {uiattr::k_Rectangle, 0},
    {uiattr::k_Resizing, 0},
    {uiattr::k_Highlight, 0},
    {uiattr::kWrap, 0},
    {uiattr::k_VisibleLines, 1},
    {uiattr::k_MaxWidth, 0},
    {uiattr::k_MaxHeight, 0},
    {uiattr::kDecorated, 1},
    {uiattr::kMapped, 0},
    {uiattr::kScrollBarsWhenNeeded, 0},
    {uiattr::kVisibleRows, 8},
    {uiattr::k_VertScrollWidth, 0},
    {uiattr::k_VertScroll, -1},
    {uiattr::k_ListItemHeight, 0},
    {uiattr::kAllowMouseWheel, 0},
    {uiattr::kIdealWidth, -1},
    {uiattr::kIdealHeight, -1},
    {uiattr::kDropShadow, 1},
    {uiattr::kCmdUpdateMode, 0},
    {uiattr::kCmdUpdateOnOpen, 1},
    {uiattr::k_Closing, 1},
    {uiattr::kGalleryEventHandling, 0},
    {uiattr::kReplayDismissEvent, 0},
    {uiattr::kAutoFocus, 1},
    {uiattr::kAcceleratorCode, 18350080},
    {uiattr::k_Changed, 0},
    {UI_ATTR_NONE, 0},
};

} // namespace

int _ui_menu_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    if (_ui_krn_register_class_attrs(class_key, kMenuPaneAttrNames) != 0 ||
        _ui_create_class_record(class_key, kMenuPaneDefaults) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create class record", "_ui_menu_get_methods");
        return -1;
    }
    return 0;
}
