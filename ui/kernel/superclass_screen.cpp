// The superclass's operations on a component's place on the screen, the pointer over it and its
// popup menu.
#include "ui/kernel/detail/superclass_ops.h"

#include "platform/win/gdi.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/availability.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"
#include "ui/native/base/window_services.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr int32_t kUnknown = -32768;
constexpr int kStandInOp = 2278;
constexpr int kAddComponentOp = 2053;
constexpr int kDeleteComponentOp = 2085;
constexpr int kMoveCursorOp = 2185;

// The screen position of the component, or of the component that its structural parent names to
// stand in for it; 0, or -1 (reported) when the native layer gives none.
int ScreenPosition(DBHandle component, int32_t* x, int32_t* y) {
    *x = kUnknown;
    *y = kUnknown;
    _ui_redraw_list_enable(_ui_krn_get_real_device(component));
    DBHandle measured = component;
    const DBHandle parent = db_parent_key(component);
    // One in/out key, as the menu classes that answer it read it: the parent replaces it by its stand-in.
    DBHandle stand_in = component;
    // A top-level dialog's parent is the folder of instances, not a component to ask.
    if (db_key_is_valid(parent) && _ui_krn_get_inst_methods(parent) != nullptr &&
        _ui_krn_do_operation_v(parent, kStandInOp, &stand_in) == 0 &&
        stand_in != DB_NULL_HANDLE && db_key_is_valid(stand_in)) {
        measured = stand_in;
    }
    int left = 0;
    int top = 0;
    if (_ui_get_comp_screen_pos(measured, &left, &top) != 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting screen position of component %s",
                      "superclass_do_operation", _ui_msg_component_path(component));
        return -1;
    }
    *x = left;
    *y = top;
    return 0;
}

int NullArguments(DBHandle component, const char* name) {
    _ui_msg_error(UI_MSG_APPLICATION, "%s: Arguments are NULL for %s", name,
                  _ui_msg_component_path(component));
    return -1;
}

int GetScreenPosition(DBHandle component, ui_krn_args* arguments) {
    auto* x = static_cast<int32_t*>(arguments->next_pointer());
    auto* y = static_cast<int32_t*>(arguments->next_pointer());
    if (x == nullptr && y == nullptr) {
        return NullArguments(component, "GetCompScreenPos");
    }
    ui_krn_point point{};
    const int result = ScreenPosition(component, &point.x, &point.y);
    ui_krn_put_out(x, point.x);
    ui_krn_put_out(y, point.y);
    return result;
}

int GetScreenRect(DBHandle component, ui_krn_args* arguments) {
    auto* rect = static_cast<ui_krn_rect*>(arguments->next_pointer());
    if (rect == nullptr) {
        return NullArguments(component, "GetCompScreenRect");
    }
    const int result = ScreenPosition(component, &rect->x, &rect->y);
    rect->width = _ui_attr_retrieve_int(component, uiattr::k_Width);
    rect->height = _ui_attr_retrieve_int(component, uiattr::k_Height);
    return result;
}

// The point is taken relative to the component's screen position. The toolkit moves the pointer only
// while its option for pointer moves is off or a trail plays back in tutorial mode; the option is on
// and no tutorial mode exists yet, so the pointer stays where it is.
int SetCursorPosition(DBHandle component, ui_krn_args* arguments) {
    arguments->next_int();
    arguments->next_int();
    ui_krn_point origin{};
    return ScreenPosition(component, &origin.x, &origin.y) == 0 ? 0 : -1;
}

// Whether the component, made sensitive for the question when it is not, can take input.
bool AvailableForInput(DBHandle component) {
    const bool insensitive = _ui_krn_has_attr(component, uiattr::kSensitive) == 1 &&
                             _ui_attr_retrieve_int(component, uiattr::kSensitive) == 0;
    if (insensitive) {
        _ui_attr_modify(component, uiattr::kSensitive, 1, 0);
    }
    const bool available = _ui_krn_is_available(component, 1) == 1;
    if (insensitive) {
        _ui_attr_modify(component, uiattr::kSensitive, 0, 0);
    }
    return available;
}

bool Viewable(DBHandle top) {
    return top != DB_NULL_HANDLE && _ui_attr_retrieve_int(top, uiattr::k_Managed) == 1 &&
           (_ui_krn_has_attr(top, uiattr::kMapped) != 1 || _ui_attr_retrieve_int(top, uiattr::kMapped) != 0);
}

