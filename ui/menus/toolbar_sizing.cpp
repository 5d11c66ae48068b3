// The ToolBar's geometry in the toolkit: its preferred and minimum size, the layout pass of a
// collapsable bar, the single line of a bar with a chevron, resize, and the re-layout after changes of
// its items, passed on to the parent.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menus.h"
#include "ui/menus/detail/toolbar.h"
#include "ui/menus/toolbar_layout.h"

#include <algorithm>

namespace toolbar {

using namespace uiattr;
using toolbar_layout::Item;

namespace {

// A bar whose k_X or k_Y holds this value counts as not yet positioned, and both Decide and
// Relayout then report a change to the parent even if the size is the same.
constexpr int32_t kUnplaced = -32768;

// Width and height are the total room taken around the content; left and top are where the content
// starts inside the bar.
struct Decoration {
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
};

// The decor dimensions are added on the left and top only, while the margins count on both sides.
// With margins of 2 and a left decor of 10, the width is 14 and the content starts at 12.
Decoration DecorationOf(DBHandle bar) {
    const toolbar_layout::Margins m = MarginsOf(bar);
    return Decoration{m.left + m.right + Int(bar, k_LeftDecorDim), m.top + m.bottom + Int(bar, k_TopDecorDim),
                      Int(bar, k_LeftDecorDim) + m.left, Int(bar, k_TopDecorDim) + m.top};
}

// An item's own offset, else the bar's (never negative), scaled for the display.
int32_t Offset(DBHandle bar, DBHandle item, int attribute) {
    // The default -1 stands for an item without its own value. An explicit 0 therefore counts as
    // set and overrides the bar's offset, while any negative value falls back to it.
    const int32_t own = _ui_attr_int_or(item, attribute, -1);
    return _ui_scale_by_dpi(own >= 0 ? own : std::max(0, Int(bar, attribute)));
}

// An item that has no value for the attachment counts as attached.
bool Attached(DBHandle item, int attribute) {
    return _ui_attr_int_or(item, attribute, 1) != 0;
}

// The caller passes the size in, because some callers use the stored attributes and others a size
// just asked from the item. Negative sizes are raised to 0, which the arithmetic in toolbar_layout
// relies on.
Item GeometryOf(DBHandle bar, DBHandle item, int32_t width, int32_t height) {
    Item g;
    g.shown = Shown(item);
    g.width = std::max(0, width);
    g.height = std::max(0, height);
    g.left = Offset(bar, item, kLeftOffset);
    g.top = Offset(bar, item, kTopOffset);
    g.right = Offset(bar, item, kRightOffset);
    g.bottom = Offset(bar, item, kBottomOffset);
    g.attach_left = Attached(item, kAttachLeft);
    g.attach_right = Attached(item, kAttachRight);
    g.attach_top = Attached(item, kAttachTop);
    g.attach_bottom = Attached(item, kAttachBottom);
    return g;
}

bool IsManaged(DBHandle item) {
    return _ui_krn_is_managed(item) == 1;
}

// Manages the item for its size: an item that was managed keeps its old size for comparison.
void ManageForSize(DBHandle item, bool* had_size, ui_krn_size* old) {
    *had_size = IsManaged(item);
    *old = ui_krn_size{Int(item, k_Width), Int(item, k_Height)};
    // The old size must be read before this point, since the caller compares it with the
    // attributes as they stand after managing.
    if (*had_size) {
        _ui_krn_manage(item);
    } else {
        _ui_krn_manage_sub_tree(item);
    }
}

// A missing item gives the list's size, so callers test the result against that before indexing. A
// null reference handle takes the same way out.
size_t IndexOf(const std::vector<DBHandle>& items, DBHandle item) {
    const auto it = std::find(items.begin(), items.end(), item);
    return it != items.end() ? size_t(it - items.begin()) : items.size();
}

// Measures the whole bar first and stores that in k_ToolBarWidth and k_ToolBarHeight, then narrows
// the returned size to one item if the bar shows a single visible item. With a decoration of 4 x 4
// and horizontal cells of 60 x 20 and 80 x 30 on one line of a collapsable bar, the stored size is
// 144 x 34. If the first cell is the reference and is attached at top and bottom, the result is 64
// x 34; attached at the top only, it is 64 x 24.
ui_krn_size Preferred(DBHandle bar) {
    const Decoration decoration = DecorationOf(bar);
    DBHandle named = ItemVisibleChild(bar);
    const bool item_visible = HasItemVisible(bar);
    const std::vector<DBHandle> items = LayoutItems(bar);
    ui_krn_size size{decoration.width, decoration.height};
    std::vector<Item> cells;
    DBHandle first_shown = DB_NULL_HANDLE;
    for (const DBHandle item : items) {
        bool had_size = false;
        ui_krn_size old{};
        ManageForSize(item, &had_size, &old);
        const int32_t width = Int(item, k_Width);
        const int32_t height = Int(item, k_Height);
        // Hidden items get a cell too, so that cells, lengths and the wrap's line numbers keep the
        // same indexes as the items.
        cells.push_back(GeometryOf(bar, item, width, height));
        if (!cells.back().shown) {
            if (named == item) {
                named = DB_NULL_HANDLE;
            }
            continue;
        }
        // Only an item that was already managed has a meaningful old size. A difference clears
        // k_Resized on the item and on the bar, and Decide and Relayout read the cleared flag on
        // the bar as a reason to involve the parent.
        if (had_size && (old.width != width || old.height != height)) {
            Set(item, k_Resized, 0);
            Set(bar, k_Resized, 0);
        }
        if (first_shown == DB_NULL_HANDLE) {
            first_shown = item;
        }
    }
    // With nothing shown the bar is just its decoration. Returning here also guarantees at least
    // one shown item for the clamp below, whose upper bound must not be less than 1.
    if (first_shown == DB_NULL_HANDLE) {
        Set(bar, k_ToolBarWidth, size.width);
        Set(bar, k_ToolBarHeight, size.height);
        return size;
    }
    // The named item wins while it is shown, otherwise the first shown item stands in. Without an
    // item-visible setting there is no reference and the full size is returned.
    const DBHandle reference =
        item_visible && named != DB_NULL_HANDLE ? named : (item_visible ? first_shown : DB_NULL_HANDLE);
    const bool vertical = Vertical(bar);
    std::vector<int32_t> lengths;
    std::vector<int32_t> cross;
    int shown = 0;
    for (const Item& cell : cells) {
        lengths.push_back(vertical ? cell.cell_height() : cell.cell_width());
        cross.push_back(vertical ? cell.cell_width() : cell.cell_height());
        shown += cell.shown ? 1 : 0;
    }
    int32_t main = 0;
    int32_t across = 0;
    int32_t reference_line = 0;
    if (Collapsable(bar)) {
        // The line limit is rows for a horizontal bar and columns for a vertical one, and never
        // more than the number of shown items.
        const int limit = std::clamp<int>(Int(bar, vertical ? kColumns : kRows), 1, shown);
        const toolbar_layout::Wrap wrap = toolbar_layout::balanced_wrap(lengths, limit);
        main = wrap.longest;
        across = toolbar_layout::cross_size(wrap, cross);
        // A reference item attached to both cross edges is stretched over its line, so the size of
        // that line is needed and not just the item's own.
        if (const size_t at = IndexOf(items, reference); at < items.size()) {
            for (size_t i = 0; i < items.size(); ++i) {
                if (wrap.line_of[i] == wrap.line_of[at]) {
                    reference_line = std::max(reference_line, cross[i]);
                }
            }
        }
    } else {
        // The chevron adds nothing to the preferred size, but GetSize goes on to Minimum, which
        // reads the chevron's minimum attributes.
        if (const DBHandle chevron = Sub(bar, kChevron); chevron != DB_NULL_HANDLE && !IsManaged(chevron)) {
            _ui_krn_manage_sub_tree(chevron);
        }
        for (size_t i = 0; i < lengths.size(); ++i) {
            main += lengths[i];
            across = std::max(across, cross[i]);
        }
    }
    size.width = decoration.width + (vertical ? across : main);
    size.height = decoration.height + (vertical ? main : across);
    // These hold the size of the complete bar and have to be stored before the narrowing below,
    // because LayoutPass uses them as the available size when only one item is visible.
    Set(bar, k_ToolBarWidth, size.width);
    Set(bar, k_ToolBarHeight, size.height);
    if (const size_t at = IndexOf(items, reference); at < items.size()) {
        const Item& cell = cells[at];
        if (!vertical) {
            size.width = decoration.width + cell.cell_width();
            // An item stretched across its line takes the line's size. When no line size was
            // worked out, as for a bar that is not collapsable, the full cross size computed above
            // stays.
            if (!(cell.attach_top && cell.attach_bottom && reference_line <= 0)) {
                size.height = decoration.height +
                              (cell.attach_top && cell.attach_bottom ? reference_line : cell.cell_height());
            }
        } else {
            size.height = decoration.height + cell.cell_height();
            if (!(cell.attach_left && cell.attach_right && reference_line <= 0)) {
                size.width = decoration.width +
                             (cell.attach_left && cell.attach_right ? reference_line : cell.cell_width());
            }
        }
    }
    return size;
}

// The cell's minimum includes the item's offsets but not the bar's decoration, which Minimum adds
// once at the end.
ui_krn_size MinimumCell(DBHandle bar, DBHandle item) {
    return ui_krn_size{std::max(0, Int(item, k_MinWidth)) + Offset(bar, item, kLeftOffset) +
                           Offset(bar, item, kRightOffset),
                       std::max(0, Int(item, k_MinHeight)) + Offset(bar, item, kTopOffset) +
                           Offset(bar, item, kBottomOffset)};
}

// A wrapping bar can shrink to one cell per line, so its minimum is the reference item's minimum
// cell or, without a reference, the largest minimum cell in each direction. A bar that is not
// collapsable uses its items' current sizes and the chevron.
ui_krn_size Minimum(DBHandle bar) {
    const Decoration decoration = DecorationOf(bar);
    ui_krn_size minimum{};
    const std::vector<DBHandle> items = LayoutItems(bar);
    if (Collapsable(bar)) {
        if (Int(bar, kWrap) == 0) {
            // A collapsable bar that does not wrap has its current size as minimum. This is
            // already the outer size, so it returns before the decoration would be added.
            return ui_krn_size{std::max(0, Int(bar, k_Width)), std::max(0, Int(bar, k_Height))};
        }
        DBHandle reference = DB_NULL_HANDLE;
        if (HasItemVisible(bar)) {
            reference = ItemVisibleChild(bar);
            // A named item that is null or hidden is replaced by the first shown one, the same
            // fallback as in Preferred.
            if (reference == DB_NULL_HANDLE || !Shown(reference)) {
                reference = DB_NULL_HANDLE;
                for (const DBHandle item : items) {
                    if (Shown(item)) {
                        reference = item;
                        break;
                    }
                }
            }
        }
        if (reference != DB_NULL_HANDLE) {
            minimum = MinimumCell(bar, reference);
        } else {
            for (const DBHandle item : items) {
                if (Shown(item)) {
                    const ui_krn_size cell = MinimumCell(bar, item);
                    minimum.width = std::max(minimum.width, cell.width);
                    minimum.height = std::max(minimum.height, cell.height);
                }
            }
        }
    } else {
        std::vector<Item> cells;
        for (const DBHandle item : items) {
            cells.push_back(GeometryOf(bar, item, Int(item, k_Width), Int(item, k_Height)));
        }
        toolbar_layout::Size chevron{};
        if (const DBHandle button = Sub(bar, kChevron); button != DB_NULL_HANDLE) {
            chevron = {std::max(0, Int(button, k_MinWidth)), std::max(0, Int(button, k_MinHeight))};
        }
        const toolbar_layout::Size size =
            toolbar_layout::single_line_minimum(cells, Vertical(bar), Int(bar, kMinVisibleItems), chevron);
        minimum = {size.width, size.height};
    }
    return ui_krn_size{minimum.width + decoration.width, minimum.height + decoration.height};
}

// The layout pass of a collapsable bar: the used size for the available one, applied when asked.
ui_krn_size LayoutPass(DBHandle bar, ui_krn_size* available, bool apply) {
    // Runs in four steps: measure the items, adjust their sizes to common cells or to the
    // available length, flow them into lines, and place them if asked. Even without applying it
    // manages and unmanages items and may ask them to resize, so it is not a pure query.
    const std::vector<DBHandle> items = LayoutItems(bar);
    if (Int(bar, kVisible) == 0 || items.empty()) {
        return ui_krn_size{};
    }
    const Decoration decoration = DecorationOf(bar);
    // The size really offered is kept aside, because with a single visible item the flow runs in
    // the size of the complete bar. That size comes from Preferred, which must have run before;
    // Decide sees to that for a named item when it measures by itself.
    const ui_krn_size target = *available;
    DBHandle named = DB_NULL_HANDLE;
    if (HasItemVisible(bar)) {
        *available = ui_krn_size{Int(bar, k_ToolBarWidth), Int(bar, k_ToolBarHeight)};
        named = ItemVisibleChild(bar);
    }
    const int32_t width = available->width - decoration.width;
    const int32_t height = available->height - decoration.height;
    const bool vertical = Vertical(bar);
    const bool wrap = Int(bar, kWrap) != 0;
    std::vector<Item> cells;
    for (const DBHandle item : items) {
        ui_krn_size size{Int(item, k_Width), Int(item, k_Height)};
        // Instances of private classes are created and managed but take no room. The hidden
        // placeholder cell keeps the cells in step with the items.
        if (_ui_krn_is_private_class(item) == 1) {
            if (_ui_krn_is_realized(item) != 1) {
                _ui_krn_create_instance(item);
            }
            _ui_krn_manage(item);
            Item none;
            none.shown = false;
            cells.push_back(none);
            continue;
        }
        if (!Shown(item)) {
            if (IsManaged(item)) {
                _ui_krn_unmanage(item);
            }
        } else if (IsManaged(item)) {
            // A managed item is asked for its size, while one being managed for the first time has
            // its size read from its attributes afterwards.
            ui_krn_size minimum{};
            _ui_krn_get_size(item, &size, &minimum);
        } else {
            _ui_krn_manage_sub_tree(item);
            size = ui_krn_size{Int(item, k_Width), Int(item, k_Height)};
        }
        cells.push_back(GeometryOf(bar, item, size.width, size.height));
    }
    const bool fixed = Int(bar, kFixedWidth) != 0 || Int(bar, kFixedHeight) != 0;
    toolbar_layout::Flow flow;
    // An item that changes its size on an allow_resize restarts the flow; each item asks once.
    std::vector<bool> asked(items.size(), false);
    // Sizes and common cells depend on each other: an accepted resize can change the largest cell,
    // so the common cells are computed again. Because an item is asked at most once, the loop ends
    // after at most one round more than there are items.
    for (bool again = true; again;) {
        again = false;
        if (fixed) {
            int32_t largest_width = 0;
            int32_t largest_height = 0;
            int shown = 0;
            for (const Item& cell : cells) {
                if (cell.shown) {
                    largest_width = std::max(largest_width, cell.cell_width());
                    largest_height = std::max(largest_height, cell.cell_height());
                    ++shown;
                }
            }
            const toolbar_layout::Cells common =
                toolbar_layout::common_cells(vertical, largest_width, largest_height, width, height,
                                             Int(bar, k_MaxWidth), Int(bar, k_MaxHeight), shown);
            for (Item& cell : cells) {
                if (cell.shown && Int(bar, kFixedWidth) != 0) {
                    // The common cell includes the offsets, so they are taken off to get the
                    // item's own size, which does not go below 0.
                    cell.width = std::max(0, common.width - cell.left - cell.right);
                }
                if (cell.shown && Int(bar, kFixedHeight) != 0) {
                    cell.height = std::max(0, common.height - cell.top - cell.bottom);
                }
            }
        }
        for (size_t i = 0; wrap && i < cells.size() && !again; ++i) {
            Item& cell = cells[i];
            const int32_t length = vertical ? cell.cell_height() : cell.cell_width();
            // Only a shown item longer than a whole line is asked to shrink; anything shorter can
            // be moved to another line by the flow.
            if (!cell.shown || asked[i] || length <= (vertical ? height : width)) {
                continue;
            }
            asked[i] = true;
            // The proposal is the available length less the offsets, but not below the item's
            // minimum: with 100 available, offsets of 5 on both sides and a minimum of 40 it is
            // 90, with a minimum of 95 it is 95.
            ui_krn_size proposal =
                vertical ? ui_krn_size{cell.width,
                                       std::max(Int(items[i], k_MinHeight), height - cell.top - cell.bottom)}
                         : ui_krn_size{std::max(Int(items[i], k_MinWidth), width - cell.left - cell.right),
                                       cell.height};
            // A result of 0 means that the proposal now holds the size to use. On any other result
            // the cell takes the item's stored size and the flow is not restarted.
            if (_ui_krn_allow_resize(items[i], &proposal) == 0) {
                cell.width = proposal.width;
                cell.height = proposal.height;
                again = true;
            } else {
                cell.width = std::max(0, Int(items[i], k_Width));
                cell.height = std::max(0, Int(items[i], k_Height));
            }
        }
    }
    // Spare cross space is shared out only while applying during a child resize, and not with
    // fixed cells, whose size has already been settled.
    const bool slack = apply && Int(bar, k_InChildResize) != 0 && !fixed;
    flow = toolbar_layout::flow(cells, vertical, wrap, width, height, slack);
    if (named == DB_NULL_HANDLE && HasItemVisible(bar)) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (cells[i].shown) {
                named = items[i];
                break;
            }
        }
    }
    ui_krn_size used{flow.used_width, flow.used_height};
    int32_t shift_x = 0;
    int32_t shift_y = 0;
    // With a single visible item, all items are shifted so that this one lands at the content
    // origin and fills the offered size. If it was placed at x = 60, an item at x = 0 moves to
    // -60, outside the content. The used size becomes that item's size.
    if (const size_t at = IndexOf(items, named); at < items.size()) {
        if (apply) {
            flow.rects[at].width = std::max(0, target.width - decoration.width);
            flow.rects[at].height = std::max(0, target.height - decoration.height);
        }
        shift_x = -flow.rects[at].x;
        shift_y = -flow.rects[at].y;
        used = ui_krn_size{flow.rects[at].width, flow.rects[at].height};
        *available = target;
    }
    if (apply) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (!cells[i].shown) {
                continue;
            }
            const toolbar_layout::Rect& r = flow.rects[i];
            const int32_t x = r.x + shift_x + decoration.left;
            const int32_t y = r.y + shift_y + decoration.top;
            // The comparison has to come before the resize call below. The flag k_Resized survives
            // only if the rectangle is unchanged and the flag was already set; otherwise it is
            // cleared first.
            const bool same = Int(items[i], k_X) == x && Int(items[i], k_Y) == y &&
                              Int(items[i], k_Width) == r.width && Int(items[i], k_Height) == r.height;
            if (!(same && Int(items[i], k_Resized) != 0)) {
                Set(items[i], k_Resized, 0);
            }
            _ui_krn_resize(items[i], x, y, r.width, r.height);
        }
    }
    used.width += decoration.width;
    used.height += decoration.height;
    return used;
}

