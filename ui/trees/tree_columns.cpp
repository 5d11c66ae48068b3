// The column list of a Tree: a circular, doubly linked list under a header record, the default
// column "Default" first, with the insertion rules and the lookups by name and position.
#include "ui/kernel/msg/msg.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_cell_components.h"
#include "ui/trees/tree_native.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Tests the flag alone, so the default column counts as hidden or shown by its flag like the
// others; code that must leave it out tests kColumnDefault as well.
bool Visible(const TreeColumn* c) {
    return (c->flags & kColumnVisible) != 0;
}

// Splices c in right after the given record. Because the list is circular, the header also serves
// as that record: on an empty list, where it points at itself, both links of c and both links of
// the header end up joined. The count is left to the caller.
void Link(TreeColumn* c, TreeColumn* after) {
    c->prev = after;
    c->next = after->next;
    // The old successor must be reached through after->next before the next line overwrites that
    // pointer.
    after->next->prev = c;
    after->next = c;
}

bool Realized(const TreeData* data) {
    return data->graph != nullptr && data->graph->native_window != nullptr;
}

// The attribute window again after a change of its columns, and the window's own columns with it.
void ColumnsChanged(TreeData* data) {
    if (Realized(data)) {
        _ui_tree_col_relayout(data);
        tree_sysdep()->redraw_headers(data);
    }
    // Raised even when no window exists yet, so the change is still on record for a later layout.
    data->layout_flags |= kTreeColumnLayout;
}

// Frees only the memory, so c must already be out of the list. The three strings go through free,
// while the record itself is deleted to match the new in _ui_tree_col_create.
void FreeColumn(TreeColumn* c) {
    std::free(c->child_menu);
    std::free(c->name);
    std::free(c->title);
    delete c;
}

// Without a graph there is no font width to ask for, so 8 pixels stand in; tree_measure_columns
// later recomputes the widths given in characters from the graph's own value.
int CharWidth(const TreeData* data) {
    return data->graph != nullptr ? data->graph->char_width : 8;
}

} // namespace

// The start means the first place after the default column: with Default, A in the list, inserting
// B gives Default, B, A. Header records are refused, since the list has exactly one and it is
// embedded in the tree data.
int ui_tree_col_insert_start(TreeData* data, TreeColumn* c) {
    if ((c->flags & kColumnHeader) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "ui_tree_col_insert_start: Inserting header");
        return 0;
    }
    TreeColumn* first = data->columns.next;
    // On an empty list first is the header itself, which is why it is compared before its flags
    // are trusted as those of a column.
    Link(c, first != &data->columns && (first->flags & kColumnDefault) != 0 ? first : &data->columns);
    ++data->column_count;
    return 1;
}

int ui_tree_col_insert_end(TreeData* data, TreeColumn* c) {
    if ((c->flags & kColumnHeader) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "ui_tree_col_insert_end: Inserting header");
        return 0;
    }
    // The header's prev is the last column, or the header itself when the list is empty, so no
    // walk is needed.
    Link(c, data->columns.prev);
    ++data->column_count;
    return 1;
}

// A null anchor means the start of the list, so a lookup that found nothing can be passed straight
// in.
int _ui_tree_col_insert_after(TreeData* data, TreeColumn* c, TreeColumn* anchor) {
    if (anchor == nullptr) {
        return ui_tree_col_insert_start(data, c);
    }
    if ((c->flags & kColumnHeader) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "ui_tree_col_insert_start: Inserting header");
        return 0;
    }
    Link(c, anchor);
    ++data->column_count;
    return 1;
}