// The point relative to the component, kept inside it on the screen, is handed to the desktop,
// whose class moves the pointer; the desktop itself has nothing to hand it to.
int MoveCursor(DBHandle component, ui_krn_args* arguments) {
    const int x = arguments->next_int();
    const int y = arguments->next_int();
    const int flag = arguments->next_int();
    _ui_redraw_list_enable(_ui_krn_get_real_device(component));
    plat::win::GdiFlush();
    ui_krn_point origin{};
    if (ScreenPosition(component, &origin.x, &origin.y) != 0) {
        return -1;
    }
    const DBHandle desktop = _ui_krn_get_desktop();
    if (desktop == DB_NULL_HANDLE || component == desktop) {
        return -1;
    }
    const DBHandle top = AvailableForInput(component) ? _ui_krn_get_top_device(component) : DB_NULL_HANDLE;
    if (!Viewable(top)) {
        _ui_msg_error(UI_MSG_INTERNAL, "MoveCursor: component %s is not viewable",
                      _ui_msg_component_path(component));
        return 0;
    }
    const int width = std::max(_ui_attr_retrieve_int(component, uiattr::k_Width), 0);
    const int height = std::max(_ui_attr_retrieve_int(component, uiattr::k_Height), 0);
    const int to_x = int(std::clamp<int64_t>(int64_t(origin.x) + x, origin.x, int64_t(origin.x) + width));
    const int to_y = int(std::clamp<int64_t>(int64_t(origin.y) + y, origin.y, int64_t(origin.y) + height));
    return _ui_krn_do_operation_v(desktop, kMoveCursorOp, to_x, to_y, flag);
}

int AddPopupMenu(DBHandle component, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    void* resource = arguments->next_pointer();
    const int flag = arguments->next_int();
    const DBHandle device = _ui_krn_get_real_device(component);
    if (_ui_krn_has_attr(component, uiattr::kPopupMenu) != 1 || device == DB_NULL_HANDLE ||
        _ui_krn_do_operation_v(device, kAddComponentOp, name, resource, flag) != 0) {
        return -1;
    }
    return _ui_attr_modify(component, uiattr::kPopupMenu, intptr_t(name != nullptr ? name : ""), 0) == 0 ? 0
                                                                                                         : -1;
}

int DeletePopupMenu(DBHandle component) {
    const auto* current = static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::kPopupMenu));
    if (_ui_krn_has_attr(component, uiattr::kPopupMenu) != 1 || current == nullptr || *current == '\0') {
        return -1;
    }
    const std::string name = current;
    if (_ui_attr_modify(component, uiattr::kPopupMenu, intptr_t(""), 0) != 0) {
        return -1;
    }
    const DBHandle device = _ui_krn_get_real_device(component);
    return device != DB_NULL_HANDLE && _ui_krn_do_operation_v(device, kDeleteComponentOp, name.c_str()) == 0
               ? 0
               : -1;
}

} // namespace

namespace {

// The native font of a named font kind (0 to 6).
int GetSysdepFont(DBHandle component, ui_krn_args* arguments) {
    const int index = arguments->next_int();
    auto* out = static_cast<void**>(arguments->next_pointer());
    if (index < 0 || index > 6) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Invalid font given for component <%s>", "GetSysdepFont",
                      _ui_msg_component_path(component));
        return -1;
    }
    if (out == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: NULL return pointer given for component <%s>", "GetSysdepFont",
                      _ui_msg_component_path(component));
        return -1;
    }
    *out = _ui_font_named_native(index);
    if (*out == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: _ui_krn_font_get_sysdep_handle FAILED for component <%s>",
                      "superclass_do_operation", _ui_msg_component_path(component));
        return -1;
    }
    return 0;
}

} // namespace

bool _ui_superclass_screen_operation(DBHandle component, int operation, ui_krn_args* arguments, int* result) {
    switch (operation) {
    case 2083:
        *result = GetSysdepFont(component, arguments);
        return true;
    case 2005:
        *result = GetScreenPosition(component, arguments);
        return true;
    case 2348:
        *result = GetScreenRect(component, arguments);
        return true;
    case 2184:
        *result = SetCursorPosition(component, arguments);
        return true;
    case 2185:
        *result = MoveCursor(component, arguments);
        return true;
    case 2351:
        *result = AddPopupMenu(component, arguments);
        return true;
    case 2352:
        *result = DeletePopupMenu(component);
        return true;
    default:
        return false;
    }
}
