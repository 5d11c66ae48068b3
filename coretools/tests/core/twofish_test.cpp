// Twofish table steps against values of the published cipher description.
#include "coretools/twofish_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

TEST(TwofishTables, PermutationsAndMdsTables) {
    const uint8_t q0_start[] = {0xA9, 0x67, 0xB3, 0xE8};
    const uint8_t q1_start[] = {0x75, 0xF3, 0xC6, 0xF4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(twofish_q(0, static_cast<uint8_t>(i)), q0_start[i]);
        EXPECT_EQ(twofish_q(1, static_cast<uint8_t>(i)), q1_start[i]);
    }
    for (int which : {0, 1}) {
        std::set<int> seen;
        for (int x = 0; x < 256; ++x) {
            seen.insert(twofish_q(which, static_cast<uint8_t>(x)));
        }
        EXPECT_EQ(seen.size(), 256u) << "q" << which << " is a permutation";
    }
    static uint32_t tables[4][256];
    twofish_mds_tables_build(tables);
    EXPECT_EQ(tables[0][0], 0xBCBC3275u);
    EXPECT_EQ(tables[0][1], 0xECEC21F3u);
    EXPECT_EQ(tables[1][0], 0xA9D93939u);
    EXPECT_EQ(tables[3][0], 0xD939A9D9u);
}

TEST(TwofishTables, ReedSolomonColumns) {
    // A key byte of 1 picks one column of the Reed-Solomon matrix.
    EXPECT_EQ(twofish_rs_encode(1, 0), 0xA402A401u);
    EXPECT_EQ(twofish_rs_encode(0, 1), 0x58471E5Au);
    EXPECT_EQ(twofish_rs_encode(0, 0), 0u);
    EXPECT_EQ(twofish_rs_encode(0x01234567, 0x89ABCDEF), 0xBC209B3Au);
}

TEST(TwofishTables, HexKeysSubkeysAndTableXor) {
    uint32_t words[4];
    ASSERT_EQ(twofish_parse_hex(128, "0123456789ABCDEFFEDCBA9876543210", words), 0);
    EXPECT_EQ(words[0], 0x67452301u);
    EXPECT_EQ(words[1], 0xEFCDAB89u);
    EXPECT_EQ(words[3], 0x10325476u);
    EXPECT_EQ(twofish_parse_hex(64, "0123456g", words), -2);

    uint32_t subkeys[40];
    for (uint32_t i = 0; i < 40; ++i) {
        subkeys[i] = i;
    }
    twofish_reverse_round_subkeys(subkeys, 16);
    EXPECT_EQ(subkeys[7], 7u) << "whitening words stay";
    EXPECT_EQ(subkeys[8], 38u);
    EXPECT_EQ(subkeys[9], 39u);
    EXPECT_EQ(subkeys[39], 9u);

    uint8_t table[256];
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<uint8_t>(i);
    }
    twofish_xor_table(table, 0x5A);
    EXPECT_EQ(table[0], 0x5A);
    EXPECT_EQ(table[0x5A], 0);
}

} // namespace
