// A red-black tree over a pooled node store: nodes come from chunks that
// double up to a bound, so large trees need few allocations.
#pragma once

#include <cstdint>

struct btk_memmgr;

extern "C" {

// One chunk of the store; a freed node holds the index of the next free node
// of its chunk in its first word.
struct node_pool_chunk {
    int32_t capacity;
    int32_t used;
    char* block;
    int32_t free_head; // -1: empty
};

struct node_pool {
    node_pool_chunk* chunks; // growable array
    int32_t freed;           // set when a node was freed
    btk_memmgr* manager;
};

void* node_pool_alloc(node_pool* store, int32_t max_capacity, int32_t node_size, int32_t* index);
void node_pool_free(node_pool* store, void* node, int32_t node_size);
void node_pool_release(node_pool* store);

struct rbtree_node {
    rbtree_node* parent;
    rbtree_node* left;
    rbtree_node* right;
    void* data;
    int32_t colour; // 1 black, 0 red
};

struct rbtree {
    rbtree_node* root;
    node_pool store;
    int32_t max_chunk; // bound of chunk doubling
    int32_t node_size;
};

// Negative when the first argument (a key or data) orders before the node's data.
typedef int (*rbtree_compare_fn)(const void* key, const void* node_data);
typedef void (*rbtree_print_fn)(const void* data);

// First chunk capacity; 0 means 512, at most 6553.
rbtree* rbtree_create(int32_t capacity);
void rbtree_destroy(rbtree* tree);
rbtree_node* rbtree_insert(rbtree* tree, void* data, rbtree_compare_fn compare);
rbtree_node* rbtree_insert_node(rbtree* tree, rbtree_node* node, int32_t node_size,
                                rbtree_compare_fn compare);
rbtree_node* rbtree_find(const rbtree* tree, const void* key, rbtree_compare_fn compare);
void rbtree_delete(rbtree* tree, rbtree_node* node);
// The in-order successor; a null node gives the leftmost.
rbtree_node* rbtree_successor(const rbtree* tree, const rbtree_node* node);
void rbtree_print(const rbtree* tree, rbtree_print_fn print);
}
