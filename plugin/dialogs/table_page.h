// COutputTablePage: a table of the output dialog (the main table or a table's page) as the table
// operations read a hole-list page. The rows and cells stay in the host table.
#pragma once

#include "plugin/tables/hole_list_page.h"
#include "plugin/ui/table.h"

class COutputTablePage : public CHoleListPage {
public:
    explicit COutputTablePage(CKRZ_UITable* table) : m_pTable(table) {}

    int GetRowCount() const override;
    int GetColumnCount() const override;
    std::u16string GetRowName(int row) const override;
    std::u16string GetCellText(int row, int column) const override;
    void DeleteRow(int row) override;
    int InsertRowAfter(int row, const std::string& name, const char* image) override;
    int SetCellText(int row, int column, const std::u16string& text) override;
    int SetRowImage(int row, const char* image) override;

private:
    CKRZ_UITable* m_pTable;
};
