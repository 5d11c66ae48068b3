/*
 * Parses row names strictly as decimal hole indexes and supplies refusing defaults for the edits a
 * page may not support.
 */
#include "plugin/tables/hole_list_page.h"

#include "toolkit/api/ozm_types.h"

int CHoleListPage::HoleIndex(int row) const {
    std::u16string name = GetRowName(row);
    // An empty name must stop here, since the digit loop would let it through as hole 0.
    if (name.empty() || name[0] == u'x' || name.find(u"STAVOLEN") != std::u16string::npos) {
        return -1;
    }
    int index = 0;
    for (char16_t c : name) {
        if (c < u'0' || c > u'9') {
            return -1;
        }
        index = index * 10 + (c - u'0');
        // Checked after each digit, so the next multiplication cannot overflow int; 1000000 itself
        // still passes.
        if (index > 1000000) {
            return -1;
        }
    }
    return index;
}

int CHoleListPage::InsertRowAfter(int, const std::string&, const char*) {
    return OZM_TK_NOT_IMPLEMENTED;
}

int CHoleListPage::SetCellText(int, int, const std::u16string&) {
    return OZM_TK_NOT_IMPLEMENTED;
}

int CHoleListPage::SetRowImage(int, const char*) {
    return OZM_TK_NOT_IMPLEMENTED;
}
