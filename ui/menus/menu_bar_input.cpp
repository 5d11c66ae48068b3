// The menu bar's interaction: selecting a title, posting its pane under it within the work area,
// closing with the focus given back, the pointer sliding between titles and into the pane, the
// keyboard browsing that Alt starts, and the titles' mnemonics.
#include "ui/menus/detail/menu_bar.h"

#include "platform/win/types.h"
#include "ui/events/desktop_services.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/global_flags.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_actions.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/menus/detail/push_button.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <string>
#include <vector>

namespace menu_bar {
namespace {

enum : int32_t {
    kMenuItemSelectOp = 2014,
    kMenuItemActivateOp = 2015,
    kMenuItemKeyOp = 2016,
    kMenuPointerTrackOp = 2023,
    kMenuCloseOp = 2025,
    kMenuFindMnemonicOp = 2196,
    kGetScreenRectOp = 2268,
};
enum : uint32_t { kKeyEscape = 1, kKeyLeft = 4, kKeyRight = 5, kKeyUp = 6, kKeyDown = 7, kKeyReturn = 13 };
constexpr uint32_t kAltAlone = 0x4000000;

// The module's state, on the main thread only: the bar whose event filter watches the pointer and the
// keys while it is in menu mode, and whether a pane of it is being posted (the pane's grab is then
// no loss of the bar's).
struct ModuleState {
    DBHandle filtering = DB_NULL_HANDLE;
    bool posting = false;
    // A context menu shown over the open menus: while it is up, the pointer and keys are its own.
    DBHandle context = DB_NULL_HANDLE;
};
ModuleState state;

int Int(DBHandle bar, int attribute) {
    return _ui_attr_retrieve_int(bar, attribute);
}

void Set(DBHandle component, int attribute, intptr_t value) {
    _ui_attr_modify(component, attribute, value, 0);
}

const char* Path(DBHandle component) {
    return _ui_msg_component_path(component);
}

bool Valid(DBHandle component) {
    return component != DB_NULL_HANDLE && db_key_is_valid(component) != 0;
}

std::string SelectedName(DBHandle bar) {
    const std::vector<std::string> selected = Strings(bar, uiattr::k_SelectedNames);
    return selected.empty() ? std::string() : selected[0];
}

int CurrentIndex(DBHandle bar) {
    const std::string name = SelectedName(bar);
    const std::vector<std::string> items = ItemList(bar);
    const auto at = std::find(items.begin(), items.end(), name);
    return name.empty() || at == items.end() ? -1 : int(at - items.begin());
}

DBHandle PaneOf(DBHandle bar, const std::string& name) {
    return name.empty() ? DB_NULL_HANDLE : _ui_krn_find_menu(bar, name.c_str());
}

bool Managed(DBHandle component) {
    return Valid(component) && _ui_krn_is_managed(component) == 1;
}

DBHandle PostedPane(DBHandle bar) {
    if (Int(bar, uiattr::k_Shown) == 0) {
        return DB_NULL_HANDLE;
    }
    const DBHandle pane = PaneOf(bar, SelectedName(bar));
    return Managed(pane) ? pane : DB_NULL_HANDLE;
}

int Unhighlight(DBHandle pane) {
    int accepted = 0;
    return pane == DB_NULL_HANDLE ? -1 : _ui_krn_do_operation_v(pane, kMenuItemSelectOp, 0, &accepted, -1, -1, 0);
}

void HighlightFirst(DBHandle bar) {
    if (const DBHandle pane = PostedPane(bar); pane != DB_NULL_HANDLE && Int(pane, uiattr::k_MenuSelection) < 0) {
        int answer = 0;
        _ui_krn_do_operation_v(pane, kMenuItemKeyOp, int(ui_key_code(0, kKeyDown)), &answer);
    }
}

int EventFilter(const uiEvent* event, void*);

void StartFiltering(DBHandle bar) {
    if (state.filtering == bar) {
        return;
    }
    if (state.filtering != DB_NULL_HANDLE) {
        _uint_event_filter_pop(EventFilter, nullptr);
    }
    state.filtering = bar;
    _uint_event_filter_push(EventFilter, nullptr);
}

void StopFiltering(DBHandle bar) {
    if (state.filtering == bar) {
        _uint_event_filter_pop(EventFilter, nullptr);
        state.filtering = DB_NULL_HANDLE;
    }
}

// While a pane is posted the bar's main view holds the pointer, without the pane (or a sub-menu that
// took it) being told of a loss: the bar tracks the pointer into the open menus itself.
void HoldPointer(DBHandle bar) {
    uiView* main = MainView(bar);
    if (main != nullptr && _ui_view_get_grab() != main) {
        _ui_view_set_grab_view(main);
        _ui_view_capture_pointer(main, 1);
    }
}

// The keyboard focus, and the grab unless a posted pane holds it.
void Hold(DBHandle bar) {
    if (PostedPane(bar) != DB_NULL_HANDLE) {
        if (uiView* main = MainView(bar); main != nullptr) {
            _ui_view_set_focus(main);
        }
        HoldPointer(bar);
        return;
    }
    TakeFocus(bar);
}

void GiveFocusBack(DBHandle bar) {
    const auto kept = DBHandle(uint32_t(Int(bar, uiattr::k_FocusItem)));
    Set(bar, uiattr::k_FocusItem, intptr_t(DB_NULL_HANDLE));
    StopFiltering(bar);
    ReleaseGrab(bar);
    const DBHandle dialog = _ui_krn_get_dialog_parent(bar);
    DBHandle target = DB_NULL_HANDLE;
    if (Valid(kept) && kept != bar && _ui_krn_is_focusable(kept) == 1) {
        target = kept;
    } else if (dialog != DB_NULL_HANDLE && MainView(bar) != nullptr && _ui_view_get_focus() == MainView(bar)) {
        target = _ui_krn_get_focus_target(dialog);
    }
    if (Valid(target) && target != bar) {
        _ui_krn_set_focus(target);
    }
    if (dialog != DB_NULL_HANDLE) {
        Set(dialog, uiattr::k_DisplayFlags, Int(dialog, uiattr::k_DisplayFlags) & ~0x3);
    }
}

// The close step: the pane closed through the emptied selection, CLOSE (and EXIT under the global
// input flag), _Shown back on.
void CloseSelection(DBHandle bar) {
    if (!SelectedName(bar).empty()) {
        _ui_krn_class_modify(bar, uiattr::k_SelectedNames, 0, nullptr, 0);
        _ui_krn_callback(bar, UI_CLOSE_ACTION);
        if (ui_global_flag_b_get() != 0) {
            _ui_krn_callback(bar, UI_EXIT_ACTION);
        }
    }
    Set(bar, uiattr::k_Shown, 1);
}

// An entry of the pane is about to act: the bar tells of its closing first and gives the focus back.
void CloseBeforeEntry(DBHandle bar) {
    _ui_krn_callback(bar, UI_CLOSE_ACTION);
    GiveFocusBack(bar);
}

bool Inside(const ui_krn_rect& rect, int x, int y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// The point lies in one of the open menus.
bool InOpenMenu(int x, int y) {
    const DBHandle* menus = nullptr;
    const int count = _ui_get_active_menus(&menus);
    for (int i = 0; i < count; ++i) {
        ui_krn_rect rect{0, 0, 0, 0};
        if (Managed(menus[i]) && _ui_krn_do_operation_v(menus[i], kGetScreenRectOp, &rect) == 0 &&
            Inside(rect, x, y)) {
            return true;
        }
    }
    return false;
}

// A release given to the posted pane; true when the point was inside it.
bool ReleaseInPane(DBHandle bar, int x, int y) {
    const DBHandle pane = PostedPane(bar);
    if (pane == DB_NULL_HANDLE) {
        return false;
    }
    if (Int(bar, uiattr::k_ValueChanged) == 2) {
        // The release of the click that opened the pane picks nothing.
        Set(bar, uiattr::k_ValueChanged, 0);
        return true;
    }
    int inside = 0;
    int over = 0;
    _ui_krn_do_operation_v(pane, kMenuPointerTrackOp, x, y, &inside, &over, 0);
    if (inside == 0 && !InOpenMenu(x, y)) {
        return false;
    }
    const int highlighted = Int(pane, uiattr::k_MenuSelection);
    if (highlighted < 0) {
        return true;
    }
    if (over != 0) {
        // A cascade item: its sub-menu opens, the menus stay.
        _ui_krn_do_operation_v(pane, kMenuItemActivateOp, 1);
        return true;
    }
    // An entry is chosen: the bar tells of its closing and the focus goes back, the entry acts, and
    // closing the bar's pane closes the menus above it first.
    CloseBeforeEntry(bar);
    _ui_krn_do_operation_v(pane, kMenuItemActivateOp, 0);
    CloseSelection(bar);
    return true;
}

// A Shadow that holds the pointer is picking over the open menus (point help): it gets the pointer.
bool ShadowHoldsPointer() {
    const uiView* holder = _ui_view_get_grab();
    return holder != nullptr && Valid(holder->component) &&
           (_ui_krn_get_class_id(holder->component) & UI_CLASS_ID_MASK) == UI_CLASS_SHADOW;
}

int EventFilter(const uiEvent* event, void*) {
    const DBHandle bar = state.filtering;
    if (!Valid(bar) || SelectedName(bar).empty()) {
        return 1;
    }
    if (event->type != UI_EVENT_KEY_PRESS && ShadowHoldsPointer()) {
        return 1;
    }
    if (Valid(state.context) && _ui_krn_is_managed(state.context) == 1) {
        return 1;
    }
    if (event->type == UI_EVENT_KEY_PRESS) {
        if (event->key == 0 || event->key == kAltAlone) {
            return 1;
        }
        return KeyPress(bar, event->key) != 0 ? 0 : 1;
    }
    const bool pointer = event->type == UI_EVENT_MOTION || event->type == UI_EVENT_BUTTON1_MOTION ||
                         event->type == UI_EVENT_BUTTON1_PRESS || event->type == UI_EVENT_BUTTON1_RELEASE ||
                         event->type == UI_EVENT_BUTTON2_PRESS || event->type == UI_EVENT_BUTTON3_PRESS;
    if (!pointer || PostedPane(bar) == DB_NULL_HANDLE) {
        // Without a posted pane the bar's main view holds the grab and sees the pointer itself.
        return 1;
    }
    int x = 0;
    int y = 0;
    ScreenPoint(&x, &y);
    const bool in_menu = InOpenMenu(x, y);
    const int item = in_menu ? -1 : ItemAtScreen(bar, x, y);
    // The bar tracks the pointer into its pane itself: no pointer event reaches the pane's views.
    int inside = 0;
    int over = 0;
    const DBHandle pane = PostedPane(bar);
    switch (event->type) {
    case UI_EVENT_MOTION:
    case UI_EVENT_BUTTON1_MOTION:
        if (item >= 0 && item != CurrentIndex(bar)) {
            SelectItem(bar, item);
        } else {
            _ui_krn_do_operation_v(pane, kMenuPointerTrackOp, x, y, &inside, &over, 0);
        }
        break;
    case UI_EVENT_BUTTON1_PRESS:
        if (in_menu) {
            _ui_krn_do_operation_v(pane, kMenuPointerTrackOp, x, y, &inside, &over, 1);
        } else if (item < 0 && Int(bar, uiattr::kReplayDismissEvent) != 0) {
            // The click that closes the menus goes on to the window under the pointer.
            CloseBar(bar);
            return 1;
        } else {
            MainPress(bar, x, y);
        }
        break;
    case UI_EVENT_BUTTON1_RELEASE:
        // The window layer does not see this release: its press is over for it too.
        _ui_view_set_pressed(nullptr, 0);
        _ui_view_set_current_button(0);
        MainRelease(bar, x, y);
        break;
    case UI_EVENT_BUTTON3_PRESS:
        RightPress(bar, x, y);
        break;
    case UI_EVENT_BUTTON2_PRESS:
        // Wherever it lands, a middle press ends the menus; the press goes on to the window under the
        // pointer when the bar replays dismissing presses.
        OtherPress(bar, x, y);
        return Int(bar, uiattr::kReplayDismissEvent) != 0 ? 1 : 0;
    default:
        break;
    }
    if (Valid(state.context) && _ui_krn_is_managed(state.context) == 1) {
        return 0;
    }
    if (Valid(bar) && PostedPane(bar) != DB_NULL_HANDLE) {
        HoldPointer(bar);
    }
    return 0;
}

// The title after (step 1) or before (-1) the current one, skipping those that cannot be selected; the
// current one when a full cycle finds none.
int Walk(DBHandle bar, int from, int step) {
    const std::vector<std::string> items = ItemList(bar);
    const int count = int(items.size());
    for (int n = 1; n <= count; ++n) {
        const int at = ((from + step * n) % count + count) % count;
        if (Selectable(bar, items[size_t(at)])) {
            return at;
        }
    }
    return from;
}

uint32_t Upper(uint32_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The title whose mnemonic is the character, searching after the current one; -1 for none. `several`
// tells whether another title has the same letter.
int FindMnemonic(DBHandle bar, uint32_t character, bool* several) {
    const auto* labels = static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(bar, uiattr::kLabels));
    const int count = labels != nullptr ? _ui_attr_count(bar, uiattr::kLabels) : 0;
    const int current = CurrentIndex(bar);
    const uint32_t wanted = Upper(character);
    int found = -1;
    *several = false;
    for (int n = 1; n <= count; ++n) {
        const int at = (current + n + count) % count;
        if (push_button::Mnemonic(labels[at]) != wanted || wanted == 0) {
            continue;
        }
        if (found < 0) {
            found = at;
        } else if (at != found) {
            *several = true;
        }
    }
    return found;
}

uint32_t CharacterOf(uint32_t key) {
    const uint32_t character = key & 0xFFFF;
    return character != 0 ? character : ui_key_value(key);
}

bool InputAllowed(DBHandle bar) {
    return _ui_comp_can_get_input(bar) == 1 && Int(bar, uiattr::kSensitive) != 0 &&
           _ui_krn_is_managed(bar) == 1;
}

// The pane placed under the title, or above it, or beside it, within the work area; 0 or -1.
int Post(DBHandle bar, const std::string& name) {
    const DBHandle pane = PaneOf(bar, name);
    if (pane == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Could not find MenuPane - %s", "menubar_post_modify", name.c_str());
        return -1;
    }
    if (MainView(bar) == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to inquire class_parts for menubar: %s", "menubar_post_modify",
                      Path(bar));
        return -1;
    }
    // Another title's pane, or a menu of someone else, closes first.
    for (const std::string& other : ItemList(bar)) {
        const DBHandle other_pane = other != name ? PaneOf(bar, other) : DB_NULL_HANDLE;
        if (Managed(other_pane)) {
            _ui_krn_do_operation_v(other_pane, kMenuCloseOp);
        }
    }
    if (!Managed(pane) && _ui_active_menu_top() != DB_NULL_HANDLE) {
        _ui_krn_dismiss_menu_chain(pane, DB_NULL_HANDLE);
    }
    const int index = CurrentIndex(bar);
    ui_krn_rect item{0, 0, 0, 0};
    ItemScreenRect(bar, index, &item);
    ui_monitor_rect monitor{};
    ui_monitor_rect area{};
    const ui_monitor_rect at{item.x, item.y, item.width, item.height};
    _ui_get_comp_screen_rect(DB_NULL_HANDLE, &at, &monitor, &area, nullptr, nullptr);
    Set(pane, uiattr::k_MaxHeight, _ui_get_display_type() == UI_DISPLAY_NONE ? 0 : area.height);
    if (_ui_krn_class_modify(pane, uiattr::k_Parent, intptr_t(bar), 0) != 0) {
        return -1;
    }
    if (!Managed(pane)) {
        // Measured at the height the work area now allows.
        ui_krn_size size{0, 0};
        ui_krn_size minimum{0, 0};
        menu_pane::GetComponentSize(pane, &size, &minimum, 0, 0);
        Set(pane, uiattr::k_Width, size.width);
        Set(pane, uiattr::k_Height, size.height);
    }
    const int w = Int(pane, uiattr::k_Width);
    const int h = Int(pane, uiattr::k_Height);
    if (Managed(pane) || w <= 0 || h <= 0) {
        Unhighlight(pane);
        return 0;
    }
    const bool right_aligned = _ui_get_menu_drop_alignment() == 1;
    int x = item.x + (right_aligned ? item.width - w : 0);
    int y = item.y + item.height;
    const int top = area.y;
    const int bottom = area.y + area.height;
    if (area.height > 0 && y + h > bottom) {
        if (item.y - h >= top) {
            y = item.y - h;
            if (Int(pane, uiattr::k_Resizing) != 0) {
                Set(pane, uiattr::k_Resizing, 2);
            }
        } else {
            y = h > area.height ? top : bottom - h;
            if (Int(pane, uiattr::k_Resizing) != 0) {
                const bool left_fits = item.x - w >= area.x;
                const bool right_fits = item.x + item.width + w <= area.x + area.width;
                int code = Int(pane, uiattr::k_Resizing);
                if (right_aligned ? left_fits : !right_fits && left_fits) {
                    x = item.x - w;
                    code = 4;
                } else if (right_fits) {
                    x = item.x + item.width;
                    code = 6;
                }
                Set(pane, uiattr::k_Resizing, code);
            }
        }
    }
    plat::win::Point mouse{0, 0};
    _ui_get_mouse_position(&mouse);
    Set(bar, uiattr::k_ValueChanged, Inside(ui_krn_rect{x, y, w, h}, int(mouse.x), int(mouse.y)) ? 1 : 0);
    if (area.width > 0 && area.height > 0) {
        x = x < area.x ? area.x : x + w >= area.x + area.width ? area.x + area.width - w : x;
        y = y < area.y ? area.y : y + h >= area.y + area.height ? area.y + area.height - h : y;
    }
    // The bar keeps the keyboard and its dialog stays the active window: the pane does not take the
    // focus while it is posted from the bar.
    const int auto_focus = Int(pane, uiattr::kAutoFocus);
    Set(pane, uiattr::kAutoFocus, 0);
    state.posting = true;
    const int placed = _ui_krn_resize(pane, x, y, w, h);
    state.posting = false;
    Set(pane, uiattr::kAutoFocus, auto_focus);
    if (placed != 0) {
        return -1;
    }
    Set(bar, uiattr::kAllowMouseWheel, 1);
    Set(pane, uiattr::k_Resizing, 8);
    Unhighlight(pane);
    return 0;
}

} // namespace

int SelectItem(DBHandle bar, int index) {
    const std::vector<std::string> items = ItemList(bar);
    if (index < 0 || index >= int(items.size())) {
        return -1;
    }
    const std::string& name = items[size_t(index)];
    Set(bar, uiattr::k_LastEnteredItemId, index);
    if (SelectedName(bar) == name) {
        if (Int(bar, uiattr::k_Shown) != 0 || ValidateSelectionOf(bar, name) != 0) {
            return Unhighlight(PaneOf(bar, name)) == -1 ? -1 : 0;
        }
        Set(bar, uiattr::k_Shown, 1);
    } else {
        Set(bar, uiattr::k_ValueChanged, 0);
        if (ValidateSelectionOf(bar, name) != 0) {
            return -1;
        }
    }
    StoreStrings(bar, uiattr::k_SelectedNames, {name});
    // The line names this title even when it is written after a slide to another one.
    const char* const selected[] = {name.c_str()};
    _ui_krn_menu_callback(bar, UI_SELECT_ACTION, selected, 1);
    Repaint(bar);
    return SelectionChanged(bar);
}

int SelectionChanged(DBHandle bar) {
    const std::string name = SelectedName(bar);
    if (name.empty()) {
        Set(bar, uiattr::kAllowMouseWheel, 0);
        GiveFocusBack(bar);
        Set(bar, uiattr::k_Shown, 1);
        Repaint(bar);
        return 0;
    }
    DBHandle focus = _ui_krn_get_focus(bar);
    if (!Valid(focus) || focus == _ui_krn_get_dialog_parent(bar)) {
        focus = _ui_get_focus_component();
    }
    if (Valid(focus) && focus != bar && focus != _ui_krn_get_dialog_parent(bar) && DBHandle(uint32_t(Int(bar, uiattr::k_FocusItem))) == DB_NULL_HANDLE) {
        Set(bar, uiattr::k_FocusItem, intptr_t(focus));
    }
    StartFiltering(bar);
    int status = 0;
    if (Int(bar, uiattr::k_Shown) != 0) {
        status = Post(bar, name);
    }
    Hold(bar);
    return status;
}

int CloseBar(DBHandle bar) {
    GiveFocusBack(bar);
    CloseSelection(bar);
    return 0;
}

int Accelerator(DBHandle bar) {
    if (!InputAllowed(bar)) {
        return 0;
    }
    if (!SelectedName(bar).empty()) {
        return CloseBar(bar);
    }
    if (ItemList(bar).empty()) {
        return 0;
    }
    Set(bar, uiattr::k_Shown, 0);
    if (_ui_active_menu_top() != DB_NULL_HANDLE) {
        _ui_krn_dismiss_active_menus(DB_NULL_HANDLE);
    }
    SelectItem(bar, 0);
    TakeFocus(bar);
    return 1;
}

int Mnemonic(DBHandle bar, uint32_t key) {
    if (!InputAllowed(bar) || PostedPane(bar) != DB_NULL_HANDLE) {
        return 0;
    }
    bool several = false;
    const int found = FindMnemonic(bar, CharacterOf(key), &several);
    if (found < 0) {
        return 0;
    }
    const bool shown = !several;
    Set(bar, uiattr::k_Shown, shown ? 1 : 0);
    if (shown) {
        Set(bar, k_MenuBarAnimated, 0);
    }
    SelectItem(bar, found);
    if (shown) {
        HighlightFirst(bar);
    }
    Hold(bar);
    return 1;
}

int KeyPress(DBHandle bar, uint32_t key) {
    if (key == 0) {
        return 0;
    }
    const int taken = Keyboard(bar, key);
    if (taken == 0) {
        _ui_dispatch_key(bar, key);
    }
    return 1;
}

int Keyboard(DBHandle bar, uint32_t key) {
    static const char* const kName = "_ui_menubar_keyboard_CB";
    const int current = CurrentIndex(bar);
    if (current < 0) {
        return 1;
    }
    // Alt alone comes back as the bar's accelerator when it is released.
    if (key == kAltAlone) {
        return 1;
    }
    const uint32_t kind = ui_key_value(key);
    const bool arrow_or_control = kind == kKeyEscape || kind == kKeyLeft || kind == kKeyRight || kind == kKeyUp ||
                                  kind == kKeyDown || kind == kKeyReturn;
    const bool shown = Int(bar, uiattr::k_Shown) != 0;
    bool passed_back = !shown;
    bool found_mnemonic = false;
    if (shown) {
        const std::string name = SelectedName(bar);
        const DBHandle pane = PaneOf(bar, name);
        if (pane == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Could not find MenuPane: %s, in MenuBar: %s", kName, name.c_str(),
                          Path(bar));
            return 0;
        }
        if (!Managed(pane)) {
            passed_back = kind == kKeyEscape || kind == kKeyLeft || kind == kKeyRight;
            if (!passed_back) {
                return 1;
            }
        } else {
            int found = 0;
            int container = 0;
            int several = 0;
            if (!arrow_or_control &&
                _ui_krn_do_operation_v(pane, kMenuFindMnemonicOp, int(key), &found, &container, &several) == 0 &&
                found != 0 && container == 0 && several == 0) {
                found_mnemonic = true;
                CloseBeforeEntry(bar);
            }
            int answer = 0;
            if (_ui_krn_do_operation_v(pane, kMenuItemKeyOp, int(key), &answer) == -1) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - error occurred in %s : %s", kName, "menubar_key_activate",
                              Path(pane));
            }
            if (found_mnemonic) {
                CloseSelection(bar);
                return 1;
            }
            passed_back = answer == 1;
        }
    }
    if (!passed_back) {
        return 1;
    }
    switch (kind) {
    case kKeyEscape:
        if (shown) {
            Set(bar, uiattr::k_Shown, 0);
            const std::string name = SelectedName(bar);
            const char* list[] = {name.c_str()};
            _ui_krn_class_modify(bar, uiattr::k_SelectedNames, 1, list, 0);
            Repaint(bar);
            Hold(bar);
        } else {
            CloseBar(bar);
        }
        return 1;
    case kKeyLeft:
    case kKeyRight: {
        const int next = Walk(bar, current, kind == kKeyLeft ? -1 : 1);
        if (shown) {
            Set(bar, k_MenuBarAnimated, 0);
        }
        SelectItem(bar, next);
        if (shown) {
            HighlightFirst(bar);
        }
        return 1;
    }
    case kKeyUp:
    case kKeyDown:
        if (!shown) {
            Set(bar, k_MenuBarAnimated, 0);
            SelectItem(bar, current);
            HighlightFirst(bar);
        }
        return 1;
    case kKeyReturn:
        if (shown) {
            const DBHandle pane = PostedPane(bar);
            CloseBeforeEntry(bar);
            if (pane != DB_NULL_HANDLE) {
                _ui_krn_do_operation_v(pane, kMenuItemActivateOp, 0);
            }
            CloseSelection(bar);
        } else {
            Set(bar, k_MenuBarAnimated, 0);
            SelectItem(bar, current);
        }
        return 1;
    default:
        break;
    }
    const uint32_t character = CharacterOf(key);
    // With the pane open a character it passed back goes on.
    if (character == 0 || shown) {
        return 0;
    }
    bool several = false;
    const int found = FindMnemonic(bar, character, &several);
    if (found < 0) {
        return 1;
    }
    const bool open = found == current ? several : !several;
    Set(bar, uiattr::k_Shown, open ? 1 : 0);
    if (open) {
        Set(bar, k_MenuBarAnimated, 0);
    }
    SelectItem(bar, found);
    if (several) {
        HighlightFirst(bar);
    }
    return 1;
}

