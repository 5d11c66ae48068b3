#include "plugin_runtime/codepage_chars.h"

#include "coretools/lang/lang.h"

namespace {

constexpr unsigned char kSet2Lead = 0x8E;
constexpr unsigned char kSet3Lead = 0x8F;
constexpr int kHebrewLanguage = 12;

} // namespace

extern "C" {

int euc_code_to_bytes(unsigned char* out, uint16_t code) {
    const unsigned char high = static_cast<unsigned char>(code >> 8);
    const unsigned char low = static_cast<unsigned char>(code);
    const bool wide = (code & 0x8000) != 0;
    const bool marked = (code & 0x80) != 0;
    if (wide && marked) {
        out[0] = high;
        out[1] = low;
        return 2;
    }
    if (marked) {
        out[0] = kSet2Lead;
        out[1] = low;
        return 2;
    }
    if (wide) {
        out[0] = kSet3Lead;
        out[1] = high;
        out[2] = static_cast<unsigned char>(low | 0x80);
        return 3;
    }
    out[0] = static_cast<unsigned char>(low & 0x7F);
    return 1;
}

int euc_bytes_to_code(uint16_t* out, const unsigned char* bytes, int available) {
    const unsigned char first = bytes[0];
    if (available < native_char_length(first))
        return 0;
    if (first < 0x80) {
        *out = first;
        return 1;
    }
    if (first == kSet2Lead) {
        if (bytes[1] == 0) {
            *out = first;
            return 1;
        }
        *out = static_cast<uint16_t>(bytes[1] | 0x80);
        return 2;
    }
    if (first == kSet3Lead) {
        if (bytes[1] == 0) {
            *out = first;
            return 1;
        }
        if (bytes[2] == 0) {
            *out = bytes[1];
            return 2;
        }
        *out = static_cast<uint16_t>((bytes[1] << 8 | (bytes[2] & 0x7F)) | 0x8000);
        return 3;
    }
    if (bytes[1] == 0) {
        *out = first;
        return 1;
    }
    *out = static_cast<uint16_t>((first << 8 | bytes[1]) | 0x8080);
    return 2;
}

uint16_t euc_code_set1(uint16_t value) {
    return value >= 256 ? static_cast<uint16_t>(value | 0x8080) : value;
}

uint16_t euc_code_set3(uint16_t value) {
    return value >= 256 ? static_cast<uint16_t>(value | 0x8000) : value;
}

int native_char_length(unsigned char first) {
    return first < 0x80 ? 1 : first == kSet3Lead ? 3 : 2;
}

int lang_code_is_hebrew(int language) {
    return language == kHebrewLanguage ? 1 : 0;
}

int is_hebrew_letter_byte(unsigned char byte, int restricted) {
    if (byte < 0xE0 || byte > 0xFA)
        return 0;
    return restricted != 1 || lang_get_language() == kHebrewLanguage ? 1 : 0;
}

int is_hebrew_letter(char16_t c) {
    return c >= 0x05D0 && c <= 0x05EA ? 1 : 0;
}

} // extern "C"
