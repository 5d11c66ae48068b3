#include "plugin_runtime/debugmem.h"

#include "plugin_runtime/appname.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One run of the leak harness: the shared manager is tracked with id 0 and hands out the same
// sequence of blocks each run; the blocks at the kept positions are never freed.
constexpr int kBlocks = 8;
const bool kKept[kBlocks] = {false, true, false, true, true, false, true, false};

int32_t size_at(int i, int changed) {
    return 16 + 8 * i + (i == changed ? 8 : 0);
}

std::vector<void*> g_fired;
void* g_last_block = nullptr;

void note_not_released() {
    g_fired.push_back(g_last_block);
}

// The blocks the run allocated, in order. changed: the block whose size differs from the first run.
std::vector<void*> harness_run(int changed) {
    debugmem_start_current();
    btk_memmgr* shared = memmgr_shared();
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        // The hook fires inside the allocation: it sees the address only once the call returns, so
        // the harness names the block it is about to get by its index instead.
        g_last_block = reinterpret_cast<void*>(static_cast<intptr_t>(i + 1));
        blocks.push_back(memmgr_getmem(shared, size_at(i, changed)));
    }
    for (int i = 0; i < kBlocks; ++i) {
        if (!kKept[i]) {
            freemem(blocks[i]);
        }
    }
    return blocks;
}

std::vector<void*> kept_indices() {
    std::vector<void*> out;
    for (int i = 0; i < kBlocks; ++i) {
        if (kKept[i]) {
            out.push_back(reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)));
        }
    }
    return out;
}