// Tells the callers which message the parent needs: a changed bar calls for an update of the
// parent's layout, a changed minimum only for the notice about the minimum.
struct Decision {
    bool changed = false;
    bool minimum_changed = false;
};

// Turns a used size into the bar's new size and minimum, stores them in the attributes and reports
// what changed. A resizeable bar follows the used size in both directions. Otherwise the main
// length is kept: a horizontal bar of 200 x 30 whose items use 150 x 60 becomes 200 x 60, provided
// its minimum is not larger.
Decision Decide(DBHandle bar, int32_t width, int32_t height, int32_t used_width, int32_t used_height) {
    // A used size of -1 asks for measuring from the bar's current size, and the width and height
    // passed in are then replaced. Preferred runs first for a named item because LayoutPass reads
    // the stored full size.
    if (used_width == -1 || used_height == -1) {
        if (ItemVisibleChild(bar) != DB_NULL_HANDLE) {
            Preferred(bar);
        }
        width = Int(bar, k_Width);
        height = Int(bar, k_Height);
        ui_krn_size available{width, height};
        const ui_krn_size used = LayoutPass(bar, &available, false);
        used_width = used.width;
        used_height = used.height;
    }
    const ui_krn_size minimum = Minimum(bar);
    // A collapsable bar without wrap reports its current size as minimum, so raising to it would
    // keep the bar from ever getting smaller.
    const bool raise = !Collapsable(bar) || Int(bar, kWrap) != 0;
    const auto raised = [&](int32_t value, int32_t floor) { return raise ? std::max(value, floor) : value; };
    const bool vertical = Vertical(bar);
    const bool resizeable = Int(bar, kResizeable) != 0;
    const bool height_follows = !(vertical && !resizeable);
    const bool width_follows = !(!vertical && !resizeable);
    const int32_t new_height = raised(height_follows ? used_height : height, minimum.height);
    const int32_t new_width = raised(width_follows ? used_width : width, minimum.width);
    Set(bar, k_Height, new_height);
    Set(bar, k_InitHeight, new_height);
    Set(bar, k_Width, new_width);
    Set(bar, k_InitWidth, new_width);
    Decision decision;
    // The minimum is computed again after the new size has been stored, since without wrap it is
    // derived from k_Width and k_Height, which have just changed.
    const ui_krn_size again = Minimum(bar);
    if (again.width >= 0 && again.height >= 0) {
        decision.minimum_changed =
            again.width != Int(bar, k_MinWidth) || again.height != Int(bar, k_MinHeight);
        Set(bar, k_MinWidth, again.width);
        Set(bar, k_MinHeight, again.height);
    }
    // A direction that does not follow the used size is not compared. An unplaced position or a
    // cleared k_Resized counts as a change even when the size is the same.
    decision.changed = (width_follows && new_width != width) || (height_follows && new_height != height) ||
                       Int(bar, k_X) == kUnplaced || Int(bar, k_Y) == kUnplaced || Int(bar, k_Resized) == 0;
    return decision;
}

