// The pre- and post-callback steps and the resize check.
#include "ui/kernel/callback_steps.h"

#include "coretools/dbg_err.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>

namespace {

// Bits of the device's k_UserInput value. The pre step may set bit 1 and the post step clears it;
// bit 2 is tested here but not written, and it makes the pre step refuse.
constexpr int kInCallback = 1;
constexpr int kBlocked = 2;
// Stands for a coordinate that has not been given. With it in x or y the rectangle has no position
// to compare with the visible area.
constexpr int kUnplaced = -32768;
constexpr ui_hidden_name kResizeCheckSwitch = ui_hide("UI_RESIZE_CHECK");

// The steps do nothing for the drag and default-button notifications.
bool Stepless(int action) {
    return action == UI_DRAG_FINISHED_ACTION || action == UI_DEFAULT_BUTTON_ACTION ||
           action == UI_DRAG_CANCELLED_ACTION;
}

// The switch is read at the first call and the answer kept in a static, so a later change of the
// environment has no effect. The value counts when "resize" occurs anywhere in it.
bool ResizeChecksCrash() {
    static const bool crash = [] {
        const char* value = _ui_getenv_hidden(kResizeCheckSwitch);
        return value != nullptr && std::strstr(value, "resize") != nullptr;
    }();
    return crash;
}

void ReportResize(const char* format, ...) __attribute__((format(printf, 1, 2)));

void ReportResize(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // A va_list is used up by the first function that walks it, so the crash report needs its own
    // copy, made before the message is written.
    va_list copy;
    va_copy(copy, arguments);
    _ui_msg_verror(UI_MSG_APPLICATION, format, arguments);
    if (ResizeChecksCrash()) {
        dbg_err_crash_v("_ui_child_can_be_resized", format, copy);
    }
    va_end(copy);
    va_end(arguments);
}

} // namespace

// A refusal doesn't end the function. The remaining steps still run after result becomes 0, so the
// device can be marked even when the answer is 0, and the post step has to undo that.
extern "C" int _ui_pre_CB_func(DBHandle component, DBHandle device, int action, int, int* flags) {
    if (Stepless(action)) {
        return 1;
    }
    int result = 1;
    _ui_krn_set_default_parent(device);
    if (action != 0 && _ui_krn_pre_action(component, action) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed performing pre callback operation for component: %s",
                      "_ui_pre_CB_func", _ui_msg_component_path(component));
        result = 0;
    }
    // These attributes are read after the class's pre action, so changes it makes to them count
    // here.
    const int style = _ui_attr_int_or_kept(device, uiattr::kDialogStyle, kDialogModeless);
    const int blocked_in_cb = _ui_attr_int_or_kept(device, uiattr::k_BlockedInCB, 0);
    int input = _ui_attr_int_or(device, uiattr::k_UserInput, 0);
    // The caller gets the value from before the mark below, which tells the post step who set it.
    // With input 0, flags is 0 and 1 is stored, so the post step clears the bit. In a nested call
    // input is 1, flags is 1, and the post step leaves the mark to the outer call.
    if (flags != nullptr) {
        *flags = input;
    }
    // kModalOverride lets a component through a device that is already in a callback, but not
    // through a blocked one, because the blocked bit is tested first and without exception.
    if ((input & kBlocked) != 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Processing callback for component <%s> in a blocked dialog",
                     "_ui_pre_CB_func", _ui_msg_component_path(component));
        result = 0;
    } else if ((input & kInCallback) != 0 && _ui_krn_has_attr(component, uiattr::kModalOverride) == 0) {
        _ui_msg_info(UI_MSG_INTERNAL,
                     "%s: Processing callback for component <%s> that is already in callback",
                     "_ui_pre_CB_func", _ui_msg_component_path(component));
        result = 0;
    }
    // A modeless device without k_BlockedInCB gets no mark, so its callbacks may nest. Its value
    // is then written back unchanged.
    if (style != kDialogModeless || blocked_in_cb != 0) {
        input |= kInCallback;
    }
    if (_ui_krn_appl_attr_allowed(device, uiattr::k_UserInput) &&
        _ui_krn_class_modify(device, uiattr::k_UserInput, input, 0) != 0) {
        if (flags != nullptr) {
            *flags = 0;
        }
        _ui_msg_info(UI_MSG_INTERNAL, "_ui_pre_CB_func: Cant set dlg insensitive");
        result = 0;
    }
    return result;
}

