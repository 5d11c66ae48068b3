// CKRZ_UITable wraps a table component of a host dialog: rows and columns by name or index, rows and
// columns inserted from ";"-lists, cell labels, images and components, row colours, column widths
// from their texts, the selection, and rows sorted by one column's texts (the same column again
// reverses the order). The rows and columns live in the host; the wrapper keeps no copy of them.
#pragma once

#include "plugin/ui/container.h"

class CKRZ_UITable : public CKRZ_UIComponentContainer, public CKRZ_UITempComponent {
public:
    CKRZ_UITable();

    // With the sort flag set, a column selection sorts the rows by that column.
    void OnAction(CKRZ_TKUIComponent* source, int kind) override;
    void DeleteChildren() override;

    // -1 when the host gives no names (labels for the columns).
    int GetRowCount();
    int GetColumnCount();
    // The name at the index in a buffer of KRZ_NAME_SIZE bytes; empty outside the rows or columns.
    char* GetRowName(int index, char* name);
    char* GetColumnName(int index, char* name);
    // 0, or -4 with index -1 when no row has that name (any ASCII letter case).
    int GetRowIndex(const char* row, int* index);
    int GetRowIndex(const char* row);

    // The columns go after the last column this wrapper inserted, or first.
    void InsertColumns(const char16_t* list);
    // The index of the last inserted row; the first insert of a wrapper goes to the end.
    int InsertRow(const char16_t* list, const char* after);
    int InsertRow(const char16_t* list, int after_index);
    int InsertRow(const char16_t* list);
    int DeleteRow(const char* row);
    int DeleteRow(int index);
    void DeleteAllRows();
    // Deletes the row, column and cell wrappers of the table and starts an empty list.
    void DeleteCellComponents();

    // The cell's label in a buffer of 256 units; empty when the host has none.
    char16_t* GetCellText(int row, int column, char16_t* text);
    // Also into the component the cell shows when asked.
    int SetCellText(int row, int column, const char16_t* text, bool also_component);
    // The image on a label in the row's first cell, copied from "lb_univ_input" when the cell has none.
    int SetCellImage(int row, const char* image);
    int SetRowBackground(const char* row, int color);
    int SetRowBackground(int row, int color);
    void SetColumnWidth(int column, int width);
    // Each column as wide as its label (x 1.5) or its longest cell label (x 0.75).
    void FitColumnWidths();
    // The cell that shows the component (any ASCII letter case), names in buffers of 256 bytes.
    int GetCellComponentName(const char* component, char* row, char* column);
    int GetCellComponentName(const char* component, char* row);
    // -26 unless exactly one column is selected.
    int GetSelectedColumnName(char* name);
    // The rows of the selected cells, each once, in new[] buffers of 256 bytes the caller deletes.
    int GetSelectedRowNames(int* count, char*** rows);
    // The row of the one selected cell; -1 unless exactly one cell is selected.
    int GetSelectedRowIndex();
    int SelectRow(const char* row);
    // The rows in the columns selected now (the first column when nothing is).
    int SelectRows(int count, char** rows);
    void SortRows(const char* column);
    void SortRowsByColumnIndex(int column);
    void SortBySelectedColumn();

    int EnableAutohighlight();
    void SetColumnLabel(const char* column, const char16_t* label);
    int SetSelectionPolicy();

    CKRZ_Value m_LastRow;
    CKRZ_Value m_LastColumn;
    bool m_bSortOnColumnSelect = false;
    CKRZ_Value m_SortColumn;
    bool m_bDescending = false;

private:
    std::vector<std::string> Names(KRZ_NamesGetCall call, int* status);
    std::vector<std::string> RowNames(int* status = nullptr);
    std::vector<std::string> ColumnNames(int* status = nullptr);
    // The cell's label; false when the host has none.
    bool CellLabel(const std::string& row, const std::string& column, std::u16string& label);
    // The component shown in the cell; false when the query fails.
    bool CellComponent(const std::string& row, const std::string& column, std::string& component);
};
