/*
 * Converts single values between memory and the byte codes of model files, then lists the
 * converters in tables by data type. The public writers copy a value out of untyped memory and
 * pass it to small put_ helpers, which return the advanced output pointer and do no bounds checks.
 * The readers run the other way on a shared cursor: they ask have() for the bytes before touching
 * them, and a failure goes through fault(), which records error 26 and moves the cursor to its
 * end. That error is sticky, so reads after it on the same cursor also fail. Item codes start at
 * 0xE0, so the first byte of a value has to stay below that or be one of the codes its reader
 * knows.
 */
#include "modelfile/codec/ugc_field_codec.h"

#include "coretools/dbg_err.h"
#include "coretools/unicode/utf8_utf16.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Frequent doubles by index; 0 to 4 and 24 are 0.0.
constexpr double kFrequentDoubles[25] = {
    0.0,
    0.0,
    0.0,
    0.0,
    0.0,
    -1.395,
    1.395,
    0.001,
    0.003,
    0.005,
    0.01,
    0.06,
    0.1,
    0.25,
    0.5,
    1.0,
    -1.0,
    3.14159265358979323846,
    1.57079632679489661923,
    6.28318530717958647692,
    4.71238898038468985769,
    -3.14159265358979323846,
    -1.57079632679489661923,
    -6.28318530717958647692,
    0.0,
};

// The index is the code byte itself: the float reader takes a first byte of 0 to 46 as a subscript
// here, so order and length are part of the format. The writer below uses only entry 0 and spells
// other floats out in bytes.
constexpr float kFrequentFloats[47] = {
    0.0f,         8.266366e-18f, 1.6532732e-17f, 0.055f,  0.0675f,   0.118f,     0.125f,  0.15625f,
    0.194f,       0.25f,         0.325f,         1.0f,    1.829f,    1.908f,     2.003f,  2.063f,
    2.119f,       2.158f,        2.422f,         2.505f,  2.555f,    3.1415927f, 3.915f,  -8.266366e-18f,
    -0.05984252f, -0.0675f,      -0.12480315f,   -0.125f, -0.15625f, -0.194f,    -0.196f, -0.237f,
    -0.25f,       -0.3485267f,   -0.406f,        -0.465f, -0.48f,    -0.875f,    -0.9f,   -0.98f,
    -1.0f,        -1.0464736f,   -1.395f,        -1.462f, -1.69f,    -4.23f,     -4.29f,
};

// The value's bytes b7 (sign and exponent) down to b0, as the format numbers them.
struct DoubleBytes {
    uint8_t b[8];

