// The Shadow class: registration, attributes and defaults, the association with the component it lies
// over, modify and inquire, its operations, its life cycle and the trail form of its target.
#include "ui/surfaces/shadow.h"
#include "ui/surfaces/detail/shadow_internal.h"

#include "platform/win/user.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace shadow {

Shared& shared() {
    static Shared state;
    return state;
}

bool Live(DBHandle component) {
    return component != DB_NULL_HANDLE && db_key_is_valid(component) == 1;
}

int Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

DBHandle Handle(DBHandle component, int attribute) {
    return DBHandle(uint32_t(_ui_attr_int_or(component, attribute, int32_t(DB_NULL_HANDLE))));
}

std::string Path(DBHandle component) {
    const char* path = _ui_msg_component_path(component);
    return path != nullptr ? path : "?";
}

ShadowParts* PartsOf(DBHandle shadow) {
    void* parts = nullptr;
    return _ui_attr_retrieve(shadow, uiattr::k_ClassParts, &parts) >= 0 ? static_cast<ShadowParts*>(parts)
                                                                          : nullptr;
}

ShadowView* ViewOf(DBHandle shadow) {
    ShadowParts* parts = PartsOf(shadow);
    return parts != nullptr ? static_cast<ShadowView*>(parts->view) : nullptr;
}

int32_t* RectangleOf(DBHandle shadow) {
    return static_cast<int32_t*>(_ui_attr_retrieve_ptr(shadow, uiattr::k_Rectangle));
}

int ClassModify(DBHandle shadow, int attribute, intptr_t value) {
    return _ui_krn_class_modify(shadow, attribute, value, 0);
}

bool Realized(DBHandle component) {
    return Live(component) && _ui_krn_is_realized(component) == 1;
}

void ScreenCorner(DBHandle component, int* x, int* y) {
    *x = 0;
    *y = 0;
    if (!Live(component)) {
        return;
    }
    // A dialog's corner is that of the view its children go into; any other component's is its first view.
    void* view = nullptr;
    if ((_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_DIALOG) {
        if (_ui_krn_get_nursery(component, DB_NULL_HANDLE, &view) == -1) {
            view = nullptr;
        }
    } else if (void** parts = static_cast<void**>(_ui_attr_retrieve_ptr(component, uiattr::k_ClassParts))) {
        view = parts[0];
    }
    auto* first = static_cast<uiView*>(view);
    const uiNativeWindow* window = first != nullptr ? _ui_view_root_window(first) : nullptr;
    if (window == nullptr) {
        return;
    }
    int vx = 0;
    int vy = 0;
    _ui_view_translate_coords(_ui_view_root(first), first, &vx, &vy);
    plat::win::Point origin{vx, vy};
    plat::win::ClientToScreen(window->hwnd, &origin);
    *x = origin.x;
    *y = origin.y;
}

} // namespace shadow

