// The dialog of the List's edit pictures and trails: a grouped tab List from resource text, edited by
// the test (an item moved, a PushButton placed in a cell, the first column fitted by a double click on
// its header border), with the keyboard focus in the List.
#pragma once

#include "ui/testing/fixture.h"

#include "ui/lists/tests/kept_trails.h"

#include "platform/win/input.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/lists/detail/list.h"

#include <string>

namespace list_edits {

inline constexpr const char* kDevice = "edits";

inline const char* const kDialog =
    "(Dialog edits (Components (List l)) (Resources (.Label \"Edits\") (.Layout (Grid (Rows 1) (Cols 1) l))"
    " (l.ListType 1) (l.ColumnLabel \"Name\tSize\") (l.SelectionPolicy 2) (l.SelectDelay 0)"
    " (l.KeyboardAutoScroll True) (l.VisibleRows 9) (l.ShowGroupHeading True)"
    " (l.Names \"apple\" \"banana\" \"bread\" \"cherry\" \"date\" \"fig\" \"grape\")"
    " (l.Labels \"Apple\t1\" \"Banana\t2\" \"Bread\t3\" \"Cherry\t4\" \"Date\t5\" \"Fig\t6\" \"Grape\t7\")"
    " (l.GroupNames \"fruit\" \"more\") (l.GroupItems \"date\" \"fig\") (l.GroupLabels \"Fruit\" \"More\")))";

// What the picture of both tests shows.
inline const char* const kPicture =
    "a dialog \"Edits\" with a tab List under a header \"Name | Size\": Grape, Apple, Fig, Banana in "
    "that order (Grape and Fig moved), the Name column fitted to its widest field, a PushButton \"Go\" in "
    "the Size cell of Banana (over its 2, as tall as the button is), and below them the two collapsed "
    "group headings \"Fruit\" and \"More\", their separator lines through them; Bread, the selection, "
    "hidden in its collapsed group";

inline DBHandle List() {
    return ui_testing::component(kDevice, "l");
}

using kept_trails::Heard;
using kept_trails::ReadFile;
using kept_trails::Trails;

// Makes and edits the dialog; false when a step fails. The List's actions have callbacks, so that
// recording writes them.
inline bool Make() {
    // The set-up's own selections stay out of the recording.
    _ui_trail_output_enable(0);
    if (ui_testing::create_device(kDevice, kDialog) != 0) {
        return false;
    }
    for (const int action : {UI_SELECT_ACTION, UI_ACTIVATE_ACTION, UI_EXPAND_ACTION, UI_COLLAPSE_ACTION}) {
        if (ui_add_action(kDevice, "l", action, Heard, nullptr, nullptr) != 0) {
            return false;
        }
    }
    const DBHandle l = List();
    // "grape" moved to the top, "fig" behind "apple" (the groups keep their first positions, so "bread"
    // and "cherry" now start them); the PushButton "go" in the Size cell of "banana".
    const char* first[] = {"grape"};
    const char* second[] = {"fig"};
    if (ui_do_operation(kDevice, "l", 2286, nullptr, 1, first) != 0 ||
        ui_do_operation(kDevice, "l", 2286, "apple", 1, second) != 0 ||
        ui_do_operation(kDevice, "l", 2053, "go", int(UI_CLASS_PUSH_BUTTON)) != 0 ||
        ui_modify(kDevice, "go", uiattr::kLabel, u"Go", 0) != 0 ||
        ui_do_operation(kDevice, "l", 2237, 3, 1, uiattr::kComponent, "go", 0) != 0) {
        return false;
    }
    ui_testing::run_until_idle();
    // A double click on the border of the first column fits it to its widest field.
    const int header_y = list::Int(l, uiattr::k_TopDecorDim) + list::Int(l, list::k_ListHeaderHeight) / 2;
    const int border = list::_ui_list_column_x(l, 0);
    if (!ui_testing::click_at(l, border, header_y) || !ui_testing::click_at(l, border, header_y)) {
        return false;
    }
    // The keyboard focus to the List by a click on "apple".
    ui_krn_rect rect{};
    if (list::_ui_list_position_rect(l, 1, true, true, &rect) != 0 ||
        !ui_testing::click_at(l, rect.x + 20, rect.y + rect.height / 2)) {
        return false;
    }
    ui_testing::advance(1000);
    _ui_trail_output_enable(1);
    return true;
}

} // namespace list_edits
