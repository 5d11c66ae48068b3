// The dialog of the Table's edit pictures and trails: a Table from resource text with a CheckButton
// in its locked first column and a PushButton over two cells, edited by the test (rows inserted,
// moved and deleted, a column of content width inserted, a column hidden and shown again), with its
// cell actions heard so that recording writes them.
#pragma once

#include "ui/testing/fixture.h"

#include "ui/lists/tests/kept_trails.h"

#include "platform/win/input.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/lists/detail/table.h"

#include <string>

namespace table_edits_dialog {

inline constexpr const char* kDevice = "tedits";

inline const char* const kDialog =
    "(Dialog tedits (Components (Table t)) (Resources (.Label \"Table edits\")"
    " (.Layout (Grid (Rows 1) (Cols 1) t))"
    " (t.RowNames \"apple\" \"banana\" \"cherry\" \"date\") (t.ColumnNames \"ok\" \"name\" \"note\" \"size\")"
    " (t.RowLabels \"1\" \"2\" \"3\" \"4\") (t.ColumnLabels \"Ok\" \"Name\" \"Note\" \"Size\")"
    " (t.ColumnWidths 3 7 7 4) (t.LockedColumns 1) (t.ShowGrid True) (t.SelectionPolicy 4) (t.SelectDelay 0)"
    " (t.VisibleRows 7) (t.Columns 44)"
    " (t.Labels \"\tApple\tred\t3\" \"\tBanana\tyellow\t5\" \"\tCherry\tdark\t1\" \"\tDate\tbrown\t2\")))";

// What the picture of both tests shows.
inline const char* const kPicture =
    "a dialog \"Table edits\" with a Table under the headers Ok | Name | Fresh | Note | Size and beside the "
    "row headers 3, 5, 1, 6, 4 (the labels moved with their rows): Cherry, Fig, Apple, Elder, Date in that order (Fig and Elder inserted, Cherry moved to the "
    "top, Banana deleted); a check box in the locked Ok column of Fig; a PushButton \"Go\" over both the Note "
    "and Size cells of Apple; the new Fresh column between Name and Note fitted to its widest text "
    "\"a fresh and wide text\"; the Note column shown again after it was hidden; the rectangle of Name and "
    "Fresh cells of Fig, Apple and Elder selected, plus the Size cell of Date by the Ctrl click";

inline DBHandle Table() {
    return ui_testing::component(kDevice, "t");
}

using kept_trails::Heard;
using kept_trails::ReadFile;
using kept_trails::Trails;

// Makes and edits the dialog; false when a step fails.
inline bool Make() {
    // The set-up's own actions stay out of the recording.
    _ui_trail_output_enable(0);
    if (ui_testing::create_device(kDevice, kDialog) != 0) {
        return false;
    }
    for (const int action : {UI_ARM_ACTION, UI_DISARM_ACTION, UI_SELECT_ACTION}) {
        if (ui_add_action(kDevice, "t", action, Heard, nullptr, nullptr) != 0) {
            return false;
        }
    }
    const char* fig[] = {"fig"};
    const char* elder[] = {"elder"};
    const char16_t* fig_labels[] = {u"\tFig\tgreen\t7"};
    const char16_t* elder_labels[] = {u"\tElder\tblack\t6"};
    const char* cherry[] = {"cherry"};
    const char* banana[] = {"banana"};
    const char16_t* fresh_column[] = {u"\nx\na fresh and wide text"};
    // Fig inserted behind Banana and Elder behind Apple; Cherry moved to the top and Fig behind it;
    // Banana deleted; a column inserted behind Name and fitted to its contents; Note hidden and shown again.
    if (ui_do_operation(kDevice, "t", 2227, 1, 1, fig, uiattr::kLabels, 1, fig_labels, uiattr::kLabel, u"5", 0) != 0 ||
        ui_do_operation(kDevice, "t", 2227, 0, 1, elder, uiattr::kLabels, 1, elder_labels, uiattr::kLabel, u"6", 0) !=
            0 ||
        ui_do_operation(kDevice, "t", 2225, nullptr, 1, cherry) != 0 ||
        ui_do_operation(kDevice, "t", 2225, "cherry", 1, fig) != 0 ||
        ui_do_operation(kDevice, "t", 2131, 1, banana) != 0 ||
        ui_do_operation(kDevice, "t", 2336, 1, "fresh", uiattr::kLabel, u"Fresh", uiattr::kLabels, 1, fresh_column,
                        0) != 0 ||
        ui_do_operation(kDevice, "t", 2189, "fresh", uiattr::k_Width, -32768, 0) != 0 ||
        ui_do_operation(kDevice, "t", 2189, "note", uiattr::kVisible, 0, 0) != 0 ||
        ui_do_operation(kDevice, "t", 2189, "note", uiattr::kVisible, 1, 0) != 0) {
        return false;
    }
    // A CheckButton in the locked column of Fig, a PushButton over the Note and Size cells of Apple.
    if (ui_do_operation(kDevice, "t", 2053, "ok", int(UI_CLASS_CHECK_BUTTON)) != 0 ||
        ui_do_operation(kDevice, "t", 2053, "go", int(UI_CLASS_PUSH_BUTTON)) != 0 ||
        ui_modify(kDevice, "go", uiattr::kLabel, u"Go", uiattr::kAttachLeft, 1, uiattr::kAttachRight, 1,
                  uiattr::kAttachTop, 1, uiattr::kAttachBottom, 1, 0) != 0 ||
        ui_do_operation(kDevice, "t", 2160, "fig", "ok", uiattr::kComponent, "ok", 0) != 0 ||
        ui_do_operation(kDevice, "t", 2160, "apple", "note", uiattr::kComponent, "go", 0) != 0) {
        return false;
    }
    // The same component in the neighbouring cell spans both.
    const DBHandle t = Table();
    table::table_cell(t, table::RowIndex(t, "apple"), table::ColumnIndex(t, "size"))->component =
        ui_testing::component(kDevice, "go");
    table::ForgetCellComponents(t);
    table::table_place_cell_components(t, true);
    ui_testing::run_until_idle();
    ui_testing::advance(1000);
    _ui_trail_output_enable(1);
    return true;
}

} // namespace table_edits_dialog
