// Built-in narrow/wide converters. Narrow text is UTF-8 on this platform, so the runs of non-ASCII
// characters are decoded and encoded here directly instead of through the locale's mbtowc.
#include "basictk/rtlcore/srcwrappers/conversion.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/utf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// 0x01, up to this many characters of 0x20-0x9F, 0x02.
constexpr int kEscapeMaxChars = 17;

// Walks from the character after 0x01 to the closing 0x02. An empty escape, 0x01 directly followed
// by 0x02, is accepted; the longest one has 17 characters between the marks, 19 in all.
template <class C> bool is_symbol_escape(const C** at, const C* end) {
    const C* p = *at + 1;
    for (int n = 0; p < end; ++p, ++n) {
        // Made unsigned first, because a narrow byte such as 0x90 could otherwise turn negative
        // and, widened, fall outside the range tested below.
        const uint32_t c = static_cast<std::make_unsigned_t<C>>(*p);
        if (c == 0x02) {
            *at = p;
            return true;
        }
        if (n == kEscapeMaxChars || c < 0x20 || c > 0x9F) {
            break;
        }
    }
    *at = p;
    return false;
}

// A result of 0 means that the 0x01 starts no escape, and the callers then treat it as an ordinary
// character.
template <class C> int escape_length(const C* s, size_t avail) {
    return static_cast<int>(btk_symbol_escape_length(s, avail));
}

template <class C> size_t bounded_length(const C* s, int32_t length) {
    size_t n = 0;
    if (length < 0) {
        while (s[n])
            ++n;
    } else {
        // The index is tested before the character is read, so a source without a terminator is
        // not read past its length.
        while (n < static_cast<size_t>(length) && s[n])
            ++n;
    }
    return n;
}

// One walk for both directions: In and Out are the code-unit types; encode() turns the character
// at src into output units (at most 4) and gives their count, or -1 for an invalid sequence.
template <class In, class Out, class Encode>
int32_t convert(Out* out, int32_t capacity, int32_t* count, const In* src, int32_t length, uint32_t flags,
                Encode encode) {
    const bool terminate = !(flags & kBtkConvNoTerminator);
    int32_t dummy;
    if (!count)
        count = &dummy;
    *count = 0;
    // Handled ahead of the capacity check, so an empty source succeeds even with a capacity of 0.
    if (!src || length == 0 || src[0] == 0) {
        if (out && capacity > 0 && terminate)
            out[0] = 0;
        return BTK_E_OK;
    }
    if (out && capacity == 0)
        return BTK_E_INVALID_ARG;
    const size_t end = bounded_length(src, length);
    // Output units that text may fill. A capacity of 10 gives 9 with a terminator and 10 without
    // one.
    const size_t limit = out ? static_cast<size_t>(capacity) - (terminate ? 1 : 0) : 0;
    bool storing = out != nullptr;
    // n counts units stored, total counts units the converted source needs, and i is the position
    // in the source. n and total part ways after an overflow.
    size_t n = 0, total = 0, i = 0;
    int32_t status = BTK_E_OK;
    while (i < end) {
        if (src[i] == 0x01) {
            const int len = escape_length(src + i, end - i);
            if (len > 0) {
                if (storing) {
                    if (n + len <= limit) {
                        for (int k = 0; k < len; ++k)
                            out[n++] = static_cast<Out>(static_cast<std::make_unsigned_t<In>>(src[i + k]));
                    } else {
                        // An escape that does not fit is shortened and closed again, so that the
                        // output holds no open escape. With room for 6 of 8 units, six are copied,
                        // the fifth is overwritten with 0x02 and five are kept: 0x01, three
                        // characters, 0x02. With room for 3 or fewer nothing of it is stored.
                        const size_t room = limit - n;
                        if (room > 3) {
                            for (size_t k = 0; k < room; ++k)
                                out[n + k] =
                                    static_cast<Out>(static_cast<std::make_unsigned_t<In>>(src[i + k]));
                            out[n + room - 2] = 0x02;
                            n += room - 1;
                        }
                        status = BTK_E_BUFFER_OVERFLOW;
                        // Storing ends for good at the first overflow, so a shorter character
                        // later in the source cannot slip in behind the gap. With the count-all
                        // flag the loop goes on for the total alone.
                        storing = false;
                        if (!(flags & kBtkConvCountAll))
                            break;
                    }
                }
                total += len;
                i += len;
                continue;
            }
        }
        Out units[4];
        size_t used;
        const int k = encode(src + i, end - i, units, &used);
        // What was stored before the invalid sequence stays in the output, is terminated if asked
        // for, and is counted.
        if (k < 0) {
            status = BTK_E_INVALID_CHAR_SEQUENCE;
            break;
        }
        if (storing) {
            // A character's units are stored all together or not at all, so a three-byte character
            // with two bytes left causes the overflow and no surrogate pair is split.
            if (n + k <= limit) {
                for (int u = 0; u < k; ++u)
                    out[n++] = units[u];
            } else {
                status = BTK_E_BUFFER_OVERFLOW;
                storing = false;
                if (!(flags & kBtkConvCountAll))
                    break;
            }
        }
        total += k;
        i += used;
    }
    // n never exceeds the limit, which left one unit for this.
    if (out && terminate)
        out[n] = 0;
    // Converting "hello" into a capacity of 4 stores "hel"; the count is 3, or 5 with the
    // count-all flag.
    if (!out || (status == BTK_E_BUFFER_OVERFLOW && (flags & kBtkConvCountAll)))
        *count = static_cast<int32_t>(total);
    else
        *count = static_cast<int32_t>(n);
    return status;
}

