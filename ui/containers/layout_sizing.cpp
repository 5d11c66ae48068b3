// How a Layout is sized from its grid, its columns and rows of characters and its group frame, how
// it passes its children's changes on to its parent, and its show/hide size animation.
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/layout_internal.h"
#include "ui/containers/grid_layout.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/availability.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/text/animation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace layout {
namespace {

// The running show/hide animation of a layout.
struct Animation {
    uiAnimationHandle handle = 0;
    // Sizes left unset stay 0 by 0, and that is the closed end of the animation: a show fills in
    // the end pair only, a hide the start pair only.
    ui_krn_size start{};
    ui_krn_size end{};
    ui_krn_size start_min{};
    ui_krn_size end_min{};
    // False means a hide, and then layout_animation_stop clears kVisible when the animation ends
    // or is cut short.
    bool showing = false;
};
// Kept beside the layout: _LayoutAnimationData only marks that one runs.
std::map<DBHandle, std::unique_ptr<Animation>> animations;

constexpr int kAnimationEase = 14;
// This is 1.0 in 16.16 fixed point and must match the shift by 16 in Between, so that the last
// step lands exactly on the end size.
constexpr int32_t kAnimationEnd = 65536;
constexpr int32_t kAnimationMs = 150;
constexpr int32_t kAnimationFps = 200;

Animation* AnimationOf(DBHandle layout) {
    const auto it = animations.find(layout);
    return it != animations.end() ? it->second.get() : nullptr;
}

// From 100 to 200 at value 32768 this gives 100 + (100 * 32768 >> 16) = 150. The product is taken
// in 64 bits because a difference of 32768 times 65536 would already overflow 32.
int32_t Between(int32_t from, int32_t to, int32_t value) {
    return from + int32_t((int64_t(to - from) * value) >> 16);
}

// The data argument carries the layout's handle as a number, not a pointer to the record. A step
// that arrives after the record is gone therefore finds no entry and returns 0 without touching
// freed memory.
int layout_animation_step(int32_t value, void* data) {
    const auto layout = DBHandle(uint32_t(uintptr_t(data)));
    Animation* animation = AnimationOf(layout);
    if (animation == nullptr) {
        return 0;
    }
    _ui_krn_set_size(layout, Between(animation->start.width, animation->end.width, value),
                     Between(animation->start.height, animation->end.height, value));
    _ui_krn_set_min_size(layout, Between(animation->start_min.width, animation->end_min.width, value),
                         Between(animation->start_min.height, animation->end_min.height, value));
    if (value >= kAnimationEnd) {
        // Read before the stop, which destroys the record that the animation pointer refers to.
        const bool hiding = !animation->showing;
        layout_animation_stop(layout);
        if (hiding) {
            // Comes after the stop, so that kVisible is already 0 when the change is reported.
            layout_sysdep_attr_changed(layout, uiattr::kVisible);
        }
    }
    _ui_krn_child_update(layout);
    return 1;
}

// Average character width and line height of the layout's font (its style part's when styled).
ui_font_metrics Metrics(DBHandle layout) {
    DBHandle font = FontOf(layout);
    font = _ui_style_get_font(StyleOf(layout), layout_style_part(layout), font);
    ui_font_metrics metrics{0, 0};
    // With zero metrics a count of columns or rows multiplies to 0, so CreateInstance keeps the
    // size it has from the grid.
    if (_ui_font_get_metrics(font, &metrics) != 0) {
        metrics = {0, 0};
    }
    return metrics;
}

} // namespace

bool Animating(DBHandle layout) {
    return AnimationOf(layout) != nullptr;
}

void layout_animation_stop(DBHandle layout) {
    const auto it = animations.find(layout);
    if (it == animations.end()) {
        return;
    }
    // The record is taken out of the map before the animation is stopped, so a step that runs
    // during the stop finds nothing. The local pointer keeps it alive for the handle and the
    // showing flag until the function returns.
    const std::unique_ptr<Animation> animation = std::move(it->second);
    animations.erase(it);
    _ui_animation_stop(animation->handle);
    Set(layout, k_LayoutAnimationData, 0);
    // Also applies to a hide stopped halfway: the layout becomes invisible at once, while its size
    // stays as the last step left it.
    if (!animation->showing) {
        Set(layout, uiattr::kVisible, 0);
    }
}

