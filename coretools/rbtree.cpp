/*
 * Keeps caller data in a red-black tree whose nodes normally come from a pool of chunks. Insertion
 * descends by the caller's comparison, hangs a red node at the bottom and repairs the colours
 * upwards; deletion unlinks a node with at most one child, repairs likewise and offers the slot
 * back to the pool. Two rules hold between calls: a red node has no red child, and every path from
 * the root down to a missing child passes the same number of black nodes. The tree stores data
 * pointers and does not free what they point to.
 */
#include "coretools/rbtree.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/redir_printf.h"

#include <cstring>

namespace {

constexpr int32_t kRbDefaultChunk = 512;
constexpr int32_t kRbMaxChunk = 6553;
constexpr int32_t kBlack = 1;
constexpr int32_t kRed = 0;

int32_t pool_chunk_count(const node_pool* store) {
    return store->chunks == nullptr ? 0 : xar_count(&store->chunks);
}

// The block is obtained before the array is touched, so a failure here leaves the chunks as they
// were. Appending may move the array, so references into store->chunks must be taken again
// afterwards.
bool pool_add_chunk(node_pool* store, int32_t capacity, int32_t node_size) {
    char* block = static_cast<char*>(memmgr_getmem_null(store->manager, capacity * node_size));
    if (block == nullptr) {
        return false;
    }
    node_pool_chunk chunk{capacity, 0, block, -1};
    if (store->chunks == nullptr) {
        store->chunks = static_cast<node_pool_chunk*>(memmgr_xar_alloc(store->manager, 0, sizeof chunk, 4));
    }
    xar_append(&store->chunks, 1, &chunk);
    return true;
}

// Missing children count as black, which lets the fix-ups ask for the colour of an absent uncle or
// nephew.
int32_t colour_of(const rbtree_node* node) {
    return node == nullptr ? kBlack : node->colour;
}

// x must have a right child, which takes its place. The in-order sequence stays the same, and
// colours are left to the caller.
void rotate_left(rbtree* tree, rbtree_node* x) {
    rbtree_node* y = x->right;
    x->right = y->left;
    if (y->left != nullptr) {
        y->left->parent = x;
    }
    y->parent = x->parent;
    if (x->parent == nullptr) {
        tree->root = y;
    } else if (x == x->parent->left) {
        x->parent->left = y;
    } else {
        x->parent->right = y;
    }
    y->left = x;
    x->parent = y;
}

void rotate_right(rbtree* tree, rbtree_node* x) {
    rbtree_node* y = x->left;
    x->left = y->right;
    if (y->right != nullptr) {
        y->right->parent = x;
    }
    y->parent = x->parent;
    if (x->parent == nullptr) {
        tree->root = y;
    } else if (x == x->parent->right) {
        x->parent->right = y;
    } else {
        x->parent->left = y;
    }
    y->right = x;
    x->parent = y;
}

// z is red, and the one rule that may be broken is a red parent above it. The grandparent exists,
// because a red parent cannot be the root, which is black between calls.
void insert_fixup(rbtree* tree, rbtree_node* z) {
    while (z->parent != nullptr && z->parent->colour == kRed) {
        rbtree_node* parent = z->parent;
        rbtree_node* grand = parent->parent;
        if (parent == grand->left) {
            rbtree_node* uncle = grand->right;
            // With a red uncle the grandparent passes its black down to both children; the red
            // moves up two levels and is checked again there.
            if (colour_of(uncle) == kRed) {
                parent->colour = kBlack;
                uncle->colour = kBlack;
                grand->colour = kRed;
                z = grand;
                continue;
            }
            if (z == parent->right) {
                z = parent;
                rotate_left(tree, z);
                parent = z->parent;
            }
            parent->colour = kBlack;
            grand->colour = kRed;
            rotate_right(tree, grand);
        } else {
            rbtree_node* uncle = grand->left;
            if (colour_of(uncle) == kRed) {
                parent->colour = kBlack;
                uncle->colour = kBlack;
                grand->colour = kRed;
                z = grand;
                continue;
            }
            // An inner z is first turned to the outside so that one rotation at the grandparent
            // finishes. Inserting 1, 3, 2 turns 3 to the right, then 1 to the left, leaving 2 as
            // black root over red 1 and 3.
            if (z == parent->left) {
                z = parent;
                rotate_right(tree, z);
                parent = z->parent;
            }
            parent->colour = kBlack;
            grand->colour = kRed;
            rotate_left(tree, grand);
        }
    }
    tree->root->colour = kBlack;
}

// Paths through x are one black short. The loop moves the shortage up or ends it by rotation; a
// red x is simply blackened at the end. The sibling w exists, since its side must hold more blacks
// than x's side.
void delete_fixup(rbtree* tree, rbtree_node* x) {
    while (x != tree->root && x->colour == kBlack) {
        rbtree_node* parent = x->parent;
        if (x == parent->left) {
            rbtree_node* w = parent->right;
            if (colour_of(w) == kRed) {
                w->colour = kBlack;
                parent->colour = kRed;
                rotate_left(tree, parent);
                w = parent->right;
            }
            // Reddening w makes both sides equally short, so the shortage moves to the parent.
            // With 1, 2 and 3 all black, deleting 1 reddens 3, reaches the root 2 and stops.
            if (colour_of(w->left) == kBlack && colour_of(w->right) == kBlack) {
                w->colour = kRed;
                x = parent;
                continue;
            }
            // The final rotation needs w's far child red; when just the near one is, it is turned
            // into w's place first.
            if (colour_of(w->right) == kBlack) {
                w->left->colour = kBlack;
                w->colour = kRed;
                rotate_right(tree, w);
                w = parent->right;
            }
            w->colour = parent->colour;
            parent->colour = kBlack;
            if (w->right != nullptr) {
                w->right->colour = kBlack;
            }
            rotate_left(tree, parent);
            x = tree->root;
        } else {
            rbtree_node* w = parent->left;
            if (colour_of(w) == kRed) {
                w->colour = kBlack;
                parent->colour = kRed;
                rotate_right(tree, parent);
                w = parent->left;
            }
            if (colour_of(w->left) == kBlack && colour_of(w->right) == kBlack) {
                w->colour = kRed;
                x = parent;
                continue;
            }
            if (colour_of(w->left) == kBlack) {
                w->right->colour = kBlack;
                w->colour = kRed;
                rotate_left(tree, w);
                w = parent->left;
            }
            w->colour = parent->colour;
            parent->colour = kBlack;
            if (w->left != nullptr) {
                w->left->colour = kBlack;
            }
            rotate_right(tree, parent);
            x = tree->root;
        }
    }
    x->colour = kBlack;
}

// Puts `child` where `node` hung from its parent.
void replace_in_parent(rbtree* tree, rbtree_node* node, rbtree_node* child) {
    if (node->parent == nullptr) {
        tree->root = child;
    } else if (node == node->parent->left) {
        node->parent->left = child;
    } else {
        node->parent->right = child;
    }
}

// Prints the tree on its side: the right subtree comes first, so the greatest entry is on the top
// line, and each level is indented by three more columns.
void print_subtree(const rbtree_node* node, int level, rbtree_print_fn print) {
    if (node == nullptr) {
        return;
    }
    print_subtree(node->right, level + 1, print);
    redir_printf("%*s [%c] ", level * 3, "", node->colour == kBlack ? 'B' : 'R');
    if (print != nullptr) {
        print(node->data);
    }
    redir_printf("\n");
    print_subtree(node->left, level + 1, print);
}

} // namespace

