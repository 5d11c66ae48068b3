// One item's attributes: inquiry by the operations' per-item names, and modification of one item (or
// of every item for index -1). A modification checks and applies its attributes in order and stops at
// the first that fails; those before it stay applied.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/list_class.h"
#include "ui/resources/manager/message_refs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace list {

namespace a = uiattr;

namespace {

// Registering and unregistering an item's command pass this same kind, so that an unregister finds
// the link its register made.
constexpr int kItemCommandKind = 4;

// Only bit 2 of the list type is tested, so types 2 and 3 both count as check lists and type 1
// does not.
bool IsCheckList(DBHandle list) {
    return (Int(list, a::kListType) & 2) != 0;
}

// Gives an inquiry a copy of its own, which stays valid when the list's labels or help texts are
// stored anew.
char16_t* CopyWide(const std::u16string& text) {
    return ct_wcsdup(text.c_str());
}

} // namespace

// The text of a message id, copied at once; false after the message when it has none.
bool MessageTextOf(DBHandle component, intptr_t id, std::u16string* text) {
    // Id 0 is refused without a lookup, and an empty translation counts as no text at all.
    const char16_t* found = id != 0 ? _ui_translate_text(int32_t(id), 0) : nullptr;
    if (found == nullptr || found[0] == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot find message id %08x found modifying component: %s",
                      unsigned(id), PathText(component));
        return false;
    }
    *text = found;
    return true;
}

// The child of the List with that name, or the null handle.
DBHandle ChildNamed(DBHandle list, const char* name) {
    // The lookup starts from the device and may find an instance that belongs elsewhere, so the
    // parent is compared. A grandchild of the list is refused as well.
    const DBHandle child = _ui_krn_find_instance(_ui_krn_get_device_value(list), name);
    return child != DB_NULL_HANDLE && db_parent_key(child) == list ? child : DB_NULL_HANDLE;
}

