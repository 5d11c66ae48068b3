// The Tree's trail data: a selection is written as the selected names, an expansion or collapse as
// the node; reading hands the values to the replay operation, which acts as the user did.
#include "ui/events/trail/format.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_slots.h"

#include <string>
#include <vector>

namespace {

using namespace uiattr;

constexpr int kTrailReplayAction = 2182;

int Attribute(int action) {
    switch (action) {
    case UI_SELECT_ACTION:
    case UI_ACTIVATE_ACTION:
        return k_SelectedNames;
    case UI_EXPAND_ACTION:
    case UI_COLLAPSE_ACTION:
        return k_TreeExpColNode;
    default:
        return 0;
    }
}

} // namespace

int tree_write_trail_data(DBHandle tree, void* data) {
    const int action = int(intptr_t(data));
    if (const int attribute = Attribute(action); attribute != 0) {
        return _ui_trail_write_attr_value(tree, attribute, 1, 1) == 0 ? 0 : -1;
    }
    const ui_inst_methods& up = tree_inherited_methods();
    return up.write_trail_data != nullptr ? up.write_trail_data(tree, data) : -1;
}

int tree_read_trail_data(DBHandle tree, intptr_t word1, intptr_t word2) {
    const int action = int(word1);
    const int attribute = Attribute(action);
    if (attribute == 0) {
        const ui_inst_methods& up = tree_inherited_methods();
        return up.read_trail_data != nullptr ? up.read_trail_data(tree, word1, word2) : 0;
    }
    const auto* text = reinterpret_cast<const char16_t*>(word2);
    ui_trail_value value;
    if (text == nullptr || _ui_trail_read_value_by_type(&value, &text, _ui_attr_data_type(attribute)) < 0) {
        return -1;
    }
    if (attribute == k_TreeExpColNode) {
        const char* node = value.texts.empty() ? "" : value.texts[0].c_str();
        return _ui_krn_do_operation_v(tree, kTrailReplayAction, action, node) == 0 ? 0 : -1;
    }
    std::vector<const char*> names;
    for (const std::string& name : value.texts) {
        names.push_back(name.c_str());
    }
    return _ui_krn_do_operation_v(tree, kTrailReplayAction, action, int(names.size()), names.data()) == 0 ? 0 : -1;
}
