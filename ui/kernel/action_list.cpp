// Component action lists, kept in the component's _ActionList value as a flat array of five-word
// records, and the calls that fire them.
#include "ui/kernel/action_list.h"

#include "ui/events/ghost.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/component_set_hooks.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>

namespace {

// The width of one record. VisitList steps by it and WriteList reserves by it, so a new field has
// to be added to both, in the same order.
constexpr int kEntryWords = 5;
// Counted per action by AppendEntry, so a list holding records of several actions can be longer
// than this.
constexpr int kMaxEntriesPerAction = 256;
constexpr int32_t kArrayGrowth = 2;

using ActionEntry = ui_action_record;

// Calls visit with each record of the list where the words lie, until it answers true; false when the
// component's key is not valid.
template <typename Visit> bool VisitList(DBHandle component, Visit visit) {
    // The answer depends on the key alone: a valid component without a list gives no visits and
    // still true.
    if (!db_key_is_valid(component)) {
        return false;
    }
    // Fetched once for the whole walk, so a visitor must not change the component's list. The
    // functions that do change it work on the vector from ReadList instead.
    void** words = nullptr;
    const int count = _ui_attr_retrieve(component, uiattr::k_ActionList, &words);
    // A last record with fewer than five words is ignored: with a count of 12, records start at
    // words 0 and 5, and words 10 and 11 are skipped. A null pointer or a count below five ends
    // the loop at once.
    for (int i = 0; words != nullptr && i + kEntryWords <= count; i += kEntryWords) {
        // The visitor gets a temporary built from the five words, so writing to it would not reach
        // the stored list.
        if (visit(ActionEntry{int(reinterpret_cast<intptr_t>(words[i])), words[i + 1], words[i + 2],
                              words[i + 3], int(reinterpret_cast<intptr_t>(words[i + 4]))})) {
            break;
        }
    }
    return true;
}

// The list as records; false when the component's key is not valid.
bool ReadList(DBHandle component, std::vector<ActionEntry>& entries) {
    // Cleared before the key is tested, so a failed read leaves an empty vector and not the
    // caller's old records.
    entries.clear();
    return VisitList(component, [&](const ActionEntry& e) {
        entries.push_back(e);
        return false;
    });
}

// Replaces the whole stored value with the given records and turns any failure into -1. The length
// passed on is in words, not records: three records give 15, an empty vector gives 0.
int WriteList(DBHandle component, const std::vector<ActionEntry>& entries) {
    std::vector<void*> words;
    words.reserve(entries.size() * kEntryWords);
    for (const ActionEntry& e : entries) {
        // Integers travel in pointer-sized words by way of intptr_t; VisitList narrows them back
        // the same way.
        words.push_back(reinterpret_cast<void*>(intptr_t(e.action)));
        words.push_back(e.function);
        words.push_back(e.data1);
        words.push_back(e.data2);
        words.push_back(reinterpret_cast<void*>(intptr_t(e.added)));
    }
    return _ui_attr_modify(component, uiattr::k_ActionList, reinterpret_cast<intptr_t>(words.data()),
                           int(words.size())) == 0
               ? 0
               : -1;
}

// Applies the change (answering -1 to refuse, 0 for no change, 1 to write) to the list.
template <typename Change> int ChangeList(DBHandle component, Change change) {
    // The change works on this copy, so a refusal, even halfway through, leaves the stored list as
    // it was.
    std::vector<ActionEntry> entries;
    if (!ReadList(component, entries)) {
        return -1;
    }
    const int changed = change(entries);
    if (changed < 0) {
        return -1;
    }
    // A change that found nothing to do counts as success but costs no write.
    return changed > 0 ? WriteList(component, entries) : 0;
}

// The change, then the class's set-callback method (whose failure is only reported).
template <typename Change> int ChangeAndTell(DBHandle component, int action, Change change) {
    // Only a failure keeps the class from being told. A change that answered 0 gets past this test
    // too, so the method also runs when the list stayed the same.
    if (ChangeList(component, change) != 0) {
        return -1;
    }
    _ui_krn_set_callback(component, action);
    return 0;
}

// Used as a gate by the functions that must refuse an action the component's class does not
// declare, before they touch the list.
int Declared(DBHandle component, int action) {
    return _ui_krn_class_has_action(component, action) ? 1 : 0;
}

// Answers in the terms ChangeList expects, 1 to write and -1 to refuse, so a change can return it
// directly.
int AppendEntry(DBHandle component, std::vector<ActionEntry>& entries, const ActionEntry& entry) {
    const auto same_action = std::count_if(entries.begin(), entries.end(),
                                           [&](const ActionEntry& e) { return e.action == entry.action; });
    // With 255 records of the action present the new one becomes the 256th; with 256 present it is
    // refused and the list is not written.
    if (same_action >= kMaxEntriesPerAction) {
        _ui_msg_error(UI_MSG_APPLICATION, "Too many funcs for component %s, action %d",
                      _ui_msg_component_path(component), entry.action);
        return -1;
    }
    entries.push_back(entry);
    return 1;
}

// The action's position in the class's action list, from the end; -1 when the class lacks it.
int ClassActionPosition(DBHandle component, int action) {
    const int class_id = _ui_krn_get_class_id(component);
    if (class_id < 0) {
        return -1;
    }
    int32_t* actions = nullptr;
    const int n = _ui_krn_get_class_actions(class_id, &actions);
    int position = -1;
    // Walks down and stops at the first hit, so an action listed twice gets its last position:
    // action 7 in {7, 9, 7} gives 2. A count of zero or less skips the loop and leaves -1.
    for (int i = n - 1; i >= 0 && position < 0; --i) {
        position = actions[i] == action ? i : -1;
    }
    // The array belongs to this function once fetched, whether or not the action was found in it.
    if (actions != nullptr) {
        freemem(actions);
    }
    return position;
}

// A null array means the caller did not ask for this column, so the word is dropped.
void AppendWord(void*** array, void* word) {
    if (array != nullptr) {
        // The array is handed by its address, so that its first append can make it.
        xar_alloc_or_append(array, 1, sizeof(void*), kArrayGrowth, &word);
    }
}

} // namespace

