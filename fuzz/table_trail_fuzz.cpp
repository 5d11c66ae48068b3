// Fuzz target: the data of Table action lines from an outside trail file, read by the Table's trail
// readers into an extended-selection Table at level 0. The first byte picks the action, the rest is
// the data after the names as the line carries it.
#include "fuzz/toolkit_support.h"
#include "ui/events/trail/readers.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr const char* kDevice = "fuzztable";

DBHandle Table() {
    static const DBHandle table = [] {
        if (!fuzz::start_toolkit("table_trail_fuzz", "TableTrailFuzz", "tabletrailfuzz")) {
            return DB_NULL_HANDLE;
        }
        const char* text =
            "(Dialog fuzztable (Components (Table t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t))"
            " (t.RowNames \"apple\" \"banana\" \"cherry\") (t.ColumnNames \"name\" \"note\")"
            " (t.ColumnWidths 6 6) (t.SelectionPolicy 4) (t.LockedColumns 1)"
            " (t.Labels \"Apple\tred\" \"Banana\tyellow\" \"Cherry\tdark\")))";
        return fuzz::managed_component(kDevice, text, "t");
    }();
    return table;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Table();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DBHandle table = Table();
    if (table == DB_NULL_HANDLE || size == 0) {
        return 0;
    }
    static const int kActions[] = {UI_ARM_ACTION,         UI_DISARM_ACTION,           UI_SELECT_ACTION,
                                   UI_ACTIVATE_ACTION,    UI_RBUTTON_ARM_ACTION,      UI_TRIGGER_HIGHLIGHT_ACTION,
                                   UI_DRAG_ACTION,        UI_DROP_ACTION,             UI_DRAG_OVER_ACTION,
                                   UI_KEY_ACTION,         UI_ROW_SELECT_ACTION,       UI_COLUMN_SELECT_ACTION};
    const int action = kActions[data[0] % (sizeof kActions / sizeof kActions[0])];
    const std::u16string line = fuzz::widened(data + 1, size - 1);
    _ui_trail_read_class_data(table, action, line.c_str());
    return 0;
}