void TellParentChanged(DBHandle bar) {
    // Resize clears k_ResizeHorz on entry. Setting it before the update lets the caller see
    // afterwards whether the bar was resized in the meantime.
    Set(bar, k_ResizeHorz, 1);
    _ui_krn_child_update(bar);
}

void TellParentSize(DBHandle bar, bool minimum_changed) {
    // The new minimum is announced before the size, so the parent knows of it when it handles the
    // resize.
    if (minimum_changed) {
        _ui_krn_child_min_resized(bar);
    }
    ui_krn_size size{Int(bar, k_Width), Int(bar, k_Height)};
    _ui_krn_child_resize(bar, &size);
}

bool ParentIsToolBar(DBHandle bar) {
    const DBHandle parent = _ui_krn_logical_parent(bar);
    return parent != DB_NULL_HANDLE && _ui_krn_get_class_id(parent) == UI_CLASS_TOOL_BAR;
}

// Items of the chevron container come back into the bar before a new single line is laid out; their
// mnemonics come back once they are known to fit.
std::vector<DBHandle> TakeBackChevronItems(DBHandle bar) {
    std::vector<DBHandle> back;
    for (const DBHandle item : ChevronItems(bar)) {
        // Virtual items are left in the chevron container and are not reported to the caller.
        if (_ui_krn_is_virtual(item) == 1) {
            continue;
        }
        // The item gets its new parent before it is unrealized and managed again, so that managing
        // takes place under the bar. Clearing k_Resized marks its old placement as outdated.
        _ui_krn_reparent(item, bar);
        _ui_krn_unrealize(item);
        _ui_krn_manage_sub_tree(item);
        Set(item, k_Resized, 0);
        back.push_back(item);
    }
    return back;
}

