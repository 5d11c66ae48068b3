// Name hash tables and their shared entry pool.
#include "ui/kernel/name_hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What a lookup returns when no entry matches, so a stored value equal to it could not be told
// from a miss.
constexpr uint32_t kNull = 0x80000001u;

// The body must not capture stderr itself, since googletest allows only one such capture at a
// time.
std::string Errors(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

TEST(NameHash, NewerEntryOfANameWinsAndRemovalNeedsTheValue) {
    ui_name_hash_t* table = _ui_name_hash_create(127);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(_ui_name_hash_get(table, "dialog", 100), kNull);
    _ui_name_hash_insert(table, "dialog", 1);
    _ui_name_hash_insert(table, "dialog", 2);
    EXPECT_EQ(_ui_name_hash_get(table, "dialog", 100), 2u);
    // This takes out the older, hidden entry, so the lookup still gives 2. Removing by name alone
    // would have hit the newer one.
    EXPECT_EQ(_ui_name_hash_remove(table, "dialog", 1), 0);
    EXPECT_EQ(_ui_name_hash_get(table, "dialog", 100), 2u);
    int result = 0;
    const std::string errors = Errors([&] { result = _ui_name_hash_remove(table, "dialog", 3); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(errors.find("_ui_name_hash_remove: Could not find entry <dialog> on hash table"),
              std::string::npos);
    EXPECT_EQ(_ui_name_hash_get(table, "dialog", 100), 2u);
    // Deleting takes the address of the pointer and sets it to null.
    _ui_name_hash_delete(&table, 0);
    EXPECT_EQ(table, nullptr);
}

TEST(NameHash, MaxLengthMatchesAPrefix) {
    ui_name_hash_t* table = _ui_name_hash_create(509);
    _ui_name_hash_insert(table, "abc", 3);
    _ui_name_hash_insert(table, "abcdef", 6);
    struct Case {
        const char* key;
        int32_t max_length;
        uint32_t expected;
    };
    // The limit shortens the key, not the stored name: "abcdef" cut to 3 finds "abc", cut to 4 it
    // is "abcd" and finds nothing. "ab" is no match for "abc" either.
    for (const Case& c :
         {Case{"abcdef", 3, 3}, Case{"abcdef", 100, 6}, Case{"abcdef", 4, kNull}, Case{"ab", 3, kNull}}) {
        EXPECT_EQ(_ui_name_hash_get(table, c.key, c.max_length), c.expected) << c.key << " " << c.max_length;
    }
    ui_name_hash_entry_t* entry = _ui_name_hash_find_entry(table, "abc", 10);
    ASSERT_NE(entry, nullptr);
    _ui_name_hash_set_entry(entry, 9, "abc");
    EXPECT_EQ(_ui_name_hash_get(table, "abc", 10), 9u);
    _ui_name_hash_delete(&table, 0);
}

TEST(NameHash, PoolGrowsInBlocksAndDeleteReportsWhatIsLeft) {
    const int32_t before = _ui_name_hash_pool_size();
    ui_name_hash_t* table = _ui_name_hash_create(31);
    std::vector<std::string> names;
    for (int i = 0; i < 751; ++i) {
        names.push_back("n" + std::to_string(i));
    }
    std::vector<int32_t> sizes;
    for (int i = 0; i < 751; ++i) {
        _ui_name_hash_insert(table, names[size_t(i)].c_str(), uint32_t(i));
        // The samples sit at the block edges: 500 entries fit the first block, the 501st adds 250
        // and the 751st another 250.
        if (i == 499 || i == 500 || i == 750) {
            sizes.push_back(_ui_name_hash_pool_size() - before);
        }
    }
    // The pool is shared by all tables and keeps its blocks, so these sizes hold only if nothing
    // used it before.
    if (before == 0) {
        EXPECT_EQ(sizes, (std::vector<int32_t>{500, 750, 1000}));
    }
    // Entries 0 to 748 are removed, which leaves just n749 and n750 for the delete to report.
    for (int i = 0; i < 749; ++i) {
        _ui_name_hash_remove(table, names[size_t(i)].c_str(), uint32_t(i));
    }
    const std::string errors = Errors([&] { _ui_name_hash_delete(&table, 1); });
    EXPECT_NE(errors.find("_ui_name_hash_delete: Entry 'n749' still on hash queue"), std::string::npos);
    EXPECT_NE(errors.find("Entry 'n750' still on hash queue"), std::string::npos);
    EXPECT_EQ(errors.find("Entry 'n748'"), std::string::npos);
    // Every entry went back: a second table of the same size needs no new block.
    const int32_t made = _ui_name_hash_pool_size();
    ui_name_hash_t* again = _ui_name_hash_create(31);
    for (int i = 0; i < 751; ++i) {
        _ui_name_hash_insert(again, names[size_t(i)].c_str(), uint32_t(i));
    }
    EXPECT_EQ(_ui_name_hash_pool_size(), made);
    _ui_name_hash_delete(&again, 0);
}

} // namespace
