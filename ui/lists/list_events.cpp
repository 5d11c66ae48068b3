// The List's input: its three views (frame, body, header) and their handlers, the system-dependent
// routines of each level, and the central event routine that turns presses, releases, motion, keys,
// timers and header gestures into selections, check toggles, group actions, scrolling and actions.
#include "ui/events/desktop/border.h"
#include "ui/events/help_bubble.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/timers.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/list_class.h"
#include "ui/native/drag_drop.h"
#include "ui/native/html/document.h"
#include "ui/native/paint.h"
#include "ui/native/window.h"
#include "ui/native/routing.h"

#include <algorithm>

namespace list {

namespace a = uiattr;

namespace {

// Press tracking shared by all Lists: there is one pointer. Main thread only.
struct Press {
    // The List of the last tracked left press. Handlers compare it with their own list before
    // using the other fields, because one Press serves every List.
    DBHandle list = DB_NULL_HANDLE;
    int x = 0;
    int y = 0;
    uint32_t modifiers = 0;
    // Place code of the press; -1 means that it hit no item and no heading.
    int32_t code = -1;
    bool on_toggle = false;
    // Time of the press, kept for double-click detection. 0 means that the next press can't
    // complete a double click, so a real time of 0 is stored as 1.
    uint32_t time = 0;
    bool double_click = false;
    // The button is down and motion may extend the selection. Presses on a check toggle or a
    // heading's button leave it false.
    bool held = false;
    // The press still has to be settled, either by the release or earlier by event 61. Whichever
    // comes first clears it, so the selection isn't reported twice.
    bool pending = false;
    // Has two meanings. For a heading it says that selecting the group changed something; for an
    // item of a drag site it says that the item was already selected when it was pressed.
    bool changed = false;
    // The pending auto-scroll timer, or null. The timer callback clears it before anything else,
    // so that StopAutoScroll doesn't kill a timer that has already fired.
    void* auto_timer = nullptr;
    // Key replayed at each auto-scroll step: the direction in the high 16 bits, combined with
    // kShift.
    uint32_t auto_key = 0;
    // Header column resizing.
    DBHandle header_list = DB_NULL_HANDLE;
    // Time of the last press on a column border, 0 when there is none to pair with.
    uint32_t header_time = 0;
    // Column being resized; -1 when no resize is going on, which makes HeaderDrag and
    // HeaderRelease do nothing.
    int resize_column = -1;
    // Distance from the column's border to the pointer at the press. It is subtracted from later
    // points so that the border doesn't jump to the pointer.
    int grab_offset = 0;
    int left_edge = 0;
    // Last edge position handled by the resize, and in outline mode the place of the inverted
    // line. -1 means none yet, which InvertGuide ignores.
    int guide_x = -1;
};
Press press;

// Returns whether the action was set and thus fired, so that a caller can fall back to built-in
// behavior, as LeftRelease does for a double-clicked heading.
bool Fire(DBHandle list, int action) {
    if (_ui_krn_action_is_set(list, action) != 1) {
        return false;
    }
    FireAction(list, action);
    return true;
}

void StopAutoScroll() {
    if (press.auto_timer != nullptr) {
        _ui_timer_kill(press.auto_timer);
        press.auto_timer = nullptr;
    }
}

int AutoScrollDue(void* data, void*) {
    press.auto_timer = nullptr;
    // Goes through the event routine as event 9, which runs AutoScrollStep. The List travels as an
    // integer in the timer's data pointer.
    _ui_list_event(DBHandle(uintptr_t(data)), 9, 0, 0, 0, 0);
    return 0;
}

// Stops a running timer first, so at most one is pending. Each step arms the next one itself.
void StartAutoScroll(DBHandle list) {
    StopAutoScroll();
    press.auto_timer = _ui_timer_add(50, AutoScrollDue, reinterpret_cast<void*>(uintptr_t(list)), nullptr);
}

void AutoScrollStep(DBHandle list) {
    press.auto_timer = nullptr;
    // The focus item tells whether the key had an effect. Once it stops moving, for instance at
    // the end of the items, no new timer is armed and the scrolling ends by itself.
    const int32_t before = Int(list, a::k_FocusItem);
    _ui_list_key(list, press.auto_key);
    if (Int(list, a::k_FocusItem) != before && press.held) {
        StartAutoScroll(list);
    }
}

// Settles a selection at the release. The selected names are rebuilt from the items before the
// callback runs, so both describe the same selection. k_Closing is 1 here, while the paths that
// fire UI_SELECT_ACTION directly set it to 0.
void SelectionDone(DBHandle list) {
    _ui_list_selected_names_from_items(list);
    SetInt(list, a::k_Closing, 1);
    _ui_list_callback(list, 128);
}

} // namespace

// Help text of a place: the item's own, the heading's, or the default; 1 when HelpText changed or an
// item's own text applies.
int _ui_list_update_help_text(DBHandle list, int32_t code) {
    const char16_t* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, a::kDefaultHelpText));
    bool own = false;
    if (IsHeading(code)) {
        const int group = GroupOf(code);
        // A heading without a text of its own keeps the default text, and doesn't count as having
        // its own.
        if (group < Count(list, a::kGroupHelpText) && Wides(list, a::kGroupHelpText)[group] != nullptr) {
            text = Wides(list, a::kGroupHelpText)[group];
        }
    } else if (code >= 0 && code < Count(list, a::kItemHelpText)) {
        // Set for any item the array covers, even if its entry is null and the default text is
        // used. The result is then 1 although the text may be the same, so Motion notifies the
        // help bubble for each new item.
        own = true;
        if (Wides(list, a::kItemHelpText)[code] != nullptr) {
            text = Wides(list, a::kItemHelpText)[code];
        }
    }
    const auto* current = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, a::kHelpText));
    // Null and empty texts both become an empty string here, so going from one to the other is no
    // change and doesn't touch the attribute.
    const std::u16string now = current != nullptr ? current : u"";
    const std::u16string next = text != nullptr ? text : u"";
    if (now != next) {
        _ui_attr_modify(list, a::kHelpText, intptr_t(next.c_str()), 0);
        return 1;
    }
    return own ? 1 : 0;
}