extern "C" int _ui_post_CB_func(DBHandle component, DBHandle device, int action, int, int pre_result,
                                int flags) {
    if (Stepless(action)) {
        return 1;
    }
    _ui_krn_set_default_parent(DB_NULL_HANDLE);
    if (device != DB_NULL_HANDLE && (flags & kInCallback) == 0 &&
        _ui_krn_appl_attr_allowed(device, uiattr::k_UserInput)) {
        // The value is read afresh instead of taken from flags, since the callback may have
        // changed other bits. Only the mark is removed: 3 becomes 2, so a block set meanwhile
        // stays.
        const int input = _ui_attr_int_or(device, uiattr::k_UserInput, 0);
        if ((input & kInCallback) != 0 &&
            _ui_krn_class_modify(device, uiattr::k_UserInput, input & ~kInCallback, 0) != 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "_ui_post_CB_func: Can't reset device sensitivity");
        }
    }
    // The class's post action receives the answer of the pre step. Its failure is reported but
    // doesn't change the return value.
    if (component != DB_NULL_HANDLE && action != 0 &&
        _ui_krn_post_action(component, action, pre_result) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed performing post callback operation for component: %s",
                      "_ui_post_CB_func", _ui_msg_component_path(component));
    }
    return 1;
}

extern "C" int _ui_child_can_be_resized(DBHandle parent, const int* visible, DBHandle child,
                                        const int* rectangle) {
    // The child's current size stands in only when both width and height are negative. A single
    // negative one is taken literally, so {x, y, -1, 50} fails against a minimum width of 0.
    const bool keep_size = rectangle[2] < 0 && rectangle[3] < 0;
    const int width = keep_size ? _ui_attr_retrieve_int(child, uiattr::k_Width) : rectangle[2];
    const int height = keep_size ? _ui_attr_retrieve_int(child, uiattr::k_Height) : rectangle[3];
    const int min_width = _ui_attr_retrieve_int(child, uiattr::k_MinWidth);
    const int min_height = _ui_attr_retrieve_int(child, uiattr::k_MinHeight);
    const char* parent_name = db_key_name(parent);
    const char* child_name = db_key_name(child);
    if (width < min_width || height < min_height) {
        ReportResize("Parent %s resizing child %s (%dx%d) smaller than its minimum size (%dx%d)", parent_name,
                     child_name, width, height, min_width, min_height);
        return 0;
    }
    const int x = rectangle[0];
    const int y = rectangle[1];
    if (visible == nullptr || x == kUnplaced || y == kUnplaced) {
        return 1;
    }
    const int left = visible[0];
    const int top = visible[1];
    // The comparison is strict, so touching an edge is allowed. With a visible x range of 0 to
    // 100, a child at 80 with width 40 is refused because 80 < 100 < 120, while one at 60 passes
    // because it ends exactly at 100. A child at 200 passes too: neither edge lies within it. Each
    // axis is tested by itself.
    const auto inside = [](int low, int edge, int high) { return low < edge && edge < high; };
    if (inside(x, left, x + width) || inside(y, top, y + height) || inside(x, left + visible[2], x + width) ||
        inside(y, top + visible[3], y + height)) {
        ReportResize(
            "Parent %s resizing child %s (%d,%d) (%dx%d) to be partially viewable in (%x,%d) (%dx%d)",
            parent_name, child_name, x, y, width, height, left, top, visible[2], visible[3]);
        return 0;
    }
    return 1;
}
