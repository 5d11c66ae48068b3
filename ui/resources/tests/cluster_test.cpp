// Parser memory clusters with many blocks: every live block is found in the cluster that holds it,
// a block given away or freed is not, and a merge hands every live block over.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/parser/parse_tree.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ParserClusters, FindEveryLiveBlockAmongThousands) {
    restest::World();
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    ui_cluster_t* pool = context->clusters;
    const int32_t first = CreateCluster(pool);
    const int32_t second = CreateCluster(pool);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    std::vector<void*> blocks;
    for (int i = 0; i < 3000; ++i) {
        blocks.push_back(ClusterAlloc(pool, 8 + i % 40, i % 3 ? first : second));
        ASSERT_NE(blocks.back(), nullptr);
    }
    // Every fifth block freed and every seventh given away: their slots are reused by new blocks.
    std::vector<void*> gone;
    for (int i = 0; i < 3000; ++i) {
        const int32_t cluster = i % 3 ? first : second;
        if (i % 5 == 0) {
            EXPECT_EQ(ClusterFree(pool, blocks[i], cluster), 1) << i;
            blocks[i] = nullptr;
        } else if (i % 7 == 0) {
            EXPECT_EQ(ReleaseClusterBlock(pool, blocks[i], cluster), 1) << i;
            gone.push_back(blocks[i]);
            blocks[i] = nullptr;
        }
    }
    for (int i = 0; i < 600; ++i) {
        blocks.push_back(ClusterAlloc(pool, 16, first));
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i]) {
            EXPECT_EQ(ClusterByAddress(pool, blocks[i]), i < 3000 && i % 3 == 0 ? second : first) << i;
        }
    }
    ::testing::internal::CaptureStderr();
    for (void* block : gone) {
        EXPECT_EQ(ClusterByAddress(pool, block), -1);
    }
    EXPECT_EQ(ReleaseClusterBlock(pool, gone.front(), first), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("ReleaseClusterBlock: Internal memory cluster error."),
              std::string::npos);
    // A block entered twice stays found until both of its slots are given up.
    void* twice = gone.back();
    EXPECT_EQ(ClusterAdd(pool, twice, second), 1);
    EXPECT_EQ(ClusterAdd(pool, twice, second), 1);
    EXPECT_EQ(ReleaseClusterBlock(pool, twice, second), 1);
    EXPECT_EQ(ClusterByAddress(pool, twice), second);
    EXPECT_EQ(ReleaseClusterBlock(pool, twice, second), 1);
    EXPECT_EQ(ClusterByAddress(pool, twice), -1);
    EXPECT_EQ(ClusterMerge(pool, second, first), 1);
    for (void* block : blocks) {
        if (block) {
            EXPECT_EQ(ClusterByAddress(pool, block), first);
            EXPECT_EQ(ClusterFree(pool, block, first), 1);
        }
    }
    for (void* block : gone) {
        freemem(block);
    }
    _ui_parse_context_reset(context.get());
}

