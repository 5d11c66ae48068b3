// The chapter cipher against the published Twofish vectors and, on 1 MiB under
// random keys, against nettle's Twofish.
#include "coretools/ugc_twofish.h"

#include <gtest/gtest.h>
#include <nettle/twofish.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks key setup, cipher setup and block coding of the ugc_twofish functions by known answers,
// by comparison with nettle and by round trips. Keyed joins a key and a cipher state made for one
// direction, and its encrypt and decrypt take whole buffers, so the tests can build a key and
// compare byte vectors. from_hex turns the hexadecimal constants into such vectors. Keyed starts
// in ECB mode; the chained test sets the mode and its vector anew before the first block is coded.
std::vector<uint8_t> from_hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    // The bound i + 1 < size drops a last single digit: "ABC" gives the one byte 0xAB. Empty text
    // gives no bytes.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

struct Keyed {
    ugc_twofish_key key{};
    ugc_twofish_cipher cipher{};

    // The non-fatal expectations are needed here: the fatal ones return from the function, which a
    // constructor does not allow. A failed setup is recorded and the test goes on.
    Keyed(int32_t direction, int32_t bits, const std::string& hex) {
        EXPECT_EQ(ugc_twofish_key_setup(&key, direction, bits, hex.c_str()), 1);
        EXPECT_EQ(ugc_twofish_cipher_init(&cipher, UGC_TWOFISH_MODE_ECB, nullptr), 1);
    }
    // As the chapter code keys it: no text, then the key bytes placed in the key words.
    Keyed(int32_t direction, const std::vector<uint8_t>& bytes) {
        EXPECT_EQ(ugc_twofish_key_setup(&key, direction, int32_t(bytes.size() * 8), nullptr), 1);
        EXPECT_EQ(ugc_twofish_cipher_init(&cipher, UGC_TWOFISH_MODE_ECB, nullptr), 1);
        // This copy must stay between setup and ugc_twofish_make_key, which works from the key
        // words. The byte count must fit key32; the tests pass 16 or 32 bytes, declared above as
        // 128 or 256 bits.
        std::memcpy(key.key32, bytes.data(), bytes.size());
        EXPECT_EQ(ugc_twofish_make_key(&key), 1);
    }
    std::vector<uint8_t> encrypt(const std::vector<uint8_t>& in) {
        std::vector<uint8_t> out(in.size());
        // The length goes in and comes back in bits: one block is 128 and the 1 MiB run is
        // 8388608. A buffer of 256 MiB would be 2^31 bits and no longer fit int32_t.
        EXPECT_EQ(ugc_twofish_block_encrypt(&cipher, &key, in.data(), int32_t(in.size() * 8), out.data()),
                  int32_t(in.size() * 8));
        return out;
    }
    std::vector<uint8_t> decrypt(const std::vector<uint8_t>& in) {
        std::vector<uint8_t> out(in.size());
        EXPECT_EQ(ugc_twofish_block_decrypt(&cipher, &key, in.data(), int32_t(in.size() * 8), out.data()),
                  int32_t(in.size() * 8));
        return out;
    }
};

