// The List's selection: the checks a new selection or selectable subset must pass for each policy,
// selection by click or key, programmatic selection, the browse default and replay; and the gestures
// that change state and then fire actions: check boxes, the delayed SELECT, focus and group selection.
#include "ui/events/settings/display.h"
#include "ui/events/desktop/delay.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/list_class.h"

#include <algorithm>

namespace list {

namespace a = uiattr;

namespace {

int Policy(DBHandle list) {
    return Int(list, a::kSelectionPolicy);
}

// Returns a copy, so callers can edit it freely; nothing changes in the List until SetSelection
// stores it.
std::vector<int32_t> Selection(DBHandle list) {
    return IntVector(list, a::k_SelectedItems);
}

// Sorts and drops duplicates before storing, so {5, 2, 5} is kept as {2, 5}. Contains and Toggle
// search by halves and give wrong answers on a list that is out of order.
void SetSelection(DBHandle list, std::vector<int32_t> items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    SetInts(list, a::k_SelectedItems, items);
}

bool Contains(const std::vector<int32_t>& items, int32_t item) {
    return std::binary_search(items.begin(), items.end(), item);
}

// Edits at the lower bound, which keeps the order Contains needs: toggling 4 in {2, 5} gives {2,
// 4, 5}, and toggling 5 then gives {2, 4}.
void Toggle(std::vector<int32_t>* items, int32_t item) {
    const auto at = std::lower_bound(items->begin(), items->end(), item);
    if (at != items->end() && *at == item) {
        items->erase(at);
    } else {
        items->insert(at, item);
    }
}

// The state array may be shorter than the item list; an item past its end reads as 0.
int32_t ItemState(DBHandle list, int item) {
    return item < Count(list, a::k_ItemStates) ? static_cast<const int32_t*>(
                                                     _ui_attr_retrieve_ptr(list, a::k_ItemStates))[item]
                                               : 0;
}

// Turns a state into its share of k_ListCheckState: +1 for state 1, -1 for state 0, nothing for
// other states. The sum then reaches plus or minus the number of countable checks when they all
// agree.
int Contribution(int state) {
    return state == 1 ? 1 : (state == 0 ? -1 : 0);
}

// A negative delay stands for the system's double-click time; zero is kept and makes the callback
// fire at once.
int SelectDelay(DBHandle list) {
    const int delay = Int(list, a::kSelectDelay);
    return delay < 0 ? _ui_get_double_click_time() : delay;
}

int SelectDue(void* data, void*) {
    const auto list = DBHandle(uintptr_t(data));
    // The handle is cleared before the event goes out, so a StopSelectTimer reached from it finds
    // no handle and does not kill the timer that has just run.
    _ui_attr_modify(list, k_ListSelectTimer, 0, 0);
    _ui_list_event(list, 128, 0, 0, 0, 0);
    return 0;
}

// Drops a waiting SELECT without firing it. Callers that still want the action must call FireNow
// themselves; with no timer set this does nothing.
void StopSelectTimer(DBHandle list) {
    if (void* timer = _ui_attr_retrieve_ptr(list, k_ListSelectTimer); timer != nullptr) {
        _ui_timer_kill(timer);
        _ui_attr_modify(list, k_ListSelectTimer, 0, 0);
    }
}

void FireNow(DBHandle list, int action) {
    if (_ui_krn_action_is_set(list, action) == 1) {
        _ui_krn_callback(list, action);
    }
}

} // namespace

bool list_item_selected(DBHandle list, int item) {
    return Contains(Selection(list), item);
}

// A non-empty subset takes precedence; without one, k_ListSelectable decides between every item
// and none.
int SelectableCount(DBHandle list) {
    const int subset = Count(list, a::k_SelectableItems);
    if (subset > 0) {
        return subset;
    }
    return Int(list, k_ListSelectable) != 0 ? ItemCount(list) : 0;
}

bool list_item_selectable(DBHandle list, int item) {
    // The range test also refuses the negative index that a failed name lookup yields, so callers
    // can pass a lookup result straight in.
    if (item < 0 || item >= ItemCount(list)) {
        return false;
    }
    const int subset = Count(list, a::k_SelectableItems);
    if (subset == 0) {
        return Int(list, k_ListSelectable) != 0;
    }
    const int32_t* items = Ints(list, a::k_SelectableItems);
    // A linear search, because the subset is not sorted on its way in as the selection is.
    return std::find(items, items + subset, item) != items + subset;
}

bool CheckCountable(DBHandle list, int item) {
    // Items past the end of the sensitivity array count as sensitive, so an empty array restricts
    // nothing.
    const bool sensitive = item >= Count(list, k_ListCheckSensitive) || Ints(list, k_ListCheckSensitive)[item] != 0;
    return sensitive && list_item_selectable(list, item);
}

// Uses the first source that is set: the non-zero sensitivity entries, then the size of the
// selectable subset, then the number of states. _ui_list_set_check_state compares the running sum
// with this number.
int CheckCountableCount(DBHandle list) {
    const int sensitive = Count(list, k_ListCheckSensitive);
    if (sensitive > 0) {
        const int32_t* values = Ints(list, k_ListCheckSensitive);
        return int(std::count_if(values, values + sensitive, [](int32_t v) { return v != 0; }));
    }
    if (Count(list, a::k_SelectableItems) > 0) {
        return Count(list, a::k_SelectableItems);
    }
    return Int(list, k_ListSelectable) != 0 ? Count(list, a::k_ItemStates) : 0;
}

// Rebuilds the sum from nothing, where _ui_list_set_check_state adjusts it by differences.
// Countable states 1, 1, 0 and 2 give 1 + 1 - 1 + 0 = 1.
void RecountChecks(DBHandle list) {
    int total = 0;
    const int states = Count(list, a::k_ItemStates);
    for (int i = 0; i < states; ++i) {
        if (CheckCountable(list, i)) {
            total += Contribution(ItemState(list, i));
        }
    }
    SetInt(list, k_ListCheckState, total);
}

void _ui_list_selected_names_from_items(DBHandle list) {
    _ui_selectable_items_to_names(list, a::kNames, a::k_SelectedItems, a::k_SelectedNames);
}

// The indices are stored again through SetSelection, because Contains and Toggle need them
// ascending and without repeats, whatever the order of the names.
void _ui_list_selected_items_from_names(DBHandle list) {
    _ui_selectable_names_to_items(list, a::kNames, a::k_SelectedNames, a::k_SelectedItems);
    SetSelection(list, Selection(list));
}

void _ui_list_selectable_items_from_names(DBHandle list) {
    _ui_selectable_names_to_items(list, a::kNames, a::kSelectableNames, a::k_SelectableItems);
}

void _ui_list_group_items_to_indices(DBHandle list) {
    const int groups = Count(list, a::kGroupItems);
    // Each group starts out with the item count, one past the last index. A group whose name is
    // empty or matches no item keeps that value: with 10 items it gets 10.
    std::vector<int32_t> indices(groups, ItemCount(list));
    for (int g = 0; g < groups; ++g) {
        const char* name = Texts(list, a::kGroupItems)[g];
        if (const int index = list_name_to_index(list, a::kNames, name); index >= 0 && name[0] != 0) {
            indices[g] = index;
        }
    }
    SetInts(list, k_GroupItemIndices, indices);
}

namespace {

// The count checks every policy applies; 0 or -1 after the message.
int CheckCount(DBHandle list, int count) {
    const int selectable = SelectableCount(list);
    // Zero selections pass here, since a single-select List may be empty.
    if (Policy(list) == kSingle && count > 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "List is UI_SINGLE_SELECT, but trying to set %d selections", count);
        return -1;
    }
    // Browse needs exactly one selection as soon as something is selectable. With nothing
    // selectable this test is skipped and the next one lets through a count of 0 but not of 1.
    if (Policy(list) == kBrowse && selectable > 0 && count != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "List is UI_BROWSE_SELECT but trying to set %d selections", count);
        return -1;
    }
    if (count > selectable) {
        _ui_msg_error(UI_MSG_APPLICATION, "List has %d selectable items, but trying to set %d selections",
                      selectable, count);
        return -1;
    }
    return 0;
}

} // namespace

