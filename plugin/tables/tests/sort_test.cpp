// The chart's sort comparisons as qsort uses them: records beginning with an int key.
#include "plugin/tables/sort.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

struct Record {
    int key;
    int column;
};

std::vector<int> sorted_keys(std::vector<Record> records, int (*compare)(const void*, const void*)) {
    std::qsort(records.data(), records.size(), sizeof(Record), compare);
    std::vector<int> keys;
    for (const Record& r : records) {
        keys.push_back(r.key);
    }
    return keys;
}

TEST(Sort, KeysAscendAsIntegersOrByMagnitude) {
    const std::vector<Record> records = {{3, 0}, {-2, 1}, {1, 2}, {INT_MIN, 3}, {-4, 4}};
    EXPECT_EQ(sorted_keys(records, CSort::CompareAscending), (std::vector<int>{INT_MIN, -4, -2, 1, 3}));
    // Sort priorities: a negative one (descending) takes its place by its magnitude.
    EXPECT_EQ(sorted_keys(records, CSort::CompareMagnitude), (std::vector<int>{1, -2, 3, -4, INT_MIN}));
}

} // namespace