    // Splitting by shifts instead of copying memory makes b[7] the sign and exponent byte on a
    // host of either byte order. For 1.0 b[7] is 0x3F, b[6] is 0xF0 and the rest are 0.
    explicit DoubleBytes(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        for (int i = 0; i < 8; ++i) {
            b[i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }
    // The double reader relies on these zeros: the short forms carry only the high bytes, and the
    // low ones it does not fill must be 0.
    DoubleBytes() : b{} {}
    double value() const {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits |= uint64_t(b[i]) << (8 * i);
        }
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
};

// The frequent value whose top bytes are (b7, b6): the dictionary of the
// writer holds only these, so it never writes the class or pair codes.
int32_t frequent_index(uint8_t b7, uint8_t b6) {
    // Entries 0 to 4 and 24 are skipped because they are 0.0, which leaves the result 0 free to
    // mean that nothing matched. A match on two bytes is only a candidate, since the caller still
    // has to compare the lower bytes.
    for (int32_t i = 5; i < 24; ++i) {
        const DoubleBytes f(kFrequentDoubles[i]);
        if (f.b[7] == b7 && f.b[6] == b6) {
            return i;
        }
    }
    return 0;
}

// Only the first fault is recorded, so the report names the reader that met it even if later calls
// fail too. Moving the cursor to the end leaves no bytes for code that looks only at the position.
// The result is false so that callers can return it directly.
bool fault(ugc22_cursor* c, const char* reader) {
    if (c->error == 0) {
        c->error = UGC_STRUCT_ABANDONED;
        c->fault = reader;
    }
    c->at = c->end;
    return false;
}

// Checks that the bytes are there without consuming them. After an earlier error it fails at once,
// whatever the position.
bool have(ugc22_cursor* c, int64_t bytes, const char* reader) {
    if (c->error != 0) {
        return false;
    }
    return c->end - c->at >= bytes ? true : fault(c, reader);
}

// `from_high` points at the most significant byte to write, and the loop walks down from it. With
// b + 7 and a count of 3 it writes b[7], b[6], b[5].
uint8_t* put_bytes(uint8_t* out, const uint8_t* from_high, int count) {
    for (int i = 0; i < count; ++i) {
        *out++ = from_high[-i];
    }
    return out;
}

// Small values carry their length in the top bits of the first byte, the rest follow a code, high
// byte first. 300 (0x12C) becomes 0x81 0x2C. The limit 2097151 (0x1FFFFF) gives 0xDF 0xFF 0xFF, so
// the prefix stays just below the item codes at 0xE0.
uint8_t* put_unsigned(uint8_t* out, uint32_t v) {
    if (v < 128) {
        *out++ = static_cast<uint8_t>(v);
    } else if (v <= 16383) {
        *out++ = static_cast<uint8_t>(0x80 | (v >> 8));
        *out++ = static_cast<uint8_t>(v);
    } else if (v <= 2097151) {
        *out++ = static_cast<uint8_t>(0xC0 | (v >> 16));
        *out++ = static_cast<uint8_t>(v >> 8);
        *out++ = static_cast<uint8_t>(v);
    } else if (v < 16777216) {
        *out++ = UGC22C_LONG_3;
        *out++ = static_cast<uint8_t>(v >> 16);
        *out++ = static_cast<uint8_t>(v >> 8);
        *out++ = static_cast<uint8_t>(v);
    } else {
        *out++ = UGC22C_LONG_4;
        for (int shift = 24; shift >= 0; shift -= 8) {
            *out++ = static_cast<uint8_t>(v >> shift);
        }
    }
    return out;
}

// A negative number is written as a code and its magnitude: -5 becomes 0xF5 0x05, while -1 has a
// one-byte code of its own. Negating in unsigned arithmetic also works for the smallest int, whose
// magnitude 0x80000000 does not fit an int32_t.
uint8_t* put_signed(uint8_t* out, int32_t v) {
    if (v >= 0) {
        return put_unsigned(out, uint32_t(v));
    }
    if (v == -1) {
        *out++ = UGC22C_MINUS_ONE;
        return out;
    }
    *out++ = UGC22C_NEGATIVE;
    return put_unsigned(out, 0u - uint32_t(v));
}

uint32_t big_endian(const uint8_t* p, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
        v = v << 8 | p[i];
    }
    return v;
}

// Inverse of put_unsigned. The first byte is only looked at until the whole length is known, so
// the cursor moves in one step, after the check. Item codes other than the two long forms are
// faults.
bool get_unsigned(ugc22_cursor* c, uint32_t* v, const char* reader) {
    *v = 0;
    if (!have(c, 1, reader)) {
        return false;
    }
    const uint8_t first = *c->at;
    int follow = 0;
    uint32_t high = 0;
    if (first < 0x80) {
        high = first;
    } else if (first < 0xC0) {
        high = first & 0x3F;
        follow = 1;
    } else if (first < 0xE0) {
        high = first & 0x1F;
        follow = 2;
    } else if (first == UGC22C_LONG_3) {
        follow = 3;
    } else if (first == UGC22C_LONG_4) {
        follow = 4;
    } else {
        return fault(c, reader);
    }
    // The first byte's bits go above the bytes that follow: 0x81 0x2C gives 1 << 8 | 0x2C = 300.
    // With four following bytes that shift would be by 32, which is undefined for a 32-bit value,
    // so the high part is replaced by 0 there.
    if (!have(c, 1 + follow, reader)) {
        return false;
    }
    *v = (follow == 4 ? 0 : high << (8 * follow)) | big_endian(c->at + 1, follow);
    c->at += 1 + follow;
    return true;
}

// The one-byte code for -1 is tested first, then an optional negative code before an ordinary
// unsigned value. A magnitude above the int range wraps in the cast instead of failing, so
// 0xFFFFFFFF without a sign code comes out as -1.
bool get_signed(ugc22_cursor* c, int32_t* v, const char* reader) {
    *v = 0;
    if (!have(c, 1, reader)) {
        return false;
    }
    if (*c->at == UGC22C_MINUS_ONE) {
        ++c->at;
        *v = -1;
        return true;
    }
    const bool negative = *c->at == UGC22C_NEGATIVE;
    if (negative) {
        ++c->at;
    }
    uint32_t magnitude = 0;
    if (!get_unsigned(c, &magnitude, reader)) {
        return false;
    }
    *v = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return true;
}

// The first byte of a character or string: data below 0xE0 or escaped by 0xE8.
bool get_char(ugc22_cursor* c, uint8_t* out, const char* reader) {
    *out = 0;
    if (!have(c, 1, reader)) {
        return false;
    }
    if (*c->at == UGC22C_ESCAPE) {
        if (!have(c, 2, reader)) {
            return false;
        }
        *out = c->at[1];
        c->at += 2;
        return true;
    }
    // An unescaped byte from 0xE0 up is an item code, so the data is out of step with the field
    // expected here.
    if (*c->at >= 0xE0) {
        return fault(c, reader);
    }
    *out = *c->at++;
    return true;
}

// Bytes from 0xE0 up get the escape in front, so that a reader cannot take them for an item code:
// 0xE9 is written as 0xE8 0xE9.
uint8_t* put_char(uint8_t* out, uint8_t c) {
    if (c >= 0xE0) {
        *out++ = UGC22C_ESCAPE;
    }
    *out++ = c;
    return out;
}

// The text of a string item, cut to `room` bytes; its whole length in *length.
bool get_string(ugc22_cursor* c, char* out, int32_t room, int32_t* length, const char* reader) {
    *length = 0;
    // Only the first byte can be escaped. The bytes after it are plain data up to the terminator,
    // whatever their value.
    uint8_t first = 0;
    if (!get_char(c, &first, reader)) {
        return false;
    }
    if (first == 0) {
        return true;
    }
    // The terminator must lie before the cursor's end. Otherwise the string is a fault, and
    // nothing is copied.
    const void* nul = std::memchr(c->at, 0, size_t(c->end - c->at));
    if (nul == nullptr) {
        return fault(c, reader);
    }
    const auto rest = static_cast<int32_t>(static_cast<const uint8_t*>(nul) - c->at);
    *length = rest + 1;
    // No terminator is stored here, and the text may fill all of `room`, so the caller has to
    // place the zero itself. With a room of 0 the output pointer is not touched, which lets a
    // caller measure and skip a string.
    if (room > 0) {
        out[0] = static_cast<char>(first);
        std::memcpy(out + 1, c->at, size_t(std::min(rest, room - 1)));
    }
    // Moves past the whole text and its terminator even when the copy was cut, so the next field
    // starts at the right byte.
    c->at += rest + 1;
    return true;
}

} // namespace

