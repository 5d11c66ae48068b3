// The superclass's geometry operations (rectangles, sizes and anchored positions with the display
// scaling), the trail and command-update flags of actions, and the texts and native parts a component
// shows.
#include "ui/kernel/detail/superclass_ops.h"

#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cstdint>

namespace {

// Marks a coordinate that is to stay as stored, so -32768 cannot be requested as a real position.
// Being negative, it also means keep when given as a width or height.
constexpr int32_t kKeep = -32768;

// Gives the raw stored value in pixels; callers that answer the application convert it themselves.
int32_t Stored(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

// Sizes and positions are converted only while the display scales, for a component that places
// itself inside a parent that does not scale on its own.
bool Scales(DBHandle component) {
    // Scaling 100 is a probe: if 100 comes back unchanged, the display does not scale and no
    // conversion is needed.
    if (_ui_scale_by_dpi(100) == 100 || _ui_krn_can_set_size_pos(component) != 1) {
        return false;
    }
    // A missing parent, or one without kHighDPIEnabled, means no conversion; the attribute has to
    // exist and be 0.
    const DBHandle parent = db_parent_key(component);
    return parent != DB_NULL_HANDLE && _ui_krn_has_attr(parent, uiattr::kHighDPIEnabled) == 1 &&
           Stored(parent, uiattr::kHighDPIEnabled) == 0;
}

// The inverses of the scaling a set applies, so that a value set reads back as it was given:
// positions through the DPI scale, sizes through the extent scale (both ends drawn).
int32_t ToLogical(int32_t pixels) {
    return _ui_unscale_by_dpi(pixels);
}

int32_t ExtentToLogical(int32_t pixels) {
    // At double scale, 20 pixels become 20 + 2 = 22, which unscales to 11, and taking off 1 gives
    // 10. Unscaling alone would treat the size as a point and lose the allowance for the second
    // end.
    return _ui_unscale_by_dpi(pixels + _ui_scale_by_dpi(1)) - 1;
}

} // namespace

// Serves the pair reads in superclass_do_operation. The extent flag must be true for widths and
// heights and false for positions.
int32_t _ui_superclass_read_scaled(DBHandle component, int32_t pixels, bool extent) {
    if (!Scales(component)) {
        return pixels;
    }
    return extent ? ExtentToLogical(pixels) : ToLogical(pixels);
}

namespace {

// Applies the same conversions as the separate size and position reads, so operation 2296 agrees
// with 2003 and 2155.
ui_krn_rect StoredRect(DBHandle component) {
    ui_krn_rect rect{Stored(component, uiattr::k_X), Stored(component, uiattr::k_Y),
                     Stored(component, uiattr::k_Width), Stored(component, uiattr::k_Height)};
    if (Scales(component)) {
        rect = {ToLogical(rect.x), ToLogical(rect.y), ExtentToLogical(rect.width), ExtentToLogical(rect.height)};
    }
    return rect;
}

// The common path for the setting operations. It turns the request into pixels, fills in what was
// left out and checks the minimum size, and nothing is stored or moved until both checks have
// passed.
int SetComponentRect(DBHandle component, const ui_krn_rect* asked) {
    const char* path = _ui_msg_component_path(component);
    if (asked == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "SetComponentRect: Arguments are NULL for %s", path);
        return -1;
    }
    if (_ui_krn_can_set_size_pos(component) != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "SetComponentRect: Sizing and positioning not allowed for %s",
                      path);
        return -1;
    }
    const bool scales = Scales(component);
    // Positions scale as points, sizes as extents (both ends drawn).
    const auto device = [scales](int32_t value) { return scales ? _ui_scale_by_dpi(value) : value; };
    const auto extent = [scales](int32_t value) { return scales ? _ui_scale_extent(value) : value; };
    ui_krn_rect rect = *asked;
    // A kept value is already in pixels and must not be scaled again. At double scale, a stored x
    // of 40 stays 40 under kKeep, while a requested 15 becomes 30.
    rect.x = rect.x == kKeep ? Stored(component, uiattr::k_X) : device(rect.x);
    rect.y = rect.y == kKeep ? Stored(component, uiattr::k_Y) : device(rect.y);
    // Any negative size keeps the stored one; 0 is a real request and still has to pass the
    // minimum check.
    rect.width = rect.width < 0 ? Stored(component, uiattr::k_Width) : extent(rect.width);
    rect.height = rect.height < 0 ? Stored(component, uiattr::k_Height) : extent(rect.height);
    int status = 0;
    const int32_t min_width = Stored(component, uiattr::k_MinWidth);
    if (rect.width < min_width) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "SetComponentRect: Cannot set width of %s to be less than minimum width (%d)",
                      _ui_msg_component_path(component), min_width);
        // Remembered instead of returned, so that the height is checked too and a request that is
        // wrong in both gets both messages.
        status = -1;
    }
    const int32_t min_height = Stored(component, uiattr::k_MinHeight);
    if (rect.height < min_height) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "SetComponentRect: Cannot set height of %s to be less than minimum height (%d)",
                      _ui_msg_component_path(component), min_height);
        return -1;
    }
    if (status != 0) {
        return status;
    }
    // With a realized parent, the change goes through the kernel's child calls so that it takes
    // effect at once. Otherwise the values are only stored.
    if (_ui_krn_is_realized(_ui_krn_logical_parent(component)) == 1) {
        const bool same_size = rect.width == Stored(component, uiattr::k_Width) &&
                               rect.height == Stored(component, uiattr::k_Height);
        // An unchanged size needs only a move. A managed component that is not realized yet is
        // excluded and takes the resize path, even when its size is the same.
        if (same_size && (_ui_krn_is_realized(component) == 1 || _ui_krn_is_managed(component) != 1)) {
            ui_krn_point point{rect.x, rect.y};
            return _ui_krn_child_reposition(component, &point) == -1 ? -1 : 0;
        }
        // The size request has no room for a position, so x and y must be stored before it is
        // sent; superclass_child_resize reads them back from the child.
        _ui_attr_modify(component, uiattr::k_X, rect.x, 0);
        _ui_attr_modify(component, uiattr::k_Y, rect.y, 0);
        _ui_attr_modify(component, uiattr::k_Resized, 0, 0);
        ui_krn_size size{rect.width, rect.height};
        return _ui_krn_child_resize(component, &size) == -1 ? -1 : 0;
    }
    // Stops at the first attribute that fails, so those ahead of it already hold their new values
    // when -1 is returned.
    const bool stored = _ui_attr_modify(component, uiattr::k_X, rect.x, 0) == 0 &&
                        _ui_attr_modify(component, uiattr::k_Y, rect.y, 0) == 0 &&
                        _ui_attr_modify(component, uiattr::k_Width, rect.width, 0) == 0 &&
                        _ui_attr_modify(component, uiattr::k_Height, rect.height, 0) == 0;
    return stored ? 0 : -1;
}