extern "C" void* node_pool_alloc(node_pool* store, int32_t max_capacity, int32_t node_size, int32_t* index) {
    if (store->manager == nullptr) {
        store->manager = memmgr_current();
    }
    const int32_t n = pool_chunk_count(store);
    // Freed slots are reused before untouched ones, newest chunk first; stores with 16-byte nodes
    // go straight to untouched slots.
    if (store->freed != 0 && node_size != 16) {
        for (int32_t c = n - 1; c >= 0; --c) {
            node_pool_chunk& chunk = store->chunks[c];
            if (chunk.free_head >= 0) {
                const int32_t at = chunk.free_head;
                char* node = chunk.block + static_cast<int64_t>(at) * node_size;
                // The first word holds the next free index, so it is read before the slot is
                // cleared. If 3 and then 5 were freed, 5 is handed out and the head becomes 3.
                std::memcpy(&chunk.free_head, node, sizeof(int32_t));
                std::memset(node, 0, static_cast<size_t>(node_size));
                if (index != nullptr) {
                    *index = at;
                }
                return node;
            }
        }
        store->freed = 0;
    }
    if (n == 0 || store->chunks[n - 1].used == store->chunks[n - 1].capacity) {
        // From a first chunk of 512 with a bound of 6553 the sizes run 512, 1024, 2048, 4096,
        // 6553, 6553.
        int32_t capacity = n == 0 ? max_capacity : store->chunks[n - 1].capacity * 2;
        if (capacity > max_capacity) {
            capacity = max_capacity;
        }
        if (capacity < 1 || !pool_add_chunk(store, capacity, node_size)) {
            return nullptr;
        }
    }
    // The array may have grown above, so the last chunk is looked up afresh.
    node_pool_chunk& last = store->chunks[pool_chunk_count(store) - 1];
    const int32_t at = last.used++;
    if (index != nullptr) {
        *index = at;
    }
    return last.block + static_cast<int64_t>(at) * node_size;
}