// A null anchor means the end of the list, the mirror of _ui_tree_col_insert_after.
int _ui_tree_col_insert_before(TreeData* data, TreeColumn* c, TreeColumn* anchor) {
    if (anchor == nullptr) {
        return ui_tree_col_insert_end(data, c);
    }
    // Nothing may stand in front of the default column, so a request to go before it becomes one
    // to go right after it.
    if ((anchor->flags & kColumnDefault) != 0) {
        return _ui_tree_col_insert_after(data, c, anchor);
    }
    if ((c->flags & kColumnHeader) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "ui_tree_col_insert_end: Inserting header");
        return 0;
    }
    Link(c, anchor->prev);
    ++data->column_count;
    return 1;
}

// Takes the column out without freeing it and leaves columns_width alone; a caller that removes a
// visible column for good has to correct that sum.
int ui_tree_col_unlink(TreeData* data, TreeColumn* c) {
    if ((c->flags & kColumnHeader) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "ui_tree_col_unlink: Unlinking header");
        return 0;
    }
    c->prev->next = c->next;
    c->next->prev = c->prev;
    // The cleared links mean a loop must fetch its next column before unlinking, or start again
    // from the header, and a column must not be unlinked twice in a row.
    c->next = c->prev = nullptr;
    --data->column_count;
    return 1;
}

// Looks first for the very same name pointer over the whole list, then compares the text. A null
// name finds nothing, so callers may pass one unchecked.
TreeColumn* _ui_tree_col_find(TreeData* data, const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        if (c->name == name) {
            return c;
        }
    }
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        if (c->name != nullptr && std::strcmp(c->name, name) == 0) {
            return c;
        }
    }
    return nullptr;
}

TreeColumn* _ui_tree_col_default(TreeData* data) {
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        if ((c->flags & kColumnDefault) != 0) {
            return c;
        }
    }
    return nullptr;
}

// Sums the pixel widths of the visible columns in front of this one. With widths 50, 30 (hidden)
// and 20, the third column starts at 50. A hidden column has no position and gives -1, which
// callers must tell apart from offset 0.
int _ui_tree_col_offset(TreeData* data, const TreeColumn* column) {
    if (!Visible(column)) {
        return -1;
    }
    int offset = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns && c != column; c = c->next) {
        if (Visible(c)) {
            offset += c->width_pixels;
        }
    }
    return offset;
}

int _ui_tree_col_shown_width(TreeData*, const TreeColumn* column) {
    return Visible(column) ? column->width_pixels : 0;
}

// Adds a column in three steps: defaults copied from the default column, a place in the list, then
// the caller's settings through modify_tree_col, whose result is returned. A name already in use
// is an error, except for the default column, which is modified instead.
int _ui_tree_col_create(TreeData* data, const TreeColumnSpec* spec) {
    if (TreeColumn* existing = _ui_tree_col_find(data, spec->name); existing != nullptr) {
        if ((existing->flags & kColumnDefault) != 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "_ui_tree_col_create: Modifying default TreeColumn");
            return modify_tree_col(data, existing, spec);
        }
        _ui_msg_error(UI_MSG_APPLICATION, "_ui_tree_col_create: Column <%s> already exists", spec->name);
        return 0;
    }
    auto* c = new (std::nothrow) TreeColumn;
    // A null name passes the lookup above as not found and is stopped here, before it can reach
    // graph_strdup and strcmp.
    if (c == nullptr || spec->name == nullptr) {
        delete c;
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_tree_col_create: Failed to allocate memory");
        return 0;
    }
    c->name = graph_strdup(spec->name);
    const bool is_default = std::strcmp(spec->name, "Default") == 0;
    if (!is_default) {
        if (TreeColumn* d = _ui_tree_col_default(data); d != nullptr) {
            c->width_chars = d->width_chars;
            c->justification = d->justification;
            // Only the resizable bit is inherited. Copying all flags would also carry over
            // kColumnDefault and the default column's hidden state.
            c->flags = (c->flags & ~kColumnResizable) | (d->flags & kColumnResizable);
        } else {
            _ui_msg_error(UI_MSG_INTERNAL, "_ui_tree_col_create: Default column not found");
        }
        // For example, 10 characters at 7 pixels each give 70. A column that is itself the default
        // skips this block.
        c->width_pixels = c->width_chars * CharWidth(data);
    }
    const uint32_t place = spec->mask & (kColBefore | kColRelative);
    // If the named column is not found, named stays null and the insert functions fall back to the
    // end (before) or the start (after) instead of failing.
    TreeColumn* named = (spec->mask & kColRelative) != 0 ? _ui_tree_col_find(data, spec->relative_to) : nullptr;
    if (place == (kColBefore | kColRelative)) {
        _ui_tree_col_insert_before(data, c, named);
    } else if (place == kColBefore) {
        ui_tree_col_insert_start(data, c);
    } else if (place == kColRelative) {
        _ui_tree_col_insert_after(data, c, named);
    } else {
        ui_tree_col_insert_end(data, c);
    }
    if (is_default) {
        // The default column starts hidden and serves as a template for the others, so its width
        // is not added to columns_width.
        c->flags = (c->flags | kColumnDefault) & ~kColumnVisible;
    } else if (Visible(c)) {
        data->columns_width += c->width_pixels;
    }
    const int result = modify_tree_col(data, c, spec);
    if (Visible(c) && !is_default && Realized(data) && data->pane_width > 0) {
        ColumnsChanged(data);
    }
    return result;
}

