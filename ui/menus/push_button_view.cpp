// The PushButton's look and input: the style part and state of each look, the composite label it
// draws, the view that takes pointer and key input, and the event handler that turns both into the
// button's actions.
#include "ui/menus/detail/push_button.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/menus/detail/menu_pane.h"

#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/trail_files.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/fonts.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/kernel/native.h"
#include "ui/native/base/dnd.h"
#include "ui/native/drag_drop.h"
#include "ui/native/html/document.h"
#include "ui/native/paint.h"
#include "ui/native/routing.h"

#include <algorithm>
#include <cstring>

namespace push_button {
namespace {

enum : int32_t { kToolStyle = 2, kFlatStyle = 3, kLinkStyle = 4 };
// Part numbers as the style functions take them, so they cannot be renumbered freely. CheckPartOf
// also counts on 4, 5 and 6 being the unset, set and mixed check box: it adds the image index to
// kCheckButtonUnsetPart.
enum : int {
    kPushButtonPart = 0,
    kDefaultButtonPart = 1,
    kToolButtonPart = 3,
    kMenuButtonPart = 30,
    kSplitButtonPart = 9,
    kSplitDefaultButtonPart = 16,
    kSplitToolButtonPart = 23,
    kToggleButtonPart = 2,
    kCheckButtonUnsetPart = 4,
    kRadioButtonUnsetPart = 7,
    kRadioButtonSetPart = 8,
};
enum : int {
    kNormal = 0,
    kHot = 1,
    kPressedState = 2,
    kFocused = 3,
    kDisabled = 4,
    kChecked = 5,
    // Shares the value 6 with kHotChecked, and the part decides which is meant: menu items use it
    // for highlighted and insensitive, toggle looks for hot and set.
    kHotDisabled = 6,
    kHotChecked = 6,
    kHover = 7,
    kCheckedDisabled = 8,
    kActivated = 9,
    kCheckedActivated = 10,
};
constexpr int32_t kNoColour = 255;

// The double-click memo: the button armed last and when; main thread only, as all input is. Push
// and check buttons keep one each.
struct ClickMemo {
    DBHandle last_armed = DB_NULL_HANDLE;
    // 0 means that no arm is pending, so the next one cannot complete a double click.
    uint32_t last_arm_time = 0;
    // Set by the second ARM and read by the ACTIVATE that follows, which then fires the
    // double-click action instead of the plain one and resets it.
    bool double_click = false;
};
ClickMemo push_clicks;
ClickMemo check_clicks;

ClickMemo& ClicksOf(DBHandle button) {
    return IsCheckButton(button) ? check_clicks : push_clicks;
}
// The check image index of the look being filled again for a fade, -1 for the current one.
int drawn_index = -1;

// Turns a system function into a style part by name, or -1 for a number without one, which lets
// PartOf go on to the ordinary parts. Bit 0x20 selects the maximized name where there is one, and
// bit 0x40 the inactive variant: 0x26 is 6 maximized, "RestoreButton", and 0x41 is 1 inactive,
// "InactiveTitleBar".
int SystemFunctionPart(int32_t function) {
    const bool maximized = (function & 0x20) != 0;
    const bool inactive = (function & 0x40) != 0;
    const char* name = nullptr;
    switch (function & ~0x60) {
    case 1:
    case 2:
        name = maximized ? "MaxTitleBar" : "TitleBar";
        break;
    case 3:
        name = maximized ? "MaxTitle" : "Title";
        break;
    case 4:
        name = "CloseButton";
        break;
    case 5:
        name = "MinButton";
        break;
    case 6:
        name = maximized ? "RestoreButton" : "MaxButton";
        break;
    case 7:
        name = "HelpButton";
        break;
    case 9:
        name = "CloseButtonLeft";
        break;
    case 10:
        name = "MinButtonLeft";
        break;
    case 11:
        name = maximized ? "RestoreButtonLeft" : "MaxButtonLeft";
        break;
    case 12:
        name = "HelpButtonLeft";
        break;
    default:
        return -1;
    }
    if (!inactive) {
        return _ui_style_part_id(name);
    }
    char inactive_name[40] = "Inactive";
    // "Inactive" takes 8 of the 40 bytes and the terminator one, so at most 31 characters may be
    // appended: sizeof - 9. A longer name would be cut, and its part not found.
    std::strncat(inactive_name, name, sizeof inactive_name - 9);
    return _ui_style_part_id(inactive_name);
}

bool Sensitive(DBHandle button) {
    return Int(button, uiattr::kSensitive) != 0;
}

// While k_UserInput is non-zero the button takes no input. Most callbacks are held back then, and
// Paint shows neither focus nor pointer.
bool Free(DBHandle button) {
    return Int(button, uiattr::k_UserInput) == 0;
}

// For actions nobody needs to have set: without a callback it does nothing. The button may be gone
// when this returns, since a callback can destroy it, so check the handle before further use.
void Fire(DBHandle button, int action) {
    if (_ui_krn_action_is_set(button, action) == 1) {
        _ui_krn_callback_with_data(button, action, 0);
    }
}

// A space arrives either as the key value 0x20 or, with a key value of 0, as the character in the
// low 16 bits; both must count.
bool IsSpace(uint32_t key) {
    return ui_key_value(key) == 0x20 || (ui_key_value(key) == 0 && (key & 0xFFFF) == u' ');
}

// Space presses any button. Enter does so only in a menu or popup; elsewhere KeyPress passes it
// on, so that the dialog's own handling of Enter can act.
bool IsActivationKey(DBHandle button, uint32_t key) {
    return IsSpace(key) ||
           (ui_key_value(key) == UI_KEY_ENTER && (InMenu(button) || _ui_krn_in_popup(button) == 1));
}

// An activation key with modifiers that is the button's own accelerator (Ctrl+Space, say) works as
// the accelerator, not as a press of the button.
bool OwnAccelerator(DBHandle button, uint32_t key) {
    // A plain key is not looked up at all, so an unmodified Space still presses the button even if
    // it is registered as a shortcut.
    if (ui_key_modifiers(key) == 0) {
        return false;
    }
    DBHandle owner = DB_NULL_HANDLE;
    int several = 0;
    return _ui_krn_key_find_shortcut(button, key, &owner, &several) == 1 && owner == button;
}

void Repaint(View* view) {
    if (view != nullptr) {
        _ui_view_invalidate(view, nullptr);
    }
}

// The point comes in the coordinates of the view tree's window.
void SetPointer(View* view, int x, int y) {
    // With nullptr as the source the point is taken from the window into the view, so 0,0 is the
    // view's own corner. The right and bottom edges are outside: in a view 80 wide, x = 79 is
    // inside and x = 80 is not.
    _ui_view_translate_coords(view, nullptr, &x, &y);
    const bool inside = x >= 0 && y >= 0 && x < view->width && y < view->height;
    // Only kInside changes here; kPressed survives, which lets Motion follow a press that leaves
    // the button and comes back.
    view->pointer = inside ? (view->pointer | kInside) : (view->pointer & ~kInside);
}

bool HtmlLabel(DBHandle button) {
    return _ui_html_comp_text_is_html(button, static_cast<const char16_t*>(_ui_attr_retrieve_ptr(button, uiattr::kLabel))) ==
           1;
}

// The links of an HTML label follow the pointer while the button takes input (a check button has no
// link actions). Non-zero when a link took the event.
int HtmlHover(View* view, int action, int x, int y) {
    const DBHandle button = view->component;
    if (IsCheckButton(button) || !Free(button) || _ui_comp_can_get_input(button) != 1 || InMenu(button) ||
        !HtmlLabel(button)) {
        return 0;
    }
    return _ui_html_hover_event(button, action, x, y);
}

bool IsTitlePart(int part) {
    for (const char* name : {"Title", "MaxTitle", "InactiveTitle", "InactiveMaxTitle"}) {
        if (part == _ui_style_part_id(name)) {
            return true;
        }
    }
    return false;
}

// A dialog's title text stands centred over the whole dialog when it fits, never left of where the
// label puts it nor past the button's right edge: the part is drawn first, the text over it.
void DrawLabel(DBHandle button, uiGC* gc, const uiCompositeLabel* label, uint32_t flags) {
    const int32_t position = label->position;
    // Centring applies only to these positions, outside menus, with a text, inside a dialog and on
    // a title part. If any of these is missing, the label is drawn in one pass as it was laid out.
    const bool placed = position == 551 || (position >= 5510 && position <= 5519) ||
                        (position >= 55100 && position <= 55199);
    const DBHandle dialog = _ui_krn_get_dialog_parent(button);
    if (InMenu(button) || !placed || label->text == nullptr || label->text[0] == 0 || dialog == DB_NULL_HANDLE ||
        !IsTitlePart(label->format.style_part)) {
        _ui_label_draw(gc, label, flags);
        return;
    }
    // The layout runs on a copy, so the caller's label stays as it was. It may hand back a
    // shortened text of its own; that is freed here unless it is the original string.
    uiCompositeLabel laid = *label;
    laid.shown_text = nullptr;
    _ui_label_layout(&laid, flags);
    if (laid.shown_text != nullptr && laid.shown_text != laid.text) {
        freemem(laid.shown_text);
    }
    const int32_t start = laid.text_x;
    const int32_t room = label->rect.width - start;
    int32_t moved = start;
    // A text wider than the room keeps its laid-out start; moving it could only cut off more.
    if (laid.text_width <= room) {
        // The button's view within its dialog's window.
        int x = 0;
        int y = 0;
        if (View* view = ViewOf(button); view != nullptr) {
            _ui_view_translate_coords(_ui_view_root(view), view, &x, &y);
        }
        // Centre in dialog coordinates, then back into the button's. With a dialog 400 wide, a
        // text of 100 and the button at x = 20, moved is 150 - 20 = 130. With start 5 and a button
        // 300 wide, the limits 5 and 200 leave it at 130; in a button 200 wide it becomes 100, and
        // the text ends at the right edge.
        moved = (Int(dialog, uiattr::k_Width) - laid.text_width) / 2 - x;
        moved = std::min(std::max(moved, start), label->rect.width - laid.text_width);
    }
    if (moved == start) {
        _ui_label_draw(gc, label, flags);
        return;
    }
    uiCompositeLabel part = *label;
    part.text = nullptr;
    _ui_label_draw(gc, &part, flags);
    uiCompositeLabel text = *label;
    text.image = nullptr;
    text.rect.x += moved - start;
    // The second pass must not fill, or it would paint the part again, shifted, over the first
    // pass. The focus was drawn with the first pass too, where the rectangle is still the
    // button's.
    _ui_label_draw(gc, &text, flags & ~uint32_t(UI_LABEL_FILL | UI_LABEL_FOCUS));
}

// The shown item of a fly-out button's tool bar lends the fly-out button its look: the drawn state,
// with bit 0x80 for a push button's split part or for a check button's checked-and-insensitive state.
void TellFlyOut(DBHandle button, int part, int state) {
    // Parts 9 and 23 are the lending halves; a button with any other part has nothing to hand on.
    if (part != kSplitButtonPart && part != kSplitToolButtonPart) {
        return;
    }
    const DBHandle flyout = FlyOutOf(button);
    if (flyout == DB_NULL_HANDLE) {
        return;
    }
    const char* shown = static_cast<const char*>(_ui_attr_retrieve_ptr(db_parent_key(button), uiattr::kItemVisible));
    const char* own = db_key_name(button);
    // The tool bar names its shown item by key name. Every item comes through here when painted,
    // so without the comparison the last one drawn would decide the fly-out's look.
    if (shown == nullptr || own == nullptr || std::strcmp(shown, own) != 0) {
        return;
    }
    const bool mark = IsCheckButton(button) ? state == kCheckedDisabled : part == kSplitButtonPart;
    // For a push button, a hot split part sends 1 | 0x80 = 129 and a hot split tool part plain 1.
    // A check button sends 8 | 0x80 = 136 when checked and insensitive, and otherwise the bare
    // state.
    _ui_krn_class_modify(flyout, uiattr::k_DisplayFlags, intptr_t(state | (mark ? 0x80 : 0)), 0);
}

// A change of look that the style times cross-fades from the look drawn last. A check button's look
// starts with its value and mixed state, so that a toggle fades too.
// A window an ancestor keeps over the button is drawn again above it.
void TellAncestors(DBHandle button) {
    _ui_krn_child_overlap_notify(button, 0);
}

void Paint(uiView* base, uiGC* gc) {
    // A running transition draws its own frame. The button's look is then neither worked out nor
    // recorded again, but what lies above still has to be redrawn.
    if (_ui_gfx_transition_draw(gc) == 1) {
        TellAncestors(base->component);
        return;
    }
    auto* view = static_cast<View*>(base);
    const DBHandle button = view->component;
    uint32_t focus = _ui_view_get_focus() == view ? UI_LABEL_FOCUS : 0;
    uint32_t pointer = view->pointer;
    if (!Free(button)) {
        focus = 0;
        pointer = 0;
    }
    const int count = LookCount(button);
    // The order is shared with DrawForeground, DrawnInside and the stored k_StyleStates record.
    // The last five values are common to both kinds of button, and the two in front are for check
    // buttons, so reorder all readers together.
    const int32_t look[7] = {Int(button, uiattr::kSet),         Int(button, uiattr::k_MixedValue),
                             Int(button, uiattr::k_Highlight),   Int(button, uiattr::kSensitive),
                             Int(button, k_InCallback),          int32_t(focus),
                             int32_t(pointer)};
    // Skips the values this kind does not record: a push button with count 5 starts at look + 2,
    // the highlight, and a check button with count 7 at look + 0, its value.
    const int32_t* now_look = look + 7 - count;
    uiCompositeLabel label{};
    const uint32_t flags = FillLabel(button, &label, look[2], look[3], look[4], focus, pointer);
    label.rect = uiRect{0, 0, view->width, view->height};
    uiCompositeLabel before{};
    uint32_t before_flags = 0;
    int duration = 0;
    const auto* drawn = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(button, uiattr::k_StyleStates));
    // Points at the highlight in the old record for both kinds: drawn + 0 of five values, drawn +
    // 2 of seven.
    const int32_t* old = drawn != nullptr ? drawn + count - 5 : nullptr;
    // The old look counts only if the record has the right length, does not start with -1, which
    // marks that nothing was drawn yet, and differs from the new one. An equal look is repainted
    // without a fade.
    if (drawn != nullptr && _ui_attr_count(button, uiattr::k_StyleStates) == count && drawn[0] != -1 &&
        !std::equal(now_look, now_look + count, drawn)) {
        if (count == 7) {
            // Makes FillLabel choose the old check image: 2 if the old look was mixed, else its
            // old value.
            drawn_index = drawn[1] != 0 ? 2 : drawn[0];
        }
        before_flags = FillLabel(button, &before, old[0], old[1], old[2], uint32_t(old[3]), uint32_t(old[4]));
        drawn_index = -1;
        before.rect = label.rect;
        // Without a style part on both sides there is nothing to time, so duration stays 0 and the
        // new look is drawn at once.
        if (before.format.style_part >= 0 && label.format.style_part >= 0) {
            duration = _ui_style_transition_time(label.format.style, before.format.style_part,
                                                 before.format.style_state, label.format.style_part,
                                                 label.format.style_state);
        }
    }
    auto draw = [&](uiGC* into, bool now) {
        uiCompositeLabel* shown = now ? &label : &before;
        // old is read only for the earlier look, which is drawn only while fading; fading needs a
        // duration, and that is set only where old was found.
        const uint32_t pointer_bits = now ? pointer : uint32_t(old[4]);
        // Drawn under the pointer, the label's documents are kept for its link hit testing.
        const bool frame = (pointer_bits & kInside) != 0 && (pointer_bits & kPressed) == 0 &&
                           !IsCheckButton(button) && HtmlLabel(button);
        const uint32_t shown_flags = now ? flags : before_flags;
        // What lies behind shows unless the context holds it already or the style part fills it.
        const bool fills = (shown_flags & UI_LABEL_FILL) != 0 && shown->format.style_part >= 0 &&
                           _ui_style_part_flag(shown->format.style, shown->format.style_part,
                                               shown->format.style_state) == 1;
        // A filling part covers the whole rectangle, so drawing the inherited background under it
        // would be wasted. A label without a part, or with one the style does not report as
        // filling, needs it first.
        if ((into->flags & UI_GC_PRESERVE) == 0 && !fills) {
            DrawInheritedBackground(button, into, shown->rect);
        }
        if (frame) {
            _ui_html_clear_hover(shown->rect.x, shown->rect.y);
        }
        DrawLabel(button, into, shown, shown_flags);
        if (frame) {
            _ui_html_refresh_hover();
        }
    };
    // A capture that cannot start leaves the change without a transition.
    uiGC* old_gc = nullptr;
    uiGC* new_gc = nullptr;
    const bool fading =
        duration > 0 && _ui_gfx_transition_begin(gc, &label.rect, nullptr, duration, &old_gc, &new_gc) == 0;
    uiGC buffer{};
    bool buffered = false;
    if (fading) {
        // The old look's context may be absent even in a running fade; the new look is drawn in
        // either case.
        if (old_gc != nullptr) {
            draw(old_gc, false);
        }
        draw(new_gc, true);
    } else {
        // One copy to the window per look.
        buffered = _ui_gfx_get_buffered_gc(gc->window, gc, &buffer) == 0;
        draw(buffered ? &buffer : gc, true);
    }
    // Stored only after drawing: old points into the previous record, and drawing the earlier look
    // still reads it.
    _ui_attr_modify(button, uiattr::k_StyleStates, intptr_t(now_look), count);
    if (fading) {
        _ui_gfx_transition_end(&old_gc, &new_gc);
    } else if (buffered) {
        _ui_gfx_release_gc(&buffer);
    }
    TellFlyOut(button, label.format.style_part, label.format.style_state);
    TellAncestors(button);
}

} // namespace

