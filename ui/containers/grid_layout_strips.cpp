// Measuring the strips of a grid from its children and sharing a target size among them.
#include "ui/containers/detail/grid_record.h"
#include "ui/containers/grid_layout.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

#include <cstdlib>
#include <vector>

using namespace grid_record;

namespace {

// An offset of -1 (the class default) counts as not set.
constexpr int32_t kUnsetOffset = -1;

// Only the return value tells whether the number may be used, since an unset attribute can leave
// -1 in it. An explicit 0 counts as set, which lets a child cancel a gap of its container.
bool OffsetSet(DBHandle key, int attribute, int32_t* value) {
    return _ui_attr_read_int(key, attribute, value) && *value != kUnsetOffset;
}

// Later attributes override earlier ones: the container's gaps first, then the child's own.
void ReadOffsets(DBHandle key, int both, int lead_id, int trail_id, int32_t* lead, int32_t* trail) {
    // Within one key the attribute of a single side beats the one for both sides, but a later key
    // beats an earlier one altogether. With a left offset of 8 on the container and 2 for both
    // sides on the child, the left gap is 2. A side that is not set keeps the caller's value.
    int32_t value = 0;
    if (OffsetSet(key, both, &value)) {
        *lead = value;
        *trail = value;
    }
    if (OffsetSet(key, lead_id, &value)) {
        *lead = value;
    }
    if (OffsetSet(key, trail_id, &value)) {
        *trail = value;
    }
}

bool Shown(DBHandle child) {
    return _ui_attr_int_or(child, uiattr::kVisible, 0) != 0 ||
           _ui_attr_int_or(child, uiattr::kMapped, 0) != 0;
}

// The child's size with its gaps along the axis; 0 with shown false when it is hidden or missing.
int32_t ChildExtent(DBHandle container, GridCell& cell, int axis, int pass, int keep_init, bool* shown) {
    const DBHandle child = _ui_grid_comp_id_from_cell(container, &cell);
    *shown = child != DB_NULL_HANDLE && Shown(child);
    // A hidden child takes its gaps with it, so it adds nothing at all to its strip.
    if (!*shown) {
        return 0;
    }
    int lead = 0;
    int trail = 0;
    child_grid_offsets(container, child, axis, &lead, &trail);
    return int32_t(child_grid_size(child, pass, axis, keep_init)) + lead + trail;
}

// The two passes write different fields, so a minimum pass leaves the natural sizes in place for
// the slack that is computed from both.
int16_t& PassSize(GridStripElement& strip, int pass) {
    return strip.geometry[pass == UI_GRID_NATURAL ? kSize : kMin];
}

// The cell of strip `index` at position `across` of the other axis.
GridCell& CellOf(const Grid* grid, int axis, int index, int across) {
    // CellAt takes the row before the column. On axis 0 the strip is a column, so its index goes
    // second.
    return axis == 0 ? CellAt(grid, across, index) : CellAt(grid, index, across);
}

int32_t Measure(DBHandle container, Grid* grid, int axis, int pass, int keep_init, int32_t* weight_sum,
                int depth);

// The largest share each strip gets from the items that span several strips, added to the strips.
int32_t AddSpanningShares(DBHandle container, Grid* grid, int axis, int pass, int keep_init) {
    // Measure must already have stored the sizes from single-strip items and measured the
    // sub-grids, whose stored totals are read here. The strips stay unchanged until the last loop,
    // so each item is compared with the same sizes and the order in which items are met does not
    // matter.
    GridStripElement* strips = Strips(grid, axis)->elements;
    const int count = Count(grid, axis);
    const int across_count = Count(grid, 1 - axis);
    // Most grids have few strips: their shares stay on the stack.
    int32_t local[16] = {};
    std::vector<int32_t> allocated;
    int32_t* shares = local;
    if (count > 16) {
        allocated.assign(size_t(count), 0);
        shares = allocated.data();
    }
    for (int across = 0; across < across_count; ++across) {
        for (int index = 0; index < count;) {
            GridCell& cell = CellOf(grid, axis, index, across);
            // A span that runs over the edge is cut to the strips that are left, which keeps the
            // indices into strips and shares in range.
            const int span = std::min(Span(cell, axis), count - index);
            if (span <= 1) {
                ++index;
                continue;
            }
            int32_t size = 0;
            if (HoldsComponent(cell)) {
                bool shown = false;
                size = ChildExtent(container, cell, axis, pass, keep_init, &shown);
            } else if (const Grid* sub = SubGrid(cell)) {
                size = sub->geometry[axis][pass == UI_GRID_NATURAL ? kSize : kMin];
            }
            // Only what the covered strips do not hold yet is shared out. An item of 100 over
            // strips of 30 and 40 leaves an excess of 30, which weights 1 and 2 split into 10 and
            // 20.
            int32_t excess = size;
            int32_t weight = 0;
            int32_t equal = 0;
            for (int i = index; i < index + span; ++i) {
                excess -= PassSize(strips[i], pass);
                if (strips[i].value > 0) {
                    weight += strips[i].value;
                } else if (strips[i].value == 0) {
                    ++equal;
                }
            }
            // Without weighted strips the unweighted ones share equally; strips marked hidden get
            // nothing, and a span of hidden strips only gets nothing.
            if (excess > 0 && (weight > 0 || equal > 0)) {
                // The product is formed in 64 bits because excess times weight can exceed 32 bits
                // before the division brings it back down.
                const auto base_share = [&](int32_t w) -> int32_t {
                    if (weight > 0) {
                        return w > 0 ? int32_t(int64_t(excess) * w / weight) : 0;
                    }
                    return w == 0 ? excess / equal : 0;
                };
                int32_t left = excess;
                for (int i = index; i < index + span; ++i) {
                    left -= base_share(strips[i].value);
                }
                for (int i = index; i < index + span; ++i) {
                    const int32_t w = strips[i].value;
                    int32_t given = base_share(w);
                    // What truncation left over goes from the first strip on: up to its weight to a
                    // weighted strip, one unit to an equal-share strip.
                    if (left > 0 && weight > 0 && w > 0) {
                        // An excess of 10 over weights 3 and 4 gives truncated shares of 4 and 5,
                        // with one unit left. The first strip takes min(3, 1) and left falls to
                        // -2, so the second strip gets nothing more and the shares add up to 10.
                        given += std::min(w, left);
                        left -= w;
                    } else if (left > 0 && weight == 0 && w == 0) {
                        ++given;
                        --left;
                    }
                    // Shares of different items overlap instead of adding up: a strip that needs
                    // 10 for one item and 15 for another grows by 15. This also keeps an item that
                    // is met again in each row it covers from counting twice.
                    shares[i] = std::max(shares[i], given);
                }
            }
            index += span;
        }
    }
    int32_t added = 0;
    for (int i = 0; i < count; ++i) {
        PassSize(strips[i], pass) = Clamp16(int32_t(PassSize(strips[i], pass)) + shares[i]);
        added += shares[i];
    }
    return added;
}

int32_t Measure(DBHandle container, Grid* grid, int axis, int pass, int keep_init, int32_t* weight_sum,
                int depth) {
    int32_t total = 0;
    int32_t weights = 0;
    const int count = Count(grid, axis);
    // In a grid without cells the strips measure 0 and count as having no content.
    const int across_count = HasCells(grid) ? Count(grid, 1 - axis) : 0;
    GridStripElement* strips = count > 0 ? Strips(grid, axis)->elements : nullptr;
    int32_t largest = 0;
    bool spanning = false;
    for (int index = 0; index < count; ++index) {
        int32_t size = 0;
        bool has_content = false;
        bool visible = false;
        for (int across = 0; across < across_count;) {
            GridCell& cell = CellOf(grid, axis, index, across);
            int32_t cell_size = 0;
            if (HoldsComponent(cell)) {
                has_content = true;
                bool shown = false;
                cell_size = ChildExtent(container, cell, axis, pass, keep_init, &shown);
                visible = visible || shown;
            } else if (Grid* sub = SubGrid(cell)) {
                has_content = true;
                int32_t sub_weights = 0;
                // The limit ends the recursion: a sub-grid below it measures 0 and counts as
                // hidden. Otherwise a sub-grid is visible when its own measure leaves at least one
                // strip with a positive weight.
                if (depth < kGridMaxDepth) {
                    cell_size = Measure(container, sub, axis, pass, keep_init, &sub_weights, depth + 1);
                }
                visible = visible || sub_weights > 0;
            }
            // An item over several strips does not fix the size of any single one. It is only
            // noted here, and AddSpanningShares handles it once all strips of the axis have their
            // sizes.
            if (Span(cell, axis) <= 1) {
                size = std::max(size, cell_size);
            } else if (cell.kind != UI_CELL_EMPTY) {
                spanning = true;
            }
            // Steps over the other cells of an item that extends across, so it is measured once
            // per strip.
            across += Span(cell, 1 - axis);
        }
        // A strip whose items are all hidden is marked by a negative weight and does not stretch.
        int16_t& weight = strips[index].value;
        // Only the sign changes, so the weight outlives the hiding: 3 becomes -3 and is 3 again
        // once an item is shown. A strip without content does not count as hidden and keeps its
        // weight. A weight of 0 has no sign to flip and stays 0.
        if (!has_content || visible) {
            weight = Clamp16(std::abs(int32_t(weight)));
        } else if (weight > 0) {
            weight = int16_t(-weight);
        }
        if (weight > 0) {
            weights += weight;
        }
        PassSize(strips[index], pass) = Clamp16(size);
        total += PassSize(strips[index], pass);
        largest = std::max<int32_t>(largest, PassSize(strips[index], pass));
    }
    // With the fixed attribute every strip takes the largest size: 20, 50 and 30 become 50 each,
    // with a total of 150. This comes before the spanning shares, whose excess depends on the
    // sizes stored at that point. The attribute is read from the container, so it governs the
    // sub-grids as well.
    const int fixed_attribute = axis == 0 ? uiattr::kGridFixedColumns : uiattr::kGridFixedRows;
    if (count > 0 && _ui_attr_int_or(container, fixed_attribute, 0) != 0) {
        for (int index = 0; index < count; ++index) {
            PassSize(strips[index], pass) = int16_t(largest);
        }
        total = count * largest;
    }
    if (spanning) {
        total += AddSpanningShares(container, grid, axis, pass, keep_init);
    }
    if (pass == UI_GRID_NATURAL) {
        grid->geometry[axis][kSize] = Clamp16(total);
    } else {
        // The slack is how far a strip can shrink. It reads the natural sizes, so a natural pass
        // over this axis must have come first.
        for (int index = 0; index < count; ++index) {
            strips[index].value2 =
                Clamp16(int32_t(strips[index].geometry[kSize]) - strips[index].geometry[kMin]);
        }
        grid->geometry[axis][kMin] = Clamp16(total);
    }
    if (weight_sum != nullptr) {
        *weight_sum = weights;
    }
    // The returned sum is not clamped, unlike the total stored in the grid.
    return total;
}

// Negative values count as 0: the weight of a hidden strip, or the slack of a strip whose minimum
// exceeds its natural size. Share floors its values the same way, so this sum is the matching
// divisor.
int32_t PositiveSum(const GridStripElement* strips, int count, bool slack) {
    int32_t sum = 0;
    for (int i = 0; i < count; ++i) {
        const int16_t value = slack ? strips[i].value2 : strips[i].value;
        sum += std::max<int16_t>(value, 0);
    }
    return sum;
}

// Grows the strips by their weights, or shrinks them from their minimum by their slack, then hands
// the units lost to truncation out one by one in strip order.
void Share(GridStripElement* strips, int count, int32_t delta, int32_t weight, bool growing) {
    // The weight is a divisor and must be above 0. Growing 50 and 50 by 10 with weights 1 and 2
    // gives shares of 3 and 6 and one unit left, so 54 and 56. Shrinking to 70 with minimums 20
    // and 30 and slacks 30 and 10 means a delta of 20, which gives 20 + 15 and 30 + 5.
    int32_t left = delta;
    for (int i = 0; i < count; ++i) {
        const int32_t w = std::max<int16_t>(growing ? strips[i].value : strips[i].value2, 0);
        const int32_t share = int32_t(int64_t(w) * delta / weight);
        const int32_t base = growing ? strips[i].geometry[kSize] : strips[i].geometry[kMin];
        strips[i].geometry[kSize] = Clamp16(base + share);
        left -= share;
    }
    // Truncation costs each strip with a share less than one unit, so fewer units are left than
    // there are such strips and one round is enough.
    for (int i = 0; i < count && left > 0; ++i) {
        if (growing ? strips[i].value > 0 : strips[i].value2 != 0) {
            strips[i].geometry[kSize] = Clamp16(int32_t(strips[i].geometry[kSize]) + 1);
            --left;
        }
    }
}

int Distribute(DBHandle container, Grid* grid, int axis, int32_t target, int pass, int keep_init, int depth) {
    if (axis != 0 && axis != 1) {
        return -1;
    }
    // A sub-grid below the limit fails the whole call, as the -1 is passed up through every level.
    // Measure merely counts it as 0.
    if (depth > kGridMaxDepth) {
        return -1;
    }
    // Measuring afresh overwrites the sizes an earlier run stretched or shrank, so repeated runs
    // do not build on each other. In a minimum pass this variable holds the minimum total.
    const int32_t natural = Measure(container, grid, axis, pass, keep_init, nullptr, depth);
    const int count = Count(grid, axis);
    GridStripElement* strips = count > 0 ? Strips(grid, axis)->elements : nullptr;
    if (target != 0 && count > 0) {
        const bool growing = target >= natural;
        int32_t base = natural;
        int32_t weight = 0;
        if (growing) {
            weight = PositiveSum(strips, count, false);
        } else {
            // Shrinking starts from the minimum sizes and the slack, which only a minimum pass
            // writes. A natural pass therefore measures once more here, before Share reads them.
            base = pass == UI_GRID_MINIMUM
                       ? natural
                       : Measure(container, grid, axis, UI_GRID_MINIMUM, keep_init, nullptr, depth);
            if (target < base) {
                // Below the minimum every strip keeps its minimum and the grid overflows its target.
                target = base;
                // The delta is now 0, so the weight only has to be nonzero: it passes the test
                // below and serves as a divisor, and Share sets each strip to its minimum.
                weight = 1;
            } else {
                weight = PositiveSum(strips, count, true);
            }
        }
        // When no strip has a positive weight, growing leaves the natural sizes as they are and
        // part of the target stays unused. A minimum pass measures but does not share.
        if (pass == UI_GRID_NATURAL && weight > 0 && (!growing || target > base)) {
            Share(strips, count, target - base, weight, growing);
        }
    }
    if (!HasCells(grid)) {
        return 0;
    }
    const int columns = Count(grid, 0);
    const int rows = Count(grid, 1);
    // Sub-grids come after the sharing because their target is the final size of the strips they
    // cover: over columns of 40 and 60 a sub-grid is given 100.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const GridCell& cell = CellAt(grid, row, column);
            Grid* sub = SubGrid(cell);
            // Only the first cell of a sub-grid counts. A later one would add up fewer strips and
            // overwrite the result with a smaller target.
            if (sub == nullptr || (cell.flags & UI_CELL_FIRST) == 0) {
                continue;
            }
            const int first = axis == 0 ? column : row;
            const int span = std::min(Span(cell, axis), count - first);
            int32_t covered = 0;
            for (int i = first; i < first + span; ++i) {
                covered += strips[i].geometry[pass == UI_GRID_NATURAL ? kSize : kMin];
            }
            if (Distribute(container, sub, axis, covered, pass, keep_init, depth + 1) != 0) {
                return -1;
            }
        }
    }
    return 0;
}

} // namespace

