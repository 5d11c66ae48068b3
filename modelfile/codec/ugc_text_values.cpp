#include "modelfile/codec/ugc_text_values.h"

#include "modelfile/codec/ugc_dd.h"
#include "modelfile/codec/ugc_field_codec.h"

#include <cstdlib>
#include <cstring>

namespace {

int digit_of(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The digits of a hexadecimal bit pattern of `digits` digits: 1, 0 for decimal text, -1 for another form.
int hex_bits(const char* text, int digits, uint64_t* bits) {
    *bits = 0;
    if (std::strchr(text, '.') != nullptr) {
        return 0;
    }
    int last = -1;
    for (int i = 0; i < digits; ++i) {
        const char c = *text;
        int d = 0;
        if (c == 'R') {
            if (last < 0) {
                return -1;
            }
            d = last;
        } else if (c == '\0' || c == '\n' || c == ' ' || c == ',') {
            d = 0;
        } else {
            d = digit_of(c);
            if (d < 0) {
                *bits = 0;
                return -1;
            }
            last = d;
            ++text;
        }
        *bits = *bits << 4 | uint64_t(d);
    }
    return 1;
}

} // namespace

int32_t ugc_hex_to_double(const char* text, double* value) {
    uint64_t bits = 0;
    const int form = hex_bits(text, 16, &bits);
    std::memcpy(value, &bits, 8);
    return form == 1 ? 1 : 0;
}

int32_t ugc_hex_to_float(const char* text, float* value) {
    uint64_t bits = 0;
    const int form = hex_bits(text, 8, &bits);
    const auto narrow = static_cast<uint32_t>(bits);
    std::memcpy(value, &narrow, 4);
    return form == 1 ? 1 : 0;
}

int32_t ugc_parse_text_value(int32_t type, const char* text, int32_t unformatted, void* destination) {
    if (text == nullptr) {
        return 0;
    }
    if (unformatted != 0 && type == UGC_DD_DOUBLE && std::strchr(text, '.') == nullptr) {
        double v = 0;
        const int32_t ok = ugc_hex_to_double(text, &v);
        std::memcpy(destination, &v, 8);
        return ok;
    }
    if (unformatted != 0 && type == UGC_DD_FLOAT && std::strchr(text, '.') == nullptr) {
        float v = 0;
        const int32_t ok = ugc_hex_to_float(text, &v);
        std::memcpy(destination, &v, 4);
        return ok;
    }
    if (type == UGC_DD_UCHAR) {
        *static_cast<uint8_t*>(destination) = static_cast<uint8_t>(std::strtol(text, nullptr, 10));
        return 1;
    }
    return ugc_dd_parse_decimal(type, text, destination);
}

int32_t ugc_split_array_values(const char* text, ugc_array_value* values, int32_t capacity) {
    int32_t count = 0;
    int32_t start = 0;
    const auto length = int32_t(std::strcspn(text, "\n"));
    for (int32_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != ',') {
            continue;
        }
        if (i == length && i == start && count > 0) {
            break;
        }
        if (count < capacity) {
            const char* star = static_cast<const char*>(std::memchr(text + start, '*', size_t(i - start)));
            values[count] = ugc_array_value{start, star != nullptr ? int32_t(star - text) : -1, i - start};
        }
        ++count;
        start = i + 1;
    }
    return count;
}

int64_t ugc_flat_index(const int32_t* dimensions, const int32_t* indexes, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    int64_t at = indexes[0];
    for (int32_t i = 1; i < count; ++i) {
        at = at * dimensions[i] + indexes[i];
    }
    return at;
}

int32_t ugc_parse_index_brackets(int32_t dimensions[UGC_MOST_DIMENSIONS], const char* text) {
    int32_t found = 0;
    for (const char* at = std::strchr(text, '['); at != nullptr && found < UGC_MOST_DIMENSIONS;
         at = std::strchr(at, '[')) {
        char* end = nullptr;
        const long n = std::strtol(at + 1, &end, 10);
        if (end == at + 1 || *end != ']' || n < 0 || n > INT32_MAX) {
            break;
        }
        dimensions[found++] = int32_t(n);
        at = end + 1;
    }
    return found;
}
