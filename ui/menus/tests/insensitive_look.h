// A look whose menu items cannot show a highlight while insensitive: for as long as the scope lives
// the style reports no change of look between the menu item's Disabled and HotDisabled states, so
// the arrow keys pass over insensitive items. Everything else is asked of the style as before.
#pragma once

#include "ui/graphics/styles/styles.h"

namespace menus_testing {

class NoInsensitiveHighlight {
public:
    explicit NoInsensitiveHighlight(int style) : record_(_ui_style_record(style)), saved_(record_->can_transition) {
        original = saved_;
        record_->can_transition = [](void* data, const int32_t* map, int from_part, int from_state, int to_part,
                                     int to_state, int* out) {
            constexpr int kMenuButton = 30;
            constexpr int kDisabled = 4;
            constexpr int kHotDisabled = 6;
            if (from_part == kMenuButton && to_part == kMenuButton && from_state == kDisabled &&
                to_state == kHotDisabled) {
                *out = 0;
                return 0;
            }
            return original != nullptr ? original(data, map, from_part, from_state, to_part, to_state, out) : -1;
        };
    }
    ~NoInsensitiveHighlight() { record_->can_transition = saved_; }
    NoInsensitiveHighlight(const NoInsensitiveHighlight&) = delete;
    NoInsensitiveHighlight& operator=(const NoInsensitiveHighlight&) = delete;

private:
    static inline decltype(uiStyle::can_transition) original = nullptr;
    uiStyle* record_;
    decltype(uiStyle::can_transition) saved_;
};

} // namespace menus_testing
