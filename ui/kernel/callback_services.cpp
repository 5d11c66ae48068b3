// The services beside the callback steps: the steps around a command, the bound revision-number
// hook, the overlay-plane switch, trail coordinates, the user-data check on destroy, the default
// button's dialog and a component's owner.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"
#include "ui/events/hidden_env.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The flags value of a command step that marked no device.
constexpr int kNoDeviceMarked = 1234;
// The bit is read in two places: in the flags passed from the pre-command step to the post-command
// step, and in the device's k_UserInput.
constexpr int kInCallbackBit = 1;
constexpr double kUnitsX = 30.303030303030305;
constexpr double kUnitsY = 30.133928571428573;
// User data up to this value is taken for a plain number, anything larger for a pointer. The
// comparison is signed, so negative values pass as numbers too.
constexpr intptr_t kPlainNumberMax = 65535;
// Dialog styles the default button's dialog depends on; a device without a style counts as modeless.
constexpr int kModeless = 1;
constexpr int kApplicationModal = 3;
constexpr int kMenuModeless = 5;
constexpr int kApplicationModalFlagged = 21;
constexpr int kGetComponentRectOp = 2296;

bool LiveKey(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

// The fallback is used just for an attribute that is not held; a stored 0 is returned as 0.
int IntValueOr(DBHandle key, int attribute, int absent) {
    return _ui_krn_has_attr(key, attribute) == 1 ? _ui_attr_retrieve_int(key, attribute) : absent;
}

// A bound function looked up once; a missing name is remembered as missing.
template <typename F> F BoundOnce(const char* name) {
    // The lookup runs on each call of this template. Callers keep the result in a function-local
    // static, and that is what limits it to one lookup per name.
    return ozm_bound_or_null<F>(name);
}

// Hidden in the sense of the image display: Visible held and 0.
bool Invisible(DBHandle component) {
    return IntValueOr(component, uiattr::kVisible, 1) == 0;
}

// Looks at the direct parent alone; a layout nested deeper inside a tab does not qualify.
bool LayoutInTab(DBHandle component) {
    const DBHandle parent = db_parent_key(component);
    return (_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_LAYOUT && LiveKey(parent) &&
           (_ui_krn_get_class_id(parent) & UI_CLASS_ID_MASK) == UI_CLASS_TAB;
}

// Visible 0 is disregarded for a device and for a layout directly in a tab, so the images on a
// tab's hidden layouts are still collected.
bool HiddenFromImages(DBHandle component) {
    return Invisible(component) && _ui_krn_get_device_value(component) != component &&
           !LayoutInTab(component);
}

// Appends the names of images the component refers to. An image named twice is listed twice.
void CollectImageNames(DBHandle component, std::vector<std::string>& names) {
    static const int kSingle[] = {
        uiattr::kBitmap,         uiattr::kTitleBarImage,   uiattr::kUnselected_image,
        uiattr::kSelected_image, uiattr::kDont_care_image, uiattr::kGifImage,
        uiattr::kCursor,         uiattr::kDragCursor,      uiattr::kIllegalDragCursor};
    static const int kArrays[] = {uiattr::kItemImage,    uiattr::kGroupImages,      uiattr::kImages,
                                  uiattr::kSymbolImages, uiattr::kUnselectedImages, uiattr::kSelectedImages};
    const auto take = [&names](const char* name) {
        if (name == nullptr || *name == 0) {
            return;
        }
        // Flag 1 marks the toolkit's own images, which need no showing.
        const DBHandle image = _ui_krn_image_handle(name);
        // A name without a live image handle is kept, since nothing marks it as one of the
        // toolkit's own.
        if (LiveKey(image) && (_ui_krn_image_get_flag(image) & 1) != 0) {
            return;
        }
        // The vector stores its own copy of the text, so the names stay valid whatever later
        // attribute reads do.
        names.emplace_back(name);
    };
    for (const int attribute : kSingle) {
        if (_ui_krn_has_attr(component, attribute) == 1) {
            take(static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute)));
        }
    }
    for (const int attribute : kArrays) {
        char** values = nullptr;
        const int count = _ui_krn_has_attr(component, attribute) == 1
                              ? _ui_attr_retrieve(component, attribute, &values)
                              : 0;
        // The null test covers an attribute that is not held, and a negative count from a failed
        // read ends the loop before it starts.
        for (int i = 0; values != nullptr && i < count; ++i) {
            take(values[i]);
        }
    }
}