// Checks without storing, and stops at the first item refused. The count is taken as given, before
// duplicates are merged, so {3, 3} fails in a single-select List.
int _ui_list_check_selected_items(DBHandle list, int count, const int32_t* items) {
    if (CheckCount(list, count) != 0) {
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (!list_item_selectable(list, items[i])) {
            _ui_msg_error(UI_MSG_APPLICATION, "Did not find selectable item %d in List %s", items[i],
                          _ui_msg_component_path(list));
            return -1;
        }
    }
    return 0;
}

int _ui_list_check_selected_names(DBHandle list, int count, const char* const* names) {
    if (CheckCount(list, count) != 0) {
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        // An unknown name gives a negative index, which list_item_selectable refuses, so one test
        // covers both missing and unselectable items.
        if (!list_item_selectable(list, list_name_to_index(list, a::kNames, names[i]))) {
            _ui_msg_error(UI_MSG_APPLICATION, "Did not find selectable item <%s> in List %s",
                          names[i] != nullptr ? names[i] : "", _ui_msg_component_path(list));
            return -1;
        }
    }
    return 0;
}

int _ui_list_check_selectable_items(DBHandle list, int count, const int32_t* items) {
    const int total = ItemCount(list);
    // Unlike the check by names, this one refuses any index while the List has no items.
    if (count > total) {
        _ui_msg_error(UI_MSG_APPLICATION, "List has %d items, but trying to set %d selectables", total, count);
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (items[i] < 0 || items[i] >= total) {
            _ui_msg_error(UI_MSG_APPLICATION, "Did not find item %d in List %s", items[i],
                          _ui_msg_component_path(list));
            return -1;
        }
    }
    return 0;
}

