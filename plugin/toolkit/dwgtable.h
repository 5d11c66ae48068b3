// CKRZ_Dwgtable: the interactive side of drawing tables: tables of the current sheet selected and
// moved with a snapping preview, a table snapped to the tables of its sheet, and a table outline
// drawn as a preview.
#pragma once

#include "plugin/toolkit/tools.h"
#include "toolkit/api/ozm_types.h"

class CKRZ_Dwgtable {
public:
    virtual ~CKRZ_Dwgtable() = default;

    // The table-move command: the user selects tables and places them, d apart (drawing units).
    static int MoveTables(double distance);
    // Snaps the upper left corner of a w × h table to the tables of the current sheet, a apart;
    // 0 when snapped, -12 when not.
    static int SnapToSheetTables(double* position, double gap, double width, double height, int mode);
    // The outline of n rows of height r from the upper left corner, its header band, optionally its
    // last row and m marked rows from row f filled; the status of the last colour call.
    static int DrawOutline(const double* corner, double row_height, double width, int rows, int header_rows,
                           int mark_last, int color, int marked_rows, int first_marked);
    // Post-selection filter: a table of the sheet (the filter data) that is not the format's.
    static int TableSelectFilter(OzmSelection selection, void* sheet);

    struct CSelection {
        // The table and its row (from 1) of a row selection; -2 for any other selection.
        static int TableRowGetModelitemAndRow(OzmSelection selection, OzmModelitem* table, int* row);
    };
    // Post-selection filter: a row of the table whose id is the filter data; -26 for another table's.
    static int TableRowSelectFilter(OzmSelection selection, void* table_id);

    // The arrangement of MoveTables, kept for the process: 0-3 columns and rows, 4 one table.
    static int s_iMode;
};

struct CKRZ_Tools::CDwgTable {
    // The row (from 1) highlighted, and the notes of its cells.
    static int HighlightRow(const OzmModelitem* table, int row);
};