void layout_animation_start(DBHandle layout, bool showing) {
    // A layout has at most one record in the map, so a running animation is ended before the sizes
    // are read.
    layout_animation_stop(layout);
    auto animation = std::make_unique<Animation>();
    // A show grows to the size these attributes hold now, so the full size must be set before it
    // starts. With 200 by 100 it runs from 0 by 0 and is at 100 by 50 when the value is 32768.
    const ui_krn_size size{Int(layout, uiattr::k_Width), Int(layout, uiattr::k_Height)};
    const ui_krn_size minimum{Int(layout, uiattr::k_MinWidth), Int(layout, uiattr::k_MinHeight)};
    animation->showing = showing;
    if (showing) {
        animation->end = size;
        animation->end_min = minimum;
    } else {
        animation->start = size;
        animation->start_min = minimum;
        // It stays shown while it shrinks.
        Set(layout, uiattr::kVisible, 1);
    }
    Animation* kept = animation.get();
    // The record must be in the map before any step runs, because the step looks it up by layout.
    // Moving the owner leaves the heap address unchanged, so the kept pointer still works.
    animations[layout] = std::move(animation);
    Set(layout, k_LayoutAnimationData, 1);
    void* data = reinterpret_cast<void*>(uintptr_t(layout));
    kept->handle = _ui_animation_start(kAnimationEase, 0, kAnimationEnd, kAnimationMs, kAnimationFps,
                                       layout_animation_step, data);
    // If no animation could be started, one step at the end value jumps straight to the final size
    // and does the same cleanup as a normal last step.
    if (kept->handle == 0) {
        layout_animation_step(kAnimationEnd, data);
    }
}

DBHandle ResourceOf(DBHandle layout) {
    // The device keeps the resource it was made from; the layout's is the key at the same path in it.
    std::vector<const char*> path;
    // Names are gathered from the layout upwards and looked up in reverse. A layout b under a
    // under the device pushes b, a, and the search in the resource goes a, then b. The name
    // pointers are kept, not copied, so they must stay valid until the search ends.
    DBHandle key = layout;
    const DBHandle device = _ui_krn_get_device_value(layout);
    while (key != DB_NULL_HANDLE && key != device) {
        path.push_back(db_key_name(key));
        key = db_parent_key(key);
    }
    // If the walk ended without meeting the device there is no matching path, and the result is
    // the null handle. For the device itself the path is empty and its resource is returned as it
    // is.
    DBHandle resource = key == device && device != DB_NULL_HANDLE ? _ui_krn_get_resource(device) : DB_NULL_HANDLE;
    for (auto name = path.rbegin(); name != path.rend() && resource != DB_NULL_HANDLE; ++name) {
        resource = *name != nullptr ? db_subkey_by_name(resource, *name) : DB_NULL_HANDLE;
    }
    return resource;
}

