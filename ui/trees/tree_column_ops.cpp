// The columns of a Tree as operations see them: applying a column request (widths in characters,
// pixels or as a factor, the fit to the title, justification, visibility, colours, menus), running
// one by name, the lookups by name and index, ColumnInquire, ColumnModify and InsertColumns.
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree_draw.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_ops_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

// The style part whose margins FittedWidth adds around a title.
constexpr int kHeaderPart = 37;
constexpr int kHeaderFontPart = 83;
// The classic sort arrow, drawn by the header painter where the style has no image.
constexpr int kClassicArrowWidth = 8;

bool ColVisible(const TreeColumn* c) {
    return (c->flags & kColumnVisible) != 0;
}

// The "Default" column stands for the tree pane, not for a column of the attribute pane. Its width
// moves the sash and is kept out of columns_width, indexes skip it, and requests for a sort arrow,
// colours or visibility are passed over for it.
bool IsDefault(const TreeColumn* c) {
    return (c->flags & kColumnDefault) != 0;
}

// The graph's character width; before the graph measured, that of the header font (style part 83).
int ColCharWidth(const TreeData* data) {
    const int w = data->graph != nullptr ? data->graph->char_width : 0;
    if (w > 0) {
        return w;
    }
    ui_font_metrics metrics{};
    const DBHandle font = _ui_comp_style_font(data->component, kHeaderFontPart);
    if (font != DB_NULL_HANDLE && _ui_font_get_metrics(font, &metrics) == 0 && metrics.average_width > 0) {
        return metrics.average_width;
    }
    // The last resort keeps the result above zero. Callers divide by it when they turn pixels into
    // characters, so no branch may return 0.
    return 10;
}

int ColStyle(const TreeData* data) {
    return _ui_attr_retrieve_int(data->component, k_StyleID);
}

int SortArrowWidth(const TreeData* data, int arrow) {
    int32_t size[2] = {0, 0};
    // Arrow 2 has a style part of its own; any other value uses part 39. A style that reports no
    // size, or a width of 0, falls back to the classic arrow, so the result is above zero.
    if (_ui_style_get_part_size(ColStyle(data), arrow == 2 ? 41 : 39, size) == 0 && size[0] > 0) {
        return size[0];
    }
    return kClassicArrowWidth;
}

// The title's width in the Tree font with the header margins and the sort arrow.
int FittedWidth(TreeData* data, const TreeColumn* c) {
    uiGraphTop* g = data->graph;
    // A column without a title is measured as an empty text, leaving just the margins and the
    // arrow.
    const std::u16string title = c->title != nullptr ? c->title : u"";
    int width = 0, height = 0;
    // A missing font is reported but does not stop the request: 10 pixels stand in for the text,
    // and margins and arrow are still added.
    if (tree_font(data->component) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to get Tree font", "modify_tree_col");
        width = 10;
    } else if (g != nullptr && g->measure_text != nullptr) {
        g->measure_text(g, nullptr, title, &width, &height);
    } else {
        // An estimate for when the graph cannot measure: a title of 6 UTF-16 units at 10 pixels
        // each gives 60.
        width = int(title.size()) * ColCharWidth(data);
    }
    int32_t margins[4] = {0, 0, 0, 0};
    if (_ui_style_get_margins(ColStyle(data), kHeaderPart, margins) == 0) {
        // Elements 0 and 2 are the horizontal pair. A negative sum is taken as 0, so margins
        // cannot make the column narrower than its text.
        width += std::max(0, margins[0] + margins[2]);
    }
    if (c->sort_arrow != 0) {
        if (const int arrow = SortArrowWidth(data, c->sort_arrow); arrow > 0) {
            // 16 pixels of room go with the arrow. A text of 60 with margins of 4 and 4 and the
            // classic arrow of 8 comes to 60 + 8 + 8 + 16 = 92.
            width += arrow + 16;
        }
    }
    return width;
}

// Call it after width_pixels has been changed, with the value from before: going from 80 to 100
// adds 20 to the total. Hidden columns and "Default" are not part of columns_width, so their
// changes are left out; a hidden column's width enters the total when it is shown.
void ChangeTotal(TreeData* data, const TreeColumn* c, int old_pixels) {
    if (!IsDefault(c) && ColVisible(c)) {
        data->columns_width += c->width_pixels - old_pixels;
    }
}

// The sash put back at 95 percent, counted from the left whatever the Tree's gravity.
void ResetSash(DBHandle tree) {
    const int gravity = _ui_attr_retrieve_int(tree, kGravity);
    _ui_attr_modify(tree, kGravity, 1, 0);
    tree_reset_sash(tree, 95);
    _ui_attr_modify(tree, kGravity, gravity, 0);
}