// The components below the start, itself first; hidden ones are passed over with what they hold.
void CollectBelow(DBHandle start, std::vector<std::string>& names) {
    // An explicit stack replaces recursion, so a deep tree does not use up the call stack. Parents
    // come before their children.
    std::vector<DBHandle> pending{start};
    while (!pending.empty()) {
        const DBHandle at = pending.back();
        pending.pop_back();
        // The start is exempt from the hidden test: the caller may have stopped climbing at a
        // hidden component that has no live parent.
        if (_ui_krn_get_class_id(at) < 0 || (at != start && HiddenFromImages(at))) {
            continue;
        }
        CollectImageNames(at, names);
        std::vector<DBHandle> children;
        for (DBHandle child = db_first_subkey(at); child != DB_NULL_HANDLE;
             child = db_next_subkey(at, child)) {
            children.push_back(child);
        }
        // Children are pushed in reverse so that the first one is popped next. For A holding B and
        // C, with D inside B, the order is A, B, D, C.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

} // namespace

// Hands the image names found at and below the component to a bound function, and does nothing
// when none is bound.
extern "C" void dbg_show_image(DBHandle component) {
    static const auto bound = BoundOnce<int (*)(const char** names, int count)>("dbg_show_image");
    if (bound == nullptr || !LiveKey(component)) {
        return;
    }
    DBHandle start = component;
    // For a hidden component the search moves up to the nearest ancestor that is not hidden, so
    // the images around it are gathered instead.
    while (HiddenFromImages(start) && LiveKey(db_parent_key(start))) {
        start = db_parent_key(start);
    }
    const DBHandle device = _ui_krn_get_device_value(start);
    // A device that is not mapped or not managed has nothing on screen. One that does not hold
    // Mapped counts as mapped.
    if (!LiveKey(device) || IntValueOr(device, uiattr::kMapped, 1) == 0 || _ui_krn_is_managed(device) != 1) {
        return;
    }
    std::vector<std::string> names;
    CollectBelow(start, names);
    if (names.empty()) {
        return;
    }
    // These pointers refer to the strings in names, so the array is built once that vector is
    // complete, and it is valid for the duration of the call below.
    std::vector<const char*> array;
    for (const std::string& name : names) {
        array.push_back(name.c_str());
    }
    bound(array.data(), int(array.size()));
}

extern "C" int _ui_pre_command_func(void* command, void* palette, void* context, void* value, intptr_t further,
                                    int priority, DBHandle component, int* flags) {
    static const auto bound =
        BoundOnce<int (*)(void*, void*, void*, void*, intptr_t, int, DBHandle)>("_ui_pre_command_func");
    // A bound function replaces the whole step. It is not given flags, so the caller's value stays
    // as it was.
    if (bound != nullptr) {
        return bound(command, palette, context, value, further, priority, component);
    }
    const DBHandle device = LiveKey(component) ? _ui_krn_get_device_value(component) : DB_NULL_HANDLE;
    // Without a device there is nothing to mark; the special flags value tells the post-command
    // step to leave everything alone.
    if (device == DB_NULL_HANDLE) {
        if (flags != nullptr) {
            *flags = kNoDeviceMarked;
        }
        return 1;
    }
    // What the pre-callback step marked goes back to the caller, who has to pass it on to
    // _ui_post_command_func.
    int marked = 0;
    _ui_pre_CB_func(component, device, 0, int(further), &marked);
    if (flags != nullptr) {
        *flags = marked;
    }
    return 1;
}

// Undoes what the pre-command step set up, going by the flags that step returned. A bound function
// replaces it and gets neither the device nor the flags.
extern "C" int _ui_post_command_func(int priority, intptr_t further, DBHandle, DBHandle device, int flags) {
    static const auto bound = BoundOnce<int (*)(int, intptr_t)>("_ui_post_command_func");
    if (bound != nullptr) {
        return bound(priority, further);
    }
    // This has to come before the bit test, as 1234 is not a set of bits and has bit 0 clear.
    if (flags == kNoDeviceMarked) {
        return 1;
    }
    if (_ui_krn_set_default_parent(DB_NULL_HANDLE) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to unset parent for devices", "_ui_post_command_func");
    }
    // The device is checked again because the command may have destroyed it. With bit 0 set in
    // flags, its k_UserInput is left as it is.
    if (LiveKey(device) && (flags & kInCallbackBit) == 0 &&
        _ui_krn_appl_attr_allowed(device, uiattr::k_UserInput)) {
        const int input = IntValueOr(device, uiattr::k_UserInput, 0);
        // Just the one bit is removed: 5 becomes 4, while a value of 4 is not written at all.
        if ((input & kInCallbackBit) != 0 &&
            _ui_krn_class_modify(device, uiattr::k_UserInput, input & ~kInCallbackBit, 0) != 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "_ui_post_CB_func: Can't reset device sensitivity");
        }
    }
    return 1;
}

