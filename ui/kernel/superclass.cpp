/*
 * Supplies the default behaviour that a class starts from and wires it into the method tables in
 * _ui_superclass_get_methods. Operations arrive at superclass_do_operation, which answers a few
 * itself and offers the rest to a chain of handlers until one accepts. Work on the native view,
 * the background and the texts goes through hooks kept at file scope. The setters replace those
 * hooks, and until that happens the slots fall back to fixed answers. Most slots return 0 for done
 * and -1 for failed, so a caller can tell a refusal from having nothing to do.
 */
#include "ui/kernel/superclass.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/detail/superclass_ops.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace {

// The read operations that answer a pair of values: {operation, first, second, name for the report,
// whether they are sizes}.
struct PairOperation {
    // Compared with the requested operation; the codes in the table differ, so at most one row
    // matches.
    int operation;
    int first;
    int second;
    const char* name;
    bool sizes;
};
// For 2003 the caller's first pointer receives k_Width and the second k_Height, both converted as
// sizes. For 2155 the pair is k_X and k_Y, converted as positions, which follow a different
// formula.
constexpr PairOperation kPairOperations[] = {
    {2003, uiattr::k_Width, uiattr::k_Height, "GetComponentSize", true},
    {2155, uiattr::k_X, uiattr::k_Y, "GetComponentPos", false},
    {2218, uiattr::k_MinWidth, uiattr::k_MinHeight, "GetComponentMinSize", true},
};

constexpr int kTakeFocusOnActionOp = 2137;
constexpr int kGetFormattedTextOp = 2447;
constexpr int kGetSymbolTextOp = 2448;

// Holds the caller's pointer, not a copy, so an installed table must stay alive while it is in
// use. The paint and view hooks are copied instead.
const ui_superclass_text_hooks* text_hooks = nullptr;

// The return value says whether the operation belongs here; its outcome travels separately in
// *result. A false return must leave the arguments unread for the next handler.
bool TextOperation(DBHandle component, int operation, ui_krn_args* arguments, int* result) {
    if (operation != kGetFormattedTextOp && operation != kGetSymbolTextOp) {
        return false;
    }
    const auto* text = static_cast<const char16_t*>(arguments->next_pointer());
    auto* out = static_cast<char16_t**>(arguments->next_pointer());
    // A missing table and a missing entry both end as a null answer and give -1. The operation
    // still counts as handled, so no unsupported-operation message follows.
    const auto answer = text_hooks == nullptr                   ? nullptr
                        : operation == kGetFormattedTextOp ? text_hooks->formatted_text
                                                           : text_hooks->symbol_text;
    *result = answer != nullptr ? answer(component, text, out) : -1;
    return true;
}

// The operations every class offers the application through the superclass: geometry and the screen,
// the trail and command flags of actions, native images, fonts, colours and texts, popup menus and the
// default button, application actions, timers and trail actions, and the class and attribute
// questions. The drop operations come only with drag and drop sites (class initialisation), the
// internal operations only from the toolkit.
constexpr int32_t kAvailableOperations[] = {
    2003, 2155, 2218, 2296, 2005, 2348, 2268, 2156, 2157, 2158, 2297, 2381, 2382, 2383, 2384, 2385, 2386,
    2142, 2184, 2185, 2250, 2251, 2249, 2298, 2299, 2338, 2182, 2083, 2084, 2115, 2267, 2294, 2447, 2448,
    2309, 2092, 2105, 2113, 2244, 2245, 2351, 2352, 2143, 2365, 2446, 2247, 2216, 2369, 2089, 2217, 2374,
    2375, 2260, 2093, 2246, 2262, 2261, 2370, 2371, 2372, 2373, 2355, 2356, 2354, 2357, 2181, 2391, 2392,
    2362, 2380, 2363, 2364, 2395, 2367, 2366, 2358, 2360, 2393, 2394, 2359, 2361, 2444, 2445,
};

