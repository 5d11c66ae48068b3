// The checks a change of a List attribute must pass before it is stored, the step just before storing,
// and the reset of the item and group arrays when Names or GroupNames are replaced.
#include "ui/events/startup_services.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/list_class.h"

#include <cstring>
#include <string>

namespace list {

namespace a = uiattr;

namespace {

// Compares the offered count with the stored length of the names array it must run parallel to, so
// Names or GroupNames have to be stored before the arrays that depend on them. With three Names,
// two Labels are refused with a message. zero_allowed also lets an empty array through, for
// attributes that may be left unset.
int CountMatches(DBHandle list, int attribute, int count, int names_attribute, bool zero_allowed) {
    const int expected = Count(list, names_attribute);
    if (count == expected || (zero_allowed && count == 0)) {
        return 0;
    }
    _ui_msg_error(UI_MSG_APPLICATION, "Number of: %s, does not match number of: %s, modifying List: %s",
                  AttrText(list, attribute), AttrText(list, names_attribute), PathText(list));
    return -1;
}

// Tests for exactly 1, so any other result of the kernel call counts as not managed and leaves the
// checks below that depend on it open.
bool Managed(DBHandle list) {
    return _ui_krn_is_managed(list) == 1;
}

// One tab stop: -32768 (automatic) or 0 to 512 characters; 0 or -1 after the message.
int StopValid(DBHandle list, int attribute, int32_t value, int index) {
    // The automatic value is negative, so it has to be let through before the range test. Both
    // ends are included: 0 and 512 pass, 513 fails.
    if (value == kAutomaticSize || (value >= 0 && value <= 512)) {
        return 0;
    }
    // Only out-of-range values get here, so the sign alone tells which limit was broken: -1 gets
    // the lower-limit message, 513 the upper one.
    if (value < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s [%d] must be >= 0, modifying List: %s", AttrText(list, attribute), index,
                      PathText(list));
    } else {
        _ui_msg_error(UI_MSG_APPLICATION, "%s [%d] must be <= %d, modifying List: %s", AttrText(list, attribute), index,
                      512, PathText(list));
    }
    return -1;
}

// Each entry names the item at which its group starts, and the starts must follow the order of
// Names. With Names a, b, c, d, the entries "a", "c" pass, while "c", "a" fail at #1 because the
// search for "a" begins at c. There must be exactly one entry per group name, although trailing
// entries may be empty.
int GroupItemsValid(DBHandle list, int count, const char* const* names) {
    if (CountMatches(list, a::kGroupItems, count, a::kGroupNames, false) != 0) {
        return -1;
    }
    const int n = ItemCount(list);
    int scan = 0;
    bool ended = false;
    for (int g = 0; g < count; ++g) {
        const char* name = names != nullptr ? names[g] : nullptr;
        // An empty or null entry is accepted, but it ends the list of starts. Once ended is set,
        // the search loop below no longer runs, so a later non-empty name stays at -1 and is
        // refused.
        if (name == nullptr || name[0] == 0) {
            ended = true;
            continue;
        }
        int found = -1;
        for (int i = scan; !ended && i < n; ++i) {
            if (std::strcmp(Texts(list, a::kNames)[i], name) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s #%d is invalid modifying List: %s", AttrText(list, a::kGroupItems), g,
                          PathText(list));
            return -1;
        }
        // The next search starts at this match and not one past it, so two neighbouring groups may
        // name the same item. Items before it can no longer match, which is what enforces the
        // order.
        scan = found;
    }
    return 0;
}

} // namespace

