// Number formatting of the printf engines: integers and doubles turned into digits in a work
// buffer, exact for every double. The engine adds width, padding, sign and prefix.
#pragma once

#include <cstdint>

namespace btk::fmt {

// Flag word of a conversion: size bits, encoding marks, layout bits, then the class byte.
enum : uint32_t {
    kSizeChar = 0x1,
    kSizeShort = 0x2,
    kSizeLong = 0x4,
    kSize64 = 0x8,
    kEncN = 0x10,
    kEncP = 0x20,
    kEncU8 = 0x40,
    kEncU16 = 0x80,
    kEncU32 = 0x100,
    kLeft = 0x200,
    kZeroPad = 0x400,
    kPrefix = 0x800,
    kAlt = 0x1000,
    kSigned = 0x2000,
    kClassString = 0x01u << 24,
    kClassChar = 0x02u << 24,
    kClassInt = 0x04u << 24,
    kClassFloat = 0x08u << 24,
    kClassPercent = 0x10u << 24,
    kClassCount = 0x40u << 24,
    kClassNone = 0x80u << 24,
    kClassMask = 0xFFu << 24,
};

// A value is read as 64 bits with the 64-bit mark or the long mark (long, size_t and pointers are
// 64 bits on this platform).
inline bool is_wide_int(uint32_t flags) {
    return (flags & (kSize64 | kSizeLong)) != 0;
}

// The part of a conversion that the number formatters read and write.
struct NumConv {
    char conv = 0;      // d i u o x X p e E f F g G (after the engine's rewrites)
    char sign = 0;      // 0, ' ', '+'; the formatters set '-'
    int prec = -1;      // -1: none
    int min_digits = 0; // set by the integer formatter from the precision
    int base = 10;
    uint32_t flags = 0;
    uint64_t bits = 0; // integer argument as fetched
    double value = 0;  // floating-point argument
};

// Capacities of the floating-point work buffers, in characters.
constexpr int kFloatBufferSize = 512;
constexpr int kDigitBufferSize = 544;

// Writes the digits of r's integer so that they end at *end; moves *end to the first digit and
// returns the digit count.
template <class C> int format_integer(NumConv& r, C** end);

// Writes the floating-point text (without sign) into the kFloatBufferSize buffer at *out, or
// points *out at a constant "inf"/"nan" text. Returns the length, or -1 when the text would not
// fit the buffer.
template <class C> int format_float(NumConv& r, C** out);

// Digit generator: count significant digits (mode 'e') or the digits up to count places after the
// point (mode 'f') of |v| into buf (kDigitBufferSize bytes), NUL-terminated, from *first. Returns the
// decimal exponent of the first digit; *neg receives the sign bit. *first may lie one byte before
// buf + 1 after a carry. Returns INT32_MIN when the digits would not fit.
int generate_digits(double v, int count, char* buf, char** first, bool* neg, char mode);

} // namespace btk::fmt
