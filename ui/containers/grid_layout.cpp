// The layout runs of a grid container: sizing the container from its grid, and placing the strips and
// the children in the cells they cover.
#include "ui/containers/grid_layout.h"

#include "ui/containers/detail/grid_record.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

using namespace grid_record;

namespace {

// Set by a container's child_resized while the container is in its own resize (a class-specific id
// that Dialog and Layout share).
constexpr int kHaveChildResized = 602;

// The id word is masked before it is compared, so bits outside UI_CLASS_ID_MASK cannot make a
// class test miss.
int ClassId(DBHandle component) {
    return _ui_krn_get_class_id(component) & UI_CLASS_ID_MASK;
}

// Each strip starts where the one before it ends.
void PlaceStrips(Grid* grid, int axis, int origin) {
    // Origins are clamped as they are stored, and the next strip starts from the stored value
    // rather than from an unclamped running sum. From origin 10, strips of 30, 40 and 20 start at
    // 10, 40 and 80. The strip sizes must be final by now: a size changed afterwards would not
    // move the strips behind it.
    grid->geometry[axis][kOrigin] = Clamp16(origin);
    // A grid without strips on this axis still gets its origin, but its strip array is not
    // touched.
    GridStripElement* strips = Count(grid, axis) > 0 ? Strips(grid, axis)->elements : nullptr;
    int32_t at = grid->geometry[axis][kOrigin];
    for (int i = 0; i < Count(grid, axis); ++i) {
        strips[i].geometry[kOrigin] = Clamp16(at);
        at = int32_t(strips[i].geometry[kOrigin]) + strips[i].geometry[kSize];
    }
}

// Sums the strips an item covers along one axis. A span that reaches past the last strip is cut
// there: first 2 with span 3 in a grid of 4 strips adds strips 2 and 3.
int32_t SpanSize(const Grid* grid, int axis, int first, int span) {
    const GridStripElement* strips = Strips(grid, axis)->elements;
    int32_t size = 0;
    for (int i = first; i < first + span && i < Count(grid, axis); ++i) {
        size += strips[i].geometry[kSize];
    }
    return size;
}

// Narrows the box to the natural size w0 when it is smaller: to the trailing edge with only the
// trailing attachment, centred with neither, at the leading edge with only the leading one. With
// both the child fills the box.
void Attach(DBHandle child, int32_t natural, int lead_id, int trail_id, int32_t* start, int32_t* size) {
    // A natural size of 60 in a box of 100 moves the start by 40 with only the trailing attachment
    // and by 20 with neither. A child as large as the box or larger gets exactly the box, whatever
    // its attachments are.
    if (natural >= *size) {
        return;
    }
    const bool lead = _ui_attr_int_or(child, lead_id, 0) != 0;
    const bool trail = _ui_attr_int_or(child, trail_id, 0) != 0;
    if (!lead) {
        *start += trail ? *size - natural : (*size - natural) / 2;
        *size = natural;
    } else if (!trail) {
        *size = natural;
    }
}

// Places one child in the box of the cells its item covers; 0 or -1.
int PlaceChild(DBHandle container, DBHandle child, int mode, const Grid* grid, int row, int column,
               const GridCell& cell) {
    // A menu pane is given the container as its parent before it is positioned; other classes keep
    // the parent they have.
    if (ClassId(child) == UI_CLASS_MENU_PANE) {
        _ui_krn_class_modify(child, uiattr::k_Parent, intptr_t(container), 0);
    }
    const GridStripElement& first_column = Strips(grid, 0)->elements[column];
    const GridStripElement& first_row = Strips(grid, 1)->elements[row];
    int32_t left = first_column.geometry[kOrigin];
    int32_t top = first_row.geometry[kOrigin];
    int32_t width = SpanSize(grid, 0, column, Span(cell, 0));
    int32_t height = SpanSize(grid, 1, row, Span(cell, 1));
    int lead = 0;
    int trail = 0;
    // The gaps come off the box before Attach compares it with the natural size, so a child is
    // centred between its gaps and not in the raw cells. A span of 100 with gaps of 5 and 15
    // becomes a box of 80 that starts 5 further on.
    child_grid_offsets(container, child, 0, &lead, &trail);
    left += lead;
    width -= lead + trail;
    child_grid_offsets(container, child, 1, &lead, &trail);
    top += lead;
    height -= lead + trail;
    Attach(child, _ui_attr_int_or(child, uiattr::k_InitWidth, 0), uiattr::kAttachLeft, uiattr::kAttachRight,
           &left, &width);
    Attach(child, _ui_attr_int_or(child, uiattr::k_InitHeight, 0), uiattr::kAttachTop, uiattr::kAttachBottom,
           &top, &height);
    return position_and_resize(child, mode, Clamp16(left), Clamp16(top), Clamp16(width), Clamp16(height));
}

} // namespace