// Whether an action moves the focus to the component that raises it: not for the actions of moving,
// resizing, dragging, focus changes, timers, trails and the like.
int TakesFocusOnAction(int action) {
    // This is a list of exceptions: an action that is absent from it, even an unknown number,
    // answers 1. Action 5 gives 0 and action 7 gives 1.
    static constexpr int kNoFocus[] = {5,  6,  12, 27, 28, 32, 39, 40, 45, 47, 50, 53, 54, 59, 60, 61,
                                       68, 70, 78, 79, 81, 82, 83, 84, 86, 87, 88, 89, 90, 91, 136};
    for (int id : kNoFocus) {
        if (id == action) {
            return 0;
        }
    }
    return 1;
}

// Tries the focus question first, then the pair reads, then the handler chain. Arguments are taken
// in sequence, so each branch reads them only after its operation code has matched.
int superclass_do_operation(DBHandle component, int operation, ui_krn_args* arguments) {
    if (operation == kTakeFocusOnActionOp) {
        const int action = arguments->next_int();
        auto* flag = static_cast<int*>(arguments->next_pointer());
        // A null flag is tolerated here and the call still returns 0, unlike the pair reads below,
        // which fail when they have nowhere to write.
        if (flag != nullptr) {
            *flag = TakesFocusOnAction(action);
        }
        return 0;
    }
    for (const PairOperation& row : kPairOperations) {
        if (row.operation != operation) {
            continue;
        }
        auto* first = static_cast<int*>(arguments->next_pointer());
        auto* second = static_cast<int*>(arguments->next_pointer());
        // Both pointers are fetched before either is tested, so a caller may pass null for one
        // half and still get the other. Only two nulls are an error.
        if (first == nullptr && second == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Arguments are NULL for %s", row.name,
                          _ui_msg_component_path(component));
            return -1;
        }
        // Stored values are pixels; _ui_superclass_read_scaled turns them back into the units the
        // application uses when the component is subject to display scaling.
        if (first != nullptr) {
            *first = _ui_superclass_read_scaled(component, _ui_attr_retrieve_int(component, row.first), row.sizes);
        }
        if (second != nullptr) {
            *second = _ui_superclass_read_scaled(component, _ui_attr_retrieve_int(component, row.second), row.sizes);
        }
        return 0;
    }
    int result = 0;
    const ui_krn_callback_hooks* callbacks = _ui_krn_get_callback_hooks();
    // The first handler to return true ends the chain, and its result is returned even when that
    // is -1. The callback hooks, if installed, come first and can therefore take an operation
    // ahead of the handlers below them. A handler that returns false must not have consumed
    // arguments, because the next one reads the same list.
    if ((callbacks != nullptr && callbacks->operation(component, operation, arguments, &result)) ||
        _ui_superclass_geometry_operation(component, operation, arguments, &result) ||
        _ui_superclass_introspection(component, operation, arguments, &result) ||
        _ui_superclass_drop_operation(component, operation, arguments, &result) ||
        _ui_superclass_screen_operation(component, operation, arguments, &result) ||
        _ui_superclass_image_operation(component, operation, arguments, &result) ||
        TextOperation(component, operation, arguments, &result) ||
        _ui_superclass_internal_operation(component, operation, arguments, &result) ||
        _ui_superclass_replay_operation(component, operation, arguments, &result)) {
        return result;
    }
    _ui_msg_error(UI_MSG_APPLICATION, "Unsupported operation %d, for component: %s", operation,
                  _ui_msg_component_path(component));
    return -1;
}

