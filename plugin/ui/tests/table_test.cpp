// The table wrapper against kormo: columns and rows inserted from ";"-lists, names and indexes, cell
// texts, images and components, colours and widths, the selection, the row, column and cell
// elements, and rows sorted by a column's texts in natural order.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/ui/simple.h"
#include "plugin/ui/table.h"
#include "plugin/ui/tests/ui_parts.h"

namespace ui_parts {
namespace {

class Table : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        table = find<CKRZ_UITable>(u"holes");
        ASSERT_NE(table, nullptr);
    }
    // Columns NR, TYPE, X and rows r1, r2, r3.
    void Fill() {
        table->InsertColumns(u"NR;TYPE;X");
        table->InsertRow(u"r1;r2;r3", nullptr);
    }
    void SetCell(const char* row, const char* column, const char16_t* label) {
        ASSERT_EQ(kormo::api::OzmUITableCellLabelSet_v(app_id, dialog_name, "holes", row, column, label), 0);
    }
    static std::vector<std::string> rows() {
        std::vector<std::string> names;
        for (const kormo::ui::Row& r : host("holes")->rows) {
            names.push_back(r.name);
        }
        return names;
    }
    static std::string cell(const char* row, const char* column) {
        kormo::ui::Row* r = host("holes")->row(row);
        auto it = r ? r->cells.find(column) : decltype(r->cells.end()){};
        return r && it != r->cells.end() ? btk::u16::to_utf8(it->second.label) + "|" + it->second.component
                                         : "";
    }

    CKRZ_UITable* table = nullptr;
};

TEST_F(Table, ColumnsAndRowsFromLists) {
    table->InsertColumns(u"NR;TYPE");
    table->InsertColumns(u"X;;Y"); // after the last column this wrapper inserted
    EXPECT_EQ(host("holes")->columns, (std::vector<std::string>{"NR", "TYPE", "X", "Y"}));
    EXPECT_EQ(host("holes")->column_labels, (std::vector<std::u16string>{u"NR", u"TYPE", u"X", u"Y"}));
    EXPECT_EQ(table->GetColumnCount(), 4);

    // Rows that were there before the wrapper's first insert: the placeholder puts the new ones last.
    char* before[] = {const_cast<char*>("a"), const_cast<char*>("b")};
    ASSERT_EQ(kormo::api::OzmUITableRowsInsert_v(app_id, dialog_name, "holes", nullptr, 2, before), 0);
    EXPECT_EQ(table->InsertRow(u"r1;r2"), 3);
    EXPECT_TRUE(table->m_LastRow.Equals(u"r2"));
    EXPECT_EQ(table->InsertRow(u"top"), 0); // now without a row to follow: first
    EXPECT_EQ(table->InsertRow(u"mid", 1), 2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"top", "a", "mid", "b", "r1", "r2"}));
    EXPECT_TRUE(table->m_LastRow.Equals(u"r2"));
    EXPECT_EQ(table->GetRowCount(), 6);

    struct Case {
        int index;
        const char* row;
        const char* column;
    };
    const Case cases[] = {{0, "top", "NR"}, {3, "b", "Y"}, {6, "", ""}, {-1, "", ""}};
    for (const Case& c : cases) {
        char name[KRZ_NAME_SIZE];
        EXPECT_STREQ(table->GetRowName(c.index, name), c.row) << c.index;
        EXPECT_STREQ(table->GetColumnName(c.index, name), c.column) << c.index;
    }
    int index = 0;
    EXPECT_EQ(table->GetRowIndex("MID", &index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(table->GetRowIndex("gone", &index), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(index, -1);

    EXPECT_EQ(table->DeleteRow("a"), 0);
    EXPECT_EQ(table->DeleteRow(0), 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"mid", "b", "r1", "r2"}));
    table->DeleteAllRows();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(table->m_LastRow.Equals(u"r2")); // never back to the placeholder
    EXPECT_EQ(table->GetRowCount(), 0);
}