// Lays out the items of a bar that is not collapsable, using single_line for the arithmetic, and
// then brings the chevron and the mnemonics in line with the result.
void SingleLineLayout(DBHandle bar, int32_t width, int32_t height) {
    const DBHandle chevron = Sub(bar, kChevron);
    std::vector<DBHandle> back;
    if (chevron != DB_NULL_HANDLE && _ui_attr_int_or(chevron, kVisible, 0) != 0) {
        // This must happen before the item list is read, otherwise items from the chevron
        // container would be missing from the new line.
        back = TakeBackChevronItems(bar);
    }
    const std::vector<DBHandle> items = Items(bar);
    std::vector<Item> cells;
    for (const DBHandle item : items) {
        ui_krn_size size{Int(item, k_Width), Int(item, k_Height)};
        if (Shown(item)) {
            ui_krn_size minimum{};
            _ui_krn_get_size(item, &size, &minimum);
        }
        cells.push_back(GeometryOf(bar, item, size.width, size.height));
    }
    int32_t chevron_width = 0;
    int32_t chevron_height = 0;
    if (chevron != DB_NULL_HANDLE) {
        // The chevron is managed before its size is read, since single_line reserves that size as
        // soon as one item does not fit.
        if (!IsManaged(chevron)) {
            _ui_krn_manage_sub_tree(chevron);
        }
        chevron_width = std::max(0, Int(chevron, k_Width));
        chevron_height = std::max(0, Int(chevron, k_Height));
    }
    const toolbar_layout::SingleLine line =
        toolbar_layout::single_line(cells, Vertical(bar), width, height, chevron_width, chevron_height,
                                    MarginsOf(bar), Int(bar, k_LeftDecorDim), Int(bar, k_TopDecorDim));
    for (size_t i = 0; i < items.size(); ++i) {
        if (!cells[i].shown) {
            continue;
        }
        const toolbar_layout::Rect& r = line.rects[i];
        // Items that did not fit are resized as well; their rectangles start at the bar's far
        // corner.
        Set(items[i], k_Resized, 0);
        _ui_krn_resize(items[i], r.x, r.y, r.width, r.height);
    }
    if (chevron != DB_NULL_HANDLE) {
        if (line.chevron) {
            const toolbar_layout::Rect& r = line.chevron_rect;
            _ui_krn_resize(chevron, r.x, r.y, r.width, r.height);
        }
        // The visibility is modified only when it differs from the result, so a layout that leaves
        // the chevron's state alone does not trigger a modification.
        if ((_ui_attr_int_or(chevron, kVisible, 0) != 0) != line.chevron) {
            _ui_krn_class_modify(chevron, kVisible, intptr_t(line.chevron ? 1 : 0), 0);
        }
    }
    // The value is -1 when every item fits.
    Set(bar, k_FirstObscuredChild, line.first_obscured);
    for (const DBHandle item : back) {
        const size_t at = IndexOf(items, item);
        // Only items in front of the first obscured one get their mnemonics back; the others did
        // not fit this time either.
        if (line.first_obscured < 0 || at < size_t(line.first_obscured)) {
            RestoreMnemonics(item);
        }
    }
}

