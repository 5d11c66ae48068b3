// Cached break iterators: boundaries of each kind and reuse of the cache.
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/breakiter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int32_t> Boundaries(btkUBreakIter& iter) {
    std::vector<int32_t> out;
    for (int32_t b = iter.First(); b >= 0; b = iter.Next())
        out.push_back(b);
    return out;
}

TEST(BreakIter, BoundariesOfEachKind) {
    struct Case {
        int32_t kind;
        const char16_t* text;
        std::vector<int32_t> expected;
    } cases[] = {
        {BTK_BREAK_LINE, u"Hello world", {0, 6, 11}},
        {BTK_BREAK_CHARACTER, u"a\U0001F600b", {0, 1, 3, 4}},
        {BTK_BREAK_WORD, u"Hello, world", {0, 5, 6, 7, 12}},
        {BTK_BREAK_SENTENCE, u"One. Two.", {0, 5, 9}},
        {7, u"a\U0001F600", {0, 1, 3}}, // kinds outside 0..3 iterate characters
    };
    for (const Case& c : cases) {
        btkUBreakIter iter(1, c.kind);
        ASSERT_TRUE(iter.IsOpen());
        ASSERT_EQ(iter.SetText(c.text), BTK_E_OK);
        EXPECT_EQ(Boundaries(iter), c.expected) << c.kind;
    }
}

TEST(BreakIter, FollowingAndTheEnd) {
    btkUBreakIter iter(0, BTK_BREAK_LINE);
    ASSERT_EQ(iter.SetText(u"Hello world"), BTK_E_OK);
    EXPECT_EQ(iter.Following(2), 6);
    EXPECT_EQ(iter.Following(6), 11);
    EXPECT_EQ(iter.Following(11), -1);
}

TEST(BreakIter, CachedIteratorsStartWithoutTheLastOwnersText) {
    {
        btkUBreakIter first(4, BTK_BREAK_WORD);
        ASSERT_EQ(first.SetText(u"alpha beta"), BTK_E_OK);
    }
    // Two at once: one takes the cached iterator, the other opens its own; both work.
    btkUBreakIter a(4, BTK_BREAK_WORD);
    btkUBreakIter b(4, BTK_BREAK_WORD);
    ASSERT_TRUE(a.IsOpen());
    ASSERT_TRUE(b.IsOpen());
    EXPECT_EQ(a.First(), 0);
    EXPECT_EQ(a.Next(), -1);
    ASSERT_EQ(a.SetText(u"x y"), BTK_E_OK);
    ASSERT_EQ(b.SetText(u"long words"), BTK_E_OK);
    EXPECT_EQ(Boundaries(a), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Boundaries(b), (std::vector<int32_t>{0, 4, 5, 10}));
    // New text replaces the old.
    ASSERT_EQ(a.SetText(u"zz"), BTK_E_OK);
    EXPECT_EQ(Boundaries(a), (std::vector<int32_t>{0, 2}));
}

TEST(BreakIter, ThreadsShareTheCache) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                btkUBreakIter iter(2, BTK_BREAK_LINE);
                ASSERT_EQ(iter.SetText(u"ein Satz"), BTK_E_OK);
                ASSERT_EQ(iter.Following(0), 4);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
}

TEST(BreakIter, FrontsCheckTheirArguments) {
    EXPECT_EQ(btk_break_iter_open(nullptr, BTK_BREAK_LINE, 1), BTK_E_INVALID_ARG);
    btkUBreakIter* iter = nullptr;
    ASSERT_EQ(btk_break_iter_open(&iter, BTK_BREAK_LINE, 1), BTK_E_OK);
    ASSERT_NE(iter, nullptr);
    EXPECT_EQ(btk_break_iter_set_text(iter, u"Hello world"), BTK_E_OK);
    EXPECT_EQ(btk_break_iter_first(iter), 0);
    EXPECT_EQ(btk_break_iter_next(iter), 6);
    EXPECT_EQ(btk_break_iter_following(iter, 7), 11);
    EXPECT_EQ(btk_break_iter_close(&iter), 1);
    EXPECT_EQ(iter, nullptr);
    EXPECT_EQ(btk_break_iter_close(&iter), 0);
    EXPECT_EQ(btk_break_iter_close(nullptr), 0);
    EXPECT_EQ(btk_break_iter_set_text(nullptr, u"x"), BTK_E_INVALID_ARG);
}

} // namespace
