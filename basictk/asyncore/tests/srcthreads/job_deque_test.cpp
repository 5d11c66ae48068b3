#include "basictk/asyncore/srcthreads/thr_job_deque.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Job pointers that are only compared, never run.
btkThrJob* fake_job(intptr_t n) {
    return reinterpret_cast<btkThrJob*>((n + 1) * 16);
}

struct DequeDeleter {
    void operator()(btkThrJobDeque* deque) const { btkThrJobDeque::Delete(deque); }
};
using DequePtr = std::unique_ptr<btkThrJobDeque, DequeDeleter>;

// A page holds its size in words less three header words; pushes beyond a page, and beyond one
// 64 KiB region, keep the order: the owner pops newest first, a thief takes oldest first.
TEST(JobDeque, CrossingPagesAndRegionsKeepsTheOrderAtBothEnds) {
    const intptr_t per_page = btk_page_size() / static_cast<intptr_t>(sizeof(void*)) - 3;
    const intptr_t per_region = 64 * 1024 / btk_page_size();
    struct Case {
        const char* what;
        intptr_t jobs;
    };
    const Case cases[] = {
        {"one page less one slot", per_page - 1},
        {"one page exactly", per_page},
        {"two pages and one", 2 * per_page + 1},
        {"past the first region", (per_region + 2) * per_page},
    };
    for (const Case& c : cases) {
        DequePtr deque(btkThrJobDeque::New());
        ASSERT_NE(deque, nullptr);
        for (intptr_t i = 0; i < c.jobs; ++i) {
            ASSERT_EQ(deque->DequePush(fake_job(i)), 0) << c.what;
        }
        EXPECT_EQ(deque->PageCount(), c.jobs / per_page) << c.what;
        const intptr_t stolen = c.jobs / 2;
        for (intptr_t i = 0; i < stolen; ++i) {
            EXPECT_EQ(deque->Steal(), fake_job(i)) << c.what << ": steal " << i;
        }
        for (intptr_t i = c.jobs - 1; i >= stolen; --i) {
            EXPECT_EQ(deque->Pop(), fake_job(i)) << c.what << ": pop " << i;
        }
        EXPECT_EQ(deque->Pop(), nullptr) << c.what;
        EXPECT_EQ(deque->Steal(), nullptr) << c.what;
    }
}

// Pages the thieves have left behind are used again instead of new ones being cut.
TEST(JobDeque, PagesLeftBehindAreUsedAgain) {
    const intptr_t per_page = btk_page_size() / static_cast<intptr_t>(sizeof(void*)) - 3;
    DequePtr deque(btkThrJobDeque::New());
    ASSERT_NE(deque, nullptr);
    intptr_t next = 0;
    intptr_t oldest = 0;
    for (int round = 0; round < 40; ++round) {
        for (intptr_t i = 0; i < per_page; ++i) {
            ASSERT_EQ(deque->DequePush(fake_job(next++)), 0);
        }
        for (intptr_t i = 0; i < per_page; ++i) {
            ASSERT_EQ(deque->Steal(), fake_job(oldest++)) << "round " << round;
        }
    }
    EXPECT_LE(deque->PageCount(), 3) << "a queue that never holds more than a page needs few pages";
}

// The owner and thieves race for every job: each job is taken exactly once.
TEST(JobDeque, OwnerAndThievesTakeEveryJobOnce) {
    constexpr intptr_t kJobs = 200000;
    DequePtr deque(btkThrJobDeque::New());
    ASSERT_NE(deque, nullptr);
    std::vector<std::atomic<int>> taken(kJobs);
    std::atomic<bool> pushing{true};
    auto note = [&taken](btkThrJob* job) {
        ++taken[static_cast<size_t>(reinterpret_cast<intptr_t>(job) / 16 - 1)];
    };
    std::vector<std::thread> thieves;
    for (int t = 0; t < 3; ++t) {
        thieves.emplace_back([&] {
            for (;;) {
                const bool more = pushing.load();
                if (btkThrJob* job = deque->Steal()) {
                    note(job);
                } else if (!more) {
                    return;
                }
            }
        });
    }
    for (intptr_t i = 0; i < kJobs; ++i) {
        ASSERT_EQ(deque->DequePush(fake_job(i)), 0);
        if (i % 3 == 0) {
            if (btkThrJob* job = deque->Pop()) {
                note(job);
            }
        }
    }
    while (btkThrJob* job = deque->Pop()) {
        note(job);
    }
    pushing = false;
    for (std::thread& thief : thieves) {
        thief.join();
    }
    while (btkThrJob* job = deque->Steal()) {
        note(job);
    }
    int wrong = 0;
    for (const std::atomic<int>& count : taken) {
        wrong += count.load() != 1 ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
