// Page selection of the Tab and its sizing: the focus carried into the new page, SELECT, the size
// and minimum size that follow the pages, the short size animation after a page change, the
// placement of the pages, resize, child resize, and the sizeability of the Tab's cell in its
// parent's grid while the selected page can stretch.
#include "ui/containers/detail/tab.h"

#include "ui/events/focus/focus_events.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel//actions.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/text/animation.h"

#include <algorithm>
#include <map>
#include <memory>

namespace tab {
namespace {

constexpr int kEase = 14;
// Progress is 16.16 fixed point, so 65536 stands for 1.0 and the shift by 16 in tab_animation_step
// divides it out again.
constexpr int32_t kEnd = 65536;
constexpr int32_t kDurationMs = 150;
constexpr int32_t kFramesPerSecond = 200;

// The running size animation of a Tab (its _TabAnimationData).
struct uiTabAnimation {
    // Stays 0 until _ui_animation_start has returned a handle, and StopAnimation stops nothing in
    // the library while it is 0.
    uiAnimationHandle animation = 0;
    int32_t from_width = 0, from_height = 0;
    int32_t to_width = 0, to_height = 0;
    int32_t from_min_width = 0, from_min_height = 0;
    int32_t to_min_width = 0, to_min_height = 0;
};

// Owns the records, keyed by Tab. The mere presence of an entry is what Animating reports, so a
// record must go as soon as the Tab has its final size or the animation is stopped.
std::map<DBHandle, std::unique_ptr<uiTabAnimation>> animations;

bool TrailPlays() {
    return _ui_trail_playback_active() != 0;
}

// Walks up the parent keys from the component. The Tab counts as inside itself, and the walk gives
// up at the Tab's dialog, so a component of another branch or a null handle gives false.
bool Inside(DBHandle tab, DBHandle component) {
    const DBHandle dialog = _ui_krn_get_device(tab);
    for (DBHandle at = component; at != DB_NULL_HANDLE; at = db_parent_key(at)) {
        if (at == tab) {
            return true;
        }
        if (at == dialog) {
            return false;
        }
    }
    return false;
}

// Sets the Tab to the size that belongs to the given progress and lets the parent react. Without a
// record it changes nothing and returns 0, which covers a step that arrives after StopAnimation.
int tab_animation_step(int32_t progress, void* data) {
    // The handle itself travels in the pointer value; the pointer is not to be dereferenced.
    const auto tab = DBHandle(uintptr_t(data));
    const auto it = animations.find(tab);
    if (it == animations.end()) {
        return 0;
    }
    // A copy, so that the numbers do not depend on the map entry while the kernel calls below run.
    const uiTabAnimation a = *it->second;
    // From 200 to 300 at progress 32768 gives 200 + (100 * 32768 >> 16) = 250, and at 65536
    // exactly 300. The product needs 64 bits, since a difference of 32768 times 65536 no longer
    // fits into 32.
    auto at = [progress](int32_t from, int32_t to) { return from + int32_t((int64_t(to - from) * progress) >> 16); };
    _ui_krn_set_size(tab, at(a.from_width, a.to_width), at(a.from_height, a.to_height));
    _ui_krn_set_min_size(tab, at(a.from_min_width, a.to_min_width), at(a.from_min_height, a.to_min_height));
    // The record goes before the parent is updated, so a TabResize that follows from the last step
    // finds Animating false and places the pages itself.
    if (progress >= kEnd) {
        animations.erase(tab);
    }
    _ui_krn_child_update(tab);
    return 1;
}

// Records the present size as the start and the given size as the target. The caller must
// therefore leave the Tab's size attributes untouched until here, otherwise start and target would
// be equal.
void tab_animate_resize(DBHandle tab, const ui_krn_size& size, const ui_krn_size& minimum) {
    auto record = std::make_unique<uiTabAnimation>();
    record->from_width = Int(tab, uiattr::k_Width);
    record->from_height = Int(tab, uiattr::k_Height);
    record->from_min_width = Int(tab, uiattr::k_MinWidth);
    record->from_min_height = Int(tab, uiattr::k_MinHeight);
    record->to_width = size.width;
    record->to_height = size.height;
    record->to_min_width = minimum.width;
    record->to_min_height = minimum.height;
    const bool shrinks = size.width < record->from_width || size.height < record->from_height;
    uiTabAnimation* kept = record.get();
    // Must be stored before tab_place_pages, which asks Animating to decide whether the page is
    // shown with _Redraw off. The raw pointer kept above stays usable because moving the
    // unique_ptr does not move the record.
    animations[tab] = std::move(record);
    // The new page gets its final layout at once; the Tab follows it step by step.
    tab_place_pages(tab, {0, 0, size.width, size.height});
    if (shrinks) {
        tab_redraw(tab);
    }
    void* data = reinterpret_cast<void*>(uintptr_t(tab));
    kept->animation =
        _ui_animation_start(kEase, 0, kEnd, kDurationMs, kFramesPerSecond, tab_animation_step, data);
    // With no animation started, a single step at full progress sets the final size, removes the
    // record and updates the parent, so the Tab does not stay at its old size.
    if (kept->animation == 0) {
        tab_animation_step(kEnd, data);
    }
}

// Works in page sizes, without the strip and borders that OuterFor adds. With pages of 300x100
// (selected) and 400x200, a plain Tab gets 400x200, a collapsable one 300x100, and a collapsable
// one with kFixedWidth 400x100. The minimum follows the same choice. Without a selected page both
// results are 0x0.
void tab_calc_pages_size(DBHandle tab, ui_krn_size* size, ui_krn_size* minimum) {
    *size = {0, 0};
    *minimum = {0, 0};
    const DBHandle selected = tab_selected_page(tab);
    if (selected == DB_NULL_HANDLE) {
        return;
    }
    ui_krn_size largest{0, 0};
    ui_krn_size least{0, 0};
    const DBHandle bar = ScrollBar(tab);
    for (DBHandle child = db_first_subkey(tab); child != DB_NULL_HANDLE; child = db_next_subkey(tab, child)) {
        if (child == bar) {
            continue; // the strip's scroll bar is no page
        }
        // A page that was never shown has not been measured yet.
        if (Int(child, uiattr::k_Width) < 0 || Int(child, uiattr::k_Height) < 0) {
            ui_krn_size natural{};
            ui_krn_size smallest{};
            // Only a return of 0 delivers sizes. After a failure the child keeps its negative
            // size, which the maxima below ignore because they start at 0.
            if (_ui_krn_get_size(child, &natural, &smallest) == 0) {
                _ui_krn_set_size(child, natural.width, natural.height);
                _ui_krn_set_min_size(child, smallest.width, smallest.height);
            }
        }
        largest.width = std::max(largest.width, Int(child, uiattr::k_Width));
        largest.height = std::max(largest.height, Int(child, uiattr::k_Height));
        least.width = std::max(least.width, Int(child, uiattr::k_MinWidth));
        least.height = std::max(least.height, Int(child, uiattr::k_MinHeight));
    }
    if (Int(tab, uiattr::kCollapsable) == 0) {
        *size = largest;
        *minimum = least;
        return;
    }
    const bool fixed_width = Int(tab, uiattr::kFixedWidth) != 0;
    const bool fixed_height = Int(tab, uiattr::kFixedHeight) != 0;
    size->width = fixed_width ? largest.width : std::max(0, Int(selected, uiattr::k_Width));
    size->height = fixed_height ? largest.height : std::max(0, Int(selected, uiattr::k_Height));
    minimum->width = fixed_width ? least.width : std::max(0, Int(selected, uiattr::k_MinWidth));
    minimum->height = fixed_height ? least.height : std::max(0, Int(selected, uiattr::k_MinHeight));
}

// Goes from page size to outer size, the opposite direction of PageArea; the second argument of
// tab_calc_areas selects which rectangle is the input.
ui_krn_size OuterFor(DBHandle tab, const ui_krn_size& page_size) {
    ui_krn_rect outer{};
    ui_krn_rect page{0, 0, page_size.width, page_size.height};
    tab_calc_areas(tab, 0, -1, &outer, &page);
    return {outer.width, outer.height};
}

ui_krn_rect PageArea(DBHandle tab, int width, int height, int rows) {
    ui_krn_rect outer{0, 0, width, height};
    ui_krn_rect page{};
    tab_calc_areas(tab, 1, rows, &outer, &page);
    return page;
}

// Hides or shows with the Tab's _Redraw off around it, so that the change does not re-lay it out.
void Visibility(DBHandle tab, DBHandle child, bool visible, bool quiet) {
    // Nothing is touched when the child already has the wanted state, so callers may ask for it
    // repeatedly.
    if (child == DB_NULL_HANDLE || (Int(child, uiattr::kVisible) != 0) == visible) {
        return;
    }
    // The flag is switched back on only if it was on, so a Tab whose _Redraw was already 0 keeps
    // it that way.
    const bool redraw = Int(tab, uiattr::k_Redraw) != 0;
    if (redraw && quiet) {
        Set(tab, uiattr::k_Redraw, 0);
    }
    _ui_krn_class_modify(child, uiattr::kVisible, visible ? 1 : 0, 0);
    if (redraw && quiet) {
        Set(tab, uiattr::k_Redraw, 1);
    }
}

} // namespace

// Leaves the Tab at the size of the last step that ran; it does not jump to the target.
void StopAnimation(DBHandle tab) {
    const auto it = animations.find(tab);
    if (it == animations.end()) {
        return;
    }
    // The handle is read out first because erasing frees the record. Erasing before the stop means
    // that a step running meanwhile finds no record and does nothing.
    const uiAnimationHandle handle = it->second->animation;
    animations.erase(it);
    if (handle != 0) {
        _ui_animation_stop(handle);
    }
}

bool Animating(DBHandle tab) {
    return animations.count(tab) != 0;
}

DBHandle tab_selected_page(DBHandle tab) {
    return PageOf(tab, Selected(tab));
}

// Hiding is done quietly in every case. Showing is quiet only for a virtual child or during the
// size animation; otherwise _Redraw stays as it is and the Tab may lay itself out again.
void tab_set_child_visible(DBHandle tab, DBHandle child, bool visible) {
    Visibility(tab, child, visible, !visible || _ui_krn_is_virtual(child) == 1 || Animating(tab));
}

// Computes the outer size and minimum without storing them on the Tab. The strip's needs are
// worked into the page size first, and OuterFor turns the result into outer sizes at the end.
void tab_calc_size(DBHandle tab, ui_krn_size* size, ui_krn_size* minimum) {
    tab_calc_btn_sizes(tab);
    ui_krn_size s{};
    ui_krn_size m{};
    tab_calc_pages_size(tab, &s, &m);
    const std::vector<int32_t> widths = Ints(tab, k_TabButtonWidths);
    if (Decorated(tab) && !widths.empty()) {
        const StripMetrics strip = Metrics(tab);
        int64_t total = 0;
        for (const int32_t width : widths) {
            total += width;
        }
        // The strip, not the widest page, now sets the extent along its direction, with the pages'
        // minimum as the lower limit. Three buttons of 80 with cx 4, ml and mr 2, dl and dr 1 need
        // 240 + 4 + 4 - 2 = 246; a minimum of 100 gives 246, one of 300 gives 300.
        if (Int(tab, uiattr::kSizeByContents) != 0) {
            if (Horizontal(tab)) {
                s.width = std::max<int32_t>(m.width, int32_t(total + strip.cx + strip.ml + strip.mr - strip.dl - strip.dr));
            } else {
                s.height = std::max<int32_t>(m.height, int32_t(total + strip.cy + strip.mt + strip.mb - strip.dt - strip.db));
            }
        }
        // Only a horizontal strip that truncates its labels and has no scroll bar raises the
        // minimum width, to the sum of the smallest button widths.
        if (Int(tab, uiattr::kTruncateLabel) != 0 && ScrollBar(tab) == DB_NULL_HANDLE && Horizontal(tab)) {
            int64_t least = 0;
            for (const int32_t width : Ints(tab, k_TabButtonMinWidths)) {
                least += width;
            }
            m.width = std::max<int32_t>(m.width, int32_t(least + strip.cx + strip.ml + strip.mr - strip.dl - strip.dr));
        }
    }
    *size = OuterFor(tab, s);
    *minimum = OuterFor(tab, m);
}

// Only the width and height of the rectangle count; the pages are placed relative to the Tab.
void tab_place_pages(DBHandle tab, const ui_krn_rect& outer) {
    const ui_krn_rect page = PageArea(tab, outer.width, outer.height, Int(tab, uiattr::k_VisibleLines));
    const DBHandle selected = tab_selected_page(tab);
    const bool collapsable = Int(tab, uiattr::kCollapsable) != 0;
    const DBHandle bar = ScrollBar(tab);
    for (DBHandle child = db_first_subkey(tab); child != DB_NULL_HANDLE; child = db_next_subkey(tab, child)) {
        if (child == selected || child == bar) {
            continue;
        }
        // In a collapsable Tab an unselected page keeps its own size in each direction that is not
        // fixed, because tab_calc_pages_size reads that size once the page is selected.
        // Overwriting it here would make every page as large as the current one.
        if (!collapsable || Int(tab, uiattr::kFixedWidth) != 0) {
            Set(child, uiattr::k_Width, page.width);
        }
        if (!collapsable || Int(tab, uiattr::kFixedHeight) != 0) {
            Set(child, uiattr::k_Height, page.height);
        }
        Visibility(tab, child, false, true);
    }
    if (selected != DB_NULL_HANDLE) {
        // Resized before it is shown, so that the page appears with its final geometry.
        _ui_krn_resize(selected, page.x, page.y, std::max(0, page.width), std::max(0, page.height));
        Visibility(tab, selected, true, _ui_krn_is_virtual(selected) == 1 || Animating(tab));
    }
}

// The null child tells tab_child_resized that no single page changed and the whole Tab has to be
// measured again.
void tab_relayout(DBHandle tab) {
    if (Int(tab, uiattr::k_Redraw) != 0 && Managed(tab)) {
        tab_calc_btn_sizes(tab);
        tab_child_resized(tab, DB_NULL_HANDLE);
    }
}

// Returns 0 if the item was already selected and 1 after a change. SELECT is raised at most once,
// and only after a change. A running animation is stopped first, so a new one starts from the size
// the Tab has now.
int tab_select_page(DBHandle tab, int item, bool focus_wanted, bool focus_move, bool fire_select) {
    StopAnimation(tab);
    const int current = Selected(tab);
    if (item == current) {
        // Choosing the selected item again moves the focus to the Tab itself, not into the page.
        if ((focus_wanted || focus_move) && _ui_get_focus_component() != tab) {
            _ui_krn_set_focus(tab);
        }
        return 0;
    }
    if (ScrollBar(tab) != DB_NULL_HANDLE) {
        Set(tab, k_PrevOuterWidth, 0);
        Set(tab, k_PrevOuterHeight, 0);
    }
    const DBHandle next = PageOf(tab, item);
    const DBHandle old = PageOf(tab, current);
    const std::vector<std::string> names = Strs(tab, uiattr::kNames);
    // The selection is stored before any layout, since tab_calc_size and tab_place_pages look up
    // the selected page again through tab_selected_page.
    PutStrs(tab, uiattr::k_SelectedNames, {names[item]});
    bool carried = false;
    // With _Redraw off or the Tab not managed there is no sizing and no focus change. A managed
    // Tab still swaps the two pages quietly, and SELECT is still raised at the end.
    if (Int(tab, uiattr::k_Redraw) == 0 || !Managed(tab)) {
        if (next != old && Managed(tab)) {
            Visibility(tab, next, true, true);
            Visibility(tab, old, false, true);
        }
    } else if (next == old) {
        // Two items can share one page; then only the drawing changes.
        tab_redraw(tab);
    } else {
        const int32_t width = Int(tab, uiattr::k_Width);
        const int32_t height = Int(tab, uiattr::k_Height);
        ui_krn_size size{width, height};
        ui_krn_size minimum{Int(tab, uiattr::k_MinWidth), Int(tab, uiattr::k_MinHeight)};
        const bool animate = !TrailPlays() && _ui_animation_resize_enabled() != 0;
        // Only a collapsable Tab changes its size with the page. Any other keeps the values read
        // above and takes the branch for an unchanged size.
        if (Int(tab, uiattr::kCollapsable) != 0) {
            tab_calc_size(tab, &size, &minimum);
            // When the change is animated the new size must not be stored yet, because
            // tab_animate_resize reads the attributes as its starting values.
            if (!animate) {
                _ui_krn_set_size(tab, size.width, size.height);
                _ui_krn_set_min_size(tab, minimum.width, minimum.height);
            }
            tab_set_sizeability(tab, next);
        }
        if (focus_wanted || focus_move) {
            // The focus inside the old page is carried over: its component hears of the action and
            // gives the focus up.
            const DBHandle focus = _ui_get_focus_component();
            if (focus != DB_NULL_HANDLE && focus != tab && Inside(tab, focus)) {
                _ui_krn_action_notify(focus);
                const DBHandle real = _ui_krn_get_real_component(focus);
                // The real component is notified as well, but only if it is a different one and
                // its key is still valid after the first notification.
                if (real != focus && real != DB_NULL_HANDLE && db_key_is_valid(real) != 0) {
                    _ui_krn_action_notify(real);
                }
                _ui_focus_out(focus);
                // From here the focus has no owner, so a new target is sought below even if the
                // caller did not ask for a focus move.
                carried = true;
            }
        }
        if (size.width == width && size.height == height) {
            // Before the first TabResize there is nothing to place; that call will place the pages
            // itself.
            if (Int(tab, uiattr::k_Resized) != 0 && width >= 0 && height >= 0) {
                tab_place_pages(tab, {0, 0, width, height});
                tab_redraw(tab);
            }
        } else if (animate) {
            tab_animate_resize(tab, size, minimum);
        } else {
            // The new size was already stored above, so the parent only has to take it over.
            _ui_krn_child_update(tab);
        }
        if (focus_move || carried) {
            DBHandle target = tab;
            // The focus goes into the page only if the Tab has kAutoFocus and the page does not
            // switch it off with its own kAutoFocus of 0. The order is the component named by the
            // page's kFocus, then the kernel's focus target in the page, then the Tab.
            if (Int(tab, uiattr::kAutoFocus) != 0 && next != DB_NULL_HANDLE &&
                !(_ui_krn_has_attr(next, uiattr::kAutoFocus) == 1 && Int(next, uiattr::kAutoFocus) == 0)) {
                target = DB_NULL_HANDLE;
                const std::string named = Text(next, uiattr::kFocus);
                if (!named.empty()) {
                    target = _ui_krn_find_instance(_ui_krn_get_device(tab), named.c_str());
                }
                if (target == DB_NULL_HANDLE || _ui_krn_is_focusable(target) != 1) {
                    target = _ui_krn_get_focus_target_in_parent(next);
                }
                // A name is looked up in the whole dialog and may belong to a component elsewhere,
                // so a target outside the Tab is replaced by the Tab.
                if (target == DB_NULL_HANDLE || !Inside(tab, target)) {
                    target = tab;
                }
            }
            // SELECT comes before the focus change here, and clearing the flag keeps the call at
            // the end from raising it a second time.
            if (fire_select) {
                _ui_krn_callback(tab, UI_SELECT_ACTION);
                fire_select = false;
            }
            _ui_krn_set_focus(target);
        }
    }
    if (fire_select) {
        _ui_krn_callback(tab, UI_SELECT_ACTION);
    }
    return 1;
}

// Returns 0 with or without a view. The view is shown only if the Tab is visible, so that giving a
// hidden Tab a geometry does not bring it up.
int tab_native_set_geometry(DBHandle tab, const uiRect& rect) {
    if (uiView* view = ViewOf(tab)) {
        _ui_view_set_geometry(view, &rect, 1, 1);
        if (Int(tab, uiattr::kVisible) != 0) {
            _ui_view_show(view, 0);
        }
    }
    return 0;
}

int TabResize(DBHandle tab, int x, int y, int width, int height) {
    // Tells a tab_child_resized further up the call stack that the resize has arrived; it tests
    // this flag after updating the parent.
    Set(tab, uiattr::k_InChildResize, 0);
    tab_calc_rows(tab, {x, y, width, height});
    const ui_tab_sysdep* ops = tab_sysdep();
    const int result =
        ops != nullptr && Realized(tab) ? ops->set_geometry(tab, uiRect{x, y, width, height}) : 0;
    // During the animation the pages already have their final layout from tab_animate_resize, and
    // the intermediate sizes must not squeeze them.
    if (!Animating(tab)) {
        tab_place_pages(tab, {0, 0, width, height});
    }
    tab_place_scroll_bar(tab, {0, 0, width, height});
    tab_sysdep_redraw(tab);
    // From now on tab_select_page and tab_child_resized may place pages on their own; before this
    // they leave it to the first resize.
    Set(tab, uiattr::k_Resized, 1);
    return result;
}

// Finds the Tab's new size after a child changed, or after a change of the whole Tab when child is
// null, and passes it to the parent. Does nothing while _Redraw is off.
int tab_child_resized(DBHandle tab, DBHandle child) {
    if (Int(tab, uiattr::k_Redraw) == 0) {
        return 0;
    }
    const int32_t width = Int(tab, uiattr::k_Width);
    const int32_t height = Int(tab, uiattr::k_Height);
    const ui_krn_size old_minimum{Int(tab, uiattr::k_MinWidth), Int(tab, uiattr::k_MinHeight)};
    ui_krn_size s{};
    ui_krn_size m{};
    tab_calc_pages_size(tab, &s, &m);
    const DBHandle selected = tab_selected_page(tab);
    const bool collapsable = Int(tab, uiattr::kCollapsable) != 0;
    const bool resizeable = Int(tab, uiattr::kResizeable) != 0;
    // Here the selected page's own size counts, not the largest page, but never less than the
    // minimum.
    if (selected != DB_NULL_HANDLE && (collapsable || resizeable)) {
        s.width = std::max(Int(selected, uiattr::k_Width), m.width);
        s.height = std::max(Int(selected, uiattr::k_Height), m.height);
    }
    // A collapsable Tab follows its selected page directly, larger or smaller. In the other cases
    // it is first checked whether the pages still fit.
    if (!(collapsable && (child == DB_NULL_HANDLE || child == selected))) {
        int32_t outer_width = width;
        int32_t outer_height = height;
        ui_krn_size least_outer = old_minimum;
        if (resizeable && child != DB_NULL_HANDLE) {
            int32_t dx = Int(child, uiattr::k_Width) - width;
            int32_t dy = Int(child, uiattr::k_Height) - height;
            for (DBHandle other = db_first_subkey(tab); other != DB_NULL_HANDLE; other = db_next_subkey(tab, other)) {
                if (other == child) {
                    continue;
                }
                if (dx < 0) {
                    dx = std::min(dx, width - Int(other, uiattr::k_InitWidth));
                }
                if (dy < 0) {
                    dy = std::min(dy, height - Int(other, uiattr::k_InitHeight));
                }
            }
            outer_width = width + dx;
            outer_height = height + dy;
            least_outer = OuterFor(tab, m);
        }
        const ui_krn_rect area = PageArea(tab, outer_width, outer_height, -1);
        const ui_krn_rect least = PageArea(tab, least_outer.width, least_outer.height, -1);
        // If the pages fit, the whole available area is taken as their size. With an area of
        // 400x300 a page size of 380x250 becomes 400x300, so a smaller page does not shrink the
        // Tab below that area. A Tab with a negative, still unknown size skips this.
        if (width >= 0 && height >= 0 && s.width <= area.width && s.height <= area.height && m.width <= least.width &&
            m.height <= least.height) {
            s = {area.width, area.height};
            m = {least.width, least.height};
        }
    }
    const ui_krn_size size = OuterFor(tab, s);
    const ui_krn_size minimum = OuterFor(tab, m);
    // Set before the parent is informed; TabResize clears it, which shows below whether the parent
    // has resized the Tab.
    Set(tab, uiattr::k_InChildResize, 1);
    if (Int(tab, uiattr::k_Resized) == 0) {
        Set(tab, uiattr::k_InitWidth, -1);
        Set(tab, uiattr::k_InitHeight, -1);
    }
    _ui_krn_set_size(tab, size.width, size.height);
    if (collapsable && child != DB_NULL_HANDLE && child == selected) {
        tab_set_sizeability(tab, selected);
    }
    // With the outer size unchanged, the parent hears only of a new minimum. No resize is to be
    // expected, so the flag is cleared here and the rows and pages are laid out directly.
    if (size.width == width && size.height == height) {
        int result = 0;
        if (minimum.width != old_minimum.width || minimum.height != old_minimum.height) {
            _ui_krn_set_min_size(tab, minimum.width, minimum.height);
            result = _ui_krn_child_min_resized(tab);
        }
        Set(tab, uiattr::k_InChildResize, 0);
        tab_calc_rows(tab, {0, 0, size.width, size.height});
        if (Int(tab, uiattr::k_Resized) != 0) {
            tab_place_pages(tab, {0, 0, size.width, size.height});
            tab_redraw(tab);
        }
        return result;
    }
    tab_calc_btn_sizes(tab);
    _ui_krn_set_min_size(tab, minimum.width, minimum.height);
    const int result = _ui_krn_child_update(tab);
    // A flag still set means that the update led to no TabResize. The resize is then requested
    // explicitly, but only for a Tab that has been laid out before.
    if (Int(tab, uiattr::k_InChildResize) != 0 && Int(tab, uiattr::k_Resized) != 0) {
        ui_krn_size request = size;
        _ui_krn_child_resize(tab, &request);
    }
    return result;
}

// Only the minimum is passed on. If it comes out the same, for instance because another page has
// the larger one, the parent is not bothered.
int tab_child_min_resized(DBHandle tab, DBHandle child) {
    if (Int(tab, uiattr::k_Redraw) == 0) {
        return 0;
    }
    ui_krn_size s{};
    ui_krn_size m{};
    tab_calc_pages_size(tab, &s, &m);
    const ui_krn_size minimum = OuterFor(tab, m);
    if (minimum.width == Int(tab, uiattr::k_MinWidth) && minimum.height == Int(tab, uiattr::k_MinHeight)) {
        return 0;
    }
    _ui_krn_set_min_size(tab, minimum.width, minimum.height);
    if (Int(tab, uiattr::kCollapsable) != 0 && child == tab_selected_page(tab)) {
        tab_set_sizeability(tab, child);
    }
    return _ui_krn_child_min_resized(tab);
}

// Makes the Tab's cell in the live grid stretchable only where the page can stretch. The wanted
// value comes from the grid of the parent's resource, because the live one may hold a 0 from an
// earlier page. Returns 0 without any change if a grid or the Tab's resource is not available.
int tab_set_sizeability(DBHandle tab, DBHandle page) {
    static const char* const kName = "tab_set_sizeability";
    const DBHandle parent = _ui_krn_logical_parent(tab);
    Grid* live = parent != DB_NULL_HANDLE ? _ui_krn_layout_grid(parent) : nullptr;
    Grid* own = page != DB_NULL_HANDLE ? _ui_krn_layout_grid(page) : nullptr;
    const DBHandle parent_resource = parent != DB_NULL_HANDLE ? _ui_krn_get_resource(parent) : DB_NULL_HANDLE;
    const DBHandle tab_resource = _ui_krn_get_resource(tab);
    Grid* resource_grid = parent_resource != DB_NULL_HANDLE ? _ui_krn_layout_grid(parent_resource) : nullptr;
    if (live == nullptr || own == nullptr || tab_resource == DB_NULL_HANDLE || resource_grid == nullptr) {
        return 0;
    }
    int result = 0;
    for (int direction = 0; direction < 2; ++direction) {
        const char* which = direction == 0 ? "horizontal" : "vertical";
        int s = _ui_grid_sizeability(own, DB_NULL_HANDLE, direction);
        // An error for the page skips this direction only; the other one is still handled and the
        // return value is not affected.
        if (s == -1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error calculating %s sizeability of Tab page <%s>", kName, which,
                          Path(page));
            continue;
        }
        // A rigid page leaves s at 0, which makes the cell rigid too. A page that can stretch
        // brings back the value defined for the Tab in the resource, whatever the page's own
        // number is.
        if (s > 0) {
            s = _ui_grid_get_sizeability(resource_grid, tab_resource, direction);
            if (s < 0) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting %s sizeability of Tab <%s>", kName, which,
                              Path(tab));
                result = -1;
                s = -1;
            }
        }
        // Without a valid value the live cell keeps what it has.
        if (s == -1) {
            continue;
        }
        // A failed set ends the function at once, so after a horizontal failure the vertical
        // direction is not treated.
        if (_ui_grid_set_sizeability(live, tab, direction, s) != 1) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error setting %s sizeability of Tab <%s>", kName, which, Path(tab));
            return -1;
        }
        // After a 0 was set, the live grid is asked again. If it also reports 0 while the resource
        // grid reports a positive value, say 1, that 1 is put into the live cell instead of the 0.
        if (s == 0 && _ui_grid_sizeability(live, tab, direction) == 0) {
            const int kept = _ui_grid_sizeability(resource_grid, tab_resource, direction);
            if (kept > 0) {
                _ui_grid_set_sizeability(live, tab, direction, kept);
            }
        }
    }
    return result;
}

} // namespace tab
