// The Label class's table: the defaults every Label starts from.
#include "ui/inputs/input_classes.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"

namespace {

const ui_attr_default kLabelDefaults[] = {
    {uiattr::kWidthGroup, 0},
    {uiattr::kHeightGroup, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kVisible, 1},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::kFontClass, 0},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kFontStyle, 0},
    {uiattr::kForegroundColor, 21},
    {uiattr::kBackgroundColor, 255},
    {uiattr::k_UserData, 0},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kRichText, 0},
    {uiattr::kBitmap, ui_default_empty_text},
    {uiattr::k_ImageFG, -1},
    {uiattr::k_ImageBG, -1},
    {uiattr::kNames, 0},
    {uiattr::kLabels, 0},
    {uiattr::kItemImage, 0},
    {uiattr::k_ItemImageFG, 0},
    {uiattr::k_ItemImageBG, 0},
    {uiattr::k_SelectedNames, 0},
    {uiattr::kSymbolNames, 0},
    {uiattr::kSymbolImages, 0},
    {uiattr::k_TokenStart, 60},
    {uiattr::k_TokenEnd, 62},
    {uiattr::kAlignment, 2},
    {uiattr::kWrap, 0},
    {uiattr::kTruncateLabel, 1},
    {uiattr::kColumns, 0},
    {uiattr::kMaxColumns, 0},
    {uiattr::kFocus, ui_default_empty_text},
    {uiattr::kButtonAlignment, 0},
    {uiattr::kResizeable, 0},
    {uiattr::kDecorated, 0},
    {uiattr::kMapped, 0},
    {uiattr::kUseStandardHeight, 1},
    {uiattr::kAlwaysAvailable, 1},
    {uiattr::kNoOpCommand, ui_default_empty_text},
    {uiattr::k_NoOpCommandID, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::k_HTMLID, ui_default_empty_text},
    {uiattr::k_HTMLAction, ui_default_empty_text},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_Font, 0},
    {uiattr::k_Highlight, 0},
    {uiattr::k_SelectedItems, 0},
    {uiattr::k_SelectedName, ui_default_empty_text},
    {uiattr::k_SelectedItem, 0},
    {UI_ATTR_NONE, 0},
};

} // namespace

int _ui_label_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    return _ui_krn_add_class_table(class_key, nullptr, kLabelDefaults, "_ui_label_get_methods");
}
