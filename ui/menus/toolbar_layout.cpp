// The geometry arithmetic of a ToolBar: balanced wrap, common cells, flow with slack, the single line
// with its chevron and the single line's minimum.
#include "ui/menus/toolbar_layout.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace toolbar_layout {

namespace {

// Greedy re-flow under the limit; the line of each item and the number of lines.
std::vector<int> Reflow(const std::vector<int32_t>& lengths, int64_t limit, int* lines) {
    std::vector<int> line_of(lengths.size(), 0);
    int line = 0;
    // The sum is 64 bits wide so that adding two 32-bit lengths cannot overflow before the
    // comparison with the limit.
    int64_t sum = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (sum + lengths[i] > limit) {
            ++line;
            sum = lengths[i];
        } else {
            sum += lengths[i];
        }
        line_of[i] = line;
    }
    *lines = lengths.empty() ? 0 : line + 1;
    return line_of;
}

int32_t Longest(const std::vector<int32_t>& lengths, const std::vector<int>& line_of, int lines) {
    // At least one sum is kept even for an empty list, because max_element would otherwise return
    // the end iterator and dereferencing it is undefined. The result is then 0.
    std::vector<int64_t> sums(size_t(std::max(lines, 1)), 0);
    for (size_t i = 0; i < lengths.size(); ++i) {
        sums[size_t(line_of[i])] += lengths[i];
    }
    return int32_t(*std::max_element(sums.begin(), sums.end()));
}

} // namespace

Wrap balanced_wrap(const std::vector<int32_t>& lengths, int lines) {
    Wrap wrap;
    wrap.line_of.assign(lengths.size(), 0);
    wrap.lines = lengths.empty() ? 0 : 1;
    wrap.longest = int32_t(std::accumulate(lengths.begin(), lengths.end(), int64_t(0)));
    const int limit_lines = std::max(1, lines);
    std::set<std::vector<int>> tried{wrap.line_of};
    // A line ending in empty cells can hand back a split already tried: the wrap ends with the first
    // split that does not make M fall or that was tried before, and never takes more rounds than items.
    for (size_t round = 0; round <= lengths.size(); ++round) {
        // The value r is the smallest cut of M that forces some line to give up an item. It starts
        // at M itself, so with only one line allowed the limit becomes 0, the re-flow needs more
        // than one line and the single line stays.
        int64_t r = wrap.longest;
        size_t first = 0;
        // The last allowed line is left out, since an item pushed out of it would have no line to
        // go to.
        for (int line = 0; line < limit_lines - 1 && first < lengths.size(); ++line) {
            size_t end = first;
            while (end < lengths.size() && wrap.line_of[end] == line) {
                ++end;
            }
            // A line can be empty when the first item was longer than the limit. The start index
            // stays where it is, so the next line is searched from the same item.
            if (end == first) {
                continue;
            }
            int64_t without_last = 0;
            for (size_t i = first; i + 1 < end; ++i) {
                without_last += lengths[i];
            }
            // The cut t brings the limit down to this line's length without its last item, which
            // is the first limit that pushes that item to the next line.
            int64_t t = wrap.longest - without_last;
            // Empty cells at the end of the longest line give t = 0, which would leave the limit
            // unchanged. Walking back adds earlier lengths until the cut is real: for 30, 20, 0
            // with M = 50 the cut becomes 20 and the limit 30.
            for (size_t i = end - 1; t == 0 && i > first; --i) {
                t += lengths[i - 1];
            }
            r = std::min(r, t);
            first = end;
        }
        const int64_t limit = wrap.longest - r;
        // No cut is possible when the lengths are all 0, so another re-flow could not improve
        // anything.
        if (limit == wrap.longest) {
            break;
        }
        int made = 0;
        std::vector<int> line_of = Reflow(lengths, limit, &made);
        // The split of the previous round is kept here, because the new one has not yet been
        // stored in the wrap.
        if (made > limit_lines) {
            break;
        }
        const int32_t longest = Longest(lengths, line_of, made);
        // The new split is stored even when it settles the search, so the result is the last split
        // made within the line limit. The insertion also records the split for later rounds.
        const bool settled = longest >= wrap.longest || !tried.insert(line_of).second;
        wrap.line_of = std::move(line_of);
        wrap.lines = made;
        wrap.longest = longest;
        if (settled) {
            break;
        }
    }
    return wrap;
}