namespace {

// The pressed item's rectangle bounds the pointer until a drag starts; a press on nothing arms the
// whole List.
void ArmDrag(DBHandle list, int32_t code) {
    ui_krn_rect rect{};
    if (code != -1 && _ui_list_position_rect(list, code, true, true, &rect) == 0) {
        const uiRect box{rect.x, rect.y, rect.width, rect.height};
        _ui_dnd_arm(list, rect.x, rect.y, &box);
    } else {
        _ui_dnd_arm(list, 0, 0, nullptr);
    }
}

// Header points are taken at the header's middle: the column labels lie on one line.
int HeaderMiddle(DBHandle list) {
    // For example, a top decoration of 2 and a header height of 20 give 2 + 10 = 12.
    return Int(list, a::k_TopDecorDim) + Int(list, k_ListHeaderHeight) / 2;
}

bool HasHtmlActions(DBHandle list) {
    for (const int action : {UI_HTML_ENTER_ACTION, UI_HTML_EXIT_ACTION, UI_HTML_ACTIVATE_ACTION, UI_HTML_RBUTTON_ARM_ACTION}) {
        if (_ui_krn_action_is_set(list, action) == 1) {
            return true;
        }
    }
    return false;
}

// Handles a press in three ways: on a link it fires the link action and stops, as the second press
// of a double click it prepares the activation, and otherwise it starts a new press. The selection
// is mostly changed here, but it is reported by LeftRelease or FinishPendingPress. An insensitive
// List returns before press is touched.
void LeftPress(DBHandle list, uint32_t time, uint32_t state, int x, int y) {
    _ui_help_bubble_event(uint32_t(list), 4);
    if (!Sensitive(list)) {
        return;
    }
    // A link of an HTML label with a callback of its own takes the press.
    if (_ui_html_hover_event(list, UI_LBUTTON_ARM_ACTION, x, y) != 0) {
        return;
    }
    const uint32_t modifiers = state & kAnyModifier;
    const HitResult hit = _ui_list_hit_test(list, x, y, false);
    const bool drag_site = Int(list, a::kValidDragSite) != 0;
    // The link action needs a sensitive group or a selectable item under the pointer. This path
    // returns before press is filled in, so a click on a link doesn't begin a selection or count
    // towards a double click.
    if (hit.code != -1 && _ui_krn_action_is_set(list, UI_LINK_ACTION) == 1 &&
        (IsHeading(hit.code) ? GroupSensitive(list, GroupOf(hit.code)) : list_item_selectable(list, hit.code)) &&
        LinkAt(list, hit.code, x, y)) {
        SetInt(list, a::k_LastEnteredItemId, hit.code);
        FireAction(list, UI_LINK_ACTION);
        Fire(list, UI_ARM_ACTION);
        return;
    }
    // Both presses must hit the same place of the same List. Clearing the time afterwards makes a
    // third quick press start afresh instead of forming another double click.
    if (press.list == list && press.code == hit.code && press.time != 0 &&
        _ui_is_double_click(press.time, press.x, press.y, time, x, y) != 0) {
        press.time = 0;
        press.double_click = true;
        if (IsHeading(hit.code)) {
            if (GroupSensitive(list, GroupOf(hit.code))) {
                _ui_list_select_group(list, GroupOf(hit.code), modifiers, true);
            }
        } else if (list_item_selectable(list, hit.code) && !list_item_selected(list, hit.code)) {
            _ui_list_select_item(list, hit.code, modifiers, true);
        }
    } else {
        const HeaderHit column = _ui_list_header_column_at(list, x);
        SetInt(list, k_ListLastColumn, column.column);
        // The dragged place is recorded before the drag is armed. Motion then asks
        // _ui_dnd_check_start whether the pointer has gone far enough to start it.
        if (drag_site) {
            SetInt(list, a::k_LastEnteredItemId, hit.code);
            SetInt(list, a::k_DragItemIndex, hit.code);
            ArmDrag(list, hit.code);
        }
        press.changed = false;
        if (hit.code == -1) {
            // A press on nothing selects item -1, except under the Browse policy, which keeps its
            // selection. When the call returns 0 the names are rebuilt here.
            if (Int(list, a::kSelectionPolicy) != kBrowse && _ui_list_select_item(list, -1, modifiers, true) == 0) {
                _ui_list_selected_names_from_items(list);
            }
            press.held = true;
            press.pending = true;
            // A press on nothing can't be the first half of a double click; the time is also left
            // unset further down for code -1.
            press.time = 0;
        } else if (IsHeading(hit.code)) {
            const int group = GroupOf(hit.code);
            // With a disarm action set, the whole heading acts as its button, not just the toggle.
            if (hit.on_toggle || _ui_krn_action_is_set(list, UI_DISARM_ACTION) == 1) {
                // Not held: the release toggles the group instead of settling a selection.
                SetInt(list, k_ListGroupMenuDown, 1);
                _ui_list_redraw(list, 1);
            } else {
                if (GroupSensitive(list, group)) {
                    // A plain press on a drag site moves only the focus, because the press may
                    // turn into a drag and must leave the selection as it is. With a modifier, or
                    // without a drag site, the group is selected at once.
                    if (!drag_site || modifiers != 0) {
                        press.changed = _ui_list_select_group(list, group, modifiers, false) != 0;
                        if (press.changed) {
                            _ui_list_redraw(list, 1);
                        }
                    } else {
                        _ui_list_set_focus_item(list, hit.code, true);
                    }
                }
                press.held = true;
                press.pending = true;
            }
        } else if (hit.on_toggle) {
            // The check changes on the press itself. Pending is set without held, so motion
            // doesn't extend a selection, and the release drops the pending state without calling
            // SelectionDone.
            _ui_list_press_check(list, hit.code, modifiers, true);
            press.pending = true;
        } else if (list_item_selectable(list, hit.code)) {
            if (drag_site) {
                // Remembers whether the item was selected before this press. A plain press on a
                // selected item moves only the focus, so that several selected items can be
                // dragged together. If no drag follows, LeftRelease selects the item then.
                press.changed = list_item_selected(list, hit.code);
                if (!press.changed || modifiers != 0) {
                    _ui_list_select_item(list, hit.code, modifiers, true);
                } else {
                    _ui_list_set_focus_item(list, hit.code, true);
                }
            } else {
                _ui_list_select_item(list, hit.code, modifiers, true);
            }
            press.held = true;
            press.pending = true;
        }
        if (hit.code != -1) {
            // 0 is reserved for "no press to pair with", so an event time of 0 becomes 1.
            press.time = time != 0 ? time : 1;
        }
        press.double_click = false;
    }
    // Stored after the double-click test above, which needs the values of the previous press.
    press.list = list;
    press.x = x;
    press.y = y;
    press.modifiers = modifiers;
    press.code = hit.code;
    press.on_toggle = hit.on_toggle;
    Fire(list, UI_ARM_ACTION);
}

// Settles what LeftPress began. The cases are tried in order: a double click activates, a held
// press reports its selection, and a pressed heading button toggles its group. With grab_lost a
// double click doesn't activate.
void LeftRelease(DBHandle list, bool grab_lost) {
    // Disarmed before the sensitivity test, so a List that became insensitive during the press
    // doesn't leave a drag armed.
    _ui_dnd_arm(DB_NULL_HANDLE, 0, 0, nullptr);
    if (!Sensitive(list)) {
        return;
    }
    const bool drag_site = Int(list, a::kValidDragSite) != 0;
    const int32_t code = press.list == list ? press.code : -1;
    if (!grab_lost && press.list == list && press.double_click) {
        if (IsHeading(code)) {
            SetInt(list, k_ListGroupMenuDown, 0);
            // An application that sets the group action replaces the built-in reaction to a double
            // click, which is to toggle the group.
            if (!Fire(list, UI_GROUP_ACTIVATE_ACTION)) {
                _ui_list_toggle_group(list, GroupOf(code));
            }
        } else if (list_item_selectable(list, code)) {
            _ui_list_selected_names_from_items(list);
            FireAction(list, UI_ACTIVATE_ACTION);
        }
        press.held = false;
        press.pending = false;
    } else if (press.list == list && press.held) {
        StopAutoScroll();
        press.held = false;
        // Pending is false here when FinishPendingPress has already settled the press, and then
        // nothing more is reported.
        if (press.pending) {
            press.pending = false;
            bool changed = false;
            if (!drag_site || press.modifiers != 0) {
                // An item counts as changed in any case, a heading only if selecting its group had
                // an effect. A press on nothing has code -1 and reports nothing.
                changed = IsHeading(code) ? press.changed : code >= 0;
            } else {
                // The plain press on an already selected item of a drag site: no drag came of it,
                // so the selection delayed by LeftPress is made now.
                if (!IsHeading(code) && code >= 0 && press.changed) {
                    _ui_list_select_item(list, code, press.modifiers, true);
                }
                changed = code >= 0;
            }
            if (changed) {
                SelectionDone(list);
            }
        }
    } else if (press.list == list && IsHeading(code) && Int(list, k_ListGroupMenuDown) != 0) {
        SetInt(list, k_ListGroupMenuDown, 0);
        _ui_list_toggle_group(list, GroupOf(code));
    }
    // Drops a pending state that isn't held, such as that of a press on a check toggle. It
    // survives only if another List's press is still being held.
    press.pending = press.pending && !press.held ? false : press.pending;
    press.double_click = false;
    Fire(list, UI_DISARM_ACTION);
}

// The style draws a hot heading button for this heading.
bool HeadingButtonLooksHot(DBHandle list, int32_t code) {
    return IsHeading(code) &&
           _ui_style_has_part(Int(list, a::k_StyleID), GroupButtonPart(list, GroupExpanded(list, GroupOf(code))), 1) == 1;
}

// The body repaints for a new hot place when the look of the old or the new one changes: an item of a
// check list, or of a style with a hot item (unless it has a state 7 and no TRIGGER_HIGHLIGHT is due),
// or a heading whose style draws a hot button.
bool HotRepaintDue(DBHandle list, int32_t old, int32_t code, bool trigger) {
    const auto is_item = [](int32_t c) { return c >= 0 && !IsHeading(c); };
    // Either place is enough. Moving from item 3 to nothing, for example, gives old 3 and code -1,
    // and item 3 still has to lose its hot look.
    if (is_item(old) || is_item(code)) {
        const int style = Int(list, a::k_StyleID);
        const bool hot_look = _ui_style_has_part(style, 68, 1) == 1 && !(_ui_style_has_part(style, 68, 7) == 1 && !trigger);
        if ((Int(list, a::kListType) & 2) != 0 || hot_look) {
            return true;
        }
    }
    return HeadingButtonLooksHot(list, old) || HeadingButtonLooksHot(list, code);
}

// The decoration shows hover and focus states: it repaints when its style draws the state.
void RepaintFrameFor(DBHandle list, int state) {
    // The function pointer is tested because the table for the lowest system level is all null.
    if (PartsOf(list) != nullptr && Sysdep().repaint_frame != nullptr && _ui_list_frame_draws(list, state)) {
        Sysdep().repaint_frame(list, 2);
    }
}

void SetHighlight(DBHandle list, int on) {
    // Acts only on a change, so repeated enter events don't repaint the decoration again and
    // again.
    if (Int(list, a::k_Highlight) != on) {
        SetInt(list, a::k_Highlight, on);
        RepaintFrameFor(list, 1);
    }
}

// While a press is held, motion starts a drag, extends the selection or auto-scrolls, and skips
// all hover handling. Otherwise it updates help text, hot place and link hover for the place under
// the pointer.
void Motion(DBHandle list, int x, int y) {
    if (press.list == list && press.held && press.code != -1 - 1) {
        // Each motion cancels the timer. It is armed again below only if the pointer still lies
        // where scrolling is due.
        StopAutoScroll();
        // 0 ends the tracking: with held, pending and double_click cleared, the later release
        // doesn't settle a selection or activate anything.
        if (_ui_dnd_check_start(list, x, y) == 0) {
            press.double_click = false;
            press.pending = false;
            press.held = false;
            return;
        }
        // On a drag site, moving with the button down doesn't extend the selection, even before
        // the drag has begun.
        if (Int(list, a::kValidDragSite) != 0) {
            return;
        }
        const HitResult hit = _ui_list_hit_test(list, x, y, true);
        if (hit.code >= 0) {
            // Skips motion within the same item, which would otherwise repeat the selection for
            // each small movement.
            if (hit.code != Int(list, a::k_FocusItem)) {
                _ui_list_focus_select(list, hit.code, true);
            }
        } else if (hit.direction != 0) {
            // Direction d becomes (d << 16) | kShift, so 1 gives 0x10000 | kShift. The first step
            // runs at once; AutoScrollStep arms the timer for the next ones.
            press.auto_key = (uint32_t(hit.direction) << 16) | kShift;
            AutoScrollStep(list);
        }
        return;
    }
    _ui_help_bubble_event(uint32_t(list), 3);
    const HitResult hit = _ui_list_hit_test(list, x, y, false);
    const int32_t old = Int(list, a::k_LastEnteredItemId);
    // Over a link its title is the help text; leaving the link brings the item's back.
    const auto* link_help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, k_ListLinkHelpText));
    // Taken before LinkAt is called. The attribute is then fetched anew after that call rather
    // than read through the earlier pointer.
    const bool had_link_help = link_help != nullptr && link_help[0] != 0;
    if (hit.code != -1 && LinkAt(list, hit.code, x, y)) {
        link_help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, k_ListLinkHelpText));
        const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, a::kHelpText));
        if (link_help != nullptr && link_help[0] != 0 &&
            std::u16string(link_help) != std::u16string(help != nullptr ? help : u"")) {
            _ui_attr_modify(list, a::kHelpText, intptr_t(link_help), 0);
            _ui_help_bubble_event(uint32_t(list), 7);
        }
    } else if (had_link_help) {
        _ui_attr_modify(list, k_ListLinkHelpText, intptr_t(u""), 0);
        _ui_list_update_help_text(list, hit.code);
        _ui_help_bubble_event(uint32_t(list), 7);
    }
    if (hit.code != old) {
        // Help text follows the pointer in an insensitive List too; the hot item, the repaint and
        // the highlight action below need a sensitive one.
        if (_ui_list_update_help_text(list, hit.code) != 0) {
            _ui_help_bubble_event(uint32_t(list), 7);
        }
        _ui_html_hover_event(list, UI_EXIT_ACTION, x, y);
        // Updated before the highlight action fires, so its callback finds the new place in the
        // attribute. `old` still holds the previous place for the repaint test.
        SetInt(list, a::k_LastEnteredItemId, hit.code);
        SetInt(list, k_ListHotHeader, 0);
        if (Sensitive(list)) {
            SetInt(list, k_ListHotItem, hit.code);
            SetInt(list, k_ListGroupMenuHot, IsHeading(hit.code) && hit.on_toggle ? 1 : 0);
            const bool trigger =
                _ui_krn_action_is_set(list, UI_TRIGGER_HIGHLIGHT_ACTION) == 1 && _ui_comp_can_get_input(list) == 1;
            if (HotRepaintDue(list, old, hit.code, trigger)) {
                _ui_list_redraw(list, 1);
            }
            if (trigger) {
                FireAction(list, UI_TRIGGER_HIGHLIGHT_ACTION);
            }
        }
    } else if (IsHeading(hit.code) && Sensitive(list)) {
        // Within one heading only its button's hot state follows the pointer.
        const int on_button = hit.on_toggle ? 1 : 0;
        // The hot flag is stored even if the style has no hot button; only a style that draws one
        // causes a repaint.
        if (Int(list, k_ListGroupMenuHot) != on_button) {
            SetInt(list, k_ListGroupMenuHot, on_button);
            if (HeadingButtonLooksHot(list, hit.code)) {
                _ui_list_redraw(list, 1);
            }
        }
    }
    if (Sensitive(list)) {
        _ui_html_hover_event(list, UI_MOVE_ACTION, x, y);
    }
}

