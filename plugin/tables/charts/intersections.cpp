// The intersection table: per hole the holes it cuts into, with where each intersection starts and
// ends, placed at one pick; it is not linked to the chart.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/tables/charts/table_support.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::u16string two_decimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2lf", value);
    return btk::u16::widen(text);
}

// Drops trailing zeros, so 3.5 is logged as "3.5" and 4 as "4".
std::u16string height_text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return btk::u16::widen(text);
}

} // namespace

// The array holds pointers to SHoleData. The result is -2 when there is nothing to list, 0 when
// the table is made or the user declines the pick, and otherwise the status of the step that
// failed.
int CTabelle::CreateIntersectionTable(OzmMdl drawing, OzmArray holes) {
    int count = 0;
    if (!holes || OzmArraySizeGet(holes, &count) != 0) {
        return -2;
    }
    SHoleData** list = static_cast<SHoleData**>(holes);
    int intersections = 0;
    for (int i = 0; i < count; ++i) {
        intersections += static_cast<int>(list[i]->Intersections.GetSize());
    }
    if (count == 0 || intersections == 0) {
        return -2;
    }
    double old_height = 3.5;
    if (!ozm_get_drawing_text_height(drawing, &old_height)) {
        old_height = 3.5;
    }
    // A negative option is a factor on the drawing's present height: -0.8 with 3.5 gives 2.8.
    double height = g_Options.TABLE_TEXT_HEIGHT < 0 ? -g_Options.TABLE_TEXT_HEIGHT * old_height
                                                    : g_Options.TABLE_TEXT_HEIGHT;
    ozm_set_drawing_text_height(drawing, height);
    tables::Log(u"  SET TEXTHEIGHT TO " + height_text(height) + u"; OLD VALUE: " + height_text(old_height));
    // The height is set on the drawing itself, so each return from here on has to call restore
    // first, or later texts would take the table's height.
    auto restore = [&] { ozm_set_drawing_text_height(drawing, old_height); };

    const double widths[4] = {15, 15, 10, 10};
    const int justifications[4] = {0, 0, 2, 2};
    // One row for each intersection and one for the headings: two holes with 3 and 1 intersections
    // need 5 rows.
    std::vector<double> heights(intersections + 1, g_Options.TABLE_ROW_HEIGHT);
    OzmDwgtabledata data = nullptr;
    int status = OzmDwgtabledataAlloc(&data);
    if (status == 0) {
        status = OzmDwgtabledataSizetypeSet(data, 0);
    }
    if (status == 0) {
        status = OzmDwgtabledataColumnsSet(data, 4, widths, justifications);
    }
    if (status == 0) {
        status = OzmDwgtabledataRowsSet(data, intersections + 1, heights.data());
    }
    if (status != 0) {
        if (data) {
            OzmDwgtabledataFree(data);
        }
        restore();
        return status;
    }
    CKRZ_Text::MessageDisplay(u"sel_intersect_position", g_szMsgFile);
    int button = 0;
    double at[3] = {0, 0, 0};
    // The pick gives the table's origin. Another button or a failed pick ends the command without
    // a table, which counts as success.
    if (OzmMouseTrack(2, &button, at) != 0 || button != 1) {
        OzmDwgtabledataFree(data);
        restore();
        return 0;
    }
    OzmDwgtable table{};
    status = OzmDwgtabledataOriginSet(data, at);
    if (status == 0) {
        status = OzmDrawingTableCreate(drawing, data, 1, &table);
    }
    // The data has served its purpose once the table exists, so it is freed before the status is
    // tested and both outcomes are covered.
    OzmDwgtabledataFree(data);
    if (status != 0) {
        restore();
        return status;
    }
    const char16_t* headers[4] = {u"NR", u"NR-INTERSECT", u"START", u"END"};
    for (int c = 0; c < 4; ++c) {
        WriteCell(&table, c + 1, 1, headers[c]);
    }
    // Row 1 holds the headings. A hole without intersections takes no row, which agrees with the
    // row count worked out above.
    int row = 2;
    for (int i = 0; i < count; ++i) {
        const SHoleData* hole = list[i];
        int n = static_cast<int>(hole->Intersections.GetSize());
        if (n == 0) {
            continue;
        }
        // The hole's number is written once, in the first of its rows, and that cell is merged
        // over the rest. Three intersections from row 2 on fill rows 2 to 4, and the next hole
        // starts at row 5.
        WriteCell(&table, 1, row, hole->szNoteText);
        for (int k = 0; k < n; ++k) {
            const SIntersection& cut = hole->Intersections[k];
            WriteCell(&table, 2, row + k, cut.Name.c_str());
            WriteCell(&table, 3, row + k, two_decimals(cut.dNearestDepth).c_str());
            WriteCell(&table, 4, row + k, two_decimals(cut.dFarthestDepth).c_str());
        }
        if (n > 1) {
            OzmDwgtableCellsMerge(&table, 1, row, 1, row + n - 1, 1);
        }
        row += n;
    }
    restore();
    return 0;
}