int _ui_list_check_selectable_names(DBHandle list, int count, const char* const* names) {
    const int total = ItemCount(list);
    // With no items, both this test and the loop are skipped, so selectable names are accepted
    // before there are items to match them against.
    if (count > total && total > 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "List has %d items, but trying to set %d selectables", total, count);
        return -1;
    }
    for (int i = 0; total > 0 && i < count; ++i) {
        if (list_name_to_index(list, a::kNames, names[i]) < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Did not find item <%s> in List %s", names[i] != nullptr ? names[i] : "",
                          _ui_msg_component_path(list));
            return -1;
        }
    }
    return 0;
}

// Applies one click or key on item p by the policy; a negative p clears the selection. Returns 1
// when something changed and the caller has yet to redraw, and 0 when nothing changed or the
// redraw was done here. A caller that needs to know about the change must therefore pass redraw as
// false. Names are not refreshed and no SELECT is fired; both are left to the caller.
int _ui_list_select_item(DBHandle list, int32_t p, uint32_t k, bool redraw) {
    SetInt(list, a::k_MixedValue, 0);
    // The focus moves without a redraw of its own, so the one at the end covers focus and
    // selection together.
    const bool focus_moved = _ui_list_set_focus_item(list, p, false) != 0;
    // A selection without Shift starts a new range: p becomes the anchor and the saved base goes.
    // With Shift both stay, so later extensions measure from the same point.
    if ((k & kShift) == 0) {
        SetInt(list, a::k_SelAnchorPos, p);
        _ui_attr_modify(list, k_InitSelectedItems, 0, 0);
    }
    std::vector<int32_t> s = Selection(list);
    bool changed = false;
    if (ItemCount(list) == 0) {
        SetSelection(list, {});
        changed = focus_moved;
    } else if (p < 0) {
        changed = !s.empty();
        SetSelection(list, {});
    } else {
        int policy = Policy(list);
        // With Shift or Control a multiple-select List borrows the extended rules: Shift works on
        // a range and Control toggles one item.
        if (policy == kMultiple && (k & (kShift | kControl)) != 0) {
            policy = kExtended;
        }
        switch (policy) {
        case kSingle:
            // Selecting the one selected item again clears it. _ui_list_replay_selection uses this
            // to replay an empty selection.
            SetSelection(list, s.size() == 1 && s[0] == p ? std::vector<int32_t>{} : std::vector<int32_t>{p});
            changed = true;
            break;
        case kBrowse:
            if (s.size() == 1 && s[0] == p) {
                // The selection stays as it is, but kSelectCBRegardless reports a change so that a
                // caller testing the result still fires SELECT.
                changed = focus_moved || Int(list, a::kSelectCBRegardless) != 0;
            } else {
                SetSelection(list, {p});
                changed = true;
            }
            break;
        case kMultiple:
            Toggle(&s, p);
            SetSelection(list, s);
            changed = true;
            break;
        case kExtended:
            if ((k & kShift) != 0) {
                // The focus is already on p and nothing scrolled, so the range is left as it
                // stands.
                if (!focus_moved) {
                    break;
                }
                // The base is the selection as it was when the run of Shift selections began. Each
                // extension is worked out from it, not from the last result, so a range can
                // shrink: from base {2} with anchor 2, Shift to 5 gives {2, 3, 4, 5}, and Shift to
                // 3 then gives {2, 3}.
                std::vector<int32_t> base = IntVector(list, k_InitSelectedItems);
                if (base.empty()) {
                    base = s;
                    SetInts(list, k_InitSelectedItems, base);
                }
                const int32_t anchor = Int(list, a::k_SelAnchorPos);
                const int32_t lo = std::min(anchor, p);
                const int32_t hi = std::max(anchor, p);
                // The anchor's state in the base decides for the whole range. If Control took 4
                // out of {3, 4, 5}, the base is {3, 5} with anchor 4, and Shift to 5 removes 5 as
                // well, leaving {3}.
                const bool add = Contains(base, anchor);
                for (int32_t i = lo; i <= hi; ++i) {
                    // Searched again on every pass, because an insert or erase invalidates the
                    // iterator.
                    const auto at = std::lower_bound(base.begin(), base.end(), i);
                    const bool there = at != base.end() && *at == i;
                    // Unselectable items inside the range are passed over when adding.
                    if (add && !there && list_item_selectable(list, i)) {
                        base.insert(at, i);
                    } else if (!add && there) {
                        base.erase(at);
                    }
                }
                SetSelection(list, base);
                changed = focus_moved;
            } else if ((k & kControl) != 0) {
                Toggle(&s, p);
                SetSelection(list, s);
                changed = true;
            } else if (!(s.size() == 1 && s[0] == p)) {
                SetSelection(list, {p});
                changed = true;
            } else {
                changed = focus_moved;
            }
            break;
        default:
            // Without a selecting policy the focus still moves, and that is the one change
            // reported.
            changed = focus_moved;
            break;
        }
    }
    if (redraw && changed) {
        _ui_list_redraw(list, 1);
        return 0;
    }
    return changed ? 1 : 0;
}

