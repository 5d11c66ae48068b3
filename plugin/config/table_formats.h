// The table-format records: which hole types go into a hole table and the
// table's columns with width, cell pattern, sort order, justification and
// font size.
#pragma once

#include "platform/mfc/carray.h"

#include <string>

struct STabColumn {
    STabColumn() { Init(); }

    void Init();
    void Copy(const STabColumn& other);

    char16_t szName[32];
    char16_t szWidth[32];
    char16_t szFormat[81];
    char16_t szSortOrder[32];
    char16_t szJustification[32];
    char16_t szFontSize[32];
};

struct STabColumnList {
    STabColumnList() = default;

    void Copy(const STabColumnList& other);

    int iTypeCount = 0;
    int iColumnCount = 0;
    char16_t szTitle[256] = {};
    CArray<std::u16string> TypeNames;
    CArray<STabColumn> Columns;
};
