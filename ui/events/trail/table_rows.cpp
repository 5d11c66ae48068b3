// The Table's cell selection on SELECT and ACTIVATE lines, checked against the Table's policy by its
// own modify; its cells travel through the shared cell rows. Reached through the Table's attributes
// and operations only; in tutorial mode the Table shows each step itself.
#include "ui/events/trail/format.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/row_values.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"

#include <string>
#include <vector>

namespace tr = trail_rows;

namespace {

constexpr int kTableSetLastEnteredCellOp = 2215;

} // namespace

// The recorded pairs are checked against the Table's policy by its own modify (or, in tutorial mode,
// by its replay, which then fires the action itself).
int _ui_trl_get_table_selection(DBHandle table, int action, const char16_t* data) {
    if (!tr::more(data)) {
        return 0;
    }
    ui_trail_value value;
    if (_ui_trail_read_value_by_type(&value, &data, _ui_attr_data_type(uiattr::k_SelectedNames)) < 0) {
        return -1;
    }
    std::vector<const char*> words;
    words.reserve(value.texts.size());
    for (const std::string& name : value.texts) {
        words.push_back(name.c_str());
    }
    if (tr::tutorial()) {
        return _ui_krn_do_operation_v(table, tr::kReplayActionOp, action, int(words.size()), words.data()) == 0 ? -2
                                                                                                             : -1;
    }
    if (_ui_krn_modify(table, uiattr::k_SelectedNames, int(words.size()), words.data(), 0) != 0) {
        return -1;
    }
    if (words.size() == 2) {
        _ui_krn_do_operation_v(table, kTableSetLastEnteredCellOp, words[0], words[1]);
    }
    return 0;
}
