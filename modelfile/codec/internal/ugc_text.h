// Small text helpers shared by the readers of model-file lines: prefix tests,
// blank-separated words and 32-bit numbers read with their range checked.
#pragma once

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/unicode/encoding.h"
#include "coretools/unicode/entry_points.h"
#include "modelfile/codec/ugc_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ugc_text {

inline bool starts_with(const char* text, std::string_view prefix) {
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

inline bool listed(std::initializer_list<int32_t> values, int32_t value) {
    for (const int32_t v : values) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

// Names for messages; code units outside ASCII show as '?'.
inline std::string narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t unit : text) {
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

// The next blank-separated word (empty at the end of the line); `text` moves past it.
inline std::string_view next_word(const char*& text) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    const char* start = text;
    while (*text != '\0' && *text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') {
        ++text;
    }
    return std::string_view(start, size_t(text - start));
}

// The next word copied into `out` of `size` bytes; false when there is none or it does not fit.
inline bool take_word(const char*& text, char* out, size_t size) {
    const std::string_view word = next_word(text);
    if (word.empty() || word.size() >= size) {
        return false;
    }
    std::memcpy(out, word.data(), word.size());
    out[word.size()] = '\0';
    return true;
}

// A whole word as a 32-bit field; hexadecimal fields carry the unsigned bit pattern.
inline bool parse_field(std::string_view word, int base, int32_t* out) {
    if (word.empty() || word.size() > 24) {
        return false;
    }
    const std::string text(word);
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, base);
    if (errno != 0 || *end != '\0' ||
        (base == 16 ? (value < 0 || value > 0xFFFFFFFFLL) : (value < INT32_MIN || value > INT32_MAX))) {
        return false;
    }
    *out = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

// The next word as a 32-bit number; `text` moves only when it is one.
inline bool take_number(const char*& text, int base, int32_t* out) {
    const char* cursor = text;
    if (!parse_field(next_word(cursor), base, out)) {
        return false;
    }
    text = cursor;
    return true;
}

// A text of the file in the program's code page: files in another one than
// UTF-8 are converted when their texts are. False when it does not convert.
inline bool to_native(const ugc_file* file, std::string_view text, std::string* out) {
    const int32_t kind = file->conv.file_kind;
    if (file->conv.transcoding == 0 || kind == ENC_T_UTF8 || kind == ENC_T_UNKNOWN) {
        *out = std::string(text);
        return true;
    }
    // No code page takes less than a byte a character.
    std::u16string wide(text.size() + 1, u'\0');
    int32_t length = 0;
    if (btk_enc_to_wcs(kind, wide.data(), int32_t(wide.size()), &length, text.data(), int32_t(text.size())) !=
            0 ||
        length < 0 || size_t(length) >= wide.size()) {
        return false;
    }
    *out = btk::u16::to_utf8(std::u16string_view(wide.data(), size_t(length)));
    return true;
}

// A text of the program in the file's code page, the other way round.
inline bool to_file(const ugc_file* file, std::string_view text, std::string* out) {
    const int32_t kind = file->conv.file_kind;
    if (file->conv.transcoding == 0 || kind == ENC_T_UTF8 || kind == ENC_T_UNKNOWN) {
        *out = std::string(text);
        return true;
    }
    const std::u16string wide = btk::u16::from_utf8(text);
    // No code page takes more than four bytes a unit.
    std::string bytes(wide.size() * 4 + 1, '\0');
    int32_t length = 0;
    int32_t lossy = 0;
    // Characters the code page lacks are substituted, as the file's converters do.
    constexpr int32_t kSubstitute = 26;
    if (btk_wcs_to_enc(kind, bytes.data(), int32_t(bytes.size()), &length, wide.data(), int32_t(wide.size()),
                       kSubstitute, &lossy) != 0 ||
        length < 0 || size_t(length) >= bytes.size()) {
        return false;
    }
    bytes.resize(size_t(length));
    *out = std::move(bytes);
    return true;
}

} // namespace ugc_text