TEST_F(Table, CellTextsImagesComponentsColoursAndWidths) {
    Fill();
    char16_t text[256];
    ASSERT_EQ(table->SetCellText(1, 2, u"12.5", false), 0);
    EXPECT_EQ(std::u16string(table->GetCellText(1, 2, text)), u"12.5");
    EXPECT_EQ(std::u16string(table->GetCellText(5, 2, text)), u"");

    // A cell's component takes the text too when asked.
    ASSERT_EQ(
        kormo::api::OzmUITableCellComponentNameSet_v(app_id, dialog_name, "holes", "r1", "TYPE", "name"), 0);
    ASSERT_EQ(table->SetCellText(0, 1, u"M8", true), 0);
    EXPECT_EQ(host("name")->value, u"M8");
    EXPECT_EQ(cell("r1", "TYPE"), "M8|name");

    // The image label is copied into the row's first cell once, then reused.
    for (const char* image : {"tvq_images/ok.png", "tvq_images/error.png"}) {
        ASSERT_EQ(table->SetCellImage(2, image), 0) << image;
        ASSERT_NE(host("r3NR_pic"), nullptr) << image;
        EXPECT_EQ(host("r3NR_pic")->image, image);
        EXPECT_EQ(cell("r3", "NR"), "|r3NR_pic");
    }
    char row[256], column[256];
    ASSERT_EQ(table->GetCellComponentName("R3nr_PIC", row, column), 0);
    EXPECT_STREQ(row, "r3");
    EXPECT_STREQ(column, "NR");
    EXPECT_EQ(table->GetCellComponentName("kind", row), OZM_TK_E_NOT_FOUND);

    ASSERT_EQ(table->SetRowBackground(1, 16777216 + 255), 0);
    for (const char* c : {"NR", "TYPE", "X"}) {
        EXPECT_EQ(host("holes")->row("r2")->cells[c].color, 16777216 + 255) << c;
    }
    EXPECT_EQ(host("holes")->row("r1")->cells["NR"].color, -1);

    // Width: the label's length x 1.5 or the longest cell's x 0.75, truncated.
    SetCell("r1", "NR", u"abcdefghijk"); // 11 x 0.75 = 8.25
    SetCell("r2", "X", u"ab");           // below the label's 1 x 1.5
    table->FitColumnWidths();
    EXPECT_EQ(host("holes")->widths, (std::map<std::string, int>{{"NR", 8}, {"TYPE", 6}, {"X", 1}}));
    table->SetColumnWidth(2, 30);
    table->SetColumnWidth(3, 40); // no such column
    EXPECT_EQ(host("holes")->widths.at("X"), 30);
    EXPECT_EQ(host("holes")->widths.size(), 3u);
}

TEST_F(Table, Selections) {
    table->InsertColumns(u"c1;c2;c3;c4;c5");
    table->InsertRow(u"r1;r2;r3;r4", nullptr);
    // The cells are chosen as the plug-in chooses them: the choice is the toolkit's table's.
    auto select = [](std::vector<std::string> pairs) {
        std::vector<char*> names;
        for (std::string& n : pairs) {
            names.push_back(n.data());
        }
        ASSERT_EQ(kormo::api::OzmUITableSelectednamesSet_v(app_id, dialog_name, "holes", static_cast<int>(names.size()),
                                                           names.data()),
                  0);
    };

    select({"r1", "c1", "r1", "c2", "r2", "c1"});
    int count = 0;
    char** names = nullptr;
    ASSERT_EQ(table->GetSelectedRowNames(&count, &names), 0);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "r1");
    EXPECT_STREQ(names[1], "r2");
    for (int i = 0; i < count; ++i) {
        delete[] names[i];
    }
    delete[] names;
    EXPECT_EQ(table->GetSelectedRowIndex(), -1); // three cells

    struct Case {
        std::vector<std::string> before;
        std::vector<const char*> rows;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{"r1", "c2", "r1", "c5"}, {"r3", "r4"}, {"r3", "c2", "r3", "c5", "r4", "c2", "r4", "c5"}},
        {{}, {"r2"}, {"r2", "c1"}},
        {{"r1", "c3"}, {}, {}},
    };
    for (const Case& c : cases) {
        select(c.before);
        std::vector<char*> given;
        for (const char* r : c.rows) {
            given.push_back(const_cast<char*>(r));
        }
        ASSERT_EQ(table->SelectRows(int(given.size()), given.data()), 0);
        EXPECT_EQ(host("holes")->selected, c.after);
        EXPECT_TRUE(host("holes")->autohighlight);
    }
    ASSERT_EQ(table->SelectRow("r4"), 0);
    EXPECT_EQ(host("holes")->selected, (std::vector<std::string>{"r4", "c1"}));
    EXPECT_EQ(table->GetSelectedRowIndex(), 3);
    char row[KRZ_NAME_SIZE];
    EXPECT_EQ(table->GetSelectedNames(row, KRZ_TYPE_TABLE), 0);
    EXPECT_STREQ(row, "r4");

    select({});
    EXPECT_EQ(table->GetSelectedRowNames(&count, &names), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(count, 0);
    char column[KRZ_NAME_SIZE];
    EXPECT_EQ(table->GetSelectedColumnName(column), OZM_TK_NOT_VALID);
    host("holes")->selected_columns = {"c4"};
    ASSERT_EQ(table->GetSelectedColumnName(column), 0);
    EXPECT_STREQ(column, "c4");

    ASSERT_EQ(table->SetSelectionPolicy(), 0);
    EXPECT_EQ(host("holes")->policy, 4);
    table->SetColumnLabel("c1", u"First");
    EXPECT_EQ(host("holes")->column_labels[0], u"First");
}