void PressItem(DBHandle bar, int index) {
    Set(bar, uiattr::k_LastEnteredItemId, index);
    Set(bar, uiattr::k_DragItemIndex, index);
    RepaintItem(bar, index);
    if (!SelectedName(bar).empty()) {
        MainPress(bar, 0, 0);
        return;
    }
    SelectItem(bar, index);
    Hold(bar);
}

void MainPress(DBHandle bar, int x, int y) {
    const int item = ItemAtScreen(bar, x, y);
    Set(bar, uiattr::k_LastEnteredItemId, item);
    Set(bar, uiattr::k_DragItemIndex, item);
    if (SelectedName(bar).empty()) {
        return;
    }
    if (item < 0) {
        CloseBar(bar);
        return;
    }
    // A press on a title while browsing opens it.
    if (Int(bar, uiattr::k_Shown) == 0 && item == CurrentIndex(bar)) {
        SelectItem(bar, item);
    } else {
        Set(bar, uiattr::k_Shown, 1);
        SelectItem(bar, item);
    }
    Hold(bar);
}

void MainMotion(DBHandle bar, int x, int y) {
    if (SelectedName(bar).empty() || Int(bar, uiattr::k_Shown) == 0) {
        return;
    }
    const int item = ItemAtScreen(bar, x, y);
    if (item >= 0 && item != CurrentIndex(bar)) {
        SelectItem(bar, item);
    }
}

