// The NakedWindow class: registration, attributes and defaults, sizes and the content-size
// operations, the changes its children ask for while _Redraw is false, modify and inquire with the
// native window made on demand, the BLOCK and UNBLOCK watch on its dialog, and its life cycle.
#include "ui/surfaces/naked_window.h"
#include "ui/surfaces/detail/naked_window_native.h"
#include "ui/surfaces/surface_children.h"

#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/tokens.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/drag_drop.h"
#include "ui/native/views.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

constexpr int kKeep = -32768;
constexpr int32_t kNoColour = 255;

enum : int32_t {
    kAddComponentOp = 2053, kDeleteComponentOp = 2085, kReparentComponentOp = 2368, kGetKeyPressedOp = 2076,
    kSetComponentMinSizeOp = 2275, kGetCompDepInfoOp = 2092, kGetContentSizeOp = 2077,
    kGetContentMinSizeOp = 2081, kSetContentSizeOp = 2078, kSetContentMinSizeOp = 2082,
    kClearCursorPosOp = 2112, kReplayActionOp = 2182,
};

const ui_class_attr_name kAttrNames[] = {
    {k_NakedWasResized, "_WasResized"},
    {k_NakedBlockedCB, "_BlockedCB"},
    {k_NakedChildWindows, "_NakedChildWindows"},
    {k_NakedHandle, "_NakedHandle"},
    {k_NakedChildChanged, "_ChildChanged"},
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
    {kWidthGroup, 0},
    {kHeightGroup, 0},
    {k_ClassParts, 0},
    {kHelpText, ui_default_empty_wide},
    {kVisible, 1},
    {kMouseInput, 1},
    {kSensitive, 1},
    {kCursor, ui_default_empty_text},
    {k_UserData, 0},
    {kModalOverride, 0},
    {kForegroundColor, 21},
    {kBackgroundColor, 22},
    {kAllowMouseWheel, 0},
    {k_NakedDisplay, 0},
    {k_NakedWindow, 0},
    {k_NakedHandle, 0},
    {kNakedWidth, 100},
    {kNakedHeight, 100},
    {kNakedMinWidth, -1},
    {kNakedMinHeight, -1},
    {kValidDragSite, 0},
    {kValidDropSite, 1},
    {kValidDropTypes, 0},
    {kDragCursor, intptr_t("UI drag move cursor image")},
    {kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {kDefaultButtonAction, 1},
    {kKeyboardInput, 0},
    {k_KeyPressed, 0},
    {k_LastKeyPressed, 0},
    {kMapped, 0},
    {k_ItemStates, 0},
    {kAlwaysAllowEvents, 0},
    {k_Redraw, 1},
    {k_NakedChildChanged, 0},
    {k_CursorPos, 0},
    {k_DragItem, ui_default_empty_text},
    {k_Rectangle, 0},
    {k_NakedWasResized, 0},
    {k_OverlappingAncestor, 0},
    {kClipChildren, 1},
    {kUseAttachments, 0},
    {kUseOffsets, 0},
    {kSizeByContents, 0},
    {kHighDPIEnabled, 1},
    {k_NakedBlockedCB, 0},
    {k_NakedChildWindows, 0},
    {UI_ATTR_NONE, 0},
};
static_assert(std::size(kDefaults) == 59, "the class defaults of a NakedWindow and the end mark");

const int32_t kApplicationAttrs[] = {
    kWidthGroup,       kHeightGroup,     kHelpText,        kVisible,         kMouseInput,
    kSensitive,        kCursor,          k_UserData,       kModalOverride,   kForegroundColor,
    kBackgroundColor,  k_NakedDisplay,   k_NakedWindow,    kNakedWidth,      kNakedHeight,
    kNakedMinWidth,    kNakedMinHeight,  kValidDragSite,   kValidDropSite,   kValidDropTypes,
    kDragCursor,       kIllegalDragCursor, kDefaultButtonAction, kKeyboardInput, k_KeyPressed,
    kAlwaysAllowEvents, kMapped,         k_Redraw,         kAllowMouseWheel, k_DragItem,
    k_Rectangle,       kClipChildren,    kUseAttachments,  kUseOffsets,      kSizeByContents,
    kHighDPIEnabled,
};
static_assert(std::size(kApplicationAttrs) == 36, "the application attributes of a NakedWindow");

const int32_t kOperations[] = {
    kAddComponentOp,  kDeleteComponentOp, kReparentComponentOp, kGetKeyPressedOp,  kSetComponentMinSizeOp,
    kGetCompDepInfoOp, kGetContentSizeOp, kGetContentMinSizeOp, kSetContentSizeOp, kSetContentMinSizeOp,
};

const int32_t kTrailActions[] = {UI_KEY_ACTION, UI_WHEEL_ACTION};

ui_inst_methods inherited{};

int Int(DBHandle naked, int attribute) {
    return _ui_attr_retrieve_int(naked, attribute);
}

void Store(DBHandle naked, int attribute, intptr_t value) {
    _ui_attr_modify(naked, attribute, value, 0);
}

std::string Path(DBHandle naked) {
    const char* path = _ui_msg_component_path(naked);
    return path != nullptr ? path : "?";
}

bool Managed(DBHandle naked) {
    return _ui_krn_is_managed(naked) == 1;
}

bool Realized(DBHandle naked) {
    return surface_parts(naked) != nullptr;
}

int Scaled(DBHandle naked, int value) {
    return surface_scaled(naked, value);
}

const NakedSysdepOps& Sys() {
    return naked_sysdep();
}

// ---------------------------------------------------------------- pending child changes

// A change a child asked for while _Redraw was false: its position among the children, with the
// kind in bits 24 to 31 of the same integer in _ChildChanged.
enum class ChangeKind { reposition = 1, resize = 2 };
struct ChildChange {
    int32_t position;
    ChangeKind kind;
    bool operator==(const ChildChange& other) const { return position == other.position && kind == other.kind; }
};
using ChildChanges = std::vector<ChildChange>;

constexpr int kKindShift = 24;
constexpr int32_t kPositionMask = (1 << kKindShift) - 1;

ChildChanges Pending(DBHandle naked) {
    int32_t* words = nullptr;
    const int count = _ui_attr_retrieve(naked, k_NakedChildChanged, &words);
    ChildChanges list;
    for (int i = 0; words != nullptr && i < count; ++i) {
        list.push_back(ChildChange{words[i] & kPositionMask, ChangeKind(uint32_t(words[i]) >> kKindShift)});
    }
    return list;
}

void StorePending(DBHandle naked, const ChildChanges& list) {
    std::vector<int32_t> words;
    for (const ChildChange& c : list) {
        words.push_back(int32_t(uint32_t(c.position) | uint32_t(c.kind) << kKindShift));
    }
    _ui_attr_modify(naked, k_NakedChildChanged, words.empty() ? 0 : intptr_t(words.data()), int(words.size()));
}

void AddPending(DBHandle naked, DBHandle child, ChangeKind kind) {
    const int position = surface_child_position(naked, child);
    if (position >= 0 && position <= kPositionMask) {
        ChildChanges list = Pending(naked);
        list.push_back(ChildChange{position, kind});
        StorePending(naked, list);
    }
}

void ChildDeleted(DBHandle naked, int position) {
    ChildChanges list = Pending(naked);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [position](const ChildChange& c) { return c.position == position; }),
               list.end());
    for (ChildChange& c : list) {
        if (c.position > position) {
            --c.position;
        }
    }
    StorePending(naked, list);
}

