/*
 * Supplies the behaviour that several input components have in common, all of it working on a
 * component handle and attributes rather than on objects of its own. A delayed UPDATE lives as a
 * timer handle in an attribute named by the caller: schedule_update sets it, the timer callback or
 * kill_timer clears it, and a non-null value means an UPDATE is still due. The view lives the same
 * way in the class parts attribute, filled by realize_view, read through view_of and emptied by
 * unrealize_view. Functions that need the view do nothing before it exists.
 */
#include "ui/inputs/value_component.h"

#include "ui/graphics/base/images.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/timers.h"

namespace value_component {

void record_integer_in_trails(int class_id) {
    // The count of 1 passed below is the length of this array and must grow with it.
    static const int32_t kValue[] = {uiattr::kInteger};
    for (const int action : {UI_UPDATE_ACTION, UI_DISARM_ACTION}) {
        _ui_trail_register_class_action_list(class_id, action, 1, kValue);
    }
}

DBHandle font_of(DBHandle component) {
    // The handle is kept in an integer attribute. Going through uint32_t, here and in set_font,
    // keeps a handle with its top bit set from being widened as a negative number.
    const auto font = DBHandle(uint32_t(_ui_attr_retrieve_int(component, uiattr::k_Font)));
    return font != 0 && font != DB_NULL_HANDLE ? font
                                               : _ui_krn_font_by_index(_ui_attr_retrieve_int(component, uiattr::kFontClass));
}

// Takes name, style and size from the argument list, which must hold them in that order. When the
// font cannot be found the attribute is left alone, so the component keeps the font it had.
int set_font(DBHandle component, ui_krn_args* args, const char* class_name) {
    const auto* name = static_cast<const char*>(args->next_pointer());
    const int style = args->next_int();
    const double size = args->next_double();
    if (_ui_krn_is_managed(component) == 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot change the font after managing %s: %s", class_name,
                      _ui_msg_component_path(component));
        return -1;
    }
    const DBHandle font = _ui_krn_font_get(name, style, size, nullptr);
    if (font == DB_NULL_HANDLE) {
        return -1;
    }
    _ui_attr_modify(component, uiattr::k_Font, intptr_t(uint32_t(font)), 0);
    return 0;
}

int check_fixed_once_managed(DBHandle component, int attribute, const char* class_name) {
    // Attributes outside this list pass whether or not the component is managed.
    switch (attribute) {
    case uiattr::kOrientation:
    case uiattr::kLength:
    case uiattr::kFontName:
    case uiattr::kFontStyle:
    case uiattr::kFontSize:
    case uiattr::kFontClass:
        if (_ui_krn_is_managed(component) == 1) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing %s: %s",
                          _ui_attr_name_text(component, attribute), class_name, _ui_msg_component_path(component));
            return -1;
        }
        return 0;
    default:
        return 0;
    }
}

int check_bound(DBHandle component, int attribute, int32_t value, int32_t lowest, int32_t highest,
                const char* caller) {
    const char* path = _ui_msg_component_path(component);
    // Both ends belong to the range: with 0 to 100, the values 0 and 100 pass and 101 is refused.
    if (value < lowest || value > highest) {
        _ui_msg_error(UI_MSG_INTERNAL,
                      "%s - invalid integer value %d for attribute: %s, component: %s. Must be in the range %d to %d",
                      caller, value, _ui_attr_name_text(component, attribute), path, lowest, highest);
        return -1;
    }
    // The comparison is with the bound stored now, so order matters when both change. Moving
    // 0..100 to 100..200 works with the maximum first; setting the minimum to 100 while the
    // maximum is still 100 is refused.
    if (attribute == uiattr::kMinInteger && value == _ui_attr_retrieve_int(component, uiattr::kMaxInteger)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - cannot set the minimum value to be the same as the maximum value: %s",
                      caller, path);
        return -1;
    }
    if (attribute == uiattr::kMaxInteger && value == _ui_attr_retrieve_int(component, uiattr::kMinInteger)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - cannot set the maximum value to be the same as the minimum value: %s",
                      caller, path);
        return -1;
    }
    return 0;
}

void kill_timer(DBHandle component, int timer) {
    if (void* running = _ui_attr_retrieve_ptr(component, timer); running != nullptr) {
        _ui_timer_kill(running);
        // Without this the attribute would still name the killed timer, and the next call would
        // kill it again and flush_update would see an UPDATE as due.
        _ui_attr_modify(component, timer, 0, 0);
    }
}

bool flush_update(DBHandle component, int timer) {
    if (_ui_attr_retrieve_ptr(component, timer) == nullptr) {
        return false;
    }
    // The timer goes first, so the same change is not reported a second time when the delay runs
    // out.
    kill_timer(component, timer);
    _ui_krn_callback_with_data(component, UI_UPDATE_ACTION, 0);
    return true;
}

namespace {

// Gets the component as its data and the number of the timer attribute as its second word, as
// schedule_update packed them. The attribute is cleared before UPDATE is raised, so nothing
// appears pending from then on.
int UpdateTimerFired(void* data, void* timer) {
    const auto component = DBHandle(uintptr_t(data));
    _ui_attr_modify(component, int(intptr_t(timer)), 0, 0);
    _ui_krn_callback_with_data(component, UI_UPDATE_ACTION, 0);
    return 0;
}

} // namespace