// Returns 0 to accept the change and -1 to refuse it. The attribute decides how value is read: as
// a string, an array of strings, an array of integers or a plain number, with count giving the
// array length. Most cases only test, but the entered, drag and drop ones also write a position,
// so calling this is not free of side effects.
int list_validate(DBHandle list, int attribute, intptr_t value, int count) {
    const auto* text = reinterpret_cast<const char*>(value);
    const auto* texts = reinterpret_cast<const char* const*>(value);
    switch (attribute) {
    case a::k_SelectedNames:
        return _ui_list_check_selected_names(list, count, texts);
    case a::k_SelectedItems:
        return _ui_list_check_selected_items(list, count, reinterpret_cast<const int32_t*>(value));
    case a::kSelectableNames:
        return _ui_list_check_selectable_names(list, count, texts);
    case a::k_SelectableItems:
        return _ui_list_check_selectable_items(list, count, reinterpret_cast<const int32_t*>(value));
    case a::kNames:
    case a::kGroupNames:
        for (int i = 0; i < count; ++i) {
            if (texts[i] == nullptr || texts[i][0] == 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "%s #%d is NULL modifying List: %s", AttrText(list, attribute), i,
                              PathText(list));
                // An empty string is reported but does not stop the change; a null pointer refuses
                // it at once. A count of 0 skips the loop and is accepted.
                if (texts[i] == nullptr) {
                    return -1;
                }
            }
        }
        return 0;
    case a::kLabels:
    case a::k_ItemStates:
        return CountMatches(list, attribute, count, a::kNames, false);
    case a::kItemImage:
    case a::kItemHelpText:
    case a::kItemForegroundColors:
    case a::kItemBackgroundColors:
    case a::k_ItemUserData:
    case a::k_ItemActivateCommandID:
        // These arrays are optional, so a count of 0 passes as well as one entry per item. Labels
        // and item states above do not have that choice.
        return CountMatches(list, attribute, count, a::kNames, true);
    case a::kGroupLabels:
        return CountMatches(list, attribute, count, a::kGroupNames, false);
    case a::kGroupImages:
    case a::kGroupHelpText:
    case a::kGroupStates:
    case k_GroupPopupMenus:
    case k_GroupStyleNames:
    case k_GroupUserData:
        return CountMatches(list, attribute, count, a::kGroupNames, true);
    case a::kGroupItems:
        return GroupItemsValid(list, count, texts);
    case a::kFocus:
    case a::kEntryFocus:
        // The index is passed on even when the name was not found, so list_item_selectable also
        // decides that case.
        return list_item_selectable(list, list_name_to_index(list, a::kNames, text)) ? 0 : -1;
    case a::kItemVisible:
        return list_name_to_index(list, a::kNames, text) >= 0 ? 0 : -1;
    case a::k_LastEnteredItem:
    case a::k_DragItem:
    case a::k_DropItem: {
        // As for the groups below, the position the name stands for is stored with it, so that the
        // name read back (computed from the position) is the one set.
        const bool none = text == nullptr || text[0] == 0;
        const int item = none ? -1 : list_name_to_index(list, a::kNames, text);
        if (!none && item < 0) {
            return -1;
        }
        const int position = attribute == a::k_LastEnteredItem ? a::k_LastEnteredItemId
                             : attribute == a::k_DragItem      ? a::k_DragItemIndex
                                                               : a::k_DropItemIndex;
        // Written only after the name has been resolved, so a refused name leaves the earlier
        // position untouched. A null or empty name is a valid way to clear it and stores -1.
        SetInt(list, position, item);
        return 0;
    }
    case a::k_FocusGroup: {
        const int group = list_name_to_index(list, a::kGroupNames, text);
        // The group index is tested first because GroupSensitive may only be asked about a group
        // that was found.
        return group >= 0 && GroupSensitive(list, group) ? 0 : -1;
    }
    case a::k_LastEnteredGroup:
    case a::k_DragGroup:
    case a::k_DropGroup: {
        const bool none = text == nullptr || text[0] == 0;
        const int group = none ? -1 : list_name_to_index(list, a::kGroupNames, text);
        if (!none && group < 0) {
            return -1;
        }
        // Items and groups share these three position attributes, so setting a group replaces the
        // item position held there, and the reverse.
        const int position = attribute == a::k_LastEnteredGroup ? a::k_LastEnteredItemId
                             : attribute == a::k_DragGroup      ? a::k_DragItemIndex
                                                                : a::k_DropItemIndex;
        // Adding kHeading keeps group positions apart from item positions in the shared attribute:
        // group 2 is stored as kHeading + 2, item 2 as plain 2. Code reading the position has to
        // tell the two ranges apart.
        SetInt(list, position, none ? -1 : kHeading + group);
        return 0;
    }
    case a::kRows:
    case a::kColumns:
    case a::kVisibleRows:
        if (Managed(list) && Int(list, a::kResizeable) == 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing List: %s", AttrText(list, attribute),
                          PathText(list));
            return -1;
        }
        return 0;
    case a::kListType:
        // The exclusive or leaves the bits that differ, and only the lowest one is fixed once the
        // list is managed. Going from 0 to 2 differs in bit value 2 and passes; going from 0 to 1
        // is refused.
        if (Managed(list) && ((int32_t(value) ^ Int(list, a::kListType)) & 1) != 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s to %d after managing List: %s", AttrText(list, attribute),
                          int(value), PathText(list));
            return -1;
        }
        return 0;
    case a::kOrientation:
        // This test and the two for wrapping depend on values already stored, so the order in
        // which attributes are set matters: the list type has to be kStandardList before
        // horizontal orientation or wrapping is asked for.
        if (int32_t(value) == kHorizontal && Int(list, a::kListType) != kStandardList) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s to UI_HORIZONTAL for a non-standard type List: %s",
                          AttrText(list, attribute), PathText(list));
            return -1;
        }
        return 0;
    case a::kWrap:
        if (value == 0 && HorizontalMode(list)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s to FALSE for a horizontal List: %s",
                          AttrText(list, attribute), PathText(list));
            return -1;
        }
        if (value != 0 && Int(list, a::kListType) != kStandardList) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s to TRUE for a non-standard type List: %s",
                          AttrText(list, attribute), PathText(list));
            return -1;
        }
        return 0;
    case a::kImageWidth:
    case a::kImageHeight:
        // As with tab stops, the automatic value is negative and must be excluded before the range
        // 0 to 65535 is applied.
        if (int32_t(value) != kAutomaticSize && (int32_t(value) < 0 || int32_t(value) > 65535)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s to %d: %s", AttrText(list, attribute), int(value),
                          PathText(list));
            return -1;
        }
        return 0;
    case a::kTabStops: {
        int status = 0;
        for (int i = 0; i < count; ++i) {
            if (StopValid(list, attribute, reinterpret_cast<const int32_t*>(value)[i], i) != 0) {
                // The loop goes on after a bad stop so that each one gets its own message; a
                // single failure still refuses the whole array.
                status = -1;
            }
        }
        return status;
    }
    case a::kDefaultTab: {
        const int32_t tab = int32_t(value);
        // Unlike a single tab stop, the default tab has no automatic value, so -32768 is refused
        // here like any other negative number.
        if (tab < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s must be >= 0, modifying List: %s", AttrText(list, attribute), PathText(list));
            return -1;
        }
        if (tab > 512) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s must be <= %d, modifying List: %s", AttrText(list, attribute), 512,
                          PathText(list));
            return -1;
        }
        return 0;
    }
    case a::k_Link:
        // Only a replay names a link, and only one that a label shown now holds: a crafted line
        // activates nothing else.
        if ((_ui_trail_playback_active() != 0 || _ui_modal_hook_active() != 0) &&
            LabelHoldsLink(list, reinterpret_cast<const char*>(value))) {
            return 0;
        }
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s on List: %s", AttrText(list, attribute), PathText(list));
        return -1;
    case a::kColumnNames:
    case a::kColumnLabels:
        // Column names and labels are refused whatever the value, and without a message from this
        // function.
        return -1;
    default:
        return 0;
    }
}