// Every class gets the attributes and actions of the callback records and the trail; classes with help
// texts, accelerators, drag-and-drop or HTML actions get what those need. Only a failure to add the
// callback attributes fails the class.
int superclass_init_class(DBHandle class_key, int class_id) {
    // The UI_ATTR_NONE entry ends the list and must stay last, as in the other attribute tables of
    // this function.
    static const ui_attr_default kCallbackAttrs[] = {
        {uiattr::k_TimerTrailList, 0},
        {uiattr::k_TrailName, ui_default_empty_text},
        {uiattr::k_TrailData, ui_default_empty_wide},
        {UI_ATTR_NONE, 0},
    };
    // This comes before every other registration, so a failure leaves the later steps undone. The
    // results of those later steps are not examined.
    if (_ui_create_class_record(class_key, kCallbackAttrs) != 0) {
        return -1;
    }
    // An application's class lists its actions after this runs; its registration adds these then.
    if (!_ui_krn_user_class_pending(class_id)) {
        // The two false flags say that the class has no timer or trail attributes of its own, so
        // both sets are registered.
        _ui_superclass_register_callback_trail_attrs(class_id, false, false);
    }
    const int32_t callback_actions[] = {UI_TIMER_ACTION, UI_TRAIL_ACTION};
    _ui_krn_add_trail_actions(class_key, callback_actions, 2);
    // Asks the class afresh on each call, so a later test can see what an earlier step added. Any
    // answer other than 1 counts as absent.
    const auto has = [class_key](int attribute) { return _ui_krn_has_attr(class_key, attribute) == 1; };
    // The second test leaves a class that already declares kRichText with its own definition.
    if (has(uiattr::kHelpText) && !has(uiattr::kRichText)) {
        static const ui_attr_default kRich[] = {{uiattr::kRichText, 0}, {UI_ATTR_NONE, 0}};
        _ui_create_genclass_appl_class(class_key, kRich, 1);
    }
    // Help text needs the token marks and the symbol lists together, so they are added as one set,
    // with '<' and '>' as the default marks.
    if (has(uiattr::kHelpText) && !has(uiattr::kSymbolNames)) {
        static const ui_attr_default kSymbols[] = {
            {uiattr::k_TokenStart, '<'}, {uiattr::k_TokenEnd, '>'}, {uiattr::kSymbolNames, 0},
            {uiattr::kSymbolImages, 0},  {UI_ATTR_NONE, 0},
        };
        _ui_create_class_record(class_key, kSymbols);
    }
    // Tested again instead of being joined to the block above, so that a class given kSymbolNames
    // there and a class that declared it itself take the same path.
    if (has(uiattr::kSymbolNames)) {
        _ui_krn_add_dependent_attr(class_key, uiattr::kSymbolNames, uiattr::kSymbolImages, 0);
    }
    // Pairs the accelerator with its Mac counterparts, unless the class brought its own
    // kMacAcceleratorCode.
    if (has(uiattr::kAcceleratorCode) && !has(uiattr::kMacAcceleratorCode)) {
        static const ui_attr_default kMac[] = {
            {uiattr::kMacAccelerator, ui_default_empty_wide},
            {uiattr::kMacAcceleratorCode, 0},
            {UI_ATTR_NONE, 0},
        };
        _ui_create_class_record(class_key, kMac);
    }
    // Both answers are kept because three blocks depend on them: one for drag sites, one for drop
    // sites and one for either.
    const bool drag_site = has(uiattr::kValidDragSite);
    const bool drop_site = has(uiattr::kValidDropSite);
    if (drag_site) {
        // The lengths of these arrays are passed as plain numbers, so adding an entry also means
        // changing the count in the call.
        const int32_t actions[] = {UI_DRAG_ACTION, UI_DRAG_OVER_NOTHING_ACTION, UI_DROP_OVER_NOTHING_ACTION,
                                   UI_DRAG_CANCELLED_ACTION, UI_DRAG_FINISHED_ACTION};
        const int32_t attrs[] = {uiattr::k_DropDevice, uiattr::k_DropComponent};
        _ui_krn_add_trail_actions(class_key, actions, 5);
        _ui_krn_add_appl_attrs(class_key, attrs, 2);
    }
    if (drop_site) {
        const int32_t actions[] = {UI_DRAG_ENTER_ACTION, UI_DRAG_OVER_ACTION, UI_DRAG_LEAVE_ACTION,
                                   UI_DROP_ACTION};
        _ui_krn_add_trail_actions(class_key, actions, 4);
    }
    // A class that is both a drag and a drop site passes here once, so the shared attributes and
    // operations are not added twice. Operations 2376 to 2379 are absent from kAvailableOperations
    // and become available through this block.
    if (drag_site || drop_site) {
        const int32_t attrs[] = {uiattr::k_DragType, uiattr::k_DragText, uiattr::k_DragFiles,
                                 uiattr::k_DragDevice, uiattr::k_DragComponent};
        const int32_t operations[] = {2376, 2377, 2378, 2379};
        _ui_krn_add_appl_attrs(class_key, attrs, 5);
        _ui_krn_add_available_operations(class_key, operations, 4);
    }
    if (has(uiattr::k_HTMLAction)) {
        const int32_t actions[] = {UI_HTML_ENTER_ACTION, UI_HTML_EXIT_ACTION, UI_HTML_ACTIVATE_ACTION,
                                   UI_HTML_RBUTTON_ARM_ACTION};
        _ui_krn_add_trail_actions(class_key, actions, 4);
    }
    return 0;
}

