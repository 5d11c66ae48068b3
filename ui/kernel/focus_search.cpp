// Focusable components and the pre-order searches of the focus order and of the areas.
#include "ui/kernel/focus_search.h"

#include "ui/events/hidden_env.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"

#include <cstring>

namespace {

// Decides which components may hold the keyboard focus and finds the next or previous one by
// walking the component tree in pre-order. Most entry points only choose flags for FocusSearch or
// AreaSearch; both go through Run, which fills one Search that Walk passes by reference down its
// recursion. In a focus walk each candidate is put to _ui_krn_is_focusable, so a change to that
// test changes those searches too. A search that finds nothing gives the null handle; wrapping
// round is left to the caller.
constexpr ui_hidden_name kRevertFocusSwitch = ui_hide("UI_REVERT_FOCUS");
constexpr int kLastFocusableClass = 36;

// A negative id is caught before masking, because the mask could turn it into a plausible class
// index.
int ClassOfKey(DBHandle component) {
    const int id = _ui_krn_get_class_id(component);
    return id < 0 ? -1 : id & UI_CLASS_ID_MASK;
}

// A missing attribute reads as 0. Where absence should mean yes, callers ask Has first, as
// ShownOrWithoutFlag does.
bool Flag(DBHandle component, int attribute) {
    return _ui_attr_int_or(component, attribute, 0) != 0;
}

bool Has(DBHandle component, int attribute) {
    return _ui_krn_has_attr(component, attribute) == 1;
}

bool ShownOrWithoutFlag(DBHandle component) {
    return !Has(component, uiattr::kVisible) || Flag(component, uiattr::kVisible);
}

int Count(DBHandle component, int attribute) {
    return Has(component, attribute) ? _ui_attr_count(component, attribute) : 0;
}

// The default is false, so a class within the index range counts as possibly focusable until it is
// listed here.
bool NeverFocusable(int class_index) {
    switch (class_index) {
    case UI_CLASS_DIALOG:
    case UI_CLASS_FLYOUT_BUTTON:
    case UI_CLASS_GIF_WINDOW:
    case UI_CLASS_LABEL:
    case UI_CLASS_LAYOUT:
    case UI_CLASS_MENU_BAR:
    case UI_CLASS_MENU_PANE:
    case UI_CLASS_PHOLDER:
    case UI_CLASS_PROGRESS_BAR:
    case UI_CLASS_SASH:
    case UI_CLASS_SCROLLED_LAYOUT:
    case UI_CLASS_SEPARATOR:
    case UI_CLASS_SHADOW:
    case UI_CLASS_THUMB_WHEEL:
    case UI_CLASS_TOOL_BAR:
        return true;
    default:
        return false;
    }
}

bool OpensMenu(DBHandle button) {
    return db_key_is_valid(DBHandle(uint32_t(_ui_attr_int_or(button, uiattr::k_ChildMenuID, 0))));
}

// An insensitive component passes only as a cascade button with kAllowActivate set, a valid child
// menu and kCascadeSensitive equal to 1. A sensitive cascade button needs just one of
// kAllowActivate or a valid menu, and other sensitive classes pass outright.
bool SensitiveEnough(DBHandle component, int class_index) {
    const bool cascade = class_index == UI_CLASS_CASCADE_BUTTON;
    if (Has(component, uiattr::kSensitive) && !Flag(component, uiattr::kSensitive)) {
        return cascade && Flag(component, uiattr::kAllowActivate) && OpensMenu(component) &&
               _ui_attr_retrieve_int(component, uiattr::kCascadeSensitive) == 1;
    }
    return !cascade || Flag(component, uiattr::kAllowActivate) || OpensMenu(component);
}

DBHandle PopupAncestor(DBHandle component) {
    return Has(component, uiattr::k_PopupAncestor)
               ? DBHandle(uint32_t(_ui_attr_retrieve_int(component, uiattr::k_PopupAncestor)))
               : DBHandle(0);
}

// Both values mean no popup: 0 stands for a missing attribute, and the stored handle may itself be
// the null handle.
bool HasPopupAncestor(DBHandle component) {
    const DBHandle popup = PopupAncestor(component);
    return popup != 0 && popup != DB_NULL_HANDLE;
}

// K lies at least partly inside A.
bool Overlaps(DBHandle k, DBHandle a) {
    const int32_t x = _ui_attr_retrieve_int(k, uiattr::k_X);
    const int32_t y = _ui_attr_retrieve_int(k, uiattr::k_Y);
    const int32_t width = _ui_attr_retrieve_int(k, uiattr::k_Width);
    const int32_t height = _ui_attr_retrieve_int(k, uiattr::k_Height);
    const int32_t outer_width = _ui_attr_retrieve_int(a, uiattr::k_Width);
    const int32_t outer_height = _ui_attr_retrieve_int(a, uiattr::k_Height);
    // The position of k is compared with the size of a alone, so it counts from a's origin.
    // Touching edges are not an overlap: x = -50 with width 50 sums to 0 and fails, while width 51
    // leaves one column inside and passes.
    return x != UI_UNPLACED && y != UI_UNPLACED && outer_width > 0 && outer_height > 0 && width > 0 &&
           height > 0 && x < outer_width && x + width > 0 && y < outer_height && y + height > 0;
}

// -1 to go on, else the answer the ancestor gives.
int AncestorVerdict(DBHandle a, DBHandle k) {
    // Here k is the child of a that the climb came through, not necessarily the component first
    // asked about.
    const int class_index = ClassOfKey(a);
    switch (class_index) {
    case -1:
    case UI_CLASS_DESKTOP:
        return 0;
    case UI_CLASS_DIALOG:
        // A dialog settles the answer, so nothing above it is looked at.
        return 1;
    case UI_CLASS_DRAWING_AREA:
    case UI_CLASS_NAKED_WINDOW:
    case UI_CLASS_ZGL_WINDOW:
        if (HasPopupAncestor(k)) {
            return Overlaps(k, a) ? -1 : 0;
        }
        break;
    case UI_CLASS_MENU_PANE:
        // When this pane is the popup ancestor of k the answer is final either way: the pane must
        // be managed, and either handle gallery events or have a Layout as k.
        if (PopupAncestor(k) == a) {
            return (Flag(a, uiattr::kGalleryEventHandling) || ClassOfKey(k) == UI_CLASS_LAYOUT) &&
                           _ui_krn_is_managed(a) == 1
                       ? 1
                       : 0;
        }
        return -1;
    case UI_CLASS_SCROLLED_LAYOUT:
        return !ShownOrWithoutFlag(a) || _ui_attr_retrieve_int(k, uiattr::k_InstancePos) < 0 ? 0 : -1;
    case UI_CLASS_TOOL_BAR: {
        if (!ShownOrWithoutFlag(a)) {
            return 0;
        }
        const char* shown = Has(a, uiattr::kItemVisible)
                                ? static_cast<const char*>(_ui_attr_retrieve_ptr(a, uiattr::kItemVisible))
                                : nullptr;
        // The shown name restricts children only while it names an existing child. With "a" shown
        // and present, child "b" is refused; if no child "a" exists, the climb goes on for every
        // child.
        const bool names_child = shown != nullptr && db_subkey_by_name(a, shown) != DB_NULL_HANDLE;
        return names_child && std::strcmp(db_key_name(k), shown) != 0 ? 0 : -1;
    }
    default:
        break;
    }
    return ShownOrWithoutFlag(a) ? -1 : 0;
}

// The device record a component belongs to; the desktop is its own.
DBHandle RecordOf(DBHandle component) {
    return ClassOfKey(component) == UI_CLASS_DESKTOP ? component : _ui_krn_get_device_value(component);
}

bool HiddenForFocus(DBHandle component) {
    if (!ShownOrWithoutFlag(component)) {
        return true;
    }
    // A component that is its own device record is exempt from the placement test; others count as
    // hidden while either coordinate is unplaced.
    if (RecordOf(component) != component && (_ui_attr_retrieve_int(component, uiattr::k_X) == UI_UNPLACED ||
                                             _ui_attr_retrieve_int(component, uiattr::k_Y) == UI_UNPLACED)) {
        return true;
    }
    // The raw id is read because the virtual bit is tested beside the class index. A virtual
    // component is hidden while its real component has no k_ComponentFlags.
    const int id = _ui_krn_get_class_id(component);
    return id >= 0 && (id & UI_CLASS_VIRTUAL) != 0 &&
           !Has(_ui_krn_get_real_component(component), uiattr::k_ComponentFlags);
}

// Focus looks for focusable components within the wanted device record, Area for components that
// belong to a different record.
enum class Kind { Focus, Area };

// Run fills the first four fields by position, so their order matters.
struct Search {
    Kind kind;
    bool forward;
    DBHandle start;  // the null handle for none
    DBHandle wanted; // the device record
    bool passed_start = false;
    // A forward walk sets this once and stops; a backward walk overwrites it with each candidate
    // until it meets the start.
    DBHandle answer = DB_NULL_HANDLE;
    bool done = false;
};

bool Candidate(const Search& search, DBHandle component) {
    if (search.kind == Kind::Focus) {
        return RecordOf(component) == search.wanted && _ui_krn_is_focusable(component) == 1;
    }
    return RecordOf(component) != search.wanted;
}

// With focusable siblings A, B, C, D and start C, forward skips A and B, passes C and answers D;
// backward records A, then B, and stops at C with B. The start is never its own answer. A hidden
// component prunes its whole sub-tree, so a start inside one is never met: forward then finds
// nothing and backward gives the last candidate.
void Walk(Search& search, DBHandle component) {
    if (search.done || component == DB_NULL_HANDLE || HiddenForFocus(component)) {
        return;
    }
    if (component == search.start) {
        search.passed_start = true;
        if (!search.forward) {
            search.done = true;
            return;
        }
    } else if (Candidate(search, component)) {
        if (search.forward && (search.start == DB_NULL_HANDLE || search.passed_start)) {
            search.answer = component;
            search.done = true;
            return;
        }
        if (!search.forward) {
            search.answer = component;
        }
    }
    for (DBHandle child = db_first_subkey(component); child != DB_NULL_HANDLE && !search.done;
         child = db_next_subkey(component, child)) {
        Walk(search, child);
    }
}

DBHandle Run(Kind kind, bool forward, DBHandle from, bool from_record, DBHandle tree) {
    const DBHandle record = RecordOf(from);
    Search search{kind, forward, from_record ? record : from, from_record ? RecordOf(record) : record};
    // A start equal to the wanted record means searching from the device itself. Clearing it makes
    // the whole tree eligible, so forward gives the first candidate and backward the last.
    if (search.start == search.wanted) {
        search.start = DB_NULL_HANDLE;
    }
    Walk(search, tree);
    return search.answer;
}

DBHandle DeviceNamed(DBHandle device, int attribute) {
    const char* name =
        Has(device, attribute) ? static_cast<const char*>(_ui_attr_retrieve_ptr(device, attribute)) : nullptr;
    return name != nullptr && name[0] != '\0' ? _ui_krn_find_instance(device, name) : DB_NULL_HANDLE;
}

// The focus searches: the revert step may answer at once or give the component that the walk starts from.
DBHandle FocusSearch(DBHandle component, bool forward, bool from_record, bool revert) {
    DBHandle from = component;
    // The revert step runs only when the function returns 0, which is when the environment
    // variable is set.
    if (revert && _ui_krn_revert_focus_enabled() == 0) {
        const DBHandle device = RecordOf(component);
        const char* dialog_name =
            Has(device, uiattr::kRevertDialogFocus)
                ? static_cast<const char*>(_ui_attr_retrieve_ptr(device, uiattr::kRevertDialogFocus))
                : nullptr;
        const DBHandle dialog = dialog_name != nullptr && dialog_name[0] != '\0'
                                    ? _ui_krn_global_device_hash_find(dialog_name)
                                    : DB_NULL_HANDLE;
        const DBHandle reverted =
            DeviceNamed(RecordOf(dialog != DB_NULL_HANDLE ? dialog : component), uiattr::kRevertFocus);
        if (reverted != DB_NULL_HANDLE) {
            // The named component is returned whatever the direction, without a focusability test.
            return reverted;
        }
        if (dialog != DB_NULL_HANDLE) {
            // Only the starting point moves to the dialog; the tree walked is still that of the
            // component's top device.
            from = dialog;
        }
    }
    return Run(Kind::Focus, forward, from, from_record, _ui_krn_get_top_device(component));
}

// Area searches walk the real dialog of the component's device record.
DBHandle AreaSearch(DBHandle component, bool forward, bool from_record) {
    DBHandle tree = RecordOf(component);
    if (tree != DB_NULL_HANDLE && Flag(tree, uiattr::k_Virtual)) {
        // Only the root of the walk changes here; Run still compares records with the component's
        // own.
        tree = DBHandle(uint32_t(_ui_attr_retrieve_int(tree, uiattr::k_Parent)));
    }
    return Run(Kind::Area, forward, component, from_record, tree);
}

} // namespace