// Sets one item's selection without touching focus, anchor or actions. Returns 1 if it changed, 0
// if it already was so, and -1 if the policy forbids it: selecting under kNoSelect, or clearing
// the one selected item of a browse List.
int _ui_list_set_item_selected(DBHandle list, int item, bool selected) {
    std::vector<int32_t> s = Selection(list);
    int result = 0;
    const int policy = Policy(list);
    if (policy == kMultiple || policy == kExtended) {
        if (selected != Contains(s, item)) {
            Toggle(&s, item);
            SetSelection(list, s);
            result = 1;
        }
    } else if (selected) {
        if (!s.empty() && s[0] == item) {
            result = 0;
        } else if (policy == kNoSelect) {
            result = -1;
        } else {
            SetSelection(list, {item});
            result = 1;
        }
    } else if (s.size() == 1 && s[0] == item) {
        if (policy == kBrowse) {
            result = -1;
        } else {
            SetSelection(list, {});
            result = 1;
        }
    }
    _ui_list_selected_names_from_items(list);
    return result;
}

void _ui_list_browse_default(DBHandle list) {
    if (Policy(list) == kBrowse && ItemCount(list) > 0 && SelectableCount(list) > 0) {
        // Browse takes the first entry of the subset as stored, not its lowest index, or item 0
        // when there is no subset.
        const int first = Count(list, a::k_SelectableItems) > 0 ? Ints(list, a::k_SelectableItems)[0] : 0;
        SetSelection(list, {first});
        _ui_list_selected_names_from_items(list);
        return;
    }
    // In the other cases the names are emptied first and the items derived from them, so the two
    // lists stay in step.
    _ui_attr_modify(list, a::k_SelectedNames, 0, 0);
    _ui_list_selected_items_from_names(list);
}

