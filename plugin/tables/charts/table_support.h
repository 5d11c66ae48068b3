// What table creation and update share: the log line, the height of a table row on the sheet, one
// page row written into a drawing-table row, a header or end line expanded, and a table's last row.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <string>

class CTabelle;
class CHoleListPage;
struct SChartContext;
struct SOutputTable;
struct STabColumnList;

namespace tables {

void Log(const std::u16string& line);
// (1.5 × TABLE_ROW_HEIGHT + 0.5) × text height (3.5 when not given), over the drawing scale, in
// sheet units.
double RowHeight(double text_height, double drawing_scale, OzmMdl drawing);
// The page row's cells into the table's row: an empty cell of a hole is built from its data, "n/a"
// is not written; font sizes and, for a table file, justifications go to the cell notes.
int FillRow(CTabelle& owner, CHoleListPage& page, int page_row, const OzmDwgtable& table, int row,
            const STabColumnList& format, int columns, bool from_file);
std::u16string FileLine(const SChartContext* chart, const SOutputTable* table, const char16_t* format);
// 0 when the rows cannot be counted.
int LastRow(const OzmDwgtable& table);

} // namespace tables
