// Tables placed from table files (both directions of growth, files refused), rows added and deleted
// with their cells moving along, the table deleted again, and tables shown only while every sheet they
// stand on is a sheet of their drawing.
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace kormo;

TEST(TablePlacement, FilesPlaceTablesThatGrowDownOrUp) {
    auto made = std::make_unique<Model>();
    made->kind = ModelKind::drawing;
    made->name = "PLACE_DRW";
    Model& d = session().models.add(std::move(made));
    std::ofstream("down.tbl")
        << R"({"columns": [10, 20], "rows": [8, 8], "cells": [{"row": 2, "column": 1, "text": "X"}]})";
    std::ofstream("up.tbl") << R"({"columns": [10], "rows": [8, 8, 8], "grows": "up"})";
    std::ofstream("bad.tbl") << R"({"columns": [10], "rows": [8], "colour": 3})";
    struct Case {
        const char16_t* file;
        int status;
        double y0, y1;
    };
    const Case cases[] = {
        {u"down.tbl", 0, 84, 100},
        {u"up.tbl", 0, 100, 124},
        {u"bad.tbl", OZM_TK_CANT_OPEN, 0, 0},
        {u"missing.tbl", OZM_TK_CANT_OPEN, 0, 0},
    };
    for (const Case& c : cases) {
        double position[2] = {50, 100};
        OzmDwgtable table{};
        ASSERT_EQ(
            api::OzmDwgtableRetrieve_v(1, handle_of(&d), u"T", c.file, 0, position, nullptr, nullptr, &table),
            c.status);
        if (c.status != 0) {
            continue;
        }
        OzmDwgtableInfo info{};
        ASSERT_EQ(api::OzmDwgtableInfoGet_v(1, &table, 0, &info), 0);
        EXPECT_EQ(info.outline[0][1], c.y0);
        EXPECT_EQ(info.outline[1][1], c.y1);
        EXPECT_EQ(api::OzmDwgtableInfoGet_v(1, &table, 1, &info), OZM_TK_E_NOT_FOUND);
    }
    ASSERT_EQ(d.tables.size(), 2u);
}

TEST(TablePlacement, RowsMoveTheirCellsAndTheTableCanGoAgain) {
    auto made = std::make_unique<Model>();
    made->kind = ModelKind::drawing;
    made->name = "ROWS_DRW";
    Table t;
    t.id = 4;
    t.widths = {10};
    t.heights = {5, 5};
    t.cells[{1, 1}].lines = {u"first"};
    t.cells[{2, 1}].lines = {u"second"};
    made->tables.push_back(t);
    Model& d = session().models.add(std::move(made));
    OzmDwgtable table{OZM_TYPE_DRAWING_TABLE, 4, handle_of(&d)};
    ASSERT_EQ(api::OzmDwgtableRowAdd_v(1, &table, 0, 0, 1), 0);
    int rows = 0;
    api::OzmDwgtableRowsCount_v(1, &table, &rows);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(d.tables[0].cells.at({2, 1}).lines[0], u"first");
    ASSERT_EQ(api::OzmDwgtableRowDelete_v(1, &table, 2, 0), 0);
    EXPECT_EQ(d.tables[0].cells.at({2, 1}).lines[0], u"second");
    EXPECT_EQ(d.tables[0].cells.count({3, 1}), 0u);
    EXPECT_EQ(api::OzmDwgtableRowDelete_v(1, &table, 3, 0), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(api::OzmDwgtableDelete_v(1, &table, 1), 0);
    EXPECT_TRUE(d.tables.empty());
}

TEST(TablePlacement, TablesShowOnlyOnSheetsOfTheirDrawing) {
    auto made = std::make_unique<Model>();
    made->kind = ModelKind::drawing;
    made->name = "SHOW_DRW";
    made->sheets = {{1, 1}, {2, 1}};
    auto table_on = [&](int id, int sheet, std::initializer_list<int> segment_sheets) {
        Table t;
        t.id = id;
        t.sheet = sheet;
        for (int s : segment_sheets) {
            t.segments.push_back({s, {0, 0}, 1, 1});
        }
        made->tables.push_back(t);
    };
    table_on(1, 1, {});
    table_on(2, 3, {});
    table_on(3, 1, {1, 2});
    table_on(4, 1, {2, 3});
    Model& d = session().models.add(std::move(made));
    auto part = std::make_unique<Model>();
    part->kind = ModelKind::part;
    part->name = "SHOW_PRT";
    Model& p = session().models.add(std::move(part));
    struct Case {
        int type, id;
        Model* owner;
        int status;
    };
    const Case cases[] = {
        {OZM_TYPE_DRAWING_TABLE, 1, &d, 0},
        {OZM_TYPE_DRAWING_TABLE, 2, &d, OZM_TK_E_NOT_FOUND},
        {OZM_TYPE_DRAWING_TABLE, 3, &d, 0},
        {OZM_TYPE_DRAWING_TABLE, 4, &d, OZM_TK_E_NOT_FOUND},
        {OZM_TYPE_DRAWING_TABLE, 9, &d, OZM_TK_E_NOT_FOUND},
        {OZM_TYPE_DETAIL_NOTE, 1, &d, OZM_TK_BAD_INPUTS},
        {OZM_TYPE_DRAWING_TABLE, 1, &p, OZM_TK_BAD_INPUTS},
    };
    for (const Case& c : cases) {
        OzmDwgtable table{c.type, c.id, handle_of(c.owner)};
        EXPECT_EQ(api::OzmDwgtableDisplay_v(1, &table), c.status) << "table " << c.id;
    }
    EXPECT_EQ(api::OzmDwgtableDisplay_v(1, nullptr), OZM_TK_BAD_INPUTS);
}

} // namespace