// Keypad anchors: the middle column moves left by half the width, the right column by all of it; the
// middle row up by half the height, the bottom row by all of it.
ui_krn_rect AnchoredAt(DBHandle component, int32_t x, int32_t y, int anchor) {
    const int32_t width = Stored(component, uiattr::k_Width);
    const int32_t height = Stored(component, uiattr::k_Height);
    // Anchor 6 gives column 5 % 3 = 2 and row 5 / 3 = 1. For a component of 100 by 40 asked at
    // (200, 100), x becomes 200 - 100 = 100 and y becomes 100 - 20 = 80.
    const int column = (anchor - 1) % 3;
    const int row = (anchor - 1) / 3;
    x -= column == 1 ? width / 2 : column == 2 ? width : 0;
    y -= row == 1 ? height / 2 : row == 2 ? height : 0;
    // The kKeep sizes tell SetComponentRect to leave width and height as they are.
    return {x, y, kKeep, kKeep};
}

// Returns -1 so that a refusal can stand directly in a result expression. The format must hold
// exactly one %s, which takes the component path.
int RefusedPlacement(DBHandle component, const char* format) {
    _ui_msg_error(UI_MSG_APPLICATION, format, _ui_msg_component_path(component));
    return -1;
}

// Gives null when the component has no native parts; otherwise the word must be a valid index into
// them.
void* NativePart(DBHandle component, int word) {
    void** parts = nullptr;
    return _ui_attr_retrieve(component, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr ? parts[word]
                                                                                               : nullptr;
}

// The class is asked first, so a component without the attribute answers null and the lookup is
// not made.
const void* StoredText(DBHandle component, int attribute) {
    return _ui_krn_has_attr(component, attribute) == 1 ? _ui_attr_retrieve_ptr(component, attribute)
                                                       : nullptr;
}

int DisplayText(DBHandle component, ui_krn_args* arguments) {
    // The leading word is not used but has to be taken, or every pointer after it would be read
    // one place too early.
    arguments->next_word();
    auto* rect = static_cast<ui_krn_rect*>(arguments->next_pointer());
    void* label = arguments->next_pointer();
    void* help = arguments->next_pointer();
    // Having either attribute is enough, even if its text is null. A component with neither
    // reports an empty rectangle.
    const bool shows = _ui_krn_has_attr(component, uiattr::kLabel) == 1 ||
                       _ui_krn_has_attr(component, uiattr::kHelpText) == 1;
    ui_krn_put_out(rect, shows ? ui_krn_rect{0, 0, Stored(component, uiattr::k_Width),
                                             Stored(component, uiattr::k_Height)}
                               : ui_krn_rect{0, 0, 0, 0});
    ui_krn_put_out(label, StoredText(component, uiattr::kLabel));
    ui_krn_put_out(help, StoredText(component, uiattr::kHelpText));
    return 0;
}

} // namespace

