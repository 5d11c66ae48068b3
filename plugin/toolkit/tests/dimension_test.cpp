// Dimension records from host answers kept in the test (tolerances, decimals, the texts around the
// value, tolerance labels, inactive features), the placement of a table that grows upward, and the
// note text that needs a line and a text.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/tests/fake_host.h"
#include "plugin/toolkit/dimension.h"
#include "plugin/toolkit/ozme_tables.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the fake host answers for its single dimension. The text is a row of numbered pieces,
// {index:content}, in which @D marks the place of the value. The lower tolerance is given as a
// positive amount.
struct FakeDimension {
    double value = 10, upper = 0.1, lower = 0.05;
    int decimals = 2;
    int decimals_status = 0;
    std::u16string text = u"{0:\u2300}{1:@D}{2: H7}";
    int has_label = 1;
    std::u16string table = u"H";
    int column = 7;
};
// The host functions below are plain function pointers without a context argument, so the tests
// steer them through these globals. SetUp puts both back to their defaults.
FakeDimension dim;
int feature_status = 0;

int status_get(int, const OzmModelitem*, int* status) {
    *status = feature_status;
    return 0;
}
// Reports one dimension with id 40, owned by the feature's model, and passes on the action's
// result. The filter action is ignored.
int dimension_visit(int, const OzmModelitem* feature, OzmDimensionVisitAction action,
                    OzmDimensionFilterAction, void* data) {
    OzmDimension d{10, 40, feature->owner};
    return action(&d, 0, data);
}
int reldriven(int, const OzmDimension*, OzmBoolean* driven) {
    *driven = 0;
    return 0;
}
int type_get(int, const OzmDimension*, int* type) {
    *type = 1;
    return 0;
}
int symbol_get(int, const OzmDimension*, char16_t* symbol) {
    btk::u16::copy(symbol, 32, u"d12");
    return 0;
}
// Serves as both the value and the nominal value, so the two cannot differ in these tests.
int value_get(int, const OzmDimension*, double* value) {
    *value = dim.value;
    return 0;
}
int tolerance_get(int, const OzmDimension*, double* upper, double* lower) {
    *upper = dim.upper;
    *lower = dim.lower;
    return 0;
}
// The number is written even when the status is an error, which lets a test see that a failed
// answer is not used.
int decimals_get(int, const OzmDimension*, int* decimals) {
    *decimals = dim.decimals;
    return dim.decimals_status;
}
int tollabel_get(int, const OzmDimension*, OzmBoolean* flag, char16_t* table, int* column) {
    *flag = dim.has_label;
    btk::u16::copy(table, 32, dim.table);
    *column = dim.column;
    return 0;
}
// Makes a new array on each call and adds the whole text as a single line, so the pieces are never
// spread over several lines.
int text_get(int, const OzmDimension*, OzmArray* lines) {
    OzmArrayAlloc(0, sizeof(OzmLine), 1, lines);
    OzmLine line = u"";
    btk::u16::copy(line, 81, dim.text);
    return OzmArrayObjectAdd(lines, -1, 1, line);
}

class Dimensions : public ::testing::Test {
protected:
    // The casts drop the function types, so the compiler cannot check them: a fake whose
    // parameters differ from what the host interface expects would fail at run time. The dimension
    // is reset here because the tests change it.
    void SetUp() override {
        fake_host::reset();
        auto& o = fake_host::offered();
        o["OzmFeatureStatusGet_v"] = reinterpret_cast<void*>(&status_get);
        o["OzmFeatureDimensionVisit_v"] = reinterpret_cast<void*>(&dimension_visit);
        o["OzmDimensionIsReldriven_v"] = reinterpret_cast<void*>(&reldriven);
        o["OzmDimensionTypeGet_v"] = reinterpret_cast<void*>(&type_get);
        o["OzmDimensionSymbolGet_v"] = reinterpret_cast<void*>(&symbol_get);
        o["OzmDimensionValueGet_v"] = reinterpret_cast<void*>(&value_get);
        o["OzmDimensionNomvalueGet_v"] = reinterpret_cast<void*>(&value_get);
        o["OzmDimensionToleranceGet_v"] = reinterpret_cast<void*>(&tolerance_get);
        o["OzmDimensionDecimalsGet_v"] = reinterpret_cast<void*>(&decimals_get);
        o["OzmDimensionTollabelGet_v"] = reinterpret_cast<void*>(&tollabel_get);
        o["OzmDimensionTextGet_v"] = reinterpret_cast<void*>(&text_get);
        ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
        dim = FakeDimension();
        feature_status = 0;
    }
    // Runs the call under test and copies the records into a vector before the host array is
    // freed. The array handle points straight at the first record, hence the cast. With n starting
    // at 0, an array that was never made gives an empty vector.
    std::vector<CKRZ_Dimension::SDimData> dimensions() {
        OzmModelitem feature{OZM_TYPE_FEATURE, 5, nullptr};
        OzmArray array = nullptr;
        EXPECT_EQ(CKRZ_Dimension::GetFeatureDimensions(&feature, &array), 0);
        int n = 0;
        OzmArraySizeGet(array, &n);
        auto* records = static_cast<CKRZ_Dimension::SDimData*>(array);
        std::vector<CKRZ_Dimension::SDimData> out(records, records + n);
        OzmArrayFree(&array);
        return out;
    }
};