// The sash at a pixel position, with its percentage and the widths of the two panes.
void PlaceSash(TreeData* data, int pixels) {
    const DBHandle tree = data->component;
    const int width = _ui_attr_retrieve_int(tree, k_Width);
    data->sash_position = pixels;
    // Widths below 2, such as the default of -1, are replaced by 1 so the division holds. The
    // percentage is cut to a whole number: a sash at 150 in a Tree 600 wide gives 25.
    data->sash_percent = pixels * 100 / (width < 2 ? 1 : width);
    // Each pane loses the decoration on its own side. With 2 pixels of decoration on both sides,
    // the sash at 150 of 600 leaves 148 for the tree and 600 - 2 - 150 = 448 for the columns.
    data->tree_width = data->sash_position - _ui_attr_retrieve_int(tree, k_LeftDecorDim);
    data->pane_width = width - _ui_attr_retrieve_int(tree, k_RightDecorDim) - data->sash_position;
}

// The sash follows the tree column's new pixel width.
void SashFromTreeColumn(TreeData* data, const TreeColumn* c) {
    const DBHandle tree = data->component;
    // -1 is how modify_tree_col stores a tree column without a width of its own, so there is no
    // pixel position to use.
    if (c->width_pixels == -1) {
        ResetSash(tree);
        return;
    }
    PlaceSash(data, c->width_pixels);
    tree_relayout(tree, 0);
    tree_sysdep()->redraw_headers(data);
}

// The column at a position that counts every column of the list, "Default" too.
TreeColumn* ColumnAt(TreeData* data, int position) {
    // The list is a ring closed by data->columns, which is a head and not a column; reaching it
    // means the position lies past the end, and the answer is null. A negative position would
    // yield the first column, so callers deal with those beforehand.
    TreeColumn* c = data->columns.next;
    for (int i = 0; i < position && c != &data->columns; ++i) {
        c = c->next;
    }
    return c != &data->columns ? c : nullptr;
}

// Null becomes an empty text, so the result can be stored or handed out as it is. The copy belongs
// to whoever receives it; a column's title is released with std::free.
char16_t* ColWideCopy(const char16_t* s) {
    return graph_wcsdup(s != nullptr ? s : u"");
}

} // namespace

