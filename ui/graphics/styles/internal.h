// What the style manager's files share.
#pragma once

#include <initializer_list>
#include <utility>

// Whether the part lies in one of the closed ranges.
inline bool ui_style_in(int part, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& [low, high] : ranges) {
        if (part >= low && part <= high) {
            return true;
        }
    }
    return false;
}
