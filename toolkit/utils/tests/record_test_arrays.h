// Toolkit arrays of doubles and points for the data-record tests.
#pragma once

#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <vector>

namespace record_test {

// The checks are EXPECT because ASSERT cannot be used in a function that returns a value. The
// caller frees the array; empty input gives a valid array of size 0.
inline OzmArray doubles(const std::vector<double>& values) {
    OzmArray array = nullptr;
    EXPECT_EQ(OzmArrayAlloc(0, sizeof(double), 4, &array), 0);
    if (!values.empty()) {
        EXPECT_EQ(
            OzmArrayObjectAdd(&array, 0, static_cast<int>(values.size()), const_cast<double*>(values.data())),
            0);
    }
    return array;
}

// Points (i, 2i, 0).
inline OzmArray points(int count) {
    std::vector<double> coordinates;
    for (int i = 0; i < count; ++i) {
        coordinates.insert(coordinates.end(), {double(i), double(2 * i), 0.0});
    }
    OzmArray array = nullptr;
    // The growth step is kept at 1 or more, even for no points.
    EXPECT_EQ(OzmArrayAlloc(0, sizeof(OzmVector), count > 0 ? count : 1, &array), 0);
    if (count > 0) {
        // The count is in points, each three doubles in a row.
        EXPECT_EQ(OzmArrayObjectAdd(&array, 0, count, coordinates.data()), 0);
    }
    return array;
}

} // namespace record_test
