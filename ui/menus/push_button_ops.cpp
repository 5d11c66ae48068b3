// What push and check buttons do beyond their own input: keys a menu hands them, tutorial replay of
// recorded actions, the size after a content change, the menu's feedback on activation and the
// animation of their image.
#include "ui/menus/detail/push_button.h"

#include "ui/events/desktop/delay.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/native/routing.h"

#include <map>
#include <string>

namespace push_button {
namespace {

enum : int { kMoveCursorOp = 2185 };
constexpr int kPlaybackDelay = -32768;

// The image each realized button watches, by button: main thread only.
std::map<DBHandle, std::string>& Watched() {
    // A function-local static is built on the first call, so the map exists whenever a button
    // first asks for it, whatever order the source files are initialised in.
    static std::map<DBHandle, std::string> watched;
    return watched;
}

// The handle travels as the callback's data pointer and is turned back here. No attribute changes:
// k_ImageFG merely has no case of its own in AttributeChanged, so it reaches the default branch,
// which repaints the view and tells the ancestors, and does nothing once the view is gone.
int NewFrame(void* button, void*) {
    AttributeChanged(DBHandle(uintptr_t(button)), uiattr::k_ImageFG);
    return 1;
}

// Replay shares this for ENTER and ACTIVATE: it dismisses menus first, then moves the cursor to
// the button, then tells the help bubbles. flag is passed on to the move operation and is 1 only
// when a check button is activated.
void ShowPointerOn(DBHandle button, int flag) {
    _ui_krn_dismiss_menus(button);
    _ui_krn_do_operation_v(button, kMoveCursorOp, -32768, -32768, flag);
    _ui_help_bubble_event(uint32_t(button), 1);
}

} // namespace

// Returns whatever the view layer answers; the four outputs are meaningful only on true.
// MenuFeedback makes sure that the button has a view before it calls this.
bool ScreenRect(DBHandle button, int* x, int* y, int* width, int* height) {
    return _ui_view_screen_rect(ViewOf(button), x, y, width, height);
}

void MenuFeedback(DBHandle button) {
    DBHandle menu = DB_NULL_HANDLE;
    // Outside a menu, or without a view, there is no feedback at all, not even the sound.
    if (_ui_krn_in_menu(button, &menu) != 1 || ViewOf(button) == nullptr) {
        return;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The rectangle is optional: with no menu handle or no screen position the pane keeps its old
    // one, and the sound below still plays.
    if (menu != DB_NULL_HANDLE && ScreenRect(button, &x, &y, &width, &height)) {
        menu_pane::SetRectangle(menu, x, y, width, height);
    }
    _ui_play_menu_sound(2);
}

namespace {

// A menu item's look with a distinct highlighted-and-insensitive state.
bool ShowsHighlightWhenInsensitive(DBHandle button) {
    constexpr int kMenuButtonPart = 30;
    return PartOf(button) == kMenuButtonPart &&
           menu_pane::InsensitiveItemTakesHighlight(Int(button, uiattr::k_StyleID));
}

} // namespace

// The answer goes out through result, while the return value is 0 on every path. Keys outside the
// cases leave result untouched, so a caller must preset it to tell "not handled" from an answer of
// 0.
int MenuItemKey(DBHandle button, uint32_t key, int* result) {
    int answer = 0;
    switch (ui_key_value(key)) {
    case UI_KEY_LEFT:
    case 5:
    case UI_KEY_ENTER:
        answer = 1;
        break;
    case 6:
    case UI_KEY_DOWN: {
        // The arrow keys toggle. An item without the highlight gives on = 1, takes it and answers
        // 1, so the menu stops there; the same key on the highlighted item gives on = 0, clears it
        // and answers 0, so the menu moves on.
        const int on = Int(button, uiattr::k_Highlight) != 0 ? 0 : 1;
        if (on != 0) {
            _ui_krn_class_modify(button, uiattr::k_Highlight, 1, 0);
        } else {
            _ui_krn_class_modify(button, uiattr::k_Highlight, 0, 0);
        }
        answer = on;
        // The arrow keys pass over an insensitive item, unless its look can show it highlighted:
        // then it keeps the highlight as the style shows it. Passing gives the highlight back at
        // once, without notification.
        if (on != 0 && Int(button, uiattr::kSensitive) == 0 && !ShowsHighlightWhenInsensitive(button)) {
            _ui_attr_modify(button, uiattr::k_Highlight, 0, 0);
            answer = 0;
        }
        break;
    }
    default:
        return 0;
    }
    if (result != nullptr) {
        *result = answer;
    }
    return 0;
}

// Replays one recorded action. handled starts true and is reset only on the way out of the switch,
// so an action without a case, or ARM and DISARM on a check button, reports false. For a check
// button value is the state to set; a push button ignores it.
int ReplayAction(DBHandle button, int action, int value, bool* handled) {
    *handled = true;
    const bool check = IsCheckButton(button);
    switch (action) {
    case UI_ARM_ACTION:
    case UI_DISARM_ACTION:
        if (check) {
            break;
        }
        _ui_krn_dismiss_menus(button);
        _ui_krn_do_operation_v(button, kMoveCursorOp, -32768, -32768, 0);
        if (action == UI_DISARM_ACTION) {
            _ui_delay(kPlaybackDelay);
            return 0;
        }
        // ARM has already dismissed the menus and moved the cursor, so it falls into the ACTIVATE
        // steps, where the action test keeps ShowPointerOn from doing both a second time.
        _ui_help_bubble_event(uint32_t(button), 1);
        [[fallthrough]];
    case UI_ACTIVATE_ACTION: {
        if (action == UI_ACTIVATE_ACTION) {
            ShowPointerOn(button, check ? 1 : 0);
        }
        const bool in_menu = InMenu(button);
        // In a menu the steps are spaced out to be seen: highlight, pause, for a check button the
        // new value and another pause, then highlight off and the active menus dismissed. Outside
        // a menu there is a single pause after the change.
        if (in_menu) {
            _ui_krn_class_modify(button, uiattr::k_Highlight, 1, 0);
            _ui_delay(kPlaybackDelay);
        }
        int status = 0;
        if (check) {
            // A refused value makes the replay return -1, but the highlight is still removed and
            // the menus still closed below.
            status = _ui_krn_class_modify(button, uiattr::kSet, intptr_t(value), 0) == 0 ? 0 : -1;
            if (in_menu) {
                _ui_delay(kPlaybackDelay);
            }
        }
        if (in_menu) {
            _ui_krn_class_modify(button, uiattr::k_Highlight, 0, 0);
            _ui_krn_dismiss_active_menus(DB_NULL_HANDLE);
        } else {
            _ui_delay(kPlaybackDelay);
        }
        return status;
    }
    case UI_ENTER_ACTION:
        ShowPointerOn(button, 0);
        return 0;
    case UI_EXIT_ACTION:
        _ui_help_bubble_event(uint32_t(button), 2);
        return 0;
    default:
        break;
    }
    *handled = false;
    return 0;
}

// Measures text as if it were the button's label, in the resting look: sensitive, with no
// highlight, callback, focus or pointer. The image is dropped after FillLabel, so a check button's
// box does not count.
int StringSize(DBHandle button, const char16_t* text, ui_krn_size* size) {
    if (text == nullptr || size == nullptr) {
        return -1;
    }
    uiCompositeLabel label{};
    const uint32_t flags = FillLabel(button, &label, 0, 1, 0, 0, 0);
    label.text = text;
    label.image = nullptr;
    _ui_label_set(&label, flags);
    const bool in_menu = InMenu(button);
    // In a menu the size is the text plus its side margins: a text 60 wide with margins of 8 and 8
    // gives 76. Outside, a check button reports the bare 60, and a push button the full width the
    // label layout worked out.
    const int32_t margins = in_menu ? label.margin_left + label.margin_right : 0;
    if (IsCheckButton(button)) {
        size->width = label.text_width + margins;
        size->height = label.text_height;
    } else {
        size->width = in_menu ? label.text_width + margins : label.width;
        size->height = label.height;
    }
    return 0;
}

// Refits the button after its content changed. Without forced, a button whose kResizeable is 0
// keeps its size. An unchanged size ends the work early, so the parent is not told of a change
// that did not happen.
void SizeUpdate(DBHandle button, bool forced) {
    if (!forced && Int(button, uiattr::kResizeable) == 0) {
        return;
    }
    ui_krn_size size{0, 0};
    if (_ui_krn_get_size(button, &size, nullptr) != 0) {
        return;
    }
    if (size.width == Int(button, uiattr::k_Width) && size.height == Int(button, uiattr::k_Height)) {
        return;
    }
    _ui_krn_set_size(button, size.width, size.height);
    _ui_attr_modify(button, uiattr::k_InitWidth, size.width, 0);
    _ui_attr_modify(button, uiattr::k_InitHeight, size.height, 0);
    // A push button that stretches keeps its least size in that direction.
    const bool check = IsCheckButton(button);
    if (check || Int(button, uiattr::k_ResizeHorz) == 0) {
        _ui_attr_modify(button, uiattr::k_MinWidth, size.width, 0);
    }
    if (check || Int(button, uiattr::k_ResizeVert) == 0) {
        _ui_attr_modify(button, uiattr::k_MinHeight, size.height, 0);
    }
    _ui_krn_child_changed(button);
}

// Returns -1 and keeps the old font when none is found, and 0 without any work when the font is
// already set. Size and look are refreshed only for a managed button; for others the attribute
// alone is stored.
int SetFont(DBHandle button, const char* face, int32_t style, double points) {
    const DBHandle font = _ui_font_find(face, style, points);
    if (font == DB_NULL_HANDLE) {
        return -1;
    }
    if (DBHandle(uint32_t(Int(button, uiattr::k_Font))) == font) {
        return 0;
    }
    _ui_attr_modify(button, uiattr::k_Font, intptr_t(font), 0);
    if (_ui_krn_is_managed(button) == 1) {
        SizeUpdate(button, false);
        AttributeChanged(button, uiattr::k_Font);
    }
    return 0;
}

void WatchAnimation(DBHandle button) {
    // The old watch goes first, so calling this again after any change of image, visibility or
    // sensitivity leaves at most one watch per button, and none when the conditions below fail.
    StopAnimation(button);
    const char* image = static_cast<const char*>(_ui_attr_retrieve_ptr(button, uiattr::kBitmap));
    if (image == nullptr || image[0] == 0 || ViewOf(button) == nullptr || Int(button, uiattr::kVisible) == 0 ||
        Int(button, uiattr::kSensitive) == 0) {
        return;
    }
    if (_ui_image_watch_animation(image, NewFrame, reinterpret_cast<void*>(uintptr_t(button)), nullptr) == 0) {
        // Recorded only when the watch was accepted, so StopAnimation never cancels one that was
        // not made. The map keeps its own copy of the name, because kBitmap may hold another image
        // by the time the watch is cancelled.
        Watched()[button] = image;
    }
}

void StopAnimation(DBHandle button) {
    const auto found = Watched().find(button);
    if (found == Watched().end()) {
        return;
    }
    // The name, callback and data must be those of the registration. The entry is erased
    // afterwards, since c_str points into it.
    _ui_image_unwatch_animation(found->second.c_str(), NewFrame, reinterpret_cast<void*>(uintptr_t(button)), nullptr);
    Watched().erase(found);
}

bool WatchesAnimation(DBHandle button) {
    return Watched().count(button) != 0;
}

} // namespace push_button