// Undoes what Motion and the enter event set up. When the pointer leaves from a scroll bar, the
// help bubble, the HTML hover and the header's hot flag are left alone, since they belong to the
// items and the header.
void Leave(DBHandle list, bool from_bar) {
    if (!from_bar) {
        _ui_help_bubble_event(uint32_t(list), 2);
        _ui_html_hover_event(list, UI_EXIT_ACTION, 0, 0);
        SetInt(list, k_ListHotHeader, 0);
    }
    SetHighlight(list, 0);
    // Saved before the reset: the repaint test needs the place that was hot, and the highlight
    // action is fired only if an item or other place with a code of 0 or more was left. Its
    // callback then reads -1 in the attribute.
    const int32_t entered = Int(list, a::k_LastEnteredItemId);
    SetInt(list, a::k_LastEnteredItemId, -1);
    SetInt(list, k_ListHotItem, -1);
    _ui_list_update_help_text(list, -1);
    const bool trigger =
        _ui_krn_action_is_set(list, UI_TRIGGER_HIGHLIGHT_ACTION) == 1 && _ui_comp_can_get_input(list) == 1;
    if (HotRepaintDue(list, entered, -1, trigger)) {
        _ui_list_redraw(list, 1);
    }
    if (Sensitive(list) && entered >= 0 && _ui_krn_action_is_set(list, UI_TRIGGER_HIGHLIGHT_ACTION) == 1 &&
        _ui_comp_can_get_input(list) == 1) {
        FireAction(list, UI_TRIGGER_HIGHLIGHT_ACTION);
    }
}

