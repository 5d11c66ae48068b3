// The ScrollBar's context menu: which keys open it, and its opening.
#include "ui/events/keyboard/keyboard.h"
#include "ui/inputs/detail/scroll_bar.h"

namespace scroll_bar {

bool IsContextMenuKey(DBHandle, uint32_t key) {
    return ui_key_value(key) == UI_KEY_MENU;
}

void OpenContextMenu(DBHandle, uint32_t) {}

} // namespace scroll_bar