// Applies the parts of the request whose bits are set in the mask, then decides once, from the
// flags gathered on the way, what to lay out or draw. A refused value is reported and turns the
// result to 0, but the remaining parts are still applied, so 0 does not mean that nothing changed.
// The title and the sort arrow are handled before the widths because the fit to the title measures
// both.
int modify_tree_col(TreeData* data, TreeColumn* c, const TreeColumnSpec* spec) {
    const DBHandle tree = data->component;
    const bool tree_column = IsDefault(c);
    const uint32_t m = spec->mask;
    int accepted = 1;
    bool header_changed = false, column_changed = false, relayout = false, width_changed = false;
    // Taken before anything changes, for comparison at the end: a request may make the header
    // appear or disappear, and that needs a full relayout.
    const int header_before = _ui_tree_has_header(data);
    if ((m & kColTitle) != 0) {
        // The old title is released before the new one is copied, so spec->title must not point at
        // the column's own title.
        std::free(c->title);
        c->title = ColWideCopy(spec->title);
        if (tree_column) {
            // The tree column's title is also the Tree's label, so the attribute is kept in step.
            _ui_attr_modify(tree, kLabel, intptr_t(c->title), 0);
        }
        header_changed = true;
    }
    if ((m & kColSortArrow) != 0 && !tree_column && c->sort_arrow != spec->sort_arrow) {
        c->sort_arrow = spec->sort_arrow;
        header_changed = true;
    }
    if ((m & kColWidthChars) != 0) {
        const int chars = spec->width_chars;
        const int old_pixels = c->width_pixels;
        // -1 asks for a fitted width; 0 and anything below -1 are refused and the old width stays.
        if (chars <= 0 && chars != -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "modify_tree_col: Bad width (%d)", chars);
            accepted = 0;
        } else if (chars > 0) {
            c->width_chars = chars;
            c->width_pixels = chars * ColCharWidth(data);
        } else if (tree_column) {
            // The tree column is not fitted to its title. Both widths become -1, which later makes
            // SashFromTreeColumn reset the sash.
            c->width_chars = -1;
            c->width_pixels = -1;
        } else {
            c->width_pixels = FittedWidth(data, c);
            // Rounded up, so that the characters cover the fitted pixels: 92 pixels at 10 per
            // character is (92 + 9) / 10 = 10.
            c->width_chars = (c->width_pixels + ColCharWidth(data) - 1) / ColCharWidth(data);
        }
        if (c->width_pixels != old_pixels) {
            ChangeTotal(data, c, old_pixels);
            width_changed = true;
            column_changed = true;
        }
    }
    // Shared by the pixel and the factor form. Here the characters are rounded to the nearest, so
    // at 10 pixels each 94 pixels give 9 and 96 give 10. The tree column keeps its old character
    // count. If a request carries several widths, the one applied last stands: characters, then
    // pixels, then the factor.
    auto set_pixels = [&](int pixels) {
        const int old_pixels = c->width_pixels;
        c->width_pixels = pixels;
        if (!tree_column) {
            c->width_chars = (pixels + ColCharWidth(data) / 2) / ColCharWidth(data);
        }
        ChangeTotal(data, c, old_pixels);
        width_changed = width_changed || old_pixels != pixels;
        column_changed = true;
    };
    if ((m & kColWidthPixels) != 0) {
        // A column cannot be narrower than one character, which also keeps zero and negative
        // widths out.
        if (spec->width_pixels < ColCharWidth(data)) {
            _ui_msg_error(UI_MSG_INTERNAL, "modify_tree_col: Bad pixel width (%d)", spec->width_pixels);
            accepted = 0;
        } else {
            set_pixels(spec->width_pixels);
        }
    }
    if ((m & kColWidthFactor) != 0) {
        if (spec->width_factor < 1.0) {
            _ui_msg_error(UI_MSG_INTERNAL, "modify_tree_col: Bad double width (%f)", spec->width_factor);
            accepted = 0;
        } else {
            // The factor counts in character widths and the result is cut down to whole pixels:
            // 2.5 at 7 pixels is 17.5, stored as 17.
            set_pixels(int(std::floor(ColCharWidth(data) * spec->width_factor)));
        }
    }
    if ((m & kColJustification) != 0) {
        const int j = spec->justification;
        if (j < 1 || j > 3) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: Unsupported justification option %d\n", "modify_tree_col", j);
            accepted = 0;
        } else if (j != c->justification) {
            c->justification = j;
            if (tree_column) {
                // The attribute numbers the choices differently from the column: 1, 2 and 3 are
                // stored as 0, 2 and 1. Justification() maps the other way, and the two have to
                // stay each other's inverse.
                _ui_attr_modify(tree, kLabelAlignment, j == 1 ? 0 : j == 3 ? 1 : 2, 0);
                header_changed = true;
            } else {
                // The cells are placed by it as well as the title.
                column_changed = true;
            }
        }
    }
    if ((m & kColVisible) != 0 && !tree_column) {
        const bool show = spec->visible != 0;
        // Acts on a real change alone. Showing a column that is already visible would add its
        // width to columns_width twice.
        if (show != ColVisible(c)) {
            c->flags = show ? (c->flags | kColumnVisible) : (c->flags & ~kColumnVisible);
            data->columns_width += show ? c->width_pixels : -c->width_pixels;
            relayout = true;
        }
    }
    if ((m & kColResizable) != 0) {
        c->flags = spec->resizable != 0 ? (c->flags | kColumnResizable) : (c->flags & ~kColumnResizable);
    }
    // Both colours go through the same rule. The new value is stored in any case where it differs,
    // but a redraw is asked for just when the old or the new one is a real colour; a change
    // between two values that are not looks the same on screen.
    auto colour = [&](uint32_t bit, int32_t value, int32_t* field) {
        if ((m & bit) == 0 || tree_column || *field == value) {
            return;
        }
        column_changed = column_changed || graph_real_colour(*field) || graph_real_colour(value);
        *field = value;
    };
    colour(kColForeground, spec->foreground, &c->foreground);
    colour(kColBackground, spec->background, &c->background);
    if ((m & kColPopupMenu) != 0) {
        c->popup_menu = spec->popup_menu;
    }
    if ((m & kColChildMenu) != 0) {
        std::free(c->child_menu);
        // The child menu is kept as the column's own copy of the name, unlike the popup menu,
        // which is kept as a handle. Null clears it.
        c->child_menu = spec->child_menu != nullptr ? graph_strdup(spec->child_menu) : nullptr;
        header_changed = true;
    }
    if (!tree_column) {
        // Drawing makes sense while the attribute pane has a width and the Tree is realized. A
        // change of width or visibility then marks the columns for layout instead of drawing here,
        // and smaller changes redraw the header, with the rows added when the cells are affected
        // too.
        if (data->pane_width > 0 && tree_realized(data)) {
            if (relayout || width_changed) {
                data->layout_flags |= kTreeColumnLayout;
            } else if (header_changed || column_changed) {
                tree_sysdep()->redraw_headers(data);
                if (column_changed) {
                    _ui_tree_redraw_all_rows(data);
                }
            }
        } else if (relayout || width_changed) {
            // Nothing to draw now, but the mark is kept so that the new widths are taken up by the
            // next layout.
            data->layout_flags |= kTreeColumnLayout;
        }
    } else if (data->graph != nullptr) {
        // Checked before the width and the title, because a header that came or went shifts
        // everything below it and calls for the full relayout.
        if (header_before != _ui_tree_has_header(data)) {
            tree_relayout(tree, 1);
        } else if (width_changed && tree_realized(data)) {
            SashFromTreeColumn(data, c);
        } else if (header_changed && tree_realized(data)) {
            // The tree column's own header shows its new title or menu.
            tree_sysdep()->redraw_headers(data);
        }
    }
    return accepted;
}