// Settles a press before its button is released, on event 61. Afterwards neither held nor pending
// is set, so the release doesn't report the selection a second time.
void FinishPendingPress(DBHandle list) {
    StopAutoScroll();
    if (press.list == list && press.pending) {
        const int32_t code = press.code;
        bool fire = true;
        if (code >= 0 && !IsHeading(code) && !list_item_selected(list, code)) {
            // The pressed item must be in the selection before it is reported. It is selected with
            // kControl, whatever modifiers the press had.
            _ui_list_select_item(list, code, kControl, true);
            press.changed = false;
        } else if (press.changed && press.modifiers == 0) {
            fire = false;
        }
        if (fire) {
            _ui_list_selected_names_from_items(list);
            SetInt(list, k_ListLastColumn, -1);
            SetInt(list, a::k_Closing, 0);
            FireAction(list, UI_SELECT_ACTION);
        }
    }
    press.held = false;
    press.pending = false;
}

Parts* Realized(DBHandle list) {
    return PartsOf(list);
}

// The guide line of a column resize, inverted on the frame view.
void InvertGuide(DBHandle list, int x) {
    Parts* parts = Realized(list);
    if (parts == nullptr || x < 0) {
        return;
    }
    uiGC gc{};
    if (_ui_view_get_gc(parts->frame, nullptr, 1, &gc) == 0) {
        // Inverting the same pixels twice restores them, so one call draws the line and a second
        // call with the same x removes it. Callers must keep these calls paired.
        const uiRect rect{x, 0, 2, parts->frame->height};
        _ui_gfx_invert_rect(&gc, &rect);
        _ui_view_release_gc(&gc);
    }
}

// Returns 1 only when a column resize begins, which tells the caller to grab the pointer. A border
// press resizes or, doubled, adjusts the width; other presses toggle all checks, follow a link or
// select the column.
int HeaderPress(DBHandle list, uint32_t time, int x) {
    _ui_help_bubble_event(uint32_t(list), 4);
    if (!Sensitive(list)) {
        return 0;
    }
    const HeaderHit hit = _ui_list_header_column_at(list, x);
    if (hit.border) {
        const int double_click = _ui_get_double_click_time();
        // The first press of the pair may have been on the header border or among the items of the
        // same List, whichever is later.
        const uint32_t last = press.header_list == list ? std::max(press.header_time, press.list == list ? press.time : 0u)
                                                         : 0u;
        // With a double-click time of 500 and a last press at 1000, a press at 1400 counts and one
        // at 1500 doesn't. Testing time >= last first keeps the unsigned difference from wrapping
        // to a huge value.
        if (last != 0 && time >= last && time - last < uint32_t(double_click)) {
            _ui_list_set_column_width(list, hit.column, 0, true, true);
            // Both times are cleared, since either could pair with a third press.
            press.header_time = 0;
            press.time = 0;
            return 0;
        }
        press.header_list = list;
        press.header_time = time != 0 ? time : 1;
        press.resize_column = hit.column;
        // A border at 120 pressed at 123 gives an offset of 3. The position of the column before
        // it is the left edge from which the new width is measured.
        press.grab_offset = x - _ui_list_column_x(list, hit.column);
        press.left_edge = _ui_list_column_x(list, hit.column - 1);
        press.guide_x = -1;
        return 1;
    }
    press.header_list = list;
    press.header_time = 0;
    if (hit.all_items) {
        SetInt(list, a::k_LastEnteredItemId, -1);
        const int count = CheckCountableCount(list);
        const int total = Int(list, k_ListCheckState);
        // Clears all checks only if all countable items are checked, else checks all. With 5 items
        // and a state of 2, next is 1 and the state becomes 5; the next press finds 5 == 5,
        // unchecks all and stores -5. With no items the state stays 0.
        const int next = total == count ? 0 : 1;
        _ui_list_set_check_state(list, -1, next, false, false, false);
        SetInt(list, k_ListCheckState, next == 1 ? count : -count);
        // 9 is 8 for the header and 1 for the body, as Repaint reads the flags; the header shows
        // the overall check state.
        _ui_list_redraw(list, 9);
        SetInt(list, a::k_FocusItem, -1);
        FireAction(list, UI_UPDATE_ACTION);
        return 0;
    }
    // A link of an HTML column label with a callback of its own takes the press.
    if (hit.column >= 0 && _ui_html_hover_event(list, UI_LBUTTON_ARM_ACTION, x, HeaderMiddle(list)) != 0) {
        return 0;
    }
    if (hit.column >= 0) {
        SetInts(list, a::k_SelectedColumns, {hit.column});
    } else {
        // A press outside the columns empties the column selection, and the select action still
        // fires so that the application learns of it.
        _ui_attr_modify(list, a::k_SelectedColumns, 0, 0);
    }
    Fire(list, UI_COLUMN_SELECT_ACTION);
    return 0;
}

