/*
 * Sizes and places what a dialog holds outside its grid: a menu bar on top and a band of standard
 * buttons behind a separator. _ui_adjust_dialog does this in two passes: measuring enlarges the
 * dialog's size attributes, placing moves the components and shrinks the caller's rectangle to the
 * room left for the grid. Both passes read the button count and menu bar mark that
 * _ui_count_std_buttons stores, so the counting has to come first; it also makes or removes the
 * separator. The passes share their state through attributes of the dialog, while the common
 * button width is kept on the device.
 */
#include "ui/containers/dialog_buttons.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/containers/detail/dialog.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using dialog::Int;
using dialog::Set;

const char* Path(DBHandle component) {
    return _ui_msg_component_path(component);
}

// A negative id from the kernel is passed on as it is, so that _ui_count_std_buttons can still see
// the failure; masking it could make it look like a class.
int ClassOf(DBHandle component) {
    const int id = _ui_krn_get_class_id(component);
    return id < 0 ? id : (id & UI_CLASS_ID_MASK);
}

// The dialog's children without its popups; false when they cannot be listed.
bool Children(DBHandle dialog, std::vector<DBHandle>* out) {
    // The kernel hands over the list and this function gives it back with freemem once the handles
    // are copied. The handles are appended to out, so callers pass an empty vector.
    DBHandle* list = nullptr;
    const int count = _ui_krn_build_child_list(dialog, &list);
    if (count < 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (_ui_krn_get_popup_ancestor(list[i]) != list[i]) {
            out->push_back(list[i]);
        }
    }
    if (list != nullptr) {
        freemem(list);
    }
    return true;
}

DBHandle FirstOfClass(const std::vector<DBHandle>& children, int class_id) {
    for (const DBHandle child : children) {
        if (ClassOf(child) == class_id) {
            return child;
        }
    }
    return DB_NULL_HANDLE;
}

// The condition is written out again in _ui_count_std_buttons and the two must stay in step: the
// stored count is the n for which rows are computed and places are handed out.
bool BandButton(DBHandle child) {
    return ClassOf(child) == UI_CLASS_STD_BUTTON && _ui_krn_comp_in_grid(child) != 1;
}

const char* SeparatorName(DBHandle dialog) {
    return dialog::Text(dialog, dialog::k_StdSeparator);
}

DBHandle Separator(DBHandle dialog, const std::vector<DBHandle>& children) {
    const char* name = SeparatorName(dialog);
    if (name == nullptr || name[0] == '\0') {
        return DB_NULL_HANDLE;
    }
    for (const DBHandle child : children) {
        const char* child_name = db_key_name(child);
        if (child_name != nullptr && std::strcmp(child_name, name) == 0) {
            return child;
        }
    }
    return DB_NULL_HANDLE;
}

// Resizes the component through the kernel: ids _X, _Y, _Width, _Height with their values, ended by
// 0; what is not given stays as it is.
int set_position(DBHandle component, ...) {
    int32_t rect[4] = {Int(component, uiattr::k_X), Int(component, uiattr::k_Y),
                       Int(component, uiattr::k_Width), Int(component, uiattr::k_Height)};
    va_list list;
    va_start(list, component);
    // The list is read in pairs, and a 0 ends it only where an id is expected, so a value of 0,
    // such as an X at the left edge, does not cut it short. Ids and values have to arrive as int,
    // since va_arg reads them so.
    for (int id = va_arg(list, int); id != 0; id = va_arg(list, int)) {
        const int value = va_arg(list, int);
        // Whatever is not X, Y or Width lands in the height slot, so no other id may be passed.
        const int slot = id == uiattr::k_X ? 0 : id == uiattr::k_Y ? 1 : id == uiattr::k_Width ? 2 : 3;
        rect[slot] = value;
    }
    va_end(list);
    if (!db_key_is_valid(component)) {
        _ui_msg_error(UI_MSG_INTERNAL, "set_position - Error occurred for component: %s", Path(component));
        return -1;
    }
    return _ui_krn_resize(component, rect[0], rect[1], rect[2], rect[3]) < 0 ? -1 : 0;
}