// Runs one create or modify request by name: operation 1 creates, 2 modifies, and any other value
// returns -1. The helpers answer nonzero for success, which is turned into 0 here, with -1 for
// failure.
int tree_modify_column(DBHandle tree, const TreeColumnSpec* spec) {
    if (spec->name == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_modify_column: Column name is NULL");
        return -1;
    }
    if (spec->name[0] == '\0') {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_modify_column: Illegal zero length column name");
        return -1;
    }
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return -1;
    }
    // Remembered because the request may add the first shown column or hide the last one, and with
    // that open or close the attribute pane.
    const bool shown = tree_attr_window_shown(data);
    // The hold brackets the change and is ended on success and failure alike; there must be no
    // return between the two calls.
    _ui_tree_begin_hold(data);
    int result = -1;
    if (spec->operation == 1) {
        result = _ui_tree_col_create(data, spec) != 0 ? 0 : -1;
    } else if (spec->operation == 2) {
        result = _ui_tree_col_modify(data, spec) != 0 ? 0 : -1;
    }
    _ui_tree_end_hold(data);
    if (shown != tree_attr_window_shown(data) && tree_realized(data)) {
        // "shown" is the state from before, so this is the pane closing. The sash percentage is
        // put away in kTreeInitialSashPercent and the tree takes the full 100.
        if (shown) {
            _ui_attr_modify(tree, kTreeInitialSashPercent, data->sash_percent, 0);
            data->sash_percent = 100;
        } else {
            // The pane opens. 100 is what closing left behind, so the stored value is brought
            // back: a sash at 40 is stored as 40 on closing, stands at 100 meanwhile, and returns
            // to 40. Any other percentage is kept.
            if (data->sash_percent == 100) {
                data->sash_percent = _ui_attr_retrieve_int(tree, kTreeInitialSashPercent);
            }
            // The old pixel position no longer applies, so it is marked unplaced and the
            // percentage is what remains to place the sash by.
            data->sash_position = kSashUnplaced;
        }
        tree_relayout(tree, 1);
    }
    return result;
}

// Sets a column's width in pixels, or moves the sash when position is negative. Positions count
// "Default", so 0 is the first entry of the list. The result is 1 just when a column request was
// run without a hold; it is 0 for the sash, for a position with no column and for a held request.
// It does not tell whether the width was accepted.
int tree_set_column_pixel_width(DBHandle tree, int position, int pixels, int hold) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return 0;
    }
    if (position < 0) {
        PlaceSash(data, pixels);
        tree_relayout(tree, 1);
        return 0;
    }
    const TreeColumn* c = ColumnAt(data, position);
    if (c == nullptr) {
        return 0;
    }
    // The request names the column: it is found again by that name.
    const std::string name = c->name != nullptr ? c->name : "";
    // The spec borrows the text of the local copy, so the name must live until the request has
    // run.
    TreeColumnSpec spec;
    spec.name = name.c_str();
    spec.operation = 2;
    spec.mask = kColWidthPixels;
    spec.width_pixels = pixels;
    if (hold != 0) {
        _ui_tree_begin_hold(data);
    }
    _ui_tree_col_modify(data, &spec);
    if (hold != 0) {
        _ui_tree_end_hold(data);
        return 0;
    }
    return 1;
}

// Undoes a width set by hand. A negative position puts the sash back; otherwise the column is
// asked for width -1, which fits an ordinary column to its title and, for "Default", resets the
// sash.
void tree_reset_column_width(DBHandle tree, int position) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return;
    }
    if (position < 0) {
        ResetSash(tree);
        return;
    }
    const TreeColumn* c = ColumnAt(data, position);
    if (c == nullptr) {
        return;
    }
    const std::string name = c->name != nullptr ? c->name : "";
    TreeColumnSpec spec;
    spec.name = name.c_str();
    spec.operation = 2;
    spec.mask = kColWidthChars;
    spec.width_chars = -1;
    _ui_tree_begin_hold(data);
    _ui_tree_col_modify(data, &spec);
    _ui_tree_end_hold(data);
}

// A name wins over the index. With "Default", A and B in the list, index 0 gives A, 1 gives B, a
// negative index gives "Default" and 2 gives null. The text returned belongs to the column and is
// released when the column is renamed, so copy it if it has to last.
const char* tree_column_name_lookup(DBHandle tree, const char* name, int index) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr) {
        return nullptr;
    }
    if (name != nullptr) {
        TreeColumn* c = _ui_tree_col_find(data, name);
        return c != nullptr ? c->name : nullptr;
    }
    if (index < 0) {
        TreeColumn* d = _ui_tree_col_default(data);
        return d != nullptr ? d->name : nullptr;
    }
    int i = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        // The order of the test matters: i moves on just for columns other than "Default".
        if (!IsDefault(c) && i++ == index) {
            return c->name;
        }
    }
    return nullptr;
}

// Counts each entry, "Default" included, which is how k_SelectedColumns numbers columns. With
// "Default", A and B, the position of B is 2 while its index is 1. Null or a column that is not in
// the list gives -1.
int tree_column_position(TreeData* data, const TreeColumn* column) {
    if (column == nullptr) {
        return -1;
    }
    int i = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next, ++i) {
        if (c == column) {
            return i;
        }
    }
    return -1;
}