// True means the operation was recognised, even if it failed, and ends the chain in
// superclass_do_operation. *result is set to 0 in either case, so the cases write it only when
// their answer can differ.
bool _ui_superclass_geometry_operation(DBHandle component, int operation, ui_krn_args* arguments,
                                       int* result) {
    *result = 0;
    switch (operation) {
    case 2296: {
        auto* rect = static_cast<ui_krn_rect*>(arguments->next_pointer());
        if (rect == nullptr) {
            *result = RefusedPlacement(component, "GetComponentRect: Arguments are NULL for %s");
        } else {
            *rect = StoredRect(component);
        }
        return true;
    }
    case 2297:
        *result = SetComponentRect(component, static_cast<const ui_krn_rect*>(arguments->next_pointer()));
        return true;
    case 2156: {
        const int32_t width = arguments->next_int();
        const int32_t height = arguments->next_int();
        // Only the size is requested. A width of -1 with a height of 50 changes the height alone,
        // since a negative size means keep.
        const ui_krn_rect rect{kKeep, kKeep, width, height};
        *result = _ui_krn_can_set_size_pos(component) != 1
                      ? RefusedPlacement(component, "SetComponentSize: Sizing not allowed for %s")
                      : SetComponentRect(component, &rect);
        return true;
    }
    case 2157:
    case 2158: {
        const int32_t x = arguments->next_int();
        const int32_t y = arguments->next_int();
        // Operation 2157 carries no anchor argument, so none is read and anchor 1, the top left
        // corner, is used.
        const int anchor = operation == 2158 ? arguments->next_int() : 1;
        // An anchor outside 1 to 9, such as 0 or 12, falls back to 1, which keeps the row and
        // column in AnchoredAt within 0 to 2.
        const ui_krn_rect rect = AnchoredAt(component, x, y, anchor >= 1 && anchor <= 9 ? anchor : 1);
        *result =
            _ui_krn_can_set_size_pos(component) != 1
                ? RefusedPlacement(component, operation == 2157
                                                  ? "SetComponentPos: Positioning not allowed for %s"
                                                  : "SetComponentAnchorPos: Positioning not allowed for %s")
                : SetComponentRect(component, &rect);
        return true;
    }
    case 2250: {
        const int action = arguments->next_int();
        auto* flag = static_cast<int*>(arguments->next_pointer());
        if (flag == nullptr) {
            *result = -1;
        } else {
            *flag = _ui_krn_get_trail_flag(component, action);
        }
        return true;
    }
    case 2251: {
        const int action = arguments->next_int();
        const int on = arguments->next_int();
        *result = _ui_krn_set_trail_flag(component, action, on);
        return true;
    }
    case 2298: {
        const int action = arguments->next_int();
        const int flag = _ui_krn_get_action_cmd_update(component, action);
        // A negative flag is the failure answer; the output address is then neither read nor
        // written.
        if (flag < 0) {
            *result = -1;
        } else {
            ui_krn_put_out(arguments->next_pointer(), flag);
        }
        return true;
    }
    case 2299: {
        // Read in a statement of its own because C++ does not fix the order in which call
        // arguments are evaluated, while next_int depends on the order of its calls.
        const int action = arguments->next_int();
        *result = _ui_krn_set_action_cmd_update(component, action, arguments->next_int());
        return true;
    }
    case 2338: {
        const int action = arguments->next_int();
        auto* count = static_cast<int*>(arguments->next_pointer());
        auto* functions = static_cast<void***>(arguments->next_pointer());
        auto* data1 = static_cast<void***>(arguments->next_pointer());
        auto* data2 = static_cast<void***>(arguments->next_pointer());
        *result = _ui_krn_get_action_callbacks(component, action, count, functions, data1, data2);
        return true;
    }
    case 2309:
        *result = DisplayText(component, arguments);
        return true;
    case 2113:
        // Skips a leading word, as DisplayText does, to reach the output address.
        arguments->next_word();
        ui_krn_put_out(arguments->next_pointer(), StoredText(component, uiattr::kHelpText));
        return true;
    case 2092: {
        // All three addresses are taken in the caller's order before any is written.
        void* display = arguments->next_pointer();
        void* frame = arguments->next_pointer();
        void* client = arguments->next_pointer();
        // Without a display the native handle is none; the parts are those of a realized component.
        ui_krn_put_out(display, static_cast<void*>(nullptr));
        ui_krn_put_out(frame, NativePart(component, 0));
        ui_krn_put_out(client, NativePart(component, 1));
        return true;
    }
    default:
        // No argument has been read at this point, so the next handler in the chain starts with
        // the list intact.
        return false;
    }
}
