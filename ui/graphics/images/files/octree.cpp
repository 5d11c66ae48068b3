// Colour reduction by an octree: colours share nodes by their leading bits, and the nodes made last
// on the deepest level are merged first until few enough leaves remain.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "ui/graphics/images/files/internal.h"

namespace ui::image_files {

namespace {

// The colour sums belong to the leaves: an inner node keeps zeros until a merge moves its
// children's totals into it. next_reducible links the inner nodes of one level, and a leaf never
// uses it.
struct OctreeNode {
    bool leaf = false;
    uint64_t count = 0, red = 0, green = 0, blue = 0;
    int index = 0;
    std::array<OctreeNode*, 8> children{};
    OctreeNode* next_reducible = nullptr;
};

// reducible holds one list head for each level from 0 to 7. A tree of depth 8 has its leaves on
// level 8, and leaves enter no list, so the index stays in range.
struct Octree {
    OctreeNode* root = nullptr;
    int depth = 0;
    size_t leaves = 0;
    size_t most_leaves = 0;
    std::array<OctreeNode*, 8> reducible{};
    // The colour inserted last and its leaf: runs of one colour go straight there.
    uint32_t last_colour = 0;
    OctreeNode* last_leaf = nullptr;
};

// Level 0 takes the top bit of each channel and level 7 the lowest, with red as the high bit of
// the index. The colour (255, 0, 128) at level 0 gives the bits 1, 0, 1, so child 5.
int child_index(const uint8_t* rgb, int level) {
    const int bit = 7 - level;
    return ((rgb[0] >> bit) & 1) << 2 | ((rgb[1] >> bit) & 1) << 1 | ((rgb[2] >> bit) & 1);
}

// A node of a level: a leaf at the tree's depth, else at the head of its level's reducible list.
OctreeNode* _ui_octree_new_node(Octree& tree, int level) {
    auto* node = new OctreeNode;
    if (level == tree.depth) {
        node->leaf = true;
        ++tree.leaves;
    } else {
        node->next_reducible = tree.reducible[size_t(level)];
        tree.reducible[size_t(level)] = node;
    }
    return node;
}

std::unique_ptr<Octree> _ui_octree_new(int depth, size_t most_leaves) {
    auto tree = std::make_unique<Octree>();
    tree->depth = depth;
    tree->most_leaves = most_leaves;
    tree->root = _ui_octree_new_node(*tree, 0);
    return tree;
}

void _ui_octree_insert(Octree& tree, const uint8_t* rgb) {
    const uint32_t colour = uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16;
    OctreeNode* node = tree.last_leaf;
    // The null test is needed as well as the comparison: last_colour starts as 0, which is also
    // black, so a first black pixel would otherwise use a leaf that does not exist.
    if (node == nullptr || colour != tree.last_colour) {
        node = tree.root;
        for (int level = 0; !node->leaf; ++level) {
            OctreeNode*& child = node->children[size_t(child_index(rgb, level))];
            if (child == nullptr) {
                child = _ui_octree_new_node(tree, level + 1);
            }
            node = child;
        }
        tree.last_colour = colour, tree.last_leaf = node;
    }
    ++node->count, node->red += rgb[0], node->green += rgb[1], node->blue += rgb[2];
}

// Children go before their parent, whose array holds the only path to them. The recursion is no
// deeper than the tree.
void _ui_octree_free_node(OctreeNode* node) {
    if (node == nullptr) {
        return;
    }
    for (OctreeNode* child : node->children) {
        _ui_octree_free_node(child);
    }
    delete node;
}

// The node takes in the counts and sums of its children and becomes a leaf in their place.
void _ui_octree_merge_node(Octree& tree, OctreeNode* node) {
    size_t children = 0;
    for (OctreeNode*& child : node->children) {
        if (child != nullptr) {
            // The reducer picks the deepest level that still has inner nodes, so the children here
            // are leaves and their sums are complete.
            node->count += child->count, node->red += child->red;
            node->green += child->green, node->blue += child->blue;
            _ui_octree_free_node(child);
            child = nullptr;
            ++children;
        }
    }
    node->leaf = true;
    // Three children becoming one leaf lower the count by two. A single child leaves it unchanged,
    // and the reducer goes on to another node.
    tree.leaves -= children - 1;
    // The remembered leaf may be one of those just freed.
    tree.last_leaf = nullptr;
}

void _ui_octree_reduce(Octree& tree) {
    while (tree.leaves > tree.most_leaves) {
        int level = tree.depth - 1;
        while (level > 0 && tree.reducible[size_t(level)] == nullptr) {
            --level;
        }
        OctreeNode* node = tree.reducible[size_t(level)];
        // Reached when the root itself has become a leaf and the limit is 0: one leaf is the least
        // a tree with colours can have.
        if (node == nullptr) {
            return;
        }
        tree.reducible[size_t(level)] = node->next_reducible;
        _ui_octree_merge_node(tree, node);
    }
}

// Numbers the leaves depth first and gives them their colours.
void _ui_octree_fill_palette(OctreeNode* node, std::vector<std::array<uint8_t, 3>>& colours) {
    if (node->leaf) {
        node->index = static_cast<int>(colours.size());
        // The mean is rounded down: reds of 10 and 13 give 23 / 2 = 11.
        const uint64_t count = std::max<uint64_t>(node->count, 1);
        colours.push_back({static_cast<uint8_t>(node->red / count), static_cast<uint8_t>(node->green / count),
                           static_cast<uint8_t>(node->blue / count)});
        return;
    }
    for (OctreeNode* child : node->children) {
        if (child != nullptr) {
            _ui_octree_fill_palette(child, colours);
        }
    }
}

// Merging shortens a path but never breaks it, so a colour that was inserted still ends at a leaf;
// index 0 is the answer for one that was not.
int _ui_octree_lookup(const Octree& tree, const uint8_t* rgb) {
    const OctreeNode* node = tree.root;
    for (int level = 0; !node->leaf; ++level) {
        const OctreeNode* child = node->children[size_t(child_index(rgb, level))];
        if (child == nullptr) {
            return 0;
        }
        node = child;
    }
    return node->index;
}

} // namespace

int _ui_octree_quantize(uint8_t* rgba, size_t count, int most_colours, int depth, bool reserve) {
    if (most_colours < 1 || most_colours > 256 || depth < 1 || depth > 8) {
        return 0;
    }
    // Without reserve one of the colours is held back for transparent pixels, so 256 colours leave
    // room for 255 leaves.
    const std::unique_ptr<Octree> tree =
        _ui_octree_new(depth, static_cast<size_t>(reserve ? most_colours : most_colours - 1));
    for (size_t i = 0; i < count; ++i) {
        _ui_octree_insert(*tree, rgba + 4 * i);
    }
    _ui_octree_reduce(*tree);
    std::vector<std::array<uint8_t, 3>> colours;
    _ui_octree_fill_palette(tree->root, colours);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* pixel = rgba + 4 * i;
        if (reserve || pixel[3] != 0) {
            const auto& colour = colours[static_cast<size_t>(_ui_octree_lookup(*tree, pixel))];
            pixel[0] = colour[0], pixel[1] = colour[1], pixel[2] = colour[2];
        } else {
            // The reserved entry, kept for transparency, is black.
            pixel[0] = pixel[1] = pixel[2] = 0;
        }
    }
    // The smart pointer releases the Octree alone; the nodes are plain pointers and have to be
    // freed from the root.
    _ui_octree_free_node(tree->root);
    return reserve ? static_cast<int>(colours.size()) : most_colours;
}

} // namespace ui::image_files