void HeaderDrag(DBHandle list, int x) {
    if (press.resize_column < 0) {
        return;
    }
    // With offset 3 and left edge 50, a pointer at 153 gives max(150, 50) - 1 = 149 and a width of
    // 99. A pointer at 20 gives 49, a width of -1, which is raised to 0.
    const int edge = std::max(x - press.grab_offset, press.left_edge) - 1;
    if (edge == press.guide_x) {
        return;
    }
    if (_ui_get_drag_full_windows() != 0) {
        const int width = edge - press.left_edge;
        // Event 27 takes the column in its state argument and the width in x.
        _ui_list_event(list, 27, 0, uint32_t(press.resize_column), width < 1 ? 0 : width, 0);
        // Read again because applying the width may have shifted the columns, and the next width
        // is measured from this edge.
        press.left_edge = _ui_list_column_x(list, press.resize_column - 1);
        press.guide_x = edge;
        return;
    }
    // The first call removes the old line and the second draws the new one. At the first motion
    // guide_x is still -1 and there is nothing to remove.
    InvertGuide(list, press.guide_x);
    press.guide_x = edge;
    InvertGuide(list, press.guide_x);
}

void HeaderRelease(DBHandle list, int x) {
    if (press.resize_column < 0) {
        return;
    }
    // The guide is removed before the width changes, while the pixels under it are still those
    // that were inverted. With live resizing no guide was drawn.
    if (_ui_get_drag_full_windows() == 0) {
        InvertGuide(list, press.guide_x);
    }
    const int edge = std::max(x - press.grab_offset, press.left_edge) - 1;
    _ui_list_set_column_width(list, press.resize_column, std::max(0, edge - press.left_edge), false, true);
    press.resize_column = -1;
    press.guide_x = -1;
}

} // namespace

// The pointer entered or left one of the List's scroll bars: it is over the List still, or has left
// it, without a point among the items.
void BarCrossed(DBHandle list, bool entered) {
    if (!entered) {
        Leave(list, true);
    } else if (Sensitive(list) && Int(list, a::k_Highlight) == 0) {
        SetHighlight(list, 1);
    }
}

// Drops state that refers to this List, including the timer that would deliver an event to it. A
// resize is reset along with the rest when the last press was in this List.
void ForgetPress(DBHandle list) {
    if (press.list == list) {
        StopAutoScroll();
        press = Press{};
    }
    if (press.header_list == list) {
        press.header_list = DB_NULL_HANDLE;
    }
}

// A right press: over a heading its menu pops up (an application's menu of a List that takes input is
// the kernel's to show); over an item that has a popup menu the item takes the focus, and with
// SelectOnRMB the selection.
void RightPress(DBHandle list, int32_t code) {
    const bool select_on_rmb = Int(list, a::kSelectOnRMB) != 0;
    if (IsHeading(code)) {
        const int group = GroupOf(code);
        // Leaves the press alone here, before focus or selection changes.
        if (_ui_comp_can_get_input(list) == 1 && ApplicationMenu(list, group) != DB_NULL_HANDLE) {
            return;
        }
        const DBHandle menu = _ui_list_group_menu(list, group);
        if (menu == DB_NULL_HANDLE) {
            return;
        }
        if (!select_on_rmb) {
            _ui_list_set_focus_item(list, code, true);
        } else if (GroupSensitive(list, group) && _ui_list_select_group(list, group, 0, false) != 0) {
            _ui_list_redraw(list, 1);
            _ui_list_selected_names_from_items(list);
            SetInt(list, a::k_Closing, 0);
            FireAction(list, UI_SELECT_ACTION);
        }
        _ui_krn_popup_menu_over(list, menu);
        return;
    }
    if (code < 0 || !list_item_selectable(list, code)) {
        return;
    }
    // While a left press is being tracked, a right press doesn't move focus or selection. It only
    // ends the tracking at the bottom.
    const bool tracking = press.list == list && press.held;
    if (!tracking && _ui_krn_get_popup_menu(list) != DB_NULL_HANDLE) {
        // A right press on an item that is already selected keeps the whole selection, so that the
        // menu can apply to all selected items.
        if (!select_on_rmb || list_item_selected(list, code)) {
            _ui_list_set_focus_item(list, code, true);
        } else {
            _ui_list_set_focus_item(list, code, false);
            // The anchor moves to the item as well, so a later range selection starts from it.
            // Names are rebuilt before the action fires, so the callback sees the new selection.
            SetInt(list, a::k_SelAnchorPos, code);
            SetInts(list, a::k_SelectedItems, {code});
            _ui_list_selected_names_from_items(list);
            SetInt(list, a::k_Closing, 0);
            _ui_list_redraw(list, 1);
            FireAction(list, UI_SELECT_ACTION);
        }
    }
    StopAutoScroll();
    if (press.list == list) {
        // Pending is left set; without held, the following release clears it and reports no
        // selection.
        press.held = false;
    }
}

// Central dispatch for the views, the timer and other callers; points are in List coordinates. The
// result matters for three codes: 34 returns 1 if the key was used, 0x8003 if the point is on a
// column border, and 0x8004 if a resize began. In the other cases it is 0.
int _ui_list_event(DBHandle list, int code, uint32_t time, uint32_t state, int x, int y) {
    switch (code) {
    case 1:
        LeftPress(list, time, state, x, y);
        return 0;
    case 2:
    case 52:
        // A lost grab concerns only the List that was pressed. A normal release is passed on
        // regardless, so the disarm action still fires.
        if (code == 52 && press.list != list) {
            return 0;
        }
        LeftRelease(list, code == 52);
        return 0;
    case 12:
        Motion(list, x, y);
        return 0;
    case 39:
        if (Sensitive(list) && Int(list, a::k_Highlight) == 0) {
            SetHighlight(list, 1);
        }
        _ui_help_bubble_event(uint32_t(list), 1);
        _ui_html_hover_event(list, UI_ENTER_ACTION, x, y);
        if (HasHtmlActions(list)) {
            // The documents are listed for the pointer when the body paints while it is inside.
            _ui_list_redraw(list, 1);
        }
        // Entering is also a first motion, which establishes the hot item and its help text
        // without waiting for the pointer to move.
        Motion(list, x, y);
        return 0;
    case 40:
        Leave(list, false);
        return 0;
    case 21: {
        _ui_help_bubble_event(uint32_t(list), 4);
        if (!Sensitive(list)) {
            return 0;
        }
        _ui_html_hover_event(list, UI_RBUTTON_ARM_ACTION, x, y);
        const int32_t code = _ui_list_hit_test(list, x, y, false).code;
        // Set before RightPress, so callbacks and menus that it triggers find the place under the
        // pointer.
        SetInt(list, a::k_LastEnteredItemId, code);
        RightPress(list, code);
        return 0;
    }
    case 31:
    case 32:
        if (code == 31) {
            _ui_focus_in(list);
        } else {
            _ui_help_bubble_event(uint32_t(list), 5);
            _ui_focus_out(list);
            if (press.list == list) {
                // After losing the focus, a later release has no selection to settle. BodyFocusOut
                // settles a grabbed press first, before it sends this event.
                press.held = false;
                press.pending = false;
            }
        }
        _ui_list_redraw(list, 16);
        RepaintFrameFor(list, 3);
        return 0;
    case 34: {
        SetInt(list, k_ListKeyTime, int32_t(time));
        const uint32_t key = state;
        // With order 0 the List tries the key first and the key action gets what it didn't use.
        // With order 1 a key action, if set, takes the key and the List gets it only without one.
        // Keys flagged kAfterKey don't reach _ui_list_key in either order.
        const int order = Int(list, a::k_KeyProcessOrder);
        if (order == 0 && (key & kAfterKey) == 0 && _ui_list_key(list, key) != 0) {
            return 1;
        }
        if (_ui_krn_action_is_set(list, UI_KEY_ACTION) == 1) {
            SetInt(list, a::k_KeyPressed, int32_t(key));
            SetInt(list, a::k_LastKeyPressed, int32_t(key));
            FireAction(list, UI_KEY_ACTION);
            return 1;
        }
        if (order == 1 && (key & kAfterKey) == 0) {
            return _ui_list_key(list, key);
        }
        return 0;
    }
    case 9:
        AutoScrollStep(list);
        return 0;
    case 27:
        _ui_list_set_column_width(list, int(state), x, false, true);
        return 0;
    case 61:
        FinishPendingPress(list);
        return 0;
    case 128:
        _ui_list_callback(list, 3);
        return 0;
    case 0x8000:
        if (Sensitive(list)) {
            Fire(list, UI_FOCUS_ACTION);
        }
        return 0;
    case 0x8001:
        _ui_list_hscroll(list, 0, 0, x, true);
        return 0;
    case 0x8002:
        _ui_list_vscroll(list, 0, 0, x, true);
        return 0;
    case 0x8003:
        if (!Sensitive(list)) {
            return 0;
        }
        // Over a border the result 1 makes the header view show the resize cursor, and the links
        // in the labels get no hover event.
        if (_ui_list_header_column_at(list, x).border) {
            return 1;
        }
        _ui_html_hover_event(list, UI_MOVE_ACTION, x, HeaderMiddle(list));
        return 0;
    case 0x8004:
        return HeaderPress(list, time, x);
    case 0x8005:
        HeaderDrag(list, x);
        return 0;
    case 0x8006:
        HeaderRelease(list, x);
        return 0;
    case 0x8007:
        // A resize interrupted by a lost grab removes its guide and doesn't set a width; widths
        // already applied by live resizing stay.
        if (_ui_get_drag_full_windows() == 0) {
            InvertGuide(list, press.guide_x);
        }
        press.resize_column = -1;
        press.guide_x = -1;
        return 0;
    default:
        return 0;
    }
}