// Returns 0, also for a layout without the list, or -1 if anything failed. One failing menu does
// not stop the loop, so the others still get the step.
int ForEachMenu(DBHandle layout, MenuStep step, const char* function) {
    // Only a layout whose resource holds MenuPanes has the list.
    if (_ui_krn_has_attr(layout, uiattr::k_MenuNames) != 1) {
        return 0;
    }
    char** names = nullptr;
    const int count = _ui_attr_inquire(layout, uiattr::k_MenuNames, &names);
    if (count < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error inquiring UI_menu_names_Attr of layout: %s", function,
                      _ui_msg_component_path(layout));
        return -1;
    }
    int result = 0;
    for (int i = 0; i < count && names != nullptr; ++i) {
        if (names[i] == nullptr || *names[i] == '\0') {
            continue;
        }
        const DBHandle menu = _ui_krn_find_menu(layout, names[i]);
        if (menu == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error finding menu: %s, for layout: %s", function, names[i],
                          _ui_msg_component_path(layout));
            result = -1;
            continue;
        }
        if (step == MenuStep::unmanage) {
            const auto unmanage = [](DBHandle key, void*) { return _ui_krn_unmanage(key) == -1 ? -1 : 1; };
            if (_ui_krn_ascend_menu(menu, unmanage, nullptr) == -1) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - error unmanaging menu: %s", function, names[i]);
                result = -1;
            }
            continue;
        }
        // Adopting makes the layout the menu's parent; the remaining step clears the parent to the
        // null handle.
        const DBHandle parent = step == MenuStep::adopt ? layout : DB_NULL_HANDLE;
        if (_ui_krn_class_modify(menu, uiattr::k_Parent, intptr_t(parent), 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying UI_parent_Attr of menu: %s", function, names[i]);
            result = -1;
        }
    }
    if (names != nullptr) {
        // The list from the inquiry is released here with its full count, which is why failures
        // inside the loop continue rather than return.
        _ui_attr_free(uiattr::k_MenuNames, &names, count);
    }
    return result;
}

// Builds the size in layers: grid, characters, title, margins, remembered size, style part. The
// order matters, as later layers work on the totals of earlier ones. Both output pointers must be
// valid, and they are filled even when the result is -1.
int CreateInstance(DBHandle layout, ui_krn_size* size, ui_krn_size* minimum) {
    int result = ForEachMenu(layout, MenuStep::adopt, "layout_create_instance");
    int32_t width = 0;
    int32_t height = 0;
    int32_t min_width = 0;
    int32_t min_height = 0;
    int32_t remembered_width = 0;
    int32_t remembered_height = 0;
    if (_ui_krn_layout_grid(layout) != nullptr) {
        // The remembered size counts only while the layout has no size yet. This is tested before
        // resize_layout, since the same attributes are read back as its result afterwards.
        if (Int(layout, uiattr::kRememberSize) != 0 && Int(layout, uiattr::k_Width) < 1 &&
            Int(layout, uiattr::k_Height) < 1) {
            const DBHandle resource = ResourceOf(layout);
            const DBHandle from = resource != DB_NULL_HANDLE ? resource : layout;
            remembered_width = _ui_attr_int_or(from, uiattr::k_InitWidth, 0);
            remembered_height = _ui_attr_int_or(from, uiattr::k_InitHeight, 0);
        }
        if (resize_layout(layout, UI_LAYOUT_SIZE, 0, 0, 0, 0, nullptr) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: can't adjust layout", "layout_create_instance");
            result = -1;
        }
        width = std::max(0, Int(layout, uiattr::k_Width));
        height = std::max(0, Int(layout, uiattr::k_Height));
        min_width = std::max(0, Int(layout, uiattr::k_MinWidth));
        min_height = std::max(0, Int(layout, uiattr::k_MinHeight));
    }
    const int32_t columns = Int(layout, uiattr::kColumns);
    const int32_t min_columns = Int(layout, uiattr::kMinColumns);
    const int32_t rows = Int(layout, uiattr::kRows);
    const int32_t min_rows = Int(layout, uiattr::kMinRows);
    if (columns > 0 || min_columns > 0 || rows > 0 || min_rows > 0) {
        const ui_font_metrics metrics = Metrics(layout);
        // With 20 columns, a minimum of 10 and a unit of 7, the natural width becomes at least 140
        // and the floor at least 70; a grid already 180 wide stays 180. A count below its minimum
        // is raised to it first, and a count of 0 or less adds nothing.
        const auto apply = [](int32_t count, int32_t min_count, int32_t unit, int32_t* natural, int32_t* floor) {
            if (min_count > 0) {
                count = std::max(count, min_count);
                *floor = std::max(*floor, unit * min_count);
            }
            if (count > 0) {
                *natural = std::max(*natural, unit * count);
            }
        };
        apply(columns, min_columns, metrics.average_width, &width, &min_width);
        apply(rows, min_rows, metrics.line_height, &height, &min_height);
    }
    Title title{};
    if (Int(layout, uiattr::kDecorated) != 0 && GetTitle(layout, width, &title)) {
        // The label offset is the larger of the two: a border offset of 2 and a title 14 high give
        // max(6, 14) = 14. The title can widen the natural width but leaves the minimum alone.
        Set(layout, k_LabelOffset, std::max(3 * Int(layout, k_LayoutBorderOffset), title.height));
        width = std::max(width, title.width);
    }
    int32_t margins[4];
    DecorationMargins(layout, margins);
    // The margins are in the order left, top, right, bottom. They are added to the minimum too, so
    // both sizes include the decoration from here on.
    width += margins[0] + margins[2];
    height += margins[1] + margins[3];
    min_width += margins[0] + margins[2];
    min_height += margins[1] + margins[3];
    Set(layout, uiattr::k_LeftDecorDim, margins[0]);
    Set(layout, uiattr::k_TopDecorDim, margins[1]);
    Set(layout, uiattr::k_RightDecorDim, margins[2]);
    Set(layout, uiattr::k_BottomDecorDim, margins[3]);
    // Replaces the computed width instead of extending it, but not below the minimum. With a
    // computed width of 148 and a minimum of 78, a remembered 120 gives 120 and a remembered 60
    // gives 78.
    if (remembered_width > 0) {
        width = std::max(min_width, remembered_width);
    }
    if (remembered_height > 0) {
        height = std::max(min_height, remembered_height);
    }
    const int style = StyleOf(layout);
    int32_t part_size[2] = {0, 0};
    if (_ui_style_has_part(style, layout_style_part(layout), 0) != 0 &&
        _ui_style_get_part_size(style, layout_style_part(layout), part_size) == 0) {
        // A positive style part size is a lower bound for both the natural and the minimum size,
        // and it also overrides a smaller remembered size.
        if (part_size[0] > 0) {
            width = std::max(width, part_size[0]);
            min_width = std::max(min_width, part_size[0]);
        }
        if (part_size[1] > 0) {
            height = std::max(height, part_size[1]);
            min_height = std::max(min_height, part_size[1]);
        }
    }
    // Done last, so that the minimum of a layout that can't collapse equals its final size with
    // every layer included.
    if (Int(layout, uiattr::kCollapsable) == 0) {
        min_width = width;
        min_height = height;
    }
    *size = {width, height};
    *minimum = {min_width, min_height};
    Set(layout, uiattr::k_Managed, 1);
    return result;
}