// The value 10 with 2 decimals is written as 10.00, the lower tolerance 0.05 is stored with a
// minus sign, and table H with column 7 is joined to H7.
TEST_F(Dimensions, RecordHoldsValueTextTolerancesAndLabel) {
    std::vector<CKRZ_Dimension::SDimData> d = dimensions();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(btk::u16::view(d[0].value_text), u"10.00");
    EXPECT_DOUBLE_EQ(d[0].upper, 0.1);
    EXPECT_DOUBLE_EQ(d[0].lower, -0.05);
    EXPECT_EQ(btk::u16::view(d[0].tol_label), u"H7");
    EXPECT_EQ(btk::u16::view(d[0].symbol), u"d12");
    EXPECT_EQ(d[0].dimension.id, 40);

    // Three changes in one go: a table named NONE means no label even though the flag is still
    // set, a failed decimals call gives 3 places although the fake wrote 2, and a lower tolerance
    // of 0 is kept.
    dim.table = u"NONE";
    dim.decimals_status = OZM_TK_GENERAL_ERROR;
    dim.lower = 0;
    d = dimensions();
    EXPECT_EQ(btk::u16::view(d[0].tol_label), u"");
    EXPECT_EQ(d[0].decimals, 3) << "without decimals from the host";
    EXPECT_EQ(btk::u16::view(d[0].value_text), u"10.000");
    EXPECT_EQ(d[0].lower, 0) << "zero stays zero";
}

// Just the pieces directly next to @D count, so 2X is dropped when the diameter sign stands
// between it and the value. The long text has the value at index 10, which a reader of one-digit
// indices would miss. Without @D both texts are empty, but the record still exists.
TEST_F(Dimensions, TextsBeforeAndAfterTheValue) {
    struct Case {
        const char16_t* text;
        const char16_t* prefix;
        const char16_t* suffix;
    };
    const Case cases[] = {
        {u"{0:\u2300}{1:@D}{2: H7}", u"\u2300", u" H7"},
        {u"{0:2X }{1:\u2300}{2:@D}", u"\u2300", u""},
        {u"{0:A}{1:B}{2:C}{3:D}{4:E}{5:F}{6:G}{7:H}{8:I}{9:J}{10:@D}{11:X}", u"J", u"X"},
        {u"{0:M}{1:@D}{2:a}{4:b}", u"M", u"a"},
        {u"no value here", u"", u""},
    };
    for (const Case& c : cases) {
        dim.text = c.text;
        std::vector<CKRZ_Dimension::SDimData> d = dimensions();
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(btk::u16::view(d[0].prefix), c.prefix) << btk::u16::narrow(c.text);
        EXPECT_EQ(btk::u16::view(d[0].suffix), c.suffix) << btk::u16::narrow(c.text);
    }
}

// Status 0 stands for an active feature in these tests. With 1 the call still succeeds, and the
// result is empty although the fake host would report a dimension.
TEST_F(Dimensions, AnInactiveFeatureGivesNoDimensions) {
    feature_status = 1;
    EXPECT_TRUE(dimensions().empty());
}

// A table of two rows of height 8 placed at its upper left corner; it grows upward when asked to.
struct FakeTable {
    // The direction of growth cannot be asked for; it shows only in the outline after the number
    // of rows changes. Each placement adds its y to placed_at, so the length of that list is the
    // number of retrievals.
    bool grows_up = false;
    int rows = 2;
    std::vector<double> placed_at;
    int deletes = 0;
};
FakeTable fake_table;