// node_size must be the one used for the allocation, as it gives both the chunk's end and the
// index. A pointer outside every chunk is ignored, which lets rbtree_delete pass nodes that the
// caller supplied.
extern "C" void node_pool_free(node_pool* store, void* node, int32_t node_size) {
    const char* p = static_cast<const char*>(node);
    for (int32_t c = pool_chunk_count(store) - 1; c >= 0; --c) {
        node_pool_chunk& chunk = store->chunks[c];
        const char* end = chunk.block + static_cast<int64_t>(chunk.capacity) * node_size;
        if (p < chunk.block || p >= end) {
            continue;
        }
        if ((p - chunk.block) % node_size != 0) {
            return;
        }
        const int32_t at = static_cast<int32_t>((p - chunk.block) / node_size);
        // This overwrites the node's first word, the parent link of a tree node, so links must be
        // read before freeing.
        std::memcpy(static_cast<char*>(node), &chunk.free_head, sizeof(int32_t));
        chunk.free_head = at;
        store->freed = 1;
        return;
    }
}

extern "C" void node_pool_release(node_pool* store) {
    for (int32_t c = 0; c < pool_chunk_count(store); ++c) {
        freemem(store->chunks[c].block);
    }
    if (store->chunks != nullptr) {
        xar_free(&store->chunks);
    }
    store->freed = 0;
}

extern "C" rbtree* rbtree_create(int32_t capacity) {
    if (capacity <= 0) {
        capacity = kRbDefaultChunk;
    }
    if (capacity > kRbMaxChunk) {
        capacity = kRbMaxChunk;
    }
    auto* tree = static_cast<rbtree*>(getmem_null(sizeof(rbtree)));
    if (tree == nullptr) {
        return nullptr;
    }
    tree->store.manager = memmgr_current();
    // The requested capacity sizes the first chunk alone; later ones double up to this bound.
    tree->max_chunk = kRbMaxChunk;
    tree->node_size = sizeof(rbtree_node);
    if (!pool_add_chunk(&tree->store, capacity, tree->node_size)) {
        freemem(tree);
        return nullptr;
    }
    return tree;
}

extern "C" void rbtree_destroy(rbtree* tree) {
    if (tree != nullptr) {
        node_pool_release(&tree->store);
        freemem(tree);
    }
}