namespace {

using namespace uiattr;
using namespace shadow;

enum : int32_t {
    kStartMoveOp = 2079,
    kEndMoveOp = 2080,
    kRedrawComponentOp = 2142,
    kGetTargetInfoOp = 2147,
    kClearAreaOp = 2055,
    kDragOffOp = 2125,
    kIsApplAttrOp = 2181,
    kIsResourceAttrOp = 2354,
};

const ui_class_attr_name kAttrNames[] = {
    {k_Target, "_Target"},
    {k_TargetX, "_TargetX"},
    {k_Targety, "_Targety"},
    {k_ResizeMark, "_ResizeMark"},
    {k_DependentData, "_DependentData"},
    {k_TargetInfo, "_TargetInfo"},
    {UI_ATTR_NONE, nullptr},
};

const ui_attr_default kDefaults[] = {
    {kAttachLeft, 0},
    {kAttachRight, 0},
    {kAttachTop, 0},
    {kAttachBottom, 0},
    {kHorzOffset, -1},
    {kVertOffset, -1},
    {kTopOffset, -1},
    {kBottomOffset, -1},
    {kLeftOffset, -1},
    {kRightOffset, -1},
    {k_Width, -1},
    {k_Height, -1},
    {kMouseInput, 1},
    {kSensitive, 1},
    {kCursor, ui_default_empty_text},
    {kComponent, ui_default_empty_text},
    {kShowResizeMarks, 0},
    {k_ResizeMark, 0},
    {k_Associate, ui_default_no_handle},
    {k_Banding, 0},
    {k_Rectangle, 0},
    {kValidDragSite, 0},
    {kValidDropSite, 1},
    {kValidDropTypes, 0},
    {kDragCursor, intptr_t("UI drag add cursor image")},
    {kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {k_Target, ui_default_no_handle},
    {k_TargetX, 0},
    {k_Targety, 0},
    {k_TargetInfo, 0},
    {k_RectangleList, 0},
    {k_DependentData, 0},
    {k_ClassParts, 0},
    {kHelpText, ui_default_empty_wide},
    {k_UserData, 0},
    {kModalOverride, 0},
    {kTracking, 1},
    {k_KeyPressed, 0},
    {kDefaultButtonAction, 0},
    {kAlwaysAllowEvents, 0},
    {UI_ATTR_NONE, 0},
};
static_assert(std::size(kDefaults) == 41, "the class defaults of a Shadow and the end mark");

const int32_t kApplicationAttrs[] = {
    kComponent,     kHelpText,         k_UserData,    kCursor,   kMouseInput, kSensitive,
    kValidDragSite, kValidDropSite,    kValidDropTypes, kDragCursor, kIllegalDragCursor, kModalOverride,
    kTracking,      k_KeyPressed,      kDefaultButtonAction, kAlwaysAllowEvents,
};
static_assert(std::size(kApplicationAttrs) == 16, "the application attributes of a Shadow");

const int32_t kOperations[] = {kStartMoveOp, kEndMoveOp, kRedrawComponentOp, kGetTargetInfoOp};

const int32_t kTrailActions[] = {
    UI_LBUTTON_ARM_ACTION,  UI_LBUTTON_DISARM_ACTION, UI_LBUTTON_ACTIVATE_ACTION, UI_LBUTTON_DBLCLK_ACTION,
    UI_MBUTTON_ARM_ACTION,  UI_MBUTTON_DISARM_ACTION, UI_MBUTTON_ACTIVATE_ACTION, UI_MBUTTON_DBLCLK_ACTION,
    UI_RBUTTON_ARM_ACTION,  UI_RBUTTON_DISARM_ACTION, UI_RBUTTON_ACTIVATE_ACTION, UI_RBUTTON_DBLCLK_ACTION,
    UI_GRAB_REMOVED_ACTION, UI_KEY_ACTION,
};
static_assert(std::size(kTrailActions) == 14, "the trail actions of a Shadow");
// The button actions carry the target with them.
constexpr int kTargetCarryingActions = 12;

const int32_t kCursorAttrs[] = {kCursor, kDragCursor, kIllegalDragCursor};

ui_inst_methods inherited{};

void Report(const char* format, const char* caller, DBHandle shadow) {
    _ui_msg_error(UI_MSG_INTERNAL, format, caller, Path(shadow).c_str());
}

void Store(DBHandle component, int attribute, intptr_t value) {
    _ui_attr_modify(component, attribute, value, 0);
}

const char* Text(DBHandle component, int attribute) {
    return static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute));
}

bool IsDialog(DBHandle component) {
    return (_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_DIALOG;
}

bool HasLayout(DBHandle component) {
    return db_value_by_name(component, kLayout) != DB_NULL_HANDLE && _ui_attr_retrieve_ptr(component, kLayout) != nullptr;
}

// The dialog the Shadow lies in, where its associate is looked up by name.
DBHandle DialogOf(DBHandle shadow) {
    return _ui_krn_get_real_device(shadow);
}

const SysdepOps& Ops() {
    return sysdep();
}

int SysModify(DBHandle shadow, int attribute) {
    return Ops().modify != nullptr ? Ops().modify(shadow, attribute) : 0;
}

int SysDestroy(DBHandle shadow) {
    return Ops().destroy != nullptr ? Ops().destroy(shadow) : 0;
}

// ---------------------------------------------------------------- the trail form of the target

// A decimal text as a number, saturating; what follows the digits is ignored.
int64_t DecimalValue(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    constexpr int64_t kLimit = int64_t(1) << 62;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const int digit = *text - '0';
        value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
    }
    return negative ? -value : value;
}

// A position as a per-mille of the extent, within the target.
int64_t PerMille(int32_t position, int32_t extent) {
    if (extent <= 0) {
        return 0;
    }
    return int64_t(position) * 1000 / extent;
}

