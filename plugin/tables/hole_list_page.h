// CHoleListPage: one hole-list page of a chart run as the table operations read it: one row per hole
// (the row's name is the hole's index in the run's hole list; a name beginning with "x" or holding
// "STAVOLEN" is no hole) and one column per table-format column after the row's own column 0. The
// output dialog's table component stands behind it.
#pragma once

#include <string>

class CHoleListPage {
public:
    virtual ~CHoleListPage() = default;

    virtual int GetRowCount() const = 0;
    virtual int GetColumnCount() const = 0;
    virtual std::u16string GetRowName(int row) const = 0;
    virtual std::u16string GetCellText(int row, int column) const = 0;
    // The row goes from the page; later rows move up.
    virtual void DeleteRow(int row) = 0;
    // A row of that name with the image in its column 0 right after the row; its index, or -9 for a
    // page that takes no rows.
    virtual int InsertRowAfter(int row, const std::string& name, const char* image);
    virtual int SetCellText(int row, int column, const std::u16string& text);
    virtual int SetRowImage(int row, const char* image);

    // The hole's index for a row that is a hole, else -1.
    int HoleIndex(int row) const;
};