struct Cell {
    int32_t width = 0;
    int32_t height = 0;
    DBHandle separator = DB_NULL_HANDLE;
};

// The cell of one standard button: the shared width and the first button's height, both widened by
// the separator's thickness across the band (a missing separator counts as 0).
Cell get_button_size(DBHandle dialog, const std::vector<DBHandle>& children, bool vertical) {
    Cell cell;
    cell.separator = Separator(dialog, children);
    const auto first_button = std::find_if(children.begin(), children.end(), BandButton);
    const DBHandle first = first_button != children.end() ? *first_button : DB_NULL_HANDLE;
    // Proposing 0 reads the shared width without raising a recorded one. With a shared width of
    // 80, a first button 24 high and a horizontal separator 2 high, the cell comes to 82 by 26.
    cell.width = _ui_dialog_group_width(dialog, UI_STD_BUTTON_GROUP, 0);
    cell.height = first != DB_NULL_HANDLE ? Int(first, uiattr::k_Height) : 0;
    // An unmeasured separator has a negative size, which max turns into 0. In a vertical band the
    // separator stands upright, so its width is its thickness.
    const int32_t thickness =
        cell.separator == DB_NULL_HANDLE
            ? 0
            : std::max(0, Int(cell.separator, vertical ? uiattr::k_Width : uiattr::k_Height));
    cell.width += thickness;
    cell.height += thickness;
    return cell;
}

// How many buttons go into one row (column) of the room, and how many rows (columns) that makes.
void Share(int n, int room, int cell, int* per_line, int* lines) {
    // With 5 buttons, a room of 300 and a cell of 82, k is 3, so three go into a line and (5 + 2)
    // / 3 gives 2 lines. A room from 0 to just under one cell gives k = 0 and one button per line.
    // The cell must be at least 1, which BandOf checks, and n at least 1, which _ui_adjust_dialog
    // checks; a 0 in either would lead to a division by zero.
    const int k = room / cell;
    *per_line = k == 0 ? 1 : std::min(n, k);
    *lines = (n + *per_line - 1) / *per_line;
}

// The dialog's children and the button cell of a band; false after the band's messages when there
// are no children or the cell has no size across the band.
bool BandOf(DBHandle dialog, const char* function, bool vertical, std::vector<DBHandle>* children, Cell* cell) {
    if (!Children(dialog, children) || children->empty()) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Error counting children of dialog: %s", function, Path(dialog));
        return false;
    }
    *cell = get_button_size(dialog, *children, vertical);
    // The side tested is the one Share divides by: the width for rows, the height for columns.
    if ((vertical ? cell->height : cell->width) < 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "calc_dimensions - Negative or zero button size");
        _ui_msg_error(UI_MSG_INTERNAL, "%s - unable to size dialog for buttons", function);
        return false;
    }
    return true;
}

// Places the first n band buttons in child order at place(index); false when one could not be placed.
template <typename Place>
bool PlaceButtons(const std::vector<DBHandle>& children, int n, Place place) {
    // This is both the number of buttons done and the index given to place, so other children in
    // between do not leave holes in the band.
    int placed = 0;
    for (const DBHandle child : children) {
        if (placed == n) {
            break;
        }
        if (!BandButton(child)) {
            continue;
        }
        const auto [x, y] = place(placed++);
        // Width and height are left out, so the button keeps its own size inside the larger cell.
        // The first failure ends the loop with the earlier buttons already moved.
        if (set_position(child, uiattr::k_X, x, uiattr::k_Y, y, 0) != 0) {
            return false;
        }
    }
    return true;
}

