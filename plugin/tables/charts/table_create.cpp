// New drawing tables of a chart: a table made from the format's columns or from its table file,
// placed where the user picks, filled row by row from the hole-list page with header, column names
// and end line, linked by its slots; rows that do not fit go into further tables at further picks.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/charts/table_support.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/hole_list_page.h"
#include "plugin/tables/output_table.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/dwgtable.h"
#include "plugin/toolkit/file_info.h"
#include "plugin/toolkit/ozme_tables.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace tables {

void Log(const std::u16string& line) {
    FileData::LogWrite(line.c_str());
}

double RowHeight(double text_height, double drawing_scale, OzmMdl drawing) {
    if (text_height <= 0) {
        text_height = 3.5;
    }
    double height = (1.5 * g_Options.TABLE_ROW_HEIGHT + 0.5) * text_height;
    height /= drawing_scale > 0 ? drawing_scale : 1.0;
    int sheet = 0;
    OzmMatrix m;
    double scale = 1.0;
    if (drawing && OzmDrawingCurrentSheetGet(drawing, &sheet) == 0 &&
        OzmDrawingSheetTrfGet(drawing, sheet, m) == 0 && m[0][0] > 0) {
        scale = m[0][0];
    }
    return height / scale;
}

int FillRow(CTabelle& owner, CHoleListPage& page, int page_row, const OzmDwgtable& table, int row,
            const STabColumnList& format, int columns, bool from_file) {
    int index = page.HoleIndex(page_row);
    SHoleData* hole = index >= 0 && index < owner.m_Holes.GetSize() ? owner.m_Holes[index] : nullptr;
    const SChartContext& chart = *owner.m_pChart;
    for (int c = 1; c <= columns && c <= format.Columns.GetSize(); ++c) {
        const STabColumn& column = format.Columns[c - 1];
        char16_t text[256];
        btk::u16::copy(text, 256, page.GetCellText(page_row, c));
        if (!text[0] && hole) {
            CTabelle::CellText(hole, &column, text, 256);
        }
        if (btk::u16::view(text) != u"n/a") {
            CTabelle::WriteCell(&table, c, row, text);
        }
        std::u16string_view size = btk::u16::view(column.szFontSize);
        double font = size.empty() ? 0 : std::atof(btk::u16::narrow(size).c_str());
        if (font != 0) {
            OzmDwgtableCellNoteHeightSet(&table, c, row, font < 0 ? -font * chart.dTextHeight : font);
        }
        if (from_file) {
            int j = std::atoi(btk::u16::narrow(btk::u16::view(column.szJustification)).c_str());
            OzmDwgtableCellNoteJustifSet(&table, c, row, j == 1 || j == 2 ? j : 0, 1);
        }
    }
    return 0;
}

std::u16string FileLine(const SChartContext* chart, const SOutputTable* table, const char16_t* format) {
    char16_t text[256];
    btk::u16::copy(text, 256, btk::u16::view(format));
    CTabelle::ReplaceFilePlaceholders(chart, table, text);
    return std::u16string(btk::u16::view(text));
}

int LastRow(const OzmDwgtable& table) {
    int rows = 0;
    return OzmDwgtableRowsCount(&table, &rows) == 0 ? rows : 0;
}

} // namespace tables