int mb_char_to_wide(const char* s, size_t avail, char16_t* units, size_t* used) {
    const unsigned char b = static_cast<unsigned char>(*s);
    // ASCII is copied without decoding. This also covers a 0x01 that starts no escape.
    if (b < 0x80) {
        units[0] = b;
        *used = 1;
        return 1;
    }
    char32_t cp;
    const int len = btk::utf::decode_utf8(reinterpret_cast<const unsigned char*>(s), avail, &cp);
    if (len < 0)
        return -1;
    *used = static_cast<size_t>(len);
    // Gives one unit, or two when the character lies above U+FFFF.
    return btk::utf::encode_utf16(cp, units);
}

int wide_char_to_mb(const char16_t* s, size_t avail, char* units, size_t* used) {
    // Below 0x80 the UTF-16 unit and the UTF-8 byte have the same value, so no decoding is needed.
    if (*s < 0x80) {
        units[0] = static_cast<char>(*s);
        *used = 1;
        return 1;
    }
    char32_t cp;
    const int len = btk::utf::decode_utf16(s, avail, &cp);
    if (len < 0)
        return -1;
    *used = static_cast<size_t>(len);
    return btk::utf::encode_utf8(cp, units);
}

// Converts twice: the first pass only measures, the second fills a block of exactly that size. The
// source must not change in between. On an invalid sequence the result stays null and the count 0,
// with nothing to free.
template <class In, class Out, class Encode>
int32_t convert_alloc(Out** result, int32_t* count, const In* src, int32_t length, Encode encode) {
    int32_t n = 0;
    *result = nullptr;
    if (count)
        *count = 0;
    if (!src)
        return BTK_E_OK;
    int32_t status = convert<In, Out>(nullptr, 0, &n, src, length, kBtkConvCountAll, encode);
    if (status != BTK_E_OK)
        return status;
    // One extra unit holds the terminator, so five wide characters take 12 bytes and an empty
    // source still gets a block of its own.
    Out* block = static_cast<Out*>(getmem_null(static_cast<int32_t>((n + 1) * sizeof(Out))));
    if (!block)
        return BTK_E_NO_MEMORY;
    status = convert<In, Out>(block, n + 1, &n, src, length, 0, encode);
    *result = block;
    if (count)
        *count = n;
    return status;
}