TEST_F(Table, SortsRowsNaturallyAndTogglesTheDirection) {
    Fill();
    const char* rows_of[] = {"r1", "r2", "r3"};
    const char16_t* types[] = {u"Row9", u"row10", u"Row2"};
    const char16_t* numbers[] = {u"1", u"2", u"1"};
    for (int i = 0; i < 3; ++i) {
        SetCell(rows_of[i], "TYPE", types[i]);
        SetCell(rows_of[i], "NR", numbers[i]);
    }
    // The component in r1's X cell moves with its row.
    ASSERT_EQ(kormo::api::OzmUITableCellComponentNameSet_v(app_id, dialog_name, "holes", "r1", "X", "name"),
              0);

    struct Case {
        const char* column;
        std::vector<std::string> order;
        bool descending;
    };
    const Case cases[] = {
        {"TYPE", {"r3", "r1", "r2"}, false}, // Row2, Row9, row10
        {"TYPE", {"r2", "r1", "r3"}, true},
        {"NR", {"r1", "r3", "r2"}, false}, // another column starts ascending; equal keys keep their order
        {"NR", {"r2", "r1", "r3"}, true},
    };
    for (const Case& c : cases) {
        table->SortRows(c.column);
        EXPECT_EQ(rows(), c.order) << c.column;
        EXPECT_EQ(table->m_bDescending, c.descending) << c.column;
        EXPECT_EQ(cell("r1", "TYPE"), "Row9|") << c.column;
        EXPECT_EQ(cell("r1", "X"), "|name") << c.column;
        EXPECT_EQ(cell("r2", "X"), "|") << c.column;
        EXPECT_EQ(cell("r3", "NR"), "1|") << c.column;
    }
    EXPECT_TRUE(table->m_SortColumn.Equals(u"NR"));

    // With the flag set, selecting a column sorts before the dialog hears of it.
    table->m_bSortOnColumnSelect = true;
    host("holes")->selected_columns = {"TYPE"};
    dialog->log.clear();
    ASSERT_TRUE(fire("holes", "columnselect"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"r3", "r1", "r2"}));
    EXPECT_EQ(dialog->log, (Log{{"holes", KRZ_EVENT_COLUMN_SELECT}}));
    table->m_bSortOnColumnSelect = false;
    table->SortBySelectedColumn();
    EXPECT_EQ(rows(), (std::vector<std::string>{"r3", "r1", "r2"}));
}

