// Thin fronts over the printf and scanf engines: each picks an engine instance and sets up its sink
// or source. Every stream call ends with the stream flushed.
#include "basictk/rtlcore/srcwrappers/format_calls.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/scanf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// The narrow copy of a wide format, owned by the call (never shared between threads).
class NarrowFormat {
public:
    explicit NarrowFormat(const char16_t* format) {
        size_t n = 0;
        while (format && format[n])
            ++n;
        // Four bytes per UTF-16 unit is more than UTF-8 needs, so the conversion cannot run out of
        // room. 127 units need 509 bytes and use the local buffer; 128 need 513 and go to the
        // heap.
        const size_t capacity = n * 4 + 1;
        char* out = local_;
        if (capacity > sizeof local_) {
            heap_ = std::make_unique<char[]>(capacity);
            out = heap_.get();
        }
        const long written = format ? btk_wcstombs(out, format, capacity) : 0;
        // A format that cannot be converted, like a null one, becomes an empty string.
        out[written < 0 ? 0 : written] = 0;
        text_ = out;
    }
    // Points into this object or its heap block, so it is valid only while the object lives and
    // stays in place. Callers keep the object in a local variable until the engine has returned.
    const char* text() const { return text_; }

private:
    char local_[512];
    std::unique_ptr<char[]> heap_;
    const char* text_;
};

int stream_printf(FILE* stream, const char* format, va_list args) {
    btk_stream_sink sink{stream, nullptr, nullptr, nullptr};
    return btk_printf_stream_low(&sink, btk_stream_io_ops(), format, args);
}

int string_scanf(const char* text, const char* format, va_list args) {
    // The source spans the text without its terminator. The length is taken up front, so the text
    // must be non-null and terminated.
    btk_scan_source src{nullptr, text, text, text + std::strlen(text), 0};
    return btk_scanf_stream_low(&src, btk_string_io_ops(), format, args, nullptr);
}

// A byte read ahead but not consumed goes back to the stream.
int stream_scanf(FILE* stream, const char* format, va_list args) {
    btk_scan_source src{stream, nullptr, nullptr, nullptr, 0};
    const int result = btk_scanf_stream_low(&src, btk_stream_io_ops(), format, args, nullptr);
    // Without this, the next read from the stream would miss that byte. The cast to unsigned keeps
    // 0xFF at 255, where a signed char would give -1.
    if (src.pos && src.pos < src.end)
        btk_stream_io_ops()->push_back(static_cast<unsigned char>(*src.pos), &src);
    return result;
}

} // namespace

int btk_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = stream_printf(btk_stdout(), format, args);
    va_end(args);
    return n;
}

int btk_vprintf(const char* format, va_list args) {
    return stream_printf(btk_stdout(), format, args);
}

int btk_fprintf(FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = stream_printf(stream, format, args);
    va_end(args);
    return n;
}

int btk_vfprintf(FILE* stream, const char* format, va_list args) {
    return stream_printf(stream, format, args);
}

int btk_vwprintf(const char16_t* format, va_list args) {
    // Only the format is narrowed; the arguments go to the engine as they are.
    NarrowFormat f(format);
    return stream_printf(btk_stdout(), f.text(), args);
}

int btk_vfwprintf(FILE* stream, const char16_t* format, va_list args) {
    NarrowFormat f(format);
    return stream_printf(stream, f.text(), args);
}

int btk_sprintf(char* buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // No size is known here, so the buffer must have room for the whole result and its terminator.
    const int n = btk_vsnprintf(buffer, kBtkUnbounded, format, args);
    va_end(args);
    return n;
}

int btk_vsprintf(char* buffer, const char* format, va_list args) {
    return btk_vsnprintf(buffer, kBtkUnbounded, format, args);
}

