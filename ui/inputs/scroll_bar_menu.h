// The ScrollBar's context menu: its ten entries with their labels from the toolkit's message file,
// their effects, and the seam through which a popup menu pane posts them.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>

inline constexpr int UI_SCROLLBAR_MENU_ENTRIES = 10;

struct ui_scrollbar_menu_entry {
    const char* name;        // ".ScrollBarHere" ... ".ScrollBarScroll2"
    bool separator;          // a horizontal Separator, no label
    std::u16string label;    // the message file's text, else the built-in label
    bool sensitive;          // "Scroll Here" is insensitive when a key opened the menu
};

// The entries for the bar's orientation, in their menu order.
void _ui_scrollbar_menu_entries(DBHandle bar, bool opened_by_key, ui_scrollbar_menu_entry* entries);
// Runs the effect of entry index (0-9) as its push button's ACTIVATE would; -1 for a separator or a
// bad index.
int _ui_scrollbar_menu_activate(DBHandle bar, int index);

// Posts the entries over the bar: at the pointer (key 0) or, opened by a key, at the thumb; 0 or -1.
using ui_scrollbar_menu_poster = int (*)(DBHandle bar, const ui_scrollbar_menu_entry* entries, int count,
                                         uint32_t key);
// Installs the poster (null: the menu does not open); the previous one is returned. The one installed
// at first posts a popup menu pane.
ui_scrollbar_menu_poster _ui_scrollbar_set_menu_poster(ui_scrollbar_menu_poster poster);
// The poster that shows the entries in the bar's own menu pane or in its application PopupMenu.
ui_scrollbar_menu_poster _ui_scrollbar_menu_pane_poster();