// node->data must be set beforehand. On an equal entry the result is null and the node is not
// linked. The size is kept for rbtree_delete, so the nodes of one tree must share one size.
extern "C" rbtree_node* rbtree_insert_node(rbtree* tree, rbtree_node* node, int32_t node_size,
                                           rbtree_compare_fn compare) {
    tree->node_size = node_size;
    rbtree_node* parent = nullptr;
    rbtree_node* at = tree->root;
    int c = 0;
    while (at != nullptr) {
        parent = at;
        c = compare(node->data, at->data);
        if (c == 0) {
            return nullptr;
        }
        at = c < 0 ? at->left : at->right;
    }
    node->parent = parent;
    node->left = nullptr;
    node->right = nullptr;
    node->colour = kRed;
    if (parent == nullptr) {
        tree->root = node;
    } else if (c < 0) {
        parent->left = node;
    } else {
        parent->right = node;
    }
    insert_fixup(tree, node);
    return node;
}

// Null means either no memory or an equal entry already present; in the second case the slot goes
// back to the pool.
extern "C" rbtree_node* rbtree_insert(rbtree* tree, void* data, rbtree_compare_fn compare) {
    auto* node = static_cast<rbtree_node*>(
        node_pool_alloc(&tree->store, tree->max_chunk, sizeof(rbtree_node), nullptr));
    if (node == nullptr) {
        return nullptr;
    }
    node->data = data;
    if (rbtree_insert_node(tree, node, sizeof(rbtree_node), compare) == nullptr) {
        node_pool_free(&tree->store, node, sizeof(rbtree_node));
        return nullptr;
    }
    return node;
}

extern "C" rbtree_node* rbtree_find(const rbtree* tree, const void* key, rbtree_compare_fn compare) {
    rbtree_node* at = tree->root;
    while (at != nullptr) {
        const int c = compare(key, at->data);
        if (c == 0) {
            return at;
        }
        at = c < 0 ? at->left : at->right;
    }
    return nullptr;
}

// With two children the node stays and takes over its successor's data, and the successor is
// unlinked and freed instead. A pointer held to that successor is then stale, while `node` carries
// the next entry.
extern "C" void rbtree_delete(rbtree* tree, rbtree_node* node) {
    rbtree_node* victim = node;
    if (node->left != nullptr && node->right != nullptr) {
        victim = node->right;
        while (victim->left != nullptr) {
            victim = victim->left;
        }
        node->data = victim->data;
    }
    rbtree_node* child = victim->left != nullptr ? victim->left : victim->right;
    if (victim->colour == kBlack) {
        // A missing child is stood in for by a black leaf while the fix-up runs.
        rbtree_node leaf{};
        // delete_fixup starts from x->parent, so even an absent child needs a node with a parent
        // link.
        const bool stand_in = child == nullptr;
        if (stand_in) {
            leaf.colour = kBlack;
            child = &leaf;
        }
        child->parent = victim->parent;
        replace_in_parent(tree, victim, child);
        delete_fixup(tree, child);
        // The leaf lives on the stack and must leave the tree before the return; deleting the sole
        // node sets the root to null here.
        if (stand_in) {
            replace_in_parent(tree, &leaf, nullptr);
        }
    } else {
        if (child != nullptr) {
            child->parent = victim->parent;
        }
        replace_in_parent(tree, victim, child);
    }
    node_pool_free(&tree->store, victim, tree->node_size);
}

// Start with null and pass each result back to visit the entries in order. Null comes after the
// last one, and passing that in starts again at the leftmost.
extern "C" rbtree_node* rbtree_successor(const rbtree* tree, const rbtree_node* node) {
    if (node == nullptr) {
        rbtree_node* at = tree->root;
        while (at != nullptr && at->left != nullptr) {
            at = at->left;
        }
        return at;
    }
    if (node->right != nullptr) {
        rbtree_node* at = node->right;
        while (at->left != nullptr) {
            at = at->left;
        }
        return at;
    }
    // With no right subtree, the next entry is the first ancestor reached from its left side;
    // climbing past the root gives null.
    rbtree_node* parent = node->parent;
    while (parent != nullptr && node == parent->right) {
        node = parent;
        parent = parent->parent;
    }
    return parent;
}

extern "C" void rbtree_print(const rbtree* tree, rbtree_print_fn print) {
    print_subtree(tree->root, 0, print);
}