void _ui_adjust_layout(DBHandle container, int mode, int x, int y, int width, int height,
                       DBHandle* resized_child) {
    if (mode != UI_LAYOUT_SIZE && mode != UI_LAYOUT_PLACE) {
        return;
    }
    // A target of 0 makes the strips keep their measured sizes, so a size run does not depend on
    // what the caller passed.
    if (mode == UI_LAYOUT_SIZE) {
        width = 0;
        height = 0;
    }
    if (resize_layout(container, mode, x, y, width, height, resized_child) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: can't adjust layout", "_ui_adjust_layout");
    }
}

int resize_layout(DBHandle container, int mode, int x, int y, int width, int height,
                  DBHandle* resized_child) {
    Grid* grid = _ui_krn_layout_grid(container);
    if (grid == nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: no grid specified for %s layout\n", "resize_layout",
                     _ui_msg_component_path(container));
        return 0;
    }
    // The mode doubles as keep_init. A size run (0) refreshes the natural size of children that
    // cannot reduce from their current size. A placement run (1) must not: the current size may
    // come from an earlier placement, and a stretched size would then be taken for the natural
    // one.
    if (distribute_strips(container, grid, UI_GRID_HORZ, width, UI_GRID_NATURAL, mode) != 0 ||
        distribute_strips(container, grid, UI_GRID_VERT, height, UI_GRID_NATURAL, mode) != 0) {
        return -1;
    }
    if (mode == UI_LAYOUT_PLACE) {
        return set_children_size_posn(container, UI_LAYOUT_PLACE, grid, x, y, resized_child) != 0 ? -1 : 0;
    }
    if (mode == UI_LAYOUT_SIZE) {
        // The minimum pass comes second because the slack of a strip is its natural size less its
        // minimum. It leaves the natural sizes and totals alone, so set_layout_size_posn finds
        // both sets in the grid.
        if (distribute_strips(container, grid, UI_GRID_HORZ, width, UI_GRID_MINIMUM, 0) != 0 ||
            distribute_strips(container, grid, UI_GRID_VERT, height, UI_GRID_MINIMUM, 0) != 0 ||
            set_layout_size_posn(container, UI_LAYOUT_SIZE, grid) != 0) {
            return -1;
        }
    }
    return 0;
}

