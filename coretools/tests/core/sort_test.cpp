// Searches, sorts, sorted integer arrays, the red-black tree and the keyed hash table.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/keyed_hash.h"
#include "coretools/rbtree.h"
#include "coretools/search_sort.h"
#include "coretools/tests/core/report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The key comes first and the array element second. Comparing instead of subtracting keeps the
// result right for values whose difference would overflow.
int compare_int_key(const void* key, const void* element, void*) {
    const int32_t a = *static_cast<const int32_t*>(key);
    const int32_t b = *static_cast<const int32_t*>(element);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// For pointer arrays the search passes the stored pointer itself, not the address of its slot, so
// one cast reaches the integer.
int compare_int_ptr(const void* user, const void* element) {
    const int32_t a = *static_cast<const int32_t*>(user);
    const int32_t b = *static_cast<const int32_t*>(element);
    return a < b ? -1 : (a > b ? 1 : 0);
}

TEST(BinarySearch, FindsOrGivesTheInsertionIndex) {
    const std::vector<int32_t> values = {2, 4, 4, 8, 16};
    // On a miss, index is the place where the key would be inserted: in {2, 4, 4, 8, 16} the key 5
    // gives 3, between the second 4 and the 8, and 17 gives 5, one past the end. The doubled 4 is
    // not searched for, so the cases do not fix which of two equal elements is found.
    struct Case {
        std::vector<int32_t> array;
        int32_t key;
        int found;
        int32_t index;
    };
    const Case cases[] = {
        {{}, 5, 0, 0},      {values, 1, 0, 0}, {values, 2, 1, 0}, {values, 8, 1, 3}, {values, 16, 1, 4},
        {values, 17, 0, 5}, {values, 5, 0, 3}, {values, 3, 0, 1}, {{7}, 7, 1, 0},    {{7}, 9, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const int32_t n = static_cast<int32_t>(c.array.size());
        // No search can yield -7, so an index left unwritten shows up, also for the empty array,
        // where 0 is expected.
        int32_t index = -7;
        EXPECT_EQ(array_bsearch(n, compare_int_key, sizeof(int32_t), &c.key, c.array.data(), &index),
                  c.found);
        EXPECT_EQ(index, c.index);

        std::vector<void*> pointers;
        // The loop variable has to be a reference: the addresses stored here must be those of the
        // elements in c.array, not of a copy that ends with each pass.
        for (const int32_t& v : c.array) {
            pointers.push_back(const_cast<int32_t*>(&v));
        }
        index = -7;
        EXPECT_EQ(ptr_array_bsearch(n, compare_int_ptr, &c.key, pointers.data(), &index), c.found);
        EXPECT_EQ(index, c.index);
        // The record form returns the index itself, or -1 on a miss, so the insertion point is not
        // available from it. int_bsearch below answers in the same way.
        const ptr_bsearch_record record{n, compare_int_ptr, &c.key, pointers.data()};
        EXPECT_EQ(ptr_array_bsearch_rec(&record), c.found ? c.index : -1);

        const int32_t at = int_bsearch(c.array.data(), n, c.key);
        EXPECT_EQ(at, c.found ? c.index : -1);
    }
}

TEST(ShellSort, SortsAscending) {
    // The fixed seed gives the same data on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::vector<int32_t>> inputs = {
        {}, {5}, {3, 1}, {9, 8, 7, 6, 5, 4, 3, 2, 1}, {4, 4, 1, 4, -3}};
    std::vector<int32_t> large(1000);
    for (int32_t& v : large) {
        // The values run from -50 to 49, so a thousand of them bring in negative numbers and many
        // duplicates.
        v = static_cast<int32_t>(random() % 100) - 50;
    }
    inputs.push_back(large);
    // Each input is taken by value because the sort works in place, and the expected result is
    // made from the unsorted copy.
    for (std::vector<int32_t> input : inputs) {
        std::vector<int32_t> expected = input;
        std::sort(expected.begin(), expected.end());
        int_shell_sort(input.data(), static_cast<int32_t>(input.size()));
        EXPECT_EQ(input, expected);
    }
}

// The two integers take 8 bytes and the payload the rest, so the record is exactly N bytes when N
// is a multiple of 4 greater than 8. The payload size N - 8 and the last index N - 9 rest on this.
template <size_t N> struct Record {
    int32_t key;
    int32_t original;
    char payload[N - 8];
};

// The context is the caller's call counter, which lets the test see that it is handed through to
// the comparator.
template <size_t N> int compare_records(const void* a, const void* b, void* context) {
    ++*static_cast<int*>(context);
    const int32_t x = static_cast<const Record<N>*>(a)->key;
    const int32_t y = static_cast<const Record<N>*>(b)->key;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Sorts n records of N bytes and checks key order and contents. Each payload is filled with a
// letter taken from the record's first position, for example 'b' for record 27, and original
// travels with the record, so a payload separated from its header is noticed.
template <size_t N> void check_order_array(int32_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Record<N>> records(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        records[i].key = static_cast<int32_t>(random() % 1000);
        records[i].original = i;
        std::memset(records[i].payload, 'a' + i % 26, sizeof records[i].payload);
    }
    int calls = 0;
    ORDER_ARRAY(n, compare_records<N>, records.data(), sizeof(Record<N>), &calls);
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0) {
            EXPECT_LE(records[i - 1].key, records[i].key);
        }
        // Every record moved whole.
        EXPECT_EQ(records[i].payload[0], 'a' + records[i].original % 26);
        // The last payload byte: with N = 16 the payload has 8 bytes and this is index 7. Together
        // with index 0 it shows that both ends arrived.
        EXPECT_EQ(records[i].payload[N - 9], 'a' + records[i].original % 26);
    }
    // Zero or one record can be sorted without a comparison, so the counter says nothing there.
    if (n > 1) {
        EXPECT_GT(calls, 0) << "the context reaches the comparator";
    }
}