void MainRelease(DBHandle bar, int x, int y) {
    if (Int(bar, uiattr::k_ValueChanged) == 1) {
        Set(bar, uiattr::k_ValueChanged, 2);
    }
    if (SelectedName(bar).empty()) {
        return;
    }
    if (ReleaseInPane(bar, x, y)) {
        return;
    }
    if (Int(bar, uiattr::k_ValueChanged) == 2) {
        Set(bar, uiattr::k_ValueChanged, 0);
    }
    if (ItemAtScreen(bar, x, y) < 0) {
        CloseBar(bar);
    }
}

void OtherPress(DBHandle bar, int, int) {
    if (!SelectedName(bar).empty()) {
        CloseBar(bar);
    }
}

namespace {

int ContextClosed(void* data, void* menu_word) {
    const auto bar = DBHandle(uintptr_t(data));
    const auto menu = DBHandle(uintptr_t(menu_word));
    _ui_krn_class_remove_action(menu, UI_CLOSE_ACTION, reinterpret_cast<void*>(ContextClosed), data, menu_word);
    if (state.context == menu) {
        state.context = DB_NULL_HANDLE;
    }
    if (!Valid(bar) || SelectedName(bar).empty()) {
        return 0;
    }
    // An entry of the context menu that was chosen acts next: the bar's menus go first.
    if (_ui_krn_actions_pending() != 0) {
        CloseSelection(bar);
    } else {
        StartFiltering(bar);
        Hold(bar);
    }
    return 0;
}

// The context menu of what lies under a right press in the open menus: a cascading component
// without a menu (or whose menu is its context menu) shows its parent's; any other shows its own.
void ShowContextMenu(DBHandle bar, int x, int y) {
    DBHandle component = _ui_view_component_at_screen_point(x, y);
    if (!Valid(component)) {
        return;
    }
    const auto child = _ui_krn_has_attr(component, uiattr::k_ChildMenuID) == 1
                           ? DBHandle(uint32_t(Int(component, uiattr::k_ChildMenuID)))
                           : DB_NULL_HANDLE;
    if (_ui_krn_has_attr(component, uiattr::k_ChildMenuID) == 1 &&
        (child == DB_NULL_HANDLE || child == _ui_krn_get_popup_menu(component))) {
        const DBHandle parent = _ui_krn_logical_parent(component);
        component = Valid(parent) ? parent : component;
    }
    DBHandle shown = DB_NULL_HANDLE;
    if (_ui_krn_popup_menu(component, DB_NULL_HANDLE, &shown) != 0 || !Valid(shown)) {
        return;
    }
    state.context = shown;
    void* word = reinterpret_cast<void*>(uintptr_t(shown));
    _ui_krn_class_add_action_callback(shown, UI_CLOSE_ACTION, reinterpret_cast<void*>(ContextClosed),
                                      reinterpret_cast<void*>(uintptr_t(bar)), word);
}

} // namespace

