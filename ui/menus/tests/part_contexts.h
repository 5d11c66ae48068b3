// A look that has one style part and records the contexts it is drawn into, and an offscreen context
// for a component's drawing: the menu tests check where a background goes.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"

#include <gtest/gtest.h>

#include <vector>

namespace menus_testing {

// For as long as it lives the style has the one part (see-through: it does not fill its rectangle)
// and no other; every draw of the part is recorded with its context, other parts draw nothing.
class PartContexts {
public:
    PartContexts(int style, int part, bool see_through = false)
        : record_(_ui_style_record(style)), has_part_(record_->has_part), flat_(record_->is_flat),
          draw_(record_->draw_part) {
        part_ = part;
        drawn.clear();
        where.clear();
        flags.clear();
        // 0 answers that the style has the part.
        record_->has_part = [](void*, const int32_t*, int asked, int) { return asked == part_ ? 0 : -1; };
        if (see_through) {
            record_->is_flat = [](void*, const int32_t*, int, int, int* out) {
                *out = 1;
                return 0;
            };
        }
        record_->draw_part = [](uiGC* gc, void*, const int32_t*, int asked, int, int drawing, const uiRect* rect,
                                plat::win::Hrgn) {
            if (asked == part_) {
                drawn.push_back(gc);
                where.push_back(rect != nullptr ? *rect : uiRect{});
                flags.push_back(drawing);
            }
            return 0;
        };
    }
    ~PartContexts() {
        record_->has_part = has_part_;
        record_->is_flat = flat_;
        record_->draw_part = draw_;
    }
    PartContexts(const PartContexts&) = delete;
    PartContexts& operator=(const PartContexts&) = delete;
    static inline std::vector<uiGC*> drawn;
    // The rectangle of each drawing of the part.
    static inline std::vector<uiRect> where;
    // The drawing flags of each: 1 for the frame-drawing call.
    static inline std::vector<int> flags;

private:
    static inline int part_ = -1;
    uiStyle* record_;
    decltype(uiStyle::has_part) has_part_;
    decltype(uiStyle::is_flat) flat_;
    decltype(uiStyle::draw_part) draw_;
};

// Runs the drawing with an offscreen context of the size, made from the screen's.
template <typename Draw> void WithOffscreen(int width, int height, Draw draw) {
    const plat::win::Hdc desktop = plat::win::GetDC(nullptr);
    uiGC screen{};
    uiGC offscreen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, width, height, &offscreen), 0);
    draw(&offscreen);
    _ui_gfx_destroy_offscreen_gc(&offscreen);
    plat::win::ReleaseDC(nullptr, desktop);
}

} // namespace menus_testing
