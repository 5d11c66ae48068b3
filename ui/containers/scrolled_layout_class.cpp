// The ScrolledLayout class's table: its own attributes and the defaults every ScrolledLayout starts from.
#include "ui/containers/container_classes.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"

namespace {

// Ids 600 to 775 belong to the class; the kernel keeps their names.
namespace scrolled_layout {
enum : int32_t {
    kReuse = 600,
    k_TemplateCount = 616,
    k_TemplateMenuCount = 617,
    k_DragX = 618,
    k_DragY = 619,
    k_DragTimer = 680,
};
} // namespace scrolled_layout

const ui_class_attr_name kScrolledLayoutAttrNames[] = {
    {scrolled_layout::kReuse, "Reuse"},
    {scrolled_layout::k_TemplateCount, "_TemplateCount"},
    {scrolled_layout::k_TemplateMenuCount, "_TemplateMenuCount"},
    {scrolled_layout::k_DragX, "_DragX"},
    {scrolled_layout::k_DragY, "_DragY"},
    {scrolled_layout::k_DragTimer, "_DragTimer"},
    {UI_ATTR_NONE, nullptr},
};

const ui_attr_default kScrolledLayoutDefaults[] = {
    {scrolled_layout::kReuse, 0},
    {scrolled_layout::k_TemplateCount, 0},
    {scrolled_layout::k_TemplateMenuCount, 0},
    {scrolled_layout::k_DragX, -1},
    {scrolled_layout::k_DragY, -1},
    {scrolled_layout::k_DragTimer, 0},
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
    {uiattr::kVisible, 1},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::kLayout, 0},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_LeftDecorDim, 0},
    {uiattr::k_TopDecorDim, 0},
    {uiattr::k_RightDecorDim, 0},
    {uiattr::k_BottomDecorDim, 0},
    {uiattr::kNames, 0},
    {uiattr::kVisibleRows, 1},
    {uiattr::kResizeable, 0},
    {uiattr::k_Redraw, 1},
    {uiattr::k_MenuNames, 0},
    {uiattr::kBackgroundColor, 20},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::k_HorzScroll, -1},
    {uiattr::k_VertScroll, -1},
    {uiattr::kDecorated, 1},
    {uiattr::k_SelectedItems, 0},
    {uiattr::kScrollBarsWhenNeeded, 1},
    {uiattr::kFixedWidth, 1},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kScrollBarPosition, 9},
    {uiattr::kSizingTemplate, ui_default_empty_text},
    {uiattr::kMapped, 0},
    {uiattr::kAllowMouseWheel, 1},
    {uiattr::kUseTemplates, 1},
    {uiattr::kMouseInput, 1},
    {UI_ATTR_NONE, 0},
};

} // namespace

int _ui_scrlayout_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    return _ui_krn_add_class_table(class_key, kScrolledLayoutAttrNames, kScrolledLayoutDefaults,
                                   "_ui_scrlayout_get_methods");
}