int _ui_list_key_select(DBHandle list, int item, uint32_t key_state, bool redraw) {
    // The check box answers the key if the list type has bit 2, the item is countable and its box
    // is not hidden; items past the end of the visibility array count as shown.
    const bool reacts = (Int(list, a::kListType) & 2) != 0 && CheckCountable(list, item) &&
                        (item >= Count(list, k_ListCheckVisible) || Ints(list, k_ListCheckVisible)[item] != 0);
    if (reacts) {
        const int policy = Policy(list);
        if (policy == kSingle || policy == kMultiple) {
            // Here the key first brings a check that disagrees with the selection into line and
            // stops. On an item both selected and checked, one key deselects it, and the next
            // finds it unselected but checked and clears the check.
            if (list_item_selected(list, item) != (ItemState(list, item) == 1) &&
                _ui_list_set_check_state(list, item, -1, true, true, redraw) == 1) {
                return 1;
            }
        } else {
            _ui_list_set_check_state(list, item, -1, true, true, redraw);
        }
    }
    // Redraw is passed as false because with true the call would return 0 after drawing, which
    // would look like no change and lose the SELECT below.
    if (!list_item_selectable(list, item) || _ui_list_select_item(list, item, key_state, false) == 0) {
        return 0;
    }
    if (redraw) {
        _ui_list_redraw(list, 1);
    }
    _ui_list_selected_names_from_items(list);
    SetInt(list, k_ListLastColumn, -1);
    SetInt(list, a::k_Closing, 0);
    // Kind 128 restarts the delay, so a quick run of keys ends in one SELECT.
    _ui_list_callback(list, 128);
    return 1;
}

void _ui_list_focus_select(DBHandle list, int32_t position, bool redraw) {
    // In browse and extended Lists the selection follows the focus. Passing kShift keeps the
    // anchor and base, so an extended List grows its range from the anchor while a browse List
    // just moves its one selection. Other policies move the focus alone.
    const int policy = Policy(list);
    if (policy == kBrowse || policy == kExtended) {
        if (IsHeading(position) && GroupSensitive(list, GroupOf(position))) {
            _ui_list_select_group(list, GroupOf(position), kShift, redraw);
            return;
        }
        if (list_item_selectable(list, position)) {
            _ui_list_select_item(list, position, kShift, redraw);
            return;
        }
    }
    _ui_list_set_focus_item(list, position, redraw);
}

// A replayed click is followed by a pause of a fifteenth of the application's Delay.
constexpr int kReplayPause = -1;

