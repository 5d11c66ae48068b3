/*
 * Enciphers and deciphers 128-bit blocks with lookup tables that are computed once for each key. A
 * key is set up first, either from text or by filling key32 and calling ugc_twofish_make_key; then
 * a cipher instance gets its mode and vector, and block calls use both. Block calls change their
 * arguments: they may reverse the key's round subkeys in place, and CBC and CFB1 advance the
 * vector. One key or cipher instance must therefore not serve two calls at the same time.
 */
#include "coretools/ugc_twofish.h"

#include "coretools/twofish_tables.h"

#include <cstring>

namespace {

// Holds what does not depend on a key. It is built at the first use and shared by all keys
// afterwards; the language makes that initialization happen once even with several threads.
struct Tables {
    uint8_t q[2][256];
    uint32_t mds[4][256];

    Tables() {
        for (int i = 0; i < 256; ++i) {
            q[0][i] = twofish_q(0, static_cast<uint8_t>(i));
            q[1][i] = twofish_q(1, static_cast<uint8_t>(i));
        }
        twofish_mds_tables_build(mds);
    }
};

const Tables& tables() {
    static const Tables built;
    return built;
}

// The count must be 1 to 31, as a shift by 32 is undefined; the callers use 1, 8 and 9.
uint32_t rol(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

uint32_t ror(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

uint8_t byte_of(uint32_t x, int i) {
    return static_cast<uint8_t>(x >> (8 * i));
}

// The q permutations of h for byte j of x under the key words, up to the last
// q, which the MDS table of column j holds.
uint8_t h_byte(const Tables& t, int j, uint8_t x, const uint32_t* l, int32_t k) {
    // Each row says which q serves byte j in that layer.
    static constexpr int kLayer4[4] = {1, 0, 0, 1};
    static constexpr int kLayer3[4] = {1, 1, 0, 0};
    static constexpr int kLayer2[4] = {0, 1, 0, 1};
    static constexpr int kLayer1[4] = {0, 0, 1, 1};
    // Longer keys add layers in front: a 256-bit key (k = 4) starts here, a 192-bit key at the
    // next step and a 128-bit key at the two common ones.
    if (k == 4) {
        x = t.q[kLayer4[j]][x] ^ byte_of(l[3], j);
    }
    if (k >= 3) {
        x = t.q[kLayer3[j]][x] ^ byte_of(l[2], j);
    }
    x = t.q[kLayer2[j]][x] ^ byte_of(l[1], j);
    return t.q[kLayer1[j]][x] ^ byte_of(l[0], j);
}

// Xoring one table word for each byte gives the whole MDS matrix product.
uint32_t h(const Tables& t, uint32_t x, const uint32_t* l, int32_t k) {
    uint32_t result = 0;
    for (int j = 0; j < 4; ++j) {
        result ^= t.mds[j][h_byte(t, j, byte_of(x, j), l, k)];
    }
    return result;
}

// The same result as h() with the S-box key words, but with the q steps, key bytes and MDS product
// already folded into the key's tables.
uint32_t g(const ugc_twofish_key* key, uint32_t x) {
    return key->sbox[0][byte_of(x, 0)] ^ key->sbox[1][byte_of(x, 1)] ^ key->sbox[2][byte_of(x, 2)] ^
           key->sbox[3][byte_of(x, 3)];
}

// Builds the word low byte first on any host. The casts come before the shifts so that the top
// byte cannot overflow a signed int.
uint32_t load(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store(uint8_t* p, uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        p[i] = byte_of(x, i);
    }
}

// Round subkeys in the order a block call of `direction` needs.
void orient(ugc_twofish_key* key, int32_t direction) {
    // The direction field records the current order of the round subkeys, so it must change
    // together with them; a wrong value would make the next block call use them backwards.
    if (key->direction != direction) {
        twofish_reverse_round_subkeys(key->subkeys, key->rounds);
        key->direction = direction;
    }
}

// The input is loaded completely before anything is stored, so in and out may be the same buffer.
void encrypt_block(ugc_twofish_key* key, const uint8_t* in, uint8_t* out) {
    const uint32_t* k = key->subkeys;
    uint32_t x[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = load(in + 4 * i) ^ k[i];
    }
    // Each pass does two rounds with the halves in exchanged roles, which saves swapping the
    // words. It uses four subkeys: words 8 to 11 at r = 0, and 36 to 39 at r = 14.
    for (int32_t r = 0; r < key->rounds; r += 2) {
        uint32_t t0 = g(key, x[0]);
        uint32_t t1 = g(key, rol(x[1], 8));
        x[3] = rol(x[3], 1);
        x[2] = ror(x[2] ^ (t0 + t1 + k[8 + 2 * r]), 1);
        x[3] ^= t0 + 2 * t1 + k[9 + 2 * r];
        t0 = g(key, x[2]);
        t1 = g(key, rol(x[3], 8));
        x[1] = rol(x[1], 1);
        x[0] = ror(x[0] ^ (t0 + t1 + k[10 + 2 * r]), 1);
        x[1] ^= t0 + 2 * t1 + k[11 + 2 * r];
    }
    // The halves are written crosswise, undoing the swap that would follow the last round.
    store(out, x[2] ^ k[4]);
    store(out + 4, x[3] ^ k[5]);
    store(out + 8, x[0] ^ k[6]);
    store(out + 12, x[1] ^ k[7]);
}

// Expects the round subkeys reversed by orient(). The whitening words are not reversed, so here
// words 4 to 7 are applied first and 0 to 3 last.
void decrypt_block(ugc_twofish_key* key, const uint8_t* in, uint8_t* out) {
    const uint32_t* k = key->subkeys;
    uint32_t x[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = load(in + 4 * i) ^ k[4 + i];
    }
    for (int32_t r = 0; r < key->rounds; r += 2) {
        uint32_t t0 = g(key, x[0]);
        uint32_t t1 = g(key, rol(x[1], 8));
        // The rotations mirror encryption: this word rotates before the xor and the next one after
        // it.
        x[2] = rol(x[2], 1) ^ (t0 + t1 + k[8 + 2 * r]);
        x[3] = ror(x[3] ^ (t0 + 2 * t1 + k[9 + 2 * r]), 1);
        t0 = g(key, x[2]);
        t1 = g(key, rol(x[3], 8));
        x[0] = rol(x[0], 1) ^ (t0 + t1 + k[10 + 2 * r]);
        x[1] = ror(x[1] ^ (t0 + 2 * t1 + k[11 + 2 * r]), 1);
    }
    store(out, x[2] ^ k[0]);
    store(out + 4, x[3] ^ k[1]);
    store(out + 8, x[0] ^ k[2]);
    store(out + 12, x[1] ^ k[3]);
}

// One bit of CFB1: the vector's enciphered top bit against the input bit; the
// vector then shifts left by one and takes the cipher bit.
void cfb1_bit(ugc_twofish_cipher* cipher, ugc_twofish_key* key, const uint8_t* input, uint8_t* output,
              int32_t n, bool decrypting) {
    uint8_t block[16];
    // Both directions encipher the vector, so the key must be in encryption order for decryption
    // too.
    encrypt_block(key, cipher->iv, block);
    // Bits count from the top of each byte: n = 10 is byte 1 with mask 0x20.
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (n & 7));
    const uint8_t in_bit = input[n / 8] & mask;
    const uint8_t out_bit = in_bit ^ ((block[0] & 0x80) >> (n & 7));
    // Replaces just this bit. The input bit was read before, so working in place is possible.
    output[n / 8] = static_cast<uint8_t>((output[n / 8] & ~mask) | out_bit);
    // The vector takes the cipher bit, which is the input when decrypting and the output when
    // encrypting.
    uint8_t carry = (decrypting ? in_bit : out_bit) != 0 ? 1 : 0;
    // Runs from the last byte to the first so that each top bit carries into the byte before it.
    for (int i = 15; i >= 0; --i) {
        const uint8_t top = cipher->iv[i] >> 7;
        cipher->iv[i] = static_cast<uint8_t>((cipher->iv[i] << 1) | carry);
        carry = top;
    }
}

int parse_iv(const char* text, uint8_t iv[16]) {
    uint32_t words[4];
    // Digits after the first 32 are ignored.
    if (std::strlen(text) < 32 || twofish_parse_hex(128, text, words) != 0) {
        return UGC_TWOFISH_BAD_IV;
    }
    for (int i = 0; i < 4; ++i) {
        store(iv + 4 * i, words[i]);
    }
    return 1;
}

} // namespace

int32_t ugc_twofish_key_setup(ugc_twofish_key* key, int32_t direction, int32_t bits, const char* material) {
    std::memset(key, 0, sizeof *key);
    key->direction = direction;
    // Rounds up to whole 64-bit steps: 100 becomes 128, which then needs 32 digits of key text.
    key->key_length = (bits + 63) & ~63;
    key->rounds = 16;
    // Without key text only the direction, length and rounds are set; the caller fills key32 and
    // calls ugc_twofish_make_key.
    if (material == nullptr || material[0] == '\0') {
        return 1;
    }
    if (int32_t(std::strlen(material)) < key->key_length / 4 ||
        twofish_parse_hex(key->key_length, material, key->key32) != 0) {
        return UGC_TWOFISH_BAD_KEY_MATERIAL;
    }
    return ugc_twofish_make_key(key);
}

int32_t ugc_twofish_make_key(ugc_twofish_key* key) {
    const Tables& t = tables();
    const int32_t k = key->key_length / 64;
    uint32_t even[4];
    uint32_t odd[4];
    for (int32_t i = 0; i < k; ++i) {
        even[i] = key->key32[2 * i];
        odd[i] = key->key32[2 * i + 1];
        // The S-box words are stored in reverse: with a 128-bit key, the first pair of key words
        // gives entry 1 and the second gives entry 0.
        key->sbox_keys[k - 1 - i] = twofish_rs_encode(even[i], odd[i]);
    }
    for (int32_t i = 0; i < 20; ++i) {
        // The multiplication copies the index into all four bytes: i = 3 gives 0x06060606 here and
        // 0x07070707 for b. Twenty passes give 40 subkeys, 8 for whitening and 32 for the rounds.
        const uint32_t a = h(t, uint32_t(2 * i) * 0x01010101u, even, k);
        const uint32_t b = rol(h(t, uint32_t(2 * i + 1) * 0x01010101u, odd, k), 8);
        key->subkeys[2 * i] = a + b;
        key->subkeys[2 * i + 1] = rol(a + 2 * b, 9);
    }
    for (int j = 0; j < 4; ++j) {
        for (int x = 0; x < 256; ++x) {
            key->sbox[j][x] = t.mds[j][h_byte(t, j, static_cast<uint8_t>(x), key->sbox_keys, k)];
        }
    }
    // The subkeys were computed in encryption order; this makes them agree with the direction
    // field, on which orient() relies.
    if (key->direction == UGC_TWOFISH_DECRYPT) {
        twofish_reverse_round_subkeys(key->subkeys, key->rounds);
    }
    return 1;
}

int32_t ugc_twofish_cipher_init(ugc_twofish_cipher* cipher, int32_t mode, const char* iv) {
    if (mode != UGC_TWOFISH_MODE_ECB && mode != UGC_TWOFISH_MODE_CBC && mode != UGC_TWOFISH_MODE_CFB1) {
        return UGC_TWOFISH_BAD_MODE;
    }
    // ECB ignores the vector, and a null one keeps the vector the instance already has.
    if (mode != UGC_TWOFISH_MODE_ECB && iv != nullptr) {
        // Parsing into a local copy leaves the instance unchanged when the text is bad.
        uint8_t parsed[16];
        if (parse_iv(iv, parsed) != 1) {
            return UGC_TWOFISH_BAD_IV;
        }
        std::memcpy(cipher->iv, parsed, 16);
        for (int i = 0; i < 4; ++i) {
            cipher->iv32[i] = load(parsed + 4 * i);
        }
    }
    cipher->mode = mode;
    return 1;
}

int32_t ugc_twofish_block_encrypt(ugc_twofish_cipher* cipher, ugc_twofish_key* key, const uint8_t* input,
                                  int32_t bits, uint8_t* output) {
    orient(key, UGC_TWOFISH_ENCRYPT);
    if (cipher->mode == UGC_TWOFISH_MODE_CFB1) {
        for (int32_t n = 0; n < bits; ++n) {
            cfb1_bit(cipher, key, input, output, n, false);
        }
        return bits;
    }
    // Only whole blocks are processed: 300 bits give two blocks, and the last 44 bits are not
    // written to the output.
    for (int32_t at = 0; at + 128 <= bits; at += 128) {
        const uint8_t* in = input + at / 8;
        uint8_t* out = output + at / 8;
        if (cipher->mode == UGC_TWOFISH_MODE_CBC) {
            uint8_t mixed[16];
            for (int i = 0; i < 16; ++i) {
                mixed[i] = in[i] ^ cipher->iv[i];
            }
            encrypt_block(key, mixed, out);
            // The last cipher block stays in the instance, so the next call continues the same
            // chain.
            std::memcpy(cipher->iv, out, 16);
        } else {
            encrypt_block(key, in, out);
        }
    }
    return bits;
}

int32_t ugc_twofish_block_decrypt(ugc_twofish_cipher* cipher, ugc_twofish_key* key, const uint8_t* input,
                                  int32_t bits, uint8_t* output) {
    if (cipher->mode == UGC_TWOFISH_MODE_CFB1) {
        orient(key, UGC_TWOFISH_ENCRYPT);
        for (int32_t n = 0; n < bits; ++n) {
            cfb1_bit(cipher, key, input, output, n, true);
        }
        return bits;
    }
    orient(key, UGC_TWOFISH_DECRYPT);
    for (int32_t at = 0; at + 128 <= bits; at += 128) {
        const uint8_t* in = input + at / 8;
        uint8_t* out = output + at / 8;
        if (cipher->mode == UGC_TWOFISH_MODE_CBC) {
            // The cipher block is needed as the next vector, but decrypting in place would
            // overwrite it.
            uint8_t saved[16];
            std::memcpy(saved, in, 16);
            decrypt_block(key, in, out);
            for (int i = 0; i < 16; ++i) {
                out[i] ^= cipher->iv[i];
            }
            std::memcpy(cipher->iv, saved, 16);
        } else {
            decrypt_block(key, in, out);
        }
    }
    return bits;
}