// The size request and, when it differs, the bar's new size or the parent's resize.
int SimpleRecalcSize(DBHandle bar, bool* size_changed, bool* minimum_changed) {
    ui_krn_size size{};
    ui_krn_size minimum{};
    GetSize(bar, &size, &minimum);
    *size_changed = false;
    *minimum_changed = false;
    const int32_t width = Int(bar, k_Width);
    const int32_t height = Int(bar, k_Height);
    // With the size unchanged, only a different minimum needs storing and reporting.
    if (width == size.width && height == size.height) {
        if (minimum.width != Int(bar, k_MinWidth) || minimum.height != Int(bar, k_MinHeight)) {
            _ui_krn_set_min_size(bar, minimum.width, minimum.height);
            *minimum_changed = true;
        }
        return 0;
    }
    const DBHandle chevron = Sub(bar, kChevron);
    const bool chevron_shown = chevron != DB_NULL_HANDLE && _ui_attr_int_or(chevron, kVisible, 0) != 0;
    const bool smaller = width < minimum.width || height < minimum.height;
    // The bar keeps its size while the chevron is shown, or if it is not resizeable and still
    // meets its minimum. The wanted size is then only remembered: a fixed bar 200 wide with
    // minimum 150 that wants 260 stays at 200 and gets k_InitWidth 260. Below its minimum a fixed
    // bar is resized after all, unless the chevron is shown.
    if ((Int(bar, kResizeable) == 0 && !smaller) || chevron_shown) {
        Set(bar, k_InitWidth, size.width);
        Set(bar, k_InitHeight, size.height);
        ui_krn_size current{width, height};
        return _ui_krn_child_resize(bar, &current);
    }
    _ui_krn_set_size(bar, size.width, size.height);
    _ui_krn_set_min_size(bar, minimum.width, minimum.height);
    *size_changed = true;
    return 0;
}

} // namespace