namespace {

// One checked attribute of a modification, with what the check resolved.
struct Change {
    int id;
    // The raw argument word. Depending on the id it is a number, a message id or a pointer to the
    // caller's string, and apply casts it back accordingly.
    intptr_t value;
    std::u16string text; // message texts and labels
    DBHandle child = DB_NULL_HANDLE;
};

// Reads one entry of an integer array; absent is the value the caller wants for an item without an
// entry, such as -1 for colours or 1 for a visible check.
int32_t Entry(DBHandle list, int attribute, int item, int32_t absent) {
    return States(list, attribute, item, absent);
}

// Sets one entry of an integer array (or every entry for -1), creating it with `fill`.
void SetEntry(DBHandle list, int attribute, int item, intptr_t value, intptr_t fill, Kind kind = Kind::number) {
    const int n = ItemCount(list);
    Array array = Array::Load(list, attribute, kind);
    // The array is brought to one entry per item before the write, which keeps the index below in
    // range. With 4 items, no array yet, item 2, value 7 and fill -1, the result is -1, -1, 7, -1.
    array.numbers.resize(size_t(n), fill);
    if (item < 0) {
        std::fill(array.numbers.begin(), array.numbers.end(), value);
    } else {
        array.numbers[item] = value;
    }
    array.Store(list);
}

// Names serve as keys in several arrays and in the command links, so all of them have to change
// together. The item must be a valid index; the caller has already refused empty and duplicate
// names.
void Rename(DBHandle list, int item, const char* name) {
    // The old name is copied because the stores below replace the array it is read from, while it
    // is still needed for comparing and for the unregister.
    const std::string old = Texts(list, a::kNames)[item];
    if (old == name) {
        return;
    }
    for (const int attribute : {int(a::kNames), int(a::k_SelectedNames), int(a::kSelectableNames), int(a::kGroupItems)}) {
        Array names = Array::Load(list, attribute, Kind::text);
        bool changed = false;
        for (std::string& entry : names.texts) {
            if (entry == old) {
                entry = name;
                changed = true;
            }
        }
        // An array that does not mention the old name is left as it was and not stored again.
        if (changed) {
            names.Store(list);
        }
    }
    // This follows the stores, so that nothing remembered about the old names outlives them.
    list_forget_names(list);
    if (item < Count(list, a::k_ItemActivateCommandID)) {
        // The command link is registered under the item's name: it is dropped under the old name
        // and made again under the new one. The pointer in the array stays, since it is found by
        // index.
        if (void* command = static_cast<void* const*>(_ui_attr_retrieve_ptr(list, a::k_ItemActivateCommandID))[item];
            command != nullptr) {
            _uicmd_cmd_unregister_item_action(static_cast<uiCmdCommand*>(command), list, old.c_str(), kItemCommandKind);
            _ui_krn_register_item_command(list, name, command, kItemCommandKind);
        }
    }
}

// Labels are kept for all items or for none. With items a, b, c and no labels, giving item 1 the
// label X stores a, X, c.
void SetLabel(DBHandle list, int item, const std::u16string& text) {
    const int n = ItemCount(list);
    Array labels = Array::Load(list, a::kLabels, Kind::wide);
    if (labels.size() < n) {
        // Items without a label show their names: they keep doing so.
        for (int i = labels.size(); i < n; ++i) {
            labels.wides.push_back(Widened(Texts(list, a::kNames)[i]));
        }
    }
    for (int i = 0; i < n; ++i) {
        if (item < 0 || i == item) {
            labels.wides[i] = text;
        }
    }
    labels.Store(list);
    list_post_modify(list, a::kLabels);
}

void SetBitmap(DBHandle list, int item, const char* name) {
    const std::string image = name != nullptr ? name : "";
    const int search_id = _ui_krn_get_search_id(list);
    Array images = Array::Load(list, a::kItemImage, Kind::text);
    // The images in use before the change are kept for MoveImageUsers, which compares them with
    // the array stored below.
    const std::vector<std::string> before = images.texts;
    // There are already images and one item changes: only its entry is replaced, and a name that
    // cannot be loaded is stored as an empty one.
    if (images.size() > 0 && item >= 0) {
        std::string next = image;
        if (!next.empty() && _ui_image_load(next.c_str(), search_id) != 0) {
            next.clear();
        }
        images.texts.resize(size_t(ItemCount(list)));
        images.texts[item] = next;
        images.Store(list);
    } else if (!image.empty()) {
        // The first image creates the whole array. For item 1 of 3 it holds an empty name, the
        // image, and an empty name; for index -1 every entry holds the image.
        Array full{a::kItemImage, Kind::text};
        full.texts.assign(size_t(ItemCount(list)), item < 0 ? image : std::string());
        if (item >= 0) {
            full.texts[item] = image;
        }
        full.Store(list);
    } else if (item < 0 && images.size() > 0) {
        // Clearing all images stores an array without entries, which brings the list back to the
        // state where it has no images.
        Array{a::kItemImage, Kind::text}.Store(list);
    } else {
        // Clearing an image where there is none changes nothing, so neither the image users nor
        // the list are notified.
        return;
    }
    // The new array has to be stored by now, because only the old names are passed along.
    MoveImageUsers(list, a::kItemImage, before);
    list_post_modify(list, a::kItemImage);
}

void SetHelp(DBHandle list, int item, const std::u16string& text) {
    Array helps = Array::Load(list, a::kItemHelpText, Kind::wide);
    const int n = ItemCount(list);
    // A list with help texts changes just the one entry; items beyond the old end of the array get
    // empty texts.
    if (helps.size() > 0 && item >= 0) {
        helps.wides.resize(size_t(n));
        helps.wides[item] = text;
        helps.Store(list);
    } else if (!text.empty()) {
        // Creating the array for one item would hide the list's default help text from the others.
        // When there is a default, it is therefore written into their entries.
        const auto* fallback = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, a::kDefaultHelpText));
        Array full{a::kItemHelpText, Kind::wide};
        full.wides.assign(size_t(n), item < 0 || fallback == nullptr ? text : std::u16string(fallback));
        if (item >= 0) {
            full.wides[item] = text;
        }
        full.Store(list);
    } else if (item < 0 && helps.size() > 0) {
        Array{a::kItemHelpText, Kind::wide}.Store(list);
    } else {
        return;
    }
    list_post_modify(list, a::kItemHelpText);
}