uint8_t* ugc22_write_unsigned_int(uint8_t* out, const void* value) {
    uint32_t v;
    std::memcpy(&v, value, 4);
    return put_unsigned(out, v);
}

uint8_t* ugc22_write_signed_int(uint8_t* out, const void* value) {
    int32_t v;
    std::memcpy(&v, value, 4);
    return put_signed(out, v);
}

// Widening keeps the sign, so a short of -1 takes the single byte 0xF6.
uint8_t* ugc22_write_short(uint8_t* out, const void* value) {
    int16_t v;
    std::memcpy(&v, value, 2);
    return put_signed(out, v);
}

// The widened value cannot be negative, so the signed form writes no sign code here: 65535 becomes
// 0xC0 0xFF 0xFF.
uint8_t* ugc22_write_unsigned_short(uint8_t* out, const void* value) {
    uint16_t v;
    std::memcpy(&v, value, 2);
    return put_signed(out, v);
}

uint8_t* ugc22_write_char(uint8_t* out, const void* value) {
    return put_char(out, *static_cast<const uint8_t*>(value));
}

// An empty string is one zero byte. Otherwise the first character may gain an escape, and the rest
// is copied raw with its terminator, which explains the two bytes of room beyond the text length.
uint8_t* ugc22_write_string(uint8_t* out, const void* value) {
    const auto* text = static_cast<const uint8_t*>(value);
    if (text[0] == 0) {
        *out++ = 0;
        return out;
    }
    out = put_char(out, text[0]);
    const size_t rest = std::strlen(reinterpret_cast<const char*>(text + 1)) + 1;
    std::memcpy(out, text + 1, rest);
    return out + rest;
}