// ---------------------------------------------------------------- children

void Available(DBHandle naked, int* width, int* height) {
    *width = Int(naked, k_Width);
    *height = Int(naked, k_Height);
}

bool OwnView(DBHandle naked, DBHandle child) {
    const int id = _ui_krn_get_class_id(child) & UI_CLASS_ID_MASK;
    return Int(naked, k_NakedChildWindows) != 0 || _ui_krn_is_container_class(child) != 1 ||
           id == UI_CLASS_CASCADE_BUTTON;
}

int nakedwin_get_size(DBHandle naked, ui_krn_size* preferred, ui_krn_size* minimum);

int SysCreate(DBHandle naked) {
    return Sys().create != nullptr ? Sys().create(naked) : 0;
}

int Realize(DBHandle naked) {
    if (Realized(naked)) {
        return 0;
    }
    if (!Managed(naked)) {
        ui_krn_size preferred{};
        ui_krn_size minimum{};
        nakedwin_get_size(naked, &preferred, &minimum);
    }
    if (SysCreate(naked) != 0 || !Realized(naked)) {
        return -1;
    }
    if (Sys().set_geometry != nullptr) {
        Sys().set_geometry(naked, uiRect{0, 0, Int(naked, k_Width), Int(naked, k_Height)});
    }
    return 0;
}

uiView* CreateChildView(DBHandle naked, const char* name) {
    return Sys().create_child_view != nullptr ? Sys().create_child_view(naked, name) : nullptr;
}

void DestroyChildView(DBHandle naked, uiView* view) {
    if (Sys().destroy_child_view != nullptr) {
        Sys().destroy_child_view(naked, view);
    }
}

void RestackChildView(DBHandle naked, uiView* view, uiView* sibling, const uiRect* rect) {
    if (Sys().restack_child_view != nullptr) {
        Sys().restack_child_view(naked, view, sibling, rect);
    }
}