// Unlike tree_column_position it needs a column that is not null and is in the list; one that is
// not found gives the number of ordinary columns, not -1.
int tree_column_index(TreeData* data, const TreeColumn* column) {
    if (IsDefault(column)) {
        return -1;
    }
    int i = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns && c != column; c = c->next) {
        if (!IsDefault(c)) {
            ++i;
        }
    }
    return i;
}

// Copies the stored values out, so a caller can change the result and store it back without
// touching the attribute's own array. A failed read gives an empty list, since a negative count
// runs no loop.
std::vector<int32_t> tree_selected_columns(DBHandle tree) {
    const int32_t* values = nullptr;
    const int count = _ui_attr_retrieve(tree, k_SelectedColumns, &values);
    std::vector<int32_t> positions;
    for (int i = 0; values != nullptr && i < count; ++i) {
        positions.push_back(values[i]);
    }
    return positions;
}

// The positions must be in ascending order: the searches in tree_column_inquire and SelectColumn
// depend on it.
void tree_store_selected_columns(DBHandle tree, const std::vector<int32_t>& positions) {
    _ui_attr_modify(tree, k_SelectedColumns, intptr_t(positions.data()), int(positions.size()));
}

namespace {

// A child menu is kept by its name: it is live while the Tree's dialog holds a MenuPane of that name.
bool DialogHoldsMenu(DBHandle tree, const char* name) {
    const DBHandle device = _ui_krn_get_device_value(tree);
    const DBHandle menu = device != DB_NULL_HANDLE ? db_subkey_by_name(device, name) : DB_NULL_HANDLE;
    return menu != DB_NULL_HANDLE && _ui_krn_get_class_id(menu) == UI_CLASS_MENU_PANE;
}

} // namespace