TEST(DebugmemRuns, SecondRunStopsAtTheAllocationsTheFirstRunLeaked) {
    std::remove("memmgr0.dat");
    EXPECT_EXIT(
        {
            harness_run(-1);
            debugmem_write_unreleased();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // Owner "-", id 0, request ids descending, usable sizes.
    EXPECT_EQ(ulmar::test::read_file("memmgr0.dat"), "- 0 6 64\n- 0 4 48\n- 0 3 40\n- 0 1 24\n");

    EXPECT_EXIT(
        {
            memmgr_set_not_released_hook(&note_not_released);
            harness_run(-1);
            std::fprintf(stderr, "fired %zu\n", g_fired.size());
            std::exit(g_fired == kept_indices() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "fired 4");
}

TEST(DebugmemRuns, ADifferentSizeAtAListedRequestIsReportedFirst) {
    std::FILE* file = std::fopen("memmgr0.dat", "w");
    ASSERT_NE(file, nullptr);
    std::fputs("- 0 3 40\n", file);
    std::fclose(file);
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(fileno(stderr), fileno(stdout));
            memmgr_set_not_released_hook(&note_not_released);
            harness_run(3);
            std::exit(g_fired.size() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "Problem reproducing results: - request id 3 size doesn't match(.|\n)*48 bytes at [0-9a-f]+ won't "
        "get "
        "released. \\(owner: -\\)");
}

class DebugmemRecord : public testing::Test {
protected:
    void SetUp() override {
        mgr_ = memmgr_shared();
        memmgr_debug_tracking_start(mgr_, 5);
        void** field = nullptr;
        ASSERT_EQ(memmgr_debug_record_slot(mgr_, &field), 1);
        record_ = static_cast<debugmem_record*>(*field);
        ASSERT_NE(record_, nullptr);
    }
    void TearDown() override {
        debugmem_discard_all();
        // The next start with this id must not take this test's blocks for known leaks.
        std::remove("memmgr5.dat");
    }

    uint32_t track(void* block, const char* owner) { return debugmem_alloc(mgr_, record_, block, owner); }

    btk_memmgr* mgr_ = nullptr;
    debugmem_record* record_ = nullptr;
};

TEST_F(DebugmemRecord, ReleasedSlotIdsComeBackLastReleasedFirst) {
    // Tracking reads each block's size, so the blocks must be the manager's own, taken unrecorded.
    void* blocks[8];
    debugmem_pause(mgr_, record_, 1);
    for (void*& block : blocks) {
        block = memmgr_getmem(mgr_, 16);
    }
    debugmem_pause(mgr_, record_, 0);
    std::vector<uint32_t> ids;
    for (void* block : blocks) {
        ids.push_back(track(block, "-"));
    }
    EXPECT_EQ(ids.front(), 1u);
    debugmem_release(mgr_, record_, 5);
    debugmem_release(mgr_, record_, 7);
    EXPECT_EQ(track(blocks[0], "-"), 7u);
    EXPECT_EQ(track(blocks[1], "-"), 5u);
    EXPECT_EQ(track(blocks[2], "-"), 9u);
    for (void* block : blocks) {
        freemem(block);
    }
}

TEST_F(DebugmemRecord, SlotsAcrossTheChunkBoundaryLieInDifferentChunks) {
    while (record_->slot_count <= 16384) {
        debugmem_slot_access(mgr_, record_, record_->slot_count, 1);
    }
    debugmem_slot* last_of_first = debugmem_slot_access(mgr_, record_, 16383, 0);
    debugmem_slot* first_of_second = debugmem_slot_access(mgr_, record_, 16384, 0);
    EXPECT_EQ(xar_count(&record_->slot_chunks), 2);
    EXPECT_EQ(reinterpret_cast<char*>(last_of_first), record_->slot_chunks[0] + 16383 * 64);
    EXPECT_EQ(reinterpret_cast<char*>(first_of_second), record_->slot_chunks[1]);
    EXPECT_EQ(debugmem_slot_access(mgr_, record_, 16386, 0), nullptr);
}

TEST_F(DebugmemRecord, NothingIsRecordedWhileBusyOrFrozen) {
    void* block = memmgr_getmem(mgr_, 16);
    debugmem_pause(mgr_, record_, 1);
    EXPECT_EQ(track(block, "-"), 0u);
    debugmem_pause(mgr_, record_, 0);
    EXPECT_NE(track(block, "-"), 0u);
    EXPECT_EQ(debugmem_freeze_all(), 0);
    EXPECT_EQ(record_->state, 2);
    EXPECT_EQ(track(block, "-"), 0u);
    freemem(block);
}

TEST_F(DebugmemRecord, ManagerOwnedBlocksAreCheckedButNotWritten) {
    void* mine = memmgr_getmem(mgr_, 40);
    void* internal = memmgr_getmem(mgr_, 24);
    void* named = memmgr_getmem(mgr_, 8);
    ASSERT_NE(record_->default_owner, nullptr);
    // Re-record two blocks under other owners: the manager's own and a named one.
    const uint32_t internal_id = track(internal, nullptr);
    const uint32_t named_id = track(named, "holes");
    EXPECT_NE(internal_id, 0u);
    EXPECT_NE(named_id, 0u);
    testing::internal::CaptureStdout();
    debugmem_check(mgr_, record_);
    const std::string check = testing::internal::GetCapturedStdout();
    EXPECT_NE(check.find("checks OK"), std::string::npos) << check;
    debugmem_write_unreleased();
    const std::string written = ulmar::test::read_file("memmgr5.dat");
    EXPECT_EQ(written.find("~memmgr"), std::string::npos) << written;
    EXPECT_NE(written.find("holes 0 0 8\n"), std::string::npos) << written;
    debugmem_release(mgr_, record_, internal_id);
    debugmem_release(mgr_, record_, named_id);
    for (void* block : {mine, internal, named}) {
        freemem(block);
    }
}

TEST_F(DebugmemRecord, TheSummaryGroupsByOwnerAndFinishCopiesIt) {
    void* h1 = memmgr_getmem(mgr_, 8);
    void* h2 = memmgr_getmem(mgr_, 16);
    void* p1 = memmgr_getmem(mgr_, 24);
    const uint32_t ids[] = {track(h1, "holes"), track(h2, "holes"), track(p1, "parts")};
    debugmem_finish();
    const std::string summary = ulmar::test::read_file("memowner.dat");
    // Per group: the lowest request id, the bytes and the number of blocks.
    EXPECT_NE(summary.find("\nholes 0 24 2\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\nparts 0 24 1\n"), std::string::npos) << summary;
    EXPECT_LT(summary.find("\nholes "), summary.find("\nparts "));
    EXPECT_EQ(ulmar::test::read_file("unreleased.memory"), summary);
    EXPECT_NE(ulmar::test::read_file("memmgr5.dat").find("holes 0 1 16\nholes 0 0 8\n"), std::string::npos);
    for (uint32_t id : ids) {
        debugmem_release(mgr_, record_, id);
    }
    for (void* block : {h1, h2, p1}) {
        freemem(block);
    }
}

TEST_F(DebugmemRecord, ReleasingAMovedBlockReleasesTheSupersededSlot) {
    void* first = memmgr_getmem(mgr_, 16);
    void* second = memmgr_getmem(mgr_, 16);
    uint32_t id = track(first, "parts");
    const uint32_t old_id = id;
    debugmem_realloc(mgr_, record_, &id, second, "-");
    ASSERT_NE(id, old_id);
    debugmem_slot* moved = debugmem_slot_access(mgr_, record_, id, 0);
    EXPECT_EQ(moved->predecessor, old_id);
    EXPECT_STREQ(static_cast<const debugmem_owner_key*>(moved->owner->node.data)->name, "parts");
    EXPECT_EQ(debugmem_slot_access(mgr_, record_, old_id, 0)->block, nullptr);
    debugmem_release(mgr_, record_, id);
    // Both ids are free now, the superseded one released last.
    EXPECT_EQ(record_->free_head, old_id);
    // Releasing it again directly changes nothing.
    debugmem_release(mgr_, record_, old_id);
    EXPECT_EQ(record_->free_head, old_id);
    freemem(first);
    freemem(second);
}

TEST(DebugmemKnownLeaks, LinesConvertOnlyWhenAllFourFieldsFitAndAreNumbers) {
    struct Case {
        std::string line;
        int converted;
        const char* name;
        int32_t owner, request, size;
    };
    const Case cases[] = {
        {"- 0 6 64\n", 1, "-", 0, 6, 64},
        {"holes 3 0 8", 1, "holes", 3, 0, 8},
        {"holes 3 0\n", 0, "", 0, 0, 0},
        {"holes x 0 8\n", 0, "", 0, 0, 0},
        {"\n", 0, "", 0, 0, 0},
        // A name longer than the buffer stops at the buffer's width and the line does not convert.
        {std::string(40, 'n') + " 0 1 8\n", 0, "", 0, 0, 0},
        {std::string(15, 'n') + " 0 1 8\n", 1, "nnnnnnnnnnnnnnn", 0, 1, 8},
    };
    for (const Case& c : cases) {
        char name[16] = "";
        int32_t owner = 0, request = 0, size = 0;
        ASSERT_EQ(debugmem_parse_known_leak(c.line.c_str(), name, sizeof name, &owner, &request, &size),
                  c.converted)
            << c.line;
        if (c.converted != 0) {
            EXPECT_STREQ(name, c.name);
            EXPECT_EQ(owner, c.owner);
            EXPECT_EQ(request, c.request);
            EXPECT_EQ(size, c.size);
        }
    }
}

// Command "u": the owner summary groups the blocks by the name stack they were allocated under, a
// block without names first and a stack before the stacks it is a prefix of, and prints each stack
// top first. It runs before the tracker table is filled in this process.
TEST(DebugmemTrackers, ApplicationNamesGroupAndPrintTheSummary) {
    std::remove("memowner.dat");
    EXPECT_EXIT(
        {
            debugmem_control(u"u");
            debugmem_control(u"u");
            debugmem_start_current();
            btk_memmgr* shared = memmgr_shared();
            appname_push(shared, "outer");
            void* outer = memmgr_getmem(shared, 24);
            appname_push(shared, "inner");
            void* inner = memmgr_getmem(shared, 40);
            const bool top = std::string(appname_top(shared)) == "inner" && appname_depth(shared) == 2;
            appname_pop(shared);
            appname_pop(shared);
            appname_pop(shared);
            void* plain = memmgr_getmem(shared, 56);
            debugmem_write_owner_summary();
            std::exit(top && appname_top(shared) == nullptr && outer && inner && plain ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The block without names comes first, without name lines. Only the application's three blocks are
    // listed: neither the storage of the name stack and of the manager's record nor what writing the
    // summary takes.
    const std::string summary = ulmar::test::read_file("memowner.dat");
    EXPECT_EQ(summary, "\n- 2 56 1\n\n- 0 24 1\n! outer\n\n- 1 40 1\n! inner\n! outer\n");
}

TEST(DebugmemTrackers, AFifthTrackerIsRefused) {
    static int calls = 0;
    auto on_alloc = [](void**, void*, void*, btk_memmgr*) { ++calls; };
    auto on_release = [](void**, void*) {};
    for (int i = 0; i < 5; ++i) {
        debugmem_add_app_tracker(on_alloc, on_release, nullptr, nullptr, nullptr);
    }
    btk_memmgr* mgr = memmgr_shared();
    memmgr_debug_tracking_start(mgr, 6);
    void** field = nullptr;
    memmgr_debug_record_slot(mgr, &field);
    debugmem_pause(mgr, static_cast<debugmem_record*>(*field), 1);
    void* block = memmgr_getmem(mgr, 16);
    debugmem_pause(mgr, static_cast<debugmem_record*>(*field), 0);
    calls = 0;
    debugmem_alloc(mgr, *field, block, "-");
    EXPECT_EQ(calls, 4);
    debugmem_discard_all();
    freemem(block);
}

// Two stacks compared name by name; a prefix first; no stack before any stack.
TEST(DebugmemTrackers, ApplicationNameStacksOrder) {
    // Tracker words hold growable arrays of name pointers, as the tracker's allocation hook makes them.
    const auto word = [](std::vector<const char*> names) {
        void* array = xar_alloc(int32_t(names.size()), int32_t(sizeof(const char*)), 1);
        std::memcpy(array, names.data(), names.size() * sizeof(const char*));
        return array;
    };
    void* ab = word({"a", "b"});
    void* a = word({"a"});
    void* ac = word({"a", "c"});
    struct Case {
        void* x;
        void* y;
        int order;
    };
    const Case cases[] = {{ab, ab, 0},  {a, ab, -1},       {ab, a, 1},
                          {ab, ac, -1}, {nullptr, a, -1}, {nullptr, nullptr, 0}};
    for (const Case& c : cases) {
        void* x = c.x;
        void* y = c.y;
        EXPECT_EQ(appname_tracker_compare(&x, &y, nullptr), c.order);
    }
    for (void** p : {&ab, &a, &ac}) {
        appname_tracker_release(p, nullptr);
        EXPECT_EQ(*p, nullptr);
    }
}

} // namespace