// A null child asks for an update that belongs to no single child: the parent is then told even if
// the size stays the same.
int layout_child_resized(DBHandle layout, DBHandle child) {
    const bool shown = Int(layout, uiattr::kMapped) != 0 || Int(layout, uiattr::kVisible) != 0;
    const bool real_child = child != DB_NULL_HANDLE;
    if (shown && _ui_krn_is_managed(layout) == 1 && real_child &&
        (_ui_krn_has_attr(child, uiattr::kVisible) != 1 || Int(child, uiattr::kVisible) != 0)) {
        Set(child, uiattr::k_Resized, 0);
    }
    // While redrawing is off nothing is measured; the flag only records that a change took place.
    if (Int(layout, uiattr::k_Redraw) == 0) {
        Set(layout, k_WasResized, 1);
        return 0;
    }
    if ((Int(layout, uiattr::kMapped) == 0 && Int(layout, uiattr::kVisible) == 0) ||
        _ui_krn_is_managed(layout) != 1) {
        return 0;
    }
    // Taken before the calls below, which can clear the flag; the last block compares it with the
    // flag's later value.
    const bool was_resized = Int(layout, uiattr::k_Resized) != 0;
    const ui_krn_size old_size{Int(layout, uiattr::k_Width), Int(layout, uiattr::k_Height)};
    const ui_krn_size old_min{Int(layout, uiattr::k_MinWidth), Int(layout, uiattr::k_MinHeight)};
    // Drops the size stored on the layout itself before measuring again, as CreateInstance ignores
    // values that aren't positive.
    Set(layout, uiattr::k_InitWidth, -1);
    Set(layout, uiattr::k_InitHeight, -1);
    ui_krn_size size{};
    ui_krn_size minimum{};
    CreateInstance(layout, &size, &minimum);
    _ui_krn_set_size(layout, size.width, size.height);
    _ui_krn_set_min_size(layout, minimum.width, minimum.height);
    // A dimension that is 0 both before and after rules out a size change: going from 0 by 50 to 0
    // by 80 does not count, while 100 by 50 to 100 by 80 does.
    const bool size_changed = (old_size.width != 0 || size.width != 0) &&
                              (old_size.height != 0 || size.height != 0) &&
                              (old_size.width != size.width || old_size.height != size.height);
    const bool min_changed = old_min.width != minimum.width || old_min.height != minimum.height;
    int result = 0;
    if (size_changed || !real_child) {
        result = _ui_krn_child_update(layout);
        if (Int(layout, k_InChildResize) != 0) {
            Set(layout, k_HaveChildResized, 1);
        }
        if (real_child && _ui_krn_class_has_action(child, UI_CHILD_RESIZE_ACTION) == 1 &&
            _ui_krn_action_is_set(child, UI_CHILD_RESIZE_ACTION) == 1) {
            _ui_krn_callback_with_data(child, UI_CHILD_RESIZE_ACTION, 0);
        }
        // After a real size change the work ends here; the minimum and the resize below are
        // handled only when the size stayed the same.
        if (size_changed) {
            return result;
        }
    }
    if (min_changed) {
        // Clearing the flag also lets the last block run, if it was set on entry and a real child
        // caused the change.
        if (Int(layout, uiattr::k_Resized) != 0) {
            Set(layout, uiattr::k_Resized, 0);
        }
        result = _ui_krn_child_min_resized(layout);
    }
    if (real_child && was_resized && Int(layout, uiattr::k_Resized) == 0) {
        bool active = _ui_krn_is_active(layout) == 1;
        // An insensitive layout may be inactive for that reason alone, so it is made sensitive
        // just for the test and then set back to 0.
        if (!active && Int(layout, uiattr::kSensitive) == 0) {
            Set(layout, uiattr::kSensitive, 1);
            active = _ui_krn_is_active(layout) == 1;
            Set(layout, uiattr::kSensitive, 0);
        }
        // A layout in a popup that has no native part yet is sized when the popup shows.
        const bool unrealized_popup = _ui_krn_in_popup(layout) == 1 && !Realized(layout);
        if (active && !unrealized_popup) {
            result = _ui_krn_child_resize(layout, nullptr);
        }
    }
    return result;
}

} // namespace layout