// The action is called only when one is set. Its result is ignored, so it cannot stop the
// destruction through this slot.
int superclass_destroy_notify(DBHandle component) {
    if (_ui_krn_action_is_set(component, UI_DESTROY_NOTIFY_ACTION) == 1) {
        _ui_krn_call_action(component, UI_DESTROY_NOTIFY_ACTION);
    }
    return 0;
}

// The sub component starts as a copy of the class record placed under its owner. A failed copy is
// reported, but the null handle is still returned, so the caller has to test for DB_NULL_HANDLE.
DBHandle superclass_create_sub_component(DBHandle owner, const char* name, DBHandle class_key,
                                         int32_t keyclass) {
    const DBHandle key = db_copy_node(owner, name, keyclass, class_key);
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL,
                      "%s - failed to copy class_rec for class: %s, creating sub component: %s",
                      "superclass_create_sub_component", db_key_name(class_key), name);
    }
    return key;
}

int superclass_modify(DBHandle component, int attribute, intptr_t value, int count) {
    // Only -1 counts as failure; any other result is flattened to 0.
    if (_ui_genclass_modify(component, attribute, value, count, nullptr, nullptr, nullptr, nullptr) == -1) {
        // The path is copied into a string before the attribute name is looked up, so the message
        // does not depend on the returned text staying unchanged in between.
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed modifying attribute %s of component: %s",
                      "superclass_modify", _ui_attr_name_text(component, attribute), path.c_str());
        return -1;
    }
    return 0;
}

// Follows superclass_modify: only -1 from the general class is a failure, and the message names
// the attribute and the component.
int superclass_inquire(DBHandle component, int attribute, void* value, int* count) {
    if (_ui_genclass_inquire(component, attribute, value, count) == -1) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s",
                      "superclass_inquire", _ui_attr_name_text(component, attribute), path.c_str());
        return -1;
    }
    return 0;
}

// Resets the native parts only; the callback records are left to the post_destroy slot.
int superclass_destroy(DBHandle component, intptr_t) {
    return _ui_attr_reset_class_parts(component);
}

// The native container that receives the children: word 2 of the native parts.
int superclass_get_nursery(DBHandle component, DBHandle, void** nursery) {
    // A component without native parts yields a null nursery and still returns 0, so the caller
    // must test the pointer and not the status. A null nursery address is accepted and nothing is
    // written.
    void** parts = nullptr;
    if (nursery != nullptr) {
        *nursery = _ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr
                       ? parts[2]
                       : nullptr;
    }
    return 0;
}