// Returns whether the list needs a repaint. The values -1 and 255 do not count as real colours
// here.
bool SetColour(DBHandle list, int attribute, int item, int32_t value) {
    const bool real = value != -1 && value != 255;
    if (item >= 0 && Count(list, attribute) > 0) {
        const int32_t old = Entry(list, attribute, item, -1);
        SetEntry(list, attribute, item, value, -1);
        // Either the new or the old colour being real calls for a repaint: 5 to -1 does, -1 to 255
        // does not.
        return real || (old != -1 && old != 255);
    }
    // Resetting every item drops the array, since an absent entry already reads as -1.
    if (value == -1 && item < 0) {
        if (Count(list, attribute) > 0) {
            _ui_attr_modify(list, attribute, 0, 0);
        }
        return true;
    }
    // Reached when all items get a value, or when one item gets a value before the array exists;
    // the other items are then filled with -1.
    SetEntry(list, attribute, item, value, -1);
    return value != 255;
}

// The array exists only once some item has data. Zero for every item removes it, and zero for one
// item of a list without data does nothing.
void SetUserData(DBHandle list, int item, intptr_t value) {
    if (item >= 0 && Count(list, a::k_ItemUserData) > 0) {
        SetEntry(list, a::k_ItemUserData, item, value, 0, Kind::pointer);
    } else if (value == 0 && item < 0) {
        _ui_attr_modify(list, a::k_ItemUserData, 0, 0);
    } else if (value != 0) {
        SetEntry(list, a::k_ItemUserData, item, value, 0, Kind::pointer);
    }
}

// The next selectable item after (else before) the item, -1 for none.
int NeighbourSelectable(int item, const std::vector<int32_t>& subset) {
    // The subset must be sorted and may still contain the item. With 1, 3, 6 the answer for item 3
    // is 6, for item 6 it is 3; with 6 alone it is -1.
    const auto after = std::upper_bound(subset.begin(), subset.end(), item);
    if (after != subset.end()) {
        return *after;
    }
    const auto before = std::lower_bound(subset.begin(), subset.end(), item);
    return before != subset.begin() ? *(before - 1) : -1;
}

// The indexes are stored first because the names are derived from them; writing only one of the
// two would let them disagree.
void StoreSubset(DBHandle list, const std::vector<int32_t>& subset) {
    SetInts(list, a::k_SelectableItems, subset);
    _ui_selectable_items_to_names(list, a::kNames, a::k_SelectableItems, a::kSelectableNames);
}

