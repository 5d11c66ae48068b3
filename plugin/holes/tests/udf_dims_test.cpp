// The variable dimensions of a user-defined feature as hole parameters, against dimensions that the
// host inside the test program answers.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/fake_host.h"
#include "plugin/holes/utilities.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Dimension ids 1 to 5: "D" 10, one whose name cannot be read, "T" 5 regenerated negative, "D" 12 (a
// second dimension of that name) and "W" 7.
int udf_dimensions(int, const OzmGroup*, OzmArray* dimensions) {
    OzmArrayAlloc(0, sizeof(OzmDimension), 1, dimensions);
    for (int id = 1; id <= 5; ++id) {
        OzmDimension d{10, id, nullptr};
        OzmArrayObjectAdd(dimensions, -1, 1, &d);
    }
    return 0;
}

int dimension_name(int, const OzmGroup*, const OzmDimension* dimension, char16_t* name) {
    static const char16_t* names[] = {u"D", nullptr, u"T", u"D", u"W"};
    if (!names[dimension->id - 1]) {
        return OZM_TK_E_NOT_FOUND;
    }
    btk::u16::copy(name, 81, names[dimension->id - 1]);
    return 0;
}

int dimension_value(int, const OzmDimension* dimension, double* value) {
    static const double values[] = {10, 9, 5, 12, 7};
    *value = values[dimension->id - 1];
    return 0;
}

int dimension_negative(int, const OzmDimension* dimension, OzmBoolean* negative) {
    *negative = dimension->id == 3;
    return 0;
}

// An unreadable dimension is passed over; a name listed already ends the collection there.
TEST(UdfDimensions, ADuplicateNameEndsTheCollection) {
    setenv("TVQ_STARTUP", "NO", 1);
    fake_host::reset();
    fake_host::offered()["OzmUdfDimensionsCollect_v"] = reinterpret_cast<void*>(&udf_dimensions);
    fake_host::offered()["OzmUdfDimensionNameGet_v"] = reinterpret_cast<void*>(&dimension_name);
    fake_host::offered()["OzmDimensionValueGet_v"] = reinterpret_cast<void*>(&dimension_value);
    fake_host::offered()["OzmDimensionIsRegenednegative_v"] = reinterpret_cast<void*>(&dimension_negative);
    ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);

    OzmGroup group{OZM_TYPE_GROUP, 100, nullptr};
    CArray<SParameter> parameters;
    CUtilities::AddUdfVarDims(&group, parameters);
    ASSERT_EQ(parameters.GetSize(), 2);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(parameters[0].szName)), "D");
    EXPECT_DOUBLE_EQ(parameters[0].dValue, 10);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(parameters[1].szName)), "T");
    EXPECT_DOUBLE_EQ(parameters[1].dValue, -5);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(parameters[1].szValueText)), "-5.000000");
    EXPECT_EQ(parameters[1].iType, OZM_PARAM_DOUBLE);
}

} // namespace
