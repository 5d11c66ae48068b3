// Small helpers the Tree's operation files share.
#pragma once

#include "ui/kernel/action_list.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/manager/message_refs.h"
#include "ui/trees/tree.h"

#include <string>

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
// The catalogue's text of a label or help-text message id, copied at once (the catalogue's answer is
// overwritten by the next look-up); false after the message when the id has no text.
inline bool tree_message_text(DBHandle tree, intptr_t id, std::u16string* text) {
    const char16_t* found = id != 0 ? _ui_translate_text(int32_t(id), 0) : nullptr;
    if (found == nullptr || found[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot find message id %08x whilst modifying component: %s",
                      unsigned(id), tree_path(tree));
        return false;
    }
    *text = found;
    return true;
}

// While the Tree is the drop target and its redraw is on, a change that may paint over the desktop's
// drag outline draws the outline again before and after.
bool tree_outline_guard(DBHandle tree);
void tree_redraw_outline();