// An empty subset has two meanings, told apart by k_ListSelectable: 1 means every item is
// selectable, 0 means none is. Each branch that empties or leaves an empty subset must keep that
// flag right.
void SetSensitive(DBHandle list, int item, bool sensitive) {
    const int n = ItemCount(list);
    // For the whole list no subset is needed: it is removed and the flag alone gives the answer.
    if (item < 0) {
        _ui_attr_modify(list, a::kSelectableNames, 0, 0);
        SetInt(list, k_ListSelectable, sensitive ? 1 : 0);
        list_post_modify(list, a::kSelectableNames);
        return;
    }
    // Besides saving work, this test is what the branches below rely on. Past it, an empty subset
    // means all items when disabling and no item when enabling.
    if (list_item_selectable(list, item) == sensitive) {
        return;
    }
    // The check total follows the item leaving or entering the count.
    const bool counted = IsCheckList(list) && Count(list, k_ListCheckSensitive) == 0 && item < Count(list, a::k_ItemStates);
    const int32_t state = Entry(list, a::k_ItemStates, item, 0);
    std::vector<int32_t> subset = IntVector(list, a::k_SelectableItems);
    if (subset.empty()) {
        if (!sensitive) {
            if (Int(list, a::k_FocusItem) == item) {
                // The focus cannot stay on a disabled item. It goes to the next one, from the last
                // to the one before, and to -1 when the list has a single item.
                SetInt(list, a::k_FocusItem, item + 1 < n ? item + 1 : item - 1);
            }
            // All items were selectable without being listed, so the others are now written out.
            // With 4 items, disabling item 1 gives 0, 2, 3.
            for (int i = 0; i < n; ++i) {
                if (i != item) {
                    subset.push_back(i);
                }
            }
            // The only item was disabled. Without this flag the empty subset would read as every
            // item being selectable.
            if (subset.empty()) {
                SetInt(list, k_ListSelectable, 0);
            }
            StoreSubset(list, subset);
        } else {
            // No item was selectable until now, so the subset starts with this one alone.
            SetInt(list, k_ListSelectable, 1);
            StoreSubset(list, {item});
            list_post_modify(list, a::kSelectionPolicy);
        }
    } else if (sensitive) {
        // Inserting at the lower bound keeps the subset sorted, which the binary searches here and
        // in NeighbourSelectable depend on.
        subset.insert(std::lower_bound(subset.begin(), subset.end(), item), item);
        SetInt(list, k_ListSelectable, 1);
        StoreSubset(list, subset);
    } else {
        if (Int(list, a::k_FocusItem) == item) {
            // The neighbour is looked up before the item is erased, while the subset still shows
            // where it stood.
            SetInt(list, a::k_FocusItem, NeighbourSelectable(item, subset));
        }
        // The item is known to be in the subset, because it was selectable and the subset is not
        // empty; the lower bound is therefore the item itself.
        subset.erase(std::lower_bound(subset.begin(), subset.end(), item));
        if (subset.empty()) {
            SetInt(list, k_ListSelectable, 0);
        }
        StoreSubset(list, subset);
    }
    // A checked item adds 1 to the total, an unchecked one takes 1 away and a mixed one counts for
    // nothing. With states 1, 1, 0 the total is 1; disabling item 2 takes back its -1 and gives 2.
    if (counted && state != 2) {
        const int contribution = state == 1 ? 1 : -1;
        SetInt(list, k_ListCheckState, Int(list, k_ListCheckState) + (sensitive ? contribution : -contribution));
    }
}

// Returns whether anything visible changed. Without an array every check is visible, so the array
// is made only when the first one is hidden.
bool SetCheckVisible(DBHandle list, int item, bool visible) {
    if (item >= 0 && Count(list, k_ListCheckVisible) > 0) {
        if (Entry(list, k_ListCheckVisible, item, 1) == (visible ? 1 : 0)) {
            return false;
        }
        SetEntry(list, k_ListCheckVisible, item, visible ? 1 : 0, 1);
        return true;
    }
    if (!visible) {
        // Index -1 writes the whole array: zeros when all checks are hidden, otherwise ones, after
        // which the single item is set to 0.
        SetEntry(list, k_ListCheckVisible, -1, item < 0 ? 0 : 1, 1);
        if (item >= 0) {
            SetEntry(list, k_ListCheckVisible, item, 0, 1);
        }
        return true;
    }
    // Showing all checks goes back to having no array; showing one check without an array finds it
    // visible already.
    if (item < 0) {
        _ui_attr_modify(list, k_ListCheckVisible, 0, 0);
        return true;
    }
    return false;
}

bool SetCheckSensitive(DBHandle list, int item, bool sensitive) {
    const bool has_states = Count(list, a::k_ItemStates) > 0;
    const int32_t state = Entry(list, a::k_ItemStates, item, 0);
    auto move = [&](bool now_sensitive) {
        // A mixed item, or one that is not selectable, is not part of the check total, so changing
        // its check leaves the total alone.
        if (state == 2 || !list_item_selectable(list, item)) {
            return 0;
        }
        const int step = (state == 1 || !has_states) ? 1 : -1;
        // Leaving the total undoes what entering it added. A checked item that becomes insensitive
        // gives -1, an unchecked one +1.
        return now_sensitive ? step : -step;
    };
    if (item >= 0 && Count(list, k_ListCheckSensitive) > 0) {
        if (Entry(list, k_ListCheckSensitive, item, 1) == (sensitive ? 1 : 0)) {
            return false;
        }
        SetEntry(list, k_ListCheckSensitive, item, sensitive ? 1 : 0, 1);
        SetInt(list, k_ListCheckState, Int(list, k_ListCheckState) + move(sensitive));
        return true;
    }
    if (!sensitive) {
        if (item >= 0) {
            // The step is worked out before the array is created, so that it reflects the item as
            // it still counted.
            const int before = CheckCountable(list, item) ? move(false) : 0;
            SetEntry(list, k_ListCheckSensitive, -1, 1, 1);
            SetEntry(list, k_ListCheckSensitive, item, 0, 1);
            SetInt(list, k_ListCheckState, Int(list, k_ListCheckState) + before);
        } else {
            SetEntry(list, k_ListCheckSensitive, -1, 0, 1);
            // No check is sensitive any more, so nothing is left to count.
            SetInt(list, k_ListCheckState, 0);
        }
        return true;
    }
    if (item < 0) {
        _ui_attr_modify(list, k_ListCheckSensitive, 0, 0);
        // Many items may return to the count at once, so the total is counted afresh, after the
        // array with the insensitive entries is gone.
        RecountChecks(list);
        return true;
    }
    return false;
}