void schedule_update(DBHandle component, int timer) {
    // Each call starts the wait afresh. With a delay of 300 ms, calls at 0 and at 200 give one
    // UPDATE, at 500.
    kill_timer(component, timer);
    int delay = _ui_attr_retrieve_int(component, uiattr::kUpdateDelay);
    if (delay < 0) {
        delay = _ui_get_double_click_time();
    }
    if (delay == 0) {
        _ui_krn_callback_with_data(component, UI_UPDATE_ACTION, 0);
        return;
    }
    void* running = _ui_timer_add(delay, UpdateTimerFired, reinterpret_cast<void*>(uintptr_t(component)),
                                  reinterpret_cast<void*>(intptr_t(timer)));
    _ui_attr_modify(component, timer, intptr_t(running), 0);
}

void fire_when_set(DBHandle component, int action, int timer) {
    // When the action is not set, a pending UPDATE is left to its timer.
    if (_ui_krn_action_or_trail_is_set(component, action) == 1) {
        flush_update(component, timer);
        _ui_krn_callback_with_data(component, action, 0);
    }
}

bool foreground_args(void* target, void* paint, uiGC** gc, uiRect* area) {
    ui_krn_rect rect{};
    if (!_ui_krn_foreground_args(target, paint, &rect, gc)) {
        return false;
    }
    *area = uiRect{rect.x, rect.y, rect.width, rect.height};
    return true;
}

uiView* view_of(DBHandle component) {
    void** parts = nullptr;
    return _ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr
               ? static_cast<uiView*>(parts[0])
               : nullptr;
}

void resize_by_margins(DBHandle component, const int32_t old_margins[4], const int32_t new_margins[4]) {
    // Margins are left, top, right, bottom. A width of 100 with left and right going from 2 and 2
    // to 5 and 5 becomes 100 + 10 - 4 = 106, and the height follows from top and bottom alike.
    const int width = _ui_attr_retrieve_int(component, uiattr::k_Width) + (new_margins[0] + new_margins[2]) -
                      (old_margins[0] + old_margins[2]);
    const int height = _ui_attr_retrieve_int(component, uiattr::k_Height) + (new_margins[1] + new_margins[3]) -
                       (old_margins[1] + old_margins[3]);
    _ui_attr_modify(component, uiattr::k_Width, width, 0);
    _ui_attr_modify(component, uiattr::k_Height, height, 0);
    _ui_krn_child_changed(component);
    // Read again because the parent may have written another size while it was told of the change.
    if (_ui_attr_retrieve_int(component, uiattr::k_Width) == width &&
        _ui_attr_retrieve_int(component, uiattr::k_Height) == height) {
        // The parent kept the new size: it places the component again at it.
        _ui_attr_modify(component, uiattr::k_Resized, 0, 0);
        _ui_krn_child_resize(component, nullptr);
    }
}

void repaint(DBHandle component) {
    if (uiView* view = view_of(component); view != nullptr) {
        _ui_view_invalidate(view, nullptr);
    }
}

int realize_view(DBHandle component, const uiViewClass& view_class) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(db_parent_key(component), component, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiView* view = _ui_view_create(sizeof(uiView), &view_class);
    if (view == nullptr) {
        return -1;
    }
    view->component = component;
    _ui_view_set_opaque(view, 0);
    _ui_view_reparent(static_cast<uiView*>(nursery), view, 0, nullptr);
    // The array belongs to the class parts attribute once stored, and unrealize_view deletes it.
    // If storing fails nobody else holds the array or the view, so both are released here.
    void** parts = new void* [3] { view, view, view };
    if (_ui_attr_modify(component, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        _ui_view_destroy(&view);
        return -1;
    }
    // A MouseInput of 0 lets the mouse through the view.
    _ui_view_set_mouse_transparent(view, _ui_attr_retrieve_int(component, uiattr::kMouseInput) == 0);
    return 0;
}

void unrealize_view(DBHandle component) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return;
    }
    auto* view = static_cast<uiView*>(parts[0]);
    // All three parts are the same view, so it is destroyed once, through the first.
    _ui_view_destroy(&view);
    delete[] parts;
    // Clearing the attribute makes a second call return early and lets view_of answer null.
    _ui_attr_modify(component, uiattr::k_ClassParts, 0, 0);
}

void place_view(DBHandle component, int x, int y, int width, int height) {
    uiView* view = view_of(component);
    if (view == nullptr) {
        return;
    }
    const uiRect rect{x, y, width, height};
    // The geometry is set before the view is shown, so it does not appear at its former place.
    _ui_view_set_geometry(view, &rect, 1, 1);
    if (_ui_attr_retrieve_int(component, uiattr::kVisible) != 0 && view->hidden != 0) {
        _ui_view_show(view, 0);
    }
}

namespace {

const char* CursorName(DBHandle component) {
    const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::kCursor));
    // A missing name and an empty one both give null, so loading and dropping skip the same cases.
    return cursor != nullptr && cursor[0] != 0 ? cursor : nullptr;
}

} // namespace

void load_cursor(DBHandle component) {
    if (const char* cursor = CursorName(component); cursor != nullptr) {
        (void)_ui_image_load_user(cursor, _ui_krn_get_search_id(component), 1); // a missing image shows no cursor
    }
}

void drop_cursor(DBHandle component) {
    if (const char* cursor = CursorName(component); cursor != nullptr) {
        (void)_ui_image_drop_user(cursor);
    }
}

} // namespace value_component
