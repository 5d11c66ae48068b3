/*
 * Passes the page operations on to the CKRZ_UITable it was given, holding no rows or cells of its
 * own. Names and texts are returned as strings copied out of local buffers, so they outlive the
 * call.
 */
#include "plugin/dialogs/table_page.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/dialogs/output_rows.h"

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

// The host inserts by name, so the row index is turned into a name first, and the new row's index
// is looked up afterwards for the image. Returns that index, or the host's nonzero status if the
// insertion fails.
int COutputTablePage::InsertRowAfter(int row, const std::string& name, const char* image) {
    char after[KRZ_NAME_SIZE];
    m_pTable->GetRowName(row, after);
    if (int status = output_rows::insert_row(m_pTable->m_DialogName.GetUtf8(), m_pTable->m_Name.GetUtf8(),
                                             after, name, false)) {
        return status;
    }
    const int index = m_pTable->GetRowIndex(name.c_str());
    m_pTable->SetCellImage(index, image);
    return index;
}

int COutputTablePage::SetCellText(int row, int column, const std::u16string& text) {
    return m_pTable->SetCellText(row, column, text.c_str(), false);
}

int COutputTablePage::SetRowImage(int row, const char* image) {
    return m_pTable->SetCellImage(row, image);
}
