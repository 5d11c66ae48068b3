// The trail data of a Tree's action lines (selection, expansion, right press, highlight, check change,
// drop, drag over and out, pointer move): the first byte picks the action, the rest (one UTF-16 unit
// a byte) is the line's data, read and replayed on a small Tree.
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"
#include "ui/trees/tree_ops.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

bool started = false;
DBHandle tree = DB_NULL_HANDLE;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ui_testing::StartOptions options;
    options.level = 0;
    started = ui_testing::start(options) &&
              ui_testing::create_device("fz", "(Dialog fz (Components (Tree t)) (Resources (t.AutoOpen 1)))") == 0;
    if (started) {
        tree = ui_testing::component("fz", "t");
        _ui_krn_do_operation_v(tree, 2332, -1, "root", 0);
        _ui_krn_do_operation_v(tree, 2332, 0, "a", uiattr::k_ParentName, "root", 0);
        _ui_krn_do_operation_v(tree, 2332, 1, "b", uiattr::k_ParentName, "a", 0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!started || size == 0) {
        return 0;
    }
    static const int kActions[] = {UI_SELECT_ACTION,      UI_ACTIVATE_ACTION,          UI_EXPAND_ACTION,
                                   UI_COLLAPSE_ACTION,    UI_RBUTTON_ARM_ACTION,       UI_TRIGGER_HIGHLIGHT_ACTION,
                                   UI_UPDATE_ACTION,      UI_DROP_ACTION,              UI_DRAG_ENTER_ACTION};
    // A first byte with its top bit set picks among the drag, link and pointer-move actions.
    static const int kMore[] = {UI_DRAG_ACTION,          UI_DRAG_OVER_ACTION,  UI_HTML_ENTER_ACTION,
                               UI_HTML_ACTIVATE_ACTION, UI_DRAG_LEAVE_ACTION, UI_MOVE_ACTION};
    const int action = (data[0] & 0x80) != 0 ? kMore[(data[0] & 0x7F) % std::size(kMore)]
                                             : kActions[data[0] % std::size(kActions)];
    std::u16string text;
    for (size_t i = 1; i < size; ++i) {
        text.push_back(char16_t(data[i]));
    }
    tree_read_trail_data(tree, action, reinterpret_cast<intptr_t>(text.c_str()));
    return 0;
}
