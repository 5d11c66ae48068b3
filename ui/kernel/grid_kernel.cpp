// A container's grid as the kernel reaches it through the Layout attribute: inserting and removing
// components, making sub-grids, and naming the cells of a copied grid after the copy's components.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// As a row or column this value makes Place ask for at least 0 + 32768 strips, one more than
// INT16_MAX, so the insert returns -1. Leaving out the row or the column of a new sub-grid is thus
// refused without a separate test.
constexpr int kNotGiven = -32768;
constexpr int kLastAttribute = 808;

// The handle is tested for null and validity first, so the attribute query runs only on a live
// key.
bool HasLayout(DBHandle component) {
    return component != DB_NULL_HANDLE && db_key_is_valid(component) != 0 &&
           _ui_krn_has_attr(component, uiattr::kLayout) == 1;
}

// The attribute's value is the grid pointer itself, so the address of the pointer is passed. Null
// is stored as well, when a delete has emptied the grid.
void StoreLayout(DBHandle component, Grid* grid) {
    db_modify_value_by_name(component, uiattr::kLayout, &grid, 0);
}

char* CopyText(const std::string& text) {
    auto* copy = static_cast<char*>(getmem_null(int32_t(text.size() + 1)));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

// Every name cell of a component's span owns its own text, so each is renamed separately.
// Resolution can go both ways: a handle cell whose new name is not in the device falls back to a
// name cell.
void RenameCells(DBHandle device, Grid* grid, char separator, const char* text, bool suffix, int depth) {
    if (grid == nullptr || depth > kGridMaxDepth) {
        return;
    }
    const int cells = grid->cols != nullptr && grid->rows != nullptr && grid->cells != nullptr
                          ? grid->cols->count * grid->rows->count
                          : 0;
    for (int i = 0; i < cells; ++i) {
        GridCell& cell = grid->cells[i];
        const char* old_name = nullptr;
        if (cell.kind == UI_CELL_COMPONENT) {
            old_name = static_cast<const char*>(cell.content);
        } else if (cell.kind == UI_CELL_HANDLE) {
            old_name = _ui_krn_component_name(DBHandle(uintptr_t(cell.content)));
        } else if (cell.kind == UI_CELL_SUBGRID) {
            // A sub-grid is entered from one cell of its span only, or its names would get the
            // text once per cell. Flags 4 and 6 are skipped, flags 3 and 5 go in.
            if ((cell.flags & (UI_CELL_FIRST | UI_CELL_SPANNED)) != UI_CELL_SPANNED) {
                RenameCells(device, static_cast<Grid*>(cell.content), separator, text, suffix, depth + 1);
            }
            continue;
        }
        if (old_name == nullptr) {
            continue;
        }
        // With separator '_' and text "2", the name "ok" becomes "ok_2" as a suffix and "2_ok" as
        // a prefix. The string must be built before the free below, since old_name may point into
        // the cell's own text.
        const std::string joined =
            suffix ? std::string(old_name) + separator + text : std::string(text) + separator + old_name;
        if (cell.kind == UI_CELL_COMPONENT) {
            freemem(cell.content);
        }
        const DBHandle found = _ui_krn_find_instance(device, joined.c_str());
        if (found != DB_NULL_HANDLE) {
            cell.kind = UI_CELL_HANDLE;
            cell.content = reinterpret_cast<void*>(uintptr_t(found));
        } else {
            cell.kind = UI_CELL_COMPONENT;
            cell.content = CopyText(joined);
            if (cell.content == nullptr) {
                // A name cell without text would have nothing to resolve, so the entry is dropped
                // from this cell when memory runs out.
                cell.kind = UI_CELL_EMPTY;
            }
        }
    }
}

} // namespace

// Null covers a component without the attribute, an attribute without a value and a failed read
// alike. The functions below change the grid through the returned pointer and store it back only
// when the pointer itself changes.
Grid* _ui_krn_layout_grid(DBHandle component) {
    Grid* grid = nullptr;
    if (!HasLayout(component) || db_value_by_name(component, uiattr::kLayout) == DB_NULL_HANDLE ||
        db_inquire_value_by_name(component, uiattr::kLayout, &grid, 0) == nullptr) {
        return nullptr;
    }
    return grid;
}

int _ui_krn_grid_insert(DBHandle component, const char* sub_grid, int row, int column, int h, int v,
                        int h_resize, int v_resize) {
    static const char* const kName = "_ui_krn_grid_insert";
    const DBHandle parent = db_parent_key(component);
    if (!HasLayout(parent)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - component '%s' is not in a Layout or Dialog", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    Grid* grid = _ui_krn_layout_grid(parent);
    // A separate variable keeps the top grid known: target may end up as a sub-grid, which must
    // not be stored as the Layout.
    Grid* target = grid;
    if (sub_grid != nullptr && *sub_grid != 0) {
        target = _ui_grid_find_grid(grid, sub_grid, nullptr);
        if (target == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to find sub-grid named '%s'", kName, sub_grid);
            return -1;
        }
    }
    const int result = _ui_grid_insert_component(&target, component, row, column, h, v, h_resize, v_resize);
    if (result != 0) {
        // Kept as a string because the path function is called again for the same message, so the
        // text does not depend on the first result staying valid.
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to insert '%s' in grid of '%s'", kName, path.c_str(),
                      _ui_msg_component_path(parent));
    }
    // An existing grid keeps its address through an insert, so storing is needed only when the
    // insert made the grid.
    if (grid == nullptr && target != nullptr) {
        StoreLayout(parent, target);
    }
    return result;
}