namespace {

using tables::Log;

std::u16string described(const SOutputTable& table) {
    return std::u16string(btk::u16::view(table.szDescription));
}

// "<config>/holechart_tables/<format>.tbl" of the current configuration.
std::u16string table_file_of(const STabColumnList& format) {
    char16_t dir[260] = {};
    if (FileData::GetUserConfigPath(dir, nullptr) != 0) {
        FileData::GetConfigPath(dir);
    }
    return std::u16string(btk::u16::view(dir)) + u"/holechart_tables/" +
           std::u16string(btk::u16::view(format.szTitle)) + u".tbl";
}

double column_width(const STabColumn& column) {
    std::u16string_view w = btk::u16::view(column.szWidth);
    double width = w.empty() ? 8.0 : std::atof(btk::u16::narrow(w).c_str());
    return width > 0 ? width : 8.0;
}

struct Prepared {
    OzmDwgtabledata data = nullptr;
    ~Prepared() {
        if (data) {
            OzmDwgtabledataFree(data);
        }
    }
};

int prepare(Prepared& prepared, const STabColumnList& format, int columns) {
    std::vector<double> widths;
    std::vector<int> justifications;
    for (int c = 0; c < columns; ++c) {
        const STabColumn& column = format.Columns[c];
        widths.push_back(column_width(column));
        int j = std::atoi(btk::u16::narrow(btk::u16::view(column.szJustification)).c_str());
        justifications.push_back(j == 1 || j == 2 ? j : 0);
    }
    double height = g_Options.TABLE_ROW_HEIGHT;
    int status = OzmDwgtabledataAlloc(&prepared.data);
    if (status == 0) {
        status = OzmDwgtabledataSizetypeSet(prepared.data, 0);
    }
    if (status == 0) {
        status = OzmDwgtabledataColumnsSet(prepared.data, columns, widths.data(), justifications.data());
    }
    if (status == 0) {
        status = OzmDwgtabledataRowsSet(prepared.data, 1, &height);
    }
    if (status != 0) {
        Log(u"  ERROR: OzmDwgtabledata...()");
    }
    return status;
}

int make_table(OzmMdl drawing, const Prepared& prepared, const std::u16string* file, double* at,
               OzmDwgtable* table) {
    if (file) {
        return CKRZ_OzmE::Dwgtable::Retrieve(drawing, u"holechart", file->c_str(), at, table);
    }
    if (int status = OzmDwgtabledataOriginSet(prepared.data, at)) {
        return status;
    }
    return OzmDrawingTableCreate(drawing, prepared.data, 0, table);
}

// The header line over the first row, the column names below it (or in row 1 without a header).
void write_headings(const SChartContext* chart, const SOutputTable* record, const OzmDwgtable& table,
                    const STabColumnList& format, int columns, bool from_file) {
    if (from_file) {
        if (g_Options.WRITE_HEADER) {
            OzmDwgtableRowAdd(&table, 0, 0, g_Options.TABLE_ROW_HEIGHT);
            OzmDwgtableCellsRemesh(&table, 1, 1, columns, 1, 0);
            OzmDwgtableCellsMerge(&table, 1, 1, columns, 1, 0);
            CTabelle::WriteCell(&table, 1, 1,
                                tables::FileLine(chart, record, g_Options.HEADER_FORMAT).c_str());
        }
        return;
    }
    int names_row = 1;
    if (g_Options.WRITE_HEADER) {
        OzmDwgtableCellsMerge(&table, 1, 1, columns, 1, 0);
        CTabelle::WriteCell(&table, 1, 1, tables::FileLine(chart, record, g_Options.HEADER_FORMAT).c_str());
        names_row = 2;
    }
    for (int c = 1; c <= columns; ++c) {
        CTabelle::WriteCell(&table, c, names_row, format.Columns[c - 1].szName);
    }
}

} // namespace

