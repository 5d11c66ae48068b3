// Two small memory structures: the block list, which hands out 8-byte-aligned pieces from large blocks
// and takes back the most recent ones, and the search trees on a chunked node pool (an unbalanced
// binary search tree with duplicate modes and neighbour search, and red-black trees of any node size).
#pragma once

#include "coretools/rbtree.h"

#include <cstdint>

struct btk_memmgr;

extern "C" {

// One block of a block list; the list is a growable array of these, only the last one filled.
struct block_list_entry {
    char* block;
    int32_t used;
};

void* block_getmem(block_list_entry** list, int32_t size, int32_t block_size, int32_t reserve);
void block_truncate(block_list_entry** list, int32_t bytes);
void block_freemem_all(block_list_entry** list);

// The search-tree node is the red-black node without its colour; both trees share the header.
typedef int (*btree_compare_fn)(const void* a, const void* b);

rbtree* tree_create_sized(int32_t count, int32_t limit, int32_t node_size, btk_memmgr* mgr);
rbtree* btree_create(int32_t count);
void tree_destroy(rbtree** tree);
// Mode for equal keys: 0 refuse (the equal node is handed back), 1 go left, 2 go right.
int insert_into_btree(rbtree* tree, rbtree_node** node, void* data, btree_compare_fn compare, int32_t mode);
// Direction 0 forward, 1 backward; from NULL the first node of that direction.
rbtree_node* next_btree_node(rbtree* tree, rbtree_node* node, int32_t direction);
int btree_find_neighbours(rbtree* tree, const void* key, btree_compare_fn compare, rbtree_node** found,
                          rbtree_node** smaller, rbtree_node** larger);

rbtree_node* rbtree_insert_sized(rbtree* tree, void* data, int32_t node_size, rbtree_compare_fn compare);
int rbtree_find_delete(rbtree* tree, const void* key, rbtree_compare_fn compare);
void rbtree_print_all(rbtree* tree, rbtree_print_fn print);

// While set, the stores below keep their targets; gives the previous value.
int32_t keep_values_set(int32_t value);
int32_t store_ptr_unless_kept(void** target, void* value);
int32_t store_int_unless_kept(int32_t* target, int32_t value);
}
