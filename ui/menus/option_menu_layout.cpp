/*
 * Works out screen geometry and selection moves from plain numbers and lists, keeping no state
 * between calls. drop_down_rect caps the height to whole rows, then picks a side of the component,
 * and settles the width last, because whether the list is clipped depends on the final height.
 * navigate and find_by_first_char answer with an item index, or -1 when they find no move.
 */
#include "ui/menus/option_menu_layout.h"

#include <algorithm>

namespace option_menu {

Rect drop_down_rect(const Rect& component, const Rect& screen, const DropDownMeasures& m) {
    Rect r{component.x, component.y + component.height, component.width, 0};
    // The height the second row adds is the true row step, since any fixed part of the list
    // cancels out; the floor of 1 keeps the division below defined.
    const int32_t row = std::max(1, m.two_rows_height - m.one_row_height);
    r.height = m.natural_height + m.bottom + m.top;
    // Never more rows than fit in half the screen beside the component.
    const int32_t overhead = std::max(0, m.one_row_height - row) + m.bottom + m.top;
    // With a row of 20, an overhead of 8, a screen 1080 high and a component 30 high, (525 - 8) /
    // 20 gives 25 rows, so the height is capped at 508.
    const int32_t rows = std::max(1, ((screen.height - component.height) / 2 - overhead) / row);
    r.height = std::min(r.height, overhead + rows * row);
    const int32_t screen_bottom = screen.y + screen.height;
    if (r.y + r.height >= screen_bottom) {
        const int32_t above = component.y - r.height;
        if (above >= screen.y && above < screen_bottom) {
            r.y = above;
        } else {
            // Neither side holds the capped height, so the roomier side is filled completely; a
            // tie stays below.
            const int32_t space_above = component.y - screen.y;
            const int32_t space_below = screen_bottom - r.y;
            if (space_above > space_below) {
                r.height = space_above;
                r.y = screen.y;
            } else {
                r.height = space_below;
            }
        }
    }
    const bool clipped = r.height < m.natural_height + m.bottom + m.top;
    const int32_t measured = clipped ? m.scrolled_width : m.natural_width;
    // A component at x 100, 200 wide, with pixel 1 and side margins of 2 gives x 99 and width 202,
    // unless the measured list is wider.
    r.x += m.pixel;
    r.width = std::max(measured, component.width - 2 * m.pixel);
    r.x -= m.left;
    r.width += m.left + m.right;
    const int32_t screen_right = screen.x + screen.width;
    if (r.x + r.width >= screen_right) {
        const int32_t aligned = component.x + component.width - r.width;
        if (aligned >= screen.x && aligned < screen_right) {
            r.x = aligned;
        } else if (screen_right - r.x >= r.x + component.width - screen.x) {
            r.width = screen_right - r.x;
        } else {
            r.x = screen.x;
        }
    }
    return r;
}

int navigate(NavigationKey key, int current, int count, int step, const std::vector<int32_t>& selectable) {
    if (count <= 0) {
        return -1;
    }
    const auto place = std::find(selectable.begin(), selectable.end(), current);
    const bool current_selectable = place != selectable.end();
    switch (key) {
    case NavigationKey::up:
        if (current <= 0) {
            return -1;
        }
        if (selectable.empty()) {
            return std::max(0, current - step);
        }
        // Moves one entry within the selectable list whatever the step; a current item missing
        // from that list stays put.
        return current_selectable && place != selectable.begin() ? *(place - 1) : current;
    case NavigationKey::down:
        if (current < 0) {
            // Nothing selected yet: the first item, whatever the step.
            return selectable.empty() ? 0 : selectable.front();
        }
        if (current >= count - 1) {
            return -1;
        }
        if (selectable.empty()) {
            return std::min(current + step, count - 1);
        }
        if (!current_selectable) {
            return selectable.front();
        }
        return place + 1 != selectable.end() ? *(place + 1) : current;
    case NavigationKey::first:
        return selectable.empty() ? 0 : selectable.front();
    case NavigationKey::last:
        return selectable.empty() ? count - 1 : selectable.back();
    }
    return -1;
}

int find_by_first_char(const std::vector<std::u16string>& labels, int current, char16_t character,
                       const std::vector<bool>& usable) {
    const int count = int(labels.size());
    const auto matches = [&](int item) {
        return !labels[size_t(item)].empty() && labels[size_t(item)][0] == character &&
               (usable.empty() || (item < int(usable.size()) && usable[size_t(item)]));
    };
    for (int item = current + 1; item < count; ++item) {
        if (matches(item)) {
            return item;
        }
    }
    // The current item is not tested, so a lone match that is already current gives -1. For Apple,
    // Bean, Apricot and 'A', current 0 gives 2 and current 2 gives 0.
    for (int item = 0; item < current && item < count; ++item) {
        if (matches(item)) {
            return item;
        }
    }
    return -1;
}

} // namespace option_menu