// A recorded per-mille played over the extent. The text comes from a trail: the product is taken in 128
// bits and the place held within what a position can be.
int32_t FromPerMille(const char* text, int32_t extent) {
    if (extent <= 0) {
        return 0;
    }
    const __int128 place = __int128(DecimalValue(text)) * extent / 1000;
    return int32_t(place > INT32_MAX ? INT32_MAX : place < INT32_MIN ? INT32_MIN : int64_t(place));
}

// ---------------------------------------------------------------- association

int shadow_set_associate(DBHandle shadow, DBHandle component) {
    static const char* const kName = "shadow_set_associate";
    int result = 0;
    Store(shadow, k_Associate, intptr_t(uint32_t(component)));
    const bool live = Live(component);
    if (live && !IsDialog(component) && !HasLayout(component) && Realized(component)) {
        ShadowParts* parts = PartsOf(shadow);
        if (parts != nullptr && parts->view == nullptr) {
            const DBHandle parent = _ui_krn_logical_parent(component);
            const char* name = db_key_name(shadow);
            if (!Live(parent)) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get parent of associate: %s, of shadow: %s", kName,
                              Path(component).c_str(), Path(shadow).c_str());
                result = -1;
            } else if (name == nullptr) {
                Report("%s - failed to get name of shadow: %s", kName, shadow);
                result = -1;
            } else if (Ops().create != nullptr && Ops().create(parent, shadow, name) != 0) {
                Report("%s - failed to realize shadow: %s", kName, shadow);
                result = -1;
            }
        }
    }
    if (Realized(shadow) && SysModify(shadow, k_Associate) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to associate component:%s, with shadow: %s", kName,
                      live ? Path(component).c_str() : "", Path(shadow).c_str());
        return -1;
    }
    Store(shadow, k_Width, live ? Int(component, k_Width) : -1);
    Store(shadow, k_Height, live ? Int(component, k_Height) : -1);
    return result;
}

int shadow_modify_component(DBHandle shadow) {
    static const char* const kName = "shadow_modify_component";
    int result = 0;
    const DBHandle old = Handle(shadow, k_Associate);
    if (Live(old)) {
        if (_ui_attr_modify(old, k_Shadow, intptr_t(uint32_t(DB_NULL_HANDLE)), 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify UI_shadow_Attr of associate: %s, of shadow: %s",
                          kName, Path(old).c_str(), Path(shadow).c_str());
            result = -1;
        }
        if (!IsDialog(old) && !HasLayout(old) && Realized(shadow) && SysDestroy(shadow) != 0) {
            Report("%s - failed to destroy dependent level of shadow: %s", kName, shadow);
            result = -1;
        }
    }
    const char* name = Text(shadow, kComponent);
    if (name == nullptr) {
        Report("%s - failed to inquire associate name for shadow: %s", kName, shadow);
        return -1;
    }
    if (*name == '\0') {
        // Detached: the Shadow keeps no link to a component that no longer knows it.
        if (Live(old) && shadow_set_associate(shadow, DB_NULL_HANDLE) != 0) {
            result = -1;
        }
        return result;
    }
    const std::string wanted = name;
    DBHandle found = DB_NULL_HANDLE;
    const DBHandle dialog = DialogOf(shadow);
    if (!Live(dialog)) {
        Report("%s - failed to get device of shadow: %s", kName, shadow);
        result = -1;
    } else {
        found = _ui_krn_find_instance(dialog, wanted.c_str());
        if (found == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - could not find associated component: %s, for shadow: %s", kName,
                          wanted.c_str(), Path(shadow).c_str());
            result = -1;
        } else if (_ui_attr_modify(found, k_Shadow, intptr_t(uint32_t(shadow)), 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to set UI_shadow_Attr of component: %s, to shadow: %s",
                          kName, Path(found).c_str(), Path(shadow).c_str());
            result = -1;
        }
    }
    if (shadow_set_associate(shadow, found) != 0) {
        Report("%s - failed to set associate for shadow: %s", kName, shadow);
        result = -1;
    }
    return result;
}

// ---------------------------------------------------------------- modify and inquire

int shadow_validate(DBHandle shadow, int attribute, intptr_t value, int) {
    if (attribute != kComponent) {
        return 0;
    }
    const DBHandle dialog = DialogOf(shadow);
    if (!Live(dialog)) {
        Report("%s - failed to get device of shadow: %s", "shadow_validate", shadow);
        return -1;
    }
    const auto* name = reinterpret_cast<const char*>(value);
    if (name != nullptr && *name != '\0' && _ui_krn_find_instance(dialog, name) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_USER, "Attempt to associate shadow: %s, with non-existent component: %s",
                      Path(shadow).c_str(), name);
        return -1;
    }
    return 0;
}

