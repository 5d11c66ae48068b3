#include "plugin_runtime/search_trees.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(BlockList, PiecesAreAlignedAndComeFromTheLastBlock) {
    block_list_entry* list = nullptr;
    char* first = static_cast<char*>(block_getmem(&list, 10, 0, 0));
    char* second = static_cast<char*>(block_getmem(&list, 10, 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second - first, 16);
    EXPECT_EQ(xar_count(&list), 1);
    EXPECT_EQ(list[0].used, 32);
    // 65,400 bytes still fit behind the 32 used ones; 8 more do not and open a new block.
    EXPECT_NE(block_getmem(&list, 65400, 0, 0), nullptr);
    EXPECT_EQ(xar_count(&list), 1);
    EXPECT_NE(block_getmem(&list, 8, 0, 0), nullptr);
    EXPECT_EQ(xar_count(&list), 2);
    block_freemem_all(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(BlockList, TheDefaultBlockTakesExactlyWhatFits) {
    struct Case {
        int32_t size;
        int32_t reserve;
        bool fits;
    };
    for (const Case& c :
         {Case{65432, 0, true}, Case{65433, 0, false}, Case{65424, 8, true}, Case{65425, 8, false}}) {
        block_list_entry* list = nullptr;
        testing::internal::CaptureStdout();
        void* piece = block_getmem(&list, c.size, 0, c.reserve);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(piece != nullptr, c.fits) << c.size;
        EXPECT_EQ(said.empty(), c.fits) << said;
        block_freemem_all(&list);
    }
}

TEST(BlockList, TruncateGivesBackTheLastBytesOnly) {
    block_list_entry* list = nullptr;
    block_getmem(&list, 24, 0, 0);
    block_truncate(&list, 16);
    EXPECT_EQ(list[0].used, 8);
    testing::internal::CaptureStdout();
    block_truncate(&list, 9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "block_truncate: requested size larger than block!\n");
    EXPECT_EQ(list[0].used, 8);
    // A piece handed out again over given-back bytes is zeroed like a fresh one.
    char* piece = static_cast<char*>(block_getmem(&list, 16, 0, 0));
    std::memset(piece, 0x5a, 16);
    block_truncate(&list, 16);
    char* again = static_cast<char*>(block_getmem(&list, 16, 0, 0));
    ASSERT_EQ(again, piece);
    EXPECT_EQ(std::count(again, again + 16, 0), 16);
    block_freemem_all(&list);
}

int compare_ints(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::vector<int*> walk(rbtree* tree, int32_t direction) {
    std::vector<int*> out;
    for (rbtree_node* n = next_btree_node(tree, nullptr, direction); n != nullptr;
         n = next_btree_node(tree, n, direction)) {
        out.push_back(static_cast<int*>(n->data));
    }
    return out;
}

std::vector<int> values_of(const std::vector<int*>& data) {
    std::vector<int> out;
    for (const int* p : data) {
        out.push_back(*p);
    }
    return out;
}

TEST(SearchTree, InOrderBothWaysWithDuplicateModes) {
    int keys[] = {5, 2, 8, 1, 9, 3};
    rbtree* tree = btree_create(0);
    for (int& k : keys) {
        rbtree_node* node = nullptr;
        EXPECT_EQ(insert_into_btree(tree, &node, &k, &compare_ints, 0), 1);
    }
    EXPECT_EQ(values_of(walk(tree, 0)), (std::vector<int>{1, 2, 3, 5, 8, 9}));
    EXPECT_EQ(values_of(walk(tree, 1)), (std::vector<int>{9, 8, 5, 3, 2, 1}));
    int again = 8;
    rbtree_node* equal = nullptr;
    EXPECT_EQ(insert_into_btree(tree, &equal, &again, &compare_ints, 0), 0);
    ASSERT_NE(equal, nullptr);
    EXPECT_EQ(equal->data, &keys[2]);
    testing::internal::CaptureStdout();
    rbtree_node* none = nullptr;
    EXPECT_EQ(insert_into_btree(tree, &none, &again, &compare_ints, 7), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Illegal mode in insert_into_btree().\n");
    // Backward from the smallest node there is nothing.
    rbtree_node* smallest = next_btree_node(tree, nullptr, 0);
    EXPECT_EQ(next_btree_node(tree, smallest, 1), nullptr);
    tree_destroy(&tree);
    EXPECT_EQ(tree, nullptr);
}

TEST(SearchTree, EqualKeysInModeOneLeanLeftAndStepOutLastFirst) {
    int keys[] = {4, 4, 4};
    rbtree* tree = btree_create(2);
    for (int& k : keys) {
        rbtree_node* node = nullptr;
        insert_into_btree(tree, &node, &k, &compare_ints, 1);
    }
    EXPECT_EQ(tree->root->right, nullptr);
    EXPECT_EQ(tree->root->left->left->data, &keys[2]);
    EXPECT_EQ(walk(tree, 0), (std::vector<int*>{&keys[2], &keys[1], &keys[0]}));
    tree_destroy(&tree);
}

TEST(SearchTree, NeighboursOfAMissingKey) {
    int keys[] = {10, 20, 30};
    rbtree* tree = btree_create(0);
    for (int& k : keys) {
        rbtree_node* node = nullptr;
        insert_into_btree(tree, &node, &k, &compare_ints, 0);
    }
    struct Case {
        int key;
        int found;
        const int* smaller;
        const int* larger;
    };
    const Case cases[] = {{5, 0, nullptr, &keys[0]},
                          {25, 0, &keys[1], &keys[2]},
                          {35, 0, &keys[2], nullptr},
                          {20, 1, nullptr, nullptr}};
    for (const Case& c : cases) {
        rbtree_node* found = nullptr;
        rbtree_node* smaller = nullptr;
        rbtree_node* larger = nullptr;
        EXPECT_EQ(btree_find_neighbours(tree, &c.key, &compare_ints, &found, &smaller, &larger), c.found);
        if (c.found != 0) {
            EXPECT_EQ(*static_cast<int*>(found->data), c.key);
            continue;
        }
        EXPECT_EQ(smaller != nullptr ? smaller->data : nullptr, c.smaller) << c.key;
        EXPECT_EQ(larger != nullptr ? larger->data : nullptr, c.larger) << c.key;
    }
    tree_destroy(&tree);
}

TEST(SizedRedBlackTree, LargerNodesDuplicatesAndDeletion) {
    struct Wide {
        rbtree_node node;
        char extra[40];
    };
    rbtree* tree = tree_create_sized(0, 131072 / static_cast<int32_t>(sizeof(Wide)), sizeof(Wide), nullptr);
    std::vector<int> keys(300);
    for (int i = 0; i < 300; ++i) {
        keys[i] = (i * 37) % 300;
        rbtree_node* node = rbtree_insert_sized(tree, &keys[i], sizeof(Wide), &compare_ints);
        ASSERT_NE(node, nullptr);
        reinterpret_cast<Wide*>(node)->extra[39] = 'x';
    }
    int duplicate = 37;
    EXPECT_EQ(rbtree_insert_sized(tree, &duplicate, sizeof(Wide), &compare_ints), nullptr);
    int gone = 150;
    EXPECT_EQ(rbtree_find_delete(tree, &gone, &compare_ints), 1);
    EXPECT_EQ(rbtree_find_delete(tree, &gone, &compare_ints), 0);
    EXPECT_EQ(rbtree_find_delete(nullptr, &gone, &compare_ints), 0);
    std::vector<int> in_order;
    for (rbtree_node* n = rbtree_successor(tree, nullptr); n != nullptr; n = rbtree_successor(tree, n)) {
        in_order.push_back(*static_cast<int*>(n->data));
    }
    ASSERT_EQ(in_order.size(), 299u);
    EXPECT_TRUE(std::is_sorted(in_order.begin(), in_order.end()));
    tree_destroy(&tree);
}

TEST(SizedRedBlackTree, WithoutAManagerATreeLivesWhereAPlainSearchTreeDoes) {
    // Built on a worker thread that then ends; both trees must sit on the process's first manager.
    rbtree* sized = nullptr;
    rbtree* plain = nullptr;
    std::thread([&] {
        sized = tree_create_sized(0, 2048, 64, nullptr);
        plain = btree_create(0);
    }).join();
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->store.manager, plain->store.manager);
    EXPECT_EQ(memmgr_of_block(sized), memmgr_of_block(plain));
    EXPECT_EQ(memmgr_of_block(sized->store.chunks[0].block), memmgr_shared());
    int key = 3;
    EXPECT_NE(rbtree_insert_sized(sized, &key, 64, &compare_ints), nullptr);
    EXPECT_EQ(rbtree_find_delete(sized, &key, &compare_ints), 1);
    tree_destroy(&sized);
    tree_destroy(&plain);
}

TEST(KeepValues, StoresWaitWhileTheSwitchIsSet) {
    int32_t number = 1;
    void* pointer = &number;
    EXPECT_EQ(keep_values_set(1), 0);
    store_int_unless_kept(&number, 5);
    store_ptr_unless_kept(&pointer, nullptr);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(pointer, &number);
    EXPECT_EQ(keep_values_set(0), 1);
    store_int_unless_kept(&number, 5);
    EXPECT_EQ(number, 5);
}

} // namespace