TEST_F(Table, RowColumnAndCellElements) {
    Fill();
    SetCell("r2", "X", u"12.5");
    ASSERT_EQ(kormo::api::OzmUITableRowLabelSet_v(app_id, dialog_name, "holes", "r2", u"Second"), 0);
    table->ReadTableColumns();
    table->ReadTableRows();
    ASSERT_EQ(table->m_Elements.GetCount(), 6);
    struct Case {
        const char* name;
        int mode;
        const char16_t* label;
    };
    const Case cases[] = {{"NR", KRZ_LIST_COLUMN, u"NR"}, {"X", KRZ_LIST_COLUMN, u"X"},
                          {"r1", KRZ_LIST_ROW, u"r1"},    {"r2", KRZ_LIST_ROW, u"Second"},
                          {"r3", KRZ_LIST_ROW, u"r3"},    {"TYPE", KRZ_LIST_COLUMN, u"TYPE"}};
    for (const Case& c : cases) {
        CKRZ_TKUIComponent* found = nullptr;
        for (int i = 0; i < table->m_Elements.GetCount(); ++i) {
            if (table->m_Elements.GetAt(i)->m_Name.EqualsUtf8(c.name)) {
                found = table->m_Elements.GetAt(i);
            }
        }
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->m_iListMode, c.mode) << c.name;
        EXPECT_EQ(std::u16string(found->m_Text.GetWide()), c.label) << c.name;
        EXPECT_TRUE(found->m_ParentName.Equals(u"holes")) << c.name;
        EXPECT_EQ(found->m_pParent, table) << c.name;
    }
    EXPECT_EQ(table->FindComponent("X", "r2"), nullptr); // no cells yet

    CKRZ_TKUIComponent* row = table->m_Elements.GetAt(4); // r2
    row->BuildRowCells();
    ASSERT_EQ(row->m_Elements.GetCount(), 3);
    // The search looks at cell elements and their lists only: the table's list holds
    // rows and columns, so their cells are found through the row or the column.
    EXPECT_EQ(table->FindComponent("x", "R2"), nullptr);
    CKRZ_TKUIComponent* cell = nullptr;
    for (int i = 0; i < row->m_Elements.GetCount(); ++i) {
        CKRZ_TKUIComponent* e = row->m_Elements.GetAt(i);
        if (e->m_ColumnName.CompareUtf8("x") == 0 && e->m_RowName.CompareUtf8("R2") == 0) {
            cell = e;
        }
    }
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(dynamic_cast<CKRZ_UITableCell*>(cell), nullptr);
    EXPECT_EQ(cell->m_iListMode, KRZ_LIST_ROW_CELL);
    EXPECT_TRUE(cell->m_Name.Equals(u"X;r2"));
    EXPECT_EQ(std::u16string(cell->m_Text.GetWide()), u"12.5");
    ASSERT_EQ(cell->SetText(u"13"), 0);
    EXPECT_EQ(Table::cell("r2", "X"), "13|");

    CKRZ_TKUIComponent* column = table->m_Elements.GetAt(0); // NR
    column->BuildColumnCells();
    ASSERT_EQ(column->m_Elements.GetCount(), 3);
    EXPECT_EQ(column->m_Elements.GetAt(2)->m_iListMode, KRZ_LIST_CELL);
    EXPECT_TRUE(column->m_Elements.GetAt(2)->m_Name.Equals(u"NR;r3"));
    EXPECT_EQ(table->FindComponent("NR", "r3"), nullptr); // a column's cells are not searched

    // A cell wrapper that goes takes its cell's component out of the cell.
    ASSERT_EQ(kormo::api::OzmUITableCellComponentNameSet_v(app_id, dialog_name, "holes", "r2", "X", "name"),
              0);
    table->DeleteCellComponents();
    EXPECT_EQ(table->m_Elements.GetCount(), 0);
    EXPECT_EQ(Table::cell("r2", "X"), "13|");
    EXPECT_EQ(table->FindComponent("NR", "r3"), nullptr);
}

