#include "plugin/tables/sort.h"

#include <cstdlib>
#include <cstring>

namespace {

int key_of(const void* record) {
    int key = 0;
    std::memcpy(&key, record, sizeof key);
    return key;
}

int order(long a, long b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

int CSort::CompareAscending(const void* a, const void* b) {
    return order(key_of(a), key_of(b));
}

// Magnitudes as long, so that the smallest int has one too.
int CSort::CompareMagnitude(const void* a, const void* b) {
    return order(std::labs(long(key_of(a))), std::labs(long(key_of(b))));
}