int indep_shadow_modify(DBHandle shadow, int attribute) {
    static const char* const kName = "indep_shadow_modify";
    switch (attribute) {
    case kComponent:
        if (shadow_modify_component(shadow) != 0) {
            Report("%s - failed to modify UI_component_Attr of shadow: %s", kName, shadow);
            return -1;
        }
        return 0;
    case k_TargetInfo:
        if (_ui_shadow_target_from_info(shadow) != 0) {
            Report("%s - failed to modify UI_target_device_Attr of shadow: %s", kName, shadow);
            return -1;
        }
        return 0;
    default:
        if (SysModify(shadow, attribute) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify attribute: %s, at dependent level, for shadow: %s",
                          kName, _ui_krn_attr_name(shadow, attribute), Path(shadow).c_str());
            return -1;
        }
        return 0;
    }
}

int shadow_modify(DBHandle shadow, int attribute, intptr_t value, int count) {
    if (attribute == k_Rectangle) {
        int32_t* block = RectangleOf(shadow);
        if (value == 0 || block == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - NULL argument found modifying attribute: %s, for component: %s",
                          "shadow_modify", "_Rectangle", Path(shadow).c_str());
            return -1;
        }
        std::memcpy(block, reinterpret_cast<const int32_t*>(value), 4 * sizeof(int32_t));
        return 0;
    }
    return _ui_genclass_modify(shadow, attribute, value, count, shadow_validate, nullptr, indep_shadow_modify, nullptr);
}

int shadow_inquire(DBHandle shadow, int attribute, void* value, int* count) {
    static const char* const kName = "shadow_inquire";
    if (attribute == k_Rectangle) {
        const int32_t* block = RectangleOf(shadow);
        if (value == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - NULL argument found inquiring attribute: %s, for component: %s",
                          kName, "_Rectangle", Path(shadow).c_str());
            return -1;
        }
        if (block == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", kName,
                          "_Rectangle", Path(shadow).c_str());
            return -1;
        }
        std::memcpy(value, block, 4 * sizeof(int32_t));
        return 0;
    }
    if (_ui_genclass_inquire(shadow, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", kName,
                      _ui_krn_attr_name(shadow, attribute), Path(shadow).c_str());
        return -1;
    }
    return 0;
}

// A played `_TargetInfo` is stored by the trail and announced here.
int ModifyNotify(DBHandle shadow, int attribute) {
    return attribute == k_TargetInfo ? indep_shadow_modify(shadow, attribute) : 0;
}

// ---------------------------------------------------------------- operations

template <typename T>
void Put(void* out, T value) {
    if (out != nullptr) {
        *static_cast<T*>(out) = value;
    }
}

int GetTargetInfo(DBHandle shadow, ui_krn_args* arguments) {
    void* dialog_out = arguments->next_pointer();
    void* name_out = arguments->next_pointer();
    auto* point = static_cast<int32_t*>(arguments->next_pointer());
    const DBHandle target = Handle(shadow, k_Target);
    const char* dialog_name = "";
    const char* name = "";
    if (Live(target)) {
        const DBHandle dialog = _ui_krn_get_real_device(target);
        const char* d = Live(dialog) ? db_key_name(dialog) : nullptr;
        const char* n = db_key_name(target);
        dialog_name = d != nullptr ? d : "";
        name = n != nullptr ? n : "";
    }
    Put(dialog_out, dialog_name);
    Put(name_out, name);
    if (point != nullptr) {
        point[0] = Int(shadow, k_TargetX);
        point[1] = Int(shadow, k_Targety);
    }
    return 0;
}