namespace {

// The views: each carries its List; points go to the event routine in List coordinates.
struct ListView : uiView {
    // Also the index into kDraw and the mark by which ToList and OffsetInList recognize the frame.
    int kind = 0; // 0 frame, 1 body, 2 header
};

DBHandle ListOf(uiView* view) {
    return view->component;
}

// Event points are in the coordinates of the native window the view lies in; the List's are those of
// its frame view.
void ToList(uiView* view, int* x, int* y) {
    uiView* frame = view;
    // The cast is valid because the climb starts at one of these views and stops at the frame; the
    // frame's own parent isn't a ListView and isn't cast.
    while (frame->parent != nullptr && static_cast<ListView*>(frame)->kind != 0) {
        frame = frame->parent;
    }
    if (const uiNativeWindow* window = _ui_view_nearest_window(view); window != nullptr) {
        _ui_view_translate_coords(frame, window->view, x, y);
    }
}

// The offset of a view within its List, for painting.
void OffsetInList(uiView* view, int* x, int* y) {
    // Adds offsets up to the frame without including the frame's own. A body at (2, 22) in the
    // frame yields (2, 22), wherever the List itself lies.
    for (uiView* v = view; v != nullptr && v->parent != nullptr && static_cast<ListView*>(v)->kind != 0;
         v = v->parent) {
        *x += v->x;
        *y += v->y;
    }
}

uint32_t Modifiers(const uiEvent* event) {
    return event->key & kAnyModifier;
}

int PaintOrigin(uiView* view, int* x, int* y) {
    *x = 0;
    *y = 0;
    OffsetInList(view, x, y);
    return 0;
}

void PaintFrame(uiView* view, uiGC* gc) {
    _ui_list_draw_frame(ListOf(view), gc, 0, 0, true);
}

void PaintBody(uiView* view, uiGC* gc) {
    const DBHandle list = ListOf(view);
    int ox = 0;
    int oy = 0;
    PaintOrigin(view, &ox, &oy);
    // The visible area in List coordinates. The drawing calls get the offset separately, since the
    // view's own coordinates start at 0.
    const ui_krn_rect target{ox, oy, view->width, view->height};
    // While the pointer is over the List the links of its HTML labels are found again in what is
    // painted now; the documents lie in the body's coordinates, the pointer in the List's.
    const bool tracking = Int(list, a::k_Highlight) != 0 || Int(list, k_ListHotItem) != -1;
    if (tracking) {
        _ui_html_clear_hover(ox, oy);
    }
    const bool focused = _ui_view_get_focus() == view;
    _ui_list_draw_items(list, gc, target, ox, oy, focused, true);
    if (tracking) {
        _ui_html_refresh_hover();
    }
    // The cell components go where this painting recorded their cells.
    if (Count(list, k_ListChildren) > 0) {
        _ui_list_position_children(list, false);
    }
    // The items fill the whole view first, so the inner frame goes on top of them.
    if (const int shadow = Int(list, k_ListInnerShadow); shadow > 0) {
        const uiRect whole{0, 0, view->width, view->height};
        _ui_draw_border(nullptr, gc, &whole, shadow, 0);
    }
    ui_krn_rect focus{};
    if (focused && _ui_list_position_rect(list, Int(list, a::k_FocusItem), true, true, &focus) == 0) {
        // The input method's window follows the focus item.
        const uiRect caret{focus.x - ox, focus.y - oy, focus.width, focus.height};
        _ui_view_set_caret_rect(view, &caret, nullptr);
    }
}

void PaintHeader(uiView* view, uiGC* gc) {
    int ox = 0;
    int oy = 0;
    PaintOrigin(view, &ox, &oy);
    const bool tracking = Int(ListOf(view), k_ListHotHeader) != 0;
    if (tracking) {
        _ui_html_clear_hover(ox, oy);
    }
    _ui_list_draw_header(ListOf(view), gc, ox, oy);
    if (tracking) {
        _ui_html_refresh_hover();
    }
}

int BodyEvent(uiView* view, uiEvent* event, int code) {
    int x = event->x;
    int y = event->y;
    ToList(view, &x, &y);
    return _ui_list_event(ListOf(view), code, event->time, Modifiers(event), x, y);
}

int BodyEnter(uiView* view, uiEvent* event) {
    return BodyEvent(view, event, 39);
}
int BodyMotion(uiView* view, uiEvent* event) {
    return BodyEvent(view, event, 12);
}
int BodyLeave(uiView* view, uiEvent* event) {
    return BodyEvent(view, event, 40);
}
int BodyPress(uiView* view, uiEvent* event) {
    const DBHandle list = ListOf(view);
    // The focus action is sent before the body takes the focus and before the press itself is
    // handled.
    _ui_list_event(list, 0x8000, event->time, 0, 0, 0);
    if (Sensitive(list)) {
        _ui_view_set_focus(view);
    }
    // The grab brings the release to the body even if the pointer has left it by then, so a held
    // press can be settled. BodyRelease ignores a release without it.
    _ui_view_set_grab(view, 1);
    return BodyEvent(view, event, 1);
}
int BodyRelease(uiView* view, uiEvent* event) {
    if (_ui_view_get_grab() != view) {
        return 0;
    }
    _ui_view_set_grab(view, 0);
    return BodyEvent(view, event, 2);
}
int BodyRightPress(uiView* view, uiEvent* event) {
    const DBHandle list = ListOf(view);
    _ui_list_event(list, 0x8000, event->time, 0, 0, 0);
    if (Sensitive(list)) {
        _ui_view_set_focus(view);
    }
    return BodyEvent(view, event, 21);
}
int BodyGrabLost(uiView* view, uiEvent* event) {
    return BodyEvent(view, event, 52);
}
int BodyFocusIn(uiView* view, uiEvent* event) {
    return BodyEvent(view, event, 31);
}
int BodyFocusOut(uiView* view, uiEvent* event) {
    // A press in progress ends as a lost grab first, so its selection is still reported. Event 32
    // afterwards would just drop it.
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
        BodyEvent(view, event, 52);
    }
    return BodyEvent(view, event, 32);
}
int BodyKey(uiView* view, uiEvent* event) {
    const uint32_t key = event->key;
    if (key == 0) {
        return 0;
    }
    // Taken out of the event before handling, so the same key isn't processed again from this
    // event. What the List and its key action don't use goes on to the general key dispatch.
    event->key = 0;
    if (_ui_list_event(ListOf(view), 34, event->time, key, 0, 0) == 0) {
        _ui_dispatch_key(ListOf(view), key);
    }
    return 0;
}

