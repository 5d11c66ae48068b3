// Putting records into an order that respects a caller's precedence relation, also when the relation
// has loops: each relation carries a strength, the weakest edge of every loop is cut, and the loops met
// can be reported. The simpler in-place sort fails on the first loop instead.
#pragma once

#include <cstdint>

extern "C" {

// Edge kinds, weakest first; U is never cut.
enum : int32_t { SORTPARTL_S = 1, SORTPARTL_R = 2, SORTPARTL_H = 4, SORTPARTL_U = 8 };

// The relation of records i < j: bits 5-8 the kind of i before j, bit 9 its propagate request, bits
// 10-13 the kind of j before i, bit 14 its propagate request.
typedef int32_t (*sortpartl_relation_fn)(void* items, int32_t i, int32_t j, void* user);
// Negative places record a first.
typedef int32_t (*sortpartl_order_fn)(void* items, int32_t a, int32_t b, void* user);
// Between two edges of one kind: positive cuts the first one first.
typedef int32_t (*sortpartl_tiebreak_fn)(void* items, int32_t from1, int32_t to1, int32_t from2, int32_t to2,
                                         void* user);

struct spoc_cut {
    int32_t circle;
    int32_t from;
    int32_t to;
};

// Circles met: each a growable int array of node indices from its smallest index, which closes it again.
struct spoc_circles {
    int32_t** circles; // growable array of pointers
    spoc_cut* cuts;    // growable array
    void* spare;
};

int32_t get_partial_order_with_circles(void* items, int32_t n, int32_t record_size,
                                       sortpartl_relation_fn relation, sortpartl_order_fn order,
                                       sortpartl_tiebreak_fn tiebreak, void* user, int32_t option,
                                       spoc_circles* circles, void*** out_order);
void SPOC_init(spoc_circles** record);
void SPOC_free(spoc_circles** record);
int32_t SPOC_get_circle_count(const spoc_circles* record, int32_t circle);
int32_t SPOC_get_circle_item(const spoc_circles* record, int32_t circle, int32_t position);
int32_t SPOC_get_cut(const spoc_circles* record, int32_t circle, int32_t* from, int32_t* to);

typedef int (*sort_partial_compare_fn)(const void* a, const void* b, void* user);
// 0 after putting the records in an order that respects compare; 1 (records unchanged) on a loop.
int32_t sort_partial_order(void* records, int32_t n, int32_t record_size, sort_partial_compare_fn compare,
                           void* user);
}