// Keeps the links between commands and items in step with the command array. It has to run while
// the old array is still stored, since that is where the commands to unlink are read from. Every
// path returns 0, so refusing a change is left to list_validate.
int list_pre_modify(DBHandle list, int attribute, intptr_t value, int count) {
    constexpr int kItemCommandKind = 4;
    switch (attribute) {
    case a::k_ItemActivateCommandID: {
        const int n = ItemCount(list);
        const int old = Count(list, attribute);
        const auto* commands = static_cast<void* const*>(_ui_attr_retrieve_ptr(list, attribute));
        // Limited by both lengths, because the command array can differ in length from Names and
        // each step reads the name at the same index. Empty slots have no link to undo: with
        // commands in slots 0 and 2 of three, two calls are made.
        for (int i = 0; i < old && i < n; ++i) {
            if (commands[i] != nullptr) {
                _uicmd_cmd_unregister_item_action(static_cast<uiCmdCommand*>(commands[i]), list,
                                                  Texts(list, a::kNames)[i], kItemCommandKind);
            }
        }
        const auto* next = reinterpret_cast<void* const*>(value);
        // Registering comes after the old links are removed, so a command present in both arrays
        // ends up linked. A null value skips this loop, and clearing the attribute then only
        // unregisters.
        for (int i = 0; next != nullptr && i < count && i < n; ++i) {
            if (next[i] != nullptr) {
                _uicmd_cmd_register_item_action(static_cast<uiCmdCommand*>(next[i]), list, Texts(list, a::kNames)[i],
                                                kItemCommandKind);
            }
        }
        return 0;
    }
    case a::kSelectableNames:
    case a::k_SelectableItems:
        // Raised for either form of the selectable set, names or indices, and also by
        // _ui_list_reset_item_data when it clears both.
        SetInt(list, k_ListSelectable, 1);
        return 0;
    default:
        return 0;
    }
}

