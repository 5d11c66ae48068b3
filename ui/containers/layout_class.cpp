// The Layout class's table: its own attributes and the defaults every Layout starts from.
#include "ui/containers/container_classes.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"

namespace {

// Ids 600 to 775 belong to the class; the kernel keeps their names.
namespace layout {
enum : int32_t {
    kReuse = 600,
    k_InChildResize = 601,
    k_HaveChildResized = 602,
    k_WasResized = 603,
    k_LayoutAnimated = 604,
    k_LayoutBorderOffset = 616,
    k_LabelOffset = 617,
    k_LayoutAnimationData = 680,
};
} // namespace layout

const ui_class_attr_name kLayoutAttrNames[] = {
    {layout::kReuse, "Reuse"},
    {layout::k_InChildResize, "_InChildResize"},
    {layout::k_HaveChildResized, "_HaveChildResized"},
    {layout::k_WasResized, "_WasResized"},
    {layout::k_LayoutAnimated, "_LayoutAnimated"},
    {layout::k_LayoutBorderOffset, "_LayoutBorderOffset"},
    {layout::k_LabelOffset, "_LabelOffset"},
    {layout::k_LayoutAnimationData, "_LayoutAnimationData"},
    {UI_ATTR_NONE, nullptr},
};

const ui_attr_default kLayoutDefaults[] = {
    {layout::kReuse, 0},
    {layout::k_InChildResize, 0},
    {layout::k_HaveChildResized, 0},
    {layout::k_WasResized, 0},
    {layout::k_LayoutAnimated, 0},
    {layout::k_LayoutBorderOffset, 2},
    {layout::k_LabelOffset, 0},
    {layout::k_LayoutAnimationData, 0},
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
    {uiattr::kUseOffsets, 1},
    {uiattr::kRememberSize, 0},
    {uiattr::kVisible, 1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::kLayout, 0},
    {uiattr::kGridFixedRows, 0},
    {uiattr::kGridFixedColumns, 0},
    {uiattr::kDecorated, 0},
    {uiattr::kDecoratedStyle, 0},
    {uiattr::kAlignment, 0},
    {uiattr::kSystemFunction, 0},
    {uiattr::kStyleAware, 0},
    {uiattr::k_StylePartID, -1},
    {uiattr::k_DisplayFlags, 0},
    {uiattr::k_Font, 0},
    {uiattr::kRichText, 0},
    {uiattr::k_LeftDecorDim, 0},
    {uiattr::k_TopDecorDim, 0},
    {uiattr::k_RightDecorDim, 0},
    {uiattr::k_BottomDecorDim, 0},
    {uiattr::kVisibleRows, 1},
    {uiattr::kResizeable, 0},
    {uiattr::kForegroundColor, 21},
    {uiattr::kBackgroundColor, 255},
    {uiattr::kAutoFocus, 1},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::kValidDropSite, 1},
    {uiattr::kScrollBarsWhenNeeded, 1},
    {uiattr::kScrollBarPosition, 9},
    {uiattr::k_Redraw, 1},
    {uiattr::kMapped, 1},
    {uiattr::kButtonAlignment, 551},
    {uiattr::k_Managed, 0},
    {uiattr::kCollapsable, 1},
    {uiattr::kColumns, 0},
    {uiattr::kMinColumns, 0},
    {uiattr::kRows, 0},
    {uiattr::kMinRows, 0},
    {uiattr::kUseStandardHeight, 0},
    {uiattr::k_MenuSelection, -1},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    // Application attributes of the class; its table gives no default (a page's title is its Label).
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::kHelpText, ui_default_empty_wide},
    {UI_ATTR_NONE, 0},
};

} // namespace

int _ui_layout_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    return _ui_krn_add_class_table(class_key, kLayoutAttrNames, kLayoutDefaults, "_ui_layout_get_methods");
}
