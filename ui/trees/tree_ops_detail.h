// Small helpers the Tree's operation files share.
#pragma once

#include "ui/kernel/action_list.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/trees/tree.h"

inline bool tree_text_empty(const char* s) {
    return s == nullptr || s[0] == '\0';
}
inline bool tree_realized(const TreeData* data) {
    return data != nullptr && data->graph != nullptr && data->graph->native_window != nullptr;
}
// The attribute window exists and shows at least one column.
inline bool tree_attr_window_shown(TreeData* data) {
    return (data->layout_flags & kTreeAttrWindow) != 0 && _ui_tree_has_visible_columns(data) != 0;
}
inline const char* tree_path(DBHandle tree) {
    return _ui_msg_component_path(tree);
}
// Rectangle inquiries of a Tree that is not managed answer zeros: true when that was the answer.
inline bool tree_rect_unmanaged(DBHandle tree, int32_t* rect) {
    if (rect == nullptr) {
        return true;
    }
    if (_ui_krn_is_managed(tree) != 0) {
        return false;
    }
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    return true;
}