TEST(Twofish, PublishedEcbVectors) {
    struct Case {
        int32_t bits;
        const char* key;
        const char* plain;
        const char* cipher;
    };
    // The first three rows build on each other: the first result is the second row's plain text
    // and the third row's key, and the second result is the third row's plain text.
    const Case cases[] = {
        {128, "00000000000000000000000000000000", "00000000000000000000000000000000",
         "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
        {128, "00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A",
         "D491DB16E7B1C39E86CB086B789F5419"},
        {128, "9F589F5CF6122C32B6BFEC2F2AE8C35A", "D491DB16E7B1C39E86CB086B789F5419",
         "019F9809DE1711858FAAC3A3BA20FBC3"},
        {192, "0123456789ABCDEFFEDCBA98765432100011223344556677", "00000000000000000000000000000000",
         "CFD1D2E5A9BE9CDF501F13B892BD2248"},
        {256, "0000000000000000000000000000000000000000000000000000000000000000",
         "00000000000000000000000000000000", "57FF739D4DC92C1BD7FC01700CC8216F"},
        {256, "0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
         "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"},
    };
    for (const Case& c : cases) {
        Keyed encrypting(UGC_TWOFISH_ENCRYPT, c.bits, c.key);
        EXPECT_EQ(encrypting.encrypt(from_hex(c.plain)), from_hex(c.cipher)) << c.key;
        Keyed decrypting(UGC_TWOFISH_DECRYPT, c.bits, c.key);
        EXPECT_EQ(decrypting.decrypt(from_hex(c.cipher)), from_hex(c.plain)) << c.key;
    }
}

TEST(Twofish, OneMebibyteAgreesWithNettle) {
    // The fixed seed gives the same data and keys on every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::vector<uint8_t> data(1 << 20);
    for (uint8_t& b : data) {
        b = static_cast<uint8_t>(random());
    }
    for (const size_t key_bytes : {size_t(16), size_t(32)}) {
        std::vector<uint8_t> key(key_bytes);
        for (uint8_t& b : key) {
            b = static_cast<uint8_t>(random());
        }
        twofish_ctx reference;
        twofish_set_key(&reference, key.size(), key.data());
        std::vector<uint8_t> expected(data.size());
        // nettle enciphers block by block and needs a length that is a multiple of 16; 1 MiB is
        // 65536 blocks.
        twofish_encrypt(&reference, expected.size(), expected.data(), data.data());

        Keyed ours(UGC_TWOFISH_ENCRYPT, key);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing a million bytes. The
        // encrypting key is used for the decryption below as well.
        EXPECT_TRUE(ours.encrypt(data) == expected) << key_bytes;
        EXPECT_TRUE(ours.decrypt(expected) == data) << key_bytes;
    }
}

TEST(Twofish, DecryptingKeyServesBothDirections) {
    const std::vector<uint8_t> key = from_hex("0123456789ABCDEFFEDCBA9876543210");
    const std::vector<uint8_t> plain = from_hex("00112233445566778899AABBCCDDEEFF");
    Keyed reference(UGC_TWOFISH_ENCRYPT, key);
    const std::vector<uint8_t> expected = reference.encrypt(plain);

    Keyed both(UGC_TWOFISH_DECRYPT, key);
    EXPECT_EQ(both.decrypt(expected), plain);
    // Encrypting between two decryptions shows that neither call leaves the key in a state that
    // spoils the other direction.
    EXPECT_EQ(both.encrypt(plain), expected);
    EXPECT_EQ(both.decrypt(expected), plain);
}

TEST(Twofish, KeyAndVectorTextMustBeHexadecimal) {
    ugc_twofish_key key{};
    EXPECT_EQ(ugc_twofish_key_setup(&key, UGC_TWOFISH_ENCRYPT, 128, "0123456789ABCDEFFEDCBA987654321G"),
              UGC_TWOFISH_BAD_KEY_MATERIAL);
    // 100 bits are accepted and raised to 128, as key_length shows.
    EXPECT_EQ(ugc_twofish_key_setup(&key, UGC_TWOFISH_ENCRYPT, 100, nullptr), 1);
    EXPECT_EQ(key.key_length, 128);

    ugc_twofish_cipher cipher{};
    ASSERT_EQ(ugc_twofish_cipher_init(&cipher, UGC_TWOFISH_MODE_ECB, nullptr), 1);
    // The last character is no hexadecimal digit. The refusal must come before the state changes,
    // so the mode is still ECB afterwards.
    EXPECT_EQ(ugc_twofish_cipher_init(&cipher, UGC_TWOFISH_MODE_CBC, "0123456789abcdefFEDCBA987654321x"),
              UGC_TWOFISH_BAD_IV);
    EXPECT_EQ(cipher.mode, UGC_TWOFISH_MODE_ECB);
    EXPECT_EQ(ugc_twofish_cipher_init(&cipher, UGC_TWOFISH_MODE_CBC, "0123456789abcdefFEDCBA9876543210"), 1);
    EXPECT_EQ(cipher.mode, UGC_TWOFISH_MODE_CBC);
    EXPECT_EQ(cipher.iv[0], 0x01);
}

TEST(Twofish, ChainedModesRoundTrip) {
    const std::vector<uint8_t> key = from_hex("00112233445566778899AABBCCDDEEFF");
    std::vector<uint8_t> plain(64);
    for (size_t i = 0; i < plain.size(); ++i) {
        // The product wraps at 256: index 37 gives 259, stored as 3.
        plain[i] = static_cast<uint8_t>(i * 7);
    }
    for (const int32_t mode : {UGC_TWOFISH_MODE_CBC, UGC_TWOFISH_MODE_CFB1}) {
        Keyed writer(UGC_TWOFISH_ENCRYPT, key);
        Keyed reader(UGC_TWOFISH_DECRYPT, key);
        // This replaces the ECB setting made by the constructor. Writer and reader need the same
        // mode and the same vector, or the first block would not come back.
        ASSERT_EQ(ugc_twofish_cipher_init(&writer.cipher, mode, "000102030405060708090A0B0C0D0E0F"), 1);
        ASSERT_EQ(ugc_twofish_cipher_init(&reader.cipher, mode, "000102030405060708090A0B0C0D0E0F"), 1);
        const std::vector<uint8_t> sealed = writer.encrypt(plain);
        EXPECT_NE(sealed, plain);
        // The vector enters the first block, so it differs from the block enciphered alone.
        EXPECT_NE(
            std::vector<uint8_t>(sealed.begin(), sealed.begin() + 16),
            Keyed(UGC_TWOFISH_ENCRYPT, key).encrypt(std::vector<uint8_t>(plain.begin(), plain.begin() + 16)));
        EXPECT_EQ(reader.decrypt(sealed), plain) << mode;
    }
}

} // namespace