// The left of a cell centred in slot `slot` of `slots` equal shares of `extent` from `origin`.
int32_t Centred(int32_t origin, int32_t extent, int slot, int slots, int32_t cell) {
    // Adding slots before the division by 2 * slots rounds the share's centre to the nearest whole
    // number. For origin 0, extent 300, slot 1 of 3 and a cell of 82 that is 903 / 6 = 150, less
    // 41, so 109. The product is formed in 64 bits so that a large extent does not overflow it.
    return origin + int32_t((int64_t(extent) * (2 * slot + 1) + slots) / (2 * slots)) - (cell + 1) / 2;
}

int Failed(const char* function, DBHandle dialog) {
    _ui_msg_error(UI_MSG_INTERNAL, "%s - Error occurred for dialog: %s", function, Path(dialog));
    return -1;
}

// Lays the band out in rows below the grid. Measuring adds the band to the dialog's attributes and
// leaves the rectangle alone; placing cuts it off the rectangle's bottom. Measuring twice without
// measuring the content again in between would count the band twice.
int arrange_horizontally(DBHandle dialog, int n, int mode, ui_krn_rect* r) {
    static const char* const kName = "arrange_horizontally";
    std::vector<DBHandle> children;
    Cell cell;
    if (!BandOf(dialog, kName, false, &children, &cell)) {
        return -1;
    }
    const int32_t sh = cell.separator == DB_NULL_HANDLE ? 0 : std::max(0, Int(cell.separator, uiattr::k_Height));
    int per_row = 0;
    int rows = 0;
    Share(n, r->width - sh, cell.width, &per_row, &rows);
    // One cell more than the rows leaves half a cell above the first row and below the last. With
    // 2 rows, a cell height of 26 and a separator of 2 the band is 3 * 26 - 2 = 76: buttons 24
    // high start at 13 and 39, and 13 remain below them.
    const int32_t band = (rows + 1) * cell.height - sh;
    if (mode == UI_ADJUST_MEASURE) {
        Set(dialog, uiattr::k_MinWidth, std::max(Int(dialog, uiattr::k_MinWidth), per_row * cell.width + sh));
        Set(dialog, uiattr::k_MinHeight, Int(dialog, uiattr::k_MinHeight) + band);
        Set(dialog, uiattr::k_Height, Int(dialog, uiattr::k_Height) + band);
        return 0;
    }
    r->height -= band;
    const int32_t y0 = r->y + r->height;
    if (cell.separator != DB_NULL_HANDLE &&
        set_position(cell.separator, uiattr::k_X, r->x, uiattr::k_Y, y0, uiattr::k_Width, r->width, 0) != 0) {
        return Failed(kName, dialog);
    }
    // Rows a cell apart from half a cell below the separator, each button centred in its share.
    const bool placed = PlaceButtons(children, n, [&](int index) {
        // A row is filled from left to right before the next begins: with 3 per row, index 4 is
        // column 1 of row 1. A last row that is not full keeps the same columns.
        return std::pair{Centred(r->x, r->width, index % per_row, per_row, cell.width),
                         y0 + (cell.height + 1) / 2 + (index / per_row) * cell.height};
    });
    return placed ? 0 : Failed(kName, dialog);
}