TEST(OrderArray, SortsRecordsInPlace) {
    check_order_array<16>(0, 1);
    check_order_array<16>(1, 1);
    check_order_array<16>(12, 2);  // stack pointer array
    check_order_array<600>(13, 3); // allocated pointers and scratch record
    check_order_array<512>(40, 4);
    check_order_array<24>(500, 5);
}

// Subtracting is enough for the values 0 to 9 used here. Operands far enough apart would overflow,
// so this comparator does not suit arbitrary integers.
int compare_plain(const void* a, const void* b) {
    return *static_cast<const int32_t*>(a) - *static_cast<const int32_t*>(b);
}

TEST(OrderArray, PlainComparatorForm) {
    std::vector<int32_t> v = {5, 3, 9, 1, 1, 0};
    order_records(static_cast<int32_t>(v.size()), compare_plain, v.data(), sizeof(int32_t));
    EXPECT_EQ(v, (std::vector<int32_t>{0, 1, 1, 3, 5, 9}));
}

TEST(OrderArray, RefusesBadInputBeforeBuildingAnything) {
    core_test::collect_reports();
    int32_t data[2] = {2, 1};
    int calls = 0;
    // A negative count and an element size of zero are each refused with one report. The counter
    // still at 0 shows that the comparator was not reached.
    ORDER_ARRAY(-5, compare_records<16>, data, 8, &calls);
    ORDER_ARRAY(2, compare_records<16>, data, 0, &calls);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(data[0], 2);
    EXPECT_EQ(core_test::reports(),
              (std::vector<std::string>{"ORDER_ARRAY: invalid input", "ORDER_ARRAY: invalid input"}));
}