// Elements hold their names in wide buffers: a name of up to 31 characters stays whole however many
// UTF-8 bytes it takes, so its label is read and its cell is set under the host's own name.
TEST_F(Table, ElementNamesAreCutByCharactersNotBytes) {
    std::string column, row = "Zeile";
    for (int i = 0; i < 20; ++i) {
        column += "\xC3\x98"; // 20 characters, 40 bytes
    }
    for (int i = 0; i < 13; ++i) {
        row += "\xC3\xA4"; // 18 characters, 31 bytes
    }
    char* columns[] = {column.data()};
    char* rows[] = {row.data()};
    ASSERT_EQ(OzmUITableColumnsInsert(dialog_name, "holes", nullptr, 1, columns), 0);
    ASSERT_EQ(OzmUITableRowsInsert(dialog_name, "holes", nullptr, 1, rows), 0);
    ASSERT_EQ(OzmUITableColumnLabelSet(dialog_name, "holes", column.c_str(), u"Durchmesser"), 0);
    SetCell(row.c_str(), column.c_str(), u"8.5");

    table->ReadTableColumns();
    table->ReadTableRows();
    ASSERT_EQ(table->m_Elements.GetCount(), 2);
    CKRZ_TKUIComponent* column_element = table->m_Elements.GetAt(0);
    CKRZ_TKUIComponent* row_element = table->m_Elements.GetAt(1);
    EXPECT_TRUE(column_element->m_Name.EqualsUtf8(column.c_str()));
    EXPECT_EQ(std::u16string(column_element->GetLabel()), u"Durchmesser");
    EXPECT_TRUE(row_element->m_Name.EqualsUtf8(row.c_str()));

    row_element->BuildRowCells();
    ASSERT_EQ(row_element->m_Elements.GetCount(), 1);
    CKRZ_TKUIComponent* cell = row_element->m_Elements.GetAt(0);
    EXPECT_TRUE(cell->m_Name.EqualsUtf8((column + ";" + row).c_str()));
    EXPECT_EQ(std::u16string(cell->m_Text.GetWide()), u"8.5");
    ASSERT_EQ(cell->SetText(u"9"), 0);
    EXPECT_EQ(Table::cell(row.c_str(), column.c_str()), "9|");
}

// Inserted rows and columns keep names of up to 31 characters whole, however many bytes they take;
// a longer one loses its characters after the 31st.
TEST_F(Table, InsertedNamesAreCutByCharactersNotBytes) {
    std::u16string wide(20, u'\u00D8'); // 20 characters, 40 bytes in UTF-8
    std::u16string longer(40, u'\u00E4');
    table->InsertColumns((wide + u";" + longer).c_str());
    table->InsertRow(wide.c_str(), nullptr);
    const auto names = [](int (*get)(const char*, const char*, int*, char***)) {
        int count = 0;
        char** held = nullptr;
        std::vector<std::string> out;
        if (get(dialog_name, "holes", &count, &held) == 0) {
            out.assign(held, held + count);
            OzmStringarrayFree(held, count);
        }
        return out;
    };
    EXPECT_EQ(names(OzmUITableColumnnamesGet),
              (std::vector<std::string>{btk::u16::to_utf8(wide), btk::u16::to_utf8(longer.substr(0, 31))}));
    EXPECT_EQ(names(OzmUITableRownamesGet), (std::vector<std::string>{btk::u16::to_utf8(wide)}));
}

// FindComponent looks among the cell elements of the list, then depth first in the cell elements'
// own lists, and never in the list of an element that is no cell.
TEST_F(Table, FindComponentSearchesCellElementsAndTheirListsOnly) {
    auto element = [](int mode, const char* column, const char* row) {
        CKRZ_TKUIComponent* e = mode == KRZ_LIST_ROW ? new CKRZ_TKUIComponent : new CKRZ_UITableCell;
        e->m_iListMode = mode;
        e->m_ColumnName.SetUtf8(column);
        e->m_RowName.SetUtf8(row);
        return e;
    };
    CKRZ_UILayout holder;
    CKRZ_TKUIComponent* row = element(KRZ_LIST_ROW, "", "r1");
    row->m_Elements.Append(element(KRZ_LIST_ROW_CELL, "A", "r1"));
    CKRZ_TKUIComponent* outer = element(KRZ_LIST_CELL, "B", "r1");
    CKRZ_TKUIComponent* inner = element(KRZ_LIST_ROW_CELL, "C", "r2");
    outer->m_Elements.Append(inner);
    CKRZ_TKUIComponent* second = element(KRZ_LIST_ROW_CELL, "b", "R1");
    for (CKRZ_TKUIComponent* e : {row, outer, second}) {
        holder.m_Elements.Append(e);
    }
    struct Case {
        const char* column;
        const char* row;
        CKRZ_TKUIComponent* found;
    };
    for (const Case& c : {Case{"b", "R1", outer}, Case{"c", "R2", inner}, Case{"A", "r1", nullptr},
                          Case{"D", "r1", nullptr}}) {
        EXPECT_EQ(holder.FindComponent(c.column, c.row), c.found) << c.column << " " << c.row;
    }
}

} // namespace
} // namespace ui_parts