int CTabelle::CreateTable(CHoleListPage* page, SOutputTable* table, SChartContext* chart, int first_row) {
    m_pChart = chart;
    Log(u"\nCREATE NEW TABLE: " + described(*table) + u" ->");
    const STabColumnList* format = table->pFormat;
    int m = page->GetColumnCount() - 1;
    int d = page->GetRowCount();
    if (!format || m != format->Columns.GetSize()) {
        Log(u"  GENERAL ERROR - BREAK");
        return -1;
    }
    if (d == 0) {
        Log(u"  NO HOLES IN LIST");
        return -1;
    }
    if (m <= 0) {
        Log(u"  NO COLUMNS IN LIST");
        return -1;
    }
    std::copy(chart->iDirections, chart->iDirections + 7, table->iDirections);
    CUtilities::DirectionToText(table->iDirections, table->szDirection, 32);

    std::u16string file = table_file_of(*format);
    CKRZ_File::SFileInfo info;
    bool from_file = CKRZ_File::GetFileInfo(file.c_str(), &info) == 0;

    Prepared prepared;
    if (int status = prepare(prepared, *format, m)) {
        return status;
    }
    OzmMdl drawing = chart->pDrawing;
    // A trial table at the origin gives the width, and for a table file its text height and rows.
    double origin[3] = {0, 0, 0};
    OzmDwgtable trial{};
    // A table file that is there but cannot be read makes no trial table: nothing is placed.
    if (make_table(drawing, prepared, from_file ? &file : nullptr, origin, &trial) != 0) {
        return -1;
    }
    OzmDwgtableInfo trial_info{};
    OzmDwgtableInfoGet(&trial, 0, &trial_info);
    double width = trial_info.outline[1][0] - trial_info.outline[0][0];
    int header_rows = 1;
    if (from_file) {
        chart->dTextHeight = trial_info.text_height * chart->dDrawingScale;
        ozm_set_drawing_text_height(drawing, chart->dTextHeight);
        header_rows = tables::LastRow(trial);
    }
    OzmDwgtableDelete(&trial, 0);
    if (g_Options.WRITE_HEADER) {
        ++header_rows;
    }

    int next = first_row;
    while (next < d) {
        char16_t label[300];
        btk::u16::copy(label, 300, described(*table) + u" (" + btk::u16::number(d - next) + u")");
        int fit = 0;
        if (SelectTablePosition(label, chart->dTextHeight, chart->dDrawingScale, chart->StartPoint,
                                chart->bPickStart, chart->bPickEnd, chart->EndPoint, width, d - next,
                                header_rows, &fit) != 0) {
            return OZM_TK_CONTINUE;
        }
        OzmDwgtable made_table{};
        int columns = m;
        bool file_table = from_file;
        if (file_table) {
            int count = 0;
            if (make_table(drawing, prepared, &file, chart->StartPoint, &made_table) != 0 ||
                OzmDwgtableColumnsCount(&made_table, &count) != 0) {
                file_table = false;
            } else {
                columns = std::min(columns, count);
            }
        }
        if (!file_table) {
            if (made_table.id > 0) {
                OzmDwgtableDelete(&made_table, 0);
            }
            if (make_table(drawing, prepared, nullptr, chart->StartPoint, &made_table) != 0) {
                chart->bPickStart = 1; // asked for again
                continue;
            }
            OzmDwgtableRowAdd(&made_table, 1, 0, g_Options.TABLE_ROW_HEIGHT);
            if (g_Options.WRITE_HEADER) {
                OzmDwgtableRowAdd(&made_table, 1, 0, g_Options.TABLE_ROW_HEIGHT);
            }
            OzmDwgtableRowDelete(&made_table, 1, 0);
        }
        chart->pTable = table;
        table->Table = made_table;
        table->iTableId = made_table.id;
        table->iViewId = chart->iViewId;
        CExtdata::WriteTabSlot(drawing, table->iViewId, table->iTableId, chart->Csys, table->iDirections);
        CExtdata::WriteTab50Slot(drawing, table->iViewId, table->iTableId, *table);
        CUtilities::SetMaxTabNum(&made_table, table->iNumber);
        CUtilities::SetTabChar(&made_table, static_cast<char16_t>(table->iTabChar));
        write_headings(chart, table, made_table, *format, columns, file_table);

        int placed = 0;
        for (; placed < fit && next < d; ++placed, ++next) {
            int row = tables::LastRow(made_table);
            if (OzmDwgtableRowAdd(&made_table, row, 0, g_Options.TABLE_ROW_HEIGHT) != 0) {
                break;
            }
            ++row;
            int index = page->HoleIndex(next);
            if (index >= 0 && index < m_Holes.GetSize()) {
                m_Holes[index]->iViewId = table->iViewId;
                m_Holes[index]->iTableId = table->iTableId;
                CreateNote(index);
            }
            if (file_table) {
                OzmDwgtableCellsRemesh(&made_table, 1, row, columns, row, 0);
            }
            tables::FillRow(*this, *page, next, made_table, row, *format, columns, file_table);
        }
        if (g_Options.WRITE_ENDLINE) {
            int row = tables::LastRow(made_table);
            if (OzmDwgtableRowAdd(&made_table, row, 0, g_Options.TABLE_ROW_HEIGHT) == 0) {
                OzmDwgtableCellsMerge(&made_table, 1, row + 1, columns, row + 1, 0);
                CTabelle::WriteCell(&made_table, 1, row + 1,
                                    tables::FileLine(chart, table, g_Options.ENDLINE_FORMAT).c_str());
            }
        }
        OzmDwgtableInfo placed_info{};
        if (OzmDwgtableInfoGet(&made_table, 0, &placed_info) == 0) {
            std::copy(placed_info.outline[0], placed_info.outline[0] + 3, chart->LastTableCorner);
        }
        if (next < d) {
            chart->bPickStart = 1;
            chart->bPickEnd = g_Options.TABLES_AUTO_ARRANGE == 1 ? 1 : chart->bPickEnd;
        }
        int window = 0;
        if (OzmWindowCurrentGet(&window) == 0) {
            OzmWindowRepaint(window);
        }
        Log(u"<- CREATE TABLE: " + described(*table));
    }
    return 0;
}