// Follows the mbstowcs convention on top of convert: failures are told by -1 and errno, and an
// overflow shows only in the returned count.
template <class In, class Out, class Encode>
long convert_esc(Out* out, const In* src, size_t capacity, Encode encode) {
    int32_t n = 0;
    if (!src || !src[0]) {
        if (out && capacity)
            out[0] = 0;
        return 0;
    }
    if (!out) {
        if (convert<In, Out>(nullptr, 0, &n, src, -1, kBtkConvCountAll, encode) != BTK_E_OK) {
            errno = EILSEQ;
            return -1;
        }
        return n;
    }
    if (capacity == 0)
        return 0;
    // convert counts in 32 bits, so larger capacities are cut to its maximum.
    const int32_t cap = capacity > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(capacity);
    // Without a terminator the text may use the whole capacity; the zero is added below only if a
    // unit is left over.
    const int32_t status = convert<In, Out>(out, cap, &n, src, -1, kBtkConvNoTerminator, encode);
    // The output then holds the part converted so far without a terminator, so the caller must not
    // use it as a string.
    if (status == BTK_E_INVALID_CHAR_SEQUENCE) {
        errno = EILSEQ;
        return -1;
    }
    // Also true when the next character did not fit whole. With a capacity of 3, an "a" followed
    // by a three-byte character stores just the "a", terminates it and returns 1.
    if (n < cap)
        out[n] = 0;
    return n;
}

int32_t builtin_wcs_to_mbs5(char* out, int32_t capacity, int32_t* count, const char16_t* source,
                            int32_t length) {
    return convert<char16_t, char>(out, capacity, count, source, length, 0, wide_char_to_mb);
}
int32_t builtin_mbs_to_wcs5(char16_t* out, int32_t capacity, int32_t* count, const char* source,
                            int32_t length) {
    return convert<char, char16_t>(out, capacity, count, source, length, 0, mb_char_to_wide);
}
int32_t builtin_wcs_to_mbs_dup(char** result, int32_t* count, const char16_t* source, int32_t length) {
    return convert_alloc<char16_t, char>(result, count, source, length, wide_char_to_mb);
}
int32_t builtin_mbs_to_wcs_dup(char16_t** result, int32_t* count, const char* source, int32_t length) {
    return convert_alloc<char, char16_t>(result, count, source, length, mb_char_to_wide);
}

constexpr btk_i18n_converters kBuiltinI18n = {builtin_wcs_to_mbs5, builtin_wcs_to_mbs_dup,
                                              builtin_mbs_to_wcs5, builtin_mbs_to_wcs_dup};
// The converters now in force. Callers get a pointer to this object from btk_i18n_conversion, so a
// replacement shows through pointers they already hold.
btk_i18n_converters g_i18n_slots = kBuiltinI18n;

// The "i18n" component's record as this runtime reads it: a header word, then twelve routines.
struct I18nRecordView {
    int32_t version;
    // take_over_i18n reads slots 8 to 11, and a null slot there means that the component has no
    // such routine.
    void* routines[12];
};

// The environment is looked at once, on the first call, and the variable's mere presence counts,
// whatever its value. It returns a reference so that btk_unicode_disable can set the same flag.
bool& unicode_disabled() {
    static bool disabled = std::getenv("BTK_UNICODE_DISABLED") != nullptr;
    return disabled;
}

} // namespace

bool btk_is_symbol_escape_mb(const char** at, const char* end) {
    return is_symbol_escape(at, end);
}

bool btk_is_symbol_escape_w(const char16_t** at, const char16_t* end) {
    return is_symbol_escape(at, end);
}

namespace btk::conv {

int32_t builtin_mbs_to_wcs(char16_t* out, int32_t capacity, int32_t* count, const char* source,
                           int32_t length, uint32_t flags) {
    return convert<char, char16_t>(out, capacity, count, source, length, flags, mb_char_to_wide);
}

int32_t builtin_wcs_to_native(char* out, int32_t capacity, int32_t* count, const char16_t* source,
                              int32_t length, uint32_t flags) {
    return convert<char16_t, char>(out, capacity, count, source, length, flags, wide_char_to_mb);
}

int32_t builtin_mbs_to_wcs_alloc(char16_t** result, int32_t* count, const char* source, int32_t length) {
    return convert_alloc<char, char16_t>(result, count, source, length, mb_char_to_wide);
}

int32_t builtin_wcs_to_native_alloc(char** result, int32_t* count, const char16_t* source, int32_t length) {
    return convert_alloc<char16_t, char>(result, count, source, length, wide_char_to_mb);
}

long builtin_mbs_to_wcs_esc(char16_t* out, const char* source, size_t capacity) {
    return convert_esc<char, char16_t>(out, source, capacity, mb_char_to_wide);
}

long builtin_wcs_to_mbs_esc(char* out, const char16_t* source, size_t capacity) {
    return convert_esc<char16_t, char>(out, source, capacity, wide_char_to_mb);
}

} // namespace btk::conv