// The items a layout visits: a collapsable bar's complete child list, sub-components included (a
// fly-out's popup bar holds copies made as sub-components); a bar with a chevron leaves its own out.
std::vector<DBHandle> LayoutItems(DBHandle bar) {
    return KernelChildren(bar, Collapsable(bar));
}

// A bar in a fly-out gets both sizes from the fly-out form. Otherwise that form is left first, and
// Preferred runs before Minimum because it manages the items whose attributes Minimum reads.
// Either pointer may be null.
int GetSize(DBHandle bar, ui_krn_size* size, ui_krn_size* minimum) {
    ui_krn_size own_size{};
    ui_krn_size own_minimum{};
    if (InFlyOut(bar)) {
        EnterFlyOutForm(bar, &own_size, &own_minimum);
    } else {
        LeaveFlyOutForm(bar);
        ComputeMenuSensitive(bar);
        own_size = Preferred(bar);
        own_minimum = Minimum(bar);
        // The preferred size is raised to the minimum, since narrowing to one visible item can
        // give less.
        own_size.width = std::max(own_size.width, own_minimum.width);
        own_size.height = std::max(own_size.height, own_minimum.height);
    }
    if (size != nullptr) {
        *size = own_size;
    }
    if (minimum != nullptr) {
        *minimum = own_minimum;
    }
    return 0;
}

