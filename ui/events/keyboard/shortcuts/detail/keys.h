// Small checks that the shortcut tables and the key processing share.
#pragma once

#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/class.h"
#include "ui/resources/db/db.h"

namespace ui_shortcut_detail {

inline int ClassIndex(DBHandle component) {
    const int id = _ui_krn_get_class_id(component);
    return id < 0 ? -1 : id & UI_CLASS_ID_MASK;
}

inline bool Valid(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

// A key with a key value or a character.
inline bool Named(uint32_t key) {
    return ui_key_value(key) != 0 || (key & 0xFFFF) != 0;
}

} // namespace ui_shortcut_detail
