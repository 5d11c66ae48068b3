// What only the slim style promises: exact sizes and its stop messages.
#include "basictk/rtlcore/srcwrappers/memory.h"

#include "basictk/rtlcore/tests/death.h"

#include <gtest/gtest.h>

namespace {

// Holds two promises: a block reports exactly the size asked for, and a bad request ends the
// process with a message naming the called function.
TEST(SlimMemory, SizesAreExact) {
    ASSERT_EQ(memmgr_is_slim(), 1);
    void* p = getmem(10);
    EXPECT_EQ(getmem_size(p), 10);
    EXPECT_EQ(relocmem(p, 10), p);
    freemem(p);
    EXPECT_EQ(memmgr_of_block(p), nullptr);
    EXPECT_EQ(memmgr_current(), nullptr);
}

TEST(SlimMemoryDeath, StopsOnBadRequests) {
    // The threadsafe style runs each death test in a freshly executed copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_STOPS(getmem(-1), "getmem:  overmax request");
    EXPECT_STOPS(getmem_null(-5), "getmem_null:  overmax request");
    EXPECT_STOPS(relocmem(nullptr, -1), "relocmem:  bad request");
    EXPECT_STOPS(
        {
            for (int i = 0; i < 501; ++i) {
                // No pool is destroyed, so they pile up until a call stops, at the latest the
                // 501st.
                pool_create(16, 0, 0);
            }
        },
        "pool_create:  ");
}

} // namespace
