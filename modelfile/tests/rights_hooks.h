// A stand-in for the host's rights module: every byte XORed with a mask, and the coded form one byte
// longer ('!' at its end), so that plain and stored lengths that mix up show.
#pragma once

#include "modelfile/codec/ugc_coded.h"

#include <cstdint>

namespace modelfile_test {

constexpr char kRightsMask = 0x5A;

inline char* rights_xor_copy(const char* from, int32_t length, int32_t extra) {
    char* out = new char[size_t(length + extra) + 1];
    for (int32_t i = 0; i < length; ++i) {
        out[i] = static_cast<char>(from[i] ^ kRightsMask);
    }
    return out;
}

inline int rights_encode(ugc_file*, void*, const char* plain, int32_t length, char** coded,
                         int32_t* out_length) {
    char* out = rights_xor_copy(plain, length, 1);
    out[length] = '!';
    *coded = out;
    *out_length = length + 1;
    return 1;
}

inline int32_t rights_decode(ugc_file*, void*, const char* stored, int32_t stored_length, char** plain,
                             int32_t plain_length) {
    if (stored_length != plain_length + 1) {
        return -1;
    }
    *plain = rights_xor_copy(stored, plain_length, 0);
    return plain_length;
}

inline int rights_free(ugc_file*, void*, char* buffer) {
    delete[] buffer;
    return 1;
}

} // namespace modelfile_test