// Drawing into another context (a capture): the look drawn last, else the current one without focus
// or pointer.
int DrawForeground(DBHandle button, void* target, void* paint) {
    // The target is resolved first, and -1 is returned before anything is drawn if it cannot be.
    // Nothing is stored in k_StyleStates here, so a capture does not disturb the fades Paint
    // derives from that record.
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    if (const int32_t background = Int(button, uiattr::kBackgroundColor); background != 255) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, area.x, area.y, area.width, area.height);
    }
    const int count = LookCount(button);
    int32_t look[5] = {Int(button, uiattr::k_Highlight), Int(button, uiattr::kSensitive), Int(button, k_InCallback),
                       0, 0};
    const auto* drawn = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(button, uiattr::k_StyleStates));
    // The same test as in Paint. When it fails, the look keeps the current highlight, sensitivity
    // and callback state from above, with 0 for focus and pointer.
    if (drawn != nullptr && _ui_attr_count(button, uiattr::k_StyleStates) == count && drawn[0] != -1) {
        std::copy(drawn + count - 5, drawn + count, look);
        if (count == 7) {
            drawn_index = drawn[1] != 0 ? 2 : drawn[0];
        }
    }
    uiCompositeLabel label{};
    const uint32_t flags = FillLabel(button, &label, look[0], look[1], look[2], uint32_t(look[3]), uint32_t(look[4]));
    drawn_index = -1;
    label.rect = uiRect{area.x, area.y, area.width, area.height};
    _ui_label_draw(gc, &label, flags);
    return 0;
}

