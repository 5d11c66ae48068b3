/*
 * Writes values of several types and sizes under one key of the current user, then asks
 * reg_read_dword for each of them. Only the stored size decides: four bytes are read whether typed
 * as a number or as binary, while three or eight bytes, an absent name or an absent key give 0.
 * Names match in any case.
 */
#include "pfa/reg_dword.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using namespace plat::reg;

constexpr const char* kSub = "Software\\Ulmar\\RegDwordTest";

void put(const char* name, uint32_t type, const void* data, uint32_t size) {
    Key key = nullptr;
    ASSERT_EQ(create_key_ex_a(kCurrentUser, kSub, 0, nullptr, kOptionNonVolatile, kAllAccess, nullptr, &key,
                              nullptr),
              kSuccess);
    ASSERT_EQ(set_value_ex_a(key, name, 0, type, data, size), kSuccess);
    close_key(key);
}

TEST(RegReadDword, ReadsOnlyFourByteValues) {
    const uint32_t five = 5;
    const uint64_t wide = 7;
    const unsigned char three[3] = {1, 2, 3};
    put("morvelFileVers", kDword, &five, 4);
    put("eight", kQword, &wide, 8);
    put("three", kBinary, three, 3);
    put("bin4", kBinary, &five, 4);

    struct Case {
        const char* sub;
        const char* name;
        int expected;
        uint32_t value;
    } cases[] = {
        {kSub, "morvelFileVers", 1, 5},
        {kSub, "MORVELFILEVERS", 1, 5},
        {kSub, "bin4", 1, 5},
        {kSub, "eight", 0, 99},
        {kSub, "three", 0, 99},
        {kSub, "absent", 0, 99},
        {"Software\\Ulmar\\NoSuchKey", "morvelFileVers", 0, 99},
    };
    for (const Case& c : cases) {
        // 99 is stored nowhere, so finding it afterwards shows that a failed read left the
        // caller's variable untouched.
        uint32_t value = 99;
        EXPECT_EQ(reg_read_dword(kCurrentUser, c.sub, c.name, &value), c.expected) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

} // namespace