// The placement a moved-in component must carry before the move: its attachments, offsets and
// stacking values from the operation's list.
int nakedwin_reparent_set_attrs(DBHandle, DBHandle component, ui_krn_args* arguments) {
    static const int32_t kPlacement[] = {kAttachLeft, kAttachRight, kAttachTop,   kAttachBottom,
                                         kLeftOffset, kTopOffset,   kRightOffset, kBottomOffset,
                                         kHorzOffset, kVertOffset,  kAlwaysOnTop};
    ui_krn_args_peek peek(*arguments);
    for (int32_t id = peek.cursor.next_int(); id != 0; id = peek.cursor.next_int()) {
        const intptr_t value = peek.cursor.next_word();
        const bool placement = std::find(std::begin(kPlacement), std::end(kPlacement), id) != std::end(kPlacement);
        if ((placement || (id == kAlwaysAbove && value != 0)) &&
            _ui_krn_class_modify(component, id, id == kAlwaysAbove ? value : intptr_t(int32_t(value)), 0) != 0) {
            return -1;
        }
    }
    return 0;
}

const SurfaceKind kKind = {
    "NakedWindow",   "nakedwin",       Available,        OwnView, Realize, CreateChildView, DestroyChildView,
    RestackChildView, nakedwin_reparent_set_attrs,  ChildDeleted,
};

// ---------------------------------------------------------------- sizes

int nakedwin_get_size(DBHandle naked, ui_krn_size* preferred, ui_krn_size* minimum) {
    ui_krn_size pref{Scaled(naked, Int(naked, kNakedWidth)), Scaled(naked, Int(naked, kNakedHeight))};
    ui_krn_size min{Int(naked, kNakedMinWidth), Int(naked, kNakedMinHeight)};
    min.width = min.width > 0 ? Scaled(naked, min.width) : min.width;
    min.height = min.height > 0 ? Scaled(naked, min.height) : min.height;
    if (Int(naked, kSizeByContents) != 0) {
        surface_children_size(naked, &pref, &min);
    }
    if (min.width <= 0) {
        min.width = pref.width;
    }
    if (min.height <= 0) {
        min.height = pref.height;
    }
    if (preferred != nullptr) {
        *preferred = pref;
    }
    if (minimum != nullptr) {
        *minimum = min;
    }
    return 0;
}

int ScaledMin(DBHandle naked, int attribute) {
    const int value = Int(naked, attribute);
    return value > 0 ? Scaled(naked, value) : value;
}

// 1 when it acted, else 0.
int nakedwin_change_size(DBHandle naked, int width, int height) {
    if (Int(naked, k_Redraw) == 0 || !Managed(naked)) {
        return 0;
    }
    const int old_width = Int(naked, k_Width);
    const int old_height = Int(naked, k_Height);
    if (width >= 0) {
        Store(naked, k_Width, width);
    }
    if (height >= 0) {
        Store(naked, k_Height, height);
    }
    const bool was_resized = Int(naked, k_NakedWasResized) != 0;
    Store(naked, k_NakedWasResized, 0);
    if (!was_resized && Int(naked, k_Width) == old_width && Int(naked, k_Height) == old_height) {
        return 0;
    }
    Store(naked, k_Resized, 0);
    Store(naked, k_MinWidth, ScaledMin(naked, kNakedMinWidth));
    Store(naked, k_MinHeight, ScaledMin(naked, kNakedMinHeight));
    for (const ChildChange& c : Pending(naked)) {
        const DBHandle child = db_subkey_by_index(naked, c.position);
        if (child != DB_NULL_HANDLE && Int(child, k_Resized) != 0) {
            Store(child, k_Resized, 0);
        }
    }
    _ui_krn_child_changed(naked);
    if (was_resized && Realized(naked) && Int(naked, k_Resized) == 0) {
        ui_krn_size size{Int(naked, k_Width), Int(naked, k_Height)};
        _ui_krn_child_resize(naked, &size);
    }
    return 1;
}

// 1 when it acted, else 0.
int nakedwin_set_min_size(DBHandle naked, int width, int height) {
    if (Int(naked, k_Redraw) == 0 || !Managed(naked)) {
        return 0;
    }
    bool changed = false;
    for (const auto& [attribute, value] : {std::pair{k_MinWidth, width}, std::pair{k_MinHeight, height}}) {
        if (value >= 0 && Int(naked, attribute) != value) {
            Store(naked, attribute, value);
            changed = true;
        }
    }
    if (changed) {
        _ui_krn_child_min_resized(naked);
    }
    return changed ? 1 : 0;
}