// Answers the pairs in order, each an attribute followed by the address for its value. Texts are
// handed out as fresh copies that the caller owns. An attribute that cannot be inquired ends the
// call with -1, but the values written for the pairs before it stay written.
int tree_column_inquire(DBHandle tree, const char* name, ui_krn_args* pairs) {
    TreeData* data = tree_data_of(tree);
    TreeColumn* c = data != nullptr ? _ui_tree_col_find(data, name) : nullptr;
    if (c == nullptr) {
        return -1;
    }
    int status = 0;
    for (int id = _ui_krn_next_attr("ColumnInquire", tree, pairs, &status); id != 0;
         id = _ui_krn_next_attr("ColumnInquire", tree, pairs, &status)) {
        // Read ahead of the switch so the pointer is taken from the list for each attribute, and
        // the next pair starts in the right place. A null address means the value is skipped.
        void* out = pairs->next_pointer();
        auto put_int = [out](int32_t v) {
            if (out != nullptr) {
                *static_cast<int32_t*>(out) = v;
            }
        };
        auto put_text = [out](const char* s) {
            if (out != nullptr) {
                *static_cast<char**>(out) = graph_strdup(s != nullptr ? s : "");
            }
        };
        switch (id) {
        case kLabel:
            if (out != nullptr) {
                *static_cast<char16_t**>(out) = ColWideCopy(c->title);
            }
            break;
        case kHelpText:
            // A column keeps no help text, so the answer is an empty one.
            if (out != nullptr) {
                *static_cast<char16_t**>(out) = ColWideCopy(u"");
            }
            break;
        case kVisible:
            // "Default" answers 1 whatever its flag says, since its visibility cannot be changed
            // by a request.
            put_int(ColVisible(c) || IsDefault(c) ? 1 : 0);
            break;
        case k_Width:
            // In characters, the same unit in which k_Width is set; a tree column without a width
            // of its own answers -1.
            put_int(c->width_chars);
            break;
        case kAlignment:
            put_int(c->justification == 2 ? 2 : c->justification == 3 ? 1 : 0);
            break;
        case kResizeable:
            put_int((c->flags & kColumnResizable) != 0 ? 1 : 0);
            break;
        case kPopupMenu: {
            const char* menu = "";
            if (c->popup_menu != DB_NULL_HANDLE) {
                // The menu may have been destroyed since it was set. A stale handle is dropped
                // from the column here and the answer is an empty name, so this inquiry can change
                // the column.
                if (db_key_is_valid(c->popup_menu) != 0) {
                    menu = db_key_name(c->popup_menu);
                } else {
                    c->popup_menu = DB_NULL_HANDLE;
                }
            }
            put_text(menu);
            break;
        }
        case k_ChildMenu:
            // A menu that has gone since it was named is forgotten.
            if (!tree_text_empty(c->child_menu) && !DialogHoldsMenu(tree, c->child_menu)) {
                std::free(c->child_menu);
                c->child_menu = nullptr;
            }
            put_text(c->child_menu);
            break;
        case kForegroundColor:
            put_int(c->foreground);
            break;
        case kBackgroundColor:
            put_int(c->background);
            break;
        case kSortArrow:
            put_int(c->sort_arrow);
            break;
        case k_Name:
            put_text(c->name);
            break;
        case k_Selected: {
            // Selections count "Default" as position 0.
            const std::vector<int32_t> selected = tree_selected_columns(tree);
            put_int(std::binary_search(selected.begin(), selected.end(), tree_column_position(data, c)) ? 1 : 0);
            break;
        }
        case k_Index:
            // Indexes leave "Default" out: it answers -1, the first column after it 0.
            put_int(tree_column_index(data, c));
            break;
        case k_Rectangle: {
            auto* rect = static_cast<int32_t*>(out);
            if (tree_rect_unmanaged(tree, rect)) {
                break;
            }
            // The order is x, y, width, height. The rectangle covers the header strip: it starts
            // below the top decoration and ends at k_ListItemHeight, hence the subtraction.
            rect[1] = _ui_attr_retrieve_int(tree, k_TopDecorDim);
            rect[3] = _ui_attr_retrieve_int(tree, k_ListItemHeight) - rect[1];
            if (IsDefault(c)) {
                rect[0] = _ui_attr_retrieve_int(tree, k_LeftDecorDim);
                rect[2] = data->tree_width;
            } else {
                // Column offsets count from the start of the attribute pane and move with
                // horizontal scrolling. With the sash at 200, a scroll of 30 and an offset of 80,
                // the column begins at 250. A hidden column gets a width of 0.
                rect[0] = data->sash_position - data->h_offset + _ui_tree_col_offset(data, c);
                rect[2] = ColVisible(c) ? c->width_pixels : 0;
            }
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Tree ColumnInquire: Cannot inquire %s", _ui_attr_name_text(tree, id));
            return -1;
        }
    }
    return status == 0 ? 0 : -1;
}

namespace {

// A column's selection through _Selected; false when the policy refuses it.
bool SelectColumn(DBHandle tree, TreeData* data, TreeColumn* c, bool select) {
    const int position = tree_column_position(data, c);
    std::vector<int32_t> selected = tree_selected_columns(tree);
    // lower_bound serves twice: it tells whether the position is selected, and where it has to go
    // to keep the list sorted.
    const auto at = std::lower_bound(selected.begin(), selected.end(), position);
    const bool now = at != selected.end() && *at == position;
    // Already in the wanted state, so nothing is stored or drawn. This comes before the policy
    // test, so clearing a column that is not selected succeeds under every policy.
    if (now == select) {
        return true;
    }
    const int policy = _ui_attr_retrieve_int(tree, kColumnSelectionPolicy);
    if (!select) {
        // Under policy 2 the selected column cannot be cleared, just replaced by selecting
        // another.
        if (policy == 2) {
            return false;
        }
        selected.erase(at);
    } else if (!selected.empty() && policy != 2) {
        selected.insert(at, position);
    } else {
        selected = {position};
    }
    tree_store_selected_columns(tree, selected);
    if (tree_realized(data)) {
        tree_sysdep()->redraw_headers(data);
    }
    return true;
}

// A null handle has two meanings, and ok tells them apart. An empty name is a valid request to
// have no menu and leaves ok true; a name the dialog does not know is reported and sets ok to
// false.
DBHandle MenuNamed(DBHandle tree, const char* name, bool* ok) {
    *ok = true;
    if (tree_text_empty(name)) {
        return DB_NULL_HANDLE;
    }
    const DBHandle menu = _ui_krn_find_menu(tree, name);
    if (menu == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree: Dialog %s has no MenuPane named %s",
                      _ui_msg_component_path(db_parent_key(tree)), name);
        *ok = false;
    }
    return menu;
}

// From the attribute's numbering to the column's: 0, 1 and 2 become 1, 3 and 2. Unknown values are
// taken as 1, so modify_tree_col does not get to refuse them.
int Justification(int alignment) {
    return alignment == 1 ? 3 : alignment == 2 ? 2 : 1;
}

// The pairs ColumnModify and InsertColumns read alike: 1 when the pair was taken into the request, 0
// for an attribute left to the caller, -1 after the message of a refused value.
int ReadColumnPair(DBHandle tree, int id, ui_krn_args* pairs, TreeColumnSpec* spec) {
    switch (id) {
    case kLabel:
        // The spec borrows the caller's text; modify_tree_col makes the copy that the column
        // keeps.
        spec->title = static_cast<const char16_t*>(pairs->next_pointer());
        spec->mask |= kColTitle;
        return 1;
    case k_LabelMsgID:
        if (!tree_message_text(tree, pairs->next_int(), &spec->title_text)) {
            return -1;
        }
        // title points into the spec's own title_text, so it is good for as long as this spec
        // lives. A spec copied from it would still point into the first one.
        spec->title = spec->title_text.c_str();
        spec->mask |= kColTitle;
        return 1;
    case kVisible:
        spec->visible = pairs->next_int();
        spec->mask |= kColVisible;
        return 1;
    case k_Width: {
        const int width = pairs->next_int();
        // -32768 is read as -1, the request for a fitted width. Other bad widths pass through here
        // and are refused by modify_tree_col.
        spec->width_chars = width == -32768 ? -1 : width;
        spec->mask |= kColWidthChars;
        return 1;
    }
    case kAlignment:
        spec->justification = Justification(pairs->next_int());
        spec->mask |= kColJustification;
        return 1;
    case kResizeable:
        spec->resizable = pairs->next_int();
        spec->mask |= kColResizable;
        return 1;
    case kSortArrow: {
        const int arrow = pairs->next_int();
        if (arrow < 0 || arrow > 2) {
            _ui_msg_error(UI_MSG_APPLICATION, "Invalid value found modifying attribute: %s, of component: %s",
                          _ui_attr_name_text(tree, id), _ui_msg_component_path(tree));
            return -1;
        }
        spec->sort_arrow = arrow;
        spec->mask |= kColSortArrow;
        return 1;
    }
    case kForegroundColor:
        spec->foreground = pairs->next_int();
        spec->mask |= kColForeground;
        return 1;
    case kBackgroundColor:
        spec->background = pairs->next_int();
        spec->mask |= kColBackground;
        return 1;
    default:
        // The pair's value has not been read at this point, so the caller must take it from the
        // list itself before asking for the next attribute.
        return 0;
    }
}

} // namespace