TEST(SortedIntArray, InsertRemoveContains) {
    // A null pointer is a valid empty array. The functions take its address because an insert may
    // allocate or move the storage.
    int32_t* array = nullptr;
    struct Step {
        char op; // i insert, r remove
        int32_t value;
        // For an insert, 1 means the value was already there and nothing was added; for a remove,
        // 1 means it was found and taken out.
        int result;
    };
    // The inserts build {-2, 1, 5, 9}, with the second 5 refused. Removing 1 leaves {-2, 5, 9},
    // the second removal of 1 finds nothing, and the 7 then goes in between 5 and 9.
    const Step steps[] = {{'i', 5, 0}, {'i', 1, 0}, {'i', 9, 0}, {'i', 5, 1}, {'i', -2, 0},
                          {'r', 7, 0}, {'r', 1, 1}, {'r', 1, 0}, {'i', 7, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(1, s.op) + std::to_string(s.value));
        EXPECT_EQ(s.op == 'i' ? int_xar_sorted_insert(&array, s.value)
                              : int_xar_sorted_remove(&array, s.value),
                  s.result);
    }
    ASSERT_EQ(xar_count(&array), 4);
    EXPECT_EQ(std::vector<int32_t>(array, array + 4), (std::vector<int32_t>{-2, 5, 7, 9}));
    EXPECT_EQ(int_xar_sorted_contains(&array, 7), 1);
    EXPECT_EQ(int_xar_sorted_contains(&array, 6), 0);
    // int_xar_find gives a position or -1, unlike int_xar_sorted_contains, which gives 1 or 0.
    EXPECT_EQ(int_xar_find(&array, 9), 3);
    EXPECT_EQ(int_xar_find(&array, 4), -1);
    xar_free(&array);

    // Looking up or removing in an array that was not allocated is an ordinary miss, not an error.
    int32_t* empty = nullptr;
    EXPECT_EQ(int_xar_sorted_contains(&empty, 1), 0);
    EXPECT_EQ(int_xar_sorted_remove(&empty, 1), 0);
    EXPECT_EQ(int_xar_find(&empty, 1), -1);
}

TEST(SortedIntArray, UnsignedInsertGivesTheIndex) {
    uint32_t* array = nullptr;
    // This value is negative when read as signed. The 1 inserted next still lands at index 0,
    // ahead of it, which proves an unsigned comparison; 0xFFFFFFFF then goes last, at index 2.
    EXPECT_EQ(uint_xar_sorted_insert(&array, 0x80000000u), 0);
    EXPECT_EQ(uint_xar_sorted_insert(&array, 1u), 0);
    EXPECT_EQ(uint_xar_sorted_insert_wrap(&array, 0xFFFFFFFFu), 2);
    EXPECT_EQ(uint_xar_sorted_insert(&array, 1u), 0) << "present: its index";
    EXPECT_EQ(xar_count(&array), 3);
    // Without an array to insert into the answer is -1, which cannot be taken for an index.
    EXPECT_EQ(uint_xar_sorted_insert(nullptr, 1u), -1);
    xar_free(&array);
}

TEST(PointerArrays, CopyClearAndFree) {
    void** array = static_cast<void**>(xar_alloc(0, sizeof(void*), 4));
    for (int i = 0; i < 3; ++i) {
        void* block = getmem(16);
        xar_append(&array, 1, &block);
    }
    // One null element among three blocks, so that the walk below has something to skip.
    void* hole = nullptr;
    xar_append(&array, 1, &hole);
    void** copy = nullptr;
    // The copy takes the pointers, not the blocks behind them. Both arrays refer to the same three
    // blocks, so only one of them may free those.
    xar_copy(&array, sizeof(void*), 4, &copy);
    ASSERT_EQ(xar_count(&copy), 4);
    EXPECT_EQ(copy[1], array[1]);

    // Being static, the counter can be used in a lambda without captures, which still converts to
    // a plain function pointer. It is set on a line of its own so that a repeated run starts from
    // 0 again.
    static int visited;
    visited = 0;
    // The callback only clears the element and frees nothing, because array still refers to the
    // same blocks. Afterwards the copy's count is 0.
    xar_for_each_ptr_clear(&copy, [](void** element) {
        ++visited;
        *element = nullptr;
    });
    EXPECT_EQ(visited, 3) << "null elements are skipped";
    EXPECT_EQ(xar_count(&copy), 0);
    xar_free(&copy);
    xar_free_ptrs(&array);
    EXPECT_EQ(array, nullptr);

    char** words = nullptr;
    const char* first[] = {"alpha", "beta", "gamma"};
    argv_xar_set(&words, 3, first);
    const char* second[] = {"delta"};
    // Setting the list again replaces the three earlier words instead of adding to them, hence a
    // count of 1.
    argv_xar_set(&words, 1, second);
    ASSERT_EQ(xar_count(&words), 1);
    EXPECT_STREQ(words[0], "delta");
    xar_destroy_ptrs(reinterpret_cast<void***>(&words));
    EXPECT_EQ(words, nullptr);

    char buffer[4] = {};
    // The destination comes back as the result. Only three bytes are copied; the terminator is the
    // zero that buffer was initialised with.
    EXPECT_EQ(util_memcpy(buffer, "abc", 3), buffer);
    EXPECT_STREQ(buffer, "abc");
}