// The text passes through a fixed buffer of 4096 bytes. If the conversion fails, the error is
// reported and, should that call return, a marker text is written so that the field still holds a
// well-formed string.
uint8_t* ugc22_write_wstring(uint8_t* out, const void* value) {
    char narrow[4096];
    int32_t length = 0;
    if (btkStrWideToMultibyte(narrow, sizeof narrow, &length, static_cast<const char16_t*>(value), -1) != 0) {
        dbg_err_crash("ugc22_write_wstring", "bad string");
        return ugc22_write_string(out, "<ERROR>");
    }
    return ugc22_write_string(out, narrow);
}

// Every form written here stores the value's bytes exactly; the forms that
// keep only some low bits, and 0 for tiny values, are left to the readers.
uint8_t* ugc22_write_double(uint8_t* out, const void* value) {
    double v;
    std::memcpy(&v, value, 8);
    const DoubleBytes d(v);
    const uint8_t* b = d.b;
    // Negative zero must not take this code, since it would read back as positive zero. It falls
    // through to the three-byte form as 0xEA 0x80 0x00 0x00.
    if (v == 0.0 && !std::signbit(v)) {
        *out++ = 24;
        return out;
    }
    const int32_t i = frequent_index(b[7], b[6]);
    if (i != 0) {
        const DoubleBytes f(kFrequentDoubles[i]);
        // The five high bytes must equal the table value; `low` then counts the low bytes to
        // store, from the highest that differs. An exact pi is the single byte 17. If only b[0]
        // differs, the output is 0, 17, b[0]: the leading code is the count less one.
        if (std::memcmp(f.b + 3, b + 3, 5) == 0) {
            const int low = f.b[2] != b[2] ? 3 : f.b[1] != b[1] ? 2 : f.b[0] != b[0] ? 1 : 0;
            if (low == 0) {
                *out++ = static_cast<uint8_t>(i);
            } else {
                *out++ = static_cast<uint8_t>(low - 1);
                *out++ = static_cast<uint8_t>(i);
                out = put_bytes(out, b + low - 1, low);
            }
            return out;
        }
    }
    // The tests below run from the shortest form to the longest. 2.0 has only zeros under b[6] and
    // becomes 0xEA 0x40 0x00 0x00. One third is 0x3FD5555555555555, whose five low bytes repeat
    // b[5], so it becomes 0xEE 0x3F 0xD5 0x55.
    const bool low5_zero = (b[4] | b[3] | b[2] | b[1] | b[0]) == 0;
    const bool low4_zero = (b[3] | b[2] | b[1] | b[0]) == 0;
    const bool low5_repeat = b[4] == b[5] && b[3] == b[5] && b[2] == b[5] && b[1] == b[5] && b[0] == b[5];
    if (low5_zero) {
        *out++ = UGC22C_LONG_3;
        return put_bytes(out, b + 7, 3);
    }
    if (low4_zero) {
        *out++ = UGC22C_LONG_4;
        return put_bytes(out, b + 7, 4);
    }
    if (low5_repeat) {
        *out++ = UGC22C_LONG_REPEAT;
        return put_bytes(out, b + 7, 3);
    }
    if (b[0] == 0) {
        *out++ = UGC22C_LONG_7;
        return put_bytes(out, b + 7, 7);
    }
    *out++ = UGC22C_LONG_8;
    return put_bytes(out, b + 7, 8);
}

