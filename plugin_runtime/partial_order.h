// Putting records into an order that respects a caller's precedence relation, also when the relation
// has loops: each relation carries a strength, the weakest edge of every loop is cut, and the loops met
// can be reported. The simpler in-place sort fails on the first loop instead.
#pragma once

#include <cstdint>
#include <cstdio>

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

struct sortpartl_edge {
    int32_t target; // -1 once cut
    int32_t kind;   // low 4 bits the kind, bit 4 the propagate request
};

// One record of a sort; the search keeps the unsearched ones in a circular list.
struct sortpartl_node {
    sortpartl_edge* edges; // growable array: the records that must come after this one
    void* item;
    int32_t unplaced; // live edges pointing here; -10 once placed
    int32_t depth;    // on the search stack, else -1
    int32_t state;    // 0 unsearched, 1 on the stack, 2 done, 3 list sentinel
    sortpartl_node* prev;
    sortpartl_node* next;
};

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

// Debugging aids: each node with its depth, parent count and edges ("nodelist.dat" for the file form),
// and every loop through one node found by a depth-first search along live edges.
void sortpartl_dump_nodes(const sortpartl_node* nodes, int32_t n, FILE* stream);
void sortpartl_dump_nodes_to_file(const sortpartl_node* nodes, int32_t n);
void sortpartl_dump_nodes_to_stdout(const sortpartl_node* nodes, int32_t n);
void sortpartl_print_loops(const sortpartl_node* nodes, int32_t n, int32_t start);

typedef int (*sort_partial_compare_fn)(const void* a, const void* b, void* user);
// 0 after putting the records in an order that respects compare; 1 (records unchanged) on a loop.
int32_t sort_partial_order(void* records, int32_t n, int32_t record_size, sort_partial_compare_fn compare,
                           void* user);
}
