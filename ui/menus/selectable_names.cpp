#include "ui/menus/selectable_names.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct NameIndex {
    // The array the index was built from: a new array (or count) means new names.
    const void* names = nullptr;
    int count = 0;
    std::unordered_map<std::string_view, int> index;
};

// Main thread only, as every toolkit call.
std::map<std::pair<DBHandle, int>, NameIndex>& Indexes() {
    static std::map<std::pair<DBHandle, int>, NameIndex> indexes;
    return indexes;
}

const NameIndex& IndexOf(DBHandle component, int attribute) {
    const int count = std::max(0, _ui_attr_count(component, attribute));
    const auto* names = static_cast<char* const*>(_ui_attr_retrieve_ptr(component, attribute));
    NameIndex& entry = Indexes()[{component, attribute}];
    if (entry.names != names || entry.count != count) {
        entry.index.clear();
        entry.names = names;
        entry.count = names != nullptr ? count : 0;
        for (int i = entry.count - 1; i >= 0; --i) {
            // The first of two equal names wins, as a scan from the start would find it.
            if (names[i] != nullptr) {
                entry.index[std::string_view(names[i])] = i;
            }
        }
    }
    return entry;
}

} // namespace

int _ui_name_to_index(DBHandle component, int names_attribute, const char* name) {
    if (name == nullptr) {
        return -1;
    }
    const NameIndex& entry = IndexOf(component, names_attribute);
    const auto found = entry.index.find(std::string_view(name));
    return found != entry.index.end() ? found->second : -1;
}

void _ui_forget_names(DBHandle) {
    // Another component may show this one's stored names (an OptionMenu's drop-down list shares its
    // menu's): the array keeps its place and count when its texts are replaced, so no index over it
    // can tell, and every one goes. The next lookups build afresh.
    Indexes().clear();
}

int _ui_selectable_names_to_items(DBHandle component, int names_attribute, int selectable_attribute,
                                  int items_attribute) {
    const int count = _ui_attr_count(component, selectable_attribute);
    const auto* selectable = static_cast<char* const*>(_ui_attr_retrieve_ptr(component, selectable_attribute));
    std::vector<int32_t> items;
    for (int i = 0; selectable != nullptr && i < count; ++i) {
        if (const int index = _ui_name_to_index(component, names_attribute, selectable[i]); index >= 0) {
            items.push_back(index);
        }
    }
    return _ui_attr_modify(component, items_attribute, intptr_t(items.data()), int(items.size())) == 0 ? 0 : -1;
}

int _ui_selectable_items_to_names(DBHandle component, int names_attribute, int items_attribute,
                                  int selectable_attribute) {
    const int names_count = std::max(0, _ui_attr_count(component, names_attribute));
    const auto* names = static_cast<char* const*>(_ui_attr_retrieve_ptr(component, names_attribute));
    const int count = _ui_attr_count(component, items_attribute);
    const auto* items = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(component, items_attribute));
    std::vector<const char*> selected;
    for (int i = 0; items != nullptr && names != nullptr && i < count; ++i) {
        if (items[i] >= 0 && items[i] < names_count) {
            selected.push_back(names[items[i]]);
        }
    }
    return _ui_attr_modify(component, selectable_attribute, intptr_t(selected.data()), int(selected.size())) == 0
               ? 0
               : -1;
}

const char16_t* _ui_wide_entry(DBHandle component, int attribute, int index) {
    const auto* const* list = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(component, attribute));
    return list != nullptr && index >= 0 && index < _ui_attr_count(component, attribute) && list[index] != nullptr
               ? list[index]
               : u"";
}