namespace {

// What the help bubbles hear of the pointer and the keys over the button.
void Help(const View* view, int event) {
    _ui_help_bubble_event(uint32_t(view->component), event);
}

int Enter(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    SetPointer(view, event->x, event->y);
    // Entering counts as inside even if the point, once translated, falls just past an edge; Leave
    // clears the bit again.
    view->pointer |= kInside;
    HtmlHover(view, UI_ENTER_ACTION, event->x, event->y);
    if (Event(view->component, UI_ENTER_ACTION) != 0) {
        Repaint(view);
    }
    Help(view, UI_HELP_ENTER);
    return 0;
}

// The look drawn last was drawn with the pointer inside.
bool DrawnInside(DBHandle button) {
    const int count = LookCount(button);
    const auto* drawn = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(button, uiattr::k_StyleStates));
    // The pointer bits are the last value of the record for both kinds, at index 4 or 6, hence
    // count - 1.
    return drawn != nullptr && _ui_attr_count(button, uiattr::k_StyleStates) == count && drawn[0] != -1 &&
           (uint32_t(drawn[count - 1]) & kInside) != 0;
}

int Leave(uiView* base, uiEvent*) {
    auto* view = static_cast<View*>(base);
    // Cleared before the repaint below, so that the next look is worked out without the pointer.
    view->pointer &= ~kInside;
    Help(view, UI_HELP_LEAVE);
    // The point lies far outside any label, so no link can still be under it.
    HtmlHover(view, UI_EXIT_ACTION, -0x8000, -0x8000);
    // EXIT asks for no repaint, yet a look drawn under the pointer must not stay once it has left.
    if (Event(view->component, UI_EXIT_ACTION) != 0 || DrawnInside(view->component)) {
        Repaint(view);
    }
    return 0;
}

// While pressed, the button pops out and in as the pointer leaves and re-enters it.
int Motion(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    // Kept because only a change matters: while pressed, the repaint comes when the pointer
    // crosses the edge, not for every move inside. Links and help bubbles get no moves during a
    // press.
    const uint32_t before = view->pointer;
    SetPointer(view, event->x, event->y);
    if ((view->pointer & kPressed) == 0) {
        HtmlHover(view, UI_MOVE_ACTION, event->x, event->y);
        Help(view, UI_HELP_MOVE);
    }
    if ((view->pointer & kPressed) != 0 && before != view->pointer) {
        Repaint(view);
    }
    return 0;
}

// The event's point in the button's own coordinates.
void LocalPoint(View* view, const uiEvent* event, int* x, int* y) {
    *x = event->x;
    *y = event->y;
    _ui_view_translate_coords(view, nullptr, x, y);
}

// A drag that starts from the press ends the pressed state: the release activates nothing.
int DragMotion(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    // A drag can start only from a press this view still holds. Otherwise the event is an ordinary
    // motion.
    if (_ui_view_get_grab() == view && (view->pointer & kPressed) != 0) {
        int x = 0;
        int y = 0;
        LocalPoint(view, event, &x, &y);
        if (_ui_dnd_check_start(view->component, x, y) == 0) {
            view->pointer &= ~kPressed;
            Repaint(view);
            return 0;
        }
    }
    return Motion(base, event);
}

// Ends a press, by pointer or key. Callers run it before the button's actions or after checking
// that the view still exists, because a callback may destroy the view.
void Release(View* view) {
    _ui_view_set_grab(view, 0);
    view->pointer &= ~kPressed;
    Repaint(view);
}