// The return value says whether a bound function ran; its answer goes to *result, so 0 here is not
// an answer of 0.
extern "C" int _ui_command_update_revnum_hook(int* result) {
    static const auto bound = BoundOnce<int (*)()>("_ui_command_update_revnum");
    if (bound == nullptr) {
        return 0;
    }
    const int answer = bound();
    if (result != nullptr) {
        *result = answer;
    }
    return 1;
}

extern "C" int _ui_get_overlay_plane_enabled(void) {
    // A set switch decides once for the whole run; without it the current level is asked each time.
    static const int from_switch = [] {
        // The first letter decides: T or t switches it on, and any other value, an empty one
        // included, switches it off. -1 records that the switch is not set.
        const char* value = _ui_getenv_hidden(ui_hide("UI_OVERLAY_PLANE"));
        return value == nullptr ? -1 : (*value == 'T' || *value == 't') ? 1 : 0;
    }();
    return from_switch >= 0 ? from_switch : _ui_sysdep_overlay_plane() != 0 ? 1 : 0;
}

// The axes are independent, and one with a null pointer on either side is skipped. The cast drops
// the fraction: 2 units across give 60.6, stored as 60 pixels.
extern "C" void _ui_trail_units_to_pixels(const double* units_x, const double* units_y, int32_t* x,
                                          int32_t* y) {
    if (units_x != nullptr && x != nullptr) {
        *x = int32_t(*units_x * kUnitsX);
    }
    if (units_y != nullptr && y != nullptr) {
        *y = int32_t(*units_y * kUnitsY);
    }
}

extern "C" void _ui_trail_pixels_to_units(const int32_t* x, const int32_t* y, double* units_x,
                                          double* units_y) {
    if (x != nullptr && units_x != nullptr) {
        *units_x = *x / kUnitsX;
    }
    if (y != nullptr && units_y != nullptr) {
        *units_y = *y / kUnitsY;
    }
}