int superclass_child_reposition(DBHandle, DBHandle child, void* request) {
    const auto* point = static_cast<const ui_krn_point*>(request);
    if (point == nullptr) {
        return -1;
    }
    // A realized child is simply moved. One that is not realized goes through the resize call with
    // its stored width and height, so only its position changes.
    if (_ui_krn_is_realized(child) == 1) {
        return _ui_krn_reposition(child, point->x, point->y);
    }
    return _ui_krn_resize(child, point->x, point->y, _ui_attr_retrieve_int(child, uiattr::k_Width),
                          _ui_attr_retrieve_int(child, uiattr::k_Height));
}

// The request carries a size alone, and the position is read back from the child. A caller that
// also moves the child must store k_X and k_Y first, as SetComponentRect does.
int superclass_child_resize(DBHandle, DBHandle child, void* request) {
    const auto* size = static_cast<const ui_krn_size*>(request);
    if (size == nullptr) {
        return -1;
    }
    return _ui_krn_resize(child, _ui_attr_retrieve_int(child, uiattr::k_X),
                          _ui_attr_retrieve_int(child, uiattr::k_Y), size->width, size->height);
}

// The view-layer hooks of the five display levels: without a display nothing is there to change, so
// level 0 answers done; levels 1 to 3 have no view layer and answer -1; level 4 holds what the view
// layer installs (until it does, -1, so that the kernel takes its own way: a move becomes a resize).
int NothingToResize(DBHandle, int, int, int, int) {
    return 0;
}
int NothingToRefresh(DBHandle) {
    return 0;
}
int NothingToFocus(DBHandle) {
    return 0;
}
int NothingToReposition(void*, int, int) {
    return 0;
}
// This and the three functions after it also replace null entries in
// _ui_superclass_set_view_hooks, so a partly filled table remains callable.
int NoResize(DBHandle, int, int, int, int) {
    return -1;
}
int NoRefresh(DBHandle) {
    return -1;
}
int NoFocus(DBHandle) {
    return -1;
}
int NoReposition(void*, int, int) {
    return -1;
}

constexpr ui_superclass_view_hooks kNoDisplay{NothingToResize, NothingToRefresh, NothingToFocus,
                                              NothingToReposition};
constexpr ui_superclass_view_hooks kNoViewLayer{NoResize, NoRefresh, NoFocus, NoReposition};

// Indexed by class level, 0 to 4. No entry is ever null, which is why the slots below call through
// it without a test; any new way of filling it must keep that rule.
ui_superclass_view_hooks level_hooks[UI_VIEW_LEVEL + 1] = {kNoDisplay, kNoViewLayer, kNoViewLayer,
                                                           kNoViewLayer, kNoViewLayer};

// The hooks of the current class level; before start-up (-1) nothing is displayed either.
const ui_superclass_view_hooks& LevelHooks() {
    // Levels outside the table are caught before indexing: -1 and 0 use kNoDisplay, and a level
    // such as 5 uses kNoViewLayer.
    const int level = _ui_sysdep_class_level();
    return level <= 0 ? kNoDisplay : level <= UI_VIEW_LEVEL ? level_hooks[level] : kNoViewLayer;
}

// An unrealized component answers 0 at every level, because it has no view to change yet. The -1
// that sends the kernel its own way can therefore arise only for a realized one.
int superclass_resize(DBHandle component, int x, int y, int width, int height) {
    if (_ui_krn_is_realized(component) != 1) {
        return 0;
    }
    return LevelHooks().resize(component, x, y, width, height);
}

int superclass_refresh_colors(DBHandle component, int) {
    if (_ui_krn_is_realized(component) != 1) {
        return 0;
    }
    return LevelHooks().refresh(component);
}

int superclass_focus(DBHandle component) {
    if (_ui_krn_is_realized(component) != 1) {
        return 0;
    }
    return LevelHooks().focus(component);
}

// The hook takes the native view, word 0 of the parts, and not the component. The slot therefore
// tests for that word instead of the realized state, and answers 0 when it is absent.
int superclass_reposition(DBHandle component, int x, int y) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr ||
        parts[0] == nullptr) {
        return 0;
    }
    return LevelHooks().reposition(parts[0], x, y);
}

