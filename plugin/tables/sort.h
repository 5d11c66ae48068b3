// CSort: the two comparisons the chart hands to the host's sort (qsort form): ascending integers,
// and integers ascending by magnitude. Each compares the int that begins its record.
#pragma once

class CSort {
public:
    virtual ~CSort() = default;

    static int CompareAscending(const void* a, const void* b);
    static int CompareMagnitude(const void* a, const void* b);
};
