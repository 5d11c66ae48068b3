// A program that carries the hook object: operator new and delete go through the memory API.
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(NewHooks, OperatorNewIsZeroFilledAlignedAndFreedByTheApi) {
    auto* zero = new char[0];
    ASSERT_NE(zero, nullptr);
    EXPECT_GE(getmem_size(zero), 1);
    delete[] zero;
    auto* words = new uint64_t[100];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(words) % 16, 0u);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(words[i], 0u);
    }
    EXPECT_GE(getmem_size(words), 800);
    delete[] words;
}

} // namespace