// Places the bar's parts, then lays out its items in the given size. A collapsable bar whose items
// use a different size works out a new one with Decide and tells the parent, unless a tool bar
// contains it or a child resize is already running.
int Resize(DBHandle bar, int x, int y, int width, int height) {
    Set(bar, k_ResizeHorz, 0);
    if (!Realized(bar)) {
        CreateParts(bar);
    }
    PlaceParts(bar, x, y, width, height);
    // A cascaded bar shows only its cascade button, which fills the whole area, so no item layout
    // follows.
    if (Int(bar, k_ToolBarCascaded) != 0) {
        if (const DBHandle cascade = Sub(bar, kFlyOutCascade); cascade != DB_NULL_HANDLE) {
            _ui_krn_resize(cascade, 0, 0, width, height);
        }
        return 0;
    }
    if (!Collapsable(bar)) {
        SingleLineLayout(bar, width, height);
    } else {
        const bool nested = ParentIsToolBar(bar);
        const int32_t entry = Int(bar, k_InChildResize);
        // Inside another tool bar the flag is set during the pass, which lets LayoutPass share out
        // spare cross space. Such a bar does not report a size difference from here.
        if (nested) {
            Set(bar, k_InChildResize, 1);
        }
        ui_krn_size available{width, height};
        const ui_krn_size used = LayoutPass(bar, &available, true);
        const bool differs = used.width != width || used.height != height;
        // The flag keeps this from recursing: telling the parent can lead to another Resize of the
        // same bar, which then lays out its items without asking the parent again.
        if (!nested && differs && Int(bar, k_InChildResize) == 0) {
            Set(bar, k_InChildResize, 1);
            const int32_t old_x = Int(bar, k_X);
            const int32_t old_y = Int(bar, k_Y);
            const Decision decision = Decide(bar, width, height, used.width, used.height);
            if (decision.changed) {
                TellParentChanged(bar);
                // A flag that is still set means that no Resize has run since the parent was told,
                // so the earlier position is put back.
                if (Int(bar, k_ResizeHorz) != 0) {
                    Set(bar, k_X, old_x);
                    Set(bar, k_Y, old_y);
                }
            } else {
                TellParentSize(bar, decision.minimum_changed);
            }
        }
        // For a bar outside a tool bar, the flag is cleared only if it was set in this call. When
        // it was already set on entry, as during Relayout, clearing it belongs to the caller that
        // set it.
        if (nested || !(!differs || entry != 0)) {
            Set(bar, k_InChildResize, 0);
        }
    }
    const int style = StyleOf(bar);
    // Only a frame that exists and is not flat needs repainting after the resize.
    if (Realized(bar) && _ui_style_has_part(style, FramePart(bar), 0) == 1 &&
        _ui_style_part_is_flat(style, FramePart(bar), 0) != 1) {
        Repaint(bar);
    }
    return 0;
}