// The counterpart of arrange_horizontally for a band to the right of the grid: the room is the
// height, further columns add to the width, and the band is cut off the rectangle's right side.
int arrange_vertically(DBHandle dialog, int n, int mode, ui_krn_rect* r) {
    static const char* const kName = "arrange_vertically";
    std::vector<DBHandle> children;
    Cell cell;
    if (!BandOf(dialog, kName, true, &children, &cell)) {
        return -1;
    }
    const int32_t sw = cell.separator == DB_NULL_HANDLE ? 0 : std::max(0, Int(cell.separator, uiattr::k_Width));
    int per_column = 0;
    int columns = 0;
    Share(n, r->height - sw, cell.height, &per_column, &columns);
    const int32_t band = cell.width * columns + sw;
    if (mode == UI_ADJUST_MEASURE) {
        Set(dialog, uiattr::k_MinHeight,
            std::max(Int(dialog, uiattr::k_MinHeight), per_column * cell.height + sw));
        Set(dialog, uiattr::k_MinWidth, Int(dialog, uiattr::k_MinWidth) + band);
        Set(dialog, uiattr::k_Width, Int(dialog, uiattr::k_Width) + band);
        return 0;
    }
    r->width -= band;
    const int32_t x0 = r->x + r->width;
    if (cell.separator != DB_NULL_HANDLE &&
        set_position(cell.separator, uiattr::k_X, x0, uiattr::k_Y, r->y, uiattr::k_Height, r->height, 0) != 0) {
        return Failed(kName, dialog);
    }
    const bool placed = PlaceButtons(children, n, [&](int index) {
        // A column is filled from top to bottom before the next begins: with 3 per column, index 4
        // is place 1 of column 1.
        return std::pair{Centred(x0 + sw, band, index / per_column, columns, cell.width),
                         r->y + sw + (index % per_column) * cell.height};
    });
    return placed ? 0 : Failed(kName, dialog);
}

// Called while _MenubarOffset is not 0. Measuring adds the bar to the dialog's size and minimum;
// placing resizes the bar and takes its height off the rectangle. An invisible bar changes nothing
// and is no error.
int position_menubar(DBHandle dialog, int mode, ui_krn_rect* r) {
    static const char* const kName = "position_menubar";
    std::vector<DBHandle> children;
    if (!Children(dialog, &children)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Error counting children of dialog: %s", kName, Path(dialog));
        return -1;
    }
    const DBHandle bar = FirstOfClass(children, UI_CLASS_MENU_BAR);
    if (bar == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - couldn't find menubar", kName);
        return -1;
    }
    if (_ui_attr_int_or(bar, uiattr::kVisible, 1) == 0) {
        return 0;
    }
    int32_t height = 0;
    if (mode == UI_ADJUST_PLACE) {
        // The bar settles its own height; it is offered the one measured for it.
        if (_ui_krn_resize(bar, r->x, r->y, r->width, std::max(0, Int(bar, uiattr::k_Height))) < 0) {
            return -1;
        }
        height = std::max(0, Int(bar, uiattr::k_Height));
        r->height -= height;
    } else if (mode == UI_ADJUST_MEASURE) {
        // The proposal starts from the bar's natural size; its allow_resize may change the height.
        ui_krn_size size{r->width, Int(bar, uiattr::k_Height)};
        ui_krn_size natural{-1, -1};
        ui_krn_size minimum{UI_UNPLACED, UI_UNPLACED};
        if (_ui_krn_get_size(bar, &natural, &minimum) == 0) {
            size.height = natural.height;
            Set(bar, uiattr::k_MinWidth, minimum.width);
            Set(bar, uiattr::k_MinHeight, minimum.height);
        }
        _ui_krn_allow_resize(bar, &size);
        height = std::max(0, size.height);
        Set(bar, uiattr::k_Height, height);
        const int32_t min_height = Int(dialog, uiattr::k_MinHeight) + std::max(0, Int(bar, uiattr::k_MinHeight));
        Set(dialog, uiattr::k_MinWidth, std::max(Int(dialog, uiattr::k_MinWidth), Int(bar, uiattr::k_MinWidth)));
        Set(dialog, uiattr::k_MinHeight, min_height);
        // The content grows when the minimum asks for it. With a content height of 60, a content
        // minimum of 90 and a bar of 20 with a minimum of 20, min_height is 110, so the content
        // becomes 90 and the dialog 110.
        r->height = std::max(r->height, min_height - height);
        Set(dialog, uiattr::k_Height, r->height + height);
    }
    // From here on the attribute holds the bar's height instead of the mark 1 from
    // _ui_count_std_buttons. A measured height of 0 makes _ui_adjust_dialog skip the bar when
    // placing.
    Set(dialog, dialog::k_MenubarOffset, height);
    r->y += height;
    return 0;
}

