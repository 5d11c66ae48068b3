#include "plugin_runtime/block_classes.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace {

// Fatal reports go to standard output before the process stops; death tests read standard error.
#define EXPECT_FATAL(statement, regex)                                                                       \
    EXPECT_DEATH(                                                                                            \
        {                                                                                                    \
            std::fflush(stdout);                                                                             \
            dup2(fileno(stderr), fileno(stdout));                                                            \
            statement;                                                                                       \
        },                                                                                                   \
        regex)

TEST(BlockClasses, AllocatesZeroFilledBlocksOfTheClassSize) {
    block_class_entry* handle = block_class_create(24);
    char* block = static_cast<char*>(block_class_alloc(handle));
    ASSERT_NE(block, nullptr);
    EXPECT_GE(getmem_size(block), 24);
    EXPECT_EQ(std::vector<char>(block, block + 24), std::vector<char>(24, 0));
    block_class_free(nullptr, block);
    block_class_destroy(handle);
}

TEST(BlockClasses, ADestroyedEntryIsTakenByTheNextCreate) {
    block_class_entry* first = block_class_create(8);
    block_class_entry* second = block_class_create(16);
    block_class_destroy(first);
    block_class_entry* again = block_class_create(40);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->size, 40);
    block_class_destroy(again);
    block_class_destroy(second);
}

TEST(BlockClasses, MisuseIsFatal) {
    EXPECT_FATAL(block_class_create(0), "block_class_create");
    EXPECT_FATAL(
        {
            for (int i = 0; i < 501; ++i) {
                block_class_create(8);
            }
        },
        "block_class_create");
    EXPECT_FATAL(
        {
            block_class_entry* handle = block_class_create(8);
            block_class_destroy(handle);
            block_class_alloc(handle);
        },
        "block_class_alloc");
    block_class_entry outside{1, 8};
    EXPECT_FATAL(block_class_check(&outside), "block_class_check");
    block_class_check(nullptr);
}

TEST(BlockClasses, TheInterfaceTableHoldsTheOperationsInTheirSlots) {
    memmgr_interface_fn* table = memmgr_interface_table();
    using Create = block_class_entry* (*)(int32_t);
    using Alloc = void* (*)(block_class_entry*);
    using FreeRef = void (*)(void*, void**);
    EXPECT_EQ(table[0], table[6]);
    EXPECT_EQ(table[3], table[10]);
    EXPECT_EQ(table[4], table[11]);
    block_class_entry* handle = reinterpret_cast<Create>(table[6])(12);
    void* block = reinterpret_cast<Alloc>(table[7])(handle);
    void* kept = block;
    reinterpret_cast<FreeRef>(table[9])(nullptr, &block);
    EXPECT_EQ(block, kept);
    block_class_destroy(handle);
}

} // namespace