int Press(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    // Read before any callback runs: after Event the view may no longer exist, and the handle is
    // what ViewOf needs to find out.
    const DBHandle button = view->component;
    int x = 0;
    int y = 0;
    LocalPoint(view, event, &x, &y);
    // The point is only noted for a possible drag; DragMotion decides later whether the pointer
    // has moved enough to start one.
    _ui_dnd_arm(button, x, y, nullptr);
    if (Sensitive(button) && Int(button, uiattr::kKeyboardInput) != 0) {
        _ui_view_set_focus(view);
    }
    // With the grab the view gets the release even when it happens outside the button.
    // ReleaseButton takes the grab as proof that a press is still open.
    _ui_view_set_grab(view, 1);
    SetPointer(view, event->x, event->y);
    view->pointer |= kPressed;
    Repaint(view);
    // An ARM callback or a link of an HTML label takes the whole click: no DISARM or ACTIVATE follows.
    if (Event(button, UI_ARM_ACTION, event->time, event->state, event) == 0 && ViewOf(button) == view) {
        Release(view);
    }
    if (ViewOf(button) == view) {
        Help(view, UI_HELP_INPUT);
    }
    return 0;
}

int ReleaseButton(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    // Without the grab there is no press to finish: the ARM took the click, or the press was ended
    // some other way.
    if (_ui_view_get_grab() != view) {
        return 0;
    }
    const DBHandle button = view->component;
    SetPointer(view, event->x, event->y);
    // Read before the callbacks. DISARM follows every release, ACTIVATE only one over the button,
    // so a user can cancel by dragging off before letting go.
    const bool inside = (view->pointer & kInside) != 0;
    Release(view);
    Help(view, UI_HELP_INPUT);
    Event(button, UI_DISARM_ACTION);
    if (inside) {
        Event(button, UI_ACTIVATE_ACTION);
    }
    return 0;
}

int MiddlePress(uiView* base, uiEvent*) {
    auto* view = static_cast<View*>(base);
    if (_ui_view_get_grab() != view) {
        Help(view, UI_HELP_INPUT);
    }
    return 0;
}

int RightPress(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    // Ignored while the left button holds the grab. A link of an HTML label comes first, and the
    // button's own action runs only if no link took the press.
    if (_ui_view_get_grab() != view && HtmlHover(view, UI_RBUTTON_ARM_ACTION, event->x, event->y) == 0) {
        Event(view->component, UI_RBUTTON_ARM_ACTION, event->time, event->state);
    }
    if (ViewOf(view->component) == view) {
        Help(view, UI_HELP_INPUT);
    }
    return 0;
}

int FocusChange(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const int action = event->type == UI_EVENT_FOCUS_IN ? UI_FOCUSIN_ACTION : UI_FOCUSOUT_ACTION;
    // Event answers whether the focus shows on this button, so a change nobody could see costs no
    // repaint.
    if (Event(view->component, action) != 0) {
        Repaint(view);
    }
    return 0;
}

int KeyPress(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    const DBHandle button = view->component;
    const uint32_t key = event->key;
    if (key == 0) {
        return 0;
    }
    // The key is the button's: the dialog does not see it again.
    event->key = 0;
    // Tested before the press: Ctrl+Space as the button's own accelerator goes to the key
    // dispatch, and no pressed state begins that a release would have to end.
    if (IsActivationKey(button, key) && OwnAccelerator(button, key)) {
        _ui_dispatch_key(button, key);
        return 0;
    }
    if (IsActivationKey(button, key)) {
        // Only the first press starts anything. Repeats come with a count or while pressing_key is
        // set, and are swallowed, so holding Space activates once, on release.
        if (event->count == 0 && view->pressing_key == 0) {
            view->pressing_key = key;
            _ui_view_set_grab(view, 1);
            view->pointer |= kPressed;
            Repaint(view);
            Help(view, UI_HELP_INPUT);
        }
        return 0;
    }
    // Event gets the key in its state argument and returns 0 if the button has no use for it; the
    // key then goes to the general dispatch.
    if (Event(button, UI_KEY_ACTION, 0, key) == 0) {
        _ui_dispatch_key(button, key);
    }
    return 0;
}

int KeyRelease(uiView* base, uiEvent* event) {
    auto* view = static_cast<View*>(base);
    // Compares key values without modifiers, so letting go of Shift or Ctrl before the key itself
    // still ends the press.
    if (view->pressing_key == 0 || ui_key_value(event->key) != ui_key_value(view->pressing_key)) {
        return 0;
    }
    // A press that has lost the grab (a pointer release ended it) activates nothing more.
    if (_ui_view_get_grab() != view) {
        view->pressing_key = 0;
        if ((view->pointer & kPressed) != 0) {
            view->pointer &= ~kPressed;
            Repaint(view);
        }
        return 0;
    }
    event->key = 0;
    // The press is cleared completely before ACTIVATE, because the callback may destroy the view
    // or open a dialog that takes further keys.
    view->pressing_key = 0;
    Release(view);
    Event(view->component, UI_ACTIVATE_ACTION);
    return 0;
}

void ApplyOpacity(DBHandle button, View* view) {
    const int32_t background = Int(button, uiattr::kBackgroundColor);
    // Three cases let something behind show: no colour (255), a colour with both bits of 0x3000000
    // set, or an overlay plane. Marked opaque in these, the view would not get its background
    // drawn.
    const bool see_through = background == kNoColour || (background & 0x3000000) == 0x3000000 ||
                             Int(button, uiattr::k_OverlayPlane) != 0;
    _ui_view_set_opaque(view, see_through ? 0 : 1);
}

void ApplyCursor(DBHandle button, View* view) {
    _ui_view_set_cursor(view, Sensitive(button) ? static_cast<const char*>(_ui_attr_retrieve_ptr(button, uiattr::kCursor))
                                                 : nullptr);
}

} // namespace

// A missing attribute reads as 0, so each caller must be content to treat "not there" like 0;
// Sensitive, for one, then answers false.
int Int(DBHandle button, int attribute) {
    return _ui_attr_int_or(button, attribute, 0);
}

const char16_t* Text(DBHandle button, int attribute) {
    return static_cast<const char16_t*>(_ui_attr_retrieve_ptr(button, attribute));
}

// nullptr means that the button is not realized, and callers use it as that test. The first slot
// of k_ClassParts is the view CreateView made.
View* ViewOf(DBHandle button) {
    void** parts = nullptr;
    return _ui_attr_retrieve(button, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr
               ? static_cast<View*>(parts[0])
               : nullptr;
}

bool InMenu(DBHandle button) {
    DBHandle menu = DB_NULL_HANDLE;
    return _ui_krn_in_menu(button, &menu) == 1;
}

bool IsDefaultButton(DBHandle button) {
    const DBHandle dialog = _ui_krn_get_dialog_parent(button);
    // A button in a popup menu pane has the pane, which has no default button, above it.
    if (_ui_krn_has_attr(dialog, uiattr::kDefaultButton) != 1) {
        return false;
    }
    const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(dialog, uiattr::kDefaultButton));
    if (name == nullptr || name[0] == 0) {
        return false;
    }
    const char* own = db_key_name(button);
    // "/" makes any button of the dialog the default one; otherwise the dialog names it by key
    // name.
    return std::strcmp(name, "/") == 0 || (own != nullptr && std::strcmp(name, own) == 0);
}

// A check button in a menu shows its value as the check image whatever its ButtonStyle.
bool IsCheckStyle(DBHandle button) {
    return IsCheckButton(button) && (Int(button, uiattr::kButtonStyle) == 0 || InMenu(button));
}

// 2 while mixed, else the value; while the look drawn last is filled again, that look's.
int ImageIndex(DBHandle button) {
    if (drawn_index >= 0) {
        // An index past 2 counts as set, as it does for the live value below: a stored value of 5
        // gives 1, so the tables in CheckImage are never read past their three entries.
        return drawn_index <= 2 ? drawn_index : 1;
    }
    if (Int(button, uiattr::k_MixedValue) != 0) {
        return 2;
    }
    const int value = Int(button, uiattr::kSet);
    return value >= 0 && value <= 2 ? value : 1;
}