int _ui_krn_grid_delete(DBHandle component) {
    static const char* const kName = "_ui_krn_grid_delete";
    const DBHandle parent = db_parent_key(component);
    if (!HasLayout(parent)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - component '%s' is not in a Layout or Dialog", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    Grid* grid = _ui_krn_layout_grid(parent);
    // A result of 0, component not in the grid, is not treated as an error: only -1, no grid at
    // all, is reported.
    const int result = _ui_grid_delete_component(&grid, component);
    if (result == -1) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to delete comp '%s' from grid of comp '%s'", kName,
                      path.c_str(), _ui_msg_component_path(parent));
        return -1;
    }
    // The delete frees an emptied grid and sets the pointer to null; without this store the Layout
    // would go on pointing at freed memory.
    StoreLayout(parent, grid);
    return 0;
}

// A component that is its own logical parent is answered with 0 before any grid is searched.
int _ui_krn_comp_in_grid(DBHandle component) {
    const DBHandle parent = _ui_krn_logical_parent(component);
    return parent != component && _ui_comp_in_grid(_ui_krn_layout_grid(parent), component) == 1 ? 1 : 0;
}

int _ui_krn_create_sub_grid(DBHandle component, const char* name, ...) {
    static const char* const kName = "Create Subgrid";
    const char* parent_name = nullptr;
    int row = kNotGiven;
    int column = kNotGiven;
    int h = 1;
    int v = 1;
    int h_resize = 1;
    int v_resize = 1;
    int result = 0;
    va_list list;
    va_start(list, name);
    // The whole list is read before the grid is touched, so a bad attribute leaves the layout
    // unchanged. The order of the pairs does not matter, and a repeated attribute takes its last
    // value.
    for (int id = va_arg(list, int); id != 0; id = va_arg(list, int)) {
        // An id the test refuses is not one of the placement attributes below either.
        _ui_krn_attr_test("Create SubGrid", component, id);
        if (id > kLastAttribute) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to modify unknown attribute: %d, for component: %s",
                          id, _ui_msg_component_path(component));
            // The value is unknown too: the list cannot be read further.
            result = -1;
            break;
        }
        switch (id) {
        case uiattr::k_ParentGridName:
            parent_name = va_arg(list, const char*);
            break;
        case uiattr::k_GridRow:
            row = va_arg(list, int);
            break;
        case uiattr::k_GridCol:
            column = va_arg(list, int);
            break;
        case uiattr::k_GridHorzCells:
            h = va_arg(list, int);
            break;
        case uiattr::k_GridVertCells:
            v = va_arg(list, int);
            break;
        case uiattr::k_GridHorzResize:
            h_resize = va_arg(list, int);
            break;
        case uiattr::k_GridVertResize:
            v_resize = va_arg(list, int);
            break;
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Invalid attribute", kName);
            // One pointer-sized value is taken off the list so that the next read meets an
            // attribute id again. Reading goes on, which reports further invalid attributes in the
            // same call.
            va_arg(list, intptr_t);
            result = -1;
            break;
        }
    }
    va_end(list);
    if (result != 0) {
        return -1;
    }
    // As in the insert of a component, target may be a named sub-grid while grid remains the one
    // the Layout holds.
    Grid* grid = _ui_krn_layout_grid(component);
    Grid* target = grid;
    if (parent_name != nullptr && *parent_name != 0) {
        target = _ui_grid_find_grid(grid, parent_name, nullptr);
        if (target == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: parent grid name not found", kName);
            return -1;
        }
    }
    if (_ui_grid_insert_sub_grid(&target, name, row, column, h, v, h_resize, v_resize) != 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to create sub-grid", kName);
        return -1;
    }
    if (grid == nullptr) {
        StoreLayout(component, target);
    }
    return 0;
}

// A null suffix is replaced first, since a std::string cannot be joined with a null pointer. The
// result is 0 in every case, also when some names were not found in the device.
int _ui_grid_suffix_names(DBHandle device, Grid* grid, char separator, const char* suffix) {
    RenameCells(device, grid, separator, suffix != nullptr ? suffix : "", true, 0);
    return 0;
}

void _ui_grid_prefix_names(DBHandle device, Grid* grid, char separator, const char* prefix) {
    RenameCells(device, grid, separator, prefix != nullptr ? prefix : "", false, 0);
}