// Needs a real index: list_item_vmodify refuses index -1 for this attribute. A null command only
// removes the present link. Returns 0, or -1 after a message.
int SetCommand(DBHandle list, int item, void* command) {
    static const char* const kCaller = "list_item_vmodify";
    const char* name = Texts(list, a::kNames)[item];
    void* old = item < Count(list, a::k_ItemActivateCommandID)
                    ? static_cast<void* const*>(_ui_attr_retrieve_ptr(list, a::k_ItemActivateCommandID))[item]
                    : nullptr;
    // The old link goes before the new one is made, so an item name is linked to one command at a
    // time. A non-zero result means that the unregister failed.
    if (old != nullptr &&
        _uicmd_cmd_unregister_item_action(static_cast<uiCmdCommand*>(old), list, name, kItemCommandKind) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to unregister UI_activate_command_id_Attr", kCaller);
        return -1;
    }
    if (command != nullptr && _ui_krn_register_item_command(list, name, command, kItemCommandKind) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to register UI_activate_command_id_Attr", kCaller);
        return -1;
    }
    SetEntry(list, a::k_ItemActivateCommandID, item, intptr_t(command), 0, Kind::pointer);
    // SetEntry reports no result, so the number of entries is compared with the number of items to
    // see whether the store took place.
    if (Count(list, a::k_ItemActivateCommandID) != ItemCount(list)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to update UI_item_activate_command_id_Attr", kCaller);
        return -1;
    }
    return 0;
}

// The refusals of a selection change, checked before anything is applied; 0 or -1.
int CheckSelected(DBHandle list, int item, bool selected) {
    if (item < 0) {
        // Every item at once is checked as a list of names, the same list that is applied later.
        // Deselecting all passes an empty one.
        std::vector<const char*> names;
        if (selected) {
            for (int i = 0; i < ItemCount(list); ++i) {
                names.push_back(Texts(list, a::kNames)[i]);
            }
        }
        return _ui_list_check_selected_names(list, int(names.size()), names.data());
    }
    const int policy = Int(list, a::kSelectionPolicy);
    const std::vector<int32_t> s = IntVector(list, a::k_SelectedItems);
    // Under kNoSelect a selection passes only if it changes nothing, that is, if this item is
    // already the only one selected.
    if (selected && policy == kNoSelect && !(s.size() == 1 && s[0] == item)) {
        return -1;
    }
    // Under kBrowse the last selected item cannot be deselected. With only item 2 selected,
    // deselecting 2 is refused and deselecting 1 passes.
    if (!selected && policy == kBrowse && s.size() == 1 && s[0] == item) {
        return -1;
    }
    return 0;
}

} // namespace

// The vector holds pairs of attribute id and address. For a retrieval a 0 is added in the place of
// the next id, which ends the list the kernel scans.
int FinishInquiry(int status, bool retrieve, std::vector<intptr_t>* returned) {
    if (status != 0) {
        return -1;
    }
    if (retrieve) {
        // The kernel frees the copies of a retrieval later.
        returned->push_back(0);
        _ui_krn_scan_arg_list(returned->data());
    }
    return 0;
}