// The button's own image for the state wins. If it is absent or empty, a named default is taken,
// from the menu set only in a popup menu; a check button in a menu outside a popup gets the plain
// one.
const char* CheckImage(DBHandle button) {
    static const int kAttrs[3] = {uiattr::kUnselected_image, uiattr::kSelected_image, uiattr::kDont_care_image};
    static const char* const kMenu[3] = {"UI Menu CheckButton unsel image", "UI Menu CheckButton sel image",
                                         "UI Menu CheckButton mv image"};
    static const char* const kPlain[3] = {"UI CheckButton unsel image", "UI CheckButton sel image",
                                          "UI CheckButton mv image"};
    const int index = ImageIndex(button);
    const char* image = static_cast<const char*>(_ui_attr_retrieve_ptr(button, kAttrs[index]));
    if (image != nullptr && image[0] != 0) {
        return image;
    }
    return InMenu(button) && _ui_krn_in_popup(button) == 1 ? kMenu[index] : kPlain[index];
}

bool IsCheckButton(DBHandle button) {
    return (_ui_krn_get_class_id(button) & UI_CLASS_ID_MASK) == UI_CLASS_CHECK_BUTTON;
}

// The length of the k_StyleStates record. Paint, DrawForeground and DrawnInside reject a record of
// any other length.
int LookCount(DBHandle button) {
    return IsCheckButton(button) ? 7 : 5;
}

// A menu comes first, then the button-like styles, and last the box itself, whose part follows
// from the value.
int CheckPartOf(DBHandle button) {
    if (InMenu(button)) {
        return kMenuButtonPart;
    }
    const int32_t style = Int(button, uiattr::kButtonStyle);
    if (style != 0) {
        // The items of a fly-out button's tool bar are drawn as halves of a split button.
        if (FlyOutOf(button) != DB_NULL_HANDLE) {
            return style == kFlatStyle ? kSplitToolButtonPart : kSplitButtonPart;
        }
        return style == kFlatStyle ? kToolButtonPart : kToggleButtonPart;
    }
    const int index = ImageIndex(button);
    const char* image = CheckImage(button);
    // A check button is drawn as a radio button when its image is one of these two names. A mixed
    // value (index 2) shows the unset radio part; a check box has a part of its own for it, 4 + 2
    // = 6.
    if (std::strcmp(image, "UI RadioGroup unsel image") == 0 || std::strcmp(image, "UI RadioGroup sel image") == 0) {
        return index == 1 ? kRadioButtonSetPart : kRadioButtonUnsetPart;
    }
    return kCheckButtonUnsetPart + index;
}

// The order decides: a system function beats a menu, and a menu beats the button style. A function
// without a part in the style falls through and is drawn as an ordinary button.
int PartOf(DBHandle button) {
    if (IsCheckButton(button)) {
        return CheckPartOf(button);
    }
    if (const int32_t function = Int(button, uiattr::kSystemFunction); function != 0) {
        if (const int part = SystemFunctionPart(function); part >= 0) {
            return part;
        }
    }
    if (InMenu(button)) {
        return kMenuButtonPart;
    }
    const int32_t style = Int(button, uiattr::kButtonStyle);
    // The default button is tested first, so a flat one still answers 1 here. FillLabel turns that
    // into the tool part, and a split 16 into 23.
    const int part = IsDefaultButton(button)                       ? kDefaultButtonPart
                     : style == kFlatStyle || style == kLinkStyle ? kToolButtonPart
                                                                   : kPushButtonPart;
    if (FlyOutOf(button) == DB_NULL_HANDLE) {
        return part;
    }
    return part == kPushButtonPart ? kSplitButtonPart : part == kDefaultButtonPart ? kSplitDefaultButtonPart
                                                                                  : kSplitToolButtonPart;
}

// Answers only for an item of a real, not virtual, tool bar that sits directly in a fly-out
// button. Both steps up are checked, so items of ordinary tool bars get the null handle.
DBHandle FlyOutOf(DBHandle button) {
    const DBHandle bar = db_parent_key(button);
    if (bar == DB_NULL_HANDLE || (_ui_krn_get_class_id(bar) & UI_CLASS_ID_MASK) != UI_CLASS_TOOL_BAR ||
        _ui_krn_is_virtual(bar) == 1) {
        return DB_NULL_HANDLE;
    }
    const DBHandle flyout = db_parent_key(bar);
    return flyout != DB_NULL_HANDLE && (_ui_krn_get_class_id(flyout) & UI_CLASS_ID_MASK) == UI_CLASS_FLYOUT_BUTTON
               ? flyout
               : DB_NULL_HANDLE;
}

namespace {

// The split parts and the left-hand title-bar buttons, active (207-211) or inactive (224-228).
bool HoversWhenHighlighted(int part) {
    return part == kSplitButtonPart || part == kSplitDefaultButtonPart || part == kSplitToolButtonPart ||
           (part >= 207 && part <= 211) || (part >= 224 && part <= 228);
}

// Used to ask whether a style has a look for the state at all: a part with a transition from
// Normal to it is taken to have one.
bool HasTransition(int style, int part, int state) {
    return _ui_style_transition_kind(style, part, kNormal, part, state) > 0;
}

// The focused look: Focused, but Hot in a popup whose style cannot show Focused.
int FocusState(DBHandle button, int style, int part) {
    return _ui_krn_in_popup(button) == 1 && !HasTransition(style, part, kFocused) ? kHot : kFocused;
}

// The pointer over the button shows the hot look unless the focus follows the pointer and the button
// does not have it.
bool HotUnderPointer(DBHandle button, uint32_t focus, uint32_t pointer) {
    // Any pointer bit counts, not just kInside. A button held down with the pointer dragged off no
    // longer passes the pressed test and shows hot, not normal.
    return pointer != 0 && (focus != 0 || _ui_krn_focus_follows_pointer(button) == 0);
}

int MenuState(DBHandle button, int highlight, int sensitive, int in_callback, uint32_t* focus, int callback_state) {
    int state = kNormal;
    // The highlight shows with the focus, in a popup, or where focus does not follow the pointer.
    // Otherwise the item is judged by the remaining cases as if it were not highlighted.
    if (highlight != 0 && (*focus != 0 || _ui_krn_in_popup(button) == 1 || _ui_krn_focus_follows_pointer(button) == 0)) {
        state = sensitive != 0 ? kHot : kHotDisabled;
    } else if (sensitive == 0) {
        state = kDisabled;
    } else if (*focus != 0) {
        state = kHot;
    } else if (in_callback != 0) {
        state = callback_state;
    }
    *focus = 0;
    return state;
}

int CheckStateOf(DBHandle button, int part, int highlight, int sensitive, int in_callback, uint32_t* focus,
                 uint32_t pointer) {
    const int style = Int(button, uiattr::k_StyleID);
    // Pressed needs both bits and no ARM action. With an ARM action the click is over at the
    // press, so there is no held-down look to show.
    const bool pressed = (pointer & (kInside | kPressed)) == (kInside | kPressed) &&
                         _ui_krn_action_is_set(button, UI_ARM_ACTION) != 1;
    int state = kNormal;
    if (InMenu(button)) {
        state = MenuState(button, highlight, sensitive, in_callback, focus, kActivated);
    } else if (Int(button, uiattr::kButtonStyle) != 0) {
        const bool set = ImageIndex(button) != 0;
        const bool tool = part == kToolButtonPart;
        const bool split = part == kSplitButtonPart || part == kSplitToolButtonPart;
        // The first match wins: insensitive, pressed, hot, highlighted, in a callback, focused,
        // plain. A set button has a checked variant in most of these, so that its value stays
        // visible.
        if (sensitive == 0) {
            state = set ? kCheckedDisabled : kDisabled;
        } else if (pressed) {
            state = kPressedState;
        } else if (HotUnderPointer(button, *focus, pointer)) {
            state = set ? kHotChecked : kHot;
        } else if (highlight != 0) {
            // A highlight looks different by part: a set tool or split part gives hot and checked
            // (6), an unset tool part hot (1), an unset split part hover (7), and a toggle button
            // pressed (2) either way.
            state = tool ? (set ? kHotChecked : kHot) : split ? (set ? kHotChecked : kHover) : kPressedState;
        } else if (in_callback != 0) {
            state = set ? kCheckedActivated : kActivated;
        } else if (*focus != 0) {
            state = set ? kHotChecked : FocusState(button, style, part);
        } else {
            state = set ? kChecked : kNormal;
        }
        // Tool parts show focus by their state, if at all; clearing it here keeps FillLabel from
        // drawing a rectangle as well.
        if (part == kToolButtonPart || part == kSplitToolButtonPart) {
            *focus = 0;
        }
    } else {
        if (sensitive == 0) {
            state = kDisabled;
        } else if (pressed) {
            state = kPressedState;
        } else if (highlight != 0 || HotUnderPointer(button, *focus, pointer)) {
            state = kHot;
        } else if (in_callback != 0) {
            state = kActivated;
        } else if (*focus != 0) {
            state = FocusState(button, style, part);
        }
    }
    // A style without the activated looks shows the pressed ones.
    if (state == kActivated && !HasTransition(style, part, kActivated)) {
        state = kPressedState;
    } else if (state == kCheckedActivated && !HasTransition(style, part, kCheckedActivated)) {
        state = kChecked;
    }
    return state;
}

// Works out the state and may clear *focus, so it must run before anyone decides on a focus
// rectangle. Check buttons have their own order of cases; here a running callback outranks the
// pointer, there it does not.
int StateOf(DBHandle button, int part, int highlight, int sensitive, int in_callback, uint32_t* focus,
            uint32_t pointer) {
    if (IsCheckButton(button)) {
        return CheckStateOf(button, part, highlight, sensitive, in_callback, focus, pointer);
    }
    const int style = Int(button, uiattr::k_StyleID);
    const int callback_state = HasTransition(style, part, kActivated) ? kActivated : kPressedState;
    if (InMenu(button)) {
        return MenuState(button, highlight, sensitive, in_callback, focus, callback_state);
    }
    int state = kNormal;
    if (sensitive == 0) {
        state = kDisabled;
    } else if (Int(button, uiattr::kButtonStyle) == kLinkStyle) {
        state = kNormal;
    } else if ((pointer & (kInside | kPressed)) == (kInside | kPressed) &&
               _ui_krn_action_is_set(button, UI_ARM_ACTION) != 1) {
        state = kPressedState;
    } else if (in_callback != 0) {
        state = callback_state;
    } else if (HotUnderPointer(button, *focus, pointer)) {
        state = kHot;
    } else if (highlight != 0) {
        state = part == kToolButtonPart ? kHot : HoversWhenHighlighted(part) ? kHover : kPressedState;
    } else if (*focus != 0) {
        state = FocusState(button, style, part);
    }
    if (part == kToolButtonPart || part == kSplitToolButtonPart) {
        *focus = 0;
    }
    return state;
}

} // namespace