int CTabelle::SelectTablePosition(const char16_t* label, double text_height, double drawing_scale,
                                  double* start, int pick_start, int pick_end, double* end, double width,
                                  int rows_left, int header_rows, int* rows_fit) {
    int end_line = g_Options.WRITE_ENDLINE ? 1 : 0;
    int smallest = header_rows + 1 + end_line;
    int full = rows_left + header_rows + end_line;
    OzmMdl drawing = nullptr;
    OzmMdlCurrentGet(&drawing);
    double row = tables::RowHeight(text_height, drawing_scale, drawing);
    if (pick_start) {
        CKRZ_Text::MessageDisplayKey(g_szMsgFile, g_szMsgPrefix, u"select_table_start %0s", label, nullptr);
        int mode = 0;
        for (;;) {
            int button = 0;
            double at[3] = {0, 0, 0};
            if (OzmMouseTrack(2, &button, at) != 0) {
                return OZM_TK_CONTINUE;
            }
            if (button == 4) {
                mode = mode == 0 ? 1 : 0;
                continue;
            }
            CKRZ_Dwgtable::SnapToSheetTables(
                at, g_Options.ARRANGE_TABLES / (drawing_scale > 0 ? drawing_scale : 1), width, full * row,
                mode);
            CKRZ_Dwgtable::DrawOutline(at, row, width, full, header_rows, end_line, 0, 0, 0);
            if (button == 1) {
                std::copy(at, at + 3, start);
                break;
            }
        }
    }
    int fit = full;
    if (!g_Options.ONE_PICK_PLACEMENT) {
        auto rows_to = [&](double y) { return static_cast<int>(std::floor((start[1] - y) / row + 1e-9)); };
        if (pick_end) {
            CKRZ_Text::MessageDisplayKey(g_szMsgFile, g_szMsgPrefix, u"select_table_end", nullptr, nullptr);
            for (;;) {
                int button = 0;
                double at[3] = {0, 0, 0};
                if (OzmMouseTrack(2, &button, at) != 0) {
                    return OZM_TK_CONTINUE;
                }
                if (button != 1) {
                    continue;
                }
                std::copy(at, at + 3, end);
                fit = at[1] > start[1] ? full : std::clamp(rows_to(at[1]), smallest, full);
                break;
            }
        } else if (end[1] < start[1]) {
            fit = std::min(rows_to(end[1]), full);
        }
    }
    if (fit < smallest) {
        return OZM_TK_CONTINUE;
    }
    *rows_fit = fit - header_rows - end_line;
    return 0;
}