// Replays a recorded selection as the clicks that would produce it, touching just the items that
// differ. Names no longer found in the List are dropped.
int _ui_list_replay_selection(DBHandle list, int action, int count, const char* const* names) {
    std::vector<int32_t> recorded;
    for (int i = 0; i < count; ++i) {
        if (const int index = list_name_to_index(list, a::kNames, names[i]); index >= 0) {
            recorded.push_back(index);
        }
    }
    std::sort(recorded.begin(), recorded.end());
    const std::vector<int32_t> current = Selection(list);
    const int policy = Policy(list);
    int32_t touched = -1;
    if ((policy == kSingle || policy == kBrowse) && recorded.size() == 1) {
        // An item already selected is clicked again just where a live click would matter: for
        // ACTIVATE, or for a browse List that reports every selection.
        if (current.empty() || current[0] != recorded[0] || action == UI_ACTIVATE_ACTION ||
            (policy == kBrowse && Int(list, a::kSelectCBRegardless) != 0)) {
            _ui_list_show_item_for_replay(list, recorded[0], false, 0);
            // The select call is skipped on the item already selected, since in a single-select
            // List it would clear it.
            if (!(current.size() == 1 && current[0] == recorded[0])) {
                _ui_list_select_item(list, recorded[0], 0, true);
            }
            touched = recorded[0];
            _ui_delay(kReplayPause);
        }
    } else if (policy == kSingle && recorded.empty()) {
        if (current.size() == 1) {
            _ui_list_show_item_for_replay(list, current[0], false, 0);
            _ui_list_select_item(list, current[0], 0, true);
            touched = current[0];
            _ui_delay(kReplayPause);
        }
    } else if (policy == kMultiple || policy == kExtended) {
        const int items = ItemCount(list);
        for (int i = 0; i < items; ++i) {
            // Control toggles one item and leaves the rest alone. From {1, 3} to {3, 4}, items 1
            // and 4 are clicked and 3 is not. The snapshot in current stays usable because each
            // item is visited once.
            if (Contains(current, i) != Contains(recorded, i)) {
                _ui_list_show_item_for_replay(list, i, false, 0);
                _ui_list_select_item(list, i, kControl, true);
                touched = i;
                _ui_delay(kReplayPause);
            }
        }
    }
    // Leaves the anchor on the last recorded item with no saved base, so a later Shift selection
    // starts afresh from there.
    if (count > 0 && !recorded.empty()) {
        SetInt(list, a::k_SelAnchorPos, recorded.back());
        _ui_attr_modify(list, k_InitSelectedItems, 0, 0);
    }
    if (touched >= 0) {
        _ui_list_update_help_text(list, touched);
    }
    // The names are brought up to date before SELECT fires, so its handler finds them matching the
    // items.
    _ui_list_selected_names_from_items(list);
    SetInt(list, a::k_Closing, 1);
    // A delayed SELECT still waiting is dropped, or it would follow the one fired here.
    StopSelectTimer(list);
    FireNow(list, UI_SELECT_ACTION);
    return 0;
}

// Decides when SELECT goes out: 0 fires one that is waiting and otherwise does nothing, 3 fires at
// once, and 128 starts the delay over. 129 to 134 set the closing state and come back in as 3 or
// 128.
int _ui_list_callback(DBHandle list, int kind) {
    switch (kind) {
    case 0:
        if (_ui_attr_retrieve_ptr(list, k_ListSelectTimer) != nullptr) {
            StopSelectTimer(list);
            FireNow(list, UI_SELECT_ACTION);
        }
        return 0;
    case 3:
        StopSelectTimer(list);
        FireNow(list, UI_SELECT_ACTION);
        return 0;
    case 128: {
        StopSelectTimer(list);
        const int delay = SelectDelay(list);
        if (delay <= 0) {
            FireNow(list, UI_SELECT_ACTION);
        } else {
            _ui_attr_modify(list, k_ListSelectTimer,
                            intptr_t(_ui_timer_add(delay, SelectDue, reinterpret_cast<void*>(uintptr_t(list)),
                                                   reinterpret_cast<void*>(intptr_t(128)))),
                            0);
        }
        return 0;
    }
    case 129:
    case 130:
    case 131:
    case 132:
    case 133:
    case 134: {
        // 129 to 131 fire at once, 132 to 134 by the delay; 129 and 132 close, 131 and 134 forget the
        // pressed column.
        const bool delayed = kind >= 132;
        const int base = delayed ? kind - 3 : kind;
        if (base == 131) {
            SetInt(list, k_ListLastColumn, -1);
        }
        SetInt(list, a::k_Closing, base == 129 ? 1 : 0);
        return _ui_list_callback(list, delayed ? 128 : 3);
    }
    default:
        // A waiting SELECT goes out ahead of any other action, so handlers see the selection
        // before what followed it.
        _ui_list_callback(list, 0);
        FireNow(list, kind);
        return 0;
    }
}