namespace {

// The bars behind a dialog's title: drawn by the dialog, not by the button over them.
bool IsTitleBarPart(int part) {
    for (const char* name : {"TitleBar", "MaxTitleBar", "InactiveTitleBar", "InactiveMaxTitleBar"}) {
        if (part == _ui_style_part_id(name)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Builds the label for any look, not only the current one: highlight, sensitivity, callback state,
// focus and pointer come from the caller, while the rest is read from the button. Paint therefore
// calls it twice for a fade, and StringSize with a resting look. The caller still has to set the
// rectangle.
uint32_t FillLabel(DBHandle button, uiCompositeLabel* label, int highlight, int sensitive, int in_callback,
                   uint32_t focus, uint32_t pointer) {
    *label = uiCompositeLabel{};
    label->text = Text(button, uiattr::kLabel);
    const char* image = static_cast<const char*>(_ui_attr_retrieve_ptr(button, uiattr::kBitmap));
    label->image = image != nullptr && image[0] != 0 ? image : nullptr;
    if (IsCheckStyle(button)) {
        label->image = CheckImage(button);
    }
    label->image_fg = Int(button, uiattr::k_ImageFG);
    label->image_bg = Int(button, uiattr::k_ImageBG);
    // An unresolved font (0 or the null handle) is the font of the button's font class.
    const auto font = DBHandle(uint32_t(Int(button, uiattr::k_Font)));
    label->font = font != 0 && font != DB_NULL_HANDLE ? font : _ui_krn_font_by_index(Int(button, uiattr::kFontClass));
    label->shortcut = uint32_t(Int(button, uiattr::kAcceleratorCode));
    label->position = Int(button, uiattr::kButtonAlignment);
    label->text_align = Int(button, uiattr::kAlignment);
    label->format.token_start = char16_t(Int(button, uiattr::k_TokenStart));
    label->format.token_end = char16_t(Int(button, uiattr::k_TokenEnd));
    // An insensitive button takes the style's Disabled colours, not its own, and a highlighted menu
    // item the colours of its highlight.
    label->text_colour = sensitive != 0 && !(highlight != 0 && InMenu(button)) ? Int(button, uiattr::kForegroundColor) : -1;
    label->format.style = Int(button, uiattr::k_StyleID);
    // -1 means no part. It stays so for a link with neither text nor image, and Paint then draws
    // the inherited background and starts no fade.
    label->format.style_part = -1;
    label->gap_x = -4;
    label->gap_y = -4;
    uint32_t flags = 0;
    if (InMenu(button)) {
        flags |= UI_LABEL_MENU | (IsDefaultButton(button) ? UI_LABEL_EMPHASIS : 0);
        menu_pane::LabelColumns(button, label, false);
    }
    const int32_t style = Int(button, uiattr::kButtonStyle);
    const bool has_content = (label->text != nullptr && label->text[0] != 0) || label->image != nullptr;
    if (style != kLinkStyle || has_content) {
        int part = PartOf(button);
        if (style == kFlatStyle && (part == kPushButtonPart || part == kDefaultButtonPart)) {
            part = kToolButtonPart;
        } else if (style == kFlatStyle && (part == kSplitButtonPart || part == kSplitDefaultButtonPart)) {
            part = kSplitToolButtonPart;
        }
        // A style without the maximized title draws the plain one.
        if ((part == _ui_style_part_id("MaxTitle") || part == _ui_style_part_id("InactiveMaxTitle")) &&
            _ui_style_has_part(label->format.style, part, kNormal) != 1) {
            part = _ui_style_part_id(part == _ui_style_part_id("MaxTitle") ? "Title" : "InactiveTitle");
        }
        label->format.style_part = part;
        // A check box outside menus draws no part behind its label: its box is the label's image,
        // and the focus goes around the text rather than inset into a face it does not have.
        if ((!IsCheckStyle(button) || InMenu(button)) && !IsTitleBarPart(part)) {
            flags |= UI_LABEL_FILL;
        }
        int32_t margins[4] = {0, 0, 0, 0};
        if (_ui_style_get_margins(label->format.style, part, margins) == 0) {
            // The tool style evens out its margins in pairs, left with top and right with bottom,
            // taking the smaller: 6, 3, 6, 4 becomes 3, 3, 4, 4.
            if (style == kToolStyle) {
                margins[0] = margins[1] = std::min(margins[0], margins[1]);
                margins[2] = margins[3] = std::min(margins[2], margins[3]);
            }
            label->margin_left = margins[0];
            label->margin_top = margins[1];
            label->margin_right = margins[2];
            label->margin_bottom = margins[3];
        }
        // focus is passed by address and may come back as 0, so this has to stay ahead of the
        // UI_LABEL_FOCUS test below.
        label->format.style_state = StateOf(button, part, highlight, sensitive, in_callback, &focus, pointer);
    }
    if (Int(button, uiattr::kTruncateLabel) == 0) {
        flags |= UI_LABEL_NO_TRUNCATE;
    }
    if (Int(button, uiattr::k_BoldShadow) != 0 || _ui_dnd_get_source() == button) {
        flags |= UI_LABEL_FRAME;
    }
    if (const int32_t rich = Int(button, uiattr::kRichText); rich == 1 || rich == 2) {
        flags |= rich == 1 ? UI_LABEL_RTF : UI_LABEL_HTML;
    }
    const DBHandle dialog = _ui_krn_get_dialog_parent(button);
    const int32_t display = Int(dialog, uiattr::k_DisplayFlags);
    // The focus shows only in the dialog that holds it.
    const DBHandle holder = _ui_get_focus_component();
    // All of these must hold: focus still wanted after StateOf, a button that takes keys, a focus
    // holder in the same dialog, a dialog that shows focus cues (display bits 0xC), and no popup.
    if (focus != 0 && Int(button, uiattr::kKeyboardInput) != 0 && holder != DB_NULL_HANDLE &&
        _ui_krn_get_dialog_parent(holder) == dialog && (display & 0xC) != 0 && _ui_krn_in_popup(button) != 1) {
        flags |= UI_LABEL_FOCUS;
    }
    if ((display & 0x3) == 0) {
        flags |= UI_LABEL_HIDE_MNEMONIC;
    }
    if (sensitive == 0) {
        flags |= UI_LABEL_INSENSITIVE;
    }
    return flags;
}

namespace {

// A focus change repaints where it shows: the dialog shows focus cues, the button is in a popup, or
// the style has a focused look for it (a set check button's is state 6, an unset one's 3).
bool ShowsFocus(DBHandle button) {
    const DBHandle dialog = _ui_krn_get_dialog_parent(button);
    if ((Int(dialog, uiattr::k_DisplayFlags) & 0xC) != 0 || _ui_krn_in_popup(button) == 1) {
        return true;
    }
    const int state = IsCheckButton(button) ? (Int(button, uiattr::kSet) != 0 ? kHotDisabled : kFocused) : kFocused;
    return _ui_style_has_part(Int(button, uiattr::k_StyleID), PartOf(button), state) == 1;
}

} // namespace

// What state and the result mean depends on the action. state is the modifiers for a press and the
// key for KEY. For ARM, 0 says that the click was taken; for KEY, 1 says that the key was used;
// for focus and crossing, 1 asks for a repaint.
int Event(DBHandle button, int action, uint32_t time, uint32_t state, const uiEvent* pointer) {
    // An insensitive button runs no action at all. The 1 makes Press keep its grab until the
    // release and KeyPress swallow the key instead of passing it on.
    if (!Sensitive(button)) {
        return 1;
    }
    switch (action) {
    case UI_ARM_ACTION: {
        if (!IsCheckButton(button)) {
            Fire(button, UI_LBUTTON_ARM_ACTION);
        }
        // The callback just fired may have destroyed the button, so the handle is checked before
        // anything else is read from it.
        if (!db_key_is_valid(button) || !Free(button)) {
            return 1;
        }
        // A press on a link of an HTML label is the link's.
        if (pointer != nullptr && ViewOf(button) != nullptr &&
            HtmlHover(ViewOf(button), UI_LBUTTON_ARM_ACTION, pointer->x, pointer->y) != 0) {
            return 0;
        }
        // Two arms of the same button closer than the double-click time make a double click.
        ClickMemo& memo = ClicksOf(button);
        // Arms at 1000 and 1200 with a double-click time of 500 differ by 200 and make a double
        // click. last_arm_time <= time keeps a clock that ran backwards from wrapping the unsigned
        // difference, and a time of 0, as ActivationSequence sends, never counts.
        if (memo.last_armed == button && memo.last_arm_time != 0 && time != 0 && memo.last_arm_time <= time &&
            time - memo.last_arm_time < uint32_t(_ui_get_double_click_time())) {
            memo.double_click = true;
            // Forgetting the time makes a third quick press start a new pair instead of being a
            // second double click.
            memo.last_arm_time = 0;
        } else {
            memo.double_click = false;
            memo.last_armed = button;
            memo.last_arm_time = time;
        }
        // Stored before the callback runs, so that it can read the modifiers of this press.
        _ui_attr_modify(button, uiattr::k_KeyPressed, intptr_t(state), 0);
        if (_ui_krn_action_is_set(button, UI_ARM_ACTION) == 1) {
            if (IsCheckButton(button)) {
                // The value changes ahead of the callback, which thus sees the new one. ACTIVATE
                // makes the same test the other way round, so one click does not toggle twice.
                Toggle(button);
            }
            _ui_krn_callback_with_data(button, UI_ARM_ACTION, 0);
            return 0;
        }
        return 1;
    }
    case UI_DISARM_ACTION:
        // A check button's DISARM fires whatever the input state holds.
        if (Free(button) || IsCheckButton(button)) {
            Fire(button, UI_DISARM_ACTION);
        }
        // The result of DISARM is the same whether or not a callback ran; ReleaseButton does not
        // look at it.
        return 1;
    case UI_ACTIVATE_ACTION:
    case UI_SELECT_ACTION:
        if (Free(button)) {
            // Without an ARM action the value changes here, so the callbacks already see it.
            if (IsCheckButton(button) && _ui_krn_action_is_set(button, UI_ARM_ACTION) != 1) {
                Toggle(button);
            }
            // The general callback comes first, then the one for the kind of click. double_click
            // was decided at the ARM, and clearing it keeps a later activation by key from
            // counting as a double click.
            _ui_krn_callback_with_data(button, UI_ACTIVATE_ACTION, 0);
            if (!IsCheckButton(button) && IsDefaultButton(button)) {
                _ui_trace_activity(UI_ACTIVITY_DEFAULT, db_key_name(button));
            }
            ClickMemo& memo = ClicksOf(button);
            Fire(button, memo.double_click ? UI_LBUTTON_DBLCLK_ACTION : UI_LBUTTON_ACTIVATE_ACTION);
            memo.double_click = false;
        }
        return 1;
    case UI_RBUTTON_ARM_ACTION:
        if (!IsCheckButton(button)) {
            Fire(button, UI_RBUTTON_ARM_ACTION);
        } else if (Free(button) && _ui_krn_action_is_set(button, UI_RBUTTON_ARM_ACTION) == 1) {
            // The trail records the modifiers the right press came with.
            _ui_attr_modify(button, uiattr::k_KeyPressed, intptr_t(state), 0);
            _ui_krn_callback_with_data(button, UI_RBUTTON_ARM_ACTION, 0);
        }
        return 1;
    case UI_FOCUSIN_ACTION:
    case UI_FOCUSOUT_ACTION:
        if (action == UI_FOCUSIN_ACTION) {
            _ui_focus_in(button);
            // A button without keyboard input is told of the focus but asks for no repaint, as
            // FillLabel would show no focus rectangle for it.
            if (Int(button, uiattr::kKeyboardInput) == 0) {
                return 0;
            }
        } else {
            _ui_focus_out(button);
        }
        return db_key_is_valid(button) != 0 && ShowsFocus(button) ? 1 : 0;
    case UI_KEY_ACTION: {
        const uint32_t key = state;
        // Space counts as used before the KEY action is looked at: it presses the button and is
        // not reported to the callback.
        if (IsSpace(key)) {
            return 1;
        }
        if (Int(button, uiattr::kKeyboardInput) != 0 && _ui_krn_action_is_set(button, UI_KEY_ACTION) == 1) {
            _ui_attr_modify(button, uiattr::k_KeyPressed, intptr_t(key), 0);
            _ui_attr_modify(button, uiattr::k_LastKeyPressed, intptr_t(key), 0);
            _ui_krn_callback_with_data(button, UI_KEY_ACTION, 0);
            return 1;
        }
        // Tab moves the focus only if no KEY action has taken it above, so a callback can claim
        // it.
        if (ui_key_value(key) == UI_KEY_TAB) {
            TabKey(button, key);
            _ui_help_bubble_event(uint32_t(button), UI_HELP_INPUT);
            return 1;
        }
        return 0;
    }
    case UI_ENTER_ACTION:
    case UI_EXIT_ACTION: {
        if (!Free(button) || _ui_comp_can_get_input(button) != 1) {
            return 0;
        }
        const bool enter = action == UI_ENTER_ACTION;
        if (InMenu(button)) {
            // Modified only when the highlight differs from what the crossing asks for, so a
            // repeated ENTER does not notify again.
            if ((Int(button, uiattr::k_Highlight) != 0) != enter) {
                _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(enter ? 1 : 0), 0);
            }
            return 0;
        }
        Fire(button, action);
        const int style = Int(button, uiattr::k_StyleID);
        const int part = PartOf(button);
        if (IsCheckButton(button)) {
            // A check button asks for a repaint on both ENTER and EXIT when its style has a hot or
            // hover look. A push button asks on ENTER alone, and Leave adds its own test of the
            // look drawn last.
            return _ui_style_has_part(style, part, kHot) == 1 || _ui_style_has_part(style, part, kHotDisabled) == 1 ||
                           _ui_style_has_part(style, part, kHover) == 1
                       ? 1
                       : 0;
        }
        return enter && (HtmlLabel(button) || _ui_style_has_part(style, part, kHot) == 1 ||
                         _ui_style_has_part(style, part, kHover) == 1)
                   ? 1
                   : 0;
    }
    default:
        if (Free(button) || IsCheckButton(button)) {
            _ui_krn_callback_with_data(button, action, 0);
        }
        return 1;
    }
}

// A click from code: time 0 rules out a double click. The result of ARM is ignored, so DISARM and
// SELECT follow even when an ARM callback took it, unlike a real press. The value of a check
// button still changes once, at ARM if that action is set and otherwise at SELECT.
void ActivationSequence(DBHandle button) {
    Event(button, UI_ARM_ACTION, 0, 0);
    Event(button, UI_DISARM_ACTION);
    Event(button, UI_SELECT_ACTION);
}

int CreateParts(DBHandle button) {
    uiViewClass view_class;
    view_class.draw = Paint;
    // The table is indexed by the distance from UI_EVENT_ENTER, so an event type below it must not
    // be registered here.
    auto handler = [&](uint32_t type, uiViewHandler fn) { view_class.handlers[type - UI_EVENT_ENTER] = fn; };
    handler(UI_EVENT_ENTER, Enter);
    handler(UI_EVENT_LEAVE, Leave);
    handler(UI_EVENT_MOTION, Motion);
    handler(UI_EVENT_BUTTON1_MOTION, DragMotion);
    handler(UI_EVENT_BUTTON1_PRESS, Press);
    handler(UI_EVENT_BUTTON1_RELEASE, ReleaseButton);
    handler(UI_EVENT_BUTTON2_PRESS, MiddlePress);
    handler(UI_EVENT_BUTTON3_PRESS, RightPress);
    handler(UI_EVENT_FOCUS_IN, FocusChange);
    handler(UI_EVENT_FOCUS_OUT, FocusChange);
    handler(UI_EVENT_KEY_PRESS, KeyPress);
    handler(UI_EVENT_KEY_RELEASE, KeyRelease);
    return CreateView(button, view_class);
}

// Returns 0 with the view stored in k_ClassParts, or -1 with nothing left behind. The view class
// is the caller's choice, but the views it creates must be laid out as View, because everything
// here casts to it.
int CreateView(DBHandle button, const uiViewClass& view_class) {
    void* nursery = nullptr;
    const DBHandle parent = db_parent_key(button);
    if (_ui_krn_get_nursery(parent, button, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    auto* view = static_cast<View*>(_ui_view_create(sizeof(View), &view_class));
    if (view == nullptr) {
        return -1;
    }
    // The view's own fields are set before it joins the tree, since the handlers read component
    // and the two press fields on their first event.
    view->pointer = 0;
    view->pressing_key = 0;
    view->component = button;
    ApplyOpacity(button, view);
    _ui_view_reparent(static_cast<uiView*>(nursery), view, 0, nullptr);
    // All three slots hold the same view. The array belongs to the button from here until
    // DestroyParts deletes it.
    void** parts = new void* [3] { view, view, view };
    // If the attribute cannot be stored, nobody could find the view again, so both the array and
    // the view are released here.
    if (_ui_attr_modify(button, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        uiView* doomed = view;
        _ui_view_destroy(&doomed);
        return -1;
    }
    _ui_view_set_mouse_transparent(view, Int(button, uiattr::kMouseInput) == 0);
    ApplyCursor(button, view);
    return 0;
}

// Brings the view in line after an attribute has been stored; the new value is read back from the
// button. Without a view there is nothing to do, since CreateView reads the current values itself.
void AttributeChanged(DBHandle button, int attribute) {
    View* view = ViewOf(button);
    if (view == nullptr) {
        return;
    }
    switch (attribute) {
    case uiattr::kVisible:
        // Equal truth values mean a mismatch: hidden although visible is wanted, or the reverse.
        // Only then is the view switched, so setting the same value again causes no work.
        if ((view->hidden != 0) == (Int(button, uiattr::kVisible) != 0)) {
            _ui_view_show(view, Int(button, uiattr::kVisible) == 0);
        }
        TellAncestors(button);
        break;
    case uiattr::kCursor:
        ApplyCursor(button, view);
        break;
    case uiattr::kSensitive:
        // The cursor depends on sensitivity too: an insensitive button gives up its own.
        ApplyCursor(button, view);
        Repaint(view);
        break;
    case uiattr::kBackgroundColor:
    case uiattr::k_OverlayPlane:
        ApplyOpacity(button, view);
        Repaint(view);
        break;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(view, Int(button, uiattr::kMouseInput) == 0);
        break;
    // Everything else may alter the look, so the whole button is repainted. NewFrame counts on
    // this for k_ImageFG.
    default:
        Repaint(view);
        TellAncestors(button);
        break;
    }
}

void DestroyParts(DBHandle button) {
    // Done before the test for a view, so the image stops calling back even if the button was
    // never realized.
    StopAnimation(button);
    void** parts = nullptr;
    if (_ui_attr_retrieve(button, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return;
    }
    auto* view = static_cast<uiView*>(parts[0]);
    // The transition and the grab both refer to the view and must end before it is destroyed.
    _ui_gfx_transition_stop(view, 0);
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    _ui_view_destroy(&view);
    delete[] parts;
    // From here ViewOf answers nullptr, which AttributeChanged, Place, Redraw and the checks after
    // callbacks all take as "no view".
    _ui_attr_modify(button, uiattr::k_ClassParts, 0, 0);
    // A later button that gets the same handle would otherwise complete a double click begun on
    // this one.
    if (ClickMemo& memo = ClicksOf(button); memo.last_armed == button) {
        memo.last_armed = DB_NULL_HANDLE;
    }
}

// A button without a view returns 0 as well; having nothing to place is no failure.
int Place(DBHandle button, int x, int y, int width, int height) {
    View* view = ViewOf(button);
    if (view == nullptr) {
        return 0;
    }
    // A running fade was captured at the old size, so it is dropped before the view changes shape.
    _ui_gfx_transition_stop(view, 0);
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(view, &rect, 1, 1);
    // A view still hidden is shown once it has its place, so it does not appear first at the old
    // one.
    if (view->hidden != 0 && Int(button, uiattr::kVisible) != 0) {
        _ui_view_show(view, 0);
    }
    TellAncestors(button);
    return 0;
}

// Paints at once instead of marking the view for later, for callers that need the new look on
// screen before they go on.
void Redraw(DBHandle button) {
    if (View* view = ViewOf(button); view != nullptr) {
        _ui_view_paint_now(view, nullptr, 1);
    }
}

} // namespace push_button