// Copies bytes without decoding them, so invalid UTF-8 passes through unchanged. Unlike the
// converters it has no measuring mode: a null output is an error.
int32_t btk_native_copy(char* out, int32_t capacity, int32_t* count, const char* source, int32_t length) {
    int32_t dummy;
    if (!count)
        count = &dummy;
    *count = 0;
    if (!out || capacity <= 0)
        return BTK_E_INVALID_ARG;
    const size_t end = source ? bounded_length(source, length) : 0;
    const size_t limit = static_cast<size_t>(capacity) - 1;
    size_t n = 0, i = 0;
    int32_t status = BTK_E_OK;
    while (i < end) {
        const int len = source[i] == 0x01 ? escape_length(source + i, end - i) : 0;
        const size_t step = len > 0 ? static_cast<size_t>(len) : 1;
        if (n + step > limit) {
            if (len > 0) {
                // Shortens the escape as convert does. With a capacity of 8 and an escape of 8
                // bytes after "ab", the room is 5: the result is "ab", 0x01, two characters and
                // 0x02, with the terminator at index 6.
                const size_t room = limit - n;
                if (room > 3) {
                    std::memcpy(out + n, source + i, room);
                    out[n + room - 2] = 0x02;
                    n += room - 1;
                }
            } else {
                const size_t room = limit - n;
                std::memcpy(out + n, source + i, room);
                n += room;
            }
            status = BTK_E_BUFFER_OVERFLOW;
            break;
        }
        std::memcpy(out + n, source + i, step);
        n += step;
        i += step;
    }
    out[n] = 0;
    *count = static_cast<int32_t>(n);
    return status;
}

int32_t btk_native_dup(char** result, int32_t* count, const char* source, int32_t length) {
    int32_t dummy;
    if (!count)
        count = &dummy;
    *count = 0;
    *result = nullptr;
    if (!source)
        return BTK_E_OK;
    const size_t n = bounded_length(source, length);
    char* block = static_cast<char*>(btk_malloc(n + 1));
    if (!block) {
        // Out of memory still tries for an empty string, so the result can be a block the caller
        // has to free even though the status is an error.
        block = static_cast<char*>(btk_malloc(1));
        if (block)
            block[0] = 0;
        *result = block;
        return BTK_E_NO_MEMORY;
    }
    std::memcpy(block, source, n);
    block[n] = 0;
    *result = block;
    *count = static_cast<int32_t>(n);
    return BTK_E_OK;
}

bool btk_unicode_enabled() {
    return !unicode_disabled();
}

const btk_i18n_converters* btk_i18n_conversion() {
    return &g_i18n_slots;
}

namespace btk::conv {

// Unicode mode off keeps the built-in converters, whatever the component offers.
void take_over_i18n(const void* record) {
    const auto* r = static_cast<const I18nRecordView*>(record);
    if (!r || unicode_disabled())
        return;
    // Starts from the built-in set and not from the slots in force, so a routine this component
    // lacks does not stay with an earlier component's.
    btk_i18n_converters taken = kBuiltinI18n;
    if (r->routines[8])
        taken.wcs_to_mbs = reinterpret_cast<decltype(taken.wcs_to_mbs)>(r->routines[8]);
    if (r->routines[9])
        taken.wcs_to_mbs_alloc = reinterpret_cast<decltype(taken.wcs_to_mbs_alloc)>(r->routines[9]);
    if (r->routines[10])
        taken.mbs_to_wcs = reinterpret_cast<decltype(taken.mbs_to_wcs)>(r->routines[10]);
    if (r->routines[11])
        taken.mbs_to_wcs_alloc = reinterpret_cast<decltype(taken.mbs_to_wcs_alloc)>(r->routines[11]);
    g_i18n_slots = taken;
}

void reset_i18n() {
    g_i18n_slots = kBuiltinI18n;
}

} // namespace btk::conv

// Works once and for good, as nothing here clears the flag again. The converters are set back
// first; from then on the flag makes take_over_i18n leave them alone.
void btk_unicode_disable() {
    if (unicode_disabled())
        return;
    btk::conv::reset_i18n();
    btk::wrappers::reset_conversion_slots();
    btk_rtl_reset_base();
    unicode_disabled() = true;
}