int table_retrieve(int, OzmMdl, const char16_t*, const char16_t*, int, double* position, OzmMdl, const void*,
                   OzmDwgtable* table) {
    fake_table.placed_at.push_back(position[1]);
    *table = OzmDwgtable{OZM_TYPE_DRAWING_TABLE, 1, nullptr};
    return 0;
}
int rows_count(int, const OzmDwgtable*, int* n) {
    *n = fake_table.rows;
    return 0;
}
// The outline follows from the latest placement and the current rows. At y = 50 with 2 rows it
// spans 34 to 50 growing down and 50 to 66 growing up. A third row moves the lower edge to 26 in
// the first case and the upper edge to 74 in the second.
int info_get(int, const OzmDwgtable*, int, OzmDwgtableInfo* info) {
    double y = fake_table.placed_at.back();
    double height = 8.0 * fake_table.rows;
    *info = OzmDwgtableInfo{};
    info->outline[0][1] = fake_table.grows_up ? y : y - height;
    info->outline[1][1] = fake_table.grows_up ? y + height : y;
    return 0;
}
int row_add(int, const OzmDwgtable*, int, int, double) {
    ++fake_table.rows;
    return 0;
}
int row_delete(int, const OzmDwgtable*, int, int) {
    --fake_table.rows;
    return 0;
}
int table_delete(int, const OzmDwgtable*, int) {
    ++fake_table.deletes;
    return 0;
}

// The upward table is retrieved at 50, deleted, and retrieved again at 50 + 2 * 8 = 66. The height
// must be that of the two real rows: measured with the trial row still in place it would give 74.
// The caller's position is changed to the new corner, while a table growing down leaves it at 50.
TEST(TableRetrieve, ATableGrowingUpwardIsPlacedAgainOneHeightHigher) {
    fake_host::reset();
    auto& o = fake_host::offered();
    o["OzmDwgtableRetrieve_v"] = reinterpret_cast<void*>(&table_retrieve);
    o["OzmDwgtableRowsCount_v"] = reinterpret_cast<void*>(&rows_count);
    o["OzmDwgtableInfoGet_v"] = reinterpret_cast<void*>(&info_get);
    o["OzmDwgtableRowAdd_v"] = reinterpret_cast<void*>(&row_add);
    o["OzmDwgtableRowDelete_v"] = reinterpret_cast<void*>(&row_delete);
    o["OzmDwgtableDelete_v"] = reinterpret_cast<void*>(&table_delete);
    ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
    for (bool up : {false, true}) {
        // The state starts afresh for each direction, otherwise the placements and deletes of the
        // first pass would be counted in the second.
        fake_table = FakeTable();
        fake_table.grows_up = up;
        double position[2] = {100, 50};
        OzmDwgtable table{};
        ASSERT_EQ(CKRZ_OzmE::Dwgtable::Retrieve(nullptr, u"HOLES", u"/tables/holes.tbl", position, &table),
                  0);
        EXPECT_EQ(fake_table.rows, 2) << "the trial row is gone again";
        EXPECT_EQ(fake_table.placed_at.size(), up ? 2u : 1u);
        EXPECT_EQ(fake_table.deletes, up ? 1 : 0);
        EXPECT_EQ(position[1], up ? 66 : 50);
    }
}

// The handle is a mere token that the fakes never follow, so it must not be dereferenced.
int note_data_get(int, const OzmModelitem*, OzmMdl, int, OzmDtlnotedata* data) {
    *data = reinterpret_cast<OzmDtlnotedata>(0x1);
    return 0;
}
// Succeeds with an array of 0 elements: the note has data but no line to put a text into.
int lines_collect(int, OzmDtlnotedata, OzmArray* lines) {
    return OzmArrayAlloc(0, sizeof(OzmDtlnoteline), 1, lines);
}
int data_free(int, OzmDtlnotedata) {
    return 0;
}

// An empty list of lines must be reported as not found, not as success, so the caller learns that
// the text was not set.
TEST(NoteText, ANoteWithoutLinesIsNotFound) {
    fake_host::reset();
    auto& o = fake_host::offered();
    o["OzmDtlnoteDataGet_v"] = reinterpret_cast<void*>(&note_data_get);
    o["OzmDtlnotedataLinesCollect_v"] = reinterpret_cast<void*>(&lines_collect);
    o["OzmDtlnotedataFree_v"] = reinterpret_cast<void*>(&data_free);
    ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
    OzmModelitem note{OZM_TYPE_DETAIL_NOTE, 7, nullptr};
    EXPECT_EQ(CKRZ_OzmE::Dtlnotetext::StringSet(&note, u"A2"), OZM_TK_E_NOT_FOUND);
}

} // namespace