int _ui_krn_class_set_action(DBHandle component, int action, void* function, void* data1, void* data2) {
    return ChangeAndTell(component, action, [&](std::vector<ActionEntry>& entries) {
        for (ActionEntry& e : entries) {
            // Only a record that came from set is replaced. Records of the same action that came
            // from add keep their function and their place.
            if (e.action == action && e.added == UI_ACTION_ENTRY_SET) {
                e.function = function;
                e.data1 = data1;
                e.data2 = data2;
                return 1;
            }
        }
        entries.push_back({action, function, data1, data2, UI_ACTION_ENTRY_SET});
        return 1;
    });
}

int _ui_krn_class_add_action(DBHandle component, int action, void* function, void* data1, void* data2) {
    return ChangeAndTell(component, action, [&](std::vector<ActionEntry>& entries) {
        for (ActionEntry& e : entries) {
            // The added flag is not compared: a record made by set with the same function gets the
            // new data too, and stays a set record.
            if (e.action == action && e.function == function) {
                e.data1 = data1;
                e.data2 = data2;
                return 1;
            }
        }
        return AppendEntry(component, entries, {action, function, data1, data2, UI_ACTION_ENTRY_ADDED});
    });
}

int _ui_krn_set_action(DBHandle component, int action, void* function, void* data1, void* data2) {
    if (!Declared(component, action)) {
        return -1;
    }
    // For a component that belongs to a set, the hook carries out the change and its answer is
    // returned; the class-level form is not called from here.
    if (const ui_krn_component_set_hooks* sets = _ui_krn_component_set_hooks_for(component)) {
        return sets->change_action(UI_SET_SET_ACTION, component, action, function, data1, data2);
    }
    return _ui_krn_class_set_action(component, action, function, data1, data2);
}

int _ui_krn_add_action(DBHandle component, int action, void* function, void* data1, void* data2) {
    if (!Declared(component, action)) {
        return -1;
    }
    if (const ui_krn_component_set_hooks* sets = _ui_krn_component_set_hooks_for(component)) {
        return sets->change_action(UI_SET_ADD_ACTION, component, action, function, data1, data2);
    }
    return _ui_krn_class_add_action(component, action, function, data1, data2);
}

int _ui_krn_class_add_action_callback(DBHandle component, int action, void* function, void* data1,
                                      void* data2) {
    if (!Declared(component, action)) {
        return -1;
    }
    return ChangeAndTell(component, action, [&](std::vector<ActionEntry>& entries) {
        // No search for an equal function comes first, so the same one can stand in the list twice
        // and _ui_krn_call_action then calls it twice. Only the limit per action refuses.
        return AppendEntry(component, entries, {action, function, data1, data2, UI_ACTION_ENTRY_ADDED});
    });
}

