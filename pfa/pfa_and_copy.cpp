/*
 * Copies one open binary stream to another through the Twofish block cipher, in either direction.
 * pfa_and_copy reads the source from its current position in pieces of PFA_ENCRYPT_BLOCK bytes,
 * has BlockCoder code each piece in place and writes it at the same length.
 * pfa_write_encrypted_copy builds on it: it opens a duplicate of the target, writes a header,
 * rewinds the source and encrypts it behind that header. The coder's chain carries over from piece
 * to piece, so a single coder must serve a whole copy.
 */
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/ugc_twofish.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_hints.h"
#include "pfa/pfa_transcode.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kCopyKeyVariable = "PFA_ENCRYPTED_COPY_KEY";
constexpr int32_t kCipherBlock = 16;

bool OpenBinary(const pfa* file) {
    return file->stream != nullptr && file->stream->binary != 0;
}

// The key comes from the setting as 32, 48 or 64 hexadecimal digits; no key
// is built into the program.
bool KeyCipher(ugc_twofish_key* key, ugc_twofish_cipher* cipher, int32_t direction) {
    const char* material = btk_getenv(kCopyKeyVariable);
    const size_t digits = material != nullptr ? std::strlen(material) : 0;
    // Each digit carries 4 bits, so the accepted lengths are keys of 128, 192 and 256 bits. An
    // unset variable counts as length 0 and fails the copy before anything is read.
    if (digits != 32 && digits != 48 && digits != 64) {
        dbg_info_msg("pfa_and_copy", "%s must hold 32, 48 or 64 hexadecimal digits", kCopyKeyVariable);
        return false;
    }
    const int32_t way = direction != 0 ? UGC_TWOFISH_DECRYPT : UGC_TWOFISH_ENCRYPT;
    return ugc_twofish_cipher_init(cipher, UGC_TWOFISH_MODE_ECB, nullptr) == 1 &&
           ugc_twofish_key_setup(key, way, int32_t(digits * 4), material) == 1;
}

// Whole cipher blocks go through the block routine of the direction in
// place; the bytes after the last whole block of the copy are combined with
// the encryption of the last whole cipher-text block before them (zeros at
// the start), so the copy keeps the source's length and nothing stays clear.
struct BlockCoder {
    ugc_twofish_key key{};
    ugc_twofish_cipher cipher{};
    bool deciphering = false;
    uint8_t chain[kCipherBlock] = {};

    // For a count of 40, 32 bytes go through the cipher and the last 8 are XORed with the
    // encryption of bytes 16 to 31 of the cipher text. The cipher routines take their lengths in
    // bits, hence the factor 8.
    void Code(uint8_t* bytes, int32_t count) {
        const int32_t whole = count - count % kCipherBlock;
        if (whole > 0) {
            uint8_t last_cipher_text[kCipherBlock];
            if (deciphering) {
                // Decryption works in place and would overwrite the last cipher-text block, so it
                // is saved first; when encrypting, that block exists only afterwards.
                std::memcpy(last_cipher_text, bytes + whole - kCipherBlock, kCipherBlock);
                ugc_twofish_block_decrypt(&cipher, &key, bytes, whole * 8, bytes);
            } else {
                ugc_twofish_block_encrypt(&cipher, &key, bytes, whole * 8, bytes);
                std::memcpy(last_cipher_text, bytes + whole - kCipherBlock, kCipherBlock);
            }
            std::memcpy(chain, last_cipher_text, kCipherBlock);
        }
        if (whole < count) {
            uint8_t pad[kCipherBlock];
            ugc_twofish_block_encrypt(&cipher, &key, chain, kCipherBlock * 8, pad);
            for (int32_t i = whole; i < count; ++i) {
                bytes[i] ^= pad[i - whole];
            }
        }
    }
};

} // namespace

int32_t pfa_and_copy(pfa* target, pfa* source, int32_t direction) {
    static const char* const kName = "pfa_and_copy";
    if (!pfa_is_valid(target) || !pfa_is_valid(source) || !pfa_is_open(target) || !pfa_is_open(source)) {
        return PFA_INVALID;
    }
    if (!OpenBinary(target) || !OpenBinary(source)) {
        return PFA_STREAM_MISSING;
    }
    BlockCoder coder;
    coder.deciphering = direction != 0;
    if (!KeyCipher(&coder.key, &coder.cipher, direction)) {
        return PFA_FAILED;
    }
    std::vector<char> block(size_t(PFA_ENCRYPT_BLOCK) + 1);
    bool short_block = false;
    int32_t result = PFA_OK;
    for (;;) {
        int32_t count = 0;
        if (pfa_read_file_low(source, PFA_ENCRYPT_BLOCK, &count, block.data(), 0) != PFA_OK || count <= 0) {
            break;
        }
        // Only the last piece is expected to be short, because a short piece may end in a tail
        // that is coded differently from whole blocks. Data after one is logged and still copied.
        if (short_block) {
            dbg_info_msg(kName, "read size problem");
        }
        short_block = count < PFA_ENCRYPT_BLOCK;
        coder.Code(reinterpret_cast<uint8_t*>(block.data()), count);
        const int32_t written = pfa_write_file(target, count, block.data());
        if (written != PFA_OK) {
            dbg_info_msg(kName, "write problem");
            result = written;
            break;
        }
    }
    // The key schedule must not outlive the copy in memory.
    std::memset(&coder.key, 0, sizeof(coder.key));
    std::memset(coder.chain, 0, sizeof(coder.chain));
    return result;
}

int32_t pfa_write_encrypted_copy(pfa* target, pfa* source) {
    if (!pfa_is_valid(target)) {
        return PFA_INVALID;
    }
    // The work is done on a duplicate, so the caller's target record is neither opened nor given
    // the raw encoding.
    pfa* copy = pfa_dup(target);
    if (copy == nullptr) {
        return PFA_NO_MEMORY;
    }
    int32_t rc = pfa_put_encode(copy, PFA_ENC_RAW);
    if (rc == PFA_OK) {
        rc = pfa_fopen_mb(copy, PFA_VERS_AS_NAMED, "wb");
    }
    if (rc == PFA_OK) {
        rc = pfa_write_file(copy, int32_t(sizeof(PFA_ENCRYPTED_HEADER)), PFA_ENCRYPTED_HEADER);
    }
    if (rc == PFA_OK) {
        // The copy starts at the source's current position, so without the rewind anything already
        // read would be left out.
        rc = pfa_rewind(source);
    }
    if (rc == PFA_OK) {
        rc = pfa_and_copy(copy, source, 0);
    }
    const int32_t closed = pfa_dispose(&copy);
    // The first error wins; a failure while closing is reported only when the steps before it
    // succeeded.
    return rc != PFA_OK ? rc : closed;
}
