// New drawing tables: a description made into a table on the current sheet with the next id, its
// columns' justification in the dump, and descriptions the host refuses.
#include "host/dump.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace kormo;

Model& drawing(const std::string& name) {
    auto made = std::make_unique<Model>();
    made->kind = ModelKind::drawing;
    made->name = name;
    made->sheets = {{2, 1}};
    Table existing;
    existing.id = 4;
    made->tables.push_back(existing);
    return session().models.add(std::move(made));
}

TEST(TableCreate, DescriptionBecomesATable) {
    Model& d = drawing("CREATE_DRW");
    OzmDwgtabledata data = nullptr;
    ASSERT_EQ(api::OzmDwgtabledataAlloc_v(1, &data), 0);
    const double widths[] = {4, 8};
    const int justify[] = {1, 2};
    const double heights[] = {1, 1, 1};
    const double origin[] = {20, 30};
    ASSERT_EQ(api::OzmDwgtabledataSizetypeSet_v(1, data, 0), 0);
    ASSERT_EQ(api::OzmDwgtabledataColumnsSet_v(1, data, 2, widths, justify), 0);
    ASSERT_EQ(api::OzmDwgtabledataRowsSet_v(1, data, 3, heights), 0);
    ASSERT_EQ(api::OzmDwgtabledataOriginSet_v(1, data, origin), 0);
    OzmDwgtable table{};
    ASSERT_EQ(api::OzmDrawingTableCreate_v(1, handle_of(&d), data, 0, &table), 0);
    EXPECT_EQ(table.id, 5);
    EXPECT_EQ(table.type, OZM_TYPE_DRAWING_TABLE);
    int rows = 0;
    ASSERT_EQ(api::OzmDwgtableRowsCount_v(1, &table, &rows), 0);
    EXPECT_EQ(rows, 3);
    std::vector<std::string> lines = dump_lines(session());
    for (const std::string& expected :
         {std::string("model CREATE_DRW table 5 sheet=2 origin=(20 30) rows=3 columns=2"),
          std::string("model CREATE_DRW table 5 justify=1,2")}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    EXPECT_EQ(api::OzmDwgtabledataFree_v(1, data), 0);
    EXPECT_EQ(api::OzmDwgtabledataFree_v(1, data), OZM_TK_BAD_INPUTS);
}

TEST(TableCreate, RefusedDescriptions) {
    Model& d = drawing("REFUSE_DRW");
    OzmDwgtabledata data = nullptr;
    ASSERT_EQ(api::OzmDwgtabledataAlloc_v(1, &data), 0);
    const double widths[] = {4, 0};
    const int justify[] = {0, 3};
    const double heights[] = {-1};
    const double origin[] = {0, 0};
    OzmDwgtable table{};
    struct Case {
        const char* what;
        int status;
    };
    const Case cases[] = {
        {"no columns yet", api::OzmDrawingTableCreate_v(1, handle_of(&d), data, 0, &table)},
        {"zero width", api::OzmDwgtabledataColumnsSet_v(1, data, 2, widths, justify)},
        {"bad justification", api::OzmDwgtabledataColumnsSet_v(1, data, 1, widths, justify + 1)},
        {"negative height", api::OzmDwgtabledataRowsSet_v(1, data, 1, heights)},
        {"size in drawing units", api::OzmDwgtabledataSizetypeSet_v(1, data, 1)},
    };
    const int expected[] = {OZM_TK_BAD_INPUTS, OZM_TK_BAD_INPUTS, OZM_TK_BAD_INPUTS, OZM_TK_BAD_INPUTS,
                            OZM_TK_NOT_IMPLEMENTED};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].status, expected[i]) << cases[i].what;
    }
    ASSERT_EQ(api::OzmDwgtabledataColumnsSet_v(1, data, 1, widths, justify), 0);
    const double one[] = {1};
    ASSERT_EQ(api::OzmDwgtabledataRowsSet_v(1, data, 1, one), 0);
    EXPECT_EQ(api::OzmDrawingTableCreate_v(1, handle_of(&d), data, 0, &table),
              OZM_TK_BAD_INPUTS); // no origin
    ASSERT_EQ(api::OzmDwgtabledataOriginSet_v(1, data, origin), 0);
    auto part = std::make_unique<Model>();
    part->name = "REFUSE_PRT";
    Model& solid = session().models.add(std::move(part));
    EXPECT_EQ(api::OzmDrawingTableCreate_v(1, handle_of(&solid), data, 0, &table), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(d.tables.size(), 1u);
    api::OzmDwgtabledataFree_v(1, data);
}

} // namespace