// Outside the grid nobody else asks the band's buttons and separator for their natural size.
void MeasureBand(DBHandle dialog) {
    std::vector<DBHandle> children;
    if (!Children(dialog, &children)) {
        return;
    }
    const DBHandle separator = Separator(dialog, children);
    for (const DBHandle child : children) {
        // The separator's thickness is asked once; its length is the band's.
        const bool unmeasured_separator = child == separator && Int(child, uiattr::k_Height) < 0;
        if (!unmeasured_separator && !BandButton(child)) {
            continue;
        }
        ui_krn_size size{-1, -1};
        ui_krn_size minimum{UI_UNPLACED, UI_UNPLACED};
        if (_ui_krn_get_size(child, &size, &minimum) == 0) {
            Set(child, uiattr::k_Width, size.width);
            Set(child, uiattr::k_Height, size.height);
        }
    }
}

int32_t Group(DBHandle component, int groups_attribute, int32_t key, int32_t proposed) {
    const DBHandle device = db_key_is_valid(component) ? _ui_krn_get_device(component) : DB_NULL_HANDLE;
    if (device == DB_NULL_HANDLE || !db_key_is_valid(device)) {
        return proposed;
    }
    int32_t* pairs = nullptr;
    const int count = _ui_attr_retrieve(device, groups_attribute, &pairs);
    std::vector<int32_t> kept;
    // The attribute is a flat array of keys and values in turn. Changes are made in a copy, which
    // is then stored whole.
    if (pairs != nullptr && count > 0) {
        kept.assign(pairs, pairs + count);
    }
    for (size_t i = 0; i + 1 < kept.size(); i += 2) {
        if (kept[i] == key) {
            // With 70 stored, a proposal of 80 stores and returns 80; a later 60 gets 80 back and
            // writes nothing.
            if (kept[i + 1] < proposed) {
                kept[i + 1] = proposed;
                _ui_attr_modify(device, groups_attribute, intptr_t(kept.data()), int(kept.size()));
            }
            return kept[i + 1];
        }
    }
    kept.push_back(key);
    kept.push_back(proposed);
    _ui_attr_modify(device, groups_attribute, intptr_t(kept.data()), int(kept.size()));
    return proposed;
}

} // namespace

int32_t _ui_dialog_group_width(DBHandle component, int32_t key, int32_t proposed) {
    return Group(component, dialog::k_DialogGroupWidths, key, proposed);
}

int32_t _ui_dialog_group_height(DBHandle component, int32_t key, int32_t proposed) {
    return Group(component, dialog::k_DialogGroupHeights, key, proposed);
}