// The tree data is an integer held in the pointer value itself, so it is converted and not
// dereferenced.
int compare_tree_ints(const void* key, const void* data) {
    const auto a = reinterpret_cast<intptr_t>(key);
    const auto b = reinterpret_cast<intptr_t>(data);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Red-black rules: red nodes have black children, every path has the same number of black nodes.
int black_height(const rbtree_node* node, bool* ok) {
    // A missing child counts as one black node. A red node without children therefore has height 1
    // and a black one height 2.
    if (node == nullptr) {
        return 1;
    }
    // Colour 0 is red and 1 is black. The function only ever clears ok, so the caller must set it
    // to true first, and one bad subtree anywhere stays visible at the top.
    if (node->colour == 0 &&
        ((node->left && node->left->colour == 0) || (node->right && node->right->colour == 0))) {
        *ok = false;
    }
    // Parent links are checked as well, since a rotation that forgets one leaves a tree that still
    // looks right from the root down.
    if ((node->left && node->left->parent != node) || (node->right && node->right->parent != node)) {
        *ok = false;
    }
    const int l = black_height(node->left, ok);
    const int r = black_height(node->right, ok);
    if (l != r) {
        *ok = false;
    }
    // If the two sides differ, ok is already false and the left height is passed up merely so that
    // the walk can go on.
    return l + (node->colour == 1 ? 1 : 0);
}

std::vector<intptr_t> in_order(const rbtree* tree) {
    std::vector<intptr_t> out;
    // A null node asks for the smallest one, and a null result marks the end, so the same call
    // starts and finishes the walk.
    for (rbtree_node* at = rbtree_successor(tree, nullptr); at != nullptr; at = rbtree_successor(tree, at)) {
        out.push_back(reinterpret_cast<intptr_t>(at->data));
    }
    return out;
}

TEST(RedBlackTree, StaysBalancedThroughInsertsAndDeletes) {
    rbtree* tree = rbtree_create(4); // small chunks, so the store grows
    ASSERT_NE(tree, nullptr);
    std::mt19937 random(11);
    // The model receives the same operations as the tree. Its ascending order is what the in-order
    // walk must give at the end.
    std::set<intptr_t> model;
    for (int step = 0; step < 4000; ++step) {
        // The values run from 1 to 700. The added 1 keeps 0 out, which would be stored as a null
        // pointer.
        const intptr_t value = static_cast<intptr_t>(random() % 700) + 1;
        // About two steps in three insert and the rest delete. With only 700 values, both repeated
        // inserts and searches for absent values come up often.
        if (random() % 3 != 0) {
            rbtree_node* node = rbtree_insert(tree, reinterpret_cast<void*>(value), compare_tree_ints);
            // The model is asked before it is updated: a null node must match a value that was
            // present before this step.
            EXPECT_EQ(node == nullptr, model.count(value) == 1) << "equal data is refused";
            model.insert(value);
        } else {
            rbtree_node* node = rbtree_find(tree, reinterpret_cast<void*>(value), compare_tree_ints);
            EXPECT_EQ(node != nullptr, model.count(value) == 1);
            if (node != nullptr) {
                rbtree_delete(tree, node);
                model.erase(value);
            }
        }
        // The full walk visits each node, so it runs only at steps 0, 500 and so on up to 3500.
        // The check after the loop covers the final state.
        if (step % 500 == 0) {
            bool ok = true;
            black_height(tree->root, &ok);
            ASSERT_TRUE(ok) << "at step " << step;
            // An empty tree is allowed; otherwise the root must be black.
            ASSERT_EQ(tree->root == nullptr || tree->root->colour == 1, true);
        }
    }
    EXPECT_EQ(in_order(tree), std::vector<intptr_t>(model.begin(), model.end()));
    bool ok = true;
    black_height(tree->root, &ok);
    EXPECT_TRUE(ok);
    rbtree_destroy(tree);
}

TEST(RedBlackTree, RefusesEqualDataAndReusesFreedNodes) {
    // A chunk size of 0 selects a default, seen below as a capacity of 512.
    rbtree* tree = rbtree_create(0);
    ASSERT_NE(rbtree_insert(tree, reinterpret_cast<void*>(intptr_t{5}), compare_tree_ints), nullptr);
    EXPECT_EQ(rbtree_insert(tree, reinterpret_cast<void*>(intptr_t{5}), compare_tree_ints), nullptr);
    EXPECT_EQ(in_order(tree), std::vector<intptr_t>{5});
    rbtree_node* node = rbtree_find(tree, reinterpret_cast<void*>(intptr_t{5}), compare_tree_ints);
    rbtree_delete(tree, node);
    EXPECT_EQ(tree->root, nullptr);
    rbtree_node* again = rbtree_insert(tree, reinterpret_cast<void*>(intptr_t{6}), compare_tree_ints);
    // The old node pointer is only compared as an address here; its contents belong to the new
    // entry by now.
    EXPECT_EQ(again, node) << "the freed node comes back from the store";
    // Neither the refused insert nor the reuse of the freed node made the store grow beyond its
    // first chunk.
    EXPECT_EQ(xar_count(&tree->store.chunks), 1);
    EXPECT_EQ(tree->store.chunks[0].capacity, 512);
    rbtree_destroy(tree);
}

TEST(RedBlackTree, PrintsRightSubtreeFirstWithIndent) {
    rbtree* tree = rbtree_create(8);
    // Inserting 2 first makes it the black root, and 1 and 3 become its red children with no
    // rotation, so the expected picture is fixed.
    for (intptr_t v : {2, 1, 3}) {
        rbtree_insert(tree, reinterpret_cast<void*>(v), compare_tree_ints);
    }
    testing::internal::CaptureStdout();
    rbtree_print(tree, [](const void* data) {
        std::printf("%d", static_cast<int>(reinterpret_cast<intptr_t>(data)));
    });
    std::fflush(stdout);
    // The tree reads as if turned on its side, the larger value on top. The root is indented by
    // one space and its children by four, three more for one level down.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "    [R] 3\n [B] 2\n    [R] 1\n");
    rbtree_destroy(tree);
}

TEST(NodePool, FreeIgnoresForeignNodes) {
    // A zeroed pool is a valid empty one; the first allocation creates a chunk.
    node_pool store{};
    int32_t index = -1;
    // Each chunk takes two nodes here. The index counts within a chunk, which is why the third
    // allocation is back at 0.
    void* a = node_pool_alloc(&store, 2, 32, &index);
    EXPECT_EQ(index, 0);
    node_pool_alloc(&store, 2, 32, &index);
    void* c = node_pool_alloc(&store, 2, 32, &index);
    EXPECT_EQ(index, 0) << "a second chunk, capped at the bound";
    EXPECT_EQ(xar_count(&store.chunks), 2);
    char outside[32];
    // Two pointers that are not nodes: one lies outside the pool, the other three bytes into a
    // node. Both are ignored, so the freed count stays 0 and neither can be handed out later.
    node_pool_free(&store, outside, 32);
    node_pool_free(&store, static_cast<char*>(a) + 3, 32);
    EXPECT_EQ(store.freed, 0);
    node_pool_free(&store, c, 32);
    // The freed node is given out again before the unused second place of its chunk.
    EXPECT_EQ(node_pool_alloc(&store, 2, 32, &index), c);
    node_pool_release(&store);
}

struct WideEntry {
    char16_t key[16];
    int32_t value;
};

TEST(KeyedHash, FindAddRemoveByKeyKind) {
    keyed_hash_bucket buckets[7] = {};
    struct Case {
        int32_t kind;
        int32_t key_size;
        std::vector<std::vector<char>> keys; // raw key bytes
    };
    // String keys are passed with their terminator but not padded: "a" is 2 bytes although the key
    // size is 16, so a string key has to be read up to its terminator and not for the full key
    // size.
    auto text = [](const char* s) { return std::vector<char>(s, s + std::strlen(s) + 1); };
    auto wide = [](const char16_t* s) {
        const char* b = reinterpret_cast<const char*>(s);
        size_t n = 0;
        while (s[n] != 0) {
            ++n;
        }
        return std::vector<char>(b, b + (n + 1) * 2);
    };
    auto bytes = [](int32_t v) {
        std::vector<char> out(4);
        std::memcpy(out.data(), &v, 4);
        return out;
    };
    auto fbytes = [](float v) {
        std::vector<char> out(4);
        std::memcpy(out.data(), &v, 4);
        return out;
    };
    const Case cases[] = {
        {KEYED_HASH_NARROW, 16, {text("alpha"), text("beta"), text(""), text("a"), text("gamma.prt")}},
        {KEYED_HASH_WIDE, 32, {wide(u"alpha"), wide(u"\u00e9t\u00e9"), wide(u"b")}},
        {KEYED_HASH_INT, 4, {bytes(0), bytes(-1), bytes(1 << 20), bytes(77)}},
        {KEYED_HASH_FLOAT, 4, {fbytes(0.5f), fbytes(-2.25f), fbytes(1e9f)}},
        {KEYED_HASH_BLOCK, 6, {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 7}, {0, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The buckets are shared by all the cases, and a zeroed bucket is an empty one.
        std::memset(buckets, 0, sizeof buckets);
        // Eight bytes are left after the key for an int64_t. A block key of 6 bytes gives entries
        // of 14, with the value at offset 6.
        keyed_hash_table table{
            .bucket_count = 7, .key_size = c.key_size, .entry_size = c.key_size + 8, .buckets = buckets};
        for (size_t i = 0; i < c.keys.size(); ++i) {
            // A plain find on a missing key must return null, and it must not create the entry
            // that the next call adds.
            EXPECT_EQ(keyed_hash_access(&table, c.keys[i].data(), c.kind, 0, KEYED_HASH_FIND), nullptr);
            // The value follows the key, so it is aligned only as the key size allows.
            void* value = keyed_hash_access(&table, c.keys[i].data(), c.kind, 0, KEYED_HASH_FIND_OR_ADD);
            ASSERT_NE(value, nullptr);
            const int64_t stored = static_cast<int64_t>(i) + 100;
            std::memcpy(value, &stored, sizeof stored);
        }
        // A second pass, after all the adds, so that entries moved by a growing bucket are looked
        // up again. The value pointers from the first pass are not reused.
        for (size_t i = 0; i < c.keys.size(); ++i) {
            void* value = keyed_hash_access(&table, c.keys[i].data(), c.kind, 0, KEYED_HASH_FIND);
            ASSERT_NE(value, nullptr);
            int64_t stored = 0;
            std::memcpy(&stored, value, sizeof stored);
            EXPECT_EQ(stored, static_cast<int64_t>(i) + 100);
            EXPECT_EQ(keyed_hash_access(&table, c.keys[i].data(), c.kind, 0, KEYED_HASH_FIND_OR_ADD), value)
                << "find-or-add finds";
        }
        // Removal answers non-null when the key was there and null when it was not. The result is
        // only tested, not read.
        EXPECT_NE(keyed_hash_access(&table, c.keys[0].data(), c.kind, 0, KEYED_HASH_REMOVE), nullptr);
        EXPECT_EQ(keyed_hash_access(&table, c.keys[0].data(), c.kind, 0, KEYED_HASH_FIND), nullptr);
        EXPECT_EQ(keyed_hash_access(&table, c.keys[0].data(), c.kind, 0, KEYED_HASH_REMOVE), nullptr);
        void* last = keyed_hash_access(&table, c.keys.back().data(), c.kind, 0, KEYED_HASH_FIND);
        ASSERT_NE(last, nullptr);
        int64_t last_value = 0;
        std::memcpy(&last_value, last, sizeof last_value);
        // The last key was stored with size - 1 + 100, that is size + 99, for example 104 for the
        // five narrow keys.
        EXPECT_EQ(last_value, static_cast<int64_t>(c.keys.size()) + 99) << "the others survive the removal";
        int32_t total = 0;
        for (keyed_hash_bucket& b : buckets) {
            total += b.count;
            // The table owns nothing that ends with it: each bucket's entries are a separate
            // allocation and have to be freed by the caller.
            xar_free(&b.entries);
        }
        EXPECT_EQ(total, static_cast<int32_t>(c.keys.size()) - 1);
    }
}

// Integer finds take a loop of their own: they must give the entry that the general search of a
// find-or-add gives, the first of equal keys, for bucket counts below, at and above the hash's 256
// values and with the whole entry or the value returned.
TEST(KeyedHash, IntegerFindsAgreeWithFindOrAdd) {
    struct Case {
        int32_t bucket_count;
        int32_t whole_entry;
    };
    const Case cases[] = {{1, 0}, {7, 1}, {251, 0}, {256, 1}, {300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bucket_count);
        // The vector zeroes its elements, so every bucket starts empty.
        std::vector<keyed_hash_bucket> buckets(static_cast<size_t>(c.bucket_count));
        keyed_hash_table table{.bucket_count = c.bucket_count,
                               .key_size = 4,
                               .entry_size = 12,
                               .buckets = buckets.data(),
                               .return_whole_entry = c.whole_entry};
        std::set<int32_t> stored;
        for (int32_t i = 0; i < 600; ++i) {
            // For i from 500 to 599 the remainder repeats 0 to 99. KEYED_HASH_ADD does not look
            // for the key, so those hundred keys get a second entry, while the set keeps 500
            // values. The keys run from -100000 to 3851581, so both signs occur.
            const int32_t key = (i % 500) * 7919 - 100000; // the last hundred a second time
            keyed_hash_access(&table, &key, KEYED_HASH_INT, 0, KEYED_HASH_ADD);
            stored.insert(key);
        }
        // The range goes past both ends of what was stored: -3 to -1 and 500 to 519 are 23 keys
        // that must not be found.
        for (int32_t i = -3; i < 520; ++i) {
            const int32_t key = i * 7919 - 100000;
            void* found = keyed_hash_access(&table, &key, KEYED_HASH_INT, 0, KEYED_HASH_FIND);
            if (stored.count(key) == 0) {
                EXPECT_EQ(found, nullptr) << key;
                continue;
            }
            ASSERT_NE(found, nullptr) << key;
            // Equal pointers, not just equal keys, are required: for a doubled key this shows that
            // both searches stop at the same entry. Since the key exists, find-or-add adds nothing
            // and found remains valid.
            EXPECT_EQ(found, keyed_hash_access(&table, &key, KEYED_HASH_INT, 0, KEYED_HASH_FIND_OR_ADD))
                << key;
            int32_t held = 0;
            // When only the value is returned, the key lies 4 bytes before it; with the whole
            // entry, the pointer is already at the key.
            std::memcpy(&held, static_cast<char*>(found) - (c.whole_entry != 0 ? 0 : 4), sizeof held);
            EXPECT_EQ(held, key);
        }
        for (keyed_hash_bucket& b : buckets) {
            xar_free(&b.entries);
        }
    }
}

TEST(KeyedHash, ShortStringsGoToBucketZeroAndAddDoesNotLook) {
    keyed_hash_bucket buckets[5] = {};
    keyed_hash_table table{
        .bucket_count = 5, .key_size = 8, .entry_size = 16, .buckets = buckets, .return_whole_entry = 1};
    char* a = static_cast<char*>(keyed_hash_access(&table, "a", KEYED_HASH_NARROW, 0, KEYED_HASH_ADD));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "a") << "the whole entry, key first";
    // The next add may move the bucket's entries, so `a` is not read after it.
    char* empty = static_cast<char*>(keyed_hash_access(&table, "", KEYED_HASH_NARROW, 0, KEYED_HASH_ADD));
    EXPECT_EQ(buckets[0].count, 2);
    // Entries keep the order in which they were added, so the first one still holds "a".
    EXPECT_STREQ(static_cast<char*>(buckets[0].entries), "a");
    keyed_hash_access(&table, "a", KEYED_HASH_NARROW, 0, KEYED_HASH_ADD);
    EXPECT_EQ(buckets[0].count, 3) << "add does not look for the key";
    (void)empty;
    for (keyed_hash_bucket& b : buckets) {
        xar_free(&b.entries);
    }
}

TEST(KeyedHash, CaseFoldedStringKeys) {
    keyed_hash_bucket buckets[11] = {};
    // The 32 key bytes put the value at offset 32, a multiple of 4, so it is accessed through an
    // int32_t pointer and not copied byte by byte. Narrow and wide keys share this table because
    // the key kind is given with each call.
    keyed_hash_table table{.bucket_count = 11,
                           .key_size = 32,
                           .entry_size = 40,
                           .buckets = buckets,
                           .options = KEYED_HASH_CASE_FOLD};
    *static_cast<int32_t*>(
        keyed_hash_access(&table, "Part.PRT", KEYED_HASH_NARROW, 0, KEYED_HASH_FIND_OR_ADD)) = 3;
    auto* found =
        static_cast<int32_t*>(keyed_hash_access(&table, "part.prt", KEYED_HASH_NARROW, 0, KEYED_HASH_FIND));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, 3);
    *static_cast<int32_t*>(
        keyed_hash_access(&table, u"stra\u00dfe", KEYED_HASH_WIDE, 0, KEYED_HASH_FIND_OR_ADD)) = 4;
    // The sharp s is written the same way in both spellings, so the folding is exercised on the
    // ASCII letters around it only.
    auto* wide =
        static_cast<int32_t*>(keyed_hash_access(&table, u"STRA\u00dfE", KEYED_HASH_WIDE, 0, KEYED_HASH_FIND));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(*wide, 4);
    for (keyed_hash_bucket& b : buckets) {
        xar_free(&b.entries);
    }
}

TEST(KeyedHash, NullTableOrKey) {
    keyed_hash_bucket buckets[1] = {};
    keyed_hash_table table{.bucket_count = 1, .key_size = 4, .entry_size = 8, .buckets = buckets};
    // Even the mode that would create an entry returns null when the table or the key is missing,
    // and the bucket count of 0 shows that nothing was added.
    EXPECT_EQ(keyed_hash_access(nullptr, "x", KEYED_HASH_NARROW, 0, KEYED_HASH_FIND_OR_ADD), nullptr);
    EXPECT_EQ(keyed_hash_access(&table, nullptr, KEYED_HASH_INT, 0, KEYED_HASH_FIND_OR_ADD), nullptr);
    EXPECT_EQ(buckets[0].count, 0);
}

} // namespace