void FireAction(DBHandle list, int action) {
    _ui_list_callback(list, action);
}

// Sends out a SELECT still waiting on its delay; with none waiting it does nothing.
int ActionNotify(DBHandle list) {
    return _ui_list_callback(list, 0);
}

// Position -1 means every item, and state -1 means toggle. With mark the item is also recorded as
// last entered and offered the focus; with force, uncountable items are written too. Returns 0
// when the position is refused and 1 otherwise, even if the state was already right.
int _ui_list_set_check_state(DBHandle list, int32_t position, int state, bool mark, bool force, bool redraw) {
    const bool all = position == -1;
    // A toggle needs a selectable item; an explicit state may be set on an unselectable one.
    if (!all && state == -1 && !list_item_selectable(list, position)) {
        return 0;
    }
    if (!all && (position < 0 || position >= ItemCount(list))) {
        return 0;
    }
    if (mark) {
        SetInt(list, a::k_LastEnteredItemId, position);
    }
    const int count = CheckCountableCount(list);
    const int total = Int(list, k_ListCheckState);
    // For every item, the state is read from the sum. With 3 countable checks, 3 means all set
    // (1), -3 all clear (0), and anything between is mixed (2).
    const int current = all ? (total == count ? 1 : (total + count == 0 ? 0 : 2)) : ItemState(list, position);
    // A mixed state toggles to 1, so the first toggle sets everything and the next clears it.
    const int next = state == -1 ? (current == 1 ? 0 : 1) : state;
    if (next != current) {
        const int items = ItemCount(list);
        // The copy has one entry per item, so a shorter state array comes out at full length with
        // zeros filled in.
        std::vector<int32_t> states(items, 0);
        for (int i = 0; i < items; ++i) {
            states[i] = ItemState(list, i);
        }
        int sum = total;
        if (all) {
            for (int i = 0; i < items; ++i) {
                if (force || CheckCountable(list, i)) {
                    states[i] = int32_t(next);
                }
            }
            sum = next == 1 ? count : (next == 0 ? -count : 0);
        } else if (force || CheckCountable(list, position)) {
            // An uncountable item written by force must not move the sum. For a countable one,
            // going from clear to set adds 1 - (-1) = 2.
            if (CheckCountable(list, position)) {
                sum += Contribution(next) - Contribution(current);
            }
            states[position] = int32_t(next);
        }
        _ui_attr_modify(list, a::k_ItemStates, intptr_t(states.data()), items);
        SetInt(list, k_ListCheckState, sum);
        if (redraw) {
            _ui_list_redraw(list, all || !mark ? 9 : 8);
        }
        if (mark) {
            // Forgetting the focus makes the call below see a new position, so an item that
            // already had it is still redrawn.
            SetInt(list, a::k_FocusItem, -1);
        }
    }
    if (!all && mark) {
        _ui_list_set_focus_item(list, position, true);
    }
    // UPDATE is fired for a toggle; setting an explicit state stays silent.
    if (state == -1) {
        _ui_list_callback(list, UI_UPDATE_ACTION);
    }
    return 1;
}