// The changes the children asked for while _Redraw was false, each applied once at its last request.
void ApplyPending(DBHandle naked) {
    const ChildChanges changes = Pending(naked);
    if (changes.empty()) {
        return;
    }
    const int width = Scaled(naked, Int(naked, kNakedWidth));
    const int height = Scaled(naked, Int(naked, kNakedHeight));
    if (nakedwin_change_size(naked, width, height) == 0) {
        nakedwin_set_min_size(naked, ScaledMin(naked, kNakedMinWidth), ScaledMin(naked, kNakedMinHeight));
    }
    StorePending(naked, {});
    for (size_t i = 0; i < changes.size(); ++i) {
        const ChildChange c = changes[i];
        if (std::find(changes.begin() + long(i) + 1, changes.end(), c) != changes.end()) {
            continue;
        }
        const DBHandle child = db_subkey_by_index(naked, c.position);
        if (child == DB_NULL_HANDLE) {
            continue;
        }
        if (c.kind == ChangeKind::reposition) {
            // One less first, so that the placement sees the position as changed.
            const ui_krn_point point{Int(child, k_X), Int(child, k_Y)};
            Store(child, k_X, point.x - 1);
            Store(child, k_Y, point.y - 1);
            surface_child_reposition(kKind, naked, child, &point);
        } else {
            surface_child_resized(kKind, naked, child);
        }
    }
}

int SetContentSize(DBHandle naked, int width, int height) {
    if (width >= 0) {
        Store(naked, kNakedWidth, std::max(width, Int(naked, kNakedMinWidth)));
    }
    if (height >= 0) {
        Store(naked, kNakedHeight, std::max(height, Int(naked, kNakedMinHeight)));
    }
    if (!Managed(naked)) {
        return 0;
    }
    const int w = Scaled(naked, Int(naked, kNakedWidth));
    const int h = Scaled(naked, Int(naked, kNakedHeight));
    if (w != Int(naked, k_Width) || h != Int(naked, k_Height)) {
        return nakedwin_change_size(naked, w, h);
    }
    return 0;
}

// The new minimum (scaled) against the size: what grows, and the size step or the minimum step.
int ApplyMinimum(DBHandle naked, int min_width, int min_height) {
    const int width_now = Int(naked, k_Width);
    const int height_now = Int(naked, k_Height);
    const bool grow_width = width_now < min_width;
    const bool grow_height = height_now < min_height;
    if (grow_width) {
        Store(naked, kNakedWidth, Int(naked, kNakedMinWidth));
    }
    if (grow_height) {
        Store(naked, kNakedHeight, Int(naked, kNakedMinHeight));
    }
    if (grow_width || grow_height) {
        nakedwin_change_size(naked, std::max(width_now, min_width), std::max(height_now, min_height));
        return 1;
    }
    return 0;
}

int SetContentMinSize(DBHandle naked, int width, int height) {
    if (width >= 0) {
        Store(naked, kNakedMinWidth, width);
    }
    if (height >= 0) {
        Store(naked, kNakedMinHeight, height);
    }
    if (!Managed(naked)) {
        return 0;
    }
    const int min_width = ScaledMin(naked, kNakedMinWidth);
    const int min_height = ScaledMin(naked, kNakedMinHeight);
    if (min_width == Int(naked, k_MinWidth) && min_height == Int(naked, k_MinHeight)) {
        return 0;
    }
    Store(naked, k_MinWidth, min_width);
    Store(naked, k_MinHeight, min_height);
    if (ApplyMinimum(naked, min_width, min_height) == 0 && Int(naked, k_Redraw) != 0) {
        _ui_krn_child_min_resized(naked);
    }
    return 0;
}

int SetComponentMinSize(DBHandle naked, int width, int height) {
    const int min_width = width >= 0 ? width : Int(naked, k_MinWidth);
    const int min_height = height >= 0 ? height : Int(naked, k_MinHeight);
    if (min_width == Int(naked, k_MinWidth) && min_height == Int(naked, k_MinHeight)) {
        return 0;
    }
    Store(naked, kNakedMinWidth, min_width >= 0 ? surface_unscaled(naked, min_width) : min_width);
    Store(naked, kNakedMinHeight, min_height >= 0 ? surface_unscaled(naked, min_height) : min_height);
    if (ApplyMinimum(naked, min_width, min_height) == 0) {
        nakedwin_set_min_size(naked, min_width, min_height);
    }
    return 0;
}

// ---------------------------------------------------------------- the native window on demand

int MakeNativeWindow(DBHandle naked) {
    if (!Realized(naked)) {
        if (Managed(naked) && Realize(naked) != 0) {
            return -1;
        }
        if (!Realized(naked)) {
            return 0;
        }
    }
    if (_ui_attr_retrieve_ptr(naked, k_NakedWindow) == nullptr && Sys().modify != nullptr) {
        Sys().modify(naked, k_NakedWindow);
    }
    return 0;
}