// Nothing is stored until the loop has seen the children through, so a failure there leaves the
// earlier count and mark alone. The count is stored before the separator is made or removed; a
// failure at that last step returns -1 with the new count already in place.
int _ui_count_std_buttons(DBHandle dialog) {
    static const char* const kName = "_ui_count_std_buttons";
    std::vector<DBHandle> children;
    if (!Children(dialog, &children)) {
        return -1;
    }
    int count = 0;
    DBHandle bar = DB_NULL_HANDLE;
    for (const DBHandle child : children) {
        const int id = ClassOf(child);
        if (id < 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - NULL child component type", kName);
            return -1;
        }
        if (id == UI_CLASS_STD_BUTTON) {
            // One that the grid places is the grid's, as a menu bar in the grid is.
            count += _ui_krn_comp_in_grid(child) == 1 ? 0 : 1;
        } else if (id == UI_CLASS_MENU_BAR) {
            if (bar != DB_NULL_HANDLE) {
                _ui_msg_error(UI_MSG_APPLICATION, "Duplicate Menubar found for dialog %s", Path(dialog));
                return -1;
            }
            bar = child;
        }
    }
    // The value 1 merely marks that there is a bar to lay out; position_menubar replaces it with a
    // height.
    const int own_bar =
        bar != DB_NULL_HANDLE && _ui_krn_get_device(bar) == dialog && _ui_krn_comp_in_grid(bar) != 1 ? 1 : 0;
    if (_ui_attr_modify(dialog, dialog::k_StdButtonCnt, count, 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to set std_button count", kName);
        return -1;
    }
    if (_ui_attr_modify(dialog, dialog::k_MenubarOffset, own_bar, 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to set menubar flag", kName);
        return -1;
    }
    if ((count > 0 ? _ui_add_std_separator(dialog) : _ui_del_std_separator(dialog)) != 0) {
        return -1;
    }
    return count;
}

int _ui_add_std_separator(DBHandle dialog) {
    static const char* const kName = "_ui_add_std_separator";
    const char* current = SeparatorName(dialog);
    if (current == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: failed to inquire separator name", kName);
        return -1;
    }
    if (current[0] != '\0') {
        return 0;
    }
    char buffer[32];
    if (_ui_krn_unique_name(dialog, buffer) == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_add_std_separator - Error occurred for dialog: %s", Path(dialog));
        return -1;
    }
    const DBHandle separator = _ui_krn_create_component(dialog, buffer, uintptr_t(UI_CLASS_SEPARATOR),
                                                        int(uiattr::kOrientation),
                                                        int(Int(dialog, uiattr::kOrientation)), 0);
    if (separator == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create std separator", kName);
        return -1;
    }
    Set(dialog, dialog::k_StdSeparator, reinterpret_cast<intptr_t>(buffer));
    // In a realized dialog the separator needs its instance at once. If that fails, component and
    // stored name both go, so the next attempt does not find a name that leads to nothing.
    if (_ui_dialog_is_realized(dialog) == 1 &&
        (_ui_krn_create_instance(separator) == -1 || _ui_krn_manage_sub_tree(separator) != 0)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error creating std separator of dialog <%s>", kName, Path(dialog));
        _ui_krn_destroy_sub_tree(separator);
        Set(dialog, dialog::k_StdSeparator, ui_default_empty_text);
        return -1;
    }
    return 0;
}

int _ui_del_std_separator(DBHandle dialog) {
    static const char* const kName = "_ui_del_std_separator";
    const char* name = SeparatorName(dialog);
    if (name == nullptr || name[0] == '\0') {
        return 0;
    }
    const std::string kept = name;
    const DBHandle separator = _ui_krn_find_instance(dialog, kept.c_str());
    if (separator == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to find separator component", kName);
        return -1;
    }
    if (_ui_krn_destroy_sub_tree(separator) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to destroy separator component", kName);
        return -1;
    }
    // Emptied last: while the separator could not be destroyed, its name stays and keeps
    // _ui_add_std_separator from making a second one.
    Set(dialog, dialog::k_StdSeparator, ui_default_empty_text);
    return 0;
}

// The bar comes before the band, which is cut from what the bar leaves of the rectangle. Measuring
// starts with MeasureBand because both arrangements are computed from the sizes it stores on the
// buttons and the separator.
int _ui_adjust_dialog(DBHandle dialog, int mode, ui_krn_rect* rect) {
    if (mode == UI_ADJUST_MEASURE) {
        rect->width = Int(dialog, uiattr::k_Width);
        rect->height = Int(dialog, uiattr::k_Height);
        MeasureBand(dialog);
    }
    if (Int(dialog, dialog::k_MenubarOffset) != 0 && position_menubar(dialog, mode, rect) != 0) {
        return -1;
    }
    const int count = Int(dialog, dialog::k_StdButtonCnt);
    // Without buttons the rectangle is finished after the bar. Returning here also keeps an n of 0
    // away from Share.
    if (count <= 0) {
        return 0;
    }
    const int result = Int(dialog, uiattr::kOrientation) != 0 ? arrange_vertically(dialog, count, mode, rect)
                                                              : arrange_horizontally(dialog, count, mode, rect);
    if (result != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_adjust_dialog - Error occurred for dialog: %s", Path(dialog));
        return -1;
    }
    return 0;
}
