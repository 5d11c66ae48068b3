/*
 * Holds the fixed table that ties each built-in class id to its name and the function supplying
 * its methods, and installs those functions in the kernel. The compiler checks that a row's
 * position equals its id, which lets the lookup index the table directly. Installation walks the
 * same table and fills only the class setups that are still empty, then does the same for the one
 * setup shared by application classes.
 */
#include "ui/classes/builtin_classes.h"

#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/container_classes.h"
#include "ui/containers/user_defined.h"
#include "ui/inputs/input_classes.h"
#include "ui/kernel/class.h"
#include "ui/lists/list_class.h"
#include "ui/lists/table_class.h"
#include "ui/menus/menu_classes.h"
#include "ui/surfaces/browser_window.h"
#include "ui/surfaces/drawing_area.h"
#include "ui/surfaces/shadow.h"
#include "ui/surfaces/gif_window.h"
#include "ui/surfaces/html_window.h"
#include "ui/surfaces/naked_window.h"
#include "ui/surfaces/zgl_window.h"
#include "ui/trees/tree.h"

namespace {

// A new class needs its row at the position of its id. A null get_methods, as for ExternalFile and
// SubGrid, keeps the name available to lookups but installs nothing. StdButton uses the push
// button's methods under its own id.
constexpr ui_builtin_class_row kRows[UI_BUILTIN_CLASS_COUNT] = {
    {UI_CLASS_DESKTOP, "UI Desktop", _ui_desktop_get_methods},
    {UI_CLASS_BROWSER_WINDOW, "BrowserWindow", _ui_browserwin_get_methods},
    {UI_CLASS_CASCADE_BUTTON, "CascadeButton", _ui_cascadebtn_get_methods},
    {UI_CLASS_CHECK_BUTTON, "CheckButton", _ui_checkbtn_get_methods},
    {UI_CLASS_DIALOG, "Dialog", _ui_dialog_get_methods},
    {UI_CLASS_DRAWING_AREA, "DrawingArea", _ui_drawarea_get_methods},
    {UI_CLASS_FLYOUT_BUTTON, "FlyOutButton", _ui_flyout_get_methods},
    {UI_CLASS_GIF_WINDOW, "GifWindow", _ui_gifwin_get_methods},
    {UI_CLASS_HTML_WINDOW, "HTMLWindow", _ui_htmlwin_get_methods},
    {UI_CLASS_INPUT_PANEL, "InputPanel", _ui_input_get_methods},
    {UI_CLASS_LABEL, "Label", _ui_label_get_methods},
    {UI_CLASS_LAYOUT, "Layout", _ui_layout_get_methods},
    {UI_CLASS_LIST, "List", _ui_list_get_methods},
    {UI_CLASS_MENU_BAR, "MenuBar", _ui_menubar_get_methods},
    {UI_CLASS_MENU_PANE, "MenuPane", _ui_menu_get_methods},
    {UI_CLASS_NAKED_WINDOW, "NakedWindow", _ui_nakedwin_get_methods},
    {UI_CLASS_OPTION_MENU, "OptionMenu", _ui_option_get_methods},
    {UI_CLASS_ZGL_WINDOW, "ZGLWindow", _ui_zglwin_get_methods},
    {UI_CLASS_PHOLDER, "PHolder", _ui_pholder_get_methods},
    {UI_CLASS_PROGRESS_BAR, "ProgressBar", _ui_progressbar_get_methods},
    {UI_CLASS_PUSH_BUTTON, "PushButton", _ui_pushbtn_get_methods},
    {UI_CLASS_RADIO_GROUP, "RadioGroup", _ui_radio_get_methods},
    {UI_CLASS_SASH, "Sash", _ui_sash_get_methods},
    {UI_CLASS_SCROLL_BAR, "ScrollBar", _ui_scrollbar_get_methods},
    {UI_CLASS_SCROLLED_LAYOUT, "ScrolledLayout", _ui_scrlayout_get_methods},
    {UI_CLASS_SEPARATOR, "Separator", _ui_separator_get_methods},
    {UI_CLASS_SHADOW, "Shadow", _ui_shadow_get_methods},
    {UI_CLASS_SLIDER, "Slider", _ui_slider_get_methods},
    {UI_CLASS_SPIN_BOX, "SpinBox", _ui_spinbox_get_methods},
    {UI_CLASS_STD_BUTTON, "StdButton", _ui_pushbtn_get_methods},
    {UI_CLASS_TAB, "Tab", _ui_tab_get_methods},
    {UI_CLASS_TABLE, "Table", _ui_table_get_methods},
    {UI_CLASS_TEXT_AREA, "TextArea", _ui_textarea_get_methods},
    {UI_CLASS_THUMB_WHEEL, "ThumbWheel", _ui_thumbwheel_get_methods},
    {UI_CLASS_TOOL_BAR, "ToolBar", _ui_toolbar_get_methods},
    {UI_CLASS_DOCK, "Dock", _ui_dock_get_methods},
    {UI_CLASS_TREE, "Tree", _ui_tree_get_methods},
    {UI_CLASS_EXTERNAL_FILE, "ExternalFile", nullptr},
    {UI_CLASS_SUB_GRID, "SubGrid", nullptr},
};

// The table is indexed by class id; a row out of place would install a class under another's id.
constexpr bool RowsInOrder() {
    for (int i = 0; i < UI_BUILTIN_CLASS_COUNT; ++i) {
        // This also catches a missing row: the array's size is fixed, so an absent last row would
        // be zero-filled, and its id 0 would not match its position.
        if (kRows[i].class_id != i) {
            return false;
        }
    }
    return true;
}
static_assert(RowsInOrder(), "built-in class rows must stand in class-id order");

} // namespace

// Gives null for an id outside the table, including negative ones. The row is static, so callers
// may keep the pointer but must not free it.
const ui_builtin_class_row* ui_builtin_class_row_of(int class_id) {
    return class_id >= 0 && class_id < UI_BUILTIN_CLASS_COUNT ? &kRows[class_id] : nullptr;
}

int ui_install_builtin_classes() {
    int installed = 0;
    for (const ui_builtin_class_row& row : kRows) {
        // A class that already has a setup keeps it and is not counted, so a setup made before
        // this call is not overwritten.
        if (row.get_methods != nullptr && _ui_krn_get_class_setup(row.class_id) == nullptr) {
            _ui_krn_set_class_setup(row.class_id, row.get_methods);
            ++installed;
        }
    }
    // The classes that applications register share the UserDefined methods.
    if (_ui_krn_get_class_setup(UI_USER_CLASS_SETUP) == nullptr) {
        _ui_krn_set_class_setup(UI_USER_CLASS_SETUP, _ui_userdef_get_methods);
    }
    // Counts only the rows installed from the table by this call; the shared setup for application
    // classes is left out.
    return installed;
}