int32_t cross_size(const Wrap& wrap, const std::vector<int32_t>& cross) {
    std::vector<int32_t> largest(size_t(std::max(wrap.lines, 0)), 0);
    for (size_t i = 0; i < cross.size() && i < wrap.line_of.size(); ++i) {
        int32_t& line = largest[size_t(wrap.line_of[i])];
        line = std::max(line, cross[i]);
    }
    return int32_t(std::accumulate(largest.begin(), largest.end(), int64_t(0)));
}

// Derives rows and columns from the available size and then enlarges the grid along the bar until
// every shown item has a cell. For a horizontal bar with 300 x 60 available, largest cell 50 x 25,
// width limit 100 and 7 items, there are 2 rows and 3 columns; 6 cells are too few, so the columns
// become 4 and the cell width 300 / 4 = 75. The height stays 25.
Cells common_cells(bool vertical, int32_t largest_width, int32_t largest_height, int32_t available_width,
                   int32_t available_height, int32_t max_width, int32_t max_height, int shown) {
    Cells cells;
    cells.width = largest_width;
    cells.height = largest_height;
    if (!vertical) {
        // Rows and columns start at 1 and are replaced only by larger quotients, which keeps the
        // divisions below free of a zero divisor.
        if (largest_height > 0 && available_height / largest_height >= 2) {
            cells.rows = available_height / largest_height;
        }
        if (max_width > 0 && available_width / max_width > 1) {
            cells.columns = available_width / max_width;
        }
        if (cells.rows * cells.columns < shown) {
            // This division rounds up, so a last, partly filled column still counts.
            cells.columns = (shown + cells.rows - 1) / cells.rows;
        }
        cells.width = available_width / cells.columns;
        if (max_width > 0) {
            cells.width = std::min(cells.width, max_width);
        }
    } else {
        // The vertical case mirrors the horizontal one: columns come from the largest width, and
        // rows grow when cells are missing.
        if (largest_width > 0 && available_width / largest_width >= 2) {
            cells.columns = available_width / largest_width;
        }
        if (max_height > 0 && available_height / max_height > 1) {
            cells.rows = available_height / max_height;
        }
        if (cells.rows * cells.columns < shown) {
            cells.rows = (shown + cells.columns - 1) / cells.columns;
        }
        cells.height = available_height / cells.rows;
        if (max_height > 0) {
            cells.height = std::min(cells.height, max_height);
        }
    }
    return cells;
}

std::vector<int32_t> share_slack(int32_t slack, int lines) {
    if (lines <= 0) {
        return {};
    }
    std::vector<int32_t> shares(size_t(lines), slack / lines);
    // The last line takes the rounding remainder so that the shares add up exactly: a slack of 10
    // over 3 lines gives 3, 3, 4.
    shares.back() = slack - slack / lines * (lines - 1);
    return shares;
}