uint8_t* ugc22_write_float(uint8_t* out, const void* value) {
    float v;
    std::memcpy(&v, value, 4);
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    // Tests the bits, not the value, so that negative zero keeps its sign and goes to the
    // three-byte form.
    if (bits == 0) {
        *out++ = 0;
        return out;
    }
    const uint8_t b[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    // Three bytes are enough when the lowest is 0 or equals the one above it. 1.0f (0x3F800000)
    // becomes 0xEA 0x3F 0x80 0x00, and the bits 0x3F123434 become 0xEE 0x3F 0x12 0x34.
    if (b[0] == 0 || b[0] == b[1]) {
        *out++ = b[0] == 0 ? UGC22C_LONG_3 : UGC22C_LONG_REPEAT;
        return put_bytes(out, b + 3, 3);
    }
    *out++ = UGC22C_LONG_4;
    return put_bytes(out, b + 3, 4);
}

// The destination is written on failure too, and then receives 0. The other number readers do the
// same.
int32_t ugc22_read_unsigned_int(ugc22_cursor* cursor, void* destination, int32_t) {
    uint32_t v = 0;
    const bool ok = get_unsigned(cursor, &v, "ugc22_read_unsigned_int");
    std::memcpy(destination, &v, 4);
    return ok ? 1 : 0;
}

int32_t ugc22_read_signed_int(ugc22_cursor* cursor, void* destination, int32_t) {
    int32_t v = 0;
    const bool ok = get_signed(cursor, &v, "ugc22_read_signed_int");
    std::memcpy(destination, &v, 4);
    return ok ? 1 : 0;
}

// Only the low 16 bits are kept, without a range check. That lets unsigned shorts share this
// reader: a stored 65535 leaves the bits 0xFFFF.
int32_t ugc22_read_short(ugc22_cursor* cursor, void* destination, int32_t) {
    int32_t v = 0;
    const bool ok = get_signed(cursor, &v, "ugc22_read_short");
    const auto low = static_cast<uint16_t>(v);
    std::memcpy(destination, &low, 2);
    return ok ? 1 : 0;
}

int32_t ugc22_read_unsigned_short(ugc22_cursor* cursor, void* destination, int32_t size) {
    return ugc22_read_short(cursor, destination, size);
}

int32_t ugc22_read_char(ugc22_cursor* cursor, void* destination, int32_t) {
    return get_char(cursor, static_cast<uint8_t*>(destination), "ugc22_read_char") ? 1 : 0;
}

int32_t ugc22_read_string_buf(ugc22_cursor* cursor, void* destination, int32_t size) {
    auto* out = static_cast<char*>(destination);
    int32_t length = 0;
    const bool ok = get_string(cursor, out, size, &length, "ugc22_read_string_buf");
    // Overwrites the last copied byte when the text was too long. "HELLO" into 4 bytes is first
    // copied as "HELL", then ends as "HEL" with the truncated flag set. After a fault the length
    // is 0, so the result is an empty string.
    if (size > 0) {
        out[std::min(length, size - 1)] = '\0';
    }
    if (length > size - 1) {
        cursor->truncated = 1;
    }
    return ok ? 1 : 0;
}

int32_t ugc22_read_wstring_buf(ugc22_cursor* cursor, void* destination, int32_t size) {
    auto* out = static_cast<char16_t*>(destination);
    const int32_t units = size / 2;
    // Kept because get_string moves the cursor past the text, while the conversion below still
    // needs the place where it began.
    const uint8_t* start = cursor->at;
    int32_t length = 0;
    if (!get_string(cursor, nullptr, 0, &length, "ugc22_read_wstring_buf")) {
        if (units > 0) {
            out[0] = u'\0';
        }
        return 0;
    }
    // The text lies in the buffer, its first byte possibly escaped.
    const char* text = length == 0               ? ""
                       : *start == UGC22C_ESCAPE ? reinterpret_cast<const char*>(start + 1)
                                                 : reinterpret_cast<const char*>(start);
    // Without room for even a terminator nothing is stored, but the text has been consumed and the
    // read counts as good.
    if (units <= 0) {
        return 1;
    }
    int32_t written = 0;
    if (btkStrMultibyteToWideLow(out, units, &written, text, -1) != 0) {
        // Too long or not UTF-8: keep what fitted, as the in-place readers do.
        cursor->truncated = 1;
    }
    // The count is clamped at both ends so that the terminator lands inside the buffer, also after
    // a failed conversion.
    out[std::min(std::max(written, 0), units - 1)] = u'\0';
    return 1;
}

int32_t ugc22_read_double(ugc22_cursor* cursor, void* destination, int32_t) {
    static const char* const kName = "ugc22_read_double";
    double v = 0.0;
    // Stored before any check, so each early return below leaves 0.0 in the destination.
    std::memcpy(destination, &v, 8);
    if (!have(cursor, 1, kName)) {
        return 0;
    }
    const uint8_t c = *cursor->at;
    DoubleBytes d;
    int stored = 0;
    if (c <= 2) {
        // The index byte is looked at only when have() has found enough bytes: the code, the index
        // and c + 1 value bytes. If have() already failed, the second fault() call keeps the first
        // record.
        if (!have(cursor, 3 + c, kName) || cursor->at[1] > 24) {
            (void)fault(cursor, kName); // delivers 0 and stops the read
            return 0;
        }
        d = DoubleBytes(kFrequentDoubles[cursor->at[1]]);
        // Replaces the low bytes of the table value, highest first. The bytes 1, 15, 0x12, 0x34
        // take 1.0 and set b[1] to 0x12 and b[0] to 0x34.
        for (int k = 0; k <= c; ++k) {
            d.b[c - k] = cursor->at[2 + k];
        }
        cursor->at += 3 + c;
    } else if (c <= 24) {
        // Codes 3 to 24 are table indexes themselves; 3, 4 and 24 all give 0.0.
        d = DoubleBytes(kFrequentDoubles[c]);
        cursor->at += 1;
    } else if (c == UGC22C_LONG_3 || c == UGC22C_LONG_REPEAT || c == UGC22C_LONG_4 || c == UGC22C_LONG_7 ||
               c == UGC22C_LONG_8) {
        stored = c == UGC22C_LONG_4 ? 4 : c == UGC22C_LONG_7 ? 7 : c == UGC22C_LONG_8 ? 8 : 3;
        if (!have(cursor, 1 + stored, kName)) {
            return 0;
        }
        for (int k = 0; k < stored; ++k) {
            d.b[7 - k] = cursor->at[1 + k];
        }
        if (c == UGC22C_LONG_REPEAT) {
            // Has to follow the loop, which loads b[5]. That byte then fills b[4] to b[0].
            std::memset(d.b, d.b[5], 5);
        }
        cursor->at += 1 + stored;
    } else {
        // Class and pair codes need the dictionaries, which files read here do not use.
        (void)fault(cursor, kName); // delivers 0 and stops the read
        return 0;
    }
    v = d.value();
    std::memcpy(destination, &v, 8);
    return 1;
}

int32_t ugc22_read_float(ugc22_cursor* cursor, void* destination, int32_t) {
    static const char* const kName = "ugc22_read_float";
    float v = 0.0f;
    std::memcpy(destination, &v, 4);
    if (!have(cursor, 1, kName)) {
        return 0;
    }
    const uint8_t c = *cursor->at;
    // A first byte in this range is a whole value, looked up in the table.
    if (c <= 46) {
        v = kFrequentFloats[c];
        cursor->at += 1;
    } else if (c == UGC22C_LONG_3 || c == UGC22C_LONG_REPEAT || c == UGC22C_LONG_4) {
        const int stored = c == UGC22C_LONG_4 ? 4 : 3;
        if (!have(cursor, 1 + stored, kName)) {
            return 0;
        }
        // Three stored bytes are the high ones, so they move up by 8 and leave the lowest byte 0.
        // In the repeat form that byte is then copied from the one above: 0x3F1234 becomes
        // 0x3F123400 and then 0x3F123434.
        uint32_t bits = big_endian(cursor->at + 1, stored) << (stored == 3 ? 8 : 0);
        if (c == UGC22C_LONG_REPEAT) {
            bits |= (bits >> 8) & 0xFF;
        }
        std::memcpy(&v, &bits, 4);
        cursor->at += 1 + stored;
    } else {
        (void)fault(cursor, kName); // delivers 0 and stops the read
        return 0;
    }
    std::memcpy(destination, &v, 4);
    return 1;
}

// Comparing raw bytes suits signed and unsigned values alike and does not need aligned pointers.
int32_t ugc22_equal_int(const void* a, const void* b) {
    return std::memcmp(a, b, 4) == 0 ? 1 : 0;
}

int32_t ugc22_equal_short(const void* a, const void* b) {
    return std::memcmp(a, b, 2) == 0 ? 1 : 0;
}

int32_t ugc22_equal_char(const void* a, const void* b) {
    return *static_cast<const uint8_t*>(a) == *static_cast<const uint8_t*>(b) ? 1 : 0;
}

// Values compare by their bits: a repeat must write back the very same bytes.
int32_t ugc22_equal_double(const void* a, const void* b) {
    // Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to another with the same bits.
    return std::memcmp(a, b, 8) == 0 ? 1 : 0;
}

int32_t ugc22_equal_float(const void* a, const void* b) {
    return std::memcmp(a, b, 4) == 0 ? 1 : 0;
}

// Rows stand in the order of the type numbers, so a row's position equals its type; a new type
// must keep that. Structures have no handlers here, and the string types have no comparator, so
// callers must expect null pointers. For strings the size is that of one character.
const ugc_type_row* ugc_type_table(int through_pointer) {
    static const ugc_type_row in_place[UGC_DD_TYPES] = {
        {UGC_DD_STRUCT, nullptr, nullptr, nullptr, 0},
        {UGC_DD_INT, ugc22_write_signed_int, ugc22_equal_int, ugc22_read_signed_int, 4},
        {UGC_DD_DOUBLE, ugc22_write_double, ugc22_equal_double, ugc22_read_double, 8},
        {UGC_DD_STRING, ugc22_write_string, nullptr, ugc22_read_string_buf, 1},
        {UGC_DD_CHAR, ugc22_write_char, ugc22_equal_char, ugc22_read_char, 1},
        {UGC_DD_SHORT, ugc22_write_short, ugc22_equal_short, ugc22_read_short, 2},
        {UGC_DD_FLOAT, ugc22_write_float, ugc22_equal_float, ugc22_read_float, 4},
        {UGC_DD_UCHAR, ugc22_write_char, ugc22_equal_char, ugc22_read_char, 1},
        {UGC_DD_USHORT, ugc22_write_unsigned_short, ugc22_equal_short, ugc22_read_unsigned_short, 2},
        {UGC_DD_UINT, ugc22_write_unsigned_int, ugc22_equal_int, ugc22_read_unsigned_int, 4},
        {UGC_DD_WSTRING, ugc22_write_wstring, nullptr, ugc22_read_wstring_buf, 2},
        {UGC_DD_INT_B, ugc22_write_signed_int, ugc22_equal_int, ugc22_read_signed_int, 4},
    };
    // These rows give only the type and element size; their handlers are all null.
    static const ugc_type_row through[UGC_DD_TYPES] = {
        {UGC_DD_STRUCT, nullptr, nullptr, nullptr, 0},  {UGC_DD_INT, nullptr, nullptr, nullptr, 4},
        {UGC_DD_DOUBLE, nullptr, nullptr, nullptr, 8},  {UGC_DD_STRING, nullptr, nullptr, nullptr, 1},
        {UGC_DD_CHAR, nullptr, nullptr, nullptr, 1},    {UGC_DD_SHORT, nullptr, nullptr, nullptr, 2},
        {UGC_DD_FLOAT, nullptr, nullptr, nullptr, 4},   {UGC_DD_UCHAR, nullptr, nullptr, nullptr, 1},
        {UGC_DD_USHORT, nullptr, nullptr, nullptr, 2},  {UGC_DD_UINT, nullptr, nullptr, nullptr, 4},
        {UGC_DD_WSTRING, nullptr, nullptr, nullptr, 2}, {UGC_DD_INT_B, nullptr, nullptr, nullptr, 4},
    };
    return through_pointer != 0 ? through : in_place;
}