int shadow_do_operation(DBHandle shadow, int operation, ui_krn_args* arguments) {
    static const char* const kName = "shadow_do_operation";
    switch (operation) {
    case kStartMoveOp:
        if (_ui_shadow_start_move(shadow) != 0) {
            Report("%s - failed to start move, for shadow: %s", kName, shadow);
            return -1;
        }
        return 0;
    case kEndMoveOp: {
        auto** dialog_name = static_cast<char**>(arguments->next_pointer());
        auto** name = static_cast<char**>(arguments->next_pointer());
        auto* rectangle = static_cast<int32_t*>(arguments->next_pointer());
        auto* point = static_cast<int32_t*>(arguments->next_pointer());
        if (_ui_shadow_end_move(shadow, dialog_name, name, rectangle, point) != 0) {
            Report("%s - error stopping move, for shadow: %s", kName, shadow);
            return -1;
        }
        return 0;
    }
    case kGetTargetInfoOp:
        return GetTargetInfo(shadow, arguments);
    case kClearAreaOp:
    case kRedrawComponentOp:
    case kDragOffOp:
        if (Realized(shadow) && Ops().do_operation != nullptr && Ops().do_operation(shadow, operation) != 0) {
            Report("%s - error doing operation for shadow: %s", kName, shadow);
            return -1;
        }
        return 0;
    case kIsApplAttrOp:
    case kIsResourceAttrOp: {
        ui_krn_args_peek peek(*arguments);
        const int attribute = peek.cursor.next_int();
        if (attribute == k_RectangleList || attribute == kShowResizeMarks || attribute == k_Rectangle ||
            attribute == kAlwaysAllowEvents) {
            Put(peek.cursor.next_pointer(), int32_t(0));
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return inherited.do_operation != nullptr ? inherited.do_operation(shadow, operation, arguments) : -1;
}

// ---------------------------------------------------------------- life cycle

int shadow_init_instance(DBHandle, DBHandle shadow, const char*) {
    auto* block = new int32_t[4]{kUnsetField, kUnsetField, kUnsetField, kUnsetField};
    Store(shadow, k_Rectangle, intptr_t(block));
    for (const int32_t attribute : kCursorAttrs) {
        const char* name = Text(shadow, attribute);
        if (name != nullptr && *name != '\0') {
            // A cursor that cannot be loaded leaves the view with the one it inherits.
            (void)_ui_image_load_user(name, _ui_krn_get_search_id(shadow), 1);
        }
    }
    return 0;
}

int shadow_manage(DBHandle shadow) {
    if (PartsOf(shadow) == nullptr) {
        Store(shadow, k_ClassParts, intptr_t(new ShadowParts{}));
    }
    return shadow_modify_component(shadow);
}

int shadow_unmanage(DBHandle shadow) {
    return _ui_shadow_forget_band(shadow, "shadow_unmanage");
}

int shadow_unrealize(DBHandle shadow) {
    static const char* const kName = "shadow_unrealize";
    if (Realized(shadow) && SysDestroy(shadow) != 0) {
        Report("%s - failed to destroy dependent level of shadow: %s", kName, shadow);
        return -1;
    }
    void* parts = nullptr;
    if (_ui_attr_retrieve(shadow, k_ClassParts, &parts) < 0) {
        Report("%s - failed to inquire UI_class_parts_Attr of shadow: %s", kName, shadow);
        return -1;
    }
    delete static_cast<ShadowParts*>(parts);
    Store(shadow, k_ClassParts, 0);
    return 0;
}

int shadow_destroy(DBHandle shadow, intptr_t word) {
    static const char* const kName = "shadow_destroy";
    int result = _ui_shadow_forget_band(shadow, kName);
    _ui_shadow_forget(shadow);
    Store(shadow, kComponent, intptr_t(""));
    if (shadow_unrealize(shadow) != 0) {
        Report("%s - failed to destroy dependent level of shadow: %s", kName, shadow);
        result = -1;
    }
    if (shadow_modify_component(shadow) != 0) {
        result = -1;
    }
    delete[] RectangleOf(shadow);
    Store(shadow, k_Rectangle, 0);
    for (const int32_t attribute : kCursorAttrs) {
        // Another component may show the same cursor: only its last user frees it.
        (void)_ui_image_drop_user(Text(shadow, attribute));
    }
    if (result != 0) {
        return -1;
    }
    return inherited.destroy != nullptr ? inherited.destroy(shadow, word) : _ui_attr_reset_class_parts(shadow);
}

int shadow_resize(DBHandle shadow, int, int, int, int) {
    static const char* const kName = "shadow_resize";
    void* parts = nullptr;
    if (_ui_attr_retrieve(shadow, k_ClassParts, &parts) < 0) {
        Report("%s - failed to inquire UI_class_parts_Attr of shadow: %s", kName, shadow);
        return -1;
    }
    const DBHandle associate = Handle(shadow, k_Associate);
    if (Realized(associate) && shadow_set_associate(shadow, associate) != 0) {
        Report("%s - failed to set associate for shadow: %s", kName, shadow);
        return -1;
    }
    if (PartsOf(shadow) != nullptr && Ops().set_geometry != nullptr && Ops().set_geometry(shadow) != 0) {
        Report("%s - failed to resize shadow: %s", kName, shadow);
        return -1;
    }
    return 0;
}

} // namespace

namespace shadow {

int _ui_shadow_set_target_info(DBHandle shadow) {
    const DBHandle target = Handle(shadow, k_Target);
    // The key text is shared by every Shadow: a record without a target repeats the last one written.
    static std::string last_key;
    std::string texts[5] = {"", "", "0", "0", ""};
    if (Live(target)) {
        const DBHandle dialog = _ui_krn_get_real_device(target);
        const char* dialog_name = Live(dialog) ? db_key_name(dialog) : nullptr;
        const char* name = db_key_name(target);
        texts[0] = dialog_name != nullptr ? dialog_name : "";
        texts[1] = name != nullptr ? name : "";
        texts[2] = std::to_string(PerMille(Int(shadow, k_TargetX), Int(target, k_Width)));
        texts[3] = std::to_string(PerMille(Int(shadow, k_Targety), Int(target, k_Height)));
        last_key = std::to_string(Int(shadow, k_KeyPressed));
    }
    texts[4] = last_key;
    const char* words[5];
    for (int i = 0; i < 5; ++i) {
        words[i] = texts[i].c_str();
    }
    return _ui_attr_modify(shadow, k_TargetInfo, intptr_t(words), 5) == 0 ? 0 : -1;
}

int _ui_shadow_target_from_info(DBHandle shadow) {
    char** texts = nullptr;
    const int count = _ui_attr_retrieve(shadow, k_TargetInfo, &texts);
    auto text = [&](int i) { return texts != nullptr && i < count && texts[i] != nullptr ? texts[i] : ""; };
    DBHandle target = DB_NULL_HANDLE;
    int32_t x = 0;
    int32_t y = 0;
    int32_t key = 0;
    if (count >= 4) {
        const DBHandle dialog = _ui_krn_global_device_hash_find(text(0));
        const DBHandle found = Live(dialog) && *text(1) != '\0' ? _ui_krn_find_instance(dialog, text(1))
                                                                 : DB_NULL_HANDLE;
        if (Live(found)) {
            target = found;
            x = FromPerMille(text(2), Int(found, k_Width));
            y = FromPerMille(text(3), Int(found, k_Height));
        }
        if (count >= 5) {
            key = int32_t(std::clamp(DecimalValue(text(4)), int64_t(INT32_MIN), int64_t(INT32_MAX)));
        }
    }
    int result = 0;
    result |= _ui_attr_modify(shadow, k_Target, intptr_t(uint32_t(target)), 0);
    result |= _ui_attr_modify(shadow, k_TargetX, x, 0);
    result |= _ui_attr_modify(shadow, k_Targety, y, 0);
    result |= _ui_attr_modify(shadow, k_KeyPressed, key, 0);
    return result == 0 ? 0 : -1;
}

int _ui_shadow_forget_band(DBHandle shadow, const char* caller) {
    Shared& state = shared();
    if (state.banding != shadow) {
        return 0;
    }
    int result = 0;
    if (ClassModify(shadow, k_Banding, kBandNone) != 0) {
        Report("%s - failed to end rubber banding for shadow: %s", caller, shadow);
        result = -1;
    }
    state.banding = DB_NULL_HANDLE;
    state.last_target = DB_NULL_HANDLE;
    return result;
}

} // namespace shadow

int _ui_shadow_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                           ui_inst_methods* methods) {
    static const char* const kName = "_ui_shadow_get_methods";
    _ui_krn_register_class_attrs(class_key, kAttrNames);
    if (_ui_krn_add_class_table(class_key, nullptr, kDefaults, kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: failed to set application attributes", kName);
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    for (int i = 0; i < kTargetCarryingActions; ++i) {
        // Registered once per process; a second registration is refused with its own report.
        (void)_ui_trail_register_class_action_attr(UI_CLASS_SHADOW, kTrailActions[i], k_TargetInfo);
    }
    if (_ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    inherited = *methods;
    creation->init_instance = shadow_init_instance;
    methods->modify = shadow_modify;
    methods->inquire = shadow_inquire;
    methods->do_operation = shadow_do_operation;
    methods->manage = shadow_manage;
    methods->unmanage = shadow_unmanage;
    methods->destroy = shadow_destroy;
    methods->resize = shadow_resize;
    methods->unrealize = shadow_unrealize;
    methods->modify_notify = ModifyNotify;
    return 0;
}