void RightPress(DBHandle bar, int x, int y) {
    const int item = ItemAtScreen(bar, x, y);
    Set(bar, uiattr::k_LastEnteredItemId, item);
    if (SelectedName(bar).empty()) {
        _ui_krn_popup_menu_default(bar, nullptr);
        return;
    }
    const DBHandle pane = PostedPane(bar);
    int inside = 0;
    int over = 0;
    if (pane != DB_NULL_HANDLE) {
        _ui_krn_do_operation_v(pane, kMenuPointerTrackOp, x, y, &inside, &over, 1);
    }
    if (inside != 0 || InOpenMenu(x, y) || item >= 0) {
        ShowContextMenu(bar, x, y);
        return;
    }
    CloseBar(bar);
}

void GrabLost(DBHandle bar) {
    if (state.posting || PostedPane(bar) != DB_NULL_HANDLE || SelectedName(bar).empty()) {
        return;
    }
    CloseBar(bar);
}

int MouseWheel(DBHandle bar, intptr_t word1, intptr_t word2, intptr_t flags, intptr_t count) {
    const DBHandle pane = PostedPane(bar);
    if (pane == DB_NULL_HANDLE || Int(pane, uiattr::kAllowMouseWheel) == 0) {
        return 0;
    }
    ui_inst_methods* methods = _ui_krn_get_inst_methods(pane);
    return methods != nullptr && methods->mousewheel != nullptr ? methods->mousewheel(pane, word1, word2, flags, count)
                                                                : 0;
}

