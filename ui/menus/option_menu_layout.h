// The arithmetic of an OptionMenu's drop-down and keys: where the drop-down goes on the screen, and
// which item a navigation key or a typed character moves the selection to. No toolkit state; the class
// and the tests call these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace option_menu {

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Rect&) const = default;
};

// What the drop-down's placement is measured from: the popup list's heights with one and two visible
// rows and with all its rows, its widths, and the margins of the drop-down part.
struct DropDownMeasures {
    int32_t one_row_height = 0;
    int32_t two_rows_height = 0;
    int32_t natural_height = 0;
    int32_t natural_width = 0;
    // The width with room for a vertical scroll bar, used when the height is clipped.
    int32_t scrolled_width = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // One pixel scaled for the display.
    int32_t pixel = 1;
};

// The drop-down's screen rectangle for a component at `component` (screen coordinates) on `screen`:
// below the component unless it does not fit, at most about half the screen high, at least the
// component's width and kept inside the screen.
Rect drop_down_rect(const Rect& component, const Rect& screen, const DropDownMeasures& measures);

enum class NavigationKey { up, down, first, last };

// The item a navigation key moves the selection to, from `current` (-1 for none) among `count` items;
// `selectable` lists the items that may be chosen in ascending order, empty for all. -1 for no move.
int navigate(NavigationKey key, int current, int count, int step, const std::vector<int32_t>& selectable);

// The first item after `current` whose label starts with the character, then from the start up to the
// item before it; `usable` tells whether an item may be chosen (empty for all). -1 when none.
int find_by_first_char(const std::vector<std::u16string>& labels, int current, char16_t character,
                       const std::vector<bool>& usable);

} // namespace option_menu
