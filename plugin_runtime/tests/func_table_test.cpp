#include "plugin_runtime/func_table.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"
#include "coretools/rbtree.h"
#include "plugin_runtime/search_trees.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int one(...) {
    return 1;
}
int two(...) {
    return 2;
}
void* fn(int (*f)(...)) {
    return reinterpret_cast<void*>(f);
}

// Frees a test's table at the end of its scope: its tree, the pool that holds its entries and the table.
struct TableRelease {
    func_table** table;
    ~TableRelease() {
        if (*table == nullptr) {
            return;
        }
        tree_destroy(&(*table)->tree);
        pool_destroy((*table)->pool);
        freemem(*table);
    }
};

TEST(FuncTable, BindsReplacesAndCreatesOnlyWhenAllowed) {
    func_table* table = nullptr;
    const TableRelease release{&table};
    int was_bound = -1;
    void* previous = fn(two);
    EXPECT_EQ(ozm_bind_tool(&table, "load", 0, fn(one), 0, 0, &was_bound, &previous), 0);
    EXPECT_EQ(table, nullptr); // not created
    EXPECT_EQ(was_bound, 0);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(ozm_bind_tool(&table, "load", 0, fn(one), 0, 1, &was_bound, &previous), 1);
    EXPECT_EQ(ozm_bind_tool(&table, "load", 0, fn(two), 0, 1, &was_bound, &previous), 0);
    EXPECT_EQ(was_bound, 1);
    EXPECT_EQ(previous, fn(one));
    EXPECT_EQ(ozm_bind_tool(&table, "load", 0, fn(two), 1, 0, nullptr, nullptr), 1);
    EXPECT_EQ(ozm_bind_tool(&table, "load", 1, fn(one), 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(ozm_bind_tool(&table, "load", 2, fn(one), 1, 1, nullptr, nullptr), 0);
    func_slot* slot = nullptr;
    ASSERT_EQ(func_table_lookup(table, "load", 0, &slot), 1);
    EXPECT_EQ(slot->function, fn(two));
    EXPECT_EQ(func_table_is_bound(table, "load", 1), 1);
    EXPECT_EQ(func_table_is_bound(table, "load", 2), 0);
    EXPECT_EQ(func_table_is_bound(table, "save", 0), 0);
    EXPECT_EQ(func_table_lookup(table, "save", 0, &slot), 0);
}

TEST(FuncTable, LongNamesAgreeOverFortyCharactersAndTheListIsOrdered) {
    func_table* table = nullptr;
    const TableRelease release{&table};
    const std::string base(40, 'n');
    ASSERT_NE(add_func_def_entry(&table, (base + "first").c_str()), nullptr);
    EXPECT_EQ(ozm_bind_tool(&table, (base + "other").c_str(), 0, fn(one), 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(func_table_is_bound(table, base.c_str(), 0), 1);
    add_func_def_entry(&table, "alpha");
    testing::internal::CaptureStdout();
    EXPECT_EQ(func_table_list(&table), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("  \"alpha\" - PRIMARY NOT LOADED at addr 0x0 , SECONDARY NOT LOADED at addr 0x0\n"),
              0u);
    EXPECT_NE(out.find("\"" + base + "\" - PRIMARY LOADED at addr 0x"), std::string::npos);
    EXPECT_EQ(func_table_list(nullptr), -1);
}

// In the plug-in library the binding by name keeps its functions in the primary slots of one function
// table: names compare as the table compares them (with case), the first function stays.
TEST(FuncTable, TheBindingByNameIsTheGlobalTable) {
    EXPECT_EQ(func_table_name_is_bound("func_table_test_unbound"), 0);
    EXPECT_EQ(ozm_call("func_table_test_unbound")(), 0);
    EXPECT_EQ(ozm_bind("func_table_test_bound", one), 1);
    EXPECT_EQ(func_table_name_is_bound("func_table_test_bound"), 1);
    EXPECT_EQ(ozm_is_bound("func_table_test_bound"), 1);
    EXPECT_EQ(ozm_bind("func_table_test_bound", two), 0);
    EXPECT_EQ(ozm_call("func_table_test_bound")(), 1);
    EXPECT_EQ(ozm_is_bound("FUNC_TABLE_TEST_BOUND"), 0);
    EXPECT_EQ(ozm_bind("FUNC_TABLE_TEST_BOUND", two), 1);
    EXPECT_EQ(ozm_call("FUNC_TABLE_TEST_BOUND")(), 2);
}

} // namespace