namespace {

// Closes the open menus above the pane, each through the component it hangs from; every menu when the
// pane is not open.
void CloseMenusAbove(DBHandle pane) {
    const DBHandle* menus = nullptr;
    const int count = _ui_get_active_menus(&menus);
    if (pane == DB_NULL_HANDLE || std::find(menus, menus + count, pane) == menus + count) {
        _ui_krn_dismiss_active_menus(DB_NULL_HANDLE);
        return;
    }
    for (DBHandle top = _ui_active_menu_top(); top != pane && top != DB_NULL_HANDLE; top = _ui_active_menu_top()) {
        const DBHandle parent = Valid(top) ? _ui_krn_logical_parent(top) : DB_NULL_HANDLE;
        if (Valid(parent)) {
            _ui_krn_do_operation_v(parent, kMenuCloseOp);
        }
        if (_ui_active_menu_top() == top) {
            // A menu that does not close itself is only taken off the stack.
            _ui_pop_active_menu();
        }
    }
}

} // namespace

int DragOver(DBHandle bar, int x, int y, int* over) {
    const int item = ItemAt(bar, x, y);
    Set(bar, uiattr::k_LastEnteredItemId, item);
    Set(bar, uiattr::k_DropItemIndex, item);
    // A drag held over a title keeps only that title's pane open; off the titles every menu closes.
    const std::vector<std::string> items = ItemList(bar);
    const DBHandle pane =
        item >= 0 && item < int(items.size()) ? _ui_krn_find_menu(bar, items[size_t(item)].c_str()) : DB_NULL_HANDLE;
    CloseMenusAbove(pane);
    if (over != nullptr) {
        *over = item >= 0 ? 1 : 0;
    }
    return 0;
}

void Forget(DBHandle bar) {
    StopFiltering(bar);
}

} // namespace menu_bar
