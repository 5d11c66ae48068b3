#include "plugin_runtime/search_trees.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kDefaultBlock = 65435;
constexpr int32_t kDefaultChunk = 512;
constexpr int32_t kBtreeLimit = 4096;
constexpr int32_t kSizedLimit = 3276;

constinit std::atomic<int32_t> g_keep_values{0};

void block_overrun(const char* message) {
    std::printf("%s", message);
    std::fflush(stdout);
    if (run_mode_get() != 0) {
        raise_noncontinuable();
    }
}

rbtree_node* leftmost(rbtree_node* node) {
    while (node != nullptr && node->left != nullptr) {
        node = node->left;
    }
    return node;
}

rbtree_node* rightmost(rbtree_node* node) {
    while (node != nullptr && node->right != nullptr) {
        node = node->right;
    }
    return node;
}

} // namespace

extern "C" void* block_getmem(block_list_entry** list, int32_t size, int32_t block_size, int32_t reserve) {
    if (block_size == 0) {
        block_size = kDefaultBlock;
    }
    const int32_t aligned = (size + 7) & ~7;
    if (reserve + aligned > block_size) {
        block_overrun("block_getmem: requested size larger than block!\n");
        return nullptr;
    }
    if (*list == nullptr) {
        *list = static_cast<block_list_entry*>(xar_alloc(0, sizeof(block_list_entry), 10));
    }
    const int32_t n = xar_count(list);
    block_list_entry* last = n > 0 ? &(*list)[n - 1] : nullptr;
    if (last == nullptr || last->used + reserve + aligned > block_size) {
        const block_list_entry fresh{static_cast<char*>(getmem_null(block_size)), 0};
        if (fresh.block == nullptr) {
            return nullptr;
        }
        xar_append(list, 1, &fresh);
        last = &(*list)[xar_count(list) - 1];
    }
    // Bytes given back by block_truncate still hold their old contents.
    char* piece = last->block + last->used;
    std::memset(piece, 0, static_cast<size_t>(aligned));
    last->used += aligned;
    return piece;
}

extern "C" void block_truncate(block_list_entry** list, int32_t bytes) {
    if (*list == nullptr) {
        return;
    }
    const int32_t n = xar_count(list);
    if (n > 0 && (*list)[n - 1].used >= bytes) {
        (*list)[n - 1].used -= bytes;
        return;
    }
    block_overrun("block_truncate: requested size larger than block!\n");
}

extern "C" void block_freemem_all(block_list_entry** list) {
    if (*list == nullptr) {
        return;
    }
    for (int32_t i = 0; i < xar_count(list); ++i) {
        freemem_and_clear(&(*list)[i].block);
        store_int_unless_kept(&(*list)[i].used, 0);
    }
    xar_free(list);
}

extern "C" rbtree* tree_create_sized(int32_t count, int32_t limit, int32_t node_size, btk_memmgr* mgr) {
    if (mgr == nullptr) {
        // The process's first manager, as for btree_create: the tree may outlive the creating thread.
        mgr = memmgr_shared();
    }
    auto* tree = static_cast<rbtree*>(memmgr_getmem(mgr, sizeof(rbtree)));
    tree->store.manager = mgr;
    tree->max_chunk = limit;
    tree->node_size = node_size;
    const int32_t capacity =
        (count > 0 ? count : kDefaultChunk) < limit ? (count > 0 ? count : kDefaultChunk) : limit;
    const node_pool_chunk chunk{capacity, 0, static_cast<char*>(memmgr_getmem(mgr, capacity * node_size)),
                                -1};
    tree->store.chunks = static_cast<node_pool_chunk*>(memmgr_xar_alloc(mgr, 0, sizeof(node_pool_chunk), 5));
    xar_append(&tree->store.chunks, 1, &chunk);
    return tree;
}

extern "C" rbtree* btree_create(int32_t count) {
    return tree_create_sized(count, kBtreeLimit, static_cast<int32_t>(4 * sizeof(void*)), memmgr_shared());
}

extern "C" void tree_destroy(rbtree** tree) {
    if (tree != nullptr && *tree != nullptr) {
        rbtree_destroy(*tree);
        *tree = nullptr;
    }
}