int btk_snprintf(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = btk_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

int btk_swprintf(char16_t* buffer, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = btk_vswprintf(buffer, kBtkUnbounded, format, args);
    va_end(args);
    return n;
}

int btk_sscanf(const char* text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = string_scanf(text, format, args);
    va_end(args);
    return n;
}

int btk_vsscanf(const char* text, const char* format, va_list args) {
    return string_scanf(text, format, args);
}

int btk_fscanf(FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = stream_scanf(stream, format, args);
    va_end(args);
    return n;
}

int btk_vscanf(const char* format, va_list args) {
    return stream_scanf(btk_stdin(), format, args);
}

int btk_vfscanf(FILE* stream, const char* format, va_list args) {
    return stream_scanf(stream, format, args);
}

int btk_vwscanf(const char16_t* format, va_list args) {
    NarrowFormat f(format);
    return stream_scanf(btk_stdin(), f.text(), args);
}

int btk_vfwscanf(FILE* stream, const char16_t* format, va_list args) {
    NarrowFormat f(format);
    return stream_scanf(stream, f.text(), args);
}

int btk_swscanf(const char16_t* text, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = btk_vswscanf(text, format, args);
    va_end(args);
    return n;
}

// The text is seen through its first 511 narrow bytes, converted into a buffer of this call.
int btk_vswscanf(const char16_t* text, const char16_t* format, va_list args) {
    char narrow[512];
    // One byte is held back, so that even a full conversion of 511 bytes leaves index 511 for the
    // terminator. Null or unconvertible text is scanned as empty.
    const long n = text ? btk_wcstombs(narrow, text, sizeof narrow - 1) : 0;
    narrow[n < 0 ? 0 : n] = 0;
    NarrowFormat f(format);
    return string_scanf(narrow, f.text(), args);
}

// Returns the place of the copied terminator, so the next piece can be appended there without a
// search: copying "abc" gives destination + 3. The two areas must not overlap.
char* btk_stpcpy(char* destination, const char* source) {
    const size_t n = std::strlen(source);
    std::memcpy(destination, source, n + 1);
    return destination + n;
}

// Pads with zeros up to n and returns the first of them. "ab" with n = 4 writes two letters and
// two zeros and returns destination + 2; "abc" with n = 2 writes "ab" without a terminator and
// returns destination + 2 as well.
char* btk_stpncpy(char* destination, const char* source, size_t n) {
    if (n == 0)
        return destination;
    size_t i = 0;
    for (; i < n && source[i]; ++i)
        destination[i] = source[i];
    char* end = destination + i;
    for (; i < n; ++i)
        destination[i] = 0;
    return end;
}

// The caller owns the copy, which comes from btk_malloc. Null means either null text or no memory.
char* btk_strdup(const char* text) {
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text);
    char* copy = static_cast<char*>(btk_malloc(n + 1));
    if (copy)
        std::memcpy(copy, text, n + 1);
    return copy;
}

// Works in 32 bits whatever the width of long, so the limits and the ERANGE results are those of
// int32_t.
int32_t btk_strtol(const char* text, char** end, int base) {
    const char* p = text;
    // Space and the codes 9 to 13 are spelled out, so the locale has no say in what is skipped.
    while (*p == ' ' || (*p >= 9 && *p <= 13))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // The leading 0 is not skipped: it is read as an octal digit, so that a plain "0" counts
        // as a number.
        base = *p == '0' ? 8 : 10;
    }
    // The negative range reaches one further, so the largest magnitude depends on the sign.
    const uint32_t limit = negative ? 2147483648u : 2147483647u;
    const uint32_t step_limit = limit / static_cast<uint32_t>(base);
    uint32_t value = 0;
    bool any = false, overflow = false;
    for (;; ++p) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'z')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'Z')
            d = *p - 'A' + 10;
        else
            break;
        if (d >= base)
            break;
        any = true;
        // Further digits are still consumed after an overflow, so that the end pointer lands
        // behind the whole number.
        if (overflow)
            continue;
        // The first test keeps the product from wrapping. In base 10 the step limit is 214748364;
        // with that value a next digit 7 is accepted and 8 overflows, unless the number is
        // negative.
        if (value > step_limit || value * base > limit - d) {
            overflow = true;
            continue;
        }
        value = value * base + d;
    }
    // Without a single digit the end goes back to the very start, before any blanks and sign, and
    // the result is 0.
    if (end)
        *end = const_cast<char*>(any ? p : text);
    if (overflow) {
        errno = ERANGE;
        return negative ? INT32_MIN : INT32_MAX;
    }
    // Subtracting as unsigned turns 2147483648 into INT32_MIN without a signed overflow.
    return negative ? static_cast<int32_t>(0u - value) : static_cast<int32_t>(value);
}

int btk_setvbuf(FILE* stream, char* buffer, int mode, size_t size) {
    return std::setvbuf(stream, buffer, mode, size);
}

// Splits "C:\dir/a.tar.gz" into "C:", "\dir/", "a.tar" and ".gz"; joined again, the four parts
// give the path. Each output may be null to skip it, a null path counts as empty, and the buffers
// must be large enough, since no sizes are passed.
void btk_splitpath(const char* path, char* drive, char* directory, char* name, char* extension) {
    const char* p = path ? path : "";
    if (drive) {
        drive[0] = 0;
        if (p[0] && p[1] == ':') {
            drive[0] = p[0];
            drive[1] = ':';
            drive[2] = 0;
        }
    }
    if (p[0] && p[1] == ':')
        p += 2;
    const char* last_sep = nullptr;
    const char* last_dot = nullptr;
    for (const char* q = p; *q; ++q) {
        if (*q == '/' || *q == '\\') {
            last_sep = q;
            // A dot before a separator belongs to a directory, so "dir.d/file" has no extension.
            last_dot = nullptr;
        } else if (*q == '.') {
            last_dot = q;
        }
    }
    const char* base = last_sep ? last_sep + 1 : p;
    // A name that begins with its only dot, such as ".rc", gives an empty name and the extension
    // ".rc".
    const char* stop = last_dot ? last_dot : base + std::strlen(base);
    if (directory) {
        const size_t n = static_cast<size_t>(base - p);
        std::memcpy(directory, p, n);
        directory[n] = 0;
    }
    if (name) {
        const size_t n = static_cast<size_t>(stop - base);
        std::memcpy(name, base, n);
        name[n] = 0;
    }
    if (extension)
        std::strcpy(extension, last_dot ? last_dot : "");
}