// With kNames only the item half runs, with kGroupNames only the group half, and with another
// attribute both. When reset is false, data that still fits is kept; when it is true, everything
// dependent is dropped. The new names must already be stored, because the counts read here size
// the new arrays.
void _ui_list_reset_item_data(DBHandle list, int attribute, bool reset) {
    if (attribute != a::kGroupNames) {
        const int n = ItemCount(list);
        if (reset || Count(list, a::kLabels) == 0) {
            _ui_attr_modify(list, a::kLabels, 0, 0);
        }
        // Without reset, the stored names are checked again against the current items and kept if
        // they pass. Names and indices describe the same set, so they are cleared together; the
        // selection below is handled the same way.
        if (reset || _ui_list_check_selectable_names(list, Count(list, a::kSelectableNames), Texts(list, a::kSelectableNames)) != 0) {
            _ui_attr_modify(list, a::kSelectableNames, 0, 0);
            _ui_attr_modify(list, a::k_SelectableItems, 0, 0);
            SetInt(list, k_ListSelectable, 1);
        }
        if (reset || _ui_list_check_selected_names(list, Count(list, a::k_SelectedNames), Texts(list, a::k_SelectedNames)) != 0) {
            _ui_attr_modify(list, a::k_SelectedNames, 0, 0);
            _ui_attr_modify(list, a::k_SelectedItems, 0, 0);
        }
        if (reset) {
            // The casts give the braced list a single element type, which the loop needs in order
            // to deduce it.
            for (const int cleared : {int(a::kItemImage), int(a::kItemHelpText), int(a::k_ItemUserData),
                                      int(a::kItemForegroundColors), int(a::kItemBackgroundColors),
                                      int(k_ListCheckSensitive), int(k_ListCheckVisible)}) {
                _ui_attr_modify(list, cleared, 0, 0);
            }
            // The item commands were linked under the old names; the names are gone.
            _ui_attr_modify(list, a::k_ItemActivateCommandID, 0, 0);
        }
        // Item states are kept only for list types with bit value 2, and must have one entry per
        // item. If three states are stored and there are now five items, all five start at 0 and
        // the old ones are not carried over. The recount follows the store so that it sees the new
        // array.
        if ((Int(list, a::kListType) & 2) != 0 && (reset || Count(list, a::k_ItemStates) != n)) {
            SetInts(list, a::k_ItemStates, std::vector<int32_t>(size_t(n), 0));
            RecountChecks(list);
        }
    }
    if (attribute != a::kNames) {
        const int g = GroupCount(list);
        auto fresh = [&](int array, Kind kind, const Fill& fill) {
            // An array that already has entries is left alone unless reset is set. Otherwise a new
            // one is built from one -1 per group, so {-1, -1, -1} for three groups, and stored at
            // once.
            if (reset || Count(list, array) == 0) {
                Array{array, kind}.Reshaped(std::vector<int32_t>(size_t(g), -1), nullptr, fill).Store(list);
            }
        };
        fresh(a::kGroupItems, Kind::text, {});
        fresh(k_GroupItemIndices, Kind::number, {});
        fresh(a::kGroupStates, Kind::number, {{}, {}, 1});
        if (reset) {
            for (const int cleared : {int(a::kGroupLabels), int(a::kGroupHelpText), int(a::kGroupImages),
                                      int(k_GroupPopupMenus), int(k_GroupStyleNames), int(k_GroupStyleIDs),
                                      int(k_GroupSensitivities), int(k_GroupUserData)}) {
                _ui_attr_modify(list, cleared, 0, 0);
            }
        }
    }
    // Child data goes on a reset whichever names were replaced, so this stands outside both
    // halves.
    if (reset) {
        for (const int cleared : {int(k_ListChildren), int(k_ListChildItems), int(k_ListChildColumns),
                                  int(k_ListChildRects)}) {
            _ui_attr_modify(list, cleared, 0, 0);
        }
    }
}

} // namespace list