int _ui_krn_revert_focus_enabled() {
    // The environment is read once, on the first call, so later changes to it have no effect. The
    // result is 1 while the variable is absent.
    static const int enabled = _ui_getenv_hidden(kRevertFocusSwitch) == nullptr ? 1 : 0;
    return enabled;
}

// A component with a popup ancestor accepts input whatever its kKeyboardInput says, except for the
// three drawing classes. For the rest a missing attribute means yes.
int _ui_krn_accepts_keyboard_input(DBHandle component) {
    if (HasPopupAncestor(component)) {
        switch (ClassOfKey(component)) {
        case UI_CLASS_DRAWING_AREA:
        case UI_CLASS_NAKED_WINDOW:
        case UI_CLASS_ZGL_WINDOW:
            break;
        default:
            return 1;
        }
    }
    return !Has(component, uiattr::kKeyboardInput) || Flag(component, uiattr::kKeyboardInput) ? 1 : 0;
}

int _ui_krn_is_focusable(DBHandle component) {
    const int class_index = ClassOfKey(component);
    if (class_index < 1 || class_index > kLastFocusableClass || NeverFocusable(class_index)) {
        return 0;
    }
    // A tab control needs decoration and at least two names. Exactly one selectable name leaves
    // nothing to switch to, whereas a count of 0, also given for a missing attribute, passes.
    if (class_index == UI_CLASS_TAB &&
        (!Flag(component, uiattr::kDecorated) || Count(component, uiattr::kNames) < 2 ||
         Count(component, uiattr::kSelectableNames) == 1)) {
        return 0;
    }
    if (!SensitiveEnough(component, class_index)) {
        return 0;
    }
    if (Has(component, uiattr::kVisible) &&
        (!Flag(component, uiattr::kVisible) || _ui_krn_accepts_keyboard_input(component) == 0)) {
        return 0;
    }
    // k trails a by one level, since several verdicts depend on which child the climb came
    // through.
    DBHandle k = component;
    for (DBHandle a = db_parent_key(component); a != DB_NULL_HANDLE; k = a, a = db_parent_key(a)) {
        const int verdict = AncestorVerdict(a, k);
        if (verdict >= 0) {
            return verdict;
        }
    }
    // The climb ran out of parents before any ancestor gave a verdict, so the component is not
    // focusable.
    return 0;
}