bool HeaderHoldsGrab(uiView* view) {
    return _ui_view_get_grab() == view;
}

void HeaderCursor(uiView* view, bool border) {
    _ui_view_set_cursor(view, border ? "UI vert header cursor image" : nullptr);
}

int HeaderEnter(uiView* view, uiEvent* event) {
    const DBHandle list = ListOf(view);
    // During a resize the header holds the grab; entering must not change the cursor or the hot
    // state then.
    if (!HeaderHoldsGrab(view)) {
        int x = event->x;
        int y = event->y;
        ToList(view, &x, &y);
        HeaderCursor(view, _ui_list_event(list, 0x8003, 0, 0, x, y) != 0);
        // The enter of the whole List, without a point: highlight and help bubble, then the header's own.
        if (Sensitive(list) && Int(list, a::k_Highlight) == 0) {
            SetHighlight(list, 1);
        }
        _ui_help_bubble_event(uint32_t(list), 1);
        SetInt(list, a::k_LastEnteredItemId, -1);
        // Set before the redraw, because PaintHeader refreshes the link hover only while this flag
        // is on.
        SetInt(list, k_ListHotHeader, 1);
        _ui_html_hover_event(list, UI_ENTER_ACTION, x, y);
        _ui_list_redraw(list, 8);
    }
    return 0;
}
int HeaderMotion(uiView* view, uiEvent* event) {
    int x = event->x;
    int y = event->y;
    ToList(view, &x, &y);
    // While resizing, motion only moves the border, and the cursor stays as it was at the press.
    if (HeaderHoldsGrab(view)) {
        return _ui_list_event(ListOf(view), 0x8005, event->time, 0, x, y);
    }
    HeaderCursor(view, _ui_list_event(ListOf(view), 0x8003, 0, 0, x, y) != 0);
    return 0;
}
int HeaderLeave(uiView* view, uiEvent*) {
    return _ui_list_event(ListOf(view), 40, 0, 0, 0, 0);
}
int HeaderPressHandler(uiView* view, uiEvent* event) {
    int x = event->x;
    int y = event->y;
    ToList(view, &x, &y);
    // The grab is taken only for a resize. That is why HeaderReleaseHandler ignores releases after
    // other header presses.
    if (_ui_list_event(ListOf(view), 0x8004, event->time, 0, x, y) != 0) {
        _ui_view_set_grab(view, 1);
    }
    return 0;
}
int HeaderReleaseHandler(uiView* view, uiEvent* event) {
    if (!HeaderHoldsGrab(view)) {
        return 0;
    }
    _ui_view_set_grab(view, 0);
    int x = event->x;
    int y = event->y;
    ToList(view, &x, &y);
    return _ui_list_event(ListOf(view), 0x8006, event->time, 0, x, y);
}
int HeaderGrabLost(uiView* view, uiEvent* event) {
    return _ui_list_event(ListOf(view), 0x8007, event->time, 0, 0, 0);
}

// One event type and its handler; MakeView turns the type into a slot by subtracting
// UI_EVENT_ENTER, so a row's type must not lie below it.
struct HandlerRow {
    uint32_t type;
    uiViewHandler handler;
};
const HandlerRow kBodyHandlers[] = {
    {UI_EVENT_ENTER, BodyEnter},          {UI_EVENT_MOTION, BodyMotion},
    {UI_EVENT_BUTTON1_MOTION, BodyMotion}, {UI_EVENT_LEAVE, BodyLeave},
    {UI_EVENT_BUTTON1_PRESS, BodyPress},   {UI_EVENT_BUTTON1_RELEASE, BodyRelease},
    {UI_EVENT_BUTTON3_PRESS, BodyRightPress}, {UI_EVENT_GRAB_LOST, BodyGrabLost},
    {UI_EVENT_FOCUS_IN, BodyFocusIn},      {UI_EVENT_FOCUS_OUT, BodyFocusOut},
    {UI_EVENT_KEY_PRESS, BodyKey},
};
const HandlerRow kHeaderHandlers[] = {
    {UI_EVENT_ENTER, HeaderEnter},         {UI_EVENT_MOTION, HeaderMotion},
    {UI_EVENT_BUTTON1_MOTION, HeaderMotion}, {UI_EVENT_LEAVE, HeaderLeave},
    {UI_EVENT_BUTTON1_PRESS, HeaderPressHandler}, {UI_EVENT_BUTTON1_RELEASE, HeaderReleaseHandler},
    {UI_EVENT_GRAB_LOST, HeaderGrabLost},
};

// The frame view (kind 0) only paints; the body (1) and the header (2) take input.
ListView* MakeView(DBHandle list, int kind, uiView* parent) {
    // Indexed by kind, so the order has to be frame, body, header.
    static const uiViewDraw kDraw[] = {PaintFrame, PaintBody, PaintHeader};
    uiViewClass view_class;
    view_class.draw = kDraw[kind];
    const auto take = [&view_class](const auto& rows) {
        for (const HandlerRow& row : rows) {
            view_class.handlers[row.type - UI_EVENT_ENTER] = row.handler;
        }
    };
    if (kind == 1) {
        take(kBodyHandlers);
    } else if (kind == 2) {
        take(kHeaderHandlers);
    }
    // Created with the size of ListView, so that the kind field has room behind the uiView part.
    auto* view = static_cast<ListView*>(_ui_view_create(sizeof(ListView), &view_class));
    if (view == nullptr) {
        return nullptr;
    }
    view->kind = kind;
    // The paint and event handlers find their List through this field, so it is set before the
    // view joins its parent.
    view->component = list;
    _ui_view_reparent(parent, view, 0, nullptr);
    return view;
}