int set_children_size_posn(DBHandle container, int mode, Grid* grid, int x, int y, DBHandle* resized_child) {
    // Cleared even when there is no grid, so the caller does not read a stale handle.
    if (resized_child != nullptr) {
        *resized_child = DB_NULL_HANDLE;
    }
    if (grid == nullptr) {
        return 0;
    }
    // Strip origins come first, since both PlaceChild and the descent into sub-grids read them.
    PlaceStrips(grid, UI_GRID_HORZ, x);
    PlaceStrips(grid, UI_GRID_VERT, y);
    if (!HasCells(grid)) {
        return 0;
    }
    const int columns = Count(grid, 0);
    const int rows = Count(grid, 1);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            GridCell& cell = CellAt(grid, row, column);
            if (HoldsComponent(cell)) {
                const DBHandle child = _ui_grid_comp_id_from_cell(container, &cell);
                if (child == DB_NULL_HANDLE) {
                    _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to get component from cell",
                                  "set_children_size_posn");
                    continue;
                }
                // An item over several cells is met in each of them, but only the cell flagged as
                // first places it. A later cell would place it again, in a box shifted by the
                // strips before it.
                if ((cell.flags & UI_CELL_FIRST) == 0) {
                    continue;
                }
                if (PlaceChild(container, child, mode, grid, row, column, cell) != 0) {
                    return -1;
                }
                // The container re-lays out for this child: the rest of this level waits for it.
                if (_ui_attr_int_or(container, kHaveChildResized, 0) != 0) {
                    if (resized_child != nullptr) {
                        *resized_child = child;
                    }
                    return 0;
                }
            } else if (Grid* sub = SubGrid(cell); sub != nullptr && (cell.flags & UI_CELL_FIRST) != 0) {
                // A sub-grid starts where its first column and row start, with no gaps taken off.
                // Its strip sizes were shared out earlier by distribute_strips, so only positions
                // are worked out here. The same container is passed down, so its offsets apply to
                // children at every depth.
                if (set_children_size_posn(
                        container, mode, sub, Strips(grid, 0)->elements[column].geometry[kOrigin],
                        Strips(grid, 1)->elements[row].geometry[kOrigin], resized_child) != 0) {
                    return -1;
                }
            }
        }
    }
    return 0;
}

int set_layout_size_posn(DBHandle container, int mode, Grid* grid) {
    // The minimum totals are valid only once a minimum pass has run on both axes, as resize_layout
    // does before this call.
    if (mode == UI_LAYOUT_SIZE &&
        (_ui_attr_modify(container, uiattr::k_MinWidth, grid->geometry[UI_GRID_HORZ][kMin], 0) != 0 ||
         _ui_attr_modify(container, uiattr::k_MinHeight, grid->geometry[UI_GRID_VERT][kMin], 0) != 0)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: can't set minimum size of <%s>", "set_layout_size_posn",
                      _ui_msg_component_path(container));
        return -1;
    }
    return position_and_resize(container, mode, grid->geometry[UI_GRID_HORZ][kOrigin],
                               grid->geometry[UI_GRID_VERT][kOrigin], grid->geometry[UI_GRID_HORZ][kSize],
                               grid->geometry[UI_GRID_VERT][kSize]);
}

int position_and_resize(DBHandle component, int mode, int x, int y, int width, int height) {
    // A size run only writes the two size attributes; x and y play no part in it.
    if (mode == UI_LAYOUT_SIZE) {
        if (_ui_attr_modify(component, uiattr::k_Width, width, 0) != 0 ||
            _ui_attr_modify(component, uiattr::k_Height, height, 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: can't modify size of <%s>", "position_and_resize",
                          _ui_msg_component_path(component));
            return -1;
        }
        return 0;
    }
    if (mode == UI_LAYOUT_PLACE) {
        bool shown = true;
        // A component without the visible attribute counts as shown. One that has it needs either
        // that or the mapped attribute to be nonzero.
        if (_ui_krn_has_attr(component, uiattr::kVisible) == 1) {
            shown = _ui_attr_int_or(component, uiattr::kVisible, 0) != 0 ||
                    _ui_attr_int_or(component, uiattr::kMapped, 0) != 0;
        }
        // A Dialog is a top-level window: a grid never moves it. The kernel reports its own failures.
        if (shown && ClassId(component) != UI_CLASS_DIALOG) {
            _ui_krn_resize(component, x, y, width, height);
        }
    }
    // A hidden component or a Dialog is skipped with success, so set_children_size_posn goes on to
    // the next child.
    return 0;
}
