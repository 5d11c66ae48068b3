// Tables made for the file layer: key and entry sizes from the key kind, empty
// buckets, and lookups through the file layer's access on the made table.
#include "modelformat/keyed_hash_create.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(KeyedHashCreate, SizesFollowTheKeyKind) {
    struct Case {
        const char* what;
        int32_t kind;
        int32_t key_length;
        int32_t data_size;
        int32_t key_size;
        int32_t entry_size;
    };
    const Case cases[] = {
        {"wide strings of 32 characters, the file layer's table", KEYED_HASH_WIDE, 32, 528, 64, 592},
        {"narrow strings", KEYED_HASH_NARROW, 20, 8, 20, 28},
        {"integers whatever the length", KEYED_HASH_INT, 99, 8, 4, 12},
        {"floats whatever the length", KEYED_HASH_FLOAT, 1, 8, 4, 12},
        {"byte blocks", KEYED_HASH_BLOCK, 6, 2, 6, 8},
        {"an unknown kind", 7, 6, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keyed_hash_table* table = keyed_hash_create(c.data_size, 256, c.kind, nullptr, c.key_length, 0, 1, 0);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->key_size, c.key_size);
        EXPECT_EQ(table->entry_size, c.entry_size);
        EXPECT_EQ(table->bucket_count, 256);
        EXPECT_EQ(table->options, uint32_t(KEYED_HASH_CASE_FOLD));
        EXPECT_EQ(table->reserved[0], 0);
        EXPECT_EQ(table->reserved[1], 0);
        EXPECT_EQ(table->bucket_callback, keyed_hash_default_bucket);
        for (int32_t i = 0; i < table->bucket_count; ++i) {
            EXPECT_EQ(table->buckets[i].count, 0);
            EXPECT_EQ(table->buckets[i].entries, nullptr);
        }
        keyed_hash_destroy(&table);
        EXPECT_EQ(table, nullptr);
    }
}

TEST(KeyedHashCreate, OptionWordKeepsItsHighBits) {
    keyed_hash_table* table = keyed_hash_create(8, 4, KEYED_HASH_NARROW, nullptr, 8, 1, 0x10300, 0);
    EXPECT_EQ(table->options, 0x10300u);
    EXPECT_EQ(table->return_whole_entry, 1);
    void* entry = keyed_hash_access(table, "Key", KEYED_HASH_NARROW, 0, KEYED_HASH_FIND_OR_ADD);
    EXPECT_EQ(keyed_hash_access(table, "KEY", KEYED_HASH_NARROW, 0, KEYED_HASH_FIND), nullptr)
        << "bit 0 clear: no case folding, whatever the high bits";
    EXPECT_EQ(keyed_hash_access(table, "Key", KEYED_HASH_NARROW, 0, KEYED_HASH_FIND), entry);
    keyed_hash_destroy(&table);
}

TEST(KeyedHashCreate, MadeTableServesTheFileLayersLookups) {
    keyed_hash_table* table = keyed_hash_create(528, 256, KEYED_HASH_WIDE, nullptr, 32, 0, 1, 0);
    std::u16string key(32, u'\0');
    key.replace(0, 6, u"Folder");
    auto* data =
        static_cast<char*>(keyed_hash_access(table, key.data(), KEYED_HASH_WIDE, 0, KEYED_HASH_FIND_OR_ADD));
    ASSERT_NE(data, nullptr);
    std::strcpy(data, "value");
    std::u16string folded(32, u'\0');
    folded.replace(0, 6, u"FOLDER");
    auto* found =
        static_cast<char*>(keyed_hash_access(table, folded.data(), KEYED_HASH_WIDE, 0, KEYED_HASH_FIND));
    ASSERT_EQ(found, data) << "the case-folding option holds";
    EXPECT_STREQ(found, "value");
    keyed_hash_destroy(&table);
}

} // namespace