// Each turn of the loop reads an id and its value, checks them, and hands them to apply. A check
// therefore sees the list as the attributes before it in the same call have left it. Returns 0, or
// -1 at the first failure.
int list_item_vmodify(DBHandle list, int item, ui_krn_args* args) {
    constexpr const char* kCaller = "ItemModify";
    const bool check_list = IsCheckList(list);
    bool repaint = false;
    // Each attribute is applied once it passed its check; the first one that fails ends the list and
    // leaves those before it applied.
    auto apply = [&](const Change& c) {
        int result = 0;
        switch (c.id) {
        case a::k_Name:
            // One name cannot serve every item, so a name for index -1 is passed over without an
            // error.
            if (item >= 0) {
                Rename(list, item, reinterpret_cast<const char*>(c.value));
            }
            break;
        case a::kLabel:
        case a::k_LabelMsgID:
            SetLabel(list, item, c.text);
            break;
        case a::kBitmap:
            SetBitmap(list, item, reinterpret_cast<const char*>(c.value));
            break;
        case a::kHelpText:
        case a::k_HelpTextMsgID:
            SetHelp(list, item, c.text);
            break;
        case a::kForegroundColor:
        case a::kBackgroundColor:
            // The setter stands left of the || so that it runs even when a repaint is already due;
            // the other way round, a second colour would be skipped. The check attributes below
            // follow the same order.
            repaint = SetColour(list, c.id == a::kForegroundColor ? a::kItemForegroundColors : a::kItemBackgroundColors,
                                item, int32_t(c.value)) ||
                      repaint;
            break;
        case a::k_UserData:
            SetUserData(list, item, c.value);
            break;
        case a::kSensitive:
            SetSensitive(list, item, c.value != 0);
            repaint = true;
            break;
        case a::kSet:
        case a::k_MixedValue:
            if (check_list && Count(list, a::k_ItemStates) > 0) {
                // The item states are 0 for unset, 1 for set and 2 for mixed. Set chooses between
                // 1 and 0, and a mixed value that is not 0 gives 2.
                const int state = c.id == a::kSet ? (c.value != 0 ? 1 : 0) : (c.value != 0 ? 2 : 0);
                // Taking the mixed value away affects only an item that is mixed, which becomes
                // unset. A checked item keeps its 1, and index -1 is passed over.
                if (c.id == a::k_MixedValue && c.value == 0 && (item < 0 || Entry(list, a::k_ItemStates, item, 0) != 2)) {
                    break;
                }
                _ui_list_set_check_state(list, item, state, false, false, false);
                repaint = true;
            }
            break;
        case a::kCheckVisible:
            if (check_list) {
                repaint = SetCheckVisible(list, item, c.value != 0) || repaint;
            }
            break;
        case a::kCheckSensitive:
            if (check_list) {
                repaint = SetCheckSensitive(list, item, c.value != 0) || repaint;
            }
            break;
        case a::kComponent:
            if (c.child != DB_NULL_HANDLE) {
                // A child is given here only together with a real index, since the check refuses a
                // child name for index -1.
                _ui_list_place_child(list, c.child, item, -1);
            } else if (item >= 0) {
                // An empty or null name takes the present child out of the item's cell, if there
                // is one.
                if (const DBHandle old = _ui_list_cell_child(list, item, -1); old != DB_NULL_HANDLE) {
                    _ui_list_remove_child(list, old);
                }
            }
            break;
        case a::k_ActivateCommandID:
            result = SetCommand(list, item, reinterpret_cast<void*>(c.value));
            break;
        case a::k_Selected:
            if (item >= 0) {
                // An explicit selection ends the list's mixed value. Clearing it needs a repaint
                // even when the selection itself did not change.
                const bool mixed = Int(list, a::k_MixedValue) != 0;
                const int changed = _ui_list_set_item_selected(list, item, c.value != 0);
                if (mixed) {
                    SetInt(list, a::k_MixedValue, 0);
                }
                repaint = repaint || changed == 1 || mixed;
            } else {
                std::vector<const char*> names;
                if (c.value != 0) {
                    for (int i = 0; i < ItemCount(list); ++i) {
                        names.push_back(Texts(list, a::kNames)[i]);
                    }
                }
                // Selecting or deselecting everything goes through the list's own selected names
                // attribute, so its result becomes the result of this change.
                result = _ui_krn_modify(list, a::k_SelectedNames, int(names.size()), names.data(), 0);
            }
            break;
        default:
            break;
        }
        return result;
    };
    int status = 0;
    // An id of 0 ends the arguments, while a failure to read the next one arrives in status. Both
    // stop the loop.
    for (int id = _ui_krn_next_attr(kCaller, list, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr(kCaller, list, args, &status)) {
        // The value is taken for every id before any check, because it lies between this id and
        // the next in the argument list.
        Change change{id, args->next_word(), {}};
        switch (id) {
        case a::k_Name: {
            const auto* name = reinterpret_cast<const char*>(change.value);
            if (item < 0) {
                break;
            }
            if (name == nullptr || name[0] == 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "List: item name is NULL for %s", PathText(list));
                // A name found at the item's own index is no duplicate, so giving an item the name
                // it already has passes.
                status = -1;
            } else if (const int other = list_name_to_index(list, a::kNames, name); other >= 0 && other != item) {
                _ui_msg_error(UI_MSG_APPLICATION, "List: %s already contains an item named %s", PathText(list), name);
                status = -1;
            }
            break;
        }
        case a::kLabel:
        case a::kHelpText:
            change.text = WideOf(reinterpret_cast<const char16_t*>(change.value));
            break;
        case a::k_LabelMsgID:
        case a::k_HelpTextMsgID:
            // The message is translated during the check, so a missing one stops the call before
            // the label or help text is touched.
            if (!MessageTextOf(list, change.value, &change.text)) {
                status = -1;
            }
            break;
        case a::kComponent: {
            const auto* name = reinterpret_cast<const char*>(change.value);
            if (name != nullptr && name[0] != 0) {
                change.child = ChildNamed(list, name);
                // A child needs one definite cell, so a name given for every item is refused just
                // like an unknown one.
                if (change.child == DB_NULL_HANDLE || item < 0) {
                    _ui_msg_error(UI_MSG_APPLICATION, "List ItemModify: %s has no child named %s", PathText(list), name);
                    status = -1;
                }
            }
            break;
        }
        case a::k_Selected:
            status = CheckSelected(list, item, change.value != 0);
            break;
        case a::k_ActivateCommandID:
            if (item < 0) {
                // One command per item name: every item at once is not a link the commands know.
                _ui_msg_error(UI_MSG_APPLICATION, "List ItemModify: Cannot modify %s", AttrText(list, id));
                status = -1;
            }
            break;
        // These take any value, and apply decides what it means for the list. On a list that is
        // not a check list the check attributes are accepted without effect.
        case a::kBitmap:
        case a::kForegroundColor:
        case a::kBackgroundColor:
        case a::k_UserData:
        case a::kSensitive:
        case a::kSet:
        case a::k_MixedValue:
        case a::kCheckVisible:
        case a::kCheckSensitive:
            break;
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "List ItemModify: Cannot modify %s", AttrText(list, id));
            status = -1;
            break;
        }
        if (status != 0 || (status = apply(change)) != 0) {
            status = -1;
            break;
        }
    }
    // One redraw serves all the changes. It comes after the loop and does not depend on status,
    // because attributes applied before a failure have to show too.
    if (repaint && _ui_krn_is_managed(list) == 1) {
        _ui_list_redraw(list, 1);
    }
    return status != 0 ? -1 : 0;
}