int _ui_krn_class_remove_action_func(DBHandle component, int action, void* function) {
    // Uses ChangeList and not ChangeAndTell, so the set-callback method does not run here;
    // _ui_krn_remove_action runs it itself.
    return ChangeList(component, [&](std::vector<ActionEntry>& entries) {
        const auto at = std::find_if(entries.begin(), entries.end(), [&](const ActionEntry& e) {
            return e.action == action && (function == nullptr || e.function == function);
        });
        if (at == entries.end()) {
            // Nothing matched: the list is not rewritten, and the caller sees the same 0 as after
            // a removal.
            return 0;
        }
        entries.erase(at);
        return 1;
    });
}

int _ui_krn_remove_action(DBHandle component, int action, void* function) {
    if (!Declared(component, action)) {
        return -1;
    }
    // The component first, then every member of its set, itself included: a second matching record
    // it holds goes too.
    const int result = _ui_krn_class_remove_action_func(component, action, function);
    // Zero also covers the case where the component held no match, so its class and the members of
    // its set are told even then.
    if (result == 0) {
        _ui_krn_set_callback(component, action);
        if (const ui_krn_component_set_hooks* sets = _ui_krn_component_set_hooks_for(component)) {
            sets->change_action(UI_SET_REMOVE_ACTION, component, action, function, nullptr, nullptr);
        }
    }
    // The component's own result; what the set's hook answered is not passed on.
    return result;
}

int _ui_krn_class_remove_action(DBHandle component, int action, void* function, void* data1, void* data2) {
    if (!Declared(component, action)) {
        return -1;
    }
    return ChangeAndTell(component, action, [&](std::vector<ActionEntry>& entries) {
        const auto at = std::find_if(entries.begin(), entries.end(), [&](const ActionEntry& e) {
            // The data words are compared as pointers, not by what they point to. A null function
            // matches any, but null data matches only null data.
            return e.action == action && (function == nullptr || e.function == function) &&
                   e.data1 == data1 && e.data2 == data2;
        });
        if (at == entries.end()) {
            return 0;
        }
        entries.erase(at);
        return 1;
    });
}

int _ui_krn_action_is_set(DBHandle component, int action) {
    bool set = false;
    // The assignment inside the visitor is intended: it records the match and, being the visitor's
    // answer, ends the walk at the first one.
    if (!VisitList(component, [&](const ActionEntry& e) { return set = e.action == action; })) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to retrieve action list for component: %s",
                      "_ui_krn_action_is_set", _ui_msg_component_path(component));
        return -1;
    }
    // A replayed session runs the recorded callbacks in place of the application's.
    return set || _ui_ghost_callback_lines(component, action) == 1 ? 1 : 0;
}

int _ui_krn_action_or_trail_is_set(DBHandle component, int action) {
    // An unreadable list counts as set; a command held for the action runs like a callback.
    return _ui_krn_action_is_set(component, action) != 0 || _ui_krn_comp_command(component, action) != nullptr
               ? 1
               : 0;
}

bool ui_krn_action_records(DBHandle component, int action, std::vector<ui_action_record>& records) {
    // Tested before the clear, so an invalid key leaves the caller's vector untouched, unlike
    // ReadList, which empties it first.
    if (!db_key_is_valid(component)) {
        return false;
    }
    records.clear();
    return VisitList(component, [&](const ActionEntry& e) {
        if (e.action == action) {
            records.push_back(e);
        }
        return false;
    });
}

int _ui_krn_get_action_callbacks(DBHandle component, int action, int* count, void*** functions, void*** data1,
                                 void*** data2) {
    // Every requested output is nulled before anything can fail, so it is also null after -1 and
    // when the action has no records.
    for (void*** out : {functions, data1, data2}) {
        if (out != nullptr) {
            *out = nullptr;
        }
    }
    std::vector<ui_action_record> records;
    if (!ui_krn_action_records(component, action, records)) {
        return -1;
    }
    for (const ui_action_record& r : records) {
        // The requested arrays grow in step, so one index names the same record in each. A record
        // with a null function still takes its slot, to keep them aligned.
        AppendWord(functions, r.function);
        AppendWord(data1, r.data1);
        AppendWord(data2, r.data2);
    }
    if (count != nullptr) {
        *count = int(records.size());
    }
    return 0;
}

namespace {

// The command-update word; a component that holds none has every bit off.
uint64_t CmdUpdateBits(DBHandle component) {
    void* word = nullptr;
    return _ui_attr_probe(component, uiattr::k_ActionCmdUpdate, &word) < 0
               ? 0
               : uint64_t(reinterpret_cast<uintptr_t>(word));
}

} // namespace

int _ui_krn_get_action_cmd_update(DBHandle component, int action) {
    const int position = ClassActionPosition(component, action);
    if (position < 0) {
        return -1;
    }
    // The range test has to come before the shift, because shifting a 64-bit word by 64 or more is
    // undefined. Example: position 3 in the word 0x0A (binary 1010) gives 1, position 2 gives 0.
    return position < UI_MAX_CLASS_ACTIONS && ((CmdUpdateBits(component) >> position) & 1u) != 0 ? 1 : 0;
}