// Components inside a menu are left alone, and those that cannot take the focus are skipped. The
// slot returns 0 whether or not the focus moved.
int superclass_mnemonic(DBHandle component, int) {
    if (_ui_krn_in_menu(component, nullptr) == 0 && _ui_krn_is_focusable(component) == 1) {
        _ui_update_focus(component);
    }
    return 0;
}

// The direction codes of the keys that move the focus backwards.
bool MovesBackwards(int key) {
    // The direction sits in bits 16 to 23 of the key. A key of 0x00040000 gives 4 and moves
    // backwards; 0x00010000 gives 1 and does not.
    const int direction = (key >> 16) & 0xff;
    return direction == 4 || direction == 6;
}

// Finds a place for the focus inside this component: the component itself if it can take it,
// otherwise the first descendant that accepts. 0 means the focus was placed, and -1 leaves the
// search to the caller.
int superclass_move_focus(DBHandle component, DBHandle from, int key) {
    // A search that continues from an earlier component is not handled here; only an entry from
    // outside, with a null from, goes on.
    if (from != DB_NULL_HANDLE) {
        return -1;
    }
    if (_ui_krn_is_focusable(component) == 1) {
        return _ui_update_focus(component);
    }
    if (_ui_krn_is_container_class(component) != 1) {
        return -1;
    }
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_child_list(component, &children);
    int result = -1;
    const bool backwards = MovesBackwards(key);
    // Children are asked in order until one returns 0. With three children, a backward key visits
    // indexes 2, 1 and 0, so the focus enters at the far end. The null handle makes each child
    // treat the call as a fresh entry.
    for (int i = 0; i < count && result != 0; ++i) {
        result = _ui_krn_call_move_focus(children[backwards ? count - 1 - i : i], DB_NULL_HANDLE, key);
    }
    // The child list belongs to this function once it is built, and it is freed whether or not a
    // child accepted the focus.
    if (children != nullptr) {
        freemem(children);
    }
    return result == 0 ? 0 : -1;
}

// Callbacks of the highest priority leave the focus where they found it.
int superclass_pre_callback(DBHandle component, int action) {
    if (_ui_krn_action_priority(component, action) != kUiActionPriorityHigh) {
        _ui_krn_revert_focus(component);
    }
    return 0;
}

// Starts with a null fill_background, which superclass_draw_background tests before painting.
ui_superclass_paint_hooks paint_hooks{};

// Read as having no colour, exactly like a missing attribute.
constexpr int32_t kNoBackground = 255;
constexpr int32_t kFaceColour = 20;

// Without a colour of its own a component shows its parent's background; a device has no parent to
// ask, so it paints the face colour.
int superclass_draw_background(DBHandle component, DBHandle, const ui_krn_rect* area, void* region,
                               const ui_krn_point* offset, void* paint) {
    int32_t colour = kNoBackground;
    const bool has_colour = _ui_attr_read_int(component, uiattr::kBackgroundColor, &colour);
    // The request climbs from parent to parent until it meets a colour or reaches the device,
    // which is recognised as being its own device value. Without that last test the device would
    // hand the request on to a parent it does not have.
    if ((!has_colour || colour == kNoBackground) && _ui_krn_get_device_value(component) != component) {
        return _ui_krn_parent_draw_background(component, area, region, offset, paint);
    }
    // Tested only when this component does the painting; a delegated request passes its arguments
    // up as they came. The region may be null and is not tested.
    if (area == nullptr || paint == nullptr || paint_hooks.fill_background == nullptr) {
        return -1;
    }
    // A component with colour 7 paints 7, while a device whose colour is 255 or missing paints
    // kFaceColour, 20.
    return paint_hooks.fill_background(paint, has_colour && colour != kNoBackground ? colour : kFaceColour,
                                       area, region);
}

} // namespace