// The arguments are pairs of an attribute id and the address for its value. Texts are handed out
// as copies; an attribute the item has no entry for yields its default. With retrieve set, the
// pairs go to the kernel at the end.
int list_item_vinquire(DBHandle list, int item, ui_krn_args* args, bool retrieve) {
    constexpr const char* kCaller = "ItemInquire";
    const bool check_list = IsCheckList(list);
    std::vector<intptr_t> returned;
    int status = 0;
    for (int id = _ui_krn_next_attr(kCaller, list, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr(kCaller, list, args, &status)) {
        void* out = args->next_pointer();
        returned.push_back(id);
        returned.push_back(intptr_t(out));
        // A null address skips the attribute: nothing is written, but its pair stays in the list.
        if (out == nullptr) {
            continue;
        }
        auto text = [&](const char* value) { *static_cast<char**>(out) = _ui_attr_copy_text(value); };
        switch (id) {
        case a::k_Index:
            *static_cast<int32_t*>(out) = item;
            break;
        case a::k_Name:
            text(Texts(list, a::kNames)[item]);
            break;
        case a::kLabel: {
            std::u16string storage;
            *static_cast<char16_t**>(out) = CopyWide(LabelOf(list, item, &storage));
            break;
        }
        case a::kBitmap:
            // An item beyond the end of the image array has no image and gives an empty text, not
            // a null pointer.
            text(item < Count(list, a::kItemImage) ? Texts(list, a::kItemImage)[item] : "");
            break;
        case a::kHelpText:
            *static_cast<char16_t**>(out) =
                CopyWide(item < Count(list, a::kItemHelpText) ? WideOf(Wides(list, a::kItemHelpText)[item]) : u"");
            break;
        case a::kForegroundColor:
            *static_cast<int32_t*>(out) = Entry(list, a::kItemForegroundColors, item, -1);
            break;
        case a::kBackgroundColor:
            *static_cast<int32_t*>(out) = Entry(list, a::kItemBackgroundColors, item, -1);
            break;
        case a::k_UserData:
        case a::k_ActivateCommandID: {
            // Both arrays hold one pointer per item and are read the same way; an item without an
            // entry gives a null pointer.
            const int attribute = id == a::k_UserData ? a::k_ItemUserData : a::k_ItemActivateCommandID;
            *static_cast<void**>(out) =
                item < Count(list, attribute) ? static_cast<void* const*>(_ui_attr_retrieve_ptr(list, attribute))[item]
                                              : nullptr;
            break;
        }
        case a::k_Selected:
            *static_cast<int32_t*>(out) = list_item_selected(list, item) ? 1 : 0;
            break;
        case a::kSensitive:
            *static_cast<int32_t*>(out) = list_item_selectable(list, item) ? 1 : 0;
            break;
        case a::kComponent: {
            const DBHandle child = _ui_list_cell_child(list, item, -1);
            text(child != DB_NULL_HANDLE ? _ui_krn_component_name(child) : "");
            break;
        }
        case a::k_Rectangle: {
            ui_krn_rect rect{0, 0, 0, 0};
            // A list that is not managed has no positions to ask for, so the rectangle stays all
            // zeros.
            if (_ui_krn_is_managed(list) == 1) {
                _ui_list_position_rect(list, item, true, true, &rect);
            }
            std::memcpy(out, &rect, sizeof rect);
            break;
        }
        case a::kSet:
            // A mixed item is neither set nor unset: its 2 is written and the inquiry fails there.
            if (check_list) {
                *static_cast<int32_t*>(out) = Entry(list, a::k_ItemStates, item, 0);
                // The loop tests status before its next turn, so the attributes after a mixed one
                // are not answered.
                if (Entry(list, a::k_ItemStates, item, 0) == 2) {
                    status = -1;
                }
            }
            break;
        case a::k_MixedValue:
            // On a list that is not a check list the caller's variable is left untouched, and the
            // inquiry still succeeds.
            if (check_list) {
                *static_cast<int32_t*>(out) = Entry(list, a::k_ItemStates, item, 0) == 2 ? 1 : 0;
            }
            break;
        case a::kCheckVisible:
            // An item without an entry reads as visible, which matches SetCheckVisible making the
            // array only when a check is hidden.
            if (check_list) {
                *static_cast<int32_t*>(out) = Entry(list, k_ListCheckVisible, item, 1);
            }
            break;
        case a::kCheckSensitive:
            if (check_list) {
                *static_cast<int32_t*>(out) = CheckCountable(list, item) ? 1 : 0;
            }
            break;
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "List ItemInquire: Cannot inquire %s", AttrText(list, id));
            returned.resize(returned.size() - 2);
            status = -1;
            break;
        }
    }
    return FinishInquiry(status, retrieve, &returned);
}

} // namespace list