uint64_t _ui_krn_get_action_bits(DBHandle component, int attribute) {
    void* word = nullptr;
    // A failed read turns every bit on, the opposite of CmdUpdateBits, which falls back to every
    // bit off.
    if (_ui_attr_retrieve(component, attribute, &word) < 0) {
        return ~uint64_t(0);
    }
    return uint64_t(reinterpret_cast<uintptr_t>(word));
}

int _ui_krn_set_action_bits(DBHandle component, int attribute, uint64_t bits) {
    // The bits are passed as the value itself, not as an address like the word array in WriteList.
    return _ui_attr_modify(component, attribute, intptr_t(bits), 0) == 0 ? 0 : -1;
}

int _ui_krn_set_action_cmd_update(DBHandle component, int action, int on) {
    const int position = ClassActionPosition(component, action);
    if (position < 0) {
        return -1;
    }
    // A declared action beyond the last bit has nowhere to be stored; this answers 0 without
    // writing, and the getter reports 0 for it.
    if (position >= UI_MAX_CLASS_ACTIONS) {
        return 0;
    }
    // The one must be 64 bits wide, or positions from 32 up would shift out of an int. Example:
    // position 3 on the word 0x05 gives 0x0D when turned on and 0x05 when turned off.
    const uint64_t bit = uint64_t(1) << position;
    // Read through CmdUpdateBits so that the first bit set on a component without the value starts
    // from zero. _ui_krn_get_action_bits would start from all ones.
    const uint64_t word = CmdUpdateBits(component);
    return _ui_krn_set_action_bits(component, uiattr::k_ActionCmdUpdate, on != 0 ? word | bit : word & ~bit);
}

namespace {

int AppendActions(const char* caller, DBHandle destination, DBHandle source, bool empty_source) {
    std::vector<ActionEntry> moved;
    // The source is read in full before the destination is touched, so an unreadable source
    // changes nothing.
    if (!ReadList(source, moved)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to inquire action list for component '%s'", caller,
                      _ui_msg_component_path(source));
        return -1;
    }
    const int added = ChangeList(destination, [&](std::vector<ActionEntry>& entries) {
        // Records go in as they are, added flags included, behind those already there. Duplicates
        // are not merged, the limit per action is not applied, and the set-callback method does
        // not run.
        entries.insert(entries.end(), moved.begin(), moved.end());
        return 1;
    });
    if (added != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to add action list to dest component '%s'", caller,
                      _ui_msg_component_path(destination));
        return -1;
    }
    // The source is emptied last, so a failed append leaves its records in place.
    return empty_source ? WriteList(source, {}) : 0;
}

} // namespace

int _ui_krn_copy_actions(DBHandle destination, DBHandle source) {
    return AppendActions("_ui_krn_copy_actions", destination, source, false);
}

int _ui_krn_move_actions(DBHandle destination, DBHandle source) {
    return AppendActions("_ui_krn_move_actions", destination, source, true);
}

int _ui_krn_call_action(DBHandle component, int action) {
    std::vector<ActionEntry> entries;
    if (!ReadList(component, entries)) {
        return -1;
    }
    // A function may change the list or destroy the component: the records are those read first.
    int called = 0;
    for (const ActionEntry& e : entries) {
        // Records with a null function are passed over and not counted, so the result can be lower
        // than the number of records for the action.
        if (e.action == action && e.function != nullptr) {
            reinterpret_cast<ui_krn_action_fn>(e.function)(e.data1, e.data2);
            ++called;
        }
    }
    return called;
}

int _ui_krn_is_managed(DBHandle component) {
    static const char* const kName = "_ui_krn_is_managed";
    // Only the null handle is reported; any other invalid key answers -1 silently.
    if (component == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - component is DB_HANDLE_ERROR", kName);
        return -1;
    }
    if (!db_key_is_valid(component)) {
        return -1;
    }
    // A flag that is held but does not read counts as 0; kept, as every availability test asks.
    int32_t managed = 0;
    if (_ui_attr_read_int_kept(component, uiattr::k_Managed, &managed)) {
        return managed != 0 ? 1 : 0;
    }
    // Without the flag a component counts as managed once it was given a size.
    int32_t width = 0;
    if (_ui_attr_retrieve(component, uiattr::k_InitWidth, &width) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_init_width_Attr of comp: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    // Zero counts as a given size; only a negative width means none was given.
    return width >= 0 ? 1 : 0;
}