void _ui_list_press_check(DBHandle list, int item, uint32_t modifiers, bool redraw) {
    bool toggled = false;
    if (CheckCountable(list, item)) {
        toggled = _ui_list_set_check_state(list, item, -1, true, true, redraw) == 1;
    }
    const int policy = Policy(list);
    // Under these policies a press on the box changes the check alone. Browse and extended Lists
    // go on to select the item too, and so does any policy when the check could not be toggled.
    if (toggled && (policy == kNoSelect || policy == kSingle || policy == kMultiple)) {
        return;
    }
    if (list_item_selectable(list, item)) {
        _ui_list_select_item(list, item, modifiers, redraw);
        _ui_list_selected_names_from_items(list);
        SetInt(list, a::k_Closing, 1);
        StopSelectTimer(list);
        FireNow(list, UI_SELECT_ACTION);
    }
}

// Moves the focus to an item or group heading and scrolls it into view; an insensitive heading or
// unselectable item changes nothing. The result has the same meaning as that of
// _ui_list_select_item.
int _ui_list_set_focus_item(DBHandle list, int32_t position, bool redraw) {
    if (IsHeading(position) ? !GroupSensitive(list, GroupOf(position)) : !list_item_selectable(list, position)) {
        return 0;
    }
    bool changed = false;
    if (Int(list, a::k_FocusItem) != position) {
        SetInt(list, a::k_FocusItem, position);
        changed = true;
    }
    // Both scroll positions are folded into one value, so scrolling back to an item that already
    // has the focus counts as a change too.
    const int before = Int(list, k_ListVScrollPos) ^ (Int(list, k_ListHScrollPos) << 16);
    _ui_list_scroll_into_view(list, position, true, true);
    changed = changed || before != (Int(list, k_ListVScrollPos) ^ (Int(list, k_ListHScrollPos) << 16));
    if (redraw && changed) {
        _ui_list_redraw(list, 1);
        return 0;
    }
    return changed ? 1 : 0;
}

int _ui_list_select_group(DBHandle list, int group, uint32_t modifiers, bool redraw) {
    int result = 0;
    const int policy = Policy(list);
    const int first = GroupFirstItem(list, group);
    const int last = GroupEnd(list, group) - 1;
    if (GroupSensitive(list, group) && (policy == kMultiple || policy == kExtended) && last >= first) {
        const int32_t anchor = Int(list, a::k_SelAnchorPos);
        const bool anchor_inside = anchor >= first && anchor <= last;
        // The first item goes in without Shift, which makes it the anchor, and Shift to the last
        // then copies its state over the group. With Control on group 4 to 6, {9} becomes {4, 5,
        // 6, 9}, and a second time {9} again.
        if ((modifiers & kShift) == 0 || anchor_inside) {
            result |= _ui_list_select_item(list, first, modifiers & ~kShift, false);
            result |= _ui_list_select_item(list, last, modifiers | kShift, false);
        } else {
            // From an anchor outside, the range runs to the group's far end: anchor 2 with group 4
            // to 6 covers 2 to 6, and anchor 9 covers 4 to 9.
            result |= _ui_list_select_item(list, anchor < first ? last : first, modifiers, false);
        }
    }
    // The selections above left the focus on an item; it goes to the heading last.
    const bool focus_moved = _ui_list_set_focus_item(list, kHeading + group, false) != 0;
    if (redraw && result != 0) {
        _ui_list_redraw(list, 1);
        return 0;
    }
    return focus_moved ? 1 : result;
}

int _ui_list_toggle_group(DBHandle list, int group) {
    if (group < 0 || !GroupSensitive(list, group) || group >= GroupCount(list)) {
        return 0;
    }
    // Through the group modification, as an application would change it.
    const bool expanded = GroupExpanded(list, group);
    // Attribute and value pairs end with a zero, and the new value is the opposite of the state
    // read before the change.
    intptr_t words[] = {a::k_Expanded, expanded ? 0 : 1, 0};
    ui_krn_args change(words);
    GroupModify(list, group, &change);
    _ui_list_redraw(list, 1);
    SetInt(list, a::k_LastEnteredItemId, kHeading + group);
    // The action follows the old state: a group that was expanded has just been collapsed.
    FireAction(list, expanded ? UI_COLLAPSE_ACTION : UI_EXPAND_ACTION);
    return 1;
}

} // namespace list