int child_grid_size(DBHandle child, int pass, int axis, int keep_init) {
    const bool horizontal = axis == 0;
    if (pass == UI_GRID_MINIMUM) {
        return _ui_attr_int_or(child, horizontal ? uiattr::k_MinWidth : uiattr::k_MinHeight, 0);
    }
    if (pass != UI_GRID_NATURAL) {
        return 0;
    }
    const int natural = horizontal ? uiattr::k_InitWidth : uiattr::k_InitHeight;
    const int reduce = horizontal ? uiattr::kCanReduceWidth : uiattr::kCanReduceHeight;
    // Asking for the natural size can also write it. The stored value is what a later run with
    // keep_init 1 reads, and what PlaceChild aligns the child by. The minimum pass has returned
    // before this point, so keep_init has no effect on it.
    if (keep_init == 0 && _ui_attr_int_or(child, reduce, 0) == 0) {
        // A child that cannot reduce keeps the size it has now as its natural size.
        const int32_t current = _ui_attr_int_or(child, horizontal ? uiattr::k_Width : uiattr::k_Height, 0);
        _ui_attr_modify(child, natural, current, 0);
        return current;
    }
    return _ui_attr_int_or(child, natural, 0);
}

void child_grid_offsets(DBHandle container, DBHandle child, int axis, int* lead, int* trail) {
    // Gaps are 0 when neither key sets them. The offsets are merged unscaled and scaled once at
    // the end, so callers add the results to sizes as they are.
    int32_t before = 0;
    int32_t after = 0;
    const int both = axis == 0 ? uiattr::kHorzOffset : uiattr::kVertOffset;
    const int first = axis == 0 ? uiattr::kLeftOffset : uiattr::kTopOffset;
    const int second = axis == 0 ? uiattr::kRightOffset : uiattr::kBottomOffset;
    ReadOffsets(container, both, first, second, &before, &after);
    ReadOffsets(child, both, first, second, &before, &after);
    *lead = _ui_scale_by_dpi(before);
    *trail = _ui_scale_by_dpi(after);
}

int measure_strips(DBHandle container, Grid* grid, int axis, int pass, int keep_init, int* weight_sum) {
    int32_t weights = 0;
    // Measures without sharing out a target. No grid gives a total and a weight sum of 0. The
    // clamped result equals the total that Measure stored in the grid for this pass.
    const int32_t total = grid != nullptr ? Measure(container, grid, axis, pass, keep_init, &weights, 0) : 0;
    if (weight_sum != nullptr) {
        *weight_sum = weights;
    }
    return Clamp16(total);
}

int distribute_strips(DBHandle container, Grid* grid, int axis, int target, int pass, int keep_init) {
    if (grid == nullptr) {
        // Having no grid is not a failure, but a bad axis is one with or without a grid.
        return axis == 0 || axis == 1 ? 0 : -1;
    }
    // The target is cut to the 16-bit range of the strip sizes it will be shared among, and the
    // depth count starts at 0 for the top grid.
    return Distribute(container, grid, axis, Clamp16(target), pass, keep_init, 0);
}
