// The link object's chart keys and chart selections, which read views and selections through hole
// recognition's helpers.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/extdata_link.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Builds the text that identifies a chart: component path, solid, coordinate system, view and
// directions. Each step runs only if the ones before it succeeded; the first failure is returned
// and key is left untouched. The key buffer must hold 256 units.
int CExtdata::SelectionKey(OzmMdl drawing, OzmSelection csys, const int directions[7], char16_t* key) {
    OzmModelitem item{};
    OzmAsmcomppath path{};
    OzmView view = nullptr;
    OzmMdl solid = nullptr;
    OzmModelitem solid_item{};
    int view_id = -1;
    int status = OzmSelectionModelitemGet(csys, &item);
    if (status == 0) {
        status = OzmSelectionAsmcomppathGet(csys, &path);
    }
    if (status == 0) {
        status = OzmSelectionViewGet(csys, &view);
    }
    if (status == 0) {
        status = OzmDrawingViewSolidGet(drawing, view, &solid);
    }
    if (status == 0) {
        status = OzmMdlToModelitem(solid, &solid_item);
    }
    if (status == 0) {
        status = CUtilities::GetViewIDFromSelection(drawing, csys, &view_id);
    }
    if (status != 0) {
        return status;
    }
    int count = std::clamp(path.table_num, 0, int(OZM_MAX_ASSEMBLY_LEVEL));
    // The path's length comes first because the number of component ids varies. Components 5 and
    // 8, solid 3, coordinate system 40 and view 7 give "2_5_8_3_40_7", followed by "|" and the
    // directions.
    std::string text = std::to_string(count);
    for (int i = 0; i < count; ++i) {
        text += "_" + std::to_string(path.comp_id_table[i]);
    }
    text +=
        "_" + std::to_string(solid_item.id) + "_" + std::to_string(item.id) + "_" + std::to_string(view_id);
    char16_t direction_text[32] = {};
    CUtilities::DirectionToText(directions, direction_text, 32);
    btk::u16::copy(key, 256, btk::u16::widen(text) + u"|" + direction_text);
    return 0;
}

// Links a table to its chart: the slot's name carries the view and table ids, as in "tab_7_12",
// and its value is the selection key. If the class or the key can't be had, no slot is written and
// the caller isn't told.
void CExtdata::WriteTabSlot(OzmMdl drawing, int view_id, int table_id, OzmSelection csys,
                            const int directions[7]) {
    OzmExtdataClass handle{};
    char16_t key[256] = {};
    if (ClassInit(drawing, &handle) != 0 || SelectionKey(drawing, csys, directions, key) != 0) {
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "tab_%d_%d", view_id, table_id);
    SlotWrite(&handle, btk::u16::widen(name).c_str(), key);
}

// The views are compared as well, because the same coordinate system may carry a chart in each of
// several views.
bool CExtdata::ContainsSelection(OzmSelection selection, const std::vector<OzmSelection>& list) {
    OzmView view = nullptr;
    OzmSelectionViewGet(selection, &view); // a selection without view compares with the viewless ones
    for (OzmSelection other : list) {
        OzmView other_view = nullptr;
        OzmSelectionViewGet(other, &other_view);
        if (other_view == view && CUtilities::IsSameSelection(selection, other)) {
            return true;
        }
    }
    return false;
}

// Adds the selection behind each table slot to list, without duplicates. The result is the size of
// the whole list, including what the caller had in it, or the status of a failed Init. The added
// selections belong to the caller, who has to free them.
int CExtdata::CollectChartSelections(OzmMdl drawing, bool all_sheets, std::vector<OzmSelection>& list) {
    int sheet = 0;
    if (OzmDrawingCurrentSheetGet(drawing, &sheet) != 0) {
        return 0;
    }
    CExtdata* link = Instance();
    if (int status = Init(link, drawing)) {
        return status;
    }
    for (const std::u16string& name : link->m_SlotNames) {
        int view_id = -1, table_id = -1;
        char16_t key[256] = {};
        // The "tab_" test keeps out slots such as "tab50_7_12", whose value is no selection key.
        if (name.find(u"tab_") == std::u16string::npos || !TableSlotNumbers(name, &view_id, &table_id) ||
            SlotRead(&link->m_Class, name.c_str(), key, 256) != 0) {
            continue;
        }
        OzmSelection selection = CUtilities::CsysSelectionFromKey(key);
        // Several tables can lead to the same selection. The first one is kept, and the copy made
        // for a later slot is freed here.
        if (!selection || ContainsSelection(selection, list)) {
            if (selection) {
                OzmSelectionFree(&selection);
            }
            continue;
        }
        OzmView view = nullptr;
        int view_sheet = 0;
        // Unless all sheets are wanted, a selection has to prove that its view is on the current
        // sheet; one without a view, or whose sheet can't be read, is dropped and freed.
        if (!all_sheets && (OzmSelectionViewGet(selection, &view) != 0 || !view ||
                            OzmDrawingViewSheetGet(drawing, view, &view_sheet) != 0 || view_sheet != sheet)) {
            OzmSelectionFree(&selection);
            continue;
        }
        list.push_back(selection);
    }
    return static_cast<int>(list.size());
}