// Works in two passes. The first assigns each shown item a line and a main-axis position and
// collects the line sizes; the second places the items across their line, which is possible only
// once every line's final size is known.
Flow flow(const std::vector<Item>& items, bool vertical, bool wrap, int32_t available_width,
          int32_t available_height, bool slack) {
    Flow out;
    out.rects.assign(items.size(), Rect{});
    // The value -1 marks an item without a line, and the placing pass skips it by that mark.
    out.line_of.assign(items.size(), -1);
    const int32_t available = vertical ? available_height : available_width;
    const auto main_of = [&](const Item& item) { return vertical ? item.cell_height() : item.cell_width(); };
    const auto cross_of = [&](const Item& item) { return vertical ? item.cell_width() : item.cell_height(); };
    // Main-axis position of each item within its line.
    std::vector<int32_t> main_pos(items.size(), 0);
    int32_t pos = 0;
    int32_t longest = 0;
    bool line_empty = true;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].shown) {
            continue;
        }
        if (out.line_sizes.empty()) {
            out.line_sizes.push_back(0);
        }
        if (wrap && !line_empty && pos + main_of(items[i]) > available) {
            out.line_sizes.push_back(0);
            pos = 0;
        }
        main_pos[i] = pos;
        out.line_of[i] = int(out.line_sizes.size()) - 1;
        pos += main_of(items[i]);
        line_empty = false;
        longest = std::max(longest, pos);
        int32_t& line = out.line_sizes.back();
        line = std::max(line, cross_of(items[i]));
    }
    const int32_t lines_total = std::accumulate(out.line_sizes.begin(), out.line_sizes.end(), 0);
    // The used size is taken before slack is added, so it reports what the items need and not what
    // the lines are stretched to.
    out.used_width = vertical ? lines_total : longest;
    out.used_height = vertical ? longest : lines_total;
    const int32_t cross_available = vertical ? available_width : available_height;
    if (slack && cross_available > lines_total) {
        const std::vector<int32_t> shares =
            share_slack(cross_available - lines_total, int(out.line_sizes.size()));
        for (size_t l = 0; l < shares.size(); ++l) {
            out.line_sizes[l] += shares[l];
        }
    }
    std::vector<int32_t> line_start(out.line_sizes.size(), 0);
    for (size_t l = 1; l < line_start.size(); ++l) {
        line_start[l] = line_start[l - 1] + out.line_sizes[l - 1];
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (out.line_of[i] < 0) {
            continue;
        }
        const Item& item = items[i];
        const int32_t line = out.line_sizes[size_t(out.line_of[i])];
        const int32_t start = line_start[size_t(out.line_of[i])];
        Rect& rect = out.rects[i];
        rect.width = item.width;
        rect.height = item.height;
        if (!vertical) {
            rect.x = main_pos[i] + item.left;
            // An item attached to neither edge is centred: a cell of height 20 in a line of 30
            // starts at 5. Attached to both edges it is stretched to the line minus its offsets,
            // and attached to one it sits at that edge.
            int32_t y = (line - item.cell_height()) / 2;
            if (item.attach_top && item.attach_bottom) {
                y = 0;
                rect.height = line - item.top - item.bottom;
            } else if (item.attach_bottom) {
                y = line - item.cell_height();
            } else if (item.attach_top) {
                y = 0;
            }
            rect.y = start + y + item.top;
        } else {
            rect.y = main_pos[i] + item.top;
            int32_t x = (line - item.cell_width()) / 2;
            if (item.attach_left && item.attach_right) {
                x = 0;
                rect.width = line - item.left - item.right;
            } else if (item.attach_right) {
                x = line - item.cell_width();
            } else if (item.attach_left) {
                x = 0;
            }
            rect.x = start + x + item.left;
        }
    }
    return out;
}

