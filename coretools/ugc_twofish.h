// The Twofish block cipher (128-bit blocks) in the AES-candidate reference
// interface: a key instance that serves both directions, a cipher instance in
// ECB, CBC or CFB1 mode, block calls. Model-file chapters and the file layer's
// encrypted copies use it.
#pragma once

#include <cstdint>

enum : int32_t {
    UGC_TWOFISH_ENCRYPT = 0,
    UGC_TWOFISH_DECRYPT = 1,
    UGC_TWOFISH_MODE_ECB = 1,
    UGC_TWOFISH_MODE_CBC = 2,
    UGC_TWOFISH_MODE_CFB1 = 3,
    UGC_TWOFISH_BAD_KEY_MATERIAL = -2,
    UGC_TWOFISH_BAD_MODE = -4,
    UGC_TWOFISH_BAD_IV = -8,
};

struct ugc_twofish_key {
    int32_t direction;
    int32_t key_length;
    int32_t rounds;
    uint32_t key32[8];
    uint32_t sbox_keys[4];
    uint32_t subkeys[40];
    uint32_t sbox[4][256];
};

struct ugc_twofish_cipher {
    int32_t mode;
    uint32_t iv32[4];
    uint8_t iv[16];
};

extern "C" {

// Prepares a key for a direction and a length (rounded up to a multiple of 64
// bits); with key text (hexadecimal) also computes the key. 1, or -2 for text
// that is not hexadecimal.
int32_t ugc_twofish_key_setup(ugc_twofish_key* key, int32_t direction, int32_t bits, const char* material);
// Computes the subkeys and S-box words from key32; 1.
int32_t ugc_twofish_make_key(ugc_twofish_key* key);
// 1; -8 for a vector that is not 32 hexadecimal digits (the instance is left as it was).
int32_t ugc_twofish_cipher_init(ugc_twofish_cipher* cipher, int32_t mode, const char* iv);
// Both answer the input length in bits; ECB and CBC take whole 128-bit blocks.
int32_t ugc_twofish_block_encrypt(ugc_twofish_cipher* cipher, ugc_twofish_key* key, const uint8_t* input,
                                  int32_t bits, uint8_t* output);
int32_t ugc_twofish_block_decrypt(ugc_twofish_cipher* cipher, ugc_twofish_key* key, const uint8_t* input,
                                  int32_t bits, uint8_t* output);
}