// A grid goes to the store with the dialog and stays the store's after the parse context lets its
// memory go: the next parse in the context reuses that memory, and deleting the dialog frees the grid.
TEST(ParserClusters, AGridInTheStoreOutlivesTheParseThatMadeIt) {
    restest::World();
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    const char* kept = "(Dialog kept (Components (Label a) (Label b) (Label c))\n"
                       " (Resources (.Layout (Grid \"outer\" (Rows 1 1) (Cols 1 1) a"
                       " (Grid \"inner\" (Rows 1) (Cols 1 1) b c)))))";
    ASSERT_NE(mgr_parse_res_string("kept", kept, 0, context.get()), DB_NULL_HANDLE);
    const DBHandle dialog = db_subkey_by_name(_ui_mgr_resource_root(), "kept");
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    const std::string before = restest::DumpKeys(dialog);
    for (const char* shown : {"grid \"outer\"", "grid \"inner\"", " a/", " b/", " c/"}) {
        EXPECT_NE(before.find(shown), std::string::npos) << shown << "\n" << before;
    }
    std::string other = "(Dialog other (Components";
    std::string lines;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "overwriting_label_" + std::to_string(i);
        other += " (Label " + name + ")";
        lines += " (" + name + ".Label \"text of " + name + "\")";
    }
    other += ")\n (Resources (.Layout (Grid \"xxxxx\" (Rows 1) (Cols 1) overwriting_label_0))" + lines + "))";
    ASSERT_NE(mgr_parse_res_string("other", other.c_str(), 0, context.get()), DB_NULL_HANDLE);
    EXPECT_EQ(restest::DumpKeys(dialog), before);
    _ui_parse_context_reset(context.get());
    EXPECT_EQ(restest::DumpKeys(dialog), before);
    _ui_mgr_delete_resource_key(dialog);
    _ui_mgr_delete_resource_key(db_subkey_by_name(_ui_mgr_resource_root(), "other"));
}

} // namespace

namespace {

// Of several repeated layout names the one told is the earliest that is used again, with its next use.
TEST(ParserLayoutNames, TheFirstRepeatedNameIsTold) {
    restest::World();
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    const char* text = "(Dialog twice (Components (SubLayout a) (SubLayout b)) (Resources (.Label \"T\")))\n"
                       "(Layout b (Components (Label l1)) (Resources (l1.Label \"1\")))\n"
                       "(Layout a (Components (Label l2)) (Resources (l2.Label \"2\")))\n"
                       "(Layout a (Components (Label l3)) (Resources (l3.Label \"3\")))\n"
                       "(Layout b (Components (Label l4)) (Resources (l4.Label \"4\")))\n";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(mgr_parse_res_string("twice", text, 0, context.get()), DB_NULL_HANDLE);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Non unique complex component's (dialog/layout 1 & 4) name 'b'."), std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("name 'a'"), std::string::npos) << messages;
    _ui_parse_context_reset(context.get());
}

// A merge fills the slots freed in the target first, then goes on past its top and grows it; every
// block is found there once and freed once, and the target goes on taking blocks.
TEST(ParserClusters, AMergeFillsFreedSlotsThenGrowsTheTarget) {
    restest::World();
    auto context = std::make_unique<ui_parse_context_t>();
    _ui_parse_context_init(context.get());
    ui_cluster_t* pool = context->clusters;
    for (const int moved : {3, 250, 700}) {
        SCOPED_TRACE(moved);
        const int32_t target = CreateCluster(pool);
        const int32_t source = CreateCluster(pool);
        ASSERT_GE(target, 0);
        ASSERT_GE(source, 0);
        std::vector<void*> blocks;
        for (int i = 0; i < 10; ++i) {
            blocks.push_back(ClusterAlloc(pool, 24, target));
        }
        for (int i : {2, 5, 9}) {
            EXPECT_EQ(ClusterFree(pool, blocks[i], target), 1);
            blocks[i] = nullptr;
        }
        for (int i = 0; i < moved; ++i) {
            blocks.push_back(ClusterAlloc(pool, 8 + i % 30, source));
        }
        EXPECT_EQ(ClusterFree(pool, blocks.back(), source), 1);
        blocks.back() = nullptr;
        ASSERT_EQ(ClusterMerge(pool, source, target), 1);
        for (int i = 0; i < 300; ++i) {
            blocks.push_back(ClusterAlloc(pool, 16, target));
        }
        for (void* block : blocks) {
            if (block) {
                EXPECT_EQ(ClusterByAddress(pool, block), target);
                EXPECT_EQ(ClusterFree(pool, block, target), 1);
                EXPECT_EQ(ClusterByAddress(pool, block), -1);
            }
        }
        ReleaseCluster(pool, target);
    }
    _ui_parse_context_reset(context.get());
}

} // namespace