int CompDepInfo(DBHandle naked, ui_krn_args* arguments) {
    void** outputs[3] = {};
    for (void**& out : outputs) {
        out = static_cast<void**>(arguments->next_pointer());
    }
    const int attributes[3] = {k_NakedDisplay, k_NakedHandle, k_NakedHandle};
    for (int i = 0; i < 3; ++i) {
        if (outputs[i] == nullptr) {
            continue;
        }
        MakeNativeWindow(naked);
        if (_ui_genclass_inquire(naked, attributes[i], outputs[i], nullptr) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s",
                          "nakedwin_inquire", _ui_krn_attr_name(naked, attributes[i]), Path(naked).c_str());
            return -1;
        }
    }
    return 0;
}

bool PointerAction(int action) {
    return action == UI_MOVE_ACTION || action == UI_ENTER_ACTION ||
           (action >= UI_LBUTTON_ARM_ACTION && action <= UI_RBUTTON_DBLCLK_ACTION);
}

// The action comes with its recorded values: a pointer action with its point, DRAG with its item.
int ReplayAction(DBHandle naked, ui_krn_args* arguments) {
    ui_krn_args_peek peek(*arguments);
    const int action = peek.cursor.next_int();
    if (PointerAction(action)) {
        const int x = peek.cursor.next_int();
        const int y = peek.cursor.next_int();
        return surface_replay_pointer(naked, action, x, y);
    }
    if (action == UI_DRAG_ACTION) {
        const intptr_t item = peek.cursor.next_word();
        _ui_krn_dismiss_active_menus(naked);
        return item != 0 ? _ui_attr_modify(naked, k_DragItem, item, 0) : -1;
    }
    return inherited.do_operation != nullptr ? inherited.do_operation(naked, kReplayActionOp, arguments) : -1;
}

int nakedwin_do_operation(DBHandle naked, int operation, ui_krn_args* arguments) {
    switch (operation) {
    case kAddComponentOp:
        return surface_add_component(kKind, naked, arguments);
    case kDeleteComponentOp:
        return surface_delete_component(kKind, naked, arguments);
    case kReparentComponentOp:
        return surface_reparent_component(kKind, naked, arguments);
    case kGetKeyPressedOp: {
        auto* key = static_cast<int32_t*>(arguments->next_pointer());
        if (!Managed(naked) || key == nullptr) {
            return -1;
        }
        *key = Int(naked, k_KeyPressed);
        return 0;
    }
    case kGetContentSizeOp:
        return surface_out_pair(arguments, Int(naked, kNakedWidth), Int(naked, kNakedHeight));
    case kGetContentMinSizeOp:
        return surface_out_pair(arguments, Int(naked, kNakedMinWidth), Int(naked, kNakedMinHeight));
    case kSetContentSizeOp: {
        const int width = arguments->next_int();
        return SetContentSize(naked, width, arguments->next_int());
    }
    case kSetContentMinSizeOp: {
        const int width = arguments->next_int();
        return SetContentMinSize(naked, width, arguments->next_int());
    }
    case kSetComponentMinSizeOp: {
        const int width = arguments->next_int();
        return SetComponentMinSize(naked, width, arguments->next_int());
    }
    case kGetCompDepInfoOp:
        return CompDepInfo(naked, arguments);
    case kClearCursorPosOp:
        _ui_attr_modify(naked, k_CursorPos, 0, 0);
        return 0;
    case kReplayActionOp:
        return ReplayAction(naked, arguments);
    default:
        return inherited.do_operation != nullptr ? inherited.do_operation(naked, operation, arguments) : -1;
    }
}

// ---------------------------------------------------------------- modify and inquire

// The children tell the NakedWindow of their changes when they may overlap each other; when clipped
// they tell whom the NakedWindow itself tells.
void FollowClipChildren(DBHandle naked, DBHandle child) {
    if (_ui_krn_get_class_id(child) >= 0 && _ui_krn_is_private_class(child) != 1) {
        Store(child, k_OverlappingAncestor,
              Int(naked, kClipChildren) != 0 ? Int(naked, k_OverlappingAncestor) : intptr_t(naked));
    }
}

void FollowClipChildren(DBHandle naked) {
    for (DBHandle child = db_first_subkey(naked); child != DB_NULL_HANDLE; child = db_next_subkey(naked, child)) {
        FollowClipChildren(naked, child);
    }
}

void RepaintView(DBHandle naked) {
    if (void** parts = surface_parts(naked)) {
        _ui_view_invalidate(static_cast<uiView*>(parts[0]), nullptr);
    }
}

