// Colour reduction by an octree: colours share nodes by their leading bits, and the nodes made last
// on the deepest level are merged first until few enough leaves remain.
#include <algorithm>
#include <array>

#include "ui/graphics/images/files/internal.h"

namespace ui::image_files {

namespace {

struct Node {
    bool leaf = false;
    uint64_t count = 0, red = 0, green = 0, blue = 0;
    int index = 0;
    std::array<int, 8> children{-1, -1, -1, -1, -1, -1, -1, -1};
    int next_reducible = -1;
};

class Octree {
public:
    Octree(int depth, size_t most_leaves) : depth_(depth), most_leaves_(most_leaves) {
        reducible_.fill(-1);
        root_ = make(0);
    }

    void insert(const uint8_t* rgb) {
        int node = root_;
        for (int level = 0; !nodes_[node].leaf; ++level) {
            const int child = child_index(rgb, level);
            if (nodes_[node].children[child] < 0) {
                const int made = make(level + 1);
                nodes_[node].children[child] = made;
            }
            node = nodes_[node].children[child];
        }
        Node& leaf = nodes_[node];
        ++leaf.count, leaf.red += rgb[0], leaf.green += rgb[1], leaf.blue += rgb[2];
    }

    void reduce() {
        while (leaves_ > most_leaves_) {
            int level = depth_ - 1;
            while (level > 0 && reducible_[level] < 0) {
                --level;
            }
            const int node = reducible_[level];
            if (node < 0) {
                return;
            }
            reducible_[level] = nodes_[node].next_reducible;
            size_t children = 0;
            for (int& child : nodes_[node].children) {
                if (child >= 0) {
                    const Node& merged = nodes_[child];
                    nodes_[node].count += merged.count, nodes_[node].red += merged.red;
                    nodes_[node].green += merged.green, nodes_[node].blue += merged.blue;
                    child = -1;
                    ++children;
                }
            }
            nodes_[node].leaf = true;
            leaves_ -= children - 1;
        }
    }

    // Numbers the leaves depth first and returns their colours.
    std::vector<std::array<uint8_t, 3>> palette() {
        std::vector<std::array<uint8_t, 3>> colours;
        number(root_, colours);
        return colours;
    }

    int lookup(const uint8_t* rgb) const {
        int node = root_;
        for (int level = 0; !nodes_[node].leaf; ++level) {
            const int child = nodes_[node].children[child_index(rgb, level)];
            if (child < 0) {
                return 0;
            }
            node = child;
        }
        return nodes_[node].index;
    }

private:
    static int child_index(const uint8_t* rgb, int level) {
        const int bit = 7 - level;
        return ((rgb[0] >> bit) & 1) << 2 | ((rgb[1] >> bit) & 1) << 1 | ((rgb[2] >> bit) & 1);
    }

    int make(int level) {
        const int id = static_cast<int>(nodes_.size());
        nodes_.emplace_back();
        if (level == depth_) {
            nodes_.back().leaf = true;
            ++leaves_;
        } else {
            nodes_.back().next_reducible = reducible_[level];
            reducible_[level] = id;
        }
        return id;
    }

    void number(int node, std::vector<std::array<uint8_t, 3>>& colours) {
        Node& n = nodes_[node];
        if (n.leaf) {
            n.index = static_cast<int>(colours.size());
            const uint64_t count = std::max<uint64_t>(n.count, 1);
            colours.push_back({static_cast<uint8_t>(n.red / count), static_cast<uint8_t>(n.green / count),
                               static_cast<uint8_t>(n.blue / count)});
            return;
        }
        for (int child : n.children) {
            if (child >= 0) {
                number(child, colours);
            }
        }
    }

    int depth_;
    size_t most_leaves_;
    size_t leaves_ = 0;
    int root_;
    std::vector<Node> nodes_;
    std::array<int, 8> reducible_;
};

} // namespace

int _ui_octree_quantize(uint8_t* rgba, size_t count, int most_colours, int depth, bool reserve) {
    if (most_colours < 1 || most_colours > 256 || depth < 1 || depth > 8) {
        return 0;
    }
    Octree tree(depth, static_cast<size_t>(reserve ? most_colours : most_colours - 1));
    for (size_t i = 0; i < count; ++i) {
        tree.insert(rgba + 4 * i);
    }
    tree.reduce();
    const auto colours = tree.palette();
    for (size_t i = 0; i < count; ++i) {
        uint8_t* pixel = rgba + 4 * i;
        if (reserve || pixel[3] != 0) {
            const auto& colour = colours[static_cast<size_t>(tree.lookup(pixel))];
            pixel[0] = colour[0], pixel[1] = colour[1], pixel[2] = colour[2];
        }
    }
    return reserve ? static_cast<int>(colours.size()) : most_colours;
}

} // namespace ui::image_files
