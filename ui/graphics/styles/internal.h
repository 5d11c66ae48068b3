// What the style manager's files share.
#pragma once

#include <cctype>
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

// Equal texts without regard to ASCII case.
inline bool ui_style_same_folded(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}