// The search starts from the device record, whereas _ui_krn_get_focus_target_in_parent starts
// after the component itself.
DBHandle _ui_krn_get_focus_target(DBHandle component) {
    return FocusSearch(component, true, true, true);
}

DBHandle _ui_krn_get_focus_target_in_parent(DBHandle component) {
    return FocusSearch(component, true, false, true);
}

DBHandle _ui_krn_previous_focusable(DBHandle component) {
    return FocusSearch(component, false, false, true);
}

// The revert step is off here, so a RevertFocus name cannot replace the last candidate.
DBHandle _ui_krn_last_focusable(DBHandle component) {
    return FocusSearch(component, false, true, false);
}

namespace {

// A pre-order search by class alone: visibility and focusability are not consulted, and a match is
// returned before its own children are entered.
DBHandle FirstStdButton(DBHandle key) {
    for (DBHandle child = db_first_subkey(key); child != DB_NULL_HANDLE; child = db_next_subkey(key, child)) {
        if (ClassOfKey(child) == UI_CLASS_STD_BUTTON) {
            return child;
        }
        if (const DBHandle found = FirstStdButton(child); found != DB_NULL_HANDLE) {
            return found;
        }
    }
    return DB_NULL_HANDLE;
}

} // namespace

DBHandle _ui_krn_first_focusable(DBHandle component) {
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0) {
        return DB_NULL_HANDLE;
    }
    const DBHandle device = _ui_krn_get_device_value(component);
    return device != DB_NULL_HANDLE ? FirstStdButton(device) : DB_NULL_HANDLE;
}

int _ui_krn_focus_follows_pointer(DBHandle component) {
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0 ||
        !Has(component, uiattr::k_FocusFollowsPointer)) {
        return 0;
    }
    // The stored integer is returned as it is, not reduced to 0 or 1.
    return _ui_attr_retrieve_int(component, uiattr::k_FocusFollowsPointer);
}

DBHandle _ui_krn_next_area_component(DBHandle component) {
    return AreaSearch(component, true, false);
}

// Starting from the record rather than the component lets areas that precede the component in the
// tree be found as well.
DBHandle _ui_krn_next_area_component_from_device(DBHandle component) {
    return AreaSearch(component, true, true);
}

DBHandle _ui_krn_previous_area_component(DBHandle component) {
    return AreaSearch(component, false, false);
}

DBHandle _ui_krn_previous_area_component_from_device(DBHandle component) {
    return AreaSearch(component, false, true);
}