// Returns -1 only for a null rect; otherwise 0, whether or not the rectangle was moved.
int _ui_fit_rect_in_component(DBHandle component, const ui_monitor_rect* reference, ui_monitor_rect* rect) {
    if (rect == nullptr) {
        return -1;
    }
    ui_monitor_rect usable{};
    // A given reference takes the place of the component, which is then passed as the null handle.
    _ui_get_comp_screen_rect(reference != nullptr ? DB_NULL_HANDLE : component, reference, nullptr, nullptr,
                             &usable, nullptr);
    // With an empty usable area there is nothing to fit into, so the rectangle is left as it is.
    if (usable.width <= 0 || usable.height <= 0) {
        return 0;
    }
    // Moved, never resized: a start before the area moves to its edge, an end at or past the far edge
    // moves back to it.
    if (rect->x < usable.x) {
        rect->x = usable.x;
    } else if (rect->x + rect->width >= usable.x + usable.width) {
        // In an area from 0 to 1920, a rectangle 300 wide at 1800 ends at 2100 and moves back to
        // 1620.
        rect->x = usable.x + usable.width - rect->width;
    }
    // The vertical position is handled separately by the same rule, so a rectangle beyond a corner
    // moves in both directions.
    if (rect->y < usable.y) {
        rect->y = usable.y;
    } else if (rect->y + rect->height >= usable.y + usable.height) {
        rect->y = usable.y + usable.height - rect->height;
    }
    return 0;
}
