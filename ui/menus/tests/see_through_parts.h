// A look whose given parts exist but neither cover their rectangles nor draw anything, for as long as
// the scope lives: what a component draws behind such a part shows through it.
#pragma once

#include "ui/graphics/styles/styles.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

// Puts its own has_part, is_opaque and draw_part into the style's record and passes a question
// about an unlisted part to the callback that was there before, or answers -1 when there was none.
// The lambdas capture nothing, so the part list and the earlier callbacks sit in static members.
// Hence one object may live at a time: a second would save the first's callbacks as the originals,
// and they would end up calling themselves.
class SeeThroughParts {
public:
    SeeThroughParts(int style, std::initializer_list<int> parts) : record_(_ui_style_record(style)), saved_(*record_) {
        original = saved_;
        ours = parts;
        record_->has_part = [](void* data, const int32_t* map, int part, int state) {
            return Ours(part) ? 0 : original.has_part != nullptr ? original.has_part(data, map, part, state) : -1;
        };
        record_->is_opaque = [](void* data, const int32_t* map, int part, int state, int* out) {
            if (Ours(part)) {
                *out = 0;
                return 0;
            }
            return original.is_opaque != nullptr ? original.is_opaque(data, map, part, state, out) : -1;
        };
        record_->draw_part = [](uiGC* gc, void* data, const int32_t* map, int part, int state, int flags,
                                const uiRect* rect, plat::win::Hrgn clip) {
            if (Ours(part)) {
                return 0;
            }
            return original.draw_part != nullptr ? original.draw_part(gc, data, map, part, state, flags, rect, clip)
                                                  : -1;
        };
    }
    // Puts the whole record back, so a change made to its other entries in the meantime is undone
    // too.
    ~SeeThroughParts() { *record_ = saved_; }
    SeeThroughParts(const SeeThroughParts&) = delete;
    SeeThroughParts& operator=(const SeeThroughParts&) = delete;

private:
    static bool Ours(int part) { return std::find(ours.begin(), ours.end(), part) != ours.end(); }
    static inline uiStyle original{};
    static inline std::vector<int> ours;
    uiStyle* record_;
    uiStyle saved_;
};
