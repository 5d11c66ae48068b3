#include "plugin_runtime/memstat.h"

#include "pfa/pfa_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(MemoryUsageReports, ManagersWithoutABlockWalkAnswerTwoAndPrintNothing) {
    memstat_set_block_walk(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(memstat_report(nullptr), 2);
    EXPECT_EQ(memstat_increment_report(nullptr), 2);
    EXPECT_EQ(memstat_report_kept(nullptr), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    auto record = std::make_unique<memstat_record>();
    record->words[0] = 77;
    EXPECT_EQ(memstat_gather_sorted(record.get()), 0);
    EXPECT_EQ(record->words[0], 77);
    EXPECT_EQ(memstat_key_listed("getmem"), 0);
}

// The walk of a kind-0 manager, over a list the test sets.
struct FakeManager {
    std::vector<memstat_block> blocks;
    size_t next = 0;
    int32_t clump_size = 0; // one clump class when not 0
    static int walk(void* context, memstat_block* block) {
        auto* m = static_cast<FakeManager*>(context);
        if (m->next >= m->blocks.size()) {
            m->next = 0;
            return 0;
        }
        *block = m->blocks[m->next++];
        return 1;
    }
    static void clumps(void* context, memstat_record* r) {
        auto* m = static_cast<FakeManager*>(context);
        if (m->clump_size != 0) {
            r->words[6154] = 1;
            r->words[6155] = 3 * m->clump_size;
            r->words[6156] = -8;
            r->words[6157] = m->clump_size;
            r->words[7181] = 3;
            r->words[8205] = 3 * m->clump_size;
        }
    }
    void install() {
        memstat_walk w{&FakeManager::walk, &FakeManager::clumps, this};
        memstat_set_block_walk(&w);
    }
};

memstat_block plain(int32_t size, int32_t overhead = 16) {
    return {MEMSTAT_PLAIN, size, overhead, 0, 0, 0, 0};
}
memstat_block array(int32_t element, int32_t capacity, int32_t count) {
    return {MEMSTAT_ARRAY, 0, 24, element, capacity, count, 8};
}

class Reports : public testing::Test {
protected:
    void SetUp() override { manager.install(); }
    void TearDown() override {
        memstat_set_block_walk(nullptr);
        std::filesystem::remove(path);
    }
    // What a report writes into a file.
    template <typename Call> std::string written(Call call, int32_t* status = nullptr) {
        pfa* f = pfa_fopen_name(path.c_str(), "w", 0);
        EXPECT_NE(f, nullptr);
        const int32_t s = call(f);
        if (status) {
            *status = s;
        }
        pfa_dispose(&f);
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    FakeManager manager;
    std::string path = (std::filesystem::temp_directory_path() / "memstat_report_test.txt").string();
};

TEST_F(Reports, GatheringSortsTheClassesLargestFirstAndCountsArraysAndClumps) {
    manager.blocks = {plain(32),
                      plain(64),
                      plain(32),
                      array(8, 10, 4),
                      array(8, 4, 0),
                      array(16, 2, 2),
                      {MEMSTAT_CLUMP, 0, 40, 0, 0, 0, 0}};
    manager.clump_size = 12;
    auto r = std::make_unique<memstat_record>();
    ASSERT_EQ(memstat_gather_sorted(r.get()), 0);
    struct Case {
        int32_t word;
        int32_t value;
        const char* what;
    };
    const Case cases[] = {
        {0, 3, "plain classes + 1"},
        {1, 128, "plain bytes"},
        {2, 3 * 16 + 3 * 24 + 40, "overhead"},
        {3, 72, "array overhead"},
        {4, 40, "clump overhead"},
        {6, 64, "largest size first"},
        {1030, 1, "one of 64"},
        {7, 32, "then 32"},
        {1031, 2, "two of 32"},
        {2055, 64, "their bytes"},
        {3077, 3, "array classes + 1"},
        {3078, 64, "array data"},
        {3079, 24, "array headers"},
        {3080, 1, "empty arrays"},
        {3081, 80, "room for growth"},
        {3083, 16, "largest element"},
        {4107, 1, "one array of 16"},
        {3084, 8, "then 8"},
        {4108, 2, "two arrays of 8"},
        {5132, 32, "their data"},
        {6154, 1, "clump classes"},
        {6157, 12, "clump size"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r->words[c.word], c.value) << c.what;
    }
}

TEST_F(Reports, ASizeBeyondTheTableCountsAsOther) {
    for (int32_t i = 1; i <= 1024; ++i) {
        manager.blocks.push_back(plain(i));
    }
    auto r = std::make_unique<memstat_record>();
    ASSERT_EQ(memstat_gather_sorted(r.get()), 0);
    EXPECT_EQ(r->words[0], 1024);     // 1023 classes
    EXPECT_EQ(r->words[1029], 1);     // the 1024th size is "other"
    EXPECT_EQ(r->words[2053], 1024);  // with its bytes
    EXPECT_EQ(r->words[5 + 1], 1023); // largest first
}

TEST_F(Reports, ZeroSizedBlocksKeepAClassOfTheirOwn) {
    manager.blocks = {plain(8), plain(0), plain(0)};
    const std::string text = written([](pfa* f) { return memstat_report(f); });
    EXPECT_NE(text.find("|         0 |         2 |         0 |\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 3 objects of 2 sizes tracked.\n"), std::string::npos) << text;
}

TEST_F(Reports, ABlockTheWalkCannotClassifyStopsTheGathering) {
    manager.blocks = {plain(8), {7, 0, 0, 0, 0, 0, 0}};
    auto r = std::make_unique<memstat_record>();
    testing::internal::CaptureStdout();
    EXPECT_EQ(memstat_gather_sorted(r.get()), 1);
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" Memory corruption detected.\n"),
              std::string::npos);
}