// Answers 0 when the component still carries what looks like a pointer, and 1 otherwise. It
// reports and frees nothing.
extern "C" int _ui_krn_check_user_data_on_destroy(DBHandle component) {
    const char* type = _ui_krn_class_name(uintptr_t(_ui_krn_get_class_id(component)));
    if (_ui_krn_has_attr(component, uiattr::k_UserData) == 1 &&
        db_value_by_name(component, uiattr::k_UserData)) {
        intptr_t data = 0;
        // A value of 65535 passes, 65536 is reported. A failed read is passed over.
        if (_ui_attr_retrieve(component, uiattr::k_UserData, &data) >= 0 && data > kPlainNumberMax) {
            _ui_msg_info(UI_MSG_APPLICATION, "Non-NULL user-data on %s: %s, which is being destroyed",
                         type != nullptr ? type : "", _ui_msg_component_path(component));
            return 0;
        }
    }
    if (_ui_krn_has_attr(component, uiattr::k_ItemUserData) == 1 &&
        db_value_by_name(component, uiattr::k_ItemUserData)) {
        intptr_t* items = nullptr;
        const int count = _ui_attr_retrieve(component, uiattr::k_ItemUserData, &items);
        // One report is enough for the whole array, so the scan ends at the first large value it
        // meets from the end.
        for (int i = count - 1; items != nullptr && i >= 0; --i) {
            if (items[i] > kPlainNumberMax) {
                _ui_msg_info(UI_MSG_APPLICATION,
                             "Non-NULL item-user-data on %s: %s, which is being destroyed",
                             type != nullptr ? type : "", _ui_msg_component_path(component));
                return 0;
            }
        }
    }
    return 1;
}

// An application-modal blocking dialog comes first, then the component's own device if it is
// modeless, then a blocking dialog of another style. A device that is not modeless, with no
// blocking dialog, gives null.
extern "C" DBHandle _ui_krn_default_button_dialog(DBHandle component) {
    const DBHandle top = _ui_krn_blocking_dialog();
    const bool blocking = LiveKey(top);
    if (blocking) {
        const int style = IntValueOr(top, uiattr::kDialogStyle, kModeless);
        if (style == kApplicationModal || style == kApplicationModalFlagged) {
            return top;
        }
    }
    const DBHandle device = LiveKey(component) ? _ui_krn_get_device_value(component) : DB_NULL_HANDLE;
    if (LiveKey(device)) {
        const int style = IntValueOr(device, uiattr::kDialogStyle, kModeless);
        if (style == kModeless || style == kMenuModeless) {
            return device;
        }
    }
    return blocking ? top : DB_NULL_HANDLE;
}

// Finds the topmost managed device created after the given one that covers the point. If that
// device is not in the list, the whole list is searched.
extern "C" DBHandle _ui_krn_device_under_point(DBHandle above, int x, int y) {
    DBHandle* list = nullptr;
    const int count = _ui_krn_get_device_list(&list);
    DBHandle found = DB_NULL_HANDLE;
    // The list runs in creation order, so the newest device is the topmost.
    for (int i = count - 1; list != nullptr && i >= 0 && list[i] != above; --i) {
        ui_krn_rect rect{};
        if (_ui_krn_is_managed(list[i]) != 1 ||
            _ui_krn_do_operation_v(list[i], kGetComponentRectOp, &rect) != 0) {
            continue;
        }
        // The right and bottom edges are outside: with x 10 and width 5, points 10 to 14 hit and
        // 15 does not.
        if (x >= rect.x && x - rect.x < rect.width && y >= rect.y && y - rect.y < rect.height) {
            found = list[i];
            break;
        }
    }
    // The list belongs to this function once fetched, so the loop leaves by break rather than by
    // return to get here.
    if (list != nullptr) {
        freemem(list);
    }
    return found;
}

extern "C" DBHandle _ui_krn_component_owner(DBHandle component) {
    if (!LiveKey(component) || _ui_krn_has_attr(component, uiattr::k_OwnerID) != 1) {
        return DB_NULL_HANDLE;
    }
    const auto owner = DBHandle(uint32_t(_ui_attr_retrieve_int(component, uiattr::k_OwnerID)));
    // The stored id can outlive the owner, so an owner whose key is gone is answered as null.
    return LiveKey(owner) ? owner : DB_NULL_HANDLE;
}