void _ui_superclass_register_callback_trail_attrs(int class_id, bool own_timer, bool own_trail) {
    // A timer action takes the trail name alone, a trail action the name and the data. The counts
    // 1 and 2 passed below must match these arrays.
    const int32_t timer_attrs[] = {uiattr::k_TrailName};
    const int32_t trail_attrs[] = {uiattr::k_TrailName, uiattr::k_TrailData};
    if (!own_timer) {
        _ui_trail_register_class_action(class_id, UI_TIMER_ACTION, 1, timer_attrs);
    }
    // A built-in class that registered its own trail attributes keeps them: this one is refused.
    if (!own_trail) {
        _ui_trail_register_class_action(class_id, UI_TRAIL_ACTION, 2, trail_attrs);
    }
}

// The table is copied, so the caller's own need not outlive the call. Null empties the hooks,
// after which a background that would be painted here fails with -1.
void _ui_superclass_set_paint_hooks(const ui_superclass_paint_hooks* hooks) {
    paint_hooks = hooks != nullptr ? *hooks : ui_superclass_paint_hooks{};
}

// Entries are replaced one at a time, so a table may leave some null. Only the entry for
// UI_VIEW_LEVEL changes; the lower levels keep their fixed answers.
void _ui_superclass_set_view_hooks(const ui_superclass_view_hooks* hooks) {
    const ui_superclass_view_hooks& given = hooks != nullptr ? *hooks : kNoViewLayer;
    ui_superclass_view_hooks& level = level_hooks[UI_VIEW_LEVEL];
    level.resize = given.resize != nullptr ? given.resize : NoResize;
    level.refresh = given.refresh != nullptr ? given.refresh : NoRefresh;
    level.focus = given.focus != nullptr ? given.focus : NoFocus;
    level.reposition = given.reposition != nullptr ? given.reposition : NoReposition;
}

// Overwrites all three tables, so it has to run before a class puts its own methods in them. The
// class key is needed only for the operation list at the end.
int _ui_superclass_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                               ui_creation_methods* creation_methods, ui_inst_methods* methods) {
    // Slots the superclass leaves empty take the kernel's defaults; undo and event filtering stay as
    // the kernel initialised them.
    *class_methods = ui_class_methods{};
    *creation_methods = ui_creation_methods{};
    // Saved here because the reset below would wipe them, and put back straight after it.
    const auto undo_callback = methods->undo_callback;
    const auto allow_event = methods->allow_event;
    *methods = ui_inst_methods{};
    methods->undo_callback = undo_callback;
    methods->allow_event = allow_event;
    class_methods->create_sub_component = superclass_create_sub_component;
    class_methods->class_init = superclass_init_class;
    methods->modify = superclass_modify;
    methods->inquire = superclass_inquire;
    methods->do_operation = superclass_do_operation;
    methods->destroy = superclass_destroy;
    methods->destroy_notify = superclass_destroy_notify;
    methods->refresh_colors = superclass_refresh_colors;
    methods->resize = superclass_resize;
    methods->pre_callback = superclass_pre_callback;
    methods->set_focus = superclass_focus;
    methods->mnemonic = superclass_mnemonic;
    methods->move_focus = superclass_move_focus;
    methods->get_nursery = superclass_get_nursery;
    methods->reposition = superclass_reposition;
    methods->child_reposition = superclass_child_reposition;
    methods->child_resize = superclass_child_resize;
    methods->draw_background = superclass_draw_background;
    methods->write_trail_data = superclass_write_trail_data;
    methods->read_trail_data = superclass_read_trail_data;
    methods->post_destroy = superclass_post_destroy;
    // The slots are already filled when the operations are registered, so a failure here reaches
    // the caller with the tables complete. The count is taken from the array, so the list can grow
    // without another edit.
    return _ui_krn_add_available_operations(class_key, kAvailableOperations,
                                            int(std::size(kAvailableOperations)));
}

void _ui_superclass_set_text_hooks(const ui_superclass_text_hooks* hooks) {
    text_hooks = hooks;
}