// Gathers the pairs into one request, so that the column is changed and drawn once at the end. A
// new name and a change of selection are the exception: they take effect as they are read, and
// stay in effect if a later pair is refused.
int tree_column_modify(DBHandle tree, const char* name, ui_krn_args* pairs) {
    TreeData* data = tree_data_of(tree);
    TreeColumn* c = data != nullptr ? _ui_tree_col_find(data, name) : nullptr;
    if (c == nullptr) {
        return -1;
    }
    TreeColumnSpec spec;
    spec.name = c->name;
    spec.operation = 2;
    int status = 0;
    for (int id = _ui_krn_next_attr("ColumnModify", tree, pairs, &status); id != 0;
         id = _ui_krn_next_attr("ColumnModify", tree, pairs, &status)) {
        if (const int taken = ReadColumnPair(tree, id, pairs, &spec); taken != 0) {
            if (taken < 0) {
                return -1;
            }
            continue;
        }
        switch (id) {
        case kPopupMenu:
        case k_ChildMenu: {
            const char* menu_name = static_cast<const char*>(pairs->next_pointer());
            bool ok = true;
            const DBHandle menu = MenuNamed(tree, menu_name, &ok);
            if (!ok) {
                return -1;
            }
            if (id == kPopupMenu) {
                spec.popup_menu = menu;
                spec.mask |= kColPopupMenu;
            } else {
                // The child menu is passed on by name; the handle serves just to prove that the
                // menu exists. An empty name becomes null, which clears it.
                spec.child_menu = menu != DB_NULL_HANDLE ? menu_name : nullptr;
                spec.mask |= kColChildMenu;
            }
            break;
        }
        case k_Name: {
            const char* new_name = static_cast<const char*>(pairs->next_pointer());
            if (tree_text_empty(new_name)) {
                _ui_msg_error(UI_MSG_APPLICATION, "Tree: Column name is NULL for %s", _ui_msg_component_path(tree));
                return -1;
            }
            // The search covers the column itself, so giving a column the name it already has is
            // refused as a duplicate.
            if (_ui_tree_col_find(data, new_name) != nullptr) {
                _ui_msg_error(UI_MSG_APPLICATION, "Tree: %s already contains a column named %s",
                              _ui_msg_component_path(tree), new_name);
                return -1;
            }
            std::free(c->name);
            c->name = graph_strdup(new_name);
            // spec.name still pointed at the text just released. Without this the request would
            // look for the column by a dead pointer.
            spec.name = c->name;
            break;
        }
        case k_Selected:
            if (!SelectColumn(tree, data, c, pairs->next_int() != 0)) {
                return -1;
            }
            break;
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Tree ColumnModify: Cannot modify %s", _ui_attr_name_text(tree, id));
            return -1;
        }
    }
    if (status != 0) {
        return -1;
    }
    // When the pairs held nothing but a name or a selection the mask is empty, and the request is
    // skipped as a success.
    return spec.mask != 0 && tree_modify_column(tree, &spec) != 0 ? -1 : 0;
}

