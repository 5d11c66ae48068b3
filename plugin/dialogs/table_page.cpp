#include "plugin/dialogs/table_page.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

int COutputTablePage::GetRowCount() const {
    return m_pTable->GetRowCount();
}

int COutputTablePage::GetColumnCount() const {
    return m_pTable->GetColumnCount();
}

std::u16string COutputTablePage::GetRowName(int row) const {
    char name[KRZ_NAME_SIZE];
    return btk::u16::widen(m_pTable->GetRowName(row, name));
}

std::u16string COutputTablePage::GetCellText(int row, int column) const {
    char16_t text[256];
    return m_pTable->GetCellText(row, column, text);
}

void COutputTablePage::DeleteRow(int row) {
    m_pTable->DeleteRow(row);
}
