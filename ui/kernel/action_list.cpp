// Component action lists, kept in the component's _ActionList value as a flat array of five-word
// entries, and the calls that fire them.
#include "ui/kernel/action_list.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kEntryWords = 5;
constexpr int kMaxEntriesPerAction = 256;

struct ActionEntry {
    int action;
    void* function;
    void* data1;
    void* data2;
    int kind;
};

// The list as entries; false when the component's key is not valid.
bool ReadList(DBHandle component, std::vector<ActionEntry>& entries) {
    entries.clear();
    if (!db_key_is_valid(component)) {
        return false;
    }
    void** words = nullptr;
    const int count = _ui_attr_retrieve(component, uiattr::k_ActionList, &words);
    for (int i = 0; words != nullptr && i + kEntryWords <= count; i += kEntryWords) {
        entries.push_back({int(reinterpret_cast<intptr_t>(words[i])), words[i + 1], words[i + 2],
                           words[i + 3], int(reinterpret_cast<intptr_t>(words[i + 4]))});
    }
    return true;
}

int WriteList(DBHandle component, const std::vector<ActionEntry>& entries) {
    std::vector<void*> words;
    words.reserve(entries.size() * kEntryWords);
    for (const ActionEntry& e : entries) {
        words.push_back(reinterpret_cast<void*>(intptr_t(e.action)));
        words.push_back(e.function);
        words.push_back(e.data1);
        words.push_back(e.data2);
        words.push_back(reinterpret_cast<void*>(intptr_t(e.kind)));
    }
    return _ui_attr_modify(component, uiattr::k_ActionList, reinterpret_cast<intptr_t>(words.data()),
                           int(words.size())) == 0
               ? 0
               : -1;
}

// Changes the list and tells the class; -1 when the class lacks the action or the list fails.
template <typename Change> int ChangeList(DBHandle component, int action, Change change) {
    if (!_ui_krn_class_has_action(component, action)) {
        return -1;
    }
    std::vector<ActionEntry> entries;
    if (!ReadList(component, entries)) {
        return -1;
    }
    const int changed = change(entries);
    if (changed < 0) {
        return -1;
    }
    if (changed > 0 && WriteList(component, entries) != 0) {
        return -1;
    }
    // A class without a set-callback method has nothing to update.
    _ui_krn_set_callback(component, action);
    return 0;
}

int AppendEntry(DBHandle component, std::vector<ActionEntry>& entries, const ActionEntry& entry) {
    const auto same_action = std::count_if(entries.begin(), entries.end(),
                                           [&](const ActionEntry& e) { return e.action == entry.action; });
    if (same_action >= kMaxEntriesPerAction) {
        _ui_msg_error(UI_MSG_APPLICATION, "Too many funcs for component %s, action %d",
                      _ui_msg_component_path(component), entry.action);
        return -1;
    }
    entries.push_back(entry);
    return 1;
}

} // namespace

int _ui_krn_set_action(DBHandle component, int action, void* function, void* data1, void* data2) {
    return ChangeList(component, action, [&](std::vector<ActionEntry>& entries) {
        for (ActionEntry& e : entries) {
            if (e.action == action && e.kind == UI_ACTION_ENTRY_SET) {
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

int _ui_krn_add_action(DBHandle component, int action, void* function, void* data1, void* data2) {
    return ChangeList(component, action, [&](std::vector<ActionEntry>& entries) {
        for (ActionEntry& e : entries) {
            if (e.action == action && e.function == function) {
                e.data1 = data1;
                e.data2 = data2;
                return 1;
            }
        }
        return AppendEntry(component, entries, {action, function, data1, data2, UI_ACTION_ENTRY_ADDED});
    });
}

int _ui_krn_class_add_action_callback(DBHandle component, int action, void* function, void* data1,
                                      void* data2) {
    return ChangeList(component, action, [&](std::vector<ActionEntry>& entries) {
        return AppendEntry(component, entries, {action, function, data1, data2, UI_ACTION_ENTRY_ADDED});
    });
}

int _ui_krn_remove_action(DBHandle component, int action, void* function) {
    return ChangeList(component, action, [&](std::vector<ActionEntry>& entries) {
        const auto at = std::find_if(entries.begin(), entries.end(), [&](const ActionEntry& e) {
            return e.action == action && (function == nullptr || e.function == function);
        });
        if (at == entries.end()) {
            return 0;
        }
        entries.erase(at);
        return 1;
    });
}

int _ui_krn_class_remove_action(DBHandle component, int action, void* function, void* data1, void* data2) {
    return ChangeList(component, action, [&](std::vector<ActionEntry>& entries) {
        const auto at = std::find_if(entries.begin(), entries.end(), [&](const ActionEntry& e) {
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
    std::vector<ActionEntry> entries;
    if (!ReadList(component, entries)) {
        return -1;
    }
    return std::any_of(entries.begin(), entries.end(),
                       [&](const ActionEntry& e) { return e.action == action; })
               ? 1
               : 0;
}

int _ui_krn_call_action(DBHandle component, int action) {
    std::vector<ActionEntry> entries;
    if (!ReadList(component, entries)) {
        return -1;
    }
    // A function may change the list or destroy the component: the entries are those read first.
    int called = 0;
    for (const ActionEntry& e : entries) {
        if (e.action == action && e.function != nullptr) {
            reinterpret_cast<ui_krn_action_fn>(e.function)(e.data1, e.data2);
            ++called;
        }
    }
    return called;
}

int _ui_krn_is_managed(DBHandle component) {
    if (!db_key_is_valid(component)) {
        return -1;
    }
    return _ui_attr_retrieve_int(component, uiattr::k_Managed) != 0 ? 1 : 0;
}