extern "C" int insert_into_btree(rbtree* tree, rbtree_node** node, void* data, btree_compare_fn compare,
                                 int32_t mode) {
    rbtree_node* parent = nullptr;
    rbtree_node** link = &tree->root;
    while (*link != nullptr) {
        const int c = compare((*link)->data, data);
        bool left = c > 0;
        if (c == 0) {
            if (mode == 0) {
                if (*node == nullptr) {
                    *node = *link;
                }
                return 0;
            }
            if (mode != 1 && mode != 2) {
                std::printf("Illegal mode in insert_into_btree().\n");
                return 0;
            }
            left = mode == 1;
        }
        parent = *link;
        link = left ? &parent->left : &parent->right;
    }
    rbtree_node* fresh = *node;
    if (fresh == nullptr) {
        fresh = static_cast<rbtree_node*>(
            node_pool_alloc(&tree->store, tree->max_chunk, tree->node_size, nullptr));
        if (fresh == nullptr) {
            return 0;
        }
    }
    fresh->parent = parent;
    fresh->left = nullptr;
    fresh->right = nullptr;
    fresh->data = data;
    *link = fresh;
    *node = fresh;
    return 1;
}

extern "C" rbtree_node* next_btree_node(rbtree* tree, rbtree_node* node, int32_t direction) {
    if (direction != 0 && direction != 1) {
        std::printf("Unknown mode in next_btree_node()\n");
        return nullptr;
    }
    const bool forward = direction == 0;
    if (node == nullptr) {
        return forward ? leftmost(tree->root) : rightmost(tree->root);
    }
    rbtree_node* down = forward ? node->right : node->left;
    if (down != nullptr) {
        return forward ? leftmost(down) : rightmost(down);
    }
    rbtree_node* child = node;
    rbtree_node* up = node->parent;
    while (up != nullptr && child == (forward ? up->right : up->left)) {
        child = up;
        up = up->parent;
    }
    return up;
}

extern "C" int btree_find_neighbours(rbtree* tree, const void* key, btree_compare_fn compare,
                                     rbtree_node** found, rbtree_node** smaller, rbtree_node** larger) {
    rbtree_node* below = nullptr;
    rbtree_node* above = nullptr;
    for (rbtree_node* at = tree->root; at != nullptr;) {
        const int c = compare(key, at->data);
        if (c == 0) {
            *found = at;
            return 1;
        }
        if (c < 0) {
            above = at;
            at = at->left;
        } else {
            below = at;
            at = at->right;
        }
    }
    *found = nullptr;
    *smaller = below;
    *larger = above;
    return 0;
}

extern "C" rbtree_node* rbtree_insert_sized(rbtree* tree, void* data, int32_t node_size,
                                            rbtree_compare_fn compare) {
    auto* node = static_cast<rbtree_node*>(node_pool_alloc(&tree->store, kSizedLimit, node_size, nullptr));
    if (node == nullptr) {
        return nullptr;
    }
    node->data = data;
    if (rbtree_insert_node(tree, node, node_size, compare) == nullptr) {
        node_pool_free(&tree->store, node, node_size);
        return nullptr;
    }
    return node;
}

extern "C" int rbtree_find_delete(rbtree* tree, const void* key, rbtree_compare_fn compare) {
    if (tree == nullptr || compare == nullptr) {
        return 0;
    }
    rbtree_node* node = rbtree_find(tree, key, compare);
    if (node == nullptr) {
        return 0;
    }
    rbtree_delete(tree, node);
    return 1;
}

extern "C" void rbtree_print_all(rbtree* tree, rbtree_print_fn print) {
    rbtree_print(tree, print);
    std::printf("\n\n");
}

extern "C" int32_t keep_values_set(int32_t value) {
    return g_keep_values.exchange(value);
}

extern "C" int32_t store_ptr_unless_kept(void** target, void* value) {
    if (g_keep_values.load() == 0) {
        *target = value;
    }
    return 0;
}

extern "C" int32_t store_int_unless_kept(int32_t* target, int32_t value) {
    if (g_keep_values.load() == 0) {
        *target = value;
    }
    return 0;
}
