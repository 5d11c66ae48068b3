#include "plugin_runtime/scrambler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string hex(const unsigned char* bytes, size_t n) {
    std::string s;
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        s += two;
    }
    return s;
}

// DES of one block by the openssl command line (its legacy provider carries DES).
std::string openssl_des(const std::string& block, const std::string& key_hex) {
    const std::string cmd = "printf '%s' '" + block + "' | openssl enc -des-ecb -nopad -K " + key_hex +
                            " -provider legacy -provider default 2>/dev/null | od -An -tx1 | tr -d ' \\n'";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

TEST(DesBlock, EnciphersThePublishedExampleAndAgreesWithOpenssl) {
    struct Case {
        const char* key_hex;
        const char* text;
        const char* expected; // empty: only compared with openssl
    };
    const Case cases[] = {
        {"0123456789abcdef", "Now is t", "3fa40e8a984d4815"},
        {"133457799bbcdff1", "ABCDEFGH", ""},
        {"0000000000000000", "\x01\x02\x03\x04\x05\x06\x07\x08", ""},
        {"fefefefefefefefe", "zzzzzzzz", ""},
    };
    for (const Case& c : cases) {
        unsigned char key[8];
        for (int i = 0; i < 8; ++i)
            key[i] = static_cast<unsigned char>(
                std::strtoul(std::string(c.key_hex + 2 * i, 2).c_str(), nullptr, 16));
        unsigned char out[8];
        des_encrypt_block(reinterpret_cast<const unsigned char*>(c.text), key, out);
        if (*c.expected) {
            EXPECT_EQ(hex(out, 8), c.expected) << c.key_hex;
        }
        EXPECT_EQ(hex(out, 8), openssl_des(c.text, c.key_hex)) << c.key_hex;
    }
}

TEST(DesBlock, MayEncipherInPlace) {
    const unsigned char key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    unsigned char block[8];
    std::memcpy(block, "Now is t", 8);
    des_encrypt_block(block, key, block);
    EXPECT_EQ(hex(block, 8), "3fa40e8a984d4815");
}

std::string scramble(const char* text) {
    char out[256];
    char* end = scramble_text_hex(text, out);
    EXPECT_EQ(*end, '\0');
    return std::string(out, end);
}

TEST(ScrambleTextHex, GivesSixteenDigitsPerStartedBlockWithBlankPadding) {
    setenv("ULMAR_SCRAMBLE_KEY", "\x01\x23\x45\x67\x89\xab\xcd\xef", 1);
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"Now is t", "3fa40e8a984d4815"},
        {"Now is t", "3fa40e8a984d4815"}, // deterministic
        {"Now is tN", nullptr},
        {"N", nullptr},
    };
    for (const Case& c : cases) {
        const std::string got = scramble(c.text);
        if (c.expected) {
            EXPECT_EQ(got, c.expected) << c.text;
            continue;
        }
        const size_t len = std::strlen(c.text);
        ASSERT_EQ(got.size(), 16 * ((len + 7) / 8)) << c.text;
        // The last block is the rest of the text padded with blanks.
        std::string last = std::string(c.text + len / 8 * 8) + std::string(8 - len % 8, ' ');
        EXPECT_EQ(got.substr(got.size() - 16), scramble(last.c_str())) << c.text;
    }
    unsetenv("ULMAR_SCRAMBLE_KEY");
}

TEST(ScrambleTextHex, TheShippedKeyServesWhenTheSettingIsUnsetOrNotEightCharacters) {
    unsetenv("ULMAR_SCRAMBLE_KEY");
    const std::string shipped = scramble("Now is t");
    setenv("ULMAR_SCRAMBLE_KEY", "short", 1);
    EXPECT_EQ(scramble("Now is t"), shipped);
    setenv("ULMAR_SCRAMBLE_KEY", "another!", 1);
    EXPECT_NE(scramble("Now is t"), shipped);
    unsetenv("ULMAR_SCRAMBLE_KEY");
}

} // namespace
