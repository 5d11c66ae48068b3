// The arithmetic of a ToolBar's geometry: the balanced wrap of a collapsable bar, the common cells,
// the flow of cells into lines with their slack, the single line of a bar with a chevron and its
// minimum. No toolkit state; the class and the tests call these.
#pragma once

#include <cstdint>
#include <vector>

namespace toolbar_layout {

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Rect&) const = default;
};

// A shown item's size, its offsets (already scaled, never negative) and its attachments. An item that
// is not shown has `shown` false and takes no room.
struct Item {
    bool shown = true;
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool attach_left = true;
    bool attach_right = true;
    bool attach_top = true;
    bool attach_bottom = true;
    int32_t cell_width() const { return shown ? left + width + right : 0; }
    int32_t cell_height() const { return shown ? top + height + bottom : 0; }
};

struct Margins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The balanced split of item lengths (0 for an empty cell) into at most `lines` lines: the line of
// each item (the first line may stay empty), the number of lines and the longest line M.
struct Wrap {
    std::vector<int> line_of;
    int lines = 0;
    int32_t longest = 0;
};
Wrap balanced_wrap(const std::vector<int32_t>& lengths, int lines);
// Sum over the lines of the largest cross length in each line (empty lines add nothing).
int32_t cross_size(const Wrap& wrap, const std::vector<int32_t>& cross);

// Common cells of FixedWidth/FixedHeight from the largest cell (W x H), the available size, the
// per-line limits _MaxWidth/_MaxHeight (not positive: none) and the number of shown items.
struct Cells {
    int rows = 1;
    int columns = 1;
    int32_t width = 0;
    int32_t height = 0;
};
Cells common_cells(bool vertical, int32_t largest_width, int32_t largest_height, int32_t available_width,
                   int32_t available_height, int32_t max_width, int32_t max_height, int shown);

// Shares the cross-axis slack out over the lines: each but the last gets slack / lines, the last the rest.
std::vector<int32_t> share_slack(int32_t slack, int lines);

// The flow of a collapsable bar's items into lines within the available length (content, without
// decoration). Placed rectangles are relative to the content origin; items not shown keep 0 x 0.
struct Flow {
    std::vector<Rect> rects;
    std::vector<int32_t> line_sizes;
    std::vector<int> line_of;
    int32_t used_width = 0;
    int32_t used_height = 0;
};
// With `slack` the cross space left beyond the lines is shared out before placing.
Flow flow(const std::vector<Item>& items, bool vertical, bool wrap, int32_t available_width,
          int32_t available_height, bool slack);

// The single line of a non-collapsable bar w x h (decoration included in w, h and the start point).
struct SingleLine {
    std::vector<Rect> rects;
    // The first index that did not fit, -1 when every item fits.
    int first_obscured = -1;
    bool chevron = false;
    Rect chevron_rect;
};
SingleLine single_line(const std::vector<Item>& items, bool vertical, int32_t width, int32_t height,
                       int32_t chevron_width, int32_t chevron_height, const Margins& margins,
                       int32_t left_decor, int32_t top_decor);

// The minimum of a non-collapsable bar without decoration: the largest cross size of the shown items,
// the first `min_visible` main lengths, and the chevron's minimum when more items are shown.
struct Size {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Size&) const = default;
};
Size single_line_minimum(const std::vector<Item>& items, bool vertical, int min_visible,
                         Size chevron_minimum);

} // namespace toolbar_layout
