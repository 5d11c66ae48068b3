// The PHolder class's table: the defaults every PHolder starts from.
#include "ui/containers/container_classes.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"

namespace {

const ui_attr_default kPHolderDefaults[] = {
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::kVisible, 0},
    {uiattr::kMapped, 0},
    {uiattr::kFileName, ui_default_empty_text},
    {uiattr::kResName, ui_default_empty_text},
    {uiattr::kAutoCopy, 0},
    {uiattr::kUseOffsets, 0},
    {uiattr::kUseVisible, 0},
    {UI_ATTR_NONE, 0},
};

} // namespace

int _ui_pholder_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    return _ui_krn_add_class_table(class_key, nullptr, kPHolderDefaults, "_ui_pholder_get_methods");
}