int _ui_tree_col_delete(TreeData* data, const char* name) {
    TreeColumn* c = _ui_tree_col_find(data, name);
    if (c == nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "_ui_tree_col_delete: Column <%s> not found", name != nullptr ? name : "");
        return 0;
    }
    // The tree remembers the last entered and the pointed-at column by address, so both must be
    // dropped before the column is freed; the node kept with each goes too.
    if (data->last_entered_column == c) {
        data->last_entered_column = nullptr;
        data->last_entered_node = nullptr;
    }
    if (data->graph != nullptr && data->graph->pointer_column == c) {
        data->graph->pointer_column = nullptr;
        data->graph->pointer_node = nullptr;
    }
    if (ui_tree_col_unlink(data, c) == 0) {
        return 0;
    }
    // Done while c is still allocated, since the call takes its address.
    tree_forget_cell_places(data, nullptr, c);
    // Read before FreeColumn, because the flags are gone afterwards. The condition matches the one
    // under which tree_measure_columns counts a column.
    const bool was_visible = Visible(c) && (c->flags & kColumnDefault) == 0;
    if (was_visible) {
        data->columns_width -= c->width_pixels;
    }
    // From here on name must not be used either: a caller may have passed the column's own name
    // pointer, which is freed with it.
    FreeColumn(c);
    if (was_visible) {
        ColumnsChanged(data);
    }
    return 1;
}

int _ui_tree_col_delete_all(TreeData* data) {
    while (data->columns.next != &data->columns) {
        // Taken from the head each time, as unlinking clears the column's own next pointer.
        TreeColumn* c = data->columns.next;
        ui_tree_col_unlink(data, c);
        FreeColumn(c);
    }
    data->columns_width = 0;
    return 1;
}

// Rebuilds pixel widths and their sum from scratch. It reads the graph without a check, so one
// must exist.
void tree_measure_columns(TreeData* data) {
    data->columns_width = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        // A negative character width marks a column whose width is held in pixels only, so that
        // value is kept.
        if (c->width_chars >= 0) {
            c->width_pixels = c->width_chars * data->graph->char_width;
        }
        if ((c->flags & (kColumnVisible | kColumnDefault)) == kColumnVisible) {
            data->columns_width += c->width_pixels;
        }
    }
}