// Places items one after another until one passes the end, then reserves room for the chevron and
// moves out whatever no longer fits. With width 100, no offsets, margins or decoration, and item
// widths 40, 40, 30, the third ends at 110. A chevron of 10 leaves 90, so two items stay; a
// chevron of 25 leaves 75, so the second, ending at 80, goes too.
SingleLine single_line(const std::vector<Item>& items, bool vertical, int32_t width, int32_t height,
                       int32_t chevron_width, int32_t chevron_height, const Margins& margins,
                       int32_t left_decor, int32_t top_decor) {
    SingleLine out;
    out.rects.assign(items.size(), Rect{});
    int32_t available = vertical ? height : width;
    const int32_t chevron = vertical ? chevron_height : chevron_width;
    const int32_t start_x = left_decor + margins.left;
    const int32_t start_y = top_decor + margins.top;
    int32_t x = start_x;
    int32_t y = start_y;
    const auto far_edge = [&](const Rect& r) { return vertical ? r.y + r.height : r.x + r.width; };
    // A moved item keeps its size and gets the bar's far corner as its origin, which puts it
    // outside the visible area.
    const auto move_out = [&](Rect& r) {
        r.x = width;
        r.y = height;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (!item.shown) {
            continue;
        }
        Rect& rect = out.rects[i];
        rect.width = item.width;
        rect.height = item.height;
        if (!vertical) {
            rect.x = x + item.left;
            rect.y = y;
            if (item.attach_top) {
                rect.y = margins.top + item.top;
                if (item.attach_bottom) {
                    rect.height = height - item.bottom - item.top - margins.top - margins.bottom;
                }
            } else if (item.attach_bottom) {
                rect.y = height - item.height - item.bottom - margins.top;
            }
        } else {
            rect.y = y + item.top;
            rect.x = x;
            if (item.attach_left) {
                rect.x = margins.left + item.left;
                if (item.attach_right) {
                    rect.width = width - item.right - item.left - margins.left - margins.right;
                }
            } else if (item.attach_right) {
                rect.x = width - item.width - item.right - margins.left;
            }
        }
        if (far_edge(rect) > available) {
            move_out(rect);
            available -= chevron;
            out.first_obscured = int(i);
            // Reserving the chevron can displace items that had already fitted, so the walk goes
            // backwards. It may stop at the first one that fits, because far edges do not decrease
            // along the bar while sizes and offsets are not negative.
            for (size_t j = i; j-- > 0;) {
                if (!items[j].shown) {
                    continue;
                }
                if (far_edge(out.rects[j]) <= available) {
                    break;
                }
                move_out(out.rects[j]);
                out.first_obscured = int(j);
            }
            for (size_t j = i + 1; j < items.size(); ++j) {
                out.rects[j] = Rect{width, height, items[j].width, items[j].height};
            }
            out.chevron = true;
            break;
        }
        if (!vertical) {
            x += item.cell_width();
            y = start_y;
        } else {
            y += item.cell_height();
            x = start_x;
        }
    }
    if (out.chevron) {
        if (vertical) {
            out.chevron_rect = Rect{left_decor + margins.left, height - chevron_height - margins.top,
                                    width - margins.left - margins.right, chevron_height};
        } else {
            out.chevron_rect = Rect{width - chevron_width - margins.left, top_decor + margins.top,
                                    chevron_width, height - margins.top - margins.bottom};
        }
    }
    return out;
}

// With widths 20, 30, 40, two visible items and a chevron 12 wide, a horizontal bar needs 20 + 30
// + 12 = 62; with three visible items it needs 90 and no chevron. The cross size covers all shown
// items, including those the chevron would hide.
Size single_line_minimum(const std::vector<Item>& items, bool vertical, int min_visible,
                         Size chevron_minimum) {
    Size size;
    int counted = 0;
    int shown = 0;
    for (const Item& item : items) {
        if (!item.shown) {
            continue;
        }
        ++shown;
        if (!vertical) {
            size.height = std::max(size.height, item.height);
            if (counted < min_visible) {
                size.width += item.width;
                ++counted;
            }
        } else {
            size.width = std::max(size.width, item.width);
            if (counted < min_visible) {
                size.height += item.height;
                ++counted;
            }
        }
    }
    if (!vertical) {
        size.height = std::max(size.height, chevron_minimum.height);
        if (shown > min_visible) {
            size.width += chevron_minimum.width;
        }
    } else {
        size.width = std::max(size.width, chevron_minimum.width);
        if (shown > min_visible) {
            size.height += chevron_minimum.height;
        }
    }
    return size;
}

} // namespace toolbar_layout