int nakedwin_validate(DBHandle, int attribute, intptr_t, int) {
    if (attribute == k_NakedWindow) {
        _ui_msg_error(UI_MSG_APPLICATION, "NakedWindow: Cannot modify UI_naked_window_Attr.");
        return -1;
    }
    if (attribute == k_NakedDisplay) {
        _ui_msg_error(UI_MSG_APPLICATION, "NakedWindow: Cannot modify UI_naked_display_Attr.");
        return -1;
    }
    return 0;
}

int nakedwin_post_modify(DBHandle naked, int attribute) {
    switch (attribute) {
    case kVisible:
    case kMapped:
        if (Managed(naked) && Int(naked, attribute == kVisible ? kMapped : kVisible) == 0) {
            if (Int(naked, k_Redraw) != 0) {
                _ui_krn_child_changed(naked);
            } else {
                Store(naked, k_NakedWasResized, 1);
            }
        }
        return 0;
    case k_Redraw:
        if (Int(naked, k_Redraw) != 0 && Managed(naked)) {
            ApplyPending(naked);
        }
        return 0;
    case kNakedWidth:
    case kNakedHeight:
        return Managed(naked) ? SetContentSize(naked, kKeep, kKeep) : 0;
    case kNakedMinWidth:
    case kNakedMinHeight:
        return Managed(naked) ? SetContentMinSize(naked, kKeep, kKeep) : 0;
    case kClipChildren:
        FollowClipChildren(naked);
        RepaintView(naked);
        return 0;
    case kBackgroundColor:
        RepaintView(naked);
        return 0;
    default:
        return 0;
    }
}

int SysModify(DBHandle naked, int attribute) {
    return Sys().modify != nullptr ? Sys().modify(naked, attribute) : 0;
}

int ModifyRectangle(DBHandle naked, intptr_t value) {
    if (surface_modify_rectangle(naked, value) != 0) {
        return -1;
    }
    const auto* rect = reinterpret_cast<const int32_t*>(value);
    const int32_t* position = nullptr;
    if (rect == nullptr || rect[2] <= 0 || rect[3] <= 0 || _ui_attr_retrieve(naked, k_CursorPos, &position) < 2 ||
        position == nullptr) {
        return 0;
    }
    const int x = position[0];
    const int y = position[1];
    if (x >= rect[0] && x < rect[0] + rect[2] && y >= rect[1] && y < rect[1] + rect[3]) {
        const uiRect armed{rect[0], rect[1], rect[2], rect[3]};
        _ui_dnd_arm(naked, x, y, &armed);
    }
    return 0;
}

int nakedwin_modify(DBHandle naked, int attribute, intptr_t value, int count) {
    if (attribute == k_Redraw && !Managed(naked)) {
        return 0;
    }
    if (attribute == k_Rectangle) {
        return ModifyRectangle(naked, value);
    }
    return _ui_genclass_modify(naked, attribute, value, count, nakedwin_validate, nullptr, nakedwin_post_modify, SysModify);
}

int nakedwin_inquire(DBHandle naked, int attribute, void* value, int* count) {
    static const char* const kName = "nakedwin_inquire";
    switch (attribute) {
    case k_Rectangle:
        return surface_inquire_rectangle(naked, value);
    case k_NakedWindow:
    case k_NakedDisplay:
    case k_NakedHandle:
        MakeNativeWindow(naked);
        break;
    default:
        break;
    }
    if (value == nullptr && attribute == k_DragItem) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - NULL argument found inquiring attribute: %s, for component: %s", kName,
                      "_DragItem", Path(naked).c_str());
        return -1;
    }
    if (_ui_genclass_inquire(naked, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", kName,
                      _ui_krn_attr_name(naked, attribute), Path(naked).c_str());
        return -1;
    }
    return 0;
}

// ---------------------------------------------------------------- BLOCK and UNBLOCK

void TellBlocked(DBHandle naked, int blocked) {
    const int action = blocked != 0 ? UI_BLOCK_ACTION : UI_UNBLOCK_ACTION;
    if (_ui_krn_action_is_set(naked, action) == 1) {
        _ui_krn_callback(naked, action);
    }
}

void WatchDialog(DBHandle naked, bool watch) {
    surface_watch_blocking(naked, watch, TellBlocked);
}

int nakedwin_set_callback(DBHandle naked, int action) {
    if (action == UI_BLOCK_ACTION || action == UI_UNBLOCK_ACTION) {
        const bool now = _ui_krn_action_is_set(naked, UI_BLOCK_ACTION) == 1 ||
                         _ui_krn_action_is_set(naked, UI_UNBLOCK_ACTION) == 1;
        if (now != (Int(naked, k_NakedBlockedCB) != 0)) {
            Store(naked, k_NakedBlockedCB, now ? 1 : 0);
            WatchDialog(naked, now);
        }
    }
    return inherited.set_callback != nullptr ? inherited.set_callback(naked, action) : 0;
}