// Moves the named columns, in the given order, to right behind the anchor, or to the start when
// the anchor name is null or empty. All names are checked before anything moves, so a bad name
// leaves the order untouched.
int _ui_tree_col_order(TreeData* data, const char* anchor_name, const char* const* names, int count) {
    bool ok = true;
    TreeColumn* anchor = nullptr;
    const bool at_start = anchor_name == nullptr || anchor_name[0] == '\0';
    if (!at_start) {
        anchor = _ui_tree_col_find(data, anchor_name);
        if (anchor == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "_ui_tree_col_order: Column name <%s> not found", anchor_name);
            ok = false;
        }
    }
    if (count > data->column_count) {
        _ui_msg_error(UI_MSG_APPLICATION, "More columns in order array than in database");
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        if (_ui_tree_col_find(data, names[i]) == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "_ui_tree_col_order: Column name <%s> not found",
                          names[i] != nullptr ? names[i] : "");
            ok = false;
        } else if (!at_start && std::strcmp(names[i], anchor_name) == 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "_ui_tree_col_order: Column name <%s> invalid", names[i]);
            ok = false;
        }
    }
    if (!ok) {
        return 0;
    }
    // Runs backwards because each column goes directly behind the same anchor. For A, B, C behind
    // X, C goes in first, then B, then A, which gives X, A, B, C.
    for (int i = count - 1; i >= 0; --i) {
        TreeColumn* c = _ui_tree_col_find(data, names[i]);
        if (c == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "_ui_tree_col_order: Not found");
            return 0;
        }
        ui_tree_col_unlink(data, c);
        if (anchor != nullptr) {
            _ui_tree_col_insert_after(data, c, anchor);
        } else {
            ui_tree_col_insert_start(data, c);
        }
    }
    // Order alone changes neither the widths nor their sum, so the window is refreshed without
    // raising the layout flag.
    if (Realized(data)) {
        _ui_tree_col_relayout(data);
        tree_sysdep()->redraw_headers(data);
    }
    return 1;
}

int _ui_tree_col_modify(TreeData* data, const TreeColumnSpec* spec) {
    TreeColumn* c = _ui_tree_col_find(data, spec->name);
    if (c == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "_ui_tree_col_modify: Column <%s> not found",
                      spec->name != nullptr ? spec->name : "");
        return 0;
    }
    const bool was_visible = Visible(c);
    const int result = modify_tree_col(data, c, spec);
    // A relayout follows only when visibility really changed or the request named a width; a new
    // title, for instance, does not cause one here.
    if ((was_visible != Visible(c) || (spec->mask & (kColWidthChars | kColWidthPixels | kColWidthFactor)) != 0) &&
        (c->flags & kColumnDefault) == 0) {
        ColumnsChanged(data);
    }
    return result;
}

// Fills in only the fields whose mask bits are set and leaves the others as the caller had them.
int _ui_tree_col_inquire(TreeData* data, TreeColumnSpec* request) {
    TreeColumn* c = _ui_tree_col_find(data, request->name);
    if (c == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "_ui_tree_col_modify: Column <%s> not found",
                      request->name != nullptr ? request->name : "");
        return 0;
    }
    if ((request->mask & kColTitle) != 0) {
        request->title_out = c->title != nullptr ? c->title : u"";
    }
    if ((request->mask & kColWidthChars) != 0) {
        request->width_chars = c->width_chars;
    }
    if ((request->mask & kColVisible) != 0) {
        request->visible = Visible(c) ? 1 : 0;
    }
    if ((request->mask & kColJustification) != 0) {
        request->justification = c->justification;
    }
    if ((request->mask & kColWidthFactor) != 0) {
        // The width in units of one character; the cast keeps the fraction, so 75 pixels at 10 per
        // character give 7.5.
        request->width_factor = double(c->width_pixels) / CharWidth(data);
    }
    return 1;
}

int _ui_tree_col_relayout(TreeData* data) {
    _ui_tree_layout_attr_window(data, 1);
    return 1;
}

// Names come in list order, hidden and default columns included. A column without a name yields an
// empty string, so that indexes still match positions.
std::vector<std::string> tree_column_names(TreeData* data) {
    std::vector<std::string> names;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        names.emplace_back(c->name != nullptr ? c->name : "");
    }
    return names;
}
