// What placement, sizing and the dialog lists read alike of a dialog: handles held in attributes, the
// frame around the inner size, and the work area of the screen it was placed on.
#pragma once

#include "ui/containers/detail/dialog.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

namespace dialog_geometry {

inline bool Valid(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

// A handle kept in an attribute, the null handle when it is missing.
inline DBHandle Handle(DBHandle dialog, int attribute) {
    return DBHandle(uint32_t(_ui_attr_int_or(dialog, attribute, int32_t(DB_NULL_HANDLE))));
}

// The frame around the inner size; the list item strip counts with the bottom.
struct Decor {
    int left, top, right, bottom;
};

inline Decor DecorOf(DBHandle dialog) {
    return {dialog::Int(dialog, uiattr::k_LeftDecorDim), dialog::Int(dialog, uiattr::k_TopDecorDim),
            dialog::Int(dialog, uiattr::k_RightDecorDim),
            dialog::Int(dialog, uiattr::k_BottomDecorDim) + dialog::Int(dialog, uiattr::k_ListItemHeight)};
}

inline void StoreScreen(DBHandle dialog, const ui_monitor_rect& area) {
    dialog::Set(dialog, dialog::k_ScreenRectX, area.x);
    dialog::Set(dialog, dialog::k_ScreenRectY, area.y);
    dialog::Set(dialog, dialog::k_ScreenRectWidth, area.width);
    dialog::Set(dialog, dialog::k_ScreenRectHeight, area.height);
}

// The work area of the screen that holds the rectangle, and on which axes the rectangle lies in it.
inline void StoreScreenOf(DBHandle dialog, const ui_monitor_rect& rect) {
    ui_monitor_rect work{};
    _ui_get_comp_screen_rect(DB_NULL_HANDLE, &rect, nullptr, &work, nullptr, nullptr);
    StoreScreen(dialog, work);
    dialog::Set(dialog, dialog::k_InsideScreenHorz,
                rect.x >= work.x && rect.x + rect.width <= work.x + work.width ? 1 : 0);
    dialog::Set(dialog, dialog::k_InsideScreenVert,
                rect.y >= work.y && rect.y + rect.height <= work.y + work.height ? 1 : 0);
}

} // namespace dialog_geometry