int Relayout(DBHandle bar) {
    // While redraw is off, a child resize is running or the bar is not managed, nothing is laid
    // out. The cleared k_Resized remembers the request, and the next Relayout that gets through
    // treats the bar as unplaced.
    if (Int(bar, k_Redraw) == 0 || Int(bar, k_InChildResize) != 0 || !Managed(bar)) {
        Set(bar, k_Resized, 0);
        return 0;
    }
    if (!Realized(bar) && _ui_krn_is_realized(_ui_krn_logical_parent(bar)) == 1) {
        _ui_krn_manage_sub_tree(bar);
    }
    // Read before measuring, because Preferred can clear k_Resized and this should reflect the
    // state on entry.
    const bool unplaced = Int(bar, k_Resized) == 0;
    if (Collapsable(bar)) {
        // The flag is held until the parent has been told, so that resizes and child notices
        // arriving meanwhile do not start another layout of this bar.
        Set(bar, k_InChildResize, 1);
        const Decision decision = Decide(bar, -1, -1, -1, -1);
        if (Int(bar, k_X) == kUnplaced || Int(bar, k_Y) == kUnplaced || unplaced || decision.changed) {
            TellParentChanged(bar);
        } else {
            TellParentSize(bar, decision.minimum_changed);
        }
        Set(bar, k_InChildResize, 0);
        return 0;
    }
    bool size_changed = false;
    bool minimum_changed = false;
    const int result = SimpleRecalcSize(bar, &size_changed, &minimum_changed);
    if (size_changed) {
        _ui_krn_child_update(bar);
    } else {
        if (minimum_changed) {
            _ui_krn_child_min_resized(bar);
        }
        // The size has not changed, but a bar marked as unplaced still has to be offered to the
        // parent with its current size.
        if (unplaced) {
            ui_krn_size current{Int(bar, k_Width), Int(bar, k_Height)};
            _ui_krn_child_resize(bar, &current);
        }
    }
    return result;
}

int ChildResized(DBHandle bar, DBHandle item) {
    // Clearing the item's flag makes the next placement count as new even if its rectangle stays
    // the same. Hidden or no longer live items are left alone.
    if (Live(item) && _ui_attr_int_or(item, kVisible, 1) != 0) {
        Set(item, k_Resized, 0);
    }
    return Relayout(bar);
}

int ChildMinResized(DBHandle bar, DBHandle) {
    // The conditions are those of Relayout, but here the call is simply dropped and k_Resized
    // stays as it is.
    if (Int(bar, k_Redraw) == 0 || Int(bar, k_InChildResize) != 0 || !Managed(bar)) {
        return 0;
    }
    Set(bar, k_InChildResize, 1);
    const ui_krn_size minimum = Minimum(bar);
    // The comparison must precede _ui_krn_set_min_size, which is given the new minimum to store.
    const bool changed = minimum.width != Int(bar, k_MinWidth) || minimum.height != Int(bar, k_MinHeight);
    _ui_krn_set_min_size(bar, minimum.width, minimum.height);
    const int32_t width = Int(bar, k_Width);
    const int32_t height = Int(bar, k_Height);
    if (width >= minimum.width && height >= minimum.height) {
        if (changed) {
            _ui_krn_child_min_resized(bar);
        }
    } else {
        // Each direction grows only as far as needed: a bar of 100 x 30 with a minimum of 120 x 20
        // becomes 120 x 30.
        _ui_krn_set_size(bar, std::max(width, minimum.width), std::max(height, minimum.height));
        _ui_krn_child_update(bar);
    }
    Set(bar, k_InChildResize, 0);
    return 0;
}

// Answers a proposed size with 1 if it can stand and with 0 if the proposal was replaced by a
// different one, which is how LayoutPass reads the result for its own items. Bars that are not
// collapsable accept without looking at the size.
int AllowResize(DBHandle bar, void* request) {
    auto* proposal = static_cast<ui_krn_size*>(request);
    if (!Collapsable(bar) || proposal == nullptr) {
        return 1;
    }
    // LayoutPass may overwrite the available size, so it works on a copy and the proposal stays
    // intact for the comparison.
    ui_krn_size available = *proposal;
    const ui_krn_size used = LayoutPass(bar, &available, false);
    if (used.width == proposal->width && used.height == proposal->height) {
        return 1;
    }
    // Decide also stores the size and the minimum in the bar's attributes, so a proposal that does
    // not match the used size changes the bar's state. The answer is then read back from those
    // attributes.
    const Decision decision = Decide(bar, proposal->width, proposal->height, used.width, used.height);
    *proposal = ui_krn_size{Int(bar, k_Width), Int(bar, k_Height)};
    return decision.changed ? 0 : 1;
}

} // namespace toolbar
