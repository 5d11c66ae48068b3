// CTabelle: the table object of a chart run: thread names, the check of a drawing's tables against
// their slots, and (in plugin/tables/charts) the chart's cell texts and cell access.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/mfc/carray.h"
#include "toolkit/api/ozm_types.h"

#include <string>
#include <vector>

struct SElement;
struct SHoleData;
struct SOutputTable;
struct SChartContext;
struct STabColumn;
struct STabColumnList;
class CHoleListPage;

class CTabelle {
public:
    virtual ~CTabelle() = default;

    // The define_viewnr command: the user numbers drawing views.
    static void DefineViewNumber();

    // The condition texts of hole-type elements. The readers of the configuration, below this layer,
    // call the record layer's SElement::ParseCondition and SElement::ReadCondition, which these are.
    static int ParseCondition(const char16_t* text, std::vector<std::u16string>& words);
    static int ReadCondition(const char16_t* text, char16_t* name, double* value, int* code,
                             std::u16string* trailing = nullptr);

    // The designation of a thread of that diameter from holechart_threadnames.cfg; always 0.
    static int ThreadNameLookup(double diameter, char16_t* name, std::size_t size,
                                const double* hole_diameter = nullptr);

    // Deletes the slots (with their notes) of tables gone from the drawing, and tables without notes.
    static void CheckTables(OzmMdl drawing);
    // Deletes the drawing table, its table slots and its two table parameters; logs each failure.
    static void DeleteTable(OzmMdl drawing, int table_id, OzmExtdataClass* extdata_class,
                            const char16_t* slot);

    // Cell texts: every placeholder of a format text expanded, edited in place and cut at its
    // capacity (256 unless given).
    static int ReplacePlaceholders(SHoleData* hole, char16_t* text, std::size_t capacity);
    static int CellText(SHoleData* hole, const STabColumn* column, char16_t* out, std::size_t capacity);
    // A new hole's identifiers; with the note format as text its number text.
    static int ReplaceIdPlaceholders(const SChartContext* chart, const SHoleData* hole, char16_t* text);
    // Identifier, date and model-parameter placeholders for the number (0: "-" and no date).
    static int ReplaceNamePlaceholders(int number, char16_t* text);
    // Drawing, view, table and date placeholders of header and end lines and file names.
    static int ReplaceFilePlaceholders(const SChartContext* chart, const SOutputTable* table, char16_t* text);
    // 0 when the cone format gave a text, -4 when nothing was replaced, -2 for no cone or no format.
    static int ConeCellText(const SElement* element, const char16_t* format, char16_t* out);
    // The hole's user columns from its parameters; only with the option STAVOLEN (its code lies with
    // hole recognition, which calls it).
    static void UserColumns(SHoleData* hole);
    // The customer variant STAVOLEN's rewrite of a cell text; only with that option.
    static void StavolenCellText(SHoleData hole, const STabColumn* column, char16_t* out,
                                 std::size_t capacity);

    // Cell access. ReadCell: the cell's first line (256 characters) in the host's mode; in mode 2
    // the row keys "{n:...}" unwrapped; one blank reads as empty.
    static int ReadCell(const OzmDwgtable* table, int column, int row, char16_t* text, int mode);
    // The first cell, row by row, whose text is the column name (a header reads under its fixed
    // name); -4 when none is.
    static int FindColumn(const OzmDwgtable* table, const char16_t* name, int* column, int* row, int columns);
    // 0 when written, -12 when the cell shows that text already; a fixed column name is written as
    // its header text.
    static int WriteCell(const OzmDwgtable* table, int column, int row, const char16_t* text);

    // Hole notes. The direction in the view plane and the note's justification for NOTE_POSITION.
    static void NoteAlignment(double direction[2], int* horizontal, int* vertical);
    // Sheet points of hole i's note and leader end; mode 1 a note with a leader, 0 beside the hole.
    int NotePosition(int index, int mode, double* note_point, double* leader_point, int* horizontal,
                     int* vertical, OzmMatrix view_transform) const;
    // Creates, shows and links hole i's note; 0 or the failing host status.
    int CreateNote(int index);
    // Moves and refreshes hole i's note, or makes a new one when it is gone.
    int UpdateNote(int index);

    // Drawing tables of a chart. CreateTable places the page's rows from first_row on in one or more
    // new tables at the user's picks: 0, -1 when page and format do not match or nothing could be
    // made, -7 when not even the smallest table fits, or a failing host status.
    int CreateTable(CHoleListPage* page, SOutputTable* table, SChartContext* chart, int first_row);
    // The picks of a new table's start and end with a dragged outline; rows_fit gets the data rows
    // that fit. 0 or -7.
    static int SelectTablePosition(const char16_t* label, double text_height, double drawing_scale,
                                   double* start, int pick_start, int pick_end, double* end, double width,
                                   int rows_left, int header_rows, int* rows_fit);
    // Brings an existing table in line with the page; 0, or a failing host status.
    int UpdateTables(CHoleListPage* page, SOutputTable* table, SChartContext* chart);

    // Text exports of a chart run: TAB, NC (0 or the failure of the name choice) and DRW (every
    // chart table of the drawing; 0, -1 when the file cannot be made or there is no format).
    int WriteTabFile(SChartContext* chart);
    int WriteNcFile(SChartContext* chart);
    static int WriteDrwFile(OzmMdl drawing, const CArray<STabColumnList>* formats);

    // The table of the holes' intersections at a pick; 0 when done or abandoned, -2 for nothing to
    // show, or a failing host status. holes is a host array of SHoleData*.
    static int CreateIntersectionTable(OzmMdl drawing, OzmArray holes);

    // The number the user gave the view, the view id itself without one; -1 outside a drawing or
    // when the slots cannot be read.
    static int GetViewNumber(int view_id);
    // "<VIEWID>" (the view number under STAVOLEN), "<VIEWNAME>" and "<1STCHARVIEW>" in a name of at
    // most 31 characters.
    static void ReplaceViewPlaceholders(int view_id, const char16_t* view_name, char16_t* text);
    // The customer variant STAVOLEN: a stepped hole's sub-rows under its row, on the chart's pages
    // for new tables, compared with an existing table's rows (the page row of the hole is found by
    // its name; the hole is marked changed where a value differs), and written into it.
    void FillStavolenColumns(SChartContext& chart);
    int FillSpecialColumns(int index, const OzmDwgtable* table, int row, CHoleListPage& page);
    int UpdateSpecialColumns(int index, const OzmDwgtable* table, int row, int* changed);
    static int DeleteRowsOfHole(const OzmDwgtable* table, int row, int* rows);

    // The chart run the notes and texts read; the output dialog sets it.
    SChartContext* m_pChart = nullptr;
    // The chart run's holes and the model whose features they belong to.
    CArray<SHoleData*> m_Holes;
    OzmMdl m_Model = nullptr;
};