int nakedwin_post_callback(DBHandle naked, int action, int result) {
    // During playback a passed-on key comes back on a trail line of its own.
    if (action == UI_KEY_ACTION && result != 0 && _ui_trail_playback_active() == 0 &&
        Int(naked, k_KeyPressed) == Int(naked, k_LastKeyPressed)) {
        naked_window_pass_key(naked, uint32_t(Int(naked, k_KeyPressed)));
    }
    return inherited.post_callback != nullptr ? inherited.post_callback(naked, action, result) : 0;
}

// ---------------------------------------------------------------- life cycle

int nakedwin_init_instance(DBHandle, DBHandle naked, const char*) {
    for (DBHandle child = db_first_subkey(naked); child != DB_NULL_HANDLE; child = db_next_subkey(naked, child)) {
        if (_ui_krn_get_class_id(child) >= 0 && _ui_krn_is_private_class(child) != 1) {
            Store(child, k_X, kSurfaceUnset);
            Store(child, k_Y, kSurfaceUnset);
            Store(child, k_Width, -1);
            Store(child, k_Height, -1);
        }
    }
    FollowClipChildren(naked);
    RepaintView(naked);
    return 0;
}

void TearDownViews(DBHandle naked) {
    surface_drop_child_views(kKind, naked);
    if (Sys().destroy != nullptr) {
        Sys().destroy(naked);
    }
}

int nakedwin_unrealize(DBHandle naked) {
    if (!Realized(naked)) {
        return 0;
    }
    for (DBHandle child = db_last_subkey(naked); child != DB_NULL_HANDLE; child = db_prev_subkey(naked, child)) {
        if (_ui_krn_get_class_id(child) >= 0) {
            _ui_krn_unrealize(child);
        }
    }
    TearDownViews(naked);
    Store(naked, k_ItemStates, 0);
    Store(naked, k_ClassParts, 0);
    return 0;
}

int nakedwin_destroy(DBHandle naked, intptr_t word) {
    if (Int(naked, k_NakedBlockedCB) != 0) {
        WatchDialog(naked, false);
        Store(naked, k_NakedBlockedCB, 0);
    }
    if (Realized(naked)) {
        TearDownViews(naked);
    }
    surface_free_rectangle(naked);
    surface_forget(naked);
    surface_release_cursors(naked);
    _ui_attr_reset_class_parts(naked);
    return inherited.destroy != nullptr ? inherited.destroy(naked, word) : 0;
}

int nakedwin_refresh_colors(DBHandle naked, int flags) {
    if ((flags & (4 | 8)) != 0 || !Realized(naked)) {
        return 0;
    }
    return 0;
}

int nakedwin_resize(DBHandle naked, int x, int y, int width, int height) {
    if (!Realized(naked)) {
        SysCreate(naked);
    }
    const int old_height = Int(naked, kNakedHeight);
    const int content_width = surface_unscaled(naked, width);
    const int content_height = surface_unscaled(naked, height);
    if (Int(naked, kNakedWidth) != content_width) {
        Store(naked, kNakedWidth, content_width);
    }
    if (old_height != content_height) {
        Store(naked, kNakedHeight, content_height);
    }
    if (Int(naked, kUseAttachments) != 0) {
        surface_resize_pass(naked, width, height);
    }
    if (content_height > old_height) {
        surface_place_children(kKind, naked, true);
    }
    int result = 0;
    if (Realized(naked) && Sys().set_geometry != nullptr) {
        result = Sys().set_geometry(naked, uiRect{x, y, width, height});
    }
    surface_place_children(kKind, naked, false);
    if (_ui_krn_action_is_set(naked, UI_RESIZE_ACTION) == 1) {
        _ui_krn_callback_with_data(naked, UI_RESIZE_ACTION, 1);
    }
    return result;
}

int nakedwin_allow_event(DBHandle naked, void*) {
    return Int(naked, kAlwaysAllowEvents);
}

int nakedwin_mousewheel(DBHandle naked, intptr_t, intptr_t, intptr_t code, intptr_t count) {
    _ui_help_bubble_event(uint32_t(naked), UI_HELP_INPUT);
    auto key = uint32_t(code);
    const uint32_t value = ui_key_value(key);
    if ((value == 6 || value == UI_KEY_DOWN) && count == 1) {
        key = (key | (UI_KEY_CTRL << UI_KEY_MODIFIER_SHIFT)) & 0x0FFFFFFFu;
    }
    Store(naked, k_KeyPressed, intptr_t(int32_t(key)));
    _ui_krn_callback(naked, UI_WHEEL_ACTION);
    return 1;
}

// Children come into being after the NakedWindow's own set-up: each learns whom to tell of its changes
// when its views are made.
int GetNursery(DBHandle naked, DBHandle child, void** nursery) {
    FollowClipChildren(naked, child);
    return surface_get_nursery(kKind, naked, child, nursery);
}