void ApplyCursor(DBHandle list) {
    if (Parts* parts = Realized(list); parts != nullptr) {
        _ui_view_set_cursor(parts->body, Sensitive(list) ? static_cast<const char*>(
                                                               _ui_attr_retrieve_ptr(list, a::kCursor))
                                                         : nullptr);
    }
}

// Builds the views under the nursery window and stores them in k_ClassParts. Returns 0, or -1
// after undoing everything. The header exists only if bit 1 of the list type is set, so other code
// must expect a null header.
int CreateParts(DBHandle list) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(db_parent_key(list), list, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    auto* parts = new Parts();
    parts->frame = MakeView(list, 0, static_cast<uiView*>(nursery));
    parts->body = parts->frame != nullptr ? MakeView(list, 1, parts->frame) : nullptr;
    if (parts->body != nullptr && (Int(list, a::kListType) & 1) != 0) {
        parts->header = MakeView(list, 2, parts->frame);
    }
    if (parts->body == nullptr || _ui_attr_modify(list, a::k_ClassParts, intptr_t(parts), 0) != 0) {
        // Children are destroyed before the frame that contains them; views that weren't created
        // are null and skipped.
        for (uiView* view : {parts->header, parts->body, parts->frame}) {
            if (view != nullptr) {
                _ui_view_destroy(&view);
            }
        }
        delete parts;
        return -1;
    }
    _ui_view_set_mouse_transparent(parts->frame, Int(list, a::kMouseInput) == 0);
    ApplyCursor(list);
    return 0;
}

void TellAncestors(DBHandle list) {
    _ui_krn_child_overlap_notify(list, 0);
}

void AttributeChanged(DBHandle list, int attribute) {
    Parts* parts = Realized(list);
    switch (attribute) {
    case a::kVisible:
        // True when the view and the attribute disagree: hidden 1 with Visible 1 calls
        // _ui_view_show with 0, which shows the frame. If they agree nothing is done.
        if ((parts->frame->hidden != 0) == (Int(list, a::kVisible) != 0)) {
            _ui_view_show(parts->frame, Int(list, a::kVisible) == 0);
        }
        break;
    case a::kSensitive:
        _ui_view_invalidate(parts->frame, nullptr);
        TellAncestors(list);
        // The cursor depends on sensitivity too: an insensitive List has none of its own.
        ApplyCursor(list);
        break;
    case a::kCursor:
        ApplyCursor(list);
        break;
    case a::kForegroundColor:
    case a::kBackgroundColor:
    case a::kAlternateColor:
        _ui_view_invalidate(parts->body, nullptr);
        TellAncestors(list);
        break;
    case a::kMouseInput:
        _ui_view_set_mouse_transparent(parts->frame, Int(list, a::kMouseInput) == 0);
        break;
    default:
        break;
    }
}

void DestroyParts(DBHandle list) {
    Parts* parts = Realized(list);
    if (parts == nullptr) {
        return;
    }
    for (uiView* view : {parts->header, parts->body, parts->frame}) {
        if (view != nullptr) {
            // The grab is given up before the view goes, so it doesn't refer to a destroyed view.
            if (_ui_view_get_grab() == view) {
                _ui_view_set_grab(view, 0);
            }
            _ui_view_destroy(&view);
        }
    }
    delete parts;
    // Cleared so that the List counts as having no views; a second call returns at the top.
    _ui_attr_modify(list, a::k_ClassParts, 0, 0);
}

void Place(uiView* view, const ui_krn_rect* rect, bool repaint) {
    // A List without a header passes a null view, and a null rectangle leaves that view where it
    // is.
    if (view != nullptr && rect != nullptr) {
        const uiRect r{rect->x, rect->y, rect->width, rect->height};
        _ui_view_set_geometry(view, &r, 1, 1);
        if (view->hidden != 0) {
            _ui_view_show(view, 0);
        }
        if (repaint) {
            _ui_view_invalidate(view, nullptr);
        }
    }
}

void SetGeometry(DBHandle list, const ui_krn_rect* frame, const ui_krn_rect* body, const ui_krn_rect* header) {
    Parts* parts = Realized(list);
    if (frame != nullptr) {
        const uiRect r{frame->x, frame->y, frame->width, frame->height};
        _ui_view_set_geometry(parts->frame, &r, 1, 1);
    }
    // Body and header are invalidated one by one only if the frame's geometry isn't set in the
    // same call.
    Place(parts->body, body, frame == nullptr);
    Place(parts->header, header, frame == nullptr);
    // The frame is shown last, when its views are already in place.
    if (Int(list, a::kVisible) != 0 && parts->frame->hidden != 0) {
        _ui_view_show(parts->frame, 0);
        TellAncestors(list);
    }
}

void RepaintFrame(DBHandle list, int flags) {
    if ((flags & 2) != 0) {
        _ui_view_invalidate(Realized(list)->frame, nullptr);
    }
}

int FocusBody(DBHandle list) {
    _ui_view_set_focus(Realized(list)->body);
    return 0;
}

int EventAccepted(DBHandle list, void* event) {
    auto* e = static_cast<uiEvent*>(event);
    Parts* parts = Realized(list);
    // 0 means accepted: there is an event and the body has the keyboard focus.
    return e != nullptr && _ui_view_get_focus() == parts->body ? 0 : 1;
}

void Repaint(DBHandle list, int flags) {
    Parts* parts = Realized(list);
    // 1 and 16 repaint the body, 8 the header and 2 the frame; they can be combined, as in 9 for
    // body and header.
    if ((flags & (1 | 16)) != 0) {
        _ui_view_invalidate(parts->body, nullptr);
    }
    if ((flags & 8) != 0 && parts->header != nullptr) {
        _ui_view_invalidate(parts->header, nullptr);
    }
    if ((flags & 2) != 0) {
        _ui_view_invalidate(parts->frame, nullptr);
    }
    TellAncestors(list);
}

int StubFails(DBHandle) {
    return -1;
}
void StubNothing(DBHandle, int) {}
void StubDestroy(DBHandle) {}
void StubGeometry(DBHandle, const ui_krn_rect*, const ui_krn_rect*, const ui_krn_rect*) {}
int StubAccepts(DBHandle, void*) {
    return 0;
}

// The entries are matched to the members of SysdepOps by position, so the order must follow that
// type.
const SysdepOps kNative = {CreateParts, AttributeChanged, DestroyParts, SetGeometry,
                           RepaintFrame, FocusBody,        EventAccepted, Repaint};
// For levels 1 to 3: creating views and taking the focus fail with -1, events are accepted, and
// the rest does nothing, so callers need no null test.
const SysdepOps kStubs = {StubFails,    StubNothing, StubDestroy, StubGeometry,
                          StubNothing, StubFails,   StubAccepts, StubNothing};
// All pointers are null; whoever may run at this level has to test them before calling.
const SysdepOps kNone = {};

} // namespace

const SysdepOps& Sysdep() {
    const int level = _ui_sysdep_class_level();
    // Level 4 and above use the native routines, 1 to 3 the stubs, and anything lower the empty
    // table.
    return level >= 4 ? kNative : (level >= 1 ? kStubs : kNone);
}

} // namespace list