// Inserts count columns next to an anchor, or at an end of the list when the anchor is empty.
// Names are checked first and the pairs are read next, so a bad name or attribute is refused
// before any column is created. Each column then goes through tree_modify_column as its own create
// request.
int tree_insert_columns(DBHandle tree, const char* anchor, int count, const char* const* names,
                        ui_krn_args* pairs) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return -1;
    }
    const char* tree_name = db_key_name(tree);
    bool ok = true;
    // Goes through all the names before giving up, so that one call reports each bad one.
    for (int i = 0; i < count; ++i) {
        if (tree_text_empty(names[i])) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree InsertColumns: %s [%d] is NULL, modifying Tree: %s",
                          _ui_attr_name_text(tree, kColumnNames), i, tree_name);
            ok = false;
        } else if (_ui_tree_col_find(data, names[i]) != nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree InsertColumns: %s already contains \"%s\", modifying Tree: %s",
                          tree_name, names[i], tree_name);
            ok = false;
        } else {
            // Names are also compared with those earlier in the same call, as none of them is in
            // the Tree yet: for a, b, a the third is refused.
            for (int j = 0; j < i; ++j) {
                if (!tree_text_empty(names[j]) && std::strcmp(names[j], names[i]) == 0) {
                    _ui_msg_error(UI_MSG_APPLICATION,
                                  "Tree InsertColumns: %s already contains \"%s\", modifying Tree: %s", tree_name,
                                  names[i], tree_name);
                    ok = false;
                }
            }
        }
    }
    if (!ok) {
        return -1;
    }
    // Borrowed from the caller and read again while the columns are created, so the arrays must
    // last until this returns. A list that was not given stays null and the defaults apply.
    const char16_t* const* labels = nullptr;
    const int32_t* widths = nullptr;
    const int32_t* visibilities = nullptr;
    const int32_t* resizables = nullptr;
    // Collects the attributes given for a single column. They are used when count is 1, and it
    // must outlive the loop below because a title from a message id lives inside it.
    TreeColumnSpec one;
    one.visible = 1;
    int after = 1;
    int status = 0;
    for (int id = _ui_krn_next_attr("InsertColumns", tree, pairs, &status); id != 0;
         id = _ui_krn_next_attr("InsertColumns", tree, pairs, &status)) {
        if (const int taken = ReadColumnPair(tree, id, pairs, &one); taken != 0) {
            if (taken < 0) {
                return -1;
            }
            continue;
        }
        switch (id) {
        case kColumnLabels:
        case kColumnWidths:
        case k_ColumnVisibilities:
        case kColumnResizables: {
            const int n = pairs->next_int();
            const void* values = pairs->next_pointer();
            // The lists are indexed in step with the names, so a shorter one would be read past
            // its end.
            if (n != count) {
                _ui_msg_error(UI_MSG_APPLICATION, "Tree InsertColumns: Number of: %s, does not match number of: %s, for Tree: %s",
                              _ui_attr_name_text(tree, id), _ui_attr_name_text(tree, kColumnNames), tree_name);
                return -1;
            }
            if (id == kColumnLabels) {
                labels = static_cast<const char16_t* const*>(values);
            } else if (id == kColumnWidths) {
                widths = static_cast<const int32_t*>(values);
            } else if (id == k_ColumnVisibilities) {
                visibilities = static_cast<const int32_t*>(values);
            } else {
                resizables = static_cast<const int32_t*>(values);
            }
            break;
        }
        case k_RelativePlacement:
            after = pairs->next_int();
            break;
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Tree InsertColumns: Cannot modify %s", _ui_attr_name_text(tree, id));
            return -1;
        }
    }
    if (status != 0) {
        return -1;
    }
    const bool single = count == 1;
    // Builds the create request for column i. For title, visibility, width and resizing a list
    // comes first, then the value given for a single column, then a default: an empty title,
    // visible, no width in the request, and the Tree's kResizableCols.
    auto spec_for = [&](int i) {
        TreeColumnSpec s;
        s.name = names[i];
        s.operation = 1;
        s.relative_to = anchor;
        // No anchor means no kColRelative, and a placement of 0 adds kColBefore; together the two
        // bits tell the four places apart.
        s.mask = kColTitle | kColVisible | kColResizable | (tree_text_empty(anchor) ? 0u : kColRelative) |
                 (after != 0 ? 0u : kColBefore);
        s.title = labels != nullptr ? labels[i] : single && (one.mask & kColTitle) != 0 ? one.title : u"";
        s.visible = visibilities != nullptr ? visibilities[i] : single ? one.visible : 1;
        s.resizable = resizables != nullptr                         ? resizables[i]
                      : single && (one.mask & kColResizable) != 0 ? one.resizable
                                                                  : _ui_attr_retrieve_int(tree, kResizableCols);
        if (widths != nullptr || (single && (one.mask & kColWidthChars) != 0)) {
            const int w = widths != nullptr ? widths[i] : one.width_chars;
            s.width_chars = w == -32768 ? -1 : w;
            s.mask |= kColWidthChars;
        }
        if (single) {
            // Just these bits are taken over from the single request. The values copied below
            // count where their bit is set, so they can be copied without a test.
            s.mask |= one.mask & (kColJustification | kColSortArrow | kColForeground | kColBackground);
            s.justification = one.justification;
            s.sort_arrow = one.sort_arrow;
            s.foreground = one.foreground;
            s.background = one.background;
        }
        return s;
    };
    // An outer hold around the whole series. tree_modify_column opens and ends its own inside it
    // for each column, so holds nest and each has to be ended.
    _ui_tree_begin_hold(data);
    int result = 0;
    // Placed right after the anchor (or at the start) the last goes in first; placed before the anchor
    // (or appended) the first: either way the given order stands.
    const bool last_first = (after != 0) != tree_text_empty(anchor);
    // Stops at the first failure and returns it; columns created up to then remain in the Tree.
    for (int k = 0; k < count && result == 0; ++k) {
        const int i = last_first ? count - 1 - k : k;
        const TreeColumnSpec s = spec_for(i);
        result = tree_modify_column(tree, &s);
    }
    _ui_tree_end_hold(data);
    return result;
}