TEST_F(Reports, TheReportPrintsEachSectionInItsForm) {
    manager.blocks = {plain(32), plain(32), array(8, 10, 4)};
    manager.clump_size = 12;
    int32_t status = -1;
    const std::string text = written([](pfa* f) { return memstat_report(f); }, &status);
    EXPECT_EQ(status, 0);
    const char* lines[] = {
        " *** MEMORY USAGE STATISTICS REPORT *** \n\n ************* Memory usage statistics ******** \n",
        "|        32 |         2 |        64 |\n",
        " 2 objects of 1 sizes tracked.\n",
        " ** Subcategory total - 64 bytes; Overhead - 56 bytes. **\n",
        " **   24 bytes of getmem overhead are caused by xarrays\n",
        "|         8 |         1 |        32|          4 |\n",
        "|  other    |         0 |         0   |\n",
        " Additional memory reserved for xarray expansions: 48 bytes\n",
        "|        12 |         3 |        36 |\n",
        " 3 objects in clumps of 1 object sizes tracked.\n",
        " Total clump overhead is -8 bytes\n",
        "      A negative value of clump overhead indicates overhead reduction\n",
        "            useful = 64 + 32 + 36 = 132\n",
        "            overhead = 56 + 48 + 8 + -8 = 104\n",
        "            total = 132 + 104 = 236\n",
    };
    for (const char* line : lines) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    }
}

TEST_F(Reports, TheSecondIncrementReportPrintsOnlyTheChanges) {
    manager.blocks = {plain(32), plain(64)};
    int32_t status = -1;
    const std::string first = written([](pfa* f) { return memstat_increment_report(f); }, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(first.find(" *** MEMORY USAGE INCREMENT REPORT *** \n"), std::string::npos);
    EXPECT_NE(first.find("|        64 |         1 |        64 |\n"), std::string::npos) << first;
    manager.blocks = {plain(32), plain(128)};
    const std::string second = written([](pfa* f) { return memstat_increment_report(f); }, &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(second.find("|       128 |         1 |       128 |\n"), std::string::npos) << second;
    EXPECT_NE(second.find("|        64 |        -1 |       -64 |\n"), std::string::npos) << second;
    EXPECT_EQ(second.find("|        32 |"), std::string::npos) << second; // unchanged
    EXPECT_NE(second.find(" ** Subcategory total - 64 bytes;"), std::string::npos) << second;
    const std::string kept = written([](pfa* f) { return memstat_report_kept(f); });
    EXPECT_NE(kept.find("|       128 |         1 |       128 |\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("|        32 |         1 |        32 |\n"), std::string::npos) << kept;
}

} // namespace
