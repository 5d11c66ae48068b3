// Fuzz target: the data of List action lines from an outside trail file, read by the List's trail
// readers into a grouped check List at level 0. The first byte picks the action, the rest is the data
// after the names as the line carries it.
#include "fuzz/toolkit_support.h"
#include "ui/events/trail/readers.h"
#include "ui/kernel/actions.h"
#include "ui/native/base/dnd.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kDevice = "fuzztrail";

DBHandle List() {
    static const DBHandle list = [] {
        if (!fuzz::start_toolkit("list_trail_fuzz", "ListTrailFuzz", "listtrailfuzz")) {
            return DB_NULL_HANDLE;
        }
        const char* text =
            "(Dialog fuzztrail (Components (List l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l))"
            " (l.ListType 3) (l.SelectionPolicy 3) (l.ShowGroupHeading True)"
            " (l.Names \"apple\" \"banana\" \"bread\" \"cherry\") (l.Labels \"Apple\t1\" \"Banana\t2\" \"Bread\t3\" \"Cherry\t4\")"
            " (l.GroupNames \"fruit\" \"more\") (l.GroupItems \"banana\" \"cherry\") (l.GroupLabels \"Fruit\" \"More\")))";
        return fuzz::managed_component(kDevice, text, "l");
    }();
    return list;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    List();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DBHandle list = List();
    if (list == DB_NULL_HANDLE || size == 0) {
        return 0;
    }
    static const int kActions[] = {UI_SELECT_ACTION, UI_EXPAND_ACTION, UI_COLLAPSE_ACTION, UI_UPDATE_ACTION,
                                   UI_LINK_ACTION, UI_ACTIVATE_ACTION, UI_RBUTTON_ARM_ACTION, UI_TRIGGER_HIGHLIGHT_ACTION,
                                   UI_DRAG_ACTION, UI_DROP_ACTION, UI_DRAG_ENTER_ACTION, UI_DRAG_OVER_ACTION,
                                   UI_DRAG_LEAVE_ACTION};
    const int action = kActions[data[0] % (sizeof kActions / sizeof kActions[0])];
    const std::u16string line = fuzz::widened(data + 1, size - 1);
    _ui_trail_read_class_data(list, action, line.c_str());
    // A played drag starts from the List; the next input begins without one.
    if (_ui_dnd_get_source() != DB_NULL_HANDLE) {
        _ui_dnd_start(DB_NULL_HANDLE);
    }
    _ui_dnd_set_type(UI_DND_NONE);
    return 0;
}