int ChildResized(DBHandle naked, DBHandle child) {
    return surface_child_resized(kKind, naked, child);
}

int ChildReposition(DBHandle naked, DBHandle child, void* request) {
    const auto* point = static_cast<const ui_krn_point*>(request);
    if (point != nullptr && Int(naked, k_Redraw) == 0) {
        Store(child, k_X, point->x);
        Store(child, k_Y, point->y);
        AddPending(naked, child, ChangeKind::reposition);
        return 0;
    }
    return surface_child_reposition(kKind, naked, child, point);
}

int ChildResize(DBHandle naked, DBHandle child, void* request) {
    const auto* size = static_cast<const ui_krn_size*>(request);
    if (size != nullptr && Int(naked, k_Redraw) == 0) {
        Store(child, k_Width, size->width);
        Store(child, k_Height, size->height);
        AddPending(naked, child, ChangeKind::resize);
        return 0;
    }
    return surface_child_resize(kKind, naked, child, size);
}

// A child that moves to another parent leaves its held-back changes behind, as a deleted one does.
int PreReparentChild(DBHandle naked, DBHandle child) {
    const int position = surface_child_position(naked, child);
    const int result = surface_pre_reparent_child(kKind, naked, child);
    if (position >= 0) {
        ChildDeleted(naked, position);
    }
    return result;
}

// ---------------------------------------------------------------- trail data

// KEY and WHEEL carry the key pressed, DRAG the drag item, as the trail's shared rows write them.
int nakedwin_write_trail_data(DBHandle naked, void* data) {
    const int action = int(intptr_t(data));
    switch (action) {
    case UI_KEY_ACTION:
    case UI_WHEEL_ACTION:
        return _ui_trail_write_key_pressed(naked, action);
    case UI_DRAG_ACTION:
        return _ui_trail_write_drag_item(naked, action);
    default:
        return inherited.write_trail_data != nullptr ? inherited.write_trail_data(naked, data) : 0;
    }
}

int nakedwin_read_trail_data(DBHandle naked, intptr_t word1, intptr_t word2) {
    const int action = int(word1);
    const auto* text = reinterpret_cast<const char16_t*>(word2);
    switch (action) {
    case UI_KEY_ACTION:
    case UI_WHEEL_ACTION:
        return _ui_trl_get_key_pressed(naked, action, text);
    case UI_DRAG_ACTION:
        return _ui_trl_get_drag_item(naked, action, text);
    default:
        return inherited.read_trail_data != nullptr ? inherited.read_trail_data(naked, word1, word2) : 0;
    }
}

// ---------------------------------------------------------------- painting

int nakedwin_draw_background(DBHandle naked, DBHandle child, const ui_krn_rect* area, void* target,
                   const ui_krn_point* offset, void* paint) {
    const int result =
        inherited.draw_background != nullptr ? inherited.draw_background(naked, child, area, target, offset, paint) : 0;
    naked_window_draw_children_below(naked, child, area, paint);
    return result;
}

} // namespace

int _ui_nakedwin_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                             ui_inst_methods* methods) {
    if (_ui_krn_declare_class(class_key, kAttrNames, kDefaults, kApplicationAttrs, int(std::size(kApplicationAttrs)),
                              kOperations, int(std::size(kOperations)), "_ui_nakedwin_get_methods") != 0 ||
        _ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    inherited = *methods;
    creation->init_instance = nakedwin_init_instance;
    creation->create_instance = nakedwin_create_instance;
    methods->modify = nakedwin_modify;
    methods->inquire = nakedwin_inquire;
    methods->do_operation = nakedwin_do_operation;
    methods->set_callback = nakedwin_set_callback;
    methods->post_callback = nakedwin_post_callback;
    methods->destroy = nakedwin_destroy;
    methods->refresh_colors = nakedwin_refresh_colors;
    methods->resize = nakedwin_resize;
    methods->allow_event = nakedwin_allow_event;
    methods->get_size = nakedwin_get_size;
    methods->mousewheel = nakedwin_mousewheel;
    methods->get_nursery = GetNursery;
    methods->child_resized = ChildResized;
    methods->child_reposition = ChildReposition;
    methods->child_resize = ChildResize;
    methods->pre_reparent_child = PreReparentChild;
    methods->unrealize = nakedwin_unrealize;
    methods->write_trail_data = nakedwin_write_trail_data;
    methods->read_trail_data = nakedwin_read_trail_data;
    methods->draw_background = nakedwin_draw_background;
    methods->draw_foreground = nakedwin_draw_foreground;
    methods->child_overlap_notify = nakedwin_child_overlap_notify;
    return 0;
}
